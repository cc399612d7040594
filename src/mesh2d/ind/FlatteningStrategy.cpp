/*
 * Connects a face to its flattened map: it prepares the map once, then answers point queries
 * between space and plane through it. The constructor snapshots the map and, if that holds only 2D
 * points, writes them back as node values before computing the length scale. Both mapping methods
 * then use the same stored map pointer.
 */
#include "FlatteningStrategy.h"

#include <cstddef>

#include "ITriangleMap.h"
#include "qorDebugWrappers.h"
#include "qorErrorReport.h"
#include "qorOptionCache.h"

namespace {

constexpr int kFlattenFailed = 14;

}  // namespace

FlatteningStrategy::FlatteningStrategy(int faceAppId, ITriangleMap* map) : m_pzMap(map), m_iFaceAppId(faceAppId)
{
    m_zSnapshot.take(map);
    // A map without 2D points, or one that also has 3D points, is left untouched.
    if (!m_zSnapshot.has2D() || m_zSnapshot.has3D())
        return;
    // Only the flattened coordinates are there: they become the map's own.
    for (int i = 0; i < m_zSnapshot.iNumPoints; ++i)
        map->SetNodeValues(i, 0, m_zSnapshot.zPoints2D.data() + 2 * static_cast<size_t>(i));
    map->ComputeLengthScaleFactor();
    int option = 0;
    try {
        // Any failure to read the option leaves the constructor as the integer 14, so no object is
        // created.
        option = qorOptionCache::getSizeControlOption();
    } catch (...) {
        qorDebugWriteProgressText("Error NTI_Flatten ...\n");
        qorDebugWriteProgressText("Death is near !!!! ...\n");
        REPORT_WARNING("SpaceStrategy/FlatteningStrategy", kFlattenFailed, faceAppId, 1);
        throw kFlattenFailed;
    }
    if (option == 2 || option == 4)
        map->ComputeFrobeniusNormCondition();
    if (qorDebugLevel() == 2) {
        qorDebugUpdateDisplay();
        map->DebugDisplay(1);
    }
}

int FlatteningStrategy::mapToPlane(double x, double y, double z, double* u, double* v)
{
    return projectToMapPlane(m_pzMap, x, y, z, u, v);
}

int FlatteningStrategy::mapToSpace(double u, double v, double* x, double* y, double* z, int interpolation)
{
    double point[3] = {0.0, 0.0, 0.0};
    const int answer = m_pzMap ? m_pzMap->Interpolate2d(u, v, 1, point, interpolation) : 1;
    // A missing map counts as a failure too. The outputs are still set: (2, 3) comes back as (2,
    // 3, 0) with a nonzero answer.
    if (answer != 0) {
        point[0] = u;
        point[1] = v;
        point[2] = 0.0;
    }
    *x = point[0];
    *y = point[1];
    *z = point[2];
    return answer;
}

void FlatteningStrategy::reportFlatteningMethod(unsigned code)
{
    static const char* const kMethods[] = {
        "          Maximum Area Plane Used \n",
        "          Fast Flatten (Phase 1) used \n",
        "          Fast Flatten + 250 smoothing(Phase 2) used \n",
        "          Flatten Loop (NTI) + fast flatten(Phase 3) used \n",
        "          NTI solve 15 iter (1.e-05) + 250 smoothing(Phase 4) used \n",
        "          FULL NTI solve (Phase 5) used \n",
    };
    if (code == 0)
        return;
    qorDebugPrintText("====================Flattening method used====================\n");
    // Codes start at 1, the table at 0; codes above 6 print only the frame.
    if (code <= 6)
        qorDebugPrintText(kMethods[code - 1]);
    qorDebugPrintText("==========================================================\n");
}
