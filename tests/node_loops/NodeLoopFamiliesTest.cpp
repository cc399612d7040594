// Node-loop families: creation and registration through the factory, own
// nodes and the host's next node id, the outer-loop choice, flattening,
// elements and their release, and the imprint and normals variants.
#include <array>
#include <cmath>
#include <cstdlib>
#include <memory>

#include "CFeWorkSpace.h"
#include "MaxAreaPlaneStrategy.h"
#include "NodeLoopNormalsStrategy.h"
#include "NodeLoopTestBase.h"

namespace nodeloops {
namespace {

using NodeLoopFamilies = NodeLoopTest;

// Reads the pair stored on the node for this family. The -1 values show up in the comparisons if
// nothing is stored. EXPECT is used because ASSERT cannot stand in a function that returns a
// value.
std::array<double, 2> uvOf(INode* node, IMeshNodeLoopFamily* family)
{
    double uv[2] = {-1.0, -1.0};
    EXPECT_TRUE(node->findStoredParametricLocation(dynamic_cast<IMeshGeometry*>(family), uv));
    return {uv[0], uv[1]};
}

TEST_F(NodeLoopFamilies, FactoryFilesTheFamilyWithItsLoopsSizeAndDefaults)
{
    // After the loops come the first node id, the next node id for the family's own nodes, and the
    // element size. Loop nodes are numbered upwards from the first id, so one square takes 1 to 4.
    IMeshNodeLoopFamily* family = makeFamily(3, {square(0.0, 0.0, 2.0)}, 1, 0, 0.25);
    ASSERT_NE(family, nullptr);
    EXPECT_EQ(family->queryId(), 3);
    EXPECT_EQ(CFeWorkSpace::getInstance()->findMeshNodeLoopFamily(3), family);
    EXPECT_EQ(family->queryElementSize(), 0.25);
    EXPECT_EQ(family->queryElementShape(), 3);
    EXPECT_EQ(family->queryElementOrder(), 1);
    EXPECT_EQ(family->queryScaleFactor(), 1.0);
    EXPECT_EQ(family->queryGeneratorType(), 0);
    EXPECT_FALSE(family->isMeshed());
    EXPECT_NE(dynamic_cast<MaxAreaPlaneStrategy*>(family->querySpaceStrategy()), nullptr);
    // The family reports no ordinary dimension, so code that sorts geometries by dimension has to
    // expect -1.
    EXPECT_EQ(dynamic_cast<IMeshGeometry*>(family)->queryDimension(), -1);

    const std::vector<IMeshNodeLoop*> loops = familyLoops(family);
    ASSERT_EQ(loops.size(), 1u);
    EXPECT_EQ(loops[0]->queryNodeLoopFamily(), family);
    EXPECT_TRUE(loops[0]->isOuterNodeLoop());
    EXPECT_EQ(family->queryOuterLoop(), loops[0]);
    EXPECT_EQ(idsOf(nodesOf(loops[0])), (std::vector<int>{1, 2, 3, 4}));

    // The plain family answers no imprint.
    EXPECT_EQ(family->queryImprint(), nullptr);
    // The call is accepted but has no effect: the count stays 0 and no point is valid. Only the
    // imprint family keeps points.
    family->addImprintPoint(1.0, 1.0);
    EXPECT_EQ(family->queryNumImprintPoints(), 0);
    EXPECT_FALSE(family->isImprintValid(1.0, 1.0, 0.0));
}

TEST_F(NodeLoopFamilies, TheSameIdReturnsTheFirstFamilyAndBadInputsGiveNone)
{
    IMeshNodeLoopFamily* first = makeFamily(4, {square(0.0, 0.0, 1.0)});
    ASSERT_NE(first, nullptr);
    // The request is answered from the workspace before its loops are looked at. The family keeps
    // its one loop, and node 10, the first the new loops would have used, is never made.
    EXPECT_EQ(makeFamily(4, {square(5.0, 5.0, 1.0), square(9.0, 9.0, 1.0)}, 10), first);
    EXPECT_EQ(first->queryNumNodeLoops(), 1);
    EXPECT_EQ(CFeWorkSpace::getInstance()->findNode(10), nullptr);

    EXPECT_EQ(makeFamily(-1, {square(0.0, 0.0, 1.0)}, 20), nullptr);
    EXPECT_EQ(makeFamily(5, {}, 20), nullptr);
    // A loop that cannot be made (a repeated id) ends the creation.
    const int counts[2] = {3, 3};
    const int ids[6] = {30, 31, 32, 33, 33, 34};
    const double points[18] = {0, 0, 0, 1, 0, 0, 1, 1, 0, 2, 2, 0, 3, 2, 0, 3, 3, 0};
    EXPECT_EQ(factory().createMeshNodeLoopFamily(6, 2, counts, ids, points, 0, 1.0), nullptr);
    EXPECT_EQ(CFeWorkSpace::getInstance()->findMeshNodeLoopFamily(6), nullptr);
    EXPECT_EQ(CFeWorkSpace::getInstance()->queryMeshNodeLoopFamilyCount(), 1);

    // Id 0 is made but not filed: the caller owns it.
    std::unique_ptr<IMeshNodeLoopFamily> unfiled(makeFamily(0, {square(0.0, 0.0, 1.0)}, 40));
    ASSERT_NE(unfiled, nullptr);
    EXPECT_EQ(CFeWorkSpace::getInstance()->queryMeshNodeLoopFamilyCount(), 1);
    // Node 40 is fetched while the family lives, so that it can be compared afterwards.
    INode* node = CFeWorkSpace::getInstance()->findNode(40);
    ASSERT_NE(node, nullptr);
    // Deleting the family leaves its loop nodes in the workspace. They only lose their link to it,
    // so queryGeometry answers null and not a dangling pointer.
    unfiled.reset();
    EXPECT_EQ(CFeWorkSpace::getInstance()->findNode(40), node);
    EXPECT_EQ(node->queryGeometry(), nullptr);
}

TEST_F(NodeLoopFamilies, FirstOwnNodeTakesTheNextNodeIdTheSecondAnAutomaticOne)
{
    IMeshNodeLoopFamily* family = makeFamily(1, {square(0.0, 0.0, 4.0)}, 1, 100);
    ASSERT_NE(family, nullptr);
    // The next node id, 100, is used up by the first own node. The second gets an automatic id, so
    // callers must not count on own nodes being numbered 100, 101 and so on.
    INode* first = family->createNode(1.0, 2.0);
    const double point[3] = {2.0, 2.0, 1.0};
    INode* second = family->createNodeAtPoint(point);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->queryId(), 100);
    EXPECT_NE(second->queryId(), 100);
    EXPECT_EQ(first->queryCoordinates(), (std::array<double, 3>{1.0, 2.0, 0.0}));
    EXPECT_EQ(first->queryGeometry(), dynamic_cast<IMeshGeometry*>(family));

