// A mesh volume's frozen mesh over the reference host's box: loading the
// host's interior nodes and solid elements, the failures of a load, the
// quadratic mid-nodes, the frozen report, and the orphan-node passes of the
// volume and of a face.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "CAppWorkSpace.h"
#include "CFeWorkSpace.h"
#include "CFemFactory.h"
#include "CMeshVolume.h"
#include "IElement.h"
#include "IElementEdge.h"
#include "IMeshVertex.h"
#include "INode.h"
#include "IVolume.h"
#include "ReferenceFrozenVolume.h"
#include "ReportCaptureTestBase.h"
#include "qor/qor.h"
#include "qorVolumeMesherOptions.h"

using qorhost::ReferenceFrozenVolume;
using qorhost::ReferenceGeometry;

namespace {

// Cross-casts a face to the interface that queryGeometry() returns, so that a node's owner can be
// compared with the face. The cast gives null for an object that is not an IMeshGeometry, and null
// is also the owner of a detached node, so the "kept" checks below rely on the cast succeeding.
IMeshGeometry* geo(IMeshFace* face) { return dynamic_cast<IMeshGeometry*>(face); }

// The volume's mesh nodes as the volume part of the build will give them:
// own nodes, then the distinct nodes of the faces.  Kept here so that the
// orphan passes can be run before that part is in.
struct MeshNodesVolume : CMeshVolume {
    using CMeshVolume::CMeshVolume;
    // The vector fixes the order and the set only answers whether a node was met before. Seeding
    // the set with the own nodes keeps a node that two faces share, or that the volume already
    // owns, from being listed twice. The result is a copy, so detaching nodes while walking it
    // does not disturb the walk.
    std::vector<INode*> meshNodes()
    {
        std::vector<INode*> nodes(m_zNodes.begin(), m_zNodes.end());
        std::set<INode*> seen(nodes.begin(), nodes.end());
        for (IMeshFace* face : getFaceVector()) {
            // getAllNodes() writes through a raw pointer, so the buffer must have its full size
            // before the call; the resize afterwards drops the slots it did not fill.
            std::vector<INode*> faceNodes(static_cast<size_t>(face->queryNumAllNodes()));
            faceNodes.resize(static_cast<size_t>(face->getAllNodes(faceNodes.data())));
            for (INode* node : faceNodes)
                if (seen.insert(node).second)
                    nodes.push_back(node);
        }
        return nodes;
    }
    // Both overrides build the same list afresh. A buffer sized from this count therefore fits
    // getMeshNodes() as long as no node is added or removed between the two calls.
    int queryNumMeshNodes() override { return static_cast<int>(meshNodes().size()); }
    int getMeshNodes(INode** out) override
    {
        const std::vector<INode*> nodes = meshNodes();
        std::copy(nodes.begin(), nodes.end(), out);
        return static_cast<int>(nodes.size());
    }
};

class VolumeFrozenTest : public ReportCaptureTestBase {
protected:
    void SetUp() override
    {
        ReportCaptureTestBase::SetUp();
        use(ReferenceGeometry::boxVolume());
    }

    int volumeHostId() const { return model.volumes()[0].id; }

    // The box's volume over the host's supports with its six faces, filed in
    // both workspaces (the mesh database deletes it).
    MeshNodesVolume* makeVolume()
    {
        // The mesh volume takes the geometry volume's own id, not the host's. The two are kept
        // apart in the expected reports: the "Volume Tag/Label" line uses volumeHostId(), the
        // "From Owning Volume" line uses queryId().
        IVolume* geom = CGeomFactory::getInstance()->createVolume(volumeHostId());
        auto* volume = new MeshNodesVolume(geom->queryId(), &host.meshVolume, geom);
        for (int faceId : model.volumes()[0].faces)
            volume->addFace(factory().getMeshSurface(faceId, 0, 0));
        CFeWorkSpace::getInstance()->addMeshVolume(volume);
        CAppWorkSpace::getInstance()->addMeshVolume(volume);
        return volume;
    }

    // Null means that no node with this id is filed in the mesh workspace. The orphan tests use
    // this to tell a deleted node (not found) from a detached one (still found, but with a null
    // geometry).
    static INode* node(int id) { return CFeWorkSpace::getInstance()->findNode(id); }

