// Loop intake of the node-loop mesher: generator preparation, orientation,
// node-map numbering, target sizes with and without a size, steep and thin
// outer loops, and the size-control option of a request.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "PlanarLoopTestBase.h"
#include "qorOptionCache.h"

namespace nlplanar {
namespace {

using LoopIntake = PlanarLoopTest;

TEST_F(LoopIntake, PreparationSwitchesSmoothingCleaningAndSurfaceOffAndSetsTheContext)
{
    LoopRecordingGenerator generator;
    generator.setSmoothingSwitch(1);
    generator.setCleaningSwitch(1);
    generator.setSurfaceFlag(1);
    mesher.prepareGenerator(&generator, 42);
    EXPECT_EQ(generator.querySmoothingSwitch(), 0);
    EXPECT_EQ(generator.queryCleaningSwitch(), 0);
    EXPECT_EQ(generator.querySurfaceFlag(), 0);
    EXPECT_EQ(generator.queryFaceId(), 42);
    EXPECT_EQ(generator.queryContextOption(), 1);
    mesher.prepareGenerator(nullptr, 1);  // nothing to prepare
}

// The square with its clockwise hole: the hole is turned round keeping its
// first node, every node gets the next map index, and with a size every
// node takes it (size control constant).
TEST_F(LoopIntake, ClockwiseLoopIsReversedKeepingItsFirstNodeAndNumberedInOrder)
{
    const qorhost::ReferenceLoopRegion region = qorhost::squareWithSquareHole();
    IMeshNodeLoopFamily* family = makeFamily(5, region, 0.75);
    ASSERT_NE(family, nullptr);
    LoopRecordingGenerator generator;
    EXPECT_EQ(intake(family, &generator, 4, 0.75), 0);

    EXPECT_EQ(generator.announcedInnerLoops, 1);
    ASSERT_EQ(generator.loops.size(), 2u);
    std::vector<int> outer(region.ids.begin(), region.ids.begin() + 16);
    EXPECT_EQ(generator.loops[0].ids, outer);
    std::vector<int> hole{17};
    for (int id = 24; id > 17; --id)
        hole.push_back(id);
    EXPECT_EQ(generator.loops[1].ids, hole);
    for (const TakenLoop& loop : generator.loops)
        for (double s : loop.sizes)
            EXPECT_EQ(s, 0.75);
    EXPECT_EQ(generator.shapes, (std::vector<int>{4}));
    EXPECT_EQ(generator.shapeSizes, (std::vector<double>{0.75}));
    EXPECT_EQ(qorOptionCache::getSizeControlOption(), 1);

    ASSERT_EQ(map.size(), 24u);
    std::vector<int> mapped;
    for (const auto& [index, node] : map) {
        EXPECT_EQ(index, static_cast<int>(mapped.size()) + 1);
        mapped.push_back(node->queryId());
    }
    outer.insert(outer.end(), hole.begin(), hole.end());
    EXPECT_EQ(mapped, outer);
}

// Without a size every node takes ten times the outer loop's (u,v)
// diagonal, which also becomes the generator's and the family's size; the
// size-control option goes back to its value when the request ends.
TEST_F(LoopIntake, WithoutSizeEveryNodeTakesTenDiagonalsAndTheOptionIsRestored)
{
    qorOptionCache::overrideSizeControlOption(3);
    const qorhost::ReferenceLoopRegion region = qorhost::squareWithSquareHole();
    IMeshNodeLoopFamily* family = makeFamily(6, region, 0.0);
    ASSERT_NE(family, nullptr);
    LoopRecordingGenerator generator;
    {
        PlanarMesher::SizeControlScope scope(&mesher);
        EXPECT_EQ(intake(family, &generator, 3, 0.0), 0);
        EXPECT_EQ(qorOptionCache::getSizeControlOption(), 0);
        // A second intake in the same request keeps the first saved value.
        LoopRecordingGenerator again;
        EXPECT_EQ(intake(family, &again, 3, 2.0), 0);
        EXPECT_EQ(qorOptionCache::getSizeControlOption(), 1);
    }
    EXPECT_EQ(qorOptionCache::getSizeControlOption(), 3);

    const double expected = 10.0 * std::sqrt(200.0);
    ASSERT_EQ(generator.loops.size(), 2u);
    for (const TakenLoop& loop : generator.loops)
        for (double s : loop.sizes)
            EXPECT_DOUBLE_EQ(s, expected);
    ASSERT_EQ(generator.shapeSizes.size(), 2u);
    EXPECT_DOUBLE_EQ(generator.shapeSizes.back(), expected);
    EXPECT_EQ(generator.shapes, (std::vector<int>{3, 3}));
    // The second intake (size 2) came last.
    EXPECT_EQ(family->queryElementSize(), expected);
}

// Twice the same node id in one loop shares one index, as the generator
// numbers it; a null or empty loop list hands nothing over.
TEST_F(LoopIntake, DegenerateInputs)
{
    LoopRecordingGenerator generator;
    IMeshNodeLoopFamily* family = makeLoopFamily(7, {{0, 0, 0, 4, 0, 0, 4, 4, 0, 0, 4, 0}}, 1.0);
    ASSERT_NE(family, nullptr);
    std::vector<IMeshNodeLoop*> loops = familyLoopsOf(family);
    EXPECT_EQ(mesher.set2DMeshLoops(family, 0, loops.data(), &generator, map, 4, 1.0), 0);
    EXPECT_EQ(mesher.set2DMeshLoops(family, 1, nullptr, &generator, map, 4, 1.0), 0);
    EXPECT_EQ(mesher.set2DMeshLoops(family, 1, loops.data(), nullptr, map, 4, 1.0), 0);
    EXPECT_EQ(mesher.set2DMeshLoops(static_cast<IMeshNodeLoopFamily*>(nullptr), 1, loops.data(), &generator, map, 4,
                                    1.0),
              0);
    EXPECT_TRUE(generator.loops.empty());

    // A NaN size counts as none given.
    EXPECT_EQ(intake(family, &generator, 4, std::nan("")), 0);
    ASSERT_EQ(generator.loops.size(), 1u);
    for (double s : generator.loops[0].sizes)
        EXPECT_DOUBLE_EQ(s, 10.0 * std::sqrt(32.0));
}

TEST_F(LoopIntake, ThinOuterLoops)
{
    struct Case {
        std::vector<double> loop;
        bool thin;
    };
    const Case cases[] = {
        {{0, 0, 0, 4, 0, 0, 4, 4, 0, 0, 4, 0}, false},      // square
        {{0, 0, 0, 10, 0, 0, 10, 0.1, 0, 0, 0.1, 0}, true},  // sliver
        {{0, 0, 0, 0, 4, 0, 4, 4, 0, 4, 0, 0}, true},        // clockwise
        {{0, 0, 0, 0, 0, 0, 0, 0, 0}, false},                // no length
    };
    int id = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(id);
        IMeshNodeLoopFamily* family = makeLoopFamily(id++, {c.loop}, 1.0);
        ASSERT_NE(family, nullptr);
        std::vector<IMeshNodeLoop*> loops = familyLoopsOf(family);
        // (u,v) as (x, y): the loops lie in z = 0 and are not flattened.
        EXPECT_EQ(mesher.isOuterLoopThin(family, loops.data()), c.thin);
    }
    EXPECT_FALSE(mesher.isOuterLoopThin(static_cast<IMeshNodeLoopFamily*>(nullptr), nullptr));
}

// An outer loop that climbs out of its plane: the nodes at the steep
// segments are listed once each.
TEST_F(LoopIntake, SteepNodesOfAnOuterLoopAreListedOnce)
{
    // A square 0..8 with a sharp spike at (4, 0): climbs 6 over 1.
    const std::vector<double> spiked{0, 0, 0, 3, 0, 0, 4, 0, 6, 5, 0, 0, 8, 0, 0, 8, 8, 0, 0, 8, 0};
    IMeshNodeLoopFamily* family = makeLoopFamily(20, {spiked}, 0.0);
    ASSERT_NE(family, nullptr);
    std::vector<IMeshNodeLoop*> loops = familyLoopsOf(family);
    std::vector<int> ids;
    EXPECT_EQ(mesher.findSteepOuterLoopNodes(family, loops.data(), ids), 0);
    std::vector<int> sorted = ids;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end());
    EXPECT_GE(ids.size(), 2u);
    for (int id : ids)
        EXPECT_TRUE(id >= 2001 && id <= 2004) << id;

