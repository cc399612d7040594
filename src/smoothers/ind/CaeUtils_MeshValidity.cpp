// Planar validity of elements and the tangent-plane inversion test.
#include "CaeUtils_MeshUtilities.h"

#include <algorithm>
#include <cmath>

#include "ERROR_assertion.h"

namespace CaeUtils {

namespace {

constexpr const char* kSource = "CaeUtils_MeshUtilities";
// Serves both as the tolerance on twice an element's area and as the shortest usable distance when
// the tangent is picked. It is absolute and does not scale with the mesh.
constexpr double kEpsilon = 2.220446049250313e-16;  // 2^-52

inline void check(bool ok, int line, const char* text)
{
    if (MACH__checking_level.value() != 0 && !ok) ERROR_assertion_failed(kSource, line, text);
}

// Twice the signed area of the triangle a, b, c.
inline double cross(const MeshUV& a, const MeshUV& b, const MeshUV& c)
{
    // Positive when a, b, c run counter-clockwise: (0, 0), (1, 0), (0, 1) gives 1, and swapping
    // the last two gives -1.
    return (b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0]);
}

inline MeshPoint sub(const MeshPoint& a, const MeshPoint& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
inline double dot(const MeshPoint& a, const MeshPoint& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
inline MeshPoint crossProduct(const MeshPoint& a, const MeshPoint& b)
{
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
inline double norm(const MeshPoint& a) { return std::sqrt(dot(a, a)); }

}  // namespace

bool isElementInvalidInPlane(const MeshElement& element, const std::vector<MeshUV>& points, double tolerance)
{
    const uint64_t n = points.size();
    for (int k = 0; k < 4; ++k)
        if (element[k] >= n) return true;  // an element that cannot be placed is not valid
    const MeshUV& p0 = points[element[0]];
    const MeshUV& p1 = points[element[1]];
    const MeshUV& p2 = points[element[2]];
    // A triangle below the tolerance is bad; one that cannot be measured
    // (NaN coordinates) is never good.
    if (element[3] == element[2]) return !(tolerance <= cross(p0, p1, p2));
    const MeshUV& p3 = points[element[3]];
    const bool firstBad = !(tolerance <= cross(p0, p1, p2)) || !(tolerance <= cross(p2, p3, p0));
    const bool secondBad = !(tolerance <= cross(p1, p2, p3)) || !(tolerance <= cross(p3, p0, p1));
    // One good split is enough, so a concave quadrilateral can pass. For (0, 0), (2, 0), (0.5,
    // 0.5), (0, 2) the first split gives 1 and 1, while the second starts with -2; with tolerance
    // 0 the element is valid.
    return firstBad && secondBad;
}

uint64_t countInvalidElements(const std::vector<MeshElement>& elements, const std::vector<uint64_t>& subset,
                              const std::vector<MeshUV>& points, double tolerance)
{
    uint64_t count = 0;
    if (subset.empty()) {
        for (const MeshElement& e : elements)
            if (isElementInvalidInPlane(e, points, tolerance)) ++count;
        return count;
    }
    // Subset entries beyond the element list are skipped, and an index listed twice is counted
    // twice.
    for (uint64_t i : subset)
        if (i < elements.size() && isElementInvalidInPlane(elements[i], points, tolerance)) ++count;
    return count;
}

// Tests the nodes one at a time: it orders the ring, averages a normal, flattens the ring into the
// plane across that normal and counts bad elements there, stopping at the first node that has one.
// Element indices must be below the number of positions, as ring nodes index them directly.
bool hasTangentPlaneInversion(const std::vector<MeshElement>& elements, const std::vector<MeshPoint>& nodePositions)
{
    const uint64_t numNodes = nodePositions.size();
    if (elements.empty() || numNodes == 0) return false;
    const std::vector<std::vector<uint64_t>> nodeToAdjElms = buildNodeToElementAdjacency(numNodes, elements);
    check(nodeToAdjElms.size() == nodePositions.size(), 60, "nodeToAdjElms.size() == nodePositions.size()");
    if (nodeToAdjElms.size() != numNodes) return false;

    // Scratch reused for every node: the ring, the patch (the node first,
    // then its ring's nodes), the patch in the tangent plane and the ring's
    // elements re-indexed to the patch.
    std::vector<uint64_t> ringNodes, ringElements, patchNodes;
    std::vector<MeshUV> planar;
    std::vector<MeshElement> patchElements;
    const std::vector<uint64_t> all;

    for (uint64_t p = 0; p < numNodes; ++p) {
        bool closed = false;
        // Nodes without elements, or whose elements form no single fan, are passed over and do not
        // count as inversions.
        if (!buildNodeOneRing(p, nodeToAdjElms[p], elements, closed, ringNodes, ringElements, &patchNodes))
            continue;
        // A node with one element, or with two that do not close around it, is not judged; two
        // elements that do close are.
        if (ringElements.size() == 1 || (ringElements.size() == 2 && !closed)) continue;
        if (ringNodes.empty()) continue;

        const MeshPoint& centre = nodePositions[p];
        MeshPoint normal{0.0, 0.0, 0.0};
        const size_t m = ringNodes.size();
        for (size_t i = 0; i < m; ++i) {
            const MeshPoint u = sub(nodePositions[ringNodes[i]], centre);
            const MeshPoint v = sub(nodePositions[ringNodes[(i + 1) % m]], centre);
            const double lengths = norm(u) * norm(v);
            if (!(lengths > 0.0)) continue;  // a zero vector has no angle and adds nothing
            // Rounding can push the ratio just past 1 for parallel vectors, where acos would
            // return NaN and spoil the whole sum.
            const double angle = std::acos(std::clamp(dot(u, v) / lengths, -1.0, 1.0));
            MeshPoint w = crossProduct(u, v);
            const double wl = norm(w);
            // For collinear vectors w stays zero and the pair adds nothing, whatever its angle.
            if (wl > 0.0)
                for (double& c : w) c /= wl;
            for (int d = 0; d < 3; ++d) normal[d] += angle * w[d];
        }
        const double nl = norm(normal);
        if (nl > 0.0)
            for (double& c : normal) c /= nl;

        MeshPoint tangent{0.0, 0.0, 0.0};
        for (size_t i = 0; i < m; ++i) {
            const MeshPoint u = sub(nodePositions[ringNodes[i]], centre);
            // The first ring node that is far enough from the centre sets the direction of the
            // tangent. Which node that is does not matter to the test, since turning the frame
            // within the plane leaves signed areas unchanged.
            if (!(norm(u) > kEpsilon)) continue;
            const double along = dot(u, normal);
            // Removing the part along the normal puts the tangent into the plane; without this
            // step the two axes would not be at right angles.
            for (int d = 0; d < 3; ++d) tangent[d] = u[d] - along * normal[d];
            const double tl = norm(tangent);
            if (tl > 0.0)
                for (double& c : tangent) c /= tl;
            break;
        }
        // Normal, tangent and binormal form a right-handed frame, so an element running
        // counter-clockwise about the normal gets a positive area.
        const MeshPoint binormal = crossProduct(normal, tangent);

        // The patch: p at (0, 0), then the ring's nodes in the frame.
        patchNodes.insert(patchNodes.begin(), p);
        planar.resize(patchNodes.size());
        for (size_t i = 0; i < patchNodes.size(); ++i) {
            const MeshPoint r = sub(nodePositions[patchNodes[i]], centre);
            planar[i] = {dot(r, tangent), dot(r, binormal)};
        }
        patchElements.clear();
        bool placed = true;
        for (uint64_t k : ringElements) {
            MeshElement local{};
            for (int c = 0; c < 4 && placed; ++c) {
                // The position in the patch becomes the local index. With patch 7, 4, 9, 5 the
                // triangle (9, 5, 7, 7) becomes (2, 3, 0, 0), and the repeated last slot still
                // marks it as a triangle.
                const auto it = std::find(patchNodes.begin(), patchNodes.end(), elements[k][c]);
                if (it == patchNodes.end())
                    placed = false;
                else
                    local[c] = static_cast<uint64_t>(it - patchNodes.begin());
            }
            patchElements.push_back(local);
        }
        if (!placed) continue;
        // The empty subset selects the whole patch. With kEpsilon as the tolerance, an element
        // flattened to zero area counts as invalid, just as a reversed one does.
        if (countInvalidElements(patchElements, all, planar, kEpsilon) != 0) return true;
    }
    return false;
}

}  // namespace CaeUtils
