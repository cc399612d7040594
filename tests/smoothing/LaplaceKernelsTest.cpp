// Laplace smoothing kernels: in-place adjacency smoothing, simultaneous
// (HC) point smoothing and value smoothing.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ReferenceHost.h"
#include "qorLaplaceKernels.h"
#include "qorReportChannels.h"
#include "qorServices.h"

namespace fs = std::filesystem;

namespace {

// Point 0 at (5, 6, 7) and a square ring of four points around (1, 2, 3).
std::vector<double> ringPoints()
{
    return {5, 6, 7, 0, 1, 2, 2, 1, 4, 2, 3, 2, 0, 3, 4};
}

TEST(LaplaceSmoothAdjacency, SinglePointMovesToTheMeanOfItsRing)
{
    std::vector<double> points = ringPoints();
    const std::vector<double> before = points;
    const int offsets[2] = {0, 4};
    const int neighbours[4] = {1, 2, 3, 4};
    EXPECT_EQ(laplaceSmoothAdjacency(3, 1, points.data(), offsets, neighbours, 2, false), 0);
    EXPECT_DOUBLE_EQ(points[0], 1.0);
    EXPECT_DOUBLE_EQ(points[1], 2.0);
    EXPECT_DOUBLE_EQ(points[2], 3.0);
    for (std::size_t i = 3; i < points.size(); ++i)
        EXPECT_EQ(points[i], before[i]) << i;
}

TEST(LaplaceSmoothAdjacency, TypeSelectsTheMovingCoordinates)
{
    const struct {
        int type;
        bool moves[3];
    } cases[] = {
        {3, {true, true, true}}, {2, {true, true, false}}, {-2, {false, true, false}},
        {-3, {false, false, true}}, {1, {true, false, false}}, {0, {true, false, false}},
    };
    const int offsets[2] = {0, 4};
    const int neighbours[4] = {1, 2, 3, 4};
    const double mean[3] = {1, 2, 3};
    for (const auto& c : cases) {
        std::vector<double> points = ringPoints();
        laplaceSmoothAdjacency(c.type, 1, points.data(), offsets, neighbours, 0, false);
        for (int k = 0; k < 3; ++k)
            EXPECT_DOUBLE_EQ(points[k], c.moves[k] ? mean[k] : ringPoints()[k]) << "type " << c.type << " axis " << k;
    }
}

TEST(LaplaceSmoothAdjacency, GaussSeidelSeesEarlierUpdatesAndEmptyRangesStay)
{
    // Chain 0 - 1 - 2 where 2 is fixed (not smoothed); point 1 has no
    // neighbours in the middle run and never moves.
    std::vector<double> points = {0, 0, 0, 10, 0, 0, 4, 0, 0};
    const int offsets[3] = {0, 1, 1};
    const int neighbours[1] = {2};
    laplaceSmoothAdjacency(1, 2, points.data(), offsets, neighbours, 1, false);
    EXPECT_DOUBLE_EQ(points[0], 4.0);
    EXPECT_DOUBLE_EQ(points[3], 10.0);

    // 0 <- 1 and 1 <- 0 in one pass: point 1 sees point 0's new value.
    std::vector<double> pair = {0, 0, 0, 6, 0, 0, 2, 0, 0};
    const int pairOffsets[3] = {0, 1, 2};
    const int pairNeighbours[2] = {2, 0};
    laplaceSmoothAdjacency(1, 2, pair.data(), pairOffsets, pairNeighbours, 1, false);
    EXPECT_DOUBLE_EQ(pair[0], 2.0);
    EXPECT_DOUBLE_EQ(pair[3], 2.0);
}

TEST(LaplaceSmoothAdjacency, PassLimitAndDefaultOfTwoHundredFifty)
{
    // A chain 0..9 between fixed ends 10 (at 0) and 11 (at 11): converges
    // slowly, so the pass count shows in the result.
    auto run = [](int passes) {
        std::vector<double> points(12 * 3, 0.0);
        for (int i = 0; i < 10; ++i)
            points[3 * i] = (i % 2) ? 5.0 : -5.0;
        points[3 * 11] = 11.0;
        std::vector<int> offsets, neighbours;
        for (int i = 0; i < 10; ++i) {
            offsets.push_back(static_cast<int>(neighbours.size()));
            neighbours.push_back(i == 0 ? 10 : i - 1);
            neighbours.push_back(i == 9 ? 11 : i + 1);
        }
        offsets.push_back(static_cast<int>(neighbours.size()));
        laplaceSmoothAdjacency(1, 10, points.data(), offsets.data(), neighbours.data(), passes, false);
        return points;
    };
    const std::vector<double> one = run(1), dflt = run(0), negative = run(-3), many = run(250);
    EXPECT_NE(one, dflt);
    EXPECT_EQ(dflt, negative);
    EXPECT_EQ(dflt, many);
    for (int i = 0; i < 10; ++i)
        EXPECT_NEAR(dflt[3 * i], i + 1.0, 1e-2) << i;
}

TEST(LaplaceSmoothAdjacency, InverseDistanceWeights)
{
    // Neighbours at distance 1 (x = 1) and 3 (x = -3): weights 1 and 1/3.
    std::vector<double> points = {0, 0, 0, 1, 0, 0, -3, 0, 0};
    const int offsets[2] = {0, 2};
    const int neighbours[2] = {1, 2};
    laplaceSmoothAdjacency(3, 1, points.data(), offsets, neighbours, 1, true);
    EXPECT_DOUBLE_EQ(points[0], (1.0 - 1.0) / (1.0 + 1.0 / 3.0));

    // Only type 3 weighs: with type 2 the same setting gives the plain mean.
    std::vector<double> plain = {0, 0, 0, 1, 0, 0, -3, 0, 0};
    laplaceSmoothAdjacency(2, 1, plain.data(), offsets, neighbours, 1, true);
    EXPECT_DOUBLE_EQ(plain[0], -1.0);

    // A neighbour on the point weighs its squared distance and hardly pulls.
    std::vector<double> near = {0, 0, 0, 1e-4, 0, 0, 2, 0, 0};
    laplaceSmoothAdjacency(3, 1, near.data(), offsets, neighbours, 1, true);
    EXPECT_NEAR(near[0], 2.0, 1e-6);
}

TEST(LaplaceSmoothAdjacency, NeighboursAllOnThePointKeepItWithWeights)
{
    std::vector<double> points = {1, 1, 1, 1, 1, 1, 1, 1, 1};
    const int offsets[2] = {0, 2};
    const int neighbours[2] = {1, 2};
    laplaceSmoothAdjacency(3, 1, points.data(), offsets, neighbours, 0, true);
    for (double v : points)
        EXPECT_EQ(v, 1.0);
}

// Plain simultaneous Laplace of the first `moving` points, for comparison.
std::vector<double> jacobi(std::vector<double> q, std::size_t moving, const std::vector<std::vector<int>>& adj,
                           int iterations)
{
    for (int k = 0; k < iterations; ++k) {
        std::vector<double> next = q;
        for (std::size_t i = 0; i < moving; ++i) {
            if (adj[i].empty())
                continue;
            for (int c = 0; c < 3; ++c) {
                double s = 0;
                for (int n : adj[i])
                    s += q[3 * n + c];
                next[3 * i + c] = s / adj[i].size();
            }
        }
        q = next;
    }
    return q;
}

class LaplaceHC : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* root = std::getenv("QOR_TEST_TMP");
        m_zDir = fs::path(root ? root : fs::temp_directory_path().string()) /
                 ("LaplaceHC." + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "." +
                  std::to_string(getpid()));
        fs::remove_all(m_zDir);
        fs::create_directories(m_zDir);
        setenv("QOR_REPORT", m_zDir.string().c_str(), 1);
        m_zServices = m_zHost.services();
        qorServices::set(&m_zServices);
    }
    void TearDown() override
    {
        qorLogReset();
        qorServices::clear();
    }
    std::string channel3()
    {
        qorLogClose(3);
        std::ifstream in(m_zDir / "QOR_DEBUG_EDGE_SUMMARY.txt");
        std::ostringstream out;
        out << in.rdbuf();
        return out.str();
    }
    static int count(const std::string& text, const std::string& what)
    {
        int n = 0;
        for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
            ++n;
        return n;
    }

    fs::path m_zDir;
    qorhost::ReferenceHost m_zHost;
    TYX::CaeQor::MeshGeomSupportServices m_zServices;
};

