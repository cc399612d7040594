// Small tests of a face that decide its meshing route: its status bits,
// explicit counts and sizes, feature abstraction, flattening quality, narrow
// faces, host edge controls, virtual faces, boundary layers and patch mode,
// and the few route steps that mark or reset a face.
#include <algorithm>
#include <cmath>
#include <vector>

#include "CUtilMeshEdge.h"
#include "CUtilMeshFace.h"
#include "IEdge.h"
#include "IFace.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "IMeshLoop.h"
#include "qorBoundaryLayerMesher.h"
#include "qorFaceEntityLists.h"
#include "qorLoopTests.h"
#include "qorMeshToolFactory.h"
#include "qorMultiblockFace.h"
#include "qorOptionCache.h"
#include "qorRunState.h"
#include "qorVolumeMesherOptions.h"

namespace {

// Answers small questions about one mesh face so that callers can choose how to mesh it, and
// carries out a few route steps that change the face, an edge or the shared run state. The helpers
// at the top turn geometry and host controls into counts, sizes and flags, and the class methods
// combine them with the face's own state. Several answers also depend on the shared option, tool
// and run-state objects, so the same face can get another answer once the meshing mode changes.
// The status-bit tests accept a null face, while many of the others use the pointer at once and
// need a real one.
bool isCylindricalFace(IMeshFace* face)
{
    IFace* geometry = face->queryGeomFace();
    // Only the exact answer 1 counts as cylindrical, and a face without geometry does not.
    return geometry != nullptr && geometry->isCylindrical() == 1;
}

// The count and size the host gives on the surface of a fillet or
// cylindrical face (the count across it, the value along it).
int surfaceElementCount(IMeshFace* face) { return face->queryFilletElementCount(nullptr); }
double surfaceElementSize(IMeshFace* face) { return face->queryFilletValue(); }

// A face of host kind 1 with an explicit element count of its own.
bool hasExplicitFaceControls(IMeshFace* face)
{
    int kind = 0;
    // The kind is read only after the query succeeds, and a count of 0 means no control.
    return face->queryHostShape(&kind) && kind == 1 && face->queryLoopElementCount() > 0;
}

// Whether the meshing mode lets feature abstraction apply: always in
// tetrahedral meshing, by the host's option in surface meshing, else never.
int abstractionByMode(int mode)
{
    if (mode == 4)
        return 1;
    if (mode != 3)
        return 0;
    return qorOptionCache::getFeatureAbstraction() != 0 ? 1 : 0;
}

bool hasNoSurfaceCountOrSize(IMeshFace* face)
{
    // The negated comparison makes a NaN size count as no size, which size <= 0.0 would not.
    return surfaceElementCount(face) < 1 && !(surfaceElementSize(face) > 0.0);
}

// Lengths, areas and sizes at or below this count as zero.
constexpr double kZero = 1.1920928955078125e-7;  // 2^-23

bool hasStatusBit(IMeshFace* face, unsigned int bit)
{
    return face != nullptr && (face->queryMeshFaceStatus() & bit) != 0;
}

// The loops of the face's first loop family and its edges, in the face's
// order, without null entries.
std::vector<IMeshLoop*> faceLoops(IMeshFace* face) { return qorFaceLists::withoutNulls(qorFaceLists::loops(face)); }
std::vector<IMeshEdge*> faceEdges(IMeshFace* face) { return qorFaceLists::withoutNulls(qorFaceLists::edges(face)); }

// The host edge-control kind of a loop, 0 when it gives none.
int loopEdgeControlKind(IMeshLoop* loop)
{
    QOR_TzEdgeControlRecord record{};
    // A missing record and a record of kind 0 both give 0, so a caller that needs to know whether
    // a record exists must query the loop itself, as isImprintCandidate does.
    if (!loop->queryEdgeControlRecord(&record))
        return 0;
    return record.iKind;
}

}  // namespace

bool CUtilMeshFace::hasFailedToFlatten(IMeshFace* face) { return hasStatusBit(face, 0x8); }

bool CUtilMeshFace::hasDuplicatedFacets(IMeshFace* face) { return hasStatusBit(face, 0x80); }

bool CUtilMeshFace::isUnmeshable(IMeshFace* face) { return hasStatusBit(face, 0x100); }

bool CUtilMeshFace::hasFlatteningGenusFailure(IMeshFace* face) { return hasStatusBit(face, 0x200); }

bool CUtilMeshFace::isFrozenWithoutHostRecord(IMeshFace* face)
{
    // The bit test comes first because it turns a null face into false before the face is used.
    return hasStatusBit(face, 0x1) && face->queryNumFrozenElements() == 0;
}

