// Density records whose values no mesh can follow, or that ask for more
// nodes than an edge carries, over the reference host's plate (bottom edge
// 201 from (0,0,0) to (10,0,0)): the edge fails with 111 (and a warning) or
// 28, keeps no node, and the process lives.
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "IMeshEdge.h"
#include "MeshGeometryTestBase.h"
#include "mutCountDistribution.h"
#include "qorCurveFreeMesher.h"

namespace {

constexpr int kBottom = 201;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

QOR_TzEdgeDensityData record(int type, double v1, double v2 = 0.0, double v3 = 0.0, double v4 = 0.0)
{
    return QOR_TzEdgeDensityData{type, v1, v2, v3, v4};
}

class DensityHostValuesTest : public MeshGeometryTestBase {
protected:
    void SetUp() override
    {
        MeshGeometryTestBase::SetUp();
        host.meshOptions.on_querySizeControlOption = [] { return 1; };
    }
    qorCurveFreeMesher& mesher() { return *qorMeshToolFactory::getInstance()->get1DMesher(0); }

    bool warned(int code) const
    {
        for (const auto& r : host.errorHandler.warnings)
            if (r.code == code && r.entityKind == 3 && r.entityId == kBottom)
                return true;
        return false;
    }

    // Applies the record to a fresh plate's bottom edge; the status.
    int applyFresh(const QOR_TzEdgeDensityData& data)
    {
        restart();
        use(qorhost::ReferenceGeometry::plateWithCircularHole());
        edge = factory().getMeshEdge(kBottom);
        QOR_TzEdgeDensityData copy = data;
        return mesher().meshWithDensity(edge, &copy);
    }

