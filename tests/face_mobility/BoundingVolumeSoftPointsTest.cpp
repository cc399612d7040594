// Soft points from the bounding-volume size controls that the host attaches
// to a face: the loaded unit square (facets in the plane z = 0) met by
// boxes, cylinders and spheres.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "CUtilMeshFace.h"
#include "INode.h"
#include "ISoftPoint.h"
#include "LoadedFaceTestBase.h"
#include "qor/qor_values.h"
#include "qorMeshToolFactory.h"

using qorhost::ReferenceGeometry;
using TYX::CaeQor::qorBoundingVolumeData;
using TYX::CaeQor::qorBvBox;
using TYX::CaeQor::qorBvCylinder;
using TYX::CaeQor::qorBvSphere;

namespace {

using Point = std::array<double, 3>;

// The ends are absolute points on the axis. The shape is created here and handed to the volume
// data together with its size; nothing in this function uses it afterwards.
qorBoundingVolumeData cylinder(const Point& a, const Point& b, double radius, double size)
{
    auto* shape = new qorBvCylinder();
    std::copy(a.begin(), a.end(), shape->m_adStart);
    std::copy(b.begin(), b.end(), shape->m_adEnd);
    shape->m_dRadius = radius;
    return qorBoundingVolumeData(shape, size, false, 0);
}

// A vertical axis through (x, y) crossing the square.
qorBoundingVolumeData post(double x, double y, double size) { return cylinder({x, y, -1.0}, {x, y, 1.0}, 0.01, size); }

// Only the centre, the radius and the size vary between tests; the last two arguments are the same
// as for the other shapes.
qorBoundingVolumeData sphere(const Point& centre, double radius, double size)
{
    auto* shape = new qorBvSphere();
    std::copy(centre.begin(), centre.end(), shape->m_adCentre);
    shape->m_dRadius = radius;
    return qorBoundingVolumeData(shape, size, false, 0);
}

// The points p1 to p3 are the far ends of the three edges leaving corner o, not direction vectors.
// An edge from (0.1, 0.1, -0.5) to (0.9, 0.1, -0.5) is therefore 0.8 long.
qorBoundingVolumeData box(const Point& o, const Point& p1, const Point& p2, const Point& p3, double size)
{
    auto* shape = new qorBvBox();
    std::copy(o.begin(), o.end(), shape->m_adCorner);
    std::copy(p1.begin(), p1.end(), shape->m_adEdgeEnds[0]);
    std::copy(p2.begin(), p2.end(), shape->m_adEdgeEnds[1]);
    std::copy(p3.begin(), p3.end(), shape->m_adEdgeEnds[2]);
    return qorBoundingVolumeData(shape, size, false, 0);
}

// A plain copy of what one soft point answers, so that points can be sorted and compared by value.
struct Made {
    Point p;
    double size;
    double extent;
};

// A test calls prepare first, then createBoundingVolumeSoftPoints, and then made to read back what
// the face holds.
class BoundingVolumeSoftPoints : public LoadedFaceTestBase {
protected:
    // The unit square loaded with the host's volumes and element size, in
    // meshing mode 0.
    void prepare(std::vector<qorBoundingVolumeData> volumes, double elementSize = 1.0)
    {
        // The factory is a single shared instance, so a mode left by an earlier test would carry
        // over without this.
        qorMeshToolFactory::getInstance()->setMeshingMode(0);
        // Kept in a member because the host callbacks below read the list later, after this
        // function has returned.
        m_zVolumes = std::move(volumes);
        // The count and the list come from the same member, so they agree whenever the host is
        // asked, and the face id is ignored.
        host.meshFace.on_queryNumBoundingVolumes = [this](int) { return static_cast<int>(m_zVolumes.size()); };
        host.meshFace.on_getBoundingVolumes = [this](int, qorBoundingVolumeData* out) {
            std::copy(m_zVolumes.begin(), m_zVolumes.end(), out);
            return static_cast<int>(m_zVolumes.size());
        };
        host.meshFace.on_queryElementSize = [elementSize](int, double* size) {
            *size = elementSize;
            return 0;
        };
        // Loaded only after the callbacks are set, so that anything the load asks the host already
        // gets this test's answers.
        face = loadedFace(ReferenceGeometry::unitSquare());
        ASSERT_NE(face, nullptr);
        ASSERT_EQ(face->ensureOuterLoops(), 0);
        // As the host gives it, whatever the load made of it.
        face->setElementSize(elementSize);
    }

