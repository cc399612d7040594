// Sub-edges of mesh edges: the split at the edge's own soft points, the
// piece between two nodes (found or made), the edge's count shared over its
// pieces, super edges over a loop stretch, and the split at soft points the
// caller gives.
#include <cmath>
#include <vector>

#include "CMeshSubEdge.h"
#include "PiecesFixture.h"

using namespace pieces_test;

namespace {

// Every test here first installs a geometry, because edgeOf looks the host ids up in it, then puts
// soft points or nodes on an edge and calls one CUtilMeshEdge function. The outcome is read back
// from the edge itself through pieces(), which gives its sub-edges in the order they lie along it.
// Comparing that list before and after a call shows both the new pieces and that old ones were
// kept, since the pointers are compared. Neighbouring pieces must share the vertex object between
// them, and the outer pieces must keep the edge's own end vertices.
class SubEdgeSplitsTest : public PiecesTest {
protected:
    // A node on the edge at parameter t (its point on the geometry).
    static INode* nodeAt(IMeshEdge* edge, double t)
    {
        double xyz[3] = {0.0, 0.0, 0.0};
        edge->queryPointAtParameter(t, xyz);
        INode* node = edge->createNodeOnEdge(xyz);
        // The node is made from coordinates alone, so its edge parameter is stored separately in
        // the third size. The later range checks, such as 0.4 to 0.8, go back to these values.
        node->setThirdSize(t);
        return node;
    }
    // Goes through the piece's end vertex, so it serves real and virtual vertices alike. For the
    // edge's own vertices the tests create the node beforehand.
    static INode* startNode(IMeshEdge* piece) { return piece->queryStartVertex()->queryNode(); }
    static INode* endNode(IMeshEdge* piece) { return piece->queryEndVertex()->queryNode(); }
    static int count(IMeshEdge* edge) { return edge->queryIntervals(); }
    static void setCount(IMeshEdge* edge, int n)
    {
        // The reset comes first so that n can also be lower than the present count, as when a
        // piece goes from 7 to 6 further down. Since n is a copy, anything written through the
        // pointer stays in this helper.
        edge->resetIntervals(true);
        edge->raiseIntervals(&n);
    }

    // Nodes K0 .. K5 on the straight edge at x = 0, 2, .. 10: K0 and K5 the
    // nodes of its vertices, the others its own.
    std::vector<INode*> sixNodes(IMeshEdge* edge)
    {
        std::vector<INode*> k;
        k.push_back(edge->queryStartVertex()->createNode(nullptr));
        // The index gives the position: k[i] lies at parameter 0.2 * i, so k[2] is at 0.4 (x = 4)
        // and k[4] at 0.8 (x = 8) on an edge of length 10.
        for (int i = 1; i <= 4; ++i)
            k.push_back(nodeAt(edge, 0.2 * i));
        k.push_back(edge->queryEndVertex()->createNode(nullptr));
        return k;
    }
};

}  // namespace

// ---- the split at the edge's soft points

TEST_F(SubEdgeSplitsTest, RepeatedPointsAndPointsAtTheEndDoNotSplit)
{
    usePlate();
    CMeshEdge* edge = edgeOf(kBottom);
    ISoftPoint* first = softPointAt(edge, 0.3);
    ISoftPoint* second = softPointAt(edge, 0.5);
    ISoftPoint* third = softPointAt(edge, 0.7);
    ASSERT_TRUE(first && second && third);
    // The second moved onto the first, the third onto the end.
    const double onFirst[3] = {3.0, 0.0, 0.0}, onEnd[3] = {10.0, 0.0, 0.0};
    // Moving a point takes two steps, coordinates and stored parameter. Changing only one of them
    // would leave the point at two different places.
    nodeOf(second)->setCoordinates(onFirst);
    nodeOf(second)->setThirdSize(0.3);
    nodeOf(third)->setCoordinates(onEnd);
    nodeOf(third)->setThirdSize(1.0);
    // Read before the split, since the split removes one of the two coinciding points.
    const int secondId = second->queryId();

    CUtilMeshEdge::splitEdgeAtSoftPoints(edge);
    const std::vector<IMeshEdge*> p = pieces(edge);
    // Three points would give four pieces if each one cut. The two at 0.3 cut once and the one at
    // 1.0 would leave an empty last piece, so only the cut at x = 3 remains.
    ASSERT_EQ(p.size(), 2u);
    EXPECT_EQ(p[0]->queryStartVertex(), edge->queryStartVertex());
    EXPECT_NEAR(xOf(p[0]->queryEndVertex()), 3.0, 1e-9);
    EXPECT_EQ(p[1]->queryStartVertex(), p[0]->queryEndVertex());
    EXPECT_EQ(p[1]->queryEndVertex(), edge->queryEndVertex());
    // One of the two at 0.3 is gone from the edge and the registry.
    const int survivors = (CFeWorkSpace::getInstance()->findSoftPoint(first->queryId()) ? 1 : 0) +
                          (CFeWorkSpace::getInstance()->findSoftPoint(secondId) ? 1 : 0);
    // Which of the two points survives is left open; the rule is only that exactly one does.
    EXPECT_EQ(survivors, 1);
}

