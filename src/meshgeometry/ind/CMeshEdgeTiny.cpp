// Tiny and short edges: whether an edge is a tiny topological feature, the
// short-edge status with the undoing of a collapse, and whether a tiny
// edge is already used by a face mesh.
#include <algorithm>
#include <cmath>
#include <vector>

#include "CMeshEdge.h"
#include "CUtilMeshEdge.h"
#include "ERROR_assertion.h"
#include "IMeshFace.h"
#include "IMeshVertex.h"
#include "INode.h"
#include "qorErrorReport.h"
#include "qorMeshFaceAdjacency.h"
#include "qorMeshToolFactory.h"
#include "qorOptionCache.h"
#include "qorReportChannels.h"
#include "qorRunState.h"
#include "qorVolumeMesherOptions.h"

namespace {

// A reference size must exceed this before the edge length is divided by it.
constexpr double kSmallValue = 1.1920928955078125e-7;  // 2^-23
constexpr int kTinyTopoFeature = CUtilMeshEdge::ET_TINY_TOPO_FEATURE;

// Without a tool factory the mode is taken as 4, which is none of the modes processTinyTopoFeature
// singles out (3, 5, 6 and 7), so the edge then takes the ordinary path.
int currentMeshingMode()
{
    qorMeshToolFactory* tools = qorMeshToolFactory::getInstance();
    return tools ? tools->getMeshingMode() : 4;
}

bool twoElementsThroughThickness()
{
    qorVolumeMesherOptions* options = qorVolumeMesherOptions::getInstance();
    return options && options->isTwoElementsThroughThickness();
}

bool hasPartner(const INode* node)
{
    return node && (node->queryMasterScarNode() != nullptr || node->querySlaveScarNode() != nullptr);
}

// A node's partner is the node its first link names.
bool isPartnerOf(const INode* holder, const INode* other) { return holder->queryMasterScarNode() == other; }

// Two calls are needed: the one with a null array gives the count, the second fills the array. The
// vector is then resized to what the second call reports. A negative return is raised to 0 first,
// since the cast to size_t would turn it into a huge size.
std::vector<IMeshFace*> facesAroundVertex(IMeshVertex* vertex)
{
    std::vector<IMeshFace*> faces(static_cast<size_t>(std::max(queryFacesAroundVertex(vertex, nullptr), 0)));
    if (!faces.empty())
        faces.resize(static_cast<size_t>(std::max(queryFacesAroundVertex(vertex, faces.data()), 0)));
    return faces;
}

std::vector<IMeshEdge*> edgesOfVertex(IMeshVertex* vertex)
{
    std::vector<IMeshEdge*> edges(static_cast<size_t>(std::max(vertex->queryNumEdges(), 0)));
    if (!edges.empty())
        edges.resize(static_cast<size_t>(std::max(vertex->getEdges(edges.data()), 0)));
    return edges;
}

}  // namespace

