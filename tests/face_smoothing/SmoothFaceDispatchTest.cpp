// The face smoothing dispatcher: which algorithm each code runs, which
// nodes it hands on, and the mid-node and projection steps after a
// smoothing in the parameter plane; the adaptive-region smoothing and the
// mid-node update.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "CUtilMeshFace.h"
#include "FaceSmoothingFixture.h"
#include "IElementEdge.h"
#include "mutElementMeasures.h"
#include "qor_error.h"

namespace {

using SmoothFaceDispatch = FaceSmoothingTest;
using NodeSet = CUtilMeshFace::SmoothNodeSet;

// The code of the library error a call raises; 0 when it returns.
template <class F>
int errorCodeOf(F&& call)
{
    try {
        call();
    } catch (const TYX::CaeQor::Error& error) {
        return error.queryCode();
    }
    return 0;
}

// Distortion of a quadrilateral from its 3-D corners (the smoother's own
// measure).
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

TEST_F(SmoothFaceDispatch, LaplaceCodesReturnTheShiftedPlateToItsGrid)
{
    for (int code : {1, 2}) {
        SCOPED_TRACE(code);
        restart();
        buildPlate(4, false, true);
        NodeSet none;
        EXPECT_EQ(CUtilMeshFace::SmoothFace(2, plate, none, true, true, code), 0);
        for (int j = 1; j < side; ++j)
            for (int i = 1; i < side; ++i)
                EXPECT_LT(distance(uvOf(node(at(i, j))), gridUV[static_cast<size_t>(at(i, j))]), 0.01)
                    << i << "," << j;
    }
}

TEST_F(SmoothFaceDispatch, CodesWithoutAnAlgorithmAnswerOneAndMoveNothing)
{
    buildPlate(4, false, true);
    const Snapshot before = snapshot();
    for (int code : {3, 6, 8, 9, 10, 13, 16, -1}) {
        for (int dimension : {2, 3}) {
            NodeSet none;
            EXPECT_EQ(CUtilMeshFace::SmoothFace(dimension, plate, none, true, true, code), 1) << code;
            NodeSet some{node(at(1, 1)), node(at(2, 2))};
            EXPECT_EQ(CUtilMeshFace::SmoothFace(dimension, plate, some, true, true, code), 1) << code;
        }
    }
    expectUnchanged(before);
}

// The HC Laplace codes smooth the plate's own nodes in the parameter plane:
// the shifted interior nodes come nearer to their grid positions, the
// boundary nodes stay.
TEST_F(SmoothFaceDispatch, HcLaplaceCodesPullTheShiftedPlateTowardsItsGrid)
{
    for (int code : {4, 5, 11, 12}) {
        SCOPED_TRACE(code);
        restart();
        buildPlate(4, false, true);
        const Snapshot before = snapshot();
        double offBefore = 0.0;
        for (int j = 1; j < side; ++j)
            for (int i = 1; i < side; ++i)
                offBefore += distance(before.uv[static_cast<size_t>(at(i, j))], gridUV[static_cast<size_t>(at(i, j))]);
        NodeSet none;
        EXPECT_EQ(CUtilMeshFace::SmoothFace(2, plate, none, true, true, code), 0);
        const Snapshot after = snapshot();
        double offAfter = 0.0;
        for (int j = 0; j <= side; ++j)
            for (int i = 0; i <= side; ++i) {
                const size_t k = static_cast<size_t>(at(i, j));
                if (i == 0 || j == 0 || i == side || j == side) {
                    EXPECT_EQ(after.uv[k], before.uv[k]) << i << "," << j;
                    EXPECT_EQ(after.xyz[k], before.xyz[k]) << i << "," << j;
                } else {
                    offAfter += distance(after.uv[k], gridUV[k]);
                }
            }
        EXPECT_LT(offAfter, 0.5 * offBefore);
    }
}

// With neither a node set nor a node of its own the face has nothing to
// smooth: no algorithm runs, not even one that does not exist.
TEST_F(SmoothFaceDispatch, AFaceWithOnlyBoundaryNodesRunsNothing)
{
    buildPlate(1, false, false);
    const Snapshot before = snapshot();
    for (int code : {1, 3, 4, 16}) {
        NodeSet none;
        EXPECT_EQ(CUtilMeshFace::SmoothFace(2, plate, none, true, true, code), 0) << code;
    }
    expectUnchanged(before);
}

// The face-level algorithms need the face: without one they answer 1.
TEST_F(SmoothFaceDispatch, FaceAlgorithmsWithoutAFaceAnswerOne)
{
    buildPlate(4, false, true);
    const Snapshot before = snapshot();
    for (int code : {0, 1, 2, 7, 14, 15}) {
        NodeSet none;
        EXPECT_EQ(CUtilMeshFace::SmoothFace(2, nullptr, none, true, true, code), 1) << code;
    }
    expectUnchanged(before);
}

// Only a smoothing in the parameter plane that succeeded recomputes the
// 3-D positions: the plate has no triangle map, so the projection puts the
// nodes at their new (u,v) in the plane.
TEST_F(SmoothFaceDispatch, OnlyASuccessfulPlanarSmoothingProjects)
{
    struct Case {
        const char* name;
        int dimension;
        bool spiked;    // Laplace makes the spiked fan invalid: it fails
        bool projects;
    };
    for (const Case& c : {Case{"dimension 2", 2, false, true}, Case{"dimension 3", 3, false, false},
                          Case{"failed smoothing", 2, true, false}}) {
        SCOPED_TRACE(c.name);
        restart();
        if (c.spiked)
            buildSpikedFan();
        else
            buildPlate(4, false, true);
        const Snapshot before = snapshot();
        NodeSet none;
        EXPECT_EQ(CUtilMeshFace::SmoothFace(c.dimension, plate, none, true, true, 1), c.spiked ? 1 : 0);
        const Snapshot after = snapshot();
        for (size_t k = 0; k < nodes.size(); ++k) {
            if (nodes[k]->queryGeometry() != geometryOf(plate))
                continue;
            if (c.projects) {
                EXPECT_NEAR(after.xyz[k][0], after.uv[k][0], 1e-9) << k;
                EXPECT_NEAR(after.xyz[k][1], after.uv[k][1], 1e-9) << k;
                EXPECT_NE(after.xyz[k], before.xyz[k]) << k;
            } else {
                EXPECT_EQ(after.xyz[k], before.xyz[k]) << k;
            }
        }
    }
}

// ---- the two companions

TEST_F(SmoothFaceDispatch, MidNodesGoToTheMidpointOfTheirEdgeInUV)
{
    ASSERT_TRUE(build(Mesh::fanOfSix(false)));
    plate = face(model.faces().front().id);
    IElementEdge* spoke = edgeBetween(0, 1);
    ASSERT_NE(spoke, nullptr);
    const double point[3] = {0.2, 0.3, 0.0};
    INode* mid = plate->createNodeAtPoint(point);
    setUV(mid, {5.0, 5.0});
    spoke->setMidNode(mid);
    setUV(node(1), {uvOf(node(1))[0] + 0.2, uvOf(node(1))[1]});

    EXPECT_EQ(CUtilMeshFace::updateFaceMidNodesUV(plate), 0);
    const auto a = uvOf(node(0)), b = uvOf(node(1)), m = uvOf(mid);
    EXPECT_NEAR(m[0], 0.5 * (a[0] + b[0]), 1e-12);
    EXPECT_NEAR(m[1], 0.5 * (a[1] + b[1]), 1e-12);
}

// The adaptive-region smoothing runs the HC smoother over the face's own
// nodes in space and lists them as smoothed; the boundary stays.
TEST_F(SmoothFaceDispatch, AdaptiveRegionSmoothingSmoothsTheFacesOwnNodes)
{
    buildPlate(4, false, true);
    const Snapshot before = snapshot();
    NodeSet smoothed;
    EXPECT_EQ(CUtilMeshFace::smoothAdaptiveRegion(3, plate, smoothed), 0);
    EXPECT_EQ(smoothed.size(), static_cast<size_t>((side - 1) * (side - 1)));
    const Snapshot after = snapshot();
    bool moved = false;
    for (int j = 0; j <= side; ++j)
        for (int i = 0; i <= side; ++i) {
            const size_t k = static_cast<size_t>(at(i, j));
            if (i == 0 || j == 0 || i == side || j == side) {
                EXPECT_EQ(after.xyz[k], before.xyz[k]) << i << "," << j;
            } else {
                moved = moved || after.xyz[k] != before.xyz[k];
            }
        }
    EXPECT_TRUE(moved);

    restart();
    buildPlate(1, false, false);
    smoothed.clear();
    EXPECT_EQ(CUtilMeshFace::smoothAdaptiveRegion(3, plate, smoothed), 0);
    EXPECT_TRUE(smoothed.empty());
}

// ---- codes that hand the face to the smoothing engines

// Code 0 hands the face to the planar smoothing driver: the shifted
// interior nodes come nearer their grid places and the boundary stays.
TEST_F(SmoothFaceDispatch, VariationalCodeSmoothsThroughTheDriver)
{
    buildPlate(4, false, true);
    const Snapshot before = snapshot();
    NodeSet none;
    EXPECT_EQ(errorCodeOf([&] { CUtilMeshFace::SmoothFace(2, plate, none, true, true, 0); }), 0);
    const Snapshot after = snapshot();
    double worstBefore = 0.0, worstAfter = 0.0;
    for (size_t k = 0; k < nodes.size(); ++k) {
        const double was = distance(before.uv[k], gridUV[k]);
        worstBefore = std::max(worstBefore, was);
        worstAfter = std::max(worstAfter, distance(after.uv[k], gridUV[k]));
        if (was == 0.0) {
            EXPECT_EQ(after.uv[k], before.uv[k]) << "node " << k;
        }
    }
    EXPECT_LT(worstAfter, 0.5 * worstBefore);
}

// Code 14 works in space (dimension 3, no projection afterwards): the
// worst quadrilateral of the shifted plate gets better and the boundary,
// on free element edges, stays.
TEST_F(SmoothFaceDispatch, DistortionCodeRaisesTheSmallestDistortion)
{
    buildPlate(4, true, true);
    plate->setElementSize(1.0);
    std::vector<IElement*> quads;
    plate->getElementVector(quads);
    ASSERT_EQ(quads.size(), 16u);
    double smallestBefore = 1e300;
    for (IElement* q : quads)
        smallestBefore = std::min(smallestBefore, distortion(q));
    const Snapshot before = snapshot();

    NodeSet none;
    EXPECT_EQ(CUtilMeshFace::SmoothFace(3, plate, none, true, true, 14), 0);
    double smallestAfter = 1e300;
    for (IElement* q : quads)
        smallestAfter = std::min(smallestAfter, distortion(q));
    EXPECT_GT(smallestAfter, smallestBefore);
    const Snapshot after = snapshot();
    for (int j = 0; j <= side; ++j)
        for (int i = 0; i <= side; ++i)
            if (!isInner(i, j))
                EXPECT_EQ(after.xyz[static_cast<size_t>(at(i, j))], before.xyz[static_cast<size_t>(at(i, j))]);
}

// Code 15 moves only the listed nodes that are not locked (a listed hard
// point stays) and turns no triangle over in (u,v).
TEST_F(SmoothFaceDispatch, VariationalQuadPatchCodeMovesOnlyListedNodes)
{
    buildPlate(4, false, true, {2, 1});
    const Snapshot before = snapshot();
    NodeSet listed{node(at(1, 1)), node(at(2, 2)), node(at(3, 2)), node(at(2, 1))};
    ASSERT_TRUE(node(at(2, 1))->isHardPoint());

    EXPECT_EQ(CUtilMeshFace::SmoothFace(2, plate, listed, true, true, 15), 0);
    const Snapshot after = snapshot();
    double moved = 0.0;
    for (size_t k = 0; k < nodes.size(); ++k) {
        const bool free = listed.count(nodes[k]) != 0 && !nodes[k]->isHardPoint();
        if (free) {
            moved = std::max(moved, distance(after.uv[k], before.uv[k]));
            continue;
        }
        EXPECT_EQ(after.uv[k], before.uv[k]) << k;
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(after.xyz[k][static_cast<size_t>(c)], before.xyz[k][static_cast<size_t>(c)], 1e-12) << k;
    }
    EXPECT_GT(moved, 0.01);
    std::vector<IElement*> trias;
    plate->getElementVector(trias);
    for (IElement* t : trias) {
        const std::vector<INode*> c = t->queryKeyNodeVector();
        const auto a = uvOf(c[0]), b = uvOf(c[1]), d = uvOf(c[2]);
        EXPECT_GT((b[0] - a[0]) * (d[1] - a[1]) - (b[1] - a[1]) * (d[0] - a[0]), 0.0) << t->queryId();
    }
}

TEST_F(SmoothFaceDispatch, PowellCodeKeepsTheCentreOfARegularHexagonalFan)
{
    buildHexagonalFan();
    const auto centre = uvOf(node(0));
    NodeSet none;
    EXPECT_EQ(CUtilMeshFace::SmoothFace(2, plate, none, false, false, 7), 0);
    // The ring-centre search ends within its own tolerance of the centre.
    EXPECT_LT(distance(uvOf(node(0)), centre), 1e-6);
}
