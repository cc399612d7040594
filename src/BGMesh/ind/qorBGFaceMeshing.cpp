// Face stage of the background mesher: vertex nodes, edge nodes and seam
// copies on a face's boundary, their parameter points on the face, and the
// triangulation of the face in its parameter plane mapped back to space.
#include "qorBGFaceMeshing.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>

#include "CFeWorkSpace.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "IMeshVertex.h"
#include "INode.h"
#include "ITriangleMap.h"
#include "mutTriangulate.h"
#include "qorBGFacePolygons.h"
#include "qorBGTriangulatorLists.h"
#include "qorBackgroundMesher.h"

namespace {

// Absolute threshold, about 2.2e-16 and not scaled to the model: a switch value must exceed it to
// be written, and both areas of a face must reach it before meshFace goes on.
constexpr double kBGMeshingEps = 0x1p-52;

IMeshFace* bgMeshingFace(int faceId)
{
    // The instance is asked for once it is known to exist. Callers get null both for a missing
    // workspace and for an unknown face, and treat the two alike.
    if (!CFeWorkSpace::hasInstance())
        return nullptr;
    return CFeWorkSpace::getInstance()->findMeshFace(faceId);
}

// Appends a number in fixed notation with 12 digits after the point.
void bgAppendSwitchNumber(std::string& text, char letter, double value)
{
    char buffer[64];
    // Fixed notation keeps exponents out of the switch text, where a letter such as "e" could be
    // read as a switch. Letter 'a' with 0.125 gives "a0.125000000000".
    std::snprintf(buffer, sizeof buffer, "%c%.12f", letter, value);
    text += buffer;
}

}  // namespace

// Example: interior nodes allowed, angle pi/6, element size 2, parameter area 1 and model area 4
// give "q30.000000000000a0.125000000000YYpzB". Without interior nodes the text is just "YYpzB".
// The area is a divisor here; meshFace rejects tiny and non-numeric areas before it calls this.
std::string qorBGTriangulatorSwitches(bool allowInteriorNodes, double minTriaAngle, double elementSize,
                                      double uvArea, double area)
{
    std::string text;
    if (allowInteriorNodes && minTriaAngle > kBGMeshingEps && std::isfinite(minTriaAngle))
        bgAppendSwitchNumber(text, 'q', minTriaAngle * 57.29577951308232);
    if (allowInteriorNodes) {
        const double ratio = uvArea / area;
        // In the example the ratio is 1/4, so the limit is 0.5 * 2 * 2 * 1/16 = 0.125, measured in
        // the parameter plane where the triangulation takes place.
        const double areaLimit = 0.5 * elementSize * elementSize * ratio * ratio;
        // An unbounded limit (a huge size or area ratio) is no limit; "inf"
        // is no number the triangulator reads.
        if (areaLimit > kBGMeshingEps && std::isfinite(areaLimit))
            bgAppendSwitchNumber(text, 'a', areaLimit);
    }
    // meshFace reads the result on terms that this tail has to keep: corner indices count from
    // zero, and as many segments come back as were passed in.
    text += "YYpzB";
    return text;
}

// ---- boundary nodes

