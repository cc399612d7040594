// Row clean-up: elements of a joiner row, elements near other loops and
// overlapping elements are removed and the new front is rebuilt along the
// elements that remain; nodes of cut corners leave the loop.
#include <gtest/gtest.h>

#include <vector>

#include "RowCleanupFixtures.h"
#include "pass_rowcleanup.h"
#include "pass_sizes.h"

using namespace rowcleanup;

namespace {

// Checks the clean-up calls from whole-row repair down to the single geometric tests, each on a
// fresh RingRow or a small hand-made node map. The repair tests damage the ring or put a hole
// beside it, then compare the remaining element ids and the front's node order with literal lists.
// In these calls 0 means done and 1 means the row could not be handled, while the geometric
// predicates give a bool. Contours made here belong to the caller, which deletes them once the
// paver has been given its face loops.
CPassContourloop* contourOf(const std::vector<int32_t>& ids, const std::vector<double>& u,
                            const std::vector<double>& v, double size)
{
    const std::vector<double> w(ids.size(), size);
    return new CPassContourloop(static_cast<int32_t>(ids.size()), 1, ids.data(), u.data(), v.data(), w.data());
}

// The ring's old front as loop 0 and the given hole as loop 1 of the face.
void giveFaceLoops(RingRow& row, const std::vector<double>& holeU, const std::vector<double>& holeV)
{
    // Only the first 8 entries are loop nodes; the paver's arrays are 80 long.
    std::vector<int32_t> outerIds(row.paver->m_NodeIds.begin(), row.paver->m_NodeIds.begin() + 8);
    std::vector<double> outerU(row.paver->m_U.begin(), row.paver->m_U.begin() + 8);
    std::vector<double> outerV(row.paver->m_V.begin(), row.paver->m_V.begin() + 8);
    std::vector<int32_t> holeIds;
    // Hole ids start at 31, clear of the ring's 1 to 8 and 11 to 18, so no hole node can be taken
    // for a node of the row.
    for (size_t k = 0; k < holeU.size(); ++k)
        holeIds.push_back(31 + static_cast<int32_t>(k));
    std::vector<CPassContourloop*> loops = {contourOf(outerIds, outerU, outerV, 0.5),
                                            contourOf(holeIds, holeU, holeV, 0.1)};
    // A second list of the pointers, so that the deletion below does not depend on what the call
    // does to the vector it receives. Deleting them is right only as long as the paver does not
    // hold on to these very objects.
    const std::vector<CPassContourloop*> made = loops;
    row.paver->setFaceLoops(2, 0, 0, loops);
    for (CPassContourloop* loop : made)
        delete loop;
}

}  // namespace

// Marked elements of a joiner row: up to half of the row goes and the front
// detours along the old front; one more and the row cannot be repaired.
TEST(CleanJoinerRow, HalfTheRowMarkedIsRepairedOneMoreFails)
{
    struct Case {
        std::vector<int32_t> marked;
        int answer;
        std::vector<int32_t> elementsLeft;
        std::vector<int32_t> front;
    };
    // With 3 and 4 gone, node 14 has no element left. The front leaves 13 along element 2's side
    // to 3, follows the old front to 5 and returns along element 5's side to 15. Four marked of
    // eight is the limit; with five the answer is 1, and both the elements and the front must be
    // unchanged.
    const std::vector<Case> cases = {
        {{}, 0, {1, 2, 3, 4, 5, 6, 7, 8}, {11, 12, 13, 14, 15, 16, 17, 18}},
        {{3, 4}, 0, {1, 2, 5, 6, 7, 8}, {11, 12, 13, 3, 4, 5, 15, 16, 17, 18}},
        {{3, 4, 5, 6}, 0, {1, 2, 7, 8}, {11, 12, 13, 3, 4, 5, 6, 7, 17, 18}},
        // Next to the old front's closing side (nodes 8 and 1).
        {{1, 2}, 0, {3, 4, 5, 6, 7, 8}, {11, 1, 2, 3, 13, 14, 15, 16, 17, 18}},
        {{3, 4, 5, 6, 7}, 1, {1, 2, 3, 4, 5, 6, 7, 8}, {11, 12, 13, 14, 15, 16, 17, 18}},
    };
    for (const Case& c : cases) {
        RingRow row;
        for (MeshElement2D& e : row.elements)
            for (int32_t id : c.marked)
                if (e.id == id)
                    e.reserved = 2;
        // The mark is the value 2 in reserved; unmarked elements keep what the fixture gave them.
        NodeMap2D removed;
        EXPECT_EQ(c.answer, cleanJoinerRow(nullptr, row.paver.get(), &row.front, row.elements, row.nodes, &removed))
            << c.marked.size();
        EXPECT_EQ(c.elementsLeft, row.elementIds()) << c.marked.size();
        EXPECT_EQ(c.front, row.frontIds()) << c.marked.size();
        if (c.answer == 0 && !c.marked.empty()) {
            // The removed elements' nodes are handed back.
            Node2DRecord probe;
            // The row under test has already lost these elements, so their corners are read from a
            // new fixture. Binding the loop to a member of the temporary keeps that whole fixture
            // alive. All four corners are expected, even those a remaining element still uses,
            // such as 13 when 3 and 4 go.
            for (const MeshElement2D& e : RingRow().elements)
                for (int32_t id : c.marked)
                    if (e.id == id)
                        for (int k = 0; k < 4; ++k)
                            EXPECT_EQ(0, nodeMapFind(&removed, e.nodes[k], &probe)) << e.nodes[k];
        }
        // The rebuilt front carries the coordinates of its nodes.
        for (int i = 0; i < row.front.m_nNodes; ++i) {
            // Ids and coordinates sit in parallel arrays, so a rebuild that moved only the ids
            // would show up here. Exact comparison is meant: the values should be copies, not
            // recomputed.
            const int32_t id = row.front.m_NodeIds[i];
            for (const MeshNode2D& n : row.nodes)
                if (n.id == id) {
                    EXPECT_EQ(n.u, row.front.m_U[i]) << id;
                    EXPECT_EQ(n.v, row.front.m_V[i]) << id;
                }
        }
    }
}

