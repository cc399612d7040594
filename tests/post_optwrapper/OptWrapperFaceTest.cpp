// Optimisation smoothing over faces of the reference box whose quad grids
// were jittered: the gates, which nodes are fixed, slide or move, the runs
// that are kept or thrown away, and what reaches the mesh.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <set>

#include "OptSmoothSmoother.h"
#include "PostQualityFixture.h"
#include "qor3dMeshPostProcessOpt.h"
#include "qorMeshToolFactory.h"

namespace {

using namespace qor3dMeshPostProcess;

// Each number is an index into the request's enabled array. In the tests below 0 asks for the
// minimum length run, 2 for the taper run and 3 for the angle run.
OptSmooth::TargetMetrics metricsWith(std::initializer_list<int> flags)
{
    OptSmooth::TargetMetrics request;
    for (int f : flags)
        request.enabled[f] = true;
    return request;
}

// Tests call build(), run the smoother through wrap() or the gathering directly, and then compare
// the mesh with the positions stored in before. A test that displaces nodes itself after build()
// has to take that snapshot again, or its own displacement counts as smoothing.
class OptWrapperFaces : public PostQualityFixture {
protected:
    // The box at element size 0.5 with every face's grid filled; the first
    // face's interior jittered.
    void build(double jitter = 0.6)
    {
        // The ASSERT below leaves only build() when it fails; the calling test carries on.
        grids = freshMeshedBox(0.5);
        ASSERT_EQ(grids.size(), 6u);
        jitterInterior(grids[0], jitter);
        // main and grids[0] must describe the same face, since tests smooth main and measure on
        // grids[0].
        main = faces[0];
        // Taken after the jitter, so that distances from it show what the smoother did and not the
        // jitter.
        before = snapshot(grids);
    }

    // Counts over all six faces. The snapshot is keyed by node, so a node shared by several faces
    // counts once, and 1e-12 absorbs rounding when a position is written back.
    int movedNodes() const
    {
        int moved = 0;
        for (const auto& [node, position] : before)
            if (distance(position, xyzOf(node)) > 1e-12)
                ++moved;
        return moved;
    }

    // nx and ny count segments, so node indices run from 0 to nx and ny inclusive. The set drops
    // the corners met twice: a grid of 4 by 6 segments inserts 5 + 5 + 7 + 7 = 24 times and yields
    // 20 nodes.
    std::set<INode*> boundaryNodes(const FaceGrid& g) const
    {
        std::set<INode*> out;
        for (int i = 0; i <= g.nx; ++i) {
            out.insert(g.at(i, 0));
            out.insert(g.at(i, g.ny));
        }
        for (int j = 0; j <= g.ny; ++j) {
            out.insert(g.at(0, j));
            out.insert(g.at(g.nx, j));
        }
        return out;
    }

    // The same pair of limits is passed twice, so one range applies whichever kind an element is.
    int angleFailures(const FaceGrid& g, double low, double high) const
    {
        return countAngleFailures(g.elements, low, high, low, high);
    }

    // Smooths main alone with the all-elements switch on, so that a test varies just the request
    // and the sliding switch.
    int wrap(const OptSmooth::TargetMetrics& request, bool sliding)
    {
        IMeshFace* list[1] = {main};
        return OptimisationSmootherWrapper(1, list, true, sliding, request);
    }

