/*
 * Interpolates on triangular and quadrilateral elements and finds the natural coordinates (xi,
 * eta) that belong to a point in space. A request by element-type id goes through a table of
 * creators to a strategy object. The base class holds the iterations and reaches the element's
 * shape through the shape functions, their derivatives and naturalFromWeights, which the element
 * families supply. A search usually starts from inverse-distance weights, turns them into natural
 * coordinates and refines those step by step. The loops rely on the node count and ranges set by
 * initialise, so that must have run first.
 */
#include "typeElemStrategy.h"

#include <cmath>

#include "mutVec3.h"
#include "sizeGeometryRoutines.h"
#include "typeLinearQuadStrategy.h"
#include "typeMembraneElementStrategy.h"
#include "utlMatrix.h"

using mutVec3::cross3;
using mutVec3::dot3;

namespace {

constexpr double kThird = 1.0 / 3.0;

using Creator = typeElemStrategy* (*)();

// Creator per element-type id; filled on the first request.
Creator g_apCreators[typeElemStrategy::kTableSize];
// While false, the next create fills the table. releaseAll sets it back to false.
bool g_bCreatorsFilled = false;

// Clears the whole table first, so an id without an entry below yields null in create. Each index
// used here must stay under kTableSize.
void fillCreators()
{
    for (Creator& c : g_apCreators)
        c = nullptr;
    g_apCreators[41] = &typePSSLTStrategy::createInstance;
    g_apCreators[44] = &typePSSLQStrategy::createInstance;
    g_apCreators[51] = &typePSTLTStrategy::createInstance;
    g_apCreators[54] = &typePSTLQStrategy::createInstance;
    g_apCreators[61] = &typePLTLTStrategy::createInstance;
    g_apCreators[64] = &typePLTLQStrategy::createInstance;
    g_apCreators[91] = &typeTNLTStrategy::createInstance;
    g_apCreators[92] = &typeTNPTStrategy::createInstance;
    g_apCreators[94] = &typeTNLQStrategy::createInstance;
    g_apCreators[95] = &typeTNPQStrategy::createInstance;
    g_apCreators[241] = &typeTMEMBRANEStrategy::createInstance;
    g_apCreators[242] = &QuadraticBezTriStrategy::createInstance;
    g_bCreatorsFilled = true;
}

// Deleting a null pointer does nothing, so a leaf without an instance needs no test.
template <class Leaf>
void releaseLeaf()
{
    delete Leaf::s_pInstance;  // the destructor clears the pointer
    Leaf::s_pInstance = nullptr;
}

double norm3(const double v[3])
{
    return std::sqrt(dot3(v, v));
}

// Triangle natural point: zeta from xi and eta.
inline double zetaOf(const double natural[3])
{
    // Reads the first two entries and ignores natural[2]. The triangle formulas therefore do not
    // depend on whether a caller kept the third entry up to date: (0.2, 0.3) gives 0.5 whatever
    // natural[2] holds.
    return 1.0 - natural[0] - natural[1];
}

// Natural coordinates of the parabolic quadrilateral's nodes.
constexpr double kQuad8Xi[8] = {-1.0, 0.0, 1.0, 1.0, 1.0, 0.0, -1.0, -1.0};
// Read together with kQuad8Xi by index. Even indices are the corners (-1,-1), (1,-1), (1,1) and
// (-1,1); odd ones are the midside nodes between them, for example index 3 at (1,0). The i % 2 and
// xi == 0.0 tests further down depend on this order.
constexpr double kQuad8Eta[8] = {-1.0, -1.0, -1.0, 0.0, 1.0, 1.0, 1.0, 0.0};

}  // namespace

// ---------------------------------------------------------------------------
// Factory

typeElemStrategy* typeElemStrategy::create(int32_t id)
{
    // The range test has to come before the table is indexed. An id inside the range but without a
    // creator also ends in null, so callers must test the answer.
    if (id < 0 || id >= kTableSize)
        return nullptr;
    if (!g_bCreatorsFilled)
        fillCreators();
    Creator c = g_apCreators[id];
    return c ? c() : nullptr;
}

// Deletes the instance each listed leaf keeps in s_pInstance; pointers to those instances must not
// be used afterwards. A leaf added to fillCreators needs a line here as well, or its instance
// outlives this call.
void typeElemStrategy::releaseAll()
{
    g_bCreatorsFilled = false;
    releaseLeaf<typePSSLTStrategy>();
    releaseLeaf<typePSSLQStrategy>();
    releaseLeaf<typePSTLTStrategy>();
    releaseLeaf<typePSTLQStrategy>();
    releaseLeaf<typePLTLTStrategy>();
    releaseLeaf<typePLTLQStrategy>();
    releaseLeaf<typeTNLTStrategy>();
    releaseLeaf<typeTNLQStrategy>();
    releaseLeaf<typeTNPTStrategy>();
    releaseLeaf<typeTNPQStrategy>();
    releaseLeaf<typeTMEMBRANEStrategy>();
    releaseLeaf<QuadraticBezTriStrategy>();
}

