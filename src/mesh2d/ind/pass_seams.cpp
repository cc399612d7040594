/*
 * Closes narrow spikes of a loop: the spike's two neighbours become one node at their midpoint,
 * and the spike and one neighbour leave the loop. seamNarrowLoopAngles loads nodes first and then
 * elements into maps keyed by id, and works on these maps while a ring over the loop's positions
 * records what was dropped. At the end the ring is compacted and the node and element lists are
 * rewritten from the maps, with the loop's nodes renumbered without gaps. The loop's coordinates
 * are refreshed only in that rebuild, so the spike tests read the ones it came with.
 */
#include "pass_seams.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "mutAngles.h"
#include "qorOptionCache.h"
#include "qorShellMetrics.h"

namespace {

constexpr double kEps = 1.0 / 8388608.0;  // 2^-23

// Number of loop entries all four arrays hold.
int loopLength(const CPassContourloop* loop)
{
    if (!loop)
        return 0;
    // Clipping to the shortest array keeps later indices valid even when m_nNodes is larger; a
    // negative count becomes 0.
    const size_t held =
        std::min({loop->m_NodeIds.size(), loop->m_U.size(), loop->m_V.size(), loop->m_W.size()});
    return std::max(0, std::min(loop->m_nNodes, static_cast<int>(held)));
}

double distance(const double a[2], const double b[2]) { return std::hypot(a[0] - b[0], a[1] - b[1]); }

// The spike test of the loop node at position with the given neighbour
// positions.
bool seamCandidateBetween(const CPassContourloop* loop, const NodeMap2D* nodeMap, int before, int position, int after)
{
    // The lookup only confirms that the node is known; the angle is taken from the loop's own
    // coordinates.
    Node2DRecord record;
    if (nodeMapFind(nodeMap, loop->m_NodeIds[position], &record) != 0)
        return false;
    const double P[2] = {loop->m_U[before], loop->m_V[before]};
    const double Q[2] = {loop->m_U[position], loop->m_V[position]};
    const double N[2] = {loop->m_U[after], loop->m_V[after]};
    double bisector[2] = {0.0, 0.0};
    const double t = mutAngleAndBisector2D(P, Q, N, bisector);
    // Both a sharp tip and an almost closed slit qualify: 20 degrees passes, and so does 340,
    // being 20 short of a full turn.
    if (!(t <= 25.0 || std::fabs(360.0 - t) <= 25.0))
        return false;
    const double toPrevious = distance(Q, P);
    const double toNext = distance(Q, N);
    if (toPrevious <= 1e-6 || toNext <= 1e-6)
        return false;
    // The limits are not symmetric: edges of 1 and 4 give 0.25 and pass, edges of 4 and 1 give 4
    // and fail.
    const double ratio = toPrevious / toNext;
    return ratio >= 0.25 && ratio <= 2.5;
}

// The loop while spikes are closed: its positions stay where they are and
// are linked in a ring, dropped positions unlinked; compacted at the end, so
// closing many spikes costs no shifting of the arrays per seam.
class SeamRing {
public:
    explicit SeamRing(int n) : m_prev(n), m_next(n), m_alive(n)
    {
        for (int j = 0; j < n; ++j) {
            m_prev[j] = (j + n - 1) % n;
            m_next[j] = (j + 1) % n;
        }
    }
    int alive() const { return m_alive; }
    int head() const { return m_head; }
    int prev(int j) const { return m_prev[j]; }
    int next(int j) const { return m_next[j]; }
    // The last live position in index order.
    int tail() const { return m_prev[m_head]; }

    void drop(int j)
    {
        // j must still be linked. When it is the head, the head moves on to the next live
        // position, so head() stays the lowest index in the ring.
        m_next[m_prev[j]] = m_next[j];
        m_prev[m_next[j]] = m_prev[j];
        if (j == m_head)
            m_head = m_next[j];
        --m_alive;
    }

