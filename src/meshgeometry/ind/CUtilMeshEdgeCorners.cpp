// Corner angles of two edges of a face, measured in the face's parameter
// plane through its triangle map.
#include <algorithm>
#include <vector>

#include "CUtilMeshEdge.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "IMeshVertex.h"
#include "ITriangleMap.h"
#include "mutAngles.h"
#include "qorSubEdgeHelpers.h"
#include "qorVertexHelpers.h"
#include "sizeGeometryRoutines.h"

namespace {

// The corner of an edge pair: the corner vertex, the far vertices of the two
// arms and the arms themselves.
struct Corner {
    // formCorner fills these fields; the values are only meaningful after it has returned true.
    ITriangleMap* map = nullptr;
    IMeshVertex* corner = nullptr;
    IMeshVertex* before = nullptr;
    IMeshVertex* after = nullptr;
    // This may be the caller's second edge: formCorner swaps the arms when the corner is a virtual
    // vertex of the second edge lying on the first.
    IMeshEdge* firstArm = nullptr;
    IMeshEdge* secondArm = nullptr;
    // Stays at -1 unless the caller's second edge is a sub-edge; armPoint uses it only when it is
    // above 0.
    double subEdgeParameter = -1.0;
};

IMeshVertex* otherEnd(IMeshVertex* const* ends, IMeshVertex* vertex)
{
    return ends[0] == vertex ? ends[1] : ends[0];
}

// Finds the vertex where the two edges meet, first by comparing their end vertices, then by
// looking for a virtual end vertex of one edge on the other. On false the corner may be partly
// filled and must not be used.
bool formCorner(IMeshFace* face, IMeshEdge* first, IMeshEdge* second, Corner& c)
{
    if (face == nullptr || first == nullptr || second == nullptr)
        return false;
    c.map = face->getTriangleMap();
    if (c.map == nullptr)
        return false;
    // Read from the caller's second edge before any swap of the arms, so it goes with that edge
    // and not with c.secondArm.
    if (second->isSubEdge())
        c.subEdgeParameter = second->querySplitParameter();
    IMeshVertex* f[2] = {nullptr, nullptr};
    IMeshVertex* s[2] = {nullptr, nullptr};
    first->queryVertices(f);
    second->queryVertices(s);
    c.firstArm = first;
    c.secondArm = second;
    // The order matters when the edges share both ends: for A-B and B-A the first test wins and
    // the corner is B. The second edge's start is tried before its end.
    if (f[1] != nullptr && f[1] == s[0]) {
        c.corner = f[1], c.before = f[0], c.after = s[1];
    } else if (f[0] != nullptr && f[0] == s[0]) {
        c.corner = f[0], c.before = f[1], c.after = s[1];
    } else if (f[1] != nullptr && f[1] == s[1]) {
        c.corner = f[1], c.before = f[0], c.after = s[0];
    } else if (f[0] != nullptr && f[0] == s[1]) {
        c.corner = f[0], c.before = f[1], c.after = s[0];
    } else {
        // Only the first virtual end vertex is tried: it must lie on the
        // other edge.
        IMeshVertex* ends[4] = {f[0], f[1], s[0], s[1]};
        int k = 0;
        while (k < 4 && (ends[k] == nullptr || !ends[k]->isVirtual()))
            ++k;
        if (k == 4)
            return false;
        IMeshVertex* v = ends[k];
        if (k < 2) {
            if (!isVirtualVertexOnEdge(v, second))
                return false;
            // The corner lies on the second edge without being matched to one of its ends, so that
            // edge's start vertex stands in as the far vertex.
            c.corner = v, c.before = otherEnd(f, v), c.after = s[0];
        } else {
            if (!isVirtualVertexOnEdge(v, first))
                return false;
            c.corner = v, c.before = otherEnd(s, v), c.after = f[0];
            // The arms are exchanged so that the first arm is the one ending in the virtual corner
            // and the second the one it lies on.
            c.firstArm = second;
            c.secondArm = first;
        }
    }
    // An edge pair can meet at a vertex yet leave the face, so the corner and both far vertices
    // must belong to it.
    return isVertexOnFace(c.before, face, nullptr) && isVertexOnFace(c.corner, face, nullptr) &&
           isVertexOnFace(c.after, face, nullptr);
}

void project(ITriangleMap* map, const double* point, double* uv)
{
    uv[0] = uv[1] = 0.0;
    map->ProjectPointTo2D(point, uv, 0);
}

void projectVertex(ITriangleMap* map, IMeshVertex* vertex, double* uv)
{
    double xyz[3] = {0.0, 0.0, 0.0};
    vertex->queryCoordinates(xyz);
    project(map, xyz, uv);
}

// One tenth along the arm from the corner (the far end of a virtual arm);
// the parent's point at the sub-edge parameter for the pair's second edge.
void armPoint(const Corner& c, IMeshEdge* arm, IMeshEdge* pairSecond, double* xyz)
{
    // The comparison is with the caller's second edge, not c.secondArm, because the arms may have
    // been swapped. Without a parent edge the code falls through to the tenth-point rule.
    if (arm == pairSecond && c.subEdgeParameter > 0.0) {
        if (IMeshEdge* parent = arm->queryParentEdge()) {
            parent->queryPointAtParameter(c.subEdgeParameter, xyz);
            return;
        }
    }
    // For a corner at the arm's end vertex a real arm is sampled at 1 - 0.1 = 0.9 and a virtual
    // one at 0. For other corners these are 0.1 and 1.
    const double f = arm->isVirtual() ? 1.0 : 0.1;
    const double t = (c.corner == arm->queryEndVertex()) ? 1.0 - f : f;
    arm->queryPointAtParameter(t, xyz);
}

double triangleArea(const double* a, const double* b, const double* c)
{
    const double u[3] = {a[0], b[0], c[0]};
    const double v[3] = {a[1], b[1], c[1]};
    return signedPolygonArea2D(3, u, v, 1);
}

}  // namespace

