// Size-control option of a face: point sizes given by the host, corners of
// a single loop, paired faces, and the option the face is meshed with.
#include <algorithm>
#include <vector>

#include "CUtilMeshFace.h"

#include "IHardPoint.h"
#include "IMeshFace.h"
#include "IMeshLoop.h"
#include "IMeshVertex.h"
#include "INode.h"
#include "PlanarDebugDisplay.h"
#include "mutPlanarPolygonKernels.h"
#include "mutPolygonOrientation.h"
#include "qorFaceEntityLists.h"
#include "qorLoopTraversal.h"
#include "qorMeshFaceAdjacency.h"
#include "qorMeshToolFactory.h"
#include "qorNodeLocation.h"
#include "qorOptionCache.h"
#include "qorProgressMonitor.h"
#include "qorRunState.h"
#include "qor_error.h"

namespace {

// Decides which size-control option a face is meshed with. The final selector gathers the
// evidence, namely host sizes on points, host pairing of the face or its neighbours, fillet widths
// and virtual-face splits, and applies the rules in a fixed order in which point sizes come first.
// Choices go to the shared option cache, to the caller's option variable, or to both, depending on
// the rule. The queries for point sizes, loop corners and neighbour pairing can also be called on
// their own.
constexpr double kZero = 1.1920928955078125e-7;  // 2^-23

// The transition control's shock threshold.
constexpr double kTransitionThreshold = 1.3;

// A size pair counts when both values are above zero.
bool isSizePair(double first, double second) { return first > kZero && second > kZero; }

bool hasHostSizePair(IMeshVertex* vertex)
{
    // Starting from zero means that a query which writes nothing counts as no size pair.
    double first = 0.0;
    double second = 0.0;
    vertex->queryHostSize(&first, &second);
    return isSizePair(first, second);
}

bool hasHostSizePair(IHardPoint* point)
{
    double first = 0.0;
    double second = 0.0;
    qorOptionCache::queryEntitySizePair(point->queryAppId(), &first, &second);
    return isSizePair(first, second);
}

// A face that other (virtual) faces are cut from.
bool isBaseOfVirtualFaces(IMeshFace* face) { return !face->isVirtual() && face->queryNumVirtualFaces() > 0; }

// Whether one of the face's virtual faces is itself cut further or made by
// a split of the decomposition.
bool hasSplitVirtualFace(IMeshFace* face)
{
    // Looks one level down only: a virtual face counts if it has virtual faces of its own to be
    // cut from it, or if it is a split sub-face.
    const int n = face->queryNumVirtualFaces();
    if (n <= 0)
        return false;
    std::vector<IMeshFace*> faces(static_cast<size_t>(n), nullptr);
    const int got = std::clamp(face->getVirtualFaces(faces.data()), 0, n);
    for (int i = 0; i < got; ++i) {
        IMeshFace* sub = faces[static_cast<size_t>(i)];
        if (sub != nullptr && (isBaseOfVirtualFaces(sub) || sub->isSplitSubFace()))
            return true;
    }
    return false;
}

// The fillet rule: some small fillets are meshed with the host's own
// setting (-1).  Only in host patch mode while surface meshing (mode 3)
// runs task 6.
bool selectForFillet(IMeshFace* face, int numLoops, bool patchMode, int task, int mode)
{
    if (!(patchMode && task == 6 && mode == 3))
        return false;
    const double x = qorOptionCache::getMaxElementSize();
    const double g = qorOptionCache::getTargetMELForQuadMeshing();
    double h = 0.0;
    face->queryElementSize(&h);
    // Smallest, largest and mean width; zeros when the face has none.
    double widths[3] = {0.0, 0.0, 0.0};
    // With all widths at zero neither width condition below can hold, as one needs a maximum size
    // both below and above zero and the other a positive mean.
    if (face->getMedialWidths(widths) != 0)
        std::fill(widths, widths + 3, 0.0);
    const double s1 = widths[0];
    const double s2 = widths[1];
    const double s3 = widths[2];
    // The maximum size lies between mean and largest width, with the largest less than 12.5
    // percent above it: widths 9 and 11 with a maximum of 10 give 1.1 and pass.
    const bool narrowAndCapped = x < s2 && x > s3 && x > 0.0 && s2 / x < 1.125;
    // The maximum size exceeds every width and the widths vary: with a target of 4, a largest
    // width of 8 and a mean of 6 differ by 2, more than 1, so a maximum of 9 passes.
    const bool cappedBetween = x > s2 && x > s3 && s3 > 0.0 && s2 - s3 > g / 4.0;
    if (s1 < 2.0 * g && (narrowAndCapped || cappedBetween)) {
        std::vector<IMeshLoop*> loops;
        if (numLoops == 1)
            loops = qorFaceLists::loops(face);
        // Corners are looked for only on a single-loop face. With another loop count the list
        // stays empty and the face is treated as having no corners.
        const bool cornered = loops.size() == 1 && CUtilMeshFace::hasLoopCorners(face, loops.front());
        if (!cornered) {
            qorOptionCache::overrideSizeControlOption(-1);
            return true;
        }
    }
    // Second chance for two-loop fillets: with an element size of 2, the mean width may be up to
    // 3.
    if (s3 <= 1.5 * h && numLoops == 2 && face->queryFilletSizeOption() == 1) {
        qorOptionCache::overrideSizeControlOption(-1);
        return true;
    }
    return false;
}

}  // namespace

