// Loading of a face's tessellation and seam pairing, point location and the
// accessors of the per-face record.
#include "qorBGFaceMesh.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

#include "CFeWorkSpace.h"
#include "IEdge.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "IMeshLoop.h"
#include "IMeshVertex.h"
#include "IVertex.h"
#include "INode.h"
#include "ITriangleMap.h"

namespace {

// Least determinant with which bgBarycentric still accepts a triangle.
constexpr double kBGFaceEps = std::numeric_limits<double>::epsilon();

// Null without a workspace; both load steps report that as a failure.
IMeshFace* bgFindMeshFace(int faceId)
{
    if (!CFeWorkSpace::hasInstance())
        return nullptr;
    return CFeWorkSpace::getInstance()->findMeshFace(faceId);
}

// The face's loops; false on a short copy or a null loop.
bool bgFaceLoops(IMeshFace* face, std::vector<IMeshLoop*>& loops)
{
    const int n = face->queryNumLoops();
    // A negative count is treated as zero, which gives an empty list and success.
    loops.assign(static_cast<size_t>(std::max(n, 0)), nullptr);
    if (n > 0 && face->getLoops(loops.data()) != n)
        return false;
    return std::none_of(loops.begin(), loops.end(), [](IMeshLoop* l) { return l == nullptr; });
}

// The edge uses of a loop with their senses; false on a short copy or a
// null edge.
bool bgLoopUses(IMeshLoop* loop, std::vector<IMeshEdge*>& edges, std::vector<int>& senses)
{
    const int n = loop->queryNumEdges();
    edges.assign(static_cast<size_t>(std::max(n, 0)), nullptr);
    senses.assign(edges.size(), 1);
    if (n > 0 && loop->getEdgesAndSenses(edges.data(), senses.data()) != n)
        return false;
    return std::none_of(edges.begin(), edges.end(), [](IMeshEdge* e) { return e == nullptr; });
}

// The model-space point of a mesh vertex: its node's coordinates, else its
// location, else (a vertex of a face not meshed yet has neither) its
// geometry vertex's coordinates.
qorBGPoint bgVertexPoint(IMeshVertex* vertex)
{
    // Remains the origin when none of the three sources exists.
    qorBGPoint p{0.0, 0.0, 0.0};
    if (INode* node = vertex->queryNode())
        node->queryCoordinates(p.data());
    else if (vertex->queryLocation(p.data()) == nullptr) {
        if (IVertex* geom = vertex->queryGeomVertex())
            geom->queryCoordinates(p.data());
    }
    return p;
}

double bgDot(const qorBGPoint& a, const qorBGPoint& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

qorBGPoint bgSub(const qorBGPoint& a, const qorBGPoint& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }

// Barycentric weights of q's projection onto the plane of (c0, c1, c2);
// false for a degenerate triangle.
bool bgBarycentric(const qorBGPoint& q, const qorBGPoint& c0, const qorBGPoint& c1, const qorBGPoint& c2,
                   double w[3])
{
    const qorBGPoint a = bgSub(c1, c0);
    const qorBGPoint b = bgSub(c2, c0);
    const qorBGPoint d = bgSub(q, c0);
    const double aa = bgDot(a, a), bb = bgDot(b, b), ab = bgDot(a, b);
    // Squared length of the cross product of a and b, that is four times the squared area, hence
    // near zero for a collapsed triangle.
    const double g = bb * aa - ab * ab;
    // Written as a negation so that NaN coordinates are refused as well.
    if (!(std::fabs(g) >= kBGFaceEps))
        return false;
    const double da = bgDot(d, a), db = bgDot(d, b);
    // Least-squares solution for d in terms of a and b, so the part of q off the plane drops out.
    // Corners (0,0,0), (2,0,0), (0,2,0) and q = (1, 0.5, 3) give g = 16 and weights 0.25, 0.5,
    // 0.25. Outside the triangle, weights go below 0 or above 1; they are not clamped.
    w[1] = (da * bb - db * ab) / g;
    w[2] = (db * aa - da * ab) / g;
    w[0] = 1.0 - w[1] - w[2];
    return true;
}

}  // namespace

// The order matters: loadSeams writes statuses and end vertices into the edge records that
// loadTessellation creates, and edges without a record are passed over. nextBreakVertexId is
// advanced for each seam vertex made, so one counter can serve several faces.
bool qorBGFaceMesh::load(int faceId, int& nextBreakVertexId)
{
    m_faceId = faceId;
    if (!loadTessellation())
        return false;
    return loadSeams(nextBreakVertexId);
}

// Copies nodes and triangles, builds a record per edge of the loops, and finally links each edge
// segment to a triangle that has it as a side. A failure part-way leaves what was read up to then.
bool qorBGFaceMesh::loadTessellation()
{
    m_tessNodeIds.clear();
    m_tessPoints.clear();
    m_tessUVs.clear();
    m_tessTriangles.clear();
    IMeshFace* face = bgFindMeshFace(m_faceId);
    if (!face)
        return false;
    ITriangleMap* map = face->getTriangleMap();
    if (!map)
        return false;

    const int n = std::max(map->GetNumNodes(), 0);
    std::vector<int> ids;
    map->GetNodeIds(n, ids);
    // A longer id list is accepted and cut to n; a shorter one would leave nodes without an id.
    if (static_cast<int>(ids.size()) < n)
        return false;
    m_tessNodeIds.assign(ids.begin(), ids.begin() + n);
    m_tessPoints.resize(static_cast<size_t>(n));
    m_tessUVs.resize(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        double xyz[3] = {0.0, 0.0, 0.0};
        double uv[2] = {0.0, 0.0};
        map->GetNodeCoords(i, xyz);
        map->GetNodeParam(i, uv);
        m_tessPoints[static_cast<size_t>(i)] = {xyz[0], xyz[1], xyz[2]};
        m_tessUVs[static_cast<size_t>(i)] = {uv[0], uv[1]};
    }
    const int t = std::max(map->GetNumTriangles(), 0);
    // Corners are indices into the node arrays, not node ids; m_tessNodeIds translates them.
    std::vector<int> corners(3 * static_cast<size_t>(t), 0);
    if (t > 0)
        map->GetTriangles(t, corners.data());
    m_tessTriangles.resize(static_cast<size_t>(t));
    for (int i = 0; i < t; ++i) {
        const size_t k = 3 * static_cast<size_t>(i);
        m_tessTriangles[static_cast<size_t>(i)] = {corners[k], corners[k + 1], corners[k + 2]};
    }

    std::vector<IMeshLoop*> loops;
    if (!bgFaceLoops(face, loops))
        return false;
    for (IMeshLoop* loop : loops) {
        const int ne = loop->queryNumEdges();
        std::vector<IMeshEdge*> edges(static_cast<size_t>(std::max(ne, 0)), nullptr);
        if (ne > 0 && loop->getEdges(edges.data()) != ne)
            return false;
        for (IMeshEdge* edge : edges) {
            if (!edge)
                return false;
            IEdge* geom = edge->queryGeomEdge();
            if (!geom)
                return false;
            // Number of facet points on the edge; zero is allowed here and gives an empty record.
            const int k = geom->queryNumFacetPoints();
            if (k < 0)
                return false;
            qorBGFaceEdge record;
            std::vector<double> uv(2 * static_cast<size_t>(k) + 2, 0.0);
            record.nodeIds.assign(static_cast<size_t>(k), -1);
            // The two flags tell which side of a seam is wanted, so the two edges of a seam can
            // get different node ids and parameters from the same geometry.
            if (geom->queryFacetPointsOnFace(face, uv.data(), edge->hasSlaveEdge(), edge->hasMasterEdge(),
                                             record.nodeIds.data()) != k)
                return false;
            std::vector<int> facetIds(static_cast<size_t>(k) + 1, 0);
            std::vector<double> xyz(3 * static_cast<size_t>(k) + 3, 0.0);
            // Only the coordinates are used from this call; the record's node ids come from the
            // query on the face.
            geom->queryFacetPoints(facetIds.data(), xyz.data());
            record.points.resize(static_cast<size_t>(k));
            record.uvs.resize(static_cast<size_t>(k));
            for (size_t i = 0; i < static_cast<size_t>(k); ++i) {
                record.points[i] = {xyz[3 * i], xyz[3 * i + 1], xyz[3 * i + 2]};
                record.uvs[i] = {uv[2 * i], uv[2 * i + 1]};
            }
            // Registers each pair of successive nodes, smaller id first, so the direction of
            // travel does not matter. -1 means no triangle has been found for it. Records with
            // fewer than two nodes add nothing.
            for (size_t i = 0; i + 1 < record.nodeIds.size(); ++i) {
                const int a = record.nodeIds[i], b = record.nodeIds[i + 1];
                m_segmentTriangles.emplace(qorBGIdPair(std::min(a, b), std::max(a, b)), -1);
            }
            m_edges.emplace(edge->queryId(), std::move(record));
        }
    }

    // Looks up all three sides of each triangle among the registered segments. Nodes 7, 3, 9 give
    // the keys (3,7), (3,9) and (7,9). When two triangles share a segment, the one with the higher
    // index stays.
    for (size_t i = 0; i < m_tessTriangles.size(); ++i) {
        const auto& tri = m_tessTriangles[i];
        for (int j = 0; j < 3; ++j) {
            const int ca = tri[static_cast<size_t>(j)], cb = tri[static_cast<size_t>((j + 1) % 3)];
            // Such a corner has no node id to look up, so the side is passed over.
            if (ca < 0 || cb < 0 || ca >= n || cb >= n)
                continue;
            const int a = m_tessNodeIds[static_cast<size_t>(ca)], b = m_tessNodeIds[static_cast<size_t>(cb)];
            auto it = m_segmentTriangles.find(qorBGIdPair(std::min(a, b), std::max(a, b)));
            if (it != m_segmentTriangles.end())
                it->second = static_cast<int>(i);
        }
    }
    return true;
}

// Works in three steps: pair the two edges of each seam, create seam vertices where the two sides
// have different nodes, then give every edge record its end vertices. The last step needs the seam
// vertices of all pairs, so it cannot be merged into the earlier loops.
bool qorBGFaceMesh::loadSeams(int& nextBreakVertexId)
{
    m_seamVertices.clear();
    m_seamPartners.clear();
    IMeshFace* face = bgFindMeshFace(m_faceId);
    if (!face)
        return false;
    std::vector<IMeshLoop*> loops;
    if (!bgFaceLoops(face, loops))
        return false;

    struct SeamPair {
        int first = -1;
        int second = -1;
        int orientation = 1;
    };
    // Ordered by key, so the pairs are handled, and new vertex ids given out, independently of the
    // order of the loops.
    std::map<int, SeamPair> byHostId;
    qorBGIdMap<IMeshEdge*> edgeById;
    std::vector<IMeshEdge*> edges;
    std::vector<int> senses;
    for (IMeshLoop* loop : loops) {
        if (!bgLoopUses(loop, edges, senses))
            return false;
        for (size_t i = 0; i < edges.size(); ++i) {
            IMeshEdge* edge = edges[i];
            const int id = edge->queryId();
            edgeById.emplace(id, edge);
            // Start value for every edge; those that turn out to belong to a complete pair get 1
            // to 4 below.
            setEdgeStatus(id, 0);
            // An edge with a slave is the first side, one with only a master the second; an edge
            // with neither is no seam.
            const bool firstSide = edge->hasSlaveEdge();
            if (!firstSide && !edge->hasMasterEdge())
                continue;
            const int sense = senses[i];
            auto found = byHostId.find(edge->queryAppId());
            if (found == byHostId.end()) {
                SeamPair pair;
                (firstSide ? pair.first : pair.second) = id;
                pair.orientation = sense;
                byHostId.emplace(edge->queryAppId(), pair);
            } else {
                SeamPair& pair = found->second;
                int& side = firstSide ? pair.first : pair.second;
                if (side == -1)
                    side = id;
                // With senses of 1 and -1, opposite senses give 1 and equal senses give -1. An
                // orientation of 1 means both sides list their points in the same direction.
                pair.orientation *= -sense;
            }
        }
    }

    for (const auto& entry : byHostId) {
        const SeamPair& pair = entry.second;
        // Only one side was found in this face, so the edge keeps status 0 and gets no partner.
        if (pair.first == -1 || pair.second == -1)
            continue;
        const int u = pair.first, v = pair.second, o = pair.orientation;
        // Keyed by the second side; getSeamPartner therefore finds nothing for a first side.
        m_seamPartners[v] = {u, o};
        IMeshEdge* first = edgeById.at(u);
        IMeshVertex* ends[2] = {nullptr, nullptr};
        first->queryVertices(ends);
        if (!ends[0] || !ends[1])
            return false;
        const int endIds[2] = {ends[0]->queryId(), ends[1]->queryId()};
        const qorBGPoint endPoints[2] = {bgVertexPoint(ends[0]), bgVertexPoint(ends[1])};
        IEdge* geom = first->queryGeomEdge();
        if (!geom)
            return false;
        const int k = geom->queryNumFacetPoints();
        // The index of the last point, k - 1, is taken below and would wrap around for an empty
        // edge.
        if (k < 1)
            return false;
        std::vector<double> uv1(2 * static_cast<size_t>(k), 0.0), uv2(uv1.size(), 0.0);
        std::vector<int> ids1(static_cast<size_t>(k), -1), ids2(ids1.size(), -1);
        // Asks the same geometry twice, once per side, so ids1 and ids2 describe the same points
        // as seen from the first and the second side.
        if (geom->queryFacetPointsOnFace(face, uv1.data(), true, false, ids1.data()) != k ||
            geom->queryFacetPointsOnFace(face, uv2.data(), false, true, ids2.data()) != k)
            return false;

        // A new seam vertex standing for end `which` of the first side, at
        // index `at` of the second side's tessellation.
        const auto makeSeamVertex = [&](int which, size_t at) {
            qorBGSeamVertex sv;
            // Ids count downwards: a counter at -5 gives this vertex -5 and is left at -6.
            sv.vertexId = nextBreakVertexId--;
            sv.partnerVertexId = endIds[which];
            sv.faceId = m_faceId;
            sv.tessNodeId = ids2[at];
            // Node and parameter point belong to the second side, while the model point and the
            // partner vertex come from the first.
            sv.uv = {uv2[2 * at], uv2[2 * at + 1]};
            sv.point = endPoints[which];
            m_seamVertices[sv.vertexId] = sv;
        };
        const size_t last = static_cast<size_t>(k) - 1;
        // With reversed sides the last point of the first side meets the first point of the
        // second. Equal node ids at an end mean both sides meet in one node there, so no extra
        // vertex is needed.
        if (o < 1) {
            if (ids1[last] != ids2[0])
                makeSeamVertex(1, 0);
            if (ids1[0] != ids2[last])
                makeSeamVertex(0, last);
        } else {
            if (ids1[0] != ids2[0])
                makeSeamVertex(0, 0);
            if (ids1[last] != ids2[last])
                makeSeamVertex(1, last);
        }

        // Compares the whole edges, reading the second side backwards when reversed: 4, 5, 6
        // against 6, 5, 4 with orientation -1 counts as the same.
        bool same = true;
        for (size_t i = 0; i < ids1.size() && same; ++i)
            same = ids1[i] == ids2[o < 1 ? last - i : i];
        // Status 1 and 3 mark the first and second side of a seam with separate nodes, 2 and 4
        // those of a seam whose sides share all nodes.
        setEdgeStatus(u, same ? 2 : 1);
        setEdgeStatus(v, same ? 4 : 3);
    }

    // Should several seam vertices stand at one node, only one of them is entered here and used
    // for the edges ending there.
    qorBGIdMap<int> seamVertexOfNode;
    for (const auto& sv : m_seamVertices)
        seamVertexOfNode.emplace(sv.second.tessNodeId, sv.first);
    // Visits all edges, not just seams, because an ordinary edge may also end at a node on the
    // second side and must then refer to the seam vertex.
    for (IMeshLoop* loop : loops) {
        if (!bgLoopUses(loop, edges, senses))
            return false;
        for (IMeshEdge* edge : edges) {
            auto rec = m_edges.find(edge->queryId());
            if (rec == m_edges.end())
                continue;
            IMeshVertex* ends[2] = {nullptr, nullptr};
            edge->queryVertices(ends);
            if (!ends[0] || !ends[1])
                return false;
            qorBGFaceEdge& record = rec->second;
            record.startVertexId = ends[0]->queryId();
            record.endVertexId = ends[1]->queryId();
            // Without nodes there is nothing to match, and the mesh vertices stay as the ends.
            if (record.nodeIds.empty())
                continue;
            // The first node is matched with the start vertex and the last node with the end
            // vertex, so a replacement affects only the end that lies on the second side.
            auto s = seamVertexOfNode.find(record.nodeIds.front());
            if (s != seamVertexOfNode.end())
                record.startVertexId = s->second;
            auto e = seamVertexOfNode.find(record.nodeIds.back());
            if (e != seamVertexOfNode.end())
                record.endVertexId = e->second;
        }
    }
    return true;
}

// Blends the parameters of the triangle's corners with the barycentric weights of q. The point is
// not tested for lying inside, so the result extrapolates beyond the sides. If the triangle is
// degenerate, a neighbour takes its place; false if none will do.
bool qorBGFaceMesh::locatePoint(const qorBGPoint& q, int triangleIndex, qorBGUV& uv) const
{
    const int nt = static_cast<int>(m_tessTriangles.size());
    const int nn = static_cast<int>(m_tessPoints.size());
    // Checks the corners against points and parameters alike; interpolate indexes both without a
    // test, so it must be called on valid triangles only.
    const auto valid = [&](int t) {
        if (t < 0 || t >= nt)
            return false;
        for (int c : m_tessTriangles[static_cast<size_t>(t)])
            if (c < 0 || c >= nn || c >= static_cast<int>(m_tessUVs.size()))
                return false;
        return true;
    };
    const auto interpolate = [&](int t) {
        const auto& tri = m_tessTriangles[static_cast<size_t>(t)];
        double w[3];
        // Leaves before uv is touched, so trying another triangle afterwards starts from the same
        // uv.
        if (!bgBarycentric(q, m_tessPoints[static_cast<size_t>(tri[0])], m_tessPoints[static_cast<size_t>(tri[1])],
                           m_tessPoints[static_cast<size_t>(tri[2])], w))
            return false;
        for (int c = 0; c < 3; ++c) {
            const qorBGUV& p = m_tessUVs[static_cast<size_t>(tri[static_cast<size_t>(c)])];
            uv[0] += w[c] * p[0];
            uv[1] += w[c] * p[1];
        }
        return true;
    };
    // A point that is not a point has no parameter point.
    if (!valid(triangleIndex) || !std::isfinite(q[0]) || !std::isfinite(q[1]) || !std::isfinite(q[2]))
        return false;
    if (interpolate(triangleIndex))
        return true;

    // Degenerate: the first non-degenerate triangle sharing a side with it.
    const auto& tri = m_tessTriangles[static_cast<size_t>(triangleIndex)];
    // Sides are compared by node id, not by corner index, so triangles still count as neighbours
    // when they reach the same node through different entries.
    const auto sideKey = [&](int a, int b) {
        const int ia = m_tessNodeIds[static_cast<size_t>(a)], ib = m_tessNodeIds[static_cast<size_t>(b)];
        return qorBGIdPair(std::min(ia, ib), std::max(ia, ib));
    };
    qorBGIdPair sides[3];
    for (int j = 0; j < 3; ++j)
        sides[j] = sideKey(tri[static_cast<size_t>(j)], tri[static_cast<size_t>((j + 1) % 3)]);
    // Scans all triangles in index order; this cost arises only for a degenerate start triangle.
    for (int t = 0; t < nt; ++t) {
        if (t == triangleIndex || !valid(t))
            continue;
        const auto& other = m_tessTriangles[static_cast<size_t>(t)];
        bool shares = false;
        for (int j = 0; j < 3 && !shares; ++j) {
            const qorBGIdPair s = sideKey(other[static_cast<size_t>(j)], other[static_cast<size_t>((j + 1) % 3)]);
            shares = s == sides[0] || s == sides[1] || s == sides[2];
        }
        if (shares && interpolate(t))
            return true;
    }
    return false;
}

// The first value for a node is kept; a later call for the same node changes nothing.
void qorBGFaceMesh::setNodeUV(int nodeId, const qorBGUV& uv) { m_nodeUVs.emplace(nodeId, uv); }

bool qorBGFaceMesh::getNodeUV(int nodeId, qorBGUV& uv) const
{
    auto it = m_nodeUVs.find(nodeId);
    if (it == m_nodeUVs.end())
        return false;
    uv = it->second;
    return true;
}

// The pair must have its smaller id first, as the keys were built. True can come with index -1,
// when the segment lies on an edge but no triangle has it as a side.
bool qorBGFaceMesh::findSegmentTriangle(const qorBGIdPair& sortedPair, int& triangleIndex) const
{
    auto it = m_segmentTriangles.find(sortedPair);
    if (it == m_segmentTriangles.end())
        return false;
    triangleIndex = it->second;
    return true;
}

// Ids without a record are ignored, which lets loadSeams call it for any edge.
void qorBGFaceMesh::setEdgeStatus(int edgeId, int status)
{
    auto it = m_edges.find(edgeId);
    if (it != m_edges.end())
        it->second.status = status;
}

// Status 0 is returned both for an ordinary edge and for an unknown one; pass held to tell them
// apart.
int qorBGFaceMesh::getEdgeStatus(int edgeId, bool* held) const
{
    auto it = m_edges.find(edgeId);
    if (held)
        *held = it != m_edges.end();
    return it == m_edges.end() ? 0 : it->second.status;
}

bool qorBGFaceMesh::isSharedSeamEdge(int edgeId) const
{
    const int status = getEdgeStatus(edgeId);
    return status == 2 || status == 4;
}

// First sides of the seams whose two sides share all nodes. The list is sorted and freed of
// duplicates, as several second sides could name the same first side.
std::vector<int> qorBGFaceMesh::getSharedSeamEdges() const
{
    std::vector<int> out;
    for (const auto& p : m_seamPartners)
        if (getEdgeStatus(p.second.first) == 2)
            out.push_back(p.second.first);
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

// Without includeShared, second sides with status 4 are left out, since their nodes are already
// those of the first side.
std::vector<int> qorBGFaceMesh::getSeamSecondSides(bool includeShared) const
{
    std::vector<int> out;
    for (const auto& p : m_seamPartners)
        if (includeShared || getEdgeStatus(p.first) != 4)
            out.push_back(p.first);
    std::sort(out.begin(), out.end());
    return out;
}

// Takes the id of a second side; for any other edge it returns false and leaves both outputs
// alone.
bool qorBGFaceMesh::getSeamPartner(int secondSideId, int& firstSideId, int& orientation) const
{
    auto it = m_seamPartners.find(secondSideId);
    if (it == m_seamPartners.end())
        return false;
    firstSideId = it->second.first;
    orientation = it->second.second;
    return true;
}

// Ascending order; as ids are handed out downwards, the vertex created last comes first.
std::vector<int> qorBGFaceMesh::getSeamVertexIds() const
{
    std::vector<int> out;
    out.reserve(m_seamVertices.size());
    for (const auto& p : m_seamVertices)
        out.push_back(p.first);
    std::sort(out.begin(), out.end());
    return out;
}

const qorBGSeamVertex& qorBGFaceMesh::getSeamVertex(int vertexId) const { return qorBGAt(m_seamVertices, vertexId); }

// The partner is the mesh vertex at the corresponding end of the first side.
bool qorBGFaceMesh::getSeamVertexPartner(int vertexId, int& partnerId) const
{
    auto it = m_seamVertices.find(vertexId);
    if (it == m_seamVertices.end())
        return false;
    partnerId = it->second.partnerVertexId;
    return true;
}

// The vertices are gathered only from the edges that were kept, so leaving out shared second sides
// also drops vertices that no other edge uses. Both lists come back sorted, the vertices without
// duplicates.
void qorBGFaceMesh::getEdgesAndEndVertices(std::vector<int>& endVertexIds, std::vector<int>& edgeIds,
                                           bool includeShared) const
{
    edgeIds.clear();
    endVertexIds.clear();
    for (const auto& p : m_edges)
        if (includeShared || p.second.status != 4)
            edgeIds.push_back(p.first);
    std::sort(edgeIds.begin(), edgeIds.end());
    endVertexIds.reserve(2 * edgeIds.size());
    for (int id : edgeIds) {
        const qorBGFaceEdge& e = m_edges.at(id);
        endVertexIds.push_back(e.startVertexId);
        endVertexIds.push_back(e.endVertexId);
    }
    std::sort(endVertexIds.begin(), endVertexIds.end());
    endVertexIds.erase(std::unique(endVertexIds.begin(), endVertexIds.end()), endVertexIds.end());
}

const std::vector<int>& qorBGFaceMesh::getEdgeNodeIds(int edgeId) const { return qorBGAt(m_edges, edgeId).nodeIds; }

// Runs parallel to getEdgeNodeIds: the same index means the same facet point.
const std::vector<qorBGUV>& qorBGFaceMesh::getEdgeUVs(int edgeId) const { return qorBGAt(m_edges, edgeId).uvs; }

// Either id may be that of a seam vertex instead of a mesh vertex, when the edge ends on the
// second side of a seam.
std::pair<int, int> qorBGFaceMesh::getEdgeEndVertices(int edgeId) const
{
    const qorBGFaceEdge& e = qorBGAt(m_edges, edgeId);
    return {e.startVertexId, e.endVertexId};
}
