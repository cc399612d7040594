// Target element sizes along a sampled (sub-)edge: curvature sizes between
// the minimum length and the element size, limited by a growth rate, the
// element count they give and the node positions that follow them.
#include "qorBGEdgeSizing.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <vector>

#include "CaeQor_BGMesh_PolylineUtilities.h"
#include "qorBGNumerics.h"

namespace {

// Five-point Gauss-Legendre rule on [-1, 1]; abscissas and weights pair up by index, and the
// weights add up to 2, so a result has to be scaled by half the interval length, as placeNodes
// does.
constexpr double kSizingGaussNodes[5] = {0.0, -0.5384693101056831, 0.5384693101056831, -0.9061798459386640,
                                         0.9061798459386640};
constexpr double kSizingGaussWeights[5] = {0.5688888888888889, 0.4786286704993665, 0.4786286704993665,
                                           0.2369268850561891, 0.2369268850561891};

// Passes of the gradation limit before it gives up.
constexpr long kSizingGradationPasses = 1000001;

// Newton steps and tolerance (length units) of the node placement.
constexpr int kSizingPlacementSteps = 10;
// Compared with the step between two iterates, not with the remaining error in the integral.
constexpr double kSizingPlacementTolerance = 0.001;

// Size slope limit of a growth rate: a size ratio g between neighbouring
// elements is a size change of 2 (g - 1) / (g + 1) per unit length.
double sizingSlopeLimit(double growthRate)
{
    // Example: g = 1.5 gives 2 * 0.5 / 2.5 = 0.4. Neighbouring elements of 1 and 1.5 have centres
    // 1.25 apart and differ by 0.5, which is the same 0.4. Rates below 1 give 0, so no size change
    // at all is allowed then.
    if (growthRate > 1.0 - kQorBGEpsilon)
        return 2.0 * (growthRate - 1.0) / (growthRate + 1.0);
    return 0.0;
}

// Counts at the minimum length and at the element size of a length L.
int sizingCountAtMinimum(double length, double minElementLength)
{
    // Rounding down keeps the pieces from getting shorter than the minimum: length 2.7 with
    // minimum 1 gives 2 pieces of 1.35. A length below the minimum still counts as one piece.
    return std::max(qorBGRound(std::floor(length / minElementLength)), 1);
}

int sizingCountAtElementSize(double length, double elementSize)
{
    // Rounded, not floored, so pieces may come out a little shorter than the element size.
    return std::max(qorBGRound(length / elementSize), 1);
}

}  // namespace

