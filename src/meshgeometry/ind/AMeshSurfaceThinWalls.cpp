// Face meshing object: hydraulic diameter and the thin-walled test.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <vector>

#include "AMeshSurface.h"
#include "IFace.h"
#include "IMeshLoop.h"
#include "IMeshLoopFamily.h"
#include "ITriangleMap.h"
#include "mutPolygonOrientation.h"
#include "qorDebugWrappers.h"
#include "qorLoopTraversal.h"
#include "sizeGeometryRoutines.h"

namespace {

// Thresholds of the test: the hydraulic diameter against this share of the
// element size, the hole area against this share of the outer area.
const double kHydraulicDiameterFactor = 0.5;
const double kInnerToOuterAreaRatio = 0.7;

// The area a loop stands for when its points cannot be placed on the map.
constexpr double kUnplacedLoopArea = static_cast<double>(FLT_MAX);

// Serialises the report lines of thin-walled faces flattened on threads.
std::mutex& reportMutex()
{
    static std::mutex mutex;
    return mutex;
}

// Area of the loop's tessellation polygon in the map's (u, v); false when a
// point is not found at exactly one boundary point of the map.
bool loopAreaInMap(IMeshLoop* loop, ITriangleMap* map, std::vector<double>& xyz, std::vector<double>& u,
                   std::vector<double>& v, double* area)
{
    *area = 0.0;
    const int count = countLoopTessellationPoints(loop);
    if (count <= 0)
        return true;
    xyz.assign(3 * static_cast<size_t>(count), 0.0);
    const int n = std::clamp(getLoopTessellationPoints(loop, xyz.data()), 0, count);
    u.assign(static_cast<size_t>(n), 0.0);
    v.assign(static_cast<size_t>(n), 0.0);
    for (int k = 0; k < n; ++k) {
        int matches[20] = {};
        if (map->FindNodes3d(-1, xyz.data() + 3 * static_cast<size_t>(k), matches) != 1)
            return false;
        double uv[2] = {0.0, 0.0};
        map->GetNodeParam(matches[0], uv);
        u[static_cast<size_t>(k)] = uv[0];
        v[static_cast<size_t>(k)] = uv[1];
    }
    if (n < 3)
        return true;
    mutOrientPolygonCCW(n, nullptr, u.data(), v.data(), nullptr);
    *area = std::fabs(signedPolygonArea2D(static_cast<unsigned>(n), u.data(), v.data(), 1));
    return true;
}

}  // namespace

int AMeshSurface::queryHydraulicDiameter(double* diameter)
{
    *diameter = 0.0;
    if (m_dHydraulicDiameter > 0.0) {
        *diameter = m_dHydraulicDiameter;
        return 0;
    }
    ITriangleMap* map = getLoadedTriangleMap();
    if (map == nullptr)
        return 1;
    double area = 0.0;
    map->Compute3DArea(&area);
    if (m_zLoopFamilies.empty() || m_zLoopFamilies.front() == nullptr)
        throw 28;
    const std::vector<IMeshLoop*> loops = loopsOfFirstFamily();
    if (loops.empty())
        return -1;
    double length = 0.0;
    for (IMeshLoop* loop : loops)
        if (loop != nullptr)
            length += loop->queryLength();
    if (length > 0.0) {
        m_dHydraulicDiameter = 2.0 * area / length;
        *diameter = m_dHydraulicDiameter;
    }
    return 0;
}

bool AMeshSurface::isThinWalled()
{
    try {
        if (queryMeshState() == 14)
            return false;
        if (m_pzGeomFace != nullptr && m_pzGeomFace->isCylindrical())
            return false;
        const int method = queryFlatteningResult(nullptr);
        if (method == 7 || method == 15)
            return false;

        double size = 0.0;
        queryElementSize(&size);
        double diameter = 0.0;
        queryHydraulicDiameter(&diameter);
        const double threshold = kHydraulicDiameterFactor * size;
        if (diameter > threshold)
            return false;

        ITriangleMap* map = getLoadedTriangleMap();
        if (map == nullptr)
            throw 0;

        IMeshLoopFamily* examined = nullptr;
        for (IMeshLoopFamily* family : m_zLoopFamilies) {
            if (family == nullptr || family->queryOuterLoop() != nullptr)
                continue;
            if (examined != nullptr)
                return false;
            examined = family;
        }
        if (examined == nullptr)
            return false;
        std::vector<IMeshLoop*> loops(static_cast<size_t>(std::max(0, examined->queryNumLoops())), nullptr);
        if (!loops.empty())
            loops.resize(static_cast<size_t>(std::clamp(examined->getLoops(loops.data()), 0, static_cast<int>(loops.size()))));
        if (loops.size() <= 2)
            return false;

        // The largest loop is the outer one; a loop that cannot be placed on
        // the map takes the outer place at once, and such loops never count
        // as holes (their area is unknown).
        std::vector<double> areas(loops.size(), 0.0);
        std::vector<char> placed(loops.size(), 1);
        std::vector<double> xyz, u, v;
        size_t outer = 0;
        double outerArea = 0.0;
        for (size_t j = 0; j < loops.size(); ++j) {
            if (loops[j] == nullptr)
                continue;
            double area = 0.0;
            if (!loopAreaInMap(loops[j], map, xyz, u, v, &area)) {
                placed[j] = 0;
                area = kUnplacedLoopArea;
            }
            areas[j] = area;
            if (area > outerArea) {
                outerArea = area;
                outer = j;
            }
        }
        double inner = 0.0;
        for (size_t j = 0; j < loops.size(); ++j)
            if (j != outer && placed[j])
                inner += areas[j];
        const double ratio = outerArea > 0.0 ? inner / outerArea : 0.0;
        if (!(ratio > kInnerToOuterAreaRatio))
            return false;

        const std::lock_guard<std::mutex> lock(reportMutex());
        char line[256];
        std::snprintf(line, sizeof line, " ##### Thin Walled Face %d #####\n", queryAppId());
        qorDebugPrintText(line);
        std::snprintf(line, sizeof line, " \t Hydraulic Diameter = %g, Threshold = %g\n", diameter, threshold);
        qorDebugPrintText(line);
        std::snprintf(line, sizeof line, " \t  #Loops = %d\n", static_cast<int>(loops.size()));
        qorDebugPrintText(line);
        std::snprintf(line, sizeof line, " \t Inner to Outer Loop Ratio = %g, Threshold = %g\n", ratio,
                      kInnerToOuterAreaRatio);
        qorDebugPrintText(line);
        return true;
    } catch (int code) {
        if (code != 0)
            throw;
        return false;
    }
}