    std::vector<FaceGrid> grids;
    IMeshFace* main = nullptr;
    std::map<INode*, std::array<double, 3>> before;
};

// A gate answers either 1 for a refused call or 0 for nothing to do, and in both cases the mesh
// must stay as it was. Modes 9 and 10 pass the gates, in contrast to mode 7.
TEST_F(OptWrapperFaces, GatesAnswerBeforeAnythingMoves)
{
    // faceCount is separate from the list because the first case passes a count of 0 together with
    // a list that holds a face.
    struct Case {
        const char* name;
        int elementOrder;
        bool checks;
        int mode;
        int faceCount;
        bool allElements, sliding;
        int expected;
    };
    const Case cases[] = {
        {"no faces", 1, true, 3, 0, true, true, 1},
        {"both switches off", 1, true, 3, 1, false, false, 0},
        {"quadratic mesh", 2, true, 3, 1, true, true, 1},
        {"quality checks off", 1, false, 3, 1, true, true, 1},
        {"meshing mode 7", 1, true, 7, 1, true, true, 1},
        {"meshing mode 9", 1, true, 9, 1, true, true, 0},
        {"meshing mode 10", 1, true, 10, 1, true, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        quality = PostQualityOptions();
        // The jittered grid has corners outside 60 to 120 degrees, so the angle run has work to
        // do; without that, an unmoved mesh would say nothing about the gates.
        quality.minQuadAngle = 60.0;
        quality.maxQuadAngle = 120.0;
        quality.elementOrder = c.elementOrder;
        quality.checks = c.checks;
        build();
        // The factory is a shared instance, so each case sets its own mode instead of relying on
        // what the case before it left.
        qorMeshToolFactory::getInstance()->setMeshingMode(c.mode);
        IMeshFace* list[1] = {main};
        EXPECT_EQ(c.expected,
                  OptimisationSmootherWrapper(c.faceCount, list, c.allElements, c.sliding, metricsWith({3})));
        // The two passing modes may move nodes and are left out here; the case with both switches
        // off also answers 0 but must move nothing.
        if (c.expected != 0 || !c.allElements)
            EXPECT_EQ(0, movedNodes());
    }
}

TEST_F(OptWrapperFaces, NothingRunsWithoutAFlagOrWithTheFlagsOptionsOff)
{
    build();
    // Angle thresholds, taper, target length and maximum size are all off.
    EXPECT_EQ(0, wrap(metricsWith({}), true));
    // A flag alone does not start a run, its option must be on as well. Having nothing to run is
    // no failure, hence 0.
    EXPECT_EQ(0, wrap(metricsWith({0, 1, 2, 3}), true));
    EXPECT_EQ(0, movedNodes());
}

TEST_F(OptWrapperFaces, AngleRunLowersTheFailuresAndKeepsTheBoundaryWithoutSliding)
{
    quality.minQuadAngle = 60.0;
    quality.maxQuadAngle = 120.0;
    build();
    // Counted after the jitter and required to be above zero, since otherwise the count could not
    // fall and the comparison below would mean nothing.
    const int failingBefore = angleFailures(grids[0], 60.0, 120.0);
    ASSERT_GT(failingBefore, 0);
    EXPECT_EQ(0, wrap(metricsWith({3}), false));
    EXPECT_LT(angleFailures(grids[0], 60.0, 120.0), failingBefore);
    EXPECT_GT(movedNodes(), 0);
    // Without sliding, every node on the rim of the face is fixed.
    for (INode* n : boundaryNodes(grids[0]))
        EXPECT_LT(distance(before.at(n), xyzOf(n)), 1e-12);
    // Starts at 1 because grids[0] is the smoothed face. The other grids include the nodes they
    // share with it, and those must stay too.
    for (std::size_t f = 1; f < grids.size(); ++f)
        for (const auto& row : grids[f].nodes)
            for (INode* n : row)
                EXPECT_LT(distance(before.at(n), xyzOf(n)), 1e-12);
}

TEST_F(OptWrapperFaces, GatheringWithoutSlidingFixesEveryBoundaryNodeAndTakesNoNeighbour)
{
    build();
    OptimisationInput input;
    IMeshFace* list[1] = {main};
    // Calls the gathering on its own to inspect the optimiser's input before any run changes it.
    ASSERT_TRUE(gatherOptimisationInput(1, list, true, false, input));
    EXPECT_TRUE(input.sliding.empty());
    EXPECT_EQ(grids[0].elements.size(), input.elements.size());
    const std::set<INode*> boundary = boundaryNodes(grids[0]);
    // Each grid node must appear once although up to four elements share it.
    EXPECT_EQ(static_cast<std::size_t>((grids[0].nx + 1) * (grids[0].ny + 1)), input.nodeIds.size());
    EXPECT_EQ(boundary.size(), input.fixedIds.size());
    for (INode* n : boundary)
        EXPECT_EQ(1u, input.fixedIds.count(n->queryId()));
    // Ascending ids, index map and fixed indices agree.
    for (std::size_t i = 0; i + 1 < input.nodeIds.size(); ++i)
        EXPECT_LT(input.nodeIds[i], input.nodeIds[i + 1]);
    // fixedIndices holds positions in nodeIds while fixedIds holds the node ids themselves; the
    // two must name the same nodes.
    for (uint64_t index : input.fixedIndices)
        EXPECT_EQ(1u, input.fixedIds.count(input.nodeIds[index]));
    // This is the element size given to build(), although the interior nodes have been jittered.
    EXPECT_DOUBLE_EQ(0.5, input.medianFaceSize);
}

TEST_F(OptWrapperFaces, GatheringWithSlidingTakesTheNeighboursRingWithItsOuterNodesFixed)
{
    build();
    OptimisationInput input;
    IMeshFace* list[1] = {main};
    ASSERT_TRUE(gatherOptimisationInput(1, list, true, true, input));
    const std::set<INode*> boundary = boundaryNodes(grids[0]);
    std::set<int> boundaryIds;
    for (INode* n : boundary)
        boundaryIds.insert(n->queryId());
    // Each side's interior nodes slide; the four corners stay.
    const std::size_t sideInterior = static_cast<std::size_t>(2 * (grids[0].nx - 1) + 2 * (grids[0].ny - 1));
    // Boundary nodes less the four corners: 4 by 6 segments give 2 * 3 + 2 * 5 = 16 of 20.
    EXPECT_EQ(sideInterior, input.sliding.size());
    for (INode* corner : {grids[0].at(0, 0), grids[0].at(grids[0].nx, 0), grids[0].at(0, grids[0].ny),
                          grids[0].at(grids[0].nx, grids[0].ny)})
        EXPECT_EQ(1u, input.fixedIds.count(corner->queryId()));
    // A slide record stores indices into nodeIds, not ids. The node and both its neighbours along
    // the edge lie on the boundary, and a sliding node must not be fixed at the same time.
    for (const OptimisationSlideRecord& r : input.sliding) {
        EXPECT_EQ(1u, boundaryIds.count(input.nodeIds[r.node]));
        EXPECT_EQ(1u, boundaryIds.count(input.nodeIds[r.previous]));
        EXPECT_EQ(1u, boundaryIds.count(input.nodeIds[r.next]));
        EXPECT_EQ(0u, input.fixedIds.count(input.nodeIds[r.node]));
    }
    // Every neighbour element with a node on the boundary joins; its other
    // nodes are fixed.
    std::size_t neighbourElements = 0;
    for (std::size_t f = 1; f < grids.size(); ++f)
        for (IElement* e : grids[f].elements) {
            // queryKeyNodes returns how many entries it filled, and the loops stop there, so
            // unused null entries are not dereferenced.
            INode* corners[4] = {};
            const int n = e->queryKeyNodes(corners);
            bool touches = false;
            for (int k = 0; k < n; ++k)
                touches = touches || boundaryIds.count(corners[k]->queryId()) != 0;
            // One shared node is enough to join, so an element that meets the face only at a
            // corner counts as well.
            if (!touches)
                continue;
            ++neighbourElements;
            for (int k = 0; k < n; ++k)
                if (boundaryIds.count(corners[k]->queryId()) == 0)
                    EXPECT_EQ(1u, input.fixedIds.count(corners[k]->queryId()));
        }
    // Guards the sum below: with no neighbour elements it would equal the result without sliding
    // and prove nothing.
    EXPECT_GT(neighbourElements, 0u);
    EXPECT_EQ(grids[0].elements.size() + neighbourElements, input.elements.size());
}

TEST_F(OptWrapperFaces, ASharpTurnInsideABoundaryEdgeKeepsThatNodeFixed)
{
    build();
    // Push one interior node of the first side off its line by a whole
    // segment across: the edge turns by 90 degrees there.
    FaceGrid& g = grids[0];
    ASSERT_GE(g.nx, 3);
    INode* bent = g.at(2, 0);
    const auto p = xyzOf(g.at(1, 0)), q = xyzOf(bent), r = xyzOf(g.at(3, 0));
    const auto inward = xyzOf(g.at(2, 1));
    std::array<double, 3> moved{};
    // The node moves towards its inner neighbour by the length of one edge segment, whatever the
    // distance to that neighbour: dividing by inLength gives a unit direction. With p = (0, 0), q
    // = (1, 0), r = (2, 0) and a direction square to the side, q lands on (1, 1); the edge then
    // arrives at 45 degrees and leaves at -45, a turn of 90.
    double along = distance(p, q), inLength = distance(q, inward);
    for (int d = 0; d < 3; ++d)
        moved[static_cast<std::size_t>(d)] =
            q[static_cast<std::size_t>(d)] + (inward[static_cast<std::size_t>(d)] - q[static_cast<std::size_t>(d)]) * along / inLength;
    // Has to come before the gathering, which judges the turn from the current coordinates.
    bent->setCoordinates(moved.data());
    (void)r;
    OptimisationInput input;
    IMeshFace* list[1] = {main};
    ASSERT_TRUE(gatherOptimisationInput(1, list, true, true, input));
    EXPECT_EQ(1u, input.fixedIds.count(bent->queryId()));
    std::set<int> sliding;
    for (const OptimisationSlideRecord& s : input.sliding)
        sliding.insert(input.nodeIds[s.node]);
    EXPECT_EQ(0u, sliding.count(bent->queryId()));
    // The bend also turns the edge by about 45 degrees at either neighbour of the bent node, and
    // that is not sharp enough to fix them.
    EXPECT_EQ(1u, sliding.count(g.at(1, 0)->queryId()));
    EXPECT_EQ(1u, sliding.count(g.at(3, 0)->queryId()));
}

TEST_F(OptWrapperFaces, SlidingBoundaryNodesStayOnTheirEdgesAndOuterNodesStay)
{
    quality.minQuadAngle = 60.0;
    quality.maxQuadAngle = 120.0;
    build();
    // Crowd the nodes of one side pairwise along its edge.
    IMeshEdge* side = nullptr;
    // Collects main and the first other face that shares an edge with it; the loop ends once that
    // edge is found.
    std::vector<IMeshFace*> users{main};
    for (std::size_t f = 1; f < faces.size() && side == nullptr; ++f)
        if ((side = sharedEdge(main, faces[f])) != nullptr)
            users.push_back(faces[f]);
    ASSERT_NE(side, nullptr);
    slideEdgeNodes(side, users, 0.35);
    // Replaces the snapshot from build(), so that crowding the side is not mistaken for movement
    // by the smoother.
    before = snapshot(grids);
    EXPECT_EQ(0, wrap(metricsWith({3}), true));
    const FaceGrid& g = grids[0];
    // At least one node of the crowded side must have moved, or the checks that nodes stay on
    // their lines would pass for a smoother that never slides anything.
    int movedOnSide = 0;
    for (INode* n : nodesOf(side))
        movedOnSide += distance(before.at(n), xyzOf(n)) > 1e-9 ? 1 : 0;
    EXPECT_GT(movedOnSide, 0);
    // Returns the distance of x from the line through a and b, as |ab x ax| / |ab|. For a = (0, 0,
    // 0), b = (2, 0, 0) and x = (1, 0.5, 0) the cross product has length 1 and the result is 0.5.
    // The line has no ends here: a point on it beyond a or b also gives 0.
    auto onSegment = [](const std::array<double, 3>& a, const std::array<double, 3>& b,
                        const std::array<double, 3>& x) {
        double ab[3], ax[3];
        for (int d = 0; d < 3; ++d) {
            ab[d] = b[static_cast<std::size_t>(d)] - a[static_cast<std::size_t>(d)];
            ax[d] = x[static_cast<std::size_t>(d)] - a[static_cast<std::size_t>(d)];
        }
        const double c[3] = {ab[1] * ax[2] - ab[2] * ax[1], ab[2] * ax[0] - ab[0] * ax[2], ab[0] * ax[1] - ab[1] * ax[0]};
        return std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]) / std::sqrt(ab[0] * ab[0] + ab[1] * ab[1] + ab[2] * ab[2]);
    };
    // The reference lines come from the snapshot, so they do not shift with the mesh; the loop
    // below checks separately that the corners held still.
    const auto c00 = before.at(g.at(0, 0)), c10 = before.at(g.at(g.nx, 0));
    const auto c01 = before.at(g.at(0, g.ny)), c11 = before.at(g.at(g.nx, g.ny));
    for (INode* corner : {g.at(0, 0), g.at(g.nx, 0), g.at(0, g.ny), g.at(g.nx, g.ny)})
        EXPECT_LT(distance(before.at(corner), xyzOf(corner)), 1e-12);
    // Runs from 1 to nx - 1 because the corners, which belong to two sides, were checked above.
    for (int i = 1; i < g.nx; ++i) {
        EXPECT_LT(onSegment(c00, c10, xyzOf(g.at(i, 0))), 1e-9);
        EXPECT_LT(onSegment(c01, c11, xyzOf(g.at(i, g.ny))), 1e-9);
    }
    for (int j = 1; j < g.ny; ++j) {
        EXPECT_LT(onSegment(c00, c01, xyzOf(g.at(0, j))), 1e-9);
        EXPECT_LT(onSegment(c10, c11, xyzOf(g.at(g.nx, j))), 1e-9);
    }
    // Nodes of the other faces off the first face's boundary never move.
    const std::set<INode*> boundary = boundaryNodes(g);
    for (std::size_t f = 1; f < grids.size(); ++f)
        for (const auto& row : grids[f].nodes)
            for (INode* n : row)
                if (boundary.count(n) == 0)
                    EXPECT_LT(distance(before.at(n), xyzOf(n)), 1e-12);
}

