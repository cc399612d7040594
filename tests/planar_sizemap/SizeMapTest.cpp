// The size map over a background triangulation: both ways of building it,
// the walk that locates a point, the interpolated size, points outside, and
// the triangle-quad driver that builds one from a request's size samples
// and leaves the size map that was current before the call.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "CSizeMap.h"
#include "ISizeMap.h"
#include "MeshGeometryTestBase.h"
#include "MeshRequest2D.h"
#include "PointDistribution.h"
#include "SM_alloc.h"
#include "qor_2DMeshInterface.h"
#include "qor_error.h"

namespace {

using Points2 = std::vector<std::pair<double, double>>;

template <class T>
T* smArray(const std::vector<T>& values)
{
    auto* block = static_cast<T*>(SM_alloc(values.size() * sizeof(T)));
    std::memcpy(block, values.data(), values.size() * sizeof(T));
    return block;
}

// Polygon with each side cut into pieces of about h.
Points2 subdivided(const Points2& corners, double h)
{
    Points2 points;
    for (size_t i = 0; i < corners.size(); ++i) {
        const auto a = corners[i], b = corners[(i + 1) % corners.size()];
        const int m = std::max(1, static_cast<int>(std::lround(std::hypot(b.first - a.first, b.second - a.second) / h)));
        for (int k = 0; k < m; ++k)
            points.emplace_back(a.first + (b.first - a.first) * k / m, a.second + (b.second - a.second) * k / m);
    }
    return points;
}

// Fills a request as loop intake does (ids 1..N in loop order, outer loop
// counter-clockwise, holes clockwise).
void fillRequest(MeshRequest2D* request, const std::vector<Points2>& loops, double h, int shape)
{
    std::vector<int> ends, flags, ids;
    std::vector<double> u, v, sizes;
    for (const Points2& loop : loops) {
        for (const auto& p : loop) {
            ids.push_back(static_cast<int>(ids.size()) + 1);
            u.push_back(p.first);
            v.push_back(p.second);
            sizes.push_back(h);
        }
        ends.push_back(static_cast<int>(ids.size()));
        flags.push_back(0);
    }
    const int n = static_cast<int>(ids.size());
    request->iBoundaryNodeCount = n;
    request->iFaceId = 7;
    request->iInnerLoopCount = static_cast<int>(loops.size()) - 1;
    request->iLoopsEntered = static_cast<int>(loops.size());
    request->piLoopEnds = smArray(ends);
    request->piLoopFlags = smArray(flags);
    request->piNodeIds = smArray(ids);
    request->pdU = smArray(u);
    request->pdV = smArray(v);
    request->pdSizes = smArray(sizes);
    request->iArrayCapacity = n;
    request->iNextNodeIndex = n + 1;
    request->iElementShape = shape;
    request->dElementSize = h;
}

void setSamples(MeshRequest2D* request, const std::vector<double>& u, const std::vector<double>& v,
                const std::vector<double>& values, int standalone)
{
    request->pzSizeSamples = new SizeSampleSet();
    request->pzSizeSamples->iCount = static_cast<int>(u.size());
    request->pzSizeSamples->pdU = smArray(u);
    request->pzSizeSamples->pdV = smArray(v);
    request->pzSizeSamples->pdValues = smArray(values);
    request->pzSizeSamples->iStandalone = standalone;
}

// A size map that counts how often it was asked.
class CountingMap : public ISizeMap {
public:
    double get2DGrading(double, double, double, double) override
    {
        ++calls;
        return 0.25;
    }
    void writeFieldData(int, const char*, int, int) override {}
    int calls = 0;
};

// Area of the map's triangles, and the smallest one.
std::pair<double, double> triangleAreas(const CSizeMap& map)
{
    double total = 0.0, smallest = 1e300;
    const std::vector<double>& xy = map.nodeCoordinates();
    const std::vector<int>& t = map.triangles();
    for (int e = 0; e < map.triangleCount(); ++e) {
        const int a = t[3 * e], b = t[3 * e + 1], c = t[3 * e + 2];
        const double area = 0.5 * ((xy[2 * b] - xy[2 * a]) * (xy[2 * c + 1] - xy[2 * a + 1]) -
                                   (xy[2 * c] - xy[2 * a]) * (xy[2 * b + 1] - xy[2 * a + 1]));
        total += area;
        smallest = std::min(smallest, area);
    }
    return {total, smallest};
}

class SizeMapTest : public ReferenceHostTestBase {
protected:
    void SetUp() override
    {
        ReferenceHostTestBase::SetUp();
        setCurrentSizeMap(nullptr);
    }
    void TearDown() override
    {
        setCurrentSizeMap(nullptr);
        ReferenceHostTestBase::TearDown();
    }
};

// Standalone samples: the background mesh is the samples' square enlarged by
// a tenth of its diagonal, split at the samples; the corners carry the
// element size.
TEST_F(SizeMapTest, SamplesSplitTheirEnlargedSquare)
{
    SizeSampleSet samples;
    const double u[3] = {2.0, 8.0, 5.0}, v[3] = {2.0, 2.0, 7.0}, values[3] = {0.2, 0.5, 0.8};
    samples.iCount = 3;
    samples.iStandalone = 1;
    testing::internal::CaptureStdout();
    CSizeMap map(nullptr, &samples, u, v, values, 1.0);
    const std::string out = testing::internal::GetCapturedStdout();
    ASSERT_EQ(map.buildResult(), 0) << out;
    EXPECT_EQ(map.nodeCount(), 7);
    // 7 nodes, 4 of them on the boundary of a square: 2 * 7 - 4 - 2 triangles.
    EXPECT_EQ(map.triangleCount(), 8);
    EXPECT_EQ(map.edgeCount(), 14);
    EXPECT_EQ(map.boundaryEdgeCount(), 4);
    EXPECT_EQ(map.boundaryNodeCount(), 4);
    EXPECT_NE(out.find(" nPoin = 7 \n nElem = 8 \n nEdge = 14 \n nBdryEdge = 4 \n nBdryPts = 4 \n"), std::string::npos)
        << out;
    // The square: bounding box (2..8, 2..7) enlarged by 0.1 * diagonal on every side.
    const double t = std::hypot(6.0, 5.0);
    const auto [area, smallest] = triangleAreas(map);
    EXPECT_NEAR(area, (6.0 + 0.2 * t) * (5.0 + 0.2 * t), 1e-9);
    EXPECT_GT(smallest, 0.0);
    // Values: the samples at their points, the element size at the corners.
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(map.get2DGrading(u[k], v[k], 0.0, 0.0), values[k], 1e-12);
    EXPECT_NEAR(map.get2DGrading(2.0 - 0.1 * t, 2.0 - 0.1 * t, 0.0, 0.0), 1.0, 1e-12);
    EXPECT_NEAR(map.get2DGrading(8.0 + 0.1 * t, 7.0 + 0.1 * t, 0.0, 0.0), 1.0, 1e-12);
    // Inside the triangle of the three samples the size is linear.
    EXPECT_NEAR(map.get2DGrading(5.0, 11.0 / 3.0, 0.0, 0.0), 0.5, 1e-12);
    // Every neighbour entry names a triangle that names this one back.
    const std::vector<int>& nb = map.neighbours();
    int boundarySides = 0;
    for (int e = 0; e < map.triangleCount(); ++e) {
        for (int k = 0; k < 3; ++k) {
            const int other = nb[3 * e + k];
            if (other == -99) {
                ++boundarySides;
                continue;
            }
            int back = 0;
            for (int j = 0; j < 3; ++j)
                back += nb[3 * other + j] == e ? 1 : 0;
            EXPECT_EQ(back, 1) << e << " " << other;
        }
    }
    EXPECT_EQ(boundarySides, 4);
}

// One sample has no extent: the square takes the element size as margin, and
// every point inside it lies between the sample's size and the element size.
TEST_F(SizeMapTest, OneSampleGivesValuesBetweenItsSizeAndTheElementSize)
{
    SizeSampleSet samples;
    const double u = 5.0, v = 5.0, value = 0.25;
    samples.iCount = 1;
    testing::internal::CaptureStdout();
    CSizeMap map(nullptr, &samples, &u, &v, &value, 2.0);
    const std::string out = testing::internal::GetCapturedStdout();
    ASSERT_EQ(map.buildResult(), 0) << out;
    EXPECT_EQ(map.nodeCount(), 5);
    EXPECT_EQ(map.triangleCount(), 4);
    EXPECT_DOUBLE_EQ(map.elementSize(), 2.0);
    EXPECT_NEAR(triangleAreas(map).first, 16.0, 1e-9);
    EXPECT_NEAR(map.get2DGrading(5.0, 5.0, 0.0, 0.0), 0.25, 1e-12);
    EXPECT_NEAR(map.get2DGrading(3.0, 3.0, 0.0, 0.0), 2.0, 1e-12);
    // Half way from the sample to a corner, and on the diagonal between two
    // triangles (a point on an edge is found in either).
    EXPECT_NEAR(map.get2DGrading(4.0, 4.0, 0.0, 0.0), 1.125, 1e-12);
    EXPECT_NEAR(map.get2DGrading(6.0, 6.0, 0.0, 0.0), 1.125, 1e-12);
    for (double pu = 3.0; pu <= 7.0; pu += 0.25) {
        for (double pv = 3.0; pv <= 7.0; pv += 0.25) {
            const double s = map.get2DGrading(pu, pv, 0.0, 0.0);
            EXPECT_GE(s, 0.25 - 1e-12);
            EXPECT_LE(s, 2.0 + 1e-12);
        }
    }
}

// A point outside answers -1 with the "NOT FOUND" line and keeps the last
// found triangle; the walk from a far triangle reaches a point, and from any
// triangle answers -1 for a point outside.
TEST_F(SizeMapTest, PointsOutsideAnswerMinusOneAndTheWalkCrossesNeighbours)
{
    SizeSampleSet samples;
    std::vector<double> u, v, values;
    for (int i = 0; i < 5; ++i) {
        for (int j = 0; j < 5; ++j) {
            u.push_back(i * 2.0 + 0.3 * (j % 2));
            v.push_back(j * 2.0 + 0.2 * (i % 3));
            values.push_back(0.5 + 0.1 * (i + j));
        }
    }
    samples.iCount = static_cast<int>(u.size());
    testing::internal::CaptureStdout();
    CSizeMap map(nullptr, &samples, u.data(), v.data(), values.data(), 1.0);
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(map.buildResult(), 0);
    ASSERT_EQ(map.nodeCount(), 29);
    ASSERT_EQ(map.triangleCount(), 2 * 29 - 4 - 2);

    // Located point and its triangle.
    ASSERT_GT(map.get2DGrading(8.1, 8.1, 0.0, 0.0), 0.0);
    const int found = map.lastFoundTriangle();
    testing::internal::CaptureStdout();
    EXPECT_EQ(map.get2DGrading(50.0, -3.5, 0.0, 0.0), -1.0);
    EXPECT_EQ(map.get2DGrading(std::numeric_limits<double>::quiet_NaN(), 1.0, 0.0, 0.0), -1.0);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find(" #### Pt : 50 -3.5 NOT FOUND ##### \n"), std::string::npos) << out;
    EXPECT_EQ(map.lastFoundTriangle(), found);

