/*
 * Repairs a freshly paved row of elements and the front it leaves when that front crosses itself,
 * when its elements overlap, or when they come too near a boundary loop. A repair marks the
 * offending elements, removes them, gathers the front nodes that the remaining elements still use,
 * and then redraws the front along the edges of what is left. The steps share a map of old and new
 * front nodes and a list of boxes that runs parallel to the element list, so boxes must be
 * computed again after a removal. Results are int codes with 0 for success, and the repaired front
 * is written back into the caller's contour loop. Taking cut corners out of the paver's own loop
 * is a separate job with no part in that chain.
 */
#include "pass_rowcleanup.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>

#include "PlanarDebugDisplay.h"
#include "SM_alloc.h"
#include "mutPolygonOrientation.h"
#include "mutSegmentCrossings.h"
#include "pass_loopobj.h"
#include "pass_paverows.h"
#include "pass_sizes.h"
#include "qorEdgeMultimap.h"
#include "qorLoopDirection.h"
#include "qor_error.h"

namespace {

constexpr double kRowEps = 1.1920928955078125e-7;  // 2^-23
constexpr int kFrontKind = 7;
// Only the sign matters: the compaction in removeCutCornerNodes drops negative ids. The
// coordinates get the same value merely as filler.
constexpr int kCutMark = -9999;
// Crossing tests of a repaired front refuse corners sharper than this.
constexpr double kRepairAngleLimit = 4.0;

template <class T>
using RowVector = std::vector<T, TYX::Memory::SMAlloc<T>>;

int elementNodeCount(const MeshElement2D& element)
{
    // A quad needs both a count of 4 and a positive fourth id. With nodes 5, 6, 7, 0 and a count
    // of 4 the element is handled as a triangle, so its last side runs from 7 back to 5.
    return element.nodeCount == 4 && element.nodes[3] > 0 ? 4 : 3;
}

bool elementHasNode(const MeshElement2D& element, int32_t id)
{
    const int m = elementNodeCount(element);
    for (int k = 0; k < m; ++k)
        if (element.nodes[k] == id)
            return true;
    return false;
}

void insertFrontNode(NodeMap2D& map, int32_t id, double u, double v, double w)
{
    Node2DRecord record;
    record.id = id;
    record.kind = kFrontKind;
    record.u = u;
    record.v = v;
    record.w = w;
    record.nElements = -1;
    nodeMapInsert(&map, record);
}

int contourLength(const CPassContourloop* loop)
{
    if (loop == nullptr)
        return 0;
    // The stored count is capped by the shortest of the four arrays, so loops over the result can
    // index all of them. A count of 12 with only 10 values in m_W gives 10.
    const std::size_t held = std::min({loop->m_NodeIds.size(), loop->m_U.size(), loop->m_V.size(), loop->m_W.size()});
    return std::max(0, std::min(loop->m_nNodes, static_cast<int>(held)));
}

// The nodes of the paver's loop and then of the new front.
void buildFrontMap(const CPassLoopPaverObj* paver, const CPassContourloop* newFront, NodeMap2D& map)
{
    const int n = heldLoopLength(paver);
    for (int i = 0; i < n; ++i)
        insertFrontNode(map, paver->m_NodeIds[i], paver->m_U[i], paver->m_V[i], paver->m_W[i]);
    const int m = contourLength(newFront);
    for (int i = 0; i < m; ++i)
        insertFrontNode(map, newFront->m_NodeIds[i], newFront->m_U[i], newFront->m_V[i], newFront->m_W[i]);
}

void computeElementBoxes(const std::vector<MeshElement2D>& elements, const NodeMap2D& frontMap,
                         std::vector<RowElementBox>& boxes)
{
    // boxes[e] belongs to elements[e]. Corner 0 sets a box outright and later corners only widen
    // it; a corner missing from the map adds nothing.
    boxes.assign(elements.size(), RowElementBox());
    for (std::size_t e = 0; e < elements.size(); ++e) {
        RowElementBox& box = boxes[e];
        const MeshElement2D& element = elements[e];
        const int m = elementNodeCount(element);
        for (int k = 0; k < m; ++k) {
            Node2DRecord node;
            if (nodeMapFind(&frontMap, element.nodes[k], &node) != 0)
                continue;
            if (k == 0) {
                box.minU = box.maxU = node.u;
                box.minV = box.maxV = node.v;
            } else {
                box.minU = std::min(box.minU, node.u);
                box.minV = std::min(box.minV, node.v);
                box.maxU = std::max(box.maxU, node.u);
                box.maxV = std::max(box.maxV, node.v);
            }
        }
    }
}

// Outline of an element from the node map; false when a node is missing.
bool elementOutline(const MeshElement2D& element, const NodeMap2D& map, double* u, double* v, int* count)
{
    // The caller's arrays must have room for four corners. On a false return they may be partly
    // filled and the count is not set.
    const int m = elementNodeCount(element);
    for (int k = 0; k < m; ++k) {
        Node2DRecord node;
        if (nodeMapFind(&map, element.nodes[k], &node) != 0)
            return false;
        u[k] = node.u;
        v[k] = node.v;
    }
    *count = m;
    return true;
}

bool pointInOrNearOutline(double u, double v, int count, const double* pu, const double* pv, double tolerance)
{
    int status = 0;
    // A nonzero status counts as no hit, so a polygon test that reports failure gives no reason to
    // mark an element.
    const int where = mutPointInPolygon2D(u, v, count, pu, pv, tolerance, &status);
    return status == 0 && where != 0;
}

// Closed intervals: ranges that only touch, such as 0 to 1 and 1 to 2, do meet.
bool intervalsMeet(double a0, double a1, double b0, double b1) { return a0 <= b1 && b0 <= a1; }

// After the marking: more than half marked fails, none leaves the row, else
// the marked elements go and the front nodes of the rest are collected.
int finishMarking(std::vector<MeshElement2D>& elements, const NodeMap2D& frontMap, NodeMap2D& keptMap,
                  NodeMap2D& removedMap, std::vector<int32_t>& ids, int* count)
{
    const std::size_t total = elements.size();
    if (count != nullptr)
        *count = static_cast<int>(ids.size());
    // With 10 elements, 5 marked ones may go but 6 fail the repair. The failure comes before any
    // removal, so the row is still whole, while ids and count already hold the marks.
    if (2 * ids.size() > total)
        return 1;
    // keptMap is not filled on this path. If it is still empty, a rebuild that follows cannot end
    // a detour and succeeds only when the front's sides are edges already.
    if (ids.empty())
        return 0;
    const int removed = removeListedElements(elements, removedMap, static_cast<int>(ids.size()), ids.data());
    if (removed != 0)
        return removed;
    return collectFrontNodesOfElements(elements, frontMap, keptMap);
}

bool frontCrosses(const CPassContourloop* front, double tolerance, double angleLimit)
{
    const int n = contourLength(front);
    return mutLoopSelfCrosses2D(n, front->m_U.data(), front->m_V.data(), tolerance, angleLimit) != 0;
}

// Dense numbering of the node ids a rebuild meets, for flags and lookups
// without a map per node.
class DenseNodeIndex {
public:
    void add(int32_t id) { m_ids.push_back(id); }
    // Must run after the last add and before the first find, because find is a binary search. Ids
    // 40, 7, 40, 12 become 7, 12, 40 with positions 0, 1, 2; find(9) then gives -1.
    void finish()
    {
        std::sort(m_ids.begin(), m_ids.end());
        m_ids.erase(std::unique(m_ids.begin(), m_ids.end()), m_ids.end());
    }
    int find(int32_t id) const
    {
        const auto it = std::lower_bound(m_ids.begin(), m_ids.end(), id);
        return (it != m_ids.end() && *it == id) ? static_cast<int>(it - m_ids.begin()) : -1;
    }
    std::size_t size() const { return m_ids.size(); }

private:
    RowVector<int32_t> m_ids;
};

// Neighbours of every node in the edge map's own order (as
// edgeMapNodeNeighbours lists them), gathered in one pass over the map.
class EdgeNeighbourIndex {
public:
    // The first pass counts neighbours one slot ahead, so the running sum turns counts into start
    // offsets: counts 2, 0, 3 give starts 0, 2, 2, 5, and the third node owns slots 2 to 4. The
    // lists are copies, so edges added to the map later do not show up here.
    EdgeNeighbourIndex(const EdgeMultimap& map, const DenseNodeIndex& index) : m_start(index.size() + 1, 0)
    {
        for (const auto& entry : map) {
            const int a = index.find(entry.second.node1);
            const int b = index.find(entry.second.node2);
            if (a >= 0)
                ++m_start[a + 1];
            if (b >= 0)
                ++m_start[b + 1];
        }
        for (std::size_t k = 1; k < m_start.size(); ++k)
            m_start[k] += m_start[k - 1];
        m_neighbours.assign(m_start.back(), 0);
        // Separate write positions, because advancing m_start itself would destroy the offsets
        // that count and begin rely on.
        RowVector<int> fill(m_start.begin(), m_start.end() - 1);
        for (const auto& entry : map) {
            const int a = index.find(entry.second.node1);
            const int b = index.find(entry.second.node2);
            if (a >= 0)
                m_neighbours[fill[a]++] = entry.second.node2;
            if (b >= 0)
                m_neighbours[fill[b]++] = entry.second.node1;
        }
    }
    int count(int dense) const { return dense < 0 ? 0 : m_start[dense + 1] - m_start[dense]; }
    const int32_t* begin(int dense) const { return m_neighbours.data() + (dense < 0 ? 0 : m_start[dense]); }

private:
    RowVector<int> m_start;
    RowVector<int32_t> m_neighbours;
};

}  // namespace