// The ranges and the centroid are zeroed before the two init calls, which then put in the values
// of the element family. In the reverse order the zeros would wipe them out.
void typeElemStrategy::initialise(int32_t id, int32_t nodes)
{
    typeId = id;
    nodeCount = nodes;
    xiMin = xiMax = etaMin = etaMax = 0.0;
    naturalCentroid[0] = naturalCentroid[1] = naturalCentroid[2] = 0.0;
    initCentroid();
    initNaturalRange();
}

// The second argument equals the leaf's index in fillCreators, and the third is the node count
// that the family's formulas fill: 3 for the linear triangle, 6 for the parabolic and Bezier
// triangles, 8 for the parabolic quadrilateral.
QOR_ELEM_STRATEGY_LEAF_IMPL(typePSSLTStrategy, 41, 3)
QOR_ELEM_STRATEGY_LEAF_IMPL(typePSTLTStrategy, 51, 3)
QOR_ELEM_STRATEGY_LEAF_IMPL(typePLTLTStrategy, 61, 3)
QOR_ELEM_STRATEGY_LEAF_IMPL(typeTNLTStrategy, 91, 3)
QOR_ELEM_STRATEGY_LEAF_IMPL(typeTNPTStrategy, 92, 6)
QOR_ELEM_STRATEGY_LEAF_IMPL(typeTNPQStrategy, 95, 8)
QOR_ELEM_STRATEGY_LEAF_IMPL(QuadraticBezTriStrategy, 242, 6)

// ---------------------------------------------------------------------------
// Base operations

int32_t typeElemStrategy::transformNodes(const double frame[16], const double* nodes, double* outNodes) const
{
    // Nodes are packed as x, y, z, so outNodes needs room for 3 * nodeCount doubles.
    for (int i = 0; i < nodeCount; ++i)
        utlMatrixTransformPoint(frame, nodes + 3 * i, outNodes + 3 * i);
    return 0;
}

// The common step of all evaluations here: with shape functions as weights it gives a position,
// with their derivatives a tangent vector. The weights are not normalised, since derivative
// weights add up to 0.
int32_t typeElemStrategy::weightedNodeSum(double point[3], const double* nodes, const double* weights) const
{
    if (nodeCount <= 0)
        return -1;
    // Sums into a local array, so point may overlap nodes or weights without spoiling the terms
    // still to be read.
    double p[3] = {0.0, 0.0, 0.0};
    for (int i = 0; i < nodeCount; ++i)
        for (int c = 0; c < 3; ++c)
            p[c] += weights[i] * nodes[3 * i + c];
    point[0] = p[0];
    point[1] = p[1];
    point[2] = p[2];
    return 0;
}

int32_t typeElemStrategy::positionFromWeights(double point[3], const double* nodes, const double* weights) const
{
    return weightedNodeSum(point, nodes, weights);
}

// Weights each node by 1 / squared distance and scales the weights to the sum 1. Distances 1 and 2
// give 1 and 0.25, hence 0.8 and 0.2. The answer is 1 when the point lies on a node, 0 for
// ordinary weights and -1 without nodes.
int32_t typeElemStrategy::inverseDistanceWeights(const double point[3], const double* nodes, double* weights,
                                                 double squaredThreshold) const
{
    if (nodeCount <= 0)
        return -1;
    for (int i = 0; i < nodeCount; ++i) {
        // A point exactly on a node counts as coincident even for a zero
        // threshold, so that no weight divides by zero.
        const double d2 = mutVec3::squaredDistance(point, nodes + 3 * i);
        if (d2 < squaredThreshold || d2 == 0.0) {
            // The first node within the threshold takes the whole weight, also when several nodes
            // share the same place.
            for (int j = 0; j < nodeCount; ++j)
                weights[j] = j == i ? 1.0 : 0.0;
            return 1;
        }
    }
    double sum = 0.0;
    for (int i = 0; i < nodeCount; ++i) {
        weights[i] = 1.0 / mutVec3::squaredDistance(point, nodes + 3 * i);
        sum += weights[i];
    }
    for (int i = 0; i < nodeCount; ++i)
        weights[i] /= sum;
    return 0;
}

