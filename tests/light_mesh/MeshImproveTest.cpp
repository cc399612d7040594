#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "qorMesh.h"
#include "qorMeshImprove.h"
#include "TriangleMapAdapter.h"
#include "qor_error.h"

namespace {

// A 3 x 3 grid of unit quads (nodes i + 4 j), counter-clockwise, tag 0.
qorMesh improveGrid()
{
    qorMesh mesh(16, 9, 0);
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i)
            mesh.addNode(i, j);
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            const int q[4] = {i + 4 * j, i + 1 + 4 * j, i + 5 + 4 * j, i + 4 + 4 * j};
            mesh.addElement(1, q);
        }
    return mesh;
}

// The plane itself as the face: (u, v) -> (u, v, 0).
class FlatFaceMap : public qorhost::TriangleMapAdapter {
public:
    int Interpolate2d(double u, double v, int, double* xyz, int) override
    {
        xyz[0] = u;
        xyz[1] = v;
        xyz[2] = 0.0;
        return 0;
    }
    // Not used by the improvement.
    int GetNumNodes() override { QOR_NOT_YET_BUILT(); }
    int GetNumTriangles() override { QOR_NOT_YET_BUILT(); }
    int FindNodes3d(int, const double*, int*) override { QOR_NOT_YET_BUILT(); }
    int GetNodeNormals(int, int*, const double***) override { QOR_NOT_YET_BUILT(); }
    void GetNodeIds(int, std::vector<int>&) override { QOR_NOT_YET_BUILT(); }
    void GetNodeParam(int, double*) override { QOR_NOT_YET_BUILT(); }
};

struct ImproveCount { int quads = 0, triangles = 0, nodes = 0; };

ImproveCount improveCount(qorMesh& mesh)
{
    ImproveCount c;
    for (int e = 0; e < mesh.numElements(); ++e)
        if (mesh.element(e).isValid())
            ++(mesh.element(e).getType() == 1 ? c.quads : c.triangles);
    for (int n = 0; n < mesh.numNodes(); ++n)
        c.nodes += mesh.node(n).isValid() ? 1 : 0;
    return c;
}

// Every valid element is listed by its nodes and has positive area.
void expectConsistent(qorMesh& mesh)
{
    for (int e = 0; e < mesh.numElements(); ++e) {
        if (!mesh.element(e).isValid())
            continue;
        int n = 0, nodes[4];
        mesh.element(e).getNodes(n, nodes);
        double area = 0;
        for (int i = 0; i < n; ++i) {
            ASSERT_TRUE(mesh.node(nodes[i]).isValid()) << e;
            const std::vector<int>& list = mesh.node(nodes[i]).elements;
            EXPECT_EQ(std::count(list.begin(), list.end(), e), 1) << e;
            double x0, y0, x1, y1;
            mesh.node(nodes[i]).getPosition(x0, y0);
            mesh.node(nodes[(i + 1) % n]).getPosition(x1, y1);
            area += x0 * y1 - x1 * y0;
        }
        EXPECT_GT(area, 0.0) << e;
    }
}

}  // namespace

TEST(MeshImprove, ShortFreeSideCollapsesOnlyBelowATenthOfMel)
{
    struct Case { double length; bool collapses; double scale; };
    for (const Case c : {Case{0.09, true, 1.0}, Case{0.2, false, 1.0}, Case{0.09, true, 1e-4},
                         Case{0.2, false, 1e-4}, Case{0.09, true, 1e4}}) {
        SCOPED_TRACE(c.scale);
        qorMesh mesh = improveGrid();
        mesh.node(6).setPosition(1.0 + c.length, 1.0);  // side 5-6, both free
        for (int n = 0; n < mesh.numNodes(); ++n) {
            double u, v;
            mesh.node(n).getPosition(u, v);
            mesh.node(n).setPosition(u * c.scale, v * c.scale);
        }
        qorMeshImprove improve(&mesh, c.scale, 0.0);
        EXPECT_EQ(improve.removeShortEdges(), 0);
        const ImproveCount n = improveCount(mesh);
        if (c.collapses) {
            // The two quads on the side leave two triangles; node 5 goes.
            EXPECT_FALSE(mesh.node(5).isValid());
            EXPECT_TRUE(mesh.node(6).isValid());
            EXPECT_EQ(n.quads, 7);
            EXPECT_EQ(n.triangles, 2);
            EXPECT_EQ(n.nodes, 15);
        } else {
            EXPECT_EQ(n.quads, 9);
            EXPECT_EQ(n.triangles, 0);
            EXPECT_EQ(n.nodes, 16);
            EXPECT_EQ(mesh.numElements(), 9);
        }
        expectConsistent(mesh);
    }
}