// Returns 0 only when the rebuilt front passes its checks. On 1 nothing is rolled back: elements
// may already be gone and newFront may already hold the redrawn front.
int untangleNewFront(Mesh2DContext* context, CPassLoopPaverObj* paver, CPassContourloop* newFront, int mode,
                     int loopIndex, std::vector<MeshElement2D>& elements, std::vector<MeshNode2D>& nodes,
                     NodeMap2D* nodeMap, double tolerance)
{
    if (paver == nullptr || newFront == nullptr)
        return 1;
    // Only an exact zero is replaced. The value is quartered below for inner row bands, so a
    // tolerance of 0.4 works as 0.1 there.
    double t = tolerance != 0.0 ? tolerance : kRowEps;
    NodeMap2D frontMap;
    buildFrontMap(paver, newFront, frontMap);
    std::vector<RowElementBox> boxes;
    computeElementBoxes(elements, frontMap, boxes);
    if (paver->m_iInnerRowBand != 0)
        t /= 4.0;
    const double angleLimit = paver->m_iJoinerMode == 1 ? 0.0 : kRepairAngleLimit;
    NodeMap2D localRemoved;
    // A caller that passes a map receives the nodes of the removed elements in it; without one
    // they go to a local map and are forgotten.
    NodeMap2D& removedMap = nodeMap != nullptr ? *nodeMap : localRemoved;
    NodeMap2D keptMap;
    std::vector<int32_t> ids;
    int count = 0;
    bool repaired = false;
    // Mode 0 clears the row away from the loops other than loopIndex and must then also pass the
    // collision test against loops. The other modes look for overlaps within the row and test the
    // front only against itself.
    if (mode == 0) {
        if (dropElementsNearLoops(paver, loopIndex, 0, elements, boxes, frontMap, keptMap, removedMap, t, &count,
                                  ids) == 0 &&
            rebuildFrontFromElements(context, paver, newFront, elements, nodes, keptMap) == 0) {
            const int n = contourLength(newFront);
            // When hasRepeatedNode answers yes the self-crossing test is skipped, and the
            // collision test alone decides.
            const bool crossing = !paver->hasRepeatedNode(n, newFront->m_NodeIds.data()) &&
                                  frontCrosses(newFront, t, angleLimit);
            repaired = !crossing &&
                       frontCollidesWithLoops(loopIndex, paver->m_iInnerRowBand == 1 ? 3 : 0, n,
                                              newFront->m_U.data(), newFront->m_V.data(), paver->m_nFaceLoops,
                                              paver->m_ContourLoops, t) == 0;
            if (!repaired && paver->m_iLoopKind == 10)
                displayPoints2D(n, newFront->m_NodeIds.data(), newFront->m_U.data(), newFront->m_V.data(), 10, 0);
        }
    } else {
        // Works in two stages. Overlapping pairs go first; only if the front was rebuilt and still
        // crosses itself are elements near the paver's own loop dropped as well. A failed removal
        // or rebuild in the first stage ends the repair without trying the second.
        if (dropOverlappingElements(elements, boxes, frontMap, keptMap, removedMap, &count, ids) == 0 &&
            rebuildFrontFromElements(context, paver, newFront, elements, nodes, keptMap) == 0) {
            repaired = !frontCrosses(newFront, t, angleLimit);
            if (!repaired) {
                ids.clear();
                // The first stage may have shortened the element list, and dropElementsNearLoops
                // refuses boxes whose number differs from that of the elements.
                computeElementBoxes(elements, frontMap, boxes);
                repaired = dropElementsNearLoops(paver, paver->m_iLoopIndex, 1, elements, boxes, frontMap, keptMap,
                                                 removedMap, 0.0, &count, ids) == 0 &&
                           rebuildFrontFromElements(context, paver, newFront, elements, nodes, keptMap) == 0 &&
                           !frontCrosses(newFront, t, angleLimit);
            }
        }
    }
    if (!repaired)
        return 1;
    if (paver->m_iBandLinkMode != 0)
        paver->m_iLoopStatus = 2;
    return 0;
}