// Returns 1 when the edge counts as a tiny feature and 0 otherwise. It never stores status 1
// itself; the only status set here is 2, for edges that must not collapse. A return of 0 does not
// mean the flag is absent, because the artefact branch adds it before the later checks.
int CMeshEdge::processTinyTopoFeature()
{
    const int mode = currentMeshingMode();
    if (isFrozenDataLoaded() || mode == 5 || mode == 6 || mode == 7 || m_iShortEdgeStatus == 2)
        return 0;
    // An open edge that asks for more than one node is left alone unless two elements through the
    // thickness are wanted; a closed edge goes on in either case.
    if (!isClosed() && !twoElementsThroughThickness() && queryRequestedNodeCount() > 1)
        return 0;

    double length = queryLength();
    const double size = queryElementSize();
    double reference = queryMinAdjacentFaceSize();
    if (size <= 1e-6)
        return 0;

    // Without a small-feature factor or triangle-angle checks an edge far
    // below the element size is an artefact of the model; it is flagged and
    // judged against a minimal factor.
    double factor = qorOptionCache::getSmallFeatureFactor();
    double angle = 0.0;
    // Only the yes or no of the two angle queries matters here; the value they leave in angle is
    // not read.
    if (factor == 0.0 && !qorOptionCache::getMaxTriAngleThreshold(&angle) &&
        !qorOptionCache::getMinTriAngleThreshold(&angle)) {
        // With size 10, an edge of length 0.05 is below 0.1 and gets the flag. The factor 0.001
        // then gives a threshold of 0.01, so where that threshold is the reference the same edge
        // still returns 0 below, while one of length 0.005 goes on.
        if (length < 0.01 * size) {
            addEdgeFlags(kTinyTopoFeature);
            qorLogPrintf("  \n --> edge Id : %d Length %g - processed as ET_TINY_TOPO_FEATURE (artefact) \n",
                         queryDisplayId(), length);
        }
        factor = 0.001;
    }
    const double threshold = factor * size;

    if (mode == 3 && qorOptionCache::isTargetMELQuadMeshingOn()) {
        if (reference <= 0.0)
            reference = threshold;
        // A curved edge of less than two reference sizes is measured by the
        // chord between its vertices.
        if (reference > kSmallValue && length / reference < 2.0 && m_pStartVertex && m_pEndVertex &&
            m_pStartVertex != m_pEndVertex) {
            // With a reference of 4, an arc of length 5 has ratio 1.25. If its vertices are 3
            // apart, length becomes 3 and the edge passes as short, although its arc is longer
            // than the reference.
            double a[3], b[3];
            m_pStartVertex->queryCoordinates(a);
            m_pEndVertex->queryCoordinates(b);
            length = std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) +
                               (a[2] - b[2]) * (a[2] - b[2]));
        }
    } else {
        reference = threshold;
    }
    if (reference <= length)
        return 0;

    // The edge is shorter than the reference size.
    IMeshVertex* start = m_pStartVertex;
    IMeshVertex* end = m_pEndVertex;
    // When both ends are frozen, the edge is tiny only if they already hold the same node; the
    // collapse checks below are skipped.
    if (start && end && start->isFrozen() && end->isFrozen()) {
        INode* node = start->queryNode();
        return node && node == end->queryNode() ? 1 : 0;
    }
    if (CUtilMeshEdge::isShortEdgeOnCylinder(this)) {
        qorLogPrintf("  \t ...... short edge YB-Id : %d is on cylinder and was marked as never collapsible \n",
                     queryDisplayId());
        // Going through the setter matters: an edge that has status 1 gets its collapse undone
        // before 2 is stored.
        setShortEdgeStatus(2);
        return 0;
    }
    if (!start || !end)
        return 0;
    // A second edge between the same vertices that already has status 1 decides the case at once.
    // This has to come before hasTinyEdgeAtVertices, which turns an edge down for having such a
    // neighbour.
    if (countCommonEdgesOfVertices(start, end) > 1) {
        std::vector<IMeshEdge*> common(static_cast<size_t>(countCommonEdgesOfVertices(start, end)));
        common.resize(static_cast<size_t>(std::max(queryCommonEdgesOfVertices(start, end, common.data()), 0)));
        for (IMeshEdge* other : common)
            if (other && other != this && other->queryShortEdgeStatus() == 1) {
                addEdgeFlags(kTinyTopoFeature);
                return 1;
            }
    }
    // undoCollapse recognises a collapse by the link between the two end nodes, so an end whose
    // node already has a partner is not taken into another one.
    if (hasPartner(start->queryNode()) || hasPartner(end->queryNode()) || start->isClone() || end->isClone())
        return 0;
    // Keeps tiny edges from chaining: if A-B already has status 1, B-C is turned down. Which of
    // the two is accepted therefore depends on the order of processing.
    if (hasTinyEdgeAtVertices())
        return 0;
    if (!isCollapsible())
        return 0;

    std::vector<IMeshFace*> faces;
    queryFaces(faces);
    for (IMeshFace* face : faces)
        if (face && face->query2DMesherType() == 3)
            return 0;
    // An edge bounding 2 faces whose vertices share 2 faces is accepted; if the vertices share 3,
    // it falls through to status 2. A closed edge skips this comparison.
    if (isClosed() || queryNumFaces() >= countCommonFacesOfVertices(start, end)) {
        // Under these options a free edge just short of the limit is kept: with a reference of 1,
        // length 0.95 returns 0 and length 0.85 is accepted. The status stays as it was, so a
        // later call can decide differently.
        if (qorRunState::isHostPatchMode() && qorOptionCache::isQualityCorrectionOn() &&
            qorOptionCache::getFeatureAbstraction() != 0 && CUtilMeshEdge::isFreeEdge(this) &&
            length > 0.9 * reference)
            return 0;
        addEdgeFlags(kTinyTopoFeature);
        return 1;
    }
    // The vertices share a face this edge does not bound: collapsing it
    // would pinch that face.
    setShortEdgeStatus(2);
    return 0;
}

// The edge itself is skipped, so its own status 1 does not count as a neighbour's.
bool CMeshEdge::hasTinyEdgeAtVertices()
{
    for (IMeshVertex* vertex : {m_pStartVertex, m_pEndVertex})
        if (vertex)
            for (IMeshEdge* other : edgesOfVertex(vertex))
                if (other && other != this && other->queryShortEdgeStatus() == 1)
                    return true;
    return false;
}

