// The three surface post-processing chains over a recording pass table:
// which passes run, in which order, with which arguments and run-state
// switches, and what the gates leave untouched.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "IMeshFace.h"
#include "LoadedFaceTestBase.h"
#include "PostProcessPassRecorder.h"
#include "ReferenceGeometry.h"
#include "ReportCaptureTestBase.h"
#include "qor3dMeshPostProcess.h"
#include "qor3dMeshPostProcessChain.h"
#include "qorGlobalSmoother.h"
#include "qorMeshToolFactory.h"
#include "qorOptionCache.h"
#include "qorRunState.h"
#include "qor_error.h"

namespace {

namespace PP = qor3dMeshPostProcess;
namespace QP = TYX::CaeQor::QuadPatch::Geom;

// The passes of one improvement cycle after its cycle-specific head:
// splitting, swapping, smoothing and, with a target length, seaming at the
// target length and the widened angle optimiser.
std::vector<std::string> cycleBody(int floor, const char* seaming)
{
    // The texts are compared word for word with the recorder's, so argument spacing and order
    // count. Cycle 0 passes 0 as floor, the later cycles 1, which gives
    // "splitQuadsFailingAngleLimits(0)" and "splitQuadsFailingAngleLimits(1)".
    std::vector<std::string> body = {"splitBadQuads()", "edgeSwapToFixMinTriAngle(1 0 1)",
                                     "splitQuadsFailingAngleLimits(" + std::to_string(floor) + ")",
                                     "optimiseAngles()", "skewDistortionSmooth(0.45 1)"};
    // Seaming and the widened optimiser come as a pair: a null seaming drops both, and the cycle
    // goes straight from smoothing to combining.
    if (seaming != nullptr) {
        body.push_back(std::string("seamMesh(") + seaming + ")");
        body.push_back("optimiseAnglesTowardsTargets(150 30 140 20)");
    }
    body.push_back("combineTrisToQuads(1)");
    return body;
}

void append(std::vector<std::string>& to, const std::vector<std::string>& more)
{
    to.insert(to.end(), more.begin(), more.end());
}

class PostProcessChain : public ReportCaptureTest<LoadedFaceTestBase> {
protected:
    // Order matters: the base set-up comes first, then the geometry is loaded, and only then can
    // the faces be fetched by the ids in the model.
    void SetUp() override
    {
        ReportCaptureTest::SetUp();
        use(qorhost::ReferenceGeometry::separateUnitSquares(2, 2));
        for (const auto& f : model.faces()) {
            IMeshFace* face = factory().getMeshSurface(f.id, 0, 0);
            // A fatal assertion here ends SetUp before a null face can reach the chains.
            ASSERT_NE(face, nullptr);
            faces.push_back(face);
        }
        installOptions();
        // The remeshed-patch chain does nothing in mode 3, so its tests must set mode 9
        // themselves.
        qorMeshToolFactory::getInstance()->setMeshingMode(3);
    }

    // Quality checks and correction count on, target-length quad meshing
    // at length 1, quality correction off; nothing cached yet.
    void installOptions()
    {
        // Clearing the caches before the callbacks change keeps answers from an earlier run out of
        // the next one. Tests that loop over option cases call this function again before each
        // run.
        qorOptionCache::resetAll();
        qorOptionCache::resetQualityThresholds();
        targetLength = 1.0;
        elementOrder = 1;
        host.meshOptions.on_queryQualityCorrection = nullptr;
        host.meshOptions.on_queryQualityChecks = [] { return true; };
        // The count goes out through the pointer and the return value says whether there is one.
        // The 2 written here turns up as ringCount in the global stage's presets.
        host.meshOptions.on_queryQualityCorrectionCount = [](int* n) {
            if (n != nullptr)
                *n = 2;
            return true;
        };
        host.meshOptions.on_queryTargetMELQuadMeshing = [] { return 1; };
        // Capturing this instead of a value lets a case change targetLength or elementOrder after
        // the callbacks are installed.
        host.meshOptions.on_queryTargetMELForQuadMeshing = [this] { return targetLength; };
        host.meshOptions.on_queryElementOrder = [this] { return elementOrder; };
    }

