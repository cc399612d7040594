#include "qorElementJacobians.h"

#include "CaeUtils_ElemMath.h"
#include "qorServices.h"

#include <algorithm>
#include <cmath>

namespace EM = TYX::CaeUtils::ElemMath;

namespace {

constexpr double kEps = 2.220446049250313e-16;
constexpr double kHuge = 1e20;
// Squared lengths below this cannot be normalised.
constexpr double kNormSq = 4.930380657631324e-32;  // 2^-104

double dot(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
void cross(const double* a, const double* b, double* c)
{
    c[0] = a[1] * b[2] - a[2] * b[1];
    c[1] = a[2] * b[0] - a[0] * b[2];
    c[2] = a[0] * b[1] - a[1] * b[0];
}
bool normalise(double* v)
{
    const double l2 = dot(v, v);
    if (l2 < kNormSq)
        return false;
    const double l = std::sqrt(l2);
    v[0] /= l, v[1] /= l, v[2] /= l;
    return true;
}

// Natural derivatives (rows) times coordinates: the tangents of the map.
void tangents(int rows, int n, const double d[3][20], const double* x, double t[3][3])
{
    for (int j = 0; j < rows; ++j) {
        t[j][0] = t[j][1] = t[j][2] = 0.0;
        for (int i = 0; i < n; ++i)
            for (int c = 0; c < 3; ++c)
                t[j][c] += d[j][i] * x[3 * i + c];
    }
}

double solidValue(int emKind, const double* natural, const double* x)
{
    double d[3][20], J[3][3];
    const int n = EM::ShapeDerivatives(emKind, natural, d);
    tangents(3, n, d, x, J);
    double c[3];
    cross(J[1], J[2], c);
    return dot(J[0], c);
}

// The magnitude, negative when the local unit normal m is turned more than a
// quarter turn from the unit reference about the unit tangent axis.
double signAgainstReference(const double* ref, const double* axis, const double* m, double magnitude)
{
    const double along = dot(ref, axis);
    double p[3] = {ref[0] - along * axis[0], ref[1] - along * axis[1], ref[2] - along * axis[2]};
    if (!normalise(p))
        return magnitude;
    double pm[3];
    cross(p, m, pm);
    const double sine = dot(pm, axis), cosine = dot(p, m);
    // Clearly on one side of the quarter turns the sign needs no angle (the
    // margin is far above the rounding of atan2 and the limits below).
    const double margin = 1e-6 * std::fabs(sine);
    if (cosine > margin)
        return magnitude;
    if (cosine < -margin)
        return -magnitude;
    double angle = std::atan2(sine, cosine);
    if (angle < 0)
        angle += 2 * M_PI;
    return (angle < 1.5707963269 || angle > 4.7123889807) ? magnitude : -magnitude;
}

// Signed area factor of a quadrilateral at a natural point: |a_xi x a_eta|,
// negative when the local normal turns away from the reference normal.
double quadValueWith(int n, const double d[3][20], const double* x, const double* reference)
{
    double a[3][3];
    tangents(2, n, d, x, a);
    double m[3];
    cross(a[0], a[1], m);
    const double magnitude = std::sqrt(dot(m, m));
    double axis[3] = {a[0][0], a[0][1], a[0][2]};
    double ref[3] = {reference[0], reference[1], reference[2]};
    if (!normalise(m) || !normalise(ref) || !normalise(axis))
        return magnitude;
    // Angle from the reference normal to the local one about a_xi.
    return signAgainstReference(ref, axis, m, magnitude);
}

// quadValueWith for the 4-node quadrilateral with the reference normal
// already normalised (`unitReference` null when it cannot be): the same
// operations in the same order, the tangent sums unrolled over four nodes
// and the reference's normalisation taken once per element.
double quad4ValueWith(const double d[3][20], const double* x, const double* unitReference)
{
    double a[2][3];
    for (int j = 0; j < 2; ++j) {
        const double* r = d[j];
        for (int c = 0; c < 3; ++c) {
            double t = 0.0;
            t += r[0] * x[c];
            t += r[1] * x[3 + c];
            t += r[2] * x[6 + c];
            t += r[3] * x[9 + c];
            a[j][c] = t;
        }
    }
    double m[3];
    cross(a[0], a[1], m);
    const double l2 = dot(m, m);
    const double magnitude = std::sqrt(l2);
    if (unitReference == nullptr || l2 < kNormSq)
        return magnitude;
    m[0] /= magnitude, m[1] /= magnitude, m[2] /= magnitude;
    double axis[3] = {a[0][0], a[0][1], a[0][2]};
    if (!normalise(axis))
        return magnitude;
    return signAgainstReference(unitReference, axis, m, magnitude);
}

double quadValue(int emKind, const double* natural, const double* x, const double* reference)
{
    double d[3][20];
    const int n = EM::ShapeDerivatives(emKind, natural, d);
    return quadValueWith(n, d, x, reference);
}

// The 4-node quadrilateral's natural derivatives at its corners and its
// centre, taken once: every quadrilateral checked asks for these five.
struct Quad4Derivatives {
    double d[5][3][20];
    int n[5];
    Quad4Derivatives()
    {
        double natural[3];
        for (int i = 0; i < 4; ++i) {
            EM::NodeNaturalCoordinates(EM::QUAD4, i, natural);
            n[i] = EM::ShapeDerivatives(EM::QUAD4, natural, d[i]);
        }
        const double origin[3] = {0, 0, 0};
        n[4] = EM::ShapeDerivatives(EM::QUAD4, origin, d[4]);
    }
};

const Quad4Derivatives& quad4Derivatives()
{
    static const Quad4Derivatives table;
    return table;
}

// The triangle unfolded into the plane: node 0 at the origin, node 1 on the
// x axis, every further node at its distance from node 0 and its angle from
// the direction to node 1.
void unfoldTriangle(int n, const double* x, double* out)
{
    auto dist = [&](int a, int b) {
        const double d[3] = {x[3 * b] - x[3 * a], x[3 * b + 1] - x[3 * a + 1], x[3 * b + 2] - x[3 * a + 2]};
        return std::sqrt(dot(d, d));
    };
    const double d01 = dist(0, 1);
    for (int k = 0; k < n; ++k)
        out[3 * k] = out[3 * k + 1] = out[3 * k + 2] = 0.0;
    out[3] = d01;
    for (int k = 2; k < n; ++k) {
        const double d0k = dist(0, k), d1k = dist(1, k);
        double alpha;
        if (d01 <= 1e-10 || d0k <= 1e-10) {
            alpha = M_PI / 2;
        } else {
            const double c = (d01 * d01 + d0k * d0k - d1k * d1k) / (2 * d01 * d0k);
            alpha = c > 0.9999999901 ? 0.0 : c < -0.9999999901 ? 3.1415926538 : std::acos(c);
        }
        out[3 * k] = d0k * std::cos(alpha);
        out[3 * k + 1] = d0k * std::sin(alpha);
    }
}

// Twice the area of the planar triangle of the first three (x, y) points.
double twiceArea(const double* u)
{
    return std::fabs((u[0] - u[6]) * (u[4] - u[7]) - (u[3] - u[6]) * (u[1] - u[7]));
}

double planarValue(int emKind, const double* natural, const double* u)
{
    double d[3][20], a[3][3];
    const int n = EM::ShapeDerivatives(emKind, natural, d);
    tangents(2, n, d, u, a);
    return a[0][0] * a[1][1] - a[1][0] * a[0][1];
}

// Ascending; a value that does not compare sorts last.
bool ascending(double a, double b)
{
    if (std::isnan(a))
        return false;
    return std::isnan(b) || a < b;
}

}  // namespace

void computeElementJacobians(int nodeCount, const double* x, int kind, double* ratio, double* minimum,
                             double* lowest, double* highest, double* centreSign, bool* signsDiffer)
{
    const bool extra = lowest && highest && centreSign && signsDiffer;
    if (extra) {
        *lowest = *highest = 0.0;
        *signsDiffer = false;
    }
    int emKind = 0;
    switch (kind * 100 + nodeCount) {
    case 103: emKind = EM::TRIA3; break;
    case 106: emKind = EM::TRIA6; break;
    case 204: emKind = EM::QUAD4; break;
    case 208: emKind = EM::QUAD8; break;
    case 304: emKind = EM::TETRA4; break;
    case 310: emKind = EM::TETRA10; break;
    case 408: emKind = EM::HEXA8; break;
    case 420: emKind = EM::HEXA20; break;
    case 606: emKind = EM::PENTA6; break;
    case 615: emKind = EM::PENTA15; break;
    default: return;
    }
    if (!x)
        return;

    double values[20];
    int count = nodeCount;
    double r = 1.0, mn = 0.0, centre = 0.0;
    bool writeMinimum = true;
    double natural[3];

    if (emKind == EM::TRIA3 || emKind == EM::TETRA4) {
        double v;
        if (emKind == EM::TRIA3) {
            double u[9];
            unfoldTriangle(3, x, u);
            v = twiceArea(u);
        } else {
            double e[3][3], c[3];
            for (int k = 0; k < 3; ++k)
                for (int j = 0; j < 3; ++j)
                    e[k][j] = x[3 * k + j] - x[9 + j];
            cross(e[1], e[2], c);
            v = std::fabs(dot(e[0], c));
        }
        count = 1;
        r = 1.0;
        values[0] = mn = centre = v;
    } else if (emKind == EM::TRIA6 || emKind == EM::QUAD4 || emKind == EM::QUAD8) {
        const int corners = emKind == EM::TRIA6 ? 3 : 4;
        if (emKind == EM::TRIA6) {
            double u[18];
            unfoldTriangle(6, x, u);
            for (int i = 0; i < 6; ++i) {
                EM::NodeNaturalCoordinates(emKind, i, natural);
                values[i] = planarValue(emKind, natural, u);
            }
            centre = twiceArea(u);
        } else if (emKind == EM::QUAD4) {
            computeQuad4JacobiansFast(x, values, &centre);
        } else {
            double a[3], b[3], ref[3];
            for (int c = 0; c < 3; ++c) {
                a[c] = x[6 + c] - x[c];
                b[c] = x[9 + c] - x[3 + c];
            }
            cross(a, b, ref);
            for (int i = 0; i < nodeCount; ++i) {
                EM::NodeNaturalCoordinates(emKind, i, natural);
                values[i] = quadValue(emKind, natural, x, ref);
            }
            const double origin[3] = {0, 0, 0};
            centre = quadValue(EM::QUAD4, origin, x, ref);
        }
        const double cmin = *std::min_element(values, values + corners, ascending);
        const double cmax = *std::max_element(values, values + corners, ascending);
        r = cmin > kEps ? cmax / cmin : kHuge;
        mn = *std::min_element(values, values + count, ascending);
    } else if (emKind == EM::TETRA10) {
        for (int i = 0; i < 10; ++i) {
            EM::NodeNaturalCoordinates(emKind, i, natural);
            values[i] = solidValue(emKind, natural, x);
        }
        const double cmin = *std::min_element(values, values + 4, ascending);
        const double cmax = *std::max_element(values, values + 4, ascending);
        double e[3][3], c[3];
        for (int k = 0; k < 3; ++k)
            for (int j = 0; j < 3; ++j)
                e[k][j] = x[3 * k + j] - x[9 + j];
        cross(e[1], e[2], c);
        const double t = std::fabs(dot(e[0], c));
        centre = t;
        if (std::fabs(cmin) > 1e-10) {
            if (cmin < 0 && cmax < 0) {
                r = cmin / cmax;
                mn = std::fabs(cmin);
            } else if (std::fabs(cmax) > 1e-10) {
                r = cmax / cmin;
                mn = cmin;
            } else {
                r = kHuge;
                writeMinimum = false;
            }
        } else {
            r = kHuge;
            writeMinimum = false;
        }
        if (t < 1e-10)
            r = kHuge;
        else if (r / t < 0)
            r = -kHuge;
    } else {
        // Hexahedra and wedges.
        for (int i = 0; i < nodeCount; ++i) {
            EM::NodeNaturalCoordinates(emKind, i, natural);
            values[i] = solidValue(emKind, natural, x);
        }
        double sorted[20];
        std::copy(values, values + count, sorted);
        std::sort(sorted, sorted + count, ascending);
        const double smallest = sorted[0], largest = sorted[count - 1];
        r = smallest == 0.0 ? kHuge : largest / smallest;
        mn = smallest;
        const bool hex = emKind == EM::HEXA8 || emKind == EM::HEXA20;
        const double mid[3] = {1.0 / 3, 1.0 / 3, 0.0};
        const double origin[3] = {0, 0, 0};
        centre = hex ? solidValue(EM::HEXA8, origin, x) : solidValue(EM::PENTA6, mid, x);
    }

    if (ratio)
        *ratio = r;
    if (minimum && writeMinimum)
        *minimum = mn;
    if (extra) {
        std::sort(values, values + count, ascending);
        *lowest = values[0];
        *highest = values[count - 1];
        *centreSign = centre / std::fabs(centre);
        *signsDiffer = (*lowest < 0 && *highest > 0) || (*highest < 0 && *lowest > 0);
    }
}

void computeQuad4JacobiansGeneral(const double* x, double* values, double* centre)
{
    double a[3], b[3], ref[3];
    for (int c = 0; c < 3; ++c) {
        a[c] = x[6 + c] - x[c];
        b[c] = x[9 + c] - x[3 + c];
    }
    cross(a, b, ref);
    double natural[3];
    for (int i = 0; i < 4; ++i) {
        EM::NodeNaturalCoordinates(EM::QUAD4, i, natural);
        values[i] = quadValue(EM::QUAD4, natural, x, ref);
    }
    const double origin[3] = {0, 0, 0};
    *centre = quadValue(EM::QUAD4, origin, x, ref);
}

void computeQuad4JacobiansFast(const double* x, double* values, double* centre)
{
    double a[3], b[3], ref[3];
    for (int c = 0; c < 3; ++c) {
        a[c] = x[6 + c] - x[c];
        b[c] = x[9 + c] - x[3 + c];
    }
    cross(a, b, ref);
    const Quad4Derivatives& q = quad4Derivatives();
    const double* unit = normalise(ref) ? ref : nullptr;
    for (int i = 0; i < 4; ++i)
        values[i] = quad4ValueWith(q.d[i], x, unit);
    *centre = quad4ValueWith(q.d[4], x, unit);
}

namespace {

// A tetrahedron of 4 or 10 nodes passes only when its corner tetrahedron
// has a clearly positive volume (six times the volume against the cube of
// the longest edge, so the test does not depend on the scale) and, with
// mid-nodes, the determinant is positive at every node.  The ratio rules
// alone accept both: a 4-node tetrahedron always has ratio 1, and a 10-node
// one whose corner values are all negative has a positive ratio.
bool isTetrahedronValid(int nodeCount, const double* x)
{
    double e[3][3], c[3];
    double longest = 0.0;
    for (int k = 0; k < 3; ++k)
        for (int j = 0; j < 3; ++j)
            e[k][j] = x[3 * (k + 1) + j] - x[j];
    for (int a = 0; a < 4; ++a)
        for (int b = a + 1; b < 4; ++b) {
            const double d[3] = {x[3 * b] - x[3 * a], x[3 * b + 1] - x[3 * a + 1], x[3 * b + 2] - x[3 * a + 2]};
            longest = std::max(longest, dot(d, d));
        }
    cross(e[1], e[2], c);
    const double sixVolume = dot(e[0], c);
    longest = std::sqrt(longest);
    if (!(sixVolume > 1e-10 * longest * longest * longest))
        return false;
    if (nodeCount == 10) {
        double ratio = 0.0, minimum = 0.0, lowest = 0.0, highest = 0.0, sign = 0.0;
        bool differ = false;
        computeElementJacobians(10, x, 3, &ratio, &minimum, &lowest, &highest, &sign, &differ);
        if (!(lowest > 0.0))
            return false;
    }
    return true;
}

}  // namespace

bool isElementJacobianAcceptable(int kind, int nodeCount, const double* coordinates, double limit, bool flag)
{
    if (auto* support = qorServices::getElementSupport())
        return !support->queryJacobianFailure(kind, coordinates, flag);
    double ratio = 0.0, minimum = 0.0;
    computeElementJacobians(nodeCount, coordinates, kind, &ratio, &minimum);
    // NaN fails every comparison and so is refused here.
    if (!(ratio >= 0.0 && ratio <= limit))
        return false;
    // All values negative: an inverted hexahedron or wedge.
    if ((kind == 4 || kind == 6) && minimum < 0.0)
        return false;
    // Inverted or flat tetrahedra.
    if (kind == 3 && (nodeCount == 4 || nodeCount == 10) && coordinates &&
        !isTetrahedronValid(nodeCount, coordinates))
        return false;
    return true;
}
