// The nodes of a mesh edge: its own (interior) node list, the node chain
// from the start vertex's node to the end vertex's, node, hard-point and
// beam creation, the deletions with what they reset, frozen key nodes and
// locked node pairs.
//
// A node's partner is its first link (the master scar node): a clone node
// links to the node it copies, and a collapsed tiny edge links one end node
// to the other.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <vector>

#include "CFeWorkSpace.h"
#include "CMeshEdge.h"
#include "CUtilMeshEdge.h"
#include "ERROR_assertion.h"
#include "IElement.h"
#include "IHardPoint.h"
#include "IMeshVertex.h"
#include "INode.h"
#include "ISoftPoint.h"
#include "ISuperMeshEdge.h"
#include "qorErrorReport.h"
#include "qorRunState.h"
#include "qorSurfaceAdaptiveLocalRemesh.h"
#include "qor_error.h"

namespace {

constexpr const char* kSourceFile = "meshgeometry/ind/CMeshEdge";
constexpr int kEdgeKind = 3;
// Warning code the host hears for a hard point that could not be taken where
// it was given ("Failed to get hardpoint"): its node is moved onto the edge.
constexpr int kHardPointMovedCode = 9;

void check(bool ok, int line, const char* text)
{
    if (MACH__checking_level.value() != 0 && !ok)
        ERROR_assertion_failed(kSourceFile, line, text);
}

INode* partnerOf(const INode* node) { return node ? node->queryMasterScarNode() : nullptr; }

bool isMidNode(const INode* node) { return node->isMidnode() || node->isDropMidNode(); }

// Elements or element edges still use the node.
bool isInUse(const INode* node) { return node->queryNumElementEdges() > 0 || node->queryNumElements() > 0; }

bool shareAnElement(const INode* a, const INode* b)
{
    const std::vector<IElement*> first = a->queryElementVector();
    if (first.empty())
        return false;
    const std::vector<IElement*> second = b->queryElementVector();
    for (IElement* element : first)
        if (std::find(second.begin(), second.end(), element) != second.end())
            return true;
    return false;
}

// A collapsed tiny edge: its two end nodes are one node, or one is the
// other's partner; the chain then holds that node once.
void collapseTinyChain(std::vector<INode*>& chain, INode* start, INode* end)
{
    if (start == partnerOf(end)) {
        chain.pop_back();
    } else if (end == partnerOf(start)) {
        chain.front() = end;
        chain.pop_back();
    } else if (start == end) {
        chain.pop_back();
    }
}

CFeWorkSpace* meshDatabase() { return CFeWorkSpace::hasInstance() ? CFeWorkSpace::getInstance() : nullptr; }

}  // namespace

// ---- node lists

int CMeshEdge::queryNumOwnNodes()
{
    const int own = static_cast<int>(m_zNodes.size());
    return isNodeSharingSlave() ? std::max(own, m_pMasterEdge->queryNumOwnNodes()) : own;
}

int CMeshEdge::getOwnNodes(INode** out)
{
    if (isNodeSharingSlave()) {
        const int n = m_pMasterEdge->getOwnNodes(out);
        if (n > 0 && CUtilMeshEdge::isReversedToMaster(this))
            std::reverse(out, out + n);
        return n;
    }
    return copyOwnNodes(out);
}

int CMeshEdge::copyOwnNodes(INode** out)
{
    int n = 0;
    for (INode* node : m_zNodes)
        if (node)
            out[n++] = node;
    return n;
}

void CMeshEdge::queryOwnNodes(std::vector<INode*>& out)
{
    out.clear();
    if (isNodeSharingSlave()) {
        m_pMasterEdge->queryOwnNodes(out);
        if (CUtilMeshEdge::isReversedToMaster(this))
            std::reverse(out.begin(), out.end());
        return;
    }
    out.reserve(m_zNodes.size());
    for (INode* node : m_zNodes)
        if (node)
            out.push_back(node);
}

int CMeshEdge::getElements(IElement** out)
{
    std::copy(m_zElements.begin(), m_zElements.end(), out);
    return static_cast<int>(m_zElements.size());
}

// ---- node chain

