/*
 * Meshes a list of faces in three groups: free-map candidates, free faces and node-loop faces,
 * after seeding, marking, imprinting and decomposition passes over the whole list. A free-map
 * candidate stands in the free group too, because the free-map mesher assigns interval counts
 * first and the free mesher makes the elements afterwards, so the order of the groups matters. The
 * meshers come from the tool factory, and settings such as the surface-meshing context and the
 * free-map parameter block are shared through qorRunState. Failures travel as integer codes, while
 * a host abort leaves as an exception.
 */
#include "qorSurfaceGeneralMesher.h"

#include <cstdio>
#include <new>
#include <set>
#include <vector>

#include "AFaceImprinter.h"
#include "CFeWorkSpace.h"
#include "CUtilMeshEdge.h"
#include "CUtilMeshFace.h"
#include "IEdge.h"
#include "IFace.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "IMeshVertex.h"
#include "INode.h"
#include "qorDebugWrappers.h"
#include "qorErrorReport.h"
#include "qorMeshToolFactory.h"
#include "qorMultiblockDecomposition.h"
#include "qorNodeLoopMesher.h"
#include "qorOptionCache.h"
#include "qorProgressMonitor.h"
#include "qorReportChannels.h"
#include "qorRunReports.h"
#include "qorRunState.h"
#include "qorSmartBoundarySeeder.h"
#include "qorSurfaceMesherAdaptor.h"
#include "qorVolumeMesherOptions.h"
#include "qor_error.h"

class IElement;

namespace {

// Built by the first getInstance and deleted by releaseInstance, which sets it back to null so
// that a later getInstance builds a new mesher.
qorSurfaceGeneralMesher* theInstance = nullptr;

constexpr const char* kModule = "mesh3d/qorSurfaceGeneralMesher";
constexpr int kSurfaceEntity = 1;

// Meshing modes of the tool factory.
constexpr int kTriangleMode = 0;
constexpr int kSurfaceMode = 3;
constexpr int kTetMode = 4;
constexpr int kHexSweepMode = 5;

// Surface mesher types of the tool factory.
constexpr int kFreeMesher = 2;
constexpr int kFreeMapMesher = 3;

// Meshing methods of a face.
constexpr int kFreeMapMethod = 3;
constexpr int kNodeLoopMethod = 5;
constexpr int kFromFacetsMethod = 9;

// Face statuses and free-map statuses.
constexpr int kFailedToFlatten = 14;
constexpr int kCanBeMapMeshed = 4;
constexpr int kNotFreeMap = 6;

// Face status flags.
constexpr unsigned int kCartesianFlag = 0x40;
constexpr unsigned int kImprintedVirtualFaceFlags = 0x07;

// Surface-meshing context while the free-map mesher only assigns counts.
constexpr int kIntervalAssignmentContext = 1;

// Below this minimum stretch a meshed face is a sliver for node loops.
constexpr double kSliverStretch = 0.006;

// Stretch threshold of the remeshing of the "Can be Map meshed" group.
constexpr double kMapGroupStretchThreshold = 1.0;

constexpr int kPassNodeLoopRequest = 5;  // smart boundary seeding requests
constexpr int kPassMappingRequest = 6;

// Throws the host's abort as an Error object, not as an integer, so that mesh can let it pass to
// its caller instead of turning it into a return code.
void pollAbort()
{
    if (qorDebugIsAbortRequested())
        throw TYX::CaeQor::Error(QOR_GENERAL_PROCESS_ABORTED);
}

// Answers surface mode when there is no tool factory, so the option tests that use it still get a
// defined mode.
int meshingMode()
{
    qorMeshToolFactory* tools = qorMeshToolFactory::getInstance();
    return tools != nullptr ? tools->getMeshingMode() : kSurfaceMode;
}

// The format must take exactly one int. Longer text is cut to 255 characters and the closing null
// by snprintf, so the buffer can't overrun.
void logLine(const char* format, int value)
{
    char text[256];
    std::snprintf(text, sizeof(text), format, value);
    qorLogWrite(1, text);
}

// The same for formats with two ints; the number of arguments picks the overload, so it has to
// match the format's placeholders.
void logLine(const char* format, int first, int second)
{
    char text[256];
    std::snprintf(text, sizeof(text), format, first, second);
    qorLogWrite(1, text);
}

// Face marks and queries of the face classes.
// The per-face host-patch preparation has nothing left to do here: the face
// meshing sequence has already run its host-patch steps on every face
// before it hands the faces over.
void prepareHostPatch(IMeshFace* /*face*/) {}
bool hasBlockMarkA(IMeshFace* face) { return face->hasBlockMarkA(); }
bool hasBlockMarkB(IMeshFace* face) { return face->hasBlockMarkB(); }
bool isStripFace(IMeshFace* face) { return face->isStripFace(); }
bool isImprintKind2(IMeshFace* face) { return face->isImprintKind2(); }
// The box-with-hole kind of the face: 0 none; 9 and 11 are the two-loop
// shapes the two-loop preparation handles.
int queryShapeKind(IMeshFace* face) { return face->queryBoxWithHoleKind(); }
int queryMappedFallback(IMeshFace* face) { return face->queryMappedFallback(); }
void setMappedFallback(IMeshFace* face, int state) { face->setMappedFallback(state); }
// The point element on a vertex's node.  No mesher makes point elements on
// mesh vertices, so a vertex has none.
IElement* queryPointElement(IMeshVertex* /*vertex*/) { return nullptr; }

// A face without host geometry counts as having no seam.
bool hasSeamEdge(IMeshFace* face)
{
    IFace* geometry = face->queryGeomFace();
    return geometry != nullptr && geometry->hasRepeatedEdge();
}

// A face with a seam edge, or on a cylinder-type surface for which the host
// gives a count in the second direction.
bool isCylinderLike(IMeshFace* face)
{
    IFace* geometry = face->queryGeomFace();
    if (geometry == nullptr)
        return false;
    if (geometry->hasRepeatedEdge())
        return true;
    if (geometry->querySurfaceType() != 1)
        return false;
    // Both counts start at 0, so the answer stays false unless the host hints give a positive
    // second count; hints of 8 and 0 are not enough, 8 and 12 are.
    int first = 0;
    int second = 0;
    face->queryIntervalHints(&first, &second);
    return second > 0;
}

// The free mesher of the tool factory; 28 when there is none.
IqorSurfaceMesher* freeMesher(qorMeshToolFactory* tools)
{
    IqorSurfaceMesher* mesher = tools->getSurfaceMesher(kFreeMesher);
    // Thrown as an integer so that the catch-all in mesh can read it as a code and report it on
    // the faces left unmeshed.
    if (mesher == nullptr)
        throw static_cast<int>(QOR_GENERAL_NOT_ENOUGH_MEMORY);
    return mesher;
}

int countOf(const std::vector<IMeshFace*>& faces) { return static_cast<int>(faces.size()); }

// The pointer leads into the vector's own storage: a callee that reorders the array changes the
// vector, and the pointer is no longer valid once the vector grows.
IMeshFace** arrayOf(std::vector<IMeshFace*>& faces) { return faces.empty() ? nullptr : faces.data(); }

// Orders pointers by object id and not by address, so the sets don't depend on where objects lie
// in memory. Two objects with one id count as the same entry, and a null pointer must not be
// inserted, as the comparison dereferences both sides.
struct ById {
    template <class T>
    bool operator()(T* a, T* b) const
    {
        return a->queryId() < b->queryId();
    }
};

}  // namespace

