// The planar stage of the surface-mesher base: generator choice, switches,
// the meshing variants and their retry rules.
#include "AqorSurfaceMesher.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "CUtilMeshFace.h"
#include "I2DLinMeshGen.h"
#include "IFace.h"
#include "IMeshFace.h"
#include "IMeshLoop.h"
#include "ITriangleMap.h"
#include "qorErrorReport.h"
#include "qorFaceLoopPointClusters.h"
#include "qorMeshToolFactory.h"
#include "qorOptionCache.h"
#include "qorProgressMonitor.h"
#include "qorReportChannels.h"
#include "qorRunState.h"
#include "qorVolumeMesherOptions.h"
#include "qor_error.h"

namespace {

// These names identify the entry point in the reports raised by the two retry loops; the
// point-based variant returns its codes without reporting.
const char* const kMeshIn2DSpace = "AqorSurfaceMesher::meshIn2DSpace";
const char* const kMeshIn2DSpaceVirtualFace = "AqorSurfaceMesher::meshIn2DSpaceVirtualFace";

// Both stage numbers are compared with the progress monitor's current task. Without a monitor the
// stage counts as 0, so neither the sample nor the final branch is taken.
constexpr int kSampleStage = 5;
constexpr int kFinalStage = 6;
constexpr int kGeneratorTimer = 19;
// A face with this code leaves the choice to the host's mesher option. It is also the value
// written back once a Cartesian attempt is over, so that the next selection asks the host option
// again.
constexpr int kHostOptionCode = 7;
constexpr int kCartesianCode = 4;
constexpr int kDelaunayMinAngleCode = 5;
constexpr unsigned int kCartesianCandidate = 0x40;

// One meshIn2DSpace call makes at most this many attempts: the first, the
// two of the mapped fallback (fallback, then added edges cleared), the
// Cartesian retry and one more for a generator that asks for its fallback.
// A generator or face that keeps asking for retries cannot loop for ever.
constexpr int kMaxAttempts = 6;

// Failure codes of the stage.
constexpr int kNoGenerator = 3;
// Hand-over failures come back as these fixed codes, not as the code of the failing step. For a
// constraint failure the step's own code is kept as the face's mesh state.
constexpr int kLoopHandOverFailed = 36;
constexpr int kMappedGenerationFailed = 68;
constexpr int kConstraintFailed = 94;
constexpr int kVirtualStoreFailed = 95;

// Without a tool factory the mode is 4. No branch for modes 3, 6, 7 or 9 is then taken, but
// meshIn2DSpace still selects a size control option, since it leaves that out only for modes 5 to
// 7.
int meshingMode()
{
    const qorMeshToolFactory* tools = qorMeshToolFactory::getInstance();
    return tools != nullptr ? tools->getMeshingMode() : 4;
}

// May answer null, so callers test the monitor before asking for the stage, and GeneratorTimer
// accepts a null one.
qorProgressMonitor* progressMonitor()
{
    qorMeshToolFactory* tools = qorMeshToolFactory::getInstance();
    return tools != nullptr ? tools->getProgressMonitor() : nullptr;
}

// The generator code that decides for the face: its own, or the host's
// mesher option for code 7.
int effectiveGeneratorCode(IMeshFace* face)
{
    // A face with code 7 under a host option of 5 answers 5 here and so gets the quality level,
    // while query2DMesherType still answers 7. Comparisons with the raw code therefore do not see
    // the host's choice.
    const int code = face->query2DMesherType();
    return code == kHostOptionCode ? qorOptionCache::getMesherOption() : code;
}

// A face without geometry counts as having no seam. The answer feeds the generator's surface flag
// and also keeps seam faces out of the debug validation and the smoothing of joined blocks.
bool hasSeamEdge(IMeshFace* face)
{
    IFace* geometry = face->queryGeomFace();
    return geometry != nullptr && geometry->hasRepeatedEdge();
}

// Progress timer of the generation, stopped on every path.
class GeneratorTimer {
public:
    explicit GeneratorTimer(qorProgressMonitor* monitor) : m_pzMonitor(monitor)
    {
        if (m_pzMonitor != nullptr)
            m_pzMonitor->startTimer(kGeneratorTimer);
    }
    ~GeneratorTimer()
    {
        if (m_pzMonitor != nullptr)
            m_pzMonitor->stopTimer(kGeneratorTimer);
    }
    // A copy would stop the same timer a second time in its destructor.
    GeneratorTimer(const GeneratorTimer&) = delete;
    GeneratorTimer& operator=(const GeneratorTimer&) = delete;

private:
    // Borrowed from the tool factory and not deleted here; null turns the timer into a no-op.
    qorProgressMonitor* m_pzMonitor;
};

// The Delaunay generator refines to its quality bound only at level 3: the
// final stage asks for it as the sample stage does.
void applyQualityLevel(IMeshFace* face, I2DLinMeshGen* generator)
{
    if (effectiveGeneratorCode(face) == kDelaunayMinAngleCode)
        generator->setQualityMode(3);
}

// The imprint point of the face for a Cartesian generator, when it has one.
void handOverImprintPoint(IMeshFace* face, I2DLinMeshGen* generator)
{
    // The index tells whether a point was found: it starts at -1, and the generator is called when
    // the query answers 0 and has changed it. Otherwise the generator's grid direction is left
    // alone.
    double point[3] = {999.0, 999.0, 999.0};
    double value = 999.0;
    int index = -1;
    if (face->queryLoopBegin(point, &value, &index, false) == 0 && index != -1)
        generator->setGridDirection(value, point, index);
}

// Edge controls of an edge-control kind: one bit per control.
void handOverEdgeControls(I2DLinMeshGen* generator, int kind)
{
    // Kind 1 sets control A, kind 2 control B and kind 3 both; with kind 0 the generator is not
    // touched.
    if ((kind & 0x1) != 0)
        generator->setEdgeControlA(1);
    if ((kind & 0x2) != 0)
        generator->setEdgeControlB(1);
}

// The face's mapped boundary for a free-map face (count 4 when it gives
// none).  Answers whether the attempt-mapping option was switched on here.
bool handOverMappedBoundary(IMeshFace* face, I2DLinMeshGen* generator)
{
    // 4 and 5 are the free-map statuses, the same pair that setGeneratorOptions tests. A change to
    // that set has to be made in both places.
    const int freeMapStatus = face->queryMeshType();
    if (freeMapStatus != 4 && freeMapStatus != 5)
        return false;
    int64_t first[6] = {0, 0, 0, 0, 0, 0};
    int64_t second[6] = {0, 0, 0, 0, 0, 0};
    const int count = face->queryMappedBoundary(first, second);
    // A count of 0 or less is passed on as 4, together with the two arrays as the query left them,
    // which means zeros where it wrote nothing.
    generator->setMappedBoundary(count < 1 ? 4 : count, first, second);
    // True is answered when the option was off and has been switched on here, which obliges the
    // caller to switch it off later. On a retry the option is already on and the answer is false,
    // so callers set their flag on true and do not clear it on false.
    if ((face->isFillet() || CUtilMeshFace::hasExplicitCountOrSize(face)) &&
        !qorOptionCache::getAttemptMappingOption()) {
        qorOptionCache::overrideAttemptMappingOption(true);
        return true;
    }
    return false;
}

// A fillet that its width analysis took (kind 1, or kind 3, which skips
// the width test) is meshed along its ridge curves: they become edges of
// the face, meshed before the face itself.  When either step fails the
// edges go again and the face is meshed as a fillet not taken.
void prepareRidgeCurveEdges(IMeshFace* face)
{
    const int kind = face->queryFilletMeshKind();
    if (kind != 1 && kind != 3)
        return;
    // The second step runs only on edges that the first one made, and a failure of either takes
    // the same way back. Kind -1 also makes a later call for this face return at once.
    int code = CUtilMeshFace::createRidgeCurveEdges(face);
    if (code == 0)
        code = CUtilMeshFace::meshAddedEdges(face);
    if (code != 0) {
        CUtilMeshFace::clearAddedEdges(face);
        face->setFilletMeshKind(-1);
    }
}

// Runs when a report directory is set and the face has no seam edge. The result of the validation
// is dropped, so it cannot turn a stored mesh into a failure.
void validateFinalMeshForDebug(IMeshFace* face)
{
    const char* directory = qorReportDirectory();
    if (directory != nullptr && directory[0] != '\0' && !hasSeamEdge(face))
        CUtilMeshFace::isFinal2DMeshValid(face, true);
}

}  // namespace