bool CUtilMeshFace::isMeshedFromFacets(IMeshFace* face) { return face->isMeshed() && face->queryMeshingMethod() == 9; }

bool CUtilMeshFace::hasShaperCount(IMeshFace* face) { return face->queryNumShaperEntries() > 0; }

bool CUtilMeshFace::isVirtualFaceOnFlaggedSurface(IMeshFace* face)
{
    if (!face || !face->isVirtual())
        return false;
    IFace* geom = face->queryGeomFace();
    // Any non-zero answer passes here, unlike the == 1 test in isCylindricalFace.
    return geom != nullptr && geom->isCylindrical() != 0;
}

bool CUtilMeshFace::hasKind4EdgeRecord(IMeshFace* face) { return qorRunState::classifyPatchRemeshMode(face) == 2; }

bool CUtilMeshFace::hasExplicitCountOrSize(IMeshFace* face)
{
    if (face->queryLoopElementCount() >= 1 || face->queryLoopElementSize() > 0.0)
        return true;
    // The surface count and size are asked only of cylindrical faces, so a non-cylindrical fillet
    // that has nothing but these gives false.
    if (!isCylindricalFace(face))
        return false;
    return surfaceElementCount(face) >= 1 || surfaceElementSize(face) > 0.0;
}

int CUtilMeshFace::allowsFeatureAbstraction(IMeshFace* face)
{
    qorMeshToolFactory* tools = qorMeshToolFactory::getInstance();
    // Without a tool factory mode 4 is assumed, for which abstractionByMode gives 1, so the result
    // is then 1 on every path.
    const int mode = tools != nullptr ? tools->getMeshingMode() : 4;
    if (isCylindricalFace(face)) {
        // A count or size on the surface hands the decision to the mode: with a count of 6, mode 4
        // gives 1, and mode 3 gives 0 when the option is off.
        if (hasNoSurfaceCountOrSize(face))
            return 1;
        return abstractionByMode(mode);
    }
    if (!face->isFillet())
        return 1;
    return abstractionByMode(mode);
}

// Differs from allowsFeatureAbstraction in two ways: a face with explicit host controls takes the
// cylindrical path, and a fillet with too small a count is allowed before the mode is looked at.
int CUtilMeshFace::allowsFeatureAbstractionWithCounts(IMeshFace* face)
{
    qorMeshToolFactory* tools = qorMeshToolFactory::getInstance();
    if (tools == nullptr)
        return 1;
    const int mode = tools->getMeshingMode();
    if (isCylindricalFace(face) || hasExplicitFaceControls(face)) {
        if (hasNoSurfaceCountOrSize(face))
            return 1;
        return abstractionByMode(mode);
    }
    if (!face->isFillet())
        return 1;
    // A fillet's count runs around it: a quarter of it lies along a side.
    if (surfaceElementCount(face) / 4 < 1 && !(surfaceElementSize(face) > 0.0))
        return 1;
    // Reached by a fillet with a count of at least 4 or a positive size. The integer division
    // turns 3 into 0 and 4 into 1, so a count of 3 without a size has already returned 1.
    return abstractionByMode(mode);
}

double CUtilMeshFace::getMinElementSize(IMeshFace* face)
{
    double size = 0.0;
    face->queryElementSize(&size);
    return size * qorOptionCache::getMinElementSizeRatio();
}

bool CUtilMeshFace::isUnlistedVirtualFaceOf(IMeshFace* face, IMeshFace* other)
{
    if (face == nullptr || other == nullptr || !other->isVirtual() || other->queryBaseFace() != face)
        return false;
    const int count = face->queryNumVirtualFaces();
    if (count <= 0)
        return true;
    std::vector<IMeshFace*> listed(static_cast<size_t>(count), nullptr);
    // The returned number is clamped so that a negative or too large value cannot spoil the
    // resize. With a count of 5 and 3 returned, only the first three entries are searched.
    listed.resize(static_cast<size_t>(std::clamp(face->getVirtualFaces(listed.data()), 0, count)));
    return std::find(listed.begin(), listed.end(), other) == listed.end();
}

bool CUtilMeshFace::isLowFlatteningQualityFace(IMeshFace* face)
{
    qorVolumeMesherOptions* options = qorVolumeMesherOptions::getInstance();
    bool low = false;
    if (options != nullptr && options->getVolumeMesherType() == 6) {
        low = face->queryNumInteriorHardPoints() < 1;
    } else {
        // Starts at 0.0, so a face whose query writes no quality counts as low.
        double quality = 0.0;
        face->queryFlatteningResult(&quality);
        low = quality <= 0.1 || face->queryNumLoops() > 200;
    }
    // The edge scan runs only when it can still change the answer.
    return low && !hasPreMeshedOrMatchedEdge(face);
}

