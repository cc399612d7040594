// Sub-edge: its parameter range on the parent, points at its parameters
// and the projection of points onto its stretch of the parent.
#include <cfloat>
#include <cmath>
#include <utility>
#include <vector>

#include "CMeshEdgeProjectPoint.h"
#include "CMeshSubEdge.h"
#include "IEdge.h"
#include "IMeshGeometry.h"
#include "IMeshVertex.h"
#include "INode.h"
#include "sizeGeometryRoutines.h"

namespace {

constexpr double kDegenerateLength = 1e-15;

double distance3(const double* a, const double* b)
{
    const double dx = a[0] - b[0], dy = a[1] - b[1], dz = a[2] - b[2];
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

void copy3(double* to, const double* from)
{
    to[0] = from[0];
    to[1] = from[1];
    to[2] = from[2];
}

// The edge parameter of a vertex's node (-1 without a node or parameter).
double nodeParameter(IMeshVertex* vertex)
{
    INode* node = vertex ? vertex->queryNode() : nullptr;
    if (node == nullptr)
        return -1.0;
    const double t = node->queryThirdSize();
    return t == DBL_MAX ? -1.0 : t;
}

// The parent's tessellation points (three doubles each); their number.
int readTessellation(IMeshEdge& edge, std::vector<double>& xyz)
{
    const int n = edge.queryNumTessPoints();
    if (n <= 0) {
        xyz.clear();
        return n;
    }
    std::vector<int> ids(static_cast<size_t>(n), 0);
    xyz.assign(3 * static_cast<size_t>(n), 0.0);
    edge.getTessPoints(ids.data(), xyz.data());
    return n;
}

}  // namespace

// ---- parameter range

void CMeshSubEdge::queryParameterRange(double* range)
{
    if (!(m_adRange[0] >= 0.0 && m_adRange[1] >= 0.0) && m_pParent && m_pStartVertex && m_pEndVertex) {
        IMeshVertex* parentStart = m_pParent->queryStartVertex();
        IMeshVertex* parentEnd = m_pParent->queryEndVertex();
        if (m_pStartVertex == parentStart)
            m_adRange[0] = 0.0;
        else if (m_pStartVertex == parentEnd)
            m_adRange[0] = 1.0;
        else
            m_adRange[0] = nodeParameter(m_pStartVertex);
        if (m_pEndVertex == parentEnd)
            m_adRange[1] = 1.0;
        else if (m_pEndVertex == parentStart)
            m_adRange[1] = 0.0;
        else
            m_adRange[1] = nodeParameter(m_pEndVertex);
    }
    range[0] = m_adRange[0];
    range[1] = m_adRange[1];
}

void CMeshSubEdge::setParameterRange(const double* range)
{
    m_adRange[0] = range[0];
    m_adRange[1] = range[1];
}

// ---- point at a parameter

double CMeshSubEdge::parentParameterOf(IMeshVertex* vertex)
{
    IMeshEdge& edge = parent();
    double xyz[3] = {0.0, 0.0, 0.0};
    vertex->queryCoordinates(xyz);
    double t = 0.0;
    if (vertex->isVirtual()) {
        INode* node = vertex->queryNode();
        if (node && node->queryGeometry() == dynamic_cast<IMeshGeometry*>(&edge))
            t = node->queryThirdSize();
        if (t > 0.0 && t != DBL_MAX)
            return t;
        t = 0.0;
        if (IEdge* geometry = edge.queryGeomEdge())
            geometry->queryParameterAtPoint(xyz, &t);
        edge.projectPointOnEdge(xyz, nullptr, &t, nullptr, false);
        return t;
    }
    if (IEdge* geometry = edge.queryGeomEdge())
        geometry->queryParameterAtPoint(xyz, &t);
    return t;
}

int CMeshSubEdge::queryPointAtParameter(double t, double* xyz)
{
    if (m_pParent == nullptr || m_pStartVertex == nullptr || m_pEndVertex == nullptr)
        return 0;
    IMeshEdge& edge = parent();
    double g = parentParameterOf(m_pStartVertex);
    double f = parentParameterOf(m_pEndVertex);
    if (edge.isClosed() && (g == 0.0 || f == 0.0)) {
        // A piece ending at the seam: which side of it the piece lies on.
        if (m_dSplitParameter > 0.0 && m_dSplitParameter != 0.5) {
            if (m_dSplitParameter > 0.5) {
                if (f == 0.0)
                    f = 1.0;
                else
                    g = 1.0;
            }
        } else {
            double a[3] = {0.0, 0.0, 0.0};
            double b[3] = {0.0, 0.0, 0.0};
            m_pStartVertex->queryCoordinates(a);
            m_pEndVertex->queryCoordinates(b);
            if (f == 0.0)
                std::swap(a, b);
            const double p[3] = {(1.0 - t) * a[0] + t * b[0], (1.0 - t) * a[1] + t * b[1],
                                 (1.0 - t) * a[2] + t * b[2]};
            double l = 0.0;
            edge.projectPointOnEdge(p, nullptr, &l, nullptr, false);
            if (f == 0.0 && g <= l)
                f = 1.0;
            else if (g == 0.0 && f <= l)
                g = 1.0;
        }
    }
    edge.queryPointAtParameter(g + (f - g) * t, xyz);
    return 0;
}

// ---- projection onto the piece

namespace {

struct PieceFoot {
    bool found = false;
    double xyz[3] = {0.0, 0.0, 0.0};
    double t = 0.0;
    double dist = 0.0;
};

// The nearest foot of q on the polyline (n >= 2 points, length `length`)
// that lies on its segment and whose parameter along the whole polyline
// (arc length / length) lies within the range; the first on ties.  With
// `before`, a foot ahead of the first segment is reported there; with
// `beyond`, one past the last segment.
PieceFoot nearestFootInRange(const double* tess, int n, double length, const double range[2], const double* q,
                             PieceFoot* before, PieceFoot* beyond)
{
    PieceFoot best;
    double accumulated = 0.0;
    for (int k = 0; k + 1 < n; ++k) {
        const double* a = tess + 3 * k;
        const double* b = a + 3;
        const double segment = distance3(a, b);
        double foot[3], s = 0.0, d = 0.0;
        projectPointOnSegment3D(q, a, b, foot, &s, &d);
        if (before && k == 0 && s < 0.0) {
            before->found = true;
            before->dist = d;
            copy3(before->xyz, foot);
        }
        if (beyond && k + 2 == n && s > 1.0) {
            beyond->found = true;
            beyond->dist = d;
            copy3(beyond->xyz, foot);
        }
        const double global = (accumulated + s * segment) / length;
        if (s >= 0.0 && s <= 1.0 && global >= range[0] && global <= range[1] && (!best.found || d < best.dist)) {
            best.found = true;
            best.dist = d;
            best.t = global;
            copy3(best.xyz, foot);
        }
        accumulated += segment;
    }
    return best;
}

// The nearer of the piece's two end points (its end on a tie).
PieceFoot nearerEnd(const double* q, const double range[2], const double* first, const double* last)
{
    PieceFoot end;
    end.found = true;
    const double d0 = distance3(q, first);
    const double d1 = distance3(q, last);
    const bool toEnd = d1 <= d0;
    copy3(end.xyz, toEnd ? last : first);
    end.t = toEnd ? range[1] : range[0];
    end.dist = toEnd ? d1 : d0;
    return end;
}

}  // namespace

// The parent's points at the piece's two end parameters.
void CMeshSubEdge::rangeEndPoints(const double range[2], double* first, double* last)
{
    parent().queryPointAtParameter(range[0], first);
    parent().queryPointAtParameter(range[1], last);
}

// A foot counts when its parameter on the parent lies within the piece's
// range; without one, the nearer end of the piece.  A degenerate parent
// answers its first tessellation point at parameter 0.
int CMeshSubEdge::projectPointOnEdge(const double* p, double* closest, double* t, double* dist, bool /*withVertices*/)
{
    PieceFoot out;
    auto give = [&]() {
        if (closest)
            copy3(closest, out.xyz);
        if (t)
            *t = out.t;
        if (dist)
            *dist = out.dist;
    };
    IMeshEdge& edge = parent();
    double range[2] = {0.0, 1.0};
    queryParameterRange(range);
    std::vector<double> tess;
    const int n = readTessellation(edge, tess);
    IEdge* geometry = edge.queryGeomEdge();
    if (n <= 0 || geometry == nullptr) {
        give();
        return n;
    }
    const double length = geometry->queryLength();
    if (length < kDegenerateLength) {
        copy3(out.xyz, tess.data());
        out.dist = distance3(p, tess.data());
        give();
        return n;
    }
    out = nearestFootInRange(tess.data(), n, length, range, p, nullptr, nullptr);
    if (!out.found) {
        double first[3] = {0.0, 0.0, 0.0}, last[3] = {0.0, 0.0, 0.0};
        rangeEndPoints(range, first, last);
        out = nearerEnd(p, range, first, last);
    }
    give();
    return n;
}

// As projectPointOnEdge for each point; besides, when the piece starts at
// the parent's start a first point ahead of it may project there
// (parameter 0), and when it ends at the parent's end a last point past it
// may project there (parameter 1), when no farther than the best foot.
void CMeshSubEdge::projectPoint(int count, const double (*in)[3], double (*closest)[3], double* t, double* dist)
{
    if (count < 1)
        throw CMeshEdge_ProjectPoint_NoPoints;
    if (!in || !closest || !t || !dist)
        throw CMeshEdge_ProjectPoint_NullArgument;
    IMeshEdge& edge = parent();
    IEdge* geometry = edge.queryGeomEdge();
    if (geometry == nullptr)
        throw CMeshEdge_ProjectPoint_NoGeomEdge;
    std::vector<double> tess;
    const int n = readTessellation(edge, tess);
    if (n <= 0)
        throw CMeshEdge_ProjectPoint_NoTessPoints;
    if (n == 1)
        throw CMeshEdge_ProjectPoint_SingleTessPoint;
    for (int j = 0; j < count; ++j) {
        closest[j][0] = closest[j][1] = closest[j][2] = 0.0;
        t[j] = 0.0;
        dist[j] = 0.0;
    }
    const double length = geometry->queryLength();
    if (length < kDegenerateLength) {
        for (int j = 0; j < count; ++j) {
            copy3(closest[j], tess.data());
            dist[j] = distance3(in[j], tess.data());
        }
        return;
    }
    double range[2] = {0.0, 1.0};
    queryParameterRange(range);
    const bool atParentStart = range[0] <= 0.0;
    const bool atParentEnd = range[1] >= 1.0;
    double first[3] = {0.0, 0.0, 0.0}, last[3] = {0.0, 0.0, 0.0};
    bool haveEnds = false;
    for (int j = 0; j < count; ++j) {
        PieceFoot before, beyond;
        PieceFoot best = nearestFootInRange(tess.data(), n, length, range, in[j],
                                            j == 0 && atParentStart ? &before : nullptr,
                                            j == count - 1 && atParentEnd ? &beyond : nullptr);
        // An end candidate at least as near as the best foot wins; of two,
        // the nearer (the start on a tie).
        if (best.found && before.found && before.dist <= best.dist && !(beyond.found && beyond.dist < before.dist)) {
            before.t = 0.0;
            best = before;
        } else if (best.found && beyond.found && beyond.dist <= best.dist) {
            beyond.t = 1.0;
            best = beyond;
        } else if (!best.found) {
            if (!haveEnds) {
                rangeEndPoints(range, first, last);
                haveEnds = true;
            }
            best = nearerEnd(in[j], range, first, last);
        }
        copy3(closest[j], best.xyz);
        t[j] = best.t;
        dist[j] = best.dist;
    }
}
