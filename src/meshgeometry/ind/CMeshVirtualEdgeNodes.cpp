// Nodes of a virtual edge: its own list, the node chain through the two
// vertex nodes, soft points, creation and deletion, sorting, locking of
// element edges and the placement of its interior nodes.
#include <algorithm>
#include <cfloat>
#include <cmath>

#include "AElement.h"
#include "CElementEdge.h"
#include "CFeWorkSpace.h"
#include "CMeshVirtualEdge.h"
#include "CUtilMeshEdge.h"
#include "IElement.h"
#include "IMeshFace.h"
#include "IMeshVertex.h"
#include "INode.h"
#include "ISoftPoint.h"
#include "ISuperMeshEdge.h"
#include "ITriangleMap.h"
#include "mutCountDistribution.h"
#include "qorNodeLocation.h"
#include "qorRunState.h"
#include "qor_error.h"

namespace {

constexpr double kSmallValue = 1.1920928955078125e-7;  // 2^-23
constexpr int kBadInput = 111;

INode* nodeOf(const IMeshVertex* vertex) { return vertex ? vertex->queryNode() : nullptr; }
bool isMidNode(const INode* node) { return node->isMidnode() || node->isDropMidNode(); }
INode* partnerOf(const INode* node) { return node ? node->queryMasterScarNode() : nullptr; }

// A flagged node may be the soft point itself or may only refer to one, so the cast is tried first
// and the node is asked second. Null and unflagged nodes give null.
ISoftPoint* softPointOf(INode* node)
{
    if (!node || !node->isSoftPoint())
        return nullptr;
    if (ISoftPoint* soft = dynamic_cast<ISoftPoint*>(node))
        return soft;
    return node->querySoftPoint();
}

double distance3(const double* a, const double* b)
{
    const double dx = a[0] - b[0], dy = a[1] - b[1], dz = a[2] - b[2];
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// The instance is fetched only if one exists, so callers have to handle a null database.
CFeWorkSpace* meshDatabase() { return CFeWorkSpace::hasInstance() ? CFeWorkSpace::getInstance() : nullptr; }

}  // namespace

// ---- own nodes and the chain

int CMeshVirtualEdge::getOwnNodes(INode** out)
{
    // Null entries are skipped, so the result can be smaller than the list. The array must have
    // room for the whole list and, unlike in getNodes, may not be null.
    int n = 0;
    for (INode* node : m_zNodes)
        if (node)
            out[n++] = node;
    return n;
}

// Null entries are copied as they are, in contrast to getOwnNodes.
void CMeshVirtualEdge::queryOwnNodes(std::vector<INode*>& out) { out.assign(m_zNodes.begin(), m_zNodes.end()); }

int CMeshVirtualEdge::queryNumChainNodes()
{
    // Null entries of the own list are counted here but dropped by buildChain, so this is an upper
    // bound for the chain length, fit for sizing an array.
    return static_cast<int>(m_zNodes.size()) + (nodeOf(m_pStartVertex) ? 1 : 0) + (nodeOf(m_pEndVertex) ? 1 : 0);
}

// The order is start node, own nodes in list order, end node. Length, tessellation and locking
// treat neighbours in this chain as adjacent on the edge, so the own list has to run from start to
// end. If both ends share a node, it appears first and last.
void CMeshVirtualEdge::buildChain(std::vector<INode*>& out)
{
    out.clear();
    out.reserve(m_zNodes.size() + 2);
    if (INode* start = nodeOf(m_pStartVertex))
        out.push_back(start);
    for (INode* node : m_zNodes)
        if (node)
            out.push_back(node);
    if (INode* end = nodeOf(m_pEndVertex))
        out.push_back(end);
}

int CMeshVirtualEdge::getNodeChain(INode** out)
{
    std::vector<INode*> chain;
    buildChain(chain);
    if (out)
        std::copy(chain.begin(), chain.end(), out);
    return static_cast<int>(chain.size());
}

void CMeshVirtualEdge::queryNodeChain(std::vector<INode*>& out) { buildChain(out); }

// Pass null to get the count, then an array of that size. The mid node filter applies to the whole
// chain, the vertex nodes included, and the chain is rebuilt on each call.
int CMeshVirtualEdge::getNodes(INode** out)
{
    std::vector<INode*> chain;
    buildChain(chain);
    const bool skipMidNodes = queryElementOrder() >= 2;
    int n = 0;
    for (INode* node : chain) {
        if (skipMidNodes && isMidNode(node))
            continue;
        if (out)
            out[n] = node;
        ++n;
    }
    return n;
}

int CMeshVirtualEdge::computeEndSizes(double* out) { return CUtilMeshEdge::setNodeSizesFromFrozenNodes(this, out); }

// By edge parameter (the node's third size); the order is turned round
// when the first node lies nearer the end vertex's node than the start's.
void CMeshVirtualEdge::sortNodes()
{
    if (m_zNodes.size() < 2)
        return;
    std::vector<INode*> sorted(m_zNodes.begin(), m_zNodes.end());
    // Null entries take the largest key and move to the back; nodes with equal parameters keep
    // their relative order.
    std::stable_sort(sorted.begin(), sorted.end(), [](const INode* a, const INode* b) {
        return (a ? a->queryThirdSize() : DBL_MAX) < (b ? b->queryThirdSize() : DBL_MAX);
    });
    INode* start = nodeOf(m_pStartVertex);
    INode* end = nodeOf(m_pEndVertex);
    if (start && end && sorted.front()) {
        const auto first = sorted.front()->queryCoordinates();
        const auto a = start->queryCoordinates();
        const auto b = end->queryCoordinates();
        // The comparison is strict, so when both ends share one node the two distances are equal
        // and the parameter order stands.
        if (distance3(first.data(), a.data()) > distance3(first.data(), b.data()))
            std::reverse(sorted.begin(), sorted.end());
    }
    m_zNodes.assign(sorted.begin(), sorted.end());
}

void CMeshVirtualEdge::lockAllElementEdges()
{
    const int n = getNodes(nullptr);
    if (n < 2)
        return;
    std::vector<INode*> nodes(static_cast<size_t>(n), nullptr);
    getNodes(nodes.data());
    // Only neighbours in the chain are paired, and a pair without an element edge between them is
    // skipped. Five nodes give at most four locked edges.
    for (size_t i = 0; i + 1 < nodes.size(); ++i)
        if (IElementEdge* edge = getElementEdgeBetweenNodes(nodes[i], nodes[i + 1]))
            addLockedElementEdge(edge);
}

// ---- creation

// No node is made: an existing node of that id joins the own list.
INode* CMeshVirtualEdge::createNodeWithIdAtPoint(int id, const double* /*point*/)
{
    CFeWorkSpace* database = meshDatabase();
    INode* node = database ? database->findNode(id) : nullptr;
    // The node keeps whatever geometry it had, whereas createNodeAtPoint makes this edge its
    // geometry. deleteNode refuses a node whose geometry is not this edge.
    if (node)
        m_zNodes.push_back(node);
    return node;
}

INode* CMeshVirtualEdge::createNodeOnEdgeWithId(int id, const double* xyz) { return createNodeWithIdAtPoint(id, xyz); }

// The base class makes the node; this edge then becomes its geometry, which deleteNode checks
// later. The node goes to the back of the list, so callers should create nodes from start to end
// or call sortNodes afterwards.
INode* CMeshVirtualEdge::createNodeAtPoint(const double* point)
{
    INode* node = AMeshGeometry::createNodeAtPoint(point);
    if (node) {
        node->setGeometry(this);
        m_zNodes.push_back(node);
    }
    return node;
}

INode* CMeshVirtualEdge::createNodeOnEdge(const double* xyz) { return createNodeAtPoint(xyz); }

IElement* CMeshVirtualEdge::createBeam(INode* const* nodes)
{
    IElement* beam = AMeshGeometry::createBeam(nodes);
    if (beam) {
        // deleteElement accepts only elements whose owner is this edge, so the owner is set as
        // soon as the beam exists.
        beam->setOwner(static_cast<IMeshGeometry*>(this));
        m_zElements.push_back(beam);
    }
    return beam;
}

IElement* CMeshVirtualEdge::createBeamElement(INode* const* pair)
{
    if (!pair)
        return nullptr;
    // Each node that has a master scar node is replaced by it. The swap works on a local copy, so
    // the caller's pair stays unchanged.
    INode* nodes[2] = {pair[0], pair[1]};
    for (INode*& node : nodes)
        if (INode* partner = partnerOf(node))
            node = partner;
    return createBeam(nodes);
}

// ---- soft points

int CMeshVirtualEdge::queryNumSoftPoints()
{
    int n = 0;
    for (INode* node : m_zNodes)
        if (softPointOf(node))
            ++n;
    return n;
}

// Uses the same test as queryNumSoftPoints, so that count is the size the array needs.
int CMeshVirtualEdge::getSoftPoints(ISoftPoint** out)
{
    int n = 0;
    for (INode* node : m_zNodes)
        if (ISoftPoint* soft = softPointOf(node))
            out[n++] = soft;
    return n;
}

ISoftPoint* CMeshVirtualEdge::findSoftPoint(int id)
{
    CFeWorkSpace* database = meshDatabase();
    return id > 0 && database ? database->findSoftPoint(id) : nullptr;
}

// A point that is not also a node is returned without touching the list. A point already in the
// list is moved to the back instead of being entered twice: attaching A to A, B, C gives B, C, A.
ISoftPoint* CMeshVirtualEdge::attachSoftPoint(int id)
{
    ISoftPoint* point = findSoftPoint(id);
    INode* node = dynamic_cast<INode*>(point);
    if (!node)
        return point;
    auto it = std::find(m_zNodes.begin(), m_zNodes.end(), node);
    if (it != m_zNodes.end())
        m_zNodes.erase(it);
    m_zNodes.push_back(node);
    return point;
}

ISoftPoint* CMeshVirtualEdge::createSoftPointOnEdge(int id, int /*type*/, double /*t*/, const double* xyz,
                                                    const double* /*size*/, double tolerance)
{
    IMeshFace* base = nullptr;
    ITriangleMap* map = firstBaseFaceMap(&base);
    if (!map || !xyz)
        return nullptr;
    for (INode* node : m_zNodes)
        if (ISoftPoint* soft = softPointOf(node))
            if (distance3(node->queryCoordinates().data(), xyz) < 0.125 * tolerance)
                return soft;
    // The base face makes the point. It then gets its (u, v) on that face, joins the own list and
    // has its geometry set to this edge.
    ISoftPoint* soft = base->createSoftPoint(id, xyz);
    INode* node = dynamic_cast<INode*>(soft);
    if (!soft || !node)
        return nullptr;
    double uv[2] = {0.0, 0.0};
    map->ProjectPointTo2D(xyz, uv, 0);
    node->setParametricLocation(dynamic_cast<IMeshGeometry*>(base), uv);
    m_zNodes.push_back(node);
    node->setGeometry(this);
    return soft;
}

template <class Filter>
static void deleteEdgeSoftPoints(CMeshVirtualEdge& edge, NodeList& nodes, const std::vector<ISuperMeshEdge*>& superEdges,
                                 Filter filter)
{
    // The points are collected first because the second loop erases from the same list, which
    // would upset an iteration over it. Only nodes that are soft points themselves qualify, not
    // those that merely refer to one.
    std::vector<INode*> doomed;
    for (INode* node : nodes)
        if (ISoftPoint* point = node && node->isSoftPoint() ? dynamic_cast<ISoftPoint*>(node) : nullptr)
            if (filter(point))
                doomed.push_back(node);
    CFeWorkSpace* database = meshDatabase();
    for (INode* node : doomed) {
        ISoftPoint* point = dynamic_cast<ISoftPoint*>(node);
        // The id is read now because the node may be deleted before the super edges are told about
        // it.
        const int id = point->queryId();
        // Detaching comes first, as the geometry that the node reports afterwards decides whether
        // it is kept.
        node->detachFromGeometry(static_cast<IMeshGeometry*>(&edge));
        // A point that stands under a mesh vertex stays with the edge.
        if (node->queryGeometry() == static_cast<IMeshGeometry*>(&edge))
            continue;
        auto it = std::find(nodes.begin(), nodes.end(), node);
        if (it != nodes.end())
            nodes.erase(it);
        if (database)
            database->removeSoftPoint(id);
        if (node->release() == 0)
            delete node;
        for (ISuperMeshEdge* superEdge : superEdges)
            if (superEdge)
                superEdge->removeSoftPointId(id);
    }
}

void CMeshVirtualEdge::deleteSoftPoints()
{
    deleteEdgeSoftPoints(*this, m_zNodes, m_zSuperEdges, [](ISoftPoint*) { return true; });
}

void CMeshVirtualEdge::deleteSoftPointsOfType(int type)
{
    deleteEdgeSoftPoints(*this, m_zNodes, m_zSuperEdges, [type](ISoftPoint* point) { return point->queryKind() == type; });
}

// ---- deletion

int CMeshVirtualEdge::removeNode(INode* node)
{
    // Takes the first matching entry off the list and neither releases nor deletes the node. An
    // unknown node is no error. Emptying the list clears the flag, which lets placeInteriorNodes
    // fill the edge again.
    auto it = std::find(m_zNodes.begin(), m_zNodes.end(), node);
    if (it == m_zNodes.end())
        return 0;
    m_zNodes.erase(it);
    if (m_zNodes.empty())
        m_bFrozenDataLoaded = 0;
    return 0;
}

// Only an own node goes, and a frozen edge keeps its nodes except unused
// mid nodes; once deleted it also leaves the own list.
int CMeshVirtualEdge::deleteNode(INode* node)
{
    if (!node)
        return 1;
    const bool midNode = isMidNode(node);
    const bool inUse = node->queryNumElementEdges() > 0 || node->queryNumElements() > 0;
    // On a frozen edge a mid node without elements or element edges may go; one still in use is
    // refused with 1, as is every other node.
    if (isFrozen() && !(midNode && !inUse))
        return 1;
    if (node->queryGeometry() != static_cast<IMeshGeometry*>(this))
        return 1;
    const int result = AMeshGeometry::deleteNode(node);
    // The node may already be freed here. That is harmless because removeNode only compares the
    // pointer and does not follow it.
    if (result == 0)
        removeNode(node);
    return result;
}

int CMeshVirtualEdge::deleteElement(IElement* element)
{
    if (!element || element->queryOwner() != static_cast<IMeshGeometry*>(this))
        return 1;
    const int result = AMeshGeometry::deleteElement(element);
    // As in deleteNode, the list is updated only after the base class reports success, and the
    // pointer is merely compared.
    if (result == 0)
        removeElement(element);
    return result;
}

// Searched from the back, where a release of all elements starts.
int CMeshVirtualEdge::removeElement(IElement* element)
{
    auto it = std::find(m_zElements.rbegin(), m_zElements.rend(), element);
    // A reverse iterator's base lies one place behind its element, so it is advanced once before
    // conversion. For the last element this gives end() - 1, the element itself.
    if (it != m_zElements.rend())
        m_zElements.erase(std::next(it).base());
    return 0;
}

int CMeshVirtualEdge::deleteElements(bool deleteMesh)
{
    if (isFrozen())
        return 1;
    return deleteMesh ? deleteNodes(true) : 0;
}

// While boundary seeding or multiblock decomposition runs, soft points stay
// and the interval count is kept.  Every other own node leaves the list and
// is released; one that is still in use is not freed.
int CMeshVirtualEdge::deleteNodes(bool /*resetFlag*/)
{
    // Elements have to leave the list before the nodes can go; until then the call is refused with
    // 1 and nothing changes.
    if (isFrozen() || !m_zElements.empty())
        return 1;
    const bool seeding = qorRunState::isBoundarySeedingRunning() || qorRunState::isMultiblockRunning();
    try {
        // The loop runs over a copy because removeNode erases from the own list on every pass.
        std::vector<INode*> nodes(m_zNodes.begin(), m_zNodes.end());
        for (INode* node : nodes) {
            if (!node) {
                // Each call drops one null entry, and the copy holds as many nulls as the list, so
                // all of them go.
                removeNode(node);
                continue;
            }
            if (seeding && node->isSoftPoint())
                continue;
            // Taken off the list before the release, so the list does not keep a pointer to a
            // freed node.
            removeNode(node);
            if (node->release() == 0)
                delete node;
        }
        // removeNode has already cleared the flag if it emptied the list. This covers a list that
        // was empty from the start: the flag survives only if both end nodes exist and carry
        // elements.
        if (m_zNodes.empty()) {
            INode* start = nodeOf(m_pStartVertex);
            INode* end = nodeOf(m_pEndVertex);
            if (!start || !end || start->queryNumElements() == 0 || end->queryNumElements() == 0)
                m_bFrozenDataLoaded = 0;
        }
        if (!seeding)
            resetIntervals(false);
        return 0;
    } catch (int code) {
        return code;
    } catch (...) {
        qorRethrowIfNotBuilt();
        return 0;
    }
}

// ---- interior nodes

int CMeshVirtualEdge::meshRidgeCurve()
{
    try {
        return placeInteriorNodes();
    } catch (...) {
        qorRethrowIfNotBuilt();
        return 1;
    }
}

// Works out the node count, then all positions, and only then creates nodes, so a refusal during
// the first two stages leaves the edge as it was. A return of 0 can also mean that there was
// nothing to do.
int CMeshVirtualEdge::placeInteriorNodes()
{
    if (m_bFrozenDataLoaded != 0)
        return 0;
    const double length = queryLength();
    if (length < kSmallValue)
        return 1;
    if (queryNumFaces() < 1)
        return 0;
    IMeshFace* base = nullptr;
    ITriangleMap* map = firstBaseFaceMap(&base);
    int k = 0;
    if (m_iNumIntervals > 0) {
        // Intervals outnumber interior nodes by one: 4 intervals need 3 nodes.
        k = m_iNumIntervals - 1;
    } else {
        double size = 0.0;
        // The edge's own fallback size comes first; the base face is asked only if that size is
        // practically zero.
        queryFallbackSize(&size);
        if (size < kSmallValue && base)
            base->queryElementSize(&size);
        if (size < kSmallValue)
            return 1;
        // A size or length that is not a number sizes nothing.
        if (!std::isfinite(length) || !std::isfinite(size))
            return kBadInput;
        // Rounds length / size to the nearest interval count and takes one off. Length 10 with
        // size 3 gives floor(2.83) = 2 nodes, hence 3 intervals. The finite check above has to
        // precede this conversion to an integer.
        k = truncatedCount(std::floor(length / size - 1.0 + 0.5));
    }
    // An edge that needs only one interval succeeds without nodes, and the loaded flag stays
    // unset.
    if (k <= 0)
        return 0;
    // More nodes than any edge is given: refused before anything is made.
    if (k >= kMaxEdgeNodeCount)
        return QOR_GENERAL_NOT_ENOUGH_MEMORY;

    INode* start = nodeOf(m_pStartVertex);
    INode* end = nodeOf(m_pEndVertex);
    if (!base || !map || !start || !end)
        return 1;
    double uv0[2];
    double uv1[2];
    if (!get2dLocation(start, base, uv0) || !get2dLocation(end, base, uv1))
        return 1;
    // DBL_MAX in u is treated as an end without a usable location on the base face.
    if (uv0[0] == DBL_MAX || uv1[0] == DBL_MAX)
        return 1;
    const auto p0 = start->queryCoordinates();
    const auto p1 = end->queryCoordinates();

    std::vector<double> points(3 * static_cast<size_t>(k));
    std::vector<double> params(2 * static_cast<size_t>(k));
    if (isClosed()) {
        // A closed edge follows its definition points; without them it has no shape.
        if (m_zDefinitionPoints.empty())
            return 1;
        const double perimeter = closedPolygonLength();
        for (int j = 1; j <= k; ++j) {
            double* xyz = points.data() + 3 * (j - 1);
            // Divides the perimeter evenly and leaves out the starting point: with k = 3 and a
            // perimeter of 8 the nodes sit at 2, 4 and 6.
            pointAlongDefinition(static_cast<double>(j) / (k + 1) * perimeter, true, xyz);
            // Here (u, v) comes from projecting each point, whereas an open edge interpolates
            // between the locations of its ends.
            map->ProjectPointTo2D(xyz, params.data() + 2 * (j - 1), 0);
        }
    } else {
        const std::vector<double>& stored = m_zStoredParameters;
        // Stored parameters are used only if there is exactly one per node. From two nodes on, the
        // first two must also be increasing and above the small value; later ones are not checked.
        // For k = 3, {0.2, 0.5, 0.8} is taken, while {0, 0.5, 0.8} falls back to 0.25, 0.5, 0.75.
        const bool useStored = static_cast<int>(stored.size()) == k &&
                               (k < 2 || (stored[1] > stored[0] && stored[0] > kSmallValue && stored[1] > kSmallValue));
        for (int j = 1; j <= k; ++j) {
            const double t = useStored ? stored[static_cast<size_t>(j - 1)] : static_cast<double>(j) / (k + 1);
            double* xyz = points.data() + 3 * (j - 1);
            double* uv = params.data() + 2 * (j - 1);
            // Position and (u, v) use the same t. The position lies on the straight chord, not on
            // the surface.
            for (int c = 0; c < 3; ++c)
                xyz[c] = (1.0 - t) * p0[static_cast<size_t>(c)] + t * p1[static_cast<size_t>(c)];
            for (int c = 0; c < 2; ++c)
                uv[c] = (1.0 - t) * uv0[c] + t * uv1[c];
        }
    }

    IMeshGeometry* baseGeometry = dynamic_cast<IMeshGeometry*>(base);
    // Creating the nodes in rising j appends them from start to end, the order the chain relies
    // on.
    for (int j = 0; j < k; ++j) {
        INode* node = createNodeOnEdge(points.data() + 3 * j);
        if (!node)
            return 1;
        node->setParametricLocation(baseGeometry, params.data() + 2 * j);
    }
    // Set only after every node has been placed; the test at the top of the method then keeps a
    // repeated call from adding a second set.
    setFrozenDataLoaded(true);
    return 0;
}
