// The sampler's boundary discretisation and its repair: every edge gets its
// node distribution, each face's loops are tested in the parameter plane
// and, where they cross, the edge sizes are shrunk step by step.
#include "qorSurfaceSampler.h"

#include <algorithm>
#include <vector>

#include "CUtilMeshEdge.h"
#include "CUtilMeshFace.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "IMeshVertex.h"
#include "MaxAreaPlaneStrategy.h"
#include "qorCurveFreeMesher.h"
#include "qorDebugWrappers.h"
#include "qorErrorReport.h"
#include "qorMeshFaceAdjacency.h"
#include "qorMeshToolFactory.h"
#include "qorOptionCache.h"
#include "qorProgressMonitor.h"
#include "qorReportChannels.h"
#include "qorRunState.h"
#include "qorSurfaceMesherAdaptor.h"
#include "qorUnmeshableCause.h"
#include "qor_error.h"

namespace {

constexpr const char* kBoundaryTag = "qorSurfaceSampler::discretizeBoundary";
constexpr int kBoundaryTimer = 7;
// Mark of a face whose boundary still has to be discretised. discretizeBoundary sets it to 0 once
// the loops no longer cross, and markNeighbours puts it back.
constexpr int kToDo = -99;
// Attempts per series. The first one only evens out the sizes, so at most nine reductions by
// kShrink follow, and 0.8 to the ninth is about 0.13.
constexpr int kMaxAttempts = 10;
constexpr int kMaxPasses = 3;
// Share of the face size below which the repair does not push an edge. With a face size of 5,
// edges of 0.5 or less are left as they are.
constexpr double kFloorFraction = 0.1;
constexpr double kShrink = 0.8;
constexpr double kEqualiseRatio = 1.1;
// Start value for the search of the smallest edge size. It stays in place when no edge has a
// positive size below it.
constexpr double kSmallestScanStart = 1000000.0;
constexpr unsigned int kSelfIntersectionFlag = 256;
constexpr int kMeshSizeTooSmall = 5;
constexpr int kFailedToMeshEdge = 45;
constexpr int kSelfIntersecting = 129;
constexpr int kMapFaceStatus = 4;
constexpr int kNotFreeMapFace = 6;
// The flattening record of a face given the max-area-plane strategy.
constexpr int kMaxAreaPlaneFlattening = 19;

// Without a tool factory the mode counts as 3, which lies outside the range 5 to 7 that the
// boundary code treats specially.
int meshingMode()
{
    qorMeshToolFactory* tools = qorMeshToolFactory::getInstance();
    return tools != nullptr ? tools->getMeshingMode() : 3;
}

// Throws instead of returning a code. discretizeFaceBoundaries calls it outside any try block, so
// the abort reaches that function's caller, and the timer is stopped while the stack unwinds.
void pollAbort()
{
    if (qorDebugIsAbortRequested())
        throw TYX::CaeQor::Error(QOR_GENERAL_PROCESS_ABORTED);
}

// Puts the run's size-control option back when the face changed it.
class SizeOptionRestore {
public:
    explicit SizeOptionRestore(int previous) : m_iPrevious(previous) {}
    ~SizeOptionRestore()
    {
        if (m_bChanged)
            qorOptionCache::overrideSizeControlOption(m_iPrevious);
    }
    // Without this call the destructor leaves the option alone. It is called only when
    // selectSizeControlOption reports a change.
    void markChanged() { m_bChanged = true; }
    SizeOptionRestore(const SizeOptionRestore&) = delete;
    SizeOptionRestore& operator=(const SizeOptionRestore&) = delete;

private:
    // Has to be read before the face selects its own option, otherwise the changed value would be
    // put back.
    int m_iPrevious;
    bool m_bChanged = false;
};

// Ties the timer to a scope, so that early returns and exceptions in discretizeFaceBoundaries stop
// it too. A missing monitor is tolerated at both ends.
class BoundaryTimer {
public:
    BoundaryTimer()
    {
        if (qorProgressMonitor* monitor = qorProgressMonitor::getInstance())
            monitor->startTimer(kBoundaryTimer);
    }
    ~BoundaryTimer()
    {
        if (qorProgressMonitor* monitor = qorProgressMonitor::getInstance())
            monitor->stopTimer(kBoundaryTimer);
    }
    BoundaryTimer(const BoundaryTimer&) = delete;
    BoundaryTimer& operator=(const BoundaryTimer&) = delete;
};

std::vector<IMeshEdge*> edgesOf(IMeshFace* face)
{
    // The clamp to 0 keeps a negative count from turning into a huge size_t. The vector is then
    // cut to the number of edges really written.
    std::vector<IMeshEdge*> edges(static_cast<size_t>(std::max(face->queryNumEdges(), 0)), nullptr);
    if (!edges.empty())
        edges.resize(static_cast<size_t>(std::max(face->getEdges(edges.data()), 0)));
    // Callers dereference the entries without a test, so null entries must not get through.
    edges.erase(std::remove(edges.begin(), edges.end(), nullptr), edges.end());
    return edges;
}

// Match masters first, the others after them in their order.
void mastersFirst(std::vector<IMeshEdge*>& edges)
{
    // Number of masters placed so far: each edge before this index has a slave. The meshing loop
    // of the repair therefore reaches masters before their slaves.
    size_t next = 0;
    for (size_t i = 0; i < edges.size(); ++i) {
        if (edges[i]->hasSlaveEdge()) {
            std::swap(edges[next], edges[i]);
            ++next;
        }
    }
}

// A value of 0 or less counts as no density, even when the query itself succeeds.
bool hasEdgeDensity(IMeshEdge* edge)
{
    double value = 0.0;
    return CUtilMeshEdge::getMinAdjacentFaceValue(edge, &value) && value > 0.0;
}

// Some other face across an edge sits on a closed surface cut open along
// seam edges.
bool hasSeamNeighbour(IMeshFace* face)
{
    // The query fills a buffer sized by the count call, and the vector is cut to what was written.
    // The face itself may be among the results, hence the comparison in the loop.
    std::vector<IMeshFace*> neighbours(static_cast<size_t>(std::max(countAdjacentFaces(face), 0)), nullptr);
    if (!neighbours.empty())
        neighbours.resize(static_cast<size_t>(std::max(queryAdjacentFaces(face, neighbours.data()), 0)));
    for (IMeshFace* neighbour : neighbours)
        if (neighbour != nullptr && neighbour != face && neighbour->isSeamFace() > 0)
            return true;
    return false;
}

// Clears the edge's mesh; true when the edge is still meshed afterwards
// (frozen, or its nodes are in use by elements).
bool clearEdgeMesh(IMeshEdge* edge)
{
    // A non-zero result of deleteNodes is taken as a refusal. Loaded frozen data counts as a mesh
    // even when the deletion went through.
    const bool refused = edge->deleteNodes(false) != 0;
    return refused || edge->isFrozenDataLoaded();
}

// Does nothing when there is no factory or curve mesher. Edges with loaded frozen data are
// skipped, since their nodes are given.
void discretizeUnmeshedEdges(IMeshFace* face)
{
    qorMeshToolFactory* tools = qorMeshToolFactory::getInstance();
    qorCurveFreeMesher* curveMesher = tools != nullptr ? tools->get1DMesher(0) : nullptr;
    if (curveMesher == nullptr)
        return;
    for (IMeshEdge* edge : edgesOf(face))
        if (edge != nullptr && !edge->isFrozenDataLoaded())
            curveMesher->meshEdge(edge);
}

bool loopsCross(IMeshFace* face)
{
    return CUtilMeshFace::checkLoopsSelfIntersection(face, 1);
}

// The neighbours of a face whose boundary changed are discretised again;
// a face prepared for mapping loses that preparation.
void markNeighbours(IMeshFace* face, int mode)
{
    // The new mark is what makes a later pass of discretizeFaceBoundaries take up a neighbour that
    // was already finished; without it discretizeBoundary would return at once.
    std::vector<IMeshFace*> neighbours(static_cast<size_t>(std::max(countAdjacentFaces(face), 0)), nullptr);
    if (!neighbours.empty())
        neighbours.resize(static_cast<size_t>(std::max(queryAdjacentFaces(face, neighbours.data()), 0)));
    for (IMeshFace* neighbour : neighbours)
        if (neighbour != nullptr)
            neighbour->setSamplingMark(kToDo);
    // Only a face with the map status goes on from here; for the others the marks are all there is
    // to do.
    if (face->queryMeshType() != kMapFaceStatus)
        return;
    // Edges with fixed intervals, and the sub-edges they consist of, have their intervals computed
    // again. The counts handed back are not used here.
    std::vector<IMeshEdge*> boundary;
    face->getEdgeVector(boundary);
    std::vector<IMeshEdge*> parts;
    for (IMeshEdge* edge : boundary) {
        if (edge == nullptr || !edge->hasFixedIntervals())
            continue;
        int count = 0;
        edge->computeIntervals(&count);
        parts.assign(static_cast<size_t>(std::max(edge->queryNumSubEdges(), 0)), nullptr);
        if (!parts.empty())
            parts.resize(static_cast<size_t>(std::max(edge->getSubEdges(parts.data()), 0)));
        for (IMeshEdge* part : parts) {
            if (part == nullptr)
                continue;
            int partCount = 0;
            part->computeIntervals(&partCount);
        }
    }
    // In modes 6 and 7 the face keeps its map status although its boundary changed.
    if (mode != 6 && mode != 7)
        face->setMeshType(kNotFreeMapFace);
}

}  // namespace