// Two moving points (0 with ring 2, 3, 1; 1 without neighbours), fixed 2, 3.
const std::vector<std::vector<int>> kAdjacency = {{2, 3, 1}, {}};
const std::vector<double> kPoints = {9, 9, 9, 5, 5, 5, 0, 0, 0, 3, 0, 6};

TEST_F(LaplaceHC, ZeroIterationsRunFourAndHcScaleZeroIsPlainLaplace)
{
    std::vector<double> coordinates = kPoints;
    EXPECT_EQ(laplaceHCSmoothPoints(0, 2, {}, coordinates, kAdjacency, 0.3, 0.6, 0.0, 0, false), 0);
    const std::vector<double> expected = jacobi(kPoints, 2, kAdjacency, 4);
    for (std::size_t i = 0; i < coordinates.size(); ++i)
        EXPECT_NEAR(coordinates[i], expected[i], 1e-12) << i;
    for (int i = 3; i < 6; ++i)
        EXPECT_EQ(coordinates[i], 5.0);  // no neighbours: stays

    const std::string text = channel3();
    EXPECT_EQ(count(text, " \t ..... Running standard Laplace \n"), 1);
    EXPECT_EQ(count(text, "Running LaplaceHC"), 0);
    EXPECT_EQ(count(text, " \t ..... iter = "), 4);
    EXPECT_NE(text.find(" \t ..... iter = 3 nNodesToMove = 2 dResidualMeanSquared = "), std::string::npos);
}

