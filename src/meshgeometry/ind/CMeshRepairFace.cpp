#include "CMeshRepairFace.h"

#include "qor_error.h"

CMeshRepairFace::CMeshRepairFace(int id, TYX::CaeQor::IMeshFaceSupport* faceSupport,
                                 TYX::CaeQor::IPatchSupport* patchSupport, IFace* repairFace)
    : AMeshSurface(id, faceSupport, patchSupport, repairFace)
{
    QOR_NOT_YET_BUILT();
}
