// The steps that mesh a decomposed face through its blocks: the check of
// the blocks, the split edges' nodes joined into the face, the finish that
// leaves one face mesh; and what a failed decomposition leaves on the
// face's edges.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <ostream>
#include <string>
#include <tuple>
#include <unordered_set>
#include <vector>

#include "CMeshGeomFactory.h"
#include "CMeshVirtualFace.h"
#include "CUtilMeshEdge.h"
#include "CUtilMeshFace.h"
#include "DecompositionFixture.h"
#include "IElement.h"
#include "qorNodeLocation.h"
#include "qorOptionCache.h"
#include "qorSplitVertexPairs.h"
#include "qorVirtualFaceBuilding.h"

namespace {

// These tests cut an L-shaped plate along one split edge into two blocks, give the blocks small
// hand-made meshes and check what the face-level steps return. lPlateInBlocks supplies the
// decomposed face and quadOn fills a block. In the full path the split edge's end vertices get
// nodes first, then its interior, then the blocks get elements, joinVirtualFaceMeshes brings the
// nodes into the face and finishVirtualFaceMesh judges the result. Several tests leave out a step
// to see how the finish answers. The steps return 0 for success and 1 for refusal.
class BlockFaceMesh : public DecompositionFixture {
protected:
    // The L-shaped plate (2 x 2 less [1, 2] x [1, 2]) cut from its reflex
    // corner to (0, 1) and traced into its two blocks, at the scale.
    IMeshFace* lPlateInBlocks(IMeshEdge** cutOut, double scale = 1.0)
    {
        // Two segments per side put a boundary point in the middle of each side. On the left side,
        // from (0, 2) to (0, 0), that point is (0, 1), which is the far end of the cut.
        IMeshFace* face = polygonFace({{0, 0}, {2 * scale, 0}, {2 * scale, scale}, {scale, scale}, {scale, 2 * scale},
                                       {0, 2 * scale}},
                                      2);
        if (face == nullptr)
            return nullptr;
        face->setElementSize(0.25 * scale);
        IMeshVertex* corner = nullptr;
        // The reflex corner ends two edges, so the scan meets it twice and stores the same vertex
        // again; no early exit is needed.
        for (IMeshLoop* loop : loopsOf(face))
            for (IMeshEdge* edge : edgesOf(loop))
                for (IMeshVertex* v : {edge->queryStartVertex(), edge->queryEndVertex()})
                    if (isAt(v, scale, scale))
                        corner = v;
        IMeshVertex* left = boundaryVertex(face, 0.0, scale);
        IMeshEdge* leftEdge = edgeThrough(face, 0.0, scale);
        if (corner == nullptr || left == nullptr || leftEdge == nullptr) {
            ADD_FAILURE() << "fixture corner " << corner << " left " << left << " edge " << leftEdge;
            return nullptr;
        }
        // The cut's far end lies inside the left side, so that side is split there first, before
        // the cut is made and the blocks are traced around it.
        CUtilMeshEdge::splitEdgeAtSoftPoints(leftEdge);
        IMeshEdge* split = cut(face, corner, left);
        // The order matters: tracing needs the cut, and the block count means something only after
        // tracing. The cut from (1, 1) to (0, 1) leaves a 2 x 1 block below and a 1 x 1 block
        // above. The caller's pointer is written only when all three conditions hold.
        if (split == nullptr || traceVirtualFaces(face) != 0 || face->queryNumVirtualFaces() != 2) {
            ADD_FAILURE() << "fixture split " << split << " blocks " << face->queryNumVirtualFaces();
            return nullptr;
        }
        *cutOut = split;
        return face;
    }
    // The array is sized by the count and then shrunk to the number really filled in, so no null
    // entries are left at the end. The order of the blocks is not promised, so tests address them
    // by index without assuming which is the lower one.
    static std::vector<IMeshFace*> blocksOf(IMeshFace* face)
    {
        std::vector<IMeshFace*> out(static_cast<size_t>(face->queryNumVirtualFaces()), nullptr);
        out.resize(static_cast<size_t>(face->getVirtualFaces(out.data())));
        return out;
    }
    static std::vector<INode*> nodesOf(IMeshFace* face)
    {
        std::vector<INode*> out(static_cast<size_t>(face->queryNumNodes()), nullptr);
        out.resize(static_cast<size_t>(face->getNodes(out.data())));
        return out;
    }
    // One quadrilateral per block over the given corners, made by the block;
    // its nodes carry their (u, v) on the base face, as a block mesher
    // leaves them.
    static IElement* quadOn(IMeshFace* block, const std::array<std::array<double, 2>, 4>& corners)
    {
        INode* nodes[4];
        IMeshFace* base = block->queryBaseFace();
        for (int k = 0; k < 4; ++k) {
            const double x = corners[static_cast<size_t>(k)][0], y = corners[static_cast<size_t>(k)][1];
            // The plate lies in the plane z = 0 with (u, v) equal to (x, y), so the same two
            // numbers serve as position and as parametric place. The place is stored under the
            // base face, not the block, so the finish can read it without a join.
            nodes[k] = block->createNode(x, y, 0.0);
            if (nodes[k] != nullptr && base != nullptr)
                nodes[k]->setParametricLocation(dynamic_cast<IMeshGeometry*>(base), x, y);
        }
        return block->addQuad(nodes, false);
    }
};

// (One face per test: a new face replaces the model.)
TEST_F(BlockFaceMesh, TheBlocksOfTheCutPlatePassTheCheck)
{
    IMeshEdge* split = nullptr;
    IMeshFace* face = lPlateInBlocks(&split);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(CUtilMeshFace::checkVirtualFaces(face), 0);
}

TEST_F(BlockFaceMesh, TheBlocksOfTheCutPlatePassTheCheckAtScaleOneMillion)
{
    IMeshEdge* split = nullptr;
    // Corners and element size grow by the same factor, so the number of elements along an edge
    // stays as at scale 1 and only the tolerances in the code under test are put to work.
    IMeshFace* face = lPlateInBlocks(&split, 1e6);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(CUtilMeshFace::checkVirtualFaces(face), 0);
}

TEST_F(BlockFaceMesh, ABlockWithoutALoopOrAMissingPieceFailsTheCheck)
{
    EXPECT_EQ(CUtilMeshFace::checkVirtualFaces(nullptr), 1);

    IMeshEdge* split = nullptr;
    IMeshFace* face = lPlateInBlocks(&split);
    ASSERT_NE(face, nullptr);
    // A block without a loop.
    const int before = face->queryNumVirtualFaces();
    // Creating a block may or may not enter it in the face's list. It is added by hand only if the
    // count has not moved, and the assertion after that makes sure it is listed exactly once.
    IMeshFace* empty = CMeshGeomFactory::getInstance()->createMeshVirtualFace(face, 0, nullptr, 0);
    ASSERT_NE(empty, nullptr);
    if (face->queryNumVirtualFaces() == before)
        face->addVirtualFaces(1, &empty);
    ASSERT_EQ(face->queryNumVirtualFaces(), before + 1);
    EXPECT_EQ(CUtilMeshFace::checkVirtualFaces(face), 1);
}

TEST_F(BlockFaceMesh, BlockMeshesEndAsOneFaceMesh)
{
    IMeshEdge* split = nullptr;
    IMeshFace* face = lPlateInBlocks(&split);
    ASSERT_NE(face, nullptr);
    // The split edge's nodes, as edge meshing leaves them: one on each end
    // vertex and one inside.
    for (IMeshVertex* end : {split->queryStartVertex(), split->queryEndVertex()}) {
        // An end vertex may already carry a node from the boundary mesh; a node is made only where
        // there is none, so the vertex does not get a second one.
        double p[3];
        end->queryCoordinates(p);
        if (end->queryNode() == nullptr)
            ASSERT_NE(end->createNode(p), nullptr);
    }
    const double mid[3] = {0.5, 1.0, 0.0};
    INode* seam = split->createNodeOnEdge(mid);
    ASSERT_NE(seam, nullptr);
    const std::vector<IMeshFace*> blocks = blocksOf(face);
    ASSERT_EQ(blocks.size(), 2u);
    // Both blocks get the same unit square, although it fits only the lower half of the plate. The
    // test is about counts and ownership, and it expects the finish to succeed all the same.
    for (IMeshFace* block : blocks)
        ASSERT_NE(quadOn(block, {{{0, 0}, {1, 0}, {1, 1}, {0, 1}}}), nullptr);
    EXPECT_EQ(face->queryNumElements(), 2) << "the blocks' elements are the face's";

    EXPECT_EQ(CUtilMeshFace::joinVirtualFaceMeshes(face), 0);
    std::vector<INode*> nodes = nodesOf(face);
    // The split edge borders both blocks, so a join that took its nodes block by block without a
    // check would list this one twice.
    EXPECT_EQ(std::count(nodes.begin(), nodes.end(), seam), 1) << "the split edge's node is the face's, once";
    // Distinctness is by pointer, not by position: the two squares have separate nodes at equal
    // coordinates, and these do not count as repeats.
    const std::unordered_set<INode*> distinct(nodes.begin(), nodes.end());
    EXPECT_EQ(distinct.size(), nodes.size());

    EXPECT_EQ(CUtilMeshFace::finishVirtualFaceMesh(face), 0);
    EXPECT_EQ(face->queryMeshState(), 0);
}

// Block meshes whose elements turn clockwise, have a straight corner or a
// node without a place are no face mesh to hand back.  (One face per test.)
class BlockFaceSoundness : public BlockFaceMesh {
protected:
    // Meshes only the first block, skips the join and returns the finish's verdict. A fixture
    // failure gives -1, which matches neither expected value 0 nor 1, so it cannot pass for a
    // verdict.
    int finishWithQuad(const std::array<std::array<double, 2>, 4>& corners)
    {
        IMeshEdge* split = nullptr;
        IMeshFace* face = lPlateInBlocks(&split);
        if (face == nullptr)
            return -1;
        const std::vector<IMeshFace*> blocks = blocksOf(face);
        if (blocks.size() != 2u || quadOn(blocks[0], corners) == nullptr)
            return -1;
        return CUtilMeshFace::finishVirtualFaceMesh(face);
    }
};

TEST_F(BlockFaceSoundness, ACounterClockwiseQuadrilateralPasses)
{
    EXPECT_EQ(finishWithQuad({{{0, 0}, {1, 0}, {1, 1}, {0, 1}}}), 0);
}

// The same unit square in reverse order: the turn at (0, 1) from (0, 0) to (1, 1) is 0 * 0 - 1 * 1
// = -1, so its corners turn right.
TEST_F(BlockFaceSoundness, AClockwiseQuadrilateralFails)
{
    EXPECT_EQ(finishWithQuad({{{0, 0}, {0, 1}, {1, 1}, {1, 0}}}), 1);
}

// A quadrilateral with one flat or reflex corner and three left turns is
// split at that corner into two triangles that turn left; one with more
// such corners is no mesh.  (The fixture's plate is not built below 1.)
struct FlatCornerCase {
    const char* name;
    std::array<std::array<double, 2>, 4> corners;
    // The expected return of the finish. The triangle count below is compared only when this is 0.
    int finish;
    int triangles;
};

// The test framework finds this by its name and parameter type. Without it a failing case would be
// printed as the raw bytes of the struct.
void PrintTo(const FlatCornerCase& c, std::ostream* os)
{
    *os << c.name;
}

class FlatCorneredQuad : public BlockFaceSoundness, public ::testing::WithParamInterface<std::tuple<FlatCornerCase, double>> {
};

// Scales the case's corners, finishes the mesh and, where success is expected, checks that the
// face and the block list the same number of triangles, that each turns left and that together
// they have the quadrilateral's area.
TEST_P(FlatCorneredQuad, IsSplitOrFails)
{
    const FlatCornerCase& c = std::get<0>(GetParam());
    const double scale = std::get<1>(GetParam());
    IMeshEdge* split = nullptr;
    IMeshFace* face = lPlateInBlocks(&split, scale);
    ASSERT_NE(face, nullptr);
    const std::vector<IMeshFace*> blocks = blocksOf(face);
    ASSERT_EQ(blocks.size(), 2u);
    std::array<std::array<double, 2>, 4> corners = c.corners;
    for (auto& corner : corners)
        for (double& value : corner)
            value *= scale;
    ASSERT_NE(quadOn(blocks[0], corners), nullptr);
    EXPECT_EQ(CUtilMeshFace::finishVirtualFaceMesh(face), c.finish) << c.name;
    if (c.finish != 0)
        return;
    std::vector<IElement*> inFace(static_cast<size_t>(face->queryNumElements()), nullptr);
    inFace.resize(static_cast<size_t>(face->getElements(inFace.data())));
    std::vector<IElement*> inBlock(static_cast<size_t>(blocks[0]->queryNumElements()), nullptr);
    inBlock.resize(static_cast<size_t>(blocks[0]->getElements(inBlock.data())));
    EXPECT_EQ(static_cast<int>(inFace.size()), c.triangles) << c.name;
    EXPECT_EQ(inBlock.size(), inFace.size()) << c.name << ": the block lists the triangles too";
    double area = 0.0;
    for (IElement* element : inFace) {
        ASSERT_NE(element, nullptr);
        EXPECT_EQ(element->queryNumKeyNodes(), 3) << c.name;
        INode* nodes[3];
        ASSERT_EQ(element->queryKeyNodes(nodes), 3);
        double uv[3][2];
        for (int k = 0; k < 3; ++k)
            ASSERT_TRUE(get2dLocation(nodes[k], face, uv[k]));
        // Twice the signed area, positive for a left turn. For "flat", splitting at (0.5, 0) gives
        // two triangles with 0.5 each; the other diagonal would leave (0, 0), (0.5, 0), (1, 0)
        // with 0, which this check refuses.
        const double twice = (uv[1][0] - uv[0][0]) * (uv[2][1] - uv[0][1]) - (uv[1][1] - uv[0][1]) * (uv[2][0] - uv[0][0]);
        EXPECT_GT(twice, 0.0) << c.name;
        area += 0.5 * twice;
    }
    // The shoelace sum over the scaled corners. For "reflex" at scale 1 it is 0.5 * (0.4 + 0.4) =
    // 0.4, the sum of the two triangles of 0.2 on either side of the diagonal from (0.4, 0.4) to
    // (0, 0).
    double quadArea = 0.0;
    for (int k = 0; k < 4; ++k) {
        const auto& a = corners[static_cast<size_t>(k)];
        const auto& b = corners[static_cast<size_t>((k + 1) % 4)];
        quadArea += 0.5 * (a[0] * b[1] - b[0] * a[1]);
    }
    // Area grows with the square of the scale, so the tolerance does too: at 1e6 it is 1 against
    // an area of about 5e11.
    EXPECT_NEAR(area, quadArea, 1e-12 * scale * scale) << c.name << ": the triangles cover the quadrilateral";
}

// Five shapes at two scales make ten tests. "flat first" is "flat" with its corners rotated, so
// the flat corner comes at index 0. "collinear" has no left turn at all, and "folded" crosses
// itself with two left and two right turns.
INSTANTIATE_TEST_SUITE_P(
    Corners, FlatCorneredQuad,
    ::testing::Combine(::testing::Values(FlatCornerCase{"flat", {{{0, 0}, {0.5, 0}, {1, 0}, {0, 1}}}, 0, 2},
                                         FlatCornerCase{"flat first", {{{0.5, 0}, {1, 0}, {0, 1}, {0, 0}}}, 0, 2},
                                         FlatCornerCase{"reflex", {{{0, 0}, {1, 0}, {0.4, 0.4}, {0, 1}}}, 0, 2},
                                         FlatCornerCase{"collinear", {{{0, 0}, {0.5, 0}, {1, 0}, {1.5, 0}}}, 1, 0},
                                         FlatCornerCase{"folded", {{{0, 0}, {1, 1}, {1, 0}, {0, 1}}}, 1, 0}),
                       ::testing::Values(1.0, 1e6)),
    [](const ::testing::TestParamInfo<std::tuple<FlatCornerCase, double>>& info) {
        // Test names may hold only letters, digits and underscores and must be unique, so the
        // space is replaced and the large scale gets a suffix: "flat first" at 1e6 becomes
        // flat_first_AtAMillion.
        std::string name = std::get<0>(info.param).name;
        std::replace(name.begin(), name.end(), ' ', '_');
        const double scale = std::get<1>(info.param);
        return name + (scale > 1.0 ? "_AtAMillion" : "");
    });

// The same corners pass as "flat" above by being split into two triangles; with quadrilaterals
// only that way out is closed, so the finish refuses them.
TEST_F(BlockFaceSoundness, UnderQuadOnlyAStraightCornerFails)
{
    struct Reset {
        ~Reset() { qorOptionCache::resetQuadOnlyOption(); }
    } reset;
    qorOptionCache::overrideQuadOnlyOption(1);
    EXPECT_EQ(finishWithQuad({{{0, 0}, {0.5, 0}, {1, 0}, {0, 1}}}), 1);
}

TEST_F(BlockFaceSoundness, UnderQuadOnlyATriangleFails)
{
    // The destructor puts the option back on every way out, including the early return of a failed
    // assertion, so the override does not reach later tests.
    struct Reset {
        ~Reset() { qorOptionCache::resetQuadOnlyOption(); }
    } reset;
    qorOptionCache::overrideQuadOnlyOption(1);
    IMeshEdge* split = nullptr;
    IMeshFace* face = lPlateInBlocks(&split);
    ASSERT_NE(face, nullptr);
    const std::vector<IMeshFace*> blocks = blocksOf(face);
    ASSERT_EQ(blocks.size(), 2u);
    ASSERT_NE(quadOn(blocks[0], {{{0, 0}, {1, 0}, {1, 1}, {0, 1}}}), nullptr);
    EXPECT_EQ(CUtilMeshFace::finishVirtualFaceMesh(face), 0) << "a sound quadrilateral passes";
    INode* nodes[3];
    IMeshFace* base = blocks[1]->queryBaseFace();
    // These corners turn left, with twice the area equal to 1, so the refusal comes from the
    // element being a triangle and not from its orientation.
    const double at[3][2] = {{0, 1}, {1, 1}, {0, 2}};
    for (int k = 0; k < 3; ++k) {
        nodes[k] = blocks[1]->createNode(at[k][0], at[k][1], 0.0);
        ASSERT_NE(nodes[k], nullptr);
        nodes[k]->setParametricLocation(dynamic_cast<IMeshGeometry*>(base), at[k][0], at[k][1]);
    }
    ASSERT_NE(blocks[1]->addTria(nodes, false), nullptr);
    EXPECT_EQ(CUtilMeshFace::finishVirtualFaceMesh(face), 1);
}

// Comparisons with a NaN are false, so a test that only asked whether an area is zero or less
// would let this element through.
TEST_F(BlockFaceSoundness, ANodeAtNoNumberFails)
{
    EXPECT_EQ(finishWithQuad({{{0, 0}, {1, 0}, {1, std::nan("")}, {0, 1}}}), 1);
}

// The split edge between the blocks gets its interior nodes once, evenly
// along it at the face's size, each with its (u, v) on the face.
TEST_F(BlockFaceMesh, TheSplitEdgeIsMeshedOnceBeforeTheBlocks)
{
    IMeshEdge* split = nullptr;
    IMeshFace* face = lPlateInBlocks(&split);
    ASSERT_NE(face, nullptr);
    for (IMeshVertex* end : {split->queryStartVertex(), split->queryEndVertex()}) {
        double p[3];
        end->queryCoordinates(p);
        if (end->queryNode() == nullptr)
            ASSERT_NE(end->createNode(p), nullptr);
    }
    ASSERT_EQ(CUtilMeshFace::meshVirtualEdgesOfFace(face), 0);
    std::vector<INode*> chain(static_cast<size_t>(split->queryNumNodes()), nullptr);
    chain.resize(static_cast<size_t>(split->getNodes(chain.data())));
    // The count includes both end nodes: 1 / 0.25 = 4 segments, hence 5 nodes. The loop below
    // skips the first and last and looks at the three interior ones.
    ASSERT_EQ(chain.size(), 5u) << "length 1 at size 0.25: three interior nodes";
    for (size_t k = 1; k + 1 < chain.size(); ++k) {
        double uv[2];
        ASSERT_TRUE(get2dLocation(chain[k], face, uv)) << k;
        EXPECT_NEAR(uv[1], 1.0, 1e-12);
        EXPECT_GT(uv[0], 0.0);
        EXPECT_LT(uv[0], 1.0);
    }
    EXPECT_EQ(CUtilMeshFace::meshVirtualEdgesOfFace(face), 0);
    EXPECT_EQ(split->queryNumNodes(), 5) << "a second call adds none";
    for (IMeshFace* block : blocksOf(face))
        EXPECT_EQ(CUtilMeshFace::meshVirtualEdgesOfFace(block), 0) << "a block meshes no split edge";
}

// A block keeps its new nodes' (u, v) under itself; joined, the face finds
// them in its own plane.
TEST_F(BlockFaceMesh, TheFaceTakesTheBlockNodesPlaces)
{
    IMeshEdge* split = nullptr;
    IMeshFace* face = lPlateInBlocks(&split);
    ASSERT_NE(face, nullptr);
    const std::vector<IMeshFace*> blocks = blocksOf(face);
    ASSERT_EQ(blocks.size(), 2u);
    // The fourth corner is off the unit square's corner, yet all four turns are still to the left,
    // so the finish at the end accepts the element.
    const double at[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0.25, 0.75}};
    INode* nodes[4];
    for (int k = 0; k < 4; ++k) {
        nodes[k] = blocks[0]->createNode(at[k][0], at[k][1], 0.0);
        ASSERT_NE(nodes[k], nullptr);
        nodes[k]->setParametricLocation(dynamic_cast<IMeshGeometry*>(blocks[0]), at[k][0], at[k][1]);
    }
    ASSERT_NE(blocks[0]->addQuad(nodes, false), nullptr);
    double uv[2];
    // This has to be asked before the join: it shows that the place stored under the block is not
    // visible from the face, so the later success is the join's work.
    EXPECT_FALSE(get2dLocation(nodes[3], face, uv)) << "not yet placed on the face";
    EXPECT_EQ(CUtilMeshFace::joinVirtualFaceMeshes(face), 0);
    for (int k = 0; k < 4; ++k) {
        ASSERT_TRUE(get2dLocation(nodes[k], face, uv)) << k;
        EXPECT_DOUBLE_EQ(uv[0], at[k][0]);
        EXPECT_DOUBLE_EQ(uv[1], at[k][1]);
    }
    EXPECT_EQ(CUtilMeshFace::finishVirtualFaceMesh(face), 0);
}

