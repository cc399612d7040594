// Curvature filtering, edge swaps and curvature output of the triangle map.
#include "QorTriMapSizeControl.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "CAppWorkSpace.h"
#include "IMeshFace.h"
#include "SM_alloc.h"
#include "mutAngles.h"
#include "mutElementMeasures.h"
#include "mutSegmentCrossings.h"
#include "qorDebugResults.h"
#include "qorErrorReport.h"
#include "qorOptionCache.h"
#include "qorReportChannels.h"
#include "qor_error.h"

namespace {

constexpr int kEntitySurface = 1;
// The curvature filter and the three swap loops share this limit. Each stops earlier once a pass
// changes nothing; at the limit the outcome of the last pass stands, even if another pass would
// still change something.
constexpr int kMaxPasses = 10;
// Floor for the new smallest angle in swapAngleRatio: at or below it the ratio becomes DBL_MAX,
// which avoids dividing by zero and makes swapEdges refuse the swap.
constexpr double kTiny23 = 1.1920928955078125e-7;  // 2^-23

// Reports an integer code in flight under `where` and answers it; any other
// exception passes on.
int reportIntegerCode(const char* where, int faceId)
{
    // Must be called from inside a catch block, because both the lookup and the bare rethrow work
    // on the exception being handled. Callers return the answered code as their own result.
    int code = 0;
    if (!qorIntegerCodeOfCurrentException(code))
        throw;
    REPORT_WARNING(where, code, faceId, kEntitySurface);
    return code;
}

// Whether triangle t runs p -> q -> r (cyclically).
bool runs(const int* tri, int p, int q, int r)
{
    // The match ignores the starting corner but keeps the direction: for triangle (5, 7, 9), 7 ->
    // 9 -> 5 matches and 9 -> 7 -> 5 does not. rewritePair relies on this to learn the orientation
    // of a pair.
    for (int k = 0; k < 3; ++k)
        if (tri[k] == p && tri[(k + 1) % 3] == q && tri[(k + 2) % 3] == r)
            return true;
    return false;
}

// The four nodes of an edge's quadrilateral: a, b from the edge, x and y
// opposite it in t1 and t2.
struct EdgeQuad {
    int t1, t2, a, b, x, y;
};

// Prints the radii, eight to a line.
void printRadii(const double* radius, int n)
{
    for (int i = 0; i < n; ++i) {
        std::printf(" %g ", radius[i]);
        if ((i + 1) % 8 == 0)
            std::printf("\n");
    }
    std::printf("\n");
    std::fflush(stdout);
}

// The candidate edge's corner of a triangle: the corner of the largest angle.
int largestCorner(const double* angle)
{
    // Strict comparisons send ties to the higher corner: (70, 70, 40) gives 1 and (60, 60, 60)
    // gives 2. The answer is a local corner 0 to 2, which candidateEdge turns into the opposite
    // edge.
    if (angle[0] > angle[1])
        return angle[0] > angle[2] ? 0 : 2;
    return angle[1] > angle[2] ? 1 : 2;
}

}  // namespace

// ---------------------------------------------------------------- filtering

