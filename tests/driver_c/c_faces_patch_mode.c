/* The four-face C host (c_faces.c, unchanged) run with the mesh options
 * answering 1 to the host patch-mode question: qorInit is wrapped at link
 * time and sets the answer on the installed model before the library asks
 * it.  A face request in host patch mode also writes the surface mesh
 * universal file into the report directory (QOR_REPORT; "qor-" before the
 * name, the C host giving no model name), which a request outside that
 * mode never does: qorMeshFaces is wrapped too, and a request that answers
 * 0 without having written the file answers -1 instead. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <stddef.h>

#include "ReferenceHostC.h"
#include "qor/qor.h"

int __real_qorInit(const struct QOR_TzVertexSupportTable* vertexTable,
                   const struct QOR_TzEdgeSupportTable* edgeTable, const struct QOR_TzFaceSupportTable* faceTable,
                   const struct QOR_TzVolumeSupportTable* volumeTable,
                   const struct QOR_TzMeshVertexSupportTable* meshVertexTable,
                   const struct QOR_TzMeshEdgeSupportTable* meshEdgeTable,
                   const struct QOR_TzMeshFaceSupportTable* meshFaceTable,
                   const struct QOR_TzPatchSupportTable* patchTable,
                   const struct QOR_TzMeshVolumeSupportTable* meshVolumeTable,
                   const struct QOR_TzRepairVolumeSupportTable* repairVolumeTable,
                   const struct QOR_TzAnalysisSupportTable* analysisTable,
                   const struct QOR_TzErrorSupportTable* errorTable,
                   const struct QOR_TzDebugSupportTable* debugTable,
                   const struct QOR_TzElementSupportTable* elementTable,
                   const struct QOR_TzMeshOptionsSupportTable* meshOptionsTable,
                   const struct QOR_TzHybridMesherSupportTable* hybridMesherTable,
                   const struct QOR_TzBLOptionsSupportTable* blOptionsTable, QOR_AmSupport* amSupport,
                   QOR_MeshingFromFacetsSupport* meshingFromFacetsSupport, QOR_PxbLibraryLoader* pxbLibraryLoader);
int __wrap_qorInit(const struct QOR_TzVertexSupportTable* vertexTable,
                   const struct QOR_TzEdgeSupportTable* edgeTable, const struct QOR_TzFaceSupportTable* faceTable,
                   const struct QOR_TzVolumeSupportTable* volumeTable,
                   const struct QOR_TzMeshVertexSupportTable* meshVertexTable,
                   const struct QOR_TzMeshEdgeSupportTable* meshEdgeTable,
                   const struct QOR_TzMeshFaceSupportTable* meshFaceTable,
                   const struct QOR_TzPatchSupportTable* patchTable,
                   const struct QOR_TzMeshVolumeSupportTable* meshVolumeTable,
                   const struct QOR_TzRepairVolumeSupportTable* repairVolumeTable,
                   const struct QOR_TzAnalysisSupportTable* analysisTable,
                   const struct QOR_TzErrorSupportTable* errorTable,
                   const struct QOR_TzDebugSupportTable* debugTable,
                   const struct QOR_TzElementSupportTable* elementTable,
                   const struct QOR_TzMeshOptionsSupportTable* meshOptionsTable,
                   const struct QOR_TzHybridMesherSupportTable* hybridMesherTable,
                   const struct QOR_TzBLOptionsSupportTable* blOptionsTable, QOR_AmSupport* amSupport,
                   QOR_MeshingFromFacetsSupport* meshingFromFacetsSupport, QOR_PxbLibraryLoader* pxbLibraryLoader);

int __wrap_qorInit(const struct QOR_TzVertexSupportTable* vertexTable,
                   const struct QOR_TzEdgeSupportTable* edgeTable, const struct QOR_TzFaceSupportTable* faceTable,
                   const struct QOR_TzVolumeSupportTable* volumeTable,
                   const struct QOR_TzMeshVertexSupportTable* meshVertexTable,
                   const struct QOR_TzMeshEdgeSupportTable* meshEdgeTable,
                   const struct QOR_TzMeshFaceSupportTable* meshFaceTable,
                   const struct QOR_TzPatchSupportTable* patchTable,
                   const struct QOR_TzMeshVolumeSupportTable* meshVolumeTable,
                   const struct QOR_TzRepairVolumeSupportTable* repairVolumeTable,
                   const struct QOR_TzAnalysisSupportTable* analysisTable,
                   const struct QOR_TzErrorSupportTable* errorTable,
                   const struct QOR_TzDebugSupportTable* debugTable,
                   const struct QOR_TzElementSupportTable* elementTable,
                   const struct QOR_TzMeshOptionsSupportTable* meshOptionsTable,
                   const struct QOR_TzHybridMesherSupportTable* hybridMesherTable,
                   const struct QOR_TzBLOptionsSupportTable* blOptionsTable, QOR_AmSupport* amSupport,
                   QOR_MeshingFromFacetsSupport* meshingFromFacetsSupport, QOR_PxbLibraryLoader* pxbLibraryLoader)
{
    qorhostCSetHostPatchMode(1);
    return __real_qorInit(vertexTable, edgeTable, faceTable, volumeTable, meshVertexTable, meshEdgeTable,
                          meshFaceTable, patchTable, meshVolumeTable, repairVolumeTable, analysisTable, errorTable,
                          debugTable, elementTable, meshOptionsTable, hybridMesherTable, blOptionsTable, amSupport,
                          meshingFromFacetsSupport, pxbLibraryLoader);
}

int __real_qorMeshFaces(int count, const int* faceIds);
int __wrap_qorMeshFaces(int count, const int* faceIds);

int __wrap_qorMeshFaces(int count, const int* faceIds)
{
    const char* dir = getenv("QOR_REPORT");
    char path[4096];
    FILE* file;
    int code;
    if (dir == NULL || strlen(dir) + 32 > sizeof path)
        return -1;
    snprintf(path, sizeof path, "%s/qor-SurfaceMesh.unv", dir);
    remove(path);
    code = __real_qorMeshFaces(count, faceIds);
    if (code != 0)
        return code;
    file = fopen(path, "r");
    if (file == NULL) {
        fprintf(stderr, "no surface mesh file %s after the request\n", path);
        return -1;
    }
    fclose(file);
    return 0;
}
