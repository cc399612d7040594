// A super edge as one curve: member senses, closure, length, points at
// fractions, projection, vertex and node fractions, chain nodes, faces and
// their sizes, member predicates, the sides over the same members and the
// neighbouring sides of a face.
#include <cmath>
#include <cstring>

#include "SuperEdgeFixture.h"

using namespace superedge_test;

namespace {

// These tests start from the strip of three unit squares. Tests about geometry take its real
// edges, while tests about nodes, faces, projection or flags build sides from ScriptedEdge
// members, whose answers can be set one by one. A side asks its members at the time of the query,
// so a test may change a member after making the side and query again.
class SuperEdgeChainTest : public SuperEdgeTest {
protected:
    void SetUp() override
    {
        SuperEdgeTest::SetUp();
        use(qorhost::threeUnitSquaresInARow());
    }
    std::vector<int> senses(ISuperMeshEdge* s)
    {
        // The side writes one sense per member and is given no buffer size, so the vector must
        // have queryNumEdges entries beforehand.
        std::vector<int> out(static_cast<size_t>(s->queryNumEdges()), 0);
        s->getEdgeSenses(out.data());
        return out;
    }
    // The side along y = 0 from x = 0 to x = 3.
    ISuperMeshEdge* bottom() { return side({edge(201), edge(202), edge(203)}, vertex(101), vertex(104)); }
};

// Kept apart from the strip tests because each test here installs its own model, in which edge 201
// is the curve under test.
class SuperEdgeCurveTest : public SuperEdgeTest {};

using Point = std::array<double, 3>;

Point evaluated(ISuperMeshEdge* s, double t, int expected = 0)
{
    // The -7 values remain when no point is found, so a caller can check both the answer and that
    // the output was not written.
    Point p{-7.0, -7.0, -7.0};
    EXPECT_EQ(s->evaluatePoint(t, p.data()), expected) << t;
    return p;
}

void expectNear(const Point& a, const Point& b)
{
    for (size_t k = 0; k < 3; ++k)
        EXPECT_NEAR(a[k], b[k], 1e-9) << k;
}

}  // namespace

// Edges 201..203 run along y = 0, 205 along y = 1 from x = 1 to 2, 208 up
// at x = 1 (vertices 101..104 at y = 0, 105..108 at y = 1).
TEST_F(SuperEdgeChainTest, SensesFollowTheStoredEndVertices)
{
    struct Case {
        std::vector<int> members;
        int start, end;  // host ids, 0: nothing stored
        std::vector<int> senses;
    };
    // In the last row 208 runs from 102 up to 106 and 205 from 106 to 107. Starting at 107, the
    // walk goes back along 205 to 106 and then down 208 to 102, so both senses are -1.
    const Case cases[] = {
        {{201}, 102, 101, {-1}},  // a single member stored backwards
        {{201}, 101, 102, {1}},
        {{201}, 0, 0, {1}},
        {{203, 202, 201}, 0, 0, {1, 1, 1}},  // nothing stored: all along
        {{201, 202, 203}, 101, 104, {1, 1, 1}},
        {{203, 202, 201}, 104, 101, {-1, -1, -1}},
        // Listed end-first: the start vertex is on the last member, so the
        // chain is walked from the last member to the first.
        {{208, 205}, 107, 102, {-1, -1}},
    };
    for (const Case& c : cases) {
        std::vector<IMeshEdge*> members;
        for (int id : c.members)
            members.push_back(edge(id));
        // Start 0 leaves the end vertices unset, which is a case of its own: {203, 202, 201} then
        // gives 1 for each member, while the same list stored from 104 to 101 gives -1.
        ISuperMeshEdge* s = c.start ? side(members, vertex(c.start), vertex(c.end)) : side(members);
        EXPECT_EQ(senses(s), c.senses) << c.members.front() << " " << c.start;
        // The side counts as reversed only when its first and its last member both run against it.
        EXPECT_EQ(s->queryOrientation(), c.senses.front() == -1 && c.senses.back() == -1 ? -1 : 1);
    }
}

