// The layered box template: seams, the two mapped regions, node and element
// numbering, marks, and the refusals of unequal, short and layerless rings.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "CBoxMTTransfinite.h"
#include "TemplateRingFixture.h"

namespace {

using namespace qortest_templates;

// The 10 x 10 box with 5 intervals a side from its lower left corner around
// a centred circle of radius 2 with 20 points, the first at 9 degrees; all
// lengths times scale.
TemplateRing circleInBox(double scale)
{
    TemplateRing ring;
    const int sides[4] = {5, 5, 5, 5};
    ring.outer = rectangleLoop(sides, 2.0 * scale, 0.0, 0.0, 1);
    ring.inner = circleLoop(20, 5.0 * scale, 5.0 * scale, 2.0 * scale, 9.0, 0.6 * scale, 101);
    return ring;
}

// The square side split into counts[k] even intervals per side.
RingPoints unevenSquare(const int counts[4], double side, int firstId)
{
    RingPoints loop;
    const double cu[5] = {0, side, side, 0, 0}, cv[5] = {0, 0, side, side, 0};
    int id = firstId;
    for (int k = 0; k < 4; ++k)
        for (int i = 0; i < counts[k]; ++i) {
            const double t = static_cast<double>(i) / counts[k];
            loop.add(id++, cu[k] + t * (cu[k + 1] - cu[k]), cv[k] + t * (cv[k + 1] - cv[k]), side / 5);
        }
    return loop;
}

int buildLayers(TemplateRing& ring, CBoxMTTransfinite& layered, int layers)
{
    const int parameters[6] = {20, 1, 2, 1, 22, layers};
    layered.setParameters(parameters);
    return ring.build(layered);
}

}  // namespace

TEST(BoxTransfiniteTemplate, ReportsItsOwnBlock)
{
    CBoxMTTransfinite layered;
    int block[6];
    EXPECT_EQ(layered.queryParameters(block), 22);
    EXPECT_EQ(std::vector<int>(block, block + 6), (std::vector<int>{6, 1, 2, 1, 1, 0}));
    const int given[6] = {24, 0, 0, 1, 22, 3};
    layered.setParameters(given);
    EXPECT_EQ(layered.queryParameters(block), 22);
    EXPECT_EQ(std::vector<int>(block, block + 6), std::vector<int>(given, given + 6));
    EXPECT_EQ(layered.queryOption(), 1);
}

