/*
 * Removes unsuitable split edges from a face before it is cut. Faces that are not cylindrical are
 * examined by pairs: two split edges that meet at a sharp angle or cross each other lose one,
 * chosen by how far its end angles are from the preferred ones. Cylindrical faces are examined
 * edge by edge, against the boundary at both ends. Angles and crossings are measured in the
 * parameter plane of the face. The guarded variants run the same passes and turn escaping
 * exceptions into return codes.
 */
#include "qorSplitEdgeCleanup.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

#include "CUtilMeshEdge.h"
#include "IFace.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "IMeshLoop.h"
#include "IMeshVertex.h"
#include "ITriangleMap.h"
#include "mutAngles.h"
#include "mutSegmentCrossings.h"
#include "qorGeometryOnFace.h"
#include "qorRetiredVirtualEdges.h"
#include "qorMeshFaceAdjacency.h"
#include "qorSubEdgeHelpers.h"
#include "qor_error.h"

namespace {

// In degrees. Only angles strictly below it count as sharp, so exactly 30 is accepted.
constexpr double kSharpAngle = 30.0;
// The machine epsilon of float, 2 to the power -23, used as slack when coordinate ranges are
// compared.
constexpr double kCoarseSlack = 1.1920928955078125e-7;

// A face without geometry counts as not cylindrical and so goes through the pair tests.
bool isCylindricalFace(IMeshFace* face)
{
    IFace* geometry = face->queryGeomFace();
    return geometry != nullptr && geometry->isCylindrical() == 1;
}

// The passes walk this copy, so retiring an edge does not disturb their iteration.
std::vector<IMeshEdge*> splitEdgesOf(IMeshFace* face)
{
    const int n = face->queryNumVirtualEdges();
    std::vector<IMeshEdge*> edges(static_cast<size_t>(std::max(n, 0)), nullptr);
    if (n > 0)
        edges.resize(static_cast<size_t>(std::clamp(face->getVirtualEdges(edges.data()), 0, n)));
    return edges;
}

// The vertex's point in the parameter plane; the mapping's status.
int vertexTo2D(ITriangleMap* map, IMeshVertex* vertex, double uv[2])
{
    double xyz[3] = {0.0, 0.0, 0.0};
    vertex->queryCoordinates(xyz);
    // Cleared first, so the result does not depend on what the caller's array held before.
    uv[0] = uv[1] = 0.0;
    return map->ProjectPointTo2D(xyz, uv, 0);
}

int pointTo2D(ITriangleMap* map, const double xyz[3], double uv[2])
{
    uv[0] = uv[1] = 0.0;
    return map->ProjectPointTo2D(xyz, uv, 0);
}

// The passes have handlers of their own, which may rethrow. This wrapper catches what gets out of
// them: an int becomes the return value, and the rest is rethrown once more or becomes 1.
template <class Pass>
int guarded(Pass pass)
{
    try {
        return pass();
    } catch (int code) {
        return code;
    } catch (...) {
        qorRethrowIfNotBuilt();
        return 1;
    }
}

// The two angles at the split edge's end p towards its other end q with the
// boundary behind and ahead of p; false when the boundary cannot be mapped
// (status then holds the failing mapping's answer).
bool boundaryAnglesAt(IMeshFace* face, ITriangleMap* map, IMeshVertex* end, const double p[2], const double q[2],
                      double angles[2], int* status)
{
    // 360 lies far above the sharp limit, so an end that cannot be measured never condemns its
    // split edge. Without a host edge, or with a parameter outside the edge, these values are
    // returned as a success.
    angles[0] = angles[1] = 360.0;
    IMeshEdge* edge = getHostEdgeOfVirtualVertex(end);
    if (edge == nullptr)
        return true;
    // The vertex's parameter on its edge, by projection of its point.
    double xyz[3] = {0.0, 0.0, 0.0}, closest[3] = {0.0, 0.0, 0.0};
    end->queryCoordinates(xyz);
    double t = -1.0, distance = 0.0;
    edge->projectPointOnEdge(xyz, closest, &t, &distance, false);
    // Written as a negated range test so that a parameter that is not a number is rejected too, as
    // is the initial -1.
    if (!(t >= 0.0 && t <= 1.0))
        return true;
    // For a sub-edge the loop and the sense are looked up through its parent edge, while the
    // points are still taken on the sub-edge itself. If no loop is found, the edge counts as
    // running forward.
    IMeshEdge* inLoop = edge->isSubEdge() && edge->queryParentEdge() != nullptr ? edge->queryParentEdge() : edge;
    IMeshLoop* loop = findFaceLoopOfEdge(face, inLoop);
    const int sense = loop != nullptr ? loop->queryEdgeSense(inLoop) : 1;
    // A tenth of the distance to the nearer end of the edge keeps both sample points within it. At
    // t = 0.3 the step is 0.03, at t = 0.9 it is 0.01.
    const double dt = 0.1 * std::min(t, std::fabs(1.0 - t));
    double ahead3[3] = {0.0, 0.0, 0.0}, behind3[3] = {0.0, 0.0, 0.0};
    edge->queryPointAtParameter(t + dt, ahead3);
    edge->queryPointAtParameter(t - dt, behind3);
    double ahead[2], behind[2];
    *status = pointTo2D(map, ahead3, ahead);
    if (*status != 0)
        return false;
    *status = pointTo2D(map, behind3, behind);
    if (*status != 0)
        return false;
    double bisector[2];
    // When the loop runs against the edge, the point behind p on the edge lies ahead of it on the
    // loop. The arguments are swapped accordingly, so both angles are measured on the same side of
    // the boundary in either case.
    if (sense != -1) {
        angles[0] = mutAngleAndBisector2D(behind, p, q, bisector);
        angles[1] = mutAngleAndBisector2D(q, p, ahead, bisector);
    } else {
        angles[0] = mutAngleAndBisector2D(q, p, behind, bisector);
        angles[1] = mutAngleAndBisector2D(ahead, p, q, bisector);
    }
    return true;
}

}  // namespace

