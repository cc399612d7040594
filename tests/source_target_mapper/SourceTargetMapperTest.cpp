// The source-to-target face mesh mapper: node pairs of two face meshes of
// equal topology, walked from their boundary loops.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "CMeshDataQuery.h"
#include "qorSourceTargetMapper.h"

namespace {

// A face mesh as a host hands it over: loops and element rows.
struct HostMesh {
    std::vector<int> loopCounts;
    std::vector<int> loopNodes;
    std::vector<int> elementIds;
    std::vector<int> nodeCounts;
    std::vector<int> rows;  // 4 (or 8 quadratic) per element
};

// An nx x ny grid of quadrilaterals (or triangles, each cell split) on the
// nodes offset + 1 + i + (nx + 1) j, counter-clockwise unless reversed; the
// loop runs counter-clockwise from node (0, 0).  Element ids start at
// elementOffset + 1.
HostMesh grid(int nx, int ny, int offset, int elementOffset, bool triangles = false, bool reversed = false)
{
    HostMesh m;
    auto node = [&](int i, int j) { return offset + 1 + i + (nx + 1) * j; };
    int id = elementOffset;
    auto add = [&](std::vector<int> corners) {
        if (reversed)
            std::reverse(corners.begin(), corners.end());
        m.elementIds.push_back(++id);
        m.nodeCounts.push_back(static_cast<int>(corners.size()));
        corners.resize(4, 0);
        m.rows.insert(m.rows.end(), corners.begin(), corners.end());
    };
    for (int j = 0; j < ny; ++j)
        for (int i = 0; i < nx; ++i) {
            if (triangles) {
                add({node(i, j), node(i + 1, j), node(i + 1, j + 1)});
                add({node(i, j), node(i + 1, j + 1), node(i, j + 1)});
            } else {
                add({node(i, j), node(i + 1, j), node(i + 1, j + 1), node(i, j + 1)});
            }
        }
    for (int i = 0; i < nx; ++i)
        m.loopNodes.push_back(node(i, 0));
    for (int j = 0; j < ny; ++j)
        m.loopNodes.push_back(node(nx, j));
    for (int i = nx; i > 0; --i)
        m.loopNodes.push_back(node(i, ny));
    for (int j = ny; j > 0; --j)
        m.loopNodes.push_back(node(0, j));
    m.loopCounts.push_back(static_cast<int>(m.loopNodes.size()));
    return m;
}

int mapMeshes(int sourceFace, int targetFace, const HostMesh& s, const HostMesh& t)
{
    return qorSourceTargetMapper::getInstance()->mapSourceMeshToTarget(
        sourceFace, targetFace, static_cast<int>(s.loopCounts.size()), s.loopCounts.data(), s.loopNodes.data(),
        t.loopNodes.data(), static_cast<int>(s.elementIds.size()), s.elementIds.data(), s.nodeCounts.data(),
        s.rows.data(), t.elementIds.data(), t.nodeCounts.data(), t.rows.data());
}

std::map<int, int> pairs()
{
    qorSourceTargetMapper* mapper = qorSourceTargetMapper::getInstance();
    const int n = mapper->queryNodePairs(nullptr, nullptr);
    std::vector<int> a(static_cast<size_t>(n) + 1, -7), b(static_cast<size_t>(n) + 1, -7);
    EXPECT_EQ(mapper->queryNodePairs(a.data(), b.data()), n);
    EXPECT_EQ(a[static_cast<size_t>(n)], -7);
    EXPECT_TRUE(std::is_sorted(a.begin(), a.begin() + n));
    std::map<int, int> m;
    for (int k = 0; k < n; ++k)
        m[a[static_cast<size_t>(k)]] = b[static_cast<size_t>(k)];
    return m;
}

class SourceTargetMapper : public ::testing::Test {
protected:
    void TearDown() override { qorSourceTargetMapper::deleteInstance(); }
};

TEST_F(SourceTargetMapper, TwoIdenticalQuadsGiveFourPairs)
{
    const HostMesh s = grid(1, 1, 0, 0);
    const HostMesh t = grid(1, 1, 10, 20);
    ASSERT_EQ(mapMeshes(301, 302, s, t), 0);
    EXPECT_EQ(pairs(), (std::map<int, int>{{1, 11}, {2, 12}, {3, 13}, {4, 14}}));
    int a = -1, b = -1;
    qorSourceTargetMapper::getInstance()->queryMappedFaces(a, b);
    EXPECT_EQ(a, 301);
    EXPECT_EQ(b, 302);
}

// Every node goes to the node at the same grid place, whichever way the
// target's elements wind, for grids the walk crosses in one run and grids
// that need the restart passes.
TEST_F(SourceTargetMapper, EveryNodeGoesToItsPlaceOnTheTarget)
{
    struct Case {
        int nx, ny;
        bool triangles, reversed;
    };
    const Case cases[] = {{2, 2, false, false}, {3, 3, false, false}, {5, 4, false, true}, {7, 1, false, false},
                          {1, 6, false, true},  {3, 2, true, false},  {4, 4, true, true},  {12, 9, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.nx << " x " << c.ny << (c.triangles ? " triangles" : " quads")
                                        << (c.reversed ? " reversed" : ""));
        const HostMesh s = grid(c.nx, c.ny, 0, 0, c.triangles);
        const HostMesh t = grid(c.nx, c.ny, 1000, 5000, c.triangles, c.reversed);
        ASSERT_EQ(mapMeshes(1, 2, s, t), 0);
        const std::map<int, int> got = pairs();
        ASSERT_EQ(got.size(), static_cast<size_t>((c.nx + 1) * (c.ny + 1)));
        for (const auto& [from, to] : got)
            EXPECT_EQ(to, from + 1000);
    }
}

TEST_F(SourceTargetMapper, ATargetWithOneNodeMoreKeepsOnlyTheLoopPairs)
{
    const HostMesh s = grid(2, 2, 0, 0);
    HostMesh t = grid(2, 2, 100, 0);
    // The last quad takes its own copy of the centre node (105).
    for (int k = 12; k < 16; ++k)
        if (t.rows[static_cast<size_t>(k)] == 105)
            t.rows[static_cast<size_t>(k)] = 200;
    // The meshes differ by a node: the mapping is refused, with only the
    // loop pairs stored.
    ASSERT_EQ(mapMeshes(1, 2, s, t), 32);
    const std::map<int, int> got = pairs();
    EXPECT_EQ(got.size(), 8u);
    EXPECT_EQ(got.count(5), 0u);
}

TEST_F(SourceTargetMapper, ALoopNodeTwiceWithTwoTargetsIsRefused)
{
    HostMesh s = grid(1, 1, 0, 0);
    HostMesh t = grid(1, 1, 10, 0);
    s.loopNodes.push_back(1);
    t.loopNodes.push_back(15);
    s.loopCounts[0] = t.loopCounts[0] = 5;
    ASSERT_EQ(mapMeshes(1, 2, s, t), 32);
    const std::map<int, int> got = pairs();
    EXPECT_EQ(got.at(1), 11);
}

// The walk follows a strip from its seed: 3500 steps are the most one walk
// takes.
TEST_F(SourceTargetMapper, AChainLongerThanTheStepLimitGives132)
{
    const struct {
        int length;
        int expected;
    } cases[] = {{3500, 0}, {3501, 132}, {4000, 132}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        const HostMesh s = grid(c.length, 1, 0, 0);
        const HostMesh t = grid(c.length, 1, 100000, 0);
        EXPECT_EQ(mapMeshes(1, 2, s, t), c.expected);
        if (c.expected == 0)
            EXPECT_EQ(pairs().size(), static_cast<size_t>(2 * (c.length + 1)));
    }
}

// A second call answers only its own pairs under its own face ids.
TEST_F(SourceTargetMapper, ASecondCallForgetsTheFirst)
{
    ASSERT_EQ(mapMeshes(301, 302, grid(2, 2, 0, 0), grid(2, 2, 100, 0)), 0);
    ASSERT_EQ(pairs().size(), 9u);
    // The same source nodes paired with other targets: no conflict.
    ASSERT_EQ(mapMeshes(303, 304, grid(1, 1, 0, 0), grid(1, 1, 300, 0)), 0);
    EXPECT_EQ(pairs(), (std::map<int, int>{{1, 301}, {2, 302}, {3, 303}, {4, 304}}));
    int a = 0, b = 0;
    qorSourceTargetMapper::getInstance()->queryMappedFaces(a, b);
    EXPECT_EQ(a, 303);
    EXPECT_EQ(b, 304);
}

// Quadratic meshes: corners by the walk, mid-nodes by their edges.
TEST_F(SourceTargetMapper, QuadraticMeshesPairTheirMidNodes)
{
    auto quadratic = [](int offset, bool reversed) {
        // Two quads side by side: corners 1..6, mid-nodes 7..13.
        HostMesh m;
        auto n = [&](int k) { return offset + k; };
        std::vector<std::vector<int>> elements = {{1, 2, 5, 4, 7, 8, 9, 10}, {2, 3, 6, 5, 11, 12, 13, 8}};
        if (reversed) {
            // The same quads listed the other way round (corners and the
            // mid-nodes of their sides).
            elements = {{1, 4, 5, 2, 10, 9, 8, 7}, {2, 5, 6, 3, 8, 13, 12, 11}};
        }
        int id = 0;
        for (const auto& e : elements) {
            m.elementIds.push_back(++id);
            m.nodeCounts.push_back(8);
            for (int k : e)
                m.rows.push_back(n(k));
        }
        for (int k : {1, 7, 2, 11, 3, 12, 6, 13, 5, 9, 4, 10})
            m.loopNodes.push_back(n(k));
        m.loopCounts.push_back(12);
        return m;
    };
    for (bool reversed : {false, true}) {
        SCOPED_TRACE(reversed);
        ASSERT_EQ(mapMeshes(1, 2, quadratic(0, false), quadratic(50, reversed)), 0);
        const std::map<int, int> got = pairs();
        ASSERT_EQ(got.size(), 13u);
        for (const auto& [from, to] : got)
            EXPECT_EQ(to, from + 50);
    }
    // A linear target for a quadratic source maps nothing and says so.
    HostMesh linear = grid(2, 1, 50, 0);
    EXPECT_EQ(mapMeshes(1, 2, quadratic(0, false), linear), 32);
    EXPECT_EQ(pairs().size(), 0u);
}

// Inputs a host may get wrong.
TEST_F(SourceTargetMapper, BrokenInputsAreRefusedWithoutPairs)
{
    const HostMesh s = grid(2, 2, 0, 0);
    qorSourceTargetMapper* mapper = qorSourceTargetMapper::getInstance();
    // Missing arrays.
    EXPECT_EQ(mapper->mapSourceMeshToTarget(1, 2, 1, nullptr, nullptr, nullptr, 4, nullptr, nullptr, nullptr,
                                            nullptr, nullptr, nullptr),
              32);
    // A triangle where the source has a quadrilateral: the walk cannot pair
    // it and nodes stay without a target.
    HostMesh t = grid(2, 2, 100, 0);
    t.nodeCounts[3] = 3;
    t.rows[15] = 0;
    EXPECT_EQ(mapMeshes(1, 2, s, t), 32);
    // An element of five nodes: refused, nothing beyond the loop pairs.
    t = grid(2, 2, 100, 0);
    t.nodeCounts[2] = 5;
    EXPECT_EQ(mapMeshes(1, 2, s, t), 32);
    EXPECT_EQ(pairs().size(), 8u);
    // Negative counts map nothing and succeed on an empty request.
    EXPECT_EQ(mapper->mapSourceMeshToTarget(1, 2, -3, nullptr, nullptr, nullptr, -5, nullptr, nullptr, nullptr,
                                            nullptr, nullptr, nullptr),
              0);
    EXPECT_EQ(pairs().size(), 0u);
}

// The node query of the result object reads the mapper when no dependency
// pair is set, for exactly the two faces last mapped.
TEST_F(SourceTargetMapper, TheMasterTargetQueryReadsTheMapper)
{
    ASSERT_EQ(mapMeshes(301, 302, grid(1, 1, 0, 0), grid(1, 1, 10, 0)), 0);
    CMeshDataQuery* query = CMeshDataQuery::getInstance();
    ASSERT_NE(query, nullptr);
    int masters[5] = {-7, -7, -7, -7, -7};
    int targets[5] = {-7, -7, -7, -7, -7};
    ASSERT_EQ(query->queryMasterTargetNodeMap(301, 302, masters, targets), 4);
    EXPECT_EQ(std::vector<int>(masters, masters + 5), (std::vector<int>{1, 2, 3, 4, -7}));
    EXPECT_EQ(std::vector<int>(targets, targets + 5), (std::vector<int>{11, 12, 13, 14, -7}));
    EXPECT_EQ(query->queryMasterTargetNodeMap(302, 301, masters, targets), 0);
    EXPECT_EQ(query->queryMasterTargetNodeMap(301, 303, masters, targets), 0);
}

TEST(SourceTargetMapperTriangles, NormalAndSignedAreas)
{
    const double o[3] = {0, 0, 0}, x[3] = {1, 0, 0}, y[3] = {0, 1, 0}, big[3] = {0, 3, 0};
    double n[3] = {0, 0, 0};
    // A unit cross product is returned as it is.
    EXPECT_EQ(qorSourceTargetMapper::computeTriangleNormal(o, x, y, n), 1.0);
    EXPECT_EQ(n[2], 1.0);
    EXPECT_DOUBLE_EQ(qorSourceTargetMapper::computeTriangleNormal(o, x, big, n), 3.0);
    EXPECT_DOUBLE_EQ(n[2], 1.0);
    const double tiny[3] = {1e-9, 0, 0};
    EXPECT_EQ(qorSourceTargetMapper::computeTriangleNormal(o, tiny, y, n), 0.0);
    const double nan[3] = {std::nan(""), 0, 0};
    EXPECT_EQ(qorSourceTargetMapper::computeTriangleNormal(o, nan, y, n), 0.0);

    // Barycentric coordinates of a point from the signed areas.
    const double up[3] = {0, 0, 1};
    const double q[3] = {0.25, 0.25, 0};
    const double a0 = qorSourceTargetMapper::computeSignedDoubleArea(q, x, y, up);
    EXPECT_DOUBLE_EQ(a0, 0.5);
    EXPECT_DOUBLE_EQ(qorSourceTargetMapper::computeSignedDoubleArea(q, y, x, up), -0.5);
    const double onEdge[3] = {0.5, 0.5, 0};
    EXPECT_EQ(qorSourceTargetMapper::computeSignedDoubleArea(onEdge, x, y, up), 0.0);
}

TEST(SourceTargetMapperLifecycle, CreatedEmptyAndDeletedByTheDriver)
{
    EXPECT_FALSE(qorSourceTargetMapper::hasInstance());
    qorSourceTargetMapper* mapper = qorSourceTargetMapper::getInstance();
    ASSERT_NE(mapper, nullptr);
    EXPECT_EQ(qorSourceTargetMapper::getInstance(), mapper);
    int a = -1, b = -1;
    mapper->queryMappedFaces(a, b);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 0);
    EXPECT_EQ(mapper->queryNodePairs(nullptr, nullptr), 0);
    qorSourceTargetMapper::deleteInstance();
    EXPECT_FALSE(qorSourceTargetMapper::hasInstance());
    qorSourceTargetMapper::deleteInstance();
}

}  // namespace
