// The face smoothers that hand a face's mesh to a smoothing engine: the
// planar driver on facets, the distortion optimiser and the variational
// smoother of the quad-patch library.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <numbers>
#include <stdexcept>
#include <vector>

#include "CFeWorkSpace.h"
#include "CUtilMeshFace.h"
#include "SM_alloc.h"
#include "SmoothPlateFixture.h"
#include "mutElementMeasures.h"
#include "qor/qor_exception.h"

namespace {

using SmoothEngines = SmoothPlateTest;

struct Place {
    std::array<double, 2> uv;
    std::array<double, 3> xyz;
};

// Signed area of the polygon of the element's corners in (u, v).
double uvArea(const std::vector<INode*>& corners, IMeshGeometry* geometry)
{
    double area = 0.0;
    for (size_t k = 0; k < corners.size(); ++k) {
        double a[2], b[2];
        corners[k]->queryParametricLocation(geometry, a);
        corners[(k + 1) % corners.size()]->queryParametricLocation(geometry, b);
        area += a[0] * b[1] - b[0] * a[1];
    }
    return area / 2.0;
}

// Smallest (u, v) area of the corner triangles of an element: positive for
// a counter-clockwise triangle or convex quadrilateral.
double smallestCornerArea(IElement* element, IMeshGeometry* geometry)
{
    const std::vector<INode*> c = element->queryKeyNodeVector();
    double smallest = 1e300;
    for (size_t k = 0; k < c.size(); ++k)
        smallest = std::min(smallest, uvArea({c[k], c[(k + 1) % c.size()], c[(k + 2) % c.size()]}, geometry));
    return smallest;
}

// Distortion of a quadrilateral (two worst corner triangles over two best)
// from its 3-D corners.
double distortion(IElement* element)
{
    const std::vector<INode*> c = element->queryKeyNodeVector();
    double corners[12];
    for (size_t k = 0; k < 4; ++k)
        c[k]->queryCoordinates(corners + 3 * k);
    double q = 0.0;
    mutQuadCornerQuality3D(&q, corners, 1);
    return q;
}

}  // namespace

class SmoothEnginesPlaces : public SmoothEngines {
protected:
    std::map<INode*, Place> places()
    {
        std::map<INode*, Place> out;
        for (IElement* element : elements())
            for (INode* n : element->queryNodeVector()) {
                Place p{uvOf(n), n->queryCoordinates()};
                out.emplace(n, p);
            }
        return out;
    }
    static bool same(const Place& a, const Place& b) { return a.uv == b.uv && a.xyz == b.xyz; }
    double uvMove(INode* n, const std::map<INode*, Place>& before)
    {
        const std::array<double, 2> now = uvOf(n);
        const Place& was = before.at(n);
        return std::hypot(now[0] - was.uv[0], now[1] - was.uv[1]);
    }
    double offGrid()
    {
        double worst = 0.0;
        for (int j = 0; j <= cells; ++j)
            for (int i = 0; i <= cells; ++i) {
                const std::array<double, 2> uv = uvOf(at(i, j));
                worst = std::max(worst, std::hypot(uv[0] - i, uv[1] - j));
            }
        return worst;
    }
    void expectNothingTurned()
    {
        for (IElement* element : elements())
            EXPECT_GT(smallestCornerArea(element, geometry()), 0.0) << element->queryId();
    }
    void expectOnlyMoved(const std::vector<INode*>& listed, const std::map<INode*, Place>& before)
    {
        for (const auto& [n, place] : before) {
            if (std::find(listed.begin(), listed.end(), n) != listed.end()) {
                EXPECT_EQ(n->queryCoordinates(), place.xyz) << n->queryId();
            } else {
                EXPECT_TRUE(same(Place{uvOf(n), n->queryCoordinates()}, place)) << n->queryId();
            }
        }
    }
};

// ---- variational smoothing of listed nodes (quad-patch engine)

