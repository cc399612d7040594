// What the blocks of a cut face keep once the free-map mesher has counted
// them: the corners' surface parameters (the face's mapped boundary) and
// the mapped-face mark on their edges; blocks left uncounted keep neither.
// A face the decomposition gave up on keeps its blocks uncounted, and a
// fillet block whose loop turns through three corners is three-sided.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "CMeshGeomFactory.h"
#include "CUtilMeshFace.h"
#include "IFace.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "IMeshLoop.h"
#include "IMeshVertex.h"
#include "ISuperMeshEdge.h"
#include "ReferenceFlatRun.h"
#include "qor/qor.h"
#include "qor/qor_records.h"
#include "qorCurveFreeMesher.h"
#include "qorFaceEntityLists.h"
#include "qorMeshToolFactory.h"
#include "qorMultiblockDecomposition.h"
#include "qorRunState.h"
#include "qorSurfaceFreeMapMesher.h"
#include "qorSurfaceMapMesher.h"

namespace {

using BlockMarkOutline = std::vector<std::array<double, 2>>;

// A T: a 3 x 1 bar with a 1 x 2 stem on the middle third of its upper side.
BlockMarkOutline blockMarkTee()
{
    return {{{0.0, 0.0}}, {{3.0, 0.0}}, {{3.0, 1.0}}, {{2.0, 1.0}},
            {{2.0, 3.0}}, {{1.0, 3.0}}, {{1.0, 1.0}}, {{0.0, 1.0}}};
}

// The T with a pointed stem: its sides rise 1 from the bar and meet at an
// apex of 60 degrees, 150 degrees turning at each shoulder.
BlockMarkOutline blockMarkSpire()
{
    return {{{0.0, 0.0}}, {{3.0, 0.0}}, {{3.0, 1.0}}, {{2.0, 1.0}}, {{2.0, 2.0}},
            {{1.5, 2.0 + 0.5 * std::sqrt(3.0)}}, {{1.0, 2.0}}, {{1.0, 1.0}}, {{0.0, 1.0}}};
}

class BlockMarksMapMesher : public qorSurfaceMapMesher {
public:
    using qorSurfaceMapMesher::processBlockFaces;
};

class FreeMapBlockMarks : public ::testing::Test {
protected:
    void TearDown() override { finish(); }

    void finish()
    {
        qorMeshToolFactory::getInstance()->setMeshingMode(3);
        qorRunState::setSurfaceMeshingContext(0);
        if (m_bStarted)
            qorEnd();
        m_bStarted = false;
        m_pzRun.reset();
    }

    // The plate cut into blocks by the map-mesh decomposition.
    IMeshFace* cutPlate(const BlockMarkOutline& outline, double scale, bool fillet = false)
    {
        BlockMarkOutline scaled = outline;
        for (std::array<double, 2>& c : scaled)
            c = {c[0] * scale, c[1] * scale};
        qorhost::ReferenceMeshOptions options = qorhost::FlatRun::plateOptions();
        options.elementShape = 4;
        options.faceElementType = 4;
        options.mesherOption = 3;
        options.defaultFaceSize = 0.25 * scale;
        m_pzRun = std::make_unique<qorhost::FlatRun>(qorhost::ReferenceGeometry::planarPolygon(scaled, 4), options);
        m_pzRun->host().meshOptions.on_queryMapMeshMultiblockOption = [] { return 1; };
        m_pzRun->host().meshOptions.on_queryQuadOnlyOption = [] { return 0; };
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
        m_iCutCode = cut;
        return cut == 0 ? face : nullptr;
    }

    static std::vector<IMeshFace*> blocksOf(IMeshFace* face)
    {
        std::vector<IMeshFace*> out(static_cast<size_t>(std::max(face->queryNumVirtualFaces(), 0)), nullptr);
        out.resize(static_cast<size_t>(std::max(face->getVirtualFaces(out.data()), 0)));
        return out;
    }

    // The corner list of a face as (u, v) pairs.
    static std::vector<std::array<double, 2>> cornerList(IMeshFace* face)
    {
        int64_t first[6], second[6];
        const int n = face->queryMappedBoundary(first, second);
        std::vector<std::array<double, 2>> out;
        for (int k = 0; k < n && k < 6; ++k) {
            std::array<double, 2> uv{};
            std::memcpy(&uv[0], &first[k], sizeof(double));
            std::memcpy(&uv[1], &second[k], sizeof(double));
            out.push_back(uv);
        }
        return out;
    }

