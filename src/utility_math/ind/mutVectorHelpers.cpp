/*
 * Fits planes to weighted points and builds on that to find the rotation axis of a surface from
 * sample positions and normals. Normals of such a surface keep a constant angle to the axis, so as
 * points they lie in a plane whose normal is the axis direction. mutFitRotationAxis fits that
 * plane, sets up a frame at the mean position, solves for the centre in the frame's xy plane and
 * then refines it by a local search. Null weights count as 1, and failures are answered with -1.
 */
#include "mutVectorHelpers.h"

#include <cmath>

#include "utlMatrix.h"
#include "mutVec3.h"

using mutVec3::dot3;

namespace {

// The limits below are absolute, not relative to the size of the data, so the scale of the input
// decides when they take effect.
constexpr double kSingular = 1e-10;
// Compared with squared lengths, so it stands for a length of 1e-4.
constexpr double kMinSquared = 1e-8;
constexpr double kResidualFit = 1e-7;
constexpr double kTwoPi = 6.283185307179586;
constexpr double kEps52 = 2.220446049250313e-16;

inline double weightAt(const double* weights, int i)
{
    return weights ? weights[i] : 1.0;
}

// Index of the largest |diagonal entry|, first of equals; -1 when all are 0.
int largestDiagonal(const double A[9])
{
    int k = -1;
    double best = 0.0;
    for (int i = 0; i < 3; ++i) {
        // Steps of 4 walk the diagonal, entries 0, 4 and 8.
        const double v = std::fabs(A[4 * i]);
        if (v > best) {
            best = v;
            k = i;
        }
    }
    return k;
}

}  // namespace

void mutCrossProduct3D(double r[3], const double u[3], const double v[3])
{
    mutVec3::cross3(u, v, r);
}

double mutNormalizeWithTolerance(double v[3], double tol)
{
    const double q = dot3(v, v);
    // The tolerance applies to the squared length. A vector already near unit length is left as it
    // is and reported as exactly 1; one that is too short is also left alone and gives 0.
    if (1.0 - tol < q && q < 1.0 + tol)
        return 1.0;
    if (q < tol)
        return 0.0;
    const double l = std::sqrt(q);
    const double f = 1.0 / l;
    v[0] *= f;
    v[1] *= f;
    v[2] *= f;
    return l;
}

void mutRotateVectorAboutAxis(double v[3], double angle, const double a[3])
{
    // Whole turns leave the vector bit for bit unchanged. The remainder takes the sign of the
    // angle, hence the outer fabs.
    if (std::fabs(std::fmod(angle, kTwoPi)) <= kEps52)
        return;
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    const double g = 1.0 - c;
    // The old components are needed for all three results, so they are saved before the first is
    // overwritten.
    const double x = v[0], y = v[1], z = v[2];
    // Rodrigues' rotation formula written as a matrix; the axis must have unit length. A quarter
    // turn about z takes (1, 0, 0) to (0, 1, 0).
    v[0] = (c + g * a[0] * a[0]) * x + (g * a[0] * a[1] - s * a[2]) * y + (g * a[0] * a[2] + s * a[1]) * z;
    v[1] = (g * a[0] * a[1] + s * a[2]) * x + (c + g * a[1] * a[1]) * y + (g * a[1] * a[2] - s * a[0]) * z;
    v[2] = (g * a[0] * a[2] - s * a[1]) * x + (g * a[1] * a[2] + s * a[0]) * y + (c + g * a[2] * a[2]) * z;
}

int mutInvertMatrix3x3(const double M[9], double out[9])
{
    // Cofactors C[r][c]; the adjugate is their transpose.
    double C[9];
    C[0] = M[4] * M[8] - M[5] * M[7];
    C[1] = -(M[3] * M[8] - M[5] * M[6]);
    C[2] = M[3] * M[7] - M[4] * M[6];
    C[3] = -(M[1] * M[8] - M[2] * M[7]);
    C[4] = M[0] * M[8] - M[2] * M[6];
    C[5] = -(M[0] * M[7] - M[1] * M[6]);
    C[6] = M[1] * M[5] - M[2] * M[4];
    C[7] = -(M[0] * M[5] - M[2] * M[3]);
    C[8] = M[0] * M[4] - M[1] * M[3];
    const double det = M[0] * C[0] + M[1] * C[1] + M[2] * C[2];
    const bool singular = std::fabs(det) < kSingular;
    // A singular matrix still yields its unscaled adjugate along with -1. mutFitPlaneToPoints
    // depends on this: when a symmetric matrix has lost one rank, the adjugate's nonzero rows
    // point along the lost direction.
    const double f = singular ? 1.0 : 1.0 / det;
    // M has been read completely by now, so out may be the same array.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            out[3 * r + c] = C[3 * c + r] * f;
    return singular ? -1 : 0;
}

