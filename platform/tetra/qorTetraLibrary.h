// The tetrahedral mesher library as the tetra driver calls it: a context with
// message and interrupt callbacks, an input surface read through 1-based
// callbacks, an optional per-vertex size map, a tetra session with text
// parameters, generation, optimisation passes and result queries.
//
// The meshing itself runs on TetGen 1.5 (boundary kept: input vertices come
// first in the result, in order, and every input triangle is a face of the
// mesh).  What TetGen does not offer is done here: the skin checks before a
// run (open or non-manifold edges, crossing or repeated triangles, values
// that are not numbers), gradation and scale of the size field, the choice of
// the material regions between nested shells, the aspect ratio and the
// optimisation passes.
//
// A scripted backend (qorTetraSetScript) replaces the generation step by
// chosen messages and statuses, for tests of the driver's answers.
#ifndef QOR_TETRA_LIBRARY_H
#define QOR_TETRA_LIBRARY_H

#include <functional>
#include <string>
#include <utility>
#include <vector>

typedef int meshgems_status_t;
typedef int meshgems_integer;
typedef double meshgems_real;

// Status codes.  Every call answers one of these; 0 and 1 (success with
// warnings) are success.
enum {
    MESHGEMS_STATUS_OK = 0,
    MESHGEMS_STATUS_WARNING = 1,
    MESHGEMS_STATUS_ERROR = -1,
    MESHGEMS_STATUS_BAD_ARGUMENT = -2,
    MESHGEMS_STATUS_UNKNOWN_PARAMETER = -3,
    MESHGEMS_STATUS_BAD_VALUE = -4,
    MESHGEMS_STATUS_NOMEM = -5,
    MESHGEMS_STATUS_NO_RESULT = -6,
    MESHGEMS_STATUS_INTERRUPTED = -200,
};

// Size-map kind of a per-vertex size answered by a callback.
enum { MESHGEMS_SIZEMAP_TYPE_ISO_MESH_VERTEX = 4 };

struct meshgems_context_t_;
struct meshgems_mesh_t_;
struct meshgems_sizemap_t_;
struct meshgems_message_t_;
struct meshgems_tetra_session_t_;
typedef meshgems_context_t_ meshgems_context_t;
typedef meshgems_mesh_t_ meshgems_mesh_t;
typedef meshgems_sizemap_t_ meshgems_sizemap_t;
typedef meshgems_message_t_ meshgems_message_t;
typedef meshgems_tetra_session_t_ meshgems_tetra_session_t;

typedef meshgems_status_t (*meshgems_message_callback_t)(meshgems_message_t* message, void* userData);
// Sets *interrupt to 1 to stop the run in progress.
typedef meshgems_status_t (*meshgems_interrupt_callback_t)(meshgems_integer* interrupt, void* userData);

typedef meshgems_status_t (*meshgems_get_count_t)(meshgems_integer* count, void* userData);
typedef meshgems_status_t (*meshgems_get_vertex_coordinates_t)(meshgems_integer vertex, meshgems_real* xyz,
                                                               void* userData);
typedef meshgems_status_t (*meshgems_get_triangle_vertices_t)(meshgems_integer triangle, meshgems_integer* vertices,
                                                              void* userData);
typedef meshgems_status_t (*meshgems_get_edge_vertices_t)(meshgems_integer edge, meshgems_integer* vertices,
                                                          void* userData);
typedef meshgems_status_t (*meshgems_get_required_status_t)(meshgems_integer index, meshgems_integer* required,
                                                            void* userData);
typedef meshgems_status_t (*meshgems_sizemap_iso_mesh_vertex_t)(meshgems_integer vertex, meshgems_real* size,
                                                                void* userData);

// Context.
meshgems_context_t* meshgems_context_new();
void meshgems_context_delete(meshgems_context_t* context);
meshgems_status_t meshgems_context_set_message_callback(meshgems_context_t* context,
                                                        meshgems_message_callback_t callback, void* userData);
meshgems_status_t meshgems_context_set_interrupt_callback(meshgems_context_t* context,
                                                          meshgems_interrupt_callback_t callback, void* userData);

