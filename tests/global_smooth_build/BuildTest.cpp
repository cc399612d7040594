// The global smoother's build over face meshes in the database: free and
// fixed faces and edges, neighbours outside the list, seam node pairs,
// tangled faces, corner triangles on the boundary, and a run refused for
// settings of the wrong length.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <vector>

#include "GlobalSmoothFixture.h"
#include "MeshEdgeAdapter.h"
#include "MeshFaceAdapter.h"
#include "MeshLoopAdapter.h"

namespace {

// Builds the global smoother's mesh from box and cylinder meshes and checks which faces, edges and
// nodes end up free or fixed. The fixture supplies meshed faces; a test passes some of them to
// build and then reads the face records, the edge records and the merged global mesh. A few tests
// alter elements, either in the database before the build or in the records after it, to provoke
// demotion to fixed. Seam pairing is also run on small hand-made edges, loops and faces whose node
// order is known exactly.
class GlobalSmoothBuild : public GlobalSmoothFixture {
protected:
    // Every node's coordinates, by id.
    static std::map<int, std::array<double, 3>> snapshot(const std::vector<FaceGrid>& grids)
    {
        // Nodes on shared edges occur in several grids but have one id, so they collapse to one
        // entry. Snapshots are compared exactly, so even the smallest move shows.
        std::map<int, std::array<double, 3>> out;
        for (const FaceGrid& grid : grids)
            for (const auto& row : grid.nodes)
                for (INode* n : row)
                    out[n->queryId()] = xyzOf(n);
        return out;
    }
    std::set<int> edgeIdsOf(IMeshFace* face)
    {
        std::vector<IMeshEdge*> edges;
        face->getEdgeVector(edges);
        // A set, so an edge that a face lists twice gives one id.
        std::set<int> ids;
        for (IMeshEdge* e : edges)
            ids.insert(e->queryId());
        return ids;
    }
    // Reverses the corner order of the record's elements with the given
    // positions.
    static void reverseElements(FaceMesh& face, const std::vector<std::size_t>& which)
    {
        for (std::size_t e : which) {
            CaeUtils::MeshElement& el = face.elements[e];
            // Swapping corners 1 and 3 turns (a, b, c, d) into (a, d, c, b): the same
            // quadrilateral walked the other way round, still starting at a. A triangle stored
            // with its third index repeated would lose that layout, so this is meant for
            // quadrilaterals.
            std::swap(el[1], el[3]);
        }
    }
};

// Seam test doubles: edges with node lists, one loop over them.
class SeamPairEdge : public qorhost::MeshEdgeAdapter {
public:
    SeamPairEdge(int id, int appId, bool master, std::vector<INode*> nodes)
        : m_id(id), m_appId(appId), m_master(master), m_nodes(std::move(nodes))
    {
    }
    int queryId() const override { return m_id; }
    int queryAppId() const override { return m_appId; }
    // An edge is either the master or the slave of the seam; the two answers are opposites by
    // construction.
    bool hasSlaveEdge() override { return m_master; }
    bool hasMasterEdge() override { return !m_master; }
    // These edges have no vertices, so the node list is the sole source of their nodes, end nodes
    // included.
    void queryVertices(IMeshVertex** pair) override { pair[0] = pair[1] = nullptr; }
    int queryNumChainNodes() override { return static_cast<int>(m_nodes.size()); }
    int getNodes(INode** out) override
    {
        std::copy(m_nodes.begin(), m_nodes.end(), out);
        return static_cast<int>(m_nodes.size());
    }

private:
    int m_id, m_appId;
    bool m_master;
    std::vector<INode*> m_nodes;
};

class SeamPairLoop : public qorhost::MeshLoopAdapter {
public:
    SeamPairLoop(std::vector<IMeshEdge*> edges, std::vector<int> senses)
        : m_edges(std::move(edges)), m_senses(std::move(senses))
    {
    }
    int queryNumEdges() override { return static_cast<int>(m_edges.size()); }
    // The two arrays run in parallel: senses[i] belongs to edges[i]. The caller sizes both from
    // queryNumEdges, so the two vectors given to the constructor must have the same length.
    int getEdgesAndSenses(IMeshEdge** edges, int* senses) override
    {
        std::copy(m_edges.begin(), m_edges.end(), edges);
        std::copy(m_senses.begin(), m_senses.end(), senses);
        return static_cast<int>(m_edges.size());
    }

private:
    std::vector<IMeshEdge*> m_edges;
    std::vector<int> m_senses;
};

class SeamPairFace : public qorhost::MeshFaceAdapter {
public:
    explicit SeamPairFace(std::vector<IMeshLoop*> loops) : m_loops(std::move(loops)) {}
    int queryId() const override { return 77; }
    int queryAppId() const override { return 377; }
    int queryNumLoops() override { return static_cast<int>(m_loops.size()); }
    int getLoops(IMeshLoop** out) override
    {
        std::copy(m_loops.begin(), m_loops.end(), out);
        return static_cast<int>(m_loops.size());
    }

private:
    std::vector<IMeshLoop*> m_loops;
};

}  // namespace

