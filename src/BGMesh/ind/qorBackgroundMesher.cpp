// The background mesher's face loading, its edge and face stage entries,
// and the read-back of the gathered mesh, of one face's mesh and of the
// node chains along edges.
#include "qorBackgroundMesher.h"

#include <algorithm>
#include <cstddef>

#include "CFeWorkSpace.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "IMeshLoop.h"
#include "IMeshVertex.h"
#include "qorReportChannels.h"

namespace {

// True when the mesher's reports go anywhere.
bool bgReportsOn(bool verbose)
{
    // A null or empty directory switches the reports off just as a false verbose flag does. The
    // null test has to come before the first character is read.
    const char* dir = qorReportDirectory();
    return verbose && dir != nullptr && dir[0] != '\0';
}

}  // namespace

// Works in two passes. The first checks the faces and loops and counts the edge uses; the second
// gathers edge and vertex ids and loads one record per face. A failure in the first pass leaves
// the id lists and face records as they were, though m_faceIds is already replaced. A failure in
// the second pass leaves them partly filled.
bool qorBackgroundMesher::loadFaces(const std::vector<int>& faceIds)
{
    if (!CFeWorkSpace::hasInstance())
        return false;
    CFeWorkSpace* ws = CFeWorkSpace::getInstance();
    if (!ws)
        return false;
    m_faceIds = faceIds;
    // Sorting brings equal ids together, which the adjacent search needs: {7, 3, 7} becomes {3, 7,
    // 7} and is refused. The ascending order is also the order in which meshFaces later takes the
    // faces.
    std::sort(m_faceIds.begin(), m_faceIds.end());
    if (std::adjacent_find(m_faceIds.begin(), m_faceIds.end()) != m_faceIds.end())
        return false;

    std::vector<std::vector<IMeshLoop*>> loopsOfFace(m_faceIds.size());
    size_t uses = 0;
    for (size_t f = 0; f < m_faceIds.size(); ++f) {
        IMeshFace* face = ws->findMeshFace(m_faceIds[f]);
        if (!face)
            return false;
        const int nl = face->queryNumLoops();
        std::vector<IMeshLoop*>& loops = loopsOfFace[f];
        // A negative loop count is treated as zero, since the cast to size_t would otherwise ask
        // for a huge list.
        loops.assign(static_cast<size_t>(std::max(nl, 0)), nullptr);
        if (nl > 0 && face->getLoops(loops.data()) != nl)
            return false;
        for (IMeshLoop* loop : loops) {
            if (!loop)
                return false;
            // Each edge use adds at most one edge id and exactly one vertex id, so this sum is
            // large enough to reserve both lists.
            uses += static_cast<size_t>(std::max(loop->queryNumEdges(), 0));
        }
    }

    m_edgeIds.clear();
    m_vertexIds.clear();
    m_edgeIds.reserve(uses);
    m_vertexIds.reserve(uses);
    std::vector<IMeshEdge*> edges;
    std::vector<int> senses;
    for (size_t f = 0; f < m_faceIds.size(); ++f) {
        for (IMeshLoop* loop : loopsOfFace[f]) {
            const int n = std::max(loop->queryNumEdges(), 0);
            edges.assign(static_cast<size_t>(n), nullptr);
            senses.assign(static_cast<size_t>(n), 1);
            if (n > 0 && loop->getEdgesAndSenses(edges.data(), senses.data()) != n)
                return false;
            for (size_t i = 0; i < edges.size(); ++i) {
                IMeshEdge* edge = edges[i];
                if (!edge)
                    return false;
                // An edge that has a master edge is left out of m_edgeIds, but its start vertex is
                // still gathered below.
                if (!edge->hasMasterEdge())
                    m_edgeIds.push_back(edge->queryId());
                IMeshVertex* ends[2] = {nullptr, nullptr};
                edge->queryVertices(ends);
                // A sense below 1 means that the loop runs against the edge, so the use starts at
                // the edge's second vertex. Taking only the start is enough in a closed loop,
                // where the end of one use is the start of the next.
                IMeshVertex* start = senses[i] < 1 ? ends[1] : ends[0];
                if (!start)
                    return false;
                m_vertexIds.push_back(start->queryId());
            }
        }
        const int faceId = m_faceIds[f];
        // emplace refuses an id that already has a record, so a face loaded by an earlier call
        // makes this one fail.
        auto made = m_faceMeshes.emplace(faceId, qorBGFaceMesh());
        if (!made.second)
            return false;
        // The counter is passed by reference and carried from face to face, so all the records
        // draw on the same one.
        if (!made.first->second.load(faceId, m_nextBreakVertexId))
            return false;
    }

    // An edge shared by two faces was added once per use. unique removes only neighbouring
    // duplicates, so the sort has to come first.
    std::sort(m_edgeIds.begin(), m_edgeIds.end());
    m_edgeIds.erase(std::unique(m_edgeIds.begin(), m_edgeIds.end()), m_edgeIds.end());
    std::sort(m_vertexIds.begin(), m_vertexIds.end());
    m_vertexIds.erase(std::unique(m_vertexIds.begin(), m_vertexIds.end()), m_vertexIds.end());
    return true;
}