TEST_F(SuperEdgeChainTest, LengthAndPointsAtFractions)
{
    ISuperMeshEdge* s = bottom();
    EXPECT_DOUBLE_EQ(s->queryLength(), 3.0);
    expectNear(evaluated(s, 0.0), {0.0, 0.0, 0.0});
    // Fractions are measured over the length of the whole chain: 0.5 of 3.0 is 1.5, the middle of
    // the second member.
    expectNear(evaluated(s, 0.5), {1.5, 0.0, 0.0});
    expectNear(evaluated(s, 1.0), {3.0, 0.0, 0.0});
    // Beyond the end: not found, the point untouched.
    expectNear(evaluated(s, 1.5, 1), {-7.0, -7.0, -7.0});

    // Members against the chain are read from their end.
    ISuperMeshEdge* reversed = side({edge(203), edge(202), edge(201)}, vertex(104), vertex(101));
    // The chain now starts at x = 3, so 0.25 * 3 = 0.75 along it lands at x = 2.25. That is on
    // edge 203, which itself runs from x = 2 to 3.
    expectNear(evaluated(reversed, 0.25), {2.25, 0.0, 0.0});
    expectNear(evaluated(reversed, 1.0), {0.0, 0.0, 0.0});

    double fractions[2] = {0.0, 0.0};
    // Only the joints between members are reported, not the two ends, so three members give two
    // fractions. The output array needs one entry fewer than there are members.
    EXPECT_EQ(s->getVertexFractions(fractions), 2);
    EXPECT_NEAR(fractions[0], 1.0 / 3.0, 1e-12);
    EXPECT_NEAR(fractions[1], 2.0 / 3.0, 1e-12);

    PointTripleList points;
    EXPECT_EQ(s->getInteriorVertexPoints(points), 2);
    // The list is flat, three numbers per vertex, here (1, 0, 0) and (2, 0, 0).
    EXPECT_EQ(points, (PointTripleList{1.0, 0.0, 0.0, 2.0, 0.0, 0.0}));
}

TEST_F(SuperEdgeChainTest, PolylineLengthSkipsFractionsWithoutAPoint)
{
    // A virtual member gives no point; the polyline joins the points that
    // exist instead of measuring from the origin.
    ScriptedEdge virtualMember(1, 1.0);
    virtualMember.virtualEdge = true;
    ISuperMeshEdge* s = side({&virtualMember, edge(202)});
    expectNear(evaluated(s, 0.25), {-7.0, -7.0, -7.0});
    // The chain is 2.0 long and its first half is virtual. Of the fractions 0, 0.25, 0.5, 0.75 and
    // 1, only the last two give points, at x = 1.5 and x = 2, hence 0.5. The joint at 0.5 still
    // belongs to the virtual member; with a point there the result would be 1.0.
    EXPECT_NEAR(s->queryPolylineLength(4), 0.5, 1e-9);
    EXPECT_EQ(s->queryPolylineLength(0), 0.0);

    ScriptedEdge alone(2, 1.0);
    alone.virtualEdge = true;
    // With no point at any fraction there is nothing to join, and the length is 0.
    EXPECT_EQ(side({&alone})->queryPolylineLength(3), 0.0);
}

TEST_F(SuperEdgeCurveTest, StraightEdgeOfFivePoints)
{
    use(qorhost::straightEdgeOfFivePoints());
    ISuperMeshEdge* line = side({edge(201)});
    EXPECT_NEAR(line->queryLength(), 4.0, 1e-12);
    EXPECT_NEAR(line->queryPolylineLength(4), 4.0, 1e-9);
    // One segment is enough for a straight edge: the chord between its ends is the edge itself.
    EXPECT_NEAR(line->queryPolylineLength(1), 4.0, 1e-9);
    EXPECT_EQ(line->queryMeanCurveRadius(), 1e30);
    double range[2] = {-1.0, -1.0};
    // A straight side reports 1e30 as both its smallest and largest radius.
    EXPECT_EQ(line->queryCurvatureRadius(range), 1e30);
    EXPECT_EQ(range[0], 1e30);
    EXPECT_EQ(range[1], 1e30);
}

