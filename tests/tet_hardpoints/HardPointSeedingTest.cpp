// Seeding points in bounding-volume controls, the acceptance test of one
// point, and the filter of the volume's own points, without a volume.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <list>
#include <set>
#include <vector>

#include "CaeUtils_SpatialHash.h"
#include "HardPointsTestSupport.h"
#include "MeshGeometryTestBase.h"
#include "qorINRIATetMesher.h"

using TYX::CaeUtils::FemutSpatialHashTable;
using TYX::CaeUtils::Tesselation;

namespace {

// Calls the mesher's static seeding, acceptance and filter functions directly, with hand-made
// controls, skins and points. Seeding appends to two parallel arrays, three coordinates and one
// size per point, and answers only the number it created; points already in the arrays stay in
// front and push new ones away. Controls are worked through from the finer size to the coarser, so
// coarse points give way to fine ones. A skin adds a minimum distance to it and, when asked for, a
// test that the point is inside.
class HardPointSeeding : public ReferenceHostTestBase {
protected:
    // The inside test is tied to the presence of a skin here. A test that needs a skin without it
    // has to call the mesher itself.
    static int seed(const std::vector<qorBoundingVolumeData>& controls, const Tesselation* skin,
                    std::vector<double>& xyz, std::vector<double>& sizes)
    {
        return qorINRIATetMesher::createHardPointsFromBoundingVolumes(controls, skin, skin != nullptr, xyz, sizes);
    }
};

}  // namespace

TEST_F(HardPointSeeding, NoControlCreatesNothing)
{
    // One stored point goes in, so an unchanged length of three coordinates shows that neither the
    // vector form nor the list form touches the arrays when there are no controls.
    std::vector<double> xyz = {1, 1, 1}, sizes = {0.5};
    EXPECT_EQ(seed({}, nullptr, xyz, sizes), 0);
    EXPECT_EQ(qorINRIATetMesher::createHardPointsFromBoundingVolumes(std::list<qorBoundingVolumeData>(), nullptr,
                                                                     false, xyz, sizes),
              0);
    EXPECT_EQ(xyz.size(), 3u);
}

TEST_F(HardPointSeeding, ThinBoxWithoutSkinGetsThreePositionsPerAxisAndSkipsStoredPoints)
{
    // 1 x 1 x 0.2 with size 0.5: two divisions an axis, 27 grid positions.
    std::vector<double> xyz, sizes;
    // Along x and y the positions are 0, 0.5 and 1, along z 0, 0.1 and 0.2, which gives 3 * 3 * 3
    // = 27 points and 81 coordinates. The z neighbours are only 0.1 apart and all stay, so the
    // grid points of one control are not measured against each other.
    ASSERT_EQ(seed({hardPointBox(0, 0, 0, 1, 1, 0.2, 0.5)}, nullptr, xyz, sizes), 27);
    ASSERT_EQ(xyz.size(), 81u);
    std::set<double> zs;
    for (size_t i = 0; i < 27; ++i) {
        zs.insert(xyz[3 * i + 2]);
        EXPECT_EQ(sizes[i], 0.5);
    }
    EXPECT_EQ(zs.size(), 3u);

    // A stored (user) point at a grid position rejects it and the two grid
    // positions 0.1 above and below it; it stays first with its size.
    xyz = {0.5, 0.5, 0.1};
    sizes = {7.0};
    // The answer leaves out the stored point: 27 - 3 = 24 are created, while the arrays hold 25.
    ASSERT_EQ(seed({hardPointBox(0, 0, 0, 1, 1, 0.2, 0.5)}, nullptr, xyz, sizes), 24);
    EXPECT_EQ(xyz[0], 0.5);
    EXPECT_EQ(sizes[0], 7.0);
    ASSERT_EQ(sizes.size(), 25u);
    EXPECT_GE(hardPointClosestPair(xyz, 1), 0.1 - 1e-12);
    for (size_t i = 1; i < 25; ++i) {
        // The limit 0.4 is 0.8 of the size 0.5. The rejected positions lie 0, 0.1 and 0.1 from the
        // stored point; the nearest survivors are 0.5 away in x or y.
        const double d = std::hypot(xyz[3 * i] - 0.5, xyz[3 * i + 1] - 0.5, xyz[3 * i + 2] - 0.1);
        EXPECT_GE(d, 0.4) << i;
    }
}