qorSurfaceGeneralMesher* qorSurfaceGeneralMesher::getInstance()
{
    // The non-throwing new gives null when memory runs out, so callers have to expect a null
    // mesher; the next call tries again.
    if (theInstance == nullptr)
        theInstance = new (std::nothrow) qorSurfaceGeneralMesher();
    return theInstance;
}

// Pointers handed out by getInstance before this call dangle afterwards. A call without an
// instance does nothing, as deleting null is harmless.
void qorSurfaceGeneralMesher::releaseInstance()
{
    delete theInstance;
    theInstance = nullptr;
}

// Returns 0 for an empty list and for a finished run, or the code of the first step that stops it.
// Faces meshed before that step keep their meshes, as nothing is rolled back here.
int qorSurfaceGeneralMesher::mesh(int count, IMeshFace** faces)
{
    if (count < 1 || faces == nullptr)
        return 0;
    // Each preparing pass overwrites this value. A finished run returns 0 whatever it holds; it is
    // returned only after an exception that is neither an abort, nor an integer code, nor a lack
    // of memory.
    int result = 0;
    try {
        std::vector<IMeshFace*> freeMapFaces;
        std::vector<IMeshFace*> freeFaces;
        std::vector<IMeshFace*> nodeLoopFaces;
        std::vector<IMeshFace*> dependentFaces;
        std::vector<IMeshEdge*> asleepEdges;
        // A face enters each of these lists at most once, so room for count entries means the
        // sorting below never has to grow them.
        try {
            freeMapFaces.reserve(static_cast<size_t>(count));
            freeFaces.reserve(static_cast<size_t>(count));
            nodeLoopFaces.reserve(static_cast<size_t>(count));
        } catch (const std::bad_alloc&) {
            throw static_cast<int>(QOR_GENERAL_NOT_ENOUGH_MEMORY);
        }
        // A run that ended by an abort may have left the count-only context set, so each run
        // starts from 0.
        qorRunState::setSurfaceMeshingContext(0);
        resetMappedFallbacks(count, faces);

        // Sorting into the groups.
        const bool hostPatch = qorRunState::isHostPatchMode();
        // Lives outside the loop so that its value carries over from face to face. It starts as
        // false, so with a narrow-region query on from the first face, no face becomes a
        // candidate.
        bool candidate = false;
        for (int i = 0; i < count; ++i) {
            IMeshFace* face = faces[i];
            if (face == nullptr)
                continue;
            // A narrow-region query keeps the previous face's answer.
            if (qorRunState::isNarrowRegionQuery() == 0)
                candidate = isFreeMapCandidate(face);
            // The node-loop method is tested first and wins even over a failed flattening. An
            // unmeshable face with another status than 14 enters no group and is not reported
            // here.
            if (face->queryMeshingMethod() == kNodeLoopMethod) {
                nodeLoopFaces.push_back(face);
            } else if (face->queryMeshState() != kFailedToFlatten && !CUtilMeshFace::isUnmeshable(face)) {
                // A candidate goes into both lists. Of five meshable faces with one node-loop face
                // and two candidates, the free-map list gets two, the free list four and the
                // node-loop list one.
                if (candidate) {
                    setFreeMapParameters();
                    face->setMeshingMethod(kFreeMapMethod);
                    freeMapFaces.push_back(face);
                }
                freeFaces.push_back(face);
            } else if (face->queryMeshState() == kFailedToFlatten) {
                // Left unmeshed: the host learns which face it is.
                REPORT_FATAL_ERROR("mesh3d/qorSurfaceGeneralMesher::mesh", kFailedToFlatten, face->queryAppId(),
                                   kSurfaceEntity);
            }
            if (hostPatch)
                prepareHostPatch(face);
        }

        qorMeshToolFactory* tools = qorMeshToolFactory::getInstance();
        qorProgressMonitor* progress = tools != nullptr ? tools->getProgressMonitor() : nullptr;
        if (tools == nullptr || progress == nullptr)
            throw static_cast<int>(QOR_GENERAL_NOT_ENOUGH_MEMORY);
        const int mode = tools->getMeshingMode();
        // The three counts can add up to more than the number of faces, because the free-map
        // candidates are counted again among the free faces.
        progress->setFaceCount(countOf(freeMapFaces));
        progress->setSecondFaceCount(countOf(freeFaces));
        progress->setThirdFaceCount(countOf(nodeLoopFaces));
        progress->setBasePercent(0.0);
        qorLogMemoryDump(1, " qorSurfaceGeneralMesher::mesh - start");

        const int multiblock = qorOptionCache::getMultiblockOption();

        // Passes over all faces; their results do not stop the run.
        if (mode == kSurfaceMode) {
            result = prepareHostPatchFaces(count, faces);
            pollAbort();
            if (qorRunState::isSmartBoundarySeedingOn()) {
                result = qorSmartBoundarySeeder::seedFaceBoundaries(kPassNodeLoopRequest, count, faces);
                pollAbort();
            }
            result = qorSmartBoundarySeeder::seedSingleLoopConvexFaces(count, faces);
            pollAbort();
        }
        if (qorOptionCache::getAttemptMappingOption() || multiblock > 0)
            result = qorSmartBoundarySeeder::seedFaceBoundaries(kPassMappingRequest, count, faces);
        result = markCartesianFaces(count, faces);
        pollAbort();
        // Remembers that the first imprinting pass ran; the second imprinting mode and the
        // two-loop preparation below depend on it.
        bool imprinted = false;
        if (mode == kSurfaceMode) {
            qorRunState::setBoxImprintingActive(1);
            if (hasImprintCandidates(count, faces)) {
                result = imprintBoxes(count, faces);
                imprinted = true;
            }
        }
        if (multiblock == 1)
            result = qorMultiblockDecomposeFaces(1, count, faces);
        // In tet mode the decomposition is left out for the whole list as soon as one of its faces
        // was meshed from facets.
        if (mode == kTetMode && multiblock == 2) {
            if (!qorRunState::hasFaceMeshedFromFacets(count, faces))
                result = qorMultiblockDecomposeFaces(2, count, faces);
            pollAbort();
        }
        if (mode == kSurfaceMode && imprinted) {
            // The state is 0 during the second imprinting and becomes 2 only once the
            // decomposition with request 3 has run. When multiblock is to be skipped, this block
            // leaves it at 0.
            qorRunState::setMultiblockState(0);
            AFaceImprinter imprinter;
            imprinter.setShaperKind(1);
            result = imprinter.imprintFacesSecondMode(count, faces);
            if (qorRunState::isSkipMultiblock() == 0) {
                result = qorMultiblockDecomposeFaces(3, count, faces);
                qorRunState::setMultiblockState(2);
            }
            result = prepareTwoLoopFaces(count, faces);
            pollAbort();
        }

        // Group 1: the free-map mesher only assigns interval counts here.
        if (!freeMapFaces.empty()) {
            // Has to be set before the free-map mesher runs, since this is what marks the run as
            // one that only assigns counts.
            qorRunState::setSurfaceMeshingContext(kIntervalAssignmentContext);
            IqorSurfaceMesher* freeMapMesher = tools->getSurfaceMesher(kFreeMapMesher);
            // Passed by address, so the removal can lower it. The vector doesn't notice a change
            // made through its raw array and is cut to match: with six faces and two removed, n
            // comes back as 4 and the resize drops the last two slots. This relies on the kept
            // faces standing in front.
            int n = countOf(freeMapFaces);
            CUtilMeshFace::collectDependentFacesOfMatchEdges(n, arrayOf(freeMapFaces), dependentFaces, asleepEdges);
            if (!dependentFaces.empty()) {
                CUtilMeshFace::removeTargetDependentFaces(&n, arrayOf(freeMapFaces));
                freeMapFaces.resize(static_cast<size_t>(n < 0 ? 0 : n));
            }
            setFreeMapParameters();
            if (freeMapMesher != nullptr && !freeMapFaces.empty()) {
                // A face it could not prepare is meshed by the free group, so
                // its failures do not stop the run; a step it could not take
                // at all (3) does, as the free group would answer for work
                // that was never done.
                const int code = freeMapMesher->mesh(countOf(freeMapFaces), arrayOf(freeMapFaces));
                if (code == QOR_GENERAL_NOT_IMPLEMENTED) {
                    // The context is cleared before this early return too; otherwise later surface
                    // meshing would still find the count-only setting.
                    qorRunState::setSurfaceMeshingContext(0);
                    return code;
                }
            }
            pollAbort();
            qorLogMemoryDump(1, " qorSurfaceGeneralMesher::mesh - End Free Map Faces");
            // Cleared only while it still holds the value set above, so a context that was changed
            // in the meantime is kept.
            if (qorRunState::getSurfaceMeshingContext() == kIntervalAssignmentContext)
                qorRunState::setSurfaceMeshingContext(0);

            // "Can be Map meshed" group: the faces the free-map mesher could
            // prepare, run when one of them is a fillet.
            std::vector<IMeshFace*> mapFaces;
            // One fillet is enough to mesh the whole group here. With three faces of type 4 and
            // one fillet among them, all three are run; without a fillet none is, and they wait
            // for the free group, whose list still holds them.
            bool hasFillet = false;
            for (IMeshFace* face : freeMapFaces) {
                if (face != nullptr && face->queryMeshType() == kCanBeMapMeshed) {
                    mapFaces.push_back(face);
                    hasFillet = hasFillet || face->isFillet();
                }
            }
            if (hasFillet && !mapFaces.empty()) {
                qorLogWrite(1, "\n");
                logLine(" \t ===== Candidate FMM faces iNumMapFaces = %d filtered out to nFacesCanBeMapMeshed = %d \n",
                        countOf(freeMapFaces), countOf(mapFaces));
                qorLogWrite(1, "\n");
                // The free mesher makes the elements of this group, using the counts assigned
                // before. A nonzero code ends the run before the other free faces and the node
                // loops are reached.
                const int code = freeMesher(tools)->mesh(countOf(mapFaces), arrayOf(mapFaces));
                if (code != 0)
                    return code;
                CUtilMeshFace::visitFaceEdges(countOf(mapFaces), arrayOf(mapFaces));
                // The remeshing's answer is dropped, so a face it can't improve doesn't stop the
                // run.
                double threshold = kMapGroupStretchThreshold;
                (void)qorSurfaceMesherAdaptor::remeshFailedFaces(nullptr, countOf(mapFaces), arrayOf(mapFaces), false,
                                                                 &threshold, nullptr);
                qorLogMemoryDump(1, " qorSurfaceGeneralMesher::mesh - End Can be Map meshed Face Group");
            }
        }

        // Group 2: the free faces (faces meshed above are passed over).
        if (!freeFaces.empty()) {
            // Both lists were filled while group 1 was prepared and are empty when there were no
            // free-map faces. The match edges have to be dealt with before the free mesher works
            // on the faces they bound.
            if (!dependentFaces.empty() || !asleepEdges.empty())
                (void)qorSurfaceMesherAdaptor::processAsleepMatchEdges(countOf(freeFaces), arrayOf(freeFaces),
                                                                       dependentFaces, asleepEdges);
            // The seeding comes before the free mesher, as edge seeds can only shape a mesh that
            // is still to be made.
            qorSurfaceMesherAdaptor::seedEdgeDiscontinuities(countOf(freeFaces), arrayOf(freeFaces));
            const int code = freeMesher(tools)->mesh(countOf(freeFaces), arrayOf(freeFaces));
            if (code != 0)
                return code;
            qorLogMemoryDump(1, " qorSurfaceGeneralMesher::mesh - End Free Faces Group");
        }

        // Group 3: the node-loop faces.
        if (!nodeLoopFaces.empty()) {
            // Unlike a missing free-map mesher, which merely skips its step, a missing node-loop
            // mesher is an error: no other group holds these faces.
            qorNodeLoopMesher* nodeLoopMesher = tools->getNodeLoopMesher();
            if (nodeLoopMesher == nullptr)
                throw static_cast<int>(QOR_GENERAL_NOT_ENOUGH_MEMORY);
            const int code = nodeLoopMesher->meshFaces(countOf(nodeLoopFaces), arrayOf(nodeLoopFaces));
            if (code != 0)
                return code;
            pollAbort();
            qorLogMemoryDump(1, " qorSurfaceGeneralMesher::mesh - End Node Loop faces");
        }

        // Runs after all groups. Tiny edges are logged and do not fail the run; a nonzero answer
        // comes from an exception with an integer code during the search.
        const int tiny = reportTinyEdges(count, faces);
        if (tiny != 0)
            return tiny;

        // Faces the smart sizing sent back to be meshed again with their
        // sampled sizes have not failed: with nothing meshed yet there is
        // nothing to repair, and the remeshing of failed faces meshes them.
        if (!isOnlySentBackForSmartSizing(count, faces))
            (void)qorSurfaceMesherAdaptor::checkAndFixDuplicateShellElements();
        qorDebugWriteProgressText("Dumping Mesh Summary Report...\n");
        qorPrintSurfaceMeshReport(count, faces);
        return 0;
    } catch (const TYX::CaeQor::Error&) {
        // This clause has to stand before the catch-all, which would otherwise swallow the host's
        // abort.
        throw;
    } catch (...) {
        int code = 0;
        // A nonzero code is reported on the faces still unmeshed before it is returned. Code 0 is
        // returned without a report.
        if (qorIntegerCodeOfCurrentException(code)) {
            if (code != 0)
                qorSurfaceMesherAdaptor::reportFailureOnUnmeshedFaces("mesh3d/qorSurfaceGeneralMesher::mesh", code,
                                                                      count, faces);
            return code;
        }
        // A catch-all doesn't know the type it caught, so the exception is thrown once more to
        // tell a lack of memory from the rest.
        try {
            throw;
        } catch (const std::bad_alloc&) {
            return QOR_GENERAL_NOT_ENOUGH_MEMORY;
        } catch (...) {
            return result;
        }
    }
}

