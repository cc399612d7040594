// The counts of a three-sided face's sides: the rule on present and held
// counts, and the map mesher's road through the flat interface, where the
// three-sided walk gives the counts.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "CMeshGeomFactory.h"
#include "CUtilMeshFace.h"
#include "IMeshFace.h"
#include "MeshFaceAdapter.h"
#include "MeshLoopAdapter.h"
#include "MeshVertexAdapter.h"
#include "SuperMeshEdgeAdapter.h"
#include "ReferenceFlatRun.h"
#include "qor/qor.h"
#include "qor/qor_driver.h"
#include "qorOptionCache.h"
#include "qorMeshToolFactory.h"
#include "qorRunState.h"
#include "qorSurfaceFreeMapMesher.h"
#include "qorSurfaceMapMesher.h"

namespace {

using TriFM = qorSurfaceFreeMapMesher;

// Calls the plan function directly, with plain arrays and no run, face or mesh, so a failing row
// points at the rule itself. Sides 0 and 2 face each other and side 1 lies between them.
TEST(TriangularSideCounts, ThePlanFollowsTheHeldAndPresentCountsOfTheSides)
{
    struct Case {
        const char* name;
        // Elements on each side now. Zero or less reads as none and ends as 1 in the row of
        // negative counts.
        std::array<int, 3> present;
        // A held side already has its mesh. Its entry in counts may be 0 or its own count, and the
        // operation tested below gives it nothing in either case.
        std::array<bool, 3> held;
        // Elements wanted per quarter circle; 0 asks for none. It is a lower limit for the middle
        // side, so 16 lifts 11 to 16.
        int quarter;
        bool quadOnly;
        // The old number of the side that comes first afterwards: 0 leaves the order, 1 gives 1,
        // 2, 0 and 2 gives 2, 0, 1.
        int turn;
        // Indexed by the side numbers before the turn, with 0 for a side that gets no count. With
        // turn 2, {6, 0, 0} still speaks of old side 0.
        std::array<int, 3> counts;
    };
    // Two rows traced. Present {9, 9, 7} with sides 0 and 1 held and quad-only: turn 1 puts open
    // side 2 in the middle, where 7 beats the quarter count 4 and is raised to the even 8. Present
    // {1, 5, 1} with quarter count 3: both facing sides rise from 1 to 3, while the middle side
    // keeps 5 because that is already more than 3.
    const Case cases[] = {
        {"nothing held: each side its present count, the facing sides one", {8, 11, 8}, {false, false, false}, 0,
         false, 0, {8, 11, 8}},
        {"the facing sides take the larger of theirs", {5, 11, 8}, {false, false, false}, 0, false, 0, {8, 11, 8}},
        {"the middle side at least the quarter count", {8, 11, 8}, {false, false, false}, 16, false, 0, {8, 16, 8}},
        {"quad-only raises the middle side to even", {8, 11, 8}, {false, false, false}, 0, true, 0, {8, 12, 8}},
        {"sides 1 and 2 held alike: turn 2, side 0 the quarter count even", {5, 9, 9}, {false, true, true}, 0, true,
         2, {6, 0, 0}},
        {"sides 0 and 1 held alike: turn 1, side 2 at least the quarter count", {9, 9, 7}, {true, true, false}, 4,
         true, 1, {0, 0, 8}},
        {"without quad-only no turn: the facing sides take side 2's", {5, 9, 9}, {false, true, true}, 0, false, 0,
         {9, 0, 9}},
        {"every side held: nothing", {9, 9, 9}, {true, true, true}, 0, true, 0, {0, 0, 0}},
        {"the middle side held: the facing sides their larger", {5, 9, 7}, {false, true, false}, 0, false, 0,
         {7, 0, 7}},
        {"a held side 2 gives the facing count", {3, 4, 6}, {false, false, true}, 0, false, 0, {6, 4, 6}},
        {"a held side 0 keeps its count", {6, 4, 3}, {true, false, false}, 0, false, 0, {6, 4, 6}},
        {"single elements: the quarter count", {1, 5, 1}, {false, false, false}, 3, false, 0, {3, 5, 3}},
        {"single elements without a quarter count", {1, 5, 1}, {false, false, false}, 0, false, 0, {1, 5, 1}},
        {"a held middle side over single elements: side 2 its own", {1, 9, 1}, {false, true, false}, 0, false, 0,
         {1, 0, 1}},
        {"sides 1 and 2 held, side 2 of one element: side 0 its own", {4, 9, 1}, {false, true, true}, 0, false, 0,
         {4, 0, 1}},
        {"negative present counts read as none", {-3, -1, -7}, {false, false, false}, 0, false, 0, {1, 1, 1}},
        {"a huge quarter count is bounded", {8, 11, 8}, {false, false, false}, 2000000000, false, 0,
         {8, 1000000, 8}},
    };
    for (const Case& c : cases) {
        const TriFM::TriangularSidePlan plan =
            TriFM::planTriangularSideCounts(c.present.data(), c.held.data(), c.quarter, c.quadOnly);
        // EXPECT rather than ASSERT lets the remaining sides and rows run after a mismatch, and
        // the row's name tells which rule broke.
        EXPECT_EQ(plan.turn, c.turn) << c.name;
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(plan.counts[k], c.counts[static_cast<size_t>(k)]) << c.name << " side " << k;
    }
}

// A side with a kind and a present count that records the counts given.
class TriSide : public qorhost::SuperMeshEdgeAdapter {
public:
    // In the tests below kind 0 is a side open to a new count, 1 a meshed side and 3 a frozen one.
    TriSide(int sideKind, int count) : kind(sideKind), present(count) {}
    int queryId() const override { return 1; }
    int queryIntervalStatus(bool /*recompute*/) override { return kind; }
    // The present count stays the same even after distributeIntervals, so a second assignment on
    // the same sides starts from the same numbers and not from the first result.
    int computeIntervals(bool /*skipSizeControl*/, bool /*storeOnEdges*/) override { return present; }
    // Appends instead of overwriting: an empty list proves the side was left alone, and a list of
    // one value proves it was given a count exactly once.
    void distributeIntervals(int total) override { given.push_back(total); }
    // The side reports no edges, so what the test observes is the count handed to the side as a
    // whole.
    int queryNumEdges() override { return 0; }
    int getEdges(IMeshEdge** /*out*/) override { return 0; }
    int kind;
    int present;
    std::vector<int> given;
};

// Stands in for the face's loop and records a turn of the side list; sets staying at 0 shows that
// no turn was made.
class TriLoop : public qorhost::MeshLoopAdapter {
public:
    // Copies three pointers, so the caller's array must hold at least three and may go away
    // afterwards.
    void setSides(ISuperMeshEdge* const* sides) override
    {
        turned.assign(sides, sides + 3);
        ++sets;
    }
    // Borrowed pointers to the test's own sides, compared by address.
    std::vector<ISuperMeshEdge*> turned;
    int sets = 0;
};

// Every corner answers the same id 3, so the test has to tell corners apart by address.
class TriCorner : public qorhost::MeshVertexAdapter {
public:
    int queryId() const override { return 3; }
    int queryAppId() const override { return 3; }
    int queryDisplayId() const override { return 3; }
};

// Scripts what the operation asks of a face: three sides, one loop, a status and the two host
// counts. Corners and their parameters are not overridden here, so the adapter's own storage is
// what a turn has to move.
class TriFace : public qorhost::MeshFaceAdapter {
public:
    TriFace(TriSide* a, TriSide* b, TriSide* c, TriLoop* faceLoop) : sides{a, b, c}, loop(faceLoop) {}
    int queryId() const override { return 7; }
    int queryAppId() const override { return 7; }
    bool isThreeSidedMapFace() override { return true; }
    bool hasMapSides() override { return true; }
    // The caller's array needs four slots, as the fourth is set to null even though the returned
    // count is 3.
    int getMapSides(ISuperMeshEdge** out) override
    {
        for (int k = 0; k < 3; ++k)
            out[k] = sides[static_cast<size_t>(k)];
        out[3] = nullptr;
        return 3;
    }
    int queryMeshType() override { return status; }
    void setMeshType(int type) override { status = type; }
    int queryNumLoops() override { return 1; }
    int getLoops(IMeshLoop** out) override
    {
        out[0] = loop;
        return 1;
    }
    int queryLoopElementCount() override { return ring; }
    // The mode is optional for the caller and is reported as 0 when asked for.
    int queryFilletElementCount(int* mode) override
    {
        if (mode != nullptr)
            *mode = 0;
        return quarter;
    }
    std::array<TriSide*, 3> sides;
    TriLoop* loop;
    // 4 is the status at which the operation acts, so a test has to change it to see the face
    // passed over.
    int status = 4;
    // Elements around the full circle, of which the operation takes a quarter: 64 asks for 16.
    // With 0 the field quarter is used instead.
    int ring = 0;
    int quarter = 0;
};

// The operation on a face of status 4: its sides take the plan's counts
// (a meshed or frozen side keeps its own), a turn moves the sides, corner
// vertices and corner parameters alike; other faces are left alone.
TEST(TriangularSideCounts, TheOperationGivesTheCountsAndTurnsSidesAndCornersTogether)
{
    // Remembered because the turn cases below switch quad-only on, and tests that run later in the
    // same process share the option cache.
    const bool quadOnlyBefore = qorOptionCache::getEffectiveQuadOnlyOption() > 0;
    {
        // Nothing held: the legs 8, the middle side at least the ring's
        // quarter count 16.
        TriSide a(0, 8), b(0, 11), c(0, 8);
        TriLoop loop;
        // The face keeps plain pointers to the sides and the loop, so they are declared first and
        // outlive it.
        TriFace face(&a, &b, &c, &loop);
        face.ring = 64;
        TriFM::getInstance()->assignTriangularSideCounts(&face);
        // Comparing the whole list also checks that the side was given its count once.
        EXPECT_EQ(a.given, std::vector<int>{8});
        EXPECT_EQ(b.given, std::vector<int>{16});
        EXPECT_EQ(c.given, std::vector<int>{8});
        EXPECT_EQ(loop.sets, 0);
        EXPECT_EQ(face.status, 4);
        // Without a ring count the host's quarter count serves.
        b.given.clear();
        // Only the middle side's list was cleared, as it alone is read after this second call; the
        // legs' lists now hold two entries. The middle side still reports 11, so 13 can come only
        // from the quarter count.
        face.ring = 0;
        face.quarter = 13;
        TriFM::getInstance()->assignTriangularSideCounts(&face);
        EXPECT_EQ(b.given, std::vector<int>{13});
    }
    {
        // A frozen side 2 keeps its mesh; side 0 takes its count.
        TriSide a(0, 4), b(0, 5), c(3, 6);
        TriLoop loop;
        TriFace face(&a, &b, &c, &loop);
        TriFM::getInstance()->assignTriangularSideCounts(&face);
        // The larger of the facing sides does not matter here: a held side 2 cannot change, so
        // side 0 has to match its 6.
        EXPECT_EQ(a.given, std::vector<int>{6});
        EXPECT_EQ(b.given, std::vector<int>{5});
        // The plan may name 6 for side 2 as well, but the operation must not hand a count to a
        // side that is already meshed.
        EXPECT_TRUE(c.given.empty());
    }
    {
        // Faces of another status, or without three sides, are left alone.
        TriSide a(0, 8), b(0, 11), c(0, 8);
        TriLoop loop;
        TriFace face(&a, &b, &c, &loop);
        // The same sides as in the first block, which would take 8, 11 and 8 at status 4, so empty
        // lists here are due to the status alone.
        for (int status : {-1, 0, 5, 6}) {
            face.status = status;
            TriFM::getInstance()->assignTriangularSideCounts(&face);
            EXPECT_TRUE(a.given.empty() && b.given.empty() && c.given.empty()) << status;
            EXPECT_EQ(face.status, status);
        }
        TriFM::getInstance()->assignTriangularSideCounts(nullptr);
    }
    // The scale enters only the corner parameters, so the counts and the turn must come out alike
    // at every size.
    for (double scale : {1e-6, 1.0, 1e6}) {
        SCOPED_TRACE(scale);
        // Quad-only, sides 1 and 2 meshed alike (9), side 0 open: the list
        // starts at side 2, side 0 (now the middle side) takes 6.
        qorOptionCache::overrideQuadOnlyOption(1);
        // Sides 1 and 2 are held with 9 each and can face each other as they are. Turn 2 makes
        // them so, giving the order c, a, b, and the open side a in the middle goes from 5 up to
        // the even 6.
        TriSide a(0, 5), b(1, 9), c(1, 9);
        TriLoop loop;
        TriFace face(&a, &b, &c, &loop);
        TriCorner p, q, r;
        IMeshVertex* corners[3] = {&p, &q, &r};
        face.setCorners(corners, 3);
        // The corners lie at (0, 0), (2, 0) and (0, 2) times the scale, three different pairs, so
        // a parameter left behind by the turn would show.
        const double u[3] = {0.0, 2.0 * scale, 0.0}, v[3] = {0.0, 0.0, 2.0 * scale};
        face.setCornerParameters(3, u, v);
        TriFM::getInstance()->assignTriangularSideCounts(&face);
        ASSERT_EQ(loop.sets, 1);
        // New place k holds old side (k + 2) % 3; the corners and parameters checked below must
        // follow the same rule, or a side would no longer run between its own corners.
        EXPECT_EQ(loop.turned, (std::vector<ISuperMeshEdge*>{&c, &a, &b}));
        EXPECT_EQ(a.given, std::vector<int>{6});
        EXPECT_TRUE(b.given.empty());
        EXPECT_TRUE(c.given.empty());
        IMeshVertex* after[4] = {nullptr, nullptr, nullptr, nullptr};
        ASSERT_EQ(face.getCorners(after), 3);
        EXPECT_EQ(after[0], &r);
        EXPECT_EQ(after[1], &p);
        EXPECT_EQ(after[2], &q);
        int64_t first[6], second[6];
        ASSERT_EQ(face.queryMappedBoundary(first, second), 3);
        double du[3], dv[3];
        for (int k = 0; k < 3; ++k) {
            // The boundary query hands out doubles as 64-bit patterns. Copying the bytes reads
            // them back without a numeric conversion and without breaking the aliasing rules.
            std::memcpy(&du[k], &first[k], sizeof(double));
            std::memcpy(&dv[k], &second[k], sizeof(double));
        }
        // Exact equality is right here, because a turn moves the values and does no arithmetic on
        // them.
        EXPECT_EQ(du[0], u[2]);
        EXPECT_EQ(dv[0], v[2]);
        // The second parameter is 0 at both remaining corners, so the first one is what tells them
        // apart.
        EXPECT_EQ(du[1], u[0]);
        EXPECT_EQ(du[2], u[1]);
        qorOptionCache::overrideQuadOnlyOption(quadOnlyBefore ? 1 : 0);
    }
}

// The segments of each edge of a face's loop and the shape of its mesh.
struct TriangleMeshReading {
    // Elements along each edge, in the order the caller listed the edges: nodes on the edge less
    // one.
    std::vector<int> segments;
    int elements = 0;
    int quads = 0;
    int nodes = 0;
    // Nodes off the boundary that do not belong to exactly four elements, as an inner node of a
    // regular grid does.
    int badInnerNodes = 0;
    // Elements whose signed area is zero, negative or not a number, that is, collapsed or turned
    // over.
    int nonPositive = 0;
    double area = 0.0;
};

// Rebuilds the mesh's shape from the flat queries: coordinates by node id, then the signed area of
// each element, the uses of each node and the uses of each element side. Area and orientation use
// x and y only, so the face must lie in the xy plane.
TriangleMeshReading readTriangleMesh(int face, const std::vector<int>& edges)
{
    TriangleMeshReading r;
    for (int edge : edges)
        r.segments.push_back(qorQueryNumEdgeNodes(edge) - 1);
    const int n = qorQueryNumFaceNodes(face);
    // The extra entry keeps the buffers non-empty when the query reports no nodes, and max keeps a
    // negative answer from becoming a huge size.
    std::vector<int> ids(static_cast<size_t>(std::max(n, 0)) + 1);
    std::vector<double> xyz(3 * ids.size()), uv(2 * ids.size());
    const int got = n > 0 ? qorQueryFaceNodes(face, ids.data(), xyz.data(), uv.data()) : 0;
    std::map<int, std::array<double, 2>> at;
    for (int k = 0; k < got; ++k)
        at[std::abs(ids[static_cast<size_t>(k)])] = {xyz[3 * k], xyz[3 * k + 1]};
    r.elements = qorQueryNumFaceElements(face);
    std::vector<int> elementIds(static_cast<size_t>(std::max(r.elements, 0)) + 1);
    // Connectivity has a stride of eight per element, whatever its number of corners, so corner k
    // of element e is at 8 * e + k.
    std::vector<int> counts(elementIds.size()), connectivity(8 * elementIds.size());
    if (r.elements > 0)
        qorQueryFaceElements(face, elementIds.data(), counts.data(), connectivity.data());
    std::map<int, int> uses;
    std::map<std::pair<int, int>, int> sides;
    for (int e = 0; e < r.elements; ++e) {
        const int c = counts[static_cast<size_t>(e)];
        r.quads += c == 4;
        double twice = 0.0;
        for (int k = 0; k < c; ++k) {
            // The sign of an id is dropped here as it was for the coordinates, so both use the
            // same key.
            const int a = std::abs(connectivity[static_cast<size_t>(8 * e + k)]);
            const int b = std::abs(connectivity[static_cast<size_t>(8 * e + (k + 1) % c)]);
            ++uses[a];
            // Ordered by the smaller id first, so two neighbours that walk their common side in
            // opposite directions count on the same key.
            ++sides[{std::min(a, b), std::max(a, b)}];
            // The shoelace sum gives twice the signed area, positive for a counter-clockwise
            // element.
            twice += at[a][0] * at[b][1] - at[b][0] * at[a][1];
        }
        r.nonPositive += twice > 0.0 ? 0 : 1;
        r.area += 0.5 * twice;
    }
    std::set<int> boundary;
    for (const auto& [side, count] : sides)
        if (count == 1) {
            // A side used by one element lies on the outline, so both its nodes are boundary
            // nodes. This exempts the collapsed corner, where many elements meet, from the
            // four-element rule.
            boundary.insert(side.first);
            boundary.insert(side.second);
        }
    r.nodes = static_cast<int>(uses.size());
    for (const auto& [node, count] : uses)
        if (boundary.count(node) == 0 && count != 4)
            ++r.badInnerNodes;
    return r;
}

// A right triangle of legs 2 through qorMapMeshFaces at size 0.25: the
// legs face each other (8 each), the hypotenuse between them takes its own
// 11, or the host's ring count over four when that is more.
TEST(TriangularSideCounts, TheMapEntryCountsAThreeSidedFaceByTheHostsRingCount)
{
    struct Case {
        int ring;
        int hypotenuse;
    };
    // At size 0.25 a leg of 2 gives 8 and the hypotenuse of about 2.83 gives 11. A ring of 64 asks
    // for 16 and wins, 20 asks for only 5 and loses, and -8 counts as no request.
    const Case cases[] = {{0, 11}, {64, 16}, {20, 11}, {-8, 11}};
    for (double scale : {1e-6, 1.0, 1e6})
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "scale " << scale << " ring " << c.ring);
            qorhost::ReferenceGeometry g;
            const int a = g.addVertex(0, 0, 0), b = g.addVertex(2, 0, 0), d = g.addVertex(0, 2, 0);
            const std::vector<int> edges = {g.addLine(a, b, 4), g.addLine(b, d, 4), g.addLine(d, a, 4)};
            // The three edges run a to b to d and back, counter-clockwise, which is why sound
            // elements have positive area below.
            int face = g.addPlanarFace({{{edges[0], 1}, {edges[1], 1}, {edges[2], 1}}});
            // Geometry and element size are scaled by the same factor, so the expected counts hold
            // at every scale.
            g = g.scaled(scale);
            qorhost::ReferenceMeshOptions options = qorhost::FlatRun::plateOptions();
            options.elementShape = 4;
            options.faceElementType = 4;
            options.mesherOption = 3;
            options.defaultFaceSize = 0.25 * scale;
            qorhost::FlatRun run(std::move(g), options);
            const int ring = c.ring;
            run.host().meshFace.on_queryLoopElementCount = [face, ring](int id) { return id == face ? ring : 0; };
            ASSERT_EQ(run.init(), 0);
            ASSERT_EQ(qorMapMeshFaces(1, &face), 0);
            const TriangleMeshReading r = readTriangleMesh(face, edges);
            ASSERT_EQ(r.segments.size(), 3u);
            // The legs, then the hypotenuse between them.
            const int m = r.segments[0], n = r.segments[1];
            EXPECT_EQ(m, 8);
            EXPECT_EQ(r.segments[2], m);
            EXPECT_EQ(n, c.hypotenuse);
            // An m x n grid whose last row of n cells closes on the corner.
            EXPECT_EQ(r.elements, m * n);
            // With m = 8 and n = 11 there are 88 elements, of which the 11 at the corner are not
            // quadrilaterals, leaving 77. The nodes are 9 * 12 = 108 less 11, or 97, because the
            // 12 nodes of the last row merge into one.
            EXPECT_EQ(r.quads, m * n - n);
            EXPECT_EQ(r.nodes, (m + 1) * (n + 1) - n);
            EXPECT_EQ(r.badInnerNodes, 0);
            EXPECT_EQ(r.nonPositive, 0);
            // Half of 2 times 2, in squared units of the scale; the tolerance scales too, or it
            // would mean nothing at 1e-6. A gap or an overlap would change the sum.
            EXPECT_NEAR(r.area, 2.0 * scale * scale, 1e-9 * scale * scale);
            EXPECT_EQ(qorWasFaceMappedMeshed(face), 1);
            qorEnd();
        }
}

