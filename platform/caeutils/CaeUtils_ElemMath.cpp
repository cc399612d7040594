#include "CaeUtils_ElemMath.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace TYX::CaeUtils::ElemMath {

namespace {

// Four-point Gauss-Legendre rule on [-1, 1]; exact for degree 7 per
// direction, which covers the determinant of every quadratic map below.
constexpr int kGauss = 4;
constexpr double kGaussPoint[kGauss] = {-0.8611363115940526, -0.3399810435848563, 0.3399810435848563,
                                        0.8611363115940526};
constexpr double kGaussWeight[kGauss] = {0.3478548451374538, 0.6521451548625461, 0.6521451548625461,
                                         0.3478548451374538};

constexpr int kMaxNodes = 20;

// Natural coordinates of the 20-node hexahedron in corner-first order.
constexpr int kHexNode[20][3] = {
    {-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1}, {-1, -1, 1}, {1, -1, 1}, {1, 1, 1},
    {-1, 1, 1},   {0, -1, -1}, {1, 0, -1}, {0, 1, -1},  {-1, 0, -1}, {-1, -1, 0}, {1, -1, 0},
    {1, 1, 0},    {-1, 1, 0},  {0, -1, 1}, {1, 0, 1},   {0, 1, 1},   {-1, 0, 1}};

constexpr int kQuadNode[8][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}, {0, -1}, {1, 0}, {0, 1}, {-1, 0}};

// Derivatives dN/d(xi, eta, zeta) of the 8-node (trilinear) or 20-node
// (serendipity) hexahedron.
void hexDerivatives(int n, double xi, double eta, double zeta, double d[3][kMaxNodes])
{
    const double p[3] = {xi, eta, zeta};
    for (int i = 0; i < n; ++i) {
        const int* s = kHexNode[i];
        if (n == 8) {
            const double a = 1 + s[0] * xi, b = 1 + s[1] * eta, c = 1 + s[2] * zeta;
            d[0][i] = s[0] * b * c / 8;
            d[1][i] = s[1] * a * c / 8;
            d[2][i] = s[2] * a * b / 8;
            continue;
        }
        if (i < 8) {
            const double a = 1 + s[0] * xi, b = 1 + s[1] * eta, c = 1 + s[2] * zeta;
            const double t = s[0] * xi + s[1] * eta + s[2] * zeta - 2;
            d[0][i] = s[0] * b * c * (t + a) / 8;
            d[1][i] = s[1] * a * c * (t + b) / 8;
            d[2][i] = s[2] * a * b * (t + c) / 8;
            continue;
        }
        // Mid-side node: quadratic along the direction k where s[k] == 0.
        int k = 0;
        while (s[k] != 0)
            ++k;
        const int u = (k + 1) % 3, v = (k + 2) % 3;
        const double q = 1 - p[k] * p[k];
        const double bu = 1 + s[u] * p[u], bv = 1 + s[v] * p[v];
        d[k][i] = -2 * p[k] * bu * bv / 4;
        d[u][i] = q * s[u] * bv / 4;
        d[v][i] = q * bu * s[v] / 4;
    }
}

