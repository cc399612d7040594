// Ordered one-rings of shell-mesh nodes, over the node's own relations and
// over id tables, and the angle- and area-weighted node normals of a fan.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <stdexcept>
#include <string>
#include <vector>

#include "CUtilMeshFace.h"
#include "PlateMeshFixture.h"

namespace {

using NodeRings = PlateMeshTest;

bool joins(const IElement* element, const INode* a, const INode* b)
{
    const ElementNodeList& nodes = element->queryNodeVector();
    return std::find(nodes.begin(), nodes.end(), a) != nodes.end() &&
           std::find(nodes.begin(), nodes.end(), b) != nodes.end();
}

bool joins(const qorElementNodeTable& table, int element, int a, int b)
{
    const std::vector<int>& nodes = table.at(element);
    return std::find(nodes.begin(), nodes.end(), a) != nodes.end() &&
           std::find(nodes.begin(), nodes.end(), b) != nodes.end();
}

std::vector<int> sorted(std::vector<int> ids)
{
    std::sort(ids.begin(), ids.end());
    return ids;
}

}  // namespace

TEST_F(NodeRings, InteriorNodeOfSixTrianglesGivesAClosedRing)
{
    INode* centre = node(0.5, 0.5);
    const std::vector<INode*> around = fan(centre, 6);

    // Over the node's relations: from its first neighbour, counter-clockwise
    // (each element walked from its right neighbour of the centre to its
    // left one), closing on the start.
    std::vector<INode*> ring;
    std::vector<IElement*> fanElements;
    bool boundary = true;
    ASSERT_EQ(CUtilMeshFace::getNodeOneRing(ring, fanElements, &boundary, centre), 0);
    EXPECT_FALSE(boundary);
    ASSERT_EQ(ring.size(), 6u);
    ASSERT_EQ(fanElements.size(), 6u);
    INode* adjacent[6] = {};
    ASSERT_EQ(centre->queryAdjacentNodes(adjacent), 6);
    EXPECT_EQ(ring[0], adjacent[0]);
    const size_t at = static_cast<size_t>(std::find(around.begin(), around.end(), ring[0]) - around.begin());
    ASSERT_LT(at, around.size());
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(ring[i], around[(at + i) % 6]) << i;
        EXPECT_TRUE(joins(fanElements[i], ring[i], ring[(i + 1) % 6])) << i;
    }
    EXPECT_EQ(sorted(idsOf(fanElements)), sorted(idsOf(elements())));

    // Over the id tables: closed, from the smallest neighbour id, each
    // element walked from the node before the centre to the node after it.
    const Tables t = tables();
    std::vector<int> ids, elementIds;
    bool open = true;
    ASSERT_EQ(CUtilMeshFace::getOrderedNodeRing(ids, elementIds, &open, centre->queryId(), t.neighbours,
                                                t.nodeElements, t.elementNodes),
              0);
    EXPECT_FALSE(open);
    ASSERT_EQ(ids.size(), 6u);
    ASSERT_EQ(elementIds.size(), 6u);
    EXPECT_EQ(ids[0], *t.neighbours.at(centre->queryId()).begin());
    EXPECT_EQ(sorted(ids), sorted(idsOf(around)));
    EXPECT_EQ(sorted(elementIds), sorted(idsOf(elements())));
    size_t first = 0;
    while (first < around.size() && around[first]->queryId() != ids[0])
        ++first;
    ASSERT_LT(first, around.size());
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(ids[i], around[(first + 6 - i) % 6]->queryId()) << i;
        EXPECT_TRUE(joins(t.elementNodes, elementIds[i], ids[i], ids[(i + 1) % 6])) << i;
    }
}

