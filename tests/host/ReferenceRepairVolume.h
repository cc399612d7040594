// A repair volume over faces of a reference model, assembled the way the
// mesh-geometry factory assembles one but with faces that are not
// flattened on creation: the volume (host id `id`, over the host's
// repair-volume support) is registered in both workspaces, and the mesh
// face of each host face id is made (or found) and added in the given
// order.  For tests that need a repair volume in a build without face
// flattening.
#ifndef QOR_REFERENCE_REPAIR_VOLUME_H
#define QOR_REFERENCE_REPAIR_VOLUME_H

#include <vector>

#include "CAppWorkSpace.h"
#include "CFeWorkSpace.h"
#include "CMeshGeomFactory.h"
#include "CMeshRepairVolume.h"
#include "IMeshFace.h"
#include "ReferenceHost.h"

namespace qorhost {

// Null when the id is taken or the workspaces or factory are missing.
inline CMeshRepairVolume* assembleRepairVolume(ReferenceHost& host, int id, const std::vector<int>& faceIds)
{
    CFeWorkSpace* fe = CFeWorkSpace::getInstance();
    CAppWorkSpace* app = CAppWorkSpace::getInstance();
    CMeshGeomFactory* factory = CMeshGeomFactory::getInstance();
    if (!fe || !app || !factory || app->findMeshVolume(id))
        return nullptr;
    auto* volume = new CMeshRepairVolume(id, &host.repairVolume);
    if (!fe->addMeshVolume(volume)) {
        delete volume;
        return nullptr;
    }
    app->addMeshVolume(volume);
    for (int faceId : faceIds)
        if (IMeshFace* face = factory->getMeshSurface(faceId, 0, 0))
            volume->addFace(face);
    return volume;
}

}  // namespace qorhost

#endif
