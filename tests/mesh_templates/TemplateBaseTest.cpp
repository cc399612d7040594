// The template base: loops and node map, corners and inner origin, the
// parameter block and flags, and the quality check of what a template built.
#include <gtest/gtest.h>

#include <vector>

#include "AMeshTemplate.h"
#include "TemplateRingFixture.h"

namespace {

using namespace qortest_templates;

// A 4 x 4 box with a 2 x 2 hole, h = 1: outer ids 1..16, inner 101..108.
TemplateRing boxRingOf16And8()
{
    // The box corners carry ids 1, 5, 9 and 13, and the hole starts with 101 at (1, 1). The
    // element lists and corner indices in the tests below rest on this numbering.
    TemplateRing ring;
    const int outerSides[4] = {4, 4, 4, 4};
    const int innerSides[4] = {2, 2, 2, 2};
    ring.outer = rectangleLoop(outerSides, 1.0, 0.0, 0.0, 1);
    ring.inner = rectangleLoop(innerSides, 1.0, 1.0, 1.0, 101);
    return ring;
}

}  // namespace

TEST(MeshTemplateBase, StoresParametersFlagsAndPlainValues)
{
    AMeshTemplate base;
    // Filled with 9 so that the zeros expected next must have been written by queryParameters. The
    // base reports type 0 whatever block it was given.
    int block[6] = {9, 9, 9, 9, 9, 9};
    EXPECT_EQ(base.queryParameters(block), 0);
    EXPECT_EQ(std::vector<int>(block, block + 6), std::vector<int>(6, 0));
    const int given[6] = {24, 1, 0, 1, 22, 3};
    base.setParameters(given);
    EXPECT_EQ(base.queryParameters(block), 0);
    EXPECT_EQ(std::vector<int>(block, block + 6), std::vector<int>(given, given + 6));
    base.setOption(5);
    EXPECT_EQ(base.queryOption(), 5);
    EXPECT_EQ(base.queryReservedValue(), 0);
    EXPECT_EQ(base.queryReservedCount(), 0);
    int object = 0;
    base.setUserObject(&object);
    EXPECT_EQ(base.queryUserObject(), &object);
    EXPECT_EQ(base.queryMarkOutput(), 0);
    EXPECT_EQ(base.queryTemplateRequested(), 0);
    base.setMarkOutput(1);
    base.setTemplateRequested(1);
    EXPECT_EQ(base.queryMarkOutput(), 1);
    EXPECT_EQ(base.queryTemplateRequested(), 1);
    base.setMaxNodeId(77);
    EXPECT_EQ(base.queryMaxNodeId(), 77);
    // No corners yet: the indices stay at -1 and nothing is reported.
    int indices[4] = {5, 5, 5, 5};
    EXPECT_EQ(base.queryCorners(indices, nullptr), 0);
    EXPECT_EQ(indices[0], 5);
    // More than four corners are cut to four.
    const int eight[8] = {0, 1, 2, 3, 4, 5, 6, 7};
    const double points[16] = {0, 0, 1, 0, 1, 1, 0, 1, 2, 2, 3, 3, 4, 4, 5, 5};
    base.setCorners(8, eight, points);
    double out[8] = {};
    EXPECT_EQ(base.queryCorners(indices, out), 4);
    EXPECT_EQ(indices[3], 3);
    // Entry 5 is the v of the third corner (1, 1): coordinates are packed as u, v pairs, and the
    // array of 8 doubles has room for just the four corners kept.
    EXPECT_EQ(out[5], 1.0);
}

