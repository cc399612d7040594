// The Delaunay triangulation of a face's loop points and its triangle map,
// on faces of given points, with the library's own generator.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "ITriangleMap.h"
#include "PointBasedDoubles.h"
#include "ReportCaptureTestBase.h"
#include "qorFaceLoopPointClusters.h"

using pointbased::PointFace;
using pointbased::Points;

namespace {

// Each test gets a fresh fixture, so the mesher starts without a map, while within one test the
// same mesher goes from face to face and can carry state over.
class DelaunayOfLoops : public ReportCaptureTestBase {
protected:
    void TearDown() override
    {
        // The maps made belong to the faces; these faces are doubles.
        for (ITriangleMap* map : made)
            delete map;
        ReportCaptureTestBase::TearDown();
    }

    // Passes the map straight through so that a query can be wrapped in place, and records it for
    // deletion in TearDown. A failed ASSERT leaves only the test body, so maps recorded before it
    // are still freed.
    ITriangleMap* keep(ITriangleMap* map)
    {
        // A null result is skipped, and a map queried twice in a row is recorded once. Only the
        // last entry is compared, so keep each map right after its triangulation, or a pointer
        // could enter the list twice and be deleted twice.
        if (map != nullptr && (made.empty() || made.back() != map))
            made.push_back(map);
        return map;
    }

    qorSurfacePointBasedMesher mesher;
    std::vector<ITriangleMap*> made;
};

// Gives n points counterclockwise from the positive x axis, without repeating the first one at the
// end. For n = 4, radius 2 and scale 1 they are (2, 0), (0, 2), (-2, 0) and (0, -2), up to
// rounding.
Points ring(int n, double radius, double scale)
{
    Points points;
    for (int i = 0; i < n; ++i) {
        const double a = 2.0 * M_PI * i / n;
        points.push_back({scale * radius * std::cos(a), scale * radius * std::sin(a)});
    }
    return points;
}

Points squareOf(double side, double scale)
{
    return {{0, 0}, {scale * side, 0}, {scale * side, scale * side}, {0, scale * side}};
}

}  // namespace

TEST_F(DelaunayOfLoops, ThePlateWithAHoleIsTriangulatedFromItsBoundaryPointsAlone)
{
    for (const double scale : {1.0, 1e-4, 1e4}) {
        Points outer;
        // Each side starts at its own corner and stops one step before the next, so no corner is
        // doubled. Four sides of 10 points make 40, and with the 16 of the hole the map must have
        // 56 nodes.
        for (int i = 0; i < 10; ++i)
            outer.push_back({scale * i, 0.0});
        for (int i = 0; i < 10; ++i)
            outer.push_back({scale * 10.0, scale * i});
        for (int i = 10; i > 0; --i)
            outer.push_back({scale * i, scale * 10.0});
        for (int i = 10; i > 0; --i)
            outer.push_back({0.0, scale * i});
        Points hole = ring(16, 2.0, scale);
        for (auto& p : hole) {
            p[0] += 5.0 * scale;
            p[1] += 5.0 * scale;
        }
        PointFace face({outer, hole}, scale);
        ASSERT_EQ(mesher.triangulateFace(&face, pointbased::medialRequest()), 0) << scale;
        ITriangleMap* map = keep(mesher.queryTriangleMap());
        ASSERT_NE(map, nullptr);
        // Only the loop points: no node inside, none in the hole.
        EXPECT_EQ(map->GetNumNodes(), static_cast<int>(outer.size() + hole.size()));
        EXPECT_GT(map->GetNumTriangles(), 0);
        double area = 0.0;
        ASSERT_EQ(map->Compute2DArea(&area), 0);
        // The square of side 10 less a regular 16-gon of radius 2: 100 - 32 * sin(22.5 degrees),
        // about 87.754. Area grows with the square of the scale, so both the expected value and
        // the tolerance are multiplied by it.
        const double expected = 100.0 - 16.0 * 0.5 * 4.0 * std::sin(2.0 * M_PI / 16.0);
        EXPECT_NEAR(area, expected * scale * scale, 1e-9 * scale * scale) << scale;
        // Without a space strategy every node sits at (u, v, 0).
        for (int n = 0; n < map->GetNumNodes(); ++n) {
            double uv[2] = {0.0, 0.0};
            // Starts at 1 so that a call leaving z unwritten fails the check against 0.
            double xyz[3] = {1.0, 1.0, 1.0};
            map->GetNodeParam(n, uv);
            map->GetNodeCoords(n, xyz);
            EXPECT_EQ(xyz[0], uv[0]);
            EXPECT_EQ(xyz[1], uv[1]);
            EXPECT_EQ(xyz[2], 0.0);
        }
        // The largest loop is marked to hand its point cluster on.
        EXPECT_TRUE(face.loops[0].clusterSwitch);
        EXPECT_FALSE(face.loops[1].clusterSwitch);
        EXPECT_EQ(face.state, 0);
    }
}

