// The free-map mesher on a face cut into blocks: each four-cornered block
// takes four sides, the blocks' opposite sides one count over the edges
// they share (also where a split edge is only part of a block's side), and
// the blocks free-map status 4; a block whose corners are not four right
// turns of its loop takes none.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <utility>
#include <memory>
#include <string>
#include <vector>

#include "CMeshGeomFactory.h"
#include "CUtilMeshFace.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "ISuperMeshEdge.h"
#include "ReferenceFlatRun.h"
#include "qor/qor.h"
#include "qorMeshToolFactory.h"
#include "qorMultiblockDecomposition.h"
#include "qorRunState.h"
#include "qorSurfaceFreeMapMesher.h"
#include "qorCurveFreeMesher.h"
#include "qor/qor_records.h"
#include "qorSurfaceMapMesher.h"
#include "qorFaceEntityLists.h"
#include "IMeshLoop.h"
#include "IMeshVertex.h"

namespace {

using FreeMapBlockCorners = std::vector<std::array<double, 2>>;

// A T: a 3 x 1 bar with a 1 x 2 stem on its middle (the stem's foot is the
// middle third of the bar's upper side).
FreeMapBlockCorners freeMapTeeCorners()
{
    return {{{0.0, 0.0}}, {{3.0, 0.0}}, {{3.0, 1.0}}, {{2.0, 1.0}},
            {{2.0, 3.0}}, {{1.0, 3.0}}, {{1.0, 1.0}}, {{0.0, 1.0}}};
}

// A cross of five unit squares.
FreeMapBlockCorners freeMapCrossCorners()
{
    return {{{1.0, 0.0}}, {{2.0, 0.0}}, {{2.0, 1.0}}, {{3.0, 1.0}}, {{3.0, 2.0}}, {{2.0, 2.0}},
            {{2.0, 3.0}}, {{1.0, 3.0}}, {{1.0, 2.0}}, {{0.0, 2.0}}, {{0.0, 1.0}}, {{1.0, 1.0}}};
}

class FreeMapBlocks : public ::testing::Test {
protected:
    void TearDown() override
    {
        qorMeshToolFactory::getInstance()->setMeshingMode(3);
        qorRunState::setSurfaceMeshingContext(0);
        if (m_bStarted)
            qorEnd();
    }

    // The plate cut into blocks by the map-mesh decomposition, then handed
    // to the free-map mesher for its counts only.
    IMeshFace* cutPlate(const FreeMapBlockCorners& corners, double scale, int quadOnly = 0, double size = 0.25,
                        bool fillet = false)
    {
        FreeMapBlockCorners scaled = corners;
        for (std::array<double, 2>& c : scaled)
            c = {c[0] * scale, c[1] * scale};
        qorhost::ReferenceMeshOptions options = qorhost::FlatRun::plateOptions();
        options.elementShape = 4;
        options.faceElementType = 4;
        options.mesherOption = 3;
        options.defaultFaceSize = size * scale;
        m_pzRun = std::make_unique<qorhost::FlatRun>(qorhost::ReferenceGeometry::planarPolygon(scaled, 4), options);
        m_pzRun->host().meshOptions.on_queryMapMeshMultiblockOption = [] { return 1; };
        m_pzRun->host().meshOptions.on_queryQuadOnlyOption = [quadOnly] { return quadOnly; };
        m_pzRun->host().face.on_isFillet = [fillet](int) { return fillet; };
        if (m_pzRun->init() != 0)
            return nullptr;
        m_bStarted = true;
        IMeshFace* face = CMeshGeomFactory::getInstance()->getMeshSurface(m_pzRun->faceIds().front(), 0, 0);
        if (face == nullptr)
            return nullptr;
        qorMeshToolFactory::getInstance()->setMeshingMode(6);
        std::vector<IMeshFace*> taken{face};
        CUtilMeshFace::qorFlattening(taken);
        face->prepareForMeshing();
        qorRunState::setMultiblockState(0);
        const int cut = qorMultiblockDecomposeMappedFaces(2, 1, &face);
        qorMeshToolFactory::getInstance()->setMeshingMode(3);
        return cut == 0 ? face : nullptr;
    }