// A nonzero crossing argument goes straight to the repair. With zero the front is tested first,
// and a front that does not cross itself returns 0 with the row untouched.
int checkAndUntangleFront(Mesh2DContext* context, CPassLoopPaverObj* paver, CPassContourloop* newFront,
                          int crossing, std::vector<MeshElement2D>& elements, std::vector<MeshNode2D>& nodes,
                          double tolerance)
{
    try {
        if (paver == nullptr || newFront == nullptr)
            return 1;
        if (crossing == 0) {
            // Without a positive tolerance a third of the mean loop size is used, so a mean of 0.9
            // gives 0.3.
            const double t = tolerance > 0.0 ? tolerance : meanLoopSize(newFront) / 3.0;
            if (!frontCrosses(newFront, t, 0.0))
                return 0;
        }
        displayMesh2D(elements, nodes);
        // The tolerance above only decides whether a repair is needed. The repair gets 0.0, which
        // untangleNewFront replaces by kRowEps.
        const int result =
            untangleNewFront(context, paver, newFront, 1, paver->m_iLoopIndex, elements, nodes, nullptr, 0.0);
        displayMesh2D(elements, nodes);
        return result;
    } catch (...) {
        qorRethrowIfNotBuiltOrAborted();
        return 1;
    }
}

// Removes the elements that carry the mark already on entry and redraws the front around the gaps.
// With no marks it returns 0 and leaves newFront alone; unlike untangleNewFront it runs no
// crossing test on the result.
int cleanJoinerRow(Mesh2DContext* context, CPassLoopPaverObj* paver, CPassContourloop* newFront,
                   std::vector<MeshElement2D>& elements, std::vector<MeshNode2D>& nodes, NodeMap2D* nodeMap)
{
    try {
        if (paver == nullptr || newFront == nullptr)
            return 1;
        NodeMap2D frontMap;
        buildFrontMap(paver, newFront, frontMap);
        std::vector<int32_t> marked;
        for (const MeshElement2D& element : elements)
            if (element.reserved == 2)
                marked.push_back(element.id);
        if (marked.empty())
            return 0;
        // The same limit as in finishMarking: exactly half of the row may go, one element more
        // fails before anything is removed.
        if (2 * marked.size() > elements.size())
            return 1;
        NodeMap2D localRemoved;
        NodeMap2D& removedMap = nodeMap != nullptr ? *nodeMap : localRemoved;
        const int removed = removeListedElements(elements, removedMap, static_cast<int>(marked.size()), marked.data());
        if (removed != 0)
            return removed;
        NodeMap2D keptMap;
        collectFrontNodesOfElements(elements, frontMap, keptMap);
        return rebuildFrontFromElements(context, paver, newFront, elements, nodes, keptMap);
    } catch (...) {
        qorRethrowIfNotBuiltOrAborted();
        int code = 1;
        // An exception that carries an integer code hands that code to the caller; others that get
        // this far become 1.
        if (qorIntegerCodeOfCurrentException(code))
            return code;
        return 1;
    }
}

