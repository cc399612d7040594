// Reference cells of the mesh optimiser: isoparametric shape functions and
// quadrature rules.
//
// Reference cells: triangle (0,0), (1,0), (0,1); quadrilateral [-1,1]^2 with
// corners (-,-), (+,-), (+,+), (-,+); tetrahedron at the origin and the three
// unit points; pyramid with base corners (-,-,0), (+,-,0), (+,+,0), (-,+,0)
// and apex (0,0,1); pentahedron = triangle x [-1,1] (corners 0-2 at -1);
// hexahedron [-1,1]^3, corners as the quadrilateral at -1, then at +1.
// The quadratic pyramid uses the rational serendipity functions of a
// 13-node pyramid.  Derivatives come from forward-mode differentiation of
// the same formulas, so values and derivatives cannot disagree.
#include "ZirIRUdarudInternal.h"

#include <array>
#include <cmath>

namespace TYX::ZirIRUdarud {

namespace {

// Value with its gradient in the three reference coordinates.
struct Dual {
    double v = 0.0;
    // g[k] is the partial derivative by reference coordinate k; evaluateShapeFunctions seeds it
    // and the operators below carry it along.
    double g[3] = {0.0, 0.0, 0.0};

    Dual() = default;
    // A constant has a zero gradient, which the member initialiser supplies.
    Dual(double value) : v(value) {} // NOLINT: constants mix with duals
};

Dual operator+(const Dual& a, const Dual& b)
{
    Dual r(a.v + b.v);
    for (int i = 0; i < 3; ++i) {
        r.g[i] = a.g[i] + b.g[i];
    }
    return r;
}

Dual operator-(const Dual& a, const Dual& b)
{
    Dual r(a.v - b.v);
    for (int i = 0; i < 3; ++i) {
        r.g[i] = a.g[i] - b.g[i];
    }
    return r;
}

// Product rule. For x = 3 with gradient 1, x * x gives the value 9 and the gradient 1*3 + 3*1 = 6.
Dual operator*(const Dual& a, const Dual& b)
{
    Dual r(a.v * b.v);
    for (int i = 0; i < 3; ++i) {
        r.g[i] = a.g[i] * b.v + a.v * b.g[i];
    }
    return r;
}

// Quotient rule; b.v must not be zero. The pyramid functions are the callers that divide, and they
// keep their divisor positive.
Dual operator/(const Dual& a, const Dual& b)
{
    Dual r(a.v / b.v);
    for (int i = 0; i < 3; ++i) {
        r.g[i] = (a.g[i] * b.v - a.v * b.g[i]) / (b.v * b.v);
    }
    return r;
}

// Two corner numbers of a cell. Their order matters in places: pyramidFunctions recognises an edge
// to the apex by b == 4.
struct Edge {
    int a;
    int b;
};

// Planar cells carry a zero third coordinate so that the corner tables share one row type and
// edgeMidpoint can serve them alike.
const double kTriangleCorners[3][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
const double kQuadCorners[4][3] = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}};
const double kTetCorners[4][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
const double kPyramidCorners[5][3] = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}, {0, 0, 1}};
const double kPentaCorners[6][3] = {{0, 0, -1}, {1, 0, -1}, {0, 1, -1}, {0, 0, 1}, {1, 0, 1}, {0, 1, 1}};
const double kHexCorners[8][3] = {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1},
                                  {-1, -1, 1},  {1, -1, 1},  {1, 1, 1},  {-1, 1, 1}};

// Mid-node edges in solver order.
const Edge kTriangleEdges[] = {{0, 1}, {0, 2}, {1, 2}};
// An edge's position in its table fixes its node number, corner count plus e. Here edge {0, 3} is
// entry 1, so its mid-node is node 4 + 1 = 5. Reordering a table would renumber the nodes.
const Edge kQuadEdges[] = {{0, 1}, {0, 3}, {1, 2}, {2, 3}};
const Edge kTetEdges[] = {{0, 1}, {0, 2}, {1, 2}, {0, 3}, {1, 3}, {2, 3}};
const Edge kPyramidEdges[] = {{0, 1}, {0, 3}, {1, 2}, {2, 3}, {0, 4}, {1, 4}, {2, 4}, {3, 4}};
// The entries {0, 3}, {1, 4} and {2, 5} run between the two triangles, so their ends share the
// same remainder modulo 3, which pentaFunctions relies on.
const Edge kPentaEdges[] = {{0, 1}, {0, 2}, {1, 2}, {0, 3}, {1, 4}, {2, 5}, {3, 4}, {3, 5}, {4, 5}};
const Edge kHexEdges[] = {{0, 1}, {0, 3}, {1, 2}, {2, 3}, {0, 4}, {1, 5},
                          {2, 6}, {3, 7}, {4, 5}, {4, 7}, {5, 6}, {6, 7}};

