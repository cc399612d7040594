/*
 * Runs the multiblock decomposition as tables of passes, each called over the whole face array,
 * with the first non-zero answer ending the run. The general entry picks a table from the meshing
 * mode and the requested type, sets the run state to started and hands the table to the run entry,
 * which deletes new meshes after a failure. Type 3 goes round the tables to the core
 * decomposition. A guard object sets the state to complete on the way out, and a call that finds
 * the state complete returns 0 at once. The mapped entry shares the tables and the run entry
 * through the driver functions here.
 */
#include "qorMultiblockDecomposition.h"

#include "qorBoxShaperDecomposition.h"

#include <vector>

#include "IMeshFace.h"
#include "qorCylinderCuts.h"
#include "qorDebugWrappers.h"
#include "qorMedialCurvaturePasses.h"
#include "qorMeshToolFactory.h"
#include "qorMultiblockCleanup.h"
#include "qorMultiblockDriver.h"
#include "qorMultiblockFace.h"
#include "qorMultiblockShapeMarks.h"
#include "qorOptionCache.h"
#include "qorPassFaceTests.h"
#include "qorProgressMonitor.h"
#include "qorShapePrepasses.h"
#include "qorRunState.h"
#include "qorSingleLoopSplitVertices.h"
#include "qorSmartBoundarySeeder.h"
#include "qorSplitEdges.h"
#include "qorVirtualFaceBuilding.h"
#include "qor_error.h"