TEST_F(SubEdgeSplitsTest, AClosedEdgeSplitOnceGivesTwoPiecesOfTwoElementsAtLeast)
{
    usePlate();
    CMeshEdge* edge = edgeOf(kCircle);
    // A closed edge begins and ends at the same place, so a single inner cut leaves two pieces
    // that join the same two points.
    ASSERT_TRUE(edge->isClosed());
    ASSERT_TRUE(softPointAt(edge, 0.4));
    CUtilMeshEdge::splitEdgeAtSoftPoints(edge);
    const std::vector<IMeshEdge*> p = pieces(edge);
    ASSERT_EQ(p.size(), 2u);
    // The cut at 0.4 gives the ranges 0 to 0.4 and 0.4 to 1, whose middles are 0.2 and 0.7.
    const double middles[2] = {0.2, 0.7};
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_NEAR(p[i]->querySplitParameter(), middles[i], 1e-3) << i;
        EXPECT_EQ(p[i]->queryRequestedNodeCount(), 2) << i;
        // With one element each, both pieces would be the same chord between the same two nodes
        // and the circle would collapse to a line. Hence the flag on both pieces.
        EXPECT_NE(p[i]->queryEdgeFlags() & CUtilMeshEdge::ET_MIN_TWO_ELEMENTS, 0) << i;
    }
}

// ---- the piece between two nodes

