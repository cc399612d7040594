/*
 * Moves the free nodes of a surface mesh whose elements miss their targets, by solving a small
 * constrained minimisation for one node at a time. OptimisationSmoother checks the input, on
 * request turns the elements alike and scales the mesh, hands the arrays to SmoothFreeNodes and
 * then undoes the turning and scaling. SmoothFreeNodes lists the failing elements, orders their
 * free nodes by SpokeOpeningKey and builds a NodePatch for each, which the minimiser's callback
 * receives as context. An accepted position goes straight into the node array, so later nodes of
 * the same sweep work with it.
 */
#include "OptSmoothSmoother.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <unordered_set>

#include "OptSmoothNodePatch.h"
#include "mutPowellMinimize.h"
#include "mutVectorHelpers.h"

namespace OptSmooth {

namespace {

constexpr double kTol52 = 2.220446049250313e-16;  // 2^-52
// Serves both as tolerance1 of the minimiser and as the cut-off afterwards: a constraint value of
// -0.05 is accepted, one of -0.2 discards the result.
constexpr double kConstraintAllowance = 0.1;

// A triangle is stored with its third node repeated, and that mark must survive the reversal: (a,
// b, c, c) becomes (c, b, a, a), where a plain reverse would give (c, c, b, a). A second call
// restores the element, which OptimisationSmoother relies on.
void reverseElement(Element& e)
{
    if (e[2] == e[3]) {
        std::swap(e[0], e[2]);
        e[3] = e[2];
    } else {
        std::reverse(e.begin(), e.end());
    }
}

// Packs four points even for a triangle, whose last point then repeats the third. The result, 2
// for a triangle and 5 for a quadrilateral, is the type code handed to the bound evaluators.
int elementPoints(const Element& e, const std::vector<Point>& nodes, double pts[12])
{
    for (int k = 0; k < 4; ++k)
        for (int d = 0; d < 3; ++d) pts[3 * k + d] = nodes[e[k]][d];
    return e[2] == e[3] ? 2 : 5;
}

int presentSides(double lo, double hi) { return (isAbsentLower(lo) ? 0 : 1) + (isAbsentUpper(hi) ? 0 : 1); }

// Runs the minimiser; true when it converged and no constraint value is
// below the allowance.
bool runMinimiser(NodePatch& patch, int sense, int n, double* vars, double* lo, double* hi, int m,
                  mutObjectiveCallback callback, std::vector<double>& values, std::vector<double>& limits,
                  std::vector<int32_t>& kinds)
{
    // The vectors belong to the caller and are reused from node to node, so each run resets them.
    // The check at the end reads just the first m entries of values.
    limits.assign(m, 0.0);
    kinds.assign(m, -1);
    values.assign(m + 1, -1.0);
    mutPowellProblem problem{};
    problem.tolerance1 = kConstraintAllowance;
    problem.tolerance2 = 0.001;
    problem.functionTolerance = 0.001;
    problem.tolerance4 = 0.01;
    problem.iterationBudget = 250;
    problem.sense = sense;
    // The solution comes back through this array; the callers read it after a true result.
    problem.variables = vars;
    problem.lowerBounds = lo;
    problem.upperBounds = hi;
    problem.constraintLimits = m ? limits.data() : nullptr;
    problem.constraintKinds = m ? kinds.data() : nullptr;
    problem.goalValue = nullptr;
    problem.numVariables = n;
    problem.numConstraints = m;
    problem.goalMode = 1;
    if (mutPowellMinimize(&problem, callback, &patch, values.data()) != 1) return false;
    for (int i = 0; i < m; ++i)
        if (values[i] < -kConstraintAllowance) return false;
    return true;
}

}  // namespace

std::vector<uint64_t> CollectFailingElements(const std::vector<Element>& elements, const std::vector<Point>& nodes,
                                             const std::vector<QualityBound>& targetBounds)
{
    std::vector<uint64_t> failing;
    double pts[12];
    for (uint64_t i = 0; i < elements.size(); ++i) {
        const int type = elementPoints(elements[i], nodes, pts);
        for (const QualityBound& b : targetBounds) {
            if (!b.eval) continue;
            double v = 0.0;
            // A bound whose evaluator reports an error is passed over and does not make the
            // element fail.
            if (b.eval(type, pts, &v, b.aux) != 0) continue;
            if (v < b.lo || v > b.hi) {
                failing.push_back(i);
                // One missed bound is enough; leaving here keeps each element index in the list
                // once.
                break;
            }
        }
    }
    return failing;
}

double SpokeOpeningKey(uint64_t node, const RingRecord& ring, const std::vector<Point>& nodes)
{
    double key = 1.0;
    const size_t nr = ring.ringNodes.size();
    const Point& x = nodes[node];
    // Each ring element contributes the corner between two consecutive ring nodes, and the modulo
    // pairs the last node of a closed ring with the first. Four right-angled corners give a key of
    // 0, while a single corner of 120 degrees lowers it to -0.5 and moves the node forward in the
    // order.
    for (size_t i = 0; i < ring.ringElements.size() && nr > 0; ++i) {
        const Point& a = nodes[ring.ringNodes[i]];
        const Point& b = nodes[ring.ringNodes[(i + 1) % nr]];
        double u[3] = {a[0] - x[0], a[1] - x[1], a[2] - x[2]};
        double w[3] = {b[0] - x[0], b[1] - x[1], b[2] - x[2]};
        // A spoke of practically no length has no direction, so its corner is left out of the
        // minimum.
        if (mutNormalizeWithTolerance(u, kTol52) < kTol52) continue;
        if (mutNormalizeWithTolerance(w, kTol52) < kTol52) continue;
        key = std::fmin(key, u[0] * w[0] + u[1] * w[1] + u[2] * w[2]);
    }
    return key;
}

bool SmoothFreeNodes(std::vector<Point>& nodes, const std::vector<Element>& elements,
                     const std::vector<uint64_t>& fixedNodes, const Objective& objective,
                     const std::vector<GeometryLimit>& geometryLimits,
                     const std::vector<QualityBound>& constraintBounds,
                     const std::vector<QualityBound>& targetBounds, const SlideMap& slideMap,
                     uint64_t maxIterations, uint64_t& initialFailing, uint64_t& finalFailing)
{
    initialFailing = 0;
    finalFailing = 0;
    const uint64_t numNodes = nodes.size();
    const auto n2n = CaeUtils::buildNodeToNodeAdjacency(numNodes, elements);
    const auto n2e = CaeUtils::buildNodeToElementAdjacency(numNodes, elements);
    if (n2e.size() != numNodes) return false;

    // A node with as many neighbours as elements is interior: four quads around it give four of
    // each, while two quads at a straight border give three neighbours and two elements. Border
    // nodes become fixed unless the slide map names them; a node listed in fixedNodes stays fixed
    // even then.
    std::unordered_set<uint64_t, CaeUtils::NodeIndexHasher> fixedSet(fixedNodes.begin(), fixedNodes.end());
    for (uint64_t i = 0; i < numNodes; ++i)
        if (n2n[i].size() != n2e[i].size() && slideMap.find(i) == slideMap.end()) fixedSet.insert(i);
    // A set larger than the node count must contain indices out of range. Fewer strays get past
    // this test and are ignored when isFree is filled.
    if (fixedSet.size() > numNodes) return false;

    std::vector<char> isFree(numNodes, 1);
    for (uint64_t f : fixedSet)
        if (f < numNodes) isFree[f] = 0;

    // Rings depend on connectivity alone, so they are built once and stay valid while nodes move.
    // A ring that cannot be built ends the call before the first move.
    std::unordered_map<uint64_t, RingRecord, CaeUtils::NodeIndexHasher> rings;
    for (uint64_t i = 0; i < numNodes; ++i) {
        if (!isFree[i]) continue;
        RingRecord r;
        if (!CaeUtils::buildNodeOneRing(i, n2e[i], elements, r.closed, r.ringNodes, r.ringElements,
                                        &r.allRingNodes))
            return false;
        rings.emplace(i, std::move(r));
    }

    // Each present side of a limit or bound is one constraint: a bound with both sides counts 2,
    // one with an absent upper side 1. Patches and minimiser get the same total.
    int m = 0;
    for (const GeometryLimit& g : geometryLimits) m += presentSides(g.lo, g.hi);
    for (const QualityBound& b : constraintBounds) m += presentSides(b.lo, b.hi);

    std::vector<uint64_t> failing = CollectFailingElements(elements, nodes, targetBounds);
    initialFailing = failing.size();

    // Mode 2 runs as a full pass in mode 0 followed by one in mode 1. The second pass starts from
    // the elements still failing, and the iteration cap applies to each pass separately, so a cap
    // of 10 allows up to 20 sweeps.
    std::vector<Objective> passes;
    if (objective.mode == 2) {
        Objective p0 = objective, p1 = objective;
        p0.mode = 0;
        p1.mode = 1;
        passes = {p0, p1};
    } else {
        passes = {objective};
    }

    std::vector<double> values, limits;
    std::vector<int32_t> kinds;
    std::vector<uint64_t> candidates;
    std::vector<std::pair<double, uint64_t>> order;
    for (const Objective& pass : passes) {
        const int sense = pass.sense < 0 ? -1 : 1;
        uint64_t iteration = 0;
        if (maxIterations < 1) continue;
        while (!failing.empty()) {
            candidates.clear();
            for (uint64_t f : failing)
                for (uint64_t v : elements[f]) candidates.push_back(v);
            // Failing elements share nodes and triangles repeat one, so duplicates are removed to
            // visit a node once per sweep.
            std::sort(candidates.begin(), candidates.end());
            candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
            order.clear();
            for (uint64_t v : candidates)
                if (v < numNodes && isFree[v]) order.emplace_back(SpokeOpeningKey(v, rings.at(v), nodes), v);
            // Equal keys fall back to the node index, which makes the order repeatable. The keys
            // come from the positions at the start of the sweep and are not refreshed as nodes
            // move.
            std::sort(order.begin(), order.end());

            for (const auto& [key, v] : order) {
                const RingRecord& ring = rings.at(v);
                const auto slideIt = slideMap.find(v);
                const std::pair<uint64_t, uint64_t>* slideEntry =
                    slideIt == slideMap.end() ? nullptr : &slideIt->second;
                NodePatch patch(v, pass, geometryLimits, constraintBounds, m, ring, elements, nodes, slideEntry);
                const Point oldPos = nodes[v];
                Vec3 localCandidate{0, 0, 0};
                if (patch.IsSlideNode()) {
                    if (!patch.HasCircle() && !patch.HasLine()) continue;
                    double start = 0, lo = 0, hi = 0;
                    if (!patch.ParameterRange(start, lo, hi)) continue;
                    double var = start;
                    if (!runMinimiser(patch, sense, 1, &var, &lo, &hi, m, &evaluateSlideCandidate, values, limits,
                                      kinds))
                        continue;
                    // The parameter must lie clear of both ends of its range. The negated form
                    // also turns away a NaN.
                    if (!(var >= lo + kTol52 && var <= hi - kTol52)) continue;
                    localCandidate = patch.PointAtParameter(var);
                } else {
                    Vec3 start{0, 0, 0};
                    // Without a seed option the search starts at the local origin; if both options
                    // are set, the nearest one wins. Only the first two components of the seed are
                    // used, as the search is planar.
                    if (pass.aux && pass.aux->seedFromNearest)
                        start = patch.SeedFromNearest(pass.aux->minValue);
                    else if (pass.aux && pass.aux->seedFromFarthest)
                        start = patch.SeedFromFarthest(pass.aux->maxValue);
                    double vars[2] = {start[0], start[1]};
                    double lo[2], hi[2];
                    patch.LocalBoundingBox(lo, hi);
                    if (!runMinimiser(patch, sense, 2, vars, lo, hi, m, &evaluatePlanarCandidate, values, limits,
                                      kinds))
                        continue;
                    localCandidate = {vars[0], vars[1], 0.0};
                }
                Vec3 global;
                if (!patch.MapToSurface(localCandidate, global)) continue;
                // In mode 0 the move must not worsen the objective. With sense 1, going from 0.6
                // to 0.5 gives -0.1 and is refused; with sense -1 the same change gives 0.1 and is
                // kept. An equal value is accepted.
                if (pass.mode == 0) {
                    const double before = patch.ObjectiveValue(Vec3{oldPos[0], oldPos[1], oldPos[2]}, false);
                    const double after = patch.ObjectiveValue(global, false);
                    if (!((after - before) * sense >= 0.0)) continue;
                }
                nodes[v] = {global[0], global[1], global[2]};
            }

            // Recounting before the cap is tested keeps the list in step with the final positions,
            // so finalFailing needs no further evaluation.
            failing = CollectFailingElements(elements, nodes, targetBounds);
            if (++iteration >= maxIterations) break;
        }
    }
    finalFailing = failing.size();
    return true;
}

bool OptimisationSmoother(std::vector<Point>& nodes, std::vector<Element>& elements,
                          const std::vector<uint64_t>& fixedNodes, Objective& objective,
                          const std::vector<GeometryLimit>& geometryLimits,
                          const std::vector<QualityBound>& constraintBounds,
                          const std::vector<QualityBound>& targetBounds, const SlideMap& slideMap, bool orient,
                          bool normalise, uint64_t maxIterations, uint64_t& initialFailing, uint64_t& finalFailing)
{
    if (nodes.empty()) return false;
    // Without element records there is no adjacency and no edge length to
    // scale by: nothing to smooth.
    if (elements.empty()) return false;
    // Indices are checked before anything is modified, because the steps below use them to address
    // the node array.
    for (const Element& e : elements)
        for (uint64_t v : e)
            if (v >= nodes.size()) return false;

    std::vector<bool> flip;
    bool reversed = false;
    if (orient) {
        const int rc = CaeUtils::orientElementsConsistently(elements, flip);
        // Codes 2 and 3 end the call with the elements still as given; code 1 means that the flip
        // flags have to be applied.
        if (rc == 2 || rc == 3) return false;
        if (rc == 1) {
            reversed = true;
            for (size_t i = 0; i < elements.size(); ++i)
                if (flip[i]) reverseElement(elements[i]);
        }
    }

    // Scaling works on copies, so the caller's bounds keep their units. The lengths in
    // objective.aux are scaled in place instead and restored at the end.
    std::vector<GeometryLimit> limits = geometryLimits;
    std::vector<QualityBound> constraints = constraintBounds;
    std::vector<QualityBound> targets = targetBounds;

    bool scaled = false;
    Point g{0, 0, 0};
    double s = 1.0;
    if (normalise) {
        double L = 0.0;
        // Without a finite, positive mean edge length the run goes on unscaled.
        if (CaeUtils::meshCentroidAndMeanEdgeLength(nodes, elements, g, L) && L > 0.0 && std::isfinite(L)) {
            scaled = true;
            s = 1.0 / L;
            for (Point& p : nodes)
                for (int d = 0; d < 3; ++d) p[d] = (p[d] - g[d]) * s;
            // Absent sides stay absent.
            auto scale = [](double& v, double f) {
                if (v != DBL_MAX && v != -DBL_MAX) v *= f;
            };
            for (GeometryLimit& l : limits)
                if (l.kind == 0) {
                    scale(l.lo, s);
                    scale(l.hi, s);
                }
            for (auto* list : {&constraints, &targets})
                for (QualityBound& b : *list) {
                    // A bound scales with the power of length its quantity has. For a mean edge
                    // length of 4, s is 0.25, so a bound of 16 with exponent 2 becomes 1, and one
                    // with exponent 0 is unchanged.
                    const double f = std::pow(s, b.exponent);
                    scale(b.lo, f);
                    scale(b.hi, f);
                }
            if (objective.aux) {
                objective.aux->minValue *= s;
                objective.aux->refValue *= s;
                objective.aux->maxValue *= s;
            }
        }
    }

    // The result is held back rather than returned at once, since turning and scaling must be
    // undone after a failure too.
    const bool ok = SmoothFreeNodes(nodes, elements, fixedNodes, objective, limits, constraints, targets, slideMap,
                                    maxIterations, initialFailing, finalFailing);

    if (reversed)
        for (size_t i = 0; i < elements.size(); ++i)
            if (flip[i]) reverseElement(elements[i]);
    if (scaled) {
        for (Point& p : nodes)
            for (int d = 0; d < 3; ++d) p[d] = p[d] / s + g[d];
        if (objective.aux) {
            objective.aux->minValue /= s;
            objective.aux->refValue /= s;
            objective.aux->maxValue /= s;
        }
    }
    return ok;
}

}  // namespace OptSmooth
