// Merging two side copies: coincident copies, the four intersections of two
// records with two surface edges each and their acceptance band, one-sided
// plane intersections, closest points of single edges, edges taken from an
// element, and the unsupported cases.
#include "MergeNodesFixture.h"

#include <set>

namespace {

struct TwoRecordCase {
    const char* name;
    KWZVec3 aNode;
    std::vector<KWZVec3> aFar;  // far ends of a's surface edges (0 to 2)
    KWZVec3 bNode;
    std::vector<KWZVec3> bFar;
    bool merged;
    KWZVec3 expected;
};

MergeRecord twoNodesRecord(const KWZVec3& node, const std::vector<KWZVec3>& far)
{
    const KWZNodePtr p1 = far.size() > 0 ? KWZMakeNode(far[0]) : KWZNodePtr();
    const KWZNodePtr p2 = far.size() > 1 ? KWZMakeNode(far[1]) : KWZNodePtr();
    return mergeRecordWithEdges(KWZMakeNode(node), p1, p2);
}

}  // namespace

// Junction node at the origin, thickness 0.1: the slab of one sheet lies at
// y = 0.05 (side copy a), the other's at x = 0.05 (side copy b); their inner
// corner is (0.05, 0.05, 0).
TEST(MergeTwoNodes, PlacesTheMergedNodeFromTheSurfaceEdgesOfBothRecords)
{
    const TwoRecordCase cases[] = {
        {"copies within 100 tol merge at the first copy",
         {0, 0, 0}, {}, {5e-6, -5e-6, 5e-6}, {}, true, {0, 0, 0}},
        {"copies 2e-5 apart without edges stay unmerged", {0, 0, 0}, {}, {2e-5, 0, 0}, {}, false, {}},
        {"two edges each, all four intersections accepted: their mean",
         {0, .05, 0}, {{1, .05, .2}, {1, .05, -.2}}, {.05, 0, 0}, {{.05, 1, .2}, {.05, 1, -.2}}, true, {.05, .05, 0}},
        {"two edges each, only X2 accepted: X2 itself",
         {0, .05, 0}, {{1, .05, 0}, {1, .05, 1}}, {.05, 0, 0}, {{.05, 1, 1}, {.05, 1, -1}}, true, {.05, .05, 0}},
        {"two edges each, none accepted: the mean of all four",
         {0, .05, 0}, {{1, .05, 1}, {1, .05, -1}}, {.05, 0, 0}, {{.05, 1, 1}, {.05, 1, -2}}, true, {.05, .05, -.0125}},
        {"one edge each: the middle of the closest points",
         {0, .05, .01}, {{1, .05, .01}}, {.05, 0, -.01}, {{.05, 1, -.01}}, true, {.05, .05, 0}},
        {"only the first has two edges: the second's edge meets the first's plane",
         {0, .05, 0}, {{1, .05, 0}, {0, .05, 1}}, {.05, 0, 0}, {{.05, 1, .5}}, true, {.05, .05, .025}},
        {"only the second has two edges: the first's edge meets the second's plane",
         {0, .05, 0}, {{1, .05, .5}}, {.05, 0, 0}, {{.05, 1, 0}, {.05, 0, 1}}, true, {.05, .05, .025}},
        {"an intersection farther than the thickness from the junction node falls back to the copies' middle",
         {0, .05, 0}, {{1, .05, 0}, {0, .05, 1}}, {.05, 0, 0}, {{.05, 1, 10}}, true, {.025, .025, 0}},
    };
    for (const TwoRecordCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto mesh = mergeEmptyMesh(0.1);
        const KWZNodePtr n = KWZMakeNode({0, 0, 0});
        MergeRecord a = twoNodesRecord(c.aNode, c.aFar);
        MergeRecord b = twoNodesRecord(c.bNode, c.bFar);
        MergeRecordingReporter reporter;
        mesh->Merge2Nodes(n, a, b, &reporter, kMergeTol);
        EXPECT_TRUE(reporter.messages.empty());
        if (!c.merged) {
            EXPECT_FALSE(a.mergedNode);
            EXPECT_FALSE(b.mergedNode);
            continue;
        }
        mergeExpectAt(c.expected, a.mergedNode);
        EXPECT_EQ(a.mergedNode, b.mergedNode);
        EXPECT_NE(a.node, a.mergedNode);
        EXPECT_EQ(-1, a.mergedNode->hostId);
    }
}

