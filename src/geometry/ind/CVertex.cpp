/*
 * Keeps a vertex's position from construction on and finds the rest through the edges recorded as
 * its uses. Faces are not stored: they are gathered from the edges at each call, so they follow
 * later changes in the links. The facet node id is found by matching the kept position against the
 * facet points of an adjacent host edge.
 */
#include "CVertex.h"

#include <algorithm>
#include <limits>
#include <set>
#include <vector>

#include "IEdge.h"
#include "IFace.h"
#include "SM_alloc.h"

namespace {
template <class T>
using SmVector = std::vector<T, TYX::Memory::SMAlloc<T>>;

// A facet point closer than this (squared) is the vertex itself.
constexpr double kSameSquared = 2.220446049250313e-16;  // 2^-52
// Also a squared distance: a facet point 1e5 or more away is never taken as the nearest.
constexpr double kNearestBound = 1e10;
}  // namespace

// Without a support the coordinates stay at the zeros set in the header.
CVertex::CVertex(int id, int appId, TYX::CaeQor::IVertexSupport* support)
    : ATopology(id, appId), m_pzSupport(support)
{
    // An answer the host leaves unwritten stays not-a-number, so that the
    // checks of the host's points see it (zeros would pass for a point).
    if (m_pzSupport) {
        std::fill(m_adCoordinates, m_adCoordinates + 3, std::numeric_limits<double>::quiet_NaN());
        m_pzSupport->queryCoordinates(appId, m_adCoordinates);
    }
}

int CVertex::queryUserId() { return m_pzSupport->queryUserId(queryAppId()); }

void CVertex::queryCoordinates(double* xyz)
{
    std::copy(m_adCoordinates, m_adCoordinates + 3, xyz);
}

// Records the edge on this side only; the edge is not told.
void CVertex::addEdge(IEdge* edge)
{
    if (ITopology* t = dynamic_cast<ITopology*>(edge))
        addUse(t);
}

int CVertex::queryNumEdges() { return queryNumUses(); }

int CVertex::queryEdges(IEdge** edges)
{
    int n = 0;
    for (ITopology* use : queryUses())
        if (IEdge* e = dynamic_cast<IEdge*>(use))
            edges[n++] = e;
    return n;
}

namespace {
// The distinct faces over the vertex's edges, in first-met order.
SmVector<IFace*> facesAt(CVertex& vertex)
{
    SmVector<IEdge*> edges(static_cast<size_t>(vertex.queryNumEdges()));
    // Uses that are not edges are counted but not filled in, so the list is cut to the entries
    // written; otherwise null pointers would be followed below.
    edges.resize(static_cast<size_t>(vertex.queryEdges(edges.data())));
    SmVector<IFace*> faces;
    std::set<IFace*, std::less<IFace*>, TYX::Memory::SMAlloc<IFace*>> seen;
    for (IEdge* e : edges) {
        const int n = e->queryNumFaces();
        if (n <= 0)
            continue;
        SmVector<IFace*> edgeFaces(static_cast<size_t>(n));
        edgeFaces.resize(static_cast<size_t>(std::max(0, e->queryFaces(edgeFaces.data()))));
        // The set only detects repeats. It is ordered by address, so the vector is what keeps the
        // order stable.
        for (IFace* f : edgeFaces)
            if (seen.insert(f).second)
                faces.push_back(f);
    }
    return faces;
}
}  // namespace

int CVertex::queryNumFaces() { return static_cast<int>(facesAt(*this).size()); }

// The array must have room for queryNumFaces entries; both calls gather the faces anew.
int CVertex::queryFaces(IFace** faces)
{
    const SmVector<IFace*> all = facesAt(*this);
    std::copy(all.begin(), all.end(), faces);
    return static_cast<int>(all.size());
}

// Gives the position in every case, and the id of the facet point that matches it best. The id is
// 0 when there is no host edge, no facet point or none near enough.
void CVertex::queryNodeIdAndPoint(int* nodeId, double* xyz)
{
    *nodeId = 0;
    std::copy(m_adCoordinates, m_adCoordinates + 3, xyz);

    // The first adjacent edge that has a host behind it.
    IEdge* edge = nullptr;
    for (ITopology* use : queryUses()) {
        IEdge* e = dynamic_cast<IEdge*>(use);
        if (e && !e->isRepairEdge()) {
            edge = e;
            break;
        }
    }
    if (!edge)
        return;

    const int n = edge->queryNumFacetPoints();
    if (n <= 0)
        return;
    SmVector<int> ids(static_cast<size_t>(n), 0);
    SmVector<double> points(3 * static_cast<size_t>(n), 0.0);
    const int m = std::min(n, edge->queryFacetPoints(ids.data(), points.data()));

    double nearest = kNearestBound;
    int nearestId = 0;
    for (int i = 0; i < m; ++i) {
        const double* p = &points[3 * static_cast<size_t>(i)];
        const double dx = p[0] - m_adCoordinates[0], dy = p[1] - m_adCoordinates[1],
                     dz = p[2] - m_adCoordinates[2];
        const double d2 = dx * dx + dy * dy + dz * dz;
        // The limit of 2^-52 is a distance of about 1.5e-8. Such a point ends the search at once.
        if (d2 < kSameSquared) {
            *nodeId = ids[static_cast<size_t>(i)];
            return;
        }
        // The strict test keeps the first of equally near points: squared distances 4, 1, 1 choose
        // the second point.
        if (d2 < nearest) {
            nearest = d2;
            nearestId = ids[static_cast<size_t>(i)];
        }
    }
    *nodeId = nearestId;
}
