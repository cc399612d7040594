// Node extrusion of one domain: offset copies of nodes and elements, their
// labels and pairing tables, side walls, and the fall-back for opposed
// normals.
#include "ExtrudeFixture.h"

#include <algorithm>
#include <set>

namespace {

const double kNodesTol = 1e-7;

// Counter-clockwise seen from +z, so the normal is +z and side A lies above the plane.
ExtrudeShell nodesOneQuad()
{
    return {{1, 2, 3, 4}, {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0}, {}, {1, 2, 3, 4}};
}

// The ids start at 7, so a mix-up between host ids and array positions would show.
ExtrudeShell nodesOneTriangle()
{
    return {{7, 8, 9}, {0, 0, 0, 2, 0, 0, 0, 1, 0}, {7, 8, 9}, {}};
}

// Two unit quadrilaterals at a right angle: one in z = 0, one in x = 0,
// sharing the edge from (0,0,0) to (0,1,0); consistently oriented.
ExtrudeShell nodesRightAngle()
{
    // The first quadrilateral (1, 3, 4, 2) has normal +z and the second (1, 2, 6, 5) has normal
    // +x. They run along the shared edge in opposite directions, 2 to 1 and 1 to 2, which is what
    // makes the orientation consistent.
    return {{1, 2, 3, 4, 5, 6},
            {0, 0, 0, 0, 1, 0, 1, 0, 0, 1, 1, 0, 0, 0, 1, 0, 1, 1},
            {},
            {1, 3, 4, 2, 1, 2, 6, 5}};
}

// The wall count is the number of free edges, which for a lone element is the number of its sides.
struct NodesFlatCase {
    const char* name;
    ExtrudeShell shell;
    double thickness;
    std::size_t walls;
};

}  // namespace