// Derivatives dN/d(r, s, zeta) of the 6- or 15-node wedge over the triangle
// (r, s) with corners (0,0), (1,0), (0,1) and zeta in [-1, 1].
void wedgeDerivatives(int n, double r, double s, double z, double d[3][kMaxNodes])
{
    const double L[3] = {1 - r - s, r, s};
    // dL/dr and dL/ds of the three area coordinates.
    constexpr double dLr[3] = {-1, 1, 0};
    constexpr double dLs[3] = {-1, 0, 1};
    auto set = [&](int i, double dNdL[3], double dNdz) {
        d[0][i] = dNdL[0] * dLr[0] + dNdL[1] * dLr[1] + dNdL[2] * dLr[2];
        d[1][i] = dNdL[0] * dLs[0] + dNdL[1] * dLs[1] + dNdL[2] * dLs[2];
        d[2][i] = dNdz;
    };
    if (n == 6) {
        for (int i = 0; i < 6; ++i) {
            const int c = i % 3;
            const double h = i < 3 ? (1 - z) / 2 : (1 + z) / 2;
            const double dh = i < 3 ? -0.5 : 0.5;
            double dNdL[3] = {0, 0, 0};
            dNdL[c] = h;
            set(i, dNdL, L[c] * dh);
        }
        return;
    }
    const double b = 1 - z * z;
    for (int i = 0; i < 6; ++i) {
        // L(2L - 1)(1 -+ z)/2 - L(1 - z^2)/2
        const int c = i % 3;
        const double h = i < 3 ? (1 - z) / 2 : (1 + z) / 2;
        const double dh = i < 3 ? -0.5 : 0.5;
        double dNdL[3] = {0, 0, 0};
        dNdL[c] = (4 * L[c] - 1) * h - b / 2;
        set(i, dNdL, L[c] * (2 * L[c] - 1) * dh + L[c] * z);
    }
    // Mid-side nodes: bottom edges 01, 12, 20; vertical 03, 14, 25; top 34, 45, 53.
    constexpr int kEdge[3][2] = {{0, 1}, {1, 2}, {2, 0}};
    for (int e = 0; e < 3; ++e) {
        const int a = kEdge[e][0], c = kEdge[e][1];
        for (int top = 0; top < 2; ++top) {
            const double h = top ? (1 + z) : (1 - z);
            const double dh = top ? 1 : -1;
            double dNdL[3] = {0, 0, 0};
            dNdL[a] += 2 * L[c] * h;
            dNdL[c] += 2 * L[a] * h;
            set(top ? 12 + e : 6 + e, dNdL, 2 * L[a] * L[c] * dh);
        }
        double dNdL[3] = {0, 0, 0};
        dNdL[e] = b;
        set(9 + e, dNdL, -2 * z * L[e]);
    }
}

// Derivatives dN/d(r, s, t) of the 4- or 10-node tetrahedron with corners at
// the origin and the three unit points.
void tetraDerivatives(int n, double r, double s, double t, double d[3][kMaxNodes])
{
    const double L[4] = {1 - r - s - t, r, s, t};
    // dL_k / d(r, s, t)
    constexpr double dL[4][3] = {{-1, -1, -1}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 3; ++j)
            d[j][i] = n == 4 ? dL[i][j] : (4 * L[i] - 1) * dL[i][j];
    if (n == 4)
        return;
    constexpr int kEdge[6][2] = {{0, 1}, {1, 2}, {2, 0}, {0, 3}, {1, 3}, {2, 3}};
    for (int e = 0; e < 6; ++e) {
        const int a = kEdge[e][0], b = kEdge[e][1];
        for (int j = 0; j < 3; ++j)
            d[j][4 + e] = 4 * (dL[a][j] * L[b] + L[a] * dL[b][j]);
    }
}

double determinant(int n, const double d[3][kMaxNodes], const double* x)
{
    double J[3][3] = {};
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < n; ++i)
            for (int c = 0; c < 3; ++c)
                J[j][c] += d[j][i] * x[3 * i + c];
    return J[0][0] * (J[1][1] * J[2][2] - J[1][2] * J[2][1]) - J[0][1] * (J[1][0] * J[2][2] - J[1][2] * J[2][0]) +
           J[0][2] * (J[1][0] * J[2][1] - J[1][1] * J[2][0]);
}

double hexVolume(int n, const double* x)
{
    double d[3][kMaxNodes];
    double v = 0;
    for (int a = 0; a < kGauss; ++a)
        for (int b = 0; b < kGauss; ++b)
            for (int c = 0; c < kGauss; ++c) {
                hexDerivatives(n, kGaussPoint[a], kGaussPoint[b], kGaussPoint[c], d);
                v += kGaussWeight[a] * kGaussWeight[b] * kGaussWeight[c] * determinant(n, d, x);
            }
    return v;
}

// Gauss point and weight on [0, 1].
double unitPoint(int k) { return (1 + kGaussPoint[k]) / 2; }
double unitWeight(int k) { return kGaussWeight[k] / 2; }

