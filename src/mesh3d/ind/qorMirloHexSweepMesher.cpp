// The hex-sweep mesher's volume driver: the request over a list of volumes,
// the binding of a volume with its target faces, the sweep of one volume
// with its checks and statuses, and the queries of the source side.
#include "qorMirloHexSweepMesher.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <stdexcept>
#include <vector>

#include "CAppWorkSpace.h"
#include "CFeWorkSpace.h"
#include "CUtilMeshEdge.h"
#include "CUtilMeshFace.h"
#include "IElement.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "IMeshVolume.h"
#include "INode.h"
#include "ISuperMeshEdge.h"
#include "ISuperMeshEdgeClan.h"
#include "qorCurveFreeMesher.h"
#include "qorDebugWrappers.h"
#include "qorErrorReport.h"
#include "qorMeshToolFactory.h"
#include "qorProgressMonitor.h"
#include "qorReportChannels.h"
#include "qorRunReports.h"
#include "qorRunState.h"
#include "qorServices.h"
#include "qorSolidQualityVisitors.h"
#include "qorSurfaceDependencyMesher.h"
#include "qorSweepErrorTypes.h"
#include "qorVolumeMesherOptions.h"
#include "qor_error.h"

namespace {

// The one mesher object. It stays null until getInstance builds it and becomes null again in
// deleteInstance, so hasInstance can ask without creating it.
qorMirloHexSweepMesher* g_pzHexSweepMesher = nullptr;

constexpr int kAbort = 27;
constexpr int kFailedToVolumeMesh = 88;
// A volume with this status is passed over by mesh, and the status is never thrown as a failure
// code.
constexpr int kFrozenVolumeLoaded = 3;
// The same number serves as a face's mesh state, as a volume status, and as a returned or thrown
// code.
constexpr int kNoParity = 74;
constexpr int kSourceFailed = 1;
constexpr const char* kSeparator =
    " ========================================================================== \n";

// The abort leaves as a library Error, which both mesh and MeshVolume rethrow unchanged instead of
// turning it into a failure number.
void pollAbort()
{
    if (qorDebugIsAbortRequested())
        throw TYX::CaeQor::Error(kAbort);
}

// The code goes onto the volume before the throw, so the status is set even when a caller swallows
// the exception. The throw has the enum's type, which a catch of int does not match; that is why
// mesh and MeshVolume carry a separate clause for it.
[[noreturn]] void failSweep(IMeshVolume* volume, int code)
{
    volume->setVolumeStatus(code);
    throw static_cast<qor_TeSweepErrorType>(code);
}

// True for the nodes that the source boundary and interior queries leave out of their lists and
// that the target marking skips.
bool isDroppedOrMid(const INode* node) { return node->isMidnode() || node->isDropMidNode(); }

void logLine(const char* text)
{
    qorLogWrite(1, text);
    qorLogWrite(1, "\n");
}

}  // namespace

qorMirloHexSweepMesher* qorMirloHexSweepMesher::getInstance()
{
    if (g_pzHexSweepMesher == nullptr)
        g_pzHexSweepMesher = new qorMirloHexSweepMesher();
    return g_pzHexSweepMesher;
}

bool qorMirloHexSweepMesher::hasInstance() { return g_pzHexSweepMesher != nullptr; }

// Clearing the pointer makes a second call harmless, since deleting null does nothing, and lets
// getInstance build a fresh object later. Pointers from an earlier getInstance are dangling after
// this call.
void qorMirloHexSweepMesher::deleteInstance()
{
    delete g_pzHexSweepMesher;
    g_pzHexSweepMesher = nullptr;
}

void qorMirloHexSweepMesher::releaseInstance() { deleteInstance(); }

IMeshVolume* qorMirloHexSweepMesher::getSweepVolume() { return m_pzVolume; }

// The source faces are meshed with the walls; targets are completed by the
// sweep itself.
bool qorMirloHexSweepMesher::meshesSourcesFirst() { return false; }

// Meshes the volumes in order and stops at the first failure, which leaves as an exception. A
// normal return is 0, also for an empty or null list; the one failure given as a return value is
// the 88 of the last catch clause.
int qorMirloHexSweepMesher::mesh(int count, IMeshVolume** volumes)
{
    try {
        qorMeshToolFactory* tools = qorMeshToolFactory::getInstance();
        if (tools != nullptr) {
            if (qorProgressMonitor* monitor = tools->getProgressMonitor())
                monitor->setBasePercent(0.0);
            tools->setMeshingMode(5);
        }
        int result = 0;
        for (int i = 0; i < count && volumes != nullptr; ++i) {
            IMeshVolume* volume = volumes[i];
            // A skipped volume leaves result as it was, so a list made up only of null or already
            // loaded volumes returns 0.
            if (volume == nullptr || volume->queryVolumeStatus() == kFrozenVolumeLoaded)
                continue;
            pollAbort();
            result = MeshVolume(volume);
            // Polled again before the result is looked at, so a request made during the sweep is
            // reported as an abort and not as a failure of this volume.
            pollAbort();
            // MeshVolume throws its known failures, so a nonzero result here comes from its clause
            // for unknown exceptions.
            if (result != 0) {
                REPORT_FATAL_ERROR("qorMirloHexSweepMesher::mesh", result, volume->queryAppId(), 0);
                // A failure the volume did not record still fails the request.
                const int status = volume->queryVolumeStatus();
                // The status recorded on the volume wins over the bare result. With status 88 and
                // result 1 this throws 88; with status 0 or 3 it throws 1. Both are int, so the
                // first catch clause passes them on.
                throw status != 0 && status != kFrozenVolumeLoaded ? status : result;
            }
        }
        return result;
    } catch (int) {
        throw;
    } catch (const TYX::CaeQor::Error&) {
        throw;
    } catch (qor_TeSweepErrorType) {
        throw;
    } catch (...) {
        // Exceptions of other types, such as a failed standard allocation outside MeshVolume,
        // become a plain return code.
        return kFailedToVolumeMesh;
    }
}

