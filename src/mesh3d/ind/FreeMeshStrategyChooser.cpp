/*
 * Picks the working space of a face and rates a candidate against the face's triangle map. A
 * strategy already on the face wins; next comes the parameter plane, then, without a map, the
 * plane of the outer loop, and last the flattening of the map. Rating also writes to the map, so a
 * flattening that follows a rejected parameter plane starts from the filled map.
 */
#include "FreeMeshStrategyChooser.h"

#include <memory>

#include "CUtilMeshFace.h"
#include "FlatteningStrategy.h"
#include "IFace.h"
#include "IMeshFace.h"
#include "ITriangleMap.h"
#include "MaxAreaPlaneStrategy.h"
#include "ParamSpaceStrategy.h"
#include "qorOptionCache.h"
#include "qor_error.h"

namespace {

FreeMeshStrategyChooser* s_pzInstance = nullptr;

constexpr int kFlattenFailed = 14;
// Surface classes of the host: evaluable through its parameters, and
// neither parameters nor facets.
constexpr int kParametricSurface = 1;
constexpr int kNoSurface = 5;
// A rating at or above this rejects the parameter plane.
constexpr double kRejectedRating = 1e38;

}  // namespace

FreeMeshStrategyChooser* FreeMeshStrategyChooser::getInstance()
{
    if (s_pzInstance == nullptr)
        s_pzInstance = new FreeMeshStrategyChooser();
    return s_pzInstance;
}

void FreeMeshStrategyChooser::releaseInstance()
{
    // Deleting null does nothing, so a release before the first request or a second one is
    // harmless.
    delete s_pzInstance;
    s_pzInstance = nullptr;
}

ISpaceStrategy* FreeMeshStrategyChooser::chooseStrategy(IMeshFace* face)
{
    if (face == nullptr)
        return nullptr;
    const int state = face->queryMeshState();
    // The state is thrown as a plain int, and an unmeshable face may throw a value other than 14.
    if (state == kFlattenFailed || CUtilMeshFace::isUnmeshable(face))
        throw state;
    if (ISpaceStrategy* existing = face->getSpaceStrategy())
        return existing;

    ITriangleMap* map = face->getTriangleMap();
    if (IFace* geometry = face->queryGeomFace()) {
        const int surfaceClass = geometry->querySurfaceType();
        if (surfaceClass == kNoSurface)
            return nullptr;
        if (surfaceClass == kParametricSurface) {
            auto candidate = std::make_unique<ParamSpaceStrategy>(face);
            // Without a map there is nothing to rate and the candidate is taken. The test is
            // strict: 1.0 passes, 1e38 is rejected, and the unique_ptr then frees the candidate.
            if (map == nullptr || rateStrategyOnMap(candidate.get(), map) < kRejectedRating)
                return candidate.release();
        }
        // Without a map, a face the host gives no special code gets the
        // plane of its outer loop.
        int hostCode = 0;
        if (map == nullptr)
            face->queryHostShape(&hostCode);
        // The map is tested again because hostCode also stays 0 when a map exists and the host was
        // not asked.
        if (map == nullptr && hostCode == 0) {
            auto candidate = std::make_unique<MaxAreaPlaneStrategy>(face);
            if (candidate->hasPlane())
                return candidate.release();
            // A loop without a plane would put the whole face on one point.
            face->setMeshState(kFlattenFailed);
            return nullptr;
        }
    }

    if (map == nullptr)
        return nullptr;
    try {
        return new FlatteningStrategy(face->queryAppId(), map);
    } catch (const TYX::CaeQor::Error&) {
        // Toolkit errors go on to the caller with the mesh state untouched; other exceptions
        // become state 14 and null.
        throw;
    } catch (...) {
        face->setMeshState(kFlattenFailed);
        return nullptr;
    }
}

double FreeMeshStrategyChooser::rateStrategyOnMap(ISpaceStrategy* candidate, ITriangleMap* map)
{
    const int count = map->GetNumNodes();
    for (int i = 0; i < count; ++i) {
        double point[3] = {0.0, 0.0, 0.0};
        double uv[2] = {0.0, 0.0};
        // An answer of -1 means the node lacks that set of coordinates (1 asks for 3-D, 0 for
        // 2-D). Nodes with both or neither stay as they are.
        const bool has3D = map->GetNodeValues(i, 1, point) != -1;
        const bool has2D = map->GetNodeValues(i, 0, uv) != -1;
        if (has3D && !has2D) {
            candidate->mapToPlane(point[0], point[1], point[2], &uv[0], &uv[1]);
            map->SetNodeValues(i, 0, uv);
        } else if (has2D && !has3D) {
            candidate->mapToSpace(uv[0], uv[1], &point[0], &point[1], &point[2], 0);
            map->SetNodeValues(i, 1, point);
        }
    }
    const int option = qorOptionCache::getSizeControlOption();
    if (option == 2 || option == 4)
        return map->GetInverseMeanCondition();
    return 1.0;
}
