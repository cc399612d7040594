/*
 * Small array and 2D geometry helpers that keep no state between calls; results leave through
 * return values and caller-supplied pointers. The array helpers work in place on the caller's
 * storage and mix conventions: ranges given as first and last are 1-based and inclusive, while a
 * start index is 0-based. The segment test runs in stages, first comparing coordinate ranges, then
 * solving for the crossing, with a separate road for parallel input, and it snaps parameters
 * before judging them.
 */
#include "PlanarIntHelpers.h"

#include <algorithm>
#include <cmath>

#include "CaeUtils_ArraySort.h"

void sortUniqueInts(int* values, int* count)
{
    if (!values || !count || *count <= 0)
        return;
    // std::unique only drops equal neighbours, so the sort must come first. Entries past the new
    // count are left with unspecified values.
    std::sort(values, values + *count);
    *count = static_cast<int>(std::unique(values, values + *count) - values);
}

int sortIndicesByValue(const int* n, const double* keys, int* order, int* status)
{
    const int count = n != nullptr ? *n : 0;
    for (int i = 0; i < count; ++i)
        order[i] = i;
    // The sort permutes 0-based indices, so the shift to 1-based has to wait until it is done.
    // Keys (3.0, 1.0, 2.0) give 1, 2, 0 here and 2, 3, 1 after the shift.
    if (count > 1)
        TYX::CaeUtils::ArraySortDouble_index_quicksort(keys, order, 0, count - 1);
    for (int i = 0; i < count; ++i)
        ++order[i];
    if (status != nullptr)
        *status = 0;
    return 0;
}

double pointSegmentDistance2D(double au, double av, double bu, double bv, double pu, double pv, double* t,
                              bool* inside)
{
    constexpr double kEps52 = 2.220446049250313e-16;
    const double du = bu - au;
    const double dv = bv - av;
    const double length2 = du * du + dv * dv;
    // The bound applies to the squared length, so A and B closer than about 1.5e-8 count as one
    // point. This also keeps the divisions below away from zero.
    if (length2 < kEps52) {
        const double d = std::hypot(pu - au, pv - av);
        *t = d < kEps52 ? 0.0 : -1.0;
        return d;
    }
    *t = ((pu - au) * du + (pv - av) * dv) / length2;
    *inside = *t >= 0.0 && *t <= 1.0;
    // Distance from the line: the cross product over the length.
    return std::fabs((pu - au) * dv - (pv - av) * du) / std::sqrt(length2);
}

void sortIntRange(int* values, int first, int last)
{
    if (values == nullptr || first < 1 || last <= first)
        return;
    std::sort(values + (first - 1), values + last);
}

int findIntInRange(const int* values, int first, int last, int key, int* position)
{
    if (values != nullptr) {
        // A first below 1 is raised to 1, so the read never falls before the array.
        for (int i = std::max(first, 1); i <= last; ++i) {
            if (values[i - 1] == key) {
                *position = i;
                return 0;
            }
        }
    }
    *position = -1;
    return 1;
}

void removeRepeatedRuns(int* values, int start, int* count)
{
    if (values == nullptr || count == nullptr || start < 0 || *count <= start)
        return;
    // One pass: copy forward every value that is not part of a run.
    int write = start;
    // The write position never passes i, so compacting in place overwrites no value still to be
    // read.
    int i = start;
    const int n = *count;
    while (i < n) {
        int j = i + 1;
        while (j < n && values[j] == values[i])
            ++j;
        if (j - i == 1)
            values[write++] = values[i];
        i = j;
    }
    *count = write;
}

namespace {

// A parameter within 1e-5 of 0 or 1 becomes exactly that.
double snapUnitParameter(double p)
{
    // Snapping lets a hit just past an end count: 1.000008 becomes 1 and passes the range test,
    // 1.00002 does not.
    if (std::fabs(p - 1.0) <= 1e-5)
        return 1.0;
    if (std::fabs(p) <= 1e-5)
        return 0.0;
    return p;
}

bool inUnitRange(double p) { return p >= 0.0 && p <= 1.0; }

}  // namespace

bool segmentsIntersect2D(double au, double av, double bu, double bv, double cu, double cv, double du, double dv,
                         double* s, double* t, int skipBoxTest)
{
    *s = -1.0;
    *t = -1.0;
    // The comparisons are strict, so ranges that merely touch go on to the full test.
    if (!skipBoxTest) {
        if (std::max(au, bu) < std::min(cu, du) || std::max(cu, du) < std::min(au, bu) ||
            std::max(av, bv) < std::min(cv, dv) || std::max(cv, dv) < std::min(av, bv))
            return false;
    }
    const double abu = bu - au, abv = bv - av;
    const double cdu = du - cu, cdv = dv - cv;
    const double acu = cu - au, acv = cv - av;
    const double q = abu * cdv - abv * cdu;
    // Solves A + t * AB = C + s * CD by cross products. For A (0, 0), B (2, 0), C (1, -1), D (1,
    // 3), q is 8, s is 0.25 and t is 0.5.
    if (q != 0.0) {
        *s = snapUnitParameter((acu * abv - acv * abu) / q);
        *t = snapUnitParameter((acu * cdv - acv * cdu) / q);
        return inUnitRange(*s) && inUnitRange(*t);
    }
    // Parallel: the ends of one segment measured along the other on the axis
    // where the longer extent lies.
    const double ab[2] = {std::fabs(abu), std::fabs(abv)};
    const double cd[2] = {std::fabs(cdu), std::fabs(cdv)};
    const int axis = ab[0] > ab[1] ? 0 : 1;
    // Measuring along the longer extent makes testing two ends enough: a shorter range that
    // overlaps a longer one has an end inside it.
    const bool alongAB = ab[axis] > cd[axis];
    const double a[2] = {au, av}, b[2] = {bu, bv}, c[2] = {cu, cv}, d[2] = {du, dv};
    const double* origin = alongAB ? a : c;
    const double extent = alongAB ? b[axis] - a[axis] : d[axis] - c[axis];
    if (extent == 0.0)
        return false;  // both segments are points on this axis
    const double* e0 = alongAB ? c : a;
    const double* e1 = alongAB ? d : b;
    const double p0 = snapUnitParameter((e0[axis] - origin[axis]) / extent);
    const double p1 = snapUnitParameter((e1[axis] - origin[axis]) / extent);
    double* out = alongAB ? t : s;
    // Only one parameter is written for parallel segments; the other stays -1 even when the answer
    // is true.
    if (inUnitRange(p0)) {
        *out = p0;
        return true;
    }
    if (inUnitRange(p1)) {
        *out = p1;
        return true;
    }
    return false;
}

bool segmentsIntersect2DUnboxed(double au, double av, double bu, double bv, double cu, double cv, double du,
                                double dv, double* s, double* t)
{
    return segmentsIntersect2D(au, av, bu, bv, cu, cv, du, dv, s, t, 1);
}