double wedgeVolume(int n, const double* x)
{
    // Collapsed square for the triangle: r = u, s = v (1 - u).
    double d[3][kMaxNodes];
    double v = 0;
    for (int a = 0; a < kGauss; ++a)
        for (int b = 0; b < kGauss; ++b)
            for (int c = 0; c < kGauss; ++c) {
                const double u = unitPoint(a), w = unitPoint(b);
                wedgeDerivatives(n, u, w * (1 - u), kGaussPoint[c], d);
                v += unitWeight(a) * unitWeight(b) * kGaussWeight[c] * (1 - u) * determinant(n, d, x);
            }
    return v;
}

double tetraVolume(int n, const double* x)
{
    if (n == 4) {
        const double* p = x;
        double e[3][3];
        for (int k = 0; k < 3; ++k)
            for (int c = 0; c < 3; ++c)
                e[k][c] = p[3 * (k + 1) + c] - p[c];
        return (e[0][0] * (e[1][1] * e[2][2] - e[1][2] * e[2][1]) - e[0][1] * (e[1][0] * e[2][2] - e[1][2] * e[2][0]) +
                e[0][2] * (e[1][0] * e[2][1] - e[1][1] * e[2][0])) /
               6;
    }
    // Collapsed cube: r = u, s = v (1 - u), t = w (1 - u)(1 - v).
    double d[3][kMaxNodes];
    double v = 0;
    for (int a = 0; a < kGauss; ++a)
        for (int b = 0; b < kGauss; ++b)
            for (int c = 0; c < kGauss; ++c) {
                const double u = unitPoint(a), s = unitPoint(b), t = unitPoint(c);
                tetraDerivatives(n, u, s * (1 - u), t * (1 - u) * (1 - s), d);
                v += unitWeight(a) * unitWeight(b) * unitWeight(c) * (1 - u) * (1 - u) * (1 - s) *
                     determinant(n, d, x);
            }
    return v;
}