    static std::vector<IMeshFace*> blocksOf(IMeshFace* face)
    {
        std::vector<IMeshFace*> out(static_cast<size_t>(std::max(face->queryNumVirtualFaces(), 0)), nullptr);
        out.resize(static_cast<size_t>(std::max(face->getVirtualFaces(out.data()), 0)));
        return out;
    }

    // Element counts of a block's sides from their edges (a split edge
    // counts the elements it was given).
    static std::vector<int> sideCounts(IMeshFace* block)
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
                sum += edge->isVirtual() ? edge->queryIntervals() : edge->queryNumNodes() - 1;
            counts.push_back(sum);
        }
        return counts;
    }

    std::unique_ptr<qorhost::FlatRun> m_pzRun;
    bool m_bStarted = false;
};

struct FreeMapBlockCase {
    const char* name;
    FreeMapBlockCorners (*corners)();
    int blocks;
};

TEST_F(FreeMapBlocks, EveryRectangularBlockGetsSidesWhoseOppositeCountsAgree)
{
    const FreeMapBlockCase cases[] = {{"T", &freeMapTeeCorners, 2}, {"cross", &freeMapCrossCorners, 4}};
    for (const FreeMapBlockCase& c : cases)
        for (double scale : {1e-6, 1.0, 1e6}) {
            SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(scale));
            IMeshFace* face = cutPlate(c.corners(), scale);
            ASSERT_NE(face, nullptr);
            const std::vector<IMeshFace*> blocks = blocksOf(face);
            ASSERT_EQ(static_cast<int>(blocks.size()), c.blocks);
            qorRunState::setSurfaceMeshingContext(1);
            EXPECT_EQ(qorSurfaceFreeMapMesher::getInstance()->mesh(1, &face), 0);
            qorRunState::setSurfaceMeshingContext(0);
            for (IMeshFace* block : blocks) {
                const std::vector<int> sides = sideCounts(block);
                ASSERT_EQ(sides.size(), 4u);
                EXPECT_EQ(block->queryMeshType(), 4);
                EXPECT_EQ(sides[0], sides[2]);
                EXPECT_EQ(sides[1], sides[3]);
                EXPECT_GT(sides[0], 0);
                EXPECT_GT(sides[1], 0);
            }
            qorEnd();
            m_bStarted = false;
            m_pzRun.reset();
        }
}

// Meshed by the free-map mesher with its stages, the blocks are grids of
// their side counts: the face holds their products in quadrilaterals, no
// element turns the wrong way and the blocks meet without a crack.
TEST_F(FreeMapBlocks, TheBlocksAreMeshedAsGridsOfTheirCounts)
{
    for (double scale : {1e-6, 1.0, 1e6}) {
        SCOPED_TRACE(scale);
        IMeshFace* face = cutPlate(freeMapTeeCorners(), scale);
        ASSERT_NE(face, nullptr);
        ASSERT_EQ(static_cast<int>(blocksOf(face).size()), 2);
        EXPECT_EQ(qorSurfaceFreeMapMesher::getInstance()->mesh(1, &face), 0);
        int cells = 0;
        for (IMeshFace* block : blocksOf(face)) {
            const std::vector<int> sides = sideCounts(block);
            ASSERT_EQ(sides.size(), 4u);
            cells += sides[0] * sides[1];
        }
        const int id = m_pzRun->faceIds().front();
        const int n = qorQueryNumFaceElements(id);
        std::vector<int> ids(static_cast<size_t>(std::max(n, 0)) + 1), counts(ids.size()), nodes(8 * ids.size());
        ASSERT_GT(n, 0);
        ASSERT_EQ(qorQueryFaceElements(id, ids.data(), counts.data(), nodes.data()), n);
        EXPECT_EQ(n, cells);
        EXPECT_EQ(std::count(counts.begin(), counts.begin() + n, 4), n);
        // Element edges used once lie on the plate's boundary only.
        std::map<std::pair<int, int>, int> uses;
        for (int e = 0; e < n; ++e)
            for (int k = 0; k < 4; ++k) {
                const int a = std::abs(nodes[static_cast<size_t>(8 * e + k)]);
                const int b = std::abs(nodes[static_cast<size_t>(8 * e + (k + 1) % 4)]);
                ++uses[{std::min(a, b), std::max(a, b)}];
            }
        int open = 0;
        for (const auto& use : uses)
            open += use.second == 1 ? 1 : 0;
        int boundary = 0;
        for (int edge : m_pzRun->edgeIds())
            boundary += qorQueryNumEdgeNodes(edge) - 1;
        EXPECT_EQ(open, boundary);
        qorEnd();
        m_bStarted = false;
        m_pzRun.reset();
    }
}

