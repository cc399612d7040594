// The background mesher's face loading and read-back: equal or unknown face
// ids, faces loaded but not meshed, one face's mesh, node chains along
// plain, seam and split edges, the gathered mesh with its seam merges, and
// the verbose report.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "../FileImportExport/FileImportExportTestUtil.h"
#include "BGModelFixture.h"
#include "qorReportChannels.h"

namespace {

using qorhost::ReferenceGeometry;

// The repeated id makes the mesher refuse the whole list: ids[1] occurs just once, yet no record
// is left for it either. A lookup of a face without a record answers null here, whereas the map's
// at() would throw.
TEST_F(BGModelTest, TwoEqualFaceIdsFailLoadFacesBeforeAnyRecordIsMade)
{
    const std::vector<int> ids = loadModel(ReferenceGeometry::boxVolume());
    OpenBackgroundMesher m;
    EXPECT_FALSE(m.loadFaces({ids[0], ids[1], ids[0]}));
    EXPECT_TRUE(m.m_faceMeshes.empty());
    EXPECT_EQ(m.findFaceRecord(ids[0]), nullptr);
}

TEST_F(BGModelTest, AnUnknownFaceFailsLoadFaces)
{
    const std::vector<int> ids = loadModel(ReferenceGeometry::unitSquare());
    OpenBackgroundMesher m;
    // One bad id is enough to fail the load, although ids[0] ahead of it is a loaded face of the
    // model.
    EXPECT_FALSE(m.loadFaces({ids[0], 9999}));
    OpenBackgroundMesher empty;
    // An empty list counts as success and leaves a mesher with no faces.
    EXPECT_TRUE(empty.loadFaces({}));
    EXPECT_TRUE(empty.getFaceIds().empty());
}

// A plain TEST without the host fixture, so nothing here starts the library. The first check makes
// that precondition explicit, and the last one shows that the failed load did not create a
// workspace as a side effect.
TEST(BGMesherNoDatabase, LoadFacesFailsWithoutAMeshDatabase)
{
    ASSERT_FALSE(CFeWorkSpace::hasInstance());
    qorBackgroundMesher m;
    EXPECT_FALSE(m.loadFaces({1}));
    EXPECT_FALSE(CFeWorkSpace::hasInstance());
}

TEST_F(BGModelTest, ALoadedFaceThatWasNeverMeshedHasNoFaceMeshAndZeroCounts)
{
    const std::vector<int> ids = loadModel(ReferenceGeometry::unitSquare());
    OpenBackgroundMesher m;
    ASSERT_TRUE(m.loadFaces(ids));
    std::vector<int> nodes{5}, tris{6};
    std::vector<std::array<int, 3>> corners;
    EXPECT_FALSE(m.getFaceMesh(ids[0], nodes, tris, &corners, nullptr, nullptr));
    // Both counts start at 7 so that the zeros below prove the call writes its outputs even when
    // it answers false.
    int interior = 7, triangles = 7;
    EXPECT_FALSE(m.getFaceMeshCounts(ids[0], &interior, &triangles));
    EXPECT_EQ(interior, 0);
    EXPECT_EQ(triangles, 0);
    // The two count pointers may be left out, which turns the call into a bare question whether
    // the face is meshed.
    EXPECT_FALSE(m.getFaceMeshCounts(ids[0]));
    std::vector<qorBGPoint> points;
    EXPECT_FALSE(m.getBackgroundMesh(ids.data(), 1, nodes, tris, corners, points));
    // Small lookups of a fresh mesher.
    EXPECT_EQ(m.getVertexNode(1), 0);
    EXPECT_FALSE(m.hasVertexNode(1));
    int count = 9;
    // As with the face counts, the output is set to 0 although the edge is not known; the 9 would
    // otherwise survive.
    EXPECT_FALSE(m.getEdgeNodeCount(1, &count));
    EXPECT_EQ(count, 0);
}

// The cut cylinder side with a hand-made background mesh, as the edge and
// face stages would leave it: vertex nodes of the mesh vertices and seam
// vertices, interior nodes of each side (the second side's are copies of
// the first side's), one interior face node and three triangles.
class BGCutCylinderMeshTest : public BGModelTest {
protected:
    // The faces must be loaded before anything is seeded: loadFaces makes the face record that
    // record() looks up with at(), and creates the seam vertices -1 and -2 at the start and end of
    // the second side. The nodes then come before the triangles, which refer to them by id.
    void SetUp() override
    {
        BGModelTest::SetUp();
        const std::vector<int> ids = loadModel(ReferenceGeometry::cylinderSide());
        face = ids[0];
        ASSERT_TRUE(m.loadFaces(ids));
        const auto sides = seamSidesOf(faces[0]);
        u = sides.first->queryId();
        v = sides.second->queryId();
        const std::pair<int, int> ends = vertexIdsOf(sides.first);
        v1 = ends.first;
        v2 = ends.second;
        for (const auto& use : usesOf(faces[0])) {
            const int e = use.first->queryId();
            // Of the two edges that are not seam sides, the one whose first vertex is the first
            // side's start v1 becomes bottom and the other top. The conditional picks the member
            // that is assigned.
            if (e != u && e != v)
                (vertexIdsOf(use.first).first == v1 ? bottom : top) = e;
        }
        qorBGFaceMesh& r = m.record(face);
        // A vertex node has to be entered in three places: the node map, the vertex-to-node map
        // and the face record's parameter points. Seam vertices use the same path under their
        // negative ids.
        const auto vertexNode = [&](int vertex, const qorBGPoint& p, const qorBGUV& uv) {
            const int n = m.addNode(p, QOR_BG_VERTEX_NODE, vertex);
            m.m_vertexNodes[vertex] = n;
            r.setNodeUV(n, uv);
            return n;
        };
        // The circumference of the unit circle, about 6.283. The second side lies at u = c and the
        // first at u = 0, so n1 and n3 share the point (1, 0, 0) but have the parameter points (0,
        // 0) and (c, 0).
        const double c = 2.0 * M_PI;
        n1 = vertexNode(v1, {1, 0, 0}, {0, 0});
        n2 = vertexNode(v2, {1, 0, 2}, {0, 2});
        n3 = vertexNode(-1, {1, 0, 0}, {c, 0});
        n4 = vertexNode(-2, {1, 0, 2}, {c, 2});
        // Nodes are appended in call order, and that order is the order along the edge. Both seam
        // sides are filled from z = 0.5 to z = 1.5, so equal positions in their lists name the
        // same point: c1 pairs with a1 and c2 with a2.
        const auto edgeNode = [&](int edge, const qorBGPoint& p, const qorBGUV& uv) {
            const int n = m.addNode(p, QOR_BG_EDGE_NODE, edge);
            m.m_edgeNodes[edge].push_back(n);
            r.setNodeUV(n, uv);
            return n;
        };
        a1 = edgeNode(u, {1, 0, 0.5}, {0, 0.5});
        a2 = edgeNode(u, {1, 0, 1.5}, {0, 1.5});
        c1 = edgeNode(v, {1, 0, 0.5}, {c, 0.5});
        c2 = edgeNode(v, {1, 0, 1.5}, {c, 1.5});
        b1 = edgeNode(bottom, {-1, 0, 0}, {M_PI, 0});
        t1 = edgeNode(top, {-1, 0, 2}, {M_PI, 2});
        f1 = m.addNode({0, 1, 1}, QOR_BG_FACE_NODE, face);
        // An interior node carries its parameter point in its own node record; unlike the boundary
        // nodes it gets no entry in the face record's map.
        m.m_nodes[f1].uv = {M_PI / 2.0, 1.0};
        m.m_faceNodes[face] = {f1};
        // The first triangle uses first-side nodes only, the other two touch the second side at
        // its start and at its end. Between them they refer to both seam vertex nodes and both
        // edge copies.
        const std::array<int, 3> tris[3] = {{n1, a1, f1}, {c1, n3, f1}, {n4, c2, f1}};
        for (int i = 0; i < 3; ++i) {
            qorBGTriangle t;
            t.id = i + 1;
            t.nodes = tris[i];
            t.faceId = face;
            // The triangle goes into the map by id, and its id into the face's list, which gives
            // the order 1, 2, 3 in which the face mesh reports it.
            m.m_triangles[t.id] = t;
            m.m_faceTriangles[face].push_back(t.id);
        }
    }

