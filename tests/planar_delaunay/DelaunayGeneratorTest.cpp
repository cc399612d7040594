// The Delaunay generator driven directly: loops in, triangles out.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "../FileImportExport/FileImportExportTestUtil.h"
#include "C2DCMUMeshGen.h"
#include "CFeWorkSpace.h"
#include "CNode.h"
#include "ERROR_assertion.h"
#include "MeshGeometryTestBase.h"
#include "ReportCaptureTestBase.h"
#include "cmu_triangulate.h"

namespace {

// Exposes what the generator keeps of the loops.
class InspectableGenerator : public C2DCMUMeshGen {
public:
    // Counted over the whole loop set, outer loop included, so a test can tell right after the
    // hand-in how many segments a loop really left behind.
    int segmentCount() const { return static_cast<int>(m_Segments.size()); }
    // Returns a copy of the pair of 0-based point indices. There is no range check, so assert
    // segmentCount() before asking for a segment.
    std::pair<int, int> segment(int i) const { return m_Segments[static_cast<size_t>(i)]; }
    // Generate compares this count with recordedLoops() and fails when they differ. Both take in
    // the outer loop, so they are one higher than the number of holes.
    int expectedLoops() const { return m_nLoops; }
    int recordedLoops() const { return m_LastLoopIndex; }
    bool pointsAdded() const { return m_bPointsAdded != 0; }
    int qualityMode() const { return m_nQualityMode; }
    // Sets the flag that makes Generate write its input out, so it has to be called before
    // Generate.
    void switchDumpOn() { m_bDumpInput = 1; }
};

// The three vectors run in parallel, one entry per point. size() looks at u alone and the
// generator gets bare pointers plus that one length, so a shorter v or sizes would be read past
// its end.
struct Loop {
    std::vector<double> u;
    std::vector<double> v;
    std::vector<double> sizes;
    int size() const { return static_cast<int>(u.size()); }
};

// Gives every point the same size of 1.0, which leaves the meshes of these tests to depend on the
// positions alone.
Loop loopOf(const std::vector<std::array<double, 2>>& points)
{
    Loop loop;
    for (const auto& p : points) {
        loop.u.push_back(p[0]);
        loop.v.push_back(p[1]);
        loop.sizes.push_back(1.0);
    }
    return loop;
}

// Axis-parallel square [a, b]^2 with `perSide` points per side, counter-clockwise
// (clockwise when reversed).
Loop square(double a, double b, int perSide = 1, bool clockwise = false)
{
    std::vector<std::array<double, 2>> points;
    // Each side emits its starting corner and leaves its end corner to the next side, so no point
    // comes twice. With a = 0, b = 4 and perSide = 2 the step is 2 and the first two sides give
    // (0,0), (2,0), (4,0), (4,2); the whole loop has 4 * perSide = 8 points.
    const double step = (b - a) / perSide;
    for (int i = 0; i < perSide; ++i)
        points.push_back({a + i * step, a});
    for (int i = 0; i < perSide; ++i)
        points.push_back({b, a + i * step});
    for (int i = 0; i < perSide; ++i)
        points.push_back({b - i * step, b});
    for (int i = 0; i < perSide; ++i)
        points.push_back({a, b - i * step});
    // The first point is left in place so that both orientations start at (a, a). The unit square
    // turns into (0,0), (0,1), (1,1), (1,0).
    if (clockwise)
        std::reverse(points.begin() + 1, points.end());
    return loopOf(points);
}

// The loops are taken by value and are gone when this returns, while the tests call Generate
// afterwards, so the generator has to work from what it stored itself. Loop 0 is the outer loop
// and the rest are inner ones; a loop without an entry in scarFlags is unflagged. A failing ASSERT
// leaves this helper only, not the calling test.
void handIn(C2DCMUMeshGen& generator, std::vector<Loop> loops, const std::vector<int>& scarFlags = {})
{
    // Announced before any loop arrives. The outer loop is not counted, hence the minus one, and
    // loops must not be empty.
    ASSERT_EQ(generator.setNumInnerLoops(static_cast<int>(loops.size()) - 1), 0);
    for (size_t i = 0; i < loops.size(); ++i) {
        Loop& loop = loops[i];
        const unsigned char scar = i < scarFlags.size() ? static_cast<unsigned char>(scarFlags[i]) : 0;
        if (i == 0) {
            ASSERT_EQ(generator.setOuterLoop(loop.size(), nullptr, loop.u.data(), loop.v.data(), loop.sizes.data(),
                                             scar),
                      0);
        } else {
            ASSERT_EQ(generator.addInnerLoop(loop.size(), nullptr, loop.u.data(), loop.v.data(), loop.sizes.data(),
                                             0, 0, scar),
                      0);
        }
    }
}

// uv holds u and v alternately, so the node with 1-based number k sits at 2 * (k - 1). A triangle
// row holds three such numbers and a fourth entry that is -1.
struct Mesh {
    std::vector<double> uv;
    std::vector<std::array<int, 4>> triangles;
    int boundaryPoints = 0;
};

// Asks for the counts first, sizes the buffers from them and then fetches everything in one call
// each. Since it returns a value it can only use EXPECT, so a failed query is reported and the
// test goes on with whatever was filled in.
Mesh readBack(C2DCMUMeshGen& generator)
{
    Mesh mesh;
    int nodes = 0, elements = 0;
    EXPECT_EQ(generator.queryMeshCount(0, &nodes), 0);
    EXPECT_EQ(generator.queryMeshCount(1, &elements), 0);
    EXPECT_EQ(generator.queryMeshCount(2, &mesh.boundaryPoints), 0);
    mesh.uv.assign(2 * static_cast<size_t>(nodes), 0.0);
    // Queries number nodes and elements from 1, and 0 is refused as a start.
    const int first = 1;
    // An empty mesh has no element 1 to start at, so the query is skipped instead of being asked
    // for an empty range.
    if (nodes > 0) {
        EXPECT_EQ(generator.queryNodes(&nodes, &first, mesh.uv.data()), 0);
    }
    // The marks start at 9 so that the zeros expected below prove that the query wrote them.
    std::vector<int> counts(static_cast<size_t>(elements)), marks(static_cast<size_t>(elements), 9);
    // Four integers per element, although the elements are triangles: row i starts at 4 * i.
    std::vector<int> rows(4 * static_cast<size_t>(elements));
    if (elements > 0) {
        EXPECT_EQ(generator.queryElements(&elements, &first, counts.data(), marks.data(), rows.data()), 0);
    }
    for (int i = 0; i < elements; ++i) {
        EXPECT_EQ(counts[static_cast<size_t>(i)], 3);
        EXPECT_EQ(marks[static_cast<size_t>(i)], 0);
        mesh.triangles.push_back({rows[4 * i], rows[4 * i + 1], rows[4 * i + 2], rows[4 * i + 3]});
    }
    return mesh;
}

// Half the cross product of the two edges leaving the first corner, positive when the corners run
// counter-clockwise. For (0,0), (1,0), (0,1) it is 0.5 * (1 * 1 - 0 * 0) = 0.5. The subtraction of
// 1 turns node numbers into array positions.
double signedArea(const Mesh& mesh, const std::array<int, 4>& t)
{
    auto p = [&](int k) { return std::make_pair(mesh.uv[2 * (t[k] - 1)], mesh.uv[2 * (t[k] - 1) + 1]); };
    const auto [au, av] = p(0);
    const auto [bu, bv] = p(1);
    const auto [cu, cv] = p(2);
    return 0.5 * ((bu - au) * (cv - av) - (cu - au) * (bv - av));
}

// Every triangle positive, areas adding up, every edge in two triangles or
// on the boundary, and V - E + F = 1 - holes.
void expectSoundMesh(const Mesh& mesh, double area, int holes)
{
    const int nodes = static_cast<int>(mesh.uv.size() / 2);
    double total = 0.0;
    // Counts the triangles at each edge. minmax puts the smaller number first, so the edge 5-6 of
    // one triangle and 6-5 of its neighbour land on the same key.
    std::map<std::pair<int, int>, int> edges;
    for (const auto& t : mesh.triangles) {
        EXPECT_EQ(t[3], -1);
        for (int k = 0; k < 3; ++k) {
            EXPECT_GE(t[k], 1);
            EXPECT_LE(t[k], nodes);
        }
        const double a = signedArea(mesh, t);
        EXPECT_GT(a, 0.0);
        total += a;
        for (int k = 0; k < 3; ++k)
            ++edges[std::minmax(t[k], t[(k + 1) % 3])];
    }
    // The tolerance is relative for areas above 1 and absolute below, so a mesh in very small
    // units has to be scaled up before it comes here.
    EXPECT_NEAR(total, area, 1e-9 * std::max(1.0, area));
    for (const auto& [edge, count] : edges)
        EXPECT_LE(count, 2) << edge.first << "-" << edge.second;
    // Only the triangles count as faces, not the outside, which is why the sum is 1 and not 2 for
    // a face without holes. A square cut in two gives 4 - 5 + 2 = 1; the square with one hole of
    // the first test gives 12 - 24 + 12 = 0.
    const int faces = static_cast<int>(mesh.triangles.size());
    EXPECT_EQ(nodes - static_cast<int>(edges.size()) + faces, 1 - holes);
}

// Takes 1-based node numbers in either order; the scar test uses it to see that a constrained
// segment survived as a mesh edge.
bool hasEdge(const Mesh& mesh, int a, int b)
{
    for (const auto& t : mesh.triangles)
        for (int k = 0; k < 3; ++k)
            if (std::minmax(t[k], t[(k + 1) % 3]) == std::minmax(a, b))
                return true;
    return false;
}

// Plain host nodes with consecutive ids, filed in the mesh database.
std::vector<INode*> makeNodes(int firstId, int count)
{
    std::vector<INode*> nodes;
    for (int i = 0; i < count; ++i) {
        // The position is left at the origin because the loops carry the plane coordinates
        // separately. In these tests the nodes matter as identities: the same pointer twice in a
        // loop means the same node.
        const double p[3] = {0, 0, 0};
        auto* node = new CNode(firstId + i, p);
        CFeWorkSpace::getInstance()->addNode(node);
        nodes.push_back(node);
    }
    return nodes;
}

using DelaunayGeneratorTest = ReportCaptureTest<ReferenceHostTestBase>;

}  // namespace

