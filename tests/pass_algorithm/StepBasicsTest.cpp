// The step class without fronts: counters, span array length, the ring of a
// one-node loop, refusals of the long-loop form, a part row over a loop that
// offers nothing to pave, and the next-loop helpers.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "PassAlgorithmFixtures.h"
#include "pass_algorithm.h"

using namespace passalgo;

namespace {

// One-node loop with the fixed id 5, which the ring test expects to find again as the first corner
// of its quadrilaterals. The size is not part of LoopPoints; the caller gives it to makePaver.
LoopPoints onePoint(double u, double v)
{
    LoopPoints loop;
    loop.ids = {5};
    loop.u = {u};
    loop.v = {v};
    return loop;
}

}  // namespace

TEST(StepBasics, FreshStepHoldsNothingAndCountsFollowTheLists)
{
    algorithm step;
    EXPECT_EQ(0, step.getNewNodeCount());
    EXPECT_EQ(nullptr, step.getContourLoop());
    CPassContourloop loop;
    step.setContourLoop(&loop);
    EXPECT_EQ(&loop, step.getContourLoop());

    // The unit square gives four loop nodes with ids 1 to 4, so the ids 10 and 11 appended below
    // cannot collide with them.
    auto paver = makePaver(rectangleLoop(1, 1, 1.0), 1.0, 10);
    std::vector<MeshNode2D> nodes = loopNodeList(*paver);
    nodes.push_back(listNode(10, 0.5, 0.5, 1.0));
    nodes.push_back(listNode(11, 0.6, 0.5, 1.0));
    // New nodes are those the list holds beyond the loop's own: 6 records - 4 loop nodes = 2. This
    // relies on the caller's list starting with the loop's nodes.
    step.countNewNodes(paver.get(), &nodes);
    EXPECT_EQ(2, step.getNewNodeCount());
    // size 6 + 4 loop nodes - 2 x 5
    EXPECT_EQ(10, step.countRowNodes(paver.get(), 5, &nodes));
    // The row count has replaced the 2 stored by countNewNodes: 6 + 4 - 2 x 5 = 0.
    EXPECT_EQ(0, step.getNewNodeCount());
}

TEST(StepBasics, SpanArrayIsTenPerNodeUpToNineNodesThenFive)
{
    // Each row is {node count, expected length}. The length is not monotonic: 9 nodes give 90
    // entries, but 10 nodes give only 50. Zero and negative counts give 0 instead of a negative
    // length.
    const int table[][2] = {{1, 10}, {4, 40}, {9, 90}, {10, 50}, {21, 105}, {0, 0}, {-3, 0}};
    for (const auto& row : table)
        EXPECT_EQ(row[1], algorithm::spanArrayLength(row[0])) << row[0];
}

