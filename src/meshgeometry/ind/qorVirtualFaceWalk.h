// The virtual faces built over a block-decomposed face.
#ifndef QORVIRTUALFACEWALK_H
#define QORVIRTUALFACEWALK_H

class IMeshEdge;
class IMeshFace;

// Number of the edge's faces that are virtual faces of the face (unlisted
// ones left out), and (when out is given) a copy of them in the edge's order.
int getVirtualFacesOfParentOnEdge(IMeshFace* face, IMeshEdge* edge, IMeshFace** out);

#endif
