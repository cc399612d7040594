// The factory's meshed node-loop family and its repair faces: the meshing
// request and how its failures come back, the hole-filled repair face up to
// the parts not built yet, and the mesh repair face over a geometry face.
#include "CAppWorkSpace.h"
#include "CFeWorkSpace.h"
#include "CFemFactory.h"
#include "IFace.h"
#include "ITopology.h"
#include "NodeLoopTestBase.h"

namespace nodeloops {
namespace {

using qorhost::ReferenceGeometry;
using NodeLoopFactory = NodeLoopTest;

// Input for one loop of three nodes: counts has one entry per loop, ids one per node, and points
// three coordinates per node. The ids 7 to 9 are free in a fresh workspace.
struct Triangle {
    std::vector<int> counts{3};
    std::vector<int> ids{7, 8, 9};
    std::vector<double> points{0.0, 0.0, 0.0, 2.0, 0.0, 0.0, 0.0, 2.0, 0.0};
};

TEST_F(NodeLoopFactory, MeshedFamilyIsAskedForLinearTrianglesAndReturned)
{
    ASSERT_NE(CFemFactory::getInstance(), nullptr);
    // Node 40 sets the database's next free id to 41, which the last check of this test depends
    // on. The loop's ids 7 to 9 lie below it and do not raise it.
    const double existing[3] = {5.0, 5.0, 5.0};
    ASSERT_NE(CFemFactory::getInstance()->createNodeWithIdAtPoint(40, existing), nullptr);
    mesherScript().kind = MesherScript::Fan;
    Triangle t;
    // Starts at -1 so that the 0 expected after success must have been written by the factory.
    int error = -1;
    IMeshNodeLoopFamily* family =
        factory().createAndMeshNodeLoopFamily(2, 1, t.counts.data(), t.ids.data(), t.points.data(), &error);
    ASSERT_NE(family, nullptr);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(CFeWorkSpace::getInstance()->findMeshNodeLoopFamily(2), family);
    EXPECT_EQ(mesherScript().calls, 1);
    EXPECT_EQ(mesherScript().elementType, 3);
    EXPECT_EQ(mesherScript().elementOrder, 1);
    EXPECT_EQ(mesherScript().mode, 4);
    EXPECT_EQ(mesherScript().ids, t.ids);
    EXPECT_EQ(family->queryElementShape(), 3);
    EXPECT_EQ(family->queryElementOrder(), 1);
    // The call takes no element size, and this is the size the family then reports.
    EXPECT_EQ(family->queryElementSize(), 1.0e10);
    EXPECT_EQ(family->queryNumElements(), 1);
    // The first own node takes the database's next free id at creation.
    INode* own = family->createNode(0.5, 0.5);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->queryId(), 41);
}

TEST_F(NodeLoopFactory, MeshingFailuresComeBackThroughTheOutCode)
{
    Triangle t;
    int error = -1;
    // The scripted mesher throws code 83. The factory catches it, answers nullptr and hands the
    // code to the caller through the last argument.
    mesherScript().kind = MesherScript::Throw;
    mesherScript().code = 83;
    EXPECT_EQ(factory().createAndMeshNodeLoopFamily(1, 1, t.counts.data(), t.ids.data(), t.points.data(), &error),
              nullptr);
    EXPECT_EQ(error, 83);

    // A family that cannot be made: code 1, the mesher is not asked.
    mesherScript() = MesherScript();
    // Node id 17 appears twice in the loop, so no loop and hence no family can be made. The
    // negative family id below ends the same way.
    const int repeated[3] = {17, 17, 18};
    error = -1;
    EXPECT_EQ(factory().createAndMeshNodeLoopFamily(5, 1, t.counts.data(), repeated, t.points.data(), &error),
              nullptr);
    EXPECT_EQ(error, 1);
    EXPECT_EQ(mesherScript().calls, 0);
    EXPECT_EQ(factory().createAndMeshNodeLoopFamily(-1, 1, t.counts.data(), t.ids.data(), t.points.data(), &error),
              nullptr);
    EXPECT_EQ(error, 1);
}

TEST_F(NodeLoopFactory, TheMesherNotBuiltYetIsNotTakenForAFailure)
{
    Triangle t;
    int error = -1;
    // Code 3 is treated differently from 83: it leaves the factory as an exception and is not
    // turned into nullptr and an out code. A caller that only reads error would miss it.
    EXPECT_EQ(codeOf([&] {
                  factory().createAndMeshNodeLoopFamily(1, 1, t.counts.data(), t.ids.data(), t.points.data(), &error);
              }),
              3);
    EXPECT_EQ(mesherScript().calls, 1);
}

TEST_F(NodeLoopFactory, AFaceWithOneLoopGivesNoHoleFilledRepairFace)
{
    use(ReferenceGeometry::unitSquare());
    IMeshFace* face = factory().getMeshSurface(model.faces()[0].id, 0, 0);
    ASSERT_NE(face, nullptr);
    // The square has no inner loop, so there is nothing to fill. The factory answers nullptr
    // before it asks the mesher or files a family, just as it does for a null face.
    EXPECT_EQ(factory().createHoleFilledRepairFace(face), nullptr);
    EXPECT_EQ(factory().createHoleFilledRepairFace(nullptr), nullptr);
    EXPECT_EQ(mesherScript().calls, 0);
    EXPECT_EQ(CFeWorkSpace::getInstance()->queryMeshNodeLoopFamilyCount(), 0);
}

TEST_F(NodeLoopFactory, AHoleIsMeshedAsAFamilyOfItsShiftedTessellationIds)
{
    use(ReferenceGeometry::squarePlateWithSquareHole());
    IMeshFace* face = factory().getMeshSurface(model.faces()[0].id, 0, 0);
    ASSERT_NE(face, nullptr);
    ASSERT_EQ(face->queryNumLoops(), 2);
    // Read before the repair call, which takes new node ids itself. Read afterwards, the number
    // could be larger than the ids it is compared with.
    const int shift = CFeWorkSpace::getInstance()->queryNextNodeId();

    // The mesher is not built yet: its code 3 goes on.
    EXPECT_EQ(codeOf([&] { factory().createHoleFilledRepairFace(face); }), 3);
    ASSERT_EQ(mesherScript().calls, 1);
    ASSERT_FALSE(mesherScript().ids.empty());
    for (int id : mesherScript().ids)
        EXPECT_GE(id, shift);
    EXPECT_EQ(mesherScript().mode, 4);
    // The family was filed before the mesher was asked, so it is still there under id 1 after the
    // throw. It holds the hole alone, not the outer loop.
    IMeshNodeLoopFamily* family = CFeWorkSpace::getInstance()->findMeshNodeLoopFamily(1);
    ASSERT_NE(family, nullptr);
    EXPECT_EQ(family->queryNumNodeLoops(), 1);

    // With a mesh for the hole the repair face of the outer loop is made.
    mesherScript().kind = MesherScript::Fan;
    IMeshFace* repair = nullptr;
    // The face can be tried again after the failure: this call asks the mesher a second time and
    // now succeeds.
    EXPECT_EQ(codeOf([&] { repair = factory().createHoleFilledRepairFace(face); }), 0);
    EXPECT_EQ(mesherScript().calls, 2);
    // The geometry face behind the repair is found under 10000 plus the host's face id plus 1, so
    // host face 1 would give 10002.
    EXPECT_NE(CAppWorkSpace::getInstance()->findFace(10000 + model.faces()[0].id + 1), nullptr);
    ASSERT_NE(repair, nullptr);
    EXPECT_TRUE(repair->isRepairFace());
    EXPECT_EQ(repair->queryNumLoops(), 1);
    // Four edges are those of the outer square. The hole's edges are gone from the repair face.
    EXPECT_EQ(repair->queryNumEdges(), 4);
    EXPECT_EQ(CFeWorkSpace::getInstance()->findMeshFace(repair->queryId()), nullptr);
    // The repair face is not filed in the workspace, so the test has to release it. It is detached
    // from its bounds first and deleted after that.
    dynamic_cast<ITopology*>(repair)->detachFromBounds();
    delete repair;
}

TEST_F(NodeLoopFactory, MeshRepairFaceAnswersTheFiledFaceOrAnUnfiledRepairFace)
{
    use(ReferenceGeometry::unitSquare());
    EXPECT_EQ(factory().createMeshRepairFace(nullptr), nullptr);
    const int hostId = model.faces()[0].id;
    IFace* geomFace = geometry().createSurface(hostId);
    ASSERT_NE(geomFace, nullptr);
    // A repair face over the geometry face's loops, handed to the caller unfiled.
    IMeshFace* repair = factory().createMeshRepairFace(geomFace);
    ASSERT_NE(repair, nullptr);
    EXPECT_TRUE(repair->isRepairFace());
    EXPECT_EQ(repair->queryNumEdges(), 4);
    // Making the repair face must not file a mesh face for the geometry face, or the next request
    // would return that one.
    EXPECT_EQ(CFeWorkSpace::getInstance()->findMeshFace(geomFace->queryId()), nullptr);
    dynamic_cast<ITopology*>(repair)->detachFromBounds();
    delete repair;

    // Now a mesh face is filed over the geometry face. The same request answers it instead of a
    // new repair face, so the caller must not delete the result without knowing which of the two
    // it got.
    IMeshFace* face = factory().getMeshSurface(hostId, 0, 0);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(factory().createMeshRepairFace(face->queryGeomFace()), face);
}

}  // namespace
}  // namespace nodeloops
