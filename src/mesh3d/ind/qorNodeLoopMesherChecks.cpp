// Checks of a node-loop family's planar mesh, the fold repair in 3-D, the
// self-intersection report of a single loop and the meshed-face summary.
#include "qorNodeLoopMesher.h"

#include "qor_error.h"

bool qorNodeLoopMesher::is2DMeshValid(IMeshNodeLoopFamily*) { QOR_NOT_YET_BUILT(); }

bool qorNodeLoopMesher::hasDegenerateTriangle(IMeshNodeLoopFamily*) { QOR_NOT_YET_BUILT(); }

bool qorNodeLoopMesher::fix3d(IMeshNodeLoopFamily*) { QOR_NOT_YET_BUILT(); }

int qorNodeLoopMesher::check2DMeshLoopsIntersections(IMeshNodeLoopFamily*, int, IMeshNodeLoop**, NodeLoopNodeMap&,
                                                     std::vector<int>&)
{
    QOR_NOT_YET_BUILT();
}

void qorNodeLoopMesher::markIntersectionNodes(IMeshNodeLoopFamily*, int*, std::vector<int>&) { QOR_NOT_YET_BUILT(); }

void qorNodeLoopMesher::reportMeshedFace(IMeshNodeLoopFamily*) { QOR_NOT_YET_BUILT(); }
