/*
 * Implements a mesh node whose storage grows with use. Coordinates, the owning geometry and one
 * (u,v) location sit in the node itself, element edges sit in a pooled block, and that block's
 * header points to an extension for further locations, sizes, node links, observers and attached
 * pointers. Setters create these layers on demand, while queries test for them and return a
 * default when they are absent. release() turns down a node still in use; otherwise it lets the
 * owning geometry delete it and then unties its partners and observers through cleanupRelations().
 * releaseNodeScratchData() later strips the extension data from the workspace's nodes but keeps
 * their stored locations.
 */
#include "CNode.h"

#include <algorithm>
#include <cfloat>

#include "CFeWorkSpace.h"
#include "CNodeLine.h"
#include "IElementEdge.h"
#include "IElementFace.h"
#include "IMeshFace.h"
#include "IMeshGeometry.h"
#include "IMeshVertex.h"
#include "ISoftPoint.h"
#include "qorMeshEdits.h"
#include "qorMeshToolFactory.h"
#include "qorNodeLocation.h"
#include "qorRunState.h"
#include "qorServices.h"
#include "qor/qor_supports.h"

// ---------------------------------------------------------------- ANode

ANode::ANode(int id, double x, double y, double z) : m_adXYZ{x, y, z}, m_iId(id) { qorMeshEdits::note(); }

void ANode::queryCoordinates(double* point) const
{
    // The caller may pass the node's own array, in which case there is nothing to copy; a null
    // pointer is ignored.
    if (point && point != m_adXYZ) {
        point[0] = m_adXYZ[0];
        point[1] = m_adXYZ[1];
        point[2] = m_adXYZ[2];
    }
}

// The cast to INode reaches the overload without arguments, which this class's own overload would
// otherwise hide. The mark is written to out only when the answer is true, so a caller must not
// read it after false.
bool ANode::isHardPoint(int* out) const
{
    const bool hard = static_cast<const INode*>(this)->isHardPoint();
    if (hard && out)
        *out = queryMark();
    return hard;
}

bool ANode::isSoftPoint(int* out) const
{
    const bool soft = static_cast<const INode*>(this)->isSoftPoint();
    if (soft && out)
        *out = queryMark();
    return soft;
}

// ---------------------------------------------------------------- records

CNode::ParametricRecord::ParametricRecord() : thirdSize(DBL_MAX) {}

// The extension owns these three records. The associated object and the soft point are borrowed
// pointers and are left alone, as are the observers the vector points to.
CNode::Extension::~Extension()
{
    delete parametric;
    delete links;
    delete observers;
}

namespace {

// The geometry of an empty location slot: an address no geometry can have.
const char g_cNoLocation = 0;
// The result serves only for pointer comparison and must not be dereferenced. It differs from
// null, so a slot filled under a null geometry still counts as taken.
IMeshGeometry* noLocation()
{
    return reinterpret_cast<IMeshGeometry*>(const_cast<char*>(&g_cNoLocation));
}

// Release must be given the same size as allocation, so both derive it from the block's capacity.
// With 8-byte pointers, a capacity of 4 gives 16 + 4 * 8 = 48 bytes.
std::size_t relationsBytes(std::uint32_t capacity)
{
    return 16 + std::size_t{capacity} * sizeof(IElementEdge*);
}

// Capacity after growth: 4, 6, 8, 12, 18, 27, ...  Nearly every meshed node
// has four edges or more, so the first block holds four.
std::uint32_t grownEdgeCapacity(std::uint32_t capacity)
{
    // A block made just to carry an extension has capacity 0, so its first edge also lands here
    // and gets four slots.
    if (capacity < 4)
        return 4;
    if (capacity < 8)
        return capacity + 2;
    return capacity + capacity / 2;
}

}  // namespace

// Returns a block with at least the given number of slots, moving the content to a larger one if
// needed. A move invalidates pointers from edgeSlots() and the edge iterators, but the extension
// object stays where it is because only its pointer is carried over.
CNode::Relations* CNode::relationsWithRoom(std::uint32_t capacity)
{
    static_assert(sizeof(Relations) == 16, "the edge slots follow a 16-byte header");
    if (m_pzRelations && m_pzRelations->edgeCapacity >= capacity)
        return m_pzRelations;
    auto* fresh = static_cast<Relations*>(qorEntityPool::allocateList(relationsBytes(capacity)));
    fresh->extension = nullptr;
    fresh->edgeCount = 0;
    fresh->edgeCapacity = capacity;
    if (Relations* old = m_pzRelations) {
        fresh->extension = old->extension;
        fresh->edgeCount = old->edgeCount;
        // fresh + 1 is the address just past the header, where the slots begin. edgeSlots() still
        // reads the old block here, so m_pzRelations must not be switched until the copy is done.
        std::copy(edgeSlots(), edgeSlots() + old->edgeCount, reinterpret_cast<IElementEdge**>(fresh + 1));
        qorEntityPool::releaseList(old, relationsBytes(old->edgeCapacity));
    }
    m_pzRelations = fresh;
    return fresh;
}

