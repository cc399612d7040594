// Geometric measures, smoothing and topology export of the triangle map.
#include "QorTriangleMap.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "SM_alloc.h"
#include "mutAngles.h"
#include "mutVectorHelpers.h"
#include "qorDebugWrappers.h"
#include "qorErrorReport.h"
#include "qorLaplaceKernels.h"
#include "qor_error.h"
#include "TriMapReporting.h"

namespace {

// Stands in triangleNeighbours for a side with no triangle behind it. Triangle indices start at 0,
// so a negative value cannot clash with one.
constexpr int kNoNeighbour = -99;
constexpr double kTiny = 2.220446049250313e-16;  // 2^-52
constexpr double kPi = 3.14159265358979323846;

// Asks for at least one double, so a zero count still requests a block of non-zero size. Callers
// fill every entry themselves and hand the block back through releaseArray.
double* newArray(size_t n) { return static_cast<double*>(SM_alloc((n > 0 ? n : 1) * sizeof(double))); }

// Takes the pointer by reference so that the member itself becomes null. Other methods read a null
// array as "not computed", so freeing without the reset would leave them using released memory.
void releaseArray(double*& field)
{
    SM_free(field);
    field = nullptr;
}

double distance(const double* a, const double* b, int dim)
{
    double s = 0.0;
    for (int i = 0; i < dim; ++i)
        s += (a[i] - b[i]) * (a[i] - b[i]);
    return std::sqrt(s);
}

// Interior angles (degrees) of every triangle from `points` of dimension
// dim into a new array of 3 per triangle.
double* cornerAngles(int numTriangles, const int* triangles, int numNodes, const double* points, int dim)
{
    double* angles = newArray(3 * static_cast<size_t>(numTriangles));
    for (int t = 0; t < numTriangles; ++t) {
        const int* tri = triangles + 3 * static_cast<size_t>(t);
        // A triangle with any corner outside the node range gets three zero angles instead of
        // being dropped, so the angles of triangle t still start at 3 * t.
        bool valid = true;
        for (int k = 0; k < 3; ++k)
            valid = valid && tri[k] >= 0 && tri[k] < numNodes;
        for (int k = 0; k < 3; ++k) {
            double& out = angles[3 * static_cast<size_t>(t) + k];
            out = 0.0;
            if (!valid)
                continue;
            const double* p = points + dim * static_cast<size_t>(tri[k]);
            // The other two corners follow cyclically: for k = 2 they are corners 0 and 1. Angle k
            // is therefore the one at corner k.
            const double* q = points + dim * static_cast<size_t>(tri[(k + 1) % 3]);
            const double* r = points + dim * static_cast<size_t>(tri[(k + 2) % 3]);
            // Padded to three components; for dim 2 the last one stays zero.
            double a[3] = {0.0, 0.0, 0.0}, b[3] = {0.0, 0.0, 0.0};
            for (int i = 0; i < dim; ++i) {
                a[i] = q[i] - p[i];
                b[i] = r[i] - p[i];
            }
            out = mutAngleBetweenVectors(dim, a, b);
        }
    }
    return angles;
}

// Node neighbours from the edge list in compressed form: the neighbours of
// node n are list[offsets[n] .. offsets[n + 1] - 1], in edge order.
struct NeighbourLists {
    // Holds one entry more than there are nodes, so the range end offsets[n + 1] also exists for
    // the last node.
    std::vector<int> offsets;
    // Each edge is entered twice, once from either end, so an edge listed twice makes its nodes
    // neighbours twice.
    std::vector<int> list;
};

// False when there is no edge list; throws 97 for an edge naming no node.
bool buildNeighbours(int numNodes, int numEdges, const int* edges, NeighbourLists& out)
{
    if (edges == nullptr || numNodes <= 0)
        return false;
    // Degrees are counted one slot too far to the right so that the running sum below turns them
    // into start positions. For 3 nodes with edges (0,1) and (1,2) the counts are 0, 1, 2, 1 and
    // the offsets become 0, 1, 3, 4.
    out.offsets.assign(static_cast<size_t>(numNodes) + 1, 0);
    for (int e = 0; e < 2 * numEdges; ++e) {
        // Both ends of all edges are checked here, before the second loop over the edges uses them
        // as indices unchecked.
        if (edges[e] < 0 || edges[e] >= numNodes)
            throw 97;
        ++out.offsets[static_cast<size_t>(edges[e]) + 1];
    }
    for (int n = 0; n < numNodes; ++n)
        out.offsets[static_cast<size_t>(n) + 1] += out.offsets[static_cast<size_t>(n)];
    out.list.resize(static_cast<size_t>(out.offsets.back()));
    // Next free slot of each node. It is a copy because the filling advances it, while the offsets
    // must keep pointing at the starts.
    std::vector<int> fill(out.offsets.begin(), out.offsets.end() - 1);
    for (int e = 0; e < numEdges; ++e) {
        const int a = edges[2 * e], b = edges[2 * e + 1];
        out.list[static_cast<size_t>(fill[static_cast<size_t>(a)]++)] = b;
        out.list[static_cast<size_t>(fill[static_cast<size_t>(b)]++)] = a;
    }
    return true;
}

// The moving nodes with their one-ring as a compact local problem: moving
// nodes first (in the order given), then every other neighbour of a moving
// node in ascending node order.  Throws 111 for a node outside the map or
// given twice.
struct LocalPatch {
    std::vector<int> nodes;      // local -> map node
    std::vector<int> offsets;    // count + 1
    std::vector<int> neighbours; // local indices
};

void buildPatch(int count, const int* given, int numNodes, const NeighbourLists& lists, LocalPatch& patch)
{
    // Maps a map node to its local index, with -1 for none yet. It also detects a node given
    // twice.
    std::vector<int> localOf(static_cast<size_t>(numNodes), -1);
    patch.nodes.assign(given, given + count);
    for (int i = 0; i < count; ++i) {
        const int n = given[i];
        // The range tests must come first, since they guard the lookup in localOf.
        if (n < 0 || n >= numNodes || localOf[static_cast<size_t>(n)] >= 0)
            throw 111;
        localOf[static_cast<size_t>(n)] = i;
    }
    std::vector<int> ring;
    for (int i = 0; i < count; ++i)
        for (int k = lists.offsets[static_cast<size_t>(given[i])]; k < lists.offsets[static_cast<size_t>(given[i]) + 1];
             ++k) {
            const int m = lists.list[static_cast<size_t>(k)];
            // Moving nodes already have a local index and stay out of the ring. Others may be
            // pushed several times, as they get their index only after sorting and removing
            // duplicates.
            if (localOf[static_cast<size_t>(m)] < 0)
                ring.push_back(m);
        }
    std::sort(ring.begin(), ring.end());
    ring.erase(std::unique(ring.begin(), ring.end()), ring.end());
    // Ring nodes are numbered from count upwards. With given nodes 5, 2 and ring nodes 1, 7 the
    // local order is 5, 2, 1, 7, so local index 2 means map node 1.
    for (int m : ring) {
        localOf[static_cast<size_t>(m)] = static_cast<int>(patch.nodes.size());
        patch.nodes.push_back(m);
    }
    // Only the moving nodes get a neighbour range. Ring nodes appear as neighbours but have no
    // list of their own.
    patch.offsets.assign(static_cast<size_t>(count) + 1, 0);
    patch.neighbours.clear();
    for (int i = 0; i < count; ++i) {
        for (int k = lists.offsets[static_cast<size_t>(given[i])]; k < lists.offsets[static_cast<size_t>(given[i]) + 1];
             ++k)
            patch.neighbours.push_back(localOf[static_cast<size_t>(lists.list[static_cast<size_t>(k)])]);
        patch.offsets[static_cast<size_t>(i) + 1] = static_cast<int>(patch.neighbours.size());
    }
}

}  // namespace