// Tells whether a vertex, an edge hard point or an interior hard point of the face carries a host
// size pair. Either output may be null, and a null one lets the search end sooner. A face without
// vertices gives false before its hard points are looked at.
bool CUtilMeshFace::hasNodeSizeControl(IMeshFace* face, bool* fromVertices, bool* fromInteriorPoints)
{
    if (fromVertices)
        *fromVertices = false;
    if (fromInteriorPoints)
        *fromInteriorPoints = false;
    if (face == nullptr)
        return false;
    try {
        const std::vector<IMeshVertex*> vertices = collectVerticesOfFace(face);
        if (vertices.empty())
            return false;
        bool found = false;
        bool onVertexOrEdge = false;
        for (IMeshVertex* vertex : vertices) {
            if (vertex != nullptr && hasHostSizePair(vertex)) {
                onVertexOrEdge = found = true;
                break;
            }
        }
        HardPointList points;
        // Interior points are searched when the caller asks about them or when no vertex has
        // settled the answer.
        if ((fromInteriorPoints || !found) && face->queryNumInteriorHardPoints() > 0) {
            face->getHardPointNodes(points);
            for (IHardPoint* point : points) {
                if (point != nullptr && hasHostSizePair(point)) {
                    if (fromInteriorPoints)
                        *fromInteriorPoints = true;
                    found = true;
                    break;
                }
            }
        }
        // Edge points report through the same flag as vertices, so they are skipped once a vertex
        // has set it. They are still searched after an interior hit if the caller wants that flag.
        if ((fromVertices || !found) && !onVertexOrEdge) {
            for (IMeshEdge* edge : collectEdgesOfFaces({face})) {
                if (edge == nullptr || edge->queryNumHostHardPoints() <= 0)
                    continue;
                // Emptied for each edge, so that points from the interior or from an earlier edge
                // are not tested again.
                points.clear();
                edge->queryHardPoints(points);
                if (std::any_of(points.begin(), points.end(),
                                [](IHardPoint* point) { return point != nullptr && hasHostSizePair(point); })) {
                    onVertexOrEdge = found = true;
                    break;
                }
            }
        }
        if (fromVertices)
            *fromVertices = onVertexOrEdge;
        return found;
    } catch (...) {
        qorRethrowIfNotBuiltOrAborted();
        return false;
    }
}

// Tests the loop as a polygon in the face's (u,v) plane. Any failure, such as a missing node or
// location, gives false, the same answer as a loop without corners.
bool CUtilMeshFace::hasLoopCorners(IMeshFace* face, IMeshLoop* loop)
{
    if (face == nullptr || loop == nullptr)
        return false;
    const int capacity = countLoopNodes(loop, false);
    if (capacity <= 0)
        return false;
    std::vector<INode*> nodes(static_cast<size_t>(capacity), nullptr);
    const int n = getLoopNodes(loop, nodes.data());
    // A count above the capacity means the node list cannot be relied on, so the loop is given up.
    if (n <= 0 || n > capacity)
        return false;
    std::vector<int> labels(static_cast<size_t>(n), 0);
    std::vector<double> u(static_cast<size_t>(n), 0.0);
    std::vector<double> v(static_cast<size_t>(n), 0.0);
    for (int i = 0; i < n; ++i) {
        INode* node = nodes[static_cast<size_t>(i)];
        double uv[2] = {0.0, 0.0};
        if (node == nullptr || !get2dLocation(node, face, uv))
            return false;
        labels[static_cast<size_t>(i)] = node->queryLabel();
        u[static_cast<size_t>(i)] = uv[0];
        v[static_cast<size_t>(i)] = uv[1];
    }
    // The corner test gets a counterclockwise polygon. Labels are passed along with the
    // coordinates so that they still match after reorientation.
    if (!mutIsPolygonCCW(n, u.data(), v.data()) && mutOrientPolygonCCW(n, labels.data(), u.data(), v.data(), nullptr) != 0)
        return false;
    int shown = 0;
    displayMeshContours2D(n, labels.data(), u.data(), v.data(), nullptr, &shown);
    // Corners: every vertex more than 10 degrees away from a straight angle.
    int count = 0;
    std::vector<int> corners(static_cast<size_t>(n), 0);
    if (mutClassifyPolygonCorners2D(n, u.data(), v.data(), 10.0, 0.0, &count, corners.data(), nullptr, nullptr) != 0)
        return false;
    return count > 0;
}