    EXPECT_EQ(family->queryNumOwnNodes(), 2);
    // Four loop nodes plus two own nodes.
    EXPECT_EQ(family->queryNumNodes(), 6);
    // getNodes writes into the caller's array, which must have room for queryNumNodes entries.
    // Loop nodes come first, own nodes after them in the order they were made.
    std::vector<INode*> all(6);
    EXPECT_EQ(family->getNodes(all.data()), 6);
    EXPECT_EQ(idsOf(all), (std::vector<int>{1, 2, 3, 4, 100, second->queryId()}));

    // Without a next node id every own node takes an automatic id.
    IMeshNodeLoopFamily* other = makeFamily(2, {square(0.0, 0.0, 4.0)}, 200, -5);
    ASSERT_NE(other, nullptr);
    INode* automatic = other->createNode(1.0, 1.0);
    ASSERT_NE(automatic, nullptr);
    EXPECT_NE(automatic->queryId(), -5);
    EXPECT_GT(automatic->queryId(), 0);
}

TEST_F(NodeLoopFamilies, LongestPerimeterIsTheOuterLoopAndGoesFirst)
{
    // Through the factory: the constructor chooses.
    IMeshNodeLoopFamily* family = makeFamily(1, {square(2.0, 2.0, 1.0), square(0.0, 0.0, 10.0)});
    ASSERT_NE(family, nullptr);
    std::vector<IMeshNodeLoop*> loops = familyLoops(family);
    ASSERT_EQ(loops.size(), 2u);
    EXPECT_EQ(idsOf(nodesOf(loops[0])), (std::vector<int>{5, 6, 7, 8}));
    EXPECT_TRUE(loops[0]->isOuterNodeLoop());
    EXPECT_FALSE(loops[1]->isOuterNodeLoop());
    EXPECT_EQ(family->queryOuterLoop(), loops[0]);

    // Directly: the answer is the former position of the chosen loop.
    const std::vector<double> small = square(2.0, 2.0, 1.0);
    const std::vector<double> large = square(0.0, 0.0, 10.0);
    // Family id 0 and next node id 0: this one lives on the stack and is not filed.
    CMeshNodeLoopFamily direct(0, 0);
    IMeshNodeLoop* a = factory().createMeshNodeLoopAtPoints(4, nullptr, small.data());
    IMeshNodeLoop* b = factory().createMeshNodeLoopAtPoints(4, nullptr, large.data());
    // The smaller loop is marked as outer on purpose, to show that the choice also takes the mark
    // away from the loop that loses.
    a->setOuterNodeLoop(1);
    direct.addNodeLoop(a);
    direct.addNodeLoop(b);
    // Position 1 is where the large loop stood before it was moved to the front. A second call
    // finds it at 0 and changes nothing.
    EXPECT_EQ(direct.chooseOuterLoop(), 1);
    EXPECT_EQ(familyLoops(&direct), (std::vector<IMeshNodeLoop*>{b, a}));
    EXPECT_TRUE(b->isOuterNodeLoop());
    EXPECT_FALSE(a->isOuterNodeLoop());
    // Chosen again, it is already first.
    EXPECT_EQ(direct.chooseOuterLoop(), 0);
}

TEST_F(NodeLoopFamilies, EmptyLoopsAreSkippedAndMovingFirstKeepsTheOthersInOrder)
{
    const std::vector<double> p1 = square(0.0, 0.0, 1.0);
    const std::vector<double> p3 = square(0.0, 0.0, 3.0);
    CMeshNodeLoopFamily family(0, 0);
    // A loop without nodes has no perimeter to compare. It must neither be chosen nor upset the
    // positions of the others.
    auto* empty = new CMeshNodeLoop(0, nullptr, nullptr, nullptr);
    IMeshNodeLoop* one = factory().createMeshNodeLoopAtPoints(4, nullptr, p1.data());
    IMeshNodeLoop* three = factory().createMeshNodeLoopAtPoints(4, nullptr, p3.data());
    family.addNodeLoop(empty);
    family.addNodeLoop(one);
    family.addNodeLoop(three);
    EXPECT_EQ(family.chooseOuterLoop(), 2);
    // The chosen loop is taken out and put in front, and the rest move up one place. A plain swap
    // of first and last would give three, one, empty instead.
    EXPECT_EQ(familyLoops(&family), (std::vector<IMeshNodeLoop*>{three, empty, one}));

    // All perimeters 0: the first loop.
    CMeshNodeLoopFamily flat(0, 0);
    // Twelve equal coordinates make four nodes at one point, so both loops have perimeter 0 and
    // neither is longer. The first keeps its place and is still marked as outer.
    const std::vector<double> point(12, 1.0);
    IMeshNodeLoop* x = factory().createMeshNodeLoopAtPoints(4, nullptr, point.data());
    IMeshNodeLoop* y = factory().createMeshNodeLoopAtPoints(4, nullptr, point.data());
    flat.addNodeLoop(x);
    flat.addNodeLoop(y);
    EXPECT_EQ(flat.chooseOuterLoop(), 0);
    EXPECT_TRUE(x->isOuterNodeLoop());
}

TEST_F(NodeLoopFamilies, FlatteningStoresThePlanePositionsForTheFamily)
{
    IMeshNodeLoopFamily* family = makeFamily(1, {square(0.0, 0.0, 4.0), square(1.0, 1.0, 2.0)});
    ASSERT_NE(family, nullptr);
    // The max-area plane of the outer square keeps the loops' shape.
    EXPECT_EQ(family->flattenLoops(), 0);
    {
        const std::vector<IMeshNodeLoop*> planeLoops = familyLoops(family);
        const std::array<double, 2> a = uvOf(nodesOf(planeLoops[0])[0], family);
        const std::array<double, 2> c = uvOf(nodesOf(planeLoops[0])[2], family);
        const std::array<double, 2> h = uvOf(nodesOf(planeLoops[1])[0], family);
        // The plane's origin and axes are not fixed, so only distances can be checked. The outer
        // square's diagonal is 4 * sqrt(2), and the hole's corner (1, 1) lies sqrt(2) from (0, 0).
        EXPECT_NEAR(std::hypot(c[0] - a[0], c[1] - a[1]), 4.0 * std::sqrt(2.0), 1e-12);
        EXPECT_NEAR(std::hypot(h[0] - a[0], h[1] - a[1]), std::sqrt(2.0), 1e-12);
    }

    // The new strategy takes x and y as they are, so exact positions can be checked. Its 7 comes
    // back from flattenLoops, and the positions are stored all the same: a result other than 0
    // does not mean that nothing was done.
    family->setSpaceStrategy(new PlanStrategy(7));
    EXPECT_EQ(family->flattenLoops(), 7);
    const std::vector<IMeshNodeLoop*> loops = familyLoops(family);
    EXPECT_EQ(uvOf(nodesOf(loops[0])[2], family), (std::array<double, 2>{4.0, 4.0}));
    EXPECT_EQ(uvOf(nodesOf(loops[1])[0], family), (std::array<double, 2>{1.0, 1.0}));

    // Enlarged: the outer loop five times as large about its centroid (2, 2).
    family->setEnlargeOuterLoop(1);
    EXPECT_EQ(family->flattenLoops(), 7);
    // Scaled about (2, 2), the corner 0 goes to 2 + 5 * (0 - 2) = -8 and the corner 4 to 2 + 5 *
    // (4 - 2) = 12. The hole is not scaled, so its corner stays at (1, 1).
    EXPECT_EQ(uvOf(nodesOf(loops[0])[0], family), (std::array<double, 2>{-8.0, -8.0}));
    EXPECT_EQ(uvOf(nodesOf(loops[0])[2], family), (std::array<double, 2>{12.0, 12.0}));
    EXPECT_EQ(uvOf(nodesOf(loops[1])[0], family), (std::array<double, 2>{1.0, 1.0}));
    // A point inside the enlarged outer loop but outside its nodes' square.
    const double tolerance = 1.0e-9;
    auto* plain = dynamic_cast<CMeshNodeLoopFamily*>(family);
    ASSERT_NE(plain, nullptr);
    // The test uses the flattened positions, not the nodes' coordinates: (10, 10) is inside the
    // square from -8 to 12. The point (12, 5) lies on its edge and does not count as inside, and
    // 13 is beyond it.
    EXPECT_TRUE(plain->isPointInsideLoop(10.0, 10.0, loops[0], &tolerance));
    EXPECT_FALSE(plain->isPointInsideLoop(12.0, 5.0, loops[0], &tolerance));
    EXPECT_FALSE(plain->isPointInsideLoop(13.0, 5.0, loops[0], &tolerance));
}

TEST_F(NodeLoopFamilies, EnlargingASingleLoopDoesNothing)
{
    IMeshNodeLoopFamily* family = makeFamily(1, {square(0.0, 0.0, 4.0)});
    ASSERT_NE(family, nullptr);
    family->setSpaceStrategy(new PlanStrategy());
    // With only one loop the setting is ignored: the corner stays at (4, 4) and does not go to
    // (12, 12).
    family->setEnlargeOuterLoop(1);
    EXPECT_EQ(family->flattenLoops(), 0);
    EXPECT_EQ(uvOf(nodesOf(familyLoops(family)[0])[2], family), (std::array<double, 2>{4.0, 4.0}));
}

TEST_F(NodeLoopFamilies, FlatteningFailsWithoutStrategyLoopsOrNodes)
{
    CMeshNodeLoopFamily bare(0, 0);
    EXPECT_EQ(bare.querySpaceStrategy(), nullptr);
    // Strategy and loops are both missing here and the answer is 1, so the strategy is checked
    // first. Only with one set does the missing loop show, as 28.
    EXPECT_EQ(bare.flattenLoops(), 1);
    bare.setSpaceStrategy(new PlanStrategy());
    EXPECT_EQ(bare.flattenLoops(), 28);
    const std::vector<double> points = square(0.0, 0.0, 1.0);
    bare.addNodeLoop(factory().createMeshNodeLoopAtPoints(4, nullptr, points.data()));
    // A single loop without nodes is enough to make the whole flattening fail, although the other
    // loop is complete.
    bare.addNodeLoop(new CMeshNodeLoop(0, nullptr, nullptr, nullptr));
    EXPECT_EQ(bare.flattenLoops(), 28);
}

TEST_F(NodeLoopFamilies, ElementsBelongToTheFamilyAndAreReleasedByClearMesh)
{
    IMeshNodeLoopFamily* family = makeFamily(1, {square(0.0, 0.0, 1.0)});
    ASSERT_NE(family, nullptr);
    auto* plain = dynamic_cast<CMeshNodeLoopFamily*>(family);
    ASSERT_NE(plain, nullptr);
    int count = 0;
    // Must be null on entry: the method allocates the array itself and refuses a pointer that is
    // already set, as the -2 below shows.
    int* ids = nullptr;
    // Without elements there is nothing to list, which gives 1. Clearing an empty mesh, on the
    // other hand, succeeds.
    EXPECT_EQ(plain->queryTriangleNodeIds(&count, &ids), 1);
    EXPECT_EQ(family->clearMesh(true), 0);

    const std::vector<INode*> nodes = nodesOf(familyLoops(family)[0]);
    // The two triangles split the square along the diagonal from node 1 to node 3.
    INode* first[3] = {nodes[0], nodes[1], nodes[2]};
    INode* second[3] = {nodes[0], nodes[2], nodes[3]};
    IElement* a = family->createTria(first, 0);
    // The second triangle is made through the IMeshGeometry side. Both ways must end in the same
    // element list, with the family as owner.
    IElement* b = static_cast<IMeshGeometry*>(plain)->createTria(second, 0);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->queryOwner(), static_cast<IMeshGeometry*>(plain));
    EXPECT_EQ(family->queryNumElements(), 2);
    EXPECT_TRUE(family->isMeshed());

