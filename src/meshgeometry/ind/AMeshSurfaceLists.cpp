// Face meshing object: node, element, loop, edge and owned-entity lists,
// meshing aids and map sides.
#include "AMeshSurface.h"
#include "AMeshSurfaceLeavingNodes.h"
#include "IMedialObject.h"

#include <algorithm>

#include "IMeshLoop.h"
#include "IMeshVertex.h"
#include "IMeshLoopFamily.h"
#include "IMeshVolume.h"
#include "IElementEdge.h"
#include "CNodeVariants.h"
#include "CShellElement.h"
#include "IElement.h"
#include "IHardPoint.h"
#include "INode.h"
#include "ISoftPoint.h"
#include "ISuperMeshEdge.h"
#include "ISpaceStrategy.h"
#include "ITriangleMap.h"
#include "CUtilMeshFace.h"
#include "SizeMap.h"
#include "SurfaceSizeControl.h"
#include "TriMapFacade.h"
#include "AbsPolyContainer.h"
#include "IMeshEdge.h"
#include "qorFaceEdgeMaps.h"
#include "qorMeshEdits.h"
#include "qorMeshFaceAdjacency.h"
#include "qorLoopTraversal.h"
#include "qorRunState.h"
#include "qorRetiredVirtualEdges.h"

namespace {

// Drops the first occurrence of an entry, keeping the order of the rest.
template <class List, class T>
void eraseFirst(List& list, T entry)
{
    auto it = std::find(list.begin(), list.end(), entry);
    if (it != list.end())
        list.erase(it);
}

// A triangle map refreshes what it knows of the face after the face's
// tessellation changed; only the facade map does so.
void refreshFaceKind(ITriangleMap* map)
{
    if (TriMapFacade* pzFacade = dynamic_cast<TriMapFacade*>(map))
        pzFacade->RefreshFaceKindFlag();
}

thread_local LeavingNodeBatch* t_pzLeavingNodes = nullptr;

}  // namespace

LeavingNodeBatch::LeavingNodeBatch(AMeshSurface* face, NodeList& list)
    : m_pzFace(face), m_zList(list), m_pzOuter(t_pzLeavingNodes)
{
    t_pzLeavingNodes = this;
}

// Every occurrence of a gathered node goes (a node listed twice left through
// both of its erasures before), the others keep their order.
LeavingNodeBatch::~LeavingNodeBatch()
{
    t_pzLeavingNodes = m_pzOuter;
    if (m_zLeaving.empty())
        return;
    std::sort(m_zLeaving.begin(), m_zLeaving.end());
    auto gone = [this](INode* node) { return std::binary_search(m_zLeaving.begin(), m_zLeaving.end(), node); };
    m_zList.erase(std::remove_if(m_zList.begin(), m_zList.end(), gone), m_zList.end());
}

bool LeavingNodeBatch::take(AMeshSurface* face, INode* node)
{
    for (LeavingNodeBatch* batch = t_pzLeavingNodes; batch != nullptr; batch = batch->m_pzOuter)
        if (batch->m_pzFace == face) {
            batch->m_zLeaving.push_back(node);
            return true;
        }
    return false;
}

INode* AMeshSurface::adoptNode(INode* node)
{
    if (node != nullptr) {
        node->setGeometry(static_cast<IMeshGeometry*>(this));
        addNode(node);
    }
    return node;
}

std::vector<IMeshLoop*> AMeshSurface::loopsOfFirstFamily()
{
    std::vector<IMeshLoop*> zLoops;
    if (m_zLoopFamilies.empty() || m_zLoopFamilies.front() == nullptr)
        return zLoops;
    IMeshLoopFamily* pzFamily = m_zLoopFamilies.front();
    zLoops.resize(static_cast<size_t>(std::max(0, pzFamily->queryNumLoops())));
    if (!zLoops.empty())
        zLoops.resize(static_cast<size_t>(std::max(0, pzFamily->getLoops(zLoops.data()))));
    return zLoops;
}

template <class F>
void AMeshSurface::forEachLoop(bool allFamilies, F visit)
{
    if (!allFamilies) {
        for (IMeshLoop* pzLoop : loopsOfFirstFamily())
            visit(pzLoop);
        return;
    }
    std::vector<IMeshLoop*> zLoops;
    for (IMeshLoopFamily* pzFamily : m_zLoopFamilies) {
        if (pzFamily == nullptr)
            continue;
        zLoops.resize(static_cast<size_t>(std::max(0, pzFamily->queryNumLoops())));
        if (zLoops.empty())
            continue;
        zLoops.resize(static_cast<size_t>(std::max(0, pzFamily->getLoops(zLoops.data()))));
        for (IMeshLoop* pzLoop : zLoops)
            visit(pzLoop);
    }
}

IMeshLoop* AMeshSurface::findSidedOuterLoop()
{
    for (IMeshLoopFamily* pzFamily : m_zLoopFamilies) {
        IMeshLoop* pzOuter = pzFamily != nullptr ? pzFamily->queryOuterLoop() : nullptr;
        if (pzOuter != nullptr && pzOuter->hasSides())
            return pzOuter;
    }
    return nullptr;
}

