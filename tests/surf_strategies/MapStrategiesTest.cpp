// The strategies that work through a face's background triangle map: round
// trips on flattened reference faces, points off the map, the settling of a
// map that holds only its flattened coordinates, and the flattening report.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FlatteningStrategy.h"
#include "ITriangleMap.h"
#include "ParamSpaceStrategy.h"
#include "SpaceStrategyFixture.h"
#include "qorOptionCache.h"

namespace surfstrategies {
namespace {

using qorhost::ReferenceGeometry;

// Every node of a flattened map maps to its own (u, v) and back to its own
// point, on a tilted plate and on a curved sheet.
TEST_F(SpaceStrategyTest, FlattenedMapsRoundTripAtTheirNodes)
{
    const struct {
        const char* name;
        ReferenceGeometry (*make)();
    } cases[] = {
        {"tilted grid plate", &ReferenceGeometry::planarGridPlate},
        {"s-curve sheet", &ReferenceGeometry::sCurveSheet},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        IMeshFace* face = loadedFace(c.make());
        ASSERT_NE(face, nullptr);
        ITriangleMap* map = face->getLoadedTriangleMap();
        ASSERT_NE(map, nullptr);
        face->setTriangleMap(map);
        FlatteningStrategy flattening(face->queryAppId(), map);
        ParamSpaceStrategy parameters(face);
        const int n = map->GetNumNodes();
        ASSERT_GT(n, 3);
        for (ISpaceStrategy* strategy : {static_cast<ISpaceStrategy*>(&flattening),
                                         static_cast<ISpaceStrategy*>(&parameters)}) {
            EXPECT_EQ(strategy->queryFidelity(), 1.0);
            for (int i = 0; i < n; ++i) {
                double uv[2] = {0.0, 0.0};
                Point3 p = {0.0, 0.0, 0.0};
                map->GetNodeParam(i, uv);
                map->GetNodeCoords(i, p.data());
                double u = 0.0, v = 0.0;
                EXPECT_EQ(strategy->mapToPlane(p[0], p[1], p[2], &u, &v), 0);
                EXPECT_NEAR(u, uv[0], 1e-9) << i;
                EXPECT_NEAR(v, uv[1], 1e-9) << i;
                Point3 q = {0.0, 0.0, 0.0};
                EXPECT_EQ(strategy->mapToSpace(uv[0], uv[1], &q[0], &q[1], &q[2], 0), 0);
                EXPECT_LT(distance(p, q), 1e-9) << i;
            }
        }
    }
}

// Off the map the flattening strategy answers the map's failure with
// (u, v, 0); the parameter plane answers 0 with what the map wrote.
TEST_F(SpaceStrategyTest, PointsOffTheMap)
{
    IMeshFace* face = loadedFace(ReferenceGeometry::planarGridPlate());
    ASSERT_NE(face, nullptr);
    ITriangleMap* map = face->getLoadedTriangleMap();
    face->setTriangleMap(map);
    FlatteningStrategy flattening(face->queryAppId(), map);
    Point3 q = {1.0, 1.0, 1.0};
    EXPECT_NE(flattening.mapToSpace(1e6, -1e6, &q[0], &q[1], &q[2], 0), 0);
    EXPECT_EQ(q, (Point3{1e6, -1e6, 0.0}));
    ParamSpaceStrategy parameters(face);
    EXPECT_EQ(parameters.mapToSpace(1e6, -1e6, &q[0], &q[1], &q[2], 0), 0);
}

// A map that holds its flattened coordinates and no 3-D points is settled:
// the coordinates are written back, the length scale factors are computed,
// and under curvature or smart size control the condition too.
TEST_F(SpaceStrategyTest, AMapWithOnlyFlattenedCoordinatesIsSettled)
{
    for (int option : {0, 2, 4}) {
        SCOPED_TRACE(option);
        qorOptionCache::overrideSizeControlOption(option);
        PartialTriangleMap map;
        map.points = {{std::array<double, 2>{0.0, 0.0}, std::nullopt},
                      {std::array<double, 2>{1.0, 0.0}, std::nullopt},
                      {std::array<double, 2>{0.0, 1.0}, std::nullopt}};
        map.triangles = {{0, 1, 2}};
        FlatteningStrategy flattening(7, &map);
        EXPECT_EQ(map.lengthScaleRuns, 1);
        EXPECT_EQ(map.conditionRuns, option == 0 ? 0 : 1);
        EXPECT_EQ(map.points[1].uv, (std::array<double, 2>{1.0, 0.0}));
    }
    // A map with both kinds is left alone.
    PartialTriangleMap both;
    both.points = {{std::array<double, 2>{0.0, 0.0}, Point3{0.0, 0.0, 0.0}}};
    both.triangles = {{0, 0, 0}};
    FlatteningStrategy untouched(7, &both);
    EXPECT_EQ(both.lengthScaleRuns, 0);
}

TEST_F(SpaceStrategyTest, FlatteningMethodReport)
{
    PartialTriangleMap map;
    FlatteningStrategy flattening(1, &map);
    const std::string banner = "====================Flattening method used====================\n";
    const std::string closing = "==========================================================\n";
    const struct {
        unsigned code;
        std::vector<std::string> lines;
    } cases[] = {
        {0, {}},
        {1, {banner, "          Maximum Area Plane Used \n", closing}},
        {3, {banner, "          Fast Flatten + 250 smoothing(Phase 2) used \n", closing}},
        {6, {banner, "          FULL NTI solve (Phase 5) used \n", closing}},
        {7, {banner, closing}},
    };
    for (const auto& c : cases) {
        host.debug.printedTexts.clear();
        flattening.reportFlatteningMethod(c.code);
        EXPECT_EQ(host.debug.printedTexts, c.lines) << c.code;
    }
}

}  // namespace
}  // namespace surfstrategies
