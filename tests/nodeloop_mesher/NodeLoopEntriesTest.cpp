// The loop entries of the flat interface over the reference host: loops of
// host nodes meshed and read back through the loop-family queries.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "CFeWorkSpace.h"
#include "IMeshNodeLoopFamily.h"
#include "ReferenceFlatRun.h"
#include "qorNodeLoopMesher.h"
#include "ReferenceLoopRegions.h"
#include "qor/qor.h"

namespace nlmesher {
namespace {

// A family's mesh as the host reads it.
struct LoopFamilyMesh {
    std::map<int, std::array<double, 3>> nodes;  // all nodes by id
    std::vector<std::vector<int>> elements;      // node ids
};

LoopFamilyMesh readLoopFamily(int familyId)
{
    LoopFamilyMesh mesh;
    const int nodeCount = qorQueryNumLoopFamilyNodes(familyId);
    if (nodeCount > 0) {
        std::vector<int> ids(static_cast<size_t>(nodeCount));
        std::vector<double> xyz(3 * static_cast<size_t>(nodeCount));
        const int got = qorQueryLoopFamilyNodes(familyId, ids.data(), xyz.data());
        for (int i = 0; i < got; ++i)
            mesh.nodes[ids[static_cast<size_t>(i)]] = {xyz[3 * i], xyz[3 * i + 1], xyz[3 * i + 2]};
    }
    const int elementCount = qorQueryNumLoopFamilyElements(familyId);
    if (elementCount > 0) {
        std::vector<int> ids(static_cast<size_t>(elementCount));
        std::vector<int> counts(static_cast<size_t>(elementCount));
        std::vector<int> nodeIds(8 * static_cast<size_t>(elementCount));
        const int got = qorQueryLoopFamilyElements(familyId, ids.data(), counts.data(), nodeIds.data());
        // Rows of eight node ids per element.
        for (int i = 0; i < got; ++i) {
            const long offset = 8L * i;
            mesh.elements.emplace_back(nodeIds.begin() + offset,
                                       nodeIds.begin() + offset + counts[static_cast<size_t>(i)]);
        }
    }
    return mesh;
}

// Area vector of an element (sum of its fan triangles' cross products / 2).
std::array<double, 3> areaVector(const LoopFamilyMesh& mesh, const std::vector<int>& element)
{
    std::array<double, 3> sum = {0.0, 0.0, 0.0};
    const auto& p0 = mesh.nodes.at(element[0]);
    for (size_t k = 1; k + 1 < element.size(); ++k) {
        const auto& p1 = mesh.nodes.at(element[k]);
        const auto& p2 = mesh.nodes.at(element[k + 1]);
        const double a[3] = {p1[0] - p0[0], p1[1] - p0[1], p1[2] - p0[2]};
        const double b[3] = {p2[0] - p0[0], p2[1] - p0[1], p2[2] - p0[2]};
        sum[0] += 0.5 * (a[1] * b[2] - a[2] * b[1]);
        sum[1] += 0.5 * (a[2] * b[0] - a[0] * b[2]);
        sum[2] += 0.5 * (a[0] * b[1] - a[1] * b[0]);
    }
    return sum;
}

class NodeLoopEntries : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(run.init(), 0); }
    void TearDown() override { qorEnd(); }
    qorhost::FlatRun run;
};

