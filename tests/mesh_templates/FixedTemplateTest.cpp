// The template factory of the box shaper and the fixed box templates: which
// template a type and point counts give, the rings each builds, and the
// first-side, count and quality failures.
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "CBoxMTFixed.h"
#include "CBoxMTTransfinite.h"
#include "CBoxShaper.h"
#include "TemplateRingFixture.h"

namespace {

using namespace qortest_templates;

// Takes ownership of the raw pointer, so a refused request becomes an empty unique_ptr. The shaper
// is a local and is gone when the caller uses the template, which therefore must not depend on it.
std::unique_ptr<AMeshTemplate> factoryTemplate(int type, int loops, int outer, int inner)
{
    CBoxShaper shaper;
    // The factory gets running totals, not counts: 14 outer and 6 inner points go in as 14, 20,
    // 24. The last entry describes a third loop of 4 points for the rows that ask for 3 loops.
    const int ends[3] = {outer, outer + inner, outer + inner + 4};
    return std::unique_ptr<AMeshTemplate>(shaper.createTemplate(type, loops, ends, nullptr, nullptr, nullptr,
                                                                nullptr));
}

// One fixed template: the type that asks for it, its point counts, the type
// and variant it reports, the side intervals of a box it meshes and whether
// its hole is a concentric box (corner templates) or the box scaled by 0.5.
struct FixedCase {
    const char* name;
    int typeAsked;
    int outer;
    int inner;
    int typeReported;
    int variant;
    // Interval counts, which add up to the outer point count, as 3 + 4 + 3 + 4 = 14, since each
    // corner counts once, as the start of its side.
    int sides[4];
    // When true, each hole side has two intervals fewer than its box side, so inner is outer minus
    // 8; when false, both loops have the same count.
    bool cornerQuads;
};

const std::vector<FixedCase>& fixedCases()
{
    // Tests below pick rows 1, 3 and 15 by index, so a row inserted above them changes what they
    // get.
    static const std::vector<FixedCase> cases = {
        {"CBoxMT4H111", 1, 20, 12, 1, 1, {5, 5, 5, 5}, true},
        {"CBoxMT61211 first side 3", 2, 14, 6, 2, 1, {3, 4, 3, 4}, true},
        {"CBoxMT61211 first side 4", 2, 14, 6, 2, 1, {4, 3, 4, 3}, true},
        {"CBoxMT82112", 7, 16, 8, 5, 2, {4, 4, 4, 4}, true},
        {"CBoxMT101211", 9, 18, 10, 9, 1, {5, 4, 5, 4}, true},
        {"CBoxMT12H111", 10, 20, 12, 10, 1, {5, 5, 5, 5}, true},
        {"CBoxMT141211 first side 5", 11, 22, 14, 11, 1, {5, 6, 5, 6}, true},
        {"CBoxMT141211 first side 6", 11, 22, 14, 11, 1, {6, 5, 6, 5}, true},
        {"CBoxMT162111", 12, 24, 16, 12, 1, {6, 6, 6, 6}, true},
        {"CBoxMT181211 first side 4", 14, 18, 18, 14, 1, {4, 5, 4, 5}, false},
        {"CBoxMT181211 first side 5", 14, 18, 18, 14, 1, {5, 4, 5, 4}, false},
        {"CBoxMT181212 first side 6", 15, 26, 18, 15, 2, {6, 7, 6, 7}, true},
        {"CBoxMT181212 first side 7", 15, 26, 18, 15, 2, {7, 6, 7, 6}, true},
        {"CBoxMT20H111", 16, 20, 20, 16, 1, {5, 5, 5, 5}, false},
        {"CBoxMT20H112", 17, 28, 20, 17, 2, {7, 7, 7, 7}, true},
        {"CBoxMT20H113", 18, 20, 20, 18, 3, {5, 5, 5, 5}, false},
        {"CBoxMT221211", 19, 30, 22, 19, 1, {8, 7, 8, 7}, true},
        {"CBoxMT242111", 20, 32, 24, 20, 1, {8, 8, 8, 8}, true},
    };
    return cases;
}

// The box of the case (h = scale) and its hole.
TemplateRing fixedRing(const FixedCase& c, double scale = 1.0)
{
    TemplateRing ring;
    ring.outer = rectangleLoop(c.sides, scale, 0.0, 0.0, 1);
    if (c.cornerQuads) {
        const int innerSides[4] = {c.sides[0] - 2, c.sides[1] - 2, c.sides[2] - 2, c.sides[3] - 2};
        ring.inner = rectangleLoop(innerSides, scale, scale, scale, 101);
    } else {
        ring.inner = scaledLoop(ring.outer, 0.5 * c.sides[0] * scale, 0.5 * c.sides[1] * scale, 0.5, 101);
    }
    return ring;
}

}  // namespace