// ---- length scale and conditioning

int QorTriangleMap::ComputeLengthScaleFactor()
{
    return qorTriMapReportingCodes("QorTriangleMap::ComputeLengthScaleFactor", faceId, [this]() {
        const size_t n = static_cast<size_t>(numNodes > 0 ? numNodes : 0);
        // A new array starts with the neutral factor, so it holds usable values even if a check
        // further down throws.
        if (lengthScaleFactor == nullptr && n > 0) {
            lengthScaleFactor = newArray(n);
            std::fill(lengthScaleFactor, lengthScaleFactor + n, 1.0);
        }
        // Comes before the checks on purpose: with option 0 a failing call leaves all factors at
        // 1, while with other options it leaves the earlier ones. A successful call overwrites
        // them in either case.
        if (sizeControlOption == 0 && lengthScaleFactor != nullptr)
            std::fill(lengthScaleFactor, lengthScaleFactor + n, 1.0);
        if (coords3d == nullptr || paramCoords == nullptr)
            throw 96;
        if (edges == nullptr)
            throw 97;
        // The factor is total parameter length over total 3-D length around a node, not a mean of
        // edge ratios. Two edges of 2-D length 1 and 1 and 3-D length 1 and 3 give 2 / 4 = 0.5,
        // where the mean of the ratios would be 0.67.
        std::vector<double> sum2d(n, 0.0), sum3d(n, 0.0);
        for (int e = 0; e < numEdges; ++e) {
            const size_t a = static_cast<size_t>(edges[2 * e]), b = static_cast<size_t>(edges[2 * e + 1]);
            const double l2 = distance(paramCoords + 2 * a, paramCoords + 2 * b, 2);
            const double l3 = distance(coords3d + 3 * a, coords3d + 3 * b, 3);
            sum2d[a] += l2;
            sum2d[b] += l2;
            sum3d[a] += l3;
            sum3d[b] += l3;
        }
        // A node without measurable 3-D length around it has no ratio; it
        // takes the neutral factor.
        for (size_t i = 0; i < n; ++i)
            lengthScaleFactor[i] = sum3d[i] >= 1e-5 ? sum2d[i] / sum3d[i] : 1.0;
        return 0;
    });
}

