// The split lines of a virtual face (a block of a base face): straight lines
// from each reflex corner of its boundary to a partner point across it,
// found on the triangulation of its boundary points.  A vertex is made at
// both ends of each line (the two become split partners) and the block gets
// the block-assembled mark; the face itself is not cut here.
#ifndef QOR_VIRTUAL_FACE_SPLIT_LINES_H
#define QOR_VIRTUAL_FACE_SPLIT_LINES_H

#include <map>
#include <vector>

class CPassContourloop;
class IMeshFace;

// 1 when the face is not virtual, the workspaces are missing, an edge of the
// face is slaved to a master edge, or the block that replaces the face after
// a failure cannot be made; else 0, with the block-assembled mark 1 when the
// split lines were found.  After a failure the face leaves its base face's
// list for a new block over the same loops, marked box-with-hole-Boolean.
int findVirtualFaceSplitLines(IMeshFace* virtualFace);
// Triangle-map node -> cluster node number for every cluster point of the
// face's loops that a map node stands at.  0, 1 without a triangle map, or
// a failure code.
int mapTriangleMapNodesToClusterNodes(IMeshFace* face, std::map<int, int>& nodeToCluster);
// Drops the split lines of every loop that only one split-line end touches
// (a line stored both ways counts twice).  0 or a failure code.
int dropSingleEndSplitLines(IMeshFace* face, const std::vector<CPassContourloop*>& contourLoops,
                            std::map<int, int>& splitLines);

#endif