// On the triangulated shifted grid the listed nodes move in (u, v) toward
// the grid, every other node keeps its place, and no triangle turns.
TEST_F(SmoothEnginesPlaces, VariationalMovesOnlyListedNodesAndTurnsNothing)
{
    makeGrid(4, true);
    expectNothingTurned();
    const std::map<INode*, Place> before = places();
    const double offBefore = offGrid();
    const std::vector<INode*> listed = interiorNodes();
    EXPECT_EQ(CUtilMeshFace::SmoothFaceQuadPatchVariational(face, listed), 0);
    expectOnlyMoved(listed, before);
    for (INode* n : listed)
        EXPECT_GT(uvMove(n, before), 1e-3) << n->queryId();
    EXPECT_LT(offGrid(), offBefore);
    expectNothingTurned();

    // A shorter list moves only its own nodes.
    const std::map<INode*, Place> again = places();
    const std::vector<INode*> two = {at(1, 2), at(3, 1)};
    EXPECT_EQ(CUtilMeshFace::SmoothFaceQuadPatchVariational(face, two), 0);
    expectOnlyMoved(two, again);
    expectNothingTurned();
}

// Quadrilaterals stay convex; second-order triangles are smoothed over
// their corners, and their mid-nodes stay where they are.
TEST_F(SmoothEnginesPlaces, VariationalHandlesQuadrilateralsAndSecondOrderElements)
{
    makeGrid(4, false);
    std::map<INode*, Place> before = places();
    const double offBefore = offGrid();
    EXPECT_EQ(CUtilMeshFace::SmoothFaceQuadPatchVariational(face, interiorNodes()), 0);
    expectOnlyMoved(interiorNodes(), before);
    EXPECT_LT(offGrid(), offBefore);
    expectNothingTurned();

    restart();
    makeGrid(3, true);
    for (IElement* element : elements())
        raiseToSecondOrder(element);
    before = places();
    ASSERT_GT(before.size(), 16u);
    EXPECT_EQ(CUtilMeshFace::SmoothFaceQuadPatchVariational(face, interiorNodes()), 0);
    expectOnlyMoved(interiorNodes(), before);
    for (INode* n : interiorNodes())
        EXPECT_GT(uvMove(n, before), 1e-3) << n->queryId();
    expectNothingTurned();
}

TEST_F(SmoothEnginesPlaces, VariationalWithEmptyListOrRefusedResultMovesNothing)
{
    makeGrid(3, true);
    std::map<INode*, Place> before = places();
    EXPECT_EQ(CUtilMeshFace::SmoothFaceQuadPatchVariational(face, {}), 0);
    expectOnlyMoved({}, before);

    // A dart-shaped ring: the engine's balance would turn a triangle, so it
    // refuses and the centre stays.
    restart();
    INode* centre = node(0.0, -0.2);
    INode* ring[4] = {node(0, -1), node(3, 2), node(0, 0.2), node(-3, 2)};
    for (int k = 0; k < 4; ++k) {
        INode* corners[3] = {centre, ring[k], ring[(k + 1) % 4]};
        ASSERT_NE(face->addTria(corners, false), nullptr);
    }
    before = places();
    EXPECT_EQ(CUtilMeshFace::SmoothFaceQuadPatchVariational(face, {centre}), 0);
    expectOnlyMoved({}, before);
}

// A listed node that is no corner of the face's elements is a bad key.
TEST_F(SmoothEnginesPlaces, VariationalRejectsNodesOffTheElements)
{
    makeGrid(2, true);
    INode* loose = node(5, 5);
    const std::map<INode*, Place> before = places();
    EXPECT_THROW(CUtilMeshFace::SmoothFaceQuadPatchVariational(face, {at(1, 1), loose}), std::out_of_range);
    expectOnlyMoved({}, before);
}

// ---- planar smoothing driver on facets

