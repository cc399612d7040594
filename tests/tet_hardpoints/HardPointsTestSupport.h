// Shared pieces of the hard-point tests: the skin of the 2 x 3 x 4 box as a
// tessellation, controls of each shape, and point-set checks.
#ifndef QOR_TEST_HARD_POINTS_SUPPORT_H
#define QOR_TEST_HARD_POINTS_SUPPORT_H

#include <algorithm>
#include <cmath>
#include <vector>

#include "CaeUtils_Tesselation.h"
#include "ReferenceVolumeControls.h"
#include "qor/qor_values.h"

using TYX::CaeQor::qorBoundingVolumeData;

// The box [0, 2] x [0, 3] x [0, 4] with every face cut into n x n quads of
// two triangles each, facing outwards.
inline TYX::CaeUtils::Tesselation hardPointBoxSkin(int n = 4)
{
    std::vector<double> xyz;
    std::vector<int> triangles;
    const double size[3] = {2.0, 3.0, 4.0};
    // Each face: a fixed axis at 0 or its size, two running axes in the
    // order that makes the triangles face outwards.
    for (int axis = 0; axis < 3; ++axis)
        for (int side = 0; side < 2; ++side) {
            int u = (axis + 1) % 3, v = (axis + 2) % 3;
            if (side == 0)
                std::swap(u, v);
            const int first = static_cast<int>(xyz.size() / 3);
            for (int j = 0; j <= n; ++j)
                for (int i = 0; i <= n; ++i) {
                    double p[3];
                    p[axis] = side * size[axis];
                    p[u] = size[u] * i / n;
                    p[v] = size[v] * j / n;
                    xyz.insert(xyz.end(), p, p + 3);
                }
            for (int j = 0; j < n; ++j)
                for (int i = 0; i < n; ++i) {
                    const int a = first + j * (n + 1) + i, b = a + 1, c = a + n + 2, d = a + n + 1;
                    triangles.insert(triangles.end(), {a, b, c, a, c, d});
                }
        }
    return TYX::CaeUtils::Tesselation(xyz, triangles);
}

inline qorBoundingVolumeData hardPointBox(double x0, double y0, double z0, double x1, double y1, double z1,
                                          double size, unsigned number = 0, bool notInVolumes = false)
{
    const double lo[3] = {x0, y0, z0}, hi[3] = {x1, y1, z1};
    return qorhost::boxControl(lo, hi, size, number, notInVolumes);
}

inline qorBoundingVolumeData hardPointSphere(double x, double y, double z, double radius, double size)
{
    auto* sphere = new TYX::CaeQor::qorBvSphere();
    sphere->m_adCentre[0] = x;
    sphere->m_adCentre[1] = y;
    sphere->m_adCentre[2] = z;
    sphere->m_dRadius = radius;
    return qorBoundingVolumeData(sphere, size, false, 0);
}

inline qorBoundingVolumeData hardPointCylinder(const double start[3], const double end[3], double radius,
                                               double size)
{
    auto* cylinder = new TYX::CaeQor::qorBvCylinder();
    std::copy(start, start + 3, cylinder->m_adStart);
    std::copy(end, end + 3, cylinder->m_adEnd);
    cylinder->m_dRadius = radius;
    return qorBoundingVolumeData(cylinder, size, false, 0);
}

// The smallest distance between two of the points from index `from` on and
// any other point of the list (a plain pass over all pairs: test sizes).
inline double hardPointClosestPair(const std::vector<double>& xyz, size_t from = 0)
{
    double best = 1e300;
    const size_t n = xyz.size() / 3;
    for (size_t i = from; i < n; ++i)
        for (size_t j = 0; j < n; ++j) {
            if (j == i || (j >= from && j < i))
                continue;
            const double dx = xyz[3 * i] - xyz[3 * j], dy = xyz[3 * i + 1] - xyz[3 * j + 1],
                         dz = xyz[3 * i + 2] - xyz[3 * j + 2];
            best = std::min(best, std::sqrt(dx * dx + dy * dy + dz * dz));
        }
    return best;
}

// The distance of a point to the skin of the 2 x 3 x 4 box from inside.
inline double hardPointSkinDistance(const double* p)
{
    return std::min({p[0], 2.0 - p[0], p[1], 3.0 - p[1], p[2], 4.0 - p[2]});
}

#endif
