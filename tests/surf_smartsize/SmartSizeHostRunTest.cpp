// A host drives quad-dominant face meshing through the flat interface with
// the smart size control and a frozen edge: the request runs through the
// boundary pass (which marks the frozen edge's face) to the end, and the
// frozen edge keeps the host's nodes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "ReferenceFrozenEdges.h"
#include "ReferenceHost.h"
#include "ReferenceHostTables.h"
#include "ReferenceMeshAttributes.h"
#include "ReferenceMeshOptions.h"
#include "SmartSizeTestSupport.h"
#include "qor/qor.h"

namespace {

// Runs a whole face-meshing request through the flat interface. Setup puts the geometry, the
// frozen edge, the attributes and the options on one reference host, then passes that host's
// tables to qorInit. The test then meshes both squares and reads the shared state back through the
// query calls.
class SmartSizeHostRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        squares = twoSquares(4);
        squares.geometry.install(host);
        // The end points follow the edge's own direction, from (0, 1, 0) to (0, 0, 0); the two
        // nodes get ids 5001 and 5002.
        frozen.edges[squares.left] = oneFrozenSegment({0.0, 1.0, 0.0}, {0.0, 0.0, 0.0}, 5001);
        attributes.frozenEdges.insert(squares.left);
        attributes.install(host);
        frozen.install(host);
        options.elementShape = 4;
        options.mesherOption = 1;
        options.defaultFaceSize = 0.25;
        options.faceElementType = 4;
        options.install(host);
        // Assigned after options.install, so this answer holds whatever the install put there; 3
        // is the smart size control.
        host.meshOptions.on_querySizeControlOption = [] { return 3; };
        const qorhost::ReferenceHostTables& t = qorhost::serveThroughTables(host);
        ASSERT_EQ(qorInit(&t.vertex, &t.edge, &t.face, &t.volume, &t.meshVertex, &t.meshEdge, &t.meshFace, &t.patch,
                          &t.meshVolume, &t.repairVolume, &t.analysis, &t.errorHandler, &t.debug, &t.element,
                          &t.meshOptions, &t.hybridMesher, &t.blOptions, nullptr, nullptr, nullptr),
                  0);
    }

    // Runs before the fixture's members are destroyed, so the host still exists when qorEnd is
    // called.
    void TearDown() override { qorEnd(); }

    std::vector<int> edgeNodeIds(int edgeId) const
    {
        const int n = qorQueryNumEdgeNodes(edgeId);
        // The spare slot keeps the buffers non-empty when the edge reports no nodes.
        std::vector<int> ids(static_cast<size_t>(std::max(n, 0)) + 1, 0);
        std::vector<double> xyz(3 * ids.size(), 0.0);
        std::vector<int> extra(ids.size(), 0);
        const int got = qorQueryEdgeNodes(edgeId, ids.data(), xyz.data(), extra.data());
        // A negative count yields an empty list: got = -1 gives size 0.
        ids.resize(static_cast<size_t>(std::max(0, std::min(got, n))));
        for (int& id : ids)
            id = std::abs(id);
        return ids;
    }

    TwoSquares squares;
    qorhost::ReferenceHost host;
    qorhost::ReferenceMeshAttributes attributes;
    qorhost::ReferenceFrozenEdges frozen;
    qorhost::ReferenceMeshOptions options;
};

TEST_F(SmartSizeHostRun, FrozenEdgeUnderSmartSizeControlMeshesBothFaces)
{
    int ids[2] = {squares.first, squares.second};
    ASSERT_EQ(qorMeshFaces(2, ids), 0);
    EXPECT_GT(qorQueryNumFaceElements(squares.first), 0);
    EXPECT_GT(qorQueryNumFaceElements(squares.second), 0);
    const std::vector<int> chain = edgeNodeIds(squares.left);
    // Remeshing at the geometry's 4 segments would give 5 nodes; the frozen single segment has 2.
    ASSERT_EQ(chain.size(), 2u);
    EXPECT_NE(std::find(chain.begin(), chain.end(), 5001), chain.end());
    EXPECT_NE(std::find(chain.begin(), chain.end(), 5002), chain.end());
}

}  // namespace
