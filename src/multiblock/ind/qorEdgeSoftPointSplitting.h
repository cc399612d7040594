// Edges cut at their soft points (the decomposition vertices on them), and
// the loops of the virtual faces along the edges made to run along the
// pieces instead: real edges not yet split, sub-edges of split edges, and
// straight virtual edges.
#ifndef QOR_EDGE_SOFT_POINT_SPLITTING_H
#define QOR_EDGE_SOFT_POINT_SPLITTING_H

#include <vector>

class CMeshLoop;
class IMeshEdge;
class IMeshFace;
class IMeshVertex;

// The split edges and then the edges of the faces cut at their soft points;
// 0, or 1 at the first failure.
int splitFaceEdgesAtSoftPoints(int faceCount, IMeshFace** faces);
// The loop's edges cut at their soft points; a new loop over the pieces
// (null without edges).  Failures are thrown as their int codes.
CMeshLoop* splitLoopEdgesAtSoftPoints(CMeshLoop* loop);

// The three splitters: 0 with the pieces (in the order of the last loop
// substitution), or a failure code; count is set to 0 first.  An edge the
// splitter does not apply to answers 0 with no piece.
int splitEdgeAtSoftPointsInFaces(IMeshEdge* edge, int& count, std::vector<IMeshEdge*>& pieces);
int splitSubEdgeAtSoftPoints(IMeshEdge* subEdge, int& count, std::vector<IMeshEdge*>& pieces);
int splitVirtualEdgeAtSoftPoints(IMeshEdge* edge, int& count, std::vector<IMeshEdge*>& pieces);

// Orders the vertices by the 3-D distance of their nodes from the node of
// from (to is not used).
void sortVerticesByDistance(IMeshVertex* from, IMeshVertex* to, int count, IMeshVertex** vertices);
// Orders count edges into a chain from `from` that ends at `to`, each with
// its sense (+1 along the edge, -1 against it); 0, or 1 (edges unchanged)
// when they do not form such a chain.
int chainEdgesBetweenVertices(IMeshVertex* from, IMeshVertex* to, int count, IMeshEdge** edges, int* senses);

#endif
