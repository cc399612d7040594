// Boundary corner fold repair inside the node extrusion: crossing offset
// copies at a boundary corner are cut at one common point, the walls end
// there, and the skin stays closed; flat sheets and three-edge corners are
// never cut.
#include "ExtrudeFixture.h"

#include <set>

namespace {

const double kCornerTol = 1e-7;

// A fan of elements around node 1 at the origin on the boundary of a sheet
// folded along the +y axis: one arm in z = 0 (x >= 0), the other in the
// half-plane through +y and (cos a, 0, sin a).  Point angles run from +y.
KWZVec3 cornerArm1(double degrees, double r)
{
    const double p = degrees * M_PI / 180.0;
    return {r * std::sin(p), r * std::cos(p), 0.0};
}

KWZVec3 cornerArm2(double alphaDegrees, double degrees, double r)
{
    const double a = alphaDegrees * M_PI / 180.0;
    const double p = degrees * M_PI / 180.0;
    return {r * std::sin(p) * std::cos(a), r * std::cos(p), r * std::sin(p) * std::sin(a)};
}

ExtrudeShell cornerShell(const std::vector<KWZVec3>& points, std::vector<int> triangles, std::vector<int> quads)
{
    ExtrudeShell shell;
    for (std::size_t i = 0; i < points.size(); ++i) {
        shell.ids.push_back(static_cast<int>(i) + 1);
        shell.xyz.insert(shell.xyz.end(), points[i].begin(), points[i].end());
    }
    shell.triangles = std::move(triangles);
    shell.quadrilaterals = std::move(quads);
    return shell;
}

// Four triangles: two on each arm, node 1 with two free and two inner edges.
ExtrudeShell cornerTriangleFan(double alpha, double phi0, double psi0)
{
    return cornerShell({{0, 0, 0}, cornerArm1(phi0, 1), cornerArm1(phi0 / 2, 1), {0, 1, 0},
                        cornerArm2(alpha, psi0 / 2, 1), cornerArm2(alpha, psi0, 1)},
                       {1, 2, 3, 1, 3, 4, 1, 4, 5, 1, 5, 6}, {});
}

// A quadrilateral and a triangle on the first arm, a quadrilateral on the second.
ExtrudeShell cornerQuadFan(double alpha, double phi0, double psi0)
{
    return cornerShell({{0, 0, 0}, cornerArm1(phi0, 1), cornerArm1(phi0 * 0.75, 1.4), cornerArm1(phi0 / 2, 1),
                        {0, 1, 0}, cornerArm2(alpha, psi0 / 2, 1.4), cornerArm2(alpha, psi0, 1)},
                       {1, 4, 5}, {1, 2, 3, 4, 1, 5, 6, 7});
}

int cornerCutTriangles(const KWZRuvVolDomain& domain)
{
    int count = 0;
    for (const KWZElementPtr& element : domain.elements)
        if (element->label >= 3000000 && element->nodes.size() == 3)
            ++count;
    return count;
}

// Nodes of the domain that are neither shell nodes nor their side copies.
KWZNodeList cornerCutPoints(KWZRuvVolDomain& domain, const KWZRuvVolMesh& mesh)
{
    KWZNodeSet known(mesh.nodes.begin(), mesh.nodes.end());
    for (const KWZNodePtr& node : mesh.nodes) {
        known.insert(domain.GetSideANode(node));
        known.insert(domain.GetSideBNode(node));
    }
    KWZNodeList cut;
    for (const KWZNodePtr& node : domain.nodes)
        if (known.count(node) == 0)
            cut.push_back(node);
    return cut;
}

struct CornerCase {
    const char* name;
    ExtrudeShell shell;
    double thickness;
    int triangles;  // made by cutting the two crossing copies
};

}  // namespace

TEST(ExtrudeCorner, CrossingCopiesAtABoundaryCornerAreCutAtOnePointAndTheSkinStaysClosed)
{
    const CornerCase cases[] = {
        {"triangle fan", cornerTriangleFan(60, 150, 90), 1.0, 2 + 2},
        {"quadrilateral fan", cornerQuadFan(90, 90, 60), 2.0, 3 + 3},
    };
    for (const CornerCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto mesh = c.shell.Mesh();
        const KWZDomainPtr domain = ExtrudeDomainOf(*mesh);
        const int start = KWZRuvVolDomain::sideElementCounter;
        domain->ExtrudeNodes(c.thickness, nullptr, kCornerTol);

        EXPECT_EQ(c.triangles, cornerCutTriangles(*domain));
        const KWZNodeList cut = cornerCutPoints(*domain, *mesh);
        ASSERT_EQ(1u, cut.size());
        const KWZNodePtr X = cut[0];
        EXPECT_EQ(-1, X->hostId);

        // The cut triangles take the first counter values, then the walls.
        std::set<int> triangleLabels;
        for (const KWZElementPtr& element : domain->elements)
            if (element->label >= 3000000 && element->nodes.size() == 3)
                triangleLabels.insert(element->label);
        std::set<int> expected;
        for (int k = 0; k < c.triangles; ++k)
            expected.insert(start + 3000000 + k);
        EXPECT_EQ(expected, triangleLabels);

        // Every cut triangle has a corner at X; so do walls of the corner's
        // boundary edges, whose offset edge entries now end at X.
        const KWZNodePtr corner = ExtrudeNodeById(*mesh, 1);
        int wallsAtX = 0;
        for (const KWZElementPtr& wall : domain->extrusionElementSet)
            for (const KWZNodePtr& node : wall->nodes)
                wallsAtX += node == X ? 1 : 0;
        EXPECT_GE(wallsAtX, 1);
        int entriesAtX = 0;
        for (const KWZEdgePtr& edge : domain->nodeEdges[corner]) {
            if (domain->edgeElements[edge].size() != 1)
                continue;
            for (const KWZEdgePtr& offset : {domain->sideAEdges[edge], domain->sideBEdges[edge]})
                entriesAtX += (offset->First() == X || offset->Second() == X) ? 1 : 0;
        }
        EXPECT_GE(entriesAtX, 1);
        EXPECT_EQ(wallsAtX, entriesAtX);

        ExpectClosedSkin(ExtrudeCreated(*domain, mesh->elements));
        ExpectConsistentTables(*domain);
    }
}

