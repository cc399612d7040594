// Solid, shell and beam elements: faces, edges, host order, volumes,
// Jacobians, raising to second order, shell metrics and split pairing.
#include "ElementFixture.h"

#include <cmath>

#include "CShellElement.h"
#include "CSolidElement.h"
#include "CUtilElementEdge.h"
#include "CaeQor_QorPWNodeOrdering.h"
#include "IElementEdge.h"
#include "IElementFace.h"
#include "Interpolator.h"
#include "qorElementTypes.h"

namespace {

std::vector<INode*> corners(IElement* e)
{
    return e->queryKeyNodeVector();
}

}  // namespace

TEST_F(ElementTest, TetrahedronEdgeOrderAndFaceRemoval)
{
    // The switch is set before the tetrahedron is created, since the test needs the four element
    // faces to exist; a solid built without the factory has none, as the next test shows.
    qorVolumeMesherOptions::getInstance()->setElementFaceSwitchOn();
    auto c = nodes({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}});
    IElement* tet = factory->createTetra(c.data());
    ASSERT_NE(tet, nullptr);
    IElementEdge* edges[6];
    ASSERT_EQ(tet->queryElementEdges(edges), 6);
    // The first three edges surround the face without node 0, the last three join node 0 to the
    // others. Only the pair of nodes is compared, so the direction of an edge is not fixed here.
    const int expected[6][2] = {{2, 1}, {1, 3}, {3, 2}, {0, 2}, {3, 0}, {1, 0}};
    for (int k = 0; k < 6; ++k) {
        ASSERT_NE(edges[k], nullptr);
        EXPECT_TRUE(edges[k]->hasNode(c[expected[k][0]]) && edges[k]->hasNode(c[expected[k][1]])) << k;
    }

    auto* solid = dynamic_cast<CSolidElement*>(tet);
    IElementFace* faces[4];
    tet->queryElementFaces(faces);
    solid->forgetElementFace(faces[1]);
    // The query closes the gap left by the forgotten face: the three others move up in their old
    // order, and callers must use the returned count instead of assuming four.
    IElementFace* left[4] = {};
    ASSERT_EQ(tet->queryElementFaces(left), 3);
    EXPECT_EQ(left[0], faces[0]);
    EXPECT_EQ(left[1], faces[2]);
    EXPECT_EQ(left[2], faces[3]);
    // The element-face node query of a forgotten face finds nothing.
    INode* out[8];
    EXPECT_EQ(tet->queryElementFaceNodes(faces[1], 0, out), 0);
    EXPECT_EQ(tet->queryElementFaceNodes(faces[0], 0, out), 3);
}

TEST_F(ElementTest, SolidWithoutFacesAndReversedFaceNodes)
{
    auto c = nodes({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}});
    // Built directly and not through the factory, so no faces or edges are attached to it.
    CTetra tet(1, c.data());
    EXPECT_EQ(tet.queryNumElementFaces(), 0);
    EXPECT_EQ(tet.queryNumEdges(), 0);
    // The slots start with a non-null dummy so that the test can see them being overwritten. The
    // query returns its six slots although queryNumEdges() is 0, hence a caller has to check each
    // entry for null.
    IElementEdge* edges[6];
    for (auto& e : edges)
        e = reinterpret_cast<IElementEdge*>(1);
    EXPECT_EQ(tet.queryElementEdges(edges), 6);
    for (IElementEdge* e : edges)
        EXPECT_EQ(e, nullptr);
    EXPECT_EQ(tet.queryDimension(), 3);

    auto h = nodes({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}});
    CHexa hex(2, h.data());
    INode* out[8];
    // Face 1 is the top. With the second argument 0 its nodes start 4, 7; with 1 they run the
    // other way round, 4, 5, 6, 7, from the same first node.
    ASSERT_EQ(hex.queryFaceNodes(1, 0, out), 4);
    EXPECT_EQ(out[0], h[4]);
    EXPECT_EQ(out[1], h[7]);
    ASSERT_EQ(hex.queryFaceNodes(1, 1, out), 4);
    const int reversed[4] = {4, 5, 6, 7};
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(out[k], h[reversed[k]]);
    // A hexahedron has faces 0 to 5, so index 6 is out of range and answers with a count of 0.
    EXPECT_EQ(hex.queryFaceNodes(6, 0, out), 0);
    hex.setFlag2();
    EXPECT_TRUE(hex.isFlag2());
    EXPECT_FALSE(hex.isFlag3());
}

