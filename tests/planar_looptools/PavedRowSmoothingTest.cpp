// Smoothing of a freshly paved row: deleted elements are left out.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "MeshGeometryTestBase.h"
#include "PaverLoopChecks.h"

namespace {

// Tag 7 goes to the nodes the test expects to stay put, tag 0 to the centre, which has to move.
MeshNode2D node(int id, int tag, double u, double v)
{
    MeshNode2D n;
    n.id = id;
    n.tag = tag;
    n.u = u;
    n.v = v;
    n.size = 1.0;
    return n;
}

// Corners keep the order given, going round the quad; an id of 0 stands for a deleted element.
MeshElement2D quad(int id, int a, int b, int c, int d)
{
    MeshElement2D e;
    e.id = id;
    e.nodeCount = 4;
    e.nodes[0] = a;
    e.nodes[1] = b;
    e.nodes[2] = c;
    e.nodes[3] = d;
    e.kind = 2;
    return e;
}

class PavedRowSmoothingTest : public ReferenceHostTestBase {};

TEST_F(PavedRowSmoothingTest, DeletedElementsNeitherReachTheSmoothingNorComeBack)
{
    // A 3 x 3 grid of nodes over [0, 2]^2, boundary fixed, the centre node 5
    // moved off to (1.4, 1.3).
    std::vector<MeshNode2D> nodes;
    // Ids run row by row, id = 3j + i + 1, so i = j = 1 gives the centre, 5.
    int id = 1;
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i, ++id)
            nodes.push_back(id == 5 ? node(5, 0, 1.4, 1.3) : node(id, 7, i, j));
    // A far node only a deleted element uses; it would pull the centre away.
    nodes.push_back(node(10, 7, 30.0, 30.0));
    // The deleted quads sit second and last, so skipping is tested both between live entries and
    // at the end.
    std::vector<MeshElement2D> paved = {quad(1, 1, 2, 5, 4), quad(0, 5, 6, 10, 8), quad(2, 2, 3, 6, 5),
                                        quad(3, 4, 5, 8, 7), quad(4, 5, 6, 9, 8), quad(0, 1, 2, 3, 10)};
    std::vector<MeshElement2D> copy;
    copyLiveElements(paved, copy);
    ASSERT_EQ(copy.size(), 4u);
    for (const MeshElement2D& e : copy)
        EXPECT_NE(e.id, 0);
    // Quad 2 moves up to index 1 once the deleted entry before it is dropped.
    EXPECT_EQ(copy[1].nodes[3], 5);
    EXPECT_EQ(copy[1].kind, 2);

    std::vector<MeshElement2D> smoothed;
    EXPECT_EQ(smoothPavedNodes(nodes, copy, smoothed), 1);
    EXPECT_TRUE(copy.empty());
    // Zero capacity shows that the copy's storage was given up, not merely cleared.
    EXPECT_EQ(copy.capacity(), 0u);
    ASSERT_EQ(smoothed.size(), 4u);
    for (const MeshElement2D& e : smoothed)
        EXPECT_NE(e.id, 0);
    const MeshNode2D* centre = nullptr;
    for (const MeshNode2D& n : nodes)
        if (n.id == 5)
            centre = &n;
    ASSERT_NE(centre, nullptr);
    // The centre's four edge neighbours average to (1, 1).
    EXPECT_NEAR(centre->u, 1.0, 0.1);
    EXPECT_NEAR(centre->v, 1.0, 0.1);
    for (const MeshNode2D& n : nodes)
        if (n.tag == 7 && n.id != 10) {
            // Grid coordinates are whole numbers, so any fractional shift of a boundary node fails
            // here.
            EXPECT_EQ(n.u, std::round(n.u)) << n.id;
            EXPECT_EQ(n.v, std::round(n.v)) << n.id;
        }
}

}  // namespace
