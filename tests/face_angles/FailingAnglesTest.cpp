// The search for triangles whose corner angles fail the host's limits.
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "FaceAnglesFixture.h"
#include "qor3dMeshPostProcess.h"

namespace {

using Mesh = qorhost::ReferenceTriangleMesh;
using Pairs = std::vector<std::array<int, 2>>;

constexpr double kDegrees = 180.0 / 3.14159265358979323846;

// A wedge face V0 (0, 0), V1 (10, -2), V2 (10, 2) with a corner of 22.6
// degrees at V0, meshed in part:
//   T0 (V0, P, Q)  pinned in the corner (P, Q on the two edges at V0),
//   T1 (P, R, Q)   across P-Q from T0, 11.4 degrees at R,
//   T4 (Q, R, S)   sharing node Q with P-Q, 15.6 degrees at Q, 14.3 at S,
//   T3 (A, B, C)   apart from the others, 14.8 degrees at A.
// R, S, A, B and C are face nodes.
enum { V0, V1, V2, P, Q, R, S, A, B, C };

// Triangles refer to nodes by the order of the addNode calls, so the nodes have to be added in the
// order of the enum: V0 to V2 in the loop, then P and Q, then R, S, A, B and C. A node added in
// between would shift the later indices and change the triangles without any error.
Mesh wedge()
{
    Mesh m;
    m.model = qorhost::ReferenceGeometry::planarPolygon({{0, 0}, {10, -2}, {10, 2}}, 1);
    const int face = m.model.faces().front().id;
    const auto& vertices = m.model.vertices();
    const qorhost::Point3 corners[3] = {{0, 0, 0}, {10, -2, 0}, {10, 2, 0}};
    for (int k = 0; k < 3; ++k)
        m.addNode(corners[k], Mesh::On::Vertex, vertices[static_cast<size_t>(k)].id, {face});
    // Edge 0 of the loop runs V0-V1 and edge 2 runs V2-V0. At x = 1 they pass through y = -0.2 and
    // y = 0.2, which puts P and Q exactly on the two sides of the corner: 2 * atan(0.2) = 22.6
    // degrees.
    const auto& loop = m.model.face(face)->loops.front();
    m.addNode({1, -0.2, 0}, Mesh::On::Edge, loop.edges[0], {face});
    m.addNode({1, 0.2, 0}, Mesh::On::Edge, loop.edges[2], {face});
    for (const qorhost::Point3& p : {qorhost::Point3{3, 0, 0}, qorhost::Point3{5, 0.9, 0},
                                     qorhost::Point3{6, -0.5, 0}, qorhost::Point3{9, -0.4, 0},
                                     qorhost::Point3{9, 0.4, 0}})
        m.addNode(p, Mesh::On::Face, face, {face});
    // This order fixes what tria(k) returns in the tests: 0 is T0, 1 is T1, 2 is T4 and 3 is T3.
    // T1 and T4 also share the whole edge Q-R, which matters to the chain walk.
    m.addTria(face, V0, P, Q);
    m.addTria(face, P, R, Q);
    m.addTria(face, Q, R, S);
    m.addTria(face, A, B, C);
    return m;
}

// Prints with the default stream precision of six significant digits, so that an angle computed
// here can be matched as text against the number in the log.
std::string formatted(double value)
{
    std::ostringstream text;
    text << value;
    return text.str();
}

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

}  // namespace