TEST_F(BlockFaceMesh, ANodeLeftOnABlockFailsTheFinish)
{
    IMeshEdge* split = nullptr;
    IMeshFace* face = lPlateInBlocks(&split);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(CUtilMeshFace::finishVirtualFaceMesh(face), 1) << "no element at all";
    EXPECT_EQ(CUtilMeshFace::finishVirtualFaceMesh(nullptr), 1);

    const std::vector<IMeshFace*> blocks = blocksOf(face);
    ASSERT_EQ(blocks.size(), 2u);
    ASSERT_NE(quadOn(blocks[0], {{{0, 0}, {1, 0}, {1, 1}, {0, 1}}}), nullptr);
    // A passing finish first, so that the failure below can come only from the node added after
    // it.
    EXPECT_EQ(CUtilMeshFace::finishVirtualFaceMesh(face), 0);
    // A split-edge node the second block lists but the face never joined.
    const double mid[3] = {0.5, 1.0, 0.0};
    INode* seam = split->createNodeOnEdge(mid);
    ASSERT_NE(seam, nullptr);
    blocks[1]->addNode(seam);
    EXPECT_EQ(CUtilMeshFace::finishVirtualFaceMesh(face), 1);
}

TEST_F(BlockFaceMesh, BlocksWithoutEdgeControlsHandNoneOver)
{
    IMeshEdge* split = nullptr;
    IMeshFace* face = lPlateInBlocks(&split);
    ASSERT_NE(face, nullptr);
    for (IMeshFace* block : blocksOf(face)) {
        // Starts at a value other than the expected 0, so the check shows that the call really
        // writes its output even when it returns false.
        int kind = 5;
        EXPECT_FALSE(CUtilMeshFace::getVirtualFaceEdgeControlKind(block, &kind));
        EXPECT_EQ(kind, 0);
    }
    EXPECT_FALSE(CUtilMeshFace::getVirtualFaceEdgeControlKind(face, nullptr));
    int kind = 5;
    EXPECT_FALSE(CUtilMeshFace::getVirtualFaceEdgeControlKind(nullptr, &kind));
}

