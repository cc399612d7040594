// The per-node smoothing record: kinds and the fixed answer, element list,
// neighbour cache bounds, the held flag, the method choice of prepare and the
// taper-correction state.
#include <gtest/gtest.h>

#include <vector>

#include "qorNodeSmooth.h"

namespace {

// Builds nodesmooth records one at a time, drives them through their setters and compares what the
// getters hand back. The records stand alone: elements are listed by id, and neighbours, partners
// and taper corners are raw pointers checked by address. Only prepare looks outside the record, at
// an element map that the test fills by hand. It derives a method from the ids already listed, so
// these must be added before it is called.
const double kOrigin[3] = {0.0, 0.0, 0.0};

// The getter is given no buffer size, so the vector is sized from getElementCount first; a shorter
// buffer would be overrun.
std::vector<int> elementIdsOf(const nodesmooth& node)
{
    std::vector<int> ids(node.getElementCount());
    node.getElementIds(ids.data());
    return ids;
}

}  // namespace

TEST(NodeSmooth, StartsAtItsPositionAndKeepsTheInitialOne)
{
    const double p[3] = {1.0, 2.0, 3.0};
    nodesmooth node(42, SmoothNodeFree, p);
    double q[3];
    EXPECT_EQ(node.getId(), 42);
    EXPECT_EQ(node.getElementCount(), 0);
    EXPECT_FALSE(node.isLocked());
    EXPECT_EQ(node.getMethodCode(), 0);
    EXPECT_EQ(node.getMoveMode(), 0);
    EXPECT_EQ(node.getPartner(), nullptr);

    // Moving the node changes the current position only: q reads (4, 5, 6) while the initial
    // position still reads (1, 2, 3).
    const double moved[3] = {4.0, 5.0, 6.0};
    EXPECT_EQ(node.setPosition(moved), 0);
    EXPECT_EQ(node.getPosition(q), 0);
    EXPECT_EQ(std::vector<double>(q, q + 3), std::vector<double>(moved, moved + 3));
    EXPECT_EQ(node.getInitialPosition(q), 0);
    EXPECT_EQ(std::vector<double>(q, q + 3), std::vector<double>(p, p + 3));

    const double surface[3] = {7.0, 8.0, 9.0};
    EXPECT_EQ(node.setSurfacePoint(surface), 0);
    EXPECT_EQ(node.getSurfacePoint(q), 0);
    EXPECT_EQ(std::vector<double>(q, q + 3), std::vector<double>(surface, surface + 3));
}

// The kind is stored as given and the fixed answer is worked out from it, so kind 12 reads back as
// 12 but isFixed gives 1, not 12.
TEST(NodeSmooth, OnlyKindZeroIsFreeAndTheKindIsKept)
{
    struct Case {
        int kind;
        int fixed;
    };
    // The planar driver's fixed flag 1 and the post-process smoothers'
    // constrained, fixed and frozen kinds all read as fixed.
    const Case cases[] = {{0, 0}, {1, 1}, {2, 1}, {8, 1}, {9, 1}, {12, 1}};
    for (const Case& c : cases) {
        nodesmooth node(1, c.kind, kOrigin);
        EXPECT_EQ(node.getKind(), c.kind);
        EXPECT_EQ(node.isFixed(), c.fixed) << "kind " << c.kind;
    }
    nodesmooth node(1, SmoothNodeFree, kOrigin);
    node.setKind(SmoothNodeFrozen);
    EXPECT_EQ(node.getKind(), 8);
    EXPECT_EQ(node.isFixed(), 1);
    // Going back to free turns the fixed answer off again, so it follows the present kind and is
    // not latched by an earlier one.
    node.setKind(SmoothNodeFree);
    EXPECT_EQ(node.isFixed(), 0);
}

TEST(NodeSmooth, ElementListKeepsOrderWithoutRepeatsAndRemovesEveryOccurrence)
{
    nodesmooth node(1, 0, kOrigin);
    node.removeElement(5);  // nothing listed: no effect
    EXPECT_EQ(node.getElementCount(), 0);
    // The second 7 and the second 3 are dropped where they occur, which leaves 7, 3, 9, 11 in
    // order of first arrival.
    for (int id : {7, 3, 7, 9, 3, 11})
        node.addElement(id);
    EXPECT_EQ(elementIdsOf(node), (std::vector<int>{7, 3, 9, 11}));
    node.removeElement(3);
    EXPECT_EQ(elementIdsOf(node), (std::vector<int>{7, 9, 11}));
    // Removing an id that is not listed leaves a filled list as it was, too.
    node.removeElement(42);
    EXPECT_EQ(node.getElementCount(), 3);
    std::vector<int> copy(3);
    node.copyElementIds(copy.data());
    EXPECT_EQ(copy, (std::vector<int>{7, 9, 11}));
}

