/* For C hosts of the test suite that wrap qorInit at link time
 * (--wrap=qorInit) to hand the library something the program does not:
 * qorInit's parameters and arguments once, and both declarations. */
#ifndef QOR_C_WRAP_INIT_H
#define QOR_C_WRAP_INIT_H

#include "qor/qor.h"

/* Holds the signature of qorInit as two macros, so that a wrapper can be defined with the first
   and pass everything on with the second. Between the two it may replace any of the twenty
   pointers by its parameter name. Both lists must keep the same names in the same order as qorInit
   itself. */
#define QORC_INIT_PARAMS                                                                                          \
    const struct QOR_TzVertexSupportTable *vertexTable, const struct QOR_TzEdgeSupportTable *edgeTable,            \
        const struct QOR_TzFaceSupportTable *faceTable, const struct QOR_TzVolumeSupportTable *volumeTable,        \
        const struct QOR_TzMeshVertexSupportTable *meshVertexTable,                                               \
        const struct QOR_TzMeshEdgeSupportTable *meshEdgeTable,                                                   \
        const struct QOR_TzMeshFaceSupportTable *meshFaceTable, const struct QOR_TzPatchSupportTable *patchTable, \
        const struct QOR_TzMeshVolumeSupportTable *meshVolumeTable,                                               \
        const struct QOR_TzRepairVolumeSupportTable *repairVolumeTable,                                           \
        const struct QOR_TzAnalysisSupportTable *analysisTable, const struct QOR_TzErrorSupportTable *errorTable, \
        const struct QOR_TzDebugSupportTable *debugTable, const struct QOR_TzElementSupportTable *elementTable,    \
        const struct QOR_TzMeshOptionsSupportTable *meshOptionsTable,                                             \
        const struct QOR_TzHybridMesherSupportTable *hybridMesherTable,                                           \
        const struct QOR_TzBLOptionsSupportTable *blOptionsTable, QOR_AmSupport *amSupport,                       \
        QOR_MeshingFromFacetsSupport *meshingFromFacetsSupport, QOR_PxbLibraryLoader *pxbLibraryLoader

/* Expands to the bare names declared by QORC_INIT_PARAMS, so it only compiles inside a function
   that has those parameters. */
#define QORC_INIT_ARGS                                                                                            \
    vertexTable, edgeTable, faceTable, volumeTable, meshVertexTable, meshEdgeTable, meshFaceTable, patchTable,    \
        meshVolumeTable, repairVolumeTable, analysisTable, errorTable, debugTable, elementTable, meshOptionsTable, \
        hybridMesherTable, blOptionsTable, amSupport, meshingFromFacetsSupport, pxbLibraryLoader

/* With --wrap=qorInit the linker resolves this name to the library's own qorInit; a host calls it
   and does not define it. */
int __real_qorInit(QORC_INIT_PARAMS);
/* The host defines this one. Undefined references to qorInit are bound to it, so the program's
   ordinary call arrives here first. */
int __wrap_qorInit(QORC_INIT_PARAMS);

#endif
