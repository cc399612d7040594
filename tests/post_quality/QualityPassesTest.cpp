// The small quality passes of the surface post-processing over jittered
// quad grids of the reference box: their option gates and meshing-mode
// refusals, what each pass changes in the mesh, and the run-state switches
// it must put back.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>
#include <string>

#include "CFeWorkSpace.h"
#include "IMeshGeometry.h"
#include "PostQualityFixture.h"
#include "qor3dMeshPostProcessQuality.h"
#include "qorMeshToolFactory.h"
#include "qorRunState.h"
#include "qorShellMetrics.h"

namespace {

using namespace qor3dMeshPostProcess;

// Shared setup for the tests below. A test fills `quality`, calls build() for a new mesh, runs a
// pass on data() and count(), and then compares the mesh with the `before` snapshot or counts its
// triangles. Only the first face is distorted, so the tests look for improvement in grids[0].
class QualityPasses : public PostQualityFixture {
protected:
    // Rebuilds the six grids and jitters only the first. The snapshot comes after the jitter;
    // taken earlier, it would make movedNodes() count the jittered nodes as moved by a pass. The
    // tests set their options before calling this. A failed ASSERT here leaves only build(), not
    // the calling test.
    void build(double jitter = 0.6)
    {
        grids = freshMeshedBox(0.5);
        ASSERT_EQ(grids.size(), 6u);
        jitterInterior(grids[0], jitter);
        before = snapshot(grids);
        list = faces;
    }

    // Compares the snapshot with the present coordinates. Nodes a pass adds are not counted, and
    // the snapshot's nodes must still exist, because the map holds plain pointers to them.
    int movedNodes() const
    {
        int moved = 0;
        for (const auto& [node, position] : before)
            if (distance(position, xyzOf(node)) > 1e-12)
                ++moved;
        return moved;
    }

    // Elements of the face as it holds them now.
    static std::vector<IElement*> elementsOf(IMeshFace* face)
    {
        // The buffer is sized by the face's own element count, then cut to the number
        // getElements() actually wrote, so no null entries stay at the end.
        std::vector<IElement*> out(static_cast<std::size_t>(face->queryNumElements()));
        out.resize(static_cast<std::size_t>(face->getElements(out.data())));
        return out;
    }

    // Counts elements with three key nodes. The grids start as quadrilaterals, so after a
    // splitting pass any result above zero means that a quad was split.
    static int trianglesOf(IMeshFace* face)
    {
        int n = 0;
        for (IElement* e : elementsOf(face))
            n += e->queryNumKeyNodes() == 3 ? 1 : 0;
        return n;
    }

    int count() const { return static_cast<int>(list.size()); }
    IMeshFace** data() { return list.data(); }

