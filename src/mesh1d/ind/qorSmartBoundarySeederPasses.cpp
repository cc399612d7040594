// Face-set passes of the smart boundary seeding: the seeding driver, the
// loop imprint of multiblock faces, the interval-count matching of two-loop
// faces and the twelve-interval rule of single-loop convex faces.
#include "qorSmartBoundarySeeder.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "CUtilMeshFace.h"
#include "IFace.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "IMeshLoop.h"
#include "qorDebugWrappers.h"
#include "qorMeshToolFactory.h"
#include "qorOptionCache.h"
#include "qorProgressMonitor.h"
#include "qorReportChannels.h"
#include "qorRunState.h"
#include "qor_error.h"

namespace {

constexpr double kTiny = 1.0 / 8388608.0;                // 2^-23
constexpr double kTinier = 1.0 / 4503599627370496.0;     // 2^-52
constexpr int kSurfaceMeshingMode = 3;
constexpr int kSeedingTask = 26;
constexpr int kDiscretisationFailed = 129;
// Loops whose lengths differ by this factor or more are not given equal counts, as the node
// spacings would differ just as much.
constexpr double kLoopLengthRatioLimit = 3.0;
constexpr int kConvexLoopIntervals = 12;

enum SeedingState { kSeedingRunning = 1, kSeedingComplete = 2 };

// Sizes the list by the announced number of loops, then cuts it to the number fetched. Entries may
// still be null, so the callers check them.
std::vector<IMeshLoop*> loopsOf(IMeshFace* face)
{
    std::vector<IMeshLoop*> loops(static_cast<size_t>(std::max(face->queryNumLoops(), 0)), nullptr);
    if (!loops.empty())
        loops.resize(static_cast<size_t>(std::max(face->getLoops(loops.data()), 0)));
    return loops;
}

// The geometry face's own mark (a volume-repair wall face carries 1).
bool isGeometryFlagged(IMeshFace* face)
{
    IFace* geometry = face->queryGeomFace();
    return geometry != nullptr && geometry->queryRepairFlag() == 1;
}

// The face marked by the multiblock decomposition for block data.
bool isMultiblockMarked(IMeshFace* face) { return face->queryMultiblockState(nullptr) != 0; }

// Blocks the decomposition stored on the face.
int countBlocks(IMeshFace* face) { return face->queryNumVirtualFaces(); }

// Faces the per-face seeding work leaves alone.
bool passesFaceFilter(IMeshFace* face) { return !face->isFillet() && !isGeometryFlagged(face); }

bool hasSeamMasterEdges(IMeshFace* face)
{
    // Only the yes or no is wanted; the edges found are dropped.
    std::vector<IMeshEdge*> edges;
    return CUtilMeshFace::getSeamMasterEdges(face, edges);
}

bool hasConvexLoops(IMeshFace* face)
{
    // The test is for a circular loop, in spite of the name; the centre and radius it finds are
    // not used.
    double centre[2] = {0.0, 0.0};
    double radius = 0.0;
    return CUtilMeshFace::detectCircularLoop(face, centre, &radius);
}

bool isCountControlled(IMeshLoop* loop) { return loop->hasEdgeWithHostIntervals(); }

// Gap sizing and ring imprinting of pass 6, then the boundaries meshed
// again.  False when the discretisation of some face failed.
bool seedMappedHoleRings(int count, IMeshFace** faces)
{
    // The rings are measured against boundary nodes, so the boundaries must be meshed first. If
    // that fails, nothing is sized and the edge meshes are not cleared here.
    if (qorSmartBoundarySeeder::discretizeFaceBoundaries(count, faces) != 0)
        return false;
    for (int i = 0; i < count; ++i) {
        IMeshFace* face = faces[i];
        if (face == nullptr || !passesFaceFilter(face) || !face->hasMappedHoles())
            continue;
        // Sizing comes first because the imprint paves with the ring depth that it stores. Both
        // results are dropped, so a face that fails doesn't hold up the others.
        qorSmartBoundarySeeder::sizeMappedHoleGaps(face);
        qorSmartBoundarySeeder::imprintMappedHoleRings(face);
    }
    // The meshes made above served only for measuring; clearing them lets the boundaries be meshed
    // afresh with the new settings. The filtered faces are cleared too, as they were all
    // discretised.
    for (int i = 0; i < count; ++i)
        if (faces[i] != nullptr)
            CUtilMeshFace::clearBoundaryEdgeMeshes(faces[i], false, false, false);
    return true;
}

// Clocking of pass 5; false when the discretisation of some face failed.
bool clockFaces(int count, IMeshFace** faces)
{
    if (qorSmartBoundarySeeder::discretizeFaceBoundaries(count, faces) != 0)
        return false;
    // The clocking stores offsets on start vertices, which can only take effect once the temporary
    // edge meshes are cleared below and made again.
    for (int i = 0; i < count; ++i) {
        IMeshFace* face = faces[i];
        if (face != nullptr && passesFaceFilter(face) && !CUtilMeshFace::hasKind4EdgeRecord(face))
            qorSmartBoundarySeeder::clockMappedHoles(face);
    }
    for (int i = 0; i < count; ++i)
        if (faces[i] != nullptr)
            CUtilMeshFace::clearBoundaryEdgeMeshes(faces[i], false, false, false);
    return true;
}

}  // namespace

