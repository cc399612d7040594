// The planar meshing drivers: they mesh the loops of a generator's request
// into its result record.
#ifndef QOR_2D_MESH_INTERFACE_H
#define QOR_2D_MESH_INTERFACE_H

struct MeshRequest2D;
struct MeshResult2D;

// The paving driver: free-map meshing where allowed, rows paved along the
// loops, the rest decomposed.  0 on success, else an error code.
int qor_meshLoopsPASS(MeshRequest2D* request, MeshResult2D* result, int* status);

// The triangle-quad driver: free-map meshing or decomposition of the joined
// loops.  0 on success, else an error code.
int qor_meshLoopsTQM(MeshRequest2D* request, MeshResult2D* result, int* status);

#endif
