// Size-field corrections and boundary grading of the triangle map: limits
// the growth of the 3-D size field between neighbouring nodes, smooths it,
// caps sizes in thin boundary triangles and derives boundary sizes from the
// boundary edge lengths.
#include "QorTriangleMap.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "CUtilMeshFace.h"
#include "TriangleTopology.h"
#include "qorErrorReport.h"
#include "qorLaplaceKernels.h"
#include "qorMeshToolFactory.h"
#include "qorOptionCache.h"
#include "qor_error.h"

namespace {

// Entity kind handed to the reports next to faceId.
constexpr int kEntitySurface = 1;
// Edges shorter than this are skipped by both size corrections, since each divides by the length
// or by a value proportional to it.
constexpr double kShortEdge = 1.1920928955078125e-7;  // 2^-23
// A longest side no longer than this counts as degenerate, which avoids dividing the area by it.
constexpr double kTiny = 2.220446049250313e-16;       // 2^-52
// Greatest size difference allowed per unit of edge length in computeHVariationCorrection.
constexpr double kMaxVariation = 2.0;

double distance3(const double* a, const double* b)
{
    const double dx = a[0] - b[0], dy = a[1] - b[1], dz = a[2] - b[2];
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

double distance2(const double* a, const double* b)
{
    const double du = a[0] - b[0], dv = a[1] - b[1];
    return std::sqrt(du * du + dv * dv);
}

// Without a tool factory the answer is 0, which ApplyShockCorrections treats like any mode other
// than 9 and 10.
int meshingMode()
{
    qorMeshToolFactory* tools = qorMeshToolFactory::getInstance();
    return tools ? tools->getMeshingMode() : 0;
}

// One flag per node: 1 for the nodes listed in the boundary list.
std::vector<char> boundaryFlags(int numNodes, const int* list, int count)
{
    // A negative node count gives an empty vector and a null list gives all zeros, so callers need
    // not test either beforehand.
    std::vector<char> flags(static_cast<size_t>(numNodes > 0 ? numNodes : 0), 0);
    for (int i = 0; list != nullptr && i < count; ++i)
        if (list[i] >= 0 && list[i] < numNodes)
            flags[static_cast<size_t>(list[i])] = 1;
    return flags;
}

// The thin boundary triangles: those with exactly one boundary side that is
// their longest side or whose angles are all acute, and (unless every node
// is a boundary node) whose apex is a boundary node.  Calls
// visit(triangle, height) for each; the height over the longest side is 0
// when that side is degenerate.
template <class IsBoundaryEdge, class Visit>
void forEachThinBoundaryTriangle(int numTriangles, const int* triangles, const double* coords, const double* angles,
                                 const std::vector<char>& isBoundaryNode, bool allBoundary,
                                 IsBoundaryEdge&& isBoundaryEdge, Visit&& visit)
{
    const int numNodes = static_cast<int>(isBoundaryNode.size());
    for (int t = 0; t < numTriangles; ++t) {
        const int* c = triangles + 3 * static_cast<size_t>(t);
        // The coordinates and flags are indexed unchecked further down, so a triangle with a node
        // out of range has to go first.
        if (c[0] < 0 || c[1] < 0 || c[2] < 0 || c[0] >= numNodes || c[1] >= numNodes || c[2] >= numNodes)
            continue;
        const bool b02 = isBoundaryEdge(c[0], c[2]);
        const bool b12 = isBoundaryEdge(c[1], c[2]);
        const bool b01 = isBoundaryEdge(c[0], c[1]);
        // Exactly one boundary side makes the apex, the node opposite it, well defined. Interior
        // triangles and those with two or three boundary sides are left out.
        if (int(b02) + int(b12) + int(b01) != 1)
            continue;
        const int apex = b02 ? c[1] : (b12 ? c[0] : c[2]);
        const double l01 = distance3(coords + 3 * static_cast<size_t>(c[0]), coords + 3 * static_cast<size_t>(c[1]));
        const double l12 = distance3(coords + 3 * static_cast<size_t>(c[1]), coords + 3 * static_cast<size_t>(c[2]));
        const double l20 = distance3(coords + 3 * static_cast<size_t>(c[2]), coords + 3 * static_cast<size_t>(c[0]));
        // 0: side 0-1, 1: side 1-2, 2: side 2-0.
        int longest = 0;
        double H = l01;
        // On a tie the lower-numbered side wins: lengths 2, 3, 3 for sides 0, 1, 2 give side 1. H
        // is the same either way.
        if (l20 > std::max(l01, l12)) {
            longest = 2;
            H = l20;
        } else if (l12 > l01) {
            longest = 1;
            H = l12;
        }
        const int boundarySide = b02 ? 2 : (b12 ? 1 : 0);
        const double* a = angles + 3 * static_cast<size_t>(t);
        const bool acute = a[0] < 90.0 && a[1] < 90.0 && a[2] < 90.0;
        // Angles of 50, 60 and 70 degrees pass with any side on the boundary; 100, 50 and 30 pass
        // only if the boundary side is the longest.
        if (boundarySide != longest && !acute)
            continue;
        if (!allBoundary && !isBoundaryNode[static_cast<size_t>(apex)])
            continue;
        double height = 0.0;
        if (H > kTiny) {
            // Heron's formula: sides 3, 4, 5 give s = 6, area 6 and height 2 * 6 / 5 = 2.4. For
            // nearly collinear nodes rounding can turn the product negative, so it is held at 0
            // before the root.
            const double s = 0.5 * (l01 + l12 + l20);
            const double area = std::sqrt(std::max(0.0, s * (s - l01) * (s - l12) * (s - l20)));
            height = 2.0 * area / H;
        }
        visit(t, height);
    }
}

}  // namespace

// One pass over the interior edges that changes sizes in place, so later edges see the results of
// earlier ones and the outcome depends on edge order. Returns the number of edges corrected, not
// of nodes; the caps applied under option 4 are not counted. Missing input gives a warning and 0,
// the same answer as a field that needs no correction.
int QorTriangleMap::computeHShockCorrection()
{
    if (edges == nullptr) {
        REPORT_WARNING("QorTriangleMap::computeHShockCorrection", 97, faceId, kEntitySurface);
        return 0;
    }
    if (coords3d == nullptr || size3d.size() < static_cast<size_t>(numNodes)) {
        REPORT_WARNING("QorTriangleMap::computeHShockCorrection", 96, faceId, kEntitySurface);
        return 0;
    }
    const double beta = qorOptionCache::getBetaShockCorrectionThreshold();
    const std::vector<char> isBoundary = boundaryFlags(numNodes, boundaryNodes, numBoundaryNodes);
    // Below 0: the node was shrunk in this call; above 0: it was grown.
    std::vector<int> counter(static_cast<size_t>(numNodes), 0);
    int corrected = 0;
    // The edge table holds the boundary edges first, so starting here visits interior edges only.
    for (int e = numBoundaryEdges; e < numEdges; ++e) {
        const int a = edges[2 * e], b = edges[2 * e + 1];
        if (a < 0 || b < 0 || a >= numNodes || b >= numNodes)
            continue;
        const double ha = size3d[static_cast<size_t>(a)], hb = size3d[static_cast<size_t>(b)];
        // A size that is not positive has no growth factor.
        if (!(ha > 0.0) || !(hb > 0.0))
            continue;
        const double diff = std::fabs(hb - ha);
        const double L = distance3(coords3d + 3 * static_cast<size_t>(a), coords3d + 3 * static_cast<size_t>(b));
        // Sizes closer than 1% of their mean are left alone: 1.000 and 1.005 are skipped. This
        // also keeps diff above 0 for the division below and r above 1, so s is positive.
        if (0.01 * (ha + hb) / 2.0 > diff || L < kShortEdge)
            continue;
        const double r = std::max(hb / ha, ha / hb);
        // Here s is the number of steps at growth factor gamma that lead from the smaller size to
        // the greater over length L. Substituting s shows that gamma equals exp(diff / L), so the
        // test against beta limits the size slope along the edge.
        const double s = std::log(r) * L / diff;
        const double gamma = std::pow(r, 1.0 / s);
        if (!(gamma > beta))
            continue;
        // Scaling by u turns the ratio r into beta to the power s. With sizes 1 and 2, L = 1 and
        // beta = 1.5: s = 0.693, gamma = 2.718, u = 0.662, and the greater size drops to about
        // 1.32.
        double u = std::pow(beta / gamma, s);
        if (u < 0.01)
            u = 0.1;
        const int small = ha >= hb ? b : a;
        const int great = ha >= hb ? a : b;
        // Shrinking the greater size is preferred. Growing the smaller one is the fallback when
        // the greater lies on the boundary or was already grown. The counters keep a node from
        // being both grown and shrunk in one call, and boundary sizes stay untouched by this loop.
        if (isBoundary[static_cast<size_t>(great)] || counter[static_cast<size_t>(great)] > 0) {
            if (isBoundary[static_cast<size_t>(small)] || counter[static_cast<size_t>(small)] < 0)
                continue;
            size3d[static_cast<size_t>(small)] /= u;
            ++counter[static_cast<size_t>(small)];
        } else {
            size3d[static_cast<size_t>(great)] *= u;
            --counter[static_cast<size_t>(great)];
        }
        ++corrected;
    }
    if (sizeControlOption == 4) {
        // Smart sizing: no size in a thin boundary triangle exceeds its height.
        try {
            // The acute test uses the 2-D angles here while the heights come from 3-D lengths.
            // GetBoundaryTriangleHeights uses the 3-D angles, so the two can pick different
            // triangles.
            if (Compute2DInteriorAngles() != 0 || triangle2DAngles == nullptr)
                throw 96;
            forEachThinBoundaryTriangle(
                numTriangles, triangles, coords3d, triangle2DAngles, isBoundary, numNodes == numBoundaryNodes,
                [this](int p, int q) { return IsBoundaryEdge(p, q); },
                [this](int t, double height) {
                    // All three nodes are capped, boundary nodes included, unlike in the edge loop
                    // above.
                    for (int k = 0; k < 3; ++k) {
                        double& size = size3d[static_cast<size_t>(triangles[3 * t + k])];
                        size = std::min(size, height);
                    }
                });
        } catch (...) {
            // An integer code becomes a warning and the edge corrections already made stay in
            // place; other exceptions travel on.
            int code = 0;
            if (!qorIntegerCodeOfCurrentException(code))
                throw;
            REPORT_WARNING("QorTriangleMap::computeHShockCorrection", code, faceId, kEntitySurface);
        }
    }
    return corrected;
}

// Writes the smallest, largest and mean height of the thin boundary triangles to out[0], out[1]
// and out[2], so out needs room for three values. If data is missing or no triangle qualifies, the
// start values 1e10, 0 and 0 remain, and out[0] is then no real height.
void QorTriangleMap::GetBoundaryTriangleHeights(double* out)
{
    out[0] = 1e10;
    out[1] = 0.0;
    out[2] = 0.0;
    Compute3DInteriorAngles();
    if (triangle3DAngles == nullptr || coords3d == nullptr || triangles == nullptr)
        return;
    const std::vector<char> isBoundary = boundaryFlags(numNodes, boundaryNodes, numBoundaryNodes);
    double sum = 0.0;
    int count = 0;
    forEachThinBoundaryTriangle(
        numTriangles, triangles, coords3d, triangle3DAngles, isBoundary, numNodes == numBoundaryNodes,
        [this](int p, int q) { return IsBoundaryEdge(p, q); },
        [&](int, double height) {
            out[0] = std::min(out[0], height);
            out[1] = std::max(out[1], height);
            sum += height;
            ++count;
        });
    if (count > 0)
        out[2] = sum / count;
}

// Limits the size slope along every edge, boundary edges included, so unlike the shock correction
// it can lower boundary sizes. It makes a single pass: lowering a node for one edge can steepen an
// edge handled earlier, so a nonzero count does not mean that the field now keeps the limit
// everywhere.
int QorTriangleMap::computeHVariationCorrection()
{
    if (edges == nullptr) {
        REPORT_WARNING("QorTriangleMap::computeHVariationCorrection", 97, faceId, kEntitySurface);
        return 0;
    }
    if (numEdges <= 0)
        return 0;
    if (coords3d == nullptr || size3d.size() < static_cast<size_t>(numNodes)) {
        REPORT_WARNING("QorTriangleMap::computeHVariationCorrection", 96, faceId, kEntitySurface);
        return 0;
    }
    int corrected = 0;
    for (int e = 0; e < numEdges; ++e) {
        const int a = edges[2 * e], b = edges[2 * e + 1];
        if (a < 0 || b < 0 || a >= numNodes || b >= numNodes)
            continue;
        const double L = distance3(coords3d + 3 * static_cast<size_t>(a), coords3d + 3 * static_cast<size_t>(b));
        const double ha = size3d[static_cast<size_t>(a)], hb = size3d[static_cast<size_t>(b)];
        if (L >= kShortEdge && std::fabs(ha - hb) / L > kMaxVariation) {
            // Both lines use the old values ha and hb, so only the greater size changes. Sizes 1
            // and 10 at distance 2 have slope 4.5; the second becomes 1 + 2 * 2 = 5 and the first
            // stays 1.
            size3d[static_cast<size_t>(a)] = std::min(ha, hb + kMaxVariation * L);
            size3d[static_cast<size_t>(b)] = std::min(hb, ha + kMaxVariation * L);
            ++corrected;
        }
    }
    return corrected;
}

int QorTriangleMap::computeH_Shock()
{
    if (edges == nullptr) {
        REPORT_WARNING("QorTriangleMap::computeH_Shock", 97, faceId, kEntitySurface);
        return 97;
    }
    return 0;
}

int QorTriangleMap::computeH_Variation()
{
    if (edges == nullptr) {
        REPORT_WARNING("QorTriangleMap::computeH_Variation", 97, faceId, kEntitySurface);
        return 97;
    }
    return 0;
}

// Chooses between repeated shock correction and plain smoothing. Shock correction leaves boundary
// sizes as they are in its edge loop, so with many oversized boundary nodes the field is smoothed
// instead, except in meshing modes 9 and 10.
void QorTriangleMap::ApplyShockCorrections()
{
    // Without boundary nodes there is nothing to grade from (and the pass
    // count below would divide by zero).
    if (numBoundaryNodes <= 0 || boundaryNodes == nullptr) {
        REPORT_WARNING("QorTriangleMap::ApplyShockCorrections", 97, faceId, kEntitySurface);
        return;
    }
    const double t = targetSize;
    const double beta = qorOptionCache::getBetaShockCorrectionThreshold();
    int large = 0;
    for (int i = 0; i < numBoundaryNodes; ++i) {
        const int node = boundaryNodes[i];
        if (node >= 0 && static_cast<size_t>(node) < size3d.size() && size3d[static_cast<size_t>(node)] > 2.0 * t)
            ++large;
    }
    // Up to 1% of the boundary nodes may be oversized, but at least two: 1000 nodes allow 10, and
    // 150 allow 2.
    const int limit = std::max(2, numBoundaryNodes / 100);
    // Without a positive target size the count of large nodes says nothing, so it is ignored then.
    const bool correct = beta >= 1.1 && (t <= 0.0 || large <= limit);
    if (!correct) {
        const int mode = meshingMode();
        if (mode != 9 && mode != 10) {
            SmoothSizeField(100);
            return;
        }
    }
    // More interior nodes per boundary node mean more passes: 1000 nodes with 100 on the boundary
    // give 9, and 250 with 100 give 1, raised to 3.
    const int runs = std::clamp((numNodes - numBoundaryNodes) / numBoundaryNodes, 3, 10);
    for (int k = 0; k < runs; ++k)
        if (computeHShockCorrection() == 0)
            break;
}

// Smooths the node sizes over the edge graph, with the boundary nodes passed as the fixed ones.
// Returns 97 or 96 for missing input, otherwise the status of the smoothing kernel.
int QorTriangleMap::SmoothSizeField(int passes)
{
    if (edges == nullptr) {
        REPORT_WARNING("QorTriangleMap::SmoothSizeField", 97, faceId, kEntitySurface);
        return 97;
    }
    if (coords3d == nullptr || size3d.size() < static_cast<size_t>(numNodes)) {
        REPORT_WARNING("QorTriangleMap::SmoothSizeField", 96, faceId, kEntitySurface);
        return 96;
    }
    std::vector<std::vector<int>> neighbours;
    int n = numEdges;
    buildNodeNeighbourListsIndirect(n, edges, neighbours);
    // Gives every node a list, even one that no edge mentions.
    neighbours.resize(static_cast<size_t>(numNodes));
    const std::vector<double> points(coords3d, coords3d + 3 * static_cast<size_t>(numNodes));
    std::vector<int> fixed;
    fixed.reserve(static_cast<size_t>(std::max(numBoundaryNodes, 0)));
    for (int i = 0; boundaryNodes != nullptr && i < numBoundaryNodes; ++i)
        if (boundaryNodes[i] >= 0 && boundaryNodes[i] < numNodes)
            fixed.push_back(boundaryNodes[i]);
    std::vector<double> values(size3d.begin(), size3d.begin() + numNodes);
    const int status = laplaceSmoothValues(0, points, fixed, values, neighbours, passes, true);
    // Copied back whatever the status is; entries of size3d beyond numNodes keep their values.
    std::copy(values.begin(), values.end(), size3d.begin());
    return status;
}

// Gives each boundary node half the summed length of its boundary edges, measured in the parameter
// plane for dimension 2 and in space for dimension 3. Adjacent edges of length 1 and 3 give 2.
// Results are gathered in sums first, so a failure in the edge loop leaves the stored sizes
// unchanged.
int QorTriangleMap::UpdateBdryGradingForSizemap(IMeshFace* face, int dimension)
{
    try {
        if (edges == nullptr || boundaryNodes == nullptr || (dimension == 2 && paramCoords == nullptr) ||
            (dimension == 3 && coords3d == nullptr) || (dimension != 2 && dimension != 3))
            throw 97;
        if (dimension == 3 && size3d.size() < static_cast<size_t>(numNodes))
            throw 96;
        // Built on first use and then kept. The stored positions index boundaryNodes and sums, so
        // they hold only while the boundary list stays the same.
        if (boundaryNodeToPosition.empty()) {
            boundaryNodeToPosition.reserve(static_cast<size_t>(std::max(numBoundaryNodes, 0)));
            for (int i = 0; i < numBoundaryNodes; ++i)
                boundaryNodeToPosition.emplace(boundaryNodes[i], i);
        }
        std::vector<double> sums(static_cast<size_t>(std::max(numBoundaryNodes, 0)), 0.0);
        for (int e = 0; e < numBoundaryEdges; ++e) {
            const int a = edges[2 * e], b = edges[2 * e + 1];
            const auto pa = boundaryNodeToPosition.find(a);
            const auto pb = boundaryNodeToPosition.find(b);
            if (pa == boundaryNodeToPosition.end() || pb == boundaryNodeToPosition.end() || a < 0 || b < 0 ||
                a >= numNodes || b >= numNodes) {
                REPORT_FATAL_ERROR("QorTriangleMap::UpdateBdryGradingForSizemap", 97, faceId, kEntitySurface);
                return 97;
            }
            const double length =
                dimension == 2
                    ? distance2(paramCoords + 2 * static_cast<size_t>(a), paramCoords + 2 * static_cast<size_t>(b))
                    : distance3(coords3d + 3 * static_cast<size_t>(a), coords3d + 3 * static_cast<size_t>(b));
            sums[static_cast<size_t>(pa->second)] += length;
            sums[static_cast<size_t>(pb->second)] += length;
        }
        for (double& value : sums)
            value *= 0.5;
        // The mesher's smallest element size becomes a lower bound only with a small feature
        // factor of exactly 0, a threshold above 3 and a face to ask.
        if (face != nullptr && qorOptionCache::getSmallFeatureFactor() == 0.0 &&
            qorOptionCache::getBetaShockCorrectionThreshold() > 3.0) {
            const double smallest = CUtilMeshFace::getMinElementSize(face);
            for (double& value : sums)
                value = std::max(value, smallest);
        }
        for (int i = 0; i < numBoundaryNodes; ++i) {
            const int node = boundaryNodes[i];
            if (node < 0 || node >= numNodes)
                continue;
            // Dimension 2 stores into node field 2, the field SizeMap interpolates; dimension 3
            // overwrites the size field that the corrections above work on.
            if (dimension == 2)
                SetNodeValues(node, 2, &sums[static_cast<size_t>(i)]);
            else
                size3d[static_cast<size_t>(node)] = sums[static_cast<size_t>(i)];
        }
        return 0;
    } catch (...) {
        int code = 0;
        if (!qorIntegerCodeOfCurrentException(code))
            throw;
        REPORT_WARNING("QorTriangleMap::UpdateBdryGradingForSizemap", code, faceId, kEntitySurface);
        return code;
    }
}