// Library order of every second-order row survives the round trip through
// host order; the ten-node tetrahedron comes out corners first.
TEST_F(ElementTest, HostOrderRoundTrips)
{
    struct Row {
        int type, count;
    } rows[] = {{QOR_TRIA, 6}, {QOR_QUAD, 8}, {QOR_TETRA, 10}, {QOR_PYRAMID, 13}, {QOR_PENTA, 15}, {QOR_HEXA, 20}};
    for (const auto& row : rows) {
        std::vector<INode*> list;
        // The positions do not form a real element; the nodes only have to be distinct so that a
        // wrong permutation is noticed.
        for (int i = 0; i < row.count; ++i)
            list.push_back(node(i, 0, 0));
        // The shell constructor needs the corner count, 3 or 4, because one class serves both
        // shapes. The full node list follows through setNodes().
        const int firstOrder = queryElementNodeCount(row.type, 1);
        IElement* e = nullptr;
        if (row.type == QOR_TRIA || row.type == QOR_QUAD)
            e = new CShellElement(1, nullptr, firstOrder, list.data());
        else if (row.type == QOR_TETRA)
            e = new CTetra(1, list.data());
        else if (row.type == QOR_PYRAMID)
            e = new CPyramid(1, list.data());
        else if (row.type == QOR_PENTA)
            e = new CPenta(1, list.data());
        else
            e = new CHexa(1, list.data());
        // The elements are built at first order, then given their full list and marked as second
        // order. The order matters to the conversions, which leave first-order elements as they
        // are.
        e->setNodes(row.count, list.data());
        e->setRawOrder(2);
        INode* host[20] = {};
        // The first conversion writes to a separate buffer, the second works on the nodes held by
        // the element. The buffer is therefore put into the element before the way back.
        ASSERT_EQ(ReorderNodesQORToPW(e, host), row.count);
        e->setNodes(row.count, host);
        IElement* batch[1] = {e};
        ReorderNodesPWToQOR(1, batch);
        for (int i = 0; i < row.count; ++i)
            EXPECT_EQ(e->queryNodeVector()[i], list[i]) << row.type << " position " << i;
        if (row.type == QOR_TETRA) {
            // Entry k is the library position that ends up at host position k. The corners sit at
            // 0, 2, 4 and 9 in library order, so host node 3 is library node 9, and the six
            // mid-nodes follow.
            const int expect[10] = {0, 2, 4, 9, 1, 3, 5, 6, 7, 8};
            for (int k = 0; k < 10; ++k)
                EXPECT_EQ(host[k], list[expect[k]]);
        }
        // These elements come from new and not from the factory, so the test has to delete them.
        delete e;
    }
    // First order: copied unchanged and skipped.
    auto h = nodes({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}});
    CHexa hex(3, h.data());
    INode* host[20] = {};
    ASSERT_EQ(ReorderNodesQORToPW(&hex, host), 8);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(host[i], h[i]);
    // A null entry in the batch is allowed and must be passed over.
    IElement* batch[2] = {&hex, nullptr};
    ReorderNodesPWToQOR(2, batch);
    EXPECT_EQ(hex.queryNodeVector()[1], h[1]);
}

