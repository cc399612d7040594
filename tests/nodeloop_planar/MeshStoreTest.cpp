// Storage of a generated planar mesh in a node-loop family (new nodes placed
// through the projection object and smoothed, quadrilaterals kept or split
// along the better diagonal, unknown corners refused) and the family's
// constraint points.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>

#include "CMeshNodeLoop.h"
#include "I2DLinMeshGen.h"
#include "MaxAreaPlaneStrategy.h"
#include "PlanarLoopTestBase.h"

namespace nlplanar {
namespace {

class MeshStore : public PlanarLoopTest {
protected:
    // A family over one loop, without projection object: (u,v) = (x, y).
    IMeshNodeLoopFamily* flatFamily(int id, const std::vector<double>& loop)
    {
        IMeshNodeLoopFamily* family = makeLoopFamily(id, {loop}, 1.0);
        if (family) {
            family->setSpaceStrategy(nullptr);
            std::vector<INode*> nodes(static_cast<size_t>(family->queryNumNodes()));
            nodes.resize(static_cast<size_t>(family->getNodes(nodes.data())));
            for (size_t k = 0; k < nodes.size(); ++k)
                map[static_cast<int>(k) + 1] = nodes[k];
        }
        return family;
    }
    std::vector<std::vector<int>> elementIds(IMeshNodeLoopFamily* family)
    {
        std::vector<std::vector<int>> out;
        for (IElement* e : elementsOf(family))
            out.push_back(cornerIds(e));
        return out;
    }
};

// A quadrilateral stored for triangles is split along the diagonal whose
// smaller triangle is the larger; kept for quadrilaterals; not stored for
// another element type, whose triangles are still stored.
TEST_F(MeshStore, QuadrilateralsAreKeptOrSplitAlongTheBetterDiagonal)
{
    struct Case {
        std::vector<double> loop;
        int type;
        std::vector<std::vector<int>> expected;  // corners as positions 1..4
    };
    const std::vector<double> square{0, 0, 0, 4, 0, 0, 4, 4, 0, 0, 4, 0};
    const std::vector<double> dartAt4{0, 0, 0, 4, 0, 0, 4, 4, 0, 3, 1, 0};  // concave at the fourth corner
    const std::vector<double> dartAt3{0, 0, 0, 4, 0, 0, 1, 1, 0, 0, 4, 0};  // concave at the third corner
    const Case cases[] = {
        {square, 3, {{1, 2, 3}, {3, 4, 1}}},
        {dartAt4, 3, {{1, 2, 4}, {2, 3, 4}}},
        {dartAt3, 3, {{1, 2, 3}, {3, 4, 1}}},
        {square, 4, {{1, 2, 3, 4}}},
        {square, 5, {}},
    };
    int id = 30;
    for (const Case& c : cases) {
        SCOPED_TRACE(id);
        map.clear();
        IMeshNodeLoopFamily* family = flatFamily(id, c.loop);
        ASSERT_NE(family, nullptr);
        LoopRecordingGenerator generator;
        generator.scripted = true;
        generator.boundary = 4;
        generator.elements = {{1, 2, 3, 4}};
        EXPECT_EQ(mesher.store2DMesh(family, &generator, map, c.type), 0);
        std::vector<std::vector<int>> expected;
        for (const std::vector<int>& corners : c.expected) {
            std::vector<int> ids;
            for (int position : corners)
                ids.push_back(100 * id + position);
            expected.push_back(ids);
        }
        EXPECT_EQ(elementIds(family), expected);
        ++id;
    }
}

// New nodes: placed at (u, v, 0) without a projection object (and not
// smoothed), through the object and smoothed with one; each takes its
// generator index in the map and its (u,v) for the family.
TEST_F(MeshStore, NewNodesArePlacedAndOnlyProjectedOnesAreSmoothed)
{
    for (bool projected : {false, true}) {
        SCOPED_TRACE(projected);
        map.clear();
        const int id = projected ? 41 : 40;
        IMeshNodeLoopFamily* family = flatFamily(id, {0, 0, 0, 4, 0, 0, 4, 4, 0, 0, 4, 0});
        ASSERT_NE(family, nullptr);
        if (projected) {
            family->setSpaceStrategy(new MaxAreaPlaneStrategy(family));
            ASSERT_EQ(family->flattenLoops(), 0);
        }
        // The centre's (u,v) off centre: (u,v) of corner 1 plus (3, 1) in the
        // family's plane.
        double u0 = 0.0, v0 = 0.0, u2 = 0.0, v2 = 0.0;
        queryNodeLoopLocation(map[1], family, u0, v0);
        queryNodeLoopLocation(map[3], family, u2, v2);
        const double du = (u2 - u0) / 4.0, dv = (v2 - v0) / 4.0;
        LoopRecordingGenerator generator;
        generator.scripted = true;
        generator.boundary = 4;
        generator.newNodes = {{u0 + 3 * du, v0 + 1 * dv}};
        generator.elements = {{5, 1, 2}, {5, 2, 3}, {5, 3, 4}, {5, 4, 1}};
        EXPECT_EQ(mesher.store2DMesh(family, &generator, map, 3), 0);
        ASSERT_EQ(map.size(), 5u);
        INode* centre = map[5];
        ASSERT_NE(centre, nullptr);
        EXPECT_EQ(family->queryNumOwnNodes(), 1);
        double uv[2] = {0.0, 0.0};
        ASSERT_TRUE(centre->findStoredParametricLocation(dynamic_cast<IMeshGeometry*>(family), uv));
        EXPECT_NEAR(uv[0], u0 + 3 * du, 1e-12);
        EXPECT_NEAR(uv[1], v0 + 1 * dv, 1e-12);
        const auto p = centre->queryCoordinates();
        if (projected) {
            EXPECT_NEAR(p[0], 2.0, 1e-6);
            EXPECT_NEAR(p[1], 2.0, 1e-6);
        } else {
            EXPECT_EQ(p, (std::array<double, 3>{3.0, 1.0, 0.0}));
        }
        EXPECT_NEAR(p[2], 0.0, 1e-9);
        EXPECT_EQ(elementsOf(family).size(), 4u);
    }
}

// A corner outside the node map fails with 15 before anything is made.
TEST_F(MeshStore, UnknownCornerFailsWith15AndLeavesTheFamilyUnchanged)
{
    IMeshNodeLoopFamily* family = flatFamily(50, {0, 0, 0, 4, 0, 0, 4, 4, 0, 0, 4, 0});
    ASSERT_NE(family, nullptr);
    for (int bad : {0, 7, -1}) {
        LoopRecordingGenerator generator;
        generator.scripted = true;
        generator.boundary = 4;
        generator.newNodes = {{2.0, 2.0}};
        generator.elements = {{5, 1, 2}, {5, 2, bad}};
        EXPECT_EQ(mesher.store2DMesh(family, &generator, map, 3), 15) << bad;
        EXPECT_EQ(family->queryNumOwnNodes(), 0);
        EXPECT_EQ(family->queryNumElements(), 0);
    }
    // Nothing to store, or nothing to store into.
    LoopRecordingGenerator empty;
    empty.scripted = true;
    EXPECT_EQ(mesher.store2DMesh(family, &empty, map, 3), 0);
    EXPECT_EQ(mesher.store2DMesh(family, nullptr, map, 3), 0);
    EXPECT_EQ(mesher.store2DMesh(static_cast<IMeshNodeLoopFamily*>(nullptr), &empty, map, 3), 0);
}

// Constraint points of an imprint family: one-node loops after the loop
// nodes, each a new family node at its (u,v) with the family's size, or
// 100000 when the family has none.
TEST_F(MeshStore, ImprintPointsBecomeOneNodeLoopsAndFamilyNodes)
{
    for (double size : {0.0, 1.5}) {
        SCOPED_TRACE(size);
        map.clear();
        const int id = size > 0.0 ? 61 : 60;
        const qorhost::ReferenceLoopRegion region = withIdsFrom(qorhost::imprintSquare(2), 100 * id);
        IMeshNodeLoopFamily* family = makeImprintFamily(id, region, size);
        ASSERT_NE(family, nullptr);
        for (int k = 0; k < region.numImprintPoints(); ++k)
            family->addImprintPoint(region.imprintUV[2 * k], region.imprintUV[2 * k + 1]);
        LoopRecordingGenerator generator;
        EXPECT_EQ(intake(family, &generator, 4, size), 0);
        EXPECT_EQ(generator.announcedInnerLoops, 4);
        EXPECT_FALSE(mesher.set2DMeshConstraint(family, &generator, map));

        ASSERT_EQ(generator.loops.size(), 5u);
        ASSERT_EQ(map.size(), 20u);
        // Without a size the intake gave the family ten (u,v) diagonals.
        const double expected = size > 0.0 ? size : 10.0 * std::sqrt(200.0);
        for (int k = 0; k < 4; ++k) {
            const TakenLoop& loop = generator.loops[static_cast<size_t>(k) + 1];
            ASSERT_EQ(loop.u.size(), 1u);
            EXPECT_EQ(loop.u[0], region.imprintUV[2 * k]);
            EXPECT_EQ(loop.v[0], region.imprintUV[2 * k + 1]);
            EXPECT_EQ(loop.sizes[0], expected);
            INode* node = map[17 + k];
            ASSERT_NE(node, nullptr);
            EXPECT_EQ(node->queryCoordinates(),
                      (std::array<double, 3>{region.imprintUV[2 * k], region.imprintUV[2 * k + 1], 0.0}));
            EXPECT_EQ(node->queryFirstSize(), expected);
        }
        EXPECT_EQ(family->queryNumOwnNodes(), 4);
    }

    // A family still without a size gives its points 100000.
    const qorhost::ReferenceLoopRegion region = withIdsFrom(qorhost::imprintSquare(1), 6200);
    IMeshNodeLoopFamily* family = makeImprintFamily(62, region, 0.0);
    ASSERT_NE(family, nullptr);
    family->addImprintPoint(5.0, 5.0);
    map.clear();
    LoopRecordingGenerator generator;
    ASSERT_EQ(generator.setNumInnerLoops(1), 0);
    double u[3] = {0, 10, 0}, v[3] = {0, 0, 10}, sizes[3] = {1, 1, 1};
    ASSERT_EQ(generator.setOuterLoop(3, nullptr, u, v, sizes, 0, 0, 0), 0);
    ASSERT_FALSE(mesher.set2DMeshConstraint(family, &generator, map));
    ASSERT_EQ(map.size(), 1u);
    EXPECT_EQ(map.begin()->first, 1);
    EXPECT_EQ(map.begin()->second->queryFirstSize(), 100000.0);
}

// The planar road end to end over the library's generator: the mesh covers
// the region with triangles of one orientation, the loop nodes stay, and
// every imprint point is a node of the mesh.
class GeneratedMesh : public MeshStore {
protected:
    void meshRegion(int id, const qorhost::ReferenceLoopRegion& region, bool imprint, double size)
    {
        IMeshNodeLoopFamily* family = imprint ? makeImprintFamily(id, region, size) : makeFamily(id, region, size);
        ASSERT_NE(family, nullptr);
        for (int k = 0; k < region.numImprintPoints(); ++k)
            family->addImprintPoint(region.imprintUV[2 * k], region.imprintUV[2 * k + 1]);
        ASSERT_EQ(family->flattenLoops(), 0);
        std::unique_ptr<I2DLinMeshGen> generator(create2DMeshGenerator(0));
        ASSERT_NE(generator, nullptr);
        mesher.prepareGenerator(generator.get(), id);
        {
            PlanarMesher::SizeControlScope scope(&mesher);
            ASSERT_EQ(intake(family, generator.get(), 4, size), 0);
            ASSERT_FALSE(mesher.set2DMeshConstraint(family, generator.get(), map));
            ASSERT_EQ(generator->Generate(), 0);
            ASSERT_EQ(mesher.store2DMesh(family, generator.get(), map, 3), 0);
        }
        const std::vector<IElement*> elements = elementsOf(family);
        ASSERT_FALSE(elements.empty());
        double area = 0.0;
        std::set<int> used;
        int sign = 0;
        for (IElement* e : elements) {
            ASSERT_EQ(e->queryNodeVector().size(), 3u);
            const double a = twiceAreaXY(e);
            if (sign == 0)
                sign = a > 0.0 ? 1 : -1;
            EXPECT_GT(sign * a, 0.0);
            area += 0.5 * a;
            for (int k : cornerIds(e))
                used.insert(k);
        }
        EXPECT_NEAR(std::fabs(area), region.area, 1e-6 * region.area);
        std::vector<INode*> nodes(static_cast<size_t>(family->queryNumNodes()));
        nodes.resize(static_cast<size_t>(family->getNodes(nodes.data())));
        const size_t stride = imprint ? 2 : 3;
        for (int k = 0; k < region.numNodes(); ++k) {
            const auto p = nodes[static_cast<size_t>(k)]->queryCoordinates();
            EXPECT_EQ(p[0], region.points[stride * k]);
            EXPECT_EQ(p[1], region.points[stride * k + 1]);
        }
        for (int k = 0; k < region.numImprintPoints(); ++k) {
            const auto it = std::find_if(nodes.begin(), nodes.end(), [&](INode* n) {
                const auto p = n->queryCoordinates();
                return p[0] == region.imprintUV[2 * k] && p[1] == region.imprintUV[2 * k + 1];
            });
            ASSERT_NE(it, nodes.end()) << k;
            EXPECT_TRUE(used.count((*it)->queryId())) << k;
        }
    }
};

TEST_F(GeneratedMesh, MoreThanAHundredImprintPointsWithoutSize) { meshRegion(70, qorhost::imprintSquare(11), true, 0.0); }

TEST_F(GeneratedMesh, SquareWithAHoleAndASize) { meshRegion(71, qorhost::squareWithSquareHole(), false, 1.0); }

}  // namespace
}  // namespace nlplanar
