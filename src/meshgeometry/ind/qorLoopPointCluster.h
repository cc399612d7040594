// Loop point clusters of a face rebuilt for a loop with edge mesh controls.
#ifndef QOR_LOOP_POINT_CLUSTER_H
#define QOR_LOOP_POINT_CLUSTER_H

class IMeshFace;
class IMeshLoop;

// Rebuilds the face's loop point clusters at the face size for a loop with
// edge mesh controls and tests the loop's cluster count; true on success.
bool rebuildLoopPointCluster(IMeshLoop* loop, IMeshFace* face, double toleranceFactor);

#endif
