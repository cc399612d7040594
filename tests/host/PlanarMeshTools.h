// Test and bench tools for planar meshes held as the planar meshers' node and
// element records: quality statistics in the (u, v) plane, an ASCII MSH 2
// reader, and a deterministic jitter of the interior nodes.  Header-only: the
// reference host library itself sees only the public header, while these need
// the library's internal record types.
#ifndef QOR_TEST_PLANAR_MESH_TOOLS_H
#define QOR_TEST_PLANAR_MESH_TOOLS_H

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <limits>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "MeshRequest2D.h"
#include "PlanarRecords.h"

namespace qorhost {

// Tag of a boundary node in the records the reader writes.
constexpr int kPlanarBoundaryTag = 7;

struct PlanarMesh {
    std::vector<planarNodeRecord> nodes;
    std::vector<planarElementRecord> elements;
};

// Quality figures of a planar mesh.  Angles in degrees; the scaled Jacobian
// of a corner is the cross product of its two sides over the product of
// their lengths, times 2/sqrt(3) for triangles (1 for a square or an
// equilateral triangle).  An element is inverted when a corner's cross
// product is not positive.  An interior node is irregular when its edge
// count is not 4 (6 in an all-triangle mesh).
struct PlanarMeshStats {
    double minAngle = 0.0;
    double minScaledJacobian = 0.0;
    int inverted = 0;
    int irregularInterior = 0;
};

// An n x n grid of square cells of side h from (u0, v0): node (i, j) has id
// 1 + i + (n + 1) j and the boundary tag on the border; cell (i, j) is the
// counter-clockwise quad with id 1 + i + n j.
inline PlanarMesh planarQuadGrid(int n, double h = 1.0, double u0 = 0.0, double v0 = 0.0)
{
    PlanarMesh mesh;
    mesh.nodes.reserve(static_cast<size_t>(n + 1) * static_cast<size_t>(n + 1));
    for (int j = 0; j <= n; ++j)
        for (int i = 0; i <= n; ++i) {
            planarNodeRecord node;
            node.id = 1 + i + (n + 1) * j;
            node.tag = (i == 0 || j == 0 || i == n || j == n) ? kPlanarBoundaryTag : 0;
            node.u = u0 + i * h;
            node.v = v0 + j * h;
            mesh.nodes.push_back(node);
        }
    mesh.elements.reserve(static_cast<size_t>(n) * static_cast<size_t>(n));
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            planarElementRecord e;
            e.id = 1 + i + n * j;
            e.nodeCount = 4;
            const int a = 1 + i + (n + 1) * j;
            e.nodes[0] = a;
            e.nodes[1] = a + 1;
            e.nodes[2] = a + n + 2;
            e.nodes[3] = a + n + 1;
            mesh.elements.push_back(e);
        }
    return mesh;
}

// Node id -> index into the node vector.
inline std::unordered_map<int, size_t> planarNodeIndex(const std::vector<planarNodeRecord>& nodes)
{
    std::unordered_map<int, size_t> index;
    index.reserve(nodes.size());
    for (size_t i = 0; i < nodes.size(); ++i)
        index.emplace(nodes[i].id, i);
    return index;
}

// The distinct sides of the elements as (smaller id, larger id), sorted.
inline std::vector<std::pair<int, int>> planarMeshEdges(const std::vector<planarElementRecord>& elements)
{
    std::vector<std::pair<int, int>> edges;
    edges.reserve(4 * elements.size());
    for (const planarElementRecord& e : elements)
        for (int k = 0; k < e.nodeCount; ++k) {
            const int a = e.nodes[k];
            const int b = e.nodes[(k + 1) % e.nodeCount];
            edges.emplace_back(std::min(a, b), std::max(a, b));
        }
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    return edges;
}

inline PlanarMeshStats planarMeshStats(const std::vector<planarNodeRecord>& nodes,
                                       const std::vector<planarElementRecord>& elements)
{
    const auto index = planarNodeIndex(nodes);
    PlanarMeshStats stats;
    stats.minAngle = 360.0;
    stats.minScaledJacobian = std::numeric_limits<double>::max();
    const double pi = std::acos(-1.0);
    bool allTriangles = true;
    for (const planarElementRecord& e : elements) {
        const int n = e.nodeCount;
        if (n != 3)
            allTriangles = false;
        const double scale = n == 3 ? 2.0 / std::sqrt(3.0) : 1.0;
        bool inverted = false;
        for (int k = 0; k < n; ++k) {
            const planarNodeRecord& p = nodes[index.at(e.nodes[(k + n - 1) % n])];
            const planarNodeRecord& c = nodes[index.at(e.nodes[k])];
            const planarNodeRecord& q = nodes[index.at(e.nodes[(k + 1) % n])];
            const double ax = q.u - c.u, ay = q.v - c.v;  // to the next corner
            const double bx = p.u - c.u, by = p.v - c.v;  // to the previous corner
            const double cross = ax * by - ay * bx;
            const double lengths = std::hypot(ax, ay) * std::hypot(bx, by);
            if (cross <= 0.0)
                inverted = true;
            const double jacobian = lengths > 0.0 ? scale * cross / lengths : 0.0;
            stats.minScaledJacobian = std::min(stats.minScaledJacobian, jacobian);
            // Counter-clockwise angle from the next side to the previous one.
            double angle = std::atan2(cross, ax * bx + ay * by) * 180.0 / pi;
            if (angle < 0.0)
                angle += 360.0;
            stats.minAngle = std::min(stats.minAngle, angle);
        }
        if (inverted)
            ++stats.inverted;
    }
    if (elements.empty()) {
        stats.minAngle = 0.0;
        stats.minScaledJacobian = 0.0;
    }
    std::vector<int> edgeCount(nodes.size(), 0);
    for (const auto& edge : planarMeshEdges(elements)) {
        ++edgeCount[index.at(edge.first)];
        ++edgeCount[index.at(edge.second)];
    }
    const int regular = allTriangles ? 6 : 4;
    for (size_t i = 0; i < nodes.size(); ++i)
        if (nodes[i].tag == 0 && edgeCount[i] > 0 && edgeCount[i] != regular)
            ++stats.irregularInterior;
    return stats;
}