INode* CMeshEdge::chainStartNode()
{
    INode* node = nullptr;
    if (isNodeCopySlave()) {
        node = m_pStartVertex ? m_pStartVertex->queryCloneNode() : nullptr;
    } else if (isNodeSharingSlave()) {
        IMeshVertex* vertex = CUtilMeshEdge::isReversedToMaster(this) ? m_pMasterEdge->queryEndVertex()
                                                                       : m_pMasterEdge->queryStartVertex();
        node = vertex ? vertex->queryNode() : nullptr;
    } else {
        node = m_pStartVertex ? m_pStartVertex->queryNode() : nullptr;
    }
    // A master at a vertex clone meets the node the clone copies.
    if (m_pStartVertex && m_pStartVertex->isClone() && hasSlaveEdge())
        if (INode* partner = partnerOf(m_pStartVertex->queryNode()))
            node = partner;
    return node;
}

INode* CMeshEdge::chainEndNode()
{
    INode* node = nullptr;
    if (isNodeCopySlave()) {
        node = m_pEndVertex ? m_pEndVertex->queryCloneNode() : nullptr;
    } else if (isNodeSharingSlave()) {
        IMeshVertex* vertex = CUtilMeshEdge::isReversedToMaster(this) ? m_pMasterEdge->queryStartVertex()
                                                                       : m_pMasterEdge->queryEndVertex();
        node = vertex ? vertex->queryNode() : nullptr;
    } else {
        node = m_pEndVertex ? m_pEndVertex->queryNode() : nullptr;
    }
    if (m_pEndVertex && m_pEndVertex->isClone() && hasSlaveEdge())
        if (INode* partner = partnerOf(m_pEndVertex->queryNode()))
            node = partner;
    return node;
}

void CMeshEdge::buildChain(std::vector<INode*>& out, INode*& start, INode*& end)
{
    start = chainStartNode();
    end = chainEndNode();
    out.clear();
    if (isNodeSharingSlave()) {
        queryOwnNodes(out);
        if (start)
            out.insert(out.begin(), start);
    } else {
        out.reserve(m_zNodes.size() + 2);
        if (start)
            out.push_back(start);
        for (INode* node : m_zNodes)
            if (node)
                out.push_back(node);
    }
    if (end)
        out.push_back(end);
}

int CMeshEdge::queryNumChainNodes()
{
    size_t interior = m_zNodes.size();
    if (isNodeSharingSlave()) {
        std::vector<INode*> nodes;
        queryOwnNodes(nodes);
        interior = nodes.size();
    }
    return static_cast<int>(interior) + (chainStartNode() ? 1 : 0) + (chainEndNode() ? 1 : 0);
}

void CMeshEdge::queryNodeChain(std::vector<INode*>& out)
{
    INode* start = nullptr;
    INode* end = nullptr;
    buildChain(out, start, end);
    if (start && end && CUtilMeshEdge::isShort(this))
        collapseTinyChain(out, start, end);
}

int CMeshEdge::getNodeChain(INode** out)
{
    std::vector<INode*> chain;
    queryNodeChain(chain);
    std::copy(chain.begin(), chain.end(), out);
    return static_cast<int>(chain.size());
}

int CMeshEdge::getNodeChainOfPartners(bool partners, INode** out)
{
    if (!partners)
        return getNodeChain(out);
    std::vector<INode*> chain;
    INode* start = nullptr;
    INode* end = nullptr;
    buildChain(chain, start, end);
    if (start && end && CUtilMeshEdge::isShort(this)) {
        collapseTinyChain(chain, start, end);
    } else {
        if (INode* partner = partnerOf(start))
            chain.front() = partner;
        if (INode* partner = partnerOf(end))
            chain.back() = partner;
    }
    std::copy(chain.begin(), chain.end(), out);
    return static_cast<int>(chain.size());
}