TEST_F(HardPointSeeding, NotInteriorControlCreatesNothingAndTheNextOneIsSeededAsAlone)
{
    std::vector<double> alone, aloneSizes;
    const int single = seed({hardPointBox(0, 0, 0, 1, 1, 1, 0.5, 2)}, nullptr, alone, aloneSizes);
    ASSERT_GT(single, 0);

    std::vector<double> xyz, sizes;
    // The skipped control has the finer size and the same box, so if it were seeded its points
    // would come first and crowd out those of the second. Comparing whole arrays therefore also
    // proves that it leaves no stored points behind.
    const std::vector<qorBoundingVolumeData> controls = {hardPointBox(0, 0, 0, 1, 1, 1, 0.25, 1, true),
                                                         hardPointBox(0, 0, 0, 1, 1, 1, 0.5, 2)};
    EXPECT_EQ(seed(controls, nullptr, xyz, sizes), single);
    EXPECT_EQ(xyz, alone);
    EXPECT_EQ(sizes, aloneSizes);
}

TEST_F(HardPointSeeding, IdenticalControlsCollapseOutOfOrderAndAreBothVisitedInOrder)
{
    std::vector<double> alone, aloneSizes;
    const int single = seed({hardPointBox(0, 0, 0, 1, 1, 1, 0.5)}, nullptr, alone, aloneSizes);
    ASSERT_EQ(single, 27);

    // In order: the second finds the first's points and adds none.
    std::vector<double> xyz, sizes;
    // Each of the second control's 27 positions falls on a stored point at distance 0 and is
    // rejected.
    EXPECT_EQ(seed({hardPointBox(0, 0, 0, 1, 1, 1, 0.5), hardPointBox(0, 0, 0, 1, 1, 1, 0.5)}, nullptr, xyz, sizes),
              single);
    EXPECT_EQ(xyz, alone);

    // Out of size order: the set of the three keeps two, the finer first.
    xyz.clear();
    sizes.clear();
    // The sizes run 0.5, 0.25, 0.5, which is not ascending. The fine box starts at x = 3, well
    // clear of the box ending at x = 1, so neither rejects points of the other and the two
    // separate counts simply add up.
    const std::vector<qorBoundingVolumeData> unordered = {hardPointBox(0, 0, 0, 1, 1, 1, 0.5),
                                                          hardPointBox(3, 0, 0, 4, 1, 1, 0.25),
                                                          hardPointBox(0, 0, 0, 1, 1, 1, 0.5)};
    std::vector<double> fine, fineSizes;
    const int fineCount = seed({hardPointBox(3, 0, 0, 4, 1, 1, 0.25)}, nullptr, fine, fineSizes);
    EXPECT_EQ(seed(unordered, nullptr, xyz, sizes), fineCount + single);
    ASSERT_EQ(sizes.size(), static_cast<size_t>(fineCount + single));
    // The first and last sizes are enough to show the order, fine before coarse, although the fine
    // control was given second.
    EXPECT_EQ(sizes.front(), 0.25);
    EXPECT_EQ(sizes.back(), 0.5);
}