TEST(RebuildFront, EveryFrontSideAnElementSideLeavesTheFront)
{
    // The same ring at three sizes, shifted off the origin in proportion, so an absolute length
    // threshold in the rebuild would change the answer for one of them.
    for (double scale : {1e-4, 1.0, 1e4}) {
        RingRow row(scale, -3.0 * scale, 2.0 * scale);
        NodeMap2D kept = row.frontMap();
        EXPECT_EQ(0, rebuildFrontFromElements(nullptr, row.paver.get(), &row.front, row.elements, row.nodes, kept));
        EXPECT_EQ((std::vector<int32_t>{11, 12, 13, 14, 15, 16, 17, 18}), row.frontIds());
    }
}

TEST(RebuildFront, OldFrontRepeatingANodeOrNoWayOnFails)
{
    {
        RingRow row;
        row.paver->m_NodeIds[5] = 2;  // the old front passes node 2 twice
        // The map is built from the node list, not from the loop, so it stays complete; the
        // repeated id is the only damage.
        NodeMap2D kept = row.frontMap();
        EXPECT_EQ(1, rebuildFrontFromElements(nullptr, row.paver.get(), &row.front, row.elements, row.nodes, kept));
    }
    {
        // Elements 3 and 4 gone but no node kept to come back to the front.
        RingRow row;
        // Offsets 2 and 3 hold ids 3 and 4. The joiner-row test has the same gap repaired; what
        // differs here is the empty map of kept nodes.
        row.elements.erase(row.elements.begin() + 2, row.elements.begin() + 4);
        NodeMap2D kept;
        EXPECT_EQ(1, rebuildFrontFromElements(nullptr, row.paver.get(), &row.front, row.elements, row.nodes, kept));
    }
}

