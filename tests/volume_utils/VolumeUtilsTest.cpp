// The volume utilities over the reference host's box: stray nodes over
// several volumes, the face filters and tests, face elements, collapsed
// tetrahedra, bounding-volume controls, element faces at nodes and the
// fatal-error volume list.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "CAppWorkSpace.h"
#include "CErrorContainer.h"
#include "CFeWorkSpace.h"
#include "CUtilMeshVolume.h"
#include "IElement.h"
#include "IFace.h"
#include "IMeshVolume.h"
#include "INode.h"
#include "ReportCaptureTestBase.h"
#include "qor/qor.h"
#include "qor/qor_driver.h"
#include "qorServices.h"
#include "qorVolumeMesherOptions.h"
#include "qor_error.h"

using qorhost::ReferenceGeometry;
using TYX::CaeQor::qorBoundingVolumeData;
using TYX::CaeQor::qorBvBox;

namespace {

// Nodes hand back their owner as a geometry pointer, so the ownership checks cast a face or volume
// to that base before comparing. A null argument gives null.
IMeshGeometry* geo(IMeshFace* face) { return dynamic_cast<IMeshGeometry*>(face); }
IMeshGeometry* geo(IMeshVolume* volume) { return dynamic_cast<IMeshGeometry*>(volume); }

// Turns a thrown library error into its code so that it can be compared inline. Zero stands for a
// call that returned normally; exceptions of other types pass through and fail the test.
int codeOf(const std::function<void()>& call)
{
    try {
        call();
    } catch (const TYX::CaeQor::Error& error) {
        return error.queryCode();
    }
    return 0;
}

// The box (volume A, six faces) and volume B over the box's top face and a
// fin face standing on the top face's first edge: the top face is shared and
// that edge carries three faces once B's faces exist.
struct TwoVolumeModel {
    ReferenceGeometry g = ReferenceGeometry::boxVolume();
    int boxId = 0, otherId = 0, topFaceId = 0, finFaceId = 0, sharedEdgeId = 0;

    // The members above are set before this body runs, so the box is complete when its ids are
    // read. The fin is built as a closed loop: along the shared edge, up, back across and down to
    // the start.
    TwoVolumeModel()
    {
        boxId = g.volumes()[0].id;
        // The second face in the box's list serves as the top; the tests place its nodes at z = 4.
        topFaceId = g.volumes()[0].faces[1];
        const ReferenceGeometry::Loop& loop = g.face(topFaceId)->loops[0];
        sharedEdgeId = loop.edges[0];
        const ReferenceGeometry::Edge* edge = g.edge(sharedEdgeId);
        // A loop can run an edge against its own direction. With a negative sense the walk goes
        // from v[1] to v[0], so the ends are swapped here; otherwise the three added lines would
        // not join up with the shared edge.
        const int start = loop.senses[0] > 0 ? edge->v[0] : edge->v[1];
        const int end = loop.senses[0] > 0 ? edge->v[1] : edge->v[0];
        const auto a = g.vertex(start)->p;
        const auto b = g.vertex(end)->p;
        // The fin rises one unit in z above both ends of the edge, which makes it a planar
        // four-sided face.
        const int aUp = g.addVertex(a[0], a[1], a[2] + 1.0);
        const int bUp = g.addVertex(b[0], b[1], b[2] + 1.0);
        const int up = g.addLine(end, bUp, 1);
        const int across = g.addLine(bUp, aUp, 1);
        const int down = g.addLine(aUp, start, 1);
        // The shared edge enters with the sense it has in the top face's loop, matching how start
        // and end were chosen. The new lines were drawn in walking order, so they all take sense
        // 1.
        finFaceId = g.addPlanarFace({{{sharedEdgeId, loop.senses[0]}, {up, 1}, {across, 1}, {down, 1}}});
        // Listing the top face's existing id, rather than a copy of the face, is what makes both
        // volumes share it.
        otherId = g.addVolume({topFaceId, finFaceId});
    }
};

class VolumeUtilsTest : public ReportCaptureTestBase {
protected:
    // Option overrides live in a process-wide object, so they are cleared before the model is
    // handed to the host; a switch set by another test would otherwise change which elements get
    // faces.
    void SetUp() override
    {
        ReportCaptureTestBase::SetUp();
        qorVolumeMesherOptions::resetOverrides();
        use(shape.g);
    }
    // Clears the overrides again after the base has shut down, so tests that run later, including
    // those of other fixtures, start from the defaults.
    void TearDown() override
    {
        ReportCaptureTestBase::TearDown();
        qorVolumeMesherOptions::resetOverrides();
    }