int CMeshEdge::getNodes(INode** out)
{
    const int n = queryNumChainNodes();
    if (n <= 0)
        return 0;
    std::vector<INode*> chain;
    queryNodeChain(chain);
    const int m = static_cast<int>(chain.size());
    check(CUtilMeshEdge::isShort(this) || m == n, __LINE__, "iRetNodes == nNodes");
    // Quadratic meshes (and linear ones read back at their frozen order)
    // hand out the corner nodes only.
    const int order = queryElementOrder();
    const bool cornersOnly = order > 1 || order == queryFrozenElementOrder();
    int kept = 0;
    for (INode* node : chain) {
        if (cornersOnly && node && isMidNode(node))
            continue;
        if (out)
            out[kept] = node;
        ++kept;
    }
    return kept;
}

void CMeshEdge::sortNodes()
{
    if (m_zNodes.size() < 2)
        return;
    // The edge parameter is kept in the node's third size; a node without
    // one goes last.
    std::stable_sort(m_zNodes.begin(), m_zNodes.end(), [](const INode* a, const INode* b) {
        return (a ? a->queryThirdSize() : DBL_MAX) < (b ? b->queryThirdSize() : DBL_MAX);
    });
}

// ---- frozen key nodes, locked node pairs

int CMeshEdge::getFrozenKeyNodes(INode** out)
{
    if (hasMasterEdge())
        return 0;
    const int frozen = std::max(queryNumFrozenNodes(), 0);
    const int order = queryFrozenElementOrder();
    const int expected = order == 1 ? frozen : (order == 2 ? (frozen + 1) / 2 : 0);
    if (!out)
        return expected;
    int stored = 0;
    if (frozen > 0) {
        std::vector<int> ids(static_cast<size_t>(frozen), 0);
        std::vector<double> xyz(3 * static_cast<size_t>(frozen), 0.0);
        std::vector<double> parameters(static_cast<size_t>(frozen), -1.0);
        int readOrder = 0;
        getFrozenNodes(ids.data(), xyz.data(), parameters.data(), &readOrder);
        CFeWorkSpace* database = meshDatabase();
        for (int id : ids) {
            INode* node = database ? database->findNode(id) : nullptr;
            if (readOrder == 2 && (!node || isMidNode(node)))
                continue;
            // The caller's array holds the expected count.
            if (stored >= expected)
                break;
            out[stored++] = node;
        }
    }
    check(stored == expected, __LINE__, "nFrozenKeyNodes == nFrozenKeyNodesDerived");
    return stored;
}

int CMeshEdge::queryNumLockedNodePairs()
{
    if (qorSurfaceAdaptiveLocalRemesh* remesh = qorSurfaceAdaptiveLocalRemesh::queryInstance())
        return remesh->queryLockedNodePairs(queryAppId(), nullptr);
    return m_pPatchSupport ? m_pPatchSupport->queryNumLockedNodePairs(queryAppId()) : 0;
}

int CMeshEdge::getLockedNodePairs(int* pairs)
{
    if (qorSurfaceAdaptiveLocalRemesh* remesh = qorSurfaceAdaptiveLocalRemesh::queryInstance())
        return remesh->queryLockedNodePairs(queryAppId(), pairs);
    return m_pPatchSupport ? m_pPatchSupport->getLockedNodePairs(queryAppId(), pairs) : 0;
}

// ---- creation

INode* CMeshEdge::createNodeOnEdgeWithId(int id, const double* xyz) { return createNodeWithIdAtPoint(id, xyz); }

INode* CMeshEdge::createNodeOnEdge(const double* xyz) { return createNodeAtPoint(xyz); }

// A hard point the host put off the edge becomes a node on it, at the
// curve's point nearest to it, with one warning when its node is made (a
// point already made is answered as it is).
INode* CMeshEdge::createHardPointOnEdge(int id, const double* xyz)
{
    CFeWorkSpace* database = meshDatabase();
    const bool made = id > 0 && database != nullptr && database->findHardPoint(1, id) != nullptr;
    const double* at = xyz;
    double onCurve[3] = {0.0, 0.0, 0.0};
    double t = 0.0;
    if (xyz != nullptr && !made && placeHardPointOnCurve(xyz, &t, onCurve)) {
        at = onCurve;
        const double off = std::sqrt((xyz[0] - onCurve[0]) * (xyz[0] - onCurve[0]) +
                                     (xyz[1] - onCurve[1]) * (xyz[1] - onCurve[1]) +
                                     (xyz[2] - onCurve[2]) * (xyz[2] - onCurve[2]));
        char text[160];
        std::snprintf(text, sizeof text, "Hard point %d lies %g off edge %d: its node is put on the edge", id, off,
                      queryAppId());
        REPORT_WARNING(text, kHardPointMovedCode, queryAppId(), kEdgeKind);
    }
    return dynamic_cast<INode*>(createHardPoint(id, at));
}

