#include "TriangleTopology.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "qorDebugWrappers.h"

namespace {

constexpr int kNone = -99;
// Corner (k + 1) mod 3 at k, and at k + 1 corner (k + 2) mod 3.
constexpr int kNextCorner[4] = {1, 2, 0, 1};

// Number of triangles in both (short, ascending) lists, up to 8 of them.
int commonTriangles(const int* a, size_t na, const int* b, size_t nb, int* out)
{
    int n = 0;
    size_t i = 0, j = 0;
    while (i < na && j < nb) {
        if (a[i] < b[j])
            ++i;
        else if (b[j] < a[i])
            ++j;
        else {
            if (n < 8)
                out[n] = a[i];
            ++n;
            ++i;
            ++j;
        }
    }
    return n;
}

// A node's triangles as one list of a vector per node.
struct NodeListsOfVectors {
    const std::vector<int>* lists;
    const int* begin(int node) const { return lists[node].data(); }
    size_t size(int node) const { return lists[node].size(); }
};

// A node's triangles as a run of one array.
struct NodeListsOfOffsets {
    const int* offsets;
    const int* items;
    const int* begin(int node) const { return items + offsets[node]; }
    size_t size(int node) const { return static_cast<size_t>(offsets[node + 1] - offsets[node]); }
};

// commonTriangles of the lists of nodes a and b, for lists built from the
// triangles' rows of three: a triangle is in a node's list once for each of
// its corners that is the node.  Of two different nodes a row holds one at
// most twice and then the other at most once, so a triangle in both lists
// counts once; it is found by reading the rows of the shorter list's
// triangles, each once.
int commonTrianglesOfRows(const NodeListsOfOffsets& lists, const int* rows, int a, int b, int* out)
{
    if (a == b)
        return commonTriangles(lists.begin(a), lists.size(a), lists.begin(b), lists.size(b), out);
    const bool aShorter = lists.size(a) <= lists.size(b);
    const int* list = lists.begin(aShorter ? a : b);
    const size_t size = lists.size(aShorter ? a : b);
    const int other = aShorter ? b : a;
    int n = 0;
    int previous = -1;
    for (size_t i = 0; i < size; ++i) {
        const int t = list[i];
        if (t == previous)
            continue;
        previous = t;
        const int* row = rows + 3 * static_cast<size_t>(t);
        if (row[0] == other || row[1] == other || row[2] == other) {
            if (n < 8)
                out[n] = t;
            ++n;
        }
    }
    return n;
}

template <class Lists, bool kRows>
int extractEdges(int& nPoin, int& nElem, int nodesPerElement, int& nEdge, int& nBdryEdge, int& nBdryPts,
                 const int* triangles, const Lists& nodeTriangles, std::map<int, int>* bdryMap, int* bdryPosition,
                 int* bdryNodes, int* edgeNodes, int* edgeTriangles, int* edgeLocal);

// Calls f(node, triangle) for each corner of the triangles in turn, the abort
// polled once per triangle; 1 at the first node outside 0 .. nPoin - 1.
template <class F>
int forEachCorner(int nElem, int nPoin, const int* triangles, F&& f)
{
    for (int t = 0; t < nElem; ++t) {
        qorDebugAbortPoll();
        for (int k = 0; k < 3; ++k) {
            const int node = triangles[3 * t + k];
            if (node < 0 || node >= nPoin)
                return 1;
            f(node, t);
        }
    }
    return 0;
}

}  // namespace

void clearAdjacencyLists(int& n, std::vector<int>* lists)
{
    if (lists == nullptr)
        return;
    for (int i = 0; i < n; ++i)
        std::vector<int>().swap(lists[i]);
}

int buildNodeTriangleLists(int& nElem, int& nPoin, const int* triangles, std::vector<int>* lists)
{
    if (nElem > 0 && (triangles == nullptr || lists == nullptr))
        return 1;
    return forEachCorner(nElem, nPoin, triangles, [lists](int node, int t) { lists[node].push_back(t); });
}

int buildNodeTriangleOffsets(int nElem, int nPoin, const int* triangles, std::vector<int>& offsets,
                             std::vector<int>& items)
{
    offsets.assign(static_cast<size_t>(nPoin > 0 ? nPoin : 0) + 1, 0);
    items.clear();
    if (nElem > 0 && triangles == nullptr)
        return 1;
    // Counted into the entry after each node's, then summed into starts.
    if (forEachCorner(nElem, nPoin, triangles, [&offsets](int node, int) { ++offsets[static_cast<size_t>(node) + 1]; }) !=
        0)
        return 1;
    for (size_t i = 1; i < offsets.size(); ++i)
        offsets[i] += offsets[i - 1];
    items.resize(static_cast<size_t>(offsets.back()));
    std::vector<int> next(offsets.begin(), offsets.end() - 1);
    for (int t = 0; t < nElem; ++t)
        for (int k = 0; k < 3; ++k)
            items[static_cast<size_t>(next[static_cast<size_t>(triangles[3 * t + k])]++)] = t;
    return 0;
}