    // Writes the live positions, in index order, to the front of the arrays.
    void compact(CPassContourloop* loop) const
    {
        // Copying in place works because at is never below k, so no entry is overwritten before it
        // is read. The arrays keep their size; m_nNodes alone marks the end.
        int at = m_head;
        for (int k = 0; k < m_alive; ++k, at = m_next[at]) {
            loop->m_NodeIds[k] = loop->m_NodeIds[at];
            loop->m_U[k] = loop->m_U[at];
            loop->m_V[k] = loop->m_V[at];
            loop->m_W[k] = loop->m_W[at];
        }
        loop->m_nNodes = m_alive;
    }

private:
    std::vector<int32_t> m_prev, m_next;
    int m_alive;
    int m_head = 0;
};

// Drops two distinct positions from the loop's arrays; the others keep their
// cyclic order.
void dropLoopPositions(CPassContourloop* loop, int first, int second)
{
    const int n = loopLength(loop);
    int kept = 0;
    for (int j = 0; j < n; ++j) {
        if (j == first || j == second)
            continue;
        loop->m_NodeIds[kept] = loop->m_NodeIds[j];
        loop->m_U[kept] = loop->m_U[j];
        loop->m_V[kept] = loop->m_V[j];
        loop->m_W[kept] = loop->m_W[j];
        ++kept;
    }
    loop->m_nNodes = kept;
}

}  // namespace

int loadElementsIntoMaps(std::vector<MeshElement2D>& elements, NodeMap2D* nodeMap, ElementMap2D* elementMap)
{
    for (size_t e = 0; e < elements.size(); ++e) {
        const MeshElement2D& element = elements[e];
        Element2DRecord record;
        // Elements are numbered by their place in the list, starting at 1, which keeps them clear
        // of 0, refused as an element id by mergeSeamNodes; the element's own id is not used.
        record.id = static_cast<int32_t>(e + 1);
        record.nNodes = element.nodeCount;
        const int count = std::clamp(element.nodeCount, 0, 4);
        for (int k = 0; k < count; ++k) {
            record.nodes[k] = element.nodes[k];
            const int code = nodeMapAddElement(nodeMap, element.nodes[k], record.id);
            if (code != 0)
                return code;
        }
        const int code = elementMapInsert(elementMap, record);
        if (code != 0)
            return code;
    }
    return 0;
}

bool isSeamCandidate(const CPassContourloop* loop, const NodeMap2D* nodeMap, int position)
{
    const int n = loopLength(loop);
    if (n < 3 || position < 0 || position >= n)
        return false;
    return seamCandidateBetween(loop, nodeMap, (position + n - 1) % n, position, (position + 1) % n);
}

int replaceElementNode(int kept, int removed, int elementId, NodeMap2D* nodeMap, ElementMap2D* elementMap)
{
    Element2DRecord element;
    const int found = elementMapFind(elementMap, elementId, &element);
    if (found != 0)
        return found;
    const int count = std::clamp(element.nNodes, 0, 4);
    int changed = 0;
    for (int k = 0; k < count; ++k) {
        // An element that already holds kept would end up with the same node twice. The whole scan
        // runs before either map is written, so a refusal here changes nothing.
        if (element.nodes[k] == kept)
            return 1;
        if (element.nodes[k] == removed) {
            if (changed)
                return 1;
            element.nodes[k] = kept;
            changed = 1;
        }
    }
    Node2DRecord record;
    // removed must still be in the node map, which is why mergeSeamNodes erases it last.
    const int known = nodeMapFind(nodeMap, removed, &record);
    if (known != 0)
        return known;
    if (!changed)
        return 0;
    const int added = nodeMapAddElement(nodeMap, kept, elementId);
    if (added != 0)
        return added;
    elementMapErase(elementMap, elementId);
    return elementMapInsert(elementMap, element);
}

