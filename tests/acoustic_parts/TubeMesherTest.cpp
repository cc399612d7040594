#include <gtest/gtest.h>

#include "AcousticPartsCheck.h"
#include "KWZRuvCylinder.h"
#include "KWZRuvPolygon.h"
#include "qor_error.h"

#include <cmath>
#include <numbers>

using namespace acoustic_parts_test;

namespace {

// A ring of n nodes of the given radius about the origin in the xy plane.
KWZNodeList TubeCircle(std::size_t n, double r)
{
    KWZNodeList ring;
    for (std::size_t i = 0; i < n; ++i) {
        const double a = 2.0 * std::numbers::pi * i / n;
        ring.push_back(KWZMakeNode(Vec(r * std::cos(a), r * std::sin(a), 0.0)));
    }
    return ring;
}

} // namespace

TEST(CylinderMesher, LayersFollowTheRingSpacing)
{
    struct Case {
        double length;
        std::size_t rings;
    };
    // Spacing 2 pi 30 / 38 = 4.96: 13.44 rounds to 3 layers; 2.4 (below
    // half the spacing) still gets one layer; 0 gives two coinciding rings.
    const Case cases[] = {{13.44, 4}, {2.4, 2}, {0.0, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        const KWZVec3 o = Vec(1.0, 2.0, 3.0);
        const KWZVec3 axis = Vec(0.0, 0.0, -1.0);
        const KWZVec3 ref = Vec(0.0, 1.0, 0.0);
        KWZRuvCylinder cylinder(KWZMakeNode(o), 30.0, axis, ref, c.length);
        KWZNodeSet nodes;
        KWZElementSet elements;
        KWZNodeList first, last;
        cylinder.Mesh(38, nodes, elements, first, last);

        EXPECT_EQ(c.rings * 38, nodes.size());
        EXPECT_EQ((c.rings - 1) * 38, elements.size());
        ASSERT_EQ(38u, first.size());
        ASSERT_EQ(38u, last.size());
        // Node 0 of the first ring lies in the reference direction; node 1
        // is turned towards axis x reference.
        EXPECT_NEAR(0.0, Dist(first[0]->Position(), Vec(1.0, 32.0, 3.0)), 1e-9);
        const double t = 2.0 * std::numbers::pi / 38;
        EXPECT_NEAR(0.0, Dist(first[1]->Position(), Vec(1.0 + 30.0 * std::sin(t), 2.0 + 30.0 * std::cos(t), 3.0)),
                    1e-9);
        for (std::size_t i = 0; i < 38; ++i) {
            EXPECT_TRUE(nodes.contains(first[i]));
            EXPECT_TRUE(nodes.contains(last[i]));
            EXPECT_NEAR(c.length, Dist(first[i]->Position(), last[i]->Position()), 1e-9);
        }
        for (const KWZNodePtr& n : nodes) {
            EXPECT_NEAR(30.0, AxisDistance(n->Position(), o, axis), 1e-9);
            EXPECT_EQ(-1, n->hostId);
        }
        if (c.length > 0.0) {
            const std::vector<std::size_t> counts = RingCounts(nodes, o, axis);
            EXPECT_EQ(std::vector<std::size_t>(c.rings, 38), counts);
        }
    }
}

TEST(CylinderMesher, QuadrilateralsRunAlongTheRingsThenUp)
{
    KWZRuvCylinder cylinder(KWZMakeNode(Vec(0, 0, 0)), 30.0, Vec(0, 0, 1), Vec(1, 0, 0), 13.44);
    KWZNodeSet nodes;
    KWZElementSet elements;
    KWZNodeList first, last;
    cylinder.Mesh(38, nodes, elements, first, last);

    // The first quadrilateral: first ring nodes 0 and 1, then the ring
    // above at 1 and 0.
    const KWZElementPtr& q = *elements.begin();
    ASSERT_EQ(4u, q->nodes.size());
    EXPECT_EQ(first[0], q->nodes[0]);
    EXPECT_EQ(first[1], q->nodes[1]);
    EXPECT_NEAR(4.48, q->nodes[2]->z, 1e-9);
    EXPECT_NEAR(0.0, Dist(q->nodes[3]->Position(), KWZVec3{30.0, 0.0, 13.44 / 3.0}), 1e-9);

    // A node of the first ring is shared by exactly two quadrilaterals; the
    // ring edges of both ends are used once, every other edge twice.
    const EdgeUse use = CountEdgeUse(elements);
    for (const KWZNodePtr& n : first) {
        int sharing = 0;
        for (const KWZElementPtr& e : elements)
            sharing += e->GetNodeIndex(n) >= 0 ? 1 : 0;
        EXPECT_EQ(2, sharing);
    }
    EXPECT_EQ(2u * 38u, EdgesUsed(use, 1));
    EXPECT_EQ(use.size() - 2u * 38u, EdgesUsed(use, 2));
    EXPECT_TRUE(ElementsUseOnly(elements, nodes));
}

TEST(PolygonExtrusion, OffsetRingLayersAndEndRing)
{
    struct Case {
        double offset;
        double layerSize;
        std::size_t layers;
    };
    const double layer16 = 2.0 * 10.0 * std::sin(std::numbers::pi / 16.0); // about 3.90
    const Case cases[] = {{2.0, layer16, 10}, {0.0, layer16, 10}, {-1.0, 100.0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.offset << " " << c.layerSize);
        KWZNodeList ring = TubeCircle(16, 10.0);
        const KWZNodeList input = ring;
        KWZRuvPolygon polygon(ring);
        EXPECT_TRUE(ring.empty());
        ASSERT_EQ(16u, polygon.nodes.size());

        const KWZVec3 w = Vec(0.0, 0.0, -1.0);
        const double endRadius = 13.95;
        KWZNodeSet nodes;
        KWZElementSet elements;
        KWZNodeList first, end, last;
        polygon.Extrude(KWZMakeNode(Vec(0, 0, 0)), c.offset, 40.0, c.layerSize, w, endRadius, nodes, elements, first,
                        end, last);

        EXPECT_EQ(16 * c.layers, elements.size());
        EXPECT_EQ(16 * (c.layers + 1) + 16, nodes.size());
        ASSERT_EQ(16u, first.size());
        ASSERT_EQ(16u, end.size());
        ASSERT_EQ(16u, last.size());
        for (std::size_t i = 0; i < 16; ++i) {
            const KWZVec3 in = input[i]->Position();
            const KWZVec3 f = first[i]->Position();
            // Radially moved by the offset.
            EXPECT_NEAR(10.0 + c.offset, Dist(f, Vec(0, 0, 0)), 1e-9);
            EXPECT_NEAR(0.0, Dist(f, Vec(in[0] * (10.0 + c.offset) / 10.0, in[1] * (10.0 + c.offset) / 10.0, 0.0)),
                        1e-9);
            if (c.offset == 0.0) {
                EXPECT_NEAR(0.0, Dist(f, in), 1e-12);
            }
            EXPECT_NE(input[i], first[i]);
            // The last ring straight below, the end ring straight outwards of
            // it on the circle of the end radius.
            const KWZVec3 l = last[i]->Position();
            EXPECT_NEAR(0.0, Dist(l, Vec(f[0], f[1], -40.0)), 1e-9);
            const KWZVec3 e = end[i]->Position();
            EXPECT_NEAR(-40.0, e[2], 1e-9);
            EXPECT_NEAR(endRadius, Dist(e, Vec(0, 0, -40.0)), 1e-9);
            EXPECT_NEAR(0.0, Dist(e, Vec(l[0] * endRadius / (10.0 + c.offset), l[1] * endRadius / (10.0 + c.offset),
                                         -40.0)),
                        1e-9);
            EXPECT_TRUE(nodes.contains(end[i]));
        }
        // No element uses the end ring; the first and last rings bound the tube.
        const EdgeUse use = CountEdgeUse(elements);
        EXPECT_EQ(32u, EdgesUsed(use, 1));
        for (const auto& key : RingEdges(first))
            EXPECT_EQ(1, use.count(key) ? use.at(key) : 0);
        for (const KWZElementPtr& el : elements)
            for (const KWZNodePtr& n : end)
                EXPECT_EQ(-1, el->GetNodeIndex(n));
    }
}

TEST(PolygonExtrusion, QuadrilateralsRunTheOtherWayRound)
{
    KWZNodeList ring = TubeCircle(16, 10.0);
    KWZRuvPolygon polygon(ring);
    KWZNodeSet nodes;
    KWZElementSet elements;
    KWZNodeList first, end, last;
    polygon.Extrude(KWZMakeNode(Vec(0, 0, 0)), 0.0, 40.0, 4.0, Vec(0, 0, 1), 12.0, nodes, elements, first, end, last);
    ASSERT_EQ(160u, elements.size());
    // The first quadrilateral: the second ring at 0 and 1, then the first
    // ring at 1 and 0.
    const KWZElementPtr& q = *elements.begin();
    EXPECT_NEAR(4.0, q->nodes[0]->z, 1e-12);
    EXPECT_NEAR(0.0, Dist(q->nodes[0]->Position(), Vec(10.0, 0.0, 4.0)), 1e-9);
    EXPECT_NEAR(4.0, q->nodes[1]->z, 1e-12);
    EXPECT_EQ(first[1], q->nodes[2]);
    EXPECT_EQ(first[0], q->nodes[3]);
    // The last quadrilateral closes the last layer's ring.
    const KWZElementPtr& back = *elements.rbegin();
    EXPECT_EQ(last[15], back->nodes[0]);
    EXPECT_EQ(last[0], back->nodes[1]);
}

TEST(PartCounts, AbsurdSizesFailWithoutMeshing)
{
    // A layer size of 0 rounds to one layer; a ring spacing of 0 (radius 0)
    // would ask for endless layers, which fails with "Not enough memory".
    KWZRuvCylinder flat(KWZMakeNode(Vec(0, 0, 0)), 0.0, Vec(0, 0, 1), Vec(1, 0, 0), 10.0);
    KWZNodeSet nodes;
    KWZElementSet elements;
    KWZNodeList first, last;
    try {
        flat.Mesh(8, nodes, elements, first, last);
        FAIL() << "no failure";
    } catch (const TYX::CaeQor::Error& e) {
        EXPECT_EQ(28, e.queryCode());
    }
    EXPECT_TRUE(nodes.empty());
    EXPECT_TRUE(elements.empty());

    // So does a tube extruded in layers of size 0.
    KWZNodeList ring = TubeCircle(6, 1.0);
    KWZRuvPolygon tube(ring);
    KWZNodeList end;
    try {
        tube.Extrude(KWZMakeNode(Vec(0, 0, 0)), 0.0, 5.0, 0.0, Vec(0, 0, 1), 2.0, nodes, elements, first, end, last);
        FAIL() << "no failure";
    } catch (const TYX::CaeQor::Error& e) {
        EXPECT_EQ(28, e.queryCode());
    }
    EXPECT_TRUE(nodes.empty());

    // NaN lengths mesh one layer without failing.
    KWZRuvCylinder nan(KWZMakeNode(Vec(0, 0, 0)), 5.0, Vec(0, 0, 1), Vec(1, 0, 0), std::nan(""));
    nan.Mesh(8, nodes, elements, first, last);
    EXPECT_EQ(8u, elements.size());
}