// The mesh database holds no element and some face of the list waits for
// its smart-size remesh (marked done by the sampler's request, not meshed).
bool qorSurfaceGeneralMesher::isOnlySentBackForSmartSizing(int count, IMeshFace** faces)
{
    // A single bit of the face status: a status of 18 (16 + 2) passes the test below, a status of
    // 15 does not.
    constexpr unsigned int kSmartRemeshDone = 16;
    CFeWorkSpace* database = CFeWorkSpace::hasInstance() ? CFeWorkSpace::getInstance() : nullptr;
    // Without a database the answer is false, so mesh goes on to the check for duplicate elements.
    // One element in the database also gives false, since there is then something to check.
    if (database == nullptr || database->queryElementCount() > 0 || faces == nullptr)
        return false;
    for (int i = 0; i < count; ++i)
        if (faces[i] != nullptr && !faces[i]->isMeshed() && (faces[i]->queryMeshFaceStatus() & kSmartRemeshDone) != 0)
            return true;
    return false;
}

// Two exclusions come first, then any one of six reasons makes a candidate, and hard points rule
// it out at the end. Only the face and the run's options are read; nothing is changed.
bool qorSurfaceGeneralMesher::isFreeMapCandidate(IMeshFace* face)
{
    if (face == nullptr)
        return false;
    const bool attemptMapping = qorOptionCache::getAttemptMappingOption();
    const int quadOnly = qorOptionCache::getEffectiveQuadOnlyOption();
    const int mode = meshingMode();

    if (face->queryMeshType() == kNotFreeMap || face->queryMeshingMethod() == kFromFacetsMethod)
        return false;
    // Fillets and faces with an explicit count or size need the quad-only option off, while
    // hex-sweep mode is enough alone. With mapping on, any mode but tet lets every face through to
    // the hard-point test; in tet mode, mapping lets in only faces with a seam or four-sided
    // periodic ones.
    const bool candidate = (face->isFillet() && quadOnly <= 0) || (attemptMapping && hasSeamEdge(face)) ||
                           (quadOnly <= 0 && CUtilMeshFace::hasExplicitCountOrSize(face)) ||
                           (attemptMapping && mode != kTetMode) || mode == kHexSweepMode ||
                           (attemptMapping && CUtilMeshFace::isFourSidedPeriodicFace(face));
    if (!candidate)
        return false;
    // Hard points keep a face away from the free-map mesher.
    return !face->hasHardPoints(0);
}