TEST_F(BlockFaceMesh, AFaceWithoutBlocksFailsTheCheckAndIsNoCartesianCandidate)
{
    IMeshFace* face = DecompositionFixture::square();
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(CUtilMeshFace::checkVirtualFaces(face), 1);
    EXPECT_FALSE(CUtilMeshFace::isCartesianCandidate(face, 0));
}

TEST_F(BlockFaceMesh, DeletedBlocksLeaveTheEdgesTheyBound)
{
    IMeshEdge* split = nullptr;
    IMeshFace* face = lPlateInBlocks(&split);
    ASSERT_NE(face, nullptr);
    const std::vector<IMeshFace*> blocks = blocksOf(face);
    // Collected before the deletion, while the blocks can still be asked. The split edge bounds
    // both blocks and may appear twice, which only repeats its check.
    std::vector<IMeshEdge*> bounded;
    for (IMeshFace* block : blocks) {
        std::vector<IMeshEdge*> edges;
        block->getEdgeVector(edges);
        bounded.insert(bounded.end(), edges.begin(), edges.end());
    }
    ASSERT_FALSE(bounded.empty());
    // Keeps the addresses of the blocks for comparison only; after the deletion they must not be
    // dereferenced.
    const std::unordered_set<IMeshFace*> gone(blocks.begin(), blocks.end());
    face->deleteVirtualFaces();
    std::vector<IMeshFace*> users;
    for (IMeshEdge* edge : bounded) {
        edge->queryFaces(users);
        for (IMeshFace* user : users)
            EXPECT_EQ(gone.count(user), 0u) << "an edge still lists a deleted block";
    }
}

TEST_F(BlockFaceMesh, EdgeNodesWithoutAStoredLocationAreFoundFromTheirEdge)
{
    IMeshFace* face = DecompositionFixture::square();
    ASSERT_NE(face, nullptr);
    // Nodes as a discretisation leaves them: on the edges, no (u, v) stored.
    for (IMeshLoop* loop : loopsOf(face))
        for (IMeshEdge* edge : edgesOf(loop)) {
            double a[3], b[3];
            edge->queryStartVertex()->queryCoordinates(a);
            edge->queryEndVertex()->queryCoordinates(b);
            const double mid[3] = {0.5 * (a[0] + b[0]), 0.5 * (a[1] + b[1]), 0.0};
            ASSERT_NE(edge->createNodeOnEdge(mid), nullptr);
        }
    std::map<int, INode*> nodeMap;
    EXPECT_EQ(mapEdgeNodesToTriangleMapIndices(face, nodeMap), 0);
    EXPECT_FALSE(nodeMap.empty());
}

}  // namespace