TEST_F(NodeLoopEntries, ASquareWithASquareHoleMeshesAboutPlusZKeepingItsLoopNodes)
{
    qorhost::ReferenceLoopRegion region = qorhost::squareWithSquareHole();
    const std::vector<int> givenIds = region.ids;
    EXPECT_EQ(qorMeshLoops(5, region.numLoops(), region.loopCounts.data(), region.ids.data(), region.points.data(),
                           1000, 1.0, 3, 1),
              0);
    EXPECT_EQ(region.ids, givenIds);

    const LoopFamilyMesh mesh = readLoopFamily(5);
    ASSERT_FALSE(mesh.elements.empty());
    for (int k = 0; k < region.numNodes(); ++k) {
        SCOPED_TRACE(k);
        const auto it = mesh.nodes.find(region.ids[static_cast<size_t>(k)]);
        ASSERT_NE(it, mesh.nodes.end());
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(it->second[static_cast<size_t>(c)], region.point(k)[c]);
    }
    double total = 0.0;
    for (const std::vector<int>& element : mesh.elements) {
        const std::array<double, 3> area = areaVector(mesh, element);
        EXPECT_GT(area[2], 0.0);
        EXPECT_NEAR(area[0], 0.0, 1e-9);
        EXPECT_NEAR(area[1], 0.0, 1e-9);
        total += area[2];
    }
    EXPECT_NEAR(total, region.area, 1e-6);
    // Nodes inside the hole or outside the square are not made.
    for (const auto& [id, p] : mesh.nodes) {
        EXPECT_FALSE(p[0] > 4.0 + 1e-9 && p[0] < 6.0 - 1e-9 && p[1] > 4.0 + 1e-9 && p[1] < 6.0 - 1e-9) << id;
        EXPECT_GE(p[0], -1e-9);
        EXPECT_LE(p[0], 10.0 + 1e-9);
    }
    // A second request for the same family finds it meshed.
    const size_t elements = mesh.elements.size();
    EXPECT_EQ(qorMeshLoops(5, region.numLoops(), region.loopCounts.data(), region.ids.data(), region.points.data(),
                           1000, 1.0, 3, 1),
              0);
    EXPECT_EQ(readLoopFamily(5).elements.size(), elements);
}

TEST_F(NodeLoopEntries, TheSaddleMeshesThroughTheNormalsEntry)
{
    qorhost::ReferenceLoopRegion region = qorhost::saddle();
    auto* xyz = reinterpret_cast<double(*)[3]>(region.points.data());
    auto* normals = reinterpret_cast<double(*)[3]>(region.normals.data());
    EXPECT_EQ(qorMeshLoopsWithNormals(9, region.numNodes(), region.ids.data(), xyz, normals, 2000, 0.5, 3, 1), 0);
    const LoopFamilyMesh mesh = readLoopFamily(9);
    ASSERT_FALSE(mesh.elements.empty());
    double projected = 0.0;
    for (const std::vector<int>& element : mesh.elements) {
        EXPECT_EQ(element.size(), 3u);
        const std::array<double, 3> area = areaVector(mesh, element);
        EXPECT_GT(area[2], 0.0);
        projected += area[2];
    }
    EXPECT_NEAR(projected, region.area, 1e-6);
    // Every node lies within the saddle's bounds.
    for (const auto& [id, p] : mesh.nodes) {
        EXPECT_LE(std::fabs(p[0]), 2.0 + 1e-9) << id;
        EXPECT_LE(std::fabs(p[1]), 2.0 + 1e-9) << id;
    }
}

TEST_F(NodeLoopEntries, ImprintPointsInsideTheLoopBecomeNodes)
{
    qorhost::ReferenceLoopRegion region = qorhost::imprintSquare(3);
    // One point outside the square and one repeated point are refused.
    region.imprintIds.push_back(2001);
    region.imprintUV.insert(region.imprintUV.end(), {12.0, 5.0});
    region.imprintIds.push_back(2002);
    region.imprintUV.insert(region.imprintUV.end(), {region.imprintUV[0], region.imprintUV[1]});
    EXPECT_EQ(qorMesh2DLoopsImprint(3, region.numLoops(), region.loopCounts.data(), region.ids.data(),
                                    region.points.data(), 3000, 2.0, 3, region.numImprintPoints(),
                                    region.imprintIds.data(), region.imprintUV.data(), 0, nullptr, nullptr),
              0);
    const LoopFamilyMesh mesh = readLoopFamily(3);
    ASSERT_FALSE(mesh.elements.empty());
    for (int i = 0; i < 9; ++i) {
        SCOPED_TRACE(i);
        const double u = region.imprintUV[2 * static_cast<size_t>(i)];
        const double v = region.imprintUV[2 * static_cast<size_t>(i) + 1];
        int found = 0;
        for (const auto& [id, p] : mesh.nodes)
            if (std::fabs(p[0] - u) < 1e-9 && std::fabs(p[1] - v) < 1e-9)
                ++found;
        EXPECT_EQ(found, 1);
    }
    for (const auto& [id, p] : mesh.nodes)
        EXPECT_LE(p[0], 10.0 + 1e-9) << id;
    double total = 0.0;
    for (const std::vector<int>& element : mesh.elements) {
        EXPECT_EQ(element.size(), 3u);
        total += std::fabs(areaVector(mesh, element)[2]);
    }
    EXPECT_NEAR(total, region.area, 1e-6);
}

