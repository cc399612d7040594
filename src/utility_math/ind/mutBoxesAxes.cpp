/*
 * Fits boxes, axes and frames to point sets and moves points in the plane. mutMinAreaRectangle2D
 * turns the polygon to each usable edge in turn and measures it with mutPolygonBoundingBox2D,
 * while mutPrincipalAxes takes its directions from the covariance of the points and logs them. The
 * rotation, transform and circle routines are plain loops over coordinates, and
 * mutFrameAlongSegment2D gets its angle from mutAngleAndBisector2D. The one shared state is the
 * text buffer behind the log lines, so calls to mutPrincipalAxes must not overlap.
 */
#include "mutBoxesAxes.h"

#include <Eigen/Dense>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "geomVectorHelpers.h"
#include "mutAngles.h"
#include "mutSortHelpers.h"
#include "qorReportChannels.h"
#include "sizeGeometryRoutines.h"

namespace {

constexpr double kEps23 = 1.1920928955078125e-7;

// The principal-axes print formats into this one buffer.
char g_szAxesText[256];

// The format must consume exactly three doubles; text longer than the buffer is cut off.
void writeAxisLine(const char* format, const double v[3])
{
    std::snprintf(g_szAxesText, sizeof g_szAxesText, format, v[0], v[1], v[2]);
    qorLogWrite(1, g_szAxesText);
}

}  // namespace

int mutPolygonBoundingBox2D(int n, const double* x, const double* y, double box[4], double* diagonal)
{
    // The order is x minimum, x maximum, y minimum, y maximum. An empty set keeps these zeros and
    // counts as success.
    box[0] = box[1] = box[2] = box[3] = 0.0;
    *diagonal = 0.0;
    if (n <= 0)
        return 0;
    box[0] = box[1] = x[0];
    box[2] = box[3] = y[0];
    for (int i = 1; i < n; ++i) {
        box[0] = std::min(box[0], x[i]);
        box[1] = std::max(box[1], x[i]);
        box[2] = std::min(box[2], y[i]);
        box[3] = std::max(box[3], y[i]);
    }
    *diagonal = std::hypot(box[1] - box[0], box[3] - box[2]);
    return 0;
}

int mutMinAreaRectangle2D(int n, std::vector<double> x, std::vector<double> y, double box[4], double direction[2],
                          double* angle)
{
    if (n < 3 || static_cast<int>(x.size()) < n || static_cast<int>(y.size()) < n)
        return 1;
    if (signedPolygonArea2D(static_cast<unsigned>(n), x.data(), y.data(), 1) < -kEps23) {
        // Reversing from the second entry on changes the direction of travel but keeps point 0
        // first. x and y are copies, so the caller's polygon is not touched.
        std::reverse(x.begin() + 1, x.begin() + n);
        std::reverse(y.begin() + 1, y.begin() + n);
    }
    double best = 1e10;
    double bestBox[4] = {0, 0, 0, 0}, bestDir[2] = {0, 0}, bestAngle = 0.0;
    std::vector<double> rx(n), ry(n);
    // A smallest rectangle around a convex polygon has a side along one of its edges, so trying
    // the edge directions is enough.
    for (int i = 0; i < n; ++i) {
        const int j = (i + 1) % n;
        const double dx = x[j] - x[i], dy = y[j] - y[i];
        const double len = std::hypot(dx, dy);
        if (len <= kEps23)
            continue;
        const double cx = dx / len, cy = dy / len;
        // atan folds opposite directions together, and the shift below brings theta into (0, 180]:
        // a horizontal edge gives 180. A vertical edge uses atan(1e5), about 89.9994 degrees, to
        // avoid dividing by zero.
        double theta = (std::fabs(cx) <= kEps23 ? std::atan(1e5) : std::atan(cy / cx)) * (180.0 / 3.141592653589793);
        if (theta < kEps23)
            theta += 180.0;
        const double rad = theta * 3.141592653589793 / 180.0;
        const double c = std::cos(rad), s = std::sin(rad);
        for (int k = 0; k < n; ++k) {
            // Turning the points by -theta lays the edge along the x axis, so the winning box is
            // expressed in that turned frame.
            rx[k] = x[k] * c + y[k] * s;
            ry[k] = -x[k] * s + y[k] * c;
        }
        double b[4], diag;
        mutPolygonBoundingBox2D(n, rx.data(), ry.data(), b, &diag);
        const double area = (b[1] - b[0]) * (b[3] - b[2]);
        // The strict comparison keeps the first edge on a tie.
        if (area < best) {
            best = area;
            std::copy(b, b + 4, bestBox);
            // The direction is that of the edge itself and can oppose theta: an edge towards
            // (-1,-1) has theta 45.
            bestDir[0] = cx;
            bestDir[1] = cy;
            bestAngle = theta;
        }
    }
    // If no edge qualified, the three outputs keep their old contents and the return value is
    // still 0.
    if (best < 1e10) {
        std::copy(bestBox, bestBox + 4, box);
        direction[0] = bestDir[0];
        direction[1] = bestDir[1];
        *angle = bestAngle;
    }
    return 0;
}