// Three layers around the circle: seam nodes at thirds, two regions of 26
// boundary nodes and 30 quadrilaterals each, the new nodes numbered on from
// maxNodeId in list order; alike at three scales.
TEST(BoxTransfiniteTemplate, ThreeLayersAroundACircle)
{
    for (const double scale : {1.0, 1e-4, 1e4}) {
        const std::string at = "scale " + std::to_string(scale);
        TemplateRing ring = circleInBox(scale);
        CBoxMTTransfinite layered;
        ASSERT_EQ(buildLayers(ring, layered, 3), 0) << at;
        ASSERT_EQ(ring.nodes.size(), 40u) << at;
        ASSERT_EQ(ring.elements.size(), 60u) << at;
        for (size_t k = 0; k < ring.nodes.size(); ++k) {
            EXPECT_EQ(ring.nodes[k].id, 1001 + static_cast<int>(k)) << at;
            EXPECT_EQ(ring.nodes[k].tag, 0) << at;
            EXPECT_EQ(ring.nodes[k].flags, 0) << at;
            EXPECT_EQ(ring.nodes[k].aux0, -1) << at;
            EXPECT_NEAR(ring.nodes[k].size, 2.0 * scale, 1e-12 * scale) << at;
        }
        // O[0] is the box corner (0, 0), I[0] the circle point at 225
        // degrees (point 12), O[10] the corner (10, 10), I[10] the point at
        // 45 degrees (point 2).
        const double o0[2] = {0.0, 0.0}, o10[2] = {10.0 * scale, 10.0 * scale};
        const double i0[2] = {ring.inner.u[12], ring.inner.v[12]}, i10[2] = {ring.inner.u[2], ring.inner.v[2]};
        const double seams[4][2] = {
            {(2 * o10[0] + i10[0]) / 3, (2 * o10[1] + i10[1]) / 3},
            {(o10[0] + 2 * i10[0]) / 3, (o10[1] + 2 * i10[1]) / 3},
            {(o0[0] + 2 * i0[0]) / 3, (o0[1] + 2 * i0[1]) / 3},
            {(2 * o0[0] + i0[0]) / 3, (2 * o0[1] + i0[1]) / 3},
        };
        for (int k = 0; k < 4; ++k) {
            EXPECT_NEAR(ring.nodes[static_cast<size_t>(k)].u, seams[k][0], 1e-12 * scale) << at << " seam " << k;
            EXPECT_NEAR(ring.nodes[static_cast<size_t>(k)].v, seams[k][1], 1e-12 * scale) << at << " seam " << k;
        }
        // Region 1 holds elements 1..30, region 2 31..60.
        std::set<int> seamIds = {1001, 1002, 1003, 1004};
        for (int region = 0; region < 2; ++region) {
            std::set<int> boundary;
            std::map<int, int> cornerUses;
            for (size_t e = 0; e < 30; ++e) {
                const PlanarElementRecord& element = ring.elements[30 * static_cast<size_t>(region) + e];
                EXPECT_EQ(element.id, 30 * region + static_cast<int>(e) + 1) << at;
                EXPECT_EQ(element.kind, 0) << at;
                for (const int id : element.nodes) {
                    if (id <= 200 || seamIds.count(id) != 0)
                        boundary.insert(id);
                    ++cornerUses[id];
                }
            }
            EXPECT_EQ(boundary.size(), 26u) << at << " region " << region + 1;
            // The region's corners (box corners 1 and 11, circle points 113
            // and 103) each sit in one quadrilateral.
            for (const int corner : {1, 11, 113, 103})
                EXPECT_EQ(cornerUses[corner], 1) << at << " region " << region + 1 << " corner " << corner;
        }
        const RingAudit audit = auditRing(ring);
        EXPECT_EQ(audit.missingNodes, 0) << at;
        EXPECT_EQ(audit.nonPositive, 0) << at;
        EXPECT_EQ(audit.edgesOverused, 0) << at;
        EXPECT_EQ(audit.openInteriorEdges, 0) << at;
        EXPECT_EQ(audit.boundaryEdgesOnce, 40) << at;
        const double area = loopArea(ring.outer) - loopArea(ring.inner);
        EXPECT_NEAR(audit.area, area, 1e-9 * area) << at;
    }
}

TEST(BoxTransfiniteTemplate, OneLayerJoinsTheLoopsDirectly)
{
    TemplateRing ring = circleInBox(1.0);
    CBoxMTTransfinite layered;
    ASSERT_EQ(buildLayers(ring, layered, 1), 0);
    EXPECT_TRUE(ring.nodes.empty());
    ASSERT_EQ(ring.elements.size(), 20u);
    const RingAudit audit = auditRing(ring);
    EXPECT_EQ(audit.nonPositive, 0);
    EXPECT_EQ(audit.openInteriorEdges, 0);
    EXPECT_EQ(audit.boundaryEdgesOnce, 40);
    EXPECT_EQ(audit.usedNodes.size(), 40u);
    EXPECT_EQ(layered.queryMaxNodeId(), 1000);
}

// Marked output: mark 1 on every node, tag 2 on every element.
TEST(BoxTransfiniteTemplate, MarkedOutputMarksNodesAndTagsElements)
{
    TemplateRing ring = circleInBox(1.0);
    CBoxMTTransfinite layered;
    layered.setMarkOutput(1);
    ASSERT_EQ(buildLayers(ring, layered, 2), 0);
    ASSERT_EQ(ring.elements.size(), 40u);
    ASSERT_EQ(ring.nodes.size(), 20u);
    for (const PlanarNodeRecord& node : ring.nodes)
        EXPECT_EQ(node.flags, 1);
    for (const PlanarElementRecord& element : ring.elements)
        EXPECT_EQ(element.kind, 2);
}

