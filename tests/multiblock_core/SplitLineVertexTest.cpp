// Vertices at the ends of split lines, and regions of cluster nodes turned
// back into the vertices and edges around them.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "../multiblock_splits/DecompositionFixture.h"
#include "CPassContourloop.h"
#include "CUtilMeshEdge.h"
#include "ISoftPoint.h"
#include "qorEdgeSoftPointSplitting.h"
#include "qorFaceLoopPointClusters.h"
#include "qorMeshFaceAdjacency.h"
#include "qorRegionContourLoop.h"
#include "qorSplitLineVertices.h"
#include "qorVirtualFaceBuilding.h"

namespace {

// One loop point as the tests read it. A point on a vertex has a nonzero vertexId and edgeId 0. A
// point inside a virtual edge has vertexId 0 and the negated edge id: -12 means the virtual edge
// with id 12.
struct ClusterPoint {
    int node = 0;
    int vertexId = 0;
    int edgeId = 0;
};

class SplitLineVertex : public DecompositionFixture {
protected:
    // Cuts the plate between (1,1) and (0,1) and returns the base face with its two virtual faces
    // in blocks, or null if a step fails. The cut edge is not handed back; a test that needs it
    // looks for the virtual edge in a block's loops.
    IMeshFace* lPlateBlocks(std::vector<IMeshFace*>& blocks)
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
        IMeshVertex* left = boundaryVertex(face, 0.0, 1.0);
        IMeshEdge* leftEdge = edgeThrough(face, 0.0, 1.0);
        if (corner == nullptr || left == nullptr || leftEdge == nullptr)
            return nullptr;
        // The order matters: the side is split at its soft points, then cut, and only then are the
        // virtual faces built from the result.
        CUtilMeshEdge::splitEdgeAtSoftPoints(leftEdge);
        if (cut(face, corner, left) == nullptr)
            return nullptr;
        IMeshFace* faces[1] = {face};
        if (multiblockBuildVirtualFaces(1, faces) != 0)
            return nullptr;
        blocks.assign(static_cast<size_t>(face->queryNumVirtualFaces()), nullptr);
        blocks.resize(static_cast<size_t>(face->getVirtualFaces(blocks.data())));
        return blocks.size() == 2 ? face : nullptr;
    }
    // Flattens the points of all loops into one list, loop after loop. The tests call
    // buildFaceLoopPointClusters first, as this only reads what is stored. A loop without points,
    // or whose read fails, adds nothing, so callers assert on the number they need.
    static std::vector<ClusterPoint> clusterOf(IMeshFace* face)
    {
        std::vector<ClusterPoint> out;
        for (IMeshLoop* loop : loopsOf(face)) {
            const int n = loop->queryNumClusterPoints();
            std::vector<int> ids(static_cast<size_t>(n)), vertexIds(static_cast<size_t>(n)),
                edgeIds(static_cast<size_t>(n));
            // getClusterPoints fills all five arrays, with two values per point in uv and three in
            // xyz. The coordinates are not kept.
            std::vector<double> uv(2 * static_cast<size_t>(n)), xyz(3 * static_cast<size_t>(n));
            if (n <= 0 || loop->getClusterPoints(ids.data(), vertexIds.data(), edgeIds.data(), uv.data(), xyz.data()) != 0)
                continue;
            for (int i = 0; i < n; ++i)
                out.push_back({ids[static_cast<size_t>(i)], vertexIds[static_cast<size_t>(i)],
                               edgeIds[static_cast<size_t>(i)]});
        }
        return out;
    }
    static std::vector<IMeshVertex*> partnersOf(IMeshVertex* v)
    {
        std::vector<IMeshVertex*> out(static_cast<size_t>(v->queryNumPartnerVertices()), nullptr);
        out.resize(static_cast<size_t>(v->getPartnerVertices(out.data())));
        return out;
    }
};

