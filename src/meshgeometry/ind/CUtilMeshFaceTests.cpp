// Small read-only tests of a face that decide its meshing route: explicit
// counts and sizes, feature abstraction, the patch-remesh record, the
// minimum element size and virtual faces not listed on their base face.
#include <algorithm>
#include <vector>

#include "CUtilMeshFace.h"
#include "IFace.h"
#include "IMeshFace.h"
#include "qorMeshToolFactory.h"
#include "qorOptionCache.h"
#include "qorRunState.h"

namespace {

bool isCylindricalFace(IMeshFace* face)
{
    IFace* geometry = face->queryGeomFace();
    return geometry != nullptr && geometry->isCylindrical() == 1;
}

// The count and size the host gives on the surface of a fillet or
// cylindrical face (the count across it, the value along it).
int surfaceElementCount(IMeshFace* face) { return face->queryFilletElementCount(nullptr); }
double surfaceElementSize(IMeshFace* face) { return face->queryFilletValue(); }

// A face of host kind 1 with an explicit element count of its own.
bool hasExplicitFaceControls(IMeshFace* face)
{
    int kind = 0;
    return face->queryHostShape(&kind) && kind == 1 && face->queryLoopElementCount() > 0;
}

// Whether the meshing mode lets feature abstraction apply: always in
// tetrahedral meshing, by the host's option in surface meshing, else never.
int abstractionByMode(int mode)
{
    if (mode == 4)
        return 1;
    if (mode != 3)
        return 0;
    return qorOptionCache::getFeatureAbstraction() != 0 ? 1 : 0;
}

bool hasNoSurfaceCountOrSize(IMeshFace* face)
{
    return surfaceElementCount(face) < 1 && !(surfaceElementSize(face) > 0.0);
}

}  // namespace

bool CUtilMeshFace::hasKind4EdgeRecord(IMeshFace* face) { return qorRunState::classifyPatchRemeshMode(face) == 2; }

bool CUtilMeshFace::hasExplicitCountOrSize(IMeshFace* face)
{
    if (face->queryLoopElementCount() >= 1 || face->queryLoopElementSize() > 0.0)
        return true;
    if (!isCylindricalFace(face))
        return false;
    return surfaceElementCount(face) >= 1 || surfaceElementSize(face) > 0.0;
}

int CUtilMeshFace::allowsFeatureAbstraction(IMeshFace* face)
{
    qorMeshToolFactory* tools = qorMeshToolFactory::getInstance();
    const int mode = tools != nullptr ? tools->getMeshingMode() : 4;
    if (isCylindricalFace(face)) {
        if (hasNoSurfaceCountOrSize(face))
            return 1;
        return abstractionByMode(mode);
    }
    if (!face->isFillet())
        return 1;
    return abstractionByMode(mode);
}

int CUtilMeshFace::allowsFeatureAbstractionWithCounts(IMeshFace* face)
{
    qorMeshToolFactory* tools = qorMeshToolFactory::getInstance();
    if (tools == nullptr)
        return 1;
    const int mode = tools->getMeshingMode();
    if (isCylindricalFace(face) || hasExplicitFaceControls(face)) {
        if (hasNoSurfaceCountOrSize(face))
            return 1;
        return abstractionByMode(mode);
    }
    if (!face->isFillet())
        return 1;
    // A fillet's count runs around it: a quarter of it lies along a side.
    if (surfaceElementCount(face) / 4 < 1 && !(surfaceElementSize(face) > 0.0))
        return 1;
    return abstractionByMode(mode);
}

double CUtilMeshFace::getMinElementSize(IMeshFace* face)
{
    double size = 0.0;
    face->queryElementSize(&size);
    return size * qorOptionCache::getMinElementSizeRatio();
}

bool CUtilMeshFace::isUnlistedVirtualFaceOf(IMeshFace* face, IMeshFace* other)
{
    if (face == nullptr || other == nullptr || !other->isVirtual() || other->queryBaseFace() != face)
        return false;
    const int count = face->queryNumVirtualFaces();
    if (count <= 0)
        return true;
    std::vector<IMeshFace*> listed(static_cast<size_t>(count), nullptr);
    listed.resize(static_cast<size_t>(std::clamp(face->getVirtualFaces(listed.data()), 0, count)));
    return std::find(listed.begin(), listed.end(), other) == listed.end();
}