// The way out when the tangents allow no Newton step: each coordinate moves 0.618 of the distance
// to the end of its range that lies farther away. In the range -1 to 1, 0.5 goes to 0.5 + 0.618 *
// (-1.5) = -0.427. From exactly the middle it moves towards the upper end.
void typeElemStrategy::stepTowardsFartherEnds(double natural[3]) const
{
    const double midXi = 0.5 * (xiMin + xiMax);
    const double midEta = 0.5 * (etaMin + etaMax);
    natural[0] += 0.618 * ((natural[0] <= midXi ? xiMax : xiMin) - natural[0]);
    natural[1] += 0.618 * ((natural[1] <= midEta ? etaMax : etaMin) - natural[1]);
}

// Newton iteration on x and y for nodes given in a frame whose z axis is the viewing direction.
// Answers 0 when the target is met, 1 when it is missed in the plane and -1 when the height test
// fails at the end. natural is both the start value and the result, and it is not clamped to the
// element here.
int32_t typeElemStrategy::invertInPlane(int32_t iterations, const double target[3], const double* nodes,
                                        double natural[3], double tolerance, bool ignoreHeight) const
{
    double weights[kMaxNodes], dXi[kMaxNodes], dEta[kMaxNodes];
    double X[3], tXi[3], tEta[3];
    const double tol2 = tolerance * tolerance;
    for (int it = 0; it < iterations; ++it) {
        shapeFunctions(natural, weights);
        weightedNodeSum(X, nodes, weights);
        const double dx = target[0] - X[0], dy = target[1] - X[1];
        const bool heightOk = ignoreHeight || target[2] - X[2] < 2.0 * tolerance;
        // Stricter than the final test against tol2, so an iteration that ends between the two
        // limits is still accepted after the loop.
        if (heightOk && dx * dx + dy * dy < 0.1 * tol2)
            return 0;
        shapeDerivativesXi(natural, dXi);
        shapeDerivativesEta(natural, dEta);
        weightedNodeSum(tXi, nodes, dXi);
        weightedNodeSum(tEta, nodes, dEta);
        const double det = tXi[0] * tEta[1] - tXi[1] * tEta[0];
        // A determinant near zero means that the projected tangents are almost parallel or very
        // short. Dividing by it would throw the point far out, so the fallback step is taken.
        if (!heightOk || std::fabs(det) < tol2) {
            stepTowardsFartherEnds(natural);
        } else {
            // Cramer's rule for the 2 x 2 system of the projected tangents. With tXi = (0.5, 0),
            // tEta = (0, 0.5) and dx = 0.1, det is 0.25 and xi grows by 0.5 * 0.1 / 0.25 = 0.2.
            natural[0] += (tEta[1] * dx - tEta[0] * dy) / det;
            natural[1] += (tXi[0] * dy - tXi[1] * dx) / det;
        }
    }
    // The last pass moved natural after X was computed, so the position is evaluated again before
    // it is judged. With zero iterations this judges the start value.
    shapeFunctions(natural, weights);
    weightedNodeSum(X, nodes, weights);
    if (!ignoreHeight && target[2] - X[2] > 2.0 * tolerance)
        return -1;
    const double dx = target[0] - X[0], dy = target[1] - X[1];
    return dx * dx + dy * dy < tol2 ? 0 : 1;
}