    int surface() { return PP::postProcessSurfaceMesh(count(), faces.data(), passes()); }
    int remeshedPatch() { return PP::postProcessRemeshedPatch(count(), faces.data(), passes()); }
    int qualityPatch() { return PP::postProcessQualityCorrectionPatch(count(), faces.data(), passes()); }
    int count() const { return static_cast<int>(faces.size()); }

    const PP::SurfacePostProcessPasses& passes()
    {
        // The table is stored in a member because a reference to it is returned; a local would be
        // gone before the chain used it.
        table = recorder.table();
        return table;
    }

    // A movement state the chains that reset them would remove.
    static void seedMovementState()
    {
        qorMeshToolFactory::getInstance()->recordNodeMovementState(777, 0, 1, 1, 0.0, 0.0, 0.0);
    }
    static bool hasSeededMovementState()
    {
        // A query result of -1 counts as no record for node 777. Seeding before a run and asking
        // afterwards therefore tells whether the chain emptied the states.
        return qorMeshToolFactory::getInstance()->queryNodeMovementValue(777) != -1;
    }

    std::vector<IMeshFace*> faces;
    qorhost::PostProcessPassRecorder recorder;
    PP::SurfacePostProcessPasses table;
    double targetLength = 1.0;
    int elementOrder = 1;
};

TEST_F(PostProcessChain, SurfaceChainRunsItsPassesInOrder)
{
    // With no dimpled face, the first optimisation smoothing gets an empty face list, hence its
    // leading 0. The next one runs on both faces and leads with 2.
    std::vector<std::string> expected = {"recordInitialNodeStates()", "globalSmoothFaces(0.01 30 10 0 1 1 1 1)",
                                         "optimisationSmoother(0 1 0 {0,1})", "optimisationSmoother(2 1 1 {1,2})",
                                         "reportSoftPoints(1)"};
    // Cycle 0: minimum length, seaming at half the length, distortion
    // smoothing and warp first.
    append(expected, {"optimisationSmoother(2 1 1 {1,2,3})", "fixMinElementLength()", "seamMesh(0.5 0 0 0 0 null)",
                      "skewDistortionSmooth(0.45 0)", "correctWarp()"});
    // From cycle to cycle only the last two numbers of the seaming change: 0 1, then 1 2, 0 2, 0 2
    // and 0 1 for cycles 0 to 4.
    append(expected, cycleBody(0, "1 1 1 0 1 flag"));
    expected.push_back("fixMaxElementLength()");
    append(expected, {"optimisationSmoother(2 1 1 {1,2,3})"});
    append(expected, cycleBody(1, "1 1 1 1 2 flag"));
    expected.push_back("fixMaxElementLength()");
    append(expected, {"optimisationSmoother(2 1 1 {1,2,3})"});
    append(expected, cycleBody(1, "1 1 1 0 2 flag"));
    expected.push_back("fixMaxElementLength()");
    // Cycle 3 has no optimisation smoothing.
    append(expected, cycleBody(1, "1 1 1 0 2 flag"));
    expected.push_back("fixMaxElementLength()");
    // The last cycle's smoothing adds 0 to the list in braces, giving {0,1,2,3} where cycles 0 to
    // 2 have {1,2,3}.
    append(expected, {"optimisationSmoother(2 1 1 {0,1,2,3})"});
    append(expected, cycleBody(1, "1 1 1 0 1 flag"));
    // The irregularity report precedes the movement measure here; the remeshed-patch chain has
    // them the other way round.
    append(expected, {"fixMaxElementLength()", "reportMeshIrregularity()", "recordNodeMovements(0.1)"});

    EXPECT_EQ(surface(), 0);
    EXPECT_EQ(recorder.texts(), expected);
    for (const auto& call : recorder.calls) {
        // A leading '0' is the face count of the empty first smoothing, which has a face list of
        // its own. The remaining calls must see both faces.
        if (call.name == "optimisationSmoother" && call.args[0] == '0')
            continue;
        EXPECT_EQ(call.faceCount, 2) << call.text();
        // Pointers are compared, not contents, so a chain that handed its passes a copy of the
        // face array would fail here.
        EXPECT_EQ(call.faces, faces.data()) << call.text();
    }
}

TEST_F(PostProcessChain, GatesClosedTouchNothing)
{
    struct Case {
        const char* name;
        std::function<void()> setUp;
        int faceCount;
    };
    const Case cases[] = {
        {"switch refuses", [this] { host.debug.patchQualityPasses = false; }, 2},
        {"orphan-patch remeshing", [] { qorRunState::setOrphanPatchRemeshing(1); }, 2},
        {"no faces", [] {}, 0},
    };
    for (const Case& c : cases) {
        // Both gates are opened again before each case closes its own, so a case can't pass
        // because of what the one before it left behind.
        recorder.calls.clear();
        host.debug.patchQualityPasses = true;
        qorRunState::setOrphanPatchRemeshing(0);
        c.setUp();
        seedMovementState();
        EXPECT_EQ(PP::postProcessSurfaceMesh(c.faceCount, faces.data(), passes()), 0) << c.name;
        // The streamed text is evaluated only when the expectation fails. That is why front() can
        // stand here although the list is empty in the passing case.
        EXPECT_TRUE(recorder.calls.empty()) << c.name << ": " << recorder.texts().front();
        // The surviving record shows that the gates are tested before the movement states are
        // emptied.
        EXPECT_TRUE(hasSeededMovementState()) << c.name;
    }
    // The same switch closes the two patch chains.
    host.debug.patchQualityPasses = false;
    // Orphan-patch remeshing with mode 9 opens the remeshed-patch chain's other gates, so only the
    // switch can be what stops it.
    qorRunState::setOrphanPatchRemeshing(1);
    qorMeshToolFactory::getInstance()->setMeshingMode(9);
    EXPECT_EQ(remeshedPatch(), 0);
    EXPECT_EQ(qualityPatch(), 0);
    EXPECT_TRUE(recorder.calls.empty());
}

TEST_F(PostProcessChain, SurfaceChainOpenGateEmptiesTheMovementStates)
{
    // Counterpart to the closed gates: the same seeded record has to be gone once the chain really
    // runs.
    seedMovementState();
    EXPECT_EQ(surface(), 0);
    EXPECT_FALSE(hasSeededMovementState());
}

// How the options shape the surface chain: the global stage, the seaming and
// widened angle optimiser at the target length, and the angle metric of the
// cycles' optimisation smoothing.
TEST_F(PostProcessChain, OptionsShapeTheSurfaceChain)
{
    struct Case {
        const char* name;
        std::function<void()> setUp;
        const char* global;  // arguments of the global stage, null: not run
        int seamings;
        int towardsTargets;
        // Expected threshold is a tenth of the length in use: 0.1 for length 1, 0.05 for 0.5, 0.2
        // for 2, and 0 without a length.
        const char* movementThreshold;
        // True when the cycles' smoothing has 3 at the end of its list, as in {1,2,3}; false when
        // the list stops earlier.
        bool angleMetric;
    };
    // Six seamings are one at half the length in cycle 0 plus one at the target length in each of
    // five cycles. The widened optimiser follows only the latter, hence 5.
    const Case cases[] = {
        {"length 1", [] {}, "0.01 30 10 0 1 1 1 1", 6, 5, "0.1", true},
        {"quality correction on",
         [this] { host.meshOptions.on_queryQualityCorrection = [] { return true; }; },
         "0.01 30 10 0 1 1 1 1", 6, 5, "0.1", false},
        {"no target length, no face target size",
         [this] { targetLength = 0.0; }, "0.01 30 10 0 1 1 0 1", 0, 0, "0", true},
        {"target length below 2^-23: the face target size",
         [this] {
             // 1e-9 lies below 2^-23, about 1.19e-7, and counts as no length. The face target size
             // 0.5 takes its place, both in the global stage's arguments and in the threshold
             // 0.05.
             targetLength = 1e-9;
             qorRunState::setFaceTargetSize(0.5);
         },
         "0.01 30 10 0 1 1 0.5 1", 6, 5, "0.05", true},
        {"face target size below 2^-23 too",
         [this] {
             targetLength = 1e-9;
             // 1e-8 is under the same limit, so neither length is usable and the counts match the
             // row without a target length.
             qorRunState::setFaceTargetSize(1e-8);
         },
         "0.01 30 10 0 1 1 0 1", 0, 0, "0", true},
        {"target-length meshing off: face target size, no length stage",
         [this] {
             // Switching the option off affects only the global stage, whose length arguments
             // become 0 0. Seaming and the movement threshold still work with the face target size
             // 2.
             host.meshOptions.on_queryTargetMELQuadMeshing = [] { return 0; };
             qorRunState::setFaceTargetSize(2.0);
         },
         "0.01 30 10 0 1 0 0 1", 6, 5, "0.2", true},
        {"quadratic mesh", [this] { elementOrder = 2; }, nullptr, 6, 5, "0.1", true},
        {"quality checks off",
         [this] { host.meshOptions.on_queryQualityChecks = [] { return false; }; }, nullptr, 6, 5,
         "0.1", true},
        {"no quality-correction count",
         [this] { host.meshOptions.on_queryQualityCorrectionCount = [](int*) { return false; }; },
         nullptr, 6, 5, "0.1", true},
    };
    for (const Case& c : cases) {
        // Restores the callbacks and both option members but makes no qorRunState call itself.
        // Rows that rely on there being no face target size therefore belong ahead of those that
        // set one.
        installOptions();
        recorder.calls.clear();
        c.setUp();
        ASSERT_EQ(surface(), 0) << c.name;
        const auto global = recorder.callsOf("globalSmoothFaces");
        if (c.global == nullptr) {
            EXPECT_TRUE(global.empty()) << c.name;
        } else {
            // Fatal, because the next line reads element 0; the same holds for the movement call
            // further down.
            ASSERT_EQ(global.size(), 1u) << c.name;
            EXPECT_EQ(global[0].args, c.global) << c.name;
        }
        EXPECT_EQ(recorder.callsOf("seamMesh").size(), static_cast<size_t>(c.seamings)) << c.name;
        EXPECT_EQ(recorder.callsOf("optimiseAnglesTowardsTargets").size(), static_cast<size_t>(c.towardsTargets))
            << c.name;
        const auto movements = recorder.callsOf("recordNodeMovements");
        ASSERT_EQ(movements.size(), 1u) << c.name;
        EXPECT_EQ(movements[0].args, c.movementThreshold) << c.name;
        // The cycles' optimisation smoothing (all but the first two calls).
        const auto optimisation = recorder.callsOf("optimisationSmoother");
        // Two calls come before the cycles and one in each of cycles 0, 1, 2 and 4, which makes 6.
        // The count does not change with the options in the table.
        ASSERT_EQ(optimisation.size(), 6u) << c.name;
        for (size_t k = 2; k < optimisation.size(); ++k)
            EXPECT_EQ(optimisation[k].args.find(",3}") != std::string::npos, c.angleMetric)
                << c.name << " " << optimisation[k].args;
        // The other passes run in every case.
        EXPECT_EQ(recorder.callsOf("combineTrisToQuads").size(), 5u) << c.name;
        EXPECT_EQ(recorder.callsOf("fixMaxElementLength").size(), 5u) << c.name;
        EXPECT_EQ(recorder.callsOf("correctWarp").size(), 1u) << c.name;
    }
}

TEST_F(PostProcessChain, GlobalStagePresetsOneRecordPerFace)
{
    ASSERT_EQ(surface(), 0);
    ASSERT_EQ(recorder.globalOptions.size(), 1u);
    // The pair holds the option lists of the first and the second smoothing, one record per face.
    // The bindings refer into the recorder, so its records must stay untouched while they are in
    // use.
    const auto& [first, second] = recorder.globalOptions[0];
    ASSERT_EQ(first.size(), 2u);
    ASSERT_EQ(second.size(), 2u);
    struct Expect {
        const char* name;
        const PP::GlobalSmoothFaceOptions& options;
        double shape;
        double rightAngle;
        bool fallback;
    };
    // Index 1 picks the record of the second face, so a list with only its first entry filled in
    // would be noticed. The presets differ in the shape and right-angle weights, 0 against 0.01,
    // and in the untangling flag.
    const Expect expects[] = {{"first", first[1], 0.0, 0.0, false}, {"second", second[1], 0.01, 0.01, true}};
    for (const Expect& e : expects) {
        EXPECT_EQ(e.options.variationalCount, 1) << e.name;
        EXPECT_EQ(e.options.weightScale, 100.0) << e.name;
        EXPECT_EQ(e.options.weights[QP::SmootherPrinciple::Sides], 1.0) << e.name;
        EXPECT_EQ(e.options.weights[QP::SmootherPrinciple::Uniformity], 0.0) << e.name;
        EXPECT_EQ(e.options.weights[QP::SmootherPrinciple::Shape], e.shape) << e.name;
        EXPECT_EQ(e.options.weights[QP::SmootherPrinciple::RightAngle], e.rightAngle) << e.name;
        EXPECT_EQ(e.options.useLocal, 1) << e.name;
        EXPECT_EQ(e.options.localWindowA, 1) << e.name;
        EXPECT_EQ(e.options.localWindowB, 1) << e.name;
        // The host's quality-correction count.
        EXPECT_EQ(e.options.ringCount, 2) << e.name;
        EXPECT_EQ(e.options.untangleFirst, e.fallback) << e.name;
    }
}

TEST_F(PostProcessChain, FirstOptimisationRunsOnTheHostCode14Faces)
{
    // Marking one of the two faces turns the otherwise empty first smoothing into a call on that
    // face alone.
    faces[1]->setDimple();
    ASSERT_EQ(surface(), 0);
    const auto optimisation = recorder.callsOf("optimisationSmoother");
    ASSERT_GE(optimisation.size(), 2u);
    EXPECT_EQ(optimisation[0].args, "1 1 0 {0,1}");
    EXPECT_EQ(optimisation[0].faceList, std::vector<IMeshFace*>{faces[1]});
    // The second smoothing still covers both faces; the mark narrows only the first.
    EXPECT_EQ(optimisation[1].args, "2 1 1 {1,2}");
}

// A seaming at the target length that changed the mesh is followed by
// another minimum-length fix in the surface chain only.
TEST_F(PostProcessChain, SeamingChangeRerunsTheMinimumLengthFix)
{
    int seamings = 0;
    recorder.onCall = [&](const qorhost::PostProcessPassCall& call) {
        // Only seamings at the target length end in "flag"; the half-length one ends in "null" and
        // isn't counted. The third match therefore belongs to cycle 2, and returning 1 reports a
        // changed mesh.
        if (call.name == "seamMesh" && call.args.find("flag") != std::string::npos)
            return ++seamings == 3 ? 1 : 0;  // cycle 2's seaming
        return 0;
    };
    ASSERT_EQ(surface(), 0);
    const auto texts = recorder.texts();
    std::vector<size_t> fixes;
    for (size_t k = 0; k < texts.size(); ++k)
        if (texts[k] == "fixMinElementLength()")
            fixes.push_back(k);
    // One fix belongs to the head of cycle 0, the other is the rerun. The neighbours checked below
    // place the rerun between the seaming and the widened optimiser.
    ASSERT_EQ(fixes.size(), 2u);
    EXPECT_EQ(texts[fixes[1] - 1], "seamMesh(1 1 1 0 2 flag)");
    EXPECT_EQ(texts[fixes[1] + 1], "optimiseAnglesTowardsTargets(150 30 140 20)");

    recorder.calls.clear();
    // The callback holds this counter by reference, so setting it back to 0 makes cycle 2's
    // seaming report a change in the second chain as well.
    seamings = 0;
    ASSERT_EQ(qualityPatch(), 0);
    EXPECT_EQ(recorder.callsOf("fixMinElementLength").size(), 1u);
}

TEST_F(PostProcessChain, HostPatchModeSwitchesAroundThePasses)
{
    // The free-edge switch: in host patch mode it is 1 only around the
    // surface chain's seaming at the target length and 0 after it; outside
    // host patch mode the chains leave it alone.
    struct Case {
        const char* name;
        int hostPatch;
        std::function<int()> run;
        // Start value and also the value expected outside the seaming and after the run. In host
        // patch mode it is 0, so raising the switch shows; otherwise it is 1, so clearing it would
        // show.
        int freeEdgesBefore;
        int freeEdgesAtSeaming;
    };
    const Case cases[] = {
        {"surface, host patch", 1, [this] { return surface(); }, 0, 1},
        {"surface", 0, [this] { return surface(); }, 1, 1},
        {"quality correction, host patch", 1, [this] { return qualityPatch(); }, 0, 0},
    };
    for (const Case& c : cases) {
        recorder.calls.clear();
        qorRunState::setHostPatchMode(c.hostPatch);
        qorRunState::setAllowMoveFreeEdgeNodes(c.freeEdgesBefore);
        ASSERT_EQ(c.run(), 0) << c.name;
        // The minimum-length fix is the one pass that sees the post-process step flag, and only in
        // host patch mode. The loop below expects it down for the other passes.
        for (const auto& call : recorder.callsOf("fixMinElementLength"))
            EXPECT_EQ(call.inPostProcessStep, c.hostPatch == 1) << c.name;
        for (const auto& call : recorder.calls) {
            if (call.name == "fixMinElementLength")
                continue;
            EXPECT_FALSE(call.inPostProcessStep) << c.name << " " << call.text();
            const bool targetSeaming = call.name == "seamMesh" && call.args.find("flag") != std::string::npos;
            EXPECT_EQ(call.allowMoveFreeEdgeNodes, targetSeaming ? c.freeEdgesAtSeaming : c.freeEdgesBefore)
                << c.name << " " << call.text();
        }
        EXPECT_FALSE(qorRunState::isInPostProcessStep()) << c.name;
        EXPECT_EQ(qorRunState::getAllowMoveFreeEdgeNodes(), c.freeEdgesBefore) << c.name;
    }
    // The surface chain resets the post-process host patch mode in host
    // patch mode only; the quality-correction chain leaves it.
    qorRunState::setHostPatchMode(1);
    // 5 is just a marker: it differs from the 0 that a reset leaves, so a reset and an untouched
    // value can be told apart.
    qorRunState::setPostProcessHostPatchMode(5);
    ASSERT_EQ(surface(), 0);
    EXPECT_EQ(qorRunState::getPostProcessHostPatchMode(), 0);
    qorRunState::setPostProcessHostPatchMode(5);
    ASSERT_EQ(qualityPatch(), 0);
    EXPECT_EQ(qorRunState::getPostProcessHostPatchMode(), 5);
    // The marker from the previous step is still in place, so it isn't set again before this run.
    qorRunState::setHostPatchMode(0);
    ASSERT_EQ(surface(), 0);
    EXPECT_EQ(qorRunState::getPostProcessHostPatchMode(), 5);
}

// The node-movement update flag is up from the first pass of cycle 1 to the
// end of the chain (the movement measure included).
TEST_F(PostProcessChain, MovementUpdateFlagSpansTheLaterCycles)
{
    ASSERT_EQ(surface(), 0);
    const auto texts = recorder.texts();
    // The first splitting of cycle 1 is the second splitBadQuads call.
    size_t firstSet = texts.size();
    int splits = 0;
    // texts.size() stands for "not found yet" and also keeps the loop going. The loop ends at the
    // second match, and the assertion after it catches a chain that never got there.
    for (size_t k = 0; k < texts.size() && firstSet == texts.size(); ++k)
        if (texts[k] == "splitBadQuads()" && ++splits == 2)
            firstSet = k;
    ASSERT_LT(firstSet, texts.size());
    // Texts and calls run in parallel, one text per recorded call, so an index found in one is
    // valid in the other.
    for (size_t k = 0; k < recorder.calls.size(); ++k) {
        const bool expectSet = k >= firstSet;
        EXPECT_EQ(recorder.calls[k].inNodeMovementUpdate, expectSet) << k << " " << texts[k];
    }
    EXPECT_FALSE(qorRunState::isInNodeMovementUpdate());
}

// The abort and the not-built error leave the chain at once; the switches
// the chain raised come down again.
TEST_F(PostProcessChain, AbortAndNotBuiltPassThrough)
{
    const int codes[] = {QOR_GENERAL_PROCESS_ABORTED, QOR_GENERAL_NOT_IMPLEMENTED};
    // The pass that throws and at which of its calls.
    const std::pair<const char*, int> throwers[] = {
        {"combineTrisToQuads", 3}, {"fixMinElementLength", 1}, {"seamMesh", 4}, {"recordNodeMovements", 1}};
    for (int code : codes) {
        for (const auto& [thrower, at] : throwers) {
            recorder.calls.clear();
            // Host patch mode is needed here, since the step flag and the free-edge switch are
            // raised only in that mode.
            qorRunState::setHostPatchMode(1);
            qorRunState::setAllowMoveFreeEdgeNodes(0);
            int seen = 0;
            recorder.onCall = [&](const qorhost::PostProcessPassCall& call) {
                // The count goes up only for the chosen pass because && stops at the name test.
                // For "seamMesh", 4 the first three calls return 0 and the fourth throws.
                if (call.name == thrower && ++seen == at)
                    throw TYX::CaeQor::Error(code);
                return 0;
            };
            int caught = -1;
            try {
                surface();
            } catch (const TYX::CaeQor::Error& error) {
                caught = error.queryCode();
            }
            EXPECT_EQ(caught, code) << thrower;
            EXPECT_FALSE(qorRunState::isInNodeMovementUpdate()) << thrower;
            EXPECT_FALSE(qorRunState::isInPostProcessStep()) << thrower;
            EXPECT_EQ(qorRunState::getAllowMoveFreeEdgeNodes(), 0) << thrower;
            // The throwing pass must be the last one recorded, which shows that no other pass ran
            // after it.
            EXPECT_NE(recorder.texts().back().find(thrower), std::string::npos) << thrower;
        }
    }
}

TEST_F(PostProcessChain, RemeshedPatchChainRunsItsPassesInOrder)
{
    qorRunState::setOrphanPatchRemeshing(1);
    qorMeshToolFactory::getInstance()->setMeshingMode(9);
    // Compared with the surface chain, the first argument of the global stage is 0.0016 instead of
    // 0.01. There are three cycles, and none has a length fix, warp correction or optimisation
    // smoothing.
    std::vector<std::string> expected = {"recordInitialNodeStates()", "globalSmoothFaces(0.0016 30 10 0 1 1 1 1)",
                                         "seamMesh(0.5 0 0 0 0 null)"};
    append(expected, cycleBody(0, "1 0 0 0 1 flag"));
    append(expected, cycleBody(1, "1 0 0 0 2 flag"));
    append(expected, cycleBody(1, "1 0 0 0 1 flag"));
    append(expected, {"recordNodeMovements(0.1)", "reportMeshIrregularity()"});
    seedMovementState();
    EXPECT_EQ(remeshedPatch(), 0);
    EXPECT_EQ(recorder.texts(), expected);
    EXPECT_FALSE(hasSeededMovementState());
    EXPECT_FALSE(qorRunState::isInNodeMovementUpdate());
    EXPECT_TRUE(std::filesystem::exists(m_zDir / "RemeshedOEPAfterPostprocessing1001.unv"));
}

TEST_F(PostProcessChain, RemeshedPatchGates)
{
    struct Case {
        const char* name;
        int orphan;
        int mode;
    };
    // Each row closes one gate and leaves the other open: the first has mode 9 without
    // orphan-patch remeshing, the other two have orphan-patch remeshing in another mode.
    const Case cases[] = {{"not orphan-patch remeshing", 0, 9}, {"surface meshing mode", 1, 3},
                          {"adaptive remesh mode", 1, 10}};
    for (const Case& c : cases) {
        recorder.calls.clear();
        qorRunState::setOrphanPatchRemeshing(c.orphan);
        qorMeshToolFactory::getInstance()->setMeshingMode(c.mode);
        seedMovementState();
        EXPECT_EQ(remeshedPatch(), 0) << c.name;
        EXPECT_TRUE(recorder.calls.empty()) << c.name;
        EXPECT_TRUE(hasSeededMovementState()) << c.name;
    }
    EXPECT_FALSE(std::filesystem::exists(m_zDir / "RemeshedOEPAfterPostprocessing1001.unv"));
}

TEST_F(PostProcessChain, RemeshedPatchDebugFilesCountFrom1001)
{
    qorRunState::setOrphanPatchRemeshing(1);
    qorMeshToolFactory::getInstance()->setMeshingMode(9);
    remeshedPatch();
    EXPECT_TRUE(std::filesystem::exists(m_zDir / "RemeshedOEPAfterPostprocessing1001.unv"));
    // Checking that 1002 is absent between the runs shows that one run writes one numbered file.
    // Other tests here expect 1001 too, so the numbering has to start again for each test.
    EXPECT_FALSE(std::filesystem::exists(m_zDir / "RemeshedOEPAfterPostprocessing1002.unv"));
    remeshedPatch();
    EXPECT_TRUE(std::filesystem::exists(m_zDir / "RemeshedOEPAfterPostprocessing1002.unv"));
}

TEST_F(PostProcessChain, RemeshedPatchInHostPatchModeForcesQualityCorrection)
{
    qorRunState::setOrphanPatchRemeshing(1);
    qorRunState::setHostPatchMode(1);
    qorMeshToolFactory::getInstance()->setMeshingMode(9);
    // Quality correction must be off beforehand; otherwise the last check would hold without the
    // chain having done anything.
    ASSERT_FALSE(qorOptionCache::isQualityCorrectionOn());
    remeshedPatch();
    EXPECT_EQ(qorRunState::getPostProcessHostPatchMode(), 1);
    EXPECT_TRUE(qorOptionCache::isQualityCorrectionOn());
}

TEST_F(PostProcessChain, QualityCorrectionChainRunsItsPassesInOrder)
{
    // Meshing mode and orphan-patch flag are not read.
    qorMeshToolFactory::getInstance()->setMeshingMode(10);
    qorRunState::setOrphanPatchRemeshing(1);
    // Starts directly with the head of cycle 0: no initial node states, no global stage and no
    // optimisation smoothing.
    std::vector<std::string> expected = {"fixMinElementLength()", "seamMesh(0.5 0 0 0 0 null)",
                                         "skewDistortionSmooth(0.45 0)", "correctWarp()"};
    append(expected, cycleBody(0, "1 1 1 0 1 flag"));
    append(expected, cycleBody(1, "1 1 1 1 2 flag"));
    append(expected, cycleBody(1, "1 1 1 0 2 flag"));
    append(expected, cycleBody(1, "1 1 1 0 2 flag"));
    append(expected, cycleBody(1, "1 1 1 0 1 flag"));
    expected.push_back("reportMeshIrregularity()");
    seedMovementState();
    EXPECT_EQ(qualityPatch(), 0);
    EXPECT_EQ(recorder.texts(), expected);
    // This chain neither measures node movements nor empties their states, so the seeded record
    // outlives it.
    EXPECT_TRUE(hasSeededMovementState());
    EXPECT_FALSE(qorRunState::isInNodeMovementUpdate());
}

TEST_F(PostProcessChain, GlobalSmoothingRefusesOptionListsOfTheWrongLength)
{
    const PP::GlobalSmoothFaceOptions one = PP::firstStageGlobalSmoothOptions(0);
    const double exponents[2] = {0.0, 1.0};
    struct Case {
        const char* name;
        size_t first;
        size_t second;
    };
    // With two faces both lists need two records. The first two rows get just one list wrong, so
    // each length has to be checked on its own.
    const Case cases[] = {{"first short", 1, 2}, {"second long", 2, 3}, {"both empty", 0, 0}};
    // A null face array: building a smoother would read it.
    for (const Case& c : cases) {
        const std::vector<PP::GlobalSmoothFaceOptions> first(c.first, one), second(c.second, one);
        EXPECT_EQ(PP::globalSmoothFaces(2, nullptr, 0.01, 30, first, 10, second, exponents, false, 0.0, true), 1)
            << c.name;
    }
    // A null face in the list.
    IMeshFace* withNull[2] = {faces[0], nullptr};
    // Both lists have the right length here, which leaves the null face as the only reason for the
    // result 1.
    const std::vector<PP::GlobalSmoothFaceOptions> two(2, one);
    EXPECT_EQ(PP::globalSmoothFaces(2, withNull, 0.01, 30, two, 10, two, exponents, false, 0.0, true), 1);
}

}  // namespace