    OpenBackgroundMesher m;
    // Ids of the face, its four edges (u and v are the first and second seam side) and the mesh
    // vertices v1 and v2 at the start and end of the first side.
    int face = 0, u = 0, v = 0, bottom = 0, top = 0, v1 = 0, v2 = 0;
    // Node ids: n1 to n4 stand at v1, v2, -1 and -2; a1, a2 lie on the first side, c1, c2 on the
    // second, b1 on bottom, t1 on top and f1 inside the face.
    int n1 = 0, n2 = 0, n3 = 0, n4 = 0, a1 = 0, a2 = 0, c1 = 0, c2 = 0, b1 = 0, t1 = 0, f1 = 0;
};

TEST_F(BGCutCylinderMeshTest, TheFaceMeshListsVertexNodesThenEdgeNodesByIdThenInteriorNodes)
{
    std::vector<int> vertexIds, edgeIds;
    ASSERT_TRUE(m.getFaceBoundaryIds(face, vertexIds, edgeIds));
    // Ids ascend, so the negative seam vertices precede the mesh vertices. Which of v1 and v2 is
    // smaller is left to the model, hence min and max.
    EXPECT_EQ(vertexIds, (std::vector<int>{-2, -1, std::min(v1, v2), std::max(v1, v2)}));
    std::vector<int> sortedEdges{u, v, bottom, top};
    std::sort(sortedEdges.begin(), sortedEdges.end());
    EXPECT_EQ(edgeIds, sortedEdges);

    std::vector<int> nodes, triangleIds;
    std::vector<std::array<int, 3>> triangles;
    std::vector<qorBGUV> uvs;
    std::vector<qorBGPoint> points;
    ASSERT_TRUE(m.getFaceMesh(face, nodes, triangleIds, &triangles, &uvs, &points));
    // The vertex nodes follow the order of the vertex ids, not of the node ids: -2 gives n4 first,
    // then -1 gives n3.
    std::vector<int> expected{n4, n3};
    expected.push_back(v1 < v2 ? n1 : n2);
    expected.push_back(v1 < v2 ? n2 : n1);
    for (int e : sortedEdges)
        expected.insert(expected.end(), m.m_edgeNodes.at(e).begin(), m.m_edgeNodes.at(e).end());
    expected.push_back(f1);
    EXPECT_EQ(nodes, expected);
    EXPECT_EQ(triangleIds, (std::vector<int>{1, 2, 3}));
    // The face's own mesh keeps the second side's nodes in its triangles; they are replaced only
    // when the mesh is gathered.
    EXPECT_EQ(triangles[1], (std::array<int, 3>{c1, n3, f1}));
    ASSERT_EQ(uvs.size(), nodes.size());
    ASSERT_EQ(points.size(), nodes.size());
    // The copies keep their own parameter points on this face; the interior
    // node its node record's.
    const size_t atC1 = static_cast<size_t>(std::find(nodes.begin(), nodes.end(), c1) - nodes.begin());
    EXPECT_NEAR(uvs[atC1][0], 2.0 * M_PI, 1e-12);
    EXPECT_EQ(uvs.back(), (qorBGUV{M_PI / 2.0, 1.0}));
    EXPECT_EQ(points.back(), (qorBGPoint{0, 1, 1}));
    // Only the outputs asked for are filled.
    ASSERT_TRUE(m.getFaceMesh(face, nodes, triangleIds, nullptr, nullptr, nullptr));
    EXPECT_EQ(nodes, expected);
    int interior = 0, count = 0;
    EXPECT_TRUE(m.getFaceMeshCounts(face, &interior, &count));
    EXPECT_EQ(interior, 1);
    EXPECT_EQ(count, 3);
}

TEST_F(BGCutCylinderMeshTest, ABoundaryNodeWithoutAParameterPointOnTheFaceFailsTheFaceMesh)
{
    // b1 is a boundary node, so its parameter point can come only from the face record. f1 has no
    // entry there either and does no harm, since its node record supplies the value.
    m.record(face).m_nodeUVs.erase(b1);
    std::vector<int> nodes, triangleIds;
    std::vector<qorBGUV> uvs;
    EXPECT_FALSE(m.getFaceMesh(face, nodes, triangleIds, nullptr, &uvs, nullptr));
    // Without parameter points asked for it succeeds.
    EXPECT_TRUE(m.getFaceMesh(face, nodes, triangleIds, nullptr, nullptr, nullptr));
}

struct BGChainCase {
    const char* name;
    int which;  // 0 first side, 1 second side, 2 bottom, 3 top
};

TEST_F(BGCutCylinderMeshTest, EdgeChainsRunFromTheFaceStartVertexToItsEndVertex)
{
    // The circles end where the loop's way up the seam (its first side)
    // starts, so they run from the seam vertices' copies to the vertices.
    const std::map<int, std::vector<int>> expected = {
        {u, {n1, a1, a2, n2}},
        {v, {n3, c1, c2, n4}},
        {bottom, {n3, b1, n1}},
        {top, {n4, t1, n2}},
    };
    for (const auto& [edge, chain] : expected) {
        // The stale 99 must be gone afterwards: the chain replaces the caller's content and is not
        // appended to it.
        std::vector<int> got{99};
        ASSERT_TRUE(m.getEdgeNodeChain(edge, face, got)) << "edge " << edge;
        EXPECT_EQ(got, chain) << "edge " << edge;
    }
    // An edge with neither a node list nor sub-edges is an error raised by the map, not a false
    // answer. A face without a record raises the same error.
    m.m_edgeNodes.erase(bottom);
    std::vector<int> got;
    EXPECT_EQ(outOfRangeText([&] { m.getEdgeNodeChain(bottom, face, got); }), "invalid unordered_map<K, T> key");
    EXPECT_EQ(outOfRangeText([&] { m.getEdgeNodeChain(u, 9999, got); }), "invalid unordered_map<K, T> key");
}

TEST_F(BGCutCylinderMeshTest, ASplitEdgeListsItsSubEdgesAndBreakVerticesFirst)
{
    // The bottom circle split at a break vertex -3 into sub-edges -1, -2.
    m.m_subEdges[-1] = qorBGSubEdge{-1, bottom, 0, 8, v1, -3};
    // The two sub-edges meet at index 8 and at break vertex -3. Sub-edge ids -1 and -2 equal the
    // seam vertex ids but do not clash, because edges and vertices are keys of different maps.
    m.m_subEdges[-2] = qorBGSubEdge{-2, bottom, 8, 16, -3, v1};
    m.m_edgeSubEdges[bottom] = {-1, -2};
    const int nb = m.addNode({-1, 0, 0}, QOR_BG_VERTEX_NODE, -3);
    m.m_vertexNodes[-3] = nb;
    // The split edge loses its own node list, and the chain below still succeeds because it is put
    // together from the lists of the sub-edges.
    m.m_edgeNodes.erase(bottom);
    const int s1 = m.addNode({0, 1, 0}, QOR_BG_EDGE_NODE, -1);
    const int s2 = m.addNode({0, -1, 0}, QOR_BG_EDGE_NODE, -2);
    m.m_edgeNodes[-1] = {s1};
    m.m_edgeNodes[-2] = {s2};

    std::vector<int> vertexIds, edgeIds;
    ASSERT_TRUE(m.getFaceBoundaryIds(face, vertexIds, edgeIds));
    EXPECT_EQ(vertexIds.front(), -3);
    // Both sub-edges end at the break vertex, yet it is listed once.
    EXPECT_EQ(std::count(vertexIds.begin(), vertexIds.end(), -3), 1);
    EXPECT_EQ(edgeIds.front(), -2);
    EXPECT_EQ(edgeIds[1], -1);
    EXPECT_EQ(std::count(edgeIds.begin(), edgeIds.end(), bottom), 0);
    std::vector<int> chain;
    ASSERT_TRUE(m.getEdgeNodeChain(bottom, face, chain));
    // The chain starts and ends at n1 because the sub-edges name v1 at both outer ends; the
    // unsplit circle starts at the seam vertex's node n3 instead.
    EXPECT_EQ(chain, (std::vector<int>{n1, s1, nb, s2, n1}));
}

TEST_F(BGCutCylinderMeshTest, GatheringMergesTheSecondSideAndSeamVerticesIntoTheFirstSide)
{
    std::vector<int> nodes{42}, triangleIds;
    std::vector<std::array<int, 3>> triangles;
    std::vector<qorBGPoint> points;
    ASSERT_TRUE(m.getBackgroundMesh(&face, 1, nodes, triangleIds, triangles, points));
    // The face has 11 nodes; without the four second-side nodes n3, n4, c1 and c2 seven remain.
    // The gathered list is sorted by node id, unlike the face's own mesh.
    std::vector<int> expected{n1, n2, a1, a2, b1, t1, f1};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(nodes, expected);
    EXPECT_EQ(triangleIds, (std::vector<int>{1, 2, 3}));
    ASSERT_EQ(triangles.size(), 3u);
    EXPECT_EQ(triangles[0], (std::array<int, 3>{n1, a1, f1}));
    // Corners are replaced in place, so the order round the triangle is kept: (c1, n3, f1) becomes
    // (a1, n1, f1).
    EXPECT_EQ(triangles[1], (std::array<int, 3>{a1, n1, f1}));
    EXPECT_EQ(triangles[2], (std::array<int, 3>{n2, a2, f1}));
    ASSERT_EQ(points.size(), nodes.size());
    for (size_t i = 0; i < nodes.size(); ++i)
        EXPECT_EQ(points[i], m.m_nodes.at(nodes[i]).point);
    // The face's own mesh still lists the copies.
    std::vector<int> own, ownTris;
    ASSERT_TRUE(m.getFaceMesh(face, own, ownTris, nullptr, nullptr, nullptr));
    EXPECT_EQ(std::count(own.begin(), own.end(), c1), 1);
    EXPECT_EQ(std::count(own.begin(), own.end(), n3), 1);
}

TEST_F(BGCutCylinderMeshTest, GatheringFailsOnAMissingRecordCopyListOrSeamVertexNode)
{
    std::vector<int> nodes, triangleIds;
    std::vector<std::array<int, 3>> triangles;
    std::vector<qorBGPoint> points;
    const int unknown = 9999;
    // A face without a record makes gathering answer false, where getEdgeNodeChain raises an
    // error.
    EXPECT_FALSE(m.getBackgroundMesh(&unknown, 1, nodes, triangleIds, triangles, points));
    {
        // Each case damages its own copy of the mesher, so the failures do not build on each other
        // and m stays whole for the last check.
        OpenBackgroundMesher copy = m;
        copy.m_vertexNodes.erase(-2);
        EXPECT_FALSE(copy.getBackgroundMesh(&face, 1, nodes, triangleIds, triangles, points));
    }
    {
        // The first side's interior nodes missing: the face mesh fails first.
        OpenBackgroundMesher copy = m;
        copy.m_edgeNodes.erase(u);
        EXPECT_FALSE(copy.getBackgroundMesh(&face, 1, nodes, triangleIds, triangles, points));
    }
    {
        // A copy list of another length than the first side's cannot merge.
        OpenBackgroundMesher copy = m;
        // Drops c2, leaving one copy against the two nodes a1 and a2.
        copy.m_edgeNodes[v].pop_back();
        EXPECT_FALSE(copy.getBackgroundMesh(&face, 1, nodes, triangleIds, triangles, points));
    }
    // No faces: an empty mesh.
    EXPECT_TRUE(m.getBackgroundMesh(nullptr, 0, nodes, triangleIds, triangles, points));
    EXPECT_TRUE(nodes.empty());
    EXPECT_TRUE(points.empty());
}

// The report lines go to channel 1 only with the verbose switch on and a
// report directory.
class BGReportTest : public BGCutCylinderMeshTest {
protected:
    void SetUp() override
    {
        dir = qortest::freshTempDir();
        // The variable is set before the base SetUp starts the library and loads the face.
        setenv("QOR_REPORT", dir.string().c_str(), 1);
        BGCutCylinderMeshTest::SetUp();
        // Values other than zero, so that the report text shows them apart from the options left
        // at 0.000000.
        m.m_elementSize = 0.5;
        m.m_minTriaAngle = 0.25;
        m.m_allowInteriorNodes = false;
    }
    void TearDown() override
    {
        BGCutCylinderMeshTest::TearDown();
        qorLogReset();
        // The variable belongs to the whole process; left set, it would break the test that
        // expects no report directory.
        unsetenv("QOR_REPORT");
    }
    // Closes the channel before reading its file. A null name or a file that does not exist gives
    // an empty string, so a search for missing text works in either case.
    std::string channel1()
    {
        const char* name = qorLogFileName(1);
        qorLogClose(1);
        return name && std::filesystem::exists(name) ? qortest::readWholeFile(name) : std::string();
    }
    std::filesystem::path dir;
};

TEST_F(BGReportTest, VerboseGatheringReportsTheOptionsAndEachFace)
{
    m.m_verbose = true;
    std::vector<int> nodes, triangleIds;
    std::vector<std::array<int, 3>> triangles;
    std::vector<qorBGPoint> points;
    ASSERT_TRUE(m.getBackgroundMesh(&face, 1, nodes, triangleIds, triangles, points));
    const std::string text = channel1();
    const std::string block = "\n---------------------------------------------\nBackground Mesher Info \n"
                              "---------------------------------------------\nElement Size - 0.500000\n"
                              "MEL - 0.000000\nEdge Mesh Angle Thresh - 0.000000\n"
                              "Edge Mesh Max Growth Rate - 0.000000\nEdge Mesh Discon Angle Thresh - 0.000000\n"
                              "Edge Mesh Smooth Node Interpolation - ON\nAllow Interior Nodes - OFF\n"
                              "Min Tria Angle - 0.250000\n\n---------------------------------------------\n"
                              "Face Mesh Info \n---------------------------------------------\n";
    EXPECT_NE(text.find(block), std::string::npos) << text;
    // The count of 11 is that of the face's own mesh, 4 vertex, 6 edge and 1 interior node, and
    // not the 7 left after the seam merge.
    const std::string faceLines = "Face Id - " + std::to_string(face) + "\nNumber of Nodes - 11\n" +
                                  "Number of Elements - 3\n\n";
    EXPECT_NE(text.find(faceLines), std::string::npos) << text;
}

TEST_F(BGReportTest, WithVerboseOffNothingIsReported)
{
    // The report directory is still set by the fixture, so the switch alone decides the outcome.
    m.m_verbose = false;
    std::vector<int> nodes, triangleIds;
    std::vector<std::array<int, 3>> triangles;
    std::vector<qorBGPoint> points;
    ASSERT_TRUE(m.getBackgroundMesh(&face, 1, nodes, triangleIds, triangles, points));
    const std::string text = channel1();
    EXPECT_EQ(text.find("Background Mesher Info"), std::string::npos);
    EXPECT_EQ(text.find("Face Id - "), std::string::npos);
}

TEST_F(BGCutCylinderMeshTest, WithoutAReportDirectoryNothingIsPrinted)
{
    // Uses the fixture that does not set QOR_REPORT, and stops here if the surroundings supply a
    // directory, since the checks below would then mean nothing.
    ASSERT_EQ(qorReportDirectory(), nullptr);
    m.m_verbose = true;
    std::vector<int> nodes, triangleIds;
    std::vector<std::array<int, 3>> triangles;
    std::vector<qorBGPoint> points;
    // Capture starts after the setup, so only output of the gathering call counts.
    testing::internal::CaptureStdout();
    ASSERT_TRUE(m.getBackgroundMesh(&face, 1, nodes, triangleIds, triangles, points));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(qorLogFileName(1), nullptr);
}

}  // namespace