TEST(ExtrudeNodes, FlatElementGetsCopiesAtHalfTheThicknessLabelsAndOneWallPerEdge)
{
    const NodesFlatCase cases[] = {
        {"quadrilateral", nodesOneQuad(), 0.2, 4},
        {"triangle", nodesOneTriangle(), 0.1, 3},
        {"small quadrilateral", nodesOneQuad().Scaled(1e-4), 2e-5, 4},
        {"large triangle", nodesOneTriangle().Scaled(1e4), 500.0, 3},
    };
    for (const NodesFlatCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto mesh = c.shell.Mesh();
        const KWZDomainPtr domain = ExtrudeDomainOf(*mesh);
        const KWZElementPtr shellElement = mesh->elements[0];
        // Read before the extrusion, because the static counter moves on with the walls and may
        // already have been advanced by other tests.
        const int firstLabel = KWZRuvVolDomain::sideElementCounter + 3000000;

        domain->ExtrudeNodes(c.thickness, nullptr, kNodesTol);

        for (const KWZNodePtr& node : mesh->nodes) {
            const KWZVec3 p = node->Position();
            const KWZNodePtr a = domain->GetSideANode(node);
            const KWZNodePtr b = domain->GetSideBNode(node);
            ASSERT_TRUE(a && b);
            EXPECT_EQ(-1, a->hostId);
            EXPECT_EQ(-1, b->hostId);
            // The bound grows with thicknesses above 1: a thickness of 500 allows 5e-10, while the
            // thinner cases stay at 1e-12.
            const double tolerance = 1e-12 * std::max(1.0, c.thickness);
            EXPECT_NEAR(p[0], a->x, tolerance);
            EXPECT_NEAR(p[1], a->y, tolerance);
            EXPECT_NEAR(c.thickness / 2, a->z, tolerance);
            EXPECT_NEAR(p[0], b->x, tolerance);
            EXPECT_NEAR(p[1], b->y, tolerance);
            EXPECT_NEAR(-c.thickness / 2, b->z, tolerance);
        }

        // The shell element first, then its two copies, then the walls.
        const KWZElementList created = ExtrudeCreated(*domain, mesh->elements);
        // This has to be an assertion, since the lines below index created[0] and created[1]
        // directly. For the quadrilateral the count is 2 + 4 = 6.
        ASSERT_EQ(2 + c.walls, created.size());
        EXPECT_EQ(shellElement, domain->elements[0]);
        const KWZElementPtr copyA = created[0];
        const KWZElementPtr copyB = created[1];
        EXPECT_EQ(shellElement->label + 1000000, copyA->label);
        EXPECT_EQ(shellElement->label + 2000000, copyB->label);
        // The pairing is stored in both directions, so either copy leads to the other.
        EXPECT_EQ(copyB, domain->elementExtrusions[copyA]);
        EXPECT_EQ(copyA, domain->elementExtrusions[copyB]);
        // Both copies keep the node order of the source. Copy B is not reversed, so its normal
        // points the same way as that of copy A.
        for (std::size_t k = 0; k < shellElement->nodes.size(); ++k) {
            EXPECT_EQ(domain->GetSideANode(shellElement->nodes[k]), copyA->nodes[k]);
            EXPECT_EQ(domain->GetSideBNode(shellElement->nodes[k]), copyB->nodes[k]);
        }
        std::set<int> wallLabels;
        for (std::size_t w = 2; w < created.size(); ++w) {
            EXPECT_EQ(4u, created[w]->nodes.size());
            EXPECT_TRUE(domain->IsExtrusionElement(created[w]));
            wallLabels.insert(created[w]->label);
        }
        std::set<int> expectedLabels;
        for (std::size_t w = 0; w < c.walls; ++w)
            expectedLabels.insert(firstLabel + static_cast<int>(w));
        EXPECT_EQ(expectedLabels, wallLabels);
        // The counter itself excludes the 3000000 offset and moves by one per wall: 4 for the
        // quadrilateral, 3 for the triangle.
        EXPECT_EQ(firstLabel - 3000000 + static_cast<int>(c.walls), KWZRuvVolDomain::sideElementCounter);

        // Offset edges pair up across the sides and name their sources.
        for (const KWZEdgePtr& edge : shellElement->edges) {
            // Looking up an edge that has no offset copy would yield a null handle, which the
            // assertion below catches before the handles serve as keys.
            const KWZEdgePtr a = domain->sideAEdges[edge];
            const KWZEdgePtr b = domain->sideBEdges[edge];
            ASSERT_TRUE(a && b);
            EXPECT_EQ(b, domain->edgeExtrusions[a]);
            EXPECT_EQ(a, domain->edgeExtrusions[b]);
            EXPECT_EQ(edge, domain->sideAEdgeSources[a]);
            EXPECT_EQ(edge, domain->sideBEdgeSources[b]);
        }
        // A wall's rising edges join a side B node to a side A node.
        EXPECT_EQ(c.walls, domain->extrusionEdgeSet.size());
        // The shell lies in z = 0 with side A above and side B below, so exactly one end of a
        // rising edge may have positive z. Which end comes first is left open.
        for (const KWZEdgePtr& rising : domain->extrusionEdgeSet) {
            const bool firstOnA = rising->First()->z > 0;
            EXPECT_NE(firstOnA, rising->Second()->z > 0);
        }
        EXPECT_EQ(mesh->nodes.size() * 3, domain->nodes.size());
        // For the triangle, two copies and three walls have 2 * 3 + 3 * 4 = 18 sides, which must
        // pair up into 9 node pairs.
        ExpectClosedSkin(created);
        ExpectConsistentTables(*domain);
    }
}

