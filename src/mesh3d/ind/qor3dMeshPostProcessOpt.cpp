// Optimisation smoothing of the meshes of a face list towards the host's
// quality targets, one metric at a time, with the gathering of the faces'
// nodes and elements into the smoother's index arrays.
#include "qor3dMeshPostProcessOpt.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <map>
#include <set>

#include "CFeWorkSpace.h"
#include "IElement.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "IMeshLoop.h"
#include "INode.h"
#include "OptSmoothSmoother.h"
#include "qorGlobalSmoother.h"
#include "qorMeshFaceAdjacency.h"
#include "qorMeshToolFactory.h"
#include "qorOptionCache.h"
#include "qorRunState.h"
#include "qor_error.h"

namespace qor3dMeshPostProcess {

namespace {

// Thresholds read from the host's options are compared with this tolerance, while squared lengths
// and penalty denominators are compared with the much smaller 2^-52 below.
constexpr double kOptTolerance23 = 1.1920928955078125e-7;   // 2^-23
constexpr double kOptTolerance52 = 2.220446049250313e-16;   // 2^-52
constexpr double kOptDegToRad = M_PI / 180.0;

// Boundary nodes whose directions along the edge meet at an angle above
// about 80 degrees stay where they are.
constexpr double kSlideMinCosine = 0.17;

// Ordering by id rather than by pointer makes the walk over the faces the same from run to run,
// and two entries with one id collapse into one. The comparison dereferences both faces, so null
// pointers must be filtered out before an insert or a lookup.
struct FaceIdLess {
    bool operator()(IMeshFace* a, IMeshFace* b) const { return a->queryId() < b->queryId(); }
};
using OptFaceSet = std::set<IMeshFace*, FaceIdLess>;

// Corner node ids of one gathered element (a triangle has three).
struct GatheredElement {
    // With a count of 3 the fourth slot keeps its 0, which is not a node id to look up; readers
    // must stay below count.
    int count = 0;
    int nodes[4] = {0, 0, 0, 0};
};

// What gathering collects by id before the index arrays are made.
struct GatherState {
    // An ordered map, because the final node indices are handed out by walking it in ascending id
    // order.
    std::map<int, OptSmooth::Point> positionById;
    std::unordered_set<int> boundaryIds;
    // An id may stand both here and in slidingById, when one boundary edge fixes a node and
    // another lets it slide. Being fixed wins when the input arrays are made.
    std::unordered_set<int> fixedIds;
    // Node id to the ids of its previous and next node along the boundary edge.
    std::map<int, std::pair<int, int>> slidingById;
    std::map<int, GatheredElement> elementsById;

    void recordNode(INode* node)
    {
        const int id = node->queryId();
        // A node shared by several elements or edges is read once; later calls for the same id
        // leave the stored position as it is.
        if (positionById.count(id) == 0) {
            OptSmooth::Point p{};
            node->queryCoordinates(p.data());
            positionById.emplace(id, p);
        }
    }