// Marks elements that come within a distance h of the sides of the chosen loops, then lets
// finishMarking remove them. A distance is worked out for each loop from its own node spacing, so
// a finely divided loop clears a narrower strip.
int dropElementsNearLoops(CPassLoopPaverObj* paver, int loopIndex, int which, std::vector<MeshElement2D>& elements,
                          const std::vector<RowElementBox>& boxes, const NodeMap2D& frontMap, NodeMap2D& keptMap,
                          NodeMap2D& removedMap, double tolerance, int* count, std::vector<int32_t>& ids)
{
    ids.clear();
    if (count != nullptr)
        *count = 0;
    if (paver == nullptr || boxes.size() != elements.size())
        return 1;
    std::vector<char> marked(elements.size(), 0);
    const int kind = paver->m_iInnerRowBand == 1 ? 2 : 0;
    const int loops = static_cast<int>(paver->m_ContourLoops.size());
    for (int k = 0; k < loops; ++k) {
        // With four loops and loopIndex 2, which = 0 visits loops 0, 1 and 3, while a nonzero
        // value visits loop 2 alone.
        if ((which == 0) == (k == loopIndex))
            continue;
        const CPassContourloop* loop = paver->m_ContourLoops[k];
        const int n = contourLength(loop);
        if (n <= 0)
            continue;
        const double* u = loop->m_U.data();
        const double* v = loop->m_V.data();
        // For a mean span of 1.2 and a tolerance of 0.1, h is the larger of 0.1 and (0.2 + 0.1) /
        // 2, that is 0.15; with a tolerance of 0 it is 1.2 / 4 = 0.3. For an inner row band of 1
        // these shrink to 0.0375 and 0.075.
        double h = meanNodeSpan(n, u, v);
        if (tolerance != 0.0)
            h = std::max(tolerance, (h / 6.0 + tolerance) / 2.0);
        else
            h /= 4.0;
        if (paver->m_iInnerRowBand == 1)
            h /= 4.0;
        for (int i = 0; i < n; ++i) {
            const int j = i + 1 == n ? 0 : i + 1;
            // A cheap filter ahead of the exact test. The side's box and the element's box are
            // both widened by h, so boxes up to 2h apart still reach elementNearSegment2D.
            const double loU = std::min(u[i], u[j]) - h;
            const double hiU = std::max(u[i], u[j]) + h;
            const double loV = std::min(v[i], v[j]) - h;
            const double hiV = std::max(v[i], v[j]) + h;
            const int32_t ends[2] = {loop->m_NodeIds[i], loop->m_NodeIds[j]};
            const double points[4] = {u[i], v[i], u[j], v[j]};
            for (std::size_t e = 0; e < elements.size(); ++e) {
                // Besides saving work this keeps each element's id from being pushed twice, which
                // would upset the half-of-the-row limit that counts ids.
                if (marked[e] != 0)
                    continue;
                const RowElementBox& box = boxes[e];
                if (!intervalsMeet(box.minU - h, box.maxU + h, loU, hiU) ||
                    !intervalsMeet(box.minV - h, box.maxV + h, loV, hiV))
                    continue;
                if (elementNearSegment2D(elements[e], ends, points, frontMap, kind, h)) {
                    marked[e] = 1;
                    ids.push_back(elements[e].id);
                }
            }
        }
    }
    return finishMarking(elements, frontMap, keptMap, removedMap, ids, count);
}