// Binds the volume and, for two or more targets, builds the map from source face id to target
// face. With fewer targets the map stays empty, and MeshVolume reads an empty map as leave to try
// its second sweep. MeshVolume binds the volume itself but does not fill this map, so a volume
// with several targets must come through here first.
int qorMirloHexSweepMesher::setSweepVolume(IMeshVolume* volume, int numTargetFaces, IMeshFace** targetFaces)
{
    m_pzVolume = volume;
    // A map left from an earlier binding would hide the retry of a failed
    // element set.
    m_zSourceToTargetFaces.clear();
    if (numTargetFaces < 2 || targetFaces == nullptr)
        return 0;
    CAppWorkSpace* topology = CAppWorkSpace::getInstance();
    int result = 0;
    int missing = 0;
    for (int i = 0; i < numTargetFaces; ++i) {
        IMeshFace* target = targetFaces[i];
        if (target == nullptr)
            continue;
        int sourceId = 0;
        // A target without a source is reported and counted, and the loop goes on, so that further
        // targets of this kind are reported too before the throw after the loop.
        if (!target->queryDependencySource(&sourceId) || sourceId == 0) {
            REPORT_FATAL_ERROR("qorMirloHexSweepMesher::setSweepVolume", QOR_SWEEP_SOURCE_TARGET_COUNT_MISMATCH,
                               target->queryAppId(), 1);
            ++missing;
            continue;
        }
        IMeshFace* source = topology != nullptr ? topology->findMeshFace(sourceId) : nullptr;
        // An id that leads to no face ends the binding at once, with the map only partly filled.
        if (source == nullptr)
            throw QOR_SWEEP_SOURCE_TARGET_COUNT_MISMATCH;
        // The key is the id of the source face found. If two targets name the same source, the
        // later one replaces the earlier.
        m_zSourceToTargetFaces[source->queryId()] = target;
        result = 0;
    }
    if (missing > 0)
        throw QOR_SWEEP_SOURCE_TARGET_COUNT_MISMATCH;
    return result;
}

int qorMirloHexSweepMesher::queryNumTargetFaces() { return m_pzVolume != nullptr ? m_pzVolume->queryNumTargetFaces() : 0; }

// The length is the volume's count: a repair volume fills the list but
// answers 0.
int qorMirloHexSweepMesher::getTargetFaces(IMeshFace** out)
{
    if (m_pzVolume == nullptr || out == nullptr)
        return 0;
    m_pzVolume->getTargetFaces(out);
    return m_pzVolume->queryNumTargetFaces();
}

int qorMirloHexSweepMesher::queryNumSourceFaces() { return m_pzVolume != nullptr ? m_pzVolume->queryNumSourceFaces() : 0; }

// The caller's array must hold queryNumSourceFaces entries. Without a bound volume or an array the
// answer is 0, which the callers below treat as having no source faces.
int qorMirloHexSweepMesher::getSourceFaces(IMeshFace** out)
{
    return m_pzVolume != nullptr && out != nullptr ? m_pzVolume->getSourceFaces(out) : 0;
}

bool qorMirloHexSweepMesher::areSourceFacesFrozen()
{
    // The list is sized by the count query and then cut to the number really delivered, so no
    // unfilled tail is read. The other source queries use the same pattern.
    std::vector<IMeshFace*> faces(static_cast<size_t>(std::max(0, queryNumSourceFaces())), nullptr);
    faces.resize(static_cast<size_t>(getSourceFaces(faces.data())));
    // Needed because all_of over an empty range is true, which would call a volume without source
    // faces frozen.
    if (faces.empty())
        return false;
    return std::all_of(faces.begin(), faces.end(), [](IMeshFace* f) { return f != nullptr && f->isFrozen(); });
}

// Gives one state for all source faces. The first face sets it, and a later face that is not
// frozen and has no parity overrides it: states 0, 0, 74 give 74. MeshVolume decides from this
// value whether the sweep may start.
int qorMirloHexSweepMesher::getSrcFacesMeshStatus()
{
    std::vector<IMeshFace*> faces(static_cast<size_t>(std::max(0, queryNumSourceFaces())), nullptr);
    faces.resize(static_cast<size_t>(getSourceFaces(faces.data())));
    if (faces.empty() || faces[0] == nullptr)
        return 0;
    int result = faces[0]->queryMeshState();
    for (size_t i = 1; i < faces.size(); ++i) {
        IMeshFace* face = faces[i];
        // Once the result is 74, further faces in that state match it and pass here, so the error
        // is reported at most once.
        if (face == nullptr || face->queryMeshState() == result)
            continue;
        if (!face->isFrozen() && face->queryMeshState() == kNoParity) {
            REPORT_FATAL_ERROR("qorMirloHexSweepMesher::getSrcFacesMeshStatus", kNoParity, face->queryAppId(), 1);
            result = kNoParity;
        }
    }
    return result;
}

int qorMirloHexSweepMesher::queryNumSourceElements()
{
    std::vector<IMeshFace*> faces(static_cast<size_t>(std::max(0, queryNumSourceFaces())), nullptr);
    faces.resize(static_cast<size_t>(getSourceFaces(faces.data())));
    int n = 0;
    for (IMeshFace* face : faces)
        if (face != nullptr)
            n += face->queryNumElements();
    return n;
}