// The ring of a one-node loop, at several scales and positions.
TEST(StepBasics, OneNodeLoopGetsRingOfEightAndFourQuadrilaterals)
{
    // Columns are centre u, centre v and node size. The tiny ring at the origin and the huge one
    // far from it show that neither the construction nor its checks depend on an absolute scale.
    const double cases[][3] = {{2.0, 3.0, 0.5}, {0.0, 0.0, 1e-4}, {-1e4, 5e3, 1e4}};
    for (const auto& c : cases) {
        const double uc = c[0], vc = c[1], s = c[2];
        auto paver = makePaver(onePoint(uc, vc), s, 100);
        std::vector<MeshNode2D> nodes = loopNodeList(*paver);
        std::vector<MeshElement2D> elements;
        auto contour = callerContour(1);
        algorithm step;
        step.setContourLoop(contour.get());
        // The general entry point handles the one-node loop itself; the contour loop has to be set
        // before this call, because the next loop is written there.
        ASSERT_EQ(0, step.pass_SetLoop(paver.get(), &elements, &nodes));

        EXPECT_EQ(8, step.getNewNodeCount());
        // Eight ids are taken from the paver's counter, 100 to 107, which leaves 108 as the next
        // free one.
        EXPECT_EQ(108, paver->m_iNextNodeId);
        EXPECT_TRUE(paver->isDone());
        ASSERT_EQ(9u, nodes.size());
        // Offsets from the centre, counter-clockwise from the +u side. Even entries are the side
        // midpoints of a square of side 2s, odd entries its corners.
        const double expected[8][2] = {{s, 0}, {s, s}, {0, s}, {-s, s}, {-s, 0}, {-s, -s}, {0, -s}, {s, -s}};
        for (int k = 0; k < 8; ++k) {
            // Record 0 is still the centre node that was handed in, so ring node k sits at k + 1.
            const MeshNode2D& ring = nodes[k + 1];
            EXPECT_EQ(100 + k, ring.id);
            // Records built by listNode carry tag 7, so the 0 here shows that the step filled this
            // field itself and did not copy the centre's record.
            EXPECT_EQ(0, ring.tag);
            EXPECT_EQ(0, ring.aux0);
            EXPECT_EQ(0, ring.aux1);
            EXPECT_DOUBLE_EQ(s, ring.size);
            // The tolerance grows with both the coordinate and the size, since rounding does too:
            // for u = -1e4 and s = 1e4 it is 2e-8, while for the ring at the origin with s = 1e-4
            // it is 1e-16.
            EXPECT_NEAR(uc + expected[k][0], ring.u, 1e-12 * (std::fabs(uc) + s));
            EXPECT_NEAR(vc + expected[k][1], ring.v, 1e-12 * (std::fabs(vc) + s));
        }
        ASSERT_EQ(4u, elements.size());
        for (int e = 0; e < 4; ++e) {
            const MeshElement2D& quad = elements[e];
            EXPECT_EQ(e + 1, quad.id);
            EXPECT_EQ(4, quad.nodeCount);
            // Each quadrilateral runs centre, side midpoint, corner, next side midpoint. Element e
            // uses ring nodes 2e, 2e + 1 and 2e + 2, the last taken modulo 8 to close the ring:
            // element 4 (e = 3) is 5, 106, 107, 100.
            EXPECT_EQ(5, quad.nodes[0]);
            EXPECT_EQ(100 + 2 * e, quad.nodes[1]);
            EXPECT_EQ(100 + 2 * e + 1, quad.nodes[2]);
            EXPECT_EQ(100 + (2 * e + 2) % 8, quad.nodes[3]);
            EXPECT_EQ(0, quad.kind);
            // A positive area means counter-clockwise corners. The comparison also fails when a
            // corner id is missing from the node list, because elementArea then returns NaN.
            EXPECT_GT(elementArea(nodes, quad), 0.0);
            // Each quadrilateral is one s x s quarter of the square of side 2s. The tolerance is
            // relative to that area, so it still means something at s = 1e-4.
            EXPECT_NEAR(s * s, elementArea(nodes, quad), 1e-9 * s * s);
        }
        // Next loop: the ring clockwise, ring node 0 first.
        EXPECT_EQ(0, contour->m_nTag);
        EXPECT_EQ((std::vector<int32_t>{100, 107, 106, 105, 104, 103, 102, 101}), contourIds(*contour));
        EXPECT_LT(contourArea(*contour), 0.0);
        for (int k = 0; k < 8; ++k)
            EXPECT_DOUBLE_EQ(s, contour->m_W[k]);
    }
}

TEST(StepBasics, OneNodeLoopWithoutUsableSizeIsRefused)
{
    // NaN and infinity need their own entries: NaN makes every ordered comparison false, and
    // infinity is greater than zero, so a plain sign test would not catch both.
    const double sizes[] = {0.0, -1.0, std::numeric_limits<double>::quiet_NaN(),
                            std::numeric_limits<double>::infinity()};
    for (double s : sizes) {
        auto paver = makePaver(onePoint(1.0, 1.0), s, 100);
        std::vector<MeshNode2D> nodes = loopNodeList(*paver);
        std::vector<MeshElement2D> elements;
        auto contour = callerContour(1);
        algorithm step;
        step.setContourLoop(contour.get());
        EXPECT_EQ(1, step.pass_SetLoop(paver.get(), &elements, &nodes)) << s;
        EXPECT_TRUE(elements.empty());
        // A refusal must not use up ids; the counter still stands where makePaver put it.
        EXPECT_EQ(100, paver->m_iNextNodeId);
    }
}

