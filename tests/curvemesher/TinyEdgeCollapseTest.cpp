// Collapsing tiny edges over the reference host: the curve mesher merges
// the two vertex nodes of a tiny edge, and the collapse is refused (and
// logged) when both vertices are frozen or both touch non-collapsible edges.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "CFemFactory.h"
#include "CUtilMeshEdge.h"
#include "IElement.h"
#include "IMeshEdge.h"
#include "IMeshVertex.h"
#include "INode.h"
#include "ReportCaptureTestBase.h"
#include "qorCurveFreeMesher.h"
#include "qorReportChannels.h"

using qorhost::ReferenceGeometry;

namespace {

// Fixture for two routes into the collapse: the first test runs the whole mesher on a lone line,
// while the others make the vertex nodes by hand and call CUtilMeshEdge::collapseTinyEdge
// directly, so that each case controls what the two ends look like. On both routes a merge shows
// in queryMasterScarNode of the dropped node.
class TinyEdgeCollapseTest : public ReportCaptureTestBase {
protected:
    void SetUp() override
    {
        ReportCaptureTestBase::SetUp();
        host.meshOptions.on_querySmallFeatureFactor = [] { return 0.5; };
    }

    // Lines of length 5, 1 and 5 along x: the vertices of the middle line and
    // the three line ids.
    static std::tuple<int, int, int, int, int> tinyEdgeBetweenLongOnes(ReferenceGeometry& g)
    {
        const int v0 = g.addVertex(0, 0, 0);
        const int v1 = g.addVertex(5, 0, 0);
        const int v2 = g.addVertex(6, 0, 0);
        const int v3 = g.addVertex(11, 0, 0);
        // Callers unpack by position: the two inner vertices, then the lines from left to right.
        // The braces evaluate the addLine calls in the order written. The outer vertices are not
        // returned, as no test changes them.
        return {v1, v2, g.addLine(v0, v1, 1), g.addLine(v1, v2, 1), g.addLine(v2, v3, 1)};
    }