// A frozen face without virtual faces keeps its element edges as they
// are; otherwise each edge's parameter-plane mid-point on this face is set
// from its end nodes' (u,v), unless the caller skips that step.
void AMeshSurface::updateElementEdges(IElement* element, bool skipMidNodes)
{
    if (isFrozen() && m_zVirtualFaces.empty())
        return;
    if (skipMidNodes)
        return;
    IElementEdge* apEdges[12] = {};
    const int nEdges = std::min(element->queryNumEdges(), 12);
    if (nEdges <= 0)
        return;
    element->queryElementEdges(apEdges);
    for (int i = 0; i < nEdges; ++i) {
        if (apEdges[i] == nullptr)
            continue;
        INode* apEnds[2] = {nullptr, nullptr};
        apEdges[i]->getEndNodes(apEnds);
        double adA[2], adB[2];
        if (apEnds[0] == nullptr || apEnds[1] == nullptr ||
            !apEnds[0]->queryParametricLocation(static_cast<IMeshGeometry*>(this), adA) ||
            !apEnds[1]->queryParametricLocation(static_cast<IMeshGeometry*>(this), adB))
            continue;
        const double adMid[2] = {0.5 * (adA[0] + adB[0]), 0.5 * (adA[1] + adB[1])};
        apEdges[i]->setMidNodeUV(adMid);
    }
}

// Geometry-interface creations and deletion.
INode* AMeshSurface::createNodeWithIdAtPoint(int id, const double* point)
{
    return createNodeWithId(id, point);
}

INode* AMeshSurface::createDropMidNode(const double* point)
{
    return adoptNode(AMeshGeometry::createDropMidNode(point));
}

// As createElementOnFace for a triangle; the flag byte asks for the edge
// update, which a block-decomposed face runs only in the 2-D meshing step.
IElement* AMeshSurface::createTriaWithId(int id, INode* const* nodes, unsigned char flag)
{
    IElement* pzElement = AMeshGeometry::createTriaWithId(id, nodes, flag);
    if (pzElement == nullptr)
        return nullptr;
    pzElement->setOwner(static_cast<IMeshGeometry*>(this));
    addElement(pzElement);
    if (flag != 0)
        updateElementEdges(pzElement, isBlockDecomposed() && !qorRunState::isIn2DMeshingStep());
    return pzElement;
}

// A triangle with an automatic id; elements use master nodes only.
IElement* AMeshSurface::createTriangle(INode* const* nodes, bool updateMidNodes)
{
    INode* corners[3] = {};
    for (int k = 0; k < 3; ++k) {
        corners[k] = nodes[k];
        if (corners[k] != nullptr && corners[k]->isSlaveNode() && corners[k]->queryMasterNode() != nullptr)
            corners[k] = corners[k]->queryMasterNode();
    }
    for (int k = 0; k < 3; ++k)
        if (nodes[k] == nullptr || nodes[k] == nodes[(k + 1) % 3] || corners[k] == corners[(k + 1) % 3])
            return nullptr;
    IElement* pzElement = AMeshGeometry::createTria(corners, 0);
    if (pzElement == nullptr)
        return nullptr;
    pzElement->setOwner(static_cast<IMeshGeometry*>(this));
    addElement(pzElement);
    if (updateMidNodes)
        updateElementEdges(pzElement, isBlockDecomposed() && !qorRunState::isIn2DMeshingStep());
    return pzElement;
}

// Only a node of this face is deleted here.
int AMeshSurface::deleteNode(INode* node)
{
    if (node == nullptr || node->queryGeometry() != static_cast<IMeshGeometry*>(this))
        return 1;
    const int iResult = AMeshGeometry::deleteNode(node);
    if (iResult != 0)
        return iResult;
    if (!LeavingNodeBatch::take(this, node))
        eraseFirst(m_zNodes, node);
    return 0;
}

void AMeshSurface::giveElementSize(ITriangleMap* map)
{
    double dSize = 0.0;
    queryElementSize(&dSize);
    map->SetTargetSize(dSize);
}

// Node creation: the geometry part makes the node, the face takes it.
INode* AMeshSurface::createNodeWithId(int id, const double* point)
{
    return adoptNode(AMeshGeometry::createNodeWithId(id, point[0], point[1], point[2]));
}

INode* AMeshSurface::createNode(double x, double y, double z)
{
    return adoptNode(AMeshGeometry::createNode(x, y, z));
}

INode* AMeshSurface::createNodeAtPoint(const double* point)
{
    return adoptNode(AMeshGeometry::createNodeAtPoint(point));
}

void AMeshSurface::deleteMeshingAids()
{
    delete m_pzSizeControl;
    m_pzSizeControl = nullptr;
    deleteSizeMap();
    if (m_pzTriMap != m_pzLoadedTriMap)
        delete m_pzTriMap;
    delete m_pzLoadedTriMap;
    m_pzTriMap = nullptr;
    m_pzLoadedTriMap = nullptr;
    // Without its map the face is loaded and flattened again when a later
    // request meshes it.
    m_iFlattenResult = -1;
    deleteSpaceStrategy();
    delete m_pzAuxObject;
    m_pzAuxObject = nullptr;
    // A face re-meshed after its aids were released builds a fresh medial
    // object.
    delete m_pzMedialObject;
    m_pzMedialObject = nullptr;
}

INode* AMeshSurface::createHardlineNode(int id, const double* point)
{
    return adoptNode(AMeshGeometry::createHardlineNode(id, point));
}

IHardPoint* AMeshSurface::createHardPoint(int hardPointId, const double* point)
{
    IHardPoint* pzPoint = AMeshGeometry::createHardPoint(hardPointId, point);
    adoptNode(dynamic_cast<INode*>(pzPoint));
    return pzPoint;
}

ISoftPoint* AMeshSurface::createSoftPoint(int id, const double* point)
{
    queryAppId();
    ISoftPoint* pzPoint = AMeshGeometry::createSoftPoint(id, point);
    adoptNode(dynamic_cast<INode*>(pzPoint));
    return pzPoint;
}

