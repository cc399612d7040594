// Kit elements: corner nodes, opposite points, node and edge replacement,
// three-plane intersection and the corner-triangle intersection test.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "KWZNIB3DElement.h"

namespace {

const double kElemTol = 1e-7;

// Makes a new node for each point, in the order given. The tests compare results against these
// very nodes, so they can tell a node handed back from a new one at the same place.
KWZNodeList nodesAt(const std::vector<KWZVec3>& points)
{
    KWZNodeList nodes;
    for (const KWZVec3& p : points)
        nodes.push_back(KWZMakeNode(p));
    return nodes;
}

KWZElementPtr triangleAt(const KWZVec3& a, const KWZVec3& b, const KWZVec3& c)
{
    return KWZMakeElement(nodesAt({a, b, c}));
}

}  // namespace

// A quadrilateral's corner depends on the node asked for, while a triangle has just the one corner
// and gives its stored list for whatever node it is handed.
TEST(KitElement, CornerNodesOfQuadrilateralsAndTriangles)
{
    const KWZNodeList q = nodesAt({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
    const KWZElementPtr quad = KWZMakeElement(q);
    struct Case {
        int at;
        int expected[3];
    };
    // The corner is the node before, the node itself and the node after, wrapping round the list:
    // at position 0 the one before is position 3, which gives 3, 0, 1.
    const Case cases[] = {{0, {3, 0, 1}}, {1, {0, 1, 2}}, {2, {1, 2, 3}}, {3, {2, 3, 0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.at);
        const KWZNodeList corners = quad->GetCornerNodes(q[c.at]);
        ASSERT_EQ(3u, corners.size());
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(q[c.expected[i]], corners[i]);
        EXPECT_EQ(c.at, quad->GetNodeIndex(q[c.at]));
    }
    // A node outside the quadrilateral has no position, so there is no corner to build: the list
    // is empty and the index is -1.
    const KWZNodePtr foreign = KWZMakeNode({5, 5, 5});
    EXPECT_TRUE(quad->GetCornerNodes(foreign).empty());
    EXPECT_EQ(-1, quad->GetNodeIndex(foreign));

    const KWZNodeList t = nodesAt({{0, 0, 0}, {2, 0, 0}, {0, 2, 0}});
    const KWZElementPtr tri = KWZMakeElement(t);
    // The list is not turned to put the asked node in the middle: t[2], t[1] and even a foreign
    // node all give t0, t1, t2.
    for (const KWZNodePtr& at : {t[2], t[1], foreign})
        EXPECT_EQ(t, tri->GetCornerNodes(at));

    // With five nodes there is no corner even for a node of the element itself, so callers must be
    // ready for an empty list. An element without nodes answers -1 for an index.
    const KWZElementPtr five = KWZMakeElement(nodesAt({{0, 0, 0}, {1, 0, 0}, {2, 1, 0}, {1, 2, 0}, {0, 1, 0}}));
    EXPECT_TRUE(five->GetCornerNodes(five->nodes[0]).empty());
    EXPECT_EQ(-1, KWZMakeElement({})->GetNodeIndex(foreign));

    // The corner normal at node 1 of the triangle: (t2 - t0) x (t1 - t0)... in stored order.
    const KWZVec3 n = tri->GetCornerNormal(t[1]);
    // For t0, t1, t2 the result is (2, 0, 0) x (0, 2, 0) = (0, 0, 4). The normal is not scaled to
    // length 1; its length is twice the triangle's area of 2.
    EXPECT_DOUBLE_EQ(0, n[0]);
    EXPECT_DOUBLE_EQ(0, n[1]);
    EXPECT_DOUBLE_EQ(4, n[2]);
    // At the quadrilateral's node 2: (n2 - n1) x (n3 - n1).
    const KWZVec3 m = quad->GetCornerNormal(q[2]);
    // Here (n2 - n1) = (0, 1, 0) and (n3 - n1) = (-1, 1, 0), whose cross product has z = 0 * 1 - 1
    // * (-1) = 1.
    EXPECT_DOUBLE_EQ(1, m[2]);
}

TEST(KitElement, OppositePointIsTheDiagonalCornerOrANewMidpoint)
{
    const KWZNodeList q = nodesAt({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
    const KWZElementPtr quad = KWZMakeElement(q);
    EXPECT_EQ(q[2], quad->GetOppositePoint(q[0]));
    EXPECT_EQ(q[1], quad->GetOppositePoint(q[3]));
    EXPECT_EQ(q[2], quad->GetOppositePoint(KWZMakeNode({9, 9, 9})));  // absent: as position 0

    const KWZNodeList t = nodesAt({{0, 0, 0}, {2, 0, 0}, {0, 4, 0}});
    const KWZElementPtr tri = KWZMakeElement(t);
    // A triangle has no diagonal corner, so the answer is the middle of the other two nodes: (2,
    // 0, 0) and (0, 4, 0) give (1, 2, 0). It is a new node without host id, and the count of 1
    // shows that the caller is its sole owner.
    const KWZNodePtr mid = tri->GetOppositePoint(t[0]);
    ASSERT_TRUE(mid);
    EXPECT_EQ(-1, mid->hostId);
    EXPECT_EQ(1, mid->RefCount());
    EXPECT_DOUBLE_EQ(1, mid->x);
    EXPECT_DOUBLE_EQ(2, mid->y);
    const KWZNodePtr mid1 = tri->GetOppositePoint(t[1]);
    EXPECT_DOUBLE_EQ(0, mid1->x);
    EXPECT_DOUBLE_EQ(2, mid1->y);
    EXPECT_FALSE(KWZMakeElement({})->GetOppositePoint(t[0]));
}

TEST(KitElement, ReplaceReverseAndEdgeReplacement)
{
    const KWZNodeList n = nodesAt({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
    const KWZNodePtr x = KWZMakeNode({7, 7, 7});
    const KWZEdgePtr e01 = KWZCftMake<KWZNIB3DEdge>(n[0], n[1]);
    const KWZEdgePtr e12 = KWZCftMake<KWZNIB3DEdge>(n[1], n[2]);
    // Node n[1] and edge e01 each stand in their list twice, so a replacement that stopped at the
    // first match would fail the checks below.
    const KWZElementPtr el = KWZCftMake<KWZNIB3DElement>(3, KWZNodeList{n[0], n[1], n[2], n[1]}, KWZEdgeList{e01, e12, e01});

    el->ReplaceNode(n[1], x);
    EXPECT_EQ((KWZNodeList{n[0], x, n[2], x}), el->nodes);
    el->ReplaceNode(x, x);
    EXPECT_EQ((KWZNodeList{n[0], x, n[2], x}), el->nodes);
    // The argument may be an entry of the list itself.
    el->ReplaceNode(el->nodes[0], n[3]);
    EXPECT_EQ((KWZNodeList{n[3], x, n[2], x}), el->nodes);

    el->ReverseNodes();
    EXPECT_EQ((KWZNodeList{x, n[2], x, n[3]}), el->nodes);
    // Node and edge lists are independent: neither replacing nor reversing nodes touches the
    // edges, so e01 still joins n[0] and n[1] although the element no longer holds them.
    EXPECT_EQ((KWZEdgeList{e01, e12, e01}), el->edges);

    // A distinct edge object over the same two nodes finds both entries.
    const KWZEdgePtr same = KWZCftMake<KWZNIB3DEdge>(n[1], n[0]);
    const KWZEdgePtr replacement = KWZCftMake<KWZNIB3DEdge>(n[0], x);
    el->ReplaceEdge(same, replacement);
    EXPECT_EQ((KWZEdgeList{replacement, e12, replacement}), el->edges);
    // The element gave up both of its references to e01, leaving the one held by this test.
    EXPECT_EQ(1, e01->RefCount());
    EXPECT_FALSE(el->HasEdge(*e01));
    EXPECT_TRUE(el->HasEdge(*KWZCftMake<KWZNIB3DEdge>(x, n[0])));
}

TEST(KitElement, IntersectThreePlanesGivesTheCommonPoint)
{
    const KWZElementPtr px = triangleAt({1, 0, 0}, {1, 1, 0}, {1, 0, 1});
    const KWZElementPtr py = triangleAt({0, 2, 0}, {0, 2, 1}, {1, 2, 0});
    const KWZElementPtr pz = KWZMakeElement(nodesAt({{0, 0, 3}, {1, 0, 3}, {1, 1, 3}, {0, 1, 3}}));
    testing::internal::CaptureStdout();
    // The planes are x = 1, y = 2 and z = 3, the last spanned by the corner at the quadrilateral's
    // node 2. Their common point (1, 2, 3) lies outside all three elements, so the planes count as
    // unbounded.
    const KWZNodePtr x = px->IntersectThreePlanes(px->nodes[0], *py, py->nodes[0], *pz, pz->nodes[2], kElemTol);
    EXPECT_EQ("", testing::internal::GetCapturedStdout());
    ASSERT_TRUE(x);
    EXPECT_EQ(-1, x->hostId);
    EXPECT_NEAR(1, x->x, 1e-12);
    EXPECT_NEAR(2, x->y, 1e-12);
    EXPECT_NEAR(3, x->z, 1e-12);
}

TEST(KitElement, ParallelCornerPlanesPrintTheDeterminantLineOnceAndGiveNoNode)
{
    const KWZElementPtr p1 = triangleAt({1, 0, 0}, {1, 1, 0}, {1, 0, 1});
    const KWZElementPtr p2 = triangleAt({5, 0, 0}, {5, 1, 0}, {5, 0, 1});
    const KWZElementPtr p3 = triangleAt({0, 0, 3}, {1, 0, 3}, {0, 1, 3});
    testing::internal::CaptureStdout();
    // The planes x = 1 and x = 5 are parallel, so the determinant of the three normals is 0. The
    // bound in the printed line is 0.01 and not the kElemTol passed in.
    const KWZNodePtr x = p1->IntersectThreePlanes(p1->nodes[0], *p2, p2->nodes[0], *p3, p3->nodes[0], kElemTol);
    EXPECT_EQ("!(fabs(dDeterminant) > 0.010000)\n", testing::internal::GetCapturedStdout());
    EXPECT_FALSE(x);

    // A node absent from a quadrilateral spans no plane: no node, no line.
    const KWZElementPtr quad = KWZMakeElement(nodesAt({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}));
    testing::internal::CaptureStdout();
    EXPECT_FALSE(quad->IntersectThreePlanes(p1->nodes[0], *p2, p2->nodes[0], *p3, p3->nodes[0], kElemTol));
    EXPECT_EQ("", testing::internal::GetCapturedStdout());
}

TEST(KitElement, CornerTrianglesIntersect)
{
    struct Case {
        const char* name;
        KWZVec3 a[3];
        KWZVec3 b[3];
        bool intersects;
    };
    // The coplanar cases lie in the tilted plane z = x + y (or z = x + 2y).
    const Case cases[] = {
        {"coplanar, first corner inside the other", {{1, 1, 2}, {2, 1, 3}, {1, 2, 3}},
         {{0, 0, 0}, {10, 0, 10}, {0, 10, 10}}, true},
        {"coplanar, sharing an edge from opposite sides", {{0, 0, 0}, {4, 0, 4}, {0, 4, 8}},
         {{4, 0, 4}, {0, 4, 8}, {4, 4, 12}}, false},
        {"coplanar, edges crossing at their midpoints", {{0, 0, 0}, {4, 2, 6}, {1, 4, 5}},
         {{3, -1, 2}, {1, 3, 4}, {5, -2, 3}}, true},
        // Every edge of the first triangle is flat along one axis, so no
        // crossing is accepted; neither first corner lies in the other.
        {"coplanar, overlapping only through axis-flat edges", {{0, 0, 0}, {10, 0, 10}, {0, 10, 10}},
         {{-2, 5, 3}, {6, 5, 11}, {2, -2, 0}}, false},
        {"piercing", {{0, 0, 0}, {10, 0, 0}, {0, 10, 0}}, {{2, 2, -1}, {2, 2, 1}, {6, 6, 1}}, true},
        {"through the plane beside the triangle", {{0, 0, 0}, {10, 0, 0}, {0, 10, 0}},
         {{8, 8, -1}, {8, 8, 1}, {9, 3, 1}}, false},
        {"boxes apart", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{5, 5, -1}, {5, 5, 1}, {6, 6, 1}}, false},
        {"flat on the same axis plane", {{1, 1, 0}, {2, 1, 0}, {1, 2, 0}}, {{0, 0, 0}, {10, 0, 0}, {0, 10, 0}},
         false},
    };
    // Two cases worked through: the piercing edge meets z = 0 at (2, 2), inside because 2 + 2 <
    // 10, while the one beside the triangle meets it at (8, 8), outside because 16 > 10. The last
    // case repeats the x and y of the first at z = 0 and expects false instead of true, so the
    // tilt of the common plane matters.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const KWZElementPtr ta = triangleAt(c.a[0], c.a[1], c.a[2]);
        const KWZElementPtr tb = triangleAt(c.b[0], c.b[1], c.b[2]);
        EXPECT_EQ(c.intersects, ta->Intersects(ta->nodes[0], *tb, tb->nodes[0], kElemTol));
        // The coplanar tests do not depend on which triangle is asked.
        if (std::string(c.name).starts_with("coplanar")) {
            // The case's name decides whether it is asked both ways, so a coplanar case must keep
            // that prefix.
            EXPECT_EQ(c.intersects, tb->Intersects(tb->nodes[0], *ta, ta->nodes[0], kElemTol));
        }
    }
    // A node that spans no corner triangle: no intersection.
    const KWZElementPtr quad = KWZMakeElement(nodesAt({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}));
    const KWZElementPtr tri = triangleAt({0.5, 0.5, -1}, {0.5, 0.5, 1}, {0.7, 0.2, 1});
    // The corner at node 0 is the triangle (0, 1), (0, 0), (1, 0). The edge from (0.7, 0.2, 1) to
    // (0.5, 0.5, -1) crosses z = 0 at (0.6, 0.35), inside because 0.95 < 1. The next two calls
    // keep the other element and change just the node.
    EXPECT_TRUE(quad->Intersects(quad->nodes[0], *tri, tri->nodes[0], kElemTol));
    EXPECT_FALSE(quad->Intersects(tri->nodes[0], *tri, tri->nodes[0], kElemTol));
    EXPECT_FALSE(quad->Intersects(KWZNodePtr(), *tri, tri->nodes[0], kElemTol));
}