// Pyramids over the base square [-1, 1]^2 at zeta = 0 with the apex at
// zeta = 1, written in collapsed coordinates xi = a (1 - c), eta = b (1 - c),
// zeta = c with a, b in [-1, 1] and c in [0, 1].  The 5-node functions are
// the linear rational pyramid ones, the 13-node functions the quadratic
// rational ones: on every triangular face they reduce to the 6-node
// triangle of its corners and mid-side nodes, on the base to the 8-node
// serendipity quadrilateral, so the element fills exactly the volume its
// faces enclose.  In (a, b, c) all of them are polynomials of degree at most
// two per variable, the determinant of the map at most five: the four-point
// rule integrates it exactly.
//
// Derivatives d/d(a, b, c) of the shape functions, host order: base corners
// (-1,-1), (1,-1), (1,1), (-1,1), apex, then the mid-side nodes of the base
// edges 01, 12, 23, 30 and of the apex edges 04, 14, 24, 34.
void pyramidDerivatives(int n, double a, double b, double c, double d[3][kMaxNodes])
{
    constexpr int kCorner[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    const double t = 1 - c;
    for (int i = 0; i < 4; ++i) {
        const double sa = kCorner[i][0], sb = kCorner[i][1];
        const double p = 1 + sa * a, q = 1 + sb * b;
        if (n == 5) {
            // t p q / 4
            d[0][i] = t * sa * q / 4;
            d[1][i] = t * p * sb / 4;
            d[2][i] = -p * q / 4;
            continue;
        }
        // (t (sa a + sb b) - 1) t p q / 4
        const double r = t * (sa * a + sb * b) - 1;
        d[0][i] = (t * sa * t * p * q + r * t * sa * q) / 4;
        d[1][i] = (t * sb * t * p * q + r * t * p * sb) / 4;
        d[2][i] = (-(sa * a + sb * b) * t * p * q - r * p * q) / 4;
        // Apex edge mid-node of this corner: c t p q.
        d[0][9 + i] = c * t * sa * q;
        d[1][9 + i] = c * t * p * sb;
        d[2][9 + i] = (1 - 2 * c) * p * q;
    }
    if (n == 5) {
        d[0][4] = d[1][4] = 0;
        d[2][4] = 1;
        return;
    }
    // Apex: c (2c - 1).
    d[0][4] = d[1][4] = 0;
    d[2][4] = 4 * c - 1;
    // Base edges along a (01 at b = -1, 23 at b = 1): t^2 (1 - a^2)(1 + sb b) / 2;
    // along b (12 at a = 1, 30 at a = -1): t^2 (1 - b^2)(1 + sa a) / 2.
    constexpr int kAlongA[2][2] = {{5, -1}, {7, 1}};
    constexpr int kAlongB[2][2] = {{6, 1}, {8, -1}};
    for (const auto& e : kAlongA) {
        const double sb = e[1], q = 1 + sb * b, m = 1 - a * a;
        d[0][e[0]] = t * t * (-2 * a) * q / 2;
        d[1][e[0]] = t * t * m * sb / 2;
        d[2][e[0]] = -t * m * q;
    }
    for (const auto& e : kAlongB) {
        const double sa = e[1], p = 1 + sa * a, m = 1 - b * b;
        d[0][e[0]] = t * t * m * sa / 2;
        d[1][e[0]] = t * t * (-2 * b) * p / 2;
        d[2][e[0]] = -t * m * p;
    }
}

double pyramidVolume(int n, const double* x)
{
    double d[3][kMaxNodes];
    double v = 0;
    for (int i = 0; i < kGauss; ++i)
        for (int j = 0; j < kGauss; ++j)
            for (int k = 0; k < kGauss; ++k) {
                pyramidDerivatives(n, kGaussPoint[i], kGaussPoint[j], unitPoint(k), d);
                v += kGaussWeight[i] * kGaussWeight[j] * unitWeight(k) * determinant(n, d, x);
            }
    return v;
}

// Shape derivatives of the shells: quadrilaterals over [-1, 1]^2, triangles
// over (r, s) with corners (0,0), (1,0), (0,1).
void quadDerivatives(int n, double xi, double eta, double d[3][kMaxNodes])
{
    for (int i = 0; i < n; ++i) {
        const int* s = kQuadNode[i];
        const double a = 1 + s[0] * xi, b = 1 + s[1] * eta;
        if (n == 4) {
            d[0][i] = s[0] * b / 4;
            d[1][i] = s[1] * a / 4;
        } else if (i < 4) {
            const double t = s[0] * xi + s[1] * eta - 1;
            d[0][i] = s[0] * b * (t + a) / 4;
            d[1][i] = s[1] * a * (t + b) / 4;
        } else if (s[0] == 0) {
            d[0][i] = -xi * b;
            d[1][i] = (1 - xi * xi) * s[1] / 2;
        } else {
            d[0][i] = (1 - eta * eta) * s[0] / 2;
            d[1][i] = -eta * a;
        }
    }
}

void triaDerivatives(int n, double r, double s, double d[3][kMaxNodes])
{
    const double L[3] = {1 - r - s, r, s};
    constexpr double dL[3][2] = {{-1, -1}, {1, 0}, {0, 1}};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 2; ++j)
            d[j][i] = n == 3 ? dL[i][j] : (4 * L[i] - 1) * dL[i][j];
    if (n == 3)
        return;
    constexpr int kEdge[3][2] = {{0, 1}, {1, 2}, {2, 0}};
    for (int e = 0; e < 3; ++e) {
        const int a = kEdge[e][0], b = kEdge[e][1];
        for (int j = 0; j < 2; ++j)
            d[j][3 + e] = 4 * (dL[a][j] * L[b] + L[a] * dL[b][j]);
    }
}

double areaFactor(int n, const double d[3][kMaxNodes], const double* x)
{
    double t[2][3] = {};
    for (int j = 0; j < 2; ++j)
        for (int i = 0; i < n; ++i)
            for (int c = 0; c < 3; ++c)
                t[j][c] += d[j][i] * x[3 * i + c];
    const double nx = t[0][1] * t[1][2] - t[0][2] * t[1][1];
    const double ny = t[0][2] * t[1][0] - t[0][0] * t[1][2];
    const double nz = t[0][0] * t[1][1] - t[0][1] * t[1][0];
    return std::sqrt(nx * nx + ny * ny + nz * nz);
}

