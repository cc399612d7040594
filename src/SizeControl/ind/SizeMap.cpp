/*
 * Builds a planar grading on a face's triangle map and answers point queries from it. The
 * constructor does the work: it has the map prepare its scale factors and, for options 2 and 4,
 * its curvature, then scales the control's sizes and stores them as a node field. Queries only
 * interpolate that field, so later size changes do not reach it.
 */
#include "SizeMap.h"

#include <cstddef>
#include <vector>

#include "ITriMapSizeControl.h"
#include "ITriangleMap.h"
#include "PointDistribution.h"
#include "SurfaceSizeControl.h"
#include "TimerFactory.h"
#include "qorOptionCache.h"

namespace {

constexpr int kGradingField = 2;

}  // namespace

SizeMap::SizeMap(ITriangleMap* map, SurfaceSizeControl* control)
{
    if (map == nullptr || control == nullptr)
        return;
    m_pzMap = map;
    m_pzControl = control;
    const int n = map->GetNumNodes();
    const int k = control->queryNumPoints();
    map->ComputeLengthScaleFactor();
    const int option = qorOptionCache::getSizeControlOption();
    if (option == 2 || option == 4) {
        map->Compute3DInteriorAngles();
        if (auto* curvature = dynamic_cast<ITriMapSizeControl*>(map))
            curvature->ComputeNormalsAndMinCurvature();
    }
    // Options 3 and above store no grading here. Under option 0, k is the face's own node count,
    // so a differing map is left alone.
    if (option < 3 && option != -1 && n == k && n > 0) {
        const double t = map->GetTargetSize();
        std::vector<double> sizes(static_cast<std::size_t>(n), 0.0);
        // Sizes that could not be computed are not turned into a grading.
        if (control->getSizes(n, sizes.data()) != 0)
            return;
        for (int i = 0; i < n; ++i) {
            double g = map->GetLengthScaleFactor(i) * sizes[static_cast<std::size_t>(i)];
            // With a target of 10, a grading of 0.3 is raised to 0.5.
            if (t > 0.0 && g < t / 20.0)
                g = t / 20.0;
            map->SetNodeValues(i, kGradingField, &g);
        }
    }
}

SizeMap::~SizeMap() { clearCurrentSizeMap(this); }

double SizeMap::get2DGrading(double u, double v)
{
    static qorTimerRecord* timer = nullptr;
    qorDebugTimerScope scope(&timer, "SizeMap::get2DGrading");
    if (m_pzMap == nullptr)
        return -1.0;
    double value = -1.0;
    if (m_pzMap->Interpolate2d(u, v, kGradingField, &value, 0) != 0)
        return -1.0;
    return value;
}

void SizeMap::writeFieldData(int format, const char* name, int dimension, int fieldType)
{
    if (m_pzMap != nullptr)
        m_pzMap->WriteFieldData(format, name, dimension, fieldType);
}
