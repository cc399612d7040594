// The split of the volumizer mesh into domains: manifold connection, the
// seed's orientation, the domain tables, the report lines, and the
// orientation test by node positions.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "KWZRuvMushroomProgressReporter.h"
#include "ReportCaptureTestBase.h"
#include "VolMeshShells.h"

namespace {

// A 4 by 2 plate of unit quadrilaterals in z = 0; those with an odd i + j
// are given clockwise (seen from +z).
volshell::Shell splitMixedPlate()
{
    volshell::Shell s;
    int id[5][3];
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 5; ++i)
            id[i][j] = s.node(i, j, 0);
    for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 4; ++i) {
            if ((i + j) % 2)
                s.quad(id[i][j], id[i][j + 1], id[i + 1][j + 1], id[i + 1][j]);
            else
                s.quad(id[i][j], id[i + 1][j], id[i + 1][j + 1], id[i][j + 1]);
        }
    return s;
}

double splitNormalZ(const KWZElementPtr& e)
{
    const KWZVec3 a = e->nodes[0]->Position();
    return KWZVecCross(KWZVecSub(e->nodes[1]->Position(), a), KWZVecSub(e->nodes[2]->Position(), a))[2];
}

// A square tube along x (four quadrilaterals about the x axis) whose top
// face is split along y = 0 into two quadrilaterals, with a fin standing up
// from that line: the edge under the fin has three elements, yet the tube
// stays one domain through its other sides.
volshell::Shell splitTubeWithFin()
{
    volshell::Shell s;
    const int a = s.node(0, 0, 0), b = s.node(1, 0, 0);
    const int p0 = s.node(0, 1, 0), p1 = s.node(1, 1, 0);
    const int m0 = s.node(0, -1, 0), m1 = s.node(1, -1, 0);
    const int q0 = s.node(0, 1, -1), q1 = s.node(1, 1, -1);
    const int r0 = s.node(0, -1, -1), r1 = s.node(1, -1, -1);
    s.quad(a, b, p1, p0);
    s.quad(b, a, m0, m1);
    s.quad(p0, p1, q1, q0);
    s.quad(q0, q1, r1, r0);
    s.quad(r0, r1, m1, m0);
    s.quad(a, b, s.node(1, 0, 1), s.node(0, 0, 1));
    return s;
}

using VolSplitReportTest = ReportCaptureTest<ReferenceHostTestBase>;

}  // namespace

TEST_F(VolSplitReportTest, NoElementsGiveNoDomain)
{
    volshell::Shell empty;
    const auto mesh = empty.build();
    KWZRuvVolumizeTestReporter reporter;
    const std::size_t before = channel1().size();
    mesh->SplitMeshInDomains(&reporter);
    EXPECT_TRUE(mesh->domains.empty());
    const std::string written = channel1().substr(before);
    EXPECT_EQ(std::string::npos, written.find(" elements\n")) << "no domain line";
    EXPECT_NE(std::string::npos, written.find("    Created 0 domains\n"));
}

TEST_F(VolSplitReportTest, MixedOrientationsComeOutAsTheSeeds)
{
    const auto mesh = splitMixedPlate().build();
    KWZRuvVolumizeTestReporter reporter;
    mesh->SplitMeshInDomains(&reporter);
    ASSERT_EQ(1u, mesh->domains.size());
    const KWZRuvVolDomain& d = *mesh->domains[0];
    ASSERT_EQ(8u, d.elements.size());
    // The seed is the first element and keeps its orientation; the others
    // follow it in breadth-first order.
    EXPECT_EQ(mesh->elements[0], d.elements[0]);
    for (const KWZElementPtr& e : mesh->elements)
        EXPECT_GT(splitNormalZ(e), 0.0) << "label " << e->label;
    // The domain's tables.
    EXPECT_EQ(15u, d.nodes.size());
    EXPECT_EQ(22u, d.edges.size());
    EXPECT_TRUE(d.nonManifoldEdges.empty());
    int interior = 0;
    for (const auto& entry : d.edgeElements) {
        if (entry.second.size() == 2) {
            ++interior;
            EXPECT_TRUE(KWZRuvVolMesh::HaveOppositeEdgeDirections(entry.first, *entry.second.begin(),
                                                                  *entry.second.rbegin()));
        }
    }
    EXPECT_EQ(10, interior);
    for (const KWZNodePtr& node : d.nodes) {
        EXPECT_EQ(mesh->nodeElements.at(node), d.nodeElements.at(node));
        EXPECT_EQ(mesh->nodeEdges.at(node).size(), d.nodeEdges.at(node).size());
    }
    const std::string log = channel1();
    EXPECT_NE(std::string::npos, log.find("    Domain 1 contains 8 elements\n    Created 1 domains\n"));
}