TEST_F(DelaunayOfLoops, TheLargestLoopNeedNotComeFirst)
{
    Points hole = ring(8, 0.5, 1.0);
    PointFace face({hole, ring(24, 3.0, 1.0)});
    // The flags follow the geometry, as the small ring now comes first. Flag and size both point
    // to loop 1, so this test does not tell which of them decides.
    face.loops[0].outer = false;
    face.loops[1].outer = true;
    mesher.triangulateFace(&face, pointbased::medialRequest());
    keep(mesher.queryTriangleMap());
    EXPECT_FALSE(face.loops[0].clusterSwitch);
    EXPECT_TRUE(face.loops[1].clusterSwitch);
}

TEST_F(DelaunayOfLoops, FacesThatCannotBeTriangulated)
{
    {
        PointFace face({squareOf(4, 1)});
        face.loops[0].degenerate = true;
        EXPECT_EQ(mesher.triangulateFace(&face, pointbased::medialRequest()), 1);
        EXPECT_EQ(mesher.queryTriangleMap(), nullptr);
    }
    {
        // Two loops crossing each other.
        Points shifted = squareOf(4, 1);
        // The squares then span x from 0 to 4 and from 2 to 6 over the same y range, so their
        // boundaries also run along each other between x = 2 and x = 4.
        for (auto& p : shifted)
            p[0] += 2.0;
        PointFace face({squareOf(4, 1), shifted});
        EXPECT_EQ(mesher.triangulateFace(&face, pointbased::medialRequest()), 1);
        EXPECT_EQ(face.crossing, 1);
    }
    {
        // No loop holds a point: no largest loop.
        PointFace face({Points{}, Points{}});
        EXPECT_EQ(mesher.triangulateFace(&face, pointbased::medialRequest()), 36);
        EXPECT_EQ(face.state, 1);
    }
    {
        // A hand-over that fails marks the face and fails with 36.
        PointFace face({squareOf(4, 1), Points{}});
        EXPECT_EQ(mesher.triangulateFace(&face, pointbased::medialRequest()), 36);
        EXPECT_EQ(face.state, 1);
    }
    // No face at all counts as success, so a return of 0 alone does not prove that there is a map.
    EXPECT_EQ(mesher.triangulateFace(nullptr, pointbased::medialRequest()), 0);
    // Read once after all the cases, so the messages looked for may come from any of the calls
    // above.
    const std::string log = channel1();
    EXPECT_NE(log.find("ERROR the outer loop of this face is reduced to a line after projection\n"),
              std::string::npos);
    EXPECT_NE(log.find("Intersection found on face 70: aborting\n"), std::string::npos);
}

TEST_F(DelaunayOfLoops, SmoothedLoopsAreTriangulatedWhenAsked)
{
    // A clockwise noisy circle: smoothed, turned and triangulated.
    Points noisy;
    for (int i = 0; i < 36; ++i) {
        const double a = -2.0 * M_PI * i / 36;
        // The radii alternate between 4.15 and 3.85. With an even number of points the pattern
        // also holds across the seam from last to first.
        const double r = 4.0 + (i % 2 == 0 ? 0.15 : -0.15);
        noisy.push_back({r * std::cos(a), r * std::sin(a)});
    }
    PointFace face({noisy}, 1.0);
    MedialAxisGenerationParameters p = pointbased::medialRequest();
    p.bSmoothLoops = true;
    ASSERT_EQ(mesher.triangulateFace(&face, p), 0);
    ITriangleMap* map = keep(mesher.queryTriangleMap());
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->GetNumNodes(), 36);
    for (int n = 0; n < map->GetNumNodes(); ++n) {
        double uv[2] = {0.0, 0.0};
        map->GetNodeParam(n, uv);
        // The tolerance is below the noise of 0.15, so the points as given would fail here and
        // only smoothed ones pass.
        EXPECT_NEAR(std::hypot(uv[0], uv[1]), 4.0, 0.12);
    }
    EXPECT_NE(channel1().find("Will smooth "), std::string::npos);
}

TEST_F(DelaunayOfLoops, ALaterFailureInstallsNoEarlierMap)
{
    PointFace good({squareOf(4, 1)});
    ASSERT_EQ(mesher.triangulateFace(&good, pointbased::medialRequest()), 0);
    keep(mesher.queryTriangleMap());
    // Without this check the null expected at the end would also pass if the first face had never
    // produced a map.
    ASSERT_NE(mesher.queryTriangleMap(), nullptr);
    PointFace bad({Points{}});
    EXPECT_NE(mesher.triangulateFace(&bad, pointbased::medialRequest()), 0);
    // The map of the first face is not offered for the second one.
    EXPECT_EQ(mesher.queryTriangleMap(), nullptr);
}

TEST_F(DelaunayOfLoops, WithTheDebugDisplayOnTheMapIsWrittenUnderTheFaceId)
{
    host.debug.debugDisplay = true;
    PointFace face({squareOf(4, 1)});
    ASSERT_EQ(mesher.triangulateFace(&face, pointbased::medialRequest()), 0);
    keep(mesher.queryTriangleMap());
    bool written = false;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(m_zDir)) {
        const std::string name = entry.path().filename().string();
        // The name is matched in part and in any subfolder, which leaves prefix, extension and
        // location open. Once found, the result stays true for the remaining entries.
        written = written || name.find("_Delaunay2D_for_MO_70") != std::string::npos;
    }
    EXPECT_TRUE(written);
}