TEST(ExtrudeCorner, FlatSheetsAreNeverCut)
{
    // A 3 by 3 plate of unit quadrilaterals without its middle square: the
    // hole's corners have two free edges and two inner ones.
    ExtrudeShell holed = ExtrudePlate(3, 3, false);
    holed.quadrilaterals.erase(holed.quadrilaterals.begin() + 16, holed.quadrilaterals.begin() + 20);
    ExtrudeShell mixed = ExtrudePlate(4, 2, false);
    {
        // The right half as triangles.
        const ExtrudeShell triangles = ExtrudePlate(4, 2, true);
        mixed.quadrilaterals.clear();
        mixed.triangles.clear();
        const ExtrudeShell quads = ExtrudePlate(4, 2, false);
        for (int q = 0; q < 8; ++q) {
            if (q % 4 < 2)
                mixed.quadrilaterals.insert(mixed.quadrilaterals.end(), quads.quadrilaterals.begin() + 4 * q,
                                            quads.quadrilaterals.begin() + 4 * q + 4);
            else
                mixed.triangles.insert(mixed.triangles.end(), triangles.triangles.begin() + 6 * q,
                                       triangles.triangles.begin() + 6 * q + 6);
        }
    }
    struct FlatCase {
        const char* name;
        ExtrudeShell shell;
        std::size_t freeEdges;
    };
    const FlatCase cases[] = {
        {"quadrilaterals", ExtrudePlate(4, 2, false), 12},
        {"triangles", ExtrudePlate(4, 2, true), 12},
        {"mixed", mixed, 12},
        {"square hole", holed, 16},
    };
    for (const FlatCase& c : cases) {
        for (double t : {0.1, 3.0}) {
            SCOPED_TRACE(std::string(c.name) + " t=" + std::to_string(t));
            const auto mesh = c.shell.Mesh();
            const KWZDomainPtr domain = ExtrudeDomainOf(*mesh);
            domain->ExtrudeNodes(t, nullptr, kCornerTol);
            EXPECT_EQ(0, cornerCutTriangles(*domain));
            EXPECT_TRUE(cornerCutPoints(*domain, *mesh).empty());
            const KWZElementList created = ExtrudeCreated(*domain, mesh->elements);
            EXPECT_EQ(2 * mesh->elements.size() + c.freeEdges, created.size());
            EXPECT_EQ(c.freeEdges, domain->extrusionElementSet.size());
            for (const KWZNodePtr& node : mesh->nodes)
                EXPECT_NEAR(t / 2, domain->GetSideANode(node)->z, 1e-12);
            ExpectClosedSkin(created);
            ExpectConsistentTables(*domain);
        }
    }
}

TEST(ExtrudeCorner, ABoundaryNodeWithThreeEdgesIsNeverCut)
{
    // Two triangles folded flat onto each other at their common edge: the
    // copies at node 1 cross, but node 1 has only three edges.
    const ExtrudeShell shell =
        cornerShell({{0, 0, 0}, {0, 1, 0}, {-1, -1, 0}, {-1, 2, 0}}, {1, 2, 3, 1, 3, 4}, {});
    const auto mesh = shell.Mesh();
    const KWZDomainPtr domain = ExtrudeDomainOf(*mesh);
    domain->ExtrudeNodes(0.5, nullptr, kCornerTol);

    const KWZNodePtr corner = ExtrudeNodeById(*mesh, 1);
    ASSERT_EQ(3u, domain->nodeEdges[corner].size());
    KWZElementPtr copies[2][2];  // [shell element][side]
    for (const KWZElementPtr& element : domain->elements)
        for (int e = 0; e < 2; ++e) {
            if (element->label == mesh->elements[e]->label + 1000000)
                copies[e][0] = element;
            if (element->label == mesh->elements[e]->label + 2000000)
                copies[e][1] = element;
        }
    const KWZNodePtr cornerCopies[2] = {domain->GetSideANode(corner), domain->GetSideBNode(corner)};
    bool crossing = false;
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j)
            crossing = crossing || copies[0][i]->Intersects(cornerCopies[i], *copies[1][j], cornerCopies[j], kCornerTol);
    ASSERT_TRUE(crossing);
    EXPECT_EQ(0, cornerCutTriangles(*domain));
    EXPECT_TRUE(cornerCutPoints(*domain, *mesh).empty());
}

TEST(ExtrudeCorner, ASpecialEdgeAtTheCornerPreventsTheCut)
{
    const ExtrudeShell shell = cornerTriangleFan(60, 150, 90);
    for (int set = 0; set < 2; ++set) {
        SCOPED_TRACE(set);
        const auto mesh = shell.Mesh();
        const KWZDomainPtr domain = ExtrudeDomainOf(*mesh);
        // An inner edge at the corner node marked as opened by unzipping.
        const KWZEdgePtr inner = mesh->elements[1]->edges[2];
        ASSERT_TRUE(inner->First() == ExtrudeNodeById(*mesh, 1) || inner->Second() == ExtrudeNodeById(*mesh, 1));
        (set == 0 ? domain->freedEdges : domain->bridgeEdges).insert(inner);
        domain->ExtrudeNodes(1.0, nullptr, kCornerTol);
        EXPECT_EQ(0, cornerCutTriangles(*domain));
    }
}
