// A border chain rebuilt as a loop of edges with senses, over test doubles
// of edges, vertices and a face: runs from the segment table, seam edges
// run twice, gaps at vertices closed with the face's spare short edges.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "CHshTbl.h"
#include "CMeshLoop.h"
#include "MeshEdgeAdapter.h"
#include "MeshFaceAdapter.h"
#include "MeshVertexAdapter.h"
#include "qorServices.h"
#include "qorSurfaceLocalPatchMesher.h"

namespace {

class LoopVertex : public qorhost::MeshVertexAdapter {
public:
    std::vector<IMeshEdge*> edges;
    int queryId() const override { return 0; }
    int queryAppId() const override { return 0; }
    int queryDisplayId() const override { return 0; }
    INode* queryNode() const override { return nullptr; }
    int queryNumEdges() const override { return static_cast<int>(edges.size()); }
    int getEdges(IMeshEdge** out) const override
    {
        std::copy(edges.begin(), edges.end(), out);
        return static_cast<int>(edges.size());
    }
};

class LoopEdge : public qorhost::MeshEdgeAdapter {
public:
    LoopEdge(int id, LoopVertex* from, LoopVertex* to, int nodes) : m_iId(id), m_pFrom(from), m_pTo(to), m_iNodes(nodes)
    {
        from->edges.push_back(this);
        if (to != from)
            to->edges.push_back(this);
    }
    int queryId() const override { return m_iId; }
    int queryAppId() const override { return m_iId; }
    IMeshVertex* queryFirstVertex(int sense) override { return sense == -1 ? m_pTo : m_pFrom; }
    IMeshVertex* queryLastVertex(int sense) override { return sense == -1 ? m_pFrom : m_pTo; }
    void queryVertices(IMeshVertex** pair) override
    {
        pair[0] = m_pFrom;
        pair[1] = m_pTo;
    }
    int queryNumNodes() override { return m_iNodes; }
    IMeshEdge* queryParentEdge() override { return this; }
    bool hasSlaveEdge() override { return slave != nullptr; }
    IMeshEdge* querySlaveEdge() override { return slave; }
    bool isNodeCopySlave() override { return copySlave; }

    IMeshEdge* slave = nullptr;
    bool copySlave = false;

private:
    int m_iId;
    LoopVertex* m_pFrom;
    LoopVertex* m_pTo;
    int m_iNodes;
};

class LoopFace : public qorhost::MeshFaceAdapter {
public:
    std::vector<IMeshEdge*> edges;
    std::map<IMeshEdge*, int> senses;
    int queryId() const override { return 7; }
    int queryAppId() const override { return 77; }
    int queryNumEdges() override { return static_cast<int>(edges.size()); }
    int getEdges(IMeshEdge** out) override
    {
        std::copy(edges.begin(), edges.end(), out);
        return static_cast<int>(edges.size());
    }
    int queryEdgeSense(IMeshEdge* edge) override
    {
        auto it = senses.find(edge);
        return it == senses.end() ? 0 : it->second;
    }
};

// A segment table item as the construction stores it: the two node ids
// ordered along the edge, then the edge.
struct LoopSegmentItem {
    uint64_t a;
    uint64_t b;
    IMeshEdge* edge;
};

class VirtualLoop : public ::testing::Test {
protected:
    void TearDown() override { qorSurfaceLocalPatchMesher::releaseInstance(); }