    ASSERT_EQ(plain->queryTriangleNodeIds(&count, &ids), 0);
    ASSERT_NE(ids, nullptr);
    EXPECT_EQ(count, 2);
    // Three node ids per triangle in the order of creation, so count is the number of triangles
    // and the array is three times as long.
    EXPECT_EQ(std::vector<int>(ids, ids + 6), (std::vector<int>{1, 2, 3, 1, 3, 4}));
    int* again = ids;
    EXPECT_EQ(plain->queryTriangleNodeIds(&count, &again), -2);
    // The caller owns the array and releases it with free, not with delete.
    std::free(ids);

    INode* inner = family->createNode(0.5, 0.5);
    ASSERT_NE(inner, nullptr);
    // The id is kept because clearMesh deletes the family's own nodes, after which inner must not
    // be used.
    const int innerId = inner->queryId();
    EXPECT_EQ(family->clearMesh(true), 0);
    EXPECT_EQ(family->queryNumElements(), 0);
    EXPECT_EQ(family->queryNumOwnNodes(), 0);
    EXPECT_FALSE(family->isMeshed());
    EXPECT_EQ(CFeWorkSpace::getInstance()->findNode(innerId), nullptr);
    // The loop nodes stay.
    EXPECT_EQ(CFeWorkSpace::getInstance()->findNode(1), nodes[0]);
}