    // grids[f] belongs to faces[f]; tests that freeze a face by index depend on this.
    std::vector<FaceGrid> grids;
    // A copy of the fixture's face list, handed to the passes as a writable array, so `faces`
    // keeps its order whatever happens to this one.
    std::vector<IMeshFace*> list;
    std::map<INode*, std::array<double, 3>> before;
};

TEST_F(QualityPasses, InitialNodeStatesCoverTheUnfrozenFacesAndKeepExistingStates)
{
    // The default jitter is enough here, since the test looks at recorded states and not at mesh
    // quality.
    build();
    faces[1]->treatAsFrozen();
    qorMeshToolFactory* factory = qorMeshToolFactory::getInstance();
    // The states live in the factory singleton, so they are cleared first; a leftover state could
    // make the checks below pass or fail wrongly.
    factory->clearNodeMovementStates();
    INode* early = grids[0].at(1, 1);
    // Registered before the move below, so the stored and current positions differ by 0.01 in u.
    // Without that difference the last check could not tell a kept state from one recorded again.
    factory->registerNodeMovementState(early);
    const std::array<double, 3> earlyPosition = xyzOf(early);
    moveInPlane(early, grids[0].face, uvOf(early, grids[0].face)[0] + 0.01, uvOf(early, grids[0].face)[1]);

    recordInitialNodeStates(count(), data());

    // Collects the nodes of the five unfrozen grids, borders included. The set removes duplicates,
    // because neighbouring faces share their edge nodes.
    std::set<INode*> unfrozen;
    for (std::size_t f = 0; f < grids.size(); ++f)
        if (f != 1)
            for (const auto& row : grids[f].nodes)
                unfrozen.insert(row.begin(), row.end());
    for (INode* n : unfrozen)
        EXPECT_NE(factory->findNodeMovementState(n->queryId()), nullptr);
    // Interior nodes of the frozen face have no state.
    const FaceGrid& frozen = grids[1];
    // Both loops skip the first and last index: border nodes of the frozen face also belong to
    // unfrozen neighbours and so do have a state.
    for (int j = 1; j < frozen.ny; ++j)
        for (int i = 1; i < frozen.nx; ++i)
            EXPECT_EQ(factory->findNodeMovementState(frozen.at(i, j)->queryId()), nullptr);
    double kept[3] = {0.0, 0.0, 0.0};
    // Zero means that a state was found; `kept` must then hold the position from before the 0.01
    // shift.
    ASSERT_EQ(0, factory->queryNodeMovementPosition(early->queryId(), kept));
    for (int d = 0; d < 3; ++d)
        EXPECT_DOUBLE_EQ(earlyPosition[static_cast<std::size_t>(d)], kept[d]);
}

TEST_F(QualityPasses, QuadraticMeshesAreLeftToOtherPasses)
{
    // Second-order elements are the only reason for the passes to do nothing: the angle, warp and
    // length options below are all switched on, and the grid is strongly jittered.
    quality.elementOrder = 2;
    quality.maxQuadAngle = 120.0;
    quality.minQuadAngle = 60.0;
    quality.maxTriAngle = 140.0;
    quality.minTriAngle = 20.0;
    quality.warp = 0.01;
    quality.targetMelOn = 1;
    quality.targetMel = 0.4;
    quality.maxSizeOn = 1;
    quality.maxSize = 0.3;
    build(0.8);
    EXPECT_EQ(0, optimiseAngles(count(), data()));
    EXPECT_EQ(0, optimiseAnglesTowardsTargets(count(), kDefaultAngleTargets, data()));
    EXPECT_EQ(0, fixMinElementLength(count(), data()));
    EXPECT_EQ(0, fixMaxElementLength(count(), data()));
    EXPECT_EQ(0, correctWarp(count(), data()));
    EXPECT_EQ(0, movedNodes());
}

TEST_F(QualityPasses, OtherMeshingModesAreRefusedOnceTheOptionsAreOn)
{
    // The same options as in the quadratic test, but with the element order left alone, so each
    // pass gets as far as its mode check.
    quality.maxQuadAngle = 120.0;
    quality.minQuadAngle = 60.0;
    quality.maxTriAngle = 140.0;
    quality.minTriAngle = 20.0;
    quality.warp = 0.01;
    quality.targetMelOn = 1;
    quality.targetMel = 0.4;
    quality.maxSizeOn = 1;
    quality.maxSize = 0.3;
    build(0.8);
    // Set after build(), so the mesh itself is made before the mode changes. Result 1 is the
    // refusal, in contrast to the 0 of a pass that has nothing to do.
    qorMeshToolFactory::getInstance()->setMeshingMode(7);
    EXPECT_EQ(1, optimiseAngles(count(), data()));
    EXPECT_EQ(1, optimiseAnglesTowardsTargets(count(), kDefaultAngleTargets, data()));
    EXPECT_EQ(1, fixMinElementLength(count(), data()));
    EXPECT_EQ(1, fixMaxElementLength(count(), data()));
    EXPECT_EQ(1, correctWarp(count(), data()));
    EXPECT_EQ(0, movedNodes());
}

// No quality option is set here, so the 1 for modes 0, 6 and 7 can come only from the mode. Modes
// 3, 9 and 10 get past that check and return 0 without moving a node.
TEST_F(QualityPasses, WarpCorrectionRefusesTheModeBeforeReadingItsOptions)
{
    build();
    for (int mode : {0, 6, 7}) {
        qorMeshToolFactory::getInstance()->setMeshingMode(mode);
        EXPECT_EQ(1, correctWarp(count(), data())) << mode;
    }
    for (int mode : {3, 9, 10}) {
        qorMeshToolFactory::getInstance()->setMeshingMode(mode);
        EXPECT_EQ(0, correctWarp(count(), data())) << mode;
    }
    EXPECT_EQ(0, movedNodes());
}

TEST_F(QualityPasses, AngleOptimisationNeedsAllFourAngleLimits)
{
    // Each flag says whether that limit is given; every case leaves out exactly one of the five
    // conditions.
    struct Case {
        const char* name;
        bool maxQuad, minQuad, maxTri, minTri, correction;
    };
    const Case cases[] = {
        {"no maximum quad angle", false, true, true, true, true},
        {"no minimum quad angle", true, false, true, true, true},
        {"no maximum triangle angle", true, true, false, true, true},
        {"no minimum triangle angle", true, true, true, false, true},
        {"quality correction off", true, true, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts again from the defaults; otherwise a limit set by the previous case would stay on
        // and hide the missing one.
        quality = PostQualityOptions();
        if (c.maxQuad)
            quality.maxQuadAngle = 120.0;
        if (c.minQuad)
            quality.minQuadAngle = 60.0;
        if (c.maxTri)
            quality.maxTriAngle = 140.0;
        if (c.minTri)
            quality.minTriAngle = 20.0;
        // Warp and Jacobian-ratio limits are given in every case, so their absence cannot be what
        // keeps the nodes still.
        quality.warp = 0.5;
        quality.jacobianRatio = 20.0;
        quality.correction = c.correction;
        build(0.3);
        EXPECT_EQ(0, optimiseAngles(count(), data()));
        EXPECT_EQ(0, optimiseAnglesTowardsTargets(count(), kDefaultAngleTargets, data()));
        EXPECT_EQ(0, movedNodes());
    }
}

TEST_F(QualityPasses, AngleOptimisationOpensTheFailingAngles)
{
    // The optimiser keeps a move only within the warp and Jacobian-ratio
    // limits, so a host with angle limits sets those too.
    quality.maxQuadAngle = 120.0;
    quality.minQuadAngle = 60.0;
    quality.maxTriAngle = 140.0;
    quality.minTriAngle = 20.0;
    quality.warp = 0.5;
    quality.jacobianRatio = 20.0;
    build(0.3);
    // The limits are passed as minimum quad, maximum quad, minimum triangle, maximum triangle, and
    // must match the options set above.
    const int failingBefore = countAngleFailures(grids[0].elements, 60.0, 120.0, 20.0, 140.0);
    // Guards the test itself: if the jitter produced no failing angle, the comparison below could
    // not show an improvement.
    ASSERT_GT(failingBefore, 0);
    EXPECT_EQ(0, optimiseAngles(count(), data()));
    EXPECT_LT(countAngleFailures(grids[0].elements, 60.0, 120.0, 20.0, 140.0), failingBefore);
}

// Widening takes the larger of host and target for maxima and the smaller for minima. In the
// second case a host maximum of 120 becomes 150 and a minimum of 40 becomes 30, while warp 0.1 and
// Jacobian ratio 0.2 pass through unchanged.
TEST_F(QualityPasses, TargetLimitsAreNeverStricterThanTheTargets)
{
    struct Case {
        const char* name;
        AngleQualityLimits host;
        AngleQualityLimits expected;
    };
    const Case cases[] = {
        {"looser host limits kept", {160, 25, 150, 10, 0.1, 0.2}, {160, 25, 150, 10, 0.1, 0.2}},
        {"stricter host limits widened", {120, 40, 130, 25, 0.1, 0.2}, {150, 30, 140, 20, 0.1, 0.2}},
        {"host limits at the targets", {150, 30, 140, 20, 0.0, 0.0}, {150, 30, 140, 20, 0.0, 0.0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The function changes its argument in place, so it works on a copy of the host limits.
        AngleQualityLimits limits = c.host;
        widenAngleLimitsToTargets(limits, kDefaultAngleTargets);
        EXPECT_DOUBLE_EQ(c.expected.maxQuadAngle, limits.maxQuadAngle);
        EXPECT_DOUBLE_EQ(c.expected.minQuadAngle, limits.minQuadAngle);
        EXPECT_DOUBLE_EQ(c.expected.maxTriangleAngle, limits.maxTriangleAngle);
        EXPECT_DOUBLE_EQ(c.expected.minTriangleAngle, limits.minTriangleAngle);
        EXPECT_DOUBLE_EQ(c.expected.warpLimit, limits.warpLimit);
        EXPECT_DOUBLE_EQ(c.expected.jacobianRatioLimit, limits.jacobianRatioLimit);
    }
}

// Two separate reasons to split nothing: without an angle limit no quad can fail, and the
// quad-only option rules out triangles even though the limits are set.
TEST_F(QualityPasses, QuadSplittingNeedsAnAngleLimitAndNoQuadOnlyOption)
{
    struct Case {
        const char* name;
        bool limits;
        int quadOnly;
    };
    const Case cases[] = {{"no angle limit", false, 0}, {"quad only", true, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        quality = PostQualityOptions();
        if (c.limits) {
            quality.maxQuadAngle = 120.0;
            quality.minQuadAngle = 60.0;
        }
        quality.quadOnly = c.quadOnly;
        build(0.8);
        EXPECT_EQ(0, splitQuadsFailingAngleLimits(count(), data(), true));
        EXPECT_EQ(0, trianglesOf(faces[0]));
    }
}

TEST_F(QualityPasses, TheFloorSwitchLetsSplitsMakeSmallerTriangleAngles)
{
    // Slot 0 holds the triangle count with the switch off, slot 1 with it on. Both runs use the
    // same options and jitter, so the switch accounts for the difference.
    int triangles[2] = {0, 0};
    for (bool floor : {false, true}) {
        SCOPED_TRACE(floor);
        quality = PostQualityOptions();
        quality.maxQuadAngle = 120.0;
        quality.minQuadAngle = 60.0;
        // This limit makes the switch matter: with it on, quads are split that the 30 degree
        // minimum otherwise keeps whole, hence the larger count.
        quality.minTriAngle = 30.0;
        build(0.8);
        EXPECT_EQ(0, splitQuadsFailingAngleLimits(count(), data(), floor));
        triangles[floor ? 1 : 0] = trianglesOf(faces[0]);
    }
    EXPECT_GT(triangles[1], triangles[0]);
}

TEST_F(QualityPasses, BadQuadSplittingRunsOnlyWithQualityChecks)
{
    for (bool checks : {false, true}) {
        SCOPED_TRACE(checks);
        quality = PostQualityOptions();
        quality.checks = checks;
        quality.warp = 0.05;
        quality.jacobianRatio = 0.3;
        quality.hostWarpRatio = true;
        // No jitter, so the grid is flat and the lifted node below is the only source of warp.
        build(0.0);
        // Lift one interior node off the plane: its quads warp.
        FaceGrid& g = grids[0];
        INode* lifted = g.at(1, 1);
        auto p = xyzOf(lifted);
        // Three neighbouring grid nodes span the face; the cross product of the two edges from `a`
        // is normal to it. This works for any orientation of the box face.
        const auto a = xyzOf(g.at(0, 0)), b = xyzOf(g.at(1, 0)), c = xyzOf(g.at(0, 1));
        double u[3], v[3], n[3];
        for (int d = 0; d < 3; ++d) {
            u[d] = b[static_cast<std::size_t>(d)] - a[static_cast<std::size_t>(d)];
            v[d] = c[static_cast<std::size_t>(d)] - a[static_cast<std::size_t>(d)];
        }
        n[0] = u[1] * v[2] - u[2] * v[1];
        n[1] = u[2] * v[0] - u[0] * v[2];
        n[2] = u[0] * v[1] - u[1] * v[0];
        // Dividing by the length makes the lift exactly 0.2, whatever the grid spacing.
        const double len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        for (int d = 0; d < 3; ++d)
            p[static_cast<std::size_t>(d)] += 0.2 * n[d] / len;
        lifted->setCoordinates(p.data());
        EXPECT_EQ(0, splitBadQuadsOfFaces(count(), data()));
        if (checks)
            EXPECT_GT(trianglesOf(faces[0]), 0);
        else
            EXPECT_EQ(0, trianglesOf(faces[0]));
    }
}

// Quality checks on without the host's warp and Jacobian-ratio thresholds:
// no limit is set, so the quadrilaterals of a flat grid stay whole.
TEST_F(QualityPasses, UngivenQuadThresholdsSplitNothingValid)
{
    quality = PostQualityOptions();
    quality.checks = true;
    build(0.0);
    EXPECT_EQ(0, splitBadQuadsOfFaces(count(), data()));
    EXPECT_EQ(0, trianglesOf(faces[0]));
}

TEST_F(QualityPasses, MinimumLengthFixGates)
{
    struct Case {
        const char* name;
        int targetMelOn;
        bool correction;
        int lengthMeasure;
    };
    // Each case breaks one condition and leaves the others met, so each gate is tested alone. A
    // closed gate gives 0, not an error.
    const Case cases[] = {
        {"target length meshing off", 0, true, 0},
        {"quality correction off", 1, false, 0},
        {"other length measure", 1, true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        quality = PostQualityOptions();
        quality.targetMelOn = c.targetMelOn;
        quality.targetMel = 0.4;
        quality.correction = c.correction;
        quality.lengthMeasure = c.lengthMeasure;
        build(0.8);
        EXPECT_EQ(0, fixMinElementLength(count(), data()));
        EXPECT_EQ(0, movedNodes());
    }
}

TEST_F(QualityPasses, MinimumLengthFixLengthensShortEdgesAndRestoresThePatchSwitches)
{
    quality.targetMelOn = 1;
    quality.targetMel = 0.4;
    build(0.8);
    // Measures the shortest edge from the current node positions, so the same lambda serves before
    // and after the pass. It counts elements, not edges.
    auto shortElements = [&] {
        int n = 0;
        for (IElement* e : grids[0].elements)
            n += edgeRange(e)[0] < 0.4 ? 1 : 0;
        return n;
    };
    const int shortBefore = shortElements();
    ASSERT_GT(shortBefore, 0);
    // Puts the run state in host patch mode and gives the two switches known values, so the checks
    // after the pass can tell whether they were put back.
    qorRunState::setHostPatchMode(1);
    qorRunState::setAllowMoveFreeEdgeNodes(1);
    qorRunState::setPatchPostProcessMoveLock(0);
    EXPECT_EQ(0, fixMinElementLength(count(), data()));
    EXPECT_LT(shortElements(), shortBefore);
    EXPECT_EQ(1, qorRunState::getAllowMoveFreeEdgeNodes());
    EXPECT_FALSE(qorRunState::isPatchPostProcessMoveLock());
    // Run state is static and outlives the test, so patch mode is switched off again for later
    // tests.
    qorRunState::setHostPatchMode(0);
}

TEST_F(QualityPasses, MaximumLengthFixShortensLongEdgesOnlyWithAUsableLimit)
{
    // The tiny limit must be ignored, leaving the nodes where they were; 0.55 must take effect.
    for (double limit : {1e-9, 0.55}) {
        SCOPED_TRACE(limit);
        quality = PostQualityOptions();
        quality.maxSizeOn = 1;
        quality.maxSize = limit;
        quality.featureAbstraction = 1;
        build(0.2);
        // Counts against 0.55 in both runs, not against `limit`, so the check that long edges
        // exist means the same thing each time.
        auto longElements = [&] {
            int n = 0;
            for (IElement* e : grids[0].elements)
                n += edgeRange(e)[1] > 0.55 ? 1 : 0;
            return n;
        };
        const int longBefore = longElements();
        ASSERT_GT(longBefore, 0);
        EXPECT_EQ(0, fixMaxElementLength(count(), data()));
        // The 1e-3 only tells the two loop values apart; it is not the pass's own threshold.
        if (limit < 1e-3)
            EXPECT_EQ(0, movedNodes());
        else
            EXPECT_LT(longElements(), longBefore);
    }
}

// For free nodes the kind is two minus the geometry dimension: vertex 2, edge 1, face 0. Freezing
// the face turns the same face node from 0 into 12.
TEST_F(QualityPasses, WarpCorrectionNodeKinds)
{
    build();
    const FaceGrid& g = grids[0];
    INode* vertexNode = g.at(0, 0);
    INode* edgeNode = g.at(1, 0);
    INode* faceNode = g.at(1, 1);
    ASSERT_EQ(0, vertexNode->queryGeometry()->queryDimension());
    ASSERT_EQ(1, edgeNode->queryGeometry()->queryDimension());
    ASSERT_EQ(2, faceNode->queryGeometry()->queryDimension());
    EXPECT_EQ(2, warpCorrectionNodeKind(vertexNode));
    EXPECT_EQ(1, warpCorrectionNodeKind(edgeNode));
    EXPECT_EQ(0, warpCorrectionNodeKind(faceNode));
    // A node of a frozen face may not move, whatever its dimension.
    faces[0]->treatAsFrozen();
    EXPECT_EQ(12, warpCorrectionNodeKind(faceNode));
}

TEST_F(QualityPasses, WarpCorrectionFlattensAWarpedQuad)
{
    quality.warp = 0.02;
    quality.hostWarpRatio = true;
    build(0.0);
    FaceGrid& g = grids[0];
    // An interior node, so its lift of 0.1 warps the quads around it and the pass has a node free
    // to move in the face.
    INode* lifted = g.at(2, 2);
    const auto a = xyzOf(g.at(0, 0)), b = xyzOf(g.at(1, 0)), c = xyzOf(g.at(0, 1));
    double u[3], v[3], n[3];
    for (int d = 0; d < 3; ++d) {
        u[d] = b[static_cast<std::size_t>(d)] - a[static_cast<std::size_t>(d)];
        v[d] = c[static_cast<std::size_t>(d)] - a[static_cast<std::size_t>(d)];
    }
    n[0] = u[1] * v[2] - u[2] * v[1];
    n[1] = u[2] * v[0] - u[0] * v[2];
    n[2] = u[0] * v[1] - u[1] * v[0];
    const double len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    auto p = xyzOf(lifted);
    for (int d = 0; d < 3; ++d)
        p[static_cast<std::size_t>(d)] += 0.1 * n[d] / len;
    lifted->setCoordinates(p.data());
    // Finds the largest warp ratio among the quads of the grid, skipping triangles and quads for
    // which the ratio cannot be computed.
    auto worstWarp = [&] {
        double worst = 0.0;
        for (IElement* e : g.elements) {
            INode* corners[4] = {};
            if (e->queryKeyNodes(corners) != 4)
                continue;
            // Four corners with x, y, z one after another; corner k starts at index 3 * k.
            double xyz[12];
            for (int k = 0; k < 4; ++k)
                corners[k]->queryCoordinates(xyz + 3 * k);
            double w = 0.0;
            if (quadWarpRatio(5, xyz, &w) == 0)
                worst = std::max(worst, w);
        }
        return worst;
    };
    const double warpBefore = worstWarp();
    ASSERT_GT(warpBefore, 0.02);
    EXPECT_EQ(0, correctWarp(count(), data()));
    EXPECT_LT(worstWarp(), warpBefore);
    // Vertex nodes stay.
    for (INode* corner : {g.at(0, 0), g.at(g.nx, 0), g.at(0, g.ny), g.at(g.nx, g.ny)})
        EXPECT_LT(distance(before.at(corner), xyzOf(corner)), 1e-12);
}

}  // namespace

namespace {

using namespace qor3dMeshPostProcess;

// A host whose quality-correction answer throws the library's error with
// `code` once the mesh is built.
class QualityPassErrors : public PostQualityFixture {};

// Error code 5 must be turned into the pass's failure result, while codes 3 and 27 must reach the
// caller with their code unchanged. Each pass is tried with all three on a new mesh.
TEST_F(QualityPassErrors, FailuresBecomeResultsButAbortAndNotBuiltTravelOn)
{
    using Pass = std::function<int(std::vector<IMeshFace*>&)>;
    struct PassCase {
        const char* name;
        Pass run;
        int resultOnFailure;
    };
    const PassCase passes[] = {
        {"angles", [](std::vector<IMeshFace*>& f) { return optimiseAngles(static_cast<int>(f.size()), f.data()); }, 1},
        {"angles towards targets",
         [](std::vector<IMeshFace*>& f) {
             return optimiseAnglesTowardsTargets(static_cast<int>(f.size()), kDefaultAngleTargets, f.data());
         },
         1},
        {"minimum length", [](std::vector<IMeshFace*>& f) { return fixMinElementLength(static_cast<int>(f.size()), f.data()); }, 1},
        {"maximum length", [](std::vector<IMeshFace*>& f) { return fixMaxElementLength(static_cast<int>(f.size()), f.data()); }, 1},
        {"warp", [](std::vector<IMeshFace*>& f) { return correctWarp(static_cast<int>(f.size()), f.data()); }, 1},
    };
    for (const PassCase& p : passes)
        for (int code : {5, 3, 27}) {
            SCOPED_TRACE(std::string(p.name) + " " + std::to_string(code));
            // Switches on the options of all five passes at once, so the same setup serves
            // whichever pass is run.
            quality = PostQualityOptions();
            quality.maxQuadAngle = 120.0;
            quality.minQuadAngle = 60.0;
            quality.maxTriAngle = 140.0;
            quality.minTriAngle = 20.0;
            quality.warp = 0.1;
            quality.targetMelOn = 1;
            quality.targetMel = 0.4;
            quality.maxSizeOn = 1;
            quality.maxSize = 0.55;
            std::vector<FaceGrid> grids = freshMeshedBox(0.5);
            // Installed after the mesh is made, so the error arises inside the pass. The code is
            // captured by value because the handler is stored in the host and may outlast this
            // loop step.
            host.meshOptions.on_queryQualityCorrection = [code]() -> bool { throw TYX::CaeQor::Error(code); };
            if (code == 5) {
                EXPECT_EQ(p.resultOnFailure, p.run(faces));
            } else {
                try {
                    p.run(faces);
                    // Reached only when the pass returns normally, which would mean that it
                    // swallowed an error it has to let through.
                    ADD_FAILURE() << "no error";
                } catch (const TYX::CaeQor::Error& e) {
                    EXPECT_EQ(code, e.queryCode());
                }
            }
        }
}

}  // namespace