int QorTriMapSizeControl::FilterCurvature()
{
    // Smooths minRadius in place by repeated weighted averaging over the mesh edges. After the
    // initial cap a node's radius can only fall or stay, so small radii spread outwards while
    // large ones are pulled down. Answers 0 on success, the integer code of a reported failure, or
    // 1 for any other exception.
    try {
        const int n = numNodes;
        const int nb = numBoundaryNodes;
        // With boundary nodes only there is nothing to average. This exit comes before the cap, so
        // the radii stay exactly as they were.
        if (n == nb)
            return 0;
        double h = 0.0;
        if (CAppWorkSpace::hasInstance()) {
            if (IMeshFace* face = CAppWorkSpace::getInstance()->findMeshFace(faceId))
                face->queryElementSize(&h);
        }
        const double ratio = qorOptionCache::getMinElementSizeRatio();

        std::printf(" Before filter curvature m_iNumPoints = %i, m_iNumBdryPoints = %i,m_iNumEdges =%i \n", n, nb,
                    numEdges);
        if (minRadius != nullptr)
            printRadii(minRadius, n);
        else
            std::fflush(stdout);
        // Checked before anything is written, so a missing array leaves minRadius untouched. A
        // missing boundary list matters only when there are boundary nodes.
        if (edges == nullptr || minRadius == nullptr || coords3d == nullptr || nodeNormals == nullptr ||
            (nb > 0 && boundaryNodes == nullptr))
            throw 97;

        // Radii are capped at three face sizes; an unknown face size (no face)
        // leaves them uncapped rather than wiping them to zero.
        const double cap = h > 0.0 ? 3.0 * h : 1e300;
        const size_t count = static_cast<size_t>(n);
        std::vector<double> filtered(count), weight(count);
        std::vector<char> fixed(count, 0);
        // Boundary nodes keep their capped radius through all passes, yet they still contribute to
        // the averages of their neighbours. Indices outside the node range are ignored.
        for (int k = 0; k < nb; ++k) {
            const int node = boundaryNodes[k];
            if (node >= 0 && node < n)
                fixed[static_cast<size_t>(node)] = 1;
        }
        double lo = 0.0, hi = 0.0;
        for (size_t i = 0; i < count; ++i) {
            // With a face size of 2 the cap is 6, so a radius of 50 enters the filter as 6 and a
            // radius of 4 stays 4. The spread hi - lo is taken after the cap.
            filtered[i] = std::min(minRadius[i], cap);
            lo = i == 0 ? filtered[i] : std::min(lo, filtered[i]);
            hi = i == 0 ? filtered[i] : std::max(hi, filtered[i]);
        }
        if (h > 0.0) {
            // This only decides whether a message is printed; the filter below runs either way.
            // With h = 2 and ratio = 0.1, hoff is 6 - 0.6 = 5.4, and the message appears once the
            // spread exceeds 0.96 * 5.4 = 5.184.
            const double hoff = 3.0 * h - ratio * 3.0 * h;
            if (0.96 * hoff < hi - lo)
                std::printf(
                    " -----> Transition iFaceID = %i, dMaxDeltaCurvatureOff = %g, dMaxDeltaCurvature = %g \n",
                    faceId, hoff, hi - lo);
        }

        for (int pass = 0; pass < kMaxPasses; ++pass) {
            // During a pass minRadius serves as the accumulator of weighted neighbour radii, while
            // filtered holds the values from before the pass. Reading only filtered makes the
            // result independent of the edge order.
            std::fill(weight.begin(), weight.end(), 0.0);
            std::fill(minRadius, minRadius + n, 0.0);
            for (int e = 0; e < numEdges; ++e) {
                const int a = edges[2 * e], b = edges[2 * e + 1];
                if (a < 0 || a >= n || b < 0 || b >= n)
                    continue;
                const double* pa = coords3d + 3 * static_cast<size_t>(a);
                const double* pb = coords3d + 3 * static_cast<size_t>(b);
                const double* na = nodeNormals + 3 * static_cast<size_t>(a);
                const double* nbv = nodeNormals + 3 * static_cast<size_t>(b);
                double len2 = 0.0, turn2 = 0.0;
                for (int c = 0; c < 3; ++c) {
                    len2 += (pa[c] - pb[c]) * (pa[c] - pb[c]);
                    turn2 += (nbv[c] - na[c]) * (nbv[c] - na[c]);
                }
                // A zero-length edge carries no weight (its ratio is undefined).
                if (!(len2 > 0.0))
                    continue;
                // The weight falls with the squared change of the normal per squared edge length.
                // Equal normals give 1, so flat neighbours count as much as the node itself; turn2
                // = 2 over len2 = 0.1 gives exp(-2), about 0.135, so a sharp turn hardly passes
                // its radius on.
                const double w = std::exp(-0.1 * turn2 / len2);
                weight[static_cast<size_t>(a)] += w;
                minRadius[a] += w * filtered[static_cast<size_t>(b)];
                weight[static_cast<size_t>(b)] += w;
                minRadius[b] += w * filtered[static_cast<size_t>(a)];
            }
            int lowered = 0;
            for (size_t i = 0; i < count; ++i) {
                if (fixed[i]) {
                    minRadius[i] = filtered[i];
                    continue;
                }
                // The node counts with weight 1, which also keeps the divisor positive for a node
                // without usable edges. A radius of 10 with neighbours 1 and 4 at weight 1 gives
                // (10 + 5) / 3 = 5 and is lowered to 5; a radius of 2 there gives 7 / 3 and stays
                // 2.
                const double mean = (filtered[i] + minRadius[i]) / (weight[i] + 1.0);
                if (filtered[i] <= mean) {
                    minRadius[i] = filtered[i];
                } else {
                    minRadius[i] = mean;
                    ++lowered;
                }
            }
            std::printf(" After filter curvature iPass = %i ", pass);
            std::printf(" nSmoothedPts = %i \n", lowered);
            printRadii(minRadius, n);
            // With nothing lowered, minRadius already equals filtered, so a further pass would
            // repeat this one.
            if (lowered == 0)
                break;
            std::copy(minRadius, minRadius + n, filtered.begin());
        }
        return 0;
    } catch (...) {
        // Unlike the swap methods, this handler absorbs exceptions that carry no integer code and
        // answers 1 for them.
        int code = 0;
        if (qorIntegerCodeOfCurrentException(code)) {
            REPORT_WARNING("QorTriMapSizeControl::FilterCurvature", code, faceId, kEntitySurface);
            return code;
        }
        return 1;
    }
}