class FreeMapBlocksMapMesher : public qorSurfaceMapMesher {
public:
    using qorSurfaceMapMesher::assignBlockCounts;
};

// A host fillet the decomposition cut but did not mark keeps the counts
// its blocks have: neither mesher counts them to be mapped.
TEST_F(FreeMapBlocks, TheBlocksOfAnUnmarkedFilletAreNotCounted)
{
    IMeshFace* face = cutPlate(freeMapTeeCorners(), 1.0, 0, 0.25, true);
    ASSERT_NE(face, nullptr);
    ASSERT_EQ(static_cast<int>(blocksOf(face).size()), 2);
    qorRunState::setSurfaceMeshingContext(1);
    EXPECT_EQ(qorSurfaceFreeMapMesher::getInstance()->mesh(1, &face), 0);
    qorRunState::setSurfaceMeshingContext(0);
    for (IMeshFace* block : blocksOf(face)) {
        EXPECT_EQ(sideCounts(block).size(), 4u);
        EXPECT_NE(block->queryMeshType(), 4);
    }
    FreeMapBlocksMapMesher mesher;
    EXPECT_EQ(mesher.assignBlockCounts(face), 0);
    for (IMeshFace* block : blocksOf(face))
        EXPECT_NE(block->queryMeshType(), 4);
}

// A bar whose lower edge holds a mesh of 2 elements cannot agree with its
// upper side of three edges: the blocks lose their sides, keep their
// status and the plate is still meshed whole and sound by the free mesher.
TEST_F(FreeMapBlocks, BlocksWhoseCountsCannotAgreeAreLeftUnassigned)
{
    IMeshFace* face = cutPlate(freeMapTeeCorners(), 1.0);
    ASSERT_NE(face, nullptr);
    ASSERT_EQ(static_cast<int>(blocksOf(face).size()), 2);
    IMeshEdge* lower = nullptr;
    for (IMeshEdge* edge : qorFaceLists::edges(face)) {
        IMeshVertex* ends[2] = {edge->queryStartVertex(), edge->queryEndVertex()};
        if (ends[0] == nullptr || ends[1] == nullptr)
            continue;
        double a[3], b[3];
        ends[0]->queryCoordinates(a);
        ends[1]->queryCoordinates(b);
        if (std::fabs(a[1]) < 1e-12 && std::fabs(b[1]) < 1e-12)
            lower = edge;
    }
    ASSERT_NE(lower, nullptr);
    QOR_TzEdgeDensityData density{};
    density.type = 0;
    density.value1 = 2;
    density.value2 = 1.0;
    ASSERT_EQ(qorCurveFreeMesher::getInstance()->meshWithDensity(lower, &density), 0);
    ASSERT_EQ(lower->queryNumNodes(), 3);
    const int statusBefore = blocksOf(face).front()->queryMeshType();
    EXPECT_EQ(qorSurfaceFreeMapMesher::getInstance()->mesh(1, &face), 0);
    for (IMeshFace* block : blocksOf(face)) {
        EXPECT_FALSE(block->hasMapSides());
        EXPECT_EQ(block->queryMeshType(), statusBefore);
    }
    EXPECT_EQ(lower->queryNumNodes(), 3);
    const int id = m_pzRun->faceIds().front();
    const int n = qorQueryNumFaceElements(id);
    ASSERT_GT(n, 0);
    std::vector<int> ids(static_cast<size_t>(n) + 1), counts(ids.size()), nodes(8 * ids.size());
    ASSERT_EQ(qorQueryFaceElements(id, ids.data(), counts.data(), nodes.data()), n);
    std::map<std::pair<int, int>, int> uses;
    for (int e = 0; e < n; ++e) {
        const int c = counts[static_cast<size_t>(e)];
        for (int k = 0; k < c; ++k) {
            const int a = std::abs(nodes[static_cast<size_t>(8 * e + k)]);
            const int b = std::abs(nodes[static_cast<size_t>(8 * e + (k + 1) % c)]);
            ++uses[{std::min(a, b), std::max(a, b)}];
        }
    }
    int open = 0;
    for (const auto& use : uses)
        open += use.second == 1 ? 1 : 0;
    int boundary = 0;
    for (int edge : m_pzRun->edgeIds())
        boundary += qorQueryNumEdgeNodes(edge) - 1;
    EXPECT_EQ(open, boundary);
}