    // From every start triangle the walk finds the triangle of each sample
    // point, and answers -1 for points outside.
    for (int start = 0; start < map.triangleCount(); ++start) {
        for (size_t k = 0; k < u.size(); k += 6) {
            const int t = map.locateTriangle(u[k], v[k], start);
            ASSERT_GE(t, 0) << start << " " << k;
            bool corner = false;
            for (int j = 0; j < 3; ++j)
                corner = corner || map.triangles()[3 * t + j] == 4 + static_cast<int>(k);
            EXPECT_TRUE(corner);
        }
        EXPECT_EQ(map.locateTriangle(-20.0, 4.0, start), -1);
        EXPECT_EQ(map.locateTriangle(4.0, 30.0, start), -1);
    }
}

// Samples that lie (not finite, size zero or less) or are missing build no
// triangulation: every point answers -1.
TEST_F(SizeMapTest, SamplesThatLieBuildNothing)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* what;
        std::vector<double> u, v, values;
    };
    const std::vector<Case> cases = {
        {"NaN value", {1.0, 2.0}, {1.0, 2.0}, {0.5, nan}},
        {"negative value", {1.0, 2.0}, {1.0, 2.0}, {0.5, -1.0}},
        {"zero value", {1.0, 2.0}, {1.0, 2.0}, {0.0, 0.5}},
        {"NaN point", {1.0, nan}, {1.0, 2.0}, {0.5, 0.5}},
        {"infinite point", {1.0, 2.0}, {1.0, std::numeric_limits<double>::infinity()}, {0.5, 0.5}},
        {"no samples", {}, {}, {}},
    };
    for (const Case& c : cases) {
        SizeSampleSet samples;
        samples.iCount = static_cast<int>(c.u.size());
        testing::internal::CaptureStdout();
        CSizeMap map(nullptr, &samples, c.u.data(), c.v.data(), c.values.data(), 1.0);
        EXPECT_NE(map.buildResult(), 0) << c.what;
        EXPECT_EQ(map.triangleCount(), 0) << c.what;
        EXPECT_EQ(map.get2DGrading(1.0, 1.0, 0.0, 0.0), -1.0) << c.what;
        EXPECT_EQ(map.locateTriangle(1.0, 1.0, 0), -1) << c.what;
        testing::internal::GetCapturedStdout();
    }
}

