// Valence-three patch remeshing on the light planar mesh: the five-quad
// patch on its own, the cases that keep it, and the stored plate.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "PlanarMeshTools.h"
#include "mutElementMeasures.h"
#include "qorMesh.h"
#include "qorMeshImprove.h"

namespace valence3 {

// The patch around v (0): quads (v, D, G, A), (v, A, E, B), (v, B, F, D)
// and the two outside quads (B, E, P, W), (B, W, Q, F) meeting at B.
enum Node { V, B, G, A, E, P, W, Q, F, D, kPatchNodes };
// Indexed by Node, so the rows must keep the order of the enum. G lies below the line A-D at v =
// -0.3, which keeps the corner at G convex.
const double kPatchUV[kPatchNodes][2] = {{0, 0},  {0, 1}, {0, -1.2}, {1, -0.3}, {1, 1},
                                         {1, 2},  {0, 2}, {-1, 2},   {-1, 1},   {-1, -0.3}};
// The eight outer nodes, counter-clockwise from G; V and B are the two nodes inside.
const int kLoop[8] = {G, A, E, P, W, Q, F, D};

// A mesh together with the indices of its five quads, in the order buildPatch adds them: 0 to 2
// touch V, 3 and 4 are the outside quads.
struct PatchMesh {
    qorMesh mesh{kPatchNodes, 5, 0};
    int elements[5];
};

// Only G can be moved, through gV. A value just below -0.3 flattens the corner at G and makes any
// triangle (A, D, G) a sliver.
void buildPatch(PatchMesh& p, double gV = -1.2)
{
    for (int i = 0; i < kPatchNodes; ++i)
        p.mesh.addNode(kPatchUV[i][0], i == G ? gV : kPatchUV[i][1]);
    const int quads[5][4] = {{V, D, G, A}, {V, A, E, B}, {V, B, F, D}, {B, E, P, W}, {B, W, Q, F}};
    for (int q = 0; q < 5; ++q)
        p.elements[q] = p.mesh.addElement(1, quads[q]);
}

// Appends a new node and the triangle (a, b, new node). The caller must pass a and b so that this
// order turns counter-clockwise, or expectConforming fails.
int addTriangle(qorMesh& mesh, double u, double v, int a, int b)
{
    const int c = mesh.addNode(u, v);
    const int t[3] = {a, b, c};
    return mesh.addElement(0, t);
}

// Counts of valid entries only. Deletion just flags an entry, so numElements and numNodes still
// include the deleted ones.
struct Census {
    int quads = 0, triangles = 0, nodes = 0;
};

Census census(qorMesh& mesh)
{
    Census c;
    for (int e = 0; e < mesh.numElements(); ++e)
        if (mesh.element(e).isValid())
            ++(mesh.element(e).getType() == 1 ? c.quads : c.triangles);
    for (int n = 0; n < mesh.numNodes(); ++n)
        c.nodes += mesh.node(n).isValid() ? 1 : 0;
    return c;
}

// Shoelace sum over the sides, positive for a counter-clockwise element: a unit quad gives 1, the
// same quad listed clockwise gives -1.
double signedArea(qorMesh& mesh, int e)
{
    int n = 0, nodes[4];
    mesh.element(e).getNodes(n, nodes);
    double area = 0.0;
    for (int i = 0; i < n; ++i) {
        double x0, y0, x1, y1;
        mesh.node(nodes[i]).getPosition(x0, y0);
        mesh.node(nodes[(i + 1) % n]).getPosition(x1, y1);
        area += 0.5 * (x0 * y1 - x1 * y0);
    }
    return area;
}

// Adds signed areas, so an inverted element lowers the total instead of hiding in it. Remeshing
// inside a fixed outline must leave the sum as it was.
double totalArea(qorMesh& mesh)
{
    double area = 0.0;
    for (int e = 0; e < mesh.numElements(); ++e)
        if (mesh.element(e).isValid())
            area += signedArea(mesh, e);
    return area;
}

// Node sets of the valid triangles.
std::set<std::set<int>> triangles(qorMesh& mesh)
{
    // Sets of node indices make the comparison independent of the corner an element starts from
    // and of its direction.
    std::set<std::set<int>> found;
    for (int e = 0; e < mesh.numElements(); ++e)
        if (mesh.element(e).isValid() && mesh.element(e).getType() == 0) {
            int n = 0, nodes[4];
            mesh.element(e).getNodes(n, nodes);
            found.insert({nodes[0], nodes[1], nodes[2]});
        }
    return found;
}

// Every valid element is listed once by each of its valid nodes, every side
// has one or two elements, and every corner turns counter-clockwise.
void expectConforming(qorMesh& mesh)
{
    // Keyed by (smaller, larger) node index, so two neighbours that run along a side in opposite
    // directions count towards the same entry.
    std::map<std::pair<int, int>, int> sides;
    for (int e = 0; e < mesh.numElements(); ++e) {
        if (!mesh.element(e).isValid())
            continue;
        int n = 0, nodes[4];
        mesh.element(e).getNodes(n, nodes);
        double p[4][2];
        for (int i = 0; i < n; ++i) {
            // A failed ASSERT leaves only this helper; the calling test goes on.
            ASSERT_TRUE(mesh.node(nodes[i]).isValid()) << e;
            const std::vector<int>& list = mesh.node(nodes[i]).elements;
            EXPECT_EQ(std::count(list.begin(), list.end(), e), 1) << e;
            mesh.node(nodes[i]).getPosition(p[i][0], p[i][1]);
            ++sides[{std::min(nodes[i], nodes[(i + 1) % n]), std::max(nodes[i], nodes[(i + 1) % n])}];
        }
        for (int i = 0; i < n; ++i) {
            const double* o = p[i];
            const double* a = p[(i + 1) % n];
            const double* b = p[(i + n - 1) % n];
            // Cross product of the sides to the next and the previous corner. At (0, 0) of a unit
            // quad it is 1 * 1 - 0 * 0 = 1; a straight corner gives 0 and fails, so this is
            // stricter than a positive area.
            EXPECT_GT((a[0] - o[0]) * (b[1] - o[1]) - (a[1] - o[1]) * (b[0] - o[0]), 0.0) << "element " << e;
        }
    }
    for (const auto& [side, count] : sides)
        EXPECT_LE(count, 2) << side.first << "-" << side.second;
}

TEST(ValenceThreeRemesh, FivePatchBecomesTwoQuadsAndTwoTrianglesOnItsLoop)
{
    PatchMesh p;
    buildPatch(p);
    qorMeshImprove improve(&p.mesh, 0.1, 10.0);
    // V is the one node with exactly three elements: B has four, and the loop nodes have one or
    // two.
    EXPECT_EQ(improve.findValenceThreeNodes(p.mesh), std::vector<int>{V});
    const std::vector<qorMeshImprove::Patch> patches = improve.findPatches(V, p.mesh);
    ASSERT_EQ(patches.size(), 1u);
    EXPECT_EQ(std::set<int>(patches[0].begin(), patches[0].end()),
              std::set<int>(p.elements, p.elements + 5));

    int start = -1;
    ASSERT_TRUE(improve.oppositeCorner(patches[0][0], V, start, p.mesh));
    std::vector<int> loop, interior;
    improve.patchBoundaryLoop(start, patches[0], p.mesh, loop, interior);
    ASSERT_EQ(loop.size(), 8u);
    // The loop runs counter-clockwise from the corner opposite v in v's
    // third quad.
    const int startAt = static_cast<int>(std::find(kLoop, kLoop + 8, loop[0]) - kLoop);
    // The loop may start at another node than kLoop does, so it is compared as a rotation. If it
    // started at F, startAt would be 6 and the next nodes expected are D, G and A. An unknown
    // first node gives 8 and stops the test here.
    ASSERT_LT(startAt, 8);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(loop[static_cast<size_t>(i)], kLoop[(startAt + i) % 8]) << i;
    EXPECT_EQ(std::set<int>(interior.begin(), interior.end()), (std::set<int>{V, B}));

    // The outline encloses 5.5: a 2 by 2.3 rectangle is 4.6, and the triangle down to G adds 0.9.
    const double areaBefore = totalArea(p.mesh);
    EXPECT_TRUE(improve.remeshValenceThreeNodes());
    const Census after = census(p.mesh);
    // With V and B gone the octagon is worth 8 - 2 = 6 triangles: two quads count for two each,
    // and two triangles make up the rest.
    EXPECT_EQ(after.quads, 2);
    EXPECT_EQ(after.triangles, 2);
    EXPECT_EQ(after.nodes, 8);
    EXPECT_FALSE(p.mesh.node(V).isValid());
    EXPECT_FALSE(p.mesh.node(B).isValid());
    for (int e : p.elements)
        EXPECT_FALSE(p.mesh.element(e).isValid());
    double area = 0.0;
    // The old quads are flagged invalid, so this visits just the replacements. Each may use loop
    // nodes only, and together they must fill the old outline.
    for (int e = 0; e < p.mesh.numElements(); ++e)
        if (p.mesh.element(e).isValid()) {
            area += signedArea(p.mesh, e);
            int n = 0, nodes[4];
            p.mesh.element(e).getNodes(n, nodes);
            for (int k = 0; k < n; ++k)
                EXPECT_NE(std::find(kLoop, kLoop + 8, nodes[k]), kLoop + 8);
        }
    EXPECT_NEAR(area, areaBefore, 1e-12);
    expectConforming(p.mesh);
    // The loop is the boundary here: it is held where it is.
    for (int n : kLoop) {
        double u, v;
        p.mesh.node(n).getPosition(u, v);
        EXPECT_EQ(u, kPatchUV[n][0]);
        EXPECT_EQ(v, kPatchUV[n][1]);
    }
    // Nothing of valence three is left: a second call changes nothing.
    EXPECT_FALSE(improve.remeshValenceThreeNodes());
}

TEST(ValenceThreeRemesh, TemplatesAndTheirQuality)
{
    // Numbers 0 and 1 name a template of four elements; a number outside that range gives an empty
    // one.
    EXPECT_EQ(qorMeshImprove::patchTemplate(0).size(), 4u);
    EXPECT_EQ(qorMeshImprove::patchTemplate(1).size(), 4u);
    EXPECT_TRUE(qorMeshImprove::patchTemplate(2).empty());
    EXPECT_TRUE(qorMeshImprove::patchTemplate(-1).empty());

    double positions[16];
    for (int i = 0; i < 8; ++i) {
        // Coordinates go in as u, v pairs in loop order, so loop node i fills entries 2 i and 2 i
        // + 1.
        positions[2 * i] = kPatchUV[kLoop[i]][0];
        positions[2 * i + 1] = kPatchUV[kLoop[i]][1];
    }
    // The lower bound of 0.2 is the one the stored plate test asks of each element it finds
    // created.
    const double q0 = qorMeshImprove::patchQuality(0, positions);
    EXPECT_GT(q0, 0.2);
    EXPECT_LE(q0, 1.0);
    // Mirrored, every element turns clockwise: no quality at all.
    for (int i = 0; i < 8; ++i)
        positions[2 * i] = -positions[2 * i];
    EXPECT_LT(qorMeshImprove::patchQuality(0, positions), 0.0);
    EXPECT_LT(qorMeshImprove::patchQuality(1, positions), 0.0);
}

TEST(ValenceThreeRemesh, NodesThatAreNotTreated)
{
    // In each case one change to the good patch must be enough to keep all five quads.
    struct Case {
        const char* name;
        int change;  // 0 tag 2 on v's quad, 1 tag 2 on an outside quad, 2 v on the boundary
    };
    for (const Case c : {Case{"tag 2 at v", 0}, Case{"tag 2 outside", 1}, Case{"boundary v", 2}}) {
        PatchMesh p;
        buildPatch(p);
        if (c.change == 0)
            p.mesh.element(p.elements[1]).setTag(2);
        if (c.change == 1)
            p.mesh.element(p.elements[3]).setTag(2);
        qorMeshImprove improve(&p.mesh, 0.1, 10.0);
        if (c.change == 2)
            p.mesh.node(V).setBoundary();
        // A tag on an outside quad does not stop V from being found, since that quad does not
        // touch V; it is findPatches that then returns nothing. The other two changes already rule
        // V out here.
        EXPECT_EQ(improve.findValenceThreeNodes(p.mesh).empty(), c.change != 1) << c.name;
        if (c.change == 1)
            EXPECT_TRUE(improve.findPatches(V, p.mesh).empty()) << c.name;
        if (c.change != 2)  // the call marks the boundary again itself
            EXPECT_FALSE(improve.remeshValenceThreeNodes()) << c.name;
        EXPECT_EQ(census(p.mesh).quads, 5) << c.name;
        EXPECT_EQ(census(p.mesh).nodes, kPatchNodes) << c.name;
    }

    // Three quads around a node on the boundary (a half disc).
    qorMesh fan(8, 3, 0);
    // Node 0 has three quads, but its sides 0-1 and 0-7 belong to one quad each, so it lies on the
    // boundary.
    const double ring[8][2] = {{0, 0},   {1, 0},    {1.2, 0.7}, {0.5, 1},
                               {0, 1.5}, {-0.5, 1}, {-1.2, 0.7}, {-1, 0}};
    for (const auto& at : ring)
        fan.addNode(at[0], at[1]);
    const int fanQuads[3][4] = {{0, 1, 2, 3}, {0, 3, 4, 5}, {0, 5, 6, 7}};
    for (const auto& q : fanQuads)
        fan.addElement(1, q);
    qorMeshImprove fanImprove(&fan, 0.1, 10.0);
    EXPECT_FALSE(fanImprove.remeshValenceThreeNodes());
    EXPECT_TRUE(fanImprove.findValenceThreeNodes(fan).empty());
    EXPECT_EQ(census(fan).quads, 3);

    // A triangle among v's elements.
    PatchMesh t;
    // Swapping quad (V, D, G, A) for triangle (V, D, A) keeps three elements at V, so the count
    // alone would still accept it.
    buildPatch(t);
    t.mesh.deleteElement(t.elements[0]);
    const int tri[3] = {V, D, A};
    t.mesh.addElement(0, tri);
    qorMeshImprove triImprove(&t.mesh, 0.1, 10.0);
    EXPECT_TRUE(triImprove.findValenceThreeNodes(t.mesh).empty());
    EXPECT_FALSE(triImprove.remeshValenceThreeNodes());
}

// Both templates put a triangle at (A, D, G); the second one is (Q, F, W) in template 0 and (P, W,
// E) in template 1. A template drops out when one of its triangles would share a node with the
// outside triangle. On side E-P that hits only template 1, while G-A and F-D hit both.
TEST(ValenceThreeRemesh, TriangleNextToTheLoopRulesOutTheTemplatesThatWouldTouchIt)
{
    struct Case {
        const char* name;
        int a, b;         // loop side the outside triangle sits on (b to a)
        double u, v;      // its third node
        int templateNew;  // the template left, -1 none
    };
    const Case cases[] = {
        {"at P", E, P, 2.0, 1.5, 0},  // only template 1 has a triangle at P
        {"at Q", Q, F, -2.0, 1.5, 1}, // only template 0 has a triangle at Q
        {"at G", G, A, 1.0, -1.5, -1},
        {"at D", F, D, -2.0, 0.3, -1},
    };
    for (const Case& c : cases) {
        PatchMesh p;
        buildPatch(p);
        // Passing b before a runs the shared side against the loop's direction, which makes the
        // outside triangle counter-clockwise: P (1, 2), E (1, 1), (2, 1.5).
        addTriangle(p.mesh, c.u, c.v, c.b, c.a);
        qorMeshImprove improve(&p.mesh, 0.1, 10.0);
        const bool changed = improve.remeshValenceThreeNodes();
        EXPECT_EQ(changed, c.templateNew >= 0) << c.name;
        const std::set<std::set<int>> tris = triangles(p.mesh);
        // (A, D, G) is in both templates, so the second triangle tells which one was used.
        if (c.templateNew == 0) {
            EXPECT_TRUE(tris.count({A, D, G})) << c.name;
            EXPECT_TRUE(tris.count({Q, F, W})) << c.name;
        } else if (c.templateNew == 1) {
            EXPECT_TRUE(tris.count({A, D, G})) << c.name;
            EXPECT_TRUE(tris.count({P, W, E})) << c.name;
        } else {
            EXPECT_EQ(census(p.mesh).quads, 5) << c.name;
        }
        expectConforming(p.mesh);
    }
}

TEST(ValenceThreeRemesh, PoorOrFailedCandidatesLeaveTheMeshUnchanged)
{
    // G almost on the line A-D: both templates put the sliver (A, D, G) in.
    // A coordinate that is not a number: the smoother refuses.
    for (const bool sliver : {true, false}) {
        PatchMesh p;
        // At v = -0.33, G is 0.03 below A-D, which is 2 long, so the triangle (A, D, G) has an
        // area of only 0.03.
        buildPatch(p, sliver ? -0.33 : -1.2);
        if (!sliver)
            p.mesh.node(P).setPosition(std::nan(""), 2.0);
        // Positions are saved after the NaN is set, so the bad coordinate is part of what must
        // survive.
        std::vector<double> before;
        for (int n = 0; n < p.mesh.numNodes(); ++n) {
            double u, v;
            p.mesh.node(n).getPosition(u, v);
            before.push_back(u);
            before.push_back(v);
        }
        qorMeshImprove improve(&p.mesh, 0.1, 10.0);
        EXPECT_FALSE(improve.remeshValenceThreeNodes()) << sliver;
        EXPECT_EQ(census(p.mesh).quads, 5);
        EXPECT_EQ(census(p.mesh).triangles, 0);
        for (int n = 0; n < p.mesh.numNodes(); ++n) {
            double u, v;
            p.mesh.node(n).getPosition(u, v);
            // Compares bytes because NaN is unequal to itself, and because a node moved and put
            // back with a rounding error should fail too.
            EXPECT_EQ(std::memcmp(&u, &before[2 * static_cast<size_t>(n)], sizeof u), 0) << n;
            EXPECT_EQ(std::memcmp(&v, &before[2 * static_cast<size_t>(n) + 1], sizeof v), 0) << n;
        }
    }
}

// ---- the stored plate -------------------------------------------------

struct Plate {
    // Starts with all counts at zero and grows as loadPlate adds nodes and elements.
    qorMesh mesh{0, 0, 0};
    double meanSide = 0.0;
};

// Fills an empty plate from the stored file, with coordinates multiplied by scale. meanSide is
// measured on the scaled mesh, so sizes derived from it scale along.
void loadPlate(Plate& plate, double scale)
{
    qorhost::PlanarMesh read;
    ASSERT_TRUE(qorhost::readMsh2(std::string(QOR_TEST_DATA_DIR) + "/plate_circular_hole.msh", read));
    // Maps node ids of the file to mesh indices, so the ids need not be consecutive or start at 0.
    // The at() below throws if an element names a node that was not read.
    std::map<int, int> index;
    for (const planarNodeRecord& n : read.nodes)
        index[n.id] = plate.mesh.addNode(n.u * scale, n.v * scale);
    double total = 0.0;
    int sides = 0;
    for (const planarElementRecord& e : read.elements) {
        int nodes[4];
        for (int k = 0; k < e.nodeCount; ++k)
            nodes[k] = index.at(e.nodes[k]);
        plate.mesh.addElement(e.nodeCount == 4 ? 1 : 0, nodes);
        for (int k = 0; k < e.nodeCount; ++k) {
            double x0, y0, x1, y1;
            plate.mesh.node(nodes[k]).getPosition(x0, y0);
            plate.mesh.node(nodes[(k + 1) % e.nodeCount]).getPosition(x1, y1);
            // A side shared by two elements is added twice and a boundary side once, so the mean
            // leans towards interior sides.
            total += std::hypot(x1 - x0, y1 - y0);
            ++sides;
        }
    }
    plate.meanSide = total / sides;
}

// Sides (each once) shorter than lo or longer than hi.
int sidesOutside(qorMesh& mesh, double lo, double hi)
{
    std::set<std::pair<int, int>> seen;
    int outside = 0;
    for (int e = 0; e < mesh.numElements(); ++e) {
        if (!mesh.element(e).isValid())
            continue;
        int n = 0, nodes[4];
        mesh.element(e).getNodes(n, nodes);
        for (int k = 0; k < n; ++k) {
            const int a = std::min(nodes[k], nodes[(k + 1) % n]), b = std::max(nodes[k], nodes[(k + 1) % n]);
            // The ordered pair is already in the set when the neighbouring element reaches the
            // same side, so that side is skipped.
            if (!seen.insert({a, b}).second)
                continue;
            double x0, y0, x1, y1;
            mesh.node(a).getPosition(x0, y0);
            mesh.node(b).getPosition(x1, y1);
            const double d = std::hypot(x1 - x0, y1 - y0);
            outside += (d < lo ? 1 : 0) + (d > hi ? 1 : 0);
        }
    }
    return outside;
}

TEST(ValenceThreeRemesh, StoredPlateKeepsSizesAndGetsOnlyGoodElements)
{
    // MEL half the mean side; the maximum twice the MEL (half the sides
    // are long) and twice the mean side.
    for (double maxOverMean : {1.0, 2.0}) {
        // Negative means not set yet. Scale 1.0 has to come first in the list below, because its
        // count is the reference for the other two.
        int createdAtUnitScale = -1;
        for (double scale : {1.0, 1e-4, 1e4}) {
            Plate plate;
            loadPlate(plate, scale);
            const double mel = 0.5 * plate.meanSide, maxSize = maxOverMean * plate.meanSide;
            SCOPED_TRACE(maxOverMean);
            // New elements are appended and old indices stay, so everything from this index on was
            // created by the remeshing.
            const int elementsBefore = plate.mesh.numElements();
            const int outsideBefore = sidesOutside(plate.mesh, mel, maxSize);
            const double areaBefore = totalArea(plate.mesh);
            qorMeshImprove improve(&plate.mesh, mel, maxSize);
            // Without a candidate the checks below would prove nothing, so the test stops.
            const int candidates = static_cast<int>(improve.findValenceThreeNodes(plate.mesh).size());
            ASSERT_GT(candidates, 0);
    
            const bool changed = improve.remeshValenceThreeNodes();
            int created = 0;
            for (int e = elementsBefore; e < plate.mesh.numElements(); ++e) {
                // An appended element that is no longer valid after the call is not counted or
                // judged.
                if (!plate.mesh.element(e).isValid())
                    continue;
                ++created;
                int n = 0, nodes[4];
                plate.mesh.element(e).getNodes(n, nodes);
                double corners[12];
                for (int k = 0; k < n; ++k) {
                    plate.mesh.node(nodes[k]).getPosition(corners[3 * k], corners[3 * k + 1]);
                    // The measures cut off below fixed lengths: judge at unit scale.
                    corners[3 * k] /= scale;
                    corners[3 * k + 1] /= scale;
                    corners[3 * k + 2] = 0.0;
                }
                // Starts below the limit, so a measure that writes no result fails the check.
                double quality = -1.0;
                if (n == 3)
                    mutTriangleShapeQuality3D(&quality, corners);
                else
                    mutQuadCornerQuality3D(&quality, corners, 1);
                EXPECT_GE(quality, 0.2) << "scale " << scale << " element " << e;
            }
            EXPECT_EQ(changed, created > 0);
            EXPECT_GT(created, 0) << "scale " << scale;
            EXPECT_LE(sidesOutside(plate.mesh, mel, maxSize), outsideBefore) << "scale " << scale;
            // The tolerance is relative because area grows with the square of scale: 1e-4 shrinks
            // it by 1e-8, 1e4 enlarges it by 1e8.
            EXPECT_NEAR(totalArea(plate.mesh), areaBefore, 1e-9 * areaBefore);
            expectConforming(plate.mesh);
            // Sizes and coordinates scale together, so the same patches should be replaced at each
            // scale and the counts must agree.
            if (createdAtUnitScale < 0)
                createdAtUnitScale = created;
            else
                EXPECT_EQ(created, createdAtUnitScale) << "scale " << scale;
            std::printf("max/mean %g scale %g: %d candidates, %d elements created, sides outside %d -> %d\n",
                        maxOverMean, scale, candidates, created, outsideBefore, sidesOutside(plate.mesh, mel, maxSize));
        }
    }
}

}  // namespace valence3
