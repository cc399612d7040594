/*
 * Maps parametric points of linear hexahedra and wedges to space and holds the integration rules
 * that supply such points. The base class sums node coordinates weighted by a ShapeMatrix, while
 * the two subclasses fill in the shape-function values and derivatives for their own node order. A
 * derivative matrix starts with one handle and lives until releaseShapeMatrix drops the last. The
 * rule table shares no state with the interpolators: it is filled on the first lookup and then
 * only read.
 */
#include "Interpolator.h"

#include <cmath>

#include "INode.h"
#include <vector>

ShapeMatrix* acquireShapeMatrix(ShapeMatrix* matrix)
{
    if (matrix)
        ++matrix->iRefCount;
    return matrix;
}

void releaseShapeMatrix(ShapeMatrix* matrix)
{
    if (!matrix)
        return;
    // The count is a plain integer, so handles to one matrix must not be taken or released from
    // several threads without a lock.
    if (--matrix->iRefCount > 0)
        return;
    delete[] matrix->pdValues;
    delete matrix;
}

Interpolator::Interpolator(int32_t nodeCount, int32_t dimension)
    : m_iNodeCount(nodeCount), m_iDimension(dimension)
{
}

Interpolator::~Interpolator() = default;

void Interpolator::interpolatePosition(const ShapeMatrix* values, INode* const* nodes, double point[3]) const
{
    // The sums accumulate straight into the output, so it has to start at zero.
    point[0] = point[1] = point[2] = 0.0;
    for (int i = 0; i < m_iNodeCount; ++i) {
        double xyz[3];
        nodes[i]->queryCoordinates(xyz);
        for (int c = 0; c < 3; ++c)
            point[c] += values->pdValues[i] * xyz[c];
    }
}

// Derivatives are stored parametric row by row, m_iNodeCount apart, while Jacobian rows are
// m_iDimension apart. Both interpolators here have dimension 3, so the caller provides nine
// doubles.
void Interpolator::computeJacobian(const ShapeMatrix* derivatives, INode* const* nodes, double* jacobian) const
{
    for (int j = 0; j < m_iDimension; ++j)
        for (int c = 0; c < 3; ++c)
            jacobian[j * m_iDimension + c] = 0.0;
    for (int i = 0; i < m_iNodeCount; ++i) {
        double xyz[3];
        nodes[i]->queryCoordinates(xyz);
        for (int j = 0; j < m_iDimension; ++j)
            for (int c = 0; c < 3; ++c)
                jacobian[j * m_iDimension + c] += derivatives->pdValues[j * m_iNodeCount + i] * xyz[c];
    }
}

ShapeMatrix* Interpolator::computeShapeDerivatives(const double* point) const
{
    // The count starts at 1, so the caller owns the handle and gives it up with
    // releaseShapeMatrix.
    auto* matrix = new ShapeMatrix{this, new double[static_cast<size_t>(m_iDimension) * m_iNodeCount](), 1};
    evaluateShapeDerivatives(point, matrix->pdValues);
    return matrix;
}

namespace {

// Corner signs of the trilinear hexahedron.
constexpr int kHexSign[8][3] = {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1},
                                {-1, -1, 1},  {1, -1, 1},  {1, 1, 1},  {-1, 1, 1}};

}  // namespace

LagrangeLinearHex::LagrangeLinearHex() : Interpolator(8, 3) {}

void LagrangeLinearHex::evaluateShapeFunctions(const double* p, double* N) const
{
    for (int i = 0; i < 8; ++i) {
        const int* s = kHexSign[i];
        // Each factor is 2 at the node's own side and 0 at the opposite one. At (1, 1, 1) node 6
        // gets 2 * 2 * 2 / 8 = 1 and the other nodes 0.
        N[i] = (1 + s[0] * p[0]) * (1 + s[1] * p[1]) * (1 + s[2] * p[2]) / 8;
    }
}