TEST_F(SuperEdgeCurveTest, QuarterCircleOfRadius5)
{
    use(qorhost::quarterCircleOfRadius5());
    ISuperMeshEdge* arc = side({edge(201)});
    // acos(-1) is pi, so the arc length is 5 * pi / 2, about 7.854.
    const double arcLength = 5.0 * std::acos(-1.0) / 2.0;
    EXPECT_NEAR(arc->queryLength(), arcLength, 1e-6);
    const double polyline = arc->queryPolylineLength(8);
    // Chords cut inside the arc, so the polyline must come out shorter. Eight chords of 11.25
    // degrees add up to 8 * 10 * sin(5.625 degrees), about 7.841, which is 0.013 below the arc and
    // within the 0.05 allowed.
    EXPECT_LT(polyline, arcLength);
    EXPECT_GT(polyline, arcLength - 0.05);
    EXPECT_NEAR(arc->queryMeanCurveRadius(), 5.0, 0.05);
    double range[2] = {0.0, 0.0};
    EXPECT_NEAR(arc->queryCurvatureRadius(range), 5.0, 0.05);
}

TEST_F(SuperEdgeChainTest, Closure)
{
    EXPECT_FALSE(bottom()->isClosed());
    // The stored end vertices decide, not the run of the members: these two edges end at x = 2,
    // yet the same vertex at both ends closes the side.
    EXPECT_TRUE(side({edge(201), edge(202)}, vertex(101), vertex(101))->isClosed());
    EXPECT_FALSE(side({edge(201)})->isClosed());

    // Different vertices at one point close the chain; a tiny gap does not.
    FakeVertex a(1, {0, 0, 0}), b(2, {1, 0, 0}), sameAsA(3, {0, 0, 0}), nearA(4, {1e-10, 0, 0});
    // second and third differ only in their last vertex: one lies exactly on a, the other 1e-10
    // away. Widening the comparison to accept such a gap would break the second check.
    ScriptedEdge first(1, 1.0, &a, &b), second(2, 1.0, &b, &sameAsA), third(3, 1.0, &b, &nearA);
    EXPECT_TRUE(side({&first, &second}, &a, &sameAsA)->isClosed());
    EXPECT_FALSE(side({&first, &third}, &a, &nearA)->isClosed());
}

TEST_F(SuperEdgeChainTest, ProjectionTakesTheNearestMemberAndTheFirstOnTies)
{
    ScriptedEdge a(1), b(2), untessellated(3);
    // Builds a projection script that ignores the point asked about and reports a fixed parameter
    // and distance. Its answer 2 reports a projection; the 0 of the untessellated member reports
    // none.
    const auto answer = [](double t, double d) {
        return [t, d](const double*, double* closest, double* tOut, double* dOut) {
            closest[0] = t;
            closest[1] = closest[2] = 0.0;
            *tOut = t;
            *dOut = d;
            return 2;
        };
    };
    untessellated.project = [](const double*, double*, double*, double*) { return 0; };
    a.project = answer(0.2, 0.5);
    b.project = answer(0.7, 0.5);
    ISuperMeshEdge* s = side({&untessellated, &a, &b});
    const double p[3] = {0.0, 0.0, 0.0};
    double closest[3], fraction = -1.0, distance = -1.0;
    s->projectPoint(p, closest, &fraction, &distance, false);
    // The member without a projection is passed over but still takes up its length of 1.0. So a
    // starts at 1.0 of 3.0, and its parameter 0.2 becomes 1.2 / 3 = 0.4. At equal distances b does
    // not replace a.
    EXPECT_NEAR(fraction, (1.0 + 0.2) / 3.0, 1e-12);
    EXPECT_EQ(distance, 0.5);
    EXPECT_EQ(closest[0], 0.2);

    b.project = answer(0.7, 0.4);
    s->projectPoint(p, closest, &fraction, &distance, false);
    // Now b is nearer: it starts at 2.0, so the fraction is 2.7 / 3 = 0.9.
    EXPECT_NEAR(fraction, (2.0 + 0.7) / 3.0, 1e-12);
    EXPECT_EQ(distance, 0.4);
}

