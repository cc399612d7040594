// Shape decisions on edges before they are meshed: straight edges, circular
// arcs and their minimum element counts, two intervals on short curved
// sides, constant sizing next to faces with a host size value, and the end
// segment size of a discretised geometry edge.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <vector>

#include "CUtilMeshEdge.h"
#include "IEdge.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "ISuperMeshEdge.h"
#include "SM_alloc.h"
#include "qorOptionCache.h"
#include "qorReportChannels.h"
#include "qorServices.h"
#include "qor_error.h"

namespace {

constexpr double kEps = 1.1920928955078125e-7;
constexpr double kStraight = 1e30;
constexpr double kPi = 3.14159265358979323846;
// A geometry edge whose curvature value exceeds this is curved.
constexpr double kCurvedValue = 0.001;

using WorkArray = std::vector<double, TYX::Memory::SMAlloc<double>>;

// The size of the geometry edge's curvature vector at mid-edge (0 for a
// straight curve or when the host cannot answer).
double curvatureValue(IEdge* geom)
{
    double vector[3] = {0.0, 0.0, 0.0};
    if (geom->queryCurvatureVector(0.5, vector) != 0)
        return 0.0;
    return std::sqrt(vector[0] * vector[0] + vector[1] * vector[1] + vector[2] * vector[2]);
}

// max(floor(x), floor(x + 0.5)) as an int, kept inside the int range.
int roundedCount(double x)
{
    const double r = std::max(std::floor(x), std::floor(x + 0.5));
    if (!(r > static_cast<double>(INT_MIN)))
        return INT_MIN;
    if (r >= static_cast<double>(INT_MAX))
        return INT_MAX;
    return static_cast<int>(r);
}

std::vector<IMeshFace*> facesOf(IMeshEdge* edge)
{
    std::vector<IMeshFace*> faces;
    const int n = edge->queryNumFaces();
    if (n <= 0)
        return faces;
    faces.resize(static_cast<size_t>(n), nullptr);
    faces.resize(static_cast<size_t>(std::max(edge->getFaces(faces.data()), 0)));
    return faces;
}

double distance(const double* a, const double* b)
{
    return std::sqrt((b[0] - a[0]) * (b[0] - a[0]) + (b[1] - a[1]) * (b[1] - a[1]) + (b[2] - a[2]) * (b[2] - a[2]));
}

}  // namespace

bool CUtilMeshEdge::isStraightEdge(IMeshEdge* edge)
{
    if (!edge)
        return false;
    const int n = edge->queryNumTessPoints();
    if (n == 2)
        return true;
    IEdge* geom = edge->queryGeomEdge();
    if (geom && curvatureValue(geom) > kCurvedValue)
        return false;
    if (geom && n > 2) {
        // The geometry edge gives one radius per tessellation point.  Radii
        // that cannot be read decide nothing: the edge is not called
        // straight.
        const int facets = std::max(geom->queryNumFacetPoints(), n);
        WorkArray radii(static_cast<size_t>(facets), kStraight);
        if (geom->queryFacetRadii(radii.data(), 0.1) != 0)
            return false;
        for (int i = 1; i <= n - 2; ++i)
            if (radii[static_cast<size_t>(i)] < kStraight)
                return false;
    }
    if (qorReportDirectory()) {
        TYX::CaeQor::IMeshOptionsSupport* options = qorServices::getMeshOptionsSupport();
        if (options && options->queryElementsPerQuarterCircle() >= 1)
            qorLogPrintf("\t >>>> Straight Edge Id %d has %d facet points \n", edge->queryAppId(), n);
    }
    return true;
}

