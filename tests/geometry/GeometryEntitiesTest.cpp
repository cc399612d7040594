// Geometry edges, loops, faces, vertices and volumes over the reference
// host: host forwarding, caches and their sentinels, loop checks and
// warnings, repeated edges, tolerance and area.
#include <cmath>
#include <vector>

#include "CEdge.h"
#include "CLoop.h"
#include "CSurface.h"
#include "CVertex.h"
#include "CVolume.h"
#include "GeometryFixture.h"

using qorhost::ReferenceGeometry;

namespace {

// The shared edge keeps a pointer to host.edge, so a test may replace that host's answers after
// set-up and the next query that is not served from a kept value sees them.
class EdgeTest : public GeometryTest {
protected:
    // Host edge 17 between no vertices, workspace id 1.
    CEdge edge{1, 17, &host.edge, nullptr, nullptr};
};

TEST_F(EdgeTest, LengthIsKeptOnceTheHostAnswersOtherThanZero)
{
    struct Case {
        double answer;
        // Host calls expected after three queries: 1 when the first answer was kept, 3 when none
        // was.
        int calls;
    };
    // 2.5 is stored by the first query, so the other two never reach the host. 0.0 doubles as the
    // "not asked yet" value, so a true length of zero costs a call each time.
    for (const Case c : {Case{2.5, 1}, Case{0.0, 3}}) {
        // A new edge per case is needed, since a length kept from the previous case would hide the
        // new host answer.
        CEdge e(1, 17, &host.edge, nullptr, nullptr);
        // The call log belongs to the host and outlives the edge. Without clearing, the second
        // case would count 1 + 3 calls instead of 3.
        host.edge.clearCalls();
        // Answering -7 for ids other than 17 shows that the edge passes its host id and not its
        // workspace id 1.
        host.edge.on_queryLength = [c](int id) { return id == 17 ? c.answer : -7.0; };
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(e.queryLength(), c.answer);
        EXPECT_EQ(host.edge.calls("queryLength"), c.calls) << c.answer;
    }
}

TEST_F(EdgeTest, EdgeTypeIsKeptOnlyWhenSettled)
{
    struct Case {
        int answer;
        int calls;
    };
    // Only 0 and 1 count as settled and are kept. Both -1 and 2 are handed to the caller as they
    // are but asked again at the next query.
    for (const Case c : {Case{1, 1}, Case{0, 1}, Case{-1, 3}, Case{2, 3}}) {
        CEdge e(1, 17, &host.edge, nullptr, nullptr);
        host.edge.clearCalls();
        host.edge.on_queryEdgeType = [c](int) { return c.answer; };
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(e.queryEdgeType(), c.answer);
        EXPECT_EQ(host.edge.calls("queryEdgeType"), c.calls) << c.answer;
    }
}

TEST_F(EdgeTest, FacetToleranceAndCountAskAgainOnTheirSentinels)
{
    // Both values start at the sentinel of their cache, and the host functions capture them by
    // reference, so changing the variable later changes the answer without touching the edge.
    double tolerance = 0.0;
    int count = -1;
    host.edge.on_queryFacetTolerance = [&tolerance](int) { return tolerance; };
    host.edge.on_queryNumFacetPoints = [&count](int) { return count; };
    EXPECT_EQ(edge.queryFacetTolerance(), 0.0);
    EXPECT_EQ(edge.queryFacetTolerance(), 0.0);
    EXPECT_EQ(edge.queryNumFacetPoints(), -1);
    EXPECT_EQ(edge.queryNumFacetPoints(), -1);
    EXPECT_EQ(host.edge.calls("queryFacetTolerance"), 2);
    EXPECT_EQ(host.edge.calls("queryNumFacetPoints"), 2);
    // The first pass of the loop makes the third host call for each value and stores the answer.
    // The two later passes read the cache, so the totals stop at 3.
    tolerance = 0.25;
    count = 4;
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(edge.queryFacetTolerance(), 0.25);
        EXPECT_EQ(edge.queryNumFacetPoints(), 4);
    }
    EXPECT_EQ(host.edge.calls("queryFacetTolerance"), 3);
    EXPECT_EQ(host.edge.calls("queryNumFacetPoints"), 3);
}

