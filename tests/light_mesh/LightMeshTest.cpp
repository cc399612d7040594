/*
 * Checks the connectivity records of the light planar mesh: which elements a side or node belongs
 * to, what a refused or deleted entry leaves behind, and how marks split a node's elements. The
 * mesh tests each start from a fresh pair of quads sharing side 1-4, so none depends on another's
 * changes. The last test also drives an element and a node on their own, without a mesh.
 */
#include <gtest/gtest.h>

#include <vector>

#include "qorMesh.h"

namespace {

// Two unit quads side by side: nodes 0..5, quads (0,1,4,3) and (1,2,5,4).
qorMesh twoQuads()
{
    qorMesh mesh(6, 2, 0);
    // Node (i, j) gets index i + 3 j, so j must be the outer loop: node 4 is (1, 1) and node 2 is
    // (2, 0).
    for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 3; ++i)
            mesh.addNode(i, j);
    const int q0[4] = {0, 1, 4, 3};
    const int q1[4] = {1, 2, 5, 4};
    mesh.addElement(1, q0);
    mesh.addElement(1, q1);
    return mesh;
}

}  // namespace

TEST(LightMesh, ElementsOnEdgeForBoundaryInteriorAndUnrelatedSides)
{
    qorMesh mesh = twoQuads();
    struct Case { int a, b; std::vector<int> expected; };
    const Case cases[] = {
        {0, 1, {0}},     // boundary side of the first quad
        {5, 2, {1}},     // boundary side of the second, reversed
        {1, 4, {0, 1}},  // interior side
        {4, 1, {0, 1}},  // interior side, from the other end
        {0, 5, {}},      // no shared element
        {0, 2, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(mesh.elementsOnEdge(c.a, c.b), c.expected) << c.a << "-" << c.b;
}

TEST(LightMesh, AddElementRefusesNegativeIndex)
{
    qorMesh mesh = twoQuads();
    const int bad[4] = {0, 1, -1, 3};
    EXPECT_EQ(mesh.addElement(1, bad), -1);
    const int badTri[3] = {-1, 1, 2};
    EXPECT_EQ(mesh.addElement(0, badTri), -1);
    EXPECT_EQ(mesh.numElements(), 2);
    // Nodes 0 and 1 also occur in the refused index lists, so an element linked before the check
    // would show up here.
    EXPECT_EQ(mesh.node(0).elements, std::vector<int>{0});
    EXPECT_EQ(mesh.node(1).elements, (std::vector<int>{0, 1}));
    // A triangle reads three indices only.
    const int tri[4] = {0, 1, 5, -1};
    EXPECT_EQ(mesh.addElement(0, tri), 2);
    int count = 0, nodes[4] = {};
    mesh.element(2).getNodes(count, nodes);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(mesh.element(2).getType(), 0);
    EXPECT_EQ(mesh.element(2).getTag(), 0);
    EXPECT_EQ(mesh.element(2).getMark(), 0);
    EXPECT_TRUE(mesh.element(2).isValid());
}

TEST(LightMesh, DeletionOnlyFlags)
{
    qorMesh mesh = twoQuads();
    mesh.deleteElement(0);
    EXPECT_EQ(mesh.numElements(), 2);
    EXPECT_FALSE(mesh.element(0).isValid());
    EXPECT_TRUE(mesh.element(1).isValid());
    EXPECT_TRUE(mesh.node(0).elements.empty());
    EXPECT_EQ(mesh.node(1).elements, std::vector<int>{1});
    EXPECT_EQ(mesh.node(4).elements, std::vector<int>{1});
    EXPECT_TRUE(mesh.elementsOnEdge(0, 1).empty());
    EXPECT_EQ(mesh.elementsOnEdge(1, 4), std::vector<int>{1});

    mesh.deleteNode(2);
    EXPECT_EQ(mesh.numNodes(), 6);
    EXPECT_FALSE(mesh.node(2).isValid());
    EXPECT_TRUE(mesh.node(2).elements.empty());
    // Starting from -1 proves that the deleted node still writes out its position, (2, 0).
    double u = -1, v = -1;
    mesh.node(2).getPosition(u, v);
    EXPECT_EQ(u, 2.0);
    EXPECT_EQ(v, 0.0);
    // New entries are appended; old indices stay.
    EXPECT_EQ(mesh.addNode(7, 8), 6);
}

TEST(LightMesh, MarksAndNodeReplacement)
{
    qorMesh mesh = twoQuads();
    // Both quads touch node 1 and get mark 3; clearing quad 1 leaves one marked and one unmarked
    // element at shared node 4.
    mesh.markElementsOfNode(1, 3);
    mesh.element(1).setMark(0);
    EXPECT_EQ(mesh.markedElementsOfNode(4), std::vector<int>{0});
    EXPECT_EQ(mesh.unmarkedElementsOfNode(4), std::vector<int>{1});

    // Node 4 occurs twice, so replacing just the first match would fail.
    qorElement e(1, std::vector<int>{4, 1, 4, 2}.data());
    e.replaceNode(4, 9);
    int count = 0, nodes[4] = {};
    e.getNodes(count, nodes);
    EXPECT_EQ(count, 4);
    EXPECT_EQ(std::vector<int>(nodes, nodes + 4), (std::vector<int>{9, 1, 9, 2}));

    qorNode n(1.5, 2.5);
    EXPECT_TRUE(n.isValid());
    EXPECT_FALSE(n.isBoundary());
    n.setBoundary();
    n.elements = {3, 4};
    qorNode copy(n);
    EXPECT_TRUE(copy.isBoundary());
    EXPECT_EQ(copy.elements, (std::vector<int>{3, 4}));
    copy.invalidate();
    EXPECT_FALSE(copy.isValid());
    EXPECT_TRUE(copy.isBoundary());
}