TEST_F(VolSplitReportTest, WithoutAReporterNothingIsWritten)
{
    const auto mesh = splitMixedPlate().build();
    const std::string before = channel1();
    mesh->SplitMeshInDomains(nullptr);
    EXPECT_EQ(1u, mesh->domains.size());
    EXPECT_EQ(before, channel1());
}

TEST(VolSplit, NonManifoldEdgesSeparateDomains)
{
    struct Case {
        const char* name;
        volshell::Shell shell;
        std::vector<std::size_t> sizes;
    };
    // Three sheets of two quadrilaterals on a chain of two edges.
    volshell::Shell sheets;
    const int c0 = sheets.node(0, 0, 0), c1 = sheets.node(1, 0, 0), c2 = sheets.node(2, 0, 0);
    for (const KWZVec3& dir : std::vector<KWZVec3>{{0, 1, 0}, {0, -1, 0}, {0, 0, 1}}) {
        const int o0 = sheets.node(dir[0], dir[1], dir[2]);
        const int o1 = sheets.node(1 + dir[0], dir[1], dir[2]);
        const int o2 = sheets.node(2 + dir[0], dir[1], dir[2]);
        sheets.quad(c0, c1, o1, o0);
        sheets.quad(c1, c2, o2, o1);
    }
    const Case cases[] = {{"three fins of one triangle", volshell::threeFins(1.0), {1, 1, 1}},
                          {"three sheets on a chain", sheets, {2, 2, 2}},
                          {"tube with a fin", splitTubeWithFin(), {5, 1}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto mesh = c.shell.build();
        mesh->SplitMeshInDomains(nullptr);
        ASSERT_EQ(c.sizes.size(), mesh->domains.size());
        std::size_t total = 0;
        for (std::size_t k = 0; k < c.sizes.size(); ++k) {
            const KWZRuvVolDomain& d = *mesh->domains[k];
            EXPECT_EQ(c.sizes[k], d.elements.size());
            total += d.elements.size();
            // Every domain holds the mesh's non-manifold edges.
            EXPECT_EQ(mesh->nonManifoldEdges.size(), d.nonManifoldEdges.size());
            for (const KWZEdgePtr& edge : mesh->nonManifoldEdges)
                EXPECT_TRUE(d.IsNonManifoldEdge(edge));
        }
        EXPECT_EQ(mesh->elements.size(), total);
    }
}

TEST(VolSplit, TubeTouchesItsFinWithTwoElements)
{
    const auto mesh = splitTubeWithFin().build();
    mesh->SplitMeshInDomains(nullptr);
    ASSERT_EQ(2u, mesh->domains.size());
    ASSERT_EQ(1u, mesh->nonManifoldEdges.size());
    const KWZEdgePtr& under = mesh->nonManifoldEdges[0];
    KWZRuvVolDomain& tube = *mesh->domains[0];
    ASSERT_EQ(2u, tube.edgeElements.at(under).size());
    // The tube's two elements at the edge came out oriented alike, so they
    // run through it in opposite directions.
    EXPECT_TRUE(KWZRuvVolMesh::HaveOppositeEdgeDirections(under, *tube.edgeElements.at(under).begin(),
                                                          *tube.edgeElements.at(under).rbegin()));
    EXPECT_EQ(1u, mesh->domains[1]->edgeElements.at(under).size());
}

TEST(VolSplit, HalfTwistLeavesOnePairInconsistent)
{
    // A band of six quadrilaterals about the z axis whose cross line turns by
    // half a turn once round.
    volshell::Shell band;
    const int n = 6;
    std::vector<int> a(n), b(n);
    for (int i = 0; i < n; ++i) {
        const double t = 2 * std::numbers::pi * i / n;
        const double h = t / 2;
        const KWZVec3 centre{3 * std::cos(t), 3 * std::sin(t), 0};
        const KWZVec3 across{std::cos(h) * std::cos(t), std::cos(h) * std::sin(t), std::sin(h)};
        a[i] = band.node(centre[0] + across[0], centre[1] + across[1], centre[2] + across[2]);
        b[i] = band.node(centre[0] - across[0], centre[1] - across[1], centre[2] - across[2]);
    }
    for (int i = 0; i + 1 < n; ++i)
        band.quad(a[i], a[i + 1], b[i + 1], b[i]);
    band.quad(a[n - 1], b[0], a[0], b[n - 1]);
    const auto mesh = band.build();
    mesh->SplitMeshInDomains(nullptr);
    ASSERT_EQ(1u, mesh->domains.size());
    EXPECT_EQ(6u, mesh->domains[0]->elements.size());
    int same = 0;
    for (const auto& entry : mesh->edgeElements)
        if (entry.second.size() == 2 &&
            !KWZRuvVolMesh::HaveOppositeEdgeDirections(entry.first, *entry.second.begin(), *entry.second.rbegin()))
            ++same;
    EXPECT_EQ(1, same);
}

TEST(VolSplit, OrientationTestByNodePositions)
{
    KWZNodeList v;
    for (int i = 0; i < 10; ++i)
        v.push_back(KWZMakeNode({static_cast<double>(i), static_cast<double>(i * i), 0.0}));
    const KWZElementPtr quad = KWZMakeElement({v[0], v[1], v[2], v[3]});
    struct Case {
        int p, q;
        std::vector<int> other;
        bool opposite;
    };
    const Case cases[] = {
        {0, 1, {1, 0, 4, 5}, true},  // adjacent, opposite
        {0, 1, {0, 1, 6, 7}, false}, // adjacent, alike
        {3, 0, {0, 3, 8, 9}, true},  // the quadrilateral's closing edge 3 -> 0
        {3, 0, {8, 3, 0, 9}, false},
        {3, 0, {9, 0, 3}, true},     // a triangle, adjacent positions
        {3, 0, {3, 9, 0}, true},     // a triangle's closing edge 0 -> 3
        {3, 0, {0, 9, 3}, false},    // a triangle's closing edge 3 -> 0
        {1, 2, {2, 1, 5}, true},
        {1, 2, {5, 1, 2}, false},
    };
    for (const Case& c : cases) {
        KWZNodeList nodes;
        for (int i : c.other)
            nodes.push_back(v[i]);
        const KWZElementPtr other = KWZMakeElement(nodes);
        // The edge's stored order must not matter.
        for (bool swapped : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.p << "-" << c.q << " swapped " << swapped);
            const KWZEdgePtr edge =
                swapped ? KWZCftMake<KWZNIB3DEdge>(v[c.q], v[c.p]) : KWZCftMake<KWZNIB3DEdge>(v[c.p], v[c.q]);
            EXPECT_EQ(c.opposite, KWZRuvVolMesh::HaveOppositeEdgeDirections(edge, quad, other));
            EXPECT_EQ(c.opposite, KWZRuvVolMesh::HaveOppositeEdgeDirections(edge, other, quad));
            EXPECT_FALSE(KWZRuvVolMesh::HaveOppositeEdgeDirections(edge, quad, quad));
        }
    }
}

TEST(VolSplit, SetThicknessStoresTheValue)
{
    const auto mesh = volshell::tetrahedron(false).build();
    for (double t : {0.1, 2.5, 0.0}) {
        mesh->SetThickness(t);
        EXPECT_EQ(t, mesh->thickness);
    }
}
