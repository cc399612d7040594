// The mesh volume's mesh removal, its node list over the faces, the layer
// count, the face scale and the bounding volumes.
#include <algorithm>
#include <vector>

#include "CMeshVolume.h"
#include "IElement.h"
#include "IMeshFace.h"
#include "INode.h"
#include "qorBoundingVolumeLoad.h"
#include "qorRunState.h"
#include "qorServices.h"

using TYX::CaeQor::qorBoundingVolumeData;

// ---- mesh removal

int CMeshVolume::deleteMesh()
{
    if (m_zElements.empty())
        return 0;
    int result = 0;
    bool elementsDone = false;
    try {
        result = releaseListedElements();
        elementsDone = true;

        if (m_zNodes.empty()) {
            result = 0;
        } else {
            NodeList nodes;
            nodes.swap(m_zNodes);
            for (INode* node : nodes) {
                if (!node)
                    continue;
                // A node of this volume that nothing holds any more is
                // destroyed once it has left the database; any other node
                // is only taken out of the database.
                if (node->queryGeometry() == static_cast<IMeshGeometry*>(this) && node->release() == 0)
                    delete node;
                else
                    deleteNode(node);
            }
        }
    } catch (int code) {
        result = code;
    } catch (...) {
    }
    if (elementsDone && result == 0)
        m_iStatus = 1;
    return result;
}

// ---- nodes of the volume and its faces

int CMeshVolume::queryNumMeshNodes()
{
    return listMeshNodes(nullptr);
}

int CMeshVolume::getMeshNodes(INode** out)
{
    return listMeshNodes(out);
}

// ---- layers

// A count kept from an earlier answer stands unless the sweep in progress
// set its own; else the host's division count, or the count found from the
// sweep sides.  Only a count of 1 or more is kept.
int CMeshVolume::queryNumLayers()
{
    const int sweepLayers = qorRunState::getSweepSourceFaceId();
    int found = 0;
    if (m_iNumLayers > 0) {
        found = sweepLayers;
    } else {
        found = queryDivisionCount();
        if (found <= 0)
            found = computeNumLayers();
        if (sweepLayers != 0)
            found = sweepLayers;
    }
    if (found < 1)
        return m_iNumLayers;
    m_iNumLayers = found;
    return m_iNumLayers;
}

// The host's sweep division count from its mesh options; 0 without them.
int CMeshVolume::queryDivisionCount()
{
    TYX::CaeQor::IMeshOptionsSupport* options = qorServices::getMeshOptionsSupport();
    return options ? options->querySweepSmoothing() : 0;
}

// ---- face scale

void CMeshVolume::setFaceScale(double scale)
{
    m_dFaceScale = scale;
    if (scale == 1.0)
        resetFaceScales();
}

void CMeshVolume::resetFaceScales()
{
    for (IMeshFace* face : getFaceVector())
        if (face)
            face->setSizeScale(1.0);
}

// ---- bounding volumes

int CMeshVolume::getBoundingVolumes(std::vector<qorBoundingVolumeData>& out)
{
    loadBoundingVolumes();
    out = m_zBoundingVolumes;
    return static_cast<int>(out.size());
}

bool CMeshVolume::hasBoundingVolumes()
{
    loadBoundingVolumes();
    return !m_zBoundingVolumes.empty();
}

// Once per volume, even when the host has none or the load fails.
void CMeshVolume::loadBoundingVolumes()
{
    if (m_bBoundingVolumesLoaded != 0)
        return;
    m_bBoundingVolumesLoaded = 1;
    qorLoadDistinctBoundingVolumes(m_pSupport, queryAppId(), m_zBoundingVolumes);
}
