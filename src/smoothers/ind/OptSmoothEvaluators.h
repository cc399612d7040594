// Records and quality evaluators of the optimisation smoother, the objective
// registry, the target-metric table and the choice of smoothing metrics.
//
// An evaluator measures one element from its corner points: type code 2
// (three-node triangle, first three points read) or 5 (four-node
// quadrilateral); some accept the other shell kinds 3, 4, 6, 7.  Result 0:
// the value was written; non-zero: not evaluated (1 for an unhandled type).
#ifndef OPTSMOOTH_EVALUATORS_H
#define OPTSMOOTH_EVALUATORS_H

#include <cstdint>
#include <functional>
#include <map>
#include <unordered_map>
#include <utility>
#include <vector>

#include "CaeUtils_MeshUtilities.h"

namespace OptSmooth {

using Point = CaeUtils::MeshPoint;
using Element = CaeUtils::MeshElement;

struct EvalQuality_auxData {
    double minValue = 0.0;
    double refValue = 0.0;
    double maxValue = 0.0;
    bool seedFromNearest = false;
    bool seedFromFarthest = false;
};

using EvalQualityFn = std::function<int(int type, const double* points, double* value, EvalQuality_auxData* aux)>;

// What a smoothing pass optimises.  mode 0: the worst element around the
// node, 1: the sum of squared element values, 2: a mode-0 pass then a mode-1
// pass.  sense < 0: smaller is better, else larger is better.
struct Objective {
    int mode = 0;
    EvalQualityFn eval;
    int sense = -1;
    EvalQuality_auxData* aux = nullptr;
};

// kind 0 spoke lengths, 1 triangle corner angles, 2 quadrilateral corner
// angles (radians).  A side at -DBL_MAX / DBL_MAX is absent.
struct GeometryLimit {
    int kind = 0;
    double lo = 0.0;
    double hi = 0.0;
};

// A measured quantity kept within [lo, hi]; exponent is its power of length.
struct QualityBound {
    EvalQualityFn eval;
    double lo = 0.0;
    double hi = 0.0;
    int exponent = 0;
    EvalQuality_auxData* aux = nullptr;
};

// Node -> (previous, next) node along a feature or boundary line.
using SlideMap = std::unordered_map<uint64_t, std::pair<uint64_t, uint64_t>, CaeUtils::NodeIndexHasher>;

struct RingRecord {
    bool closed = false;
    std::vector<uint64_t> ringNodes;
    std::vector<uint64_t> ringElements;
    std::vector<uint64_t> allRingNodes;
};

bool isAbsentLower(double lo);
bool isAbsentUpper(double hi);

int EvalQuadTaper(int type, const double* points, double* value, EvalQuality_auxData* aux = nullptr);
int EvalSkewAngle(int type, const double* points, double* value, EvalQuality_auxData* aux = nullptr);
int EvalShapeQuality(int type, const double* points, double* value, EvalQuality_auxData* aux = nullptr);
int EvalAngleDeviation(int type, const double* points, double* value, EvalQuality_auxData* aux = nullptr);
// value[0] smallest, value[1] largest corner angle (radians).
int EvalCornerAngleRange(int type, const double* points, double* value, EvalQuality_auxData* aux = nullptr);
int EvalSumSquaredEdges(int type, const double* points, double* value, EvalQuality_auxData* aux = nullptr);
int EvalEdgeLengthRatio(int type, const double* points, double* value, EvalQuality_auxData* aux = nullptr);

// acos((a.b) / (|a| |b|)) in radians.
double angleBetweenVectors(const double a[3], const double b[3]);

// (metric id, variant); compared lexicographically.
using RegistryKey = std::pair<int, int>;
extern const std::map<RegistryKey, Objective> ObjectiveRegistry;
extern const std::map<RegistryKey, QualityBound> TargetMetricRegistry;

// Which smoothing metrics the post-processing runs, and in what order.
struct TargetMetrics {
    bool enabled[7];
    int order[7];
    TargetMetrics();
    void SetOrder(const int newOrder[7]);
    void ClearFlags();
};

}  // namespace OptSmooth

#endif