// Without a block this is null, and the end iterator is null too, so loops over the edges see an
// empty range.
IElementEdge* const* CNode::edgeSlots() const
{
    return m_pzRelations ? reinterpret_cast<IElementEdge* const*>(m_pzRelations + 1) : nullptr;
}

IElementEdge** CNode::edgeSlots()
{
    return m_pzRelations ? reinterpret_cast<IElementEdge**>(m_pzRelations + 1) : nullptr;
}

CNode::Extension* CNode::extension()
{
    // Asking for zero slots accepts whatever block exists, or creates one that is just a header.
    // That lets a node without edges carry an extension.
    Relations* r = relationsWithRoom(0);
    if (!r->extension)
        r->extension = new Extension();
    return r->extension;
}

CNode::ParametricRecord* CNode::parametric()
{
    Extension* e = extension();
    if (!e->parametric)
        e->parametric = new ParametricRecord();
    return e->parametric;
}

CNode::LinkRecord* CNode::links()
{
    Extension* e = extension();
    if (!e->links)
        e->links = new LinkRecord();
    return e->links;
}

// ---------------------------------------------------------------- CNode

CNode::CNode(int id, double u, double v, IMeshGeometry* geometry)
    : ANode(id, 0.0, 0.0, 0.0), m_pzLocationGeometry(geometry), m_adLocation{u, v}
{
}

// point is read without a check and must hold three values. The location slot starts empty, so the
// first setParametricLocation() call claims it.
CNode::CNode(int id, const double* point)
    : ANode(id, point[0], point[1], point[2]), m_pzLocationGeometry(noLocation())
{
}

// Only memory is freed here; telling linked nodes and observers is the work of cleanupRelations().
// The extension goes first because its pointer is stored in the block.
CNode::~CNode()
{
    if (m_pzRelations) {
        delete m_pzRelations->extension;
        qorEntityPool::releaseList(m_pzRelations, relationsBytes(m_pzRelations->edgeCapacity));
    }
}

bool CNode::hasVirtualVertex() const
{
    // A virtual vertex is filed in the workspace under the negated node label: a node labelled 12
    // has one if vertex -12 exists. Without a workspace the answer is false.
    return CFeWorkSpace::hasInstance() && CFeWorkSpace::getInstance()->findMeshVertex(-queryLabel()) != nullptr;
}

// Returns 1, with nothing changed, when the node has a virtual vertex, is a hardline node or still
// has element edges. With an owning geometry the result of its deleteNode() is passed on, and 0
// means the node has been released.
int CNode::release()
{
    if (hasVirtualVertex())
        return 1;
    if (isHardlineNode())
        return 1;
    if (queryNumElementEdges() > 0)
        return 1;
    if (m_pzGeometry) {
        // A node on a mesh vertex is kept unless one of the conditions below allows it to be
        // unhooked. A node with a master scar node skips this test altogether.
        if (dynamic_cast<IMeshVertex*>(m_pzGeometry) && !queryMasterScarNode()) {
            qorMeshToolFactory* tools = qorMeshToolFactory::getInstance();
            const bool unhook = !tools || tools->getMeshingMode() == 10 ||
                                qorRunState::isBoundarySeedingRunning() || qorRunState::isMeshSeamingActive();
            if (!unhook)
                return 1;
        }
        // The local copy keeps the removeNode() call below aimed at the same owner even if
        // deleteNode() changes m_pzGeometry. The node is still used after deleteNode() returns 0,
        // so that call must not destroy it.
        IMeshGeometry* owner = m_pzGeometry;
        const int result = owner->deleteNode(this);
        if (result == 0) {
            // The owner's own node list must not keep a node that leaves.
            owner->removeNode(this);
            m_pzGeometry = nullptr;
            cleanupRelations();
        }
        return result;
    }
    // Links are untied before the node leaves the workspace, since the unlinking calls also update
    // the workspace's slave nodes by id.
    cleanupRelations();
    if (CFeWorkSpace::hasInstance())
        CFeWorkSpace::getInstance()->removeNode(queryId());
    return 0;
}