// An L of three quadrilaterals around the re-entrant corner (1, 1) of a
// 2 x 2 grid without its top right square (spacing 0.5).
TEST_F(NodeRings, BoundaryNodeOfThreeQuadrilateralsStartsAtAnEdgeOfOneElement)
{
    INode* g[3][3] = {};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            if (i < 2 || j < 2)
                g[i][j] = node(0.5 * i, 0.5 * j);
    INode* centre = g[1][1];
    IElement* bottomLeft = quad(g[0][0], g[1][0], g[1][1], g[0][1]);
    IElement* bottomRight = quad(g[1][0], g[2][0], g[2][1], g[1][1]);
    IElement* topLeft = quad(g[0][1], g[1][1], g[1][2], g[0][2]);
    ASSERT_LT(bottomLeft->queryId(), bottomRight->queryId());
    ASSERT_LT(bottomRight->queryId(), topLeft->queryId());

    // Over the relations: from (1, 2), whose edge with the centre carries
    // the top left quadrilateral only, clockwise to (2, 1).
    std::vector<INode*> ring;
    std::vector<IElement*> fanElements;
    bool boundary = false;
    ASSERT_EQ(CUtilMeshFace::getNodeOneRing(ring, fanElements, &boundary, centre), 0);
    EXPECT_TRUE(boundary);
    EXPECT_EQ(ring, (std::vector<INode*>{g[1][2], g[0][1], g[1][0], g[2][1]}));
    EXPECT_EQ(fanElements, (std::vector<IElement*>{topLeft, bottomLeft, bottomRight}));

    // Over the tables: the first element in id order whose node before the
    // centre lies on a boundary edge gives the start, (2, 1); the walk runs
    // counter-clockwise to (1, 2).
    const Tables t = tables();
    std::vector<int> ids, elementIds;
    bool open = false;
    ASSERT_EQ(CUtilMeshFace::getOrderedNodeRing(ids, elementIds, &open, centre->queryId(), t.neighbours,
                                                t.nodeElements, t.elementNodes),
              0);
    EXPECT_TRUE(open);
    EXPECT_EQ(ids, idsOf(std::vector<INode*>{g[2][1], g[1][0], g[0][1], g[1][2]}));
    EXPECT_EQ(elementIds, idsOf(std::vector<IElement*>{bottomRight, bottomLeft, topLeft}));
}

TEST_F(NodeRings, OneReversedElementIsWalkedAgainstItsOrientation)
{
    INode* centre = node(0.5, 0.5);
    std::vector<INode*> around;
    for (int i = 0; i < 6; ++i) {
        const double a = std::numbers::pi * i / 3.0;
        around.push_back(node(0.5 + 0.3 * std::cos(a), 0.5 + 0.3 * std::sin(a)));
    }
    for (size_t i = 0; i < 6; ++i) {
        INode* a = around[i];
        INode* b = around[(i + 1) % 6];
        if (i == 2)
            std::swap(a, b);
        tria(centre, a, b);
    }
    std::vector<INode*> ring;
    std::vector<IElement*> fanElements;
    bool boundary = true;
    ASSERT_EQ(CUtilMeshFace::getNodeOneRing(ring, fanElements, &boundary, centre), 2);
    EXPECT_FALSE(boundary);
    ASSERT_EQ(ring.size(), 6u);
    ASSERT_EQ(fanElements.size(), 6u);
    EXPECT_EQ(sorted(idsOf(ring)), sorted(idsOf(around)));
    EXPECT_EQ(sorted(idsOf(fanElements)), sorted(idsOf(elements())));
    for (size_t i = 0; i < 6; ++i)
        EXPECT_TRUE(joins(fanElements[i], ring[i], ring[(i + 1) % 6])) << i;
}