int CUtilMeshEdge::markCircularArc(IMeshEdge* edge, int elementsPerQuarter)
{
    // A negative count per quarter asks for nothing, as 0 does.
    if (!edge || elementsPerQuarter <= 0)
        return 0;
    if (edge->queryShortEdgeStatus() == 1 || edge->isFrozen() || edge->hasFixedIntervals() ||
        isOnMappedMeshFace(edge))
        return 0;

    // An edge that yields no radii keeps a zero range and is left alone.
    double range[2] = {0.0, 0.0};
    const double radius = computeFacetCurvatureRadius(edge, range);
    const double rMin = range[0];
    const double rMax = range[1];
    if (radius < kEps || rMin < kEps || (rMax - rMin) / rMin > 1.0)
        return 0;

    const double length = edge->queryLength();
    const double g = length / radius * 2.0 * elementsPerQuarter / kPi;
    int count = std::max(roundedCount(g), 1);
    edge->requestNodeCount(&count);
    if (count > 2) {
        edge->addEdgeFlags(ET_CIRC_ARC);
        char line[320];
        std::snprintf(line, sizeof line,
                      "  .... Edge Id %d Marked as ET_CIRC_ARC. Arc length : %g has max. curvature %g median curvature "
                      "%g. Setting min. num. elements to %d \n",
                      edge->queryAppId(), length, rMax, radius, count);
        qorLogWrite(1, line);
    }
    return 0;
}

int CUtilMeshEdge::setSuperEdgeArcIntervals(ISuperMeshEdge* superEdge)
{
    if (!superEdge || !superEdge->areAllMasterTopoEdges())
        return 0;
    double range[2] = {0.0, 0.0};
    computeSuperEdgeFacetCurvatureRadius(superEdge, range);
    const double rMax = range[1];
    const double length = superEdge->queryLength();
    double size = 0.0;
    superEdge->getElementSize(&size);
    if (size <= 0.0) {
        size = 0.0;
        superEdge->getFaceElementSize(&size);
    }
    if (!(size > 0.0))
        return 0;
    if (roundedCount(length / size) > 1)
        return 0;
    if (!(rMax > kEps && size > rMax))
        return 0;
    int k = roundedCount(length / rMax * 4.0 / kPi);
    if (k < 1)
        return 0;
    k = std::min(k, 2);
    if (k <= 1)
        return 0;
    const int m = roundedCount(2.0 * length / size);
    if (m < 1 || k >= m)
        return 0;
    superEdge->distributeIntervals(k);
    char line[256];
    std::snprintf(line, sizeof line,
                  "  .... Super Mesh Edge  Id %d arc length : %g has max. curvature %g. Setting interval count to %d \n",
                  superEdge->queryId(), length, rMax, k);
    qorLogWrite(1, line);
    return 0;
}

bool CUtilMeshEdge::selectConstantSizeControl(IMeshEdge* edge, int* option)
{
    if (!edge)
        return false;
    const std::vector<IMeshFace*> faces = facesOf(edge);
    if (faces.empty())
        return false;
    bool sized = false;
    for (IMeshFace* face : faces) {
        double value = 0.0;
        if (face && face->queryOverrideSize(&value)) {
            sized = true;
            break;
        }
    }
    if (!sized || isOnMappedMeshFace(edge))
        return false;
    const int current = option ? *option : qorOptionCache::getSizeControlOption();
    if (current == 1)
        return false;
    qorOptionCache::overrideSizeControlOption(1);
    if (option)
        *option = 1;
    return true;
}

int CUtilMeshEdge::getEndSegmentSize(IMeshEdge* edge, double spacing, double* size)
{
    if (!size)
        return 1;
    *size = 0.0;
    if (!edge)
        return 0;
    int count = 0;
    double* points = nullptr;
    double* parameters = nullptr;
    int result = 1;
    try {
        IEdge* geom = edge->queryGeomEdge();
        if (!geom)
            throw 18;  // Edge not found
        if (geom->discretize(0.0, 1.0, spacing, &count, &points, &parameters) == 0 && count >= 2 && points) {
            const double first = distance(points, points + 3);
            const double last = distance(points + 3 * (count - 2), points + 3 * (count - 1));
            const double cap = geom->queryLength() / count;
            *size = std::min(0.5 * (first + last), cap);
            result = 0;
        }
    } catch (...) {
        *size = 0.0;
        result = 1;
    }
    SM_free(points);
    SM_free(parameters);
    return result;
}