// Looks for the point of the surface where the line to the target stands perpendicular to both
// tangents. How far the target is from the surface does not matter for convergence. Answers 0 when
// the iteration or the final test succeeds, otherwise 1; position and natural are filled in both
// cases.
int32_t typeElemStrategy::projectPoint(int32_t iterations, const double target[3], double position[3],
                                       const double* nodes, double natural[3], double tolerance,
                                       bool keepInitial) const
{
    double weights[kMaxNodes];
    const double tol2 = tolerance * tolerance;
    // With keepInitial the caller's natural is the start value and must be set; otherwise the
    // start is estimated from the distances to the nodes.
    if (!keepInitial) {
        inverseDistanceWeights(target, nodes, weights, 0.1 * tol2);
        naturalFromWeights(natural, weights);
    }
    double X[3], tXi[3], tEta[3], d[3];
    for (int it = 0; it < iterations; ++it) {
        positionAndTangents(natural, nodes, X, tXi, tEta);
        const double B = norm3(tXi), G = norm3(tEta);
        // A tangent of zero length stays as it is. Its length of 0 then makes L zero as well,
        // which leads to the fallback step below.
        if (B != 0.0)
            for (double& c : tXi)
                c /= B;
        if (G != 0.0)
            for (double& c : tEta)
                c /= G;
        mutVec3::sub3(target, X, d);
        const double m = dot3(d, tXi), h = dot3(d, tEta), k = dot3(tXi, tEta);
        // m and h are the parts of the remaining distance along the unit tangents. Both near zero
        // means the rest points along the normal, so no move on the surface brings the point
        // closer to first order.
        if (m * m + h * h < 0.1 * tol2) {
            position[0] = X[0];
            position[1] = X[1];
            position[2] = X[2];
            return 0;
        }
        // k is the cosine between the tangents, so 1 - k * k vanishes when they are parallel. B
        // and G bring the step from lengths in space back to natural units: B = 2, G = 1, k = 0, m
        // = 1 and h = 0 give L = 2 and a xi step of 0.5.
        const double L = B * G * (1.0 - k * k);
        if (std::fabs(L) < tol2) {
            stepTowardsFartherEnds(natural);
        } else {
            natural[0] += G * (m - k * h) / L;
            natural[1] += B * (h - k * m) / L;
        }
    }
    double n[3];
    // Evaluated afresh because the last pass changed natural after computing X.
    positionAndNormal(natural, nodes, X, n);
    mutVec3::sub3(target, X, d);
    const double dn = std::fabs(dot3(d, n));
    double r[3];
    for (int c = 0; c < 3; ++c)
        r[c] = d[c] - dn * n[c];
    position[0] = X[0];
    position[1] = X[1];
    position[2] = X[2];
    return dot3(r, r) < tol2 ? 0 : 1;
}

// The base class offers no curved projection: it answers -1 and writes none of its outputs. The
// three other curved operations below do the same.
int32_t typeElemStrategy::projectCurvedAlongDirection(const double*, const double*, double*, double*, double*,
                                                      const double*, bool, double, bool) const
{
    return -1;
}

// Moves the element into a frame built from the point and the direction, where projecting becomes
// a search in x and y. Unlike the other searches here it answers 1 for a hit and 0 for a miss.
int32_t typeElemStrategy::projectAlongDirection(const double point[3], const double direction[3],
                                                double position[3], double natural[3], const double* nodes,
                                                bool ignoreHeight, double tolerance) const
{
    double frame[16];
    utlMatrixFromPointNormal(frame, point, direction);
    double mapped[3 * kMaxNodes], mappedPoint[3], weights[kMaxNodes];
    transformNodes(frame, nodes, mapped);
    utlMatrixTransformPoint(frame, point, mappedPoint);
    const int32_t coincident =
        inverseDistanceWeights(mappedPoint, mapped, weights, 0.1 * tolerance * tolerance);
    naturalFromWeights(natural, weights);
    // On a coincident node the weights are already 1 for that node and 0 for the others, so no
    // search is needed.
    if (coincident == 0) {
        // After a miss position is left unwritten, although natural already holds the last trial.
        if (invertInPlane(10, mappedPoint, mapped, natural, tolerance, ignoreHeight) != 0)
            return 0;
        shapeFunctions(natural, weights);
    }
    // Applies the weights to the untransformed nodes, so the result is in the caller's frame and
    // needs no inverse transformation.
    positionFromWeights(position, nodes, weights);
    return 1;
}

// firstAxis is input and output: a zero vector asks for a free choice of axes, any other is turned
// into the tangent plane. With normal (0,0,1) and firstAxis (1,0,1), secondAxis becomes (0,1,0)
// and firstAxis (1,0,0).
int32_t typeElemStrategy::localFrame(const double natural[3], const double* nodes, double firstAxis[3],
                                     double secondAxis[3], double normal[3]) const
{
    double X[3], tXi[3], tEta[3], n[3];
    positionAndTangents(natural, nodes, X, tXi, tEta);
    cross3(tXi, tEta, n);
    const double len = norm3(n);
    // Parallel or zero tangents give no normal; none of the outputs has been written at this
    // point.
    if (len == 0.0)
        return -1;
    for (int c = 0; c < 3; ++c)
        normal[c] = n[c] / len;
    if (firstAxis[0] == 0.0 && firstAxis[1] == 0.0 && firstAxis[2] == 0.0) {
        perpendicularAxes3D(normal, firstAxis, secondAxis);
        return 0;
    }
    double b[3];
    cross3(normal, firstAxis, b);
    const double lb = norm3(b);
    // The requested axis is parallel to the normal and leaves no direction in the plane. normal
    // has already been written by then.
    if (lb == 0.0)
        return -1;
    for (int c = 0; c < 3; ++c)
        secondAxis[c] = b[c] / lb;
    double a[3];
    cross3(secondAxis, normal, a);
    const double la = norm3(a);
    if (la == 0.0)
        return -1;
    for (int c = 0; c < 3; ++c)
        firstAxis[c] = a[c] / la;
    return 0;
}