    static std::vector<INode*> chain(IMeshEdge* edge)
    {
        std::vector<INode*> nodes;
        edge->queryNodeChain(nodes);
        return nodes;
    }
};

qorCurveFreeMesher& mesher() { return *qorMeshToolFactory::getInstance()->get1DMesher(0); }

// Runs the collapse from the mesher's entry point: success is status 0 even though the edge ends
// up without elements or nodes of its own.
TEST_F(TinyEdgeCollapseTest, TheMesherMergesTheVertexNodesOfATinyEdge)
{
    ReferenceGeometry g;
    const int p = g.addVertex(0, 0, 0);
    const int q = g.addVertex(1, 0, 0);
    const int line = g.addLine(p, q, 1);
    attributes.edgeCollapsible[line] = 1;
    // Kind 5 asks for a size. Size 10 on a line of length 1 makes the edge tiny, and the
    // collapsible mark above permits the merge.
    attributes.edgeMeshControls[line] = {5, 10.0};
    use(std::move(g));

    IMeshEdge* edge = factory().getMeshEdge(line);
    ASSERT_EQ(mesher().mesh(edge), 0);
    EXPECT_EQ(edge->queryShortEdgeStatus(), 1);
    EXPECT_TRUE(CUtilMeshEdge::isShort(edge));
    INode* n0 = edge->queryStartVertex()->queryNode();
    INode* n1 = edge->queryEndVertex()->queryNode();
    ASSERT_NE(n0, nullptr);
    ASSERT_NE(n1, nullptr);
    // Neither end special and no elements: the end node is merged into the
    // start node.
    EXPECT_EQ(n1->queryMasterScarNode(), n0);
    EXPECT_EQ(edge->queryNumOwnNodes(), 0);
    const std::vector<INode*> nodes = chain(edge);
    // The count still includes both vertices, while the chain lists the merged node once: 2 - 1 =
    // 1.
    EXPECT_EQ(static_cast<int>(nodes.size()), edge->queryNumChainNodes() - 1);
    EXPECT_EQ(nodes, std::vector<INode*>{n0});
}

// A refusal answers 1 and must change nothing: neither node gets a master, the short-edge status
// stays as it was and the chain still has two nodes.
TEST_F(TinyEdgeCollapseTest, RefusedCollapsesAreLoggedAndLeaveTheNodesApart)
{
    struct Case {
        const char* name;
        bool frozen;
        const char* message;
    };
    const Case cases[] = {
        {"both frozen", true, "cannot be honored both vertices have frozen nodes"},
        {"both at non-collapsible edges", false, "cannot be honored both vertices attached to noncollapsible edges"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        ReferenceGeometry g;
        const auto [v1, v2, l0, l1, l2] = tinyEdgeBetweenLongOnes(g);
        attributes.edgeCollapsible[l1] = 1;
        // In the other case the neighbours stay unmarked, so each end of the middle line touches
        // an edge that may not collapse, and no vertex is frozen. Each case thus has a single
        // reason to refuse.
        if (c.frozen) {
            // Collapsible neighbours: only the frozen vertices refuse.
            attributes.edgeCollapsible[l0] = 1;
            attributes.edgeCollapsible[l2] = 1;
            attributes.frozenVertices = {v1, v2};
        }
        use(std::move(g));
        // The results are dropped on purpose: the calls are there to have the neighbours' mesh
        // edges exist before the collapse considers what is attached to each vertex.
        factory().getMeshEdge(l0);
        factory().getMeshEdge(l2);
        IMeshEdge* edge = factory().getMeshEdge(l1);
        // The mesher does not run here, so the nodes to be merged have to be made first.
        INode* n0 = edge->queryStartVertex()->createNode(nullptr);
        INode* n1 = edge->queryEndVertex()->createNode(nullptr);
        ASSERT_NE(n0, nullptr);
        ASSERT_NE(n1, nullptr);
        // Read before the collapse and compared afterwards, so the test needs no fixed value for
        // an edge that was not collapsed.
        const int status = edge->queryShortEdgeStatus();

        EXPECT_EQ(CUtilMeshEdge::collapseTinyEdge(edge), 1);
        EXPECT_EQ(n0->queryMasterScarNode(), nullptr);
        EXPECT_EQ(n1->queryMasterScarNode(), nullptr);
        EXPECT_EQ(edge->queryShortEdgeStatus(), status);
        EXPECT_EQ(chain(edge).size(), 2u);
        // The message names the edge by both its ids, the mesh edge's own and then the host's. The
        // blanks and the tab are part of the text that is searched for.
        const std::string expected = " \t .... tiny edge Tag " + std::to_string(edge->queryId()) + " YB-Id " +
                                     std::to_string(l1) + " " + c.message + " \n";
        EXPECT_NE(channel1().find(expected), std::string::npos) << channel1();
    }
}

// The node with more elements is kept, the start wins a tie, and a frozen start is kept even with
// 1 element against 5. A single frozen vertex decides the direction but does not refuse the
// collapse.
TEST_F(TinyEdgeCollapseTest, TheKeptNodeTakesOverTheElementsOfTheOther)
{
    struct Case {
        const char* name;
        bool frozenStart;
        int startElements;
        int endElements;
        bool keepStart;
    };
    const Case cases[] = {
        {"more elements at the end", false, 3, 5, false},
        {"more elements at the start", false, 4, 2, true},
        {"a tie keeps the start", false, 2, 2, true},
        {"a frozen start whatever the counts", true, 1, 5, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        ReferenceGeometry g;
        const auto [v1, v2, l0, l1, l2] = tinyEdgeBetweenLongOnes(g);
        // With all three lines collapsible, the neighbours give no reason to refuse, and only
        // element counts and the frozen start matter.
        for (int l : {l0, l1, l2})
            attributes.edgeCollapsible[l] = 1;
        if (c.frozenStart)
            attributes.frozenVertices = {v1};
        use(std::move(g));
        factory().getMeshEdge(l0);
        factory().getMeshEdge(l2);
        IMeshEdge* edge = factory().getMeshEdge(l1);
        INode* n0 = edge->queryStartVertex()->createNode(nullptr);
        INode* n1 = edge->queryEndVertex()->createNode(nullptr);
        ASSERT_NE(n0, nullptr);
        ASSERT_NE(n1, nullptr);

        // Fans of triangles on each node, on nodes of their own.
        CFemFactory* fem = CFemFactory::getInstance();
        // The centre goes in first, which the check of nodes[0] further down relies on. Triangle k
        // adds the points (k, y) and (k + 0.5, y + 1) as new nodes, so the triangles of a fan
        // share nothing but the centre.
        auto fan = [fem](INode* centre, int count, double y) {
            std::vector<IElement*> made;
            for (int k = 0; k < count; ++k) {
                const double a[3] = {static_cast<double>(k), y, 0.0};
                const double b[3] = {static_cast<double>(k) + 0.5, y + 1.0, 0.0};
                INode* nodes[3] = {centre, fem->createNodeAtPoint(a), fem->createNodeAtPoint(b)};
                made.push_back(fem->createTria(nodes));
            }
            return made;
        };
        const std::vector<IElement*> startFan = fan(n0, c.startElements, 10.0);
        const std::vector<IElement*> endFan = fan(n1, c.endElements, -10.0);

        EXPECT_EQ(CUtilMeshEdge::collapseTinyEdge(edge), 0);
        EXPECT_EQ(edge->queryShortEdgeStatus(), 1);
        INode* kept = c.keepStart ? n0 : n1;
        INode* dropped = c.keepStart ? n1 : n0;
        const std::vector<IElement*>& moved = c.keepStart ? endFan : startFan;
        EXPECT_EQ(dropped->queryMasterScarNode(), kept);
        // The kept node has its own elements and those taken over: 3 + 5 = 8 in the first case,
        // whichever end is kept.
        EXPECT_EQ(kept->queryNumElements(), c.startElements + c.endElements);
        for (IElement* element : moved) {
            std::vector<INode*> nodes(static_cast<size_t>(element->queryNumNodes()));
            element->queryNodes(nodes.data());
            EXPECT_EQ(nodes[0], kept);
        }
        // The logged count covers only the elements that change node, those of the dropped end: 3
        // in the first case, not 8.
        const std::string expected = " \t .... Replacing Node " + std::to_string(dropped->queryLabel()) + " With " +
                                     std::to_string(kept->queryLabel()) + " nElm to update node connectivity = " +
                                     std::to_string(moved.size()) + " \n";
        EXPECT_NE(channel1().find(expected), std::string::npos) << channel1();
    }
}

}  // namespace