// Runs one pass over the face set. Each pass that gets by the two tests imprints the multiblock
// faces; pass 0 adds the loop proximity, pass 5 the clocking or the count matching, passes 1 to 4
// nothing, and other numbers the hole rings and then the matching. The shared seeding state is set
// to running at the start and to complete at the end, except after a successful clocking.
int qorSmartBoundarySeeder::seedFaceBoundaries(int pass, int count, IMeshFace** faces)
{
    qorMeshToolFactory* tools = qorMeshToolFactory::getInstance();
    if (tools == nullptr || tools->getMeshingMode() != kSurfaceMeshingMode)
        return 0;
    // Once the state is complete, later calls do nothing, apart from pass 4.
    if (qorRunState::isBoundarySeedingComplete() && pass != 4)
        return 0;
    // With a count of 0 the loops below don't run, and the last face isn't looked up for the
    // progress report.
    if (faces == nullptr || count < 0)
        count = 0;

    qorRunState::setBoundarySeedingState(kSeedingRunning);
    int result = 0;
    try {
        // Decides in pass 5 between clocking and matching; in the default branch it is a condition
        // for the ring work.
        bool hasHoles = false;
        for (int i = 0; i < count && !hasHoles; ++i)
            hasHoles = faces[i] != nullptr && faces[i]->hasMappedHoles();

        if (qorProgressMonitor* progress = tools->getProgressMonitor()) {
            progress->setCurrentTask(kSeedingTask);
            progress->reportFaceMeshing(count, count, count > 0 ? faces[count - 1] : nullptr);
        }

        imprintMultiblockFaceLoops(count, faces);

        switch (pass) {
        case 0:
            for (int i = 0; i < count; ++i)
                if (faces[i] != nullptr)
                    faces[i]->imprintLoopProximity(0);
            break;
        case 1:
        case 2:
        case 3:
        case 4:
            break;
        case 5:
            // Without mapped holes there is nothing to clock, so the matching is done now and the
            // seeding ends with this pass.
            if (!hasHoles) {
                result = matchTwoLoopIntervalCounts(count, faces);
                break;
            }
            if (!clockFaces(count, faces)) {
                result = kDiscretisationFailed;
                break;
            }
            // Seeding goes on in pass 6.
            return 0;
        default: {
            bool trigger = false;
            // Called without output arguments as a plain test; one face with such loops is enough.
            for (int i = 0; i < count && hasHoles && !trigger; ++i)
                trigger = faces[i] != nullptr && CUtilMeshFace::getMappedHoleLoops(faces[i], nullptr, nullptr);
            // Ring work needs mapped holes and either the option or the trigger. The && makes it
            // run only then, and a failure skips the matching below.
            if ((qorOptionCache::isTargetMELQuadMeshingOn() != 0 || trigger) && hasHoles &&
                !seedMappedHoleRings(count, faces)) {
                result = kDiscretisationFailed;
                break;
            }
            result = matchTwoLoopIntervalCounts(count, faces);
            break;
        }
        }
    } catch (...) {
        // A gap of the build or the host's abort goes on, after the state
        // is closed as for any other failure.
        try {
            // The inner try is there to set the state before the exception leaves; without it an
            // abort would leave the seeding marked as running.
            qorRethrowIfNotBuiltOrAborted();
        } catch (...) {
            qorRunState::setBoundarySeedingState(kSeedingComplete);
            throw;
        }
        // Other failures become a return value: the thrown integer, or 1 if there is none.
        int code = 0;
        result = qorIntegerCodeOfCurrentException(code) ? code : 1;
    }
    qorRunState::setBoundarySeedingState(kSeedingComplete);
    qorDebugWriteProgressText("Smart boundary seeding complete...\n");
    return result;
}