double quadArea(int n, const double* x)
{
    double d[3][kMaxNodes];
    double area = 0;
    for (int a = 0; a < kGauss; ++a)
        for (int b = 0; b < kGauss; ++b) {
            quadDerivatives(n, kGaussPoint[a], kGaussPoint[b], d);
            area += kGaussWeight[a] * kGaussWeight[b] * areaFactor(n, d, x);
        }
    return area;
}

double triaArea(int n, const double* x)
{
    double d[3][kMaxNodes];
    double area = 0;
    for (int a = 0; a < kGauss; ++a)
        for (int b = 0; b < kGauss; ++b) {
            const double u = unitPoint(a), v = unitPoint(b);
            triaDerivatives(n, u, v * (1 - u), d);
            area += unitWeight(a) * unitWeight(b) * (1 - u) * areaFactor(n, d, x);
        }
    return area;
}

// Corner-first natural coordinates of the simplex-based kinds, halved so
// that mid-side nodes stay integral.
constexpr int kTriaNode2[6][2] = {{0, 0}, {2, 0}, {0, 2}, {1, 0}, {1, 1}, {0, 1}};
constexpr int kTetraNode2[10][3] = {{0, 0, 0}, {2, 0, 0}, {0, 2, 0}, {0, 0, 2}, {1, 0, 0},
                                    {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {0, 1, 1}};
constexpr int kWedgeNode2[15][3] = {{0, 0, -2}, {2, 0, -2}, {0, 2, -2}, {0, 0, 2}, {2, 0, 2},
                                    {0, 2, 2},  {1, 0, -2}, {1, 1, -2}, {0, 1, -2}, {0, 0, 0},
                                    {2, 0, 0},  {0, 2, 0},  {1, 0, 2},  {1, 1, 2},  {0, 1, 2}};

int nodeCountOf(int kind)
{
    switch (kind) {
    case TRIA3: return 3;
    case QUAD4: case TETRA4: return 4;
    case TRIA6: case PENTA6: return 6;
    case QUAD8: case HEXA8: return 8;
    case TETRA10: return 10;
    case PENTA15: return 15;
    case HEXA20: return 20;
    default: return 0;
    }
}

}  // namespace

int NaturalDimension(int kind)
{
    switch (kind) {
    case TRIA3: case TRIA6: case QUAD4: case QUAD8: return 2;
    case TETRA4: case TETRA10: case HEXA8: case HEXA20: case PENTA6: case PENTA15: return 3;
    default: return 0;
    }
}

bool NodeNaturalCoordinates(int kind, int node, double natural[3])
{
    if (node < 0 || node >= nodeCountOf(kind))
        return false;
    natural[0] = natural[1] = natural[2] = 0.0;
    switch (kind) {
    case TRIA3: case TRIA6:
        natural[0] = kTriaNode2[node][0] / 2.0;
        natural[1] = kTriaNode2[node][1] / 2.0;
        return true;
    case QUAD4: case QUAD8:
        natural[0] = kQuadNode[node][0];
        natural[1] = kQuadNode[node][1];
        return true;
    case TETRA4: case TETRA10:
        for (int c = 0; c < 3; ++c)
            natural[c] = kTetraNode2[node][c] / 2.0;
        return true;
    case PENTA6: case PENTA15:
        for (int c = 0; c < 3; ++c)
            natural[c] = kWedgeNode2[node][c] / 2.0;
        return true;
    case HEXA8: case HEXA20:
        for (int c = 0; c < 3; ++c)
            natural[c] = kHexNode[node][c];
        return true;
    default: return false;
    }
}

