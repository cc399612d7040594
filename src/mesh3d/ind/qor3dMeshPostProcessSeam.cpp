// Mesh seaming, orphan-node removal and the irregularity summary of the
// quad-dominant surface-mesh post-processing.
#include "qor3dMeshPostProcessSeam.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <limits>
#include <set>
#include <vector>

#include "CFeWorkSpace.h"
#include "CUtilElementEdge.h"
#include "IElement.h"
#include "IElementEdge.h"
#include "IMeshFace.h"
#include "IMeshGeometry.h"
#include "INode.h"
#include "qorDebugWrappers.h"
#include "qorElementLengthMeasures.h"
#include "qorLoopTraversal.h"
#include "qorMeshToolFactory.h"
#include "qorOptionCache.h"
#include "qorProgressMonitor.h"
#include "qorReportChannels.h"
#include "qorRunState.h"
#include "qorSurfaceMesherAdaptor.h"
#include "qorSurfaceMesherAdaptorCollapse.h"
#include "qorSurfaceMesherAdaptorIrregularity.h"
#include "qor_error.h"

namespace {

constexpr int kSeamingTimer = 38;
// A collapse alters the neighbouring elements, so candidates are gathered afresh for the next
// scan; this cap ends the repetition even when new candidates keep turning up.
constexpr int kMaxScans = 3;
// A minimum-angle threshold at or below this value counts as switched off. In findSeamCandidate
// that turns off the whole corner-angle test, the maximum angle included.
constexpr double kAngleZero = 1.1920928955078125e-7;
constexpr const char* kRuleLine = "=======================================================================\n";

// Thresholds when the host leaves an option disabled.
constexpr double kDefaultMinTriAngle = 10.0;
constexpr double kDefaultMaxTriAngle = 170.0;
constexpr double kDefaultAspectRatio = 8.0;

// A field keeps its default until the host supplies a value. anyEnabled records whether at least
// one was supplied; without it and without target-length meshing, seamMesh has nothing to do.
struct SeamThresholds {
    double minAngle = kDefaultMinTriAngle;
    double maxAngle = kDefaultMaxTriAngle;
    double aspect = kDefaultAspectRatio;
    bool anyEnabled = false;
};

// One enabled option is enough to raise anyEnabled, and the other two then take part with their
// defaults. If the host enables just the aspect ratio, at 5, the result is 10 and 170 degrees,
// aspect 5 and anyEnabled true.
SeamThresholds readSeamThresholds()
{
    SeamThresholds t;
    double value = 0.0;
    if (qorOptionCache::getMinTriAngleThreshold(&value)) {
        t.minAngle = value;
        t.anyEnabled = true;
    }
    if (qorOptionCache::getMaxTriAngleThreshold(&value)) {
        t.maxAngle = value;
        t.anyEnabled = true;
    }
    if (qorOptionCache::getAspectRatioThreshold(&value)) {
        t.aspect = value;
        t.anyEnabled = true;
    }
    return t;
}

// One element to collapse, with its one or two element edges (0: none).
struct SeamCandidate {
    // Ids are kept instead of pointers because an earlier collapse of the same scan can remove
    // elements and edges that a later candidate names.
    int elementId = 0;
    int firstEdgeId = 0;
    int secondEdgeId = 0;
};

// What one scan reads once.
struct SeamScanSettings {
    // A length of 0 switches the length test off, since no squared length lies below 0. The
    // measure pointer refers to a local variable of seamMesh, so the settings must not outlive
    // that call.
    double length = 0.0;
    int measureOption = 0;
    const ElementLengthFunction* measure = nullptr;
    bool angleTest = false;
    bool maxAngleTest = false;
    bool aspectTest = false;
    SeamThresholds thresholds;
};

double squaredLength(IElementEdge* edge)
{
    return edge != nullptr ? getElementEdgeLengthSquared(edge) : 0.0;
}

// Smallest and largest corner angle of a shell element, in degrees.
void cornerAngleRange(IElement* element, double& smallest, double& largest)
{
    // The zeros matter if the check writes nothing: the smallest angle then reads 0 and falls
    // below any positive threshold.
    double values[4] = {0.0, 0.0, 0.0, 0.0};
    element->checkQuality(7, values);
    smallest = values[0];
    largest = values[3];
}

// A boundary element edge of a loop with exactly three nodes: collapsing it
// would leave the loop degenerate.
bool isOnThreeNodeBoundaryLoop(IElementEdge* edge)
{
    // An edge with one face element lies on a free border; with two or more it cannot be the case
    // looked for here. Collapsing one edge of a three-node loop would leave two nodes, which
    // enclose no area.
    if (edge->queryNumElementFaces() != 1)
        return false;
    IMeshLoop* loop = CUtilElementEdge::queryLoopOfElementEdge(edge);
    return loop != nullptr && countLoopNodes(loop, true) == 3;
}

// Fills the candidate for the element, answers false when it has none.
bool findSeamCandidate(IElement* element, const SeamScanSettings& s, SeamCandidate& candidate)
{
    // Works in order of precedence: edges that are too short first, then bad triangle angles, then
    // a bad aspect ratio. The first test that hits decides the candidate, and the length test is
    // the one that can name two edges.
    IElementEdge* edges[4] = {};
    INode* corners[4] = {};
    const int q = element->queryNumKeyNodes();
    if (q != 3 && q != 4)
        return false;
    // The counts are asked before the arrays are filled, because both hold four entries. An
    // element whose edges and corners do not match in number is left alone.
    if (element->queryNumEdges() != q || element->queryElementEdges(edges) != q || element->queryKeyNodes(corners) != q)
        return false;
    for (int k = 0; k < q; ++k)
        if (edges[k] == nullptr || corners[k] == nullptr)
            return false;

    IElementEdge* firstShort = nullptr;
    IElementEdge* secondShort = nullptr;
    IElementEdge* shortest = nullptr;
    const double x = s.length;
    if (s.measureOption == 0) {
        // Any edge is shorter than no edge, however large the model.
        double shortestLength = std::numeric_limits<double>::infinity();
        // The two short edges are the first two in element order, not the two shortest. With x = 2
        // the limit is 4; squared lengths 9, 1, 3, 2 give firstShort = edge 1 and secondShort =
        // edge 2, while edge 3 is passed over and shortest is edge 1.
        for (int k = 0; k < q; ++k) {
            const double sq = squaredLength(edges[k]);
            if (x * x > sq) {
                if (firstShort == nullptr)
                    firstShort = edges[k];
                else if (secondShort == nullptr)
                    secondShort = edges[k];
            }
            if (sq < shortestLength) {
                shortestLength = sq;
                shortest = edges[k];
            }
        }
    } else {
        double xyz[12];
        for (int k = 0; k < q; ++k)
            corners[k]->queryCoordinates(xyz + 3 * k);
        double value = 0.0;
        // The measure takes the element kind, 2 for a triangle and 5 for a quadrilateral, and
        // answers 0 on success. In this branch an element that is not below the length is dropped
        // at once, so the angle and aspect tests further down are reached only with measureOption
        // 0.
        const bool measured = (*s.measure)(q == 3 ? 2 : 5, xyz, &value) == 0;
        if (!measured || !(x > value))
            return false;
        IElementEdge* sorted[4] = {edges[0], edges[1], edges[2], edges[3]};
        // The stable sort keeps element order among equally long edges, so the choice is the same
        // from run to run.
        std::stable_sort(sorted, sorted + q,
                         [](IElementEdge* a, IElementEdge* b) { return squaredLength(a) < squaredLength(b); });
        firstShort = shortest = sorted[0];
        // Collapsing the shortest edge of a quadrilateral leaves a triangle. It is measured here
        // in advance by leaving out one end of that edge: if the edge joins corners 0 and 1 and
        // ends[1] is corner 1, corners 0, 2 and 3 remain. If that triangle is still below the
        // length, the second shortest edge is collapsed too.
        if (q == 4) {
            INode* ends[2] = {};
            sorted[0]->getEndNodes(ends);
            double tri[9];
            int n = 0;
            for (int k = 0; k < 4 && n < 3; ++k)
                if (corners[k] != ends[1])
                    corners[k]->queryCoordinates(tri + 3 * n++);
            double triValue = 0.0;
            if (n == 3 && (*s.measure)(2, tri, &triValue) == 0 && x > triValue)
                secondShort = sorted[1];
        }
    }

    IElementEdge* chosen = nullptr;
    // A short edge is taken without looking at angles, aspect ratio or boundary loops.
    if (firstShort != nullptr) {
        candidate.elementId = element->queryId();
        candidate.firstEdgeId = firstShort->queryId();
        candidate.secondEdgeId = secondShort != nullptr ? secondShort->queryId() : 0;
        return true;
    }
    if (shortest == nullptr)
        return false;
    // The maximum angle counts only with maxAngleTest on and a usable minimum. With limits 10 and
    // 150, a triangle of 12, 12 and 156 degrees passes the minimum and is bad only if maxAngleTest
    // is set; one of 5, 5 and 170 degrees is bad either way.
    if (q == 3 && s.angleTest && s.thresholds.minAngle > kAngleZero) {
        double smallest = 0.0, largest = 0.0;
        cornerAngleRange(element, smallest, largest);
        const bool bad = smallest < s.thresholds.minAngle || (s.maxAngleTest && largest > s.thresholds.maxAngle);
        if (bad && !isOnThreeNodeBoundaryLoop(shortest))
            chosen = shortest;
    }
    // Runs for triangles and quadrilaterals alike, but only if the angle test chose nothing, so an
    // element yields at most one candidate.
    if (chosen == nullptr && s.aspectTest) {
        double values[4] = {0.0, 0.0, 0.0, 0.0};
        element->checkQuality(5, values);
        if (values[0] > s.thresholds.aspect)
            chosen = shortest;
    }
    if (chosen == nullptr)
        return false;
    candidate.elementId = element->queryId();
    candidate.firstEdgeId = chosen->queryId();
    candidate.secondEdgeId = 0;
    return true;
}

// Whether the element may take part in seaming: no clone-linked node, and
// not on a face of host shape 14 (a dimple face, or one the host marks so)
// or next to one.
bool isSeamable(IElement* element)
{
    if (qor3dMeshPostProcess::elementHasCloneLinkedNode(element))
        return false;
    // The cast gives null for an owner that is not a mesh face, and such elements skip the face
    // tests and stay seamable.
    if (auto* face = dynamic_cast<IMeshFace*>(element->queryOwner()))
        if (face->isDimple() || face->hasHostMarker() || face->hasNeighbourMarker())
            return false;
    return true;
}

// The elements of the faces that are not frozen, ascending id order.
void gatherSeamElements(int count, IMeshFace** faces, std::vector<IElement*>& elements)
{
    elements.clear();
    std::vector<IElement*> faceElements;
    for (int i = 0; i < count; ++i) {
        IMeshFace* face = faces[i];
        if (face == nullptr || face->isFrozen() || face->queryNumElements() < 1)
            continue;
        face->getElementVector(faceElements);
        for (IElement* element : faceElements)
            if (element != nullptr)
                elements.push_back(element);
    }
    // Sorting by id makes the collapse order independent of the order of the face list. It also
    // brings duplicates together, which unique needs, so a face listed twice does not offer its
    // elements twice.
    std::sort(elements.begin(), elements.end(),
              [](const IElement* a, const IElement* b) { return a->queryId() < b->queryId(); });
    elements.erase(std::unique(elements.begin(), elements.end()), elements.end());
}

// The collapse calls of one scan's candidates.  Answers whether a candidate
// existed; result receives the last collapse's code.
bool collapseCandidates(const std::vector<SeamCandidate>& candidates, const SeamScanSettings& s, int collapseMode,
                        int* changed, int& collapsed, int& result)
{
    CFeWorkSpace* workspace = CFeWorkSpace::getInstance();
    for (const SeamCandidate& c : candidates) {
        // The element may have gone with an earlier collapse of this loop; then its candidate is
        // dropped.
        IElement* element = workspace->findElement(c.elementId);
        if (element == nullptr)
            continue;
        bool failsMin = false, failsMax = false;
        // The angles are measured again because earlier collapses may have changed the triangle
        // since the scan. At most one flag is raised, and the minimum angle goes first: with
        // limits 10 and 170, corners of 4, 4 and 172 degrees set failsMin alone.
        if (s.angleTest && element->queryNumKeyNodes() == 3 && collapseMode == 2) {
            double smallest = 0.0, largest = 0.0;
            cornerAngleRange(element, smallest, largest);
            failsMin = s.thresholds.minAngle > smallest;
            failsMax = !failsMin && largest > s.thresholds.maxAngle;
        }
        if (c.firstEdgeId <= 0 && c.secondEdgeId <= 0)
            continue;
        int refused = 0, rebuilt = 0;
        // The code is overwritten by the next collapse, so the caller sees the outcome of the last
        // one, not the first failure.
        result = qorSurfaceMesherAdaptor::collapseElementEdges(c.elementId, c.firstEdgeId, c.secondEdgeId, collapseMode,
                                                                failsMin, failsMax, &refused, &rebuilt);
        collapsed += rebuilt;
        if (result == 0 && rebuilt > 0 && changed != nullptr)
            *changed = 1;
    }
    // Tells that candidates were found, even if none could be collapsed. seamMesh stops scanning
    // on false.
    return !candidates.empty();
}

void deleteEmptyFaceMeshes(int count, IMeshFace** faces)
{
    for (int i = 0; i < count; ++i)
        if (faces[i] != nullptr && faces[i]->queryNumElements() < 1)
            faces[i]->deleteMesh(true);
}

// Of the modes seamMesh goes on with (3, 9 and 10), only 3 belongs to this set, so in the other
// two its call of removeOrphanNodes returns at once.
bool isOrphanSearchMode(int mode) { return mode == 0 || mode == 3 || mode == 6 || mode == 7; }

// One matching face is enough to start the search over the whole list. With no such face the
// seaming flag decides, which is why seamMesh keeps it raised until its orphan removal is done.
bool triggersOrphanSearch(int count, IMeshFace** faces)
{
    for (int i = 0; i < count; ++i) {
        IMeshFace* face = faces[i];
        if (face == nullptr)
            continue;
        const int state = face->queryMeshState();
        if (state == 1)
            return true;
        if (state == 14) {
            const int detail = face->queryFacetQuality();
            if (detail == 132 || detail == 129)
                return true;
        }
    }
    return qorRunState::isMeshSeamingActive();
}

}  // namespace

