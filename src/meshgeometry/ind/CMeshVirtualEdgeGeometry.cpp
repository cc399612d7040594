// Geometry of a virtual edge: its length, tessellation, point at a
// parameter, point projection and curvature radius.  The shape is the chord
// between the end vertices, or the polygon of the definition points for a
// closed edge.
#include <algorithm>
#include <cmath>

#include "CMeshVirtualEdge.h"
#include "CUtilMeshEdge.h"
#include "IMeshFace.h"
#include "IMeshVertex.h"
#include "INode.h"
#include "ITriangleMap.h"
#include "IVertex.h"
#include "mutSpatialProjections.h"
#include "qorOptionCache.h"

namespace {

double distance3(const double* a, const double* b)
{
    const double dx = a[0] - b[0], dy = a[1] - b[1], dz = a[2] - b[2];
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

INode* nodeOf(const IMeshVertex* vertex) { return vertex ? vertex->queryNode() : nullptr; }

// The vertex's point for the tessellation: the location of a virtual
// vertex, else the position of its geometry vertex.
void tessPointOf(IMeshVertex* vertex, double* xyz)
{
    // Zeroed first, so a non-virtual vertex without a geometry vertex yields the origin instead of
    // leftover values.
    xyz[0] = xyz[1] = xyz[2] = 0.0;
    if (vertex->isVirtual()) {
        vertex->queryLocation(xyz);
        return;
    }
    if (IVertex* geom = vertex->queryGeomVertex())
        geom->queryCoordinates(xyz);
}

}  // namespace

// ---- definition polygon

double CMeshVirtualEdge::closedPolygonLength() const
{
    const size_t n = m_zDefinitionPoints.size();
    if (n == 0)
        return 0.0;
    double length = 0.0;
    // The modulo joins the last point back to the first, so a unit square of four points gives 4.
    // A single point is measured against itself and gives 0.
    for (size_t i = 0; i < n; ++i)
        length += distance3(m_zDefinitionPoints[i].data(), m_zDefinitionPoints[(i + 1) % n].data());
    return length;
}

// Walks the sides, summing their lengths, until one reaches beyond distance s, then interpolates
// on it. With closing set, the side from the last point back to the first is walked too. Without
// definition points xyz is left untouched.
void CMeshVirtualEdge::pointAlongDefinition(double s, bool closing, double* xyz) const
{
    const size_t n = m_zDefinitionPoints.size();
    if (n == 0)
        return;
    const size_t segments = closing ? n : n - 1;
    double walked = 0.0;
    for (size_t i = 0; i < segments; ++i) {
        const double* a = m_zDefinitionPoints[i].data();
        const double* b = m_zDefinitionPoints[(i + 1) % n].data();
        const double side = distance3(a, b);
        // Sides of zero length are passed over, which keeps the division below from dividing by
        // zero. The strict comparison hands a distance that falls exactly on a corner to the next
        // side.
        if (side > 0.0 && walked + side > s) {
            // With sides of 2 and 3 and s = 3, the first side is passed and f = (3 - 2) / 3, a
            // third of the way along the second.
            const double f = (s - walked) / side;
            for (int c = 0; c < 3; ++c)
                xyz[c] = a[c] + f * (b[c] - a[c]);
            return;
        }
        walked += side;
    }
    // Reached when s is at or beyond the summed length, so the result stops at the end of the walk
    // instead of running past it.
    const double* last = closing ? m_zDefinitionPoints[0].data() : m_zDefinitionPoints[n - 1].data();
    std::copy(last, last + 3, xyz);
}

// ---- length and tessellation

double CMeshVirtualEdge::queryLength()
{
    if (isClosedPolygon())
        return closedPolygonLength();
    // The call with null only counts; the second fills the array. The sum runs over the chain from
    // getNodes, which leaves out mid nodes at element order 2 and above.
    const int n = getNodes(nullptr);
    if (n >= 2) {
        std::vector<INode*> nodes(static_cast<size_t>(n), nullptr);
        getNodes(nodes.data());
        double length = 0.0;
        for (size_t i = 0; i + 1 < nodes.size(); ++i)
            length += distance3(nodes[i]->queryCoordinates().data(), nodes[i + 1]->queryCoordinates().data());
        return length;
    }
    if (!m_pStartVertex || !m_pEndVertex)
        return 0.0;
    double a[3] = {0.0, 0.0, 0.0};
    double b[3] = {0.0, 0.0, 0.0};
    m_pStartVertex->queryCoordinates(a);
    m_pEndVertex->queryCoordinates(b);
    return distance3(a, b);
}

// Either array may be null, and a call with both null just returns the count. The ids are node ids
// when the node chain is used, but application ids of the vertices otherwise.
int CMeshVirtualEdge::edgeTessPoints(int* ids, double* xyz)
{
    if (!CUtilMeshEdge::isOnFlaggedVirtualFace(this)) {
        const int n = getNodes(nullptr);
        // The chain counts only when it has more than two nodes; a shorter one falls through to
        // the end vertices.
        if (n > 2) {
            std::vector<INode*> nodes(static_cast<size_t>(n), nullptr);
            getNodes(nodes.data());
            for (int i = 0; i < n; ++i) {
                if (xyz)
                    nodes[static_cast<size_t>(i)]->queryCoordinates(xyz + 3 * i);
                if (ids)
                    ids[i] = nodes[static_cast<size_t>(i)]->queryId();
            }
            return n;
        }
    }
    if (!m_pStartVertex || !m_pEndVertex)
        return 0;
    IMeshVertex* vertices[2] = {m_pStartVertex, m_pEndVertex};
    // An edge that starts and ends at the same vertex yields one point, not the same point twice.
    const int count = m_pStartVertex == m_pEndVertex ? 1 : 2;
    for (int i = 0; i < count; ++i) {
        if (xyz)
            tessPointOf(vertices[i], xyz + 3 * i);
        if (ids)
            ids[i] = vertices[i]->queryAppId();
    }
    return count;
}

// ---- points

int CMeshVirtualEdge::queryPointAtParameter(double t, double* xyz)
{
    // Both end vertices need a node even on a closed edge. A return of 1 means that xyz was not
    // written.
    INode* start = nodeOf(m_pStartVertex);
    INode* end = nodeOf(m_pEndVertex);
    if (!start || !end)
        return 1;
    if (!isClosed()) {
        const auto p0 = start->queryCoordinates();
        const auto p1 = end->queryCoordinates();
        for (size_t c = 0; c < 3; ++c)
            xyz[c] = (1.0 - t) * p0[c] + t * p1[c];
        return 0;
    }
    // A closed edge follows its definition points; without them it has no shape.
    if (m_zDefinitionPoints.empty())
        return 1;
    pointAlongDefinition(t * queryLength(), false, xyz);
    return 0;
}

int CMeshVirtualEdge::projectPointOnEdge(const double* p, double* closest, double* t, double* dist,
                                         bool /*withVertices*/)
{
    // The outputs are preset because the early exits below also return 0; a caller tells a missing
    // projection by the -9999 values, not by the return code.
    if (closest)
        closest[0] = closest[1] = closest[2] = -9999.0;
    if (t)
        *t = -9999.0;
    if (dist)
        *dist = -9999.0;
    // This test must come before the second call, which writes into a buffer with room for two
    // points only.
    if (edgeTessPoints(nullptr, nullptr) > 2)
        return 0;
    double segment[6] = {0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
    const int n = edgeTessPoints(nullptr, segment);
    if (n < 1)
        return 0;
    // A lone point is doubled into a segment of zero length, so both ends handed to the projection
    // are defined.
    if (n == 1)
        std::copy(segment, segment + 3, segment + 3);
    double foot[3] = {0.0, 0.0, 0.0};
    double parameter = 0.0;
    const int mode = 1;
    mutProjectPointOnSegment3D(segment, 0, p, foot, &parameter, &mode);
    if (closest)
        std::copy(foot, foot + 3, closest);
    if (t)
        *t = parameter;
    if (dist)
        *dist = distance3(p, foot);
    return 0;
}

// The radius of the circle through the start position, the surface point
// at the mean (u, v) of the two ends and the end position.
double CMeshVirtualEdge::queryCurvatureRadius(double /*t*/)
{
    ITriangleMap* map = firstBaseFaceMap();
    if (!map || !m_pStartVertex || !m_pEndVertex)
        return 1e20;
    double a[3] = {0.0, 0.0, 0.0};
    double c[3] = {0.0, 0.0, 0.0};
    m_pStartVertex->queryCoordinates(a);
    m_pEndVertex->queryCoordinates(c);
    double uva[2] = {0.0, 0.0};
    double uvc[2] = {0.0, 0.0};
    map->ProjectPointTo2D(a, uva, 0);
    map->ProjectPointTo2D(c, uvc, 0);
    double b[3] = {0.0, 0.0, 0.0};
    // The third point of the circle is evaluated on the surface, so it leaves the chord where the
    // face is curved. That offset is what gives the triangle its area.
    map->Interpolate2d(0.5 * (uva[0] + uvc[0]), 0.5 * (uva[1] + uvc[1]), 1, b,
                       qorOptionCache::getInterpolationOption());
    const double ab = distance3(a, b);
    const double bc = distance3(b, c);
    const double ca = distance3(c, a);
    const double u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    const double v[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
    const double cross[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
    const double twiceArea = std::sqrt(cross[0] * cross[0] + cross[1] * cross[1] + cross[2] * cross[2]);
    const double longest = std::max({ab, bc, ca});
    // Dividing by the squared longest side makes the flatness test independent of model scale.
    // Coinciding points are caught first, before the division could become 0 / 0. A nearly
    // straight triple gets a huge radius.
    if (longest <= 0.0 || twiceArea / (longest * longest) < 0.001)
        return 1e30;
    // The circumradius is the product of the sides over four times the area. Sides 3, 4 and 5 give
    // 60 / (2 * 12) = 2.5, half the hypotenuse.
    return ab * bc * ca / (2.0 * twiceArea);
}