int extractTriangleEdges(int& nPoin, int& nElem, int nodesPerElement, int& nEdge, int& nBdryEdge, int& nBdryPts,
                         const int* triangles, const std::vector<int>* nodeTriangles, std::map<int, int>* bdryMap,
                         int* bdryPosition, int* bdryNodes, int* edgeNodes, int* edgeTriangles, int* edgeLocal)
{
    return extractEdges<NodeListsOfVectors, false>(nPoin, nElem, nodesPerElement, nEdge, nBdryEdge, nBdryPts,
                                                   triangles, NodeListsOfVectors{nodeTriangles}, bdryMap,
                                                   bdryPosition, bdryNodes, edgeNodes, edgeTriangles, edgeLocal);
}

int extractTriangleEdges(int& nPoin, int& nElem, int nodesPerElement, int& nEdge, int& nBdryEdge, int& nBdryPts,
                         const int* triangles, const int* nodeTriangleOffsets, const int* nodeTriangles,
                         std::map<int, int>* bdryMap, int* bdryPosition, int* bdryNodes, int* edgeNodes,
                         int* edgeTriangles, int* edgeLocal)
{
    const NodeListsOfOffsets lists{nodeTriangleOffsets, nodeTriangles};
    // The rows' reading needs the rows the lists were built from.
    if (nodesPerElement <= 3)
        return extractEdges<NodeListsOfOffsets, true>(nPoin, nElem, nodesPerElement, nEdge, nBdryEdge, nBdryPts,
                                                      triangles, lists, bdryMap, bdryPosition, bdryNodes, edgeNodes,
                                                      edgeTriangles, edgeLocal);
    return extractEdges<NodeListsOfOffsets, false>(nPoin, nElem, nodesPerElement, nEdge, nBdryEdge, nBdryPts,
                                                   triangles, lists, bdryMap, bdryPosition, bdryNodes, edgeNodes,
                                                   edgeTriangles, edgeLocal);
}