TEST(MeshImprove, FreeToBoundarySideCollapsesOntoTheBoundaryNode)
{
    qorMesh mesh = improveGrid();
    mesh.node(5).setPosition(1.0, 0.4);  // side 1-5, node 1 on the boundary
    qorMeshImprove improve(&mesh, 1.0, 0.0);
    improve.removeShortEdges();
    EXPECT_FALSE(mesh.node(5).isValid());
    ASSERT_TRUE(mesh.node(1).isValid());
    double u, v;
    mesh.node(1).getPosition(u, v);
    EXPECT_EQ(u, 1.0);
    EXPECT_EQ(v, 0.0);
    const ImproveCount n = improveCount(mesh);
    EXPECT_EQ(n.quads, 7);
    EXPECT_EQ(n.triangles, 2);
    expectConsistent(mesh);
}

TEST(MeshImprove, SidesThatAreNeverCollapsed)
{
    // Two boundary nodes joined by an interior side, however short.
    {
        qorMesh mesh(6, 2, 0);
        const double xy[6][2] = {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 0.01}, {2, 1}};
        for (const auto& p : xy)
            mesh.addNode(p[0], p[1]);
        const int q0[4] = {0, 1, 4, 3}, q1[4] = {1, 2, 5, 4};
        mesh.addElement(1, q0);
        mesh.addElement(1, q1);
        qorMeshImprove improve(&mesh, 1.0, 0.0);
        improve.removeShortEdges();
        EXPECT_TRUE(mesh.node(4).isBoundary());
        EXPECT_EQ(improveCount(mesh).nodes, 6);
        EXPECT_EQ(mesh.numElements(), 2);
    }
    // A very short free side next to an element of tag 1, 2 or 3.
    for (int tag : {1, 2, 3}) {
        qorMesh mesh = improveGrid();
        mesh.node(6).setPosition(1.01, 1.0);
        mesh.element(1).setTag(tag);  // quad (1, 2, 6, 5)
        qorMeshImprove improve(&mesh, 1.0, 0.0);
        improve.removeShortEdges();
        EXPECT_EQ(improveCount(mesh).nodes, 16) << tag;
        EXPECT_EQ(mesh.numElements(), 9) << tag;
    }
}

TEST(MeshImprove, ThreeQuadsStayWithoutShortSideOrFaceGeometry)
{
    // Three counter-clockwise quads around interior node 6 of a hexagon.
    qorMesh mesh(7, 3, 0);
    const double xy[7][2] = {{2, 0}, {3, 1.7}, {2, 3.4}, {0, 3.4}, {-1, 1.7}, {0, 0}, {1, 1.7}};
    for (const auto& p : xy)
        mesh.addNode(p[0], p[1]);
    const int q0[4] = {6, 5, 0, 1}, q1[4] = {6, 1, 2, 3}, q2[4] = {6, 3, 4, 5};
    mesh.addElement(1, q0);
    mesh.addElement(1, q1);
    mesh.addElement(1, q2);
    for (double mel : {0.5, 100.0}) {  // no short side; all short, no geometry
        qorMeshImprove improve(&mesh, mel, 0.0);
        EXPECT_EQ(improve.replaceThreeQuads(), 0);
        EXPECT_EQ(mesh.numElements(), 3);
        EXPECT_TRUE(mesh.node(6).isValid());
        EXPECT_FALSE(mesh.node(6).isBoundary());
        EXPECT_TRUE(mesh.node(0).isBoundary());
    }
    // Four elements: not the three-quad face.
    const int tri[3] = {0, 1, 6};
    mesh.addElement(0, tri);
    qorMeshImprove improve(&mesh, 100.0, 0.0);
    EXPECT_EQ(improve.replaceThreeQuads(), 0);
    EXPECT_EQ(improveCount(mesh).nodes, 7);
}