    // The face's bounding-volume soft points, ordered by position.
    std::vector<Made> made()
    {
        // The count sizes the buffer, and the number actually returned then trims it.
        std::vector<ISoftPoint*> points(static_cast<size_t>(face->countSoftPointsOfKind(9)), nullptr);
        points.resize(static_cast<size_t>(face->getSoftPointsOfKind(9, points.data())));
        std::vector<Made> out;
        for (ISoftPoint* point : points) {
            // One object answers through two interfaces: position and size as a node, kind and
            // extent as a soft point.
            auto* node = dynamic_cast<INode*>(point);
            Made m{};
            node->queryCoordinates(m.p.data());
            m.size = node->queryFirstSize();
            m.extent = point->queryExtent();
            EXPECT_EQ(point->queryKind(), 9);
            out.push_back(m);
        }
        // Orders by x, then y, then z, so the tests do not depend on the order in which the points
        // were made.
        std::sort(out.begin(), out.end(), [](const Made& a, const Made& b) { return a.p < b.p; });
        return out;
    }

    // Null until prepare has loaded the square.
    AMeshSurface* face = nullptr;
    std::vector<qorBoundingVolumeData> m_zVolumes;
};

}  // namespace

TEST_F(BoundingVolumeSoftPoints, BoxSidesSampledAtAFifthOfTheElementSize)
{
    // Element size 2, box of size 0.1: sides sampled every 0.4, so the
    // vertical sides of the box 0.1 .. 0.9 in x and y cross the square in
    // rows at 0.1, 0.5 and 0.9; the rows of the vertical direction lie
    // off the plane.
    prepare({box({0.1, 0.1, -0.5}, {0.9, 0.1, -0.5}, {0.1, 0.9, -0.5}, {0.1, 0.1, 0.5}, 0.1)}, 2.0);
    // Each of the four vertical sides meets the square in three points, which makes 12. The four
    // corners belong to two sides each and are kept once, which leaves 8. The middle (0.5, 0.5)
    // lies on no side.
    EXPECT_EQ(CUtilMeshFace::createBoundingVolumeSoftPoints(face), 8);
    const std::vector<Made> points = made();
    ASSERT_EQ(points.size(), 8u);
    std::vector<Point> expected;
    // Built with x outermost and y inside it, the same order that made sorts by.
    for (double x : {0.1, 0.5, 0.9})
        for (double y : {0.1, 0.5, 0.9})
            if (x != 0.5 || y != 0.5)
                expected.push_back({x, y, 0.0});
    for (size_t i = 0; i < points.size(); ++i) {
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(points[i].p[k], expected[i][k], 1e-9) << i;
        // Points from a box carry the face's element size, 2.0, and not the box's 0.1; points from
        // cylinders and spheres carry the size of their volume.
        EXPECT_EQ(points[i].size, 2.0);
        EXPECT_EQ(points[i].extent, 0.0);
    }
}

// Two posts of the same size stand this gap apart in x; count is how many points must remain.
struct SpacingCase {
    double size;
    double gap;
    int count;
};

class BoundingVolumeSpacing : public BoundingVolumeSoftPoints, public ::testing::WithParamInterface<SpacingCase> {};