TEST_F(EdgeTest, FacetPointIdsAreAskedOnce)
{
    use(ReferenceGeometry::lShapedPlate());
    const auto& e = model.edges()[1];
    CEdge real(1, e.id, &host.edge, nullptr, nullptr);
    std::vector<int> ids(e.nodes.size());
    for (int i = 0; i < 3; ++i) {
        // Wiping the buffer before each round makes the cached rounds prove that they copy the ids
        // again, not merely that they return the right count.
        std::fill(ids.begin(), ids.end(), 0);
        ASSERT_EQ(real.queryFacetPointIds(ids.data()), static_cast<int>(e.nodes.size()));
        EXPECT_EQ(ids, e.nodes);
    }
    // One count call sizes the stored list and one point call fills it; rounds two and three are
    // served from that list.
    EXPECT_EQ(host.edge.calls("queryFacetPoints"), 1);
    EXPECT_EQ(host.edge.calls("queryNumFacetPoints"), 1);
    // Facet coordinates are asked anew each time.
    std::vector<double> xyz(3 * e.nodes.size());
    // The id array may be null when only coordinates are wanted. The two calls here raise the
    // count from 1 to 3, so a stored id list does not spare the host a coordinate query.
    real.queryFacetPoints(nullptr, xyz.data());
    real.queryFacetPoints(nullptr, xyz.data());
    EXPECT_EQ(host.edge.calls("queryFacetPoints"), 3);
    // No facet points: nothing written, nothing stored.
    host.edge.on_queryNumFacetPoints = [](int) { return 0; };
    // The edge used above already holds its ids, so a second object for the same host edge is
    // needed to see the new count of zero.
    CEdge empty(2, e.id, &host.edge, nullptr, nullptr);
    int none = 42;
    EXPECT_EQ(empty.queryFacetPointIds(&none), 0);
    EXPECT_EQ(none, 42);
}

TEST_F(EdgeTest, ClosednessFromTheFacetPolyline)
{
    struct Case {
        std::vector<double> xyz;
        bool closed;
    };
    // Each list holds x, y, z triples, so its size divided by 3 is the number of points. Closing
    // needs more than two points and a squared gap between first and last below 2^-104, about
    // 4.9e-32. In the last case the gap is 2, squared 4.
    const Case cases[] = {
        {{0, 0, 0, 0, 0, 0}, false},                      // two points, even coinciding
        {{0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0}, true},     // back to the start
        {{0, 0, 0, 1, 0, 0, 0, 1, 0, 1e-15, 0, 0}, false},  // squared gap 1e-30 >= 2^-104
        {{0, 0, 0, 1, 0, 0, 2, 0, 0}, false},
    };
    for (const Case& c : cases) {
        CEdge e(1, 17, &host.edge, nullptr, nullptr);
        const std::vector<double> xyz = c.xyz;
        host.edge.clearCalls();
        // These functions refer to this iteration's xyz, so they are valid only until the
        // iteration ends and are set again for each case.
        host.edge.on_queryNumFacetPoints = [&xyz](int) { return static_cast<int>(xyz.size() / 3); };
        host.edge.on_queryFacetPoints = [&xyz](int, int*, double* out) {
            std::copy(xyz.begin(), xyz.end(), out);
            return static_cast<int>(xyz.size() / 3);
        };
        EXPECT_EQ(e.isClosed(), c.closed) << xyz.size();
        EXPECT_EQ(e.isClosed(), c.closed);
        // The second isClosed must not fetch the points again. The bound also permits no fetch at
        // all, as when the point count alone settles the answer.
        EXPECT_LE(host.edge.calls("queryFacetPoints"), 1);
    }
}

TEST_F(EdgeTest, VerticesBySenseAndSeamLinks)
{
    use(ReferenceGeometry::lShapedPlate());
    IVertex* a = factory().createVertex(model.vertices()[0].id);
    IVertex* b = factory().createVertex(model.vertices()[1].id);
    // The constructor registers the edge with both vertices, which is why each vertex reports one
    // edge below without any further call.
    CEdge ab(1, model.edges()[0].id, &host.edge, a, b);
    // Sense -1 swaps the ends, so the edge then runs from b to a. Sense 0 is treated like 1.
    EXPECT_EQ(ab.queryStartVertexForSense(-1), b);
    EXPECT_EQ(ab.queryStartVertexForSense(1), a);
    EXPECT_EQ(ab.queryStartVertexForSense(0), a);
    EXPECT_EQ(ab.queryEndVertexForSense(-1), a);
    EXPECT_EQ(ab.queryEndVertexForSense(1), b);
    IVertex* both[2] = {nullptr, nullptr};
    ab.queryVertices(both);
    EXPECT_EQ(both[0], a);
    EXPECT_EQ(both[1], b);
    EXPECT_EQ(a->queryNumEdges(), 1);
    EXPECT_EQ(b->queryNumEdges(), 1);

    // A closed edge registers once with its one vertex.
    CEdge loopEdge(2, model.edges()[1].id, &host.edge, a, a);
    // The count goes from 1 to 2, not 3, although a is both start and end of the new edge.
    EXPECT_EQ(a->queryNumEdges(), 2);

    CEdge copy(3, model.edges()[0].id, &host.edge, a, b);
    // A null primary is accepted, returns 0 and leaves both edges unlinked.
    EXPECT_EQ(copy.setPrimaryEdge(nullptr), 0);
    EXPECT_FALSE(copy.isCopyEdge());
    EXPECT_FALSE(ab.hasCopyEdge());
    // One call sets both directions of the link: the copy finds its primary, and the primary finds
    // its copy.
    copy.setPrimaryEdge(&ab);
    EXPECT_TRUE(copy.isCopyEdge());
    EXPECT_EQ(ab.queryCopyEdge(), &copy);
    EXPECT_EQ(copy.queryPrimaryEdge(), &ab);
    EXPECT_FALSE(ab.isRepairEdge());
    // The vertices outlive the local edges: forget them again.
    for (IVertex* v : {a, b})
        for (CEdge* e : {&ab, &loopEdge, &copy})
            dynamic_cast<ITopology*>(v)->removeUse(e);
}