// Type 0 lets the counts choose; a fixed type has to fit the counts as well, so type 7 on 14 and 6
// points gives nothing although type 0 finds a template there. Where two templates share counts,
// type 0 takes types 1 and 16, while 10 and 18 must be asked for. Counts such as 16 and 10 give no
// template under type 0; it does not fall back to the transfinite one.
TEST(BoxTemplateFactory, ChoosesByTypeAndPointCounts)
{
    struct Case {
        int type, loops, outer, inner;
        int typeReported;  // -1: no template
        int variant;
    };
    const std::vector<Case> cases = {
        {0, 2, 14, 6, 2, 1},    {2, 2, 14, 6, 2, 1},    {7, 2, 14, 6, -1, 0},   {0, 2, 16, 8, 5, 2},
        {0, 2, 18, 10, 9, 1},   {0, 2, 18, 18, 14, 1},  {0, 2, 20, 12, 1, 1},   {0, 2, 20, 20, 16, 1},
        {0, 2, 22, 14, 11, 1},  {0, 2, 24, 16, 12, 1},  {0, 2, 26, 18, 15, 2},  {0, 2, 28, 20, 17, 2},
        {0, 2, 30, 22, 19, 1},  {0, 2, 32, 24, 20, 1},  {10, 2, 20, 12, 10, 1}, {18, 2, 20, 20, 18, 3},
        {18, 2, 28, 20, -1, 0}, {1, 2, 20, 20, -1, 0},  {0, 2, 16, 10, -1, 0},  {0, 2, 15, 7, -1, 0},
        {22, 2, 15, 9, 22, 6},  {2, 2, 15, 9, -1, 0},   {22, 1, 20, 20, -1, 0}, {22, 3, 20, 20, -1, 0},
        {0, 3, 14, 6, -1, 0},   {2, 3, 14, 6, -1, 0},   {3, 2, 14, 6, -1, 0},   {8, 2, 16, 8, -1, 0},
        {13, 2, 18, 18, -1, 0}, {21, 2, 20, 20, -1, 0}, {23, 2, 20, 20, -1, 0}, {-1, 2, 14, 6, -1, 0},
        {0, 2, 14, -6, -1, 0},
    };
    for (const Case& c : cases) {
        const std::string what = "type " + std::to_string(c.type) + ", " + std::to_string(c.loops) + " loops, " +
                                 std::to_string(c.outer) + " and " + std::to_string(c.inner) + " points";
        const std::unique_ptr<AMeshTemplate> made = factoryTemplate(c.type, c.loops, c.outer, c.inner);
        if (c.typeReported < 0) {
            EXPECT_EQ(made, nullptr) << what;
            continue;
        }
        ASSERT_NE(made, nullptr) << what;
        int block[6];
        EXPECT_EQ(made->queryParameters(block), c.typeReported) << what;
        EXPECT_EQ(block[0], c.variant) << what;
        EXPECT_EQ(made->queryOption(), 1) << what;
        EXPECT_EQ(made->queryReservedValue(), 0) << what;
    }
    // Two classes each can mesh the 20 and 12 and the 20 and 20 rings, so the class is checked
    // too. The temporary unique_ptr lives to the end of the full expression, which keeps the
    // pointer valid during the cast.
    EXPECT_NE(dynamic_cast<CBoxMT61211*>(factoryTemplate(0, 2, 14, 6).get()), nullptr);
    EXPECT_NE(dynamic_cast<CBoxMTTransfinite*>(factoryTemplate(22, 2, 15, 9).get()), nullptr);
    EXPECT_NE(dynamic_cast<CBoxMT20H113*>(factoryTemplate(18, 2, 20, 20).get()), nullptr);
    EXPECT_NE(dynamic_cast<CBoxMT20H111*>(factoryTemplate(0, 2, 20, 20).get()), nullptr);
    EXPECT_NE(dynamic_cast<CBoxMT4H111*>(factoryTemplate(0, 2, 20, 12).get()), nullptr);
    EXPECT_NE(dynamic_cast<CBoxMT12H111*>(factoryTemplate(10, 2, 20, 12).get()), nullptr);
    CBoxShaper shaper;
    EXPECT_EQ(shaper.createTemplate(0, 2, nullptr, nullptr, nullptr, nullptr, nullptr), nullptr);
}

