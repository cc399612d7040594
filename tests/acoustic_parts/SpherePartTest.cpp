#include <gtest/gtest.h>

#include "AcousticPartsCheck.h"
#include "KWZRuvMushroomMesh.h"
#include "KWZRuvSpherePart.h"

#include <cmath>
#include <numbers>

using namespace acoustic_parts_test;

namespace {

struct SphereMeshed {
    KWZNodeSet nodes;
    KWZElementSet elements;
    KWZNodeList first;
    KWZNodeList last;
};

SphereMeshed MeshCap(const KWZVec3& o, double radius, const KWZVec3& axis, const KWZVec3& ref, double size)
{
    SphereMeshed out;
    KWZRuvSpherePart cap(KWZMakeNode(o), radius, axis, ref);
    cap.Mesh(size, out.nodes, out.elements, out.first, out.last);
    return out;
}

SphereMeshed MeshZone(const KWZVec3& o, double radius, const KWZVec3& axis, const KWZVec3& ref, double endRadius,
                      double size)
{
    SphereMeshed out;
    KWZRuvSpherePart zone(KWZMakeNode(o), radius, axis, ref, endRadius);
    zone.Mesh(size, out.nodes, out.elements, out.first, out.last);
    return out;
}

// Triangles whose nodes are distinct members of the part's node set, every
// node on the sphere.
void ExpectSoundSpherePart(const SphereMeshed& part, const KWZVec3& o, double radius)
{
    EXPECT_TRUE(ElementsUseOnly(part.elements, part.nodes));
    for (const KWZElementPtr& e : part.elements)
        EXPECT_EQ(3u, e->nodes.size());
    for (const KWZNodePtr& n : part.nodes) {
        EXPECT_NEAR(radius, Dist(n->Position(), o), 1e-9 * radius);
        EXPECT_EQ(-1, n->hostId);
    }
}

} // namespace

TEST(SpherePartMesher, CapRingsFollowTheElementSize)
{
    const KWZVec3 o = Vec(5.0, -3.0, 2.0);
    const KWZVec3 axis = Vec(0.0, 0.0, 1.0);
    const SphereMeshed cap = MeshCap(o, 30.0, axis, Vec(1.0, 0.0, 0.0), 5.0);

    const std::vector<std::size_t> expected = {38, 37, 35, 33, 29, 24, 19, 13, 7, 1};
    EXPECT_EQ(expected, RingCounts(cap.nodes, o, axis));
    ASSERT_EQ(38u, cap.first.size());
    EXPECT_TRUE(cap.last.empty());
    EXPECT_NEAR(0.0, Dist(cap.first[0]->Position(), Vec(35.0, -3.0, 2.0)), 1e-9);
    ExpectSoundSpherePart(cap, o, 30.0);

    // The first triangles made are the 7 of the pole fan.
    const KWZVec3 pole = Vec(5.0, -3.0, 32.0);
    std::size_t poleFan = 0;
    for (const KWZElementPtr& e : cap.elements)
        poleFan += Dist(e->nodes[2]->Position(), pole) < 1e-9 ? 1 : 0;
    EXPECT_EQ(7u, poleFan);
    auto it = cap.elements.begin();
    for (int i = 0; i < 7; ++i, ++it)
        EXPECT_NEAR(0.0, Dist((*it)->nodes[2]->Position(), pole), 1e-9);

    // Closed up to the equator: only the equator's edges are used once.
    const EdgeUse use = CountEdgeUse(cap.elements);
    EXPECT_EQ(38u, EdgesUsed(use, 1));
    for (const auto& key : RingEdges(cap.first))
        EXPECT_EQ(1, use.count(key) ? use.at(key) : 0);
    EXPECT_EQ(use.size(), EdgesUsed(use, 1) + EdgesUsed(use, 2));
    // A disk: nodes - edges + triangles = 1.
    EXPECT_EQ(1, static_cast<long>(cap.nodes.size()) - static_cast<long>(use.size()) +
                     static_cast<long>(cap.elements.size()));
}

