// Virtual face: construction, destruction, identity, what is forwarded to
// the base face, node and element creation through the base face, and the
// own node, element, loop-family and edge lists.
#include "CMeshVirtualFace.h"
#include "IMedialObject.h"

#include <algorithm>
#include <unordered_set>

#include "CMeshSurface.h"
#include "GroundTruthVectors.h"
#include "IElement.h"
#include "IHardPoint.h"
#include "IMeshEdge.h"
#include "IMeshLoop.h"
#include "IMeshLoopFamily.h"
#include "INode.h"
#include "IqorSurfaceMesher.h"
#include "ISpaceStrategy.h"
#include "ITriangleMap.h"
#include "SizeMap.h"
#include "SurfaceSizeControl.h"
#include "qorFaceEntityLists.h"
#include "qorMeshEdits.h"
#include "qorMeshToolFactory.h"
#include "qorOptionCache.h"
#include "qorRetiredVirtualEdges.h"

namespace {

// The tool factory's per-face dispatching surface mesher.
constexpr int kGeneralSurfaceMesher = 1;

// Drops the first occurrence of an entry, keeping the order of the rest.
template <class List, class T>
void eraseFirst(List& list, T entry)
{
    // A list without the entry is left as it is, so callers need not check first. If the same
    // entry is listed twice, the second listing survives.
    auto it = std::find(list.begin(), list.end(), entry);
    if (it != list.end())
        list.erase(it);
}

}  // namespace

// Only a flag of exactly 1 makes usesBaseFaceSize() answer true; 0, 2 or -1 all count as off. The
// base face is held as a plain pointer that the destructor does not delete.
CMeshVirtualFace::CMeshVirtualFace(int id, IMeshFace* baseFace, int flag)
    : AMeshGeometry(id, 2), m_pzBaseFace(baseFace), m_bUsesBaseFaceSize(flag == 1 ? 1 : 0)
{
    // These calls only set capacity aside; the lists stay empty until something is added, and they
    // may grow past these sizes.
    m_zLoopFamilies.reserve(2);
    m_zEdges.reserve(3);
    m_zSplitEdges.reserve(2);
    m_zVirtualEdges.reserve(2);
    m_pzSizeControl = new SurfaceSizeControl(this);
    if (qorOptionCache::getSizeControlOption() == 3)
        m_bSmartSizeTriggered = 1;
    // Only method 5 is taken over from the base face. With another method there, or with no base
    // face, the block keeps its initial method 2.
    if (m_pzBaseFace != nullptr && m_pzBaseFace->queryMeshingMethod() == 5)
        m_iMeshingMethod = 5;
}

CMeshVirtualFace::~CMeshVirtualFace()
{
    // Loop families and virtual edges are deleted here, while the entries of the edge and
    // split-edge lists are merely dropped, so whoever holds those must free them.
    for (IMeshLoopFamily* pzFamily : m_zLoopFamilies)
        delete pzFamily;
    m_zLoopFamilies.clear();
    m_zEdges.clear();
    m_zSplitEdges.clear();
    // The base face lets go of each virtual edge before it is deleted, so
    // that it never holds a freed edge.
    for (IMeshEdge* pzEdge : m_zVirtualEdges) {
        if (m_pzBaseFace != nullptr)
            m_pzBaseFace->removeVirtualEdge(pzEdge);
        delete pzEdge;
    }
    m_zVirtualEdges.clear();
    qorReleaseRetiredVirtualEdges(this, m_pzBaseFace);
    // Deleting a null pointer does nothing, so helpers that were not built for this block need no
    // test.
    delete m_pzSizeControl;
    delete m_pzSizeMap;
    delete m_pzTriMap;
    delete m_pzSpaceStrategy;
    delete m_pzMedialObject;
    delete m_pzGroundTruth;
}

// ---------------------------------------------------------------- helpers

INode* CMeshVirtualFace::adoptNode(INode* node)
{
    // A null result of the base face is handed on to the caller but not listed. No search for
    // duplicates is made, so a node adopted twice stands in the list twice.
    if (node != nullptr)
        m_zNodes.push_back(node);
    return node;
}

// In this source each method that changes the element list also calls qorMeshEdits::note(), and
// changes to the node list do not. A new method that touches m_zElements has to keep to this.
IElement* CMeshVirtualFace::adoptElement(IElement* element)
{
    if (element != nullptr) {
        m_zElements.push_back(element);
        qorMeshEdits::note();
    }
    return element;
}