TEST(MeshImprove, ThreeQuadsWithShortSpokesBecomeOneQuadAndTwoTriangles)
{
    // Three kites around node 6: outer corners 4 from the centre, the
    // shared nodes 1 from it, so only the spokes are short.  Replacement
    // sides are at least sqrt(3).
    struct Case { double mel; bool replaced; };
    for (const Case c : {Case{0.5, false}, Case{1.5, true}, Case{2.0, false}}) {
        qorMesh mesh(7, 3, 0);
        const double pi = 3.14159265358979323846;
        for (int i = 0; i < 6; ++i) {  // node i at 30 + 60 i degrees
            const double r = (i % 2 == 0) ? 1.0 : 4.0, a = (30.0 + 60.0 * i) * pi / 180.0;
            mesh.addNode(r * std::cos(a), r * std::sin(a));
        }
        mesh.addNode(0.0, 0.0);
        const int q0[4] = {6, 0, 1, 2}, q1[4] = {6, 2, 3, 4}, q2[4] = {6, 4, 5, 0};
        mesh.addElement(1, q0);
        mesh.addElement(1, q1);
        mesh.addElement(1, q2);
        FlatFaceMap map;
        qorMeshImprove improve(&mesh, c.mel, 0.0);
        improve.setFaceGeometry(&map);
        improve.setFaceId(12);
        EXPECT_EQ(improve.replaceThreeQuads(), 0) << c.mel;
        const ImproveCount n = improveCount(mesh);
        if (c.replaced) {
            EXPECT_FALSE(mesh.node(6).isValid());
            EXPECT_EQ(n.quads, 1);
            EXPECT_EQ(n.triangles, 2);
            EXPECT_EQ(mesh.numElements(), 6);
        } else {
            EXPECT_TRUE(mesh.node(6).isValid()) << c.mel;
            EXPECT_EQ(n.quads, 3);
            EXPECT_EQ(mesh.numElements(), 3);
        }
        EXPECT_EQ(n.nodes, c.replaced ? 6 : 7);
        expectConsistent(mesh);
    }
}

TEST(MeshImprove, MergeThatWouldFoldAnElementIsSkipped)
{
    // A fan of five triangles around free node 0 with a reflex ring corner
    // at node 2: merging 0 into node 1 (the shortest side) folds (0, 2, 3);
    // the queue goes on and merges 0 into node 2 instead.
    qorMesh mesh(6, 5, 0);
    const double xy[6][2] = {{0, 0}, {0.3, 0}, {0.22, 0.22}, {0, 1}, {-1, 0}, {0, -1}};
    for (const auto& p : xy)
        mesh.addNode(p[0], p[1]);
    for (int i = 1; i <= 5; ++i) {
        const int t[3] = {0, i, i == 5 ? 1 : i + 1};
        mesh.addElement(0, t);
    }
    qorMeshImprove improve(&mesh, 1.0, 0.0);
    improve.removeShortEdges();
    EXPECT_FALSE(mesh.node(0).isValid());
    EXPECT_EQ(mesh.node(1).elements.size(), 1u);
    EXPECT_EQ(mesh.node(2).elements.size(), 3u);
    const ImproveCount n = improveCount(mesh);
    EXPECT_EQ(n.triangles, 3);
    expectConsistent(mesh);
}
