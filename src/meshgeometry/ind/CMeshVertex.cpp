/*
 * Gives a geometry vertex its mesh node and answers for the edges, sizes and frozen data around
 * it. The node sits in one slot, m_zNodes[0]: the create calls return a filled slot as it is, and
 * otherwise make a node and bind it. loadFrozenData gets a label from the host and passes it to
 * createNodeWithLabel, which may share a node with the vertex at the far end of a short edge;
 * queryNode can then find that node through the edge. Edge questions walk the topology uses with
 * anyEdge, while host sizes and the frozen answer are fetched on demand and cached.
 */
#include "CMeshVertex.h"

#include <algorithm>
#include <new>

#include "CFeWorkSpace.h"
#include "CMeshEdge.h"
#include "CUtilMeshEdge.h"
#include "IHardPoint.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "IVertex.h"
#include "SM_alloc.h"
#include "qorGeometryOnFace.h"
#include "qorMeshFaceAdjacency.h"
#include "qorMeshToolFactory.h"
#include "qorOptionCache.h"
#include "qorReportChannels.h"

namespace {

// A host size must be above this to count as given; the -1 used for "no answer" and a zero both
// fail the test.
constexpr double kSmallValue = 1.1920928955078125e-7;  // 2^-23
// Start value for the minimum search, and so also its answer when no edge contributes.
constexpr double kLargestFloat = 3.4028234663852886e38;
constexpr int kFrozenMatchedFlag = 4;

// A cross-cast: a null edge, or one without an ITopology part, gives null, which addEdge and
// removeEdge then ignore.
ITopology* topologyOf(IMeshEdge* edge) { return dynamic_cast<ITopology*>(edge); }

// Calls f on each edge of the vertex (its uses that are mesh edges) until
// f answers true; answers whether one did.  f must not change the uses.
template <class F>
bool anyEdge(const ITopology& topology, F&& f)
{
    for (ITopology* use : topology.queryUses())
        if (IMeshEdge* edge = dynamic_cast<IMeshEdge*>(use))
            if (f(edge))
                return true;
    return false;
}

// The one face around the vertex, or null when there are none or several.
IMeshFace* soleFaceAround(IMeshVertex* vertex)
{
    const std::vector<IMeshFace*> faces = collectFacesAroundVertex(vertex);
    return faces.size() == 1 ? faces.front() : nullptr;
}

}  // namespace

CMeshVertex::CMeshVertex(int id, TYX::CaeQor::IMeshVertexSupport* support, IVertex* geomVertex)
    : AMeshGeometry(id, 0), m_pzSupport(support), m_pzGeomVertex(geomVertex), m_zPairs(8)
{
    // At most one pair per bucket on average before the set rehashes.
    m_zPairs.max_load_factor(1.0f);
    // The single slot must exist from the start, because bindNode and the other writers index
    // m_zNodes[0] without checking the size.
    m_zNodes.assign(1, nullptr);
    m_zRelations.linked.reserve(2);
    m_zRelations.partners.reserve(2);
}

CMeshVertex::~CMeshVertex()
{
    // The location comes from SM_alloc in setLocation, so it has to go back through SM_free.
    SM_free(m_pdLocation);
    m_pdLocation = nullptr;
    m_zRelations.linked.clear();
    m_zRelations.partners.clear();
}

// Without a geometry vertex the application id is -1, while the display id falls back to 0.
int CMeshVertex::queryAppId() const { return m_pzGeomVertex ? m_pzGeomVertex->queryAppId() : -1; }
int CMeshVertex::queryDisplayId() const { return m_pzGeomVertex ? m_pzGeomVertex->queryUserId() : 0; }

// Leaves xyz untouched when there is no geometry vertex, so callers in this class fill it with
// zeros first.
void CMeshVertex::queryCoordinates(double* xyz) const
{
    if (m_pzGeomVertex)
        m_pzGeomVertex->queryCoordinates(xyz);
}

// ---- nodes

