// The boundary parity fix of quadrilateral meshing, the meshed-edge state of
// a face, and the crushed-cylinder check of a stored seam-cut mesh.
#include <gtest/gtest.h>

#include <vector>

#include "BoundaryChecksFixture.h"
#include "CUtilMeshFace.h"
#include "IElement.h"

using qorhost::ReferenceGeometry;

namespace {

// Face A = [0, 1] x [0, 2] (host face 301) with neighbours on its right
// (302), left (303) and top (304) sides, and with the flag a bottom one (305).
ReferenceGeometry crossOfFaces(bool withBottom)
{
    ReferenceGeometry g;
    const int a = g.addVertex(0, 0, 0), b = g.addVertex(1, 0, 0), c = g.addVertex(1, 2, 0), d = g.addVertex(0, 2, 0);
    const int e = g.addVertex(2, 0, 0), f = g.addVertex(2, 2, 0), gl = g.addVertex(-1, 0, 0), h = g.addVertex(-1, 2, 0);
    const int i = g.addVertex(1, 3, 0), j = g.addVertex(0, 3, 0);
    const int ab = g.addLine(a, b, 1), bc = g.addLine(b, c, 1), cd = g.addLine(c, d, 1), da = g.addLine(d, a, 1);
    g.addPlanarFace({{{ab, 1}, {bc, 1}, {cd, 1}, {da, 1}}});
    g.addPlanarFace({{{g.addLine(b, e, 1), 1}, {g.addLine(e, f, 1), 1}, {g.addLine(f, c, 1), 1}, {bc, -1}}});
    g.addPlanarFace({{{g.addLine(gl, a, 1), 1}, {da, -1}, {g.addLine(d, h, 1), 1}, {g.addLine(h, gl, 1), 1}}});
    g.addPlanarFace({{{cd, -1}, {g.addLine(c, i, 1), 1}, {g.addLine(i, j, 1), 1}, {g.addLine(j, d, 1), 1}}});
    if (withBottom) {
        const int k = g.addVertex(0, -1, 0), l = g.addVertex(1, -1, 0);
        g.addPlanarFace({{{g.addLine(k, l, 1), 1}, {g.addLine(l, b, 1), 1}, {ab, -1}, {g.addLine(a, k, 1), 1}}});
    }
    return g;
}

class BoundaryParity : public BoundaryChecksTest {
protected:
    // Meshes face A's sides (bottom, right, top, left) with the given
    // segment counts; with the flag each edge's count is recorded as its
    // assigned count, as the sampler does after discretising.
    void meshA(int bottom, int right, int top, int left, bool assigned = true)
    {
        // Every face of the model exists, so that shared edges know both
        // their faces.
        for (const auto& f : model.faces())
            ASSERT_NE(meshFace(f.id), nullptr);
        A = meshFace(301);
        ASSERT_NE(A, nullptr);
        ab = edgeBetween(A, 0, 0, 1, 0);
        bc = edgeBetween(A, 1, 0, 1, 2);
        cd = edgeBetween(A, 1, 2, 0, 2);
        da = edgeBetween(A, 0, 2, 0, 0);
        const std::pair<IMeshEdge*, int> sides[4] = {{ab, bottom}, {bc, right}, {cd, top}, {da, left}};
        for (const auto& [edge, segments] : sides) {
            meshEdge(edge, segments);
            if (assigned)
                edge->setIntervalMark(segments);
        }
    }