namespace {

constexpr int kTetMode = 0;
constexpr int kSurfaceMode = 3;
constexpr int kVolumeMode = 4;
constexpr int kMapModeA = 6;
constexpr int kMapModeB = 7;
constexpr int kDecomposingTask = 27;
constexpr int kBoundarySeedingMode = 4;
constexpr int kCorePasses = 2;
constexpr int kMaxAnnularPairs = 8;
constexpr int kMaxCircularPairs = 1;
const char* const kCompletionText = "Multiblock decomposition and virtual face building complete...\n";

// Puts the seeder, which takes a mode first, into the two-argument form that the pass tables need.
int seedBoundaries(int faceCount, IMeshFace** faces)
{
    return qorSmartBoundarySeeder::seedFaceBoundaries(kBoundarySeedingMode, faceCount, faces);
}

// The closing passes answer nothing.
int removeUnusedSplitVertices(int faceCount, IMeshFace** faces)
{
    multiblockRemoveUnusedSplitVertices(faceCount, faces);
    return 0;
}

int averageSplitVertexSizes(int faceCount, IMeshFace** faces)
{
    multiblockAverageSplitVertexSizes(faceCount, faces);
    return 0;
}

int finishFaces(int faceCount, IMeshFace** faces)
{
    multiblockFinishFaces(faceCount, faces);
    return 0;
}

// Binds the pair limit, because a table entry can pass on just the count and the array. The
// circular wrapper below does the same with its own limit.
int prepareAnnularFaces(int faceCount, IMeshFace** faces)
{
    return multiblockPrepareAnnularFaces(faceCount, faces, kMaxAnnularPairs);
}

int prepareCircularFaces(int faceCount, IMeshFace** faces)
{
    return multiblockPrepareCircularFaces(faceCount, faces, kMaxCircularPairs);
}

// The pass name is the spelling of the function. Wrapped passes are written out in the tables
// instead, so that they carry the name of the pass they call and not that of the wrapper.
#define QOR_PASS(fn, clean) qorMultiblockPass{#fn, fn, clean}

// The order matters: split vertices are found first, then split edges are made from them, the
// faces are cleaned, and the virtual faces are built last. Unused split vertices go only after
// that, when it is settled which ones an edge uses. The clean flag is set from the search for
// split vertices up to the making of split edges, the stretch that can leave half-made split data.
const qorMultiblockPass kTypeOne[] = {
    QOR_PASS(multiblockPrepareBeadFaces, false),
    qorMultiblockPass{"multiblockPrepareAnnularFaces", prepareAnnularFaces, false},
    qorMultiblockPass{"multiblockPrepareCircularFaces", prepareCircularFaces, false},
    qorMultiblockPass{"seedFaceBoundaries", seedBoundaries, false},
    QOR_PASS(multiblockFindSingleLoopSplitVertices, true),
    QOR_PASS(pairSplitVerticesByMedialAxis, true),
    QOR_PASS(findCurvatureSizedSplitVertices, true),
    QOR_PASS(cutPeriodicFacesAtSeam, true),
    QOR_PASS(multiblockCreateSplitEdges, true),
    QOR_PASS(multiblockCleanFaces, false),
    QOR_PASS(multiblockSplitEdgesAtSoftPoints, false),
    QOR_PASS(multiblockBuildVirtualFaces, false),
    qorMultiblockPass{"multiblockRemoveUnusedSplitVertices", removeUnusedSplitVertices, false},
    qorMultiblockPass{"multiblockAverageSplitVertexSizes", averageSplitVertexSizes, false},
};

// Marking runs ahead of the cutting passes so that the cylinder marks and fits are stored on the
// faces by then. This is the one table that ends with the finishing pass for cylindrical faces.
const qorMultiblockPass kTypeTwo[] = {
    QOR_PASS(multiblockMarkAnalyticCylinderFaces, false),
    QOR_PASS(cutPeriodicFacesAtSeam, true),
    QOR_PASS(cutAnalyticCylinderFaces, true),
    QOR_PASS(multiblockCreateSplitEdges, true),
    QOR_PASS(multiblockCleanFaces, false),
    QOR_PASS(multiblockSplitEdgesAtSoftPoints, false),
    QOR_PASS(multiblockBuildVirtualFaces, false),
    qorMultiblockPass{"multiblockRemoveUnusedSplitVertices", removeUnusedSplitVertices, false},
    qorMultiblockPass{"multiblockAverageSplitVertexSizes", averageSplitVertexSizes, false},
    qorMultiblockPass{"multiblockFinishFaces", finishFaces, false},
};

// Has no seeding pass, so the pairing works with the boundaries as they are handed in.
const qorMultiblockPass kMappedOne[] = {
    QOR_PASS(pairSplitVerticesByMedialAxis, true),
    QOR_PASS(multiblockCreateSplitEdges, true),
    QOR_PASS(multiblockCleanFaces, false),
    QOR_PASS(multiblockSplitEdgesAtSoftPoints, false),
    QOR_PASS(multiblockBuildVirtualFaces, false),
    qorMultiblockPass{"multiblockRemoveUnusedSplitVertices", removeUnusedSplitVertices, false},
    qorMultiblockPass{"multiblockAverageSplitVertexSizes", averageSplitVertexSizes, false},
};

const qorMultiblockPass kMappedTwo[] = {
    qorMultiblockPass{"seedFaceBoundaries", seedBoundaries, false},
    QOR_PASS(multiblockFindSingleLoopSplitVertices, true),
    QOR_PASS(pairSplitVerticesByMedialAxis, true),
    QOR_PASS(multiblockCreateSplitEdges, true),
    QOR_PASS(multiblockCleanFaces, false),
    QOR_PASS(multiblockSplitEdgesAtSoftPoints, false),
    QOR_PASS(multiblockBuildVirtualFaces, false),
    qorMultiblockPass{"multiblockRemoveUnusedSplitVertices", removeUnusedSplitVertices, false},
    qorMultiblockPass{"multiblockAverageSplitVertexSizes", averageSplitVertexSizes, false},
};

// Like the second mapped table but without the medial-axis pairing.
const qorMultiblockPass kMappedOther[] = {
    qorMultiblockPass{"seedFaceBoundaries", seedBoundaries, false},
    QOR_PASS(multiblockFindSingleLoopSplitVertices, true),
    QOR_PASS(multiblockCreateSplitEdges, true),
    QOR_PASS(multiblockCleanFaces, false),
    QOR_PASS(multiblockSplitEdgesAtSoftPoints, false),
    QOR_PASS(multiblockBuildVirtualFaces, false),
    qorMultiblockPass{"multiblockRemoveUnusedSplitVertices", removeUnusedSplitVertices, false},
    qorMultiblockPass{"multiblockAverageSplitVertexSizes", averageSplitVertexSizes, false},
};

#undef QOR_PASS

// The length comes from the array type, so a pass added to a table is counted without further
// edits. The tables have static storage: the returned pointer stays valid and must not be freed.
template <int N>
const qorMultiblockPass* sequence(const qorMultiblockPass (&passes)[N], int* count)
{
    if (count != nullptr)
        *count = N;
    return passes;
}

// Announces the whole batch in one report, with the last face standing for it. The count is tested
// first because an empty batch would index element -1.
void reportProgress(qorMeshToolFactory* tools, int faceCount, IMeshFace** faces)
{
    qorProgressMonitor* monitor = tools->getProgressMonitor();
    if (monitor == nullptr)
        return;
    monitor->setCurrentTask(kDecomposingTask);
    if (faceCount > 0)
        monitor->reportFaceMeshing(faceCount, faceCount, faces[faceCount - 1]);
}

// A frozen face counts as holding a mesh even when it is not meshed, so a failed run leaves it
// alone.
bool keepsItsMesh(IMeshFace* face)
{
    return face->isMeshed() || face->isFrozen();
}

// The faces that hold no mesh of their own when the entry accepts them: a
// failure takes only their meshes, a face handed in meshed keeps its own.
std::vector<IMeshFace*> unmeshedFaces(int faceCount, IMeshFace** faces)
{
    std::vector<IMeshFace*> out;
    out.reserve(static_cast<size_t>(faceCount));
    for (int i = 0; i < faceCount; ++i)
        if (faces[i] != nullptr && !keepsItsMesh(faces[i]))
            out.push_back(faces[i]);
    return out;
}

void deleteMeshes(const std::vector<IMeshFace*>& faces)
{
    for (IMeshFace* face : faces)
        face->deleteMesh(true);
}

// The state becomes complete when the entry leaves, whatever the outcome
// (also when an unbuilt part or an abort request ends it).
struct CompleteOnExit {
    // Runs on each way out of the scope, exceptions included, so the state cannot stay at 1 after
    // the entry has left.
    ~CompleteOnExit()
    {
        qorRunState::setMultiblockState(2);
        qorDebugWriteProgressText(kCompletionText);
    }
};

}  // namespace

