/*
 * Checks the value semantics of the mesh and bounding volume types, then the size and containment
 * functions that work on them. Small helpers build a sphere, a box and a cylinder on the heap, and
 * the tests pass each one to a unique_ptr or to a qorBoundingVolumeData. The first tests settle
 * copying, moving, equality and ordering; the later ones put such records in lists and query them
 * with points whose distances can be worked out by hand.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <utility>
#include <vector>

#include "mutBoundingVolumes.h"
#include "qor/qor.h"

using namespace TYX::CaeQor;

namespace {

qorBvSphere* sphere(double x, double y, double z, double r)
{
    auto* s = new qorBvSphere();
    s->m_adCentre[0] = x;
    s->m_adCentre[1] = y;
    s->m_adCentre[2] = z;
    s->m_dRadius = r;
    return s;
}

qorBvBox* unitCube()
{
    auto* b = new qorBvBox();
    // Only the diagonal is written, so edge end k lies at 1 on axis k. The other coordinates and
    // the corner keep what the constructor gave them, which the tests expect to be zero.
    for (int k = 0; k < 3; ++k)
        b->m_adEdgeEnds[k][k] = 1.0;
    return b;
}

qorBvCylinder* cylinderAlongX(double length, double r)
{
    auto* c = new qorBvCylinder();
    // Just the x coordinate of the end is set; the start stays at its constructed value, and the
    // expectations below take it to be the origin.
    c->m_adEnd[0] = length;
    c->m_dRadius = r;
    return c;
}

TEST(ValueTypes, TessellationAndVoxelMesh)
{
    Tessellation t;
    EXPECT_EQ(t.GetNumberOfNodes(), 0u);
    EXPECT_EQ(t.GetNumberOfFacets(), 0u);
    // Seven doubles make two whole nodes: the count is the size divided by 3, and a leftover
    // coordinate is dropped.
    t.m_zNodes = {0, 0, 0, 1, 0, 0, 0};
    EXPECT_EQ(t.GetNumberOfNodes(), 2u);
    t.m_zNodes = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    // The facet lists node 2 first, so corners[0] must be (0, 1, 0) and corners[2] must be node 1,
    // (1, 0, 0). Index order is kept, not sorted.
    t.m_zFacets = {2, 0, 1};
    const double* corners[3];
    t.GetFacet(0, corners);
    EXPECT_EQ(corners[0][1], 1.0);
    EXPECT_EQ(corners[2][0], 1.0);
    Tessellation moved(std::move(t));
    EXPECT_EQ(moved.GetNumberOfFacets(), 1u);
    EXPECT_EQ(t.GetNumberOfNodes(), 0u);  // NOLINT(bugprone-use-after-move)

    VoxelMesh v;
    // Sizes follow the entries per element: 24 / 3 = 8 nodes, 16 / 8 = 2 hexas, 5 / 5 = 1 pyramid
    // and 8 / 4 = 2 tetras.
    v.m_zNodes.assign(24, 0.0);
    v.m_zHexas.assign(16, 0);
    v.m_zPyras.assign(5, 0);
    v.m_zTetras.assign(8, 0);
    v.m_zHexaData.assign(2, 7);
    EXPECT_EQ(v.QueryNumberOfNodes(), 8u);
    EXPECT_EQ(v.QueryNumberOfHexas(), 2u);
    EXPECT_EQ(v.QueryNumberOfPyras(), 1u);
    EXPECT_EQ(v.QueryNumberOfTetras(), 2u);
    VoxelMesh copy(v);
    EXPECT_EQ(copy.QueryNumberOfHexas(), 2u);
    // Clear must empty the arrays but keep their memory, so that a mesh can be refilled without
    // allocating again.
    const size_t capacity = v.m_zHexas.capacity();
    v.Clear();
    EXPECT_EQ(v.QueryNumberOfNodes() + v.QueryNumberOfHexas() + v.QueryNumberOfPyras() + v.QueryNumberOfTetras(), 0u);
    EXPECT_EQ(v.m_zHexas.capacity(), capacity);
    VoxelMesh taken;
    taken = std::move(copy);
    EXPECT_EQ(taken.QueryNumberOfTetras(), 2u);
    EXPECT_EQ(copy.QueryNumberOfTetras(), 0u);  // NOLINT(bugprone-use-after-move)
    // The reference hides the self-move from the compiler's warning. Assigning a mesh to itself
    // must leave its contents in place.
    VoxelMesh& self = taken;
    taken = std::move(self);
    EXPECT_EQ(taken.QueryNumberOfTetras(), 2u);
}

TEST(ValueTypes, ShapeEqualityAndOrder)
{
    std::unique_ptr<qorIBvShape> box(unitCube()), cyl(cylinderAlongX(1, 1)), sph(sphere(0, 0, 0, 0));
    // Shapes of different types are unequal whatever their numbers, and order by type: box, then
    // cylinder, then sphere.
    EXPECT_FALSE(*box == *sph);
    EXPECT_TRUE(*box < *cyl);
    EXPECT_TRUE(*cyl < *sph);
    EXPECT_FALSE(*sph < *box);

    std::unique_ptr<qorBvSphere> a(sphere(0, 0, 0, 0)), b(sphere(0, 0, 0, 1e-12));
    EXPECT_FALSE(*a == *b);  // radii differ by exactly 1e-12
    std::unique_ptr<qorBvBox> c(unitCube()), d(unitCube());
    d->m_adCorner[0] = 1e-12;
    // Box coordinates compare with a tolerance that still accepts a gap of 1e-12, whereas the same
    // gap between two radii above does not pass. Boxes that count as equal must not be ordered
    // either way round.
    EXPECT_TRUE(*c == *d);  // coordinates differ by exactly 1e-12
    EXPECT_FALSE(*c < *d);
    EXPECT_FALSE(*d < *c);
    d->m_adCorner[0] = 1e-9;
    EXPECT_TRUE(*c < *d);

    std::unique_ptr<qorIBvShape> clone(c->clone());
    EXPECT_EQ(clone->GetType(), qorBvShapeBox);
    EXPECT_TRUE(*clone == *c);
}

TEST(ValueTypes, BoundingVolumeRecords)
{
    qorBoundingVolumeData none;
    EXPECT_FALSE(none.m_bNotInVolumes);
    EXPECT_EQ(none.m_dSize, 0.0);
    EXPECT_EQ(none.m_pzShape, nullptr);

    // The original is deleted before the copy's radius is read, so this holds only if copying
    // clones the shape instead of sharing the pointer.
    auto* original = new qorBoundingVolumeData(sphere(1, 2, 3, 4), 0.5, false, 7);
    qorBoundingVolumeData copy(*original);
    EXPECT_NE(copy.m_pzShape, original->m_pzShape);
    EXPECT_TRUE(copy == *original);
    delete original;
    ASSERT_NE(copy.m_pzShape, nullptr);
    EXPECT_EQ(static_cast<qorBvSphere*>(copy.m_pzShape)->m_dRadius, 4.0);

    qorBoundingVolumeData moved(std::move(copy));
    EXPECT_EQ(copy.m_pzShape, nullptr);  // NOLINT(bugprone-use-after-move)
    qorBoundingVolumeData assigned;
    assigned = moved;
    EXPECT_TRUE(assigned == moved);
    assigned = std::move(moved);
    EXPECT_NE(assigned.m_pzShape, nullptr);
    qorBoundingVolumeData& self = assigned;
    assigned = std::move(self);
    EXPECT_NE(assigned.m_pzShape, nullptr);

    // Sizes 1e-13 apart are equal for operator== but still ordered by operator<. Neither being
    // less is therefore a stricter condition than equality, which matters for sorted containers.
    qorBoundingVolumeData near(sphere(1, 2, 3, 4), 0.5 + 1e-13, false, 7);
    EXPECT_TRUE(near == assigned);
    EXPECT_TRUE(assigned < near);
    EXPECT_FALSE(near < assigned);

    // The expected order 3, 4, 2, 1 shows the keys: size first (1.0 before 2.0), then the flag
    // with false before true, then the number. Records 3 and 4 differ in nothing but their number
    // and must both stay in the set.
    std::set<qorBoundingVolumeData> ordered;
    ordered.insert(qorBoundingVolumeData(sphere(0, 0, 0, 1), 2.0, false, 1));
    ordered.insert(qorBoundingVolumeData(sphere(0, 0, 0, 1), 1.0, true, 2));
    ordered.insert(qorBoundingVolumeData(sphere(0, 0, 0, 1), 1.0, false, 3));
    ordered.insert(qorBoundingVolumeData(sphere(0, 0, 0, 1), 1.0, false, 4));
    ASSERT_EQ(ordered.size(), 4u);
    std::vector<uint32_t> numbers;
    for (const auto& r : ordered)
        numbers.push_back(r.m_uNumber);
    EXPECT_EQ(numbers, (std::vector<uint32_t>{3, 4, 2, 1}));
}

TEST(BoundingVolumes, GradedSizes)
{
    const double P[3] = {0.5, 0.5, 0.5};
    std::vector<qorBoundingVolumeData> list;
    list.emplace_back(unitCube(), 2.0, false, 1);
    list.emplace_back(sphere(0.5, 0.5, 2.0, 0.5), 0.5, false, 2);  // P is 1 outside
    bool inside = false;
    // Graded outwards, the sphere would give 0.5 + 0.2 * 1 = 0.7, less than 2.0. The cube still
    // wins because it contains P, and swapping the list entries must not change that.
    EXPECT_DOUBLE_EQ(mutGradedSizeFromBoundingVolumes(list, P, 1.2, &inside), 2.0);
    EXPECT_TRUE(inside);
    std::swap(list[0], list[1]);
    EXPECT_DOUBLE_EQ(mutGradedSizeFromBoundingVolumes(list, P, 1.2, &inside), 2.0);
    EXPECT_TRUE(inside);

    std::vector<qorBoundingVolumeData> one;
    one.emplace_back(sphere(0, 0, 0, 1), 1.0, false, 1);
    const double far[3] = {11, 0, 0};
    // The point is 11 - 1 = 10 outside the sphere, so the size grows to 1 + (1.5 - 1) * 10 = 6.
    EXPECT_DOUBLE_EQ(mutGradedSizeFromBoundingVolumes(one, far, 1.5, &inside), 6.0);
    EXPECT_FALSE(inside);
    // With no volumes there is no limit on the size, and the answer is the largest double.
    EXPECT_EQ(mutGradedSizeFromBoundingVolumes({}, far, 1.5, &inside), 1.7976931348623157e308);

    const std::vector<std::array<double, 3>> points = {{0, 0, 0}, {5, 0, 0}};
    // The first list holds sizes, the second radii. The source at the origin gives 1 + 0.5 * 10 =
    // 6; the one at x = 5 gives 0.25 + 0.5 * 5.5 = 3, and the smaller value is returned.
    EXPECT_DOUBLE_EQ(mutGradedSizeFromPointSources(points, {1.0, 0.25}, {1.0, 0.5}, far, 1.5, &inside),
                     0.25 + 0.5 * 5.5);
    const double atSource[3] = {5.2, 0, 0};
    EXPECT_DOUBLE_EQ(mutGradedSizeFromPointSources(points, {1.0, 0.25}, {1.0, 0.5}, atSource, 1.5, &inside), 0.25);
    EXPECT_TRUE(inside);
}

TEST(BoundingVolumes, DistancesAndContainment)
{
    // Cylinder along x from 0 to 2, radius 1.
    std::vector<qorBoundingVolumeData> cyl;
    cyl.emplace_back(cylinderAlongX(2, 1), 1.0, false, 1);
    bool inside;
    const double beyondCap[3] = {2.5, 0, 0}, beside[3] = {1, 1.1, 0};
    // At growth 2 the distance is added unscaled: 0.5 past the cap gives 1.5, and 0.1 off the side
    // gives 1.1.
    EXPECT_NEAR(mutGradedSizeFromBoundingVolumes(cyl, beyondCap, 2.0, &inside), 1.5, 1e-12);
    EXPECT_NEAR(mutGradedSizeFromBoundingVolumes(cyl, beside, 2.0, &inside), 1.1, 1e-12);

    const double O[3] = {0, 0, 0}, E[3] = {1, 0, 0}, F[3] = {0, 1, 0}, G[3] = {0, 0, 1};
    const double out[3] = {2, -1, 0.5};
    // The point is 1 too far in x, 1 too low in y and within range in z, so the squared distance
    // is 1 + 1 = 2.
    EXPECT_DOUBLE_EQ(mutPointBoxDistanceSquared3D(O, E, F, G, out), 2.0);
    const double in[3] = {0.3, 0.3, 0.3};
    EXPECT_EQ(mutPointBoxDistanceSquared3D(O, E, F, G, in), 0.0);

    const double tau = 1e-3;
    qorBoundingVolumeData cube(unitCube(), 1.0, false, 1);
    const double justOut[3] = {0.5, 0.5, 1 + 0.5 * tau};
    EXPECT_TRUE(mutBoundingVolumeContains3D(cube, justOut, tau));
    const double farOut[3] = {0.5, 0.5, 1.01};
    EXPECT_FALSE(mutBoundingVolumeContains3D(cube, farOut, tau));
    // For a cylinder the tolerance is not a plain distance. Sideways it bounds the squared radius
    // excess, 1.21 - 1 = 0.21; lengthways it bounds the axis fraction, 2.5 / 2 = 1.25, which is
    // 0.25 past the end.
    EXPECT_TRUE(mutBoundingVolumeContains3D(cyl[0], beside, 0.25));  // u - r^2 = 0.21
    EXPECT_FALSE(mutBoundingVolumeContains3D(cyl[0], beyondCap, 0.2));  // t = 1.25
    qorBoundingVolumeData empty;
    EXPECT_FALSE(mutBoundingVolumeContains3D(empty, in, tau));

    std::vector<qorBoundingVolumeData> list;
    list.emplace_back(unitCube(), 3.0, false, 1);
    list.emplace_back(sphere(0, 0, 0, 1), 2.0, false, 2);
    list.emplace_back(sphere(5, 5, 5, 1), 0.1, false, 3);
    double smallest = -1;
    EXPECT_TRUE(mutBoundingVolumesContain3D(list, in, &smallest, tau));
    // The point lies in the cube and in the first sphere, so the smaller of 3.0 and 2.0 is
    // reported. The size 0.1 belongs to a sphere that does not contain it and must not count.
    EXPECT_EQ(smallest, 2.0);
    const double nowhere[3] = {-5, -5, -5};
    EXPECT_FALSE(mutBoundingVolumesContain3D(list, nowhere, &smallest, tau));
    // A miss overwrites the output with 0 and does not leave the earlier 2.0 in it.
    EXPECT_EQ(smallest, 0.0);

    TYX::CaeUtils::BoundingBox box;
    // This point must be gone afterwards: the function replaces the box and does not extend it.
    box.EnlargeBox(100, 100, 100);
    mutBoundingVolumeBox(box, cyl[0]);
    // The axis runs from 0 to 2 and is widened by the radius in x as well, giving -1 to 3. The
    // result encloses the cylinder but is not its tightest box.
    EXPECT_DOUBLE_EQ(box.GetMin()[0], -1.0);
    EXPECT_DOUBLE_EQ(box.GetMax()[0], 3.0);
    EXPECT_DOUBLE_EQ(box.GetMax()[1], 1.0);
    mutBoundingVolumeBox(box, cube);
    EXPECT_DOUBLE_EQ(box.GetMin()[0], 0.0);
    EXPECT_DOUBLE_EQ(box.GetMax()[2], 1.0);
}

}  // namespace
