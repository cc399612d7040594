// Flattening of the Eigen poly container: projection onto the best-fit
// plane, unroll about a fitted cylinder axis, least-squares conformal map;
// the score of a flattening and the facet checks.
#include <Eigen/Dense>
#include <Eigen/SparseCholesky>
#include <Eigen/SparseCore>

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>

#include "EigenPolyContainer.h"
#include "PolyContainerSupport.h"

namespace TYX::PolyContainer {

using support::keyFirst;
using support::keySecond;

namespace {

using Vec3 = Eigen::Vector3d;
using SparseMatrix = Eigen::SparseMatrix<double>;

constexpr double kPi = 3.14159265358979323846;
// Without a tolerance from the caller: all nodes within this fraction of
// the bounding-box diagonal of the best-fit plane make the facets planar,
constexpr double kPlanarRelativeTolerance = 1e-6;
// and all nodes within this fraction of the fitted radius of the fitted
// cylinder make them cylindrical.
constexpr double kCylinderRelativeTolerance = 1e-3;
// Facet checks: an edge shorter than this fraction of the mean facet edge
// is tiny; a facet whose height is below this fraction of its longest edge
// is collapsed.
constexpr double kTinyEdgeFraction = 1e-6;
constexpr double kCollapsedHeightFraction = 1e-8;

Vec3 vec(const double* p) { return Vec3(p[0], p[1], p[2]); }

// The lower triangle of a symmetric matrix over `count` nodes with
// `block` unknowns each, holding (as explicit zeros) every entry that
// couples two unknowns of one node or of two nodes joined by an edge.
SparseMatrix lowerPattern(int count, int block, const std::vector<std::pair<int, int>>& edges)
{
    const size_t n = static_cast<size_t>(count);
    std::vector<int> start(n + 1, 0);
    for (const auto& e : edges) {
        ++start[static_cast<size_t>(e.first) + 1];
        ++start[static_cast<size_t>(e.second) + 1];
    }
    for (size_t i = 0; i < n; ++i)
        start[i + 1] += start[i] + 1;  // each node also couples with itself
    std::vector<int> nbr(static_cast<size_t>(start[n]));
    std::vector<int> fill(start.begin(), start.end() - 1);
    for (size_t i = 0; i < n; ++i)
        nbr[static_cast<size_t>(fill[i]++)] = static_cast<int>(i);
    for (const auto& e : edges) {
        nbr[static_cast<size_t>(fill[static_cast<size_t>(e.first)]++)] = e.second;
        nbr[static_cast<size_t>(fill[static_cast<size_t>(e.second)]++)] = e.first;
    }
    const int cols = count * block;
    Eigen::VectorXi perColumn(cols);
    for (size_t i = 0; i < n; ++i) {
        std::sort(nbr.begin() + start[i], nbr.begin() + start[i + 1]);
        for (int a = 0; a < block; ++a) {
            const int col = static_cast<int>(i) * block + a;
            int k = 0;
            for (int p = start[i]; p < start[i + 1]; ++p)
                for (int b = 0; b < block; ++b)
                    k += nbr[static_cast<size_t>(p)] * block + b >= col ? 1 : 0;
            perColumn[col] = k;
        }
    }
    SparseMatrix m(cols, cols);
    m.reserve(perColumn);
    for (size_t i = 0; i < n; ++i) {
        for (int a = 0; a < block; ++a) {
            const int col = static_cast<int>(i) * block + a;
            for (int p = start[i]; p < start[i + 1]; ++p)
                for (int b = 0; b < block; ++b) {
                    const int row = nbr[static_cast<size_t>(p)] * block + b;
                    if (row >= col)
                        m.insert(row, col) = 0.0;
                }
        }
    }
    m.makeCompressed();
    return m;
}

// Singular values and determinant sign of the 2 x 2 map J = [a b; c d]:
// the score of one facet is sign(det) * min(smallest, 1 / largest), so 1
// for an isometry, 0 for a collapsed and below 0 for a flipped facet.
double mapScore(double a, double b, double c, double d)
{
    const double det = a * d - b * c;
    if (!(std::fabs(det) > 0.0))
        return 0.0;
    const double e = 0.5 * (a + d), f = 0.5 * (a - d), g = 0.5 * (c + b), h = 0.5 * (c - b);
    const double q = std::hypot(e, h), r = std::hypot(f, g);
    const double largest = q + r, smallest = std::fabs(q - r);
    const double s = std::min(smallest, 1.0 / largest);
    return det > 0.0 ? s : -s;
}

// Local frame of a 3-D facet: corner 0 at the origin, corner 1 on the
// x axis at (x1, 0), corner 2 at (x2, y2) with y2 >= 0.  False when the
// facet has no area.
bool facetFrame(const Vec3& p0, const Vec3& p1, const Vec3& p2, double* x1, double* x2, double* y2)
{
    const Vec3 e = p1 - p0, d = p2 - p0;
    *x1 = e.norm();
    if (!(*x1 > 0.0))
        return false;
    *x2 = d.dot(e) / *x1;
    *y2 = e.cross(d).norm() / *x1;
    return *y2 > kCollapsedHeightFraction * std::max({*x1, d.norm(), (p2 - p1).norm()});
}

// Solves the symmetric system given by its lower triangle with one sparse
// LDLT; two steps of iterative refinement win back most of what the
// normal equations lose to their conditioning.  False when it fails.
bool solveSymmetric(const SparseMatrix& lower, const Eigen::VectorXd& b, Eigen::VectorXd& x)
{
    Eigen::SimplicialLDLT<SparseMatrix, Eigen::Lower> ldlt(lower);
    if (ldlt.info() != Eigen::Success)
        return false;
    x = ldlt.solve(b);
    for (int step = 0; step < 2 && ldlt.info() == Eigen::Success; ++step) {
        const Eigen::VectorXd residual = b - lower.selfadjointView<Eigen::Lower>() * x;
        x += ldlt.solve(residual);
    }
    return ldlt.info() == Eigen::Success && x.allFinite();
}

double orient2(const double* a, const double* b, const double* c)
{
    return (b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0]);
}

}  // namespace

