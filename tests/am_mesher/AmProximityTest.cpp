// Proximity queries of support and specimen records and the box index.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "CAppWorkSpace.h"
#include "CaeUtils_SegmentCloud.h"
#include "ReferenceHost.h"
#include "qorAmSupportMesher.h"
#include "qorAmSupportRecords.h"
#include "qor_error.h"

namespace {

// The closed surface of the box [0, s]^3, outward triangles.
std::unique_ptr<TYX::CaeUtils::Tesselation> proximityCube(double s)
{
    // The bits of i select the corner: bit 0 sets x, bit 1 y and bit 2 z. Corner 5 (binary 101) is
    // therefore (s, 0, s).
    std::vector<double> zXYZ;
    for (int i = 0; i < 8; ++i) {
        zXYZ.insert(zXYZ.end(), {s * (i & 1), s * ((i >> 1) & 1), s * ((i >> 2) & 1)});
    }
    // Two triangles per side, in the order z = 0, z = s, y = 0, y = s, x = 0, x = s. The winding
    // matters: 0, 2, 1 has its normal along -z, out of the box.
    const std::vector<int> zTris = {0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5, 4,
                                    2, 6, 3, 3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3, 5, 3, 7, 5};
    return std::make_unique<TYX::CaeUtils::Tesselation>(zXYZ, zTris);
}

}  // namespace

TEST(AmProximity, OffsetInsideAndTruncatedDistanceAtEveryScale)
{
    // Every length below is a multiple of s, so a fixed tolerance too coarse for the small box or
    // too fine for the large one would change an answer.
    for (double s : {1e-6, 1.0, 1e6}) {
        SCOPED_TRACE(s);
        qorhost::HostAmSupport zSupport;
        qorAmSupportRecord zRecord(0, zSupport);
        zRecord.tessellation = proximityCube(s);
        // The point above the box is 0.05 s from it and within this offset; the far point is 2 s
        // away and is not.
        zRecord.offset = 0.1 * s;
        zRecord.maxDistanceToSupport = 0.5 * s;
        const double adCentre[3] = {0.5 * s, 0.5 * s, 0.5 * s};
        const double adAbove[3] = {0.5 * s, 0.5 * s, 1.05 * s};
        const double adFar[3] = {0.5 * s, 0.5 * s, 3.0 * s};
        // Not exact: nothing is inside, the centre is 0.5 s from the surface.
        EXPECT_FALSE(zRecord.IsInside(adCentre));
        EXPECT_FALSE(zRecord.IsWithinOffset(adCentre));
        EXPECT_TRUE(zRecord.IsWithinOffset(adAbove));
        EXPECT_FALSE(zRecord.IsWithinOffset(adFar));
        EXPECT_NEAR(zRecord.TruncatedDistance(adAbove), 0.05 * s, 1e-9 * s);
        // The true distance of 2 s is cut to maxDistanceToSupport, 0.5 s.
        EXPECT_DOUBLE_EQ(zRecord.TruncatedDistance(adFar), 0.5 * s);
        // The bound passed in decides here, not maxDistanceToSupport: 2 s is within 2.5 s although
        // the record's own limit is 0.5 s.
        EXPECT_TRUE(zRecord.IsWithinDistance(adFar, 2.5 * s));
        EXPECT_FALSE(zRecord.IsWithinDistance(adFar, 1.9 * s));
        zRecord.exact = true;
        EXPECT_TRUE(zRecord.IsInside(adCentre));
        // For an exact record an inside point counts as within the offset, even though the centre
        // is 0.5 s from the surface and the offset is only 0.1 s.
        EXPECT_TRUE(zRecord.IsWithinOffset(adCentre));
        const double adOnFace[3] = {0.5 * s, 0.5 * s, s};
        // A point on the surface does not count as inside.
        EXPECT_FALSE(zRecord.IsInside(adOnFace));
    }
}