TEST_F(OptWrapperFaces, FacesTheGlobalSmootherKeepsAreNotTouched)
{
    quality.minQuadAngle = 70.0;
    quality.maxQuadAngle = 110.0;
    build();
    // Frozen only after the grid has been filled and jittered, so the face does have bad angles
    // that the smoother would otherwise work on.
    main->treatAsFrozen();
    OptimisationInput input;
    IMeshFace* list[1] = {main};
    // A frozen face is skipped, not refused: the gathering succeeds with empty input and the
    // wrapper answers 0.
    ASSERT_TRUE(gatherOptimisationInput(1, list, true, true, input));
    EXPECT_TRUE(input.nodeIds.empty());
    EXPECT_TRUE(input.elements.empty());
    EXPECT_EQ(0, wrap(metricsWith({3}), true));
    EXPECT_EQ(0, movedNodes());
}

TEST_F(OptWrapperFaces, AFaceWithoutElementsFailsTheGathering)
{
    quality.minQuadAngle = 70.0;
    quality.maxQuadAngle = 110.0;
    // Only the edges are meshed here, so the face exists without elements. build() is not used
    // because it fills every grid.
    startFresh(qorhost::ReferenceGeometry::boxVolume(), 0.5);
    meshEdgesOf(faces);
    main = faces[0];
    OptimisationInput input;
    IMeshFace* list[1] = {main};
    // Unlike a frozen face, one without elements makes the gathering fail, which the wrapper turns
    // into 1.
    EXPECT_FALSE(gatherOptimisationInput(1, list, true, true, input));
    EXPECT_EQ(1, wrap(metricsWith({3}), true));
}

