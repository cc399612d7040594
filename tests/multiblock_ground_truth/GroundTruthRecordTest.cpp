// The ground-truth record: construction, point location, corner valences,
// interpolation, the rotations and the cell frames of the direction field.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "GroundTruthVectors.h"
#include "mutPolygonOrientation.h"

namespace {

// Builds a node whose aux1 is seven times its id, a value that differs from node to node, so a
// test can tell whether the record copied the right one into its attribute.
Mesh2DNode gtNode(int id, double u, double v, int tag = 1)
{
    Mesh2DNode n;
    n.id = id;
    n.tag = tag;
    n.u = u;
    n.v = v;
    n.size = 0.5;
    n.aux1 = 7 * id;
    return n;
}

// A fourth corner of 0 means a triangle, so id 0 cannot be used as a corner of a quad in these
// tests.
Mesh2DElement gtElement(int id, int a, int b, int c, int d = 0)
{
    Mesh2DElement e;
    e.id = id;
    e.nodeCount = d == 0 ? 3 : 4;
    e.nodes[0] = a;
    e.nodes[1] = b;
    e.nodes[2] = c;
    e.nodes[3] = d;
    return e;
}

// A 3 x 3 grid of unit quads over [0, 3]^2 scaled by s; node (i, j) has id
// 1 + i + 4 j, the inner nodes 6, 7, 10, 11 have valence 4.
void gtGrid(double s, std::vector<Mesh2DElement>& elements, std::vector<Mesh2DNode>& nodes)
{
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i)
            nodes.push_back(gtNode(1 + i + 4 * j, s * i, s * j, (i == 0 || j == 0 || i == 3 || j == 3) ? 1 : 0));
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            // a is the lower left node and a row holds four nodes, so the upper right is a + 5.
            // The middle quad i = j = 1 gets id 104 and corners 6, 7, 11, 10.
            const int a = 1 + i + 4 * j;
            elements.push_back(gtElement(100 + i + 3 * j, a, a + 1, a + 5, a + 4));
        }
}

// One quad of 2 s by s checks what building fills in and then where points are found. Running it
// at 1e-6 and 1e6 rules out absolute tolerances: the outside point is off by only 5e-7 at the
// smallest size.
TEST(GroundTruthRecord, OneQuadLocatesInsideAndOutlineButNotOutside)
{
    for (const double s : {1e-6, 1.0, 1e6}) {
        GroundTruthVectors record;
        record.setScale(s);
        const std::vector<Mesh2DNode> nodes = {gtNode(1, 0, 0), gtNode(2, 2 * s, 0), gtNode(3, 2 * s, s),
                                               gtNode(4, 0, s)};
        const std::vector<Mesh2DElement> elements = {gtElement(9, 1, 2, 3, 4)};
        record.buildFromMesh2D(elements, nodes);
        // The boxes are derived from the cells, so they are computed after the build and before
        // any point is looked up.
        record.computeCellBoundingBoxes();
        ASSERT_EQ(record.nodes().size(), 4u);
        ASSERT_EQ(record.cells().size(), 1u);
        for (const GroundTruthNode* n : record.nodes()) {
            EXPECT_EQ(n->valence, 1);
            EXPECT_EQ(n->cellCount, 1);
            ASSERT_EQ(n->cellIds.size(), 1u);
            EXPECT_EQ(n->cellIds[0], 9);
            EXPECT_EQ(n->attribute, 7 * n->id);
        }
        const GroundTruthCell* cell = record.cells()[0];
        // The box is stored as four corners counter-clockwise from the lower left, which puts the
        // minimum in entries 0 and 1 and the maximum in entries 4 and 5.
        const double box[8] = {0, 0, 2 * s, 0, 2 * s, s, 0, s};
        for (int k = 0; k < 8; ++k)
            EXPECT_DOUBLE_EQ(cell->box[k], box[k]);
        // Mean over the four nodes: (0 + 2s + 2s + 0) / 4 = s, and for v (0 + 0 + s + s) / 4 = s /
        // 2.
        EXPECT_NEAR(record.queryMeanU(), s, 1e-12 * s);
        EXPECT_NEAR(record.queryMeanV(), 0.5 * s, 1e-12 * s);
        const double inside[2] = {0.5 * s, 0.5 * s};
        const double outline[2] = {2 * s, 0.3 * s};
        const double outside[2] = {2.5 * s, 0.5 * s};
        // No range test is true for NaN, so such a point must come out as not found rather than in
        // the first cell.
        const double nan[2] = {std::nan(""), 0.5 * s};
        EXPECT_EQ(record.findQuadContainingPoint(inside), cell) << s;
        EXPECT_EQ(record.findQuadContainingPoint(outline), cell) << s;
        EXPECT_EQ(record.findQuadContainingPoint(outside), nullptr) << s;
        EXPECT_EQ(record.findQuadContainingPoint(nan), nullptr) << s;
    }
}