TEST(ExtrudeNodes, RightAngleFoldPutsTheFoldCopiesHalfTheThicknessFromBothPlanes)
{
    const double t = 0.3;
    const auto mesh = nodesRightAngle().Mesh();
    const KWZDomainPtr domain = ExtrudeDomainOf(*mesh);
    domain->ExtrudeNodes(t, nullptr, kNodesTol);

    // Planes z = 0 and x = 0: a fold copy is t/2 from both, off the fold edge
    // a copy is t/2 from its own plane only.
    for (int id : {1, 2}) {
        const KWZNodePtr node = ExtrudeNodeById(*mesh, id);
        for (const KWZNodePtr& copy : {domain->GetSideANode(node), domain->GetSideBNode(node)}) {
            EXPECT_NEAR(t / 2, std::fabs(copy->z), 1e-12) << id;
            EXPECT_NEAR(t / 2, std::fabs(copy->x), 1e-12) << id;
            EXPECT_NEAR(node->y, copy->y, 1e-12) << id;
        }
        // Being t/2 from two perpendicular planes puts each copy t/2 * sqrt(2) from the node. For
        // t = 0.3 that is about 0.212, and 0.424 between the two copies.
        EXPECT_NEAR(t / std::cos(M_PI / 4),
                    KWZVecDistance(domain->GetSideANode(node)->Position(), domain->GetSideBNode(node)->Position()),
                    1e-12);
    }
    // Nodes 3 and 4 belong only to the quadrilateral in z = 0, so they move straight along z and
    // keep their x.
    for (int id : {3, 4}) {
        const KWZNodePtr node = ExtrudeNodeById(*mesh, id);
        EXPECT_NEAR(t / 2, std::fabs(domain->GetSideANode(node)->z), 1e-12);
        EXPECT_NEAR(node->x, domain->GetSideANode(node)->x, 1e-12);
    }
    // The fold edge has two elements: one offset edge a side, no wall.
    const KWZElementList created = ExtrudeCreated(*domain, mesh->elements);
    // Four copies come from two elements on two sides. The eight element sides include the fold
    // twice, which leaves six free edges and so six walls.
    EXPECT_EQ(4u + 6u, created.size());
    // The first quadrilateral lists nodes 1, 3, 4, 2, so its last side, from 2 back to 1, is the
    // fold. The assertion on two users confirms the choice.
    const KWZEdgePtr fold = mesh->elements[0]->edges[3];
    ASSERT_EQ(2u, domain->edgeElements[fold].size());
    EXPECT_EQ(2u, domain->edgeElements[domain->sideAEdges[fold]].size());
    EXPECT_EQ(2u, domain->edgeElements[domain->sideBEdges[fold]].size());
    ExpectClosedSkin(created);
    ExpectConsistentTables(*domain);
}

TEST(ExtrudeNodes, CoincidentOppositeElementsReportEachNodeOnceAndOffsetTheFullThickness)
{
    const double t = 0.2;
    // The same triangle twice, in opposite orientations.
    const ExtrudeShell shell{{11, 12, 13}, {0, 0, 0, 1, 0, 0, 0, 1, 0}, {11, 12, 13, 11, 13, 12}, {}};
    const auto mesh = shell.Mesh();
    const KWZDomainPtr domain = ExtrudeDomainOf(*mesh);
    ExtrudeRecordingReporter reporter;
    domain->ExtrudeNodes(t, &reporter, kNodesTol);

    // Three messages for two triangles: the report is made per node, not per element at the node.
    ASSERT_EQ(3u, reporter.messages.size());
    EXPECT_EQ(0, reporter.flushes);
    for (int id : {11, 12, 13}) {
        // The comparison is with the whole message, including its leading spaces and final
        // newline.
        const std::string line = "  Extrude failed for node " + std::to_string(id) +
                                 ". Most likely colocated elements are connected to this node.\n";
        EXPECT_EQ(1, std::count(reporter.messages.begin(), reporter.messages.end(), line)) << id;
        // The first element (lowest serial) has normal +z.
        const KWZNodePtr node = ExtrudeNodeById(*mesh, id);
        // The opposite normals +z and -z cancel, so there is no mean direction to scale. The
        // copies then sit at the full t = 0.2 along the first element's normal, not at t/2 = 0.1.
        EXPECT_NEAR(t, domain->GetSideANode(node)->z, 1e-12);
        EXPECT_NEAR(-t, domain->GetSideBNode(node)->z, 1e-12);
    }
    // Every edge has two elements: no walls.
    EXPECT_EQ(4u, ExtrudeCreated(*domain, mesh->elements).size());
    EXPECT_TRUE(domain->extrusionElementSet.empty());
}