int mutMomentSums(int count, const double* weights, const double* points, double M[9], double Minv[9],
                  double S[3])
{
    for (int i = 0; i < 9; ++i)
        M[i] = 0.0;
    S[0] = S[1] = S[2] = 0.0;
    for (int i = 0; i < count; ++i) {
        const double w = weightAt(weights, i);
        // Skipping keeps a point of weight 0 out of the sums even if its coordinates are not
        // finite.
        if (w == 0.0)
            continue;
        const double* p = points + 3 * i;
        for (int r = 0; r < 3; ++r) {
            for (int c = r; c < 3; ++c)
                M[3 * r + c] += w * p[r] * p[c];
            S[r] += w * p[r];
        }
    }
    // The loop fills just the upper triangle; the symmetric half is copied before the inversion
    // needs it.
    M[3] = M[1];
    M[6] = M[2];
    M[7] = M[5];
    return mutInvertMatrix3x3(M, Minv);
}

// Weighted sum of squared distances to the plane n . p = d, for n of unit length. It isn't divided
// by the weights, so it grows with the number of points.
double mutPlaneResidual(int count, const double* weights, const double* points, const double n[3], double d)
{
    double sum = 0.0;
    for (int i = 0; i < count; ++i) {
        const double w = weightAt(weights, i);
        if (w == 0.0)
            continue;
        const double r = dot3(n, points + 3 * i) - d;
        sum += w * r * r;
    }
    return sum;
}

int mutNormalFromMatrixRow(int k, const double A[9], double out[3])
{
    // Values other than 0 and 1 are taken as row 2, so k is a valid row from here on.
    if (k != 0 && k != 1)
        k = 2;
    const double* row = A + 3 * k;
    if (std::fabs(row[k]) < kSingular) {
        out[0] = out[1] = out[2] = 0.0;
        return -1;
    }
    for (int i = 0; i < 3; ++i)
        out[i] = row[i] / row[k];
    // Dividing by the pivot makes component k positive, which settles the sign of the normal, and
    // keeps the length at 1 or more for the division that follows.
    out[k] = 1.0;
    const double l = std::sqrt(dot3(out, out));
    for (int i = 0; i < 3; ++i)
        out[i] /= l;
    return 0;
}

// Expects n from the solve in mutFitPlaneToPoints and finds the matching offset. It also tries a
// plane through the origin, taken from a row of Minv, in case that fits better.
int mutRefinePlaneFit(int count, const double* weights, const double* points, const double S[3],
                      const double M[9], const double Minv[9], double n[3], double* d)
{
    double nOther[3] = {0.0, 0.0, 0.0};
    const int kRow = largestDiagonal(Minv);
    const bool otherValid = kRow >= 0 && mutNormalFromMatrixRow(kRow, Minv, nOther) == 0;

    double v[3];
    // n is the solution of M * sol = S divided by its length l, so M * n is S / l and the offset
    // is the factor 1 / l between the two. For the plane z = 0.5, sol is (0, 0, 2) and the offset
    // 0.5.
    for (int r = 0; r < 3; ++r)
        v[r] = M[3 * r] * n[0] + M[3 * r + 1] * n[1] + M[3 * r + 2] * n[2];
    int k = -1;
    double best = 0.0;
    // The largest component gives the best conditioned quotient, as S is proportional to v up to
    // rounding.
    for (int i = 0; i < 3; ++i)
        if (std::fabs(v[i]) > best) {
            best = std::fabs(v[i]);
            k = i;
        }
    if (k < 0) {
        n[0] = nOther[0];
        n[1] = nOther[1];
        n[2] = nOther[2];
        *d = 0.0;
        return -1;
    }
    double off = v[k] / S[k];
    // For unit vectors as points, n . p can't leave the range -1 to 1, so neither may the offset.
    if (off > 1.0)
        off = 1.0;
    else if (off < -1.0)
        off = -1.0;
    *d = off;
    if (otherValid) {
        const double rSolved = mutPlaneResidual(count, weights, points, n, off);
        // The second residual is computed just when the solved plane fits badly; a good fit is
        // kept even if the other plane would be slightly better.
        if (rSolved > kResidualFit && mutPlaneResidual(count, weights, points, nOther, 0.0) < rSolved) {
            n[0] = nOther[0];
            n[1] = nOther[1];
            n[2] = nOther[2];
            *d = 0.0;
        }
    }
    return 0;
}

