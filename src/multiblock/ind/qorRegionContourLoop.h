// A region of the planar split of a virtual face (a contour loop of loop
// point-cluster node numbers) as the base face's vertices and edges around it.
#ifndef QOR_REGION_CONTOUR_LOOP_H
#define QOR_REGION_CONTOUR_LOOP_H

#include <vector>

class CPassContourloop;
class IMeshEdge;
class IMeshFace;
class IMeshVertex;

// Label offset of the decomposition's debug point displays (process-wide,
// one request at a time); starts at 1000.
extern int debugPointLabelCounter;

// The vertices among the region's nodes (in region order) and the edges
// joining each to the next (the last to the first), appended to the lists:
// a common edge, the split edge between two split partners, or the run of
// boundary edges between them.  0, 1 when a pair cannot be joined or the
// edge count does not match, or a lookup's code.
int convertContourLoopToEdges(IMeshFace* virtualFace, const CPassContourloop& region,
                              std::vector<IMeshVertex*>& vertices, std::vector<IMeshEdge*>& edges);
// The boundary edges of the face's first loop from a to b, appended; 0, 1
// when there are none, or the collector's code.
int collectLoopEdgesBetweenVertices(IMeshFace* face, IMeshVertex* first, IMeshVertex* second,
                                    std::vector<IMeshEdge*>& edges);

#endif
