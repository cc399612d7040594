// Annulus decomposition of a two-loop face: the ring between the outer loop
// and one hole is joined into a single contour and split into two regions,
// each meshed by the decomposition mesher into the face's planar context.
#ifndef QOR_ANNULUS_DECOMPOSITION_H
#define QOR_ANNULUS_DECOMPOSITION_H

struct Mesh2DContext;
struct MeshRequest2D;

// 0 when the face was meshed into the context; 1 when the face is no annulus
// candidate or the decomposition failed (the context's mesh is then as it
// was); another non-zero status of a failing step.
int annulusMeshFace(MeshRequest2D* request, Mesh2DContext* context);

#endif