// The lower the result, the better the edge. The passes below retire the edge with the larger
// value, and since -1 stands for no measured angle, such an edge is kept against any measured one.
double splitEdgeMeanDeviation(IMeshFace* face, IMeshEdge* edge)
{
    if (face == nullptr || edge == nullptr)
        return -1.0;
    IMeshVertex* ends[2] = {edge->queryStartVertex(), edge->queryEndVertex()};
    // endCornerAngles2D is not told the size of the array, so the room is estimated from the edges
    // at both ends, with a margin.
    size_t room = 0;
    for (IMeshVertex* v : ends)
        if (v != nullptr)
            room += static_cast<size_t>(std::max(v->queryNumEdges(), 0)) + 2;
    std::vector<double> angles(room + 8, 0.0);
    int count = 0;
    CUtilMeshEdge::endCornerAngles2D(face, edge, &count, angles.data());
    if (count <= 0)
        return -1.0;
    double sum = 0.0;
    for (int k = 0; k < count; ++k) {
        const double a = angles[static_cast<size_t>(k)];
        // Angles up to 90 count by their distance from 90, those above 90 and up to 180 by their
        // distance from 180, larger ones by their excess over 90. So 80, 170 and 270 add 10, 10
        // and 180, a mean of about 66.7.
        sum += (a > 90.0 && a <= 180.0) ? 180.0 - a : std::fabs(90.0 - a);
    }
    return sum / count;
}