bool qorBackgroundMesher::meshEdges(double elementSize, double minElementLength, double edgeAngleThreshold,
                                    double edgeMaxGrowthRate, bool smoothNodeInterpolation,
                                    double edgeDisconAngleThreshold, bool allowInteriorNodes, double minTriaAngle,
                                    bool verbose)
{
    // The stages below take no arguments and can see the options only through these members, so
    // all of them are stored before the first stage runs.
    m_elementSize = elementSize;
    m_minElementLength = minElementLength;
    m_edgeAngleThreshold = edgeAngleThreshold;
    m_edgeMaxGrowthRate = edgeMaxGrowthRate;
    m_smoothNodeInterpolation = smoothNodeInterpolation;
    m_edgeDisconAngleThreshold = edgeDisconAngleThreshold;
    m_allowInteriorNodes = allowInteriorNodes;
    m_minTriaAngle = minTriaAngle;
    m_verbose = verbose;
    // The order matters: the splines and the sizing work on the edges as the split leaves them.
    // The value returned is that of the sizing step alone.
    splitEdgesAtDiscontinuities();
    buildEdgeSplines();
    return computeEdgeSizings();
}

bool qorBackgroundMesher::meshFaces()
{
    // Boundary nodes have to exist before the interior is meshed; the short-circuit skips meshFace
    // when they could not be made. The first failing face ends the loop, and nothing done for
    // earlier faces is undone here.
    for (int faceId : m_faceIds) {
        if (!createFaceBoundaryNodes(faceId) || !meshFace(faceId))
            return false;
    }
    return true;
}

// Prints the options stored by the last meshEdges call. It ends with the heading of the face
// section, whose entries getBackgroundMesh prints afterwards, one per face.
void qorBackgroundMesher::printOptions() const
{
    qorLogPrintf("\n---------------------------------------------\n");
    qorLogPrintf("Background Mesher Info \n");
    qorLogPrintf("---------------------------------------------\n");
    qorLogPrintf("Element Size - %f\n", m_elementSize);
    qorLogPrintf("MEL - %f\n", m_minElementLength);
    qorLogPrintf("Edge Mesh Angle Thresh - %f\n", m_edgeAngleThreshold);
    qorLogPrintf("Edge Mesh Max Growth Rate - %f\n", m_edgeMaxGrowthRate);
    qorLogPrintf("Edge Mesh Discon Angle Thresh - %f\n", m_edgeDisconAngleThreshold);
    qorLogPrintf(m_smoothNodeInterpolation ? "Edge Mesh Smooth Node Interpolation - ON\n"
                                           : "Edge Mesh Smooth Node Interpolation - OFF\n");
    qorLogPrintf(m_allowInteriorNodes ? "Allow Interior Nodes - ON\n" : "Allow Interior Nodes - OFF\n");
    qorLogPrintf("Min Tria Angle - %f\n", m_minTriaAngle);
    qorLogPrintf("\n---------------------------------------------\n");
    qorLogPrintf("Face Mesh Info \n");
    qorLogPrintf("---------------------------------------------\n");
}