// The answers before the driver stand on their own; a face that reaches it
// is smoothed.
TEST_F(SmoothEnginesPlaces, OnFacetsAnswersBeforeTheDriverOrSmoothsThroughIt)
{
    int settings[7] = {0, 0, 0, 0, 0, 1, 1};
    // No elements.
    EXPECT_EQ(CUtilMeshFace::smoothFaceOnFacets(face, settings), 1);

    makeGrid(3, true);
    const std::map<INode*, Place> before = places();
    // The planar smoothing driver moves the face's nodes (here all of
    // them) in (u, v) only.
    EXPECT_EQ(CUtilMeshFace::smoothFaceOnFacets(face, settings), 0);
    std::vector<INode*> all;
    for (const auto& entry : before)
        all.push_back(entry.first);
    expectOnlyMoved(all, before);
    bool moved = false;
    for (INode* n : interiorNodes())
        moved = moved || !same(Place{uvOf(n), n->queryCoordinates()}, before.at(n));
    EXPECT_TRUE(moved);

    // A six-node triangle stops the call before the driver.
    raiseToSecondOrder(elements().front());
    ASSERT_EQ(elements().front()->queryNumNodes(), 6);
    EXPECT_EQ(CUtilMeshFace::smoothFaceOnFacets(face, settings), 1);
}

TEST_F(SmoothEnginesPlaces, OnFacetsLeavesAFrozenFaceAlone)
{
    host.meshFace.on_isFaceFrozen = [](int) { return true; };
    makeGrid(2, true);
    int settings[7] = {0, 0, 0, 0, 0, 1, 1};
    EXPECT_EQ(CUtilMeshFace::smoothFaceOnFacets(face, settings), 0);
}

// ---- distortion optimiser

// An element of other than 3 or 4 nodes is not handed to the smoother.
TEST_F(SmoothEnginesPlaces, DistortionRefusesSecondOrderElements)
{
    makeGrid(2, false);
    raiseToSecondOrder(elements().front());
    const std::map<INode*, Place> before = places();
    EXPECT_EQ(CUtilMeshFace::SmoothFaceDistortionOptimiser(face), 1);
    expectOnlyMoved({}, before);
}

TEST_F(SmoothEnginesPlaces, DistortionRaisesTheSmallestDistortionAndHoldsTheBoundary)
{
    makeGrid(4, false);
    double smallestBefore = 1e300;
    for (IElement* element : elements())
        smallestBefore = std::min(smallestBefore, distortion(element));
    const std::map<INode*, Place> before = places();
    EXPECT_EQ(CUtilMeshFace::SmoothFaceDistortionOptimiser(face), 0);
    double smallestAfter = 1e300;
    for (IElement* element : elements())
        smallestAfter = std::min(smallestAfter, distortion(element));
    EXPECT_GT(smallestAfter, smallestBefore);
    // Boundary nodes lie on free element edges: held.
    const std::vector<INode*> inside = interiorNodes();
    for (INode* n : allNodes()) {
        if (std::find(inside.begin(), inside.end(), n) == inside.end()) {
            EXPECT_EQ(n->queryCoordinates(), before.at(n).xyz) << n->queryId();
        }
    }
    // No node farther than the cap (0.2 x the element size 1) from its start.
    for (INode* n : interiorNodes()) {
        const std::array<double, 3> now = n->queryCoordinates();
        const std::array<double, 3>& was = before.at(n).xyz;
        EXPECT_LE(std::hypot(now[0] - was[0], now[1] - was[1], now[2] - was[2]), 0.2 + 1e-9);
    }
}

TEST_F(SmoothEnginesPlaces, DistortionHoldsEveryNodeOfAFreeMapFaceAndAnswersMemoryFailure)
{
    makeGrid(4, false);
    const std::map<INode*, Place> before = places();
    face->setMesherUsed(4);
    EXPECT_EQ(CUtilMeshFace::SmoothFaceDistortionOptimiser(face), 0);
    expectOnlyMoved({}, before);

    face->setMesherUsed(0);
    SM_test_fail_allocation_after(1);
    EXPECT_EQ(CUtilMeshFace::SmoothFaceDistortionOptimiser(face), 28);
    SM_test_fail_allocation_after(0);
    expectOnlyMoved({}, before);
}