TEST_F(SubEdgeSplitsTest, ThePieceBetweenTwoNodesIsMadeThereAndFoundAfterwards)
{
    usePlate();
    CMeshEdge* edge = edgeOf(kBottom);
    const std::vector<INode*> k = sixNodes(edge);

    // The stretch runs from 0.4 to 0.8 along the edge, with k[3] only passed on the way. Cutting
    // at its two ends gives three pieces, 0 to 0.4, 0.4 to 0.8 and 0.8 to 1, and the answer is the
    // middle one.
    IMeshEdge* middle = CUtilMeshEdge::getSubEdgeBetweenNodes(edge, {k[2], k[3], k[4]}, 1);
    const std::vector<IMeshEdge*> p = pieces(edge);
    ASSERT_EQ(p.size(), 3u);
    EXPECT_EQ(middle, p[1]);
    EXPECT_EQ(p[0]->queryStartVertex(), edge->queryStartVertex());
    EXPECT_EQ(p[2]->queryEndVertex(), edge->queryEndVertex());
    EXPECT_EQ(endNode(p[0]), k[2]);
    EXPECT_EQ(startNode(p[1]), k[2]);
    EXPECT_EQ(endNode(p[1]), k[4]);
    EXPECT_EQ(startNode(p[2]), k[4]);
    // The cut falls inside the edge, where no geometric vertex exists, so a virtual vertex is set
    // on the node. Both neighbours must hold that same object, not two vertices on one node.
    EXPECT_TRUE(p[1]->queryStartVertex()->isVirtual());
    EXPECT_EQ(p[0]->queryEndVertex(), p[1]->queryStartVertex());
    for (IMeshEdge* piece : p) {
        EXPECT_EQ(piece->queryParentEdge(), edge);
        EXPECT_FALSE(piece->isFrozenDataLoaded());
    }
    EXPECT_NEAR(range(middle)[0], 0.4, 1e-9);
    EXPECT_NEAR(range(middle)[1], 0.8, 1e-9);

    // Asked again, against the edge: the same piece, nothing new.
    EXPECT_EQ(CUtilMeshEdge::getSubEdgeBetweenNodes(edge, {k[4], k[3], k[2]}, -1), middle);
    // The vectors hold pointers, so equality means that no piece was replaced, added or reordered
    // by the second request.
    EXPECT_EQ(pieces(edge), p);

    // A node that is not on the edge: nothing.
    double elsewhere[3] = {5.0, 5.0, 0.0};
    // This node belongs to another edge of the plate, while k[2] in the same request is a valid
    // node of this one. One foreign node is enough to refuse the stretch, and the refusal must not
    // leave a cut at k[2].
    INode* stranger = edgeOf(202)->createNodeOnEdge(elsewhere);
    EXPECT_EQ(CUtilMeshEdge::getSubEdgeBetweenNodes(edge, {k[2], stranger}, 1), nullptr);
    EXPECT_EQ(pieces(edge), p);

    // A stretch inside the middle piece splits it; the others are kept.
    IMeshEdge* inner = CUtilMeshEdge::getSubEdgeBetweenNodes(edge, {k[3], k[4]}, 1);
    const std::vector<IMeshEdge*> q = pieces(edge);
    // Only k[3] is a new cut, at 0.6. The piece from 0.4 to 0.8 gives way to 0.4 to 0.6 and 0.6 to
    // 0.8 at its place in the list, which moves the last piece from index 2 to 3.
    ASSERT_EQ(q.size(), 4u);
    EXPECT_EQ(q[0], p[0]);
    EXPECT_EQ(q[3], p[2]);
    EXPECT_EQ(inner, q[2]);
    EXPECT_EQ(startNode(q[1]), k[2]);
    EXPECT_EQ(endNode(q[1]), k[3]);
    EXPECT_EQ(startNode(inner), k[3]);
    EXPECT_EQ(endNode(inner), k[4]);
}

TEST_F(SubEdgeSplitsTest, OnAClosedEdgeAStretchBackToTheStartEndsAtTheClosingEnd)
{
    usePlate();
    CMeshEdge* edge = edgeOf(kCircle);
    // This one node stands for both parameter 0 and parameter 1 of the circle. Which of the two is
    // meant has to come from the direction and the other nodes of the stretch.
    INode* k0 = edge->queryStartVertex()->createNode(nullptr);
    INode* n1 = nodeAt(edge, 0.25);
    INode* n2 = nodeAt(edge, 0.5);
    INode* n3 = nodeAt(edge, 0.75);
    (void)n1;
    IMeshEdge* piece = CUtilMeshEdge::getSubEdgeBetweenNodes(edge, {n2, n3, k0}, 1);
    const std::vector<IMeshEdge*> p = pieces(edge);
    // Only n2 at 0.5 is a cut. k0, reached at the end of the stretch, is read as parameter 1, so
    // the piece covers 0.5 to 1 and no third piece arises.
    ASSERT_EQ(p.size(), 2u);
    EXPECT_EQ(piece, p[1]);
    EXPECT_EQ(startNode(p[0]), k0);
    EXPECT_EQ(endNode(p[0]), n2);
    EXPECT_EQ(startNode(piece), n2);
    EXPECT_EQ(piece->queryEndVertex(), edge->queryEndVertex());

    // Two pieces between the same two nodes: the interior nodes tell which.
    EXPECT_EQ(CUtilMeshEdge::getSubEdgeBetweenNodes(edge, {n2, n3, k0}, 1), piece);
    // Both pieces join k0 and n2, so the end nodes alone cannot decide. n3 at 0.75 lies in the
    // second piece and n1 at 0.25 in the first.
    EXPECT_EQ(CUtilMeshEdge::getSubEdgeBetweenNodes(edge, {k0, n1, n2}, 1), p[0]);
    EXPECT_EQ(pieces(edge), p);
}