// Code 7 goes to the factory's overload without an argument, other codes are passed on as they
// are. The selection is repeated in each attempt because the attempt before may have changed the
// face's code. Null means no face, no factory or no generator.
I2DLinMeshGen* AqorSurfaceMesher::select2DMesher(IMeshFace* face)
{
    if (face == nullptr)
        return nullptr;
    qorMeshToolFactory* tools = qorMeshToolFactory::getInstance();
    if (tools == nullptr)
        return nullptr;
    const int code = face->query2DMesherType();
    return code == kHostOptionCode ? tools->get2DMesher() : tools->get2DMesher(code);
}

// Sets the map kind and the controls, and stores the quad shape in the run state as a side effect.
// meshIn2DSpace overwrites that quad shape afterwards, and meshIn2DSpaceVirtualFace the map kind,
// so both depend on calling this first.
int AqorSurfaceMesher::setGeneratorOptions(IMeshFace* face, I2DLinMeshGen* generator)
{
    if (face == nullptr || generator == nullptr)
        return 0;
    int controlA = 0;
    int controlB = 0;
    face->queryHostMeshControls(&controlA, &controlB);

    // An ordinary face keeps map kind 3. A free-map face gets 5 when its effective generator code
    // is 3, and 4 otherwise.
    int meshKind = 3;
    const int freeMapStatus = face->queryMeshType();
    if (freeMapStatus == 4 || freeMapStatus == 5) {
        meshKind = effectiveGeneratorCode(face) == 3 ? 5 : 4;
        // For a free-map face the run's switch replaces the host's control A; control B stays as
        // the host gave it. The two tests that follow can only take control A back to 0: for a
        // virtual shaped block without block marks, and for a fillet in mode 3 when the switch is
        // 1.
        controlA = qorRunState::getFreeMapSwitchA();
        if (face->isVirtual() && face->isShapedBlock() && !face->hasBlockMarkA() && !face->hasBlockMarkB())
            controlA = 0;
        if (face->isFillet() && meshingMode() == 3 && controlA == 1)
            controlA = 0;
    }
    generator->setMapKind(meshKind);
    generator->setControlA(controlA);
    generator->setControlB(controlB);
    generator->setControlC(0);

    const int quadShape = face->isVirtual() && face->isImprintKind2() ? 1 : 0;
    qorRunState::setFaceQuadShape(quadShape);
    return quadShape;
}

