// The installed services record and one getter per member.  The record is
// not owned: installing or clearing never frees anything.
#ifndef QOR_SERVICES_REGISTRY_H
#define QOR_SERVICES_REGISTRY_H

#include "qor/qor_services.h"

namespace qorServices {

// The installed record, or null.
TYX::CaeQor::MeshGeomSupportServices* get();
// Installs a record (null allowed); the previous record is left untouched.
void set(TYX::CaeQor::MeshGeomSupportServices* services);
// Forgets the installed record.
void clear();

// Each getter answers null without a record, else the member as it stands.
TYX::CaeQor::IVertexSupport* getVertexSupport();
TYX::CaeQor::IEdgeSupport* getEdgeSupport();
TYX::CaeQor::IFaceSupport* getFaceSupport();
TYX::CaeQor::IVolumeSupport* getVolumeSupport();
TYX::CaeQor::IMeshVertexSupport* getMeshVertexSupport();
TYX::CaeQor::IMeshEdgeSupport* getMeshEdgeSupport();
TYX::CaeQor::IMeshFaceSupport* getMeshFaceSupport();
TYX::CaeQor::IMeshVolumeSupport* getMeshVolumeSupport();
TYX::CaeQor::IPatchSupport* getPatchSupport();
TYX::CaeQor::IRepairVolumeSupport* getRepairVolumeSupport();
TYX::CaeQor::IAnalysisSupport* getAnalysisSupport();
TYX::CaeQor::IErrorHandler* getErrorHandler();
TYX::CaeQor::IDebugSupport* getDebugSupport();
TYX::CaeQor::IElementSupport* getElementSupport();
TYX::CaeQor::IMeshOptionsSupport* getMeshOptionsSupport();
TYX::CaeQor::IHybridMesherSupport* getHybridMesherSupport();
TYX::CaeQor::IBLOptionsSupport* getBLOptionsSupport();
TYX::CaeQor::IAmSupportMeshingSupport* getAmSupport();
TYX::CaeQor::IVoxelizerSupport* getVoxelizerSupport();
TYX::CaeQor::IMeshingFromFacetsSupport* getMeshingFromFacetsSupport();
TYX::CaeQor::IPxbLibraryLoader* getPxbLibraryLoader();

}  // namespace qorServices

#endif