TEST_F(GlobalSmoothBuild, SettingsOfTheWrongLengthGiveOneAndBuildNothing)
{
    const std::vector<FaceGrid> grids = meshedBox(1.0);
    // Interior nodes are displaced first, so that a run which smoothed anything would be visible
    // in the snapshot.
    jitterInterior(grids[0], 0.4);
    const auto before = snapshot(grids);
    const std::vector<IMeshFace*> list = {faces[0], faces[2]};
    struct Case {
        const char* name;
        std::size_t first, second;
    };
    // Two faces are listed, so each pass needs two entries. The cases give 1 and 2, 2 and 3, and 0
    // and 0, which puts the wrong length in the first pass, in the second, and in both.
    const Case cases[] = {{"first pass short", 1, 2}, {"second pass long", 2, 3}, {"both empty", 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts from settings of the right length, so the resizes below are the one thing wrong
        // with them.
        GlobalSmoothRun run = GlobalSmoothRun::forFaces(2);
        run.first.resize(c.first);
        run.second.resize(c.second);
        EXPECT_EQ(runGlobalSmoothing(list, run), 1);
        // The refusal comes before a smoother is created, not after a failed build.
        EXPECT_EQ(smoother, nullptr);
        EXPECT_EQ(snapshot(grids), before);
    }
}

TEST_F(GlobalSmoothBuild, ANullFaceFailsTheBuildAndKeepsTheGlobalMesh)
{
    const std::vector<FaceGrid> grids = meshedBox(1.0);
    qorGlobalSmoother s;
    IMeshFace* one[1] = {faces[0]};
    // A successful build comes first, so there is a global mesh that the failing build could
    // destroy.
    ASSERT_TRUE(s.build(1, one));
    const std::size_t nodes = s.globalMesh().nodeIds.size();
    ASSERT_GT(nodes, 0u);
    // The valid face stands before the null one, so a build that stored faces as it went would
    // already have changed the mesh.
    IMeshFace* withNull[2] = {faces[1], nullptr};
    EXPECT_FALSE(s.build(2, withNull));
    EXPECT_EQ(s.globalMesh().nodeIds.size(), nodes);
    // A negative count and a null array are refused in the same way, by returning false.
    EXPECT_FALSE(s.build(-1, one));
    EXPECT_FALSE(s.build(1, nullptr));
}

TEST_F(GlobalSmoothBuild, ANeighbourOutsideTheListJoinsAsAFixedFace)
{
    const std::vector<FaceGrid> grids = meshedBox(1.0);
    IMeshFace* free = faces[0];
    qorGlobalSmoother s;
    ASSERT_TRUE(s.build(1, &free));
    const auto& records = s.faceRecords();
    ASSERT_EQ(records.count(free->queryId()), 1u);
    EXPECT_TRUE(records.at(free->queryId()).isFree);
    // The four faces around the first one join, fixed; the opposite face
    // shares no edge with it and stays out.
    std::size_t elements = grids[0].elements.size();
    for (std::size_t i = 1; i < faces.size(); ++i) {
        // sharedEdge gives null for the opposite face, which is how the loop tells the four
        // neighbours from it.
        const bool neighbour = sharedEdge(free, faces[i]) != nullptr;
        SCOPED_TRACE(i);
        EXPECT_EQ(records.count(faces[i]->queryId()), neighbour ? 1u : 0u);
        if (neighbour) {
            EXPECT_FALSE(records.at(faces[i]->queryId()).isFree);
            elements += grids[i].elements.size();
        }
    }
    // One free face and four fixed neighbours; the sixth face of the box has no record.
    EXPECT_EQ(records.size(), 5u);
    EXPECT_EQ(s.globalMesh().elements.size(), elements);
    // Every edge of the free face is free: its neighbours are not in the list.
    for (int edgeId : edgeIdsOf(free))
        EXPECT_TRUE(s.edgeRecords().at(edgeId).isFree) << edgeId;
    // Each face knows the (u, v) of all its nodes; each node has its row.
    const GlobalMesh& mesh = s.globalMesh();
    EXPECT_EQ(mesh.adjacencyCounts.size(), mesh.nodeIds.size());
    // The adjacency is one flat list with start offsets, so the last offset must equal the list's
    // length.
    EXPECT_EQ(mesh.adjacencyStart.back(), mesh.adjacency.size());
    EXPECT_EQ(mesh.weights, std::vector<double>{-1.0});
    for (const auto& [id, face] : records)
        EXPECT_TRUE(face.uvMissingNodes.empty()) << id;
    // An interior grid node has its four grid neighbours in ascending id.
    const int centre = grids[0].at(1, 1)->queryId();
    // nodeIndex turns a node id into its row. The row's neighbours lie from adjacencyStart[row] up
    // to but not including adjacencyStart[row + 1], and they are positions in nodeIds, not ids.
    const uint64_t row = mesh.nodeIndex.at(centre);
    std::vector<int> expected = {grids[0].at(0, 1)->queryId(), grids[0].at(2, 1)->queryId(),
                                 grids[0].at(1, 0)->queryId(), grids[0].at(1, 2)->queryId()};
    // The expected ids are sorted but the ones read from the mesh are not, so the comparison also
    // checks the order within the row.
    std::sort(expected.begin(), expected.end());
    std::vector<int> got;
    for (uint64_t k = mesh.adjacencyStart[row]; k < mesh.adjacencyStart[row + 1]; ++k)
        got.push_back(mesh.nodeIds[mesh.adjacency[k]]);
    EXPECT_EQ(got, expected);
    // Vertices and edge ends are fixed, interior edge and face nodes are not.
    EXPECT_TRUE(mesh.IsNodeFixed(grids[0].at(0, 0)->queryId()));
    // A node inside an edge is marked as an edge node without being fixed; the two properties are
    // separate.
    EXPECT_FALSE(mesh.IsNodeFixed(grids[0].at(1, 0)->queryId()));
    EXPECT_TRUE(mesh.IsEdgeNode(grids[0].at(1, 0)->queryId()));
    EXPECT_FALSE(mesh.IsNodeFixed(centre));
    EXPECT_FALSE(mesh.IsEdgeNode(centre));
}

TEST_F(GlobalSmoothBuild, AFaceWithAHostSizeIsExcludedAndItsEdgesStayFixed)
{
    // The host gives the third face its own element size (1, as every
    // face meshes at); the face answers it once, so it is set before meshing.
    attributes.faceSizeValues[qorhost::ReferenceGeometry::boxVolume().faces()[2].id] = 1.0;
    const std::vector<FaceGrid> grids = meshedBox(1.0);
    IMeshFace* sized = faces[2];
    IMeshEdge* shared = sharedEdge(faces[0], sized);
    ASSERT_NE(shared, nullptr);
    // Confirms that the host size took effect; without it the checks below would say nothing about
    // sized faces.
    ASSERT_TRUE(qorGlobalSmoother::isFaceFixed(sized));

    qorGlobalSmoother s;
    IMeshFace* list[2] = {faces[0], sized};
    ASSERT_TRUE(s.build(2, list));
    EXPECT_TRUE(s.faceRecords().at(faces[0]->queryId()).isFree);
    // The sized face is no free face; the edge it shares with the free face
    // is fixed, the free face's other edges are free.
    auto sizedRecord = s.faceRecords().find(sized->queryId());
    if (sizedRecord != s.faceRecords().end()) {
        EXPECT_FALSE(sizedRecord->second.isFree);
    }
    EXPECT_FALSE(s.edgeRecords().at(shared->queryId()).isFree);
    for (int edgeId : edgeIdsOf(faces[0]))
        if (edgeId != shared->queryId()) {
            EXPECT_TRUE(s.edgeRecords().at(edgeId).isFree) << edgeId;
        }
}

TEST_F(GlobalSmoothBuild, ReversedElementsInTheParameterPlane)
{
    // The finer size gives the face more elements, so that a single reversed one stands among many
    // good ones.
    const std::vector<FaceGrid> grids = meshedBox(0.5);
    IMeshFace* free = faces[0];
    const int id = free->queryId();
    struct Case {
        const char* name;
        bool all;
        bool staysFree;
    };
    // Orientation is judged against the other elements of the face. One reversed element disagrees
    // with the rest and fixes the face; when all are reversed they still agree with each other, so
    // the face stays free.
    const Case cases[] = {{"one reversed among good ones", false, false}, {"all reversed", true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The loop edits the records, so each case needs a smoother built afresh.
        qorGlobalSmoother s;
        ASSERT_TRUE(s.build(1, &free));
        ASSERT_TRUE(s.faceRecords().at(id).isFree);
        EXPECT_TRUE(s.isParameterMeshConsistent(id));
        EXPECT_TRUE(s.isSurfaceMeshUntangled(id));
        FaceMesh& face = s.faceRecords().at(id);
        std::vector<std::size_t> which;
        for (std::size_t e = 0; e < face.elements.size(); ++e)
            if (c.all || e == face.elements.size() / 2)
                which.push_back(e);
        reverseElements(face, which);
        // The build has already accepted the good elements, so the check is run again by hand on
        // the edited record. Demoting the face must also take away the freedom of its edges.
        s.demoteInvalidFaces();
        EXPECT_EQ(s.faceRecords().at(id).isFree, c.staysFree);
        for (int edgeId : edgeIdsOf(free))
            EXPECT_EQ(s.edgeRecords().at(edgeId).isFree, c.staysFree) << edgeId;
    }
}

TEST_F(GlobalSmoothBuild, ATriangleOnThreeConsecutiveBoundaryNodesFixesThem)
{
    start(qorhost::ReferenceGeometry::boxVolume(), 1.0);
    meshEdgesOf(faces);
    std::vector<FaceGrid> grids;
    // The flag passed to fillGrid is true for the first face alone, which is the one whose record
    // is later found to hold two triangles.
    for (std::size_t i = 0; i < faces.size(); ++i)
        grids.push_back(fillGrid(faces[i], i == 0));
    const FaceGrid& grid = grids[0];
    qorGlobalSmoother s;
    IMeshFace* free = faces[0];
    ASSERT_TRUE(s.build(1, &free));
    const GlobalMesh& mesh = s.globalMesh();
    // Nodes (0, 1), (0, 0) and (1, 0) follow each other around the grid's corner. In a plain box
    // mesh node (1, 0) is free, so here it is the triangle that fixes it.
    EXPECT_TRUE(mesh.IsNodeFixed(grid.at(0, 1)->queryId()));
    EXPECT_TRUE(mesh.IsNodeFixed(grid.at(1, 0)->queryId()));
    EXPECT_TRUE(mesh.IsNodeFixed(grid.at(0, 0)->queryId()));
    // The other triangle's inner node stays free, and so do boundary nodes
    // that no such triangle touches.
    EXPECT_FALSE(mesh.IsNodeFixed(grid.at(1, 1)->queryId()));
    EXPECT_FALSE(mesh.IsNodeFixed(grid.at(grid.nx - 1, 0)->queryId()));
    // The record holds the triangles with their third index repeated.
    const FaceMesh& face = s.faceRecords().at(free->queryId());
    EXPECT_EQ(face.elements.size(), grid.elements.size());
    // A triangle (a, b, c) is kept as (a, b, c, c), so equal third and fourth entries identify it
    // among the quadrilaterals.
    EXPECT_EQ(std::count_if(face.elements.begin(), face.elements.end(),
                            [](const CaeUtils::MeshElement& e) { return e[2] == e[3]; }),
              2);
}

TEST_F(GlobalSmoothBuild, SeamNodesPairByPositionAndUnequalCountsPairNone)
{
    start(qorhost::ReferenceGeometry::boxVolume(), 1.0);
    // Eight nodes in creation order: 0 to 2 serve as the master's, and the slave takes three or
    // four starting from 3, so the longest case ends at node 6.
    std::vector<INode*> nodes;
    for (int k = 0; k < 8; ++k)
        nodes.push_back(faces[0]->createNode(k, 0.0, 0.0));
    auto ids = [](const std::vector<INode*>& list) {
        std::vector<int> out;
        for (INode* n : list)
            out.push_back(n->queryId());
        return out;
    };
    const std::vector<INode*> masterNodes(nodes.begin(), nodes.begin() + 3);
    const std::vector<INode*> slaveNodes(nodes.begin() + 3, nodes.begin() + 6);
    struct Case {
        const char* name;
        int masterSense, slaveSense;
        std::size_t slaveCount;
        bool reversed;
    };
    // With three slave nodes, opposite senses pair 3 with 0, 4 with 1 and 5 with 2. Equal senses
    // mean that the slave's list runs the other way, so 5 goes with 0, 4 with 1 and 3 with 2. Four
    // slave nodes against three master nodes give no pair.
    const Case cases[] = {
        {"opposite senses pair in order", 1, -1, 3, false},
        {"equal senses reverse the slave", 1, 1, 3, true},
        {"unequal counts pair none", 1, -1, 4, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<INode*> slaves(nodes.begin() + 3, nodes.begin() + 3 + static_cast<long>(c.slaveCount));
        // Both edges carry application id 900 and differ in their own ids, as the two sides of one
        // seam.
        SeamPairEdge master(501, 900, true, masterNodes);
        SeamPairEdge slave(502, 900, false, slaves);
        SeamPairLoop loop({&master, &slave}, {c.masterSense, c.slaveSense});
        SeamPairFace face({&loop});
        // Both maps start with an entry that belongs to no node of the seam. Its absence
        // afterwards shows that the pairing discards what the caller's maps held before.
        std::unordered_map<int, std::vector<int>> masterToSlaves = {{424242, {1}}};
        std::unordered_map<int, int> slaveToMaster = {{424243, 1}};
        ASSERT_TRUE(qorGlobalSmoother::pairSeamNodes({&face}, masterToSlaves, slaveToMaster));
        EXPECT_EQ(masterToSlaves.count(424242), 0u);
        EXPECT_EQ(slaveToMaster.count(424243), 0u);
        std::vector<int> m = ids(masterNodes), sl = ids(slaves);
        // With unequal counts the master nodes are still entered, each with an empty list, while
        // the map from slave to master stays empty. Code that looks up a master node therefore
        // finds a key but no slaves.
        if (c.slaveCount != masterNodes.size()) {
            EXPECT_TRUE(slaveToMaster.empty());
            ASSERT_EQ(masterToSlaves.size(), m.size());
            for (int id : m)
                EXPECT_TRUE(masterToSlaves.at(id).empty());
            continue;
        }
        // Reversing the expected slave ids lets one loop check both directions position by
        // position.
        if (c.reversed)
            std::reverse(sl.begin(), sl.end());
        ASSERT_EQ(slaveToMaster.size(), m.size());
        for (std::size_t k = 0; k < m.size(); ++k) {
            EXPECT_EQ(slaveToMaster.at(sl[k]), m[k]);
            EXPECT_EQ(masterToSlaves.at(m[k]), std::vector<int>{sl[k]});
        }
    }
    // A null edge in a loop fails the pairing.
    SeamPairLoop broken({nullptr}, {1});
    SeamPairFace brokenFace({&broken});
    std::unordered_map<int, std::vector<int>> masterToSlaves;
    std::unordered_map<int, int> slaveToMaster;
    EXPECT_FALSE(qorGlobalSmoother::pairSeamNodes({&brokenFace}, masterToSlaves, slaveToMaster));
    // A null face fails the pairing just as a null edge does.
    EXPECT_FALSE(qorGlobalSmoother::pairSeamNodes({nullptr}, masterToSlaves, slaveToMaster));
}

TEST_F(GlobalSmoothBuild, IncompleteElementDataAndFixedEdgeCollection)
{
    const std::vector<FaceGrid> grids = meshedBox(1.0);
    for (IMeshFace* face : faces)
        EXPECT_FALSE(qorGlobalSmoother::hasIncompleteElementData(face));
    EXPECT_TRUE(qorGlobalSmoother::hasIncompleteElementData(nullptr));

    qorGlobalSmoother s;
    GlobalSmoothFaceSet freeFaces = {faces[0]};
    GlobalSmoothEdgeSet freeEdges;
    GlobalSmoothEdgeSet fixedEdges;
    // With one free face and no free edges, all four edges around that face are collected as
    // fixed.
    ASSERT_TRUE(s.collectFixedEdges(freeFaces, freeEdges, fixedEdges));
    EXPECT_EQ(fixedEdges.size(), 4u);
    GlobalSmoothFaceSet fixedFaces;
    // The fixed edges found by the first call are the input of the second, so the order matters.
    // Each of the four edges leads to the face on its other side, and the free face itself is left
    // out of the result.
    ASSERT_TRUE(s.collectFixedFaces(freeFaces, fixedEdges, fixedFaces));
    EXPECT_EQ(fixedFaces.size(), 4u);
    EXPECT_EQ(fixedFaces.count(faces[0]), 0u);
}

TEST_F(GlobalSmoothBuild, OnTheCylinderSideEverySlaveSeamNodeMapsToTheMasterAtItsPlace)
{
    start(qorhost::ReferenceGeometry::cylinderSide(), 0.5);
    meshEdgesOf(faces);
    IMeshEdge* master = nullptr;
    IMeshEdge* slave = nullptr;
    std::vector<IMeshEdge*> edges;
    faces[0]->getEdgeVector(edges);
    // The edges of the face that are not on the seam answer false to both questions and are
    // skipped.
    for (IMeshEdge* e : edges) {
        if (e->hasSlaveEdge())
            master = e;
        else if (e->hasMasterEdge())
            slave = e;
    }
    ASSERT_NE(master, nullptr);
    ASSERT_NE(slave, nullptr);
    std::unordered_map<int, std::vector<int>> masterToSlaves;
    std::unordered_map<int, int> slaveToMaster;
    ASSERT_TRUE(qorGlobalSmoother::pairSeamNodes({faces[0]}, masterToSlaves, slaveToMaster));
    const std::vector<INode*> slaves = nodesOf(slave);
    const std::vector<INode*> masters = nodesOf(master);
    ASSERT_GE(slaves.size(), 2u);
    std::set<int> masterIds;
    for (INode* n : masters)
        masterIds.insert(n->queryId());
    for (INode* s : slaves) {
        SCOPED_TRACE(s->queryId());
        ASSERT_EQ(slaveToMaster.count(s->queryId()), 1u);
        const int m = slaveToMaster.at(s->queryId());
        EXPECT_NE(m, s->queryId());
        EXPECT_EQ(masterIds.count(m), 1u);
        // The maps hold ids, so the master node is fetched from the workspace to compare
        // positions.
        INode* masterNode = CFeWorkSpace::getInstance()->findNode(m);
        ASSERT_NE(masterNode, nullptr);
        const auto a = xyzOf(s), b = xyzOf(masterNode);
        // The two nodes of a pair are different nodes at the same place in space, so their
        // distance must vanish within 1e-9.
        EXPECT_NEAR(std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]), 0.0, 1e-9);
        const std::vector<int>& list = masterToSlaves.at(m);
        // The reverse map holds a list for each master node, so the slave is searched for in it.
        EXPECT_NE(std::find(list.begin(), list.end(), s->queryId()), list.end());
    }
    // The seam's end nodes are shared by both edges and stand for themselves.
    EXPECT_EQ(slaveToMaster.at(masters.front()->queryId()), masters.front()->queryId());
    EXPECT_EQ(slaveToMaster.at(masters.back()->queryId()), masters.back()->queryId());
    EXPECT_EQ(slaveToMaster.size(), masters.size());
}

TEST_F(GlobalSmoothBuild, IdsWithoutARecordAnswerFalseAndThrowNothing)
{
    const std::vector<FaceGrid> grids = meshedBox(1.0);
    qorGlobalSmoother s;
    IMeshFace* free = faces[0];
    ASSERT_TRUE(s.build(1, &free));
    // The leftover id is no face of the mesh. The comparison after the successful call shows that
    // the output is replaced, not appended to.
    std::vector<int> faceIds = {12345};
    EXPECT_FALSE(s.collectAdjacentFaces({987654}, faceIds));
    // Ids without a record are passed over; the function has no result to report them with.
    EXPECT_NO_THROW(s.resetConvergence({987654}, {987654}));
    EXPECT_FALSE(s.isParameterMeshConsistent(987654));
    EXPECT_FALSE(s.isSurfaceMeshUntangled(987654));
    // Known edges give their faces once each, ascending.
    std::vector<int> edgeIds;
    for (const auto& [id, edge] : s.edgeRecords())
        edgeIds.push_back(id);
    ASSERT_TRUE(s.collectAdjacentFaces(edgeIds, faceIds));
    std::vector<int> expected;
    for (const auto& [id, face] : s.faceRecords())
        expected.push_back(id);
    // Neighbouring edges lead to the same face again and again, so equality with the list of
    // record ids proves that duplicates are removed. The test expects the records to be walked in
    // ascending id order as well.
    EXPECT_EQ(faceIds, expected);
    // Resetting clears the converged flags of the records named.
    for (auto& [id, face] : s.faceRecords())
        face.converged = true;
    for (auto& [id, edge] : s.edgeRecords())
        edge.converged = true;
    // One edge and one face are named. The last edge is not among them and must keep its flag,
    // which separates this call from resetAllConvergence.
    s.resetConvergence({edgeIds.front()}, {free->queryId()});
    EXPECT_FALSE(s.edgeRecords().at(edgeIds.front()).converged);
    EXPECT_TRUE(s.edgeRecords().at(edgeIds.back()).converged);
    EXPECT_FALSE(s.faceRecords().at(free->queryId()).converged);
    s.resetAllConvergence();
    for (const auto& [id, edge] : s.edgeRecords())
        EXPECT_FALSE(edge.converged) << id;
    for (const auto& [id, face] : s.faceRecords())
        EXPECT_FALSE(face.converged) << id;
}

TEST_F(GlobalSmoothBuild, AnElementTurnedOverInTheDatabaseFixesItsFace)
{
    const std::vector<FaceGrid> grids = meshedBox(0.5);
    IMeshFace* free = faces[0];
    // One quadrilateral in the middle of the first face listed the other way
    // round: turned over in the face's (u, v) plane among good ones.
    IElement* turned = grids[0].elements[grids[0].elements.size() / 2];
    std::vector<INode*> corners = turned->queryKeyNodeVector();
    ASSERT_EQ(corners.size(), 4u);
    std::swap(corners[1], corners[3]);
    // The element is changed in the database before the build, so the build itself has to notice
    // it. The test on reversed elements edits the records afterwards and calls the check by hand.
    ASSERT_EQ(turned->setNodes(4, corners.data()), 0);
    qorGlobalSmoother s;
    ASSERT_TRUE(s.build(1, &free));
    EXPECT_FALSE(s.faceRecords().at(free->queryId()).isFree);
    for (int edgeId : edgeIdsOf(free))
        EXPECT_FALSE(s.edgeRecords().at(edgeId).isFree) << edgeId;
    // The whole run then has no free face: nothing moves, result 0.
    const auto before = snapshot(grids);
    // Having nothing to smooth counts as success and gives 0, unlike settings of the wrong length,
    // which give 1.
    EXPECT_EQ(runGlobalSmoothing({free}, GlobalSmoothRun::forFaces(1)), 0);
    EXPECT_EQ(snapshot(grids), before);
}