// Prepares the options once, then runs attempts until one succeeds, asks for no retry or the limit
// is reached. An attempt communicates with the next through the face's pending retry, its mapped
// fallback state and the flags declared below. A null or already meshed face answers 0 and changes
// nothing; otherwise the result is that of the last attempt.
int AqorSurfaceMesher::meshIn2DSpace(IMeshFace* face)
{
    if (face == nullptr || face->isMeshed())
        return 0;
    qorProgressMonitor* monitor = progressMonitor();
    const int mode = meshingMode();
    const int stage = monitor != nullptr ? monitor->getCurrentTask() : 0;
    const bool finalStage = stage == kFinalStage;

    // Read before any selection can change the option, so that CallState can put this value back.
    const int savedSizeOption = qorOptionCache::getSizeControlOption();
    bool sizeOptionChanged = false;
    if (mode < 5 || mode > 7) {
        int option = savedSizeOption;
        sizeOptionChanged = CUtilMeshFace::selectSizeControlOption(face, &option);
    }

    // Stays false outside mode 3 and in the sample stage. A narrow face gets the generator's
    // narrow switch and is also kept from the Cartesian choice.
    bool narrow = false;
    double preferred[3] = {0.0, 0.0, 0.0};
    if (stage != kSampleStage && mode == 3) {
        narrow = CUtilMeshFace::isNarrowFace(face, false);
        CUtilMeshFace::selectCleanerFaceOption(face);
        if (face->isFillet())
            face->queryPreferredDirection(preferred);
    }
    if (finalStage && mode == 3) {
        // The seed lives in the run state, which outlasts this face. Resetting it before the query
        // keeps a face without a seed from using the one of a face meshed earlier.
        qorRunState::setSeedPoint2D(-999.0, -999.0);
        double seed[3] = {0.0, 0.0, 0.0};
        int record = 0;
        if (face->querySeedPoint(seed, &record))
            qorRunState::setSeedPoint2D(seed[0], seed[1]);
    }
    if (finalStage && mode == 9 && qorRunState::isHostPatchMode() && face->queryElementType() == 4) {
        CUtilMeshFace::selectCleanerFaceOption(face);
        qorOptionCache::overrideSizeControlOption(qorOptionCache::getSizeControlOption());
    }

    // Once per call: a retry after the mapped fallback cleared the edges
    // meshes the face without them.  The sampler's loop hand-over takes no
    // ridge curves, so a sample mesh does not make them.
    if (stage != kSampleStage)
        prepareRidgeCurveEdges(face);

    // These flags are declared outside the attempt because the outcome of one attempt steers the
    // next: cartesianActive says that the face's code has to be put back, cartesianUsed keeps the
    // Cartesian choice from being made again.
    bool cartesianActive = false;
    bool cartesianUsed = false;
    bool mappingOverride = false;
    // A failed Cartesian attempt hands the face to the paving pipeline in
    // the next attempt of this call (once).
    bool pavingFallbackUsed = false;
    bool pavingFallbackAsked = false;

    // End of the call, also when a hook throws: the options and the face's
    // generator code are what they were before.
    struct CallState {
        IMeshFace* face;
        int mode;
        int stage;
        int savedSizeOption;
        // The flags are held by reference, so the destructor sees their values at the end of the
        // call and not those at construction.
        bool& sizeOptionChanged;
        bool& cartesianActive;
        bool& mappingOverride;
        // Filled just before the normal return. When an exception ends the call it is still 0, and
        // the mapped fallback state is then left as it is.
        int result = 0;
        ~CallState()
        {
            if (sizeOptionChanged)
                qorOptionCache::overrideSizeControlOption(savedSizeOption);
            // The retry loop already does this after a failed attempt; here it covers a successful
            // Cartesian attempt and an exception.
            if (cartesianActive)
                face->set2DMesherType(kHostOptionCode);
            if (mappingOverride)
                qorOptionCache::overrideAttemptMappingOption(false);
            // State 2 means that the mapped fallback has been used up. After a failed call it
            // becomes -1; after a success it stays.
            if (result != 0 && face->queryMappedFallback() == 2)
                face->setMappedFallback(-1);
            if (stage != kSampleStage && mode == 3)
                qorRunState::setCleanerFaceOption(0);
        }
    } callState{face, mode, stage, savedSizeOption, sizeOptionChanged, cartesianActive, mappingOverride};

    // One attempt; sets retryRequested when it asks for another.
    const auto attempt = [&](bool& retryRequested) -> int {
        retryRequested = false;
        if (finalStage) {
            if (mode == 3)
                resetMappedFallback(face);
            // The candidate bit is not enough at this point: a box with hole or a face with a
            // circle imprint is still sent through its blocks, provided it has at least two.
            const bool cartesianCandidate = (face->queryMeshFaceStatus() & kCartesianCandidate) != 0 &&
                                            !face->isBoxWithHole() && !face->hasCircleImprint();
            if (!cartesianCandidate && face->isBlockDecomposed() && face->queryNumVirtualFaces() > 1) {
                const int code = meshVirtualFaces(face);
                if (code == 0) {
                    qorVolumeMesherOptions* options = qorVolumeMesherOptions::getInstance();
                    if (options != nullptr && options->isTwoElementsThroughThickness())
                        CUtilMeshFace::enforceTwoElementsThruThickness(face);
                    return 0;
                }
                // The failed block meshing has already removed its partial mesh. These two kinds
                // of face give up here unless the run is in host patch mode, and no retry is
                // requested. Other faces go on and are meshed as a whole.
                if ((face->isBoxWithHole() || face->hasCircleImprint()) && !qorRunState::isHostPatchMode())
                    return code;
            }
            // Tests the bare bit, unlike the test above, so a box with hole that got this far may
            // still become Cartesian. The code must be changed before the generator is selected,
            // because select2DMesher reads it from the face.
            if ((face->queryMeshFaceStatus() & kCartesianCandidate) != 0 && !narrow && !cartesianUsed) {
                face->set2DMesherType(kCartesianCode);
                cartesianActive = true;
            }
        }

        I2DLinMeshGen* generator = select2DMesher(face);
        if (generator == nullptr)
            return kNoGenerator;

        // The switches are set anew in each attempt, since a retry can be given a different
        // generator.
        generator->setFaceId(face->queryAppId());
        int surfaceFlag = hasSeamEdge(face) ? 1 : 0;
        IFace* geometry = face->queryGeomFace();
        if (finalStage && mode == 3 && geometry != nullptr && geometry->querySurfaceType() == 1)
            surfaceFlag = 1;
        generator->setSurfaceFlag(surfaceFlag);
        generator->setMapMeshFlag(face->isFillet() ? 1 : 0);
        // The zeros set at the start mean that there is no preference. A fillet in mode 3 outside
        // the sample stage can replace them, and the first component decides whether the direction
        // is passed on.
        if (preferred[0] > 0.0)
            generator->setPreferredDirection(preferred);
        if (face->hasBlockMarkB())
            generator->setBlockMarkSwitch();
        if (face->isStripFace())
            generator->setStripSwitch();
        if (mode == 3) {
            int hostType = 0;
            if (face->queryHostMeshType(&hostType) && hostType == 14)
                generator->setHostType14Switch();
            if (face->isBoxWithHole()) {
                generator->setBoxImprintSwitch();
                int values[6] = {0, 0, 0, 0, 0, 0};
                const int count = face->queryImprintValues(values);
                if (count > 0)
                    generator->setImprintValues(count, values);
                int kind = 0;
                if (CUtilMeshFace::getEdgeControlKind(face, &kind) && face->queryNumVirtualFaces() == 0)
                    handOverEdgeControls(generator, kind);
            } else if (face->hasCircleImprint()) {
                generator->setCircleImprintSwitch();
            }
        }
        if (narrow)
            generator->setNarrowSwitch();
        setGeneratorOptions(face, generator);
        applyQualityLevel(face, generator);

        if (mode == 3 || (mode == 9 && face->queryElementType() == 4)) {
            if (qorOptionCache::isTargetMELQuadMeshingOn())
                generator->setTargetSize(face->queryMinElementSize());
            if (cartesianActive)
                handOverImprintPoint(face, generator);
        }

        // Replaces the quad shape that setGeneratorOptions has just stored, so it must come after
        // that call. It looks at the face's own code: 4 gives 1, while 7 gives 0 even when the
        // host option is 4.
        qorRunState::setFaceQuadShape(face->query2DMesherType() == kCartesianCode ? 1 : 0);
        face->verifyTessellationMaps();

        const int loops = qorRunState::isFreeMapAlternatePath() ? set2DMeshPointLoops(face, generator)
                                                                 : set2DMeshLoops(face, generator, nullptr);
        // No retry is requested for a failed hand-over here or for the constraints below, so
        // either one ends the call after this attempt.
        if (loops != 0) {
            face->setMeshState(1);
            return kLoopHandOverFailed;
        }
        const int constraint = set2DMeshConstraint(face, generator, nullptr);
        if (constraint != 0) {
            face->setMeshState(constraint);
            return kConstraintFailed;
        }
        if (handOverMappedBoundary(face, generator))
            mappingOverride = true;

        // The request left by the attempt before becomes the generator's retry flag and is
        // consumed, so that a request found after generation is a new one. The strip switch for
        // patch candidates is considered only when no retry was pending.
        if (face->isRetryPending()) {
            generator->setRetryFlag();
            face->consumeRetry();
        } else if (finalStage && qorRunState::isHostPatchMode() && !face->isStripFace() &&
                   CUtilMeshFace::isPatchStripCandidate(face)) {
            generator->setStripSwitch();
        }

        int generated = 0;
        // Read before generation, so that a paving request raised by this generator can be told
        // from one that was already standing.
        const bool pavingAskedBefore = qorRunState::isSkipMultiblock() != 0;
        {
            GeneratorTimer timer(monitor);
            if (face->hasConstraintRecords())
                generator->setConstraintSwitch(1);
            if (finalStage) {
                if (ITriangleMap* map = face->getLoadedTriangleMap())
                    generator->setSizeMap(map);
                generator->traceStep("meshIn2DSpace");
            }
            generated = generator->Generate();
        }
        if (generated != 0) {
            // The Cartesian generator answers a failed attempt by asking the
            // run for the paving pipeline on its next request: that request
            // is this face's, made at once, so that the fallback meshes the
            // face that failed (and no other face in its place).
            if (!pavingAskedBefore && qorRunState::isSkipMultiblock() != 0 && !pavingFallbackUsed) {
                pavingFallbackUsed = true;
                pavingFallbackAsked = true;
                face->requestRetry();
                retryRequested = true;
                return generated;
            }
            // The fallback state is a ladder. From 0, a failure with code 68 moves it to 1 and
            // retries; from 1 or 3, any failure clears the added edges, moves it to 2 and retries.
            // From 2 the ladder has no further step, though the generator's own retry flag is
            // still read.
            const int fallback = face->queryMappedFallback();
            if (generated == kMappedGenerationFailed && fallback == 0) {
                face->requestRetry();
                face->setMappedFallback(1);
                retryRequested = true;
                return kMappedGenerationFailed;
            }
            if (fallback == 1 || fallback == 3) {
                CUtilMeshFace::clearAddedEdges(face);
                face->requestRetry();
                face->setMappedFallback(2);
                retryRequested = true;
                return generated;
            }
            // This attempt consumed any earlier request before generating, so one seen here was
            // raised since. In state 2 it is dropped and the call ends with the generator's code.
            if (fallback == 2 && face->isRetryPending()) {
                face->consumeRetry();
                return generated;
            }
            if (generator->isRetryFlagSet() != 0) {
                face->requestRetry();
                retryRequested = true;
                return generated;
            }
            face->setMeshState(1);
            return generated;
        }

        face->setMesherUsed(generator->queryResultKind());
        const int stored = store2DMesh(face, generator, nullptr);
        if (stored != 0) {
            // Generation succeeded but storing failed. On the first such failure cartesianUsed is
            // set, the loop puts code 7 back, and the next attempt therefore runs the host's
            // generator: code 4 in the first attempt, code 7 in the second.
            if (cartesianActive) {
                if (!cartesianUsed) {
                    generator->setRetryFlag();
                    face->requestRetry();
                    cartesianUsed = true;
                    retryRequested = true;
                    return stored;
                }
                if (face->isRetryPending()) {
                    face->consumeRetry();
                    generator->setRetryFlag();
                }
                cartesianUsed = false;
            }
            const int fallback = face->queryMappedFallback();
            if (fallback == 1 || fallback == 3) {
                CUtilMeshFace::clearAddedEdges(face);
                face->setMappedFallback(2);
                // Type 6 is outside the free-map statuses 4 and 5, so the retry gets map kind 3
                // and no mapped boundary.
                if (face->queryMeshType() == 4)
                    face->setMeshType(6);
                face->requestRetry();
                retryRequested = true;
                return stored;
            }
            face->setMeshState(1);
            return stored;
        }

        validateFinalMeshForDebug(face);
        return 0;
    };

    int result = 0;
    for (int attemptIndex = 0; attemptIndex < kMaxAttempts; ++attemptIndex) {
        bool retryRequested = false;
        result = attempt(retryRequested);
        if (result == 0)
            break;
        // The Cartesian attempt that the paving fallback follows is not the
        // face's failure: the host hears of it as a warning.
        const bool fallbackFollows = pavingFallbackAsked && retryRequested && face->isRetryPending();
        // Cleared after each failed attempt, so that the milder report applies to the one attempt
        // that asked for paving and not to later failures.
        pavingFallbackAsked = false;
        // Result -4 and an attempt followed by the paving fallback are warnings. Code 68 is left
        // unreported while feature abstraction is on, whether or not a retry follows. The rest are
        // reported as fatal, including attempts that will be retried.
        if (result == -4 || fallbackFollows)
            REPORT_WARNING(kMeshIn2DSpace, result, face->queryAppId(), 1);
        else if (result != kMappedGenerationFailed || qorOptionCache::getFeatureAbstraction() == 0)
            REPORT_FATAL_ERROR(kMeshIn2DSpace, result, face->queryAppId(), 1);
        // Must happen before the next attempt, or select2DMesher would pick the Cartesian
        // generator again. Clearing the flag tells CallState that nothing is left to restore.
        if (cartesianActive) {
            face->set2DMesherType(kHostOptionCode);
            cartesianActive = false;
        }
        if (!retryRequested || !face->isRetryPending())
            break;
        // The last attempt's request dies with the call.
        if (attemptIndex + 1 == kMaxAttempts)
            face->consumeRetry();
    }
    callState.result = result;
    return result;
}