int AMeshSurface::countSoftPointsOfKind(int kind)
{
    int n = 0;
    for (INode* pzNode : m_zNodes) {
        ISoftPoint* pzPoint = dynamic_cast<ISoftPoint*>(pzNode);
        if (pzPoint != nullptr && pzPoint->queryKind() == kind)
            ++n;
    }
    return n;
}

int AMeshSurface::countSoftPoints()
{
    int n = 0;
    for (INode* pzNode : m_zNodes)
        if (pzNode->isSoftPoint())
            ++n;
    return n;
}

// Soft points stand at the front of the node list: the copy stops at the
// first node that is not one.
int AMeshSurface::getSoftPointsOfKind(int kind, ISoftPoint** out)
{
    int n = 0;
    for (INode* pzNode : m_zNodes) {
        ISoftPoint* pzPoint = dynamic_cast<ISoftPoint*>(pzNode);
        if (pzPoint == nullptr)
            break;
        if (pzPoint->queryKind() == kind)
            out[n++] = pzPoint;
    }
    return n;
}

int AMeshSurface::getSoftPoints(ISoftPoint** out)
{
    int n = 0;
    for (INode* pzNode : m_zNodes) {
        ISoftPoint* pzPoint = dynamic_cast<ISoftPoint*>(pzNode);
        if (pzPoint == nullptr)
            break;
        out[n++] = pzPoint;
    }
    return n;
}

// Only an element of this face is deleted.  A triangle first unhooks the
// triangle paired with it, so that nothing keeps pointing at it.
int AMeshSurface::deleteElement(IElement* element)
{
    if (element == nullptr || element->queryOwner() != static_cast<IMeshGeometry*>(this))
        return 1;
    if (element->queryNeutralType() == 1)
        if (CShellElement* pzShell = dynamic_cast<CShellElement*>(element))
            if (CShellElement* pzPaired = pzShell->getPairedTria())
                if (pzPaired->getPairedTria() == pzShell)
                    pzPaired->setPairedTria(nullptr);
    const int iResult = AMeshGeometry::deleteElement(element);
    if (iResult != 0)
        return iResult;
    eraseFirst(m_zElements, element);
    qorMeshEdits::note();
    return 0;
}

// The loaded map becomes current again (a replacement is deleted), and the
// facet nodes lose their sizes.  The size map goes with the map it was made
// over.
void AMeshSurface::resetTriangleMap()
{
    if (m_pzTriMap != m_pzLoadedTriMap) {
        deleteSizeMap();
        releaseTriangleMap(m_pzTriMap);
    }
    m_pzTriMap = m_pzLoadedTriMap;
    if (m_pzTriMap != nullptr)
        giveElementSize(m_pzTriMap);
    CUtilMeshFace::resetFaceNodeSizes(this);
}

void AMeshSurface::deleteSpaceStrategy()
{
    delete m_pzSpaceStrategy;
    m_pzSpaceStrategy = nullptr;
    m_pzStrategyMap = nullptr;
}

// A strategy made over the released map would read it after it is gone:
// it goes with it, and the face's next meshing chooses a new one.
void AMeshSurface::releaseTriangleMap(ITriangleMap* map)
{
    if (map != nullptr && map == m_pzStrategyMap)
        deleteSpaceStrategy();
    delete map;
}

void AMeshSurface::deleteSizeMap()
{
    delete m_pzSizeMap;
    m_pzSizeMap = nullptr;
}

void AMeshSurface::notifyTessellationChanged()
{
    m_iStateBits |= 0x200u;
    refreshFaceKind(m_pzLoadedTriMap);
    if (m_pzTriMap != m_pzLoadedTriMap)
        refreshFaceKind(m_pzTriMap);
}

int AMeshSurface::queryNumNodes() const
{
    return static_cast<int>(m_zNodes.size());
}

int AMeshSurface::getNodes(INode** out)
{
    std::copy(m_zNodes.begin(), m_zNodes.end(), out);
    return static_cast<int>(m_zNodes.size());
}

void AMeshSurface::getCornerNodeVector(std::vector<INode*>& out)
{
    out.resize(static_cast<size_t>(getCornerNodes(nullptr)));
    if (!out.empty())
        getCornerNodes(out.data());
}

// Corner nodes are those that are neither mid-side nor dropped mid-nodes;
// with a null output only their number.
int AMeshSurface::getCornerNodes(INode** out)
{
    int n = 0;
    for (INode* pzNode : m_zNodes) {
        if (pzNode->isMidnode() || pzNode->isDropMidNode())
            continue;
        if (out != nullptr)
            out[n] = pzNode;
        ++n;
    }
    return n;
}

// Loop nodes are counted over the single loop family; -1 with several.
int AMeshSurface::estimateNumLoopNodes()
{
    if (m_zLoopFamilies.size() > 1)
        return -1;
    int nTotal = 0;
    forEachLoop(false, [&nTotal](IMeshLoop* loop) { nTotal += countLoopNodes(loop, true); });
    return nTotal;
}

// The boundary nodes gathered, their number; the estimate itself when
// gathering fails.  The estimate leaves short edges out, so the gathering
// gets room for every loop node (the gathered list can be longer).
int AMeshSurface::queryNumLoopNodes()
{
    const int nEstimate = estimateNumLoopNodes();
    if (nEstimate < 1)
        return 0;
    try {
        int nRoom = 0;
        forEachLoop(false, [&nRoom](IMeshLoop* loop) { nRoom += countLoopNodes(loop, false); });
        std::vector<INode*> zNodes(static_cast<size_t>(std::max(nEstimate, nRoom)), nullptr);
        return getBoundaryNodes(zNodes.data());
    } catch (...) {
        return nEstimate;
    }
}

