// Checks the paver makes on a face loop before meshing it.
#ifndef QOR_PAVER_LOOP_CHECKS_H
#define QOR_PAVER_LOOP_CHECKS_H

struct Mesh2DContext;

// Whether the loop of n points (arrays 0-based) leaves room for meshing
// towards the context's target element size: false only for a convex loop
// with a node size or an edge (closing edge included) at most 1.6 x the
// target size, with target-length quad meshing on and a positive target
// size.  The context is a copy made for the test: its node index, nodes and
// elements are released before the answer, all of it on an exception.
bool isConvexLoopAboveTargetSize(Mesh2DContext* context, int n, const double* u, const double* v,
                                 const double* sizes);

#endif