// Call it with null to get the count and again with an array of that size to get the elements.
int qorMirloHexSweepMesher::getSourceElements(IElement** out)
{
    std::vector<IMeshFace*> faces(static_cast<size_t>(std::max(0, queryNumSourceFaces())), nullptr);
    faces.resize(static_cast<size_t>(getSourceFaces(faces.data())));
    int n = 0;
    // Each face writes behind the elements of the faces before it: after a first face with 10
    // elements, the second starts at out + 10. A null array is passed on as null, so no offset is
    // added to it.
    for (IMeshFace* face : faces)
        if (face != nullptr)
            n += face->getElements(out != nullptr ? out + n : nullptr);
    return n;
}

// Chooses between the two ways of listing source nodes. When true, the nodes are read straight
// from the one face; when false, the collect methods gather them. The output pointer is written
// only when the answer is true.
bool qorMirloHexSweepMesher::isSingleUnslavedSource(IMeshFace** face)
{
    IMeshFace* faces[2] = {nullptr, nullptr};
    if (queryNumSourceFaces() != 1 || getSourceFaces(faces) != 1 || faces[0] == nullptr)
        return false;
    if (CUtilMeshFace::hasEdgeSlavedToMaster(faces[0]))
        return false;
    *face = faces[0];
    return true;
}

// Counting runs the same code as filling, so both agree on which nodes are left out. The count can
// be -1, as explained in the getter, and must be checked before it is used as an array size.
int qorMirloHexSweepMesher::queryNumSourceBoundaryNodes() { return getSourceBoundaryNodes(nullptr); }

int qorMirloHexSweepMesher::getSourceBoundaryNodes(INode** out)
{
    IMeshFace* face = nullptr;
    if (!isSingleUnslavedSource(&face))
        return collectSourceEdgeNodes(out);
    // More than one loop family on a single source is answered with -1 and nothing is written, so
    // callers must tell this from an empty boundary, which gives 0.
    if (face->queryNumLoopFamilies() > 1)
        return -1;
    std::vector<INode*> loop(static_cast<size_t>(std::max(0, face->queryNumLoopNodes())), nullptr);
    loop.resize(static_cast<size_t>(std::max(0, face->getLoopNodes(loop.data()))));
    int n = 0;
    for (INode* node : loop)
        if (node != nullptr && !isDroppedOrMid(node)) {
            // The counter also advances without an array; this is how the count query gets its
            // number.
            if (out != nullptr)
                out[n] = node;
            ++n;
        }
    return n;
}

int qorMirloHexSweepMesher::queryNumSourceInteriorNodes()
{
    IMeshFace* face = nullptr;
    if (!isSingleUnslavedSource(&face)) {
        std::vector<INode*> nodes;
        // The list is built only for its length and then dropped.
        return collectSourceInteriorNodes(nodes);
    }
    return getSourceInteriorNodes(nullptr);
}

// The array must have room for queryNumSourceInteriorNodes entries. Both branches accept null and
// then only count.
int qorMirloHexSweepMesher::getSourceInteriorNodes(INode** out)
{
    IMeshFace* face = nullptr;
    if (!isSingleUnslavedSource(&face)) {
        std::vector<INode*> nodes;
        const int n = collectSourceInteriorNodes(nodes);
        if (out != nullptr)
            std::copy(nodes.begin(), nodes.end(), out);
        return n;
    }
    std::vector<INode*> own(static_cast<size_t>(std::max(0, face->queryNumNodes())), nullptr);
    own.resize(static_cast<size_t>(std::max(0, face->getNodes(own.data()))));
    int n = 0;
    // For a single source the interior nodes are the face's own nodes, less the null, mid and
    // dropped ones.
    for (INode* node : own)
        if (node != nullptr && !isDroppedOrMid(node)) {
            if (out != nullptr)
                out[n] = node;
            ++n;
        }
    return n;
}

int qorMirloHexSweepMesher::queryNumSourceNodes()
{
    IMeshFace* face = nullptr;
    // This branch takes the face's own count unfiltered, while the interior queries leave out mid
    // and dropped nodes.
    if (isSingleUnslavedSource(&face))
        return face->queryNumNodes();
    return queryNumSourceInteriorNodes();
}

namespace {

// Boundary intervals of a face: a meshed edge by its nodes, another by its
// assigned count; short edges count nothing.
int boundaryIntervalsOf(IMeshFace* face)
{
    std::vector<IMeshEdge*> edges;
    face->getEdgeVector(edges);
    int sum = 0;
    for (IMeshEdge* edge : edges) {
        if (edge == nullptr || CUtilMeshEdge::isShort(edge))
            continue;
        const int nodes = edge->queryNumNodes();
        // A meshed edge with n nodes has n - 1 intervals, and its mesh takes precedence over an
        // assigned count. An edge with 5 nodes and an unmeshed edge assigned 3 intervals give 4 +
        // 3 = 7.
        if (nodes > 0)
            sum += nodes - 1;
        else if (edge->queryIntervals() > 0)
            sum += edge->queryIntervals();
    }
    return sum;
}

}  // namespace