// Starts from a reset block, so it can be called for each candidate and again before the run
// without earlier settings piling up.
void qorSurfaceGeneralMesher::setFreeMapParameters()
{
    qorRunState::resetFreeMapParameterBlock();
    qorRunState::setFreeMapAngleLimit(160.0);
    qorRunState::setFreeMapEdgeResetSwitch(1);

    // Filled from the shared block first, so entries not touched below keep their values. In
    // surface mode with mapping on, five fields change; in tet mode with mapping on, only the
    // block-interval switch and the angle limit do.
    qorFreeMapParameterBlock block;
    qorRunState::getFreeMapParameterBlock(block);
    const int mode = meshingMode();
    if (mode == kTriangleMode || mode == kSurfaceMode || mode == kTetMode)
        block.zEntry6.i1 = 1;  // block-interval switch
    if (qorOptionCache::getAttemptMappingOption()) {
        block.zEntry2.d2 = 360.0;  // angle limit
        if (mode == kSurfaceMode)
            block.zEntry2.d1 = 2.5;  // side-ratio limit
    }
    if (mode == kSurfaceMode) {
        block.zEntry4.i1 = 1;  // switch A
        block.zEntry6.i3 = 1;  // region switch
    }
    // The changes so far were made in the local copy and take effect only when it is written back.
    qorRunState::setFreeMapParameterBlock(block);
}