double EigenPolyContainer::boundingDiagonal() const
{
    Vec3 lo = Vec3::Constant(std::numeric_limits<double>::max()), hi = -lo;
    for (int v : facets()) {
        const Vec3 p = vec(position(v));
        lo = lo.cwiseMin(p);
        hi = hi.cwiseMax(p);
    }
    return facets().empty() ? 0.0 : (hi - lo).norm();
}

// Best-fit plane of the facet nodes (centroid and the eigenvectors of
// their scatter); the normal points to the side the facet normals point
// to.  frame = origin, first axis, second axis.
bool EigenPolyContainer::isPlanar(double tolerance, double frame[9]) const
{
    const std::vector<int>& fac = facets();
    const size_t total = static_cast<size_t>(totalNodeCount());
    Vec3 centroid = Vec3::Zero();
    size_t used = 0;
    for (size_t i = 0; i < total; ++i)
        if (m_zNodeUsed[i]) {
            centroid += vec(position(static_cast<int>(i)));
            ++used;
        }
    if (used == 0)
        return false;
    centroid /= static_cast<double>(used);
    Eigen::Matrix3d scatter = Eigen::Matrix3d::Zero();
    for (size_t i = 0; i < total; ++i)
        if (m_zNodeUsed[i]) {
            const Vec3 d = vec(position(static_cast<int>(i))) - centroid;
            scatter += d * d.transpose();
        }
    Eigen::SelfAdjointEigenSolver<Eigen::Matrix3d> solver(scatter);
    if (solver.info() != Eigen::Success)
        return false;
    Vec3 normal = solver.eigenvectors().col(0);
    const Vec3 first = solver.eigenvectors().col(2);
    Vec3 facing = Vec3::Zero();
    for (size_t c = 0; c + 2 < fac.size(); c += 3) {
        const Vec3 p0 = vec(position(fac[c]));
        facing += (vec(position(fac[c + 1])) - p0).cross(vec(position(fac[c + 2])) - p0);
    }
    if (facing.dot(normal) < 0.0)
        normal = -normal;
    for (size_t i = 0; i < total; ++i)
        if (m_zNodeUsed[i] && std::fabs((vec(position(static_cast<int>(i))) - centroid).dot(normal)) > tolerance)
            return false;
    const Vec3 second = normal.cross(first);
    for (int k = 0; k < 3; ++k) {
        frame[k] = centroid[k];
        frame[3 + k] = first[k];
        frame[6 + k] = second[k];
    }
    return true;
}