TEST(ElementsOverlap, SharedSidesNeverOverlapOtherContactDoes)
{
    NodeMap2D map;
    auto add = [&map](int32_t id, double u, double v) {
        Node2DRecord r;
        r.id = id;
        r.u = u;
        r.v = v;
        nodeMapInsert(&map, r);
    };
    add(1, 0, 0);
    add(2, 1, 0);
    add(3, 1, 1);
    add(4, 0, 1);
    add(5, 0.5, 0.5);  // inside the unit square
    add(6, 2, 0);
    add(7, 2, 1);
    add(8, 0.2, 0.5);  // inside too: a quad folded back over the square
    add(9, 1.05, 0.5);
    auto quad = [](int32_t id, int a, int b, int c, int d) {
        MeshElement2D e;
        e.id = id;
        e.nodeCount = 4;
        e.nodes[0] = a;
        e.nodes[1] = b;
        e.nodes[2] = c;
        e.nodes[3] = d;
        return e;
    };
    auto tria = [](int32_t id, int a, int b, int c) {
        MeshElement2D e;
        e.id = id;
        e.nodeCount = 3;
        e.nodes[0] = a;
        e.nodes[1] = b;
        e.nodes[2] = c;
        return e;
    };
    // Each case is compared with this unit square. Sharing two nodes that form a side rules an
    // overlap out, even for the folded quad, whose nodes 8 and 5 lie inside. With only corner 1
    // shared, node 5 inside is enough. Node 9 is 0.05 from the square, so tolerance 0 separates
    // the pair and 0.1 does not. An element with an unknown node counts as not overlapping.
    const MeshElement2D square = quad(1, 1, 2, 3, 4);
    struct Case {
        const char* what;
        MeshElement2D other;
        double tolerance;
        bool overlap;
    };
    const std::vector<Case> cases = {
        {"neighbour sharing a side", quad(2, 2, 6, 7, 3), 0.0, false},
        {"folded back over the shared side", quad(3, 2, 8, 5, 3), 0.0, false},
        {"one shared corner, a node inside", tria(4, 1, 5, 6), 0.0, true},
        {"apart", tria(5, 6, 7, 9), 0.0, false},
        {"apart but within the tolerance", tria(6, 6, 7, 9), 0.1, true},
        {"a node missing from the map", tria(7, 5, 6, 99), 0.0, false},
    };
    for (const Case& c : cases) {
        // Asked in both orders, because the answer must not depend on which element comes first.
        EXPECT_EQ(c.overlap, elementsOverlap2D(square, c.other, map, c.tolerance)) << c.what;
        EXPECT_EQ(c.overlap, elementsOverlap2D(c.other, square, map, c.tolerance)) << c.what;
    }
}