bool qorBackgroundMesher::createFaceBoundaryNodes(int faceId)
{
    // The order of steps matters: vertex nodes, then nodes inside the edges, then seam copies,
    // which are taken from the first side's finished edge nodes. Results of the single steps are
    // not passed on, so true means that the face and its edges could be read; a missing node shows
    // up later, when computeBoundaryUVs returns false.
    if (!m_faceMeshes.count(faceId))
        return false;
    IMeshFace* face = bgMeshingFace(faceId);
    if (!face)
        return false;
    // A negative count becomes zero, since the cast to size_t would otherwise turn it into a huge
    // vector size.
    const int ne = std::max(face->queryNumEdges(), 0);
    std::vector<IMeshEdge*> edges(static_cast<size_t>(ne), nullptr);
    if (ne > 0 && face->getEdges(edges.data()) != ne)
        return false;

    std::vector<int> vertices;
    vertices.reserve(2 * edges.size());
    for (IMeshEdge* edge : edges) {
        if (!edge)
            continue;
        IMeshVertex* ends[2] = {nullptr, nullptr};
        edge->queryVertices(ends);
        for (IMeshVertex* v : ends)
            if (v)
                vertices.push_back(v->queryId());
    }
    // Edges that meet share a vertex, so ids repeat here. Sorting brings repeats together for
    // unique, and also makes new node ids follow vertex ids instead of the order in which the face
    // lists its edges.
    std::sort(vertices.begin(), vertices.end());
    vertices.erase(std::unique(vertices.begin(), vertices.end()), vertices.end());
    for (int v : vertices)
        createVertexNode(v);

    for (IMeshEdge* edge : edges) {
        // Edge variants get their nodes as seam copies.
        if (!edge || edge->hasMasterEdge())
            continue;
        const int edgeId = edge->queryId();
        auto split = m_edgeSubEdges.find(edgeId);
        if (split == m_edgeSubEdges.end()) {
            meshEdgeNodes(edgeId);
            continue;
        }
        // A copy: meshing the sub-edges never changes the split lists, but
        // the reference must not be held across calls that insert.
        const std::vector<int> subs = split->second;
        for (size_t k = 0; k < subs.size(); ++k) {
            meshEdgeNodes(subs[k]);
            // The start of the first piece is an end of the whole edge and was handled with the
            // vertices above. Starts of later pieces are the points where the edge was split: with
            // three pieces, the second and third supply the two inner vertices.
            if (k > 0) {
                auto rec = m_subEdges.find(subs[k]);
                if (rec != m_subEdges.end())
                    createVertexNode(rec->second.startVertexId);
            }
        }
    }
    createSeamCopies(faceId);
    return true;
}

// Can be called repeatedly for a vertex: a second call finds the node and returns true. This lets
// faces that meet at a vertex use the same node.
bool qorBackgroundMesher::createVertexNode(int vertexId)
{
    if (m_vertexNodes.count(vertexId))
        return true;
    qorBGPoint point{0.0, 0.0, 0.0};
    // The sign of the id picks the source of the position. Negative ids are break vertices kept by
    // the mesher; zero and above are looked up in the workspace, where the vertex must already
    // carry a node.
    if (vertexId < 0) {
        auto rec = m_breakVertices.find(vertexId);
        if (rec == m_breakVertices.end())
            return false;
        int tessId = -1;
        if (!rec->second.getPoint(point, tessId))
            return false;
    } else {
        if (!CFeWorkSpace::hasInstance())
            return false;
        IMeshVertex* vertex = CFeWorkSpace::getInstance()->findMeshVertex(vertexId);
        if (!vertex)
            return false;
        INode* node = vertex->queryNode();
        if (!node)
            return false;
        node->queryCoordinates(point.data());
    }
    qorBGNode node;
    // The id is drawn once the position is known, so the failure exits above neither use up an id
    // nor leave a half-filled node.
    node.id = m_nextNodeId++;
    node.point = point;
    node.uv = {0.0, 0.0};
    node.kind = QOR_BG_VERTEX_NODE;
    node.sourceId = vertexId;
    node.faceId = -1;
    m_nodes.emplace(node.id, node);
    m_vertexNodes[vertexId] = node.id;
    return true;
}