int mergeSeamNodes(int kept, int removed, ElementMap2D* elementMap, NodeMap2D* nodeMap)
{
    Node2DRecord gone, stay;
    int code = nodeMapFind(nodeMap, removed, &gone);
    if (code != 0)
        return code;
    code = nodeMapFind(nodeMap, kept, &stay);
    if (code != 0)
        return code;
    const double mid[2] = {(gone.u + stay.u) / 2.0, (gone.v + stay.v) / 2.0};
    const int count = std::clamp(gone.nElements, 0, Node2DRecord::maxElements);

    // Each quad around removed is tried with that corner at the midpoint before either map is
    // changed, so a refusal in this loop leaves the mesh as it was. With one element or none,
    // nothing is tested.
    if (count > 1) {
        const double maxSize = qorOptionCache::getMaxElementSize();
        for (int i = 0; i < count; ++i) {
            const int id = gone.elements[i];
            if (id == 0)
                return 1;
            Element2DRecord element;
            code = elementMapFind(elementMap, id, &element);
            if (code != 0)
                return code;
            if (element.nNodes != 4)
                continue;
            double corners[8];
            for (int k = 0; k < 4; ++k) {
                if (element.nodes[k] == removed) {
                    corners[2 * k] = mid[0];
                    corners[2 * k + 1] = mid[1];
                    continue;
                }
                Node2DRecord corner;
                code = nodeMapFind(nodeMap, element.nodes[k], &corner);
                if (code != 0)
                    return code;
                corners[2 * k] = corner.u;
                corners[2 * k + 1] = corner.v;
            }
            // A size limit of 0 or less switches the length test off. Otherwise an excess of 2.5
            // percent is tolerated: with a limit of 10, an edge of 10.2 passes and one of 10.3
            // refuses the merge.
            if (maxSize > 0.0) {
                double longest = 0.0;
                for (int k = 0; k < 4; ++k)
                    longest = std::max(longest, std::hypot(corners[2 * ((k + 1) % 4)] - corners[2 * k],
                                                           corners[2 * ((k + 1) % 4) + 1] - corners[2 * k + 1]));
                if (longest > 1.025 * maxSize)
                    return 1;
            }
            double values[4], smallest = 0.0, largest = 0.0, area = 0.0, ratio = 0.0;
            quadJacobianRatio2D(corners, 1, values, &smallest, &largest, &area, &ratio);
            // Refuses a merge that would leave a quad with a Jacobian ratio of practically zero or
            // below.
            if (ratio <= kEps)
                return 1;
        }
    }

    stay.u = mid[0];
    stay.v = mid[1];
    // stay was read before any element was moved over, so it has to be written back now; done
    // after the loop below, it would wipe out the elements that replaceElementNode adds to kept.
    nodeMapErase(nodeMap, kept);
    nodeMapInsert(nodeMap, stay);

    // A removed node with just one element is not merged, and 2 makes the caller stop. With no
    // element the loop below does nothing and the node is simply erased.
    if (count == 1)
        return 2;
    for (int i = 0; i < count; ++i) {
        code = replaceElementNode(kept, removed, gone.elements[i], nodeMap, elementMap);
        if (code != 0)
            return code;
    }
    nodeMapErase(nodeMap, removed);
    return 0;
}

void removeSeamedLoopNodes(CPassContourloop* loop, int spikeNode, int removedNode)
{
    const int n = loopLength(loop);
    if (n < 2)
        return;
    int spike = -1;
    for (int j = 0; j < n && spike < 0; ++j)
        if (loop->m_NodeIds[j] == spikeNode)
            spike = j;
    if (spike < 0)
        return;
    // The removed node is a neighbour of the spike; failing that, its first
    // occurrence.
    int gone = -1;
    // A neighbour is preferred because an id may occur more than once in the loop, and a distant
    // occurrence would cut the loop in the wrong place.
    const int before = (spike + n - 1) % n;
    const int after = (spike + 1) % n;
    if (before != spike && loop->m_NodeIds[before] == removedNode)
        gone = before;
    else if (after != spike && loop->m_NodeIds[after] == removedNode)
        gone = after;
    for (int j = 0; j < n && gone < 0; ++j)
        if (j != spike && loop->m_NodeIds[j] == removedNode)
            gone = j;
    if (gone >= 0)
        dropLoopPositions(loop, spike, gone);
}