// Logs the short edges of each face, pairs that meet at a vertex, and frozen edges whose ends have
// different nodes. It changes no mesh data.
int qorSurfaceGeneralMesher::reportTinyEdges(int count, IMeshFace** faces)
{
    if (count < 1 || faces == nullptr)
        return 0;
    int result = 0;
    // Declared outside the try block so that the edges found before an exception are still logged
    // at the end. As a set it holds an edge shared by two faces once.
    std::set<IMeshEdge*, ById> frozenWithTwoNodes;
    try {
        std::set<IMeshEdge*, ById> tinyEdges;
        std::set<IMeshVertex*, ById> seenVertices;
        std::vector<IMeshEdge*> edges;
        std::vector<IMeshEdge*> vertexEdges;
        for (int i = 0; i < count; ++i) {
            IMeshFace* face = faces[i];
            if (face == nullptr)
                continue;
            // Cleared for every face, so back-to-back edges are looked for within one face only. A
            // tiny edge shared by two faces is therefore logged twice.
            tinyEdges.clear();
            seenVertices.clear();
            edges.clear();
            face->getEdgeVector(edges);
            for (IMeshEdge* edge : edges) {
                if (edge == nullptr || !CUtilMeshEdge::isShort(edge))
                    continue;
                IMeshVertex* ends[2] = {nullptr, nullptr};
                edge->queryVertices(ends);
                const bool frozen = edge->isFrozen();
                // A frozen tiny edge counts as collapsed by the apps, so its two ends are expected
                // to share one node; different nodes put it on the error list.
                if (frozen && ends[0] != nullptr && ends[1] != nullptr && ends[0]->queryNode() != ends[1]->queryNode())
                    frozenWithTwoNodes.insert(edge);
                // A closed edge has the same vertex at both ends. Its second insertion below fails
                // because of the first, and without this flag the edge would be reported as back
                // to back with itself.
                const bool closed = ends[0] == ends[1];
                if (closed)
                    logLine(" \t ===== Tiny edge %d is a closed edge \n", edge->queryDisplayId());
                for (IMeshVertex* vertex : ends) {
                    if (vertex == nullptr)
                        continue;
                    // Take tiny edges A from vertex 1 to 2 and B from 2 to 3. A inserts 1 and 2
                    // and reports nothing; B finds 2 already there, is reported, and the loop
                    // below then names A.
                    if (seenVertices.insert(vertex).second || closed)
                        continue;
                    logLine(" \t Back to back Tiny edge found in Face %d \n ", face->queryAppId());
                    logLine(" \t\t Tiny edge TAG %d ", edge->queryDisplayId());
                    const int n = vertex->queryNumEdges();
                    vertexEdges.assign(static_cast<size_t>(n > 0 ? n : 0), nullptr);
                    const int got = n > 0 ? vertex->getEdges(vertexEdges.data()) : 0;
                    // Bounded by both numbers, so neither a short answer nor one larger than the
                    // array leads outside it.
                    for (int k = 0; k < got && k < n; ++k) {
                        IMeshEdge* other = vertexEdges[static_cast<size_t>(k)];
                        if (other != nullptr && tinyEdges.count(other) != 0)
                            logLine(" and Tiny edge TAG %d \n", other->queryDisplayId());
                    }
                }
                // Inserted only after its vertices were checked, so the search above never names
                // the edge as its own neighbour.
                tinyEdges.insert(edge);
                if (frozen)
                    logLine(" Frozen Edge YB-Id %d (Face YB-Id = %d) collapsed by apps ", edge->queryDisplayId(),
                            face->queryLabel());
                else
                    logLine("...... Edge YB-Id %d (Face YB-Id = %d) collapsed by QOR ", edge->queryDisplayId(),
                            face->queryLabel());
                IEdge* geometry = edge->queryGeomEdge();
                char text[128];
                std::snprintf(text, sizeof(text), "length = %g\n", geometry != nullptr ? geometry->queryLength() : 0.0);
                qorLogWrite(1, text);
            }
            if (qorDebugShowResults()) {
                qorDebugResetDisplay();
                const int n = face->queryNumInteriorHardPoints();
                // Coordinates take three values per point, so four hard points need 12 doubles but
                // only four ids and four sizes.
                if (n > 0) {
                    std::vector<int> ids(static_cast<size_t>(n), 0);
                    std::vector<double> xyz(static_cast<size_t>(3 * n), 0.0);
                    std::vector<double> sizes(static_cast<size_t>(n), 0.0);
                    const int got = face->queryInteriorHardPoints(ids.data(), xyz.data(), sizes.data());
                    qorDebugDrawElements3D(0, face->queryAppId(), got < n ? got : n, ids.data(), xyz.data(), 0,
                                           nullptr, nullptr, nullptr);
                }
            }
        }
    } catch (...) {
        // Aborts go on to the caller from here. Of the other exceptions, those with an integer
        // code set the result, and the rest leave it at 0.
        qorRethrowIfNotBuiltOrAborted();
        int code = 0;
        result = qorIntegerCodeOfCurrentException(code) ? code : 0;
    }
    for (IMeshEdge* edge : frozenWithTwoNodes) {
        IMeshVertex* ends[2] = {nullptr, nullptr};
        edge->queryVertices(ends);
        INode* first = ends[0] != nullptr ? ends[0]->queryNode() : nullptr;
        INode* second = ends[1] != nullptr ? ends[1]->queryNode() : nullptr;
        logLine(" ====== ERROR : Frozen Edge TAG %d marked collapsed by apps has two end nodes \n",
                edge->queryDisplayId());
        char text[160];
        std::snprintf(text, sizeof(text), " \t ==> Vertices (%d %d) Nodes (%d %d) \n",
                      ends[0] != nullptr ? ends[0]->queryId() : 0, ends[1] != nullptr ? ends[1]->queryId() : 0,
                      first != nullptr ? first->queryId() : 0, second != nullptr ? second->queryId() : 0);
        qorLogWrite(1, text);
    }
    return result;
}

