// The point clusters of all loops of a face: built at one spacing with node
// numbers running on over the loops (and over faces until the next clear),
// and cleared together.
#ifndef QOR_FACE_LOOP_POINT_CLUSTERS_H
#define QOR_FACE_LOOP_POINT_CLUSTERS_H

#include <vector>

class IMeshFace;
class IMeshLoop;

// Builds the cluster of every loop of the face at the spacing: 0, the code
// of the first loop that fails (its cluster is emptied, later loops are not
// built), or 1 when no point was made or on an unexpected failure.
int buildFaceLoopPointClusters(IMeshFace* face, double spacing);
// Empties the cluster of every loop that holds points and restarts the
// node numbering.
void clearFaceLoopPointClusters(IMeshFace* face);
// Total number of cluster points over the face's loops (0 when none are
// built).
int countFaceLoopPointClusterNodes(IMeshFace* face);
// B2: the face's loop with the largest 2-D measure, or null (not built yet).
IMeshLoop* findLargestFaceLoop2D(IMeshFace* face);

// The same with one spacing per loop, in the face's loop order (0 past the
// end of the list).
int buildFaceLoopPointClustersPerLoop(IMeshFace* face, const std::vector<double>& spacings);

#endif