// Joins the meshes of the given faces into one. Each face is read through getFaceMesh and
// appended; the nodes on the second side of a seam are then replaced by their partners on the
// first side, so the joined mesh is closed along seams. Triangle corners stay node ids and are not
// indices into points.
bool qorBackgroundMesher::getBackgroundMesh(const int* faceIds, int count, std::vector<int>& nodeIds,
                                            std::vector<int>& triangleIds,
                                            std::vector<std::array<int, 3>>& triangles,
                                            std::vector<qorBGPoint>& points)
{
    // These lists are emptied before the arguments are checked, so a bad count or a null id list
    // leaves them empty. points is not touched until all faces have been gathered.
    nodeIds.clear();
    triangleIds.clear();
    triangles.clear();
    nodeIds.reserve(m_nodes.size());
    triangleIds.reserve(m_triangles.size());
    triangles.reserve(m_triangles.size());
    if (count < 0 || (count > 0 && !faceIds))
        return false;
    const bool report = bgReportsOn(m_verbose);
    if (report)
        printOptions();

    // Maps a node to be dropped to the node that takes its place. It is filled over all faces and
    // applied once after the loop.
    qorBGIdMap<int> merged;
    std::vector<int> faceNodes, faceTriangleIds;
    std::vector<std::array<int, 3>> faceTriangles;
    for (int f = 0; f < count; ++f) {
        const int faceId = faceIds[f];
        auto rec = m_faceMeshes.find(faceId);
        if (rec == m_faceMeshes.end())
            return false;
        if (!getFaceMesh(faceId, faceNodes, faceTriangleIds, &faceTriangles, nullptr, nullptr))
            return false;
        if (report) {
            qorLogPrintf("Face Id - %d\n", faceId);
            qorLogPrintf("Number of Nodes - %d\n", static_cast<int>(faceNodes.size()));
            qorLogPrintf("Number of Elements - %d\n\n", static_cast<int>(faceTriangleIds.size()));
        }
        // Nodes on an edge shared by two faces are appended once for each face; the sort and
        // unique after the loop reduce them to one.
        nodeIds.insert(nodeIds.end(), faceNodes.begin(), faceNodes.end());
        triangleIds.insert(triangleIds.end(), faceTriangleIds.begin(), faceTriangleIds.end());
        triangles.insert(triangles.end(), faceTriangles.begin(), faceTriangles.end());

        const qorBGFaceMesh& face = rec->second;
        for (int second : face.getSeamSecondSides(false)) {
            int first = 0, orientation = 1;
            if (!face.getSeamPartner(second, first, orientation))
                return false;
            auto a = m_edgeNodes.find(first);
            auto b = m_edgeNodes.find(second);
            if (a == m_edgeNodes.end() || b == m_edgeNodes.end())
                return false;
            const std::vector<int>& firstNodes = a->second;
            const std::vector<int>& secondNodes = b->second;
            const size_t n = firstNodes.size();
            // Nodes are paired by position, so both sides of a seam must carry the same number of
            // interior nodes.
            if (secondNodes.size() != n)
                return false;
            // With an orientation below 1 the second side is read backwards: for n = 3, second
            // nodes 2, 1, 0 pair with first nodes 0, 1, 2. emplace keeps an existing entry, so the
            // first partner recorded for a node stands.
            for (size_t i = 0; i < n; ++i)
                merged.emplace(secondNodes[orientation < 1 ? n - 1 - i : i], firstNodes[i]);
        }
        // The interior lists of the edges do not include their end nodes, so the seam vertices
        // have to be paired separately.
        for (int seamVertex : face.getSeamVertexIds()) {
            int partner = 0;
            if (!face.getSeamVertexPartner(seamVertex, partner))
                return false;
            // getVertexNode returns 0 for a vertex without a node, so a zero on either side means
            // that the pair cannot be merged.
            const int partnerNode = getVertexNode(partner);
            const int ownNode = getVertexNode(seamVertex);
            if (partnerNode == 0 || ownNode == 0)
                return false;
            merged.emplace(ownNode, partnerNode);
        }
    }

    if (!merged.empty())
        nodeIds.erase(std::remove_if(nodeIds.begin(), nodeIds.end(),
                                     [&](int id) { return merged.count(id) != 0; }),
                      nodeIds.end());
    std::sort(nodeIds.begin(), nodeIds.end());
    nodeIds.erase(std::unique(nodeIds.begin(), nodeIds.end()), nodeIds.end());
    if (!merged.empty())
        for (auto& tri : triangles)
            for (int& corner : tri) {
                // The lookup is done once per corner and chains are not followed, so a replacing
                // node must not itself be a key in merged.
                auto it = merged.find(corner);
                if (it != merged.end())
                    corner = it->second;
            }
    points.clear();
    points.reserve(nodeIds.size());
    // points runs parallel to the sorted nodeIds: points[i] belongs to nodeIds[i]. qorBGAt throws
    // std::out_of_range if an id has no node record.
    for (int id : nodeIds)
        points.push_back(qorBGAt(m_nodes, id).point);
    return true;
}