TEST_F(ElementTest, VolumesAndJacobiansOfSolids)
{
    const double h = 2.0;
    auto c = nodes({{0, 0, 0}, {h, 0, 0}, {h, h, 0}, {0, h, 0}, {0, 0, h}, {h, 0, h}, {h, h, h}, {0, h, h}});
    CHexa hex(1, c.data());
    // A cube of edge 2 has volume 8, while its determinant is (2 / 2) cubed = 1, because the
    // natural cube already has edge 2.
    EXPECT_NEAR(hex.computeVolume(), h * h * h, 1e-12);
    double minimum = -1, ratio = -1;
    hex.computeJacobian(minimum, ratio);
    EXPECT_NEAR(ratio, 1.0, 1e-12);
    EXPECT_NEAR(minimum, h * h * h / 8, 1e-12);
    EXPECT_TRUE(hex.isJacobianAcceptable(2.0, false));

    // Ten-node tetrahedron with its nodes on the curved map (x, y, z + a x z):
    // the corners stay where they are, only m13 moves (by a / 4 in z).  The
    // map is quadratic, so the element reproduces it, and its determinant
    // is 1 + a x: the volume is 1/6 + a/24 (the integral of x over the unit
    // tetrahedron is 1/24), which the formula finds only when it sees the
    // mid-nodes in host order.
    const double a = 0.4;
    // With a = 0.4 only m13 has both x and z different from 0: its z goes from 0.5 to 0.5 + 0.4 *
    // 0.25 = 0.6.
    auto place = [&](double x, double y, double z) { return node(x, y, z + a * x * z); };
    INode* c0 = place(0, 0, 0);
    INode* c1 = place(1, 0, 0);
    INode* c2 = place(0, 1, 0);
    INode* c3 = place(0, 0, 1);
    INode* m01 = place(0.5, 0, 0);
    INode* m12 = place(0.5, 0.5, 0);
    INode* m20 = place(0, 0.5, 0);
    INode* m03 = place(0, 0, 0.5);
    INode* m13 = place(0.5, 0, 0.5);
    INode* m23 = place(0, 0.5, 0.5);
    INode* first[4] = {c0, c1, c2, c3};
    CTetra tet(2, first);
    // Taken while the element still has four nodes, so this is the straight volume 1/6 to compare
    // with the curved one.
    const double straight = tet.computeVolume();
    // Library order puts each base mid-node between its corners and the apex last, unlike the
    // corners-first order used for the coordinates in the Jacobian tests.
    INode* library[10] = {c0, m01, c1, m12, c2, m20, m03, m13, m23, c3};
    tet.setNodes(10, library);
    tet.setRawOrder(2);
    EXPECT_NEAR(straight, 1.0 / 6, 1e-15);
    // 1/6 + 0.4/24 is about 0.1833. Nodes read in the wrong order would miss this value, even
    // though the straight volume above was right.
    EXPECT_NEAR(tet.computeVolume(), 1.0 / 6 + a / 24, 1e-14);
    tet.computeJacobian(minimum, ratio);
    EXPECT_GT(ratio, 0.0);
    EXPECT_EQ(corners(&tet).size(), 4u);
    // The apex is at position 9 of the ten nodes, so the key nodes cannot simply be the first four
    // entries of the node list.
    EXPECT_EQ(corners(&tet)[3], c3);

    double collapse = 0, height = 0;
    tet.computeTetraMeasures(collapse, height);
    EXPECT_GT(collapse, 1.0);
    EXPECT_GT(height, 0.0);
}