TEST_F(SubEdgeSplitsTest, ASlaveEdgeIsSplitThroughItsMaster)
{
    qorhost::ReferenceGeometry g;
    const int va = g.addVertex(0, 0, 0);
    const int vb = g.addVertex(10, 0, 0);
    // Both lines use the same two vertices, so the outer ends of their pieces can be compared as
    // the same objects.
    const int masterId = g.addLine(va, vb, 5);
    const int slaveId = g.addLine(va, vb, 5);
    use(std::move(g));
    CMeshEdge* master = edgeOf(masterId);
    CMeshEdge* slave = edgeOf(slaveId);
    slave->setMasterEdge(master);
    slave->setSlaveKind(0);  // shares the master's nodes
    ASSERT_TRUE(slave->isNodeSharingSlave());
    // The nodes are made on the master only. The slave owns none of them, yet they are accepted in
    // a request on the slave because it shares its master's nodes.
    const std::vector<INode*> k = sixNodes(master);

    // The request names the slave, but both edges must end up cut at 0.4 and 0.8, and the answer
    // is the slave's piece, not the master's.
    IMeshEdge* piece = CUtilMeshEdge::getSubEdgeBetweenNodes(slave, {k[2], k[3], k[4]}, 1);
    const std::vector<IMeshEdge*> own = pieces(slave);
    const std::vector<IMeshEdge*> theirs = pieces(master);
    ASSERT_EQ(own.size(), 3u);
    ASSERT_EQ(theirs.size(), 3u);
    EXPECT_EQ(piece, own[1]);
    // Pieces are paired by index, with links in both directions and common vertices. A pair out of
    // step would tie a slave piece to the wrong stretch of the master.
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(own[i]->queryParentEdge(), slave) << i;
        EXPECT_EQ(own[i]->queryMasterEdge(), theirs[i]) << i;
        EXPECT_EQ(theirs[i]->querySlaveEdge(), own[i]) << i;
        EXPECT_EQ(own[i]->queryStartVertex(), theirs[i]->queryStartVertex()) << i;
        EXPECT_EQ(own[i]->queryEndVertex(), theirs[i]->queryEndVertex()) << i;
    }
}

// ---- the edge's count over its pieces

TEST_F(SubEdgeSplitsTest, TheEdgeCountIsSharedByParameterSpan)
{
    const std::vector<int> row = useRow({10.0});
    CMeshEdge* edge = edgeOf(row[0]);
    setCount(edge, 10);
    // Unsplit: nothing to do.
    EXPECT_EQ(CUtilMeshEdge::distributeIntervalsOverSubEdges(edge, false), 0);
    EXPECT_EQ(count(edge), 10);

    ASSERT_TRUE(softPointAt(edge, 0.26));
    CUtilMeshEdge::splitEdgeAtSoftPoints(edge);
    const std::vector<IMeshEdge*> p = pieces(edge);
    ASSERT_EQ(p.size(), 2u);
    EXPECT_EQ(CUtilMeshEdge::distributeIntervalsOverSubEdges(edge, false), 0);
    // The spans 0.26 and 0.74 of 10 elements are 2.6 and 7.4, which round to 3 and 7 and keep the
    // total of 10.
    EXPECT_EQ(count(p[0]), 3);
    EXPECT_EQ(count(p[1]), 7);
    EXPECT_EQ(count(edge), 10);

    // Counts that already add up stay.
    setCount(p[0], 4);
    setCount(p[1], 6);
    // 4 and 6 differ from the proportional 3 and 7, so finding them unchanged shows that a
    // matching sum is not shared out again.
    EXPECT_EQ(CUtilMeshEdge::distributeIntervalsOverSubEdges(edge, true), 0);
    EXPECT_EQ(count(p[0]), 4);
    EXPECT_EQ(count(p[1]), 6);
}