IHardPoint* CMeshEdge::createHardPoint(int hardPointId, const double* point)
{
    IHardPoint* hardPoint = AMeshGeometry::createHardPoint(hardPointId, point);
    if (INode* node = dynamic_cast<INode*>(hardPoint)) {
        ownNode(node);
        sortNodes();
    }
    return hardPoint;
}

IHardPoint* CMeshEdge::createHardPointWithIds(int hardPointId, int nodeId, const double* point)
{
    IHardPoint* hardPoint = AMeshGeometry::createHardPointWithIds(hardPointId, nodeId, point);
    if (INode* node = dynamic_cast<INode*>(hardPoint)) {
        ownNode(node);
        sortNodes();
    }
    return hardPoint;
}

ISoftPoint* CMeshEdge::findSoftPoint(int id)
{
    CFeWorkSpace* database = meshDatabase();
    return id > 0 && database ? database->findSoftPoint(id) : nullptr;
}

ISoftPoint* CMeshEdge::attachSoftPoint(int id)
{
    ISoftPoint* point = findSoftPoint(id);
    INode* node = dynamic_cast<INode*>(point);
    if (!node)
        return point;
    auto it = std::find(m_zNodes.begin(), m_zNodes.end(), node);
    if (it != m_zNodes.end())
        m_zNodes.erase(it);
    addNode(node);
    return point;
}

IElement* CMeshEdge::createBeamElement(INode* const* pair)
{
    if (!pair)
        return nullptr;
    INode* nodes[2] = {pair[0], pair[1]};
    for (INode*& node : nodes)
        if (INode* partner = partnerOf(node))
            node = partner;
    return createBeam(nodes);
}

// ---- deletion

// Elements are searched from the back: a release of all of them runs
// from the back too, so each removal is cheap.
int CMeshEdge::removeElement(IElement* element)
{
    auto it = std::find(m_zElements.rbegin(), m_zElements.rend(), element);
    if (it != m_zElements.rend())
        m_zElements.erase(std::next(it).base());
    return 0;
}

int CMeshEdge::deleteNode(INode* node)
{
    if (isNodeSharingSlave())
        return 1;
    if (!node || node->queryGeometry() != static_cast<IMeshGeometry*>(this))
        return 1;
    // A frozen edge keeps its nodes; a node-copy slave's and unused mid
    // nodes (of either kind) may go.
    const bool midNode = node->isMidnode() || node->isDropMidNode();
    const bool inUse = node->queryNumElementEdges() > 0 || node->queryNumElements() > 0;
    if (isFrozen() && !isNodeCopySlave() && !(midNode && !inUse))
        return 1;
    // A soft point also leaves the soft-point registry, which would
    // otherwise keep naming it once it is freed.
    ISoftPoint* softPoint = node->isSoftPoint() ? dynamic_cast<ISoftPoint*>(node) : nullptr;
    const int softPointId = softPoint ? softPoint->queryId() : 0;
    const int result = AMeshGeometry::deleteNode(node);
    if (result == 0) {
        if (softPoint && CFeWorkSpace::hasInstance())
            CFeWorkSpace::getInstance()->removeSoftPoint(softPointId);
        removeNode(node);
    }
    return result;
}


int CMeshEdge::deleteElement(IElement* element)
{
    if (!element || std::find(m_zElements.rbegin(), m_zElements.rend(), element) == m_zElements.rend())
        return 1;
    const int result = AMeshGeometry::deleteElement(element);
    if (result == 0)
        removeElement(element);
    return result;
}