TEST_F(NodeLoopEntries, MoreThanAHundredImprintPointsMeshWithoutASize)
{
    // 11 x 11 points; the given size 0.01 would ask for about a million
    // triangles: it is dropped and the points and boundary set the sizes.
    qorhost::ReferenceLoopRegion region = qorhost::imprintSquare(11);
    EXPECT_EQ(qorMesh2DLoopsImprint(4, region.numLoops(), region.loopCounts.data(), region.ids.data(),
                                    region.points.data(), 3000, 0.01, 3, region.numImprintPoints(),
                                    region.imprintIds.data(), region.imprintUV.data(), 0, nullptr, nullptr),
              0);
    const LoopFamilyMesh mesh = readLoopFamily(4);
    EXPECT_GE(mesh.nodes.size(), static_cast<size_t>(region.numNodes() + region.numImprintPoints()));
    EXPECT_LT(mesh.elements.size(), 2000u);
}

TEST_F(NodeLoopEntries, RequestsThatNameNoLoopsAnswerZeroAndBadLoopsAnswerOne)
{
    qorhost::ReferenceLoopRegion region = qorhost::squareWithSquareHole();
    EXPECT_EQ(qorMeshLoops(-1, region.numLoops(), region.loopCounts.data(), region.ids.data(),
                           region.points.data(), 0, 1.0, 3, 1),
              0);
    EXPECT_EQ(qorMeshLoops(6, 0, region.loopCounts.data(), region.ids.data(), region.points.data(), 0, 1.0, 3, 1),
              0);
    EXPECT_EQ(qorQueryNumLoopFamilyElements(6), 0);
    // A loop of no nodes, and a loop with a repeated id.
    std::vector<int> counts = {0};
    EXPECT_EQ(qorMeshLoops(7, 1, counts.data(), region.ids.data(), region.points.data(), 0, 1.0, 3, 1), 1);
    std::vector<int> ids = {1, 2, 3, 2};
    std::vector<int> four = {4};
    EXPECT_EQ(qorMeshLoops(8, 1, four.data(), ids.data(), region.points.data(), 0, 1.0, 3, 1), 1);
    // The normals entry without arrays is bad input; the imprint entry
    // without loops has nothing to do.
    EXPECT_EQ(qorMeshLoopsWithNormals(9, 4, nullptr, nullptr, nullptr, 0, 1.0, 3, 1), 111);
    EXPECT_EQ(qorMesh2DLoopsImprint(10, 0, nullptr, nullptr, nullptr, 0, 1.0, 3, 0, nullptr, nullptr, 0, nullptr,
                                    nullptr),
              0);
}

// The square (0,0), (4,0), (4,4), (0,4) whose last node (2,-1) pulls the
// segment from (0,4) across the first side: the generator refuses the loop
// and the ids of the crossing segment's nodes come back negated (also after
// the request's retry met the same crossing).
TEST_F(NodeLoopEntries, ASelfIntersectingLoopAnswers62WithTheCrossingNodesIdsNegated)
{
    std::vector<int> counts = {5};
    std::vector<int> ids = {21, 22, 23, 24, 25};
    std::vector<double> xyz = {0, 0, 0, 4, 0, 0, 4, 4, 0, 0, 4, 0, 2, -1, 0};
    EXPECT_EQ(qorMeshLoops(11, 1, counts.data(), ids.data(), xyz.data(), 0, 0.5, 3, 1), 62);
    EXPECT_EQ(ids, (std::vector<int>{21, 22, 23, -24, -25}));
    EXPECT_EQ(qorQueryNumLoopFamilyElements(11), 0);
}