TEST_F(NodeRings, FansThatMeetOnlyAtTheNodeGiveNoRing)
{
    struct Case {
        const char* name;
        int fanSize;    // triangles per fan
        bool open;      // fans open (two more neighbours than elements)
    };
    for (const Case c : {Case{"two open fans", 2, true}, Case{"two closed fans", 3, false}}) {
        SCOPED_TRACE(c.name);
        restart();

        INode* centre = node(0.5, 0.5);
        fan(centre, c.open ? c.fanSize + 1 : c.fanSize, c.open);
        fan(centre, c.open ? c.fanSize + 1 : c.fanSize, c.open);
        std::vector<INode*> ring = {centre};
        std::vector<IElement*> fanElements;
        bool boundary = false;
        EXPECT_EQ(CUtilMeshFace::getNodeOneRing(ring, fanElements, &boundary, centre), 1);
        if (c.open) {
            // Only the open fans are told apart by their counts.
            const Tables t = tables();
            std::vector<int> ids, elementIds;
            bool open = false;
            EXPECT_EQ(CUtilMeshFace::getOrderedNodeRing(ids, elementIds, &open, centre->queryId(), t.neighbours,
                                                        t.nodeElements, t.elementNodes),
                      1);
        }
    }
}

TEST_F(NodeRings, ANodeMissingFromTheTablesRaisesOutOfRange)
{
    INode* centre = node(0.5, 0.5);
    fan(centre, 4);
    Tables t = tables();
    std::vector<int> ids, elementIds;
    bool open = false;
    EXPECT_THROW(CUtilMeshFace::getOrderedNodeRing(ids, elementIds, &open, 9999, t.neighbours, t.nodeElements,
                                                   t.elementNodes),
                 std::out_of_range);
    t.elementNodes.erase(t.elementNodes.begin());
    EXPECT_THROW(CUtilMeshFace::getOrderedNodeRing(ids, elementIds, &open, centre->queryId(), t.neighbours,
                                                   t.nodeElements, t.elementNodes),
                 std::out_of_range);
}

// ---- node normals of a fan of ring points ----

namespace {

using Point = std::array<double, 3>;

Point unit(Point p)
{
    const double l = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
    return {p[0] / l, p[1] / l, p[2] / l};
}

void expectNear(const double* got, const Point& want, const std::string& what)
{
    for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(got[c], want[static_cast<size_t>(c)], 1e-12) << what << " component " << c;
}

struct NormalCase {
    const char* name;
    std::vector<Point> ring;   // relative to the centre
    bool open;
    Point angleNormal;
    Point areaNormal;
    double areaLength;
};

std::vector<NormalCase> normalCases()
{
    const double s60 = std::sqrt(3.0) / 2.0;
    // A regular hexagon in the plane through the centre with normal n.
    const Point n = {1.0 / 3.0, 2.0 / 3.0, 2.0 / 3.0};
    const Point e1 = unit({2.0, -1.0, 0.0});
    const Point e2 = {n[1] * e1[2] - n[2] * e1[1], n[2] * e1[0] - n[0] * e1[2], n[0] * e1[1] - n[1] * e1[0]};
    std::vector<Point> hexagon;
    for (int i = 0; i < 6; ++i) {
        const double a = std::numbers::pi * i / 3.0;
        hexagon.push_back({std::cos(a) * e1[0] + std::sin(a) * e2[0], std::cos(a) * e1[1] + std::sin(a) * e2[1],
                           std::cos(a) * e1[2] + std::sin(a) * e2[2]});
    }
    // Two triangles folded by 90 degrees about the x axis: the first in
    // z = 0 (normal +z), the second in y = 0 (normal -y); their fan angles
    // are 120 and 120, or 120 and 60 degrees.
    const std::vector<Point> fold120 = {{-0.5, -s60, 0.0}, {1.0, 0.0, 0.0}, {-0.5, 0.0, s60}};
    const std::vector<Point> fold60 = {{-0.5, -s60, 0.0}, {1.0, 0.0, 0.0}, {0.5, 0.0, s60}};
    const std::vector<Point> square = {{1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, -1, 0}};
    return {
        {"tilted hexagon", hexagon, false, n, n, 6.0 * s60},
        {"flat fan of three 120-degree angles", {{1, 0, 0}, {-0.5, s60, 0}, {-0.5, -s60, 0}}, false, {0, 0, 1},
         {0, 0, 1}, 3.0 * s60},
        // Equal angles weigh the two normals alike; the areas are equal too.
        {"fold of 120 and 120 degrees", fold120, true, unit({0, -1, 1}), unit({0, -1, 1}), std::sqrt(1.5)},
        // Angles 2 pi / 3 and pi / 3 weigh 2 : 1; the areas still 1 : 1.
        {"fold of 120 and 60 degrees", fold60, true, unit({0, -1, 2}), unit({0, -1, 1}), std::sqrt(1.5)},
        // A collinear triangle (180 degrees) and one with a point on the
        // centre add nothing.
        {"collinear triangle", {{-1, 0, 0}, {1, 0, 0}, {0, 1, 0}}, true, {0, 0, 1}, {0, 0, 1}, 1.0},
        {"ring point on the centre", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, true, {0, 0, 1}, {0, 0, 1}, 1.0},
        // Open, the pair (last, first) is left out; closed it counts.
        {"open square", square, true, {0, 0, 1}, {0, 0, 1}, 3.0},
        {"closed square", square, false, {0, 0, 1}, {0, 0, 1}, 4.0},
    };
}

std::vector<std::vector<double>> placed(const Point& centre, const std::vector<Point>& ring)
{
    std::vector<std::vector<double>> out;
    for (const Point& p : ring)
        out.push_back({centre[0] + p[0], centre[1] + p[1], centre[2] + p[2], 99.0});
    return out;
}

}  // namespace

