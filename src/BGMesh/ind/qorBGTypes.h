// Basic records, id hashing and keyed containers of the background mesher.
#ifndef QOR_BG_TYPES_H
#define QOR_BG_TYPES_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <stdexcept>
#include <unordered_map>
#include <utility>
#include <vector>

// A model-space point (x, y, z) and a parameter-plane point (u, v).
using qorBGPoint = std::array<double, 3>;
using qorBGUV = std::array<double, 2>;

// Ordered pair of 32-bit ids (callers put the smaller first).
using qorBGIdPair = std::pair<int, int>;

// 64-bit FNV-1a over the id's four bytes, lowest byte first.
struct qorBGIdHash {
    std::size_t operator()(int id) const noexcept
    {
        std::uint64_t h = 14695981039346656037ULL;
        const std::uint32_t v = static_cast<std::uint32_t>(id);
        for (int i = 0; i < 4; ++i) {
            h ^= static_cast<std::uint64_t>((v >> (8 * i)) & 0xFFu);
            h *= 1099511628211ULL;
        }
        return static_cast<std::size_t>(h);
    }
};

// Combines the hashes of the two ids in order (golden-ratio combine, seed 0).
struct qorBGIdPairHash {
    std::size_t operator()(const qorBGIdPair& p) const noexcept
    {
        const qorBGIdHash h;
        std::size_t seed = 0;
        seed ^= h(p.first) + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
        seed ^= h(p.second) + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
        return seed;
    }
};

template <class T>
using qorBGIdMap = std::unordered_map<int, T, qorBGIdHash>;

// Keyed lookups that fail with the containers' out-of-range texts.
template <class T>
const T& qorBGAt(const qorBGIdMap<T>& map, int key)
{
    auto it = map.find(key);
    if (it == map.end())
        throw std::out_of_range("invalid unordered_map<K, T> key");
    return it->second;
}

template <class T>
T& qorBGAt(qorBGIdMap<T>& map, int key)
{
    auto it = map.find(key);
    if (it == map.end())
        throw std::out_of_range("invalid unordered_map<K, T> key");
    return it->second;
}

template <class K, class T>
const T& qorBGOrderedAt(const std::map<K, T>& map, const K& key)
{
    auto it = map.find(key);
    if (it == map.end())
        throw std::out_of_range("invalid map<K, T> key");
    return it->second;
}

// Node kinds and triangle kind.
enum : int { QOR_BG_VERTEX_NODE = 1, QOR_BG_EDGE_NODE = 3, QOR_BG_FACE_NODE = 5 };

// One background node.
struct qorBGNode {
    int id = 0;
    qorBGPoint point{0.0, 0.0, 0.0};
    // Face interior node: its parameter point; edge node: (fraction, 0);
    // vertex node: (0, 0).
    qorBGUV uv{0.0, 0.0};
    int kind = 0;
    // Vertex id, (sub-)edge id or face id, by kind.
    int sourceId = 0;
    // Face of a seam copy or seam vertex node; -1 otherwise.
    int faceId = -1;
};

// One background triangle, corners in the triangulator's order.
struct qorBGTriangle {
    int id = 0;
    std::array<int, 3> nodes{0, 0, 0};
    int kind = QOR_BG_FACE_NODE;
    int faceId = -1;
};

// A piece of an edge split at sharp corners.
struct qorBGSubEdge {
    int id = 0;
    int parentEdgeId = 0;
    int firstIndex = 0;
    int lastIndex = 0;
    int startVertexId = 0;
    int endVertexId = 0;

    // The slice firstIndex .. lastIndex of the parent edge's polyline.
    bool getPolyline(std::vector<qorBGPoint>& points, std::vector<int>& tessIds) const;
};

// A vertex created where an edge is split.
struct qorBGBreakVertex {
    int id = 0;
    int parentEdgeId = 0;
    int pointIndex = 0;

    // The parent edge's polyline point at pointIndex and its tessellation id.
    bool getPoint(qorBGPoint& point, int& tessId) const;
};

// The tessellation polyline of a mesh edge in its own direction, with the
// tessellation id of each point.
bool qorBGMeshEdgePolyline(int edgeId, std::vector<qorBGPoint>& points, std::vector<int>& tessIds);

// One use of an edge by a loop.
struct qorBGEdgeUse {
    int edgeId = 0;
    int sense = 1;
};

// One end of a (sub-)edge at a vertex: endFlag 0 start, 1 end.
struct qorBGEdgeEnd {
    int edgeId = 0;
    int endFlag = 0;
};

using qorBGVertexGraph = qorBGIdMap<std::vector<qorBGEdgeEnd>>;

#endif
