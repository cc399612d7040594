// Geometric measures, smoothing and topology export of the triangle map.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "MapFixtures.h"
#include "ReferenceGeometry.h"

using qorhost::ReferenceGeometry;
using namespace trimaptest;

namespace {

// The grid of 3 x 3 nodes with (u, v) twice (x, y), and a separate triangle
// whose three corners coincide in space (nodes 9, 10, 11).
MapInput gridWithCollapsedTriangle()
{
    MapInput in = grid(3, 3, 2.0);
    for (int k = 0; k < 3; ++k)
        in.xyz.insert(in.xyz.end(), {5.0, 5.0, 5.0});
    in.uv.insert(in.uv.end(), {10.0, 0.0, 11.0, 0.0, 10.0, 1.0});
    in.tris.insert(in.tris.end(), {9, 10, 11});
    return in;
}

MapInput fromFace(const ReferenceGeometry::Face& f, bool withNormals)
{
    MapInput in;
    std::map<int, int> index;
    for (size_t i = 0; i < f.nodes.size(); ++i) {
        index[f.nodes[i]] = static_cast<int>(i);
        in.xyz.insert(in.xyz.end(), f.xyz[i].begin(), f.xyz[i].end());
        in.uv.insert(in.uv.end(), f.uv[i].begin(), f.uv[i].end());
        if (withNormals)
            in.normals.insert(in.normals.end(), f.normals[i].begin(), f.normals[i].end());
    }
    for (const auto& t : f.facets)
        for (int id : t)
            in.tris.push_back(index.at(id));
    return in;
}

}  // namespace

TEST(TriangleMapMeasures, LengthScaleFactorIsTheRatioOfIncidentLengthsAndOneWithoutSpatialLength)
{
    for (const int option : {0, 3}) {
        SCOPED_TRACE(testing::Message() << "size control option " << option);
        std::unique_ptr<OpenMap> map(makeMap(gridWithCollapsedTriangle()));
        map->setSizeControlOption(option);
        ASSERT_EQ(map->ComputeLengthScaleFactor(), 0);
        for (int n = 0; n < 9; ++n)
            EXPECT_NEAR(map->GetLengthScaleFactor(n), 2.0, 1e-12) << "node " << n;
        for (int n = 9; n < 12; ++n)
            EXPECT_EQ(map->GetLengthScaleFactor(n), 1.0) << "node " << n;
    }
    // Asked for a factor first, the map computes them.
    std::unique_ptr<OpenMap> lazy(makeMap(gridWithCollapsedTriangle()));
    lazy->setSizeControlOption(3);
    EXPECT_EQ(lazy->factors(), nullptr);
    EXPECT_NEAR(lazy->GetLengthScaleFactor(4), 2.0, 1e-12);
}

TEST(TriangleMapMeasures, LengthScaleFactorWithoutCoordinatesOrEdgesAnswersTheirCodes)
{
    // Without (u, v): 96, and every factor is the neutral 1.
    std::unique_ptr<OpenMap> noParams(makeMap(grid(3, 3, 2.0), false));
    noParams->setSizeControlOption(3);
    EXPECT_EQ(noParams->ComputeLengthScaleFactor(), 96);
    EXPECT_EQ(noParams->GetLengthScaleFactor(4), 1.0);

    // Three triangles on one side leave the map without edges: 97.
    MapInput fin;
    fin.xyz = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, -1, 0, 0, 0, 1};
    fin.uv = {0, 0, 1, 0, 0, 1, 0, -1, 0, 2};
    fin.tris = {0, 1, 2, 0, 1, 3, 0, 1, 4};
    std::unique_ptr<OpenMap> noEdges(makeMap(fin));
    ASSERT_TRUE(noEdges->IsTopologyMissing());
    EXPECT_EQ(noEdges->ComputeLengthScaleFactor(), 97);
}