void CMeshVertex::bindNode(INode* node)
{
    // A failed creation arrives here as null and leaves the slot empty, so a later call can try
    // again.
    if (!node)
        return;
    // Both directions are set together: the slot names the node, and the node names this vertex as
    // its owner. deleteNode and releaseNode rely on that back link.
    m_zNodes[0] = node;
    node->setGeometry(this);
}

INode* CMeshVertex::createNode(const double* point)
{
    // An existing node wins, and the given point is then ignored.
    if (INode* node = queryOwnNode())
        return node;
    double xyz[3] = {0.0, 0.0, 0.0};
    if (point) {
        xyz[0] = point[0];
        xyz[1] = point[1];
        xyz[2] = point[2];
    } else {
        queryCoordinates(xyz);
    }
    // The qualified call matters: createNodeAtPoint is overridden in this class to call
    // createNode, so a virtual call here would recurse without end.
    INode* node = AMeshGeometry::createNodeAtPoint(xyz);
    bindNode(node);
    return node;
}

IMeshEdge* CMeshVertex::findEdgeTo(IMeshVertex* other) const
{
    IMeshEdge* found = nullptr;
    anyEdge(*this, [&](IMeshEdge* edge) {
        IMeshVertex* ends[2] = {nullptr, nullptr};
        edge->queryVertices(ends);
        // An edge has no fixed direction relative to the two vertices, so both orders of its ends
        // are accepted.
        if ((ends[0] == this && ends[1] == other) || (ends[1] == this && ends[0] == other))
            found = edge;
        return found != nullptr;
    });
    return found;
}

INode* CMeshVertex::createNodeWithLabel(int label)
{
    if (INode* node = queryOwnNode())
        return node;
    double xyz[3] = {0.0, 0.0, 0.0};
    queryCoordinates(xyz);
    // A free label is the simple case: the new node belongs to this vertex alone.
    if (INode* node = AMeshGeometry::createNodeWithIdAtPoint(label, xyz)) {
        bindNode(node);
        return node;
    }
    // The label is taken: another vertex may hold the same frozen node.
    INode* node = CFeWorkSpace::hasInstance() ? CFeWorkSpace::getInstance()->findNode(label) : nullptr;
    if (!node)
        return nullptr;
    IMeshVertex* other = nullptr;
    // Only an owner of dimension 0 can be another vertex; a node held by an edge or face leaves
    // other null, and the edge search is skipped.
    if (IMeshGeometry* owner = node->queryGeometry(); owner && owner->queryDimension() == 0) {
        other = dynamic_cast<IMeshVertex*>(owner);
        if (other)
            qorLogPrintf(" ZevAviz : Vertex Id %d and Vertex Id %d share the same frozen node label %d. \n",
                         other->queryDisplayId(), queryDisplayId(), label);
    }
    IMeshEdge* edge = other ? findEdgeTo(other) : nullptr;
    // The two vertices can share the node only across an open edge between them, which is then
    // marked short so that both ends count as one place.
    if (edge && !edge->isClosed()) {
        if (isFrozenNodeNearer(node, other, this, edge)) {
            // Ownership moves here. The other vertex must release the node first, because
            // releaseNode detaches it only while the node still names that vertex as its geometry.
            // The other vertex is left with an empty slot and finds the node through the short
            // edge.
            other->releaseNode(node);
            m_zNodes[0] = node;
            node->setGeometry(this);
            if (INodeObserver* observer = dynamic_cast<INodeObserver*>(other))
                node->addObserver(observer);
        } else {
            // The other vertex stays the owner, so the node's geometry is not changed. Observing
            // it lets notifyNodeDeleted empty this slot when the node goes away; otherwise the
            // slot would keep a dangling pointer.
            m_zNodes[0] = node;
            node->addObserver(this);
        }
        edge->setShortEdgeStatus(1);
        edge->setFrozenDataLoaded(true);
        qorLogPrintf("ZevAviz : Edge Id %d using the above 2 vertices is marked as short. \n", edge->queryDisplayId());
        return node;
    }
    qorMeshToolFactory* tools = qorMeshToolFactory::getInstance();
    // In this mode the node is shared at once, without waiting for an edge and without marking one
    // short. In other modes the slot stays empty and the result is null, so a later load can
    // repeat the attempt.
    if (tools && tools->getMeshingMode() == 10) {
        m_zNodes[0] = node;
        node->addObserver(this);
    } else {
        qorLogPrintf(" Warning - Edge using the above 2 vertices is not loaded yet (will try again later). \n");
    }
    return queryOwnNode();
}