TEST_F(SubEdgeSplitsTest, TooLongElementsLeaveTheCountOpenInSurfaceMeshing)
{
    struct Case {
        int mode;
        bool assigned;
    };
    // The two modes get the same data and differ only in the outcome. The restart gives each a
    // fresh edge, without the pieces and counts of the run before.
    for (const Case& c : {Case{3, false}, Case{4, true}}) {
        SCOPED_TRACE(c.mode);
        restart();
        setMeshingMode(c.mode);
        const std::vector<int> row = useRow({10.0});
        CMeshEdge* edge = edgeOf(row[0]);
        ASSERT_TRUE(softPointAt(edge, 0.4));
        CUtilMeshEdge::splitEdgeAtSoftPoints(edge);
        const std::vector<IMeshEdge*> p = pieces(edge);
        ASSERT_EQ(p.size(), 2u);
        edge->setElementSize(1.5);
        setCount(edge, 5);
        // With 3 of the 5 elements fixed here, 2 remain for the other piece. That makes them 3
        // long, twice the element size set above.
        setCount(p[0], 3);
        // The second piece (length 6) gets 2: 6 / 2 / 1.5 = 2.
        EXPECT_EQ(CUtilMeshEdge::distributeIntervalsOverSubEdges(edge, true), 0);
        EXPECT_EQ(count(p[1]), c.assigned ? 2 : 0);
        // When the check rejects the share, the edge's own count is cleared along with the
        // piece's, so that the edge does not claim 5 elements its pieces do not have.
        EXPECT_EQ(count(edge), c.assigned ? 5 : 0);
        // Without the check the counts are assigned in any mode.
        setCount(edge, 5);
        EXPECT_EQ(CUtilMeshEdge::distributeIntervalsOverSubEdges(edge, false), 0);
        EXPECT_EQ(count(p[1]), 2);
    }
}

// ---- a super edge over a loop stretch

TEST_F(SubEdgeSplitsTest, ASuperEdgeOverALoopStretchMayWrapAroundTheLoopsEnd)
{
    use(qorhost::ReferenceGeometry::unitSquare());
    std::vector<IMeshEdge*> edges;
    for (int id = 201; id <= 204; ++id)
        edges.push_back(edgeOf(id));
    const std::vector<int> senses(4, 1);
    // Each edge must end where the next begins, the last one closing the loop. Only then do the
    // senses of 1 describe a proper loop and the expected lists below hold.
    for (size_t i = 0; i < 4; ++i)
        ASSERT_EQ(edges[i]->queryEndVertex(), edges[(i + 1) % 4]->queryStartVertex()) << i;
    IMeshVertex* v[4];
    for (size_t i = 0; i < 4; ++i)
        v[i] = edges[i]->queryStartVertex();
    auto members = [](ISuperMeshEdge* s) {
        std::vector<IMeshEdge*> out(static_cast<size_t>(s->queryNumEdges()), nullptr);
        s->getEdges(out.data());
        return out;
    };
    struct Case {
        int from, to;
        std::vector<int> expected;  // indices into edges
    };
    // Since v[i] starts edges[i], a stretch from v[a] to v[b] takes edges a up to b - 1, counted
    // round the loop. From 3 to 1 that is 3, then 0; from 1 to 0 it is 1, 2, 3, which ends at the
    // loop's end without passing it.
    const Case cases[] = {
        {0, 2, {0, 1}},
        {1, 0, {1, 2, 3}},
        {3, 1, {3, 0}},  // wraps
        {2, 3, {2}},
    };
    for (const Case& c : cases) {
        ISuperMeshEdge* s = CUtilMeshEdge::createSuperEdgeBetweenVertices(nullptr, v[c.from], v[c.to], 4,
                                                                          edges.data(), senses.data());
        ASSERT_NE(s, nullptr) << c.from << " " << c.to;
        std::vector<IMeshEdge*> expected;
        for (int i : c.expected)
            expected.push_back(edges[static_cast<size_t>(i)]);
        EXPECT_EQ(members(s), expected) << c.from << " " << c.to;
        EXPECT_EQ(s->queryStartVertex(), v[c.from]);
        EXPECT_EQ(s->queryEndVertex(), v[c.to]);
    }
    // A vertex off the loop: nothing.
    IMeshVertex* off = factory().createMeshVirtualVertex(nodeAt(edges[0], 0.5));
    EXPECT_EQ(CUtilMeshEdge::createSuperEdgeBetweenVertices(nullptr, v[0], off, 4, edges.data(), senses.data()),
              nullptr);
    // The same vertex as the start instead of the end: each end has to be found on the loop by
    // itself. It lies in the middle of the first edge, which is not enough, since only ends of
    // loop edges count.
    EXPECT_EQ(CUtilMeshEdge::createSuperEdgeBetweenVertices(nullptr, off, v[0], 4, edges.data(), senses.data()),
              nullptr);
}

