// The node-loop mesher's planar hand-over: generator preparation, loops with
// their target sizes, interior constraint points and the storage of the
// generated nodes and elements, for node-loop families and for faces.
#include "qorNodeLoopMesher.h"

#include "qor_error.h"

void qorNodeLoopMesher::prepareGenerator(I2DLinMeshGen*, int) { QOR_NOT_YET_BUILT(); }

int qorNodeLoopMesher::set2DMeshLoops(IMeshNodeLoopFamily*, int, IMeshNodeLoop**, I2DLinMeshGen*, NodeLoopNodeMap&,
                                      int, double)
{
    QOR_NOT_YET_BUILT();
}

int qorNodeLoopMesher::set2DMeshLoops(IMeshFace*, int, IMeshLoop**, I2DLinMeshGen*, NodeLoopNodeMap&, int, double)
{
    QOR_NOT_YET_BUILT();
}

int qorNodeLoopMesher::findSteepOuterLoopNodes(IMeshNodeLoopFamily*, IMeshNodeLoop**, std::vector<int>&)
{
    QOR_NOT_YET_BUILT();
}

int qorNodeLoopMesher::findSteepOuterLoopNodes(IMeshFace*, IMeshLoop**, std::vector<int>&) { QOR_NOT_YET_BUILT(); }

bool qorNodeLoopMesher::isOuterLoopThin(IMeshNodeLoopFamily*, IMeshNodeLoop**) { QOR_NOT_YET_BUILT(); }

bool qorNodeLoopMesher::isOuterLoopThin(IMeshFace*, IMeshLoop**) { QOR_NOT_YET_BUILT(); }

bool qorNodeLoopMesher::set2DMeshConstraint(IMeshNodeLoopFamily*, I2DLinMeshGen*, NodeLoopNodeMap&)
{
    QOR_NOT_YET_BUILT();
}

int qorNodeLoopMesher::set2DMeshConstraint(IMeshFace*, I2DLinMeshGen*, NodeLoopNodeMap&) { QOR_NOT_YET_BUILT(); }

int qorNodeLoopMesher::store2DMesh(IMeshNodeLoopFamily*, I2DLinMeshGen*, NodeLoopNodeMap&, int)
{
    QOR_NOT_YET_BUILT();
}

int qorNodeLoopMesher::store2DMesh(IMeshFace*, I2DLinMeshGen*, NodeLoopNodeMap&, int) { QOR_NOT_YET_BUILT(); }