// The cast gives null when there is no base face, and also when the base face is of another class,
// such as a virtual face itself. Callers test for null before use.
AMeshSurface* CMeshVirtualFace::baseSurface() const
{
    return dynamic_cast<CMeshSurface*>(m_pzBaseFace);
}

// ---------------------------------------------------------------- identity

int CMeshVirtualFace::queryId() const
{
    // The qualified name is needed: a plain queryId() would resolve to this very method and
    // recurse without end.
    return ATopology::queryId();
}

int CMeshVirtualFace::queryAppId() const
{
    // Here and in the forwarding methods below the base face is used without a null test, so a
    // block needs a base face before these are called. Blocks cut from one base face share its
    // application id and user id and are told apart by queryId().
    return m_pzBaseFace->queryAppId();
}

int CMeshVirtualFace::queryUserId()
{
    return m_pzBaseFace->queryUserId();
}

IMeshFace* CMeshVirtualFace::queryBaseFace()
{
    return m_pzBaseFace;
}

bool CMeshVirtualFace::isVirtual()
{
    return true;
}

bool CMeshVirtualFace::usesBaseFaceSize()
{
    return m_bUsesBaseFaceSize != 0;
}

// ------------------------------------------------- forwarded to the base face

ITriangleMap* CMeshVirtualFace::getLoadedTriangleMap()
{
    return m_pzBaseFace->getLoadedTriangleMap();
}

MeshFaceAttachment* CMeshVirtualFace::getAuxObject()
{
    return m_pzBaseFace->getAuxObject();
}

IFace* CMeshVirtualFace::queryGeomFace()
{
    return m_pzBaseFace->queryGeomFace();
}

void CMeshVirtualFace::clearFrozenState()
{
    m_pzBaseFace->clearFrozenState();
}

void CMeshVirtualFace::resetFrozenState()
{
    m_pzBaseFace->resetFrozenState();
}

int CMeshVirtualFace::queryFaceSetting()
{
    return m_pzBaseFace->queryFaceSetting();
}

void CMeshVirtualFace::setElementType(int type)
{
    // The block keeps no element type or order of its own. Setting either through one block
    // changes the base face, and so also what the other blocks of that face answer.
    m_pzBaseFace->setElementType(type);
}

void CMeshVirtualFace::setElementOrder(int order)
{
    m_pzBaseFace->setElementOrder(order);
}

int CMeshVirtualFace::queryElementType()
{
    return m_pzBaseFace->queryElementType();
}

int CMeshVirtualFace::queryElementOrder()
{
    return m_pzBaseFace->queryElementOrder();
}

int CMeshVirtualFace::queryInitialElementType()
{
    return m_pzBaseFace->queryInitialElementType();
}

int CMeshVirtualFace::queryFrozenReuse()
{
    return m_pzBaseFace->queryFrozenReuse();
}

void CMeshVirtualFace::queryMidNodeControls(int* firstSwitch, double* firstValue, int* secondSwitch,
                                            double* secondValue, int* thirdSwitch, double* thirdValue)
{
    m_pzBaseFace->queryMidNodeControls(firstSwitch, firstValue, secondSwitch, secondValue, thirdSwitch, thirdValue);
}

int CMeshVirtualFace::queryFacetQuality()
{
    return m_pzBaseFace->queryFacetQuality();
}

double CMeshVirtualFace::queryMinElementSize()
{
    return m_pzBaseFace->queryMinElementSize();
}

bool CMeshVirtualFace::isPointInside2D(double u, double v, double tolerance)
{
    return m_pzBaseFace->isPointInside2D(u, v, tolerance);
}

int CMeshVirtualFace::queryNumPatchElements()
{
    return m_pzBaseFace->queryNumPatchElements();
}

int CMeshVirtualFace::getPatchElements(int* ids)
{
    return m_pzBaseFace->getPatchElements(ids);
}

void CMeshVirtualFace::setWeldRowState(int state)
{
    m_pzBaseFace->setWeldRowState(state);
}

bool CMeshVirtualFace::hasWeldRowState()
{
    return m_pzBaseFace->hasWeldRowState();
}

void CMeshVirtualFace::computeMeshDirection()
{
    m_pzBaseFace->computeMeshDirection();
}

bool CMeshVirtualFace::queryMeshDirection(double* direction2D, double* direction)
{
    return m_pzBaseFace->queryMeshDirection(direction2D, direction);
}

MeshFaceAttachment* CMeshVirtualFace::getPatchObject()
{
    return m_pzBaseFace->getPatchObject();
}

