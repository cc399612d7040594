// Small helpers the face loading and the face flattening share.
#ifndef MESH_FACE_FLATTENING_H
#define MESH_FACE_FLATTENING_H

#include <cstdio>

#include "AbsPolyContainer.h"
#include "IFace.h"
#include "IMeshFace.h"
#include "qorDebugWrappers.h"
#include "qorDriverFrames.h"
#include "qorErrorReport.h"
#include "qorMeshToolFactory.h"
#include "qorReportChannels.h"
#include "qorUnmeshableCause.h"

namespace meshfaceflattening {

// The tool factory's meshing mode; 4 (flattening) without a factory.
inline int meshingMode()
{
    qorMeshToolFactory* pzTools = qorMeshToolFactory::getInstance();
    return pzTools ? pzTools->getMeshingMode() : 4;
}

// The hex-sweep flag the container's size-driven flattening takes.
inline int hexSweepFlag()
{
    return meshingMode() == 5 ? 1 : 0;
}

// The container's tolerance: the geometry face's abstraction tolerance, -1
// without a geometry face.
inline double abstractionTolerance(IMeshFace* face)
{
    IFace* pzGeom = face->queryGeomFace();
    return pzGeom ? pzGeom->queryAbstractionTolerance() : -1.0;
}

// The container's topology verdict 1 (wrong boundary count) or 2 (genus):
// the text to the debug print and the summary log, the status bits (the
// host hears of the face as failing to flatten, code 14) and, for the
// genus, the warning under the caller's tag.
inline void reportTopologyFailure(IMeshFace* face, int verdict, int boundaries, int genus, const char* tag)
{
    const int iFaceId = face->queryAppId();
    const qorUnmeshableCause zCause(14);
    char acText[96];
    if (verdict == 1) {
        std::snprintf(acText, sizeof(acText), "Failed to flatten Face %d -- face has %d boundaries\n", iFaceId,
                      boundaries);
        qorDebugPrintText(acText);
        qorLogPrintf("%s", acText);
        face->setMeshFaceStatus(0x100);
    } else {
        std::snprintf(acText, sizeof(acText), "Failed to flatten Face %d -- face has genus %d\n", iFaceId, genus);
        qorDebugPrintText(acText);
        qorLogPrintf("%s", acText);
        face->setMeshFaceStatus(0x100 | 0x200);
        REPORT_WARNING(tag, 133, iFaceId, 1);
    }
}

// The container's topology over the facets (and the seam chains given so
// far): topology built, option 16, the face's handle (null when the access
// gives none) and the verdict, a verdict of 1 or 2 reported under the
// caller's tag.
inline int checkContainerTopology(IMeshFace* face, TYX::PolyContainer::IAbsPolyContainer* container, void** handle,
                                  const char* tag)
{
    container->buildTopology();
    container->setOption(16, 0, 0);
    TYX::PolyContainer::IAbsPolyContainerAccess* pzAccess = qorQueryPolyContainerAccess();
    *handle = pzAccess ? pzAccess->getFaceHandle(container, face->queryAppId(), 0) : nullptr;
    int iBoundaries = -1;
    int iGenus = -1;
    const int iVerdict = container->checkTopology(*handle, &iBoundaries, &iGenus);
    if (iVerdict == 1 || iVerdict == 2)
        reportTopologyFailure(face, iVerdict, iBoundaries, iGenus, tag);
    return iVerdict;
}

}  // namespace meshfaceflattening

#endif