// ---------------------------------------------------------------- swaps

namespace {

// Per-corner data of the two rewritten triangles follows its node: each new
// corner takes the data the node had in the old triangle of the same index,
// else in the other one.
template <class T>
void carryCornerData(T* data, int width, int t1, int t2, const int old1[3], const int old2[3], const int new1[3],
                     const int new2[3])
{
    // The optional corner arrays may be absent, in which case there is nothing to carry.
    if (data == nullptr)
        return;
    // Both triangles are copied out first because the loop below overwrites the same slots it
    // would otherwise read from. The buffer holds three corners of at most three values, so width
    // must not exceed 3.
    T saved[2][9];
    for (int k = 0; k < 3 * width; ++k) {
        saved[0][k] = data[static_cast<size_t>(width) * 3 * static_cast<size_t>(t1) + k];
        saved[1][k] = data[static_cast<size_t>(width) * 3 * static_cast<size_t>(t2) + k];
    }
    const int* olds[2] = {old1, old2};
    const int* news[2] = {new1, new2};
    const int ts[2] = {t1, t2};
    for (int side = 0; side < 2; ++side) {
        for (int k = 0; k < 3; ++k) {
            const int node = news[side][k];
            int from = -1, corner = -1;
            for (int s = 0; s < 2 && from < 0; ++s) {
                // A node of the old edge lies in both triangles and may have different data in
                // each, so its own side is searched first. When (3, 1, 2) and (7, 2, 1) become (3,
                // 7, 2) and (7, 3, 1), the first triangle keeps its own data for 3 and 2 and takes
                // that of 7 from the second.
                const int which = s == 0 ? side : 1 - side;
                for (int c = 0; c < 3; ++c)
                    if (olds[which][c] == node) {
                        from = which;
                        corner = c;
                        break;
                    }
            }
            if (from < 0)
                continue;
            T* out = data + static_cast<size_t>(width) * (3 * static_cast<size_t>(ts[side]) + k);
            for (int c = 0; c < width; ++c)
                out[c] = saved[from][width * corner + c];
        }
    }
}

// Rewrites the pair by the orientation table; false when neither triangle
// runs the expected way.
bool rewritePair(int* triangles, int* cornerLabels, double* cornerVectors, int t1, int t2, int a, int b, int x,
                        int y)
{
    int* p1 = triangles + 3 * static_cast<size_t>(t1);
    int* p2 = triangles + 3 * static_cast<size_t>(t2);
    // One triangle is enough to fix the orientation, provided the neighbour runs the shared edge
    // the opposite way. A false return comes before any write, so the arrays are then unchanged.
    const bool first = runs(p1, x, a, b);
    if (!first && !runs(p2, y, a, b))
        return false;
    int n1[3], n2[3];
    // Both new triangles contain the diagonal x-y, one with b and one with a, and keep the old
    // direction of travel. The comparison only decides which of them goes into slot t1. For x = 3,
    // y = 7, a = 1, b = 2 and t1 = (3, 1, 2), t1 becomes (3, 7, 2) and t2 becomes (7, 3, 1).
    const bool xLow = x < y;
    if (first) {
        const int A[3] = {x, y, b}, B[3] = {y, x, a};
        std::copy(xLow ? A : B, (xLow ? A : B) + 3, n1);
        std::copy(xLow ? B : A, (xLow ? B : A) + 3, n2);
    } else {
        const int A[3] = {y, x, b}, B[3] = {x, y, a};
        std::copy(xLow ? A : B, (xLow ? A : B) + 3, n1);
        std::copy(xLow ? B : A, (xLow ? B : A) + 3, n2);
    }
    // The old corners must be saved and the corner data moved before the node triples are
    // replaced, since the data is matched by old node numbers.
    const int o1[3] = {p1[0], p1[1], p1[2]}, o2[3] = {p2[0], p2[1], p2[2]};
    carryCornerData(cornerLabels, 1, t1, t2, o1, o2, n1, n2);
    carryCornerData(cornerVectors, 3, t1, t2, o1, o2, n1, n2);
    std::copy(n1, n1 + 3, p1);
    std::copy(n2, n2 + 3, p2);
    return true;
}

}  // namespace

