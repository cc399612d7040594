// Seams: narrow spikes of a new loop are closed by merging the spike's two
// neighbours, and the row's node and element lists are rebuilt densely.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "MeshGeometryTestBase.h"
#include "PassRowsFixtures.h"
#include "pass_seams.h"

using namespace passrows;

namespace {

// A row below and above a new loop P(7) Q(8) N(9) C1(10) C2(11) whose node Q
// at the origin is a spike of `angle` degrees between P (distance dP) and N
// (distance dN).  The nodes 1..6 lie outside the loop; four quadrilaterals
// join them to the loop.  reversed runs the loop the other way round.
struct SpikeRow {
    // Kept in id order without gaps, so the node with a given id is nodes[id - 1]. The constructor
    // and the tests index it that way; inserting a node in the middle would break both.
    std::vector<MeshNode2D> nodes;
    std::vector<MeshElement2D> elements;
    std::unique_ptr<CPassContourloop> loop;

    SpikeRow(double angle, double dP, double dN, bool reversed = false, double scale = 1.0)
    {
        // Half the spike angle in radians. P is turned up and N down by this amount, so the spike
        // opens evenly about the u axis whatever the leg lengths.
        const double h = angle / 2.0 * kPi / 180.0;
        const double P[2] = {dP * std::cos(h), dP * std::sin(h)};
        const double N[2] = {dN * std::cos(h), -dN * std::sin(h)};
        nodes = {node(1, 0.0, 1.0, 0, 1.0, 0),   node(2, P[0], P[1] + 1.0, 0, 1.0, 0),
                 node(3, 5.0, 1.5, 0, 1.0, 0),   node(4, 0.0, -1.0, 0, 1.0, 0),
                 node(5, N[0], N[1] - 1.0, 0, 1.0, 0), node(6, 5.0, -1.5, 0, 1.0, 0),
                 node(7, P[0], P[1]),            node(8, 0.0, 0.0),
                 node(9, N[0], N[1]),            node(10, 5.0, -0.5),
                 node(11, 5.0, 0.5)};
        // P, Q and N each belong to two of these elements: 7 to 1 and 2, 8 to 1 and 3, 9 to 3 and
        // 4. The removed node 9 needs both of its elements, as the test that drops element 4
        // shows.
        elements = {element(1, {8, 7, 2, 1}), element(2, {7, 11, 3, 2}), element(3, {8, 4, 5, 9}),
                    element(4, {9, 5, 6, 10})};
        // Scaling comes before the loop arrays are gathered, so the loop and the node list start
        // with identical positions and sizes.
        for (MeshNode2D& n : nodes) {
            n.u *= scale;
            n.v *= scale;
            n.size *= scale;
        }
        // Forward, the spike 8 is at position 1 with 7 before it. Reversed, the order is 11, 10,
        // 9, 8, 7, so the spike is at position 3 and 9 comes before it.
        std::vector<int32_t> ids = {7, 8, 9, 10, 11};
        if (reversed)
            std::reverse(ids.begin(), ids.end());
        std::vector<double> u, v, w;
        for (int32_t id : ids) {
            const MeshNode2D& n = nodes[id - 1];
            u.push_back(n.u);
            v.push_back(n.v);
            w.push_back(n.size);
        }
        loop = std::make_unique<CPassContourloop>(5, 1, ids.data(), u.data(), v.data(), w.data());
    }
};

// A loop of four nodes is returned as it came, and this counts as success with nothing done:
// result 0 and status 0. The element still has kind 1, whereas a rebuilt list carries 0.
TEST(SeamTest, FourNodeLoopIsLeftAlone)
{
    std::vector<MeshNode2D> nodes = {node(1, 0, 0), node(2, 1, 0), node(3, 1, 1), node(4, 0, 1)};
    std::vector<MeshElement2D> elements = {element(1, {1, 2, 3, 4})};
    const int32_t ids[4] = {1, 2, 3, 4};
    const double u[4] = {0, 1, 1, 0}, v[4] = {0, 0, 1, 1}, w[4] = {1, 1, 1, 1};
    CPassContourloop loop(4, 1, ids, u, v, w);
    // -1 is none of the codes expected in these tests, so a call that forgets to write its status
    // is caught.
    int status = -1;
    EXPECT_EQ(seamNarrowLoopAngles(nodes, elements, &loop, &status), 0);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(loop.m_nNodes, 4);
    EXPECT_EQ(elements[0].kind, 1);
}

TEST(SeamTest, CandidateNeedsASharpSpikeWithEvenLegs)
{
    struct Case {
        double angle, dP, dN;
        bool reversed;
        bool candidate;
    };
    // The cases bracket the limits from both sides. The angle limit lies between 24 and 26
    // degrees. With P before the spike, a P leg 2.4 times the N leg passes and 2.6 fails, while an
    // N leg 3.9 times the P leg passes and 4.1 fails, so the rule is not symmetric in the two
    // legs.
    const Case cases[] = {
        {20.0, 1.0, 2.0, false, true},  {20.0, 3.0, 1.0, false, false}, {20.0, 1.0, 2.0, true, true},
        {24.0, 1.0, 1.0, false, true},  {26.0, 1.0, 1.0, false, false}, {20.0, 2.4, 1.0, false, true},
        {20.0, 2.6, 1.0, false, false}, {20.0, 1.0, 3.9, false, true},  {20.0, 1.0, 4.1, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.angle << " " << c.dP << " " << c.dN << " " << c.reversed);
        SpikeRow row(c.angle, c.dP, c.dN, c.reversed);
        // The records get an id and a position but no elements. A candidate is therefore accepted
        // on geometry alone; the element rules come in later, in seamNarrowLoopAngles.
        NodeMap2D map;
        for (const MeshNode2D& n : row.nodes) {
            Node2DRecord r;
            r.id = n.id;
            r.u = n.u;
            r.v = n.v;
            nodeMapInsert(&map, r);
        }
        // Positions count from 0: node 8 is second in 7, 8, 9, 10, 11 and fourth in the reversed
        // order.
        const int spike = c.reversed ? 3 : 1;
        EXPECT_EQ(isSeamCandidate(row.loop.get(), &map, spike), c.candidate);
        // A loop node that is not in the node map is never a candidate.
        nodeMapErase(&map, 8);
        EXPECT_FALSE(isSeamCandidate(row.loop.get(), &map, spike));
    }
}

TEST(SeamTest, SpikeIsSeamedAndTheRowRenumbered)
{
    for (bool reversed : {false, true}) {
        SCOPED_TRACE(reversed);
        SpikeRow row(20.0, 1.0, 2.0, reversed);
        // Taken before the call, because the row's node list is rewritten by it. With legs 1 and 2
        // the midpoint is 1.5 cos 10 by -0.5 sin 10, about (1.477, -0.087).
        const double mid[2] = {(row.nodes[6].u + row.nodes[8].u) / 2.0, (row.nodes[6].v + row.nodes[8].v) / 2.0};
        int status = -1;
        EXPECT_EQ(seamNarrowLoopAngles(row.nodes, row.elements, row.loop.get(), &status), 1);
        EXPECT_EQ(status, 0);

        // Node 9 merged into 7 at the midpoint; 10 and 11 became 9 and 10.
        ASSERT_EQ(row.nodes.size(), 10u);
        // Ids must again equal position plus one, which is what lets nodes[id - 1] below find the
        // right node.
        for (size_t i = 0; i < row.nodes.size(); ++i)
            EXPECT_EQ(row.nodes[i].id, static_cast<int32_t>(i + 1));
        EXPECT_NEAR(row.nodes[6].u, mid[0], 1e-12);
        EXPECT_NEAR(row.nodes[6].v, mid[1], 1e-12);
        // Old node 10 now sits at index 8 with its position untouched; renumbering must not move
        // nodes that took no part in the merge.
        EXPECT_EQ(row.nodes[8].u, 5.0);
        EXPECT_EQ(row.nodes[8].v, -0.5);
        EXPECT_EQ(row.nodes[9].v, 0.5);

        // The loop lost the spike and the removed node and took the new ids
        // with its own nodes' positions.
        ASSERT_EQ(row.loop->m_nNodes, 3);
        std::vector<int32_t> ids(row.loop->m_NodeIds.begin(), row.loop->m_NodeIds.begin() + 3);
        // Dropping 8 and 9 leaves 7, 10, 11, renumbered to 7, 9, 10. Node 7 is the survivor in
        // both directions, although it follows the spike in the reversed loop.
        std::vector<int32_t> expected = {7, 9, 10};
        if (reversed)
            expected = {10, 9, 7};
        EXPECT_EQ(ids, expected);
        for (int j = 0; j < 3; ++j) {
            // Looks the position up through the new id, so a loop that kept old ids or old
            // coordinates of node 7 would fail here.
            const MeshNode2D& n = row.nodes[row.loop->m_NodeIds[j] - 1];
            EXPECT_EQ(row.loop->m_U[j], n.u);
            EXPECT_EQ(row.loop->m_V[j], n.v);
        }

        // Elements keep their ids, use the new node ids and carry mark 0.
        ASSERT_EQ(row.elements.size(), 4u);
        // Old ids map as 9 to 7, 10 to 9 and 11 to 10. Element 4, for example, goes from 9, 5, 6,
        // 10 to 7, 5, 6, 9. Node 8 leaves the loop but stays in the node list, because elements 1
        // and 3 share it as a corner.
        const std::vector<std::vector<int32_t>> corners = {{8, 7, 2, 1}, {7, 10, 3, 2}, {8, 4, 5, 7}, {7, 5, 6, 9}};
        for (size_t e = 0; e < 4; ++e) {
            EXPECT_EQ(row.elements[e].id, static_cast<int32_t>(e + 1));
            EXPECT_EQ(row.elements[e].kind, 0);
            EXPECT_EQ(std::vector<int32_t>(row.elements[e].nodes, row.elements[e].nodes + 4), corners[e]);
        }
    }
}

TEST(SeamTest, SeamsDoNotDependOnTheScale)
{
    // At 1e-4 the legs are 0.0001 and 0.0002 long, at 1e4 they are 10000 and 20000. A fixed length
    // tolerance in the candidate or merge rules would show up at one of the two ends.
    for (double scale : {1e-4, 1e4}) {
        SCOPED_TRACE(scale);
        SpikeRow row(20.0, 1.0, 2.0, false, scale);
        const double mid = (row.nodes[6].u + row.nodes[8].u) / 2.0;
        int status = -1;
        EXPECT_EQ(seamNarrowLoopAngles(row.nodes, row.elements, row.loop.get(), &status), 1);
        EXPECT_EQ(status, 0);
        ASSERT_EQ(row.nodes.size(), 10u);
        EXPECT_NEAR(row.nodes[6].u, mid, 1e-12 * scale);
        EXPECT_EQ(row.loop->m_nNodes, 3);
        // The refusal has to hold at both scales as well: legs of 3 to 1 stay too uneven, and the
        // loop keeps its five nodes.
        SpikeRow uneven(20.0, 3.0, 1.0, false, scale);
        EXPECT_EQ(seamNarrowLoopAngles(uneven.nodes, uneven.elements, uneven.loop.get(), &status), 0);
        EXPECT_EQ(uneven.loop->m_nNodes, 5);
    }
}

TEST(SeamTest, LoopOfManySpikesIsSeamedInOnePass)
{
    // A comb: spikes A_i (3i, 0), T_i (3i + 1, 10), B_i (3i + 2, 0), closed by
    // two nodes below; no elements.  Every spike is seamed.
    const int spikes = 20000;
    // Each tip T_i has two equal legs of about 10.05 and an angle of about 11.4 degrees, well
    // inside the limits for a candidate.
    std::vector<MeshNode2D> nodes;
    std::vector<int32_t> ids;
    std::vector<double> u, v, w;
    // Appends one point to the node list and to the loop arrays together, with the next dense id,
    // so that loop position and node index agree.
    auto add = [&](double x, double y) {
        const int32_t id = static_cast<int32_t>(nodes.size()) + 1;
        nodes.push_back(node(id, x, y));
        ids.push_back(id);
        u.push_back(x);
        v.push_back(y);
        w.push_back(1.0);
    };
    for (int i = 0; i < spikes; ++i) {
        add(3.0 * i, 0.0);
        add(3.0 * i + 1.0, 10.0);
        add(3.0 * i + 2.0, 0.0);
    }
    add(3.0 * spikes, -10.0);
    add(-1.0, -10.0);
    CPassContourloop loop(static_cast<int32_t>(ids.size()), 1, ids.data(), u.data(), v.data(), w.data());
    // The removed nodes have no elements at all here, and that is accepted; a removed node with
    // exactly one element is refused with status 2.
    std::vector<MeshElement2D> elements;
    int status = -1;
    // The result is 1 for 20000 seams, so it tells that the loop changed and is not a count of
    // seams.
    EXPECT_EQ(seamNarrowLoopAngles(nodes, elements, &loop, &status), 1);
    EXPECT_EQ(status, 0);
    // Each spike takes two nodes out of the loop, its tip and one neighbour: 60002 - 40000 =
    // 20002. The node list loses just the merged neighbour and keeps the tip: 60002 - 20000 =
    // 40002.
    ASSERT_EQ(loop.m_nNodes, spikes + 2);
    ASSERT_EQ(nodes.size(), static_cast<size_t>(2 * spikes + 2));
    // The merged node of spike i sits between A_i and B_i; the loop runs
    // through them in order.
    for (int i = 0; i < spikes; i += 997) {
        // One loop node is left per spike, so spike i is found at loop position i. For i = 997 the
        // merged node lies midway between 2991 and 2993, at 2992.
        const MeshNode2D& merged = nodes[loop.m_NodeIds[i] - 1];
        EXPECT_DOUBLE_EQ(merged.u, 3.0 * i + 1.0);
        EXPECT_DOUBLE_EQ(loop.m_U[i], 3.0 * i + 1.0);
    }
}

TEST(SeamTest, SpikeAtTheEndOfTheLoopIsSeamedAcrossItsStart)
{
    SpikeRow row(20.0, 1.0, 2.0);
    // Loop 9 10 11 7 8: the spike 8 is the last position, its next node the first.
    CPassContourloop& loop = *row.loop;
    // Ids and coordinates must be rotated by the same two places or nodes would swap positions.
    // The sizes can stay, since the five loop nodes were all built with the same one.
    std::rotate(loop.m_NodeIds.begin(), loop.m_NodeIds.begin() + 2, loop.m_NodeIds.begin() + 5);
    std::rotate(loop.m_U.begin(), loop.m_U.begin() + 2, loop.m_U.begin() + 5);
    std::rotate(loop.m_V.begin(), loop.m_V.begin() + 2, loop.m_V.begin() + 5);
    ASSERT_EQ(loop.m_NodeIds[4], 8);
    int status = -1;
    EXPECT_EQ(seamNarrowLoopAngles(row.nodes, row.elements, &loop, &status), 1);
    EXPECT_EQ(status, 0);
    ASSERT_EQ(loop.m_nNodes, 3);
    // Positions 4 (the spike) and 0 (node 9) are removed, leaving 10, 11, 7, which renumbering
    // turns into 9, 10, 7.
    EXPECT_EQ(std::vector<int32_t>(loop.m_NodeIds.begin(), loop.m_NodeIds.begin() + 3), (std::vector<int32_t>{9, 10, 7}));
    // The merged position has to reach the loop entry of node 7, now the last one.
    EXPECT_EQ(loop.m_U[2], row.nodes[6].u);
}

TEST(SeamTest, UnevenLegsAreNotSeamed)
{
    SpikeRow row(20.0, 3.0, 1.0);
    const auto before = row.nodes.size();
    int status = -1;
    // A P leg three times the N leg is over the limit. Finding nothing to seam is no error, so the
    // status is 0, and the row is not rebuilt: element 1 keeps kind 1.
    EXPECT_EQ(seamNarrowLoopAngles(row.nodes, row.elements, row.loop.get(), &status), 0);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(row.nodes.size(), before);
    EXPECT_EQ(row.loop->m_nNodes, 5);
    EXPECT_EQ(row.elements[0].kind, 1);
}

TEST(SeamTest, RemovedNodeWithOneElementEndsWithStatusTwo)
{
    SpikeRow row(20.0, 1.0, 2.0);
    row.elements.pop_back();  // node 9 keeps one element
    int status = -1;
    EXPECT_EQ(seamNarrowLoopAngles(row.nodes, row.elements, row.loop.get(), &status), 0);
    EXPECT_EQ(status, 2);
    // A refused seam leaves the row as it was, with all eleven nodes and five loop nodes, so the
    // caller can go on with it.
    EXPECT_EQ(row.nodes.size(), 11u);
    EXPECT_EQ(row.loop->m_nNodes, 5);
}

// A status does not identify one cause. 1 stands here for a bad node list and in the maximum size
// test for a rejected merge; 2 stands for an unknown corner and also for a removed node with one
// element.
TEST(SeamTest, BadNodeListsEndTheStepWithTheirMapCode)
{
    {
        SpikeRow row(20.0, 1.0, 2.0);
        row.nodes.push_back(node(3, 9.0, 9.0));  // id named twice
        int status = -1;
        EXPECT_EQ(seamNarrowLoopAngles(row.nodes, row.elements, row.loop.get(), &status), 0);
        EXPECT_EQ(status, 1);
        EXPECT_EQ(row.loop->m_nNodes, 5);
    }
    {
        SpikeRow row(20.0, 1.0, 2.0);
        // Id 0 is refused like a repeated id, with status 1.
        row.nodes.push_back(node(0, 9.0, 9.0));
        int status = -1;
        EXPECT_EQ(seamNarrowLoopAngles(row.nodes, row.elements, row.loop.get(), &status), 0);
        EXPECT_EQ(status, 1);
    }
    {
        SpikeRow row(20.0, 1.0, 2.0);
        row.elements.push_back(element(5, {7, 42, 8}));  // unknown node
        int status = -1;
        EXPECT_EQ(seamNarrowLoopAngles(row.nodes, row.elements, row.loop.get(), &status), 0);
        EXPECT_EQ(status, 2);
        // The faulty element is still in the list: the step gives up before rebuilding anything.
        EXPECT_EQ(row.elements.size(), 5u);
    }
}

TEST(SeamTest, LoadingNumbersElementsByPosition)
{
    // The ids 40 and 7 are deliberately out of order and are ignored; the elements are stored as 1
    // and 2.
    std::vector<MeshElement2D> elements = {element(40, {1, 2, 3}), element(7, {3, 2, 4, 5})};
    NodeMap2D nodes;
    // The nodes go into their map first, because loading also enters each element in the records
    // of its corner nodes.
    for (int id = 1; id <= 5; ++id) {
        Node2DRecord r;
        r.id = id;
        nodeMapInsert(&nodes, r);
    }
    ElementMap2D map;
    EXPECT_EQ(loadElementsIntoMaps(elements, &nodes, &map), 0);
    Element2DRecord e;
    ASSERT_EQ(elementMapFind(&map, 2, &e), 0);
    EXPECT_EQ(e.nNodes, 4);
    EXPECT_EQ(e.nodes[3], 5);
    Node2DRecord r;
    ASSERT_EQ(nodeMapFind(&nodes, 3, &r), 0);
    // Node 3 is a corner of both elements, so its record lists 1 and then 2, in loading order.
    ASSERT_EQ(r.nElements, 2);
    EXPECT_EQ(r.elements[0], 1);
    EXPECT_EQ(r.elements[1], 2);
}

TEST(SeamTest, ReplacingANodeRefusesDoubledCorners)
{
    NodeMap2D nodes;
    for (int id = 1; id <= 5; ++id) {
        Node2DRecord r;
        r.id = id;
        nodeMapInsert(&nodes, r);
    }
    ElementMap2D elements;
    Element2DRecord quad{1, 4, {1, 2, 3, 4}};
    // Names node 5 at two corners, so putting another node in its place would double that node.
    Element2DRecord twice{2, 4, {1, 5, 3, 5}};
    elementMapInsert(&elements, quad);
    elementMapInsert(&elements, twice);
    // The arguments are the kept node, the removed node and the element. Element 1 turns from 1,
    // 2, 3, 4 into 1, 5, 3, 4.
    EXPECT_EQ(replaceElementNode(5, 2, 1, &nodes, &elements), 0);
    Element2DRecord out;
    elementMapFind(&elements, 1, &out);
    EXPECT_EQ(out.nodes[1], 5);
    Node2DRecord kept;
    nodeMapFind(&nodes, 5, &kept);
    // Just element 1 is listed, although node 5 is a corner of element 2 too: elementMapInsert
    // does not enter elements in node records, while the replacement does.
    ASSERT_EQ(kept.nElements, 1);
    EXPECT_EQ(kept.elements[0], 1);
    // Already holding the kept node, or holding the removed node twice: 1.
    EXPECT_EQ(replaceElementNode(5, 4, 1, &nodes, &elements), 1);
    EXPECT_EQ(replaceElementNode(4, 5, 2, &nodes, &elements), 1);
    // Absent element or removed node: 2.
    EXPECT_EQ(replaceElementNode(5, 3, 9, &nodes, &elements), 2);
    EXPECT_EQ(replaceElementNode(2, 9, 1, &nodes, &elements), 2);
}

TEST(SeamTest, RemovingLoopNodesAtBothEnds)
{
    const int32_t ids[6] = {11, 12, 13, 14, 15, 16};
    const double u[6] = {0, 1, 2, 3, 4, 5}, v[6] = {0, 0, 0, 0, 0, 0}, w[6] = {1, 2, 3, 4, 5, 6};
    CPassContourloop loop(6, 1, ids, u, v, w);
    // Takes node ids, not positions. Here they are the first and the last entry, so the rest has
    // to close up towards the front.
    removeSeamedLoopNodes(&loop, 11, 16);
    ASSERT_EQ(loop.m_nNodes, 4);
    EXPECT_EQ(std::vector<int32_t>(loop.m_NodeIds.begin(), loop.m_NodeIds.begin() + 4),
              (std::vector<int32_t>{12, 13, 14, 15}));
    // Sizes and coordinates must shift together with the ids: node 12 brings its size 2 to
    // position 0, and node 15 its u of 4 to position 3.
    EXPECT_EQ(loop.m_W[0], 2.0);
    EXPECT_EQ(loop.m_U[3], 4.0);
    // Two neighbours in the middle this time, in a loop already shortened once.
    removeSeamedLoopNodes(&loop, 13, 14);
    ASSERT_EQ(loop.m_nNodes, 2);
    EXPECT_EQ(loop.m_NodeIds[0], 12);
    EXPECT_EQ(loop.m_NodeIds[1], 15);
}

// The base supplies the host whose mesh options answer the maximum size query. Each test gets a
// fresh fixture, but a handler set within a test stays until it is replaced.
class SeamMaxSizeTest : public ReferenceHostTestBase {};

TEST_F(SeamMaxSizeTest, MergeStretchingASideBeyondTheMaximumSizeIsRejected)
{
    // The quad below the spike has a side of 2 (nodes 4 and 5): 1.025 x 1.5
    // is exceeded.
    host.meshOptions.on_queryMaxElementSize = [] { return 1.5; };
    SpikeRow row(20.0, 1.0, 2.0);
    // A copy, to show that the rejected merge did not leave node 7 moved to the midpoint.
    const auto nodesBefore = row.nodes;
    int status = -1;
    EXPECT_EQ(seamNarrowLoopAngles(row.nodes, row.elements, row.loop.get(), &status), 0);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(row.loop->m_nNodes, 5);
    ASSERT_EQ(row.nodes.size(), nodesBefore.size());
    EXPECT_EQ(row.nodes[6].u, nodesBefore[6].u);

    // A maximum size of 4 lets the same seam through (longest side 3.55).
    host.meshOptions.on_queryMaxElementSize = [] { return 4.0; };
    SpikeRow again(20.0, 1.0, 2.0);
    EXPECT_EQ(seamNarrowLoopAngles(again.nodes, again.elements, again.loop.get(), &status), 1);
    EXPECT_EQ(status, 0);
}

}  // namespace