TEST(StepBasics, PointLoopPassesRefuseWhatTheyCannotPave)
{
    algorithm step;
    auto contour = callerContour(1);
    std::vector<MeshElement2D> elements;
    // Not a one-node loop: the point passes do nothing, the row refuses.
    auto square = makePaver(rectangleLoop(1, 1, 1.0), 1.0, 50);
    std::vector<MeshNode2D> nodes = loopNodeList(*square);
    // The return codes differ on purpose in the next three calls: the whole row reports 1 for a
    // loop of four nodes, while the two single passes skip it and report 0. A 0 from them
    // therefore does not mean that something was paved.
    EXPECT_EQ(1, step.pass_PavePointLoop(square.get(), &nodes, &elements, contour.get()));
    EXPECT_EQ(0, step.pass_SetPointLoop(square.get(), &elements, &nodes, contour.get()));
    EXPECT_EQ(0, step.pass_CreatePointElements(square.get(), &nodes, &elements));
    EXPECT_EQ(4u, nodes.size());
    EXPECT_TRUE(elements.empty());
    // A centre id that is not positive fails the elements.
    LoopPoints zero = onePoint(0.0, 0.0);
    // Only the id changes; position and size stay usable, so the id is the sole reason for the
    // refusal.
    zero.ids = {0};
    auto point = makePaver(zero, 1.0, 1);
    std::vector<MeshNode2D> pointNodes = loopNodeList(*point);
    EXPECT_EQ(1, step.pass_PavePointLoop(point.get(), &pointNodes, &elements, contour.get()));
    EXPECT_TRUE(elements.empty());
    // Missing inputs.
    EXPECT_EQ(1, step.pass_PavePointLoop(nullptr, &pointNodes, &elements, contour.get()));
    EXPECT_EQ(1, step.pass_PavePointLoop(point.get(), &pointNodes, &elements, nullptr));
}

TEST(StepBasics, RowOperationsRefuseMissingInputs)
{
    auto paver = makePaver(rectangleLoop(1, 1, 1.0), 1.0, 50);
    std::vector<MeshNode2D> nodes = loopNodeList(*paver);
    std::vector<MeshElement2D> elements;
    auto contour = callerContour(4);
    algorithm step;
    EXPECT_EQ(1, step.pass_SetLoop(paver.get(), &elements, &nodes));  // no contour loop
    // From here on the contour loop is present, so each of the next three pass_SetLoop calls lacks
    // just one argument and tests that argument alone.
    step.setContourLoop(contour.get());
    EXPECT_EQ(1, step.pass_SetLoop(nullptr, &elements, &nodes));
    EXPECT_EQ(1, step.pass_SetLoop(paver.get(), nullptr, &nodes));
    EXPECT_EQ(1, step.pass_SetLoop(paver.get(), &elements, nullptr));
    EXPECT_EQ(1, step.pass_PaveLoopParts(nullptr, &elements, &nodes));
    EXPECT_EQ(1, step.pass_SmoothThisLoop(nullptr, &nodes));
    EXPECT_EQ(1, step.pass_SeamThisLoop(paver.get(), &elements, nullptr));
    EXPECT_EQ(1, step.pass_BlendLoopFront(nullptr, nullptr, &elements, &nodes));
    EXPECT_EQ(1, step.pass_CreateElement(nullptr, nullptr, &elements, &nodes));
    EXPECT_EQ(1, step.pass_AddFrontNode(nullptr, &nodes));
    EXPECT_EQ(1, step.pass_AddPartEndNode(paver.get(), nullptr, &elements, &nodes));
    // The value -7 is no valid index, so it shows whether the refused call wrote to its output.
    int a = -7, b = -7;
    EXPECT_EQ(1, step.pass_GetJoinIndices(paver.get(), nullptr, nullptr, &a, &b));
    EXPECT_EQ(-7, a);
    // An empty loop is refused in the same way as a missing one. This comes last because it
    // changes the paver the calls above share.
    paver->m_nNodes = 0;
    EXPECT_EQ(1, step.pass_SetLoop(paver.get(), &elements, &nodes));
    EXPECT_TRUE(elements.empty());
}