// Replaces the edge by the other diagonal of its two triangles if the angle ratio for the mode
// stays below limit. Answers 0 when swapped, 1 when the swap is refused, and a reported code on
// failure. The edge arrays are not updated here, so a caller doing several swaps passes flags to
// keep each triangle to one rewrite, then rebuilds the topology.
int QorTriMapSizeControl::swapEdges(int mode, int edge, double limit, char* flags)
{
    try {
        if (edges == nullptr || edgeTriangles == nullptr || edgeLocalIndex == nullptr || edge < 0 ||
            edge >= numEdges || paramCoords == nullptr)
            throw 97;
        // A boundary edge has a triangle on one side only and cannot be swapped.
        const int t1 = edgeTriangles[2 * edge], t2 = edgeTriangles[2 * edge + 1];
        if (t1 < 0 || t2 < 0 || t1 >= numTriangles || t2 >= numTriangles)
            return 1;
        if (flags != nullptr && (flags[t1] || flags[t2]))
            return 1;
        const int a = edges[2 * edge], b = edges[2 * edge + 1];
        const int x = triangles[3 * t1 + edgeLocalIndex[2 * edge]];
        const int y = triangles[3 * t2 + edgeLocalIndex[2 * edge + 1]];
        // The two diagonals must meet in parameter space; otherwise the quadrilateral is not
        // convex there and the new triangles would overlap or fold.
        if (!mutSegmentsMeet2D(paramCoords + 2 * a, paramCoords + 2 * b, paramCoords + 2 * x, paramCoords + 2 * y))
            return 1;
        // The ratio is old smallest angle over new smallest angle, so a limit of 0.999 demands an
        // improvement, while 5.0 accepts a new angle down to just above a fifth of the old one.
        if (limit <= swapAngleRatio(mode, edge))
            return 1;
        if (!rewritePair(triangles, triangleNormalLabels, cornerVectors, t1, t2, a, b, x, y))
            throw 97;
        if (flags != nullptr) {
            flags[t1] = 1;
            flags[t2] = 1;
        }
        // Only these two triangles changed shape, so refreshing their entries keeps angle arrays
        // that already exist valid for the next ratio.
        for (const int t : {t1, t2}) {
            const int* tri = triangles + 3 * t;
            if (paramCoords != nullptr && triangle2DAngles != nullptr)
                mutTriangleCornerAngles(2, paramCoords + 2 * tri[0], paramCoords + 2 * tri[1],
                                        paramCoords + 2 * tri[2], triangle2DAngles + 3 * t);
            if (coords3d != nullptr && triangle3DAngles != nullptr)
                mutTriangleCornerAngles(3, coords3d + 3 * tri[0], coords3d + 3 * tri[1], coords3d + 3 * tri[2],
                                        triangle3DAngles + 3 * t);
        }
        // The search structures describe the old triangles.
        clearCaches();
        return 0;
    } catch (...) {
        return reportIntegerCode("TriangleMap::swapEdges", faceId);
    }
}