// Columns follow CellShape: type, node count, dimension, family, quadratic. Code outside this
// table refers to its entries by address, and cellQuadrature turns that address back into a
// position. A shape with more than 20 nodes would also need a larger buffer in
// evaluateShapeFunctions.
const CellShape kShapes[] = {
    {2, 3, 2, CellFamily::Triangle, false},     {2, 6, 2, CellFamily::Triangle, true},
    {3, 4, 2, CellFamily::Quadrilateral, false}, {9, 8, 2, CellFamily::Quadrilateral, true},
    {5, 4, 3, CellFamily::Tetrahedron, false},  {5, 10, 3, CellFamily::Tetrahedron, true},
    {6, 5, 3, CellFamily::Pyramid, false},      {10, 13, 3, CellFamily::Pyramid, true},
    {7, 6, 3, CellFamily::Pentahedron, false},  {11, 15, 3, CellFamily::Pentahedron, true},
    {8, 8, 3, CellFamily::Hexahedron, false},   {12, 20, 3, CellFamily::Hexahedron, true},
};

// Reference position of a mid-node: the midpoint of its edge.
void edgeMidpoint(const double (*corners)[3], const Edge& edge, double m[3])
{
    for (int i = 0; i < 3; ++i) {
        m[i] = 0.5 * (corners[edge.a][i] + corners[edge.b][i]);
    }
}

void triangleFunctions(bool quadratic, const Dual* x, Dual* N)
{
    // Area coordinates: each is 1 at its own corner, 0 at the other two, and they sum to 1. The
    // quadratic corner function L(2L - 1) is therefore 1 at its corner and 0 where L is 0 or 0.5,
    // and 4*La*Lb is 4 * 0.5 * 0.5 = 1 at the midpoint of its edge.
    const Dual L[3] = {Dual(1.0) - x[0] - x[1], x[0], x[1]};
    for (int i = 0; i < 3; ++i) {
        N[i] = quadratic ? L[i] * (Dual(2.0) * L[i] - Dual(1.0)) : L[i];
    }
    if (quadratic) {
        for (int e = 0; e < 3; ++e) {
            N[3 + e] = Dual(4.0) * L[kTriangleEdges[e].a] * L[kTriangleEdges[e].b];
        }
    }
}

void tetFunctions(bool quadratic, const Dual* x, Dual* N)
{
    // Same construction as the triangle with a fourth barycentric coordinate; the six edges fill
    // nodes 4 to 9.
    const Dual L[4] = {Dual(1.0) - x[0] - x[1] - x[2], x[0], x[1], x[2]};
    for (int i = 0; i < 4; ++i) {
        N[i] = quadratic ? L[i] * (Dual(2.0) * L[i] - Dual(1.0)) : L[i];
    }
    if (quadratic) {
        for (int e = 0; e < 6; ++e) {
            N[4 + e] = Dual(4.0) * L[kTetEdges[e].a] * L[kTetEdges[e].b];
        }
    }
}

// Quadrilaterals (dimension 2) and hexahedra (dimension 3): Lagrange
// corners, serendipity mid-nodes.
template <int D>
void tensorFunctions(bool quadratic, const double (*corners)[3], const Edge* edges, int edgeCount, const Dual* x,
                     Dual* N)
{
    constexpr int cornerCount = 1 << D;
    const double scale = 1.0 / static_cast<double>(cornerCount);
    for (int i = 0; i < cornerCount; ++i) {
        // At the function's own corner each factor (1 + t) is 2, so the product is 2^D and the
        // scale brings it back to 1.
        Dual product(scale);
        // Starting from -(D - 1) makes the sum 1 at the own corner, where the D terms are 1, and 0
        // at the middle of an adjoining edge, where one term is 0. That cancels the linear
        // function at those mid-nodes.
        Dual sum(-static_cast<double>(D - 1));
        for (int k = 0; k < D; ++k) {
            const Dual t = Dual(corners[i][k]) * x[k];
            product = product * (Dual(1.0) + t);
            sum = sum + t;
        }
        N[i] = quadratic ? product * sum : product;
    }
    if (!quadratic) {
        return;
    }
    for (int e = 0; e < edgeCount; ++e) {
        double m[3];
        edgeMidpoint(corners, edges[e], m);
        // At the mid-node the squared factor is 1 and the other D - 1 factors are 2, so 0.5 * 2 in
        // 2D and 0.25 * 4 in 3D both give 1.
        Dual product(D == 2 ? 0.5 : 0.25);
        for (int k = 0; k < D; ++k) {
            // Corner coordinates are -1 or 1, so a midpoint coordinate is exactly 0 along the edge
            // and exactly -1 or 1 across it; the comparison needs no tolerance.
            if (m[k] == 0.0) {
                product = product * (Dual(1.0) - x[k] * x[k]);
            } else {
                product = product * (Dual(1.0) + Dual(m[k]) * x[k]);
            }
        }
        N[cornerCount + e] = product;
    }
}