// Compares squared distances from the edge's first frozen node to the two vertices and answers
// true when the second is strictly nearer. With first at (0,0,0), second at (10,0,0) and the node
// at (8,0,0), da is 64 and db is 4, so the answer is true. A tie answers false, which leaves the
// node with its present owner in createNodeWithLabel.
bool CMeshVertex::isFrozenNodeNearer(INode*, IMeshVertex* first, IMeshVertex* second, IMeshEdge* edge)
{
    CMeshEdge* meshEdge = dynamic_cast<CMeshEdge*>(edge);
    if (!edge || !edge->isFrozen() || !meshEdge || !first || !second)
        return false;
    const int n = meshEdge->queryNumFrozenNodes();
    if (n <= 0)
        return false;
    std::vector<int> ids(static_cast<size_t>(n), 0);
    // Three coordinates per node, packed one node after another, so entries 0 to 2 belong to the
    // first one.
    std::vector<double> xyz(static_cast<size_t>(3 * n), 0.0);
    std::vector<double> t(static_cast<size_t>(n), -1.0);
    int order = 0;
    meshEdge->getFrozenNodes(ids.data(), xyz.data(), t.data(), &order);
    double a[3] = {0.0, 0.0, 0.0};
    double b[3] = {0.0, 0.0, 0.0};
    first->queryCoordinates(a);
    second->queryCoordinates(b);
    double da = 0.0;
    double db = 0.0;
    for (int k = 0; k < 3; ++k) {
        da += (xyz[static_cast<size_t>(k)] - a[k]) * (xyz[static_cast<size_t>(k)] - a[k]);
        db += (xyz[static_cast<size_t>(k)] - b[k]) * (xyz[static_cast<size_t>(k)] - b[k]);
    }
    return da > db;
}

INode* CMeshVertex::createHardPointNode(int label)
{
    if (INode* node = queryOwnNode())
        return node;
    double xyz[3] = {0.0, 0.0, 0.0};
    queryCoordinates(xyz);
    // When the hard point is missing or is not an INode the cast gives null, nothing is bound and
    // null is returned.
    INode* node = dynamic_cast<INode*>(AMeshGeometry::createHardPoint(label, xyz));
    bindNode(node);
    return node;
}

INode* CMeshVertex::createCloneNode()
{
    // The clone depends on a node in this vertex's own slot; a node merely reachable over a short
    // edge is not enough.
    INode* node = queryOwnNode();
    if (!node)
        return nullptr;
    // A clone that is already linked is reused rather than doubled.
    if (INode* clone = node->querySlaveScarNode())
        return clone;
    double xyz[3] = {0.0, 0.0, 0.0};
    queryCoordinates(xyz);
    INode* clone = AMeshGeometry::createNodeAtPoint(xyz);
    if (!clone)
        return nullptr;
    // The clone does not go through bindNode, since that would overwrite the slot holding the
    // original. It is reached through the scar link instead, yet names this vertex as its
    // geometry, which deleteNode compares.
    clone->setMasterScarNode(node);
    clone->setGeometry(this);
    return clone;
}