int ShapeDerivatives(int kind, const double natural[3], double derivatives[3][20])
{
    const int n = nodeCountOf(kind);
    switch (kind) {
    case TRIA3: case TRIA6: triaDerivatives(n, natural[0], natural[1], derivatives); break;
    case QUAD4: case QUAD8: quadDerivatives(n, natural[0], natural[1], derivatives); break;
    case TETRA4: case TETRA10: tetraDerivatives(n, natural[0], natural[1], natural[2], derivatives); break;
    case PENTA6: case PENTA15: wedgeDerivatives(n, natural[0], natural[1], natural[2], derivatives); break;
    case HEXA8: case HEXA20: hexDerivatives(n, natural[0], natural[1], natural[2], derivatives); break;
    default: return 0;
    }
    return n;
}

double ComputeVolume(int kind, int /*option*/, const double* coordinates, const double* /*weights*/, bool /*flag*/)
{
    if (!coordinates)
        return 0.0;
    switch (kind) {
    case TETRA4: return tetraVolume(4, coordinates);
    case TETRA10: return tetraVolume(10, coordinates);
    case HEXA8: return hexVolume(8, coordinates);
    case HEXA20: return hexVolume(20, coordinates);
    case PENTA6: return wedgeVolume(6, coordinates);
    case PENTA15: return wedgeVolume(15, coordinates);
    case PYRAMID5: return pyramidVolume(5, coordinates);
    case PYRAMID13: return pyramidVolume(13, coordinates);
    default: return 0.0;
    }
}

double ComputeArea(int kind, int /*option*/, const double* coordinates)
{
    if (!coordinates)
        return 0.0;
    switch (kind) {
    case TRIA3: return triaArea(3, coordinates);
    case TRIA6: return triaArea(6, coordinates);
    case QUAD4: return quadArea(4, coordinates);
    case QUAD8: return quadArea(8, coordinates);
    default: return 0.0;
    }
}