// The filtered nodes of every loop one after the other; a loop without a
// node is a failure (code 28).
int AMeshSurface::getLoopNodes(INode** out)
{
    if (m_zLoopFamilies.size() > 1)
        return -1;
    int nTotal = 0;
    forEachLoop(false, [&nTotal, out](IMeshLoop* loop) {
        countLoopNodes(loop, false);
        const int n = getLoopNodesFiltered(loop, out + nTotal);
        if (n <= 0)
            throw 28;
        nTotal += n;
    });
    return nTotal;
}

int AMeshSurface::getHardPoints(IHardPoint** out)
{
    int n = 0;
    for (INode* pzNode : m_zNodes)
        if (CHardPoint* pzPoint = dynamic_cast<CHardPoint*>(pzNode))
            out[n++] = pzPoint;
    return n;
}

// Mode 0: own hard-point nodes, else host hard points of a bounding edge;
// 1: nodes only; -1: edges only.
bool AMeshSurface::hasHardPoints(int mode)
{
    if (mode != 0 && mode != 1 && mode != -1)
        return false;
    if (mode != -1)
        for (INode* pzNode : m_zNodes)
            if (pzNode->isHardPoint())
                return true;
    if (mode == 1)
        return false;
    for (ITopology* pzBound : queryBounds())
        if (IMeshEdge* pzEdge = dynamic_cast<IMeshEdge*>(pzBound))
            if (pzEdge->queryNumHostHardPoints() > 0)
                return true;
    return false;
}

int AMeshSurface::queryNumElements()
{
    return static_cast<int>(m_zElements.size());
}

void AMeshSurface::getElementVector(std::vector<IElement*>& out)
{
    out.clear();
    out.reserve(m_zElements.size());
    out.insert(out.end(), m_zElements.begin(), m_zElements.end());
}

int AMeshSurface::getElements(IElement** out)
{
    std::copy(m_zElements.begin(), m_zElements.end(), out);
    return static_cast<int>(m_zElements.size());
}

int AMeshSurface::queryNumLoopFamilies()
{
    return static_cast<int>(m_zLoopFamilies.size());
}

// Loops are those of the first family; a face without a family has none.
int AMeshSurface::queryNumLoops()
{
    if (m_zLoopFamilies.empty() || m_zLoopFamilies.front() == nullptr)
        return 0;
    return m_zLoopFamilies.front()->queryNumLoops();
}

int AMeshSurface::getLoops(IMeshLoop** out)
{
    if (m_zLoopFamilies.empty() || m_zLoopFamilies.front() == nullptr)
        return 0;
    return m_zLoopFamilies.front()->getLoops(out);
}

int AMeshSurface::getLoopFamilies(IMeshLoopFamily** out)
{
    int n = 0;
    for (IMeshLoopFamily* pzFamily : m_zLoopFamilies)
        if (pzFamily != nullptr)
            out[n++] = pzFamily;
    return n;
}

void AMeshSurface::addLoopFamily(IMeshLoopFamily* family)
{
    if (family == nullptr)
        return;
    m_zLoopFamilies.push_back(family);
    family->setFace(this);
}

// Bounding edges are the bounds of the topology part that are mesh edges.
int AMeshSurface::queryNumEdges()
{
    int n = 0;
    for (ITopology* pzBound : queryBounds())
        if (dynamic_cast<IMeshEdge*>(pzBound) != nullptr)
            ++n;
    return n;
}

int AMeshSurface::getEdges(IMeshEdge** out)
{
    int n = 0;
    for (ITopology* pzBound : queryBounds())
        if (IMeshEdge* pzEdge = dynamic_cast<IMeshEdge*>(pzBound))
            out[n++] = pzEdge;
    return n;
}

void AMeshSurface::getEdgeVector(std::vector<IMeshEdge*>& out)
{
    out.clear();
    out.reserve(queryBounds().size());
    for (ITopology* pzBound : queryBounds())
        if (IMeshEdge* pzEdge = dynamic_cast<IMeshEdge*>(pzBound))
            out.push_back(pzEdge);
}

// The edge bounds the face and the face uses the edge.
void AMeshSurface::addEdge(IMeshEdge* edge)
{
    ITopology* pzEdge = dynamic_cast<ITopology*>(edge);
    if (pzEdge == nullptr)
        return;
    addBound(pzEdge);
    pzEdge->addUse(static_cast<ITopology*>(this));
}

int AMeshSurface::queryNumVolumes()
{
    return queryNumUses();
}

int AMeshSurface::getVolumes(IMeshVolume** out)
{
    int n = 0;
    for (ITopology* pzUse : queryUses())
        if (IMeshVolume* pzVolume = dynamic_cast<IMeshVolume*>(pzUse))
            out[n++] = pzVolume;
    return n;
}

void AMeshSurface::addVolume(IMeshVolume* volume)
{
    if (ITopology* pzVolume = dynamic_cast<ITopology*>(volume))
        addUse(pzVolume);
}

ITriangleMap* AMeshSurface::getTriangleMap()
{
    return m_pzTriMap;
}

// The current map is replaced; the previous one goes unless it is the
// loaded map.  The size map made over the previous map goes in every case,
// the loaded map's too: a later size query must read the new map (the next
// request makes one over it), never the old one.  Storing the map the face
// already holds changes nothing (deleting it first would leave the face
// with a freed map).
void AMeshSurface::setTriangleMap(ITriangleMap* map)
{
    if (map == m_pzTriMap)
        return;
    deleteSizeMap();
    if (m_pzTriMap != m_pzLoadedTriMap)
        releaseTriangleMap(m_pzTriMap);
    m_pzTriMap = map;
    if (map != nullptr)
        giveElementSize(map);
}