    static double polygonArea(const std::vector<std::array<double, 2>>& p)
    {
        double twice = 0.0;
        for (size_t i = 0; i < p.size(); ++i) {
            const std::array<double, 2>& a = p[i];
            const std::array<double, 2>& b = p[(i + 1) % p.size()];
            twice += a[0] * b[1] - b[0] * a[1];
        }
        return std::fabs(0.5 * twice);
    }

    // Edges of the face that carry the mapped-face mark, and all of them.
    static std::pair<int, int> markedEdges(IMeshFace* face)
    {
        int marked = 0, all = 0;
        for (IMeshEdge* edge : qorFaceLists::edges(face)) {
            if (edge == nullptr)
                continue;
            ++all;
            marked += edge->queryUniformSpacing() == 1 ? 1 : 0;
        }
        return {marked, all};
    }

    // Element edges of the face used by one element: those on its boundary
    // only, when the mesh has no crack.
    int openElementEdges()
    {
        const int id = m_pzRun->faceIds().front();
        const int n = qorQueryNumFaceElements(id);
        if (n <= 0)
            return -1;
        std::vector<int> ids(static_cast<size_t>(n) + 1), counts(ids.size()), nodes(8 * ids.size());
        if (qorQueryFaceElements(id, ids.data(), counts.data(), nodes.data()) != n)
            return -1;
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
        return open;
    }

    int boundarySegments()
    {
        int boundary = 0;
        for (int edge : m_pzRun->edgeIds())
            boundary += qorQueryNumEdgeNodes(edge) - 1;
        return boundary;
    }