TEST_F(SuperEdgeChainTest, NodeFractionsClampOnlyTheEndEntries)
{
    struct Case {
        std::vector<double> x;       // node positions, also their parameters
        std::vector<double> result;  // fractions
    };
    // Values above 1 are cut to 1 at either end of the list. Below 0 the second row moves just one
    // end entry, -0.001, which is the closer one to 0, and keeps -0.5 as it is.
    const Case cases[] = {
        {{-0.001, 0.5, 1.0000002}, {0.0, 0.5, 1.0}},
        {{-0.5, 0.3, -0.001}, {-0.5, 0.3, 0.0}},  // the last is clamped, not the first
        {{0.2, 0.5, 1.5}, {0.2, 0.5, 1.0}},
        {{1.5, 0.5, 0.9}, {1.0, 0.5, 0.9}},
    };
    for (const Case& c : cases) {
        // With length 1.0 and no projection script the member reports x / 1.0 as parameter, so the
        // x of a node is also its fraction before clamping.
        ScriptedEdge member(1, 1.0);
        for (double x : c.x)
            member.nodes.push_back(nodeAt(x, 0.0, 0.0));
        ISuperMeshEdge* s = side({&member});
        std::vector<double> fractions(c.x.size(), -9.0), points(3 * c.x.size(), -9.0);
        ASSERT_EQ(s->getNodeFractions(fractions.data(), points.data()), static_cast<int>(c.x.size()));
        EXPECT_EQ(fractions, c.result) << c.x.front();
        // Points are flat triples, so index 3 is the x of the second node.
        EXPECT_EQ(points[3], c.x[1]);
    }
    ScriptedEdge bare(2, 1.0);
    double untouched = -9.0;
    // Without nodes the answer is 0 and nothing is written, and the points argument may be null.
    EXPECT_EQ(side({&bare})->getNodeFractions(&untouched, nullptr), 0);
    EXPECT_EQ(untouched, -9.0);
}

TEST_F(SuperEdgeChainTest, ChainNodesShareTheJoints)
{
    INode* n[4] = {nodeAt(0, 0, 0), nodeAt(1, 0, 0), nodeAt(2, 0, 0), nodeAt(3, 0, 0)};
    ScriptedEdge a(1), b(2), empty(3);
    // Plain nodes and chain nodes are separate lists in ScriptedEdge, so both are filled. n[2]
    // ends a and begins b, which makes it the joint.
    a.nodes = a.chain = {n[0], n[1], n[2]};
    b.nodes = b.chain = {n[2], n[3]};
    // A member without nodes beyond the joint adds none.
    ISuperMeshEdge* s = side({&a, &empty, &b});
    // Three nodes of a and two of b, with the shared n[2] counted once: 3 + 2 - 1 = 4.
    EXPECT_EQ(s->queryNumNodes(), 4);
    std::vector<INode*> out(4, nullptr);
    EXPECT_EQ(s->getNodes(out.data()), 4);
    EXPECT_EQ(out, (std::vector<INode*>{n[0], n[1], n[2], n[3]}));
    // With the vertex nodes each joint is written once.
    ISuperMeshEdge* pair = side({&a, &b});
    EXPECT_EQ(pair->queryNumAllNodes(), 4);
    // Cleared so that the comparison below cannot pass on nodes left from the first call.
    std::fill(out.begin(), out.end(), nullptr);
    EXPECT_EQ(pair->getAllNodes(out.data()), 4);
    EXPECT_EQ(out, (std::vector<INode*>{n[0], n[1], n[2], n[3]}));
}