TEST(SpherePartMesher, ZoneRingsReachTheEndCircle)
{
    const KWZVec3 o = Vec(0.0, 0.0, -13.44);
    const KWZVec3 axis = Vec(0.0, 0.0, -1.0);
    const double endRadius = 10.0 + 2.0 + 10.0 * std::sin(std::numbers::pi / 16.0); // about 13.95
    const SphereMeshed zone = MeshZone(o, 30.0, axis, Vec(1.0, 0.0, 0.0), endRadius, 5.0);

    const std::vector<std::size_t> expected = {38, 37, 36, 34, 31, 27, 22, 18};
    EXPECT_EQ(expected, RingCounts(zone.nodes, o, axis));
    ASSERT_EQ(38u, zone.first.size());
    ASSERT_EQ(18u, zone.last.size());
    const double height = std::sqrt(30.0 * 30.0 - endRadius * endRadius);
    EXPECT_NEAR(26.56, height, 0.01);
    for (const KWZNodePtr& n : zone.last) {
        EXPECT_NEAR(-13.44 - height, n->z, 1e-9);
        EXPECT_NEAR(endRadius, AxisDistance(n->Position(), o, axis), 1e-9);
    }
    EXPECT_NEAR(0.0, Dist(zone.last[0]->Position(), Vec(endRadius, 0.0, -13.44 - height)), 1e-9);
    ExpectSoundSpherePart(zone, o, 30.0);

    // A band: only the two boundary rings' edges are used once.
    const EdgeUse use = CountEdgeUse(zone.elements);
    EXPECT_EQ(38u + 18u, EdgesUsed(use, 1));
    for (const auto& key : RingEdges(zone.last))
        EXPECT_EQ(1, use.count(key) ? use.at(key) : 0);
    EXPECT_EQ(use.size(), EdgesUsed(use, 1) + EdgesUsed(use, 2));
    EXPECT_EQ(0, static_cast<long>(zone.nodes.size()) - static_cast<long>(use.size()) +
                     static_cast<long>(zone.elements.size()));
}

TEST(SpherePartMesher, EqualRingsMakeTwoTrianglesPerPosition)
{
    // A zone of one step whose end ring keeps the equator's 38 nodes, each
    // straight above its equator node, spacing close to the element size.
    const KWZVec3 o = Vec(0.0, 0.0, 0.0);
    const SphereMeshed zone = MeshZone(o, 30.0, Vec(0, 0, 1), Vec(0, 1, 0), 30.0 * std::cos(0.08), 5.0);
    ASSERT_EQ(38u, zone.first.size());
    ASSERT_EQ(38u, zone.last.size());
    EXPECT_EQ(76u, zone.elements.size());
    ExpectSoundSpherePart(zone, o, 30.0);
    const EdgeUse use = CountEdgeUse(zone.elements);
    EXPECT_EQ(76u, EdgesUsed(use, 1));
    EXPECT_EQ(use.size(), EdgesUsed(use, 1) + EdgesUsed(use, 2));

    // The first upper node's fan crosses the seam from the equator's last
    // node to its first; the last upper node only bridges back to node 0.
    const KWZElementPtr& seam = *zone.elements.begin();
    EXPECT_EQ(zone.first[37], seam->nodes[0]);
    EXPECT_EQ(zone.first[0], seam->nodes[1]);
    EXPECT_EQ(zone.last[0], seam->nodes[2]);
    const KWZElementPtr& closing = *zone.elements.rbegin();
    EXPECT_EQ(zone.last[37], closing->nodes[0]);
    EXPECT_EQ(zone.last[0], closing->nodes[2]);
}

