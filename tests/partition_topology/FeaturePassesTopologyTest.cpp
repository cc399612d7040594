// The virtual topology built on the feature network that the feature-edge
// passes find themselves.
#include "PartitionTopologyFixture.h"

namespace partitiontopology {

TEST_F(PartitionTopology, StrongFeatureEdgesGiveTheExpectedTopology)
{
    struct Case {
        std::string name;
        ReferencePartitionSurface surface;
        int faces, virtualEdges, virtualVertices, groups;
    };
    const std::vector<Case> cases = {
        {"box", ReferencePartitionSurface::box(), 6, 12, 8, 1},
        {"two boxes", ReferencePartitionSurface::twoDisjointBoxes(), 12, 24, 16, 2},
        {"closed cylinder", ReferencePartitionSurface::closedCylinder(16), 3, 2, 0, 1},
        {"flat patch", ReferencePartitionSurface::flatPatchWithFlippedTriangle(-1), 1, 4, 4, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AMeshPartitioner& p = loadThroughFeaturePasses(c.surface, 0.5, 60.0);
        ASSERT_EQ(0, buildTopology(p));
        EXPECT_EQ(c.faces, p.m_nVirtualFaces);
        EXPECT_EQ(c.virtualEdges, p.m_nVirtualEdges);
        EXPECT_EQ(c.virtualVertices, p.m_nVirtualVertices);
        EXPECT_EQ(c.groups, p.m_nManifoldGroups);
        expectLoopsBoundTheirFaces(p);
        EXPECT_TRUE(p.m_aiNonZeroGenusFaces.empty());
        // Every feature edge lies in one virtual edge.
        EXPECT_EQ(0, std::count(p.m_aiFeatureEdgeVirtualEdge.begin(), p.m_aiFeatureEdgeVirtualEdge.end(), -1));
        qorLogReset();
        AMeshPartitioner::deleteInstance();
    }
}

TEST_F(PartitionTopology, HostBeamLinesSplitWhereTheirValuesChange)
{
    // The flat patch's row y = 1 (nodes 4 to 7) handed over as three beam
    // edges: it joins the border at two junctions.
    struct Case {
        std::string name;
        std::vector<int> values;
        int rowEdges;
    };
    const std::vector<Case> cases = {
        {"equal values", {3, 3, 3}, 1},
        {"one value differs", {3, 3, 8}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AMeshPartitioner& p = loadThroughFeaturePasses(ReferencePartitionSurface::flatPatchWithFlippedTriangle(-1),
                                                       0.5, 60.0, {4, 5, 5, 6, 6, 7}, c.values);
        ASSERT_EQ(0, buildTopology(p));
        EXPECT_EQ(6 + c.rowEdges, p.m_nVirtualEdges);
        EXPECT_EQ(2, p.m_nVirtualFaces);
        expectLoopsBoundTheirFaces(p);
        qorLogReset();
        AMeshPartitioner::deleteInstance();
    }
}

}  // namespace partitiontopology