bool CUtilMeshFace::isNarrowFace(IMeshFace* face, bool narrowRegion)
{
    double perimeter = 0.0;
    for (IMeshLoop* loop : faceLoops(face))
        perimeter += loop->queryLength();
    // Area over perimeter is about half the width of a long strip: 10 by 2 gives 20 / 24 = 0.83.
    // With element size 1 that is below 1.2, hence narrow; with target size 1 the other branch
    // gets 0.42, just inside its range of 0.4 to 0.8.
    const double r = perimeter > kZero ? face->queryArea() / perimeter : 0.0;
    if (!narrowRegion) {
        double size = 0.0;
        face->queryElementSize(&size);
        // An unusable size gives a huge ratio, so the face is not called narrow.
        const double ratio = size > kZero ? r / size : 1e10;
        return ratio < 1.2;
    }
    ISuperMeshEdge* sides[4] = {nullptr, nullptr, nullptr, nullptr};
    // Only the returned number matters; the sides themselves are not used.
    if (face->getMapSides(sides) <= 0)
        return false;
    const double target = face->queryTargetSize();
    if (!(target > kZero))
        return false;
    const double ratio = r / (2.0 * target);
    return ratio > 0.4 && ratio < 0.8;
}

bool CUtilMeshFace::isVirtualFaceWithShortLoopPairs(IMeshFace* face)
{
    if (!face->isVirtual())
        return false;
    IMeshFace* base = face->queryBaseFace();
    if (base == nullptr || !base->isAnnular())
        return false;
    const int pairs = base->getAnnularData(nullptr, nullptr, nullptr);
    // The division drops a remainder: 5 / 2 is 2, so the base may have at most two virtual faces.
    return pairs / 2 >= base->queryNumVirtualFaces();
}

bool CUtilMeshFace::isImprintCandidate(IMeshFace* face)
{
    if (face->isVirtual() || face->isRepairFace())
        return false;
    for (IMeshLoop* loop : faceLoops(face)) {
        QOR_TzEdgeControlRecord record{};
        // Any record is enough, even one of kind 0, which getEdgeControlKind would pass over.
        if (loop->queryEdgeControlRecord(&record))
            return true;
    }
    return isMultiblockFace(face);
}

bool CUtilMeshFace::getEdgeControlKind(IMeshFace* face, int* kind)
{
    *kind = 0;
    for (IMeshLoop* loop : faceLoops(face)) {
        // The first loop with a non-zero kind wins, in the face's loop order; later loops are not
        // compared with it.
        const int k = loopEdgeControlKind(loop);
        if (k != 0) {
            *kind = k;
            return true;
        }
    }
    return false;
}

// The kind is written only once the face has passed the virtual, flag and two-loop tests. After an
// earlier false the caller's value is unchanged, so it must not be read then.
bool CUtilMeshFace::hasShortLoopPairControl(IMeshFace* face, int* kind)
{
    // A virtual face carries its virtual-parent mark as its shaper flag.
    if (!face->isVirtual() || !face->hasShaperFlag())
        return false;
    const std::vector<IMeshLoop*> loops = faceLoops(face);
    if (loops.size() != 2)
        return false;
    for (IMeshLoop* loop : loops) {
        *kind = loopEdgeControlKind(loop);
        if (*kind != 0)
            return true;
    }
    return false;
}

bool CUtilMeshFace::isOuterLoopStraight(IMeshFace* face, int dimension)
{
    // Outer loops are flagged from the flattened tessellation first.
    face->ensureOuterLoops();
    for (IMeshLoop* loop : faceLoops(face))
        if (loop->isOuterLoop())
            return loop->isDegenerate(dimension);
    return false;
}

bool CUtilMeshFace::isBoundaryLayerFace(IMeshFace* face)
{
    if (face->isFrozen())
        return true;
    if (face->queryMeshingMethod() == 9) {
        qorMeshToolFactory* tools = qorMeshToolFactory::getInstance();
        const int mode = tools != nullptr ? tools->getMeshingMode() : 4;
        // In mode 14 a face of method 9 is not accepted outright but goes on to the dependency and
        // mesher tests.
        if (mode != 14)
            return true;
    }
    int source = 0;
    if (face->queryDependencySource(&source))
        return true;
    qorBoundaryLayerMesher* mesher = qorBoundaryLayerMesher::getInstance();
    return mesher != nullptr && mesher->hasFace(face);
}

