// The narrow-boundary test at chosen loop nodes of a face.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_set>
#include <vector>

#include "CUtilMeshFace.h"
#include "FaceStatusDoubles.h"
#include "IMeshLoop.h"
#include "LoadedFaceTestBase.h"

using qorhost::ReferenceGeometry;

namespace {

// A 10 x 1 strip: its bottom middle point faces the top side one unit away.
TEST(NarrowBoundary, StripIsNarrowWithinItsWidthOnly)
{
    StubLoop strip = StubLoop::rectangle(0.0, 0.0, 10, 1, 100);
    strip.outer = true;
    StubFace face;
    face.loops = {&strip};
    const std::unordered_set<int> middle = {strip.idAt(5.0, 0.0)};
    ASSERT_NE(strip.idAt(5.0, 0.0), -1);
    EXPECT_TRUE(CUtilMeshFace::hasNarrowBoundaryAtNodes(&face, middle, 1.5));
    EXPECT_FALSE(CUtilMeshFace::hasNarrowBoundaryAtNodes(&face, middle, 0.5));
    // Loop points are read from the tessellation.
    EXPECT_EQ(strip.askedMode, 0);

    EXPECT_FALSE(CUtilMeshFace::hasNarrowBoundaryAtNodes(&face, {}, 1.5));
    EXPECT_FALSE(CUtilMeshFace::hasNarrowBoundaryAtNodes(&face, {-5, 99999}, 1.5));
}

TEST(NarrowBoundary, ScarEdgesAndEdgesRunTwiceAreNeverNarrow)
{
    for (bool scar : {true, false}) {
        StubLoop strip = StubLoop::rectangle(0.0, 0.0, 10, 1, 100);
        StubLoop other = StubLoop::rectangle(20.0, 0.0, 1, 1, 500);
        other.scar = scar;
        other.repeated = !scar;
        StubFace face;
        face.loops = {&strip, &other};
        EXPECT_FALSE(CUtilMeshFace::hasNarrowBoundaryAtNodes(&face, {strip.idAt(5.0, 0.0)}, 1.5));
    }
}

// A square plate with a square hole 1.3 above its bottom side, listed hole
// first with a two-point loop between: the outer loop is moved to the front
// and the two-point loop neither adds a polyline nor shifts the hole's.
TEST(NarrowBoundary, HoleNearTheOuterBoundary)
{
    StubLoop outer = StubLoop::rectangle(0.0, 0.0, 10, 10, 100);
    StubLoop hole = StubLoop::rectangle(4.0, 1.3, 2, 2, 300, true);
    StubLoop twoPoints;
    twoPoints.points = {{{8.0, 8.0}}, {{8.5, 8.0}}};
    twoPoints.pointIds = {400, 401};
    StubFace face;
    face.loops = {&hole, &twoPoints, &outer};

    const std::unordered_set<int> onHole = {hole.idAt(5.0, 1.3)};
    ASSERT_NE(hole.idAt(5.0, 1.3), -1);
    EXPECT_TRUE(CUtilMeshFace::hasNarrowBoundaryAtNodes(&face, onHole, 1.5));
    EXPECT_FALSE(CUtilMeshFace::hasNarrowBoundaryAtNodes(&face, onHole, 0.9));

    const std::unordered_set<int> onOuter = {outer.idAt(5.0, 0.0)};
    EXPECT_TRUE(CUtilMeshFace::hasNarrowBoundaryAtNodes(&face, onOuter, 1.5));
    EXPECT_FALSE(CUtilMeshFace::hasNarrowBoundaryAtNodes(&face, onOuter, 0.9));

    // Points of the two-point loop are never tested.
    EXPECT_FALSE(CUtilMeshFace::hasNarrowBoundaryAtNodes(&face, {400, 401}, 100.0));
}

class NarrowBoundaryLoaded : public LoadedFaceTestBase {};

double segmentDistance(double pu, double pv, double au, double av, double bu, double bv)
{
    const double du = bu - au, dv = bv - av;
    const double d2 = du * du + dv * dv;
    double t = d2 > 0.0 ? ((pu - au) * du + (pv - av) * dv) / d2 : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(pu - (au + t * du), pv - (av + t * dv));
}

// The plate with a circular hole, loaded and flattened: the hole comes
// closest to the outer boundary where it faces it.
TEST_F(NarrowBoundaryLoaded, PlateWithCircularHole)
{
    AMeshSurface* face = loadedFace(ReferenceGeometry::plateWithCircularHole());
    ASSERT_NE(face, nullptr);
    ASSERT_EQ(face->queryNumLoops(), 2);
    std::vector<IMeshLoop*> loops(2, nullptr);
    face->getLoops(loops.data());

    std::vector<std::vector<int>> ids(2);
    std::vector<std::vector<double>> uv(2);
    for (size_t i = 0; i < 2; ++i)
        ASSERT_GT(loops[i]->getLoopPoints(0, &ids[i], &uv[i], nullptr), 2);
    // The hole is the loop of smaller extent in u.
    auto extent = [](const std::vector<double>& p) {
        double lo = std::numeric_limits<double>::max(), hi = -lo;
        for (size_t k = 0; k < p.size(); k += 2) {
            lo = std::min(lo, p[k]);
            hi = std::max(hi, p[k]);
        }
        return hi - lo;
    };
    const size_t holeIndex = extent(uv[0]) < extent(uv[1]) ? 0 : 1;
    const std::vector<double>& hole = uv[holeIndex];
    const std::vector<double>& outer = uv[1 - holeIndex];

    // The gap between hole and outer boundary in the parameter plane.
    double gap = std::numeric_limits<double>::max();
    for (size_t k = 0; k < hole.size(); k += 2)
        for (size_t j = 0; j < outer.size(); j += 2) {
            const size_t next = (j + 2) % outer.size();
            gap = std::min(gap, segmentDistance(hole[k], hole[k + 1], outer[j], outer[j + 1], outer[next],
                                                outer[next + 1]));
        }
    ASSERT_GT(gap, 0.0);

    const std::unordered_set<int> holeIds(ids[holeIndex].begin(), ids[holeIndex].end());
    EXPECT_TRUE(CUtilMeshFace::hasNarrowBoundaryAtNodes(face, holeIds, 1.2 * gap));
    EXPECT_FALSE(CUtilMeshFace::hasNarrowBoundaryAtNodes(face, holeIds, 0.8 * gap));
}

}  // namespace
