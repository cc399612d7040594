// Node and element records of a planar (u,v) mesh as the planar generators
// hand them out.  The fields lie in this order with these widths.
#ifndef MESH2D_RECORDS_H
#define MESH2D_RECORDS_H

#include <cstdint>

struct Mesh2DNode {
    int32_t id = 0;
    int32_t tag = 0;     // 0 interior, non-zero boundary or fixed
    double u = 0.0;
    double v = 0.0;
    int64_t work = 0;    // paver word
    double size = 0.0;   // target element size at the node
    int32_t aux0 = 0;
    int32_t aux1 = 0;
    int32_t flags = 0;
};

struct Mesh2DElement {
    int32_t id = 0;
    int32_t nodeCount = 0;  // 3 or 4
    int32_t nodes[4] = {0, 0, 0, 0};
    int32_t kind = -1;
    int32_t reserved = 0;
};

// The same records under the names other planar modules use.
using MeshNode2D = Mesh2DNode;
using MeshElement2D = Mesh2DElement;
using PlanarNodeRecord = Mesh2DNode;
using PlanarElementRecord = Mesh2DElement;

#endif
