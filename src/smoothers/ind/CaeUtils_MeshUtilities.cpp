/*
 * Builds neighbour tables for a mesh of triangles and quadrilaterals and answers questions of
 * orientation, ring order and mean size from them. An edge is keyed by its sorted node pair, and a
 * sign beside each use records the direction in which the element runs it;
 * orientElementsConsistently compares these signs to spread flip flags from neighbour to
 * neighbour. buildNodeOneRing takes one node's element list, such as an entry of
 * buildNodeToElementAdjacency, and chains the elements through the nodes they share. The functions
 * keep no state between calls.
 */
#include "CaeUtils_MeshUtilities.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>
#include <unordered_set>

#include "ERROR_assertion.h"

namespace CaeUtils {

namespace {

constexpr const char* kSource = "CaeUtils_MeshUtilities";

// Reports a failed condition only when the checking level is not 0. Code that must not go on with
// a bad index therefore tests it again itself.
inline void check(bool ok, int line, const char* text)
{
    if (MACH__checking_level.value() != 0 && !ok) ERROR_assertion_failed(kSource, line, text);
}

inline std::pair<uint64_t, uint64_t> sortedPair(uint64_t a, uint64_t b)
{
    return a < b ? std::make_pair(a, b) : std::make_pair(b, a);
}

// Corner position of node in e, or -1.
inline int cornerOf(const MeshElement& e, uint64_t node)
{
    const int nc = elementCornerCount(e);
    for (int k = 0; k < nc; ++k)
        if (e[k] == node) return k;
    return -1;
}

// Turns the ring lists around together, so that the node and element orders keep matching; c may
// be null.
template <class T>
void reverseAll(std::vector<uint64_t>& a, std::vector<uint64_t>& b, T* c)
{
    std::reverse(a.begin(), a.end());
    std::reverse(b.begin(), b.end());
    if (c) std::reverse(c->begin(), c->end());
}

}  // namespace

uint64_t nodeIndexHash(uint64_t index)
{
    unsigned char bytes[sizeof(uint64_t)];
    // The bytes are taken in memory order, so hash values differ between little-endian and
    // big-endian machines and should not be stored or exchanged.
    std::memcpy(bytes, &index, sizeof bytes);
    uint64_t h = 0xcbf29ce484222325ull;
    for (unsigned char c : bytes) {
        h ^= c;
        h *= 0x100000001b3ull;
    }
    return h;
}

uint64_t nodePairHash(uint64_t a, uint64_t b)
{
    uint64_t seed = 0;
    for (uint64_t v : {a, b}) {
        const uint64_t h = nodeIndexHash(v);
        // Mixing in the shifted seed makes the result depend on the order of a and b. A map keyed
        // by edges must therefore sort each pair first, or (2, 5) and (5, 2) would be two keys.
        seed ^= h + (seed << 6) + (seed >> 2) + 0x9e3779b9ull;
    }
    return seed;
}

std::vector<std::vector<uint64_t>> buildNodeToNodeAdjacency(uint64_t numNodes,
                                                            const std::vector<MeshElement>& elements)
{
    std::vector<std::vector<uint64_t>> adj(numNodes);
    for (const MeshElement& e : elements) {
        const int nc = elementCornerCount(e);
        for (int k = 0; k < nc; ++k) {
            const uint64_t nodeIndex0 = e[k];
            // The modulo closes the loop: a triangle gives the pairs 0-1, 1-2 and 2-0. The
            // diagonals of a quadrilateral are not neighbours here.
            const uint64_t nodeIndex1 = e[(k + 1) % nc];
            check(nodeIndex0 < numNodes && nodeIndex1 < numNodes, 72,
                  "nodeIndex0 < numNodes && nodeIndex1 < numNodes");
            // An index out of range has no list to go to.
            if (nodeIndex0 >= numNodes || nodeIndex1 >= numNodes) continue;
            adj[nodeIndex0].push_back(nodeIndex1);
            adj[nodeIndex1].push_back(nodeIndex0);
        }
    }
    for (auto& list : adj) {
        // An edge shared by two elements was pushed once by each; unique drops only adjacent
        // repeats, so the sort has to come first.
        std::sort(list.begin(), list.end());
        list.erase(std::unique(list.begin(), list.end()), list.end());
    }
    return adj;
}

std::vector<std::vector<uint64_t>> buildNodeToElementAdjacency(uint64_t numNodes,
                                                               const std::vector<MeshElement>& elements)
{
    std::vector<std::vector<uint64_t>> adj;
    if (elements.empty()) return adj;
    adj.resize(numNodes);
    for (auto& list : adj) list.reserve(6);
    // Visiting the elements by rising index is what leaves each node's list in ascending order
    // without a sort.
    for (uint64_t i = 0; i < elements.size(); ++i) {
        const MeshElement& e = elements[i];
        const int nc = elementCornerCount(e);
        for (int k = 0; k < nc; ++k) {
            check(e[k] < numNodes, 115, "nodeIndices[i] < numNodes");
            if (e[k] < numNodes) adj[e[k]].push_back(i);
        }
    }
    return adj;
}

EdgeToElementMap buildEdgeToElementMap(const std::vector<MeshElement>& elements)
{
    EdgeToElementMap map;
    map.reserve(elements.size() * 2);
    for (uint64_t j = 0; j < elements.size(); ++j) {
        const MeshElement& e = elements[j];
        const int nc = elementCornerCount(e);
        for (int k = 0; k < nc; ++k) {
            const uint64_t a = e[k], b = e[(k + 1) % nc];
            // Triangle (5, 2, 9) adds -1 under (2, 5), +1 under (2, 9) and -1 under (5, 9). Two
            // elements that agree in orientation run their shared edge in opposite directions, so
            // their signs differ.
            map[sortedPair(a, b)].emplace_back(j, a < b ? 1 : -1);
        }
    }
    return map;
}

int orientElementsConsistently(const std::vector<MeshElement>& elements, std::vector<bool>& flipFlags)
{
    const EdgeToElementMap map = buildEdgeToElementMap(elements);
    // The flags are reset before the early returns, so results 0 and 3 leave one false per
    // element.
    flipFlags.assign(elements.size(), false);

    bool inconsistent = false;
    for (const auto& [key, uses] : map) {
        // An edge with three or more uses ends the work at once and outranks any disagreement
        // found, whatever order the map is walked in.
        if (uses.size() >= 3) return 3;
        // Equal signs mean that both elements run the edge the same way, as (0, 1, 2) and (1, 2,
        // 3) both run 1 to 2.
        if (uses.size() == 2 && uses[0].second == uses[1].second) inconsistent = true;
    }
    if (!inconsistent) return 0;

    const uint64_t n = elements.size();
    std::vector<bool> visited(n, false), queued(n, false);
    uint64_t nextUnvisited = 0;
    std::set<uint64_t> queue;
    // Each pass handles one connected part of the mesh. Its lowest-numbered element starts it and
    // keeps the flag false, so the other flags of that part are relative to it.
    for (;;) {
        while (nextUnvisited < n && visited[nextUnvisited]) ++nextUnvisited;
        if (nextUnvisited >= n) break;
        queue.insert(nextUnvisited);
        queued[nextUnvisited] = true;
        while (!queue.empty()) {
            // The ordered set hands out the smallest waiting index first, so the visiting order
            // does not depend on the hash map.
            const uint64_t elm0 = *queue.begin();
            queue.erase(queue.begin());
            visited[elm0] = true;
            const MeshElement& e = elements[elm0];
            const int nc = elementCornerCount(e);
            for (int k = 0; k < nc; ++k) {
                const auto it = map.find(sortedPair(e[k], e[(k + 1) % nc]));
                // A border edge has a single use and no neighbour to pass a flag to.
                if (it == map.end() || it->second.size() != 2) continue;
                const std::vector<EdgeUse>& adjElms = it->second;
                check(adjElms[0].first == elm0 || adjElms[1].first == elm0, 487,
                      "adjElms[0].first == elm0 || adjElms[1].first == elm0");
                const int self = adjElms[0].first == elm0 ? 0 : 1;
                const uint64_t o = adjElms[1 - self].first;
                // A flag is set once, when the element is queued. A later path that would want the
                // other value is not noticed here but by the final loop.
                if (o == elm0 || visited[o] || queued[o]) continue;
                const bool sameSign = adjElms[0].second == adjElms[1].second;
                // For (0, 1, 2) and (1, 2, 3) the signs on edge 1-2 are both +1, so the second
                // element gets the opposite flag, true.
                flipFlags[o] = sameSign ? !flipFlags[elm0] : flipFlags[elm0];
                queued[o] = true;
                queue.insert(o);
            }
        }
    }

    // After flipping, a shared edge is right when exactly one of "flags equal" and "signs equal"
    // holds. If both or neither hold, as happens around a Möbius strip, no choice of flags fits
    // and the result is 2, with the flags left as computed.
    for (const auto& [key, uses] : map) {
        if (uses.size() != 2) continue;
        const bool flagsEqual = flipFlags[uses[0].first] == flipFlags[uses[1].first];
        const bool signsEqual = uses[0].second == uses[1].second;
        if (flagsEqual == signsEqual) return 2;
    }
    return 1;
}

bool buildNodeOneRing(uint64_t node, const std::vector<uint64_t>& nodeElements,
                      const std::vector<MeshElement>& elements, bool& closed, std::vector<uint64_t>& ringNodes,
                      std::vector<uint64_t>& ringElements, std::vector<uint64_t>* allRingNodes)
{
    ringNodes.clear();
    ringElements.clear();
    if (allRingNodes) allRingNodes->clear();
    closed = false;
    if (nodeElements.empty()) return false;

    const uint64_t g = nodeElements.front();
    // The first element seeds the ring; the rest wait here and leave the list as they are
    // attached. Their indices are used on elements unchecked, so they must be in range.
    std::vector<uint64_t> remaining(nodeElements.begin() + 1, nodeElements.end());
    const MeshElement& eg = elements[g];
    const int p = cornerOf(eg, node);
    if (p < 0) return false;

    auto pushAll = [&](uint64_t v, int line) {
        if (!allRingNodes) return;
        check(node != v, line, line == 258 ? "node != nodeM0" : "node != nodeN");
        allRingNodes->push_back(v);
    };

    {
        const int nc = elementCornerCount(eg);
        // The ring starts with the node after the centre and the node before it. With centre 0 and
        // triangle (0, 1, 2) that gives 1, 2.
        const uint64_t nodeM0 = eg[(p + 1) % nc];
        const uint64_t nodeM1 = eg[(p + nc - 1) % nc];
        ringNodes.push_back(nodeM0);
        ringNodes.push_back(nodeM1);
        pushAll(nodeM0, 258);
        // The corner opposite the centre in a quadrilateral goes only into allRingNodes, between
        // its two neighbours; ringNodes holds just the nodes joined to the centre by an edge.
        if (nc == 4) pushAll(eg[(p + 2) % nc], 258);
        pushAll(nodeM1, 258);
        if (allRingNodes) check(allRingNodes->back() == nodeM1, 261, "oneRingAllNodes->back() == nodeM1");
        ringElements.push_back(g);
    }
    const uint64_t v = ringNodes.front();

    // Finds in remaining an element with the edge (first -> second) where
    // `before` decides which of the two is the node; returns its index in
    // remaining and the node's corner position.
    auto findElement = [&](uint64_t other, bool nodeBeforeOther, int& corner) -> int64_t {
        for (size_t r = 0; r < remaining.size(); ++r) {
            const MeshElement& e = elements[remaining[r]];
            const int nc = elementCornerCount(e);
            const int q = cornerOf(e, node);
            if (q < 0) continue;
            const uint64_t neighbour = nodeBeforeOther ? e[(q + 1) % nc] : e[(q + nc - 1) % nc];
            if (neighbour == other) {
                corner = q;
                return static_cast<int64_t>(r);
            }
        }
        return -1;
    };

    bool open = false;
    // The walk looks for the element whose node after the centre is the ring's last node, then
    // appends that element's node before the centre. From 1, 2 the triangles (0, 2, 3) and (0, 3,
    // 1) extend the ring to 1, 2, 3, 1.
    while (!remaining.empty()) {
        const uint64_t nodeS = ringNodes.back();
        int q = 0;
        const int64_t r = findElement(nodeS, true, q);
        if (r < 0) {
            open = true;
            break;
        }
        const uint64_t k = remaining[r];
        const MeshElement& e = elements[k];
        const int nc = elementCornerCount(e);
        const uint64_t nodeN = e[(q + nc - 1) % nc];
        ringNodes.push_back(nodeN);
        if (nc == 4) pushAll(e[(q + 2) % nc], 310);
        pushAll(nodeN, 310);
        if (allRingNodes) check(allRingNodes->back() == nodeN, 313, "oneRingAllNodes->back() == nodeM");
        ringElements.push_back(k);
        remaining.erase(remaining.begin() + r);
    }
    // Coming back to the first node closes the ring, and the repeated node is dropped, which
    // leaves 1, 2, 3 in the example. This counts only when every element was used.
    if (!open && ringNodes.back() == v) {
        ringNodes.pop_back();
        if (allRingNodes) allRingNodes->pop_back();
        closed = true;
        return true;
    }

    // The ring did not close, so its other end may still grow. Reversing puts the first node last,
    // and the same walk then runs with the roles of the nodes before and after the centre swapped.
    reverseAll(ringNodes, ringElements, allRingNodes);
    while (!remaining.empty()) {
        const uint64_t nodeW = ringNodes.back();
        int q = 0;
        const int64_t r = findElement(nodeW, false, q);
        // An element that fits neither end means a second fan or a mismatched orientation; the
        // lists are emptied so that no partial ring is returned.
        if (r < 0) {
            ringNodes.clear();
            ringElements.clear();
            if (allRingNodes) allRingNodes->clear();
            return false;
        }
        const uint64_t k = remaining[r];
        const MeshElement& e = elements[k];
        const int nc = elementCornerCount(e);
        const uint64_t nodeN = e[(q + 1) % nc];
        ringNodes.push_back(nodeN);
        if (nc == 4) pushAll(e[(q + 2) % nc], 383);
        pushAll(nodeN, 383);
        if (allRingNodes) check(allRingNodes->back() == nodeN, 386, "oneRingAllNodes->back() == nodeM");
        ringElements.push_back(k);
        remaining.erase(remaining.begin() + r);
    }
    // The second reversal restores the elements' own direction around the centre, including when
    // nothing was added.
    reverseAll(ringNodes, ringElements, allRingNodes);
    closed = false;
    return true;
}

bool meshCentroidAndMeanEdgeLength(const std::vector<MeshPoint>& nodes, const std::vector<MeshElement>& elements,
                                   MeshPoint& centroid, double& meanLength)
{
    if (nodes.empty() || elements.empty()) return false;
    MeshPoint c{0.0, 0.0, 0.0};
    for (const MeshPoint& p : nodes)
        for (int d = 0; d < 3; ++d) c[d] += p[d];
    for (int d = 0; d < 3; ++d) c[d] /= static_cast<double>(nodes.size());

    std::unordered_set<std::pair<uint64_t, uint64_t>, NodePairHasher> seen;
    seen.reserve(elements.size() * 3);
    double sum = 0.0;
    for (const MeshElement& e : elements) {
        for (int i = 0; i < 4; ++i) {
            const auto key = sortedPair(e[i], e[(i + 1) % 4]);
            // An edge shared by two elements is summed only the first time it is met.
            if (!seen.insert(key).second) continue;
            if (key.first >= nodes.size() || key.second >= nodes.size()) continue;
            const MeshPoint& a = nodes[key.first];
            const MeshPoint& b = nodes[key.second];
            sum += std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) +
                             (a[2] - b[2]) * (a[2] - b[2]));
        }
    }
    // The outputs are written only here, so a false return leaves the caller's values alone.
    centroid = c;
    meanLength = sum / static_cast<double>(seen.size());
    return true;
}

}  // namespace CaeUtils