void EigenPolyContainer::project(const double frame[9])
{
    const Vec3 origin = vec(frame), first = vec(frame + 3), second = vec(frame + 6);
    const size_t total = static_cast<size_t>(totalNodeCount());
    for (size_t i = 0; i < total; ++i) {
        if (!m_zNodeUsed[i])
            continue;
        const Vec3 d = vec(position(static_cast<int>(i))) - origin;
        m_zUv[2 * i] = d.dot(first);
        m_zUv[2 * i + 1] = d.dot(second);
        m_zHasUv[i] = 1;
    }
}

// Unroll about the axis of a fitted cylinder: the axis is the direction
// the facet normals are most nearly perpendicular to, the radius and
// centre a circle fit of the nodes across it.  v is the position along
// the axis; u comes from one least-squares system in which every facet
// edge keeps its extent across the axis, turned the way the edge turns
// about the axis, so that a faceted cylinder cut open unrolls without
// changing any facet edge.  Answers 0, 1 when the nodes do not lie on a
// cylinder, -4 when the solve fails.
int EigenPolyContainer::unrollAboutAxis(double tolerance)
{
    const std::vector<int>& fac = facets();
    const size_t total = static_cast<size_t>(totalNodeCount());
    Eigen::Matrix3d normals = Eigen::Matrix3d::Zero();
    for (size_t c = 0; c + 2 < fac.size(); c += 3) {
        const Vec3 p0 = vec(position(fac[c]));
        const Vec3 n = (vec(position(fac[c + 1])) - p0).cross(vec(position(fac[c + 2])) - p0);
        const double twiceArea = n.norm();
        if (twiceArea > 0.0)
            normals += n * n.transpose() / twiceArea;
    }
    Eigen::SelfAdjointEigenSolver<Eigen::Matrix3d> solver(normals);
    if (solver.info() != Eigen::Success)
        return 1;
    const Vec3 axis = solver.eigenvectors().col(0).normalized();
    const Vec3 across1 = axis.unitOrthogonal(), across2 = axis.cross(across1);

    Vec3 centroid = Vec3::Zero();
    double used = 0.0;
    for (size_t i = 0; i < total; ++i)
        if (m_zNodeUsed[i]) {
            centroid += vec(position(static_cast<int>(i)));
            used += 1.0;
        }
    centroid /= used;
    // Circle fit x^2 + y^2 + D x + E y + F = 0 of the nodes seen along the axis.
    Eigen::Matrix3d normal = Eigen::Matrix3d::Zero();
    Vec3 rhs = Vec3::Zero();
    for (size_t i = 0; i < total; ++i) {
        if (!m_zNodeUsed[i])
            continue;
        const Vec3 d = vec(position(static_cast<int>(i))) - centroid;
        const Vec3 row(d.dot(across1), d.dot(across2), 1.0);
        normal += row * row.transpose();
        rhs -= row * (row[0] * row[0] + row[1] * row[1]);
    }
    const Vec3 circle = normal.ldlt().solve(rhs);
    const double cx = -0.5 * circle[0], cy = -0.5 * circle[1];
    const double radiusSquared = cx * cx + cy * cy - circle[2];
    if (!(radiusSquared > 0.0) || !std::isfinite(radiusSquared))
        return 1;
    const double radius = std::sqrt(radiusSquared);
    const double allowed = tolerance > 0.0 ? tolerance : kCylinderRelativeTolerance * radius;
    std::vector<double> angle(total, 0.0);
    for (size_t i = 0; i < total; ++i) {
        if (!m_zNodeUsed[i])
            continue;
        const Vec3 d = vec(position(static_cast<int>(i))) - centroid;
        const double x = d.dot(across1) - cx, y = d.dot(across2) - cy;
        if (std::fabs(std::hypot(x, y) - radius) > allowed)
            return 1;
        angle[i] = std::atan2(y, x);
    }

    // Unknowns: u of every used node; the first one is held at 0.
    std::vector<int> unknown(total, -1);
    int count = 0;
    for (size_t i = 0; i < total; ++i)
        if (m_zNodeUsed[i])
            unknown[i] = count++;
    std::vector<std::pair<int, int>> pairs;
    pairs.reserve(m_zEdges.size());
    for (const auto& e : m_zEdges)
        pairs.push_back({unknown[static_cast<size_t>(e.first)], unknown[static_cast<size_t>(e.second)]});
    SparseMatrix m = lowerPattern(count, 1, pairs);
    Eigen::VectorXd b = Eigen::VectorXd::Zero(count);
    const int held = 0;
    auto add = [&m](int r, int c, double value) {
        if (r >= c)
            m.coeffRef(r, c) += value;
        else
            m.coeffRef(c, r) += value;
    };
    for (const auto& e : m_zEdges) {
        const Vec3 d = vec(position(e.second)) - vec(position(e.first));
        const double extent = (d - axis * d.dot(axis)).norm();
        double turn = angle[static_cast<size_t>(e.second)] - angle[static_cast<size_t>(e.first)];
        turn = std::remainder(turn, 2.0 * kPi);
        const double du = turn >= 0.0 ? extent : -extent;  // u(second) - u(first)
        const int i = unknown[static_cast<size_t>(e.first)], j = unknown[static_cast<size_t>(e.second)];
        if (i != held) {
            add(i, i, 1.0);
            b[i] -= du;
        }
        if (j != held) {
            add(j, j, 1.0);
            b[j] += du;
        }
        if (i != held && j != held)
            add(i, j, -1.0);
    }
    add(held, held, 1.0);
    b[held] = 0.0;
    Eigen::VectorXd u;
    if (!solveSymmetric(m, b, u))
        return -4;
    for (size_t i = 0; i < total; ++i) {
        if (unknown[i] < 0)
            continue;
        m_zUv[2 * i] = u[unknown[i]];
        m_zUv[2 * i + 1] = (vec(position(static_cast<int>(i))) - centroid).dot(axis);
        m_zHasUv[i] = 1;
    }
    return 0;
}