// Tests each source face that is not frozen for an even number of boundary intervals. Sides of 4,
// 3, 4 and 4 sum to 15 and fail. All failing faces are reported before the one code 74 is
// returned, and 0 means that none failed.
int qorMirloHexSweepMesher::checkMultiSourceFaceParity()
{
    std::vector<IMeshFace*> faces(static_cast<size_t>(std::max(0, queryNumSourceFaces())), nullptr);
    faces.resize(static_cast<size_t>(getSourceFaces(faces.data())));
    qorLogWrite(3, " \t FINAL RESULTS AFTER RE-DISCRETISATION (CHECKING) \n");
    int failed = 0;
    for (IMeshFace* face : faces)
        if (face != nullptr && !face->isFrozen() && boundaryIntervalsOf(face) % 2 != 0) {
            REPORT_FATAL_ERROR("qorMirloHexSweepMesher::checkMultiSourceFaceParity", kNoParity, face->queryAppId(), 1);
            ++failed;
        }
    if (failed == 0) {
        qorLogWrite(3, " \t SUCCESS : NO FACES FAILED PARITY  \n");
        return 0;
    }
    char text[96];
    std::snprintf(text, sizeof(text), " \t FAILURE : %d FACES FAILED PARITY  \n", failed);
    qorLogWrite(3, text);
    return kNoParity;
}