TEST(NodeSmooth, NeighbourCacheRefusesIndicesOutsideItsTable)
{
    nodesmooth node(1, 0, kOrigin);
    nodesmooth other(2, 0, kOrigin);
    struct Case {
        int row;
        int column;
        int result;
    };
    // Rows run from 0 to 19 and columns from 0 to 2. The first two cases are the opposite corners
    // of the table, the other four lie one step outside each bound.
    const Case cases[] = {{0, 0, 0}, {19, 2, 0}, {20, 0, 1}, {0, 3, 1}, {-1, 0, 1}, {0, -1, 1}};
    for (const Case& c : cases) {
        EXPECT_EQ(node.setNeighbour(c.row, c.column, &other), c.result) << c.row << "," << c.column;
        // The flag starts at -1 so that a getter which did not write it could not pass for either
        // answer.
        int empty = -1;
        nodesmooth* got = node.getNeighbour(c.row, c.column, &empty);
        EXPECT_EQ(got, c.result == 0 ? &other : nullptr);
        EXPECT_EQ(empty, c.result == 0 ? 0 : 1);
    }
    // Cell (5, 1) is inside the table but was not set. It gives the same null and flag 1 as an
    // index out of range, so a reader cannot tell the two apart.
    int empty = -1;
    EXPECT_EQ(node.getNeighbour(5, 1, &empty), nullptr);
    EXPECT_EQ(empty, 1);
    node.clearNeighbourCache();
    EXPECT_EQ(node.getNeighbour(0, 0, &empty), nullptr);
    EXPECT_EQ(empty, 1);
    // Cell (19, 2) was filled above, so a null here shows that the clearing reached the far
    // corner. It also shows that the flag pointer may be null.
    EXPECT_EQ(node.getNeighbour(19, 2, nullptr), nullptr);
}

// Each pair of calls is read through the other's query, which would fail if lock and held were two
// separate flags.
TEST(NodeSmooth, HeldIsTheLockUnderAnotherName)
{
    nodesmooth node(1, 0, kOrigin);
    node.setHeld();
    EXPECT_TRUE(node.isLocked());
    EXPECT_TRUE(node.isHeld());
    node.clearHeld();
    EXPECT_FALSE(node.isLocked());
    node.lock();
    EXPECT_TRUE(node.isHeld());
    node.unlock();
    EXPECT_FALSE(node.isHeld());
}

TEST(NodeSmooth, AutomaticMethodFollowsTheElementsAroundTheNode)
{
    // Element map: ids 1..4 quads, 11..12 triangles.
    SmoothElementMap elements;
    for (int id : {1, 2, 3, 4})
        elements[id] = ElementRecord{id, 4, {1, 2, 3, 4}};
    // A triangle has count 3 and a 0 in its unused fourth slot.
    for (int id : {11, 12})
        elements[id] = ElementRecord{id, 3, {1, 2, 3, 0}};

    struct Case {
        const char* what;
        std::vector<int> elementIds;
        int optionsMethod;
        int expected;
    };
    // Options method 0 or 9 leaves the choice to the record, while 5 is taken as it is even though
    // two triangles alone would give 6. In the case {1, 99, 11, 12} the walk meets one quad and
    // stops, so the triangles do not turn the answer into 2. The 7 then comes from the four listed
    // ids, not from the number of quads found.
    const Case cases[] = {
        {"triangles only", {11, 12}, 0, 6},
        {"triangles and quads", {1, 11}, 9, 2},
        {"four quads", {1, 2, 3, 4}, 0, 7},
        {"three quads", {1, 2, 3}, 0, 4},
        {"one quad", {1}, 0, 4},
        {"two quads", {1, 2}, 0, 1},
        {"no elements", {}, 9, 1},
        // The walk stops at the first element missing from the map.
        {"missing first", {99, 11}, 0, 1},
        {"quad then missing, four listed", {1, 99, 11, 12}, 0, 7},
        {"explicit method", {11, 12}, 5, 5},
    };
    for (const Case& c : cases) {
        // Each case needs a fresh node, because prepare keeps a method that was chosen earlier.
        nodesmooth node(1, 0, kOrigin);
        for (int id : c.elementIds)
            node.addElement(id);
        SmoothingOptions options;
        options.method = c.optionsMethod;
        EXPECT_EQ(node.prepare(options, elements), 0);
        EXPECT_EQ(node.getMethodCode(), c.expected) << c.what;
    }
}