// Signed area of an element in (u, v), positive counter-clockwise.
inline double planarElementArea(const std::vector<planarNodeRecord>& nodes,
                                const std::unordered_map<int, size_t>& index, const planarElementRecord& e)
{
    double twice = 0.0;
    for (int k = 0; k < e.nodeCount; ++k) {
        const planarNodeRecord& a = nodes[index.at(e.nodes[k])];
        const planarNodeRecord& b = nodes[index.at(e.nodes[(k + 1) % e.nodeCount])];
        twice += a.u * b.v - b.u * a.v;
    }
    return 0.5 * twice;
}

// The third coordinate of a node record (kept in the 8-byte word after u, v).
inline double planarW(const planarNodeRecord& node)
{
    double w = 0.0;
    std::memcpy(&w, &node.work, sizeof w);
    return w;
}
inline void setPlanarW(planarNodeRecord& node, double w)
{
    std::memcpy(&node.work, &w, sizeof w);
}

// Reads the nodes, 3-node triangles and 4-node quadrilaterals of an ASCII
// MSH 2 file: x, y, z become u, v, w; nodes on a line or point element get
// the boundary tag, the others tag 0.  Elements are oriented counter-
// clockwise in (u, v) (the face on their left).  False when the file cannot
// be read or is not MSH 2 ASCII.
inline bool readMsh2(const std::string& path, PlanarMesh& mesh)
{
    std::ifstream in(path);
    if (!in)
        return false;
    mesh = PlanarMesh();
    std::vector<int> boundary;
    std::string line;
    bool formatSeen = false;
    while (std::getline(in, line)) {
        if (line.rfind("$MeshFormat", 0) == 0) {
            double version = 0.0;
            int binary = 1;
            if (!(in >> version >> binary) || version < 2.0 || version >= 3.0 || binary != 0)
                return false;
            formatSeen = true;
        } else if (line.rfind("$Nodes", 0) == 0) {
            size_t count = 0;
            in >> count;
            mesh.nodes.reserve(count);
            for (size_t i = 0; i < count; ++i) {
                planarNodeRecord node;
                double w = 0.0;
                if (!(in >> node.id >> node.u >> node.v >> w))
                    return false;
                setPlanarW(node, w);
                mesh.nodes.push_back(node);
            }
        } else if (line.rfind("$Elements", 0) == 0) {
            size_t count = 0;
            in >> count;
            std::getline(in, line);
            for (size_t i = 0; i < count; ++i) {
                if (!std::getline(in, line))
                    return false;
                std::istringstream row(line);
                int id = 0, type = 0, tagCount = 0;
                row >> id >> type >> tagCount;
                for (int t = 0, skip = 0; t < tagCount; ++t)
                    row >> skip;
                const int nodeCount = type == 2 ? 3 : type == 3 ? 4 : type == 1 ? 2 : type == 15 ? 1 : 0;
                int ids[4] = {0, 0, 0, 0};
                for (int k = 0; k < nodeCount; ++k)
                    row >> ids[k];
                if (!row)
                    return false;
                if (type == 1 || type == 15) {
                    boundary.insert(boundary.end(), ids, ids + nodeCount);
                } else if (nodeCount > 0) {
                    planarElementRecord e;
                    e.id = static_cast<int>(mesh.elements.size()) + 1;
                    e.nodeCount = nodeCount;
                    std::copy(ids, ids + nodeCount, e.nodes);
                    mesh.elements.push_back(e);
                }
            }
        }
    }
    if (!formatSeen || mesh.nodes.empty())
        return false;
    std::sort(boundary.begin(), boundary.end());
    for (planarNodeRecord& node : mesh.nodes)
        if (std::binary_search(boundary.begin(), boundary.end(), node.id))
            node.tag = kPlanarBoundaryTag;
    const auto index = planarNodeIndex(mesh.nodes);
    for (planarElementRecord& e : mesh.elements)
        if (planarElementArea(mesh.nodes, index, e) < 0.0)
            std::reverse(e.nodes, e.nodes + e.nodeCount);
    // Nodes no element uses (a geometry point, say) are left out.
    std::vector<char> used(mesh.nodes.size(), 0);
    for (const planarElementRecord& e : mesh.elements)
        for (int k = 0; k < e.nodeCount; ++k)
            used[index.at(e.nodes[k])] = 1;
    size_t kept = 0;
    for (size_t i = 0; i < mesh.nodes.size(); ++i)
        if (used[i])
            mesh.nodes[kept++] = mesh.nodes[i];
    mesh.nodes.resize(kept);
    return true;
}