// The map mesher's count of a cut face whose stem block is given three
// sides (its fourth corner dropped): the facing sides agree and, under
// quad-only meshing, the side between them is even.

TEST_F(FreeMapBlocks, UnderQuadOnlyAThreeSidedBlockTakesAnEvenBoundary)
{
    for (int quadOnly : {1, 0}) {
        SCOPED_TRACE(quadOnly);
        // Elements of 0.2: the stem's sides take 5 and 10.
        IMeshFace* face = cutPlate(freeMapTeeCorners(), 1.0, quadOnly, 0.2);
        ASSERT_NE(face, nullptr);
        ASSERT_EQ(qorSurfaceFreeMapMesher::getInstance()->assignBlockSides(face), 0);
        // The block of four loop vertices (the stem, 1 x 2) keeps three of
        // them.
        IMeshFace* stem = nullptr;
        for (IMeshFace* block : blocksOf(face)) {
            std::vector<IMeshLoop*> loops = qorFaceLists::loops(block);
            if (loops.size() == 1 && loops.front()->queryNumEdges() == 4)
                stem = block;
        }
        ASSERT_NE(stem, nullptr);
        IMeshLoop* loop = qorFaceLists::loops(stem).front();
        std::vector<IMeshEdge*> edges(4, nullptr);
        std::vector<int> senses(4, 1);
        ASSERT_EQ(loop->getEdgesAndSenses(edges.data(), senses.data()), 4);
        // The corners at the starts of uses 1 to 3 (the side between the
        // facing sides runs across the stem: five elements of 0.2).
        IMeshVertex* corners[4] = {edges[1]->queryFirstVertex(senses[1]), edges[2]->queryFirstVertex(senses[2]),
                                   edges[3]->queryFirstVertex(senses[3]), nullptr};
        stem->resetMapSides();
        ASSERT_EQ(qorSurfaceFreeMapMesher::createSides(stem, corners, 3), 0);
        FreeMapBlocksMapMesher mesher;
        EXPECT_EQ(mesher.assignBlockCounts(face), 0);
        const std::vector<int> sides = sideCounts(stem);
        ASSERT_EQ(sides.size(), 3u);
        EXPECT_EQ(sides[0], sides[2]);
        EXPECT_EQ(sides[1] % 2, quadOnly == 1 ? 0 : 1) << sides[1];
        for (IMeshFace* block : blocksOf(face))
            EXPECT_EQ(block->queryMeshType(), 4);
        qorEnd();
        m_bStarted = false;
        m_pzRun.reset();
    }
}

}  // namespace