void LagrangeLinearHex::evaluateShapeDerivatives(const double* p, double* d) const
{
    for (int i = 0; i < 8; ++i) {
        const int* s = kHexSign[i];
        const double a = 1 + s[0] * p[0], b = 1 + s[1] * p[1], c = 1 + s[2] * p[2];
        // Differentiating one factor leaves its sign times the other two factors. The offsets 0, 8
        // and 16 are the rows for the three coordinates.
        d[i] = s[0] * b * c / 8;
        d[8 + i] = s[1] * a * c / 8;
        d[16 + i] = s[2] * a * b / 8;
    }
}

LagrangeLinearWedge::LagrangeLinearWedge() : Interpolator(6, 3) {}

void LagrangeLinearWedge::evaluateShapeFunctions(const double* p, double* N) const
{
    // Triangle weights that sum to 1. At (0.25, 0.25, 0) they are 0.5, 0.25, 0.25, and each is
    // halved between the nodes at zeta = -1 (0 to 2) and those at zeta = 1 (3 to 5).
    const double L[3] = {1 - p[0] - p[1], p[0], p[1]};
    for (int i = 0; i < 3; ++i) {
        N[i] = L[i] * (1 - p[2]) / 2;
        N[3 + i] = L[i] * (1 + p[2]) / 2;
    }
}

void LagrangeLinearWedge::evaluateShapeDerivatives(const double* p, double* d) const
{
    const double lo = (1 - p[2]) / 2, hi = (1 + p[2]) / 2;
    // The first triangle weight falls by 1 per unit of xi and the second rises by 1; the third
    // does not depend on xi, hence the zeros.
    const double dXi[6] = {-lo, lo, 0, -hi, hi, 0};
    const double dEta[6] = {-lo, 0, lo, -hi, 0, hi};
    const double L[3] = {1 - p[0] - p[1], p[0], p[1]};
    for (int i = 0; i < 6; ++i) {
        d[i] = dXi[i];
        d[6 + i] = dEta[i];
        d[12 + i] = (i < 3 ? -L[i] : L[i - 3]) / 2;
    }
}

namespace {

struct Rule {
    int32_t count;
    // Borrowed from a vector of the PointTable, so it must not be freed.
    const double* points;
};

// The rules of table 0, built once.
class PointTable {
public:
    PointTable()
    {
        // Line: Gauss-Legendre with 1 to 8 points, each rule at two indices.
        for (int n = 1; n <= 8; ++n)
            m_line[n - 1] = gaussLegendre(n);
        // Triangle.
        m_tria1 = {1.0 / 3, 1.0 / 3, 0.5};
        m_tria3 = {0.5, 0.5, 1.0 / 6, 0.5, 0.0, 1.0 / 6, 0.0, 0.5, 1.0 / 6};
        // The centroid's weight is negative; the four still sum to 48/96 = 0.5, the triangle's
        // area.
        m_tria4 = {0.2, 0.2, 25.0 / 96, 0.2, 0.6, 25.0 / 96, 0.6, 0.2, 25.0 / 96, 1.0 / 3, 1.0 / 3, -27.0 / 96};
        // Wedge: the centroid, and the edge-midpoint rule at the two Gauss
        // levels of zeta.
        const double g = 1.0 / std::sqrt(3.0);
        m_wedge1 = {1.0 / 3, 1.0 / 3, 0.0, 1.0};
        // Needs m_tria3 filled already. Both Gauss levels have weight 1, so the triangle weight
        // 1/6 carries over, and six points give the wedge's volume 1.
        for (double z : {-g, g})
            for (int k = 0; k < 3; ++k)
                m_wedge6.insert(m_wedge6.end(), {m_tria3[3 * k], m_tria3[3 * k + 1], z, 1.0 / 6});
        // Hexahedron: the centre and the Gauss products, xi fastest.
        m_hex1 = {0.0, 0.0, 0.0, 8.0};
        m_hex8 = product(m_line[1]);
        m_hex27 = product(m_line[2]);
    }