// The margin of 1e-10 lets a point at exactly the offset count.
TEST(AmProximity, PointAtExactlyTheOffsetIsWithin)
{
    qorhost::HostAmSupport zSupport;
    qorAmSupportRecord zRecord(0, zSupport);
    zRecord.tessellation = proximityCube(1.0);
    zRecord.offset = 0.25;
    // 0.25 and 1.25 have exact binary values, so the distance is exactly the offset with no
    // rounding. The second point lies 2e-10 further out, beyond the margin.
    const double adAt[3] = {0.5, 0.5, 1.25};
    const double adPast[3] = {0.5, 0.5, 1.25 + 2e-10};
    EXPECT_TRUE(zRecord.IsWithinOffset(adAt));
    EXPECT_FALSE(zRecord.IsWithinOffset(adPast));
}

TEST(AmProximity, OffsetSkinAndMissingTessellations)
{
    qorhost::HostAmSupport zSupport;
    qorAmSupportRecord zRecord(0, zSupport);
    const double adPoint[3] = {0.5, 0.5, 1.2};
    const double adNaN[3] = {std::nan(""), 0, 0};
    // Without a skin or a tessellation nothing is near, and the truncated distance falls back to
    // its limit, 3.0.
    EXPECT_FALSE(zRecord.IsWithinOffsetSkin(adPoint));
    EXPECT_FALSE(zRecord.IsWithinOffset(adPoint));
    zRecord.maxDistanceToSupport = 3.0;
    EXPECT_DOUBLE_EQ(zRecord.TruncatedDistance(adPoint), 3.0);
    zRecord.SetOffsetSkin(proximityCube(1.0));
    // The skin is tested against offsetToRemove, not offset. The point is 0.2 above the box, so
    // 0.3 includes it and 0.1 does not.
    zRecord.offsetToRemove = 0.3;
    EXPECT_TRUE(zRecord.IsWithinOffsetSkin(adPoint));
    EXPECT_FALSE(zRecord.IsWithinOffsetSkin(adNaN));
    zRecord.offsetToRemove = 0.1;
    EXPECT_FALSE(zRecord.IsWithinOffsetSkin(adPoint));
    // A point that is not finite, or a negative bound, measures nothing.
    zRecord.tessellation = proximityCube(1.0);
    EXPECT_DOUBLE_EQ(zRecord.TruncatedDistance(adNaN), 3.0);
    EXPECT_NEAR(zRecord.TruncatedDistance(adPoint), 0.2, 1e-12);
    zRecord.maxDistanceToSupport = -1.0;
    // A negative limit is returned unchanged, so callers may get a negative distance.
    EXPECT_DOUBLE_EQ(zRecord.TruncatedDistance(adPoint), -1.0);
    EXPECT_FALSE(zRecord.IsWithinOffset(adNaN));
}

TEST(AmProximity, InsideOrNearSpecimenInListOrder)
{
    std::vector<std::unique_ptr<qorAmSpecimenRecord>> zSpecimens;
    const double adPoint[3] = {2.2, 0.5, 0.5};
    EXPECT_FALSE(IsInsideOrNearSpecimen(zSpecimens, adPoint, 1.0));
    // A specimen without a tessellation must be passed over, not dereferenced, and must not end
    // the search before the next one.
    zSpecimens.push_back(std::make_unique<qorAmSpecimenRecord>());  // no tessellation
    zSpecimens.push_back(std::make_unique<qorAmSpecimenRecord>());
    zSpecimens.back()->tessellation = proximityCube(1.0);
    // The point is 1.2 from the side x = 1, so a bound of 1.0 misses it and 1.25 reaches it.
    EXPECT_FALSE(IsInsideOrNearSpecimen(zSpecimens, adPoint, 1.0));
    EXPECT_TRUE(IsInsideOrNearSpecimen(zSpecimens, adPoint, 1.25));
    const double adInside[3] = {0.5, 0.5, 0.5};
    // Inside the specimen the answer is true even with a bound of 0.
    EXPECT_TRUE(IsInsideOrNearSpecimen(zSpecimens, adInside, 0.0));
}