// An odd count splits at the third corner: 21 points with corners at 2, 7,
// 12 and 17 give regions over 10 and 11 outer segments.
TEST(BoxTransfiniteTemplate, OddCountSplitsAtTheThirdCorner)
{
    TemplateRing ring;
    const int counts[4] = {5, 5, 5, 6};
    ring.outer = unevenSquare(counts, 10.0, 1);
    ring.outer.rotate(19);
    ring.inner = circleLoop(21, 5.0, 5.0, 2.0, 225.0, 1.0, 101);
    CBoxMTTransfinite layered;
    ASSERT_EQ(buildLayers(ring, layered, 2), 0);
    int corners[4];
    layered.queryCorners(corners, nullptr);
    EXPECT_EQ(std::vector<int>(corners, corners + 4), (std::vector<int>{2, 7, 12, 17}));
    ASSERT_EQ(ring.elements.size(), 42u);
    // 10 segments and 2 layers in region 1, element ids on without gaps.
    for (size_t e = 0; e < ring.elements.size(); ++e)
        EXPECT_EQ(ring.elements[e].id, static_cast<int>(e) + 1);
    const RingAudit audit = auditRing(ring);
    EXPECT_EQ(audit.nonPositive, 0);
    EXPECT_EQ(audit.openInteriorEdges, 0);
    EXPECT_EQ(audit.boundaryEdgesOnce, 42);
    EXPECT_EQ(ring.nodes.size(), 2u + 9u + 10u);
}

TEST(BoxTransfiniteTemplate, RefusesUnequalShortLayerlessAndBrokenRings)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* what;
        int outerSides[4];
        int innerCount;
        int layers;
        int nanAt;  // outer point set to NaN, or -1
    };
    const std::vector<Case> cases = {
        {"20 and 18 points", {5, 5, 5, 5}, 18, 3, -1},
        {"4 and 4 points", {1, 1, 1, 1}, 4, 3, -1},
        {"no layer", {5, 5, 5, 5}, 20, 0, -1},
        {"negative layers", {5, 5, 5, 5}, 20, -2, -1},
        {"layers past the id range", {5, 5, 5, 5}, 20, std::numeric_limits<int>::max() / 4, -1},
        {"a side point at NaN", {5, 5, 5, 5}, 20, 2, 3},
        {"a corner at NaN", {5, 5, 5, 5}, 20, 2, 5},
    };
    for (const Case& c : cases) {
        TemplateRing ring;
        ring.outer = rectangleLoop(c.outerSides, 2.0, 0.0, 0.0, 1);
        if (c.nanAt >= 0)
            ring.outer.u[static_cast<size_t>(c.nanAt)] = nan;
        const double centre = c.outerSides[0];
        ring.inner = circleLoop(c.innerCount, centre, centre, 0.4 * centre, 9.0, 1.0, 101);
        CBoxMTTransfinite layered;
        EXPECT_EQ(buildLayers(ring, layered, c.layers), 1) << c.what;
        if (c.nanAt >= 0)
            continue;  // refused once meshing met the point
        EXPECT_TRUE(ring.nodes.empty()) << c.what;
        EXPECT_TRUE(ring.elements.empty()) << c.what;
    }
    // A template without loops.
    CBoxMTTransfinite bare;
    std::vector<PlanarNodeRecord> nodes;
    std::vector<PlanarElementRecord> elements;
    EXPECT_EQ(bare.buildMesh(nodes, elements), 1);
}

TEST(BoxTransfiniteTemplate, SeamNodesOnTheirOwn)
{
    CBoxMTTransfinite layered;
    layered.setMaxNodeId(50);
    const int corners[4] = {0, 2, 4, 6};
    const int ids[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    const double ou[8] = {0, 4, 8, 8, 8, 4, 0, 0}, ov[8] = {0, 0, 0, 4, 8, 8, 8, 4};
    const double iu[8] = {2, 4, 6, 6, 6, 4, 2, 2}, iv[8] = {2, 2, 2, 4, 6, 6, 6, 4};
    std::vector<PlanarNodeRecord> seam;
    EXPECT_EQ(layered.createSeamNodes(seam, corners, 8, ids, ou, ov, ids, iu, iv, 1), 0);
    EXPECT_TRUE(seam.empty());
    EXPECT_EQ(layered.queryMaxNodeId(), 50);
    ASSERT_EQ(layered.createSeamNodes(seam, corners, 8, ids, ou, ov, ids, iu, iv, 2), 0);
    ASSERT_EQ(seam.size(), 2u);
    // Position 4 (half the count): from (8, 8) halfway to (6, 6); then from
    // I[0] halfway to O[0].
    EXPECT_EQ(seam[0].id, 51);
    EXPECT_DOUBLE_EQ(seam[0].u, 7.0);
    EXPECT_DOUBLE_EQ(seam[0].v, 7.0);
    EXPECT_EQ(seam[1].id, 52);
    EXPECT_DOUBLE_EQ(seam[1].u, 1.0);
    EXPECT_EQ(seam[1].size, 0.0);
    EXPECT_EQ(layered.queryMaxNodeId(), 53);
}