// Finds pairs of elements in the row that lie over one another and removes both of each pair.
// Boxes pick the candidates and elementsOverlap2D decides; boxes must match elements one to one.
int dropOverlappingElements(std::vector<MeshElement2D>& elements, const std::vector<RowElementBox>& boxes,
                            const NodeMap2D& frontMap, NodeMap2D& keptMap, NodeMap2D& removedMap, int* count,
                            std::vector<int32_t>& ids)
{
    ids.clear();
    if (count != nullptr)
        *count = 0;
    if (boxes.size() != elements.size())
        return 1;
    const std::size_t m = elements.size();
    // Each box widened on every side by 1.5 times its own width and height.
    std::vector<RowElementBox> wide(boxes);
    std::vector<double> smallest(m, 0.0);
    for (std::size_t e = 0; e < m; ++e) {
        const double w = boxes[e].maxU - boxes[e].minU;
        const double h = boxes[e].maxV - boxes[e].minV;
        // A box from 0 to 2 has width 2 and becomes -3 to 5.
        wide[e].minU -= 1.5 * w;
        wide[e].maxU += 1.5 * w;
        wide[e].minV -= 1.5 * h;
        wide[e].maxV += 1.5 * h;
        // Taken from the box before widening, since the overlap tolerance must follow the
        // element's real size.
        smallest[e] = std::min(w, h);
    }
    auto inside = [](const RowElementBox& box, double u, double v) {
        return u >= box.minU && u <= box.maxU && v >= box.minV && v <= box.maxV;
    };
    auto boxesOverlap = [&inside](const RowElementBox& a, const RowElementBox& b) {
        return inside(b, a.minU, a.minV) || inside(b, a.maxU, a.maxV) || inside(a, b.minU, b.minV) ||
               inside(a, b.maxU, b.maxV);
    };
    // Candidate pairs by a sweep over the widened boxes' u ranges, then taken
    // in the order (i, j), i < j.
    std::vector<std::size_t> order(m);
    for (std::size_t e = 0; e < m; ++e)
        order[e] = e;
    std::sort(order.begin(), order.end(), [&wide](std::size_t a, std::size_t b) { return wide[a].minU < wide[b].minU; });
    std::vector<std::pair<std::size_t, std::size_t>> pairs;
    for (std::size_t s = 0; s < m; ++s) {
        const RowElementBox& a = wide[order[s]];
        // An inverted box covers no range, so it starts no pairs.
        if (a.minU > a.maxU)
            continue;
        // The order by minU lets the scan stop at the first box that starts past a.maxU. For
        // ranges 0 to 4, 3 to 6 and 5 to 8, the first box is paired with the second and stops at
        // the third.
        for (std::size_t r = s + 1; r < m && wide[order[r]].minU <= a.maxU; ++r) {
            const std::size_t i = std::min(order[s], order[r]);
            const std::size_t j = std::max(order[s], order[r]);
            if (boxesOverlap(wide[i], wide[j]))
                pairs.emplace_back(i, j);
        }
    }
    // Marking is greedy, so the order of the pairs affects which elements go; sorting ties it to
    // element positions and not to the sweep. If 0 and 1 overlap, both are marked and the pair (1,
    // 2) is then skipped, so 2 stays unless another pair marks it.
    std::sort(pairs.begin(), pairs.end());
    std::vector<char> marked(m, 0);
    for (const auto& [i, j] : pairs) {
        if (marked[i] != 0 || marked[j] != 0)
            continue;
        // One fortieth of the shorter box side of the two: sides of 2 and 0.8 give 0.02.
        const double tol = 0.25 * 0.1 * std::min(smallest[i], smallest[j]);
        if (elementsOverlap2D(elements[i], elements[j], frontMap, tol)) {
            marked[i] = marked[j] = 1;
        }
    }
    for (std::size_t e = 0; e < m; ++e)
        if (marked[e] != 0)
            ids.push_back(elements[e].id);
    return finishMarking(elements, frontMap, keptMap, removedMap, ids, count);
}

// Closes up the list in place and keeps the order of the remaining elements. An empty row returns
// 1, while ids that are zero, negative or not in the row are ignored.
int removeListedElements(std::vector<MeshElement2D>& elements, NodeMap2D& removedMap, int count, const int32_t* ids)
{
    if (elements.empty())
        return 1;
    std::vector<int32_t> listed;
    for (int k = 0; k < count && ids != nullptr; ++k)
        if (ids[k] > 0)
            listed.push_back(ids[k]);
    std::sort(listed.begin(), listed.end());
    std::size_t kept = 0;
    for (std::size_t e = 0; e < elements.size(); ++e) {
        const MeshElement2D& element = elements[e];
        if (std::binary_search(listed.begin(), listed.end(), element.id)) {
            const int m = elementNodeCount(element);
            for (int k = 0; k < m; ++k) {
                Node2DRecord node;
                // Only the id and nElements are set here, so take no position from these records.
                // A node is recorded even if a remaining element still uses it.
                node.id = element.nodes[k];
                node.nElements = -1;
                nodeMapInsert(&removedMap, node);
            }
            continue;
        }
        elements[kept++] = element;
    }
    elements.resize(kept);
    return 0;
}