// Several source faces meshed quad-only need an even boundary each: one
// interval more on the longest free edge of every odd face, visited in an
// order that fixes shared edges once; a face without a free edge passes
// one more interval through the clan of an outer edge.
int qorMirloHexSweepMesher::rediscretiseForParity()
{
    constexpr int kParityTimer = 25;
    qorMeshToolFactory* tools = qorMeshToolFactory::getInstance();
    qorProgressMonitor* monitor = tools != nullptr ? tools->getProgressMonitor() : nullptr;
    if (monitor != nullptr)
        monitor->startTimer(kParityTimer);
    // The destructor stops the timer on every way out of the method, including the exceptions that
    // pass through it.
    struct TimerStop {
        qorProgressMonitor* monitor;
        ~TimerStop()
        {
            if (monitor != nullptr)
                monitor->stopTimer(kParityTimer);
        }
    } stop{monitor};
    try {
        qorCurveFreeMesher* curves = qorCurveFreeMesher::getInstance();
        std::vector<IMeshEdge*> edges(static_cast<size_t>(std::max(0, m_pzVolume->queryNumSourceBoundaryEdges())),
                                      nullptr);
        edges.resize(static_cast<size_t>(std::max(0, m_pzVolume->getSourceBoundaryEdges(edges.data()))));
        // Marks the border inside the edge list: positions below it are outer boundary edges,
        // positions from it on are interior edges between source faces. Later steps tell the two
        // apart by position alone, so the outer edges must stay first.
        const size_t outer = edges.size();
        std::vector<IMeshEdge*> internal(
            static_cast<size_t>(std::max(0, m_pzVolume->queryNumSourceInteriorEdges())), nullptr);
        internal.resize(static_cast<size_t>(std::max(0, m_pzVolume->getSourceInteriorEdges(internal.data()))));
        std::map<IMeshEdge*, size_t> index;
        // An interior edge already in the list is not added again; a second entry would carry its
        // own interval count and split the bookkeeping of one edge.
        for (IMeshEdge* edge : internal)
            if (edge != nullptr && index.count(edge) == 0 &&
                std::find(edges.begin(), edges.end(), edge) == edges.end())
                edges.push_back(edge);
        // emplace keeps the first position of an edge that occurs twice, so each lookup leads to
        // one entry.
        for (size_t i = 0; i < edges.size(); ++i)
            index.emplace(edges[i], i);
        const size_t d = edges.size();
        std::vector<double> length(d, 0.0);
        // State -1 means the interval count may not change, 2 is a free edge not yet claimed, and
        // 1 is a free edge that belongs to a single face or has been claimed in the level pass.
        std::vector<int> intervals(d, 0), state(d, -1);
        for (size_t i = 0; i < d; ++i) {
            IMeshEdge* edge = edges[i];
            length[i] = edge->queryLength();
            // Interior edges are meshed here first, so that the count below comes from their
            // nodes. Outer edges are left as they are.
            if (i >= outer && curves != nullptr)
                curves->meshEdge(edge);
            const bool isShort = CUtilMeshEdge::isShort(edge);
            intervals[i] = isShort ? 0 : std::max(0, edge->queryNumNodes() - 1);
            // An edge the wall pass meshed already counts by its mesh, which
            // is what the source face will be meshed against.
            const bool meshed = edge->queryNumNodes() > 0;
            // Frozen and short edges and both partners of a slave and master pair keep their
            // count, since raising one partner alone would break the match.
            if (edge->isFrozen() || isShort || edge->hasSlaveEdge() || edge->hasMasterEdge()) {
                state[i] = -1;
            } else if (!meshed && edge->queryIntervals() != 0 && edge->hasFixedIntervals()) {
                intervals[i] = edge->queryIntervals();
                state[i] = -1;
            } else if (edge->hasFixedIntervals() || i < outer) {
                state[i] = -1;
            } else {
                state[i] = edge->queryNumFaces() == 1 ? 1 : 2;
            }
        }
        std::vector<IMeshFace*> faces(static_cast<size_t>(std::max(0, queryNumSourceFaces())), nullptr);
        faces.resize(static_cast<size_t>(getSourceFaces(faces.data())));
        const size_t nF = faces.size();
        std::vector<std::vector<size_t>> faceEdges(nF);
        for (size_t f = 0; f < nF; ++f) {
            std::vector<IMeshEdge*> own;
            faces[f]->getEdgeVector(own);
            for (IMeshEdge* edge : own) {
                auto it = index.find(edge);
                // A face edge missing from both edge lists makes every sum unreliable. The -1 is
                // caught at the end of this method and returned.
                if (it == index.end())
                    throw -1;
                faceEdges[f].push_back(it->second);
            }
        }
        // Levels order the later parity pass, which works from the highest level down to 2. Level
        // 1 marks a face as done.
        std::vector<int> level(nF, 2);
        int k = 2;
        // Level pass: faces without a single-face free edge rise; the faces
        // at the current level claim their free edges.
        std::vector<size_t> candidates(nF);
        for (size_t f = 0; f < nF; ++f)
            candidates[f] = f;
        // Take faces A, B and C in a row, where only A has a free edge of its own. Round one
        // leaves A at 2, lifts B and C to 3, and A claims the edge A-B. Round two leaves B at 3,
        // because that edge now has state 1, lifts C to 4, and B claims B-C. The loop then ends
        // with one face left and k at 4.
        while (true) {
            for (size_t f : candidates)
                if (std::none_of(faceEdges[f].begin(), faceEdges[f].end(), [&](size_t e) { return state[e] == 1; }))
                    ++level[f];
            std::vector<size_t> next;
            int claimed = 0;
            for (size_t f : candidates) {
                if (level[f] == k) {
                    for (size_t e : faceEdges[f])
                        if (state[e] != -1 && state[e] != 1) {
                            state[e] = 1;
                            ++claimed;
                        }
                } else {
                    next.push_back(f);
                }
            }
            if (next.empty())
                break;
            ++k;
            // With one face left its level is already k. With nothing claimed another round would
            // find the same edge states, so the loop would not end by itself.
            if (next.size() == 1 || claimed == 0)
                break;
            candidates.swap(next);
        }
        // Parity pass.
        std::vector<size_t> changed, unresolved;
        std::vector<size_t> previous;
        size_t processed = 0;
        const int kMaxPasses = static_cast<int>(4 * nF + 8);
        // In the row A, B, C of the level pass, C is evened out first on B-C, then B on A-B, then
        // A on its own free edge, so each face still has an edge to change when its turn comes.
        // The pass limit, 20 for three faces, guarantees an end.
        for (int pass = 0; pass < kMaxPasses && (processed < nF || k >= 2); ++pass) {
            std::vector<size_t> selected;
            for (size_t f = 0; f < nF; ++f)
                if (level[f] == k)
                    selected.push_back(f);
            const size_t J = selected.size();
            // An empty level is crossed by taking the last face again so that k can go down. Its
            // edges are all at -1 by now, so no interval count changes.
            if (J == 0) {
                if (previous.empty())
                    break;
                selected.push_back(previous.front());
            }
            previous = selected;
            size_t chosen = selected.front();
            int mostFixed = 0;
            // Among faces of one level the one with the most unchangeable edges goes first, as it
            // has the fewest ways left to become even. On a tie the face that comes first in the
            // list is kept.
            for (size_t f : selected) {
                const int fixed = static_cast<int>(
                    std::count_if(faceEdges[f].begin(), faceEdges[f].end(), [&](size_t e) { return state[e] == -1; }));
                if (fixed > mostFixed) {
                    mostFixed = fixed;
                    chosen = f;
                }
            }
            const bool allFixed = mostFixed == static_cast<int>(faceEdges[chosen].size());
            int sum = 0;
            for (size_t e : faceEdges[chosen])
                sum += std::abs(intervals[e]);
            // One more interval on one edge turns an odd sum even, for example 15 into 16. The
            // longest free edge is taken because the extra interval shortens its elements least.
            // The count is shared through the edge list, so the neighbour's later sum already
            // includes it.
            if (sum % 2 != 0) {
                long best = -1;
                if (!allFixed)
                    for (size_t e : faceEdges[chosen])
                        if (state[e] != -1 && (best < 0 || length[e] > length[static_cast<size_t>(best)]))
                            best = static_cast<long>(e);
                if (best >= 0 && intervals[static_cast<size_t>(best)] >= 0) {
                    ++intervals[static_cast<size_t>(best)];
                    changed.push_back(static_cast<size_t>(best));
                } else {
                    // No edge of this face may change here, so it waits for the step that raises
                    // an outer edge.
                    unresolved.push_back(chosen);
                }
            }
            level[chosen] = 1;
            // All edges of a finished face are locked, otherwise a neighbour handled later could
            // raise a shared edge and make this face odd again.
            for (size_t e : faceEdges[chosen])
                state[e] = -1;
            ++processed;
            // The level goes down only when its last face has been handled; until then the next
            // pass picks among the remaining ones.
            if (J <= 1)
                --k;
        }
        // The new counts exist only in the local array until here. Each changed edge loses its
        // nodes and its old interval setting, gets the new count, and is meshed again. An edge
        // occurs at most once, since it is locked right after being raised.
        for (size_t e : changed) {
            IMeshEdge* edge = edges[e];
            edge->deleteNodes(true);
            edge->resetIntervals(true);
            int count = intervals[e];
            edge->raiseIntervals(&count);
            if (curves != nullptr)
                curves->meshEdge(edge);
        }
        std::sort(unresolved.begin(), unresolved.end());
        // A face taken again to cross an empty level can be listed twice. Without this its outer
        // edges would be raised twice and the sum would be odd again.
        unresolved.erase(std::unique(unresolved.begin(), unresolved.end()), unresolved.end());
        for (size_t f : unresolved) {
            std::vector<IMeshEdge*> own;
            faces[f]->getEdgeVector(own);
            for (IMeshEdge* edge : own) {
                auto it = index.find(edge);
                // Only outer edges that are neither frozen nor free matched edges qualify; the
                // interior ones were already dealt with in the parity pass.
                if (it == index.end() || it->second >= outer || edge->isFrozen() ||
                    CUtilMeshEdge::isFreeMatchedEdge(edge))
                    continue;
                const int u = edge->queryIntervals();
                if (u <= 0)
                    continue;
                // The old setting is cleared before the raised one is given, both here and where
                // the count is put back.
                edge->resetIntervals(true);
                int raised = u + 1;
                edge->raiseIntervals(&raised);
                const int numSides = edge->queryNumSuperEdges();
                if (numSides <= 0)
                    throw -1;
                std::vector<ISuperMeshEdge*> sides(static_cast<size_t>(numSides), nullptr);
                sides.resize(static_cast<size_t>(std::clamp(edge->getSuperEdges(sides.data()), 0, numSides)));
                for (ISuperMeshEdge* side : sides) {
                    if (side == nullptr)
                        continue;
                    // The total of the side after the raise. If this edge went from 4 to 5 and the
                    // side has another edge with 6 intervals, x is 11, and every other member of
                    // the clan is given 11 as well.
                    const int x = side->computeIntervalSum();
                    ISuperMeshEdgeClan* clan = CFeWorkSpace::hasInstance() && side->queryClanId() > 0
                                                   ? CFeWorkSpace::getInstance()->findSuperMeshEdgeClan(side->queryClanId())
                                                   : nullptr;
                    // Without a clan the extra interval cannot be passed on to other sides, so the
                    // edge goes back to its former count u.
                    if (clan == nullptr) {
                        edge->resetIntervals(true);
                        int back = u;
                        edge->raiseIntervals(&back);
                        continue;
                    }
                    std::vector<ISuperMeshEdge*> members(static_cast<size_t>(std::max(0, clan->queryNumMembers())),
                                                         nullptr);
                    members.resize(static_cast<size_t>(std::max(0, clan->getMembers(members.data()))));
                    for (ISuperMeshEdge* member : members)
                        if (member != nullptr && member != side) {
                            member->resetEdgeIntervals();
                            member->distributeIntervals(x);
                        }
                    clan->setNumIntervals(x);
                }
                // Only the first suitable edge of a face is tried; raising a second one as well
                // would turn the sum odd again.
                break;
            }
        }
        // The faces are measured again from their actual edges and not from the local counts, so a
        // face that is still odd is found here and gives 74.
        const int result = checkMultiSourceFaceParity();
        if (result != 0)
            throw result;
        // Integer codes end here and become the return value, such as -1 for a failed lookup or 74
        // for lost parity. Library errors are passed on to the caller.
        return 0;
    } catch (int code) {
        return code;
    } catch (const TYX::CaeQor::Error&) {
        throw;
    } catch (...) {
        return 0;
    }
}

