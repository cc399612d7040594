// Mesh loops and loop families: null edges, navigation, closure, senses,
// outer-loop order and the family's ownership of its loops.
#include <set>

#include "CMeshLoop.h"
#include "IMeshLoopFamily.h"
#include "INode.h"
#include "MeshGeometryFixture.h"
#include "MeshFaceAdapter.h"

using qorhost::ReferenceGeometry;

namespace {

// Builds mesh loops and loop families from edges that the mesh-geometry factory hands out, then
// checks what they answer about order, ends, senses, closure and nodes. A test first installs a
// host model, or a host callback, then fetches edges, and only then creates loops over them. Edges
// stay with the factory's database and may serve several loops at once, while a loop is deleted by
// its test unless a family has taken it over. Deleting a family therefore ends the life of its
// loops as well.
class MeshLoopTest : public MeshGeometryTest {
protected:
    // The unit square's four edges, counter-clockwise.
    std::vector<IMeshEdge*> squareEdges()
    {
        // The model has to be installed before its edges are listed, since the ids passed to the
        // factory come from it.
        use(ReferenceGeometry::unitSquare());
        std::vector<IMeshEdge*> edges;
        for (const auto& e : model.edges())
            edges.push_back(factory().getMeshEdge(e.id));
        return edges;
    }
    // Without senses each edge gets sense 1. Senses that are given must match the edge list in
    // length, nulls included, because only the edge count is passed on to the factory.
    IMeshLoop* loopOf(std::vector<IMeshEdge*> edges, std::vector<int> senses = {})
    {
        if (senses.empty())
            senses.assign(edges.size(), 1);
        return factory().createMeshLoop(static_cast<int>(edges.size()), edges.data(), senses.data());
    }
};

TEST_F(MeshLoopTest, NullEdgesAreSkippedAndNavigationWraps)
{
    const std::vector<IMeshEdge*> e = squareEdges();
    ASSERT_EQ(e.size(), 4u);
    // The null at index 2 still needs a place in the senses; four entries go in and three edge
    // uses come out.
    IMeshLoop* loop = loopOf({e[0], e[1], nullptr, e[2]}, {1, -1, 1, 1});
    ASSERT_NE(loop, nullptr);
    EXPECT_EQ(loop->queryNumEdges(), 3);
    EXPECT_EQ(edgesOf(loop), (std::vector<IMeshEdge*>{e[0], e[1], e[2]}));
    EXPECT_EQ(loop->queryFirstEdge(), e[0]);
    EXPECT_EQ(loop->queryLastEdge(), e[2]);

    IMeshEdge* out = nullptr;
    int sense = 0;
    // From the last edge the next one is the first, and from the first the previous one is the
    // last. The sense returned belongs to the edge found, not to the edge asked about: stepping
    // from e[0] below yields the -1 of e[1].
    EXPECT_EQ(loop->queryNextEdge(e[2], &out, &sense), 0);
    EXPECT_EQ(out, e[0]);
    EXPECT_EQ(sense, 1);
    EXPECT_EQ(loop->queryPreviousEdge(e[0], &out, &sense), 0);
    EXPECT_EQ(out, e[2]);
    EXPECT_EQ(loop->queryNextEdge(e[0], &out, &sense), 0);
    EXPECT_EQ(out, e[1]);
    EXPECT_EQ(sense, -1);
    // A foreign edge.
    EXPECT_EQ(loop->queryNextEdge(e[3], &out, &sense), -1);
    // A failed search overwrites both outputs: e[1] becomes null and -1 becomes 1. As 1 is also a
    // valid sense, callers must test the return value.
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(sense, 1);
    EXPECT_EQ(loop->queryPreviousEdge(e[3], &out, &sense), -1);
    EXPECT_FALSE(loop->containsEdge(e[3]));
    // Here an absent edge reads as 0, unlike the 1 that failed navigation leaves behind.
    EXPECT_EQ(loop->queryEdgeSense(e[3]), 0);
    delete loop;
}

TEST_F(MeshLoopTest, TheSquareBoundaryIsConnectedAndClosed)
{
    const std::vector<IMeshEdge*> e = squareEdges();
    IMeshLoop* whole = loopOf(e);
    EXPECT_TRUE(whole->isConnected());
    EXPECT_TRUE(whole->isClosed());
    EXPECT_NEAR(whole->queryLength(), 4.0, 1e-12);
    EXPECT_NEAR(whole->queryMaxEdgeLength(), 1.0, 1e-12);
    EXPECT_FALSE(whole->hasRepeatedEdge());
    EXPECT_FALSE(whole->isEdgePairLoop());
    IMeshLoop* open = loopOf({e[0], e[1], e[2]});
    // Each of the three sides meets the next, but the end of e[2] does not return to the start of
    // e[0].
    EXPECT_TRUE(open->isConnected());
    EXPECT_FALSE(open->isClosed());
    // Opposite sides of the square share no vertex, so the chain breaks at its first junction.
    IMeshLoop* broken = loopOf({e[0], e[2]});
    EXPECT_FALSE(broken->isConnected());
    // Replacing one use by a run rebuilds the loop and its closure.
    EXPECT_EQ(open->replaceEdge(e[2], 2, std::vector<IMeshEdge*>{e[2], e[3]}.data(),
                                std::vector<int>{1, 1}.data()),
              0);
    // The run may contain the edge it replaces: one of three uses gives way to two, making 3 - 1 +
    // 2 = 4.
    EXPECT_EQ(open->queryNumEdges(), 4);
    EXPECT_TRUE(open->isClosed());
    // An empty run removes the edge, and both arrays may then be null.
    EXPECT_EQ(open->replaceEdge(e[0], 0, nullptr, nullptr), 0);
    EXPECT_EQ(open->queryNumEdges(), 3);
    // e[3] is not in this loop, so the call reports 1 rather than the 0 of success.
    EXPECT_EQ(broken->replaceEdge(e[3], 1, &e[3], nullptr), 1);
    delete whole;
    delete open;
    delete broken;
}

TEST_F(MeshLoopTest, OneCircleEdgeMakesAClosedLoop)
{
    use(ReferenceGeometry::plateWithCircularHole());
    IMeshEdge* circle = nullptr;
    // The circle is recognised by its start and end vertex being the same.
    for (const auto& e : model.edges())
        if (e.v[0] == e.v[1])
            circle = factory().getMeshEdge(e.id);
    ASSERT_NE(circle, nullptr);
    IMeshLoop* loop = loopOf({circle}, {-1});
    EXPECT_TRUE(loop->isConnected());
    // One edge is enough to close the loop because it ends where it starts; navigation then leads
    // back to the same edge.
    EXPECT_TRUE(loop->isClosed());
    EXPECT_EQ(loop->queryEdgeSense(circle), -1);
    IMeshEdge* out = nullptr;
    int sense = 0;
    EXPECT_EQ(loop->queryNextEdge(circle, &out, &sense), 0);
    EXPECT_EQ(out, circle);
    EXPECT_EQ(sense, -1);
    delete loop;
}

// A loop whose input holds only null edges is empty: its first and last
// edge are null and it is neither connected nor closed.
TEST_F(MeshLoopTest, EmptyLoopAnswersNullEnds)
{
    IMeshEdge* none[2] = {nullptr, nullptr};
    const int senses[2] = {1, 1};
    IMeshLoop* loop = factory().createMeshLoop(2, none, senses);
    ASSERT_NE(loop, nullptr);
    EXPECT_EQ(loop->queryNumEdges(), 0);
    EXPECT_EQ(loop->queryFirstEdge(), nullptr);
    EXPECT_EQ(loop->queryLastEdge(), nullptr);
    EXPECT_FALSE(loop->isConnected());
    EXPECT_FALSE(loop->isClosed());
    IMeshEdge* out = none[0];
    int sense = 0;
    EXPECT_EQ(loop->queryNextEdge(nullptr, &out, &sense), -1);
    delete loop;
}

TEST_F(MeshLoopTest, FamilyPutsTheOuterLoopFirst)
{
    const std::vector<IMeshEdge*> e = squareEdges();
    IMeshLoop* first = loopOf({e[0]});
    IMeshLoop* second = loopOf({e[1]});
    IMeshLoop* third = loopOf({e[2]});
    // The flag is set before the family is created, as the family's order depends on it.
    third->setOuterLoop(1);
    IMeshLoop* loops[3] = {first, second, third};
    IMeshLoopFamily* family = factory().createMeshLoopFamily(3, loops);
    ASSERT_NE(family, nullptr);
    EXPECT_EQ(first->queryLoopFamily(), family);
    EXPECT_EQ(family->queryNumLoops(), 3);
    IMeshLoop* out[3] = {nullptr, nullptr, nullptr};
    ASSERT_EQ(family->getLoops(out), 3);
    EXPECT_EQ(out[0], third);
    // The outer loop trades places with the first one: first, second, third becomes third, second,
    // first. A shift would have left first at index 1.
    EXPECT_EQ(out[1], second);
    EXPECT_EQ(out[2], first);
    EXPECT_EQ(family->queryOuterLoop(), third);
    EXPECT_EQ(first->queryFace(), nullptr);
    delete family;  // deletes the three loops

    // A lone unflagged loop is flagged by the outer-loop query; two are not.
    IMeshLoop* lone[1] = {loopOf({e[3]})};
    IMeshLoopFamily* single = factory().createMeshLoopFamily(1, lone);
    // Checked before the query on the next line, which changes the flag as a side effect.
    EXPECT_FALSE(lone[0]->isOuterLoop());
    EXPECT_EQ(single->queryOuterLoop(), lone[0]);
    EXPECT_TRUE(lone[0]->isOuterLoop());
    delete single;
    IMeshLoop* pair[2] = {loopOf({e[0]}), loopOf({e[1]})};
    IMeshLoopFamily* two = factory().createMeshLoopFamily(2, pair);
    EXPECT_EQ(two->queryOuterLoop(), nullptr);
    EXPECT_FALSE(pair[0]->isOuterLoop());
    IMeshLoop* both[2] = {nullptr, nullptr};
    EXPECT_EQ(two->getLoops(both), 2);
    // With no outer loop flagged, the input order stands.
    EXPECT_EQ(both[0], pair[0]);
    delete two;
}

// A face that only answers the outer-loop choice, counting the calls.
struct OuterLoopFace : qorhost::MeshFaceAdapter {
    int queryId() const override { return 1; }
    int queryAppId() const override { return 1; }
    // Returns a value other than 0, so that a forwarded answer can be told from the 0 given for a
    // null face.
    int ensureOuterLoops() override
    {
        ++calls;
        return 7;
    }
    int calls = 0;
};

// The family's nodes are its loops' nodes, the outer loop first, each
// junction once; the outer-loop choice is the face's answer unchanged.
TEST_F(MeshLoopTest, FamilyNodesFollowTheLoopsOuterFirst)
{
    use(ReferenceGeometry::squarePlateWithSquareHole());
    std::vector<IMeshEdge*> edges;
    for (const auto& e : model.edges())
        edges.push_back(factory().getMeshEdge(e.id));
    ASSERT_EQ(edges.size(), 8u);
    // Vertex nodes and one node inside every edge.
    for (IMeshEdge* edge : edges) {
        IMeshVertex* ends[2] = {edge->queryStartVertex(), edge->queryEndVertex()};
        double a[3], b[3];
        ends[0]->queryCoordinates(a);
        ends[1]->queryCoordinates(b);
        // Each vertex ends two edges and is visited twice; the second call returns the node
        // already there, so no duplicates arise.
        ends[0]->createNode(nullptr);
        ends[1]->createNode(nullptr);
        const double mid[3] = {(a[0] + b[0]) / 2, (a[1] + b[1]) / 2, 0.0};
        ASSERT_NE(edge->createNodeOnEdge(mid), nullptr);
    }
    const auto& spec = model.faces()[0].loops;
    IMeshLoop* loops[2] = {nullptr, nullptr};
    for (int l = 0; l < 2; ++l) {
        std::vector<IMeshEdge*> loopEdges;
        for (int id : spec[static_cast<size_t>(l)].edges)
            loopEdges.push_back(factory().getMeshEdge(id));
        loops[l] = loopOf(loopEdges, spec[static_cast<size_t>(l)].senses);
    }
    loops[1]->setOuterLoop(0);
    loops[0]->setOuterLoop(1);
    // The hole first in the family: the outer loop still leads the nodes.
    IMeshLoop* order[2] = {loops[1], loops[0]};
    IMeshLoopFamily* family = factory().createMeshLoopFamily(2, order);
    ASSERT_NE(family, nullptr);
    // Each loop has 4 vertex nodes and 4 inner nodes, giving 8 + 8 = 16. Counting both ends of
    // each edge would give 8 * 3 = 24.
    EXPECT_EQ(family->queryNumLoopNodes(), 16);
    std::vector<INode*> nodes(16, nullptr);
    ASSERT_EQ(family->getLoopNodes(nodes.data()), 16);
    std::set<INode*> distinct(nodes.begin(), nodes.end());
    EXPECT_EQ(distinct.size(), 16u);
    EXPECT_EQ(distinct.count(nullptr), 0u);
    for (size_t i = 0; i < 16; ++i) {
        const auto xyz = nodes[i]->queryCoordinates();
        // The outer boundary runs along 0 and 10 in x and y. Its nodes, midpoints such as (5, 0)
        // included, must fill indices 0 to 7, and the hole's nodes 8 to 15.
        const bool onOuter = xyz[0] == 0 || xyz[0] == 10 || xyz[1] == 0 || xyz[1] == 10;
        EXPECT_EQ(onOuter, i < 8) << i;
    }

    OuterLoopFace face;
    EXPECT_EQ(family->ensureFaceOuterLoops(&face, 1, 2), 7);
    EXPECT_EQ(face.calls, 1);
    EXPECT_EQ(family->ensureFaceOuterLoops(nullptr, 1, 2), 0);
    delete family;
}

TEST_F(MeshLoopTest, SmallRecordsKeepTheirFirstValues)
{
    const std::vector<IMeshEdge*> e = squareEdges();
    IMeshLoop* loop = loopOf(e);
    // -1 is what a loop answers until an element size is set.
    EXPECT_DOUBLE_EQ(loop->queryElementSize(), -1.0);
    loop->setElementSize(0.2);
    EXPECT_DOUBLE_EQ(loop->queryElementSize(), 0.2);
    loop->setLoopTag(9);
    EXPECT_EQ(loop->queryLoopTag(), 9);
    EXPECT_FALSE(loop->isCircular());
    loop->setCircular();
    EXPECT_TRUE(loop->isCircular());

    std::vector<long long> list{1, 2, 3};
    // The list's contents are taken over, leaving the caller's vector empty.
    loop->setCornerList(list, 4);
    EXPECT_TRUE(list.empty());
    std::vector<long long> second{7};
    // A corner list already set is kept: this call changes neither the entries nor the value 4.
    loop->setCornerList(second, 8);
    std::vector<long long> got;
    int value = -1;
    EXPECT_EQ(loop->getCornerList(got, &value), 0);
    EXPECT_EQ(got, (std::vector<long long>{1, 2, 3}));
    EXPECT_EQ(value, 4);

    double corners[8] = {0, 0, 1, 0, 1, 1, 0, 1};
    double back[8] = {};
    // Without a hole box the query returns 1; once one is set it returns 0.
    EXPECT_EQ(loop->getHoleBoxCorners(back), 1);
    loop->setHoleBox(corners, 4, 2);
    EXPECT_EQ(loop->getHoleBoxCorners(back), 0);
    // Index 5 is the y of the third corner (1, 1), which differs from the zero that back started
    // with.
    EXPECT_DOUBLE_EQ(back[5], 1.0);
    loop->appendHoleBoxId(11);
    std::vector<int> ids;
    EXPECT_EQ(loop->getHoleBoxIds(ids), 1);
    EXPECT_FALSE(loop->hasSides());
    ISuperMeshEdge* sides[4] = {nullptr, nullptr, nullptr, nullptr};
    EXPECT_EQ(loop->getSides(sides), 0);
    delete loop;
}

// A loop a..f that passes twice through vertex V (a ends and b starts at V,
// d ends and e starts at V): one clone of V goes to the first junction.
TEST_F(MeshLoopTest, RepeatedVertexGetsOneCloneAtItsFirstJunction)
{
    // Host vertices: V 1, P 2, Q 3, R 4, S 5; edges 11..16 are a..f.
    const int ends[6][2] = {{5, 1}, {1, 2}, {2, 3}, {3, 1}, {1, 4}, {4, 5}};
    // Stands in for a model by answering end vertices directly, for example edge 14 gives {3, 1}.
    // The table is captured by value and indexed by id - 11 without a range check, so only ids 11
    // to 16 may be asked for.
    host.edge.on_queryEndVertices = [ends](int id, int* v) {
        v[0] = ends[id - 11][0];
        v[1] = ends[id - 11][1];
        return 0;
    };
    std::vector<IMeshEdge*> e;
    for (int id = 11; id <= 16; ++id)
        e.push_back(factory().getMeshEdge(id));
    IMeshVertex* v = factory().getMeshVertex(1);
    ASSERT_EQ(e[0]->queryEndVertex(), v);
    IMeshLoop* loop = loopOf(e);
    ASSERT_TRUE(loop->isClosed());
    // The walk is S, V, P, Q, V, R, S. The clone replaces V where a meets b, on both edges so that
    // they stay joined, while d and e keep the original.
    loop->splitRepeatedVertices();
    IMeshVertex* clone = e[0]->queryEndVertex();
    ASSERT_NE(clone, v);
    EXPECT_TRUE(clone->isCloneOf(v));
    EXPECT_EQ(e[1]->queryStartVertex(), clone);
    EXPECT_EQ(e[3]->queryEndVertex(), v);
    EXPECT_EQ(e[4]->queryStartVertex(), v);
    EXPECT_TRUE(v->hasClone());
    // A clone's edges are kept by the vertex it clones.
    EXPECT_EQ(v->queryNumEdges(), 4);
    // The edges touching V are a, b, d and e; the clone reports all four, although only a and b
    // now use it.
    EXPECT_EQ(clone->queryNumEdges(), 4);

    // A loop whose vertices occur twice each is left as it is.
    IMeshLoop* plain = loopOf({e[1], e[2], e[3]});
    // This is P, where b meets c, a single junction that needs no clone.
    IMeshVertex* before = e[2]->queryStartVertex();
    plain->splitRepeatedVertices();
    EXPECT_EQ(e[2]->queryStartVertex(), before);
    delete plain;
    delete loop;
}

}  // namespace