// Covers the two early exits, in the search mode and in the report mode (last argument false and
// true). A limit of -1 means that this limit is off. With the minimum of 25 the wedge has failing
// triangles, so in the second case it is the frozen state alone that keeps the results empty.
TEST_F(FaceAnglesTest, NothingIsCheckedWithoutLimitsOrOnAFrozenFace)
{
    struct Case {
        const char* name;
        double minimum;
        bool frozen;
    };
    for (const Case& c : {Case{"both options off", -1.0, false}, Case{"frozen face", 25.0, true}}) {
        SCOPED_TRACE(c.name);
        restart();
        setAngleLimits(c.minimum, -1.0);
        ASSERT_TRUE(build(wedge()));
        if (c.frozen) {
            onlyFace()->isFrozen();
            onlyFace()->treatAsFrozen();
            ASSERT_TRUE(onlyFace()->isFrozen());
        }
        ElementEdgeIdSet edges;
        // The value -1 is neither an angle nor one of the values 180 and 0 that a search leaves
        // when nothing fails, so finding it unchanged shows that the outputs were not written at
        // all.
        double extremes[2] = {-1.0, -1.0};
        char flag = 0;
        EXPECT_FALSE(CUtilMeshFace::FindFailingMinMaxAngle(onlyFace(), edges, extremes, &flag, false));
        EXPECT_FALSE(CUtilMeshFace::FindFailingMinMaxAngle(onlyFace(), edges, extremes, &flag, true));
        EXPECT_TRUE(edges.empty());
        EXPECT_EQ(extremes[0], -1.0);
        EXPECT_EQ(extremes[1], -1.0);
        EXPECT_EQ(flag, 0);
        EXPECT_EQ(logged(), "");
    }
}