double QorTriangleMap::GetLengthScaleFactor(int node)
{
    if (lengthScaleFactor == nullptr)
        ComputeLengthScaleFactor();
    // A map without nodes gets no array even from the call above, so the pointer has to be tested
    // again.
    if (lengthScaleFactor == nullptr)
        throw 96;
    return lengthScaleFactor[node];
}

int QorTriangleMap::ComputeFrobeniusNormCondition()
{
    return qorTriMapReportingCodes("QorTriangleMap::ComputeFrobeniusNormCondition", faceId, [this]() {
        // Released first, so that a throw or an early return leaves null and not values of an
        // earlier state. GetInverseMeanCondition then yields 0.
        releaseArray(frobeniusCondition);
        if (numNodes <= 0)
            return 0;
        // Angles already present are reused as they are, so they must belong to the current
        // coords3d.
        if (triangle3DAngles == nullptr)
            Compute3DInteriorAngles();
        // Compute3DInteriorAngles returns 0 even when coords3d is missing and no array was made,
        // so the pointer is tested and not its return code.
        if (triangle3DAngles == nullptr || paramCoords == nullptr)
            throw 96;
        if (triangles == nullptr && numTriangles > 0)
            throw 97;
        const size_t n = static_cast<size_t>(numNodes);
        std::vector<double> sum(n, 0.0);
        std::vector<int> count(n, 0);
        for (int t = 0; t < numTriangles; ++t) {
            // A triangle with a negative corner enters neither the sums nor the counts.
            const int* tri = triangles + 3 * static_cast<size_t>(t);
            if (tri[0] < 0 || tri[1] < 0 || tri[2] < 0)
                continue;
            const double* p0 = paramCoords + 2 * static_cast<size_t>(tri[0]);
            const double* p1 = paramCoords + 2 * static_cast<size_t>(tri[1]);
            const double* p2 = paramCoords + 2 * static_cast<size_t>(tri[2]);
            const double* angle = triangle3DAngles + 3 * static_cast<size_t>(t);
            // Twice the signed area in the parameter plane. It is negative for a clockwise
            // triangle, which also turns the sign of w.
            const double g = (p1[0] - p0[0]) * (p2[1] - p0[1]) - (p1[1] - p0[1]) * (p2[0] - p0[0]);
            double w = 0.0;
            // Zero angles also come from cornerAngles for invalid triangles. A flat triangle
            // contributes w = 0 but is still counted, so it lowers the mean at its nodes.
            bool flat = false;
            for (int k = 0; k < 3; ++k)
                flat = flat || angle[k] == 0.0 || angle[k] == 180.0 || angle[k] == 360.0;
            if (!flat) {
                // Returns 0 where the tangent vanishes, to avoid dividing by zero. At 90 degrees
                // the tangent is huge but finite in double, so the result is close to 0 as wanted.
                auto cot = [](double degrees) {
                    const double t = std::tan(degrees * (kPi / 180.0));
                    return std::fabs(t) > kTiny ? 1.0 / t : 0.0;
                };
                auto sq = [](const double* a, const double* b) {
                    return (a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]);
                };
                // Each 3-D angle is paired with the squared parameter length of the opposite side.
                // For corners (0,0), (1,0), (0,1) and 3-D angles 90, 45, 45 this gives 0 * 2 + 1 *
                // 1 + 1 * 1 = 2, and with g = 1 w stays 2. Any triangle of the same shape and
                // positive orientation in both spaces gives 2.
                w = cot(angle[0]) * sq(p2, p1) + cot(angle[1]) * sq(p2, p0) + cot(angle[2]) * sq(p1, p0);
                // With a parameter area near zero the sum stays undivided.
                if (std::fabs(g) > kTiny)
                    w /= g;
            }
            for (int k = 0; k < 3; ++k) {
                sum[static_cast<size_t>(tri[k])] += w;
                ++count[static_cast<size_t>(tri[k])];
            }
        }
        frobeniusCondition = newArray(n);
        // The factor 2 scales the mean so that 1 means undistorted triangles around the node. A
        // node without triangles has sum 0 and gets 0.
        for (size_t i = 0; i < n; ++i)
            frobeniusCondition[i] = sum[i] / (count[i] > 0 ? 2.0 * count[i] : 1.0);
        return 0;
    });
}