void qorSmartBoundarySeeder::imprintMultiblockFaceLoops(int count, IMeshFace** faces)
{
    if (faces == nullptr)
        return;
    for (int i = 0; i < count; ++i) {
        IMeshFace* face = faces[i];
        // Only marked faces on which no blocks are stored yet are imprinted; faces with blocks are
        // left as they are.
        if (face != nullptr && isMultiblockMarked(face) && countBlocks(face) == 0)
            face->imprintLoopProximity(3);
    }
}

// Gives both loops of a two-loop face the same number of intervals by redistributing one of them.
// The first part chooses the loop to change and the count to use, the second refuses pairs for
// which the new spacing would be out of bounds. Returns 0, or 1 after a logged failure, which also
// ends the work on the remaining faces.
int qorSmartBoundarySeeder::matchTwoLoopIntervalCounts(int count, IMeshFace** faces)
{
    // Declared outside the try so that the message in the catch can name the last marked face
    // reached.
    int lastMarkedId = 0;
    try {
        if (faces == nullptr)
            return 0;
        const double maxSize = qorOptionCache::getMaxElementSize();
        for (int i = 0; i < count; ++i) {
            IMeshFace* face = faces[i];
            if (face == nullptr || !isMultiblockMarked(face))
                continue;
            lastMarkedId = face->queryAppId();
            const double faceSize = face->queryMinElementSize();
            // Faces that already have blocks or a mesh, are frozen, or carry interior points or
            // special marks are not to be changed.
            if (countBlocks(face) != 0 || face->queryNumLoops() != 2 || face->isFrozen() || face->isMeshed() ||
                face->isSeamFace() > 0 || face->queryWallState() == 2 || face->isFillet() ||
                face->queryNumInteriorHardPoints() > 0 || isGeometryFlagged(face))
                continue;
            const std::vector<IMeshLoop*> loops = loopsOf(face);
            if (loops.size() != 2 || loops[0] == nullptr || loops[1] == nullptr)
                continue;
            IMeshLoop* first = loops[0];
            IMeshLoop* second = loops[1];
            const int p = first->queryNumIntervals();
            const int q = second->queryNumIntervals();

            // The loop that takes the other's count: a count-controlled loop,
            // or else the inner loop, gives its count.
            IMeshLoop* target = nullptr;
            int n = 0;
            // A loop without intervals has no count to give, so it takes the other's, even before
            // count control is looked at. With none on either side there is nothing to match.
            if (p <= 0 && q <= 0) {
                continue;
            } else if (p <= 0) {
                target = first;
                n = q;
            } else if (q <= 0) {
                target = second;
                n = p;
            } else if (isCountControlled(first)) {
                // Two controlled loops both have to keep their counts, so neither can be adapted.
                if (isCountControlled(second))
                    continue;
                target = second;
                n = p;
            } else if (isCountControlled(second)) {
                target = first;
                n = q;
            } else if (first->isOuterLoop()) {
                // With 20 intervals outside and 24 inside, neither controlled, the outer loop is
                // redistributed to 24.
                target = first;
                n = q;
            } else {
                target = second;
                n = p;
            }

            const double firstLength = first->queryLength();
            const double secondLength = second->queryLength();
            // Both lengths must be positive for the division below; the negated form also refuses
            // values that are not numbers.
            if (!(firstLength > kTiny) || !(secondLength > kTiny))
                continue;
            const double larger = std::max(firstLength, secondLength);
            const double smaller = std::min(firstLength, secondLength);
            // Lengths of 120 and 50 give 2.4 and go on, while 120 and 40 give exactly 3 and are
            // skipped.
            if (larger / smaller >= kLoopLengthRatioLimit)
                continue;

            // The spacing the changed loop would get: a length of 120 with 24 intervals gives 5.
            // It may not be below the face's minimum size or above the global maximum, each tested
            // only if it is set. n is positive here, as the choice above takes it only from a loop
            // that has intervals.
            const double spacing = target->queryLength() / n;
            // A loop with a frozen edge or with soft points of its own is not redistributed
            // either.
            if (target->hasFrozenEdge() || (faceSize > kTiny && faceSize > spacing) ||
                (maxSize > kTiny && spacing > maxSize) || target->queryNumLoopSoftPoints() != 0)
                continue;
            target->distributeIntervals(1, 0, &n);
            target->setCountMatched();
        }
        return 0;
    } catch (...) {
        qorRethrowIfNotBuiltOrAborted();
        char text[128];
        std::snprintf(text, sizeof(text), " Face %d - Throwing error from qorSmartBoundarySeeder - main call \n",
                      lastMarkedId);
        qorLogWrite(1, text);
        return 1;
    }
}