// The side-ratio test scripted: its answers in turn (0 after the last),
// and the face's alternate-corner mode each time it is asked.
template <class Base>
struct ScriptedRatioMesher : Base {
    // Notes the mode before answering, so modes shows both how often the face was tried and with
    // which corner choice. An answer of 0 accepts the sides and 1 rejects them.
    int checkFilletRatios(IMeshFace* face) override
    {
        modes.push_back(face->queryAlternateCornerMode());
        const size_t k = modes.size() - 1;
        return k < answers.size() ? answers[k] : 0;
    }
    std::vector<int> answers;
    std::vector<int> modes;
};

// A face whose corners give opposite sides too unequal: the map mesher
// tries it once more with its alternate corner choice; a second rejection
// sets the mode back and passes the face over, an acceptance keeps it.  The
// free-map mesher passes it over at once.
TEST(AlternateCorners, ARejectedFaceIsTriedOnceMoreWithItsAlternateCornerMode)
{
    // map picks the mesher under test; modes is what the ratio test should see at each try, while
    // sides and mode describe the face afterwards.
    struct Case {
        const char* name;
        bool map;
        std::vector<int> answers;
        std::vector<int> modes;
        bool sides;
        int mode;
    };
    const Case cases[] = {
        {"accepted at once", true, {0}, {0}, true, 0},
        {"rejected twice: passed over, the mode back to 0", true, {1, 1}, {0, 1}, false, 0},
        {"accepted on the retry: the mode stays", true, {1, 0}, {0, 1}, true, 1},
        {"the free-map mesher does not retry", false, {1}, {0}, false, 0},
    };
    for (double scale : {1e-6, 1.0, 1e6})
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << " scale " << scale);
            qorhost::ReferenceMeshOptions options = qorhost::FlatRun::plateOptions();
            options.elementShape = 4;
            options.faceElementType = 4;
            options.mesherOption = 3;
            options.defaultFaceSize = 0.5 * scale;
            qorhost::FlatRun run(
                qorhost::ReferenceGeometry::planarPolygon({{0.0, 0.0}, {4.0, 0.0}, {4.0, 2.0}, {0.0, 2.0}}, 4)
                    .scaled(scale),
                options);
            ASSERT_EQ(run.init(), 0);
            qorMeshToolFactory::getInstance()->setMeshingMode(3);
            IMeshFace* face = CMeshGeomFactory::getInstance()->getMeshSurface(run.faceIds().front(), 0, 0);
            ASSERT_NE(face, nullptr);
            // The test calls assignIntervals itself instead of going through qorMapMeshFaces, so
            // it also prepares and flattens the face and sets the run's parameters by hand.
            face->prepareForMeshing();
            std::vector<IMeshFace*> flattened{face};
            CUtilMeshFace::qorFlattening(flattened);
            qorFreeMapParameterBlock block;
            // Read, change one entry and write back, so the rest of the run's block keeps its
            // values.
            qorRunState::getFreeMapParameterBlock(block);
            block.zEntry6.i1 = 1;
            qorRunState::setFreeMapParameterBlock(block);
            if (c.map) {
                // A local mesher rather than the shared instance, since the scripted override has
                // to be the one that assignIntervals calls.
                ScriptedRatioMesher<qorSurfaceMapMesher> mesher;
                mesher.answers = c.answers;
                mesher.assignIntervals(1, &face);
                EXPECT_EQ(mesher.modes, c.modes);
            } else {
                ScriptedRatioMesher<qorSurfaceFreeMapMesher> mesher;
                mesher.answers = c.answers;
                mesher.assignIntervals(1, &face);
                EXPECT_EQ(mesher.modes, c.modes);
            }
            // The result is read from the face, not from the return value: a face passed over must
            // be left without map sides.
            EXPECT_EQ(face->hasMapSides(), c.sides);
            EXPECT_EQ(face->queryAlternateCornerMode(), c.mode);
            qorEnd();
        }
}