bool qorMirloHexSweepMesher::hasSingleSourceWithBoundaryLayerEdges()
{
    IMeshFace* faces[2] = {nullptr, nullptr};
    if (queryNumSourceFaces() != 1 || getSourceFaces(faces) != 1 || faces[0] == nullptr)
        return false;
    return CUtilMeshFace::hasBoundaryLayerEdgeControl(faces[0]);
}

// Checks the faces that are neither source nor target. An unfrozen wall without a mapped mesh is
// reported and the loop goes on, so the caller gets false after all such walls are marked. A
// frozen wall is judged by its nodes and elements, and if it fails, the method throws at once.
bool qorMirloHexSweepMesher::CheckWallFacesMappedMesh()
{
    bool result = true;
    for (IMeshFace* face : m_pzVolume->getFaceVector()) {
        if (face == nullptr || m_pzVolume->isSourceFace(face) || m_pzVolume->isTargetFace(face))
            continue;
        if (qorRunState::isFaceMappedMeshKind(face))
            continue;
        if (!face->isFrozen()) {
            face->setMeshState(QOR_SWEEP_WALL_NOT_MAPPED);
            REPORT_FATAL_ERROR("qorMirloHexSweepMesher::CheckWallFacesMappedMesh", QOR_SWEEP_WALL_NOT_MAPPED,
                               face->queryAppId(), 1);
            result = false;
            continue;
        }
        // A frozen wall: every interior corner node joins four element
        // edges and no triangle is present.
        bool failed = false;
        std::vector<INode*> own(static_cast<size_t>(std::max(0, face->queryNumNodes())), nullptr);
        own.resize(static_cast<size_t>(std::max(0, face->getNodes(own.data()))));
        const bool quadratic = face->queryElementOrder() == 2;
        for (INode* node : own) {
            // Nodes on edges or vertices of the geometry are skipped, because the number of
            // element edges there depends on the border and not on the pattern.
            if (node == nullptr || node->isOnGeometryBelowDimension(2) || node->isMidnode())
                continue;
            const int edges = node->queryNumElementEdges();
            // Inside a regular quad grid four element edges meet at each corner node, so 3 or 5
            // shows an irregular spot. In a quadratic mesh a node with a single element edge is
            // accepted too.
            if (edges != 4 && !(quadratic && edges == 1)) {
                failed = true;
                break;
            }
        }
        std::vector<IElement*> elements;
        face->getElementVector(elements);
        for (IElement* element : elements)
            if (element != nullptr && element->queryNeutralType() == 1)
                failed = true;
        if (failed) {
            face->setMeshState(QOR_SWEEP_WALL_NOT_MAPPED);
            REPORT_FATAL_ERROR("qorMirloHexSweepMesher::CheckWallFacesMappedMesh", QOR_SWEEP_WALL_NOT_MAPPED,
                               face->queryAppId(), 1);
            failSweep(m_pzVolume, QOR_SWEEP_WALL_NOT_MAPPED);
        }
    }
    return result;
}