ITriangleMap* AMeshSurface::getLoadedTriangleMap()
{
    return m_pzLoadedTriMap;
}

void AMeshSurface::setLoadedTriangleMap(ITriangleMap* map)
{
    m_pzLoadedTriMap = map;
    if (map != nullptr)
        giveElementSize(map);
}

// Meshing aids.
MeshFaceAttachment* AMeshSurface::getAuxObject()
{
    return m_pzAuxObject;
}

void AMeshSurface::setAuxObject(MeshFaceAttachment* object)
{
    m_pzAuxObject = object;
}

// A face whose meshing aids a finished request released gets a fresh size
// control when it is meshed again.
SurfaceSizeControl* AMeshSurface::getSizeControl()
{
    if (m_pzSizeControl == nullptr)
        m_pzSizeControl = new SurfaceSizeControl(this);
    return m_pzSizeControl;
}

// Made on first request from the current triangle map and the size control.
SizeMap* AMeshSurface::getSizeMap()
{
    if (m_pzSizeMap == nullptr && m_pzTriMap != nullptr && getSizeControl() != nullptr)
        m_pzSizeMap = new SizeMap(m_pzTriMap, m_pzSizeControl);
    return m_pzSizeMap;
}

void AMeshSurface::rebuildSizeMap()
{
    deleteSizeMap();
    getSizeMap();
}

bool AMeshSurface::hasEdge(IMeshEdge* edge)
{
    ITopology* pzEdge = dynamic_cast<ITopology*>(edge);
    if (pzEdge == nullptr)
        return false;
    const TopologyList& zBounds = queryBounds();
    return std::find(zBounds.begin(), zBounds.end(), pzEdge) != zBounds.end();
}

ISpaceStrategy* AMeshSurface::getSpaceStrategy()
{
    return m_pzSpaceStrategy;
}

void AMeshSurface::setSpaceStrategy(ISpaceStrategy* strategy)
{
    if (m_pzSpaceStrategy != strategy) {
        delete m_pzSpaceStrategy;
        m_pzStrategyMap = strategy != nullptr ? m_pzTriMap : nullptr;
    }
    m_pzSpaceStrategy = strategy;
}

int AMeshSurface::ensureOuterLoops()
{
    int iResult = 0;
    for (IMeshLoopFamily* pzFamily : m_zLoopFamilies)
        if (pzFamily != nullptr && pzFamily->queryOuterLoop() == nullptr)
            iResult = setOuterLoopFrom2DTesselation() ? 1 : 0;
    return iResult;
}

// The sense in the first loop that holds the edge; 0 when none does, -1
// with several loop families.
int AMeshSurface::queryEdgeSense(IMeshEdge* edge)
{
    if (m_zLoopFamilies.size() > 1)
        return -1;
    for (IMeshLoop* pzLoop : loopsOfFirstFamily())
        if (pzLoop->containsEdge(edge))
            return pzLoop->queryEdgeSense(edge);
    return 0;
}

void AMeshSurface::addNode(INode* node)
{
    m_zNodes.push_back(node);
}

// Split edges of the block decomposition (referenced, not owned).
int AMeshSurface::queryNumSplitEdges()
{
    return static_cast<int>(m_zSplitEdges.size());
}

void AMeshSurface::addSplitEdge(IMeshVertex* vertex)
{
    m_zSplitEdges.push_back(vertex);
}

void AMeshSurface::addSplitEdges(int n, IMeshVertex* const* vertices)
{
    for (int i = 0; i < n; ++i)
        m_zSplitEdges.push_back(vertices[i]);
}

void AMeshSurface::clearSplitEdges()
{
    if (!m_zSplitEdges.empty())
        m_zSplitEdges.clear();
}

int AMeshSurface::getSplitEdges(IMeshVertex** out)
{
    std::copy(m_zSplitEdges.begin(), m_zSplitEdges.end(), out);
    return static_cast<int>(m_zSplitEdges.size());
}

int AMeshSurface::queryNumLatestSplitEdges()
{
    return static_cast<int>(m_zLatestSplitEdges.size());
}

void AMeshSurface::addLatestSplitEdge(IMeshVertex* vertex)
{
    m_zLatestSplitEdges.push_back(vertex);
}

void AMeshSurface::addLatestSplitEdges(int n, IMeshVertex* const* vertices)
{
    for (int i = 0; i < n; ++i)
        m_zLatestSplitEdges.push_back(vertices[i]);
}

void AMeshSurface::clearLatestSplitEdges()
{
    if (!m_zLatestSplitEdges.empty())
        m_zLatestSplitEdges.clear();
}

int AMeshSurface::getLatestSplitEdges(IMeshVertex** out)
{
    std::copy(m_zLatestSplitEdges.begin(), m_zLatestSplitEdges.end(), out);
    return static_cast<int>(m_zLatestSplitEdges.size());
}

// The flag tells whether the edge was in the list; the other entries keep
// their order.
void AMeshSurface::removeLatestSplitEdge(IMeshVertex* vertex, bool* removed)
{
    *removed = false;
    auto it = std::find(m_zLatestSplitEdges.begin(), m_zLatestSplitEdges.end(), vertex);
    if (it == m_zLatestSplitEdges.end())
        return;
    *removed = true;
    std::vector<IMeshVertex*> zOthers;
    zOthers.reserve(m_zLatestSplitEdges.size());
    for (IMeshVertex* pzVertex : m_zLatestSplitEdges)
        if (pzVertex != vertex)
            zOthers.push_back(pzVertex);
    m_zLatestSplitEdges.swap(zOthers);
}