// Adds to keptMap without clearing it, so entries from an earlier pass stay. Nodes that are on
// neither front are left out.
int collectFrontNodesOfElements(const std::vector<MeshElement2D>& elements, const NodeMap2D& frontMap,
                                NodeMap2D& keptMap)
{
    for (const MeshElement2D& element : elements) {
        const int m = elementNodeCount(element);
        for (int k = 0; k < m; ++k) {
            Node2DRecord node;
            if (nodeMapFind(&frontMap, element.nodes[k], &node) == 0)
                nodeMapInsert(&keptMap, node);
        }
    }
    return 0;
}

// Walks the new front and copies each side that is still an edge of the row or of the old front;
// where a side has lost its element, it detours along the edges around the gap. The result is
// built in separate arrays and written to newFront only at the end, so a return of 1 leaves
// newFront as it was.
int rebuildFrontFromElements(Mesh2DContext* /*context*/, CPassLoopPaverObj* paver, CPassContourloop* newFront,
                             const std::vector<MeshElement2D>& elements, const std::vector<MeshNode2D>& /*nodes*/,
                             const NodeMap2D& keptMap)
{
    if (paver == nullptr || newFront == nullptr)
        return 1;
    const int oldCount = heldLoopLength(paver);
    const int n = contourLength(newFront);
    if (n <= 0)
        return 1;
    // The old front's nodes (each once) and the edge map of the row.
    NodeMap2D oldMap;
    for (int i = 0; i < oldCount; ++i) {
        Node2DRecord probe;
        // The old front must not visit a node twice; a repeated id ends the rebuild here.
        if (nodeMapFind(&oldMap, paver->m_NodeIds[i], &probe) == 0)
            return 1;
        insertFrontNode(oldMap, paver->m_NodeIds[i], paver->m_U[i], paver->m_V[i], paver->m_W[i]);
    }
    EdgeMultimap edges;
    for (const MeshElement2D& element : elements) {
        const int m = elementNodeCount(element);
        for (int k = 0; k < m; ++k)
            edgeMapAddEdgeElement(edges, element.nodes[k], element.nodes[(k + 1) % m], element.id);
    }
    // Every side of the old front, its closing side too: a closing side left
    // unmarked would look like a free element side and draw a detour along it.
    for (int i = 0; i < oldCount && oldCount > 1; ++i)
        edgeMapAddEdgeElement(edges, paver->m_NodeIds[i], paver->m_NodeIds[(i + 1) % oldCount], -1);

    // Takes in the nodes of both fronts, the edges and keptMap before finish, so looking up a new
    // front node below always gives a valid position.
    DenseNodeIndex index;
    for (int i = 0; i < oldCount; ++i)
        index.add(paver->m_NodeIds[i]);
    for (int i = 0; i < n; ++i)
        index.add(newFront->m_NodeIds[i]);
    for (const auto& entry : edges) {
        index.add(entry.second.node1);
        index.add(entry.second.node2);
    }
    for (const auto& entry : keptMap)
        index.add(entry.first);
    index.finish();
    const EdgeNeighbourIndex neighbours(edges, index);
    // First position of each node in the new front (-1: not on it).
    RowVector<int> firstPosition(index.size(), -1);
    // Runs backwards so that the earliest position is written last and wins: a front 5, 8, 5 gives
    // position 0 for node 5.
    for (int i = n - 1; i >= 0; --i)
        firstPosition[index.find(newFront->m_NodeIds[i])] = i;
    RowVector<int> onRebuilt(index.size(), 0);

    RowVector<int32_t> ids;
    RowVector<double> u;
    RowVector<double> v;
    RowVector<double> w;
    bool repeated = false;
    // Records how often a node has been put on the rebuilt front. A repeat is tolerated while
    // sides are merely copied, but it makes the next detour fail.
    auto append = [&](int32_t id, double pu, double pv, double pw) {
        const int d = index.find(id);
        if (d >= 0 && onRebuilt[d]++ > 0)
            repeated = true;
        ids.push_back(id);
        u.push_back(pu);
        v.push_back(pv);
        w.push_back(pw);
    };
    // Coordinates come from keptMap, then from the old front, then from the node's first place on
    // the new front. False means that none of them knows the node.
    auto appendKnown = [&](int32_t id) {
        Node2DRecord node;
        if (nodeMapFind(&keptMap, id, &node) != 0 && nodeMapFind(&oldMap, id, &node) != 0) {
            const int d = index.find(id);
            const int at = d >= 0 ? firstPosition[d] : -1;
            if (at < 0)
                return false;
            node.u = newFront->m_U[at];
            node.v = newFront->m_V[at];
            node.w = newFront->m_W[at];
        }
        append(id, node.u, node.v, node.w);
        return true;
    };
    // The old front's sides were added with element -1, so an edge whose single entry is -1
    // borders no element of the row. A missing edge counts as front-only too.
    auto isFrontOnlyEdge = [&](int32_t a, int32_t b) {
        int c = 0;
        int32_t on[kEdgeRecordMaxElements] = {};
        if (edgeMapFindEdgeEither(edges, a, b, &c, on) != 0 || c == 0)
            return true;
        return c == 1 && on[0] == -1;
    };
    const bool chooseAmong = paver->m_iInnerLoop == 1 && paver->m_iSlit != 1 && paver->m_iBandLinkMode == 0;
    Node2DRecord probe;
    std::vector<int32_t> qualifying;
    int detours = 0;
    int i = 0;
    append(newFront->m_NodeIds[0], newFront->m_U[0], newFront->m_V[0], newFront->m_W[0]);
    // Example: old front 11 to 15, new front 1 to 5, and the quad 12, 13, 3, 2 removed. Side 2-3
    // is no longer an edge, so the walk goes from 2 to 12, 13 and 3, giving 1, 2, 12, 13, 3, 4, 5.
    while (i + 1 < n) {
        const int32_t current = newFront->m_NodeIds[i];
        const int32_t following = newFront->m_NodeIds[i + 1];
        if (edgeMapFindEdgeEither(edges, current, following, nullptr, nullptr) == 0) {
            ++i;
            append(following, newFront->m_U[i], newFront->m_V[i], newFront->m_W[i]);
            continue;
        }
        // Detour along element edges to a kept node further on the front.
        if (repeated || ++detours > n - 1)
            return 1;
        int32_t at = current;
        int32_t left = ids.size() >= 2 ? ids[ids.size() - 2] : 0;
        int resume = -1;
        // Each step adds a node that is not yet on the rebuilt front, so the walk must end, either
        // at a node where the front resumes or with no neighbour left.
        while (resume < 0) {
            const int d = index.find(at);
            const int32_t* list = neighbours.begin(d);
            const int listed = neighbours.count(d);
            qualifying.clear();
            for (int k = 0; k < listed; ++k) {
                const int32_t next = list[k];
                const int dn = index.find(next);
                if (next == left || (dn >= 0 && onRebuilt[dn] > 0))
                    continue;
                int c = 0;
                // Two entries mean that the edge lies between two elements, or between an element
                // and the old front, so it does not border a gap. Exactly two are accepted on a
                // slit path.
                if (edgeMapFindEdgeEither(edges, at, next, &c, nullptr) == 0 && c > 1) {
                    if (!paver->isSlitPath(at, next) || c - 1 > 1)
                        continue;
                }
                if (nodeMapFind(&oldMap, next, &probe) != 0 && nodeMapFind(&keptMap, next, &probe) != 0)
                    continue;
                qualifying.push_back(next);
                if (!(chooseAmong && listed > 2))
                    break;
            }
            if (qualifying.empty())
                return 1;
            int32_t picked = qualifying.front();
            // Where several neighbours qualify, an old front side without an element is preferred,
            // provided both its ends are on the old front. Otherwise the first in the edge map's
            // order stands.
            if (chooseAmong && listed > 2) {
                for (const int32_t candidate : qualifying) {
                    if (isFrontOnlyEdge(at, candidate) && nodeMapFind(&oldMap, at, &probe) == 0 &&
                        nodeMapFind(&oldMap, candidate, &probe) == 0) {
                        picked = candidate;
                        break;
                    }
                }
            }
            if (!appendKnown(picked))
                return 1;
            left = at;
            at = picked;
            const int dp = index.find(picked);
            // Position 0 does not count, as the walk started there. A node that is not on the new
            // front has -1, so the detour goes on through it.
            if (nodeMapFind(&keptMap, picked, &probe) == 0 && dp >= 0 && firstPosition[dp] > 0)
                resume = firstPosition[dp];
        }
        i = resume;
    }
    const int count = static_cast<int>(ids.size());
    const std::size_t need = static_cast<std::size_t>(count);
    // The arrays only grow. After a shorter result old values remain past the end, so m_nNodes
    // gives the length and not the array size.
    if (newFront->m_NodeIds.size() < need)
        newFront->m_NodeIds.resize(need);
    if (newFront->m_U.size() < need)
        newFront->m_U.resize(need);
    if (newFront->m_V.size() < need)
        newFront->m_V.resize(need);
    if (newFront->m_W.size() < need)
        newFront->m_W.resize(need);
    std::copy(ids.begin(), ids.end(), newFront->m_NodeIds.begin());
    std::copy(u.begin(), u.end(), newFront->m_U.begin());
    std::copy(v.begin(), v.end(), newFront->m_V.begin());
    std::copy(w.begin(), w.end(), newFront->m_W.begin());
    newFront->m_nNodes = count;
    return 0;
}