INode* CMeshVertex::queryNode() const
{
    if (INode* node = queryOwnNode())
        return node;
    // A collapsed (short) edge shares the node of its other vertex.
    INode* shared = nullptr;
    anyEdge(*this, [&](IMeshEdge* edge) {
        if (!CUtilMeshEdge::isShort(edge))
            return false;
        IMeshVertex* ends[2] = {nullptr, nullptr};
        edge->queryVertices(ends);
        IMeshVertex* other = ends[0] == this ? ends[1] : ends[0];
        // An edge that starts and ends here has no other vertex to borrow from, so the search goes
        // on.
        if (!other || other == this)
            return false;
        const CMeshVertex* vertex = dynamic_cast<const CMeshVertex*>(other);
        // The other vertex is asked for its own slot only. Calling its queryNode would walk back
        // over the same short edge, and two vertices without nodes would call each other forever.
        shared = vertex ? vertex->queryOwnNode() : other->queryNode();
        return true;
    });
    return shared;
}

INode* CMeshVertex::queryCloneNode() const
{
    INode* node = queryOwnNode();
    return node ? node->querySlaveScarNode() : nullptr;
}

void CMeshVertex::setNode(INode* node)
{
    // Only fills an empty slot, and only with a node no geometry owns yet; replacing a node
    // requires releaseNode first.
    if (!node || queryOwnNode() || node->queryGeometry())
        return;
    bindNode(node);
}

// A vertex that only observes a shared node (its owner is the other
// vertex) forgets it without unbinding it from that owner.
int CMeshVertex::releaseNode(INode* node)
{
    if (node && node == queryOwnNode()) {
        if (node->queryGeometry() == static_cast<IMeshGeometry*>(this))
            node->detachFromGeometry(this);
        m_zNodes[0] = nullptr;
    }
    return 0;
}

void CMeshVertex::loadNodeWithLabel(int label)
{
    if (!queryOwnNode() && label > 0)
        createNodeWithLabel(label);
}

void CMeshVertex::loadFrozenData()
{
    // isFrozen must run before the label query: it turns the unknown state -1 into 0 or 1, and
    // queryFrozenNodeLabel treats anything below 1 as not frozen.
    if (!isFrozen() || queryOwnNode())
        return;
    int label = 0;
    queryFrozenNodeLabel(&label);
    if (label > 0)
        createNodeWithLabel(label);
}

int CMeshVertex::queryFrozenNodeLabel(int* label)
{
    if (m_iFrozen < 1) {
        *label = 0;
        return 0;
    }
    // A node already in the slot supplies the label, so the host is asked only while the slot is
    // empty.
    if (INode* node = queryOwnNode()) {
        *label = node->queryId();
        return 1;
    }
    return m_pzSupport ? m_pzSupport->queryFrozenNodeLabel(queryAppId(), label) : 0;
}

void CMeshVertex::notifyNodeDeleted(INode* node)
{
    // Only the pointer is compared and the node itself is not touched, as it is on its way out.
    if (node && node == queryOwnNode())
        m_zNodes[0] = nullptr;
}

void CMeshVertex::forgetMesh()
{
    // Reassigns one empty entry instead of clearing, so the slot can still be indexed afterwards.
    m_zNodes.assign(1, nullptr);
    m_zElements.clear();
}

// ---- edges

void CMeshVertex::addEdge(IMeshEdge* edge)
{
    if (ITopology* use = topologyOf(edge))
        addUse(use);
}

void CMeshVertex::removeEdge(IMeshEdge* edge)
{
    if (ITopology* use = topologyOf(edge))
        removeUse(use);
}

// The caller supplies the array; queryNumEdges counts all uses, so it gives enough room even if
// some uses are not mesh edges.
int CMeshVertex::getEdges(IMeshEdge** out) const
{
    int n = 0;
    for (ITopology* use : queryUses())
        if (IMeshEdge* edge = dynamic_cast<IMeshEdge*>(use))
            out[n++] = edge;
    return n;
}

// ---- sizes

int CMeshVertex::queryHostSize(double* size, double* second)
{
    // Both sizes stay at -1 when there is no host support or it leaves them unset. Either output
    // pointer may be null.
    double a = -1.0;
    double b = -1.0;
    if (m_pzSupport)
        m_pzSupport->querySize(queryAppId(), &a, &b);
    if (size)
        *size = a;
    if (second)
        *second = b;
    // The flag is only raised here, so it keeps telling that the host once gave a size.
    if (a > kSmallValue)
        m_bHasHostSize = 1;
    return 0;
}

