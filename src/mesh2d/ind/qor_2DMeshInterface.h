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

// The two-loop template hook: when the face asks for a template (meshing mode
// 3, final pass, template switch, pattern mode or second template flag), the
// box shaper's template for the request's template type meshes the ring
// between the two loops into the context.  1 when it did, else 0 (a template
// that fails leaves the face to the decomposition).
int applyLoopTemplate(MeshRequest2D* request, Mesh2DContext* context, int loopCount, const int* loopEnds,
                      const int* nodeIds, const double* u, const double* v, const double* sizes);
// Whether the face asks for a fixed two-loop template (any type but the
// layered 22) and it exists for the two loops' point counts as they are,
// before any paving.
bool templateFitsLoops(const MeshRequest2D* request, int loopCount);

// The context's node and element records, in order, into caller-sized arrays.
void copyContextNodesOut(const Mesh2DContext* context, Mesh2DNode* nodes);
void copyContextElementsOut(const Mesh2DContext* context, Mesh2DElement* elements);

#endif