void pentaFunctions(bool quadratic, const Dual* x, Dual* N)
{
    const Dual L[3] = {Dual(1.0) - x[0] - x[1], x[0], x[1]};
    for (int i = 0; i < 6; ++i) {
        // Corners 0-2 and 3-5 lie over the same triangle corners, hence i % 3. The quadratic
        // function is 0.5 * 1 * 2 * (2 + 1 - 2) = 1 at its own corner; its last factor vanishes at
        // adjoining mid-nodes, for example 2 + 0 - 2 halfway up the vertical edge.
        const Dual li = L[i % 3];
        const Dual t = Dual(kPentaCorners[i][2]) * x[2];
        N[i] = quadratic ? Dual(0.5) * li * (Dual(1.0) + t) * (Dual(2.0) * li + t - Dual(2.0))
                         : Dual(0.5) * li * (Dual(1.0) + t);
    }
    if (!quadratic) {
        return;
    }
    for (int e = 0; e < 9; ++e) {
        const Edge& edge = kPentaEdges[e];
        const double za = kPentaCorners[edge.a][2];
        const double zb = kPentaCorners[edge.b][2];
        // Equal heights mean an edge of the lower or upper triangle: quadratic in the triangle,
        // linear along the axis. Otherwise the edge is vertical and either end would select the
        // same L.
        if (za == zb) {
            N[6 + e] = Dual(2.0) * L[edge.a % 3] * L[edge.b % 3] * (Dual(1.0) + Dual(za) * x[2]);
        } else {
            N[6 + e] = L[edge.a % 3] * (Dual(1.0) - x[2] * x[2]);
        }
    }
}

void pyramidFunctions(bool quadratic, const Dual* x, Dual* N)
{
    // The rational terms are singular at the apex only; there the functions
    // take their limits, which a tiny s keeps.
    Dual s = Dual(1.0) - x[2];
    // Only the value is raised; the gradient of s stays (0, 0, -1), so derivatives still pass
    // through the divisions. z itself is left unclamped.
    if (s.v < 1e-12) {
        s.v = 1e-12;
    }
    const Dual& z = x[2];
    if (!quadratic) {
        for (int i = 0; i < 4; ++i) {
            const Dual cx = Dual(kPyramidCorners[i][0]) * x[0];
            const Dual cy = Dual(kPyramidCorners[i][1]) * x[1];
            // At the own corner s and both signed coordinates are 1, giving 2 * 2 / 4 = 1. The
            // four base functions add up to s, and with N[4] = z the total is 1.
            N[i] = (s + cx) * (s + cy) / (Dual(4.0) * s);
        }
        N[4] = z;
        return;
    }
    for (int i = 0; i < 4; ++i) {
        const double xi = kPyramidCorners[i][0];
        const double yi = kPyramidCorners[i][1];
        const Dual cx = Dual(xi) * x[0];
        const Dual cy = Dual(yi) * x[1];
        N[i] = Dual(0.25) * (cx + cy - Dual(1.0)) *
               ((Dual(1.0) + cx) * (Dual(1.0) + cy) - z + Dual(xi * yi) * x[0] * x[1] * z / s);
    }
    // Zero on the base and at half height, where the upper mid-nodes sit, and 1 at the apex.
    N[4] = z * (Dual(2.0) * z - Dual(1.0));
    for (int e = 0; e < 8; ++e) {
        const Edge& edge = kPyramidEdges[e];
        // Edges 4 to 7 end at the apex and fill nodes 9 to 12. At such a midpoint cx, cy and z are
        // 0.5, so the function is 0.5 * 1 * 1 / 0.5 = 1.
        if (edge.b == 4) {
            const Dual cx = Dual(kPyramidCorners[edge.a][0]) * x[0];
            const Dual cy = Dual(kPyramidCorners[edge.a][1]) * x[1];
            N[5 + e] = z * (Dual(1.0) + cx - z) * (Dual(1.0) + cy - z) / s;
            continue;
        }
        double m[3];
        edgeMidpoint(kPyramidCorners, edge, m);
        // Mid-node of a base edge: quadratic along the edge, linear across.
        const int along = (m[0] == 0.0) ? 0 : 1;
        // Edge {0, 1} has its midpoint at (0, -1, 0), so along is 0 and across is 1. At that point
        // the function is 1 * 1 * 2 / 2 = 1.
        const int across = 1 - along;
        const Dual& a = x[along];
        N[5 + e] = (Dual(1.0) + a - z) * (Dual(1.0) - a - z) * (Dual(1.0) + Dual(m[across]) * x[across] - z) /
                   (Dual(2.0) * s);
    }
}

