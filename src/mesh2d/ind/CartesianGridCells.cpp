#include "CartesianGridCore.h"
#include "CartesianGridShapes.h"

#include "qor_error.h"

int classifyGridByOffsets(int, const int*, const int*, const double*, const double*, const int*, const double*,
                          const double*, int, double, std::vector<MeshNode2D>&, std::vector<MeshElement2D>&)
{
    QOR_NOT_YET_BUILT();
}

int classifyGridByPolygon(int, const LoopRecord2D*, double, std::vector<MeshNode2D>&, std::vector<MeshElement2D>&)
{
    QOR_NOT_YET_BUILT();
}

void makePolygonShape(GridPolygonShape&, const std::vector<GridShapePoint>&) { QOR_NOT_YET_BUILT(); }
void makePolygonWithHoles(GridPolygonShape&, const std::vector<GridShapeRing>&) { QOR_NOT_YET_BUILT(); }
void makeLineShape(GridLineShape&, const std::vector<GridShapePoint>&) { QOR_NOT_YET_BUILT(); }
GridShapeMultiPolygon bufferPolygonShape(const GridShapePolygon&, double, double, const char*) { QOR_NOT_YET_BUILT(); }
GridShapeMultiPolygon bufferLineShape(const GridShapeLinestring&, double, double, const char*) { QOR_NOT_YET_BUILT(); }
void polygonShapeValidity(GridPolygonShape&) { QOR_NOT_YET_BUILT(); }
void clearLineShape(GridLineShape&) { QOR_NOT_YET_BUILT(); }
