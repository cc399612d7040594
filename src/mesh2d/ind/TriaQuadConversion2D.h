// Pairs the triangles of a planar mesh into quadrilaterals.
#ifndef QOR_TRIA_QUAD_CONVERSION_2D_H
#define QOR_TRIA_QUAD_CONVERSION_2D_H

#include <vector>

#include "Mesh2DRecords.h"

// Merges pairs of triangles that share an edge into quadrilaterals and
// rewrites both lists: 1 when rewritten (also when nothing paired), 0 when
// the conversion gave up (the lists are then unchanged).
int convertTrianglesToQuads2D(std::vector<MeshNode2D>& nodes, std::vector<MeshElement2D>& elements);

#endif