int CMeshVertex::querySize(double* size)
{
    // Zero and negative both mean "not known yet". A host answer of -1 is stored too, so the next
    // call asks again, while a positive size stops further host calls.
    if (m_dSize <= 0.0)
        queryHostSize(&m_dSize, &m_dSecondSize);
    *size = m_dSize;
    return 0;
}

int CMeshVertex::proposeSize(double size)
{
    double host = 0.0;
    double second = 0.0;
    queryHostSize(&host, &second);
    if (host > kSmallValue && second > kSmallValue)
        return 0;
    if (m_dSize > 0.0 && size > m_dSize)
        return 0;
    if (size > 0.0)
        m_dSize = size;
    // The node takes the size only if it has none, so a later, smaller proposal changes the vertex
    // but not the node.
    if (INode* node = queryOwnNode(); size > 0.0 && node && node->queryFirstSize() <= 0.0)
        node->setFirstSize(size);
    return 0;
}

double CMeshVertex::addSizeSample(const double* size)
{
    m_zRelations.addSample(size);
    return 0.0;
}

double CMeshVertex::queryMeanSizeSample() const { return m_zRelations.meanSample(); }

int CMeshVertex::resetSizeSamples()
{
    m_zRelations.resetSamples();
    return 0;
}

void CMeshVertex::setSize(const double* size)
{
    if (size)
        m_dSize = *size;
}

// Finds the shortest distance from this vertex to the neighbouring node along its edges, with a
// lower limit per edge. For an edge of length 10 whose first and last inner nodes sit at 0.2 and
// 0.7, the start gap is 2 and the end gap 3. With a ratio of 0.1 and a mean face size of 25 the
// limit is 2.5, so the start vertex gets 2.5 and the end vertex 3.
double CMeshVertex::queryMinAdjacentElementLength()
{
    if (!queryNode())
        return -1.0;
    double result = kLargestFloat;
    const double factor = qorOptionCache::getMinElementSizeRatio();
    anyEdge(*this, [&](IMeshEdge* edge) {
        if (!edge->isFrozenDataLoaded() || CUtilMeshEdge::isShort(edge))
            return false;
        double meanFaceSize = 0.0;
        edge->queryMeanFaceSize(&meanFaceSize);
        const double floor = factor * meanFaceSize;
        const double length = edge->queryLength();
        const int n = edge->queryNumOwnNodes();
        // An edge without nodes of its own is one element, so the gap at either end is its full
        // length.
        double startGap = length;
        double endGap = length;
        if (n >= 1) {
            std::vector<INode*> nodes(static_cast<size_t>(n), nullptr);
            const int got = edge->getOwnNodes(nodes.data());
            if (got >= 1) {
                // queryThirdSize is used as the node's position along the edge, as a fraction of
                // its length measured from the start; this needs the nodes in order from start to
                // end.
                startGap = nodes[0]->queryThirdSize() * length;
                endGap = (1.0 - nodes[static_cast<size_t>(got - 1)]->queryThirdSize()) * length;
            }
        }
        IMeshVertex* ends[2] = {nullptr, nullptr};
        edge->queryVertices(ends);
        const double value = ends[0] == this ? startGap : endGap;
        result = std::min(result, std::max(value, floor));
        // Answering false keeps anyEdge going, since the minimum needs all the edges.
        return false;
    });
    return result;
}

// ---- frozen mesh

bool CMeshVertex::isFrozen()
{
    // The host is asked once; afterwards the cached 0 or 1 decides. Without support the state
    // stays unknown and nothing is cached.
    if (m_iFrozen == 0 || m_iFrozen == 1)
        return m_iFrozen == 1;
    if (!m_pzSupport)
        return false;
    m_iFrozen = m_pzSupport->hasFrozenNode(queryAppId()) ? 1 : 0;
    return m_iFrozen == 1;
}

