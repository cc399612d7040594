// The calling interface between libqor and the mesh toolkit: a root record of
// function tables that the toolkit library hands out through a getter.  Slot
// order and argument order are fixed; a slot marked reserved is never called
// by libqor and may hold anything.  Every toolkit object is an opaque 64-bit
// handle.  The same header is compiled into libqor and into the toolkit
// library (platform/pxbtoolkit), so both agree on the layout.
#ifndef QOR_PXB_DISPATCH_TABLES_H
#define QOR_PXB_DISPATCH_TABLES_H

#include <cstdint>

extern "C" {

typedef uint64_t PxbHandle;          // surface mesh, settings node or operation
typedef PxbHandle PxbSurfaceMeshHandle;
typedef PxbHandle PxbNode;           // settings node; a tree's root is a node too
typedef PxbHandle PxbOperationHandle;

struct PxbDispatchTables;

// Called by the toolkit while it runs; true asks it to stop.
typedef bool (*PxbInterruptCallback)();

// Surface-mesh queries (root slot 4, slot 12); the mesh handle comes first.
struct PxbSurfaceMeshQueries {
    unsigned (*numVertices)(PxbSurfaceMeshHandle);                                   // 0
    void* reserved1;                                                                  // 1
    void* reserved2;                                                                  // 2
    unsigned (*numEdges)(PxbSurfaceMeshHandle);                                      // 3 feature edges
    unsigned (*numFaces)(PxbSurfaceMeshHandle);                                      // 4 triangles
    unsigned (*maxVertexId)(PxbSurfaceMeshHandle);                                   // 5
    unsigned (*maxEdgeId)(PxbSurfaceMeshHandle);                                     // 6
    unsigned (*maxFaceId)(PxbSurfaceMeshHandle);                                     // 7
    bool (*getVertex)(PxbSurfaceMeshHandle, unsigned id, double xyz[3], unsigned* tag);          // 8
    bool (*getEdge)(PxbSurfaceMeshHandle, unsigned id, unsigned vertexIds[2], unsigned* tag);     // 9
    void* reserved10;                                                                 // 10
    // The second and third arguments are always 3 and 0.
    bool (*getFace)(PxbSurfaceMeshHandle, unsigned id, unsigned numCorners, unsigned reserved,
                    unsigned vertexIds[3], unsigned* tag);                            // 11
};

// Surface-mesh edits (root slot 4, slot 13); false means refused.
struct PxbSurfaceMeshEdits {
    bool (*createVertex)(PxbSurfaceMeshHandle, unsigned id, const double xyz[3], unsigned tag);            // 0
    bool (*createFeatureEdge)(PxbSurfaceMeshHandle, unsigned id, const unsigned vertexIds[2], unsigned tag); // 1
    // With an existing face id the face gets the new tag.
    bool (*createFace)(PxbSurfaceMeshHandle, unsigned id, const unsigned vertexIds[3], unsigned tag);       // 2
};

// Surface meshes (root slot 4).
struct PxbSurfaceMeshFunctions {
    void* reserved0;                                                                  // 0
    PxbSurfaceMeshHandle (*create)(void* reservedNull);                               // 1
    void (*destroy)(PxbSurfaceMeshHandle);                                            // 2
    unsigned (*firstId)(PxbSurfaceMeshHandle);                                        // 3
    void* reserved4;                                                                  // 4
    void* reserved5;                                                                  // 5
    void* reserved6;                                                                  // 6
    void* reserved7;                                                                  // 7
    unsigned (*numIntersections)(PxbSurfaceMeshHandle);                               // 8
    int (*getIntersection)(PxbSurfaceMeshHandle, unsigned index, double location[3], unsigned* edgeId,
                           unsigned* faceId);                                         // 9
    int (*orientConsistently)(PxbSurfaceMeshHandle);                                  // 10 faces reversed
    void (*commit)(PxbSurfaceMeshHandle);                                             // 11
    const PxbSurfaceMeshQueries* queries;                                             // 12
    const PxbSurfaceMeshEdits* edits;                                                 // 13
};

// Settings trees and status reports (root slot 5); the node comes first.
struct PxbSettingsFunctions {
    void* reserved0;                                                                  // 0
    PxbNode (*create)();                                                              // 1 new tree's root
    void (*destroy)(PxbNode root);                                                    // 2
    void* reserved3;                                                                  // 3
    void* reserved4;                                                                  // 4
    bool (*isActive)(PxbNode);                                                        // 5
    void* reserved6;                                                                  // 6
    void* reserved7;                                                                  // 7
    void* reserved8;                                                                  // 8
    void (*setBool)(PxbNode, bool);                                                   // 9
    void* reserved10;                                                                 // 10
    void* reserved11;                                                                 // 11
    bool (*getInt)(PxbNode, int* value);                                              // 12 true when read
    void (*setInt)(PxbNode, int);                                                     // 13
    void* reserved14;                                                                 // 14
    void (*setDouble)(PxbNode, double);                                               // 15
    void* reserved16;                                                                 // 16
    void (*setVector)(PxbNode, const double xyz[3]);                                  // 17
    // The text stays owned by the tree; null when the node holds none.
    bool (*getString)(PxbNode, const char** text);                                    // 18
    void (*setString)(PxbNode, const char* text);                                     // 19
    int (*listSize)(PxbNode list);                                                    // 20
    void* reserved21;                                                                 // 21
    PxbNode (*listItem)(PxbNode list, int index);                                     // 22
    PxbNode (*appendItem)(PxbNode list);                                              // 23
    void* reserved24;                                                                 // 24
    void* reserved25;                                                                 // 25
    PxbNode (*option)(PxbNode, int key);                                              // 26
    PxbNode (*findChildByName)(PxbNode, const char* name);                            // 27 on status reports
    PxbNode (*childByName)(PxbNode, const char* name);                                // 28 on settings trees
    PxbNode (*group)(PxbNode, int key);                                               // 29
    PxbNode (*addListEntry)(PxbNode list, int typeKey, const char* nameOrNull);       // 30
    const char* (*keyName)(PxbNode, int key);                                         // 31
};

// A status report: the tables its node is read with, and the node.
struct PxbStatusReport {
    const PxbDispatchTables* tables;
    PxbNode node;
};

// Remesher operations (root slot 6).
struct PxbRemesherFunctions {
    void* reserved0;                                                                  // 0
    PxbOperationHandle (*create)(PxbNode settingsRoot, PxbSurfaceMeshHandle input,
                                 PxbSurfaceMeshHandle output);                        // 1
    void (*destroy)(PxbOperationHandle);                                              // 2
    void (*setCallback)(PxbOperationHandle, PxbInterruptCallback, void* userData);    // 3
    int (*slot4)(PxbOperationHandle, void*, void*);                                   // 4 not called by libqor
    int (*execute)(PxbOperationHandle);                                               // 5 status, 0 = success
    PxbStatusReport* (*statusReport)(PxbStatusReport* result, PxbOperationHandle);    // 6
    int (*slot7)(PxbOperationHandle, void*, void*);                                   // 7 not called by libqor
};

// The root record.
struct PxbDispatchTables {
    void* reserved0;                                                                  // 0
    const char* (*getVersion)();                                                      // 1
    int (*slot2)(int, void*);                                                         // 2 forwarded only
    int (*slot3)(void* operation, void*, void*);                                      // 3 forwarded only
    const PxbSurfaceMeshFunctions* surfaceMesh;                                       // 4
    const PxbSettingsFunctions* settings;                                             // 5
    const PxbRemesherFunctions* remesher;                                             // 6
};

// The getter a toolkit library exports; it answers the same record each time.
typedef const PxbDispatchTables* (*PxbGetDispatchTablesFunction)();

}  // extern "C"

static_assert(sizeof(PxbStatusReport) == 16, "a status report is two 8-byte words");
static_assert(sizeof(PxbDispatchTables) == 7 * sizeof(void*), "root record slots 0-6");

#endif