namespace {

struct TetraQuality {
    double volume;
    double inradius;
    double circumradius;
    double area;
    double shortest2;
    double longest2;
    double edgeSum;
};

void difference(const double* a, const double* b, double* d)
{
    d[0] = a[0] - b[0];
    d[1] = a[1] - b[1];
    d[2] = a[2] - b[2];
}

void crossProduct(const double* a, const double* b, double* c)
{
    c[0] = a[1] * b[2] - a[2] * b[1];
    c[1] = a[2] * b[0] - a[0] * b[2];
    c[2] = a[0] * b[1] - a[1] * b[0];
}

double dotProduct(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

double triangleArea(const double* p, const double* q, const double* r)
{
    double u[3], v[3], n[3];
    difference(q, p, u);
    difference(r, p, v);
    crossProduct(u, v, n);
    return 0.5 * std::sqrt(dotProduct(n, n));
}

// Measures of the tetrahedron p0 p1 p2 p3 (signed volume positive when
// p0 p1 p2 runs counter-clockwise seen from p3).
TetraQuality tetraQuality(const double* p0, const double* p1, const double* p2, const double* p3)
{
    TetraQuality t{};
    double a[3], b[3], c[3];
    difference(p1, p0, a);
    difference(p2, p0, b);
    difference(p3, p0, c);
    double bc[3], ca[3], ab[3];
    crossProduct(b, c, bc);
    crossProduct(c, a, ca);
    crossProduct(a, b, ab);
    t.volume = dotProduct(ab, c) / 6.0;
    t.area = triangleArea(p0, p1, p2) + triangleArea(p0, p1, p3) + triangleArea(p0, p2, p3) +
             triangleArea(p1, p2, p3);
    t.inradius = t.area > 0.0 ? 3.0 * t.volume / t.area : 0.0;
    // Circumradius: |a^2 (b x c) + b^2 (c x a) + c^2 (a x b)| / (12 |V|).
    const double a2 = dotProduct(a, a), b2 = dotProduct(b, b), c2 = dotProduct(c, c);
    double w[3];
    for (int k = 0; k < 3; ++k)
        w[k] = a2 * bc[k] + b2 * ca[k] + c2 * ab[k];
    const double absVolume = std::fabs(t.volume);
    t.circumradius = absVolume > 0.0 ? std::sqrt(dotProduct(w, w)) / (12.0 * absVolume) : DBL_MAX;
    const double* corners[4] = {p0, p1, p2, p3};
    t.shortest2 = DBL_MAX;
    t.longest2 = 0.0;
    t.edgeSum = 0.0;
    for (int i = 0; i < 4; ++i)
        for (int j = i + 1; j < 4; ++j) {
            double d[3];
            difference(corners[j], corners[i], d);
            const double l2 = dotProduct(d, d);
            t.shortest2 = std::min(t.shortest2, l2);
            t.longest2 = std::max(t.longest2, l2);
            t.edgeSum += std::sqrt(l2);
        }
    return t;
}

double radiusRatio(const TetraQuality& t)
{
    if (!(t.circumradius < DBL_MAX) || !(t.circumradius > 0.0))
        return 0.0;
    const double r = 3.0 * t.inradius / t.circumradius;
    return std::isfinite(r) ? r : 0.0;
}

double shapeMeasure(const TetraQuality& t)
{
    const double r = radiusRatio(t);
    return r > 0.0 ? 1.0 / r : DBL_MAX;
}

}  // namespace

namespace Tetrahedron {

void ComputeQuality(const double* coordinates, double quality[9])
{
    const double* p = coordinates;
    const TetraQuality t = tetraQuality(p, p + 3, p + 6, p + 9);
    quality[0] = t.volume;
    quality[1] = radiusRatio(t);
    quality[2] = std::sqrt(t.shortest2);
    quality[3] = std::sqrt(t.longest2);
    quality[4] = shapeMeasure(t);
    quality[5] = t.inradius;
    quality[6] = t.circumradius;
    quality[7] = t.area;
    quality[8] = t.edgeSum / 6.0;
}

}  // namespace Tetrahedron

namespace Pyramid {

void ComputeQuality(const double* coordinates, double quality[9])
{
    const double* c[5] = {coordinates, coordinates + 3, coordinates + 6, coordinates + 9, coordinates + 12};
    // The four tetrahedra of the two splits of the base along its diagonals.
    constexpr int kSplit[4][3] = {{0, 1, 2}, {0, 2, 3}, {0, 1, 3}, {1, 2, 3}};
    double worstRatio = DBL_MAX;
    double worstShape = -DBL_MAX;
    int worst = 0;
    TetraQuality parts[4];
    for (int k = 0; k < 4; ++k) {
        parts[k] = tetraQuality(c[kSplit[k][0]], c[kSplit[k][1]], c[kSplit[k][2]], c[4]);
        const double ratio = radiusRatio(parts[k]);
        if (ratio < worstRatio) {
            worstRatio = ratio;
            worst = k;
        }
        worstShape = std::max(worstShape, shapeMeasure(parts[k]));
    }
    constexpr int kEdges[8][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {0, 4}, {1, 4}, {2, 4}, {3, 4}};
    double shortest2 = DBL_MAX, longest2 = 0.0, edgeSum = 0.0;
    for (const auto& e : kEdges) {
        double d[3];
        difference(c[e[1]], c[e[0]], d);
        const double l2 = dotProduct(d, d);
        shortest2 = std::min(shortest2, l2);
        longest2 = std::max(longest2, l2);
        edgeSum += std::sqrt(l2);
    }
    const double baseArea = triangleArea(c[0], c[1], c[2]) + triangleArea(c[0], c[2], c[3]);
    quality[0] = ComputeVolume(PYRAMID5, 0, coordinates, nullptr, false);
    quality[1] = worstRatio;
    quality[2] = std::sqrt(shortest2);
    quality[3] = std::sqrt(longest2);
    quality[4] = worstShape;
    quality[5] = parts[worst].inradius;
    quality[6] = parts[worst].circumradius;
    quality[7] = baseArea + triangleArea(c[0], c[1], c[4]) + triangleArea(c[1], c[2], c[4]) +
                 triangleArea(c[2], c[3], c[4]) + triangleArea(c[3], c[0], c[4]);
    quality[8] = edgeSum / 8.0;
}

}  // namespace Pyramid

}  // namespace TYX::CaeUtils::ElemMath
