// The collector's export into the mesh database, the shared result queries
// and the job reporters, over the reference host.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CFeWorkSpace.h"
#include "CFemFactory.h"
#include "IElement.h"
#include "INode.h"
#include "KWZRuvMeshTest.h"
#include "KWZRuvMushroomProgressReporter.h"
#include "KWZRuvResultQueries.h"
#include "MeshGeometryTestBase.h"
#include "ReportCaptureTestBase.h"

namespace {

// The arrays are flat: three coordinates per node, three node ids per triangle and four per
// quadrilateral, each in the order the queries return them.
struct ExportedMesh {
    std::vector<int> nodeIds;
    std::vector<double> coordinates;
    std::vector<int> triangleNodes;
    std::vector<int> quadNodes;
    int numTriangles = 0;
    int numQuads = 0;
};

// Everything the result queries answer, read as a driver would.
ExportedMesh readDatabase()
{
    ExportedMesh mesh;
    // The queries fill arrays owned by the caller, so the counts must be read and the vectors
    // sized before the matching fill call. The checks are EXPECT because ASSERT cannot be used in
    // a function that returns a value.
    const int n = KWZRuvQueryNumNodes();
    mesh.nodeIds.resize(n);
    mesh.coordinates.resize(3 * n);
    EXPECT_EQ(0, KWZRuvQueryNodes(mesh.nodeIds.data(), mesh.coordinates.data()));
    EXPECT_EQ(0, KWZRuvQueryNumElements(mesh.numTriangles, mesh.numQuads));
    mesh.triangleNodes.resize(3 * mesh.numTriangles);
    mesh.quadNodes.resize(4 * mesh.numQuads);
    EXPECT_EQ(0, KWZRuvQueryElements(mesh.triangleNodes.data(), mesh.quadNodes.data()));
    return mesh;
}

// Reads the element from the workspace itself, in stored node order. An unknown id gives an empty
// list, so a missing element shows as a failed comparison and not as a null access.
std::vector<int> elementNodeIds(int elementId)
{
    std::vector<int> ids;
    const IElement* element = CFeWorkSpace::getInstance()->findElement(elementId);
    if (element == nullptr)
        return ids;
    for (const INode* node : element->queryKeyNodeVector())
        ids.push_back(node->queryId());
    return ids;
}

// A unit square of host nodes 1 to 4 and two nodes without host id beyond it.
class KitExportTest : public ReferenceHostTestBase {
protected:
    // Positions 0 to 3 carry the host ids firstHostId to firstHostId + 3; positions 4 and 5 get
    // their database ids from the export.
    KWZNodeList squareNodes(int firstHostId = 1)
    {
        KWZNodeList nodes;
        const KWZVec3 corners[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
        for (int i = 0; i < 4; ++i)
            nodes.push_back(KWZMakeNode(corners[i], firstHostId + i));
        nodes.push_back(KWZMakeNode({2, 0, 0}));
        nodes.push_back(KWZMakeNode({2, 1, 0}));
        return nodes;
    }
};

}  // namespace

TEST_F(KitExportTest, HostNodesKeepTheirIdsNewNodesFollowAndElementsStartAtTwo)
{
    const KWZNodeList n = squareNodes();
    KWZRuvMeshTest collector(0, false);
    // New nodes first in the list: they are still numbered after the host nodes.
    for (int i : {4, 0, 1, 2, 5, 3})
        collector.AddNode(n[i]);
    // Ids follow the order of these calls, whatever the shape: the two quadrilaterals become 2 and
    // 3 and the triangle 4.
    collector.AddElement(KWZMakeElement({n[0], n[1], n[2], n[3]}));
    collector.AddElement(KWZMakeElement({n[1], n[4], n[5], n[2]}));
    collector.AddElement(KWZMakeElement({n[0], n[1], n[3]}));
    collector.Export();

    const ExportedMesh mesh = readDatabase();
    EXPECT_EQ((std::vector<int>{1, 2, 3, 4, 5, 6}), mesh.nodeIds);
    // Node 5 is the first node without host id in list order: (2, 0, 0).
    EXPECT_DOUBLE_EQ(2, mesh.coordinates[12]);
    EXPECT_DOUBLE_EQ(0, mesh.coordinates[13]);
    // Index 16 is 3 * 5 + 1, the y of node 6, which is n[5] at (2, 1, 0).
    EXPECT_DOUBLE_EQ(1, mesh.coordinates[16]);
    EXPECT_EQ(1, mesh.numTriangles);
    EXPECT_EQ(2, mesh.numQuads);
    // The query splits elements by shape, so the triangle added last comes back alone in its own
    // array.
    EXPECT_EQ((std::vector<int>{1, 2, 4}), mesh.triangleNodes);
    EXPECT_EQ((std::vector<int>{1, 2, 3, 4, 2, 5, 6, 3}), mesh.quadNodes);
    EXPECT_EQ((std::vector<int>{1, 2, 3, 4}), elementNodeIds(2));
    EXPECT_EQ((std::vector<int>{2, 5, 6, 3}), elementNodeIds(3));
    EXPECT_EQ((std::vector<int>{1, 2, 4}), elementNodeIds(4));
    EXPECT_EQ(nullptr, CFeWorkSpace::getInstance()->findElement(1));
    // After the export, databaseIds maps a collected node to its id: n[2] keeps host id 3, and
    // n[5], the second node without host id, got 6.
    EXPECT_EQ(3, collector.databaseIds.at(n[2]));
    EXPECT_EQ(6, collector.databaseIds.at(n[5]));
}

TEST_F(KitExportTest, CanonicalOrderStartsAtTheSmallestIdTowardsItsSmallerNeighbour)
{
    struct Case {
        std::vector<int> ids;
        std::vector<int> canonical;
    };
    // In the first case the smallest id, 3, has neighbours 7 and 9; 7 is smaller, so the list is
    // walked backwards as 3, 7, 5, 9. The starting node and the direction may change, but the ring
    // of neighbours stays the same.
    const Case cases[] = {
        {{7, 3, 9, 5}, {3, 7, 5, 9}},
        {{3, 5, 9, 7}, {3, 5, 9, 7}},
        {{9, 5, 3, 7}, {3, 5, 9, 7}},
        {{5, 9, 3}, {3, 5, 9}},
        {{3, 9, 5}, {3, 5, 9}},
    };
    for (const bool canonical : {false, true}) {
        // Each round needs an empty database. Otherwise the second round's elements would be
        // numbered after the first's, and the lookup by position + 2 would find the wrong ones.
        CFeWorkSpace::deleteInstance();
        KWZRuvMeshTest collector(0, canonical);
        std::vector<KWZNodePtr> byId(10);
        for (int id : {3, 5, 7, 9}) {
            byId[id] = KWZMakeNode({double(id), double(id * id % 7), 0}, id);
            collector.AddNode(byId[id]);
        }
        for (const Case& c : cases) {
            KWZNodeList nodes;
            for (int id : c.ids)
                nodes.push_back(byId[id]);
            collector.AddElement(KWZMakeElement(nodes));
        }
        collector.Export();
        for (size_t i = 0; i < std::size(cases); ++i) {
            SCOPED_TRACE(testing::Message() << "canonical " << canonical << " case " << i);
            // Without the flag the nodes keep the order in which they were handed over.
            EXPECT_EQ(canonical ? cases[i].canonical : cases[i].ids, elementNodeIds(int(i) + 2));
        }
    }
}

TEST_F(KitExportTest, ElementsWithoutNodesOrWithUncollectedNodesTakeNoId)
{
    const KWZNodeList n = squareNodes();
    KWZRuvMeshTest collector(0, false);
    for (const KWZNodePtr& node : n)
        collector.AddNode(node);
    // A node handed over twice is still one database node.
    collector.AddNode(n[5]);
    collector.AddElement(KWZMakeElement({n[0], n[1], n[2]}));
    collector.AddElement(KWZMakeElement({}));
    // The last node was never given to AddNode, so it has no database id and the element cannot be
    // written. Like the element without nodes before it, it uses up no number, so the next element
    // gets 3 and leaves no gap.
    collector.AddElement(KWZMakeElement({n[0], n[2], KWZMakeNode({9, 9, 9})}));
    collector.AddElement(KWZMakeElement({n[1], n[4], n[5], n[2]}));
    collector.Export();

    // Neither the repeated n[5] nor the uncollected node adds to the count.
    EXPECT_EQ(6, KWZRuvQueryNumNodes());
    EXPECT_EQ((std::vector<int>{1, 2, 3}), elementNodeIds(2));
    EXPECT_EQ((std::vector<int>{2, 5, 6, 3}), elementNodeIds(3));
    EXPECT_EQ(2, CFeWorkSpace::getInstance()->queryElementCount());
}

TEST_F(KitExportTest, ASecondExportMeetsNoEarlierIdButJoinsHostNodes)
{
    KWZRuvMeshTest first(0, false);
    const KWZNodeList n = squareNodes();
    for (const KWZNodePtr& node : n)
        first.AddNode(node);
    // This export leaves nodes 1 to 6 and elements 2 and 3, and the second one must number from
    // there.
    first.AddElement(KWZMakeElement({n[1], n[4], n[5], n[2]}));
    first.AddElement(KWZMakeElement({n[0], n[1], n[2], n[3]}));
    first.Export();

    // The same host ids at other positions, two new nodes and two elements.
    KWZRuvMeshTest second(0, false);
    KWZNodeList m;
    // These nodes reuse host ids 1 to 4 but stand at z = 10 to 13, so the coordinates show which
    // export's node the database kept.
    for (int i = 0; i < 4; ++i)
        m.push_back(KWZMakeNode({0, 0, 10.0 + i}, i + 1));
    m.push_back(KWZMakeNode({5, 5, 5}));
    m.push_back(KWZMakeNode({6, 5, 5}));
    for (const KWZNodePtr& node : m)
        second.AddNode(node);
    second.AddElement(KWZMakeElement({m[0], m[4], m[5]}));
    second.AddElement(KWZMakeElement({m[0], m[1], m[4]}));
    second.Export();

    const ExportedMesh mesh = readDatabase();
    EXPECT_EQ((std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}), mesh.nodeIds);
    // Host node 1 is the first export's node, where it was.
    EXPECT_DOUBLE_EQ(0, mesh.coordinates[2]);
    // Node 7 is the seventh node, so its x is at index 3 * 6. It is m[4], numbered after the first
    // export's highest id, 6.
    EXPECT_DOUBLE_EQ(5, mesh.coordinates[3 * 6]);
    EXPECT_EQ((std::vector<int>{1, 7, 8}), elementNodeIds(4));
    EXPECT_EQ((std::vector<int>{1, 2, 7}), elementNodeIds(5));
    // The second export took ids 4 and 5, so the first one's element 2 still has its own nodes.
    EXPECT_EQ((std::vector<int>{2, 5, 6, 3}), elementNodeIds(2));
    EXPECT_EQ(4, CFeWorkSpace::getInstance()->queryElementCount());
}

