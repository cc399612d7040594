// The supports the library installs while it meshes over an existing mesh:
// geometry adapters over the partitioner's virtual topology, the service
// adapters, and the switch of the installed services record to them and
// back.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "AMeshPartitioner.h"
#include "ExistingMeshSupportsKVD.h"
#include "qor/qor_driver.h"
#include "qorMeshToolFactory.h"
#include "qorServices.h"

namespace TYX::CaeQor {
// Reaches the driver's private switch of the supports.
class MeshDriverQORTestAccess {
public:
    // Both switches install another services record in place of the host's; restore() brings the
    // host's back, so a test pairs each switch with it.
    static void useExistingMesh() { MeshDriverQOR::updateExistingMeshDriverUsingKVDSupport(); }
    static void useQualityCorrection(QOR_TzElementQualityCorrectionOption& options)
    {
        MeshDriverQOR::updateExistingMeshDriverUsingElementQualityCorrectionKVDSupport(options);
    }
    static void restore() { MeshDriverQOR::restoreHostSupports(); }
};
}  // namespace TYX::CaeQor

namespace {

using TYX::CaeQor::MeshDriverQORTestAccess;

// A virtual topology given as tables: nodes (label = index + 1), edges as
// node chains, faces as triangle lists and loop sizes.
class TablePartition : public IqorMeshPartition {
public:
    std::vector<std::array<double, 3>> nodes;
    // Chains hold zero-based node indices. The adapters take one-based edge ids, so edge id 1
    // reads edges[0].
    std::vector<std::vector<int>> edges;
    std::vector<std::vector<std::array<int, 3>>> faceTriangles;
    // Only counts are kept here; queryVirtualEdgeUse makes up the edge numbers. A face whose loops
    // are queried needs its own entry, as the queries index this table without a range check.
    std::vector<std::vector<int>> faceLoopUses;  // uses per loop
    // Zero until a test sets it; the mesh-entity adapters are tried with this value and with 42.
    int entity = 0;