TEST_F(OptWrapperFaces, MinimumLengthRunsOnlyWithTargetLengthMeshingOn)
{
    for (int on : {0, 1}) {
        SCOPED_TRACE(on);
        quality = PostQualityOptions();
        quality.targetMelOn = on;
        quality.targetMel = 0.4;
        // A stronger jitter than the default, so that some edges of the 0.5 grid fall below the
        // target of 0.4; the ASSERT below confirms it.
        build(0.8);
        // Counts elements whose first edgeRange value lies below the target. It reads the mesh at
        // each call, so the same lambda serves before and after the run.
        auto shortElements = [&] {
            int count = 0;
            for (IElement* e : grids[0].elements)
                count += edgeRange(e)[0] < 0.4 ? 1 : 0;
            return count;
        };
        const int shortBefore = shortElements();
        ASSERT_GT(shortBefore, 0);
        EXPECT_EQ(0, wrap(metricsWith({0}), false));
        if (on == 0) {
            EXPECT_EQ(0, movedNodes());
        } else {
            EXPECT_GT(movedNodes(), 0);
            EXPECT_LT(shortElements(), shortBefore);
        }
    }
}

// Four quads around one free node over a 3 x 3 grid whose right column is
// stretched; the taper run moves the free node to balance the tapers.  A run
// that does not lower the number of tapered quads is thrown away; one that
// lowers it is kept as the optimiser left it.
TEST_F(OptWrapperFaces, TaperRunsAreKeptOnlyWhenTheViolatingCountFalls)
{
    // kept is the expected outcome of the run: true when its result replaces the positions, false
    // when the old ones stay.
    struct Case {
        const char* name;
        double stretch, threshold;
        bool kept;
    };
    const Case cases[] = {
        {"count stays", 1.3, 0.1, false},
        {"count grows", 1.6, 0.2, false},
        {"count falls", 1.3, 0.15, true},
    };
    const double deg = M_PI / 180.0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        quality = PostQualityOptions();
        quality.taper = c.threshold;
        startFresh(qorhost::ReferenceGeometry::boxVolume(), 0.5);
        OptimisationInput input;
        for (int j = -1; j <= 1; ++j)
            for (int i = -1; i <= 1; ++i) {
                // Both the id and the index come from the size before the push, so the order of
                // these lines matters. The nine nodes get ids 10 to 18 row by row, and the centre,
                // i = j = 0, has index 4.
                const int id = 10 + static_cast<int>(input.nodeIds.size());
                input.indexById[id] = input.nodeIds.size();
                input.nodeIds.push_back(id);
                input.positions.push_back({double(i), j * (i == 1 ? c.stretch : 1.0), 0.0});
            }
        // Moves the free node off the centre, so the optimiser starts from an unbalanced position.
        input.positions[4] = {0.0, 0.2, 0.0};
        input.elements = {{0, 1, 4, 3}, {1, 2, 5, 4}, {3, 4, 7, 6}, {4, 5, 8, 7}};
        // All nodes but number 4 are fixed, so any change in the result is a change of that one
        // node.
        input.fixedIndices = {0, 1, 2, 3, 5, 6, 7, 8};
        for (uint64_t f : input.fixedIndices)
            input.fixedIds.insert(input.nodeIds[f]);
        input.medianFaceSize = 1.0;

        // What the optimiser alone makes of the taper run.
        std::vector<OptSmooth::Point> alone = input.positions;
        // The optimiser works on copies, because input must still hold the start positions when
        // the gathered run is called below.
        std::vector<OptSmooth::Element> elements = input.elements;
        const OptSmooth::Objective& taper = OptSmooth::ObjectiveRegistry.at({0, 0});
        OptSmooth::Objective objective{2, taper.eval, taper.sense, nullptr};
        // These limits, the constraint and the target have to match those of the taper run inside
        // optimiseGatheredInput; otherwise the two results would not agree to 1e-12. The angles
        // are in radians.
        const std::vector<OptSmooth::GeometryLimit> limits{{0, 0.05, DBL_MAX}, {1, 20 * deg, 160 * deg}, {2, 20 * deg, 160 * deg}};
        const std::vector<OptSmooth::QualityBound> constraints{{&shapeQualityEvaluator, 0.1, DBL_MAX, 0, nullptr}};
        // A quad violates the target when its taper exceeds the threshold; the lower bound is
        // open. startCount and endCount count such violations before and after.
        const std::vector<OptSmooth::QualityBound> targets{{taper.eval, -DBL_MAX, c.threshold, 0, nullptr}};
        uint64_t startCount = 0, endCount = 0;
        ASSERT_TRUE(OptSmooth::OptimisationSmoother(alone, elements, input.fixedIndices, objective, limits,
                                                    constraints, targets, {}, true, true, 6, startCount, endCount));
        // The free node moves in the discarded cases too, so unchanged positions at the end mean
        // that a result was thrown away and not that there was none.
        ASSERT_GT(distance(alone[4], input.positions[4]), 0.1);
        // The comparison is strict: a run that leaves the count the same is discarded like one
        // that raises it.
        ASSERT_EQ(c.kept, endCount < startCount);

        const std::vector<OptSmooth::Point> original = input.positions;
        // The return value says whether a run was kept.
        EXPECT_EQ(c.kept, optimiseGatheredInput(input, metricsWith({2})));
        if (c.kept) {
            EXPECT_LT(distance(alone[4], input.positions[4]), 1e-12);
        } else {
            // Compared exactly, without a tolerance: a discarded run must restore the very same
            // numbers.
            EXPECT_EQ(original, input.positions);
        }
    }
}

}  // namespace

