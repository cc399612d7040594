// A small planar mesh in the smoothing containers (node map, element map,
// edge map) for the edge-swap tests, with a consistency check of the three.
#ifndef PLANAR_EDGESWAP_SWAP_MESH_H
#define PLANAR_EDGESWAP_SWAP_MESH_H

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

#include "mutElementMeasures.h"
#include "qorEdgeSwapTool.h"
#include "qorSmoothStore.h"

struct SwapMesh {
    SmoothNodeMap nodes;
    SmoothElementMap elements;
    EdgeMultimap edges;
    std::vector<int> ids;

    // Nodes 1..n at (x, y, 0) (fixed where listed); elements numbered from
    // 1, four slots each.  3-D positions start at the planar ones.
    SwapMesh(const std::vector<double>& xy, const std::vector<int>& counts, const std::vector<int>& connectivity,
             const std::vector<int>& fixed = {})
    {
        const int n = static_cast<int>(xy.size() / 2);
        std::vector<int> kinds(n, 0);
        std::vector<double> x(n), y(n), z(n, 0.0);
        ids.resize(n);
        for (int i = 0; i < n; ++i) {
            ids[i] = i + 1;
            x[i] = xy[2 * i];
            y[i] = xy[2 * i + 1];
        }
        for (int f : fixed)
            kinds[f - 1] = 1;
        EXPECT_EQ(vs_store::vs_StoreNodes(n, ids.data(), kinds.data(), x.data(), y.data(), z.data(), nodes), 0);
        const int m = static_cast<int>(counts.size());
        std::vector<int> elementIds(m);
        for (int e = 0; e < m; ++e)
            elementIds[e] = e + 1;
        int kind = 0;
        EXPECT_EQ(vs_store::vs_StoreElements(m, elementIds.data(), counts.data(), connectivity.data(), nodes, elements,
                                             &kind),
                  0);
        EXPECT_EQ(vs_store::vs_StoreEdges(m, elementIds.data(), counts.data(), connectivity.data(), edges), 0);
        for (auto& [id, record] : nodes) {
            double p[3];
            record->getPosition(p);
            record->setSurfacePoint(p);
        }
    }

    // The tool on these containers (not owned), visiting the nodes in id order.
    void attach(triaedgeswaptool& tool)
    {
        EXPECT_EQ(tool.init(&elements, &nodes, &edges, 0), 0);
        tool.setNodeIds(ids.data());
    }

    int valence(int id) const { return nodes.at(id)->getElementCount(); }

    std::set<int> elementsOf(int id) const
    {
        std::vector<int> list(nodes.at(id)->getElementCount());
        nodes.at(id)->copyElementIds(list.data());
        return {list.begin(), list.end()};
    }

    // Element ids listed on the side {a, b}; empty when absent.
    std::set<int> side(int a, int b) const
    {
        int count = 0;
        int found[kEdgeRecordMaxElements] = {};
        if (edgeMapFindEdgeEither(edges, a, b, &count, found) != 0)
            return {};
        return {found, found + count};
    }

    // Every element side is in the edge map with that element, every edge
    // lists only elements holding both its nodes, and every node lists
    // exactly the elements that hold it.
    void expectConsistent() const
    {
        size_t sides = 0;
        std::set<std::pair<int, int>> seen;
        for (const auto& [id, element] : elements)
            for (int i = 0; i < element.count; ++i) {
                const int a = element.nodes[i], b = element.nodes[(i + 1) % element.count];
                EXPECT_EQ(side(a, b).count(id), 1u) << "element " << id << " side " << a << "-" << b;
                if (seen.insert({std::min(a, b), std::max(a, b)}).second)
                    ++sides;
            }
        EXPECT_EQ(edges.size(), sides);
        for (const auto& [key, record] : edges)
            for (int k = 0; k < record.elementCount; ++k) {
                const ElementRecord& element = elements.at(record.elements[k]);
                const int* end = element.nodes + element.count;
                EXPECT_NE(std::find(element.nodes, end, record.node1), end);
                EXPECT_NE(std::find(element.nodes, end, record.node2), end);
            }
        for (const auto& [id, record] : nodes) {
            std::set<int> holding;
            for (const auto& [elementId, element] : elements)
                if (std::find(element.nodes, element.nodes + element.count, id) != element.nodes + element.count)
                    holding.insert(elementId);
            EXPECT_EQ(elementsOf(id), holding) << "node " << id;
        }
    }

    // The smallest radius quality of the triangles' 3-D positions.
    double smallestRadiusQuality() const
    {
        double worst = 1.0;
        for (const auto& [id, e] : elements) {
            double p[3][3];
            for (int i = 0; i < 3; ++i)
                nodes.at(e.nodes[i])->getSurfacePoint(p[i]);
            worst = std::min(worst, mutTriangleRadiusQuality3D(p[0], p[1], p[2], nullptr));
        }
        return worst;
    }

    // Signed (u, v) area of an element's triangle.
    double area(int elementId) const
    {
        const ElementRecord& e = elements.at(elementId);
        double p[3][3];
        for (int i = 0; i < 3; ++i)
            nodes.at(e.nodes[i])->getPosition(p[i]);
        return 0.5 * ((p[1][0] - p[0][0]) * (p[2][1] - p[0][1]) - (p[1][1] - p[0][1]) * (p[2][0] - p[0][0]));
    }
};

// A hexagonal patch of equilateral triangles (side 1) of the given radius
// about node `centre()`: every interior node has six triangles, the
// boundary nodes are fixed.
struct HexPatch {
    std::vector<double> xy;
    std::vector<int> counts;
    std::vector<int> connectivity;
    std::vector<int> fixed;
    int radius;

    explicit HexPatch(int r) : radius(r)
    {
        for (int q = -r; q <= r; ++q)
            for (int s = -r; s <= r; ++s)
                if (inside(q, s)) {
                    xy.push_back(q + 0.5 * s);
                    xy.push_back(s * std::sqrt(3.0) / 2.0);
                    if (std::abs(q) == r || std::abs(s) == r || std::abs(q + s) == r)
                        fixed.push_back(static_cast<int>(xy.size() / 2));
                }
        for (int q = -r; q <= r; ++q)
            for (int s = -r; s <= r; ++s) {
                if (inside(q, s) && inside(q + 1, s) && inside(q, s + 1))
                    add(id(q, s), id(q + 1, s), id(q, s + 1));
                if (inside(q + 1, s) && inside(q + 1, s + 1) && inside(q, s + 1))
                    add(id(q + 1, s), id(q + 1, s + 1), id(q, s + 1));
            }
    }
    bool inside(int q, int s) const { return std::abs(q) <= radius && std::abs(s) <= radius && std::abs(q + s) <= radius; }
    // Node id of the lattice point (q, s).
    int id(int q, int s) const
    {
        int n = 0;
        for (int a = -radius; a <= radius; ++a)
            for (int b = -radius; b <= radius; ++b)
                if (inside(a, b)) {
                    ++n;
                    if (a == q && b == s)
                        return n;
                }
        return 0;
    }
    int centre() const { return id(0, 0); }
    void add(int a, int b, int c)
    {
        counts.push_back(3);
        connectivity.insert(connectivity.end(), {a, b, c, 0});
    }
};

#endif
