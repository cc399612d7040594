// Virtual edges taken off a face's virtual-edge list that must stay alive:
// callers and the edges' vertices may still hold them (the split-edge
// clean-up passes remove edges but leave the objects).  The face keeps them
// until it is destroyed; its destructor releases them.
#ifndef QOR_RETIRED_VIRTUAL_EDGES_H
#define QOR_RETIRED_VIRTUAL_EDGES_H

#include <vector>

class IMeshEdge;
class IMeshFace;

// Takes the virtual edge off the face's list (IMeshFace::removeVirtualEdge)
// and keeps it for the face.  An edge the face did not list is only taken
// off (it has another owner); a second call for the same edge changes
// nothing.  Null or non-virtual edges are ignored.
void qorRetireVirtualEdge(IMeshFace* face, IMeshEdge* edge);
// The edge is listed on the face again: the list owns it, the store lets go.
void qorUnretireVirtualEdge(IMeshFace* face, IMeshEdge* edge);
// Number of edges kept for the face.
int qorCountRetiredVirtualEdges(IMeshFace* face);
// Deletes the edges kept for the face (its destruction); each first leaves
// the list of unlistFrom when given (a virtual face's base face).
void qorReleaseRetiredVirtualEdges(IMeshFace* face, IMeshFace* unlistFrom = nullptr);

// A sub-edge taken off its parent edge's list while loops may still name it
// (the soft-point splitter replaces it by its pieces): kept for the face
// until the face is destroyed.  Taken off the parent here; a second call
// changes nothing.
void qorRetireSubEdge(IMeshFace* face, IMeshEdge* subEdge);

// Virtual faces taken off their base face's list that callers may still hold
// (a block replaced by the blocks it was split into, the blocks a failed step
// made): the base face keeps them until it is destroyed.  The face leaves the
// base face's list here; an unlisted face is kept all the same (the list was
// its owner).  Listing it again (addVirtualFaces) hands it back to the list.
void qorRetireVirtualFace(IMeshFace* base, IMeshFace* face);
void qorUnretireVirtualFace(IMeshFace* base, IMeshFace* face);
int qorCountRetiredVirtualFaces(IMeshFace* base);
// The faces kept for the base face.
std::vector<IMeshFace*> qorRetiredVirtualFaces(IMeshFace* base);
// Deletes the faces kept for the base face (its destruction).
void qorReleaseRetiredVirtualFaces(IMeshFace* base);

#endif