// Virtual edges (owned).
int AMeshSurface::queryNumVirtualEdges()
{
    return static_cast<int>(m_zVirtualEdges.size());
}

int AMeshSurface::getVirtualEdges(IMeshEdge** out)
{
    std::copy(m_zVirtualEdges.begin(), m_zVirtualEdges.end(), out);
    return static_cast<int>(m_zVirtualEdges.size());
}

void AMeshSurface::addVirtualEdges(int n, IMeshEdge* const* edges)
{
    for (int i = 0; i < n; ++i) {
        // A removed edge listed again is owned by the list once more.
        qorUnretireVirtualEdge(this, edges[i]);
        m_zVirtualEdges.push_back(edges[i]);
    }
}

void AMeshSurface::deleteVirtualEdges()
{
    for (IMeshEdge* pzEdge : m_zVirtualEdges)
        delete pzEdge;
    m_zVirtualEdges.clear();
}

// Ridge curves (owned).
int AMeshSurface::queryNumRidgeCurves()
{
    return static_cast<int>(m_zRidgeCurves.size());
}

int AMeshSurface::getRidgeCurves(IMeshEdge** out)
{
    std::copy(m_zRidgeCurves.begin(), m_zRidgeCurves.end(), out);
    return static_cast<int>(m_zRidgeCurves.size());
}

void AMeshSurface::addRidgeCurves(int n, IMeshEdge* const* curves)
{
    for (int i = 0; i < n; ++i)
        m_zRidgeCurves.push_back(curves[i]);
}

void AMeshSurface::deleteRidgeCurves()
{
    for (IMeshEdge* pzCurve : m_zRidgeCurves)
        delete pzCurve;
    m_zRidgeCurves.clear();
}

// Virtual faces (owned).
// Each block first leaves the edges it bounds: an edge outlives the block
// and may not list a freed face.
void AMeshSurface::deleteVirtualFaces()
{
    std::vector<IMeshEdge*> zEdges;
    for (IMeshFace* pzFace : m_zVirtualFaces) {
        if (pzFace == nullptr)
            continue;
        pzFace->getEdgeVector(zEdges);
        for (IMeshEdge* pzEdge : zEdges)
            if (pzEdge != nullptr)
                pzEdge->removeFace(pzFace);
        delete pzFace;
    }
    m_zVirtualFaces.clear();
}

int AMeshSurface::queryNumVirtualFaces()
{
    return static_cast<int>(m_zVirtualFaces.size());
}

int AMeshSurface::getVirtualFaces(IMeshFace** out)
{
    std::copy(m_zVirtualFaces.begin(), m_zVirtualFaces.end(), out);
    return static_cast<int>(m_zVirtualFaces.size());
}

void AMeshSurface::addVirtualFaces(int n, IMeshFace* const* faces)
{
    queryAppId();
    for (int i = 0; i < n; ++i) {
        // A kept block listed again is owned by the list once more.
        qorUnretireVirtualFace(this, faces[i]);
        m_zVirtualFaces.push_back(faces[i]);
    }
}

void AMeshSurface::removeVirtualEdge(IMeshEdge* edge)
{
    if (edge == nullptr || !edge->isVirtual())
        return;
    m_zVirtualEdges.erase(std::remove(m_zVirtualEdges.begin(), m_zVirtualEdges.end(), edge), m_zVirtualEdges.end());
}

void AMeshSurface::removeRidgeCurve(IMeshEdge* curve)
{
    m_zRidgeCurves.erase(std::remove(m_zRidgeCurves.begin(), m_zRidgeCurves.end(), curve), m_zRidgeCurves.end());
}

void AMeshSurface::clearVirtualEdges()
{
    m_zVirtualEdges.clear();
}

// Emptied without deleting; the ridge curves count as cleared (status 2).
void AMeshSurface::clearRidgeCurves()
{
    m_zRidgeCurves.clear();
    m_iRidgeCurveStatus = 2;
}

void AMeshSurface::removeVirtualFace(IMeshFace* face)
{
    if (face == nullptr || !face->isVirtual())
        return;
    m_zVirtualFaces.erase(std::remove(m_zVirtualFaces.begin(), m_zVirtualFaces.end(), face), m_zVirtualFaces.end());
}

void AMeshSurface::enforceLoopMinimumIntervals()
{
    forEachLoop(false, [](IMeshLoop* loop) { loop->enforceMinimumIntervals(); });
}

void AMeshSurface::splitRepeatedLoopVertices()
{
    if ((m_iStateBits & 0x200u) == 0)
        return;
    forEachLoop(true, [](IMeshLoop* loop) { loop->splitRepeatedVertices(); });
}

// Map sides: the super edges of the outer loop of a loop family.  A stored
// answer (state 1 or above: yes, 0: no) wins; state -2 stores the answer
// once computed.
bool AMeshSurface::hasMapSides()
{
    if (m_iMapSideState > 0)
        return true;
    if (m_iMapSideState == 0)
        return false;
    const bool bHas = findSidedOuterLoop() != nullptr;
    if (m_iMapSideState == -2)
        m_iMapSideState = bHas ? 1 : 0;
    return bHas;
}

int AMeshSurface::getMapSides(ISuperMeshEdge** out)
{
    IMeshLoop* pzLoop = findSidedOuterLoop();
    return pzLoop != nullptr ? pzLoop->getSides(out) : 0;
}

