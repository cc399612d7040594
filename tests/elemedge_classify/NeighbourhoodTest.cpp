// Neighbourhood queries of nodes and elements: ring edges, neighbour
// distances, node sizes, the nodes a mid-node move affects, the average
// element length of a mesh edge, element lists, distances to an element
// edge and the single mapped side of an element.
#include <algorithm>
#include <cmath>
#include <random>
#include <utility>
#include <vector>

#include "CFemFactory.h"
#include "CShellElement.h"
#include "ClassifyFixture.h"
#include "IElementFace.h"
#include "qorEdgeMultimap.h"
#include "qorSurfaceMesherAdaptor.h"
#include "qorVolumeMesherOptions.h"

namespace {

using Mesh = qorhost::ReferenceTriangleMesh;

class Neighbourhood : public ElementEdgeTest {
protected:
    const std::pair<INode*, INode*> kNoSide{nullptr, nullptr};

    static INode* freeNode(double x, double y, double z)
    {
        const double p[3] = {x, y, z};
        return CFemFactory::getInstance()->createNodeAtPoint(p);
    }
};

TEST_F(Neighbourhood, RingEdgesOfAFanCentreAreTheRim)
{
    ASSERT_TRUE(build(Mesh::fanOfSix(false)));
    std::vector<IElementEdge*> ring = {nullptr};
    ASSERT_EQ(collectNodeRingEdges(node(0), ring), 0);
    ASSERT_EQ(ring.size(), 7u);  // appended behind what was there
    std::vector<IElementEdge*> rim;
    for (int k = 1; k <= 6; ++k)
        rim.push_back(edgeBetween(k, k % 6 + 1));
    std::vector<IElementEdge*> got(ring.begin() + 1, ring.end());
    std::sort(got.begin(), got.end());
    std::sort(rim.begin(), rim.end());
    EXPECT_EQ(got, rim);

    // A ring node's elements hold the spokes beside it, each once.
    std::vector<IElementEdge*> aroundRing;
    collectNodeRingEdges(node(1), aroundRing);
    std::vector<IElementEdge*> expected = {edgeBetween(0, 2), edgeBetween(0, 6)};
    std::sort(aroundRing.begin(), aroundRing.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(aroundRing, expected);
}

TEST_F(Neighbourhood, RingEdgeSharedByTwoElementsOfTheNodeIsListedTwice)
{
    ASSERT_TRUE(build(Mesh::fanOfSix(false)));
    // A second triangle over the centre's first triangle: both hold rim 1-2.
    INode* t[3] = {node(0), node(2), node(1)};
    ASSERT_NE(CFemFactory::getInstance()->createTria(t), nullptr);
    std::vector<IElementEdge*> ring;
    collectNodeRingEdges(node(0), ring);
    ASSERT_EQ(ring.size(), 7u);
    EXPECT_EQ(std::count(ring.begin(), ring.end(), edgeBetween(1, 2)), 2);
    EXPECT_EQ(std::count(ring.begin(), ring.end(), edgeBetween(2, 3)), 1);
}

TEST_F(Neighbourhood, NeighbourDistanceRange)
{
    ASSERT_TRUE(build(Mesh::fanOfSix(false)));
    node(0)->setCoordinates(0.5, 0.0, 0.0);
    std::pair<double, double> range{-1.0, -1.0};
    ASSERT_EQ(queryNodeNeighbourDistanceRange(node(0), range), 0);
    EXPECT_NEAR(range.first, 0.5, 1e-12);
    EXPECT_NEAR(range.second, 1.5, 1e-12);
    INode* alone = freeNode(3.0, 3.0, 3.0);
    ASSERT_EQ(queryNodeNeighbourDistanceRange(alone, range), 0);
    EXPECT_NEAR(range.first, std::sqrt(1.0e11), 1e-3);
    EXPECT_EQ(range.second, 0.0);
    EXPECT_EQ(queryNodeNeighbourDistanceRange(nullptr, range), 1);
    EXPECT_EQ(range, std::make_pair(0.0, 0.0));
}

TEST_F(Neighbourhood, NodeSizesFollowTheSeamMaster)
{
    ASSERT_TRUE(build(Mesh::periodicCylinderSide(6)));
    node(0)->setFirstSize(0.3);
    node(1)->setFirstSize(0.7);
    node(18)->setFirstSize(0.1);  // the clone of node 0 answers its master's size
    std::vector<double> sizes = {9.0, 9.0, 9.0, 9.0, 9.0};
    std::vector<double>& same = getNodeSizes(sizes, {node(0), node(1), node(18), node(2)});
    EXPECT_EQ(&same, &sizes);
    EXPECT_EQ(sizes, (std::vector<double>{0.3, 0.7, 0.3, 0.0}));
}

TEST_F(Neighbourhood, MidNodeNeighbourhoodOfAQuadraticTetrahedron)
{
    // A tetrahedron (with its element faces) whose edges 0-1 and 0-2 carry
    // mid-nodes; the nodes lie on no geometry.
    qorVolumeMesherOptions::getInstance()->setElementFaceSwitchOn();
    INode* c[4] = {freeNode(0, 0, 0), freeNode(1, 0, 0), freeNode(0, 1, 0), freeNode(0, 0, 1)};
    IElement* tetra = CFemFactory::getInstance()->createTetra(c);
    ASSERT_NE(tetra, nullptr);
    IElementEdge* e01 = TriangleMeshTestBase::edgeJoining(c[0], c[1]);
    IElementEdge* e02 = TriangleMeshTestBase::edgeJoining(c[0], c[2]);
    ASSERT_NE(e01, nullptr);
    ASSERT_NE(e02, nullptr);
    INode* m01 = freeNode(0.5, 0, 0);
    INode* m02 = freeNode(0, 0.5, 0);
    e01->setMidNode(m01);
    e02->setMidNode(m02);
    ASSERT_TRUE(m01->isMidnode());

    std::vector<IElement*> elements;
    std::vector<INode*> nodes;
    ASSERT_EQ(collectMidNodeNeighbourhood(m01, elements, nodes), 0);
    // The edge's end nodes, and the mid-nodes of the element faces over it.
    EXPECT_EQ(std::count(nodes.begin(), nodes.end(), c[0]), 1);
    EXPECT_EQ(std::count(nodes.begin(), nodes.end(), c[1]), 1);
    EXPECT_EQ(std::count(nodes.begin(), nodes.end(), m01), 0);
    EXPECT_TRUE(std::is_sorted(nodes.begin(), nodes.end(),
                               [](INode* a, INode* b) { return a->queryId() < b->queryId(); }));
    EXPECT_EQ(elements, std::vector<IElement*>{tetra});

    // A corner: the mid-nodes of its edges, in id order.
    ASSERT_EQ(collectMidNodeNeighbourhood(c[0], elements, nodes), 0);
    EXPECT_EQ(nodes, (std::vector<INode*>{m01, m02}));
    // A corner without mid-nodes on its edges.
    EXPECT_EQ(collectMidNodeNeighbourhood(c[3], elements, nodes), 1);
    EXPECT_TRUE(nodes.empty());
    EXPECT_EQ(collectMidNodeNeighbourhood(nullptr, elements, nodes), 1);
}

TEST_F(Neighbourhood, MidNodeNeighbourhoodOfAFaceNodeLeavesTheListsAlone)
{
    ASSERT_TRUE(build(Mesh::fanOfSix(false)));
    std::vector<IElement*> elements = {nullptr};
    std::vector<INode*> nodes = {nullptr, nullptr};
    EXPECT_EQ(collectMidNodeNeighbourhood(node(0), elements, nodes), 1);
    EXPECT_EQ(elements.size(), 1u);
    EXPECT_EQ(nodes.size(), 2u);
}

TEST_F(Neighbourhood, AverageElementLengthOfAMeshEdge)
{
    ASSERT_TRUE(build(Mesh::periodicCylinderSide(6)));
    // The seam from z = 0 to 2 in two element edges; move its middle node.
    EXPECT_NEAR(queryMeshEdgeAverageElementLength(edge(203)), 1.0, 1e-12);
    node(6)->setCoordinates(1.0, 0.0, 0.5);
    EXPECT_NEAR(queryMeshEdgeAverageElementLength(edge(203)), 1.0, 1e-12);
    // The bottom circle: six chords of the unit circle, each of length 1.
    EXPECT_NEAR(queryMeshEdgeAverageElementLength(edge(201)), 1.0, 1e-12);
    EXPECT_EQ(queryMeshEdgeAverageElementLength(nullptr), 0.0);

    restart();
    ASSERT_TRUE(build(Mesh::threeFacesOnOneEdge()));
    // Edge 201 (A to B) has one element edge of length 1; the apex edges none.
    EXPECT_NEAR(queryMeshEdgeAverageElementLength(edge(201)), 1.0, 1e-12);
    EXPECT_EQ(queryMeshEdgeAverageElementLength(edge(202)), 0.0);
}

TEST_F(Neighbourhood, KeyNodesOnTheBoundary)
{
    ASSERT_TRUE(build(Mesh::fanOfSix(true)));
    // A fan triangle has its centre inside the face.
    EXPECT_FALSE(areAllKeyNodesOnBoundary(tria(0)));
    // Three ring nodes on vertices.
    INode* t[3] = {node(1), node(3), node(5)};
    IElement* onVertices = CFemFactory::getInstance()->createTria(t);
    EXPECT_TRUE(areAllKeyNodesOnBoundary(onVertices));
    // A tetrahedron with its corners on vertices and faces: the face nodes
    // lie below dimension 3.
    INode* corners[4] = {node(1), node(2), node(0), freeNode(0, 0, 1)};
    IElement* tetra = CFemFactory::getInstance()->createTetra(corners);
    EXPECT_FALSE(areAllKeyNodesOnBoundary(tetra));  // one corner without geometry
    INode* onFaces[4] = {node(1), node(2), node(0), node(3)};
    EXPECT_TRUE(areAllKeyNodesOnBoundary(CFemFactory::getInstance()->createTetra(onFaces)));
    EXPECT_FALSE(areAllKeyNodesOnBoundary(nullptr));
}

// The duplicate repair's key-node test reads a shell's corners from its
// node list in place: it answers as the general question for shells of 3, 4,
// 6 and 8 nodes at either order, whatever mix of nodes on vertices, inside
// the face, without geometry or missing they hold (a mid-node inside the
// face must not count for a second-order shell, and must for a first-order
// one), and for other elements.
TEST_F(Neighbourhood, ShellKeyNodeTestAnswersAsTheGeneralOne)
{
    ASSERT_TRUE(build(Mesh::fanOfSix(true)));
    INode* const kinds[4] = {node(1), node(0), freeNode(2, 2, 0), nullptr};
    std::mt19937 random(135);
    int agreedTrue = 0, agreedFalse = 0;
    for (int round = 0; round < 4000; ++round) {
        const int counts[4] = {3, 4, 6, 8};
        const int count = counts[round % 4];
        INode* nodes[8] = {};
        for (int i = 0; i < count; ++i)
            nodes[i] = round % 5 == 0 ? (i % 2 == 0 ? node(1 + i % 6) : node(0))
                                      : kinds[random() % (round % 3 == 0 ? 1 : 4)];
        // Made as a triangle or quadrilateral, then given its node list.
        INode* const made[4] = {node(1), node(2), node(3), node(4)};
        CShellElement shell(900000 + round, nullptr, count == 4 || count == 8 ? 4 : 3, made);
        shell.setNodes(count, nodes);
        shell.setOrder(round % 2 == 0 ? 2 : 1);
        const bool general = areAllKeyNodesOnBoundary(&shell);
        ASSERT_EQ(qorSurfaceMesherAdaptor::shellKeyNodesOnBoundary(&shell), general)
            << "round " << round << " nodes " << count << " order " << static_cast<const IElement&>(shell).queryOrder();
        ++(general ? agreedTrue : agreedFalse);
    }
    EXPECT_GT(agreedTrue, 400);
    EXPECT_GT(agreedFalse, 400);
    INode* corners[4] = {node(1), node(2), node(0), node(3)};
    IElement* tetra = CFemFactory::getInstance()->createTetra(corners);
    EXPECT_EQ(qorSurfaceMesherAdaptor::shellKeyNodesOnBoundary(tetra), areAllKeyNodesOnBoundary(tetra));
    EXPECT_FALSE(qorSurfaceMesherAdaptor::shellKeyNodesOnBoundary(nullptr));
}

TEST_F(Neighbourhood, ElementEdgeAndFaceListsOfAnElement)
{
    ASSERT_TRUE(build(Mesh::fanOfSix(false)));
    const std::vector<IElementEdge*> edges = getElementEdgesVector(tria(0));
    ASSERT_EQ(edges.size(), 3u);
    IElementEdge* direct[3] = {};
    tria(0)->queryElementEdges(direct);
    EXPECT_EQ(edges, std::vector<IElementEdge*>(direct, direct + 3));
    EXPECT_EQ(static_cast<int>(getElementFacesVector(tria(0)).size()), tria(0)->queryNumElementFaces());
    EXPECT_TRUE(getElementEdgesVector(nullptr).empty());
    EXPECT_TRUE(getElementFacesVector(nullptr).empty());
}

TEST_F(Neighbourhood, DistanceFromAPointToAnElementEdge)
{
    ASSERT_TRUE(build(Mesh::threeFacesOnOneEdge()));
    IElementEdge* e = edgeBetween(0, 1);  // (0,0,0) to (1,0,0)
    const double above[3] = {0.5, 1.0, 0.0};
    const auto inside = queryElementEdgeDistanceSquared(e, above, 1e-6);
    EXPECT_NEAR(inside.first, 1.0, 1e-12);
    EXPECT_EQ(inside.second, 2);
    const double beyond[3] = {2.0, 0.0, 1.0};
    const auto end = queryElementEdgeDistanceSquared(e, beyond, 1e-6);
    EXPECT_NEAR(end.first, 2.0, 1e-12);
    EXPECT_EQ(end.second, 1);
    EXPECT_EQ(queryElementEdgeDistanceSquared(nullptr, above, 1e-6), std::make_pair(-1.0, -1));
}

TEST_F(Neighbourhood, SingleMappedSideOfAnElement)
{
    ASSERT_TRUE(build(Mesh::fanOfSix(false)));
    auto id = [&](int i) { return node(i)->queryId(); };
    auto add = [](EdgeMultimap& map, int a, int b) {
        EdgeRecord r;
        r.node1 = a;
        r.node2 = b;
        map.insert({a, r});
    };
    IElement* t = tria(0);  // (0, 1, 2)
    EdgeMultimap map;
    std::pair<INode*, INode*> side{node(3), node(3)};
    EXPECT_FALSE(findSingleMappedElementSide(t, map, side));
    EXPECT_EQ(side, kNoSide);

    add(map, id(1), id(2));
    ASSERT_TRUE(findSingleMappedElementSide(t, map, side));
    EXPECT_EQ(side, std::make_pair(node(1), node(2)));
    // Stored the other way round it does not count.
    EdgeMultimap reversed;
    add(reversed, id(2), id(1));
    EXPECT_FALSE(findSingleMappedElementSide(t, reversed, side));
    // The closing side (2, 0) too: two sides.
    add(map, id(2), id(0));
    EXPECT_FALSE(findSingleMappedElementSide(t, map, side));
    EXPECT_EQ(side, kNoSide);

    // A quadrilateral with two sides in the map.
    INode* q[4] = {node(0), node(1), node(2), node(3)};
    IElement* quad = CFemFactory::getInstance()->createQuad(q);
    EdgeMultimap quadMap;
    add(quadMap, id(0), id(1));
    ASSERT_TRUE(findSingleMappedElementSide(quad, quadMap, side));
    add(quadMap, id(3), id(0));
    EXPECT_FALSE(findSingleMappedElementSide(quad, quadMap, side));
    EXPECT_EQ(side, kNoSide);
    // A beam is not examined.
    EXPECT_FALSE(findSingleMappedElementSide(CFemFactory::getInstance()->createBeam({node(0), node(1)}), quadMap, side));
}

TEST_F(Neighbourhood, EdgeMapFindsAnEdgeInItsStoredOrientation)
{
    EdgeMultimap map;
    EdgeRecord r;
    r.node1 = 5;
    r.node2 = 3;
    r.elementCount = 2;
    r.elements[0] = 7;
    r.elements[1] = 9;
    map.insert({5, r});
    int count = -1;
    int ids[6] = {};
    EXPECT_EQ(edgeMapFindEdge(map, 5, 3, &count, ids), 0);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(ids[0], 7);
    EXPECT_EQ(ids[1], 9);
    EXPECT_EQ(edgeMapFindEdge(map, 3, 5, &count, nullptr), 1);
    EXPECT_EQ(edgeMapFindEdge(map, 5, 4, nullptr, nullptr), 1);
    EXPECT_EQ(edgeMapFindEdge(map, 0, 3, nullptr, nullptr), 1);
    EXPECT_EQ(edgeMapFindEdge(map, 5, -3, nullptr, nullptr), 1);
}

}  // namespace