// A face's boundary loops as the cleaner takes them, with the arrays the
// loop records point into.  Not copyable (the records point into it).
struct PlanarLoops {
    std::vector<std::vector<int>> ids;
    std::vector<std::vector<double>> u, v, sizes;
    std::vector<LoopRecord2D> records;
    PlanarLoops() = default;
    PlanarLoops(const PlanarLoops&) = delete;
    PlanarLoops& operator=(const PlanarLoops&) = delete;

    // Appends a loop of node ids and positions; the records are rebuilt.
    void add(const std::vector<int>& loopIds, const std::vector<double>& loopU, const std::vector<double>& loopV)
    {
        ids.push_back(loopIds);
        u.push_back(loopU);
        v.push_back(loopV);
        sizes.emplace_back(loopIds.size(), 0.0);
        records.clear();
        for (size_t i = 0; i < ids.size(); ++i) {
            LoopRecord2D r;
            r.iNodeCount = static_cast<int32_t>(ids[i].size());
            r.piIds = ids[i].data();
            r.pdU = u[i].data();
            r.pdV = v[i].data();
            r.pdSizes = sizes[i].data();
            records.push_back(r);
        }
    }
    int count() const { return static_cast<int>(records.size()); }
    const LoopRecord2D* data() const { return records.data(); }
};

// Splits a planar mesh into its boundary loops (each in the direction that
// keeps the elements on its left, starting at its smallest id, loops in the
// order of their smallest ids) and its other nodes.  Sides used by one
// element are boundary sides; a node with more than one outgoing boundary
// side is not supported (false).
inline bool planarBoundaryLoops(const PlanarMesh& mesh, PlanarLoops& loops, std::vector<planarNodeRecord>& interior)
{
    std::map<std::pair<int, int>, int> sideUse;
    for (const planarElementRecord& e : mesh.elements)
        for (int k = 0; k < e.nodeCount; ++k) {
            const int a = e.nodes[k], b = e.nodes[(k + 1) % e.nodeCount];
            ++sideUse[{a, b}];
        }
    std::map<int, int> nextOf;
    for (const auto& [side, uses] : sideUse)
        if (!sideUse.count({side.second, side.first})) {
            if (uses != 1 || nextOf.count(side.first))
                return false;
            nextOf[side.first] = side.second;
        }
    const auto index = planarNodeIndex(mesh.nodes);
    std::map<int, bool> done;
    for (const auto& [start, next] : nextOf) {
        (void)next;
        if (done[start])
            continue;
        std::vector<int> ids;
        std::vector<double> u, v;
        int id = start;
        do {
            done[id] = true;
            ids.push_back(id);
            const planarNodeRecord& node = mesh.nodes[index.at(id)];
            u.push_back(node.u);
            v.push_back(node.v);
            const auto it = nextOf.find(id);
            if (it == nextOf.end())
                return false;
            id = it->second;
        } while (id != start);
        loops.add(ids, u, v);
    }
    interior.clear();
    for (const planarNodeRecord& node : mesh.nodes)
        if (!nextOf.count(node.id))
            interior.push_back(node);
    return true;
}

// Moves every interior node (tag 0) by `fraction` times the mean length of
// its edges, in a seeded random direction.
// Offsets are drawn from the unmoved mesh, so the result does not depend on
// the node order beyond the random sequence.
inline void jitterInteriorNodes(std::vector<planarNodeRecord>& nodes, const std::vector<planarElementRecord>& elements,
                                double fraction, uint32_t seed)
{
    const auto index = planarNodeIndex(nodes);
    std::vector<double> lengthSum(nodes.size(), 0.0);
    std::vector<int> edgeCount(nodes.size(), 0);
    for (const auto& edge : planarMeshEdges(elements)) {
        const size_t a = index.at(edge.first), b = index.at(edge.second);
        const double length = std::hypot(nodes[a].u - nodes[b].u, nodes[a].v - nodes[b].v);
        lengthSum[a] += length;
        lengthSum[b] += length;
        ++edgeCount[a];
        ++edgeCount[b];
    }
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const double pi = std::acos(-1.0);
    for (size_t i = 0; i < nodes.size(); ++i) {
        const double turn = 2.0 * pi * unit(random);
        if (nodes[i].tag != 0 || edgeCount[i] == 0)
            continue;
        const double radius = fraction * lengthSum[i] / edgeCount[i];
        nodes[i].u += radius * std::cos(turn);
        nodes[i].v += radius * std::sin(turn);
    }
}

}  // namespace qorhost

#endif