    // A flat square has none; an owner without a max-area plane answers none.
    IMeshNodeLoopFamily* flat = makeLoopFamily(21, {{0, 0, 0, 4, 0, 0, 4, 4, 0, 0, 4, 0}}, 0.0);
    std::vector<IMeshNodeLoop*> flatLoops = familyLoopsOf(flat);
    ids.clear();
    EXPECT_EQ(mesher.findSteepOuterLoopNodes(flat, flatLoops.data(), ids), 0);
    EXPECT_TRUE(ids.empty());
    family->setSpaceStrategy(nullptr);
    EXPECT_EQ(mesher.findSteepOuterLoopNodes(family, loops.data(), ids), 0);
    EXPECT_TRUE(ids.empty());
}

// Steep and without a size: the boundary nodes take their own spacing; a
// spacing ratio above 25 lowers the size to a tenth of the diagonal, and no
// node size stays below a tenth of that.
TEST_F(LoopIntake, SteepLoopWithoutSizeFollowsItsNodeSpacing)
{
    // A spike on the top side and a short segment (0.05) next to a long one
    // (7.95) on the bottom: spacing ratio about 159.
    const std::vector<double> spiked{0, 0, 0, 0.05, 0, 0, 8, 0, 0, 8, 8, 0, 5, 8, 0, 4, 8, 6, 3, 8, 0, 0, 8, 0};
    IMeshNodeLoopFamily* family = makeLoopFamily(22, {spiked}, 0.0);
    ASSERT_NE(family, nullptr);
    ASSERT_EQ(family->flattenLoops(), 0);
    LoopRecordingGenerator generator;
    EXPECT_EQ(intake(family, &generator, 4, 0.0), 0);
    ASSERT_EQ(generator.loops.size(), 1u);
    const TakenLoop& loop = generator.loops[0];
    double lo[2] = {1e300, 1e300}, hi[2] = {-1e300, -1e300};
    for (size_t k = 0; k < loop.u.size(); ++k) {
        lo[0] = std::min(lo[0], loop.u[k]);
        hi[0] = std::max(hi[0], loop.u[k]);
        lo[1] = std::min(lo[1], loop.v[k]);
        hi[1] = std::max(hi[1], loop.v[k]);
    }
    const double extent = std::hypot(hi[0] - lo[0], hi[1] - lo[1]);
    // The size went to a tenth of the diagonal, in the generator and the family.
    EXPECT_NEAR(generator.shapeSizes.back(), 0.1 * extent, 1e-12);
    EXPECT_NEAR(family->queryElementSize(), 0.1 * extent, 1e-12);
    // Each node's size is its own spacing, at least a tenth of the new size.
    const size_t n = loop.u.size();
    for (size_t k = 0; k < n; ++k) {
        const size_t prev = (k + n - 1) % n, next = (k + 1) % n;
        const double spacing = 0.5 * (std::hypot(loop.u[k] - loop.u[prev], loop.v[k] - loop.v[prev]) +
                                      std::hypot(loop.u[next] - loop.u[k], loop.v[next] - loop.v[k]));
        EXPECT_NEAR(loop.sizes[k], std::max(spacing, 0.01 * extent), 1e-9) << k;
    }
}

}  // namespace
}  // namespace nlplanar