// ---- the split at given soft points

TEST_F(SubEdgeSplitsTest, GivenSoftPointsSplitTheEdgeInTheirOrder)
{
    usePlate();
    CMeshEdge* edge = edgeOf(kBottom);
    ISoftPoint* points[2] = {softPointAt(edge, 0.3), softPointAt(edge, 0.7)};
    ASSERT_TRUE(points[0] && points[1]);
    // Count and output start with values that a successful split cannot leave, so the checks below
    // prove they were written.
    int n = -1;
    IMeshEdge* out[3] = {edge, edge, edge};
    EXPECT_EQ(CUtilMeshEdge::splitEdgeAtGivenSoftPoints(edge, 2, points, &n, out), 0);
    ASSERT_EQ(n, 3);
    const std::vector<IMeshEdge*> p = pieces(edge);
    EXPECT_EQ(p, (std::vector<IMeshEdge*>{out[0], out[1], out[2]}));
    EXPECT_EQ(out[0]->queryStartVertex(), edge->queryStartVertex());
    EXPECT_EQ(out[2]->queryEndVertex(), edge->queryEndVertex());
    EXPECT_EQ(out[0]->queryEndVertex(), out[1]->queryStartVertex());
    EXPECT_EQ(out[1]->queryEndVertex(), out[2]->queryStartVertex());
    EXPECT_EQ(startNode(out[1]), nodeOf(points[0]));
    EXPECT_EQ(endNode(out[1]), nodeOf(points[1]));
    // New pieces are numbered from 1 in the order of the points.
    for (int j = 0; j < 3; ++j) {
        EXPECT_EQ(out[j]->queryId(), j + 1);
        EXPECT_EQ(out[j]->queryParentEdge(), edge);
    }
    // Each soft point records the vertex made on it, which is the end of the piece before the
    // point.
    EXPECT_EQ(points[0]->queryVertexId(), out[0]->queryEndVertex()->queryId());
    EXPECT_EQ(points[1]->queryVertexId(), out[1]->queryEndVertex()->queryId());

    // A piece split again: its new pieces join the parent's list under new
    // indices, from the piece's own ends.
    ISoftPoint* inner = softPointAt(edge, 0.5);
    // The point is made on the parent edge, at the parent's parameter. 0.5 lies inside the piece
    // being split, which runs from 0.3 to 0.7.
    ASSERT_NE(inner, nullptr);
    IMeshEdge* more[2] = {nullptr, nullptr};
    EXPECT_EQ(CUtilMeshEdge::splitEdgeAtGivenSoftPoints(out[1], 1, &inner, &n, more), 0);
    ASSERT_EQ(n, 2);
    // The three earlier pieces stay listed, the split one included, and two are added.
    EXPECT_EQ(pieces(edge).size(), 5u);
    EXPECT_EQ(more[0]->queryStartVertex(), out[1]->queryStartVertex());
    EXPECT_EQ(more[1]->queryEndVertex(), out[1]->queryEndVertex());
    EXPECT_EQ(more[0]->queryId(), 4);
    EXPECT_EQ(more[1]->queryId(), 5);
    // The hierarchy stays flat: a piece of a piece has the original edge as its parent.
    EXPECT_EQ(more[0]->queryParentEdge(), edge);
}