    IMeshEdge* edge = nullptr;
};

// Sizes far below the edge (1e-9 on a length of 10) once made a count that
// wrapped to INT_MIN and wrote positions 16 GB before their buffer.  Tiny
// sizes keep the record's limit of 100 intervals; sizes that are not
// numbers, or negative, are bad input.
TEST_F(DensityHostValuesTest, SizeRangeWithTinySizesStaysWithinItsLimit)
{
    ASSERT_EQ(applyFresh(record(3, 1e-9, 1e-9)), 0);
    EXPECT_EQ(edge->queryNumOwnNodes(), 99);
    ASSERT_EQ(applyFresh(record(3, 1e-300, 1e-300)), 0);
    EXPECT_EQ(edge->queryNumOwnNodes(), 99);
}

TEST_F(DensityHostValuesTest, ValuesNoMeshFollowsAreBadInput)
{
    struct Case {
        const char* name;
        QOR_TzEdgeDensityData data;
    };
    const std::vector<Case> cases = {
        {"count not a number", record(0, kNaN, 1.0)},
        {"infinite count", record(0, kInf, 1.0)},
        {"negative count", record(0, -4.0, 1.0)},
        {"ratio not a number", record(0, 4.0, kNaN)},
        {"ratio zero", record(0, 4.0, 0.0)},
        {"first length not a number", record(2, kNaN, 1.0)},
        {"negative last length", record(2, 1.0, -1.0)},
        {"first length below 2^-23 of the edge", record(2, 1e-7, 1.0)},
        {"sizes not numbers", record(3, kNaN, kNaN)},
        {"one size not a number", record(3, 1.0, kNaN)},
        {"negative size", record(3, -1.0, 3.0)},
        {"end length not a number", record(4, kNaN, 2.0)},
        {"middle length below 2^-23 of the edge", record(4, 1.0, 1e-8)},
        {"parabola size not a number", record(7, kNaN, 1.0)},
        {"negative parabola size", record(7, 1.0, -2.0)},
        {"geometry parameter not a number", record(1, 0.0, 0.0, kNaN, 1.0)},
        {"geometry value not a number", record(1, kNaN, 0.0, 0.0, 1.0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(applyFresh(c.data), 111);
        EXPECT_FALSE(edge->isFrozenDataLoaded());
        EXPECT_EQ(edge->queryNumOwnNodes(), 0);
        EXPECT_TRUE(warned(111));
    }
}

// The node limit holds for every record type: what would carry more than a
// million nodes fails with 28 and makes none.
TEST_F(DensityHostValuesTest, RecordsBeyondTheNodeLimitFailWithTwentyEight)
{
    struct Case {
        const char* name;
        QOR_TzEdgeDensityData data;
    };
    const std::vector<Case> cases = {
        {"two million elements", record(0, 2e6, 1.0)},
        {"a count beyond the int range", record(0, 1e300, 1.0)},
        {"first and last lengths of 5e-6", record(2, 5e-6, 5e-6)},
        {"symmetric series from 5e-6", record(4, 5e-6, 5e-6)},
        {"parabola of 5e-6", record(7, 5e-6, 5e-6)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(applyFresh(c.data), 28);
        EXPECT_FALSE(edge->isFrozenDataLoaded());
        EXPECT_EQ(edge->queryNumOwnNodes(), 0);
    }
    // Just below the limit is meshed.
    EXPECT_EQ(applyFresh(record(0, 1e6, 1.0)), 0);
    EXPECT_EQ(edge->queryNumOwnNodes(), 999999);
}

// The geometry cannot be evaluated past 0.6 of the edge: the count record
// of 4 elements fails after its first nodes, keeps none of them, and meshes
// as a first try once the geometry answers.
TEST_F(DensityHostValuesTest, APlacementThatFailsPartWayKeepsNoNode)
{
    restart();
    use(qorhost::ReferenceGeometry::plateWithCircularHole());
    auto honest = host.edge.on_queryPointAtParameter;
    bool broken = true;
    host.edge.on_queryPointAtParameter = [&](int id, double t, double* p) {
        return broken && t > 0.6 ? -1 : honest(id, t, p);
    };
    edge = factory().getMeshEdge(kBottom);
    QOR_TzEdgeDensityData data = record(0, 4.0, 1.0);
    EXPECT_NE(mesher().meshWithDensity(edge, &data), 0);
    EXPECT_FALSE(edge->isFrozenDataLoaded());
    EXPECT_EQ(edge->queryNumOwnNodes(), 0);
    broken = false;
    ASSERT_EQ(mesher().meshWithDensity(edge, &data), 0);
    EXPECT_EQ(edge->queryNumOwnNodes(), 3);
}

// ---- the conversions under the records

TEST(CountConversion, TruncatesAndClampsEveryDouble)
{
    struct Case {
        double value;
        int count;
    };
    for (const Case& c : {Case{0.0, 0}, Case{2.9, 2}, Case{-2.9, -2}, Case{kNaN, 0}, Case{1e300, INT_MAX},
                          Case{-1e300, INT_MIN}, Case{kInf, INT_MAX}, Case{-kInf, INT_MIN},
                          Case{2147483647.0, INT_MAX}, Case{2147483646.5, 2147483646}}) {
        EXPECT_EQ(truncatedCount(c.value), c.count) << c.value;
    }
}

TEST(CountConversion, UniformPositionsOfTinySizesStayWithinTheLimit)
{
    std::vector<double> positions(101, -1.0);
    int limit = 100;
    ASSERT_EQ(mutUniformPositionsFromSizes(&limit, 1e-10, 1e-10, 1.0, positions.data()), 0);
    EXPECT_EQ(limit, 100);
    EXPECT_EQ(positions[100], 1.0);
    EXPECT_NEAR(positions[99], 99e-10, 1e-18);
    limit = 100;
    EXPECT_EQ(mutUniformPositionsFromSizes(&limit, kNaN, 1.0, 1.0, positions.data()), 1);
}

TEST(CountConversion, GeometricSeriesBeyondTheLimitIsNotBuilt)
{
    double first = 1e-7;
    double last = 1e-7;
    int count = 0;
    double ratio = 0.0;
    EXPECT_EQ(mutGeometricProgression(&first, &last, 10.0, &count, &ratio), 28);
    EXPECT_EQ(count, 1);
    first = 1e-7;
    last = 1.0;
    EXPECT_EQ(mutGeometricProgression(&first, &last, 10.0, &count, &ratio), 0);
    EXPECT_LT(count, 1000);
    first = kNaN;
    EXPECT_EQ(mutGeometricProgression(&first, &last, 10.0, &count, &ratio), 1);
}

}  // namespace