bool CUtilMeshFace::markFourSidedFaceWithTwoFlaggedEdges(IMeshFace* face)
{
    qorVolumeMesherOptions* options = qorVolumeMesherOptions::getInstance();
    if (options != nullptr && options->getVolumeMesherType() == 6)
        return false;
    if (face->queryNumEdges() != 4)
        return false;
    IFace* geom = face->queryGeomFace();
    // A cylindrical face returns true without getting the attribute flag, so true does not prove
    // that the face was marked.
    if (geom != nullptr && geom->isCylindrical() == 1)
        return true;
    if (face->queryNumLoops() > 1)
        return false;
    const std::vector<IMeshEdge*> edges = faceEdges(face);
    const auto flagged = std::count_if(edges.begin(), edges.end(),
                                       [](IMeshEdge* edge) { return (edge->queryEdgeFlags() & 0x100000) != 0; });
    if (flagged != 2)
        return false;
    face->addAttributeFlags(0x100);
    return true;
}

bool CUtilMeshFace::isPatchModeFreeEdgeFace(IMeshFace* face)
{
    // A flange qualifies even outside host patch mode, so this test must stay ahead of the mode
    // check.
    if (face->isFlange())
        return true;
    if (!qorRunState::isHostPatchMode())
        return false;
    if (face->isBead() || face->isFillet() || face->isVirtual() || face->isRepairFace())
        return false;
    IFace* geom = face->queryGeomFace();
    if (geom != nullptr && geom->isCylindrical() == 1)
        return false;
    if (face->isAnnular() || face->hasDecompositionMark() || face->isCircular())
        return false;
    // The host's marker and the decomposition's mark on its neighbours.
    if (face->queryDecompositionFlagA() != 0 || face->queryDecompositionFlagB() != 0)
        return false;
    for (IMeshLoop* loop : faceLoops(face)) {
        if (!loop->isOuterLoop())
            continue;
        const int free = countLoopFreeEdges(loop);
        // Some but not all edges must be free: of four edges, one to three pass, while none or
        // four move on to the next outer loop.
        if (free > 0 && free < loop->queryNumEdges())
            return true;
    }
    return false;
}

void CUtilMeshFace::selectCleanerFaceOption(IMeshFace* face)
{
    std::vector<IMeshEdge*> seamMasters;
    // The list of seam masters is scratch; only whether the call reports any matters.
    if (getSeamMasterEdges(face, seamMasters) || hasNodeSizeControl(face, nullptr, nullptr)) {
        qorRunState::setCleanerFaceOption(0);
        return;
    }
    qorRunState::setCleanerFaceOption(face->isFlange() ? 0 : 1);
}

// Returns 0 whether or not anything was reset, so the result cannot tell the two apart.
int CUtilMeshFace::resetFlaggedFaceMesh(IMeshFace* face)
{
    if (face->isVirtual() || !face->hasDecompositionMark())
        return 0;
    face->clearDecompositionMark();
    face->deleteVirtualFaces();
    face->clearVirtualEdges();
    return 0;
}

// Returns 0 only when a node count was requested, and 1 when the face was left as it was.
int CUtilMeshFace::markSingleIntervalEdge(IMeshFace* face)
{
    if (face->queryNumLoops() > 1 || face->isFrozen())
        return 1;
    IFace* geom = face->queryGeomFace();
    if (geom != nullptr && geom->isCylindrical() == 1)
        return 1;
    double faceSize = 0.0;
    face->queryElementSize(&faceSize);
    IMeshEdge* longest = nullptr;
    double longestLength = 0.0;
    for (IMeshEdge* edge : faceEdges(face)) {
        if (CUtilMeshEdge::isShort(edge))
            continue;
        IEdge* curve = edge->queryGeomEdge();
        // Edges skipped here or as short do not take part in the interval limit below, nor can
        // they be chosen.
        if (curve == nullptr || !(curve->queryMeanRadius() > kZero))
            continue;
        const double length = edge->queryLength();
        double size = edge->queryElementSize();
        if (!(size > 0.0))
            size = faceSize;
        if (!(size > 0.0))
            return 1;
        const double q = length / size;
        // Rounds to the nearest interval count: a ratio of 1.4 gives 1 and goes on, 1.5 gives 2
        // and ends the whole search, not just this edge.
        const double estimate = std::max(std::floor(q), std::floor(q + 0.5));
        if (estimate >= 2.0)
            return 1;
        if (longest == nullptr || length > longestLength) {
            longest = edge;
            longestLength = length;
        }
    }
    // No curved edge: nothing to do.
    if (longest == nullptr)
        return 1;
    // Two nodes are the two ends, which leaves one interval on the longest curved edge.
    int count = 2;
    longest->requestNodeCount(&count);
    return 0;
}