// Fixes the answers on a record without cells: the rotations and the direction computation report
// 1, while a lookup gives null and interpolation in a null cell gives 0.
TEST(GroundTruthRecord, EmptyRecordAndEmptyInput)
{
    GroundTruthVectors record;
    // A node without any element is not taken over, so the record stays empty.
    record.buildFromMesh2D({}, {gtNode(1, 0, 0)});
    EXPECT_TRUE(record.nodes().empty());
    const double p[2] = {0, 0};
    EXPECT_EQ(record.findQuadContainingPoint(p), nullptr);
    EXPECT_EQ(record.rotateMesh(10.0), 1);
    EXPECT_EQ(record.rotateCellDirections(10.0), 1);
    EXPECT_EQ(record.computeCellDirections(), 1);
    // The 9s are a marker that shows the output was left untouched.
    double cross[4] = {9, 9, 9, 9};
    EXPECT_EQ(record.interpolateAtPoint(nullptr, p, cross, nullptr), 0);
    EXPECT_EQ(cross[0], 9.0);
}

// Irregular input is kept, not cleaned up: repeated nodes and cells stay in the lists, lookup by
// id gives the first of them, and a corner without a node is tolerated.
TEST(GroundTruthRecord, TriangleRepeatsThirdCornerAndDuplicateIdsKeepTheFirst)
{
    GroundTruthVectors record;
    const std::vector<Mesh2DNode> nodes = {gtNode(1, 0, 0), gtNode(2, 2, 0), gtNode(3, 0, 2), gtNode(3, 5, 5)};
    // Cell 4 appears twice, and cell 5 names a node 77 that does not exist. Node 3 also appears
    // twice, at (0, 2) and at (5, 5).
    const std::vector<Mesh2DElement> elements = {gtElement(4, 1, 2, 3), gtElement(4, 1, 2, 3), gtElement(5, 1, 2, 77)};
    record.buildFromMesh2D(elements, nodes);
    record.computeCellBoundingBoxes();
    ASSERT_EQ(record.cells().size(), 3u);
    EXPECT_EQ(record.nodes().size(), 4u);
    const GroundTruthCell* first = record.cells()[0];
    // A triangle fills its fourth corner with the third, here (0, 2), so all eight coordinates
    // hold a real point.
    EXPECT_EQ(first->cornerIds[3], 3);
    EXPECT_EQ(first->corners[6], 0.0);
    EXPECT_EQ(first->corners[7], 2.0);
    EXPECT_EQ(record.findCell(4), first);
    EXPECT_EQ(record.findNode(3)->u, 0.0);
    // Third node counted once per triangle; the missing corner 77 counts nobody.
    EXPECT_EQ(record.findNode(3)->valence, 2);
    // Node 1 is a corner of both copies of cell 4 and of cell 5, which makes three; valence counts
    // list entries, not distinct ids.
    EXPECT_EQ(record.findNode(1)->valence, 3);
    const GroundTruthCell* missing = record.cells()[2];
    // The coordinates of the missing corner stay at (0, 0).
    EXPECT_EQ(missing->corners[4], 0.0);
    EXPECT_EQ(missing->corners[5], 0.0);
    std::vector<int> valences;
    record.queryCellCornerValences(*missing, valences);
    // Nodes 1 and 2 are each in three cells. The missing corner adds no entry, so the list is
    // shorter than the corner count.
    EXPECT_EQ(valences, (std::vector<int>{3, 3}));
}