TEST(SpherePartMesher, SmallPartsAndRingsWithinReach)
{
    struct Case {
        const char* name;
        bool cap;
        double radius;
        double endRadius;
        double size;
        std::size_t firstCount;
        std::size_t lastCount;
    };
    const Case cases[] = {
        // A cap small against the element size: the equator and its pole fan.
        {"small cap", true, 3.0, 0.0, 5.0, 4, 0},
        // Every lower node within reach of every upper node: the first upper
        // node's walk across the seam stops before the lower ring's start.
        {"rings within reach", false, 3.0, 2.9, 5.5, 3, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const KWZVec3 o = Vec(1.0, 1.0, 1.0);
        const SphereMeshed part = c.cap ? MeshCap(o, c.radius, Vec(1, 0, 0), Vec(0, 0, 1), c.size)
                                        : MeshZone(o, c.radius, Vec(1, 0, 0), Vec(0, 0, 1), c.endRadius, c.size);
        EXPECT_EQ(c.firstCount, part.first.size());
        EXPECT_EQ(c.lastCount, part.last.size());
        EXPECT_FALSE(part.elements.empty());
        ExpectSoundSpherePart(part, o, c.radius);
        if (c.cap && part.nodes.size() == c.firstCount + 1) {
            EXPECT_EQ(c.firstCount, part.elements.size());
        }
    }
}

TEST(SpherePartMesher, RingWithoutNodesRaises279)
{
    struct Case {
        bool cap;
        double radius;
        double size;
    };
    // Circumference below half an element size, a negative or NaN size.
    const Case cases[] = {{true, 0.3, 5.0}, {false, 0.3, 5.0}, {true, 30.0, -5.0}, {false, 30.0, std::nan("")}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.cap << " " << c.radius << " " << c.size);
        try {
            if (c.cap)
                MeshCap(Vec(0, 0, 0), c.radius, Vec(0, 0, 1), Vec(1, 0, 0), c.size);
            else
                MeshZone(Vec(0, 0, 0), c.radius, Vec(0, 0, 1), Vec(1, 0, 0), 0.5 * c.radius, c.size);
            ADD_FAILURE() << "no failure";
        } catch (qor_Te_OPEN_DUCT_ErrorType code) {
            EXPECT_EQ(QOR_OPEN_DUCT_FOLD_BACK_DISTANCE_TOO_SHORT, code);
        }
    }
}

// A zone whose last rings are much coarser than the reach (rings of 16, 14,
// 10 and 3 nodes at element size 12): where the reach leaves a band open,
// the band is closed by walking both rings in step.  Every edge between
// the equator and the end ring is used twice, each ring edge of those two
// once, and each band has as many triangles as its two rings have nodes.
TEST(SpherePartMesher, CoarseUpperRingsStillCloseTheirBand)
{
    const KWZVec3 o = Vec(0.0, 0.0, 0.0);
    const KWZVec3 axis = Vec(0.0, 0.0, 1.0);
    const SphereMeshed zone = MeshZone(o, 30.0, axis, Vec(1.0, 0.0, 0.0), 5.83, 12.0);
    ExpectSoundSpherePart(zone, o, 30.0);
    const std::vector<std::size_t> counts = RingCounts(zone.nodes, o, axis);
    ASSERT_EQ((std::vector<std::size_t>{16, 14, 10, 3}), counts);
    EXPECT_EQ(16u + 2 * 14u + 2 * 10u + 3u, zone.elements.size());

    const EdgeUse use = CountEdgeUse(zone.elements);
    std::size_t ringEdgesOnce = 0;
    for (const KWZNodeList* ring : {&zone.first, &zone.last})
        for (const auto& key : RingEdges(*ring))
            ringEdgesOnce += use.count(key) != 0 && use.at(key) == 1 ? 1u : 0u;
    EXPECT_EQ(16u + 3u, ringEdgesOnce);
    EXPECT_EQ(16u + 3u, EdgesUsed(use, 1));
    EXPECT_EQ(use.size() - 16u - 3u, EdgesUsed(use, 2));
}