// Works in stages: arc lengths, two shortcuts for trivial edges, a size per sample from the
// turning angle, the gradation limit, then a count that may replace the graded sizes by one
// uniform size. The two failure returns come before the first write, so sizes, startSize and
// elementCount are untouched on false.
bool computeEdgeSizes(int n, const qorBGPoint* points, double elementSize, double minElementLength,
                      double angleThreshold, double growthRate, double* sizes, double& startSize, int& elementCount)
{
    if (n < 2 || points == nullptr || sizes == nullptr)
        return false;
    const size_t count = static_cast<size_t>(n);
    // Running chord length; r[0] is 0 and the last entry is the whole length. It also serves as
    // the positions for the gradation and the count.
    std::vector<double> r(count, 0.0);
    for (size_t i = 1; i < count; ++i)
        r[i] = r[i - 1] + qorBGDistance(points[i - 1], points[i]);
    const double length = r[count - 1];
    const int atMinimum = sizingCountAtMinimum(length, minElementLength);
    const int atElementSize = sizingCountAtElementSize(length, elementSize);

    // No room for two elements of minimum length. The size can exceed the edge: length 0.6 with
    // minimum 1 gives size 1 and one element.
    if (atMinimum == 1) {
        std::fill(sizes, sizes + n, std::max(length, minElementLength));
        elementCount = 1;
        startSize = sizes[0];
        return true;
    }
    // Two samples have no interior point and so no turning angle; the edge is divided evenly.
    // Returning here also guarantees that e[1] below is an interior sample.
    if (n == 2) {
        std::fill(sizes, sizes + n, std::max(length / atElementSize, minElementLength));
        elementCount = atElementSize;
        startSize = sizes[0];
        return true;
    }

    // Curvature sizes: the length an element may span while the polyline
    // turns by the angle threshold.
    std::vector<qorBGPoint> u(count - 1);
    for (size_t j = 0; j + 1 < count; ++j) {
        const double chord = r[j + 1] - r[j];
        // The chord is a divisor here and in the gradation slopes. The negated comparison also
        // turns away NaN coordinates.
        if (!(chord >= kQorBGEpsilon))
            return false;
        for (int k = 0; k < 3; ++k)
            u[j][k] = (points[j + 1][k] - points[j][k]) / chord;
    }
    // The largest double stands for "no curvature limit"; the clamp below turns it into the
    // element size.
    std::vector<double> e(count, std::numeric_limits<double>::max());
    // Half of the two adjoining chords is the length over which the turn phi happens. Example:
    // chords of 1 and 1, phi = 0.2 and a threshold of 0.5 give 1 * 0.5 / 0.2 = 2.5.
    for (size_t j = 1; j + 1 < count; ++j) {
        const double dot = u[j - 1][0] * u[j][0] + u[j - 1][1] * u[j][1] + u[j - 1][2] * u[j][2];
        // The upper bound keeps a rounding excess over 1 from making acos return NaN; the lower
        // one makes turns sharper than a right angle count as a right angle.
        const double phi = std::acos(std::min(1.0, std::max(0.0, dot)));
        // Straight samples keep the unlimited size, which also avoids a division by zero.
        if (phi >= kQorBGEpsilon)
            e[j] = (r[j + 1] - r[j - 1]) / 2.0 * angleThreshold / phi;
    }
    // The ends have no turning angle of their own and take that of their neighbour.
    e[0] = e[1];
    e[count - 1] = e[count - 2];
    // The element size is tested first, so it wins should it be smaller than the minimum length.
    for (size_t j = 0; j < count; ++j)
        sizes[j] = e[j] > elementSize ? elementSize : std::max(e[j], minElementLength);

    // Equal sizes have slope 0 everywhere, so there is nothing to limit. The result is not
    // checked: the sizes are used as far as the limiter got.
    if (std::adjacent_find(sizes, sizes + n, [](double a, double b) { return a != b; }) != sizes + n)
        limitSizeGradation(n, r.data(), growthRate, sizes);

    // A graded count is kept only between the two uniform counts. With 10 elements at the minimum
    // length, a graded count of 12 is replaced by 10 equal elements; one below the element-size
    // count, or a single element, by the element-size count.
    const int graded = countElementsForSizes(n, r.data(), sizes);
    int uniform = 0;
    if (graded >= atMinimum)
        uniform = atMinimum;
    else if (graded < atElementSize || graded == 1)
        uniform = atElementSize;
    if (uniform > 0) {
        std::fill(sizes, sizes + n, std::max(length / uniform, minElementLength));
        elementCount = uniform;
    } else {
        elementCount = graded;
    }
    startSize = sizes[0];
    return true;
}

