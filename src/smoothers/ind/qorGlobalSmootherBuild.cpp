// Construction of the global smoother's records: free and fixed faces and
// edges, seam node pairs, the face records and the merged global mesh.
// Nothing in the mesh database changes here.
#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <vector>

#include "CFeWorkSpace.h"
#include "CaeUtils_BoundingBox.h"
#include "IElement.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "IMeshGeometry.h"
#include "IMeshLoop.h"
#include "IMeshVertex.h"
#include "INode.h"
#include "ITriangleMap.h"
#include "qorGlobalSmoother.h"
#include "qorNodeLocation.h"

namespace {

// Tolerance of the planar orientation tests of the build.
constexpr double kOrientationTolerance = 2.220446049250313e-16;

using NodeIdList = std::vector<int>;

// Uses the count-then-fill pattern of this file: the array is sized from the queried count,
// filled, then cut to the count actually returned. Entries may still be null, and callers differ
// on that: build skips a null loop, while the other passes give up.
std::vector<IMeshLoop*> loopsOfFace(IMeshFace* face)
{
    // A negative count is raised to 0 before the cast, because as an unsigned size it would become
    // an enormous allocation.
    std::vector<IMeshLoop*> loops(static_cast<std::size_t>(std::max(face->queryNumLoops(), 0)), nullptr);
    if (!loops.empty())
        loops.resize(static_cast<std::size_t>(std::max(face->getLoops(loops.data()), 0)));
    return loops;
}

// The loop's edges with their senses.
void edgesOfLoop(IMeshLoop* loop, std::vector<IMeshEdge*>& edges, std::vector<int>& senses)
{
    // Both output vectors are overwritten, so callers can reuse them from loop to loop. They leave
    // here with equal length, which lets callers index senses by the position of an edge.
    const std::size_t n = static_cast<std::size_t>(std::max(loop->queryNumEdges(), 0));
    edges.assign(n, nullptr);
    senses.assign(n, 1);
    if (n == 0)
        return;
    const std::size_t got = static_cast<std::size_t>(std::max(loop->getEdgesAndSenses(edges.data(), senses.data()), 0));
    edges.resize(std::min(got, n));
    senses.resize(edges.size());
}

// The edge's nodes in edge order, end nodes included (corner nodes only on
// a quadratic mesh).  A seam slave edge lists only its own (clone) nodes;
// its end nodes are those of its vertices, which it shares with its master,
// and are added here so that both edges of a seam list the same places.
std::vector<INode*> nodesOfEdge(IMeshEdge* edge)
{
    std::vector<INode*> nodes(static_cast<std::size_t>(std::max(edge->queryNumChainNodes(), 0)), nullptr);
    if (!nodes.empty())
        nodes.resize(static_cast<std::size_t>(std::max(edge->getNodes(nodes.data()), 0)));
    // An edge that reports both a master and a slave is handled as a master throughout the build,
    // so its list is returned as stored.
    if (nodes.empty() || !edge->hasMasterEdge() || edge->hasSlaveEdge())
        return nodes;
    IMeshVertex* ends[2] = {nullptr, nullptr};
    edge->queryVertices(ends);
    INode* first = ends[0] != nullptr ? ends[0]->queryNode() : nullptr;
    INode* last = ends[1] != nullptr ? ends[1]->queryNode() : nullptr;
    // An end node is added only where the list does not already start or finish with it, which
    // avoids a repeated node and a zero-length segment. Own nodes {11, 12} between end nodes 1 and
    // 2 become {1, 11, 12, 2}; a list already starting with 1 gains nothing at the front.
    if (first != nullptr && nodes.front() != first)
        nodes.insert(nodes.begin(), first);
    if (last != nullptr && nodes.back() != last)
        nodes.push_back(last);
    return nodes;
}

std::vector<IElement*> elementsOfFace(IMeshFace* face)
{
    std::vector<IElement*> elements;
    face->getElementVector(elements);
    return elements;
}

// The null test lets this serve as the predicate over a vertex's edge array, whose entries may be
// null.
bool isSeamEdge(IMeshEdge* edge) { return edge != nullptr && (edge->hasMasterEdge() || edge->hasSlaveEdge()); }

// Whether the node's owner edge, or an edge at its owner vertex, is a seam
// edge.
bool isOnSeam(INode* node)
{
    // The owner's dynamic type decides the case. A dynamic_cast of a null pointer gives null, so a
    // node without an owner falls through to false, as does a node owned by a face.
    IMeshGeometry* owner = node->queryGeometry();
    if (auto* edge = dynamic_cast<IMeshEdge*>(owner))
        return isSeamEdge(edge);
    if (auto* vertex = dynamic_cast<IMeshVertex*>(owner)) {
        std::vector<IMeshEdge*> edges(static_cast<std::size_t>(std::max(vertex->queryNumEdges(), 0)), nullptr);
        if (!edges.empty())
            edges.resize(static_cast<std::size_t>(std::max(vertex->getEdges(edges.data()), 0)));
        return std::any_of(edges.begin(), edges.end(), isSeamEdge);
    }
    return false;
}

// The surface a face is evaluated on: its triangle map.
ITriangleMap* surfaceOf(IMeshFace* face)
{
    // An already loaded map is preferred; the second query runs only when there is none. A null
    // result makes buildGlobalMesh fail for the whole run.
    if (ITriangleMap* map = face->getLoadedTriangleMap())
        return map;
    return face->getTriangleMap();
}

// Left squared on purpose of its users: the mean squared sizes of edges and faces are sums of
// exactly these values.
double squaredDistance(const CaeUtils::MeshPoint& a, const CaeUtils::MeshPoint& b)
{
    const double dx = a[0] - b[0], dy = a[1] - b[1], dz = a[2] - b[2];
    return dx * dx + dy * dy + dz * dz;
}

// Absolute shoelace sum of the polygon of the ids in the parameter map.
double absoluteShoelace(const NodeIdList& ids, const std::map<int, std::array<double, 2>>& uv)
{
    // The sum is twice the enclosed area (a unit square gives 2). It is not halved because the
    // results are only compared with one another. The at() lookups throw for an unknown id, so ids
    // must already have an entry in the map.
    double sum = 0.0;
    const std::size_t n = ids.size();
    for (std::size_t i = 0; i < n; ++i) {
        const auto& a = uv.at(ids[i]);
        const auto& b = uv.at(ids[(i + 1) % n]);
        sum += a[0] * b[1] - a[1] * b[0];
    }
    return std::fabs(sum);
}

}  // namespace