TEST(MergeTwoNodes, AnEarlierMergedNodeIsReplaced)
{
    const auto mesh = mergeEmptyMesh(0.1);
    const KWZNodePtr n = KWZMakeNode({0, 0, 0});
    MergeRecord a = twoNodesRecord({0, .05, .01}, {{1, .05, .01}});
    MergeRecord b = twoNodesRecord({.05, 0, -.01}, {{.05, 1, -.01}});
    const KWZNodePtr old = KWZMakeNode({9, 9, 9});
    a.mergedNode = old;
    b.mergedNode = old;
    mesh->Merge2Nodes(n, a, b, nullptr, kMergeTol);
    mergeExpectAt({.05, .05, 0}, a.mergedNode);
    EXPECT_EQ(a.mergedNode, b.mergedNode);
    EXPECT_EQ(1, old->RefCount());
}

// A record without surface edge but with an element takes the element's
// edges at its side copy from the mesh's nodeEdges entry.
TEST(MergeTwoNodes, TakesTheSurfaceEdgesOfARecordFromItsElement)
{
    const auto mesh = mergeEmptyMesh(0.1);
    const KWZNodePtr n = KWZMakeNode({0, 0, 0});
    const KWZNodePtr s = KWZMakeNode({.05, 0, 0});
    const KWZNodePtr q1 = KWZMakeNode({.05, 1, .2});
    const KWZNodePtr q2 = KWZMakeNode({.05, 2, 0});
    const KWZNodePtr q3 = KWZMakeNode({.05, 1, -.2});
    const KWZEdgeList quadEdges = {mergeEdge(s, q1), mergeEdge(q1, q2), mergeEdge(q2, q3), mergeEdge(q3, s)};
    const KWZElementPtr quad = KWZCftMake<KWZNIB3DElement>(7, KWZNodeList{s, q1, q2, q3}, quadEdges);
    // The side copy's edges: two of the element's and one wall edge.
    mergeAddNodeEdge(*mesh, quadEdges[0]);
    mergeAddNodeEdge(*mesh, quadEdges[3]);
    mergeAddNodeEdge(*mesh, mergeEdge(s, KWZMakeNode({.05, 0, 1})));

    MergeRecord b;
    b.node = s;
    b.element = quad;
    b.point1 = quad->GetOppositePoint(s);
    mesh->TakeEdgesFromElement(b);
    ASSERT_TRUE(b.edge1);
    ASSERT_TRUE(b.edge2);
    EXPECT_EQ((std::set<KWZNodePtr>{q1, q3}), (std::set<KWZNodePtr>{b.point1, b.point2}));
    EXPECT_TRUE(quad->HasEdge(*b.edge1));
    EXPECT_TRUE(quad->HasEdge(*b.edge2));
    EXPECT_EQ(b.point1, b.edge1->GetOtherNode(s));
    EXPECT_EQ(b.point2, b.edge2->GetOtherNode(s));

    // A record that has edge1 is left alone.
    MergeRecord withEdge = twoNodesRecord({.05, 0, 0}, {{.05, 1, 0}});
    withEdge.element = quad;
    const KWZEdgePtr edge1 = withEdge.edge1;
    mesh->TakeEdgesFromElement(withEdge);
    EXPECT_EQ(edge1, withEdge.edge1);
    EXPECT_FALSE(withEdge.edge2);

    // Merged with a record of two edges on the plane y = 0.05 (the first row
    // of the table above, with b described by its element).
    MergeRecord a = twoNodesRecord({0, .05, 0}, {{1, .05, .2}, {1, .05, -.2}});
    MergeRecord b2;
    b2.node = s;
    b2.element = quad;
    mesh->Merge2Nodes(n, a, b2, nullptr, kMergeTol);
    mergeExpectAt({.05, .05, 0}, a.mergedNode);
    EXPECT_EQ(a.mergedNode, b2.mergedNode);
}