// Radius 0.05 for size 0.1; 1e-4 (the lower bound) for size 1e-5.
INSTANTIATE_TEST_SUITE_P(Cases, BoundingVolumeSpacing,
                         ::testing::Values(SpacingCase{0.1, 0.04, 1}, SpacingCase{0.1, 0.06, 2},
                                           SpacingCase{1e-5, 5e-5, 1}, SpacingCase{1e-5, 2e-4, 2}),
                         [](const ::testing::TestParamInfo<SpacingCase>& info) {
                             // Test names may hold only letters, digits and underscores, so the
                             // index is used and not the fractional values.
                             return "case" + std::to_string(info.index);
                         });

TEST_P(BoundingVolumeSpacing, RadiusIsHalfTheFinerSizeAndAtLeastATenThousandth)
{
    const SpacingCase c = GetParam();
    // A gap of 0.04 is inside the radius 0.05 and leaves one point, 0.06 leaves two. For size 1e-5
    // half the size would be 5e-6, but the bound raises the radius to 1e-4, so a gap of 5e-5 still
    // merges and 2e-4 does not.
    prepare({post(0.3, 0.3, c.size), post(0.3 + c.gap, 0.3, c.size)}, 2.0);
    EXPECT_EQ(CUtilMeshFace::createBoundingVolumeSoftPoints(face), c.count);
    const std::vector<Made> points = made();
    ASSERT_EQ(points.size(), static_cast<size_t>(c.count));
    // When the two posts merge, it is the first one, at 0.3, that stays.
    EXPECT_NEAR(points[0].p[0], 0.3, 1e-12);
    EXPECT_EQ(points[0].size, c.size);
    // Extent: the larger of the axis length and the radius.
    EXPECT_EQ(points[0].extent, 2.0);
}

TEST_F(BoundingVolumeSoftPoints, FinerVolumeWinsAtASharedPoint)
{
    // The coarser post comes first, so winning by order would leave 0.2. The third axis runs from
    // z = 0.5 to 1.5 and never reaches the plane, so it adds no point even though the line through
    // it would.
    prepare({post(0.3, 0.3, 0.2), post(0.3, 0.3, 0.1), cylinder({0.7, 0.7, 0.5}, {0.7, 0.7, 1.5}, 0.1, 0.1)});
    EXPECT_EQ(CUtilMeshFace::createBoundingVolumeSoftPoints(face), 1);
    const std::vector<Made> points = made();
    ASSERT_EQ(points.size(), 1u);
    EXPECT_NEAR(points[0].p[0], 0.3, 1e-12);
    EXPECT_EQ(points[0].size, 0.1);
}

struct SphereCase {
    double radius;
    int count;
};

class BoundingVolumeSphere : public BoundingVolumeSoftPoints, public ::testing::WithParamInterface<SphereCase> {};

// The facets lie exactly 1 from the centre. Radius 1.0 only touches them and gives nothing, so the
// distance has to be strictly less than the radius.
INSTANTIATE_TEST_SUITE_P(Cases, BoundingVolumeSphere,
                         ::testing::Values(SphereCase{0.5, 0}, SphereCase{1.0, 0}, SphereCase{1.5, 1}),
                         [](const ::testing::TestParamInfo<SphereCase>& info) {
                             return "case" + std::to_string(info.index);
                         });

// The centre lies 1 above the square.
TEST_P(BoundingVolumeSphere, CountsOnlyWhenTheFacetsComeWithinItsRadius)
{
    const SphereCase c = GetParam();
    prepare({sphere({0.4, 0.6, 1.0}, c.radius, 0.2)});
    EXPECT_EQ(CUtilMeshFace::createBoundingVolumeSoftPoints(face), c.count);
    const std::vector<Made> points = made();
    ASSERT_EQ(points.size(), static_cast<size_t>(c.count));
    if (c.count == 1) {
        // The point is not the centre but the place on the square nearest to it, (0.4, 0.6, 0). It
        // takes the sphere's size, and its extent is the radius.
        EXPECT_NEAR(points[0].p[0], 0.4, 1e-12);
        EXPECT_NEAR(points[0].p[1], 0.6, 1e-12);
        EXPECT_NEAR(points[0].p[2], 0.0, 1e-12);
        EXPECT_EQ(points[0].size, 0.2);
        EXPECT_EQ(points[0].extent, 1.5);
    }
}