TEST(ExtrudeNodes, WithoutReporterOpposedNormalsAreSilent)
{
    const ExtrudeShell shell{{11, 12, 13}, {0, 0, 0, 1, 0, 0, 0, 1, 0}, {11, 12, 13, 11, 13, 12}, {}};
    const auto mesh = shell.Mesh();
    const KWZDomainPtr domain = ExtrudeDomainOf(*mesh);
    // The fall-back must not depend on a reporter being present; the offset checked below is the
    // same full thickness as with one.
    domain->ExtrudeNodes(0.2, nullptr, kNodesTol);
    EXPECT_NEAR(0.2, domain->GetSideANode(ExtrudeNodeById(*mesh, 12))->z, 1e-12);
}

TEST(ExtrudeNodes, SpecialEdgesGetNoWall)
{
    // Each of the edge sets that mark where a sheet was opened or meets
    // another sheet keeps the free edge of a single quadrilateral wall-less.
    for (int set = 0; set < 5; ++set) {
        SCOPED_TRACE(set);
        const auto mesh = nodesOneQuad().Mesh();
        const KWZDomainPtr domain = ExtrudeDomainOf(*mesh);
        const KWZEdgePtr special = mesh->elements[0]->edges[1];
        // Pointers, not copies, so that the insertion reaches the domain's own set. It must come
        // before ExtrudeNodes, which is where walls are made or left out.
        KWZEdgeHashSet* sets[] = {&domain->nonManifoldEdges, &domain->duplicatedChainEdges,
                                  &domain->splitNonManifoldEdges, &domain->bridgeEdges, &domain->freedEdges};
        sets[set]->insert(special);
        domain->ExtrudeNodes(0.1, nullptr, kNodesTol);
        // The quadrilateral has four free edges, and the marked one is skipped.
        EXPECT_EQ(3u, domain->extrusionElementSet.size());
        for (const KWZElementPtr& wall : domain->extrusionElementSet) {
            // A wall on the marked edge would contain the side A copies of both its ends. A wall
            // on a neighbouring edge contains only one of them, so both must be tested together.
            const KWZNodeSet wallNodes(wall->nodes.begin(), wall->nodes.end());
            const bool onSpecial = wallNodes.count(domain->GetSideANode(special->First())) != 0 &&
                                   wallNodes.count(domain->GetSideANode(special->Second())) != 0;
            EXPECT_FALSE(onSpecial);
        }
    }
}

TEST(ExtrudeNodes, WallFollowsTheEdgesCanonicalNodeOrder)
{
    const auto mesh = nodesOneTriangle().Mesh();
    const KWZDomainPtr domain = ExtrudeDomainOf(*mesh);
    domain->ExtrudeNodes(0.1, nullptr, kNodesTol);
    for (const KWZEdgePtr& edge : mesh->elements[0]->edges) {
        const KWZNodePtr& f = edge->First();
        const KWZNodePtr& s = edge->Second();
        // The order is up side B from first to second, then back along side A. It follows the
        // edge's own First and Second, which need not match the direction in which the element
        // runs along that side.
        const KWZNodeList expected = {domain->GetSideBNode(f), domain->GetSideBNode(s), domain->GetSideANode(s),
                                      domain->GetSideANode(f)};
        int matches = 0;
        // List equality is strict: a wall with the same four nodes rotated or reversed does not
        // count as a match.
        for (const KWZElementPtr& wall : domain->extrusionElementSet)
            matches += wall->nodes == expected ? 1 : 0;
        EXPECT_EQ(1, matches);
    }
}

