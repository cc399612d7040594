// The regions a volume is filled in: the envelopes that the hybrid hex and
// boundary-layer meshers leave, or the volume's own skin.  The layer and
// hybrid meshers are read only when a request made them.
#include <memory>
#include <vector>

#include "IMeshVolume.h"
#include "INode.h"
#include "qorBoundaryLayerMesher.h"
#include "qorHybridHexMesher.h"
#include "qorINRIATetMesher.h"
#include "qorVolumeMesherAdaptor.h"
#include "qorVolumeMesherOptions.h"
#include "qor_InpMesh_Tria.h"
#include "qor_error.h"

namespace {

// Decides how many regions a volume has and builds the skin record for each. The hybrid mesher's
// envelopes come first, then the boundary-layer envelope, then the input mesh of the volume
// itself. Both helper meshers are reached through guards that give null unless an instance exists
// and is switched on, so callers need only one null test. Hard points join the envelope nodes
// before the record is built.
qorHybridHexMesher* hybridMesherWhenOn()
{
    if (!qorHybridHexMesher::hasInstance())
        return nullptr;
    qorHybridHexMesher* pzHybrid = qorHybridHexMesher::getInstance();
    return pzHybrid != nullptr && pzHybrid->isHybridOn() ? pzHybrid : nullptr;
}

// Null covers both a mesher that was never made and one whose global layer switch is off.
qorBoundaryLayerMesher* layerMesherWhenOn()
{
    if (!qorBoundaryLayerMesher::hasInstance())
        return nullptr;
    qorBoundaryLayerMesher* pzLayers = qorBoundaryLayerMesher::getInstance();
    return pzLayers != nullptr && pzLayers->queryGlobalBoundaryLayer() ? pzLayers : nullptr;
}

// An envelope's pyramid transitions need element faces on the new solids.
void enableElementFacesForTransitions()
{
    if (!qorBoundaryLayerMesher::hasInstance() || !qorBoundaryLayerMesher::getInstance()->queryTransitionPyramids())
        return;
    if (qorVolumeMesherOptions* pzOptions = qorVolumeMesherOptions::getInstance())
        pzOptions->setElementFaceSwitchOn();
}

// The skin record of an envelope; null for an empty one.
qor_InpMesh_Tria* envelopeSkin(std::vector<INode*>& nodes, const std::vector<int>& triangles, int hardPoints)
{
    // At least one node and one whole triangle are needed; an empty envelope is answered with
    // null, not reported as an error.
    if (nodes.empty() || triangles.size() < 3)
        return nullptr;
    auto pzSkin = std::make_unique<qor_InpMesh_Tria>();
    pzSkin->Constr(static_cast<int>(nodes.size()), static_cast<int>(triangles.size() / 3), nodes.data(),
                   triangles.data(), hardPoints);
    // Ownership passes to the caller here; until then the record is freed if Constr throws.
    return pzSkin.release();
}

}  // namespace

// Without hybrid envelopes there is one region, whether or not boundary layers exist.
int qorINRIATetMesher::queryNumRegions(IMeshVolume* volume)
{
    if (qorHybridHexMesher* pzHybrid = hybridMesherWhenOn(); pzHybrid != nullptr && pzHybrid->HasEnvelopes(volume))
        return pzHybrid->GetNumEnvelopes(volume, 0);
    return 1;
}

// The region number matters only for hybrid envelopes. A result of 0 can come with a null skin
// when an envelope is empty, so callers have to check both.
int qorINRIATetMesher::buildRegionSkin(IMeshVolume* volume, int region, qor_InpMesh_Tria** skin)
{
    *skin = nullptr;
    if (qorHybridHexMesher* pzHybrid = hybridMesherWhenOn(); pzHybrid != nullptr && pzHybrid->HasEnvelopes(volume)) {
        std::vector<INode*> zNodes;
        std::vector<int> zTriangles;
        pzHybrid->GetTetMeshEnvelope(volume, region, zNodes, zTriangles);
        std::vector<INode*> zHardPoints;
        const int iHardPoints = pzHybrid->AddHardPointsToEnvelope(volume, region, zNodes, zHardPoints);
        // This path does not go through createVolumeHardPoints, so the points are recorded here;
        // otherwise removeUnusedHardPoints would not know them.
        m_zHardPoints.insert(m_zHardPoints.end(), zHardPoints.begin(), zHardPoints.end());
        enableElementFacesForTransitions();
        *skin = envelopeSkin(zNodes, zTriangles, iHardPoints);
        return 0;
    }
    if (qorBoundaryLayerMesher* pzLayers = layerMesherWhenOn(); pzLayers != nullptr && pzLayers->HasBoundaryLayer(volume)) {
        std::vector<INode*> zNodes;
        std::vector<int> zTriangles;
        pzLayers->GetTetMeshEnvelope(volume, zNodes, zTriangles);
        // Coordinates and ids are gathered before the next call appends hard points to zNodes, so
        // they describe the envelope alone. The ids are needed because the triangles name nodes by
        // id.
        std::vector<double> zCoordinates(3 * zNodes.size());
        std::vector<int> zIds(zNodes.size());
        for (size_t i = 0; i < zNodes.size(); ++i) {
            zNodes[i]->queryCoordinates(&zCoordinates[3 * i]);
            zIds[i] = zNodes[i]->queryId();
        }
        const int iHardPoints = createVolumeHardPoints(volume, &zCoordinates, &zTriangles, &zIds, zNodes);
        enableElementFacesForTransitions();
        *skin = envelopeSkin(zNodes, zTriangles, iHardPoints);
        return 0;
    }
    return getInputMeshFromQOR(volume, skin);
}

void qorINRIATetMesher::restartHybridMeshing(IMeshVolume* volume)
{
    // The adaptor takes a count and an array, so the single volume is passed by its address.
    if (hybridMesherWhenOn() != nullptr)
        qorVolumeMesherAdaptor::startHybridHexMeshing(1, &volume);
}