TEST_F(EdgeTest, HostMarksAndIndicators)
{
    int indicator = -1;
    // The mark is 2 rather than 1, so the edge has to report a host mark other than 1 as marked
    // too.
    host.edge.on_queryMark = [](int) { return 2; };
    // The second argument tells the two queries apart: queryIndicator passes 0 and gets 7, while
    // hasIndicator passes its own value and gets the variable.
    host.edge.on_queryIndicator = [&indicator](int, int value) { return value == 0 ? 7 : indicator; };
    EXPECT_TRUE(edge.isMarkedByHost());
    EXPECT_EQ(edge.queryIndicator(), 7);
    EXPECT_TRUE(edge.hasIndicator(3));  // |-1| == 1
    // hasIndicator tests the absolute answer against 1, so 2 is a no even though it is not zero.
    indicator = 2;
    EXPECT_FALSE(edge.hasIndicator(3));
    host.edge.on_queryMark = [](int) { return 0; };
    EXPECT_FALSE(edge.isMarkedByHost());
}

TEST_F(EdgeTest, ForwardsHostAnswers)
{
    use(ReferenceGeometry::plateWithCircularHole());
    const auto& arc = model.edges().back();
    CEdge e(1, arc.id, &host.edge, nullptr, nullptr);
    double p[3], k[3], r = 0.0;
    // The expected numbers fit a circle of radius 2 about (5, 5) that starts at (7, 5): a quarter
    // turn reaches (5, 7), and the curvature at the start is 1/2, pointing along -x to the centre.
    EXPECT_EQ(e.queryPointAtParameter(0.25, p), 0);
    EXPECT_NEAR(p[0], 5.0, 1e-12);
    EXPECT_NEAR(p[1], 7.0, 1e-12);
    EXPECT_EQ(e.queryRadiusOfCurvature(0.5, &r), 0);
    EXPECT_EQ(r, 2.0);
    EXPECT_EQ(e.queryCurvatureVector(0.0, k), 0);
    EXPECT_NEAR(k[0], -0.5, 1e-12);
    std::vector<double> t(arc.points.size());
    EXPECT_EQ(e.queryFacetParameters(t.data()), static_cast<int>(t.size()));
    EXPECT_EQ(e.queryUserId(), arc.id + ReferenceGeometry::kUserIdOffset);
    EXPECT_TRUE(e.isClosed());
    // atan(1) is a quarter of pi, so the expected value is 4 pi, the circumference 2 pi r for r =
    // 2.
    EXPECT_NEAR(e.queryLength(), 16.0 * std::atan(1.0), 1e-12);
}

// ---- loops

class LoopTest : public GeometryTest {
protected:
    void SetUp() override
    {
        // The order matters: the base fixture is set up first, then the model is loaded, and only
        // then can its edge ids be turned into edges.
        GeometryTest::SetUp();
        use(ReferenceGeometry::lShapedPlate());  // edges v1 -> v2 -> ... -> v6 -> v1
        for (const auto& e : model.edges())
            edges.push_back(factory().createEdge(e.id));
    }

    // Returns the codes in the order they were raised, so comparing the whole vector checks number
    // and order as well. Each warning must also name entity kind 2 and id 0.
    std::vector<int> warningCodes() const
    {
        std::vector<int> codes;
        for (const auto& w : host.errorHandler.warnings) {
            EXPECT_EQ(w.entityKind, 2);
            EXPECT_EQ(w.entityId, 0);
            codes.push_back(w.code);
        }
        return codes;
    }