// At most one edge is retired per call. The first sharp pair loses its worse edge, and a second
// sharp pair ends the pass with 1.
int removeSharpSplitEdgePairs(IMeshFace* face)
{
    try {
        if (face == nullptr)
            return 1;
        // Cylindrical faces are left to removeSplitEdgesAtSharpBoundaryAngles, and fewer than two
        // split edges form no pair.
        if (isCylindricalFace(face) || face->queryNumVirtualEdges() <= 1)
            return 0;
        const std::vector<IMeshEdge*> edges = splitEdgesOf(face);
        bool sharpSeen = false;
        for (size_t i = 0; i < edges.size(); ++i)
            for (size_t j = i + 1; j < edges.size(); ++j) {
                // Only split edges that share a vertex enclose an angle.
                IMeshVertex* shared = findCommonVertexOfEdges(edges[i], edges[j]);
                if (shared == nullptr)
                    continue;
                int kind = -1;
                if (isGeometryOnFace(shared, face, &kind) && kind == 2)
                    continue;
                // Stays negative when no angle is delivered, and the pair is then skipped.
                double g = -1.0;
                CUtilMeshEdge::cornerAngle2D(face, edges[i], edges[j], &g);
                if (g < 0.0)
                    continue;
                if (g > 180.0 && g <= 270.0)
                    g -= 180.0;
                else if (g > 270.0 && g < 360.0)
                    g = 360.0 - g;
                if (g >= kSharpAngle)
                    continue;
                if (sharpSeen)
                    return 1;
                sharpSeen = true;
                const double di = splitEdgeMeanDeviation(face, edges[i]);
                const double dj = splitEdgeMeanDeviation(face, edges[j]);
                // The edge with the larger deviation goes; on a tie it is the earlier one of the
                // list.
                qorRetireVirtualEdge(face, dj > di ? edges[j] : edges[i]);
            }
        return 0;
    } catch (...) {
        qorRethrowIfNotBuilt();
        return 1;
    }
}

// Compares each pair of split edges and retires one of the two when they cross inside both. Pairs
// with a common vertex are not tested for crossing; with removeAdjacent the later edge of such a
// pair is retired instead.
int removeCrossingSplitEdges(IMeshFace* face, bool removeAdjacent)
{
    try {
        if (face == nullptr)
            return 1;
        if (isCylindricalFace(face) || face->queryNumVirtualEdges() <= 1)
            return 0;
        ITriangleMap* map = face->getTriangleMap();
        if (map == nullptr)
            return 1;
        // A retired edge is replaced by null in this list, so it takes part in no further
        // comparison.
        std::vector<IMeshEdge*> edges = splitEdgesOf(face);
        for (size_t i = 0; i < edges.size(); ++i) {
            // The condition also tests edges[i], because the outer edge itself can be retired
            // during this loop.
            for (size_t j = i + 1; j < edges.size() && edges[i] != nullptr; ++j) {
                IMeshEdge* a = edges[i];
                IMeshEdge* b = edges[j];
                if (b == nullptr)
                    continue;
                if (findCommonVertexOfEdges(a, b) != nullptr) {
                    if (removeAdjacent) {
                        qorRetireVirtualEdge(face, b);
                        edges[j] = nullptr;
                    }
                    continue;
                }
                IMeshVertex* ends[4] = {a->queryStartVertex(), a->queryEndVertex(), b->queryStartVertex(),
                                        b->queryEndVertex()};
                // Pairs are compared only if all four end vertices exist and carry a node.
                bool withNodes = true;
                for (IMeshVertex* v : ends)
                    withNodes = withNodes && v != nullptr && v->queryNode() != nullptr;
                if (!withNodes)
                    continue;
                double p[4][2];
                for (int k = 0; k < 4; ++k)
                    vertexTo2D(map, ends[k], p[k]);
                // A quick rejection before the exact test: the coordinate range of each edge is
                // widened on both sides by half its length. An edge of length 4 spanning 0 to 4 is
                // compared as -2 to 6.
                const double hA = 0.5 * a->queryLength();
                const double hB = 0.5 * b->queryLength();
                // The widened ranges overlap when an end of one lies in the
                // other widened by the slack.
                auto overlap = [](double a0, double a1, double b0, double b1) {
                    return (a0 >= b0 - kCoarseSlack && a0 <= b1 + kCoarseSlack) ||
                           (a1 >= b0 - kCoarseSlack && a1 <= b1 + kCoarseSlack) ||
                           (b0 >= a0 - kCoarseSlack && b0 <= a1 + kCoarseSlack) ||
                           (b1 >= a0 - kCoarseSlack && b1 <= a1 + kCoarseSlack);
                };
                bool near = true;
                // The ranges must overlap in both coordinates; one that does not already rules out
                // a crossing.
                for (int c = 0; c < 2 && near; ++c) {
                    const double a0 = std::min(p[0][c], p[1][c]) - hA, a1 = std::max(p[0][c], p[1][c]) + hA;
                    const double b0 = std::min(p[2][c], p[3][c]) - hB, b1 = std::max(p[2][c], p[3][c]) + hB;
                    near = overlap(a0, a1, b0, b1);
                }
                if (!near)
                    continue;
                double s = -1.0, t = -1.0;
                const bool met = mutIntersectTwoSegments(p[0][0], p[0][1], p[1][0], p[1][1], p[2][0], p[2][1],
                                                         p[3][0], p[3][1], &s, &t);
                // The crossing must lie inside both segments, at least a thousandth of the length
                // away from each end, so edges that merely touch at an end are kept.
                if (!met || !(s > 0.001 && s < 0.999 && t > 0.001 && t < 0.999))
                    continue;
                const double da = splitEdgeMeanDeviation(face, a);
                const double db = splitEdgeMeanDeviation(face, b);
                // Edge b goes only if it is strictly worse; on a tie a goes, which also ends the
                // inner loop.
                if (db > da) {
                    qorRetireVirtualEdge(face, b);
                    edges[j] = nullptr;
                } else {
                    qorRetireVirtualEdge(face, a);
                    edges[i] = nullptr;
                }
            }
        }
        return 0;
    } catch (...) {
        qorRethrowIfNotBuilt();
        return 1;
    }
}

