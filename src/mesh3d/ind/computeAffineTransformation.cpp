// The least-squares affine map x -> M x + u carrying the master nodes of the
// node map onto their target nodes, with the fit's errors; a pure
// translation is accepted at once when it fits, and kept as a fall-back
// when a group of points is offset alike.
#include <Eigen/Dense>

#include <algorithm>
#include <array>
#include <cmath>
#include <exception>
#include <new>
#include <stdexcept>
#include <vector>

#include "ERROR_assertion.h"
#include "INode.h"
#include "qorOptionCache.h"
#include "qorReportChannels.h"
#include "qorSurfaceDependencyMesher.h"

namespace {

constexpr double kZero = 1.1920928955078125e-07;  // 2^-23

using Point = std::array<double, 3>;

double norm(const Point& p)
{
    return std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
}

Point minus(const Point& a, const Point& b)
{
    return {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
}

// Left squared: the callers sum it, compare it with a squared tolerance or take the root of the
// largest.
double squaredDistance(const Point& a, const Point& b)
{
    const Point d = minus(a, b);
    return d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
}

// The longest side of the points' bounding box: the fit's lengths are
// measured against it, so that a section swept at any scale fits alike.  1
// for points that all coincide.
double extentOf(const std::vector<Point>& points)
{
    // Needs at least one point; the caller has made sure of three.
    Point low = points.front(), high = points.front();
    for (const Point& p : points)
        for (int a = 0; a < 3; ++a) {
            low[a] = std::min(low[a], p[a]);
            high[a] = std::max(high[a], p[a]);
        }
    // A box of 2 x 5 x 1 gives 5. A zero or non-finite extent becomes 1, since the tolerances are
    // multiplied by it.
    const double extent = std::max({high[0] - low[0], high[1] - low[1], high[2] - low[2]});
    return extent > 0.0 && std::isfinite(extent) ? extent : 1.0;
}

// Whether the master points lie in one plane through their centroid.  The
// lengths below which a vector has no direction are relative to extent.
bool areCoplanar(const std::vector<Point>& points, const Point& centroid, double extent)
{
    // Takes the first usable normal from the centroid and two points, then tests the other points
    // against it.
    const size_t n = points.size();
    const Point a = minus(centroid, points[0]);
    for (size_t j = 1; j < n; ++j) {
        const Point b = minus(centroid, points[j]);
        Point normal = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
        const double length = norm(normal);
        // A cross product grows with the square of the size, hence extent squared. Points nearly
        // in line with the centroid give no normal, and the next one is tried.
        if (!(length > kZero * extent * extent))
            continue;
        for (double& c : normal)
            c /= length;
        // Point 0 needs no test, as the normal is perpendicular to it by construction.
        for (size_t k = 1; k < n; ++k) {
            Point d = minus(centroid, points[k]);
            const double l = norm(d);
            if (l > kZero * extent)
                for (double& c : d)
                    c /= l;
            // For unit vectors this product is the sine of the angle out of the plane; the limit
            // is about 1.2e-5.
            if (std::fabs(d[0] * normal[0] + d[1] * normal[1] + d[2] * normal[2]) > 100.0 * kZero)
                return false;
        }
        return true;
    }
    // No usable normal was found, as for points on one line, which do share a plane.
    return true;
}

}  // namespace

// Answers 0 for an accepted map, 1 for none and 28 when memory runs out; the map and its errors go
// into the members. The translation is tried first, then the general fit, then the fall-back.
int qorSurfaceDependencyMesher::computeAffineTransformation()
{
    try {
        // Clears what an earlier call left. An error of -1 means that no fit was measured.
        std::fill(std::begin(m_adAffineMatrix), std::end(m_adAffineMatrix), 0.0);
        std::fill(std::begin(m_adAffineTranslation), std::end(m_adAffineTranslation), 0.0);
        m_dAffineMaxError = -1.0;
        m_dAffineMeanSquaredError = -1.0;
        m_iNumAffinePoints = 0;
        m_bTranslationOnly = false;

        std::vector<Point> from;
        std::vector<Point> to;
        from.reserve(m_zMasterToTargetNodeMap.size());
        to.reserve(m_zMasterToTargetNodeMap.size());
        for (const auto& [masterNode, targetNode] : m_zMasterToTargetNodeMap) {
            // Midnodes are left out, so the fit rests on the other nodes alone.
            if (masterNode == nullptr || targetNode == nullptr || masterNode->isMidnode())
                continue;
            from.push_back(masterNode->queryCoordinates());
            to.push_back(targetNode->queryCoordinates());
        }
        if (from.size() < 3)
            throw std::logic_error(" We need at least 3 points in the map - No affine transformation \n");

        const size_t n = from.size();
        m_iNumAffinePoints = static_cast<int>(n);
        Point gm = {0.0, 0.0, 0.0};
        Point gt = {0.0, 0.0, 0.0};
        for (size_t k = 0; k < n; ++k)
            for (int a = 0; a < 3; ++a) {
                gm[a] += from[k][a];
                gt[a] += to[k][a];
            }
        for (int a = 0; a < 3; ++a) {
            gm[a] /= static_cast<double>(n);
            gt[a] /= static_cast<double>(n);
        }
        // The difference of the centroids is the translation with the least sum of squared
        // residuals.
        const Point shift = minus(gt, gm);
        const double extent = extentOf(from);
        const bool coplanar = areCoplanar(from, gm, extent);

        // Residuals of the translation alone.
        std::vector<double> residuals(n, 0.0);
        double largest = 0.0;
        double sum = 0.0;
        for (size_t k = 0; k < n; ++k) {
            const Point moved = {from[k][0] + shift[0], from[k][1] + shift[1], from[k][2] + shift[2]};
            residuals[k] = squaredDistance(to[k], moved);
            largest = std::max(largest, residuals[k]);
            sum += residuals[k];
        }
        // The first error is a length and the second a squared length. Residuals of 0, 0.03 and
        // 0.04 give 0.04 and about 0.00083.
        m_dAffineMaxError = std::sqrt(largest);
        m_dAffineMeanSquaredError = sum / static_cast<double>(n);

        // The host's tolerance as given, kept within the bounds meant for a
        // section of size 1 scaled to this one; so is the largest residual
        // a fit may leave.
        const double largestAccepted = 0.1 * extent;
        double tol = qorOptionCache::getBodyAbstractionTolerance();
        // At extent 10 the tolerance stays between about 1.2e-6 and 1, so 5 becomes 1. A
        // non-finite value is replaced first, because clamp cannot order a NaN.
        tol = std::isfinite(tol) ? std::clamp(tol, kZero * extent, largestAccepted) : kZero * extent;
        if (m_dAffineMeanSquaredError <= tol * tol && m_dAffineMaxError <= tol) {
            for (int a = 0; a < 3; ++a)
                m_adAffineTranslation[a] = shift[a];
            // The matrix is still all zero here, so a reader must look at this flag before using
            // it.
            m_bTranslationOnly = true;
            return 0;
        }

        // The translation as a fall-back: the points off it are offset alike.
        bool fallBack = false;
        if (m_dAffineMaxError < largestAccepted) {
            std::vector<double> off;
            for (double e : residuals)
                if (e > tol * tol)
                    off.push_back(e);
            // At least one point must fit the translation and at least one must not.
            if (off.size() < n && !off.empty()) {
                double mean = 0.0;
                for (double e : off)
                    mean += e;
                mean /= static_cast<double>(off.size());
                double spread = 0.0;
                // Variance of the squared residuals. At extent 1 and tolerance 0.01, residuals 0,
                // 0, 0.0004, 0.0004 leave two points off with spread 0, below 0.0001, so the
                // fall-back is allowed.
                for (double e : off)
                    spread += (mean - e) * (mean - e);
                spread /= static_cast<double>(off.size());
                // The spread of squared lengths, a length^4: against tol^2
                // at size 1, so tol^2 x extent^2 here.
                fallBack = spread < tol * tol * extent * extent;
            }
        }

        // Normal equations of the fit, with lhs the sum of p p^T and rhs the sum of p q^T.
        // Centring both point sets takes u out of the unknowns.
        Eigen::Matrix3d lhs = Eigen::Matrix3d::Zero();
        Eigen::Matrix3d rhs = Eigen::Matrix3d::Zero();
        for (size_t k = 0; k < n; ++k) {
            Eigen::Vector3d p(from[k][0] - gm[0], from[k][1] - gm[1], from[k][2] - gm[2]);
            Eigen::Vector3d q(to[k][0] - gt[0], to[k][1] - gt[1], to[k][2] - gt[2]);
            // Centred points of one plane span two directions, which leaves lhs singular. Adding
            // the shift to both sides supplies the third if it leaves the plane: points in z = 0
            // moved by (0, 0, 5) add 25 per point to the zz entry. A shift within the plane does
            // not help, and the rank test below refuses it.
            if (coplanar) {
                const Eigen::Vector3d t(shift[0], shift[1], shift[2]);
                p += t;
                q += t;
            }
            lhs += p * p.transpose();
            rhs += p * q.transpose();
        }
        const Eigen::FullPivLU<Eigen::Matrix3d> lhsLU(lhs);
        if (lhsLU.rank() < 3) {
            // The errors still describe the translation at this point, so they are reset before
            // the throw.
            m_dAffineMaxError = m_dAffineMeanSquaredError = -1.0;
            throw std::logic_error(" LHS is not invertible - No affine transformation \n");
        }
        const Eigen::FullPivLU<Eigen::Matrix3d> rhsLU(rhs);
        // M is singular exactly when rhs is, given an invertible lhs; such a map would flatten the
        // section.
        if (rhsLU.rank() < 3) {
            m_dAffineMaxError = m_dAffineMeanSquaredError = -1.0;
            throw std::logic_error(" RHS is not invertible - No affine transformation \n");
        }
        Eigen::Matrix3d matrix;
        // Row r of M solves lhs m = column r of rhs, so one factorization serves all three rows.
        for (int r = 0; r < 3; ++r)
            matrix.row(r) = lhsLU.solve(Eigen::Vector3d(rhs(0, r), rhs(1, r), rhs(2, r))).transpose();
        // This choice of u carries the master centroid exactly onto the target centroid.
        const Eigen::Vector3d translation =
            Eigen::Vector3d(gt[0], gt[1], gt[2]) - matrix * Eigen::Vector3d(gm[0], gm[1], gm[2]);
        for (int r = 0; r < 3; ++r) {
            m_adAffineTranslation[r] = translation[r];
            // Stored row by row: matrix(1, 2) goes to element 5.
            for (int c = 0; c < 3; ++c)
                m_adAffineMatrix[3 * r + c] = matrix(r, c);
        }

        largest = 0.0;
        sum = 0.0;
        // Measured again on the original points, replacing the translation's errors.
        for (size_t k = 0; k < n; ++k) {
            const Eigen::Vector3d fitted = matrix * Eigen::Vector3d(from[k][0], from[k][1], from[k][2]) + translation;
            const double d = (fitted - Eigen::Vector3d(to[k][0], to[k][1], to[k][2])).squaredNorm();
            largest = std::max(largest, d);
            sum += d;
        }
        m_dAffineMaxError = std::sqrt(largest);
        m_dAffineMeanSquaredError = sum / static_cast<double>(n);
        // The mean must meet the tolerance, while a single point may be off by up to a tenth of
        // the extent.
        if (m_dAffineMeanSquaredError <= tol * tol && m_dAffineMaxError <= largestAccepted)
            return 0;
        // Used just when the general fit has failed.
        if (fallBack) {
            for (int a = 0; a < 3; ++a)
                m_adAffineTranslation[a] = shift[a];
            m_bTranslationOnly = true;
            return 0;
        }
        return 1;
    } catch (const std::logic_error& error) {
        qorLogPrintf(" qorSurfaceDependencyMesher::computeAffineTransformation : Logic error - %s\n", error.what());
        return 1;
    } catch (const std::bad_alloc&) {
        // This handler must stand before the one for std::exception, which would catch bad_alloc
        // too.
        return 28;
    } catch (const std::exception& error) {
        qorLogPrintf(" qorSurfaceDependencyMesher::computeAffineTransformation : Exception thrown - %s\n",
                     error.what());
        return 1;
    } catch (int code) {
        return code;
    } catch (...) {
        // Sets -2 for an exception of unknown type, apart from the -1 of a fit that was not
        // measured.
        m_dAffineMaxError = m_dAffineMeanSquaredError = -2.0;
        return 1;
    }
}

bool isDependencyTranslationOnly(qorSurfaceDependencyMesher* mesher)
{
    // A null mesher answers false.
    return mesher != nullptr && mesher->m_bTranslationOnly;
}
