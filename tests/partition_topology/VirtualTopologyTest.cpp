// Virtual vertices and virtual edges from the feature network.
#include "PartitionTopologyFixture.h"

namespace partitiontopology {

namespace {

// Node index of grid point (i, j) of the flat 3 x 3 patch.
int patchNode(int i, int j) { return j * 4 + i; }

// The patch's border edges and the edges of the grid row y = 1 from x = 0
// to x = `to`.
std::vector<int> patchBorderAndRow(AMeshPartitioner& p, int to, std::vector<int>* row = nullptr)
{
    std::vector<int> edges;
    for (int e = 0; e < p.m_nEdges; ++e)
        if (p.m_aaiEdgeTris[static_cast<size_t>(e)].size() == 1)
            edges.push_back(e);
    for (int i = 0; i < to; ++i) {
        const int e = p.findEdgeBetweenNodes(patchNode(i, 1), patchNode(i + 1, 1));
        edges.push_back(e);
        if (row)
            row->push_back(e);
    }
    return edges;
}

}  // namespace

TEST_F(PartitionTopology, BoxCornersAreTheEightVirtualVerticesOfTwelveEdges)
{
    AMeshPartitioner& p = load(ReferencePartitionSurface::box());
    setFeatureEdges(p, sharpEdges(p));
    ASSERT_EQ(24, p.m_nFeatureEdges);  // two cells a box edge
    p.buildVirtualVerticesAndEdges();
    EXPECT_EQ(8, p.m_nVirtualVertices);
    EXPECT_EQ(12, p.m_nVirtualEdges);
    EXPECT_EQ(8u, p.m_setVirtualVertices.size());
    for (const int position : p.m_aiVirtualVertices) {
        const int v = p.m_aiFeatureNodes[static_cast<size_t>(position)];
        EXPECT_TRUE(p.queryNodeFlags(v) & 0x100);
        const auto xyz = partitionPoint(p, v);
        for (int k = 0; k < 3; ++k)
            EXPECT_TRUE(xyz[k] == 0.0 || xyz[k] == (k == 0 ? 2.0 : k == 1 ? 3.0 : 4.0));
    }
    std::vector<int> owner(static_cast<size_t>(p.m_nFeatureEdges), -1);
    for (int e = 0; e < p.m_nVirtualEdges; ++e) {
        const auto& nodes = p.m_aaiVirtualEdgeNodes[static_cast<size_t>(e)];
        const auto& edges = p.m_aaiVirtualEdgeFeatureEdges[static_cast<size_t>(e)];
        ASSERT_EQ(3u, nodes.size());
        ASSERT_EQ(2u, edges.size());
        EXPECT_TRUE(p.m_setVirtualVertices.count(nodes.front()));
        EXPECT_TRUE(p.m_setVirtualVertices.count(nodes.back()));
        // Open edge: feature edge k joins node entries k and k + 1.
        for (size_t k = 0; k < edges.size(); ++k) {
            const auto& ends = p.m_aaiEdgeNodes[static_cast<size_t>(p.m_aiFeatureEdges[static_cast<size_t>(edges[k])])];
            const std::set<int> expected = {p.m_aiFeatureNodes[static_cast<size_t>(nodes[k])],
                                            p.m_aiFeatureNodes[static_cast<size_t>(nodes[k + 1])]};
            EXPECT_EQ(expected, std::set<int>(ends.begin(), ends.end()));
            owner[static_cast<size_t>(edges[k])] = e;
        }
    }
    EXPECT_EQ(owner, p.m_aiFeatureEdgeVirtualEdge);
    const std::string log = channel1();
    EXPECT_NE(log.find("\t total # Virtual Vertices found = 8 \n"), std::string::npos);
    EXPECT_NE(log.find("\t total # (open/closed) Virtual Edges found = 12 \n"), std::string::npos);
    EXPECT_EQ(log.find("closed Virtual Edges found"), std::string::npos);
}

TEST_F(PartitionTopology, TurnsAndBeamValueChangesSplitALine)
{
    // The patch border turns by 90 degrees at its four corners; the row
    // y = 1 meets the border at two junctions.  Beam values on the row's
    // three edges decide whether its inner nodes end a virtual edge.
    struct Case {
        std::string name;
        std::vector<int> values;  // 0: no beam
        int rowEdges;
    };
    const std::vector<Case> cases = {
        {"no beams", {0, 0, 0}, 1},
        {"equal values", {7, 7, 7}, 1},
        {"different values", {7, 7, 9}, 2},
        {"beam meets plain edge", {7, 0, 0}, 2},
        {"value changes twice", {7, 9, 7}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AMeshPartitioner& p = load(ReferencePartitionSurface::flatPatchWithFlippedTriangle(-1));
        std::vector<int> row;
        setFeatureEdges(p, patchBorderAndRow(p, 3, &row));
        for (size_t k = 0; k < row.size(); ++k)
            if (c.values[k] > 0) {
                p.m_aiEdgeFlags[static_cast<size_t>(row[k])] |= 0x400;
                p.m_mapBeamEdgeValue[row[k]] = c.values[k];
            }
        p.buildVirtualVerticesAndEdges();
        // Border: four corners and two junctions give six edges.
        EXPECT_EQ(6 + c.rowEdges, p.m_nVirtualEdges);
        for (const int corner : {patchNode(0, 0), patchNode(3, 0), patchNode(3, 3), patchNode(0, 3)})
            EXPECT_EQ(0x200, p.queryNodeFlags(corner) & 0x300);
        for (const int junction : {patchNode(0, 1), patchNode(3, 1)})
            EXPECT_EQ(0x100, p.queryNodeFlags(junction) & 0x300);
        EXPECT_EQ(4 + 2 + (c.rowEdges - 1), p.m_nVirtualVertices);
        AMeshPartitioner::deleteInstance();
    }
}

TEST_F(PartitionTopology, TurningAngleThresholdDecidesCorners)
{
    // With a turning angle above 90 degrees the patch border is one closed
    // virtual edge without virtual vertices.
    AMeshPartitioner& p = load(ReferencePartitionSurface::flatPatchWithFlippedTriangle(-1), true, 95.0);
    setFeatureEdges(p, patchBorderAndRow(p, 0));
    p.buildVirtualVerticesAndEdges();
    EXPECT_EQ(0, p.m_nVirtualVertices);
    ASSERT_EQ(1, p.m_nVirtualEdges);
    const std::vector<int> nodes = virtualEdgeNodes(p, 0);
    EXPECT_EQ(13u, nodes.size());
    EXPECT_EQ(nodes.front(), nodes.back());
    // Host labels are node index + 1: the loop starts at the smallest.
    EXPECT_EQ(patchNode(0, 0), nodes.front());
    const std::string log = channel1();
    EXPECT_NE(log.find("\t \t total # closed Virtual Edges found = 1 \n"), std::string::npos);
}

TEST_F(PartitionTopology, ClosedLoopStartsAtItsSmallestHostLabel)
{
    // Labels falling with the index: the rim loop of the cylinder is turned
    // to start (and end) at its largest node index; without labels it keeps
    // the walk's start.
    ReferencePartitionSurface cyl = ReferencePartitionSurface::closedCylinder(16);
    for (size_t i = 0; i < cyl.nodeIds.size(); ++i)
        cyl.nodeIds[i] = 1000 - static_cast<int>(i);
    // The connectivity keeps its ids in step with the renumbered nodes.
    ReferencePartitionSurface renumbered = ReferencePartitionSurface::closedCylinder(16);
    std::map<int, int> newId;
    for (size_t i = 0; i < renumbered.nodeIds.size(); ++i)
        newId[renumbered.nodeIds[i]] = cyl.nodeIds[i];
    for (int& id : cyl.connectivity)
        id = newId[id];
    for (const bool labels : {true, false}) {
        SCOPED_TRACE(labels ? "labels" : "no labels");
        AMeshPartitioner& p = load(cyl, labels);
        setFeatureEdges(p, sharpEdges(p));
        ASSERT_EQ(32, p.m_nFeatureEdges);
        p.buildVirtualVerticesAndEdges();
        EXPECT_EQ(0, p.m_nVirtualVertices);
        ASSERT_EQ(2, p.m_nVirtualEdges);
        for (int e = 0; e < 2; ++e) {
            const std::vector<int> nodes = virtualEdgeNodes(p, e);
            ASSERT_EQ(17u, nodes.size());
            EXPECT_EQ(nodes.front(), nodes.back());
            const int largest = *std::max_element(nodes.begin(), nodes.end());
            const int smallest = *std::min_element(nodes.begin(), nodes.end());
            EXPECT_EQ(labels ? largest : smallest, nodes.front());
        }
        const std::string log = channel1();
        EXPECT_EQ(labels ? 2u : 0u, countOf(log, "reshuffleClosedVirtualEdgeWithSoftVertexStartNode - virtual edge"));
        qorLogReset();
        AMeshPartitioner::deleteInstance();
    }
}

TEST_F(PartitionTopology, DanglingLineEndsAtATerminalNode)
{
    // The row y = 1 stops at (2, 1): an open end that is no virtual vertex.
    AMeshPartitioner& p = load(ReferencePartitionSurface::flatPatchWithFlippedTriangle(-1));
    setFeatureEdges(p, patchBorderAndRow(p, 2));
    p.buildVirtualVerticesAndEdges();
    // Corners and the junction (0, 1).
    EXPECT_EQ(5, p.m_nVirtualVertices);
    EXPECT_EQ(6, p.m_nVirtualEdges);
    EXPECT_EQ(0, p.queryNodeFlags(patchNode(2, 1)) & 0x300);
    bool found = false;
    for (int e = 0; e < p.m_nVirtualEdges; ++e) {
        const std::vector<int> nodes = virtualEdgeNodes(p, e);
        if (std::count(nodes.begin(), nodes.end(), patchNode(2, 1))) {
            found = true;
            EXPECT_EQ(3u, nodes.size());
            EXPECT_TRUE(nodes.front() == patchNode(2, 1) || nodes.back() == patchNode(2, 1));
        }
    }
    EXPECT_TRUE(found);
    const std::string log = channel1();
    EXPECT_NE(log.find(">>>>>>>> total # terminal nodes found = 1 <<<<<<<<"), std::string::npos);
    EXPECT_NE(log.find("\n \t \t 7 \n"), std::string::npos) << log;  // label of (2, 1)
}

TEST_F(PartitionTopology, FreeLineMeetingAManifoldLineIsSplitThere)
{
    // The border edge from (0, 0) to (1, 0) is free; the diagonal line from
    // (1, 0) up through (2, 1)... is manifold.  Their meeting node ends both
    // virtual edges and is reported, though it is no virtual vertex.
    AMeshPartitioner& p = load(ReferencePartitionSurface::flatPatchWithFlippedTriangle(-1), true, 170.0);
    const int free1 = edgeBetween(p, patchNode(0, 0), patchNode(1, 0));
    const int inner1 = edgeBetween(p, patchNode(1, 0), patchNode(1, 1));
    const int inner2 = edgeBetween(p, patchNode(1, 1), patchNode(1, 2));
    setFeatureEdges(p, {free1, inner1, inner2});
    p.buildVirtualVerticesAndEdges();
    EXPECT_EQ(0, p.m_nVirtualVertices);
    EXPECT_EQ(2, p.m_nVirtualEdges);
    const std::string log = channel1();
    EXPECT_NE(log.find("\n \t Feature node Label 2 is a SPECIAL Virtual Vertex - adjacent feature edges have resp. "),
              std::string::npos)
        << log;
}

TEST_F(PartitionTopology, AbortIsNoticedAfterTheVirtualEdges)
{
    AMeshPartitioner& p = load(ReferencePartitionSurface::box());
    setFeatureEdges(p, sharpEdges(p));
    host.debug.abortRequested = true;
    try {
        p.buildVirtualVerticesAndEdges();
        ADD_FAILURE() << "no abort";
    } catch (const TYX::CaeQor::Error& error) {
        EXPECT_EQ(27, error.queryCode());
    }
    EXPECT_EQ(12, p.m_nVirtualEdges);
}

}  // namespace partitiontopology