// Sorts the faces into free, excluded and incomplete ones, derives the free edges from the free
// faces, and leaves the records to buildGlobalMesh. A single null face rejects the whole run,
// whereas a fixed or incomplete face merely stays out of the smoothing.
bool qorGlobalSmoother::build(int count, IMeshFace* const* faces)
{
    // A null array is accepted with a count of 0, which leads to a build without faces.
    if (count < 0 || (count > 0 && faces == nullptr))
        return false;
    GlobalSmoothFaceSet excluded, incomplete, freeFaces;
    for (int i = 0; i < count; ++i) {
        IMeshFace* face = faces[i];
        if (face == nullptr)
            return false;
        // The fixed test comes first, so the element data of an excluded face is never walked.
        // Repeated faces in the input collapse in the sets.
        if (isFaceFixed(face))
            excluded.insert(face);
        else if (hasIncompleteElementData(face))
            incomplete.insert(face);
        else
            freeFaces.insert(face);
    }

    GlobalSmoothEdgeSet freeEdges;
    std::vector<IMeshEdge*> loopEdges;
    std::vector<int> senses;
    std::vector<IMeshFace*> edgeFaces;
    for (IMeshFace* face : freeFaces) {
        for (IMeshLoop* loop : loopsOfFace(face)) {
            if (loop == nullptr)
                continue;
            edgesOfLoop(loop, loopEdges, senses);
            for (IMeshEdge* edge : loopEdges) {
                // A null edge is passed over here, but collectFixedEdges walks the same loops
                // later and fails on it.
                if (edge == nullptr || isEdgeFixed(edge))
                    continue;
                edgeFaces.clear();
                edge->queryFaces(edgeFaces);
                // A fixed or incomplete face from the input holds all its edges in place, even
                // those shared with a free face. A face that was not passed in does not block: the
                // edge stays free and collectFixedFaces brings that face in as a fixed neighbour.
                // Virtual faces have no say.
                const bool blocked = std::any_of(edgeFaces.begin(), edgeFaces.end(), [&](IMeshFace* f) {
                    return f != nullptr && !f->isVirtual() && (excluded.count(f) != 0 || incomplete.count(f) != 0);
                });
                if (!blocked)
                    freeEdges.insert(edge);
            }
        }
    }
    return buildGlobalMesh(freeFaces, freeEdges);
}

// Guards the later passes, which walk from elements to nodes. A null face counts as incomplete,
// but a face with no elements counts as complete and can become free.
bool qorGlobalSmoother::hasIncompleteElementData(IMeshFace* face)
{
    if (face == nullptr)
        return true;
    std::vector<IElement*> elements = elementsOfFace(face);
    std::vector<INode*> nodes;
    std::vector<IElement*> attached;
    for (IElement* element : elements) {
        if (element == nullptr)
            return true;
        // The reused vector is reset to nulls on each round, so a slot the query does not fill
        // reads as missing data and not as a pointer from the previous element.
        nodes.assign(static_cast<std::size_t>(std::max(element->queryNumNodes(), 0)), nullptr);
        if (!nodes.empty())
            nodes.resize(static_cast<std::size_t>(std::max(element->queryAllNodes(nodes.data()), 0)));
        for (INode* node : nodes) {
            if (node == nullptr)
                return true;
            attached.assign(static_cast<std::size_t>(std::max(node->queryNumElements(), 0)), nullptr);
            if (!attached.empty())
                attached.resize(static_cast<std::size_t>(std::max(node->queryElements(attached.data()), 0)));
            // Looks one step further than the face itself: a null among the elements attached to a
            // node disqualifies the face even if that slot belongs to a neighbour.
            if (std::find(attached.begin(), attached.end(), nullptr) != attached.end())
                return true;
        }
    }
    return false;
}

