// Checks shared by the tests of the acoustic part meshers: rings grouped by
// height along an axis, element edge usage and distances.
#ifndef QOR_TEST_ACOUSTICPARTSCHECK_H
#define QOR_TEST_ACOUSTICPARTSCHECK_H

#include "KWZNIB3DElement.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>
#include <vector>

namespace acoustic_parts_test {

inline KWZVec3 Vec(double x, double y, double z)
{
    return KWZVec3{x, y, z};
}

inline double Dot(const KWZVec3& a, const KWZVec3& b)
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

inline double Dist(const KWZVec3& a, const KWZVec3& b)
{
    return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

// Distance of p from the line through o along the unit axis.
inline double AxisDistance(const KWZVec3& p, const KWZVec3& o, const KWZVec3& axis)
{
    const KWZVec3 d{p[0] - o[0], p[1] - o[1], p[2] - o[2]};
    const double along = Dot(d, axis);
    return std::sqrt(std::max(0.0, Dot(d, d) - along * along));
}

// Node counts of the rings of a node set, grouped by height along the axis
// (heights closer than 1e-6 are one ring), lowest height first.
inline std::vector<std::size_t> RingCounts(const KWZNodeSet& nodes, const KWZVec3& o, const KWZVec3& axis)
{
    std::vector<double> heights;
    for (const KWZNodePtr& n : nodes) {
        const KWZVec3 p = n->Position();
        heights.push_back(Dot(KWZVec3{p[0] - o[0], p[1] - o[1], p[2] - o[2]}, axis));
    }
    std::sort(heights.begin(), heights.end());
    std::vector<std::size_t> counts;
    double last = 0.0;
    for (std::size_t i = 0; i < heights.size(); ++i) {
        if (i == 0 || heights[i] - last > 1e-6)
            counts.push_back(0);
        ++counts.back();
        last = heights[i];
    }
    return counts;
}

// How often each undirected element edge is used (keyed by node identity).
using EdgeUse = std::map<std::pair<const KWZNIB3DNode*, const KWZNIB3DNode*>, int>;

template <class Elements>
EdgeUse CountEdgeUse(const Elements& elements)
{
    EdgeUse use;
    for (const KWZElementPtr& e : elements) {
        const std::size_t n = e->nodes.size();
        for (std::size_t i = 0; i < n; ++i) {
            const KWZNIB3DNode* a = e->nodes[i].get();
            const KWZNIB3DNode* b = e->nodes[(i + 1) % n].get();
            ++use[{std::min(a, b), std::max(a, b)}];
        }
    }
    return use;
}

// The edges of a closed ring, as keys of an EdgeUse map.
inline std::vector<std::pair<const KWZNIB3DNode*, const KWZNIB3DNode*>> RingEdges(const KWZNodeList& ring)
{
    std::vector<std::pair<const KWZNIB3DNode*, const KWZNIB3DNode*>> keys;
    for (std::size_t i = 0; i < ring.size(); ++i) {
        const KWZNIB3DNode* a = ring[i].get();
        const KWZNIB3DNode* b = ring[(i + 1) % ring.size()].get();
        keys.push_back({std::min(a, b), std::max(a, b)});
    }
    return keys;
}

// Number of edges used exactly `times` times.
inline std::size_t EdgesUsed(const EdgeUse& use, int times)
{
    return static_cast<std::size_t>(
        std::count_if(use.begin(), use.end(), [&](const auto& entry) { return entry.second == times; }));
}

// Every element's nodes are distinct, non-empty and members of the set.
template <class Elements>
bool ElementsUseOnly(const Elements& elements, const KWZNodeSet& nodes)
{
    for (const KWZElementPtr& e : elements) {
        for (std::size_t i = 0; i < e->nodes.size(); ++i) {
            if (!e->nodes[i] || !nodes.contains(e->nodes[i]))
                return false;
            for (std::size_t j = 0; j < i; ++j)
                if (e->nodes[j] == e->nodes[i])
                    return false;
        }
    }
    return true;
}

} // namespace acoustic_parts_test

#endif