void CNode::cleanupRelations()
{
    if (!ext())
        return;
    if (LinkRecord* l = ext()->links) {
        if (!l->slaves.empty()) {
            // The loop runs over a copy, so a slave's reaction to losing its master cannot
            // invalidate the iteration.
            const auto slaves = l->slaves;
            for (INode* s : slaves)
                if (s)
                    s->setMasterNode(nullptr);
            l->slaves.clear();
        }
        // The master erases this node from its list and then calls setMasterNode(nullptr) on it,
        // which clears l->master. No separate reset is needed for a node the master lists.
        if (l->master)
            l->master->removeSlaveNode(this);
        if (INode* master = l->masterScar) {
            master->setSlaveScarNode(nullptr);
            setMasterScarNode(nullptr);
        }
        // The slave's setMasterScarNode(nullptr) calls back into this node and clears
        // l->slaveScar, so the pointer is held in a local. The call after it then finds nothing
        // left to undo.
        if (INode* slave = l->slaveScar) {
            slave->setMasterScarNode(nullptr);
            setSlaveScarNode(nullptr);
        }
    }
    if (ext()->observers) {
        // An observer may add or remove observers while being notified; the copy keeps this loop
        // valid.
        const auto observers = *ext()->observers;
        for (INodeObserver* o : observers)
            if (o)
                o->notifyNodeDeleted(this);
    }
}

// Each change of position is reported to qorMeshEdits. The pointer overload goes through here so
// that its changes are reported as well.
void CNode::setCoordinates(double x, double y, double z)
{
    m_adXYZ[0] = x;
    m_adXYZ[1] = y;
    m_adXYZ[2] = z;
    qorMeshEdits::note();
}

void CNode::setCoordinates(const double* point)
{
    // Null or the node's own array makes this a no-op, and no edit is noted.
    if (point && point != m_adXYZ)
        setCoordinates(point[0], point[1], point[2]);
}

void CNode::queryCoordinates(double& x, double& y, double& z) const
{
    x = m_adXYZ[0];
    y = m_adXYZ[1];
    z = m_adXYZ[2];
}

std::array<double, 3> CNode::queryCoordinates() const
{
    return {m_adXYZ[0], m_adXYZ[1], m_adXYZ[2]};
}

// ---- sizes

void CNode::setFirstSize(double size)
{
    ParametricRecord* p = parametric();
    // The smallest size wins, and zero or less means not set yet: 5, then 3, then 4 leaves 3.
    // Passing zero or less replaces a stored size, so the next call starts afresh.
    if (p->firstSize <= 0.0 || p->firstSize > size)
        p->firstSize = size;
}

double CNode::queryFirstSize() const
{
    // A scar slave reports its master's size, but only when that master has no master scar node of
    // its own. This limits the lookup to one hop, so nodes that name each other as master cannot
    // recurse endlessly.
    INode* master = queryMasterScarNode();
    if (master && !master->queryMasterScarNode())
        return master->queryFirstSize();
    return (ext() && ext()->parametric) ? ext()->parametric->firstSize : 0.0;
}

void CNode::setSecondSize(double size)
{
    ParametricRecord* p = parametric();
    // Follows the same smallest-wins rule as the first size.
    if (p->secondSize <= 0.0 || p->secondSize > size)
        p->secondSize = size;
}

double CNode::querySecondSize() const
{
    INode* master = queryMasterScarNode();
    if (master && !master->queryMasterScarNode())
        return master->querySecondSize();
    return (ext() && ext()->parametric) ? ext()->parametric->secondSize : 0.0;
}

void CNode::setThirdSize(double size)
{
    // Unlike the first two sizes, the latest value simply replaces the old one. DBL_MAX is what a
    // query returns when none was set.
    parametric()->thirdSize = size;
}

double CNode::queryThirdSize() const
{
    return (ext() && ext()->parametric) ? ext()->parametric->thirdSize : DBL_MAX;
}

void CNode::setParametricFlag()
{
    // Only a node with parametric data takes the flag.
    if ((ext() && ext()->parametric) || m_pzLocationGeometry != noLocation())
        parametric()->flag = 1;
}