// Visits the vertices of a meshed face and returns 0. An exception with an integer code is logged
// as a warning on the face and returned.
int qorSurfaceGeneralMesher::releaseVertexElements(IMeshFace* face)
{
    if (face == nullptr || !face->isMeshed())
        return 0;
    try {
        std::vector<IMeshVertex*> vertices;
        std::vector<IMeshEdge*> edges;
        face->getEdgeVector(edges);
        // Neighbouring edges share a vertex, so the set keeps each one from being listed twice: a
        // loop of four edges has eight ends but four vertices.
        std::set<IMeshVertex*, ById> seen;
        for (IMeshEdge* edge : edges) {
            if (edge == nullptr)
                continue;
            IMeshVertex* ends[2] = {nullptr, nullptr};
            edge->queryVertices(ends);
            for (IMeshVertex* vertex : ends)
                if (vertex != nullptr && seen.insert(vertex).second)
                    vertices.push_back(vertex);
        }
        for (IMeshVertex* vertex : vertices) {
            if (vertex->queryNode() == nullptr) {
                (void)vertex->queryId();
                continue;
            }
            // Without point elements on the vertices there is nothing to
            // release.
            (void)queryPointElement(vertex);
        }
    } catch (...) {
        qorRethrowIfNotBuiltOrAborted();
        int code = 0;
        if (qorIntegerCodeOfCurrentException(code)) {
            REPORT_WARNING(kModule, code, face->queryAppId(), kSurfaceEntity);
            return code;
        }
        return 0;
    }
    return 0;
}