// Far more cells meet at one node than in an ordinary quad mesh, which would expose any fixed
// limit on the cells kept per node.
TEST(GroundTruthRecord, NodeOfManyCellsKeepsThemAll)
{
    // A fan of 21 triangles around node 1.
    std::vector<Mesh2DNode> nodes = {gtNode(1, 0, 0, 0)};
    std::vector<Mesh2DElement> elements;
    for (int k = 0; k < 21; ++k) {
        const double a = 2 * M_PI * k / 21.0;
        nodes.push_back(gtNode(2 + k, std::cos(a), std::sin(a)));
    }
    // The modulo closes the fan: the last triangle, k = 20, runs from node 22 back to node 2.
    for (int k = 0; k < 21; ++k)
        elements.push_back(gtElement(50 + k, 1, 2 + k, 2 + (k + 1) % 21));
    GroundTruthVectors record;
    record.buildFromMesh2D(elements, nodes);
    const GroundTruthNode* centre = record.findNode(1);
    ASSERT_NE(centre, nullptr);
    EXPECT_EQ(centre->valence, 21);
    EXPECT_EQ(centre->cellCount, 21);
    ASSERT_EQ(centre->cellIds.size(), 21u);
    // Cell ids are kept in the order of the element list, from 50 up to 70.
    EXPECT_EQ(centre->cellIds[20], 70);
    std::vector<GroundTruthNode*> around;
    // Goes through the cells of the node and adds their other corners without removing repeats: 21
    // triangles with 2 rim nodes each give 42.
    EXPECT_EQ(record.collectNeighbourNodes(1, around), 0);
    EXPECT_EQ(around.size(), 42u);  // each rim node through its two cells
    around.clear();
    // An unknown id counts as a node without neighbours, not as an error.
    EXPECT_EQ(record.collectNeighbourNodes(999, around), 0);
    EXPECT_TRUE(around.empty());
}

// Interpolation has two sources: the node values when all corners of the cell are regular, that is
// inner nodes of valence 4, and the cell's own frame otherwise. One cell of each kind is asked at
// the same point.
TEST(GroundTruthRecord, InterpolationAtRegularAndBoundaryCorners)
{
    std::vector<Mesh2DElement> elements;
    std::vector<Mesh2DNode> nodes;
    gtGrid(1.0, elements, nodes);
    GroundTruthVectors record;
    record.setScale(1.0);
    record.buildFromMesh2D(elements, nodes);
    record.computeCellBoundingBoxes();
    for (GroundTruthNode* n : record.nodes())
        for (int c = 0; c < 4; ++c) {
            // Each node and component gets a value of its own, for example 6.2 for component 2 of
            // node 6, so a mixed-up node or component shows in the result.
            n->primary[c] = n->id + 0.1 * c;
            n->cross[c] = -n->id - 0.1 * c;
        }
    // The centre cell (corners 6, 7, 11, 10) has four regular corners.
    const double atSix[2] = {1.0, 1.0};
    GroundTruthCell* centre = record.findCell(104);
    ASSERT_NE(centre, nullptr);
    double cross[4], primary[4];
    EXPECT_EQ(record.interpolateAtPoint(centre, atSix, cross, primary), 0);
    for (int c = 0; c < 4; ++c) {
        // The point lies exactly on node 6, so the other three corners must contribute nothing
        // beyond rounding.
        EXPECT_NEAR(primary[c], 6 + 0.1 * c, 1e-9);
        EXPECT_NEAR(cross[c], -6 - 0.1 * c, 1e-9);
    }
    // The corner cell 100 (1, 2, 6, 5) has boundary corners: its own frame.
    GroundTruthCell* corner = record.findCell(100);
    // Node 6 is a corner of this cell too and is regular, but nodes 1, 2 and 5 are not, so the
    // whole cell falls back on first and second. They are set by hand, and the cross output is
    // expected to be zero.
    corner->first[0] = 1.0;
    corner->second[1] = 1.0;
    EXPECT_EQ(record.interpolateAtPoint(corner, atSix, cross, primary), 0);
    const double expected[4] = {1, 0, 0, 1};
    for (int c = 0; c < 4; ++c) {
        EXPECT_EQ(primary[c], expected[c]);
        EXPECT_EQ(cross[c], 0.0);
    }
    // Outputs not asked for are not written.
    EXPECT_EQ(record.interpolateAtPoint(centre, atSix, nullptr, nullptr), 0);
}

