// A small planar mesh held in the local smoothing kit's containers (node
// records and element map), for tests of the pass loop, the movers and the
// taper correction.  Header-only: it needs the library's internal headers.
#ifndef QOR_TEST_PLANAR_SMOOTH_MESH_H
#define QOR_TEST_PLANAR_SMOOTH_MESH_H

#include <memory>
#include <vector>

#include "qorNodeSmooth.h"

namespace qorhost {

struct PlanarSmoothMesh {
    SmoothNodeMap nodes;
    SmoothElementMap elements;
    // Free nodes in creation order; element ids in creation order.
    std::vector<int> freeIds;
    std::vector<int> elementIds;

    void node(int id, double x, double y, int fixed = 0)
    {
        const double p[3] = {x, y, 0.0};
        nodes[id] = std::make_unique<nodesmooth>(id, fixed, p);
        if (!fixed)
            freeIds.push_back(id);
    }
    void element(int id, std::vector<int> corners)
    {
        ElementRecord record;
        record.id = id;
        record.count = static_cast<int>(corners.size());
        for (int k = 0; k < record.count; ++k)
            record.nodes[k] = corners[k];
        elements[id] = record;
        elementIds.push_back(id);
        for (int n : corners)
            nodes.at(n)->addElement(id);
    }
    nodesmooth* at(int id) { return nodes.at(id).get(); }
    // Moves the current position only (the initial one stays).
    void move(int id, double x, double y)
    {
        const double p[3] = {x, y, 0.0};
        at(id)->setPosition(p);
    }
    std::vector<double> position(int id)
    {
        double p[3];
        at(id)->getPosition(p);
        return {p[0], p[1], p[2]};
    }
    std::vector<std::vector<double>> positions()
    {
        std::vector<std::vector<double>> all;
        for (const auto& entry : nodes)
            all.push_back(position(entry.first));
        return all;
    }
    // Corner records and current positions of a quad.
    void quadCorners(int elementId, nodesmooth* corners[4], double points[4][3])
    {
        const ElementRecord& e = elements.at(elementId);
        for (int k = 0; k < 4; ++k) {
            corners[k] = at(e.nodes[k]);
            corners[k]->getPosition(points[k]);
        }
    }
};

// columns x rows nodes of unit squares, ids row by row from 1; the border is
// fixed.
inline PlanarSmoothMesh planarQuadGrid(int columns, int rows)
{
    PlanarSmoothMesh mesh;
    for (int j = 0; j < rows; ++j)
        for (int i = 0; i < columns; ++i) {
            const bool border = i == 0 || j == 0 || i == columns - 1 || j == rows - 1;
            mesh.node(1 + i + j * columns, i, j, border ? 1 : 0);
        }
    int id = 1;
    for (int j = 0; j + 1 < rows; ++j)
        for (int i = 0; i + 1 < columns; ++i) {
            const int a = 1 + i + j * columns;
            mesh.element(id++, {a, a + 1, a + 1 + columns, a + columns});
        }
    return mesh;
}

}  // namespace qorhost

#endif