TEST_F(SuperEdgeChainTest, ElementOrderOfTheFirstFrozenMember)
{
    ScriptedEdge a(1), b(2);
    a.order = 2;
    ISuperMeshEdge* s = side({&a, &b});
    // No member is frozen, so the order 2 of the first member counts and the 1 of b does not.
    EXPECT_EQ(s->queryElementOrder(), 2);
    b.frozen = true;
    b.frozenOrder = 1;
    // A frozen member takes precedence over the ones listed before it, and it answers with its
    // frozen order.
    EXPECT_EQ(s->queryElementOrder(), 1);
}

TEST_F(SuperEdgeChainTest, FacesAndTheirElementSize)
{
    FakeFace f1(1), f2(2), f3(3);
    f1.elementSize = 2.0;
    f3.elementSize = 4.0;
    ScriptedEdge a(1), b(2), lone(3);
    // f2 lies on both members but is counted once; the faces are listed in the order in which the
    // members first name them.
    a.faces = {&f1, &f2};
    b.faces = {&f2, &f3};
    ISuperMeshEdge* s = side({&a, &b});
    EXPECT_EQ(s->queryNumFaces(), 3);
    IMeshFace* faces[3] = {};
    EXPECT_EQ(s->getFaces(faces), 3);
    EXPECT_EQ(faces[0], &f1);
    EXPECT_EQ(faces[1], &f2);
    EXPECT_EQ(faces[2], &f3);

    double size = -1.0;
    // f2 has size 0 and is left out: (2 + 4) / 2 = 3.
    EXPECT_EQ(s->getFaceElementSize(&size), 0);
    EXPECT_EQ(size, 3.0);  // mean of the positive sizes
    f2.fillet = f3.fillet = true;
    EXPECT_FALSE(s->areAllFacesMappable());
    // With f2 and f3 map-meshable, f1 drops out and the zero of f2 now counts: (0 + 4) / 2 = 2.
    EXPECT_EQ(s->getFaceElementSize(&size), 0);
    EXPECT_EQ(size, 2.0);  // mean over the map-meshable faces, sizeless ones counted
    f1.fillet = true;
    EXPECT_TRUE(s->areAllFacesMappable());

    size = -1.0;
    // A side with neither member faces nor a face of its own answers 1 and leaves the size as it
    // was.
    EXPECT_EQ(side({&lone})->getFaceElementSize(&size), 1);
    EXPECT_EQ(size, -1.0);

    // A side of a virtual face takes the face's size.
    FakeFace own(4);
    own.elementSize = 0.25;
    own.isVirtualFace = true;
    // The member has no faces, so 0.25 can come only from the face stored on the side.
    ISuperMeshEdge* onVirtual = side({&lone}, nullptr, nullptr, &own);
    EXPECT_EQ(onVirtual->getFaceElementSize(&size), 0);
    EXPECT_EQ(size, 0.25);
}

TEST_F(SuperEdgeChainTest, MappingKindOfTheFaces)
{
    struct Case {
        bool marked;
        std::vector<int> kinds;  // one face per entry, all on the first member
        bool twoMembers;
        bool result;
    };
    // A marked single member needs at least one face of kind 2 and none of kind 0. Otherwise every
    // face must be of kind 2.
    const Case cases[] = {
        {true, {}, false, false},      // marked single member without faces
        {true, {1, 2}, false, true},   // some face of kind 2
        {true, {1, 1}, false, false},  // none of kind 2
        {true, {2, 0}, false, false},  // a face of kind 0
        {false, {2, 2}, false, true},  // unmarked: every face of kind 2
        {false, {2, 1}, false, false},
        {true, {2, 2}, true, true},    // several members: every face of kind 2
    };
    for (const Case& c : cases) {
        std::vector<FakeFace> faces;
        for (size_t i = 0; i < c.kinds.size(); ++i) {
            faces.emplace_back(static_cast<int>(i) + 1);
            faces.back().mappingKind = c.kinds[i];
        }
        ScriptedEdge a(1), b(2);
        a.marked = c.marked;
        // Pointers are taken only now that the vector is full; while it grows, its faces may move.
        for (FakeFace& f : faces)
            a.faces.push_back(&f);
        ISuperMeshEdge* s = c.twoMembers ? side({&a, &b}) : side({&a});
        EXPECT_EQ(s->areFacesOfKind2(), c.result) << c.marked << " " << c.kinds.size();
    }
}

