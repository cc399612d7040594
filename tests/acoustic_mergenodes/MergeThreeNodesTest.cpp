// Merging three side copies: coincident copies, the common point of three
// corner planes, the centroid when the planes are dependent, edges meeting
// the planes of records with elements, corner elements, unsupported cases.
#include "MergeNodesFixture.h"

#include <set>

namespace {

// A record at node whose surface edges run to p1 and p2 (two edges).
MergeRecord threeNodesRecord(const KWZVec3& node, const KWZVec3& p1, const KWZVec3& p2)
{
    return mergeRecordWithEdges(KWZMakeNode(node), KWZMakeNode(p1), KWZMakeNode(p2));
}

MergeRecord threeNodesSingleEdge(const KWZVec3& node, const KWZVec3& p1)
{
    return mergeRecordWithEdges(KWZMakeNode(node), KWZMakeNode(p1), KWZNodePtr());
}

}  // namespace

TEST(MergeThreeNodes, CoincidentCopiesMergeAtTheFirst)
{
    const auto mesh = mergeEmptyMesh(0.1);
    const KWZNodePtr n = KWZMakeNode({0, 0, 0});
    MergeRecord r1;
    r1.node = KWZMakeNode({1, 1, 1});
    MergeRecord r2;
    r2.node = KWZMakeNode({1 + 9e-6, 1 - 9e-6, 1});
    // Within 100 tol of the second, not of the first: the chain of two tests holds.
    MergeRecord r3;
    r3.node = KWZMakeNode({1 + 1.5e-5, 1 - 1.5e-5, 1 + 5e-6});
    mesh->Merge3Nodes(n, r1, r2, r3, nullptr, kMergeTol);
    mergeExpectAt({1, 1, 1}, r1.mergedNode, 0.0);
    EXPECT_EQ(r1.mergedNode, r2.mergedNode);
    EXPECT_EQ(r1.mergedNode, r3.mergedNode);
    EXPECT_NE(r1.node, r1.mergedNode);

    // A third copy 2e-5 from the second: no shortcut, and without edges no node.
    MergeRecord far;
    far.node = KWZMakeNode({1 + 9e-6 + 2e-5, 1, 1});
    r1.mergedNode = nullptr;
    mesh->Merge3Nodes(n, r1, r2, far, nullptr, kMergeTol);
    EXPECT_FALSE(r1.mergedNode);
    EXPECT_FALSE(far.mergedNode);
}

TEST(MergeThreeNodes, ThreeRecordsWithTwoEdgesMeetAtTheCommonPointOfTheirPlanes)
{
    const auto mesh = mergeEmptyMesh(0.1);
    const KWZNodePtr n = KWZMakeNode({0, 0, 0});
    // Planes x = 1, y = 2 and z = 3.
    MergeRecord r1 = threeNodesRecord({1, 0, 0}, {1, 1, 0}, {1, 0, 1});
    MergeRecord r2 = threeNodesRecord({0, 2, 0}, {1, 2, 0}, {0, 2, 1});
    MergeRecord r3 = threeNodesRecord({0, 0, 3}, {1, 0, 3}, {0, 1, 3});
    MergeRecordingReporter reporter;
    mesh->Merge3Nodes(n, r1, r2, r3, &reporter, kMergeTol);
    mergeExpectAt({1, 2, 3}, r1.mergedNode);
    EXPECT_EQ(r1.mergedNode, r2.mergedNode);
    EXPECT_EQ(r1.mergedNode, r3.mergedNode);
    EXPECT_EQ(-1, r1.mergedNode->hostId);
    EXPECT_TRUE(reporter.messages.empty());
    // Each record now holds its corner triangle: point1, node, point2.
    for (const MergeRecord* r : {&r1, &r2, &r3}) {
        ASSERT_TRUE(r->element);
        EXPECT_EQ((KWZNodeList{r->point1, r->node, r->point2}), r->element->nodes);
        EXPECT_EQ(-1, r->element->label);
        ASSERT_EQ(3u, r->element->edges.size());
        EXPECT_EQ(r->edge1, r->element->edges[0]);
        EXPECT_EQ(r->edge2, r->element->edges[1]);
        const KWZNIB3DEdge closing(r->point2, r->point1);
        EXPECT_TRUE(r->element->edges[2]->SameNodes(closing));
    }
}

