// Sweep layer counts of the free-map mesher in hex-sweep meshing: the count
// the wall faces' sweep sides already hold (frozen, counted, or the host's
// own) becomes the run's layer count, and every other sweep side of the
// walls takes it.
#include <algorithm>

#include "IMeshFace.h"
#include "ISuperMeshEdge.h"
#include "qorErrorReport.h"
#include "qorRunState.h"
#include "qorSurfaceFreeMapMesher.h"

namespace {

constexpr int kFrozenSide = 3;
constexpr int kCountedSide = 5;
constexpr int kOverconstrained = 213;
constexpr int kSurfaceEntity = 1;

// The first of a wall face's two independent sides (sides 0 and 1) that
// runs along the sweep; null when neither does.
ISuperMeshEdge* sweepSideOf(IMeshFace* face, int* numSides)
{
    *numSides = 0;
    if (face == nullptr || !face->hasMapSides())
        return nullptr;
    ISuperMeshEdge* sides[4] = {nullptr, nullptr, nullptr, nullptr};
    *numSides = std::clamp(face->getMapSides(sides), 0, 4);
    if (*numSides < 2 || sides[0] == nullptr || sides[1] == nullptr)
        return nullptr;
    if (sides[0]->runsAlongSweep())
        return sides[0];
    return sides[1]->runsAlongSweep() ? sides[1] : nullptr;
}

}  // namespace

int qorSurfaceFreeMapMesher::querySweepCount(int count, IMeshFace** faces)
{
    const int stored = qorRunState::getSweepLayerCount();
    if (stored > 0)
        return stored;
    int largest = 0;
    int frozen = -1;
    for (int i = 0; i < count && faces != nullptr; ++i) {
        IMeshFace* face = faces[i];
        if (face == nullptr || face->isFrozen() || face->isSweepTarget() || face->queryWallState() != 1)
            continue;
        int numSides = 0;
        ISuperMeshEdge* side = sweepSideOf(face, &numSides);
        if (side == nullptr)
            continue;
        const int kind = side->queryIntervalStatus(true);
        if (kind != kFrozenSide && kind != kCountedSide && !side->hasOwnSweepCount())
            continue;
        const int held = side->computeIntervalSum();
        // Frozen walls must agree: their layers cannot change.
        if (kind == kFrozenSide) {
            if (frozen < 0) {
                frozen = held;
            } else if (held != frozen) {
                REPORT_FATAL_ERROR("mesh3d/qorSurfaceFreeMapMesher", kOverconstrained, face->queryAppId(),
                                   kSurfaceEntity);
                throw kOverconstrained;
            }
        }
        largest = std::max(largest, held);
    }
    return largest;
}

void qorSurfaceFreeMapMesher::setSweepSideCounts(int count, IMeshFace** faces)
{
    const int layers = qorRunState::getSweepLayerCount();
    if (layers <= 0)
        return;
    for (int i = 0; i < count && faces != nullptr; ++i) {
        IMeshFace* face = faces[i];
        if (face == nullptr || face->isFrozen() || face->isSweepTarget() || face->queryWallState() == 0 ||
            !face->hasMapSides())
            continue;
        ISuperMeshEdge* sides[4] = {nullptr, nullptr, nullptr, nullptr};
        const int n = std::clamp(face->getMapSides(sides), 0, 4);
        if (n < 3)
            continue;
        for (int k = 0; k < n; ++k)
            if (sides[k] != nullptr && sides[k]->runsAlongSweep() && !sides[k]->hasOwnSweepCount())
                sides[k]->distributeIntervals(layers);
    }
}

int qorSurfaceFreeMapMesher::assignSweepCounts(int count, IMeshFace** faces)
{
    const int layers = querySweepCount(count, faces);
    if (layers > 0) {
        qorRunState::setSweepLayerCount(layers);
        setSweepSideCounts(count, faces);
    }
    return 0;
}
