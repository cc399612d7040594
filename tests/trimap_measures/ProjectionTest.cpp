// Projection of points onto the triangle map.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "MapFixtures.h"
#include "qorReportChannels.h"

using namespace trimaptest;
namespace fs = std::filesystem;

namespace {

// Two 2 x 2 sheets, at z = 0 and z = 1, with (u, v) = (x, y).
MapInput twoSheets()
{
    MapInput in = grid(3, 3);
    const MapInput upper = grid(3, 3);
    // Taken before the upper nodes are appended, so it is the lower sheet's node count, 9: upper
    // triangle (0, 1, 4) would become (9, 10, 13). The sheets share no nodes.
    const int offset = in.numNodes();
    for (size_t i = 0; i < upper.xyz.size(); i += 3)
        in.xyz.insert(in.xyz.end(), {upper.xyz[i], upper.xyz[i + 1], 1.0});
    in.uv.insert(in.uv.end(), upper.uv.begin(), upper.uv.end());
    for (int n : upper.tris)
        in.tris.push_back(n + offset);
    return in;
}

// A fresh directory under the test area.
fs::path freshDirectory(const std::string& tag)
{
    const char* root = std::getenv("QOR_TEST_TMP");
    // The tag keeps the tests apart and the process id keeps concurrent runs apart.
    const fs::path dir = fs::path(root ? root : fs::temp_directory_path().string()) /
                         ("trimap_projection." + tag + "." + std::to_string(getpid()));
    // Clears what an earlier process with the same id may have left; a path that does not exist is
    // no error here.
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

// A file that cannot be opened gives an empty string, so a missing report shows up as a text
// mismatch in the caller.
std::string contents(const fs::path& file)
{
    std::ifstream in(file);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// A tolerance of 0 demands exact equality, which is how callers check that a point was not written
// to.
void expectPoint(const double* p, double x, double y, double z, double tolerance = 1e-12)
{
    EXPECT_NEAR(p[0], x, tolerance);
    EXPECT_NEAR(p[1], y, tolerance);
    EXPECT_NEAR(p[2], z, tolerance);
}

}  // namespace

TEST(TriangleMapProjection, ClosestPointsWithTheirTrianglesAndWeights)
{
    std::unique_ptr<OpenMap> map(makeMap(grid(3, 3)));
    // The grid covers 0 to 2 in x and y at z = 0. The first point lies above its inside and just
    // drops to z = 0, the second lies beside the edge x = 2, and the third is nearest to the
    // corner node at the origin.
    const std::vector<double> points = {0.5, 0.25, 1.0, 3.0, 1.0, 0.0, -1.0, -1.0, -1.0};
    std::vector<double> projected(9, 0.0), weights(9, 0.0);
    std::vector<int> owners(3, -5);
    ASSERT_EQ(map->ProjectPointsClosest(3, points.data(), projected.data(), owners.data(), weights.data()), 0);
    expectPoint(&projected[0], 0.5, 0.25, 0.0);
    expectPoint(&projected[3], 2.0, 1.0, 0.0);
    expectPoint(&projected[6], 0.0, 0.0, 0.0);
    for (int i = 0; i < 3; ++i) {
        ASSERT_GE(owners[i], 0);
        double corners[9];
        map->GetTriangleCorners3d(owners[i], corners);
        const double* w = &weights[3 * i];
        EXPECT_NEAR(w[0] + w[1] + w[2], 1.0, 1e-12);
        // The weights must rebuild the projected point from the corners in the order
        // GetTriangleCorners3d returns them; a sum of 1 alone would not notice swapped weights.
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(w[0] * corners[c] + w[1] * corners[3 + c] + w[2] * corners[6 + c], projected[3 * i + c],
                        1e-12);
    }
    // Outputs are optional; nothing to project answers 0.
    std::vector<double> again(9, 0.0);
    EXPECT_EQ(map->ProjectPointsClosest(3, points.data(), again.data(), nullptr, nullptr), 0);
    // Exact comparison: leaving out the optional outputs must not alter the computed points at
    // all.
    EXPECT_EQ(again, projected);
    EXPECT_EQ(map->ProjectPointsClosest(0, nullptr, nullptr, nullptr, nullptr), 0);
}

TEST(TriangleMapProjection, ClosestPointWithoutAQualifyingTriangleIsLeftUnchanged)
{
    // A single triangle with its corners on one line, and a map without
    // coordinates.
    MapInput line;
    // In space the corners lie on the x axis and span no area, while the (u, v) triangle is a
    // proper one, so only the spatial shape can rule the triangle out.
    line.xyz = {0, 0, 0, 1, 0, 0, 2, 0, 0};
    line.uv = {0, 0, 1, 0, 0, 1};
    line.tris = {0, 1, 2};
    std::unique_ptr<OpenMap> flat(makeMap(line));
    const double point[3] = {0.5, 1.0, 0.0};
    // Recognisable start values: the projected point has to keep them, whereas the owner is reset
    // to -1 and the weights to 0.
    double projected[3] = {7.0, 8.0, 9.0}, weights[3] = {-1, -1, -1};
    int owner = 5;
    EXPECT_EQ(flat->ProjectPointsClosest(1, point, projected, &owner, weights), 1);
    expectPoint(projected, 7.0, 8.0, 9.0, 0.0);
    EXPECT_EQ(owner, -1);
    EXPECT_EQ(weights[0], 0.0);

    std::unique_ptr<OpenMap> noCoords(makeMap(grid(3, 3), true, false));
    EXPECT_EQ(noCoords->ProjectPointsClosest(1, point, projected, nullptr, nullptr), 1);
    expectPoint(projected, 7.0, 8.0, 9.0, 0.0);
}

TEST(TriangleMapProjection, DirectionalProjectionTakesTheNearerHitAlongEitherSense)
{
    std::unique_ptr<OpenMap> map(makeMap(twoSheets()));
    struct Case {
        const char* what;
        double point[3], direction[3], expected[3];
    };
    // From z = 0.4 the upper sheet is 0.6 away and the lower 0.4, so the hit against the direction
    // wins; at z = 0.5 both are 0.5 away and the sense of the direction decides. The slanted case
    // needs 1.25 times its direction to reach z = 0, which moves x from 0.5 to 0.75.
    const Case cases[] = {
        {"below the upper sheet, pointing up: the lower sheet is nearer", {0.5, 0.5, 0.4}, {0, 0, 1}, {0.5, 0.5, 0}},
        {"half way: the hit along the direction stays", {0.5, 0.5, 0.5}, {0, 0, 1}, {0.5, 0.5, 1}},
        {"half way, pointing down", {0.5, 0.5, 0.5}, {0, 0, -1}, {0.5, 0.5, 0}},
        {"above both, pointing away: projected along the reverse", {1.5, 0.5, 3.0}, {0, 0, 5}, {1.5, 0.5, 1}},
        {"slanted direction, not of unit length", {0.5, 0.5, 0.25}, {0.2, 0, -0.2}, {0.75, 0.5, 0}},
        {"on a sheet", {1.0, 1.0, 1.0}, {0, 0, 1}, {1.0, 1.0, 1.0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        double projected[3] = {0, 0, 0};
        EXPECT_EQ(map->ProjectPointsDirectional(1, c.point, c.direction, projected, nullptr), 0);
        expectPoint(projected, c.expected[0], c.expected[1], c.expected[2]);
    }
}

TEST(TriangleMapProjection, MissesFallBackToTheClosestPointWithoutAReportDirectory)
{
    // The environment belongs to the whole process, and the report test below leaves the variable
    // set, so this test cannot rely on it being absent.
    unsetenv("QOR_REPORT");
    ASSERT_EQ(qorReportDirectory(), nullptr);
    const fs::path dir = freshDirectory("nodir");
    const fs::path previous = fs::current_path();
    // Working in an empty directory exposes a report written to a relative path when there is no
    // report directory.
    fs::current_path(dir);
    std::unique_ptr<OpenMap> map(makeMap(grid(3, 3)));
    // Beside the map with a direction along it, and a point hitting it.
    const std::vector<double> points = {5.0, 1.0, 0.0, 1.0, 1.0, 2.0};
    // The first line runs along x = 5 and never meets the grid, so that point falls back to the
    // closest one, (2, 1, 0); the second hits against its direction.
    const std::vector<double> directions = {0, 1, 0, 0, 0, 1};
    std::vector<double> projected(6, 0.0);
    const int result = map->ProjectPointsDirectional(2, points.data(), directions.data(), projected.data(), nullptr);
    // Restored before the checks because the working directory is shared by the whole process, and
    // because a relative QOR_TEST_TMP makes dir resolve only from the old place.
    fs::current_path(previous);
    EXPECT_EQ(result, 0);
    expectPoint(&projected[0], 2.0, 1.0, 0.0);
    expectPoint(&projected[3], 1.0, 1.0, 0.0);
    EXPECT_TRUE(fs::is_empty(dir));
}

TEST(TriangleMapProjection, MissesAreListedInTheReportDirectory)
{
    const fs::path dir = freshDirectory("report");
    setenv("QOR_REPORT", dir.string().c_str(), 1);
    ASSERT_NE(qorReportDirectory(), nullptr);
    std::unique_ptr<OpenMap> map(makeMap(grid(3, 3)));
    // The first point misses, the second hits, and the third has a zero direction, which counts as
    // a miss and falls back to (0, 0.5, 0) on the edge x = 0.
    const std::vector<double> points = {5.0, 1.0, 0.0, 1.0, 1.0, 2.0, -0.25, 0.5, 3.0};
    const std::vector<double> directions = {0, 1, 0, 0, 0, 1, 0, 0, 0};  // the last is no direction
    std::vector<double> projected(9, 0.0);
    EXPECT_EQ(map->ProjectPointsDirectional(3, points.data(), directions.data(), projected.data(), nullptr), 0);
    expectPoint(&projected[0], 2.0, 1.0, 0.0);
    expectPoint(&projected[3], 1.0, 1.0, 0.0);
    expectPoint(&projected[6], 0.0, 0.5, 0.0);

    char expected[512];
    // The report holds the number of misses and then the given coordinates of each missed point in
    // input order, not its fall-back position; the point that hit is not listed.
    std::snprintf(expected, sizeof expected,
                  " # Failed Directional projection = 2  \n%25.16le %25.16le %25.16le \n%25.16le %25.16le %25.16le \n",
                  5.0, 1.0, 0.0, -0.25, 0.5, 3.0);
    // Compared before the next call, which also has misses while QOR_REPORT is still set.
    EXPECT_EQ(contents(dir / "failed_directional_projection.txt"), expected);

    // Without coordinates every point fails and the fall-back answers 1,
    // leaving the points as they were.
    std::unique_ptr<OpenMap> noCoords(makeMap(grid(3, 3), true, false));
    std::vector<double> untouched(9, 4.0);
    EXPECT_EQ(noCoords->ProjectPointsDirectional(3, points.data(), directions.data(), untouched.data(), nullptr), 1);
    EXPECT_EQ(untouched, std::vector<double>(9, 4.0));
}

TEST(TriangleMapProjection, DirectionalProjectionGivesParametersOfTheProjectedPoints)
{
    std::unique_ptr<OpenMap> map(makeMap(grid(3, 3, 2.0)));
    // One point hits the map, one misses and falls back.
    const std::vector<double> points = {0.5, 1.5, 1.0, 3.0, 0.5, 0.0};
    const std::vector<double> directions = {0, 0, 1, 0, 0, 1};
    // The parameters start at -1, outside the map's range of 0 to 4, so an entry left unwritten
    // fails the checks.
    std::vector<double> projected(6, 0.0), params(4, -1.0);
    EXPECT_EQ(map->ProjectPointsDirectional(2, points.data(), directions.data(), projected.data(), params.data()), 0);
    expectPoint(&projected[0], 0.5, 1.5, 0.0);
    expectPoint(&projected[3], 2.0, 0.5, 0.0);
    EXPECT_NEAR(params[0], 1.0, 1e-9);
    EXPECT_NEAR(params[1], 3.0, 1e-9);
    // Parameters are twice the projected position, also after a fall-back: (2, 0.5) gives (4, 1),
    // whereas the given x of 3 would have led to 6.
    EXPECT_NEAR(params[2], 4.0, 1e-9);
    EXPECT_NEAR(params[3], 1.0, 1e-9);
}