TEST(ElementNearSegment, KindsOfNearness)
{
    NodeMap2D map;
    const double pts[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int k = 0; k < 4; ++k) {
        Node2DRecord r;
        r.id = k + 1;
        r.u = pts[k][0];
        r.v = pts[k][1];
        nodeMapInsert(&map, r);
    }
    MeshElement2D square;
    square.id = 1;
    square.nodeCount = 4;
    for (int k = 0; k < 4; ++k)
        square.nodes[k] = k + 1;
    struct Case {
        const char* what;
        int32_t ends[2];
        double points[4];
        int kind;
        double tolerance;
        bool near;
    };
    // The points are u, v of the first end, then of the second. Kind 1 needs a side to be crossed,
    // so a segment wholly inside is not near. Kind 2 also measures the corners against the
    // segment: the line at v = 1.05 passes 0.05 above two of them, while its ends are far off and
    // kind 0 sees nothing. A segment starting at u = 1.5 is 0.5 from the nearest corner. An end id
    // belonging to the element, here 3, gives false whatever the coordinates.
    const std::vector<Case> cases = {
        {"end inside", {50, 51}, {0.5, 0.5, 3, 3}, 0, 0.01, true},
        {"end inside, crossing-only kind", {50, 51}, {0.5, 0.5, 0.6, 0.6}, 1, 0.01, false},
        {"end within the tolerance", {50, 51}, {1.05, 0.5, 3, 0.5}, 0, 0.1, true},
        {"end beyond the tolerance", {50, 51}, {1.2, 0.5, 3, 0.5}, 0, 0.1, false},
        {"segment through the element", {50, 51}, {-1, 0.5, 2, 0.5}, 1, 0.0, true},
        {"segment ending at an element node", {3, 51}, {0.5, 0.5, 3, 3}, 0, 0.1, false},
        {"corner close to the segment, kind 2", {50, 51}, {-1, 1.05, 3, 1.05}, 2, 0.1, true},
        {"corner close to the segment, kind 0", {50, 51}, {-1, 1.05, 3, 1.05}, 0, 0.1, false},
        {"corner beyond the segment's ends, kind 2", {50, 51}, {1.5, 1.05, 3, 1.05}, 2, 0.1, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.near, elementNearSegment2D(square, c.ends, c.points, map, c.kind, c.tolerance)) << c.what;
}

// A row reaching too close to a hole of the face: the elements near the hole
// go and the front follows the old front there.
TEST(UntangleNewFront, RowNearAHoleLosesItsNearElements)
{
    for (int bandLink : {0, 1}) {
        RingRow row;
        // The hole's lower side at v = 0.6 is 0.1 from the front's bottom side at v = 0.5, within
        // the 0.15 passed below. Only elements 1 and 2 have their new side there; the front's
        // other sides stay 0.4 or more away.
        giveFaceLoops(row, {0.9, 1.1, 1.1, 0.9}, {0.6, 0.6, 0.7, 0.7});
        row.paver->m_iBandLinkMode = bandLink;
        const auto& loops = row.paver->m_ContourLoops;
        // Confirms that there is a collision to repair; otherwise the checks after the repair
        // would prove little.
        ASSERT_EQ(1, frontCollidesWithLoops(0, 0, 8, row.front.m_U.data(), row.front.m_V.data(), 2, loops, 0.15));
        NodeMap2D removed;
        EXPECT_EQ(0, untangleNewFront(nullptr, row.paver.get(), &row.front, 0, 0, row.elements, row.nodes, &removed,
                                      0.15));
        EXPECT_EQ((std::vector<int32_t>{3, 4, 5, 6, 7, 8}), row.elementIds());
        EXPECT_EQ((std::vector<int32_t>{11, 1, 2, 3, 13, 14, 15, 16, 17, 18}), row.frontIds());
        EXPECT_EQ(0, frontCollidesWithLoops(0, 0, row.front.m_nNodes, row.front.m_U.data(), row.front.m_V.data(), 2,
                                            loops, 0.15));
        // The loop status becomes 2 only when the band link mode is set; a repair without it
        // leaves 0.
        EXPECT_EQ(bandLink != 0 ? 2 : 0, row.paver->m_iLoopStatus);
    }
}

TEST(UntangleNewFront, RowNearAHoleAllAroundCannotBeRepaired)
{
    RingRow row;
    // This hole runs 0.1 inside the front on all four sides, so every element is near it and no
    // part of the row could stay. The failed call must leave the eight elements and the loop
    // status as they were.
    giveFaceLoops(row, {0.6, 1.4, 1.4, 0.6}, {0.6, 0.6, 1.4, 1.4});
    NodeMap2D removed;
    EXPECT_EQ(1, untangleNewFront(nullptr, row.paver.get(), &row.front, 0, 0, row.elements, row.nodes, &removed, 0.15));
    EXPECT_EQ(8u, row.elements.size());
    EXPECT_EQ(0, row.paver->m_iLoopStatus);
}

TEST(CheckAndUntangleFront, CleanFrontStaysAsItIs)
{
    for (int crossing : {0, 1}) {
        RingRow row;
        // No face loops were given to this paver, and the ring does not cross itself, so neither
        // value of the flag may remove anything.
        EXPECT_EQ(0, checkAndUntangleFront(nullptr, row.paver.get(), &row.front, crossing, row.elements, row.nodes,
                                           0.0));
        EXPECT_EQ(8u, row.elements.size());
        EXPECT_EQ((std::vector<int32_t>{11, 12, 13, 14, 15, 16, 17, 18}), row.frontIds());
    }
}

TEST(DropOverlappingElements, OverlappingPairGoesTheRestStays)
{
    RingRow row;
    // A stray triangle lying over element 1 (it shares only node 1 with it).
    MeshNode2D stray;
    stray.id = 19;
    // Both stray nodes lie inside element 1, below its side from (0, 0) to (0.5, 0.5). Element 8
    // is on the other side of that line and only touches the triangle at node 1, so it has to
    // survive although their boxes overlap.
    stray.u = 0.7;
    stray.v = 0.2;
    row.nodes.push_back(stray);
    stray.id = 20;
    stray.u = 0.3;
    stray.v = 0.25;
    row.nodes.push_back(stray);
    MeshElement2D extra;
    extra.id = 9;
    extra.nodeCount = 3;
    extra.nodes[0] = 1;
    extra.nodes[1] = 19;
    extra.nodes[2] = 20;
    row.elements.push_back(extra);
    // Taken after the stray nodes were appended; without them the lookups for the triangle's box
    // would fail.
    NodeMap2D map = row.frontMap();
    std::vector<RowElementBox> boxes;
    for (const MeshElement2D& e : row.elements) {
        RowElementBox box;
        // Starts inverted, so the first node sets all four limits.
        box.minU = box.minV = 1e30;
        box.maxU = box.maxV = -1e30;
        for (int k = 0; k < e.nodeCount; ++k) {
            Node2DRecord r;
            ASSERT_EQ(0, nodeMapFind(&map, e.nodes[k], &r));
            box.minU = std::min(box.minU, r.u);
            box.minV = std::min(box.minV, r.v);
            box.maxU = std::max(box.maxU, r.u);
            box.maxV = std::max(box.maxV, r.v);
        }
        // Boxes are matched to elements by position, so there is one per element, in the same
        // order.
        boxes.push_back(box);
    }
    NodeMap2D kept, removed;
    int count = 0;
    std::vector<int32_t> ids;
    EXPECT_EQ(0, dropOverlappingElements(row.elements, boxes, map, kept, removed, &count, ids));
    // Both partners of an overlap go, not just the later one, and the ids are reported in row
    // order.
    EXPECT_EQ(2, count);
    EXPECT_EQ((std::vector<int32_t>{1, 9}), ids);
    EXPECT_EQ((std::vector<int32_t>{2, 3, 4, 5, 6, 7, 8}), row.elementIds());
    Node2DRecord probe;
    EXPECT_EQ(0, nodeMapFind(&removed, 19, &probe));
    // Node 12 belonged to the dropped element 1 but also to element 2, which remains, so it must
    // be among the kept nodes.
    EXPECT_EQ(0, nodeMapFind(&kept, 12, &probe));
}

TEST(RemoveListedElements, ListedIdsGoOthersKeepTheirOrder)
{
    RingRow row;
    NodeMap2D removed;
    // The ids are unsorted, and 0 and -3 match no element; they must be passed over without ending
    // the search.
    const int32_t ids[4] = {7, 0, 2, -3};
    EXPECT_EQ(0, removeListedElements(row.elements, removed, 4, ids));
    EXPECT_EQ((std::vector<int32_t>{1, 3, 4, 5, 6, 8}), row.elementIds());
    // Element 2 has nodes 2, 3, 13, 12 and element 7 has 7, 8, 18, 17. They share none, hence 4 +
    // 4.
    EXPECT_EQ(8u, removed.size());  // the nodes of elements 2 and 7
    std::vector<MeshElement2D> none;
    // An empty element list is answered with 1, even though ids were given.
    EXPECT_EQ(1, removeListedElements(none, removed, 4, ids));
}

TEST(RemoveCutCornerNodes, OnlyNodesBetweenTheirRecordedPairLeave)
{
    struct Case {
        std::vector<int32_t> ids;
        std::vector<int32_t> pairs;
        std::vector<int32_t> left;
    };
    // Each id has two entries in pairs: the node before it and the node after it. Node 3 leaves
    // for (2, 4) but not for (4, 2) or (2, 5). When 3 and 4 both leave, 4 is recorded as following
    // 3; testing it after 3 had already gone would find 2 before it and wrongly keep it.
    const std::vector<Case> cases = {
        {{3}, {2, 4}, {1, 2, 4, 5, 6, 7, 8}},
        {{3}, {4, 2}, {1, 2, 3, 4, 5, 6, 7, 8}},        // pair the other way round
        {{3}, {2, 5}, {1, 2, 3, 4, 5, 6, 7, 8}},        // neighbours differ
        {{1}, {8, 2}, {2, 3, 4, 5, 6, 7, 8}},           // across the loop's closing side
        {{3, 4}, {2, 4, 3, 5}, {1, 2, 5, 6, 7, 8}},     // neighbours, both recorded on the loop as it was
        {{42}, {2, 4}, {1, 2, 3, 4, 5, 6, 7, 8}},       // not on the loop
    };
    for (const Case& c : cases) {
        RingRow row;
        removeCutCornerNodes(static_cast<int>(c.ids.size()), c.ids.data(), c.pairs.data(), row.paver.get());
        // Stops the test on a wrong count, since the lines below use m_nNodes as the range to
        // read.
        ASSERT_EQ(static_cast<int>(c.left.size()), row.paver->m_nNodes);
        const std::vector<int32_t> left(row.paver->m_NodeIds.begin(),
                                        row.paver->m_NodeIds.begin() + row.paver->m_nNodes);
        EXPECT_EQ(c.left, left);
        for (int i = 0; i < row.paver->m_nNodes; ++i) {
            const int32_t id = row.paver->m_NodeIds[i];
            // Old node id sits at index id - 1 in an untouched ring, which gives the expected
            // coordinates. After node 3 leaves, index 2 must hold node 4 together with its own u
            // and v.
            EXPECT_EQ(RingRow().paver->m_U[id - 1], row.paver->m_U[i]) << id;
            EXPECT_EQ(RingRow().paver->m_V[id - 1], row.paver->m_V[i]) << id;
        }
    }
}