    // Holds the edges in model order, so position i runs from vertex i + 1 to the next one. The
    // tests never delete these pointers.
    std::vector<IEdge*> edges;
};

TEST_F(LoopTest, ValidityClosureAndWarnings)
{
    struct Case {
        std::vector<int> positions;
        std::vector<int> senses;
        bool valid, closed;
        std::vector<int> warnings;
    };
    // A loop is valid when each edge starts where the previous one ended, and closed when the last
    // also meets the first. Edges 0 to 2 run from v1 to v4, so they are valid but open and give
    // only 35. Turning edge 1 makes it start at v3 while edge 0 ends at v2, so both checks fail
    // and 22 comes before 35. An empty loop fails both as well.
    const Case cases[] = {
        {{0, 1, 2, 3, 4, 5}, {1, 1, 1, 1, 1, 1}, true, true, {}},
        {{5, 4, 3, 2, 1, 0}, {-1, -1, -1, -1, -1, -1}, true, true, {}},
        {{0, 1, 2}, {1, 1, 1}, true, false, {35}},
        {{0, 1, 2, 3, 4, 5}, {1, -1, 1, 1, 1, 1}, false, false, {22, 35}},
        {{}, {}, false, false, {22, 35}},
    };
    for (const Case& c : cases) {
        // The error handler is shared by all cases, so old warnings have to go before the next
        // loop is built.
        host.errorHandler.warnings.clear();
        std::vector<IEdge*> loopEdges;
        for (int p : c.positions)
            loopEdges.push_back(edges[static_cast<size_t>(p)]);
        CLoop loop(static_cast<int>(loopEdges.size()), loopEdges.data(), c.senses.data());
        EXPECT_EQ(loop.isValid(), c.valid);
        EXPECT_EQ(loop.isClosed(), c.closed);
        EXPECT_EQ(warningCodes(), c.warnings);
    }
}

TEST_F(LoopTest, SingleClosedEdgeFormsAClosedLoop)
{
    // SetUp has already loaded the L-shaped plate. The workspace is dropped and the edge list
    // cleared before the other model is loaded, so that no pointer from the first model stays in
    // use.
    CFeWorkSpace::deleteInstance();
    edges.clear();
    use(ReferenceGeometry::plateWithCircularHole());
    IEdge* circle = factory().createEdge(model.edges().back().id);
    // The edge starts and ends at the same vertex, so the loop closes in either direction. The
    // reversed sense is there to be read back through querySense.
    const int sense = -1;
    CLoop loop(1, &circle, &sense);
    EXPECT_TRUE(loop.isValid());
    EXPECT_TRUE(loop.isClosed());
    EXPECT_TRUE(host.errorHandler.warnings.empty());
    EXPECT_EQ(loop.querySense(circle), -1);
}

TEST_F(LoopTest, QueriesAndNullEntries)
{
    // The null sits between two uses of the same edge with opposite senses, which tests gap
    // handling and repeated edges together.
    IEdge* withNull[3] = {edges[0], nullptr, edges[0]};
    const int senses[3] = {1, 1, -1};
    CLoop loop(3, withNull, senses);
    EXPECT_FALSE(loop.isValid());  // a missing edge meets nothing
    EXPECT_EQ(loop.queryNumEdges(), 3);
    IEdge* out[3] = {nullptr, nullptr, nullptr};
    int outSenses[3] = {0, 0, 0};
    // The null still counts in queryNumEdges but is skipped here, and later entries move up: the
    // third input lands in out[1], and out[2] is not filled.
    EXPECT_EQ(loop.queryEdgesAndSenses(out, outSenses), 2);
    EXPECT_EQ(out[0], edges[0]);
    EXPECT_EQ(out[1], edges[0]);
    // The first occurrence decides the sense.
    EXPECT_EQ(outSenses[1], 1);
    // 0 means the edge is not part of the loop, as real senses are 1 and -1.
    EXPECT_EQ(loop.querySense(edges[1]), 0);
    EXPECT_EQ(loop.queryFirstEdge(), edges[0]);
    EXPECT_EQ(loop.queryLastEdge(), edges[0]);
    // The owner is only stored and handed back, so the address of any object will do.
    int mark = 0;
    loop.setOwner(&mark);
    EXPECT_EQ(loop.queryOwner(), &mark);

    CLoop empty(0, nullptr, nullptr);
    EXPECT_EQ(empty.queryFirstEdge(), nullptr);
    EXPECT_EQ(empty.queryLastEdge(), nullptr);
}