// Gathers one face's nodes in a fixed order: boundary vertices, then interior nodes of the
// boundary edges, then interior nodes of the face. uvs and points follow that order index by
// index. Each optional list may be null and is then skipped. On a false return the lists may be
// partly filled.
bool qorBackgroundMesher::getFaceMesh(int faceId, std::vector<int>& nodeIds, std::vector<int>& triangleIds,
                                      std::vector<std::array<int, 3>>* triangles, std::vector<qorBGUV>* uvs,
                                      std::vector<qorBGPoint>* points) const
{
    nodeIds.clear();
    triangleIds.clear();
    if (triangles)
        triangles->clear();
    if (uvs)
        uvs->clear();
    if (points)
        points->clear();
    auto rec = m_faceMeshes.find(faceId);
    if (rec == m_faceMeshes.end())
        return false;
    std::vector<int> vertexIds, edgeIds;
    if (!getFaceBoundaryIds(faceId, vertexIds, edgeIds))
        return false;
    auto faceNodes = m_faceNodes.find(faceId);
    auto faceTriangles = m_faceTriangles.find(faceId);
    if (faceNodes == m_faceNodes.end() || faceTriangles == m_faceTriangles.end())
        return false;

    // Counts the nodes that come before the face's own. Four vertices and four edges with two
    // interior nodes each give 4 + 8 = 12, so indices 0 to 11 are boundary nodes and 12 onwards
    // are face nodes.
    size_t boundaryCount = vertexIds.size();
    for (int v : vertexIds)
        if (!hasVertexNode(v))
            return false;
    for (int e : edgeIds) {
        auto it = m_edgeNodes.find(e);
        if (it == m_edgeNodes.end())
            return false;
        boundaryCount += it->second.size();
    }
    nodeIds.reserve(boundaryCount + faceNodes->second.size());
    for (int v : vertexIds)
        nodeIds.push_back(getVertexNode(v));
    for (int e : edgeIds) {
        // at() cannot throw here, because the counting loop above has already found an entry for
        // each of these edges.
        const std::vector<int>& interior = m_edgeNodes.at(e);
        nodeIds.insert(nodeIds.end(), interior.begin(), interior.end());
    }
    nodeIds.insert(nodeIds.end(), faceNodes->second.begin(), faceNodes->second.end());
    triangleIds = faceTriangles->second;
    if (triangles) {
        triangles->reserve(triangleIds.size());
        for (int t : triangleIds) {
            auto it = m_triangles.find(t);
            if (it == m_triangles.end())
                return false;
            triangles->push_back(it->second.nodes);
        }
    }
    if (uvs || points) {
        const qorBGFaceMesh& face = rec->second;
        if (uvs)
            uvs->reserve(nodeIds.size());
        if (points)
            points->reserve(nodeIds.size());
        for (size_t i = 0; i < nodeIds.size(); ++i) {
            auto node = m_nodes.find(nodeIds[i]);
            if (node == m_nodes.end())
                return false;
            // A boundary node can lie on several faces with different parameters, and its own uv
            // holds an edge fraction or zeros, so the face record is asked instead. The lookup
            // also runs when only points are wanted, and a missing entry still fails the call.
            if (i < boundaryCount) {
                qorBGUV uv{0.0, 0.0};
                if (!face.getNodeUV(nodeIds[i], uv))
                    return false;
                if (uvs)
                    uvs->push_back(uv);
            } else if (uvs) {
                // An interior node belongs to this face alone, so its record already holds the
                // parameter point.
                uvs->push_back(node->second.uv);
            }
            if (points)
                points->push_back(node->second.point);
        }
    }
    return true;
}

// Lists the boundary in terms of the edges that carry nodes: an edge that was split is replaced by
// its sub-edges, and the vertices created between them are added. Both lists come back in
// ascending id order, not in loop order.
bool qorBackgroundMesher::getFaceBoundaryIds(int faceId, std::vector<int>& vertexIds, std::vector<int>& edgeIds) const
{
    vertexIds.clear();
    edgeIds.clear();
    auto rec = m_faceMeshes.find(faceId);
    if (rec == m_faceMeshes.end())
        return false;
    const qorBGFaceMesh& face = rec->second;
    std::vector<int> ends, edges;
    face.getEdgesAndEndVertices(ends, edges, false);
    for (int e : edges) {
        auto split = m_edgeSubEdges.find(e);
        if (split != m_edgeSubEdges.end()) {
            const std::vector<int>& subs = split->second;
            for (size_t i = 0; i < subs.size(); ++i) {
                edgeIds.push_back(subs[i]);
                // The last sub-edge is skipped because its end is the parent edge's own end, which
                // is added below. Three sub-edges thus add two inner vertices.
                if (i + 1 < subs.size())
                    vertexIds.push_back(qorBGAt(m_subEdges, subs[i]).endVertexId);
            }
        } else {
            edgeIds.push_back(e);
        }
        const std::pair<int, int> se = face.getEdgeEndVertices(e);
        vertexIds.push_back(se.first);
        vertexIds.push_back(se.second);
    }
    // The edge ids are only sorted, while the vertex ids are also made unique, since neighbouring
    // edges share an end vertex.
    std::sort(edgeIds.begin(), edgeIds.end());
    std::sort(vertexIds.begin(), vertexIds.end());
    vertexIds.erase(std::unique(vertexIds.begin(), vertexIds.end()), vertexIds.end());
    return true;
}