// Runs both orientations of outer loop and hole through the generator and expects the same counts
// and areas, so callers need not orient their loops.
TEST_F(DelaunayGeneratorTest, FillsTheLoopsWithTriangles)
{
    struct Case {
        const char* name;
        std::vector<Loop> loops;
        // For the square that is 4 + 0 - 2 = 2, with one hole 12 + 2 - 2 = 12, and with two holes
        // 20 + 4 - 2 = 22.
        int triangles;  // n + 2h - 2 for n boundary points and h holes
        double area;
    };
    const std::vector<Case> cases = {
        {"square", {square(0, 1)}, 2, 1.0},
        {"square handed clockwise", {square(0, 1, 1, true)}, 2, 1.0},
        {"hole counter-clockwise", {square(0, 4, 2), square(1, 2)}, 12, 15.0},
        {"hole clockwise", {square(0, 4, 2), square(1, 2, 1, true)}, 12, 15.0},
        {"two holes", {square(0, 6, 3), square(1, 2), square(4, 5, 1, true)}, 22, 34.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InspectableGenerator generator;
        handIn(generator, c.loops);
        ASSERT_EQ(generator.Generate(), 0);
        const Mesh mesh = readBack(generator);
        // The loops share no points here, so the plain sum of their sizes is the number of
        // distinct points.
        int n = 0;
        for (const Loop& loop : c.loops)
            n += loop.size();
        EXPECT_EQ(mesh.boundaryPoints, n);
        EXPECT_EQ(static_cast<int>(mesh.uv.size() / 2), n);  // mode 0 adds no point
        EXPECT_FALSE(generator.pointsAdded());
        EXPECT_EQ(static_cast<int>(mesh.triangles.size()), c.triangles);
        expectSoundMesh(mesh, c.area, static_cast<int>(c.loops.size()) - 1);
    }
}

TEST_F(DelaunayGeneratorTest, ScarLoopBecomesATreeOfSegmentsAndNoHole)
{
    // An open curve a-b-c handed in as a, b, c, b, flagged as a scar.
    const std::vector<INode*> abc = makeNodes(10, 3);
    // The second visit to b passes the same pointer as the first, along with the same coordinates.
    INode* traversal[4] = {abc[0], abc[1], abc[2], abc[1]};
    Loop outer = square(0, 4);
    Loop scar = loopOf({{1, 1}, {2, 2}, {3, 1}, {2, 2}});
    InspectableGenerator generator;
    ASSERT_EQ(generator.setNumInnerLoops(1), 0);
    ASSERT_EQ(generator.setOuterLoop(4, nullptr, outer.u.data(), outer.v.data(), outer.sizes.data()), 0);
    ASSERT_EQ(generator.addInnerLoop(4, traversal, scar.u.data(), scar.v.data(), scar.sizes.data(), 0, 0, 1), 0);
    // The square gives 4 segments and the curve a-b and b-c. The way back, c-b and the closing
    // b-a, repeats those two and must add nothing.
    EXPECT_EQ(generator.segmentCount(), 4 + 2);
    // One inner loop was announced, yet both counts stay at 1: a flagged scar is taken out of the
    // expected loops and is not recorded as one, so the comparison in Generate still holds.
    EXPECT_EQ(generator.expectedLoops(), 1);
    EXPECT_EQ(generator.recordedLoops(), 1);
    ASSERT_EQ(generator.Generate(), 0);
    const Mesh mesh = readBack(generator);
    // 4 corners and a, b, c make 7 nodes with two coordinates each.
    ASSERT_EQ(mesh.uv.size(), 2u * 7);  // the repeated b is kept once
    expectSoundMesh(mesh, 16.0, 0);
    // With 7 nodes, 4 of them on the outer boundary, this is 14 - 4 - 2 = 8. The scar lies inside
    // the face, so it does not count as boundary here.
    EXPECT_EQ(mesh.triangles.size(), 8u);  // 2 n - (boundary points) - 2
    // The square takes the numbers 1 to 4, so a, b and c are 5, 6 and 7, and both pieces of the
    // curve have to be edges of the mesh.
    EXPECT_TRUE(hasEdge(mesh, 5, 6));
    EXPECT_TRUE(hasEdge(mesh, 6, 7));
    // The scar's nodes are numbered once each.
    const int* numbers = generator.queryBoundaryNodeIds();
    // The outer loop came without node objects, so the numbering covers the scar alone: c is
    // third, with number 3 under the 0-based position 2.
    ASSERT_NE(numbers, nullptr);
    EXPECT_EQ(numbers[2], 3);
    ASSERT_EQ(generator.queryNodeMap()->size(), 3u);
    EXPECT_EQ(generator.queryNodeMap()->at(2), abc[2]);
    // A flagged scar loop that is a scar logs nothing.
    EXPECT_EQ(channel1().find("Scar loop"), std::string::npos);
}

TEST_F(DelaunayGeneratorTest, LoopWithRepeatedNodesIsCheckedAgainstItsFlag)
{
    // Unflagged, the traversal a, b, c, b is still collapsed and not logged.
    const std::vector<INode*> nodes = makeNodes(10, 4);
    Loop outer = square(0, 4);
    Loop scar = loopOf({{1, 1}, {2, 2}, {3, 1}, {2, 2}});
    INode* traversal[4] = {nodes[0], nodes[1], nodes[2], nodes[1]};
    InspectableGenerator generator;
    ASSERT_EQ(generator.setNumInnerLoops(1), 0);
    ASSERT_EQ(generator.setOuterLoop(4, nullptr, outer.u.data(), outer.v.data(), outer.sizes.data()), 0);
    ASSERT_EQ(generator.addInnerLoop(4, traversal, scar.u.data(), scar.v.data(), scar.sizes.data()), 0);
    EXPECT_EQ(generator.segmentCount(), 4 + 2);
    // The same traversal with the flag set is recorded as 1 loop in the test above. Without the
    // flag it counts as a loop of its own although its segments are collapsed in the same way.
    EXPECT_EQ(generator.recordedLoops(), 2);
    EXPECT_EQ(channel1().find("Not a scar loop"), std::string::npos);

    // Flagged, a traversal that leaves the curve (a, b, c, b, e) closes on a
    // and is logged: its distinct nodes are not one more than its segments.
    InspectableGenerator flagged;
    ASSERT_EQ(flagged.setNumInnerLoops(1), 0);
    ASSERT_EQ(flagged.setOuterLoop(4, nullptr, outer.u.data(), outer.v.data(), outer.sizes.data()), 0);
    // The extra point e ends the walk off the curve, so the closing segment e-a is a new one
    // instead of a step back along the scar.
    Loop curve = loopOf({{1, 1}, {2, 2}, {3, 1}, {2, 2}, {1.5, 1.2}});
    INode* withTail[5] = {nodes[0], nodes[1], nodes[2], nodes[1], nodes[3]};
    ASSERT_EQ(flagged.addInnerLoop(5, withTail, curve.u.data(), curve.v.data(), curve.sizes.data(), 0, 0, 1), 0);
    // The walk leaves a-b, b-c, b-e and e-a, with c-b dropped as a repeat. That is 4 segments on 4
    // distinct nodes, where an open tree with 4 segments would have 5 nodes; this mismatch is what
    // gets logged.
    EXPECT_EQ(flagged.segmentCount(), 4 + 4);
    EXPECT_NE(channel1().find(" Scar loop - m_LastLoopIndex 1 Seg = 8 unique nodes 4 nLoopSegments 4\n"),
              std::string::npos);
}

// An outer loop that runs over a seam forth and back to take in a hole (an
// annulus cut open): the hole stays open on every orientation, start and
// unit, with one seam or two; a slit walked in and out encloses nothing.
TEST_F(DelaunayGeneratorTest, SeamLoopKeepsItsHolesOpen)
{
    // Points of the squares [0, 6]^2 and [1, 2]^2, [4, 5]^2 and of the seams
    // (0, 0)-(1, 1), (6, 6)-(5, 5), each with a middle point.
    const std::vector<std::array<double, 2>> at = {
        {0, 0}, {3, 0}, {6, 0}, {6, 3}, {6, 6}, {3, 6}, {0, 6}, {0, 3},  // 0-7 outer
        {1, 1}, {2, 1}, {2, 2}, {1, 2},                                  // 8-11 first hole
        {4, 4}, {5, 4}, {5, 5}, {4, 5},                                  // 12-15 second hole
        {0.5, 0.5}, {5.5, 5.5},                                          // 16, 17 seam middles
        {3, 3},                                                          // 18 a slit's tip
    };
    struct Case {
        const char* name;
        std::vector<int> walk;  // point indices, counter-clockwise about the face
        double area;
        int holes;
    };
    // The walks close from the last index to the first by themselves. In the first one 0, 16, 8
    // goes in over the seam, 8, 11, 10, 9, 8 rounds the hole clockwise, and 8, 16, 0 comes back,
    // which leaves 36 - 1 = 35. The slit 4, 17, 18, 17, 4 takes no area away, so 36 remains.
    const std::vector<Case> cases = {
        {"seam first", {0, 16, 8, 11, 10, 9, 8, 16, 0, 1, 2, 3, 4, 5, 6, 7}, 35.0, 1},
        {"seam in the middle", {1, 2, 3, 4, 5, 6, 7, 0, 16, 8, 11, 10, 9, 8, 16, 0}, 35.0, 1},
        {"hole first", {8, 16, 0, 1, 2, 3, 4, 5, 6, 7, 0, 16, 8, 11, 10, 9}, 35.0, 1},
        {"two seams", {0, 16, 8, 11, 10, 9, 8, 16, 0, 1, 2, 3, 4, 17, 14, 13, 12, 15, 14, 17, 4, 5, 6, 7}, 34.0, 2},
        {"a slit, no hole", {0, 1, 2, 3, 4, 17, 18, 17, 4, 5, 6, 7}, 36.0, 0},
    };
    // Raised by 100 for each run, more than the 19 nodes a run makes, so no id is filed twice in
    // the mesh database.
    int firstId = 100;
    for (const Case& c : cases)
        for (const bool reversed : {false, true})
            for (const double scale : {1e-6, 1.0, 1e6}) {
                SCOPED_TRACE(std::string(c.name) + (reversed ? ", clockwise" : "") + ", unit " +
                             std::to_string(scale));
                const std::vector<INode*> nodes = makeNodes(firstId, static_cast<int>(at.size()));
                firstId += 100;
                std::vector<int> walk = c.walk;
                if (reversed)
                    std::reverse(walk.begin(), walk.end());
                // Points and nodes grow in step, one entry per visit. A seam point walked twice
                // therefore appears twice with equal coordinates and the same node pointer.
                std::vector<std::array<double, 2>> points;
                std::vector<INode*> loopNodes;
                for (int k : walk) {
                    points.push_back({scale * at[static_cast<size_t>(k)][0], scale * at[static_cast<size_t>(k)][1]});
                    loopNodes.push_back(nodes[static_cast<size_t>(k)]);
                }
                Loop outer = loopOf(points);
                InspectableGenerator generator;
                // No inner loop is announced even where the walk takes in a hole; the generator
                // has to find the hole from the outer loop alone.
                ASSERT_EQ(generator.setNumInnerLoops(0), 0);
                ASSERT_EQ(generator.setOuterLoop(outer.size(), loopNodes.data(), outer.u.data(), outer.v.data(),
                                                 outer.sizes.data()),
                          0);
                ASSERT_EQ(generator.Generate(), 0);
                Mesh mesh = readBack(generator);
                // In the unit square's terms.
                for (double& x : mesh.uv)
                    x /= scale;
                // The check needs the mesh scaled back: at unit 1e-6 the area 35 would be 3.5e-11,
                // well below the absolute tolerance of 1e-9, and a wrong area would pass.
                expectSoundMesh(mesh, c.area, c.holes);
            }
}

TEST_F(DelaunayGeneratorTest, ScarNodesAreLookedUpWithinTheirOwnLoop)
{
    // Two scars share the node c; in the second, c comes after a new node.
    // Its position is that of the second loop, not the first.
    const std::vector<INode*> nodes = makeNodes(10, 4);  // a, b, c, d
    Loop outer = square(0, 6);
    Loop first = loopOf({{1, 1}, {2, 2}, {3, 1}, {2, 2}});     // a, b, c, b
    Loop second = loopOf({{4, 4}, {3, 1}, {4, 4}});           // d, c, d
    INode* firstNodes[4] = {nodes[0], nodes[1], nodes[2], nodes[1]};
    INode* secondNodes[3] = {nodes[3], nodes[2], nodes[3]};
    InspectableGenerator generator;
    ASSERT_EQ(generator.setNumInnerLoops(2), 0);
    ASSERT_EQ(generator.setOuterLoop(4, nullptr, outer.u.data(), outer.v.data(), outer.sizes.data()), 0);
    ASSERT_EQ(generator.addInnerLoop(4, firstNodes, first.u.data(), first.v.data(), first.sizes.data(), 0, 0, 1), 0);
    ASSERT_EQ(generator.addInnerLoop(3, secondNodes, second.u.data(), second.v.data(), second.sizes.data(), 0, 0, 1),
              0);
    // The second scar d, c, d adds one segment, since c-d only repeats d-c and the closing step
    // joins d to itself.
    ASSERT_EQ(generator.segmentCount(), 4 + 2 + 1);
    // d-c of the second scar, between its own points 7 and 8 (0-based).
    EXPECT_EQ(generator.segment(6), std::make_pair(7, 8));
}

// A single point encloses nothing, so it is taken off the expected loops, but it still has to
// become a node of the mesh.
TEST_F(DelaunayGeneratorTest, InnerLoopsOfFewerThanTwoPointsMakeNoHole)
{
    InspectableGenerator generator;
    handIn(generator, {square(0, 2), loopOf({{1, 1}})});
    EXPECT_EQ(generator.expectedLoops(), 1);
    ASSERT_EQ(generator.Generate(), 0);
    const Mesh mesh = readBack(generator);
    EXPECT_EQ(mesh.uv.size(), 2u * 5);
    // With 5 nodes, 4 of them on the boundary, this is 10 - 4 - 2 = 4: each side of the square
    // forms a triangle with the middle point.
    EXPECT_EQ(mesh.triangles.size(), 4u);  // the interior point is a mesh node
    expectSoundMesh(mesh, 4.0, 0);
}

// Bad input found before triangulating is answered with 1 and a logged reason. The element query
// must still succeed afterwards and report 0, so a caller that ignores the return value finds an
// empty mesh.
TEST_F(DelaunayGeneratorTest, SetupFailuresAnswerOneAndLeaveNoMesh)
{
    struct Case {
        const char* name;
        std::vector<Loop> loops;
        const char* logged;
    };
    // The check for coincident points spans loops: in the third case the inner loop starts where
    // the outer one ended. In the last case two points lie 1e-10 apart, and the text expected in
    // the log is that of the search for a point inside the hole.
    const std::vector<Case> cases = {
        {"repeated point in the outer loop", {loopOf({{0, 0}, {1, 0}, {1, 0}, {1, 1}})}, "coincident nodes"},
        {"outer loop closed on its first point", {loopOf({{0, 0}, {1, 0}, {1, 1}, {0, 0}})}, "coincident nodes"},
        {"inner loop starting on the outer loop's last point",
         {loopOf({{0, 0}, {4, 0}, {4, 4}, {1, 1}}), loopOf({{1, 1}, {2, 1}, {2, 2}})},
         "coincident nodes"},
        {"inner loop whose last segment is too short",
         {square(0, 4), loopOf({{1, 1}, {2, 1}, {2, 2}, {2, 2 + 1e-10}})},
         "Triangle Mesher failed  - GetPointInsideHole"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InspectableGenerator generator;
        handIn(generator, c.loops);
        EXPECT_EQ(generator.Generate(), 1);
        // Starts at -1 so that the 0 below can only come from the query.
        int triangles = -1;
        EXPECT_EQ(generator.queryMeshCount(1, &triangles), 0);
        EXPECT_EQ(triangles, 0);
        const std::string log = channel1();
        EXPECT_NE(log.find(std::string(" C2DCMUMeshGen::Generate : Logic error - ")), std::string::npos);
        EXPECT_NE(log.find(c.logged), std::string::npos) << log;
    }
}

TEST_F(DelaunayGeneratorTest, LoopCountOtherThanTheLoopsHandedInFails)
{
    // Two inner loops announced, one handed in: no hole point is looked for
    // in a loop that does not exist.
    InspectableGenerator generator;
    ASSERT_EQ(generator.setNumInnerLoops(2), 0);
    Loop outer = square(0, 4), inner = square(1, 2);
    ASSERT_EQ(generator.setOuterLoop(4, nullptr, outer.u.data(), outer.v.data(), outer.sizes.data()), 0);
    ASSERT_EQ(generator.addInnerLoop(4, nullptr, inner.u.data(), inner.v.data(), inner.sizes.data()), 0);
    // The failed check is looked for on stderr with the checking level at 1. Between here and the
    // reset to 0 only EXPECT is used, because a failing ASSERT would leave the test early with the
    // level still raised for later tests.
    MACH_set_checking_level(1);
    testing::internal::CaptureStderr();
    EXPECT_EQ(generator.Generate(), 1);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("m_nLoops == m_LastLoopIndex"), std::string::npos);
    MACH_set_checking_level(0);
}

TEST_F(DelaunayGeneratorTest, TriangulatorFailureCodeIsPassedOn)
{
    // The outer loop crosses itself.
    InspectableGenerator generator;
    // The first segment (0,0)-(1,1) and the third (1,0)-(0,1) cross at (0.5, 0.5). No two points
    // coincide, so the setup accepts the loop and the triangulator is the one to refuse it, with
    // its own code instead of 1.
    handIn(generator, {loopOf({{0, 0}, {1, 1}, {1, 0}, {0, 1}})});
    EXPECT_EQ(generator.Generate(), TRI_ERROR_CROSSING_SEGMENTS);
    int triangles = -1;
    EXPECT_EQ(generator.queryMeshCount(1, &triangles), 0);
    EXPECT_EQ(triangles, 0);
}

TEST_F(DelaunayGeneratorTest, QualityModeRefinesAfterTheInputPoints)
{
    InspectableGenerator plain;
    plain.setQualityMode(1);  // only values above 1 switch refinement on
    EXPECT_EQ(plain.qualityMode(), 0);

    // Both loops have points at distance 1: 32 on the outer square and 8 on the hole, 40 inputs in
    // all.
    const Loop outer = square(0, 8, 8);
    const Loop hole = square(3, 5, 2, true);
    InspectableGenerator generator;
    generator.setQualityMode(2);
    EXPECT_EQ(generator.qualityMode(), 1);
    handIn(generator, {outer, hole});
    ASSERT_EQ(generator.Generate(), 0);
    EXPECT_TRUE(generator.pointsAdded());
    const Mesh mesh = readBack(generator);
    const int inputs = outer.size() + hole.size();
    // Stays at the 40 points handed in, although refinement raises the number of nodes above that.
    EXPECT_EQ(mesh.boundaryPoints, inputs);
    EXPECT_GT(static_cast<int>(mesh.uv.size() / 2), inputs);
    // Input points keep their places at the front of the node list, and their coordinates are
    // compared exactly: refinement may only append.
    for (int i = 0; i < outer.size(); ++i) {
        EXPECT_EQ(mesh.uv[2 * i], outer.u[i]);
        EXPECT_EQ(mesh.uv[2 * i + 1], outer.v[i]);
    }
    expectSoundMesh(mesh, 64.0 - 4.0, 1);

    // Every triangle whose circumcentre lies inside the face and inside no
    // boundary segment's diametral circle meets the default 20 degree bound.
    std::vector<std::array<double, 4>> segments;
    // Collects the boundary segments of both loops; the modulo adds the closing one from the last
    // point back to the first.
    for (const Loop* loop : {&outer, &hole})
        for (int i = 0; i < loop->size(); ++i) {
            const int j = (i + 1) % loop->size();
            segments.push_back({loop->u[i], loop->v[i], loop->u[j], loop->v[j]});
        }
    // Counts the triangles that really were tested, since a filter that skipped them all would let
    // the angle check pass without checking anything.
    int checked = 0;
    for (const auto& t : mesh.triangles) {
        double p[3][2];
        for (int k = 0; k < 3; ++k) {
            p[k][0] = mesh.uv[2 * (t[k] - 1)];
            p[k][1] = mesh.uv[2 * (t[k] - 1) + 1];
        }
        // The circumcentre is worked out relative to the first corner and then shifted back. For
        // (0,0), (1,0), (0,1) d is 2 and the centre (0.5, 0.5). d is four times the signed area,
        // so it is not zero for the positive triangles that expectSoundMesh asks for.
        const double ax = p[1][0] - p[0][0], ay = p[1][1] - p[0][1];
        const double bx = p[2][0] - p[0][0], by = p[2][1] - p[0][1];
        const double d = 2.0 * (ax * by - ay * bx);
        const double cx = p[0][0] + (by * (ax * ax + ay * ay) - ay * (bx * bx + by * by)) / d;
        const double cy = p[0][1] + (ax * (bx * bx + by * by) - bx * (ax * ax + ay * ay)) / d;
        // A centre on the outer boundary or on the rim of the hole counts as outside the face.
        const bool inside = cx > 0 && cx < 8 && cy > 0 && cy < 8 && !(cx >= 3 && cx <= 5 && cy >= 3 && cy <= 5);
        bool encroaches = false;
        for (const auto& s : segments) {
            // The diametral circle has the segment as its diameter: centre at the midpoint,
            // squared radius a quarter of the squared length, so 0.25 for a segment of length 1. A
            // centre exactly on the circle counts as encroaching.
            const double mx = 0.5 * (s[0] + s[2]), my = 0.5 * (s[1] + s[3]);
            const double r2 = 0.25 * ((s[2] - s[0]) * (s[2] - s[0]) + (s[3] - s[1]) * (s[3] - s[1]));
            encroaches = encroaches || (cx - mx) * (cx - mx) + (cy - my) * (cy - my) <= r2;
        }
        // A new point at such a centre would fall outside the face or too close to a boundary
        // segment, so these triangles may keep a small angle.
        if (!inside || encroaches)
            continue;
        ++checked;
        for (int k = 0; k < 3; ++k) {
            const double* o = p[k];
            const double* a = p[(k + 1) % 3];
            const double* b = p[(k + 2) % 3];
            // atan2 of the absolute cross product and the dot product gives the angle at the
            // corner between 0 and 180 degrees, obtuse ones included, without normalising the
            // edges.
            const double angle = std::atan2(std::fabs((a[0] - o[0]) * (b[1] - o[1]) - (a[1] - o[1]) * (b[0] - o[0])),
                                            (a[0] - o[0]) * (b[0] - o[0]) + (a[1] - o[1]) * (b[1] - o[1]));
            EXPECT_GE(angle * 180.0 / M_PI, 20.0 - 1e-9);
        }
    }
    EXPECT_GT(checked, 0);
}

// Generate must leave the stored loops as they were. In mode 2 the points added by the first run
// must not become input to the second, or the meshes would differ; the comparison is exact, down
// to the coordinates.
TEST_F(DelaunayGeneratorTest, SecondGenerateGivesTheSameMesh)
{
    for (int mode : {0, 2}) {
        SCOPED_TRACE(mode);
        InspectableGenerator generator;
        generator.setQualityMode(mode);
        handIn(generator, {square(0, 8, 8), square(3, 5, 2)});
        ASSERT_EQ(generator.Generate(), 0);
        const Mesh first = readBack(generator);
        ASSERT_EQ(generator.Generate(), 0);
        const Mesh second = readBack(generator);
        EXPECT_EQ(first.uv, second.uv);
        EXPECT_EQ(first.triangles, second.triangles);
        EXPECT_EQ(first.boundaryPoints, second.boundaryPoints);
    }
}

TEST_F(DelaunayGeneratorTest, OuterLoopStartsAFreshLoopSet)
{
    InspectableGenerator generator;
    handIn(generator, {square(0, 4, 2), square(1, 2)});
    ASSERT_EQ(generator.Generate(), 0);

    // Reuses the generator that already holds 8 + 4 = 12 segments. The new outer loop has to
    // discard them and the hole, so 3 segments are left and not 15.
    handIn(generator, {loopOf({{0, 0}, {1, 0}, {0, 1}})});
    EXPECT_EQ(generator.segmentCount(), 3);
    ASSERT_EQ(generator.Generate(), 0);
    const Mesh mesh = readBack(generator);
    EXPECT_EQ(mesh.uv.size(), 2u * 3);
    ASSERT_EQ(mesh.triangles.size(), 1u);
    expectSoundMesh(mesh, 0.5, 0);
}

TEST_F(DelaunayGeneratorTest, NodeObjectsAreNumberedInPointOrder)
{
    // The ids 100 and 200 onwards are far from the expected numbers 1 to 8, so a node id returned
    // in place of a position would show.
    const std::vector<INode*> outerNodes = makeNodes(100, 4);
    const std::vector<INode*> holeNodes = makeNodes(200, 4);
    Loop outer = square(0, 4), hole = square(1, 2);
    InspectableGenerator generator;
    generator.setFaceId(7);
    EXPECT_EQ(generator.queryFaceId(), 7);
    ASSERT_EQ(generator.setNumInnerLoops(1), 0);
    ASSERT_EQ(generator.setOuterLoop(4, outerNodes.data(), outer.u.data(), outer.v.data(), outer.sizes.data()), 0);
    ASSERT_EQ(generator.addInnerLoop(4, holeNodes.data(), hole.u.data(), hole.v.data(), hole.sizes.data()), 0);
    ASSERT_EQ(generator.Generate(), 0);

    const int* numbers = generator.queryBoundaryNodeIds();
    ASSERT_NE(numbers, nullptr);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(numbers[i], i + 1);
    // The map is keyed by the 0-based position of a point, one less than its number above, and
    // hands back the same node objects, outer loop first.
    const GeneratorNodeMap* map = generator.queryNodeMap();
    ASSERT_NE(map, nullptr);
    ASSERT_EQ(map->size(), 8u);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(map->at(i), i < 4 ? outerNodes[static_cast<size_t>(i)] : holeNodes[static_cast<size_t>(i - 4)]);

    std::vector<MeshNode2D> nodeList(1);  // appended after what is there
    std::vector<MeshElement2D> elementList;
    generator.copyMeshOut(&nodeList, &elementList);
    // One entry was there before and 8 nodes follow, which is why the loop below reads at i + 1.
    // The element list started empty and gets 8 + 2 - 2 = 8 triangles.
    ASSERT_EQ(nodeList.size(), 9u);
    ASSERT_EQ(elementList.size(), 8u);
    for (int i = 0; i < 8; ++i) {
        const MeshNode2D& node = nodeList[static_cast<size_t>(i) + 1];
        EXPECT_EQ(node.id, i + 1);
        EXPECT_EQ(node.tag, 0);
        EXPECT_EQ(node.u, i < 4 ? outer.u[i] : hole.u[i - 4]);
        EXPECT_EQ(node.work, 0);
        // This is a fixed value and not the size of 1.0 that was handed in with the loops.
        EXPECT_EQ(node.size, 10000.0);
        EXPECT_EQ(node.aux0, 0);
        EXPECT_EQ(node.aux1, 0);
        EXPECT_EQ(node.flags, 0);
        const MeshElement2D& element = elementList[static_cast<size_t>(i)];
        EXPECT_EQ(element.id, i + 1);
        EXPECT_EQ(element.nodeCount, 3);
        // The unused fourth node is 0 here, while queryElements reports it as -1; code that
        // handles both forms has to know the difference.
        EXPECT_EQ(element.nodes[3], 0);
        EXPECT_EQ(element.kind, 0);
        EXPECT_EQ(element.reserved, 0);
    }
}

TEST_F(DelaunayGeneratorTest, QueriesOutsideTheMeshWriteNothing)
{
    InspectableGenerator generator;
    handIn(generator, {square(0, 1)});
    ASSERT_EQ(generator.Generate(), 0);

    // The kinds 0 to 2 are known. The 42 shows that an unknown kind leaves the caller's variable
    // alone.
    int count = 42;
    EXPECT_EQ(generator.queryMeshCount(3, &count), 1);
    EXPECT_EQ(count, 42);

    double uv[4] = {-7, -7, -7, -7};
    // The queries take count and first number by address, in that order. A range that runs over
    // the end is refused as a whole, not cut short.
    const int two = 2, four = 4, five = 5, zero = 0;
    EXPECT_EQ(generator.queryNodes(&two, &four, uv), 1);  // points 4 and 5 of 4
    EXPECT_EQ(generator.queryNodes(&two, &zero, uv), 1);
    EXPECT_EQ(uv[0], -7);
    EXPECT_EQ(generator.queryNodes(&two, &five, uv), 1);

    int counts[2] = {-7, -7}, marks[2] = {-7, -7}, rows[8] = {-7, -7, -7, -7, -7, -7, -7, -7};
    const int one = 1, three = 3;
    // Element queries answer a bad range with 16, where node queries answer 1.
    EXPECT_EQ(generator.queryElements(&two, &two, counts, marks, rows), 16);  // triangles 2 and 3 of 2
    EXPECT_EQ(generator.queryElements(&one, &three, counts, marks, rows), 16);
    EXPECT_EQ(rows[0], -7);
    // A valid range is written from the start of the caller's arrays: triangle 2 lands in row 0,
    // not in row 1.
    EXPECT_EQ(generator.queryElements(&one, &two, counts, marks, rows), 0);
    EXPECT_EQ(counts[0], 3);
    EXPECT_EQ(rows[3], -1);
}

TEST_F(DelaunayGeneratorTest, InputDumpGoesToTheReportDirectory)
{
    InspectableGenerator generator;
    generator.setFaceId(7);
    generator.switchDumpOn();
    handIn(generator, {square(0, 4), square(1, 2)});
    // The dump also prints to stdout, so the output is captured around Generate, and only the word
    // looked for below is checked.
    testing::internal::CaptureStdout();
    ASSERT_EQ(generator.Generate(), 0);
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_NE(printed.find("Point"), std::string::npos);

    const std::string poly = qortest::readWholeFile(m_zDir / "CMU_input_FID_7.poly");
    // rfind with position 0 succeeds only for a match at the very start, so this compares the head
    // of the file. The leading 8 is the number of points of both squares.
    EXPECT_EQ(poly.rfind("8\t2\t0\t1\n1\t0.000000\t0.000000\t0.010000\t\n", 0), 0u) << poly;
    // The two squares have 8 segments as well, and the first joins the points 1 and 2: the file
    // counts from 1, unlike the segments kept in the generator.
    EXPECT_NE(poly.find("8\t0\n1\t1\t2\n"), std::string::npos) << poly;
    EXPECT_NE(poly.find("\n1\n1\t"), std::string::npos) << poly;  // one hole point
    EXPECT_TRUE(std::filesystem::exists(m_zDir / "cmu_PLSG_input_FID_7.unv"));
}

// Without a report directory the dump writes no file anywhere.
TEST(DelaunayGeneratorDump, NoReportDirectoryNoFile)
{
    // The variable is cleared before the generator exists, and the test does without the fixture
    // whose report directory the dump test above reads from.
    unsetenv("QOR_REPORT");
    const std::filesystem::path dir = qortest::freshTempDir();
    const std::filesystem::path previous = std::filesystem::current_path();
    // Moves into an empty directory so that a file written under a relative name would show up
    // there. The checks up to the switch back are EXPECT, which lets the old directory be restored
    // even after a failure.
    std::filesystem::current_path(dir);
    InspectableGenerator generator;
    generator.setFaceId(7);
    generator.switchDumpOn();
    handIn(generator, {square(0, 1)});
    testing::internal::CaptureStdout();
    EXPECT_EQ(generator.Generate(), 0);
    // Called only to end the capture; the text itself is dropped.
    testing::internal::GetCapturedStdout();
    std::filesystem::current_path(previous);
    EXPECT_TRUE(std::filesystem::is_empty(dir));
}