// Can only withdraw the frozen state: it becomes 0 unless an edge, or that edge's slave, carries
// the matched flag. A vertex with no edges loses it as well, and the cached 0 keeps isFrozen from
// asking the host again.
void CMeshVertex::updateFrozenStatus()
{
    const bool matched = anyEdge(*this, [](IMeshEdge* edge) {
        IMeshEdge* slave = edge->querySlaveEdge();
        return (edge->queryEdgeFlags() & kFrozenMatchedFlag) != 0 ||
               (slave && (slave->queryEdgeFlags() & kFrozenMatchedFlag) != 0);
    });
    if (!matched)
        m_iFrozen = 0;
}

bool CMeshVertex::hasNonCollapsibleEdge()
{
    return anyEdge(*this, [](IMeshEdge* edge) { return edge->isCollapsible() == 0; });
}

bool CMeshVertex::hasNodeCopySlaveEdge()
{
    return anyEdge(*this, [](IMeshEdge* edge) { return edge->isNodeCopySlave(); });
}

// ---- location

void CMeshVertex::setLocation(const double* point)
{
    if (!point)
        return;
    // The new block is allocated and filled before the old one is freed. A failed allocation then
    // leaves the old location in place, and point may even be the pointer queryLocation returned.
    double* location = static_cast<double*>(SM_alloc(3 * sizeof(double)));
    if (!location)
        throw 28;
    location[0] = point[0];
    location[1] = point[1];
    location[2] = point[2];
    SM_free(m_pdLocation);
    m_pdLocation = location;
    if (INode* node = queryOwnNode())
        node->setCoordinates(location);
}

// Returns the stored block itself, which the next setLocation frees; copy through out to keep the
// values. Null means no location was set, and out is then left unwritten.
const double* CMeshVertex::queryLocation(double* out) const
{
    if (m_pdLocation && out) {
        out[0] = m_pdLocation[0];
        out[1] = m_pdLocation[1];
        out[2] = m_pdLocation[2];
    }
    return m_pdLocation;
}

bool CMeshVertex::setHasClone(int flag)
{
    m_bHasClone = flag ? 1 : 0;
    return true;
}

// ---- faces around the vertex

bool CMeshVertex::isOnSingleSweepSourceFace()
{
    IMeshFace* face = soleFaceAround(this);
    return face && face->isSweepSource();
}

bool CMeshVertex::isOnSingleSweepTargetFace()
{
    IMeshFace* face = soleFaceAround(this);
    // A target face whose tessellation has changed no longer counts.
    return face && face->isSweepTarget() && !face->isTessellationChanged();
}

// ---- vertex lists

void CMeshVertex::addLinkedVertex(IMeshVertex* vertex) { MeshVertexRelations::add(m_zRelations.linked, vertex); }
void CMeshVertex::removeLinkedVertex(IMeshVertex* vertex) { MeshVertexRelations::remove(m_zRelations.linked, vertex); }
void CMeshVertex::addPartnerVertex(IMeshVertex* vertex) { MeshVertexRelations::add(m_zRelations.partners, vertex); }
void CMeshVertex::removePartnerVertex(IMeshVertex* vertex) { MeshVertexRelations::remove(m_zRelations.partners, vertex); }

int CMeshVertex::getLinkedVertices(IMeshVertex** out) const
{
    return MeshVertexRelations::copy(m_zRelations.linked, out);
}

int CMeshVertex::getPartnerVertices(IMeshVertex** out) const
{
    return MeshVertexRelations::copy(m_zRelations.partners, out);
}

// ---- vertex pairs

void CMeshVertex::addVertexPair(IMeshVertex* a, IMeshVertex* b)
{
    if (!a || !b)
        return;
    // Pairs are stored as ids with the smaller first, so (7, 3) and (3, 7) both become (3, 7) and
    // are kept once. Ids also stay valid as keys when a vertex is deleted, which a pointer would
    // not.
    const int ia = a->queryId();
    const int ib = b->queryId();
    m_zPairs.insert(ia < ib ? std::make_pair(ia, ib) : std::make_pair(ib, ia));
}