// Gives the second side of a seam nodes of its own at the same places in space as the first
// side's, so that one point can have two parameter points on the face. The first side must already
// have its edge nodes.
bool qorBackgroundMesher::createSeamCopies(int faceId)
{
    auto rec = m_faceMeshes.find(faceId);
    if (rec == m_faceMeshes.end())
        return false;
    const qorBGFaceMesh& face = rec->second;

    for (int seamVertexId : face.getSeamVertexIds()) {
        // Seam vertices, unlike second-side edges below, are not skipped when they already have a
        // node. Repeating the call for a face that has them therefore ends here with false.
        if (m_vertexNodes.count(seamVertexId))
            return false;
        qorBGNode node;
        node.id = m_nextNodeId++;
        node.point = face.getSeamVertex(seamVertexId).point;
        node.uv = {0.0, 0.0};
        node.kind = QOR_BG_VERTEX_NODE;
        node.sourceId = seamVertexId;
        node.faceId = faceId;
        m_nodes.emplace(node.id, node);
        m_vertexNodes[seamVertexId] = node.id;
    }

    for (int second : face.getSeamSecondSides(false)) {
        if (m_edgeNodes.count(second))
            continue;
        int first = 0, orientation = 1;
        if (!face.getSeamPartner(second, first, orientation))
            return false;
        auto firstNodes = m_edgeNodes.find(first);
        if (firstNodes == m_edgeNodes.end())
            return false;
        std::vector<int> copy = firstNodes->second;
        // The copy has to run along the second side's own direction. First-side nodes 5, 6, 7
        // yield copies of 7, 6, 5 when the orientation is -1.
        if (orientation < 0)
            std::reverse(copy.begin(), copy.end());
        std::vector<int> made;
        made.reserve(copy.size());
        for (int original : copy) {
            const qorBGNode& from = qorBGAt(m_nodes, original);
            qorBGNode node;
            node.id = m_nextNodeId++;
            node.point = from.point;
            // For an edge node uv[0] is the position along the edge, which computeEdgeNodeUVs
            // later hands to locateOnEdge. On a reversed side it is mirrored, so 0.25 becomes
            // 0.75, in step with the reversed node order.
            node.uv = {orientation < 0 ? 1.0 - from.uv[0] : from.uv[0], from.uv[1]};
            node.kind = QOR_BG_EDGE_NODE;
            // The source is the first side, although the list is stored under the second. The face
            // id set next ties the copy to this face.
            node.sourceId = first;
            node.faceId = faceId;
            made.push_back(node.id);
            m_nodes.emplace(node.id, node);
        }
        m_edgeNodes[second] = std::move(made);
    }
    return true;
}

// ---- parameter points of the boundary nodes

bool qorBackgroundMesher::computeEdgeNodeUVs(qorBGFaceMesh& face, int edgeId, int startNodeId, int endNodeId,
                                             const std::vector<int>& interiorNodeIds,
                                             const std::vector<int>& tessNodeIds,
                                             const std::vector<qorBGUV>& tessUVs)
{
    // The two lists run in parallel, one entry per tessellation point along the edge. The end
    // nodes take the first and last parameter points directly; nodes between them are located on a
    // segment and then in the face triangle bordering it.
    if (tessUVs.empty() || tessUVs.size() != tessNodeIds.size())
        return false;
    face.setNodeUV(startNodeId, tessUVs.front());
    for (int nodeId : interiorNodeIds) {
        auto rec = m_nodes.find(nodeId);
        if (rec == m_nodes.end())
            return false;
        const qorBGNode& node = rec->second;
        qorBGPoint at{0.0, 0.0, 0.0};
        int segment = -1;
        double t = 0.0;
        if (!locateOnEdge(edgeId, node.uv[0], at, &segment, &t))
            return false;
        // A segment needs both its end points in the list: with five points, segments 0 to 3 are
        // valid. For a piece of a split edge the index counts within the slice passed in, not
        // along the whole edge.
        if (segment < 0 || static_cast<size_t>(segment) + 1 >= tessNodeIds.size())
            return false;
        const int a = tessNodeIds[static_cast<size_t>(segment)];
        const int b = tessNodeIds[static_cast<size_t>(segment) + 1];
        int triangle = -1;
        // Segments are keyed with the smaller node id first, so 9 to 4 and 4 to 9 both look up (4,
        // 9) and the edge's direction does not matter.
        if (!face.findSegmentTriangle(qorBGIdPair(std::min(a, b), std::max(a, b)), triangle))
            return false;
        // Must start at zero for every node, because locatePoint adds to uv instead of assigning
        // it. If it fails, the point is interpolated along the segment: t = 0.25 between (0, 0)
        // and (2, 4) gives (0.5, 1).
        qorBGUV uv{0.0, 0.0};
        if (!face.locatePoint(node.point, triangle, uv)) {
            const qorBGUV& p = tessUVs[static_cast<size_t>(segment)];
            const qorBGUV& q = tessUVs[static_cast<size_t>(segment) + 1];
            uv = {(1.0 - t) * p[0] + t * q[0], (1.0 - t) * p[1] + t * q[1]};
        }
        face.setNodeUV(nodeId, uv);
    }
    face.setNodeUV(endNodeId, tessUVs.back());
    return true;
}