TEST_F(KitExportTest, NumbersStartAboveWhatTheDatabaseHolds)
{
    // The database holds node 50 and element 10 before the export.
    IFemFactory& factory = *CFemFactory::getInstance();
    INode* held[3];
    const double points[3][3] = {{0, 0, -1}, {1, 0, -1}, {0, 1, -1}};
    for (int i = 0; i < 3; ++i)
        held[i] = factory.createNodeWithIdAtPoint(i == 2 ? 50 : 20 + i, points[i]);
    // Creating this element by hand occupies id 10, which moves the export's first element id from
    // 2 to 11.
    ASSERT_NE(nullptr, factory.createTriaWithId(10, held));

    KWZRuvMeshTest collector(0, false);
    // The host ids are now 61 to 64, above the held 50, so the new nodes start at 65: the larger
    // of the two maxima counts.
    const KWZNodeList n = squareNodes(61);
    for (const KWZNodePtr& node : n)
        collector.AddNode(node);
    collector.AddElement(KWZMakeElement({n[4], n[5], n[0]}));
    collector.Export();
    EXPECT_EQ(65, collector.databaseIds.at(n[4]));
    EXPECT_EQ(66, collector.databaseIds.at(n[5]));
    EXPECT_EQ((std::vector<int>{65, 66, 61}), elementNodeIds(11));

    // Host ids below the largest held id: new nodes go above 50, not above the host ids.
    CFeWorkSpace::deleteInstance();
    // Just the nodes are put back, not element 10, so the element exported below gets id 2 again.
    for (int i = 0; i < 3; ++i)
        held[i] = factory.createNodeWithIdAtPoint(i == 2 ? 50 : 20 + i, points[i]);
    KWZRuvMeshTest low(0, false);
    const KWZNodeList k = squareNodes(1);
    for (const KWZNodePtr& node : k)
        low.AddNode(node);
    low.AddElement(KWZMakeElement({k[4], k[5], k[0]}));
    low.Export();
    // The largest host id is 4 and the largest held id is 50, so the first new node becomes 51 and
    // not 5.
    EXPECT_EQ(51, low.databaseIds.at(k[4]));
    EXPECT_EQ((std::vector<int>{51, 52, 1}), elementNodeIds(2));
}

