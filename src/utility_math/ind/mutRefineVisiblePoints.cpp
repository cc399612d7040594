#include "mutRefineVisiblePoints.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <new>

#include "PlanarIntHelpers.h"
#include "SM_alloc.h"
#include "qor_error.h"

namespace {

constexpr double kEps52 = 2.220446049250313e-16;
// A line of sight closer than this to another vertex is blocked for good.
constexpr double kBlocked = 1e-6;
// Vertices per run of the bounding test that skips runs off a line of sight.
constexpr int kRun = 8;

enum Mark : int { kNone = 0, kBlockedMark = 1, kPruned = 2 };

// Work arrays of the system allocator, freed on every exit.
struct WorkArrays {
    double* score = nullptr;
    int* mark = nullptr;
    int* order = nullptr;
    int* number = nullptr;
    double* spacing = nullptr;
    ~WorkArrays()
    {
        SM_free(spacing);
        SM_free(number);
        SM_free(order);
        SM_free(mark);
        SM_free(score);
    }
};

}  // namespace

namespace {

int refineVisiblePoints(int s, int n, const double* x, const double* y, int* m, double* distances, double* cosines,
                        double* sines, int* vertices, bool plain, double* clearances)
{
    if (n <= 2)
        return 0;
    const int count = *m;
    if (count <= 0)
        return 0;
    const int next = s == n ? 1 : s + 1;
    const int prev = s == 1 ? n : s - 1;
    auto isNeighbour = [&](int v) { return v == next || v == prev; };
    try {
        WorkArrays work;
        const size_t size = static_cast<size_t>(count);
        work.score = static_cast<double*>(SM_alloc(sizeof(double) * size));
        work.mark = static_cast<int*>(SM_alloc(sizeof(int) * size));
        work.order = static_cast<int*>(SM_alloc(sizeof(int) * size));
        // The vertex numbers are hidden (negated) in a copy, so that a failure
        // leaves the caller's list as it was.
        work.number = static_cast<int*>(SM_alloc(sizeof(int) * size));
        double* score = work.score;
        int* mark = work.mark;
        int* order = work.order;
        int* number = work.number;

        for (int o = 0; o < count; ++o) {
            score[o] = std::numeric_limits<double>::max();
            number[o] = vertices[o];
            // An entry hidden on entry stays hidden.
            mark[o] = number[o] < 0 ? kBlockedMark : kNone;
        }

        // Each vertex's mean edge length, taken once for all lines of sight.
        // The same block holds, per run of kRun consecutive vertices, their
        // bounding box (lo u, hi u, lo v, hi v) less the start vertex, or NaN
        // for a run with a vertex that is not finite, and each vertex's offset
        // from the start vertex.  Rounding a difference keeps the order, so
        // the box of the offsets is the offset of the box, bit for bit.
        const size_t runs = (static_cast<size_t>(n) + kRun - 1) / kRun;
        const size_t column = static_cast<size_t>(n) + 1;
        work.spacing = static_cast<double*>(SM_alloc(sizeof(double) * (3 * column + 4 * runs)));
        double* spacing = work.spacing;
        double* runBox = spacing + column;
        double* offsetU = runBox + 4 * runs;
        double* offsetV = offsetU + column;
        const double au = x[s], av = y[s];
        for (int j = 1; j <= n; ++j) {
            offsetU[j] = x[j] - au;
            offsetV[j] = y[j] - av;
        }
        for (size_t r = 0; r < runs; ++r) {
            double* box = runBox + 4 * r;
            const int first = static_cast<int>(r * kRun) + 1;
            const int last = std::min(first + kRun - 1, n);
            box[0] = box[1] = x[first];
            box[2] = box[3] = y[first];
            bool finite = true;
            for (int j = first; j <= last; ++j) {
                finite = finite && std::isfinite(x[j]) && std::isfinite(y[j]);
                box[0] = std::min(box[0], x[j]);
                box[1] = std::max(box[1], x[j]);
                box[2] = std::min(box[2], y[j]);
                box[3] = std::max(box[3], y[j]);
            }
            if (!finite)
                box[0] = box[1] = box[2] = box[3] = std::numeric_limits<double>::quiet_NaN();
            box[0] -= au;
            box[1] -= au;
            box[2] -= av;
            box[3] -= av;
        }
        {
            double* edgeIn = spacing;  // edgeIn[j]: |x[j] - x[j - 1]|, held until spacing[j] is written
            for (int j = 1; j <= n; ++j) {
                const int jp = j == 1 ? n : j - 1;
                edgeIn[j] = std::hypot(x[j] - x[jp], y[j] - y[jp]);
            }
            const double firstIn = edgeIn[1];
            for (int j = 1; j <= n; ++j) {
                const double out = j == n ? firstIn : edgeIn[j + 1];
                spacing[j] = 0.5 * (edgeIn[j] + out);
            }
        }

        // Clearance of each line of sight: the smallest distance of another
        // vertex from it, relative to that vertex's mean edge length.
        for (int o = 0; o < count; ++o) {
            const int v = number[o];
            const double t = distances[o];
            if (v <= 0 || v > n || isNeighbour(v) || !(t >= kEps52))
                continue;
            // The foot parameter and the distance from the line of sight as
            // pointSegmentDistance2D takes them; a line shorter than its
            // length bound has no foot strictly inside, so nothing counts.
            const double du = x[v] - au, dv = y[v] - av;
            const double length2 = du * du + dv * dv;
            if (!(length2 >= kEps52))
                continue;
            const double length = std::sqrt(length2);
            if (plain) {
                // Every vertex in turn, no run skipped.
                for (int j = 1; j <= n; ++j) {
                    if (j == s || j == v)
                        continue;
                    const double F = spacing[j];
                    if (t < F)
                        continue;
                    const double along = (x[j] - au) * du + (y[j] - av) * dv;
                    // p < 1 exactly when along < length2 (both positive: the
                    // rounded quotient of a smaller one stays below 1), so the
                    // division waits for a foot short of the end.
                    if (!(along > 0.0) || !(along < length2))
                        continue;
                    const double p = along / length2;
                    if (!(p > 0.0 && p < 1.0))
                        continue;
                    const double G = std::fabs((x[j] - au) * dv - (y[j] - av) * du) / length;
                    // The plain distance is compared with the stored ratio.
                    if (G < score[o])
                        score[o] = F > 0.0 ? G / F : (G > 0.0 ? std::numeric_limits<double>::max() : 0.0);
                    if (G < kBlocked) {
                        number[o] = -v;
                        mark[o] = kBlockedMark;
                        break;
                    }
                }
                continue;
            }
            // The same tests as above, the cheap ones first.  The quotient
            // along / length2 (with 0 < along < length2) only fails to lie in
            // (0, 1) by underflowing to 0, which a numerator at least
            // length2 * 2^-900 (exact: length2 is at least 2^-52) rules out.
            // The score is held in a register meanwhile.
            // A run whose vertices' feet all lie before the line's start or
            // beyond its end adds nothing.  The rounded `along` below only
            // grows with u when du >= 0 (falls when du < 0), likewise with v,
            // so its value at the box corner picked by the signs bounds every
            // vertex's of the run.  A run inside that slab is skipped too when
            // none of its vertices can come nearer the line than the score so
            // far (nor block it): such vertices change nothing.  The rounded cross product below
            // grows with u when dv >= 0 and falls with v when du >= 0 (the
            // other way with the other signs), so its values at two box
            // corners bound every vertex's, and the rounded quotient by the
            // length keeps the order.  A NaN box never passes the test.
            // The box corners the signs pick, taken once per line of sight;
            // the runs in turn, then the vertices of a run kept in order.
            const int alongUHi = du >= 0.0 ? 1 : 0, alongVHi = dv >= 0.0 ? 3 : 2;
            const int alongULo = 1 - alongUHi, alongVLo = 5 - alongVHi;
            const int uHi = dv >= 0.0 ? 1 : 0, vLo = du >= 0.0 ? 2 : 3;
            const int uLo = 1 - uHi, vHi = 5 - vLo;
            const double noUnderflow = length2 * 0x1p-900;
            double best = score[o];
            bool blocked = false;
            for (size_t r = 0; r < runs && !blocked; ++r) {
                const double* box = runBox + 4 * r;
                const double hiAlong = box[alongUHi] * du + box[alongVHi] * dv;
                const double loAlong = box[alongULo] * du + box[alongVLo] * dv;
                if (hiAlong <= 0.0 || loAlong >= length2)
                    continue;
                const double crossHi = box[uHi] * dv - box[vLo] * du;
                const double crossLo = box[uLo] * dv - box[vHi] * du;
                const double nearest = crossLo > 0.0 ? crossLo : (crossHi < 0.0 ? -crossHi : 0.0);
                const double nearG = nearest / length;
                if (nearG >= best && nearG >= kBlocked)
                    continue;
                const int first = static_cast<int>(r * kRun) + 1;
                const int last = std::min(first + kRun - 1, n);
                for (int j = first; j <= last; ++j) {
                    const double F = spacing[j];
                    if (t < F)
                        continue;
                    const double along = offsetU[j] * du + offsetV[j] * dv;
                    // The start vertex's offsets are zeros (or NaN), so its
                    // foot never passes the test above.
                    if (!(along > 0.0) || !(along < length2))
                        continue;
                    if (j == v)
                        continue;
                    if (!(along >= noUnderflow)) {
                        const double p = along / length2;
                        if (!(p > 0.0 && p < 1.0))
                            continue;
                    }
                    const double G = std::fabs(offsetU[j] * dv - offsetV[j] * du) / length;
                    if (G < best)
                        best = F > 0.0 ? G / F : (G > 0.0 ? std::numeric_limits<double>::max() : 0.0);
                    if (G < kBlocked) {
                        number[o] = -v;
                        mark[o] = kBlockedMark;
                        blocked = true;
                        break;
                    }
                }
            }
            score[o] = best;
        }

        if (clearances != nullptr) {
            std::copy(score, score + count, clearances);
            return 0;
        }

        int sortCount = count;
        int status = 0;
        sortIndicesByValue(&sortCount, score, order, &status);
        if (status != 0)
            return status;

        auto restoreUnblocked = [&]() {
            for (int o = 0; o < count; ++o)
                if (mark[o] != kBlockedMark && number[o] < 0) {
                    number[o] = -number[o];
                    mark[o] = kNone;
                }
        };

        double b = 1.0;
        long hiddenTotal = 0;  // a running total over the passes, never reset
        for (;;) {
            const double threshold = 0.1 * b;
            for (int k = 0; k < count; ++k) {
                const int o = order[k] - 1;
                if (number[o] < 0 || isNeighbour(number[o]))
                    continue;
                if (score[o] >= threshold)
                    break;
                number[o] = -number[o];
                mark[o] = kPruned;
            }
            int hidden = 0;
            for (int o = 0; o < count; ++o)
                if (number[o] < 0)
                    ++hidden;
            hiddenTotal += hidden;
            if (hiddenTotal >= count - 6) {
                // A few of the clearest entries come back.
                const int last = count < 5 ? count : 5;
                for (int k = count - last; k < count; ++k) {
                    const int o = order[k] - 1;
                    if (score[o] > 0.0 && mark[o] != kBlockedMark && number[o] < 0) {
                        number[o] = -number[o];
                        mark[o] = kNone;
                    }
                }
            }
            if (b <= 0.1) {
                restoreUnblocked();
                break;
            }
            int visible = 0;
            for (int o = 0; o < count; ++o)
                if (number[o] > 0)
                    ++visible;
            if (visible > 2)
                break;
            restoreUnblocked();
            b *= 0.75;
        }

        int kept = 0;
        for (int o = 0; o < count; ++o) {
            if (number[o] < 0)
                continue;
            distances[kept] = distances[o];
            cosines[kept] = cosines[o];
            sines[kept] = sines[o];
            vertices[kept] = number[o];
            ++kept;
        }
        *m = kept;
        return 0;
    } catch (const std::bad_alloc& error) {
        std::printf("Error: mg4::qor_RefineVisiblePoints ..\n");
        std::printf("... catch(bad_alloc&) ...\n");
        std::printf("... exception: %s\n", error.what());
        return QOR_GENERAL_NOT_ENOUGH_MEMORY;
    } catch (...) {
        return qorCodeOfCurrentException();
    }
}

}  // namespace

int mutRefineVisiblePoints(int s, int n, const double* x, const double* y, int* m, double* distances,
                           double* cosines, double* sines, int* vertices)
{
    return refineVisiblePoints(s, n, x, y, m, distances, cosines, sines, vertices, false, nullptr);
}

int mutRefineVisiblePointsPlain(int s, int n, const double* x, const double* y, int* m, double* distances,
                                double* cosines, double* sines, int* vertices)
{
    return refineVisiblePoints(s, n, x, y, m, distances, cosines, sines, vertices, true, nullptr);
}

int mutVisibleClearances(int s, int n, const double* x, const double* y, int m, double* distances,
                         double* cosines, double* sines, int* vertices, bool plain, double* clearances)
{
    return refineVisiblePoints(s, n, x, y, &m, distances, cosines, sines, vertices, plain, clearances);
}