// Least-squares conformal map: per facet the two real equations that make
// the map a similarity on the facet (complex form sum W_k U_k = 0 in the
// facet's own frame), weighted by 1 / sqrt(twice its area); two boundary
// nodes far apart are held at (0, 0) and (their 3-D distance, 0), and the
// normal equations are solved with one sparse LDLT.  The map is then
// scaled so that the facet edges keep their 3-D lengths in the least-
// squares sense: on a curved face the chord between the held nodes is
// shorter than their distance in the plane.  A facet set that unfolds
// into the plane without stretching comes out as that unfolding.
int EigenPolyContainer::conformalMap()
{
    const std::vector<int>& fac = facets();
    const size_t total = static_cast<size_t>(totalNodeCount());
    std::vector<int> unknown(total, -1);
    int count = 0;
    for (size_t i = 0; i < total; ++i)
        if (m_zNodeUsed[i])
            unknown[i] = count++;
    if (m_zBoundaryKeys.empty() || count < 3)
        return -3;
    // The held nodes: the boundary node farthest from the boundary's
    // centroid (on the outermost loop as a rule), and the node farthest
    // from it on the same loop: held across a hole, the map can fold.
    support::UnionFind rims(total);
    Vec3 middle = Vec3::Zero();
    for (uint64_t key : m_zBoundaryKeys) {
        rims.join(static_cast<size_t>(keyFirst(key)), static_cast<size_t>(keySecond(key)));
        middle += vec(position(keyFirst(key))) + vec(position(keySecond(key)));
    }
    middle /= 2.0 * static_cast<double>(m_zBoundaryKeys.size());
    int hold0 = keyFirst(m_zBoundaryKeys.front());
    double farthest = -1.0;
    for (uint64_t key : m_zBoundaryKeys) {
        const double d = (vec(position(keyFirst(key))) - middle).norm();
        if (d > farthest) {
            farthest = d;
            hold0 = keyFirst(key);
        }
    }
    const size_t rim = rims.find(static_cast<size_t>(hold0));
    int hold1 = -1;
    double distance = 0.0;
    const Vec3 p0 = vec(position(hold0));
    for (uint64_t key : m_zBoundaryKeys) {
        if (rims.find(static_cast<size_t>(keyFirst(key))) != rim)
            continue;
        for (int v : {keyFirst(key), keySecond(key)}) {
            const double d = (vec(position(v)) - p0).norm();
            if (d > distance) {
                distance = d;
                hold1 = v;
            }
        }
    }
    if (hold1 < 0)
        return -4;

    std::vector<std::pair<int, int>> pairs;
    pairs.reserve(m_zEdges.size());
    for (const auto& e : m_zEdges)
        pairs.push_back({unknown[static_cast<size_t>(e.first)], unknown[static_cast<size_t>(e.second)]});
    SparseMatrix m = lowerPattern(count, 2, pairs);
    Eigen::VectorXd b = Eigen::VectorXd::Zero(2 * count);
    std::vector<double> held(2 * static_cast<size_t>(count), std::numeric_limits<double>::quiet_NaN());
    const int h0 = unknown[static_cast<size_t>(hold0)], h1 = unknown[static_cast<size_t>(hold1)];
    held[2 * static_cast<size_t>(h0)] = 0.0;
    held[2 * static_cast<size_t>(h0) + 1] = 0.0;
    held[2 * static_cast<size_t>(h1)] = distance;
    held[2 * static_cast<size_t>(h1) + 1] = 0.0;

    int global[6];
    double re[6], im[6];
    for (size_t c = 0; c + 2 < fac.size(); c += 3) {
        const Vec3 q0 = vec(position(fac[c])), q1 = vec(position(fac[c + 1])), q2 = vec(position(fac[c + 2]));
        double x1, x2, y2;
        if (!facetFrame(q0, q1, q2, &x1, &x2, &y2))
            continue;  // a facet without area says nothing about the map
        // W_k = w_(k+2) - w_(k+1) for the facet corners w0 = 0, w1 = x1, w2 = x2 + i y2.
        const double wr[3] = {x2 - x1, 0.0 - x2, x1 - 0.0};
        const double wi[3] = {y2 - 0.0, 0.0 - y2, 0.0 - 0.0};
        const double weight = 1.0 / std::sqrt(x1 * y2);
        for (int k = 0; k < 3; ++k) {
            const int node = unknown[static_cast<size_t>(fac[c + static_cast<size_t>(k)])];
            global[k] = 2 * node;
            global[3 + k] = 2 * node + 1;
            // Re(W U) = wr u - wi v, Im(W U) = wi u + wr v.
            re[k] = weight * wr[k];
            re[3 + k] = -weight * wi[k];
            im[k] = weight * wi[k];
            im[3 + k] = weight * wr[k];
        }
        for (int a = 0; a < 6; ++a) {
            const int r = global[a];
            if (!std::isnan(held[static_cast<size_t>(r)]))
                continue;
            for (int s = 0; s < 6; ++s) {
                const int col = global[s];
                const double value = re[a] * re[s] + im[a] * im[s];
                const double fixed = held[static_cast<size_t>(col)];
                if (!std::isnan(fixed))
                    b[r] -= value * fixed;
                else if (r >= col)
                    m.coeffRef(r, col) += value;
            }
        }
    }
    for (size_t r = 0; r < held.size(); ++r) {
        if (std::isnan(held[r]))
            continue;
        m.coeffRef(static_cast<int>(r), static_cast<int>(r)) = 1.0;
        b[static_cast<int>(r)] = held[r];
    }
    Eigen::VectorXd x;
    if (!solveSymmetric(m, b, x))
        return -4;
    for (size_t i = 0; i < total; ++i) {
        if (unknown[i] < 0)
            continue;
        m_zUv[2 * i] = x[2 * unknown[i]];
        m_zUv[2 * i + 1] = x[2 * unknown[i] + 1];
        m_zHasUv[i] = 1;
    }
    double lengths = 0.0, squares = 0.0;
    for (const auto& e : m_zEdges) {
        const double* a = &m_zUv[2 * static_cast<size_t>(e.first)];
        const double* s = &m_zUv[2 * static_cast<size_t>(e.second)];
        const double planar = std::hypot(s[0] - a[0], s[1] - a[1]);
        lengths += planar * (vec(position(e.second)) - vec(position(e.first))).norm();
        squares += planar * planar;
    }
    if (!(squares > 0.0))
        return -4;
    const double scale = lengths / squares;
    for (size_t i = 0; i < 2 * total; ++i)
        m_zUv[i] *= scale;
    return 0;
}

