// Extrusion of every domain of a volumizer mesh: the domains' tables folded
// back into the mesh's, the rewrites of unzipped elements repeated there,
// one label counter across domains, and the pinch nodes.
#include "ExtrudeFixture.h"

#include <set>

#include "MeshGeometryTestBase.h"
#include "ReferenceShells.h"
#include "ReportCaptureTestBase.h"

namespace {

const double kDomainsTol = 1e-7;

// The arrays handed over here belong to the by-value parameter, so they last only until this
// function returns.
std::unique_ptr<KWZRuvVolMesh> domainsMeshOf(qorhost::ReferenceShell shell)
{
    return KWZRuvVolMeshFromArrays(shell.numNodes(), shell.idData(), shell.xyzData(), shell.numTriangles(),
                                   shell.triangleData(), shell.numQuadrilaterals(), shell.quadrilateralData());
}

// Splits and extrudes the mesh as the algorithm driver does.
void domainsExtrude(KWZRuvVolMesh& mesh, double thickness, KWZRuvVolProgressReporter* reporter = nullptr)
{
    // The order matters: the split fills mesh.domains, and ExtrudeDomains works on what it finds
    // there. Called without the split, it changes nothing, as the first test below shows.
    mesh.SetThickness(thickness);
    mesh.SplitMeshInDomains(nullptr);
    mesh.ExtrudeDomains(reporter, kDomainsTol);
}

bool domainsUses(const KWZElementPtr& element, const KWZNodePtr& node)
{
    // Index 0 is a valid position, so the comparison must include zero; a negative index is read
    // as "not a node of this element".
    return element->GetNodeIndex(node) >= 0;
}

// The mesh's tables describe its elements exactly: every element at its
// nodes and edges, every edge at both its ends, and no entry naming an
// element or edge that does not touch the key.
void expectConsistentMesh(const KWZRuvVolMesh& mesh)
{
    // First direction: from the elements to the tables, which finds entries that are missing. The
    // mesh is const, so the maps are read with find. A failed ASSERT leaves only this helper, and
    // the calling test goes on.
    for (const KWZElementPtr& element : mesh.elements) {
        for (const KWZNodePtr& node : element->nodes) {
            EXPECT_EQ(1u, mesh.nodes.count(node)) << "element " << element->label;
            const auto users = mesh.nodeElements.find(node);
            ASSERT_TRUE(users != mesh.nodeElements.end());
            EXPECT_EQ(1u, users->second.count(element)) << "element " << element->label;
        }
        for (const KWZEdgePtr& edge : element->edges) {
            EXPECT_EQ(1u, mesh.edges.count(edge)) << "element " << element->label;
            const auto users = mesh.edgeElements.find(edge);
            ASSERT_TRUE(users != mesh.edgeElements.end());
            EXPECT_EQ(1u, users->second.count(element)) << "element " << element->label;
        }
    }
    for (const KWZEdgePtr& edge : mesh.edges) {
        // Looping over the addresses visits both ends without copying the node handles.
        for (const KWZNodePtr* end : {&edge->First(), &edge->Second()}) {
            const auto entry = mesh.nodeEdges.find(*end);
            ASSERT_TRUE(entry != mesh.nodeEdges.end());
            EXPECT_EQ(1u, entry->second.count(edge));
        }
        const auto users = mesh.edgeElements.find(edge);
        // An edge left in mesh.edges after its last element moved to a replacement edge fails
        // here, whether its table entry is gone or merely empty.
        EXPECT_TRUE(users != mesh.edgeElements.end() && !users->second.empty()) << "an edge no element uses";
    }
    // Second direction: from the tables back to the elements, which finds stale entries, such as
    // an element still listed at a node it was rewritten away from. A key with an empty set
    // passes, so tests may look up absent keys with operator[] before calling this helper.
    for (const auto& entry : mesh.nodeElements)
        for (const KWZElementPtr& element : entry.second)
            EXPECT_TRUE(domainsUses(element, entry.first)) << "element " << element->label << " at a foreign node";
    for (const auto& entry : mesh.edgeElements)
        for (const KWZElementPtr& element : entry.second)
            EXPECT_TRUE(element->HasEdge(*entry.first)) << "element " << element->label << " at a foreign edge";
    for (const auto& entry : mesh.nodeEdges)
        for (const KWZEdgePtr& edge : entry.second)
            EXPECT_TRUE(edge->First() == entry.first || edge->Second() == entry.first);
}

std::size_t domainsFreeEdges(const KWZRuvVolMesh& mesh)
{
    std::size_t count = 0;
    // An edge with exactly one user is free, and a plain sheet gets one wall on it. The count has
    // to be taken before the extrusion adds its own elements and edges to the table.
    for (const auto& entry : mesh.edgeElements)
        count += entry.second.size() == 1 ? 1 : 0;
    return count;
}

// Three sheets on the chain c0 c1 c2 (an L in z = 0): a triangle over both
// chain edges, and two strips of quadrilaterals hanging below and standing
// above the chain.  Given as one domain, the triangle is an extra wing with
// two chain edges.
qorhost::ReferenceShell domainsChainCorner()
{
    qorhost::ReferenceShell s;
    s.nodeIds = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    s.xyz = {0, 0, 0, 1, 0, 0, 1, 1, 0,     // c0 c1 c2
             0, 0, -1, 1, 0, -1, 1, 1, -1,  // below
             0, 0, 1, 1, 0, 1, 1, 1, 1};    // above
    // Nodes 1-2 are shared by the first and third quadrilaterals and the triangle, nodes 2-3 by
    // the second and fourth and the triangle. Both chain edges thus have three users and are
    // non-manifold, while side 3-1 belongs to the triangle alone. The strip below runs along the
    // chain from c0 to c2, the strip above runs back.
    s.quadrilaterals = {1, 2, 5, 4, 2, 3, 6, 5, 2, 1, 7, 8, 3, 2, 8, 9};
    s.triangles = {1, 2, 3};
    return s;
}

using ExtrudeDomainsReportTest = ReportCaptureTest<ReferenceHostTestBase>;

}  // namespace