bool CNode::queryParametricFlag() const
{
    return ext() && ext()->parametric && ext()->parametric->flag != 0;
}

// No mapping between nodes is kept on the node itself: the mappers hold
// their source-to-target pairs in their own tables.
INode* CNode::queryMappedNode() const
{
    return nullptr;
}

// ---- parametric locations

const CNode::Location* CNode::findLocation(const IMeshGeometry* geometry) const
{
    if (m_pzLocationGeometry == geometry)
        return nullptr;  // answered from the node's own slot by the callers
    const Extension* e = ext();
    if (!e || !e->parametric)
        return nullptr;
    // The result points into the vector, so it is valid only until another location is added.
    for (const Location& location : e->parametric->locations)
        if (location.geometry == geometry)
            return &location;
    return nullptr;
}

bool CNode::setParametricLocation(IMeshGeometry* geometry, double u, double v)
{
    // The first geometry claims the slot inside the node and later ones go to the extension's
    // list. Setting A, then B, then A again puts A in the slot, B in the list, and finally updates
    // the slot, so a geometry is not stored twice.
    if (m_pzLocationGeometry == geometry || m_pzLocationGeometry == noLocation()) {
        m_pzLocationGeometry = geometry;
        m_adLocation[0] = u;
        m_adLocation[1] = v;
        // The stored values are compared with the arguments, so a NaN coordinate yields false
        // although it was stored.
        return m_adLocation[0] == u && m_adLocation[1] == v;
    }
    Location* stored = const_cast<Location*>(findLocation(geometry));
    if (!stored) {
        auto& locations = parametric()->locations;
        locations.push_back(Location{geometry, u, v});
        stored = &locations.back();
    }
    stored->u = u;
    stored->v = v;
    return stored->u == u && stored->v == v;
}

bool CNode::setParametricLocation(IMeshGeometry* geometry, const double* uv)
{
    return setParametricLocation(geometry, uv[0], uv[1]);
}

// Looks in the node's own slot first, then in the list. When nothing is found, uv is left
// untouched.
bool CNode::findStoredParametricLocation(IMeshGeometry* geometry, double* uv) const
{
    if (m_pzLocationGeometry == geometry) {
        uv[0] = m_adLocation[0];
        uv[1] = m_adLocation[1];
        return true;
    }
    const Location* found = findLocation(geometry);
    if (!found)
        return false;
    uv[0] = found->u;
    uv[1] = found->v;
    return true;
}

bool CNode::findParametricLocation(IMeshGeometry* geometry, double* uv) const
{
    return findStoredParametricLocation(geometry, uv);
}

bool CNode::queryParametricLocation(IMeshGeometry* geometry, double* uv)
{
    // Clearing uv first gives the caller defined values if neither the lookup nor the computation
    // fills them.
    uv[0] = 0.0;
    uv[1] = 0.0;
    if (findStoredParametricLocation(geometry, uv))
        return true;
    // Nothing is stored for this geometry, so the location is computed. A geometry that is not a
    // face arrives there as null.
    return computeNode2dLocation(this, dynamic_cast<IMeshFace*>(geometry), uv);
}

bool CNode::queryParametricLocation(IMeshGeometry* geometry, double& u, double& v)
{
    double uv[2];
    const bool found = queryParametricLocation(geometry, uv);
    u = uv[0];
    v = uv[1];
    return found;
}

// ---- elements and element edges

std::vector<IElement*> CNode::queryElementVector() const
{
    std::vector<IElement*> elements;
    // Room for a typical neighbourhood, duplicates included, avoids repeated growth; larger ones
    // still work.
    elements.reserve(30);
    for (IElementEdge* const* it = beginElementEdges(); it != endElementEdges(); ++it) {
        IElementEdge* edge = *it;
        if (!edge)
            continue;
        for (IElementFace* face : edge->queryElementFaceList()) {
            if (!face)
                continue;
            // A face holds at most four elements; read them without a list.
            IElement* around[4];
            const int n = face->getElements(around);
            for (int i = 0; i < n; ++i)
                if (around[i])
                    elements.push_back(around[i]);
        }
    }
    // An element is reached through several edges and faces of the node, so duplicates must be
    // dropped, and unique() needs equal entries side by side. The resulting order follows
    // addresses, not element ids, and can differ between runs.
    std::sort(elements.begin(), elements.end());
    elements.erase(std::unique(elements.begin(), elements.end()), elements.end());
    return elements;
}

