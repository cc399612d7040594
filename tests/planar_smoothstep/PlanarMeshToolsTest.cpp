// The planar mesh statistics and the MSH 2 reader of the test tools.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>

#include "../FileImportExport/FileImportExportTestUtil.h"
#include "PlanarMeshTools.h"

namespace {

planarNodeRecord node(int id, double u, double v, int tag = 0)
{
    planarNodeRecord n;
    n.id = id;
    n.tag = tag;
    n.u = u;
    n.v = v;
    return n;
}

planarElementRecord element(int id, int a, int b, int c, int d = 0)
{
    planarElementRecord e;
    e.id = id;
    e.nodeCount = d == 0 ? 3 : 4;
    e.nodes[0] = a;
    e.nodes[1] = b;
    e.nodes[2] = c;
    e.nodes[3] = d;
    return e;
}

TEST(PlanarMeshTools, StatisticsOfSimpleElements)
{
    const double h = std::sqrt(3.0) / 2.0;
    struct Case {
        const char* name;
        std::vector<planarNodeRecord> nodes;
        std::vector<planarElementRecord> elements;
        double minAngle;
        double minJacobian;
        int inverted;
    };
    const Case cases[] = {
        {"unit square", {node(1, 0, 0), node(2, 1, 0), node(3, 1, 1), node(4, 0, 1)}, {element(1, 1, 2, 3, 4)},
         90.0, 1.0, 0},
        {"equilateral triangle", {node(1, 0, 0), node(2, 1, 0), node(3, 0.5, h)}, {element(1, 1, 2, 3)}, 60.0,
         1.0, 0},
        // A rhombus with a 45-degree corner.
        {"rhombus", {node(1, 0, 0), node(2, 1, 0), node(3, 1 + std::sqrt(0.5), std::sqrt(0.5)),
                     node(4, std::sqrt(0.5), std::sqrt(0.5))},
         {element(1, 1, 2, 3, 4)}, 45.0, std::sqrt(0.5), 0},
        // Clockwise: every corner negative.
        {"clockwise square", {node(1, 0, 0), node(2, 1, 0), node(3, 1, 1), node(4, 0, 1)},
         {element(1, 1, 4, 3, 2)}, 270.0, -1.0, 1},
        // A dart: one reflex corner.
        {"dart", {node(1, 0, 0), node(2, 2, 1), node(3, 0, 2), node(4, 1, 1)}, {element(1, 1, 2, 3, 4)},
         std::atan(1.0 / 3.0) * 180.0 / std::acos(-1.0), -1.0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const qorhost::PlanarMeshStats s = qorhost::planarMeshStats(c.nodes, c.elements);
        EXPECT_NEAR(s.minAngle, c.minAngle, 1e-9);
        EXPECT_NEAR(s.minScaledJacobian, c.minJacobian, 1e-9);
        EXPECT_EQ(s.inverted, c.inverted);
    }
}

// Interior nodes with other than four edges (six for all-triangle meshes)
// are irregular; boundary nodes are not counted.
TEST(PlanarMeshTools, IrregularInteriorNodes)
{
    // Four quads around node 5: regular.
    std::vector<planarNodeRecord> nodes;
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i)
            nodes.push_back(node(1 + i + 3 * j, i, j, (i == 1 && j == 1) ? 0 : 7));
    std::vector<planarElementRecord> quads = {element(1, 1, 2, 5, 4), element(2, 2, 3, 6, 5),
                                              element(3, 4, 5, 8, 7), element(4, 5, 6, 9, 8)};
    EXPECT_EQ(qorhost::planarMeshStats(nodes, quads).irregularInterior, 0);
    // The same split into eight triangles: node 5 has eight edges.
    std::vector<planarElementRecord> triangles = {element(1, 1, 2, 5), element(2, 1, 5, 4), element(3, 2, 3, 5),
                                                  element(4, 3, 6, 5), element(5, 4, 5, 7), element(6, 5, 8, 7),
                                                  element(7, 5, 6, 9), element(8, 5, 9, 8)};
    EXPECT_EQ(qorhost::planarMeshStats(nodes, triangles).irregularInterior, 1);
    // Quads with one triangle: node 5 has five edges against four.
    quads[0] = element(1, 1, 2, 5);
    quads.push_back(element(5, 1, 5, 4));
    EXPECT_EQ(qorhost::planarMeshStats(nodes, quads).irregularInterior, 1);
}

// The reader keeps x, y, z as u, v, w, tags the nodes of line elements as
// boundary, turns clockwise elements round and leaves out unused nodes.
TEST(PlanarMeshTools, ReadsMsh2)
{
    const std::string path = (qortest::freshTempDir() / "square.msh").string();
    std::ofstream(path) << "$MeshFormat\n2.2 0 8\n$EndMeshFormat\n"
                           "$Nodes\n6\n1 0 0 0\n2 1 0 0\n3 1 1 0.5\n4 0 1 0\n5 2 0 0\n9 5 5 5\n$EndNodes\n"
                           "$Elements\n5\n"
                           "1 15 2 0 1 1\n"
                           "2 1 2 0 1 1 2\n"
                           "3 3 2 0 1 1 4 3 2\n"
                           "4 2 2 0 1 2 5 3\n"
                           "5 1 2 0 1 2 5\n$EndElements\n";
    qorhost::PlanarMesh mesh;
    ASSERT_TRUE(qorhost::readMsh2(path, mesh));
    ASSERT_EQ(mesh.nodes.size(), 5u);
    EXPECT_EQ(mesh.nodes[2].id, 3);
    EXPECT_EQ(mesh.nodes[2].u, 1.0);
    EXPECT_EQ(mesh.nodes[2].v, 1.0);
    EXPECT_EQ(qorhost::planarW(mesh.nodes[2]), 0.5);
    const int tags[] = {7, 7, 0, 0, 7};
    for (size_t i = 0; i < 5; ++i)
        EXPECT_EQ(mesh.nodes[i].tag, tags[i]) << i;
    ASSERT_EQ(mesh.elements.size(), 2u);
    EXPECT_EQ(mesh.elements[0].nodeCount, 4);
    EXPECT_EQ(mesh.elements[0].nodes[0], 2);  // 1 4 3 2 reversed
    EXPECT_EQ(mesh.elements[0].nodes[3], 1);
    EXPECT_EQ(mesh.elements[1].nodeCount, 3);
    EXPECT_EQ(mesh.elements[1].nodes[3], 0);
    EXPECT_EQ(qorhost::planarMeshStats(mesh.nodes, mesh.elements).inverted, 0);
    EXPECT_FALSE(qorhost::readMsh2(path + ".missing", mesh));
}

}  // namespace