// Facets of both windings in (u, v).
bool EigenPolyContainer::hasFoldedFacets() const
{
    const std::vector<int>& fac = facets();
    bool positive = false, negative = false;
    for (size_t c = 0; c + 2 < fac.size(); c += 3) {
        const double a = orient2(&m_zUv[2 * static_cast<size_t>(fac[c])], &m_zUv[2 * static_cast<size_t>(fac[c + 1])],
                                 &m_zUv[2 * static_cast<size_t>(fac[c + 2])]);
        positive |= a > 0.0;
        negative |= a < 0.0;
    }
    return positive && negative;
}

// Facets run counter-clockwise in (u, v) seen from the side their normals
// point to; a mirrored result (more facet area clockwise) is turned over.
void EigenPolyContainer::keepFacetOrientation()
{
    const std::vector<int>& fac = facets();
    double signedArea = 0.0;
    for (size_t c = 0; c + 2 < fac.size(); c += 3)
        signedArea += orient2(&m_zUv[2 * static_cast<size_t>(fac[c])], &m_zUv[2 * static_cast<size_t>(fac[c + 1])],
                              &m_zUv[2 * static_cast<size_t>(fac[c + 2])]);
    if (signedArea < 0.0)
        for (size_t i = 0; i < m_zUv.size(); i += 2)
            m_zUv[i] = -m_zUv[i];
}

