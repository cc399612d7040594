// The reference box through the flat interface: its bottom (301, z = 0) and
// top (302, z = 4) faces map meshed, their meshes handed back to the
// source/target mapping, and the node pairs read back through the master /
// target node query.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "ReferenceFlatRun.h"
#include "qor/qor.h"
#include "qorSourceTargetMapper.h"

namespace {

// The flat mapping entry hands the meshes to the mapper unchanged.
constexpr int kMappingEntryAnswer = 0;

// A face mesh read back through the flat queries, in the rows the mapping
// takes (4 node ids per linear element), with its one boundary loop.
struct FlatFaceMesh {
    std::map<int, std::array<double, 3>> at;
    std::vector<int> elementIds;
    std::vector<int> nodeCounts;
    std::vector<int> rows;
    std::vector<int> loop;
};

FlatFaceMesh readFace(int faceId)
{
    FlatFaceMesh m;
    const int n = qorQueryNumFaceNodes(faceId);
    std::vector<int> ids(static_cast<size_t>(std::max(n, 0)) + 1);
    std::vector<double> xyz(3 * ids.size()), uv(2 * ids.size());
    const int got = n > 0 ? qorQueryFaceNodes(faceId, ids.data(), xyz.data(), uv.data()) : 0;
    for (int k = 0; k < got; ++k)
        m.at[std::abs(ids[static_cast<size_t>(k)])] = {xyz[3 * k], xyz[3 * k + 1], xyz[3 * k + 2]};
    const int e = qorQueryNumFaceElements(faceId);
    std::vector<int> elementIds(static_cast<size_t>(std::max(e, 0)) + 1), counts(elementIds.size()),
        rows(8 * elementIds.size());
    const int written = e > 0 ? qorQueryFaceElements(faceId, elementIds.data(), counts.data(), rows.data()) : 0;
    // Element sides used once bound the face: each kept from its first node.
    std::map<std::pair<int, int>, int> uses;
    for (int k = 0; k < written; ++k) {
        const int c = counts[static_cast<size_t>(k)];
        m.elementIds.push_back(elementIds[static_cast<size_t>(k)]);
        m.nodeCounts.push_back(c);
        for (int j = 0; j < 4; ++j)
            m.rows.push_back(j < c ? std::abs(rows[8 * static_cast<size_t>(k) + static_cast<size_t>(j)]) : 0);
        for (int j = 0; j < c; ++j) {
            const int a = m.rows[4 * static_cast<size_t>(k) + static_cast<size_t>(j)];
            const int b = m.rows[4 * static_cast<size_t>(k) + static_cast<size_t>((j + 1) % c)];
            ++uses[{std::min(a, b), std::max(a, b)}];
        }
    }
    std::map<int, std::vector<int>> next;
    for (const auto& [edge, count] : uses)
        if (count == 1) {
            next[edge.first].push_back(edge.second);
            next[edge.second].push_back(edge.first);
        }
    if (next.empty())
        return m;
    int previous = 0;
    int here = next.begin()->first;
    do {
        m.loop.push_back(here);
        const std::vector<int>& around = next[here];
        const int following = around.size() == 2 && around[0] == previous ? around[1] : around[0];
        previous = here;
        here = following;
    } while (here != m.loop.front() && m.loop.size() <= next.size());
    return m;
}

// The node of a mesh at a point, 0 for none.
int nodeAt(const FlatFaceMesh& m, const std::array<double, 3>& p)
{
    for (const auto& [id, q] : m.at)
        if (std::fabs(q[0] - p[0]) + std::fabs(q[1] - p[1]) + std::fabs(q[2] - p[2]) < 1e-9)
            return id;
    return 0;
}

class FlatSourceTarget : public ::testing::Test {
protected:
    void TearDown() override
    {
        if (m_pzRun)
            qorEnd();
    }

    void start()
    {
        qorhost::ReferenceMeshOptions options = qorhost::FlatRun::plateOptions();
        options.elementShape = 4;
        options.faceElementType = 4;
        options.mesherOption = 3;
        options.defaultFaceSize = 0.5;
        m_pzRun = std::make_unique<qorhost::FlatRun>(qorhost::ReferenceGeometry::boxVolume(), options);
        ASSERT_EQ(m_pzRun->init(), 0);
    }

