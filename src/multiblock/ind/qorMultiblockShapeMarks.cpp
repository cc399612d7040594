/*
 * Finds faces whose facets lie on a cylinder although their geometry does not say so, and prepares
 * the surroundings of host-marked faces in host patch mode. Detection is a row of cheap exclusions
 * followed by a fit of the triangle map, and the marking pass stores the fitted radius, centroid
 * and axis on the face. The host pass works in two stages: it marks the neighbours of all eligible
 * faces first and adjusts sizes afterwards.
 */
#include "qorMultiblockShapeMarks.h"

#include <vector>

#include "CUtilMeshFace.h"
#include "IFace.h"
#include "IMeshFace.h"
#include "ITriangleMap.h"
#include "qorMeshFaceAdjacency.h"
#include "qorMeshToolFactory.h"
#include "qorOptionCache.h"
#include "qorRunState.h"
#include "qorSmartBoundarySeeder.h"

namespace {

// Fit tolerance handed to the cylinder fit, and the largest residual taken.
constexpr double kFitTolerance = 0.02;
constexpr double kMaxFitResidual = 0.001;
constexpr int kFailedToFlatten = 14;

// Options 1 and 2 both count as on here, whereas the general face test in this module asks for
// exactly 1.
bool isMultiblockOptionOn()
{
    const int option = qorOptionCache::getMultiblockOption();
    return option == 1 || option == 2;
}

// A face without a geometry object counts as not cylindrical, so it can still be a candidate for
// the fit.
bool hasCylindricalGeometry(IMeshFace* face)
{
    IFace* geometry = face->queryGeomFace();
    return geometry != nullptr && geometry->isCylindrical() != 0;
}

bool isMeshedFromFacetsOrPoorlyFlattened(IMeshFace* face)
{
    return CUtilMeshFace::isMeshedFromFacets(face) || CUtilMeshFace::isLowFlatteningQualityFace(face);
}

}  // namespace

bool detectAnalyticCylinder(IMeshFace* face, double* scalar, double* vector1, double* vector2)
{
    try {
        // The map-meshability window is wider where no mapped meshing by
        // corners is expected.
        double window[2] = {70.0, 110.0};
        // A missing factory is treated like modes 0 and 4. The window goes to the map-meshable
        // test below, and a face that passes that test is turned down for the cylinder fit.
        qorMeshToolFactory* factory = qorMeshToolFactory::getInstance();
        if (factory == nullptr || factory->getMeshingMode() == 0 || factory->getMeshingMode() == 4) {
            window[0] = 45.0;
            window[1] = 135.0;
        }
        if (!isMultiblockOptionOn())
            return false;
        // Faces that are cylindrical by their geometry need no fit. The others dropped here carry
        // holes, scars, hard points or shapes that have their own treatment.
        if (hasCylindricalGeometry(face) || face->hasEdgeRecordsWithoutSeams() || face->hasFlaggedLoopEdge() ||
            CUtilMeshFace::hasScarEdges(face) || face->hasHardPoints(1) || face->isAnnular() ||
            face->queryNumInteriorHardPoints() > 0 || face->isBead())
            return false;
        if (face->isFillet() || face->isAnnular() || face->isCircular() ||
            CUtilMeshFace::isFaceMapMeshable(face, window, 1, 2.0) ||
            CUtilMeshFace::hasNodeSizeControl(face, nullptr, nullptr) || isMeshedFromFacetsOrPoorlyFlattened(face))
            return false;
        ITriangleMap* map = face->getTriangleMap();
        if (map == nullptr || map->isExcludedFromFit())
            return false;
        // The fit takes the centroid and axis ahead of the radius, the reverse of this function's
        // own order. Keep that in mind when changing either list.
        return map->IsCylindrical(kFitTolerance, kMaxFitResidual, vector1, vector2, scalar);
    } catch (...) {
        return false;
    }
}

int multiblockMarkAnalyticCylinderFaces(int faceCount, IMeshFace** faces)
{
    try {
        if (qorMeshToolFactory::getInstance() == nullptr)
            return 1;
        if (!isMultiblockOptionOn())
            return 0;
        for (int i = 0; i < faceCount; ++i) {
            IMeshFace* face = faces[i];
            // These faces are left out before detection, which repeats the geometry and facet
            // tests for callers that come to it directly.
            if (face == nullptr || hasCylindricalGeometry(face) || face->queryMeshState() == kFailedToFlatten ||
                isMeshedFromFacetsOrPoorlyFlattened(face))
                continue;
            // Declared inside the loop so that a face never inherits values from the fit of the
            // one before. They are stored only when the fit succeeds.
            double radius = 0.0;
            double centroid[3] = {0.0, 0.0, 0.0};
            double axis[3] = {0.0, 0.0, 0.0};
            if (detectAnalyticCylinder(face, &radius, centroid, axis)) {
                face->setCylindricalAnalytic();
                face->setCylindricalData(radius, centroid, axis);
            }
        }
        return 0;
    } catch (...) {
        return 1;
    }
}

int multiblockMarkHostType14Neighbours(int faceCount, IMeshFace** faces)
{
    if (!qorRunState::isHostPatchMode())
        return 0;
    try {
        std::vector<IMeshFace*> neighbours;
        for (int i = 0; i < faceCount; ++i) {
            IMeshFace* face = faces[i];
            // All conditions must hold together: one loop, no mapped hole, no hard points or node
            // sizes, and the host marker itself.
            if (face == nullptr || face->queryMeshState() == kFailedToFlatten || face->isUnmeshable() ||
                face->queryNumLoops() != 1 || CUtilMeshFace::hasMappedHoleLoop(face) ||
                face->queryNumInteriorHardPoints() > 0 || CUtilMeshFace::hasNodeSizeControl(face, nullptr, nullptr) ||
                face->hasEdgeRecordsWithoutSeams() || face->hasFlaggedLoopEdge() || face->hasHardPoints(1) ||
                !face->hasHostMarker())
                continue;
            qorSmartBoundarySeeder::setRoundFaceLoopIntervals(face);
            // The buffer is refilled with nulls for each face, so no neighbour of the previous
            // face remains in it. The loop below is bounded by the buffer as well as by the
            // returned number.
            neighbours.assign(static_cast<size_t>(countAdjacentFaces(face)), nullptr);
            const int found = neighbours.empty() ? 0 : queryAdjacentFaces(face, neighbours.data());
            for (int k = 0; k < found && k < static_cast<int>(neighbours.size()); ++k)
                if (IMeshFace* neighbour = neighbours[static_cast<size_t>(k)])
                    neighbour->setHostType14Neighbour(1);
        }
        // Both adjustments wait until the loop has ended, because a later face can still mark a
        // neighbour that comes earlier in the array.
        CUtilMeshFace::adjustSizesNearMarkedFaces(faceCount, faces);
        CUtilMeshFace::adjustSizesOfEnclosedFaces(faceCount, faces);
        return 0;
    } catch (...) {
        return 1;
    }
}