namespace {

// With kRows the lists are those of buildNodeTriangleOffsets over the same
// rows: the common triangles are read from the rows, and the second visit of
// an inner edge (from the triangle across it, after the first made the edge)
// is known without its lists, which would answer two triangles, the first
// already processed: that visit does nothing.
template <class Lists, bool kRows>
int extractEdges(int& nPoin, int& nElem, int nodesPerElement, int& nEdge, int& nBdryEdge, int& nBdryPts,
                 const int* triangles, const Lists& nodeTriangles, std::map<int, int>* bdryMap, int* bdryPosition,
                 int* bdryNodes, int* edgeNodes, int* edgeTriangles, int* edgeLocal)
{
    nEdge = nBdryEdge = nBdryPts = 0;
    if (nElem <= 0)
        return 0;
    const int stride = nodesPerElement < 3 ? 3 : nodesPerElement;
    if (bdryPosition != nullptr)
        std::fill(bdryPosition, bdryPosition + nPoin, kNone);
    // Boundary membership while listing, independent of the optional outputs.
    std::vector<char> listed(static_cast<size_t>(nPoin > 0 ? nPoin : 0), 0);
    // Bit 0: the triangle was processed; with kRows, bit 1 + k: its edge k is
    // the second visit of an inner edge.
    std::vector<char> processed(static_cast<size_t>(nElem), 0);
    auto addBoundaryNode = [&](int node) {
        if (listed[static_cast<size_t>(node)])
            return;
        listed[static_cast<size_t>(node)] = 1;
        if (bdryNodes != nullptr)
            bdryNodes[nBdryPts] = node;
        if (bdryPosition != nullptr)
            bdryPosition[node] = nBdryPts;
        else if (bdryMap != nullptr)
            (*bdryMap)[node] = nBdryPts;
        ++nBdryPts;
    };
    auto swapEdges = [&](int a, int b) {
        for (int s = 0; s < 2; ++s) {
            std::swap(edgeNodes[2 * a + s], edgeNodes[2 * b + s]);
            std::swap(edgeTriangles[2 * a + s], edgeTriangles[2 * b + s]);
            std::swap(edgeLocal[2 * a + s], edgeLocal[2 * b + s]);
        }
    };
    int found[8];
    // Millions of triangles on a fine face: the walk polls the abort.
    for (int ie = 0; ie < nElem; ++ie) {
        qorDebugAbortPoll();
        const char seen = processed[static_cast<size_t>(ie)];
        processed[static_cast<size_t>(ie)] = static_cast<char>(seen | 1);
        const int* tri = triangles + static_cast<size_t>(stride) * static_cast<size_t>(ie);
        for (int k = 0; k < 3; ++k) {
            const int n1 = tri[kNextCorner[k]], n2 = tri[kNextCorner[k + 1]];
            const int ipStart = std::min(n1, n2), ipEnd = std::max(n1, n2);
            if (ipStart < 0 || ipEnd >= nPoin)
                return 1;
            if (kRows && (seen & (2 << k)) != 0)
                continue;
            int count = 0;
            if constexpr (kRows)
                count = commonTrianglesOfRows(nodeTriangles, triangles, ipStart, ipEnd, found);
            else
                count = commonTriangles(nodeTriangles.begin(ipStart), nodeTriangles.size(ipStart),
                                        nodeTriangles.begin(ipEnd), nodeTriangles.size(ipEnd), found);
            // This triangle runs from the lower to the higher node along the edge.
            const bool forward = n1 == ipStart;
            if (count == 1) {
                const int e = nEdge++;
                edgeNodes[2 * e] = ipStart;
                edgeNodes[2 * e + 1] = ipEnd;
                edgeTriangles[2 * e] = forward ? ie : kNone;
                edgeTriangles[2 * e + 1] = forward ? kNone : ie;
                edgeLocal[2 * e] = forward ? k : kNone;
                edgeLocal[2 * e + 1] = forward ? kNone : k;
                addBoundaryNode(ipStart);
                addBoundaryNode(ipEnd);
                if (e != nBdryEdge)
                    swapEdges(e, nBdryEdge);
                ++nBdryEdge;
            } else if (count == 2) {
                const int other = found[0] == ie ? found[1] : found[0];
                if (other == ie)
                    return 1;  // a triangle with a repeated node
                if ((processed[static_cast<size_t>(other)] & 1) != 0)
                    continue;
                const int* ot = triangles + static_cast<size_t>(stride) * static_cast<size_t>(other);
                int otherLocal = -1;
                for (int j = 0; j < 3; ++j)
                    if (ot[j] != ipStart && ot[j] != ipEnd)
                        otherLocal = j;
                if (otherLocal < 0)
                    return 1;
                if constexpr (kRows)
                    processed[static_cast<size_t>(other)] |= static_cast<char>(2 << otherLocal);
                const int e = nEdge++;
                edgeNodes[2 * e] = ipStart;
                edgeNodes[2 * e + 1] = ipEnd;
                edgeTriangles[2 * e] = forward ? ie : other;
                edgeTriangles[2 * e + 1] = forward ? other : ie;
                edgeLocal[2 * e] = forward ? k : otherLocal;
                edgeLocal[2 * e + 1] = forward ? otherLocal : k;
            } else {
                std::printf(" ie = %i, ip_start = %i, ip_end = %i \n", ie, ipStart, ipEnd);
                std::printf(" nFaceShareEdge = %i \n", count);
                std::printf(" Sorry, Topological problems encountered \n");
                // An edge the lists do not hold at all is as bad as a shared one.
                return count > 0 ? count : 1;
            }
        }
    }
    return 0;
}

}  // namespace

int buildTriangleNeighbours(int& nElem, int& nBdryEdge, int& nEdge, const int* edgeTriangles, const int* edgeLocal,
                            int* neighbours)
{
    (void)nBdryEdge;
    std::fill(neighbours, neighbours + 3 * static_cast<size_t>(nElem > 0 ? nElem : 0), kNone);
    for (int e = 0; e < nEdge; ++e) {
        const int a = edgeTriangles[2 * e], b = edgeTriangles[2 * e + 1];
        const int ka = edgeLocal[2 * e], kb = edgeLocal[2 * e + 1];
        if (a >= 0)
            neighbours[3 * a + ka] = b >= 0 ? b : kNone;
        if (b >= 0)
            neighbours[3 * b + kb] = a >= 0 ? a : kNone;
    }
    return 0;
}

int buildNodeNeighbourLists(int& nEdge, const int* edges, std::vector<int>* lists)
{
    if (edges == nullptr || lists == nullptr)
        return 1;
    for (int e = 0; e < nEdge; ++e) {
        lists[edges[2 * e]].push_back(edges[2 * e + 1]);
        lists[edges[2 * e + 1]].push_back(edges[2 * e]);
    }
    return 0;
}

int buildNodeNeighbourListsIndirect(int& nEdge, const int* edges, std::vector<std::vector<int>>& lists)
{
    if (edges == nullptr)
        return 1;
    for (int e = 0; e < nEdge; ++e) {
        const int a = edges[2 * e], b = edges[2 * e + 1];
        if (a < 0 || b < 0)
            return 1;
        const size_t need = static_cast<size_t>(std::max(a, b)) + 1;
        if (lists.size() < need)
            lists.resize(need);
        lists[static_cast<size_t>(a)].push_back(b);
        lists[static_cast<size_t>(b)].push_back(a);
    }
    return 0;
}