double QorTriangleMap::GetInverseMeanCondition()
{
    // Computes nothing itself: ComputeFrobeniusNormCondition has to run first, otherwise the
    // answer is 0.
    if (numNodes <= 0 || frobeniusCondition == nullptr)
        return 0.0;
    double mean = 0.0;
    for (int i = 0; i < numNodes; ++i)
        mean += frobeniusCondition[i];
    mean /= numNodes;
    // This is the reciprocal of the mean, not the mean of reciprocals: conditions 1 and 3 give 1 /
    // 2 = 0.5. A zero mean gives 0 instead of a division by zero.
    return mean != 0.0 ? 1.0 / mean : 0.0;
}

// ---- angles, areas, centroid

int QorTriangleMap::Compute3DInteriorAngles()
{
    return qorTriMapReportingCodes("QorTriangleMap::Compute3DInteriorAngles", faceId, [this]() {
        // Without coordinates the call succeeds but leaves the array null, so callers must test
        // triangle3DAngles itself.
        releaseArray(triangle3DAngles);
        if (coords3d == nullptr)
            return 0;
        if (triangles == nullptr && numTriangles > 0)
            throw 97;
        triangle3DAngles = cornerAngles(numTriangles, triangles, numNodes, coords3d, 3);
        return 0;
    });
}

int QorTriangleMap::Compute2DInteriorAngles()
{
    return qorTriMapReportingCodes("QorTriangleMapSizeControl::Compute2DInteriorAngles", faceId, [this]() {
        // As in the 3-D case, the old angles are gone even when no new ones can be made.
        releaseArray(triangle2DAngles);
        if (paramCoords == nullptr)
            return 0;
        if (triangles == nullptr && numTriangles > 0)
            throw 97;
        triangle2DAngles = cornerAngles(numTriangles, triangles, numNodes, paramCoords, 2);
        return 0;
    });
}