bool qorBackgroundMesher::computeBoundaryUVs(int faceId)
{
    auto rec = m_faceMeshes.find(faceId);
    if (rec == m_faceMeshes.end())
        return false;
    qorBGFaceMesh& face = rec->second;
    std::vector<int> endVertices, edges;
    face.getEdgesAndEndVertices(endVertices, edges, false);
    // Checked before the first parameter point is written, so a missing vertex node leaves the
    // face's stored points as they were.
    for (int v : endVertices)
        if (!hasVertexNode(v))
            return false;

    for (int edgeId : edges) {
        const std::vector<int>& tessIds = face.getEdgeNodeIds(edgeId);
        const std::vector<qorBGUV>& tessUVs = face.getEdgeUVs(edgeId);
        const std::pair<int, int> ends = face.getEdgeEndVertices(edgeId);
        auto split = m_edgeSubEdges.find(edgeId);
        if (split == m_edgeSubEdges.end()) {
            auto inner = m_edgeNodes.find(edgeId);
            if (inner == m_edgeNodes.end() || !hasVertexNode(ends.first) || !hasVertexNode(ends.second))
                return false;
            if (!computeEdgeNodeUVs(face, edgeId, getVertexNode(ends.first), getVertexNode(ends.second),
                                    inner->second, tessIds, tessUVs))
                return false;
            continue;
        }
        if (tessIds.empty() || tessIds.size() != tessUVs.size())
            return false;
        const int lastIndex = static_cast<int>(tessIds.size()) - 1;
        for (int subId : split->second) {
            auto inner = m_edgeNodes.find(subId);
            auto sub = m_subEdges.find(subId);
            if (inner == m_edgeNodes.end() || sub == m_subEdges.end())
                return false;
            const qorBGSubEdge& s = sub->second;
            // The slices below are cut with these indices, so they must lie inside the list and
            // span at least one segment.
            if (s.firstIndex < 0 || s.lastIndex > lastIndex || s.firstIndex >= s.lastIndex)
                return false;
            // A seam second side keeps its seam vertices at the edge's ends.
            const int start = s.firstIndex == 0 ? ends.first : s.startVertexId;
            const int end = s.lastIndex == lastIndex ? ends.second : s.endVertexId;
            if (!hasVertexNode(start) || !hasVertexNode(end))
                return false;
            // Both slice ends are included, so neighbouring pieces share a point. With six points
            // and pieces 0-2 and 2-5, the slices hold three and four entries, and the break vertex
            // at index 2 is set from both.
            const std::vector<int> sliceIds(tessIds.begin() + s.firstIndex, tessIds.begin() + s.lastIndex + 1);
            const std::vector<qorBGUV> sliceUVs(tessUVs.begin() + s.firstIndex, tessUVs.begin() + s.lastIndex + 1);
            if (!computeEdgeNodeUVs(face, subId, getVertexNode(start), getVertexNode(end), inner->second, sliceIds,
                                    sliceUVs))
                return false;
        }
    }
    return true;
}

// ---- triangulation of one face