// Runs the whole boundary stage for a set of faces. A non-zero code from either of the two
// preparing steps ends it, while the results of discretizeBoundary only decide whether another
// pass is needed.
int qorSurfaceSampler::discretizeFaceBoundaries(int count, IMeshFace** faces)
{
    BoundaryTimer timer;
    if (count <= 0 || faces == nullptr)
        return 0;
    if (int code = resolveFrozenShortEdges(count, faces))
        return code;
    const int mode = meshingMode();
    // Modes 5, 6 and 7 leave the edge sizes as they are; in other modes the adjacent faces' sizes
    // are put on the edges before anything is discretised.
    if (mode < 5 || mode > 7) {
        if (int code = applyAdjacentFaceEdgeSizes(count, faces))
            return code;
    }
    // All faces are marked before the first pass, because discretizeBoundary skips an ordinary
    // face that does not carry the mark.
    for (int i = 0; i < count; ++i)
        if (faces[i] != nullptr)
            faces[i]->setSamplingMark(kToDo);
    // A repaired face marks its neighbours, and one of them may stand earlier in the list. If face
    // 2 is repaired and marks face 1, face 1 is done again in the next pass. The limit of three
    // ends the exchange when two faces keep changing each other.
    for (int pass = 0; pass < kMaxPasses; ++pass) {
        int marked = 0;
        for (int i = 0; i < count; ++i) {
            pollAbort();
            // Only -1 asks for another pass. Null faces give 0, and error codes do not stop the
            // remaining faces.
            if (discretizeBoundary(faces[i]) == -1)
                ++marked;
        }
        if (marked == 0)
            break;
    }
    // These steps work on the node distributions left by the passes, so they come after the loop.
    // balancePeriodicSides may mesh sides again and must therefore precede fixPeriodicSideCounts,
    // which takes over the counts it finds.
    qorSurfaceMesherAdaptor::pairFreeMatchEdges(count, faces);
    adjustSmartSizeEdgesOfFaces(count, faces);
    balancePeriodicSides(count, faces);
    fixPeriodicSideCounts(count, faces);
    return 0;
}