void QorTriangleMap::Compute3DArea(double* area)
{
    *area = 0.0;
    // No triangles means area 0 and no error, even if the coordinates are missing as well.
    // Otherwise a missing array is reported by throwing straight to the caller.
    if (numTriangles <= 0)
        return;
    if (coords3d == nullptr)
        throw 96;
    if (triangles == nullptr)
        throw 97;
    double sum = 0.0;
    for (int t = 0; t < numTriangles; ++t) {
        const int* tri = triangles + 3 * static_cast<size_t>(t);
        const double* p0 = coords3d + 3 * static_cast<size_t>(tri[0]);
        const double* p1 = coords3d + 3 * static_cast<size_t>(tri[1]);
        const double* p2 = coords3d + 3 * static_cast<size_t>(tri[2]);
        const double a[3] = {p1[0] - p0[0], p1[1] - p0[1], p1[2] - p0[2]};
        const double b[3] = {p2[0] - p0[0], p2[1] - p0[1], p2[2] - p0[2]};
        // The cross product's length is twice the triangle area. Being unsigned, it makes the sum
        // independent of the triangles' orientation.
        const double c[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
        sum += 0.5 * std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]);
    }
    *area = sum;
}

int QorTriangleMap::Compute2DArea(double* area)
{
    *area = 0.0;
    // Missing parameter coordinates are reported by -1 and not by a throw, and this is tested
    // before the triangle count.
    if (paramCoords == nullptr)
        return -1;
    if (numTriangles <= 0)
        return 0;
    if (triangles == nullptr)
        throw 97;
    double sum = 0.0;
    for (int t = 0; t < numTriangles; ++t) {
        const int* tri = triangles + 3 * static_cast<size_t>(t);
        const double* p0 = paramCoords + 2 * static_cast<size_t>(tri[0]);
        const double* p1 = paramCoords + 2 * static_cast<size_t>(tri[1]);
        const double* p2 = paramCoords + 2 * static_cast<size_t>(tri[2]);
        // The area is signed: corners (0,0), (1,0), (0,1) add 0.5, and the same triangle with its
        // last two corners swapped adds -0.5. Folded-over triangles thus reduce the total.
        sum += 0.5 * ((p1[0] - p0[0]) * (p2[1] - p0[1]) - (p1[1] - p0[1]) * (p2[0] - p0[0]));
    }
    *area = sum;
    return 0;
}

// Plain mean of the node positions, not weighted by area, so densely meshed regions pull it
// towards them. Returns the number of nodes averaged, 0 for an empty map.
int QorTriangleMap::ComputeCentroid(double* out)
{
    out[0] = out[1] = out[2] = 0.0;
    if (numNodes <= 0)
        return 0;
    if (coords3d == nullptr)
        throw 96;
    for (size_t i = 0; i < static_cast<size_t>(numNodes); ++i)
        for (int c = 0; c < 3; ++c)
            out[c] += coords3d[3 * i + static_cast<size_t>(c)];
    for (int c = 0; c < 3; ++c)
        out[c] /= numNodes;
    return numNodes;
}

// ---- axis of the node normals

