// Merge records of the side copies at a junction node: free edges, the
// foreign element of a copy without free edge, the order of two surface
// edges, fan elements of three or more free edges, partner records through
// the extrusion pairing, and the unsupported cases of record building.
#include "MergeNodesFixture.h"

#include <algorithm>

namespace {

// One domain extruded at a junction node n = (0, 0, 0) whose junction edge J
// runs along z: side copies A = (0, 0.05, 0) and B = (0, -0.05, 0) with the
// side copies jA and jB of J.  Tests add surface edges and elements by hand.
struct RecordScene {
    std::unique_ptr<KWZRuvVolMesh> mesh = mergeEmptyMesh(0.1);
    KWZNodePtr n = KWZMakeNode({0, 0, 0});
    KWZNodePtr j = KWZMakeNode({0, 0, 1});
    KWZEdgePtr J = mergeEdge(n, j);
    KWZDomainPtr D = KWZCftMake<KWZRuvVolDomain>(KWZElementList{}, KWZEdgeHashSet{J});
    KWZNodePtr A = KWZMakeNode({0, .05, 0});
    KWZNodePtr B = KWZMakeNode({0, -.05, 0});
    KWZEdgePtr jA = mergeEdge(A, KWZMakeNode({0, .05, 1}));
    KWZEdgePtr jB = mergeEdge(B, KWZMakeNode({0, -.05, 1}));

    RecordScene()
    {
        D->sideANodes[n] = A;
        D->sideBNodes[n] = B;
        D->sideAEdges[J] = jA;
        D->sideBEdges[J] = jB;
        D->sideAEdgeSources[jA] = J;
        D->sideBEdgeSources[jB] = J;
        pair(jA, jB);
        addEdge(jA);
        addEdge(jB);
        mesh->nodeDomains[A].push_back(D);
        mesh->nodeDomains[B].push_back(D);
    }

    // An edge of the domain at a side copy, entered in the mesh's tables.
    KWZEdgePtr addEdge(const KWZEdgePtr& edge, bool withDomain = true)
    {
        mergeAddNodeEdge(*mesh, edge);
        if (withDomain)
            mesh->edgeDomains[edge].push_back(D);
        return edge;
    }
    KWZEdgePtr addEdgeTo(const KWZNodePtr& from, const KWZVec3& to, bool withDomain = true)
    {
        return addEdge(mergeEdge(from, KWZMakeNode(to)), withDomain);
    }
    void pair(const KWZEdgePtr& a, const KWZEdgePtr& b)
    {
        D->edgeExtrusions[a] = b;
        D->edgeExtrusions[b] = a;
    }
    // An element over the nodes, with the given edges, entered in the mesh's
    // nodeElements and edgeElements.
    KWZElementPtr addElement(const KWZNodeList& nodes, const KWZEdgeList& edges)
    {
        const KWZElementPtr element = KWZCftMake<KWZNIB3DElement>(1, nodes, edges);
        for (const KWZNodePtr& node : nodes)
            mesh->nodeElements[node].insert(element);
        for (const KWZEdgePtr& edge : edges)
            mesh->edgeElements[edge].insert(element);
        return element;
    }
    KWZRuvVolJunction junction(const KWZNodeList& mergeList) const
    {
        KWZRuvVolJunction junction;
        junction.node = n;
        junction.junctionEdges = {J};
        junction.mergeList = mergeList;
        return junction;
    }
};

bool recordsHasFreeEdge(const MergeRecord& r, const KWZEdgePtr& edge)
{
    return std::find(r.freeEdges.begin(), r.freeEdges.end(), edge) != r.freeEdges.end();
}

}  // namespace

TEST(MergeRecords, ListHasEdgeComparesTheTwoNodes)
{
    const KWZNodePtr p = KWZMakeNode({0, 0, 0});
    const KWZNodePtr q = KWZMakeNode({1, 0, 0});
    const KWZNodePtr r = KWZMakeNode({0, 1, 0});
    const KWZEdgePtr pq = mergeEdge(p, q);
    struct Case {
        const char* name;
        KWZEdgeList list;
        bool expected;
    };
    const Case cases[] = {
        {"another edge object over the same nodes, made the other way round", {mergeEdge(r, p), mergeEdge(q, p)}, true},
        {"edges over other nodes only", {mergeEdge(p, r), mergeEdge(q, r)}, false},
        {"an empty list", {}, false},
        {"empty entries are passed over", {KWZEdgePtr(), pq}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.expected, KWZRuvVolMesh::ListHasEdge(pq, c.list));
    }
    EXPECT_FALSE(KWZRuvVolMesh::ListHasEdge(KWZEdgePtr(), {pq}));
}