TEST_F(KitExportTest, QueriesOfAnEmptyDatabase)
{
    const ExportedMesh mesh = readDatabase();
    EXPECT_TRUE(mesh.nodeIds.empty());
    EXPECT_EQ(0, mesh.numTriangles);
    EXPECT_EQ(0, mesh.numQuads);
    // Null arrays are left alone.
    EXPECT_EQ(0, KWZRuvQueryNodes(nullptr, nullptr));
    EXPECT_EQ(0, KWZRuvQueryElements(nullptr, nullptr));
}

TEST_F(KitExportTest, QueriesSkipElementsThatAreNeitherTrianglesNorQuadrilaterals)
{
    IFemFactory& factory = *CFemFactory::getInstance();
    INode* nodes[4];
    const double points[4][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int i = 0; i < 4; ++i)
        nodes[i] = factory.createNodeWithIdAtPoint(i + 1, points[i]);
    ASSERT_NE(nullptr, factory.createTetra(nodes));
    // Passing nodes + 1 skips node 1, so the triangle uses nodes 2, 3 and 4.
    ASSERT_NE(nullptr, factory.createTriaWithId(7, nodes + 1));
    const ExportedMesh mesh = readDatabase();
    EXPECT_EQ(1, mesh.numTriangles);
    EXPECT_EQ(0, mesh.numQuads);
    EXPECT_EQ((std::vector<int>{2, 3, 4}), mesh.triangleNodes);
    // The -5 entries are markers: with no quadrilateral in the database the query must leave this
    // array as it was, and the tetrahedron's four nodes must not land in it.
    int quads[4] = {-5, -5, -5, -5};
    int triangles[3] = {};
    KWZRuvQueryElements(triangles, quads);
    EXPECT_EQ(-5, quads[0]);
}