TEST(StepBasics, LongLoopFormRefusesWhatItCannotPave)
{
    struct Case {
        LoopPoints loop;
        int splitLongLoops;
        int bandLinkMode;
        int fixedRow;
    };
    const LoopPoints triangle{{1, 2, 3}, {0.0, 1.0, 0.0}, {0.0, 0.0, 1.0}};
    const LoopPoints pair{{1, 2}, {0.0, 1.0}, {0.0, 0.0}};
    const LoopPoints point{{1}, {0.0}, {0.0}};
    const LoopPoints square = rectangleLoop(1, 1, 1.0);
    // The first three rows vary the node count with the switches at 1, 0, 0. The square rows have
    // enough nodes and fail on their settings: the switch must be exactly 1, so 2 is refused like
    // 0.
    const Case cases[] = {
        {triangle, 1, 0, 0},  // three nodes or fewer
        {pair, 1, 0, 0},
        {point, 1, 0, 0},
        {square, 0, 0, 0},    // long-loop switch off
        {square, 2, 0, 0},    // switch other than 1
        {square, 1, 2, 0},    // band link mode 2
        {square, 1, 0, 1},    // fixed fronts
    };
    for (const Case& c : cases) {
        auto paver = makePaver(c.loop, 1.0, 50);
        paver->m_iSplitLongLoops = c.splitLongLoops;
        paver->m_iBandLinkMode = c.bandLinkMode;
        paver->m_iFixedRow = c.fixedRow;
        std::vector<MeshNode2D> nodes = loopNodeList(*paver);
        std::vector<MeshElement2D> elements;
        auto contour = callerContour(paver->m_nNodes);
        algorithm step;
        step.setContourLoop(contour.get());
        EXPECT_EQ(1, step.pass_SetLongLoop(paver.get(), &elements, &nodes)) << paver->m_nNodes;
        // After a refusal the inputs must be as they were, with no node or element added, no next
        // loop begun and no id used, so that a caller can still pave the same loop in another way.
        EXPECT_EQ(static_cast<size_t>(paver->m_nNodes), nodes.size());
        EXPECT_TRUE(elements.empty());
        EXPECT_EQ(0, contour->m_nNodes);
        EXPECT_EQ(50, paver->m_iNextNodeId);
    }
}

// Nodes of role 0 or 2 are never paved: no front, no node, no element; the
// row still counts its nodes and collects the next loop.
TEST(StepBasics, PartRowOverUnpaveableNodesMakesNoFront)
{
    // The role goes into aux0 of each record, and all eight nodes of the 2 x 2 rectangle get the
    // same one, so no paveable node is left to start a front.
    for (int role : {0, 2}) {
        auto paver = makePaver(rectangleLoop(2, 2, 1.0), 1.0, 50);
        std::vector<MeshNode2D> nodes = loopNodeList(*paver, role);
        std::vector<MeshElement2D> elements;
        auto contour = callerContour(paver->m_nNodes);
        // Counts the fronts that reach the blend step.
        struct CountingStep : algorithm {
            int blends = 0;
            int pass_BlendLoopFront(loop_front_blender* blender, loop_front* front, PaveElementList* list,
                                    PaveNodeList* records) override
            {
                // The override only counts and then hands on to the base class, so the row runs as
                // it would without it.
                ++blends;
                return algorithm::pass_BlendLoopFront(blender, front, list, records);
            }
        } step;
        step.setContourLoop(contour.get());
        // Having nothing to pave is a success and returns 0, unlike the missing inputs and the
        // empty loop, which return 1.
        EXPECT_EQ(0, step.pass_PaveLoopParts(paver.get(), &elements, &nodes)) << role;
        EXPECT_EQ(0, step.blends);
        EXPECT_EQ(8u, nodes.size());
        EXPECT_TRUE(elements.empty());
        EXPECT_EQ(0, step.getNewNodeCount());
        EXPECT_EQ(50, paver->m_iNextNodeId);
    }
}