// An unknown type gives a null table and a count of 0, which the sequence runner takes as nothing
// to do. The count pointer may be null.
const qorMultiblockPass* qorMultiblockGeneralSequence(unsigned type, int* count)
{
    if (type == 1)
        return sequence(kTypeOne, count);
    if (type == 2)
        return sequence(kTypeTwo, count);
    if (count != nullptr)
        *count = 0;
    return nullptr;
}

const qorMultiblockPass* qorMultiblockMappedSequence(int type, int* count)
{
    if (type == 1)
        return sequence(kMappedOne, count);
    if (type == 2)
        return sequence(kMappedTwo, count);
    // Unlike the general lookup there is no unknown type here: any value other than 1 and 2 gets
    // this table.
    return sequence(kMappedOther, count);
}

// Example: if the third pass answers 5 and asks for cleaning, the cleaner runs, 5 is thrown and
// the fourth pass does not start.
void qorMultiblockRunSequence(const qorMultiblockPass* passes, int passCount, int faceCount, IMeshFace** faces,
                              int (*cleaner)(int, IMeshFace**))
{
    for (int i = 0; i < passCount; ++i) {
        const qorMultiblockPass& pass = passes[i];
        int result = 0;
        try {
            result = pass.run(faceCount, faces);
        } catch (...) {
            // An exception that carries an integer is turned into a normal answer and handled
            // below. Any other kind leaves from here at once, without the cleaner.
            if (!qorIntegerCodeOfCurrentException(result))
                throw;
        }
        if (result == 0)
            continue;
        if (pass.cleanOnFailure && cleaner != nullptr) {
            // The cleaner must not hide the reason for the failure: its answer is dropped and its
            // ordinary exceptions end here, so the code thrown afterwards is still that of the
            // pass.
            try {
                (void)cleaner(faceCount, faces);
            } catch (...) {
                qorRethrowIfNotBuiltOrAborted();
            }
        }
        throw result;
    }
}