// Messages (valid only inside the message callback).
meshgems_status_t meshgems_message_get_description(meshgems_message_t* message, char** description);
meshgems_status_t meshgems_message_get_number(meshgems_message_t* message, meshgems_integer* number);
meshgems_status_t meshgems_message_get_integer_data_count(meshgems_message_t* message, meshgems_integer* count);
// Integers first..last (1-based, inclusive).
meshgems_status_t meshgems_message_get_integer_data(meshgems_message_t* message, meshgems_integer first,
                                                    meshgems_integer last, meshgems_integer* values);
meshgems_status_t meshgems_message_get_real_data_count(meshgems_message_t* message, meshgems_integer* count);
meshgems_status_t meshgems_message_get_real_data(meshgems_message_t* message, meshgems_integer first,
                                                 meshgems_integer last, meshgems_real* values);

// Input surface through callbacks (all indices 1-based).
meshgems_mesh_t* meshgems_mesh_new(meshgems_context_t* context);
void meshgems_mesh_delete(meshgems_mesh_t* mesh);
meshgems_status_t meshgems_mesh_set_get_vertex_count(meshgems_mesh_t* mesh, meshgems_get_count_t callback,
                                                     void* userData);
meshgems_status_t meshgems_mesh_set_get_triangle_count(meshgems_mesh_t* mesh, meshgems_get_count_t callback,
                                                       void* userData);
meshgems_status_t meshgems_mesh_set_get_vertex_coordinates(meshgems_mesh_t* mesh,
                                                           meshgems_get_vertex_coordinates_t callback, void* userData);
meshgems_status_t meshgems_mesh_set_get_triangle_vertices(meshgems_mesh_t* mesh,
                                                          meshgems_get_triangle_vertices_t callback, void* userData);
meshgems_status_t meshgems_mesh_set_get_vertex_required_status(meshgems_mesh_t* mesh,
                                                               meshgems_get_required_status_t callback,
                                                               void* userData);
meshgems_status_t meshgems_mesh_set_get_edge_count(meshgems_mesh_t* mesh, meshgems_get_count_t callback,
                                                   void* userData);
meshgems_status_t meshgems_mesh_set_get_edge_vertices(meshgems_mesh_t* mesh, meshgems_get_edge_vertices_t callback,
                                                      void* userData);
meshgems_status_t meshgems_mesh_set_get_edge_required_status(meshgems_mesh_t* mesh,
                                                             meshgems_get_required_status_t callback, void* userData);
// Reads the mesh (an input surface through its callbacks) and writes its
// counts and bounding box as an information message.
meshgems_status_t meshgems_mesh_compute_statistics(meshgems_mesh_t* mesh);

// Result queries (1-based).
meshgems_status_t meshgems_mesh_get_vertex_count(meshgems_mesh_t* mesh, meshgems_integer* count);
meshgems_status_t meshgems_mesh_get_tetrahedron_count(meshgems_mesh_t* mesh, meshgems_integer* count);
meshgems_status_t meshgems_mesh_get_vertex_coordinates(meshgems_mesh_t* mesh, meshgems_integer vertex,
                                                       meshgems_real* xyz);
meshgems_status_t meshgems_mesh_get_tetrahedron_vertices(meshgems_mesh_t* mesh, meshgems_integer tetrahedron,
                                                         meshgems_integer* vertices);
// 1 for a regular tetrahedron, larger the flatter (h_max / inradius,
// normalised); a degenerate or inverted tetrahedron answers 1e30.
meshgems_status_t meshgems_mesh_get_tetrahedron_aspect_ratio(meshgems_mesh_t* mesh, meshgems_integer tetrahedron,
                                                             meshgems_real* ratio);
meshgems_status_t meshgems_mesh_get_tetrahedron_tag(meshgems_mesh_t* mesh, meshgems_integer tetrahedron,
                                                    meshgems_integer* tag);

// Size map.
meshgems_sizemap_t* meshgems_sizemap_new(meshgems_mesh_t* mesh, int kind, void* callback, void* userData);
void meshgems_sizemap_delete(meshgems_sizemap_t* sizemap);