int renumberNodesFromMap(NodeMap2D* nodeMap, ElementMap2D* elementMap, CPassContourloop* loop, int firstNewOrdinal,
                         int firstLoopId, std::vector<MeshNode2D>& nodes)
{
    // Loop positions by their id before renumbering (a node may occur more
    // than once), so each renumbered node finds its positions directly.
    const int n = loopLength(loop);
    std::vector<std::pair<int32_t, int32_t>> positions;
    positions.reserve(n);
    for (int j = 0; j < n; ++j)
        positions.emplace_back(loop->m_NodeIds[j], j);
    std::sort(positions.begin(), positions.end());
    int ordinal = 0;
    for (const auto& entry : *nodeMap) {
        const Node2DRecord& record = entry.second;
        ++ordinal;
        int32_t id = record.id;
        // The first node past firstNewOrdinal in map order gets firstLoopId and the rest follow
        // on. With 10 nodes of which ids 5 to 10 form the loop, firstNewOrdinal is 4 and
        // firstLoopId 5; once 7 is merged away, node 8 has ordinal 7 and its target is 5 - 4 - 1 +
        // 7 = 7.
        const int32_t target = firstLoopId - firstNewOrdinal - 1 + ordinal;
        if (ordinal > firstNewOrdinal && id != target) {
            const int count = std::clamp(record.nElements, 0, Node2DRecord::maxElements);
            for (int i = 0; i < count; ++i) {
                const int elementId = record.elements[i];
                if (elementId == 0)
                    return 1;
                Element2DRecord element;
                const int code = elementMapFind(elementMap, elementId, &element);
                if (code != 0)
                    return code;
                int changed = 0;
                for (int k = 0; k < std::clamp(element.nNodes, 0, 4); ++k) {
                    if (element.nodes[k] != id)
                        continue;
                    if (changed)
                        return 1;
                    element.nodes[k] = target;
                    changed = 1;
                }
                if (changed) {
                    elementMapErase(elementMap, elementId);
                    elementMapInsert(elementMap, element);
                }
            }
            // The -1 sorts before every position, so the search lands on the first entry of this
            // id. The index holds the ids from before the renumbering, so entries already changed
            // cannot be taken for another node.
            for (auto it = std::lower_bound(positions.begin(), positions.end(), std::make_pair(id, -1));
                 it != positions.end() && it->first == id; ++it)
                loop->m_NodeIds[it->second] = target;
            id = target;
        }
        MeshNode2D node;
        node.id = id;
        node.tag = record.kind;
        node.u = record.u;
        node.v = record.v;
        node.size = record.w;
        nodes.push_back(node);
    }
    return 0;
}

int rebuildMeshFromMaps(NodeMap2D* nodeMap, ElementMap2D* elementMap, CPassContourloop* loop, int firstNewOrdinal,
                        int firstLoopId, std::vector<MeshNode2D>& nodes, std::vector<MeshElement2D>& elements)
{
    // From here on the maps are the only source for the lists.
    nodes.clear();
    elements.clear();
    const int code = renumberNodesFromMap(nodeMap, elementMap, loop, firstNewOrdinal, firstLoopId, nodes);

    // The loop takes the positions of its own nodes (the list is ordered by
    // the new ids unless ids below the loop's were out of order, so it is
    // searched through a sorted index).
    std::vector<std::pair<int32_t, int32_t>> byId;
    byId.reserve(nodes.size());
    for (size_t i = 0; i < nodes.size(); ++i)
        byId.emplace_back(nodes[i].id, static_cast<int32_t>(i));
    std::sort(byId.begin(), byId.end());
    const int n = loopLength(loop);
    for (int j = 0; j < n; ++j) {
        const auto it = std::lower_bound(byId.begin(), byId.end(), std::make_pair(loop->m_NodeIds[j], -1));
        if (it == byId.end() || it->first != loop->m_NodeIds[j])
            continue;
        loop->m_U[j] = nodes[it->second].u;
        loop->m_V[j] = nodes[it->second].v;
    }

    for (const auto& entry : *elementMap) {
        const Element2DRecord& record = entry.second;
        MeshElement2D element;
        element.id = record.id;
        element.nodeCount = record.nNodes;
        // Unused slots are set to 0, so a triangle reads a, b, c, 0.
        for (int k = 0; k < 4; ++k)
            element.nodes[k] = k < record.nNodes ? record.nodes[k] : 0;
        element.kind = 0;
        elements.push_back(element);
    }
    return code;
}