// Compares the smallest angle along the old edge with the smallest along the new diagonal, in
// space for mode 3 and in the parameter plane for mode 2. Below 1 the swap helps: 5 before and 20
// after gives 0.25. Input that cannot be evaluated gives 1.0, meaning no change. Missing angle
// arrays are computed on first use.
double QorTriMapSizeControl::swapAngleRatio(int mode, int edge)
{
    if (edges == nullptr || edgeTriangles == nullptr || edgeLocalIndex == nullptr || edge < 0 || edge >= numEdges)
        return 1.0;
    const double* points = nullptr;
    const double* angles = nullptr;
    int dim = 0;
    if (mode == 3) {
        if (coords3d == nullptr)
            return 1.0;
        if (triangle3DAngles == nullptr)
            Compute3DInteriorAngles();
        points = coords3d;
        angles = triangle3DAngles;
        dim = 3;
    } else if (mode == 2) {
        if (paramCoords == nullptr)
            return 1.0;
        if (triangle2DAngles == nullptr)
            Compute2DInteriorAngles();
        points = paramCoords;
        angles = triangle2DAngles;
        dim = 2;
    } else {
        return 1.0;
    }
    const int t1 = edgeTriangles[2 * edge], t2 = edgeTriangles[2 * edge + 1];
    if (angles == nullptr || t1 < 0 || t2 < 0 || t1 >= numTriangles || t2 >= numTriangles)
        return 1.0;
    const int a = edges[2 * edge], b = edges[2 * edge + 1];
    const int x = triangles[3 * t1 + edgeLocalIndex[2 * edge]];
    const int y = triangles[3 * t2 + edgeLocalIndex[2 * edge + 1]];

    // Takes the four existing angles at a and b, two in each triangle; the corners at x and y are
    // left out.
    double w = 360.0;
    for (const int t : {t1, t2})
        for (int k = 0; k < 3; ++k) {
            const int node = triangles[3 * t + k];
            if (node == a || node == b)
                w = std::min(w, std::min(angles[3 * t + k], 360.0));
        }

    auto point = [&](int node) { return points + static_cast<size_t>(dim) * static_cast<size_t>(node); };
    auto angleAt = [&](int at, int p, int q) {
        double u[3] = {0.0, 0.0, 0.0}, v[3] = {0.0, 0.0, 0.0};
        for (int c = 0; c < dim; ++c) {
            u[c] = point(p)[c] - point(at)[c];
            v[c] = point(q)[c] - point(at)[c];
        }
        return std::min(mutAngleBetweenVectors(dim, u, v), 360.0);
    };
    // These are the four angles the new diagonal would make at x and y. They are measured from the
    // points because the new triangles do not exist yet.
    const double f = std::min({angleAt(y, x, a), angleAt(x, y, a), angleAt(y, x, b), angleAt(x, y, b)});
    return f > kTiny23 ? w / f : DBL_MAX;
}

// Compares the worse triangle of the pair before and after the swap, a higher quality being
// better. Qualities 0.05 and 0.6 against 0.3 and 0.4 compare as 0.05 < 0.3, so the swap pays. Ties
// answer false, which keeps equal pairs from being swapped back and forth.
bool QorTriMapSizeControl::swapImprovesStretch(int edge)
{
    if (edges == nullptr || edgeTriangles == nullptr || edgeLocalIndex == nullptr || coords3d == nullptr ||
        edge < 0 || edge >= numEdges)
        return false;
    const int t1 = edgeTriangles[2 * edge], t2 = edgeTriangles[2 * edge + 1];
    if (t1 < 0 || t2 < 0 || t1 >= numTriangles || t2 >= numTriangles)
        return false;
    const double* pa = coords3d + 3 * edges[2 * edge];
    const double* pb = coords3d + 3 * edges[2 * edge + 1];
    const double* px = coords3d + 3 * triangles[3 * t1 + edgeLocalIndex[2 * edge]];
    const double* py = coords3d + 3 * triangles[3 * t2 + edgeLocalIndex[2 * edge + 1]];
    const double now = std::min(mutTriangleRadiusQuality3D(pa, pb, px, nullptr),
                                mutTriangleRadiusQuality3D(pa, pb, py, nullptr));
    const double swapped = std::min(mutTriangleRadiusQuality3D(px, py, pa, nullptr),
                                    mutTriangleRadiusQuality3D(px, py, pb, nullptr));
    return now < swapped;
}