TEST_F(LoopTest, FamilyOwnsItsLoopsAndFindsTheMarkedOne)
{
    const int senses[1] = {1};
    ILoop* loops[3];
    // The loops must come from new because the family takes ownership and deletes them. Each is a
    // single open edge, which does not matter as validity is not asked here.
    for (int i = 0; i < 3; ++i)
        loops[i] = new CLoop(1, &edges[static_cast<size_t>(i)], senses);
    CLoopFamily* family = new CLoopFamily(3, loops);
    for (ILoop* l : loops)
        EXPECT_EQ(l->queryLoopFamily(), family);
    // With no loop marked, the last one is returned as a fallback. Marking loops[1] then overrides
    // that choice.
    EXPECT_EQ(family->queryMarkedLoop(), loops[2]);
    loops[1]->setMarked(true);
    EXPECT_EQ(family->queryMarkedLoop(), loops[1]);
    ILoop* out[3];
    EXPECT_EQ(family->queryLoops(out), 3);
    EXPECT_EQ(out[0], loops[0]);
    delete family;  // deletes the loops, not the edges
    // Asking an edge after the family is gone checks that the loops only referred to their edges.
    // A family without loops, below, answers null instead of a fallback.
    EXPECT_EQ(edges[0]->queryAppId(), model.edges()[0].id);
    CLoopFamily none(0, nullptr);
    EXPECT_EQ(none.queryMarkedLoop(), nullptr);
}

// ---- faces

class FaceTest : public GeometryTest {
protected:
    CSurface face{1, 33, &host.face};
};

TEST_F(FaceTest, CylindricalMark)
{
    EXPECT_EQ(face.isCylindrical(), 0);
    face.setCylindrical(1);
    EXPECT_EQ(face.isCylindrical(), 1);
    // A value other than 0 or 1 is not stored as given: 5 clears the earlier mark, so the query
    // answers 0.
    face.setCylindrical(5);
    EXPECT_EQ(face.isCylindrical(), 0);
    face.setCylindrical(0);
    EXPECT_EQ(face.isCylindrical(), 0);
}

TEST_F(FaceTest, RepeatedEdges)
{
    const int repeated[3] = {4, 9, 4};
    const int distinct[3] = {1, 2, 3};
    const int single[1] = {7};
    // The stored flag starts as false, and a check of zero ids returns that flag.
    EXPECT_FALSE(face.checkRepeatedEdges(0, nullptr));
    EXPECT_TRUE(face.checkRepeatedEdges(3, repeated));
    EXPECT_TRUE(face.hasRepeatedEdge());
    // Zero ids again return the stored flag, now true from the check of {4, 9, 4}, and leave it
    // unchanged.
    EXPECT_TRUE(face.checkRepeatedEdges(0, nullptr));
    EXPECT_FALSE(face.checkRepeatedEdges(3, distinct));
    EXPECT_FALSE(face.hasRepeatedEdge());
    EXPECT_TRUE(face.checkRepeatedEdges(3, repeated));
    // A single id cannot repeat, so the call returns false, but it does not update the flag.
    // hasRepeatedEdge therefore still gives the result of the last check with several ids.
    EXPECT_FALSE(face.checkRepeatedEdges(1, single));
    EXPECT_TRUE(face.hasRepeatedEdge());
}

TEST_F(FaceTest, AbstractionToleranceIsTheLargestEdgeTolerance)
{
    // Without edges there is nothing to take the maximum of, so the sentinel comes back.
    EXPECT_EQ(face.queryAbstractionTolerance(), CSurface::kToleranceNotComputed);
    host.edge.on_queryFacetTolerance = [](int id) { return id == 1 ? 0.01 : 0.02; };
    CEdge e1(1, 1, &host.edge, nullptr, nullptr), e2(2, 2, &host.edge, nullptr, nullptr);
    {
        // The inner scope ends the face before the two edges it refers to, and detachFromBounds
        // undoes the links while those edges still exist.
        CSurface f(2, 34, &host.face);
        f.addEdge(&e1);
        f.addEdge(&e2);
        // Adding e1 a second time changes neither side: the face keeps two edges and e1 keeps one
        // face. The tolerance is then max(0.01, 0.02).
        f.addEdge(&e1);
        EXPECT_EQ(f.queryNumEdges(), 2);
        EXPECT_EQ(e1.queryNumFaces(), 1);
        EXPECT_EQ(f.queryAbstractionTolerance(), 0.02);
        f.detachFromBounds();
    }
    EXPECT_FALSE(face.addEdge(nullptr));
}

