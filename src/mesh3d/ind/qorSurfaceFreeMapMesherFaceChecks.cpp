// The free-map mesher's per-run face size in hex-sweep meshing and the
// element aspect check of cylindrical faces once their counts are set.
#include "qorSurfaceFreeMapMesher.h"

#include <algorithm>
#include <cmath>

#include "IFace.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "ISuperMeshEdge.h"
#include "qorMeshToolFactory.h"
#include "qorReportChannels.h"
#include "qorRunState.h"

namespace {

constexpr int kFaceSizeHexSweepMode = 5;
constexpr int kFaceSizeCanBeMapMeshed = 4;
// The aspect limit is held with this margin against the cylinder's elements.
constexpr double kCylinderAspectMargin = 1.07;

int faceCheckMeshingMode()
{
    qorMeshToolFactory* tools = qorMeshToolFactory::getInstance();
    return tools != nullptr ? tools->getMeshingMode() : 4;
}

// The count a side holds for good: its locked count, else the sum of its
// edges' counts when every edge has its mesh or a fixed count; else 0.
int heldSideCount(ISuperMeshEdge* side)
{
    if (side == nullptr)
        return 0;
    int locked = 0;
    if (side->getLockedIntervals(&locked) && locked >= 1)
        return locked;
    if (!side->isMeshed() && !side->areEdgeIntervalsFixed())
        return 0;
    return std::max(side->computeIntervalSum(), 0);
}

}  // namespace

double qorSurfaceFreeMapMesher::setSweepFaceSize(int count, IMeshFace** faces)
{
    if (faceCheckMeshingMode() != kFaceSizeHexSweepMode || count < 1 || faces == nullptr)
        return 0.0;
    IMeshFace* chosen = nullptr;
    for (int i = 0; i < count && chosen == nullptr; ++i)
        if (faces[i] != nullptr && !faces[i]->isFrozen())
            chosen = faces[i];
    if (chosen == nullptr)
        chosen = faces[0];
    if (chosen == nullptr)
        return 0.0;
    double size = 0.0;
    chosen->queryElementSize(&size);
    if (!std::isfinite(size))
        size = 0.0;
    qorRunState::setFreeMapFaceSize(size);
    return size;
}

bool qorSurfaceFreeMapMesher::checkCylinderAspectRatio(IMeshFace* face, ISuperMeshEdge* const sides[4], int* flag)
{
    if (flag != nullptr)
        *flag = 0;
    IFace* geometry = face != nullptr ? face->queryGeomFace() : nullptr;
    if (geometry == nullptr || sides == nullptr)
        return true;
    if (geometry->isCylindrical() == 0 && !face->isCylinderLike())
        return true;
    const double ringSize = face->queryLoopElementSize();
    if (!(face->queryLoopElementCount() > 0 || (ringSize > 0.0 && std::isfinite(ringSize))))
        return true;
    for (int k = 0; k < 4; ++k)
        if (sides[k] == nullptr)
            return true;
    const int count1 = heldSideCount(sides[1]), count3 = heldSideCount(sides[3]), count0 = heldSideCount(sides[0]);
    if (count1 < 1 || count1 != count3 || count0 < 1)
        return true;
    const double e1 = std::max(sides[1]->queryLength(), sides[3]->queryLength()) / count1;
    const double e0 = sides[0]->queryLength() / count0;
    if (!(e0 > 0.0) || !(e1 > 0.0) || !std::isfinite(e0) || !std::isfinite(e1))
        return true;
    const double ratio = std::max(e1 / e0, e0 / e1);
    double limit = face->queryMaxAspectRatio();
    if (!(limit > 0.0))
        limit = qorRunState::getMaxAspectRatio();
    return !(limit >= 1.0 && limit / kCylinderAspectMargin < ratio);
}

void qorSurfaceFreeMapMesher::reportCylinderAspectRatios(int count, IMeshFace** faces)
{
    for (int i = 0; i < count && faces != nullptr; ++i) {
        IMeshFace* face = faces[i];
        ISuperMeshEdge* sides[4] = {nullptr, nullptr, nullptr, nullptr};
        if (face == nullptr || face->queryMeshType() != kFaceSizeCanBeMapMeshed || face->getMapSides(sides) != 4)
            continue;
        int flag = 0;
        if (!checkCylinderAspectRatio(face, sides, &flag))
            qorLogPrintf("Cylindrical Face %d failed aspect ratio limit, YB Id = %d \n", face->queryAppId(),
                         face->queryId());
    }
}