// A single attempt without retries, constraints or mapped boundary. The loops are handed over as
// points and the mesh is stored by the matching point variant, so the two have to be used
// together.
int AqorSurfaceMesher::meshIn2DSpaceWithPoints(IMeshFace* face)
{
    if (face == nullptr || face->isMeshed())
        return 0;
    I2DLinMeshGen* generator = select2DMesher(face);
    if (generator == nullptr)
        return kNoGenerator;
    generator->setFaceId(face->queryAppId());
    generator->setSurfaceFlag(hasSeamEdge(face) ? 1 : 0);
    setGeneratorOptions(face, generator);

    IMeshLoop* outer = findLargestFaceLoop2D(face);
    if (outer == nullptr) {
        face->setMeshState(1);
        return kLoopHandOverFailed;
    }
    // Has to be set before the loops are handed over on the next line, as that call is the one
    // that reads the loops for the generator.
    outer->usePointCluster(true);
    if (set2DMeshPointLoops(face, generator) != 0) {
        face->setMeshState(1);
        return kLoopHandOverFailed;
    }

    qorProgressMonitor* monitor = progressMonitor();
    int generated = 0;
    {
        GeneratorTimer timer(monitor);
        if (monitor != nullptr && monitor->getCurrentTask() == kFinalStage) {
            if (ITriangleMap* map = face->getLoadedTriangleMap())
                generator->setSizeMap(map);
            generator->traceStep("meshIn2DSpaceWithPoints");
        }
        generated = generator->Generate();
    }
    // The generator's code is returned as it is and the mesh state is not set here, unlike after a
    // failed hand-over.
    if (generated != 0)
        return generated;
    return store2DMeshWithPoints(face, generator);
}