TEST(TriangleMapMeasures, TriangleWithAStraightAngleAddsNothingToTheConditionButCounts)
{
    // Triangle 0 is right-angled with unit legs (its weight is 2 in both
    // planes); triangle 1 has its corner 3 on the segment from node 1 to
    // node 2 in space, so its angles are 0, 180 and 0.
    MapInput in;
    in.xyz = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0.5, 0.5, 0};
    in.uv = {0, 0, 1, 0, 0, 1, 1, 1};
    in.tris = {0, 1, 2, 1, 3, 2};
    std::unique_ptr<OpenMap> map(makeMap(in));
    ASSERT_EQ(map->ComputeFrobeniusNormCondition(), 0);
    ASSERT_NE(map->angles3d(), nullptr);
    EXPECT_NEAR(map->angles3d()[4], 180.0, 1e-9);
    const double* c = map->condition();
    ASSERT_NE(c, nullptr);
    EXPECT_NEAR(c[0], 1.0, 1e-12);   // 2 / (2 x 1)
    EXPECT_NEAR(c[1], 0.5, 1e-12);   // 2 / (2 x 2): the flat triangle counts
    EXPECT_NEAR(c[2], 0.5, 1e-12);
    EXPECT_EQ(c[3], 0.0);
    EXPECT_NEAR(map->GetInverseMeanCondition(), 1.0 / 0.5, 1e-12);

    // Without (u, v) the condition cannot be formed.
    std::unique_ptr<OpenMap> noParams(makeMap(in, false));
    EXPECT_EQ(noParams->ComputeFrobeniusNormCondition(), 96);
    EXPECT_EQ(noParams->GetInverseMeanCondition(), 0.0);
}

TEST(TriangleMapMeasures, AnglesAreasAndCentroidOfThePlateWithAHole)
{
    const MapInput in = fromFace(ReferenceGeometry::plateWithCircularHole().faces()[0], false);
    std::unique_ptr<OpenMap> map(makeMap(in));
    const double expected = 100.0 - 48.0 * std::sin(15.0 * M_PI / 180.0);
    double area3 = 0.0, area2 = 0.0;
    map->Compute3DArea(&area3);
    EXPECT_NEAR(area3, expected, 1e-9);
    ASSERT_EQ(map->Compute2DArea(&area2), 0);
    EXPECT_NEAR(std::fabs(area2), expected, 1e-9);

    ASSERT_EQ(map->Compute3DInteriorAngles(), 0);
    ASSERT_EQ(map->Compute2DInteriorAngles(), 0);
    for (int t = 0; t < map->GetNumTriangles(); ++t) {
        const double* a3 = map->angles3d() + 3 * t;
        const double* a2 = map->angles2d() + 3 * t;
        EXPECT_NEAR(a3[0] + a3[1] + a3[2], 180.0, 1e-9);
        EXPECT_NEAR(a2[0] + a2[1] + a2[2], 180.0, 1e-9);
    }

    double centre[3];
    EXPECT_EQ(map->ComputeCentroid(centre), map->GetNumNodes());
    double sum[3] = {0, 0, 0};
    for (int i = 0; i < in.numNodes(); ++i)
        for (int c = 0; c < 3; ++c)
            sum[c] += in.xyz[3 * i + c];
    for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(centre[c], sum[c] / in.numNodes(), 1e-12);

    // Without (u, v): no planar area, no planar angles.
    std::unique_ptr<OpenMap> noParams(makeMap(in, false));
    area2 = 5.0;
    EXPECT_EQ(noParams->Compute2DArea(&area2), -1);
    EXPECT_EQ(area2, 0.0);
    EXPECT_EQ(noParams->Compute2DInteriorAngles(), 0);
    EXPECT_EQ(noParams->angles2d(), nullptr);
}

TEST(TriangleMapMeasures, NormalsOfOneFacetAreUniformASecondFacetNormalAtANodeIsNot)
{
    const std::vector<int> ids = {1, 2, 3, 4};
    const std::vector<double> xyz = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};
    const std::vector<int> tris = {1, 2, 3, 1, 3, 4};
    const std::vector<double> normals = {0, 0, 1, 0, 0, 1};
    const std::vector<int> same = {0, 0, 0, 0, 0, 0};
    const std::vector<int> twoAtNode1 = {0, 0, 0, 1, 0, 0};  // node 1 sees both normals
    QorTriangleMap planar(3, true, 4, ids.data(), xyz.data(), xyz.data(), 2, tris.data(), same.data(), 2,
                          normals.data());
    EXPECT_TRUE(planar.HasUniformNormals());
    QorTriangleMap split(3, true, 4, ids.data(), xyz.data(), xyz.data(), 2, tris.data(), twoAtNode1.data(), 2,
                         normals.data());
    EXPECT_FALSE(split.HasUniformNormals());
}