// Gathers the remaining loop edges of the free faces, those that build did not accept as free.
// Unlike build, it treats a null loop or edge as an error, which ends the run before any record is
// touched.
bool qorGlobalSmoother::collectFixedEdges(const GlobalSmoothFaceSet& freeFaces, const GlobalSmoothEdgeSet& freeEdges,
                                          GlobalSmoothEdgeSet& fixedEdges)
{
    std::vector<IMeshEdge*> loopEdges;
    std::vector<int> senses;
    for (IMeshFace* face : freeFaces)
        for (IMeshLoop* loop : loopsOfFace(face)) {
            if (loop == nullptr)
                return false;
            edgesOfLoop(loop, loopEdges, senses);
            for (IMeshEdge* edge : loopEdges) {
                if (edge == nullptr)
                    return false;
                if (freeEdges.count(edge) == 0)
                    fixedEdges.insert(edge);
            }
        }
    return true;
}

// Moving a free edge deforms the elements on both sides, so faces across it must be in the merged
// mesh even though they are not smoothed. The set removes repeats when a neighbour shares several
// free edges.
bool qorGlobalSmoother::collectFixedFaces(const GlobalSmoothFaceSet& freeFaces, const GlobalSmoothEdgeSet& freeEdges,
                                          GlobalSmoothFaceSet& fixedMeshFaces)
{
    std::vector<IMeshFace*> edgeFaces;
    for (IMeshEdge* edge : freeEdges) {
        edgeFaces.clear();
        edge->queryFaces(edgeFaces);
        for (IMeshFace* face : edgeFaces) {
            if (face == nullptr)
                return false;
            if (freeFaces.count(face) == 0)
                fixedMeshFaces.insert(face);
        }
    }
    return true;
}

// For each loop, collects the two edges of a seam under one key, works out whether they run the
// same way, then pairs their nodes position by position. Both maps are rebuilt from scratch. A
// false return can leave them partly filled.
bool qorGlobalSmoother::pairSeamNodes(const std::vector<IMeshFace*>& faces,
                                      std::unordered_map<int, std::vector<int>>& masterToSlaves,
                                      std::unordered_map<int, int>& slaveToMasterNodeId)
{
    masterToSlaves.clear();
    slaveToMasterNodeId.clear();
    CFeWorkSpace* database = CFeWorkSpace::hasInstance() ? CFeWorkSpace::getInstance() : nullptr;
    struct SeamEntry {
        IMeshEdge* master = nullptr;
        IMeshEdge* slave = nullptr;
        int sign = 1;
    };
    std::vector<IMeshEdge*> loopEdges;
    std::vector<int> senses;
    for (IMeshFace* face : faces) {
        if (face == nullptr)
            return false;
        for (IMeshLoop* loop : loopsOfFace(face)) {
            if (loop == nullptr)
                return false;
            edgesOfLoop(loop, loopEdges, senses);
            // The table lives for one loop, so a master and a slave pair up only when both lie in
            // the same loop. A half without its partner is skipped further down.
            std::map<int, SeamEntry> table;
            for (std::size_t i = 0; i < loopEdges.size(); ++i) {
                IMeshEdge* edge = loopEdges[i];
                if (edge == nullptr)
                    return false;
                // The master role wins when an edge reports both relations, matching the choice
                // made for the edge records.
                const bool isMaster = edge->hasSlaveEdge();
                const bool isSlave = !isMaster && edge->hasMasterEdge();
                if (!isMaster && !isSlave)
                    continue;
                const int key =
                    (database != nullptr && database->findMeshEdge(edge->queryId()) != nullptr) ? edge->queryAppId() : -1;
                const int sense = senses[i] >= 0 ? 1 : -1;
                auto found = table.find(key);
                if (found != table.end()) {
                    (isMaster ? found->second.master : found->second.slave) = edge;
                    // The sign ends as minus the product of the two senses. Senses +1 and -1 give
                    // +1: the loop runs through the edges in opposite senses, so their node lists
                    // already correspond. Senses +1 and +1 give -1, and the slave list has to be
                    // reversed before pairing.
                    found->second.sign *= -sense;
                } else {
                    SeamEntry entry;
                    (isMaster ? entry.master : entry.slave) = edge;
                    entry.sign = sense;
                    table.emplace(key, entry);
                }
            }
            for (const auto& [key, entry] : table) {
                if (entry.master == nullptr || entry.slave == nullptr)
                    continue;
                const std::vector<INode*> masters = nodesOfEdge(entry.master);
                std::vector<INode*> slaves = nodesOfEdge(entry.slave);
                if (std::find(masters.begin(), masters.end(), nullptr) != masters.end() ||
                    std::find(slaves.begin(), slaves.end(), nullptr) != slaves.end())
                    return false;
                // Must happen before the index-wise pairing below; otherwise the first master node
                // would be matched with the slave node at the far end of the seam.
                if (entry.sign < 0)
                    std::reverse(slaves.begin(), slaves.end());
                // End nodes are paired too. Where both edges share an end node, that node is
                // entered as its own master, and looking it up returns the same id.
                if (masters.size() == slaves.size()) {
                    for (std::size_t k = 0; k < masters.size(); ++k) {
                        masterToSlaves[masters[k]->queryId()].push_back(slaves[k]->queryId());
                        slaveToMasterNodeId[slaves[k]->queryId()] = masters[k]->queryId();
                    }
                } else {
                    // With unequal node counts no pairing is possible. The masters still get an
                    // entry with an empty list, because buildGlobalMesh tests only for the key:
                    // elements touching these nodes are then held in place.
                    for (INode* master : masters)
                        masterToSlaves[master->queryId()].clear();
                }
            }
        }
    }
    return true;
}

