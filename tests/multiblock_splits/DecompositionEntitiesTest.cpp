// Decomposition vertices, straight virtual edges between vertices and loops
// from ordered edge lists.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "CFeWorkSpace.h"
#include "CMeshGeomFactory.h"
#include "CMeshLoop.h"
#include "DecompositionFixture.h"
#include "IMeshGeometry.h"
#include "ISoftPoint.h"

namespace {

using DecompositionEntities = DecompositionFixture;

// Builds vertices, split edges and loops by hand on a 10 x 10 square and on a plate with a
// circular hole, and checks what each step leaves on the face. createDecompositionVertex, mostly
// called through inside, supplies the ends for cut, and those edges feed createLoopFromEdges, so
// the tests climb one chain from points to edges to loops. Soft points are counted on the face
// before and after a call, which shows that an accepted parameter point adds one and a refused
// point adds none. A loop that is not handed to a virtual face is deleted by the test that made
// it.
ISoftPoint* softPointOf(IMeshVertex* vertex)
{
    INode* node = vertex != nullptr ? vertex->queryNode() : nullptr;
    return node != nullptr ? node->querySoftPoint() : nullptr;
}

// The arrays are sized from queryNumEdges and then cut to the number getEdgesAndSenses reports, so
// a loop that returns too few edges fails the comparison by its length.
std::vector<int> sensesOf(CMeshLoop* loop)
{
    std::vector<IMeshEdge*> edges(static_cast<size_t>(loop->queryNumEdges()), nullptr);
    std::vector<int> senses(edges.size(), 0);
    senses.resize(static_cast<size_t>(loop->getEdgesAndSenses(edges.data(), senses.data())));
    return senses;
}

TEST_F(DecompositionEntities, AParameterPointGivesAKindFiveSoftPointWithAVirtualVertexOverIt)
{
    IMeshFace* face = square();
    ASSERT_NE(face, nullptr);
    const int before = face->countSoftPointsOfKind(5);
    IMeshVertex* vertex = inside(face, 3.0, 4.0);
    ASSERT_NE(vertex, nullptr);
    EXPECT_TRUE(vertex->isVirtual());
    EXPECT_LT(vertex->queryId(), 0);
    EXPECT_TRUE(isAt(vertex, 3.0, 4.0));
    EXPECT_EQ(face->countSoftPointsOfKind(5), before + 1) << "the soft point belongs to the face";
    ISoftPoint* soft = softPointOf(vertex);
    ASSERT_NE(soft, nullptr);
    EXPECT_EQ(soft->queryKind(), 5);
    EXPECT_EQ(soft->queryVertexId(), vertex->queryId());
    // The soft point names its vertex by id, and looking that negative id up in the workspace must
    // lead back to the same object.
    EXPECT_EQ(CFeWorkSpace::getInstance()->findMeshVertex(soft->queryVertexId()), vertex);
    double uv[2] = {0.0, 0.0};
    ASSERT_TRUE(vertex->queryNode()->queryParametricLocation(dynamic_cast<IMeshGeometry*>(face), uv));
    EXPECT_NEAR(uv[0], 3.0, 1e-12);
    EXPECT_NEAR(uv[1], 4.0, 1e-12);
    // A second point gets a soft point and a vertex of its own.
    IMeshVertex* other = inside(face, 6.0, 4.0);
    ASSERT_NE(other, nullptr);
    EXPECT_NE(other, vertex);
    EXPECT_NE(softPointOf(other)->queryId(), soft->queryId());
}

TEST_F(DecompositionEntities, APointOfABlockGivesItsSoftPointToTheBaseFace)
{
    IMeshFace* face = square();
    ASSERT_NE(face, nullptr);
    IMeshVertex* v[4] = {inside(face, 2, 2), inside(face, 8, 2), inside(face, 8, 8), inside(face, 2, 8)};
    for (IMeshVertex* x : v)
        ASSERT_NE(x, nullptr);
    // The sides run head to tail from (2, 2) round to (2, 8) and back, so they close a 6 x 6 block
    // that contains the later point (4, 5).
    IMeshEdge* sides[4] = {cut(face, v[0], v[1]), cut(face, v[1], v[2]), cut(face, v[2], v[3]), cut(face, v[3], v[0])};
    IMeshLoop* loop = createLoopFromEdges(face, 4, sides);
    ASSERT_NE(loop, nullptr);
    IMeshFace* block = CMeshGeomFactory::getInstance()->createMeshVirtualFace(face, 1, &loop, 0);
    ASSERT_NE(block, nullptr);
    ASSERT_EQ(block->queryBaseFace(), face);
    // Read after the four corners are made, since each of them adds a soft point to the same face;
    // only the block's own point may raise the count from here.
    const int before = face->countSoftPointsOfKind(5);
    IMeshVertex* vertex = inside(block, 4.0, 5.0);
    ASSERT_NE(vertex, nullptr);
    EXPECT_TRUE(vertex->isVirtual());
    EXPECT_TRUE(isAt(vertex, 4.0, 5.0));
    EXPECT_EQ(face->countSoftPointsOfKind(5), before + 1) << "the base face holds the soft point";
    ISoftPoint* soft = softPointOf(vertex);
    ASSERT_NE(soft, nullptr);
    EXPECT_EQ(soft->queryKind(), 5);
    double uv[2] = {0.0, 0.0};
    ASSERT_TRUE(vertex->queryNode()->queryParametricLocation(dynamic_cast<IMeshGeometry*>(face), uv));
    EXPECT_NEAR(uv[0], 4.0, 1e-12);
    EXPECT_NEAR(uv[1], 5.0, 1e-12);
}

TEST_F(DecompositionEntities, ASpacePointIsTakenAsItIsAndOtherKindsOrBrokenPointsAreRefused)
{
    IMeshFace* face = square();
    ASSERT_NE(face, nullptr);
    const double xyz[3] = {1.0, 2.0, 3.0};
    // Kind 3 reads three space coordinates, where kind 2, used by inside, reads (u, v). The
    // comparisons below are exact because the point is to be kept without projection or rounding.
    IMeshVertex* vertex = createDecompositionVertex(face, 3, xyz);
    ASSERT_NE(vertex, nullptr);
    double p[3] = {0.0, 0.0, 0.0};
    vertex->queryCoordinates(p);
    EXPECT_EQ(p[0], 1.0);
    EXPECT_EQ(p[1], 2.0);
    EXPECT_EQ(p[2], 3.0);
    double uv[2] = {0.0, 0.0};
    EXPECT_FALSE(vertex->queryNode()->findStoredParametricLocation(dynamic_cast<IMeshGeometry*>(face), uv))
        << "no parameter point is stored for a space point";

    const int before = face->countSoftPointsOfKind(5);
    EXPECT_EQ(createDecompositionVertex(face, 7, xyz), nullptr);
    EXPECT_EQ(createDecompositionVertex(face, 0, xyz), nullptr);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The NaN stands first, so it spoils the input both as (u, v) for kind 2 and as (x, y, z) for
    // kind 3.
    const double broken[3] = {nan, 1.0, 0.0};
    EXPECT_EQ(createDecompositionVertex(face, 2, broken), nullptr);
    EXPECT_EQ(createDecompositionVertex(face, 3, broken), nullptr);
    EXPECT_EQ(createDecompositionVertex(face, 2, nullptr), nullptr);
    EXPECT_EQ(createDecompositionVertex(nullptr, 2, xyz), nullptr);
    EXPECT_EQ(face->countSoftPointsOfKind(5), before) << "a refused point leaves no soft point";
}

TEST_F(DecompositionEntities, AVirtualEdgeIsListedOnTheFaceAndMarkedAtAFallbackVertex)
{
    IMeshFace* face = square();
    ASSERT_NE(face, nullptr);
    IMeshVertex* a = inside(face, 2.0, 2.0);
    IMeshVertex* b = inside(face, 8.0, 2.0);
    IMeshVertex* c = inside(face, 8.0, 8.0);
    ASSERT_TRUE(a && b && c);
    IMeshEdge* plain = cut(face, a, b);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->queryStartVertex(), a);
    EXPECT_EQ(plain->queryEndVertex(), b);
    EXPECT_TRUE(plain->isVirtual());
    EXPECT_EQ(plain->queryEdgeFlags() & 4096, 0);
    EXPECT_FALSE(plain->isFrozenDataLoaded()) << "a new edge holds no nodes: edge meshing may place them";
    EXPECT_EQ(cutsOf(face), std::vector<IMeshEdge*>{plain});