bool qorBackgroundMesher::meshFace(int faceId)
{
    // A face that already has mesh counts is refused, so it is not meshed twice. Its boundary
    // nodes must exist by now, since computeBoundaryUVs looks them up and does not make them.
    if (getFaceMeshCounts(faceId) || !computeBoundaryUVs(faceId))
        return false;
    IMeshFace* meshFace = bgMeshingFace(faceId);
    if (!meshFace)
        return false;
    ITriangleMap* map = meshFace->getTriangleMap();
    if (!map)
        return false;
    double area = 0.0, uvArea = 0.0;
    map->Compute3DArea(&area);
    map->Compute2DArea(&uvArea);
    // Also refuses areas that are not numbers.
    if (!(area >= kBGMeshingEps) || !(uvArea >= kBGMeshingEps))
        return false;

    auto rec = m_faceMeshes.find(faceId);
    if (rec == m_faceMeshes.end())
        return false;
    qorBGFaceMesh& face = rec->second;
    std::vector<std::vector<int>> loopStarts;
    std::vector<std::vector<qorBGEdgeUse>> loopUses;
    if (!getFaceLoops(faceId, loopStarts, loopUses))
        return false;

    qorBGFaceWork work;
    work.face = &face;
    for (size_t l = 0; l < loopUses.size(); ++l) {
        const std::vector<qorBGEdgeUse>& uses = loopUses[l];
        // A seam whose sides share nodes would make the loop pass through the same nodes twice.
        // Such a loop is split into polygons without the seam, and the seam comes back further
        // down as an open chain of segments.
        const bool cut = std::any_of(uses.begin(), uses.end(),
                                     [&](const qorBGEdgeUse& u) { return face.isSharedSeamEdge(u.edgeId); });
        if (!cut) {
            if (!appendLoopPolygon(work, uses, loopStarts[l]))
                return false;
            continue;
        }
        std::vector<std::vector<qorBGEdgeUse>> subUses;
        std::vector<std::vector<int>> subStarts;
        if (!splitLoopAtSeams(faceId, uses, subUses, subStarts))
            return false;
        for (size_t s = 0; s < subUses.size(); ++s)
            if (!appendLoopPolygon(work, subUses[s], subStarts[s]))
                return false;
    }

    int outer = -1;
    double outerArea = 0.0;
    if (!findOuterLoop(work.polygonUVs, outer, outerArea))
        return false;
    // A polygon of fewer than three nodes bounds nothing.
    for (const std::vector<int>& polygon : work.polygonNodeIds)
        if (polygon.size() < 3)
            return false;
    if (loopsIntersect(work.polygonUVs))
        return false;

    // Seam chains: each seam whose two sides share nodes, from its start
    // vertex to its end vertex.
    for (int seam : face.getSharedSeamEdges()) {
        std::vector<int> chain;
        auto split = m_edgeSubEdges.find(seam);
        if (split == m_edgeSubEdges.end()) {
            const std::pair<int, int> ends = face.getEdgeEndVertices(seam);
            auto inner = m_edgeNodes.find(seam);
            if (!hasVertexNode(ends.first) || !hasVertexNode(ends.second) || inner == m_edgeNodes.end())
                return false;
            chain.push_back(getVertexNode(ends.first));
            chain.insert(chain.end(), inner->second.begin(), inner->second.end());
            chain.push_back(getVertexNode(ends.second));
        } else {
            for (int subId : split->second) {
                auto sub = m_subEdges.find(subId);
                auto inner = m_edgeNodes.find(subId);
                if (sub == m_subEdges.end() || inner == m_edgeNodes.end() ||
                    !hasVertexNode(sub->second.startVertexId))
                    return false;
                // Each piece adds its start vertex and inner nodes but not its end, which is the
                // start of the next piece. Two pieces give start, inner nodes, break vertex, inner
                // nodes, and the final end vertex is added after the loop.
                chain.push_back(getVertexNode(sub->second.startVertexId));
                chain.insert(chain.end(), inner->second.begin(), inner->second.end());
            }
            const int last = split->second.empty() ? 0 : split->second.back();
            auto sub = m_subEdges.find(last);
            if (sub == m_subEdges.end() || !hasVertexNode(sub->second.endVertexId))
                return false;
            chain.push_back(getVertexNode(sub->second.endVertexId));
        }
        std::vector<qorBGUV> uvs;
        uvs.reserve(chain.size());
        for (int node : chain) {
            qorBGUV uv{0.0, 0.0};
            face.getNodeUV(node, uv);
            uvs.push_back(uv);
            // Chain ends may lie on a polygon that has already entered the node; emplace then
            // keeps the polygon's entry and the node stays a single input point.
            work.nodeUVs.emplace(node, uv);
        }
        work.chainNodeIds.push_back(std::move(chain));
        work.chainUVs.push_back(std::move(uvs));
    }
    // Chains go to the triangulator as fixed segments beside the loops, so a crossing would need a
    // new point on a boundary, which the segment count check below does not allow.
    if (seamChainsCrossLoops(work.polygonNodeIds, work.polygonUVs, work.chainNodeIds, work.chainUVs) ||
        seamChainsIntersect(work.chainNodeIds, work.chainUVs))
        return false;

    std::vector<qorBGUV> holes;
    for (size_t p = 0; p < work.polygonUVs.size(); ++p) {
        // Every polygon except the outer one bounds a hole and is represented by one point inside
        // it.
        if (static_cast<int>(p) == outer)
            continue;
        qorBGUV hole{0.0, 0.0};
        if (!findHolePoint(work.polygonUVs[p], hole))
            return false;
        holes.push_back(hole);
    }

    // Input points: every node of the polygons and chains, ascending id.
    const size_t n = work.nodeUVs.size();
    std::vector<int> inputNodes;
    inputNodes.reserve(n);
    qorBGIdMap<int> pointOf;
    pointOf.reserve(n);
    // Numbers the points by position: node ids 7, 12 and 30 become points 0, 1 and 2. The
    // coordinates are later filled by walking the same map, so nothing may be added to it in
    // between, or indices and coordinates would no longer match.
    for (const auto& entry : work.nodeUVs) {
        pointOf.emplace(entry.first, static_cast<int>(inputNodes.size()));
        inputNodes.push_back(entry.first);
        // Stores on the face exactly the parameter points that the triangulator will work with.
        face.setNodeUV(entry.first, entry.second);
    }
    std::vector<int64_t> segments;
    for (const std::vector<int>& polygon : work.polygonNodeIds)
        for (size_t k = 0; k < polygon.size(); ++k) {
            segments.push_back(pointOf.at(polygon[k]));
            // The modulo closes the polygon, so four nodes give four segments. The chains below
            // stay open, and four nodes there give three.
            segments.push_back(pointOf.at(polygon[(k + 1) % polygon.size()]));
        }
    for (const std::vector<int>& chain : work.chainNodeIds)
        for (size_t k = 0; k + 1 < chain.size(); ++k) {
            segments.push_back(pointOf.at(chain[k]));
            segments.push_back(pointOf.at(chain[k + 1]));
        }

    // No exit below frees the arrays by hand; their release is left to this object, so they should
    // be handed to it as soon as they are allocated.
    qorBGTriangulatorLists lists;
    TriangulatorRecord& in = lists.in;
    in.numberOfPoints = static_cast<int64_t>(n);
    // At least one element is requested, because an allocation of zero bytes may return null and
    // would be taken for a failure by the check below.
    in.pointList = static_cast<double*>(tri_malloc(std::max<size_t>(2 * n, 1) * sizeof(double)));
    in.numberOfSegments = static_cast<int64_t>(segments.size() / 2);
    in.segmentList = static_cast<int64_t*>(tri_malloc(std::max<size_t>(segments.size(), 1) * sizeof(int64_t)));
    in.numberOfHoles = static_cast<int64_t>(holes.size());
    if (!holes.empty())
        in.holeList = static_cast<double*>(tri_malloc(2 * holes.size() * sizeof(double)));
    if (!in.pointList || !in.segmentList || (!holes.empty() && !in.holeList))
        return false;
    {
        size_t i = 0;
        for (const auto& entry : work.nodeUVs) {
            in.pointList[2 * i] = entry.second[0];
            in.pointList[2 * i + 1] = entry.second[1];
            ++i;
        }
    }
    std::copy(segments.begin(), segments.end(), in.segmentList);
    for (size_t h = 0; h < holes.size(); ++h) {
        in.holeList[2 * h] = holes[h][0];
        in.holeList[2 * h + 1] = holes[h][1];
    }

    const std::string switches =
        qorBGTriangulatorSwitches(m_allowInteriorNodes, m_minTriaAngle, m_elementSize, uvArea, area);
    if (mutTriangulate(switches.c_str(), &in, &lists.out, nullptr) != 0)
        return false;
    const TriangulatorRecord& out = lists.out;
    // A different count means that a boundary segment was split. The new node would lie on an edge
    // whose nodes are already fixed, and a neighbouring face would not have it.
    if (out.numberOfSegments != in.numberOfSegments)
        return false;
    const int64_t total = out.numberOfPoints;
    // Stride of the triangle list. A record may hold more than three corners per triangle, of
    // which the first three are used: with six corners, k = 7 reads entry 2 * 6 + 1 = 13.
    const int64_t corners = out.numberOfCorners > 0 ? out.numberOfCorners : 3;
    // Input points are expected first and in their old order, so indices below n lead back to
    // existing nodes and the rest are added points.
    if (total < static_cast<int64_t>(n) || (total > 0 && !out.pointList) ||
        (out.numberOfTriangles > 0 && !out.triangleList) || corners < 3)
        return false;
    for (int64_t k = 0; k < out.numberOfTriangles * 3; ++k) {
        const int64_t c = out.triangleList[(k / 3) * corners + k % 3];
        if (c < 0 || c >= total)
            return false;
    }

    // Added points become interior nodes, placed on the face through its
    // triangle map (the nearest triangle outside the map).  A point the map
    // cannot place fails the face before any node is made.
    const size_t added = static_cast<size_t>(total - static_cast<int64_t>(n));
    std::vector<qorBGPoint> placed(added);
    for (size_t a = 0; a < added; ++a) {
        const size_t i = n + a;
        // No status is read from the call, so the values start as NaN. A coordinate that the map
        // leaves unwritten then fails the finite check.
        const double nan = std::numeric_limits<double>::quiet_NaN();
        double values[3] = {nan, nan, nan};
        map->Interpolate2d(out.pointList[2 * i], out.pointList[2 * i + 1], 1, values, 0);
        if (!std::isfinite(values[0]) || !std::isfinite(values[1]) || !std::isfinite(values[2]))
            return false;
        placed[a] = {values[0], values[1], values[2]};
    }
    std::vector<int> interior;
    interior.reserve(added);
    // No failure exit follows from here on, so a rejected face adds no nodes or triangles to the
    // mesher. Ids are drawn in one unbroken run, which lets added point n + a be found as firstNew
    // + a.
    const int firstNew = m_nextNodeId;
    for (size_t a = 0; a < added; ++a) {
        const size_t i = n + a;
        qorBGNode node;
        node.id = m_nextNodeId++;
        node.point = placed[a];
        // For an interior node uv is the parameter point on the face, unlike an edge node, whose
        // uv[0] is a position along the edge.
        node.uv = {out.pointList[2 * i], out.pointList[2 * i + 1]};
        node.kind = QOR_BG_FACE_NODE;
        node.sourceId = faceId;
        node.faceId = -1;
        m_nodes.emplace(node.id, node);
        interior.push_back(node.id);
    }

    std::vector<int> triangleIds;
    triangleIds.reserve(static_cast<size_t>(std::max<int64_t>(out.numberOfTriangles, 0)));
    for (int64_t t = 0; t < out.numberOfTriangles; ++t) {
        qorBGTriangle tri;
        tri.id = m_nextTriangleId++;
        for (int k = 0; k < 3; ++k) {
            const int64_t c = out.triangleList[t * corners + k];
            // Example with n = 10 and firstNew = 50: corner 3 is the fourth input node, and corner
            // 12 is node 52.
            tri.nodes[static_cast<size_t>(k)] =
                c < static_cast<int64_t>(n) ? inputNodes[static_cast<size_t>(c)]
                                            : firstNew + static_cast<int>(c - static_cast<int64_t>(n));
        }
        tri.kind = QOR_BG_FACE_NODE;
        tri.faceId = faceId;
        m_triangles.emplace(tri.id, tri);
        triangleIds.push_back(tri.id);
    }
    // Stored even when no points were added, so a meshed face has an entry in both lists.
    m_faceNodes[faceId] = std::move(interior);
    m_faceTriangles[faceId] = std::move(triangleIds);
    return true;
}
