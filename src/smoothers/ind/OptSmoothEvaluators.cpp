/*
 * Measures the quality of a single shell element and ties some of those measures to numeric keys.
 * The evaluators share one signature and read only the type code and the points, so they can be
 * stored in Objective and QualityBound records. Two const maps connect a (metric, variant) key to
 * an evaluator with its sense or bounds. Corner angles computed here are unsigned, so a folded
 * corner is not told apart from a normal one.
 */
#include "OptSmoothEvaluators.h"

#include <cfloat>
#include <cmath>

#include "mutElementMeasures.h"
#include "qorShellMetrics.h"

namespace OptSmooth {

bool isAbsentLower(double lo) { return lo == -DBL_MAX; }
bool isAbsentUpper(double hi) { return hi == DBL_MAX; }

double angleBetweenVectors(const double a[3], const double b[3])
{
    const double ab = a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
    const double la = std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]);
    const double lb = std::sqrt(b[0] * b[0] + b[1] * b[1] + b[2] * b[2]);
    // A zero-length vector makes this 0/0; the NaN fails both comparisons and is returned, so
    // callers must exclude such vectors or expect NaN.
    double c = ab / (la * lb);
    // Rounding can push the cosine of parallel vectors just past 1.
    if (c > 1.0) c = 1.0;
    if (c < -1.0) c = -1.0;
    return std::acos(c);
}

namespace {

int cornerCountOf(int type) { return type == 2 ? 3 : (type == 5 ? 4 : 0); }

// Unsigned corner angle at corner k of an n-cornered element.
double cornerAngle(const double* pts, int n, int k)
{
    const double* c = pts + 3 * k;
    const double* nx = pts + 3 * ((k + 1) % n);
    // Adding n before subtracting keeps the index non-negative: k = 0 with n = 4 gives 3, not -1.
    const double* pv = pts + 3 * ((k + n - 1) % n);
    const double a[3] = {nx[0] - c[0], nx[1] - c[1], nx[2] - c[2]};
    const double b[3] = {pv[0] - c[0], pv[1] - c[1], pv[2] - c[2]};
    return angleBetweenVectors(a, b);
}

}  // namespace

// A triangle scores 0. A quadTaper failure is scored as 1.0 and still reported as success; 1.0 is
// also the upper bound stored in TargetMetricRegistry.
int EvalQuadTaper(int type, const double* points, double* value, EvalQuality_auxData*)
{
    if (type == 2) {
        *value = 0.0;
        return 0;
    }
    if (type != 5) return 1;
    double t = 0.0;
    *value = quadTaper(5, points, &t) == 0 ? t : 1.0;
    return 0;
}

int EvalSkewAngle(int type, const double* points, double* value, EvalQuality_auxData*)
{
    // The result goes through v so that *value stays untouched when the measure fails or the type
    // is unhandled.
    double v = 0.0;
    int rc;
    if (type == 2)
        rc = triangleMinAngle(2, points, &v);
    else if (type == 5)
        rc = quadSkewAngle(5, points, &v);
    else
        return 1;
    if (rc != 0) return 1;
    *value = v;
    return 0;
}

int EvalShapeQuality(int type, const double* points, double* value, EvalQuality_auxData*)
{
    double v = 0.0;
    int rc;
    if (type == 2)
        rc = mutTriangleShapeQuality3D(&v, points);
    else if (type == 5)
        rc = mutQuadCornerQuality3D(&v, points, 1);
    else
        return 1;
    if (rc != 0) return 1;
    *value = v;
    return 0;
}

int EvalAngleDeviation(int type, const double* points, double* value, EvalQuality_auxData*)
{
    const int n = cornerCountOf(type);
    if (n == 0) return 1;
    // Deviation is taken from 60 or 90 degrees; quadrilateral corners of 80, 100, 85 and 95
    // degrees yield 10 degrees, about 0.1745 rad.
    const double ideal = n == 3 ? M_PI / 3.0 : M_PI / 2.0;
    double worst = 0.0;
    for (int k = 0; k < n; ++k) worst = std::fmax(worst, std::fabs(cornerAngle(points, n, k) - ideal));
    *value = worst;
    return 0;
}

int EvalCornerAngleRange(int type, const double* points, double* value, EvalQuality_auxData*)
{
    // Both slots are set before the type check, so an unhandled type leaves an inverted range
    // rather than stale numbers.
    value[0] = DBL_MAX;
    value[1] = -DBL_MAX;
    const int n = cornerCountOf(type);
    if (n == 0) return 1;
    for (int k = 0; k < n; ++k) {
        const double a = cornerAngle(points, n, k);
        value[0] = std::fmin(value[0], a);
        value[1] = std::fmax(value[1], a);
    }
    return 0;
}

int EvalSumSquaredEdges(int type, const double* points, double* value, EvalQuality_auxData*)
{
    int n = 0, step = 1;
    switch (type) {
    case 2: n = 3; break;
    case 5: n = 4; break;
    // Step 2 skips every second point: for type 6 the edges join points 0, 2, 4 and 6.
    case 3: n = 3; step = 2; break;
    case 6: n = 4; step = 2; break;
    default: return 1;
    }
    double sum = 0.0;
    for (int k = 0; k < n; ++k) {
        const double* a = points + 3 * step * k;
        const double* b = points + 3 * step * ((k + 1) % n);
        for (int d = 0; d < 3; ++d) sum += (b[d] - a[d]) * (b[d] - a[d]);
    }
    *value = sum;
    return 0;
}

int EvalEdgeLengthRatio(int type, const double* points, double* value, EvalQuality_auxData*)
{
    if (type < 2 || type > 7) {
        *value = 0.0;
        return 1;
    }
    double ratio = 0.0;
    const int rc = shellEdgeLengthRatio(type, 1, points, nullptr, nullptr, &ratio);
    *value = ratio;
    return rc;
}

namespace {

std::map<RegistryKey, Objective> makeObjectiveRegistry()
{
    std::map<RegistryKey, Objective> m;
    m.emplace(RegistryKey{0, 0}, Objective{0, &EvalQuadTaper, -1, nullptr});
    m.emplace(RegistryKey{1, 0}, Objective{0, &EvalSkewAngle, 1, nullptr});
    m.emplace(RegistryKey{2, 0}, Objective{0, &EvalShapeQuality, 1, nullptr});
    m.emplace(RegistryKey{3, 0}, Objective{0, &EvalAngleDeviation, -1, nullptr});
    return m;
}

std::map<RegistryKey, QualityBound> makeTargetMetricRegistry()
{
    std::map<RegistryKey, QualityBound> m;
    m.emplace(RegistryKey{0, 0}, QualityBound{&EvalQuadTaper, 0.0, 1.0, 0, nullptr});
    return m;
}

}  // namespace

// Both maps are filled during dynamic initialisation, so static initialisers in other source files
// must not rely on them.
const std::map<RegistryKey, Objective> ObjectiveRegistry = makeObjectiveRegistry();
const std::map<RegistryKey, QualityBound> TargetMetricRegistry = makeTargetMetricRegistry();

TargetMetrics::TargetMetrics()
{
    for (int i = 0; i < 7; ++i) {
        enabled[i] = false;
        order[i] = i;
    }
}

void TargetMetrics::SetOrder(const int newOrder[7])
{
    for (int i = 0; i < 7; ++i) order[i] = newOrder[i];
}

void TargetMetrics::ClearFlags()
{
    for (bool& f : enabled) f = false;
}

}  // namespace OptSmooth