// The counterpart of the pair tests for cylindrical faces. A split edge is retired if it makes a
// sharp angle with the boundary at either end.
int removeSplitEdgesAtSharpBoundaryAngles(IMeshFace* face)
{
    try {
        if (face == nullptr)
            return 1;
        if (!isCylindricalFace(face) || face->queryNumVirtualEdges() <= 1)
            return 0;
        ITriangleMap* map = face->getTriangleMap();
        if (map == nullptr)
            return 1;
        const std::vector<IMeshEdge*> edges = splitEdgesOf(face);
        std::vector<IMeshEdge*> marked;
        int status = 0;
        for (IMeshEdge* edge : edges) {
            if (edge == nullptr)
                continue;
            IMeshVertex* P = edge->queryStartVertex();
            IMeshVertex* Q = edge->queryEndVertex();
            // The boundary angles are taken on the host edges of virtual vertices, so both ends
            // must be virtual.
            if (P == nullptr || Q == nullptr || !P->isVirtual() || !Q->isVirtual())
                continue;
            double p[2], q[2];
            status = vertexTo2D(map, P, p);
            // A failed mapping skips this edge only; the remaining ones are still examined.
            if (status != 0)
                continue;
            status = vertexTo2D(map, Q, q);
            if (status != 0)
                continue;
            double atP[2], atQ[2];
            if (!boundaryAnglesAt(face, map, P, p, q, atP, &status))
                continue;
            if (!boundaryAnglesAt(face, map, Q, q, p, atQ, &status))
                continue;
            // The smallest of the four angles decides, two at each end. With 85, 95, 25 and 155
            // the edge is marked because of the 25.
            if (std::min({atP[0], atP[1], atQ[0], atQ[1]}) < kSharpAngle)
                marked.push_back(edge);
        }
        // Edges are retired only after all have been measured, so no measurement sees a partly
        // changed face.
        for (IMeshEdge* edge : marked)
            qorRetireVirtualEdge(face, edge);
        // Holds the answer of the last mapping that was made, or 0 if there was none.
        return status;
    } catch (...) {
        qorRethrowIfNotBuilt();
        return 1;
    }
}

// Gives callers that cannot take an int exception the same pass with the code as its return value.
int removeSharpSplitEdgePairsGuarded(IMeshFace* face)
{
    return guarded([&] { return removeSharpSplitEdgePairs(face); });
}

int removeCrossingSplitEdgesGuarded(IMeshFace* face, bool removeAdjacent)
{
    return guarded([&] { return removeCrossingSplitEdges(face, removeAdjacent); });
}

int removeSplitEdgesAtSharpBoundaryAnglesGuarded(IMeshFace* face)
{
    return guarded([&] { return removeSplitEdgesAtSharpBoundaryAngles(face); });
}