TEST_F(HardPointSeeding, CoarseControlOverlappingAFineOneKeepsItsDistance)
{
    std::vector<double> xyz, sizes;
    const int n = seed({hardPointBox(0, 0, 0, 1, 1, 1, 0.25), hardPointBox(0.5, 0.5, 0.5, 2, 2, 2, 0.5)}, nullptr,
                       xyz, sizes);
    ASSERT_GT(n, 0);
    // Every coarse point is at least 0.4 from every fine one.
    size_t firstCoarse = 0;
    // This split relies on the fine points being stored first. The two assertions after it make
    // sure both groups have points, since the double loop would otherwise pass without comparing
    // anything.
    while (firstCoarse < sizes.size() && sizes[firstCoarse] == 0.25)
        ++firstCoarse;
    ASSERT_GT(firstCoarse, 0u);
    ASSERT_LT(firstCoarse, sizes.size());
    for (size_t i = firstCoarse; i < sizes.size(); ++i)
        for (size_t j = 0; j < firstCoarse; ++j) {
            // The coarse size sets the distance: 0.8 * 0.5 = 0.4, not the 0.2 that the fine size
            // would give. It matters where the boxes overlap, from 0.5 to 1 on each axis.
            const double d = std::hypot(xyz[3 * i] - xyz[3 * j], xyz[3 * i + 1] - xyz[3 * j + 1],
                                        xyz[3 * i + 2] - xyz[3 * j + 2]);
            EXPECT_GE(d, 0.4) << i << " " << j;
        }
}

TEST_F(HardPointSeeding, ControlsThatCannotBeSeededAddNothing)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Each control is seeded alone into empty arrays, so the expected number is both the answer
    // and the array length. The flat box gives 3 * 3 * 1 = 9 positions, and the sphere of radius
    // zero shrinks to its centre.
    const struct {
        const char* name;
        qorBoundingVolumeData control;
        int expected;
    } cases[] = {
        {"size zero", hardPointBox(0, 0, 0, 1, 1, 1, 0.0), 0},
        {"negative size", hardPointBox(0, 0, 0, 1, 1, 1, -0.5), 0},
        {"size not a number", hardPointBox(0, 0, 0, 1, 1, 1, nan), 0},
        {"corner not a number", hardPointBox(nan, 0, 0, 1, 1, 1, 0.5), 0},
        {"no shape", qorBoundingVolumeData(), 0},
        // A flat box has one position across: no point twice.
        {"flat box", hardPointBox(0, 0, 0.5, 1, 1, 0.5, 0.5), 9},
        {"sphere of radius zero", hardPointSphere(1, 1, 1, 0.0, 0.5), 1},
    };
    for (const auto& c : cases) {
        std::vector<double> xyz, sizes;
        EXPECT_EQ(seed({c.control}, nullptr, xyz, sizes), c.expected) << c.name;
        EXPECT_EQ(sizes.size(), static_cast<size_t>(c.expected)) << c.name;
    }
}

TEST_F(HardPointSeeding, SizesShorterThanThePointsArePaddedSoNewSizesMatchTheirPoints)
{
    // Two points arrive without sizes. They get zeros first, so the arrays end at 2 + 27 = 29 and
    // index 2 is the first new point; without the padding its size would be read as that of the
    // first stored point.
    std::vector<double> xyz = {5, 5, 5, 6, 6, 6}, sizes;
    const int n = seed({hardPointBox(0, 0, 0, 1, 1, 1, 0.5)}, nullptr, xyz, sizes);
    EXPECT_EQ(n, 27);
    ASSERT_EQ(sizes.size(), 29u);
    EXPECT_EQ(sizes[0], 0.0);
    EXPECT_EQ(sizes[2], 0.5);
}

