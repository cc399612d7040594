// Map meshing under the map-mesh multiblock option, through the map entry
// on the reference host: a plate the decomposition cuts into four-sided
// blocks is meshed block by block as mapped grids whose counts agree
// across the split edges.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "CMeshGeomFactory.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "IMeshLoop.h"
#include "ISuperMeshEdge.h"
#include "ReferenceFlatRun.h"
#include "qor/qor.h"
#include "qorFaceEntityLists.h"

namespace {

using BlockPlateCorners = std::vector<std::array<double, 2>>;

// A T: a 3 x 1 bar with a 1 x 2 stem on its middle.
BlockPlateCorners blockTeeCorners()
{
    return {{{0.0, 0.0}}, {{3.0, 0.0}}, {{3.0, 1.0}}, {{2.0, 1.0}},
            {{2.0, 3.0}}, {{1.0, 3.0}}, {{1.0, 1.0}}, {{0.0, 1.0}}};
}

// A T whose stem stands off the middle of a 4 x 1 bar: the bar's upper
// side is a run of three edges of unequal lengths.
BlockPlateCorners blockOffTeeCorners()
{
    return {{{0.0, 0.0}}, {{4.0, 0.0}}, {{4.0, 1.0}}, {{2.5, 1.0}},
            {{2.5, 3.0}}, {{1.5, 3.0}}, {{1.5, 1.0}}, {{0.0, 1.0}}};
}

// A cross of five unit squares, cut into four blocks that meet at the
// middle square.
BlockPlateCorners blockCrossCorners()
{
    return {{{1.0, 0.0}}, {{2.0, 0.0}}, {{2.0, 1.0}}, {{3.0, 1.0}}, {{3.0, 2.0}}, {{2.0, 2.0}},
            {{2.0, 3.0}}, {{1.0, 3.0}}, {{1.0, 2.0}}, {{0.0, 2.0}}, {{0.0, 1.0}}, {{1.0, 1.0}}};
}

// A Z of two 2 x 1 bars shifted by one.
BlockPlateCorners blockZedCorners()
{
    return {{{0.0, 0.0}}, {{2.0, 0.0}}, {{2.0, 1.0}}, {{3.0, 1.0}}, {{3.0, 2.0}}, {{1.0, 2.0}}, {{1.0, 1.0}},
            {{0.0, 1.0}}};
}

double blockPolygonArea(const BlockPlateCorners& corners)
{
    double twice = 0.0;
    for (size_t i = 0; i < corners.size(); ++i) {
        const std::array<double, 2>& a = corners[i];
        const std::array<double, 2>& b = corners[(i + 1) % corners.size()];
        twice += a[0] * b[1] - b[0] * a[1];
    }
    return 0.5 * twice;
}

// The face mesh as the flat queries give it.
struct BlockFaceMesh {
    int elements = 0;
    int quads = 0;
    int nodes = 0;
    int badInnerNodes = 0;   // inner nodes not in exactly four elements
    int openEdges = 0;       // element edges used once
    int nonPositive = 0;     // elements not turning counter-clockwise
    int boundarySegments = 0;  // segments of the face's edges
    double area = 0.0;
};

class MapMesherBlocks : public ::testing::Test {
protected:
    void TearDown() override
    {
        if (m_bStarted)
            qorEnd();
    }

    int start(const BlockPlateCorners& corners, double scale, int multiblock, int shape = 4)
    {
        BlockPlateCorners scaled = corners;
        for (std::array<double, 2>& c : scaled)
            c = {c[0] * scale, c[1] * scale};
        m_zCorners = scaled;
        qorhost::ReferenceMeshOptions options = qorhost::FlatRun::plateOptions();
        options.elementShape = shape;
        options.faceElementType = shape;
        options.mesherOption = 3;
        options.defaultFaceSize = 0.25 * scale;
        m_pzRun = std::make_unique<qorhost::FlatRun>(qorhost::ReferenceGeometry::planarPolygon(scaled, 4), options);
        m_pzRun->host().meshOptions.on_queryMapMeshMultiblockOption = [multiblock] { return multiblock; };
        if (m_pzRun->init() != 0)
            return -1;
        m_bStarted = true;
        return 0;
    }