TEST(ExtrudeDomains, WithoutDomainsTheMeshIsLeftAlone)
{
    // Both an empty mesh and a filled one go through ExtrudeDomains without a preceding split, so
    // mesh->domains holds nothing to work on.
    for (bool empty : {true, false}) {
        SCOPED_TRACE(empty);
        const auto mesh = domainsMeshOf(empty ? qorhost::ReferenceShell() : qorhost::ReferenceShell::cornerTouchingSheets());
        const std::size_t nodes = mesh->nodes.size();
        const std::size_t edges = mesh->edges.size();
        const std::size_t elements = mesh->elements.size();
        mesh->ExtrudeDomains(nullptr, kDomainsTol);
        EXPECT_EQ(nodes, mesh->nodes.size());
        EXPECT_EQ(edges, mesh->edges.size());
        EXPECT_EQ(elements, mesh->elements.size());
        EXPECT_TRUE(mesh->nodeDomains.empty());
        EXPECT_TRUE(mesh->pinchNodes.empty());
    }
}

TEST(ExtrudeDomains, OneDomainSheetsFoldTheirSlabIntoTheMesh)
{
    struct Case {
        const char* name;
        qorhost::ReferenceShell shell;
    };
    const Case cases[] = {
        {"quadrilaterals", qorhost::ReferenceShell::plate(4, 2, qorhost::ReferenceShell::Cells::Quadrilaterals)},
        {"triangles", qorhost::ReferenceShell::plate(4, 2, qorhost::ReferenceShell::Cells::Triangles)},
        {"mixed", qorhost::ReferenceShell::plate(4, 2, qorhost::ReferenceShell::Cells::Mixed, 10, 10)},
        {"square hole", qorhost::ReferenceShell::plateWithSquareHole()},
        {"right-angle fold", qorhost::ReferenceShell::rightAngleFold()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto mesh = domainsMeshOf(c.shell);
        // This must be a copy of the list, because the extrusion appends to mesh->elements and the
        // checks below need the shell elements alone.
        const KWZElementList shell = mesh->elements;
        const std::size_t shellNodes = mesh->nodes.size();
        const std::size_t freeEdges = domainsFreeEdges(*mesh);
        domainsExtrude(*mesh, 0.1);
        ASSERT_EQ(1u, mesh->domains.size());
        const KWZDomainPtr& domain = mesh->domains[0];

        // The shell in its order, then the domain's new elements in its order.
        ASSERT_EQ(3 * shell.size() + freeEdges, mesh->elements.size());
        // The size assertion above guarantees that mesh->elements is at least as long as shell,
        // which this form of std::equal relies on.
        EXPECT_TRUE(std::equal(shell.begin(), shell.end(), mesh->elements.begin()));
        const KWZElementList made = ExtrudeCreated(*domain, shell);
        EXPECT_TRUE(std::equal(made.begin(), made.end(), mesh->elements.begin() + static_cast<long>(shell.size())));
        // A shell node stays in the mesh and gains one copy on side A and one on side B. A single
        // quadrilateral would go from 4 nodes to 12, and from 1 element to 3 * 1 + 4 = 7.
        EXPECT_EQ(3 * shellNodes, mesh->nodes.size());
        for (const KWZNodePtr& node : domain->nodes)
            EXPECT_EQ(KWZDomainList{domain}, mesh->nodeDomains[node]);
        for (const KWZEdgePtr& edge : domain->edges)
            EXPECT_EQ(KWZDomainList{domain}, mesh->edgeDomains[edge]);
        // With a single domain, equal sizes mean that the mesh has no edge beyond those of the
        // domain, since the loop above found the domain's edges in the mesh's table.
        EXPECT_EQ(domain->edges.size(), mesh->edges.size());
        EXPECT_TRUE(mesh->pinchNodes.empty());
        expectConsistentMesh(*mesh);
        // Only the new elements form the closed skin. The shell elements lie inside it, and their
        // free edges have one user, so including them would break the rule of two users per node
        // pair.
        ExpectClosedSkin(KWZElementList(mesh->elements.begin() + static_cast<long>(shell.size()), mesh->elements.end()));
    }
}

TEST(ExtrudeDomains, LabelsOfWallsRunOnOneCounterAcrossDomains)
{
    const auto mesh = domainsMeshOf(qorhost::ReferenceShell::cornerTouchingSheets());
    // The counter is static and keeps its value between tests, so the expected labels are built
    // from its value just before the extrusion rather than from a constant.
    const int start = KWZRuvVolDomain::sideElementCounter + 3000000;
    domainsExtrude(*mesh, 0.1);
    ASSERT_EQ(2u, mesh->domains.size());
    for (int d = 0; d < 2; ++d) {
        std::set<int> labels;
        for (const KWZElementPtr& wall : mesh->domains[d]->extrusionElementSet)
            labels.insert(wall->label);
        std::set<int> expected;
        // Eight walls per sheet: the first domain takes start to start + 7, the second start + 8
        // to start + 15. A label used twice within a domain would shrink the actual set and fail
        // the comparison.
        for (int k = 0; k < 8; ++k)
            expected.insert(start + 8 * d + k);
        EXPECT_EQ(expected, labels) << "domain " << d + 1;
    }
    // Side copies take the source labels plus 1000000 and 2000000.
    std::multiset<int> copyLabels;
    // The range leaves out the shell elements, labelled 1 to 8, and the walls, whose labels begin
    // at 3000000 plus the counter. Collecting into a multiset keeps repeated labels visible.
    for (const KWZElementPtr& element : mesh->elements)
        if (element->label < 3000000 && element->label > 1000000)
            copyLabels.insert(element->label);
    std::multiset<int> expectedCopies;
    for (int label = 1; label <= 8; ++label) {
        expectedCopies.insert(label + 1000000);
        expectedCopies.insert(label + 2000000);
    }
    EXPECT_EQ(expectedCopies, copyLabels);
}

TEST(ExtrudeDomains, PinchNodesAreShellNodesOfSeveralDomainsOffTheNonManifoldEdges)
{
    struct Case {
        const char* name;
        qorhost::ReferenceShell shell;
        std::size_t domains;
        std::vector<int> pinchIds;
    };
    // In the T-junction and the four sheets on a line, the domains also share nodes, but those lie
    // on non-manifold edges, so no pinch node is expected. The corner-touching sheets share a
    // single node and no edge.
    const Case cases[] = {
        {"corner-touching sheets", qorhost::ReferenceShell::cornerTouchingSheets(), 2, {9}},
        {"T-junction", qorhost::ReferenceShell::tJunction(), 3, {}},
        {"four sheets on a line", qorhost::ReferenceShell::fourSheetsOnLine(), 4, {}},
        {"plate", qorhost::ReferenceShell::plate(4, 2, qorhost::ReferenceShell::Cells::Quadrilaterals), 1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto mesh = domainsMeshOf(c.shell);
        domainsExtrude(*mesh, 0.1);
        EXPECT_EQ(c.domains, mesh->domains.size());
        std::vector<int> ids;
        for (const KWZNodePtr& node : mesh->pinchNodes)
            ids.push_back(node->hostId);
        // Comparing vectors also fails when a pinch node is listed twice, which a set would hide.
        EXPECT_EQ(c.pinchIds, ids);
        expectConsistentMesh(*mesh);
    }
    // The corner node of the touching sheets has copies in both domains.
    const auto mesh = domainsMeshOf(qorhost::ReferenceShell::cornerTouchingSheets());
    domainsExtrude(*mesh, 0.1);
    ASSERT_EQ(1u, mesh->pinchNodes.size());
    // The handle is copied out before the lookups that follow use it as a key.
    const KWZNodePtr pinch = mesh->pinchNodes[0];
    EXPECT_EQ(2u, mesh->nodeDomains[pinch].size());
    // The two sheets offset the shared node separately, so there is no single side A copy of it in
    // the mesh; a caller has to ask a particular domain.
    EXPECT_NE(mesh->domains[0]->GetSideANode(pinch), mesh->domains[1]->GetSideANode(pinch));
}

TEST(ExtrudeDomains, UnzippedElementsLeaveTheNodesAndEdgesTheyNoLongerUse)
{
    struct Case {
        const char* name;
        qorhost::ReferenceShell shell;
    };
    const Case cases[] = {
        {"three sheets on a chain", qorhost::ReferenceShell::threeSheetsOnChain(3, 2)},
        {"chain corner", domainsChainCorner()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto mesh = domainsMeshOf(c.shell);
        // Without non-manifold edges there would be nothing to unzip, and the checks on the
        // rewrite records would have no subject.
        ASSERT_FALSE(mesh->nonManifoldEdges.empty());
        // The split is left out on purpose here, as it would hand the sheets to separate domains;
        // the thickness still has to be set by hand.
        mesh->SetThickness(0.1);
        // All sheets as one domain, so that unzipping opens the chain.
        mesh->domains.push_back(ExtrudeDomainOf(*mesh));
        mesh->ExtrudeDomains(nullptr, kDomainsTol);

        const KWZRuvVolDomain& domain = *mesh->domains[0];
        // An empty list would let the loop below pass without checking anything.
        ASSERT_FALSE(domain.rewriteRecords.empty());
        std::size_t chainPairs = 0;
        for (const ElementRewrite& record : domain.rewriteRecords) {
            const KWZElementPtr& element = record.element;
            // The element must have moved in the mesh's table as well as in the domain's. Looking
            // up a node the table does not hold yields an empty set, so a removed key counts as
            // zero too.
            for (const KWZNodePtr& node : record.oldNodes)
                EXPECT_EQ(0u, mesh->nodeElements[node].count(element)) << "element " << element->label;
            for (const KWZNodePtr& node : record.newNodes)
                EXPECT_EQ(1u, mesh->nodeElements[node].count(element)) << "element " << element->label;
            // Old and new chain edges are matched by position, so the lengths must agree before
            // the loop indexes both lists with i.
            ASSERT_EQ(record.oldChainEdges.size(), record.newChainEdges.size());
            chainPairs += record.oldChainEdges.size();
            for (std::size_t i = 0; i < record.oldChainEdges.size(); ++i) {
                EXPECT_EQ(0u, mesh->edgeElements[record.oldChainEdges[i]].count(element));
                EXPECT_EQ(1u, mesh->edgeElements[record.newChainEdges[i]].count(element));
                // Only the first end is looked up here; the consistency check after the loop
                // covers both ends of the edges in the mesh.
                EXPECT_EQ(1u, mesh->nodeEdges[record.newChainEdges[i]->First()].count(record.newChainEdges[i]));
            }
            // This covers the record's other replaced edges as well, not just the pairs on the
            // chain.
            for (const KWZEdgePtr& oldEdge : record.oldEdges)
                EXPECT_EQ(0u, mesh->edgeElements[oldEdge].count(element));
        }
        // A record may carry no chain edge, so the total shows that the pair checks above ran at
        // least once.
        EXPECT_GT(chainPairs, 0u);
        // The non-manifold edges stay with the elements that still use them.
        for (const KWZEdgePtr& edge : mesh->nonManifoldEdges) {
            EXPECT_EQ(1u, mesh->edges.count(edge));
            for (const KWZElementPtr& element : mesh->edgeElements[edge])
                EXPECT_TRUE(element->HasEdge(*edge));
        }
        expectConsistentMesh(*mesh);
    }
}

TEST(ExtrudeDomains, TheTriangleAtAChainCornerLeavesBothChainEdges)
{
    const auto mesh = domainsMeshOf(domainsChainCorner());
    ASSERT_EQ(2u, mesh->nonManifoldEdges.size());
    mesh->SetThickness(0.1);
    mesh->domains.push_back(ExtrudeDomainOf(*mesh));
    // The four quadrilaterals precede the triangle in the mesh, which puts it at index 4; the
    // assertion on three nodes guards that order. The handle is taken before the extrusion and
    // still names the same element after its nodes are replaced.
    const KWZElementPtr triangle = mesh->elements[4];
    ASSERT_EQ(3u, triangle->nodes.size());
    mesh->ExtrudeDomains(nullptr, kDomainsTol);

    // The triangle's record replaces both chain edges; the mesh keeps
    // neither for the triangle.
    const KWZRuvVolDomain& domain = *mesh->domains[0];
    // The pointer refers into the domain's own list, so it is valid only while that list is
    // unchanged.
    const ElementRewrite* record = nullptr;
    for (const ElementRewrite& r : domain.rewriteRecords)
        if (r.element == triangle)
            record = &r;
    ASSERT_NE(nullptr, record);
    ASSERT_EQ(2u, record->oldChainEdges.size());
    for (const KWZEdgePtr& chain : mesh->nonManifoldEdges) {
        EXPECT_EQ(0u, mesh->edgeElements[chain].count(triangle));
        // Each chain edge began with three users. The triangle and the strip above have moved to
        // other edges, which leaves one.
        EXPECT_EQ(1u, mesh->edgeElements[chain].size());  // the strip below keeps it
    }
    // All three corners of the triangle lie on the chain, so unzipping replaces all of them, and
    // the replacements carry -1 in place of a host id.
    for (const KWZNodePtr& node : triangle->nodes)
        EXPECT_EQ(-1, node->hostId);
    expectConsistentMesh(*mesh);
}

TEST_F(ExtrudeDomainsReportTest, OneLinePerDomainWithAReporterOnly)
{
    for (bool withReporter : {true, false}) {
        SCOPED_TRACE(withReporter);
        const auto mesh = domainsMeshOf(qorhost::ReferenceShell::cornerTouchingSheets());
        ExtrudeRecordingReporter reporter;
        // The captured text grows across both passes of the loop, so the length is noted first and
        // only what this pass adds is examined.
        const std::size_t before = channel1().size();
        domainsExtrude(*mesh, 0.1, withReporter ? &reporter : nullptr);
        const std::string written = channel1().substr(before);
        if (withReporter) {
            // One search for both lines together also checks that they are adjacent and in domain
            // order.
            EXPECT_NE(std::string::npos, written.find("    Extruding domain 1\n    Extruding domain 2\n"));
        } else {
            EXPECT_EQ(std::string::npos, written.find("Extruding"));
        }
        // The lines go to the captured channel and not through ReportMessage; passing a reporter
        // merely switches them on.
        EXPECT_TRUE(reporter.messages.empty());
    }
}
