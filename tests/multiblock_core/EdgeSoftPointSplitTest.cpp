// Edges cut at their soft points and the loops of the blocks along them
// made to run along the pieces.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "../multiblock_splits/DecompositionFixture.h"
#include "CMeshLoop.h"
#include "CUtilMeshEdge.h"
#include "qorEdgeSoftPointSplitting.h"
#include "qorSplitEdges.h"
#include "qorVirtualFaceBuilding.h"

namespace {

// Puts soft points on boundary edges of a face, has the edges split there, and reads the block
// loops back to see the pieces in place of the old edge. Tests that need blocks start from
// lPlateInBlocks, which splits the left edge, cuts the plate and traces two virtual faces; the
// others work on a plain square. A soft point has to be on the edge before the split call that is
// to use it. findInBlocks gives an edge's position and sense in the block loops, so it is called
// before a split to note the old state and after it to find the pieces.
class EdgeSoftPointSplit : public DecompositionFixture {
protected:
    // The L-shaped plate (2 x 2 less the square at (1, 1)) cut from its
    // reflex corner to (0, 1), traced into two blocks.
    IMeshFace* lPlateInBlocks()
    {
        IMeshFace* face = faceOf(qorhost::ReferenceGeometry::lShapedPlate());
        if (face == nullptr)
            return nullptr;
        face->setElementSize(0.25);
        IMeshVertex* corner = nullptr;
        for (IMeshLoop* loop : loopsOf(face))
            for (IMeshEdge* edge : edgesOf(loop))
                for (IMeshVertex* v : {edge->queryStartVertex(), edge->queryEndVertex()})
                    if (isAt(v, 1.0, 1.0))
                        corner = v;
        // The left side has no corner at (0, 1), so a boundary vertex is put there as a soft
        // point. The split below makes it the common end of two pieces, and this comes before the
        // cut that ends at the same vertex and before the blocks are traced.
        IMeshVertex* left = boundaryVertex(face, 0.0, 1.0);
        m_pzLeft = edgeThrough(face, 0.0, 1.0);
        if (corner == nullptr || left == nullptr || m_pzLeft == nullptr)
            return nullptr;
        CUtilMeshEdge::splitEdgeAtSoftPoints(m_pzLeft);
        if (cut(face, corner, left) == nullptr)
            return nullptr;
        IMeshFace* faces[1] = {face};
        // One cut from the reflex corner to the left side must leave exactly two blocks. Any other
        // number makes the helper answer null, which each caller asserts against before using the
        // face.
        if (multiblockBuildVirtualFaces(1, faces) != 0 || face->queryNumVirtualFaces() != 2)
            return nullptr;
        return face;
    }
    static std::vector<IMeshFace*> blocksOf(IMeshFace* face)
    {
        std::vector<IMeshFace*> out(static_cast<size_t>(face->queryNumVirtualFaces()), nullptr);
        // The vector is sized from the reported number and then cut to the number getVirtualFaces
        // returns, so no null entries stay at the end should it fill fewer.
        out.resize(static_cast<size_t>(face->getVirtualFaces(out.data())));
        return out;
    }
    // Where the loops of the blocks hold edge: the block loop's edges and
    // senses, and the position.
    struct Holding {
        std::vector<IMeshEdge*> edges;
        std::vector<int> senses;
        int at = -1;
    };
    static Holding findInBlocks(IMeshFace* face, IMeshEdge* edge)
    {
        Holding h;
        for (IMeshFace* block : blocksOf(face))
            for (IMeshLoop* loop : loopsOf(block)) {
                // Both lists are refilled for every loop, so on a hit they belong to the loop that
                // holds the edge and the position indexes both of them.
                h.edges.assign(static_cast<size_t>(loop->queryNumEdges()), nullptr);
                h.senses.assign(h.edges.size(), 0);
                loop->getEdgesAndSenses(h.edges.data(), h.senses.data());
                for (size_t i = 0; i < h.edges.size(); ++i)
                    if (h.edges[i] == edge) {
                        h.at = static_cast<int>(i);
                        return h;
                    }
            }
        // A miss gives a fresh Holding, with position -1 and empty lists, and not the edges of the
        // last loop searched.
        return Holding{};
    }
    IMeshEdge* m_pzLeft = nullptr;
};

TEST_F(EdgeSoftPointSplit, ChainRunsFromFirstToLastVertexWithSenses)
{
    IMeshFace* face = square();
    ASSERT_NE(face, nullptr);
    IMeshVertex* a = inside(face, 1, 1);
    IMeshVertex* b = inside(face, 2, 1);
    IMeshVertex* c = inside(face, 3, 1);
    IMeshVertex* d = inside(face, 4, 1);
    ASSERT_TRUE(a && b && c && d);
    IMeshEdge* ab = cut(face, a, b);
    // Cut from c to b, against the way from a to d, so the chain has to walk it backwards and
    // reports sense -1 for it.
    IMeshEdge* cb = cut(face, c, b);
    IMeshEdge* cd = cut(face, c, d);
    ASSERT_TRUE(ab && cb && cd);
    // b ends two edges: the one already taken must not stop the chain.
    IMeshEdge* edges[3] = {cd, ab, cb};
    int senses[3] = {0, 0, 0};
    // The array is reordered in place: {cd, ab, cb} becomes {ab, cb, cd} by going from a to b,
    // from b to c and from c to d.
    ASSERT_EQ(chainEdgesBetweenVertices(a, d, 3, edges, senses), 0);
    EXPECT_EQ(edges[0], ab);
    EXPECT_EQ(edges[1], cb);
    EXPECT_EQ(edges[2], cd);
    EXPECT_EQ(senses[0], 1);
    EXPECT_EQ(senses[1], -1);
    EXPECT_EQ(senses[2], 1);
    // A set that does not reach d, and one that is used up before d.
    IMeshEdge* broken[2] = {ab, cd};
    EXPECT_EQ(chainEdgesBetweenVertices(a, d, 2, broken, senses), 1);
    EXPECT_EQ(broken[0], ab);
    // Here the end asked for is b, which ab reaches while two edges are still left; using those up
    // as well ends at d. Every edge has to be used and the last one has to end at the given
    // vertex, so the answer is 1.
    IMeshEdge* early[3] = {ab, cb, cd};
    EXPECT_EQ(chainEdgesBetweenVertices(a, b, 3, early, senses), 1);
    EXPECT_EQ(chainEdgesBetweenVertices(a, d, 0, early, senses), 1);
}

TEST_F(EdgeSoftPointSplit, VerticesSortByDistanceFromTheFirst)
{
    IMeshFace* face = square();
    ASSERT_NE(face, nullptr);
    IMeshVertex* p = inside(face, 1, 1);
    IMeshVertex* far = inside(face, 8, 1);
    IMeshVertex* near = inside(face, 2, 1);
    // Lies off the line from p to far. Projected on that line it would come at 0, ahead of near at
    // 1; its straight distance of 4 puts it between near at 1 and far at 7.
    IMeshVertex* mid = inside(face, 1, 5);
    ASSERT_TRUE(p && far && near && mid);
    IMeshVertex* list[3] = {far, near, mid};
    sortVerticesByDistance(p, far, 3, list);
    EXPECT_EQ(list[0], near);
    EXPECT_EQ(list[1], mid);
    EXPECT_EQ(list[2], far);
}

TEST_F(EdgeSoftPointSplit, ARealEdgeOfABlockBecomesThreePiecesInLoopDirection)
{
    IMeshFace* face = lPlateInBlocks();
    ASSERT_NE(face, nullptr);
    IMeshEdge* bottom = edgeThrough(face, 1.0, 0.0);
    ASSERT_NE(bottom, nullptr);
    // Taken before the split, because afterwards no block loop holds bottom and its sense there
    // could no longer be read.
    const Holding before = findInBlocks(face, bottom);
    ASSERT_GE(before.at, 0);
    const int sense = before.senses[static_cast<size_t>(before.at)];
    // The bottom side runs from x = 0 to 2, so soft points at 0.5 and 1.5 give the pieces 0 to
    // 0.5, 0.5 to 1.5 and 1.5 to 2.
    ASSERT_NE(boundaryVertex(face, 0.5, 0.0), nullptr);
    ASSERT_NE(boundaryVertex(face, 1.5, 0.0), nullptr);
    int count = -1;
    std::vector<IMeshEdge*> pieces;
    ASSERT_EQ(splitEdgeAtSoftPointsInFaces(bottom, count, pieces), 0);
    ASSERT_EQ(count, 3);
    EXPECT_EQ(findInBlocks(face, bottom).at, -1) << "the edge left the block's loop";
    const Holding after = findInBlocks(face, pieces[0]);
    ASSERT_GE(after.at, 0);
    // The three pieces follow each other in the loop and run from the
    // edge's start (for the loop's sense) to its end.
    IMeshVertex* at = bottom->queryFirstVertex(sense);
    int i = after.at;
    // The chain may start anywhere among the pieces in the loop; find its
    // first one.
    for (int k = 0; k < 3; ++k) {
        // Steps back k places around the closed loop; adding the size first keeps the index from
        // going negative. With 7 edges and i = 0, k = 1 gives (0 + 7 - 1) % 7 = 6.
        const int j = (i + static_cast<int>(after.edges.size()) - k) % static_cast<int>(after.edges.size());
        if (after.edges[static_cast<size_t>(j)]->queryFirstVertex(after.senses[static_cast<size_t>(j)]) == at) {
            i = j;
            break;
        }
    }
    for (int k = 0; k < 3; ++k) {
        const size_t j = static_cast<size_t>((i + k) % static_cast<int>(after.edges.size()));
        IMeshEdge* piece = after.edges[j];
        EXPECT_NE(std::find(pieces.begin(), pieces.end(), piece), pieces.end());
        EXPECT_EQ(after.senses[j], sense) << "pieces keep the edge's sense here";
        EXPECT_EQ(piece->queryFirstVertex(after.senses[j]), at);
        // The end of this piece must be the start of the next, so a gap or a swapped pair fails in
        // the next round.
        at = piece->queryLastVertex(after.senses[j]);
    }
    EXPECT_EQ(at, bottom->queryLastVertex(sense));
    // Already split: refused, nothing changes.
    EXPECT_EQ(splitEdgeAtSoftPointsInFaces(bottom, count, pieces), 1);
    // count still held 3 from the first call, so the 0 shows that a refusal resets it.
    EXPECT_EQ(count, 0);
    EXPECT_EQ(bottom->queryNumSubEdges(), 3);
}

TEST_F(EdgeSoftPointSplit, EdgesItDoesNotApplyToAnswerZeroWithoutPieces)
{
    IMeshFace* face = lPlateInBlocks();
    ASSERT_NE(face, nullptr);
    // Starts at a value no call can report, so the 0 after the null edge shows that count is
    // written even then.
    int count = -1;
    std::vector<IMeshEdge*> pieces;
    EXPECT_EQ(splitEdgeAtSoftPointsInFaces(nullptr, count, pieces), 0);
    EXPECT_EQ(count, 0);
    IMeshEdge* top = edgeThrough(face, 0.5, 2.0);
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(splitEdgeAtSoftPointsInFaces(top, count, pieces), 0) << "no soft point";
    EXPECT_TRUE(pieces.empty());
    // An edge that is not of the right kind is answered with 0, unlike the 1 for an edge already
    // split. A caller has to look at the count to learn whether anything was cut.
    EXPECT_EQ(splitSubEdgeAtSoftPoints(top, count, pieces), 0) << "not a sub-edge";
    EXPECT_EQ(splitVirtualEdgeAtSoftPoints(top, count, pieces), 0) << "not a virtual edge";
    EXPECT_EQ(splitLoopEdgesAtSoftPoints(nullptr), nullptr);
}

TEST_F(EdgeSoftPointSplit, FaceEdgesAreSplitThroughTheFaceEntry)
{
    IMeshFace* face = lPlateInBlocks();
    ASSERT_NE(face, nullptr);
    IMeshEdge* bottom = edgeThrough(face, 1.0, 0.0);
    ASSERT_NE(bottom, nullptr);
    ASSERT_NE(boundaryVertex(face, 0.75, 0.0), nullptr);
    IMeshFace* faces[1] = {face};
    EXPECT_EQ(splitFaceEdgesAtSoftPoints(1, faces), 0);
    EXPECT_EQ(bottom->queryNumSubEdges(), 2);
    EXPECT_EQ(findInBlocks(face, bottom).at, -1);
    // The single-edge entry answers 1 for an edge already split; the face entry still answers 0
    // and leaves the two pieces as they are.
    EXPECT_EQ(splitFaceEdgesAtSoftPoints(1, faces), 0) << "a second run changes nothing";
    EXPECT_EQ(bottom->queryNumSubEdges(), 2);
    EXPECT_EQ(splitFaceEdgesAtSoftPoints(0, nullptr), 0);
}

TEST_F(EdgeSoftPointSplit, ALoopOverSplitEdgesRunsAlongTheirPieces)
{
    IMeshFace* face = lPlateInBlocks();
    ASSERT_NE(face, nullptr);
    IMeshEdge* bottom = edgeThrough(face, 1.0, 0.0);
    ASSERT_NE(bottom, nullptr);
    ASSERT_NE(boundaryVertex(face, 0.75, 0.0), nullptr);
    IMeshLoop* outer = loopsOf(face).front();
    // The entry takes the concrete loop class while loopsOf hands out the interface, so a loop of
    // another class stops the test here.
    auto* loop = dynamic_cast<CMeshLoop*>(outer);
    ASSERT_NE(loop, nullptr);
    const int before = loop->queryNumEdges();
    // The result is a loop of its own that the caller has to delete. The edges under it change
    // too: bottom has two sub-edges afterwards.
    CMeshLoop* split = splitLoopEdgesAtSoftPoints(loop);
    ASSERT_NE(split, nullptr);
    EXPECT_EQ(bottom->queryNumSubEdges(), 2);
    EXPECT_EQ(split->queryNumEdges(), before);
    delete split;
}

TEST_F(EdgeSoftPointSplit, ASubEdgeSplitsOnlyAtSoftPointsWellInsideIt)
{
    IMeshFace* face = square();
    ASSERT_NE(face, nullptr);
    IMeshEdge* bottom = edgeThrough(face, 5.0, 0.0);
    ASSERT_NE(bottom, nullptr);
    ASSERT_NE(boundaryVertex(face, 2.0, 0.0), nullptr);
    ASSERT_NE(boundaryVertex(face, 5.0, 0.0), nullptr);
    // Has to come before the points at 2.005, 3 and 7 are added, or the parent would be cut there
    // as well and no piece from 2 to 5 would exist.
    CUtilMeshEdge::splitEdgeAtSoftPoints(bottom);
    ASSERT_EQ(bottom->queryNumSubEdges(), 3);
    std::vector<IMeshEdge*> subs(3, nullptr);
    bottom->getSubEdges(subs.data());
    IMeshEdge* middle = nullptr;  // the piece from 2 to 5
    for (IMeshEdge* sub : subs) {
        double a[3], b[3];
        sub->queryStartVertex()->queryCoordinates(a);
        sub->queryEndVertex()->queryCoordinates(b);
        // The smaller and larger x are compared, so the piece is found whichever way it runs.
        if (std::fabs(std::min(a[0], b[0]) - 2.0) < 1e-9 && std::fabs(std::max(a[0], b[0]) - 5.0) < 1e-9)
            middle = sub;
    }
    ASSERT_NE(middle, nullptr);
    // 2.005 is within 0.001 of the piece's start (parameters on the parent),
    // 7 lies beyond its end: only 3 cuts it.
    for (double x : {2.005, 3.0, 7.0})
        ASSERT_NE(boundaryVertex(face, x, 0.0), nullptr) << x;
    int count = 0;
    std::vector<IMeshEdge*> pieces;
    // 0.005 is more than 0.001 as a length; the point at 2.005 is left out because the limit
    // applies to the parent's parameter. The cut at 3 gives 2 to 3 and 3 to 5.
    ASSERT_EQ(splitSubEdgeAtSoftPoints(middle, count, pieces), 0);
    ASSERT_EQ(count, 2);
    double cut[3];
    pieces[0]->queryEndVertex()->queryCoordinates(cut);
    EXPECT_NEAR(cut[0], 3.0, 1e-9);
    // Three pieces less the old one plus its two parts make four.
    EXPECT_EQ(bottom->queryNumSubEdges(), 4) << "the old piece left the parent's list";
    EXPECT_EQ(splitSubEdgeAtSoftPoints(bottom, count, pieces), 0) << "not a sub-edge";
    EXPECT_EQ(count, 0);
}

}  // namespace