// Keeps a set of segments that are too steep and repeatedly spreads the smallest size among them
// outwards, only ever lowering sizes. With a slope limit of 0.4, positions 0, 1, 2 and sizes 1, 5,
// 5 become 1, 1.4, 1.8. Positions must rise strictly, because slopes divide by their spacing. True
// means the set ran empty.
bool limitSizeGradation(int n, const double* positions, double growthRate, double* sizes)
{
    if (n < 2 || positions == nullptr || sizes == nullptr)
        return true;
    const double beta = sizingSlopeLimit(growthRate);
    const int segments = n - 1;
    auto delta = [&](int i) { return positions[i + 1] - positions[i]; };
    // The inclusive form is used by the forward spread, so a following segment exactly at the
    // limit is visited too.
    auto violates = [&](int i, bool inclusive) {
        const double slope = std::abs(sizes[i + 1] - sizes[i]) / delta(i);
        return inclusive ? slope >= beta : slope > beta;
    };

    // inV[i] belongs to the segment between samples i and i + 1, and members counts the set flags.
    // Change them only through put, which keeps both in step.
    std::vector<char> inV(static_cast<size_t>(segments), 0);
    int members = 0;
    // Whether the current pass changed a size or the set; a pass that
    // changed neither would repeat itself until the pass limit.
    bool progress = false;
    auto put = [&](int i, bool on) {
        if (inV[static_cast<size_t>(i)] != static_cast<char>(on)) {
            inV[static_cast<size_t>(i)] = static_cast<char>(on);
            members += on ? 1 : -1;
            progress = true;
        }
    };
    auto lower = [&](int i, double value) {
        if (sizes[i] != value)
            progress = true;
        sizes[i] = value;
    };
    for (int i = 0; i < segments; ++i)
        put(i, violates(i, false));

    for (long pass = 0; pass < kSizingGradationPasses; ++pass) {
        if (members == 0)
            return true;
        progress = false;
        // The smallest size at an end of a violating segment, first met on ties.
        int a = -1;
        // Starting from the smallest size means its neighbours are lowered to fit it; it never has
        // to give way itself.
        for (int i = 0; i < segments; ++i) {
            if (!inV[static_cast<size_t>(i)])
                continue;
            for (int end = i; end <= i + 1; ++end) {
                if (a < 0 || sizes[end] < sizes[a])
                    a = end;
            }
        }
        // Spread the small size backwards ...
        for (int q = a - 1; q >= 0 && inV[static_cast<size_t>(q)]; --q) {
            const double sigma = (sizes[q] - sizes[q + 1]) / delta(q);
            // This segment does not rise steeply enough away from the small size, so it leaves the
            // set and the spread ends.
            if (sigma < beta - kQorBGEpsilon) {
                put(q, false);
                break;
            }
            // Fails only in the narrow band just under the limit that the epsilon admits; the
            // segment then stays in the set.
            if (sizes[q] >= sizes[q + 1] + beta * delta(q)) {
                lower(q, sizes[q + 1] + beta * delta(q));
                put(q, false);
                // Lowering sizes[q] can make the next segment outwards too steep, so it is tested
                // again and the loop carries on into it.
                if (q > 0)
                    put(q - 1, violates(q - 1, false));
                continue;
            }
            break;
        }
        // ... and forwards.
        for (int q = a; q < segments && inV[static_cast<size_t>(q)]; ++q) {
            const double sigma = (sizes[q + 1] - sizes[q]) / delta(q);
            if (sigma < beta - kQorBGEpsilon) {
                put(q, false);
                break;
            }
            if (sizes[q + 1] >= sizes[q] + beta * delta(q)) {
                lower(q + 1, sizes[q] + beta * delta(q));
                put(q, false);
                if (q + 1 < segments)
                    put(q + 1, violates(q + 1, true));
                continue;
            }
            break;
        }
        if (!progress)
            return false;
    }
    return members == 0;
}

// Carries a changed end size into the edge. Unlike limitSizeGradation it raises sizes as well as
// lowering them, and stops at the first segment flatter than the limit. Example from the start,
// limit 0.4, positions 0, 1, 2: sizes 3, 1, 1 become 3, 2.6, 2.2.
bool regradeSizes(int n, const double* positions, double growthRate, bool fromStart, bool fromEnd, double* sizes,
                  bool& changed)
{
    changed = false;
    if (n < 2 || positions == nullptr || sizes == nullptr)
        return true;
    const double beta = sizingSlopeLimit(growthRate);
    if (fromStart) {
        for (int j = 0; j + 1 < n; ++j) {
            const double d = positions[j + 1] - positions[j];
            const double sigma = (sizes[j + 1] - sizes[j]) / d;
            // With a limit of 0 this never stops the walk, and the start size is copied to the far
            // end.
            if (std::abs(sigma) < beta)
                break;
            const double value = sigma > 0.0 ? sizes[j] + beta * d : sizes[j] - beta * d;
            // Only a change at the opposite end is reported, not one in the interior.
            if (j + 1 == n - 1 && value != sizes[j + 1])
                changed = true;
            sizes[j + 1] = value;
        }
    }
    // Runs on the sizes the first walk left, so where both reach, the grading from the end
    // prevails.
    if (fromEnd) {
        for (int i = n - 1; i >= 1; --i) {
            const double d = positions[i] - positions[i - 1];
            const double sigma = (sizes[i] - sizes[i - 1]) / d;
            if (std::abs(sigma) < beta)
                break;
            const double value = sigma > 0.0 ? sizes[i] - beta * d : sizes[i] + beta * d;
            if (i - 1 == 0 && value != sizes[0])
                changed = true;
            sizes[i - 1] = value;
        }
    }
    return true;
}

