#include "PlanarIntHelpers.h"

#include <algorithm>
#include <cmath>

#include "CaeUtils_ArraySort.h"

void sortUniqueInts(int* values, int* count)
{
    if (!values || !count || *count <= 0)
        return;
    std::sort(values, values + *count);
    *count = static_cast<int>(std::unique(values, values + *count) - values);
}

int sortIndicesByValue(const int* n, const double* keys, int* order, int* status)
{
    const int count = n != nullptr ? *n : 0;
    for (int i = 0; i < count; ++i)
        order[i] = i;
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
