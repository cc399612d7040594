#include "pass_cracks.h"

#include <algorithm>
#include <utility>

#include "NodeMap2D.h"
#include "pass_loopobj.h"
#include "qorEdgeMultimap.h"
#include "qorReportChannels.h"
#include "sizeGeometryRoutines.h"

namespace {

// Walks open edges from a-b, asking next(b, a) for the other end x of the
// next edge at b (x neither a nor b nor 0), and writes the nodes of a cycle
// of three or four edges into cycle.  A walk that closes no such cycle
// leaves all four outputs at -1, so that nothing is filled from it.
template <class NextEnd>
void walkCrackCycle(int a, int b, int32_t cycle[4], NextEnd next)
{
    for (int k = 0; k < 4; ++k)
        cycle[k] = -1;
    int steps = 0;
    int at = 0;
    bool closed = false;
    while (true) {
        cycle[std::min(at, 3)] = a;
        cycle[at + 1 > 3 ? 0 : at + 1] = b;
        ++steps;
        ++at;
        int x = 0;
        if (!next(b, a, &x))
            break;
        a = b;
        b = x;
        if (x == cycle[0] && steps == 2) {
            cycle[2] = a;
            cycle[3] = x;
            closed = true;
            break;
        }
        if (x == cycle[0] && steps == 3) {
            cycle[3] = a;
            closed = true;
            break;
        }
        if (steps > 4)
            break;
    }
    if (!closed) {
        for (int k = 0; k < 4; ++k)
            cycle[k] = -1;
        return;
    }
    if (cycle[3] == cycle[0] || cycle[3] == cycle[1] || cycle[3] == cycle[2])
        cycle[3] = -1;
}

// The crack work list with an index from node id to the entries touching it,
// so that each step of a walk finds its next edge without scanning the list.
class CrackWorkList {
public:
    explicit CrackWorkList(std::vector<int32_t>& pairs) : m_pairs(pairs)
    {
        const int count = static_cast<int>(pairs.size() / 2);
        m_byNode.reserve(2 * pairs.size() / 2);
        for (int e = 0; e < count; ++e) {
            m_byNode.emplace_back(pairs[2 * e], e);
            m_byNode.emplace_back(pairs[2 * e + 1], e);
        }
        std::sort(m_byNode.begin(), m_byNode.end());
    }

    // The first entry in list order (not struck out) with b as one end and
    // an other end that is neither a nor b nor 0.
    bool next(int b, int a, int* x) const
    {
        auto it = std::lower_bound(m_byNode.begin(), m_byNode.end(), std::make_pair(b, -1));
        int best = -1;
        int bestEnd = 0;
        for (; it != m_byNode.end() && it->first == b; ++it) {
            const int e = it->second;
            if (best >= 0 && e >= best)
                break;
            const int p = m_pairs[2 * e];
            const int q = m_pairs[2 * e + 1];
            if (p < 0 || q < 0)
                continue;
            const int other = p == b ? q : p;
            if (other == a || other == b || other == 0)
                continue;
            best = e;
            bestEnd = other;
        }
        if (best < 0)
            return false;
        *x = bestEnd;
        return true;
    }

private:
    std::vector<int32_t>& m_pairs;
    std::vector<std::pair<int32_t, int32_t>> m_byNode;  // (node, entry), sorted
};

// Moves every edge of `from` that the loop map also holds out of both maps
// (stretches where the new loop runs on the old front).
void dropSharedFrontEdges(EdgeMultimap& front, EdgeMultimap& loop)
{
    if (front.empty())
        return;
    std::vector<int32_t> pairs(2 * front.size());
    const int count = edgeMapListEdges(front, pairs.data());
    for (int e = 0; e < count; ++e) {
        const int a = pairs[2 * e];
        const int b = pairs[2 * e + 1];
        if (edgeMapFindEdgeEither(loop, a, b, nullptr, nullptr) == 0 &&
            edgeMapFindEdgeEither(front, a, b, nullptr, nullptr) == 0) {
            edgeMapRemoveEdge(front, a, b);
            edgeMapRemoveEdge(loop, a, b);
        }
    }
}

void addEdgesOf(const EdgeMultimap& source, EdgeMultimap& target)
{
    if (source.empty())
        return;
    std::vector<int32_t> pairs(2 * source.size());
    const int count = edgeMapListEdges(source, pairs.data());
    for (int e = 0; e < count; ++e)
        edgeMapAddEdge(target, pairs[2 * e], pairs[2 * e + 1]);
}

Node2DRecord nodeRecord(int32_t id, int32_t kind, double u, double v, double size)
{
    Node2DRecord record;
    record.id = id;
    record.kind = kind;
    record.u = u;
    record.v = v;
    record.w = size;
    return record;
}

}  // namespace

int findCrackCycle(int a, int b, int count, const int32_t* workList, int32_t cycle[4])
{
    walkCrackCycle(a, b, cycle, [count, workList](int at, int from, int* x) {
        for (int e = 0; e < count; ++e) {
            const int p = workList[2 * e];
            const int q = workList[2 * e + 1];
            if (p < 0 || q < 0)
                continue;
            if (p != at && q != at)
                continue;
            const int other = p == at ? q : p;
            if (other == from || other == at || other == 0)
                continue;
            *x = other;
            return true;
        }
        return false;
    });
    return 0;
}

