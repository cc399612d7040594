#include "qorCurveMesherPositions.h"

#include <algorithm>
#include <cmath>

#include "PointDistribution.h"
#include "mutCountDistribution.h"

namespace {

constexpr double kEps52 = 2.220446049250313e-16;
// Elements whose length, against the size asked for there, leaves this
// band send the placement to the exact equidistribution.
constexpr double kLowestRatio = 0.5;
constexpr double kHighestRatio = 2.0;

// The integral of 1/size over one knot interval of the cosine-interpolated
// field: the size runs from a to b as (a + b)/2 + (a - b)/2 cos(pi x), whose
// inverse integrates in closed form to width / sqrt(a b).
double intervalIntegral(double width, double a, double b) { return width > kEps52 ? width / std::sqrt(a * b) : 0.0; }

bool allPositive(int d, const double* sizes)
{
    for (int j = 0; j < d; ++j)
        if (!(sizes[j] > 0.0) || !std::isfinite(sizes[j]))
            return false;
    return true;
}

double totalIntegral(int d, const double* knots, const double* sizes)
{
    double total = 0.0;
    for (int j = 0; j + 1 < d; ++j)
        total += intervalIntegral(knots[j + 1] - knots[j], sizes[j], sizes[j + 1]);
    return total;
}

// True when every element of the placement is within the band of the size
// at its middle, scaled by the count's rounding (the integral over n + 1
// elements).
bool followsSizes(int n, const std::vector<double>& positions, int d, const double* knots, const double* sizes)
{
    const double total = totalIntegral(d, knots, sizes);
    if (!(total > 0.0) || !std::isfinite(total))
        return true;
    const double unit = total / (n + 1);
    double previous = 0.0;
    for (int i = 0; i <= n; ++i) {
        const double next = i < n ? positions[static_cast<size_t>(i)] : 1.0;
        const double middle = 0.5 * (previous + next);
        const double size = mutCosineInterpolate(&d, knots, sizes, &middle);
        if (!(size > 0.0))
            return false;
        const double ratio = (next - previous) / (size * unit);
        if (!(ratio >= kLowestRatio && ratio <= kHighestRatio))
            return false;
        previous = next;
    }
    return true;
}

}  // namespace

namespace qorCurveMesherHelpers {

int gradedInteriorCount(int d, const double* knots, const double* sizes, double lambda)
{
    // The count reads sizes against the length: alike in every unit.
    double real = 0.0;
    return countGradedIntervals(d, knots, sizes, lambda, &real);
}

int exactEquidistribution(int n, int d, const double* knots, const double* sizes, std::vector<double>& positions)
{
    if (n < 1) {
        positions.clear();
        return 0;
    }
    std::vector<double> out(static_cast<size_t>(n), 0.0);
    if (d < 2) {
        for (int i = 0; i < n; ++i)
            out[static_cast<size_t>(i)] = static_cast<double>(i + 1) / (n + 1);
        positions.swap(out);
        return 0;
    }
    if (!allPositive(d, sizes))
        return 1;
    std::vector<double> integrals(static_cast<size_t>(d) - 1, 0.0);
    double total = 0.0;
    for (int j = 0; j + 1 < d; ++j) {
        integrals[static_cast<size_t>(j)] = intervalIntegral(knots[j + 1] - knots[j], sizes[j], sizes[j + 1]);
        total += integrals[static_cast<size_t>(j)];
    }
    if (!(total > 0.0) || !std::isfinite(total))
        return 1;

    // One walk over the knot intervals: node i sits where the integral
    // reaches i / (n + 1) of the whole.  Within an interval the inverse of
    // the closed form above gives the place.
    const double step = total / (n + 1);
    const int last = d - 2;
    int j = 0;
    double before = 0.0;
    double previous = 0.0;
    for (int i = 1; i <= n; ++i) {
        const double target = i * step;
        while (j < last && (integrals[static_cast<size_t>(j)] <= 0.0 || before + integrals[static_cast<size_t>(j)] < target)) {
            before += integrals[static_cast<size_t>(j)];
            ++j;
        }
        const double width = knots[j + 1] - knots[j];
        double position = knots[j];
        if (width > kEps52) {
            const double a = sizes[j];
            const double b = sizes[j + 1];
            const double within = std::clamp(target - before, 0.0, integrals[static_cast<size_t>(j)]);
            const double phi = within * M_PI * std::sqrt(a * b) / (2.0 * width);
            const double half = std::atan2(std::sin(phi) * std::sqrt(a), std::cos(phi) * std::sqrt(b));
            position = knots[j] + width * (2.0 * half / M_PI);
        }
        position = std::clamp(position, previous, 1.0);
        out[static_cast<size_t>(i - 1)] = position;
        previous = position;
    }
    positions.swap(out);
    return 0;
}

int equidistributedPositions(int n, int d, const double* knots, const double* sizes, std::vector<double>& positions)
{
    positions.assign(static_cast<size_t>(std::max(n, 0)), 0.0);
    if (n < 1)
        return 0;
    int status = 0;
    int count = n;
    int samples = d;
    minimizeObjective(&count, positions.data(), mutCosineInterpolate, mutCosineInterpolateSlope, &samples, knots,
                      sizes, &status);
    if (status == 28)
        return status;
    if (status == 0 && followsSizes(n, positions, d, knots, sizes))
        return 0;
    // The solver stopped at a loose tolerance or found nothing: the exact
    // placement instead, when the samples allow it.
    if (exactEquidistribution(n, d, knots, sizes, positions) == 0)
        return 0;
    return status;
}

}  // namespace qorCurveMesherHelpers