// Both rotations turn clockwise for positive angles, but only rotateMesh doubles its angle. Code
// that pairs the two has to allow for that.
TEST(GroundTruthRecord, RotationsTurnClockwise)
{
    GroundTruthVectors record;
    const std::vector<Mesh2DNode> nodes = {gtNode(1, 1, 0), gtNode(2, 2, 0), gtNode(3, 2, 1), gtNode(4, 1, 1)};
    record.buildFromMesh2D({gtElement(1, 1, 2, 3, 4)}, nodes);
    // rotateMesh turns by twice its angle: 45 gives a quarter turn clockwise.
    EXPECT_EQ(record.rotateMesh(45.0), 0);
    // A quarter turn clockwise takes (u, v) to (v, -u), so (2, 1) becomes (1, -2).
    const double expected[4][2] = {{0, -1}, {0, -2}, {1, -2}, {1, -1}};
    for (int k = 0; k < 4; ++k) {
        const GroundTruthNode* n = record.findNode(k + 1);
        EXPECT_NEAR(n->u, expected[k][0], 1e-12);
        EXPECT_NEAR(n->v, expected[k][1], 1e-12);
        // Cells hold their own copies of the corners and the centre, which must turn together with
        // the nodes.
        EXPECT_NEAR(record.cells()[0]->corners[2 * k], expected[k][0], 1e-12);
    }
    // The centre (1.5, 0.5) turns to (0.5, -1.5).
    EXPECT_NEAR(record.cells()[0]->centre[0], 0.5, 1e-12);
    EXPECT_NEAR(record.cells()[0]->centre[1], -1.5, 1e-12);
    GroundTruthCell* cell = record.cells()[0];
    cell->first[0] = 1.0;
    cell->first[1] = 0.0;
    // The angle is taken as it stands here: -90 is a quarter turn counter-clockwise, which takes
    // (1, 0) to (0, 1).
    EXPECT_EQ(record.rotateCellDirections(-90.0), 0);
    EXPECT_NEAR(cell->first[0], 0.0, 1e-12);
    EXPECT_NEAR(cell->first[1], 1.0, 1e-12);
}

// A cell with the frame expected at unit size. The test multiplies corners, centre and h by its
// scale, while the two directions do not depend on size.
struct FrameCase {
    const char* name;
    double corners[8];
    double first[2];
    double second[2];
    double centre[2];
    double h;
};

// The frame must not depend on the corner the numbering starts from; numbering the square
// clockwise swaps the two directions. In the triangle row the repeated corner does not count twice
// in the centre: u is (0 + 2 + 0) / 3, not a mean over four.
TEST(GroundTruthFrames, CellFrameIsStableUnderNumbering)
{
    // The triangle's second direction is given to four digits only, so it is brought to unit
    // length here, and the directions are compared to 1e-4.
    const double r = std::sqrt(0.5054 * 0.5054 + 0.8629 * 0.8629);
    const FrameCase cases[] = {
        {"square", {0, 0, 1, 0, 1, 1, 0, 1}, {1, 0}, {0, 1}, {0.5, 0.5}, 0.25},
        {"square from 1", {1, 0, 1, 1, 0, 1, 0, 0}, {1, 0}, {0, 1}, {0.5, 0.5}, 0.25},
        {"square from 2", {1, 1, 0, 1, 0, 0, 1, 0}, {1, 0}, {0, 1}, {0.5, 0.5}, 0.25},
        {"square from 3", {0, 1, 0, 0, 1, 0, 1, 1}, {1, 0}, {0, 1}, {0.5, 0.5}, 0.25},
        {"square clockwise", {0, 0, 0, 1, 1, 1, 1, 0}, {0, 1}, {1, 0}, {0.5, 0.5}, 0.25},
        {"rectangle 4 by 1", {0, 0, 4, 0, 4, 1, 0, 1}, {1, 0}, {0, 1}, {2, 0.5}, 5.0 / 8.0},
        {"triangle", {0, 0, 2, 0, 0, 2, 0, 2}, {1, 0}, {-0.5054 / r, 0.8629 / r}, {2.0 / 3, 2.0 / 3}, 0.4119},
    };
    for (const FrameCase& c : cases) {
        for (const double s : {1e-6, 1.0, 1e6}) {
            double corners[8];
            for (int k = 0; k < 8; ++k)
                corners[k] = s * c.corners[k];
            double centre[2] = {0, 0}, first[2] = {0, 0}, second[2] = {0, 0}, h = 0.0;
            ASSERT_EQ(GroundTruthVectors::computeCellFrame(corners, centre, first, second, &h), 0) << c.name;
            EXPECT_NEAR(first[0], c.first[0], 1e-4) << c.name << " " << s;
            EXPECT_NEAR(first[1], c.first[1], 1e-4) << c.name << " " << s;
            EXPECT_NEAR(second[0], c.second[0], 1e-4) << c.name << " " << s;
            EXPECT_NEAR(second[1], c.second[1], 1e-4) << c.name << " " << s;
            EXPECT_NEAR(centre[0], s * c.centre[0], 1e-9 * s) << c.name;
            EXPECT_NEAR(centre[1], s * c.centre[1], 1e-9 * s) << c.name;
            // For the rectangles in the table h is an eighth of width plus height: 2 / 8 = 0.25
            // for the square and 5 / 8 for 4 by 1.
            EXPECT_NEAR(h, s * c.h, 1e-4 * s) << c.name;
        }
    }
}

