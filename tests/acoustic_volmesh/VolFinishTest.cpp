// The finishing passes of the volumizer: closing boundary loops (one element
// for three or four nodes, a fan about the centroid for more), the fills in
// the incidence tables, and the orientation walk.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

#include "VolMeshShells.h"

namespace {

// The elements appended after the given count.
KWZElementList finishFills(const KWZRuvVolMesh& mesh, std::size_t before)
{
    return KWZElementList(mesh.elements.begin() + static_cast<std::ptrdiff_t>(before), mesh.elements.end());
}

// Every element stands in the entries of its nodes and edges, and every
// edge of an element is in the edge set and in both its nodes' entries.
void finishExpectTablesHold(const KWZRuvVolMesh& mesh, const KWZElementList& elements)
{
    for (const KWZElementPtr& e : elements) {
        for (const KWZNodePtr& node : e->nodes) {
            EXPECT_TRUE(mesh.nodes.count(node));
            EXPECT_TRUE(mesh.nodeElements.at(node).count(e));
        }
        for (const KWZEdgePtr& edge : e->edges) {
            EXPECT_TRUE(mesh.edges.count(edge));
            EXPECT_TRUE(mesh.edgeElements.at(edge).count(e));
            EXPECT_TRUE(mesh.nodeEdges.at(edge->First()).count(edge));
            EXPECT_TRUE(mesh.nodeEdges.at(edge->Second()).count(edge));
        }
    }
}

}  // namespace

TEST(VolFinish, ClosedSurfacesAndEmptyMeshesStayAsTheyAre)
{
    for (const volshell::Shell& shell : {volshell::tetrahedron(false), volshell::cube(), volshell::Shell()}) {
        const auto mesh = shell.build();
        const std::size_t nodes = mesh->nodes.size();
        const std::size_t elements = mesh->elements.size();
        const std::size_t edges = mesh->edges.size();
        mesh->CloseHoles();
        mesh->OrientElements();
        EXPECT_EQ(nodes, mesh->nodes.size());
        EXPECT_EQ(elements, mesh->elements.size());
        EXPECT_EQ(edges, mesh->edges.size());
        EXPECT_EQ(0, volshell::badEdgeUses(mesh->elements));
    }
}

