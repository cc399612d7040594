// The planar meshing drivers: they mesh the loops of a generator's request
// into its result record.
#ifndef QOR_2D_MESH_INTERFACE_H
#define QOR_2D_MESH_INTERFACE_H

struct MeshRequest2D;
struct MeshResult2D;
struct LoopRecord2D;
struct Mesh2DContext;
struct Mesh2DNode;
struct Mesh2DElement;

// The paving driver: free-map meshing where allowed, rows paved along the
// loops, the rest decomposed.  0 on success, else an error code.
int qor_meshLoopsPASS(MeshRequest2D* request, MeshResult2D* result, int* status);

// The triangle-quad driver: free-map meshing or decomposition of the joined
// loops.  0 on success, else an error code.
int qor_meshLoopsTQM(MeshRequest2D* request, MeshResult2D* result, int* status);

// Entries of every contour work array of one driver call: 20 per loop and
// boundary node, plus room for the refinement of circular point records.
int estimateWorkCapacity(const MeshRequest2D* request);

// Replaces the result's weld-row bands by copies of the request's (fresh
// node chains, empty fronts); nothing when the request holds none.  Throws
// the general error 28 when memory is exhausted.
void copyWeldRowBandsToResult(const MeshRequest2D* request, MeshResult2D* result);

// Copies n loop records with fresh arrays: 0, or the integer code thrown
// while copying.
int copyLoopRecords(int n, LoopRecord2D* destination, const LoopRecord2D* source);

// The context's node and element records, in order, into caller-sized arrays.
void copyContextNodesOut(const Mesh2DContext* context, Mesh2DNode* nodes);
void copyContextElementsOut(const Mesh2DContext* context, Mesh2DElement* elements);

#endif