int CNode::queryNumElements() const
{
    // Each call gathers the whole element list again, so callers that also need the elements
    // should fetch the vector once.
    return static_cast<int>(queryElementVector().size());
}

// out must have room for queryNumElements() entries, as no bound is checked.
int CNode::queryElements(IElement** out) const
{
    const std::vector<IElement*> elements = queryElementVector();
    std::copy(elements.begin(), elements.end(), out);
    return static_cast<int>(elements.size());
}

int CNode::queryNumElementEdges() const
{
    return m_pzRelations ? static_cast<int>(m_pzRelations->edgeCount) : 0;
}

int CNode::queryElementEdges(IElementEdge** out) const
{
    std::copy(beginElementEdges(), endElementEdges(), out);
    return queryNumElementEdges();
}

// The copy stays valid while edges are added to or removed from the node, which the iterators
// below do not.
std::vector<IElementEdge*> CNode::queryElementEdgeVector() const
{
    return std::vector<IElementEdge*>(beginElementEdges(), endElementEdges());
}

// Iterators are plain pointers into the block. Adding an edge may move the block and removing one
// shifts the later slots, so neither may happen during a loop over them.
ElementEdgeList::const_iterator CNode::beginElementEdges() const
{
    return edgeSlots();
}

ElementEdgeList::iterator CNode::beginElementEdges()
{
    return edgeSlots();
}

ElementEdgeList::const_iterator CNode::endElementEdges() const
{
    return m_pzRelations ? edgeSlots() + m_pzRelations->edgeCount : nullptr;
}

ElementEdgeList::iterator CNode::endElementEdges()
{
    return m_pzRelations ? edgeSlots() + m_pzRelations->edgeCount : nullptr;
}

// Writes one node per element edge, in edge order, so out needs queryNumElementEdges() entries.
// Two edges to the same neighbour list it twice.
int CNode::queryAdjacentNodes(INode** out) const
{
    const std::vector<IElementEdge*> edges = queryElementEdgeVector();
    int n = 0;
    for (IElementEdge* edge : edges) {
        INode* ends[2] = {nullptr, nullptr};
        edge->getEndNodes(ends);
        // Takes the end that is not this node. If this node is neither end, the first end is
        // returned.
        out[n++] = (ends[0] == static_cast<const INode*>(this)) ? ends[1] : ends[0];
    }
    return n;
}

void CNode::addElementEdge(IElementEdge* edge)
{
    if (!edge)
        return;
    // An edge is held at most once, so repeated registration is harmless and one removal is
    // enough.
    if (std::find(beginElementEdges(), endElementEdges(), edge) != endElementEdges())
        return;
    const std::uint32_t count = m_pzRelations ? m_pzRelations->edgeCount : 0;
    const std::uint32_t capacity = m_pzRelations ? m_pzRelations->edgeCapacity : 0;
    // Growth happens only when the slots are full: the fifth edge finds count 4 and capacity 4,
    // and moves the block to 6 slots. The new slot is then addressed through edgeSlots(), which
    // already refers to the new block.
    Relations* r = count < capacity ? m_pzRelations : relationsWithRoom(grownEdgeCapacity(capacity));
    edgeSlots()[r->edgeCount++] = edge;
}

void CNode::removeElementEdge(IElementEdge* edge)
{
    if (!edge || !m_pzRelations)
        return;
    IElementEdge** first = edgeSlots();
    IElementEdge** last = first + m_pzRelations->edgeCount;
    IElementEdge** it = std::find(first, last, edge);
    if (it == last)
        return;
    // Later edges move down one slot, which keeps their order. The capacity stays, so the next
    // added edge needs no allocation.
    std::copy(it + 1, last, it);
    --m_pzRelations->edgeCount;
}

// ---- geometry

void CNode::setGeometry(IMeshGeometry* geometry)
{
    // A node with a virtual vertex keeps its geometry and the request is dropped silently.
    if (hasVirtualVertex())
        return;
    // The old geometry must drop the node from its list before the pointer changes. The new
    // geometry's list is not touched here.
    if (m_pzGeometry)
        m_pzGeometry->removeNode(this);
    m_pzGeometry = geometry;
}

