// Relocation of free nodes at short element edges, on flat node and element
// maps as the planar smoothing driver hands them over, with a triangle map
// that scales the parameter plane into space.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <numbers>
#include <set>
#include <vector>

#include "MeshGeometryTestBase.h"
#include "TriangleMapDoubles.h"
#include "qorNodeSmooth.h"
#include "qorRunState.h"
#include "qorShortEdgeRelocation.h"

namespace {

using Point = std::array<double, 3>;

// Space is the parameter plane scaled by a factor (z = 0).
struct ScaledTriangleMap : EmptyTriangleMap {
    explicit ScaledTriangleMap(double scale) : scale(scale) {}
    int Interpolate2d(double u, double v, int, double* values, int) override
    {
        values[0] = scale * u;
        values[1] = scale * v;
        values[2] = 0.0;
        return 0;
    }
    double scale;
};

class ShortEdges : public ReferenceHostTestBase {
protected:
    // The host's target MEL (counted through feature abstraction) and the
    // face's target size.
    void setMel(double mel, double faceTarget = 0.0)
    {
        host.meshOptions.on_queryFeatureAbstraction = [] { return 1; };
        host.meshOptions.on_queryTargetMELForQuadMeshing = [mel] { return mel; };
        qorRunState::setFaceTargetSize(faceTarget);
    }

    int addNode(double u, double v, int kind, double z = 5.0)
    {
        const int id = static_cast<int>(nodes.size()) + 1;
        const double p[3] = {u, v, z};
        nodes[id] = std::make_unique<nodesmooth>(id, kind, p);
        ids.push_back(id);
        return id;
    }
    // Elements take keys 1 to n; their ids are 100 + key.
    void addElement(std::vector<int> corners)
    {
        const int key = static_cast<int>(elements.size()) + 1;
        ElementRecord r;
        r.id = 100 + key;
        r.count = static_cast<int>(corners.size());
        for (size_t i = 0; i < corners.size() && i < 4; ++i)
            r.nodes[i] = corners[i];
        elements[key] = r;
    }

    // A grid of (n + 1) x (n + 1) nodes `spacing` apart (boundary kind 1,
    // inner nodes free) and its n x n quadrilaterals, counter-clockwise.
    void grid(int n, double spacing)
    {
        side = n;
        for (int j = 0; j <= n; ++j)
            for (int i = 0; i <= n; ++i) {
                const bool boundary = i == 0 || j == 0 || i == n || j == n;
                addNode(spacing * i, spacing * j, boundary ? 1 : 0);
            }
        for (int j = 0; j < n; ++j)
            for (int i = 0; i < n; ++i)
                addElement({at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j + 1)});
    }
    int at(int i, int j) const { return j * (side + 1) + i + 1; }

    Point position(int id) const
    {
        Point p{};
        nodes.at(id)->getPosition(p.data());
        return p;
    }
    void place(int id, double u, double v)
    {
        const double p[3] = {u, v, 5.0};
        nodes.at(id)->setPosition(p);
    }
    std::vector<Point> positions() const
    {
        std::vector<Point> out;
        for (const auto& [id, node] : nodes)
            out.push_back(position(id));
        return out;
    }
    int relocate(ITriangleMap* map = nullptr)
    {
        ScaledTriangleMap identity(1.0);
        return relocateShortEdgeNodes(map ? map : &identity, nodes, elements, static_cast<int>(ids.size()),
                                      ids.data());
    }

    SmoothNodeMap nodes;
    SmoothElementMap elements;
    std::vector<int> ids;
    int side = 0;
};

TEST(ShortEdgeRingSearch, StartsOneUnitTowardTheFarthestRingNode)
{
    // (3, 1) and (-1, 1) are equally far from the centre: the later wins.
    std::vector<double> start, ring, box(7, 9.0);
    ASSERT_EQ(prepareRingCentreSearch({{1, 1}, {3, 1}, {1, 2}, {-1, 1}}, start, ring, box), 0);
    EXPECT_EQ(start, (std::vector<double>{0, 1}));
    EXPECT_EQ(ring, (std::vector<double>{3, 1, 1, 2, -1, 1}));
    EXPECT_EQ(box, (std::vector<double>{-1, 3, 1, 2}));

    ASSERT_EQ(prepareRingCentreSearch({{0, 0}, {0, -4}}, start, ring, box), 0);
    EXPECT_EQ(start, (std::vector<double>{0, -1}));
}