// Takes the mesh off sliver faces and sets them to the node-loop method, so that a later call of
// mesh sorts them into that group. The count is added to and not reset, so the caller must
// initialise it and give the array room for count further faces. A set sliver-face option turns
// the search off.
int qorSurfaceGeneralMesher::collectSliverFaces(int count, IMeshFace** faces, int* foundCount, IMeshFace** found)
{
    qorVolumeMesherOptions* options = qorVolumeMesherOptions::getInstance();
    if (options != nullptr && options->querySliverFaceOption())
        return 0;
    if (count < 1 || faces == nullptr || foundCount == nullptr || found == nullptr)
        return 0;
    try {
        for (int i = 0; i < count; ++i) {
            IMeshFace* face = faces[i];
            // The limit itself is not a sliver: a minimum stretch of 0.004 is taken, 0.006 is not.
            // The negated comparison also passes over a value that is not a number.
            if (face == nullptr || !face->isMeshed() || !(face->queryMinStretch() < kSliverStretch))
                continue;
            face->deleteMesh(true);
            face->setMeshingMethod(kNodeLoopMethod);
            // The face is stored after its mesh was deleted and its method changed, so on an
            // exception the list holds only faces that are fully reset.
            found[(*foundCount)++] = face;
        }
    } catch (...) {
        qorRethrowIfNotBuiltOrAborted();
        return 1;
    }
    return 0;
}

// Acts only with feature abstraction on, and only on faces with ridge curve definitions. State 2
// is kept; any other state goes back to 0.
void qorSurfaceGeneralMesher::resetMappedFallbacks(int count, IMeshFace** faces)
{
    if (qorOptionCache::getFeatureAbstraction() == 0 || faces == nullptr)
        return;
    for (int i = 0; i < count; ++i) {
        IMeshFace* face = faces[i];
        if (face != nullptr && face->queryNumRidgeCurveDefs() > 0 && queryMappedFallback(face) != 2)
            setMappedFallback(face, 0);
    }
}

// The first exception other than an abort ends the loop with 1, so the faces after it stay
// unprepared. A null array counts as nothing to do.
int qorSurfaceGeneralMesher::prepareFaceSizes(int count, IMeshFace** faces)
{
    try {
        for (int i = 0; i < count && faces != nullptr; ++i)
            if (faces[i] != nullptr)
                CUtilMeshFace::prepareFaceSizeData(faces[i]);
    } catch (...) {
        qorRethrowIfNotBuiltOrAborted();
        return 1;
    }
    return 0;
}