TEST_F(SuperEdgeChainTest, MemberPredicates)
{
    ScriptedEdge a(1), b(2);
    ISuperMeshEdge* s = side({&a, &b});
    EXPECT_FALSE(s->areAllSeamSlaveTopoEdges());
    EXPECT_FALSE(s->areAllMasterTopoEdges());
    EXPECT_FALSE(s->areAllSlaveTopoEdges());
    EXPECT_FALSE(s->areAllEdgesMarked());
    // Setting the flags on one member is not enough; each query turns true only when b has them
    // too.
    a.copySlave = a.slaveEdge = a.masterEdge = a.marked = true;
    EXPECT_FALSE(s->areAllSeamSlaveTopoEdges());
    b.copySlave = b.slaveEdge = b.masterEdge = b.marked = true;
    EXPECT_TRUE(s->areAllSeamSlaveTopoEdges());
    EXPECT_TRUE(s->areAllMasterTopoEdges());
    EXPECT_TRUE(s->areAllSlaveTopoEdges());
    EXPECT_TRUE(s->areAllEdgesMarked());

    auto* c = dynamic_cast<CSuperMeshEdge*>(s);
    ASSERT_NE(c, nullptr);
    EXPECT_FALSE(c->areAllEdgesVirtual());
    a.virtualEdge = b.virtualEdge = true;
    EXPECT_TRUE(c->areAllEdgesVirtual());
    // A side of virtual members answers 1e10, not the 1e30 of a straight one, so the two cases can
    // be told apart.
    EXPECT_EQ(s->queryMeanCurveRadius(), 1e10);

    FakeFace face(1);
    EXPECT_FALSE(c->usesFaceSize());
    s->setFace(&face);
    // Storing a face is not enough. The face must also report virtual faces, as it does after the
    // next line.
    EXPECT_FALSE(c->usesFaceSize());
    face.virtualFaces = 1;
    EXPECT_TRUE(c->usesFaceSize());
}

TEST_F(SuperEdgeChainTest, SingleFreeMatchOfAKind)
{
    std::vector<TYX::CaeQor::qorFreeMatchDefinition> definitions(1);
    const int kind = 3;
    std::memset(definitions[0].aucData, 0, sizeof definitions[0].aucData);
    // The kind is read from the first bytes of the definition. It is copied in bytewise because
    // the field is a raw byte array, and the rest stays zero.
    std::memcpy(definitions[0].aucData, &kind, sizeof kind);
    host.meshEdge.on_getMatchDefinitions = [&](int id) {
        return id == 201 ? definitions : std::vector<TYX::CaeQor::qorFreeMatchDefinition>{};
    };
    EXPECT_TRUE(side({edge(201)})->isSingleFreeMatchOfKind(3));
    EXPECT_FALSE(side({edge(201)})->isSingleFreeMatchOfKind(0));
    // Edge 202 has no definition at all, and that must not pass for a match of kind 0.
    EXPECT_FALSE(side({edge(202)})->isSingleFreeMatchOfKind(0));
    EXPECT_FALSE(side({edge(201), edge(202)})->isSingleFreeMatchOfKind(3));
}