int qorMultiblockRunEntry(const qorMultiblockPass* passes, int passCount, int faceCount, IMeshFace** faces,
                          bool mapped)
{
    std::vector<IMeshFace*> unmeshed;
    int result = 0;
    try {
        // The list has to be taken before the first pass runs. Afterwards a mesh made by a pass
        // could not be told from one the caller handed in.
        unmeshed = unmeshedFaces(faceCount, faces);
        qorMultiblockRunSequence(passes, passCount, faceCount, faces, multiblockCleanFaces);
        // Success leaves through the handler as well, as the integer 0, so that one place turns
        // all outcomes into a result.
        throw 0;
    } catch (...) {
        // The exceptions this lets through leave the function before the meshes are deleted. Of
        // the rest, those without an integer code become 1.
        qorRethrowIfNotBuiltOrAborted();
        if (!qorIntegerCodeOfCurrentException(result))
            result = 1;
    }
    if (result == 0)
        return 0;
    deleteMeshes(unmeshed);
    // A pass code of 7 comes back as 7 from the general entry and as 1 from the mapped one.
    return mapped ? 1 : result;
}

int qorMultiblockDecomposeFaces(unsigned type, int faceCount, IMeshFace** faces)
{
    qorMeshToolFactory* tools = qorMeshToolFactory::getInstance();
    if (tools == nullptr)
        return 1;
    // Mode 3 runs types 1 and 3 as asked, mode 0 runs type 2 for a request of 1 or 2, and mode 4
    // accepts type 2. Other combinations leave run at 0 and answer 0, even with bad arguments,
    // since those are checked later.
    const int mode = tools->getMeshingMode();
    unsigned run = 0;
    if (mode == kSurfaceMode && (type == 1 || type == 3))
        run = type;
    else if (mode == kTetMode && (type == 1 || type == 2))
        run = 2;
    else if (mode == kVolumeMode && type == 2)
        run = 2;
    if (run == 0)
        return 0;
    if (qorRunState::isMultiblockComplete())
        return 0;
    if (faceCount < 0 || (faceCount > 0 && faces == nullptr))
        return 1;

    // Set after all the early returns, so a rejected call leaves the run state as it was. The
    // guard must live to the end of the function, hence a named object.
    qorRunState::setMultiblockState(1);
    CompleteOnExit complete;
    for (int i = 0; i < faceCount; ++i) {
        IMeshFace* face = faces[i];
        // Only type 3 gets past this test; for the other types the loop changes nothing.
        if (face == nullptr || keepsItsMesh(face) || run != 3)
            continue;
        if (face->isBead() || face->isAnnular() || face->isCircular() || face->hasHostMarker() ||
            qorPassFaceTests::isMapMeshRequested(face) || face->isBlockDecomposed())
            continue;
        face->setBlockDecomposed(0);
    }
    reportProgress(tools, faceCount, faces);

    // The core run does not go through the run entry, so its answer is returned unchanged and no
    // meshes are deleted here.
    if (run == 3)
        return decomposeMultiblockFaces(faceCount, faces, kCorePasses);

    int passCount = 0;
    const qorMultiblockPass* passes = qorMultiblockGeneralSequence(run, &passCount);
    return qorMultiblockRunEntry(passes, passCount, faceCount, faces, false);
}

int prepareHostPatchFaces(int faceCount, IMeshFace** faces)
{
    // The preparation acts only in host patch mode.
    if (!qorRunState::isHostPatchMode())
        return 0;
    if (faceCount <= 0 || faces == nullptr)
        return 0;
    return multiblockMarkHostType14Neighbours(faceCount, faces);
}

// The clean-up's answer is dropped because this entry returns nothing, so the caller does not
// learn that an exception cut it short.
void collectFacesForDecomposition(int faceCount, IMeshFace** faces)
{
    if (faceCount < 1 || faces == nullptr)
        return;
    (void)removeBoxImprintSoftPoints(faceCount, faces);
}

int decomposeVirtualFace(IMeshFace* face, int* code) { return shaperSplitVirtualFace(face, code); }

