// The three adaptive meshers: the local element modification, the local
// patch remesh and the global remesh.
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "../FileImportExport/FileImportExportTestUtil.h"
#include "AdaptiveFixture.h"
#include "CFeWorkSpace.h"
#include "IMeshEdge.h"
#include "MeshEdgeAdapter.h"
#include "MeshFaceAdapter.h"
#include "ReferenceFaceDependencies.h"
#include "ReferenceHost.h"
#include "qorSurfaceAdaptiveGlobalRemesh.h"
#include "qorSurfaceAdaptiveLocalRemesh.h"
#include "qorSurfaceAdaptiveMeshing.h"
#include "qorSurfaceAdaptiveRemesh.h"

using adaptivetest::AdaptiveTest;
using adaptivetest::readFaceMesh;

namespace {

// Doubles: faces with edges and senses, edges with their faces.
class OrientEdge : public qorhost::MeshEdgeAdapter {
public:
    explicit OrientEdge(int id) : m_iId(id) {}
    int queryId() const override { return m_iId; }
    int queryAppId() const override { return m_iId; }
    int queryDisplayId() override { return m_iId; }
    int queryEdgeFlags() const override { return 0; }
    int queryNumFaces() override { return static_cast<int>(faces.size()); }
    int getFaces(IMeshFace** out) override
    {
        std::copy(faces.begin(), faces.end(), out);
        return static_cast<int>(faces.size());
    }
    std::vector<IMeshFace*> faces;

private:
    int m_iId;
};

class OrientFace : public qorhost::MeshFaceAdapter {
public:
    explicit OrientFace(int id) : m_iId(id) {}
    int queryId() const override { return m_iId; }
    int queryAppId() const override { return m_iId; }
    void getEdgeVector(std::vector<IMeshEdge*>& out) override
    {
        out.clear();
        for (const auto& e : senses)
            out.push_back(e.first);
    }
    int queryEdgeSense(IMeshEdge* edge) override { return senses.at(edge); }
    void getElementVector(std::vector<IElement*>& out) override { out.clear(); }
    int queryElementType() override { return 3; }
    bool queryDependencySource(int* source) override
    {
        if (source)
            *source = sourceId;
        return sourceId != 0;
    }
    int projectBoundaryNodes(bool) override
    {
        ++projections;
        return projectionCode;
    }
    std::map<IMeshEdge*, int> senses;
    int sourceId = 0;
    int projections = 0;
    int projectionCode = 0;

private:
    int m_iId;
};

struct OrientationCase {
    const char* name;
    int faces;   // faces on the shared edge
    int second;  // sense of the second face
    bool consistent;
};

}  // namespace

TEST(AdaptiveOrientation, SharedEdgesMustBeUsedInOppositeSensesByTwoFaces)
{
    const OrientationCase cases[] = {
        {"opposite senses", 2, -1, true},
        {"one sense", 2, 1, false},
        {"three faces", 3, -1, false},
        {"one face", 1, 1, true},
    };
    for (const OrientationCase& c : cases) {
        SCOPED_TRACE(c.name);
        OrientEdge shared(7);
        std::vector<std::unique_ptr<OrientFace>> owned;
        std::vector<IMeshFace*> list;
        for (int k = 0; k < c.faces; ++k) {
            owned.push_back(std::make_unique<OrientFace>(301 + k));
            owned.back()->senses[&shared] = k == 1 ? c.second : 1;
            shared.faces.push_back(owned.back().get());
            list.push_back(owned.back().get());
        }
        int code = -1;
        EXPECT_EQ(qorSurfaceAdaptiveMeshing::areFacesConsistentlyOriented(nullptr, c.faces, list.data(), &code),
                  c.consistent);
        EXPECT_EQ(code, c.consistent ? 0 : 235);
        qorSurfaceAdaptiveRemesh* controller = qorSurfaceAdaptiveRemesh::getInstance();
        if (c.faces == 2) {
            // One sense: the LEM cannot run, the local patch remesh is chosen.
            EXPECT_EQ(controller->chooseRemeshMethod(false, c.faces, list.data()), c.consistent ? 1 : 2);
            qorSurfaceAdaptiveMeshing* lem = qorSurfaceAdaptiveMeshing::getInstance();
            if (!c.consistent)
                EXPECT_EQ(lem->remesh(c.faces, list.data(), false), 235);
            qorSurfaceAdaptiveMeshing::releaseInstance();
        }
        qorSurfaceAdaptiveRemesh::releaseInstance();
    }
}