// Length divided by the mean size, where the mean comes from the trapezoid rule. Example: length
// 10 with sizes 1 and 3 gives an integral of 20 and 100 / 20 = 5 elements.
int countElementsForSizes(int n, const double* positions, const double* sizes)
{
    if (n < 2 || positions == nullptr || sizes == nullptr)
        return 1;
    const double length = positions[n - 1] - positions[0];
    double integral = 0.0;
    for (int i = 0; i + 1 < n; ++i)
        integral += (sizes[i] + sizes[i + 1]) / 2.0 * (positions[i + 1] - positions[i]);
    const int count = qorBGRound(length * length / integral);
    return count < 2 ? 1 : count;
}

// Sizes come from the samples, while positions are stored as given and are the scale on which
// regrade and placeNodes work. The start size and count from computeEdgeSizes are dropped, and the
// count integral stays empty until computeCountIntegral runs.
qorBGEdgeSizing::qorBGEdgeSizing(int n, const qorBGPoint* samples, const double* positions, double elementSize,
                                 double minElementLength, double angleThreshold, double growthRate)
    : m_elementSize(elementSize),
      m_minElementLength(minElementLength),
      m_angleThreshold(angleThreshold),
      m_growthRate(growthRate)
{
    const size_t count = static_cast<size_t>(std::max(n, 0));
    if (positions != nullptr)
        m_positions.assign(positions, positions + count);
    else
        m_positions.assign(count, 0.0);
    m_sizes.assign(count, 0.0);
    double startSize = 0.0;
    int elementCount = 0;
    if (count > 0 && !computeEdgeSizes(n, samples, elementSize, minElementLength, angleThreshold, growthRate,
                                       m_sizes.data(), startSize, elementCount)) {
        // Samples that cannot be sized (a chord of no length): the uniform
        // size of the element-size count, so that the count integral stays
        // finite.
        const double length = polylineLength(n, samples);
        std::fill(m_sizes.begin(), m_sizes.end(),
                  std::max(length / sizingCountAtElementSize(length, elementSize), minElementLength));
    }
}

double qorBGEdgeSizing::queryStartSize() const { return m_sizes.empty() ? 0.0 : m_sizes.front(); }

double qorBGEdgeSizing::queryEndSize() const { return m_sizes.empty() ? 0.0 : m_sizes.back(); }

// Returns whether the size was replaced. Only the first sample changes: regrade from the start has
// to follow to adapt the interior, then computeCountIntegral. A NaN value fails the comparison and
// is ignored.
bool qorBGEdgeSizing::setStartSize(double value, double tolerance)
{
    if (m_sizes.empty() || !(std::abs(m_sizes.front() - value) > tolerance))
        return false;
    m_sizes.front() = value;
    return true;
}

// Mirror of setStartSize; the matching regrade is the one from the end.
bool qorBGEdgeSizing::setEndSize(double value, double tolerance)
{
    if (m_sizes.empty() || !(std::abs(m_sizes.back() - value) > tolerance))
        return false;
    m_sizes.back() = value;
    return true;
}

// Leaves the count integral as it was, so computeCountIntegral must run again before counting or
// placing nodes.
bool qorBGEdgeSizing::regrade(bool fromStart, bool fromEnd, bool& changed)
{
    return regradeSizes(static_cast<int>(m_sizes.size()), m_positions.data(), m_growthRate, fromStart, fromEnd,
                        m_sizes.data(), changed);
}