void CMeshVirtualFace::setNodeMark(INode* node, int value)
{
    m_pzBaseFace->setNodeMark(node, value);
}

int CMeshVirtualFace::queryNodeMark(INode* node)
{
    return m_pzBaseFace->queryNodeMark(node);
}

int CMeshVirtualFace::queryFlatteningResult(double* score)
{
    return m_pzBaseFace->queryFlatteningResult(score);
}

// ------------------------------ creations through the base face, listed here

INode* CMeshVirtualFace::createNodeWithId(int id, const double* point)
{
    // The base face makes the node and the block lists it as well, which is why deleteNode() goes
    // back to the base face.
    return adoptNode(m_pzBaseFace->createNodeWithId(id, point));
}

INode* CMeshVirtualFace::createNode(double x, double y, double z)
{
    return adoptNode(m_pzBaseFace->createNode(x, y, z));
}

INode* CMeshVirtualFace::createNodeAtPoint(const double* point)
{
    return adoptNode(m_pzBaseFace->createNodeAtPoint(point));
}

INode* CMeshVirtualFace::createHardlineNode(int id, const double* point)
{
    return adoptNode(m_pzBaseFace->createHardlineNode(id, point));
}

IHardPoint* CMeshVirtualFace::createHardPoint(int hardPointId, const double* point)
{
    IHardPoint* pzPoint = m_pzBaseFace->createHardPoint(hardPointId, point);
    // The cast crosses from the hard-point interface to the node interface. If it fails,
    // adoptNode() ignores the null and the point is still returned, only unlisted. A listed point
    // goes to the end of the node list, so create hard points before ordinary nodes or
    // getHardPoints() will not reach them.
    adoptNode(dynamic_cast<INode*>(pzPoint));
    return pzPoint;
}

IElement* CMeshVirtualFace::addTria(INode* const* nodes, bool registerEdges)
{
    return adoptElement(m_pzBaseFace->addTria(nodes, registerEdges));
}

IElement* CMeshVirtualFace::addQuad(INode* const* nodes, bool registerEdges)
{
    return adoptElement(m_pzBaseFace->addQuad(nodes, registerEdges));
}

IElement* CMeshVirtualFace::createTriangle(INode* const* nodes, bool updateMidNodes)
{
    return adoptElement(m_pzBaseFace->createTriangle(nodes, updateMidNodes));
}

bool CMeshVirtualFace::hasFlaggedLoopEdge()
{
    std::vector<IMeshEdge*> edges;
    for (IMeshLoop* loop : qorFaceLists::loops(this)) {
        // A null loop counts as one without edges and is passed over.
        const int edgeCount = loop ? loop->queryNumEdges() : 0;
        if (edgeCount <= 0)
            continue;
        // The buffer is shared by all loops, so it is reset to null each time. Otherwise, slots a
        // loop leaves unfilled could still hold edges of the loop before.
        edges.assign(static_cast<size_t>(edgeCount), nullptr);
        // The smaller of the two counts keeps the reading within the buffer even if getEdges()
        // reports more edges than queryNumEdges() did. A negative answer simply skips the loop
        // below.
        const int gotEdges = std::min(loop->getEdges(edges.data()), edgeCount);
        for (int k = 0; k < gotEdges; ++k)
            if (IMeshEdge* edge = edges[static_cast<size_t>(k)]; edge && edge->queryHostIntervals() > 0)
                return true;
    }
    return false;
}

int CMeshVirtualFace::meshRepairFace()
{
    qorMeshToolFactory* tools = qorMeshToolFactory::getInstance();
    IqorSurfaceMesher* mesher = tools ? tools->getSurfaceMesher(kGeneralSurfaceMesher) : nullptr;
    // Without a factory or a mesher the answer is 1; otherwise the mesher's own result is passed
    // on unchanged.
    if (!mesher)
        return 1;
    // The mesher takes an array of face pointers, so a local pointer of the interface type serves
    // as an array of one.
    IMeshFace* face = this;
    return mesher->mesh(1, &face);
}

// ------------------------------------------------------ appended operations

int CMeshVirtualFace::answerZero()
{
    return 0;
}

void CMeshVirtualFace::addElement(IElement* element)
{
    // Unlike adoptElement(), this appends whatever it is given, without a test for null or for an
    // element already listed.
    m_zElements.push_back(element);
    qorMeshEdits::note();
}