TEST_F(HardPointSeeding, SkinControlSeedsLayersInsideKeepingAwayFromTheSkin)
{
    const Tesselation skin = hardPointBoxSkin();
    // The whole box as one control: the layers under the skin and the grid.
    std::vector<double> xyz, sizes;
    const int n = seed({hardPointBox(0, 0, 0, 2, 3, 4, 0.5)}, &skin, xyz, sizes);
    ASSERT_GT(n, 0);
    int layerPoints = 0;
    for (int i = 0; i < n; ++i) {
        const double* p = &xyz[3 * static_cast<size_t>(i)];
        const double d = hardPointSkinDistance(p);
        // The first layer lies at 0.5 * sqrt(6) / 3, about 0.408, so it only just clears the 0.4
        // limit. That depth is the height of a regular tetrahedron with edge 0.5 standing on the
        // skin.
        EXPECT_GT(d, 0.4) << i;
        // The first layer lies sqrt(6)/3 of the size under the skin.
        layerPoints += std::abs(d - 0.5 * std::sqrt(6.0) / 3.0) < 1e-9;
    }
    EXPECT_GT(layerPoints, 0);
    // The layer points keep 0.4 between them and from the grid points.
    EXPECT_GE(hardPointClosestPair(xyz), 0.4 - 1e-12);

    // A skin facing inwards leaves the layers no room (they would go out):
    // the grid alone, still away from the skin.
    std::vector<int> reversed = skin.GetTriangles();
    // Swapping two corners of a triangle reverses its normal and leaves its position as it was, so
    // only the facing of the skin changes.
    for (size_t t = 0; t < reversed.size(); t += 3)
        std::swap(reversed[t + 1], reversed[t + 2]);
    const Tesselation inward(skin.GetCoordinates(), reversed);
    std::vector<double> xyz2, sizes2;
    // The inside test is on here as well, and interior grid points still pass, so what counts as
    // inside does not depend on the facing of the triangles.
    const int n2 = seed({hardPointBox(0, 0, 0, 2, 3, 4, 0.5)}, &inward, xyz2, sizes2);
    EXPECT_GT(n2, 0);
    for (int i = 0; i < n2; ++i)
        EXPECT_GT(hardPointSkinDistance(&xyz2[3 * static_cast<size_t>(i)]), 0.4) << i;
}

TEST_F(HardPointSeeding, ControlPartlyOutsideTheSkinSeedsOnlyInside)
{
    const Tesselation skin = hardPointBoxSkin();
    std::vector<double> xyz, sizes;
    // The control runs from 1 to 4 on each axis and the skin ends at 2, 3 and 4, so they share 1
    // to 2 by 1 to 3 by 1 to 4. The loop checks the lower bounds against the control and leaves
    // the upper ones to the skin.
    const int n = seed({hardPointBox(1, 1, 1, 4, 4, 4, 0.5)}, &skin, xyz, sizes);
    ASSERT_GT(n, 0);
    for (int i = 0; i < n; ++i) {
        const double* p = &xyz[3 * static_cast<size_t>(i)];
        EXPECT_TRUE(p[0] >= 1.0 - 1e-9 && p[1] >= 1.0 - 1e-9 && p[2] >= 1.0 - 1e-9) << i;
        EXPECT_GT(hardPointSkinDistance(p), 0.4) << i;
    }
    // With the inside test off a point beyond the skin is kept when far
    // enough from it.
    xyz.clear();
    sizes.clear();
    // The skin is still passed, so its distance still counts; only the inside test is off. The
    // same control then also yields the points past the skin, hence more than n.
    const int outside = qorINRIATetMesher::createHardPointsFromBoundingVolumes(
        std::vector<qorBoundingVolumeData>{hardPointBox(1, 1, 1, 4, 4, 4, 0.5)}, &skin, false, xyz, sizes);
    EXPECT_GT(outside, n);
}

