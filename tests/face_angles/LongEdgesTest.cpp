// Splitting element edges longer than the maximum element size, and the swap
// pass over a face's own element edges.
#include <cmath>
#include <vector>

#include "CUtilElementEdge.h"
#include "FaceAnglesFixture.h"
#include "qorMeshFaceAdjacency.h"

namespace {

using Mesh = qorhost::ReferenceTriangleMesh;

// One triangle filling a triangular face, its corners on the face's
// vertices.
Mesh triangleFace(const std::array<double, 2>& a, const std::array<double, 2>& b, const std::array<double, 2>& c)
{
    Mesh m;
    m.model = qorhost::ReferenceGeometry::planarPolygon({a, b, c}, 1);
    const int face = m.model.faces().front().id;
    const auto& vertices = m.model.vertices();
    const std::array<double, 2> corners[3] = {a, b, c};
    for (int k = 0; k < 3; ++k)
        m.addNode({corners[k][0], corners[k][1], 0}, Mesh::On::Vertex, vertices[static_cast<size_t>(k)].id, {face});
    m.addTria(face, 0, 1, 2);
    return m;
}

// The 3-4-5 right triangle: the hypotenuse from (4, 0) to (0, 3) is 5 long.
Mesh rightTriangle() { return triangleFace({0, 0}, {4, 0}, {0, 3}); }

double lengthOf(IElementEdge* edge) { return std::sqrt(getElementEdgeLengthSquared(edge)); }

}  // namespace

TEST_F(FaceAnglesTest, NoSplitWithoutAPositiveMaximumSizeOrOnAFrozenFace)
{
    struct Case {
        const char* name;
        int on;
        double size;
        bool frozen;
    };
    for (const Case& c : {Case{"option off", 0, 1.0, false}, Case{"size 0", 1, 0.0, false},
                          Case{"negative size", 1, -2.0, false}, Case{"frozen face", 1, 1.0, true}}) {
        SCOPED_TRACE(c.name);
        restart();
        setMaxElementSize(c.on, c.size);
        ASSERT_TRUE(build(rightTriangle()));
        if (c.frozen) {
            onlyFace()->isFrozen();
            onlyFace()->treatAsFrozen();
            ASSERT_TRUE(onlyFace()->isFrozen());
        }
        IMeshFace* faces[1] = {onlyFace()};
        CUtilMeshFace::splitLongElementEdges(1, faces);
        EXPECT_EQ(onlyFace()->queryNumElements(), 1);
    }
}

TEST_F(FaceAnglesTest, OnlyEdgesLongerThanTheMaximumSizeAreSplit)
{
    struct Case {
        const char* name;
        double size;
        int elements;  // 0: as many as the order of the cuts makes
    };
    // At 4.5 the hypotenuse is halved into pieces of 2.5; the legs stay.
    for (const Case& c : {Case{"hypotenuse as long as the size", 5.0, 1}, Case{"hypotenuse longer", 4.5, 2},
                          Case{"every side longer", 2.9, 0}}) {
        SCOPED_TRACE(c.name);
        restart();
        setMaxElementSize(1, c.size);
        ASSERT_TRUE(build(rightTriangle()));
        IMeshFace* faces[2] = {nullptr, onlyFace()};
        CUtilMeshFace::splitLongElementEdges(2, faces);
        if (c.elements > 0)
            EXPECT_EQ(onlyFace()->queryNumElements(), c.elements);
        else
            EXPECT_GE(onlyFace()->queryNumElements(), 4);
        for (IElementEdge* edge : collectElementEdgesOfFace(onlyFace()))
            EXPECT_LE(lengthOf(edge), c.size);
    }
}