void mutPrincipalAxes(int n, const double* x, const double* y, const double* z, double centre[3], double first[3],
                      double second[3], double third[3])
{
    Eigen::Vector3d c = Eigen::Vector3d::Zero();
    // A null z places the points in the plane z = 0.
    for (int i = 0; i < n; ++i)
        c += Eigen::Vector3d(x[i], y[i], z ? z[i] : 0.0);
    if (n > 0)
        c /= n;
    Eigen::Matrix3d cov = Eigen::Matrix3d::Zero();
    for (int i = 0; i < n; ++i) {
        const Eigen::Vector3d d = Eigen::Vector3d(x[i], y[i], z ? z[i] : 0.0) - c;
        cov += d * d.transpose();
    }
    // Dividing by n scales the eigenvalues but does not change the axes.
    if (n > 0)
        cov /= n;
    Eigen::SelfAdjointEigenSolver<Eigen::Matrix3d> solver(cov);
    const Eigen::Vector3d values = solver.eigenvalues();
    const Eigen::Matrix3d vectors = solver.eigenvectors();
    double keys[3] = {values(0), values(1), values(2)};
    int order[3] = {0, 1, 2};
    // The keys are sorted together with the column numbers, and order then says which eigenvector
    // goes to which output. An eigenvector's sign is arbitrary, so the three axes need not form a
    // right-handed set.
    mutSortByKeys(3, keys, order);
    double* axes[3] = {first, second, third};
    for (int a = 0; a < 3; ++a)
        for (int k = 0; k < 3; ++k)
            axes[a][k] = vectors(k, order[a]);
    for (int k = 0; k < 3; ++k)
        centre[k] = c(k);
    writeAxisLine(" Center/Origin    (%25.16le,%25.16le,%25.16le)\n\n", centre);
    writeAxisLine(" X-Principal Axis (%25.16le,%25.16le,%25.16le)\n", first);
    writeAxisLine(" Y-Principal Axis (%25.16le,%25.16le,%25.16le)\n", second);
    writeAxisLine(" Z-Principal Axis (%25.16le,%25.16le,%25.16le)\n", third);
    for (double* a : axes)
        geomVectorNormalize(3, a);
}

int mutCentroidOfPoints(int n, const double* x, const double* y, const double* z, double centroid[3])
{
    const double* arrays[3] = {x, y, z};
    for (int c = 0; c < 3; ++c) {
        double sum = 0.0;
        if (arrays[c])
            for (int i = 0; i < n; ++i)
                sum += arrays[c][i];
        // A null array gives coordinate 0; with an array present, n must be positive for the
        // division.
        centroid[c] = arrays[c] ? sum / n : 0.0;
    }
    return 0;
}

