/*
 * Links a volume to its faces in both directions and reads the faces back from its bounds.
 */
#include "CVolume.h"

#include "IFace.h"

CVolume::CVolume(int id, int appId, TYX::CaeQor::IVolumeSupport* support)
    : ATopology(id, appId), m_pzSupport(support)
{
}

int CVolume::queryUserId() { return m_pzSupport->queryUserId(queryAppId()); }

int CVolume::queryNumFaces() { return queryNumBounds(); }

int CVolume::queryFaces(IFace** faces)
{
    int n = 0;
    for (ITopology* bound : queryBounds())
        if (IFace* f = dynamic_cast<IFace*>(bound))
            faces[n++] = f;
    return n;
}

void CVolume::addFace(IFace* face)
{
    // A null face casts to null and is ignored.
    ITopology* t = dynamic_cast<ITopology*>(face);
    if (!t)
        return;
    addBound(t);
    // Lets the face list this volume in queryVolumes.
    face->addVolume(this);
}
