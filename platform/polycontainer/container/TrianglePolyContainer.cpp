/*
 * Splits a triangle mesh into edge-connected groups and chains the border of each group into node
 * loops. The constructor turns node ids into indices, ensureTopology sorts the triangle sides so
 * that those on one undirected edge lie together, and virtual edges mark mesh edges as covered.
 * buildGroups joins triangles across uncovered edges and then builds the loops from the same
 * tables. Virtual edges must therefore be added before buildGroups if they are to separate groups.
 * Face objects are views on the latest build and turn stale at the next one, while the loop
 * builder reads the loops by container-wide number.
 */
#include "TrianglePolyContainer.h"

#include <algorithm>
#include <stdexcept>

#include "PolyContainerSupport.h"

namespace TYX::PolyContainer {

namespace {

// Sides are size_t indices, so results that may be absent travel as long long, where -1 cannot
// collide with a side.
constexpr long long kNoSide = -1;

// Ties on the key fall back to the side number. Probing with side 0 therefore lands on the first
// entry of a key's run, which findEdge relies on.
bool sideKeyLess(const std::pair<uint64_t, size_t>& x, const std::pair<uint64_t, size_t>& y)
{
    return x.first < y.first || (x.first == y.first && x.second < y.second);
}

}  // namespace

// Throws std::invalid_argument on negative counts, missing arrays, a repeated node id, a triangle
// naming an unknown id, or a triangle with fewer than three distinct nodes. Past this point
// triangles hold indices into m_zIds, and ids reappear only in output.
TrianglePolyContainer::TrianglePolyContainer(int triangleCount, int nodeCount, const int* triangles,
                                             const int* nodeIds)
    : m_zLoopBuilder(*this)
{
    if (triangleCount < 0 || nodeCount < 0 || (triangleCount > 0 && !triangles) || (nodeCount > 0 && !nodeIds))
        throw std::invalid_argument("triangle container input");
    m_nNodes = nodeCount;
    m_nTris = triangleCount;
    m_zIds.assign(nodeIds, nodeIds + nodeCount);
    m_zIndexOfId.reserve(static_cast<size_t>(nodeCount));
    for (int i = 0; i < nodeCount; ++i)
        if (!m_zIndexOfId.emplace(nodeIds[i], i).second)
            throw std::invalid_argument("node id given twice");
    m_zTris.resize(3 * static_cast<size_t>(triangleCount));
    for (size_t c = 0; c < m_zTris.size(); ++c) {
        const auto it = m_zIndexOfId.find(triangles[c]);
        if (it == m_zIndexOfId.end())
            throw std::invalid_argument("unknown node id");
        m_zTris[c] = it->second;
    }
    // Distinct corners give a triangle three different edge keys, so two sides on one edge always
    // belong to two different triangles.
    for (size_t t = 0; t < static_cast<size_t>(triangleCount); ++t) {
        const int a = m_zTris[3 * t], b = m_zTris[3 * t + 1], c = m_zTris[3 * t + 2];
        if (a == b || b == c || a == c)
            throw std::invalid_argument("triangle names a node twice");
    }
}

// Numbers the undirected edges by their place in key order. Sorted keys p, q, q, r give
// m_zEdgeFirst 0, 1, 3, 4, and the sides behind them get edges 0, 1, 1, 2. The ready flag also
// protects the covered marks, which a second run would clear.
void TrianglePolyContainer::ensureTopology()
{
    if (m_bTopologyReady)
        return;
    const size_t sides = m_zTris.size();
    m_zSortedSides.resize(sides);
    for (size_t s = 0; s < sides; ++s)
        m_zSortedSides[s] = {support::edgeKey(sideFrom(s), sideTo(s)), s};
    std::sort(m_zSortedSides.begin(), m_zSortedSides.end(), sideKeyLess);
    m_zSideEdge.assign(sides, -1);
    m_zEdgeFirst.clear();
    for (size_t i = 0; i < sides; ++i) {
        if (i == 0 || m_zSortedSides[i].first != m_zSortedSides[i - 1].first)
            m_zEdgeFirst.push_back(i);
        m_zSideEdge[m_zSortedSides[i].second] = static_cast<int>(m_zEdgeFirst.size()) - 1;
    }
    // The closing entry lets edge e span m_zEdgeFirst[e] to m_zEdgeFirst[e + 1] without a special
    // case for the last edge.
    m_zEdgeFirst.push_back(sides);
    m_zEdgeCovered.assign(m_zEdgeFirst.size() - 1, 0);
    m_bTopologyReady = true;
}

int TrianglePolyContainer::findEdge(int a, int b) const
{
    const uint64_t key = support::edgeKey(a, b);
    const auto it = std::lower_bound(m_zSortedSides.begin(), m_zSortedSides.end(), std::make_pair(key, size_t{0}),
                                     sideKeyLess);
    if (it == m_zSortedSides.end() || it->first != key)
        return -1;
    return m_zSideEdge[it->second];
}

int TrianglePolyContainer::prepareTopology()
{
    ensureTopology();
    return 0;
}

// Registers a chain of node ids that must follow existing mesh edges. Answers -1 for bad
// arguments, an unknown node or a step that is not a mesh edge, and -2 for an index already used.
int TrianglePolyContainer::addVirtualEdge(bool, int index, int count, const int* nodes)
{
    if (index < 0 || count < 2 || !nodes)
        return -1;
    if (m_zVirtualIndices.count(index))
        return -2;
    ensureTopology();
    std::vector<int> edges;
    edges.reserve(static_cast<size_t>(count) - 1);
    int previous = -1;
    for (int i = 0; i < count; ++i) {
        const auto it = m_zIndexOfId.find(nodes[i]);
        if (it == m_zIndexOfId.end())
            return -1;
        if (i > 0) {
            const int e = previous == it->second ? -1 : findEdge(previous, it->second);
            if (e < 0)
                return -1;
            edges.push_back(e);
        }
        previous = it->second;
    }
    // Marks are set only after the whole chain has been checked, so a refused chain leaves no edge
    // covered.
    for (int e : edges)
        m_zEdgeCovered[static_cast<size_t>(e)] = 1;
    m_zVirtualIndices.insert(index);
    m_zVirtualEdges.emplace_back(index, std::vector<int>(nodes, nodes + count));
    return 0;
}

// Each record takes its index, its nodes and a closing -1, and one more -1 ends the list. Edge 7
// over nodes 10, 11, 12 is written as 7 10 11 12 -1 -1, so the size is 6.
int TrianglePolyContainer::queryVirtualEdgeInfoSize(int& size)
{
    size_t total = 1;
    for (const auto& record : m_zVirtualEdges)
        total += record.second.size() + 2;
    size = static_cast<int>(total);
    return 0;
}

// The size must match the current total exactly, so a size queried before another virtual edge was
// added is refused. Returns the number of ints written.
int TrianglePolyContainer::queryVirtualEdgeInfo(int handle, int size, int* records)
{
    int expected = 0;
    queryVirtualEdgeInfoSize(expected);
    if (handle != 0 || size != expected || !records)
        return -1;
    int* out = records;
    for (const auto& record : m_zVirtualEdges) {
        *out++ = record.first;
        out = std::copy(record.second.begin(), record.second.end(), out);
        *out++ = -1;
    }
    *out = -1;
    return expected;
}

int TrianglePolyContainer::queryNumberOfGroups()
{
    return m_bBuilt ? static_cast<int>(m_zGroupFirst.size()) - 1 : 0;
}

int TrianglePolyContainer::buildGroups(int, int, int)
{
    ensureTopology();
    // Every triangle on an uncovered edge is joined, even when three or more meet there. The
    // border test is stricter: such an edge stays inside one group yet counts as border for each
    // of its sides.
    support::UnionFind joined(static_cast<size_t>(m_nTris));
    const size_t edges = m_zEdgeFirst.size() - 1;
    for (size_t e = 0; e < edges; ++e) {
        if (m_zEdgeCovered[e])
            continue;
        const size_t first = m_zSortedSides[m_zEdgeFirst[e]].second / 3;
        for (size_t i = m_zEdgeFirst[e] + 1; i < m_zEdgeFirst[e + 1]; ++i)
            joined.join(first, m_zSortedSides[i].second / 3);
    }
    // Groups numbered by their lowest triangle: the union-find keeps the
    // lowest index as the root.
    std::vector<int> groupOfRoot(static_cast<size_t>(m_nTris), -1);
    m_zTriGroup.assign(static_cast<size_t>(m_nTris), -1);
    int groups = 0;
    std::vector<size_t> counts;
    for (size_t t = 0; t < static_cast<size_t>(m_nTris); ++t) {
        const size_t root = joined.find(t);
        if (groupOfRoot[root] < 0) {
            groupOfRoot[root] = groups++;
            counts.push_back(0);
        }
        m_zTriGroup[t] = groupOfRoot[root];
        ++counts[static_cast<size_t>(m_zTriGroup[t])];
    }
    // Prefix sums of the counts, then a fill in ascending triangle order. If triangles 0 and 2
    // form group 0 and triangle 1 forms group 1, m_zGroupFirst is 0, 2, 3 and m_zGroupTris is 0,
    // 2, 1.
    m_zGroupFirst.assign(static_cast<size_t>(groups) + 1, 0);
    for (int g = 0; g < groups; ++g)
        m_zGroupFirst[static_cast<size_t>(g) + 1] = m_zGroupFirst[static_cast<size_t>(g)] + counts[static_cast<size_t>(g)];
    m_zGroupTris.assign(static_cast<size_t>(m_nTris), -1);
    std::vector<size_t> fill(m_zGroupFirst.begin(), m_zGroupFirst.end() - 1);
    for (size_t t = 0; t < static_cast<size_t>(m_nTris); ++t)
        m_zGroupTris[fill[static_cast<size_t>(m_zTriGroup[t])]++] = static_cast<int>(t);

    // Faces of earlier builds stay in m_zFaces, so pointers already handed out remain valid to
    // call. The raised build number is what makes them answer as stale.
    ++m_nBuild;
    m_nFirstCurrentFace = m_zFaces.size();
    for (int g = 0; g < groups; ++g)
        m_zFaces.push_back(std::make_unique<Face>(this, m_nBuild, g));
    // Must be set before the call below, since buildLoops leaves the loops empty while no build
    // exists.
    m_bBuilt = true;
    buildLoops();
    return 0;
}

// Finds the border side that follows this one by turning about its end node through the triangles
// of the group. With triangles 0 1 2 and 2 1 3 in one group, arriving along 0-1 meets the shared
// edge 1-2, crosses it, and returns 1-3. Answers kNoSide when neighbours disagree in orientation
// or the turn comes full circle.
long long TrianglePolyContainer::turnToNextBorder(size_t side) const
{
    // Border test of a side: covered, not shared by exactly two sides, or
    // shared with a triangle of another group.
    auto otherSide = [&](size_t s) -> long long {
        const int e = m_zSideEdge[s];
        const size_t first = m_zEdgeFirst[static_cast<size_t>(e)], end = m_zEdgeFirst[static_cast<size_t>(e) + 1];
        if (m_zEdgeCovered[static_cast<size_t>(e)] || end - first != 2)
            return kNoSide;
        const size_t a = m_zSortedSides[first].second, b = m_zSortedSides[first + 1].second;
        const size_t other = a == s ? b : a;
        if (m_zTriGroup[other / 3] != m_zTriGroup[s / 3])
            return kNoSide;
        return static_cast<long long>(other);
    };
    const int at = sideTo(side);
    const size_t firstLeaving = side % 3 == 2 ? side - 2 : side + 1;  // the side of the triangle leaving at
    size_t current = firstLeaving;
    // The bound ends the turn even if it falls into a cycle that never passes firstLeaving again.
    for (size_t steps = 0; steps <= m_zTris.size(); ++steps) {
        const long long other = otherSide(current);
        if (other == kNoSide)
            return static_cast<long long>(current);
        // The neighbour runs the shared edge the other way when the two
        // triangles agree in orientation; then its side leaving at follows.
        const size_t o = static_cast<size_t>(other);
        if (sideTo(o) != at)
            return kNoSide;
        const size_t next = o % 3 == 2 ? o - 2 : o + 1;
        if (next == firstLeaving)
            return kNoSide;
        current = next;
    }
    return kNoSide;
}

// Rebuilds all loops from the current groups and covered marks, so loop numbers from an earlier
// run no longer hold. Loops are numbered group by group, which lets m_zGroupLoopFirst describe
// each group's loops as one range.
void TrianglePolyContainer::buildLoops()
{
    m_zLoopNodes.clear();
    m_zLoopFirst.assign(1, 0);
    const size_t groups = m_zGroupFirst.empty() ? 0 : m_zGroupFirst.size() - 1;
    m_zGroupLoopFirst.assign(groups + 1, 0);
    if (!m_bBuilt)
        return;
    const size_t sides = m_zTris.size();
    auto isBorder = [&](size_t s) {
        const int e = m_zSideEdge[s];
        const size_t first = m_zEdgeFirst[static_cast<size_t>(e)], end = m_zEdgeFirst[static_cast<size_t>(e) + 1];
        if (m_zEdgeCovered[static_cast<size_t>(e)] || end - first != 2)
            return true;
        const size_t a = m_zSortedSides[first].second, b = m_zSortedSides[first + 1].second;
        return m_zTriGroup[a / 3] != m_zTriGroup[b / 3];
    };
    std::vector<char> border(sides, 0), used(sides, 0);
    // Border sides by their start node, for the walks that cannot turn.
    std::vector<std::pair<int, size_t>> leaving;
    for (size_t s = 0; s < sides; ++s)
        if ((border[s] = isBorder(s) ? 1 : 0))
            leaving.emplace_back(sideFrom(s), s);
    std::sort(leaving.begin(), leaving.end());
    // Restricting the search to the group keeps a loop from straying into a neighbour that shares
    // only this node. The lowest unused side wins, so the result is repeatable.
    auto unusedLeaving = [&](int node, int group) -> long long {
        auto it = std::lower_bound(leaving.begin(), leaving.end(), std::make_pair(node, size_t{0}));
        for (; it != leaving.end() && it->first == node; ++it)
            if (!used[it->second] && m_zTriGroup[it->second / 3] == group)
                return static_cast<long long>(it->second);
        return kNoSide;
    };
    for (size_t g = 0; g < groups; ++g) {
        for (size_t i = m_zGroupFirst[g]; i < m_zGroupFirst[g + 1]; ++i) {
            const size_t t = static_cast<size_t>(m_zGroupTris[i]);
            for (size_t s = 3 * t; s < 3 * t + 3; ++s) {
                if (!border[s] || used[s])
                    continue;
                const size_t start = s;
                size_t current = s;
                used[current] = 1;
                // Only the start node of each side is stored, so a closed loop does not repeat its
                // first node. A lone triangle gives three nodes.
                m_zLoopNodes.push_back(m_zIds[static_cast<size_t>(sideFrom(current))]);
                for (;;) {
                    // A turn that lands on a side already walked, other than the start, counts as
                    // no turn, so no side enters two loops. The walk then tries any unused border
                    // side leaving the same node, and ends when it returns to the start or finds
                    // none.
                    long long next = turnToNextBorder(current);
                    if (next != kNoSide && static_cast<size_t>(next) != start && used[static_cast<size_t>(next)])
                        next = kNoSide;
                    if (next == kNoSide)
                        next = unusedLeaving(sideTo(current), static_cast<int>(g));
                    if (next == kNoSide || static_cast<size_t>(next) == start)
                        break;
                    current = static_cast<size_t>(next);
                    used[current] = 1;
                    m_zLoopNodes.push_back(m_zIds[static_cast<size_t>(sideFrom(current))]);
                }
                m_zLoopFirst.push_back(m_zLoopNodes.size());
            }
        }
        m_zGroupLoopFirst[g + 1] = m_zLoopFirst.size() - 1;
    }
}

// The container keeps ownership of the face. Current faces begin at m_nFirstCurrentFace, after
// those of earlier builds.
IPolyContainerFace* TrianglePolyContainer::group(int index)
{
    if (!m_bBuilt || index < 0 || index >= queryNumberOfGroups())
        return nullptr;
    return m_zFaces[m_nFirstCurrentFace + static_cast<size_t>(index)].get();
}

// A face counts only if it came from this container and from its latest build; its index would
// otherwise select a range in tables that have since been rewritten.
bool TrianglePolyContainer::isCurrent(const Face* face) const
{
    return face && face->m_pOwner == this && face->m_nBuild == m_nBuild && m_bBuilt;
}

// Writes three node ids per triangle, so the caller must provide room for three times
// queryNumberOfTriangles. A stale or foreign face gives -1 and leaves the array untouched.
int TrianglePolyContainer::queryGroupTriangles(IPolyContainerFace* group, int* triangles)
{
    const Face* face = dynamic_cast<const Face*>(group);
    if (!isCurrent(face) || !triangles)
        return -1;
    const size_t g = static_cast<size_t>(face->m_nIndex);
    int* out = triangles;
    for (size_t i = m_zGroupFirst[g]; i < m_zGroupFirst[g + 1]; ++i) {
        const size_t t = static_cast<size_t>(m_zGroupTris[i]);
        for (size_t k = 0; k < 3; ++k)
            *out++ = m_zIds[static_cast<size_t>(m_zTris[3 * t + k])];
    }
    return 0;
}

int TrianglePolyContainer::Face::queryNumberOfLoops()
{
    if (!m_pOwner->isCurrent(this))
        return 0;
    const size_t g = static_cast<size_t>(m_nIndex);
    return static_cast<int>(m_pOwner->m_zGroupLoopFirst[g + 1] - m_pOwner->m_zGroupLoopFirst[g]);
}

// Converts an index within the group to the container-wide loop number the loop builder expects.
// If group 0 has two loops, index 0 of group 1 is loop 2. A stale face reports no loops, so every
// index gives -1.
int TrianglePolyContainer::Face::queryLoop(int index)
{
    if (index < 0 || index >= queryNumberOfLoops())
        return -1;
    return static_cast<int>(m_pOwner->m_zGroupLoopFirst[static_cast<size_t>(m_nIndex)]) + index;
}

int TrianglePolyContainer::Face::queryNumberOfTriangles()
{
    if (!m_pOwner->isCurrent(this))
        return 0;
    const size_t g = static_cast<size_t>(m_nIndex);
    return static_cast<int>(m_pOwner->m_zGroupFirst[g + 1] - m_pOwner->m_zGroupFirst[g]);
}

int TrianglePolyContainer::LoopBuilder::setLoopBuilderOption(bool closedRings)
{
    m_zOwner.m_bClosedRings = closedRings;
    return 0;
}

// Walks the borders again without regrouping. An edge covered since the last buildGroups becomes
// border here, even though the triangles beside it still share a group.
int TrianglePolyContainer::LoopBuilder::buildLoops()
{
    m_zOwner.buildLoops();
    return 0;
}

// A closed query counts the first node once more at the end, so a loop of three nodes has size 4.
int TrianglePolyContainer::LoopBuilder::queryLoopSize(int loop, bool closed)
{
    const size_t loops = m_zOwner.m_zLoopFirst.size() - 1;
    if (loop < 0 || static_cast<size_t>(loop) >= loops)
        return -1;
    const size_t l = static_cast<size_t>(loop);
    return static_cast<int>(m_zOwner.m_zLoopFirst[l + 1] - m_zOwner.m_zLoopFirst[l]) + (closed ? 1 : 0);
}

// The size must be the one queryLoopSize gives for the same closed flag; otherwise nothing is
// written and the answer is -1.
int TrianglePolyContainer::LoopBuilder::queryLoopNodes(int loop, int size, bool closed, int* nodes)
{
    const int expected = queryLoopSize(loop, closed);
    if (expected < 0 || size != expected || !nodes)
        return -1;
    const size_t l = static_cast<size_t>(loop);
    const auto first = m_zOwner.m_zLoopNodes.begin() + static_cast<std::ptrdiff_t>(m_zOwner.m_zLoopFirst[l]);
    const auto end = m_zOwner.m_zLoopNodes.begin() + static_cast<std::ptrdiff_t>(m_zOwner.m_zLoopFirst[l + 1]);
    int* out = std::copy(first, end, nodes);
    if (closed && first != end)
        *out = *first;
    return expected;
}

// Destroys the faces along with the container, so no pointer obtained from group may be used
// afterwards. The container must have been allocated with new.
void TrianglePolyContainer::releaseContainer(bool)
{
    delete this;
}

}  // namespace TYX::PolyContainer