TEST(MergeThreeNodes, DependentPlanesFallBackToTheCentroidAfterTheDeterminantLine)
{
    const auto mesh = mergeEmptyMesh(0.1);
    const KWZNodePtr n = KWZMakeNode({0, 0, 0});
    // Planes z = 0, z = 1 and z = 2.
    MergeRecord r1 = threeNodesRecord({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
    MergeRecord r2 = threeNodesRecord({1, 0, 1}, {2, 0, 1}, {1, 1, 1});
    MergeRecord r3 = threeNodesRecord({2, 3, 2}, {3, 3, 2}, {2, 4, 2});
    testing::internal::CaptureStdout();
    mesh->Merge3Nodes(n, r1, r2, r3, nullptr, kMergeTol);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(std::string::npos, out.find("!(fabs(dDeterminant) > 0.010000)\n"));
    mergeExpectAt({1, 1, 1}, r1.mergedNode);
    EXPECT_EQ(r1.mergedNode, r3.mergedNode);
}

// A single-edge record between two records with triangles: the middle of the
// points where its edge meets the two planes (x = 0.5 and y = 0.6).
TEST(MergeThreeNodes, ASingleEdgeMeetsThePlanesOfTwoRecordsWithElements)
{
    struct Case {
        const char* name;
        int singlePosition;  // where the single-edge record stands among the three
    };
    const Case cases[] = {{"first", 0}, {"second", 1}, {"third", 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto mesh = mergeEmptyMesh(1.0);
        const KWZNodePtr n = KWZMakeNode({.5, .5, .5});
        MergeRecord w0 = threeNodesRecord({.5, -1, -1}, {.5, -1, 1}, {.5, 1, -1});
        MergeRecord w1 = threeNodesRecord({-1, .6, -1}, {1, .6, -1}, {-1, .6, 1});
        MergeRecord v = threeNodesSingleEdge({0, 0, 0}, {1, 1, 1});
        MergeRecord* order[3] = {&w0, &w1, &v};
        if (c.singlePosition == 0)
            order[0] = &v, order[1] = &w0, order[2] = &w1;
        else if (c.singlePosition == 1)
            order[0] = &w0, order[1] = &v, order[2] = &w1;
        mesh->Merge3Nodes(n, *order[0], *order[1], *order[2], nullptr, kMergeTol);
        mergeExpectAt({.55, .55, .55}, v.mergedNode);
        EXPECT_EQ(v.mergedNode, w0.mergedNode);
        EXPECT_EQ(v.mergedNode, w1.mergedNode);
        EXPECT_FALSE(v.element);
    }
}

TEST(MergeThreeNodes, SingleEdgesOnlyMeetThroughTheirClosestPoints)
{
    const auto mesh = mergeEmptyMesh(0.1);
    const KWZNodePtr n = KWZMakeNode({0, 0, 0});
    // Three lines through (0, 0, 0) along the axes, their copies offset.
    MergeRecord r1 = threeNodesSingleEdge({-1, 0, 0}, {1, 0, 0});
    MergeRecord r2 = threeNodesSingleEdge({0, -1, 0}, {0, 1, 0});
    MergeRecord r3 = threeNodesSingleEdge({0, 0, -1}, {0, 0, 1});
    mesh->Merge3Nodes(n, r1, r2, r3, nullptr, kMergeTol);
    mergeExpectAt({0, 0, 0}, r1.mergedNode);
    EXPECT_EQ(r1.mergedNode, r2.mergedNode);
    EXPECT_EQ(r1.mergedNode, r3.mergedNode);
}

TEST(MergeThreeNodes, MakeCornerElement)
{
    const auto mesh = mergeEmptyMesh(0.1);
    const KWZNodePtr s = KWZMakeNode({0, 0, 0});
    const KWZNodePtr q1 = KWZMakeNode({1, 0, 0});
    const KWZNodePtr q2 = KWZMakeNode({1, 1, 0});
    const KWZNodePtr q3 = KWZMakeNode({0, 1, 0});
    const KWZEdgeList quadEdges = {mergeEdge(s, q1), mergeEdge(q1, q2), mergeEdge(q2, q3), mergeEdge(q3, s)};
    const KWZElementPtr quad = KWZCftMake<KWZNIB3DElement>(3, KWZNodeList{s, q1, q2, q3}, quadEdges);
    mergeAddNodeEdge(*mesh, quadEdges[0]);
    mergeAddNodeEdge(*mesh, quadEdges[3]);
    mergeAddNodeEdge(*mesh, mergeEdge(s, KWZMakeNode({0, 0, 1})));

    // An element record: the element's two edges at the node give the points.
    MergeRecord withElement;
    withElement.node = s;
    withElement.element = quad;
    withElement.point1 = quad->GetOppositePoint(s);
    mesh->MakeCornerElement(withElement);
    EXPECT_EQ(quad, withElement.element);
    EXPECT_FALSE(withElement.edge1);
    EXPECT_FALSE(withElement.edge2);
    EXPECT_EQ((std::set<KWZNodePtr>{q1, q3}), (std::set<KWZNodePtr>{withElement.point1, withElement.point2}));

    // A single-edge record stays as it is.
    MergeRecord single = mergeRecordWithEdges(s, q1, KWZNodePtr());
    mesh->MakeCornerElement(single);
    EXPECT_FALSE(single.element);
    EXPECT_FALSE(single.point2);

    // Two edges replace any element by the corner triangle.
    MergeRecord both = mergeRecordWithEdges(s, q1, q3);
    both.element = quad;
    mesh->MakeCornerElement(both);
    ASSERT_TRUE(both.element);
    EXPECT_NE(quad, both.element);
    EXPECT_EQ((KWZNodeList{q1, s, q3}), both.element->nodes);

    // Two edges without the second far point: unchanged.
    MergeRecord missing = mergeRecordWithEdges(s, q1, q3);
    missing.point2 = nullptr;
    mesh->MakeCornerElement(missing);
    EXPECT_FALSE(missing.element);
}

TEST(MergeThreeNodes, UnsupportedCasesFollowTheReportingRule)
{
    struct Case {
        const char* name;
        int number;
        bool secondPlaneIncomplete;  // else: one record has neither edge nor element
    };
    const Case cases[] = {
        {"a triangle, a single edge and a record with neither: no step applies", 21, false},
        {"a record whose element gives only one point: its plane cannot be met", 18, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto mesh = mergeEmptyMesh(1.0);
        const KWZNodePtr n = KWZMakeNode({.5, .5, .5});
        auto run = [&](KWZRuvVolProgressReporter* reporter) {
            MergeRecord w0 = threeNodesRecord({.5, -1, -1}, {.5, -1, 1}, {.5, 1, -1});
            MergeRecord v = threeNodesSingleEdge({0, 0, 0}, {1, 1, 1});
            MergeRecord third;
            third.node = KWZMakeNode({-1, .6, -1});
            if (c.secondPlaneIncomplete) {
                // An element record whose node has one edge of its element.
                const KWZNodePtr p = KWZMakeNode({1, .6, -1});
                const KWZNodePtr q = KWZMakeNode({-1, .6, 1});
                const KWZEdgeList edges = {mergeEdge(third.node, p), mergeEdge(p, q), mergeEdge(q, third.node)};
                third.element = KWZCftMake<KWZNIB3DElement>(1, KWZNodeList{third.node, p, q}, edges);
                mergeAddNodeEdge(*mesh, edges[0]);
            }
            mesh->Merge3Nodes(n, w0, v, third, reporter, kMergeTol);
            EXPECT_FALSE(w0.mergedNode);
            EXPECT_FALSE(v.mergedNode);
            EXPECT_FALSE(third.mergedNode);
        };
        run(nullptr);
        EXPECT_EQ(1, mesh->caseEnabled[c.number]);

        MergeRecordingReporter reporter;
        const std::string shortText = "Parts of this mesh are unsupported (case " + std::to_string(c.number) + ").";
        mergeExpectLogicError([&]() { run(&reporter); }, "KWZRuvVolMesh::Merge3Nodes: " + shortText);
        ASSERT_EQ(1u, reporter.messages.size());
        EXPECT_EQ(shortText + "\n", reporter.messages[0]);
        EXPECT_EQ(0, mesh->caseEnabled[c.number]);
    }
}

TEST(MergeThreeNodes, ARecordWithoutSideCopyGetsNoMergedNode)
{
    const auto mesh = mergeEmptyMesh(0.1);
    const KWZNodePtr n = KWZMakeNode({0, 0, 0});
    MergeRecord r1 = threeNodesRecord({1, 0, 0}, {1, 1, 0}, {1, 0, 1});
    MergeRecord r2 = threeNodesRecord({0, 2, 0}, {1, 2, 0}, {0, 2, 1});
    MergeRecord r3;
    mesh->Merge3Nodes(n, r1, r2, r3, nullptr, kMergeTol);
    EXPECT_FALSE(r1.mergedNode);
    MergeRecordingReporter reporter;
    EXPECT_THROW(mesh->Merge3Nodes(n, r1, r2, r3, &reporter, kMergeTol), std::logic_error);
    EXPECT_EQ(0, mesh->caseEnabled[21]);
}