// A square of side 1e-3 without a size gives triangles whose (u,v) areas
// lie below the validity limit: the first run fails with "invalid 2D mesh",
// the retry meshes it with generator type 2 in triangles.  The triangle
// mode does not outlast the request: the next family meshes
// quadrilateral-dominant again.
TEST_F(NodeLoopEntries, AnInvalidPlanarMeshIsRetriedInTrianglesForThatRequestOnly)
{
    std::vector<int> counts = {8};
    std::vector<int> ids = {31, 32, 33, 34, 35, 36, 37, 38};
    const double h = 5e-4;
    std::vector<double> tiny = {0, 0, 0, h, 0, 0, 2 * h, 0, 0, 2 * h, h, 0,
                                2 * h, 2 * h, 0, h, 2 * h, 0, 0, 2 * h, 0, 0, h, 0};
    EXPECT_EQ(qorMeshLoops(12, 1, counts.data(), ids.data(), tiny.data(), 0, 0.0, 3, 1), 0);
    IMeshNodeLoopFamily* family = CFeWorkSpace::getInstance()->findMeshNodeLoopFamily(12);
    ASSERT_NE(family, nullptr);
    EXPECT_EQ(family->queryGeneratorType(), 2);
    EXPECT_FALSE(family->isFailed());
    EXPECT_GT(qorQueryNumLoopFamilyElements(12), 0);
    EXPECT_EQ(qorNodeLoopMesher::getInstance()->queryElementMode(), 4);

    qorhost::ReferenceLoopRegion region = qorhost::squareWithSquareHole();
    EXPECT_EQ(qorMeshLoops(13, region.numLoops(), region.loopCounts.data(), region.ids.data(), region.points.data(),
                           1000, 1.0, 4, 1),
              0);
    const LoopFamilyMesh mesh = readLoopFamily(13);
    const auto quads = std::count_if(mesh.elements.begin(), mesh.elements.end(),
                                     [](const std::vector<int>& element) { return element.size() == 4; });
    EXPECT_GT(quads, 0);
}


// The square with a hole at other scales, sized accordingly (the planar
// generator's own limits refuse 1e-4 and 1e4); a loop with a coordinate
// that is not a number is refused, not meshed.
TEST_F(NodeLoopEntries, ScaledRegionsMeshAndAnUnreadableCoordinateFails)
{
    const double scales[] = {1e-3, 1e-2, 1e2, 1e3};
    int id = 40;
    for (double scale : scales) {
        SCOPED_TRACE(scale);
        qorhost::ReferenceLoopRegion region = qorhost::squareWithSquareHole();
        for (double& c : region.points)
            c *= scale;
        ++id;
        // Host node ids are unique over the requests and the nodes made.
        for (int& nodeId : region.ids)
            nodeId += 100000 * id;
        EXPECT_EQ(qorMeshLoops(id, region.numLoops(), region.loopCounts.data(), region.ids.data(),
                               region.points.data(), 0, scale, 3, 1),
                  0);
        const LoopFamilyMesh mesh = readLoopFamily(id);
        double total = 0.0;
        for (const std::vector<int>& element : mesh.elements) {
            const std::array<double, 3> area = areaVector(mesh, element);
            EXPECT_GT(area[2], 0.0);
            total += area[2];
        }
        EXPECT_NEAR(total, region.area * scale * scale, 1e-6 * region.area * scale * scale);
    }

    qorhost::ReferenceLoopRegion region = qorhost::squareWithSquareHole();
    region.points[3 * 5] = std::nan("");
    EXPECT_NE(qorMeshLoops(50, region.numLoops(), region.loopCounts.data(), region.ids.data(), region.points.data(),
                           0, 1.0, 3, 1),
              0);
    EXPECT_EQ(qorQueryNumLoopFamilyElements(50), 0);
}

