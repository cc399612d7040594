// The record of host support interfaces through which the library reaches
// the host's geometry, options and reporting.
#ifndef QOR_SERVICES_H
#define QOR_SERVICES_H

#include "qor/qor_export.h"
#include "qor/qor_supports.h"

namespace TYX::CaeQor {

// 21 host interface pointers; the order is part of the exported interface.
// The record belongs to whoever made it; any member may be null.
struct MeshGeomSupportServices {
    IVertexSupport* pzVertexSupport = nullptr;
    IEdgeSupport* pzEdgeSupport = nullptr;
    IFaceSupport* pzFaceSupport = nullptr;
    IVolumeSupport* pzVolumeSupport = nullptr;
    IMeshVertexSupport* pzMeshVertexSupport = nullptr;
    IMeshEdgeSupport* pzMeshEdgeSupport = nullptr;
    IMeshFaceSupport* pzMeshFaceSupport = nullptr;
    IMeshVolumeSupport* pzMeshVolumeSupport = nullptr;
    IPatchSupport* pzPatchSupport = nullptr;
    IRepairVolumeSupport* pzRepairVolumeSupport = nullptr;
    IAnalysisSupport* pzAnalysisSupport = nullptr;
    IErrorHandler* pzErrorHandler = nullptr;
    IDebugSupport* pzDebugSupport = nullptr;
    IElementSupport* pzElementSupport = nullptr;
    IMeshOptionsSupport* pzMeshOptionsSupport = nullptr;
    IHybridMesherSupport* pzHybridMesherSupport = nullptr;
    IBLOptionsSupport* pzBLOptionsSupport = nullptr;
    IAmSupportMeshingSupport* pzAmSupport = nullptr;
    IVoxelizerSupport* pzVoxelizerSupport = nullptr;
    IMeshingFromFacetsSupport* pzMeshingFromFacetsSupport = nullptr;
    IPxbLibraryLoader* pzPxbLibraryLoader = nullptr;
};

}  // namespace TYX::CaeQor

#endif