TEST(MeshTemplateBase, LoopsEnterTheNodeMapOncePerIdAndNeverIdZero)
{
    AMeshTemplate base;
    base.setLoops(0, nullptr);
    base.setLoops(2, nullptr);
    // Three stale entries go in so that the empty result shows queryLoops replacing the vector's
    // content, not appending to it.
    std::vector<CPassContourloop*> loops(3, nullptr);
    base.queryLoops(loops);
    EXPECT_TRUE(loops.empty()) << "no loops taken for a count of 0 or no array";

    // Four points give two map records: the second 5 does not replace the first, which keeps u =
    // 0.0 and not 2.0, and the point with id 0 gets no record. Looking up a point with id 0
    // therefore finds nothing.
    const int ids[4] = {5, 0, 5, 8};
    const double u[4] = {0.0, 1.0, 2.0, 3.0};
    const double v[4] = {0.5, 1.5, 2.5, 3.5};
    const double sizes[4] = {0.1, 0.2, 0.3, 0.4};
    CPassContourloop loop(4, 1, ids, u, v, sizes);
    CPassContourloop* given[2] = {&loop, nullptr};
    base.setLoops(2, given);
    base.queryLoops(loops);
    ASSERT_EQ(loops.size(), 2u);
    EXPECT_EQ(loops[0], &loop);
    EXPECT_EQ(loops[1], nullptr) << "an absent loop leaves its entry empty";
    const NodeMap2D& map = base.queryNodeMap();
    EXPECT_EQ(map.size(), 2u);
    EXPECT_EQ(map.count(0), 0u);
    ASSERT_EQ(map.count(5), 1u);
    EXPECT_EQ(map.at(5).u, 0.0) << "the first record of an id stays";
    EXPECT_EQ(map.at(5).w, 0.1);
    EXPECT_EQ(map.at(5).band, -1);
    EXPECT_EQ(map.at(8).v, 3.5);
    // Building without an inner loop fails.
    std::vector<PlanarNodeRecord> nodes;
    std::vector<PlanarElementRecord> elements;
    // The null inner loop was stored by setLoops without an error; it is buildMesh that reports
    // it, with 1.
    EXPECT_EQ(base.buildMesh(nodes, elements), 1);
    EXPECT_TRUE(elements.empty());
}

TEST(MeshTemplateBase, CornersTurnAClockwiseOuterLoopInPlace)
{
    TemplateRing ring = boxRingOf16And8();
    // Point 1 stays first, so the loops now run 1, 16, 15 and so on, and 101, 108, 107 and so on.
    // Id 2 at index 1 afterwards shows that the direction was restored without moving the start.
    ring.outer.reverse();
    ring.inner.reverse();
    AMeshTemplate base;
    ring.load(base);
    ASSERT_EQ(base.findCorners(), 0);
    // Reversed in place, ids, coordinates and sizes together, first point first.
    EXPECT_EQ(ring.outerLoop->m_NodeIds[0], 1);
    EXPECT_EQ(ring.outerLoop->m_NodeIds[1], 2);
    EXPECT_EQ(ring.outerLoop->m_U[1], 1.0);
    EXPECT_EQ(ring.innerLoop->m_NodeIds[1], 102);
    int indices[4];
    double points[8];
    ASSERT_EQ(base.queryCorners(indices, points), 4);
    EXPECT_EQ(std::vector<int>(indices, indices + 4), (std::vector<int>{0, 4, 8, 12}));
    EXPECT_EQ(points[2], 4.0);
    EXPECT_EQ(points[3], 0.0);
    ASSERT_EQ(base.findInnerOrigin(), 0);
    EXPECT_EQ(base.queryInnerOriginIndex(), 0);
}

TEST(MeshTemplateBase, InnerOriginTakesTheFirstOfEqualNearestPoints)
{
    AMeshTemplate base;
    const int outerIds[4] = {1, 2, 3, 4};
    const double ou[4] = {0, 4, 4, 0}, ov[4] = {0, 0, 4, 4}, os[4] = {1, 1, 1, 1};
    // Points 1 and 3 of the inner loop lie at the same distance from (0, 0).
    const int innerIds[4] = {11, 12, 13, 14};
    // Squared distances from the first corner are 18, 5, 8 and 5. The tie goes to index 1, the
    // earlier point; a rule that took the later one would give 3.
    const double iu[4] = {3, 1, 2, 2}, iv[4] = {3, 2, 2, 1}, is[4] = {1, 1, 1, 1};
    CPassContourloop outer(4, 1, outerIds, ou, ov, os);
    CPassContourloop inner(4, 1, innerIds, iu, iv, is);
    CPassContourloop* loops[2] = {&outer, &inner};
    base.setLoops(2, loops);
    // The search measures from the first corner, so it needs findCorners or setCorners before it
    // and returns 1 without them.
    EXPECT_EQ(base.findInnerOrigin(), 1) << "no corners yet";
    const int indices[4] = {0, 1, 2, 3};
    const double points[8] = {0, 0, 4, 0, 4, 4, 0, 4};
    base.setCorners(4, indices, points);
    ASSERT_EQ(base.findInnerOrigin(), 0);
    EXPECT_EQ(base.queryInnerOriginIndex(), 1);
}