TEST_F(FaceAnglesTest, AnEdgeOfMoreThanThirtyTwoSizesIsHalvedFiveTimesOnly)
{
    // The bottom side is 100 long, the size 1: five generations of cuts
    // leave 32 pieces of 3.125.
    setMaxElementSize(1, 1.0);
    ASSERT_TRUE(build(triangleFace({0, 0}, {100, 0}, {50, 60})));
    IMeshFace* faces[1] = {onlyFace()};
    CUtilMeshFace::splitLongElementEdges(1, faces);
    int pieces = 0;
    for (IElementEdge* edge : collectElementEdgesOfFace(onlyFace())) {
        INode* ends[2] = {};
        edge->getEndNodes(ends);
        if (std::fabs(ends[0]->queryCoordinates()[1]) > 1e-9 || std::fabs(ends[1]->queryCoordinates()[1]) > 1e-9)
            continue;
        ++pieces;
        EXPECT_NEAR(lengthOf(edge), 100.0 / 32, 1e-9);
    }
    EXPECT_EQ(pieces, 32);
}

TEST_F(FaceAnglesTest, SplittingKeepsTheOverLongEdgesThatWereNotSplit)
{
    ASSERT_TRUE(build(rightTriangle()));
    // The bottom leg (4 long) lies on a pinned mesh edge.
    const int bottom = mesh.model.face(mesh.model.faces().front().id)->loops.front().edges[0];
    edge(bottom)->addEdgeFlags(0x200000);
    IElementEdge* leg = edgeBetween(0, 1);
    IElementEdge* shortLeg = edgeBetween(0, 2);
    std::vector<IElementEdge*> list{shortLeg, leg, edgeBetween(1, 2)};
    CUtilMeshFace::splitElementEdgesLongerThan(list, 3.7 * 3.7, 1);
    // The hypotenuse was halved; the pinned leg stays, and stays listed.
    EXPECT_EQ(list, std::vector<IElementEdge*>{leg});
    EXPECT_EQ(onlyFace()->queryNumElements(), 2);
    EXPECT_EQ(edgeBetween(1, 2), nullptr);
    // Beyond the fifth generation nothing is examined.
    std::vector<IElementEdge*> deep = collectElementEdgesOfFace(onlyFace());
    const size_t before = deep.size();
    CUtilMeshFace::splitElementEdgesLongerThan(deep, 0.01, 6);
    EXPECT_EQ(deep.size(), before);
    EXPECT_EQ(onlyFace()->queryNumElements(), 2);
}

TEST_F(FaceAnglesTest, TheSwapPassCountsTheSwapsMade)
{
    // Two thin triangles of face nodes along the long diagonal A-B: the
    // pass swaps A-B (and releases the outer edges it had listed).
    Mesh m;
    m.model = qorhost::ReferenceGeometry::planarPolygon({{0, 0}, {1, 0}, {1, 1}, {0, 1}}, 1);
    const int id = m.model.faces().front().id;
    const int A = m.addNode({0.2, 0.5, 0}, Mesh::On::Face, id, {id});
    const int B = m.addNode({0.8, 0.5, 0}, Mesh::On::Face, id, {id});
    const int C = m.addNode({0.5, 0.6, 0}, Mesh::On::Face, id, {id});
    const int D = m.addNode({0.5, 0.4, 0}, Mesh::On::Face, id, {id});
    m.addTria(id, A, B, C);
    m.addTria(id, B, A, D);
    ASSERT_TRUE(build(m));
    EXPECT_EQ(CUtilMeshFace::swapOwnElementEdges(onlyFace()), 1);
    EXPECT_EQ(edgeBetween(A, B), nullptr);
    EXPECT_NE(edgeBetween(C, D), nullptr);
    // The new diagonal is the better one: a second pass swaps nothing.
    EXPECT_EQ(CUtilMeshFace::swapOwnElementEdges(onlyFace()), 0);
    EXPECT_EQ(onlyFace()->queryNumElements(), 2);
}

TEST_F(FaceAnglesTest, AFaceWithoutElementsOrSwappableEdgesGivesNoSwap)
{
    Mesh empty = rightTriangle();
    empty.trias.clear();
    ASSERT_TRUE(build(empty));
    EXPECT_EQ(CUtilMeshFace::swapOwnElementEdges(onlyFace()), 0);

    restart();
    ASSERT_TRUE(build(rightTriangle()));
    EXPECT_EQ(CUtilMeshFace::swapOwnElementEdges(onlyFace()), 0);
    EXPECT_EQ(onlyFace()->queryNumElements(), 1);
}