void CMeshVertex::getVertexPairs(int* count, IMeshVertex*** pairs, IMeshFace* face)
{
    *count = 0;
    *pairs = nullptr;
    if (m_zPairs.empty())
        return;
    // Room for all pairs, two entries each; pair k is written at 2k and 2k + 1. The block passes
    // to the caller, who has to free it even when the filter leaves a count of zero.
    auto** out = static_cast<IMeshVertex**>(SM_alloc(2 * m_zPairs.size() * sizeof(IMeshVertex*)));
    if (!out)
        throw 28;
    int kept = 0;
    try {
        CFeWorkSpace* db = CFeWorkSpace::hasInstance() ? CFeWorkSpace::getInstance() : nullptr;
        for (const auto& pair : m_zPairs) {
            IMeshVertex* a = db ? db->findMeshVertex(pair.first) : nullptr;
            IMeshVertex* b = db ? db->findMeshVertex(pair.second) : nullptr;
            // An id that no longer finds a vertex drops the pair from the answer but not from the
            // set.
            if (!a || !b)
                continue;
            int kindA = -1;
            int kindB = -1;
            // Both vertices must lie on the face, and neither may be of kind 2 there.
            if (!isGeometryOnFace(a, face, &kindA) || kindA == 2 || !isGeometryOnFace(b, face, &kindB) || kindB == 2)
                continue;
            out[2 * kept] = a;
            out[2 * kept + 1] = b;
            ++kept;
        }
    } catch (...) {
        SM_free(out);
        throw;
    }
    *pairs = out;
    if (kept > 0)
        *count = kept;
}

// ---- mesh-geometry part

int CMeshVertex::removeNode(INode* node)
{
    if (node && node == queryOwnNode())
        m_zNodes[0] = nullptr;
    anyEdge(*this, [](IMeshEdge* edge) {
        IMeshGeometry* geometry = dynamic_cast<IMeshGeometry*>(edge);
        // An edge that is not frozen and has no nodes left is no longer counted as loaded, so
        // queryMinAdjacentElementLength skips it.
        if (!edge->isFrozen() && geometry && geometry->queryNumNodes() == 0)
            edge->setFrozenDataLoaded(false);
        return false;
    });
    return 0;
}

// Returns 1 when the node is refused. This vertex deletes its own node, or the clone of that node;
// a frozen vertex gives up its own node only when that node is itself the slave of a master.
int CMeshVertex::deleteNode(INode* node)
{
    if (!node)
        return 1;
    INode* own = queryOwnNode();
    INode* target = node->queryMasterScarNode();
    // Master and slave owned by different geometries are not separated from here.
    if (target && node->queryGeometry() && target->queryGeometry() &&
        node->queryGeometry() != target->queryGeometry())
        return 1;
    if (node == own && !isFrozen()) {
        // Read the clone before deleting the node, as the link cannot be followed afterwards.
        INode* clone = node->querySlaveScarNode();
        int result = AMeshGeometry::deleteNode(node);
        if (result == 0 && clone)
            result = AMeshGeometry::deleteNode(clone);
        removeNode(node);
        return result;
    }
    if (node == own && target) {
        const int result = AMeshGeometry::deleteNode(node);
        if (result == 0) {
            // The master outlives its slave here, so its link must be cut or it would point at a
            // deleted node.
            target->setSlaveScarNode(nullptr);
            removeNode(node);
        }
        return result;
    }
    // Deleting just the clone leaves the original in the slot and clears its link, so
    // createCloneNode can make a new one.
    if (own && node == own->querySlaveScarNode()) {
        const int result = AMeshGeometry::deleteNode(node);
        if (result == 0)
            own->setSlaveScarNode(nullptr);
        return result;
    }
    return 1;
}