// Outside a sweep the first face of a map request gives the run's free-map
// face size; a face that gives none (or no finite one) takes the default
// of 25 for a face of extent 1 against its own extent (its boundary over
// four): a 4 x 1 rectangle, boundary 10, takes 62.5 in its unit.
TEST(FreeMapFaceSizeDefault, AFaceGivingNoSizeTakesTheDefaultAgainstItsExtent)
{
    for (double scale : {1e-6, 1.0, 1e6})
        for (double given : {0.0, -1.0, std::nan(""), 0.3}) {
            SCOPED_TRACE(testing::Message() << "scale " << scale << " size " << given);
            qorhost::ReferenceMeshOptions options = qorhost::FlatRun::plateOptions();
            options.elementShape = 4;
            options.faceElementType = 4;
            options.mesherOption = 3;
            options.defaultFaceSize = 0.25 * scale;
            qorhost::FlatRun run(
                qorhost::ReferenceGeometry::planarPolygon({{0.0, 0.0}, {4.0, 0.0}, {4.0, 1.0}, {0.0, 1.0}}, 4)
                    .scaled(scale),
                options);
            // A NaN stays NaN under scaling, so that case reaches the mesher as intended.
            const double size = given * scale;
            run.host().meshFace.on_queryElementSize = [size](int /*id*/, double* out) {
                if (out != nullptr)
                    *out = size;
                return 0;
            };
            ASSERT_EQ(run.init(), 0);
            IMeshFace* face = CMeshGeomFactory::getInstance()->getMeshSurface(run.faceIds().front(), 0, 0);
            ASSERT_NE(face, nullptr);
            // Clears any size already stored in the run, so the value read below must come from
            // this request.
            qorRunState::setFreeMapFaceSize(0.0);
            qorSurfaceMapMesher::getInstance()->assignIntervals(1, &face);
            // The comparison is false for NaN as well as for 0 and -1, so these three expect the
            // default and only 0.3 is taken as given. The default is 25 times the extent 10 / 4 =
            // 2.5.
            const double expected = given > 0.0 ? size : 62.5 * scale;
            EXPECT_NEAR(qorRunState::getFreeMapFaceSize(), expected, 1e-9 * expected);
            qorEnd();
        }
}

}  // namespace
