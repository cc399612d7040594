// The node lines, layers, target completion, extrusion fallback and the
// hexahedra and wedges of the hex-sweep mesher.
#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <exception>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <unordered_set>
#include <vector>

#include "CFemFactory.h"
#include "CNodeLine.h"
#include "IElement.h"
#include "IFace.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "IMeshGeometry.h"
#include "IMeshVertex.h"
#include "IMeshVolume.h"
#include "INode.h"
#include "INodeLine.h"
#include "ITriangleMap.h"
#include "qorDebugWrappers.h"
#include "qorMeshFaceAdjacency.h"
#include "qorErrorReport.h"
#include "qorMirloHexSweepMesher.h"
#include "qorReportChannels.h"
#include "qorSolidQualityVisitors.h"
#include "qorSurfaceDependencyMesher.h"
#include "qorSweepErrorTypes.h"
#include "qorVolumeMesherAdaptor.h"
#include "qor_error.h"

namespace {

using Vec = std::array<double, 3>;

constexpr int kTriangleMapError = 97;
// Neighbour nodes with a coordinate at or above this value count as not yet placed:
// smoothedProjectionPoint leaves them out of its average.
constexpr double kUnsetCoordinate = 999899.0;
// A fraction of the layer's mean step, not a length: with a mean step of 0.5 a node must be off by
// more than 5e-7 before createLayerInteriorNodes moves it again.
constexpr double kMoveTolerance = 1e-6;
// Upper bound on the relaxation passes in createLayerInteriorNodes, which stops earlier once a
// pass moves no node.
constexpr int kMaxStepSmoothing = 100;

Vec position(const INode* node) { return node->queryCoordinates(); }
Vec sub(const Vec& a, const Vec& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
Vec add(const Vec& a, const Vec& b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }
Vec scale(const Vec& a, double f) { return {a[0] * f, a[1] * f, a[2] * f}; }
double dot(const Vec& a, const Vec& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
double norm(const Vec& a) { return std::sqrt(dot(a, a)); }
Vec cross(const Vec& a, const Vec& b)
{
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
// A zero vector comes back unchanged instead of being divided by zero, so a degenerate element
// corner contributes a zero normal and not NaN.
Vec unit(const Vec& a)
{
    const double l = norm(a);
    return l != 0.0 ? scale(a, 1.0 / l) : a;
}

// The buffer is sized by the node's element edge count and then cut to the number
// queryAdjacentNodes reports. That edge count has to be an upper bound, because the callee writes
// through a raw pointer.
std::vector<INode*> adjacentNodes(const INode* node)
{
    std::vector<INode*> out(static_cast<size_t>(node->queryNumElementEdges()), nullptr);
    out.resize(static_cast<size_t>(node->queryAdjacentNodes(out.data())));
    return out;
}

std::vector<INodeLine*> neighbourLines(const INodeLine* line)
{
    std::vector<INodeLine*> out(static_cast<size_t>(line->queryNumNeighbourLines()), nullptr);
    out.resize(static_cast<size_t>(line->getNeighbourLines(out.data())));
    return out;
}

// Ordering by node id instead of by address makes the sets below iterate the same way for the same
// ids. Two nodes with equal ids count as one, and a null node must not be inserted.
struct IdLess {
    bool operator()(const INode* a, const INode* b) const { return a->queryId() < b->queryId(); }
};

// The nodes of an element that are corners (mid-side nodes left out).
int cornerNodes(IElement* element, INode** out)
{
    // Corners keep the element's own order, which the orientation tests rely on. Entries of the
    // output past the returned count are not written, so callers pass a zeroed array of four and
    // can tell a triangle by its null fourth corner.
    const ElementNodeList& nodes = element->queryNodeVector();
    int n = 0;
    for (INode* node : nodes)
        if (node != nullptr && !node->isMidnode() && !node->isDropMidNode() && n < 4)
            out[n++] = node;
    return n;
}

// The target's surface map; a target that was never loaded (its edges came
// from the walls) loads its tessellation first.
ITriangleMap* targetTriangleMap(IMeshFace* target)
{
    if (target->getTriangleMap() == nullptr)
        target->load();
    return target->getTriangleMap();
}

// Whether some shell element holds exactly these corner nodes.
bool isElementOfFace(INode* const* corners, int n)
{
    // Looking only at the elements around the first corner is enough, since an element that holds
    // every corner must hold that one too.
    for (IElement* element : corners[0]->queryElementVector()) {
        if (element == nullptr || element->queryDimension() != 2)
            continue;
        // The corner counts must agree before the nodes are compared; otherwise a quadrilateral
        // would pass as a match for three of its own corners. The order of the corners is ignored,
        // so an element facing the other way still matches.
        INode* own[4] = {};
        if (cornerNodes(element, own) != n)
            continue;
        bool all = true;
        for (int i = 0; i < n && all; ++i)
            all = std::find(own, own + n, corners[i]) != own + n;
        if (all)
            return true;
    }
    return false;
}

// The face's status bit for a parametric seam: its geometry face is
// periodic and its loops run over an edge twice.
bool hasParametricSeam(IMeshFace* face)
{
    IFace* geometry = face != nullptr ? face->queryGeomFace() : nullptr;
    return geometry != nullptr && geometry->isPeriodic() && geometry->hasRepeatedEdge();
}

}  // namespace

// Reports the failure and leaves by exception, so callers need no return after it. With setStatus
// false the volume's status stays as it was and only the report and the exception carry the
// failure.
void qorMirloHexSweepMesher::throwNodeLineFailure(const char* text, bool setStatus)
{
    REPORT_FATAL_ERROR(text, QOR_SWEEP_NODE_LINE_FAILED, m_pzVolume->queryAppId(), 0);
    if (setStatus)
        m_pzVolume->setVolumeStatus(QOR_SWEEP_NODE_LINE_FAILED);
    throw QOR_SWEEP_NODE_LINE_FAILED;
}

// Answers the number of distinct corner nodes on the source boundary; with a null buffer it only
// counts, so a caller can size the buffer first. Nodes that several edges share are counted once:
// four edges listing 5 nodes each and meeting at 4 vertices give 4 * 5 - 4 = 16. The nodes come
// out by ascending id, not in order around the loop.
int qorMirloHexSweepMesher::collectSourceEdgeNodes(INode** out)
{
    std::vector<IMeshEdge*> edges(static_cast<size_t>(std::max(0, m_pzVolume->queryNumSourceBoundaryEdges())),
                                  nullptr);
    edges.resize(static_cast<size_t>(std::max(0, m_pzVolume->getSourceBoundaryEdges(edges.data()))));
    std::set<INode*, IdLess> nodes;
    for (IMeshEdge* edge : edges) {
        if (edge == nullptr || edge->hasSlaveEdge() || edge->hasMasterEdge())
            continue;
        std::vector<INode*> own(static_cast<size_t>(std::max(0, edge->queryNumNodes())), nullptr);
        own.resize(static_cast<size_t>(std::max(0, edge->getNodes(own.data()))));
        for (INode* node : own)
            if (node != nullptr && !node->isMidnode() && !node->isDropMidNode())
                nodes.insert(node);
    }
    if (out != nullptr)
        std::copy(nodes.begin(), nodes.end(), out);
    return static_cast<int>(nodes.size());
}

// Several source faces: the nodes their faces own, then the nodes inside
// the edges they share, then the nodes of the vertices inside the source
// side.
int qorMirloHexSweepMesher::collectSourceInteriorNodes(std::vector<INode*>& out)
{
    // The three groups are gathered in separate sets and joined at the end, each sorted by id, so
    // the result has a repeatable order. It is not yet the order in which lines are advanced;
    // orderInteriorNodesByLayers sets that.
    out.clear();
    std::vector<IMeshFace*> faces(static_cast<size_t>(std::max(0, queryNumSourceFaces())), nullptr);
    faces.resize(static_cast<size_t>(getSourceFaces(faces.data())));
    std::set<INode*, IdLess> own;
    for (IMeshFace* face : faces) {
        if (face == nullptr)
            continue;
        std::vector<INode*> nodes(static_cast<size_t>(std::max(0, face->queryNumNodes())), nullptr);
        nodes.resize(static_cast<size_t>(std::max(0, face->getNodes(nodes.data()))));
        for (INode* node : nodes)
            if (node != nullptr && !node->isMidnode() && !node->isDropMidNode())
                own.insert(node);
    }
    std::vector<IMeshEdge*> edges(static_cast<size_t>(std::max(0, m_pzVolume->queryNumSourceInteriorEdges())),
                                  nullptr);
    edges.resize(static_cast<size_t>(std::max(0, m_pzVolume->getSourceInteriorEdges(edges.data()))));
    std::set<INode*, IdLess> onEdges;
    for (IMeshEdge* edge : edges) {
        if (edge == nullptr)
            continue;
        std::vector<INode*> nodes(static_cast<size_t>(std::max(0, edge->queryNumNodes())), nullptr);
        nodes.resize(static_cast<size_t>(std::max(0, edge->getNodes(nodes.data()))));
        // Vertex nodes are left out here because an internal edge may end on the outer boundary,
        // where the node belongs to a boundary line. Whether a vertex is inside is decided
        // separately below.
        for (INode* node : nodes)
            if (node != nullptr && !node->isMidnode() && !node->isDropMidNode() && !node->isOnVertex())
                onEdges.insert(node);
    }
    // A vertex inside the source side ends two internal edges, or one whose
    // slave takes its nodes from it; it stays when every edge at it is
    // internal or a matched edge of a sweep source.
    struct VertexIdLess {
        bool operator()(const IMeshVertex* a, const IMeshVertex* b) const { return a->queryId() < b->queryId(); }
    };
    // A vertex becomes a candidate when it is met for the second time. With internal edges A-B and
    // B-C, B is met twice and is kept, while A and C are met once and are not. A closed edge names
    // its vertex as both start and end and so qualifies it alone.
    std::set<IMeshVertex*, VertexIdLess> seen, candidates;
    const std::set<IMeshEdge*> internal(edges.begin(), edges.end());
    for (IMeshEdge* edge : edges) {
        if (edge == nullptr)
            continue;
        IMeshEdge* slave = edge->hasSlaveEdge() ? edge->querySlaveEdge() : nullptr;
        const bool givesNodes = slave != nullptr && (slave->isNodeSharingSlave() || slave->isNodeCopySlave());
        for (IMeshVertex* vertex : {edge->queryStartVertex(), edge->queryEndVertex()}) {
            if (vertex == nullptr)
                continue;
            if (!seen.insert(vertex).second || givesNodes)
                candidates.insert(vertex);
        }
    }
    std::vector<INode*> onVertices;
    for (IMeshVertex* vertex : candidates) {
        std::vector<IMeshEdge*> around(static_cast<size_t>(std::max(0, vertex->queryNumEdges())), nullptr);
        around.resize(static_cast<size_t>(std::max(0, vertex->getEdges(around.data()))));
        bool inside = true;
        // One edge that is neither internal nor matched on a sweep source face is enough to put
        // the vertex on the outer boundary and end the search.
        for (IMeshEdge* edge : around) {
            if (edge == nullptr || internal.count(edge) != 0)
                continue;
            bool sourceMatch = false;
            if (edge->hasSlaveEdge() || edge->hasMasterEdge()) {
                std::vector<IMeshFace*> faces(static_cast<size_t>(std::max(0, edge->queryNumFaces())), nullptr);
                faces.resize(static_cast<size_t>(std::max(0, edge->getFaces(faces.data()))));
                for (IMeshFace* face : faces)
                    sourceMatch = sourceMatch || (face != nullptr && face->isSweepSource());
            }
            if (!sourceMatch) {
                inside = false;
                break;
            }
        }
        if (inside)
            if (INode* node = vertex->queryNode())
                onVertices.push_back(node);
    }
    out.assign(own.begin(), own.end());
    out.insert(out.end(), onEdges.begin(), onEdges.end());
    out.insert(out.end(), onVertices.begin(), onVertices.end());
    return static_cast<int>(out.size());
}

// Orders the interior nodes as rings spreading inwards from the boundary. In the ring map 0 marks
// boundary nodes, -1 interior nodes not yet reached, and a positive number the ring. On a 5 x 5
// grid of quadrilaterals the 16 boundary nodes reach 8 nodes in ring 1, and these reach the centre
// in ring 2. The order matters to createLayerInteriorNodes, which can place a node only next to a
// line that already has one at that level.
int qorMirloHexSweepMesher::orderInteriorNodesByLayers(const std::vector<INode*>& boundary,
                                                       const std::vector<INode*>& interior, INode** out)
{
    if (interior.empty())
        return 0;
    std::map<INode*, int, IdLess> ring;
    for (INode* node : boundary)
        ring[node] = 0;
    // Written after the boundary entries, so a node present in both lists is treated as interior.
    for (INode* node : interior)
        ring[node] = -1;
    std::vector<INode*> front = boundary;
    std::vector<INode*> next;
    int current = 0;
    size_t placed = 0;
    // The loop ends when as many nodes are placed as the interior list has entries. That list must
    // therefore hold no duplicates, since a node is placed once, and the output needs room for all
    // of it.
    while (placed < interior.size()) {
        ++current;
        const size_t before = placed;
        next.clear();
        for (INode* node : front) {
            const std::vector<INode*> neighbours = adjacentNodes(node);
            if (neighbours.empty())
                throwNodeLineFailure("qorMirloHexSweepMesher::orderInteriorNodesByLayers", true);
            for (INode* neighbour : neighbours) {
                auto it = ring.find(neighbour);
                if (it == ring.end() || it->second != -1)
                    continue;
                it->second = current;
                out[placed++] = neighbour;
                next.push_back(neighbour);
            }
        }
        // A ring that adds nothing means the remaining nodes have no chain of neighbours to the
        // boundary. Without this exit the loop would never end.
        if (placed == before)
            throwNodeLineFailure("qorMirloHexSweepMesher::orderInteriorNodesByLayers", false);
        front.swap(next);
    }
    return 0;
}

// A single source with a parametric seam: the nodes inside its seam master
// edge lie inside the source side and are taken out of the boundary list
// (answered, in edge order, to become interior lines); the seam copies of
// nodes on the slave side stand for those nodes and are dropped.
std::vector<INode*> qorMirloHexSweepMesher::takeSeamNodes(std::vector<INode*>& boundary)
{
    std::vector<INode*> seam;
    std::vector<IMeshFace*> faces(static_cast<size_t>(std::max(0, queryNumSourceFaces())), nullptr);
    faces.resize(static_cast<size_t>(std::max(0, getSourceFaces(faces.data()))));
    // With several source faces, or without a seam, the boundary list is returned untouched,
    // repeated entries included.
    if (faces.size() != 1 || !hasParametricSeam(faces.front()))
        return seam;
    std::vector<IMeshEdge*> edges;
    faces.front()->getEdgeVector(edges);
    std::set<INode*> dropped;
    for (IMeshEdge* edge : edges) {
        if (edge == nullptr)
            continue;
        IMeshEdge* slave = edge->hasSlaveEdge() ? edge->querySlaveEdge() : nullptr;
        const bool seamMaster = slave != nullptr && slave->isNodeCopySlave();
        if (!seamMaster && !edge->hasMasterEdge())
            continue;
        std::vector<INode*> nodes(static_cast<size_t>(std::max(0, edge->queryNumNodes())), nullptr);
        nodes.resize(static_cast<size_t>(std::max(0, edge->getNodes(nodes.data()))));
        for (INode* node : nodes) {
            if (node == nullptr)
                continue;
            // Inserting into the dropped set serves two purposes: it takes the node off the
            // boundary list below and keeps it from entering the seam list twice. Vertex nodes of
            // the master edge stay on the boundary, since they close the loop at both ends of the
            // seam.
            if (seamMaster && !node->isOnVertex()) {
                if (dropped.insert(node).second)
                    seam.push_back(node);
            } else if (!seamMaster && node->queryMasterScarNode() != nullptr) {
                dropped.insert(node);
            }
        }
    }
    // The loop passes the seam's vertices twice; each boundary node starts
    // one line.
    std::set<INode*> listed;
    // Keeps the first occurrence of each remaining node and the order of the list.
    std::erase_if(boundary, [&dropped, &listed](INode* node) {
        return dropped.count(node) != 0 || !listed.insert(node).second;
    });
    return seam;
}

// Creates one node line per source node and links the lines to each other. Afterwards an interior
// line holds just its source node, while a boundary line may also hold its first wall node.
// Answers 1 without a source face and -1 without a mesh factory; node and line failures leave as
// exceptions. The layer steps need the lines and neighbour links made here.
int qorMirloHexSweepMesher::BuildActiveNodeLinesFromSrcFace()
{
    m_apzBoundaryLines.clear();
    m_apzInteriorLines.clear();
    if (queryNumSourceFaces() < 1)
        return 1;
    if (!CFemFactory::hasInstance())
        return -1;
    CFemFactory* factory = CFemFactory::getInstance();

    const int numBoundary = queryNumSourceBoundaryNodes();
    if (numBoundary < 0)
        throw std::length_error("source boundary of several loop families");
    std::vector<INode*> boundary(static_cast<size_t>(numBoundary), nullptr);
    boundary.resize(static_cast<size_t>(getSourceBoundaryNodes(boundary.data())));

    // A line left from an earlier sweep of the node starts again from the
    // node: the nodes above it may be gone.
    auto lineOf = [factory](INode* node) {
        INodeLine* line = node->queryNodeLine();
        // Lines are found by node id: a line of a node that is gone may be
        // registered under the id a new node took over.
        if (line != nullptr && line->getFirstNode() != node) {
            unregisterNodeLineNode(node);
            line = nullptr;
        }
        if (line != nullptr) {
            line->keepFirstNodeOnly();
        } else {
            line = factory->createNodeLine(0);
            if (line == nullptr)
                throw QOR_SWEEP_NODE_LINE_FAILED;
            // The source node goes in first, so index 0 of a line is its source node and index k
            // its node at level k. The other methods address the lines by this rule.
            line->appendNode(node);
        }
        return line;
    };

    // Has to run before the boundary lines are made: it shortens the boundary list, and the seam
    // nodes it answers get interior lines instead.
    const std::vector<INode*> seam = takeSeamNodes(boundary);

    m_apzBoundaryLines.resize(boundary.size(), nullptr);
    for (size_t i = 0; i < boundary.size(); ++i)
        m_apzBoundaryLines[i] = lineOf(boundary[i]);

    std::vector<INode*> interior(static_cast<size_t>(std::max(0, queryNumSourceInteriorNodes())), nullptr);
    interior.resize(static_cast<size_t>(getSourceInteriorNodes(interior.data())));
    interior.insert(interior.end(), seam.begin(), seam.end());
    std::vector<INode*> ordered(interior.size(), nullptr);
    const int code = orderInteriorNodesByLayers(boundary, interior, ordered.data());
    if (code != 0)
        throw code;

    // The interior lines follow the ring order, so the first pass over a layer normally finds a
    // placed neighbour for each line.
    m_apzInteriorLines.resize(ordered.size(), nullptr);
    for (size_t i = 0; i < ordered.size(); ++i)
        m_apzInteriorLines[i] = lineOf(ordered[i]);

    // The node above a boundary node lies on a face of this volume; a node of
    // a neighbouring volume's source, meshed in the same request and not
    // swept yet, has no line either and must not be taken for it.
    std::unordered_set<INode*> volumeFaceNodes;
    std::vector<INode*> faceNodes;
    for (IMeshFace* face : m_pzVolume->getFaceVector()) {
        if (face == nullptr)
            continue;
        faceNodes.assign(static_cast<size_t>(std::max(0, face->queryNumAllNodes())), nullptr);
        faceNodes.resize(static_cast<size_t>(std::max(0, face->getAllNodes(faceNodes.data()))));
        volumeFaceNodes.insert(faceNodes.begin(), faceNodes.end());
    }
    const char* text = "qorMirloHexSweepMesher::BuildActiveNodeLinesFromSrcFace";
    // Runs only after both kinds of line exist, because a neighbour without a line is what
    // identifies the wall node above. A boundary node touching two boundary nodes, one interior
    // node and one wall node gets three neighbour lines and the wall node as its level 1. If
    // interior lines were missing at this point, their nodes could be mistaken for wall nodes.
    for (INodeLine* line : m_apzBoundaryLines) {
        const std::vector<INode*> neighbours = adjacentNodes(line->getFirstNode());
        if (neighbours.empty())
            throwNodeLineFailure(text, true);
        for (INode* neighbour : neighbours) {
            if (INodeLine* other = neighbour->queryNodeLine())
                line->addNeighbourLine(other);
            else if (volumeFaceNodes.count(neighbour) != 0)
                line->appendNode(neighbour);
        }
    }
    // Neighbours without a line are passed over here: an interior line gets its upper nodes later,
    // when the layers are created.
    for (INodeLine* line : m_apzInteriorLines) {
        const std::vector<INode*> neighbours = adjacentNodes(line->getFirstNode());
        if (neighbours.empty())
            throwNodeLineFailure(text, true);
        for (INode* neighbour : neighbours)
            if (INodeLine* other = neighbour->queryNodeLine())
                line->addNeighbourLine(other);
    }
    return 0;
}

// Takes back the interior layer nodes and the target's mesh so that the lines can be swept again
// from their source nodes. Boundary lines are not touched, as their nodes belong to the walls. A
// frozen target keeps its mesh, and the nodes that end the lines on it are not released.
void qorMirloHexSweepMesher::removeLayerNodes()
{
    const int layers = m_pzVolume->queryNumLayers();
    std::vector<IMeshFace*> targets(static_cast<size_t>(std::max(0, m_pzVolume->queryNumTargetFaces())), nullptr);
    m_pzVolume->getTargetFaces(targets.data());
    std::erase(targets, nullptr);
    for (IMeshFace* face : targets)
        if (face != nullptr && !face->isFrozen())
            face->deleteMesh(false);
    IMeshFace* target = targets.empty() ? nullptr : targets.front();
    for (INodeLine* line : m_apzInteriorLines) {
        for (int k = 1; k < layers; ++k) {
            INode* node = line->getNode(k);
            if (node == nullptr)
                break;
            // Nodes are reference counted: the object is deleted only when this release gives up
            // the last reference. A missing node ends the walk, since a line has no gaps and
            // nothing can follow it.
            if (node->release() == 0)
                delete node;
        }
        if (target != nullptr && !target->isFrozen())
            if (INode* node = line->getNode(layers)) {
                if (node->release() == 0)
                    delete node;
                else
                    qorLogPrintf(" Target Face ID %d #Node Id %d pzNodeLine = %p NodeLineId = %d - Failed to be removed",
                                 target->queryLabel(), node->queryId(), static_cast<void*>(line), line->queryId());
            }
        line->keepFirstNodeOnly();
    }
}

// Drops the solids, the layer nodes and the mesh of targets that are not frozen. The interior
// lines are cut back first, so that they do not keep pointers to nodes the mesh deletion removes.
void qorMirloHexSweepMesher::discardElementsAndLayers()
{
    for (INodeLine* line : m_apzInteriorLines)
        line->keepFirstNodeOnly();
    m_pzVolume->deleteMesh();
    std::vector<IMeshFace*> targets(static_cast<size_t>(std::max(0, m_pzVolume->queryNumTargetFaces())), nullptr);
    m_pzVolume->getTargetFaces(targets.data());
    std::erase(targets, nullptr);
    for (IMeshFace* face : targets)
        if (face != nullptr && !face->isFrozen()) {
            face->deleteMesh(false);
            face->deleteUnusedNodes();
        }
    // The layer point pairs name nodes just deleted; a host dependency
    // keeps its own pairs.
    if (qorSurfaceDependencyMesher::hasInstance()) {
        qorSurfaceDependencyMesher* dependency = qorSurfaceDependencyMesher::getInstance();
        if (!dependency->hasDependencyObject())
            dependency->clearNodeMaps();
    }
}

// Clears up after a sweep of the given volume. The node lines are given up only when it is the
// volume this mesher works on; for another volume just the meshes go. The line lists are empty
// afterwards, so BuildActiveNodeLinesFromSrcFace must run again before any layer step.
void qorMirloHexSweepMesher::discardFailedSweep(IMeshVolume* volume)
{
    if (volume == nullptr)
        return;
    if (volume == m_pzVolume) {
        // The remesh that follows deletes the source nodes: their lines are
        // given up, so that no line outlives its first node.
        for (const auto* lines : {&m_apzBoundaryLines, &m_apzInteriorLines})
            for (INodeLine* line : *lines) {
                // The line is cut back to its source node and then unregistered through that same
                // node, which therefore must still exist here. This has to come before the
                // deletions below.
                line->keepFirstNodeOnly();
                unregisterNodeLineNode(line->getFirstNode());
            }
        m_apzBoundaryLines.clear();
        m_apzInteriorLines.clear();
    }
    volume->deleteMesh();
    std::vector<IMeshFace*> targets(static_cast<size_t>(std::max(0, volume->queryNumTargetFaces())), nullptr);
    volume->getTargetFaces(targets.data());
    std::erase(targets, nullptr);
    for (IMeshFace* face : targets)
        if (face != nullptr && !face->isFrozen()) {
            face->deleteMesh(false);
            face->deleteUnusedNodes();
        }
}

// Gives each line a direction from the normals of the source elements around it, then fixes the
// common sign with the first boundary line. For a source in the xy plane with counterclockwise
// elements the lines collect (0, 0, -1); a first wall step of (0, 0, 2) gives the dot product -2,
// so all lines are turned to (0, 0, 1). extrudedLayersToTarget projects along these directions.
void qorMirloHexSweepMesher::computeSweepDirections()
{
    std::vector<IElement*> elements(static_cast<size_t>(std::max(0, queryNumSourceElements())), nullptr);
    elements.resize(static_cast<size_t>(getSourceElements(elements.data())));
    for (IElement* element : elements) {
        INode* corners[4] = {};
        const int n = cornerNodes(element, corners);
        if (n < 3)
            continue;
        // A triangle has one normal for all corners. A quadrilateral may be warped, so each corner
        // uses the edges to its next and previous corner; (i + n - 1) % n turns the step back from
        // corner 0 into corner 3.
        for (int i = 0; i < n; ++i) {
            Vec normal;
            if (n == 3) {
                normal = cross(sub(position(corners[1]), position(corners[0])),
                               sub(position(corners[2]), position(corners[0])));
            } else {
                const Vec p = position(corners[i]);
                normal = cross(sub(position(corners[(i + 1) % n]), p), sub(position(corners[(i + n - 1) % n]), p));
            }
            // Unit length keeps a large element from outweighing a small one in the sum. A corner
            // whose edges are parallel adds a zero vector and so has no say.
            const Vec negated = scale(unit(normal), -1.0);
            if (INodeLine* line = corners[i]->queryNodeLine())
                line->addToDirection(negated.data());
        }
    }
    for (INodeLine* line : m_apzInteriorLines)
        line->averageDirection();
    // The sign can be judged only against a real wall step, so the first boundary line needs its
    // level 1 node. Without it the directions keep the sign the element normals gave them.
    if (m_apzBoundaryLines.empty() || m_apzBoundaryLines.front()->queryNumNodes() < 2)
        return;
    INodeLine* first = m_apzBoundaryLines.front();
    const Vec step = sub(position(first->getNode(1)), position(first->getNode(0)));
    double* direction = nullptr;
    first->getDirection(&direction);
    if (direction == nullptr)
        return;
    if (dot(step, {direction[0], direction[1], direction[2]}) <= 0.0) {
        for (INodeLine* line : m_apzInteriorLines)
            line->reverseDirection();
        for (INodeLine* line : m_apzBoundaryLines)
            line->reverseDirection();
    }
}

// Extends each boundary line from level b to level b + 1 along the wall mesh; lines that already
// reach that level are left alone. Levels must be walked upwards from 0, because the choice
// depends on the nodes at b and b - 1. Answers 1 as soon as one line cannot go on.
int qorMirloHexSweepMesher::advanceBoundaryNodeLines(int b)
{
    for (INodeLine* line : m_apzBoundaryLines) {
        if (line->getNode(b + 1) != nullptr)
            continue;
        INode* node = line->getNode(b);
        if (node == nullptr)
            return 1;
        // On a regular wall grid a node touches the node below, one on each side and the one
        // above. Excluding the line's previous node and the neighbouring lines' nodes at this
        // level leaves the node above; if more than one is left, the first one listed is taken.
        std::set<INode*> excluded;
        if (b > 0)
            excluded.insert(line->getNode(b - 1));
        for (INodeLine* neighbour : neighbourLines(line))
            if (INode* other = neighbour->getNode(b))
                excluded.insert(other);
        INode* chosen = nullptr;
        for (INode* candidate : adjacentNodes(node))
            if (excluded.count(candidate) == 0) {
                chosen = candidate;
                break;
            }
        if (chosen == nullptr)
            return 1;
        line->appendNode(chosen);
    }
    return 0;
}

// Places the node at level j + 1 by adding the neighbours' mean step to the line's own node at
// level j: neighbour steps of (0, 0, 1) and (0, 0, 3) raise it by (0, 0, 2). The node is created
// but not appended to the line; that is up to the caller. On the last layer it is created by the
// target face, on others by the volume.
INode* qorMirloHexSweepMesher::createNodeByAveragedProjectionVector(int j, INodeLine* line, bool isLastLayer)
{
    IMeshFace* target = m_pzVolume->queryTargetFace();
    if (INode* existing = line->getNode(j + 1))
        return existing;
    // A target that carries its mesh already takes no new node: a line
    // whose source node has no partner on it cannot end there.
    if (isLastLayer && target != nullptr && target->isMeshed())
        return line->getFirstNode()->queryMappedNode();
    Vec step{0.0, 0.0, 0.0};
    int count = 0;
    for (INodeLine* neighbour : neighbourLines(line)) {
        INode* a = neighbour->getNode(j);
        INode* b = neighbour->getNode(j + 1);
        if (a == nullptr || b == nullptr)
            continue;
        step = add(step, sub(position(b), position(a)));
        ++count;
    }
    // Null here can mean merely that no neighbour has reached the level yet;
    // createLayerInteriorNodes tries the line again on its next pass.
    if (count == 0)
        return nullptr;
    INode* base = line->getNode(j);
    if (base == nullptr)
        return nullptr;
    const Vec p = add(position(base), scale(step, 1.0 / count));
    if (isLastLayer)
        return target != nullptr ? target->createNodeAtPoint(p.data()) : nullptr;
    return m_pzVolume->createNode(p[0], p[1], p[2]);
}

// Computes the same averaged step as createNodeByAveragedProjectionVector, but only answers the
// point, so that a node already placed can be relaxed towards it. False means that no neighbour
// was usable and the outputs were not written.
bool qorMirloHexSweepMesher::smoothedProjectionPoint(int j, INodeLine* line, double* point, double& meanStep)
{
    Vec step{0.0, 0.0, 0.0};
    double length = 0.0;
    int count = 0;
    for (INodeLine* neighbour : neighbourLines(line)) {
        INode* a = neighbour->getNode(j);
        INode* b = neighbour->getNode(j + 1);
        if (a == nullptr || b == nullptr)
            continue;
        const Vec pb = position(b);
        // Written as a negated comparison so that a NaN coordinate is rejected as well: every
        // comparison with NaN is false.
        if (!(pb[0] < kUnsetCoordinate && pb[1] < kUnsetCoordinate && pb[2] < kUnsetCoordinate))
            continue;
        const Vec d = sub(pb, position(a));
        step = add(step, d);
        length += norm(d);
        ++count;
    }
    INode* base = line->getNode(j);
    if (count == 0 || base == nullptr)
        return false;
    const Vec p = add(position(base), scale(step, 1.0 / count));
    std::copy(p.begin(), p.end(), point);
    // The mean of the step lengths, not the length of the mean step. Steps of (1, 0, 0) and (-1,
    // 0, 0) cancel to a zero step but still give a mean of 1, which keeps the caller's relative
    // tolerance meaningful.
    meanStep = length / count;
    return true;
}

// Creates the interior nodes of level j + 1 and relaxes them. The boundary lines must already
// reach that level, as the placement spreads from them. Interior lines must enter without a node
// there: only lines extended here count as created, and the count is compared with the number of
// lines at the end.
int qorMirloHexSweepMesher::createLayerInteriorNodes(int j, bool isLastLayer)
{
    std::vector<INodeLine*> created;
    created.reserve(m_apzInteriorLines.size());
    int failures = 0;
    bool progress = true;
    // A line can take its step from neighbours placed earlier in the same pass, so one pass often
    // suffices. Passes repeat while at least one line gained a node; what is left after that
    // cannot be reached.
    while (progress) {
        progress = false;
        for (INodeLine* line : m_apzInteriorLines) {
            if (line->getNode(j + 1) != nullptr)
                continue;
            INode* node = createNodeByAveragedProjectionVector(j, line, isLastLayer);
            if (node == nullptr) {
                // Counts failed attempts, not lost lines: a line that fails in one pass may
                // succeed in the next. The number is only logged.
                ++failures;
                INode* base = line->getNode(j);
                qorLogPrintf(" #### Layer %i node %i creation using averaged projection vector failed #### \n", j,
                             base != nullptr ? base->queryId() : 0);
                continue;
            }
            line->appendNode(node);
            created.push_back(line);
            progress = true;
        }
    }
    if (failures > 0)
        qorLogPrintf(" ... nFailedNodeProj = %i iLayer = %i  \n", failures, j);
    IMeshFace* target = m_pzVolume->queryTargetFace();
    // Nodes of a target that was meshed beforehand belong to its existing elements and must stay
    // where they are, so the relaxation is skipped for them.
    if (!(isLastLayer && target != nullptr && target->isMeshed())) {
        // Nodes move at once, so lines later in the pass already see the new positions of earlier
        // ones. This carries the influence of the boundary inwards faster than working from a
        // frozen copy of the layer.
        for (int pass = 0; pass < kMaxStepSmoothing; ++pass) {
            bool moved = false;
            for (size_t i = 0; i < m_apzInteriorLines.size(); ++i) {
                INodeLine* line = m_apzInteriorLines[i];
                INode* node = line->getNode(j + 1);
                if (node == nullptr)
                    continue;
                double p[3];
                double mean = 0.0;
                if (!smoothedProjectionPoint(j, line, p, mean)) {
                    qorLogPrintf(" ... failed Laplace smoothing of normals iLayer = %i, iRepeat = %i i = %i#### \n", j,
                                 pass, static_cast<int>(i));
                    continue;
                }
                // Moves are relative to the layer's own step size.
                if (norm(sub({p[0], p[1], p[2]}, position(node))) > kMoveTolerance * std::max(mean, 1e-300)) {
                    node->setCoordinates(p);
                    moved = true;
                }
            }
            if (!moved)
                break;
        }
    }
    // A line no chain of neighbours reaches cannot be placed.
    if (created.size() != m_apzInteriorLines.size()) {
        REPORT_FATAL_ERROR("qorMirloHexSweepMesher::advancingFrontLayers", QOR_SWEEP_NODE_LINE_FAILED,
                           m_pzVolume->queryAppId(), 0);
        m_pzVolume->setVolumeStatus(QOR_SWEEP_NODE_LINE_FAILED);
        throw QOR_SWEEP_NODE_LINE_FAILED;
    }
    // The interior lines take the order in which their nodes were placed, which lets the next
    // layer start with an order that worked. Positions in this list therefore change here, so
    // anything indexed by them must be filled after this call.
    m_apzInteriorLines.swap(created);
    return 0;
}

// Spreads a shift of the line's top node over its inner nodes in proportion to their level, each
// moving along its own direction from the source node. With 4 layers and a shift of 0.8 the inner
// nodes move by 0.2, 0.4 and 0.6. The two end nodes are not changed here.
void qorMirloHexSweepMesher::redistributeNodeLine(INodeLine* line, double shift)
{
    const int layers = m_iNumberOfLayers;
    if (line->queryNumNodes() < layers + 1)
        return;
    const Vec p0 = position(line->getNode(0));
    for (int k = 1; k < layers; ++k) {
        INode* node = line->getNode(k);
        const Vec d = sub(position(node), p0);
        const double m = norm(d);
        if (m <= 0.0)
            continue;
        // Dividing by the distance m cancels the length of d below, so the distance moved is
        // exactly shift * k / layers.
        double f = shift / m * k / layers;
        // A fraction under -1 would carry the node past the source node and turn the solids over.
        // Using -0.9 instead leaves it at a tenth of its former distance.
        if (f < -1.0)
            f = -0.9;
        const Vec p = add(position(node), scale(d, f));
        node->setCoordinates(p.data());
    }
}

// Moves the top nodes of the interior lines onto the target surface, each along its own last step,
// and lets the inner nodes follow. It does nothing for a target that is already meshed. Answers 1
// on failure; sweep errors pass through to the caller, while other exceptions, the triangle map
// error thrown below among them, are turned into 1.
int qorMirloHexSweepMesher::ProjectLastLayerOnTarget()
{
    try {
        IMeshFace* target = m_pzVolume->queryTargetFace();
        if (target == nullptr)
            return 1;
        if (target->isMeshed())
            return 0;
        if (m_apzInteriorLines.empty()) {
            target->setMeshState(0);
            return 0;
        }
        const int layers = m_iNumberOfLayers;
        const size_t n = m_apzInteriorLines.size();
        // Flat arrays for the projection call: line i owns entries 3 * i to 3 * i + 2 of the
        // coordinate arrays, and 2 * i and 2 * i + 1 of the surface parameters.
        std::vector<double> points(3 * n), directions(3 * n), projected(3 * n), uv(2 * n);
        for (size_t i = 0; i < n; ++i) {
            INodeLine* line = m_apzInteriorLines[i];
            INode* last = line->getNode(layers);
            INode* before = line->getNode(layers - 1);
            if (last == nullptr || before == nullptr) {
                m_pzVolume->setVolumeStatus(QOR_SWEEP_NODE_LINE_FAILED);
                throw QOR_SWEEP_NODE_LINE_FAILED;
            }
            const Vec p = position(last);
            const Vec d = sub(p, position(before));
            std::copy(p.begin(), p.end(), points.begin() + 3 * i);
            std::copy(d.begin(), d.end(), directions.begin() + 3 * i);
        }
        ITriangleMap* map = targetTriangleMap(target);
        if (map == nullptr) {
            REPORT_FATAL_ERROR("qorMirloHexSweepMesher::ProjectLastLayerOnTarget", kTriangleMapError,
                               target->queryAppId(), 1);
            m_pzVolume->setVolumeStatus(kTriangleMapError);
            throw kTriangleMapError;
        }
        // A failed projection places no node at an unset point.
        if (map->ProjectPointsDirectional(static_cast<int>(n), points.data(), directions.data(), projected.data(),
                                          uv.data()) != 0)
            return 1;
        for (size_t i = 0; i < n; ++i) {
            INodeLine* line = m_apzInteriorLines[i];
            INode* last = line->getNode(layers);
            const Vec old = position(last);
            Vec moved{projected[3 * i], projected[3 * i + 1], projected[3 * i + 2]};
            if (IMeshGeometry* geometry = dynamic_cast<IMeshGeometry*>(target))
                last->setParametricLocation(geometry, uv[2 * i], uv[2 * i + 1]);
            // When the evaluation at the surface parameters succeeds, its point replaces the
            // projected one, so that the node's coordinates agree with the parameters stored on
            // it. Otherwise the projected point stands.
            double evaluated[3];
            if (map->Interpolate2d(uv[2 * i], uv[2 * i + 1], 1, evaluated, 0) == 0)
                moved = {evaluated[0], evaluated[1], evaluated[2]};
            last->setCoordinates(moved.data());
            const Vec d{directions[3 * i], directions[3 * i + 1], directions[3 * i + 2]};
            // Only the part of the move along the last step is handed down the line. With a last
            // step of (0, 0, 2) and a top node going from z = 10 to z = 10.5 the shift is 0.5 * 2
            // / 2 = 0.5; a sideways slip on the target is not spread.
            const double length = norm(d);
            if (length > 0.0)
                redistributeNodeLine(line, dot(sub(moved, old), d) / length);
        }
        target->setMeshState(0);
        return 0;
    } catch (qor_TeSweepErrorType) {
        throw;
    } catch (...) {
        return 1;
    }
}

// Works without the advancing front: each interior source node is projected straight onto the
// target and the layers are spaced evenly between the two. It needs the directions from
// computeSweepDirections and interior lines cut back to their source node, since it appends levels
// 1 to the last. All failures, exceptions included, are answered as 1.
int qorMirloHexSweepMesher::extrudedLayersToTarget()
{
    try {
        qorLogWrite(1, " #### Falling back to qorMirloHexSweepMesher::extrudedLayersToTarget #### \n");
        qorLogWrite(1, "\n");
        for (int b = 0; b < m_iNumberOfLayers; ++b)
            if (advanceBoundaryNodeLines(b) != 0)
                return 1;
        if (m_apzInteriorLines.empty())
            return 0;
        IMeshFace* target = m_pzVolume->queryTargetFace();
        ITriangleMap* map = target != nullptr ? targetTriangleMap(target) : nullptr;
        if (map == nullptr) {
            REPORT_FATAL_ERROR("qorMirloHexSweepMesher::extrudedTarget", kTriangleMapError,
                               target != nullptr ? target->queryAppId() : 0, 1);
            m_pzVolume->setVolumeStatus(kTriangleMapError);
            return 1;
        }
        const size_t n = m_apzInteriorLines.size();
        // Directions start at zero, so a line without a direction passes a zero vector to the
        // projection instead of uninitialised values.
        std::vector<double> points(3 * n), directions(3 * n, 0.0), projected(3 * n), uv(2 * n);
        for (size_t i = 0; i < n; ++i) {
            const Vec s = position(m_apzInteriorLines[i]->getFirstNode());
            std::copy(s.begin(), s.end(), points.begin() + 3 * i);
            double* d = nullptr;
            m_apzInteriorLines[i]->getDirection(&d);
            if (d != nullptr)
                std::copy(d, d + 3, directions.begin() + 3 * i);
        }
        // Every line must reach the target: a point left unprojected fails
        // the fallback.
        if (map->ProjectPointsDirectional(static_cast<int>(n), points.data(), directions.data(), projected.data(),
                                          uv.data()) != 0)
            return 1;
        qorDebugWriteProgressText(" Building layers ....\n");
        const int layers = m_iNumberOfLayers;
        for (size_t i = 0; i < n; ++i) {
            INodeLine* line = m_apzInteriorLines[i];
            const Vec s{points[3 * i], points[3 * i + 1], points[3 * i + 2]};
            const Vec t{projected[3 * i], projected[3 * i + 1], projected[3 * i + 2]};
            // Nodes are appended from the bottom up because the index in the line is the level.
            // From z = 0 to z = 8 in 4 layers this gives 2, 4 and 6; the target node that follows
            // becomes level 4.
            for (int k = 1; k < layers; ++k) {
                const Vec p = add(s, scale(sub(t, s), static_cast<double>(k) / layers));
                INode* node = m_pzVolume->createNode(p[0], p[1], p[2]);
                if (node == nullptr)
                    return 1;
                line->appendNode(node);
            }
            INode* last = target->createNodeAtPoint(t.data());
            if (last == nullptr)
                return 1;
            line->appendNode(last);
            if (IMeshGeometry* geometry = dynamic_cast<IMeshGeometry*>(target))
                last->setParametricLocation(geometry, uv[2 * i], uv[2 * i + 1]);
            double evaluated[3];
            if (map->Interpolate2d(uv[2 * i], uv[2 * i + 1], 1, evaluated, 0) == 0)
                last->setCoordinates(evaluated);
        }
        return 0;
    } catch (...) {
        return 1;
    }
}

// The advancing front: boundary lines walk the walls, interior lines take
// the averaged step of their placed neighbours, the last layer is projected
// onto the target.
int qorMirloHexSweepMesher::advancingFrontLayers()
{
    // Failures leave in two ways. A quality failure and plain integer codes become the return
    // value, which lets the caller try another approach, while other sweep errors and library
    // errors are thrown on. Anything else is answered as 1.
    int result = 0;
    try {
        LiveNodeMap live;
        // For a repair volume with repair walls the layers are neither fitted nor smoothed; their
        // inner nodes get linear positions at the end, once the top nodes are final.
        const bool skipPlacement = m_pzVolume->isRepairVolume() && areWallFacesRepairFaces();
        if (m_pzVolume->isRepairVolume() && !skipPlacement)
            collectLiveSourceTargetMap(live);
        qorDebugWriteProgressText(" Building layers ....\n");
        // The flag set here changes later steps: the whole-sweep affine test is skipped,
        // loadLayerPointMap prefers vertex pairs, and laplaceSmoothLayer leaves the last layer
        // alone. The live map stays empty unless the target is already meshed and a dependency
        // mesher exists.
        if (hasSingleSourceWithBoundaryLayerEdges()) {
            m_bBoundaryLayerSweep = true;
            collectLiveSourceTargetMap(live);
        } else if (m_bBoundaryLayerSweep || m_pzVolume->queryNumTargetFaces() > 1 || isTargetDependentOnSource()) {
            collectLiveSourceTargetMap(live);
        }
        const int layers = m_iNumberOfLayers;
        // The boundary lines are run to full height before any interior node is made. The affine
        // test below needs their target nodes, and each layer takes its steps and its fit from
        // their nodes at that level.
        for (int b = 0; b < layers; ++b)
            if (advanceBoundaryNodeLines(b) != 0) {
                REPORT_FATAL_ERROR("qorMirloHexSweepMesher::advancingFrontLayers", QOR_SWEEP_NODE_LINE_FAILED,
                                   m_pzVolume->queryAppId(), 0);
                m_pzVolume->setVolumeStatus(QOR_SWEEP_NODE_LINE_FAILED);
                throw QOR_SWEEP_NODE_LINE_FAILED;
            }
        IMeshFace* target = m_pzVolume->queryTargetFace();
        // One affine map for the whole sweep: the boundary lines' source
        // nodes onto their target nodes.
        const bool affineUnusable = !m_bBoundaryLayerSweep && !applyLayerAffineTransformation(layers - 1, true, true);
        // Once set, this does not stop the loop: the remaining layers are still created, because
        // the linear placement at the end needs every line complete up to the target.
        bool layerFailed = false;
        std::vector<Vec> saved;
        for (int j = 0; j < layers; ++j) {
            const bool last = j == layers - 1;
            // Nodes of a frozen target are not made here; mapFrozenTargetNodes ends the lines with
            // the existing ones further down.
            if (last && target != nullptr && target->isFrozen())
                break;
            if (last && !live.empty()) {
                placeLayerFromLiveDependency(j, live);
                break;
            }
            createLayerInteriorNodes(j, last);
            // A target that carries its mesh already gives the last layer
            // its nodes as they are.
            if (skipPlacement || (last && target != nullptr && target->isMeshed()))
                continue;
            const bool affine = applyLayerAffineTransformation(j, last, false);
            // Records the positions before smoothing, so that a smoothing that spoils the layer
            // can be undone. It has to follow createLayerInteriorNodes, which may reorder the
            // lines and ensures that each has a node at j + 1.
            saved.resize(m_apzInteriorLines.size());
            for (size_t i = 0; i < m_apzInteriorLines.size(); ++i)
                saved[i] = position(m_apzInteriorLines[i]->getNode(j + 1));
            // Smoothing is used where the layer has no affine fit of its own, and also when the
            // boundary as a whole cannot be mapped affinely onto the target, even if this one
            // layer fits.
            if (!affine || affineUnusable)
                laplaceSmoothLayer(j, last);
            // checkLayerValidity only ever clears the flag, so it must be set again before each
            // call.
            bool valid = true;
            checkLayerValidity(j, valid);
            if (!valid) {
                for (size_t i = 0; i < m_apzInteriorLines.size(); ++i)
                    m_apzInteriorLines[i]->getNode(j + 1)->setCoordinates(saved[i].data());
                qorLogPrintf(" ##### WARNING : INVALID LAYER QUALITY AFTER SMOOTHING - ResetInteriorNodes FOR INTERNAL "
                             "LAYER # %d ----- \n",
                             j + 1);
                qorLogWrite(1, "\n");
                valid = true;
                checkLayerValidity(j, valid);
                // Worth trying only if the layer was placed by an affine fit; without one the
                // Laplace smoothing has already run above and was rolled back.
                if (!valid && affine) {
                    qorLogPrintf(" .....Last Ditch : switching from affine tansformation to Laplace smoothing # %d ----- \n",
                                 j + 1);
                    qorLogWrite(1, "\n");
                    laplaceSmoothLayer(j, last);
                    valid = true;
                    checkLayerValidity(j, valid);
                }
                if (!valid) {
                    qorLogPrintf(" ----- FAILURE : TO CREATE A VALID MESH FOR INTERNAL LAYER # %d OF A TOTAL OF %d "
                                 "LAYERS----- \n",
                                 j + 1, layers);
                    qorLogWrite(1, "\n");
                    layerFailed = true;
                }
            }
        }
        if (!m_zSourceEdgeMap.empty()) {
            // A frozen target: its nodes end the lines.
            if (mapFrozenTargetNodes() != 0) {
                REPORT_FATAL_ERROR("qorMirloHexSweepMesher::advancingFrontLayers",
                                   QOR_SWEEP_FROZEN_TARGET_NOT_MAPPED, target != nullptr ? target->queryAppId() : 0, 1);
                m_pzVolume->setVolumeStatus(QOR_SWEEP_FROZEN_TARGET_NOT_MAPPED);
                throw QOR_SWEEP_FROZEN_TARGET_NOT_MAPPED;
            }
            bool valid = true;
            checkLayerValidity(layers - 1, valid);
            if (!valid) {
                qorLogPrintf(" ----- FAILURE : TO CREATE A VALID MESH FOR INTERNAL LAYER # %d OF A TOTAL OF %d LAYERS "
                             "with a Frozen source ----- \n",
                             layers, layers);
                qorLogWrite(1, "\n");
                // When placement is skipped an invalid layer is only logged at this point, since
                // the inner nodes are about to be replaced by linear positions anyway.
                if (!skipPlacement) {
                    REPORT_FATAL_ERROR("qorMirloHexSweepMesher::advancingFrontLayers", QOR_SWEEP_QUALITY_FAILED,
                                       m_pzVolume->queryAppId(), 0);
                    m_pzVolume->setVolumeStatus(QOR_SWEEP_QUALITY_FAILED);
                    throw QOR_SWEEP_QUALITY_FAILED;
                }
            }
        } else {
            qorLogMemoryDump(1, " Before ProjectLastLayerOnTarget");
            qorDebugWriteProgressText(" Projecting target nodes  ....\n");
            if (ProjectLastLayerOnTarget() != 0) {
                qorLogWrite(1, " #### Failed to project target nodes #### \n");
                qorLogWrite(1, "\n");
                qorDebugWriteProgressText(" #### Failed to project target nodes #### \n");
                REPORT_FATAL_ERROR("qorMirloHexSweepMesher::advancingFrontLayers", QOR_SWEEP_TARGET_PROJECTION_FAILED,
                                   target != nullptr ? target->queryAppId() : 0, 1);
                m_pzVolume->setVolumeStatus(QOR_SWEEP_TARGET_PROJECTION_FAILED);
                throw QOR_SWEEP_TARGET_PROJECTION_FAILED;
            }
            qorDebugWriteProgressText(" Projecting target nodes  ....Done.\n");
        }
        // One failed layer replaces all inner layers, not just itself, so that the spacing stays
        // even along each line. With 4 layers, level 1 gets 0.75 of the source position plus 0.25
        // of the target position. This must come after the top nodes have reached the target, as
        // it reads them.
        if (skipPlacement || layerFailed)
            for (int k = 1; k < layers; ++k) {
                const double t = static_cast<double>(k) / layers;
                for (INodeLine* line : m_apzInteriorLines) {
                    const Vec p = add(scale(position(line->getFirstNode()), 1.0 - t),
                                      scale(position(line->getNode(layers)), t));
                    line->getNode(k)->setCoordinates(p.data());
                }
                qorLogPrintf("Layer No. %d used linear Interpolation Point Placement  \n", k);
            }
        qorDebugWriteProgressText(" Smoothing along sweeping direction.\n");
        return 0;
    } catch (qor_TeSweepErrorType code) {
        if (code != QOR_SWEEP_QUALITY_FAILED)
            throw;
        result = QOR_SWEEP_QUALITY_FAILED;
    } catch (int code) {
        result = code;
    } catch (const TYX::CaeQor::Error&) {
        throw;
    } catch (...) {
        result = 1;
    }
    if (result != 0)
        qorVolumeMesherAdaptor::writeWorkspaceUnv("-HexSweep-SkinSurfaceMesh");
    return result;
}

// Tells whether the corners run against the sweep, by comparing their normal with the summed first
// steps of three corners. A counterclockwise unit square in the xy plane swept by (0, 0, 1) gives
// the normal (0, 0, 1) and the sum (0, 0, 3), a dot product of 3, hence false. It needs level 1
// nodes and answers false without them. The fourth corner must be null for a triangle.
bool qorMirloHexSweepMesher::isSourceOrderReversed(INode* const* corners)
{
    Vec d{0.0, 0.0, 0.0};
    for (int i = 0; i < 3; ++i) {
        INodeLine* line = corners[i]->queryNodeLine();
        if (line == nullptr || line->getNode(1) == nullptr)
            return false;
        d = add(d, sub(position(line->getNode(1)), position(corners[i])));
    }
    // A quadrilateral's normal from its diagonals: a straight or reflex
    // angle at the second corner leaves the first three corners' normal
    // zero (its sign then rounding noise) or turned over.
    const Vec n = corners[3] != nullptr
                      ? unit(cross(sub(position(corners[2]), position(corners[0])),
                                   sub(position(corners[3]), position(corners[1]))))
                      : unit(cross(sub(position(corners[1]), position(corners[0])),
                                   sub(position(corners[2]), position(corners[0]))));
    // Zero counts as reversed too, which covers a corner normal of zero length and a sweep lying
    // in the element's plane.
    return dot(n, d) <= 0.0;
}

// With no face map there is a single target for all elements. Otherwise the target is looked up by
// the id of the face owning the element; null means no target is known, on which
// CreateValidHexesAndWedges gives up.
IMeshFace* qorMirloHexSweepMesher::getTargetFaceOfSourceElement(IElement* element)
{
    IMeshFace* owner = dynamic_cast<IMeshFace*>(element->queryOwner());
    if (m_zSourceToTargetFaces.empty())
        return m_pzVolume->queryTargetFace();
    if (owner == nullptr)
        return nullptr;
    auto it = m_zSourceToTargetFaces.find(owner->queryId());
    return it != m_zSourceToTargetFaces.end() ? it->second : nullptr;
}

// Stacks one solid per layer on each source element, a wedge on a triangle and a hexahedron on a
// quadrilateral, and gives the target its surface elements if it has none. Every line must reach
// from source to target by now. False is answered at the first defect; the solids created up to
// then stay in the volume, so the caller has to discard them.
bool qorMirloHexSweepMesher::CreateValidHexesAndWedges()
{
    IMeshFace* currentTarget = nullptr;
    try {
        const int validity = 0;
        std::vector<IMeshFace*> targets(static_cast<size_t>(std::max(0, m_pzVolume->queryNumTargetFaces())),
                                        nullptr);
        // The list is sized by the count: a repair volume fills it but
        // answers 0.
        m_pzVolume->getTargetFaces(targets.data());
        std::erase(targets, nullptr);
        // All targets must be meshed for this to hold. It decides whether the top faces are
        // checked against existing elements or created as new ones.
        const bool targetsMeshed = !targets.empty() && std::all_of(targets.begin(), targets.end(), [](IMeshFace* f) {
            return f != nullptr && f->isMeshed();
        });
        std::vector<IElement*> elements(static_cast<size_t>(std::max(0, queryNumSourceElements())), nullptr);
        elements.resize(static_cast<size_t>(getSourceElements(elements.data())));
        const int layers = m_iNumberOfLayers;
        bool orientationKnown = false;
        bool reversed = false;
        DistortionQualityMeasure measure;
        bool result = true;
        for (IElement* element : elements) {
            if (!result)
                break;
            const int type = element->queryNeutralType();
            const int n = type == 1 ? 3 : 4;
            INode* corners[4] = {};
            if (cornerNodes(element, corners) < n)
                return false;
            // The first element decides for the whole source. That is sound when all source
            // elements face one way, as they do once checkLayerValidity has run on layer 0.
            if (!orientationKnown) {
                reversed = isSourceOrderReversed(corners);
                orientationKnown = true;
            }
            INodeLine* lines[4] = {};
            for (int i = 0; i < n; ++i) {
                // A reversed source is read backwards, corners 0, 1, 2, 3 as 3, 2, 1, 0, so that
                // the bottom face of each solid has the orientation the sweep direction asks for.
                lines[i] = corners[reversed ? n - 1 - i : i]->queryNodeLine();
                if (lines[i] == nullptr || lines[i]->queryNumNodes() < layers + 1)
                    return false;
            }
            for (int k = 0; k < layers; ++k) {
                // The first n entries are the bottom face and the next n the top face in the same
                // order, so entry n + i lies above entry i on the same line. A wedge fills 6 of
                // the 8 places.
                INode* nodes[8] = {};
                for (int i = 0; i < n; ++i) {
                    nodes[i] = lines[i]->getNode(k);
                    nodes[n + i] = lines[i]->getNode(k + 1);
                }
                IElement* solid = nullptr;
                if (type == 1)
                    solid = m_pzVolume->createPenta(nodes);
                else if (type == 2)
                    solid = m_pzVolume->createHexa(nodes);
                else
                    continue;
                if (solid == nullptr)
                    return false;
                // A target that carried its mesh already must hold the top
                // face as one of its elements, or the mesh would not conform.
                if (k == layers - 1 && targetsMeshed && !isElementOfFace(nodes + n, n)) {
                    result = false;
                    break;
                }
                // Surface elements are made only on the last layer, from the top half of the node
                // array, so they share their nodes with the solid beneath.
                if (k == layers - 1 && !targetsMeshed) {
                    currentTarget = getTargetFaceOfSourceElement(element);
                    if (currentTarget == nullptr)
                        return false;
                    if (type == 1) {
                        if (currentTarget->createTriangle(nodes + n, false) == nullptr)
                            return false;
                    } else {
                        currentTarget->addQuad(nodes + n, true);
                    }
                }
                // A distortion value of zero or less rejects the solid. The break leaves only the
                // loop over the layers; the test at the head of the outer loop then ends the work.
                solid->accept(&measure);
                if (validity != 1 && measure.queryValue() <= 0.0) {
                    result = false;
                    break;
                }
            }
        }
        return result;
    } catch (const std::exception& error) {
        qorLogPrintf(" qorMirloHexSweepMesher::CreateValidHexesAndWedges Exception thrown - %s", error.what());
        qorLogWrite(1, "\n");
        if (currentTarget != nullptr)
            qorLogPrintf(" Target  Face ID: %d \n", currentTarget->queryLabel());
        else
            qorLogWrite(1, "\n");
        return false;
    } catch (...) {
        return false;
    }
}

// Logs the range, mean, variance and standard deviation of the distortion measure over the
// volume's elements and changes nothing in the mesh. The values 0.5, 0.7 and 0.9 give a mean of
// 0.7, a variance of 0.08 / 2 = 0.04 and a standard deviation of 0.2.
void qorMirloHexSweepMesher::EvaluateQualityOfTheMesh(IMeshVolume* volume)
{
    std::vector<IElement*> elements(static_cast<size_t>(std::max(0, volume->queryNumElements())), nullptr);
    elements.resize(static_cast<size_t>(std::max(0, volume->getElements(elements.data()))));
    DistortionQualityMeasure measure;
    std::vector<double> values;
    values.reserve(elements.size());
    for (IElement* element : elements) {
        element->accept(&measure);
        values.push_back(measure.queryValue());
    }
    double low = DBL_MAX;
    double high = -DBL_MAX;
    double sum = 0.0;
    for (double v : values) {
        low = std::min(low, v);
        high = std::max(high, v);
        sum += v;
    }
    const double count = static_cast<double>(values.size());
    const double mean = sum / count;
    const char* name = measure.queryName();
    qorLogPrintf("Min %s= %g", name, low);
    qorLogWrite(1, "\n");
    qorLogPrintf("Max %s= %g", name, high);
    qorLogWrite(1, "\n");
    qorLogPrintf("Avg %s= %g", name, mean);
    qorLogWrite(1, "\n");
    // The variance divides by the count less one, so it is defined only from two values on.
    if (values.size() > 1) {
        double squares = 0.0;
        for (double v : values)
            squares += (v - mean) * (v - mean);
        const double variance = squares / (count - 1.0);
        qorLogPrintf("Var %s= %g", name, variance);
        qorLogWrite(1, "\n");
        qorLogPrintf("Std Dev %s= %g", name, std::sqrt(variance));
        qorLogWrite(1, "\n");
    }
}

// ---- the live source-target dependency

int qorMirloHexSweepMesher::collectLiveSourceTargetMap(LiveNodeMap& map)
{
    // Only a target that is already meshed has partners to offer. The return value is 0 in any
    // case; callers recognise a missing dependency by the empty map.
    IMeshFace* target = m_pzVolume->queryTargetFace();
    if (!qorSurfaceDependencyMesher::hasInstance() || target == nullptr || !target->isMeshed())
        return 0;
    qorSurfaceDependencyMesher* dependency = qorSurfaceDependencyMesher::getInstance();
    // The interior source nodes are the first nodes of the interior lines.
    for (INodeLine* line : m_apzInteriorLines)
        if (INode* node = line->getFirstNode())
            if (INode* partner = dependency->getTargetNode(node))
                map[node] = partner;
    return 0;
}

// Ends each interior line with the partner of its source node on the target. The line must hold
// exactly levels 0 to j, j + 1 nodes in all, so that the appended node lands at index j + 1. One
// line without a partner fails the whole sweep, as the solids need every line complete.
int qorMirloHexSweepMesher::placeLayerFromLiveDependency(int j, const LiveNodeMap& map)
{
    for (INodeLine* line : m_apzInteriorLines) {
        if (line->getNode(j + 1) != nullptr)
            continue;
        auto it = map.find(line->getFirstNode());
        // A line left without its last node cannot reach the elements.
        if (it == map.end() || it->second == nullptr || line->queryNumNodes() != j + 1) {
            REPORT_FATAL_ERROR("qorMirloHexSweepMesher::advancingFrontLayers", QOR_SWEEP_NODE_LINE_FAILED,
                               m_pzVolume->queryAppId(), 0);
            m_pzVolume->setVolumeStatus(QOR_SWEEP_NODE_LINE_FAILED);
            throw QOR_SWEEP_NODE_LINE_FAILED;
        }
        line->appendNode(it->second);
    }
    qorLogPrintf("Layer No. %d used live Source Target Surface dependency \n", j + 1);
    qorLogWrite(1, "\n");
    return 0;
}

// The volume's target is meshed as the host's dependent of its source.
bool qorMirloHexSweepMesher::isTargetDependentOnSource()
{
    IMeshFace* target = m_pzVolume->queryTargetFace();
    // Room for two faces, though exactly one source is accepted. The host's record names the
    // source by its application id, so that id is compared and not the mesh id.
    IMeshFace* sources[2] = {nullptr, nullptr};
    if (target == nullptr || queryNumSourceFaces() != 1 || getSourceFaces(sources) != 1 || sources[0] == nullptr)
        return false;
    int sourceId = 0;
    return target->queryDependencySource(&sourceId) && sourceId == sources[0]->queryAppId();
}

// ---- layer improvement

namespace {

// A node on an edge, on a face or without geometry gives null, as does a null node, so the answer
// doubles as the test for sitting on a vertex.
IMeshVertex* vertexOf(const INode* node)
{
    IMeshGeometry* geometry = node != nullptr ? node->queryGeometry() : nullptr;
    return geometry != nullptr && geometry->queryDimension() == 0 ? dynamic_cast<IMeshVertex*>(geometry) : nullptr;
}

// Makes the smoothing order depend on source node ids and not on addresses, which matters because
// nodes are moved one after the other. Each line needs its first node.
struct LineBySourceId {
    bool operator()(INodeLine* a, INodeLine* b) const { return a->getFirstNode()->queryId() < b->getFirstNode()->queryId(); }
};

}  // namespace

// Fills the shared dependency mesher with pairs of a source node and its line's node at level j +
// 1, the input to the affine fit. Pairs from an earlier layer are cleared first. In a
// boundary-layer sweep with one source face it also records which target vertex each source vertex
// reaches, which deriveSurfaceDependency needs later.
void qorMirloHexSweepMesher::loadLayerPointMap(int j, bool isLastLayer)
{
    qorSurfaceDependencyMesher* dependency = qorSurfaceDependencyMesher::getInstance();
    dependency->clearNodeMaps();
    if (m_bBoundaryLayerSweep && queryNumSourceFaces() == 1) {
        // The vertex pairs alone; the vertex map keeps them only while every
        // line reaches a vertex of the target.
        bool offVertex = false;
        for (INodeLine* line : m_apzBoundaryLines) {
            INode* source = line->getFirstNode();
            IMeshVertex* sourceVertex = vertexOf(source);
            if (sourceVertex != nullptr)
                if (INode* node = line->getNode(j + 1)) {
                    dependency->addNodePair(source, node);
                    if (isLastLayer) {
                        if (IMeshVertex* targetVertex = vertexOf(node))
                            m_zSourceToTargetVertices[sourceVertex] = targetVertex;
                        else
                            offVertex = true;
                    }
                }
            // Checked on every line and not just once, so that vertices recorded after the first
            // miss are dropped as well. The map thus ends up either complete or empty.
            if (offVertex)
                m_zSourceToTargetVertices.clear();
        }
        // With fewer than three vertex pairs the set is thrown away and all boundary nodes are
        // paired instead, as in an ordinary sweep.
        if (dependency->queryNumMappedPairs() >= 3)
            return;
        dependency->clearNodeMaps();
    }
    for (INodeLine* line : m_apzBoundaryLines)
        if (INode* node = line->getNode(j + 1))
            dependency->addNodePair(line->getFirstNode(), node);
}

// In a boundary-layer sweep whose last layer has no affine fit, the face
// dependency from source to target follows from the vertices the boundary
// lines reach: every source edge is paired with the target edge between
// the mapped vertices.  0 when a dependency exists afterwards.
int qorMirloHexSweepMesher::deriveSurfaceDependency()
{
    // The early returns of 1 below are refusals made before anything is set up, so they leave the
    // dependency mesher and the edge arrays alone. Only failures that reach the end of the method
    // go through the clean-up there.
    int result = 1;
    try {
        if (qorSurfaceDependencyMesher::hasInstance() && qorSurfaceDependencyMesher::getInstance()->hasDependencyObject())
            return 0;
        if (!m_bBoundaryLayerSweep || queryNumSourceFaces() != 1)
            return 1;
        IMeshFace* source = nullptr;
        getSourceFaces(&source);
        IMeshFace* target = m_pzVolume != nullptr ? m_pzVolume->queryTargetFace() : nullptr;
        if (source == nullptr || target == nullptr || source->isRepairFace() || target->isRepairFace())
            return 1;
        int dependencySource = 0;
        if (target->queryDependencySource(&dependencySource) && dependencySource != 0)
            return 0;
        if (source->queryDependencySource(&dependencySource) && dependencySource != 0) {
            qorLogPrintf(" \n \t ===> Warning @qorMirloHexSweepMesher::deriveSurfaceDependency : Logic error - Source "
                         "Face ID %d should not be a Target Dependent Face!!!! \n \n",
                         source->queryAppId());
            qorLogWrite(1, "\n");
            return 0;
        }
        // Edges can be paired one to one only if both faces have the same number of them, and the
        // vertex map must not have been emptied by loadLayerPointMap.
        const int n = source->queryNumEdges();
        if (n <= 0 || n != target->queryNumEdges() || m_zSourceToTargetVertices.empty())
            return 1;
        std::vector<IMeshEdge*> edges(static_cast<size_t>(n), nullptr);
        edges.resize(static_cast<size_t>(std::max(0, std::min(n, source->getEdges(edges.data())))));
        std::vector<IMeshEdge*> targetEdges(static_cast<size_t>(n), nullptr);
        targetEdges.resize(static_cast<size_t>(std::max(0, std::min(n, target->getEdges(targetEdges.data())))));
        const std::set<IMeshEdge*> ofTarget(targetEdges.begin(), targetEdges.end());
        // Four parallel arrays, with entry l describing source edge l. The record built below
        // holds raw pointers into these members, so resizing them invalidates those pointers.
        m_aiDependencySourceEdges.assign(edges.size(), 0);
        m_aiDependencyFlags.assign(edges.size(), 1);
        m_aiDependencyTargetEdges.assign(edges.size(), 0);
        m_aiDependencyOrientations.assign(edges.size(), 1);
        auto mapped = [this](IMeshVertex* v) -> IMeshVertex* {
            auto it = m_zSourceToTargetVertices.find(v);
            return it != m_zSourceToTargetVertices.end() ? it->second : nullptr;
        };
        for (size_t l = 0; l < edges.size(); ++l) {
            IMeshEdge* edge = edges[l];
            if (edge == nullptr)
                throw std::logic_error("Source edge missing");
            m_aiDependencySourceEdges[l] = edge->queryAppId();
            IMeshVertex* a = mapped(edge->queryStartVertex());
            IMeshVertex* b = mapped(edge->queryEndVertex());
            std::vector<IMeshEdge*> common(static_cast<size_t>(std::max(0, countCommonEdgesOfVertices(a, b))), nullptr);
            common.resize(static_cast<size_t>(std::max(0, queryCommonEdgesOfVertices(a, b, common.data()))));
            IMeshEdge* match = nullptr;
            // A closed edge starts and ends at one vertex, so its end vertices cannot tell the
            // direction and node positions are compared instead. Only edges of the target face
            // qualify; without one the entry keeps target id 0 and the loop goes on.
            if (edge->queryStartVertex() == edge->queryEndVertex()) {
                for (IMeshEdge* candidate : common)
                    if (ofTarget.count(candidate) != 0)
                        match = candidate;
                if (match == nullptr)
                    continue;
                m_aiDependencyOrientations[l] = findRelativeOrientationDependentClosedEdges(edge, match) ? 1 : -1;
            } else {
                // A single edge between the mapped vertices is taken at once. Among several, such
                // as two arcs joining the same two vertices, the right one is the edge that shares
                // exactly one face with the source edge, the wall swept between them.
                if (common.size() == 1)
                    match = common.front();
                else
                    for (IMeshEdge* candidate : common)
                        if (countCommonFacesOfEdges(candidate, edge) == 1) {
                            match = candidate;
                            break;
                        }
                if (match == nullptr)
                    throw std::logic_error("Target matching edge to source edge ID : " +
                                           std::to_string(edge->queryAppId()) + " - Not found");
                // The sense is 1 when the target edge starts at the image of the source edge's
                // start. If source edge A to B maps to A' and B' and the target edge runs from B'
                // to A', it is -1.
                m_aiDependencyOrientations[l] = match->queryStartVertex() == a ? 1 : -1;
            }
            m_aiDependencyTargetEdges[l] = match->queryAppId();
        }
        QOR_TzFaceDependency record{};
        record.iMasterFaceId = source->queryAppId();
        record.iTargetFaceId = target->queryAppId();
        record.iNumEdgePairs = static_cast<int32_t>(edges.size());
        record.piMasterEdgeIds = m_aiDependencySourceEdges.data();
        record.piMasterEdgeSenses = m_aiDependencyFlags.data();
        record.piTargetEdgeIds = m_aiDependencyTargetEdges.data();
        record.piTargetEdgeSenses = m_aiDependencyOrientations.data();
        record.bReverseOrientation = true;
        record.bDuplicateMesh = false;
        record.iCsys = 0;
        record.iCsysKind = 3;
        qorSurfaceDependencyMesher::setDependencyObject(&record);
        result = 0;
        // A target without a mesh gets its source-to-target maps now, and the code of that step
        // becomes the result. For a meshed target the record alone is enough.
        if (!target->isMeshed())
            result = qorSurfaceDependencyMesher::getInstance()->buildSourceTargetMaps();
    } catch (const std::logic_error& error) {
        qorLogWrite(1, (std::string(" qorMirloHexSweepMesher::deriveSurfaceDependency: Logic error - ") + error.what() +
                        "\n")
                           .c_str());
        result = 1;
    } catch (const std::exception& error) {
        qorLogPrintf(" qorMirloHexSweepMesher::deriveSurfaceDependency: Exception thrown - %s\n", error.what());
        result = 1;
    } catch (int code) {
        result = code;
    } catch (...) {
        result = 1;
    }
    // The dependency mesher goes first and the arrays after it, because the record handed to it
    // points into them.
    if (result != 0) {
        qorSurfaceDependencyMesher::releaseInstance();
        m_aiDependencySourceEdges.clear();
        m_aiDependencyFlags.clear();
        m_aiDependencyTargetEdges.clear();
        m_aiDependencyOrientations.clear();
    }
    return result;
}

// Whether two closed edges run the same way: the line of the source edge's
// second node ends on the target edge's second node (true) or on its
// second-to-last (false).  True on any failure.
bool qorMirloHexSweepMesher::findRelativeOrientationDependentClosedEdges(IMeshEdge* sourceEdge, IMeshEdge* targetEdge)
{
    // Failures are raised as exceptions so that they are logged in one place, and they end in the
    // default answer below. The boundary lines must already reach the target, since the last node
    // of a line is taken as the partner.
    try {
        if (sourceEdge == nullptr || targetEdge == nullptr)
            throw std::logic_error(" Source Edge has no key nodes \n");
        std::vector<INode*> nodes(static_cast<size_t>(std::max(0, sourceEdge->queryNumNodes())), nullptr);
        nodes.resize(static_cast<size_t>(std::max(0, sourceEdge->getNodes(nodes.data()))));
        if (nodes.size() < 2 || nodes[1] == nullptr)
            throw std::logic_error(" Source Edge has no key nodes \n");
        // The second node is used because the first one sits on the closing vertex, where both
        // directions look the same.
        INodeLine* line = nodes[1]->queryNodeLine();
        if (line == nullptr)
            throw std::logic_error(" Node line not found for the source node \n");
        INode* dependent = line->getLastNode();
        if (dependent == nullptr)
            throw std::logic_error(" dependent Target node not found \n");
        std::vector<INode*> targetNodes(static_cast<size_t>(std::max(0, targetEdge->queryNumNodes())), nullptr);
        targetNodes.resize(static_cast<size_t>(std::max(0, targetEdge->getNodes(targetNodes.data()))));
        if (targetNodes.size() != nodes.size())
            throw std::logic_error("nTrgtKeyNodes == nKeyNodes");
        // With 6 nodes on each edge, a partner at index 1 means the same direction and one at
        // index 4 the opposite. The equal node counts checked above make these positions
        // comparable.
        if (dependent == targetNodes[1])
            return true;
        if (dependent == targetNodes[targetNodes.size() - 2])
            return false;
        throw std::logic_error(" Something really wrong with the logic here!! \n");
    } catch (const std::logic_error& error) {
        qorLogWrite(1, (std::string(" qorMirloHexSweepMesher::findRelativeOrientationDependentClosedEdges : Logic "
                                    "error - ") +
                        error.what() + "\n")
                           .c_str());
    } catch (const std::exception& error) {
        qorLogPrintf(" qorMirloHexSweepMesher::findRelativeOrientationDependentClosedEdges : Exception thrown - %s\n",
                     error.what());
    } catch (...) {
    }
    return true;
}

// Fits an affine map from the boundary's source nodes to their nodes at level j + 1 and moves the
// interior nodes of that level by it. With testOnly no node is moved and the answer says only
// whether a fit, or a derived face dependency, exists. Each call replaces the pairs held by the
// dependency mesher.
bool qorMirloHexSweepMesher::applyLayerAffineTransformation(int j, bool isLastLayer, bool testOnly)
{
    loadLayerPointMap(j, isLastLayer);
    qorSurfaceDependencyMesher* dependency = qorSurfaceDependencyMesher::getInstance();
    // Only the boundary pairs take part in the fit.
    for (INodeLine* line : m_apzInteriorLines)
        dependency->removeNode(line->getFirstNode());
    const bool ok = dependency->computeAffineTransformation() == 0;
    bool derived = false;
    if (m_bBoundaryLayerSweep && isLastLayer && !ok)
        derived = deriveSurfaceDependency() == 0;
    if (testOnly)
        return ok || derived;
    // A derived dependency does not count as a fit when nodes are to be moved: without a matrix
    // there is nothing to apply, and the caller is told to place the layer another way.
    if (!ok)
        return false;
    double meanSquared = 0.0, largest = 0.0;
    queryDependencyAffineTransformationErrors(dependency, meanSquared, largest);
    double matrix[9] = {};
    double translation[3] = {};
    queryDependencyAffineTransformation(dependency, matrix, translation);
    const bool translationOnly = isDependencyTranslationOnly(dependency);
    for (INodeLine* line : m_apzInteriorLines) {
        INode* node = line->getNode(j + 1);
        if (node == nullptr)
            continue;
        // The map starts from the source node and not from the layer below, so errors do not add
        // up from layer to layer. The matrix is stored by rows: coordinate r uses entries 3 * r to
        // 3 * r + 2. A pure translation of (0, 0, 5) takes (1, 2, 0) to (1, 2, 5).
        const Vec s = position(line->getFirstNode());
        Vec p{};
        for (int r = 0; r < 3; ++r)
            p[r] = translation[r] + (translationOnly ? s[r]
                                                     : matrix[3 * r] * s[0] + matrix[3 * r + 1] * s[1] +
                                                           matrix[3 * r + 2] * s[2]);
        node->setCoordinates(p.data());
    }
    qorLogPrintf("Layer No. %d used affine transformation - RMS Min. Energy Error %g Max. Quadratic Error %g \n", j + 1,
                 meanSquared, largest);
    qorLogWrite(1, "\n");
    return true;
}

// Moves a node to the centroid of its neighbours in the same layer and answers whether it moved,
// which keeps the line active in laplaceSmoothLayer. False also covers a missing node and a line
// with no neighbours at this level.
bool qorMirloHexSweepMesher::laplaceMoveLayerNode(int j, INodeLine* line)
{
    INode* node = line->getNode(j + 1);
    if (node == nullptr)
        return false;
    const std::vector<INodeLine*> neighbours = neighbourLines(line);
    Vec centroid{0.0, 0.0, 0.0};
    int count = 0;
    std::vector<Vec> points;
    points.reserve(neighbours.size());
    for (INodeLine* neighbour : neighbours)
        if (INode* other = neighbour->getNode(j + 1)) {
            points.push_back(position(other));
            centroid = add(centroid, points.back());
            ++count;
        }
    if (count == 0)
        return false;
    centroid = scale(centroid, 1.0 / count);
    const Vec p = position(node);
    double mean = 0.0;
    for (const Vec& q : points)
        mean += norm(sub(q, p));
    mean /= count;
    // Moves of up to 5 percent of the mean neighbour distance are ignored, so the smoothing
    // settles. With neighbours at the corners of a 2 x 2 square, a node 0.5 off the centre has a
    // mean distance of about 1.46 and a ratio of 0.34, so it moves. The negated test also stops a
    // zero or NaN mean before the division.
    if (!(mean > 0.0) || norm(sub(centroid, p)) / mean <= 0.05)
        return false;
    node->setCoordinates(centroid.data());
    return true;
}

// Smooths one layer with a work list of lines: a line stays while its node still moves and returns
// when a neighbour moves. In a boundary-layer sweep the last layer is left as placed.
void qorMirloHexSweepMesher::laplaceSmoothLayer(int j, bool isLastLayer)
{
    if (m_bBoundaryLayerSweep && isLastLayer)
        return;
    std::set<INodeLine*, LineBySourceId> active(m_apzInteriorLines.begin(), m_apzInteriorLines.end());
    qorLogPrintf("Layer No. %d was smoothed - nInteriorNodes = %d \n", j + 1,
                 static_cast<int>(m_apzInteriorLines.size()));
    qorLogWrite(1, "\n");
    // Inner layers move only volume nodes; the last layer the nodes inside
    // the target face.
    const int fixedBelow = isLastLayer ? 2 : 3;
    // Also applied to the neighbours before they join the list, so lines whose nodes lie on the
    // walls, or on the target's edges in the last layer, never enter through them.
    auto movable = [j, fixedBelow](INodeLine* line) {
        INode* node = line->getNode(j + 1);
        return node != nullptr && !node->isOnGeometryBelowDimension(fixedBelow);
    };
    constexpr int kMaxSweeps = 20;
    // The sweep limit bounds the work if nodes keep pushing each other; normally the list runs
    // empty first.
    for (int sweep = 0; sweep < kMaxSweeps && !active.empty(); ++sweep) {
        for (auto it = active.begin(); it != active.end();) {
            INodeLine* line = *it;
            // Inserting into a std::set leaves its iterators valid, so neighbours may join during
            // the walk. Those sorted after the current line are visited in this sweep, those
            // before it in the next. Erasing continues from the iterator that erase returns.
            if (movable(line) && laplaceMoveLayerNode(j, line)) {
                for (INodeLine* neighbour : neighbourLines(line))
                    if (movable(neighbour))
                        active.insert(neighbour);
                ++it;
            } else {
                it = active.erase(it);
            }
        }
    }
}

// Tests the solids that layer j would give, without creating any, by forming each one from the
// lines of a source element. It only clears the flag, so the caller sets it to true first. On
// layer 0 it also changes the source mesh by turning elements, which the later layers and
// CreateValidHexesAndWedges build on.
void qorMirloHexSweepMesher::checkLayerValidity(int j, bool& valid)
{
    std::vector<IElement*> elements(static_cast<size_t>(std::max(0, queryNumSourceElements())), nullptr);
    elements.resize(static_cast<size_t>(getSourceElements(elements.data())));
    DistortionQualityMeasure measure;
    bool decided = false;
    bool reversed = false;
    for (IElement* element : elements) {
        // In a second-order element corners and mid-side nodes alternate, so stepping by the order
        // picks the corners: entries 0, 2, 4 and 6 of an 8-node quadrilateral.
        const int order = std::max(1, element->queryOrder());
        const ElementNodeList& list = element->queryNodeVector();
        std::vector<INode*> all(list.begin(), list.end());
        INode* corners[4] = {};
        int n = 0;
        for (size_t i = 0; i < all.size() && n < 4; i += static_cast<size_t>(order))
            corners[n++] = all[i];
        // A bad element marks the layer but does not end the loop, so on layer 0 the elements
        // after it are still turned.
        if (n < 3) {
            valid = false;
            continue;
        }
        if (j == 0) {
            // The first layer turns every source element to face one way.
            if (!isSourceOrderReversed(corners)) {
                // Leaving the last node in place keeps the corners at even positions. The nodes 0
                // to 7 become 6, 5, 4, 3, 2, 1, 0, 7: the corners are now 6, 4, 2, 0, and mid-side
                // node 7 still lies between corners 0 and 6.
                const size_t keep = order == 2 ? all.size() - 1 : all.size();
                std::reverse(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(keep));
                element->setNodes(static_cast<int>(all.size()), all.data());
                n = 0;
                for (size_t i = 0; i < all.size() && n < 4; i += static_cast<size_t>(order))
                    corners[n++] = all[i];
            }
            // Each element runs against the sweep after the turn above, so its corners are read
            // backwards when the solid is formed.
            reversed = true;
        } else if (!decided) {
            reversed = isSourceOrderReversed(corners);
            decided = true;
        }
        INode* prism[8] = {};
        for (int i = 0; i < n; ++i) {
            INodeLine* line = corners[reversed ? n - 1 - i : i]->queryNodeLine();
            INode* bottom = line != nullptr ? line->getNode(j) : nullptr;
            INode* top = line != nullptr ? line->getNode(j + 1) : nullptr;
            // Setting n to 0 sends the element past both measures below, so a half-filled node
            // array is never evaluated.
            if (bottom == nullptr || top == nullptr) {
                valid = false;
                n = 0;
                break;
            }
            prism[i] = bottom;
            prism[n + i] = top;
        }
        if (n == 3)
            measure.computeWedge(prism, 6);
        else if (n == 4)
            measure.computeHexa(prism, 8);
        else
            continue;
        if (measure.queryValue() <= 0.0)
            valid = false;
    }
}
