// Checks of a family's planar mesh, the fold repair in space and the
// crossing report of a single loop.
#include <algorithm>
#include <string>

#include "NodeLoopMesherTestBase.h"

namespace nlmesher {
namespace {

using NodeLoopChecks = NodeLoopMesherTest;

// The unit square loop 0..3 and its centre 4.
std::vector<PlacedPoint> unitSquare() { return {flat(0, 0), flat(1, 0), flat(1, 1), flat(0, 1)}; }

TEST_F(NodeLoopChecks, PlanarValidityLooksAtTheSignedUvAreaOfEveryElement)
{
    struct Case {
        const char* name;
        double centreU, centreV;  // (u,v) of the centre node
        bool flip;                // one triangle given clockwise
        int generatorType, shape;
        bool valid;
    };
    const Case cases[] = {
        {"counter-clockwise fan", 0.5, 0.5, false, 0, 3, true},
        {"one clockwise triangle", 0.5, 0.5, true, 0, 3, false},
        // Area 1e-7 in (u,v) although the 3-D triangle is fine.
        {"nearly flat in the plane", 0.5, 2e-7, false, 0, 3, false},
        {"generator type 2 is not tested", 0.5, 0.5, true, 2, 3, true},
        {"quadrilateral families are not tested", 0.5, 0.5, true, 0, 4, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        PlacedPoint centre{{0.5, 0.5, 0.0}, {c.centreU, c.centreV}};
        ASSERT_NE(makeFamily(1, unitSquare(), {centre}), nullptr);
        if (c.flip)
            triangle(4, 1, 0);
        else
            triangle(4, 0, 1);
        triangle(4, 1, 2);
        triangle(4, 2, 3);
        triangle(4, 3, 0);
        m_pzFamily->setGeneratorType(c.generatorType);
        m_pzFamily->setElementShape(c.shape);
        EXPECT_EQ(mesher().is2DMeshValid(m_pzFamily), c.valid);
    }
}

TEST_F(NodeLoopChecks, AFamilyWithoutElementsIsValidAndHasNoDegenerateTriangle)
{
    ASSERT_NE(makeFamily(1, unitSquare()), nullptr);
    EXPECT_TRUE(mesher().is2DMeshValid(m_pzFamily));
    EXPECT_FALSE(mesher().hasDegenerateTriangle(m_pzFamily));
    EXPECT_FALSE(mesher().fix3d(m_pzFamily));
    EXPECT_FALSE(mesher().is2DMeshValid(nullptr));
    EXPECT_FALSE(mesher().hasDegenerateTriangle(nullptr));
}

TEST_F(NodeLoopChecks, DegenerateTrianglesAreSliversAbove179point9DegreesAndZeroLengthEdges)
{
    struct Case {
        const char* name;
        PlacedPoint third;
        int shape;
        bool degenerate;
    };
    // Corners (0,0,0), (2,0,0) and the third point.
    const Case cases[] = {
        {"well shaped", {{1.0, 1.0, 0.0}, {1, 1}}, 3, false},
        // Angle at (1, 1e-4) is about 179.989 degrees.
        {"sliver", {{1.0, 1e-4, 0.0}, {1, 1}}, 3, true},
        // Angle at (1, 1e-2): about 178.9 degrees.
        {"flat but below the limit", {{1.0, 1e-2, 0.0}, {1, 1}}, 3, false},
        {"coinciding corners", {{0.0, 0.0, 0.0}, {1, 1}}, 3, true},
        {"quadrilateral family", {{1.0, 1e-4, 0.0}, {1, 1}}, 4, false},
        // The sliver in space whose (u,v) triangle is fine.
        {"sliver at scale 1e4", {{1.0, 1e-4, 0.0}, {1, 1}}, 3, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        const double scale = std::string(c.name) == "sliver at scale 1e4" ? 1e4 : 1.0;
        PlacedPoint a{{0.0, 0.0, 0.0}, {0, 0}};
        PlacedPoint b{{2.0 * scale, 0.0, 0.0}, {2, 0}};
        PlacedPoint t = c.third;
        for (double& x : t.xyz)
            x *= scale;
        ASSERT_NE(makeFamily(1, {a, b, t}), nullptr);
        triangle(0, 1, 2);
        m_pzFamily->setElementShape(c.shape);
        EXPECT_EQ(mesher().hasDegenerateTriangle(m_pzFamily), c.degenerate);
    }
}

// Shared edge p = 0, q = 1; T1 = (p, q, r = 2) faces +z; T2 = (q, p, s = 3)
// with s on r's side faces -z: folded over p-q.
TEST_F(NodeLoopChecks, AFoldedPairIsReplacedByTheOtherDiagonalOnce)
{
    ASSERT_NE(makeFamily(1, {flat(0, 0), flat(2, 0), flat(1, 2), flat(1, 1)}), nullptr);
    triangle(0, 1, 2);
    triangle(1, 0, 3);
    EXPECT_TRUE(mesher().fix3d(m_pzFamily));
    // (s, r, p) and (r, s, q), both facing +z like T1.
    EXPECT_EQ(triangles(), (std::vector<std::vector<int>>{{3, 2, 0}, {2, 3, 1}}));
    // The result is no longer folded: a second repair changes nothing.
    EXPECT_FALSE(mesher().fix3d(m_pzFamily));
    EXPECT_EQ(triangles(), (std::vector<std::vector<int>>{{3, 2, 0}, {2, 3, 1}}));
}

TEST_F(NodeLoopChecks, AFoldedPairWhoseSwapFoldsTooStaysAndNoRepairRunsForType2OrQuads)
{
    struct Case {
        const char* name;
        PlacedPoint s;
        int generatorType, shape;
    };
    const Case cases[] = {
        // (s, r, p) faces +z, (r, s, q) faces -z.
        {"swap would fold", flat(3, 1), 0, 3},
        {"generator type 2", flat(1, 1), 2, 3},
        {"quadrilateral family", flat(1, 1), 0, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        ASSERT_NE(makeFamily(1, {flat(0, 0), flat(2, 0), flat(1, 2), c.s}), nullptr);
        triangle(0, 1, 2);
        triangle(1, 0, 3);
        m_pzFamily->setGeneratorType(c.generatorType);
        m_pzFamily->setElementShape(c.shape);
        EXPECT_FALSE(mesher().fix3d(m_pzFamily));
        EXPECT_EQ(triangles(), (std::vector<std::vector<int>>{{0, 1, 2}, {1, 0, 3}}));
    }
}

// T1 = (0, 1, 2) is folded against T2 over edge 0-1 and against T3 over
// edge 1-2: after the first swap T1 is not touched again.
TEST_F(NodeLoopChecks, ATriangleTakesPartInOneSwapPerRepair)
{
    ASSERT_NE(makeFamily(1, {flat(0, 0), flat(2, 0), flat(1, 2), flat(1, 1), flat(1.2, 0.9)}), nullptr);
    triangle(0, 1, 2);
    triangle(1, 0, 3);
    triangle(2, 1, 4);
    EXPECT_TRUE(mesher().fix3d(m_pzFamily));
    const std::vector<std::vector<int>> result = triangles();
    ASSERT_EQ(result.size(), 3u);
    EXPECT_EQ(result[0], (std::vector<int>{2, 1, 4}));
    EXPECT_EQ(result[1], (std::vector<int>{3, 2, 0}));
    EXPECT_EQ(result[2], (std::vector<int>{2, 3, 1}));
}

// The bow tie 0 (0,0), 1 (2,2), 2 (2,0), 3 (0,2): segment 2-3 crosses the
// earlier segment 0-1.
TEST_F(NodeLoopChecks, ACrossingSegmentOfASingleLoopNegatesTheCallersIdsOfItsNodes)
{
    ASSERT_NE(makeFamily(1, {flat(0, 0), flat(2, 2), flat(2, 0), flat(0, 2)}), nullptr);
    std::vector<IMeshNodeLoop*> loops(1, nullptr);
    ASSERT_EQ(m_pzFamily->getNodeLoops(loops.data()), 1);
    NodeLoopNodeMap map;
    std::vector<int> found;
    EXPECT_EQ(mesher().check2DMeshLoopsIntersections(m_pzFamily, 1, loops.data(), map, found), 0);
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, (std::vector<int>{3, 4}));

    std::vector<int> callerIds = {11, 12, 13, 14};
    found.push_back(3);  // a repeated id counts once
    mesher().markIntersectionNodes(m_pzFamily, callerIds.data(), found);
    EXPECT_EQ(callerIds, (std::vector<int>{11, 12, -13, -14}));
    EXPECT_TRUE(found.empty());

    // A second report of the same crossing (the retry of a request) leaves
    // the entries negative.
    std::vector<int> again = {3, 4};
    mesher().markIntersectionNodes(m_pzFamily, callerIds.data(), again);
    EXPECT_EQ(callerIds, (std::vector<int>{11, 12, -13, -14}));

    // Without a caller array nothing is marked and the list is emptied.
    std::vector<int> more = {3};
    mesher().markIntersectionNodes(m_pzFamily, nullptr, more);
    EXPECT_TRUE(more.empty());
}

TEST_F(NodeLoopChecks, OnlyASingleLoopIsAnalysedForCrossings)
{
    std::vector<IMeshNodeLoop*> loops(2, nullptr);
    ASSERT_NE(makeFamily(1, {flat(0, 0), flat(2, 2), flat(2, 0), flat(0, 2)}), nullptr);
    ASSERT_EQ(m_pzFamily->getNodeLoops(loops.data()), 1);
    loops[1] = loops[0];
    NodeLoopNodeMap map;
    std::vector<int> found;
    EXPECT_EQ(mesher().check2DMeshLoopsIntersections(m_pzFamily, 2, loops.data(), map, found), 1);
    EXPECT_TRUE(found.empty());
    EXPECT_EQ(mesher().check2DMeshLoopsIntersections(m_pzFamily, 0, loops.data(), map, found), 1);

    // A simple loop has no crossing.
    restart();
    ASSERT_NE(makeFamily(1, unitSquare()), nullptr);
    ASSERT_EQ(m_pzFamily->getNodeLoops(loops.data()), 1);
    EXPECT_EQ(mesher().check2DMeshLoopsIntersections(m_pzFamily, 1, loops.data(), map, found), 0);
    EXPECT_TRUE(found.empty());
}

}  // namespace
}  // namespace nlmesher