TEST_F(HardPointSeeding, AcceptanceTestOfEachShape)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double axisStart[3] = {0, 0, 0}, axisEnd[3] = {0, 0, 2};
    const qorBoundingVolumeData box = hardPointBox(0, 0, 0, 1, 1, 1, 0.5);
    const qorBoundingVolumeData cylinder = hardPointCylinder(axisStart, axisEnd, 1.0, 0.5);
    const qorBoundingVolumeData sphere = hardPointSphere(0, 0, 0, 1.0, 0.5);
    const std::vector<double> none;
    // The box rows bracket the tolerance between 1e-11, accepted, and 1e-9, rejected. The cylinder
    // point at (0.8, 0.8) is about 1.13 from the axis and the outer sphere point about 1.04 from
    // the centre, both beyond the radius 1 although each single coordinate is below it.
    const struct {
        const char* name;
        const qorBoundingVolumeData* control;
        double p[3];
        bool valid;
    } cases[] = {
        {"box inside", &box, {0.5, 0.5, 0.5}, true},
        {"box corner", &box, {1.0, 1.0, 1.0}, true},
        {"box just beyond the tolerance", &box, {1.0 + 1e-9, 0.5, 0.5}, false},
        {"box within the tolerance", &box, {1.0 + 1e-11, 0.5, 0.5}, true},
        {"box below", &box, {0.5, 0.5, -0.1}, false},
        {"cylinder on its axis", &cylinder, {0, 0, 1}, true},
        {"cylinder rim", &cylinder, {1, 0, 2}, true},
        {"cylinder beyond its end", &cylinder, {0, 0, 2.1}, false},
        {"cylinder beyond its radius", &cylinder, {0.8, 0.8, 1}, false},
        {"sphere inside", &sphere, {0.5, 0.5, 0.5}, true},
        {"sphere surface", &sphere, {0, 1, 0}, true},
        {"sphere outside", &sphere, {0.6, 0.6, 0.6}, false},
        {"point not a number", &box, {nan, 0.5, 0.5}, false},
    };
    // With neither skin nor hash the distance 0.4 has nothing to act on, so the shape alone
    // decides.
    for (const auto& c : cases)
        EXPECT_EQ(qorINRIATetMesher::isValidBoundingVolumeHardPoint(c.p, *c.control, nullptr, false, 0.4, none,
                                                                    nullptr),
                  c.valid)
            << c.name;

    // The skin: inside it and not within the distance of it.
    const Tesselation skin = hardPointBoxSkin();
    // This box encloses all the points below, so that a rejection can only come from the skin or
    // the hash.
    const qorBoundingVolumeData big = hardPointBox(-1, -1, -1, 5, 5, 5, 0.5);
    // In the 2 x 3 x 4 skin the first point is 1 from the nearest face and the second 0.3, under
    // the limit of 0.4. The third is 0.5 past the face x = 2, far enough away, so only the inside
    // test can reject it.
    const double deep[3] = {1, 1.5, 2}, shallow[3] = {0.3, 1.5, 2}, beyond[3] = {2.5, 1.5, 2};
    EXPECT_TRUE(qorINRIATetMesher::isValidBoundingVolumeHardPoint(deep, big, &skin, true, 0.4, none, nullptr));
    EXPECT_FALSE(qorINRIATetMesher::isValidBoundingVolumeHardPoint(shallow, big, &skin, true, 0.4, none, nullptr));
    EXPECT_FALSE(qorINRIATetMesher::isValidBoundingVolumeHardPoint(beyond, big, &skin, true, 0.4, none, nullptr));
    EXPECT_TRUE(qorINRIATetMesher::isValidBoundingVolumeHardPoint(beyond, big, &skin, false, 0.4, none, nullptr));

    // The hash: a stored point closer than the distance rejects, one at the
    // distance does not; indices past the list are ignored.
    const double lo[3] = {-2, -2, -2}, hi[3] = {6, 6, 6};
    FemutSpatialHashTable hash(lo, hi, 8, 8, 8);
    const std::vector<double> stored = {1, 1.5, 2.5, 1, 1.5, 0.0};
    const double first[3] = {1, 1.5, 2.5};
    hash.HashAndAddPoint(first, 0);
    // The list holds two points, so index 9 has no coordinates. It sits in the same place as index
    // 0 and is met by the same search, where reading it would run past the end of the list.
    hash.HashAndAddPoint(first, 9);
    // The gaps to the stored point are 0.25 and exactly 0.5. These values are exact in binary, so
    // the second case really tests equality and not rounding.
    const double close[3] = {1, 1.5, 2.25}, atDistance[3] = {1, 1.5, 2.0};
    EXPECT_FALSE(qorINRIATetMesher::isValidBoundingVolumeHardPoint(close, big, nullptr, false, 0.5, stored, &hash));
    EXPECT_TRUE(
        qorINRIATetMesher::isValidBoundingVolumeHardPoint(atDistance, big, nullptr, false, 0.5, stored, &hash));
}