bool qorBackgroundMesher::isSharedSeamSecondSide(int edgeId, int faceId) const
{
    // Status 4 marks the second side of a shared seam. A face without a record makes qorBGAt throw
    // std::out_of_range instead of giving false.
    return qorBGAt(m_faceMeshes, faceId).getEdgeStatus(edgeId) == 4;
}

// Returns the nodes along an edge from its start vertex to its end vertex, both included. faceId
// is used only for an edge that was not split. A vertex without a node appears as 0, while an edge
// without a node list makes qorBGAt throw.
bool qorBackgroundMesher::getEdgeNodeChain(int edgeId, int faceId, std::vector<int>& nodeIds) const
{
    nodeIds.clear();
    auto split = m_edgeSubEdges.find(edgeId);
    if (split != m_edgeSubEdges.end()) {
        const std::vector<int>& subs = split->second;
        for (int s : subs) {
            const qorBGSubEdge& sub = qorBGAt(m_subEdges, s);
            // Each sub-edge adds its start node and its interior nodes but not its end, which the
            // next one adds as its start. Interiors of two and one nodes give (1 + 2) + (1 + 1) +
            // 1 = 6 nodes, the last added after the loop.
            nodeIds.push_back(getVertexNode(sub.startVertexId));
            const std::vector<int>& interior = qorBGAt(m_edgeNodes, s);
            nodeIds.insert(nodeIds.end(), interior.begin(), interior.end());
        }
        if (!subs.empty())
            nodeIds.push_back(getVertexNode(qorBGAt(m_subEdges, subs.back()).endVertexId));
        return true;
    }
    const std::pair<int, int> ends = qorBGAt(m_faceMeshes, faceId).getEdgeEndVertices(edgeId);
    const std::vector<int>& interior = qorBGAt(m_edgeNodes, edgeId);
    nodeIds.reserve(interior.size() + 2);
    nodeIds.push_back(getVertexNode(ends.first));
    nodeIds.insert(nodeIds.end(), interior.begin(), interior.end());
    nodeIds.push_back(getVertexNode(ends.second));
    return true;
}

bool qorBackgroundMesher::getFaceMeshCounts(int faceId, int* interiorNodeCount, int* triangleCount) const
{
    auto nodes = m_faceNodes.find(faceId);
    auto tris = m_faceTriangles.find(faceId);
    // A face counts as meshed only when both its node list and its triangle list exist. An
    // existing but empty node list is still meshed, with a count of 0.
    const bool meshed = nodes != m_faceNodes.end() && tris != m_faceTriangles.end();
    if (interiorNodeCount)
        *interiorNodeCount = meshed ? static_cast<int>(nodes->second.size()) : 0;
    if (triangleCount)
        *triangleCount = meshed ? static_cast<int>(tris->second.size()) : 0;
    return meshed;
}

int qorBackgroundMesher::getVertexNode(int vertexId) const
{
    auto it = m_vertexNodes.find(vertexId);
    // 0 stands for "no node", and callers test for it, so a real node must never get the id 0.
    return it == m_vertexNodes.end() ? 0 : it->second;
}

bool qorBackgroundMesher::hasVertexNode(int vertexId) const { return m_vertexNodes.count(vertexId) != 0; }

bool qorBackgroundMesher::getEdgeNodeCount(int edgeId, int* count) const
{
    // The return value tells apart two cases that both give a count of 0: true for an edge meshed
    // without interior nodes, false for an edge with no entry.
    auto it = m_edgeNodes.find(edgeId);
    if (count)
        *count = it == m_edgeNodes.end() ? 0 : static_cast<int>(it->second.size());
    return it != m_edgeNodes.end();
}

const qorBGFaceMesh* qorBackgroundMesher::findFaceRecord(int faceId) const
{
    // The mesher keeps ownership of the record. The pointer stays valid while the record remains
    // in m_faceMeshes, even if other faces are added, since an unordered_map does not move its
    // elements.
    auto it = m_faceMeshes.find(faceId);
    return it == m_faceMeshes.end() ? nullptr : &it->second;
}