    // Despite its name the call takes a vertex. It comes before the cuts ending at c, so both of
    // them must carry bit 4096, while plain, which joins a and b, does not.
    face->addLatestSplitEdge(c);
    IMeshEdge* marked = cut(face, c, b);
    ASSERT_NE(marked, nullptr);
    EXPECT_NE(marked->queryEdgeFlags() & 4096, 0) << "its first vertex is a fallback split vertex";
    // Reversing the ends makes a further edge rather than returning the existing one, which is why
    // three edges are listed below: plain, marked and this one.
    EXPECT_NE(cut(face, b, c)->queryEdgeFlags() & 4096, 0) << "the same for the second vertex";
    EXPECT_NE(marked->queryId(), plain->queryId());
    EXPECT_EQ(cutsOf(face).size(), 3u);
    EXPECT_EQ(cut(face, nullptr, b), nullptr);
}

TEST_F(DecompositionEntities, LoopSensesFollowTheSharedVertices)
{
    IMeshFace* face = square();
    ASSERT_NE(face, nullptr);
    IMeshVertex* v[4] = {inside(face, 2, 2), inside(face, 8, 2), inside(face, 8, 8), inside(face, 2, 8)};
    for (IMeshVertex* x : v)
        ASSERT_NE(x, nullptr);
    IMeshEdge* ccw[4] = {cut(face, v[0], v[1]), cut(face, v[1], v[2]), cut(face, v[2], v[3]), cut(face, v[3], v[0])};
    CMeshLoop* loop = createLoopFromEdges(face, 4, ccw);
    ASSERT_NE(loop, nullptr);
    EXPECT_EQ(sensesOf(loop), (std::vector<int>{1, 1, 1, 1}));
    delete loop;

    // The second side now runs from v[2] to v[1], against the walk from v[1] to v[2], so its sense
    // alone becomes -1.
    IMeshEdge* turned[4] = {ccw[0], cut(face, v[2], v[1]), ccw[2], ccw[3]};
    loop = createLoopFromEdges(face, 4, turned);
    ASSERT_NE(loop, nullptr);
    EXPECT_EQ(sensesOf(loop), (std::vector<int>{1, -1, 1, 1}));
    delete loop;

    // Edges that share no vertex make no loop; neither does a null edge.
    IMeshEdge* apart[2] = {ccw[0], ccw[2]};
    EXPECT_EQ(createLoopFromEdges(face, 2, apart), nullptr);
    IMeshEdge* withNull[2] = {ccw[0], nullptr};
    EXPECT_EQ(createLoopFromEdges(face, 2, withNull), nullptr);
    EXPECT_EQ(createLoopFromEdges(face, 0, ccw), nullptr);
}