// A fixed template ignores what setParameters and setOption hand it and still reports its own
// variant 2 and option 1. The plain base class stores both values.
TEST(BoxFixedTemplates, KeepTheirOwnParameterBlock)
{
    CBoxMT82112 fixed;
    const int given[6] = {24, 1, 0, 1, 7, 3};
    fixed.setParameters(given);
    int block[6];
    EXPECT_EQ(fixed.queryParameters(block), 5);
    EXPECT_EQ(std::vector<int>(block, block + 6), (std::vector<int>{2, 0, 0, 0, 0, 0}));
    fixed.setOption(9);
    EXPECT_EQ(fixed.queryOption(), 1);
}

// Every fixed template meshes its box into one closed ring of upright
// quadrilaterals: each loop segment in one quadrilateral, every other edge
// in two, every loop point used, the ring's area covered.
TEST(BoxFixedTemplates, EachMeshesItsBoxIntoOneRing)
{
    // The scales span eight orders of magnitude, so an absolute length or area tolerance in the
    // corner search or the quality check would show up here. The area is compared relative to its
    // own size for the same reason.
    for (const double scale : {1.0, 1e-4, 1e4})
        for (const FixedCase& c : fixedCases()) {
            const std::string name = std::string(c.name) + " at scale " + std::to_string(scale);
            TemplateRing ring = fixedRing(c, scale);
            ASSERT_EQ(ring.outer.count(), c.outer) << name;
            ASSERT_EQ(ring.inner.count(), c.inner) << name;
            std::unique_ptr<AMeshTemplate> made = factoryTemplate(c.typeAsked, 2, c.outer, c.inner);
            ASSERT_NE(made, nullptr) << name;
            made->setMarkOutput(1);
            ASSERT_EQ(ring.build(*made), 0) << name;
            const bool withNodes = c.typeAsked == 18;
            // A ring of quadrilaterals without added nodes has half as many elements as boundary
            // points: 16 + 8 gives 12. This follows from points - edges + elements = 0 for a ring.
            // Each added node brings one more element, so type 18 has 40 / 2 + 4 = 24.
            const size_t quads = withNodes ? 24u : static_cast<size_t>((c.outer + c.inner) / 2);
            EXPECT_EQ(ring.elements.size(), quads) << name;
            EXPECT_EQ(ring.nodes.size(), withNodes ? 4u : 0u) << name;
            const RingAudit audit = auditRing(ring);
            EXPECT_EQ(audit.missingNodes, 0) << name;
            EXPECT_EQ(audit.nonPositive, 0) << name;
            EXPECT_EQ(audit.edgesOverused, 0) << name;
            EXPECT_EQ(audit.openInteriorEdges, 0) << name;
            EXPECT_EQ(audit.boundaryEdgesOnce, c.outer + c.inner) << name;
            EXPECT_EQ(audit.innerEdgesUsed, c.inner) << name;
            EXPECT_EQ(audit.usedNodes.size(), static_cast<size_t>(c.outer + c.inner + (withNodes ? 4 : 0))) << name;
            const double area = loopArea(ring.outer) - loopArea(ring.inner);
            EXPECT_NEAR(audit.area, area, 1e-9 * area) << name;
            for (size_t k = 0; k < ring.elements.size(); ++k) {
                EXPECT_EQ(ring.elements[k].id, static_cast<int>(k) + 1) << name;
                EXPECT_EQ(ring.elements[k].nodeCount, 4) << name;
                EXPECT_EQ(ring.elements[k].kind, -1) << name << ": fixed templates tag -1 also when marking";
            }
        }
}