// One free edge: edge1 and point1; the partner takes the extrusion of that
// edge and no edge2.  Side copies of the junction edge, rising edges and
// edges that a domain holds as extrusion edges are not free; an edge without
// domain is.
TEST(MergeRecords, OneFreeEdgeAndThePartnerThroughTheExtrusionPairing)
{
    RecordScene s;
    const KWZEdgePtr eA = s.addEdgeTo(s.A, {1, .05, 0});
    const KWZEdgePtr eB = s.addEdgeTo(s.B, {1, -.05, 0});
    s.pair(eA, eB);
    const KWZEdgePtr rising = s.addEdge(mergeEdge(s.A, s.B));
    s.D->extrusionEdgeSet.insert(rising);

    KWZRuvVolJunction junction = s.junction({s.A, s.B});
    MergeRecordingReporter reporter;
    s.mesh->BuildMergeRecords(junction, &reporter);
    ASSERT_EQ(2u, junction.records.size());
    const MergeRecord& r = junction.records[0];
    EXPECT_EQ(s.A, r.node);
    EXPECT_EQ((KWZEdgeList{eA}), r.freeEdges);
    EXPECT_EQ(eA, r.edge1);
    EXPECT_EQ(eA->GetOtherNode(s.A), r.point1);
    EXPECT_FALSE(r.edge2);
    EXPECT_FALSE(r.point2);
    EXPECT_FALSE(r.element);
    EXPECT_EQ(0.0, r.angle);
    EXPECT_EQ(0, r.touch);
    EXPECT_FALSE(r.mergedNode);

    const MergeRecord& p = junction.records[1];
    EXPECT_EQ(s.B, p.node);
    EXPECT_TRUE(p.freeEdges.empty());
    EXPECT_EQ(eB, p.edge1);
    EXPECT_EQ(eB->GetOtherNode(s.B), p.point1);
    EXPECT_FALSE(p.edge2);
    EXPECT_TRUE(reporter.messages.empty());

    // An edge without domain at A is free too: two free edges now.
    RecordScene t;
    const KWZEdgePtr tA = t.addEdgeTo(t.A, {1, .05, 0});
    const KWZEdgePtr loose = t.addEdgeTo(t.A, {-1, .05, 0}, false);
    KWZRuvVolJunction only = t.junction({t.A});
    t.mesh->BuildMergeRecords(only, nullptr);
    ASSERT_EQ(1u, only.records.size());
    EXPECT_EQ(2u, only.records[0].freeEdges.size());
    EXPECT_TRUE(recordsHasFreeEdge(only.records[0], tA));
    EXPECT_TRUE(recordsHasFreeEdge(only.records[0], loose));
}

TEST(MergeRecords, PartnerTakesTheExtrusionOfBothEdges)
{
    RecordScene s;
    // Two free edges at A of which only the first touches a side copy of the
    // junction edge through its element: it stays edge1 in any order.
    const KWZEdgePtr eX = s.addEdgeTo(s.A, {1, .05, 0});
    const KWZEdgePtr eY = s.addEdgeTo(s.A, {-1, .05, .5});
    const KWZEdgePtr fX = s.addEdgeTo(s.B, {1, -.05, 0});
    const KWZEdgePtr fY = s.addEdgeTo(s.B, {-1, -.05, .5});
    s.pair(eX, fX);
    s.pair(eY, fY);
    s.addElement({s.A, eX->GetOtherNode(s.A), s.jA->GetOtherNode(s.A)}, {eX, s.jA});
    const KWZEdgePtr plain = s.addEdgeTo(eY->GetOtherNode(s.A), {-2, .05, 0});
    s.addElement({s.A, eY->GetOtherNode(s.A), plain->GetOtherNode(eY->GetOtherNode(s.A))}, {eY, plain});

    KWZRuvVolJunction junction = s.junction({s.A, s.B});
    s.mesh->BuildMergeRecords(junction, nullptr);
    ASSERT_EQ(2u, junction.records.size());
    const MergeRecord& r = junction.records[0];
    EXPECT_EQ(eX, r.edge1);
    EXPECT_EQ(eX->GetOtherNode(s.A), r.point1);
    EXPECT_EQ(eY, r.edge2);
    EXPECT_EQ(eY->GetOtherNode(s.A), r.point2);
    const MergeRecord& p = junction.records[1];
    EXPECT_EQ(fX, p.edge1);
    EXPECT_EQ(fX->GetOtherNode(s.B), p.point1);
    EXPECT_EQ(fY, p.edge2);
    EXPECT_EQ(fY->GetOtherNode(s.B), p.point2);
}