int mutRotatePointsAboutCentroid2D(int n, const double* points, double angle, double* out)
{
    if (std::isnan(angle))
        return 1;
    double cx = 0.0, cy = 0.0;
    for (int i = 0; i < n; ++i) {
        cx += points[2 * i];
        cy += points[2 * i + 1];
    }
    if (n > 0) {
        cx /= n;
        cy /= n;
    }
    const double a = angle * M_PI / 180.0;
    const double c = std::cos(a), s = std::sin(a);
    for (int i = 0; i < n; ++i) {
        const double dx = points[2 * i] - cx, dy = points[2 * i + 1] - cy;
        // A positive angle turns clockwise: at 90 degrees the offset (1,0) becomes (0,-1). dx and
        // dy are taken before the writes, so out may be the same array as points.
        out[2 * i] = cx + dx * c + dy * s;
        out[2 * i + 1] = cy - dx * s + dy * c;
    }
    return 0;
}

int mutTransformPoints2D(int n, double* points, const double a[6])
{
    for (int i = 0; i < n; ++i) {
        // Both coordinates are saved first because the second row still needs the old x. With a =
        // {0,-1,5,1,0,0}, (2,3) becomes (2,2).
        const double x = points[2 * i], y = points[2 * i + 1];
        points[2 * i] = a[0] * x + a[1] * y + a[2];
        points[2 * i + 1] = a[3] * x + a[4] * y + a[5];
    }
    return 0;
}

int mutPointsOnCircle2D(const double centre[2], double radius, const int* count, double* x, double* y)
{
    const int n = *count;
    for (int i = 0; i < n; ++i) {
        // The points start at angle 0 and run counter-clockwise without repeating the first: a
        // count of 4 gives 0, 90, 180 and 270 degrees.
        const double a = i * (360.0 / n) * M_PI / 180.0;
        x[i] = centre[0] + radius * std::cos(a);
        y[i] = centre[1] + radius * std::sin(a);
    }
    return 0;
}

int mutFrameAlongSegment2D(const double A[2], const double B[2], double M[9], double inverse[9])
{
    static const double up[2] = {0.0, 1.0};
    static const double origin[2] = {0.0, 0.0};
    const double d[2] = {B[0] - A[0], B[1] - A[1]};
    double bis[2];
    // theta is the clockwise angle from the y axis to the segment, so turning by it
    // counter-clockwise stands the segment upright. For A = (1,1), B = (3,1) it is 90 degrees, and
    // the first two rows of M take A to (0,0) and B to (0,2). The bisector is not used.
    const double theta = mutAngleAndBisector2D(up, origin, d, bis) / 180.0 * M_PI;
    const double c = std::cos(theta), s = std::sin(theta);
    M[0] = c;
    M[1] = -s;
    M[2] = -c * A[0] + s * A[1];
    M[3] = s;
    M[4] = c;
    M[5] = -s * A[0] - c * A[1];
    M[8] = 1.0;
    // Cofactors, transposed into the inverse.
    const double C[9] = {M[4] * M[8] - M[5] * M[7], -(M[3] * M[8] - M[5] * M[6]), M[3] * M[7] - M[4] * M[6],
                         -(M[1] * M[8] - M[2] * M[7]), M[0] * M[8] - M[2] * M[6], -(M[0] * M[7] - M[1] * M[6]),
                         M[1] * M[5] - M[2] * M[4], -(M[0] * M[5] - M[2] * M[3]), M[0] * M[4] - M[1] * M[3]};
    const double det = M[0] * C[0] + M[1] * C[1] + M[2] * C[2];
    // M is already filled when this fails; only inverse is left untouched.
    if (std::fabs(det) <= kEps23)
        return 1;
    for (int r = 0; r < 3; ++r)
        for (int k = 0; k < 3; ++k)
            inverse[3 * r + k] = C[3 * k + r] / det;
    return 0;
}