TEST_F(BoundingVolumeSoftPoints, CandidateWithinTheSpacingRadiusOfTheBoundaryIsDropped)
{
    // For size 0.1 the spacing radius is 0.05. The second post stands 0.01 from the side x = 1 and
    // is dropped; the first is 0.3 from the nearest side.
    prepare({post(0.3, 0.3, 0.1), post(0.99, 0.5, 0.1)});
    EXPECT_EQ(CUtilMeshFace::createBoundingVolumeSoftPoints(face), 1);
    ASSERT_EQ(made().size(), 1u);
}

TEST_F(BoundingVolumeSoftPoints, OnlyMeshingModesZeroAndFourPlaceThem)
{
    prepare({post(0.3, 0.3, 0.1)});
    // Set after prepare, which itself puts the mode at 0. Mode 3 comes first and makes nothing, so
    // the count in mode 4 starts from a face without such points.
    qorMeshToolFactory::getInstance()->setMeshingMode(3);
    EXPECT_EQ(CUtilMeshFace::createBoundingVolumeSoftPoints(face), 0);
    qorMeshToolFactory::getInstance()->setMeshingMode(4);
    EXPECT_EQ(CUtilMeshFace::createBoundingVolumeSoftPoints(face), 1);
}

TEST_F(BoundingVolumeSoftPoints, NoVolumesGiveNothing)
{
    prepare({});
    EXPECT_EQ(CUtilMeshFace::createBoundingVolumeSoftPoints(face), 0);
}

TEST_F(BoundingVolumeSoftPoints, TinyElementSizeAnswersOneAndMakesNothing)
{
    // At 1e-11 the element size is too small to work with. The answer 1 is then not a number of
    // points, which is why the face is checked as well.
    prepare({post(0.3, 0.3, 0.1)}, 1e-11);
    EXPECT_EQ(CUtilMeshFace::createBoundingVolumeSoftPoints(face), 1);
    EXPECT_TRUE(made().empty());
}

// A box whose rays along one of its edges would outnumber what any edge is
// given nodes for (a million units long at spacing 0.2: five million rays
// a side), or whose size is not a number, gives no points, at once.
TEST_F(BoundingVolumeSoftPoints, BoxesNoModelHasGiveNothing)
{
    // Every comparison with this value is false, so a limit tested only by greater-than would let
    // it through.
    const double nan = std::nan("");
    struct Case {
        const char* name;
        qorBoundingVolumeData volume;
    };
    // With the default element size 1 the rays are 0.2 apart, and 1e6 / 0.2 gives the five
    // million. The value that is not a number is tried both as the size and in the corner, where
    // it spoils all three edges measured from it.
    for (const Case& c : {Case{"a million long", box({0.1, 0.1, -0.5}, {1e6, 0.1, -0.5}, {0.1, 0.9, -0.5},
                                                     {0.1, 0.1, 0.5}, 0.1)},
                          Case{"size not a number", box({0.1, 0.1, -0.5}, {0.9, 0.1, -0.5}, {0.1, 0.9, -0.5},
                                                        {0.1, 0.1, 0.5}, nan)},
                          Case{"corner not a number", box({nan, 0.1, -0.5}, {0.9, 0.1, -0.5}, {0.1, 0.9, -0.5},
                                                          {0.1, 0.1, 0.5}, 0.1)}}) {
        SCOPED_TRACE(c.name);
        // Each case loads the square again, so no points or volumes carry over from the case
        // before.
        restart();
        prepare({c.volume});
        EXPECT_EQ(CUtilMeshFace::createBoundingVolumeSoftPoints(face), 0);
        EXPECT_TRUE(made().empty());
    }
}