// Swaps on triangle quality instead of angles. Every refusal, including a boundary edge or a
// flagged triangle, is raised as code 97 and so also reported as a warning; callers count only 0
// as a swap. Stored angles are not refreshed here.
int QorTriMapSizeControl::minStretchSwapEdges(int edge, char* flags)
{
    try {
        if (edges == nullptr || edgeTriangles == nullptr || edgeLocalIndex == nullptr || edge < 0 ||
            edge >= numEdges)
            throw 97;
        const int t1 = edgeTriangles[2 * edge], t2 = edgeTriangles[2 * edge + 1];
        if (t1 < 0 || t2 < 0 || t1 >= numTriangles || t2 >= numTriangles)
            throw 97;
        if (flags != nullptr && (flags[t1] || flags[t2]))
            throw 97;
        if (!swapImprovesStretch(edge))
            throw 97;
        const int a = edges[2 * edge], b = edges[2 * edge + 1];
        const int x = triangles[3 * t1 + edgeLocalIndex[2 * edge]];
        const int y = triangles[3 * t2 + edgeLocalIndex[2 * edge + 1]];
        if (!rewritePair(triangles, triangleNormalLabels, cornerVectors, t1, t2, a, b, x, y))
            throw 97;
        if (flags != nullptr) {
            flags[t1] = 1;
            flags[t2] = 1;
        }
        clearCaches();
        return 0;
    } catch (...) {
        return reportIntegerCode("TriangleMap::minStretchSwapEdges", faceId);
    }
}

namespace {

// The edge opposite the given corner of triangle t; an edge that is not
// found ends the pass.
template <class Map>
int candidateEdge(Map& map, const int* tri, int corner, int numEdges)
{
    // For corner 0 of triangle (4, 9, 6) this looks up the edge between 9 and 6. With the largest
    // angle at that corner, this is the longest side, whose removal splits the wide angle.
    const int e = map.GetEdgeIndex(tri[(corner + 1) % 3], tri[(corner + 2) % 3]);
    if (e < 0 || e >= numEdges)
        throw -1;
    return e;
}

}  // namespace

// Each pass collects the longest edges of triangles with a small angle, swaps those that improve,
// and rebuilds the topology so that edge numbers are valid again. Answers 1 if an exception ended
// the work, otherwise 0, also when nothing was swapped.
int QorTriMapSizeControl::SwapSmallAngles2d()
{
    int result = 0;
    try {
        if (triangle2DAngles == nullptr)
            Compute2DInteriorAngles();
        if (paramCoords == nullptr)
            throw 97;
        std::vector<char> flags(static_cast<size_t>(std::max(numTriangles, 0)));
        std::vector<int> candidates;
        for (int pass = 0; pass < kMaxPasses; ++pass) {
            candidates.clear();
            for (int t = 0; t < numTriangles; ++t) {
                const int* tri = triangles + 3 * t;
                double angles[3];
                const double smallest = mutTriangleMinAngle(2, paramCoords + 2 * tri[0], paramCoords + 2 * tri[1],
                                                            paramCoords + 2 * tri[2], angles);
                if (smallest < 10.0)
                    candidates.push_back(candidateEdge(*this, tri, largestCorner(angles), numEdges));
            }
            // Two neighbouring triangles can name the same edge, so duplicates are removed;
            // sorting also makes the swaps run in ascending edge order.
            std::sort(candidates.begin(), candidates.end());
            candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
            // Flags last for one pass only: after the rebuild, triangles rewritten earlier may be
            // swapped again.
            std::fill(flags.begin(), flags.end(), 0);
            int swaps = 0;
            for (const int e : candidates) {
                const int t1 = edgeTriangles[2 * e], t2 = edgeTriangles[2 * e + 1];
                if (t1 < 0 || t2 < 0 || flags[static_cast<size_t>(t1)] || flags[static_cast<size_t>(t2)])
                    continue;
                if (swapEdges(2, e, 0.999, flags.data()) == 0)
                    ++swaps;
            }
            if (swaps == 0)
                break;
            // The topology must describe the rewritten triangles, also after
            // the last pass.
            clearTopology();
            Initialize();
        }
    } catch (...) {
        result = 1;
    }
    // The 2D angles are released on success and failure alike, even if they existed before the
    // call; later users have to compute them again.
    SM_free(triangle2DAngles);
    triangle2DAngles = nullptr;
    return result;
}

