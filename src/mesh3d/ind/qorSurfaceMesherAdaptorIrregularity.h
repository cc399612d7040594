// Read-only measurements over the surface mesh of a set of faces: how far
// nodes moved off their geometry, and the irregular spots of the mesh.
#ifndef QOR_SURFACE_MESHER_ADAPTOR_IRREGULARITY_H
#define QOR_SURFACE_MESHER_ADAPTOR_IRREGULARITY_H

#include <set>
#include <vector>

class IElement;
class IMeshFace;

namespace qorSurfaceMesherAdaptor {

// Measures, for the nodes of the faces' elements (frozen faces left out)
// that moved more than threshold / 10 since their movement state was
// recorded, the distance off their vertex, edge or face, and writes the
// node-movement fields of the quality statistics.  0, or 1 after a failure
// (the fields are then left as they were).
int measureNodeMovementOffGeometry(int count, IMeshFace** faces, double threshold);
// The number of nodes of the faces' elements (frozen faces left out) that
// stand elsewhere than their recorded movement state (nodes without a state
// are not counted).
int countNodesMovedSinceRecorded(int count, IMeshFace** faces);
// The number of nodes off the mesh boundary with exactly three elements;
// boundaryTrias receives the number of triangles touching a node on a free
// element edge.  trivalentQuadNodes (may be null) receives the ids of the
// trivalent nodes surrounded by quadrilaterals only, boundaryNodes (may be
// null) the ids of the nodes on a free element edge.
int countTrivalentNodesAndBoundaryTrias(int count, IMeshFace** faces, std::set<int>* trivalentQuadNodes,
                                        int* boundaryTrias, std::set<int>* boundaryNodes);
// The number of triangles sharing a node with another triangle; trias (may
// be null) receives them in ascending id order.
int countNonIsolatedTrias(int count, IMeshFace** faces, std::vector<IElement*>* trias);
// The three counts above (trivalent nodes, triangles on the boundary,
// non-isolated triangles) in one walk over the nodes; all 0 after a failure.
void countIrregularities(int count, IMeshFace** faces, int* trivalent, int* boundaryTrias, int* nonIsolatedTrias);

}  // namespace qorSurfaceMesherAdaptor

#endif
