// Checks of a triangle mesh paired into quadrilaterals: what a host relies on
// after the conversion (same nodes, same area and boundary, conforming,
// every element counter-clockwise, every quadrilateral of positive corner
// Jacobian ratio) and that the pairing went as far as it can (no two
// remaining triangles across one edge make such a quadrilateral).
#ifndef QOR_TEST_CONVERSION_CHECKS_H
#define QOR_TEST_CONVERSION_CHECKS_H

#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "Mesh2DRecords.h"
#include "qorShellMetrics.h"

namespace convcheck {

inline const MeshNode2D* findNode(const std::vector<MeshNode2D>& nodes, int id)
{
    // Node lists here are numbered 1 .. n in order.
    if (id >= 1 && static_cast<size_t>(id) <= nodes.size() && nodes[static_cast<size_t>(id) - 1].id == id)
        return &nodes[static_cast<size_t>(id) - 1];
    for (const MeshNode2D& node : nodes)
        if (node.id == id)
            return &node;
    return nullptr;
}

inline double signedArea(const std::vector<MeshNode2D>& nodes, const MeshElement2D& element)
{
    double area = 0.0;
    for (int k = 0; k < element.nodeCount; ++k) {
        const MeshNode2D* a = findNode(nodes, element.nodes[k]);
        const MeshNode2D* b = findNode(nodes, element.nodes[(k + 1) % element.nodeCount]);
        if (a == nullptr || b == nullptr)
            return 0.0;
        area += a->u * b->v - b->u * a->v;
    }
    return 0.5 * area;
}

// Corner Jacobian ratio of the quadrilateral p, q, r, s (node ids).
inline double cornerRatio(const std::vector<MeshNode2D>& nodes, const int* ids)
{
    double corners[8];
    for (int k = 0; k < 4; ++k) {
        const MeshNode2D* node = findNode(nodes, ids[k]);
        if (node == nullptr)
            return 0.0;
        corners[2 * k] = node->u;
        corners[2 * k + 1] = node->v;
    }
    double values[4], ratio = 0.0;
    quadJacobianRatio2D(corners, 1, values, nullptr, nullptr, nullptr, &ratio);
    return ratio;
}

using Edge = std::pair<int, int>;

inline Edge undirected(int a, int b) { return {std::min(a, b), std::max(a, b)}; }

// Undirected edge -> positions of the elements that have it.
inline std::map<Edge, std::vector<size_t>> edgeUses(const std::vector<MeshElement2D>& elements)
{
    std::map<Edge, std::vector<size_t>> uses;
    for (size_t e = 0; e < elements.size(); ++e)
        for (int k = 0; k < elements[e].nodeCount; ++k)
            uses[undirected(elements[e].nodes[k], elements[e].nodes[(k + 1) % elements[e].nodeCount])].push_back(e);
    return uses;
}

inline std::vector<Edge> boundaryEdges(const std::vector<MeshElement2D>& elements)
{
    std::vector<Edge> boundary;
    for (const auto& [edge, users] : edgeUses(elements))
        if (users.size() == 1)
            boundary.push_back(edge);
    return boundary;
}

// The quadrilateral two triangles across edge (a, b) would make, or false
// when they do not run opposite ways along it.
inline bool pairQuad(const MeshElement2D& t, const MeshElement2D& n, int* quad)
{
    for (int k = 0; k < 3; ++k)
        for (int j = 0; j < 3; ++j)
            if (t.nodes[k] == n.nodes[(j + 1) % 3] && t.nodes[(k + 1) % 3] == n.nodes[j]) {
                quad[0] = t.nodes[k];
                quad[1] = n.nodes[(j + 2) % 3];
                quad[2] = t.nodes[(k + 1) % 3];
                quad[3] = t.nodes[(k + 2) % 3];
                return true;
            }
    return false;
}

// Every quadrilateral has a positive corner Jacobian ratio, and no two
// triangles across one edge would make one; empty when both hold.
inline std::string checkPairing(const std::vector<MeshNode2D>& nodes, const std::vector<MeshElement2D>& elements)
{
    std::ostringstream faults;
    for (const MeshElement2D& element : elements)
        if (element.nodeCount == 4 && !(cornerRatio(nodes, element.nodes) > 0.0))
            faults << "quadrilateral " << element.id << " has corner ratio 0\n";
    for (const auto& [edge, users] : edgeUses(elements)) {
        if (users.size() != 2)
            continue;
        const MeshElement2D& t = elements[users[0]];
        const MeshElement2D& n = elements[users[1]];
        int quad[4];
        if (t.nodeCount == 3 && n.nodeCount == 3 && pairQuad(t, n, quad) && cornerRatio(nodes, quad) > 0.0)
            faults << "triangles " << t.id << " and " << n.id << " could still pair\n";
    }
    return faults.str();
}

// Faults of the converted mesh against the triangle mesh it came from; empty
// when every check holds.
inline std::string checkConversion(const std::vector<MeshNode2D>& beforeNodes,
                                   const std::vector<MeshElement2D>& beforeElements,
                                   const std::vector<MeshNode2D>& nodes, const std::vector<MeshElement2D>& elements)
{
    std::ostringstream faults;
    if (nodes.size() != beforeNodes.size())
        faults << "node count " << nodes.size() << " for " << beforeNodes.size() << "\n";
    for (size_t i = 0; i < std::min(nodes.size(), beforeNodes.size()); ++i)
        if (nodes[i].id != beforeNodes[i].id || nodes[i].u != beforeNodes[i].u || nodes[i].v != beforeNodes[i].v ||
            nodes[i].size != beforeNodes[i].size) {
            faults << "node " << beforeNodes[i].id << " changed\n";
            break;
        }
    double areaBefore = 0.0, area = 0.0;
    for (const MeshElement2D& e : beforeElements)
        areaBefore += signedArea(beforeNodes, e);
    int quads = 0, triangles = 0;
    for (size_t e = 0; e < elements.size(); ++e) {
        const MeshElement2D& element = elements[e];
        if (element.id != static_cast<int>(e) + 1)
            faults << "element at " << e << " numbered " << element.id << "\n";
        const double a = signedArea(nodes, element);
        area += a;
        if (!(a > 0.0))
            faults << "element " << element.id << " has area " << a << "\n";
        if (element.nodeCount == 4) {
            ++quads;
        } else if (element.nodeCount == 3) {
            ++triangles;
            if (element.nodes[3] != 0)
                faults << "triangle " << element.id << " keeps a fourth node\n";
        } else {
            faults << "element " << element.id << " has " << element.nodeCount << " nodes\n";
        }
        if (element.kind != 0 || element.reserved != 0)
            faults << "element " << element.id << " keeps its marks\n";
    }
    if (triangles + 2 * quads != static_cast<int>(beforeElements.size()))
        faults << triangles << " triangles and " << quads << " quadrilaterals from " << beforeElements.size()
               << " triangles\n";
    if (std::abs(area - areaBefore) > 1e-9 * std::abs(areaBefore))
        faults << "area " << area << " for " << areaBefore << "\n";
    const auto uses = edgeUses(elements);
    for (const auto& [edge, users] : uses)
        if (users.size() > 2)
            faults << "edge " << edge.first << "-" << edge.second << " in " << users.size() << " elements\n";
    if (boundaryEdges(elements) != boundaryEdges(beforeElements))
        faults << "the boundary changed\n";
    faults << checkPairing(nodes, elements);
    return faults.str();
}

}  // namespace convcheck

#endif
