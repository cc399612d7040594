#include <gtest/gtest.h>

#include "AcousticPartsCheck.h"
#include "KWZRuvMushroomMesh.h"
#include "qor_error.h"

#include <cmath>
#include <memory>
#include <numbers>

using namespace acoustic_parts_test;

namespace {

struct GenerateCase {
    const char* name;
    std::size_t ringNodes;
    double scale;
    bool backwards;  // P0's first edge leads to the last node of the ring
    double radius;
    double foldBackRadius;
    double foldBackDistance;
    double elementSize;
};

// The model as the checks leave it for a circle of `ringNodes` nodes of
// radius 10 * scale about the origin in the xy plane (ids 1 to n): the ring
// projected onto its own plane, the centre at the origin, normal +z.
std::unique_ptr<KWZRuvMushroomMesh> MakeCheckedRing(const GenerateCase& c)
{
    const std::size_t n = c.ringNodes;
    const double r = 10.0 * c.scale;
    KWZNodeList ring;
    KWZNodeSet nodes;
    for (std::size_t i = 0; i < n; ++i) {
        const double a = 2.0 * std::numbers::pi * i / n;
        ring.push_back(KWZMakeNode(Vec(r * std::cos(a), r * std::sin(a), 0.0), static_cast<int>(i) + 1));
        nodes.insert(ring.back());
    }
    KWZRuvEdgeSet edges;
    KWZRuvNodeEdgeMap nodeEdges;
    auto join = [&](std::size_t i, std::size_t j) {
        KWZEdgePtr e = KWZCftMake<KWZNIB3DEdge>(ring[i], ring[j]);
        edges.insert(e);
        nodeEdges[ring[i]].Insert(e);
        nodeEdges[ring[j]].Insert(e);
    };
    if (c.backwards) {
        join(0, n - 1);
        for (std::size_t i = n - 1; i > 1; --i)
            join(i, i - 1);
        join(1, 0);
    } else {
        for (std::size_t i = 0; i < n; ++i)
            join(i, (i + 1) % n);
    }

    auto mesh = std::make_unique<KWZRuvMushroomMesh>(std::move(nodes), std::move(edges), std::move(nodeEdges));
    mesh->foldBackDistance = c.foldBackDistance * c.scale;
    mesh->foldBackRadius = c.foldBackRadius;
    mesh->normal = Vec(0.0, 0.0, 1.0);
    mesh->plane = KWZNIB3DPlane(ring[0]->Position(), ring[n / 4]->Position(), ring[n / 2]->Position());
    mesh->radius = c.radius * c.scale;
    mesh->elementSize = c.elementSize * c.scale;
    mesh->meanEdgeLength = 2.0 * r * std::sin(std::numbers::pi / n);
    for (const KWZNodePtr& input : mesh->nodes) {
        KWZNodePtr projected = KWZMakeNode(input->Position());
        mesh->projectedOf[input] = projected;
        mesh->originalOf[projected] = input;
        mesh->ringNodes.push_back(projected);
    }
    mesh->centre = KWZMakeNode(Vec(0.0, 0.0, 0.0));
    mesh->meanRingRadius = r;
    mesh->largestRingRadius = r;
    mesh->foldBackOffset = (c.foldBackRadius - 100.0) * r / 100.0;
    return mesh;
}

int GenerateCode(KWZRuvMushroomMesh& mesh)
{
    try {
        mesh.Generate(nullptr, 1e-7);
    } catch (qor_Te_OPEN_DUCT_ErrorType code) {
        return code;
    } catch (const TYX::CaeQor::Error& e) {
        return e.queryCode();
    }
    return 0;
}

} // namespace