namespace {

using namespace qor3dMeshPostProcess;

// Adds nothing to the fixture; each error code below builds its own mesh inside the loop.
class OptWrapperErrors : public PostQualityFixture {};

TEST_F(OptWrapperErrors, FailuresAnswerOneButAbortAndNotBuiltTravelOn)
{
    // Codes 5 and 28 stand for failures that the wrapper turns into 1, while 3 (not built) and 27
    // (abort) must reach the caller as the error that was thrown.
    for (int code : {5, 28, 3, 27}) {
        SCOPED_TRACE(code);
        quality = PostQualityOptions();
        quality.minQuadAngle = 60.0;
        quality.maxQuadAngle = 120.0;
        std::vector<FaceGrid> grids = freshMeshedBox(0.5);
        // Together with the 60 to 120 degree range this gives the angle run work to do, so the
        // call gets as far as reading its options.
        jitterInterior(grids[0], 0.6);
        // The failure strikes while the runs read their options.
        host.meshOptions.on_queryTargetMELQuadMeshing = [code]() -> int { throw TYX::CaeQor::Error(code); };
        OptSmooth::TargetMetrics request;
        request.enabled[3] = true;
        IMeshFace* list[1] = {faces[0]};
        if (code == 3 || code == 27) {
            try {
                OptimisationSmootherWrapper(1, list, true, true, request);
                // Reached only when nothing was thrown; without it, an error swallowed by the
                // wrapper would pass unnoticed.
                ADD_FAILURE() << "no error";
            } catch (const TYX::CaeQor::Error& e) {
                // The error must arrive with its code unchanged, not wrapped or replaced by a
                // general one.
                EXPECT_EQ(code, e.queryCode());
            }
        } else {
            EXPECT_EQ(1, OptimisationSmootherWrapper(1, list, true, true, request));
        }
    }
}

}  // namespace