// An edge used by three real faces (the reference model of three faces on
// one line): 235.
TEST_F(AdaptiveTest, AnEdgeOfThreeFacesStopsTheLem)
{
    ASSERT_EQ(meshModel(qorhost::ReferenceGeometry::threeFacesOnOneLine(), 3, true, 0.5), 0);
    std::vector<IMeshFace*> list = faces();
    int code = 0;
    EXPECT_FALSE(qorSurfaceAdaptiveMeshing::areFacesConsistentlyOriented(nullptr, 3, list.data(), &code));
    EXPECT_EQ(code, 235);
}

// The global remesh does not project a dependent face; the first failing
// projection answers at once.
TEST(AdaptiveGlobal, ADependentFaceIsNotProjected)
{
    OrientFace target(302), source(301);
    target.sourceId = 301;
    source.projectionCode = 7;
    std::vector<IMeshFace*> list = {&target, &source};
    qorSurfaceAdaptiveGlobalRemesh* global = qorSurfaceAdaptiveGlobalRemesh::getInstance();
    EXPECT_EQ(global->remesh(2, list.data(), false), 7);
    EXPECT_EQ(target.projections, 0);
    EXPECT_EQ(source.projections, 1);
    qorSurfaceAdaptiveGlobalRemesh::releaseInstance();
    qorSurfaceAdaptiveRemesh::releaseInstance();
}

// A refinement ratio below 2 runs no level: the elements stay, the lists
// are empty.  Sizes far above the edges split nothing either.
TEST_F(AdaptiveTest, NoLevelOrNoLongEdgeLeavesTheLemListsEmpty)
{
    struct Case {
        const char* name;
        double ratio;
        bool sizeField;
        double value;
    };
    for (const Case c : {Case{"ratio 1.9", 1.9, false, 0.5}, Case{"sizes of 10", 8.0, true, 10.0}}) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(meshModel(qorhost::ReferenceGeometry::squarePlateWithSquareHole()), 0);
        int id = faceIds().front();
        const adaptivetest::FaceMesh before = readFaceMesh(id);
        giveNodes({id}, c.value);
        m_zAnalysis.refinementRatio = c.ratio;
        m_zAnalysis.sizeField = c.sizeField;
        EXPECT_EQ(qorAdaptiveRemesh(1, &id), 0);
        EXPECT_EQ(qorQueryAdaptiveRemeshMethodUsed(), 1);
        EXPECT_EQ(readFaceMesh(id).elementIds, before.elementIds);
        EXPECT_EQ(qorQueryAdaptLocalPatchNumElements(id), 0);
        EXPECT_EQ(qorQueryLocalPatchNewElements(id, nullptr, nullptr, nullptr), 0);
        TearDown();
        m_bStarted = false;
        m_pzAccess = nullptr;
        m_zAnalysis = qorhost::ReferenceAnalysis();
    }
}

// The LEM's lists: the removed elements are gone from the face, the new
// ones are on it.
TEST_F(AdaptiveTest, TheLemListsTheRemovedAndTheNewElements)
{
    ASSERT_EQ(meshModel(qorhost::ReferenceGeometry::squarePlateWithSquareHole()), 0);
    int id = faceIds().front();
    const adaptivetest::FaceMesh before = readFaceMesh(id);
    giveNodes({id}, 0.5);
    ASSERT_EQ(qorAdaptiveRemesh(1, &id), 0);
    const adaptivetest::FaceMesh after = readFaceMesh(id);
    const int removed = qorQueryAdaptLocalPatchNumElements(id);
    std::vector<int> removedIds(static_cast<size_t>(removed));
    ASSERT_EQ(qorQueryAdaptLocalPatchElements(id, removedIds.data()), removed);
    std::set<int> now(after.elementIds.begin(), after.elementIds.end());
    std::set<int> was(before.elementIds.begin(), before.elementIds.end());
    EXPECT_GT(removed, 0);
    for (int e : removedIds)
        EXPECT_TRUE(was.count(e));
    qorSurfaceAdaptiveMeshing* lem = qorSurfaceAdaptiveMeshing::queryInstance();
    ASSERT_NE(lem, nullptr);
    std::vector<int> added(static_cast<size_t>(lem->queryNumFaceExtraItems(id)));
    lem->queryFaceExtraItems(id, added.data());
    EXPECT_FALSE(added.empty());
    for (int e : added)
        EXPECT_TRUE(now.count(e));
    EXPECT_EQ(lem->queryNumFaceListItems(12345), 0);
    EXPECT_EQ(lem->queryFaceExtraItems(12345, nullptr), 0);
}

