/*
 * Holds a triangle mesh and finds the point of it nearest to a given point by testing the
 * triangles one after another. For each triangle the query gets the exact nearest point from
 * closestOnTriangle; when that beats the best so far, the outputs are overwritten and snapLocation
 * turns the hit into a location code. Snapping changes only the code, never the point or the
 * distance. The constructors copy node indices as given, so the query checks them before it reads
 * coordinates.
 */
#include "CaeUtils_Tesselation.h"

#include <algorithm>
#include <cstddef>

namespace TYX::CaeUtils {

namespace {

struct Vec {
    double x, y, z;
};

Vec at(const double* p) { return {p[0], p[1], p[2]}; }
Vec operator-(const Vec& a, const Vec& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec operator+(const Vec& a, const Vec& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec operator*(double s, const Vec& a) { return {s * a.x, s * a.y, s * a.z}; }
double dot(const Vec& a, const Vec& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec cross(const Vec& a, const Vec& b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
double squared(const Vec& a) { return dot(a, a); }

// Closest point of segment [a, b] to p as its clamped parameter.
double segmentParameter(const Vec& p, const Vec& a, const Vec& b)
{
    const Vec ab = b - a;
    const double length = squared(ab);
    // A segment of no length has no direction to project on, and dividing by its length would
    // fail; its start stands for the whole.
    if (length <= 0.0)
        return 0.0;
    return std::clamp(dot(p - a, ab) / length, 0.0, 1.0);
}

// Closest point of one triangle to p with its location code (corner i,
// 3 + i the side opposite corner i, 6 inside), before any snapping.
struct Hit {
    Vec point;
    int location;
};

Hit closestOnTriangle(const Vec& p, const Vec* corner)
{
    // Not normalised: its length is twice the area, and dividing by nn below makes the weights sum
    // to 1.
    const Vec n = cross(corner[1] - corner[0], corner[2] - corner[0]);
    const double nn = squared(n);
    if (nn > 0.0) {
        // Barycentric weights of p's projection on the triangle's plane.
        double w[3];
        // Weight i is the signed share of the area that p spans with the side opposite corner i;
        // p's height above the plane cancels in the dot product. For corners (0,0,0), (1,0,0),
        // (0,1,0) and p = (0.25, 0.25, 5) the weights are 0.5, 0.25, 0.25.
        for (int i = 0; i < 3; ++i)
            w[i] = dot(cross(corner[(i + 1) % 3] - p, corner[(i + 2) % 3] - p), n) / nn;
        if (w[0] >= 0.0 && w[1] >= 0.0 && w[2] >= 0.0)
            return {w[0] * corner[0] + w[1] * corner[1] + w[2] * corner[2], 6};
    }
    // Outside (or a triangle without area): the nearest point of its sides.
    Hit best{corner[0], 0};
    // Negative means no side measured yet, as a squared distance cannot be below 0.
    double bestDistance = -1.0;
    for (int i = 0; i < 3; ++i) {
        const int from = (i + 1) % 3;
        const int to = (i + 2) % 3;
        const double t = segmentParameter(p, corner[from], corner[to]);
        const Vec q = corner[from] + t * (corner[to] - corner[from]);
        const double d = squared(p - q);
        if (bestDistance < 0.0 || d < bestDistance) {
            bestDistance = d;
            // The parameter is clamped, so 0 or 1 means the nearest point is an end of the side
            // and gets the corner's code.
            best = {q, t <= 0.0 ? from : t >= 1.0 ? to : 3 + i};
        }
    }
    return best;
}

// A corner within the tolerance of the hit wins over a side, a side over
// the inside.
int snapLocation(const Hit& hit, const Vec* corner, double tolerance)
{
    // A corner hit cannot be snapped further, and a negative tolerance turns snapping off.
    if (hit.location < 3 || tolerance < 0.0)
        return hit.location;
    const double limit = tolerance * tolerance;
    int nearest = -1;
    double nearestDistance = 0.0;
    for (int i = 0; i < 3; ++i) {
        const double d = squared(hit.point - corner[i]);
        if (d <= limit && (nearest < 0 || d < nearestDistance)) {
            nearest = i;
            nearestDistance = d;
        }
    }
    // A corner in reach wins even when a side is nearer. Only a hit inside goes on to the sides; a
    // side hit keeps its code.
    if (nearest >= 0 || hit.location != 6)
        return nearest >= 0 ? nearest : hit.location;
    for (int i = 0; i < 3; ++i) {
        const Vec& a = corner[(i + 1) % 3];
        const Vec& b = corner[(i + 2) % 3];
        const Vec q = a + segmentParameter(hit.point, a, b) * (b - a);
        const double d = squared(hit.point - q);
        if (d <= limit && (nearest < 0 || d < nearestDistance)) {
            nearest = i;
            nearestDistance = d;
        }
    }
    return nearest >= 0 ? 3 + nearest : 6;
}

}  // namespace

Tesselation::Tesselation(const std::vector<double>& coordinates, const std::vector<int>& triangles,
                         const std::vector<int>*)
    : m_adCoordinates(coordinates), m_aiTriangles(triangles)
{
}

Tesselation::Tesselation(int numNodes, const double* coordinates, int numTriangles, const int* triangles)
{
    // The count is widened before it is multiplied, so that 3 * numNodes cannot overflow int.
    if (numNodes > 0 && coordinates != nullptr)
        m_adCoordinates.assign(coordinates, coordinates + 3 * static_cast<std::size_t>(numNodes));
    if (numTriangles > 0 && triangles != nullptr)
        m_aiTriangles.assign(triangles, triangles + 3 * static_cast<std::size_t>(numTriangles));
}

double Tesselation::SquaredDistanceToPoint(const double point[3], double tolerance, double closest[3],
                                           int& triangle, int& location) const
{
    const Vec p = at(point);
    const int nodes = GetNumNodes();
    double best = -1.0;
    for (int t = 0; t < GetNumTriangles(); ++t) {
        Vec corner[3];
        bool valid = true;
        for (int k = 0; k < 3; ++k) {
            const int index = m_aiTriangles[3 * static_cast<std::size_t>(t) + static_cast<std::size_t>(k)];
            if (index < 0 || index >= nodes) {
                valid = false;
                break;
            }
            corner[k] = at(&m_adCoordinates[3 * static_cast<std::size_t>(index)]);
        }
        // A triangle naming a point the tessellation lacks holds nothing.
        if (!valid)
            continue;
        const Hit hit = closestOnTriangle(p, corner);
        const double d = squared(p - hit.point);
        // On a tie the earlier triangle stays, so a nearest point on a shared edge is reported
        // with the lower index.
        if (best >= 0.0 && d >= best)
            continue;
        best = d;
        closest[0] = hit.point.x;
        closest[1] = hit.point.y;
        closest[2] = hit.point.z;
        triangle = t;
        location = snapLocation(hit, corner, tolerance);
    }
    // Still -1 when every triangle was skipped for a bad index.
    return best;
}

}  // namespace TYX::CaeUtils