    // Mesh objects are made on demand from host ids. A volume or face in the host model has no
    // mesh counterpart until it is asked for, and the edge test below depends on that.
    IMeshVolume* volume(int hostId) { return factory().getMeshVolume(hostId, 0); }
    IMeshVolume* box() { return volume(shape.boxId); }
    IMeshVolume* other() { return volume(shape.otherId); }
    IMeshFace* meshFace(int hostId) { return factory().getMeshSurface(hostId, 0, 0); }

    // Looks a node up by id, so a test can ask about a node that may have been deleted without
    // touching its pointer; the result is then null.
    static INode* findNode(int id) { return CFeWorkSpace::getInstance()->findNode(id); }

    // Uses EXPECT because the fatal ASSERT macros need a function returning void. A failed
    // creation is recorded and the null pointer still goes back to the caller.
    static IElement* tetOf(IMeshVolume* v, INode* a, INode* b, INode* c, INode* d)
    {
        INode* nodes[4] = {a, b, c, d};
        IElement* tet = v->createTetra(nodes);
        EXPECT_NE(tet, nullptr);
        return tet;
    }

    // The flag is captured by value because the host keeps the callback after this function has
    // returned.
    static void cleanupSwitch(qorhost::ReferenceHost& h, bool on)
    {
        h.meshOptions.on_queryMidnodeOption = [on] { return on; };
    }