    // The caller chooses the id because frozen elements name their nodes by label. No face or
    // volume is passed, so these nodes do not count among the volume's own nodes in the loading
    // tests.
    static INode* newNode(int id, double x, double y, double z)
    {
        const double p[3] = {x, y, z};
        return CFemFactory::getInstance()->createNodeWithIdAtPoint(id, p);
    }

    static std::vector<IElement*> elementsOf(IMeshVolume* volume)
    {
        std::vector<IElement*> elements(static_cast<size_t>(volume->queryNumElements()));
        elements.resize(static_cast<size_t>(volume->getElements(elements.data())));
        return elements;
    }

    // Looks for the text inside one printed piece at a time, so a text spread over two prints is
    // not found.
    bool printed(const std::string& text) const
    {
        for (const std::string& line : host.debug.printedTexts)
            if (line.find(text) != std::string::npos)
                return true;
        return false;
    }

    // The host's frozen data for one test. Each test that uses it fills it first, then calls
    // install(host), and only then makes the volume and loads or reports.
    ReferenceFrozenVolume frozen;
};

// ---- loading ----

TEST_F(VolumeFrozenTest, VolumeTheHostCallsFrozenLoadsNothing)
{
    // The nodes and the tetrahedron below form a complete, usable load, so the empty volume at the
    // end can only come from this flag.
    frozen.volumeFrozen = true;
    frozen.addNode(201, 1, 1, 1);
    newNode(101, 0, 0, 0);
    newNode(102, 1, 0, 0);
    newNode(103, 0, 1, 0);
    frozen.addElement(1, {101, 102, 103, 201});
    frozen.install(host);
    CMeshVolume* volume = makeVolume();

    // A skipped load returns 0 like a successful one. The status tells them apart: it stays -1
    // here, while a completed load sets it to 3.
    EXPECT_EQ(volume->loadFrozenData(), 0);
    EXPECT_EQ(volume->queryNumElements(), 0);
    EXPECT_EQ(volume->queryNumNodes(), 0);
    EXPECT_EQ(volume->queryVolumeStatus(), -1);
    EXPECT_EQ(host.meshVolume.calls("getFrozenElements"), 0);
    EXPECT_EQ(qorVolumeMesherOptions::getInstance()->queryFrozenElementsFlag(), 0);
}

// Two hexahedra stacked on face nodes 101..104, interior nodes 201..204 and
// face nodes 301..304; a second load makes nothing new.
TEST_F(VolumeFrozenTest, LinearHexahedraLoadOnceOverFaceAndInteriorNodes)
{
    const double corners[4][2] = {{0, 0}, {2, 0}, {2, 3}, {0, 3}};
    for (int k = 0; k < 4; ++k) {
        newNode(101 + k, corners[k][0], corners[k][1], 0);
        // Only the middle layer is handed over as interior nodes; the layers at z = 0 and z = 4
        // exist before the load and are found by label. For k = 1 the column is 102 at (2,0,0),
        // 202 at (2,0,2) and 302 at (2,0,4). This is why the volume owns 4 nodes afterwards and
        // not 12.
        frozen.addNode(201 + k, corners[k][0], corners[k][1], 2);
        newNode(301 + k, corners[k][0], corners[k][1], 4);
    }
    frozen.addElement(11, {101, 102, 103, 104, 201, 202, 203, 204});
    frozen.addElement(12, {201, 202, 203, 204, 301, 302, 303, 304});
    frozen.install(host);
    CMeshVolume* volume = makeVolume();

    ASSERT_EQ(volume->loadFrozenData(), 0);
    EXPECT_EQ(volume->queryVolumeStatus(), 3);
    EXPECT_EQ(qorVolumeMesherOptions::getInstance()->queryFrozenElementsFlag(), 1);
    ASSERT_EQ(volume->queryNumNodes(), 4);
    for (int k = 0; k < 4; ++k) {
        ASSERT_NE(node(201 + k), nullptr);
        EXPECT_EQ(node(201 + k)->queryGeometry(), static_cast<IMeshGeometry*>(volume));
        EXPECT_DOUBLE_EQ(node(201 + k)->queryCoordinates()[2], 2.0);
    }
    const std::vector<IElement*> elements = elementsOf(volume);
    ASSERT_EQ(elements.size(), 2u);
    // Relies on getElements() giving the elements in load order, so index 1 is label 12. Comparing
    // node pointers, not coordinates, proves that the second hexahedron shares the middle layer
    // with the first instead of getting copies.
    const std::vector<INode*> top(elements[1]->queryNodeVector().begin(), elements[1]->queryNodeVector().end());
    EXPECT_EQ(top, (std::vector<INode*>{node(201), node(202), node(203), node(204), node(301), node(302), node(303),
                                        node(304)}));
    for (IElement* element : elements) {
        EXPECT_EQ(element->queryNeutralType(), 4);
        EXPECT_EQ(element->queryOrder(), 1);
        EXPECT_EQ(element->queryOwner(), static_cast<IMeshGeometry*>(volume));
    }

    // Again: the elements are owned already; the interior nodes' labels are
    // taken, so nothing new is made.
    EXPECT_EQ(volume->loadFrozenData(), 0);
    EXPECT_EQ(volume->queryNumElements(), 2);
    EXPECT_EQ(volume->queryNumNodes(), 4);
}

// Elements are made in the order given. Element 1 is built, element 2 has seven labels and stops
// the load, and element 3 is not reached although its four nodes exist. What was made before the
// failure stays: one element and both interior nodes, even 202, which element 1 does not use. A
// caller must therefore expect a partly filled volume after a 93.
TEST_F(VolumeFrozenTest, UnusableElementStopsTheLoadWith93AfterTheEarlierOnes)
{
    newNode(101, 0, 0, 0);
    newNode(102, 1, 0, 0);
    newNode(103, 0, 1, 0);
    frozen.addNode(201, 0, 0, 1);
    frozen.addNode(202, 1, 1, 1);
    frozen.addElement(1, {101, 102, 103, 201});
    frozen.addElement(2, {101, 102, 103, 201, 202, 0, 0});  // 7 nodes
    frozen.addElement(3, {102, 103, 201, 202});
    frozen.install(host);
    CMeshVolume* volume = makeVolume();

    EXPECT_EQ(volume->loadFrozenData(), 93);
    EXPECT_EQ(volume->queryNumElements(), 1);
    EXPECT_EQ(volume->queryNumNodes(), 2);
    EXPECT_EQ(volume->queryVolumeStatus(), -1);
    // The failure is raised as a warning, exactly once, and names the volume by its host id.
    ASSERT_EQ(host.errorHandler.warnings.size(), 1u);
    EXPECT_EQ(host.errorHandler.warnings[0].code, 93);
    EXPECT_EQ(host.errorHandler.warnings[0].entityKind, 0);
    EXPECT_EQ(host.errorHandler.warnings[0].entityId, volumeHostId());
    EXPECT_TRUE(printed("CMeshVolume/loadFrozenData"));
}

// The element has a valid count of four labels, but 999 is neither created here nor given as an
// interior node. The failure thus comes from the node lookup and not from the element's shape.
TEST_F(VolumeFrozenTest, ElementOverMissingNodeStopsTheLoadWith93)
{
    newNode(101, 0, 0, 0);
    newNode(102, 1, 0, 0);
    newNode(103, 0, 1, 0);
    frozen.addElement(1, {101, 102, 103, 999});
    frozen.install(host);
    CMeshVolume* volume = makeVolume();

    EXPECT_EQ(volume->loadFrozenData(), 93);
    EXPECT_EQ(volume->queryNumElements(), 0);
    EXPECT_EQ(volume->queryVolumeStatus(), -1);
}

// A quadratic tetrahedron: mid-node labels 0 let the element factory make
// the mid-nodes at the edge midpoints; positive labels name the host's nodes.
TEST_F(VolumeFrozenTest, QuadraticTetrahedronTakesLabelledOrFactoryMidNodes)
{
    // Both passes use the same node and element labels, so each starts with restart() and a fresh
    // frozen object. Otherwise the first pass's nodes would still hold the labels, and element 1
    // would be given twice.
    for (bool labelled : {false, true}) {
        SCOPED_TRACE(labelled ? "labelled mid-nodes" : "factory mid-nodes");
        restart();
        // Solids get their element faces, so that they have element edges.
        qorVolumeMesherOptions::getInstance()->setElementFaceSwitchOn();
        frozen = ReferenceFrozenVolume();
        frozen.order = 2;
        newNode(101, 0, 0, 0);
        newNode(102, 2, 0, 0);
        newNode(103, 0, 2, 0);
        frozen.addNode(104, 0, 0, 2);
        std::vector<int> labels{101, 102, 103, 104, 0, 0, 0, 0, 0, 0};
        if (labelled)
            for (int j = 0; j < 6; ++j) {
                // Slots 0 to 3 are the corners and slots 4 to 9 the mid-nodes, so j = 0 puts 501
                // in slot 4 and j = 5 puts 506 in slot 9. The points lie off the edge midpoints on
                // purpose of the check: j = 5 is at (0.5, 0.2, 0.3), which no edge of this
                // tetrahedron has as its middle.
                frozen.addNode(501 + j, 0.1 * j, 0.2, 0.3);
                labels[4 + static_cast<size_t>(j)] = 501 + j;
            }
        frozen.addElement(1, labels);
        frozen.install(host);
        CMeshVolume* volume = makeVolume();

        ASSERT_EQ(volume->loadFrozenData(), 0);
        EXPECT_EQ(volume->queryVolumeStatus(), 3);
        const std::vector<IElement*> elements = elementsOf(volume);
        ASSERT_EQ(elements.size(), 1u);
        IElement* tet = elements[0];
        EXPECT_EQ(tet->queryOrder(), 2);
        ASSERT_EQ(tet->queryNumNodes(), 10);
        IElementEdge* edges[6] = {};
        ASSERT_EQ(tet->queryNumEdges(), 6);
        tet->queryElementEdges(edges);
        // The corners stay the element's key nodes; every element edge
        // carries one of the other six nodes as its mid-node.
        const std::vector<INode*> keys = tet->queryKeyNodeVector();
        EXPECT_EQ(keys, (std::vector<INode*>{node(101), node(102), node(103), node(104)}));
        const ElementNodeList& all = tet->queryNodeVector();
        // Ten nodes less four corners leave six. As a set drops repeats, a size of 6 also shows
        // that no mid-node is used twice.
        std::set<INode*> mids;
        for (INode* n : all)
            if (std::find(keys.begin(), keys.end(), n) == keys.end())
                mids.insert(n);
        ASSERT_EQ(mids.size(), 6u);
        for (int j = 0; j < 6; ++j) {
            ASSERT_NE(edges[j], nullptr);
            INode* mid = edges[j]->queryMidNode();
            ASSERT_NE(mid, nullptr);
            EXPECT_EQ(mids.count(mid), 1u);
            INode* ends[2] = {};
            edges[j]->getEndNodes(ends);
            if (labelled) {
                // Host layout: the first mid-node sits between corners 1 and 2.
                const std::set<INode*> pair{ends[0], ends[1]};
                // The ends are compared as a set because an edge may run either way. Only the edge
                // 101-102 has its label pinned; for the other five the test asks that each carries
                // some mid-node, and the loop at the end that all six labels were used.
                if (pair == std::set<INode*>{node(101), node(102)})
                    EXPECT_EQ(mid, node(501));
            } else {
                const auto a = ends[0]->queryCoordinates();
                const auto b = ends[1]->queryCoordinates();
                const auto m = mid->queryCoordinates();
                // For the edge between (2,0,0) and (0,2,0) the expected mid-node is (1,1,0).
                for (int c = 0; c < 3; ++c)
                    EXPECT_DOUBLE_EQ(m[c], 0.5 * (a[c] + b[c]));
            }
        }
        if (labelled)
            for (int j = 0; j < 6; ++j)
                EXPECT_EQ(mids.count(node(501 + j)), 1u);
    }
}

// ---- report ----

TEST_F(VolumeFrozenTest, ReportOfAFrozenVolumeCountsItsNodesAndElements)
{
    const double corners[4][2] = {{0, 0}, {2, 0}, {2, 3}, {0, 3}};
    for (int k = 0; k < 4; ++k) {
        newNode(101 + k, corners[k][0], corners[k][1], 0);
        frozen.addNode(201 + k, corners[k][0], corners[k][1], 2);
    }
    frozen.addElement(11, {101, 102, 103, 104, 201, 202, 203, 204});
    frozen.install(host);
    CMeshVolume* volume = makeVolume();
    ASSERT_EQ(volume->loadFrozenData(), 0);
    // Loading frozen elements does not by itself make the volume frozen for the report: the status
    // is 3 here, yet the host has not called the volume frozen, so the banner must be absent.
    volume->reportFrozenStatus(0);
    EXPECT_EQ(channel1().find("is FROZEN"), std::string::npos) << "the host did not call the volume frozen";

    restart();
    frozen.volumeFrozen = true;
    frozen.install(host);
    CMeshVolume* second = makeVolume();
    ASSERT_TRUE(second->isFrozen());
    // The status is set by hand because a load of a volume the host calls frozen does nothing. The
    // frozen data still holds four nodes and a hexahedron from above, but the report counts what
    // the mesh volume itself owns, hence the zeros.
    second->setVolumeStatus(3);
    second->reportFrozenStatus(0);
    const std::string sep = "==================================================\n";
    const std::string expected = sep + "Volume Tag/Label = " + std::to_string(volumeHostId()) + " is FROZEN \n" + sep +
                                 "Number of internal Nodes     = 0\nNumber of frozen Elements    = 0\n";
    EXPECT_NE(channel1().find(expected), std::string::npos);
}

// The report after a failed load asks the driver for the volume's failed
// faces and lists those whose frozen data failed.
class VolumeFrozenReportTest : public VolumeFrozenTest {
protected:
    // The driver goes first, while the host and the services it was created with still exist; the
    // base class takes the host down afterwards.
    void TearDown() override
    {
        DestroyMeshDriver();
        VolumeFrozenTest::TearDown();
    }
    // A member and not a local of the test, since the driver is given its address and is destroyed
    // only in TearDown().
    TYX::CaeQor::MeshGeomSupportServices services{};
};

TEST_F(VolumeFrozenReportTest, FailedLoadReportListsEachFaceWhoseFrozenDataFailed)
{
    services = host.services();
    ASSERT_NE(CreateMeshDriver(&services), nullptr);
    CMeshVolume* volume = makeVolume();
    std::vector<IMeshFace*> faces = volume->getFaceVector();
    ASSERT_EQ(faces.size(), 6u);
    // State 93 is the mark of failed frozen data, the same number a failed load returns. Faces 1
    // and 4 must be listed in that order, directly after the volume's header, because the expected
    // text is searched as one piece. Face 2 with state 1 must not appear.
    faces[1]->setMeshState(93);
    faces[4]->setMeshState(93);
    faces[2]->setMeshState(1);  // failed, but not for its frozen data
    volume->setVolumeStatus(93);

    volume->reportFrozenStatus(0);
    const std::string sep = "==================================================\n";
    const std::string expected = sep + "Volume Tag/Label = " + std::to_string(volumeHostId()) +
                                 " failed to load frozen data \n" + sep + "FACE  = " +
                                 std::to_string(faces[1]->queryAppId()) + " failed to load frozen data \n" +
                                 "FACE  = " + std::to_string(faces[4]->queryAppId()) +
                                 " failed to load frozen data \n";
    const std::string text = channel1();
    EXPECT_NE(text.find(expected), std::string::npos) << text;
    EXPECT_EQ(text.find("FACE  = " + std::to_string(faces[2]->queryAppId())), std::string::npos);
}

// ---- orphan nodes of the volume ----

TEST_F(VolumeFrozenTest, NeitherVolumePassWritesWithoutTheOrphanCheck)
{
    // The stray node is used by no element, so either pass would detach it if it ran. Of the
    // values tried in these tests only 1 turns the passes on; 2 does not count as "on".
    CMeshVolume* volume = makeVolume();
    IMeshFace* face = volume->getFaceVector()[0];
    INode* stray = face->createNode(0.5, 0.5, 0.0);
    for (int check : {-1, 0, 2}) {
        volume->setOrphanCheck(check);
        volume->removeOrphanNodes();
        volume->removeStrayNodes();
    }
    EXPECT_TRUE(host.debug.progressTexts.empty());
    // With nothing written the log file may not exist, so it is read only if it is there.
    const char* name = qorLogFileName(1);
    if (name && std::filesystem::exists(name))
        EXPECT_EQ(channel1().find("orphan"), std::string::npos);
    EXPECT_EQ(stray->queryGeometry(), geo(face));
}

// A tetrahedron of the volume over three face nodes and an own node: those
// face nodes stay, the face node no element uses leaves the face.
TEST_F(VolumeFrozenTest, HashTablePassDetachesOnlyFaceNodesNoElementUses)
{
    CMeshVolume* volume = makeVolume();
    IMeshFace* face = volume->getFaceVector()[0];
    INode* a = face->createNode(0, 0, 0);
    INode* b = face->createNode(2, 0, 0);
    INode* c = face->createNode(0, 3, 0);
    INode* stray = face->createNode(1, 1, 0);
    INode* top = volume->createNode(0, 0, 1);
    INode* tetNodes[4] = {a, b, c, top};
    ASSERT_NE(volume->createTetra(tetNodes), nullptr);

    // The check must be set to 1 before the call, or the pass returns without touching the face.
    volume->setOrphanCheck(1);
    volume->removeStrayNodes();

    for (INode* kept : {a, b, c})
        EXPECT_EQ(kept->queryGeometry(), geo(face));
    EXPECT_EQ(top->queryGeometry(), static_cast<IMeshGeometry*>(volume));
    EXPECT_EQ(stray->queryGeometry(), nullptr);
    EXPECT_EQ(node(stray->queryId()), stray) << "detached, not deleted";
    const std::string text = channel1();
    EXPECT_NE(text.find("Searching for orphan nodes in CMeshVolume::removeStrayNodesUsingHashTable...\n"),
              std::string::npos);
    EXPECT_NE(text.find("Removed Orphan Node         = " + std::to_string(stray->queryId()) +
                        "\nFrom Owning Face            = " + std::to_string(face->queryAppId()) + "\n"),
              std::string::npos);
    // The newline closes the number, so that id 1 is not found inside a line for id 12.
    EXPECT_EQ(text.find("Removed Orphan Node         = " + std::to_string(a->queryId()) + "\n"), std::string::npos);
    EXPECT_NE(std::find(host.debug.progressTexts.begin(), host.debug.progressTexts.end(),
                        "Deleting Node " + std::to_string(stray->queryId()) + " ...\n"),
              host.debug.progressTexts.end());
}

TEST_F(VolumeFrozenTest, SimplePassDetachesMeshNodesWithoutElementEdges)
{
    CMeshVolume* volume = makeVolume();
    IMeshFace* face = volume->getFaceVector()[0];
    INode* a = face->createNode(0, 0, 0);
    INode* b = face->createNode(2, 0, 0);
    INode* c = face->createNode(0, 3, 0);
    INode* top = volume->createNode(0, 0, 1);
    INode* loose = volume->createNode(1, 1, 1);
    INode* tetNodes[4] = {a, b, c, top};
    // Has to come before createTetra(), as the element's faces and edges are built with it. This
    // pass judges a node by its element edges; without them the four corners of the tetrahedron
    // would look as unused as the loose node.
    qorVolumeMesherOptions::getInstance()->setElementFaceSwitchOn();
    ASSERT_NE(volume->createTetra(tetNodes), nullptr);

    volume->setOrphanCheck(1);
    volume->removeOrphanNodes();

    for (INode* kept : {a, b, c})
        EXPECT_EQ(kept->queryGeometry(), geo(face));
    EXPECT_EQ(top->queryGeometry(), static_cast<IMeshGeometry*>(volume));
    EXPECT_EQ(loose->queryGeometry(), nullptr);
    // The volume owned top and loose, so one node is left.
    EXPECT_EQ(volume->queryNumNodes(), 1);
    const std::string text = channel1();
    EXPECT_NE(text.find("Searching for orphan nodes ...\nRemoved Orphan Node         = " +
                        std::to_string(loose->queryId()) + "\nFrom Owning Volume          = " +
                        std::to_string(volume->queryId()) + "\n"),
              std::string::npos)
        << text;
}

// ---- orphan nodes of a face ----

TEST_F(VolumeFrozenTest, FacePassWithoutElementsOnlyWritesItsMessage)
{
    // A face with no elements has only unused nodes, and the pass leaves them all alone instead of
    // emptying the face. Comparing the whole list of progress texts also rules out any "Deleting
    // Node" message.
    CMeshVolume* volume = makeVolume();
    IMeshFace* face = volume->getFaceVector()[0];
    INode* stray = face->createNode(1, 1, 0);
    face->removeStrayNodesUsingHashTable();
    EXPECT_EQ(stray->queryGeometry(), geo(face));
    EXPECT_EQ(node(stray->queryId()), stray);
    EXPECT_EQ(face->queryNumNodes(), 1);
    EXPECT_EQ(host.debug.progressTexts, std::vector<std::string>{"Searching for orphan nodes ...\n"});
    const std::string text = channel1();
    EXPECT_NE(text.find("Searching for orphan nodes ...\n"), std::string::npos);
    EXPECT_EQ(text.find("Removed"), std::string::npos);
}

// A triangle over three face nodes; a fourth face node and a vertex's node
// are used by nothing: the face node goes, the vertex's node stays.
TEST_F(VolumeFrozenTest, FacePassDeletesUnusedFaceNodesButNeverAVertexNode)
{
    CMeshVolume* volume = makeVolume();
    IMeshFace* face = volume->getFaceVector()[0];
    INode* a = face->createNode(0, 0, 0);
    INode* b = face->createNode(2, 0, 0);
    INode* c = face->createNode(0, 3, 0);
    INode* stray = face->createNode(1, 1, 0);
    // The id is saved now because this pass deletes the node; afterwards the pointer may no longer
    // be used, not even to ask for its id.
    const int strayId = stray->queryId();
    IMeshVertex* vertex = factory().getMeshVertex(model.vertices()[0].id);
    ASSERT_NE(vertex, nullptr);
    const double p[3] = {0, 0, 0};
    INode* vertexNode = vertex->createNode(p);
    ASSERT_NE(vertexNode, nullptr);
    // The vertex's node reaches the face through the chains of its edges.
    std::vector<INode*> all(static_cast<size_t>(face->queryNumAllNodes()));
    all.resize(static_cast<size_t>(face->getAllNodes(all.data())));
    // Without this the final checks would prove nothing: a vertex node that the face does not list
    // would survive simply because the pass did not see it.
    ASSERT_NE(std::find(all.begin(), all.end(), vertexNode), all.end());
    INode* tria[3] = {a, b, c};
    ASSERT_NE(geo(face)->createTriaWithId(7001, tria, 0), nullptr);

    face->removeStrayNodesUsingHashTable();

    // Not found by id means deleted, unlike the volume's passes, which only take the node off its
    // owner.
    EXPECT_EQ(node(strayId), nullptr);
    for (INode* kept : {a, b, c})
        EXPECT_EQ(kept->queryGeometry(), geo(face));
    EXPECT_EQ(vertexNode->queryGeometry(), dynamic_cast<IMeshGeometry*>(vertex));
    EXPECT_EQ(node(vertexNode->queryId()), vertexNode);
    EXPECT_EQ(vertex->queryNode(), vertexNode);
}

// Modes 3 and 6 detach the stray node, modes 4 and 5 leave it on the face. In all four the node
// itself survives, which is why the stray pointer can still be read after the pass.
TEST_F(VolumeFrozenTest, FindOrphanNodesActsOnlyInSurfaceAndMapModes)
{
    struct Case {
        int mode;
        bool detaches;
    };
    for (const Case& c : {Case{4, false}, Case{5, false}, Case{3, true}, Case{6, true}}) {
        SCOPED_TRACE(c.mode);
        restart();
        CMeshVolume* volume = makeVolume();
        IMeshFace* face = volume->getFaceVector()[0];
        INode* a = face->createNode(0, 0, 0);
        INode* b = face->createNode(2, 0, 0);
        INode* d = face->createNode(0, 3, 0);
        INode* stray = face->createNode(1, 1, 0);
        INode* tria[3] = {a, b, d};
        ASSERT_NE(geo(face)->createTriaWithId(7001, tria, 0), nullptr);
        // The mode is set after restart() and just before the pass, which reads it to decide
        // whether to act.
        setMeshingMode(c.mode);

        face->findOrphanNodes();

        for (INode* kept : {a, b, d})
            EXPECT_EQ(kept->queryGeometry(), geo(face));
        EXPECT_EQ(stray->queryGeometry() == nullptr, c.detaches);
        EXPECT_EQ(node(stray->queryId()), stray);
    }
}

// All three nodes belong to the triangle, so the search finds nothing to detach. Mode 3 is needed
// here: it is one of the modes in which the pass runs at all.
TEST_F(VolumeFrozenTest, FindOrphanNodesSaysSoWhenThereWereNone)
{
    CMeshVolume* volume = makeVolume();
    IMeshFace* face = volume->getFaceVector()[0];
    INode* a = face->createNode(0, 0, 0);
    INode* b = face->createNode(2, 0, 0);
    INode* d = face->createNode(0, 3, 0);
    INode* tria[3] = {a, b, d};
    ASSERT_NE(geo(face)->createTriaWithId(7001, tria, 0), nullptr);
    setMeshingMode(3);
    face->findOrphanNodes();
    EXPECT_NE(channel1().find("No orphan nodes found\n"), std::string::npos);
}

}  // namespace