// Meshes one block for meshVirtualFaces. Its attempts follow the order used for a whole face, but
// the one reason for a retry is the generator's own retry flag: there is no mapped fallback and no
// Cartesian or paving change.
int AqorSurfaceMesher::meshIn2DSpaceVirtualFace(IMeshFace* face)
{
    if (face == nullptr || face->isMeshed())
        return 0;
    qorProgressMonitor* monitor = progressMonitor();
    const int mode = meshingMode();
    const bool finalStage = monitor != nullptr && monitor->getCurrentTask() == kFinalStage;
    bool mappingOverride = false;

    const auto attempt = [&](bool& retryRequested) -> int {
        retryRequested = false;
        I2DLinMeshGen* generator = select2DMesher(face);
        if (generator == nullptr)
            return kNoGenerator;
        generator->setFaceId(face->queryAppId());
        generator->setSurfaceFlag(hasSeamEdge(face) ? 1 : 0);
        generator->setMapMeshFlag(face->isFillet() ? 1 : 0);
        if (face->hasBlockMarkB())
            generator->setBlockMarkSwitch();
        setGeneratorOptions(face, generator);
        applyQualityLevel(face, generator);
        // Must follow setGeneratorOptions, whose map kind it replaces: 5 in modes 6 and 7,
        // otherwise 4, whatever the face's free-map status is.
        generator->setMapKind(mode == 6 || mode == 7 ? 5 : 4);
        if (mode == 3 && qorOptionCache::isTargetMELQuadMeshingOn())
            generator->setTargetSize(face->queryMinElementSize());
        face->verifyTessellationMaps();

        if (set2DMeshLoops(face, generator, nullptr) != 0) {
            face->setMeshState(1);
            return kLoopHandOverFailed;
        }

        const bool imprintKind2 = face->isImprintKind2();
        const bool imprintKind4 = face->isImprintKind4();
        // The first match wins, so a box with hole that also has an imprint kind gets the box
        // switch alone.
        if (mode == 3) {
            if (face->isBoxWithHole())
                generator->setBoxImprintSwitch();
            else if (imprintKind2)
                generator->setImprintKind2Switch();
            else if (face->hasCircleImprint())
                generator->setCircleImprintSwitch();
            else if (imprintKind4)
                generator->setImprintKind4Switch();
            else if (face->isImprintKind5())
                generator->setImprintKind5Switch();
            else if (face->isImprintKind6())
                generator->setImprintKind6Switch();
        }
        // The imprint point is taken from the base face, not from the block. Code 4 on the block
        // can come from meshVirtualFaces, which sets it before calling this method.
        if ((imprintKind2 || imprintKind4) && face->query2DMesherType() == kCartesianCode) {
            IMeshFace* base = face->queryBaseFace();
            if (base != nullptr)
                handOverImprintPoint(base, generator);
        }

        const int constraint = set2DMeshConstraint(face, generator, nullptr);
        if (constraint != 0) {
            face->setMeshState(constraint);
            return kConstraintFailed;
        }
        int values[6] = {0, 0, 0, 0, 0, 0};
        const int count = face->queryImprintValues(values);
        if (count > 0)
            generator->setImprintValues(count, values);
        // A ring block is meshed by its ring template: the six values select
        // it (type fifth) in the planar request.
        if (mode == 3 && count == 6 && values[0] > 0 && face->isBoxWithHole()) {
            generator->setTemplateSwitch();
            generator->setTemplateSelection(values[0], values[1], values[2], values[3], values[4], values[5]);
        }
        if (handOverMappedBoundary(face, generator))
            mappingOverride = true;
        if (face->isRetryPending()) {
            generator->setRetryFlag();
            face->consumeRetry();
        }

        int generated = 0;
        {
            GeneratorTimer timer(monitor);
            if (finalStage) {
                if (ITriangleMap* map = face->getLoadedTriangleMap())
                    generator->setSizeMap(map);
            }
            int kind = 0;
            if (CUtilMeshFace::getVirtualFaceEdgeControlKind(face, &kind))
                handOverEdgeControls(generator, kind);
            generated = generator->Generate();
        }
        if (generated != 0) {
            if (generator->isRetryFlagSet() != 0) {
                face->requestRetry();
                retryRequested = true;
            } else {
                face->setMeshState(1);
            }
            return generated;
        }

        face->setMesherUsed(generator->queryResultKind());
        // The store's own code is replaced by 95, and no retry follows.
        if (store2DMesh(face, generator, nullptr) != 0) {
            face->setMeshState(1);
            return kVirtualStoreFailed;
        }
        face->setMeshState(0);
        validateFinalMeshForDebug(face);
        return 0;
    };

    int result = 0;
    for (int attemptIndex = 0; attemptIndex < kMaxAttempts; ++attemptIndex) {
        bool retryRequested = false;
        // There is no CallState in this method, so the mapping option is switched off by hand on
        // both ways out, here for an exception and after the loop for a normal end. A new early
        // return would have to do the same.
        try {
            result = attempt(retryRequested);
        } catch (...) {
            if (mappingOverride)
                qorOptionCache::overrideAttemptMappingOption(false);
            throw;
        }
        if (result == 0)
            break;
        REPORT_FATAL_ERROR(kMeshIn2DSpaceVirtualFace, result, face->queryAppId(), 1);
        if (!retryRequested || !face->isRetryPending())
            break;
    }
    if (mappingOverride)
        qorOptionCache::overrideAttemptMappingOption(false);
    return result;
}