TEST_F(NodeLoopFamilies, OnlyOwnNodesAndElementsAreDeletedThroughTheFamily)
{
    IMeshNodeLoopFamily* family = makeFamily(1, {square(0.0, 0.0, 1.0)});
    ASSERT_NE(family, nullptr);
    auto* geometry = dynamic_cast<IMeshGeometry*>(family);
    INode* loopNode = nodesOf(familyLoops(family)[0])[0];
    // A loop node is not one of the family's own nodes, so the request is refused with 1. The null
    // element is refused in the same way.
    EXPECT_EQ(geometry->deleteNode(loopNode), 1);
    EXPECT_EQ(geometry->deleteElement(nullptr), 1);
    INode* own = family->createNode(0.5, 0.5);
    ASSERT_NE(own, nullptr);
    const int ownId = own->queryId();
    EXPECT_EQ(geometry->deleteNode(own), 0);
    EXPECT_EQ(family->queryNumOwnNodes(), 0);
    EXPECT_EQ(CFeWorkSpace::getInstance()->findNode(ownId), nullptr);
    // deleteNode only takes the node out of the family and the workspace. The object is left to
    // the caller, unlike with clearMesh.
    delete own;
}

TEST_F(NodeLoopFamilies, ImprintFamilyIsScaledUpWhenItsShortestSegmentIsTiny)
{
    struct Case {
        double side;
        double scale;
    };
    // A shortest segment of 1.0e-4 leads to a scale of 10, while 1.0e-2 is long enough to stay at
    // 1.
    const Case cases[] = {{1.0e-4, 10.0}, {1.0e-2, 1.0}};
    int id = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.side);
        // A 1 x 1 square with one corner cut by a segment of the given length.
        const double s = c.side / std::sqrt(2.0);
        const double uv[10] = {0.0, 0.0, 1.0, 0.0, 1.0, 1.0 - s, 1.0 - s, 1.0, 0.0, 1.0};
        const int counts[1] = {5};
        // The node ids depend on the family id, 11 to 15 and then 21 to 25, so the second family
        // does not meet the nodes of the first.
        const int ids[5] = {10 * id + 1, 10 * id + 2, 10 * id + 3, 10 * id + 4, 10 * id + 5};
        IMeshNodeLoopFamily* family = factory().createMeshNodeLoopImprintFamily(id, 1, counts, ids, uv, 0, 0.5);
        ASSERT_NE(family, nullptr);
        EXPECT_NEAR(family->queryScaleFactor(), c.scale, 1.0e-9 * c.scale);
        // The element size is reported as it was given, even when the coordinates are scaled by
        // 10.
        EXPECT_EQ(family->queryElementSize(), 0.5);
        const std::vector<INode*> nodes = nodesOf(familyLoops(family)[0]);
        ASSERT_EQ(nodes.size(), 5u);
        // Node 2 is the corner (1, 1 - s), so its x is the scale itself: 10 in the first case, 1
        // in the second.
        EXPECT_NEAR(nodes[2]->queryCoordinates()[0], c.scale, 1.0e-9);
        EXPECT_EQ(nodes[2]->queryCoordinates()[2], 0.0);
        ++id;
    }
}