void CMeshVirtualFace::setElementSizeValue(const double* size)
{
    // A null pointer leaves the size set earlier in place.
    if (size != nullptr)
        m_dElementSize = *size;
}

// --------------------------------------------------------- node lists

void CMeshVirtualFace::addNode(INode* node)
{
    m_zNodes.push_back(node);
}

int CMeshVirtualFace::queryNumNodes() const
{
    return static_cast<int>(m_zNodes.size());
}

int CMeshVirtualFace::getNodes(INode** out)
{
    // The caller provides room for at least queryNumNodes() entries, as nothing here limits the
    // copy. The same holds for getElements(), getEdges(), getSplitEdges() and getVirtualEdges()
    // with their own counts.
    std::copy(m_zNodes.begin(), m_zNodes.end(), out);
    return static_cast<int>(m_zNodes.size());
}

bool CMeshVirtualFace::hasHardPoints(int mode)
{
    // Modes 0 and -1 run the same tests, first the nodes and then the edges. Mode 1 stops after
    // the nodes. Another value, such as 2, answers false without looking at either list.
    if (mode != 0 && mode != 1 && mode != -1)
        return false;
    for (INode* node : m_zNodes)
        if (node != nullptr && node->isHardPoint())
            return true;
    if (mode == 1)
        return false;
    for (IMeshEdge* edge : m_zEdges)
        if (edge != nullptr && edge->queryNumHostHardPoints() > 0)
            return true;
    return false;
}

// Corner nodes: with quadratic elements the mid-side nodes are left out;
// otherwise every own node counts.  The frozen order applies to a frozen
// block.
int CMeshVirtualFace::cornerOrder()
{
    // The frozen order starts at -1, so a frozen block whose order was not set is not treated as
    // quadratic and all its nodes count as corners.
    if (m_iFrozenState == 1)
        return m_iFrozenOrder;
    return queryElementOrder();
}

int CMeshVirtualFace::getCornerNodes(INode** out)
{
    // With a null out the nodes are only counted, which queryNumCornerNodes() relies on. For three
    // corner and three mid-side nodes the answer is 3 at order 2 and 6 at order 1. At order 2 each
    // node is asked whether it is a mid-side node, so the list must hold no null then.
    const bool bSkipMid = cornerOrder() == 2;
    int n = 0;
    for (INode* pzNode : m_zNodes) {
        if (bSkipMid && pzNode->isMidnode())
            continue;
        if (out != nullptr)
            out[n] = pzNode;
        ++n;
    }
    return n;
}

int CMeshVirtualFace::queryNumCornerNodes()
{
    return getCornerNodes(nullptr);
}

void CMeshVirtualFace::getCornerNodeVector(std::vector<INode*>& out)
{
    // The first pass counts and the second fills, both by the same rule, so the size fits exactly.
    // Earlier content of the vector is lost.
    out.resize(static_cast<size_t>(getCornerNodes(nullptr)));
    if (!out.empty())
        getCornerNodes(out.data());
}

// Hard points stand at the front of the node list.
int CMeshVirtualFace::getHardPoints(IHardPoint** out)
{
    if (out == nullptr)
        return 0;
    int n = 0;
    for (INode* pzNode : m_zNodes) {
        // The scan ends at the first node that is no hard point. With nodes H1, H2, N1, H3, where
        // only N1 is ordinary, it returns 2 and H3 is not reported.
        if (!pzNode->isHardPoint())
            break;
        IHardPoint* pzPoint = dynamic_cast<IHardPoint*>(pzNode);
        if (pzPoint == nullptr)
            break;
        out[n++] = pzPoint;
    }
    return n;
}

// The block forgets the nodes none of its elements uses.  A node an own
// element still uses stays listed: the block's nodes are the ones the
// projection back to the face places, so forgetting such a node would leave
// it where it was made.
int CMeshVirtualFace::deleteUnusedNodes()
{
    // With no elements no node can be in use, so the whole list goes, hard points included.
    if (m_zElements.empty()) {
        m_zNodes.clear();
        return 0;
    }
    std::unordered_set<const INode*> used;
    // Three nodes per element is only a sizing hint; elements with more nodes make the set grow.
    used.reserve(3 * m_zElements.size());
    for (const IElement* element : m_zElements)
        if (element != nullptr)
            for (const INode* node : element->queryNodeVector())
                if (node != nullptr)
                    used.insert(node);
    // The nodes that stay keep their order, so hard points at the front remain there. Null entries
    // go too, since null is never put into the set. The nodes are only unlisted here, not deleted.
    m_zNodes.erase(std::remove_if(m_zNodes.begin(), m_zNodes.end(),
                                  [&used](const INode* node) { return used.count(node) == 0; }),
                   m_zNodes.end());
    return 0;
}