using KitReporterTest = ReportCaptureTest<ReferenceHostTestBase>;

TEST_F(KitReporterTest, MessagesGoToTheHostAndToChannelOne)
{
    KWZRuvMushroomTestReporter mushroom;
    KWZRuvVolumizeTestReporter volumize;
    // The calls go through the two base interfaces, the way code that knows just the interface
    // would make them.
    KWZRuvMushroomProgressReporter& asMushroom = mushroom;
    KWZRuvVolProgressReporter& asVolumize = volumize;
    asMushroom.ReportMessage("  The first message.\n");
    asVolumize.ReportMessage("  The second message.\n");
    asVolumize.Flush();
    // A null message is dropped: the expected texts hold the two real messages and nothing for
    // this call or for Flush.
    asMushroom.ReportMessage(nullptr);
    EXPECT_EQ((std::vector<std::string>{"  The first message.\n", "  The second message.\n"}), host.debug.reportTexts);
    // The search is for both messages as one string, so they must stand in the log in call order
    // with nothing between them.
    const std::string log = channel1();
    EXPECT_NE(std::string::npos, log.find("  The first message.\n  The second message.\n"));
}

TEST_F(KitReporterTest, WithoutADebugSupportNothingIsReported)
{
    // With the services cleared before the reporter is made, the message goes nowhere: the host
    // records no text and channel 1 has no log file name.
    qorServices::clear();
    KWZRuvMushroomTestReporter reporter;
    reporter.ReportMessage("  Unheard.\n");
    EXPECT_TRUE(host.debug.reportTexts.empty());
    EXPECT_EQ(nullptr, qorLogFileName(1));
}