TEST_F(NodeLoopFamilies, ImprintFamilyTakesTheLargestBoxAsOuterLoopOnlyWhenAsked)
{
    // A hole listed first; the imprint family makes no choice of its own.
    const double uv[16] = {4, 4, 6, 4, 6, 6, 4, 6, 0, 0, 10, 0, 10, 10, 0, 10};
    const int counts[2] = {4, 4};
    IMeshNodeLoopFamily* family = factory().createMeshNodeLoopImprintFamily(1, 2, counts, nullptr, uv, 0, 1.0);
    ASSERT_NE(family, nullptr);
    std::vector<IMeshNodeLoop*> loops = familyLoops(family);
    EXPECT_FALSE(loops[0]->isOuterNodeLoop());
    EXPECT_FALSE(loops[1]->isOuterNodeLoop());
    EXPECT_EQ(family->querySpaceStrategy(), nullptr);
    PlanStrategy refused;
    // The imprint family works without a strategy and does not keep this one. That matters here
    // because refused lives on the stack. Flattening therefore answers 0, where the plain family
    // without a strategy answers 1.
    family->setSpaceStrategy(&refused);
    EXPECT_EQ(family->querySpaceStrategy(), nullptr);
    EXPECT_EQ(family->flattenLoops(), 0);

    // The hole's box is 2 x 2, the other 10 x 10. The list in loops was read before the move, so
    // the new order is its entries the other way round.
    EXPECT_EQ(family->chooseOuterLoop(), 1);
    EXPECT_EQ(familyLoops(family), (std::vector<IMeshNodeLoop*>{loops[1], loops[0]}));
    EXPECT_EQ(family->queryOuterLoop(), loops[1]);

    // Imprint points must lie strictly inside the outer loop and outside the hole.
    const double tolerance = 1.0e-9;
    // In turn: between the two squares, inside the hole, outside everything, on the hole's edge
    // and on the outer edge. Points on an edge are refused on both loops.
    EXPECT_TRUE(family->isImprintValid(1.0, 1.0, tolerance));
    EXPECT_FALSE(family->isImprintValid(5.0, 5.0, tolerance));
    EXPECT_FALSE(family->isImprintValid(20.0, 5.0, tolerance));
    EXPECT_FALSE(family->isImprintValid(4.0, 5.0, tolerance));
    EXPECT_FALSE(family->isImprintValid(0.0, 5.0, tolerance));

    family->addImprintPoint(1.0, 2.0);
    family->addImprintPoint(3.0, 4.0);
    EXPECT_EQ(family->queryNumImprintPoints(), 2);
    std::vector<double> points(4);
    // The result counts points, not values, so the array needs two doubles for each.
    EXPECT_EQ(family->getImprintPoints(points.data()), 2);
    EXPECT_EQ(points, (std::vector<double>{1.0, 2.0, 3.0, 4.0}));

    // Counts its living objects through a reference, so that the test can see when the family
    // deletes an imprint.
    struct Counted : INodeLoopImprint {
        explicit Counted(int& live) : live(live) { ++live; }
        ~Counted() override { --live; }
        int& live;
    };
    int live = 0;
    auto* first = new Counted(live);
    family->setImprint(first);
    EXPECT_EQ(family->queryImprint(), first);
    // Setting another imprint deletes the one before, so first must not be used from here on.
    family->setImprint(new Counted(live));
    EXPECT_EQ(live, 1);
    // Clearing the workspace deletes the filed family and its imprint with it, so family is no
    // longer valid after this.
    CFeWorkSpace::getInstance()->clear();
    EXPECT_EQ(live, 0);
}