TEST(StepBasics, ContourLoopGrowsPastTheCallersSizing)
{
    auto paver = makePaver(rectangleLoop(1, 1, 1.0), 1.0, 10);
    std::vector<MeshNode2D> nodes = loopNodeList(*paver);
    for (int k = 0; k < 30; ++k)
        nodes.push_back(listNode(10 + k, 0.5 + 0.01 * k, 0.5, 1.0));
    CPassContourloop contour;
    // Three entries are far fewer than the 30 new nodes, so the collecting pass has to enlarge the
    // arrays itself.
    contour.resize(3);
    contour.m_nNodes = 0;
    algorithm step;
    step.setContourLoop(&contour);
    // The list has 34 records and the loop four nodes, which makes 30 new ones: the ids 10 to 39
    // that the next loop must hold in list order.
    step.countNewNodes(paver.get(), &nodes);
    ASSERT_EQ(30, step.getNewNodeCount());
    EXPECT_EQ(0, step.pass_CollectNewLoop(paver.get(), &nodes, 0, nullptr, nullptr));
    ASSERT_EQ(30, contour.m_nNodes);
    ASSERT_GE(contour.m_W.size(), 30u);
    // The four arrays share one index and must grow together; m_nNodes tells how many entries are
    // in use, the array size only how many fit.
    EXPECT_EQ(contour.m_NodeIds.size(), contour.m_U.size());
    EXPECT_EQ(contour.m_NodeIds.size(), contour.m_V.size());
    EXPECT_EQ(contour.m_NodeIds.size(), contour.m_W.size());
    for (int k = 0; k < 30; ++k) {
        EXPECT_EQ(10 + k, contour.m_NodeIds[k]);
        EXPECT_DOUBLE_EQ(0.5 + 0.01 * k, contour.m_U[k]);
    }
}

TEST(StepBasics, RotateLoopArraysTurnsToKeyAfterTheGivenNode)
{
    struct Case {
        std::vector<int32_t> ids;
        int32_t key, afterKey;
        std::vector<int32_t> expected;
    };
    // The search for the key starts at the position of afterKey and does not wrap round. In the
    // third row the 6 is at index 2, so the 7 at index 3 comes first and the result is 7 8 5 7 6.
    // In the fifth row the 2 lies before the 3, so nothing turns.
    const Case cases[] = {
        {{1, 2, 3, 4}, 3, 2, {3, 4, 1, 2}},
        {{1, 2, 3, 4}, 1, 4, {1, 2, 3, 4}},        // key first already
        {{5, 7, 6, 7, 8}, 7, 6, {7, 8, 5, 7, 6}},  // the 7 after the 6
        {{5, 7, 6, 7, 8}, 7, 7, {7, 6, 7, 8, 5}},  // same position counts
        {{1, 2, 3, 4}, 2, 3, {1, 2, 3, 4}},        // no key after the 3
        {{1, 2, 3, 4}, 9, 1, {1, 2, 3, 4}},        // no key at all
    };
    for (const Case& c : cases) {
        std::vector<int32_t> ids = c.ids;
        const int n = static_cast<int>(ids.size());
        std::vector<double> u(n), v(n), w(n);
        for (int k = 0; k < n; ++k) {
            // Adding 0.1 k makes u unique even where an id occurs twice: the two 7s get 7.1 and
            // 7.3. So u tells which original entry ended up where, which the ids alone could not.
            u[k] = ids[k] + 0.1 * k;
            v[k] = -u[k];
            w[k] = 2 * u[k];
        }
        const std::vector<double> u0 = u;
        algorithm::rotateLoopArrays(n, ids.data(), c.key, c.afterKey, u.data(), v.data(), w.data());
        EXPECT_EQ(c.expected, ids);
        // The other arrays turned with the ids.
        for (int k = 0; k < n; ++k) {
            int from = -1;
            // Exact comparison is right here, because the rotation moves values without computing
            // new ones.
            for (int q = 0; q < n; ++q)
                if (u0[q] == u[k])
                    from = q;
            // Stops the test before a missing value would index the ids with -1.
            ASSERT_GE(from, 0);
            EXPECT_EQ(c.ids[from], ids[k]);
            EXPECT_DOUBLE_EQ(-u[k], v[k]);
            EXPECT_DOUBLE_EQ(2 * u[k], w[k]);
        }
    }
}

