/* The four-face C host (c_faces.c, unchanged) run with the mesh options
 * answering 1 to the host patch-mode question: qorInit is wrapped at link
 * time and sets the answer on the installed model before the library asks
 * it. */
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