int QorTriMapSizeControl::SwapPoorTriangles3d()
{
    try {
        if (triangle3DAngles == nullptr)
            Compute3DInteriorAngles();
        if (coords3d == nullptr || triangle3DAngles == nullptr)
            throw 97;
        std::vector<char> flags(static_cast<size_t>(std::max(numTriangles, 0)));
        std::vector<int> candidates;
        for (int pass = 0; pass < kMaxPasses; ++pass) {
            candidates.clear();
            for (int t = 0; t < numTriangles; ++t) {
                const int* tri = triangles + 3 * t;
                const double q = mutTriangleRadiusQuality3D(coords3d + 3 * tri[0], coords3d + 3 * tri[1],
                                                            coords3d + 3 * tri[2], nullptr);
                if (q < 0.1)
                    candidates.push_back(candidateEdge(*this, tri, largestCorner(triangle3DAngles + 3 * t), numEdges));
            }
            std::sort(candidates.begin(), candidates.end());
            candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
            std::fill(flags.begin(), flags.end(), 0);
            int swaps = 0;
            for (const int e : candidates) {
                const int t1 = edgeTriangles[2 * e], t2 = edgeTriangles[2 * e + 1];
                if (t1 < 0 || t2 < 0 || flags[static_cast<size_t>(t1)] || flags[static_cast<size_t>(t2)])
                    continue;
                if (minStretchSwapEdges(e, flags.data()) == 0)
                    ++swaps;
            }
            if (swaps == 0)
                break;
            // The swap leaves the corner angles alone: bring those of the
            // rewritten triangles up to date for the next pass.
            for (int t = 0; t < numTriangles; ++t)
                if (flags[static_cast<size_t>(t)]) {
                    const int* tri = triangles + 3 * t;
                    mutTriangleCornerAngles(3, coords3d + 3 * tri[0], coords3d + 3 * tri[1], coords3d + 3 * tri[2],
                                            triangle3DAngles + 3 * t);
                }
            clearTopology();
            Initialize();
        }
    } catch (...) {
    }
    return 0;
}