TEST(VolFinish, HolesAreCoveredByOneElementOrAFan)
{
    struct Case {
        const char* name;
        volshell::Shell shell;
        std::size_t fills;
        std::size_t fillNodes;  // nodes of each fill element
        std::size_t newNodes;
        double volume;
    };
    const Case cases[] = {
        {"triangular hole", volshell::tetrahedron(true), 1, 3, 0, 1.0 / 6.0},
        {"square hole", volshell::cube({1}), 1, 4, 0, 1.0},
        {"two square holes", volshell::cube({1, 0}), 2, 4, 0, 1.0},
        {"six-edge hole", volshell::hexagonalBox(), 6, 3, 1, 1.5 * std::sqrt(3.0)},
        {"two holes meeting at a node", volshell::octahedron(true), 2, 3, 0, 4.0 / 3.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto mesh = c.shell.build();
        const std::size_t before = mesh->elements.size();
        const std::size_t nodesBefore = mesh->nodes.size();
        mesh->CloseHoles();
        const KWZElementList fills = finishFills(*mesh, before);
        ASSERT_EQ(c.fills, fills.size());
        std::set<int> labels;
        for (std::size_t k = 0; k < fills.size(); ++k) {
            EXPECT_EQ(c.fillNodes, fills[k]->nodes.size());
            EXPECT_EQ(c.fillNodes, fills[k]->edges.size());
            // Labels count up from 4000001 in the order of covering.
            EXPECT_EQ(4000001 + static_cast<int>(k), fills[k]->label);
            // Edge k joins node k and node k + 1.
            const std::size_t n = fills[k]->nodes.size();
            for (std::size_t i = 0; i < n; ++i) {
                const KWZNIB3DEdge& edge = *fills[k]->edges[i];
                const KWZNodePtr& a = fills[k]->nodes[i];
                const KWZNodePtr& b = fills[k]->nodes[(i + 1) % n];
                EXPECT_TRUE((edge.First() == a && edge.Second() == b) || (edge.First() == b && edge.Second() == a));
            }
        }
        EXPECT_EQ(nodesBefore + c.newNodes, mesh->nodes.size());
        // The fills use the hole's own boundary edges and are entered in the
        // tables: no edge is left with a single element.
        for (const KWZEdgePtr& edge : mesh->edges)
            EXPECT_EQ(2u, mesh->edgeElements.at(edge).size());
        finishExpectTablesHold(*mesh, fills);
        // The fan continues its neighbours' orientation; single fills keep the
        // walking direction, which the orientation pass puts right.
        if (c.newNodes) {
            EXPECT_EQ(0, volshell::badEdgeUses(mesh->elements));
        }
        mesh->OrientElements();
        EXPECT_EQ(0, volshell::badEdgeUses(mesh->elements));
        EXPECT_NEAR(c.volume, std::fabs(volshell::enclosedVolume(mesh->elements)), 1e-12);
        // The given elements kept their (consistent) orientation when the walk
        // starts from one of them in the given order.
        EXPECT_GT(volshell::enclosedVolume(mesh->elements), 0.0);
    }
}

TEST(VolFinish, FanAboutTheCentroid)
{
    const auto mesh = volshell::hexagonalBox().build();
    const std::size_t before = mesh->elements.size();
    KWZNodeSet old = mesh->nodes;
    mesh->CloseHoles();
    const KWZElementList fan = finishFills(*mesh, before);
    ASSERT_EQ(6u, fan.size());
    KWZNodePtr centroid;
    for (const KWZNodePtr& node : mesh->nodes)
        if (!old.count(node))
            centroid = node;
    ASSERT_TRUE(centroid);
    EXPECT_EQ(-1, centroid->hostId);
    EXPECT_NEAR(0.0, centroid->x, 1e-15);
    EXPECT_NEAR(0.0, centroid->y, 1e-15);
    EXPECT_NEAR(1.0, centroid->z, 1e-15);
    EXPECT_EQ(6u, mesh->nodeEdges.at(centroid).size());
    EXPECT_EQ(6u, mesh->nodeElements.at(centroid).size());
    for (std::size_t k = 0; k < fan.size(); ++k) {
        EXPECT_EQ(centroid, fan[k]->nodes[0]);
        // Consecutive fan triangles share a spoke (loop order).
        const KWZElementPtr& next = fan[(k + 1) % fan.size()];
        int shared = 0;
        for (const KWZEdgePtr& e : fan[k]->edges)
            shared += next->HasEdge(*e) ? 1 : 0;
        EXPECT_EQ(1, shared);
    }
}

TEST(VolFinish, FillsBesideAReversedElementAreOrientedWithIt)
{
    struct Case {
        const char* name;
        volshell::Shell shell;
        double volume;
    };
    // The element beside the hole is given reversed (and not first, so the
    // walk reaches and turns it); the fills must follow.
    const Case cases[] = {{"square hole", volshell::cube({1}, {2}), 1.0},
                          {"square hole, reversed face first", volshell::cube({1}, {0}), 1.0},
                          {"six-edge hole", volshell::hexagonalBox(true), 1.5 * std::sqrt(3.0)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto mesh = c.shell.build();
        EXPECT_NE(0, volshell::badEdgeUses(mesh->elements));
        mesh->CloseHoles();
        mesh->OrientElements();
        EXPECT_EQ(0, volshell::badEdgeUses(mesh->elements));
        EXPECT_NEAR(c.volume, std::fabs(volshell::enclosedVolume(mesh->elements)), 1e-12);
    }
}

TEST(VolFinish, DanglingBoundaryChainCoversNothing)
{
    // A triangle a, b, c whose edge (c, a) has two more triangles: a and c
    // each end three boundary edges.  One four-node loop closes; the two
    // boundary edges left over form an open walk and stay uncovered.
    volshell::Shell s;
    const int a = s.node(0, 0, 0), b = s.node(1, -1, 0), c = s.node(2, 0, 0);
    s.tri(a, b, c);
    s.tri(c, a, s.node(1, 1, 0));
    s.tri(a, c, s.node(1, 0, 1));
    const auto mesh = s.build();
    const std::size_t before = mesh->elements.size();
    mesh->CloseHoles();
    const KWZElementList fills = finishFills(*mesh, before);
    ASSERT_EQ(1u, fills.size());
    EXPECT_EQ(4u, fills[0]->nodes.size());
    EXPECT_EQ(4000001, fills[0]->label);
    int single = 0;
    for (const KWZEdgePtr& edge : mesh->edges)
        single += mesh->edgeElements.at(edge).size() == 1 ? 1 : 0;
    EXPECT_EQ(2, single);
    // A second call finds only the open chain and adds nothing.
    mesh->CloseHoles();
    EXPECT_EQ(before + 1, mesh->elements.size());
}

TEST(VolFinish, EverySurfaceIsWalkedFromItsFirstElement)
{
    // Two tetrahedra, each with its second face given reversed: apart, and
    // touching at one node (as two slabs joined at a pinch node).  A third
    // apart, whose first face is the reversed one.
    volshell::Shell s;
    const int shared = s.node(0, 0, 0);
    int others[3][4];
    // The second is the first mirrored through the shared node (so its given
    // faces point inwards).
    for (int t = 0; t < 3; ++t) {
        const double shift = t == 1 ? 0.0 : 5.0 * t;
        const double sign = t == 1 ? -1.0 : 1.0;
        others[t][0] = t == 1 ? shared : s.node(shift, 0, 0);
        others[t][1] = s.node(shift + sign, 0, 0);
        others[t][2] = s.node(shift, sign, 0);
        others[t][3] = s.node(shift, 0, sign);
    }
    for (int t = 0; t < 3; ++t) {
        const int o = t == 1 ? shared : others[t][0];
        const int x = others[t][1], y = others[t][2], z = others[t][3];
        if (t == 2) {
            s.tri(o, z, x);
            s.tri(o, y, x);
        } else {
            s.tri(o, y, x);
            s.tri(o, z, x);
        }
        s.tri(o, z, y);
        s.tri(x, y, z);
    }
    const auto mesh = s.build();
    mesh->OrientElements();
    ASSERT_EQ(12u, mesh->elements.size());
    const double volumes[3] = {1.0 / 6.0, -1.0 / 6.0, -1.0 / 6.0};
    for (int t = 0; t < 3; ++t) {
        SCOPED_TRACE(t);
        const KWZElementList surface(mesh->elements.begin() + 4 * t, mesh->elements.begin() + 4 * t + 4);
        EXPECT_EQ(0, volshell::badEdgeUses(surface));
        // Each keeps the orientation of its first element.
        EXPECT_NEAR(volumes[t], volshell::enclosedVolume(surface), 1e-12);
    }
    EXPECT_EQ(0, volshell::badEdgeUses(mesh->elements));
}