// Sets the Cartesian flag on suitable faces, which computePatchGroundTruth later passes over. The
// answer is that of the last face tested, not a sum over the list, and an exception other than an
// abort gives 0.
int qorSurfaceGeneralMesher::markCartesianFaces(int count, IMeshFace** faces)
{
    qorMeshToolFactory* tools = qorMeshToolFactory::getInstance();
    // A missing tool factory does not block the pass; only a factory that reports another mode
    // than surface does.
    if (qorOptionCache::getMesherOption() != 1 || (tools != nullptr && tools->getMeshingMode() != kSurfaceMode) ||
        qorOptionCache::getMultiblockOption() != 1)
        return 0;
    int result = 0;
    try {
        std::vector<IMeshFace*> virtualFaces;
        for (int i = 0; i < count && faces != nullptr; ++i) {
            IMeshFace* face = faces[i];
            // A seam alone doesn't exclude a face, as a cylinder-like one may have it. However,
            // isCylinderLike accepts any face with a repeated edge, so this pair of tests turns no
            // face away.
            if (face == nullptr || face->queryNumInteriorHardPoints() > 0 || hasBlockMarkA(face) || face->isDimple() ||
                (hasSeamEdge(face) && !isCylinderLike(face)) || face->isFillet() || hasBlockMarkB(face) ||
                face->isCircleShaped() || CUtilMeshFace::hasNodeSizeControl(face, nullptr, nullptr))
                continue;
            // A face marked in an earlier pass is left alone, along with its virtual faces, so
            // repeated runs don't mark it again.
            if ((face->queryMeshFaceStatus() & kCartesianFlag) != 0)
                continue;
            // Narrow faces are left out unless they are strips.
            if (CUtilMeshFace::isNarrowFace(face, false) && !isStripFace(face))
                continue;
            result = CUtilMeshFace::isCartesianCandidate(face, 0) ? 1 : 0;
            if (result == 0)
                continue;
            face->setMeshFaceStatus(kCartesianFlag);
            if (!face->isBoxWithHole())
                continue;
            const int n = face->queryNumVirtualFaces();
            // The vector is reused from face to face; assigning nulls clears the previous face's
            // entries, so a slot that isn't filled is skipped below.
            virtualFaces.assign(static_cast<size_t>(n > 0 ? n : 0), nullptr);
            const int got = n > 0 ? face->getVirtualFaces(virtualFaces.data()) : 0;
            for (int k = 0; k < got && k < n; ++k) {
                IMeshFace* part = virtualFaces[static_cast<size_t>(k)];
                if (part != nullptr && isImprintKind2(part))
                    part->setMeshFaceStatus(kImprintedVirtualFaceFlags);
            }
        }
    } catch (...) {
        qorRethrowIfNotBuiltOrAborted();
        return 0;
    }
    return result;
}

// Stops at the first candidate, as mesh only needs to know whether imprinting is worth starting.
bool qorSurfaceGeneralMesher::hasImprintCandidates(int count, IMeshFace** faces)
{
    for (int i = 0; i < count && faces != nullptr; ++i)
        if (faces[i] != nullptr && CUtilMeshFace::isImprintCandidate(faces[i]))
            return true;
    return false;
}

// The imprinter's answer is dropped and 0 is returned in every case. The faces for the
// decomposition are collected after the imprinting, so that the collection sees its outcome.
int qorSurfaceGeneralMesher::imprintBoxes(int count, IMeshFace** faces)
{
    AFaceImprinter imprinter;
    imprinter.setShaperKind(1);
    (void)imprinter.imprintFaces(count, faces);
    collectFacesForDecomposition(count, faces);
    return 0;
}

// Passes on only faces with exactly two loops, such as an outer boundary and one hole, and only
// for shape kinds 9 and 11. A failure gives 1 and leaves the remaining faces unprepared.
int qorSurfaceGeneralMesher::prepareTwoLoopFaces(int count, IMeshFace** faces)
{
    try {
        for (int i = 0; i < count && faces != nullptr; ++i) {
            IMeshFace* face = faces[i];
            if (face == nullptr || face->queryNumLoops() != 2)
                continue;
            const int kind = queryShapeKind(face);
            if (kind == 9 || kind == 11)
                CUtilMeshFace::prepareTwoLoopFace(face);
        }
    } catch (...) {
        qorRethrowIfNotBuiltOrAborted();
        return 1;
    }
    return 0;
}

// Works only in host-patch mode. Faces with the Cartesian flag are skipped, so markCartesianFaces
// has to run first for that test to count. The answer is that of the last face computed, 0 if
// there was none, or 1 after an exception other than an abort.
int qorSurfaceGeneralMesher::computePatchGroundTruth(int count, IMeshFace** faces, double value)
{
    if (!qorRunState::isHostPatchMode())
        return 0;
    int result = 0;
    try {
        for (int i = 0; i < count && faces != nullptr; ++i) {
            IMeshFace* face = faces[i];
            if (face == nullptr || face->isFillet() || hasBlockMarkA(face) || hasBlockMarkB(face) ||
                face->isCircleShaped() || isStripFace(face) || face->isDimple() ||
                (face->queryMeshFaceStatus() & kCartesianFlag) != 0)
                continue;
            result = computeFaceGroundTruth(face, value);
        }
    } catch (...) {
        qorRethrowIfNotBuiltOrAborted();
        return 1;
    }
    return result;
}
