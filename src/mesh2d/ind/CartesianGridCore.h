// The grid zone of the Cartesian generator: a regular grid of quadrilateral
// cells laid over the joined contour of the paved front, turned into the
// face's grid direction, reduced to the cells well inside the front, stored
// in the grid context, and its boundary traced into loops that bound the
// strip between the front and the grid.
#ifndef QOR_CARTESIAN_GRID_CORE_H
#define QOR_CARTESIAN_GRID_CORE_H

#include <vector>

#include "FreeMapContext.h"
#include "Mesh2DRecords.h"
#include "qorEdgeMultimap.h"

struct LoopRecord2D;
struct Mesh2DContext;
struct MeshRequest2D;

// The grid zone of one face.  The front loops (loopCount loops; loop k holds
// the nodes from loopEnds[k - 1] to loopEnds[k]) and the joined contour
// (contourCount nodes) come from the paved rows.  On success the grid cells
// are stored in gridContext, the contour arrays (capacity entries each) hold
// the contour followed by the traced grid boundary loops, loopEnds holds
// their ends (loopCount + traced loops entries are written), *stripLoopCount
// the number of those loops, and the request's next node index lies past the
// grid nodes.  Answers 0; 1 without a grid direction, when the grid cannot be
// laid or no cell is left; 53 when pruning, storing or tracing fails or the
// traced loops do not fit the capacity; 28 for a failed allocation.
int cartesianGridCore(MeshRequest2D* request, int* stripLoopCount, int loopCount, int* loopEnds,
                      const int* nodeIds, const double* u, const double* v, const double* sizes, int capacity,
                      int contourCount, int* contourIds, double* contourU, double* contourV, double* contourSizes,
                      Mesh2DContext* gridContext);

// u' = m[0] u + m[1] v, v' = m[2] u + m[3] v for n points; the output may not
// alias the input.
void rotatePoints2D(int n, const double* u, const double* v, const double m[4], double* uOut, double* vOut);

// Lays the cells of size h over the bounding box of the n contour points,
// grown by h on every side, appending the box nodes (ids 1 to 2 (nu + nv),
// counter-clockwise from the lower left corner), the interior nodes and the
// cells to the lists.  Answers the free-map run's answer: 1 when the grid
// was made.
int layCartesianGrid(double h, int n, const double* u, const double* v, std::vector<MeshElement2D>& elements,
                     std::vector<MeshNode2D>& nodes);

// Renumbers the grid nodes from *startId in list order, adds them and the
// cells to the context, and leaves *startId after the last node.  0, or 1
// when a store fails.
int storeGridInContext(int* startId, Mesh2DContext* gridContext, std::vector<MeshNode2D>& nodes,
                       std::vector<MeshElement2D>& elements);

// The edges of the cells that bound one cell only, into freeEdges (as the
// boundary collection of the edge multimap keys them).  0, or 1.
int collectGridBoundaryEdges(const std::vector<MeshNode2D>& nodes, const std::vector<MeshElement2D>& elements,
                             EdgeMultimap& freeEdges);

// Zero-fills one free-map record.
int clearFreeMapContext(FreeMapContext* fmc);

// ---- Cell classification ----------------------------------------------

// Keeps the cells whose nodes all lie strictly inside the core region: the
// outer front loop moved inward by 0.2 h, the inner loops moved outward by
// 0.2 h and every bridge of the joined contour widened into a corridor of
// half-width 0.55 h.  The lists become the kept cells (ascending index) and
// their nodes (ascending id).  0; 1 when the bridges cannot be found (the
// classification is applied without the missing corridors) or on any
// failure (the lists then stay as they were).
int classifyGridByOffsets(int loopCount, const int* loopEnds, const int* nodeIds, const double* u,
                          const double* v, const int* contourIds, const double* contourU, const double* contourV,
                          int contourCount, double h, std::vector<MeshNode2D>& nodes,
                          std::vector<MeshElement2D>& elements);

// Keeps the cells whose nodes all lie inside polygon 0 (with the tolerance)
// and none inside or on another polygon.  0, or 1 on failure (lists
// unchanged).
int classifyGridByPolygon(int polygonCount, const LoopRecord2D* polygons, double tolerance,
                          std::vector<MeshNode2D>& nodes, std::vector<MeshElement2D>& elements);

#endif