// Local patches: reduction factors strictly between 0 and 1 make
// refinement nodes, 0 and 1 do not; in a size field every positive value
// does.  A face without one answers 0 for its elements and nodes.
TEST_F(AdaptiveTest, RefinementNodesOfTheLocalRemesh)
{
    struct Case {
        const char* name;
        bool sizeField;
        double value;
        bool patch;
    };
    ASSERT_EQ(meshModel(qorhost::ReferenceGeometry::squarePlateWithSquareHole()), 0);
    int id = faceIds().front();
    std::vector<IMeshFace*> list = faces();
    for (const Case c : {Case{"factor 0", false, 0.0, false}, Case{"factor 1", false, 1.0, false},
                         Case{"factor 0.5", false, 0.5, true}, Case{"size 0.001", true, 0.001, true},
                         Case{"size 7", true, 7.0, true}, Case{"size -1", true, -1.0, false}}) {
        SCOPED_TRACE(c.name);
        m_zAnalysis.nodeIds.clear();
        m_zAnalysis.values.clear();
        giveNodes({id}, c.value);
        m_zAnalysis.sizeField = c.sizeField;
        qorSurfaceAdaptiveLocalRemesh* local = qorSurfaceAdaptiveLocalRemesh::createInstance(1, list.data());
        ASSERT_EQ(local, qorSurfaceAdaptiveLocalRemesh::queryInstance());
        EXPECT_EQ(local->queryNumPatchElements(id) > 0, c.patch);
        EXPECT_EQ(local->queryNumPatchNodes(id) > 0, c.patch);
        if (c.patch) {
            EXPECT_EQ(local->queryNumPatchElements(id), static_cast<int>(readFaceMesh(id).elementIds.size()));
            EXPECT_EQ(local->queryNumPatchNodes(id), static_cast<int>(readFaceMesh(id).nodes.size()));
        }
        EXPECT_EQ(local->queryNumPatchElements(id + 1000), 0);
        double absolute = 0.0, factor = 0.0, growth = 0.0;
        EXPECT_EQ(local->queryPatchElementSize(&absolute, &factor), 0);
        EXPECT_EQ(local->queryPatchGrowthRate(&growth), 0);
        EXPECT_EQ(absolute, -1.0);
        EXPECT_EQ(factor, 1.0);
        EXPECT_EQ(growth, 0.5);
    }
    qorSurfaceAdaptiveLocalRemesh::releaseInstance();
    EXPECT_EQ(qorSurfaceAdaptiveLocalRemesh::queryInstance(), nullptr);
}

// Slot 9 reports the segments of an edge with an element outside the
// patch: over the box, a patch on one face locks the shared edges'
// segments, a patch over both faces of an edge locks none of its.
TEST_F(AdaptiveTest, LockedSegmentsAreThoseWithAnElementOutsideThePatch)
{
    ASSERT_EQ(meshModel(qorhost::ReferenceGeometry::boxVolume(), 3, true, 1.0), 0);
    std::vector<IMeshFace*> list = faces();
    const int first = faceIds().front();
    // Refinement nodes inside the first face only: the elements of the
    // faces beside it on its edges stay outside the patch.
    const int inner = qorQueryNumFaceInteriorNodes(first);
    ASSERT_GT(inner, 0);
    std::vector<int> innerIds(static_cast<size_t>(inner));
    std::vector<double> innerXyz(3 * innerIds.size()), innerUv(2 * innerIds.size());
    ASSERT_EQ(qorQueryFaceInteriorNodes(first, innerIds.data(), innerXyz.data(), innerUv.data()), inner);
    for (int nodeId : innerIds) {
        m_zAnalysis.nodeIds.push_back(std::abs(nodeId));
        m_zAnalysis.values.push_back(0.5);
    }
    qorSurfaceAdaptiveLocalRemesh* local =
        qorSurfaceAdaptiveLocalRemesh::createInstance(static_cast<int>(list.size()), list.data());
    std::vector<IMeshEdge*> edges;
    face(first)->getEdgeVector(edges);
    ASSERT_FALSE(edges.empty());
    for (IMeshEdge* edge : edges) {
        const int segments = edge->queryNumNodes() - 1;
        std::vector<int> pairs(2 * static_cast<size_t>(std::max(segments, 1)));
        const int n = local->queryLockedNodePairs(edge->queryAppId(), pairs.data());
        EXPECT_EQ(n, local->queryLockedNodePairs(edge->queryAppId(), nullptr));
        EXPECT_EQ(n, segments) << "edge " << edge->queryAppId();
    }
    // Every face in the patch: nothing outside it.
    giveNodes(faceIds(), 0.5);
    local = qorSurfaceAdaptiveLocalRemesh::createInstance(static_cast<int>(list.size()), list.data());
    for (IMeshEdge* edge : edges)
        EXPECT_EQ(local->queryLockedNodePairs(edge->queryAppId(), nullptr), 0);
    EXPECT_EQ(local->queryLockedNodePairs(999999, nullptr), 0);
}