int CMeshEdge::deleteOwnNode(INode* node)
{
    if (!node || node->queryGeometry() != static_cast<IMeshGeometry*>(this))
        return 1;
    auto it = std::find(m_zNodes.begin(), m_zNodes.end(), node);
    const bool listed = it != m_zNodes.end();
    const auto index = listed ? it - m_zNodes.begin() : 0;
    if (listed)
        m_zNodes.erase(it);
    // Releasing goes through deleteNode, whose removeNode no longer finds it.
    const int result = node->release();
    if (result == 0)
        delete node;
    else if (listed)
        m_zNodes.insert(m_zNodes.begin() + index, node);
    return result;
}

int CMeshEdge::releaseNodesNotIn(const std::vector<INode*>& kept)
{
    if (isNodeSharingSlave())
        return 0;
    // The list is empty while nodes are released, so that each release
    // finds nothing to remove from it; what stays is put back in its order.
    NodeList nodes;
    nodes.swap(m_zNodes);
    NodeList stays;
    stays.reserve(nodes.size());
    int released = 0;
    size_t i = 0;
    try {
        for (; i < nodes.size(); ++i) {
            INode* node = nodes[i];
            if (!node)
                continue;
            const bool keep = std::binary_search(kept.begin(), kept.end(), node) ||
                              node->queryGeometry() != static_cast<IMeshGeometry*>(this) || isInUse(node);
            if (!keep && node->release() == 0) {
                delete node;
                ++released;
            } else {
                stays.push_back(node);
            }
        }
    } catch (...) {
        stays.insert(stays.end(), nodes.begin() + static_cast<std::ptrdiff_t>(i), nodes.end());
        stays.swap(m_zNodes);
        throw;
    }
    stays.swap(m_zNodes);
    return released;
}

template <class Filter>
void CMeshEdge::deleteSoftPointsIf(Filter filter)
{
    std::vector<INode*> doomed;
    for (INode* node : m_zNodes)
        if (node && node->isSoftPoint())
            if (ISoftPoint* point = dynamic_cast<ISoftPoint*>(node); point && filter(point))
                doomed.push_back(node);
    CFeWorkSpace* database = meshDatabase();
    for (INode* node : doomed) {
        ISoftPoint* point = dynamic_cast<ISoftPoint*>(node);
        const int id = point->queryId();
        node->detachFromGeometry(this);
        // A point that stands under a mesh vertex stays with the edge.
        if (node->queryGeometry() == static_cast<IMeshGeometry*>(this))
            continue;
        if (database)
            database->removeSoftPoint(id);
        // A point elements still use stays in the database.
        if (node->release() == 0)
            delete node;
        for (ISuperMeshEdge* superEdge : m_zSuperEdges)
            if (superEdge)
                superEdge->removeSoftPointId(id);
    }
}

void CMeshEdge::deleteSoftPoints()
{
    deleteSoftPointsIf([](ISoftPoint*) { return true; });
}

void CMeshEdge::deleteSoftPointsOfType(int type)
{
    deleteSoftPointsIf([type](ISoftPoint* point) { return point->queryKind() == type; });
}

int CMeshEdge::deleteElements(bool withNodes)
{
    if (isFrozen())
        return 1;
    int result = 0;
    try {
        // Released from the back: each release takes its element out of the
        // list (deleteElement), which then costs nothing.
        const MeshElementList elements(m_zElements);
        bool first = true;
        for (auto it = elements.rbegin(); it != elements.rend(); ++it) {
            IElement* element = *it;
            if (!element)
                continue;
            const int answer = element->release(withNodes);
            if (first)
                result = answer;  // the answer of the list's last element
            first = false;
            if (answer == 0) {
                auto listed = std::find(m_zElements.rbegin(), m_zElements.rend(), element);
                if (listed != m_zElements.rend())
                    *listed = nullptr;
                delete element;
            }
        }
        const bool left = std::any_of(m_zElements.begin(), m_zElements.end(), [](IElement* e) { return e; });
        m_zElements.clear();
        if (left)
            throw 1;
        if (withNodes)
            result = deleteNodes(true);
    } catch (int code) {
        return code;
    } catch (const TYX::CaeQor::Error&) {
        throw;
    } catch (...) {
    }
    return result;
}