TEST_F(ElementTest, InterpolatorOverNodes)
{
    auto c = nodes({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}});
    LagrangeLinearHex hex;
    const double points[][3] = {{0, 0, 0}, {0.5, -0.3, 0.9}, {-1, 1, -1}};
    for (const auto& p : points) {
        ShapeMatrix* d = hex.computeShapeDerivatives(p);
        double J[9];
        hex.computeJacobian(d, c.data(), J);
        // The unit cube is (natural + 1) / 2 on each axis, so the Jacobian is 0.5 on the diagonal
        // and 0 elsewhere, whichever point is taken.
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k)
                EXPECT_NEAR(J[3 * j + k], j == k ? 0.5 : 0.0, 1e-15);
        // Each derivative matrix handed out by the interpolator is released here, whereas the
        // value array further down is allocated by the test and deleted by it.
        releaseShapeMatrix(d);
    }
    ShapeMatrix values{&hex, new double[24](), 1};
    hex.evaluateShapeFunctions(points[1], values.pdValues);
    double x[3];
    hex.interpolatePosition(&values, c.data(), x);
    // The natural point (0.5, -0.3, 0.9) maps to (1.5 / 2, 0.7 / 2, 1.9 / 2), that is (0.75, 0.35,
    // 0.95).
    EXPECT_NEAR(x[0], 0.75, 1e-15);
    EXPECT_NEAR(x[1], 0.35, 1e-15);
    EXPECT_NEAR(x[2], 0.95, 1e-15);
    delete[] values.pdValues;
}