bool QorTriangleMap::FitAxisFromNormals(double target, double tolerance, double* offset, bool* within,
                                        double* sumSquares, double* centroid, double* axis, double* meanRadius)
{
    // The return value only tells that a fit was tried. It is true as well for a failed fit or an
    // offset out of range, so callers need `within` for the verdict. Each output pointer may be
    // null.
    if (nodeNormals == nullptr || numNodes <= 0)
        return false;
    if (coords3d == nullptr)
        throw 96;
    double fittedOffset = 0.0, point[3] = {0.0, 0.0, 0.0}, direction[3] = {0.0, 0.0, 0.0};
    // The normals' tips fitted by a plane through unit weights: its normal is
    // the axis direction, and a point on the axis comes from the positions.
    const bool fitted =
        mutFitRotationAxis(numNodes, nullptr, coords3d, nodeNormals, point, direction, &fittedOffset) == 0;
    // Offset, centroid and axis are handed out before the verdict, so the caller also receives
    // them for a rejected fit.
    if (offset != nullptr)
        *offset = fittedOffset;
    if (centroid != nullptr)
        std::copy(point, point + 3, centroid);
    if (axis != nullptr)
        std::copy(direction, direction + 3, axis);
    // A failed fit has no axis to compare with.
    const bool inside =
        fitted && (target < 0.0 || (target - tolerance < fittedOffset && fittedOffset < target + tolerance));
    // A negative target accepts any offset of a successful fit. Otherwise both bounds are strict:
    // target 0 with tolerance 0.1 accepts 0.05 but not 0.1, and tolerance 0 accepts nothing.
    if (within != nullptr)
        *within = inside;
    // From here on a rejected fit leaves sumSquares and meanRadius untouched.
    if (!inside)
        return true;
    // Adds to the caller's value, so it must be initialised; this allows a residual to be summed
    // over several calls.
    if (sumSquares != nullptr)
        *sumSquares += mutPlaneResidual(numNodes, nullptr, nodeNormals, direction, fittedOffset);
    if (meanRadius != nullptr) {
        // Squared length of the direction. Dividing by it below makes the projection correct for a
        // direction that is not of unit length.
        const double a2 = direction[0] * direction[0] + direction[1] * direction[1] + direction[2] * direction[2];
        double sum = 0.0;
        for (size_t i = 0; i < static_cast<size_t>(numNodes); ++i) {
            double r[3];
            for (int c = 0; c < 3; ++c)
                r[c] = coords3d[3 * i + static_cast<size_t>(c)] - point[c];
            // With a practically zero direction nothing is projected out, and r stays the full
            // distance vector from the point.
            if (a2 >= 1e-12) {
                // Removes the part along the axis, leaving the perpendicular from the axis to the
                // node. For direction (0,0,2) and r = (3,4,5), a2 is 4 and along is 2.5, so r
                // becomes (3,4,0) and the radius 5.
                const double along = (r[0] * direction[0] + r[1] * direction[1] + r[2] * direction[2]) / a2;
                for (int c = 0; c < 3; ++c)
                    r[c] -= along * direction[c];
            }
            sum += std::sqrt(r[0] * r[0] + r[1] * r[1] + r[2] * r[2]);
        }
        *meanRadius = sum / numNodes;
    }
    return true;
}

bool QorTriangleMap::IsCylindrical(double offsetTolerance, double maxSumSquares, double* centroid, double* axis,
                                   double* meanRadius)
{
    // Must start at zero because FitAxisFromNormals adds to it.
    double offset = 0.0, sumSquares = 0.0;
    bool within = false;
    // Target 0 because the normals of a cylinder are perpendicular to its axis, so their tips lie
    // in a plane through the origin.
    if (!FitAxisFromNormals(0.0, offsetTolerance, &offset, &within, &sumSquares, centroid, axis, meanRadius))
        return false;
    // Testing `within` is essential: for a rejected fit sumSquares is still 0 and would pass the
    // residual limit.
    return within && maxSumSquares > sumSquares;
}

// ---- flat corners at the boundary

void QorTriangleMap::CollectFlatCornerTriangles(std::set<int>& flat)
{
    // Recomputed on each call, so the angles follow the current paramCoords.
    Compute2DInteriorAngles();
    if (triangle2DAngles == nullptr || numTriangles <= 0)
        return;
    if (triangleNeighbours == nullptr)
        throw 97;
    // A triangle already in the set counts as outside, so the search works its way inwards from
    // the boundary. Entries the caller put into the set beforehand act the same way.
    auto outer = [&](int neighbour) { return neighbour == kNoNeighbour || flat.count(neighbour) != 0; };
    // Each pass but the last adds at least one triangle, so numTriangles passes are enough. Later
    // triangles of a pass already see those added earlier in it.
    for (int pass = 0; pass < numTriangles; ++pass) {
        bool added = false;
        for (int t = 0; t < numTriangles; ++t) {
            if (flat.count(t) != 0)
                continue;
            const int* nb = triangleNeighbours + 3 * static_cast<size_t>(t);
            // `inner` names a unique side only when exactly two sides are outer. Neighbours -99,
            // 4, -99 give outerSides 2 and inner 1, so the angle at corner 1 is compared. With
            // three outer sides it stays -1, and the test on outerSides keeps it from being used
            // as an index.
            int inner = -1, outerSides = 0;
            for (int k = 0; k < 3; ++k) {
                if (outer(nb[k]))
                    ++outerSides;
                else
                    inner = k;
            }
            // Side k lies opposite corner k: the two outer sides meet at the
            // corner facing the inner side.
            if (outerSides == 2 && triangle2DAngles[3 * static_cast<size_t>(t) + static_cast<size_t>(inner)] > 158.0) {
                flat.insert(t);
                added = true;
            }
        }
        if (!added)
            break;
    }
}