// Leaving status 1 first requires the collapse to be undone, and the request is dropped if that
// fails. Status 2 is final: later requests for another value are ignored. Callers must read the
// status back if they need to know whether the change took place.
void CMeshEdge::setShortEdgeStatus(int status)
{
    const int current = m_iShortEdgeStatus;
    if (status == current)
        return;
    if (current == 1) {
        INode* startNode = m_pStartVertex ? m_pStartVertex->queryNode() : nullptr;
        INode* endNode = m_pEndVertex ? m_pEndVertex->queryNode() : nullptr;
        if (startNode && endNode) {
            if (!undoCollapse(status, startNode, endNode))
                return;
            // Two different vertices that still hold one and the same node remain collapsed, as
            // there is no link between two nodes to cut; the edge keeps status 1.
            if (m_pStartVertex != m_pEndVertex && startNode == endNode)
                return;
        }
    }
    if (current == 2)
        return;
    if (current == 1 && status == -1)
        qorLogPrintf(" \t .... UnMarking Tiny edge %d successful \n", queryAppId());
    m_iShortEdgeStatus = status;

    // A tiny edge carries no nodes of its own.
    if (m_iShortEdgeStatus == 1 && m_iRequestedNodeCount > 0) {
        // The loop runs over a copy so that deleting a node may change m_zNodes without disturbing
        // the iteration.
        const std::vector<INode*> own(m_zNodes.begin(), m_zNodes.end());
        for (INode* node : own) {
            const int iRetNodeDelete = deleteOwnNode(node);
            ERROR_ASSERT_AT(0 == iRetNodeDelete, "meshgeometry/ind/CMeshEdge", __LINE__);
        }
        m_iRequestedNodeCount = -1;
    }
}

// Returns false only for status -1 when a face around the linked vertex is meshed. Otherwise it
// returns true, whether a link was cut or none existed.
bool CMeshEdge::undoCollapse(int status, INode* startNode, INode* endNode)
{
    IMeshVertex* vertex = nullptr;
    INode* holder = nullptr;
    // The holder is the node whose master link names the other one. Its link is the one to cut, so
    // only the faces around its vertex are examined.
    if (isPartnerOf(startNode, endNode)) {
        vertex = m_pStartVertex;
        holder = startNode;
    } else if (isPartnerOf(endNode, startNode)) {
        vertex = m_pEndVertex;
        holder = endNode;
    }
    if (!vertex)
        return true;

    const std::vector<IMeshFace*> faces = facesAroundVertex(vertex);
    // This loop merely looks for the first meshed face. That face either refuses the request or,
    // for status 2, starts the inner pass over all the faces, after which the loop ends.
    for (IMeshFace* face : faces) {
        if (!face || !face->isMeshed())
            continue;
        if (status == -1) {
            qorLogPrintf(" \t .... Attempting to UnMark Tiny edge %d failed because it is in use by existing mesh \n",
                         queryAppId());
            return false;
        }
        // A never-collapsible edge cannot keep the collapsed node: the
        // meshes around it are given up.
        if (status == 2)
            for (IMeshFace* meshed : faces) {
                // Frozen faces keep their mesh even when the edge becomes never collapsible.
                if (!meshed || !meshed->isMeshed() || meshed->isFrozen())
                    continue;
                // The face's inner nodes go with its elements: an unmeshed
                // face hands back no node.
                meshed->deleteMesh(false);
                meshed->deleteUnusedNodes();
                meshed->setMeshState(1);
                REPORT_FATAL_ERROR("CMeshEdge::setShortEdgeStatus", 75, meshed->queryAppId(), 1);
            }
        break;
    }
    // The link is cut only once a refusal is ruled out, so a false return leaves the nodes as they
    // were.
    holder->setMasterScarNode(nullptr);
    qorLogPrintf(" \t .... Sever master/slave relationship for Tiny edge %d  \n", queryAppId());
    return true;
}

// Only an edge with status 1 can be in use. A frozen face counts as a user even if it is not
// meshed, and a query that throws is answered with false.
bool CMeshEdge::isTinyEdgeInUse()
{
    try {
        if (m_iShortEdgeStatus != 1 || queryNumFaces() < 1)
            return false;
        for (ITopology* use : queryUses())
            if (IMeshFace* face = dynamic_cast<IMeshFace*>(use))
                if (face->isMeshed() || face->isFrozen())
                    return true;
        return false;
    } catch (...) {
        return false;
    }
}