TEST_F(NodeLoopFamilies, NormalsFamilyHoldsOneOuterLoopAndIgnoresASecond)
{
    const std::vector<double> points = square(0.0, 0.0, 2.0);
    // One normal of three values per node, in the order of the points; here all four point along
    // z.
    std::vector<double> normals;
    for (int i = 0; i < 4; ++i)
        normals.insert(normals.end(), {0.0, 0.0, 1.0});
    const int ids[4] = {1, 2, 3, 4};
    IMeshNodeLoopFamily* family =
        factory().createMeshNodeLoopNormalsFamily(2, 4, ids, points.data(), normals.data(), 50, 0.75);
    ASSERT_NE(family, nullptr);
    EXPECT_NE(dynamic_cast<CMeshNodeLoopNormalsFamily*>(family), nullptr);
    EXPECT_NE(dynamic_cast<NodeLoopNormalsStrategy*>(family->querySpaceStrategy()), nullptr);
    EXPECT_EQ(family->queryElementSize(), 0.75);
    EXPECT_EQ(CFeWorkSpace::getInstance()->findMeshNodeLoopFamily(2), family);
    ASSERT_EQ(family->queryNumNodeLoops(), 1);
    IMeshNodeLoop* loop = familyLoops(family)[0];
    EXPECT_TRUE(loop->isOuterNodeLoop());
    EXPECT_EQ(family->chooseOuterLoop(), 0);

    // The family refuses a second loop and does not take it over. The loop stays with the test, so
    // a unique_ptr releases it.
    std::unique_ptr<IMeshNodeLoop> second(factory().createMeshNodeLoopAtPoints(4, nullptr, points.data()));
    family->addNodeLoop(second.get());
    EXPECT_EQ(familyLoops(family), (std::vector<IMeshNodeLoop*>{loop}));
    EXPECT_EQ(family->queryNumNodes(), 4);

    // The same id again returns it; a plain family under an id is not a normals family.
    EXPECT_EQ(factory().createMeshNodeLoopNormalsFamily(2, 4, ids, points.data(), normals.data(), 50, 0.75), family);
    ASSERT_NE(makeFamily(3, {square(5.0, 5.0, 1.0)}, 10), nullptr);
    // Id 3 belongs to a plain family. The factory answers nullptr and does not hand out a family
    // of the wrong kind.
    EXPECT_EQ(factory().createMeshNodeLoopNormalsFamily(3, 4, ids, points.data(), normals.data(), 50, 0.75), nullptr);

    CMeshNodeLoopNormalsFamily empty(0, nullptr, 0);
    // With no loop to choose the answer is 1. That is a failure code here, not the position of a
    // loop.
    EXPECT_EQ(empty.chooseOuterLoop(), 1);
}

}  // namespace
}  // namespace nodeloops