TEST_F(FaceTest, UnitSquareAreaIsOne)
{
    use(ReferenceGeometry::unitSquare());
    IFace* square = factory().createSurface(model.faces()[0].id);
    ASSERT_NE(square, nullptr);
    EXPECT_DOUBLE_EQ(square->queryArea(), 1.0);
    EXPECT_DOUBLE_EQ(square->queryArea(), 1.0);
    // The second queryArea came from the cache, so the facets were fetched once.
    EXPECT_EQ(host.face.calls("queryFacets"), 1);
    EXPECT_EQ(square->queryAbstractionTolerance(), 0.0);
    EXPECT_EQ(square->querySurfaceType(), 1);
    EXPECT_TRUE(square->hasFacets());
    EXPECT_TRUE(square->hasFacetParameters());
}

// A face of two facets over nodes 1 to 4 of the unit square, as variations.
struct AreaCase {
    // Becomes part of the generated test name, so it must be unique and hold only letters, digits
    // and underscores.
    const char* name;
    std::vector<int> nodeIds;
    std::vector<double> xyz;
    // Triples of node ids, not positions in nodeIds. An id that nodeIds lacks makes that facet
    // unresolvable.
    std::vector<int> facets;
    double area;
    int hostRoundsOverThreeCalls;  // how often the nodes were asked
};

class FaceArea : public GeometryTest, public ::testing::WithParamInterface<AreaCase> {};

TEST_P(FaceArea, FromTheHostFacets)
{
    const AreaCase& c = GetParam();
    host.face.on_queryNumFacetNodes = [&c](int) { return static_cast<int>(c.nodeIds.size()); };
    // The area needs only ids and coordinates, so the last two output arrays are left unwritten.
    host.face.on_queryFacetNodes = [&c](int, int* ids, double* xyz, double*, double*) {
        std::copy(c.nodeIds.begin(), c.nodeIds.end(), ids);
        std::copy(c.xyz.begin(), c.xyz.end(), xyz);
        return static_cast<int>(c.nodeIds.size());
    };
    host.face.on_queryNumFacets = [&c](int) { return static_cast<int>(c.facets.size() / 3); };
    host.face.on_queryFacets = [&c](int, int* facets) {
        std::copy(c.facets.begin(), c.facets.end(), facets);
        return static_cast<int>(c.facets.size() / 3);
    };
    CSurface f(1, 33, &host.face);
    for (int i = 0; i < 3; ++i)
        EXPECT_DOUBLE_EQ(f.queryArea(), c.area);
    // One round means that the area was kept. Three mean that the result was zero or incomplete
    // and each query started over.
    EXPECT_EQ(host.face.calls("queryNumFacetNodes"), c.hostRoundsOverThreeCalls);
}

// Corners in counter-clockwise order, matching node ids 1 to 4.
const std::vector<double> kSquare = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};
const double kHuge = 2e15;  // two facets of area 2e30 each
const std::vector<double> kHugeSquare = {0, 0, 0, kHuge, 0, 0, kHuge, kHuge, 0, 0, kHuge, 0};