// Walks evenly spaced samples from one natural point to the other, both ends included, and writes
// the mean of the samples weighted by 1 / squared distance. It is an estimate, not the nearest
// sample: two samples at squared distances 1 and 4 give a point 0.25 / 1.25 = 0.2 of the way.
// natural[2] is not written.
int32_t typeElemStrategy::sampleAlongSegment(double squaredTolerance, int32_t sampleCount,
                                             const double naturalFrom[3], const double naturalTo[3],
                                             const double* nodes, const double target[3],
                                             double natural[3]) const
{
    const double tol2 = squaredTolerance < 1e-20 ? squaredTolerance : 1e-20;
    double weights[kMaxNodes], X[3];
    double sum = 0.0, sumXi = 0.0, sumEta = 0.0;
    for (int i = 0; i < sampleCount; ++i) {
        // A single sample would divide 0 by 0; it is placed at the start of the segment instead.
        const double f = sampleCount > 1 ? double(i) / double(sampleCount - 1) : 0.0;
        double sample[3];
        for (int c = 0; c < 3; ++c)
            sample[c] = naturalFrom[c] + f * (naturalTo[c] - naturalFrom[c]);
        shapeFunctions(sample, weights);
        weightedNodeSum(X, nodes, weights);
        const double m = mutVec3::squaredDistance(target, X);
        if (m < tol2 || m == 0.0) {  // an exact hit also for a zero tolerance
            natural[0] = sample[0];
            natural[1] = sample[1];
            return 0;
        }
        sum += 1.0 / m;
        sumXi += sample[0] / m;
        sumEta += sample[1] / m;
    }
    // Without samples the sum is 0, and the start of the segment is answered for the usual
    // non-negative tolerance.
    if (sum > 0.5 * tol2) {
        natural[0] = sumXi / sum;
        natural[1] = sumEta / sum;
    } else {
        natural[0] = naturalFrom[0];
        natural[1] = naturalFrom[1];
    }
    return 0;
}

// The normal is tXi x tEta, so its side follows from the order of the nodes. On a degenerate spot
// the answer is -1 with a zero normal, while position is still filled.
int32_t typeElemStrategy::positionAndNormal(const double natural[3], const double* nodes, double position[3],
                                            double unitNormal[3]) const
{
    double tXi[3], tEta[3], n[3];
    positionAndTangents(natural, nodes, position, tXi, tEta);
    cross3(tXi, tEta, n);
    const double len = norm3(n);
    if (len == 0.0) {
        unitNormal[0] = unitNormal[1] = unitNormal[2] = 0.0;
        return -1;
    }
    for (int c = 0; c < 3; ++c)
        unitNormal[c] = n[c] / len;
    return 0;
}

// Reuses one weight buffer for the three sums, so each sum must be taken before the next call
// overwrites it. The tangents keep their true lengths, which projectPoint needs for scaling its
// steps.
int32_t typeElemStrategy::positionAndTangents(const double natural[3], const double* nodes, double position[3],
                                              double tangentXi[3], double tangentEta[3]) const
{
    double weights[kMaxNodes];
    shapeFunctions(natural, weights);
    weightedNodeSum(position, nodes, weights);
    shapeDerivativesXi(natural, weights);
    weightedNodeSum(tangentXi, nodes, weights);
    shapeDerivativesEta(natural, weights);
    weightedNodeSum(tangentEta, nodes, weights);
    return 0;
}

int32_t typeElemStrategy::projectPointCurved(double, double*, const double*, double*, double*, const double*,
                                             const double*, bool) const
{
    return -1;
}

int32_t typeElemStrategy::closestPointsCurved(double, double*, const double*, const double*, double*, double*,
                                              double*, double*, const double*, const double*, const double*,
                                              const double*, double*) const
{
    return -1;
}

int32_t typeElemStrategy::commonPointCurved(double, double*, double*, const double*, double*, const double*,
                                            double*, double*) const
{
    return -1;
}

// ---------------------------------------------------------------------------
// Linear triangle

int32_t typeLinearTriangleStrategy::shapeFunctions(const double natural[3], double* w) const
{
    // Node 0 lies at xi = 1, node 1 at eta = 1 and node 2 where both are 0. naturalFromWeights
    // inverts this by reading the first two weights back.
    w[0] = natural[0];
    w[1] = natural[1];
    w[2] = zetaOf(natural);
    return 0;
}