    AMeshSurface* A = nullptr;
    IMeshEdge *ab = nullptr, *bc = nullptr, *cd = nullptr, *da = nullptr;
};

TEST_F(BoundaryParity, AnEvenFaceIsLeftAlone)
{
    use(crossOfFaces(false));
    meshA(4, 2, 2, 2);
    ASSERT_EQ(A->queryNumLoopNodes(), 10);
    EXPECT_EQ(CUtilMeshFace::fixBoundaryParity(A), 0);
    for (IMeshEdge* edge : {ab, bc, cd, da})
        EXPECT_EQ(ownNodeCount(edge), edge == ab ? 3 : 1);
    EXPECT_EQ(ab->queryIntervalMark(), 4);
}

// The one edge that only this face uses takes the extra element, although
// the shared edges are longer.
TEST_F(BoundaryParity, TheOpenEdgeOfAnOddFaceGetsOneElementMore)
{
    use(crossOfFaces(false));
    meshA(4, 2, 3, 2);
    ASSERT_EQ(A->queryNumLoopNodes(), 11);
    EXPECT_EQ(CUtilMeshFace::fixBoundaryParity(A), 0);
    EXPECT_EQ(ownNodeCount(ab), 0);
    EXPECT_EQ(ab->queryIntervalMark(), 5);
    EXPECT_EQ(ab->queryIntervals(), 5);
    EXPECT_EQ(ownNodeCount(bc), 1);
    EXPECT_EQ(ownNodeCount(cd), 2);
    EXPECT_EQ(cd->queryIntervalMark(), 3);
}

// While some edge has no assigned count, edges with a count request on a
// loop that is not circular keep their count.
TEST_F(BoundaryParity, EdgesWithCountRequestsStayWhileCountsAreMissing)
{
    use(crossOfFaces(false));
    meshA(4, 2, 3, 2, false);
    ab->setIntervalMark(4);
    const std::pair<IMeshEdge*, int> requests[4] = {{ab, 4}, {bc, 2}, {cd, 3}, {da, 2}};
    for (auto [edge, count] : requests)
        edge->raiseIntervals(&count);
    EXPECT_EQ(CUtilMeshFace::fixBoundaryParity(A), 0);
    for (IMeshEdge* edge : {ab, bc, cd, da})
        EXPECT_GT(ownNodeCount(edge), 0);
}

// Only shared edges: the one shared with a meshed neighbour that is odd too
// takes the element, which makes both faces even.
TEST_F(BoundaryParity, AnEdgeSharedWithAMeshedOddNeighbourMakesBothEven)
{
    use(crossOfFaces(true));
    meshA(4, 2, 3, 2);
    AMeshSurface* bottom = meshFace(305);
    ASSERT_NE(bottom, nullptr);
    meshEdge(edgeBetween(bottom, 0, -1, 1, -1), 2);
    meshEdge(edgeBetween(bottom, 1, -1, 1, 0), 1);
    meshEdge(edgeBetween(bottom, 0, 0, 0, -1), 2);
    ASSERT_EQ(CUtilMeshFace::queryEdgeMeshState(bottom), 1);
    ASSERT_EQ(bottom->queryNumLoopNodes(), 9);

    EXPECT_EQ(CUtilMeshFace::fixBoundaryParity(A), 0);
    EXPECT_EQ(ab->queryIntervalMark(), 5);
    EXPECT_EQ(ownNodeCount(ab), 0);
    // Meshed again with five segments, both faces are even.
    meshEdge(ab, 5);
    EXPECT_EQ(A->queryNumLoopNodes() % 2, 0);
    EXPECT_EQ(bottom->queryNumLoopNodes() % 2, 0);
}

// Tagged, frozen, master and slave edges are never changed; with the open
// edge tagged alone, the longest other edge takes the element.
TEST_F(BoundaryParity, EdgesThatMustKeepTheirCountAreSkipped)
{
    use(crossOfFaces(false));
    meshA(4, 2, 3, 2);
    ab->setUniformSpacing(1);
    EXPECT_EQ(CUtilMeshFace::fixBoundaryParity(A), 0);
    EXPECT_EQ(ownNodeCount(ab), 3);
    EXPECT_EQ(ownNodeCount(bc), 0);
    EXPECT_EQ(bc->queryIntervalMark(), 3);

    restart();
    use(crossOfFaces(false));
    meshA(4, 2, 3, 2);
    ab->setUniformSpacing(1);
    cd->setFrozen();
    bc->setSlaveEdge(da);
    da->setMasterEdge(bc);
    EXPECT_EQ(CUtilMeshFace::fixBoundaryParity(A), 0);
    EXPECT_EQ(ownNodeCount(ab), 3);
    EXPECT_EQ(ownNodeCount(bc), 1);
    EXPECT_EQ(ownNodeCount(cd), 2);
    EXPECT_EQ(ownNodeCount(da), 1);
    EXPECT_EQ(ab->queryIntervalMark(), 4);
}

TEST_F(BoundaryParity, EdgeMeshStateCountsMeshedEdges)
{
    use(crossOfFaces(false));
    AMeshSurface* face = meshFace(302);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(CUtilMeshFace::queryEdgeMeshState(face), 0);
    meshEdge(edgeBetween(face, 1, 0, 2, 0), 1);
    meshEdge(edgeBetween(face, 2, 0, 2, 2), 1);
    EXPECT_EQ(CUtilMeshFace::queryEdgeMeshState(face), 2);
    meshEdge(edgeBetween(face, 2, 2, 1, 2), 1);
    meshEdge(edgeBetween(face, 1, 2, 1, 0), 1);
    EXPECT_EQ(CUtilMeshFace::queryEdgeMeshState(face), 1);
    EXPECT_EQ(CUtilMeshFace::queryEdgeMeshState(nullptr), 0);
}

// ---- crushed seam-cut meshes

class CrushedSeam : public BoundaryChecksTest {
protected:
    void SetUp() override
    {
        BoundaryChecksTest::SetUp();
        use(ReferenceGeometry::unitSquare());
        face = meshFace(301);
        ASSERT_NE(face, nullptr);
        for (IMeshEdge* edge : edgesOfFace(face))
            meshEdge(edge, 2);
    }