TEST(TriangleMapMeasures, RadialNormalsOfTheReferenceCylinderMakeItCylindrical)
{
    const MapInput in = fromFace(ReferenceGeometry::cylinderSide().faces()[0], true);
    std::unique_ptr<OpenMap> map(makeMap(in));
    double centre[3], axis[3], radius = 0.0;
    ASSERT_TRUE(map->IsCylindrical(1e-3, 1e-6, centre, axis, &radius));
    EXPECT_NEAR(std::fabs(axis[2]), 1.0, 1e-9);
    EXPECT_NEAR(centre[0], 0.0, 1e-9);
    EXPECT_NEAR(centre[1], 0.0, 1e-9);
    EXPECT_NEAR(radius, 1.0, 1e-9);

    // The plain fit reports its offset and adds the residual to the sum.
    double offset = 9.0, sum = 0.5;
    bool within = false;
    EXPECT_TRUE(map->FitAxisFromNormals(-1.0, 0.0, &offset, &within, &sum, centre, axis, nullptr));
    EXPECT_TRUE(within);
    EXPECT_NEAR(offset, 0.0, 1e-9);
    EXPECT_NEAR(sum, 0.5, 1e-9);

    // A residual limit the fit does not beat.
    EXPECT_FALSE(map->IsCylindrical(1e-3, 0.0, centre, axis, &radius));

    // Normals tilted out of the plane (a cone): the offset is not 0.
    MapInput cone = in;
    for (size_t i = 0; i < cone.normals.size(); i += 3) {
        cone.normals[i] *= std::sqrt(0.75);
        cone.normals[i + 1] *= std::sqrt(0.75);
        cone.normals[i + 2] = 0.5;
    }
    std::unique_ptr<OpenMap> coneMap(makeMap(cone));
    EXPECT_FALSE(coneMap->IsCylindrical(1e-3, 1e-6, centre, axis, &radius));
    EXPECT_TRUE(coneMap->FitAxisFromNormals(0.5, 1e-3, &offset, &within, &sum, centre, axis, &radius));
    EXPECT_TRUE(within);
    EXPECT_NEAR(std::fabs(offset), 0.5, 1e-9);

    // Equal normals (a plane) and no normals are not cylinders.
    MapInput plane = in;
    for (size_t i = 0; i < plane.normals.size(); i += 3) {
        plane.normals[i] = plane.normals[i + 1] = 0.0;
        plane.normals[i + 2] = 1.0;
    }
    std::unique_ptr<OpenMap> planeMap(makeMap(plane));
    EXPECT_FALSE(planeMap->IsCylindrical(1e-3, 1e-6, centre, axis, &radius));
    MapInput bare = in;
    bare.normals.clear();
    std::unique_ptr<OpenMap> bareMap(makeMap(bare));
    EXPECT_FALSE(bareMap->FitAxisFromNormals(-1.0, 0.0, &offset, &within, &sum, centre, axis, &radius));
    EXPECT_FALSE(bareMap->IsCylindrical(1e-3, 1e-6, centre, axis, &radius));
}

TEST(TriangleMapMeasures, ZeroNormalsGiveNoAxisAndNoCylinder)
{
    MapInput in = fromFace(ReferenceGeometry::cylinderSide().faces()[0], true);
    std::fill(in.normals.begin(), in.normals.end(), 0.0);
    std::unique_ptr<OpenMap> map(makeMap(in));
    double offset = 0.0, sum = 0.0, centre[3], axis[3], radius = 0.0;
    bool within = true;
    EXPECT_TRUE(map->FitAxisFromNormals(0.0, 1e-3, &offset, &within, &sum, centre, axis, &radius));
    EXPECT_FALSE(within);
    EXPECT_FALSE(map->IsCylindrical(1e-3, 1e-6, centre, axis, &radius));
}