// ------------------------------------------------------------ element lists

int CMeshVirtualFace::queryNumElements()
{
    return static_cast<int>(m_zElements.size());
}

void CMeshVirtualFace::getElementVector(std::vector<IElement*>& out)
{
    out.clear();
    out.reserve(m_zElements.size());
    out.insert(out.end(), m_zElements.begin(), m_zElements.end());
}

int CMeshVirtualFace::getElements(IElement** out)
{
    std::copy(m_zElements.begin(), m_zElements.end(), out);
    return static_cast<int>(m_zElements.size());
}

// The base face's mesh goes; the block forgets its elements and, with the
// boundary, its nodes.
int CMeshVirtualFace::deleteMesh(bool deleteBoundary)
{
    queryAppId();
    // The base face goes first. If it reports a failure, the block's lists and mesh state stay as
    // they were.
    const int iResult = m_pzBaseFace->deleteMesh(deleteBoundary);
    if (iResult != 0)
        return iResult;
    m_zElements.clear();
    qorMeshEdits::note();
    m_iMeshState = -2;
    // When the boundary is kept, the node list is left whole.
    if (deleteBoundary)
        m_zNodes.clear();
    return 0;
}

// Only an element of the base face is deleted, by the base face; then
// neither face lists it.
int CMeshVirtualFace::deleteElement(IElement* element)
{
    AMeshSurface* pzBase = baseSurface();
    IMeshGeometry* pzOwner = dynamic_cast<IMeshGeometry*>(m_pzBaseFace);
    // A null element, or one with another owner, is left alone and the answer is still 0. A result
    // of 0 therefore does not prove that something was deleted.
    if (element == nullptr || pzOwner == nullptr || element->queryOwner() != pzOwner)
        return 0;
    const int iResult = pzOwner->deleteElement(element);
    if (iResult != 0)
        return iResult;
    if (pzBase != nullptr)
        pzBase->removeElement(element);
    // The element has been deleted by now; eraseFirst() compares the pointer and does not follow
    // it.
    eraseFirst(m_zElements, element);
    qorMeshEdits::note();
    return 0;
}

// ------------------------------------------------------- mesh-geometry part

int CMeshVirtualFace::removeNode(INode* node)
{
    // This only unlists the node, and it answers 0 even when the node was not listed. deleteNode()
    // is the call that also has it deleted.
    eraseFirst(m_zNodes, node);
    return 0;
}

int CMeshVirtualFace::removeElement(IElement* element)
{
    eraseFirst(m_zElements, element);
    // The edit is noted even if the element was not in the list.
    qorMeshEdits::note();
    return 0;
}

// The node is deleted by the base face, which made it; this face then
// forgets it.
int CMeshVirtualFace::deleteNode(INode* node)
{
    if (node == nullptr)
        return 1;
    // If the base face is not a plain surface face, nothing is deleted and the block just forgets
    // the node. If the base face refuses the deletion, its code is returned and the node stays
    // listed.
    if (AMeshSurface* pzBase = baseSurface()) {
        const int iResult = static_cast<IMeshGeometry*>(pzBase)->deleteNode(node);
        if (iResult != 0)
            return iResult;
    }
    eraseFirst(m_zNodes, node);
    return 0;
}

// ------------------------------------------------- loop families and edges

int CMeshVirtualFace::queryNumLoopFamilies()
{
    return static_cast<int>(m_zLoopFamilies.size());
}

int CMeshVirtualFace::queryNumLoops()
{
    // Only the first loop family is consulted, here and in getLoops(), so the count and the filled
    // list agree. Loops of further families are not reported by either.
    if (m_zLoopFamilies.empty() || m_zLoopFamilies.front() == nullptr)
        return 0;
    return m_zLoopFamilies.front()->queryNumLoops();
}

int CMeshVirtualFace::getLoops(IMeshLoop** out)
{
    if (m_zLoopFamilies.empty() || m_zLoopFamilies.front() == nullptr)
        return 0;
    return m_zLoopFamilies.front()->getLoops(out);
}

int CMeshVirtualFace::getLoopFamilies(IMeshLoopFamily** out)
{
    int n = 0;
    for (IMeshLoopFamily* pzFamily : m_zLoopFamilies)
        if (pzFamily != nullptr)
            out[n++] = pzFamily;
    return n;
}

