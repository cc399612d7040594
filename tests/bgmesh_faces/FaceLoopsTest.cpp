// The face stage's work on records alone: seam copies of a second side and
// its seam vertex nodes, loops cut at shared seams, and the polygons of
// background nodes that loops and split edges give, forwards and
// backwards.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "BGFaceFixture.h"

namespace {

constexpr int kLoopFace = 7;

// An edge record of the face with its end vertices and status.
void bgAddFaceEdge(qorBGFaceMesh& rec, int edgeId, int start, int end, int status = 0)
{
    qorBGFaceEdge& e = rec.m_edges[edgeId];
    e.startVertexId = start;
    e.endVertexId = end;
    e.status = status;
}

// A vertex node for each id, with a parameter point on the face at
// (id, 0).
void bgAddVertexNodes(BGFaceStageMesher& m, qorBGFaceMesh& rec, const std::vector<int>& vertexIds)
{
    for (int v : vertexIds) {
        qorBGNode n;
        n.id = m.m_nextNodeId++;
        n.kind = QOR_BG_VERTEX_NODE;
        n.sourceId = v;
        m.m_nodes[n.id] = n;
        m.m_vertexNodes[v] = n.id;
        rec.setNodeUV(n.id, {static_cast<double>(v), 0.0});
    }
}

std::vector<int> bgNodesOfVertices(const BGFaceStageMesher& m, const std::vector<int>& vertexIds)
{
    std::vector<int> out;
    for (int v : vertexIds)
        out.push_back(m.getVertexNode(v));
    return out;
}

}  // namespace

// Cut seam (statuses 1 and 3): the seam vertices get nodes of their own
// for this face, and the second side's nodes are copies of the first
// side's, mirrored when the sides run opposite ways.
TEST(BGSeamCopies, SecondSideCopiesTheFirstSidesNodes)
{
    for (int orientation : {1, -1}) {
        SCOPED_TRACE(orientation);
        BGFaceStageMesher m;
        qorBGFaceMesh rec;
        rec.m_faceId = kLoopFace;
        bgAddFaceEdge(rec, 1, 10, 11, 1);
        bgAddFaceEdge(rec, 3, -1, -2, 3);
        rec.m_seamPartners[3] = {1, orientation};
        // A shared seam pair: nothing is copied for it.
        bgAddFaceEdge(rec, 4, 10, 11, 2);
        bgAddFaceEdge(rec, 5, 10, 11, 4);
        rec.m_seamPartners[5] = {4, 1};
        for (int v : {-2, -1}) {
            qorBGSeamVertex sv;
            sv.vertexId = v;
            sv.partnerVertexId = v == -1 ? 10 : 11;
            sv.faceId = kLoopFace;
            sv.point = {0.0, 0.0, v == -1 ? 0.0 : 2.0};
            rec.m_seamVertices[v] = sv;
        }
        m.m_faceMeshes[kLoopFace] = rec;
        const std::vector<int> firstSide =
            m.addEdgeNodes(1, {{1, 0, 0.5}, {1, 0, 1.0}, {1, 0, 1.6}}, {0.25, 0.5, 0.8});
        m.m_edgeNodes[4] = {};
        const int next = m.m_nextNodeId;

        ASSERT_TRUE(m.createSeamCopies(kLoopFace));
        // Seam vertex nodes in ascending vertex id: -2 first.
        ASSERT_EQ(m.getVertexNode(-2), next);
        ASSERT_EQ(m.getVertexNode(-1), next + 1);
        for (int v : {-2, -1}) {
            const qorBGNode& n = m.getNodes().at(m.getVertexNode(v));
            EXPECT_EQ(n.kind, QOR_BG_VERTEX_NODE);
            EXPECT_EQ(n.sourceId, v);
            EXPECT_EQ(n.faceId, kLoopFace);
            EXPECT_EQ(n.point, rec.m_seamVertices.at(v).point);
        }
        const std::vector<int>& copies = m.m_edgeNodes.at(3);
        ASSERT_EQ(copies.size(), 3u);
        const std::vector<double> fractions =
            orientation > 0 ? std::vector<double>{0.25, 0.5, 0.8} : std::vector<double>{0.2, 0.5, 0.75};
        for (size_t i = 0; i < copies.size(); ++i) {
            const qorBGNode& c = m.getNodes().at(copies[i]);
            const qorBGNode& o = m.getNodes().at(orientation > 0 ? firstSide[i] : firstSide[2 - i]);
            EXPECT_EQ(c.id, next + 2 + static_cast<int>(i));
            EXPECT_EQ(c.kind, QOR_BG_EDGE_NODE);
            EXPECT_EQ(c.sourceId, 1);
            EXPECT_EQ(c.faceId, kLoopFace);
            EXPECT_EQ(c.point, o.point);
            EXPECT_DOUBLE_EQ(c.uv[0], fractions[i]);
            EXPECT_EQ(c.uv[1], 0.0);
        }
        EXPECT_FALSE(m.m_edgeNodes.count(5));
        // The seam vertices have their nodes now: a second run fails.
        EXPECT_FALSE(m.createSeamCopies(kLoopFace));
        EXPECT_FALSE(m.createSeamCopies(kLoopFace + 1));
    }
}