int32_t typeLinearTriangleStrategy::naturalFromWeights(double natural[3], const double* w) const
{
    natural[0] = w[0];
    natural[1] = w[1];
    natural[2] = 0.0;
    return 0;
}

// The map is linear, so area ratios solve it directly and the iteration count is unused. The
// result is clamped to the triangle before it is judged; a target outside gives 1 unless the
// clamped point lies within the tolerance.
int32_t typeLinearTriangleStrategy::invertInPlane(int32_t, const double target[3], const double* nodes,
                                                  double natural[3], double tolerance, bool ignoreHeight) const
{
    // The stride of 3 picks the x and y values out of the packed node coordinates.
    const double D = signedPolygonArea2D(3, nodes, nodes + 1, 3);
    if (std::fabs(D) < 1e-30)
        return -1;
    auto area = [](const double* a, const double* b, const double* c) {
        const double u[3] = {a[0], b[0], c[0]};
        const double v[3] = {a[1], b[1], c[1]};
        return signedPolygonArea2D(3, u, v, 1);
    };
    // Each coordinate is the area opposite its node over the whole area; the signs cancel for
    // either winding. For nodes (0,0), (1,0), (0,1) and target (0.2, 0.3) this gives 0.25 / 0.5 =
    // 0.5 and 0.1 / 0.5 = 0.2.
    natural[0] = area(target, nodes + 3, nodes + 6) / D;
    natural[1] = area(nodes, target, nodes + 6) / D;
    clampToElement(natural);
    double w[3], X[3];
    shapeFunctions(natural, w);
    weightedNodeSum(X, nodes, w);
    if (!ignoreHeight && target[2] - X[2] > 2.0 * tolerance)
        return -1;
    const double dx = target[0] - X[0], dy = target[1] - X[1];
    return dx * dx + dy * dy < tolerance * tolerance ? 0 : 1;
}

int32_t typeLinearTriangleStrategy::initCentroid()
{
    naturalCentroid[0] = naturalCentroid[1] = naturalCentroid[2] = kThird;
    return 0;
}

int32_t typeLinearTriangleStrategy::initNaturalRange()
{
    // Each coordinate has its own range, so together they span a square, not the triangle. A
    // fallback step from (0.4, 0.4) goes to about (0.77, 0.77), where zeta is negative.
    xiMin = etaMin = 0.0;
    xiMax = etaMax = 1.0;
    return 0;
}

int32_t typeLinearTriangleStrategy::clampToElement(double natural[3]) const
{
    return clampTriangle(natural);
}

int32_t typeLinearTriangleStrategy::shapeDerivativesEta(const double*, double* d) const
{
    // Constant, as the functions are linear. The last entry is -1 because zeta falls as eta grows.
    d[0] = 0.0;
    d[1] = 1.0;
    d[2] = -1.0;
    return 0;
}

int32_t typeLinearTriangleStrategy::shapeDerivativesXi(const double*, double* d) const
{
    d[0] = 1.0;
    d[1] = 0.0;
    d[2] = -1.0;
    return 0;
}

// ---------------------------------------------------------------------------
// Parabolic triangle

int32_t typeParabolicTriangleStrategy::shapeFunctions(const double natural[3], double* w) const
{
    // Weights 0, 2 and 4 belong to the corners, 1, 3 and 5 to the midside nodes between them. At
    // xi = eta = 0.5 w[1] is 1 and the others are 0, so the surface passes through the midside
    // nodes.
    const double x = natural[0], e = natural[1], z = zetaOf(natural);
    w[0] = x * (2.0 * x - 1.0);
    w[1] = 4.0 * x * e;
    w[2] = e * (2.0 * e - 1.0);
    w[3] = 4.0 * e * z;
    w[4] = z * (2.0 * z - 1.0);
    w[5] = 4.0 * z * x;
    return 0;
}

int32_t typeParabolicTriangleStrategy::naturalFromWeights(double natural[3], const double* w) const
{
    // Each midside node counts half for the two corners beside it: w[1] = 1 alone gives (0.5,
    // 0.5). natural[2] is not written.
    natural[0] = w[0] + 0.5 * (w[1] + w[5]);
    natural[1] = w[2] + 0.5 * (w[1] + w[3]);
    return 0;
}

int32_t typeParabolicTriangleStrategy::initCentroid()
{
    naturalCentroid[0] = naturalCentroid[1] = naturalCentroid[2] = kThird;
    return 0;
}

int32_t typeParabolicTriangleStrategy::initNaturalRange()
{
    xiMin = etaMin = 0.0;
    xiMax = etaMax = 1.0;
    return 0;
}

int32_t typeParabolicTriangleStrategy::clampToElement(double natural[3]) const
{
    return clampTriangle(natural);
}