namespace {

// Deletes the meshes of blocks that still list elements. meshVirtualFaces uses it before meshing,
// when the face itself holds no elements, and again after a failure.
void forgetBlockElements(IMeshFace* face)
{
    const int n = face->queryNumVirtualFaces();
    if (n <= 0)
        return;
    std::vector<IMeshFace*> blocks(static_cast<size_t>(n), nullptr);
    // The returned count is limited to 0 through n, so it can neither shrink the vector below
    // nothing nor read past the entries asked for.
    blocks.resize(static_cast<size_t>(std::clamp(face->getVirtualFaces(blocks.data()), 0, n)));
    for (IMeshFace* block : blocks)
        if (block != nullptr && block->queryNumElements() > 0)
            block->deleteMesh(false);
}

}  // namespace

// Meshes the blocks one by one and joins them into the face's mesh; a step runs after the ones
// before it succeeded. Any failure is answered as 1, whatever the step's own code was, and the
// partial mesh is removed first.
int AqorSurfaceMesher::meshVirtualFaces(IMeshFace* face)
{
    if (face == nullptr || face->isMeshed())
        return 0;
    // A face with one block or none is refused with 1 before anything is changed, so no clean-up
    // is needed.
    if (!face->isBlockDecomposed() || face->queryNumVirtualFaces() <= 1)
        return 1;
    // Elements a block still lists while the face holds none went with an
    // earlier face mesh.
    if (face->queryNumElements() == 0)
        forgetBlockElements(face);
    int failure = 0;
    try {
        failure = CUtilMeshFace::checkVirtualFaces(face);
        // The split edges between the blocks get their interior nodes once,
        // before any block is meshed: both blocks beside an edge then take
        // the same nodes into their loops.
        if (failure == 0)
            failure = CUtilMeshFace::meshVirtualEdgesOfFace(face);
        if (failure == 0) {
            std::vector<IMeshFace*> virtualFaces(static_cast<size_t>(face->queryNumVirtualFaces()), nullptr);
            virtualFaces.resize(static_cast<size_t>(face->getVirtualFaces(virtualFaces.data())));
            for (IMeshFace* virtualFace : virtualFaces) {
                // Here the whole status has to equal the candidate value. A status of 0x41, which
                // has another bit set as well, leaves the block's own generator code in place.
                if (face->queryMeshFaceStatus() == kCartesianCandidate &&
                    (virtualFace->isImprintKind2() || virtualFace->isImprintKind4()))
                    virtualFace->set2DMesherType(kCartesianCode);
                failure = meshIn2DSpaceVirtualFace(virtualFace);
                if (failure != 0)
                    break;
            }
        }
        if (failure == 0)
            failure = CUtilMeshFace::joinVirtualFaceMeshes(face);
        if (failure == 0) {
            int controlA = 0;
            int controlB = 0;
            face->queryHostMeshControls(&controlA, &controlB);
            if (controlA > 0 && !face->hasBlockMarkA() && !face->hasBlockMarkB() && !hasSeamEdge(face)) {
                const int mode = meshingMode();
                int settings[7] = {0, 0, 0, 0, 0, 0, 0};
                if ((mode == 6 || mode == 7) && qorOptionCache::getMapMeshMultiblockOption() == 1)
                    settings[6] = 1;
                failure = CUtilMeshFace::smoothFaceOnFacets(face, settings);
            }
            // Runs even when smoothing has failed. In that case the smoothing code is kept and the
            // one from this call is dropped.
            const int finished = CUtilMeshFace::finishVirtualFaceMesh(face);
            if (failure == 0)
                failure = finished;
        }
    } catch (...) {
        // When this call returns, the exception counts as failure 1 and the clean-up below runs.
        // When it throws, the clean-up is skipped.
        qorRethrowIfNotBuiltOrAborted();
        failure = 1;
    }
    if (failure == 0)
        return 0;
    face->deleteMesh(false);
    // The blocks forget the elements that went with the face's mesh.
    forgetBlockElements(face);
    // The nodes go last, and only once the face holds no elements that could still refer to them.
    if (face->queryNumElements() == 0)
        face->deleteUnusedNodes();
    CUtilMeshFace::resetFlaggedFaceMesh(face);
    if (face->hasBlockMarkA())
        face->clearBlockMarkA();
    return 1;
}
