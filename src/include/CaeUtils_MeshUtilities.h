// Inline helpers over a triangle soup given by node indices: the triangles
// of every node, and the one-ring of a node (its triangles ordered into a
// fan and the neighbour nodes in orientation order).
//
// A triangle record holds three node indices in orientation order; a record
// whose second and third entries are equal is a two-node element, whose
// cyclic order runs over its first two entries only.
#ifndef QOR_CAEUTILS_MESHUTILITIES_H
#define QOR_CAEUTILS_MESHUTILITIES_H

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <unordered_set>
#include <vector>

namespace TYX::CaeUtils {

using MeshIndex = std::uint64_t;
using TriangleNodes = std::array<MeshIndex, 3>;

// For every node the triangles that use it, in ascending triangle order.
// No triangles give no lists at all.  An entry that is not a node index
// (not below numNodes) is skipped.
inline std::vector<std::vector<MeshIndex>> buildNodeTriangleLists(MeshIndex numNodes,
                                                                  const std::vector<TriangleNodes>& triangles)
{
    std::vector<std::vector<MeshIndex>> lists;
    if (triangles.empty())
        return lists;
    lists.resize(static_cast<size_t>(numNodes));
    for (auto& list : lists)
        list.reserve(10);
    for (size_t t = 0; t < triangles.size(); ++t)
        for (const MeshIndex node : triangles[t])
            if (node < numNodes)
                lists[static_cast<size_t>(node)].push_back(static_cast<MeshIndex>(t));
    return lists;
}

namespace detail {

// Number of distinct corners of an element: 2 for a two-node element.
inline int elementCorners(const TriangleNodes& element) { return element[1] == element[2] ? 2 : 3; }

// Position of node in the element's cyclic order, -1 when absent.
inline int positionIn(const TriangleNodes& element, MeshIndex node)
{
    const int u = elementCorners(element);
    for (int i = 0; i < u; ++i)
        if (element[static_cast<size_t>(i)] == node)
            return i;
    return -1;
}

inline MeshIndex cornerAt(const TriangleNodes& element, int position)
{
    const int u = elementCorners(element);
    return element[static_cast<size_t>(((position % u) + u) % u)];
}

}  // namespace detail

// Orders the triangles `nodeTriangles` of `node` (indices into `triangles`)
// into a fan around it.  `ring` receives the neighbour nodes in orientation
// order, `fan` the triangles in the same order and `allNodes`, when given,
// the neighbour nodes of the triangles only (two-node elements add one).
// `closed` tells whether the fan closes around the node; an open fan runs
// from one boundary neighbour to the other.  Answers true when every
// triangle of the node was placed in the fan; false for no triangles (the
// outputs untouched), a node missing from its first triangle, or triangles
// that do not make one fan.
inline bool computeNodeOneRing(MeshIndex node, const std::vector<MeshIndex>& nodeTriangles,
                               const std::vector<TriangleNodes>& triangles, bool& closed,
                               std::vector<MeshIndex>& ring, std::vector<MeshIndex>& fan,
                               std::vector<MeshIndex>* allNodes)
{
    using detail::cornerAt;
    using detail::elementCorners;
    using detail::positionIn;
    if (nodeTriangles.empty())
        return false;
    const size_t count = nodeTriangles.size();
    ring.clear();
    ring.reserve(count + 1);
    fan.clear();
    fan.reserve(count);
    if (allNodes != nullptr) {
        allNodes->clear();
        allNodes->reserve(2 * count + 1);
    }
    // A triangle index outside the soup cannot be placed.
    for (const MeshIndex t : nodeTriangles)
        if (t >= triangles.size())
            return false;
    std::unordered_set<MeshIndex> remaining(nodeTriangles.begin() + 1, nodeTriangles.end());

    const MeshIndex first = nodeTriangles[0];
    const TriangleNodes& t0 = triangles[static_cast<size_t>(first)];
    const int p = positionIn(t0, node);
    if (p < 0)
        return false;
    closed = true;
    const bool firstIsTriangle = elementCorners(t0) == 3;
    const MeshIndex m0 = cornerAt(t0, p + 1);
    const MeshIndex m1 = firstIsTriangle ? cornerAt(t0, p + 2) : m0;
    ring.push_back(m0);
    ring.push_back(m1);
    fan.push_back(first);
    if (allNodes != nullptr) {
        allNodes->push_back(m0);
        if (firstIsTriangle)
            allNodes->push_back(m1);
    }

    // The element of `remaining` that holds v next to the node: with
    // `forward` the node precedes v, else it follows v.  Answers the new
    // neighbour through `next`.
    auto take = [&](MeshIndex v, bool forward, MeshIndex& next) -> bool {
        for (auto it = remaining.begin(); it != remaining.end(); ++it) {
            const TriangleNodes& e = triangles[static_cast<size_t>(*it)];
            const int q = positionIn(e, v);
            if (q < 0)
                continue;
            if (cornerAt(e, forward ? q - 1 : q + 1) != node)
                continue;
            const bool isTriangle = elementCorners(e) == 3;
            next = cornerAt(e, forward ? q - 2 : q + 2);
            ring.push_back(next);
            if (allNodes != nullptr && isTriangle)
                allNodes->push_back(next);
            fan.push_back(*it);
            remaining.erase(it);
            return true;
        }
        return false;
    };

    bool turnBack = false;
    while (!remaining.empty()) {
        MeshIndex next = 0;
        if (!take(ring.back(), true, next)) {
            closed = false;
            turnBack = true;
            break;
        }
    }
    if (!turnBack) {
        if (ring.front() != ring.back()) {
            closed = false;
        } else {
            ring.pop_back();
            if (allNodes != nullptr && !allNodes->empty())
                allNodes->pop_back();
            return true;
        }
    }

    // The other side of an open fan: walk back from the first neighbour.
    auto reverseAll = [&] {
        std::reverse(ring.begin(), ring.end());
        std::reverse(fan.begin(), fan.end());
        if (allNodes != nullptr)
            std::reverse(allNodes->begin(), allNodes->end());
    };
    reverseAll();
    while (!remaining.empty()) {
        MeshIndex next = 0;
        if (!take(ring.back(), false, next))
            return false;
    }
    reverseAll();
    return true;
}

}  // namespace TYX::CaeUtils

#endif