TEST(ExtrudeNodes, LabelsRunOnOneCounterAcrossDomains)
{
    const auto first = nodesOneTriangle().Mesh();
    const auto second = nodesOneQuad().Mesh();
    const KWZDomainPtr d1 = ExtrudeDomainOf(*first);
    const KWZDomainPtr d2 = ExtrudeDomainOf(*second);
    const int start = KWZRuvVolDomain::sideElementCounter;
    d1->ExtrudeNodes(0.1, nullptr, kNodesTol);
    d2->ExtrudeNodes(0.1, nullptr, kNodesTol);
    std::set<int> labels;
    for (const KWZDomainPtr* d : {&d1, &d2})
        for (const KWZElementPtr& wall : (*d)->extrusionElementSet)
            labels.insert(wall->label);
    std::set<int> expected;
    // Three walls of the triangle and four of the quadrilateral give offsets 0 to 6 without a gap
    // or repeat.
    for (int k = 0; k < 7; ++k)
        expected.insert(start + 3000000 + k);
    EXPECT_EQ(expected, labels);
    // The starting value, 1073741824, only has to exceed the labels so that the first wall
    // replaces it.
    int lowestOfSecond = 1 << 30;
    for (const KWZElementPtr& wall : d2->extrusionElementSet)
        lowestOfSecond = std::min(lowestOfSecond, wall->label);
    // The first domain used offsets 0 to 2, so the second must begin at 3. The combined set above
    // would not show which domain received which labels.
    EXPECT_EQ(start + 3000000 + 3, lowestOfSecond);
}

TEST(ExtrudeNodes, DegenerateTriangleKeepsItsCopiesAtTheNodes)
{
    // Three collinear nodes: no normal; the copies sit on the nodes and the
    // extrusion still completes.
    const ExtrudeShell shell{{1, 2, 3}, {0, 0, 0, 1, 0, 0, 2, 0, 0}, {1, 2, 3}, {}};
    const auto mesh = shell.Mesh();
    const KWZDomainPtr domain = ExtrudeDomainOf(*mesh);
    domain->ExtrudeNodes(0.1, nullptr, kNodesTol);
    for (const KWZNodePtr& node : mesh->nodes)
        EXPECT_NEAR(0.0, ExtrudeDistance(domain->GetSideANode(node), node->Position()), 1e-12);
    // Walls depend on the edges being free, not on a usable normal, so all three sides still get
    // one.
    EXPECT_EQ(3u, domain->extrusionElementSet.size());
}

TEST(ExtrudeNodes, ANormalPointingAwayFromTheMeanGainsWeight)
{
    // Node 1 carries two triangles in z = 0 (normal +z) and one folded back
    // over them at 30 degrees (normal at 150 degrees from +z).  The weighted
    // mean counts the folded normal twice, so the copy lies t/2 from both
    // planes; a plain mean of the three normals would not.
    const double s = std::sin(M_PI / 6);
    const double c = std::cos(M_PI / 6);
    const double h = std::sqrt(0.5);
    // Triangles (1, 2, 3) and (1, 3, 4) split the quarter between the x and y axes at 45 degrees;
    // (1, 4, 5) rises from the y axis towards node 5.
    const ExtrudeShell shell{{1, 2, 3, 4, 5},
                             {0, 0, 0, 1, 0, 0, h, h, 0, 0, 1, 0, c, 0, s},
                             {1, 2, 3, 1, 3, 4, 1, 4, 5},
                             {}};
    const double t = 0.2;
    const auto mesh = shell.Mesh();
    const KWZDomainPtr domain = ExtrudeDomainOf(*mesh);
    domain->ExtrudeNodes(t, nullptr, kNodesTol);

    // The cross product of (0, 1, 0) and (c, 0, s), the sides of the folded triangle at node 1.
    // Twice this plus twice +z is about (1, 0, 0.268), whose dot product with either normal is
    // 0.268, so it bisects them. The plain sum (0.5, 0, 1.134) gives 1.134 with +z but -0.732 with
    // the folded normal.
    const KWZVec3 folded{s, 0.0, -c};
    // Node 4 has one triangle from each plane, so there even the plain sum is the bisector; node 1
    // is the one that needs the extra weight.
    for (int id : {1, 4}) {
        SCOPED_TRACE(id);
        const KWZVec3 a = domain->GetSideANode(ExtrudeNodeById(*mesh, id))->Position();
        const KWZVec3 p = ExtrudeNodeById(*mesh, id)->Position();
        // Both nodes lie in z = 0, so the copy's z is already its distance from that plane. The
        // folded plane needs the offset projected onto its normal.
        EXPECT_NEAR(t / 2, a[2], 1e-12);
        EXPECT_NEAR(t / 2, KWZVecDot(KWZVecSub(a, p), folded), 1e-12);
    }
}