    // GoogleTest builds a new fixture for every test, so each one gets its own model, and the ids
    // stay usable across restart() within a test.
    TwoVolumeModel shape;
};

// ---- stray nodes over several volumes ----

TEST_F(VolumeUtilsTest, OneVolumeRunsTheVolumesOwnRemoval)
{
    IMeshVolume* a = box();
    IMeshFace* top = meshFace(shape.topFaceId);
    INode* n0 = top->createNode(0, 0, 4);
    INode* n1 = top->createNode(2, 0, 4);
    INode* n2 = top->createNode(0, 3, 4);
    INode* stray = top->createNode(1, 1, 4);
    // The element takes three of the four face nodes, which leaves the node at (1, 1, 4) as the
    // one without an element.
    tetOf(a, n0, n1, n2, a->createNode(0, 0, 3));
    // State 1 is what lets the removal release nodes; a test below shows that state 2 releases
    // nothing.
    a->setOrphanCheck(1);

    CUtilMeshVolume::removeStrayNodesUsingHashTable(1, &a);

    EXPECT_EQ(stray->queryGeometry(), nullptr);
    EXPECT_EQ(n0->queryGeometry(), geo(top));
    const std::string text = channel1();
    EXPECT_NE(text.find("Searching for orphan nodes in CMeshVolume::removeStrayNodesUsingHashTable...\n"),
              std::string::npos);
    // The combined routine writes a heading with its own class name. Its absence shows that a
    // count of one was passed on to the volume's routine.
    EXPECT_EQ(text.find("CUtilMeshVolume"), std::string::npos);
}

TEST_F(VolumeUtilsTest, NoVolumesOrAnAbortRequest)
{
    IMeshVolume* volumes[2] = {box(), other()};
    // A zero count and a null array are both accepted as nothing to do, each tried with the other
    // argument valid.
    CUtilMeshVolume::removeStrayNodesUsingHashTable(0, volumes);
    CUtilMeshVolume::removeStrayNodesUsingHashTable(2, nullptr);
    host.debug.abortRequested = true;
    EXPECT_EQ(codeOf([&] { CUtilMeshVolume::removeStrayNodesUsingHashTable(2, volumes); }), 27);
    // The abort request is still set here, yet the call returns normally: an empty list is
    // recognised before the abort is looked at.
    EXPECT_EQ(codeOf([&] { CUtilMeshVolume::removeStrayNodesUsingHashTable(0, volumes); }), 0);
}

// Volume B's tetrahedron stands on three nodes of the shared top face; a
// triangle of the top face uses a fourth; a fifth is used by nothing.  Only
// the fifth leaves its face, whatever the cleanup switch: a face node that
// the other volume's elements use is never released.
TEST_F(VolumeUtilsTest, SharedFaceKeepsNodesAnyVolumesElementsUse)
{
    for (bool cleanup : {false, true}) {
        SCOPED_TRACE(cleanup);
        restart();
        cleanupSwitch(host, cleanup);
        IMeshVolume* a = box();
        IMeshVolume* b = other();
        IMeshFace* top = meshFace(shape.topFaceId);
        INode* t0 = top->createNode(0, 0, 4);
        INode* t1 = top->createNode(2, 0, 4);
        INode* t2 = top->createNode(0, 3, 4);
        INode* f0 = top->createNode(2, 3, 4);
        INode* stray = top->createNode(1, 1, 4);
        // Three face nodes are held by an element of B alone, while the orphan check is set on A
        // below. Looking at A's elements only would release them.
        tetOf(b, t0, t1, t2, b->createNode(0, 0, 5));
        // The fourth node is held by a face triangle and by no tetrahedron, so face elements have
        // to count as users too.
        INode* tria[3] = {t1, f0, t2};
        ASSERT_NE(top->addTria(tria, true), nullptr);
        // One volume in state 1 is enough for the pass over both; B keeps its default state.
        a->setOrphanCheck(1);

        IMeshVolume* volumes[2] = {a, b};
        CUtilMeshVolume::removeStrayNodesUsingHashTable(2, volumes);

        for (INode* kept : {t0, t1, t2, f0})
            EXPECT_EQ(kept->queryGeometry(), geo(top)) << kept->queryLabel();
        EXPECT_EQ(stray->queryGeometry(), nullptr);
        EXPECT_EQ(findNode(stray->queryId()), stray) << "released, not deleted";
        const std::string text = channel1();
        EXPECT_NE(text.find("Searching for orphan nodes in CUtilMeshVolume::removeStrayNodesUsingHashTable "
                            "(nVolumes = 2, first Volume ID : " +
                            std::to_string(shape.boxId) + " ) ...\n"),
                  std::string::npos)
            << text;
        // The log names nodes by label while the lookup above goes by id. Its "Deleting Node" line
        // is written for a release as well, where the node stays registered.
        EXPECT_NE(text.find("Removed Orphan Node         = " + std::to_string(stray->queryLabel()) +
                            "\nFrom Owning Face            = " + std::to_string(shape.topFaceId) +
                            "\nDeleting Node " + std::to_string(stray->queryLabel()) + " ...\n"),
                  std::string::npos)
            << text;
        // The line break at the end of the search text closes the number, so label 1 cannot match
        // inside label 12.
        EXPECT_EQ(text.find("Removed Orphan Node         = " + std::to_string(t0->queryLabel()) + "\n"),
                  std::string::npos);
    }
}

TEST_F(VolumeUtilsTest, NothingReleasedWithoutAVolumeInOrphanCheckState)
{
    IMeshVolume* a = box();
    IMeshVolume* b = other();
    IMeshFace* top = meshFace(shape.topFaceId);
    INode* stray = top->createNode(1, 1, 4);
    // With A in state 2 the heading is still printed, so the pass was entered; it is the release
    // step that is skipped.
    a->setOrphanCheck(2);
    IMeshVolume* volumes[2] = {a, b};
    CUtilMeshVolume::removeStrayNodesUsingHashTable(2, volumes);
    EXPECT_EQ(stray->queryGeometry(), geo(top));
    const std::string text = channel1();
    EXPECT_NE(text.find("(nVolumes = 2, first Volume ID : "), std::string::npos);
    EXPECT_EQ(text.find("Removed Orphan Node"), std::string::npos);
}

// A frozen triangle face at the first volume's element order keeps nodes no
// element uses; any other frozen face, or an unfrozen one, loses them.
TEST_F(VolumeUtilsTest, FrozenTriangleFaceAtTheVolumesOrderKeepsItsNodes)
{
    struct Case {
        bool frozen;
        int type;
        int order;
        bool kept;
    };
    // The first row meets all three conditions, and each later row breaks exactly one: element
    // type 2, order 2 against the volume's 1, and a face that is not frozen.
    for (const Case& c : {Case{true, 3, 1, true}, Case{true, 2, 1, false}, Case{true, 3, 2, false},
                          Case{false, 3, 1, false}}) {
        SCOPED_TRACE(testing::Message() << c.frozen << " " << c.type << " " << c.order);
        restart();
        const int topId = shape.topFaceId;
        // Pins the volumes' element order at 1, the value the frozen elements' order is compared
        // with.
        host.meshVolume.on_queryElementOrder = [](int) { return 1; };
        host.meshFace.on_isFaceFrozen = [c, topId](int id) { return c.frozen && id == topId; };
        host.meshFace.on_queryNumFrozenElements = [c](int) { return c.frozen ? 1 : 0; };
        // The order pointer may be null and is tested before the write. The returned count of 1
        // agrees with the number of frozen elements reported above.
        host.meshFace.on_getFrozenElements = [c](int, int*, int*, int*, int* order) {
            if (order)
                *order = c.order;
            return 1;
        };
        host.meshFace.on_queryElementType = [c](int) { return c.type; };
        IMeshVolume* a = box();
        IMeshVolume* b = other();
        IMeshFace* top = meshFace(topId);
        INode* stray = top->createNode(1, 1, 4);
        a->setOrphanCheck(1);
        IMeshVolume* volumes[2] = {a, b};
        CUtilMeshVolume::removeStrayNodesUsingHashTable(2, volumes);
        EXPECT_EQ(stray->queryGeometry() == geo(top), c.kept);
    }
}

// A loose own node of the box goes with the cleanup switch on (the table
// and the volumes' node set then differ); with it off the node stays.
TEST_F(VolumeUtilsTest, CleanupSwitchDeletesOwnNodesNoElementReaches)
{
    for (bool cleanup : {false, true}) {
        SCOPED_TRACE(cleanup);
        // Each pass needs a fresh mesh, because the node count checked at the end would otherwise
        // include nodes from the pass before.
        restart();
        cleanupSwitch(host, cleanup);
        IMeshVolume* a = box();
        IMeshVolume* b = other();
        IMeshFace* top = meshFace(shape.topFaceId);
        INode* t0 = top->createNode(0, 0, 4);
        INode* t1 = top->createNode(2, 0, 4);
        INode* t2 = top->createNode(0, 3, 4);
        INode* inner = a->createNode(0.5, 0.5, 3);
        // Ids are noted while the nodes are known to exist; after the removal a pointer to a
        // deleted node could not be used to ask for its id.
        const int innerId = inner->queryId();
        // The tetrahedron's element edges reach its nodes.
        qorVolumeMesherOptions::getInstance()->setElementFaceSwitchOn();
        // The element face switch has to be on before this call, since it takes effect when the
        // element is created.
        tetOf(a, t0, t1, t2, inner);
        INode* loose = a->createNode(1, 1, 1);
        const int looseId = loose->queryId();
        a->setOrphanCheck(1);

        IMeshVolume* volumes[2] = {a, b};
        CUtilMeshVolume::removeStrayNodesUsingHashTable(2, volumes);

        // A owns two nodes, the tetrahedron's inner one and the loose one. The switch takes the
        // count from 2 to 1; the three face nodes belong to the top face and are not counted.
        ASSERT_EQ(a->queryNumNodes(), cleanup ? 1 : 2);
        EXPECT_EQ(findNode(looseId) != nullptr, !cleanup);
        ASSERT_EQ(findNode(innerId), inner);
        EXPECT_EQ(inner->queryGeometry(), geo(a));
    }
}

// ---- faces ----

TEST_F(VolumeUtilsTest, ExclusiveFacesDropForeignFacesAndFacesAMeshedVolumeShares)
{
    IMeshVolume* a = box();
    IMeshVolume* b = other();
    IMeshFace* top = meshFace(shape.topFaceId);
    IMeshFace* fin = meshFace(shape.finFaceId);
    IMeshFace* bottom = meshFace(shape.g.volumes()[0].faces[0]);

    MeshFaceIdSet faces{top, fin, bottom};
    // Without a volume there is nothing to filter against, so the set stays as it is and the
    // answer is true.
    EXPECT_TRUE(CUtilMeshVolume::filterExclusiveFaces(nullptr, faces));
    EXPECT_EQ(faces.size(), 3u);

    // B has no elements yet: the shared top face stays, the fin is not A's.
    EXPECT_TRUE(CUtilMeshVolume::filterExclusiveFaces(a, faces));
    EXPECT_EQ(faces, (MeshFaceIdSet{top, bottom}));

    // One element makes B a meshed volume, and from then on the top face no longer counts as
    // exclusive to A.
    tetOf(b, top->createNode(0, 0, 4), top->createNode(2, 0, 4), top->createNode(0, 3, 4), b->createNode(0, 0, 5));
    EXPECT_TRUE(CUtilMeshVolume::filterExclusiveFaces(a, faces));
    EXPECT_EQ(faces, (MeshFaceIdSet{bottom}));

    // The result tells whether any face is left: true above with the bottom face remaining, false
    // here once the single shared face has been dropped.
    MeshFaceIdSet onlyShared{top};
    EXPECT_FALSE(CUtilMeshVolume::filterExclusiveFaces(a, onlyShared));
    EXPECT_TRUE(onlyShared.empty());
}

TEST_F(VolumeUtilsTest, FailedFacesLoseTheirMeshAndGoBackToUnmeshed)
{
    IMeshVolume* a = box();
    const std::vector<IMeshFace*> faces = a->getFaceVector();
    IMeshFace* failed = faces[0];
    IMeshFace* kept = faces[1];
    for (IMeshFace* face : {failed, kept}) {
        INode* tria[3] = {face->createNode(0, 0, 0), face->createNode(1, 0, 0), face->createNode(0, 1, 0)};
        ASSERT_NE(face->addTria(tria, true), nullptr);
    }
    // Both faces hold one triangle and differ in state alone. State 1 is the one that gets reset,
    // to -1 with the elements removed; state 5 keeps its mesh.
    failed->setMeshState(1);
    kept->setMeshState(5);

    CUtilMeshVolume::resetFailedFaces(a);

    EXPECT_EQ(failed->queryNumElements(), 0);
    EXPECT_EQ(failed->queryMeshState(), -1);
    EXPECT_EQ(kept->queryNumElements(), 1);
    EXPECT_EQ(kept->queryMeshState(), 5);
}

TEST_F(VolumeUtilsTest, FaceElementsComeFaceAfterFaceInFaceOrder)
{
    IMeshVolume* a = box();
    const std::vector<IMeshFace*> faces = a->getFaceVector();
    std::vector<IElement*> expected;
    // Face 3 is filled before face 0, so creation order differs from face order. The list built
    // here is 3, 3, 0, 0, and the rotation by two turns it into 0, 0, 3, 3.
    for (size_t f : {size_t{3}, size_t{0}}) {
        IMeshFace* face = faces[f];
        for (int k = 0; k < 2; ++k) {
            INode* tria[3] = {face->createNode(k, 0, 0), face->createNode(k + 1, 0, 0), face->createNode(k, 1, 0)};
            expected.push_back(face->addTria(tria, true));
        }
    }
    // Face 0 comes first in the volume's face order.
    std::rotate(expected.begin(), expected.begin() + 2, expected.end());

    // Seven null entries go in and four elements come out, which shows that old contents are
    // replaced and not appended to.
    std::vector<IElement*> out(7, nullptr);
    EXPECT_EQ(&CUtilMeshVolume::gatherFaceElements(out, a), &out);
    EXPECT_EQ(out, expected);
}

TEST_F(VolumeUtilsTest, NonManifoldFaceOnceAThirdFaceUsesAnEdge)
{
    IMeshVolume* a = box();
    // The host model already holds the fin, yet the answer is false: the count goes by the mesh
    // faces made so far, and at this point the edge has two.
    EXPECT_FALSE(CUtilMeshVolume::hasNonManifoldFace(a));
    other();  // makes the fin face on the top face's edge
    EXPECT_TRUE(CUtilMeshVolume::hasNonManifoldFace(a));
    EXPECT_FALSE(CUtilMeshVolume::hasNonManifoldFace(nullptr));
}

// Without a face whose loops carry a host element count, or without target
// faces, the answer is false before any host face flag is asked.
TEST_F(VolumeUtilsTest, FlaggedSweepFacesNeedAFlaggedLoopEdgeAndATarget)
{
    IMeshVolume* a = box();
    EXPECT_FALSE(CUtilMeshVolume::hasFlaggedSweepFaces(a));

    const int flagged = shape.sharedEdgeId;
    // A count of 4 on the shared edge flags the top face through its loop. The bottom face does
    // not use that edge and stays unflagged.
    host.meshEdge.on_queryIntervals = [flagged](int id) { return id == flagged ? 4 : 0; };
    IMeshFace* top = meshFace(shape.topFaceId);
    IMeshFace* bottom = meshFace(shape.g.volumes()[0].faces[0]);
    EXPECT_TRUE(top->hasFlaggedLoopEdge());
    EXPECT_FALSE(bottom->hasFlaggedLoopEdge());
    // The flagged face is now a source, but no target has been added, so the second condition is
    // the one that fails.
    a->addSourceFace(top);
    EXPECT_FALSE(CUtilMeshVolume::hasFlaggedSweepFaces(a));
}

// With a flagged loop edge on a sweep source and a target face, the host
// face flag of the target is asked: the box's faces read as unflagged, so
// the answer is false and nothing is left unbuilt on the way.
TEST_F(VolumeUtilsTest, UnflaggedTargetOfTheBoxGivesNoFlaggedSweepFaces)
{
    IMeshVolume* a = box();
    const int flagged = shape.sharedEdgeId;
    host.meshEdge.on_queryIntervals = [flagged](int id) { return id == flagged ? 4 : 0; };
    IMeshFace* top = meshFace(shape.topFaceId);
    IMeshFace* bottom = meshFace(shape.g.volumes()[0].faces[0]);
    ASSERT_TRUE(top->hasFlaggedLoopEdge());
    top->setSweepSource();
    a->addSourceFace(top);
    a->addTargetFace(bottom);
    // Fixes the reason for the expected false: source, target and flagged edge are all in place,
    // and the target's host flag is what is missing.
    ASSERT_FALSE(bottom->queryGeomFace()->queryHostFaceFlag());
    // The inner check runs inside the wrapper, so a library error on this path shows up as a
    // nonzero code.
    EXPECT_EQ(codeOf([&] { EXPECT_FALSE(CUtilMeshVolume::hasFlaggedSweepFaces(a)); }), 0);
}

// ---- elements ----

// A tetrahedron the host finds collapsed shares a face with a pyramid: it is
// listed, with its first node off the pyramid.  A sound one is not.
TEST_F(VolumeUtilsTest, CollapsedTetsAndTheirNodesOffNeighbouringPyramids)
{
    // Neighbours are found through shared element faces, so the switch must be on before the
    // pyramid and the tetrahedra are created.
    qorVolumeMesherOptions::getInstance()->setElementFaceSwitchOn();
    IMeshVolume* a = box();
    INode* p[5] = {a->createNode(0, 0, 1), a->createNode(1, 0, 1), a->createNode(1, 1, 1), a->createNode(0, 1, 1),
                   a->createNode(0.5, 0.5, 2)};
    IElement* pyramid = a->createPyramid(p);
    ASSERT_NE(pyramid, nullptr);
    INode* off = a->createNode(0.5, -0.5, 1.5);
    // Shares the triangle p[0], p[1], p[4] with the pyramid, which leaves the node at y = -0.5 as
    // its one corner off the pyramid.
    IElement* flat = tetOf(a, p[0], off, p[1], p[4]);
    // Also borders the pyramid, through p[2], p[3] and p[4], so being a neighbour is not enough to
    // be listed.
    IElement* sound = tetOf(a, p[2], p[3], p[4], a->createNode(0.5, 1.5, 2.5));
    std::vector<double> firstCorners;
    // The first three values are the first corner's coordinates. The flat one starts at (0, 0, 1)
    // and is reported collapsed; the sound one starts at (1, 1, 1) and is not. The recorded values
    // serve as a count of calls.
    host.element.on_checkTet = [&](const double* corners) {
        firstCorners.push_back(corners[1]);
        return corners[0] == 0.0 && corners[1] == 0.0 && corners[2] == 1.0;  // starts at p[0]
    };

    std::vector<INode*> nodes;
    std::vector<IElement*> tets;
    CUtilMeshVolume::collectCollapsedTets(a, nodes, tets);

    EXPECT_EQ(tets, std::vector<IElement*>{flat});
    EXPECT_EQ(nodes, std::vector<INode*>{off});
    EXPECT_EQ(firstCorners.size(), 2u) << "both tetrahedra asked, the pyramid not";
    (void)sound;
}

TEST_F(VolumeUtilsTest, CollapsedTetsNeedTheHostElementSupport)
{
    IMeshVolume* a = box();
    tetOf(a, a->createNode(0, 0, 1), a->createNode(1, 0, 1), a->createNode(0, 1, 1), a->createNode(0, 0, 2));
    // The host would call every tetrahedron collapsed, so an empty result can come only from the
    // support being absent.
    host.element.on_checkTet = [](const double*) { return true; };
    qorServices::get()->pzElementSupport = nullptr;
    std::vector<INode*> nodes;
    std::vector<IElement*> tets;
    CUtilMeshVolume::collectCollapsedTets(a, nodes, tets);
    EXPECT_TRUE(tets.empty());
    EXPECT_EQ(host.element.calls("checkTet"), 0);
}

// ---- bounding volumes ----

TEST_F(VolumeUtilsTest, BoundingVolumeControlsOfSeveralVolumesOnceEach)
{
    struct Case {
        double otherSize;
        int expected;
    };
    // Equal sizes give two identical records, merged into one; with 2.0 against 3.0 the records
    // differ and both stay.
    for (const Case& c : {Case{2.0, 1}, Case{3.0, 2}}) {
        SCOPED_TRACE(c.otherSize);
        restart();
        const int boxId = shape.boxId;
        const double otherSize = c.otherSize;
        host.meshVolume.on_queryNumBoundingVolumes = [](int) { return 1; };
        host.meshVolume.on_getBoundingVolumes = [boxId, otherSize](int id, qorBoundingVolumeData* records) {
            // A new shape is made for each request, so the merge in the first case cannot rest on
            // both records having the same shape address.
            auto* shapeBox = new qorBvBox();
            shapeBox->m_adCorner[0] = 1.0;
            records[0] = qorBoundingVolumeData(shapeBox, id == boxId ? 2.0 : otherSize, false, 7);
            return 1;
        };
        // Starts with three default records; the size check after the call shows that they are
        // replaced.
        std::vector<qorBoundingVolumeData> out(3);
        EXPECT_EQ(CUtilMeshVolume::collectBoundingVolumes({box(), other()}, out), c.expected);
        ASSERT_EQ(out.size(), static_cast<size_t>(c.expected));
        EXPECT_DOUBLE_EQ(out[0].m_dSize, 2.0);
        ASSERT_NE(out[0].m_pzShape, nullptr);
        EXPECT_DOUBLE_EQ(dynamic_cast<qorBvBox*>(out[0].m_pzShape)->m_adCorner[0], 1.0);
    }
}

// ---- element faces and smoothing ----

// Only elements without element faces that touch the nodes go to the
// element-face builder; with nothing to pass it is not called.
TEST_F(VolumeUtilsTest, ElementFacesAtNodesPassOnlyFacelessElementsAtTheNodes)
{
    IMeshVolume* a = box();
    INode* n[4] = {a->createNode(0, 0, 1), a->createNode(1, 0, 1), a->createNode(0, 1, 1), a->createNode(0, 0, 2)};
    INode* away = a->createNode(5, 5, 5);
    qorVolumeMesherOptions::getInstance()->setElementFaceSwitchOn();
    IElement* withFaces = tetOf(a, n[0], n[1], n[2], n[3]);
    ASSERT_GT(withFaces->queryNumElementFaces(), 0);

    CUtilMeshVolume::buildBRepAtNodes(a, MeshNodeIdSet{});
    // The first node's element already has faces and the other node has no element, so nothing
    // qualifies for the builder.
    CUtilMeshVolume::buildBRepAtNodes(a, MeshNodeIdSet{n[0], away});

    // Elements made from here on come without faces, which gives the builder something to do. The
    // new tetrahedron shares n[3] with the first one.
    qorVolumeMesherOptions::getInstance()->setElementFaceSwitchOff();
    INode* m[3] = {a->createNode(3, 0, 1), a->createNode(4, 0, 1), a->createNode(3, 1, 1)};
    ASSERT_EQ(tetOf(a, m[0], m[1], m[2], n[3])->queryNumElementFaces(), 0);
    CUtilMeshVolume::buildBRepAtNodes(a, MeshNodeIdSet{away});
    // The newest element is at the end of the volume's list, so this is the tetrahedron just made.
    // It has no faces yet, as the node passed above does not touch it.
    IElement* faceless = a->getElementList()->back();
    EXPECT_EQ(codeOf([&] { CUtilMeshVolume::buildBRepAtNodes(a, MeshNodeIdSet{m[1]}); }), 0);
    // One node of the element is enough to have all four of its triangular faces built.
    EXPECT_EQ(faceless->queryNumElementFaces(), 4);
    // A node without elements gets no element faces built and does not move.
    EXPECT_EQ(codeOf([&] { EXPECT_EQ(CUtilMeshVolume::smoothNodesLaplace(a, {away}, true), 0); }), 0);
    EXPECT_EQ(codeOf([&] { EXPECT_EQ(CUtilMeshVolume::smoothNodesConstrainedLaplace(a, {away}, false), 0); }), 0);
    EXPECT_EQ(away->queryCoordinates(), (std::array<double, 3>{5, 5, 5}));
    // Nodes of an element with element faces are smoothed.
    EXPECT_EQ(codeOf([&] { CUtilMeshVolume::smoothNodesLaplace(a, {m[1]}, true); }), 0);
}

// ---- fatal errors ----

class FatalErrorListTest : public ReportCaptureTest<ReferenceHostTestBase> {
protected:
    // The driver goes first because it was created on services supplied by the host, which the
    // base class takes down afterwards.
    void TearDown() override
    {
        DestroyMeshDriver();
        ReportCaptureTest<ReferenceHostTestBase>::TearDown();
    }
    void startDriver()
    {
        services = host.services();
        ASSERT_NE(CreateMeshDriver(&services), nullptr);
    }
    // A member and not a local, so the address given to the driver stays valid until TearDown has
    // destroyed it.
    TYX::CaeQor::MeshGeomSupportServices services{};
};

TEST_F(FatalErrorListTest, NothingWithoutErrorTypes)
{
    // Asked once before a driver exists and once after; both calls must return without writing a
    // list.
    CUtilMeshVolume::reportVolumesWithFatalErrors();
    startDriver();
    CUtilMeshVolume::reportVolumesWithFatalErrors();
    EXPECT_EQ(channel1().find("FATAL"), std::string::npos);
}

TEST_F(FatalErrorListTest, VolumesListedUnderTheTextOfEachCode)
{
    startDriver();
    CErrorContainer* errors = CErrorContainer::getInstance();
    // The entry for code 3 lies between the two for code 28, so the report has to group by code:
    // three volumes, but 2 types in the heading.
    errors->addBodyError(28, 12, nullptr);
    errors->addBodyError(3, 7, nullptr);
    errors->addBodyError(28, 15, nullptr);

    CUtilMeshVolume::reportVolumesWithFatalErrors();

    const std::string text = channel1();
    const std::string bar = "==================================================\n";
    EXPECT_NE(text.find(bar + " LIST VOLUMES WITH FATAL ERROR TYPE : \n THERE ARE 2 DIFFERENT TYPES OF FATAL "
                              "ERRORS \n" +
                        bar),
              std::string::npos)
        << text;
    // Volumes 12 and 15 must follow each other directly, with a blank line closing the group. The
    // groups are searched for separately, so their order is left open.
    EXPECT_NE(text.find("REPORT_FATAL_ERROR: Not enough memory VOLUME TAG = 12 \n"
                        "REPORT_FATAL_ERROR: Not enough memory VOLUME TAG = 15 \n\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("REPORT_FATAL_ERROR: Mesher Not Implemented VOLUME TAG = 7 \n\n"), std::string::npos)
        << text;
}

}  // namespace