// The smallest facet score (see mapScore): 1 when every facet keeps its
// shape and size, 0 or below when a facet collapses or turns over.
double EigenPolyContainer::flatteningScore() const
{
    const std::vector<int>& fac = facets();
    double score = fac.empty() ? 0.0 : 1.0;
    for (size_t c = 0; c + 2 < fac.size(); c += 3) {
        double x1, x2, y2;
        if (!facetFrame(vec(position(fac[c])), vec(position(fac[c + 1])), vec(position(fac[c + 2])), &x1, &x2, &y2)) {
            score = std::min(score, 0.0);
            continue;
        }
        const double* u0 = &m_zUv[2 * static_cast<size_t>(fac[c])];
        const double* u1 = &m_zUv[2 * static_cast<size_t>(fac[c + 1])];
        const double* u2 = &m_zUv[2 * static_cast<size_t>(fac[c + 2])];
        const double d1u = u1[0] - u0[0], d1v = u1[1] - u0[1], d2u = u2[0] - u0[0], d2v = u2[1] - u0[1];
        // J maps the facet frame onto (u, v): J [x1 x2; 0 y2] = [d1 d2].
        const double a = d1u / x1, c2 = d1v / x1;
        const double b = (d2u - a * x2) / y2, d = (d2v - c2 * x2) / y2;
        score = std::min(score, mapScore(a, b, c2, d));
    }
    return score;
}

int EigenPolyContainer::flatten(Flattening how, double tolerance, int* method, double* score, int* nodeCount)
{
    if (m_iError)
        return -1;
    try {
        if (!m_bBuilt && buildTopology() == -9)
            return -9;
        m_bFlattened = false;
        if (m_zCutFacets.empty())
            return -1;
        if (m_iBoundaryLoops < 1)
            return -3;
        const size_t total = static_cast<size_t>(totalNodeCount());
        m_zUv.assign(2 * total, 0.0);
        m_zHasUv.assign(total, 0);
        const double planarTolerance = tolerance > 0.0 ? tolerance : kPlanarRelativeTolerance * boundingDiagonal();
        double frame[9];
        int used = 0;
        if (isPlanar(planarTolerance, frame)) {
            project(frame);
            used = kMethodProjection;
        } else {
            if (m_iComponents != 1)
                return -2;
            int status = 1;
            if (how == Flattening::Cylinder) {
                status = unrollAboutAxis(tolerance);
                if (status < 0)
                    return status;
                // A tube not cut open cannot be unrolled without folding
                // facets over: the conformal map flattens it into a ring.
                if (status == 0 && hasFoldedFacets())
                    status = 1;
                if (status == 0)
                    used = kMethodAxisUnroll;
            }
            if (status != 0) {
                std::fill(m_zUv.begin(), m_zUv.end(), 0.0);
                std::fill(m_zHasUv.begin(), m_zHasUv.end(), 0);
                status = conformalMap();
                if (status != 0)
                    return status;
                used = kMethodConformal;
            }
        }
        keepFacetOrientation();
        m_iMethod = used;
        m_dScore = flatteningScore();
        m_bFlattened = true;
        if (method)
            *method = m_iMethod;
        if (score)
            *score = m_dScore;
        if (nodeCount)
            *nodeCount = totalNodeCount();
        return 0;
    } catch (const std::exception&) {
        m_bFlattened = false;
        return -9;
    }
}