TEST(BGSeamCopies, MissingFirstSideNodesFailAndMadeCopiesStay)
{
    BGFaceStageMesher m;
    qorBGFaceMesh rec;
    rec.m_faceId = kLoopFace;
    bgAddFaceEdge(rec, 1, 10, 11, 1);
    bgAddFaceEdge(rec, 3, 10, 11, 3);
    rec.m_seamPartners[3] = {1, 1};
    m.m_faceMeshes[kLoopFace] = rec;
    EXPECT_FALSE(m.createSeamCopies(kLoopFace));
    EXPECT_FALSE(m.m_edgeNodes.count(3));
    // A second side that already has its copies keeps them.
    m.m_edgeNodes[3] = {42};
    EXPECT_TRUE(m.createSeamCopies(kLoopFace));
    EXPECT_EQ(m.m_edgeNodes.at(3), std::vector<int>{42});
}

// A cylinder side whose seam sides share nodes: its loop (bottom circle,
// seam, top circle backwards, seam again) is cut into the two circles.
TEST(BGLoopSplit, SharedSeamCutsTheLoopIntoTheTwoCircles)
{
    BGFaceStageMesher m;
    qorBGFaceMesh rec;
    bgAddFaceEdge(rec, 10, 1, 1);     // bottom circle
    bgAddFaceEdge(rec, 20, 1, 2, 2);  // seam, first side
    bgAddFaceEdge(rec, 30, 2, 2);     // top circle
    bgAddFaceEdge(rec, 21, 1, 2, 4);  // seam, second side
    m.m_faceMeshes[kLoopFace] = rec;
    const std::vector<qorBGEdgeUse> uses = {{10, 1}, {20, 1}, {30, -1}, {21, -1}};
    std::vector<std::vector<qorBGEdgeUse>> subUses;
    std::vector<std::vector<int>> subStarts;
    ASSERT_TRUE(m.splitLoopAtSeams(kLoopFace, uses, subUses, subStarts));
    ASSERT_EQ(subUses.size(), 2u);
    ASSERT_EQ(subUses[0].size(), 1u);
    EXPECT_EQ(subUses[0][0].edgeId, 10);
    EXPECT_EQ(subStarts[0], std::vector<int>{1});
    ASSERT_EQ(subUses[1].size(), 1u);
    EXPECT_EQ(subUses[1][0].edgeId, 30);
    EXPECT_EQ(subUses[1][0].sense, -1);
    EXPECT_EQ(subStarts[1], std::vector<int>{2});
}

