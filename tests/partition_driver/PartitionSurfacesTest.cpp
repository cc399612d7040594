// The reference shell meshes handed to the partitioner: closed surfaces are
// closed and consistently oriented outwards, with the areas and Euler
// characteristics of their shapes.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <utility>

#include "ReferencePartitionSurfaces.h"

namespace {

using qorhost::ReferencePartitionSurface;

// Every directed edge once and its reverse once: closed and oriented.
bool isClosedAndOriented(const ReferencePartitionSurface& s)
{
    const std::vector<int> tri = s.triangleIndices();
    std::map<std::pair<int, int>, int> directed;
    // Directions are counted, not plain edges, because that exposes the winding: two consistently
    // oriented neighbours run their shared edge in opposite directions, while a flipped neighbour
    // repeats one direction and gives a count of 2.
    for (std::size_t t = 0; t < tri.size(); t += 3)
        for (int k = 0; k < 3; ++k)
            ++directed[{tri[t + k], tri[t + (k + 1) % 3]}];
    for (const auto& [edge, count] : directed) {
        if (count != 1)
            return false;
        // An edge used by a single triangle has no reverse entry, so a hole or rim fails here. A
        // surface without triangles would pass the loop, which is why the triangle count is
        // checked separately.
        auto back = directed.find({edge.second, edge.first});
        if (back == directed.end() || back->second != 1)
            return false;
    }
    return true;
}

// Nodes minus edges plus triangles. Nodes come from the node list, so an unreferenced node would
// raise the result by one. The box with 48 triangles has 48 * 3 / 2 = 72 edges, so a result of 2
// requires 26 nodes.
int eulerCharacteristic(const ReferencePartitionSurface& s)
{
    const std::vector<int> tri = s.triangleIndices();
    std::set<std::pair<int, int>> edges;
    for (std::size_t t = 0; t < tri.size(); t += 3)
        for (int k = 0; k < 3; ++k) {
            const int a = tri[t + k], b = tri[t + (k + 1) % 3];
            // Smaller index first, so that the set merges both directions of a shared edge.
            edges.insert({std::min(a, b), std::max(a, b)});
        }
    return s.numNodes() - static_cast<int>(edges.size()) + static_cast<int>(tri.size() / 3);
}

// Signed volume: positive for an outward closed surface.
double enclosedVolume(const ReferencePartitionSurface& s)
{
    const std::vector<int> tri = s.triangleIndices();
    double v = 0.0;
    // Sums the signed tetrahedra from the origin to each triangle, a determinant over 6. On a
    // closed surface the parts outside the solid cancel, so the origin may lie anywhere.
    for (std::size_t t = 0; t < tri.size(); t += 3) {
        const double* a = &s.xyz[3 * tri[t]];
        const double* b = &s.xyz[3 * tri[t + 1]];
        const double* c = &s.xyz[3 * tri[t + 2]];
        v += (a[0] * (b[1] * c[2] - b[2] * c[1]) - a[1] * (b[0] * c[2] - b[2] * c[0]) +
              a[2] * (b[0] * c[1] - b[1] * c[0])) / 6.0;
    }
    return v;
}

TEST(PartitionSurfaces, ClosedSurfacesAreClosedOutwardAndOfTheirShape)
{
    const double pi = std::acos(-1.0);
    struct Case {
        const char* name;
        ReferencePartitionSurface s;
        int euler;
        // The tolerance is absolute: facets only approximate the curved shapes, while the boxes
        // must match to rounding. One box has 2 * (2 * 3 + 2 * 4 + 3 * 4) = 52, and two separate
        // ones double both area and Euler number.
        double area, areaTolerance;
        int triangles;
    } cases[] = {
        {"box 2 x 3 x 4", ReferencePartitionSurface::box(), 2, 52.0, 1e-12, 48},
        {"two boxes", ReferencePartitionSurface::twoDisjointBoxes(), 4, 104.0, 1e-12, 96},
        {"cylinder", ReferencePartitionSurface::closedCylinder(16), 2, 6.0 * pi, 0.3, 96},
        {"sphere", ReferencePartitionSurface::icosphere(2), 2, 4.0 * pi, 0.3, 320},
        {"torus", ReferencePartitionSurface::torus(), 0, 4.0 * pi * pi * 2.0 * 0.75, 1.5, 576},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.s.numElements(), c.triangles);
        EXPECT_EQ(c.s.nodeCounts(), nullptr);
        EXPECT_TRUE(isClosedAndOriented(c.s));
        EXPECT_EQ(eulerCharacteristic(c.s), c.euler);
        EXPECT_NEAR(c.s.area(), c.area, c.areaTolerance);
        EXPECT_GT(enclosedVolume(c.s), 0.0);
        EXPECT_EQ(c.s.nodeIds.front(), 1);
        EXPECT_EQ(c.s.nodeIds.back(), c.s.numNodes());
    }
    EXPECT_DOUBLE_EQ(enclosedVolume(ReferencePartitionSurface::box()), 24.0);
}