// ---- smoothing

int QorTriangleMap::SmoothNodePositions(int count, const int* nodes)
{
    // Done before any check, so the caches are cleared even when the call moves nothing or fails.
    clearCaches();
    if (coords3d == nullptr)
        return 0;
    try {
        if (count > 0 && nodes == nullptr)
            throw 111;
        NeighbourLists lists;
        if (!buildNeighbours(numNodes, numEdges, edges, lists))
            return 1;
        LocalPatch patch;
        buildPatch(count > 0 ? count : 0, nodes, numNodes, lists, patch);
        // Smoothing works on a copy of the patch, so coords3d is unchanged if anything throws
        // before the results are copied back.
        std::vector<double> points(3 * patch.nodes.size());
        for (size_t i = 0; i < patch.nodes.size(); ++i)
            std::copy(coords3d + 3 * static_cast<size_t>(patch.nodes[i]),
                      coords3d + 3 * static_cast<size_t>(patch.nodes[i]) + 3, points.data() + 3 * i);
        // The count covers only the leading, moving points; the ring points after them supply the
        // surrounding positions.
        const int status = laplaceSmoothAdjacency(3, count > 0 ? count : 0, points.data(), patch.offsets.data(),
                                                  patch.neighbours.data(), 100, false);
        // Local index i is given node i, because buildPatch puts the moving nodes first. Ring
        // positions are not written back, while the moving ones are, whatever the status.
        for (int i = 0; i < count; ++i)
            std::copy(points.data() + 3 * static_cast<size_t>(i), points.data() + 3 * static_cast<size_t>(i) + 3,
                      coords3d + 3 * static_cast<size_t>(nodes[i]));
        DebugDisplay(0);
        return status;
    } catch (...) {
        // Integer codes such as 97 and 111 all become the return value 1. Other exceptions are
        // passed on, and the bare throw works only inside this handler.
        int code = 0;
        if (!qorIntegerCodeOfCurrentException(code))
            throw;
        return 1;
    }
}

int QorTriangleMap::SmoothNodeValues(int count, const int* nodes, double* values)
{
    // Null selects the map's own grading2d, which is then smoothed in place. If that is empty
    // there is nothing to do, and this counts as success.
    if (values == nullptr) {
        if (grading2d.empty())
            return 0;
        values = grading2d.data();
    }
    try {
        if (count > 0 && nodes == nullptr)
            throw 111;
        NeighbourLists lists;
        if (!buildNeighbours(numNodes, numEdges, edges, lists))
            return 1;
        LocalPatch patch;
        buildPatch(count > 0 ? count : 0, nodes, numNodes, lists, patch);
        // Uses the same three doubles per node as the positions, with the value in the first and
        // zeros in the other two. The read-back below must therefore use 3 * i as well, although
        // the dimension passed is 1.
        std::vector<double> points(3 * patch.nodes.size(), 0.0);
        for (size_t i = 0; i < patch.nodes.size(); ++i)
            points[3 * i] = values[patch.nodes[i]];
        const int status = laplaceSmoothAdjacency(1, count > 0 ? count : 0, points.data(), patch.offsets.data(),
                                                  patch.neighbours.data(), 0, false);
        for (int i = 0; i < count; ++i)
            values[nodes[i]] = points[3 * static_cast<size_t>(i)];
        return status;
    } catch (...) {
        int code = 0;
        if (!qorIntegerCodeOfCurrentException(code))
            throw;
        return 1;
    }
}