// Works in three stages: collect the participating faces and seam pairs, build face and edge
// records face by face while filling shared id-keyed maps, then flatten those maps into
// index-based arrays. The ordered maps are what give nodes and elements their ascending-id
// numbering.
bool qorGlobalSmoother::buildGlobalMesh(const GlobalSmoothFaceSet& freeFaces, const GlobalSmoothEdgeSet& freeEdges)
{
    const qorGlobalSmoothFaceSettings defaults;
    GlobalSmoothEdgeSet fixedEdges;
    GlobalSmoothFaceSet fixedMeshFaces;
    if (!collectFixedEdges(freeFaces, freeEdges, fixedEdges) ||
        !collectFixedFaces(freeFaces, freeEdges, fixedMeshFaces) || !CFeWorkSpace::hasInstance())
        return false;
    CFeWorkSpace* database = CFeWorkSpace::getInstance();

    // Free faces come first and fixed neighbours after them, each group by ascending id. An object
    // that the database does not return under its own id is left out.
    std::vector<IMeshFace*> faceList;
    // The cast makes both pointers the same type, which the braced list needs for its element type
    // to be deduced.
    for (const GlobalSmoothFaceSet* set : {&freeFaces, static_cast<const GlobalSmoothFaceSet*>(&fixedMeshFaces)})
        for (IMeshFace* face : *set)
            if (database->findMeshFace(face->queryId()) == face)
                faceList.push_back(face);
    // Edges get the same identity check as faces. Ids are kept instead of pointers because the
    // edge records are keyed by id.
    std::set<int> freeEdgeIds;
    for (IMeshEdge* edge : freeEdges)
        if (database->findMeshEdge(edge->queryId()) == edge)
            freeEdgeIds.insert(edge->queryId());

    std::unordered_map<int, std::vector<int>> masterToSlaves;
    std::unordered_map<int, int> slaveToMasterNodeId;
    if (!pairSeamNodes(faceList, masterToSlaves, slaveToMasterNodeId))
        return false;
    // Failures up to here leave the previous records intact. Later ones leave faces and edges
    // partly filled while the global mesh is still the old one, so the records may be used only
    // after a true result.
    m_faces.clear();
    m_edges.clear();

    std::map<int, CaeUtils::MeshPoint> coordinates;
    std::map<int, std::vector<int>> neighbours;
    std::map<int, NodeIdList> globalElements;
    std::unordered_set<int> fixedNodeIds;
    std::unordered_set<int> edgeNodeIds;
    // The pinned test makes many queries, and a node comes up again in each element around it,
    // also across faces, so its answer is kept for the whole build.
    std::unordered_map<int, bool> pinnedCache;

    std::vector<IMeshEdge*> loopEdges;
    std::vector<int> senses;
    for (IMeshFace* face : faceList) {
        const int faceId = face->queryId();
        ITriangleMap* surface = surfaceOf(face);
        if (surface == nullptr)
            return false;
        TYX::CaeUtils::BoundingBox box;
        surface->GetBoundingBox(box);
        double faceSize = 0.0;
        // Sums the squared box extents; the root below turns them into the diagonal. Extents 3, 4
        // and 0 give 5.
        for (int k = 0; k < 3; ++k)
            faceSize += (box.GetMax()[k] - box.GetMin()[k]) * (box.GetMax()[k] - box.GetMin()[k]);
        faceSize = std::sqrt(faceSize);

        // Keyed by node id in ascending order, so walking this map later yields the local node
        // numbering of the face. Its keys can include master nodes that no element of the face
        // lists itself.
        std::map<int, std::array<double, 2>> parameters;
        std::set<int> uvMissing;
        std::map<int, NodeIdList> faceElements;

        // Elements: corners, their (u, v) and coordinates, held elements
        // and the choice between a seam element's own and master nodes.
        const std::vector<IElement*> elements = elementsOfFace(face);
        for (IElement* element : elements) {
            if (element == nullptr)
                return false;
            const std::vector<INode*> corners = element->queryKeyNodeVector();
            const std::size_t m = corners.size();
            if (m == 0 || std::find(corners.begin(), corners.end(), nullptr) != corners.end())
                return false;
            // own holds the element's real corners; variant is the same polygon with seam slaves
            // replaced by their masters. The value -1 marks a corner not decided yet.
            NodeIdList own(m), variant(m, -1);
            for (std::size_t k = 0; k < m; ++k)
                own[k] = corners[k]->queryId();
            bool held = false;
            for (std::size_t k = 0; k < m; ++k) {
                INode* node = corners[k];
                const int id = own[k];
                // A corner is linked to its previous and next corner, not across the diagonal: in
                // {10, 11, 12, 13} node 10 gets 13 and 11. This comes before any early continue,
                // so held elements contribute their links too. Repeats from adjoining elements are
                // removed after the face loop.
                std::vector<int>& adjacent = neighbours[id];
                adjacent.push_back(own[(k + m - 1) % m]);
                adjacent.push_back(own[(k + 1) % m]);
                // A node met before on this face keeps its first answer.
                if (parameters.count(id) == 0) {
                    double uv[2] = {0.0, 0.0};
                    if (get2dLocation(node, face, uv)) {
                        parameters.emplace(id, std::array<double, 2>{uv[0], uv[1]});
                    } else {
                        // The node still gets (0, 0), so that it has a local index and elements
                        // can refer to it. The missing set is what tells this filler from a real
                        // location at the origin.
                        uvMissing.insert(id);
                        parameters.emplace(id, std::array<double, 2>{0.0, 0.0});
                    }
                }
                if (coordinates.count(id) == 0) {
                    CaeUtils::MeshPoint xyz{};
                    node->queryCoordinates(xyz.data());
                    coordinates.emplace(id, xyz);
                }
                auto pinnedAnswer = pinnedCache.find(id);
                if (pinnedAnswer == pinnedCache.end())
                    pinnedAnswer = pinnedCache.emplace(id, isNodePinned(id)).first;
                const bool pinned = pinnedAnswer->second;
                // Below dimension 2 means the node sits on an edge or a vertex and not inside a
                // face.
                const bool onEdge = node->isOnGeometryBelowDimension(2);
                if (onEdge) {
                    const bool seam = isOnSeam(node);
                    INode* master = node->queryMasterNode();
                    // The node is on the master side of a seam, paired or with unequal counts. One
                    // such corner holds the whole element. The continue skips the pinned and edge
                    // bookkeeping for this corner, which the held branch below does for all
                    // corners at once.
                    if (masterToSlaves.count(id) != 0 && master == nullptr) {
                        held = true;
                        continue;
                    }
                    // A slave node may stand for its master when the master
                    // has (u, v) on this face; a master without them leaves
                    // the node as it is.
                    double masterUV[2] = {0.0, 0.0};
                    if (master != nullptr && seam && get2dLocation(master, face, masterUV)) {
                        // Stored under the master's id so the area comparison can look it up. If
                        // the master already has an entry on this face, emplace leaves that entry
                        // as it is.
                        parameters.emplace(master->queryId(), std::array<double, 2>{masterUV[0], masterUV[1]});
                        variant[k] = master->queryId();
                    }
                }
                if (variant[k] == -1)
                    variant[k] = id;
                // The flags go to the corner's own id, not to the master that may replace it in
                // the face record.
                if (pinned)
                    fixedNodeIds.insert(id);
                if (onEdge)
                    edgeNodeIds.insert(id);
            }
            const int elementId = element->queryId();
            if (held) {
                // Interior corners of a held element are entered as well, so from here on they
                // count both as immovable and as edge nodes, although they lie inside the face.
                for (int id : own) {
                    fixedNodeIds.insert(id);
                    edgeNodeIds.insert(id);
                }
                faceElements.emplace(elementId, own);
            } else if (variant != own) {
                for (std::size_t k = 0; k < m; ++k)
                    if (variant[k] == -1)
                        variant[k] = own[k];
                // Near a seam the wrong copy of a node stretches the element across the parameter
                // range. With corners at u = 0.9 and height 0.1, seam nodes at u = 0 give a sum of
                // 0.18 and at u = 1 a sum of 0.02, so the second polygon is taken. A tie keeps the
                // element's own nodes.
                const bool useVariant = absoluteShoelace(variant, parameters) < absoluteShoelace(own, parameters);
                faceElements.emplace(elementId, useVariant ? variant : own);
            } else {
                faceElements.emplace(elementId, own);
            }
            // The merged mesh is given the element's own nodes whatever the face record chose, so
            // the substitution stays a matter of the (u, v) plane.
            globalElements.emplace(elementId, own);
        }

        // Loops: the edge records and the corner triples of the loop chains.
        std::set<int> edgeIds;
        // Holds three consecutive loop nodes in sorted form, so a triangle can be looked up
        // whatever corner it starts from or which way it turns.
        std::set<std::array<int, 3>> cornerTriples;
        for (IMeshLoop* loop : loopsOfFace(face)) {
            if (loop == nullptr)
                return false;
            edgesOfLoop(loop, loopEdges, senses);
            NodeIdList chain;
            for (std::size_t i = 0; i < loopEdges.size(); ++i) {
                IMeshEdge* edge = loopEdges[i];
                if (edge == nullptr)
                    return false;
                const int edgeId = edge->queryId();
                edgeIds.insert(edgeId);
                // An edge shared by several faces has one record, made by the first face that
                // reaches it; later faces just add themselves as adjacent.
                if (auto existing = m_edges.find(edgeId); existing != m_edges.end()) {
                    existing->second.adjacentFaces.insert(faceId);
                    continue;
                }
                EdgeMesh record;
                if (edge->hasSlaveEdge()) {
                    record.type = EdgeType::SEAM_MASTER;
                    IMeshEdge* partner = edge->querySlaveEdge();
                    record.partnerEdge = partner != nullptr ? partner->queryId() : 0;
                } else if (edge->hasMasterEdge()) {
                    record.type = EdgeType::SEAM_SLAVE;
                    IMeshEdge* partner = edge->queryMasterEdge();
                    record.partnerEdge = partner != nullptr ? partner->queryId() : 0;
                }
                // Slave edges are treated more loosely below: their nodes need no elements and
                // need not have been met as edge nodes, and no segment length is computed for
                // them.
                const bool slave = record.type == EdgeType::SEAM_SLAVE;
                record.adjacentFaces.insert(faceId);
                const std::vector<INode*> edgeNodes = nodesOfEdge(edge);
                for (std::size_t k = 0; k < edgeNodes.size(); ++k) {
                    INode* node = edgeNodes[k];
                    if (node == nullptr)
                        return false;
                    // A node without elements has no place in the merged mesh, so it is dropped
                    // from the edge.
                    if (!slave && node->queryNumElements() < 1)
                        continue;
                    const int id = node->queryId();
                    record.nodeIds.push_back(id);
                    if (k == 0 || k + 1 == edgeNodes.size())
                        fixedNodeIds.insert(id);
                    // The element pass above must already have met this node on an edge or vertex.
                    // If it has not, edge and elements do not describe the same mesh and the build
                    // stops.
                    if (!slave && edgeNodeIds.count(id) == 0)
                        return false;
                }
                if (!record.nodeIds.empty()) {
                    // Dropping nodes can change which ones are outermost, so the ends of the
                    // recorded list are fixed as well as those of the full list. This keeps the
                    // two end nodes of every non-empty edge record immovable.
                    fixedNodeIds.insert(record.nodeIds.front());
                    fixedNodeIds.insert(record.nodeIds.back());
                    // Appends the nodes in loop direction without the last one, since the next
                    // edge starts there. Edge {1, 5, 2} taken forward and edge {3, 6, 2} taken
                    // backward give the chain 1, 5, 2, 6; node 3 is left to the following edge.
                    if (senses[i] >= 1)
                        chain.insert(chain.end(), record.nodeIds.begin(), record.nodeIds.end() - 1);
                    else
                        chain.insert(chain.end(), record.nodeIds.rbegin(), record.nodeIds.rend() - 1);
                }
                record.isFree = freeEdgeIds.count(edgeId) != 0;
                if (!slave && !record.nodeIds.empty()) {
                    double sum = 0.0;
                    for (std::size_t k = 1; k < record.nodeIds.size(); ++k) {
                        auto a = coordinates.find(record.nodeIds[k - 1]);
                        auto b = coordinates.find(record.nodeIds[k]);
                        if (a == coordinates.end() || b == coordinates.end())
                            return false;
                        sum += squaredDistance(a->second, b->second);
                    }
                    // Divides by nodes, not segments: three nodes with two segments of length 2
                    // give 8 / 3, about 2.67. Any other code comparing against this value has to
                    // count the same way.
                    record.meanSquaredSegmentLength = sum / static_cast<double>(record.nodeIds.size());
                }
                m_edges.emplace(edgeId, std::move(record));
            }
            const std::size_t n = chain.size();
            if (n >= 3)
                for (std::size_t i = 0; i < n; ++i) {
                    // The chain is closed, so the first node's predecessor is the last one. Adding
                    // n before subtracting 1 keeps the unsigned index from wrapping below zero.
                    // The chain 1, 5, 2, 6 gives {1, 5, 6} around node 1 after sorting.
                    std::array<int, 3> triple{chain[(i + n - 1) % n], chain[i], chain[(i + 1) % n]};
                    std::sort(triple.begin(), triple.end());
                    cornerTriples.insert(triple);
                }
        }

        // A face without elements still knows the (u, v) of its edge nodes.
        if (elements.empty())
            for (int edgeId : edgeIds) {
                IMeshEdge* edge = database->findMeshEdge(edgeId);
                if (edge == nullptr)
                    return false;
                const bool slave = edge->hasMasterEdge() && !edge->hasSlaveEdge();
                for (INode* node : nodesOfEdge(edge)) {
                    if (node == nullptr)
                        return false;
                    double uv[2] = {0.0, 0.0};
                    if (!get2dLocation(node, face, uv))
                        uv[0] = uv[1] = 0.0;
                    // emplace keeps an entry already made, so a node shared by two edges of the
                    // loop retains its first (u, v).
                    parameters.emplace(node->queryId(), std::array<double, 2>{uv[0], uv[1]});
                    if (!slave) {
                        CaeUtils::MeshPoint xyz{};
                        node->queryCoordinates(xyz.data());
                        coordinates.emplace(node->queryId(), xyz);
                    }
                }
            }

        FaceMesh record;
        record.slotCount = 4;
        record.size = faceSize;
        record.isFree = freeFaces.count(face) != 0;
        record.nodeIds.reserve(parameters.size());
        record.uv.reserve(parameters.size());
        for (const auto& [id, uv] : parameters) {
            // The index is the list size before the push, so this line has to come first. It keeps
            // nodeIds, uv and localIndex in step.
            record.localIndex.emplace(id, record.nodeIds.size());
            record.nodeIds.push_back(id);
            record.uv.push_back(uv);
        }
        double sizeSum = 0.0;
        for (const auto& [elementId, ids] : faceElements) {
            CaeUtils::MeshElement local{};
            // Fills four slots by repeating the last corner: a triangle {7, 8, 9} is stored as the
            // indices of 7, 8, 9, 9. The at() lookup relies on parameters holding both own and
            // substituted nodes.
            for (std::size_t k = 0; k < 4; ++k)
                local[k] = record.localIndex.at(ids[std::min(k, ids.size() - 1)]);
            record.elementIds.push_back(elementId);
            record.elements.push_back(local);
            if (ids.size() == 3) {
                // A triangle made of three consecutive loop nodes sits in a corner of the
                // boundary, with its middle node joining the two boundary sides. All three nodes
                // are fixed. This must be settled before demoteInvalidFaces, which ignores
                // elements that cannot move.
                std::array<int, 3> sorted{ids[0], ids[1], ids[2]};
                std::sort(sorted.begin(), sorted.end());
                if (cornerTriples.count(sorted) != 0)
                    fixedNodeIds.insert(ids.begin(), ids.end());
            }
            double sides = 0.0;
            for (std::size_t k = 0; k < ids.size(); ++k) {
                // Measures a slave node at its master's position when that is known, so side
                // lengths across a seam come from one set of coordinates.
                auto mapped = [&](int id) {
                    auto master = slaveToMasterNodeId.find(id);
                    if (master != slaveToMasterNodeId.end() && coordinates.count(master->second) != 0)
                        return master->second;
                    return id;
                };
                auto a = coordinates.find(mapped(ids[k]));
                auto b = coordinates.find(mapped(ids[(k + 1) % ids.size()]));
                if (a == coordinates.end() || b == coordinates.end())
                    return false;
                sides += squaredDistance(a->second, b->second);
            }
            // This is the mean squared side of one element: a unit square gives 4 / 4 = 1, an
            // equilateral triangle of side 2 gives 12 / 3 = 4. Triangles and quadrilaterals are
            // therefore comparable in the face mean.
            sizeSum += sides / static_cast<double>(ids.size());
        }
        // A face without elements gets 0 instead of a division by zero.
        record.meanSquaredSize = record.elements.empty() ? 0.0 : sizeSum / static_cast<double>(record.elements.size());
        record.edgeIds = std::move(edgeIds);
        record.uvMissingNodes = std::move(uvMissing);
        record.converged = false;
        record.settings = defaults;
        m_faces.emplace(faceId, std::move(record));
    }

    // Waits until all faces are done, because a node on a shared edge collects neighbours from
    // several of them. Without it a side shared by two elements would count twice in a row.
    for (auto& [id, list] : neighbours) {
        std::sort(list.begin(), list.end());
        list.erase(std::unique(list.begin(), list.end()), list.end());
    }

    GlobalMesh mesh;
    mesh.positions.reserve(coordinates.size());
    mesh.nodeIds.reserve(coordinates.size());
    for (const auto& [id, xyz] : coordinates) {
        // Global indices are handed out in map order, so ascending node id and ascending index are
        // the same thing.
        mesh.nodeIndex.emplace(id, mesh.nodeIds.size());
        mesh.nodeIds.push_back(id);
        mesh.positions.push_back(xyz);
    }
    // Corners enter both maps together, so equal sizes mean equal keys. The rows below depend on
    // that: row i has to belong to nodeIds[i]. A node with coordinates but in no element, such as
    // an edge node known only from a face without elements, ends the build here.
    if (neighbours.size() != coordinates.size())
        return false;
    mesh.adjacencyCounts.reserve(neighbours.size());
    for (const auto& [id, list] : neighbours) {
        mesh.adjacencyCounts.push_back(list.size());
        for (int neighbour : list) {
            auto index = mesh.nodeIndex.find(neighbour);
            if (index == mesh.nodeIndex.end())
                return false;
            mesh.adjacency.push_back(index->second);
        }
    }
    mesh.weights = {-1.0};
    mesh.elementIds.reserve(globalElements.size());
    mesh.elements.reserve(globalElements.size());
    for (const auto& [elementId, ids] : globalElements) {
        // Only triangles and quadrilaterals fit the four-slot element. Others are left out of this
        // list, though their links are already in the neighbour rows.
        if (ids.size() != 3 && ids.size() != 4)
            continue;
        CaeUtils::MeshElement element{};
        for (std::size_t k = 0; k < 4; ++k)
            element[k] = mesh.nodeIndex.at(ids[std::min(k, ids.size() - 1)]);
        mesh.elementIds.push_back(elementId);
        mesh.elements.push_back(element);
    }
    mesh.fixedNodeIds = std::move(fixedNodeIds);
    mesh.slaveToMasterNodeId = std::move(slaveToMasterNodeId);
    mesh.edgeNodeIds = std::move(edgeNodeIds);
    // Has to follow the filling of adjacencyCounts, from which the row starts are summed.
    mesh.updateAdjacencyStart();
    // The mesh is installed before the checks because they read its fixed nodes, positions and
    // seam map through the member.
    m_globalMesh = std::move(mesh);

    demoteInvalidFaces();
    // Runs after the demotion so that edges which have just lost their freedom are passed over.
    // The build still succeeds when faces were demoted; they stay in the mesh as fixed ones.
    completeParameterGaps();
    return true;
}