TEST_F(SplitLineVertex, EndsOnHostVerticesPairThoseVertices)
{
    std::vector<IMeshFace*> blocks;
    IMeshFace* face = lPlateBlocks(blocks);
    ASSERT_NE(face, nullptr);
    IMeshFace* block = blocks[0];
    // A size of 1e10 is far longer than any side of the plate; this test needs only the points on
    // vertices.
    ASSERT_EQ(buildFaceLoopPointClusters(block, 1e10), 0);
    std::vector<int> atVertices;
    for (const ClusterPoint& p : clusterOf(block))
        if (p.vertexId != 0 && p.edgeId == 0)
            atVertices.push_back(p.node);
    // Points 0 and 2 become the ends of the line, and point 1 is the valid end opposite the
    // negative one.
    ASSERT_GE(atVertices.size(), 3u);
    // Starting from -5 makes the later check for ownerEdge 0 prove that the call wrote it.
    int ownerVertex = -5, ownerEdge = -5;
    EXPECT_EQ(queryClusterNode(block, atVertices[0], &ownerVertex, &ownerEdge, nullptr, nullptr), 0);
    EXPECT_NE(ownerVertex, 0);
    EXPECT_EQ(ownerEdge, 0);
    int untouched = 77;
    // An unknown node is not an error: the return is still 0, so a caller must preset its outputs
    // to notice the miss.
    EXPECT_EQ(queryClusterNode(block, 1 << 29, &untouched, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(untouched, 77) << "an unknown node leaves the outputs alone";

    // Counts on the base face's own edges, where an end wrongly treated as lying inside an edge
    // would add a point.
    auto softPointCount = [&]() {
        int n = 0;
        for (IMeshLoop* loop : loopsOf(face))
            for (IMeshEdge* edge : edgesOf(loop))
                n += edge->queryNumSoftPoints();
        return n;
    };
    const int softBefore = softPointCount();
    // Each entry is one split line, from the key's node to the value's node.
    std::map<int, int> lines{{atVertices[0], atVertices[2]}};
    std::vector<IMeshVertex*> firstEnds;
    ASSERT_EQ(createSplitLineVertices(block, lines, firstEnds), 0);
    // The call uses up the map, so it is filled again before each further call.
    EXPECT_TRUE(lines.empty());
    // firstEnds gets the vertex of the line's key node. Later calls append to it, which is why its
    // size reaches 2 below.
    ASSERT_EQ(firstEnds.size(), 1u);
    IMeshVertex* a = firstEnds[0];
    EXPECT_EQ(softPointCount(), softBefore) << "ends on vertices make no soft point";
    // The vertices are registered on the base face, not on the block that was passed in, and the
    // lookup works both ways.
    IMeshVertex* b = face->queryNodeVertex(atVertices[2]);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(face->queryNodeVertex(atVertices[0]), a);
    EXPECT_EQ(face->queryVertexNode(a), atVertices[0]);
    EXPECT_EQ(face->queryVertexNode(b), atVertices[2]);
    // Partnership is mutual: each vertex lists the other.
    EXPECT_EQ(partnersOf(a), (std::vector<IMeshVertex*>{b}));
    EXPECT_EQ(partnersOf(b), (std::vector<IMeshVertex*>{a}));
    // The same line again: already partners, only listed again.
    lines = {{atVertices[0], atVertices[2]}};
    ASSERT_EQ(createSplitLineVertices(block, lines, firstEnds), 0);
    EXPECT_EQ(firstEnds.size(), 2u);
    EXPECT_EQ(partnersOf(a).size(), 1u);
    // Negative ends are skipped.
    lines = {{-1, atVertices[1]}};
    ASSERT_EQ(createSplitLineVertices(block, lines, firstEnds), 0);
    EXPECT_EQ(firstEnds.size(), 2u);
}

TEST_F(SplitLineVertex, AnEndInsideAVirtualEdgeGetsAKindFourSoftPoint)
{
    std::vector<IMeshFace*> blocks;
    IMeshFace* face = lPlateBlocks(blocks);
    ASSERT_NE(face, nullptr);
    IMeshFace* block = blocks[0];
    // The cut is 1 long, from (1,1) to (0,1), so a size of 0.1 leaves points between its ends.
    ASSERT_EQ(buildFaceLoopPointClusters(block, 0.1), 0);
    int onVirtual = -1, atVertex = -1;
    for (const ClusterPoint& p : clusterOf(block)) {
        if (p.vertexId == 0 && p.edgeId < 0 && onVirtual < 0) {
            IMeshEdge* e = nullptr;
            // A negative edgeId alone is not enough: the point counts only if its negated id
            // belongs to a virtual edge in this block's loops.
            for (IMeshLoop* loop : loopsOf(block))
                for (IMeshEdge* edge : edgesOf(loop))
                    if (edge->queryId() == -p.edgeId && edge->isVirtual())
                        e = edge;
            if (e != nullptr)
                onVirtual = p.node;
        }
        if (p.vertexId != 0 && p.edgeId == 0 && atVertex < 0)
            atVertex = p.node;
    }
    ASSERT_GE(onVirtual, 0) << "the block's loop runs along the split edge";
    ASSERT_GE(atVertex, 0);
    // The smaller node becomes the key, so the first end may be either point. The new vertex is
    // therefore looked up by its node and not taken from firstEnds.
    std::map<int, int> lines{{std::min(onVirtual, atVertex), std::max(onVirtual, atVertex)}};
    std::vector<IMeshVertex*> firstEnds;
    ASSERT_EQ(createSplitLineVertices(block, lines, firstEnds), 0);
    ASSERT_EQ(firstEnds.size(), 1u);
    IMeshVertex* made = face->queryNodeVertex(onVirtual);
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->isVirtual());
    bool kindFour = false;
    // The split edge is virtual, so its soft point is sought in the loops of the blocks, and one
    // of kind 4 is enough.
    for (IMeshFace* b : blocks)
        for (IMeshLoop* loop : loopsOf(b))
            for (IMeshEdge* edge : edgesOf(loop)) {
                if (!edge->isVirtual() || edge->queryNumSoftPoints() == 0)
                    continue;
                std::vector<ISoftPoint*> soft(static_cast<size_t>(edge->queryNumSoftPoints()), nullptr);
                soft.resize(static_cast<size_t>(edge->getSoftPoints(soft.data())));
                for (ISoftPoint* s : soft)
                    kindFour = kindFour || (s != nullptr && s->queryKind() == 4);
            }
    EXPECT_TRUE(kindFour);
}

TEST_F(SplitLineVertex, WithoutTheWorkspacesTheLinesAreDropped)
{
    std::map<int, int> lines{{1, 2}};
    std::vector<IMeshVertex*> firstEnds;
    // A null block returns 1, yet the lines are still cleared, so a caller that wants to retry
    // must keep its own copy.
    EXPECT_EQ(createSplitLineVertices(nullptr, lines, firstEnds), 1);
    EXPECT_TRUE(lines.empty());
    EXPECT_TRUE(firstEnds.empty());
}

TEST_F(SplitLineVertex, TwoVerticesJoinedByABoundaryEdgeAndASplitEdgeGiveBoth)
{
    IMeshFace* face = square();
    ASSERT_NE(face, nullptr);
    ASSERT_EQ(buildFaceLoopPointClusters(face, 1e10), 0);
    std::vector<ClusterPoint> points = clusterOf(face);
    std::vector<ClusterPoint> corners;
    for (const ClusterPoint& p : points)
        if (p.vertexId != 0)
            corners.push_back(p);
    ASSERT_GE(corners.size(), 2u);
    IMeshVertex* va = nullptr;
    IMeshVertex* vb = nullptr;
    for (IMeshLoop* loop : loopsOf(face))
        for (IMeshEdge* edge : edgesOf(loop))
            for (IMeshVertex* v : {edge->queryStartVertex(), edge->queryEndVertex()}) {
                // A real face's cluster names its vertices by host id.
                if (v->queryAppId() == corners[0].vertexId)
                    va = v;
                if (v->queryAppId() == corners[1].vertexId)
                    vb = v;
            }
    ASSERT_TRUE(va && vb);
    // This lookup has to come before the cut. Afterwards two edges join the same vertices, and it
    // could return either of them.
    IMeshEdge* boundary = findEdgeBetweenVertices(va, vb);
    ASSERT_NE(boundary, nullptr) << "the first two cluster corners are neighbours";
    IMeshEdge* split = cut(face, va, vb);
    ASSERT_NE(split, nullptr);
    const int ids[2] = {corners[0].node, corners[1].node};
    // Two nodes form a closed region, out along one edge and back along the other, so both edges
    // are expected. Only node ids are given, no coordinates.
    CPassContourloop region(2, 1, ids, nullptr, nullptr, nullptr);
    std::vector<IMeshVertex*> vertices;
    std::vector<IMeshEdge*> edges;
    ASSERT_EQ(convertContourLoopToEdges(face, region, vertices, edges), 0);
    // The vertices keep the order of the region's nodes; the edges are only searched for, so their
    // order is left open.
    EXPECT_EQ(vertices, (std::vector<IMeshVertex*>{va, vb}));
    ASSERT_EQ(edges.size(), 2u);
    EXPECT_NE(std::find(edges.begin(), edges.end(), boundary), edges.end());
    EXPECT_NE(std::find(edges.begin(), edges.end(), split), edges.end());
}

TEST_F(SplitLineVertex, ARegionOfPlainPointsGivesNothing)
{
    IMeshFace* face = square();
    ASSERT_NE(face, nullptr);
    ASSERT_EQ(buildFaceLoopPointClusters(face, 1.0), 0);
    std::vector<int> plain;
    // Only points off the vertices are taken, so no node of the region can be turned into a
    // vertex.
    for (const ClusterPoint& p : clusterOf(face))
        if (p.vertexId == 0)
            plain.push_back(p.node);
    ASSERT_GE(plain.size(), 3u);
    CPassContourloop region(3, 1, plain.data(), nullptr, nullptr, nullptr);
    std::vector<IMeshVertex*> vertices;
    std::vector<IMeshEdge*> edges;
    const int before = debugPointLabelCounter;
    // Finding no vertices counts as success: the return is 0 and both lists stay empty.
    EXPECT_EQ(convertContourLoopToEdges(face, region, vertices, edges), 0);
    EXPECT_TRUE(vertices.empty());
    EXPECT_TRUE(edges.empty());
    EXPECT_GE(debugPointLabelCounter, before);
}

TEST_F(SplitLineVertex, AVirtualEdgeWithThreeSoftPointsBecomesFourPieces)
{
    std::vector<IMeshFace*> blocks;
    IMeshFace* face = lPlateBlocks(blocks);
    ASSERT_NE(face, nullptr);
    IMeshFace* block = blocks[0];
    IMeshEdge* split = nullptr;
    for (IMeshLoop* loop : loopsOf(block))
        for (IMeshEdge* edge : edgesOf(loop))
            if (edge->isVirtual())
                split = edge;
    ASSERT_NE(split, nullptr);
    // A size of 0.2 on a cut of length 1 makes about five steps, so about four inner points, and
    // three are needed.
    ASSERT_EQ(buildFaceLoopPointClusters(block, 0.2), 0);
    std::vector<int> onSplit;
    int atVertex = -1;
    for (const ClusterPoint& p : clusterOf(block)) {
        if (p.vertexId == 0 && p.edgeId == -split->queryId())
            onSplit.push_back(p.node);
        if (p.vertexId != 0 && p.edgeId == 0 && atVertex < 0)
            atVertex = p.node;
    }
    ASSERT_GE(onSplit.size(), 3u);
    ASSERT_GE(atVertex, 0);
    // Three split lines from the points on the split edge give it three
    // kind-4 soft points with vertices.
    std::map<int, int> lines;
    // The points on the split edge must be the keys. Map keys are unique, so using the shared
    // vertex as key would leave one line instead of three.
    for (size_t i = 0; i < 3; ++i)
        lines[onSplit[i]] = atVertex;
    std::vector<IMeshVertex*> firstEnds;
    ASSERT_EQ(createSplitLineVertices(block, lines, firstEnds), 0);
    ASSERT_EQ(split->queryNumSoftPoints(), 3);
    int count = 0;
    std::vector<IMeshEdge*> pieces;
    ASSERT_EQ(splitVirtualEdgeAtSoftPoints(split, count, pieces), 0);
    // Three soft points cut the edge into 3 + 1 = 4 pieces.
    ASSERT_EQ(count, 4);
    // The old edge is marked with a flag but can still be queried, and the chain checks below rely
    // on its end vertices.
    EXPECT_NE(split->queryEdgeFlags() & 8192, 0);
    // A chain from the old edge's first vertex to its second.
    EXPECT_EQ(pieces.front()->queryStartVertex(), split->queryStartVertex());
    for (size_t i = 1; i < pieces.size(); ++i)
        EXPECT_EQ(pieces[i]->queryStartVertex(), pieces[i - 1]->queryEndVertex());
    EXPECT_EQ(pieces.back()->queryEndVertex(), split->queryEndVertex());
    // Both blocks border the cut, so the loops of each must have the old edge replaced by the
    // pieces.
    for (IMeshFace* b : blocks)
        for (IMeshLoop* loop : loopsOf(b))
            for (IMeshEdge* edge : edgesOf(loop))
                EXPECT_NE(edge, split) << "no block runs along the old edge";
}

}  // namespace