TEST(BGLoopSplit, WalksFromTheSmallestVertexAndDropWalksThatDoNotClose)
{
    struct Case {
        const char* name;
        std::vector<qorBGEdgeUse> uses;
        std::vector<std::vector<int>> starts;  // per sub-loop
    } cases[] = {
        // Two triangles 5-6-7 and 1-2-3 (edges 51..53 and 11..13), the
        // second run against its edges: sub-loops start at 1 then 5.
        {"two closed loops", {{51, 1}, {52, 1}, {53, 1}, {13, -1}, {12, -1}, {11, -1}}, {{1, 3, 2}, {5, 6, 7}}},
        // 1 -> 2 -> 3 -> 2: the walk from 1 never returns to 1.
        {"a walk that runs into a cycle", {{11, 1}, {12, 1}, {23, 1}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BGFaceStageMesher m;
        qorBGFaceMesh rec;
        bgAddFaceEdge(rec, 11, 1, 2);
        bgAddFaceEdge(rec, 12, 2, 3);
        bgAddFaceEdge(rec, 13, 3, 1);
        bgAddFaceEdge(rec, 23, 3, 2);
        bgAddFaceEdge(rec, 51, 5, 6);
        bgAddFaceEdge(rec, 52, 6, 7);
        bgAddFaceEdge(rec, 53, 7, 5);
        m.m_faceMeshes[kLoopFace] = rec;
        std::vector<std::vector<qorBGEdgeUse>> subUses;
        std::vector<std::vector<int>> subStarts;
        ASSERT_TRUE(m.splitLoopAtSeams(kLoopFace, c.uses, subUses, subStarts));
        EXPECT_EQ(subStarts, c.starts);
        EXPECT_EQ(subUses.size(), c.starts.size());
    }
}

TEST(BGLoopSplit, AWalkToAVertexThatStartsNoUseRaises)
{
    BGFaceStageMesher m;
    qorBGFaceMesh rec;
    bgAddFaceEdge(rec, 11, 1, 2);
    bgAddFaceEdge(rec, 12, 2, 3);
    bgAddFaceEdge(rec, 56, 5, 6);
    bgAddFaceEdge(rec, 65, 6, 5);
    m.m_faceMeshes[kLoopFace] = rec;
    std::vector<std::vector<qorBGEdgeUse>> subUses;
    std::vector<std::vector<int>> subStarts;
    std::string text;
    try {
        // From 1 the walk reaches 3, where no use starts.
        m.splitLoopAtSeams(kLoopFace, {{11, 1}, {12, 1}, {56, 1}, {65, 1}}, subUses, subStarts);
    } catch (const std::out_of_range& e) {
        text = e.what();
    }
    EXPECT_EQ(text, "invalid map<K, T> key");
    EXPECT_FALSE(m.splitLoopAtSeams(kLoopFace + 1, {{11, 1}}, subUses, subStarts));
}

// The polygon of a loop: each use's start vertex node, then its edge's
// interior nodes along the use; a split edge lists the nodes of its break
// vertices between its sub-edges, in reverse order when walked backwards.
TEST(BGLoopPolygon, NodesFollowTheUsesThroughSplitEdges)
{
    BGFaceStageMesher m;
    qorBGFaceMesh rec;
    rec.m_faceId = kLoopFace;
    // Triangle 1 -> 2 -> 3: edge 11 (1 to 2) split at break vertices -1
    // and -2 into sub-edges -1, -2, -3; edge 12 from 3 to 2 used
    // backwards; edge 13 from 3 to 1.
    bgAddFaceEdge(rec, 11, 1, 2);
    bgAddFaceEdge(rec, 12, 3, 2);
    bgAddFaceEdge(rec, 13, 3, 1);
    m.m_faceMeshes[kLoopFace] = rec;
    qorBGFaceMesh& face = m.record(kLoopFace);
    bgAddVertexNodes(m, face, {1, 2, 3, -1, -2});
    m.m_edgeSubEdges[11] = {-1, -2, -3};
    m.m_subEdges[-1] = qorBGSubEdge{-1, 11, 0, 2, 1, -1};
    m.m_subEdges[-2] = qorBGSubEdge{-2, 11, 2, 4, -1, -2};
    m.m_subEdges[-3] = qorBGSubEdge{-3, 11, 4, 6, -2, 2};
    const std::vector<int> s1 = m.addEdgeNodes(-1, {{0, 0, 0}}, {0.5});
    const std::vector<int> s2 = m.addEdgeNodes(-2, {{0, 0, 0}, {0, 0, 0}}, {0.3, 0.6});
    const std::vector<int> s3 = m.addEdgeNodes(-3, {}, {});
    const std::vector<int> e12 = m.addEdgeNodes(12, {{0, 0, 0}, {0, 0, 0}}, {0.4, 0.8});
    const std::vector<int> e13 = m.addEdgeNodes(13, {}, {});
    face.setNodeUV(s2[0], {0.25, 0.75});
    const std::vector<int> v = bgNodesOfVertices(m, {1, -1, -2, 2, 3});

    struct Case {
        const char* name;
        std::vector<qorBGEdgeUse> uses;
        std::vector<int> starts;
        std::vector<int> nodes;
    } cases[] = {
        {"forwards", {{11, 1}, {12, -1}, {13, 1}}, {1, 2, 3},
         {v[0], s1[0], v[1], s2[0], s2[1], v[2], v[3], e12[1], e12[0], v[4]}},
        {"backwards", {{13, -1}, {12, 1}, {11, -1}}, {1, 3, 2},
         {v[0], v[4], e12[0], e12[1], v[3], v[2], s2[1], s2[0], v[1], s1[0]}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        qorBGFaceWork work;
        work.face = &face;
        ASSERT_TRUE(m.appendLoopPolygon(work, c.uses, c.starts));
        ASSERT_EQ(work.polygonNodeIds.size(), 1u);
        EXPECT_EQ(work.polygonNodeIds[0], c.nodes);
        ASSERT_EQ(work.polygonUVs[0].size(), c.nodes.size());
        for (size_t i = 0; i < c.nodes.size(); ++i) {
            qorBGUV expected{0.0, 0.0};
            face.getNodeUV(c.nodes[i], expected);
            EXPECT_EQ(work.polygonUVs[0][i], expected) << i;
            EXPECT_EQ(work.nodeUVs.at(c.nodes[i]), expected);
        }
        EXPECT_EQ(work.nodeUVs.size(), c.nodes.size());
    }
    (void)s3;
    (void)e13;
}

TEST(BGLoopPolygon, IncompleteBoundariesAndSharedSeamsAreRefused)
{
    struct Case {
        const char* name;
        void (*spoil)(BGFaceStageMesher&);
    } cases[] = {
        {"no spoiling", [](BGFaceStageMesher&) {}},
        {"an edge without nodes", [](BGFaceStageMesher& m) { m.m_edgeNodes.erase(12); }},
        {"a sub-edge without nodes", [](BGFaceStageMesher& m) { m.m_edgeNodes.erase(-2); }},
        {"a break vertex without a node", [](BGFaceStageMesher& m) { m.m_vertexNodes.erase(-1); }},
        {"a start vertex without a node", [](BGFaceStageMesher& m) { m.m_vertexNodes.erase(3); }},
        {"a shared seam side in the loop", [](BGFaceStageMesher& m) { m.record(kLoopFace).setEdgeStatus(13, 2); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BGFaceStageMesher m;
        qorBGFaceMesh rec;
        bgAddFaceEdge(rec, 11, 1, 2);
        bgAddFaceEdge(rec, 12, 2, 3);
        bgAddFaceEdge(rec, 13, 3, 1);
        m.m_faceMeshes[kLoopFace] = rec;
        bgAddVertexNodes(m, m.record(kLoopFace), {1, 2, 3, -1});
        m.m_edgeSubEdges[11] = {-1, -2};
        m.m_subEdges[-1] = qorBGSubEdge{-1, 11, 0, 2, 1, -1};
        m.m_subEdges[-2] = qorBGSubEdge{-2, 11, 2, 4, -1, 2};
        m.addEdgeNodes(-1, {}, {});
        m.addEdgeNodes(-2, {}, {});
        m.addEdgeNodes(12, {}, {});
        m.addEdgeNodes(13, {}, {});
        c.spoil(m);
        qorBGFaceWork work;
        work.face = &m.record(kLoopFace);
        const bool ok = m.appendLoopPolygon(work, {{11, 1}, {12, 1}, {13, 1}}, {1, 2, 3});
        EXPECT_EQ(ok, std::string(c.name) == "no spoiling");
        EXPECT_EQ(work.polygonNodeIds.size(), ok ? 1u : 0u);
    }
}