// The quality check: quadrilaterals of loop points must keep a Jacobian
// ratio of 0.2; those with a node the template made are judged only for
// inversion; those with a node nobody knows are skipped.
TEST(MeshTemplateBase, QualityCheckJudgesLoopQuadsByRatioAndNewNodeQuadsByInversion)
{
    // Points 1 to 4 lie on one line, so the sliver has no area at all. In the poor quad 2, 4, 501,
    // 101 the corner cross products run from 0.1 at point 4 to 2.9 at 101, all positive, which is
    // enough only because 501 is a new node. The bow-tie has a positive total area of 0.1 but
    // turns the wrong way at 500 and 101, so judging by area alone would miss it.
    struct Case {
        const char* what;
        std::vector<PlanarElementRecord> elements;
        int expected;
    };
    auto quad = [](int a, int b, int c, int d) {
        PlanarElementRecord element;
        element.id = 1;
        element.nodeCount = 4;
        element.nodes[0] = a;
        element.nodes[1] = b;
        element.nodes[2] = c;
        element.nodes[3] = d;
        return element;
    };
    // Loop points 1..16 of the 4 x 4 box, 101..108 of the hole; new node 500
    // at (0.2, 0.8), 501 at (3.9, 0.05).
    const std::vector<Case> cases = {
        {"good loop-point quad", {quad(2, 3, 102, 101)}, 0},
        {"flat loop-point sliver", {quad(1, 2, 3, 4)}, 1},
        {"clockwise loop-point quad", {quad(101, 102, 3, 2)}, 1},
        {"good quad with a new node", {quad(1, 2, 101, 500)}, 0},
        {"poor but upright quad with a new node", {quad(2, 4, 501, 101)}, 0},
        {"bow-tie with a new node", {quad(1, 2, 500, 101)}, 1},
        {"clockwise quad with a new node", {quad(500, 101, 2, 1)}, 1},
        {"a node nobody knows", {quad(1, 2, 3, 999)}, 0},
        {"triangle records are not judged", {[] {
             // Points 1, 2 and 3 are collinear, so this triangle would fail if the check looked at
             // it.
             PlanarElementRecord tria;
             tria.nodeCount = 3;
             tria.nodes[0] = 1;
             tria.nodes[1] = 2;
             tria.nodes[2] = 3;
             return tria;
         }()},
         0},
    };
    for (const Case& c : cases) {
        // Ring and template are new for each case, because elements collect in the template and
        // one bad quad would fail the cases after it.
        TemplateRing ring = boxRingOf16And8();
        AMeshTemplate base;
        ring.load(base);
        PlanarNodeRecord created;
        created.id = 500;
        created.u = 0.2;
        created.v = 0.8;
        base.addNode(created);
        created.id = 501;
        created.u = 3.9;
        created.v = 0.05;
        base.addNode(created);
        for (const PlanarElementRecord& element : c.elements)
            base.addElement(element);
        EXPECT_EQ(base.checkElementQuality(), c.expected) << c.what;
    }
}

// The base class can mesh 20 and 12 points itself, with no derived class involved. Half of the 32
// boundary points gives 16 elements, and the area 25 - 9 = 16 makes an average of 1 per element.
TEST(MeshTemplateBase, BaseBuildsTheRingOfTwentyAndTwelvePoints)
{
    TemplateRing ring;
    const int outerSides[4] = {5, 5, 5, 5};
    const int innerSides[4] = {3, 3, 3, 3};
    ring.outer = rectangleLoop(outerSides, 1.0, 0.0, 0.0, 1);
    ring.inner = rectangleLoop(innerSides, 1.0, 1.0, 1.0, 101);
    AMeshTemplate base;
    ASSERT_EQ(ring.build(base), 0);
    EXPECT_EQ(ring.elements.size(), 16u);
    EXPECT_TRUE(ring.nodes.empty());
    const RingAudit audit = auditRing(ring);
    EXPECT_EQ(audit.nonPositive, 0);
    EXPECT_EQ(audit.openInteriorEdges, 0);
    EXPECT_EQ(audit.boundaryEdgesOnce, 32);
    EXPECT_NEAR(audit.area, 25.0 - 9.0, 1e-12);
    for (size_t k = 0; k < ring.elements.size(); ++k) {
        EXPECT_EQ(ring.elements[k].id, static_cast<int>(k) + 1);
        EXPECT_EQ(ring.elements[k].kind, -1);
        EXPECT_EQ(ring.elements[k].reserved, 0);
    }
}