// Takes a free face out of the smoothing when its starting mesh fails in (u, v) or in space. The
// faces are collected first and changed afterwards; neither test reads isFree, so the outcome does
// not depend on the order of the faces.
void qorGlobalSmoother::demoteInvalidFaces()
{
    std::vector<int> demoted;
    for (const auto& [id, face] : m_faces)
        if (face.isFree && (!isParameterMeshConsistent(id) || !isSurfaceMeshUntangled(id)))
            demoted.push_back(id);
    for (int id : demoted) {
        FaceMesh& face = m_faces.at(id);
        face.isFree = false;
        // The edges are fixed even when a face on their other side stays free: sliding their nodes
        // would distort the elements of a face that can no longer adjust.
        for (int edgeId : face.edgeIds)
            if (auto edge = m_edges.find(edgeId); edge != m_edges.end())
                edge->second.isFree = false;
    }
}

// Checks that the elements which smoothing could affect share one orientation in the (u, v) plane.
// An unknown face id counts as inconsistent.
bool qorGlobalSmoother::isParameterMeshConsistent(int faceId)
{
    auto found = m_faces.find(faceId);
    if (found == m_faces.end())
        return false;
    const FaceMesh& face = found->second;
    std::vector<uint64_t> candidates;
    for (std::size_t e = 0; e < face.elements.size(); ++e) {
        const CaeUtils::MeshElement& element = face.elements[e];
        bool missing = false, movable = false;
        for (uint64_t local : element) {
            const int id = face.nodeIds[local];
            // One corner with a filler (u, v) makes the element's orientation meaningless, so such
            // an element is not judged. An element whose corners are all fixed is left out too,
            // since smoothing cannot change it.
            missing = missing || face.uvMissingNodes.count(id) != 0;
            movable = movable || !m_globalMesh.IsNodeFixed(id);
        }
        if (!missing && movable)
            candidates.push_back(e);
    }
    const uint64_t invalid = CaeUtils::countInvalidElements(face.elements, candidates, face.uv, kOrientationTolerance);
    // All elements invalid means the parameter plane is merely mirrored against the mesh, which is
    // still consistent. Of 12 candidates, 0 or 12 invalid pass and 3 fail. With no candidates the
    // face passes.
    return invalid == 0 || invalid == candidates.size();
}

