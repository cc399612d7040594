// Face utilities of the surface meshers' planar stage: the parameter area
// of a face, the coverage exemption and the spot-weld test of the
// store-back, and the virtual-face steps that are not built yet.
#include "CUtilMeshFace.h"

#include "IMeshFace.h"
#include "ITriangleMap.h"
#include "qor_error.h"

double CUtilMeshFace::queryParameterArea(IMeshFace* face)
{
    if (face == nullptr)
        return 0.0;
    ITriangleMap* map = face->getLoadedTriangleMap();
    double area = 0.0;
    if (map == nullptr || map->Compute2DArea(&area) != 0)
        return 0.0;
    return area;
}

bool CUtilMeshFace::isCoverageExempt(IMeshFace* /*face*/) { return false; }

bool CUtilMeshFace::hasSpotWelds(IMeshFace* face)
{
    return face != nullptr && face->queryNumInteriorHardPoints() > 0;
}

// A face becomes a strip in host patch mode through the strip-face mark of
// the narrow-strip detection; no other record of a face or host answer marks
// one, so no unmarked face is a candidate.
bool CUtilMeshFace::isPatchStripCandidate(IMeshFace* /*face*/) { return false; }

bool CUtilMeshFace::getVirtualFaceEdgeControlKind(IMeshFace* /*face*/, int* /*kind*/) { QOR_NOT_YET_BUILT(); }

int CUtilMeshFace::checkVirtualFaces(IMeshFace* /*face*/) { QOR_NOT_YET_BUILT(); }

int CUtilMeshFace::joinVirtualFaceMeshes(IMeshFace* /*face*/) { QOR_NOT_YET_BUILT(); }

int CUtilMeshFace::finishVirtualFaceMesh(IMeshFace* /*face*/) { QOR_NOT_YET_BUILT(); }