    LoopVertex* vertex()
    {
        vertices.push_back(std::make_unique<LoopVertex>());
        return vertices.back().get();
    }
    // An edge of the face (0 nodes unless given).
    LoopEdge* edge(LoopVertex* from, LoopVertex* to, int nodes = 3, bool ofFace = true)
    {
        edges.push_back(std::make_unique<LoopEdge>(static_cast<int>(edges.size()) + 1, from, to, nodes));
        if (ofFace)
            face.edges.push_back(edges.back().get());
        return edges.back().get();
    }
    void segment(int a, int b, IMeshEdge* e)
    {
        const LoopSegmentItem item{static_cast<uint64_t>(static_cast<int64_t>(a)),
                                   static_cast<uint64_t>(static_cast<int64_t>(b)), e};
        ASSERT_EQ(segments.insertItem(&item, sizeof item), 0);
    }
    // The loop over the chain: its edges and senses; code the thrown code.
    std::unique_ptr<CMeshLoop> loopOf(const std::vector<int>& chain, int* code = nullptr)
    {
        try {
            return std::unique_ptr<CMeshLoop>(qorSurfaceLocalPatchMesher::getInstance()->CreateVirtualLoop(
                &face, static_cast<int>(chain.size()), chain.data(), segments, virtualEdges));
        } catch (int thrown) {
            if (code)
                *code = thrown;
        }
        return nullptr;
    }
    static std::vector<std::pair<IMeshEdge*, int>> entriesOf(CMeshLoop& loop)
    {
        const int n = loop.queryNumEdges();
        std::vector<IMeshEdge*> e(static_cast<size_t>(n), nullptr);
        std::vector<int> s(static_cast<size_t>(n), 0);
        loop.getEdgesAndSenses(e.data(), s.data());
        std::vector<std::pair<IMeshEdge*, int>> out;
        for (int i = 0; i < n; ++i)
            out.emplace_back(e[static_cast<size_t>(i)], s[static_cast<size_t>(i)]);
        return out;
    }

    std::vector<std::unique_ptr<LoopVertex>> vertices;
    std::vector<std::unique_ptr<LoopEdge>> edges;
    LoopFace face;
    CHshTblVar segments{1000, 2};
    MeshEdgeIdSet virtualEdges;
};

using Entries = std::vector<std::pair<IMeshEdge*, int>>;

}  // namespace

TEST_F(VirtualLoop, RunsOfOneEdgeAndSenseMakeOneEntry)
{
    LoopVertex* v0 = vertex();
    LoopVertex* v1 = vertex();
    LoopVertex* v2 = vertex();
    LoopEdge* e0 = edge(v0, v1);
    LoopEdge* e1 = edge(v2, v1);  // met against its direction
    LoopEdge* e2 = edge(v2, v0);
    segment(1, 2, e0);
    segment(2, 3, e0);
    segment(4, 3, e1);
    segment(4, 5, e2);
    segment(5, 1, e2);
    auto loop = loopOf({1, 2, 3, 4, 5, 1});
    ASSERT_NE(loop, nullptr);
    EXPECT_EQ(entriesOf(*loop), (Entries{{e0, 1}, {e1, -1}, {e2, 1}}));
    EXPECT_TRUE(loop->isConnected());
    EXPECT_TRUE(loop->isClosed());
    // The doubles are neither whole mesh edges nor sub-edges: all count as
    // new virtual edges of the loop.
    EXPECT_EQ(virtualEdges.size(), 3u);
}

TEST_F(VirtualLoop, GapsAreClosedWithTheFacesSpareShortEdges)
{
    struct GapCase {
        std::string name;
        bool shortAgainst;  // the spare edge runs towards the gap's vertex
        bool closing;       // the gap is between the last entry and the first
    };
    for (const GapCase& c : {GapCase{"inner gap", false, false}, GapCase{"inner gap, short edge reversed", true, false},
                             GapCase{"closing gap", false, true}, GapCase{"closing gap, reversed", true, true}}) {
        SCOPED_TRACE(c.name);
        vertices.clear();
        edges.clear();
        face.edges.clear();
        segments.clear();
        virtualEdges.clear();
        LoopVertex* v0 = vertex();
        LoopVertex* v1 = vertex();
        LoopVertex* v2 = vertex();
        LoopEdge* a = edge(v0, v1);
        // A meshed edge with two nodes at the gap is no spare.
        edge(v1, v2, 2);
        LoopEdge* b = c.closing ? edge(v1, v2) : nullptr;
        LoopEdge* spare = c.closing ? (c.shortAgainst ? edge(v0, v2, 1) : edge(v2, v0, 1))
                                    : (c.shortAgainst ? edge(v2, v1, 0) : edge(v1, v2, 0));
        LoopEdge* last = c.closing ? nullptr : edge(v2, v0);
        // Closing: the chain runs on along b back to its first node, so the
        // entries end at v2; inner: the entries are a and last, apart at v1.
        segment(1, 2, a);
        segment(2, 3, c.closing ? b : last);
        segment(3, 1, c.closing ? b : last);
        auto loop = loopOf({1, 2, 3, 1});
        ASSERT_NE(loop, nullptr);
        const int spareSense = c.shortAgainst ? -1 : 1;
        if (c.closing) {
            EXPECT_EQ(entriesOf(*loop), (Entries{{a, 1}, {b, 1}, {spare, spareSense}}));
        } else {
            EXPECT_EQ(entriesOf(*loop), (Entries{{a, 1}, {spare, spareSense}, {last, 1}}));
        }
        EXPECT_TRUE(loop->isConnected());
        EXPECT_TRUE(loop->isClosed());
    }
}