TEST_F(ElementTest, TriangleRaisesToSecondOrder)
{
    auto c = nodes({{0, 0, 0}, {2, 0, 0}, {0, 2, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
    // The edges are created first, each with its mid-node as third argument. The triangle on the
    // same corners then finds them, and raising its order takes the mid-nodes from there.
    factory->createElementEdge(c[0], c[1], c[3]);
    factory->createElementEdge(c[1], c[2], c[4]);
    factory->createElementEdge(c[2], c[0], c[5]);
    IElement* tri = factory->createTria(c.data());
    ASSERT_NE(tri, nullptr);
    tri->raiseOrderFromMidNodes();
    ASSERT_EQ(tri->queryNumNodes(), 6);
    EXPECT_EQ(tri->queryOrder(), 2);
    // Corners stay at the even positions and each mid-node goes between the two corners of its
    // edge.
    const int expect[6] = {0, 3, 1, 4, 2, 5};
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(tri->queryNodeVector()[k], c[expect[k]]);
    // Raising a second time must change nothing; otherwise the mid-nodes would be inserted twice.
    tri->raiseOrderFromMidNodes();
    EXPECT_EQ(tri->queryNumNodes(), 6);
    EXPECT_EQ(tri->queryKeyNodeVector().size(), 3u);
    double minimum = 0, ratio = 0;
    tri->computeJacobian(minimum, ratio);
    EXPECT_NEAR(ratio, 1.0, 1e-12);
    // The determinant is twice the area: legs of 2 give 2 * 2 = 4.
    EXPECT_NEAR(minimum, 4.0, 1e-12);
}

TEST_F(ElementTest, PartialMidNodesOnlyInAdaptiveRemeshing)
{
    for (int mode : {3, 10}) {
        SCOPED_TRACE(mode);
        // The factories are singletons that outlive a pass of the loop, so each mode starts with a
        // fresh database and a newly fetched factory pointer.
        reset();
        SetUp();
        qorMeshToolFactory::getInstance()->setMeshingMode(mode);
        // Seven nodes for four edges: the edge from corner 3 back to corner 0 gets no mid-node.
        auto c = nodes({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0.5, 0, 0}, {1, 0.5, 0}, {0.5, 1, 0}});
        factory->createElementEdge(c[0], c[1], c[4]);
        factory->createElementEdge(c[1], c[2], c[5]);
        factory->createElementEdge(c[2], c[3], c[6]);
        IElement* quad = factory->createQuad(c.data());
        ASSERT_NE(quad, nullptr);
        quad->raiseOrderFromMidNodes();
        // The order stays 1 in both modes, even where mid-nodes are added, so an order of 1 does
        // not imply that a quadrilateral has four nodes.
        EXPECT_EQ(quad->queryOrder(), 1);
        if (mode == 3) {
            EXPECT_EQ(quad->queryNumNodes(), 4);
        } else {
            ASSERT_EQ(quad->queryNumNodes(), 7);
            // The mid-nodes that exist are placed after the first corner of their edge. Corner 3
            // has none behind it and ends the list at position 6.
            const int expect[7] = {0, 4, 1, 5, 2, 6, 3};
            for (int k = 0; k < 7; ++k)
                EXPECT_EQ(quad->queryNodeVector()[k], c[expect[k]]);
        }
    }
}

TEST_F(ElementTest, ShellQualityByMetric)
{
    auto t = nodes({{0, 0, 0}, {1, 0, 0}, {0.5, std::sqrt(3.0) / 2, 0}});
    IElement* tri = factory->createTria(t.data());
    double v[4] = {-1, -1, -1, -1};
    // The return value is a status, 0 throughout this test; the result itself is written to v.
    EXPECT_EQ(tri->checkQuality(4, v), 0);
    EXPECT_EQ(v[0], 0.0);
    EXPECT_EQ(tri->checkQuality(6, v), 0);
    EXPECT_EQ(v[0], 1.0);
    EXPECT_EQ(tri->checkQuality(7, v), 0);
    EXPECT_NEAR(v[0], 60.0, 1e-9);
    EXPECT_NEAR(v[3], 60.0, 1e-9);
    EXPECT_EQ(tri->checkQuality(2, v), 0);
    EXPECT_NEAR(v[0], 60.0, 1e-9);
    // v[0] still holds 60 from the call before, so the 0 shows that metric 9 does write a value.
    EXPECT_EQ(tri->checkQuality(9, v), 0);
    EXPECT_EQ(v[0], 0.0);

    auto q = nodes({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
    IElement* quad = factory->createQuad(q.data());
    // The unit square has ideal angles of 90 degrees and equal sides, so each expected value is
    // exact up to rounding.
    struct Case {
        int metric;
        double value;
    } cases[] = {{1, 1.0}, {2, 90.0}, {3, 0.0}, {4, 0.0}, {5, 1.0}, {6, 1.0}, {7, 90.0}};
    for (const auto& c : cases) {
        EXPECT_EQ(quad->checkQuality(c.metric, v), 0) << c.metric;
        EXPECT_NEAR(v[0], c.value, 1e-12) << c.metric;
    }
    // Metric 5 also fills v[1] and v[2]. It is run again because the loop ended with metric 7,
    // which wrote to the same array.
    quad->checkQuality(5, v);
    EXPECT_DOUBLE_EQ(v[1], 1.0);
    EXPECT_DOUBLE_EQ(v[2], 1.0);
}

TEST_F(ElementTest, ShellNodeReplacementAndCommonEdges)
{
    auto n = nodes({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {5, 5, 0}, {6, 5, 0}, {9, 9, 9}});
    INode* t1[3] = {n[0], n[1], n[2]};
    INode* t2[3] = {n[1], n[3], n[2]};
    INode* q[4] = {n[3], n[4], n[5], n[6]};
    IElement* a = factory->createTria(t1);
    IElement* b = factory->createTria(t2);
    IElement* c = factory->createQuad(q);
    // The triangles a and b meet in the edge from n[1] to n[2]. The quadrilateral shares no node
    // with a, so the second query has to return null.
    IElementEdge* common = a->queryCommonElementEdge(b);
    ASSERT_NE(common, nullptr);
    EXPECT_TRUE(common->hasNode(n[1]) && common->hasNode(n[2]));
    EXPECT_EQ(a->queryCommonElementEdge(c), nullptr);

    INode* moved = node(0, 0, 1);
    EXPECT_EQ(a->replaceNode(n[0], moved), 1);
    EXPECT_EQ(a->queryNodeVector()[0], moved);
    IElementEdge* edges[4];
    // Replacing a node must reach the edges too: the two edges that meet at the replaced corner
    // now contain the new node, the third does not.
    const int count = a->queryElementEdges(edges);
    int withMoved = 0;
    for (int i = 0; i < count; ++i)
        withMoved += edges[i]->hasNode(moved) ? 1 : 0;
    EXPECT_EQ(withMoved, 2);
    // n[6] does not belong to this triangle, so nothing is replaced and the count is 0.
    EXPECT_EQ(a->replaceNode(n[6], moved), 0);
}

TEST_F(ElementTest, SplitDiagonalOfPairedTriangles)
{
    auto n = nodes({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 0, 0}, {2, 1, 0}});
    INode* q[4] = {n[0], n[1], n[2], n[3]};
    auto* quad = dynamic_cast<CShellElement*>(factory->createQuad(q));
    // The square to the right of the quadrilateral is cut from n[1] to n[5]. Triangle b borders
    // the quadrilateral along n[1]-n[2], while a touches it only at n[1].
    INode* ta[3] = {n[1], n[4], n[5]};
    INode* tb[3] = {n[1], n[5], n[2]};
    auto* a = dynamic_cast<CShellElement*>(factory->createTria(ta));
    auto* b = dynamic_cast<CShellElement*>(factory->createTria(tb));
    IElement* onlyB[1] = {b};
    EXPECT_EQ(quad->querySplitDiagonal(n[0], 1, onlyB), 0);  // not paired yet
    // Pairing is set on each triangle separately, so both calls are needed for a mutual pair.
    a->setPairedTria(b);
    b->setPairedTria(a);
    EXPECT_EQ(b->getPairedTria(), a);
    EXPECT_EQ(quad->querySplitDiagonal(n[0], 1, onlyB), 1);
    EXPECT_EQ(quad->querySplitDiagonal(n[1], 1, onlyB), 2);
    IElement* both[2] = {a, b};
    // The answer depends on which triangles are listed: for n[0] it is 1 with b alone and 2 once
    // its partner a is listed as well.
    EXPECT_EQ(quad->querySplitDiagonal(n[0], 2, both), 2);
    EXPECT_EQ(quad->querySplitDiagonal(n[3], 2, both), 1);
    EXPECT_EQ(a->querySplitDiagonal(n[1], 2, both), 0);  // a triangle answers 0
}

// A shell's key nodes read into a buffer are those of its key-node list, at
// first and second order, for triangles and quadrilaterals.
TEST_F(ElementTest, ShellKeyNodesWithoutAListMatchTheList)
{
    struct Case {
        int corners;
        bool raised;
    };
    for (const Case& row : {Case{3, false}, Case{3, true}, Case{4, false}, Case{4, true}}) {
        SCOPED_TRACE(::testing::Message() << row.corners << (row.raised ? " raised" : ""));
        reset();
        SetUp();
        auto c = row.corners == 3 ? nodes({{0, 0, 0}, {2, 0, 0}, {0, 2, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}})
                                  : nodes({{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}, {1, 0, 0}, {2, 1, 0}, {1, 2, 0},
                                           {0, 1, 0}});
        if (row.raised)
            for (int k = 0; k < row.corners; ++k)
                factory->createElementEdge(c[static_cast<size_t>(k)], c[static_cast<size_t>((k + 1) % row.corners)],
                                           c[static_cast<size_t>(row.corners + k)]);
        IElement* shell = row.corners == 3 ? factory->createTria(c.data()) : factory->createQuad(c.data());
        ASSERT_NE(shell, nullptr);
        if (row.raised)
            shell->raiseOrderFromMidNodes();
        EXPECT_EQ(shell->queryNumNodes(), row.raised ? 2 * row.corners : row.corners);
        const std::vector<INode*> list = shell->queryKeyNodeVector();
        INode* keys[8] = {};
        const int n = shell->queryKeyNodes(keys);
        ASSERT_EQ(n, row.corners);
        ASSERT_EQ(list.size(), static_cast<size_t>(n));
        for (int k = 0; k < n; ++k) {
            EXPECT_EQ(keys[k], list[static_cast<size_t>(k)]);
            // Comparing with the input as well shows that mid-nodes are skipped: a raised triangle
            // stores 0, 3, 1, 4, 2, 5, but its keys must be 0, 1, 2.
            EXPECT_EQ(keys[k], c[static_cast<size_t>(k)]);
        }
        // Nodes on no geometry are not on the boundary.
        EXPECT_FALSE(areAllKeyNodesOnBoundary(shell));
    }
}