TEST_F(LaplaceHC, HcCorrectionPullsBackTowardsTheInput)
{
    std::vector<double> coordinates = kPoints;
    laplaceHCSmoothPoints(3, 2, {0, 1, 2, 3}, coordinates, kAdjacency, 0.5, 0.5, 1.0, 1, true);
    // One step by hand: L = inverse-distance mean of the ring of point 0,
    // b0 = L - (0.5 o + 0.5 q) = L - o; point 1 (no neighbours) and the
    // fixed points contribute b = 0 to the neighbour mean, so d = 0.5 b0.
    double L[3] = {0, 0, 0}, total = 0;
    for (int n : kAdjacency[0]) {
        double d2 = 0;
        for (int c = 0; c < 3; ++c)
            d2 += (kPoints[3 * n + c] - kPoints[c]) * (kPoints[3 * n + c] - kPoints[c]);
        const double w = 1.0 / std::sqrt(d2);
        total += w;
        for (int c = 0; c < 3; ++c)
            L[c] += w * kPoints[3 * n + c];
    }
    for (int c = 0; c < 3; ++c) {
        L[c] /= total;
        const double b0 = L[c] - kPoints[c];
        EXPECT_NEAR(coordinates[c], L[c] - 0.5 * b0, 1e-12) << c;
    }
    for (std::size_t i = 3; i < coordinates.size(); ++i)
        EXPECT_EQ(coordinates[i], kPoints[i]) << i;

    const std::string text = channel3();
    EXPECT_EQ(count(text, " \t ..... Running LaplaceHC - Alpha = 0.5 Beta = 0.5 \n"), 1);
    EXPECT_EQ(count(text, " \t ..... Using inverse ditance as weight for Laplace \n"), 1);
    EXPECT_EQ(count(text, " \t ..... iter = "), 1);
}

TEST(LaplaceSmoothValues, FixedEntriesPassesAndAllFixed)
{
    const std::vector<double> points(4 * 3, 0.0);
    const std::vector<std::vector<int>> adjacency = {{1}, {0, 2}, {1, 3}, {2}};
    const std::vector<double> start = {0, 10, 20, 90};

    std::vector<double> values = start;
    laplaceSmoothValues(1, points, {0, 1, 2, 3}, values, adjacency, 10, false);
    EXPECT_EQ(values, start);

    values = start;
    laplaceSmoothValues(1, points, {0}, values, adjacency, 0, false);
    EXPECT_EQ(values, start);

    // One Jacobi pass with 0 and 3 fixed.
    values = start;
    laplaceSmoothValues(1, points, {0, 3}, values, adjacency, 1, false);
    EXPECT_EQ(values, (std::vector<double>{0, 10, 50, 90}));

    // Many passes: the free entries reach the linear profile, ends untouched.
    values = start;
    laplaceSmoothValues(1, points, {0, 3}, values, adjacency, 1000, false);
    EXPECT_EQ(values[0], 0.0);
    EXPECT_EQ(values[3], 90.0);
    EXPECT_NEAR(values[1], 30.0, 0.05);
    EXPECT_NEAR(values[2], 60.0, 0.05);
}

TEST(LaplaceSmoothValues, InverseDistanceWeightsAndCoincidentNeighbours)
{
    // Entry 0 at x = 0 between entry 1 at x = 1 (value 4) and entry 2 at
    // x = -3 (value 8): weights 1 and 1/3.
    const std::vector<double> points = {0, 0, 0, 1, 0, 0, -3, 0, 0};
    std::vector<double> values = {0, 4, 8};
    laplaceSmoothValues(1, points, {1, 2}, values, {{1, 2}, {}, {}}, 1, true);
    EXPECT_DOUBLE_EQ(values[0], (4.0 + 8.0 / 3.0) / (4.0 / 3.0));

    // Every neighbour on the point: the value stays (finite).
    const std::vector<double> same(9, 2.0);
    values = {7, 4, 8};
    laplaceSmoothValues(1, same, {1, 2}, values, {{1, 2}, {}, {}}, 5, true);
    EXPECT_EQ(values[0], 7.0);
}

}  // namespace

namespace {

TEST(LaplaceHCWithoutReports, NeighbourDifferencesEnterTheCorrection)
{
    // Moving points 0 (x = 0) and 1 (x = 4) next to each other, fixed 2
    // (x = 10) and 3 (x = -2).  alpha 0, beta 0.5, scale 1, one step:
    // L = (1, 5), b = L - q = (1, 1), d = 0.5 b + 0.5 mean of neighbour b
    // (the fixed neighbour counts 0) = (0.75, 0.75), q = L - d.
    std::vector<double> coordinates = {0, 0, 0, 4, 0, 0, 10, 0, 0, -2, 0, 0};
    laplaceHCSmoothPoints(3, 2, {}, coordinates, {{3, 1}, {0, 2}}, 0.0, 0.5, 1.0, 1, false);
    EXPECT_DOUBLE_EQ(coordinates[0], 0.25);
    EXPECT_DOUBLE_EQ(coordinates[3], 4.25);
    EXPECT_EQ(coordinates[6], 10.0);
    EXPECT_EQ(coordinates[9], -2.0);
    for (int i : {1, 2, 4, 5})
        EXPECT_EQ(coordinates[i], 0.0);
}

}  // namespace