void CNode::detachFromGeometry(IMeshGeometry* geometry)
{
    // A virtual vertex holds the node on its geometry, except when the node has a soft point whose
    // vertex id is 0.
    if (hasVirtualVertex()) {
        ISoftPoint* soft = querySoftPoint();
        if (!soft || soft->queryVertexId() != 0)
            return;
    }
    // The owner's node list is edited only if the caller names that owner; the pointer is cleared
    // in either case.
    if (geometry && geometry == m_pzGeometry)
        m_pzGeometry->removeNode(this);
    m_pzGeometry = nullptr;
}

void CNode::setGeometryDirect(IMeshGeometry* geometry)
{
    // Sets the pointer alone, without updating node lists or testing for a virtual vertex. Null is
    // ignored, so this cannot detach a node.
    if (geometry)
        m_pzGeometry = geometry;
}

bool CNode::isOnGeometryBelowDimension(int dimension) const
{
    // With a limit of 2, geometry of dimension 0 or 1 qualifies. A node without geometry never
    // does.
    return m_pzGeometry && m_pzGeometry->queryDimension() < dimension;
}

bool CNode::isOnVertex() const
{
    return m_pzGeometry && m_pzGeometry->queryDimension() == 0;
}

bool CNode::isMidnode() const
{
    // A midnode belongs to exactly one edge, and that edge must name it as its mid node. An end
    // node with a single edge passes the first test but not the second.
    if (queryNumElementEdges() != 1)
        return false;
    IElementEdge* edge = edgeSlots()[0];
    return edge && edge->queryMidNode() == static_cast<const INode*>(this);
}

// ---- master and slave nodes

void CNode::addSlaveNode(INode* node)
{
    if (!node)
        return;
    // Both directions are set here: the list entry on the master, then the back pointer on the
    // slave. setMasterNode() alone does not enter the node in the master's list.
    links()->slaves.push_back(node);
    node->setMasterNode(this);
}

// Sets this node's side of the link and keeps the workspace's slave nodes in step: a master enters
// the node there, null takes it out by id.
void CNode::setMasterNode(INode* node)
{
    links()->master = node;
    if (node)
        CFeWorkSpace::getInstance()->addSlaveNode(this);
    else if (CFeWorkSpace::hasInstance())
        CFeWorkSpace::getInstance()->removeSlaveNode(queryId());
}

void CNode::removeSlaveNode(INode* node)
{
    if (!node)
        return;
    auto& slaves = links()->slaves;
    auto it = std::find(slaves.begin(), slaves.end(), node);
    // A node that is not in this list keeps whatever master it has.
    if (it == slaves.end())
        return;
    slaves.erase(it);
    node->setMasterNode(nullptr);
}

bool CNode::isSlaveOf(const INode* node) const
{
    return ext() && ext()->links && ext()->links->master == node;
}

bool CNode::isSlaveNode() const
{
    return queryMasterNode() != nullptr;
}

bool CNode::hasSlaveNodes() const
{
    return queryNumSlaveNodes() > 0;
}

INode* CNode::queryMasterNode() const
{
    return (ext() && ext()->links) ? ext()->links->master : nullptr;
}

int CNode::queryNumSlaveNodes() const
{
    return (ext() && ext()->links) ? static_cast<int>(ext()->links->slaves.size()) : 0;
}

// out must have room for queryNumSlaveNodes() entries.
int CNode::querySlaveNodes(INode** out) const
{
    if (!ext() || !ext()->links)
        return 0;
    const auto& slaves = ext()->links->slaves;
    std::copy(slaves.begin(), slaves.end(), out);
    return static_cast<int>(slaves.size());
}

void CNode::setMasterScarNode(INode* node)
{
    LinkRecord* l = links();
    if (node) {
        l->masterScar = node;
        // The master records this node as its slave scar, which also enters it among the
        // workspace's slave nodes. Scar pairs should be made from this side, since
        // setSlaveScarNode() does not set the slave's pointer back.
        node->setSlaveScarNode(this);
        return;
    }
    if (CFeWorkSpace::hasInstance())
        CFeWorkSpace::getInstance()->removeSlaveNode(queryId());
    INode* previous = l->masterScar;
    // The own pointer is cleared before the former master is told. setSlaveScarNode(nullptr) does
    // not call back, so the unlinking ends there.
    l->masterScar = nullptr;
    if (previous)
        previous->setSlaveScarNode(nullptr);
}

