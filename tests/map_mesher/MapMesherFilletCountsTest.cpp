// The map mesher's fillet rule: the arcs of a four-sided fillet take the
// host's count per quarter circle, no element shorter than an eighth of the
// element size, at any scale.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>
#include <vector>

#include "MeshEdgeAdapter.h"
#include "MeshFaceAdapter.h"
#include "SuperMeshEdgeAdapter.h"
#include "qorSurfaceMapMesher.h"

namespace {

// The radius a straight side reports. It is not scaled with the model, as it stays far above the
// arc radii even at scale 1e6.
constexpr double kArcStraightRadius = 1e30;

// A side with settable answers that records what the fillet rule does to it. count holds the
// present or assigned number of elements, while written counts the assignments, so a side left
// alone can be told from one given the same number again.
class ArcCountSide : public qorhost::SuperMeshEdgeAdapter {
public:
    int queryId() const override { return 1; }
    double queryLength() override { return length; }
    double queryMeanCurveRadius() override { return radius; }
    // The status is whatever the row sets, with no recomputation. The rows use 5 for a count given
    // by the host and 1 for a meshed side; both must keep their count.
    int queryIntervalStatus(bool /*recompute*/) override { return kind; }
    int computeIntervalSum() override { return count; }
    void distributeIntervals(int total) override
    {
        count = total;
        ++written;
    }
    ISuperMeshEdge* queryOpposite() override { return opposite; }
    double length = 1.0, radius = kArcStraightRadius;
    int kind = 0, count = 0, written = 0;
    ISuperMeshEdge* opposite = nullptr;
};

class ArcCountFace : public qorhost::MeshFaceAdapter {
public:
    // Pairs side 0 with 2 and side 1 with 3 by pointers into the caller's array. The face holds
    // that array by reference, so the array must outlive it and stay where it is.
    explicit ArcCountFace(std::array<ArcCountSide, 4>& four) : sides(four)
    {
        for (int k = 0; k < 4; ++k)
            sides[static_cast<size_t>(k)].opposite = &sides[static_cast<size_t>((k + 2) % 4)];
    }
    int queryId() const override { return 1; }
    int queryAppId() const override { return 1; }
    bool isFillet() override { return fillet; }
    bool hasMapSides() override { return true; }
    int getMapSides(ISuperMeshEdge** out) override
    {
        for (int k = 0; k < 4; ++k)
            out[k] = &sides[static_cast<size_t>(k)];
        return 4;
    }
    int queryElementSize(double* value) override
    {
        *value = size;
        return 0;
    }
    int queryMeshType() override { return type; }
    void setMeshType(int value) override { type = value; }
    // Sets whole to 1 when the count is for the full circle, so 16 with whole set means the same
    // as 4 per quarter.
    int queryFilletElementCount(int* whole) override
    {
        *whole = around ? 1 : 0;
        return hostCount;
    }
    std::array<ArcCountSide, 4>& sides;
    bool fillet = true;
    double size = 1.0;
    int type = 4;
    int hostCount = 4;
    bool around = false;
};

// Length over radius gives an arc's angle, and the angle in quarter circles times the host's count
// gives the elements. A half circle has length pi at radius 1, so 2 quarters times 4 make 8. A
// larger count already present wins, as 6 does over 4.
TEST(MapMesherFilletCounts, ArcsTakeTheQuarterCountNeverShorterThanAnEighthOfTheSize)
{
    struct Row {
        const char* what;
        double arcLength, arcRadius, railLength, size;
        int hostCount;
        bool around;  // the host count is for the full circle
        int arcKind, arcCount;
        int status;
        bool arcsOnFirstPair;
        int expected;        // count on both arcs
        int expectedStatus;
    };
    const double quarter = std::numbers::pi / 2.0;
    // In the size / 8 row the size is 8, so the limit is 1. Four elements on an arc of 1.57 would
    // be 0.39 long, so the count comes from 1.57 / 1 instead, which gives 2 as a whole number. In
    // the long-arc row 20 / 12.73 is again a quarter circle, hence 4, although the arcs are longer
    // than the rails.
    const std::vector<Row> rows = {
        {"quarter circle, 4 per quarter", quarter, 1.0, 10.0, 1.0, 4, false, 0, 0, 4, true, 4, 4},
        {"half circle", 2 * quarter, 1.0, 10.0, 1.0, 4, false, 0, 0, 4, true, 8, 4},
        {"a count for the full circle", quarter, 1.0, 10.0, 1.0, 16, true, 0, 0, 4, true, 4, 4},
        {"present count larger", quarter, 1.0, 10.0, 1.0, 4, false, 0, 6, 4, true, 6, 4},
        {"elements under size / 8: shorter arc over size / 8", quarter, 1.0, 10.0, 8.0, 4, false, 0, 0, 4, true,
         2, 4},
        {"no quarter count: nothing asked", quarter, 1.0, 10.0, 1.0, 0, false, 0, 0, 4, true, 0, 4},
        {"an arc with the host's count keeps it", quarter, 1.0, 10.0, 1.0, 4, false, 5, 3, 4, true, 3, 4},
        {"a meshed arc keeps its count", quarter, 1.0, 10.0, 1.0, 4, false, 1, 2, 4, true, 2, 4},
        {"long arcs, short straight rails: the arcs are still the curved pair", 20.0, 20.0 / quarter, 1.0, 1.0, 4,
         false, 0, 0, 4, true, 4, 4},
        {"status 5 left alone", quarter, 1.0, 10.0, 1.0, 4, false, 0, 0, 5, true, 0, 5},
    };
    // Lengths, radii and element size grow together, so the counts must not change. A fixed length
    // tolerance in the rule would show up at 1e-6 or 1e6.
    for (double scale : {1.0, 1e-6, 1e6}) {
        for (const Row& row : rows) {
            std::array<ArcCountSide, 4> sides;
            ArcCountFace face(sides);
            // Index of the first arc. The arcs are a and a + 2, the rails are 1 - a and the side
            // opposite it.
            const int a = row.arcsOnFirstPair ? 0 : 1;
            for (int k = 0; k < 4; ++k) {
                ArcCountSide& side = sides[static_cast<size_t>(k)];
                const bool arc = k % 2 == a;
                side.length = scale * (arc ? row.arcLength : row.railLength);
                // Curvature is what marks the arcs: they get a finite radius and the rails the
                // straight one, whatever their lengths.
                side.radius = arc ? scale * row.arcRadius : kArcStraightRadius;
                if (arc) {
                    side.kind = row.arcKind;
                    side.count = row.arcCount;
                }
            }
            face.size = scale * row.size;
            face.hostCount = row.hostCount;
            face.around = row.around;
            face.type = row.status;
            qorSurfaceMapMesher::getInstance()->assignFilletIntervals(&face);
            EXPECT_EQ(sides[static_cast<size_t>(a)].count, row.expected) << row.what << " at " << scale;
            EXPECT_EQ(sides[static_cast<size_t>(a + 2)].count, row.expected) << row.what << " at " << scale;
            // The rule gives counts to the arcs; a rail must not even be assigned its old count
            // again, which is why written is checked and not count.
            EXPECT_EQ(sides[static_cast<size_t>(1 - a)].written, 0) << row.what << " at " << scale;
            EXPECT_EQ(face.type, row.expectedStatus) << row.what << " at " << scale;
        }
    }
}

// One face goes through all the cases, and written adds up over them. The cases that must leave
// the sides alone therefore come first, before the one that does assign counts.
TEST(MapMesherFilletCounts, FacesTheRuleDoesNotApplyToAreLeftAlone)
{
    std::array<ArcCountSide, 4> sides;
    ArcCountFace face(sides);
    for (int k = 0; k < 4; ++k) {
        // An arc of length 1.5 at radius 1 is a little under a quarter circle: 1.5 / 1.571 times 4
        // is 3.82, which becomes the 4 expected at the end.
        sides[static_cast<size_t>(k)].length = k % 2 == 0 ? 1.5 : 10.0;
        sides[static_cast<size_t>(k)].radius = k % 2 == 0 ? 1.0 : kArcStraightRadius;
    }
    qorSurfaceMapMesher* mesher = qorSurfaceMapMesher::getInstance();
    // Not a fillet; an element size that is no size; rails that do not face
    // each other (status 5, arcs counted still).
    face.fillet = false;
    mesher->assignFilletIntervals(&face);
    EXPECT_EQ(sides[0].written, 0);
    face.fillet = true;
    // NaN is listed beside zero and the negative size because it fails every ordered comparison,
    // so a test such as size <= 0 alone would let it through.
    for (double size : {0.0, -1.0, std::nan("")}) {
        face.size = size;
        mesher->assignFilletIntervals(&face);
        EXPECT_EQ(sides[0].written, 0) << size;
        EXPECT_EQ(face.type, 4) << size;
    }
    face.size = 1.0;
    // Breaking the link from one rail is enough, though side 3 still names side 1 as its opposite.
    // The arcs keep their links and are still counted, while the mesh type goes from 4 to 5.
    sides[1].opposite = nullptr;
    mesher->assignFilletIntervals(&face);
    EXPECT_EQ(sides[0].count, 4);
    EXPECT_EQ(face.type, 5);
    // A null face must be accepted; the check is that the call returns.
    mesher->assignFilletIntervals(nullptr);
}

// An edge whose count is fixed once. A fixed value of 0 means the host gave none, and that is the
// state in which the mesher may fill one in.
class SizedFilletEdge : public qorhost::MeshEdgeAdapter {
public:
    SizedFilletEdge(double edgeLength, double edgeSize, int fixedCount)
        : length(edgeLength), size(edgeSize), fixed(fixedCount)
    {
    }
    int queryId() const override { return 1; }
    int queryAppId() const override { return 1; }
    double queryLength() override { return length; }
    double queryElementSize() override { return size; }
    bool hasFixedIntervals() override { return fixed > 0; }
    void setFixedIntervals(int* count) override
    {
        // The first count stays and later ones are ignored, so an edge counted by the host cannot
        // be overwritten.
        if (fixed <= 0)
            fixed = *count;
    }
    int queryIntervals() override { return fixed; }
    double length, size;
    int fixed;
};

// A fillet without map sides, which makes the mesher work from its plain edges. It stores the size
// factor it is given; scale starts at 0.0, so that value afterwards shows that no factor was set.
class SizedFilletFace : public qorhost::MeshFaceAdapter {
public:
    int queryId() const override { return 1; }
    int queryAppId() const override { return 1; }
    bool isFillet() override { return true; }
    int queryNumLoops() override { return 1; }
    int queryNumEdges() override { return static_cast<int>(edges.size()); }
    int getEdges(IMeshEdge** out) override
    {
        // The pointers handed out lead into the edges vector, so edges must not be added or
        // removed while a caller still holds them.
        for (size_t k = 0; k < edges.size(); ++k)
            out[k] = &edges[k];
        return static_cast<int>(edges.size());
    }
    int queryElementSize(double* value) override
    {
        *value = size;
        return 0;
    }
    int setSizeScale(double value) override
    {
        scale = value;
        return 0;
    }
    int queryMeshType() override { return type; }
    bool hasMapSides() override { return false; }
    std::vector<SizedFilletEdge> edges;
    double size = 1.0, scale = 0.0;
    int type = 5;
};

// A side of a three-sided fillet: its own or its twin's host count.
class CornerFilletSide : public qorhost::SuperMeshEdgeAdapter {
public:
    int queryId() const override { return id; }
    double queryLength() override { return length; }
    double queryMeanCurveRadius() override { return radius; }
    int computeIntervalSum() override { return count; }
    // Writes the value in either case and returns true when it is positive, so 0 stands for a side
    // without a host count.
    bool getLockedIntervals(int* value) override
    {
        *value = locked;
        return locked > 0;
    }
    ISuperMeshEdge* queryTwin() override { return twin; }
    void distributeIntervals(int total) override { count = total; }
    int setClanId(int value, int /*mode*/) override
    {
        clan = value;
        return 0;
    }
    int queryClanId() override { return clan; }
    // The status is 0 for each side, so a host count can be seen through getLockedIntervals, on
    // the side or its twin, and not through the status.
    int queryIntervalStatus(bool /*recompute*/) override { return 0; }
    int id = 1;
    double length = 1.0, radius = kArcStraightRadius;
    int count = 0, locked = 0, clan = 0;
    ISuperMeshEdge* twin = nullptr;
};

// A fillet with three map sides. Its inherited edges stay empty in the test below, yet assignment
// succeeds, because the mapped sides are used; an unmapped fillet with no edges gives 18.
class CornerFilletFace : public SizedFilletFace {
public:
    bool hasMapSides() override { return true; }
    int getMapSides(ISuperMeshEdge** out) override
    {
        for (int k = 0; k < 3; ++k)
            out[k] = &sides[static_cast<size_t>(k)];
        // The array has four slots even for three sides, and the unused one is set to null so that
        // no stale pointer is read from it.
        out[3] = nullptr;
        return 3;
    }
    int queryFilletElementCount(int* whole) override
    {
        *whole = 0;
        return 4;
    }
    IFace* queryGeomFace() override { return nullptr; }
    std::array<CornerFilletSide, 3> sides;
};

// The two counted edges have total length 2 and 8 elements, a mean of 0.25. The open edges of
// lengths 2 and 3 then take 2 / 0.25 = 8 and 3 / 0.25 = 12. With sizes 0.1 and 0.6 the length used
// is 3.0 / 6 = 0.5 instead, giving 4 and 6.
TEST(MapMesherFilletCounts, UnmappedFilletsTakeTheMeanLengthOfTheirHostCountedEdges)
{
    struct Row {
        const char* what;
        double smallSize, largeSize, faceSize;
        int expected[2];  // counts of the edges of lengths 2 and 3
        double expectedScale;
    };
    // Two host-counted edges of length 1 with 4 elements each: mean 0.25.
    const std::vector<Row> rows = {
        {"mean length of the counted edges", 0.3, 0.3, 0.3, {8, 12}, 0.25 / 0.3},
        {"sizes differ sixfold: a sixth of the size", 0.1, 0.6, 3.0, {4, 6}, 0.5},
        {"a small size factor stays at one half", 0.3, 0.3, 1.0, {8, 12}, 0.5},
    };
    for (double scale : {1.0, 1e-6, 1e6}) {
        for (const Row& row : rows) {
            SizedFilletFace face;
            // The second edge alone carries largeSize, so it decides whether the sizes on the face
            // differ. The last two have no count and are the ones to be filled in.
            face.edges = {{scale * 1.0, scale * row.smallSize, 4},
                          {scale * 1.0, scale * row.largeSize, 4},
                          {scale * 2.0, scale * row.smallSize, 0},
                          {scale * 3.0, scale * row.smallSize, 0}};
            face.size = scale * row.faceSize;
            IMeshFace* list[1] = {&face};
            ASSERT_EQ(qorSurfaceMapMesher::getInstance()->assignFilletFaceSizes(1, list), 0) << row.what;
            EXPECT_EQ(face.edges[2].fixed, row.expected[0]) << row.what << " at " << scale;
            EXPECT_EQ(face.edges[3].fixed, row.expected[1]) << row.what << " at " << scale;
            EXPECT_EQ(face.edges[0].fixed, 4) << row.what << " at " << scale;
            // The size factor is the element length over the face size, 0.25 / 0.3 in the first
            // row, so it is the same at every scale. In the third row 0.25 / 1.0 is raised to 0.5,
            // but the counts still follow from 0.25.
            EXPECT_NEAR(face.scale, row.expectedScale, 1e-9) << row.what << " at " << scale;
        }
    }

    // No host-counted edge: nothing to follow.  No edges at all: 18.
    SizedFilletFace open;
    open.edges = {{1.0, 0.3, 0}, {2.0, 0.3, 0}};
    IMeshFace* one[1] = {&open};
    EXPECT_EQ(qorSurfaceMapMesher::getInstance()->assignFilletFaceSizes(1, one), 0);
    EXPECT_EQ(open.edges[1].fixed, 0);
    // The factor is still at its starting value: without a counted edge the face size is left as
    // it was.
    EXPECT_EQ(open.scale, 0.0);
    SizedFilletFace bare;
    IMeshFace* none[1] = {&bare};
    EXPECT_EQ(qorSurfaceMapMesher::getInstance()->assignFilletFaceSizes(1, none), 18);
    // The same list with a count of 0 returns 0, so the 18 above comes from the face and not from
    // the call.
    EXPECT_EQ(qorSurfaceMapMesher::getInstance()->assignFilletFaceSizes(0, none), 0);
}

// Both passes use the same face. The first shows that a host count protects a side, its own or its
// twin's; the second takes the lock off side 1 and expects that side to be counted.
TEST(MapMesherFilletCounts, ThreeSidedFilletSidesTakeTheQuarterCountUnlessTheHostCountedThem)
{
    for (double scale : {1.0, 1e-6, 1e6}) {
        CornerFilletFace face;
        face.type = 4;
        CornerFilletSide twin;
        // The twin's 7 differs from the 2 on the side itself, so the check shows that the side
        // keeps its own number and does not copy the twin's.
        twin.locked = 7;
        // A half-circle arc (8 at 4 per quarter), a side the host counted,
        // a side whose twin the host counted.
        face.sides[0].id = 1;
        // Length pi at radius 1 is two quarter circles, so 2 times 4 gives 8.
        face.sides[0].length = scale * std::numbers::pi;
        face.sides[0].radius = scale;
        face.sides[1].id = 2;
        face.sides[1].locked = 3;
        face.sides[1].count = 3;
        face.sides[2].id = 3;
        face.sides[2].twin = &twin;
        face.sides[2].count = 2;
        IMeshFace* list[1] = {&face};
        ASSERT_EQ(qorSurfaceMapMesher::getInstance()->assignFilletFaceSizes(1, list), 0);
        EXPECT_EQ(face.sides[0].count, 8) << scale;
        EXPECT_EQ(face.sides[1].count, 3) << scale;
        EXPECT_EQ(face.sides[2].count, 2) << scale;
        // A straight side takes the quarter count.
        face.sides[1].locked = 0;
        // The old count has to go together with the lock, so that the 4 checked below can come
        // from nothing but the new assignment.
        face.sides[1].count = 0;
        face.sides[1].length = scale;
        ASSERT_EQ(qorSurfaceMapMesher::getInstance()->assignFilletFaceSizes(1, list), 0);
        // Length over the straight radius would give an angle of nearly zero, so a straight side
        // takes the 4 per quarter as it is.
        EXPECT_EQ(face.sides[1].count, 4) << scale;
    }
}

}  // namespace