namespace qor3dMeshPostProcess {

bool elementHasCloneLinkedNode(IElement* element)
{
    if (element == nullptr)
        return false;
    try {
        INode* nodes[27] = {};
        const int n = std::clamp(element->queryNumNodes(), 0, 27);
        // Both counts are clamped so that the loop stays inside the 27 entries even if a query
        // answers a negative or larger number.
        const int got = std::clamp(element->queryNodes(nodes), 0, n);
        for (int i = 0; i < got; ++i) {
            const INode* node = nodes[i];
            if (node == nullptr)
                continue;
            if (node->querySlaveScarNode() != nullptr || node->hasSlaveNodes())
                return true;
            if (node->queryMasterScarNode() != nullptr || node->queryMasterNode() != nullptr)
                return true;
        }
        return false;
    } catch (...) {
        // May throw the current exception on. When it returns, the failure is swallowed and the
        // element counts as not linked.
        qorRethrowIfNotBuiltOrAborted();
        return false;
    }
}

// After a chain of early exits it raises the seaming flag, runs the scans, removes orphan nodes,
// reports and lowers the flag again. The exits leave before timer and flag are touched, so they
// need no clean-up.
int seamMesh(int count, IMeshFace** faces, double length, int angleTest, int maxAngleTest, bool aspectTest,
             int collapseMode, int* changed)
{
    if (changed != nullptr)
        *changed = 0;
    qorMeshToolFactory* tools = qorMeshToolFactory::getInstance();
    // Without a tool factory the mode counts as 4, which the mode test below refuses.
    const int mode = tools != nullptr ? tools->getMeshingMode() : 4;
    // Mode 9 passes by itself; modes 3 and 10 need feature abstraction on as well. Quality checks
    // must be on in either case.
    if (!(mode == 9 || qorOptionCache::getFeatureAbstraction() != 0) || !qorOptionCache::isQualityChecksOn())
        return 0;
    SeamScanSettings s;
    s.thresholds = readSeamThresholds();
    const bool targetLength = qorOptionCache::isTargetMELQuadMeshingOn() == 1;
    if (!targetLength && !s.thresholds.anyEnabled)
        return 0;
    if (qorOptionCache::getElementOrder() != 1)
        return 0;
    // The one early exit that answers 1. Since the option tests come first, a refused mode still
    // gives 0 when there was nothing to do.
    if (mode != 3 && mode != 9 && mode != 10)
        return 1;
    if (qorOptionCache::getEffectiveQuadOnlyOption() > 0)
        return 0;
    if (count < 1 || faces == nullptr)
        return 0;

    s.length = targetLength ? length : 0.0;
    // selectElementAreaFunction receives the variable itself and may replace this starting value,
    // so its address is stored only afterwards.
    ElementLengthFunction measure = elementShortestEdge;
    s.measureOption = selectElementAreaFunction(measure);
    s.measure = &measure;
    s.angleTest = angleTest == 1;
    s.maxAngleTest = maxAngleTest == 1;
    s.aspectTest = aspectTest;
    qorProgressMonitor* monitor = tools != nullptr ? tools->getProgressMonitor() : nullptr;
    if (monitor != nullptr)
        monitor->startTimer(kSeamingTimer);
    qorRunState::setMeshSeamingActive(1);

    int result = 0;
    int collapsed = 0;
    // Holds an exception back until orphan nodes are removed, the flag is lowered and the timer
    // stopped; it is thrown on at the very end.
    std::exception_ptr pending;
    try {
        std::vector<IElement*> elements;
        std::vector<SeamCandidate> candidates;
        // A scan collects all its candidates before the first collapse, so they are judged on one
        // unchanged mesh. If scan 1 finds 5 candidates and scan 2 none, the loop ends after scan
        // 2.
        for (int scan = 1; scan <= kMaxScans; ++scan) {
            gatherSeamElements(count, faces, elements);
            candidates.clear();
            for (IElement* element : elements) {
                if (!isSeamable(element))
                    continue;
                SeamCandidate c;
                if (findSeamCandidate(element, s, c))
                    candidates.push_back(c);
            }
            // The pointers are dropped before the collapses, which can delete the elements behind
            // them; the candidates carry ids.
            elements.clear();
            const bool found = collapseCandidates(candidates, s, collapseMode, changed, collapsed, result);
            if (!found || scan == kMaxScans) {
                // Done once, on the way out, when no later scan will read the faces.
                deleteEmptyFaceMeshes(count, faces);
                break;
            }
        }
    } catch (...) {
        result = 1;
        try {
            qorRethrowIfNotBuiltOrAborted();
        } catch (...) {
            pending = std::current_exception();
        }
    }

    // Must run before the seaming flag is cleared, because triggersOrphanSearch reads it. It also
    // runs after a failed scan, as collapses made before the failure can have left nodes without
    // elements.
    removeOrphanNodes(count, faces);
    if (collapsed > 0) {
        qorLogOpen(1);
        char line[128];
        qorLogWrite(1, kRuleLine);
        qorLogWrite(1, "                   MESH SEAMING RESULT         \n");
        qorLogWrite(1, kRuleLine);
        std::snprintf(line, sizeof line, "Number of element edges collapsed during mesh seaming  =%d \n", collapsed);
        qorLogWrite(1, line);
        qorLogWrite(1, kRuleLine);
        qorLogClose(1);
    }
    qorRunState::setMeshSeamingActive(0);
    if (monitor != nullptr)
        monitor->stopTimer(kSeamingTimer);
    if (pending)
        std::rethrow_exception(pending);
    return result;
}

void removeOrphanNodes(int count, IMeshFace** faces)
{
    qorMeshToolFactory* tools = qorMeshToolFactory::getInstance();
    if (tools == nullptr || !isOrphanSearchMode(tools->getMeshingMode()))
        return;
    if (count < 1 || faces == nullptr)
        return;
    qorLogOpen(1);
    const bool featureAbstraction = qorOptionCache::getFeatureAbstraction() != 0;
    int removed = 0;
    std::exception_ptr pending;
    try {
        // The log is already open here, so this early return has to close it itself.
        if (!triggersOrphanSearch(count, faces)) {
            qorLogClose(1);
            return;
        }
        if (!featureAbstraction) {
            const char* text = "Searching for orphan nodes in qor3dMeshPostProcess::removeOrphanNodes ...\n";
            qorLogWrite(1, text);
            qorDebugWriteProgressText(text);
        }
        removed = qorSurfaceMesherAdaptor::detachOrphanNodes(count, faces, true);
    } catch (...) {
        // The inner try catches what is thrown on, so that the log is closed before the exception
        // leaves the function.
        try {
            qorRethrowIfNotBuiltOrAborted();
        } catch (...) {
            pending = std::current_exception();
        }
    }
    if (removed == 0 && !featureAbstraction)
        qorLogWrite(1, "No orphan nodes found\n");
    qorLogClose(1);
    if (pending)
        std::rethrow_exception(pending);
}

void reportMeshIrregularity(int count, IMeshFace** faces)
{
    int trivalent = 0, boundaryTrias = 0, nonIsolated = 0;
    qorSurfaceMesherAdaptor::countIrregularities(count, faces, &trivalent, &boundaryTrias, &nonIsolated);
    // When the three counts add up to nothing the log is not even opened. With 2 trivalent nodes
    // and no triangles counted, all three lines are written, two of them with 0.
    if (trivalent + nonIsolated + boundaryTrias <= 0)
        return;
    char line[128];
    qorLogOpen(1);
    qorLogWrite(1, kRuleLine);
    qorLogWrite(1, "                   MESH IRREGULARITY SUMMARY         \n");
    std::snprintf(line, sizeof line, "Number of interior trivalent nodes  =%d \n", trivalent);
    qorLogWrite(1, line);
    std::snprintf(line, sizeof line, "Number of non-isolated trias        =%d \n", nonIsolated);
    qorLogWrite(1, line);
    std::snprintf(line, sizeof line, "Number of trias on boundary         =%d \n", boundaryTrias);
    qorLogWrite(1, line);
    qorLogWrite(1, kRuleLine);
    qorLogClose(1);
}

}  // namespace qor3dMeshPostProcess