// All corners coincide, so no direction can be derived. The answer is 1, the centre is still
// written, and the directions keep the zeros they started with.
TEST(GroundTruthFrames, CellWithoutRisingDiagonalHasNoFrame)
{
    const double point[8] = {3, 3, 3, 3, 3, 3, 3, 3};
    double centre[2] = {0, 0}, first[2] = {0, 0}, second[2] = {0, 0}, h = 0.0;
    EXPECT_EQ(GroundTruthVectors::computeCellFrame(point, centre, first, second, &h), 1);
    EXPECT_EQ(centre[0], 3.0);
    EXPECT_EQ(first[0], 0.0);
    EXPECT_EQ(second[1], 0.0);
}

// Runs the direction field in its working order: cell frames, their average at the nodes, the
// irregular nodes, smoothing, then the cross pair and its smoothing. Each step builds on values
// left by the one before, so the calls cannot be swapped.
TEST(GroundTruthFrames, DirectionFieldOnAGrid)
{
    std::vector<Mesh2DElement> elements;
    std::vector<Mesh2DNode> nodes;
    gtGrid(1.0, elements, nodes);
    GroundTruthVectors record;
    record.setScale(1.0);
    record.buildFromMesh2D(elements, nodes);
    record.computeCellBoundingBoxes();
    ASSERT_EQ(record.computeCellDirections(), 0);
    for (const GroundTruthCell* cell : record.cells()) {
        EXPECT_NEAR(cell->first[0], 1.0, 1e-12);
        EXPECT_NEAR(cell->second[1], 1.0, 1e-12);
        // The tip lies h along the first direction from the centre, and h is 0.25 for a unit
        // square.
        EXPECT_NEAR(cell->firstTip[0] - cell->centre[0], 0.25, 1e-12);
    }
    record.averageCellDirectionsAtNodes(false);
    EXPECT_EQ(record.fillIrregularNodeDirections(), 0);
    EXPECT_EQ(record.smoothNodeDirections(), 0);
    EXPECT_EQ(record.initNodeCross(), 0);
    EXPECT_EQ(record.smoothNodeCross(), 0);
    // A uniform field stays uniform: every node along u and v; the cross pair
    // is the first direction and its quarter turn.
    for (const GroundTruthNode* n : record.nodes()) {
        EXPECT_NEAR(n->primary[0], 1.0, 1e-9) << n->id;
        EXPECT_NEAR(n->primary[1], 0.0, 1e-9) << n->id;
        EXPECT_NEAR(n->primary[3], 1.0, 1e-9) << n->id;
        EXPECT_NEAR(n->cross[0], 1.0, 1e-9) << n->id;
        EXPECT_NEAR(n->cross[2], 0.0, 1e-9) << n->id;
        EXPECT_NEAR(n->cross[3], 1.0, 1e-9) << n->id;
    }
    // This is the middle of cell 104, whose four corners are all regular, so the answer comes from
    // the node values.
    const double p[2] = {1.5, 1.5};
    GroundTruthCell* cell = record.findQuadContainingPoint(p);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->id, 104);
    double cross[4] = {}, primary[4] = {};
    record.interpolateAtPoint(cell, p, cross, primary);
    EXPECT_NEAR(cross[3], 1.0, 1e-9);
    EXPECT_NEAR(primary[0], 1.0, 1e-9);
}