TEST(ShortEdgeRingSearch, RingWithoutDirectionIsRefused)
{
    // No ring node, or every ring node on the centre: no start direction;
    // the start stays at the centre (never a division by zero).
    struct Case {
        const char* name;
        std::vector<std::array<double, 2>> points;
    };
    const Case cases[] = {
        {"no ring nodes", {{2, 3}}},
        {"ring on the centre", {{2, 3}, {2, 3}, {2, 3}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<double> start, ring, box;
        EXPECT_EQ(prepareRingCentreSearch(c.points, start, ring, box), 1);
        EXPECT_EQ(start, (std::vector<double>{2, 3}));
        EXPECT_EQ(box.size(), 4u);
    }
}

TEST(ShortEdgeNodeLookup, FindsByIdOrAnswersNull)
{
    SmoothNodeMap nodes;
    const double p[3] = {1, 2, 3};
    nodes[7] = std::make_unique<nodesmooth>(7, 0, p);
    nodesmooth* node = nullptr;
    EXPECT_EQ(findSmoothNode(nodes, 7, &node), 0);
    EXPECT_EQ(node, nodes[7].get());
    EXPECT_EQ(findSmoothNode(nodes, 8, &node), 1);
    EXPECT_EQ(node, nullptr);
}

TEST_F(ShortEdges, FreeNodeAtAShortEdgeToAFixedNodeMovesToItsRingCentre)
{
    // Inner node (1, 1) of a 2 x 2 grid of unit squares sits 0.5 above the
    // fixed node (1, 0): its one short edge (MEL 0.5, short below 0.525).
    // It moves back to the middle of its ring; the fixed node stays.
    setMel(0.5);
    grid(2, 1.0);
    const int x = at(1, 1);
    place(x, 1.0, 0.5);
    const std::vector<Point> before = positions();
    ASSERT_EQ(relocate(), 0);
    const Point p = position(x);
    EXPECT_NEAR(p[0], 1.0, 0.02);
    EXPECT_NEAR(p[1], 1.0, 0.02);
    EXPECT_EQ(p[2], 0.0);
    // Every listed node is written back in the plane, in place.
    for (const auto& [id, node] : nodes) {
        if (id == x)
            continue;
        const Point q = position(id);
        EXPECT_EQ(q[0], before[static_cast<size_t>(id - 1)][0]);
        EXPECT_EQ(q[1], before[static_cast<size_t>(id - 1)][1]);
        EXPECT_EQ(q[2], 0.0);
    }
}

TEST_F(ShortEdges, ShortnessIsMeasuredInSpaceAgainstTheMinimumLength)
{
    // The node (3, y) of a grid of 3-unit squares over the fixed (3, 0):
    // its edge is y long in the plane and scale * y in space; MEL m makes it
    // short below 1.05 m (an edge of exactly 1.05 m is not short).  Without
    // a target MEL the face's target size stands in.
    struct Case {
        const char* name;
        double y;
        double scale;
        double mel;
        double faceTarget;
        bool moves;
    };
    const Case cases[] = {
        {"just short", 1.04, 1.0, 1.0, 0.0, true},
        {"exactly 1.05 MEL", 1.05, 1.0, 1.0, 0.0, false},
        {"short in the plane, long in space", 1.04, 2.0, 1.0, 0.0, false},
        {"long in the plane, short in space", 1.5, 0.5, 1.0, 0.0, true},
        {"face target size instead of MEL", 1.04, 1.0, 1e-9, 1.0, true},
        {"no MEL and no face target size", 1.04, 1.0, 0.0, 0.0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        nodes.clear();
        elements.clear();
        ids.clear();
        setMel(c.mel, c.faceTarget);
        grid(2, 3.0);
        const int x = at(1, 1);
        place(x, 3.0, c.y);
        const std::vector<Point> before = positions();
        ScaledTriangleMap map(c.scale);
        ASSERT_EQ(relocate(&map), 0);
        if (c.moves) {
            EXPECT_NEAR(position(x)[0], 3.0, 0.05);
            EXPECT_NEAR(position(x)[1], 3.0, 0.05);
        } else {
            // Nothing collected: no ring, no write-back (z stays).
            EXPECT_EQ(positions(), before);
        }
    }
}

TEST_F(ShortEdges, OnlyNodesWithExactlyOneShortEdgeAndALongOneMove)
{
    // Inner node (1, 1) of the unit grid with MEL 0.5; fixed neighbours are
    // pulled toward it to make its edges short.
    struct Case {
        const char* name;
        std::vector<std::array<double, 3>> fixedMoves;  // node index (i + 3 j), u, v
        bool moves;
    };
    const Case cases[] = {
        {"one short edge", {{1, 1.0, 0.55}}, true},
        {"two short edges", {{1, 1.0, 0.55}, {3, 0.55, 1.0}}, false},
        {"every edge short", {{1, 1.0, 0.55}, {3, 0.55, 1.0}, {5, 1.45, 1.0}, {7, 1.0, 1.45}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        nodes.clear();
        elements.clear();
        ids.clear();
        setMel(0.5);
        grid(2, 1.0);
        for (const auto& m : c.fixedMoves)
            place(static_cast<int>(m[0]) + 1, m[1], m[2]);
        const std::vector<Point> before = positions();
        ASSERT_EQ(relocate(), 0);
        const Point p = position(at(1, 1));
        if (c.moves) {
            // Away from the short edge (at least MEL), and every fixed node
            // where it was.
            EXPECT_NE(p, before[static_cast<size_t>(at(1, 1) - 1)]);
            EXPECT_GT(std::hypot(p[0] - 1.0, p[1] - 0.55), 0.5);
            for (const auto& [id, node] : nodes)
                if (id != at(1, 1)) {
                    EXPECT_EQ(position(id)[0], before[static_cast<size_t>(id - 1)][0]);
                    EXPECT_EQ(position(id)[1], before[static_cast<size_t>(id - 1)][1]);
                }
        } else {
            EXPECT_EQ(positions(), before);
        }
    }
}

TEST_F(ShortEdges, TwoFreeNodesOfAShortEdgeBothMoveAndOnlyListedNodesAreWritten)
{
    // A 3 x 1 strip of unit squares with two free middle nodes at (1, 1) and
    // (2, 1) on a 3 x 2 grid: pulled together, both are candidates.  Node
    // ids 0 in the list are skipped; an unlisted node keeps its record.
    setMel(0.5);
    side = 3;
    for (int j = 0; j <= 2; ++j)
        for (int i = 0; i <= 3; ++i)
            addNode(i, j, (j == 1 && (i == 1 || i == 2)) ? 0 : 1);
    for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 3; ++i)
            addElement({j * 4 + i + 1, j * 4 + i + 2, (j + 1) * 4 + i + 2, (j + 1) * 4 + i + 1});
    const int a = 6, b = 7;  // (1, 1) and (2, 1)
    place(a, 1.3, 1.0);
    place(b, 1.7, 1.0);
    const Point unlistedBefore = position(1);
    ids = {0, a, b, 0};
    ASSERT_EQ(relocate(), 0);
    // Each moved away from the other (a first, then b seeing a's new place).
    EXPECT_LT(position(a)[0], 1.2);
    EXPECT_GT(position(b)[0], 1.8);
    EXPECT_GT(std::hypot(position(b)[0] - position(a)[0], position(b)[1] - position(a)[1]), 0.5);
    EXPECT_EQ(position(a)[2], 0.0);
    EXPECT_EQ(position(1), unlistedBefore);
}

TEST_F(ShortEdges, RejectedTrialKeepsThePositionButTheListIsWrittenBack)
{
    // An element of two nodes around the candidate is never good: the node
    // keeps its place; a ring was built, so the listed nodes are written
    // back (in the plane).
    setMel(0.5);
    grid(2, 1.0);
    const int x = at(1, 1);
    place(x, 1.0, 0.5);
    addElement({x, at(2, 1)});
    ASSERT_EQ(relocate(), 0);
    EXPECT_EQ(position(x), (Point{1.0, 0.5, 0.0}));
}

TEST_F(ShortEdges, RingOnTheNodeIsSkipped)
{
    // A flat triangle (x, p, a) with a lying on x and p close by: x's ring
    // is a alone, at its own place, which gives no search direction.  It
    // stays where it is (and finite).
    setMel(0.5);
    const int x = addNode(0.0, 0.0, 0);
    const int a = addNode(0.0, 0.0, 1);
    const int p = addNode(0.3, 0.0, 0);
    addElement({x, p, a});
    ShortEdgeRingTables tables;
    ScaledTriangleMap identity(1.0);
    ASSERT_EQ(collectShortEdgeNodeRings(&identity, nodes, elements, tables), 0);
    ASSERT_EQ(tables.rings.count(x), 1u);
    EXPECT_EQ(tables.rings.at(x), (std::vector<int>{a}));
    ASSERT_EQ(relocate(), 0);
    EXPECT_EQ(position(x), (Point{0.0, 0.0, 0.0}));
}

TEST_F(ShortEdges, RingsRunCounterClockwiseFromTheSmallestNeighbour)
{
    // A fan of six triangles around x (id 1) with ring ids not in ring
    // order; the neighbour at angle 0 is pulled in to give one short edge.
    setMel(0.5);
    const int x = addNode(0.0, 0.0, 0);
    const int order[6] = {5, 3, 7, 2, 6, 4};  // ids at angles 0, 60, ..., 300
    std::vector<int> angleOf(8, 0);
    for (int k = 0; k < 6; ++k)
        angleOf[static_cast<size_t>(order[k])] = k;
    // Ids 2..7 are made in id order, each at its angle.
    for (int id = 2; id <= 7; ++id) {
        const int k = angleOf[static_cast<size_t>(id)];
        const double angle = std::numbers::pi * k / 3.0;
        const double r = k == 0 ? 0.5 : 1.0;
        addNode(r * std::cos(angle), r * std::sin(angle), 1);
    }
    for (int k = 0; k < 6; ++k)
        addElement({x, order[k], order[(k + 1) % 6]});

    ShortEdgeRingTables tables;
    ScaledTriangleMap identity(1.0);
    ASSERT_EQ(collectShortEdgeNodeRings(&identity, nodes, elements, tables), 0);
    ASSERT_EQ(tables.rings.size(), 1u);
    // From id 2 (at 180 degrees) counter-clockwise: 6, 4, 5, 3, 7.
    EXPECT_EQ(tables.rings.at(x), (std::vector<int>{2, 6, 4, 5, 3, 7}));
    EXPECT_EQ(tables.nodeNeighbours.at(x), (std::set<int>{2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(tables.nodeElements.at(x).size(), 6u);
    EXPECT_EQ(tables.elementNodes.at(101), (std::vector<int>{x, 5, 3}));
    EXPECT_EQ(tables.parameterPositions.at(5), (std::array<double, 2>{0.5, 0.0}));
}

TEST_F(ShortEdges, MissingElementKeysAndNodesAreReported)
{
    struct Case {
        const char* name;
        bool dropKey;
        bool unknownNode;
        int result;
    };
    const Case cases[] = {
        {"complete", false, false, 0},
        {"element key missing", true, false, 1},
        {"node missing", false, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        nodes.clear();
        elements.clear();
        ids.clear();
        setMel(0.5);
        grid(2, 1.0);
        if (c.dropKey) {
            // Keys 1, 2, 4, 5: key 3 of four is missing (n = 4 looks at 1..4).
            elements[5] = elements[4];
            elements.erase(3);
        }
        if (c.unknownNode)
            elements[2].nodes[1] = 99;
        ShortEdgeRingTables tables;
        ScaledTriangleMap identity(1.0);
        EXPECT_EQ(collectShortEdgeNodeRings(&identity, nodes, elements, tables), c.result);
    }
}

}  // namespace
