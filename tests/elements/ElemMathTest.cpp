// Element volumes and areas of the CAE utilities layer, on straight and on
// curved elements whose exact measure is known.
#include "CaeUtils_ElemMath.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <vector>

using namespace TYX::CaeUtils::ElemMath;

namespace {

using Map = std::function<std::array<double, 3>(double, double, double)>;

// Node coordinates of a kind: the natural node positions sent through the
// reference map `ref` (natural -> physical) and then the deformation `phi`.
std::vector<double> nodes(int kind, int count, const Map& ref, const Map& phi)
{
    std::vector<double> x;
    for (int i = 0; i < count; ++i) {
        double n[3];
        EXPECT_TRUE(NodeNaturalCoordinates(kind, i, n));
        auto p = ref(n[0], n[1], n[2]);
        auto q = phi(p[0], p[1], p[2]);
        x.insert(x.end(), q.begin(), q.end());
    }
    return x;
}

const Map kIdentity = [](double x, double y, double z) { return std::array<double, 3>{x, y, z}; };
// Hexahedron natural coordinates onto the unit cube.
const Map kCube = [](double a, double b, double c) {
    return std::array<double, 3>{(a + 1) / 2, (b + 1) / 2, (c + 1) / 2};
};
// Wedge natural coordinates onto the unit triangle times [0, 1].
const Map kWedge = [](double r, double s, double z) { return std::array<double, 3>{r, s, (z + 1) / 2}; };

// A quadratic deformation with Jacobian determinant 1 + 8abc xyz.
constexpr double A = 0.3, B = -0.2, C = 0.25;
const Map kBend = [](double x, double y, double z) {
    return std::array<double, 3>{x + A * y * y, y + B * z * z, z + C * x * x};
};

}  // namespace

TEST(ElemMath, SolidVolumesStraightAndCurved)
{
    struct Case {
        int kind, count;
        Map ref, phi;
        double volume;
    } cases[] = {
        {TETRA4, 4, kIdentity, kIdentity, 1.0 / 6},
        {TETRA10, 10, kIdentity, kIdentity, 1.0 / 6},
        {TETRA10, 10, kIdentity, kBend, 1.0 / 6 + 8 * A * B * C / 720},
        {HEXA8, 8, kCube, kIdentity, 1.0},
        {HEXA20, 20, kCube, kIdentity, 1.0},
        {HEXA20, 20, kCube, kBend, 1.0 + A * B * C},
        {PENTA6, 6, kWedge, kIdentity, 0.5},
        {PENTA15, 15, kWedge, kIdentity, 0.5},
        {PENTA15, 15, kWedge, kBend, 0.5 + 8 * A * B * C / 48},
    };
    for (const auto& c : cases) {
        auto x = nodes(c.kind, c.count, c.ref, c.phi);
        EXPECT_NEAR(ComputeVolume(c.kind, 0, x.data(), nullptr, false), c.volume, 1e-12) << "kind " << c.kind;
    }
}

TEST(ElemMath, MirroredNumberingGivesNegativeVolume)
{
    // Tetrahedron with corners 1 and 2 exchanged.
    const double x[12] = {0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 1};
    EXPECT_NEAR(ComputeVolume(TETRA4, 0, x, nullptr, false), -1.0 / 6, 1e-15);
}

TEST(ElemMath, PyramidVolumes)
{
    // Base [-1, 1]^2 at z = 0, apex (0, 0, 1): volume 4/3.
    const double c[5][3] = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}, {0, 0, 1}};
    std::vector<double> x5;
    for (auto& p : c)
        x5.insert(x5.end(), p, p + 3);
    EXPECT_NEAR(ComputeVolume(PYRAMID5, 0, x5.data(), nullptr, false), 4.0 / 3, 1e-12);

    // 13 nodes: mid-nodes m01, m12, m23, m30, m04, m14, m24, m34, all under
    // the deformation (x (1 + k z), y, z), determinant 1 + k z, whose exact
    // volume is 4/3 + k/3.
    constexpr double k = 0.4;
    auto phi = [&](const double* p, double* q) {
        q[0] = p[0] * (1 + k * p[2]);
        q[1] = p[1];
        q[2] = p[2];
    };
    const int edge[8][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {0, 4}, {1, 4}, {2, 4}, {3, 4}};
    std::vector<double> x13(39);
    for (int i = 0; i < 5; ++i)
        phi(c[i], &x13[3 * i]);
    for (int e = 0; e < 8; ++e) {
        double m[3];
        for (int j = 0; j < 3; ++j)
            m[j] = (c[edge[e][0]][j] + c[edge[e][1]][j]) / 2;
        phi(m, &x13[3 * (5 + e)]);
    }
    EXPECT_NEAR(ComputeVolume(PYRAMID13, 0, x13.data(), nullptr, false), 4.0 / 3 + k / 3, 1e-12);
}

TEST(ElemMath, ShellAreasStraightAndCurved)
{
    // In-plane deformation (x + a x y, y) with determinant 1 + a y, then a
    // rotation out of the xy plane.
    constexpr double a = 0.5;
    const Map bend = [](double x, double y, double) {
        const double u = x + a * x * y, v = y;
        return std::array<double, 3>{u, 0.6 * v, 0.8 * v};
    };
    const Map square = [](double p, double q, double) { return std::array<double, 3>{(p + 1) / 2, (q + 1) / 2, 0}; };
    struct Case {
        int kind, count;
        Map ref, phi;
        double area;
    } cases[] = {
        {TRIA3, 3, kIdentity, kIdentity, 0.5},
        {TRIA6, 6, kIdentity, bend, 0.5 + a / 6},
        {QUAD4, 4, square, kIdentity, 1.0},
        {QUAD8, 8, square, bend, 1.0 + a / 2},
    };
    for (const auto& c : cases) {
        auto x = nodes(c.kind, c.count, c.ref, c.phi);
        EXPECT_NEAR(ComputeArea(c.kind, 0, x.data()), c.area, 1e-12) << "kind " << c.kind;
    }
}

TEST(ElemMath, UnknownKindsAndNullCoordinates)
{
    const double x[60] = {};
    EXPECT_EQ(ComputeVolume(15, 0, x, nullptr, false), 0.0);
    EXPECT_EQ(ComputeVolume(HEXA8, 0, nullptr, nullptr, false), 0.0);
    EXPECT_EQ(ComputeArea(HEXA8, 0, x), 0.0);
    double d[3][20];
    const double p[3] = {0, 0, 0};
    EXPECT_EQ(ShapeDerivatives(PYRAMID5, p, d), 0);
    double n[3];
    EXPECT_FALSE(NodeNaturalCoordinates(HEXA8, 8, n));
}

TEST(ElemMath, ShapeDerivativesSumToZero)
{
    // The shape functions sum to one, so every derivative row sums to zero.
    const int kinds[] = {TRIA3, TRIA6, QUAD4, QUAD8, TETRA4, TETRA10, HEXA8, HEXA20, PENTA6, PENTA15};
    const double p[3] = {0.2, 0.3, -0.4};
    for (int kind : kinds) {
        double d[3][20];
        const int n = ShapeDerivatives(kind, p, d);
        ASSERT_GT(n, 0);
        for (int j = 0; j < NaturalDimension(kind); ++j) {
            double sum = 0;
            for (int i = 0; i < n; ++i)
                sum += d[j][i];
            EXPECT_NEAR(sum, 0.0, 1e-14) << "kind " << kind << " row " << j;
        }
    }
}