TEST(StepBasics, LoopSizesSpreadFromMappedNodes)
{
    // Loop 1..6, sizes 1; nodes 2 and 3 are mapped with sizes 4 and 5.
    LoopPoints loop{{1, 2, 3, 4, 5, 6}, {0, 1, 2, 3, 4, 5}, {0, 0, 0, 0, 0, 0}};
    auto paver = makePaver(loop, 1.0, 10);
    NodeMap2D map;
    // Only these two nodes enter the map. Their sizes differ from the loop's 1.0 and from each
    // other, so every changed loop size can be traced to its source.
    std::vector<MeshNode2D> nodes = {listNode(2, 1, 0, 4.0), listNode(3, 2, 0, 5.0)};
    algorithm::mapAllNodes(&nodes, &map);
    Node2DRecord record;
    ASSERT_EQ(0, nodeMapFind(&map, 3, &record));
    // The record's kind is the tag 7 that listNode writes, and its w is the node's size.
    EXPECT_EQ(7, record.kind);
    EXPECT_DOUBLE_EQ(5.0, record.w);
    algorithm::updateLoopSizes(paver.get(), &map);
    // Node 2 takes 4 and gives it to node 1; node 3 takes 5 and, its next
    // node being unmapped, gives it to node 4.
    const double expected[] = {4.0, 4.0, 5.0, 5.0, 1.0, 1.0};
    // A mapped neighbour keeps its own size: node 2 does not overwrite the 5 of node 3, nor the
    // reverse. The spread reaches one node only, so node 4 does not pass its 5 on and nodes 5 and
    // 6 stay at 1.
    for (int i = 0; i < 6; ++i)
        EXPECT_DOUBLE_EQ(expected[i], paver->m_W[i]) << i;
}

TEST(StepBasics, CollectedNewNodesAreUnmappedOrEndNodes)
{
    std::vector<MeshNode2D> old = {listNode(1, 0, 0, 1), listNode(2, 1, 0, 1)};
    NodeMap2D map;
    algorithm::mapAllNodes(&old, &map);
    // The two old nodes come first with role 0. They are in the map and are no end nodes, so they
    // must be left out of the result.
    std::vector<MeshNode2D> nodes = old;
    nodes.push_back(listNode(10, 0, 1, 1, -1));
    // Node 2 is already mapped, but this record has role 2, an end node, and is therefore
    // collected all the same. The records before and after it qualify by being unmapped, whatever
    // their role.
    nodes.push_back(listNode(2, 1, 0, 1, 2));
    nodes.push_back(listNode(11, 1, 1, 1, 1));
    std::vector<MeshNode2D> collected;
    algorithm::collectNewNodes(&nodes, &map, collected);
    ASSERT_EQ(3u, collected.size());
    EXPECT_EQ(10, collected[0].id);
    EXPECT_EQ(2, collected[1].id);
    EXPECT_EQ(11, collected[2].id);
}