// Looks for corners of one element in or near the outline of the other. Both directions are
// needed: when a small element lies inside a large one, only the small one's corners are inside.
// An element with a node missing from the map gives false.
bool elementsOverlap2D(const MeshElement2D& a, const MeshElement2D& b, const NodeMap2D& nodeMap, double tolerance)
{
    const int ma = elementNodeCount(a);
    int shared = 0;
    for (int k = 0; k < ma; ++k)
        if (elementHasNode(b, a.nodes[k]))
            ++shared;
    // Elements with two common nodes are taken as neighbours along a side. With one common node
    // the test goes on, but that node is left out below because it lies on both outlines.
    if (shared > 1)
        return false;
    double au[4], av[4], bu[4], bv[4];
    int na = 0, nb = 0;
    if (!elementOutline(a, nodeMap, au, av, &na) || !elementOutline(b, nodeMap, bu, bv, &nb))
        return false;
    for (int k = 0; k < na; ++k)
        if (!elementHasNode(b, a.nodes[k]) && pointInOrNearOutline(au[k], av[k], nb, bu, bv, tolerance))
            return true;
    for (int k = 0; k < nb; ++k)
        if (!elementHasNode(a, b.nodes[k]) && pointInOrNearOutline(bu[k], bv[k], na, au, av, tolerance))
            return true;
    return false;
}