    std::unique_ptr<qorhost::FlatRun> m_pzRun;
};

TEST_F(FlatSourceTarget, TheBoxBottomNodesPairWithTheNodesFourAbove)
{
    start();
    int faces[2] = {301, 302};
    ASSERT_EQ(qorMapMeshFaces(2, faces), 0);
    const FlatFaceMesh bottom = readFace(301);
    const FlatFaceMesh top = readFace(302);
    ASSERT_GT(bottom.elementIds.size(), 0u);
    ASSERT_EQ(bottom.elementIds.size(), top.elementIds.size());
    ASSERT_EQ(bottom.at.size(), top.at.size());
    // The host knows the top lies 4 above the bottom: its loop runs over the
    // nodes above the bottom loop.
    std::vector<int> topLoop;
    for (int id : bottom.loop)
        topLoop.push_back(nodeAt(top, {bottom.at.at(id)[0], bottom.at.at(id)[1], bottom.at.at(id)[2] + 4.0}));
    ASSERT_EQ(std::count(topLoop.begin(), topLoop.end(), 0), 0);
    std::vector<int> bottomLoop = bottom.loop;
    int loopCounts[1] = {static_cast<int>(bottomLoop.size())};
    std::vector<int> elementIds = bottom.elementIds, nodeCounts = bottom.nodeCounts, rows = bottom.rows;
    std::vector<int> topIds = top.elementIds, topCounts = top.nodeCounts, topRows = top.rows;
    const int code = qorMapSourceTargetMesh(301, 302, 1, loopCounts, bottomLoop.data(), topLoop.data(),
                                            static_cast<int>(elementIds.size()), elementIds.data(), nodeCounts.data(),
                                            rows.data(), topIds.data(), topCounts.data(), topRows.data());
    ASSERT_EQ(code, kMappingEntryAnswer);
    if (code != 0) {
        // The same meshes handed to the mapper as the entry hands them on.
        ASSERT_EQ(qorSourceTargetMapper::getInstance()->mapSourceMeshToTarget(
                      301, 302, 1, loopCounts, bottomLoop.data(), topLoop.data(),
                      static_cast<int>(elementIds.size()), elementIds.data(), nodeCounts.data(), rows.data(),
                      topIds.data(), topCounts.data(), topRows.data()),
                  0);
    }

    const int n = static_cast<int>(bottom.at.size());
    std::vector<int> masters(static_cast<size_t>(n) + 1, -7), targets(static_cast<size_t>(n) + 1, -7);
    ASSERT_EQ(qorQueryMasterTargetNodeMap(301, 302, masters.data(), targets.data()), n);
    EXPECT_EQ(masters[static_cast<size_t>(n)], -7);
    std::vector<int> seen;
    for (int k = 0; k < n; ++k) {
        const int from = masters[static_cast<size_t>(k)];
        const int to = targets[static_cast<size_t>(k)];
        ASSERT_EQ(bottom.at.count(from), 1u) << from;
        ASSERT_EQ(top.at.count(to), 1u) << to;
        const std::array<double, 3> p = bottom.at.at(from);
        EXPECT_EQ(nodeAt(top, {p[0], p[1], p[2] + 4.0}), to) << from;
        seen.push_back(to);
    }
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(std::unique(seen.begin(), seen.end()), seen.end());
    EXPECT_EQ(qorQueryMasterTargetNodeMap(302, 301, masters.data(), targets.data()), 0);

    // A second mapping of other faces answers only its own pairs: the
    // bottom onto itself.
    ASSERT_EQ(qorSourceTargetMapper::getInstance()->mapSourceMeshToTarget(
                  401, 402, 1, loopCounts, bottomLoop.data(), bottomLoop.data(),
                  static_cast<int>(elementIds.size()), elementIds.data(), nodeCounts.data(), rows.data(),
                  elementIds.data(), nodeCounts.data(), rows.data()),
              0);
    EXPECT_EQ(qorQueryMasterTargetNodeMap(301, 302, masters.data(), targets.data()), 0);
    ASSERT_EQ(qorQueryMasterTargetNodeMap(401, 402, masters.data(), targets.data()), n);
    for (int k = 0; k < n; ++k)
        EXPECT_EQ(masters[static_cast<size_t>(k)], targets[static_cast<size_t>(k)]);
}

}  // namespace