// Returns the signed parameter-plane area of the triangle first arm point, corner, second arm
// point. If no corner forms it returns 0 and leaves *angle untouched, so callers preset it.
double CUtilMeshEdge::cornerAngle2D(IMeshFace* face, IMeshEdge* first, IMeshEdge* second, double* angle)
{
    Corner c;
    if (!formCorner(face, first, second, c))
        return 0.0;
    double a[3] = {0.0, 0.0, 0.0};
    double b[3] = {0.0, 0.0, 0.0};
    armPoint(c, c.firstArm, second, a);
    armPoint(c, c.secondArm, second, b);
    double a2[2], v2[2], b2[2];
    project(c.map, a, a2);
    projectVertex(c.map, c.corner, v2);
    project(c.map, b, b2);
    if (angle != nullptr) {
        double bisector[2] = {0.0, 0.0};
        *angle = mutAngleAndBisector2D(a2, v2, b2, bisector);
    }
    return triangleArea(a2, v2, b2);
}

// Walks along the second arm instead of using one point per arm. It answers only when that arm is
// a sub-edge of a closed parent; otherwise it returns 0 and does not write *angle.
double CUtilMeshEdge::cornerAngle2DSampled(IMeshFace* face, IMeshEdge* first, IMeshEdge* second, double* angle)
{
    Corner c;
    if (!formCorner(face, first, second, c))
        return 0.0;
    IMeshEdge* arm = c.secondArm;
    IMeshEdge* parent = arm->isSubEdge() ? arm->queryParentEdge() : nullptr;
    if (parent == nullptr || !parent->isClosed())
        return 0.0;
    const bool fromEnd = c.corner == arm->queryEndVertex();
    double u[10], v[10];
    double uv[2];
    projectVertex(c.map, c.corner, uv);
    u[0] = uv[0], v[0] = uv[1];
    // Samples lead away from the corner: 0.1 to 0.9, or 0.9 down to 0.1 when the corner is the end
    // vertex. With the corner at index 0 this makes ten polygon points; the far end is not
    // sampled.
    for (int i = 1; i <= 9; ++i) {
        const double t = fromEnd ? 1.0 - 0.1 * i : 0.1 * i;
        double xyz[3] = {0.0, 0.0, 0.0};
        arm->queryPointAtParameter(t, xyz);
        project(c.map, xyz, uv);
        u[i] = uv[0], v[i] = uv[1];
    }
    if (angle != nullptr) {
        const double p0[2] = {u[0], v[0]};
        const double p1[2] = {u[1], v[1]};
        const double p2[2] = {u[2], v[2]};
        double bisector[2] = {0.0, 0.0};
        *angle = mutAngleAndBisector2D(p0, p1, p2, bisector);
    }
    return -signedPolygonArea2D(10, u, v, 1);
}

// Writes one angle for each neighbour edge on the face, those at the start vertex first. There is
// no capacity argument, so angles must have room for the neighbours at both ends.
void CUtilMeshEdge::endCornerAngles2D(IMeshFace* face, IMeshEdge* edge, int* count, double* angles)
{
    *count = 0;
    if (edge == nullptr || face == nullptr || !edge->isUsedByFace(face))
        return;
    IMeshVertex* ends[2] = {edge->queryStartVertex(), edge->queryEndVertex()};
    std::vector<IMeshEdge*> neighbours;
    for (IMeshVertex* vertex : ends) {
        if (vertex == nullptr)
            continue;
        if (vertex->isVirtual()) {
            neighbours.assign(static_cast<size_t>(countVirtualVertexEdges(vertex)), nullptr);
            if (!neighbours.empty())
                neighbours.resize(static_cast<size_t>(getVirtualVertexEdges(vertex, neighbours.data())));
        } else {
            neighbours.assign(static_cast<size_t>(std::max(vertex->queryNumEdges(), 0)), nullptr);
            if (!neighbours.empty())
                neighbours.resize(static_cast<size_t>(vertex->getEdges(neighbours.data())));
        }
        for (IMeshEdge* n : neighbours) {
            if (n == nullptr || n == edge || n->isVirtual() || !n->isUsedByFace(face))
                continue;
            // A pair that forms no corner counts as 0 degrees.
            double g = 0.0;
            // g is preset because cornerAngle2D leaves it alone on failure. The neighbour goes in
            // as the second edge, so its split parameter is the one used.
            cornerAngle2D(face, edge, n, &g);
            // Folds reflex angles to 90 degrees or less: 200 becomes 20, 270 becomes 90 and 300
            // becomes 60. Angles up to 180 stay as measured.
            if (g > 180.0 && g <= 270.0)
                g -= 180.0;
            else if (g > 270.0 && g < 360.0)
                g = 360.0 - g;
            angles[(*count)++] = g;
        }
    }
}