// The 16 + 8 ring of the type-7 template: the corner quadrilaterals on the
// box corners, each over two outer segments and no inner one; the side
// quadrilaterals each over one segment of either loop.
TEST(BoxFixedTemplates, CornerQuadsSitOnTheBoxCorners)
{
    const FixedCase& c = fixedCases()[3];
    ASSERT_EQ(std::string(c.name), "CBoxMT82112");
    TemplateRing ring = fixedRing(c);
    CBoxMT82112 fixed;
    ASSERT_EQ(ring.build(fixed), 0);
    ASSERT_EQ(ring.elements.size(), 12u);
    // Node order matters as well as membership, because the lists are compared entry by entry. The
    // four corner elements take two outer segments each and the eight side elements one, 4 * 2 + 8
    // = 16; the side elements alone use up the 8 inner segments.
    const std::vector<std::vector<int>> expected = {
        {1, 2, 101, 16},     {2, 3, 102, 101},   {3, 4, 103, 102},    {4, 5, 6, 103},
        {6, 7, 104, 103},    {7, 8, 105, 104},   {8, 9, 10, 105},     {10, 11, 106, 105},
        {11, 12, 107, 106},  {12, 13, 14, 107},  {14, 15, 108, 107},  {15, 16, 101, 108},
    };
    for (size_t k = 0; k < expected.size(); ++k) {
        const PlanarElementRecord& e = ring.elements[k];
        EXPECT_EQ(std::vector<int>(e.nodes, e.nodes + 4), expected[k]) << "quad " << k + 1;
    }
}

// The ring may start anywhere: the template turns its lists to the first
// corner and the hole's point nearest to it.
TEST(BoxFixedTemplates, RingsStartingOffCornerAreTurnedToTheirCorners)
{
    const FixedCase& c = fixedCases()[1];
    TemplateRing ring = fixedRing(c);
    // Outer point 6 at (3, 2) now comes first, and inner point 103 at (2, 2), both in the middle
    // of a side. The audit works on ids and neighbouring pairs, so the rotation does not disturb
    // it.
    ring.outer.rotate(5);
    ring.inner.rotate(2);
    CBoxMT61211 fixed;
    ASSERT_EQ(ring.build(fixed), 0);
    EXPECT_EQ(ring.elements.size(), 10u);
    const RingAudit audit = auditRing(ring);
    EXPECT_EQ(audit.nonPositive, 0);
    EXPECT_EQ(audit.boundaryEdgesOnce, 20);
}

// The templates are made directly because the factory would already refuse wrong counts. In the
// first five rows the counts are right, 5 + 2 + 5 + 2 = 14 for example, so they cannot be the
// reason for the failure. The last two rows have fitting counts and sides and are refused for
// their geometry.
TEST(BoxFixedTemplates, RefuseOtherFirstSidesCountsAndFoldedRings)
{
    struct Case {
        const char* what;
        int typeAsked;
        int outerSides[4];
        int innerKind;  // 0 concentric box of sides - 2, 1 circle, 2 box pushed through the outer side,
                        // 3 concentric box with a point at NaN
        int innerCount;
    };
    const std::vector<Case> cases = {
        {"CBoxMT61211, first side 5", 2, {5, 2, 5, 2}, 1, 6},
        {"CBoxMT101211, first side 6", 9, {6, 3, 6, 3}, 1, 10},
        {"CBoxMT141211, first side 4", 11, {4, 7, 4, 7}, 1, 14},
        {"CBoxMT181211, first side 6", 14, {6, 3, 6, 3}, 1, 18},
        {"CBoxMT181212, first side 5", 15, {5, 8, 5, 8}, 1, 18},
        {"CBoxMT82112 on 20 and 12 points", 7, {5, 5, 5, 5}, 0, 12},
        {"CBoxMT20H113 on 16 and 8 points", 18, {4, 4, 4, 4}, 0, 8},
        {"CBoxMT82112 with the hole through the box side", 7, {4, 4, 4, 4}, 2, 8},
        {"CBoxMT82112 with a hole point at NaN", 7, {4, 4, 4, 4}, 3, 8},
    };
    for (const Case& c : cases) {
        TemplateRing ring;
        ring.outer = rectangleLoop(c.outerSides, 1.0, 0.0, 0.0, 1);
        const double cu = 0.5 * c.outerSides[0], cv = 0.5 * c.outerSides[1];
        if (c.innerKind == 1) {
            // A circle takes any point count, while shrinking 5, 2, 5, 2 by two would leave sides
            // of length 0 and a hole folded onto a line. Only this branch reads innerCount.
            ring.inner = circleLoop(c.innerCount, cu, cv, 0.3 * std::min(cu, cv), 225.0, 1.0, 101);
        } else {
            const int innerSides[4] = {c.outerSides[0] - 2, c.outerSides[1] - 2, c.outerSides[2] - 2,
                                       c.outerSides[3] - 2};
            // Kind 2 makes the 2 x 2 hole run from 2.6 to 4.6 in u, past the box side at 4, so the
            // ring folds over there.
            ring.inner = rectangleLoop(innerSides, 1.0, c.innerKind == 2 ? 2.6 : 1.0, 1.0, 101);
            // Ordered comparisons with NaN are false, so a check that only asks whether a value is
            // too small would let this ring pass.
            if (c.innerKind == 3)
                ring.inner.v[3] = std::numeric_limits<double>::quiet_NaN();
        }
        AMeshTemplate* made = nullptr;
        switch (c.typeAsked) {
        case 2: made = new CBoxMT61211(); break;
        case 7: made = new CBoxMT82112(); break;
        case 9: made = new CBoxMT101211(); break;
        case 11: made = new CBoxMT141211(); break;
        case 14: made = new CBoxMT181211(); break;
        case 15: made = new CBoxMT181212(); break;
        default: made = new CBoxMT20H113(); break;
        }
        std::unique_ptr<AMeshTemplate> owned(made);
        EXPECT_EQ(ring.build(*owned), 1) << c.what;
    }
}

