// The steps of the planar split of a virtual face along its split edges that
// read and write the face's boundary nodes, chords, holes and edge sizes.
#ifndef QOR_VIRTUAL_FACE_PLANAR_SPLIT_H
#define QOR_VIRTUAL_FACE_PLANAR_SPLIT_H

#include <vector>

class CPassContourloop;
class IMeshEdge;
class IMeshFace;

// The cluster nodes of the virtual face's loops, loop after loop: node
// numbers and (u, v), and per loop the running node count at its end.  The
// clusters are built (spacing 1e10) when the face holds none.  0, 1, or the
// cluster builder's code.
int collectVirtualFaceLoopNodes2D(IMeshFace* virtualFace, std::vector<int>& loopEnds, std::vector<int>& nodes,
                                  std::vector<double>& u, std::vector<double>& v);
// Two cluster node numbers per split edge (its start and end vertex as the
// base face registered them; -1, -1 when an end vertex is missing).  0 or 1.
int getSplitEdgeChordNodes(IMeshFace* virtualFace, int splitEdgeCount, IMeshEdge* const* splitEdges,
                           std::vector<int>& chords);
// Every split edge gets the base face's element size; 1 when the face is
// not virtual, has no base face or the size is not above 2^-23.
int assignSplitEdgeSizes(IMeshFace* virtualFace, int splitEdgeCount, IMeshEdge* const* splitEdges);
// For each hole the first region that contains it (-1 when none); answers
// the status of the last containment test (0 normally).
int assignHolesToLoops(const std::vector<CPassContourloop*>& regions, const std::vector<CPassContourloop*>& holes,
                       std::vector<int>& owner);

#endif