    void stop()
    {
        if (m_bStarted)
            qorEnd();
        m_bStarted = false;
        m_pzRun.reset();
    }

    int faceId() { return m_pzRun->faceIds().front(); }

    BlockFaceMesh read(int face)
    {
        BlockFaceMesh r;
        const int n = qorQueryNumFaceNodes(face);
        std::vector<int> ids(static_cast<size_t>(std::max(n, 0)) + 1);
        std::vector<double> xyz(3 * ids.size()), uv(2 * ids.size());
        const int got = n > 0 ? qorQueryFaceNodes(face, ids.data(), xyz.data(), uv.data()) : 0;
        std::map<int, std::array<double, 2>> at;
        for (int k = 0; k < got; ++k)
            at[std::abs(ids[static_cast<size_t>(k)])] = {xyz[3 * k], xyz[3 * k + 1]};
        r.elements = qorQueryNumFaceElements(face);
        std::vector<int> elementIds(static_cast<size_t>(std::max(r.elements, 0)) + 1);
        std::vector<int> counts(elementIds.size()), connectivity(8 * elementIds.size());
        if (r.elements > 0)
            qorQueryFaceElements(face, elementIds.data(), counts.data(), connectivity.data());
        std::map<int, int> uses;
        std::map<std::pair<int, int>, int> edges;
        for (int e = 0; e < r.elements; ++e) {
            const int c = counts[static_cast<size_t>(e)];
            r.quads += c == 4;
            double twice = 0.0;
            for (int k = 0; k < c; ++k) {
                const int a = std::abs(connectivity[static_cast<size_t>(8 * e + k)]);
                const int b = std::abs(connectivity[static_cast<size_t>(8 * e + (k + 1) % c)]);
                ++uses[a];
                ++edges[{std::min(a, b), std::max(a, b)}];
                twice += at[a][0] * at[b][1] - at[b][0] * at[a][1];
            }
            r.nonPositive += twice > 0.0 ? 0 : 1;
            r.area += 0.5 * twice;
        }
        std::set<int> boundary;
        for (const auto& [edge, count] : edges)
            if (count == 1) {
                ++r.openEdges;
                boundary.insert(edge.first);
                boundary.insert(edge.second);
            }
        r.nodes = static_cast<int>(uses.size());
        for (const auto& [node, count] : uses)
            if (boundary.count(node) == 0 && count != 4)
                ++r.badInnerNodes;
        for (int edge : m_pzRun->edgeIds())
            r.boundarySegments += qorQueryNumEdgeNodes(edge) - 1;
        return r;
    }

    std::vector<IMeshFace*> blocks()
    {
        IMeshFace* face = CMeshGeomFactory::getInstance()->getMeshSurface(faceId(), 0, 0);
        if (face == nullptr || face->queryNumVirtualFaces() < 1)
            return {};
        std::vector<IMeshFace*> out(static_cast<size_t>(face->queryNumVirtualFaces()), nullptr);
        out.resize(static_cast<size_t>(std::max(face->getVirtualFaces(out.data()), 0)));
        return out;
    }

    // Element counts of a block's sides, from their edges.
    static std::vector<int> blockSideCounts(IMeshFace* block)
    {
        std::vector<int> counts;
        ISuperMeshEdge* sides[4] = {nullptr, nullptr, nullptr, nullptr};
        if (!block->hasMapSides())
            return counts;
        const int n = block->getMapSides(sides);
        for (int k = 0; k < n && k < 4; ++k) {
            std::vector<IMeshEdge*> edges(static_cast<size_t>(std::max(sides[k]->queryNumEdges(), 0)), nullptr);
            edges.resize(static_cast<size_t>(std::max(sides[k]->getEdges(edges.data()), 0)));
            int sum = 0;
            for (IMeshEdge* edge : edges)
                // A split edge's interior nodes belong to its blocks: its
                // count is the one it was given.
                sum += edge->isVirtual() ? edge->queryIntervals() : edge->queryNumNodes() - 1;
            counts.push_back(sum);
        }
        return counts;
    }