// Raises a single circular loop of 1 to 11 intervals to 12 when its length has room for 12
// elements of the face's size. Faces whose boundary is tied to something else, such as matched,
// frozen or seam edges or hard points, are left alone. Returns 1 on a failure that isn't passed
// on, and faces already changed stay so.
int qorSmartBoundarySeeder::seedSingleLoopConvexFaces(int count, IMeshFace** faces)
{
    try {
        if (faces == nullptr)
            return 0;
        for (int i = 0; i < count; ++i) {
            IMeshFace* face = faces[i];
            if (face == nullptr || face->queryNumLoops() != 1)
                continue;
            // The circle test stands last, so it runs only for faces that pass the other
            // conditions.
            if (CUtilMeshFace::hasMappedHoleLoop(face) || isGeometryFlagged(face) || hasSeamMasterEdges(face) ||
                face->hasMappedHoles() || CUtilMeshFace::hasEdgeSlavedToMaster(face) || face->hasHardPoints(1) ||
                face->isBlockDecomposed() || face->hasHostMarker() || CUtilMeshFace::hasFreeMatchedEdge(face) ||
                CUtilMeshFace::hasPairedFreeMatchEdge(face) || CUtilMeshFace::hasFrozenEdge(face) ||
                !hasConvexLoops(face))
                continue;
            const std::vector<IMeshLoop*> loops = loopsOf(face);
            if (loops.size() != 1 || loops[0] == nullptr)
                continue;
            IMeshLoop* loop = loops[0];
            const int current = loop->queryNumIntervals();
            // A loop with no intervals is not seeded here, and one with 12 or more is already fine
            // enough.
            if (current < 1 || current > 11)
                continue;
            // The face's own minimum size comes first, then the global target; without either the
            // face is skipped, as the ratio would have no divisor.
            double size = face->queryMinElementSize();
            if (!(size > kTinier))
                size = qorOptionCache::getTargetMELForQuadMeshing();
            if (!(size > kTinier))
                continue;
            const double ratio = loop->queryLength() / size;
            // With a size of 5 a loop of length 70 gives 14 and gets 12 intervals, while one of
            // length 50 gives 10 and keeps its count.
            if (!(ratio >= kConvexLoopIntervals))
                continue;
            // n = ratio truncated, lowered to even: at least 12 whenever the
            // ratio is, and then the loop gets exactly 12.
            int intervals = kConvexLoopIntervals;
            loop->distributeIntervals(1, 0, &intervals);
        }
        return 0;
    } catch (...) {
        qorRethrowIfNotBuiltOrAborted();
        return 1;
    }
}