// Both surface edges touch a side copy of the junction edge: edge1 is the one
// whose far end deviates more from the line of the junction edge (z axis).
TEST(MergeRecords, TwoTouchingEdgesAreOrderedByTheirDeviationFromTheJunctionLine)
{
    RecordScene s;
    const KWZEdgePtr steep = s.addEdgeTo(s.A, {.05, .05, 1});  // nearly along the junction
    const KWZEdgePtr flat = s.addEdgeTo(s.A, {1, .05, .1});     // nearly across it
    s.addElement({s.A, steep->GetOtherNode(s.A)}, {steep, s.jA});
    s.addElement({s.A, flat->GetOtherNode(s.A)}, {flat, s.jA});
    KWZRuvVolJunction junction = s.junction({s.A});
    s.mesh->BuildMergeRecords(junction, nullptr);
    ASSERT_EQ(1u, junction.records.size());
    EXPECT_EQ(flat, junction.records[0].edge1);
    EXPECT_EQ(steep, junction.records[0].edge2);
}

// A side copy without free edge: the first element (by serial) that is no
// extrusion element of its domains, with its opposite point.
TEST(MergeRecords, ACopyWithoutFreeEdgeTakesItsFirstForeignElement)
{
    struct Case {
        const char* name;
        bool quadrilateral;
    };
    const Case cases[] = {{"triangle: a new node at the middle of the opposite side", false},
                          {"quadrilateral: its diagonal corner itself", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordScene s;
        // A side wall of the domain at A and B comes first by serial.
        const KWZNodePtr w = KWZMakeNode({0, 0, -1});
        const KWZElementPtr wall = s.addElement({s.A, s.B, w}, {});
        s.D->extrusionElementSet.insert(wall);
        KWZNodeList nodesA = {s.A, KWZMakeNode({1, .05, 0}), KWZMakeNode({1, .05, 1})};
        KWZNodeList nodesB = {s.B, KWZMakeNode({1, -.05, 0}), KWZMakeNode({1, -.05, 1})};
        if (c.quadrilateral) {
            nodesA.push_back(KWZMakeNode({0, .05, 1}));
            nodesB.push_back(KWZMakeNode({0, -.05, 1}));
        }
        const KWZElementPtr tA = s.addElement(nodesA, {});
        const KWZElementPtr tB = s.addElement(nodesB, {});
        s.D->elementExtrusions[tA] = tB;
        s.D->elementExtrusions[tB] = tA;

        KWZRuvVolJunction junction = s.junction({s.A, s.B});
        s.mesh->BuildMergeRecords(junction, nullptr);
        ASSERT_EQ(2u, junction.records.size());
        const MergeRecord& r = junction.records[0];
        EXPECT_EQ(tA, r.element);
        EXPECT_FALSE(r.edge1);
        ASSERT_TRUE(r.point1);
        const MergeRecord& p = junction.records[1];
        EXPECT_EQ(tB, p.element);
        ASSERT_TRUE(p.point1);
        if (c.quadrilateral) {
            EXPECT_EQ(nodesA[2], r.point1);
            EXPECT_EQ(nodesB[2], p.point1);
        } else {
            mergeExpectAt({1, .05, .5}, r.point1);
            EXPECT_EQ(-1, r.point1->hostId);
            mergeExpectAt({1, -.05, .5}, p.point1);
        }
    }
}

// Three or more free edges: the fan elements (two free edges each) decide;
// an edge bounding exactly one fan element qualifies, a later one replaces
// edge2.  Without a side copy of a junction edge beside edge1 the pair is
// swapped.
TEST(MergeRecords, FanElementsChooseTheSurfaceEdgesOfManyFreeEdges)
{
    RecordScene s;
    const KWZEdgePtr f1 = s.addEdgeTo(s.A, {1, .05, 0});
    const KWZEdgePtr f2 = s.addEdgeTo(s.A, {1, .05, 1});
    const KWZEdgePtr f3 = s.addEdgeTo(s.A, {0, .05, 2});
    const KWZEdgePtr f4 = s.addEdgeTo(s.A, {-1, .05, 1});
    // f4 bounds three fan elements, f1, f2 and f3 one each.
    for (const KWZEdgePtr& f : {f1, f2, f3})
        s.addElement({s.A, f->GetOtherNode(s.A), f4->GetOtherNode(s.A)}, {f, f4});
    KWZRuvVolJunction junction = s.junction({s.A});
    MergeRecordingReporter reporter;
    s.mesh->BuildMergeRecords(junction, &reporter);
    ASSERT_EQ(1u, junction.records.size());
    const MergeRecord& r = junction.records[0];
    ASSERT_EQ(4u, r.freeEdges.size());
    KWZEdgeList qualifying;
    for (const KWZEdgePtr& f : r.freeEdges)
        if (f != f4)
            qualifying.push_back(f);
    // The first qualifying edge was edge1, the third replaced the second as
    // edge2, then the pair was swapped.
    EXPECT_EQ(qualifying[2], r.edge1);
    EXPECT_EQ(qualifying[2]->GetOtherNode(s.A), r.point1);
    EXPECT_EQ(qualifying[0], r.edge2);
    EXPECT_EQ(qualifying[0]->GetOtherNode(s.A), r.point2);
    EXPECT_TRUE(reporter.messages.empty());
}

TEST(MergeRecords, FanEdgesBesideTheJunctionCopyAreOrderedByDeviation)
{
    RecordScene s;
    const KWZEdgePtr steep = s.addEdgeTo(s.A, {.05, .05, 1});
    const KWZEdgePtr flat = s.addEdgeTo(s.A, {1, .05, .1});
    const KWZEdgePtr middle = s.addEdgeTo(s.A, {1, .05, 1});
    // Fan: (steep, middle) and (middle, flat); both outer edges also lie
    // beside the side copy jA of the junction edge.
    s.addElement({s.A, steep->GetOtherNode(s.A), middle->GetOtherNode(s.A)}, {steep, middle});
    s.addElement({s.A, middle->GetOtherNode(s.A), flat->GetOtherNode(s.A)}, {middle, flat});
    s.addElement({s.A, steep->GetOtherNode(s.A)}, {steep, s.jA});
    s.addElement({s.A, flat->GetOtherNode(s.A)}, {flat, s.jA});
    KWZRuvVolJunction junction = s.junction({s.A});
    s.mesh->BuildMergeRecords(junction, nullptr);
    ASSERT_EQ(1u, junction.records.size());
    EXPECT_EQ(flat, junction.records[0].edge1);
    EXPECT_EQ(steep, junction.records[0].edge2);
}

TEST(MergeRecords, PartnerTests)
{
    // A merge list A, B, C where C is another domain's copy of the node.
    RecordScene s;
    const KWZEdgePtr eA = s.addEdgeTo(s.A, {1, .05, 0});
    const KWZEdgePtr eB = s.addEdgeTo(s.B, {1, -.05, 0});
    const KWZDomainPtr other = KWZCftMake<KWZRuvVolDomain>(KWZElementList{}, KWZEdgeHashSet{s.J});
    const KWZNodePtr C = KWZMakeNode({.05, 0, 0});
    other->sideANodes[s.n] = C;
    s.mesh->nodeDomains[C].push_back(other);
    const KWZEdgePtr eC = mergeEdge(C, KWZMakeNode({.05, 1, 0}));
    mergeAddNodeEdge(*s.mesh, eC);
    s.mesh->edgeDomains[eC].push_back(other);

    struct Case {
        const char* name;
        bool paired;  // eA and eB are extrusions of each other
        KWZNodeList list;
        std::vector<KWZNodePtr> recordNodes;
    };
    const Case cases[] = {
        {"partner found", true, {s.A, s.B, C}, {s.A, s.B, C}},
        {"partner without edge extrusion is consumed without record", false, {s.A, s.B, C}, {s.A, C}},
        {"a copy of another source is no partner", true, {s.A, C, s.B}, {s.A, C, s.B}},
        {"the last entry gets no partner test", true, {C, s.A}, {C, s.A}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        s.D->edgeExtrusions.clear();
        if (c.paired)
            s.pair(eA, eB);
        KWZRuvVolJunction junction = s.junction(c.list);
        s.mesh->BuildMergeRecords(junction, nullptr);
        ASSERT_EQ(c.recordNodes.size(), junction.records.size());
        for (std::size_t k = 0; k < c.recordNodes.size(); ++k)
            EXPECT_EQ(c.recordNodes[k], junction.records[k].node) << k;
    }
}

// Unsupported cases of record building, with a reporter raised once per mesh
// (long message only, nothing to the reporter), without one passed over.
TEST(MergeRecords, UnsupportedCasesFollowTheReportingRule)
{
    struct Case {
        const char* name;
        int number;
        std::size_t recordsPassedOver;  // records without a reporter
    };
    const Case cases[] = {
        {"no free edge and only extrusion elements: no record", 3, 0},
        {"three free edges, none bounds exactly one fan element: empty edges", 9, 1},
        {"a copy without domain: no partner is tried", 1, 2},
        {"the partner's domain has no element extrusion: the partner gets no record", 12, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordScene s;
        KWZNodeList list = {s.A, s.B};
        if (c.number == 3) {
            const KWZElementPtr wall = s.addElement({s.A, s.B, KWZMakeNode({0, 0, -1})}, {});
            s.D->extrusionElementSet.insert(wall);
            // Alone: a partner would raise case 12 for want of an element.
            list = {s.A};
        } else if (c.number == 9) {
            // Three free edges, each of two elements with two free edges.
            const KWZEdgePtr f1 = s.addEdgeTo(s.A, {1, .05, 0});
            const KWZEdgePtr f2 = s.addEdgeTo(s.A, {1, .05, 1});
            const KWZEdgePtr f3 = s.addEdgeTo(s.A, {0, .05, 2});
            s.addElement({s.A}, {f1, f2});
            s.addElement({s.A}, {f2, f3});
            s.addElement({s.A}, {f3, f1});
            list = {s.A};
        } else if (c.number == 1) {
            s.mesh->nodeDomains.clear();
            s.addEdgeTo(s.A, {1, .05, 0});
            s.addEdgeTo(s.B, {1, -.05, 0});
        } else {
            s.addElement({s.A, KWZMakeNode({1, .05, 0}), KWZMakeNode({1, .05, 1})}, {});
        }
        KWZRuvVolJunction passed = s.junction(list);
        s.mesh->BuildMergeRecords(passed, nullptr);
        EXPECT_EQ(c.recordsPassedOver, passed.records.size());
        if (c.number == 9 && !passed.records.empty()) {
            EXPECT_FALSE(passed.records[0].edge1);
            EXPECT_FALSE(passed.records[0].edge2);
            EXPECT_EQ(3u, passed.records[0].freeEdges.size());
        }
        EXPECT_EQ(1, s.mesh->caseEnabled[c.number]);

        MergeRecordingReporter reporter;
        KWZRuvVolJunction raised = s.junction(list);
        mergeExpectLogicError([&]() { s.mesh->BuildMergeRecords(raised, &reporter); },
                              "KWZRuvVolMesh::MergeDomains: Parts of this mesh are unsupported (case " +
                                  std::to_string(c.number) + ").");
        EXPECT_TRUE(reporter.messages.empty());
        EXPECT_EQ(0, s.mesh->caseEnabled[c.number]);
        KWZRuvVolJunction again = s.junction(list);
        EXPECT_NO_THROW(s.mesh->BuildMergeRecords(again, &reporter));
        EXPECT_EQ(c.recordsPassedOver, again.records.size());
    }
}
