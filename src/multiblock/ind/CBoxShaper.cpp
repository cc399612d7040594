#include "CBoxShaper.h"

#include <vector>

#include "CUtilMeshFace.h"
#include "IMeshFace.h"
#include "qorDebugWrappers.h"
#include "qorMultiblockDecomposition.h"
#include "qorMultiblockFace.h"
#include "qorOptionCache.h"
#include "qorRunState.h"
#include "qor_error.h"

namespace {

// A face cut by the box decomposition, or one of its box faces: never
// shaped again, its sub-faces go.
bool dropSubFacesOfBoxFace(IMeshFace* face)
{
    if (!face->isBoxWithHole())
        return false;
    if (face->queryNumVirtualFaces() > 0)
        face->deleteVirtualFaces();
    return true;
}

// The face shape analysis behind the primary face axis; the axis is stored
// when the analysis succeeds (false) with an index, or, with always, when
// it found an index at all.
void storeFaceAxis(IMeshFace* face, int presetIndex, bool always)
{
    double angle = 0.0;
    double direction[3] = {0.0, 0.0, 0.0};
    double second[3] = {0.0, 0.0, 0.0};
    int index = presetIndex;
    const bool lacking = CUtilMeshFace::computeFaceAxis(face, 3.0, 7.0, 0.225, 1, 2.25, &angle, direction, second, &index);
    if (index != -1 && (always || !lacking))
        face->setFaceAxis(angle, direction, index, false);
}

bool hasPrimaryFaceAxis(IMeshFace* face)
{
    double angle = 0.0;
    double direction[3] = {0.0, 0.0, 0.0};
    int index = -1;
    return face->queryFaceAxis(&angle, direction, &index, false) == 0;
}

// The box decomposition of the face: plain, or around its touch points
// while box imprinting is active.  The box sides of a cut face get their
// nodes at once (their counts are fixed by now), so that a ring block and the
// remainder around it meet on the same side nodes; a side that cannot be
// meshed here is left to the meshing of the blocks, which reports it.
int runBoxDecomposition(CBoxShaper* shaper, IMeshFace* face)
{
    int rc = 0;
    if (face->queryNumShaperEntries() == 0)
        rc = boxShaperShapeFace(shaper, face);
    else if (qorRunState::isBoxImprintingActive())
        rc = boxShaperShapeFlaggedFace(shaper, face);
    else
        return 0;
    if (rc == 0 && face->isBlockDecomposed())
        (void)CUtilMeshFace::meshVirtualEdgesOfFace(face);
    return rc;
}

}  // namespace

CBoxShaper::~CBoxShaper() = default;

int CBoxShaper::shapeFace(IMeshFace* face)
{
    if (face == nullptr)
        return 1;
    if (dropSubFacesOfBoxFace(face))
        return 0;
    try {
        if (!qorRunState::isHostPatchMode())
            storeFaceAxis(face, -1, false);
        if (!hasPrimaryFaceAxis(face))
            (void)computeFaceGroundTruth(face, 0.0);
        qorDebugUpdateDisplay();
        int result = fitHoleBoxes(face);
        if (result != 0)
            return result;
        if (qorRunState::isBoxImprintingActive() && isMultiblockFace(face)) {
            result = createGridTouchPoints(face);
            if (result != 0)
                return result;
            result = fitTouchPointBoxes(face);
            if (result != 0)
                return result;
        }
        result = findBoxConflicts(face, nullptr, 0.0);
        if (result != 0)
            return result;
        return shrinkConflictingBoxes(face);
    } catch (...) {
        qorRethrowIfNotBuiltOrAborted();
        return 1;
    }
}

int CBoxShaper::shapeAndDecomposeFace(IMeshFace* face)
{
    if (face == nullptr)
        return 1;
    try {
        if (dropSubFacesOfBoxFace(face))
            return 0;
        qorDebugUpdateDisplay();
        if (!qorRunState::isHostPatchMode())
            storeFaceAxis(face, 1, true);
        int result = fitHoleBoxes(face);
        if (result != 0)
            return result;
        result = findBoxConflicts(face, nullptr, 0.0);
        if (result != 0)
            return result;
        if (runBoxDecomposition(this, face) != 0)
            return 1;
        if (qorOptionCache::getMultiblockOption() == 1 && CUtilMeshFace::hasKind4EdgeRecord(face)) {
            const int n = face->queryNumVirtualFaces();
            std::vector<IMeshFace*> subFaces(static_cast<size_t>(n > 0 ? n : 0), nullptr);
            if (n > 0)
                face->getVirtualFaces(subFaces.data());
            for (IMeshFace* subFace : subFaces) {
                if (subFace == nullptr || !isMultiblockFace(subFace))
                    continue;
                int code = 0;
                if (decomposeVirtualFace(subFace, &code) != 0)
                    return 1;
                break;
            }
        }
        return 0;
    } catch (...) {
        qorRethrowIfNotBuiltOrAborted();
        return 1;
    }
}

int CBoxShaper::decomposeFace(IMeshFace* face)
{
    if (face == nullptr)
        return 1;
    try {
        return runBoxDecomposition(this, face);
    } catch (...) {
        qorRethrowIfNotBuiltOrAborted();
        return 1;
    }
}

void CBoxShaper::reserved17() {}

int CBoxShaper::reserved18() { return 1; }

int CBoxShaper::nextDebugLabel()
{
    static int s_iLabel = 0;
    return ++s_iLabel;
}