// Fills one entry of N per node of the shape. The edge counts 4 and 12 must match the lengths of
// the tables passed with them.
void evaluateDual(const CellShape& shape, const Dual* x, Dual* N)
{
    switch (shape.family) {
    case CellFamily::Triangle: triangleFunctions(shape.quadratic, x, N); break;
    case CellFamily::Quadrilateral: tensorFunctions<2>(shape.quadratic, kQuadCorners, kQuadEdges, 4, x, N); break;
    case CellFamily::Tetrahedron: tetFunctions(shape.quadratic, x, N); break;
    case CellFamily::Pyramid: pyramidFunctions(shape.quadratic, x, N); break;
    case CellFamily::Pentahedron: pentaFunctions(shape.quadratic, x, N); break;
    case CellFamily::Hexahedron: tensorFunctions<3>(shape.quadratic, kHexCorners, kHexEdges, 12, x, N); break;
    }
}

// Gauss-Legendre points and weights over [0, 1].
struct LineRule {
    int count;
    double x[4];
    double w[4];
};

LineRule unitLineRule(int n)
{
    LineRule rule{};
    rule.count = n;
    double x[4] = {};
    double w[4] = {};
    if (n == 2) {
        const double a = 1.0 / std::sqrt(3.0);
        x[0] = -a; x[1] = a;
        w[0] = 1.0; w[1] = 1.0;
    } else if (n == 3) {
        const double a = std::sqrt(0.6);
        x[0] = -a; x[1] = 0.0; x[2] = a;
        w[0] = 5.0 / 9.0; w[1] = 8.0 / 9.0; w[2] = 5.0 / 9.0;
    } else {
        // Any n other than 2 or 3 ends here, so count is overwritten to match the four points
        // written.
        rule.count = 4;
        const double a = 0.33998104358485626;
        const double b = 0.86113631159405258;
        const double wa = 0.65214515486254614;
        const double wb = 0.34785484513745386;
        x[0] = -b; x[1] = -a; x[2] = a; x[3] = b;
        w[0] = wb; w[1] = wa; w[2] = wa; w[3] = wb;
    }
    for (int i = 0; i < rule.count; ++i) {
        // Maps the points from [-1, 1] to [0, 1] and halves the weights with the interval length,
        // so they sum to 1: (5/9 + 8/9 + 5/9) / 2 for three points.
        rule.x[i] = 0.5 * (x[i] + 1.0);
        rule.w[i] = 0.5 * w[i];
    }
    return rule;
}