TEST_F(HardPointSeeding, UserPointsWithoutIdOutsideOrNearTheSkinAreDropped)
{
    const Tesselation skin = hardPointBoxSkin();
    // The rows with ids 5 and 1 would fail by position, one outside and one 0.01 from the skin,
    // and stay because of their id. With id 0 the position decides: at size 1.0 the limit is 0.1,
    // so 0.05 is dropped.
    const struct {
        int id;
        double p[3];
        double size;
        bool kept;
    } points[] = {
        {5, {-1, 1, 1}, 1.0, true},     // an id keeps its place even outside
        {0, {-1, 1, 1}, 1.0, false},    // outside
        {0, {0.05, 1, 1}, 1.0, false},  // within a tenth of its size
        {-3, {0.2, 1, 1}, 1.0, true},   // beyond a tenth of its size
        {0, {-1, 1, 1}, 0.0, true},     // no size: not tested
        {0, {1, 1.5, 2}, 1.0, true},
        {1, {0.01, 1, 1}, 1.0, true},
    };
    int count = 0;
    std::vector<int> ids;
    std::vector<double> xyz, sizes;
    for (const auto& p : points) {
        ids.push_back(p.id);
        xyz.insert(xyz.end(), p.p, p.p + 3);
        sizes.push_back(p.size);
        ++count;
    }
    // The filter works in place: it lowers the count from 7 to 5 and moves the kept points to the
    // front in their old order. The vectors keep their length, so they are cut to the new count
    // before the comparison.
    qorINRIATetMesher::filterUserHardPoints(skin, count, ids.data(), xyz.data(), sizes.data());
    std::vector<int> keptIds;
    std::vector<double> keptXyz;
    for (const auto& p : points)
        if (p.kept) {
            keptIds.push_back(p.id);
            keptXyz.insert(keptXyz.end(), p.p, p.p + 3);
        }
    ASSERT_EQ(count, static_cast<int>(keptIds.size()));
    ids.resize(static_cast<size_t>(count));
    xyz.resize(3 * static_cast<size_t>(count));
    EXPECT_EQ(ids, keptIds);
    EXPECT_EQ(xyz, keptXyz);

    int none = 0;
    // With a count of zero the null arrays must not be read.
    qorINRIATetMesher::filterUserHardPoints(skin, none, nullptr, nullptr, nullptr);
    EXPECT_EQ(none, 0);
}

TEST_F(HardPointSeeding, SphereAndCylinderControlsSeedInsideTheirShapes)
{
    const Tesselation skin = hardPointBoxSkin();
    const double start[3] = {1.0, 1.5, 0.5}, end[3] = {1.0, 1.5, 3.5};
    const struct {
        const char* name;
        qorBoundingVolumeData control;
    } cases[] = {
        {"sphere", hardPointSphere(1.0, 1.5, 2.0, 0.9, 0.3)},
        {"cylinder", hardPointCylinder(start, end, 0.8, 0.3)},
    };
    for (const auto& c : cases) {
        std::vector<double> xyz, sizes;
        const int n = seed({c.control}, &skin, xyz, sizes);
        ASSERT_GT(n, 0) << c.name;
        const std::vector<double> none;
        for (int i = 0; i < n; ++i) {
            const double* p = &xyz[3 * static_cast<size_t>(i)];
            // The distance is 0.8 * 0.3 = 0.24. No stored points are passed, so this checks shape
            // and skin only; the spacing between the points is checked after the loop.
            EXPECT_TRUE(qorINRIATetMesher::isValidBoundingVolumeHardPoint(p, c.control, &skin, true, 0.24, none,
                                                                          nullptr))
                << c.name << " " << i;
        }
        EXPECT_GE(hardPointClosestPair(xyz), 0.24 - 1e-12) << c.name;
    }
}