// Returns 0 when nothing is left to do, -1 when the repair changed the boundary and marked the
// neighbours, and otherwise a code from the collapse check, the curve mesher or an exception.
int qorSurfaceSampler::discretizeBoundary(IMeshFace* face)
{
    if (face == nullptr || face->isMeshed())
        return 0;

    const int mode = meshingMode();
    const int previousOption = qorOptionCache::getSizeControlOption();
    // Declared before the option can change, so each way out of the function, exceptions included,
    // puts it back.
    SizeOptionRestore restore(previousOption);
    int option = previousOption;
    if (mode < 5 || mode > 7) {
        if (CUtilMeshFace::selectSizeControlOption(face, &option))
            restore.markChanged();
    }

    // A node-loop face's boundary is its node loops: it goes straight to
    // the projection and repair below.
    const bool presetBoundary = face->queryMeshingMethod() == 5;
    // A node-loop face also skips the test of the sampling mark, so it goes through the repair
    // loop in each pass as long as it is not meshed.
    if (!presetBoundary) {
        if (option == 3) {
            // An edge with a frozen mesh marks its faces for smart sizing.
            for (IMeshEdge* edge : edgesOf(face))
                if (edge->isFrozen())
                    edge->markFacesForSmartSize();
        }
        if (face->querySamplingMark() != kToDo)
            return 0;
        setMaxAreaPlaneStrategy(face);
        const int collapse = checkFrozenLoopCollapse(face);
        // Result 1 only says that edges were marked as collapsed, and work goes on. Larger values,
        // such as 28 for a loop without nodes, end the face.
        if (collapse > 1) {
            face->setMeshState(1);
            return collapse;
        }
        // Every edge gets its node distribution before the loops are
        // tested: an edge not meshed yet is discretised here (the curve
        // mesher leaves meshed edges as they are).
        discretizeUnmeshedEdges(face);
        if (!loopsCross(face)) {
            face->setSamplingMark(0);
            return 0;
        }
    }

    std::vector<IMeshEdge*> edges = edgesOf(face);
    // Runs parallel to edges. It is filled after mastersFirst has reordered them, and the order
    // must not change afterwards, or sizes would be restored to the wrong edges.
    std::vector<double> seriesSizes(edges.size(), 0.0);
    // Lives outside the try block because the handler needs the last known state of the loops.
    bool intersecting = true;
    bool neighboursMarked = false;
    int result = 0;
    try {
        mastersFirst(edges);
        double faceSize = 0.0;
        face->queryElementSize(&faceSize);
        // Written as a negation so that NaN is refused as well. The thrown integers are caught at
        // the end of this function and turned into its return code.
        if (!(faceSize > 0.0))
            throw kMeshSizeTooSmall;
        qorMeshToolFactory* tools = qorMeshToolFactory::getInstance();
        qorCurveFreeMesher* curveMesher = tools != nullptr ? tools->get1DMesher(0) : nullptr;
        if (curveMesher == nullptr)
            throw static_cast<int>(QOR_GENERAL_NOT_IMPLEMENTED);
        const double floor = kFloorFraction * faceSize;
        const int method = face->queryMeshingMethod();

        int series = 0;
        bool seriesAllowed = true;
        bool finished = false;
        bool giveUp = false;
        // Runs at most twice: one series of attempts, and a second one from the saved sizes if an
        // edge mesh could not be cleared in the first.
        while (intersecting && !finished && !giveUp) {
            bool blocked = false;
            for (int attempt = 1; attempt <= kMaxAttempts && intersecting && !finished && !giveUp; ++attempt) {
                if (attempt == 1)
                    for (size_t i = 0; i < edges.size(); ++i)
                        seriesSizes[i] = edges[i]->queryElementSize();

                int mesherCode = 0;
                size_t constrained = 0;
                for (IMeshEdge* edge : edges) {
                    mesherCode = curveMesher->meshEdge(edge);
                    if (hasEdgeDensity(edge))
                        ++constrained;
                }
                // When a density fixes each edge, shrinking is pointless, so the repair gives up
                // after this attempt if the loops still cross.
                const bool allConstrained = !edges.empty() && constrained == edges.size();
                if (allConstrained)
                    qorLogPrintf(" Face ID %d has all edges constrained by edge density - boundary self-intersects \n",
                                 face->queryLabel());

                // The edges have just been meshed, so a node-loop face needs its loop data and
                // plane built anew on each attempt. Other faces are not touched by this call.
                setMaxAreaPlaneStrategy(face);
                const int status = face->queryMeshState();
                // Any other mesh state ends the repair without testing the loops, and the mesher's
                // code becomes the result.
                if (!(status == -2 || status == -1 || status == 0 || method == 5)) {
                    face->setSamplingMark(0);
                    intersecting = false;
                    result = mesherCode;
                    finished = true;
                    break;
                }
                qorDebugWriteProgressTextAtLevel("Start boundary 3D->2D projection...\n", 3);
                // Must come before the crossing test, which would otherwise see the boundary of
                // the previous attempt.
                if (method == 5)
                    face->rebuildNodeLoopBoundary();
                const int collapse = checkFrozenLoopCollapse(face);
                if (collapse > 1) {
                    face->setMeshState(1);
                    return collapse;
                }
                intersecting = loopsCross(face);
                if (!intersecting) {
                    face->setSamplingMark(0);
                    result = collapse;
                    finished = true;
                    break;
                }
                if (allConstrained) {
                    face->setMeshState(1);
                    giveUp = true;
                    break;
                }
                // Once per series is enough: the neighbours share the edges whose sizes are about
                // to change, and the mark stays until they are processed.
                if (attempt == 1) {
                    markNeighbours(face, mode);
                    neighboursMarked = true;
                }

                // Size change.
                double smallest = kSmallestScanStart;
                // Both extremes are gathered before any edge is altered, so the factors of one
                // attempt do not depend on the order of the edges.
                double largest = 0.0;
                for (IMeshEdge* edge : edges) {
                    const double size = edge->queryElementSize();
                    if (size > 0.0 && size < smallest)
                        smallest = size;
                    largest = std::max(largest, size);
                }
                for (IMeshEdge* edge : edges) {
                    const double size = edge->queryElementSize();
                    if (size <= floor)
                        continue;
                    // A size set by a mesh control is not overridden. The edge keeps it, and the
                    // others have to resolve the crossing.
                    qorMeshControlRecord control;
                    if (edge->queryMeshControl(&control)) {
                        qorLogPrintf(
                            " Face ID %d - fixing boundary intersection: the edge ID %d is constrained by a mesh "
                            "control\n",
                            face->queryLabel(), edge->queryAppId());
                        continue;
                    }
                    // A factor of 0 means that the edge is left alone in this attempt.
                    double factor = 0.0;
                    if (attempt == 1) {
                        // Brings larger edges down to the smallest one first. With sizes 1 and 4
                        // and a floor of 0.5, the edge of size 4 gets max(0.5, 1) / 4 = 0.25 and
                        // the other is unchanged. Below option 2, or with sizes within ten
                        // percent, no edge changes here.
                        if (option >= 2 && largest / smallest > kEqualiseRatio && smallest < size)
                            factor = std::max(floor, smallest) / size;
                    } else {
                        // Keeps the last step from undershooting the floor. With a floor of 0.5,
                        // size 2 gets 0.8, while size 0.6 would drop to 0.48 and gets 0.5 / 0.6 =
                        // 0.83 instead, which lands on the floor.
                        factor = floor > kShrink * size ? floor / size : kShrink;
                    }
                    if (factor > 0.0 && !edge->isFrozen()) {
                        // In the second series the transient meshes on the edge's faces go first,
                        // since elements that use the edge's nodes prevent them from being
                        // deleted.
                        if (series == 1)
                            CUtilMeshEdge::deleteTransientMeshOnFaces(edge);
                        // The size may change only once the old nodes are gone, because the curve
                        // mesher would leave a meshed edge as it is. A refusal is remembered and
                        // can start the second series.
                        if (clearEdgeMesh(edge)) {
                            blocked = true;
                        } else {
                            edge->setElementSize(size);
                            CUtilMeshEdge::scaleEdgeSize(edge, factor);
                        }
                    }
                    if (collapse == 1)
                        throw kFailedToMeshEdge;
                }
            }
            if (!intersecting || finished || giveUp)
                break;
            // Starts over from the sizes saved at the first attempt, so the reductions of the
            // failed series do not add up with those of the next.
            if (blocked && seriesAllowed && series == 0) {
                for (size_t i = 0; i < edges.size(); ++i) {
                    clearEdgeMesh(edges[i]);
                    edges[i]->setElementSize(seriesSizes[i]);
                }
                series = 1;
                continue;
            }
            face->setMeshState(1);
            seriesAllowed = false;
            giveUp = true;
        }

        if (giveUp) {
            const qorUnmeshableCause cause(kSelfIntersecting);
            // A seam face next door keeps the failure quiet: the face gets its state and flag but
            // no fatal error is reported.
            if (hasSeamNeighbour(face)) {
                face->setMeshState(1);
                face->setMeshFaceStatus(kSelfIntersectionFlag);
            } else {
                face->setMeshFaceStatus(kSelfIntersectionFlag);
                REPORT_FATAL_ERROR(kBoundaryTag, kSelfIntersecting, face->queryAppId(), 1);
            }
            // Gives the edges back the sizes they had when the series began and meshes them again,
            // so adjacent faces do not inherit the shrunken distribution. Frozen edges and those
            // that cannot be cleared keep their nodes.
            for (size_t i = 0; i < edges.size(); ++i) {
                IMeshEdge* edge = edges[i];
                if (edge->isFrozen() || clearEdgeMesh(edge))
                    continue;
                edge->setElementSize(seriesSizes[i]);
                CUtilMeshEdge::scaleEdgeSize(edge, 1.0);
                if (curveMesher->meshEdge(edge) != 0)
                    throw kFailedToMeshEdge;
            }
        }
    } catch (...) {
        // Has to come first: what it rethrows leaves the function, and only the remaining
        // exceptions are turned into a code.
        qorRethrowIfNotBuiltOrAborted();
        const int code = qorCodeOfCurrentException();
        REPORT_FATAL_ERROR(kBoundaryTag, code, face->queryAppId(), 1);
        // The flag is set only if the loops were last known to cross; a failure after they were
        // resolved does not count as an intersection.
        if (intersecting && !hasSeamNeighbour(face))
            face->setMeshFaceStatus(kSelfIntersectionFlag);
        return code;
    }
    // A code takes precedence over the request for another pass.
    if (result != 0)
        return result;
    return neighboursMarked ? -1 : 0;
}