int AMeshSurface::chooseDrivingSides(IMeshEdge* /*edge*/)
{
    IMeshLoop* pzLoop = findSidedOuterLoop();
    ISuperMeshEdge* apDriving[2] = {nullptr, nullptr};
    return pzLoop != nullptr ? pzLoop->chooseDrivingSides(apDriving) : 0;
}

// Side i faces side (i + 2) mod 4.
ISuperMeshEdge* AMeshSurface::getOppositeMapSide(ISuperMeshEdge* side)
{
    ISuperMeshEdge* apSides[4] = {nullptr, nullptr, nullptr, nullptr};
    const int nSides = getMapSides(apSides);
    for (int i = 0; i < nSides && i < 4; ++i)
        if (apSides[i] == side)
            return apSides[(i + 2) % 4];
    return nullptr;
}

void AMeshSurface::resetMapSides()
{
    for (IMeshLoopFamily* pzFamily : m_zLoopFamilies) {
        IMeshLoop* pzOuter = pzFamily != nullptr ? pzFamily->queryOuterLoop() : nullptr;
        if (pzOuter != nullptr && pzOuter->hasSides())
            pzOuter->setSides(nullptr);
    }
}

// Host ids by slot; empty slots leave their output entry untouched.
int AMeshSurface::getCornerIds(int* out)
{
    int n = 0;
    for (int i = 0; i < 4; ++i)
        if (m_apCorners[i] != nullptr) {
            out[i] = m_apCorners[i]->queryAppId();
            ++n;
        }
    return n;
}

// Mapped corners: the non-null entries among the first n (4 when n <= 0)
// go to the slot of their index; the other slots stay.
void AMeshSurface::setCorners(IMeshVertex* const* corners, int n)
{
    const int nSlots = (n <= 0 || n > 4) ? 4 : n;
    for (int i = 0; i < nSlots; ++i)
        if (corners[i] != nullptr)
            m_apCorners[i] = corners[i];
}

int AMeshSurface::getCorners(IMeshVertex** out)
{
    int n = 0;
    for (IMeshVertex* pzCorner : m_apCorners)
        if (pzCorner != nullptr)
            out[n++] = pzCorner;
    return n;
}

bool AMeshSurface::isThreeSidedMapFace()
{
    if (m_zLoopFamilies.size() > 1)
        return false;
    if (queryNumLoops() > 1)
        return false;
    ISuperMeshEdge* apSides[4] = {nullptr, nullptr, nullptr, nullptr};
    IMeshLoop* pzLoop = findSidedOuterLoop();
    return pzLoop != nullptr && pzLoop->getSides(apSides) == 3;
}

// Three sides: two of the three counts equal; four sides: opposite sides
// equal.
bool AMeshSurface::areSideIntervalsMatched()
{
    try {
        if (!hasMapSides())
            return false;
        ISuperMeshEdge* apSides[4] = {nullptr, nullptr, nullptr, nullptr};
        const int nSides = getMapSides(apSides);
        int aiCounts[4] = {0, 0, 0, 0};
        for (int i = 0; i < nSides && i < 4; ++i)
            aiCounts[i] = apSides[i]->computeIntervalSum();
        if (nSides == 3)
            return aiCounts[0] == aiCounts[1] || aiCounts[1] == aiCounts[2] || aiCounts[0] == aiCounts[2];
        if (nSides == 4)
            return aiCounts[0] == aiCounts[2] && aiCounts[1] == aiCounts[3];
        return false;
    } catch (...) {
        return false;
    }
}

void AMeshSurface::refreshMapSides()
{
    ISuperMeshEdge* apSides[4] = {nullptr, nullptr, nullptr, nullptr};
    const int nSides = getMapSides(apSides);
    for (int i = 0; i < nSides && i < 4; ++i) {
        apSides[i]->releaseEdgeIntervals(true);
        apSides[i]->queryIntervalStatus(true);
    }
}

bool AMeshSurface::hasMappedHoles()
{
    for (IMeshLoop* pzLoop : loopsOfFirstFamily())
        if (pzLoop->hasEdgeWithHostIntervals())
            return true;
    return false;
}

void AMeshSurface::addEdgeById(int id, IMeshEdge* edge)
{
    addEdgeToIdMap(m_zEdgesById, id, edge);
}

IMeshEdge* AMeshSurface::findEdgeById(int id)
{
    return findEdgeInIdMap(m_zEdgesById, id);
}

void AMeshSurface::setEdgeValue(IMeshEdge* edge, int value)
{
    setEdgeValueInIdMap(m_zEdgeValues, edge, value);
}

int AMeshSurface::queryEdgeValue(IMeshEdge* edge)
{
    return getEdgeValueFromIdMap(m_zEdgeValues, edge);
}

void AMeshSurface::setPatchObject(MeshFaceAttachment* object)
{
    m_pzPatchObject = object;
}

void AMeshSurface::clearEdgesById()
{
    m_zEdgesById.clear();
}

void AMeshSurface::clearEdgeValues()
{
    m_zEdgeValues.clear();
}

MeshFaceAttachment* AMeshSurface::getPatchObject()
{
    return m_pzPatchObject;
}

// A quadrilateral with the host's id, owned by the face and appended; with
// the update flag its element edges are brought up to date on the face.
IElement* AMeshSurface::createElementOnFace(int id, INode* const* nodes, bool update)
{
    IElement* pzElement = AMeshGeometry::createQuadWithId(id, nodes);
    if (pzElement == nullptr)
        return nullptr;
    pzElement->setOwner(static_cast<IMeshGeometry*>(this));
    addElement(pzElement);
    if (update)
        updateElementEdges(pzElement, isBlockDecomposed());
    return pzElement;
}