// Tetra session.
meshgems_tetra_session_t* meshgems_tetra_session_new(meshgems_context_t* context);
void meshgems_tetra_session_delete(meshgems_tetra_session_t* session);
meshgems_status_t meshgems_tetra_set_surface_mesh(meshgems_tetra_session_t* session, meshgems_mesh_t* mesh);
meshgems_status_t meshgems_tetra_set_sizemap(meshgems_tetra_session_t* session, meshgems_sizemap_t* sizemap);
// Parameters by name and text value: "verbose", "sliver_angle",
// "max_error_count", "component" (0 all, 1 principal), "scale",
// "gradation", "max_size", "boundary_regeneration" ("standard", "safe"),
// "optimisation_level" (0..4), "max_dihedral_angle" (120..180 degrees, 150 by
// default: the generation's optimisation flips and smooths until no
// dihedral angle exceeds it, then created vertices of tetrahedra with a
// dihedral angle below 10 degrees are moved; 0 turns this sliver removal
// off).
meshgems_status_t meshgems_tetra_set_param(meshgems_tetra_session_t* session, const char* name, const char* value);
meshgems_status_t meshgems_tetra_compute_mesh(meshgems_tetra_session_t* session);
meshgems_status_t meshgems_tetra_mesh_boundary(meshgems_tetra_session_t* session);
meshgems_status_t meshgems_tetra_optimise_volume_regular(meshgems_tetra_session_t* session);
meshgems_status_t meshgems_tetra_optimise_volume_sliver(meshgems_tetra_session_t* session);
meshgems_status_t meshgems_tetra_optimise_volume_overconstrained(meshgems_tetra_session_t* session);
// The result mesh stays the session's; regain hands it back.
meshgems_status_t meshgems_tetra_get_mesh(meshgems_tetra_session_t* session, meshgems_mesh_t** mesh);
meshgems_status_t meshgems_tetra_regain_mesh(meshgems_tetra_session_t* session, meshgems_mesh_t* mesh);
meshgems_status_t meshgems_tetra_get_subdomain_count(meshgems_tetra_session_t* session, meshgems_integer* count);
const char* meshgems_tetra_get_version_string();

// Message numbers the layer itself emits (negative: errors, positive:
// warnings, 0: information).
enum {
    QOR_TETRA_MSG_TRIANGLE_INTERSECTS = -1005621,  // integers: triangle, its 3 vertices; real: its area
    QOR_TETRA_MSG_LOW_QUALITY_SKIN = -1005602,     // integers: the vertices concerned
    QOR_TETRA_MSG_OPEN_SKIN = -1003107,            // integers: end vertices of edges not used by two triangles
    QOR_TETRA_MSG_OUT_OF_MEMORY = -1000001,
    QOR_TETRA_MSG_INTERNAL_ERROR = -1009000,
    QOR_TETRA_MSG_BAD_INPUT = -1009001,            // integers: the offending vertex or triangle indices
    QOR_TETRA_MSG_POINT_ON_SKIN = -1009002,        // integers: inner points on or too close to the skin
};

// Scripted backend for tests.  While a script is set (process-wide), every
// generation call (compute_mesh, mesh_boundary) takes the next run of the
// script (the last one repeats): its messages go to the message callback,
// then, when `produceMesh` is set and the status is a success, the real
// generation runs; otherwise the call answers the scripted status with an
// empty result.  Calls and parameters are recorded.
struct qorTetraScriptMessage {
    int number = 0;
    std::string description;
    std::vector<int> integers;
    std::vector<double> reals;
};
struct qorTetraScriptRun {
    std::vector<qorTetraScriptMessage> messages;
    int status = MESHGEMS_STATUS_OK;
    bool produceMesh = true;
};
struct qorTetraScript {
    std::vector<qorTetraScriptRun> runs;
    std::string failingParameter;  // set_param of this name answers MESHGEMS_STATUS_ERROR
    std::string failingCall;       // this call name answers an error (or null)
    std::function<void()> beforeMessages;  // called before a run's messages
    // Recorded by the backend.
    std::vector<std::pair<std::string, std::string>> parameters;
    std::vector<std::string> calls;
    int generationCount = 0;
};
// Null restores the real backend.
void qorTetraSetScript(qorTetraScript* script);

#endif
