// Facets, seam cuts, topology verdicts, loop checks and node queries of the
// Eigen poly container.  Topology work sorts 64-bit edge keys (n log n) and
// keeps its buffers outside the per-facet loops.
#include "EigenPolyContainer.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <exception>
#include <numeric>

#include "PolyContainerSupport.h"

namespace TYX::PolyContainer {

using support::edgeKey;
using support::keyFirst;
using support::keySecond;
using support::UnionFind;

namespace {

// A facet's winding holds the directed edge from -> to.
bool hasDirectedEdge(const int* corners, int from, int to)
{
    for (int k = 0; k < 3; ++k)
        if (corners[k] == from && corners[(k + 1) % 3] == to)
            return true;
    return false;
}

// Facet edges as (key, facet) pairs sorted by key; equal keys are the
// facets sharing that edge.
void sortedEdgeSlots(const std::vector<int>& facets, std::vector<std::pair<uint64_t, int>>& slots)
{
    const size_t facetCount = facets.size() / 3;
    slots.resize(3 * facetCount);
    for (size_t f = 0; f < facetCount; ++f)
        for (size_t k = 0; k < 3; ++k)
            slots[3 * f + k] = {edgeKey(facets[3 * f + k], facets[3 * f + (k + 1) % 3]), static_cast<int>(f)};
    std::sort(slots.begin(), slots.end());
}

// The run of slots with the key, as [first, last).
std::pair<size_t, size_t> slotRun(const std::vector<std::pair<uint64_t, int>>& slots, uint64_t key)
{
    auto lo = std::lower_bound(slots.begin(), slots.end(), std::make_pair(key, INT_MIN));
    auto hi = lo;
    while (hi != slots.end() && hi->first == key)
        ++hi;
    return {static_cast<size_t>(lo - slots.begin()), static_cast<size_t>(hi - slots.begin())};
}

}  // namespace

// A host may hand its facets over already cut open along a seam chain: the
// chain's points on one side, coincident points of their own on the other.
// Such a chain is closed again here, the far side's coincident boundary points
// taking the chain's ids, so that it is cut like any other chain and the
// chain's ids end on the side left of it, whichever side the host gave them.
void EigenPolyContainer::closeOpenSeams(std::vector<int>& facets) const
{
    if (m_zSeams.empty() || m_zIds.empty())
        return;
    std::vector<std::pair<uint64_t, int>> slots;
    sortedEdgeSlots(facets, slots);
    // Chain points on a chain edge that only one facet holds.
    std::vector<int> openPoints;
    for (const Chain& chain : m_zSeams) {
        for (size_t k = 0; k + 1 < chain.ids.size(); ++k) {
            auto ia = m_zIndexOfId.find(chain.ids[k]), ib = m_zIndexOfId.find(chain.ids[k + 1]);
            if (ia == m_zIndexOfId.end() || ib == m_zIndexOfId.end() || ia->second == ib->second)
                continue;
            const auto run = slotRun(slots, edgeKey(ia->second, ib->second));
            if (run.second - run.first == 1) {
                openPoints.push_back(ia->second);
                openPoints.push_back(ib->second);
            }
        }
    }
    if (openPoints.empty())
        return;
    std::sort(openPoints.begin(), openPoints.end());
    openPoints.erase(std::unique(openPoints.begin(), openPoints.end()), openPoints.end());

    // Boundary points (on an edge of one facet), sorted by x for the search.
    const size_t n = m_zIds.size();
    std::vector<char> onBoundary(n, 0);
    for (size_t r = 0; r < slots.size();) {
        size_t e = r;
        while (e < slots.size() && slots[e].first == slots[r].first)
            ++e;
        if (e - r == 1) {
            onBoundary[static_cast<size_t>(keyFirst(slots[r].first))] = 1;
            onBoundary[static_cast<size_t>(keySecond(slots[r].first))] = 1;
        }
        r = e;
    }
    double lo[3] = {m_zXyz[0], m_zXyz[1], m_zXyz[2]}, hi[3] = {lo[0], lo[1], lo[2]};
    for (size_t i = 0; i < n; ++i)
        for (int c = 0; c < 3; ++c) {
            lo[c] = std::min(lo[c], m_zXyz[3 * i + static_cast<size_t>(c)]);
            hi[c] = std::max(hi[c], m_zXyz[3 * i + static_cast<size_t>(c)]);
        }
    const double diagonal =
        std::sqrt((hi[0] - lo[0]) * (hi[0] - lo[0]) + (hi[1] - lo[1]) * (hi[1] - lo[1]) + (hi[2] - lo[2]) * (hi[2] - lo[2]));
    const double tolerance = 1e-9 * diagonal;
    std::vector<int> byX;
    for (size_t i = 0; i < n; ++i)
        if (onBoundary[i] && !std::binary_search(openPoints.begin(), openPoints.end(), static_cast<int>(i)))
            byX.push_back(static_cast<int>(i));
    std::sort(byX.begin(), byX.end(), [&](int a, int b) { return m_zXyz[3 * static_cast<size_t>(a)] < m_zXyz[3 * static_cast<size_t>(b)]; });

    std::vector<int> mergeInto(n, -1);
    bool any = false;
    for (int x : openPoints) {
        const double* p = &m_zXyz[3 * static_cast<size_t>(x)];
        auto first = std::lower_bound(byX.begin(), byX.end(), p[0] - tolerance,
                                      [&](int a, double v) { return m_zXyz[3 * static_cast<size_t>(a)] < v; });
        for (auto it = first; it != byX.end() && m_zXyz[3 * static_cast<size_t>(*it)] <= p[0] + tolerance; ++it) {
            const double* q = &m_zXyz[3 * static_cast<size_t>(*it)];
            const double d2 = (p[0] - q[0]) * (p[0] - q[0]) + (p[1] - q[1]) * (p[1] - q[1]) + (p[2] - q[2]) * (p[2] - q[2]);
            if (d2 <= tolerance * tolerance && mergeInto[static_cast<size_t>(*it)] < 0) {
                mergeInto[static_cast<size_t>(*it)] = x;
                any = true;
            }
        }
    }
    if (!any)
        return;
    for (int& v : facets)
        if (mergeInto[static_cast<size_t>(v)] >= 0)
            v = mergeInto[static_cast<size_t>(v)];
    // A facet that the merge collapsed would be degenerate: keep the host's
    // facets as they were.
    for (size_t f = 0; f + 2 < facets.size(); f += 3)
        if (facets[f] == facets[f + 1] || facets[f + 1] == facets[f + 2] || facets[f] == facets[f + 2]) {
            facets = m_zFacets;
            return;
        }
}

EigenPolyContainer::EigenPolyContainer(int facetCount, int nodesPerFacet, int nodeCount, const int* facets,
                                       const int* nodeIds, const double* xyz, int faceId)
    : m_iFaceId(faceId)
{
    if (facetCount < 0 || nodeCount < 0 || nodesPerFacet != 3 || (facetCount > 0 && !facets) ||
        (nodeCount > 0 && (!nodeIds || !xyz))) {
        m_iError = 1;
        return;
    }
    const size_t n = static_cast<size_t>(nodeCount);
    m_zIds.assign(nodeIds, nodeIds + n);
    m_zXyz.assign(xyz, xyz + 3 * n);
    m_zIndexOfId.reserve(n);
    m_iMaxId = n > 0 ? m_zIds.front() : 0;
    for (size_t i = 0; i < n; ++i) {
        if (!m_zIndexOfId.emplace(m_zIds[i], static_cast<int>(i)).second) {
            m_iError = 2;
            return;
        }
        m_iMaxId = std::max(m_iMaxId, m_zIds[i]);
    }
    const size_t corners = 3 * static_cast<size_t>(facetCount);
    m_zFacets.resize(corners);
    for (size_t c = 0; c < corners; ++c) {
        auto it = m_zIndexOfId.find(facets[c]);
        if (it == m_zIndexOfId.end()) {
            m_iError = 3;
            return;
        }
        m_zFacets[c] = it->second;
    }
    for (size_t c = 0; c < corners; c += 3) {
        const int a = m_zFacets[c], b = m_zFacets[c + 1], d = m_zFacets[c + 2];
        if (a == b || b == d || a == d) {
            m_iError = 4;
            return;
        }
    }
    std::vector<std::pair<uint64_t, int>> slots;
    sortedEdgeSlots(m_zFacets, slots);
    for (size_t i = 0; i + 2 < slots.size(); ++i) {
        if (slots[i].first == slots[i + 2].first) {
            m_iError = 5;
            return;
        }
    }
}

bool EigenPolyContainer::isEmpty() { return m_zFacets.empty() || m_zIds.empty(); }

int EigenPolyContainer::queryError() { return m_iError; }

void EigenPolyContainer::setReference(void* reference) { m_pReference = reference; }

int EigenPolyContainer::addSeamChain(int, int edgeId, int count, const int* pointIds)
{
    if (m_iError || count < 2 || !pointIds)
        return -1;
    try {
        m_zSeams.push_back({edgeId, std::vector<int>(pointIds, pointIds + count)});
    } catch (const std::exception&) {
        return -9;
    }
    m_bBuilt = false;
    return 0;
}

int EigenPolyContainer::setOption(int, int, int)
{
    // No option changes what this container does.
    return 0;
}

int EigenPolyContainer::indexOfId(int nodeId) const
{
    auto it = m_zIndexOfId.find(nodeId);
    if (it != m_zIndexOfId.end())
        return it->second;
    const long long offset = static_cast<long long>(nodeId) - m_iMaxId - 1;
    if (offset >= 0 && offset < static_cast<long long>(m_zCopyOf.size()))
        return static_cast<int>(m_zIds.size() + static_cast<size_t>(offset));
    return -1;
}

int EigenPolyContainer::idOfIndex(int index) const
{
    const size_t n = m_zIds.size();
    return static_cast<size_t>(index) < n ? m_zIds[static_cast<size_t>(index)]
                                           : m_iMaxId + 1 + static_cast<int>(static_cast<size_t>(index) - n);
}

int EigenPolyContainer::originalOf(int index) const
{
    const size_t n = m_zIds.size();
    return static_cast<size_t>(index) < n ? index : m_zCopyOf[static_cast<size_t>(index) - n];
}

// ---- topology

int EigenPolyContainer::buildTopology()
{
    if (m_iError)
        return -1;
    try {
        m_zCopyOf.clear();
        m_zCopiesSorted.clear();
        m_zCutFacets = m_zFacets;
        m_zSeamSplit.assign(m_zSeams.size(), 0);
        m_bFlattened = false;
        m_zUv.clear();
        m_zHasUv.clear();
        const int status = splitSeamNodes();
        buildEdges();
        m_bBuilt = true;
        m_iBuildStatus = status;
        return status;
    } catch (const std::exception&) {
        m_bBuilt = false;
        return -9;
    }
}

// Cuts the seam chains open: every interior facet edge between consecutive
// chain points is cut; a chain point whose facets then fall into several
// fans keeps its id on the fan left of the chain (the facets that run the
// chain edge in the chain's direction) and gets a copy for each other fan.
int EigenPolyContainer::splitSeamNodes()
{
    const int n = static_cast<int>(m_zIds.size());
    std::vector<int> facets = m_zFacets;
    closeOpenSeams(facets);
    m_zCutFacets = facets;
    std::vector<std::pair<uint64_t, int>> slots;
    sortedEdgeSlots(facets, slots);

    // Per cut edge (the first slot of its run): the chain point it is cut from.
    std::vector<int> cutFrom(slots.size(), -1);
    int status = 0;
    bool anyCut = false;
    for (size_t c = 0; c < m_zSeams.size(); ++c) {
        const std::vector<int>& ids = m_zSeams[c].ids;
        for (size_t k = 0; k + 1 < ids.size(); ++k) {
            auto ia = m_zIndexOfId.find(ids[k]), ib = m_zIndexOfId.find(ids[k + 1]);
            if (ia == m_zIndexOfId.end() || ib == m_zIndexOfId.end() || ia->second == ib->second) {
                status = -1;
                continue;
            }
            const auto run = slotRun(slots, edgeKey(ia->second, ib->second));
            if (run.first == run.second) {
                status = -1;  // consecutive chain points that share no facet
                continue;
            }
            if (run.second - run.first == 2) {
                if (cutFrom[run.first] < 0)
                    cutFrom[run.first] = ia->second;
                m_zSeamSplit[c] = 1;
                anyCut = true;
            }
        }
    }
    if (!anyCut)
        return status;

    // Facets around each node.
    const size_t facetCount = facets.size() / 3;
    std::vector<int> start(static_cast<size_t>(n) + 1, 0);
    for (int v : facets)
        ++start[static_cast<size_t>(v) + 1];
    std::partial_sum(start.begin(), start.end(), start.begin());
    std::vector<int> around(facets.size());
    {
        std::vector<int> fill(start.begin(), start.end() - 1);
        for (size_t f = 0; f < facetCount; ++f)
            for (size_t k = 0; k < 3; ++k)
                around[static_cast<size_t>(fill[static_cast<size_t>(facets[3 * f + k])]++)] = static_cast<int>(f);
    }

    std::vector<char> done(static_cast<size_t>(n), 0);
    UnionFind fan;
    std::vector<int> copyOfRoot;
    for (const Chain& chain : m_zSeams) {
        for (int id : chain.ids) {
            auto it = m_zIndexOfId.find(id);
            if (it == m_zIndexOfId.end() || done[static_cast<size_t>(it->second)])
                continue;
            const int x = it->second;
            done[static_cast<size_t>(x)] = 1;
            const int* fans = &around[static_cast<size_t>(start[static_cast<size_t>(x)])];
            const int fanSize = start[static_cast<size_t>(x) + 1] - start[static_cast<size_t>(x)];
            fan.reset(static_cast<size_t>(fanSize));
            bool cutHere = false;
            int keeper = -1;
            for (int p = 0; p < fanSize; ++p) {
                const int f = fans[p];
                const int* corners = &facets[3 * static_cast<size_t>(f)];
                for (int k = 0; k < 3; ++k) {
                    const int y = corners[k];
                    if (y == x)
                        continue;
                    const auto run = slotRun(slots, edgeKey(x, y));
                    if (run.second - run.first != 2)
                        continue;
                    if (cutFrom[run.first] >= 0) {
                        cutHere = true;
                        const int from = cutFrom[run.first];
                        const int to = from == x ? y : x;
                        if (keeper < 0 && hasDirectedEdge(corners, from, to))
                            keeper = p;
                        continue;
                    }
                    const int g = slots[run.first].second == f ? slots[run.first + 1].second : slots[run.first].second;
                    for (int q = 0; q < fanSize; ++q)
                        if (fans[q] == g)
                            fan.join(static_cast<size_t>(p), static_cast<size_t>(q));
                }
            }
            if (!cutHere)
                continue;
            const size_t keepRoot = fan.find(static_cast<size_t>(keeper < 0 ? 0 : keeper));
            copyOfRoot.assign(static_cast<size_t>(fanSize), -1);
            for (int p = 0; p < fanSize; ++p) {
                const size_t root = fan.find(static_cast<size_t>(p));
                if (root == keepRoot)
                    continue;
                if (copyOfRoot[root] < 0) {
                    copyOfRoot[root] = n + static_cast<int>(m_zCopyOf.size());
                    m_zCopyOf.push_back(x);
                }
                int* corners = &m_zCutFacets[3 * static_cast<size_t>(fans[p])];
                for (int k = 0; k < 3; ++k)
                    if (corners[k] == x)
                        corners[k] = copyOfRoot[root];
            }
        }
    }
    if (static_cast<long long>(m_iMaxId) + static_cast<long long>(m_zCopyOf.size()) > INT_MAX) {
        // The copies could not be numbered on from the largest id: no cut.
        m_zCopyOf.clear();
        m_zCutFacets = facets;
        m_zSeamSplit.assign(m_zSeams.size(), 0);
        return -2;
    }
    m_zCopiesSorted.reserve(m_zCopyOf.size());
    for (size_t k = 0; k < m_zCopyOf.size(); ++k)
        m_zCopiesSorted.push_back({m_zCopyOf[k], n + static_cast<int>(k)});
    std::sort(m_zCopiesSorted.begin(), m_zCopiesSorted.end());
    return status;
}

// Unique edges, boundary edges, used nodes, boundary loops (components of
// the boundary edges), genus from V - E + F = 2 - 2g - b, and the number of
// pieces (facets joined through shared edges).
void EigenPolyContainer::buildEdges()
{
    const std::vector<int>& fac = m_zCutFacets;
    const size_t facetCount = fac.size() / 3;
    const size_t total = static_cast<size_t>(totalNodeCount());
    std::vector<std::pair<uint64_t, int>> slots;
    sortedEdgeSlots(fac, slots);

    m_zEdges.clear();
    m_zBoundaryKeys.clear();
    UnionFind pieces(facetCount);
    UnionFind rims(total);
    for (size_t i = 0; i < slots.size();) {
        size_t j = i + 1;
        while (j < slots.size() && slots[j].first == slots[i].first)
            ++j;
        const uint64_t key = slots[i].first;
        m_zEdges.push_back({keyFirst(key), keySecond(key)});
        if (j - i == 1) {
            m_zBoundaryKeys.push_back(key);
            rims.join(static_cast<size_t>(keyFirst(key)), static_cast<size_t>(keySecond(key)));
        }
        for (size_t k = i + 1; k < j; ++k)
            pieces.join(static_cast<size_t>(slots[i].second), static_cast<size_t>(slots[k].second));
        i = j;
    }

    m_zNodeUsed.assign(total, 0);
    for (int v : fac)
        m_zNodeUsed[static_cast<size_t>(v)] = 1;
    m_iUsedNodes = static_cast<int>(std::count(m_zNodeUsed.begin(), m_zNodeUsed.end(), 1));

    std::vector<char> seen(total, 0);
    m_iBoundaryLoops = 0;
    for (uint64_t key : m_zBoundaryKeys) {
        const size_t root = rims.find(static_cast<size_t>(keyFirst(key)));
        if (!seen[root]) {
            seen[root] = 1;
            ++m_iBoundaryLoops;
        }
    }
    m_iComponents = 0;
    for (size_t f = 0; f < facetCount; ++f)
        if (pieces.find(f) == f)
            ++m_iComponents;

    const long long euler = static_cast<long long>(m_iUsedNodes) - static_cast<long long>(m_zEdges.size()) +
                            static_cast<long long>(facetCount);
    const long long twiceGenus = 2 - m_iBoundaryLoops - euler;
    m_bGenusOdd = (twiceGenus % 2) != 0;
    // An odd remainder (no orientable surface) rounds away from 0, so that
    // the genus never reads 0 then.
    m_iGenus = static_cast<int>(m_bGenusOdd ? (twiceGenus + (twiceGenus > 0 ? 1 : -1)) / 2 : twiceGenus / 2);
}

bool EigenPolyContainer::isBoundaryEdge(int a, int b, size_t* slot) const
{
    if (a == b)
        return false;
    const uint64_t key = edgeKey(a, b);
    auto it = std::lower_bound(m_zBoundaryKeys.begin(), m_zBoundaryKeys.end(), key);
    if (it == m_zBoundaryKeys.end() || *it != key)
        return false;
    if (slot)
        *slot = static_cast<size_t>(it - m_zBoundaryKeys.begin());
    return true;
}

int EigenPolyContainer::checkTopology(void* handle, int* boundaryCount, int* genus)
{
    if (!ownHandle(handle) || m_iError)
        return -1;
    if (!m_bBuilt && buildTopology() == -9)
        return -9;
    if (boundaryCount)
        *boundaryCount = m_iBoundaryLoops;
    if (genus)
        *genus = m_iGenus;
    if (m_iBoundaryLoops < 1)
        return 1;
    if (m_iGenus != 0 || m_bGenusOdd)
        return 2;
    return 0;
}

// ---- loops

int EigenPolyContainer::setLoopStructure(void* handle, int loopCount, const int* usesPerLoop, const int* edgeIds,
                                         const int* senses, const int* masterFlags)
{
    if (!ownHandle(handle) || loopCount < 0 || (loopCount > 0 && !usesPerLoop))
        return -1;
    long long uses = 0;
    for (int l = 0; l < loopCount; ++l) {
        if (usesPerLoop[l] < 0)
            return -1;
        uses += usesPerLoop[l];
    }
    if (uses > 0 && !edgeIds)
        return -1;
    try {
        const size_t u = static_cast<size_t>(uses);
        m_zUsesPerLoop.assign(usesPerLoop, usesPerLoop + loopCount);
        m_zLoopEdges.assign(edgeIds, edgeIds + u);
        if (senses)
            m_zLoopSenses.assign(senses, senses + u);
        else
            m_zLoopSenses.assign(u, 1);
        if (masterFlags)
            m_zLoopMasters.assign(masterFlags, masterFlags + u);
        else
            m_zLoopMasters.assign(u, 0);
    } catch (const std::exception&) {
        return -9;
    }
    m_bHasLoops = true;
    return 0;
}

int EigenPolyContainer::addEdgeChain(int edgeId, int, int count, const int* pointIds)
{
    if (count < 1 || !pointIds)
        return -1;
    try {
        m_zEdgeChains[edgeId].assign(pointIds, pointIds + count);
    } catch (const std::exception&) {
        return -9;
    }
    return 0;
}

// Finds a run of unused boundary edges of the cut facets through the
// chain's points, each point standing for its original or one of its
// copies; start (>= 0) fixes the first point.  Originals are preferred.
// Answers 0 with the node path and the boundary slots it takes, -2 when no
// run exists at all, -3 when none starts at `start`.
int EigenPolyContainer::resolveChain(const std::vector<int>& ids, int start, const std::vector<char>& used,
                                     std::vector<int>& path, std::vector<int>& slots) const
{
    const size_t m = ids.size();
    if (m < 2)
        return -2;
    std::vector<int> first(m + 1, 0);
    std::vector<int> cand;
    for (size_t i = 0; i < m; ++i) {
        const int x = indexOfId(ids[i]);
        if (x < 0)
            return -2;
        cand.push_back(x);
        auto range = std::equal_range(m_zCopiesSorted.begin(), m_zCopiesSorted.end(), std::make_pair(x, INT_MIN),
                                      [](const std::pair<int, int>& a, const std::pair<int, int>& b) {
                                          return a.first < b.first;
                                      });
        for (auto it = range.first; it != range.second; ++it)
            cand.push_back(it->second);
        first[i + 1] = static_cast<int>(cand.size());
    }
    // reach[c]: from candidate c a run of unused boundary edges goes on to the last point.
    std::vector<char> reach(cand.size(), 0);
    for (int c = first[m - 1]; c < first[m]; ++c)
        reach[static_cast<size_t>(c)] = 1;
    for (size_t i = m - 1; i-- > 0;) {
        for (int c = first[i]; c < first[i + 1]; ++c) {
            for (int d = first[i + 1]; d < first[i + 2] && !reach[static_cast<size_t>(c)]; ++d) {
                size_t slot = 0;
                if (reach[static_cast<size_t>(d)] &&
                    isBoundaryEdge(cand[static_cast<size_t>(c)], cand[static_cast<size_t>(d)], &slot) && !used[slot])
                    reach[static_cast<size_t>(c)] = 1;
            }
        }
    }
    int c0 = -1;
    bool anyStart = false;
    for (int c = first[0]; c < first[1]; ++c) {
        if (!reach[static_cast<size_t>(c)])
            continue;
        anyStart = true;
        if (start < 0 || cand[static_cast<size_t>(c)] == start) {
            c0 = c;
            break;
        }
    }
    if (c0 < 0)
        return anyStart ? -3 : -2;
    path.assign(1, cand[static_cast<size_t>(c0)]);
    slots.clear();
    int c = c0;
    for (size_t i = 0; i + 1 < m; ++i) {
        for (int d = first[i + 1]; d < first[i + 2]; ++d) {
            size_t slot = 0;
            if (reach[static_cast<size_t>(d)] &&
                isBoundaryEdge(cand[static_cast<size_t>(c)], cand[static_cast<size_t>(d)], &slot) && !used[slot] &&
                std::find(slots.begin(), slots.end(), static_cast<int>(slot)) == slots.end()) {
                c = d;
                path.push_back(cand[static_cast<size_t>(d)]);
                slots.push_back(static_cast<int>(slot));
                break;
            }
        }
        if (path.size() != i + 2)
            return -2;  // the run would take one edge twice
    }
    return 0;
}

// Every edge use of every loop must be a run of boundary edges of the cut
// facets, each use starting where the one before it ended and the last
// ending where the first started.  A boundary edge serves one use only, so
// an edge used twice in a loop (a seam cut open) runs once along the
// original side and once along the copies.  Answers 0, -1 for a missing
// edge chain, -2 for a chain that is no run of boundary edges, -3 for a
// loop that does not close.
int EigenPolyContainer::prepareLoops(void* handle)
{
    if (!ownHandle(handle) || m_iError)
        return -1;
    try {
        if (!m_bBuilt)
            buildTopology();
        if (!m_bHasLoops)
            return 0;
        std::vector<char> used(m_zBoundaryKeys.size(), 0);
        const std::vector<char> none(m_zBoundaryKeys.size(), 0);
        std::vector<std::vector<int>> chains;
        std::vector<int> path, slots, taken;
        size_t at = 0;
        for (int uses : m_zUsesPerLoop) {
            const size_t count = static_cast<size_t>(uses);
            chains.assign(count, {});
            for (size_t k = 0; k < count; ++k) {
                auto it = m_zEdgeChains.find(m_zLoopEdges[at + k]);
                if (it == m_zEdgeChains.end())
                    return -1;
                chains[k] = it->second;
                if (m_zLoopSenses[at + k] < 0)
                    std::reverse(chains[k].begin(), chains[k].end());
                if (resolveChain(chains[k], -1, none, path, slots) != 0)
                    return -2;
            }
            at += count;
            if (count == 0)
                continue;
            // Try each copy of the loop's first point as its start.
            const int x = indexOfId(chains[0].front());
            std::vector<int> starts(1, x);
            for (const auto& pc : m_zCopiesSorted)
                if (pc.first == x)
                    starts.push_back(pc.second);
            bool closed = false;
            for (int s : starts) {
                taken.clear();
                int cur = s;
                bool ok = true;
                for (size_t k = 0; k < count && ok; ++k) {
                    ok = resolveChain(chains[k], cur, used, path, slots) == 0;
                    if (!ok)
                        break;
                    for (int slot : slots) {
                        used[static_cast<size_t>(slot)] = 1;
                        taken.push_back(slot);
                    }
                    cur = path.back();
                }
                if (ok && cur == s) {
                    closed = true;
                    break;
                }
                for (int slot : taken)
                    used[static_cast<size_t>(slot)] = 0;
            }
            if (!closed)
                return -3;
        }
        return 0;
    } catch (const std::exception&) {
        return -9;
    }
}

// ---- queries

int EigenPolyContainer::queryNodeCount(void* handle, int* count)
{
    if (!ownHandle(handle) || !count)
        return -1;
    *count = totalNodeCount();
    return 0;
}

int EigenPolyContainer::queryAddedNodes(void* handle, int* first)
{
    const int added = ownHandle(handle) ? static_cast<int>(m_zCopyOf.size()) : 0;
    if (first)
        *first = added > 0 ? m_iMaxId + 1 : -1;
    return added;
}

int EigenPolyContainer::finishFlattening(void* handle) { return ownHandle(handle) ? 0 : -1; }

int EigenPolyContainer::getTriangles(void* handle, int* triangles)
{
    if (!ownHandle(handle) || !triangles)
        return -1;
    const std::vector<int>& fac = facets();
    for (size_t c = 0; c < fac.size(); ++c)
        triangles[c] = idOfIndex(fac[c]);
    return 0;
}

int EigenPolyContainer::getNodeParameters(int nodeId, double* uv)
{
    const int index = indexOfId(nodeId);
    if (index < 0 || !uv || !m_bFlattened)
        return -1;
    const size_t i = static_cast<size_t>(index);
    if (!m_zHasUv[i]) {
        // A node on no facet has no place in the plane.
        uv[0] = uv[1] = 0.0;
        return 1;
    }
    uv[0] = m_zUv[2 * i];
    uv[1] = m_zUv[2 * i + 1];
    return 0;
}

int EigenPolyContainer::getNodeCoordinates(int nodeId, double* xyz, int)
{
    const int index = indexOfId(nodeId);
    if (index < 0 || !xyz)
        return -1;
    const double* p = position(index);
    std::copy(p, p + 3, xyz);
    return 0;
}

int EigenPolyContainer::queryEdgeSplit(void* handle, int edgeId, int* split)
{
    if (split)
        *split = 0;
    if (!ownHandle(handle))
        return -1;
    bool found = false;
    for (size_t c = 0; c < m_zSeams.size(); ++c) {
        if (m_zSeams[c].edgeId != edgeId)
            continue;
        found = true;
        if (split && m_bBuilt && m_zSeamSplit[c])
            *split = 1;
    }
    return found ? 0 : -1;
}

void EigenPolyContainer::release(int) { delete this; }

}  // namespace TYX::PolyContainer