TEST(TriangleMapMeasures, FlatCornerTrianglesAreCollectedOverSeveralPasses)
{
    // Top boundary T0 (0, 0), T1 (1, 0.02), T2 (2, 0), T3 (4, 0.05) over a
    // bottom node B (2, -2).  Triangle 1 (T0, T1, T2) has two boundary sides
    // meeting at T1 (about 177.7 degrees); triangle 0 (T0, T2, T3) gets its
    // second outer side only when triangle 1 is in, and its two outer sides
    // meet at T2 (about 178.6 degrees); triangle 2 (T0, B, T3) has its two
    // boundary sides meet at B (far below 158), and three outer sides later.
    MapInput in;
    in.uv = {0, 0, 1, 0.02, 2, 0, 4, 0.05, 2, -2};
    for (size_t i = 0; i < in.uv.size(); i += 2)
        in.xyz.insert(in.xyz.end(), {in.uv[i], in.uv[i + 1], 0.0});
    in.tris = {0, 2, 3, 0, 1, 2, 0, 4, 3};
    std::unique_ptr<OpenMap> map(makeMap(in));
    std::set<int> flat;
    map->CollectFlatCornerTriangles(flat);
    EXPECT_EQ(flat, (std::set<int>{0, 1}));

    // Members given beforehand count as outer sides: with triangle 2 in,
    // triangle 0's two outer sides meet at T3 (a sharp corner), and once
    // triangle 1 is in all its sides are outer.
    std::set<int> seeded = {2};
    map->CollectFlatCornerTriangles(seeded);
    EXPECT_EQ(seeded, (std::set<int>{1, 2}));
}

TEST(TriangleMapMeasures, SmoothingMovesTheGivenNodesAndKeepsTheirNeighbours)
{
    // A 4 x 3 grid: the interior nodes 5 and 6, pushed off their places,
    // return to them (each grid node is the mean of its six neighbours).
    MapInput in = grid(4, 3);
    const std::vector<double> original = in.xyz;
    in.xyz[3 * 5] += 0.3;
    in.xyz[3 * 5 + 2] = 0.4;
    in.xyz[3 * 6 + 1] -= 0.2;
    std::unique_ptr<OpenMap> map(makeMap(in));
    const int moving[] = {6, 5};
    EXPECT_EQ(map->SmoothNodePositions(2, moving), 0);
    for (int n = 0; n < map->GetNumNodes(); ++n) {
        double p[3];
        map->GetNodeCoords(n, p);
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(p[c], original[3 * n + c], 1e-3) << "node " << n << " coordinate " << c;
    }

    // One node moves to the mean of its ring; the ring stays.
    std::unique_ptr<OpenMap> one(makeMap(in));
    const int five[] = {5};
    EXPECT_EQ(one->SmoothNodePositions(1, five), 0);
    double p[3];
    one->GetNodeCoords(5, p);
    // Neighbours of 5: 1, 4, 6 (displaced), 9, 0, 10.
    const double meanX = (1 + 0 + 2 + 1 + 0 + 2) / 6.0, meanY = (0 + 1 + (1 - 0.2) + 2 + 0 + 2) / 6.0;
    EXPECT_NEAR(p[0], meanX, 1e-12);
    EXPECT_NEAR(p[1], meanY, 1e-12);
    EXPECT_NEAR(p[2], 0.0, 1e-12);
    one->GetNodeCoords(6, p);
    EXPECT_EQ(p[1], 1.0 - 0.2);
}