    Rule lookup(int family, int index) const
    {
        // Without this test, index -1 would pass as a line rule, since -1 / 2 truncates to 0.
        if (index < 0)
            return {0, nullptr};
        switch (family) {
        case 0:
            if (index < 16)
                return rule(m_line[index / 2], 2);
            break;
        case 1: {
            const std::vector<double>* r[6] = {&m_tria1, &m_tria1, &m_tria3, &m_tria3, &m_tria4, &m_tria4};
            if (index < 6)
                return rule(*r[index], 3);
            break;
        }
        case 2: {
            const std::vector<double>* r[4] = {&m_wedge1, &m_wedge1, &m_wedge6, &m_wedge6};
            if (index < 4)
                return rule(*r[index], 4);
            break;
        }
        case 3: {
            const std::vector<double>* r[6] = {&m_hex1, &m_hex1, &m_hex8, &m_hex8, &m_hex27, &m_hex27};
            if (index < 6)
                return rule(*r[index], 4);
            break;
        }
        default: break;
        }
        return {0, nullptr};
    }

private:
    static Rule rule(const std::vector<double>& v, int stride)
    {
        return {static_cast<int32_t>(v.size() / stride), v.data()};
    }

    // n Gauss-Legendre points on [-1, 1], ascending, as (xi, w) pairs: the
    // roots of P_n by Newton's method.
    static std::vector<double> gaussLegendre(int n)
    {
        std::vector<double> out(2 * n);
        for (int i = 0; i < n; ++i) {
            // Starting guess near the i-th root; the minus sign makes the roots ascend. For n = 2,
            // i = 0 it is about -0.588, and the root is -0.577.
            double x = -std::cos(M_PI * (i + 0.75) / (n + 0.5));
            double dp = 1.0;
            for (int it = 0; it < 100; ++it) {
                double p0 = 1.0, p1 = x;
                for (int k = 2; k <= n; ++k) {
                    const double p2 = ((2 * k - 1) * x * p1 - (k - 1) * p0) / k;
                    p0 = p1;
                    p1 = p2;
                }
                // Derivative of P_n from P_n and P_(n-1), which p1 and p0 hold after the
                // recurrence.
                dp = n * (x * p1 - p0) / (x * x - 1);
                const double dx = p1 / dp;
                x -= dx;
                if (std::fabs(dx) < 1e-16)
                    break;
            }
            // The derivative is evaluated again at the final x, because the one from the loop
            // belongs to the x before the last step.
            double p0 = 1.0, p1 = x;
            for (int k = 2; k <= n; ++k) {
                const double p2 = ((2 * k - 1) * x * p1 - (k - 1) * p0) / k;
                p0 = p1;
                p1 = p2;
            }
            dp = n * (x * p1 - p0) / (x * x - 1);
            out[2 * i] = x;
            out[2 * i + 1] = 2 / ((1 - x * x) * dp * dp);
        }
        return out;
    }

    static std::vector<double> product(const std::vector<double>& line)
    {
        const size_t n = line.size() / 2;
        std::vector<double> out;
        for (size_t c = 0; c < n; ++c)
            for (size_t b = 0; b < n; ++b)
                for (size_t a = 0; a < n; ++a)
                    out.insert(out.end(), {line[2 * a], line[2 * b], line[2 * c],
                                           line[2 * a + 1] * line[2 * b + 1] * line[2 * c + 1]});
        return out;
    }

    std::vector<double> m_line[8];
    std::vector<double> m_tria1, m_tria3, m_tria4;
    std::vector<double> m_wedge1, m_wedge6;
    std::vector<double> m_hex1, m_hex8, m_hex27;
};

}  // namespace

void lookupElementPointTable(int table, int family, int index, int* count, const double** points)
{
    // Built on the first call and kept until the program ends, so the returned pointers stay valid
    // between calls.
    static const PointTable kTable;
    const Rule r = table == 0 ? kTable.lookup(family, index) : Rule{0, nullptr};
    if (count)
        *count = r.count;
    if (points)
        *points = r.points;
}