// points holds u and v of the first end, then of the second. The crossing test runs for any kind;
// kinds 0 and 2 add the segment's ends against the outline, and kind 2 also the element's corners
// against the segment.
bool elementNearSegment2D(const MeshElement2D& element, const int32_t ends[2], const double points[4],
                          const NodeMap2D& nodeMap, int kind, double tolerance)
{
    // An element attached to the segment touches it by construction, so it would otherwise be
    // reported at once.
    if (elementHasNode(element, ends[0]) || elementHasNode(element, ends[1]))
        return false;
    double eu[4], ev[4];
    int m = 0;
    if (!elementOutline(element, nodeMap, eu, ev, &m))
        return false;
    const double P[2] = {points[0], points[1]};
    const double Q[2] = {points[2], points[3]};
    if (kind == 0 || kind == 2) {
        if (pointInOrNearOutline(P[0], P[1], m, eu, ev, tolerance) ||
            pointInOrNearOutline(Q[0], Q[1], m, eu, ev, tolerance))
            return true;
    }
    if (kind == 2) {
        const double du = Q[0] - P[0];
        const double dv = Q[1] - P[1];
        const double l2 = du * du + dv * dv;
        // Guards the division for a segment of zero length. For a segment from (0, 0) to (4, 0)
        // and a corner at (1, 0.2), s is 0.25 and the distance 0.2, a hit for a tolerance of 0.3;
        // a corner at (5, 0) has s = 1.25 and is passed over.
        if (l2 > 0.0) {
            for (int k = 0; k < m; ++k) {
                const double s = ((eu[k] - P[0]) * du + (ev[k] - P[1]) * dv) / l2;
                if (s < 0.0 || s > 1.0)
                    continue;
                if (std::hypot(eu[k] - (P[0] + s * du), ev[k] - (P[1] + s * dv)) < tolerance)
                    return true;
            }
        }
    }
    // Catches a segment that runs right through the element with both ends outside it.
    for (int k = 0; k < m; ++k) {
        const double A[2] = {eu[k], ev[k]};
        const double B[2] = {eu[(k + 1) % m], ev[(k + 1) % m]};
        if (mutSegmentsCross2D(A, B, P, Q))
            return true;
    }
    return false;
}

// Takes ids[k] out of the paver's loop only where it stands between pairs[2k] and pairs[2k + 1],
// in that order. In the loop 4, 7, 9, 12, node 7 goes for the pair (4, 9) but not for (9, 4); node
// 4 needs (12, 7), as the loop is closed.
void removeCutCornerNodes(int count, const int32_t* ids, const int32_t* pairs, CPassLoopPaverObj* paver)
{
    if (paver == nullptr || count <= 0 || ids == nullptr || pairs == nullptr)
        return;
    const int n = heldLoopLength(paver);
    if (n <= 0)
        return;
    // Matches are judged on the loop as it stands, then marked together, so
    // that marking one node does not change the neighbours of the next.
    std::vector<std::pair<int32_t, int>> wanted;
    wanted.reserve(static_cast<std::size_t>(count));
    for (int k = 0; k < count; ++k)
        wanted.emplace_back(ids[k], k);
    std::sort(wanted.begin(), wanted.end());
    std::vector<int> cut;
    for (int i = 0; i < n; ++i) {
        const int32_t id = paver->m_NodeIds[i];
        // Request numbers start at 0, so searching with -1 lands on the first request for this id,
        // and the loop below tries them all.
        auto it = std::lower_bound(wanted.begin(), wanted.end(), std::make_pair(id, -1));
        const int32_t before = paver->m_NodeIds[i == 0 ? n - 1 : i - 1];
        const int32_t after = paver->m_NodeIds[i + 1 == n ? 0 : i + 1];
        for (; it != wanted.end() && it->first == id; ++it) {
            const int k = it->second;
            if (pairs[2 * k] == before && pairs[2 * k + 1] == after) {
                cut.push_back(i);
                break;
            }
        }
    }
    for (const int i : cut) {
        paver->m_NodeIds[i] = kCutMark;
        paver->m_U[i] = kCutMark;
        paver->m_V[i] = kCutMark;
        paver->m_W[i] = kCutMark;
    }
    int kept = 0;
    // Moves the remaining nodes forward in place; kept never runs ahead of i, so no unread entry
    // is overwritten. The arrays keep their size and only m_nNodes shrinks.
    for (int i = 0; i < n; ++i) {
        if (paver->m_NodeIds[i] < 0)
            continue;
        paver->m_NodeIds[kept] = paver->m_NodeIds[i];
        paver->m_U[kept] = paver->m_U[i];
        paver->m_V[kept] = paver->m_V[i];
        paver->m_W[kept] = paver->m_W[i];
        ++kept;
    }
    paver->m_nNodes = kept;
}