IElement* AMeshSurface::getElement(int index)
{
    return m_zElements[static_cast<size_t>(index)];
}

// The map point at the edge's first (end 0) or last tessellation point on
// this face: at a seam point the copy on the edge's side.  -1 for end -1 and
// when the point has no place in the map.
int AMeshSurface::queryEdgeEndIndex(int end, IMeshEdge* edge, int* out)
{
    if (end == -1 || edge == nullptr)
        return -1;
    try {
        ITriangleMap* map = getLoadedTriangleMap() != nullptr ? getLoadedTriangleMap() : getTriangleMap();
        const int n = edge->queryNumTessPoints();
        if (map == nullptr || n < 1)
            return -1;
        std::vector<int> ids(static_cast<size_t>(n), -1);
        std::vector<double> points(3 * static_cast<size_t>(n), 0.0);
        edge->getTessPoints(ids.data(), points.data());
        const size_t k = end == 0 ? 0 : static_cast<size_t>(n - 1);
        int candidates[21];
        std::fill(std::begin(candidates), std::end(candidates), -1);
        const int m = map->FindNodes3d(ids[k], &points[3 * k], candidates);
        if (m <= 0)
            return -1;
        int index = candidates[0];
        if (m >= 2) {
            const int chosen = selectBoundaryCopy(end, edge, candidates);
            if (chosen >= 0)
                index = chosen;
        }
        if (out != nullptr)
            *out = index;
        return index;
    } catch (const TYX::CaeQor::Error& error) {
        if (error.queryCode() == QOR_GENERAL_NOT_IMPLEMENTED)
            throw;
        return -1;
    } catch (...) {
        return -1;
    }
}

// For each vertex the index of an edge that holds it: the first edge that
// ends at it, else the last edge whose end is its twin (clone or cloned
// vertex); -1 when none.
void AMeshSurface::matchVerticesToEdges(int n, int m, IMeshVertex* const* vertices, IMeshEdge* const* edges, int* out)
{
    for (int i = 0; i < n; ++i) {
        IMeshVertex* vertex = vertices[i];
        out[i] = -1;
        if (vertex == nullptr)
            continue;
        for (int j = 0; j < m; ++j) {
            IMeshEdge* edge = edges[j];
            if (edge == nullptr)
                continue;
            if (edge->isEndVertex(vertex)) {
                out[i] = j;
                break;
            }
            IMeshVertex* ends[2] = {nullptr, nullptr};
            edge->queryVertices(ends);
            for (IMeshVertex* other : ends)
                if (other != nullptr && (vertex->isCloneOf(other) || other->isCloneOf(vertex)))
                    out[i] = j;
        }
    }
}

bool AMeshSurface::areLoopsClosed()
{
    if (m_zLoopFamilies.size() > 1)
        return false;
    for (IMeshLoop* pzLoop : loopsOfFirstFamily())
        if (!pzLoop->isConnected())
            return false;
    return true;
}

// After a cylindrical flattening a master edge whose loop on this face is an
// edge pair, or (loop constraints on) whose seam the container did not cut
// open, no longer masters a seam: its slave becomes a scar.
void AMeshSurface::checkMasterEdgesAfterFlattening(TYX::PolyContainer::IAbsPolyContainer* container, void* handle)
{
    const int iEdges = queryNumEdges();
    if (iEdges <= 0)
        return;
    std::vector<IMeshEdge*> masters(static_cast<size_t>(iEdges), nullptr);
    const int iMasters = CUtilMeshFace::getMasterEdges(this, masters.data());
    const bool bAskContainer = container != nullptr && queryFlatteningMode() > 0;
    for (int i = 0; i < iMasters; ++i) {
        IMeshEdge* pzEdge = masters[static_cast<size_t>(i)];
        bool bRelease = false;
        if (IMeshLoop* pzLoop = findFaceLoopOfEdge(this, pzEdge))
            bRelease = pzLoop->isEdgePairLoop();
        if (bAskContainer) {
            int iSplit = 1;
            container->queryEdgeSplit(handle, pzEdge->queryDisplayId(), &iSplit);
            bRelease = bRelease || iSplit == 0;
        }
        if (bRelease)
            if (IMeshEdge* pzSlave = pzEdge->querySlaveEdge())
                pzSlave->setSlaveKind(0);
    }
}

void AMeshSurface::addElement(IElement* element)
{
    m_zElements.push_back(element);
    qorMeshEdits::note();
}

// Weld elements carry the planar meshers' kind-1 mark (flag bit 0x1), the
// mark of the elements of weld rows; in list order, counted only for a null
// output.
int AMeshSurface::getWeldElements(IElement** out)
{
    int count = 0;
    for (IElement* element : m_zElements)
        if (element != nullptr && element->isFlag0()) {
            if (out != nullptr)
                out[count] = element;
            ++count;
        }
    return count;
}

// No element mark tells a mapped hole's elements from the others, so none
// answers the mapped-hole test.
int AMeshSurface::getMappedHoleElements(IElement** /*out*/)
{
    return 0;
}

int AMeshSurface::removeNode(INode* node)
{
    queryAppId();
    if (!LeavingNodeBatch::take(this, node))
        eraseFirst(m_zNodes, node);
    return 0;
}

int AMeshSurface::removeElement(IElement* element)
{
    eraseFirst(m_zElements, element);
    qorMeshEdits::note();
    return 0;
}