int repairPavedRowCracks(CPassLoopPaverObj* paver, CPassContourloop* loop, std::vector<MeshNode2D>& nodes,
                         std::vector<MeshElement2D>& elements)
{
    NodeMap2D frontNodes;
    NodeMap2D loopNodes;
    EdgeMultimap front, loopEdges, matched, single, cracks;

    // The old front: the first n records of the node list, in loop order.
    // A count beyond the list (or negative) is cut to what the list holds.
    int n = paver ? paver->m_nNodes : 0;
    n = std::max(0, std::min(n, static_cast<int>(nodes.size())));
    for (int i = 0; i < n; ++i) {
        const MeshNode2D& node = nodes[i];
        nodeMapInsert(&frontNodes, nodeRecord(node.id, node.tag, node.u, node.v, node.size));
        edgeMapAddEdgeElement(front, node.id, nodes[(i + 1) % n].id, i + 1);
    }
    // The new loop.
    int m = loop ? loop->m_nNodes : 0;
    if (loop)
        m = std::max(0, std::min(m, static_cast<int>(std::min({loop->m_NodeIds.size(), loop->m_U.size(),
                                                                 loop->m_V.size(), loop->m_W.size()}))));
    for (int j = 0; j < m; ++j) {
        nodeMapInsert(&loopNodes, nodeRecord(loop->m_NodeIds[j], 0, loop->m_U[j], loop->m_V[j], loop->m_W[j]));
        edgeMapAddEdgeElement(loopEdges, loop->m_NodeIds[j], loop->m_NodeIds[(j + 1) % m], j + 1);
    }
    dropSharedFrontEdges(front, loopEdges);

    // Pair every element edge with the front, the loop or another element.
    for (int e = static_cast<int>(elements.size()) - 1; e >= 0; --e) {
        const MeshElement2D& element = elements[e];
        if (element.nodeCount > 4)
            return 1;
        const int id = e + 1;
        const int count = element.nodeCount;
        for (int k = 0; k < count; ++k) {
            const int a = element.nodes[k];
            const int b = element.nodes[(k + 1) % count];
            if (edgeMapFindEdgeEither(matched, a, b, nullptr, nullptr) == 0)
                continue;
            if (edgeMapFindEdgeEither(front, a, b, nullptr, nullptr) == 0) {
                edgeMapAddEdgeElement(matched, a, b, id);
                edgeMapRemoveEdge(front, a, b);
            } else if (edgeMapFindEdgeEither(loopEdges, a, b, nullptr, nullptr) == 0) {
                edgeMapAddEdgeElement(matched, a, b, id);
                edgeMapRemoveEdge(loopEdges, a, b);
            } else if (edgeMapFindEdgeEither(single, a, b, nullptr, nullptr) == 0) {
                edgeMapAddEdgeElement(matched, a, b, id);
                edgeMapRemoveEdge(single, a, b);
            } else {
                edgeMapAddEdgeElement(single, a, b, id);
            }
        }
    }
    if (single.empty())
        return 0;

    dropSharedFrontEdges(front, loopEdges);
    addEdgesOf(single, cracks);
    addEdgesOf(front, cracks);
    addEdgesOf(loopEdges, cracks);

    std::vector<int32_t> work(2 * cracks.size());
    const int workCount = edgeMapListEdges(cracks, work.data());
    work.resize(2 * static_cast<size_t>(workCount));
    const CrackWorkList index(work);
    for (int e = 0; e < workCount; ++e) {
        const int a = work[2 * e];
        const int b = work[2 * e + 1];
        if (a <= 0 || b <= 0)
            continue;
        if (a == b)
            return 0;
        if (edgeMapFindEdgeEither(cracks, a, b, nullptr, nullptr) != 0) {
            work[2 * e] = -1;
            work[2 * e + 1] = -1;
            continue;
        }
        if (edgeMapFindEdgeEither(matched, a, b, nullptr, nullptr) == 0)
            continue;
        int32_t cycle[4];
        walkCrackCycle(a, b, cycle, [&index](int at, int from, int* x) { return index.next(at, from, x); });
        // A walk that closed no cycle of three or four edges fills nothing;
        // the crack stays and is reported below.
        if (cycle[0] <= 0 || cycle[1] <= 0 || cycle[2] <= 0)
            continue;
        const int count = cycle[3] > 0 ? 4 : 3;
        double u[4], v[4];
        for (int k = 0; k < count; ++k) {
            Node2DRecord record;
            if (nodeMapFind(&loopNodes, cycle[k], &record) != 0 && nodeMapFind(&frontNodes, cycle[k], &record) != 0)
                return 2;
            u[k] = record.u;
            v[k] = record.v;
        }
        // Oriented by the sign of its area: a fixed area threshold would take
        // every fill of a small part as degenerate and keep it clockwise.
        if (signedPolygonArea2D(static_cast<unsigned>(count), u, v, 1) < 0.0)
            std::reverse(cycle, cycle + count);
        MeshElement2D fill;
        fill.id = static_cast<int32_t>(elements.size()) + 1;
        fill.nodeCount = count;
        for (int k = 0; k < count; ++k)
            fill.nodes[k] = cycle[k];
        fill.kind = 0;
        elements.push_back(fill);
        for (int k = 0; k < count; ++k) {
            const int p = cycle[k];
            const int q = cycle[(k + 1) % count];
            edgeMapAddEdgeElement(matched, p, q, fill.id);
            edgeMapRemoveEdge(cracks, p, q);
        }
    }

    if (cracks.empty())
        return 0;
    qorLogPrintf("---- P a v e r  --- C r a c k --- I n f o -------\n");
    qorLogPrintf("Paved mesh on Face Id %d has cracks. \n", paver ? paver->m_iFaceId : 0);
    qorLogPrintf("The cracks were not repaired. \n");
    qorLogPrintf("-------------------------------------------------\n");
    return 1;
}