TEST_F(DecompositionEntities, AClosedEdgeMakesALoopAloneButAClosedHoleNeverJoinsALongerOne)
{
    IMeshFace* face = faceOf(qorhost::ReferenceGeometry::plateWithCircularHole());
    ASSERT_NE(face, nullptr);
    face->setElementSize(1.0);
    IMeshEdge* hole = nullptr;
    for (IMeshLoop* loop : loopsOf(face))
        for (IMeshEdge* edge : edgesOf(loop))
            if (edge->isClosed())
                hole = edge;
    ASSERT_NE(hole, nullptr);
    IMeshVertex* ring = hole->queryStartVertex();
    IMeshVertex* far = inside(face, 9.0, 5.0);
    ASSERT_NE(far, nullptr);
    IMeshEdge* spoke = cut(face, ring, far);
    IMeshEdge* both[2] = {hole, spoke};
    // The two edges do meet at ring, so this refusal is about the closed edge and not about a
    // missing common vertex, as it was for apart in the test above.
    EXPECT_EQ(createLoopFromEdges(face, 2, both), nullptr);

    // A closed edge alone is a loop with sense +1.
    CMeshLoop* loop = createLoopFromEdges(face, 1, &hole);
    ASSERT_NE(loop, nullptr);
    EXPECT_EQ(sensesOf(loop), std::vector<int>{1});
    delete loop;
}

TEST_F(DecompositionEntities, ScaledFacesPlaceTheirVerticesAlike)
{
    for (double scale : {1e-6, 1e6}) {
        restart();
        IMeshFace* face = faceOf(qorhost::ReferenceGeometry::planarPolygon({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, 4)
                                     .scaled(scale));
        ASSERT_NE(face, nullptr);
        face->setElementSize(scale);
        IMeshVertex* vertex = inside(face, 3.0 * scale, 4.0 * scale);
        ASSERT_NE(vertex, nullptr) << scale;
        double p[3] = {0.0, 0.0, 0.0};
        vertex->queryCoordinates(p);
        // The tolerance grows with the scale. A fixed 1e-9 would be loose against 3e-6, yet at 3e6
        // it is only about two steps of a double.
        EXPECT_NEAR(p[0], 3.0 * scale, 1e-9 * scale) << scale;
        EXPECT_NEAR(p[1], 4.0 * scale, 1e-9 * scale) << scale;
    }
}

}  // namespace