    // The boundary node at (x, y).
    INode* boundaryNode(double x, double y)
    {
        for (IMeshEdge* edge : edgesOfFace(face)) {
            std::vector<INode*> nodes = {edge->queryStartVertex()->queryNode(), edge->queryEndVertex()->queryNode()};
            std::vector<INode*> own;
            edge->queryOwnNodes(own);
            nodes.insert(nodes.end(), own.begin(), own.end());
            for (INode* node : nodes) {
                double p[3];
                node->queryCoordinates(p);
                if (std::abs(p[0] - x) < 1e-9 && std::abs(p[1] - y) < 1e-9)
                    return node;
            }
        }
        ADD_FAILURE() << "no boundary node at (" << x << ", " << y << ")";
        return nullptr;
    }

    void quad(INode* a, INode* b, INode* c, INode* d)
    {
        INode* nodes[4] = {a, b, c, d};
        ASSERT_NE(face->addQuad(nodes, false), nullptr);
    }

    // Four quadrilaterals around a centre node of the face.
    void twoByTwo()
    {
        INode* o = face->createNode(0.5, 0.5, 0.0);
        quad(boundaryNode(0, 0), boundaryNode(0.5, 0), o, boundaryNode(0, 0.5));
        quad(boundaryNode(0.5, 0), boundaryNode(1, 0), boundaryNode(1, 0.5), o);
        quad(o, boundaryNode(1, 0.5), boundaryNode(1, 1), boundaryNode(0.5, 1));
        quad(boundaryNode(0, 0.5), o, boundaryNode(0.5, 1), boundaryNode(0, 1));
        centre = o;
    }

    AMeshSurface* face = nullptr;
    INode* centre = nullptr;
};

TEST_F(CrushedSeam, ACorrectMeshIsNotCrushedAndNeitherIsAFaceWithoutSeamCut)
{
    twoByTwo();
    EXPECT_FALSE(CUtilMeshFace::hasCrushedSeamElements(face));
    face->setStateBits(0x200);
    EXPECT_FALSE(CUtilMeshFace::hasCrushedSeamElements(face));
}

TEST_F(CrushedSeam, AnElementDuplicatedAtTheBoundaryIsCrushedOnlyOnASeamCutFace)
{
    twoByTwo();
    quad(boundaryNode(0, 0), boundaryNode(0.5, 0), centre, boundaryNode(0, 0.5));
    EXPECT_FALSE(CUtilMeshFace::hasCrushedSeamElements(face));
    face->setStateBits(0x200);
    EXPECT_TRUE(CUtilMeshFace::hasCrushedSeamElements(face));
}

// A single strip has every node on the boundary: no element edge crosses
// from the boundary inwards, however often it is used.
TEST_F(CrushedSeam, AStripOfBoundaryElementsIsNeverCrushed)
{
    face->setStateBits(0x200);
    for (int copy = 0; copy < 3; ++copy) {
        quad(boundaryNode(0, 0), boundaryNode(0.5, 0), boundaryNode(0.5, 1), boundaryNode(0, 1));
        quad(boundaryNode(0.5, 0), boundaryNode(1, 0), boundaryNode(1, 1), boundaryNode(0.5, 1));
    }
    EXPECT_FALSE(CUtilMeshFace::hasCrushedSeamElements(face));
}

}  // namespace
