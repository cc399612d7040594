// Optimisation smoothing of the meshes of a face list, one quality metric at
// a time: the faces' nodes and elements are flattened into index arrays, the
// nodes are split into fixed, sliding (along their boundary edge) and free
// ones, and the optimisation smoother runs once per requested metric.  A run
// is kept only when it lowers the number of elements that miss the metric's
// target; the kept positions of the non-fixed nodes are written back at the
// end.
#ifndef QOR_3D_MESH_POST_PROCESS_OPT_H
#define QOR_3D_MESH_POST_PROCESS_OPT_H

#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "OptSmoothEvaluators.h"
#include "qorElementLengthMeasures.h"

class IMeshFace;

namespace qor3dMeshPostProcess {

// A boundary node that may slide along its boundary edge: its index and the
// indices of its neighbours along the edge.
struct OptimisationSlideRecord {
    uint64_t node = 0;
    uint64_t previous = 0;
    uint64_t next = 0;
};

// The face meshes flattened for the optimisation smoother.  Indices are
// positions in nodeIds / positions (ascending node id).
struct OptimisationInput {
    std::unordered_map<int, uint64_t> indexById;
    std::vector<int> nodeIds;
    std::vector<OptSmooth::Point> positions;
    std::vector<uint64_t> fixedIndices;
    std::unordered_set<int> fixedIds;
    // Four node indices per element; a triangle repeats its third corner.
    std::vector<OptSmooth::Element> elements;
    std::vector<OptimisationSlideRecord> sliding;
    double medianFaceSize = 0.0;

    void clear();
};

// Smallest and largest allowed corner angle, radians.
struct CornerAngleRange {
    double low = 0.0;
    double high = 0.0;
};

// Runs the optimisation smoother over the faces for each metric of the
// request (0 minimum element length, 1 maximum element length, 2 quad taper,
// 3 corner angles) whose option is on, in the request's order.  allElements:
// every element of the faces takes part; boundarySliding: interior nodes of
// the faces' boundary edges may slide along the edge, and the elements of
// the faces across those edges take part with their other nodes fixed.
// Answers 1 without faces, 0 when both switches are off, 1 for a quadratic
// mesh, quality checks off, a meshing mode other than 3, 9 or 10 or a failed
// gathering, else 0 (whether or not a run was kept).
int OptimisationSmootherWrapper(int count, IMeshFace** faces, bool allElements, bool boundarySliding,
                                const OptSmooth::TargetMetrics& request);

// Fills `input` (cleared first) from the faces that the global smoother does
// not treat as fixed.  False without faces, with both switches off, or when
// such a face has no element.
bool gatherOptimisationInput(int count, IMeshFace** faces, bool allElements, bool boundarySliding,
                             OptimisationInput& input);

// The metric runs over gathered input (the wrapper's work between gathering
// and write-back): positions change in place; answers true when a run was
// kept.  Reads the host's options as the wrapper does.
bool optimiseGatheredInput(OptimisationInput& input, const OptSmooth::TargetMetrics& request);

// Evaluators handed to the optimisation smoother.  Each answers 0, or 1
// when the element cannot be evaluated.  The length evaluators measure with
// `measure` (an element length function of qorElementLengthMeasures.h).
int lengthMeasureEvaluator(const ElementLengthFunction& measure, int type, const double* points, double* value,
                           OptSmooth::EvalQuality_auxData* aux);
int maxEdgeLengthEvaluator(int type, const double* points, double* value, OptSmooth::EvalQuality_auxData* aux);
int shapeQualityEvaluator(int type, const double* points, double* value, OptSmooth::EvalQuality_auxData* aux);

// Sum of squared edge lengths plus a penalty when the element's length
// (from `measure`) falls below aux->minValue; aux->refValue is the median
// face size m.  Fails when m - L is below 2^-52.
int minLengthObjective(const ElementLengthFunction& measure, int type, const double* points, double* value,
                       OptSmooth::EvalQuality_auxData* aux);
// Sum of squared edge lengths plus a penalty when the longest edge exceeds
// aux->maxValue R.  Fails unless R - m is above 2^-52.
int maxLengthObjective(int type, const double* points, double* value, OptSmooth::EvalQuality_auxData* aux);

// Writes -1 into *value when the element's corner angles leave the range of
// its kind (triangle range for type 2, quadrilateral range otherwise);
// otherwise leaves *value untouched.  Fails only when the angles cannot be
// computed.
int angleRangeCheck(const CornerAngleRange& triangle, const CornerAngleRange& quad, int type, const double* points,
                    double* value);
// Writes -1 into *value when the element's shape quality is below 0.6
// (type 2) or 0.45 (other types); otherwise leaves *value untouched.
int shapeQualityCheck(int type, const double* points, double* value, OptSmooth::EvalQuality_auxData* aux);

}  // namespace qor3dMeshPostProcess

#endif