TEST(PartitionSurfaces, FlippedPatchHasOneReversedTriangle)
{
    const ReferencePartitionSurface s = ReferencePartitionSurface::flatPatchWithFlippedTriangle(8);
    const std::vector<int> tri = s.triangleIndices();
    ASSERT_EQ(tri.size(), 54u);
    int reversed = -1, count = 0;
    for (std::size_t t = 0; t < tri.size(); t += 3) {
        const double* a = &s.xyz[3 * tri[t]];
        const double* b = &s.xyz[3 * tri[t + 1]];
        const double* c = &s.xyz[3 * tri[t + 2]];
        // The z component of the cross product of two edges from corner a: negative means
        // clockwise seen from +z.
        const double z = (b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0]);
        if (z < 0.0) {
            reversed = static_cast<int>(t / 3);
            ++count;
        }
    }
    EXPECT_EQ(count, 1);
    EXPECT_EQ(reversed, 8);
    // The full 9.0 is expected, so area() must add the reversed triangle instead of subtracting
    // it.
    EXPECT_DOUBLE_EQ(s.area(), 9.0);
}

TEST(PartitionSurfaces, ElementSamplesAndIdShift)
{
    ReferencePartitionSurface quads = ReferencePartitionSurface::splitQuadsSharingDiagonal();
    EXPECT_EQ(quads.nodesPerElement, (std::vector<int>{4, 4}));
    // Both quads have ids 1 and 3 as opposite corners, which gives them a common diagonal.
    EXPECT_EQ(quads.connectivity, (std::vector<int>{1, 2, 3, 4, 1, 5, 3, 6}));
    EXPECT_EQ(ReferencePartitionSurface::straightSixNodeTriangle().nodesPerElement, (std::vector<int>{6}));
    EXPECT_EQ(ReferencePartitionSurface::eightNodeQuad().connectivity,
              (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));

    ReferencePartitionSurface box = ReferencePartitionSurface::box(1.0, 1.0, 1.0, 1);
    box.shiftIds(100, 1000);
    EXPECT_EQ(box.nodeIds.front(), 101);
    EXPECT_EQ(box.elementIds.front(), 1001);
    EXPECT_TRUE(isClosedAndOriented(box));

    ReferencePartitionSurface mixed = ReferencePartitionSurface::box(1.0, 1.0, 1.0, 1);
    mixed.append(ReferencePartitionSurface::fourNodeQuad());
    ASSERT_EQ(mixed.numElements(), 13);
    // A pure triangle box has no count array, so appending a quad must also supply a count for the
    // 12 triangles before it.
    EXPECT_EQ(mixed.nodesPerElement.size(), 13u);
    EXPECT_EQ(mixed.nodesPerElement.back(), 4);
    EXPECT_EQ(mixed.elementIds.back(), 17);
    // The box has 8 nodes, so the last quad node, id 4, becomes 12.
    EXPECT_EQ(mixed.connectivity.back(), 12);
}

}  // namespace