std::vector<QuadraturePoint> buildQuadrature(const CellShape& shape)
{
    // Points per direction. Pyramids get one more than other cells of the same order. A linear
    // hexahedron ends up with 2^3 = 8 points, a quadratic one with 27 and a quadratic pyramid with
    // 64.
    const int n = (shape.family == CellFamily::Pyramid) ? (shape.quadratic ? 4 : 3) : (shape.quadratic ? 3 : 2);
    const LineRule r = unitLineRule(n);
    std::vector<QuadraturePoint> points;
    auto add = [&points](double a, double b, double c, double w) { points.push_back({{a, b, c}, w}); };
    for (int i = 0; i < r.count; ++i) {
        for (int j = 0; j < r.count; ++j) {
            const double u = r.x[i];
            const double v = r.x[j];
            const double wuv = r.w[i] * r.w[j];
            switch (shape.family) {
            // Collapses the unit square onto the triangle by shrinking u as v grows; 1 - v is the
            // Jacobian of that map. The weights then sum to the triangle's area, 1/2.
            case CellFamily::Triangle: add(u * (1.0 - v), v, 0.0, wuv * (1.0 - v)); break;
            case CellFamily::Quadrilateral: add(2.0 * u - 1.0, 2.0 * v - 1.0, 0.0, 4.0 * wuv); break;
            default:
                for (int k = 0; k < r.count; ++k) {
                    const double t = r.x[k];
                    const double w = wuv * r.w[k];
                    switch (shape.family) {
                    case CellFamily::Tetrahedron:
                        // The square collapse is applied twice, towards v = 1 and t = 1, giving
                        // the Jacobian (1 - v)(1 - t)^2 and a weight sum of 1/6, the volume of the
                        // cell.
                        add(u * (1.0 - v) * (1.0 - t), v * (1.0 - t), t, w * (1.0 - v) * (1.0 - t) * (1.0 - t));
                        break;
                    case CellFamily::Pyramid:
                        // The 2 by 2 base shrinks with height, so its area factor is 4(1 - t)^2
                        // and the weights sum to 4/3. Gauss points lie strictly inside the
                        // interval, so none falls on the apex, where pyramidFunctions would have
                        // to limit s.
                        add((2.0 * u - 1.0) * (1.0 - t), (2.0 * v - 1.0) * (1.0 - t), t, 4.0 * w * (1.0 - t) * (1.0 - t));
                        break;
                    case CellFamily::Pentahedron: add(u * (1.0 - v), v, 2.0 * t - 1.0, 2.0 * w * (1.0 - v)); break;
                    default: add(2.0 * u - 1.0, 2.0 * v - 1.0, 2.0 * t - 1.0, 8.0 * w); break;
                    }
                }
                break;
            }
        }
    }
    return points;
}

} // namespace

// Both keys are needed, since type 2 is the linear triangle with 3 nodes and the quadratic one
// with 6. The result points into the static table and must not be deleted.
const CellShape* findCellShape(int cellType, int nodeCount)
{
    for (const CellShape& shape : kShapes) {
        if (shape.cellType == cellType && shape.nodeCount == nodeCount) {
            return &shape;
        }
    }
    return nullptr;
}

void evaluateShapeFunctions(const CellShape& shape, const double* xi, double* N, double* dN)
{
    Dual x[3];
    for (int k = 0; k < 3; ++k) {
        // For planar cells the third coordinate is set to 0 and xi[2] is not read.
        x[k] = Dual(k < shape.dimension ? xi[k] : 0.0);
        // The derivative of a coordinate by itself is 1; without this seed the derivatives would
        // come out as zero.
        x[k].g[k] = 1.0;
    }
    std::array<Dual, 20> values;
    evaluateDual(shape, x, values.data());
    for (int a = 0; a < shape.nodeCount; ++a) {
        // Either output may be null when the caller needs just the other.
        if (N != nullptr) {
            N[a] = values[static_cast<size_t>(a)].v;
        }
        if (dN != nullptr) {
            for (int j = 0; j < shape.dimension; ++j) {
                // Derivatives are packed by node: in 3D the second derivative of node 2 goes to
                // dN[2*3 + 1] = dN[7].
                dN[a * shape.dimension + j] = values[static_cast<size_t>(a)].g[j];
            }
        }
    }
}

const std::vector<QuadraturePoint>& cellQuadrature(const CellShape& shape)
{
    // The rules for the whole table are built on the first call and kept, so returned references
    // stay valid between calls. The language makes concurrent first calls wait for this
    // initialisation.
    static const std::array<std::vector<QuadraturePoint>, std::size(kShapes)> rules = [] {
        std::array<std::vector<QuadraturePoint>, std::size(kShapes)> built;
        for (size_t i = 0; i < std::size(kShapes); ++i) {
            built[i] = buildQuadrature(kShapes[i]);
        }
        return built;
    }();
    // The position comes from pointer subtraction, so shape must be an entry of kShapes itself, as
    // findCellShape returns it. A copied CellShape would give a meaningless index.
    return rules[static_cast<size_t>(&shape - kShapes)];
}

} // namespace TYX::ZirIRUdarud