    // Records the element's corner nodes and the element; false for an
    // element that is neither a triangle nor a quadrilateral.
    bool recordElement(IElement* element, INode** corners, int& count)
    {
        count = element->queryNumKeyNodes();
        // This check has to come before the corner query, since the callers pass an array with
        // room for four nodes only.
        if (count != 3 && count != 4)
            return false;
        if (element->queryKeyNodes(corners) != count)
            return false;
        GatheredElement record;
        record.count = count;
        // All corners are checked before the first node is recorded, so a rejected element leaves
        // nothing behind in the state. Only the output arguments may have been written by then.
        for (int k = 0; k < count; ++k) {
            if (corners[k] == nullptr)
                return false;
            record.nodes[k] = corners[k]->queryId();
        }
        for (int k = 0; k < count; ++k)
            recordNode(corners[k]);
        // An element met again under the same id keeps its first record.
        elementsById.emplace(element->queryId(), record);
        return true;
    }
};

// Room is made for the announced number of elements, then the list is cut to the number actually
// delivered. A negative count is treated as zero. Callers still check each entry for null.
std::vector<IElement*> elementsOfFace(IMeshFace* face)
{
    std::vector<IElement*> elements(static_cast<std::size_t>(std::max(0, face->queryNumElements())));
    if (!elements.empty())
        elements.resize(static_cast<std::size_t>(std::max(0, face->getElements(elements.data()))));
    return elements;
}

std::vector<INode*> nodesOfEdge(IMeshEdge* edge)
{
    // The array is sized by the larger of the two node counts plus two spare slots, because
    // getNodes is given no length. Afterwards it is cut to the number returned.
    const int bound = std::max(edge->queryNumNodes(), edge->queryNumChainNodes());
    std::vector<INode*> nodes(static_cast<std::size_t>(std::max(0, bound)) + 2);
    nodes.resize(static_cast<std::size_t>(std::max(0, edge->getNodes(nodes.data()))));
    return nodes;
}

// True when the boundary turns too sharply at q (or a side is degenerate)
// for q to slide between p and r.
bool isSharpBoundaryTurn(const OptSmooth::Point& p, const OptSmooth::Point& q, const OptSmooth::Point& r)
{
    // Both vectors point along the walk from p over q to r, so a straight boundary gives a cosine
    // of 1. For p (0,0,0), q (1,0,0), r (1,1,0) they are (1,0,0) and (0,1,0), the cosine is 0, and
    // the turn counts as sharp.
    double a[3], b[3];
    for (int d = 0; d < 3; ++d) {
        a[d] = q[d] - p[d];
        b[d] = r[d] - q[d];
    }
    const double la = a[0] * a[0] + a[1] * a[1] + a[2] * a[2];
    const double lb = b[0] * b[0] + b[1] * b[1] + b[2] * b[2];
    // These are squared lengths, so a side shorter than 2^-26 is degenerate. The negated
    // comparisons also catch NaN, and the early return keeps the division below from dividing by
    // zero.
    if (!(la >= kOptTolerance52) || !(lb >= kOptTolerance52))
        return true;
    const double dot = (a[0] * b[0] + a[1] * b[1] + a[2] * b[2]) / std::sqrt(la * lb);
    return !(dot >= kSlideMinCosine);
}

// Classifies the nodes of one boundary edge as fixed or sliding and collects the non-fixed faces
// across it. An edge shared by two main faces comes here twice; the second visit adds nothing new
// because the containers ignore ids they already hold.
void gatherBoundaryEdge(IMeshEdge* edge, const OptFaceSet& mainFaces, bool boundarySliding, GatherState& state,
                        OptFaceSet& neighbourFaces)
{
    // One fixed face on the other side is enough to fix the whole edge. A face of the caller's
    // list that was left out of mainFaces as fixed counts as such a neighbour too.
    bool fixedEdge = qorGlobalSmoother::isEdgeFixed(edge);
    if (boundarySliding) {
        const int n = countRealFacesOfEdge(edge);
        std::vector<IMeshFace*> edgeFaces(static_cast<std::size_t>(std::max(0, n)));
        if (n > 0)
            edgeFaces.resize(static_cast<std::size_t>(std::max(0, queryRealFacesOfEdge(edge, edgeFaces.data()))));
        for (IMeshFace* other : edgeFaces) {
            if (other == nullptr || mainFaces.count(other) != 0)
                continue;
            if (qorGlobalSmoother::isFaceFixed(other))
                fixedEdge = true;
            else
                neighbourFaces.insert(other);
        }
    }
    const std::vector<INode*> nodes = nodesOfEdge(edge);
    const std::size_t count = nodes.size();
    for (std::size_t k = 0; k < count; ++k) {
        INode* node = nodes[k];
        if (node == nullptr)
            continue;
        // Fixed nodes are recorded as well: they need an index because elements and sliding
        // neighbours refer to them.
        state.recordNode(node);
        const int id = node->queryId();
        state.boundaryIds.insert(id);
        // The two end nodes are fixed first, which is what makes the accesses to k - 1 and k + 1
        // further down stay inside the list. An edge with one or two nodes therefore has no
        // sliding node.
        bool fixed = k == 0 || k + 1 == count || fixedEdge || !boundarySliding ||
                     qorGlobalSmoother::isNodePinned(id);
        if (!fixed && (nodes[k - 1] == nullptr || nodes[k + 1] == nullptr))
            fixed = true;
        if (!fixed) {
            OptSmooth::Point p{}, r{};
            nodes[k - 1]->queryCoordinates(p.data());
            nodes[k + 1]->queryCoordinates(r.data());
            // The lookup finds an existing entry, since recordNode has just stored this node.
            fixed = isSharpBoundaryTurn(p, state.positionById[id], r);
        }
        // Only the first pair of neighbours is kept for a sliding node. Both neighbours belong to
        // this same edge and are non-null, so the loop records them too and their indices can be
        // resolved later.
        if (fixed)
            state.fixedIds.insert(id);
        else
            state.slidingById.emplace(id, std::make_pair(nodes[k - 1]->queryId(), nodes[k + 1]->queryId()));
    }
}

}  // namespace

void OptimisationInput::clear()
{
    indexById.clear();
    nodeIds.clear();
    positions.clear();
    fixedIndices.clear();
    fixedIds.clear();
    elements.clear();
    sliding.clear();
    medianFaceSize = 0.0;
}

// Works in a fixed order: boundary edges first, then the elements across them, which are picked by
// the boundary ids found, then the faces' own elements, and last the conversion from ids to
// indices.
bool gatherOptimisationInput(int count, IMeshFace** faces, bool allElements, bool boundarySliding,
                             OptimisationInput& input)
{
    input.clear();
    if (count < 1 || faces == nullptr)
        return false;
    if (!allElements && !boundarySliding)
        return false;

    OptFaceSet mainFaces;
    for (int i = 0; i < count; ++i)
        if (faces[i] != nullptr && !qorGlobalSmoother::isFaceFixed(faces[i]))
            mainFaces.insert(faces[i]);
    // When every face is fixed the gathering succeeds with empty arrays. The wrapper takes that as
    // nothing to do and answers 0, not as a failure.
    if (mainFaces.empty())
        return true;

    GatherState state;
    OptFaceSet neighbourFaces;
    std::vector<IMeshLoop*> loops;
    std::vector<IMeshEdge*> edges;
    for (IMeshFace* face : mainFaces) {
        loops.assign(static_cast<std::size_t>(std::max(0, face->queryNumLoops())), nullptr);
        if (!loops.empty())
            loops.resize(static_cast<std::size_t>(std::max(0, face->getLoops(loops.data()))));
        for (IMeshLoop* loop : loops) {
            if (loop == nullptr)
                continue;
            edges.assign(static_cast<std::size_t>(std::max(0, loop->queryNumEdges())), nullptr);
            if (!edges.empty())
                edges.resize(static_cast<std::size_t>(std::max(0, loop->getEdges(edges.data()))));
            for (IMeshEdge* edge : edges)
                if (edge != nullptr)
                    gatherBoundaryEdge(edge, mainFaces, boundarySliding, state, neighbourFaces);
        }
    }

    INode* corners[4] = {nullptr, nullptr, nullptr, nullptr};
    int cornerCount = 0;
    if (boundarySliding) {
        for (IMeshFace* face : neighbourFaces) {
            for (IElement* element : elementsOfFace(face)) {
                if (element == nullptr)
                    continue;
                // The node count is tested before the query for the same reason as in
                // recordElement: corners holds four entries.
                const int n = element->queryNumKeyNodes();
                if ((n != 3 && n != 4) || element->queryKeyNodes(corners) != n)
                    continue;
                // One corner on the boundary is enough, so an element that meets the boundary at a
                // single node takes part as well. Without it, moving that node would distort the
                // element unnoticed.
                bool touches = false;
                for (int k = 0; k < n && !touches; ++k)
                    touches = corners[k] != nullptr && state.boundaryIds.count(corners[k]->queryId()) != 0;
                if (!touches || !state.recordElement(element, corners, cornerCount))
                    continue;
                // Corners off the boundary of the main faces must not move, because the rest of
                // the neighbouring mesh is not part of the input.
                for (int k = 0; k < cornerCount; ++k)
                    if (state.boundaryIds.count(corners[k]->queryId()) == 0)
                        state.fixedIds.insert(corners[k]->queryId());
            }
        }
    }

    std::vector<double> sizes;
    for (IMeshFace* face : mainFaces) {
        const std::vector<IElement*> elements = elementsOfFace(face);
        // A failure here leaves the caller's input cleared, since nothing is written into it
        // before this loop has finished.
        if (elements.empty())
            return false;
        for (IElement* element : elements) {
            if (element == nullptr || !state.recordElement(element, corners, cornerCount))
                continue;
            // Nodes inside the faces pass through no boundary edge, so pinned ones are caught
            // here.
            for (int k = 0; k < cornerCount; ++k)
                if (qorGlobalSmoother::isNodePinned(corners[k]->queryId()))
                    state.fixedIds.insert(corners[k]->queryId());
        }
        double size = 0.0;
        face->queryElementSize(&size);
        sizes.push_back(size);
    }
    std::sort(sizes.begin(), sizes.end());
    // The list holds one size per main face and cannot be empty here. With an even number of faces
    // the upper of the two middle values is taken: sizes 1, 2, 3, 4 give 3.
    input.medianFaceSize = sizes[sizes.size() / 2];

    input.nodeIds.reserve(state.positionById.size());
    input.positions.reserve(state.positionById.size());
    // The index of a node is its place in ascending id order: ids 7, 12 and 30 become 0, 1 and 2.
    // nodeIds and positions stay parallel, which the write-back in the wrapper relies on.
    for (const auto& [id, position] : state.positionById) {
        input.indexById.emplace(id, static_cast<uint64_t>(input.nodeIds.size()));
        input.nodeIds.push_back(id);
        input.positions.push_back(position);
    }
    for (int id : state.fixedIds) {
        const auto it = input.indexById.find(id);
        if (it != input.indexById.end()) {
            input.fixedIndices.push_back(it->second);
            input.fixedIds.insert(id);
        }
    }
    // The ids came from an unordered set; sorting gives the smoother the same order each time.
    std::sort(input.fixedIndices.begin(), input.fixedIndices.end());
    input.elements.reserve(state.elementsById.size());
    for (const auto& [id, record] : state.elementsById) {
        OptSmooth::Element element{};
        // The position in the record is clamped to the last corner. A triangle with nodes 5, 8, 9
        // has count 3, so k = 3 reads position 2 and the element becomes the indices of 5, 8, 9,
        // 9.
        for (int k = 0; k < 4; ++k)
            element[static_cast<std::size_t>(k)] = input.indexById.at(record.nodes[std::min(k, record.count - 1)]);
        input.elements.push_back(element);
    }
    for (const auto& [id, ends] : state.slidingById) {
        // A node that another edge, a pin or a neighbouring element has fixed is dropped from the
        // sliding list, so no node is both.
        if (input.fixedIds.count(id) != 0)
            continue;
        input.sliding.push_back({input.indexById.at(id), input.indexById.at(ends.first),
                                 input.indexById.at(ends.second)});
    }
    return true;
}

// Adapts an element length function to the smoother's evaluator form: any non-zero code becomes 1,
// and an empty measure is answered with 1 instead of being called.
int lengthMeasureEvaluator(const ElementLengthFunction& measure, int type, const double* points, double* value,
                           OptSmooth::EvalQuality_auxData*)
{
    if (!measure)
        return 1;
    return measure(type, points, value) == 0 ? 0 : 1;
}

int maxEdgeLengthEvaluator(int type, const double* points, double* value, OptSmooth::EvalQuality_auxData*)
{
    return elementLongestEdge(type, points, value) == 0 ? 0 : 1;
}

int shapeQualityEvaluator(int type, const double* points, double* value, OptSmooth::EvalQuality_auxData* aux)
{
    return OptSmooth::EvalShapeQuality(type, points, value, aux) == 0 ? 0 : 1;
}

// The penalty is 100 * m / (m - L) * (L - length)^2 on top of the squared edge sum. With L = 1, m
// = 2 and a length of 0.5 it adds 2 * 100 * 0.25 = 50, and it falls to zero as the length reaches
// L. On a failure *value may already hold the edge sum, so only the return code counts.
int minLengthObjective(const ElementLengthFunction& measure, int type, const double* points, double* value,
                       OptSmooth::EvalQuality_auxData* aux)
{
    if (aux == nullptr || OptSmooth::EvalSumSquaredEdges(type, points, value, nullptr) != 0)
        return 1;
    double length = 0.0;
    if (lengthMeasureEvaluator(measure, type, points, &length, nullptr) != 0)
        return 1;
    const double target = aux->minValue;
    const double median = aux->refValue;
    // Besides a zero denominator this rejects a median below the target, which would turn the
    // penalty into a reward, and NaN.
    if (!(median - target >= kOptTolerance52))
        return 1;
    if (target > length)
        *value += median / (median - target) * 100.0 * (target - length) * (target - length);
    return 0;
}

// Mirrors minLengthObjective for the upper side. With R = 4, m = 2 and a longest edge of 5 the
// penalty is 2 / 2 * 100 * 1 = 100.
int maxLengthObjective(int type, const double* points, double* value, OptSmooth::EvalQuality_auxData* aux)
{
    if (aux == nullptr || OptSmooth::EvalSumSquaredEdges(type, points, value, nullptr) != 0)
        return 1;
    double longest = 0.0;
    if (maxEdgeLengthEvaluator(type, points, &longest, nullptr) != 0)
        return 1;
    const double limit = aux->maxValue;
    const double median = aux->refValue;
    // The penalty divides by R - m: a limit not above the median size fails.
    if (!(limit - median > kOptTolerance52))
        return 1;
    if (longest > limit)
        *value += median / (limit - median) * 100.0 * (limit - longest) * (limit - longest);
    return 0;
}

// The result is a flag rather than a measure: the angle target in optimiseGatheredInput has the
// lower bound 0.0, so -1 misses it. The caller has to preset *value, because a passing element
// does not write it.
int angleRangeCheck(const CornerAngleRange& triangle, const CornerAngleRange& quad, int type, const double* points,
                    double* value)
{
    double range[2] = {0.0, 0.0};
    if (OptSmooth::EvalCornerAngleRange(type, points, range, nullptr) != 0)
        return 1;
    const CornerAngleRange& limits = type == 2 ? triangle : quad;
    if (range[0] < limits.low || range[1] > limits.high)
        *value = -1.0;
    return 0;
}

int shapeQualityCheck(int type, const double* points, double* value, OptSmooth::EvalQuality_auxData*)
{
    double quality = 0.0;
    if (OptSmooth::EvalShapeQuality(type, points, &quality, nullptr) != 0)
        return 1;
    const double threshold = type == 2 ? 0.6 : 0.45;
    if (threshold > quality)
        *value = -1.0;
    return 0;
}

namespace {

// An angle range from the host's two thresholds (degrees); a threshold that
// is off or not above 2^-23 takes its default.
CornerAngleRange hostAngleRange(bool (*minGetter)(double*), bool (*maxGetter)(double*), bool& anyEnabled)
{
    // Both getters run before anyEnabled is updated, so neither is skipped. The flag accumulates
    // over the triangle and quadrilateral calls, and one active threshold of the four switches the
    // angle metric on. A minimum of 30 with the maximum off gives 30 to 160 degrees, about 0.524
    // to 2.793 radians.
    double low = 0.0, high = 0.0;
    const bool lowOn = minGetter(&low);
    const bool highOn = maxGetter(&high);
    anyEnabled = anyEnabled || lowOn || highOn;
    if (!lowOn || !(low > kOptTolerance23))
        low = 20.0;
    if (!highOn || !(high > kOptTolerance23))
        high = 160.0;
    return {low * kOptDegToRad, high * kOptDegToRad};
}

}  // namespace

// Turns the host's options into limits and constraints common to all runs, then performs one
// smoother run per requested metric. Each run starts from the positions the last kept run left
// behind, so the request's order influences the result.
bool optimiseGatheredInput(OptimisationInput& input, const OptSmooth::TargetMetrics& request)
{
    const bool targetLengthOn = qorOptionCache::isTargetMELQuadMeshingOn() == 1;
    const bool maxSizeOn = qorOptionCache::isMaxElementSizeOn() == 1;
    const double median = input.medianFaceSize;

    // Without a target length the floor is 5 percent of the median face size, for example 0.1 for
    // a median of 2. With the target on, a value below 2^-23 is replaced by the face target size
    // of the run state.
    double minLength = 0.05 * median;
    if (targetLengthOn) {
        minLength = qorOptionCache::getTargetMELForQuadMeshing();
        if (!(minLength >= kOptTolerance23))
            minLength = qorRunState::getFaceTargetSize();
    }
    const double maxLength = maxSizeOn ? qorOptionCache::getMaxElementSize() : 0.0;
    // A maximum size that is off or practically zero means no upper limit.
    const double sizeLimit = maxLength > kOptTolerance23 ? maxLength : DBL_MAX;

    bool anyAngleOn = false;
    const CornerAngleRange triangleRange =
        hostAngleRange(&qorOptionCache::getMinTriAngleThreshold, &qorOptionCache::getMaxTriAngleThreshold, anyAngleOn);
    const CornerAngleRange quadRange = hostAngleRange(&qorOptionCache::getMinQuadAngleThreshold,
                                                      &qorOptionCache::getMaxQuadAngleThreshold, anyAngleOn);
    double taperLimit = 0.0;
    const bool taperOn = qorOptionCache::getQuadTaperThreshold(&taperLimit);

    // The host's length measure; values it does not know count as 0.
    ElementLengthFunction measure = elementShortestEdge;
    int measureOption = selectElementAreaFunction(measure);
    if (measureOption < 0 || measureOption > 3) {
        measure = elementShortestEdge;
        measureOption = 0;
    }
    const OptSmooth::EvalQualityFn lengthEval = [measure](int type, const double* points, double* value,
                                                          OptSmooth::EvalQuality_auxData* aux) {
        return lengthMeasureEvaluator(measure, type, points, value, aux);
    };

    // The minimum length goes in as a geometry limit only when the measure is option 0. For the
    // other measures the lower side stays open here and the length becomes a constraint below,
    // evaluated with the chosen measure.
    std::vector<OptSmooth::GeometryLimit> limits;
    if (measureOption == 0)
        limits.push_back({0, minLength, sizeLimit});
    else if (maxSizeOn)
        limits.push_back({0, -DBL_MAX, sizeLimit});
    limits.push_back({1, triangleRange.low, triangleRange.high});
    limits.push_back({2, quadRange.low, quadRange.high});

    std::vector<OptSmooth::QualityBound> constraints;
    if (measureOption != 0 && targetLengthOn)
        constraints.push_back({lengthEval, minLength, DBL_MAX, 1, nullptr});
    constraints.push_back({&shapeQualityEvaluator, 0.1, DBL_MAX, 0, nullptr});

    OptSmooth::SlideMap slideMap;
    for (const OptimisationSlideRecord& record : input.sliding)
        slideMap.emplace(record.node, std::make_pair(record.previous, record.next));

    bool improved = false;
    std::vector<OptSmooth::Point> saved;
    for (int i = 0; i < 7; ++i) {
        // Slots with a number outside 0 to 3 or with a disabled metric are passed over. The range
        // test comes first because the number indexes the enabled array.
        const int metric = request.order[i];
        if (metric < 0 || metric > 3 || !request.enabled[metric])
            continue;
        // The length objectives keep a pointer to this object, so it must outlive the smoother
        // call; it lives until the end of the loop pass. Its three sizes are what the two length
        // penalties read.
        OptSmooth::EvalQuality_auxData aux;
        aux.minValue = minLength;
        aux.refValue = median;
        aux.maxValue = maxLength;
        OptSmooth::Objective objective;
        OptSmooth::QualityBound target;
        // Inside the cases, continue moves on to the next slot of the order, so a metric whose
        // option is off costs no copy of the positions and no run.
        switch (metric) {
        case 0:
            if (!targetLengthOn)
                continue;
            aux.seedFromNearest = true;
            objective = {1,
                         [measure](int type, const double* points, double* value,
                                   OptSmooth::EvalQuality_auxData* data) {
                             return minLengthObjective(measure, type, points, value, data);
                         },
                         -1, &aux};
            target = {lengthEval, minLength, DBL_MAX, 1, nullptr};
            break;
        case 1:
            if (!maxSizeOn)
                continue;
            aux.seedFromFarthest = true;
            objective = {1, &maxLengthObjective, -1, &aux};
            target = {&maxEdgeLengthEvaluator, -DBL_MAX, sizeLimit, 1, nullptr};
            break;
        case 2: {
            if (!taperOn)
                continue;
            // One registered evaluator serves both as the objective and as the measure held
            // against the host's taper limit.
            const OptSmooth::Objective& taper = OptSmooth::ObjectiveRegistry.at({0, 0});
            objective = {2, taper.eval, taper.sense, taper.aux};
            target = {taper.eval, -DBL_MAX, taperLimit, 0, nullptr};
            break;
        }
        default:
            if (!anyAngleOn)
                continue;
            objective = {1, &OptSmooth::EvalAngleDeviation, -1, nullptr};
            target = {[triangleRange, quadRange](int type, const double* points, double* value,
                                                 OptSmooth::EvalQuality_auxData*) {
                          return angleRangeCheck(triangleRange, quadRange, type, points, value);
                      },
                      0.0, DBL_MAX, 0, nullptr};
            break;
        }
        // The smoother works on the positions in place, so a copy is needed to undo a run that
        // does not pay off.
        saved = input.positions;
        uint64_t before = 0, after = 0;
        const std::vector<OptSmooth::QualityBound> targets{target};
        const bool ok = OptSmooth::OptimisationSmoother(input.positions, input.elements, input.fixedIndices,
                                                        objective, limits, constraints, targets, slideMap, true,
                                                        true, 6, before, after);
        // A run must succeed and strictly lower the count: 12 misses before and 12 after restore
        // the saved positions.
        if (ok && after < before)
            improved = true;
        else
            input.positions.swap(saved);
        // Once the taper metric has run, kept or not, its limit binds all later runs. With the
        // order 2, 0 the minimum length run has to respect the taper; with 0, 2 it does not.
        if (metric == 2)
            constraints.push_back(target);
    }
    return improved;
}

// Gathers the faces, lets optimiseGatheredInput work on the copied coordinates and touches the
// mesh only at the end, so a run that is not kept leaves the nodes as they were.
int OptimisationSmootherWrapper(int count, IMeshFace** faces, bool allElements, bool boundarySliding,
                                const OptSmooth::TargetMetrics& request)
{
    if (count < 1 || faces == nullptr)
        return 1;
    if (!allElements && !boundarySliding)
        return 0;
    try {
        // Gathering takes only the corner nodes of elements, so meshes of another element order
        // are turned away.
        if (qorOptionCache::getElementOrder() != 1 || !qorOptionCache::isQualityChecksOn())
            return 1;
        const int mode = qorMeshToolFactory::getInstance()->getMeshingMode();
        if (mode != 3 && mode != 9 && mode != 10)
            return 1;
        OptimisationInput input;
        if (!gatherOptimisationInput(count, faces, allElements, boundarySliding, input))
            return 1;
        if (input.positions.empty() || input.elements.empty())
            return 0;
        // No kept run is a normal outcome and answers 0 without a write-back.
        if (!optimiseGatheredInput(input, request))
            return 0;
        // Fixed nodes are never written: faces across the boundary keep
        // their outer nodes.
        CFeWorkSpace* workspace = CFeWorkSpace::getInstance();
        for (std::size_t i = 0; i < input.nodeIds.size(); ++i) {
            if (input.fixedIds.count(input.nodeIds[i]) != 0)
                continue;
            // Free and sliding nodes are found again by id; one that the workspace no longer finds
            // is skipped.
            if (INode* node = workspace->findNode(input.nodeIds[i]))
                node->setCoordinates(input.positions[i].data());
        }
        return 0;
    } catch (...) {
        // Has to be called inside the handler, where the current exception is still available. The
        // not-built error and an abort travel on to the caller; any other exception becomes the
        // answer 1.
        qorRethrowIfNotBuiltOrAborted();
        return 1;
    }
}

}  // namespace qor3dMeshPostProcess