TEST(MergeTwoNodes, ARecordWithNeitherEdgeNorUsableElementMergesNothingAndRaisesNothing)
{
    const auto mesh = mergeEmptyMesh(0.1);
    const KWZNodePtr n = KWZMakeNode({0, 0, 0});
    const KWZNodePtr s = KWZMakeNode({.05, 0, 0});
    // The element does not use any edge of the side copy's nodeEdges entry.
    const KWZElementPtr foreign = KWZMakeElement({KWZMakeNode({5, 0, 0}), KWZMakeNode({6, 0, 0}), KWZMakeNode({5, 1, 0})});
    mergeAddNodeEdge(*mesh, mergeEdge(s, KWZMakeNode({.05, 0, 1})));
    MergeRecord a = twoNodesRecord({0, .05, 0}, {{1, .05, 0}});
    MergeRecord bare;
    bare.node = s;
    MergeRecord withForeign;
    withForeign.node = s;
    withForeign.element = foreign;
    MergeRecordingReporter reporter;
    for (MergeRecord* b : {&bare, &withForeign}) {
        mesh->Merge2Nodes(n, a, *b, &reporter, kMergeTol);
        EXPECT_FALSE(a.mergedNode);
        EXPECT_FALSE(b->mergedNode);
    }
    EXPECT_TRUE(reporter.messages.empty());
}

TEST(MergeTwoNodes, UnsupportedCasesFollowTheReportingRule)
{
    struct Case {
        const char* name;
        int number;
        bool emptyNode;  // else: the first record has edge2 without point2
    };
    const Case cases[] = {{"a record without side copy", 6, true},
                          {"a record with two edges but no second far point", 16, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto mesh = mergeEmptyMesh(0.1);
        const KWZNodePtr n = KWZMakeNode({0, 0, 0});
        auto makeA = [&]() {
            MergeRecord a = twoNodesRecord({0, .05, 0}, {{1, .05, 0}, {0, .05, 1}});
            if (c.emptyNode)
                a.node = nullptr;
            else
                a.point2 = nullptr;
            return a;
        };
        MergeRecord b = twoNodesRecord({.05, 0, 0}, {{.05, 1, 0}});

        // Without a reporter the case is passed over: nothing merged.
        MergeRecord a = makeA();
        mesh->Merge2Nodes(n, a, b, nullptr, kMergeTol);
        EXPECT_FALSE(b.mergedNode);
        EXPECT_EQ(1, mesh->caseEnabled[c.number]);

        // With a reporter: the short text, then the logic error, once per mesh.
        MergeRecordingReporter reporter;
        const std::string shortText = "Parts of this mesh are unsupported (case " + std::to_string(c.number) + ").";
        mergeExpectLogicError([&]() { mesh->Merge2Nodes(n, a, b, &reporter, kMergeTol); },
                              "KWZRuvVolMesh::Merge2Nodes: " + shortText);
        ASSERT_EQ(1u, reporter.messages.size());
        EXPECT_EQ(shortText + "\n", reporter.messages[0]);
        EXPECT_EQ(0, mesh->caseEnabled[c.number]);
        EXPECT_NO_THROW(mesh->Merge2Nodes(n, a, b, &reporter, kMergeTol));
        EXPECT_EQ(1u, reporter.messages.size());
        EXPECT_FALSE(b.mergedNode);

        // A new mesh object raises it again.
        const auto other = mergeEmptyMesh(0.1);
        EXPECT_THROW(other->Merge2Nodes(n, a, b, &reporter, kMergeTol), std::logic_error);
    }
}
