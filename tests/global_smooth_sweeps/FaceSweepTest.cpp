// Face sweeps of the global smoother: which nodes a face moves, the
// variational smoothing of their (u, v) and their evaluation on the face.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "CElementEdge.h"
#include "CFeWorkSpace.h"
#include "CFemFactory.h"
#include "SweepMeshes.h"
#include "TriangleMapAdapter.h"
#include "qorGlobalSmoother.h"

namespace face_sweep_test {

using sweep_meshes::GridFace;

class FaceSweep : public ::testing::Test {
protected:
    // Both singletons are deleted before the locked edge set, so the set exists for as long as
    // anything they hold. A grid local to a test body is gone before TearDown runs.
    void SetUp() override { createLockedElementEdgeSet(); }
    void TearDown() override
    {
        CFeWorkSpace::deleteInstance();
        CFemFactory::deleteInstance();
        deleteLockedElementEdgeSet();
    }
};

// EXPECT_EQ is a macro and would split a bare braced list at its commas. The parentheses of this
// call keep the list together as one argument.
std::vector<int> ids(std::initializer_list<int> list) { return std::vector<int>(list); }

TEST_F(FaceSweep, LocalNodeListByRingCount)
{
    GridFace grid(4);  // 5 x 5 nodes, 3 x 3 interior
    auto g = [&](int i, int j) { return grid.id(i, j); };
    // Row by row with i running fastest. The vectors are compared element by element, so the order
    // counts as well as the content.
    const std::vector<int> interior = {g(1, 1), g(2, 1), g(3, 1), g(1, 2), g(2, 2),
                                       g(3, 2), g(1, 3), g(2, 3), g(3, 3)};
    std::vector<int> firstRing = interior;
    // Node (2, 2) is the one interior node of this grid that shares no quad with a boundary node,
    // so a single ring from the boundary takes the other eight and misses it.
    firstRing.erase(std::find(firstRing.begin(), firstRing.end(), g(2, 2)));

    // Zero rings select nothing, a negative count selects every movable node, and a positive count
    // grows inward from the boundary. Two rings already reach the centre, so seven must give the
    // same list rather than run past it.
    grid.smoother.buildLocalNodeList(1, 0);
    EXPECT_TRUE(grid.face().localNodeList.empty());
    grid.smoother.buildLocalNodeList(1, -1);
    EXPECT_EQ(grid.listedIds(), interior);
    grid.smoother.buildLocalNodeList(1, 1);
    EXPECT_EQ(grid.listedIds(), firstRing);
    grid.smoother.buildLocalNodeList(1, 2);
    EXPECT_EQ(grid.listedIds(), interior);
    grid.smoother.buildLocalNodeList(1, 7);
    EXPECT_EQ(grid.listedIds(), interior);

    // A fixed node is not collected and does not carry the front.
    grid.mesh().fixedNodeIds.insert(g(1, 1));
    // Only (1, 1) itself drops out. The other seven nodes each still share a quad with a boundary
    // node, so they are reached without it.
    grid.smoother.buildLocalNodeList(1, 1);
    firstRing.erase(std::find(firstRing.begin(), firstRing.end(), g(1, 1)));
    EXPECT_EQ(grid.listedIds(), firstRing);

    // setFaceSettings copies the record and rebuilds the list; a face
    // without record is left alone.
    qorGlobalSmoothFaceSettings settings;
    settings.ringCount = -1;
    settings.weightScale = 7.0;
    grid.smoother.setFaceSettings(1, settings);
    EXPECT_EQ(grid.face().settings.weightScale, 7.0);
    // One fewer than the nine interior nodes, because (1, 1) is still fixed from the step before.
    EXPECT_EQ(grid.listedIds().size(), interior.size() - 1);
    // Face 2 has no record, and setting it up must not create one. The direct rebuild below only
    // has to return without touching anything.
    grid.smoother.setFaceSettings(2, settings);
    EXPECT_EQ(grid.smoother.faceRecords().size(), 1u);
    grid.smoother.buildLocalNodeList(2, -1);
}

TEST_F(FaceSweep, NodeWithoutParametersBlocksTheFace)
{
    // Both ways of collecting are covered, since taking all nodes and growing rings must each
    // respect the block.
    for (int ring : {-1, 2}) {
        SCOPED_TRACE(ring);
        GridFace grid(4);
        // A node no element uses blocks nothing.
        grid.face().uvMissingNodes.insert(999);
        grid.smoother.buildLocalNodeList(1, ring);
        EXPECT_EQ(grid.listedIds().size(), 9u);
        // A corner without (u, v) on the face blocks every element node.
        grid.face().uvMissingNodes.insert(grid.id(0, 0));
        // The corner is a boundary node in a single quad and would never be listed itself, yet its
        // missing (u, v) empties the whole list, not just the part around it.
        grid.smoother.buildLocalNodeList(1, ring);
        EXPECT_TRUE(grid.face().localNodeList.empty());
    }
}

// The limit is half the list: 2 sparse nodes out of 4 are accepted, 2 out of 3 empty the list.
TEST_F(FaceSweep, SparseListsAreEmptied)
{
    // Two boundary nodes (two elements each) become movable; the interior
    // keeps as many nodes as the list then has sparse ones, or one fewer.
    for (int keptInterior : {2, 1}) {
        SCOPED_TRACE(keptInterior);
        GridFace grid(4);
        GlobalMesh& mesh = grid.mesh();
        // Losing the edge mark is what makes these two boundary nodes movable.
        mesh.edgeNodeIds.erase(grid.id(1, 0));
        mesh.edgeNodeIds.erase(grid.id(2, 0));
        // Counts interior nodes in row order. The first keptInterior of them stay free and the
        // rest are fixed, so with 2 the nodes (1, 1) and (2, 1) remain.
        int kept = 0;
        for (int j = 1; j <= 3; ++j)
            for (int i = 1; i <= 3; ++i)
                if (kept++ >= keptInterior) mesh.fixedNodeIds.insert(grid.id(i, j));
        grid.smoother.buildLocalNodeList(1, -1);
        if (keptInterior == 2)
            EXPECT_EQ(grid.listedIds(), ids({grid.id(1, 0), grid.id(2, 0), grid.id(1, 1), grid.id(2, 1)}));
        else
            EXPECT_TRUE(grid.face().localNodeList.empty());
    }
}

TEST_F(FaceSweep, SeamSlaveFollowsItsMaster)
{
    GridFace grid(4);
    // Interior node (1, 1) is a slave of an interior master, node (2, 1)
    // the slave of an edge node.
    grid.mesh().slaveToMasterNodeId[grid.id(1, 1)] = grid.id(3, 3);
    grid.mesh().slaveToMasterNodeId[grid.id(2, 1)] = grid.id(0, 2);
    // A slave is listed only if its master could move: (3, 3) is interior, so (1, 1) stays, while
    // (0, 2) lies on an edge and takes (2, 1) out. That leaves 8 of the 9 interior nodes.
    grid.smoother.buildLocalNodeList(1, -1);
    const std::vector<int> listed = grid.listedIds();
    EXPECT_NE(std::find(listed.begin(), listed.end(), grid.id(1, 1)), listed.end());
    EXPECT_EQ(std::find(listed.begin(), listed.end(), grid.id(2, 1)), listed.end());
    EXPECT_EQ(listed.size(), 8u);
}

// A 4 x 4 grid whose interior (u, v) are jittered; positions follow (u, v).
struct JitteredGrid : GridFace {
    JitteredGrid() : GridFace(4)
    {
        for (int j = 1; j < 4; ++j)
            for (int i = 1; i < 4; ++i) {
                const int k = id(i, j) - 1;
                // The remainder 0..4 is shifted to -2..2 and scaled to at most 0.2 either way, so
                // the offsets are the same in every run. Node (1, 1) has 10 % 5 = 0 for u and 8 %
                // 5 = 3 for v, and moves by -0.2 and +0.1.
                face().uv[k][0] += 0.2 * (((7 * i + 3 * j) % 5) - 2) / 2.0;
                face().uv[k][1] += 0.2 * (((3 * i + 5 * j) % 5) - 2) / 2.0;
                mesh().positions[k] = {face().uv[k][0], face().uv[k][1], 0.0};
            }
    }
    // Largest (u, v) distance of a node from its regular place (i, j), boundary included. It is
    // zero for the even grid that the smoothing should restore.
    double offGrid()
    {
        double worst = 0.0;
        for (int j = 0; j <= 4; ++j)
            for (int i = 0; i <= 4; ++i) {
                const auto& uv = face().uv[id(i, j) - 1];
                worst = std::max(worst, std::hypot(uv[0] - i, uv[1] - j));
            }
        return worst;
    }
};

TEST_F(FaceSweep, SmoothFacesMovesListedNodesAndEvaluatesThem)
{
    JitteredGrid grid;
    sweep_meshes::fileGrid(grid, false);
    qorGlobalSmoothFaceSettings settings;
    settings.ringCount = -1;
    grid.smoother.setFaceSettings(1, settings);
    ASSERT_EQ(grid.face().localNodeList.size(), 9u);
    // Guards the check after the sweep: a grid that started out even would pass it without any
    // smoothing.
    ASSERT_GT(grid.offGrid(), 0.1);
    // Set by hand so that the sweep can be seen to clear the flags. Edges of a face whose nodes
    // moved have to be visited again.
    for (auto& [id, edge] : grid.smoother.edgeRecords()) edge.converged = true;
    const std::vector<CaeUtils::MeshPoint> before = grid.mesh().positions;

    ASSERT_TRUE(grid.smoother.smoothFaces({1}));
    EXPECT_LT(grid.offGrid(), 1e-6);
    // A sweep that moved nodes does not count as converged; only a further sweep that finds them
    // at rest sets the flag.
    EXPECT_FALSE(grid.face().converged);
    for (const auto& [id, edge] : grid.smoother.edgeRecords()) EXPECT_FALSE(edge.converged) << id;
    for (size_t k = 0; k < before.size(); ++k) {
        const int nodeId = grid.mesh().nodeIds[k];
        const auto& p = grid.mesh().positions[k];
        if (grid.mesh().IsEdgeNode(nodeId)) {
            EXPECT_EQ(p, before[k]) << nodeId;
        } else {
            // The face is flat with x = u and y = v, so an evaluated position must repeat the
            // smoothed (u, v).
            EXPECT_DOUBLE_EQ(p[0], grid.face().uv[k][0]) << nodeId;
            EXPECT_DOUBLE_EQ(p[1], grid.face().uv[k][1]) << nodeId;
            EXPECT_DOUBLE_EQ(p[2], 0.0) << nodeId;
        }
    }
    // Once at rest the face converges and the edges stay converged.
    for (auto& [id, edge] : grid.smoother.edgeRecords()) edge.converged = true;
    ASSERT_TRUE(grid.smoother.smoothFaces({1}));
    EXPECT_TRUE(grid.face().converged);
    for (const auto& [id, edge] : grid.smoother.edgeRecords()) EXPECT_TRUE(edge.converged) << id;
    // A converged face is skipped, even without its database face.
    CFeWorkSpace::deleteInstance();
    // With the workspace gone, smoothing this face would fail for want of a database face.
    // Answering true therefore shows that the converged flag is tested first.
    EXPECT_TRUE(grid.smoother.smoothFaces({1}));
}

TEST_F(FaceSweep, EmptyListConvergesAtOnce)
{
    JitteredGrid grid;
    sweep_meshes::fileGrid(grid, false);
    // Default settings list no nodes. The (u, v) stay jittered, so any smoothing done in spite of
    // that would show in the comparisons below.
    grid.smoother.setFaceSettings(1, qorGlobalSmoothFaceSettings{});
    const std::vector<CaeUtils::MeshUV> uv = grid.face().uv;
    const std::vector<CaeUtils::MeshPoint> positions = grid.mesh().positions;
    ASSERT_TRUE(grid.smoother.smoothFaces({1}));
    EXPECT_TRUE(grid.face().converged);
    EXPECT_EQ(grid.face().uv, uv);
    EXPECT_EQ(grid.mesh().positions, positions);
}

TEST_F(FaceSweep, RefusedSmoothingKeepsTheFaceAndGoesOn)
{
    JitteredGrid grid;
    sweep_meshes::fileGrid(grid, false);
    qorGlobalSmoothFaceSettings settings;
    settings.ringCount = -1;
    settings.weightScale = -1.0;  // negative weights: the smoothing refuses
    for (int useLocal : {0, 1}) {
        SCOPED_TRACE(useLocal);
        settings.useLocal = useLocal;
        grid.smoother.setFaceSettings(1, settings);
        const std::vector<CaeUtils::MeshUV> uv = grid.face().uv;
        const std::vector<CaeUtils::MeshPoint> positions = grid.mesh().positions;
        // A refusal is not a failure of the sweep: the call answers true so that other faces can
        // go on, and the face stays unconverged and open to a later sweep.
        EXPECT_TRUE(grid.smoother.smoothFaces({1}));
        EXPECT_EQ(grid.face().uv, uv);
        EXPECT_EQ(grid.mesh().positions, positions);
        EXPECT_FALSE(grid.face().converged);
    }
}

TEST_F(FaceSweep, MissingFaceOrRecordFails)
{
    JitteredGrid grid;
    qorGlobalSmoothFaceSettings settings;
    settings.ringCount = -1;
    grid.smoother.setFaceSettings(1, settings);
    const std::vector<CaeUtils::MeshUV> uv = grid.face().uv;
    EXPECT_FALSE(grid.smoother.smoothFaces({1}));  // no database face
    // The missing database face must be noticed before any smoothed (u, v) are written back.
    EXPECT_EQ(grid.face().uv, uv);
    sweep_meshes::fileGrid(grid, false);
    EXPECT_FALSE(grid.smoother.smoothFaces({5}));  // no record
    // A face whose edge has no record.
    grid.face().edgeIds.insert(77);
    // The face is filed and has its record by now, so the unknown edge 77 alone makes the call
    // fail.
    EXPECT_FALSE(grid.smoother.smoothFaces({1}));
}

TEST_F(FaceSweep, PassesOverFixedEdgesSmoothTheFace)
{
    JitteredGrid grid;
    sweep_meshes::fileGrid(grid, false);
    for (auto& [id, edge] : grid.smoother.edgeRecords()) edge.isFree = false;
    const double powers[2] = {1.0, 1.0};
    // The edge sweep answers false when the weights are missing, so they are computed before the
    // passes, although no edge is free to move here.
    grid.smoother.computeLaplacianWeights(powers);
    qorGlobalSmoothFaceSettings settings;
    settings.ringCount = -1;
    grid.smoother.setFaceSettings(1, settings);
    // One pass is not enough for the converged flag: the first moves the nodes, and a later one
    // has to find them at rest.
    ASSERT_TRUE(grid.smoother.runSmoothingPasses(3));
    EXPECT_LT(grid.offGrid(), 1e-6);
    EXPECT_TRUE(grid.face().converged);
}


// A map that cannot place any (u, v).
struct RefusingMap : qorhost::TriangleMapAdapter {
    // A negative result reports that the point was not placed. The remaining overrides describe an
    // empty map.
    int Interpolate2d(double, double, int, double*, int) override { return -1; }
    int GetNumNodes() override { return 0; }
    int GetNumTriangles() override { return 0; }
    int FindNodes3d(int, const double*, int*) override { return 0; }
    int GetNodeNormals(int, int*, const double***) override { return 0; }
    void GetNodeIds(int, std::vector<int>&) override {}
    void GetNodeParam(int, double out[2]) override { out[0] = out[1] = 0.0; }
};
struct UnmappableFace : sweep_meshes::FlatFace {
    using FlatFace::FlatFace;
    // The map is a member of the face, so the returned pointer is valid as long as the face lives.
    ITriangleMap* getLoadedTriangleMap() override { return &map; }
    RefusingMap map;
};

TEST_F(FaceSweep, FailedEvaluationStopsTheSweep)
{
    JitteredGrid grid;
    // The face filed under id 1 cannot evaluate (u, v).
    auto* face = new UnmappableFace(1);
    // Takes the place of fileGrid, which would file a face that can be evaluated.
    CFeWorkSpace::getInstance()->addMeshFace(face);
    qorGlobalSmoothFaceSettings settings;
    settings.ringCount = -1;
    grid.smoother.setFaceSettings(1, settings);
    const std::vector<CaeUtils::MeshPoint> positions = grid.mesh().positions;
    EXPECT_FALSE(grid.smoother.smoothFaces({1}));
    // A failed evaluation must leave the old positions in place, with no node partly updated.
    EXPECT_EQ(grid.mesh().positions, positions);
}

TEST_F(FaceSweep, UntangleFirstRepairsAFoldedFace)
{
    JitteredGrid grid;
    sweep_meshes::fileGrid(grid, false);
    // Node (2, 2) pulled over node (3, 2) folds the quads between them.
    grid.face().uv[grid.id(2, 2) - 1] = {3.4, 2.1};
    // Confirms the fold before the repair is tested. The jitter puts node (3, 2) at (3.0, 2.2), so
    // node (2, 2) at u = 3.4 has passed it. Only the (u, v) are folded; the positions keep their
    // earlier values.
    ASSERT_FALSE(grid.smoother.isParameterMeshConsistent(1));
    qorGlobalSmoothFaceSettings settings;
    settings.ringCount = -1;
    settings.untangleFirst = true;
    grid.smoother.setFaceSettings(1, settings);
    ASSERT_TRUE(grid.smoother.smoothFaces({1}));
    EXPECT_TRUE(grid.smoother.isParameterMeshConsistent(1));
    // Untangling alone need not give an even grid, so this shows that the regular smoothing still
    // ran after it.
    EXPECT_LT(grid.offGrid(), 1e-6);
}

}  // namespace face_sweep_test