bool CUtilMeshFace::hasAdjacentFaceWithHostPairing(IMeshFace* face)
{
    bool found = false;
    try {
        const int n = face != nullptr ? countAdjacentFaces(face) : 0;
        if (n <= 0)
            return false;
        std::vector<IMeshFace*> faces(static_cast<size_t>(n), nullptr);
        const int got = std::clamp(queryAdjacentFaces(face, faces.data()), 0, n);
        MeshFacePairingRecord record{};
        for (int i = 0; i < got && !found; ++i) {
            IMeshFace* other = faces[static_cast<size_t>(i)];
            // The face itself is skipped if it appears among its neighbours, so only another
            // face's pairing counts.
            found = other != nullptr && other != face && other->hasHostPairing(&record);
        }
    } catch (...) {
        // What was found so far stands.
        qorRethrowIfNotBuiltOrAborted();
    }
    return found;
}

// Returns true when a rule chose an option and false when the current one stands. The face must
// not be null, while option may be.
bool CUtilMeshFace::selectSizeControlOption(IMeshFace* face, int* option)
{
    qorMeshToolFactory* tools = qorMeshToolFactory::getInstance();
    // Without a tool factory the mode is 4 and the task 0, which rules out both the fillet rule
    // (mode 3) and the patch rule (mode 9).
    const int mode = tools != nullptr ? tools->getMeshingMode() : 4;
    qorProgressMonitor* monitor = tools != nullptr ? tools->getProgressMonitor() : nullptr;
    const int task = monitor != nullptr ? monitor->getCurrentTask() : 0;
    const int numLoops = face->queryNumLoops();
    bool onVertexOrEdge = false;
    const bool pointSizes = hasNodeSizeControl(face, &onVertexOrEdge, nullptr);
    MeshFacePairingRecord record{};
    const bool paired = face->hasHostPairing(&record);
    // Neighbours are searched only if the face itself is not paired, so at most one of the two
    // flags is set.
    const bool neighbourPaired = !paired && hasAdjacentFaceWithHostPairing(face);
    const bool fillet = face->isFillet();
    const bool patchMode = qorRunState::isHostPatchMode();
    const int elementType = face->queryElementType();

    // The caller's value takes precedence over the cached option when a pointer is given.
    const auto current = [option] { return option != nullptr ? *option : qorOptionCache::getSizeControlOption(); };
    // Sets the threshold together with option 3, in the cache and, if given, in the caller's
    // variable, so the two stay in step.
    const auto chooseTransition = [option] {
        qorOptionCache::setBetaShockCorrectionThreshold(kTransitionThreshold);
        qorOptionCache::overrideSizeControlOption(3);
        if (option != nullptr)
            *option = 3;
    };

    // Point sizes on vertices or edges get the transition control; interior
    // points alone leave the option as it is.
    if (pointSizes) {
        // Point sizes end the selection here either way, so the fillet, pairing and patch rules
        // below do not apply to such a face.
        if (!onVertexOrEdge || current() == 3)
            return false;
        chooseTransition();
        return true;
    }

    bool changed = false;
    if (fillet) {
        changed = selectForFillet(face, numLoops, patchMode, task, mode);
    } else if (hasKind4EdgeRecord(face)) {
        // A face with such an edge record does not reach the pairing rule, even if none of its
        // virtual faces is split and nothing changes.
        if (hasSplitVirtualFace(face)) {
            if (option != nullptr)
                *option = 1;
            qorOptionCache::overrideSizeControlOption(1);
            changed = true;
        }
    } else if (paired || neighbourPaired) {
        const int o = current();
        // A paired face keeps option 1, while a face with only a paired neighbour keeps any option
        // above 2. With option 3, the first is set to 3 again and reports true; the second returns
        // false.
        if (paired ? o == 1 : o > 2)
            return false;
        chooseTransition();
        changed = true;
    }

    // Quadrilateral patch meshing (mode 9) meshes with constant size.
    if (patchMode && mode == 9 && elementType == 4 && option != nullptr) {
        *option = 1;
        // Only the caller's variable is written, replacing a 3 that the pairing rule may have put
        // there; the cache keeps what the earlier rules set.
        return true;
    }
    return changed;
}