TEST_F(SuperEdgeChainTest, SidesOverTheSameMembers)
{
    ISuperMeshEdge* s = bottom();
    // The same members in reverse order still make a twin, and each side finds the other.
    ISuperMeshEdge* twin = side({edge(203), edge(202), edge(201)});
    EXPECT_EQ(s->queryTwin(), twin);
    EXPECT_EQ(twin->queryTwin(), s);
    EXPECT_EQ(s->queryNumSharingSuperEdges(), 1);
    EXPECT_FALSE(s->isTwinLocked());
    // The lock is set on the twin and asked for through s: the query looks at the other side's
    // count, not at its own.
    twin->setLockedIntervals(4);
    EXPECT_TRUE(s->isTwinLocked());

    ISuperMeshEdge* shorter = side({edge(201)});
    // Shares only 203 with s and has two members that s lacks.
    ISuperMeshEdge* partly = side({edge(203), edge(210), edge(206)});
    // With two or more sharing sides there is no twin, even an exact one.
    EXPECT_EQ(s->queryTwin(), nullptr);
    // Edge 201 is also in s and in twin, so shorter has two sharing sides.
    EXPECT_EQ(shorter->queryTwin(), nullptr);

    ISuperMeshEdge* out[3] = {};
    // A side sharing several members is counted once: twin has all three edges in common with s.
    EXPECT_EQ(s->queryNumSharingSuperEdges(), 3);
    EXPECT_EQ(s->getSharingSuperEdges(out), 3);
    EXPECT_EQ(out[0], twin);
    EXPECT_EQ(out[1], shorter);
    EXPECT_EQ(out[2], partly);
    // Partly sharing means that the other side also has members outside this one. All members of
    // shorter lie in s, so it is not counted here, and neither is the exact twin.
    EXPECT_EQ(s->queryNumPartlySharingSuperEdges(), 1);
    EXPECT_EQ(s->getPartlySharingSuperEdges(out), 1);
    EXPECT_EQ(out[0], partly);
    EXPECT_EQ(s->queryNumShorterSharingSuperEdges(), 1);
    EXPECT_EQ(s->getShorterSharingSuperEdges(out), 1);
    EXPECT_EQ(out[0], shorter);
    // Seen from shorter, both s and twin are longer and cover it completely, so they are neither
    // shorter nor partly sharing.
    EXPECT_EQ(shorter->queryNumShorterSharingSuperEdges(), 0);
    EXPECT_EQ(shorter->queryNumPartlySharingSuperEdges(), 0);
}

TEST_F(SuperEdgeChainTest, AdjacentSidesOfTheFace)
{
    FakeFace face(1);
    ScriptedEdge e[4] = {ScriptedEdge(1), ScriptedEdge(2), ScriptedEdge(3), ScriptedEdge(4)};
    // FakeFace answers its map sides from this list alone, so storing the face on a side is not
    // enough: each side must also be entered here, in order around the face.
    for (int i = 0; i < 4; ++i)
        face.sides.push_back(side({&e[i]}, nullptr, nullptr, &face));
    for (int i = 0; i < 4; ++i) {
        ISuperMeshEdge* pair[2] = {nullptr, nullptr};
        EXPECT_EQ(face.sides[static_cast<size_t>(i)]->getAdjacentSides(pair), 2);
        // The following side comes first and the preceding one second, both wrapping around. For i
        // = 0 that is side 1 and side (0 + 3) % 4 = 3.
        EXPECT_EQ(pair[0], face.sides[static_cast<size_t>((i + 1) % 4)]);
        EXPECT_EQ(pair[1], face.sides[static_cast<size_t>((i + 3) % 4)]);
    }
    ISuperMeshEdge* pair[2] = {nullptr, nullptr};
    ScriptedEdge other(5);
    // The side names the face but is not among its map sides, so it has no neighbours and the pair
    // is not written.
    EXPECT_EQ(side({&other}, nullptr, nullptr, &face)->getAdjacentSides(pair), 0);
    EXPECT_EQ(side({&other})->getAdjacentSides(pair), 0);
    EXPECT_EQ(pair[0], nullptr);
}