// Samples of a request: the background mesh spans the request's loops and
// samples; boundary nodes carry the request's node sizes, samples their
// values; every point of the face, also round the inner corner of an L and
// beside a hole, is found.
TEST_F(SizeMapTest, RequestSamplesSpanTheFaceWithItsNodeSizes)
{
    const Points2 lShape{{0, 0}, {10, 0}, {10, 5}, {5, 5}, {5, 10}, {0, 10}};
    const Points2 hole{{2, 2}, {2, 3}, {3, 3}, {3, 2}};  // clockwise
    const double h = 2.0;
    MeshRequest2D* request = createMeshRequest2D();
    fillRequest(request, {subdivided(lShape, h), hole}, h, 3);
    for (int k = 0; k < request->iBoundaryNodeCount; ++k)
        request->pdSizes[k] = 1.0 + 0.1 * k;
    setSamples(request, {8.0, 2.0}, {2.0, 8.0}, {0.3, 0.4}, 0);

    testing::internal::CaptureStdout();
    CSizeMap map(request, request->pzSizeSamples, request->pzSizeSamples->pdU, request->pzSizeSamples->pdV,
                 request->pzSizeSamples->pdValues, h);
    const std::string out = testing::internal::GetCapturedStdout();
    ASSERT_EQ(map.buildResult(), 0) << out;
    const int b = request->iBoundaryNodeCount;
    EXPECT_EQ(map.nodeCount(), b + 2);
    // The L less the hole.
    const auto [area, smallest] = triangleAreas(map);
    EXPECT_NEAR(area, 75.0 - 1.0, 1e-9);
    EXPECT_GT(smallest, 0.0);
    EXPECT_EQ(map.boundaryNodeCount(), b);
    for (int k = 0; k < b; ++k)
        EXPECT_NEAR(map.get2DGrading(request->pdU[k], request->pdV[k], 0.0, 0.0), 1.0 + 0.1 * k, 1e-9) << k;
    EXPECT_NEAR(map.get2DGrading(8.0, 2.0, 0.0, 0.0), 0.3, 1e-9);
    EXPECT_NEAR(map.get2DGrading(2.0, 8.0, 0.0, 0.0), 0.4, 1e-9);
    // Alternate between the two arms so that every walk starts far away.
    testing::internal::CaptureStdout();
    int missing = 0;
    for (double s = 0.25; s < 5.0; s += 0.5) {
        for (double r = 0.25; r < 10.0; r += 0.5) {
            const bool inHole = s > 2.0 && s < 3.0 && r > 2.0 && r < 3.0;
            if (inHole)
                continue;
            missing += map.get2DGrading(r, s, 0.0, 0.0) > 0.0 ? 0 : 1;
            missing += map.get2DGrading(s, r, 0.0, 0.0) > 0.0 ? 0 : 1;
        }
    }
    const std::string lost = testing::internal::GetCapturedStdout();
    EXPECT_EQ(missing, 0) << lost;
    // The hole and the notch of the L are outside.
    testing::internal::CaptureStdout();
    EXPECT_EQ(map.get2DGrading(2.5, 2.5, 0.0, 0.0), -1.0);
    EXPECT_EQ(map.get2DGrading(7.5, 7.5, 0.0, 0.0), -1.0);
    testing::internal::GetCapturedStdout();
    destroyMeshRequest2D(request);
}