TEST(StepBasics, NodeChainRunsToTheNextEndNode)
{
    CPassContourloop contour;
    contour.resize(2);
    contour.m_nNodes = 0;
    algorithm step;
    step.setContourLoop(&contour);
    // Chain 3(end) 10 11 4(end) 12: from 3 to the end node 4.
    std::vector<MeshNode2D> collected = {listNode(3, 0, 0, 1, 2), listNode(10, 0, 1, 1, 1), listNode(11, 1, 1, 1, 1),
                                         listNode(4, 1, 0, 1, 2), listNode(12, 2, 1, 1, 1)};
    // The return value is the id of the end node that closes the chain. Both ends are copied to
    // the contour loop and the whole chain leaves the collection, so only 12 remains.
    EXPECT_EQ(4, step.appendNodeChain(3, collected));
    EXPECT_EQ((std::vector<int32_t>{3, 10, 11, 4}), contourIds(contour));
    ASSERT_EQ(1u, collected.size());
    EXPECT_EQ(12, collected[0].id);
    // A key that is not collected leaves everything as it was.
    EXPECT_EQ(-1, step.appendNodeChain(99, collected));
    EXPECT_EQ(4, contour.m_nNodes);
    // A chain that runs off the end of the collection empties it.
    EXPECT_EQ(-1, step.appendNodeChain(12, collected));
    EXPECT_TRUE(collected.empty());
    EXPECT_EQ(5, contour.m_nNodes);
}

TEST(StepBasics, NodeChainWithManyEndNodesSetsEarlierRecordsAside)
{
    CPassContourloop contour;
    contour.m_nNodes = 0;
    algorithm step;
    step.setContourLoop(&contour);
    // Three end nodes: the chain from 5 runs 5 13 6(end); 3 and 10 before it
    // and 14 behind it stay collected, in that order.
    std::vector<MeshNode2D> collected = {listNode(3, 0, 0, 1, 2), listNode(10, 0, 1, 1, 1), listNode(5, 2, 0, 1, 2),
                                         listNode(13, 2, 1, 1, 1), listNode(6, 3, 0, 1, 2), listNode(14, 3, 1, 1, 1)};
    // The chain starts in the middle of the collection, so the records in front of the key must
    // survive its removal: 3 and 10 are kept and 14 follows them.
    EXPECT_EQ(6, step.appendNodeChain(5, collected));
    EXPECT_EQ((std::vector<int32_t>{5, 13, 6}), contourIds(contour));
    ASSERT_EQ(3u, collected.size());
    EXPECT_EQ(3, collected[0].id);
    EXPECT_EQ(10, collected[1].id);
    EXPECT_EQ(14, collected[2].id);
    // With more than two end nodes, a key followed by an end node gives -1
    // and changes nothing.
    std::vector<MeshNode2D> tight = {listNode(3, 0, 0, 1, 2), listNode(4, 0, 1, 1, 2), listNode(5, 2, 0, 1, 2)};
    // Node 4 directly behind the key is an end node, so the chain would have no inner node. Unlike
    // a chain that runs off the end, this -1 leaves both the collection and the contour untouched.
    EXPECT_EQ(-1, step.appendNodeChain(3, tight));
    EXPECT_EQ(3u, tight.size());
    EXPECT_EQ(3, contour.m_nNodes);
}

TEST(StepBasics, SeamingRunsOnlyWhenAskedAndTheLoopIsLongEnough)
{
    auto paver = makePaver(rectangleLoop(1, 1, 1.0), 1.0, 10);
    std::vector<MeshNode2D> nodes = loopNodeList(*paver);
    std::vector<MeshElement2D> elements;
    // The contour is filled from the paver's own arrays, so it holds the four nodes of the square.
    CPassContourloop contour(4, 0, paver->m_NodeIds.data(), paver->m_U.data(), paver->m_V.data(),
                             paver->m_W.data());
    algorithm step;
    step.setContourLoop(&contour);
    // The 9 is a marker: if the status still reads 9 after the call, the seaming has not touched
    // it. Skipping returns 0, so the return code alone would not show whether seaming ran.
    paver->m_iLoopStatus = 9;
    paver->m_iSeamLoop = 1;  // four entries: too short
    EXPECT_EQ(0, step.pass_SeamThisLoop(paver.get(), &elements, &nodes));
    EXPECT_EQ(9, paver->m_iLoopStatus);
    paver->m_iSeamLoop = 0;
    EXPECT_EQ(0, step.pass_SeamThisLoop(paver.get(), &elements, &nodes));
    EXPECT_EQ(9, paver->m_iLoopStatus);
}