void CNode::setSlaveScarNode(INode* node)
{
    LinkRecord* l = links();
    INode* previous = l->slaveScar;
    if (node) {
        CFeWorkSpace::getInstance()->addSlaveNode(node);
        // A replaced slave scar node is no longer a slave.
        if (previous && previous != node && CFeWorkSpace::hasInstance())
            CFeWorkSpace::getInstance()->removeSlaveNode(previous->queryId());
    } else if (previous && CFeWorkSpace::hasInstance()) {
        // Clearing the link also withdraws the former slave from the workspace, so its id must
        // still be readable at this point.
        CFeWorkSpace::getInstance()->removeSlaveNode(previous->queryId());
    }
    l->slaveScar = node;
}

INode* CNode::queryMasterScarNode() const
{
    return (ext() && ext()->links) ? ext()->links->masterScar : nullptr;
}

INode* CNode::querySlaveScarNode() const
{
    return (ext() && ext()->links) ? ext()->links->slaveScar : nullptr;
}

// ---- attached objects, observers, marks

bool CNode::isSoftPoint() const
{
    return querySoftPoint() != nullptr;
}

INodeLine* CNode::queryNodeLine() const
{
    // The node line is looked up on each call and not stored in the node. The cast is needed
    // because the lookup takes a non-const node.
    return findNodeLineOfNode(const_cast<CNode*>(this));
}

void CNode::setAssociatedObject(void* object)
{
    // The pointer is borrowed: the node neither deletes the object nor learns when it goes away.
    extension()->associated = object;
}

void* CNode::queryAssociatedObject() const
{
    return ext() ? ext()->associated : nullptr;
}

void CNode::setSoftPoint(ISoftPoint* point)
{
    extension()->softPoint = point;
}

ISoftPoint* CNode::querySoftPoint() const
{
    return ext() ? ext()->softPoint : nullptr;
}

int CNode::queryNumObservers() const
{
    return (ext() && ext()->observers) ? static_cast<int>(ext()->observers->size()) : 0;
}

void CNode::addObserver(INodeObserver* observer)
{
    if (!observer)
        return;
    Extension* e = extension();
    if (!e->observers) {
        e->observers = new std::vector<INodeObserver*, TYX::Memory::SMAlloc<INodeObserver*>>();
        e->observers->reserve(2);
    }
    // Duplicates are not filtered, so an observer added twice is notified twice when the node is
    // released.
    e->observers->push_back(observer);
}

void CNode::markNode()
{
    // A positive mark is kept; zero or a negative one becomes -999.
    if (m_iMark <= 0)
        m_iMark = -999;
}

// ---- scratch release

// The node's (u,v) on its faces and edges belong to the mesh the host reads
// back (the face node queries answer them), so they stay; sizes, links,
// observers and attached pointers go.
void CNode::releaseScratchData()
{
    Relations* r = m_pzRelations;
    if (!r || !r->extension)
        return;
    Extension* e = r->extension;
    // With listed locations the record must survive, so its other fields return to their unset
    // values by hand. Without any, the whole extension can go; the (u,v) in the node's own slot is
    // not part of it.
    if (e->parametric && !e->parametric->locations.empty()) {
        ParametricRecord* p = e->parametric;
        p->thirdSize = DBL_MAX;
        p->firstSize = 0.0;
        p->secondSize = 0.0;
        p->flag = 0;
        // Linked partners are not told. releaseNodeScratchData() visits the workspace's nodes in
        // one pass, so partners of this class drop their side too.
        delete e->links;
        e->links = nullptr;
        delete e->observers;
        e->observers = nullptr;
        e->associated = nullptr;
        e->softPoint = nullptr;
        return;
    }
    delete e;
    r->extension = nullptr;
    // A block without edges has nothing left to hold, so it goes back to the pool. The pointer
    // must be cleared because later calls test it.
    if (r->edgeCount == 0) {
        qorEntityPool::releaseList(r, relationsBytes(r->edgeCapacity));
        m_pzRelations = nullptr;
    }
}

void releaseNodeScratchData()
{
    TYX::CaeQor::IDebugSupport* debug = qorServices::getDebugSupport();
    if (debug && debug->keepNodeScratchData())
        return;
    if (!CFeWorkSpace::hasInstance())
        return;
    CFeWorkSpace* db = CFeWorkSpace::getInstance();
    std::vector<INode*>* nodes = db->queryNodeVector();
    // Other kinds of INode fail the cast and keep their data.
    for (INode* node : *nodes)
        if (CNode* plain = dynamic_cast<CNode*>(node))
            plain->releaseScratchData();
    // The vector is the caller's to delete; the nodes it lists live on.
    delete nodes;
}