class SizeMapDriverTest : public SizeMapTest {
protected:
    void SetUp() override
    {
        SizeMapTest::SetUp();
        request = createMeshRequest2D();
        result = createMeshResult2D();
    }
    void TearDown() override
    {
        destroyMeshRequest2D(request);
        destroyMeshResult2D(result);
        SizeMapTest::TearDown();
    }
    int run()
    {
        testing::internal::CaptureStdout();
        const int code = qor_meshLoopsTQM(request, result, &status);
        output = testing::internal::GetCapturedStdout();
        return code;
    }
    // Elements of the square meshed at size h with the given samples.
    int meshSquare(double h, const std::vector<double>& su, const std::vector<double>& sv,
                   const std::vector<double>& values, int standalone)
    {
        destroyMeshRequest2D(request);
        destroyMeshResult2D(result);
        request = createMeshRequest2D();
        result = createMeshResult2D();
        fillRequest(request, {subdivided({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, h)}, h, 3);
        if (!su.empty())
            setSamples(request, su, sv, values, standalone);
        const int code = run();
        EXPECT_EQ(code, 0) << output;
        return result->iElementCount;
    }

    MeshRequest2D* request = nullptr;
    MeshResult2D* result = nullptr;
    int status = 0;
    std::string output;
};

// The driver meshes with the map it built from the samples (a small sample
// size makes the mesh finer), and afterwards the map current before the call
// is current again.
TEST_F(SizeMapDriverTest, SamplesRefineTheMeshAndThePreviousMapIsCurrentAfter)
{
    const int plain = meshSquare(2.0, {}, {}, {}, 0);
    ASSERT_GT(plain, 0);
    CountingMap previous;
    setCurrentSizeMap(&previous);
    const int fromRequest = meshSquare(2.0, {5.0}, {5.0}, {0.4}, 0);
    EXPECT_NE(output.find(" nPoin = "), std::string::npos) << output;
    EXPECT_EQ(queryCurrentSizeMap(), &previous);
    const int standalone = meshSquare(2.0, {2.0, 8.0, 5.0}, {2.0, 2.0, 8.0}, {0.4, 0.4, 0.4}, 1);
    EXPECT_EQ(queryCurrentSizeMap(), &previous);
    EXPECT_GT(fromRequest, plain + plain / 2);
    EXPECT_GT(standalone, plain + plain / 2);
    // The previous map was not asked: the driver's own map served the mesher.
    EXPECT_EQ(previous.calls, 0);
    // Without a previous map none is current after the call.
    setCurrentSizeMap(nullptr);
    meshSquare(2.0, {5.0}, {5.0}, {0.4}, 0);
    EXPECT_EQ(queryCurrentSizeMap(), nullptr);
}

// A driver failing after the map was built puts the previous map back too.
TEST_F(SizeMapDriverTest, FailingDriverPutsThePreviousMapBack)
{
    CountingMap previous;
    setCurrentSizeMap(&previous);
    fillRequest(request, {subdivided({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, 2.0)}, 2.0, 3);
    setSamples(request, {5.0}, {5.0}, {0.4}, 0);
    request->iMappedMeshRequired = 1;
    EXPECT_EQ(run(), 68);
    EXPECT_NE(output.find(" nPoin = "), std::string::npos) << output;
    EXPECT_EQ(queryCurrentSizeMap(), &previous);
    EXPECT_EQ(result->iNodeCount, 0);
}

// A build that fails installs nothing: the mesher keeps the element size (the
// same mesh as without samples) and the current map is untouched.
TEST_F(SizeMapDriverTest, FailedBuildKeepsTheElementSize)
{
    const int plain = meshSquare(2.0, {}, {}, {}, 0);
    CountingMap previous;
    setCurrentSizeMap(&previous);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(meshSquare(2.0, {5.0}, {5.0}, {nan}, 0), plain);
    EXPECT_EQ(meshSquare(2.0, {5.0, 6.0}, {5.0, 6.0}, {-1.0, 0.5}, 1), plain);
    EXPECT_EQ(queryCurrentSizeMap(), &previous);
    EXPECT_EQ(previous.calls, 0);
}

}  // namespace
