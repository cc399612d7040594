// Node movement off geometry and the irregularity counts of a surface mesh.
// Each call gathers the faces' elements and their distinct nodes once, in
// ascending id order, so a node is visited once however many elements
// share it.
#include "qorSurfaceMesherAdaptorIrregularity.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "CUtilElementEdge.h"
#include "IElement.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "IMeshGeometry.h"
#include "IMeshVertex.h"
#include "INode.h"
#include "ITriangleMap.h"
#include "qorMeshToolFactory.h"
#include "qorProgressMonitor.h"
#include "qorQualityStatistics.h"
#include "qor_error.h"

namespace {

// Measures a surface mesh in two ways: how far nodes stand from the vertex, edge or face that owns
// them, and how many irregular nodes and triangles it has. The public functions share one
// gathering step that turns faces into sorted lists of elements and nodes, and then walk the
// nodes. Counts collect in local variables and are handed out after the walk. Movement is judged
// against the states kept by the tool factory, so a node without a recorded state is not measured.
// Frozen faces are left out of the movement functions but take part in the irregularity counts.
constexpr int kMovementTimer = 62;
constexpr double kSquaredZero = 2.220446049250313e-16;

// Sorts the entries by id and drops repeated entries.  The ids are asked
// once per entry, not once per comparison.  Ids of a mesh are mostly dense:
// when they span at most a few times the list, each entry is placed at its
// id (no sort); a negative id, a wide spread or two entries of one id take
// the sort.
template <class T>
void sortByIdDistinct(std::vector<T*>& list)
{
    // Without this return lo and hi would keep their extreme start values. Entries must not be
    // null, because each is asked for its id.
    if (list.empty())
        return;
    std::vector<std::pair<int, T*>> keyed;
    keyed.reserve(list.size());
    int lo = std::numeric_limits<int>::max(), hi = std::numeric_limits<int>::min();
    for (T* entry : list) {
        const int id = entry->queryId();
        keyed.emplace_back(id, entry);
        lo = std::min(lo, id);
        hi = std::max(hi, id);
    }
    // The span is computed in 64 bits because hi - lo can exceed an int. Ten entries with ids from
    // 100 to 1100 span 1001, within 4 * 10 + 1024 = 1064, and take the slots; two entries with ids
    // 5 and 2000 span 1996, above 1032, and take the sort.
    const auto span = static_cast<long long>(hi) - static_cast<long long>(lo) + 1;
    if (lo >= 0 && span <= 4 * static_cast<long long>(list.size()) + 1024) {
        std::vector<T*> slots(static_cast<size_t>(span), nullptr);
        bool clash = false;
        for (const auto& entry : keyed) {
            T*& slot = slots[static_cast<size_t>(entry.first - lo)];
            if (slot == nullptr)
                slot = entry.second;
            else if (slot != entry.second) {
                // Two different objects share this id and one slot cannot hold both. The list is
                // still untouched at this point, and keyed holds all entries for the sort.
                clash = true;
                break;
            }
        }
        if (!clash) {
            list.clear();
            for (T* entry : slots)
                if (entry != nullptr)
                    list.push_back(entry);
            return;
        }
    }
    // Pairs order by id and then by pointer, so repeats of one object end up side by side. The
    // filter compares pointers, not ids, and therefore keeps both of two different objects with
    // one id.
    std::sort(keyed.begin(), keyed.end());
    list.clear();
    for (size_t i = 0; i < keyed.size(); ++i)
        if (i == 0 || keyed[i].second != keyed[i - 1].second)
            list.push_back(keyed[i].second);
}

// The faces' elements and the distinct nodes of those elements, both in
// ascending id order.  skipFrozen leaves out frozen faces.
void gatherElementsAndNodes(int count, IMeshFace** faces, bool skipFrozen, std::vector<IElement*>& elements,
                            std::vector<INode*>& nodes)
{
    // Clearing comes before the input test, so a count below one or a null array gives two empty
    // lists and not the caller's old contents.
    elements.clear();
    nodes.clear();
    if (count < 1 || faces == nullptr)
        return;
    std::vector<IElement*> faceElements;
    for (int i = 0; i < count; ++i) {
        IMeshFace* face = faces[i];
        if (face == nullptr || (skipFrozen && face->isFrozen()) || face->queryNumElements() < 1)
            continue;
        face->getElementVector(faceElements);
        for (IElement* element : faceElements)
            if (element != nullptr)
                elements.push_back(element);
    }
    // An element reached through two faces is dropped here, before its nodes are collected.
    sortByIdDistinct(elements);

    INode* corners[27];
    for (IElement* element : elements) {
        // The number read back is held to the 27 entries of corners and to the element's own node
        // count, and a negative answer reads as zero, so the loop stays inside the array.
        const int n = std::min(element->queryNumNodes(), 27);
        const int got = std::clamp(element->queryNodes(corners), 0, n);
        for (int k = 0; k < got; ++k)
            if (corners[k] != nullptr)
                nodes.push_back(corners[k]);
    }
    // Neighbouring elements share nodes, so the list is full of repeats until this call: two
    // four-node quadrilaterals with a common edge add eight entries and leave six.
    sortByIdDistinct(nodes);
}

// The elements around the node into around.  One query: the count and the
// list each gather the node's elements afresh.
void elementsAround(const INode* node, std::vector<IElement*>& around)
{
    // The node itself is asked, so the list is not limited to the elements gathered from the given
    // faces. Nulls are removed because the callers dereference each entry and walkIrregularities
    // takes the size as the number of elements at the node.
    around = node->queryElementVector();
    around.erase(std::remove(around.begin(), around.end(), nullptr), around.end());
}

// What one walk over the nodes finds for both irregularity counts.
struct IrregularityTally {
    // Counts nodes off the free edges with exactly three elements, whatever the types of those
    // elements.
    int trivalent = 0;
    // A triangle with two nodes on free edges is entered twice, so the length means nothing until
    // distinctCount has run.
    std::vector<int> boundaryTriaIds;  // with repeats
    std::vector<IElement*> nonIsolated;  // with repeats
};

// Walks the faces' distinct nodes once.  trivalentQuadNodes and
// boundaryNodes as for countTrivalentNodesAndBoundaryTrias; the non-isolated
// triangles are collected only when wanted.
void walkIrregularities(int count, IMeshFace** faces, bool wantNonIsolated, std::set<int>* trivalentQuadNodes,
                        std::set<int>* boundaryNodes, IrregularityTally& tally)
{
    std::vector<IElement*> elements;
    std::vector<INode*> nodes;
    gatherElementsAndNodes(count, faces, false, elements, nodes);
    std::vector<IElement*> around;
    for (INode* node : nodes) {
        elementsAround(node, around);
        if (wantNonIsolated) {
            const auto triangles =
                std::count_if(around.begin(), around.end(), [](const IElement* e) { return e->queryNeutralType() == 1; });
            // Two triangles at one node make both non-isolated: a node with two triangles and
            // three quadrilaterals adds the two triangles. The same triangle can come back from
            // its other nodes, and distinctById removes those repeats later.
            if (triangles >= 2)
                for (IElement* element : around)
                    if (element->queryNeutralType() == 1)
                        tally.nonIsolated.push_back(element);
        }
        if (isNodeOnFreeElementEdge(node)) {
            for (const IElement* element : around)
                if (element->queryNeutralType() == 1)
                    tally.boundaryTriaIds.push_back(element->queryId());
            if (boundaryNodes != nullptr)
                boundaryNodes->insert(node->queryId());
            // A node on a free edge ends here, so it does not count as trivalent even with exactly
            // three elements around it.
            continue;
        }
        if (around.size() != 3)
            continue;
        ++tally.trivalent;
        // Three quadrilaterals raise the count and enter the node's id; two quadrilaterals and a
        // triangle raise the count only.
        const bool allQuads =
            std::all_of(around.begin(), around.end(), [](const IElement* e) { return e->queryNeutralType() == 2; });
        if (allQuads && trivalentQuadNodes != nullptr)
            trivalentQuadNodes->insert(node->queryId());
    }
}

// Sorts the caller's list and counts up to the end that unique returns: 7, 3, 7 becomes 3, 7, 7
// and gives 2. The vector keeps its length with unspecified values at its end, so it must not be
// read afterwards.
int distinctCount(std::vector<int>& ids)
{
    std::sort(ids.begin(), ids.end());
    return static_cast<int>(std::unique(ids.begin(), ids.end()) - ids.begin());
}

// In ascending id order, each once.
void distinctById(std::vector<IElement*>& found)
{
    // Sorting by id brings the repeats of an element together, as unique needs. This relies on
    // different elements having different ids, since unique compares pointers.
    std::sort(found.begin(), found.end(), [](const IElement* a, const IElement* b) { return a->queryId() < b->queryId(); });
    found.erase(std::unique(found.begin(), found.end()), found.end());
}

double distance3(const double* a, const double* b)
{
    return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

// What one measurement found; written to the statistics record at the end.
struct MovementTally {
    // Takes in only nodes still on the owner named in their recorded state. The vertex, edge and
    // face figures below also include nodes whose owner has changed, so their sum can exceed this
    // count.
    int moved = 0;
    double maxMoved = 0.0;
    int vertices = 0, edges = 0, faces = 0;
    double maxVertex = 0.0, maxEdge = 0.0, maxFace = 0.0;
};

// Counts one node whose position moved by `moved` from its recorded one.
void measureNode(INode* node, const CNodeMovementState* state, double moved, double threshold, MovementTally& tally)
{
    double p[3];
    node->queryCoordinates(p);
    IMeshGeometry* geometry = node->queryGeometry();
    double distance = 0.0;
    // The kinds set below, 4 for a vertex, 3 for an edge and 1 for a face, are compared with
    // m_iOwnerKind and must stay in step with the values recorded there.
    int kind = -1, ownerId = 0;
    if (auto* vertex = dynamic_cast<IMeshVertex*>(geometry)) {
        double q[3];
        vertex->queryCoordinates(q);
        distance = distance3(p, q);
        // The first test keeps rounding noise out of the count when the threshold is zero.
        if (distance > kSquaredZero && distance > threshold) {
            ++tally.vertices;
            tally.maxVertex = std::max(tally.maxVertex, distance);
        }
        kind = 4;
        ownerId = vertex->queryAppId();
    } else if (auto* edge = dynamic_cast<IMeshEdge*>(geometry)) {
        double closest[3] = {0.0, 0.0, 0.0}, t = 0.0, d = 0.0;
        // The edge's projection answers the number of tessellation points
        // it used; none means it found no foot point.
        const bool projected = edge->projectPointOnEdge(p, closest, &t, &d, true) > 0;
        // With a foot point the edge figures use the distance to it, while the overall figure
        // takes the smaller of that and the move: a move of 0.1 with a foot 0.3 away gives 0.3 for
        // the edge and 0.1 overall. Without a foot point the edge figures get nothing and the move
        // itself counts overall.
        const double off = projected ? distance3(p, closest) : moved;
        const double tested = projected ? off : 0.0;
        if (tested > kSquaredZero && tested > threshold) {
            ++tally.edges;
            tally.maxEdge = std::max(tally.maxEdge, tested);
        }
        distance = std::min(moved, off);
        kind = 3;
        ownerId = edge->queryAppId();
    } else if (auto* face = dynamic_cast<IMeshFace*>(geometry)) {
        ITriangleMap* map = face->getTriangleMap();
        double foot[3] = {0.0, 0.0, 0.0};
        // Without a triangle map, or when the projection answers anything but 0, the distance
        // stays 0 and the face figures are not raised.
        if (map != nullptr && map->ProjectPointsClosest(1, p, foot, nullptr, nullptr) == 0)
            distance = distance3(p, foot);
        if (distance > kSquaredZero && distance > threshold) {
            ++tally.faces;
            tally.maxFace = std::max(tally.maxFace, distance);
        }
        kind = 1;
        ownerId = face->queryAppId();
    } else {
        // A node without geometry lands here too, because dynamic_cast of a null pointer gives
        // null.
        return;
    }
    // A node that passed to another owner is left out of the overall figures, as its distance
    // refers to a different entity than the recorded one.
    if (state->m_iOwnerKind == kind && state->m_iOwnerId == ownerId) {
        tally.maxMoved = std::max(tally.maxMoved, distance);
        if (distance > threshold)
            ++tally.moved;
    }
}

}  // namespace

namespace qorSurfaceMesherAdaptor {

// Has no handler of its own, unlike measureNodeMovementOffGeometry, so an exception from the
// gathering reaches the caller.
int countNodesMovedSinceRecorded(int count, IMeshFace** faces)
{
    qorMeshToolFactory* tools = qorMeshToolFactory::getInstance();
    if (tools == nullptr)
        return 0;
    std::vector<IElement*> elements;
    std::vector<INode*> nodes;
    gatherElementsAndNodes(count, faces, true, elements, nodes);
    int moved = 0;
    for (INode* node : nodes) {
        const CNodeMovementState* state = tools->findNodeMovementState(node->queryId());
        if (state == nullptr)
            continue;
        double p[3];
        node->queryCoordinates(p);
        // The comparison is exact, without tolerance: a change in the last digit of one coordinate
        // counts the node, and a node counts once however many coordinates differ.
        moved += p[0] != state->m_adPosition[0] || p[1] != state->m_adPosition[1] || p[2] != state->m_adPosition[2];
    }
    return moved;
}

int measureNodeMovementOffGeometry(int count, IMeshFace** faces, double threshold)
{
    // Factory and monitor are both optional. Without a factory no node has a state, and the record
    // is written with zeros.
    qorMeshToolFactory* tools = qorMeshToolFactory::getInstance();
    qorProgressMonitor* monitor = tools != nullptr ? tools->getProgressMonitor() : nullptr;
    if (monitor != nullptr)
        monitor->startTimer(kMovementTimer);
    int result = 0;
    try {
        std::vector<IElement*> elements;
        std::vector<INode*> nodes;
        gatherElementsAndNodes(count, faces, true, elements, nodes);
        MovementTally tally;
        for (INode* node : nodes) {
            const CNodeMovementState* state = tools != nullptr ? tools->findNodeMovementState(node->queryId()) : nullptr;
            if (state == nullptr)
                continue;
            double p[3];
            node->queryCoordinates(p);
            const double moved = distance3(p, state->m_adPosition);
            // The negated form also skips a move that is not a number. With a threshold of 0.5 a
            // move of 0.04 is passed over and one of 0.06 is measured.
            if (!(moved > threshold / 10.0))
                continue;
            measureNode(node, state, moved, threshold, tally);
        }
        // Every completed measurement writes the record, also when no node
        // moved, so a later report never shows an earlier run's values.
        qorNodeMovementSummary& summary = qorQualityStatsNodeMovement();
        summary.iMovedOffGeometry = tally.moved;
        summary.dMaxOffGeometry = tally.maxMoved;
        summary.iMovedOffVertices = tally.vertices;
        summary.dMaxOffVertices = tally.maxVertex;
        summary.iMovedOffEdges = tally.edges;
        summary.dMaxOffEdges = tally.maxEdge;
        summary.iMovedOffFaces = tally.faces;
        summary.dMaxOffFaces = tally.maxFace;
        // The base is every gathered node, also those without a state or with too small a move: 3
        // moved nodes of 200 give 1.5. An empty list answers 0 instead of dividing by zero.
        summary.dPercentMovedOffGeometry =
            nodes.empty() ? 0.0 : static_cast<double>(tally.moved) / static_cast<double>(nodes.size()) * 100.0;
    } catch (...) {
        // The timer is stopped first because the call after it can leave the function with the
        // exception.
        if (monitor != nullptr)
            monitor->stopTimer(kMovementTimer);
        qorRethrowIfNotBuiltOrAborted();
        return 1;
    }
    if (monitor != nullptr)
        monitor->stopTimer(kMovementTimer);
    return result;
}

int countTrivalentNodesAndBoundaryTrias(int count, IMeshFace** faces, std::set<int>* trivalentQuadNodes,
                                        int* boundaryTrias, std::set<int>* boundaryNodes)
{
    if (boundaryTrias != nullptr)
        *boundaryTrias = 0;
    try {
        IrregularityTally tally;
        // The walk only inserts into the two sets, so ids a caller already holds in them stay.
        walkIrregularities(count, faces, false, trivalentQuadNodes, boundaryNodes, tally);
        const int distinct = distinctCount(tally.boundaryTriaIds);
        if (boundaryTrias != nullptr)
            *boundaryTrias = distinct;
        return tally.trivalent;
    } catch (...) {
        qorRethrowIfNotBuiltOrAborted();
        if (boundaryTrias != nullptr)
            *boundaryTrias = 0;
        return 0;
    }
}

int countNonIsolatedTrias(int count, IMeshFace** faces, std::vector<IElement*>* trias)
{
    try {
        std::vector<IElement*> elements;
        std::vector<INode*> nodes;
        gatherElementsAndNodes(count, faces, false, elements, nodes);
        std::vector<IElement*> around;
        std::vector<IElement*> found;
        // Applies the same rule as the non-isolated part of walkIrregularities, without the
        // free-edge test. A change to one belongs in the other, or this count and
        // countIrregularities would disagree.
        for (INode* node : nodes) {
            elementsAround(node, around);
            const auto triangles =
                std::count_if(around.begin(), around.end(), [](const IElement* e) { return e->queryNeutralType() == 1; });
            if (triangles < 2)
                continue;
            for (IElement* element : around)
                if (element->queryNeutralType() == 1)
                    found.push_back(element);
        }
        distinctById(found);
        // Reached only after a complete walk, so the caller's list is replaced as a whole; a
        // failure that ends in the handler empties it.
        if (trias != nullptr)
            *trias = found;
        return static_cast<int>(found.size());
    } catch (...) {
        qorRethrowIfNotBuiltOrAborted();
        if (trias != nullptr)
            trias->clear();
        return 0;
    }
}

// The three result pointers must not be null: they are written without a test, before the walk
// starts.
void countIrregularities(int count, IMeshFace** faces, int* trivalent, int* boundaryTrias, int* nonIsolatedTrias)
{
    *trivalent = 0;
    *boundaryTrias = 0;
    *nonIsolatedTrias = 0;
    try {
        IrregularityTally tally;
        // Only the numbers are wanted here, and the walk tests both sets for null before
        // inserting.
        walkIrregularities(count, faces, true, nullptr, nullptr, tally);
        distinctById(tally.nonIsolated);
        *trivalent = tally.trivalent;
        *boundaryTrias = distinctCount(tally.boundaryTriaIds);
        *nonIsolatedTrias = static_cast<int>(tally.nonIsolated.size());
    } catch (...) {
        qorRethrowIfNotBuiltOrAborted();
        *trivalent = 0;
        *boundaryTrias = 0;
        *nonIsolatedTrias = 0;
    }
}

}  // namespace qorSurfaceMesherAdaptor
