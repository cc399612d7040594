// The pieces of one tetrahedral run that tests reach directly: the library
// objects of a run, the callbacks, the surface-mesh set-up and the result
// copy.
#ifndef QOR_TETRA_DRIVER_INTERNAL_H
#define QOR_TETRA_DRIVER_INTERNAL_H

#include "qorTetraDriver.h"
#include "qorTetraLibrary.h"

struct qorTetraParameters;
class qor_InpMesh_Tria;

// What the message callback needs of its run.  `quiet` is set on the
// safe-mode retry.
struct qorTetraMessageContext {
    const qorTetraParameters* parameters = nullptr;
    qor_InpMesh_Tria* input = nullptr;
    qorTetFailureReport* report = nullptr;
    bool quiet = false;
    bool twoElementsThroughThickness = false;
};

// The library objects of one run; released together.
struct qorMeshGemsObjects {
    meshgems_context_t* context = nullptr;
    meshgems_mesh_t* mesh = nullptr;
    meshgems_sizemap_t* sizemap = nullptr;
    meshgems_tetra_session_t* session = nullptr;
};

// Deletes session, mesh, size map and context (in that order) and clears
// the handles; safe to call again.
void qorReleaseMeshGemsObjects(qorMeshGemsObjects& objects);

meshgems_status_t ghs3d_interrupt_cb(meshgems_integer* interrupt, void* userData);
meshgems_status_t ghs3d_message_cb(meshgems_message_t* message, void* userData);

// The input surface as a library mesh (1-based callbacks over the record);
// null when the mesh cannot be made or a triangle names no input node.
meshgems_mesh_t* qorCreateMeshGemsSurfaceMesh(meshgems_context_t* context, qor_InpMesh_Tria& input);

// Copies vertices, tetrahedra and subdomain tags of a result mesh: 0, or -1
// when the counts cannot be read.
int qorStoreTetMeshTempObject(meshgems_tetra_session_t* session, meshgems_mesh_t* mesh, qorTetMeshTempObject& output);

#endif
