/*
 * Keeps one pointer to the services record and hands out the record's members through small
 * getters. Each getter reads the pointer anew at every call, so a change made by set or clear
 * shows at the next call, while a service pointer fetched earlier still belongs to the old record.
 */
#include "qorServices.h"

using namespace TYX::CaeQor;

namespace {

// Process-wide; read and written on the library's thread only.
MeshGeomSupportServices* g_pzServices = nullptr;

}  // namespace

namespace qorServices {

MeshGeomSupportServices* get()
{
    return g_pzServices;
}

// Overwrites the old pointer without a trace; a caller that wants to put the previous record back
// must fetch it with get first.
void set(MeshGeomSupportServices* services)
{
    g_pzServices = services;
}

void clear()
{
    g_pzServices = nullptr;
}

// The null test lets getters be called before set and after clear. A new service needs the record
// member, a line below and a declaration in the header.
#define QOR_SERVICES_GETTER(Type, Getter, Member)             \
    Type* Getter()                                            \
    {                                                         \
        return g_pzServices ? g_pzServices->Member : nullptr; \
    }

// Expands to a function getVertexSupport that returns pzVertexSupport.
QOR_SERVICES_GETTER(IVertexSupport, getVertexSupport, pzVertexSupport)
QOR_SERVICES_GETTER(IEdgeSupport, getEdgeSupport, pzEdgeSupport)
QOR_SERVICES_GETTER(IFaceSupport, getFaceSupport, pzFaceSupport)
QOR_SERVICES_GETTER(IVolumeSupport, getVolumeSupport, pzVolumeSupport)
QOR_SERVICES_GETTER(IMeshVertexSupport, getMeshVertexSupport, pzMeshVertexSupport)
QOR_SERVICES_GETTER(IMeshEdgeSupport, getMeshEdgeSupport, pzMeshEdgeSupport)
QOR_SERVICES_GETTER(IMeshFaceSupport, getMeshFaceSupport, pzMeshFaceSupport)
QOR_SERVICES_GETTER(IMeshVolumeSupport, getMeshVolumeSupport, pzMeshVolumeSupport)
QOR_SERVICES_GETTER(IPatchSupport, getPatchSupport, pzPatchSupport)
QOR_SERVICES_GETTER(IRepairVolumeSupport, getRepairVolumeSupport, pzRepairVolumeSupport)
QOR_SERVICES_GETTER(IAnalysisSupport, getAnalysisSupport, pzAnalysisSupport)
QOR_SERVICES_GETTER(IErrorHandler, getErrorHandler, pzErrorHandler)
QOR_SERVICES_GETTER(IDebugSupport, getDebugSupport, pzDebugSupport)
QOR_SERVICES_GETTER(IElementSupport, getElementSupport, pzElementSupport)
QOR_SERVICES_GETTER(IMeshOptionsSupport, getMeshOptionsSupport, pzMeshOptionsSupport)
QOR_SERVICES_GETTER(IHybridMesherSupport, getHybridMesherSupport, pzHybridMesherSupport)
QOR_SERVICES_GETTER(IBLOptionsSupport, getBLOptionsSupport, pzBLOptionsSupport)
QOR_SERVICES_GETTER(IAmSupportMeshingSupport, getAmSupport, pzAmSupport)
QOR_SERVICES_GETTER(IVoxelizerSupport, getVoxelizerSupport, pzVoxelizerSupport)
QOR_SERVICES_GETTER(IMeshingFromFacetsSupport, getMeshingFromFacetsSupport, pzMeshingFromFacetsSupport)
QOR_SERVICES_GETTER(IPxbLibraryLoader, getPxbLibraryLoader, pzPxbLibraryLoader)

#undef QOR_SERVICES_GETTER

}  // namespace qorServices