    BlockPlateCorners m_zCorners;
    std::unique_ptr<qorhost::FlatRun> m_pzRun;
    bool m_bStarted = false;
};

struct BlockPlateCase {
    const char* name;
    BlockPlateCorners (*corners)();
    int blocks;
};

// Every block a grid of its side counts, opposite sides equal, the face's
// mesh one conforming grid of quadrilaterals over the plate, reported
// mapped; at every scale.
TEST_F(MapMesherBlocks, APlateCutIntoRectanglesIsMappedBlockByBlock)
{
    const BlockPlateCase cases[] = {{"T", &blockTeeCorners, 2},
                                    {"off-centre T", &blockOffTeeCorners, 2},
                                    {"cross", &blockCrossCorners, 4},
                                    {"Z", &blockZedCorners, 2}};
    for (const BlockPlateCase& c : cases)
        for (double scale : {1e-6, 1.0, 1e6}) {
            SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(scale));
            ASSERT_EQ(start(c.corners(), scale, 1), 0);
            int face = faceId();
            ASSERT_EQ(qorMapMeshFaces(1, &face), 0);
            const std::vector<IMeshFace*> cut = blocks();
            ASSERT_EQ(static_cast<int>(cut.size()), c.blocks);
            int gridElements = 0;
            for (IMeshFace* block : cut) {
                const std::vector<int> sides = blockSideCounts(block);
                ASSERT_EQ(sides.size(), 4u);
                EXPECT_EQ(sides[0], sides[2]);
                EXPECT_EQ(sides[1], sides[3]);
                EXPECT_GT(sides[0], 0);
                EXPECT_GT(sides[1], 0);
                gridElements += sides[0] * sides[1];
            }
            const BlockFaceMesh r = read(face);
            EXPECT_EQ(r.elements, gridElements);
            EXPECT_EQ(r.quads, r.elements);
            EXPECT_EQ(r.nonPositive, 0);
            EXPECT_EQ(r.badInnerNodes, 0);
            // No crack along a split edge: the only open element edges are
            // the boundary's.
            EXPECT_EQ(r.openEdges, r.boundarySegments);
            const double area = blockPolygonArea(m_zCorners);
            EXPECT_NEAR(r.area, area, 1e-9 * area);
            EXPECT_EQ(qorWasFaceMappedMeshed(face), 1);
            stop();
        }
}

// In triangles (the map entry's triangle mode) each block cell of the
// T's grids is split in two; the mesh still conforms across the split edge.
TEST_F(MapMesherBlocks, InTrianglesEachBlockCellIsSplitInTwo)
{
    ASSERT_EQ(start(blockTeeCorners(), 1.0, 1, 3), 0);
    int face = faceId();
    ASSERT_EQ(qorMapMeshFaces(1, &face), 0);
    int gridElements = 0;
    for (IMeshFace* block : blocks()) {
        const std::vector<int> sides = blockSideCounts(block);
        ASSERT_EQ(sides.size(), 4u);
        EXPECT_EQ(sides[0], sides[2]);
        EXPECT_EQ(sides[1], sides[3]);
        gridElements += sides[0] * sides[1];
    }
    EXPECT_EQ(static_cast<int>(blocks().size()), 2);
    const BlockFaceMesh r = read(face);
    EXPECT_EQ(r.elements, 2 * gridElements);
    EXPECT_EQ(r.quads, 0);
    EXPECT_EQ(r.nonPositive, 0);
    EXPECT_EQ(r.openEdges, r.boundarySegments);
    EXPECT_NEAR(r.area, 5.0, 1e-9);
}

// Without the option the plate is not cut: no blocks.
TEST_F(MapMesherBlocks, WithoutTheOptionThePlateIsNotCut)
{
    ASSERT_EQ(start(blockTeeCorners(), 1.0, 0), 0);
    int face = faceId();
    EXPECT_EQ(qorMapMeshFaces(1, &face), 0);
    EXPECT_TRUE(blocks().empty());
}

}  // namespace