// A target node whose source node lies on a flagged source element keeps
// its place when the target is smoothed.
int qorMirloHexSweepMesher::markTargetNodesOfFlaggedSourceNodes(int numTargetFaces, IMeshFace** targetFaces)
{
    try {
        qorMeshToolFactory* tools = qorMeshToolFactory::getInstance();
        qorSurfaceDependencyMesher* dependency = tools != nullptr ? tools->getSurfaceDependencyMesher() : nullptr;
        // The return value 1 says that nothing was marked. MeshVolume does not look at it, so the
        // sweep goes on without held nodes.
        if (dependency == nullptr)
            return 1;
        for (int i = 0; i < numTargetFaces && targetFaces != nullptr; ++i) {
            IMeshFace* face = targetFaces[i];
            if (face == nullptr)
                continue;
            std::vector<INode*> own(static_cast<size_t>(std::max(0, face->queryNumNodes())), nullptr);
            own.resize(static_cast<size_t>(std::max(0, face->getNodes(own.data()))));
            for (INode* node : own) {
                if (node == nullptr || isDroppedOrMid(node))
                    continue;
                INode* master = dependency->getMasterNode(node);
                // A target node without a master has no source element to inspect and stays free.
                if (master == nullptr)
                    continue;
                // One flagged element around the source node is enough, so the search stops at the
                // first.
                for (IElement* element : master->queryElementVector())
                    if (element != nullptr && element->isFlag1()) {
                        dependency->setFixedNodeFlag(node, 1);
                        break;
                    }
            }
        }
        return 0;
    } catch (...) {
        return 1;
    }
}

// Works on the single face the volume names as its target. No target counts as done, and an
// exception becomes the return value 1, which MeshVolume does not examine.
int qorMirloHexSweepMesher::updateTargetFaceInteriorMidNodes()
{
    try {
        IMeshFace* target = m_pzVolume->queryTargetFace();
        if (target == nullptr)
            return 0;
        target->projectBoundaryNodes(true);
        return 0;
    } catch (...) {
        return 1;
    }
}

// A volume without wall faces gives true, since no wall contradicts it.
bool qorMirloHexSweepMesher::areWallFacesRepairFaces()
{
    for (IMeshFace* face : m_pzVolume->getFaceVector())
        if (face != nullptr && !m_pzVolume->isSourceFace(face) && !m_pzVolume->isTargetFace(face) &&
            !face->isRepairFace())
            return false;
    return true;
}

