// The driver's cross field over the reference box, as a host asks for it:
// the library started through the flat interface, the box's faces meshed
// by qorMeshFaces, then the driver's computing call and the copying call of
// the same thread.  The background mesh only, the field with its
// directions, the report with and without its switch, and the per-thread
// result store.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "BackgroundMeshHost.h"
#include "ReportCaptureTestBase.h"
#include "qorBackgroundMesher.h"

namespace {

using qorhost::ReferenceGeometry;

constexpr double kCFPi = 3.14159265358979323846;

QOR_TzCrossFieldParams boxFieldParams(double size)
{
    QOR_TzCrossFieldParams p{};
    p.dElementSize = size;
    p.dMel = 0.1 * size;
    p.dEdgeAngleThreshold = 15.0 * kCFPi / 180.0;
    p.dEdgeMaxGrowthRate = 1.3;
    p.bEdgeSmoothNodeInterpolation = true;
    p.dEdgeDisconAngleThreshold = 30.0 * kCFPi / 180.0;
    p.bAllowInteriorNodes = true;
    p.dMinTriaAngle = 20.0 * kCFPi / 180.0;
    return p;
}

// What the two calls handed over.
struct CrossFieldCopy {
    int code = -1, copyCode = -1;
    int points = -1, triangles = -1, entries = -1;
    std::vector<double> xyz, first, second;
    std::vector<int> corners, keys, values;
};

// The computing call and, when it succeeded, the copying call into arrays
// sized from its counts.
CrossFieldCopy crossFieldOf(const std::vector<int>& ids, const QOR_TzCrossFieldParams& params, bool onlyMesh,
                            bool report)
{
    TYX::CaeQor::MeshDriverQOR* driver = GetMeshDriver();
    CrossFieldCopy c;
    if (driver == nullptr)
        return c;
    c.code = driver->generateCrossField(static_cast<int>(ids.size()), ids.data(), params, onlyMesh, report,
                                        &c.points, &c.triangles, &c.entries, nullptr, nullptr, nullptr, nullptr,
                                        nullptr, nullptr);
    if (c.code != 0)
        return c;
    c.xyz.assign(3 * static_cast<size_t>(c.points), -7.0);
    c.first.assign(3 * static_cast<size_t>(c.points), -7.0);
    c.second.assign(3 * static_cast<size_t>(c.points), -7.0);
    c.corners.assign(3 * static_cast<size_t>(c.triangles), -7);
    c.keys.assign(static_cast<size_t>(c.entries), -7);
    c.values.assign(static_cast<size_t>(c.entries), -7);
    c.copyCode = driver->generateCrossField(0, nullptr, params, false, false, nullptr, nullptr, nullptr,
                                            c.xyz.data(), c.corners.data(), c.first.data(), c.second.data(),
                                            c.keys.data(), c.values.data());
    return c;
}

class CrossFieldBoxTest : public qorhost::BackgroundMeshHostTest {
protected:
    // The box (with every length scaled) started and its faces meshed.
    void startBox(double scale = 1.0)
    {
        ASSERT_EQ(start(ReferenceGeometry::boxVolume().scaled(scale), 0.5 * scale), 0);
        ASSERT_EQ(meshAllFaces(), 0);
    }
};

double cfDot(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

}  // namespace

// With the background-only switch the host receives the mesh the background
// mesher gathers over the box's faces (points in its node order, triangles
// as indices into them) and empty direction lists and map.
TEST_F(CrossFieldBoxTest, TheBackgroundMeshOnlyIsTheGatheredMeshWithNoDirections)
{
    startBox();
    std::vector<std::pair<int, int>> before;
    for (int id : hostFaceIds())
        before.emplace_back(qorQueryNumFaceNodes(id), qorQueryNumFaceElements(id));
    const QOR_TzCrossFieldParams params = boxFieldParams(0.5);
    const CrossFieldCopy c = crossFieldOf(hostFaceIds(), params, true, false);
    ASSERT_EQ(c.code, 0);
    ASSERT_EQ(c.copyCode, 0);
    EXPECT_EQ(c.entries, 0);
    // The faces' own meshes stay as they were.
    std::vector<std::pair<int, int>> after;
    for (int id : hostFaceIds())
        after.emplace_back(qorQueryNumFaceNodes(id), qorQueryNumFaceElements(id));
    EXPECT_EQ(after, before);
    EXPECT_GT(before[0].second, 0);
    ASSERT_GT(c.points, 8);
    // The direction arrays are not written.
    EXPECT_TRUE(std::all_of(c.first.begin(), c.first.end(), [](double v) { return v == -7.0; }));
    EXPECT_TRUE(std::all_of(c.second.begin(), c.second.end(), [](double v) { return v == -7.0; }));

    // The same mesher over the same faces, gathered directly.
    const std::vector<int> ws = workspaceIds(loadedFaces());
    qorBackgroundMesher mesher;
    ASSERT_TRUE(mesher.loadFaces(ws));
    ASSERT_TRUE(mesher.meshEdges(params.dElementSize, params.dMel, params.dEdgeAngleThreshold,
                                 params.dEdgeMaxGrowthRate, params.bEdgeSmoothNodeInterpolation,
                                 params.dEdgeDisconAngleThreshold, params.bAllowInteriorNodes, params.dMinTriaAngle,
                                 false));
    ASSERT_TRUE(mesher.meshFaces());
    std::vector<int> nodeIds, triangleIds;
    std::vector<std::array<int, 3>> triangles;
    std::vector<qorBGPoint> points;
    ASSERT_TRUE(mesher.getBackgroundMesh(ws.data(), static_cast<int>(ws.size()), nodeIds, triangleIds, triangles,
                                         points));
    ASSERT_EQ(static_cast<size_t>(c.points), points.size());
    ASSERT_EQ(static_cast<size_t>(c.triangles), triangles.size());
    for (size_t i = 0; i < points.size(); ++i)
        for (size_t m = 0; m < 3; ++m)
            EXPECT_EQ(c.xyz[3 * i + m], points[i][m]);
    std::map<int, int> at;
    for (size_t i = 0; i < nodeIds.size(); ++i)
        at[nodeIds[i]] = static_cast<int>(i);
    for (size_t t = 0; t < triangles.size(); ++t)
        for (size_t m = 0; m < 3; ++m)
            EXPECT_EQ(c.corners[3 * t + m], at.at(triangles[t][m]));
}

// Without the switch every node gets two orthogonal unit directions in the
// plane of a face it lies on; the box's faces are rectangles, so the field
// follows the box's axes and nothing is singular.  At scale 1 and far from
// it.
namespace {
class CrossFieldScaleTest : public CrossFieldBoxTest, public ::testing::WithParamInterface<double> {};
}  // namespace

TEST_P(CrossFieldScaleTest, EveryNodeGetsTwoOrthogonalUnitTangentDirections)
{
    {
        const double scale = GetParam();
        startBox(scale);
        const CrossFieldCopy c = crossFieldOf(hostFaceIds(), boxFieldParams(0.5 * scale), false, false);
        ASSERT_EQ(c.code, 0);
        ASSERT_EQ(c.copyCode, 0);
        EXPECT_EQ(c.entries, 0);
        ASSERT_GT(c.points, 8);
        // Per node the normals of its triangles.
        std::vector<std::vector<std::array<double, 3>>> normals(static_cast<size_t>(c.points));
        for (int t = 0; t < c.triangles; ++t) {
            const double* a = &c.xyz[3 * static_cast<size_t>(c.corners[3 * t])];
            const double* b = &c.xyz[3 * static_cast<size_t>(c.corners[3 * t + 1])];
            const double* d = &c.xyz[3 * static_cast<size_t>(c.corners[3 * t + 2])];
            const double u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]}, v[3] = {d[0] - a[0], d[1] - a[1], d[2] - a[2]};
            std::array<double, 3> n = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
            const double l = std::sqrt(cfDot(n.data(), n.data()));
            ASSERT_GT(l, 0.0);
            for (double& x : n)
                x /= l;
            for (int m = 0; m < 3; ++m)
                normals[static_cast<size_t>(c.corners[3 * t + m])].push_back(n);
        }
        for (int k = 0; k < c.points; ++k) {
            const double* f = &c.first[3 * static_cast<size_t>(k)];
            const double* s = &c.second[3 * static_cast<size_t>(k)];
            EXPECT_NEAR(cfDot(f, f), 1.0, 1e-9) << k;
            EXPECT_NEAR(cfDot(s, s), 1.0, 1e-9) << k;
            EXPECT_NEAR(cfDot(f, s), 0.0, 1e-9) << k;
            const bool tangent = std::any_of(normals[static_cast<size_t>(k)].begin(),
                                             normals[static_cast<size_t>(k)].end(), [&](const auto& n) {
                                                 return std::fabs(cfDot(f, n.data())) < 1e-9 &&
                                                        std::fabs(cfDot(s, n.data())) < 1e-9;
                                             });
            EXPECT_TRUE(tangent) << "node " << k;
            const double largest = std::max({std::fabs(f[0]), std::fabs(f[1]), std::fabs(f[2])});
            EXPECT_NEAR(largest, 1.0, 1e-6) << "node " << k;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Scales, CrossFieldScaleTest, ::testing::Values(1.0, 1e-4, 1e4));

// The computing call that fails answers the counts 0; a copying call with a
// null points array answers 1, copies nothing and empties the store, so a
// second copying call copies nothing and answers 0.
TEST_F(CrossFieldBoxTest, TheCopyingCallEmptiesTheStoreWhateverItsResult)
{
    startBox();
    TYX::CaeQor::MeshDriverQOR* driver = GetMeshDriver();
    ASSERT_NE(driver, nullptr);
    const QOR_TzCrossFieldParams params = boxFieldParams(0.5);
    std::vector<int> ids = hostFaceIds();
    int points = -1, triangles = -1, entries = -1;

    // A face named twice: the background mesher refuses the list.
    std::vector<int> twice = {ids[0], ids[1], ids[0]};
    EXPECT_EQ(driver->generateCrossField(3, twice.data(), params, true, false, &points, &triangles, &entries,
                                         nullptr, nullptr, nullptr, nullptr, nullptr, nullptr),
              1);
    EXPECT_EQ(points, 0);
    EXPECT_EQ(triangles, 0);
    EXPECT_EQ(entries, 0);

    ASSERT_EQ(driver->generateCrossField(static_cast<int>(ids.size()), ids.data(), params, true, false, &points,
                                         &triangles, &entries, nullptr, nullptr, nullptr, nullptr, nullptr,
                                         nullptr),
              0);
    ASSERT_GT(points, 0);
    std::vector<int> corners(3 * static_cast<size_t>(triangles), -7);
    EXPECT_EQ(driver->generateCrossField(0, nullptr, params, false, false, nullptr, nullptr, nullptr, nullptr,
                                         corners.data(), nullptr, nullptr, nullptr, nullptr),
              1);
    EXPECT_TRUE(std::all_of(corners.begin(), corners.end(), [](int v) { return v == -7; }));
    std::vector<double> xyz(3 * static_cast<size_t>(points), -7.0);
    EXPECT_EQ(driver->generateCrossField(0, nullptr, params, false, false, nullptr, nullptr, nullptr, xyz.data(),
                                         corners.data(), nullptr, nullptr, nullptr, nullptr),
              0);
    EXPECT_TRUE(std::all_of(xyz.begin(), xyz.end(), [](double v) { return v == -7.0; }));
    EXPECT_TRUE(std::all_of(corners.begin(), corners.end(), [](int v) { return v == -7; }));
}

// Each thread has its own store: a second thread's calls neither see nor
// take what the first thread computed.
TEST_F(CrossFieldBoxTest, TwoThreadsKeepSeparateStores)
{
    startBox();
    TYX::CaeQor::MeshDriverQOR* driver = GetMeshDriver();
    ASSERT_NE(driver, nullptr);
    const QOR_TzCrossFieldParams params = boxFieldParams(0.5);
    std::vector<int> ids = hostFaceIds();
    int points = 0, triangles = 0, entries = 0;
    ASSERT_EQ(driver->generateCrossField(static_cast<int>(ids.size()), ids.data(), params, true, false, &points,
                                         &triangles, &entries, nullptr, nullptr, nullptr, nullptr, nullptr,
                                         nullptr),
              0);

    int otherFirstCopy = -1, otherPoints = -1;
    std::vector<double> untouched(3, -7.0);
    std::vector<int> untouchedCorners(3, -7);
    CrossFieldCopy other;
    std::thread worker([&] {
        otherFirstCopy = driver->generateCrossField(0, nullptr, params, false, false, nullptr, nullptr, nullptr,
                                                    untouched.data(), untouchedCorners.data(), nullptr, nullptr,
                                                    nullptr, nullptr);
        other = crossFieldOf({ids[0]}, params, true, false);
        otherPoints = other.points;
    });
    worker.join();
    EXPECT_EQ(otherFirstCopy, 0);
    EXPECT_EQ(untouched, std::vector<double>(3, -7.0));
    ASSERT_EQ(other.code, 0);
    EXPECT_EQ(other.copyCode, 0);
    EXPECT_GT(otherPoints, 0);
    EXPECT_LT(otherPoints, points);

    std::vector<double> xyz(3 * static_cast<size_t>(points), -7.0);
    std::vector<int> corners(3 * static_cast<size_t>(triangles), -7);
    EXPECT_EQ(driver->generateCrossField(0, nullptr, params, false, false, nullptr, nullptr, nullptr, xyz.data(),
                                         corners.data(), nullptr, nullptr, nullptr, nullptr),
              0);
    EXPECT_TRUE(std::none_of(xyz.begin(), xyz.end(), [](double v) { return v == -7.0; }));
    EXPECT_TRUE(std::none_of(corners.begin(), corners.end(), [](int v) { return v == -7; }));
}

// With reporting off nothing is written anywhere, the solver's report file
// included, whatever the report switch says.
TEST_F(CrossFieldBoxTest, WithReportingOffNothingIsWritten)
{
    unsetenv("QOR_REPORT");
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "qor_crossfield_quiet";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(dir);
    startBox();
    const CrossFieldCopy c = crossFieldOf(hostFaceIds(), boxFieldParams(0.5), false, true);
    std::filesystem::current_path(before);
    EXPECT_EQ(c.code, 0);
    EXPECT_EQ(qorLogFileName(1), nullptr);
    EXPECT_TRUE(std::filesystem::is_empty(dir));
    std::filesystem::remove_all(dir);
}

namespace {

class CrossFieldReportTest : public ReportCaptureTest<CrossFieldBoxTest> {};

}  // namespace

// With reporting on, the report switch adds the background mesher's and
// the solver's information blocks (the solver writing into channel 1's
// file); without it only the final mesh block and the summary appear.  An
// id without a face is dropped from the face count.
TEST_F(CrossFieldReportTest, TheReportSwitchAddsTheInformationBlocksAndTheSolversLines)
{
    startBox();
    std::vector<int> ids = hostFaceIds();
    ids.push_back(987654);
    ASSERT_EQ(crossFieldOf(ids, boxFieldParams(0.5), false, true).code, 0);
    const std::string talkative = channel1();
    for (const char* line : {"Background Mesher Info \n", "Final Mesh Info \n", "Total Number of Faces = 6\n",
                             "Cross-field Solver Info \n", "Face Id - ", "Cross field: ",
                             "###Cross-Field Solver Time = "})
        EXPECT_NE(talkative.find(line), std::string::npos) << line;

    ASSERT_EQ(crossFieldOf(ids, boxFieldParams(0.5), false, false).code, 0);
    const std::string quiet = channel1();
    EXPECT_NE(quiet.find("Final Mesh Info \n"), std::string::npos);
    EXPECT_NE(quiet.find("###Cross-Field Data Retrieval Time = "), std::string::npos);
    for (const char* line : {"Background Mesher Info \n", "Cross-field Solver Info \n", "Face Id - ", "Cross field: "})
        EXPECT_EQ(quiet.find(line), std::string::npos) << line;
}

// A list that names no face gathers nothing: no point, no triangle.
TEST_F(CrossFieldBoxTest, AListWithoutFacesGathersNothing)
{
    startBox();
    TYX::CaeQor::MeshDriverQOR* driver = GetMeshDriver();
    ASSERT_NE(driver, nullptr);
    int points = -1, triangles = -1, entries = -1;
    std::vector<int> none = {987654, -1};
    const int code = driver->generateCrossField(2, none.data(), boxFieldParams(0.5), false, false, &points,
                                                &triangles, &entries, nullptr, nullptr, nullptr, nullptr, nullptr,
                                                nullptr);
    EXPECT_TRUE(code == 0 || code == 1) << code;
    EXPECT_EQ(points, 0);
    EXPECT_EQ(triangles, 0);
    EXPECT_EQ(entries, 0);
}

namespace {
class CrossFieldCylinderTest : public CrossFieldBoxTest {};
}  // namespace

// The cylinder side cut open along its seam: a rectangle in its parameter
// plane, so the field has no singularity; every direction is a unit vector
// tangent to the cylinder (to within the turn between the host's sixteen
// facets around it: a node's plane is the mean of its triangles').
TEST_F(CrossFieldCylinderTest, TheCylinderSidesDirectionsAreTangentToIt)
{
    ASSERT_EQ(start(ReferenceGeometry::cylinderSide(), 0.25), 0);
    ASSERT_EQ(meshAllFaces(), 0);
    const CrossFieldCopy c = crossFieldOf(hostFaceIds(), boxFieldParams(0.25), false, false);
    ASSERT_EQ(c.code, 0);
    ASSERT_EQ(c.copyCode, 0);
    ASSERT_GT(c.points, 0);
    EXPECT_EQ(c.entries, 0);
    for (int k = 0; k < c.points; ++k) {
        const double* p = &c.xyz[3 * static_cast<size_t>(k)];
        const double r = std::hypot(p[0], p[1]);
        ASSERT_GT(r, 0.5);
        const double n[3] = {p[0] / r, p[1] / r, 0.0};
        const double* f = &c.first[3 * static_cast<size_t>(k)];
        const double* s = &c.second[3 * static_cast<size_t>(k)];
        EXPECT_NEAR(cfDot(f, f), 1.0, 1e-9) << k;
        EXPECT_NEAR(cfDot(s, s), 1.0, 1e-9) << k;
        EXPECT_NEAR(cfDot(f, s), 0.0, 1e-9) << k;
        EXPECT_LT(std::fabs(cfDot(f, n)), 0.25) << k;
        EXPECT_LT(std::fabs(cfDot(s, n)), 0.25) << k;
    }
}