// The full square adds 0.5 + 0.5 and is kept. With node 9 unknown, only the first facet counts,
// and the 0.5 is returned but not kept. A node id listed twice voids the whole area, although
// facet 1, 2, 3 alone could be measured. The huge square gives 0 instead of 4e30.
INSTANTIATE_TEST_SUITE_P(
    Facets, FaceArea,
    ::testing::Values(AreaCase{"unitSquare", {1, 2, 3, 4}, kSquare, {1, 2, 3, 1, 3, 4}, 1.0, 1},
                      AreaCase{"missingNode", {1, 2, 3, 4}, kSquare, {1, 2, 3, 1, 3, 9}, 0.5, 3},
                      AreaCase{"repeatedId", {1, 2, 3, 3}, kSquare, {1, 2, 3, 1, 3, 4}, 0.0, 3},
                      AreaCase{"noNodes", {}, {}, {1, 2, 3}, 0.0, 3},
                      AreaCase{"noFacets", {1, 2, 3, 4}, kSquare, {}, 0.0, 3},
                      AreaCase{"beyond1e30", {1, 2, 3, 4}, kHugeSquare, {1, 2, 3, 1, 3, 4}, 0.0, 3}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FaceTest, CachedHostAnswers)
{
    // -1 is the sentinel of the surface type. Two queries at -1 and the first at 1 make three host
    // calls; the later change to 4 goes unseen because 1 is already kept.
    int type = -1;
    host.face.on_querySurfaceType = [&type](int) { return type; };
    host.face.on_isFillet = [](int) { return true; };
    EXPECT_EQ(face.querySurfaceType(), -1);
    EXPECT_EQ(face.querySurfaceType(), -1);
    type = 1;
    EXPECT_EQ(face.querySurfaceType(), 1);
    type = 4;
    EXPECT_EQ(face.querySurfaceType(), 1);
    EXPECT_EQ(host.face.calls("querySurfaceType"), 3);
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(face.isFillet());
    EXPECT_EQ(host.face.calls("isFillet"), 1);
    // Periodicity is asked each time.
    face.isPeriodic();
    face.isPeriodic();
    EXPECT_EQ(host.face.calls("isPeriodic"), 2);
    EXPECT_EQ(face.queryOrphanPatchId(), -1);
    face.setOrphanPatchId(12);
    EXPECT_EQ(face.queryOrphanPatchId(), 12);
    EXPECT_FALSE(face.isRepairFace());
    EXPECT_EQ(face.queryNumLoops(), 0);
    // A null array is accepted here because there are no loops to write.
    EXPECT_EQ(face.queryLoops(nullptr), 0);
    EXPECT_EQ(face.queryNumLoopFamilies(), 0);
    EXPECT_EQ(face.queryUserId(), 33);
}

TEST_F(FaceTest, VolumesOfAFace)
{
    // Volumes appear in the order in which they were added to. The repeated face and the null one
    // are ignored, so v1 still has one face and the face lists v1 once.
    CVolume v1(1, 41, &host.volume), v2(2, 42, &host.volume);
    v1.addFace(&face);
    v2.addFace(&face);
    v1.addFace(&face);
    v1.addFace(nullptr);
    EXPECT_EQ(v1.queryNumFaces(), 1);
    IVolume* volumes[2] = {nullptr, nullptr};
    ASSERT_EQ(face.queryVolumes(volumes), 2);
    EXPECT_EQ(volumes[0], &v1);
    EXPECT_EQ(volumes[1], &v2);
    IFace* faces[1] = {nullptr};
    EXPECT_EQ(v2.queryFaces(faces), 1);
    EXPECT_EQ(faces[0], &face);
    EXPECT_EQ(v2.queryUserId(), 42);
    // The face belongs to the fixture and outlives these local volumes, so it has to forget them
    // before they are destroyed.
    face.removeUse(&v1);
    face.removeUse(&v2);
}

// ---- vertices

class VertexTest : public GeometryTest {};

// An edge the vertex must pass over when it looks for a host node id.
class RepairLikeEdge : public CEdge {
public:
    // ATopology is a virtual base, so the most derived class must initialise it itself; the
    // initialiser inside CEdge is skipped for this object. The host is null, so this edge cannot
    // supply a node id.
    RepairLikeEdge(int id, int appId, IVertex* start)
        : ATopology(id, appId), CEdge(id, appId, nullptr, start, nullptr)
    {
    }
    bool isRepairEdge() override { return true; }
};

TEST_F(VertexTest, NodeIdFromTheFirstHostEdge)
{
    use(ReferenceGeometry::lShapedPlate());
    const auto& v = model.vertices()[1];
    IVertex* vertex = factory().createVertex(v.id);
    // Starting at -1 shows that the query really writes 0 when it finds no node. The point comes
    // from the vertex itself and is right even without edges.
    int node = -1;
    double p[3];
    vertex->queryNodeIdAndPoint(&node, p);
    EXPECT_EQ(node, 0);  // no edges yet
    EXPECT_EQ(p[0], v.p[0]);

    // A repair edge first: the id comes from the next edge.
    RepairLikeEdge repair(90, 999, vertex);
    vertex->queryNodeIdAndPoint(&node, p);
    EXPECT_EQ(node, 0);
    // Edge 1 starts at this vertex and registers with it on creation, behind the repair edge, so
    // the search now has a host edge to use.
    factory().createEdge(model.edges()[1].id);
    vertex->queryNodeIdAndPoint(&node, p);
    EXPECT_EQ(node, v.node);
    // The repair edge is a local object while the vertex lives on in the workspace, so the link
    // has to be removed by hand.
    dynamic_cast<ITopology*>(vertex)->removeUse(&repair);
    EXPECT_EQ(vertex->queryUserId(), v.id + ReferenceGeometry::kUserIdOffset);
}

TEST_F(VertexTest, NearFacetPointsMatchWithinTheTolerance)
{
    // With the vertex at the origin, each x offset is itself the distance to the facet point.
    host.vertex.on_queryCoordinates = [](int, double* xyz) { xyz[0] = xyz[1] = xyz[2] = 0.0; };
    struct Case {
        double first, second;  // x offsets of two facet points with ids 11 and 12
        int node;
    };
    // Squared distances are compared, and 2^-52 is about 2.2e-16. In the third case neither point
    // is exact, so 1e-14 beats 1e-12 and id 11 wins.
    const Case cases[] = {
        {1e-9, 0.0, 11},   // 1e-18 < 2^-52: exact, ends the scan
        {1e-7, 0.0, 12},   // 1e-14: only the nearest; the second is exact
        {1e-7, 1e-6, 11},  // nearest of two
        {1e6, 2e6, 0},     // beyond the bound
    };
    for (const Case& c : cases) {
        host.edge.on_queryNumFacetPoints = [](int) { return 2; };
        host.edge.on_queryFacetPoints = [c](int, int* ids, double* xyz) {
            ids[0] = 11;
            ids[1] = 12;
            const double pts[6] = {c.first, 0, 0, c.second, 0, 0};
            std::copy(pts, pts + 6, xyz);
            return 2;
        };
        CVertex vertex(1, 5, &host.vertex);
        // Registers with the vertex, which then searches this edge's facet points. Being declared
        // later, the edge is destroyed before the vertex.
        CEdge edge(1, 8, &host.edge, &vertex, nullptr);
        int node = -1;
        double p[3];
        vertex.queryNodeIdAndPoint(&node, p);
        EXPECT_EQ(node, c.node) << c.first;
    }
}

TEST_F(VertexTest, FacesAroundAVertexCountOnce)
{
    use(ReferenceGeometry::boxVolume());
    // Creating the volume also creates its faces and edges, which link themselves to the vertices
    // looked up below.
    factory().createVolume(model.volumes()[0].id);
    for (const auto& v : model.vertices()) {
        IVertex* vertex = factory().createVertex(v.id);
        // Three edges meet at a box corner and each borders two faces, so walking the edges meets
        // 3 x 2 = 6 faces. Each is found twice and must count once.
        EXPECT_EQ(vertex->queryNumFaces(), 3);
        std::vector<IFace*> faces(3);
        EXPECT_EQ(vertex->queryFaces(faces.data()), 3);
        std::vector<IEdge*> edges(3);
        EXPECT_EQ(vertex->queryEdges(edges.data()), 3);
        for (IEdge* e : edges)
            EXPECT_TRUE(e->queryStartVertex() == vertex || e->queryEndVertex() == vertex);
    }
}

TEST_F(VertexTest, VertexOfThreeEdgesInTwoFaces)
{
    // Two unit squares side by side sharing the edge from (1,0) to (1,1).
    ReferenceGeometry g;
    const int a = g.addVertex(0, 0, 0), b = g.addVertex(1, 0, 0), c = g.addVertex(2, 0, 0);
    const int d = g.addVertex(2, 1, 0), e = g.addVertex(1, 1, 0), f = g.addVertex(0, 1, 0);
    const int ab = g.addLine(a, b, 1), bc = g.addLine(b, c, 1), cd = g.addLine(c, d, 1);
    const int de = g.addLine(d, e, 1), ef = g.addLine(e, f, 1), fa = g.addLine(f, a, 1);
    const int be = g.addLine(b, e, 2);
    // The left loop runs a, b, e, f and the right one b, c, d, e. The shared edge is therefore
    // walked from b to e in the first face and back, with sense -1, in the second.
    g.addPlanarFace({{{ab, 1}, {be, 1}, {ef, 1}, {fa, 1}}});
    g.addPlanarFace({{{bc, 1}, {cd, 1}, {de, 1}, {be, -1}}});
    use(std::move(g));
    for (const auto& face : model.faces())
        ASSERT_NE(factory().createSurface(face.id), nullptr);
    IVertex* shared = factory().createVertex(b);
    // ab, bc and be meet here. be alone leads to both faces, ab and bc to one each, so four hits
    // reduce to two faces.
    EXPECT_EQ(shared->queryNumEdges(), 3);
    EXPECT_EQ(shared->queryNumFaces(), 2);
    IVertex* corner = factory().createVertex(a);
    // Both edges at this corner, ab and fa, lie in the left face only.
    EXPECT_EQ(corner->queryNumFaces(), 1);
    EXPECT_EQ(factory().createEdge(be)->queryNumFaces(), 2);
    // No warning means that both loops passed the checks, including the one that uses the shared
    // edge backwards.
    EXPECT_TRUE(host.errorHandler.warnings.empty());
}

}  // namespace