TEST(NodeSmooth, MethodAndSettingsAreTakenOnce)
{
    SmoothElementMap elements;
    SmoothingOptions options;
    options.method = 4;
    options.mode = 2;

    // A chosen method stays, whatever later options say.
    nodesmooth chosen(1, 0, kOrigin);
    chosen.prepare(options, elements);
    EXPECT_EQ(chosen.getMethodCode(), 4);
    EXPECT_EQ(chosen.getMode(), 2);
    options.method = 1;
    options.mode = 3;
    chosen.prepare(options, elements);
    EXPECT_EQ(chosen.getMethodCode(), 4);
    EXPECT_EQ(chosen.getMode(), 2);

    // The taper correction's code 10 takes the options' method again; a
    // setting still 0 takes the options' value, a set one keeps its own.
    nodesmooth taper(2, 0, kOrigin);
    // Code 10 is set before the first prepare, so the record enters it with a method that is not 0
    // and yet is open to change.
    taper.setMethodCode(10);
    SmoothingOptions first;
    first.method = 10;
    first.limitMove = 1;
    taper.prepare(first, elements);
    EXPECT_EQ(taper.getMethodCode(), 10);
    EXPECT_EQ(taper.getLimitMove(), 1);
    EXPECT_EQ(taper.getMode(), 0);
    SmoothingOptions second;
    second.method = 10;
    second.mode = 3;
    // A 0 here must not clear the limit of 1 taken from the first options, while mode, still 0 in
    // the record, does become 3.
    second.limitMove = 0;
    second.centroidBox = 1;
    second.weighting = 2;
    taper.prepare(second, elements);
    EXPECT_EQ(taper.getMode(), 3);
    EXPECT_EQ(taper.getLimitMove(), 1);
    EXPECT_EQ(taper.getCentroidBoxCheck(), 1);
    EXPECT_EQ(taper.getWeightMode(), 2);
    // Method and settings part ways here: 10 gives way to 6, but mode stays 3 although the options
    // now say 1.
    SmoothingOptions third = second;
    third.method = 6;
    third.mode = 1;
    taper.prepare(third, elements);
    EXPECT_EQ(taper.getMethodCode(), 6);
    EXPECT_EQ(taper.getMode(), 3);
}

TEST(NodeSmooth, SlideLimitIsSetOnlyWhenPositive)
{
    nodesmooth node(1, 0, kOrigin);
    // Starting values of -1 make the zeros read below provable as written by the getter.
    double direction[2] = {-1.0, -1.0};
    double limit = -1.0;
    node.getSlideDirection(direction, &limit);
    EXPECT_EQ(direction[0], 0.0);
    EXPECT_EQ(direction[1], 0.0);
    EXPECT_EQ(limit, 0.0);

    const double d1[2] = {0.6, 0.8};
    node.setSlideDirection(d1, 0.25);
    const double d2[2] = {1.0, 0.0};
    // The direction is replaced on each call, the limit only by a positive value. After this call
    // the record holds (1, 0) with the limit 0.25 of the call before.
    node.setSlideDirection(d2, 0.0);
    node.getSlideDirection(direction, &limit);
    EXPECT_EQ(direction[0], 1.0);
    EXPECT_EQ(direction[1], 0.0);
    EXPECT_EQ(limit, 0.25);
    node.setSlideDirection(d1, -2.0);
    node.getSlideDirection(direction, nullptr);
    EXPECT_EQ(direction[1], 0.8);
}

TEST(NodeSmooth, TaperElementRoundTripsItsNodeCountOfIds)
{
    nodesmooth a(1, 0, kOrigin), b(2, 0, kOrigin), c(3, 0, kOrigin), d(4, 0, kOrigin);
    nodesmooth* const corners[4] = {&a, &b, &c, &d};
    const double positions[4][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    // The layout is element id, node count, then that many node ids: element 77 with 4 nodes, 1 to
    // 4.
    const int quad[6] = {77, 4, 1, 2, 3, 4};
    a.setTaperElement(quad, corners, positions);
    a.setMoveMode(3);
    a.setPartner(&b);

    int ints[6] = {};
    nodesmooth* got[4] = {};
    double gotPositions[4][3] = {};
    a.getTaperElement(ints, got, gotPositions);
    EXPECT_EQ(std::vector<int>(ints, ints + 6), std::vector<int>(quad, quad + 6));
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(got[k], corners[k]);
        for (int j = 0; j < 3; ++j)
            EXPECT_EQ(gotPositions[k][j], positions[k][j]);
    }
    EXPECT_EQ(a.getMoveMode(), 3);
    EXPECT_EQ(a.getPartner(), &b);

    // A triangle writes back its three ids and leaves the caller's fourth
    // slot alone.
    const int tri[5] = {78, 3, 5, 6, 7};
    // The array ends after the third node id, so the setter must take its length from the count in
    // slot 1; reading a sixth int would overrun it.
    b.setTaperElement(tri, corners, positions);
    int back[6] = {-1, -1, -1, -1, -1, -9};
    // The corner and position outputs may be null when only the ids are wanted.
    b.getTaperElement(back, nullptr, nullptr);
    EXPECT_EQ(std::vector<int>(back, back + 6), (std::vector<int>{78, 3, 5, 6, 7, -9}));
}
