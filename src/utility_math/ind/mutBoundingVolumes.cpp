/*
 * Measures how far a point lies from box, cylinder and sphere controls and turns those distances
 * into an element size. For sizing, shapeDistance picks the formula by the shape's type, and
 * gradeWith folds one control after another into a running result and an inside flag; point
 * sources use the same gradeWith with a sphere distance. The containment tests are separate from
 * the distances and use the caller's tolerance, whose meaning depends on the shape. Controls
 * without a shape are skipped or count as not containing the point.
 */
#include "mutBoundingVolumes.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "mutSpatialProjections.h"
#include "mutVec3.h"

using mutVec3::dot3;
using mutVec3::sub3;

using TYX::CaeQor::qorBoundingVolumeData;
using TYX::CaeQor::qorBvBox;
using TYX::CaeQor::qorBvCylinder;
using TYX::CaeQor::qorBvSphere;
using TYX::CaeQor::qorIBvShape;

namespace {

// Distances up to this value count as inside, which absorbs rounding at a surface.
constexpr double kInside = 1e-10;
constexpr double kHuge = 1.7976931348623157e308;

double cylinderDistance(const qorBvCylinder& c, const double P[3])
{
    double axis[3], pa[3], pb[3];
    sub3(c.m_adEnd, c.m_adStart, axis);
    // The axial and radial overshoots are at right angles, so their squares add. For an axis from
    // (0,0,0) to (0,0,2), radius 1 and P = (4,0,6), the overshoots are 4 and 3 and the distance is
    // 5.
    sub3(P, c.m_adStart, pa);
    sub3(P, c.m_adEnd, pb);
    const double len = std::sqrt(dot3(axis, axis));
    double total = 0.0;
    const double below = dot3(pa, axis);
    const double above = dot3(pb, axis);
    // A cylinder of zero length has no axial direction, so no axial part is added and no division
    // by zero occurs.
    if (len > 0.0) {
        if (below < 0.0)
            total += (below / len) * (below / len);
        else if (above > 0.0)
            total += (above / len) * (above / len);
    }
    double foot[3], u = 0.0;
    mutProjectPointOnLine3D(P, c.m_adStart, c.m_adEnd, foot, &u, 1e-10);
    // u is used as the squared distance from the axis line, hence the comparison with the squared
    // radius.
    if (u > c.m_dRadius * c.m_dRadius) {
        const double d = std::sqrt(u) - c.m_dRadius;
        total += d * d;
    }
    return std::sqrt(total);
}

// Distance from P to the control's shape; false for a shape of another type.
bool shapeDistance(const qorIBvShape* shape, const double P[3], double* distance)
{
    if (!shape)
        return false;
    switch (shape->GetType()) {
    case TYX::CaeQor::qorBvShapeBox: {
        const auto* box = dynamic_cast<const qorBvBox*>(shape);
        *distance = box ? std::sqrt(mutPointBoxDistanceSquared3D(box->m_adCorner, box->m_adEdgeEnds[0],
                                                                 box->m_adEdgeEnds[1], box->m_adEdgeEnds[2], P))
                        : 0.0;
        return true;
    }
    case TYX::CaeQor::qorBvShapeCylinder: {
        const auto* cyl = dynamic_cast<const qorBvCylinder*>(shape);
        *distance = cyl ? cylinderDistance(*cyl, P) : 0.0;
        return true;
    }
    case TYX::CaeQor::qorBvShapeSphere: {
        const auto* sph = dynamic_cast<const qorBvSphere*>(shape);
        if (!sph) {
            *distance = 0.0;
            return true;
        }
        double d[3];
        sub3(P, sph->m_adCentre, d);
        const double q = dot3(d, d);
        *distance = q <= sph->m_dRadius * sph->m_dRadius ? 0.0 : std::sqrt(q) - sph->m_dRadius;
        return true;
    }
    }
    // The distance is not set here, so callers must test the return value before reading it.
    return false;
}

// One step of the graded-size rule.
void gradeWith(double distance, double size, double growth, bool* inside, double* result)
{
    // The first control that contains the point replaces whatever graded size was found so far,
    // even a smaller one. After that only other containing controls can lower the result, so the
    // order of the controls does not matter.
    if (distance <= kInside) {
        if (!*inside) {
            *inside = true;
            *result = size;
        } else {
            *result = std::min(*result, size);
        }
    } else if (!*inside) {
        // With growth 1.2, size 2 and distance 5 the candidate is 0.2 * 5 + 2 = 3.
        const double candidate = (growth - 1.0) * distance + size;
        if (candidate < *result)
            *result = candidate;
    }
}

}  // namespace

double mutPointBoxDistanceSquared3D(const double O[3], const double E[3], const double F[3], const double G[3],
                                    const double P[3])
{
    const double* ends[3] = {E, F, G};
    double po[3];
    sub3(P, O, po);
    double sum = 0.0;
    for (const double* X : ends) {
        double e[3], px[3];
        sub3(X, O, e);
        sub3(P, X, px);
        const double ee = dot3(e, e);
        // A flat box has an edge of zero length, which gives no direction to measure along and
        // would divide by zero.
        if (ee <= 0.0)
            continue;
        // The dot product is the overshoot times the edge length, so its square over ee is the
        // squared overshoot. For an edge from 0 to 2 and P at 5, b is 6 and 36 / 4 gives 9.
        const double a = dot3(po, e);
        if (a < 0.0) {
            sum += a * a / ee;
        } else {
            const double b = dot3(px, e);
            if (b > 0.0)
                sum += b * b / ee;
        }
    }
    return sum;
}