// A 10 x 10 square whose loop spacing is up to twenty times the element
// size asked for, in triangles and in quadrilaterals: the split lines take
// the points their sizes ask for (no split-point cap, 13027, stops the
// request), and where the decomposition finds no split line left (a corner
// region whose two boundary sides are single segments many sizes long) the
// refined Delaunay generator meshes the family in triangles.  Every element
// is about +z and their areas sum to the square's.
TEST_F(NodeLoopEntries, ASquareMeshesFinerThanItsLoopSpacing)
{
    struct Grading {
        double scale;  // of the square and the size
        double spacing;
        double size;
    };
    const Grading gradings[] = {{1.0, 1.0, 0.25}, {1.0, 1.0, 0.1},  {1.0, 1.0, 0.05},
                                {1.0, 0.25, 0.05}, {1e-6, 1.0, 0.1}, {1e-3, 1.0, 0.1}, {1e6, 1.0, 0.1}};
    int id = 60;
    for (const int type : {3, 4}) {
        for (const Grading& g : gradings) {
            SCOPED_TRACE(testing::Message() << "type " << type << " scale " << g.scale << " spacing " << g.spacing
                                            << " size " << g.size);
            ++id;
            const double side = 10.0 * g.scale;
            const double size = g.size * g.scale;
            std::vector<int> ids;
            std::vector<double> points;
            const int perSide = static_cast<int>(std::lround(10.0 / g.spacing));
            for (const auto& p : qorhost::loopregions::squareRing(0.0, side, perSide, true)) {
                ids.push_back(100000 * id + static_cast<int>(ids.size()) + 1);
                points.insert(points.end(), {p[0], p[1], 0.0});
            }
            int count = static_cast<int>(ids.size());
            ASSERT_EQ(qorMeshLoops(id, 1, &count, ids.data(), points.data(), 0, size, type, 1), 0);
            const LoopFamilyMesh mesh = readLoopFamily(id);
            ASSERT_FALSE(mesh.elements.empty());
            double total = 0.0;
            int notPositive = 0;
            for (const std::vector<int>& element : mesh.elements) {
                const std::array<double, 3> area = areaVector(mesh, element);
                notPositive += area[2] > 0.0 ? 0 : 1;
                total += area[2];
            }
            EXPECT_EQ(notPositive, 0);
            EXPECT_NEAR(total, side * side, 1e-8 * side * side);
            // The host's loop nodes stay the only boundary nodes, and the
            // elements come at the size asked (mean area between half and
            // twice that of an equilateral triangle or a square of it).
            const double near = 1e-9 * side;
            int onBoundary = 0;
            for (const auto& [nodeId, p] : mesh.nodes)
                onBoundary += (std::fabs(p[0]) < near || std::fabs(p[1]) < near || std::fabs(p[0] - side) < near ||
                               std::fabs(p[1] - side) < near)
                                  ? 1
                                  : 0;
            EXPECT_EQ(onBoundary, count);
            double elementArea = 0.0;
            for (const std::vector<int>& element : mesh.elements)
                elementArea += element.size() == 4 ? size * size : 0.25 * std::sqrt(3.0) * size * size;
            const double ratio = total / elementArea;
            EXPECT_GT(ratio, 0.5);
            EXPECT_LT(ratio, 2.0);
        }
    }
    // A size that would take about 1e10 triangles is refused, not tried.
    std::vector<int> ids;
    std::vector<double> points;
    for (const auto& p : qorhost::loopregions::squareRing(0.0, 10.0, 10, true)) {
        ids.push_back(100000 * 90 + static_cast<int>(ids.size()) + 1);
        points.insert(points.end(), {p[0], p[1], 0.0});
    }
    int count = static_cast<int>(ids.size());
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(qorMeshLoops(90, 1, &count, ids.data(), points.data(), 0, 1e-4, 3, 1), 5);
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 30.0);
    EXPECT_EQ(qorQueryNumLoopFamilyElements(90), 0);
}

}  // namespace
}  // namespace nlmesher