TEST(BoxFixedTemplates, CornerNodesOfTheTwentyTwentyRingFollowMaxNodeId)
{
    const FixedCase& c = fixedCases()[15];
    ASSERT_EQ(std::string(c.name), "CBoxMT20H113");
    TemplateRing ring = fixedRing(c);
    // New nodes are numbered on from the highest id in use, so 730 must give 731 to 734 and leave
    // 734 as the new maximum.
    ring.maxNodeId = 730;
    CBoxMT20H113 fixed;
    fixed.setMarkOutput(1);
    ASSERT_EQ(ring.build(fixed), 0);
    EXPECT_EQ(fixed.queryMaxNodeId(), 734);
    ASSERT_EQ(ring.nodes.size(), 4u);
    const int corners[4] = {0, 5, 10, 15};
    for (int m = 0; m < 4; ++m) {
        const PlanarNodeRecord& node = ring.nodes[static_cast<size_t>(m)];
        EXPECT_EQ(node.id, 731 + m);
        EXPECT_EQ(node.tag, 0);
        EXPECT_EQ(node.flags, 0) << "fixed templates do not mark their nodes";
        EXPECT_EQ(node.aux0, -1);
        EXPECT_EQ(node.aux1, -1);
        const size_t at = static_cast<size_t>(corners[m]);
        // Each new node lies about a third of the way from the hole corner to the box corner. At
        // the first corner the hole point is at 1.25 and the box point at 0, which gives 0.67 *
        // 1.25 = 0.8375 in both directions.
        EXPECT_NEAR(node.u, 0.67 * ring.inner.u[at] + 0.33 * ring.outer.u[at], 1e-12);
        EXPECT_NEAR(node.v, 0.67 * ring.inner.v[at] + 0.33 * ring.outer.v[at], 1e-12);
        EXPECT_NEAR(node.size, 1.0, 1e-12);
    }
    // The first quadrilateral and the four corner ones.
    auto nodesOf = [&](size_t k) {
        const PlanarElementRecord& e = ring.elements[k];
        return std::vector<int>(e.nodes, e.nodes + 4);
    };
    // Elements 0 and 19 lie on either side of inner point 101 and share node 731 with corner
    // element 20. The corner elements come last, at 20 to 23.
    EXPECT_EQ(nodesOf(0), (std::vector<int>{2, 102, 101, 731}));
    EXPECT_EQ(nodesOf(19), (std::vector<int>{20, 731, 101, 120}));
    EXPECT_EQ(nodesOf(20), (std::vector<int>{1, 2, 731, 20}));
    EXPECT_EQ(nodesOf(23), (std::vector<int>{15, 16, 17, 734}));

    // A box corner without a map record (id 0) fails with the lookup's code,
    // after the node of the corner before it.
    TemplateRing broken = fixedRing(c);
    // Id 0 never enters the node map, so the lookup of the second corner fails with 2, not with
    // the 1 of a refused ring. A caller has to expect leftovers in the node list after a failed
    // build.
    broken.outer.ids[5] = 0;
    CBoxMT20H113 second;
    EXPECT_EQ(broken.build(second), 2);
    EXPECT_EQ(broken.nodes.size(), 1u);
    EXPECT_TRUE(broken.elements.empty());
}
