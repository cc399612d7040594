// The virtual-face walk over a block-decomposed face.  Not in this build
// yet: each fails with code 3.
#ifndef QORVIRTUALFACEWALK_H
#define QORVIRTUALFACEWALK_H

class IMeshEdge;
class IMeshFace;

// Number of virtual faces of the face that are adjacent to the edge, and
// (when out is given) a copy of them.
int getVirtualFacesOfParentOnEdge(IMeshFace* face, IMeshEdge* edge, IMeshFace** out);

#endif
