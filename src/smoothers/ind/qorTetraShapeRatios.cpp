/*
 * Measures how far a tetrahedron is from regular, using its four face areas and corner altitudes.
 * faces computes these once, collapseOf combines the smallest altitude with the longest edge, and
 * heightOf takes the largest altitude scaled by its face area. A regular tetrahedron of edge 1 has
 * altitude 0.8165 and face area 0.4330, which gives a collapse ratio of 1.2247 and a height ratio
 * of 1.
 */
#include "qorTetraShapeRatios.h"

#include <algorithm>
#include <cmath>

namespace {

struct Faces {
    double area[4];
    double height[4];
};

// Face i is the triangle without corner i; its area and the distance of
// corner i from its plane (0 for a face without normal).
Faces faces(const double* const P[4])
{
    Faces f{};
    for (int i = 0; i < 4; ++i) {
        const double* a = P[(i + 1) % 4];
        const double* b = P[(i + 2) % 4];
        const double* c = P[(i + 3) % 4];
        double u[3], v[3], n[3], w[3];
        for (int k = 0; k < 3; ++k) {
            u[k] = b[k] - a[k];
            v[k] = c[k] - a[k];
            w[k] = P[i][k] - a[k];
        }
        n[0] = u[1] * v[2] - u[2] * v[1];
        n[1] = u[2] * v[0] - u[0] * v[2];
        n[2] = u[0] * v[1] - u[1] * v[0];
        const double ln = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        f.area[i] = ln / 2;
        // The dot product with the unnormalised normal is divided by its length, and the absolute
        // value makes the altitude independent of corner orientation.
        f.height[i] = ln > 0 ? std::fabs(w[0] * n[0] + w[1] * n[1] + w[2] * n[2]) / ln : 0.0;
    }
    return f;
}

}  // namespace

namespace {

double collapseOf(const double* const P[4], const Faces& f)
{
    double hmin = 1e10;
    for (double h : f.height)
        hmin = std::min(hmin, h);
    // The bound is absolute, not relative to the edges, so even a regular tetrahedron of edge 1e-7
    // gives 1e20.
    if (hmin <= 1.1920928955078125e-7)
        return 1e20;
    double longest = 1e-10;
    for (int i = 0; i < 4; ++i)
        for (int j = i + 1; j < 4; ++j)
            longest = std::max(longest, std::hypot(P[j][0] - P[i][0], P[j][1] - P[i][1], P[j][2] - P[i][2]));
    return longest / hmin;
}

double heightOf(const Faces& f)
{
    double worst = 0.0;
    for (int i = 0; i < 4; ++i) {
        const double s = std::sqrt(f.area[i]);
        // The root guards the division. A flat tetrahedron whose faces all have proper area has
        // zero altitudes and so gets 0 here, while collapseOf gives it 1e20.
        worst = std::max(worst, s > 1e-6 ? 0.805927 * f.height[i] / s : 1e10);
    }
    return worst;
}

}  // namespace

void tetShapeRatios(const double* p0, const double* p1, const double* p2, const double* p3, double* collapse,
                    double* height)
{
    const double* P[4] = {p0, p1, p2, p3};
    const Faces f = faces(P);
    *collapse = collapseOf(P, f);
    *height = heightOf(f);
}

void tetCollapseRatio(const double* p0, const double* p1, const double* p2, const double* p3, double* value)
{
    const double* P[4] = {p0, p1, p2, p3};
    *value = collapseOf(P, faces(P));
}

void tetHeightRatio(const double* p0, const double* p1, const double* p2, const double* p3, double* value)
{
    const double* P[4] = {p0, p1, p2, p3};
    *value = heightOf(faces(P));
}