int CMeshEdge::deleteNodes(bool resetFlag)
{
    if (isFrozen() || queryNumElements() > 0)
        return 1;
    if (isNodeSharingSlave())
        return 0;
    const bool seeding = qorRunState::isBoundarySeedingRunning() || qorRunState::isMultiblockRunning();
    if (seeding && (CUtilMeshEdge::isFreeMatchedEdge(this) || CUtilMeshEdge::isPairedFreeMatchEdge(this)))
        return 0;
    try {
        // The list is empty while nodes are released, so their removal
        // resets nothing; what stays is put back in its order.
        NodeList nodes;
        nodes.swap(m_zNodes);
        NodeList kept;
        kept.reserve(nodes.size());
        int softPoints = 0;
        bool inUse = false;
        size_t i = 0;
        try {
            for (; i < nodes.size(); ++i) {
                INode* node = nodes[i];
                if (!node)
                    continue;
                bool stays = false;
                if (seeding && node->isSoftPoint()) {
                    ++softPoints;
                    stays = true;
                } else if (node->isHardPoint()) {
                    const IHardPoint* hardPoint = dynamic_cast<IHardPoint*>(node);
                    if (hardPoint && hardPoint->queryAppId() > 0) {
                        stays = true;
                    } else if (isInUse(node)) {
                        stays = true;
                        inUse = true;
                    }
                } else {
                    stays = isInUse(node);
                }
                if (!stays && node->release() == 0)
                    delete node;
                else
                    kept.push_back(node);
            }
        } catch (...) {
            kept.insert(kept.end(), nodes.begin() + static_cast<std::ptrdiff_t>(i), nodes.end());
            kept.swap(m_zNodes);
            throw;
        }
        kept.swap(m_zNodes);
        const int left = static_cast<int>(m_zNodes.size());

        if (left > softPoints) {
            const int hostHardPoints = queryNumHostHardPoints();
            if (hostHardPoints != 0) {
                HardPointList hardPoints;
                queryHardPoints(hardPoints);
                for (IHardPoint* hardPoint : hardPoints) {
                    INode* node = dynamic_cast<INode*>(hardPoint);
                    if (!node || hardPoint->queryAppId() > 0)
                        continue;
                    if (isInUse(node))
                        inUse = true;
                    else
                        deleteOwnNode(node);
                }
            }
            for (INode* node : m_zNodes)
                if (node && node->isSoftPoint() && node->queryNumElements() > 0)
                    inUse = true;
            if (left == queryNumSoftPoints() + hostHardPoints && !inUse) {
                std::vector<IMeshEdge*> subEdges(static_cast<size_t>(std::max(queryNumSubEdges(), 1)), nullptr);
                const int n = getSubEdges(subEdges.data());
                for (int k = 0; k < n; ++k)
                    if (IMeshEdge* sub = subEdges[static_cast<size_t>(k)])
                        sub->setFrozenDataLoaded(false);
            }
        }

        if (static_cast<int>(m_zNodes.size()) <= softPoints) {
            IMeshVertex* vertices[2] = {m_pStartVertex, m_pEndVertex};
            INode* ends[2] = {nullptr, nullptr};
            for (int k = 0; k < 2; ++k)
                if (vertices[k])
                    ends[k] = isNodeCopySlave() ? vertices[k]->queryCloneNode() : vertices[k]->queryNode();
            const bool bothUsed =
                ends[0] && ends[1] && ends[0]->queryNumElements() > 0 && ends[1]->queryNumElements() > 0;
            if (bothUsed) {
                // Meshed on both sides: only an edge whose end nodes share no
                // element forgets its load and collapse.
                if (!shareAnElement(ends[0], ends[1]) && !isTinyEdgeInUse()) {
                    setFrozenDataLoaded(false);
                    if (CUtilMeshEdge::isShort(this))
                        setShortEdgeStatus(-1);
                }
            } else {
                setFrozenDataLoaded(false);
                if (!isTinyEdgeInUse())
                    setShortEdgeStatus(-1);
            }
        }

        if (!seeding)
            resetIntervals(resetFlag);
    } catch (int code) {
        return code;
    }
    return 0;
}