TEST_F(SubEdgeSplitsTest, GivenSoftPointsLeaveFrozenCollapsedAndSlaveEdgesWhole)
{
    qorhost::ReferenceGeometry g;
    const int va = g.addVertex(0, 0, 0);
    const int vb = g.addVertex(10, 0, 0);
    const int masterId = g.addLine(va, vb, 5);
    const int slaveId = g.addLine(va, vb, 5);
    const int frozenId = g.addLine(va, vb, 5);
    const int tinyId = g.addLine(va, vb, 5);
    use(std::move(g));
    edgeOf(slaveId)->setMasterEdge(edgeOf(masterId));
    edgeOf(frozenId)->setFrozen();
    edgeOf(tinyId)->setShortEdgeStatus(1);
    struct Case {
        int edge, answer;
    };
    // The answer alone does not tell whether the edge was split. Frozen and collapsed edges answer
    // 0 like a success, the slave 1, and in all three cases the count of 0 and the cleared output
    // say that nothing was made.
    for (const Case& c : {Case{slaveId, 1}, Case{frozenId, 0}, Case{tinyId, 0}}) {
        CMeshEdge* edge = edgeOf(c.edge);
        ISoftPoint* point = softPointAt(edge, 0.5);
        ASSERT_NE(point, nullptr) << c.edge;
        int n = -1;
        IMeshEdge* out[2] = {edge, edge};
        EXPECT_EQ(CUtilMeshEdge::splitEdgeAtGivenSoftPoints(edge, 1, &point, &n, out), c.answer) << c.edge;
        EXPECT_EQ(n, 0);
        EXPECT_EQ(out[0], nullptr);
        // An unsplit edge counts itself as its one sub-edge, so 1 here means whole.
        EXPECT_EQ(edge->queryNumSubEdges(), 1) << c.edge;
    }
}

TEST_F(SubEdgeSplitsTest, ManyGivenSoftPointsSplitLikeFew)
{
    const std::vector<int> row = useRow({300.0});
    CMeshEdge* edge = edgeOf(row[0]);
    const int n = 250;
    std::vector<ISoftPoint*> points;
    for (int i = 1; i <= n; ++i) {
        // Dividing by n + 1 keeps the points off both ends: they run from 1/251 to 250/251, about
        // 1.2 apart on the length of 300.
        points.push_back(softPointAt(edge, static_cast<double>(i) / (n + 1)));
        ASSERT_NE(points.back(), nullptr) << i;
    }
    int made = 0;
    std::vector<IMeshEdge*> out(static_cast<size_t>(n) + 1, nullptr);
    EXPECT_EQ(CUtilMeshEdge::splitEdgeAtGivenSoftPoints(edge, n, points.data(), &made, out.data()), 0);
    ASSERT_EQ(made, n + 1);
    for (int j = 0; j < n; ++j) {
        // The soft point of index j closes piece j, so 250 points leave 251 pieces and the last
        // one ends at the edge's own vertex.
        ASSERT_EQ(out[static_cast<size_t>(j)]->queryEndVertex(), out[static_cast<size_t>(j) + 1]->queryStartVertex());
        EXPECT_EQ(endNode(out[static_cast<size_t>(j)]), nodeOf(points[static_cast<size_t>(j)]));
    }
    EXPECT_EQ(out.back()->queryEndVertex(), edge->queryEndVertex());
    EXPECT_EQ(pieces(edge), out);
}

TEST_F(SubEdgeSplitsTest, AFailedGivenSplitTakesBackOnlyItsOwnPieces)
{
    usePlate();
    CMeshEdge* edge = edgeOf(kBottom);
    ASSERT_TRUE(softPointAt(edge, 0.5));
    CUtilMeshEdge::splitEdgeAtSoftPoints(edge);
    const std::vector<IMeshEdge*> before = pieces(edge);
    ASSERT_EQ(before.size(), 2u);

    // The first point is usable, inside the piece from 0 to 0.5, and the second is null. The
    // request as a whole must fail, whatever was done for the first.
    ISoftPoint* points[2] = {softPointAt(edge, 0.2), nullptr};
    ASSERT_NE(points[0], nullptr);
    int n = -1;
    IMeshEdge* out[3] = {edge, edge, edge};
    EXPECT_EQ(CUtilMeshEdge::splitEdgeAtGivenSoftPoints(before[0], 2, points, &n, out), 15);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(out[0], nullptr);
    EXPECT_EQ(out[2], nullptr);
    // The two pieces of the earlier split are the same objects as before, and nothing made for the
    // failed request stays in the parent's list.
    EXPECT_EQ(pieces(edge), before);
}