void CMeshVirtualFace::addLoopFamily(IMeshLoopFamily* family)
{
    if (family == nullptr)
        return;
    // From here the block owns the family and its destructor deletes it. No duplicates are looked
    // for, so a family may be added only once, or it would be deleted twice.
    m_zLoopFamilies.push_back(family);
    family->setFace(this);
}

int CMeshVirtualFace::queryNumEdges()
{
    return static_cast<int>(m_zEdges.size());
}

int CMeshVirtualFace::getEdges(IMeshEdge** out)
{
    std::copy(m_zEdges.begin(), m_zEdges.end(), out);
    return static_cast<int>(m_zEdges.size());
}

void CMeshVirtualFace::getEdgeVector(std::vector<IMeshEdge*>& out)
{
    out = m_zEdges;
}

// The edge is listed once; it learns about this face after it is listed,
// so an edge that answers by adding itself back finds itself present.
void CMeshVirtualFace::addEdge(IMeshEdge* edge)
{
    if (edge == nullptr || std::find(m_zEdges.begin(), m_zEdges.end(), edge) != m_zEdges.end())
        return;
    m_zEdges.push_back(edge);
    edge->addFace(this);
}

bool CMeshVirtualFace::hasEdge(IMeshEdge* edge)
{
    return edge != nullptr && std::find(m_zEdges.begin(), m_zEdges.end(), edge) != m_zEdges.end();
}

// ------------------------------------------------------ split and virtual edges

int CMeshVirtualFace::queryNumSplitEdges()
{
    return static_cast<int>(m_zSplitEdges.size());
}

void CMeshVirtualFace::addSplitEdge(IMeshVertex* vertex)
{
    // The entries are vertices, taken without a test for null or duplicates, and the block does
    // not own them.
    m_zSplitEdges.push_back(vertex);
}

void CMeshVirtualFace::addSplitEdges(int n, IMeshVertex* const* vertices)
{
    for (int i = 0; i < n; ++i)
        m_zSplitEdges.push_back(vertices[i]);
}

void CMeshVirtualFace::clearSplitEdges()
{
    m_zSplitEdges.clear();
}

int CMeshVirtualFace::getSplitEdges(IMeshVertex** out)
{
    std::copy(m_zSplitEdges.begin(), m_zSplitEdges.end(), out);
    return static_cast<int>(m_zSplitEdges.size());
}

int CMeshVirtualFace::queryNumVirtualEdges()
{
    return static_cast<int>(m_zVirtualEdges.size());
}

int CMeshVirtualFace::getVirtualEdges(IMeshEdge** out)
{
    std::copy(m_zVirtualEdges.begin(), m_zVirtualEdges.end(), out);
    return static_cast<int>(m_zVirtualEdges.size());
}

void CMeshVirtualFace::addVirtualEdges(int n, IMeshEdge* const* edges)
{
    // Listing an edge hands it to the block, as deleteVirtualEdges() and the destructor delete
    // what is listed. The same edge must not be listed twice. A count of zero or less adds
    // nothing.
    for (int i = 0; i < n; ++i) {
        // A removed edge listed again is owned by the list once more.
        qorUnretireVirtualEdge(this, edges[i]);
        m_zVirtualEdges.push_back(edges[i]);
    }
}

// Each virtual edge leaves the base face before it is deleted.
void CMeshVirtualFace::deleteVirtualEdges()
{
    std::vector<IMeshEdge*> zEdges;
    // The swap empties the block's own list before the first edge is deleted, so anything that
    // asks for the virtual edges meanwhile finds none rather than a freed one.
    zEdges.swap(m_zVirtualEdges);
    for (IMeshEdge* pzEdge : zEdges) {
        m_pzBaseFace->removeVirtualEdge(pzEdge);
        delete pzEdge;
    }
}

void CMeshVirtualFace::clearVirtualEdges()
{
    // This forgets the edges without deleting them or taking them off the base face, so they must
    // be owned elsewhere by then. Use deleteVirtualEdges() to destroy them.
    m_zVirtualEdges.clear();
}

void CMeshVirtualFace::setGroundTruthVectors(GroundTruthVectors* record)
{
    // Setting the same record again has to stop here, or the record would be deleted and then
    // stored as a dangling pointer. Passing null frees the current record and leaves none.
    if (record == m_pzGroundTruth)
        return;
    delete m_pzGroundTruth;
    m_pzGroundTruth = record;
}