// Swaps edges whose chord lies far from the reference map when the other diagonal follows it much
// better. Only a null reference answers 1; missing coordinates count as nothing to do.
int QorTriMapSizeControl::MinimiseDeviation(ITriangleMap* reference)
{
    if (reference == nullptr)
        return 1;
    if (paramCoords == nullptr || coords3d == nullptr)
        return 0;
    std::vector<char> flags(static_cast<size_t>(std::max(numTriangles, 0)));
    // Squared distance between the reference point at the parameter midpoint of p and q and the
    // midpoint of their straight chord. The value is meaningful only when found is true.
    auto gap2 = [&](int p, int q, bool& found) {
        const double u = 0.5 * (paramCoords[2 * p] + paramCoords[2 * q]);
        const double v = 0.5 * (paramCoords[2 * p + 1] + paramCoords[2 * q + 1]);
        double m[3] = {0.0, 0.0, 0.0};
        found = reference->Interpolate2d(u, v, 1, m, 0) == 0;
        double s = 0.0;
        for (int c = 0; c < 3; ++c) {
            const double d = m[c] - 0.5 * (coords3d[3 * p + c] + coords3d[3 * q + c]);
            s += d * d;
        }
        return s;
    };
    for (int pass = 0; pass < kMaxPasses; ++pass) {
        if (edges == nullptr || edgeTriangles == nullptr || edgeLocalIndex == nullptr)
            break;
        std::fill(flags.begin(), flags.end(), 0);
        int swaps = 0;
        for (int e = 0; e < numEdges; ++e) {
            const int t1 = edgeTriangles[2 * e], t2 = edgeTriangles[2 * e + 1];
            if (t1 < 0 || t2 < 0 || flags[static_cast<size_t>(t1)] || flags[static_cast<size_t>(t2)])
                continue;
            bool found = false;
            const double l1 = gap2(edges[2 * e], edges[2 * e + 1], found);
            // The gap is squared, so this threshold corresponds to a distance of about 0.011;
            // closer edges are left alone.
            if (!found || l1 < 1.1920928955078125e-4)
                continue;
            const int x = triangles[3 * t1 + edgeLocalIndex[2 * e]];
            const int y = triangles[3 * t2 + edgeLocalIndex[2 * e + 1]];
            const double l2 = gap2(x, y, found);
            // On squared gaps a factor of 4 means the distance must more than halve: gaps of 0.5
            // and 0.2 give 0.25 > 0.16 and qualify. The loose limit of 5.0 lets closeness to the
            // reference outweigh some loss of angle.
            if (found && l1 > 4.0 * l2 && swapEdges(3, e, 5.0, flags.data()) == 0)
                ++swaps;
        }
        if (swaps == 0)
            break;
        clearTopology();
        Initialize();
    }
    return 0;
}

// ---------------------------------------------------------------- output

void QorTriMapSizeControl::WriteFieldData(int format, const char* name, int dimension, int fieldType)
{
    // Picks one nodal field, computing it first if its array is absent, then writes the mesh and
    // the field. Unsupported types and empty fields return before any output, so no mesh is
    // written without values.
    const int n = std::max(numNodes, 0);
    std::vector<double> values;
    const char* fieldName = "";
    auto take = [&](const double* array) {
        if (array != nullptr && n > 0)
            values.assign(array, array + n);
    };
    switch (fieldType) {
    case 0:
        // Only this field is copied whole from a vector; the others take one value per node from a
        // raw array.
        values = dimension == 2 ? grading2d : size3d;
        fieldName = dimension == 2 ? "grading 2D" : "grading 3D";
        break;
    case 1:
    case 2:
        // One call serves both radii, so a missing maximum array also goes through
        // getMinRadiusOfCurvature. If the array is still null afterwards, take leaves values empty
        // and nothing is written.
        if ((fieldType == 1 ? minRadius : maxRadius) == nullptr && n > 0)
            getMinRadiusOfCurvature(0, 0);
        take(fieldType == 1 ? minRadius : maxRadius);
        fieldName = fieldType == 1 ? "Minimum  Radius Curvature" : "Max. Radius Curvature";
        break;
    case 3:
        if (angleDefect == nullptr && n > 0)
            getGaussCurvature(0);
        take(angleDefect);
        fieldName = "Gauss Curvature";
        break;
    case 4:
        if (meanCurvature == nullptr && n > 0)
            getMeanCurvature(0);
        take(meanCurvature);
        fieldName = "Mean Curvature";
        break;
    case 5:
        if (lengthScaleFactor == nullptr && n > 0)
            GetLengthScaleFactor(0);
        take(lengthScaleFactor);
        fieldName = "Length Scale 3D/2D";
        break;
    default:
        qorLogPrintf("QorTriangleMap::WriteFieldData: Unsupported field type %d\n", fieldType);
        return;
    }
    if (values.empty())
        return;
    std::vector<int> noProperties;
    WriteMesh(format, name, dimension, noProperties);
    if (format != 0) {
        const std::string unvName = std::string(name ? name : "") + ".unv";
        qorWriteUnvElementResults(unvName.c_str(), fieldName, static_cast<int>(values.size()), values.data(), 3, 1,
                                  false);
    } else {
        qorDumpMeshWithMeshIO(name, fieldName, values);
    }
}
