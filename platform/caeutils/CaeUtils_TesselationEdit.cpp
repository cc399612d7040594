// Editing a tessellation: appends, node moves, free edges, hole filling and
// edge lengths at nodes.
#include "CaeUtils_Tesselation.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace TYX::CaeUtils {

namespace {

// Same key for both directions of an edge: (5, 2) and (2, 5) both give 2 in the upper half and 5
// in the lower, so neighbours that run the edge in opposite ways are counted together.
uint64_t edgeKey(int a, int b)
{
    // Going through 32 unsigned bits keeps a negative index from spreading its sign over the other
    // half of the key.
    const uint32_t lo = static_cast<uint32_t>(std::min(a, b));
    const uint32_t hi = static_cast<uint32_t>(std::max(a, b));
    return (static_cast<uint64_t>(lo) << 32) | hi;
}

// Loops of directed edges: the free edges reversed, so that the triangles
// that fill a loop turn against the triangles beside it.
struct LoopWalker {
    // A multimap, because several edges start at a node where holes touch.
    std::unordered_multimap<int, std::size_t> outgoing;  // start node -> edge
    std::vector<std::array<int, 2>> edges;
    // Set once an edge has been walked, so that it enters at most one walk in a pass.
    std::vector<char> used;
};

// Area-weighted normal of a polygon (Newell).
std::array<double, 3> polygonNormal(const std::vector<double>& xyz, const std::vector<int>& loop)
{
    // The sum has twice the polygon's area as its length and follows the loop's turn. The unit
    // square (0,0,0), (1,0,0), (1,1,0), (0,1,0) gives (0, 0, 2).
    std::array<double, 3> n{0.0, 0.0, 0.0};
    for (std::size_t i = 0; i < loop.size(); ++i) {
        const double* a = &xyz[3 * static_cast<std::size_t>(loop[i])];
        const double* b = &xyz[3 * static_cast<std::size_t>(loop[(i + 1) % loop.size()])];
        n[0] += (a[1] - b[1]) * (a[2] + b[2]);
        n[1] += (a[2] - b[2]) * (a[0] + b[0]);
        n[2] += (a[0] - b[0]) * (a[1] + b[1]);
    }
    return n;
}

// Positive when a, b, c turn the same way as n seen along it, 0 when they are in line in that
// view. The size scales with n, so callers use only the sign.
double orient(const double* a, const double* b, const double* c, const std::array<double, 3>& n)
{
    const double u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    const double v[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
    return n[0] * (u[1] * v[2] - u[2] * v[1]) + n[1] * (u[2] * v[0] - u[0] * v[2]) +
           n[2] * (u[0] * v[1] - u[1] * v[0]);
}

// Ear clipping in the loop's mean plane; a loop with no ear left is closed
// by a fan over what remains.
void fillLoop(const std::vector<double>& xyz, std::vector<int> loop, std::vector<int>& triangles)
{
    const std::array<double, 3> n = polygonNormal(xyz, loop);
    auto at = [&](int node) { return &xyz[3 * static_cast<std::size_t>(node)]; };
    // Each round cuts off one corner and adds one triangle, so a loop of m nodes ends up as m - 2
    // triangles, by ears or by the fan.
    while (loop.size() > 3) {
        const std::size_t m = loop.size();
        std::size_t best = m;
        for (std::size_t i = 0; i < m && best == m; ++i) {
            const int a = loop[(i + m - 1) % m], b = loop[i], c = loop[(i + 1) % m];
            // A corner that bends inward is no ear, and a straight one would give a triangle
            // without area.
            if (orient(at(a), at(b), at(c), n) <= 0.0) {
                continue;
            }
            bool empty = true;
            for (std::size_t k = 0; k < m && empty; ++k) {
                const int p = loop[k];
                // Compared by node number, since a walked loop can pass the same node twice and
                // that node must not block its own ear.
                if (p == a || p == b || p == c) {
                    continue;
                }
                // A node on the border of the candidate blocks it as well as one inside.
                empty = !(orient(at(a), at(b), at(p), n) >= 0.0 && orient(at(b), at(c), at(p), n) >= 0.0 &&
                          orient(at(c), at(a), at(p), n) >= 0.0);
            }
            if (empty) {
                best = i;
            }
        }
        // Also reached when the loop's normal is zero, as no corner then tests positive. The fan
        // ignores the loop's shape but still uses each loop edge once, in loop direction.
        if (best == m) {
            for (std::size_t i = 1; i + 1 < m; ++i) {
                triangles.insert(triangles.end(), {loop[0], loop[i], loop[i + 1]});
            }
            return;
        }
        // Previous, ear, next: loop order is kept, so the new triangle turns as the loop does.
        triangles.insert(triangles.end(), {loop[(best + m - 1) % m], loop[best], loop[(best + 1) % m]});
        loop.erase(loop.begin() + static_cast<std::ptrdiff_t>(best));
    }
    if (loop.size() == 3) {
        triangles.insert(triangles.end(), {loop[0], loop[1], loop[2]});
    }
}

}  // namespace

// Must follow every change to the nodes or triangles, or later searches would answer for the old
// geometry. Only this object's hold is released; copies that share the trees keep them.
void Tesselation::dropSearch()
{
    m_pzTree.reset();
    m_pzNodeTree.reset();
}

void Tesselation::Append(const std::vector<double>& coordinates, const std::vector<int>& triangles)
{
    // Taken before the new points go in, as it is the offset for the appended indices: with 4
    // nodes present, triangle (0, 1, 2) becomes (4, 5, 6).
    const int first = GetNumNodes();
    // Leftover values that do not make a whole point are cut off, 7 values giving 2 points; the
    // loop below drops an incomplete triple likewise.
    m_adCoordinates.insert(m_adCoordinates.end(), coordinates.begin(), coordinates.end() - coordinates.size() % 3);
    m_aiTriangles.reserve(m_aiTriangles.size() + triangles.size());
    for (std::size_t i = 0; i + 2 < triangles.size(); i += 3) {
        for (std::size_t k = 0; k < 3; ++k) {
            m_aiTriangles.push_back(triangles[i + k] + first);
        }
    }
    dropSearch();
}

void Tesselation::SetNodeCoordinates(int index, const double point[3])
{
    if (index < 0 || index >= GetNumNodes() || point == nullptr) {
        return;
    }
    std::copy(point, point + 3, &m_adCoordinates[3 * static_cast<std::size_t>(index)]);
    dropSearch();
}

// Counts the uses of each edge first, then picks those used once, so an edge shared by three
// triangles is not free. For triangles (0, 1, 2) and (0, 2, 3) edge 0-2 counts 2, which leaves the
// pairs (0, 0), (0, 1), (1, 1), (1, 2).
void Tesselation::GetFreeEdges(std::vector<std::pair<int, int>>& facetEdges) const
{
    facetEdges.clear();
    const int count = GetNumTriangles();
    std::unordered_map<uint64_t, int> uses;
    uses.reserve(3 * static_cast<std::size_t>(count));
    for (std::size_t i = 0; i < m_aiTriangles.size(); i += 3) {
        for (std::size_t k = 0; k < 3; ++k) {
            ++uses[edgeKey(m_aiTriangles[i + k], m_aiTriangles[i + (k + 1) % 3])];
        }
    }
    for (int t = 0; t < count; ++t) {
        const std::size_t i = 3 * static_cast<std::size_t>(t);
        for (int k = 0; k < 3; ++k) {
            const int a = m_aiTriangles[i + static_cast<std::size_t>(k)];
            const int b = m_aiTriangles[i + static_cast<std::size_t>((k + 1) % 3)];
            // An edge from a node to itself, in a collapsed triangle, bounds no hole.
            if (a != b && uses[edgeKey(a, b)] == 1) {
                facetEdges.emplace_back(t, k);
            }
        }
    }
}

void Tesselation::GetFreeEdgeSegments(std::vector<double>& segments) const
{
    std::vector<std::pair<int, int>> zEdges;
    GetFreeEdges(zEdges);
    segments.clear();
    segments.reserve(6 * zEdges.size());
    const int nodes = GetNumNodes();
    for (const auto& [t, k] : zEdges) {
        const std::size_t i = 3 * static_cast<std::size_t>(t);
        const int a = m_aiTriangles[i + static_cast<std::size_t>(k)];
        const int b = m_aiTriangles[i + static_cast<std::size_t>((k + 1) % 3)];
        // GetFreeEdges does not check node numbers, so it is done here before coordinates are
        // read; such an edge yields no segment.
        if (a < 0 || b < 0 || a >= nodes || b >= nodes) {
            continue;
        }
        const double* p = &m_adCoordinates[3 * static_cast<std::size_t>(a)];
        const double* q = &m_adCoordinates[3 * static_cast<std::size_t>(b)];
        segments.insert(segments.end(), {p[0], p[1], p[2], q[0], q[1], q[2]});
    }
}

// Each pass collects the free edges afresh, walks them into closed loops and fills these over
// existing nodes; no node is added. It ends early once no edge is free or a pass adds nothing.
unsigned Tesselation::MakeWatertight(int passes)
{
    const std::size_t before = m_aiTriangles.size() / 3;
    const int nodes = GetNumNodes();
    for (int pass = 0; pass < passes; ++pass) {
        std::vector<std::pair<int, int>> zFree;
        GetFreeEdges(zFree);
        if (zFree.empty()) {
            break;
        }
        LoopWalker w;
        w.edges.reserve(zFree.size());
        for (const auto& [t, k] : zFree) {
            const std::size_t i = 3 * static_cast<std::size_t>(t);
            const int a = m_aiTriangles[i + static_cast<std::size_t>(k)];
            const int b = m_aiTriangles[i + static_cast<std::size_t>((k + 1) % 3)];
            if (a < 0 || b < 0 || a >= nodes || b >= nodes) {
                continue;
            }
            // The stored index is the place the next line fills, so this must come before the
            // push_back. The edge is turned round because a filling triangle has to run it against
            // its neighbour.
            w.outgoing.emplace(b, w.edges.size());
            w.edges.push_back({b, a});
        }
        w.used.assign(w.edges.size(), 0);
        std::vector<int> zAdded;
        std::vector<int> zLoop;
        std::vector<std::size_t> zWalked;
        for (std::size_t e = 0; e < w.edges.size(); ++e) {
            if (w.used[e]) {
                continue;
            }
            zLoop.clear();
            zWalked.clear();
            const int start = w.edges[e][0];
            std::size_t current = e;
            bool closed = false;
            while (true) {
                // Marking every step bounds the walk: it cannot take more steps than there are
                // edges.
                w.used[current] = 1;
                zWalked.push_back(current);
                zLoop.push_back(w.edges[current][0]);
                const int next = w.edges[current][1];
                if (next == start) {
                    closed = true;
                    break;
                }
                auto [lo, hi] = w.outgoing.equal_range(next);
                std::size_t chosen = w.edges.size();
                for (auto it = lo; it != hi; ++it) {
                    if (!w.used[it->second]) {
                        chosen = it->second;
                        break;
                    }
                }
                // A dead end: the edges walked stay marked, so they are not tried again until the
                // next pass rebuilds the walker.
                if (chosen == w.edges.size()) {
                    break;
                }
                current = chosen;
            }
            if (closed && zLoop.size() >= 3) {
                fillLoop(m_adCoordinates, zLoop, zAdded);
            }
        }
        // With nothing added the next pass would meet the same free edges again.
        if (zAdded.empty()) {
            break;
        }
        m_aiTriangles.insert(m_aiTriangles.end(), zAdded.begin(), zAdded.end());
        dropSearch();
    }
    return static_cast<unsigned>(m_aiTriangles.size() / 3 - before);
}

void Tesselation::ProjectToOtherTesselation(const Tesselation& other, double maxDistance)
{
    // Written as a negation so that NaN is turned away along with negative distances.
    if (!(maxDistance >= 0.0)) {
        return;
    }
    const double d2 = maxDistance * maxDistance;
    bool moved = false;
    for (std::size_t i = 0; i + 2 < m_adCoordinates.size(); i += 3) {
        double q[3];
        const double s = other.SquaredDistanceWithClosestPoint(&m_adCoordinates[i], q);
        // A negative answer means q was not set, so it must be ruled out before the copy. The
        // limit is squared because the answer is.
        if (s >= 0.0 && s <= d2) {
            std::copy(q, q + 3, &m_adCoordinates[i]);
            moved = true;
        }
    }
    if (moved) {
        dropSearch();
    }
}

// Sums lengths and counts per node, then divides. An edge shared by two triangles weighs double:
// in a unit square split along 0-2, node 0 gets (1 + 1.414 + 1.414 + 1) / 4, about 1.207.
void Tesselation::ComputeAverageEdgeLengthAtNodes(std::vector<double>& lengths) const
{
    const int nodes = GetNumNodes();
    lengths.assign(static_cast<std::size_t>(nodes), 0.0);
    std::vector<int> zCount(static_cast<std::size_t>(nodes), 0);
    for (std::size_t i = 0; i + 2 < m_aiTriangles.size(); i += 3) {
        for (std::size_t k = 0; k < 3; ++k) {
            const int a = m_aiTriangles[i + k];
            const int b = m_aiTriangles[i + (k + 1) % 3];
            // Only the edge with the bad node is passed over; the triangle's other edges still
            // count.
            if (a < 0 || b < 0 || a >= nodes || b >= nodes) {
                continue;
            }
            const double* p = &m_adCoordinates[3 * static_cast<std::size_t>(a)];
            const double* q = &m_adCoordinates[3 * static_cast<std::size_t>(b)];
            const double d = std::sqrt((p[0] - q[0]) * (p[0] - q[0]) + (p[1] - q[1]) * (p[1] - q[1]) +
                                       (p[2] - q[2]) * (p[2] - q[2]));
            // Every edge of a closed surface is met twice; both ends count it
            // once per triangle.
            lengths[static_cast<std::size_t>(a)] += d;
            lengths[static_cast<std::size_t>(b)] += d;
            ++zCount[static_cast<std::size_t>(a)];
            ++zCount[static_cast<std::size_t>(b)];
        }
    }
    for (std::size_t n = 0; n < lengths.size(); ++n) {
        // A node without a counted edge keeps its 0 instead of dividing by zero.
        if (zCount[n] > 0) {
            lengths[n] /= zCount[n];
        }
    }
}

}  // namespace TYX::CaeUtils
