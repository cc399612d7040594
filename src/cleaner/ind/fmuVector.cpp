/*
 * Measures and turns vectors for the cleaner's planar geometry. Lengths use all three coordinates,
 * while turning and sweep angles read just x and y and take the sense of rotation from the
 * normal's z.
 */
#include "fmuVector.h"

#include <cmath>

#include "nodClass.h"

fmuVector::fmuVector(const nodClass* node) : x(node->x), y(node->y), z(node->z) {}

fmuVector::fmuVector(const nodClass* a, const nodClass* b) : x(b->x - a->x), y(b->y - a->y), z(b->z - a->z) {}

double fmuVector::length() const
{
    return std::sqrt(x * x + y * y + z * z);
}

double fmuVector::normalize()
{
    const double l = length();
    divide(l);
    return l;
}

fmuVector fmuVector::rotatedInPlane(const fmuVector& normal, const fmuVector& v, double angle)
{
    if (normal.z < 0.0)
        angle = -angle;
    const double c = std::cos(angle), s = std::sin(angle);
    return {c * v.x - s * v.y, s * v.x + c * v.y, 0.0};
}

double fmuAngle(const fmuVector& normal, const fmuVector& a, const fmuVector& b)
{
    constexpr double twoPi = 6.283185307179586;
    const double d = a.x * b.x + a.y * b.y;
    const double w = a.x * b.y - a.y * b.x;
    if (d == 0.0 && w == 0.0)
        return 0.0;
    double t = std::atan2(w, d);
    if (t > -1e-9 && t < 1e-9) {
        // The same direction counts as a full turn; a tiny counter-clockwise
        // turn as none.
        if (w <= 1e-12)
            t += twoPi;
        else
            return 0.0;
    }
    if (t < 0.0)
        t += twoPi;
    // For b a quarter turn counter-clockwise from a, t is pi/2; a normal with z exactly -1.0 gives
    // 3*pi/2 instead.
    return normal.z == -1.0 ? twoPi - t : t;
}
