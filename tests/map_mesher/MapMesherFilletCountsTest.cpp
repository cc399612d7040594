// The map mesher's fillet rule: the arcs of a four-sided fillet take the
// host's count per quarter circle, no element shorter than an eighth of the
// element size, at any scale.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>
#include <vector>

#include "MeshFaceAdapter.h"
#include "SuperMeshEdgeAdapter.h"
#include "qorSurfaceMapMesher.h"

namespace {

constexpr double kArcStraightRadius = 1e30;

class ArcCountSide : public qorhost::SuperMeshEdgeAdapter {
public:
    int queryId() const override { return 1; }
    double queryLength() override { return length; }
    double queryMeanCurveRadius() override { return radius; }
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
    for (double scale : {1.0, 1e-6, 1e6}) {
        for (const Row& row : rows) {
            std::array<ArcCountSide, 4> sides;
            ArcCountFace face(sides);
            const int a = row.arcsOnFirstPair ? 0 : 1;
            for (int k = 0; k < 4; ++k) {
                ArcCountSide& side = sides[static_cast<size_t>(k)];
                const bool arc = k % 2 == a;
                side.length = scale * (arc ? row.arcLength : row.railLength);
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
            EXPECT_EQ(sides[static_cast<size_t>(1 - a)].written, 0) << row.what << " at " << scale;
            EXPECT_EQ(face.type, row.expectedStatus) << row.what << " at " << scale;
        }
    }
}

TEST(MapMesherFilletCounts, FacesTheRuleDoesNotApplyToAreLeftAlone)
{
    std::array<ArcCountSide, 4> sides;
    ArcCountFace face(sides);
    for (int k = 0; k < 4; ++k) {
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
    for (double size : {0.0, -1.0, std::nan("")}) {
        face.size = size;
        mesher->assignFilletIntervals(&face);
        EXPECT_EQ(sides[0].written, 0) << size;
        EXPECT_EQ(face.type, 4) << size;
    }
    face.size = 1.0;
    sides[1].opposite = nullptr;
    mesher->assignFilletIntervals(&face);
    EXPECT_EQ(sides[0].count, 4);
    EXPECT_EQ(face.type, 5);
    mesher->assignFilletIntervals(nullptr);
}

}  // namespace
