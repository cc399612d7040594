// Node searches over a tessellation: a k-d tree of the finite nodes (built
// once per tessellation, O(n log n)) and the triangles of each node, so that
// a radius query visits only the tree cells the ball reaches.
#include "CaeUtils_Tesselation.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

namespace TYX::CaeUtils {

namespace {

constexpr std::size_t kLeafSize = 8;

bool finiteNode(const double* p) { return std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]); }

}  // namespace

// Implicit k-d tree: order holds the node indices so that every range
// [lo, hi) is split at its middle position mid on axis[mid], the nodes before
// mid lying at or below order[mid]'s coordinate, those after at or above.
struct Tesselation::NodeTree {
    std::vector<int> order;
    std::vector<std::uint8_t> axis;
    // Triangles of node i: triangles[first[i] .. first[i + 1]).
    std::vector<int> first;
    std::vector<int> triangles;
    BoundingBox box;
};

namespace {

void buildRange(const std::vector<double>& xyz, std::vector<int>& order, std::vector<std::uint8_t>& axis,
                std::size_t lo, std::size_t hi)
{
    while (hi - lo > kLeafSize) {
        double low[3] = {HUGE_VAL, HUGE_VAL, HUGE_VAL};
        double high[3] = {-HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
        for (std::size_t i = lo; i < hi; ++i) {
            const double* p = &xyz[3 * static_cast<std::size_t>(order[i])];
            for (int a = 0; a < 3; ++a) {
                low[a] = std::min(low[a], p[a]);
                high[a] = std::max(high[a], p[a]);
            }
        }
        int split = 0;
        for (int a = 1; a < 3; ++a)
            if (high[a] - low[a] > high[split] - low[split])
                split = a;
        const std::size_t mid = lo + (hi - lo) / 2;
        std::nth_element(order.begin() + static_cast<std::ptrdiff_t>(lo),
                         order.begin() + static_cast<std::ptrdiff_t>(mid),
                         order.begin() + static_cast<std::ptrdiff_t>(hi), [&xyz, split](int a, int b) {
                             return xyz[3 * static_cast<std::size_t>(a) + static_cast<std::size_t>(split)] <
                                    xyz[3 * static_cast<std::size_t>(b) + static_cast<std::size_t>(split)];
                         });
        axis[mid] = static_cast<std::uint8_t>(split);
        buildRange(xyz, order, axis, lo, mid);
        lo = mid + 1;
    }
}

// Appends to found every node of [lo, hi) within squared distance r of q.
void searchRange(const std::vector<double>& xyz, const std::vector<int>& order, const std::vector<std::uint8_t>& axis,
                 const double* q, double r,
                 std::size_t lo, std::size_t hi, std::vector<int>& found)
{
    while (lo < hi) {
        if (hi - lo <= kLeafSize) {
            for (std::size_t i = lo; i < hi; ++i) {
                const double* p = &xyz[3 * static_cast<std::size_t>(order[i])];
                const double dx = p[0] - q[0], dy = p[1] - q[1], dz = p[2] - q[2];
                if (dx * dx + dy * dy + dz * dz <= r)
                    found.push_back(order[i]);
            }
            return;
        }
        const std::size_t mid = lo + (hi - lo) / 2;
        const int a = axis[mid];
        const double* p = &xyz[3 * static_cast<std::size_t>(order[mid])];
        const double dx = p[0] - q[0], dy = p[1] - q[1], dz = p[2] - q[2];
        if (dx * dx + dy * dy + dz * dz <= r)
            found.push_back(order[mid]);
        const double offset = q[a] - p[a];
        const bool reachesOther = offset * offset <= r;
        // Descend into the side of q; the other side only when the ball
        // crosses the splitting plane.
        if (offset <= 0.0) {
            if (reachesOther)
                searchRange(xyz, order, axis, q, r, mid + 1, hi, found);
            hi = mid;
        } else {
            if (reachesOther)
                searchRange(xyz, order, axis, q, r, lo, mid, found);
            lo = mid + 1;
        }
    }
}

}  // namespace

const Tesselation::NodeTree& Tesselation::nodeTree() const
{
    if (m_pzNodeTree)
        return *m_pzNodeTree;
    auto pzTree = std::make_shared<NodeTree>();
    const std::size_t nodes = static_cast<std::size_t>(GetNumNodes());
    pzTree->order.reserve(nodes);
    for (std::size_t i = 0; i < nodes; ++i) {
        const double* p = &m_adCoordinates[3 * i];
        if (!finiteNode(p))
            continue;
        pzTree->order.push_back(static_cast<int>(i));
        pzTree->box.EnlargeBox(p);
    }
    pzTree->axis.assign(pzTree->order.size(), 0);
    buildRange(m_adCoordinates, pzTree->order, pzTree->axis, 0, pzTree->order.size());

    // Triangles per node, counted first, then filled in triangle order.
    const std::size_t count = static_cast<std::size_t>(GetNumTriangles());
    pzTree->first.assign(nodes + 1, 0);
    auto valid = [nodes](int index) { return index >= 0 && static_cast<std::size_t>(index) < nodes; };
    for (std::size_t t = 0; t < 3 * count; ++t)
        if (valid(m_aiTriangles[t]))
            ++pzTree->first[static_cast<std::size_t>(m_aiTriangles[t]) + 1];
    for (std::size_t i = 0; i < nodes; ++i)
        pzTree->first[i + 1] += pzTree->first[i];
    pzTree->triangles.assign(static_cast<std::size_t>(pzTree->first[nodes]), 0);
    std::vector<int> next(pzTree->first.begin(), pzTree->first.end() - 1);
    for (std::size_t t = 0; t < 3 * count; ++t)
        if (valid(m_aiTriangles[t]))
            pzTree->triangles[static_cast<std::size_t>(next[static_cast<std::size_t>(m_aiTriangles[t])]++)] =
                static_cast<int>(t / 3);
    m_pzNodeTree = pzTree;
    return *m_pzNodeTree;
}

void Tesselation::GetFacetsWithNodesWithinSquaredDistance(const double point[3], double squaredDistance,
                                                          std::unordered_set<int>& facets) const
{
    if (point == nullptr || !finiteNode(point) || !(squaredDistance >= 0.0))
        return;
    const NodeTree& tree = nodeTree();
    thread_local std::vector<int> found;
    found.clear();
    searchRange(m_adCoordinates, tree.order, tree.axis, point, squaredDistance, 0, tree.order.size(), found);
    for (int node : found) {
        const std::size_t i = static_cast<std::size_t>(node);
        for (int k = tree.first[i]; k < tree.first[i + 1]; ++k)
            facets.insert(tree.triangles[static_cast<std::size_t>(k)]);
    }
}

BoundingBox Tesselation::GetBoundingBox() const { return nodeTree().box; }

double Tesselation::GetDiagonal() const
{
    const BoundingBox& box = nodeTree().box;
    if (box.IsEmpty())
        return 0.0;
    const double* lo = box.GetMin();
    const double* hi = box.GetMax();
    return std::sqrt((hi[0] - lo[0]) * (hi[0] - lo[0]) + (hi[1] - lo[1]) * (hi[1] - lo[1]) +
                     (hi[2] - lo[2]) * (hi[2] - lo[2]));
}

}  // namespace TYX::CaeUtils