// Smooths the values at the neighbours of the given nodes, not at the nodes themselves. A given
// node changes only if it is also a neighbour of another one and not on the boundary.
int QorTriangleMap::SmoothNeighbourValues(int count, const int* nodes, double* values)
{
    try {
        NeighbourLists lists;
        if (!buildNeighbours(numNodes, numEdges, edges, lists))
            return 1;
        if (boundaryNodes == nullptr)
            throw 97;
        // One flag per node, so the ring loop need not search the boundary list for every
        // neighbour.
        std::vector<char> onBoundary(static_cast<size_t>(numNodes), 0);
        for (int i = 0; i < numBoundaryNodes; ++i)
            onBoundary[static_cast<size_t>(boundaryNodes[i])] = 1;
        if (count > 0 && nodes == nullptr)
            throw 111;
        // The set matters beyond ordering: neighbours shared by several given nodes must appear
        // once, as buildPatch throws 111 for a node given twice.
        std::set<int> ring;
        for (int i = 0; i < count; ++i) {
            const int n = nodes[i];
            if (n < 0 || n >= numNodes)
                throw 111;
            for (int k = lists.offsets[static_cast<size_t>(n)]; k < lists.offsets[static_cast<size_t>(n) + 1]; ++k) {
                const int m = lists.list[static_cast<size_t>(k)];
                if (onBoundary[static_cast<size_t>(m)] == 0)
                    ring.insert(m);
            }
        }
        const std::vector<int> moving(ring.begin(), ring.end());
        // An empty ring passes count 0 and changes no value. Any non-zero status is reduced to 1.
        return SmoothNodeValues(static_cast<int>(moving.size()), moving.data(), values) == 0 ? 0 : 1;
    } catch (...) {
        int code = 0;
        if (!qorIntegerCodeOfCurrentException(code))
            throw;
        return 1;
    }
}

// ---- topology export

void QorTriangleMap::ExportTopology(std::map<int, std::vector<int>>& triangleMap,
                                    std::map<int, std::set<int>>& nodeTriangles,
                                    std::map<int, std::vector<double>>& nodeMap,
                                    std::map<int, std::set<int>>& neighbourMap)
{
    // Cleared before the checks, so an empty map or a throw leaves empty results and not those of
    // an earlier export.
    triangleMap.clear();
    nodeTriangles.clear();
    nodeMap.clear();
    neighbourMap.clear();
    if (numTriangles <= 0)
        return;
    if (triangles == nullptr)
        throw 97;
    if (coords3d == nullptr)
        throw 96;
    for (int t = 0; t < numTriangles; ++t) {
        // Exported triangle and node numbers start at 1, one above the internal indices.
        std::vector<int>& corners = triangleMap[t + 1];
        for (int k = 0; k < 3; ++k) {
            const int n = triangles[3 * static_cast<size_t>(t) + static_cast<size_t>(k)];
            const double* p = coords3d + 3 * static_cast<size_t>(n);
            // Keeps the entry made by the first triangle that uses the node. A node used by no
            // triangle appears in none of the maps.
            nodeMap.try_emplace(n + 1, std::vector<double>{p[0], p[1], p[2]});
            corners.push_back(n + 1);
            nodeTriangles[n + 1].insert(t + 1);
        }
    }
    // Neighbours come from shared triangles, so no edge list is needed. With exported triangles
    // (1,2,3) and (2,4,3), node 2 belongs to both and gets the neighbours 1, 3 and 4; the set
    // absorbs the second 3.
    for (const auto& [node, owners] : nodeTriangles) {
        std::set<int>& ring = neighbourMap[node];
        for (int t : owners)
            for (int k = 0; k < 3; ++k) {
                // The owner number is taken back to the internal index with t - 1, and the corner
                // found is raised again by 1 to match the exported node numbers.
                const int other = triangles[3 * static_cast<size_t>(t - 1) + static_cast<size_t>(k)] + 1;
                if (other != node)
                    ring.insert(other);
            }
    }
}