// Quadrilaterals take the local patch remesh: the patch is reported and
// the remeshed plate is valid and conforming.
TEST_F(AdaptiveTest, QuadrilateralsTakeTheLocalPatchRemesh)
{
    ASSERT_EQ(meshModel(qorhost::ReferenceGeometry::squarePlateWithSquareHole(), 4), 0);
    int id = faceIds().front();
    giveNodes({id}, 0.5);
    m_zAnalysis.minElementSize = 0.25;
    EXPECT_EQ(qorAdaptiveRemesh(1, &id), 0);
    EXPECT_EQ(qorQueryAdaptiveRemeshMethodUsed(), 2);
    EXPECT_GT(qorQueryAdaptLocalPatchNumElements(id), 0);
    const adaptivetest::FaceMesh after = readFaceMesh(id);
    int open = 0;
    EXPECT_TRUE(after.allPositive());
    EXPECT_TRUE(after.conforming(&open));
    EXPECT_NEAR(after.area(), 84.0, 1e-9 * 84.0);
}

// Quadrilaterals round a circular hole take the local patch remesh at the
// analysis sizes, whose patches need nodes inside them: every node stands
// on the plate and off the hole (a node left where it was made would stand
// at the origin, inside no element of the plate round it).
TEST_F(AdaptiveTest, PatchNodesRoundACircularHoleStandOnThePlate)
{
    ASSERT_EQ(meshModel(qorhost::ReferenceGeometry::plateWithCircularHole(), 4), 0);
    int id = faceIds().front();
    const double areaBefore = readFaceMesh(id).area();
    giveNodes({id}, 0.5);
    m_zAnalysis.minElementSize = 0.25;
    ASSERT_EQ(qorAdaptiveRemesh(1, &id), 0);
    EXPECT_EQ(qorQueryAdaptiveRemeshMethodUsed(), 2);
    const adaptivetest::FaceMesh after = readFaceMesh(id);
    int open = 0;
    EXPECT_TRUE(after.allPositive());
    EXPECT_TRUE(after.conforming(&open));
    EXPECT_NEAR(after.area(), areaBefore, 1e-9 * areaBefore);
    for (const auto& [node, p] : after.nodes) {
        EXPECT_EQ(p[2], 0.0) << "node " << node;
        EXPECT_GE(std::hypot(p[0] - 5.0, p[1] - 5.0), 1.9) << "node " << node;
        EXPECT_TRUE(p[0] >= 0.0 && p[0] <= 10.0 && p[1] >= 0.0 && p[1] <= 10.0) << "node " << node;
    }
}

// The user's global option: the plate is meshed again from scratch; the
// new mesh is valid and covers the plate.  (The node sizes reach the free
// mesher through a triangle map over the old mesh; the flat interface's
// test shows them honoured.)
TEST_F(AdaptiveTest, TheGlobalOptionMeshesThePlateAgainAtTheNodeSizes)
{
    ASSERT_EQ(meshModel(qorhost::ReferenceGeometry::squarePlateWithSquareHole()), 0);
    int id = faceIds().front();
    giveNodes({id}, 0.5);
    m_zAnalysis.minElementSize = 0.25;
    m_zAnalysis.globalRemesh = true;
    EXPECT_EQ(qorAdaptiveRemesh(1, &id), 0);
    EXPECT_EQ(qorSurfaceAdaptiveRemesh::getInstance()->queryLastMethod(), 3);
    const adaptivetest::FaceMesh after = readFaceMesh(id);
    int open = 0;
    EXPECT_TRUE(after.allPositive());
    EXPECT_TRUE(after.conforming(&open));
    EXPECT_NEAR(after.area(), 84.0, 1e-9 * 84.0);
    EXPECT_FALSE(after.elements.empty());
}