int32_t typeParabolicTriangleStrategy::shapeDerivativesXi(const double natural[3], double* d) const
{
    // zeta depends on xi, so its derivative of -1 enters the last three entries: 4 * zeta * xi
    // becomes 4 * (zeta - xi).
    const double x = natural[0], e = natural[1], z = zetaOf(natural);
    d[0] = 4.0 * x - 1.0;
    d[1] = 4.0 * e;
    d[2] = 0.0;
    d[3] = -4.0 * e;
    d[4] = 1.0 - 4.0 * z;
    d[5] = 4.0 * (z - x);
    return 0;
}

int32_t typeParabolicTriangleStrategy::shapeDerivativesEta(const double natural[3], double* d) const
{
    const double x = natural[0], e = natural[1], z = zetaOf(natural);
    d[0] = 0.0;
    d[1] = 4.0 * x;
    d[2] = 4.0 * e - 1.0;
    d[3] = 4.0 * (z - e);
    d[4] = 1.0 - 4.0 * z;
    d[5] = -4.0 * x;
    return 0;
}

// ---------------------------------------------------------------------------
// Quadratic Bezier triangle

int32_t typeQuadraticBezierTriangleStrategy::shapeFunctions(const double natural[3], double* w) const
{
    // The six terms of (xi + eta + zeta) squared, hence their sum is 1 and none is negative inside
    // the triangle. Nodes 1, 3 and 5 act as control points: at xi = eta = 0.5 the weights of nodes
    // 0, 1 and 2 are 0.25, 0.5 and 0.25, so the surface need not pass through node 1.
    const double x = natural[0], e = natural[1], z = zetaOf(natural);
    w[0] = x * x;
    w[1] = 2.0 * x * e;
    w[2] = e * e;
    w[3] = 2.0 * e * z;
    w[4] = z * z;
    w[5] = 2.0 * z * x;
    return 0;
}

int32_t typeQuadraticBezierTriangleStrategy::naturalFromWeights(double natural[3], const double* w) const
{
    // Inverts shapeFunctions exactly: xi * xi + xi * eta + zeta * xi is xi times 1.
    natural[0] = w[0] + 0.5 * (w[1] + w[5]);
    natural[1] = w[2] + 0.5 * (w[1] + w[3]);
    natural[2] = 1.0 - natural[0] - natural[1];
    return 0;
}

int32_t typeQuadraticBezierTriangleStrategy::initCentroid()
{
    naturalCentroid[0] = naturalCentroid[1] = naturalCentroid[2] = kThird;
    return 0;
}

int32_t typeQuadraticBezierTriangleStrategy::initNaturalRange()
{
    xiMin = etaMin = 0.0;
    xiMax = etaMax = 1.0;
    return 0;
}

int32_t typeQuadraticBezierTriangleStrategy::clampToElement(double natural[3]) const
{
    return clampTriangle(natural);
}

int32_t typeQuadraticBezierTriangleStrategy::shapeDerivativesXi(const double natural[3], double* d) const
{
    const double x = natural[0], e = natural[1], z = zetaOf(natural);
    d[0] = 2.0 * x;
    d[1] = 2.0 * e;
    d[2] = 0.0;
    d[3] = -2.0 * e;
    d[4] = -2.0 * z;
    d[5] = 2.0 * (z - x);
    return 0;
}

int32_t typeQuadraticBezierTriangleStrategy::shapeDerivativesEta(const double natural[3], double* d) const
{
    const double x = natural[0], e = natural[1], z = zetaOf(natural);
    d[0] = 0.0;
    d[1] = 2.0 * x;
    d[2] = 2.0 * e;
    d[3] = 2.0 * (z - e);
    d[4] = -2.0 * z;
    d[5] = -2.0 * x;
    return 0;
}

// ---------------------------------------------------------------------------
// Parabolic quadrilateral

int32_t typeParabolicQuadStrategy::shapeFunctions(const double natural[3], double* w) const
{
    // Corners, midside nodes with xi 0 and midside nodes with eta 0 have their own formulas. At
    // the centre each corner weighs -0.25 and each midside node 0.5, which adds up to 1; negative
    // weights are therefore normal inside this element.
    const double x = natural[0], e = natural[1];
    for (int i = 0; i < 8; ++i) {
        const double xi = kQuad8Xi[i], ei = kQuad8Eta[i];
        if (i % 2 == 0)
            w[i] = (1.0 + x * xi) * (1.0 + e * ei) * (x * xi + e * ei - 1.0) / 4.0;
        else if (xi == 0.0)
            w[i] = (1.0 - x * x) * (1.0 + e * ei) / 2.0;
        else
            w[i] = (1.0 + x * xi) * (1.0 - e * e) / 2.0;
    }
    return 0;
}