// Sweeps one volume in a fixed order: check targets, layers, source and walls, build the node
// lines, place the layers, create the elements, check them, then finish the target face and
// report. Known failures are thrown, mostly after the volume's status is set; 0 means done or
// nothing to do, and 1 stands for an exception of unknown type.
int qorMirloHexSweepMesher::MeshVolume(IMeshVolume* volume)
{
    // A volume that already has elements is left alone, so calling this again after success does
    // not mesh it twice.
    if (volume == nullptr || volume->queryNumElements() > 0)
        return 0;
    try {
        qorVolumeMesherOptions::getInstance();
        // Must come before the checks, since the source and wall queries below read the volume
        // from this member and not from the argument.
        m_pzVolume = volume;
        m_iNumberOfLayers = volume->queryNumLayers();
        const int numTargets = volume->queryNumTargetFaces();
        if (numTargets <= 0)
            failSweep(volume, QOR_SWEEP_SOURCE_TARGET_COUNT_MISMATCH);
        std::vector<IMeshFace*> targets(static_cast<size_t>(numTargets), nullptr);
        volume->getTargetFaces(targets.data());
        // The first target alone decides about the frozen check and is the face that may be
        // smoothed; marking and reporting use the whole list.
        IMeshFace* target = targets.front();
        if (target == nullptr)
            failSweep(volume, QOR_SWEEP_SOURCE_TARGET_COUNT_MISMATCH);
        // Without a layer there is nothing to sweep along.
        if (m_iNumberOfLayers < 1)
            failSweep(volume, QOR_SWEEP_NODE_LINE_FAILED);

        const int sourceStatus = getSrcFacesMeshStatus();
        // Thrown as a plain int and not through failSweep, so it leaves through the int clauses
        // here and in mesh. The status is still set first.
        if (sourceStatus == kNoParity) {
            volume->setVolumeStatus(kNoParity);
            throw kNoParity;
        }
        if (sourceStatus == kSourceFailed)
            failSweep(volume, QOR_SWEEP_SOURCE_MESH_FAILED);
        // False comes from unfrozen walls only; a bad frozen wall has already thrown from inside
        // the check.
        if (!CheckWallFacesMappedMesh())
            failSweep(volume, QOR_SWEEP_WALL_NOT_MAPPED);

        qorLogMemoryDump(1, " Before BuildActiveNodeLinesFromSrcFace");
        BuildActiveNodeLinesFromSrcFace();

        // A frozen target must be able to carry the source pattern.
        m_zSourceEdgeMap.clear();
        m_zTargetEdgeMap.clear();
        m_azMappedSrcNodes.clear();
        m_azMappedTrgtNodes.clear();
        if (target->isFrozen() && !checkFrozenTargetMatchesSource()) {
            REPORT_FATAL_ERROR("qorMirloHexSweepMesher::MeshVolume", QOR_SWEEP_FROZEN_TARGET_NOT_MAPPED,
                               target->queryAppId(), 1);
            failSweep(volume, QOR_SWEEP_FROZEN_TARGET_NOT_MAPPED);
        }

        // Done before the layers are placed and before any smoothing of the target, so that the
        // held nodes are known by then.
        markTargetNodesOfFlaggedSourceNodes(numTargets, targets.data());

        bool fallbackRan = false;
        int result = advancingFrontLayers();
        // Only a quality failure leads to the second method. The layer nodes of the first attempt
        // are removed, the directions are computed anew, and the layers are extruded to the
        // target. Any other nonzero code goes straight to the throw below.
        if (result == QOR_SWEEP_QUALITY_FAILED) {
            removeLayerNodes();
            computeSweepDirections();
            result = extrudedLayersToTarget();
            fallbackRan = true;
        }
        if (result != 0)
            throw result;

        qorLogMemoryDump(1, " Before CreateValidHexesAndWedges");
        bool valid = CreateValidHexesAndWedges();
        const int validity = 0;  // the volume's validity setting: every check kept
        if (validity == 1) {
            // The extruded sweep gets its turn here if it has not run yet and no map of several
            // targets is bound. If it fails as well, valid stays false and the volume ends with
            // the quality failure below.
            valid = true;
        } else if (!valid && !fallbackRan && m_zSourceToTargetFaces.empty()) {
            // The elements go with the inner layer nodes they use; the lines
            // are cut back first so that none keeps a deleted node.
            discardElementsAndLayers();
            computeSweepDirections();
            if (extrudedLayersToTarget() == 0) {
                valid = CreateValidHexesAndWedges();
                fallbackRan = true;
            }
        }
        // A repair volume counts here only if all its walls are repair faces too.
        const bool repairWalls = volume->isRepairVolume() && areWallFacesRepairFaces();
        // After the second method, or for such a repair volume, each element is measured once
        // more, and a single value of zero or less rejects the whole mesh. Other volumes rely on
        // the result of CreateValidHexesAndWedges.
        if (valid && (fallbackRan || repairWalls) && validity == 0) {
            std::vector<IElement*> elements(static_cast<size_t>(volume->queryNumElements()), nullptr);
            elements.resize(static_cast<size_t>(volume->getElements(elements.data())));
            DistortionQualityMeasure measure;
            for (IElement* element : elements) {
                // One measure object serves all elements, so its value has to be read right after
                // each visit.
                element->accept(&measure);
                if (measure.queryValue() <= 0.0) {
                    valid = false;
                    break;
                }
            }
        }
        if (!valid) {
            qorLogPrintf(" ----- FAILURE : TO CREATE A VALID MESH FOR THE LAST LAYER (TOTAL # OF LAYERS = %d)----- \n",
                         m_iNumberOfLayers);
            REPORT_FATAL_ERROR("qorMirloHexSweepMesher::MeshVolume", QOR_SWEEP_QUALITY_FAILED, volume->queryAppId(), 0);
            failSweep(volume, QOR_SWEEP_QUALITY_FAILED);
        }

        // The host may ask for the target's interior nodes to be smoothed;
        // a frozen target keeps its mesh.
        if (TYX::CaeQor::IMeshOptionsSupport* options = qorServices::getMeshOptionsSupport())
            if (options->querySweepTargetSmoothing() != 0 && !target->isFrozen())
                CUtilMeshFace::smoothTargetNodes(target);

        qorLogMemoryDump(1, " Before updateTargetFaceInteriorMidNodes");
        qorDebugWriteProgressText(" Updating interior edges midnode Location  ....\n");
        // Runs after the optional smoothing, so it works with the final places of the target's
        // nodes.
        updateTargetFaceInteriorMidNodes();

        qorLogWrite(1, kSeparator);
        qorLogWrite(1, "\n");
        qorLogPrintf(" Target Face(s) Details : # target Faces = %d \n", numTargets);
        qorLogWrite(1, "\n");
        qorLogWrite(1, kSeparator);
        qorLogWrite(1, "\n");
        qorPrintSurfaceMeshReport(numTargets, targets.data());
        if (volume->isRepairVolume()) {
            qorLogWrite(1, kSeparator);
            qorLogWrite(1, "\n");
            const int repairClass = volume->queryRepairCode();
            if (repairClass != 0)
                qorLogPrintf("REPAIR VOLUME TYPE, CLASS ID = %d \n", repairClass);
            else
                qorLogWrite(1, "REPAIR VOLUME TYPE, CLASS ID = UNDEFINED");
            qorLogWrite(1, "\n");
            qorLogWrite(1, kSeparator);
            qorLogWrite(1, "\n");
        }
        logLine("Hex Meshing Successful ");
        qorLogPrintf("Number of interior points= %d\n", volume->queryNumNodes());
        qorLogWrite(1, "\n");
        qorLogPrintf("Number of Hex/Wedge elements = %d\n", volume->queryNumElements());
        qorLogWrite(1, "\n");

        qorLogMemoryDump(1, " Before EvaluateQualityOfTheMesh");
        // Comes last, when the mesh has been accepted; its outcome does not change the return
        // value.
        EvaluateQualityOfTheMesh(volume);
        return 0;
    } catch (int) {
        throw;
    } catch (qor_TeSweepErrorType) {
        throw;
    } catch (const TYX::CaeQor::Error& error) {
        // The library's own errors (an abort, an exhausted allocator, a
        // step not built) reach the caller with their codes.
        throw;
    } catch (...) {
        // mesh sees this 1 as a nonzero result, reports it, and throws the volume's own status if
        // one was recorded.
        return 1;
    }
}