TEST(MushroomGenerate, ClosedUpToTheRingWithNodesOnTheirSurfaces)
{
    const GenerateCase cases[] = {
        {"16 nodes, tube ring smaller", 16, 1.0, false, 30.0, 120.0, 40.0, 5.0},
        {"16 nodes walked backwards", 16, 1.0, true, 30.0, 120.0, 40.0, 5.0},
        {"17 nodes, equal stitch rings", 17, 1.0, false, 30.0, 120.0, 40.0, 5.0},
        {"24 nodes, tube ring larger", 24, 1.0, true, 30.0, 120.0, 40.0, 5.0},
        {"scale 1e-4", 16, 1e-4, false, 30.0, 120.0, 40.0, 5.0},
        {"scale 1e4", 16, 1e4, false, 30.0, 120.0, 40.0, 5.0},
        {"no fold-back offset", 16, 1.0, false, 30.0, 100.0, 60.0, 4.0},
    };
    for (const GenerateCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto mesh = MakeCheckedRing(c);
        const KWZNodeSet input = mesh->nodes;
        ASSERT_EQ(0, GenerateCode(*mesh));

        const double s = c.scale;
        const double r = 10.0 * s;
        const double R = c.radius * s;
        const double rF = r + mesh->foldBackOffset + 0.5 * mesh->meanEdgeLength;
        const double L = c.foldBackDistance * s - std::sqrt(R * R - rF * rF);
        const double eps = 1e-9 * s;

        // Input nodes kept with their ids, all other nodes new.
        for (const KWZNodePtr& n : input)
            EXPECT_TRUE(mesh->nodes.contains(n));
        for (const KWZNodePtr& n : mesh->nodes)
            EXPECT_EQ(input.contains(n), n->hostId > 0);

        // Elements use only kept nodes; the surface is closed up to the ring.
        EXPECT_TRUE(ElementsUseOnly(mesh->elements, mesh->nodes));
        const EdgeUse use = CountEdgeUse(mesh->elements);
        EXPECT_EQ(c.ringNodes, EdgesUsed(use, 1));
        for (const KWZEdgePtr& e : mesh->edges) {
            const KWZNIB3DNode* a = e->GetFirstNode().get();
            const KWZNIB3DNode* b = e->GetSecondNode().get();
            EXPECT_EQ(1, use.count({std::min(a, b), std::max(a, b)}));
            EXPECT_EQ(1, use.at({std::min(a, b), std::max(a, b)}));
        }
        EXPECT_EQ(use.size(), EdgesUsed(use, 1) + EdgesUsed(use, 2));
        EXPECT_EQ(1, static_cast<long>(mesh->nodes.size()) - static_cast<long>(use.size()) +
                         static_cast<long>(mesh->elements.size()));

        // No element stretches across the surface: every element edge is
        // shorter than two element sizes.
        double longest = 0.0;
        for (const KWZElementPtr& el : mesh->elements)
            for (std::size_t i = 0; i < el->nodes.size(); ++i)
                longest = std::max(longest, Dist(el->nodes[i]->Position(),
                                                 el->nodes[(i + 1) % el->nodes.size()]->Position()));
        EXPECT_LT(longest, 2.0 * c.elementSize * s);

        // Each node lies on its part: the tube, the cap about O, the
        // cylinder about the axis, the zone about E, or the input ring.
        const KWZVec3 o = Vec(0, 0, 0);
        const KWZVec3 e = Vec(0, 0, -L);
        const KWZVec3 axis = Vec(0, 0, 1);
        for (const KWZNodePtr& n : mesh->nodes) {
            const KWZVec3 p = n->Position();
            const double axial = AxisDistance(p, o, axis);
            const bool onRing = std::abs(p[2]) < eps && std::abs(axial - r) < eps;
            const bool onTube = p[2] < eps && p[2] > -c.foldBackDistance * s - eps &&
                                std::abs(axial - (r + mesh->foldBackOffset)) < eps;
            const bool onCap = p[2] > -eps && std::abs(Dist(p, o) - R) < eps;
            const bool onCylinder = p[2] < eps && p[2] > -L - eps && std::abs(axial - R) < eps;
            const bool onZone = p[2] < -L + eps && std::abs(Dist(p, e) - R) < eps;
            EXPECT_TRUE(onRing || onTube || onCap || onCylinder || onZone)
                << p[0] << " " << p[1] << " " << p[2];
        }
    }
}