int32_t typeParabolicQuadStrategy::naturalFromWeights(double natural[3], const double* w) const
{
    // The sum of each weight times its node's natural coordinate; nodes 1 and 5 drop out because
    // their xi is 0, and nodes 3 and 7 drop out of the eta sum below.
    natural[0] = -w[0] + w[2] + w[3] + w[4] - w[6] - w[7];
    natural[1] = -w[0] - w[1] - w[2] + w[4] + w[5] + w[6];
    natural[2] = 0.0;
    return 0;
}

int32_t typeParabolicQuadStrategy::initCentroid()
{
    naturalCentroid[0] = naturalCentroid[1] = naturalCentroid[2] = 0.0;
    return 0;
}

int32_t typeParabolicQuadStrategy::initNaturalRange()
{
    xiMin = etaMin = -1.0;
    xiMax = etaMax = 1.0;
    return 0;
}

int32_t typeParabolicQuadStrategy::clampToElement(double natural[3]) const
{
    return clampQuad(natural);
}

int32_t typeParabolicQuadStrategy::shapeDerivativesXi(const double natural[3], double* d) const
{
    const double x = natural[0], e = natural[1];
    // The branches must match those of shapeFunctions case by case, since each is the xi
    // derivative of the formula there.
    for (int i = 0; i < 8; ++i) {
        const double xi = kQuad8Xi[i], ei = kQuad8Eta[i];
        if (i % 2 == 0)
            d[i] = xi * (1.0 + e * ei) * (2.0 * x * xi + e * ei) / 4.0;
        else if (xi == 0.0)
            d[i] = -x * (1.0 + e * ei);
        else
            d[i] = xi * (1.0 - e * e) / 2.0;
    }
    return 0;
}

int32_t typeParabolicQuadStrategy::shapeDerivativesEta(const double natural[3], double* d) const
{
    const double x = natural[0], e = natural[1];
    for (int i = 0; i < 8; ++i) {
        const double xi = kQuad8Xi[i], ei = kQuad8Eta[i];
        if (i % 2 == 0)
            d[i] = ei * (1.0 + x * xi) * (x * xi + 2.0 * e * ei) / 4.0;
        else if (xi == 0.0)
            d[i] = ei * (1.0 - x * x) / 2.0;
        else
            d[i] = -e * (1.0 + x * xi);
    }
    return 0;
}

// Brings a point outside the triangle back to its border and answers 1, or 0 when nothing had to
// move. The third coordinate is recomputed from the first two, so the incoming natural[2] has no
// influence.
int32_t typeElemStrategy::clampTriangle(double natural[3])
{
    double c[3] = {natural[0], natural[1], 1.0 - natural[0] - natural[1]};
    natural[2] = c[2];
    int neg = -1;
    for (int i = 0; i < 3; ++i)
        if (c[i] < 0.0) {
            neg = i;
            break;
        }
    if (neg < 0)
        return 0;
    // a becomes the smaller and b the larger of the two other indices; the three indices add up to
    // 3.
    const int a = (neg + 1) % 3 < (neg + 2) % 3 ? (neg + 1) % 3 : (neg + 2) % 3;
    const int b = 3 - neg - a;
    // half is negative, so adding it lowers the other two and keeps the sum at 1: (0.7, 0.5, -0.2)
    // becomes (0.6, 0.4, 0).
    const double half = 0.5 * c[neg];
    c[neg] = 0.0;
    c[a] += half;
    c[b] += half;
    // Handles a second negative coordinate, because with the sum at 1 its partner then exceeds 1.
    // (1.5, -0.2, -0.3) first becomes (1.4, 0, -0.4) and then the corner (1, 0, 0).
    if (c[a] > 1.0) {
        c[a] = 1.0;
        c[b] = 0.0;
    } else if (c[b] > 1.0) {
        c[b] = 1.0;
        c[a] = 0.0;
    }
    natural[0] = c[0];
    natural[1] = c[1];
    natural[2] = c[2];
    return 1;
}

// Limits xi and eta independently, so (1.5, 0.2) becomes (1, 0.2). Unlike clampTriangle it answers
// 0 whether or not the point moved, and it leaves natural[2] alone.
int32_t typeElemStrategy::clampQuad(double natural[3])
{
    for (int i = 0; i < 2; ++i) {
        if (natural[i] < -1.0)
            natural[i] = -1.0;
        else if (natural[i] > 1.0)
            natural[i] = 1.0;
    }
    return 0;
}