    void setEntityId(int id) override { entity = id; }
    int queryEntityId() override { return entity; }
    void setInputMesh(int, const int*, const double*, int, const int*, const int*) override {}
    void setInactiveEntities(const std::set<int>&, const std::vector<std::pair<int, int>>&) override {}
    void setFixedFeatureEdges(const std::vector<int>&) override {}
    void setBeamFeatureEdges(const std::vector<int>&, const std::vector<int>&) override {}
    int run(double, double, double, bool, bool) override { return 0; }
    void queryPartitionFreeEdges(int& a, int& b) override { a = b = 0; }
    int queryNumberOfVirtualFeatureEdges() override { return 0; }
    void queryVirtualFeatureEdgeNodepair(int, int*) override {}
    int queryNumberOfVirtualVolumes() override { return 1; }
    int queryNumberOfManifoldGroups() override { return 0; }
    int queryNumberOfVirtualVolumeNodes(int) override { return static_cast<int>(nodes.size()); }
    void queryVirtualVolumeNode(int, int node, int& label, double* xyz) override
    {
        // An index outside the table leaves label and xyz as the caller had them.
        if (node < 0 || node >= static_cast<int>(nodes.size()))
            return;
        label = node + 1;
        std::copy(nodes[node].begin(), nodes[node].end(), xyz);
    }
    int queryNumberVirtualEdges(int) override { return static_cast<int>(edges.size()); }
    void queryVirtualEdge(int, int edge, int& id, int& count) override
    {
        id = edge + 1;
        // A count of 0 for an unknown edge tells the adapters to stop before
        // queryVirtualEdgeNodes, which indexes the table unchecked. The tests rely on it when they
        // ask for edge id 7.
        count = edge >= 0 && edge < static_cast<int>(edges.size()) ? static_cast<int>(edges[edge].size()) : 0;
    }
    // Gives each node twice, as index and as label, so a test can tell which of the two an adapter
    // passes on. Both arrays need room for the count that queryVirtualEdge reports.
    void queryVirtualEdgeNodes(int, int edge, int* out, int* labels) override
    {
        for (size_t i = 0; i < edges[edge].size(); ++i) {
            out[i] = edges[edge][i];
            labels[i] = edges[edge][i] + 1;
        }
    }
    int queryNumberOfVirtualFaces(int) override { return static_cast<int>(faceTriangles.size()); }
    void queryVirtualFace(int, int face, int& id, int& triangles, int& localNodes, int& elements,
                          int& interior) override
    {
        id = face + 1;
        triangles = static_cast<int>(faceTriangles[face].size());
        // Triangles share no local nodes: two triangles give 6, even where they have a side in
        // common. Each triangle also counts as an element of its own.
        localNodes = 3 * triangles;
        elements = triangles;
        interior = 0;
    }
    // Writes the corners as node indices and as local numbers that run on through the face, so
    // triangle 1 has local corners 3, 4 and 5.
    void queryVirtualFaceTris(int, int face, int t, int* out, int* local) override
    {
        for (int k = 0; k < 3; ++k) {
            out[k] = faceTriangles[face][t][k];
            local[k] = 3 * t + k;
        }
    }
    void queryVirtualFaceNormals(int, int, int, double* normal) override
    {
        // The same normal everywhere, which fits the test faces as they lie in the plane z = 0 and
        // their triangles run counter-clockwise.
        normal[0] = 0.0;
        normal[1] = 0.0;
        normal[2] = 1.0;
    }
    int queryVirtualFaceElementLabel(int, int, int index) override { return index + 1; }
    int queryVirtualFaceInteriorNodeLabel(int, int, int) override { return 0; }
    std::vector<int> queryVirtualFaceElementList(int) override { return {}; }
    int queryNumberOfVirtualFaceNodes(int, int) override { return static_cast<int>(nodes.size()); }
    int queryVirtualFaceNodeLabel(int, int, int index) override { return index + 1; }
    int queryNumberOfNonZeroGenusFaces(int) override { return 0; }
    void queryNonZeroGenusFaces(int, int*) override {}
    int queryNumberOfVirtualLoops(int, int face) override { return static_cast<int>(faceLoopUses[face].size()); }
    int queryNumEdgesInVirtualLoop(int, int face, int loop, int& global) override
    {
        // The global loop number is the plain loop index, which is what queryLoopIds is expected
        // to hand back.
        global = loop;
        return faceLoopUses[face][loop];
    }
    // Edge numbers encode where they come from: loop 2, use 3 gives 10 * 2 + 3 + 1 = 24. They stay
    // distinct while no loop has more than 10 uses. Senses alternate, starting with 1, so a mix-up
    // of uses shows in the sign too.
    void queryVirtualEdgeUse(int, int, int loop, int use, int& edge, int& sense) override
    {
        edge = 10 * loop + use + 1;  // virtual edge index + 1
        sense = use % 2 == 0 ? 1 : -1;
    }
    int queryNumberOfFacesInManifoldGroup(int) override { return 0; }
    void queryManifoldGroupFaces(int, int*) override {}
    int queryNumberOfBadElemToReportBack() override { return 0; }
    void queryBadElemToReportBack(int*) override {}
};

// A debug support that keeps its printed lines and answers a model name.
class LineDebugSupport : public DebugSupportKVD {
public:
    // The base class gets a fixed file name, but queryModelName below answers with the given model
    // instead. The pointer is kept, not the text, so the string must outlive this object; it may
    // be null.
    explicit LineDebugSupport(const char* model) : DebugSupportKVD(0, 0, 0, nullptr, "host"), m_pcModel(model) {}
    int printText(const char* text) override
    {
        lines.emplace_back(text);
        return 0;
    }
    const char* queryModelName(int) override { return m_pcModel; }
    std::vector<std::string> lines;

private:
    const char* m_pcModel;
};

// Edge 1 is one straight segment of length 2, edge 2 an L of lengths 2 and 1. The unequal segments
// make arc length parameters differ from evenly spaced ones.
TEST(ExistingMeshGeometry, AnEdgeOfTwoNodesTwoApart)
{
    TablePartition partition;
    partition.nodes = {{0.0, 0.0, 0.0}, {2.0, 0.0, 0.0}, {2.0, 1.0, 0.0}};
    partition.edges = {{0, 1}, {0, 1, 2}};
    EdgeSupportKVD edges(&partition);
    EXPECT_DOUBLE_EQ(edges.queryLength(1), 2.0);
    // Negative start values lie outside the parameter range, so an entry that was not written
    // cannot pass for a result.
    double t[3] = {-1.0, -1.0, -1.0};
    ASSERT_EQ(edges.queryFacetParameters(1, t), 2);
    EXPECT_DOUBLE_EQ(t[0], 0.0);
    EXPECT_DOUBLE_EQ(t[1], 1.0);
    int ends[2] = {-1, -1};
    EXPECT_EQ(edges.queryEndVertices(1, ends), 0);
    // End vertices are node indices (0 and 1), while queryFacetPoints below gives labels: its
    // third id is 3 for node index 2.
    EXPECT_EQ(ends[0], 0);
    EXPECT_EQ(ends[1], 1);
    // A bent chain: parameters by arc length.
    ASSERT_EQ(edges.queryFacetParameters(2, t), 3);
    // The middle node lies 2 along a chain of length 3.
    EXPECT_NEAR(t[1], 2.0 / 3.0, 1e-12);
    int ids[3] = {};
    double xyz[9] = {};
    EXPECT_EQ(edges.queryFacetPoints(2, ids, xyz), 3);
    EXPECT_EQ(ids[2], 3);
    EXPECT_DOUBLE_EQ(xyz[7], 1.0);
    // No output array, or an edge without nodes: nothing.
    EXPECT_EQ(edges.queryFacetParameters(1, nullptr), 0);
    // Edge id 7 is index 6, beyond the table, and its node count comes back as 0.
    EXPECT_EQ(edges.queryFacetParameters(7, t), 0);
    // The chain is the edge's curve.
    double at[3] = {};
    ASSERT_EQ(edges.queryPointAtParameter(2, 0.5, at), 0);
    // Half of the length 3 is 1.5, which still lies on the first segment along x.
    EXPECT_DOUBLE_EQ(at[0], 1.5);
    ASSERT_EQ(edges.queryPointAtParameter(2, 1.0, at), 0);
    EXPECT_DOUBLE_EQ(at[1], 1.0);
    double s = -1.0;
    // A point beside the chain: the nearest point is (2, 0.5, 0) on the second segment, at arc
    // length 2 + 0.5 of 3.
    const double off[3] = {2.5, 0.5, 0.0};
    ASSERT_EQ(edges.queryParameterAtPoint(2, off, &s), 0);
    EXPECT_NEAR(s, 2.5 / 3.0, 1e-12);
    EXPECT_NE(edges.queryPointAtParameter(7, 0.5, at), 0);
    VertexSupportKVD vertices(&partition);
    double p[3] = {};
    // Vertex ids are zero-based: id 2 is the node at (2, 1, 0). Read as a label it would be the
    // node at y = 0.
    vertices.queryCoordinates(2, p);
    EXPECT_DOUBLE_EQ(p[1], 1.0);
    // The id comes back unchanged, though the table has only three nodes.
    EXPECT_EQ(vertices.queryUserId(5), 5);
}

// Face 1 is one triangle with three loops of different sizes, face 2 a unit square of two
// triangles with one loop. The loop sizes serve the counting only and do not match the triangles.
TEST(ExistingMeshGeometry, FaceLoopsAndFacets)
{
    TablePartition partition;
    partition.nodes = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    partition.faceTriangles = {{{0, 1, 2}}, {{0, 1, 2}, {0, 2, 3}}};
    partition.faceLoopUses = {{2, 3, 4}, {1}};
    FaceSupportKVD faces(&partition);
    EXPECT_EQ(faces.queryNumLoops(1), 3);
    // The sum over the loops: 2 + 3 + 4.
    EXPECT_EQ(faces.queryNumLoopEdges(1), 9);
    std::vector<int> all(9, 0);
    EXPECT_EQ(faces.queryAllLoopEdges(1, all.data()), 9);
    EXPECT_EQ(all[0], 1);   // loop 0 first, virtual edge + 1
    EXPECT_EQ(all[2], 11);  // loop 1's first use
    int loopIds[3] = {};
    EXPECT_EQ(faces.queryLoopIds(1, loopIds), 3);
    EXPECT_EQ(loopIds[2], 2);
    int ids[4] = {}, senses[4] = {};
    // The face id is one-based, but the loop is given by its zero-based index, so 2 is the third
    // loop with 4 uses.
    EXPECT_EQ(faces.queryLoopEdges(1, 2, ids, senses), 4);
    EXPECT_EQ(ids[3], 24);
    EXPECT_EQ(senses[1], -1);
    // One triangle: no facets (5); two: facets (4).
    EXPECT_EQ(faces.querySurfaceType(1), 5);
    EXPECT_EQ(faces.querySurfaceType(2), 4);
    EXPECT_EQ(faces.queryHasFacets(2), 1);
    EXPECT_FALSE(faces.queryHasFacetParameters(2));
    EXPECT_EQ(faces.queryHostFaceData1(2, nullptr, nullptr), -1);
    EXPECT_EQ(faces.queryNumFacets(2), 2);
    int facets[6] = {}, corners[6] = {}, normalCount = 0;
    double normals[18] = {};
    EXPECT_EQ(faces.queryFacetMesh(2, facets, corners, &normalCount, normals, 0), 0);
    // One normal for each corner of each facet, 2 * 3, not one for each node; hence 18 doubles.
    EXPECT_EQ(normalCount, 6);
    EXPECT_EQ(facets[5], 4);  // node index 3 + 1
    // Second corner of the second facet: local number 3 * 1 + 1. Corner numbers stay zero-based,
    // unlike the node numbers in facets.
    EXPECT_EQ(corners[4], 4);
    EXPECT_DOUBLE_EQ(normals[17], 1.0);
    VolumeSupportKVD volume(&partition);
    int faceIds[2] = {};
    EXPECT_EQ(volume.queryFaceIds(0, faceIds), 2);
    EXPECT_EQ(faceIds[1], 2);
}

// Every line goes to the debug support; entity kinds by name.
TEST(ExistingMeshServices, ErrorReportsBecomeLines)
{
    LineDebugSupport debug("m");
    ErrorSupportKVD errors(&debug);
    errors.reportFatalError(12, 3, 17);
    ASSERT_EQ(debug.lines.size(), 4u);
    EXPECT_EQ(debug.lines[0], " This is a fatal error \n");
    EXPECT_EQ(debug.lines[1], " iErrorNum = 12, iEntTyp = 3, iEntId = 17\n");
    EXPECT_EQ(debug.lines[2], "Fatal Error: Error Number = 12\n");
    EXPECT_EQ(debug.lines[3], "Entity Type = Edge, Entity Id = 17\n");
    errors.reportWarning(5, 6, 2);
    ASSERT_EQ(debug.lines.size(), 8u);
    EXPECT_EQ(debug.lines[4], " This is a warning \n");
    EXPECT_EQ(debug.lines[6], "Warning Number = 5\n");
    // Kind 6 has no name and neither has -1 below; both must fall back to a text instead of
    // reading past the names.
    EXPECT_EQ(debug.lines[7], "Entity Type = Unknown, Entity Id = 2\n");
    EXPECT_STREQ(ErrorSupportKVD::entityKindName(-1), "Unknown");
    // The question is answered with 0 and prints nothing, so the line count stays at 8.
    EXPECT_EQ(errors.askYesNo(1, 1, 1), 0);
    EXPECT_EQ(debug.lines.size(), 8u);
    // Without a debug support there is nowhere to print to; the report must still return normally.
    ErrorSupportKVD silent(nullptr);
    silent.reportFatalError(1, 0, 0);
}

TEST(ExistingMeshServices, DebugSupportNamesItsReports)
{
    // An empty file name leaves no model name to derive, so the default takes its place in the
    // report names as well.
    DebugSupportKVD unnamed(0, 0, 0, nullptr, "");
    EXPECT_STREQ(unnamed.queryModelName(0), "remesh3d");
    EXPECT_STREQ(unnamed.queryMeshSummaryFileName(), "remesh3d_mesh_summary.txt");
    // The model name is the file name without its directory and extension, and each report name
    // adds its own suffix to it.
    DebugSupportKVD named(0, 0, 0, nullptr, "/tmp/out/part7-SurfaceMesh.unv");
    EXPECT_STREQ(named.queryModelName(0), "part7-SurfaceMesh");
    EXPECT_STREQ(named.queryMappedMeshSummaryFileName(), "part7-SurfaceMesh_mapped_mesh_summary.txt");
    EXPECT_STREQ(named.queryXmlSummaryFileName(), "part7-SurfaceMesh_debug_display.xml");
    EXPECT_EQ(named.queryDebugLevel(), 0);
    named.setDebugLevel(4);
    EXPECT_EQ(named.queryDebugLevel(), 4);
    EXPECT_FALSE(named.isDebugDisplayOn());
    EXPECT_FALSE(named.isAbortRequested());
    EXPECT_TRUE(named.keepNodeScratchData());
    // These adapters get no partition at all: the settings asked for below must come without one.
    MeshVolumeSupportKVD volume(nullptr);
    EXPECT_DOUBLE_EQ(volume.queryOmegaWeight(0.0), 1.3);
    EXPECT_DOUBLE_EQ(volume.queryGradation(), 1.05);
    AnalysisSupportKVD analysis(nullptr);
    EXPECT_DOUBLE_EQ(analysis.queryMaxRefinementRatio(), 8.0);
    EXPECT_FALSE(analysis.isAnalysisResultAvailable());
}

// Without a current orphan patch the mesh-entity adapters answer nothing.
TEST(ExistingMeshServices, NoCurrentPatchNoAnswers)
{
    TablePartition partition;
    MeshEdgeSupportKVD edges(&partition);
    MeshFaceSupportKVD faces(&partition);
    // The order starts at 7, so the 0 expected below shows that the call resets it even when it
    // returns no nodes.
    int order = 7, ids[2] = {};
    double xyz[6] = {}, t[2] = {};
    EXPECT_EQ(edges.getFrozenNodes(1, ids, xyz, t, &order), 0);
    EXPECT_EQ(order, 0);
    EXPECT_EQ(edges.queryEdgeProvider(), nullptr);
    EXPECT_FALSE(faces.isFaceFrozen(1));
    EXPECT_EQ(faces.queryNumInteriorHardPoints(1), 0);
    partition.setEntityId(42);  // no database, no such patch
    EXPECT_FALSE(edges.hasFrozenMesh(1));
    EXPECT_EQ(faces.queryFaceProvider(), nullptr);
    double range[4] = {};
    // The range is filled in even though no patch is found, with an upper bound of 1e30 in one
    // pair and 360 in the other.
    EXPECT_EQ(faces.queryAngleRange(1, range), 1);
    EXPECT_DOUBLE_EQ(range[1], 1e30);
    EXPECT_DOUBLE_EQ(range[3], 360.0);
}

// Installs a host record built from recognisable parts, so that the tests can tell by address
// which of them a switch kept. The record is a member whose address is registered, so a test may
// still change its fields after SetUp.
class ExistingMeshSwitch : public ::testing::Test {
protected:
    void SetUp() override
    {
        host.pzDebugSupport = &hostDebug;
        host.pzErrorHandler = &hostErrors;
        // Just a distinct address to compare with. There is no options object behind it, so
        // nothing may call through this pointer.
        host.pzMeshOptionsSupport = reinterpret_cast<TYX::CaeQor::IMeshOptionsSupport*>(&marker);
        qorServices::set(&host);
    }
    void TearDown() override
    {
        // Runs after each test, also one that a failed ASSERT ended before its own restore. After
        // a complete test it is a second restore, which must therefore do no harm. The host record
        // goes back in before the services are cleared and the singletons deleted, so no switch
        // leaks into the next test.
        MeshDriverQORTestAccess::restore();
        qorServices::clear();
        qorMeshToolFactory::deleteInstance();
        AMeshPartitioner::deleteInstance();
    }
    LineDebugSupport hostDebug{"part7"};
    ErrorSupportKVD hostErrors{nullptr};
    TYX::CaeQor::MeshGeomSupportServices host;
    int marker = 0;
};

TEST_F(ExistingMeshSwitch, OutsideHostPatchModeTheServicesAreReplaced)
{
    // The meshing mode is set before the switch, as it decides which host services survive: with 3
    // the reporting and options are replaced, with 9 in the next test they are kept.
    qorMeshToolFactory::getInstance()->setMeshingMode(3);
    MeshDriverQORTestAccess::useExistingMesh();
    TYX::CaeQor::MeshGeomSupportServices* record = qorServices::get();
    // Stops here on failure, as the checks below would otherwise look at the host's own record.
    ASSERT_NE(record, &host);
    EXPECT_NE(dynamic_cast<VertexSupportKVD*>(record->pzVertexSupport), nullptr);
    EXPECT_NE(dynamic_cast<MeshFaceSupportKVD*>(record->pzMeshFaceSupport), nullptr);
    EXPECT_EQ(record->pzPatchSupport, nullptr);
    EXPECT_NE(record->pzErrorHandler, &hostErrors);
    EXPECT_EQ(record->pzMeshOptionsSupport, nullptr);
    EXPECT_EQ(record->pzElementSupport, nullptr);
    ASSERT_NE(record->pzDebugSupport, &hostDebug);
    // The new debug support takes the host's model name, part7, and adds -SurfaceMesh; the report
    // suffix follows.
    EXPECT_STREQ(record->pzDebugSupport->queryMeshSummaryFileName(), "part7-SurfaceMesh_mesh_summary.txt");
    // The adapter error handler prints through the host's debug support.
    record->pzErrorHandler->reportWarning(3, 4, 9);
    // All four lines of the warning arrive at the host, although the record's own debug support is
    // another object.
    EXPECT_EQ(hostDebug.lines.size(), 4u);
    MeshDriverQORTestAccess::restore();
    EXPECT_EQ(qorServices::get(), &host);
}

TEST_F(ExistingMeshSwitch, HostPatchModeKeepsTheHostsReporting)
{
    qorMeshToolFactory::getInstance()->setMeshingMode(9);
    MeshDriverQORTestAccess::useExistingMesh();
    TYX::CaeQor::MeshGeomSupportServices* record = qorServices::get();
    ASSERT_NE(record, &host);
    EXPECT_EQ(record->pzErrorHandler, &hostErrors);
    EXPECT_EQ(record->pzDebugSupport, &hostDebug);
    EXPECT_EQ(record->pzMeshOptionsSupport, host.pzMeshOptionsSupport);
    // The geometry is replaced in this mode too; only the reporting and the options stay with the
    // host.
    EXPECT_NE(dynamic_cast<VertexSupportKVD*>(record->pzVertexSupport), nullptr);
    // Quality correction after it: its own error handler and options in any
    // mode; the host's record comes back once.
    QOR_TzElementQualityCorrectionOption options{};
    options.bCorrection = 1;
    MeshDriverQORTestAccess::useQualityCorrection(options);
    TYX::CaeQor::MeshGeomSupportServices* second = qorServices::get();
    // The second switch installs a further record and does not edit the first, so record and
    // second must differ.
    ASSERT_NE(second, record);
    EXPECT_NE(second->pzErrorHandler, &hostErrors);
    EXPECT_NE(second->pzMeshOptionsSupport, nullptr);
    EXPECT_NE(second->pzMeshOptionsSupport, host.pzMeshOptionsSupport);
    // Debug output still goes to the host, carried over from the first switch.
    EXPECT_EQ(second->pzDebugSupport, &hostDebug);
    // A single restore undoes both switches and ends at the host's record, not at the one in
    // between.
    MeshDriverQORTestAccess::restore();
    EXPECT_EQ(qorServices::get(), &host);
}

TEST_F(ExistingMeshSwitch, NoCorrectionChangesNothingAndANullModelNameGivesQor)
{
    // Value initialisation leaves bCorrection at 0, so the switch must return without installing a
    // record.
    QOR_TzElementQualityCorrectionOption options{};
    MeshDriverQORTestAccess::useQualityCorrection(options);
    EXPECT_EQ(qorServices::get(), &host);
    LineDebugSupport nameless(nullptr);
    // The host's record is changed before the switch, which reads the model name from it.
    host.pzDebugSupport = &nameless;
    MeshDriverQORTestAccess::useExistingMesh();
    // A null name is replaced by qor before the suffix is added.
    EXPECT_STREQ(qorServices::get()->pzDebugSupport->queryModelName(0), "qor-SurfaceMesh");
    // The switch is undone while nameless still exists; it goes out of scope before TearDown runs.
    MeshDriverQORTestAccess::restore();
    EXPECT_EQ(qorServices::get(), &host);
}

}  // namespace
