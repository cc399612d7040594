// Checks the paver makes on a face loop before meshing it.
#ifndef QOR_PAVER_LOOP_CHECKS_H
#define QOR_PAVER_LOOP_CHECKS_H

#include <vector>

#include "Mesh2DRecords.h"

struct Mesh2DContext;

// Appends to destination a copy of every element of source whose id is not 0
// (deleted elements are left out).
void copyLiveElements(const std::vector<MeshElement2D>& source, std::vector<MeshElement2D>& destination);

// Smooths the paved nodes over the element copy with the planar smoothing
// step (mover 5, no face) and replaces the node list by the smoothed nodes;
// the smoothed elements go to smoothedElements.  The copy is emptied and
// released.  When the smoothing fails the node list is kept and the copy
// becomes the smoothed elements (a row never loses its elements).  Answers 1.
int smoothPavedNodes(std::vector<MeshNode2D>& nodes, std::vector<MeshElement2D>& elementCopy,
                     std::vector<MeshElement2D>& smoothedElements);

// Whether the loop of n points (arrays 0-based) leaves room for meshing
// towards the context's target element size: false only for a convex loop
// with a node size or an edge (closing edge included) at most 1.6 x the
// target size, with target-length quad meshing on and a positive target
// size.  The context is a copy made for the test: its node index, nodes and
// elements are released before the answer, all of it on an exception.
bool isConvexLoopAboveTargetSize(Mesh2DContext* context, int n, const double* u, const double* v,
                                 const double* sizes);

#endif