// With the report directory set, the LEM run leaves its debug meshes: the
// database before and after the modification and after the run, and the
// remeshed faces.
TEST_F(AdaptiveTest, TheReportDirectoryReceivesTheAdaptiveDebugMeshes)
{
    const std::filesystem::path dir = qortest::freshTempDir();
    setenv("QOR_REPORT", dir.string().c_str(), 1);
    ASSERT_EQ(meshModel(qorhost::ReferenceGeometry::squarePlateWithSquareHole()), 0);
    int id = faceIds().front();
    giveNodes({id}, 0.5);
    EXPECT_EQ(qorAdaptiveRemesh(1, &id), 0);
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        names.insert(entry.path().filename().string());
    unsetenv("QOR_REPORT");
    for (const char* part : {"_BeforeLEM_", "_AfterLEM_", "_adapt_2d_", "_Remeshed_Faces"}) {
        bool found = false;
        for (const std::string& name : names)
            found = found || (name.find(part) != std::string::npos && name.size() > 4 &&
                              name.compare(name.size() - 4, 4, ".unv") == 0);
        EXPECT_TRUE(found) << part;
    }
}

// Surface dependencies switch to the global remesh; the target takes its
// mesh from its source again, and both squares come out valid.
TEST_F(AdaptiveTest, DependentSquaresAreRemeshedGloballyFromTheirSource)
{
    qorhost::ReferenceFaceDependencies dependencies;
    qorhost::ReferenceGeometry model = qorhost::ReferenceFaceDependencies::separateSquares(2);
    dependencies.addSquareTarget(1, 0);
    qorhost::ReferenceMeshOptions options = qorhost::FlatRun::plateOptions();
    options.defaultFaceSize = 0.25;
    m_pzRun = std::make_unique<qorhost::FlatRun>(std::move(model), options);
    dependencies.install(m_pzRun->host());
    m_zAnalysis.install(m_pzRun->host());
    ASSERT_EQ(m_pzRun->init(), 0);
    m_bStarted = true;
    ASSERT_EQ(qorMeshFaces(2, faceIds().data()), 0);
    giveNodes(faceIds(), 0.5);
    m_zAnalysis.dependentFaces = {faceIds()[1]};
    EXPECT_EQ(qorAdaptiveRemesh(2, faceIds().data()), 0);
    EXPECT_EQ(qorSurfaceAdaptiveRemesh::getInstance()->queryLastMethod(), 3);
    const adaptivetest::FaceMesh source = readFaceMesh(faceIds()[0]);
    const adaptivetest::FaceMesh target = readFaceMesh(faceIds()[1]);
    for (const adaptivetest::FaceMesh* mesh : {&source, &target}) {
        EXPECT_FALSE(mesh->elements.empty());
        EXPECT_TRUE(mesh->allPositive());
        EXPECT_TRUE(mesh->conforming(nullptr));
        EXPECT_NEAR(mesh->area(), 1.0, 1e-9);
    }
    EXPECT_EQ(source.elements.size(), target.elements.size());
}

// The library's own error passes on through the global remesh (here code 3
// from an operation the face double does not build), not turned into 1.
TEST(AdaptiveGlobal, TheLibrarysErrorPassesOn)
{
    OrientFace face(301);
    std::vector<IMeshFace*> list = {&face};
    qorSurfaceAdaptiveGlobalRemesh* global = qorSurfaceAdaptiveGlobalRemesh::getInstance();
    try {
        global->remesh(1, list.data(), false);
        ADD_FAILURE() << "no error";
    } catch (const TYX::CaeQor::Error& error) {
        EXPECT_EQ(error.queryCode(), 3);
    }
    EXPECT_EQ(face.projections, 1);
    qorSurfaceAdaptiveRemesh::releaseInstance();
}