int EigenPolyContainer::flattenWithMethod(void* handle, int* method, int, double tolerance, double* score,
                                          int* nodeCount, int kind)
{
    if (!ownHandle(handle))
        return -1;
    return flatten(kind == 3 ? Flattening::Cylinder : Flattening::Plain, tolerance, method, score, nodeCount);
}

int EigenPolyContainer::flattenToSize(void* handle, double, int, int* method, double* score, int* nodeCount, int)
{
    // The element size does not change the flattening: no nodes are added
    // but the copies of the seam cut.
    if (!ownHandle(handle))
        return -1;
    return flatten(Flattening::Plain, -1.0, method, score, nodeCount);
}

int EigenPolyContainer::flattenCylinderToSize(void* handle, double, int, int* method, int, double tolerance,
                                              double* score, int* nodeCount, int)
{
    if (!ownHandle(handle))
        return -1;
    return flatten(Flattening::Cylinder, tolerance, method, score, nodeCount);
}

// Boundary edges in (u, v) that cross or touch other than at a shared
// node.  The edges are binned in a uniform grid of about as many cells as
// edges; only edges of one cell are compared.
bool EigenPolyContainer::hasSelfCrossingBoundary() const
{
    const size_t count = m_zBoundaryKeys.size();
    if (count < 2)
        return false;
    double lo[2] = {std::numeric_limits<double>::max(), std::numeric_limits<double>::max()};
    double hi[2] = {-lo[0], -lo[1]};
    for (uint64_t key : m_zBoundaryKeys)
        for (int v : {keyFirst(key), keySecond(key)})
            for (int k = 0; k < 2; ++k) {
                lo[k] = std::min(lo[k], m_zUv[2 * static_cast<size_t>(v) + static_cast<size_t>(k)]);
                hi[k] = std::max(hi[k], m_zUv[2 * static_cast<size_t>(v) + static_cast<size_t>(k)]);
            }
    const double extent = std::max(hi[0] - lo[0], hi[1] - lo[1]);
    const double eps = 1e-12 * extent * extent;
    const int grid = std::clamp(static_cast<int>(std::ceil(std::sqrt(static_cast<double>(count)))), 1, 2048);
    auto cellOf = [&](double x, int k) {
        const double width = hi[k] - lo[k];
        if (!(width > 0.0))
            return 0;
        return std::clamp(static_cast<int>((x - lo[k]) / width * grid), 0, grid - 1);
    };
    auto cellRange = [&](uint64_t key, int range[4]) {
        const double* a = &m_zUv[2 * static_cast<size_t>(keyFirst(key))];
        const double* b = &m_zUv[2 * static_cast<size_t>(keySecond(key))];
        range[0] = cellOf(std::min(a[0], b[0]), 0);
        range[1] = cellOf(std::max(a[0], b[0]), 0);
        range[2] = cellOf(std::min(a[1], b[1]), 1);
        range[3] = cellOf(std::max(a[1], b[1]), 1);
    };
    const size_t cells = static_cast<size_t>(grid) * static_cast<size_t>(grid);
    std::vector<size_t> start(cells + 1, 0);
    int range[4];
    for (uint64_t key : m_zBoundaryKeys) {
        cellRange(key, range);
        for (int i = range[0]; i <= range[1]; ++i)
            for (int j = range[2]; j <= range[3]; ++j)
                ++start[static_cast<size_t>(i) * static_cast<size_t>(grid) + static_cast<size_t>(j) + 1];
    }
    for (size_t c = 0; c < cells; ++c)
        start[c + 1] += start[c];
    std::vector<size_t> binned(start[cells]);
    std::vector<size_t> fill(start.begin(), start.end() - 1);
    for (size_t e = 0; e < count; ++e) {
        cellRange(m_zBoundaryKeys[e], range);
        for (int i = range[0]; i <= range[1]; ++i)
            for (int j = range[2]; j <= range[3]; ++j)
                binned[fill[static_cast<size_t>(i) * static_cast<size_t>(grid) + static_cast<size_t>(j)]++] = e;
    }
    auto onSegment = [eps](const double* a, const double* b, const double* p, double o) {
        return std::fabs(o) <= eps && std::min(a[0], b[0]) - 1e-12 <= p[0] && p[0] <= std::max(a[0], b[0]) + 1e-12 &&
               std::min(a[1], b[1]) - 1e-12 <= p[1] && p[1] <= std::max(a[1], b[1]) + 1e-12;
    };
    for (size_t c = 0; c < cells; ++c) {
        for (size_t i = start[c]; i < start[c + 1]; ++i) {
            const uint64_t k1 = m_zBoundaryKeys[binned[i]];
            const int a = keyFirst(k1), b = keySecond(k1);
            const double* pa = &m_zUv[2 * static_cast<size_t>(a)];
            const double* pb = &m_zUv[2 * static_cast<size_t>(b)];
            for (size_t j = i + 1; j < start[c + 1]; ++j) {
                const uint64_t k2 = m_zBoundaryKeys[binned[j]];
                const int p = keyFirst(k2), q = keySecond(k2);
                if (p == a || p == b || q == a || q == b)
                    continue;
                const double* pp = &m_zUv[2 * static_cast<size_t>(p)];
                const double* pq = &m_zUv[2 * static_cast<size_t>(q)];
                const double o1 = orient2(pa, pb, pp), o2 = orient2(pa, pb, pq);
                const double o3 = orient2(pp, pq, pa), o4 = orient2(pp, pq, pb);
                if (((o1 > eps && o2 < -eps) || (o1 < -eps && o2 > eps)) &&
                    ((o3 > eps && o4 < -eps) || (o3 < -eps && o4 > eps)))
                    return true;
                if (onSegment(pa, pb, pp, o1) || onSegment(pa, pb, pq, o2) || onSegment(pp, pq, pa, o3) ||
                    onSegment(pp, pq, pb, o4))
                    return true;
            }
        }
    }
    return false;
}

