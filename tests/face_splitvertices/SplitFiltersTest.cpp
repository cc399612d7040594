// Filters of the multiblock decomposition's cuts: new split vertices that
// are listed already or whose split lines cross existing ones, and faces
// whose outline is already one block.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "CUtilMeshFace.h"
#include "SplitVertexFixture.h"

namespace {

using SplitFilters = SplitVertexFixture;
using VertexList = std::vector<IMeshVertex*>;

VertexList filtered(IMeshFace* face, const VertexList& existing, VertexList fresh, int* result)
{
    int n = static_cast<int>(fresh.size());
    *result = CUtilMeshFace::removeCrossingSplitVertices(face, static_cast<int>(existing.size()), existing.data(), &n,
                                                         fresh.data());
    fresh.resize(static_cast<size_t>(n));
    return fresh;
}

TEST_F(SplitFilters, ListedOrCrossingNewVerticesGoAndNewCutsAreNotTestedAgainstEachOther)
{
    IMeshFace* face = plateWithHole();
    ASSERT_NE(face, nullptr);
    // The existing cut from the left side (0, 2) to the top (8, 10).
    IMeshVertex* e = boundaryVertex(face, 0, 2);
    IMeshVertex* p = boundaryVertex(face, 8, 10);
    // Across the hole, its line meets the existing cut inside that cut's box.
    IMeshVertex* w = boundaryVertex(face, 3, 5);
    IMeshVertex* q = boundaryVertex(face, 7, 5);
    // Two cuts from the hole's bottom down to the plate's bottom that cross
    // each other but none of the existing ones.
    IMeshVertex* a = boundaryVertex(face, 4, 3);
    IMeshVertex* b = boundaryVertex(face, 6, 0);
    IMeshVertex* c = boundaryVertex(face, 6, 3);
    IMeshVertex* d = boundaryVertex(face, 4, 0);
    for (IMeshVertex* v : {e, p, w, q, a, b, c, d})
        ASSERT_NE(v, nullptr);
    link(e, p);
    link(w, q);
    link(a, b);
    link(c, d);

    int result = -1;
    EXPECT_EQ(filtered(face, {e}, {a, w, c}, &result), (VertexList{a, c}));
    EXPECT_EQ(result, 0);
    // The listed vertex goes although its own cut crosses nothing.
    EXPECT_EQ(filtered(face, {e, c}, {c, a}, &result), (VertexList{a}));
    // Nothing changes the vertices' partners.
    EXPECT_EQ(partnersOf(w), VertexList{q});
    EXPECT_EQ(partnersOf(e), VertexList{p});
}

TEST_F(SplitFilters, WithoutFacetMapNothingIsFiltered)
{
    use(qorhost::ReferenceGeometry::squarePlateWithSquareHole());
    IMeshFace* face = factory().getMeshSurface(model.faces()[0].id, 0, 0);
    ASSERT_NE(face, nullptr);
    ASSERT_EQ(face->getLoadedTriangleMap(), nullptr);
    IMeshVertex* corner = factory().getMeshVertex(model.vertices()[0].id);
    ASSERT_NE(corner, nullptr);
    int result = -1;
    EXPECT_EQ(filtered(face, {corner}, {corner}, &result), VertexList{corner});
    EXPECT_EQ(result, 1);
    EXPECT_FALSE(CUtilMeshFace::isFourCornerOutline(face, 5.0, 150.0));
}

TEST_F(SplitFilters, FourCornerOutlinesOfSingleLoopFaces)
{
    using Corners = std::vector<std::array<double, 2>>;
    const Corners lShape = {{0, 0}, {10, 0}, {10, 4}, {4, 4}, {4, 10}, {0, 10}};
    struct Case {
        const char* what;
        Corners corners;
        int segments;
        bool expected;
    };
    const Case cases[] = {
        {"rectangle of 16 boundary nodes", {{0, 0}, {10, 0}, {10, 6}, {0, 6}}, 4, true},
        {"L-shape of 18 nodes: one reflex corner", lShape, 3, false},
        {"L-shape of 12 nodes: too small to cut", lShape, 2, true},
        {"regular pentagon of 15 nodes: five corners", polygonWithAngles({108, 108, 108, 108, 108}, {5, 5, 5}), 3,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        restart();
        IMeshFace* face = polygonFace(c.corners, c.segments);
        ASSERT_NE(face, nullptr);
        // Before edge meshing the loop has no nodes.
        EXPECT_FALSE(CUtilMeshFace::isFourCornerOutline(face, 5.0, 150.0));
        meshBoundary(face);
        EXPECT_EQ(CUtilMeshFace::isFourCornerOutline(face, 5.0, 150.0), c.expected);
    }
}

TEST_F(SplitFilters, AFaceWithTwoLoopsIsNoFourCornerOutline)
{
    IMeshFace* face = plateWithHole();
    ASSERT_NE(face, nullptr);
    meshBoundary(face);
    EXPECT_FALSE(CUtilMeshFace::isFourCornerOutline(face, 5.0, 150.0));
}

}  // namespace