double mutGradedSizeFromBoundingVolumes(const std::vector<qorBoundingVolumeData>& controls, const double P[3],
                                        double growth, bool* inside)
{
    *inside = false;
    double result = kHuge;
    for (const qorBoundingVolumeData& c : controls) {
        double d;
        if (!shapeDistance(c.m_pzShape, P, &d))
            continue;
        // gradeWith reads and updates both inside and result, so they carry the state from one
        // control to the next.
        gradeWith(d, c.m_dSize, growth, inside, &result);
    }
    return result;
}

double mutGradedSizeFromPointSources(const std::vector<std::array<double, 3>>& points,
                                     const std::vector<double>& sizes, const std::vector<double>& radii,
                                     const double P[3], double growth, bool* inside)
{
    *inside = false;
    double result = kHuge;
    // Entries beyond the shortest of the three vectors are ignored.
    const size_t n = std::min({sizes.size(), points.size(), radii.size()});
    for (size_t i = 0; i < n; ++i) {
        double d[3];
        sub3(P, points[i].data(), d);
        const double dist = std::sqrt(dot3(d, d));
        // A source contains P when it lies within its radius.
        const double delta = dist <= radii[i] ? 0.0 : dist - radii[i];
        // A source of radius 2 and size 1 at distance 5 has delta 3, so growth 1.5 gives 2.5.
        gradeWith(delta, sizes[i], growth, inside, &result);
    }
    return result;
}

bool mutBoundingVolumeContains3D(const qorBoundingVolumeData& control, const double P[3], double tolerance)
{
    const qorIBvShape* shape = control.m_pzShape;
    if (!shape)
        return false;
    switch (shape->GetType()) {
    case TYX::CaeQor::qorBvShapeBox: {
        const auto* box = dynamic_cast<const qorBvBox*>(shape);
        if (!box)
            return false;
        double po[3];
        sub3(P, box->m_adCorner, po);
        for (const auto& X : box->m_adEdgeEnds) {
            double e[3];
            sub3(X, box->m_adCorner, e);
            // h is a distance times the edge length, so the tolerance shrinks as the edge grows:
            // 1e-6 on an edge of length 10 allows 1e-7. Both limits are strict, so tolerance 0
            // leaves out points on the faces.
            const double h = dot3(po, e);
            if (!(-tolerance < h && h < dot3(e, e) + tolerance))
                return false;
        }
        return true;
    }
    case TYX::CaeQor::qorBvShapeCylinder: {
        const auto* cyl = dynamic_cast<const qorBvCylinder*>(shape);
        if (!cyl)
            return false;
        double foot[3], u = 0.0;
        const double t = mutProjectPointOnLine3D(P, cyl->m_adStart, cyl->m_adEnd, foot, &u, 1e-10);
        // The tolerance applies to the squared radius and to the fraction t along the axis, not to
        // plain distances. On an axis of length 100, 0.01 allows 1 unit past either end.
        return u - cyl->m_dRadius * cyl->m_dRadius <= tolerance && t >= -tolerance && t - 1.0 <= tolerance;
    }
    case TYX::CaeQor::qorBvShapeSphere: {
        const auto* sph = dynamic_cast<const qorBvSphere*>(shape);
        if (!sph)
            return false;
        double d[3];
        sub3(P, sph->m_adCentre, d);
        // Here the tolerance is a plain distance, and with tolerance 0 a point on the surface is
        // outside.
        return std::sqrt(dot3(d, d)) - sph->m_dRadius < tolerance;
    }
    }
    return false;
}

bool mutBoundingVolumesContain3D(const std::vector<qorBoundingVolumeData>& controls, const double P[3],
                                 double* smallestSize, double tolerance)
{
    if (smallestSize)
        *smallestSize = 0.0;
    bool any = false;
    for (const qorBoundingVolumeData& c : controls) {
        if (!mutBoundingVolumeContains3D(c, P, tolerance))
            continue;
        any = true;
        // Zero marks that no size has been taken yet, so the first containing control sets the
        // value and later ones can only lower a positive one.
        if (smallestSize)
            *smallestSize = *smallestSize <= 0.0 ? c.m_dSize : std::min(*smallestSize, c.m_dSize);
    }
    return any;
}

TYX::CaeUtils::BoundingBox& mutBoundingVolumeBox(TYX::CaeUtils::BoundingBox& box, const qorBoundingVolumeData& control)
{
    // Starting from a fresh box keeps the caller's earlier extents out of the result; a control
    // without a shape returns it in this state.
    box = TYX::CaeUtils::BoundingBox();
    const qorIBvShape* shape = control.m_pzShape;
    if (!shape)
        return box;
    if (const auto* b = dynamic_cast<const qorBvBox*>(shape)) {
        box.EnlargeBox(b->m_adCorner[0], b->m_adCorner[1], b->m_adCorner[2]);
        // For edges along the coordinate axes, the corner and the three edge ends already reach
        // all six faces.
        for (const auto& X : b->m_adEdgeEnds)
            box.EnlargeBox(X[0], X[1], X[2]);
    } else if (const auto* c = dynamic_cast<const qorBvCylinder*>(shape)) {
        box.EnlargeBox(c->m_adStart[0], c->m_adStart[1], c->m_adStart[2]);
        box.EnlargeBox(c->m_adEnd[0], c->m_adEnd[1], c->m_adEnd[2]);
        // Padding by the full radius covers the round side whatever the axis direction, at the
        // cost of some room beyond the end caps.
        box.PadBox(c->m_dRadius);
    } else if (const auto* s = dynamic_cast<const qorBvSphere*>(shape)) {
        box.EnlargeBox(s->m_adCentre[0], s->m_adCentre[1], s->m_adCentre[2]);
        box.PadBox(s->m_dRadius);
    }
    return box;
}