TEST(FanNormals, FansGiveTheirAngleAndAreaWeightedNormals)
{
    const Point centre = {1.0, -2.0, 3.0};
    for (const NormalCase& c : normalCases()) {
        const auto ring = placed(centre, c.ring);
        double angle[3] = {7, 8, 9};
        EXPECT_FALSE(CUtilMeshFace::computeAngleWeightedNodeNormal(centre.data(), ring, !c.open, angle)) << c.name;
        expectNear(angle, c.angleNormal, std::string(c.name) + " angle-weighted");
        double area[3] = {7, 8, 9};
        EXPECT_NEAR(CUtilMeshFace::computeAreaWeightedNodeNormal(area, centre.data(), ring, c.open), c.areaLength,
                    1e-12)
            << c.name;
        expectNear(area, c.areaNormal, std::string(c.name) + " area-weighted");
    }
}

TEST(FanNormals, CancellingNormalsLeaveTheAngleWeightedOutputAndGiveZeroArea)
{
    struct Case {
        const char* name;
        std::vector<Point> ring;
        bool open;
    };
    const std::vector<Case> cases = {
        // The second triangle folds back onto the first.
        {"folded back", {{1, 0, 0}, {0, 1, 0}, {1, 0, 0}}, true},
        // Two points closed: the triangle and its reverse.
        {"two points closed", {{1, 0, 0}, {0, 1, 0}}, false},
        {"no ring points", {}, false},
    };
    const Point centre = {0.5, 0.5, 0.0};
    for (const Case& c : cases) {
        const auto ring = placed(centre, c.ring);
        double angle[3] = {7, 8, 9};
        EXPECT_TRUE(CUtilMeshFace::computeAngleWeightedNodeNormal(centre.data(), ring, !c.open, angle)) << c.name;
        expectNear(angle, {7, 8, 9}, c.name);
        double area[3] = {7, 8, 9};
        EXPECT_EQ(CUtilMeshFace::computeAreaWeightedNodeNormal(area, centre.data(), ring, c.open), 0.0) << c.name;
        expectNear(area, {0, 0, 0}, c.name);
    }
}

TEST(FanNormals, ARingPointWithoutThreeValuesRaisesOutOfRange)
{
    const double centre[3] = {0, 0, 0};
    const std::vector<std::vector<double>> ring = {{1, 0, 0}, {0, 1}};
    double normal[3] = {0, 0, 0};
    EXPECT_THROW(CUtilMeshFace::computeAngleWeightedNodeNormal(centre, ring, false, normal), std::out_of_range);
    EXPECT_THROW(CUtilMeshFace::computeAreaWeightedNodeNormal(normal, centre, ring, true), std::out_of_range);
}
