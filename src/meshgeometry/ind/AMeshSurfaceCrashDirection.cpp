// The crash direction of a face: a model-space direction and its image in
// the face's parameter plane, carried facet by facet over the triangle map.
#include <cmath>

#include "AMeshSurface.h"
#include "CMeshVirtualFace.h"
#include "ITriangleMap.h"
#include "qorRunState.h"

namespace {

constexpr double kUnitTolerance = 2.220446049250313e-16;

// The image of the model-space direction d in the parameter plane of one
// facet: d projected onto the facet's plane, written in the facet's edge
// basis and applied to the facet's (u, v) edges.  False for a flat facet or
// a direction along its normal.
bool carryAcrossFacet(const double p[3][3], const double q[3][2], const double d[3], double out[2])
{
    double e1[3];
    double e2[3];
    for (int k = 0; k < 3; ++k) {
        e1[k] = p[1][k] - p[0][k];
        e2[k] = p[2][k] - p[0][k];
    }
    const double a11 = e1[0] * e1[0] + e1[1] * e1[1] + e1[2] * e1[2];
    const double a12 = e1[0] * e2[0] + e1[1] * e2[1] + e1[2] * e2[2];
    const double a22 = e2[0] * e2[0] + e2[1] * e2[1] + e2[2] * e2[2];
    const double det = a11 * a22 - a12 * a12;
    // Relative to the facet's size: a sliver facet carries no direction.
    if (!(det > kUnitTolerance * a11 * a22) || !std::isfinite(det))
        return false;
    const double b1 = d[0] * e1[0] + d[1] * e1[1] + d[2] * e1[2];
    const double b2 = d[0] * e2[0] + d[1] * e2[1] + d[2] * e2[2];
    const double s = (a22 * b1 - a12 * b2) / det;
    const double t = (a11 * b2 - a12 * b1) / det;
    const double u = s * (q[1][0] - q[0][0]) + t * (q[2][0] - q[0][0]);
    const double v = s * (q[1][1] - q[0][1]) + t * (q[2][1] - q[0][1]);
    const double length = std::hypot(u, v);
    if (!(length > 0.0) || !std::isfinite(length))
        return false;
    out[0] = u / length;
    out[1] = v / length;
    return true;
}

// The mean unit image of d over the map's facets, normalised; false when
// no facet carries it or the images cancel.
bool carryIntoParameterPlane(ITriangleMap* map, const double d[3], double out[2])
{
    if (map == nullptr)
        return false;
    const int triangles = map->GetNumTriangles();
    const int nodes = map->GetNumNodes();
    double sum[2] = {0.0, 0.0};
    int carried = 0;
    for (int t = 0; t < triangles; ++t) {
        int corners[3] = {-1, -1, -1};
        map->GetTriangle(t, corners);
        double p[3][3];
        double q[3][2];
        bool valid = true;
        for (int k = 0; k < 3 && valid; ++k) {
            valid = corners[k] >= 0 && corners[k] < nodes;
            if (valid) {
                map->GetNodeCoords(corners[k], p[k]);
                map->GetNodeParam(corners[k], q[k]);
            }
        }
        double image[2];
        if (valid && carryAcrossFacet(p, q, d, image)) {
            sum[0] += image[0];
            sum[1] += image[1];
            ++carried;
        }
    }
    const double length = std::hypot(sum[0], sum[1]);
    // Images that cancel (a direction across a closed face) give none.
    if (carried == 0 || !(length > 1e-6 * carried))
        return false;
    out[0] = sum[0] / length;
    out[1] = sum[1] / length;
    return true;
}

}  // namespace

void AMeshSurface::computeCrashDirection()
{
    if (m_bHasCrashDirection)
        return;
    double d[3] = {0.0, 0.0, 0.0};
    if (qorRunState::getCrashDirection(d) == 0)
        return;
    const double length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    if (!(length > kUnitTolerance) || !std::isfinite(length))
        return;
    for (double& c : d)
        c /= length;
    double plane[2] = {0.0, 0.0};
    if (!carryIntoParameterPlane(getTriangleMap(), d, plane))
        return;
    m_adCrashDirection2D[0] = plane[0];
    m_adCrashDirection2D[1] = plane[1];
    for (int k = 0; k < 3; ++k)
        m_adCrashDirection3D[k] = d[k];
    m_bHasCrashDirection = true;
}

bool AMeshSurface::queryCrashDirection(double* direction2d, double* direction3d)
{
    if (!m_bHasCrashDirection)
        return false;
    if (direction2d != nullptr) {
        direction2d[0] = m_adCrashDirection2D[0];
        direction2d[1] = m_adCrashDirection2D[1];
    }
    if (direction3d != nullptr)
        for (int k = 0; k < 3; ++k)
            direction3d[k] = m_adCrashDirection3D[k];
    return true;
}

void CMeshVirtualFace::computeCrashDirection()
{
    if (IMeshFace* base = queryBaseFace(); base != nullptr && base != this)
        base->computeCrashDirection();
}

bool CMeshVirtualFace::queryCrashDirection(double* direction2d, double* direction3d)
{
    IMeshFace* base = queryBaseFace();
    return base != nullptr && base != this && base->queryCrashDirection(direction2d, direction3d);
}