TEST(TriangleMapMeasures, SmoothingRefusesRepeatedNodesAndMapsWithoutEdges)
{
    std::unique_ptr<OpenMap> map(makeMap(grid(4, 3)));
    const int twice[] = {5, 5};
    EXPECT_EQ(map->SmoothNodePositions(2, twice), 1);
    const int outside[] = {12};
    EXPECT_EQ(map->SmoothNodePositions(1, outside), 1);
    std::vector<double> values(12, 1.0);
    EXPECT_EQ(map->SmoothNodeValues(2, twice, values.data()), 1);

    MapInput fin;
    fin.xyz = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, -1, 0, 0, 0, 1};
    fin.tris = {0, 1, 2, 0, 1, 3, 0, 1, 4};
    std::unique_ptr<OpenMap> noEdges(makeMap(fin));
    const int zero[] = {0};
    EXPECT_EQ(noEdges->SmoothNodePositions(1, zero), 1);
    double p[3];
    noEdges->GetNodeCoords(0, p);
    EXPECT_EQ(p[0], 0.0);

    // Without coordinates there is nothing to smooth.
    std::unique_ptr<OpenMap> noCoords(makeMap(grid(4, 3), true, false));
    EXPECT_EQ(noCoords->SmoothNodePositions(1, zero), 0);
}

TEST(TriangleMapMeasures, ValueSmoothingUsesGivenValuesOrTheGrading)
{
    std::unique_ptr<OpenMap> map(makeMap(grid(4, 3)));
    // Values 0 everywhere but node 6 (10) and node 5 (99, smoothed).
    std::vector<double> values(12, 0.0);
    values[6] = 10.0;
    values[5] = 99.0;
    const int five[] = {5};
    EXPECT_EQ(map->SmoothNodeValues(1, five, values.data()), 0);
    EXPECT_NEAR(values[5], 10.0 / 6.0, 1e-12);
    EXPECT_EQ(values[6], 10.0);

    // Without values and without a grading nothing happens.
    EXPECT_EQ(map->SmoothNodeValues(1, five, nullptr), 0);

    // The grading stands in for absent values.
    for (int n = 0; n < 12; ++n) {
        const double g = n == 6 ? 12.0 : 6.0;
        map->SetNodeValues(n, 2, &g);
    }
    EXPECT_EQ(map->SmoothNodeValues(1, five, nullptr), 0);
    double g = 0.0;
    map->GetNodeValues(5, 2, &g);
    EXPECT_NEAR(g, 7.0, 1e-12);

    // Neighbour smoothing: the interior neighbours of boundary node 1 are
    // 5 and 6 (node 2 is on the boundary); both move, 1 and 2 keep theirs.
    std::vector<double> ring(12, 0.0);
    ring[5] = ring[6] = 50.0;
    ring[1] = 3.0;
    const int boundaryNode[] = {1};
    EXPECT_EQ(map->SmoothNeighbourValues(1, boundaryNode, ring.data()), 0);
    EXPECT_LT(ring[5], 50.0);
    EXPECT_LT(ring[6], 50.0);
    EXPECT_EQ(ring[1], 3.0);
    EXPECT_EQ(ring[2], 0.0);
}

TEST(TriangleMapMeasures, TopologyIsExportedWithNumbersFromOne)
{
    std::unique_ptr<OpenMap> map(makeMap(grid(2, 2)));  // triangles (0 1 3), (0 3 2)
    std::map<int, std::vector<int>> triangles = {{77, {1}}};
    std::map<int, std::set<int>> nodeTriangles, neighbours;
    std::map<int, std::vector<double>> nodes;
    map->ExportTopology(triangles, nodeTriangles, nodes, neighbours);
    EXPECT_EQ(triangles, (std::map<int, std::vector<int>>{{1, {1, 2, 4}}, {2, {1, 4, 3}}}));
    EXPECT_EQ(nodeTriangles, (std::map<int, std::set<int>>{{1, {1, 2}}, {2, {1}}, {3, {2}}, {4, {1, 2}}}));
    EXPECT_EQ(nodes, (std::map<int, std::vector<double>>{
                         {1, {0, 0, 0}}, {2, {1, 0, 0}}, {3, {0, 1, 0}}, {4, {1, 1, 0}}}));
    EXPECT_EQ(neighbours,
              (std::map<int, std::set<int>>{{1, {2, 3, 4}}, {2, {1, 4}}, {3, {1, 4}}, {4, {1, 2, 3}}}));
}