TEST(AmProximity, BoxIndexReportsTouchingBoxes)
{
    using Point = qorAmBoxPoint;
    qorAmBoxIndex zIndex;
    std::vector<unsigned> zFound;
    // The query box is given as its minimum corner followed by its maximum corner.
    const double adQuery[6] = {0, 0, 0, 1, 1, 1};
    QueryBoxIndex(zIndex, adQuery, zFound);
    EXPECT_TRUE(zFound.empty());
    zIndex.insert({qorAmBox(Point(1, 0, 0), Point(2, 1, 1)), 7u});        // touches at x = 1
    zIndex.insert({qorAmBox(Point(1 + 1e-9, 0, 0), Point(2, 1, 1)), 8u});  // apart
    zIndex.insert({qorAmBox(Point(0.2, 0.2, 0.2), Point(0.3, 0.3, 0.3)), 9u});
    QueryBoxIndex(zIndex, adQuery, zFound);
    // Sorting keeps the comparison independent of the order in which the index reports its hits.
    std::sort(zFound.begin(), zFound.end());
    EXPECT_EQ(zFound, (std::vector<unsigned>{7u, 9u}));
}

TEST(AmProximity, SpecimenWithoutMeshVolumeHasNoTessellation)
{
    qorAmSpecimenRecord zSpecimen;
    zSpecimen.volumeId = 4242;
    // A tessellation is set beforehand so that the null below shows the build dropping the old one
    // when the volume has no mesh, instead of leaving it in place.
    zSpecimen.tessellation = proximityCube(1.0);
    zSpecimen.BuildTessellation(qorAmSupportMesher::getInstance()->parameters());
    EXPECT_EQ(zSpecimen.tessellation, nullptr);
    // This test has no fixture, so it removes both singletons itself.
    qorAmSupportMesher::deleteInstance();
    CAppWorkSpace::deleteInstance();
}

// A segment is clear when no specimen and no cloud comes within the
// distance; specimens are the mesher's own.
TEST(AmProximity, SegmentClearanceAgainstSpecimensAndClouds)
{
    qorAmSupportMesher& zMesher = *qorAmSupportMesher::getInstance();
    auto pzSpecimen = std::make_unique<qorAmSpecimenRecord>();
    pzSpecimen->tessellation = proximityCube(1.0);
    zMesher.state().specimens.push_back(std::move(pzSpecimen));
    // One segment, from (3, 0, 0) to (3, 1, 0).
    const TYX::CaeUtils::SegmentCloud zCloud({3, 0, 0, 3, 1, 0}, {0, 1});
    const double a[3] = {2, 0.5, 0.5}, b[3] = {2, 0.5, 0.9};
    EXPECT_TRUE(qorAmSupportMesher::isSegmentClear(zMesher, a, b, 0.5, {}));
    // The segment runs parallel to the side x = 1 at distance 1.0, and a bound equal to the
    // distance already counts as not clear.
    EXPECT_FALSE(qorAmSupportMesher::isSegmentClear(zMesher, a, b, 1.0, {}));
    // A null entry in the cloud list is skipped.
    EXPECT_TRUE(qorAmSupportMesher::isSegmentClear(zMesher, a, b, 0.5, {nullptr}));
    const TYX::CaeUtils::SegmentCloud* pzCloud = &zCloud;
    std::vector<TYX::CaeUtils::SegmentCloud*> zClouds{const_cast<TYX::CaeUtils::SegmentCloud*>(pzCloud)};
    EXPECT_TRUE(qorAmSupportMesher::isSegmentClear(zMesher, a, b, 0.9, zClouds));
    EXPECT_FALSE(qorAmSupportMesher::isSegmentClear(zMesher, a, b, 1.2, {}));
    const double c[3] = {2.5, 0.5, 0.5}, d[3] = {2.5, 0.5, 0.9};
    // The specimen is 1.5 away, so the cloud decides. Its nearest point is 0.5 off in x and 0.5 in
    // z, about 0.7071: clear at 0.7, not at 0.71.
    EXPECT_TRUE(qorAmSupportMesher::isSegmentClear(zMesher, c, d, 0.7, zClouds));
    EXPECT_FALSE(qorAmSupportMesher::isSegmentClear(zMesher, c, d, 0.71, zClouds));
    // Through the specimen.
    const double e[3] = {0.5, 0.5, -1}, f[3] = {0.5, 0.5, 2};
    // Both ends are 1 away from the box, so testing only the ends would call this clear; the
    // crossing itself must be found, even with a distance of 0.
    EXPECT_FALSE(qorAmSupportMesher::isSegmentClear(zMesher, e, f, 0.0, {}));
    qorAmSupportMesher::deleteInstance();
}