    std::unique_ptr<qorhost::FlatRun> m_pzRun;
    bool m_bStarted = false;
    int m_iCutCode = 0;
};

// The T's bar (3 x 1) and stem (1 x 2): each counted block keeps four
// distinct corner parameters spanning its area (the two areas stand 3 to 2
// at every scale), and every edge of it carries the mapped-face mark.
TEST_F(FreeMapBlockMarks, CountedBlocksKeepTheirCornerParametersAndMarkTheirEdges)
{
    for (double scale : {1e-6, 1.0, 1e6}) {
        SCOPED_TRACE(scale);
        IMeshFace* face = cutPlate(blockMarkTee(), scale);
        ASSERT_NE(face, nullptr);
        const std::vector<IMeshFace*> blocks = blocksOf(face);
        ASSERT_EQ(blocks.size(), 2u);
        for (IMeshFace* block : blocks) {
            EXPECT_EQ(block->queryMappedBoundary(nullptr, nullptr), 0) << "nothing kept before the assignment";
            EXPECT_EQ(markedEdges(block).first, 0);
        }
        qorRunState::setSurfaceMeshingContext(1);
        ASSERT_EQ(qorSurfaceFreeMapMesher::getInstance()->mesh(1, &face), 0);
        qorRunState::setSurfaceMeshingContext(0);
        std::vector<double> areas;
        for (IMeshFace* block : blocks) {
            ASSERT_EQ(block->queryMeshType(), 4);
            const std::vector<std::array<double, 2>> corners = cornerList(block);
            ASSERT_EQ(corners.size(), 4u);
            for (size_t i = 0; i < 4; ++i) {
                EXPECT_TRUE(std::isfinite(corners[i][0]) && std::isfinite(corners[i][1]));
                for (size_t j = i + 1; j < 4; ++j)
                    EXPECT_GT(std::hypot(corners[i][0] - corners[j][0], corners[i][1] - corners[j][1]), 0.5 * scale);
            }
            areas.push_back(polygonArea(corners));
            const std::pair<int, int> marks = markedEdges(block);
            EXPECT_GT(marks.second, 3);
            EXPECT_EQ(marks.first, marks.second);
        }
        const double larger = std::max(areas[0], areas[1]), smaller = std::min(areas[0], areas[1]);
        ASSERT_GT(smaller, 0.0);
        EXPECT_NEAR(larger / smaller, 1.5, 1e-6);
        EXPECT_NEAR(larger, 3.0 * scale * scale, 1e-6 * scale * scale);
        finish();
    }
}

// A bar whose lower edge holds 2 elements cannot agree with its upper side:
// its blocks are not counted, so they keep no mark on their edges.
TEST_F(FreeMapBlockMarks, BlocksThatCannotAgreeLeaveTheirEdgesUnmarked)
{
    IMeshFace* face = cutPlate(blockMarkTee(), 1.0);
    ASSERT_NE(face, nullptr);
    ASSERT_EQ(blocksOf(face).size(), 2u);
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
    qorRunState::setSurfaceMeshingContext(1);
    ASSERT_EQ(qorSurfaceFreeMapMesher::getInstance()->mesh(1, &face), 0);
    qorRunState::setSurfaceMeshingContext(0);
    for (IMeshFace* block : blocksOf(face)) {
        EXPECT_NE(block->queryMeshType(), 4);
        EXPECT_EQ(markedEdges(block).first, 0);
    }
}

// A face the decomposition gave up on (its multiblock permission taken)
// keeps its blocks as they are: neither mesher counts them, their edges
// stay unmarked, and the plate is still meshed without a crack.
TEST_F(FreeMapBlockMarks, AFaceTheDecompositionGaveUpOnKeepsItsBlocksUncounted)
{
    for (double scale : {1e-6, 1.0, 1e6}) {
        SCOPED_TRACE(scale);
        IMeshFace* face = cutPlate(blockMarkTee(), scale);
        ASSERT_NE(face, nullptr);
        ASSERT_EQ(blocksOf(face).size(), 2u);
        face->disableMultiblock();
        qorRunState::setSurfaceMeshingContext(1);
        ASSERT_EQ(qorSurfaceFreeMapMesher::getInstance()->mesh(1, &face), 0);
        qorRunState::setSurfaceMeshingContext(0);
        for (IMeshFace* block : blocksOf(face)) {
            EXPECT_NE(block->queryMeshType(), 4);
            EXPECT_EQ(markedEdges(block).first, 0);
        }
        BlockMarksMapMesher mapMesher;
        EXPECT_EQ(mapMesher.processBlockFaces(1, &face), 0);
        for (IMeshFace* block : blocksOf(face))
            EXPECT_NE(block->queryMeshType(), 4);
        ASSERT_EQ(qorSurfaceFreeMapMesher::getInstance()->mesh(1, &face), 0);
        EXPECT_EQ(openElementEdges(), boundarySegments());
        finish();
    }
}

// On a host fillet the blocks' corners come from the loop mapping solve:
// the spire's loop turns through three corners (its two right angles at the
// bar and its apex; its shoulders turn by 30 degrees only), so its block
// takes three sides and keeps three corners; the bar under it takes four.
TEST_F(FreeMapBlockMarks, AFilletBlockOfThreeCornersTakesThreeSides)
{
    for (double scale : {1e-6, 1.0, 1e6}) {
        SCOPED_TRACE(scale);
        IMeshFace* face = cutPlate(blockMarkSpire(), scale, true);
        ASSERT_NE(face, nullptr) << m_iCutCode;
        const std::vector<IMeshFace*> blocks = blocksOf(face);
        ASSERT_EQ(blocks.size(), 2u);
        ASSERT_EQ(qorSurfaceFreeMapMesher::getInstance()->assignBlockSides(face), 0);
        int threeSided = 0, fourSided = 0;
        for (IMeshFace* block : blocks) {
            ASSERT_TRUE(block->queryGeomFace()->isFillet());
            ASSERT_TRUE(block->hasMapSides());
            ISuperMeshEdge* sides[4] = {nullptr, nullptr, nullptr, nullptr};
            const int n = block->getMapSides(sides);
            const std::vector<std::array<double, 2>> corners = cornerList(block);
            EXPECT_EQ(static_cast<int>(corners.size()), n);
            if (n == 3) {
                ++threeSided;
                // The foot of 1 and two sides of two edges each, 2 long.
                std::vector<double> lengths;
                for (int k = 0; k < 3; ++k)
                    lengths.push_back(sides[k]->queryLength() / scale);
                std::sort(lengths.begin(), lengths.end());
                EXPECT_NEAR(lengths[0], 1.0, 1e-6);
                EXPECT_NEAR(lengths[1], 2.0, 1e-6);
                EXPECT_NEAR(lengths[2], 2.0, 1e-6);
                EXPECT_NEAR(polygonArea(corners), 0.5 * (1.0 + 0.5 * std::sqrt(3.0)) * scale * scale,
                            1e-6 * scale * scale);
            } else if (n == 4) {
                ++fourSided;
                EXPECT_NEAR(polygonArea(corners), 3.0 * scale * scale, 1e-6 * scale * scale);
            }
        }
        EXPECT_EQ(threeSided, 1);
        EXPECT_EQ(fourSided, 1);
        // The fillet's blocks are left to the fillet rules (not counted
        // here): the plate is still meshed without a crack.
        ASSERT_EQ(qorSurfaceFreeMapMesher::getInstance()->mesh(1, &face), 0);
        EXPECT_EQ(openElementEdges(), boundarySegments());
        finish();
    }
}

// Corner points a little off a block's vertices (a hundredth of its
// size): a plain block finds no vertex at them (17), a block on a
// cylinder takes the nearest vertex of each.
TEST_F(FreeMapBlockMarks, ABlockOnACylinderTakesTheNearestVertexOfACornerPoint)
{
    for (double scale : {1e-6, 1.0, 1e6}) {
        SCOPED_TRACE(scale);
        IMeshFace* face = cutPlate(blockMarkTee(), scale);
        ASSERT_NE(face, nullptr);
        for (IMeshFace* block : blocksOf(face)) {
            std::vector<IMeshLoop*> loops = qorFaceLists::loops(block);
            ASSERT_EQ(loops.size(), 1u);
            const int n = loops.front()->queryNumEdges();
            std::vector<IMeshEdge*> edges(static_cast<size_t>(n), nullptr);
            std::vector<int> senses(static_cast<size_t>(n), 1);
            ASSERT_EQ(loops.front()->getEdgesAndSenses(edges.data(), senses.data()), n);
            std::vector<IMeshVertex*> vertices;
            std::vector<double> points;
            for (int i = 0; i < n; ++i) {
                IMeshVertex* vertex = edges[static_cast<size_t>(i)]->queryFirstVertex(senses[static_cast<size_t>(i)]);
                double xyz[3];
                vertex->queryCoordinates(xyz);
                vertices.push_back(vertex);
                points.insert(points.end(), {xyz[0] + 0.01 * scale, xyz[1] - 0.01 * scale, xyz[2]});
            }
            std::vector<IMeshVertex*> found(static_cast<size_t>(n), nullptr);
            EXPECT_EQ(qorSurfaceFreeMapMesher::matchCornerVertices(n, points.data(), block, nullptr, found.data()), 17);
            face->queryGeomFace()->setCylindrical(1);
            ASSERT_TRUE(CUtilMeshFace::isVirtualFaceOnFlaggedSurface(block));
            EXPECT_EQ(qorSurfaceFreeMapMesher::matchCornerVertices(n, points.data(), block, nullptr, found.data()), 0);
            EXPECT_EQ(found, vertices);
            face->queryGeomFace()->setCylindrical(0);
        }
        finish();
    }
}

// The free-map assignment of a face of two loops that is not cut into
// blocks: status 6 and no sides, at every scale; a later assignment leaves
// it so.
TEST_F(FreeMapBlockMarks, ATwoLoopFaceOfOneBlockEndsWithStatusSixAndNoSides)
{
    for (double scale : {1e-6, 1.0, 1e6}) {
        SCOPED_TRACE(scale);
        qorhost::ReferenceMeshOptions options = qorhost::FlatRun::plateOptions();
        options.elementShape = 4;
        options.faceElementType = 4;
        options.defaultFaceSize = 1.0 * scale;
        m_pzRun = std::make_unique<qorhost::FlatRun>(
            qorhost::ReferenceGeometry::squarePlateWithSquareHole().scaled(scale), options);
        ASSERT_EQ(m_pzRun->init(), 0);
        m_bStarted = true;
        IMeshFace* face = CMeshGeomFactory::getInstance()->getMeshSurface(m_pzRun->faceIds().front(), 0, 0);
        ASSERT_NE(face, nullptr);
        ASSERT_EQ(face->queryNumLoops(), 2);
        ASSERT_LT(face->queryNumVirtualFaces(), 2);
        for (int round = 0; round < 2; ++round) {
            EXPECT_EQ(qorSurfaceFreeMapMesher::getInstance()->assignIntervals(1, &face), 0);
            EXPECT_EQ(face->queryMeshType(), 6);
            EXPECT_FALSE(face->hasMapSides());
            EXPECT_EQ(face->queryMappedBoundary(nullptr, nullptr), 0);
        }
        finish();
    }
}

}  // namespace