TEST(MushroomGenerate, PartCountsOfTheReferenceRing)
{
    const GenerateCase c{"16 nodes", 16, 1.0, false, 30.0, 120.0, 40.0, 5.0};
    auto mesh = MakeCheckedRing(c);
    ASSERT_EQ(0, GenerateCode(*mesh));

    // Tube 160 and cylinder 114 quadrilaterals, then the cap's and the
    // zone's triangles, then the stitch of 16 tube nodes with 18 zone nodes.
    std::size_t quads = 0;
    for (const KWZElementPtr& e : mesh->elements)
        quads += e->nodes.size() == 4 ? 1 : 0;
    for (std::size_t i = 0; i < 160 + 114; ++i)
        ASSERT_EQ(4u, mesh->elements[i]->nodes.size()) << i;
    EXPECT_EQ(4u, mesh->elements[160]->nodes.size());
    EXPECT_EQ(3u, mesh->elements[274]->nodes.size());
    // The stitch: 18 zone nodes share 16 tube nodes, two fans and
    // 16 bridges, the last ones made.
    std::size_t stitch = 0;
    for (const KWZElementPtr& e : mesh->elements) {
        bool inFoldPlane = true;
        for (const KWZNodePtr& n : e->nodes)
            inFoldPlane = inFoldPlane && std::abs(n->z + 40.0) < 1e-9;
        stitch += inFoldPlane ? 1 : 0;
    }
    EXPECT_EQ(18u, stitch);
    for (std::size_t i = mesh->elements.size() - 18; i < mesh->elements.size(); ++i)
        for (const KWZNodePtr& n : mesh->elements[i]->nodes)
            EXPECT_NEAR(-40.0, n->z, 1e-9);
    EXPECT_EQ(160u + 114u + 16u, quads);

    // The cylinder's rings of 38 nodes at 0 (fused with the cap's equator)
    // and three layers down to the zone's equator.
    KWZNodeSet cylinder;
    for (const KWZNodePtr& n : mesh->nodes)
        if (std::abs(AxisDistance(n->Position(), Vec(0, 0, 0), Vec(0, 0, 1)) - 30.0) < 1e-9 && n->z < 1e-9)
            cylinder.insert(n);
    EXPECT_EQ(std::vector<std::size_t>(4, 38), RingCounts(cylinder, Vec(0, 0, 0), Vec(0, 0, 1)));
}

TEST(MushroomGenerate, SizesThatCannotCloseRaise)
{
    struct Case {
        const char* name;
        double radius;
        double foldBackDistance;
        double elementSize;
        int code;
    };
    const Case cases[] = {
        {"radius below the fold radius", 13.0, 40.0, 5.0, 278},
        {"NaN radius", std::nan(""), 40.0, 5.0, 278},
        {"fold-back distance too short", 30.0, 20.0, 5.0, 279},
        {"NaN fold-back distance", 30.0, std::nan(""), 5.0, 279},
        {"element size 0", 30.0, 40.0, 0.0, 279},
        {"negative element size", 30.0, 40.0, -5.0, 279},
        {"cap ring without nodes", 30.0, 40.0, 1e6, 279},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        auto mesh = MakeCheckedRing({k.name, 16, 1.0, false, k.radius, 120.0, k.foldBackDistance, k.elementSize});
        const std::size_t nodesBefore = mesh->nodes.size();
        EXPECT_EQ(k.code, GenerateCode(*mesh));
        // The sizes are checked before any part is made.
        if (k.elementSize <= 5.0) {
            EXPECT_TRUE(mesh->elements.empty());
            EXPECT_EQ(nodesBefore, mesh->nodes.size());
        }
    }
}