// Both comparisons are strict. The limit is first set to the very angle of T3 and then moved by
// one representable double, so even a small tolerance in the search, or an angle computed in
// another way than by anglesOf, would show up here.
TEST_F(FaceAnglesTest, AnAngleEqualToItsLimitDoesNotFail)
{
    // T3 alone: its smallest angle is at A, its largest at B.
    enum Limit { AtSmallest, AboveSmallest, AtLargest, BelowLargest };
    struct Case {
        const char* name;
        Limit limit;
        Pairs edges;
        bool smallFound, largeFound;
    };
    // A small angle contributes the two edges that meet at its corner, here A-B and A-C. A large
    // angle contributes the edge opposite its corner, so the one at B gives A-C.
    const Case cases[] = {
        {"minimum equal", AtSmallest, {}, false, false},
        {"maximum equal", AtLargest, {}, false, false},
        {"minimum just above", AboveSmallest, {{A, B}, {A, C}}, true, false},
        {"maximum just below", BelowLargest, {{A, C}}, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        Mesh single = wedge();
        // T3 was added last. Only the triangle list is cut down; the nodes all stay, so the
        // indices A, B and C remain valid.
        single.trias = {single.trias.back()};
        ASSERT_TRUE(build(single));
        // Taken from the built mesh, because the limits below must equal the measured angle to the
        // last bit. The limits can therefore be set only after the build.
        const std::array<double, 3> t3 = anglesOf(A, B, C);
        switch (c.limit) {
        case AtSmallest: setAngleLimits(t3[0], -1.0); break;
        case AboveSmallest: setAngleLimits(std::nextafter(t3[0], 90.0), -1.0); break;
        case AtLargest: setAngleLimits(-1.0, t3[1]); break;
        case BelowLargest: setAngleLimits(-1.0, std::nextafter(t3[1], 0.0)); break;
        }
        ElementEdgeIdSet edges;
        double extremes[2] = {-1.0, -1.0};
        char flag = 0;
        EXPECT_FALSE(CUtilMeshFace::FindFailingMinMaxAngle(onlyFace(), edges, extremes, &flag, false));
        EXPECT_EQ(pairsOf(edges), c.edges);
        // An extreme comes from failing angles only. With none, the smallest stays at its starting
        // value 180 and the largest at 0.
        EXPECT_EQ(extremes[0], c.smallFound ? t3[0] : 180.0);
        EXPECT_EQ(extremes[1], c.largeFound ? t3[1] : 0.0);
        // Only a small angle marks the triangle as failing.
        EXPECT_EQ(flag, c.smallFound ? 1 : 0);
        if (!c.smallFound && !c.largeFound) {
            EXPECT_EQ(logged(), "");
        }
    }
}

// With a minimum of 25 all four triangles fail. T0 sits between two boundary edges at V0, where
// remeshing cannot open the 22.6 degrees, so it is treated as a singular corner and takes its
// failing neighbours with it. Only T3 is left to supply edges and the extreme.
TEST_F(FaceAnglesTest, ACornerSliverAndTheFailingTrianglesChainedToItAreFilteredOut)
{
    setAngleLimits(25.0, -1.0);
    ASSERT_TRUE(build(wedge()));
    IMeshFace* f = onlyFace();
    ElementEdgeIdSet edges;
    double extremes[2] = {0.0, 0.0};
    char flag = 0;
    EXPECT_FALSE(CUtilMeshFace::FindFailingMinMaxAngle(f, edges, extremes, &flag, false));

    // T1 goes by the walk across P-Q, T4 for touching Q; T3 remains.
    const double atA = anglesOf(A, B, C)[0];
    EXPECT_EQ(pairsOf(edges), (Pairs{{A, B}, {A, C}}));
    // The smallest angle in the mesh is the 11.4 degrees of T1 at R, but filtered triangles do not
    // count, so the answer is the 14.8 degrees at A.
    EXPECT_EQ(extremes[0], atA);
    EXPECT_EQ(extremes[1], 0.0);
    EXPECT_EQ(flag, 1);

    const std::string label = std::to_string(f->queryLabel());
    const std::string log = logged();
    // The first message has no line end, so the filter message follows it on the same line. It
    // appears once because only T4 goes by touching a visited edge, while the count of 3 covers
    // T0, T1 and T4.
    const std::string expected =
        " removing failed element sharing a node with visited element edged. Face ID " + label +
        " \t -----> filtering out  3 tris connected to singular elements \n"
        "\t >>>>> Face ID " + label + " smallest min angle = " + formatted(atA) + "\n"
        "\t Face ID " + label + "; Found 1 Singular Corner nodes (skipping them) \n"
        "\t Nodes Ids : " + std::to_string(node(V0)->queryLabel()) + " \n";
    EXPECT_TRUE(contains(log, expected)) << log;
    // The mesh is left as it was.
    EXPECT_EQ(f->queryNumElements(), 4);
}

TEST_F(FaceAnglesTest, OnASliverWithAPairedFreeMatchEdgeOnlyBoundaryEdgesCountAtACorner)
{
    // T3's corner edges at A are interior edges: they are dropped exactly
    // when the face is a sliver with a paired free-match edge (V1-V2).
    struct Case {
        const char* name;
        unsigned int attributes;
        bool paired;
        Pairs edges;
    };
    // The two conditions are tried one at a time and then together, so that a change making either
    // of them sufficient on its own fails in the second or third row.
    const Case cases[] = {
        {"plain face", 0u, false, {{A, B}, {A, C}}},
        {"sliver face", 0x400u, false, {{A, B}, {A, C}}},
        {"paired edge only", 0u, true, {{A, B}, {A, C}}},
        {"sliver with paired edge", 0x400u, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        setAngleLimits(25.0, -1.0);
        ASSERT_TRUE(build(wedge()));
        IMeshFace* f = onlyFace();
        f->addAttributeFlags(c.attributes);
        // Edge 1 of the loop is V1-V2, which no triangle of the wedge touches. The flag therefore
        // acts through the face as a whole and not through the edges of T3.
        if (c.paired)
            edge(mesh.model.face(mesh.model.faces().front().id)->loops.front().edges[1])->addEdgeFlags(0x20000);
        ElementEdgeIdSet edges;
        double extremes[2] = {0.0, 0.0};
        char flag = 0;
        EXPECT_FALSE(CUtilMeshFace::FindFailingMinMaxAngle(f, edges, extremes, &flag, false));
        EXPECT_EQ(pairsOf(edges), c.edges);
        // The flag tells that a small angle failed, not that edges were found: it is 1 even in the
        // last case, where the edge set is empty.
        EXPECT_EQ(flag, 1);
    }
}

// The attribute 0x800 switches off the filtering that removes T1 and T4 on a plain face, while the
// singular corner at V0 is still recognised and logged.
TEST_F(FaceAnglesTest, ATopologicalSliverKeepsItsFailingTriangles)
{
    setAngleLimits(25.0, -1.0);
    ASSERT_TRUE(build(wedge()));
    IMeshFace* f = onlyFace();
    f->addAttributeFlags(0x800);
    ElementEdgeIdSet edges;
    double extremes[2] = {0.0, 0.0};
    char flag = 0;
    EXPECT_FALSE(CUtilMeshFace::FindFailingMinMaxAngle(f, edges, extremes, &flag, false));
    // The corner triangle's own edges stay out (singular corner).
    EXPECT_EQ(pairsOf(edges), (Pairs{{P, R}, {Q, R}, {Q, S}, {R, S}, {A, B}, {A, C}}));
    EXPECT_EQ(extremes[0], anglesOf(P, R, Q)[1]);
    EXPECT_EQ(flag, 1);
    const std::string log = logged();
    EXPECT_FALSE(contains(log, "filtering out")) << log;
    EXPECT_TRUE(contains(log, "\t >>>>> TOPO SLIVER Face ID " + std::to_string(f->queryLabel()) +
                                  " smallest min angle = " + formatted(extremes[0]) + "\n"))
        << log;
    EXPECT_TRUE(contains(log, "Found 1 Singular Corner nodes")) << log;
}

// In report mode the extremes are taken over the triangles whether or not they fail, and neither
// the edge set nor the flag is touched. The log holds one line, without messages about filtering
// or singular corners.
TEST_F(FaceAnglesTest, ReportModeGathersTheExtremesOnly)
{
    struct Case {
        const char* name;
        unsigned int attributes;
        const char* kind;
    };
    // The last case sets 0x400 and 0x800 together; the topological kind wins in the message.
    for (const Case& c : {Case{"plain", 0u, ""}, Case{"sliver", 0x400u, " SLIVER"},
                          Case{"topological sliver", 0xC00u, " TOPO SLIVER"}}) {
        SCOPED_TRACE(c.name);
        restart();
        setAngleLimits(25.0, 170.0);
        ASSERT_TRUE(build(wedge()));
        IMeshFace* f = onlyFace();
        f->addAttributeFlags(c.attributes);
        ElementEdgeIdSet edges;
        double extremes[2] = {0.0, 0.0};
        char flag = 0;
        EXPECT_FALSE(CUtilMeshFace::FindFailingMinMaxAngle(f, edges, extremes, &flag, true));
        EXPECT_TRUE(edges.empty());
        EXPECT_EQ(flag, 0);
        EXPECT_EQ(extremes[0], anglesOf(P, R, Q)[1]);
        // The largest angle, about 150 degrees at R of T4, is below the limit of 170 and is
        // reported all the same.
        EXPECT_EQ(extremes[1], anglesOf(Q, R, S)[1]);
        EXPECT_EQ(logged(), std::string("\t ..... Reporting") + c.kind + " Face ID " +
                                  std::to_string(f->queryLabel()) + " smallest min angle = " +
                                  formatted(extremes[0]) + ";  largest max angle = " + formatted(extremes[1]) +
                                  "\n");
    }
}

TEST_F(FaceAnglesTest, LargeAnglesGiveTheOppositeEdge)
{
    // A needle of face nodes: 168.6 degrees at Z, 5.7 at X and Y.
    Mesh m;
    m.model = qorhost::ReferenceGeometry::planarPolygon({{0, 0}, {4, 0}, {4, 4}, {0, 4}}, 1);
    const int id = m.model.faces().front().id;
    const int X = m.addNode({1, 1, 0}, Mesh::On::Face, id, {id});
    const int Y = m.addNode({3, 1, 0}, Mesh::On::Face, id, {id});
    const int Z = m.addNode({2, 1.1, 0}, Mesh::On::Face, id, {id});
    m.addTria(id, X, Y, Z);
    struct Case {
        const char* name;
        double minimum;
        Pairs edges;
    };
    // With the maximum alone, Z gives the opposite edge X-Y. With a minimum of 10 as well, the 5.7
    // degrees at X give X-Y and X-Z and those at Y give X-Y and Y-Z, so all three sides are
    // listed.
    const Case cases[] = {
        {"maximum only", -1.0, {{X, Y}}},
        {"both", 10.0, {{X, Y}, {X, Z}, {Y, Z}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        setAngleLimits(c.minimum, 160.0);
        ASSERT_TRUE(build(m));
        const std::array<double, 3> xyz = anglesOf(X, Y, Z);
        ElementEdgeIdSet edges;
        double extremes[2] = {0.0, 0.0};
        char flag = 0;
        EXPECT_FALSE(CUtilMeshFace::FindFailingMinMaxAngle(onlyFace(), edges, extremes, &flag, false));
        EXPECT_EQ(pairsOf(edges), c.edges);
        EXPECT_EQ(extremes[1], xyz[2]);
        // The wording and the spacing depend on which limits are on, and the whole log is
        // compared, so these strings must match character by character.
        const std::string tail = c.minimum < 0.0 ? " largest max angle  = " + formatted(xyz[2])
                                                 : " smallest min angle = " + formatted(std::min(xyz[0], xyz[1])) +
                                                       "largest max angle = " + formatted(xyz[2]);
        EXPECT_EQ(logged(), "\t >>>>> Face ID " + std::to_string(onlyFace()->queryLabel()) + tail + "\n");
    }
}

// The only triangle is dropped by the filter, so nothing is left to list. The flag is 1
// nevertheless, the smallest angle stays at its starting value 180, and the log has the filter
// message without a smallest-angle line.
TEST_F(FaceAnglesTest, ASliverBetweenTwoBoundaryEdgesIsLeftOutWithoutItsEdges)
{
    // A face whose bottom side bends by 2.9 degrees at V1 (4, -0.1); the
    // triangle (E0, V1, E1) between the two bottom edges has two angles of
    // 1.4 degrees.
    setAngleLimits(20.0, -1.0);
    Mesh m;
    m.model = qorhost::ReferenceGeometry::planarPolygon({{0, 0}, {4, -0.1}, {8, 0}, {8, 4}, {0, 4}}, 1);
    const int id = m.model.faces().front().id;
    // Edges 0 and 1 of the loop meet at V1, so E0-V1 and V1-E1 lie on the boundary and only E0-E1
    // is interior.
    const auto& loop = m.model.face(id)->loops.front();
    const int e0 = m.addNode({2, -0.05, 0}, Mesh::On::Edge, loop.edges[0], {id});
    const int v1 = m.addNode({4, -0.1, 0}, Mesh::On::Vertex, m.model.vertices()[1].id, {id});
    const int e1 = m.addNode({6, -0.05, 0}, Mesh::On::Edge, loop.edges[1], {id});
    m.addTria(id, e0, v1, e1);
    ASSERT_TRUE(build(m));
    ElementEdgeIdSet edges;
    double extremes[2] = {0.0, 0.0};
    char flag = 0;
    EXPECT_FALSE(CUtilMeshFace::FindFailingMinMaxAngle(onlyFace(), edges, extremes, &flag, false));
    EXPECT_TRUE(edges.empty());
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(extremes[0], 180.0);
    EXPECT_EQ(logged(), " \t -----> filtering out  1 tris connected to singular elements \n");
}

// A true answer means that a quadrilateral was met and the angle check does not apply. Both entry
// points must then also discard what the caller's sets held before, so the sets are filled with
// nodes and edges of T3 first.
TEST_F(FaceAnglesTest, AQuadrilateralAnywhereAnswersTrueWithEmptySets)
{
    setAngleLimits(25.0, 170.0);
    ASSERT_TRUE(build(wedge()));
    IMeshFace* f = onlyFace();
    // A quadrilateral after the triangles, over fresh face nodes.
    INode* corners[4] = {};
    const double points[4][3] = {{6, 1, 0}, {7, 1, 0}, {7, 1.3, 0}, {6, 1.1, 0}};
    for (int k = 0; k < 4; ++k)
        corners[k] = f->createNodeAtPoint(points[k]);
    ASSERT_NE(f->addQuad(corners, false), nullptr);

    ElementEdgeIdSet edges{edgeBetween(A, B)};
    double extremes[2] = {0.0, 0.0};
    char flag = 0;
    EXPECT_TRUE(CUtilMeshFace::FindFailingMinMaxAngle(f, edges, extremes, &flag, false));
    EXPECT_TRUE(edges.empty());
    // The flag stays 0 although the triangles of the wedge fail the minimum of 25: one
    // quadrilateral cancels the result for the whole face.
    EXPECT_EQ(flag, 0);

    NodeIdSet small{node(A)}, large{node(B)};
    ElementEdgeIdSet again{edgeBetween(A, B)};
    std::vector<IElement*> elements = elementsOf(f);
    EXPECT_TRUE(CUtilMeshFace::recomputeFailingMinMaxAngle(f, elements, small, large, again, extremes));
    EXPECT_TRUE(small.empty());
    EXPECT_TRUE(large.empty());
    EXPECT_TRUE(again.empty());
}

// The recomputation looks at the listed triangles only and starts from cleared sets. The entries
// at V0 put in beforehand do not belong to T4 and must be gone after the first call.
TEST_F(FaceAnglesTest, RecomputingReplacesTheSetsFromTheGivenTriangles)
{
    setAngleLimits(25.0, 140.0);
    ASSERT_TRUE(build(wedge()));
    IMeshFace* f = onlyFace();
    NodeIdSet small{node(V0)}, large{node(V0)};
    ElementEdgeIdSet edges{edgeBetween(V0, P)};
    double extremes[2] = {0.0, 0.0};
    // T4 alone: small angles at Q and S, the large one at R.
    EXPECT_FALSE(CUtilMeshFace::recomputeFailingMinMaxAngle(f, {tria(2)}, small, large, edges, extremes));
    EXPECT_EQ(indicesOf(small), (std::vector<int>{Q, S}));
    EXPECT_EQ(indicesOf(large), (std::vector<int>{R}));
    // Q and S together give all three sides; R, at about 150 degrees and over the limit of 140,
    // adds its opposite edge Q-S, which is already there.
    EXPECT_EQ(pairsOf(edges), (Pairs{{Q, R}, {Q, S}, {R, S}}));
    const std::array<double, 3> t4 = anglesOf(Q, R, S);
    EXPECT_EQ(extremes[0], std::min(t4[0], t4[2]));
    EXPECT_EQ(extremes[1], t4[1]);
    // The singular-corner test belongs to the full search only: T0's corner
    // edges are given here.
    EXPECT_FALSE(CUtilMeshFace::recomputeFailingMinMaxAngle(f, {tria(0)}, small, large, edges, extremes));
    EXPECT_EQ(pairsOf(edges), (Pairs{{V0, P}, {V0, Q}}));
    EXPECT_EQ(logged(), "");
}

// Exercises the two filter steps on their own, in the order the full search needs them: the walk
// records the edges it crosses, and the second step uses those edges to find further triangles to
// drop.
TEST_F(FaceAnglesTest, TheChainWalkStopsAtTheFirstTriangleThatDoesNotFail)
{
    setAngleLimits(25.0, -1.0);
    ASSERT_TRUE(build(wedge()));
    // From T0 across P-Q: T1 leaves the failed set; T1's first interior
    // edge P-R has no triangle beyond it.
    ElementIdSet failed{tria(1), tria(2), tria(3)};
    ElementEdgeIdSet visited;
    qor3dMeshPostProcess::dropChainOfFailedElements(tria(0), visited, failed);
    // T4 stays although it borders T1 across Q-R: the walk follows one edge out of each triangle
    // and does not turn back to try another when P-R leads nowhere. That is why the touching step
    // is needed to remove T4.
    EXPECT_EQ(failed, (ElementIdSet{tria(2), tria(3)}));
    EXPECT_EQ(pairsOf(visited), (Pairs{{P, Q}}));
    // Without T1 in the set the walk ends at once.
    ElementIdSet others{tria(2), tria(3)};
    ElementEdgeIdSet none;
    qor3dMeshPostProcess::dropChainOfFailedElements(tria(0), none, others);
    // An edge is recorded only when the triangle beyond it is in the failed set, so P-Q is not
    // marked as visited here.
    EXPECT_TRUE(none.empty());
    EXPECT_EQ(others.size(), 2u);

    // Failed triangles with a corner on a visited edge go, one line each.
    qor3dMeshPostProcess::dropFailedElementsTouchingEdges(onlyFace(), visited, failed);
    // T4 has its corner Q on the visited edge P-Q and goes; T3 shares no node with that edge and
    // stays.
    EXPECT_EQ(failed, (ElementIdSet{tria(3)}));
    // With no visited edges nothing is dropped and nothing is logged, so the log below still holds
    // the single line for T4.
    qor3dMeshPostProcess::dropFailedElementsTouchingEdges(onlyFace(), ElementEdgeIdSet{}, failed);
    EXPECT_EQ(failed.size(), 1u);
    EXPECT_EQ(logged(), " removing failed element sharing a node with visited element edged. Face ID " +
                              std::to_string(onlyFace()->queryLabel()));
}
