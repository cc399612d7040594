// Moving the diagonal between a triangle that fails the minimum angle and a
// neighbouring quadrilateral, and the size and score helpers of that swap.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "TriQuadFixture.h"
#include "qorRunState.h"

namespace triquad_test {
namespace {

// A triangle (0, 1, 2) with a corner of about 11 degrees at nodes 0 and 2
// below the quad (2, 3, 4, 0).  Of the other splits of the pentagon only
// the triangle (1, 2, 3) with the quad (1, 3, 4, 0) keeps every corner
// inside the default limits.
const std::vector<Point> kPentagon = {{0, 0, 0}, {1, -0.2, 0}, {2, 0, 0}, {2, 1, 0}, {0, 1, 0}};
// Written the way elementShapes lists a mesh: each element from its smallest node index, the
// elements in sorted order. The quad made as (1, 3, 4, 0) therefore appears as 0, 1, 3, 4.
const std::vector<std::vector<int>> kSwapped = {{0, 1, 3, 4}, {1, 2, 3}};
const std::vector<std::vector<int>> kUnswapped = {{0, 1, 2}, {0, 2, 3, 4}};

// Builds the pentagon as one failing triangle beside one quad and runs the swap on it. A test
// expects either kSwapped or the mesh as it was, and the log holds a report only when a swap took
// place.
class EdgeSwap : public TriQuadTest {
protected:
    void buildPentagon() { buildFlat(kPentagon, {{0, 1, 2}}, {{2, 3, 4, 0}}); }
    // The defaults ask for the warp and the maximum-size tests but not for the target-length test.
    // With no limits set in the options these let the plain pentagon swap.
    int run(bool warpTest = true, bool smallTest = false, bool largeTest = true)
    {
        IMeshFace* faces[1] = {meshFace()};
        return qor3dMeshPostProcess::edgeSwapToFixMinTriAngle(1, faces, warpTest, smallTest, largeTest);
    }
};

TEST_F(EdgeSwap, ClosedGatesAndOtherModesLeaveThePairAlone)
{
    struct Case {
        const char* name;
        std::function<void(qorhost::ReferenceHost&)> setUp;
        int expected;
        bool swapped;
    };
    // As with the merge, mode 0 answers 1 and the other closed gates answer 0, so the shapes and
    // the log must show whether a swap happened. The mode 3 case changes nothing and serves as the
    // plain successful run.
    const std::vector<Case> cases = {
        {"target length quad meshing off", [](auto& h) { h.meshOptions.on_queryTargetMELQuadMeshing = [] { return 0; }; }, 0, false},
        {"quadratic elements", [](auto& h) { h.meshOptions.on_queryElementOrder = [] { return 2; }; }, 0, false},
        {"quality correction off", [](auto& h) { h.meshOptions.on_queryQualityCorrection = [] { return false; }; }, 0, false},
        {"meshing mode 0", [](auto&) { qorMeshToolFactory::getInstance()->setMeshingMode(0); }, 1, false},
        {"meshing mode 3", [](auto&) {}, 0, true},
        {"meshing mode 9", [](auto&) { qorMeshToolFactory::getInstance()->setMeshingMode(9); }, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        buildPentagon();
        // Applied after the pentagon is built, so only the swap sees the changed option or mode.
        c.setUp(host);
        EXPECT_EQ(run(), c.expected);
        EXPECT_EQ(elementShapes(), c.swapped ? kSwapped : kUnswapped);
        const std::string log = channel1();
        // Checks both directions: the heading must be there after a swap and absent without one.
        EXPECT_EQ(log.find("EDGE SWAP TO FIX MIN TRI ANGLE FAILURES") != std::string::npos, c.swapped);
        if (c.swapped)
            EXPECT_NE(log.find("Number of min tri angle failures resolved by edge swap = 1 \n"), std::string::npos);
    }
    // A face with nodes but no elements answers 0.
    restart();
    buildFlat(kPentagon, {});
    EXPECT_EQ(run(), 0);
}

TEST_F(EdgeSwap, FrozenFaceIsSkipped)
{
    // Set before the build and left in force for the run; the triangle still fails its angle, so
    // only the frozen state can stop the swap.
    host.meshFace.on_isFaceFrozen = [](int) { return true; };
    buildPentagon();
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(elementShapes(), kUnswapped);
}

TEST_F(EdgeSwap, NeighboursThatMayNotTakePartLeaveTheTriangle)
{
    enum Kind { kFlagOne, kFlagFour, kTriangles };
    for (Kind kind : {kFlagOne, kFlagFour, kTriangles}) {
        SCOPED_TRACE(kind);
        restart();
        if (kind == kTriangles) {
            // The same outline without any quad. The failing triangle now has a triangle across
            // side 0-2, which this swap cannot use.
            buildFlat(kPentagon, {{0, 1, 2}, {2, 3, 0}, {0, 3, 4}});
        } else {
            buildPentagon();
            if (kind == kFlagOne)
                quadElements[0]->setFlag1();
            else
                quadElements[0]->setFlag4();
        }
        // Read from the mesh because the three kinds do not start from the same elements.
        const auto before = elementShapes();
        EXPECT_EQ(run(), 0);
        EXPECT_EQ(elementShapes(), before);
        EXPECT_EQ(channel1().find("EDGE SWAP"), std::string::npos);
    }
}

TEST_F(EdgeSwap, LimitsAreStrict)
{
    // The smallest corner, about 11.3 degrees, is computed from the points so that the limit can
    // equal it exactly.
    const std::vector<double> oldAngles = cornerAngles({kPentagon[0], kPentagon[1], kPentagon[2]});
    const double oldSmallest = *std::min_element(oldAngles.begin(), oldAngles.end());
    // Corners of the quad that the swap would make, in its own order. The largest is at node 1,
    // about 118.5 degrees.
    const std::vector<double> quadAngles = cornerAngles({kPentagon[1], kPentagon[3], kPentagon[4], kPentagon[0]});
    const double quadLargest = *std::max_element(quadAngles.begin(), quadAngles.end());
    struct Case {
        const char* name;
        double minTri;   // negative: option off
        double maxQuad;  // negative: option off
        bool swapped;
    };
    // An old angle equal to the minimum is not a failure, so no swap is tried. A new angle equal
    // to the maximum is already refused. A shift of 1e-9 turns each result round.
    const std::vector<Case> cases = {
        {"smallest angle equals the minimum: no failure", oldSmallest, -1, false},
        {"smallest angle just below the minimum", oldSmallest + 1e-9, -1, true},
        {"new quad's largest angle is the maximum", -1, quadLargest, false},
        {"maximum just above", -1, quadLargest + 1e-9, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        if (c.minTri >= 0)
            enable(host.meshOptions.on_queryMinTriAngleThreshold, c.minTri);
        if (c.maxQuad >= 0)
            enable(host.meshOptions.on_queryMaxQuadAngleThreshold, c.maxQuad);
        buildPentagon();
        EXPECT_EQ(run(), 0);
        EXPECT_EQ(elementShapes(), c.swapped ? kSwapped : kUnswapped);
    }
}

TEST_F(EdgeSwap, SizeAndWarpTestsRejectSplits)
{
    struct Case {
        const char* name;
        bool smallTest, largeTest;
        double targetLength;  // 0: none
        double maxSize;
        double hostWarp;  // negative: host support answers nothing
        bool swapped;
    };
    // The new triangle's shortest side is 1, the new quad's longest 2.
    const std::vector<Case> cases = {
        {"maximum size 0 rejects nothing", false, true, 0, 0, -1, true},
        {"a side as long as the maximum size", false, true, 0, 2.0, -1, false},
        {"maximum size not tested", false, false, 0, 2.0, -1, true},
        {"sides above the target length", true, false, 0.99, 0, -1, true},
        {"a side as short as the target length", true, false, 1.0, 0, -1, false},
        {"target length not tested", false, false, 1.0, 0, -1, true},
        {"host warp above the limit", false, false, 0, 0, 0.2, false},
        {"host warp at the limit", false, false, 0, 0, 0.1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        const double target = c.targetLength, size = c.maxSize;
        host.meshOptions.on_queryTargetMELForQuadMeshing = [target] { return target; };
        host.meshOptions.on_queryMaxElementSize = [size] { return size; };
        // The warp limit is on in every case, but the pentagon is flat, so it can only matter
        // where the host reports a warp of its own.
        enable(host.meshOptions.on_queryWarpThreshold, 0.1);
        if (c.hostWarp >= 0) {
            const double w = c.hostWarp;
            // Reports one fixed warp whatever the element, so the outcome depends on the limit and
            // not on the shape.
            host.element.on_queryElementQuality = [w](const double*, double* warp, double*, double*, double*, bool) {
                *warp = w;
                return true;
            };
        }
        buildPentagon();
        EXPECT_EQ(run(true, c.smallTest, c.largeTest), 0);
        EXPECT_EQ(elementShapes(), c.swapped ? kSwapped : kUnswapped);
    }
}

TEST_F(EdgeSwap, RefusedNewElementChangesNothing)
{
    // Node 2 stands for node 3: the new triangle (1, 2, 3) is refused after
    // the new quad (1, 3, 4, 0) was made.
    buildPentagon();
    // Comes after the build, when the old triangle and quad already exist with nodes 2 and 3
    // apart.
    node(2)->setMasterScarNode(node(3));
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(elementShapes(), kUnswapped);
    // Two elements in the workspace mean that the quad made first was taken back and that the old
    // pair survived.
    EXPECT_EQ(CFeWorkSpace::getInstance()->queryElementCount(), 2);
    EXPECT_EQ(channel1().find("EDGE SWAP"), std::string::npos);
}

TEST_F(EdgeSwap, SizeHelpers)
{
    // A 1 x 2 rectangle and a triangle with sides 1, 1 and sqrt 2.
    const double rectangle[12] = {0, 0, 0, 2, 0, 0, 2, 1, 0, 0, 1, 0};
    const double triangle[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    struct Case {
        const char* name;
        double target, faceTarget, maxSize;
        int measure;
        bool rectangleBelow, triangleBelow, rectangleExceeds, triangleExceeds;
    };
    // Limits are inclusive: a target of 1.0 catches a shortest side of 1, and a maximum of sqrt 2
    // catches the triangle's longest side. Under the height measure the rectangle has about 0.894
    // and the triangle about 0.707, so a target of 0.9 is above both and 0.8 only above the
    // triangle.
    const std::vector<Case> cases = {
        {"no target, no maximum", 0, 0, 0, 0, false, false, false, false},
        {"target at the shortest side", 1.0, 0, 0, 0, true, true, false, false},
        {"target under every side", 0.99, 0, 0, 0, false, false, false, false},
        {"face target when no quad target", 0, 1.0, 0, 0, true, true, false, false},
        {"maximum at the longest side", 0, 0, 2.0, 0, false, false, true, false},
        {"maximum at the diagonal", 0, 0, 1.4142135623730951, 0, false, false, true, true},
        // Height over the longer diagonal: rectangle 2 / sqrt 5, triangle
        // 1 / sqrt 2.
        {"height measure above both", 0.9, 0, 0, 2, true, true, false, false},
        {"height measure between", 0.8, 0, 0, 2, false, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        const double target = c.target, size = c.maxSize;
        const int measure = c.measure;
        host.meshOptions.on_queryTargetMELForQuadMeshing = [target] { return target; };
        host.meshOptions.on_queryMaxElementSize = [size] { return size; };
        host.meshOptions.on_queryElementSizeMeasure = [measure] { return measure; };
        // Set in every case, also to 0, so that the face target of one case cannot carry over into
        // the next.
        qorRunState::setFaceTargetSize(c.faceTarget);
        EXPECT_EQ(qor3dMeshPostProcess::isBelowTargetMinElementLength(rectangle, 4), c.rectangleBelow);
        EXPECT_EQ(qor3dMeshPostProcess::isBelowTargetMinElementLength(triangle, 3), c.triangleBelow);
        EXPECT_EQ(qor3dMeshPostProcess::exceedsMaxElementSize(rectangle, 4), c.rectangleExceeds);
        EXPECT_EQ(qor3dMeshPostProcess::exceedsMaxElementSize(triangle, 3), c.triangleExceeds);
    }
}

TEST_F(EdgeSwap, ScoreAndCandidateOrder)
{
    // The score is the mean distance of the corners from the ideal, 60 degrees for a triangle and
    // 90 for a quad. For 150, 30, 100, 80 that is (60 + 60 + 10 + 10) / 4 = 35, and for 90, 45, 45
    // it is (30 + 15 + 15) / 3 = 20.
    const std::vector<std::pair<std::vector<double>, double>> cases = {
        {{60, 60, 60}, 0.0},
        {{90, 45, 45}, 20.0},
        {{90, 90, 90, 90}, 0.0},
        {{120, 60, 120, 60}, 30.0},
        {{150, 30, 100, 80}, 35.0},
    };
    for (const auto& [angles, expected] : cases) {
        // Starts at a value no mean distance can have, so a call that wrote nothing would be
        // noticed.
        double out = -1.0;
        EXPECT_EQ(qor3dMeshPostProcess::meanAngleDeviation(static_cast<int>(angles.size()), angles.data(), &out), 0);
        EXPECT_DOUBLE_EQ(out, expected);
    }
    using Candidate = qor3dMeshPostProcess::TriQuadCandidate;
    // Has the lowest score but the largest ids, so it comes first only if the score is compared
    // before the ids.
    const Candidate low{1.0, {9, 9, 9, 9, 9, 9, 9, 9}};
    const Candidate tieSmall{2.0, {1, 2, 3, 4, 5, 6, 7, 8}};
    // Ties with the one above on score and differs first at the third id, 4 against 3, which puts
    // it last. The ids make the order of equal scores repeatable.
    const Candidate tieLarge{2.0, {1, 2, 4, 3, 5, 6, 7, 8}};
    std::vector<Candidate> candidates = {tieLarge, tieSmall, low};
    std::sort(candidates.begin(), candidates.end());
    EXPECT_EQ(candidates[0].ids, low.ids);
    EXPECT_EQ(candidates[1].ids, tieSmall.ids);
    EXPECT_EQ(candidates[2].ids, tieLarge.ids);
}

TEST_F(EdgeSwap, RegionAdjacencyHoldsTheNodesElementsAndCorners)
{
    buildPentagon();
    // Only two of the five nodes are in the region. The element sets are kept for these two alone,
    // while the corner lists and coordinates also reach the outside nodes of the elements that
    // touch them.
    NodeIdSet region = {node(0), node(1)};
    qorCoordinateTable coordinates;
    qorIdSetTable nodeElements;
    qorElementNodeTable elementNodes;
    EXPECT_EQ(qor3dMeshPostProcess::gatherRegionAdjacency(region, coordinates, nodeElements, elementNodes), 0);
    const int t = tria(0)->queryId(), q = quadElements[0]->queryId();
    EXPECT_EQ(nodeElements.size(), 2u);
    // Node 0 lies on the side shared by the triangle and the quad, while node 1 belongs to the
    // triangle alone.
    EXPECT_EQ(nodeElements[node(0)->queryId()], (qorIdSet{t, q}));
    EXPECT_EQ(nodeElements[node(1)->queryId()], (qorIdSet{t}));
    EXPECT_EQ(elementNodes[t], (std::vector<int>{node(0)->queryId(), node(1)->queryId(), node(2)->queryId()}));
    // The corners keep the order in which the quad was built, 2, 3, 4, 0, and are not sorted.
    EXPECT_EQ(elementNodes[q], (std::vector<int>{node(2)->queryId(), node(3)->queryId(), node(4)->queryId(),
                                                 node(0)->queryId()}));
    // All five nodes are corners of the two elements found, so coordinates are stored for nodes 2,
    // 3 and 4 too.
    EXPECT_EQ(coordinates.size(), 5u);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(coordinates[node(i)->queryId()], kPentagon[static_cast<size_t>(i)]) << i;
}

}  // namespace
}  // namespace triquad_test