// Running trapezoid sum of 1 / size, whose last entry is the fractional element count. Positions
// 0, 2, 4 with sizes 1, 1, 2 give 0, 2, 3.5.
void qorBGEdgeSizing::computeCountIntegral()
{
    const size_t n = m_sizes.size();
    m_countIntegral.assign(n, 0.0);
    for (size_t i = 1; i < n; ++i) {
        const double dt = m_positions[i] - m_positions[i - 1];
        // An interval of no length adds nothing, whatever its sizes.
        const double add = dt == 0.0 ? 0.0 : (1.0 / m_sizes[i - 1] + 1.0 / m_sizes[i]) / 2.0 * dt;
        m_countIntegral[i] = m_countIntegral[i - 1] + add;
    }
}

// False until computeCountIntegral has filled the table; otherwise at least 1.
bool qorBGEdgeSizing::queryElementCount(int& count) const
{
    if (m_countIntegral.empty())
        return false;
    const int rounded = qorBGRound(m_countIntegral.back());
    count = rounded < 2 ? 1 : rounded;
    return true;
}

// Finds m interior nodes, without the two ends, that split the count integral into m + 1 equal
// shares: a total of 6 and m = 2 puts them where the integral reaches 2 and 4.
bool qorBGEdgeSizing::placeNodes(int m, std::vector<double>& positions) const
{
    positions.clear();
    const size_t n = m_countIntegral.size();
    if (m <= 0)
        return true;
    if (n < 2 || m_sizes.size() != n || m_positions.size() != n)
        return false;
    const double total = m_countIntegral.back();
    positions.reserve(static_cast<size_t>(m));
    for (int i = 0; i < m; ++i) {
        const double target = total / (m + 1) * (i + 1);
        // First entry that reaches the target, so the entry before it is smaller and the interval
        // has a positive share to divide by. Index 0 comes up only for a total that is not
        // positive.
        size_t k = static_cast<size_t>(std::lower_bound(m_countIntegral.begin(), m_countIntegral.end(), target) -
                                       m_countIntegral.begin());
        if (k < 1)
            return false;
        // Rounding can lift the target past the last entry; the last interval is used then.
        k = std::min(k, n - 1);
        const double t0 = m_positions[k - 1], t1 = m_positions[k];
        const double s0 = m_sizes[k - 1], s1 = m_sizes[k];
        // The size is linear over [t0, t1]; G integrates 1 / size from t0.
        auto sizeAt = [&](double x) {
            const double xi = (x - t0) / (t1 - t0);
            return (1.0 - xi) * s0 + xi * s1;
        };
        auto integral = [&](double x) {
            // Maps the rule from [-1, 1] to [t0, x]; half is the scale factor.
            const double half = 0.5 * (x - t0);
            double sum = 0.0;
            for (int g = 0; g < 5; ++g)
                sum += kSizingGaussWeights[g] / sizeAt(t0 + half * (kSizingGaussNodes[g] + 1.0));
            return half * sum;
        };
        const double lambda = (target - m_countIntegral[k - 1]) / (m_countIntegral[k] - m_countIntegral[k - 1]);
        // The table holds trapezoid values, which differ from the Gauss integral. Taking the
        // fraction lambda of the Gauss value keeps both consistent, so lambda = 1 lands on t1.
        const double local = lambda * integral(t1);
        double x = (1.0 - lambda) * t0 + lambda * t1;
        for (int step = 0; step < kSizingPlacementSteps; ++step) {
            // Newton step: the derivative of the integral is 1 / size, so dividing by it becomes a
            // multiplication by the size. If the steps run out, the last iterate is taken.
            const double next = x - sizeAt(x) * (integral(x) - local);
            const bool done = std::abs(next - x) < kSizingPlacementTolerance;
            x = next;
            if (done)
                break;
        }
        positions.push_back(x);
    }
    return true;
}