TEST_F(VirtualLoop, GapWithoutASpareEdgeGives220)
{
    struct NoSpareCase {
        std::string name;
        int nodes;
        bool ofFace;
    };
    for (const NoSpareCase& c : {NoSpareCase{"the edge at the gap is meshed", 2, true},
                                 NoSpareCase{"the edge at the gap is not the face's", 0, false}}) {
        SCOPED_TRACE(c.name);
        vertices.clear();
        edges.clear();
        face.edges.clear();
        segments.clear();
        LoopVertex* v0 = vertex();
        LoopVertex* v1 = vertex();
        LoopVertex* v2 = vertex();
        LoopEdge* a = edge(v0, v1);
        edge(v1, v2, c.nodes, c.ofFace);
        LoopEdge* b = edge(v2, v0);
        segment(1, 2, a);
        segment(2, 3, b);
        segment(3, 1, b);
        int code = 0;
        EXPECT_EQ(loopOf({1, 2, 3, 1}, &code), nullptr);
        EXPECT_EQ(code, 220);
    }
}

TEST_F(VirtualLoop, UncoveredSegmentOrEndlessRepairGives219)
{
    LoopVertex* v0 = vertex();
    LoopVertex* v1 = vertex();
    LoopEdge* a = edge(v0, v1);
    segment(1, 2, a);
    int code = 0;
    EXPECT_EQ(loopOf({1, 2, 3}, &code), nullptr);
    EXPECT_EQ(code, 219);

    // Two entries and a chain of spare edges that never comes back to the
    // first: the list may grow to 2 x 2 + 10 entries only.
    LoopVertex* x = vertex();
    LoopEdge* b = edge(v1, x);
    segment(2, 3, b);
    LoopVertex* at = x;
    for (int i = 0; i < 15; ++i) {
        LoopVertex* next = vertex();
        edge(at, next, 0);
        at = next;
    }
    code = 0;
    EXPECT_EQ(loopOf({1, 2, 3}, &code), nullptr);
    EXPECT_EQ(code, 219);
}

TEST_F(VirtualLoop, SeamEdgeRunASecondTimeIsItsPartner)
{
    // An unrolled closed face: bottom v0 -> v1, the seam master v1 -> v2,
    // top v2 -> v3; the border comes back over the seam against its sense
    // in the face, and so runs over the master's slave v0 -> v3 instead.
    LoopVertex* v0 = vertex();
    LoopVertex* v1 = vertex();
    LoopVertex* v2 = vertex();
    LoopVertex* v3 = vertex();
    LoopEdge* bottom = edge(v0, v1);
    LoopEdge* seam = edge(v1, v2);
    LoopEdge* top = edge(v2, v3);
    LoopEdge* partner = edge(v0, v3, 3, false);
    seam->slave = partner;
    partner->copySlave = true;
    face.senses[seam] = 1;
    segment(1, 2, bottom);
    segment(2, 3, seam);
    segment(3, 4, top);
    segment(1, 4, seam);
    auto loop = loopOf({1, 2, 3, 4, 1});
    ASSERT_NE(loop, nullptr);
    EXPECT_EQ(entriesOf(*loop), (Entries{{bottom, 1}, {seam, 1}, {top, 1}, {partner, -1}}));
    EXPECT_TRUE(loop->isClosed());
    EXPECT_TRUE(loop->isConnected());
    EXPECT_EQ(virtualEdges.count(partner), 1u);
}