TEST(GroundTruthFrames, IrregularNodeTakesItsRegularNeighbours)
{
    // Node 5 of valence 3: three quads around it with all rim nodes of
    // valence 1 or 2, so its averaged value stays.
    const std::vector<Mesh2DNode> nodes = {gtNode(1, 0, 0), gtNode(2, 1, 0), gtNode(3, 1, 1), gtNode(4, 0, 1),
                                           gtNode(5, 2, 0), gtNode(6, 2, 1), gtNode(7, 2, 2), gtNode(8, 1, 2)};
    const std::vector<Mesh2DElement> elements = {gtElement(1, 1, 2, 3, 4), gtElement(2, 2, 5, 6, 3),
                                                 gtElement(3, 3, 6, 7, 8)};
    GroundTruthVectors record;
    record.buildFromMesh2D(elements, nodes);
    // Node 3 at (1, 1) is a corner of all three quads; nodes 2 and 6 are in two and the others in
    // one. No neighbour has valence 4, so there is nothing to take a direction from.
    ASSERT_EQ(record.findNode(3)->valence, 3);
    // The 0.5 is a marker that would change if the node were filled in all the same.
    record.findNode(3)->primary[0] = 0.5;
    EXPECT_EQ(record.fillIrregularNodeDirections(), 0);
    EXPECT_EQ(record.findNode(3)->primary[0], 0.5);
}

}  // namespace

namespace {

// Point location over many cells answers as the walk in list order would:
// the first qualifying cell, also where cells overlap or one covers all.
TEST(GroundTruthRecord, LocationMatchesTheWalkInListOrder)
{
    // The nodes are shifted by up to 0.1 from a regular grid, so the bounding boxes of
    // neighbouring cells overlap and a box test alone cannot decide.
    std::vector<Mesh2DElement> elements;
    std::vector<Mesh2DNode> nodes;
    const int n = 30;
    for (int j = 0; j <= n; ++j)
        for (int i = 0; i <= n; ++i)
            nodes.push_back(gtNode(1 + i + (n + 1) * j, i + 0.1 * std::sin(i * 1.3 + j), j + 0.1 * std::cos(j * 0.7 + i)));
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            // A row holds n + 1 = 31 nodes, so the node above a is a + n + 1 and the upper right
            // one a + n + 2.
            const int a = 1 + i + (n + 1) * j;
            elements.push_back(gtElement(1000 + i + n * j, a, a + 1, a + n + 2, a + n + 1));
        }
    // A cell over everything, late in the list, and a repeat of cell 1000.
    const int last = (n + 1) * (n + 1);
    // The corners are nodes 1, 31, 961 and 931, the four ends of the grid. Standing behind the
    // small cells, this one may answer only where none of them takes the point.
    elements.push_back(gtElement(5000, 1, n + 1, last, last - n));
    // The copy has the same id as the first cell, so only comparing pointers, as done below, shows
    // which of the two was returned.
    elements.push_back(elements[0]);
    GroundTruthVectors record;
    record.setScale(1.0);
    record.buildFromMesh2D(elements, nodes);
    record.computeCellBoundingBoxes();
    int located = 0;
    // The samples start and end half a unit outside the grid, so misses are compared as well. The
    // uneven steps keep them from falling at the same place in each cell.
    for (double v = -0.5; v <= n + 0.5; v += 0.37)
        for (double u = -0.5; u <= n + 0.5; u += 0.41) {
            const double p[2] = {u, v};
            GroundTruthCell* walk = nullptr;
            // The reference answer: skip a cell whose box misses the point, then test the polygon
            // and stop at the first hit.
            for (GroundTruthCell* cell : record.cells()) {
                double lo[2] = {cell->box[0], cell->box[1]}, hi[2] = {cell->box[4], cell->box[5]};
                if (!(u >= lo[0] && u <= hi[0] && v >= lo[1] && v <= hi[1]))
                    continue;
                double cu[4], cv[4];
                for (int k = 0; k < 4; ++k) {
                    cu[k] = cell->corners[2 * k];
                    cv[k] = cell->corners[2 * k + 1];
                }
                int status = 0;
                // Any nonzero answer counts as a hit. The polygon test uses the cell's own corner
                // count, so a triangle's repeated corner would not be visited.
                if (mutPointInPolygon2D(u, v, cell->cornerCount, cu, cv, 0.01, &status) != 0) {
                    walk = cell;
                    break;
                }
            }
            GroundTruthCell* found = record.findQuadContainingPoint(p);
            // Must also hold when both are null: a faster search may neither miss a cell nor find
            // one the walk rejects.
            ASSERT_EQ(found, walk) << u << " " << v;
            located += found != nullptr;
        }
    // There are 84 x 76 = 6384 samples. The bound ensures that the agreement above does not rest
    // on two searches that both find nothing.
    EXPECT_GT(located, 5000);
}

}  // namespace
