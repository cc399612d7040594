// The steps of the planar split of a virtual face along its split edges that
// read and write the face's boundary nodes, chords, holes and edge sizes.
#ifndef QOR_VIRTUAL_FACE_PLANAR_SPLIT_H
#define QOR_VIRTUAL_FACE_PLANAR_SPLIT_H

#include <vector>

class CPassContourloop;
class IMeshEdge;
class IMeshFace;

// Cuts the virtual face along its split edges into new virtual faces of its
// base face, which take its place in the base face's list; every split edge
// then gets the base face's element size.  0 when split or when there is no
// split edge, 1 when the face is not virtual or has no base face, another
// code on failure (the caller puts the base face's list back).
int splitVirtualFaceAlongSplitEdges(IMeshFace* virtualFace);
// The split itself: regions of the face's boundary loops and of the chords
// of the split edges (the planar embedding, else hole merging), turned into
// edge loops and new virtual faces.  0, or a code (1 for most failures).
int splitVirtualFaceIntoBlocks(IMeshFace* virtualFace, int splitEdgeCount, IMeshEdge* const* splitEdges);
// New virtual faces of the base face from the regions' edges (each region's
// holes, by holeOwner, become its inner loops) in place of the virtual face,
// each marked as a core sub-face unless it is a box-with-hole block.  On
// failure the base face's ordinary blocks leave its list (the caller
// restores it) and the code is answered.
int replaceVirtualFaceBySubFaces(IMeshFace* baseFace, IMeshFace* virtualFace, int regionCount,
                                 const int* regionEdgeCounts, IMeshEdge* const* regionEdges, int holeCount,
                                 const int* holeEdgeCounts, IMeshEdge* const* holeEdges, std::vector<int>& holeOwner,
                                 std::vector<IMeshFace*>& newFaces);
// One new virtual face per region, prepared and given its 2-D area; on
// failure the faces made so far leave the base face's list again.
int createVirtualFacesFromEdgeLoops(IMeshFace* baseFace, int regionCount, const int* regionEdgeCounts,
                                    IMeshEdge* const* regionEdges, int holeCount, const int* holeEdgeCounts,
                                    IMeshEdge* const* holeEdges, std::vector<int>& holeOwner,
                                    std::vector<IMeshFace*>& newFaces);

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