// Applies to node-loop faces (method 5) only. For other faces it changes nothing and also returns
// 0.
int qorSurfaceSampler::setMaxAreaPlaneStrategy(IMeshFace* face)
{
    if (face == nullptr || face->queryMeshingMethod() != 5)
        return 0;
    face->prepareNodeLoopData();
    // The face owns the strategy from here; kind 19 of the flattening record
    // marks a max-area-plane face for the smart-size rules.
    auto* plane = new MaxAreaPlaneStrategy(face);
    face->setSpaceStrategy(plane);
    // adjustSmartSizeEdges returns early for a face with this record.
    face->setFlatteningResult(kMaxAreaPlaneFlattening, plane->queryFidelity());
    return 0;
}

// Copies the smallest value of the adjacent faces onto each edge and its two end vertices. Edges
// on mapped faces, and those without a positive value, keep their size.
int qorSurfaceSampler::applyAdjacentFaceEdgeSizes(int count, IMeshFace** faces)
{
    if (count <= 0 || faces == nullptr || qorRunState::isSkipMultiblock())
        return 0;
    try {
        std::vector<IMeshEdge*> edges(static_cast<size_t>(std::max(countEdgesOfFaces(count, faces), 0)), nullptr);
        if (edges.empty())
            return 0;
        edges.resize(static_cast<size_t>(std::max(queryEdgesOfFaces(count, faces, edges.data()), 0)));
        for (IMeshEdge* edge : edges) {
            if (edge == nullptr || CUtilMeshEdge::isOnMappedMeshFace(edge))
                continue;
            double value = 0.0;
            if (!CUtilMeshEdge::getMinAdjacentFaceValue(edge, &value) || !(value > 0.0))
                continue;
            edge->setElementSize(value);
            IMeshVertex* ends[2] = {nullptr, nullptr};
            edge->queryVertices(ends);
            // A vertex shared by several edges is visited once for each of them, with that edge's
            // value.
            for (IMeshVertex* vertex : ends) {
                if (vertex == nullptr)
                    continue;
                vertex->setSize(&value);
                vertex->addSizeSample(&value);
            }
        }
    } catch (...) {
        qorRethrowIfNotBuiltOrAborted();
        int code = 0;
        // An exception that carries no integer code is reported as 1, so the caller still sees a
        // failure.
        return qorIntegerCodeOfCurrentException(code) ? code : 1;
    }
    return 0;
}