// Facet defects, the first kind found in this order: -5 a tiny edge, -7 a
// collapsed facet (in 3-D or in (u, v)), -6 a facet turned over in (u, v),
// -8 boundary edges crossing in (u, v).  0 when none; the (u, v) checks
// need a flattening.
int EigenPolyContainer::checkFacets(void* handle)
{
    if (!ownHandle(handle) || m_iError)
        return -1;
    const std::vector<int>& fac = facets();
    if (fac.empty())
        return 0;
    double sum = 0.0;
    for (size_t c = 0; c + 2 < fac.size(); c += 3)
        for (size_t k = 0; k < 3; ++k)
            sum += (vec(position(fac[c + (k + 1) % 3])) - vec(position(fac[c + k]))).norm();
    const double tiny = kTinyEdgeFraction * sum / static_cast<double>(fac.size());
    for (size_t c = 0; c + 2 < fac.size(); c += 3)
        for (size_t k = 0; k < 3; ++k)
            if (!((vec(position(fac[c + (k + 1) % 3])) - vec(position(fac[c + k]))).norm() > tiny))
                return -5;
    for (size_t c = 0; c + 2 < fac.size(); c += 3) {
        double x1, x2, y2;
        if (!facetFrame(vec(position(fac[c])), vec(position(fac[c + 1])), vec(position(fac[c + 2])), &x1, &x2, &y2))
            return -7;
    }
    if (!m_bFlattened)
        return 0;
    for (size_t c = 0; c + 2 < fac.size(); c += 3) {
        const double* u0 = &m_zUv[2 * static_cast<size_t>(fac[c])];
        const double* u1 = &m_zUv[2 * static_cast<size_t>(fac[c + 1])];
        const double* u2 = &m_zUv[2 * static_cast<size_t>(fac[c + 2])];
        const double longest = std::max({std::hypot(u1[0] - u0[0], u1[1] - u0[1]),
                                         std::hypot(u2[0] - u1[0], u2[1] - u1[1]),
                                         std::hypot(u0[0] - u2[0], u0[1] - u2[1])});
        if (!(std::fabs(orient2(u0, u1, u2)) > kCollapsedHeightFraction * longest * longest))
            return -7;
    }
    for (size_t c = 0; c + 2 < fac.size(); c += 3)
        if (orient2(&m_zUv[2 * static_cast<size_t>(fac[c])], &m_zUv[2 * static_cast<size_t>(fac[c + 1])],
                    &m_zUv[2 * static_cast<size_t>(fac[c + 2])]) < 0.0)
            return -6;
    return hasSelfCrossingBoundary() ? -8 : 0;
}

}  // namespace TYX::PolyContainer