int mutFitPlaneToPoints(int count, double* d, const double* weights, const double* points, double n[3])
{
    double M[9], Minv[9], S[3];
    const int inv = mutMomentSums(count, weights, points, M, Minv, S);

    // Scaling the plane equation to sol . p = 1 turns the fit into one linear system, with n = sol
    // / |sol|. This can't express a plane through the origin, which is left to the fallbacks
    // below.
    if (inv == 0) {
        double sol[3];
        for (int r = 0; r < 3; ++r)
            sol[r] = Minv[3 * r] * S[0] + Minv[3 * r + 1] * S[1] + Minv[3 * r + 2] * S[2];
        const double q = dot3(sol, sol);
        if (q >= kMinSquared) {
            const double l = std::sqrt(q);
            for (int i = 0; i < 3; ++i)
                n[i] = sol[i] / l;
            return mutRefinePlaneFit(count, weights, points, S, M, Minv, n, d);
        }
    }

    // First fallback, for points that all sit near one unit vector, as the normals of a flat
    // surface do: the plane at distance 1 along their common direction.
    const double sq = dot3(S, S);
    if (sq > kMinSquared) {
        const double l = std::sqrt(sq);
        const double mean[3] = {S[0] / l, S[1] / l, S[2] / l};
        if (mutPlaneResidual(count, weights, points, mean, 1.0) < kResidualFit) {
            n[0] = mean[0];
            n[1] = mean[1];
            n[2] = mean[2];
            *d = 1.0;
            return 0;
        }
    }

    // Second fallback, a plane normal from Minv. Points (1, 0, 0) and (0, 1, 0) give M = diag(1,
    // 1, 0) with adjugate diag(0, 0, 1), so n = (0, 0, 1).
    const int k = largestDiagonal(Minv);
    if (k < 0 || mutNormalFromMatrixRow(k, Minv, n) != 0) {
        n[0] = n[1] = n[2] = 0.0;
        *d = 0.0;
        return -1;
    }
    // The offset is picked from 0, 1 and -1 by the smallest residual. Zero must beat both others
    // strictly, and a tie between 1 and -1 goes to -1.
    const double r0 = mutPlaneResidual(count, weights, points, n, 0.0);
    const double rPlus = mutPlaneResidual(count, weights, points, n, 1.0);
    const double rMinus = mutPlaneResidual(count, weights, points, n, -1.0);
    if (r0 < rPlus && r0 < rMinus)
        *d = 0.0;
    else if (rPlus < rMinus)
        *d = 1.0;
    else
        *d = -1.0;
    return 0;
}

// Seen along the axis, each normal spans a line that should pass through the centre. The centre is
// the weighted least-squares meeting point of these lines.
int mutFitAxisCentre(int count, const double* weights, const double* positions, const double* normals,
                     const double frame[16], double centre[3])
{
    double sm = 0.0, smz = 0.0, A = 0.0, B = 0.0, E = 0.0, D0 = 0.0, D1 = 0.0;
    for (int i = 0; i < count; ++i) {
        const double w = weightAt(weights, i);
        if (w == 0.0)
            continue;
        double p[3], nn[3];
        utlMatrixTransformPoint(frame, positions + 3 * i, p);
        utlMatrixRotateVector(frame, normals + 3 * i, nn);
        // A normal that nearly follows the axis says nothing about the centre.
        if (std::fabs(nn[0]) + std::fabs(nn[1]) < 0.01)
            continue;
        const double l = std::sqrt(nn[0] * nn[0] + nn[1] * nn[1]);
        // (tx, ty) is perpendicular to the projected normal, so the line is t . c = proj. Position
        // (3, 2) with normal (1, 0) gives y = 2, and (1, 5) with (0, 1) gives x = 1: the centre is
        // (1, 2).
        const double tx = -nn[1] / l;
        const double ty = nn[0] / l;
        // Scaling by the projected length lets normals close to the axis direction count less, as
        // their line is less certain.
        const double m = std::fabs(w * l);
        const double proj = p[0] * tx + p[1] * ty;
        sm += m;
        smz += m * p[2];
        A += m * tx * tx;
        B += m * tx * ty;
        E += m * ty * ty;
        D0 += m * proj * tx;
        D1 += m * proj * ty;
    }
    if (sm < kSingular)
        return -1;
    // Never negative apart from rounding. It vanishes when the projected normals are all parallel,
    // since their lines then have no single meeting point.
    const double det = A * E - B * B;
    if (det < kSingular)
        return -1;
    // Cramer's rule gives x and y; the height along the axis is the weighted mean of the positions
    // used.
    const double local[3] = {(E * D0 - B * D1) / det, (A * D1 - B * D0) / det, smz / sm};
    utlMatrixInverseTransformPoint(frame, local, centre);
    return 0;
}