int seamNarrowLoopAngles(std::vector<MeshNode2D>& nodes, std::vector<MeshElement2D>& elements,
                         CPassContourloop* loop, int* status)
{
    int localStatus = 0;
    int* out = status ? status : &localStatus;
    *out = 0;
    if (!loop)
        return 0;
    const int length = loopLength(loop);
    // Takes the loop's nodes to be the last ones in the list: 10 nodes and a loop of 6 give 4
    // nodes that keep their ids.
    const int firstNewOrdinal = static_cast<int>(nodes.size()) - length;
    int firstLoopId = 0;
    for (int j = 0; j < length; ++j)
        if (j == 0 || loop->m_NodeIds[j] < firstLoopId)
            firstLoopId = loop->m_NodeIds[j];

    NodeMap2D nodeMap;
    ElementMap2D elementMap;
    for (const MeshNode2D& node : nodes) {
        Node2DRecord record;
        record.id = node.id;
        record.kind = node.tag;
        record.attribute = node.flags;
        record.u = node.u;
        record.v = node.v;
        record.w = node.size;
        // An id named twice is refused like an id of 0.
        const int code = nodeMap.count(node.id) ? 1 : nodeMapInsert(&nodeMap, record);
        if (code != 0) {
            *out = code;
            return 0;
        }
    }
    // Comes after the nodes, since each element is also entered at its nodes. The given lists are
    // still untouched if this fails.
    const int loaded = loadElementsIntoMaps(elements, &nodeMap, &elementMap);
    if (loaded != 0) {
        *out = loaded;
        return 0;
    }

    int result = 0;
    int finalStatus = 0;
    // Positions before the last seam keep their neighbours, so the search for
    // the next spike resumes just before it (from the start when the seam
    // touched either end of the loop): the first candidate is the same as
    // from position 0.
    SeamRing ring(length);
    int resume = ring.head();
    // Each seam takes two positions, so starting from five at least three are left.
    while (ring.alive() >= 5) {
        int j = -1;
        for (int k = resume;; k = ring.next(k)) {
            if (seamCandidateBetween(loop, &nodeMap, ring.prev(k), k, ring.next(k))) {
                j = k;
                break;
            }
            if (k == ring.tail())
                break;
        }
        if (j < 0)
            break;
        const int previous = ring.prev(j);
        const int next = ring.next(j);
        const int before = loop->m_NodeIds[previous];
        const int after = loop->m_NodeIds[next];
        // The lower id survives, which leaves the gap at the higher one for the renumbering to
        // close.
        const int kept = std::min(before, after);
        const int removed = std::max(before, after);
        const int merged = mergeSeamNodes(kept, removed, &elementMap, &nodeMap);
        // A refused merge ends the whole search, because the same spike would be found first
        // again. Seams closed before it are kept, as result stays set.
        if (merged == 1) {
            finalStatus = 1;
            break;
        }
        if (merged != 0) {
            result = 0;
            finalStatus = 2;
            break;
        }
        result = 1;
        const int gone = removed == after ? next : previous;
        // first and second are the two dropped positions in ring order. With spike 5 between 4 and
        // 6 and the node at 6 removed, they are 5 and 6 and outside is 4, the kept node, whose
        // next position becomes 7; the search resumes there.
        const int first = gone == previous ? previous : j;
        const int second = gone == previous ? j : next;
        const bool wrapped = first == ring.head() || second == ring.tail() || second < first;
        const int outside = ring.prev(first);
        ring.drop(j);
        ring.drop(gone);
        resume = wrapped || outside > first ? ring.head() : outside;
    }
    // Has to come before the rebuild, which reads the loop through m_nNodes as a packed array.
    ring.compact(loop);
    if (result) {
        const int code = rebuildMeshFromMaps(&nodeMap, &elementMap, loop, firstNewOrdinal, firstLoopId, nodes, elements);
        if (code != 0 && finalStatus == 0)
            finalStatus = code;
    }
    *out = finalStatus;
    return result;
}