// The counterpart of the (u, v) test in space: it gathers the face's points in local index order,
// as the element indices require, and looks for inverted elements. It works even where (u, v)
// values are missing.
bool qorGlobalSmoother::isSurfaceMeshUntangled(int faceId)
{
    auto found = m_faces.find(faceId);
    if (found == m_faces.end())
        return false;
    const FaceMesh& face = found->second;
    std::vector<CaeUtils::MeshPoint> positions;
    positions.reserve(face.nodeIds.size());
    for (int id : face.nodeIds) {
        auto master = m_globalMesh.slaveToMasterNodeId.find(id);
        // Slave nodes take their master's position, which closes the mesh along a seam. A node
        // that is absent from the merged mesh under the mapped id fails the test, and the face is
        // then demoted.
        const int mapped = master != m_globalMesh.slaveToMasterNodeId.end() ? master->second : id;
        auto index = m_globalMesh.nodeIndex.find(mapped);
        if (index == m_globalMesh.nodeIndex.end())
            return false;
        positions.push_back(m_globalMesh.positions[index->second]);
    }
    return !CaeUtils::hasTangentPlaneInversion(face.elements, positions);
}

// Marks nodes of free edges that an adjacent face does not index, so that looking in
// uvMissingNodes is enough to learn that the face has no location for them. Fixed edges are
// skipped because their nodes do not slide.
void qorGlobalSmoother::completeParameterGaps()
{
    for (const auto& [edgeId, edge] : m_edges) {
        if (!edge.isFree)
            continue;
        for (int faceId : edge.adjacentFaces) {
            auto face = m_faces.find(faceId);
            if (face == m_faces.end())
                continue;
            for (int nodeId : edge.nodeIds)
                if (face->second.localIndex.count(nodeId) == 0)
                    face->second.uvMissingNodes.insert(nodeId);
        }
    }
}