// Compares candidate centres by how round the points look from them: the spread is the largest
// minus the smallest distance. Candidates are given in the frame with z = 0, because the points
// are flattened to that plane.
int mutRadialSpread(int count, int m, const double frame[16], const double* positions,
                    const double* candidates, double* smallest, double* largest)
{
    for (int k = 0; k < m; ++k) {
        smallest[k] = 3.4028234663852886e38;
        largest[k] = 0.0;
    }
    for (int i = 0; i < count; ++i) {
        double p[3];
        utlMatrixTransformPoint(frame, positions + 3 * i, p);
        p[2] = 0.0;
        for (int k = 0; k < m; ++k) {
            const double* c = candidates + 3 * k;
            const double dx = p[0] - c[0], dy = p[1] - c[1], dz = p[2] - c[2];
            const double q = dx * dx + dy * dy + dz * dz;
            if (q < smallest[k])
                smallest[k] = q;
            if (q > largest[k])
                largest[k] = q;
        }
    }
    // Squares suffice to find the extremes, but the spread needs true distances, so the roots are
    // taken before comparing.
    for (int k = 0; k < m; ++k) {
        smallest[k] = std::sqrt(smallest[k]);
        largest[k] = std::sqrt(largest[k]);
    }
    if (count < 1)
        return -1;
    int best = -1;
    // The strict comparison lets the lowest index win a tie; mutRefineAxisCentre uses this by
    // putting the current centre first.
    for (int k = 0; k < m; ++k)
        if (best < 0 || largest[k] - smallest[k] < largest[best] - smallest[best])
            best = k;
    return best;
}

int mutRefineAxisCentre(int count, const double* positions, const double frame[16], double centre[3])
{
    if (count < 1)
        return -1;
    // Entry 0 stays in place and the others step in eight directions, the diagonals shortened to
    // about the same length.
    static const double dirs[9][2] = {{0.0, 0.0},     {1.0, 0.0},   {0.707, 0.707},
                                      {0.0, 1.0},     {-0.707, 0.707}, {-1.0, 0.0},
                                      {-0.707, -0.707}, {0.0, -1.0}, {0.707, -0.707}};
    double c[3];
    utlMatrixTransformPoint(frame, centre, c);
    // The search is flat, so the height is put aside and restored at the end.
    const double z = c[2];
    c[2] = 0.0;
    double lo, hi;
    mutRadialSpread(count, 1, frame, positions, c, &lo, &hi);
    // The step is a quarter of the spread: distances from 3 to 5 give 0.5. It is recomputed after
    // each move, so it shrinks as the fit improves.
    double h = (hi - lo) * 0.25;
    for (int move = 0; move < 8; ++move) {
        double cand[27], los[9], his[9];
        for (int k = 0; k < 9; ++k) {
            cand[3 * k] = c[0] + h * dirs[k][0];
            cand[3 * k + 1] = c[1] + h * dirs[k][1];
            cand[3 * k + 2] = 0.0;
        }
        const int best = mutRadialSpread(count, 9, frame, positions, cand, los, his);
        // Index 0 means that no step beats the current centre, which ends the search before its
        // limit of 8 moves.
        if (best <= 0)
            break;
        c[0] = cand[3 * best];
        c[1] = cand[3 * best + 1];
        h = (his[best] - los[best]) * 0.25;
    }
    c[2] = z;
    utlMatrixInverseTransformPoint(frame, c, centre);
    return 0;
}

int mutFitRotationAxis(int count, const double* weights, const double* positions, const double* normals,
                       double centre[3], double axis[3], double* offset)
{
    auto fail = [&] {
        centre[0] = centre[1] = centre[2] = 0.0;
        axis[0] = axis[1] = axis[2] = 0.0;
        return -1;
    };
    *offset = 0.0;
    // The normals are passed in the place of points. For unit normals the offset is the cosine of
    // their angle to the axis, 0 for a cylinder.
    if (mutFitPlaneToPoints(count, offset, weights, normals, axis) != 0)
        return fail();

    double origin[3] = {0.0, 0.0, 0.0};
    double sw = 0.0;
    for (int i = 0; i < count; ++i) {
        const double w = weightAt(weights, i);
        sw += w;
        for (int c = 0; c < 3; ++c)
            origin[c] += w * positions[3 * i + c];
    }
    // Without a positive total weight the weighted mean is undefined, so the plain mean of the
    // positions is used.
    if (sw > 0.0) {
        for (int c = 0; c < 3; ++c)
            origin[c] /= sw;
    } else {
        origin[0] = origin[1] = origin[2] = 0.0;
        for (int i = 0; i < count; ++i)
            for (int c = 0; c < 3; ++c)
                origin[c] += positions[3 * i + c];
        if (count > 0)
            for (int c = 0; c < 3; ++c)
                origin[c] /= count;
    }
    double frame[16];
    utlMatrixFromPointNormal(frame, origin, axis);
    // Both later steps share this frame, whose z runs along the axis, so the axis must be known
    // first.
    if (mutFitAxisCentre(count, weights, positions, normals, frame, centre) != 0)
        return fail();
    // Works without the weights, so a position of weight 0 still influences the final centre.
    mutRefineAxisCentre(count, positions, frame, centre);
    return 0;
}
