/*
 * Answers questions about the mesh: the nodes and elements of volumes, faces, edges and vertices,
 * the error types, the failed faces and how a face was meshed. Entity ids are resolved through
 * CAppWorkSpace, nodes and hard points through CFeWorkSpace, and error data comes from
 * CErrorContainer. Callers ask for a count, size their arrays and then call the matching query
 * that writes into them. The single query object also keeps at most one node cursor and one
 * element cursor. These point into live mesh lists, so forgetMesh has to drop them before the
 * lists go away.
 */
#include "CMeshDataQuery.h"

#include <algorithm>
#include <cmath>
#include <cfloat>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <set>

#include "CAppWorkSpace.h"
#include "CErrorContainer.h"
#include "CFeWorkSpace.h"
#include "CUtilMeshEdge.h"
#include "CUtilMeshFace.h"
#include "IElement.h"
#include "IHardPoint.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "IMeshGeometry.h"
#include "IMeshVertex.h"
#include "IMeshVolume.h"
#include "INode.h"
#include "SM_alloc.h"
#include "mutBoxesAxes.h"
#include "mutSortHelpers.h"
#include "sizeGeometryRoutines.h"
#include "AElement.h"
#include "IElementEdge.h"
#include "IElementFace.h"
#include "qorMeshToolFactory.h"
#include "qorSurfaceAdaptiveLocalRemesh.h"
#include "qorSurfaceAdaptiveMeshing.h"
#include "qorNodeLocation.h"
#include "qorErrorReport.h"
#include "qorOptionCache.h"
#include "qorRunState.h"
#include "qor/qor_fem.h"
#include "qor_error.h"

namespace {

// Owned by this file. forgetMesh and hasInstance look at it without making the object.
CMeshDataQuery* s_pzInstance = nullptr;

// Room for the node ids of one element in the id forms of the element reads
// (a second-order hexahedron).
constexpr int kMaxElementNodes = 20;

// The mesh-geometry entity of a host id: kind 0 volume, 1 face, 2 edge,
// 3 vertex; null for another kind, an unknown id or an entity that owns no
// mesh.
IMeshGeometry* findMeshGeometry(int iKind, int iId)
{
    // The finders return different entity types, and each result is cast across to the common
    // mesh-geometry interface. A finder's null stays null through the cast.
    CAppWorkSpace* pzApp = CAppWorkSpace::getInstance();
    if (pzApp == nullptr)
        return nullptr;
    switch (iKind) {
    case 0:
        return dynamic_cast<IMeshGeometry*>(pzApp->findMeshVolume(iId));
    case 1:
        return dynamic_cast<IMeshGeometry*>(pzApp->findMeshFace(iId));
    case 2:
        return dynamic_cast<IMeshGeometry*>(pzApp->findMeshEdge(iId));
    case 3:
        return dynamic_cast<IMeshGeometry*>(pzApp->findMeshVertex(iId));
    default:
        return nullptr;
    }
}

// The id the host sees: negative for a dropped mid-node.
int signedNodeId(const INode* pzNode)
{
    // Node 57 is reported as -57 when it is a dropped mid-node and as 57 otherwise.
    return pzNode->isDropMidNode() ? -pzNode->queryId() : pzNode->queryId();
}

}  // namespace

// ---------------------------------------------------------------------------
// Iterators

// A cursor over the node lists of one entity and, on request, of its
// bounding entities.  The lists are read live, not copied.
class CMeshNodeIterator {
public:
    // Collects the lists level by level: first the entity itself, then all its bounds, then the
    // bounds of those, until a level is empty. Each level is a set, so an edge shared by two faces
    // of a volume is taken once. Inside a level the order follows the addresses of the entities,
    // not their ids.
    CMeshNodeIterator(IMeshGeometry* pzEntity, bool bWithBounds) : m_bWithBounds(bWithBounds)
    {
        using EntitySet =
            std::set<IMeshGeometry*, std::less<IMeshGeometry*>, TYX::Memory::SMAlloc<IMeshGeometry*>>;
        EntitySet zLevel{pzEntity};
        while (!zLevel.empty()) {
            EntitySet zBounds;
            for (IMeshGeometry* pzGeometry : zLevel) {
                NodeList* pzList = pzGeometry->getNodeList();
                if (pzList != nullptr && !pzList->empty()) {
                    m_zLists.push_back(pzList);
                    // The total is taken now while the lists are read live later. If a list
                    // changes size afterwards, the total no longer matches, and the iterator has
                    // to be created again.
                    m_uTotal += pzList->size();
                }
                // Without bounds nothing enters the next level, so the outer loop ends after the
                // entity itself.
                if (!m_bWithBounds)
                    continue;
                const int nBounds = pzGeometry->queryNumBounds();
                if (nBounds <= 0)
                    continue;
                std::vector<IMeshGeometry*, TYX::Memory::SMAlloc<IMeshGeometry*>> zBuffer(
                    static_cast<size_t>(nBounds), nullptr);
                const int nCopied = pzGeometry->queryBoundingGeometries(zBuffer.data());
                // Both limits are needed: the number reported as copied may be smaller than the
                // count asked for before, and the buffer has room for nBounds entries only.
                for (int i = 0; i < nCopied && i < nBounds; ++i)
                    if (zBuffer[static_cast<size_t>(i)] != nullptr)
                        zBounds.insert(zBuffer[static_cast<size_t>(i)]);
            }
            zLevel.swap(zBounds);
        }
    }

    // All three values go back together: current() only moves the list index and base forward, so
    // a position reset alone would look for node 0 behind the stored base.
    void rewind()
    {
        m_uListIndex = 0;
        m_uListBase = 0;
        m_uPosition = 0;
    }
    uint64_t queryTotal() const { return m_uTotal; }

    // The node at the current position (null past the end).  The stored list
    // index and base only move forward.
    INode* current()
    {
        // With lists of 3 and 5 nodes and position 4, the first list covers 0 to 2 and is left
        // behind: the base becomes 3, and entry 4 - 3 = 1 of the second list is returned. Keeping
        // index and base between calls makes a full walk linear.
        while (m_uListIndex < m_zLists.size()) {
            const NodeList& zList = *m_zLists[m_uListIndex];
            if (m_uPosition >= m_uListBase && m_uPosition < m_uListBase + zList.size())
                return zList[m_uPosition - m_uListBase];
            m_uListBase += zList.size();
            ++m_uListIndex;
        }
        return nullptr;
    }
    void advance()
    {
        // Stops at the total, so calls past the end do not move the position any further.
        if (m_uPosition != m_uTotal)
            ++m_uPosition;
    }

private:
    // Borrowed pointers into the entities, empty lists left out. They are valid only as long as
    // those entities exist.
    std::vector<NodeList*, TYX::Memory::SMAlloc<NodeList*>> m_zLists;
    uint64_t m_uListIndex = 0;
    // Number of nodes in the lists before m_uListIndex, that is, the overall position of the
    // current list's first node.
    uint64_t m_uListBase = 0;
    uint64_t m_uPosition = 0;
    uint64_t m_uTotal = 0;
    int32_t m_bWithBounds = 0;
};

// A cursor over one entity's element list, read live.  It never reads past
// either end of the list: past the last entry it reports no element and
// stays put; a step back from the first entry leaves it on the first entry.
class CMeshElementIterator {
public:
    // A null list is allowed and behaves like an empty one.
    explicit CMeshElementIterator(MeshElementList* pzList) : m_pzList(pzList) {}

    void rewind() { m_iCursor = 0; }
    int queryCount() const { return m_pzList != nullptr ? static_cast<int>(m_pzList->size()) : 0; }

    // The element under the cursor (null off the list or for a null entry);
    // then the cursor moves by iStep when it was on the list, but not
    // before the first entry.
    IElement* read(int iStep)
    {
        // Past the end the cursor does not move for a negative step either. After the last element
        // has been read with step 1, a step back also gives null, and only rewind() makes the list
        // readable again.
        if (m_pzList == nullptr || m_iCursor < 0 || m_iCursor >= static_cast<int64_t>(m_pzList->size()))
            return nullptr;
        IElement* pzElement = (*m_pzList)[static_cast<size_t>(m_iCursor)];
        // The element is picked before the move. On a fresh list read(1) gives entry 0 and leaves
        // the cursor on 1, so a following read(-1) gives entry 1 and returns the cursor to 0.
        m_iCursor += iStep;
        if (m_iCursor < 0)
            m_iCursor = 0;
        return pzElement;
    }

private:
    // Borrowed from the entity, which must outlive the iterator.
    MeshElementList* m_pzList;
    int64_t m_iCursor = 0;
};

namespace {

// The node read of the id forms: 0 with the node's data, 1 without a node.
int reportNode(INode* pzNode, int* piNodeId, double* pdCoordinates, int* piHardPointId)
{
    // Nothing is written for a missing node, so the callers set their defaults first.
    if (pzNode == nullptr)
        return 1;
    if (pdCoordinates != nullptr)
        pzNode->queryCoordinates(pdCoordinates);
    if (piNodeId != nullptr)
        *piNodeId = signedNodeId(pzNode);
    // Written for hard points only; for other nodes the caller's default of -1 stays.
    if (piHardPointId != nullptr)
        if (const auto* pzHardPoint = dynamic_cast<const IHardPoint*>(pzNode))
            *piHardPointId = pzHardPoint->queryAppId();
    return 0;
}

// The element read of the id forms: 0 with the element's data, 1 without
// an element.
int reportElement(const IElement* pzElement, int* piElementId, int* piNodeCount, int* piNodeIds)
{
    if (pzElement == nullptr)
        return 1;
    const ElementNodeList& zNodes = pzElement->queryNodeVector();
    // An element with more nodes is cut to this limit, and the count reported below is the cut
    // one. A caller's id array therefore needs room for 20 entries at most.
    const int nNodes = static_cast<int>(zNodes.size()) < kMaxElementNodes ? static_cast<int>(zNodes.size())
                                                                         : kMaxElementNodes;
    if (piElementId != nullptr)
        *piElementId = pzElement->queryId();
    if (piNodeCount != nullptr)
        *piNodeCount = nNodes;
    if (piNodeIds != nullptr)
        for (int i = 0; i < nNodes; ++i) {
            const INode* pzNode = zNodes[static_cast<size_t>(i)];
            // A missing node keeps its place in the list as id 0, so the ids behind it do not
            // shift.
            piNodeIds[i] = pzNode != nullptr ? signedNodeId(pzNode) : 0;
        }
    return 0;
}

}  // namespace

// ---------------------------------------------------------------------------
// Object

CMeshDataQuery* CMeshDataQuery::getInstance()
{
    if (s_pzInstance == nullptr)
        s_pzInstance = new CMeshDataQuery();
    return s_pzInstance;
}

void CMeshDataQuery::deleteInstance()
{
    // Cleared first, so hasInstance already answers false while the object and its two iterators
    // are being destroyed.
    CMeshDataQuery* pzOld = s_pzInstance;
    s_pzInstance = nullptr;
    delete pzOld;
    // The local remesh and the adaptive meshing keep per-face lists that
    // some queries read; they go with the query object.
    qorSurfaceAdaptiveLocalRemesh::releaseInstance();
    qorSurfaceAdaptiveMeshing::releaseInstance();
}

bool CMeshDataQuery::hasInstance()
{
    return s_pzInstance != nullptr;
}

// Drops both cursors, which hold pointers into the mesh entities. It has to run before those
// entities are deleted, and it does not create the query object just to clean it.
void CMeshDataQuery::forgetMesh()
{
    if (s_pzInstance == nullptr)
        return;
    s_pzInstance->deleteNodeIterator();
    s_pzInstance->deleteElemIterator();
}

CMeshDataQuery::~CMeshDataQuery()
{
    delete m_pzNodeIterator;
    delete m_pzElementIterator;
}

void CMeshDataQuery::queryNodes(int count, const int* nodeIds, double* coordinates)
{
    if (nodeIds == nullptr || coordinates == nullptr)
        return;
    CFeWorkSpace* pzDatabase = CFeWorkSpace::getInstance();
    // Node i goes to coordinates[3 i] and the two after it. An unknown id leaves its three numbers
    // untouched, so results stay lined up with the ids and the caller can detect a miss by
    // presetting them. The offset is widened so that 3 * i does not overflow int for very large
    // counts.
    for (int i = 0; i < count; ++i)
        if (INode* pzNode = pzDatabase->findNode(nodeIds[i]))
            pzNode->queryCoordinates(coordinates + 3 * static_cast<ptrdiff_t>(i));
}

// ---------------------------------------------------------------------------
// Node iterator

void CMeshDataQuery::createNodeIterator(int entityType, int entityId, bool flag)
{
    // The old cursor goes first, so an unknown entity leaves no iterator at all instead of one on
    // the previous entity. The reads then report no node.
    deleteNodeIterator();
    if (IMeshGeometry* pzEntity = findMeshGeometry(entityType, entityId))
        m_pzNodeIterator = new CMeshNodeIterator(pzEntity, flag);
}

void CMeshDataQuery::deleteNodeIterator()
{
    delete m_pzNodeIterator;
    // Set to null so that a second call, or the destructor, deletes nothing twice.
    m_pzNodeIterator = nullptr;
}

void CMeshDataQuery::rewindNodeIterator()
{
    if (m_pzNodeIterator != nullptr)
        m_pzNodeIterator->rewind();
}

int CMeshDataQuery::queryNumNodes()
{
    // The total fixed when the iterator was created; it does not shrink as nodes are read.
    return m_pzNodeIterator != nullptr ? static_cast<int>(m_pzNodeIterator->queryTotal()) : 0;
}

TYX::CaeQor::Node* CMeshDataQuery::getNextNode()
{
    if (m_pzNodeIterator == nullptr)
        return nullptr;
    // Read first, then move, so the first call after creation or rewind gives node 0. Past the end
    // the node is null and the move does nothing.
    INode* pzNode = m_pzNodeIterator->current();
    m_pzNodeIterator->advance();
    return dynamic_cast<TYX::CaeQor::Node*>(pzNode);
}

int CMeshDataQuery::getNextNode(int* nodeId, double* coordinates, int* hardPointId)
{
    // Defaults come before the tests, so a missing iterator or the end of the list leaves id 0 and
    // hard point -1. The coordinates are not reset.
    if (nodeId != nullptr)
        *nodeId = 0;
    if (hardPointId != nullptr)
        *hardPointId = -1;
    if (m_pzNodeIterator == nullptr)
        return 1;
    INode* pzNode = m_pzNodeIterator->current();
    m_pzNodeIterator->advance();
    return reportNode(pzNode, nodeId, coordinates, hardPointId);
}

TYX::CaeQor::Node* CMeshDataQuery::getPrevNode()
{
    if (m_pzNodeIterator == nullptr)
        return nullptr;
    // Reads at the cursor without moving it. After a call of getNextNode this gives the node that
    // the next getNextNode will also give.
    return dynamic_cast<TYX::CaeQor::Node*>(m_pzNodeIterator->current());
}

int CMeshDataQuery::getPrevNode(int* nodeId, double* coordinates, int* hardPointId)
{
    if (nodeId != nullptr)
        *nodeId = 0;
    if (hardPointId != nullptr)
        *hardPointId = -1;
    if (m_pzNodeIterator == nullptr)
        return 1;
    // The cursor stays where it is here too, so repeated calls report the same node.
    return reportNode(m_pzNodeIterator->current(), nodeId, coordinates, hardPointId);
}

// ---------------------------------------------------------------------------
// Element iterator

void CMeshDataQuery::createElemIterator(int entityType, int entityId)
{
    // As with nodes, the old cursor is removed before the lookup, so a failed lookup leaves none
    // behind.
    deleteElemIterator();
    if (IMeshGeometry* pzEntity = findMeshGeometry(entityType, entityId))
        m_pzElementIterator = new CMeshElementIterator(pzEntity->getElementList());
}

void CMeshDataQuery::deleteElemIterator()
{
    delete m_pzElementIterator;
    m_pzElementIterator = nullptr;
}

void CMeshDataQuery::rewindElemIterator()
{
    if (m_pzElementIterator != nullptr)
        m_pzElementIterator->rewind();
}

// Counted from the live list at each call, unlike the node total, which is fixed at creation. Null
// entries are included.
int CMeshDataQuery::queryNumElems()
{
    return m_pzElementIterator != nullptr ? m_pzElementIterator->queryCount() : 0;
}

TYX::CaeQor::Element* CMeshDataQuery::getNextElement()
{
    if (m_pzElementIterator == nullptr)
        return nullptr;
    // A null can mean the end of the list or a null entry inside it, so a caller that walks the
    // list should go by queryNumElems.
    return dynamic_cast<TYX::CaeQor::Element*>(m_pzElementIterator->read(1));
}

int CMeshDataQuery::getNextElement(int* elementId, int* nodeCount, int* nodeIds)
{
    // Without an iterator the answer is 1 and the output arguments stay as they were; the resets
    // below happen only when there is a cursor to read.
    if (m_pzElementIterator == nullptr)
        return 1;
    if (elementId != nullptr)
        *elementId = 0;
    if (nodeCount != nullptr)
        *nodeCount = 0;
    return reportElement(m_pzElementIterator->read(1), elementId, nodeCount, nodeIds);
}

TYX::CaeQor::Element* CMeshDataQuery::getPrevElement()
{
    if (m_pzElementIterator == nullptr)
        return nullptr;
    // Returns the element under the cursor and then steps back, so directly after getNextElement
    // it gives the element that follows the one just returned. On the first entry the cursor stays
    // there, and further calls repeat that entry.
    return dynamic_cast<TYX::CaeQor::Element*>(m_pzElementIterator->read(-1));
}

int CMeshDataQuery::getPrevElement(int* elementId, int* nodeCount, int* nodeIds)
{
    if (m_pzElementIterator == nullptr)
        return 1;
    if (elementId != nullptr)
        *elementId = 0;
    if (nodeCount != nullptr)
        *nodeCount = 0;
    // The return value is 1 for an empty place as well as for a position past the end; the id and
    // node count are then the zeros set above, and nodeIds is untouched.
    return reportElement(m_pzElementIterator->read(-1), elementId, nodeCount, nodeIds);
}

// ---------------------------------------------------------------------------
// Error types per kind

namespace {

// This and the two functions below reduce a missing container to a null store, which the shared
// helpers answer as no errors.
const CErrorContainer::CErrorStore* bodyStore()
{
    CErrorContainer* pzErrors = CErrorContainer::getInstance();
    return pzErrors != nullptr ? pzErrors->queryBodyStore() : nullptr;
}
const CErrorContainer::CErrorStore* faceStore()
{
    CErrorContainer* pzErrors = CErrorContainer::getInstance();
    return pzErrors != nullptr ? pzErrors->queryFaceStore() : nullptr;
}
const CErrorContainer::CErrorStore* edgeStore()
{
    CErrorContainer* pzErrors = CErrorContainer::getInstance();
    return pzErrors != nullptr ? pzErrors->queryEdgeStore() : nullptr;
}

int numErrorTypes(const CErrorContainer::CErrorStore* pzStore)
{
    return pzStore != nullptr ? pzStore->queryNumErrorTypes() : 0;
}
int errorTypeByIndex(const CErrorContainer::CErrorStore* pzStore, int iIndex)
{
    // Callers obtain pzStore through getInstance before this runs, so a container that is still
    // missing here could not be made. That gives -1, while an existing container without this
    // store gives 0.
    if (!CErrorContainer::hasInstance())
        return -1;  // the container could not be made
    return pzStore != nullptr ? pzStore->queryErrorTypeByIndex(iIndex) : 0;
}
int numForErrorType(const CErrorContainer::CErrorStore* pzStore, int iCode)
{
    return pzStore != nullptr ? pzStore->queryNumEntitiesForErrorType(iCode) : 0;
}
int forErrorType(const CErrorContainer::CErrorStore* pzStore, int iCode, int* piIds)
{
    // This query has no counting mode: a null array answers 0. The size comes from
    // numForErrorType.
    return pzStore != nullptr && piIds != nullptr ? pzStore->queryEntitiesForErrorType(iCode, piIds) : 0;
}
void failedElements(const CErrorContainer::CErrorStore* pzStore, int iId, std::vector<int>& zIds)
{
    // Cleared before the store is tested, so ids from an earlier query do not survive when there
    // is no store.
    zIds.clear();
    if (pzStore != nullptr)
        pzStore->queryFailedElements(iId, zIds);
}

}  // namespace

// The body, face and edge queries are the same helpers over different stores. The usual order is
// the number of types, a type by index, the number of entities for that type, and then their ids.
int CMeshDataQuery::queryNumBodyErrorTypes() { return numErrorTypes(bodyStore()); }
int CMeshDataQuery::queryBodyErrorTypesByIndex(int index) { return errorTypeByIndex(bodyStore(), index); }
int CMeshDataQuery::queryNumBodyForErrorType(int errorType) { return numForErrorType(bodyStore(), errorType); }
int CMeshDataQuery::queryBodyForErrorType(int errorType, int* ids) { return forErrorType(bodyStore(), errorType, ids); }
int CMeshDataQuery::queryNumFacesErrorTypes() { return numErrorTypes(faceStore()); }
int CMeshDataQuery::queryFacesErrorTypesByIndex(int index) { return errorTypeByIndex(faceStore(), index); }
int CMeshDataQuery::queryNumFacesForErrorType(int errorType) { return numForErrorType(faceStore(), errorType); }
int CMeshDataQuery::queryFacesForErrorType(int errorType, int* ids) { return forErrorType(faceStore(), errorType, ids); }
// 2 while the local adaptive remesh hands its patches to the patch remesh;
// otherwise 1 when the adaptive remesh controller's last choice kept a local
// method (LEM or local patch), 0 after a global remesh or before any
// adaptive run.
int CMeshDataQuery::queryRemeshState()
{
    // A running adaptive remesh takes precedence over the stored choice of the last one.
    if (qorRunState::isAdaptiveRemeshRunning())
        return 2;
    return qorRunState::queryLocalRemeshInForce() != 0 ? 1 : 0;
}

int CMeshDataQuery::queryNumEdgeErrorTypes() { return numErrorTypes(edgeStore()); }
int CMeshDataQuery::queryEdgeErrorTypesByIndex(int index) { return errorTypeByIndex(edgeStore(), index); }
int CMeshDataQuery::queryNumEdgeForErrorType(int errorType) { return numForErrorType(edgeStore(), errorType); }
int CMeshDataQuery::queryEdgeForErrorType(int errorType, int* ids) { return forErrorType(edgeStore(), errorType, ids); }

// The vector is emptied first, so the result holds the elements of this volume only; the face and
// edge forms below behave the same way.
void CMeshDataQuery::queryBodyFailedElements(int volumeId, std::vector<int>& elementIds)
{
    failedElements(bodyStore(), volumeId, elementIds);
}
void CMeshDataQuery::queryFaceFailedElements(int faceId, std::vector<int>& elementIds)
{
    failedElements(faceStore(), faceId, elementIds);
}
void CMeshDataQuery::queryEdgeFailedElements(int edgeId, std::vector<int>& elementIds)
{
    failedElements(edgeStore(), edgeId, elementIds);
}

// ---------------------------------------------------------------------------
// Failed faces

namespace {

using FaceVector = std::vector<IMeshFace*, TYX::Memory::SMAlloc<IMeshFace*>>;

// The faces a failed-face query looks at: a volume's faces (id > 0), every
// mesh face of the database (id < 0), none otherwise.
FaceVector selectFaces(int iVolumeId)
{
    FaceVector zFaces;
    if (iVolumeId > 0) {
        if (IMeshVolume* pzVolume = CAppWorkSpace::getInstance()->findMeshVolume(iVolumeId)) {
            const int n = pzVolume->queryNumFaces();
            if (n > 0) {
                zFaces.assign(static_cast<size_t>(n), nullptr);
                // The vector is sized for the announced count, filled, and then trimmed to what
                // was really copied. With 6 announced and 4 copied it ends with 4 entries; a
                // negative answer ends with none. Entries may still be null, so callers test them.
                zFaces.resize(static_cast<size_t>(std::max(0, std::min(n, pzVolume->getFaces(zFaces.data())))));
            }
        }
    } else if (iVolumeId < 0) {
        CFeWorkSpace* pzDatabase = CFeWorkSpace::getInstance();
        const int n = pzDatabase->queryMeshFaceCount();
        if (n > 0) {
            zFaces.assign(static_cast<size_t>(n), nullptr);
            zFaces.resize(static_cast<size_t>(std::max(0, std::min(n, pzDatabase->queryAllMeshFaces(zFaces.data())))));
        }
    }
    return zFaces;
}

// These are the states queryFailedFaces sorts into its six lists. A state added or removed here
// has to change there too, otherwise queryNumFailedFaces no longer equals the sum of the six
// counts.
bool isFailedStatus(int iStatus)
{
    switch (iStatus) {
    case 1:
    case 14:
    case 93:
    case 103:
    case 104:
    case 200:
    case -2:
        return true;
    default:
        return false;
    }
}

}  // namespace

int CMeshDataQuery::queryNumFailedFaces(int volumeId)
{
    int n = 0;
    // A face that counts as unmeshable is included whatever its state, and a face that meets both
    // conditions is counted once.
    for (IMeshFace* pzFace : selectFaces(volumeId))
        if (pzFace != nullptr && (isFailedStatus(pzFace->queryMeshState()) || CUtilMeshFace::isUnmeshable(pzFace)))
            ++n;
    return n;
}

void CMeshDataQuery::queryFailedFaces(QOR_TzFailedFaceData* data)
{
    if (data == nullptr)
        return;
    // The counts double as write positions in the lambda below, so they must start at zero on
    // every call.
    data->iNumFlattenFaces = 0;
    data->iNumFailedFaces = 0;
    data->iNumWallFaces = 0;
    data->iNumCheckFaces = 0;
    data->iNumFreeEdgeFaces = 0;
    data->iNumFrozenFaces = 0;
    // Counts the face even without an array for it. A first call with null arrays therefore gives
    // the sizes, and a second call with arrays fills them.
    const auto file = [](int32_t* piFaces, int32_t& iCount, int32_t iFaceId) {
        if (piFaces != nullptr)
            piFaces[iCount] = iFaceId;
        ++iCount;
    };
    for (IMeshFace* pzFace : selectFaces(data->iVolumeId)) {
        if (pzFace == nullptr)
            continue;
        const int iStatus = pzFace->queryMeshState();
        const int iFaceId = pzFace->queryAppId();
        // Tested first, so an unmeshable face goes into the failed list even if its state is one
        // of those below. Each face ends up in one list at most.
        if (iStatus == 1 || CUtilMeshFace::isUnmeshable(pzFace) || iStatus == -2)
            file(data->piFailedFaces, data->iNumFailedFaces, iFaceId);
        else if (iStatus == 14)
            file(data->piFlattenFaces, data->iNumFlattenFaces, iFaceId);
        else if (iStatus == 200)
            file(data->piWallFaces, data->iNumWallFaces, iFaceId);
        else if (iStatus == 104)
            file(data->piCheckFaces, data->iNumCheckFaces, iFaceId);
        else if (iStatus == 103)
            file(data->piFreeEdgeFaces, data->iNumFreeEdgeFaces, iFaceId);
        else if (iStatus == 93)
            file(data->piFrozenFaces, data->iNumFrozenFaces, iFaceId);
    }
}

int CMeshDataQuery::queryNumFacesFailedIntersCheck(int volumeId)
{
    // Runs the same loop without an array, so the count and the list cannot follow different
    // rules.
    return queryFacesFailedIntersCheck(volumeId, nullptr);
}

int CMeshDataQuery::queryFacesFailedIntersCheck(int volumeId, int* faceIds)
{
    // Zero and negative ids stop here, so the meaning of a negative id in selectFaces, all faces
    // of the database, does not apply to this query.
    if (volumeId < 1)
        return 0;
    int n = 0;
    for (IMeshFace* pzFace : selectFaces(volumeId))
        if (pzFace != nullptr && pzFace->queryMeshState() == 104) {
            if (faceIds != nullptr)
                faceIds[n] = pzFace->queryAppId();
            ++n;
        }
    return n;
}

// ---------------------------------------------------------------------------
// Own nodes and elements of single entities, read from the entity's lists.

namespace {

IMeshGeometry* meshEdge(int iId)
{
    return findMeshGeometry(2, iId);
}
IMeshGeometry* meshFace(int iId)
{
    return findMeshGeometry(1, iId);
}
IMeshGeometry* meshVolume(int iId)
{
    return findMeshGeometry(0, iId);
}

// Includes null entries, which writeOwnNodes leaves out. The count is thus enough room for the
// nodes but may be more than the number written.
int ownNodeCount(IMeshGeometry* pzEntity)
{
    const NodeList* pzList = pzEntity != nullptr ? pzEntity->getNodeList() : nullptr;
    return pzList != nullptr ? static_cast<int>(pzList->size()) : 0;
}

// Counts null entries as well, so it is an upper limit for the rows writeOwnElements fills.
int ownElementCount(IMeshGeometry* pzEntity)
{
    const MeshElementList* pzList = pzEntity != nullptr ? pzEntity->getElementList() : nullptr;
    return pzList != nullptr ? static_cast<int>(pzList->size()) : 0;
}

// Writes one node: its id (signed on request) and coordinates; null arrays
// are skipped.
void writeNode(const INode* pzNode, int i, bool bSigned, int* piIds, double* pdXyz)
{
    if (piIds != nullptr)
        piIds[i] = bSigned ? signedNodeId(pzNode) : pzNode->queryId();
    // Node i takes the three numbers from 3 i on; the offset is widened before it is used so that
    // large meshes do not overflow int.
    if (pdXyz != nullptr)
        pzNode->queryCoordinates(pdXyz + 3 * static_cast<ptrdiff_t>(i));
}

// The entity's own nodes in list order.
int writeOwnNodes(IMeshGeometry* pzEntity, bool bSigned, int* piIds, double* pdXyz)
{
    const NodeList* pzList = pzEntity != nullptr ? pzEntity->getNodeList() : nullptr;
    if (pzList == nullptr)
        return 0;
    int n = 0;
    for (const INode* pzNode : *pzList)
        if (pzNode != nullptr)
            writeNode(pzNode, n++, bSigned, piIds, pdXyz);
    return n;
}

// For each element of the entity's own list: id, node count and node ids in
// a row of iRowWidth ints (the rest of the row untouched).
int writeOwnElements(IMeshGeometry* pzEntity, int iRowWidth, bool bSigned, int* piIds, int* piCounts,
                     int* piConnectivity)
{
    const MeshElementList* pzList = pzEntity != nullptr ? pzEntity->getElementList() : nullptr;
    if (pzList == nullptr)
        return 0;
    int n = 0;
    for (const IElement* pzElement : *pzList) {
        if (pzElement == nullptr)
            continue;
        const ElementNodeList& zNodes = pzElement->queryNodeVector();
        // An element with more nodes than the row has places is cut, and the count written is the
        // cut one, so it matches the ids actually present.
        const int nNodes = std::min(static_cast<int>(zNodes.size()), iRowWidth);
        if (piIds != nullptr)
            piIds[n] = pzElement->queryId();
        if (piCounts != nullptr)
            piCounts[n] = nNodes;
        if (piConnectivity != nullptr)
            for (int i = 0; i < nNodes; ++i) {
                const INode* pzNode = zNodes[static_cast<size_t>(i)];
                // Rows have a fixed width whatever the node count: with width 8 the element at n =
                // 2 starts at 16, even if the ones before it are triangles. A missing node is
                // written as 0 to keep the others in place.
                piConnectivity[static_cast<ptrdiff_t>(n) * iRowWidth + i] =
                    pzNode == nullptr ? 0 : (bSigned ? signedNodeId(pzNode) : pzNode->queryId());
            }
        // A skipped null element uses no row, so ids, counts and rows stay aligned under one
        // index.
        ++n;
    }
    return n;
}

}  // namespace

void CMeshDataQuery::queryHardPointNode(int hardPointId, int* nodeId, double* coordinates)
{
    // The id is the only sign of success, since nothing is returned, so a call without it does
    // nothing at all.
    if (nodeId == nullptr)
        return;
    *nodeId = -1;
    if (hardPointId < 1)
        return;
    // The hard point object is also a node, reached by a cast across its interfaces; the cast
    // passes a failed lookup on as null.
    const INode* pzNode = dynamic_cast<const INode*>(CFeWorkSpace::getInstance()->findHardPoint(1, hardPointId));
    if (pzNode == nullptr)
        return;
    *nodeId = pzNode->queryId();
    if (coordinates != nullptr)
        pzNode->queryCoordinates(coordinates);
}

int CMeshDataQuery::queryNumEdgeInteriorNodes(int edgeId)
{
    return ownNodeCount(meshEdge(edgeId));
}

int CMeshDataQuery::queryEdgeInteriorNodes(int edgeId, int* nodeIds, double* coordinates)
{
    // The entity's own list is read here, without the end vertices' nodes; queryEdgeNodes gives
    // the whole chain.
    IMeshGeometry* pzEdge = meshEdge(edgeId);
    const NodeList* pzList = pzEdge != nullptr ? pzEdge->getNodeList() : nullptr;
    if (pzList == nullptr || pzList->empty())
        return 0;
    // Ordered along the edge by the curve parameter edge meshing keeps in
    // each node's third size (a node without one goes last).
    const int n = static_cast<int>(pzList->size());
    std::vector<double, TYX::Memory::SMAlloc<double>> zKeys(static_cast<size_t>(n));
    std::vector<int, TYX::Memory::SMAlloc<int>> zOrder(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        const INode* pzNode = (*pzList)[static_cast<size_t>(i)];
        // A null entry gets the largest key so that it sorts behind the real nodes; the write loop
        // then skips it.
        zKeys[static_cast<size_t>(i)] = pzNode != nullptr ? pzNode->queryThirdSize() : DBL_MAX;
        zOrder[static_cast<size_t>(i)] = i;
    }
    // Sorts the keys and carries the positions along. Keys 0.7, 0.2, 0.5 turn the order 0, 1, 2
    // into 1, 2, 0. The mesh's own list is not rearranged. Fewer than two nodes need no sort.
    if (n >= 2)
        mutSortByKeys(n, zKeys.data(), zOrder.data());
    int nWritten = 0;
    for (int i : zOrder)
        if (const INode* pzNode = (*pzList)[static_cast<size_t>(i)])
            writeNode(pzNode, nWritten++, true, nodeIds, coordinates);
    return nWritten;
}

int CMeshDataQuery::queryNumEdgeElements(int edgeId)
{
    return ownElementCount(meshEdge(edgeId));
}

int CMeshDataQuery::queryEdgeElements(int edgeId, int* elementIds, int* nodeCounts, int* nodeIds)
{
    // Rows of 3 ids, so nodeIds needs 3 places per element counted by queryNumEdgeElements.
    // Dropped mid-nodes appear as negative ids.
    return writeOwnElements(meshEdge(edgeId), 3, true, elementIds, nodeCounts, nodeIds);
}

int CMeshDataQuery::queryNumFaceInteriorNodes(int faceId)
{
    return ownNodeCount(meshFace(faceId));
}

int CMeshDataQuery::queryNumFaceElements(int faceId)
{
    return ownElementCount(meshFace(faceId));
}

int CMeshDataQuery::queryFaceElements(int faceId, int* elementIds, int* nodeCounts, int* nodeIds)
{
    // Rows of 8 ids, and plain ids: a dropped mid-node is not marked by a negative sign here as it
    // is in the edge query.
    return writeOwnElements(meshFace(faceId), 8, false, elementIds, nodeCounts, nodeIds);
}

int CMeshDataQuery::queryNumVolumeInteriorNodes(int volumeId)
{
    return ownNodeCount(meshVolume(volumeId));
}

int CMeshDataQuery::queryVolumeInteriorNodes(int volumeId, int* nodeIds, double* coordinates)
{
    // Writes unsigned ids in list order, for the nodes the volume itself owns; queryVolumeNodes
    // adds those of its faces.
    return writeOwnNodes(meshVolume(volumeId), false, nodeIds, coordinates);
}

int CMeshDataQuery::queryNumVolumeElements(int volumeId)
{
    return ownElementCount(meshVolume(volumeId));
}

int CMeshDataQuery::queryNumRepairVolumeElements(int volumeId)
{
    return queryNumVolumeElements(volumeId);
}

int CMeshDataQuery::queryVolumeElements(int volumeId, int* elementIds, int* nodeCounts, int* nodeIds)
{
    // Rows of 20 ids per element, so a tetrahedron with 4 nodes leaves the other 16 places of its
    // row as the caller set them.
    return writeOwnElements(meshVolume(volumeId), 20, false, elementIds, nodeCounts, nodeIds);
}

int CMeshDataQuery::queryRepairVolumeElements(int volumeId, int* elementIds, int* nodeCounts, int* nodeIds)
{
    // Repair volumes use the same list and row layout as other volumes, so this and the count
    // above must stay a matching pair.
    return queryVolumeElements(volumeId, elementIds, nodeCounts, nodeIds);
}

// ---------------------------------------------------------------------------
// Vertex, edge and face queries answered through the entity interfaces.

void CMeshDataQuery::queryVertexNode(int vertexId, int* nodeId, double* coordinates)
{
    const IMeshVertex* pzVertex = CAppWorkSpace::getInstance()->findMeshVertex(vertexId);
    // An unknown vertex leaves both outputs untouched, while a known vertex without a node writes
    // the marks below. A caller that needs to tell the two apart has to preset its values.
    if (pzVertex == nullptr)
        return;
    const INode* pzNode = pzVertex->queryNode();
    if (pzNode == nullptr) {
        if (nodeId != nullptr)
            *nodeId = 0;
        // Only the first coordinate gets the mark; the other two are left as they were.
        if (coordinates != nullptr)
            coordinates[0] = -9999.0;
        return;
    }
    if (nodeId != nullptr)
        *nodeId = pzNode->queryId();
    if (coordinates != nullptr) {
        // The node is read first and the vertex then writes over it, so the order of these two
        // calls decides which position is reported.
        pzNode->queryCoordinates(coordinates);
        pzVertex->queryLocation(coordinates);  // the vertex's own position wins
    }
}

namespace {

IMeshEdge* findEdge(int iId)
{
    return CAppWorkSpace::getInstance()->findMeshEdge(iId);
}

// The host's id of a hard point node, -1 for any other node.
int hostHardPointId(const INode* pzNode)
{
    const auto* pzHardPoint = dynamic_cast<const IHardPoint*>(pzNode);
    return pzHardPoint != nullptr ? pzHardPoint->queryAppId() : -1;
}

// A hard point with the application id -1 is left out. The edge and face queries share this test,
// so their counts and their lists skip the same points.
bool isReportedHardPoint(const IHardPoint* pzHardPoint)
{
    return pzHardPoint != nullptr && pzHardPoint->queryAppId() != -1;
}

// Both kinds count as mid-nodes, so a dropped one is also placed between its corners and not taken
// for a corner.
bool isEdgeMidNode(const INode* pzNode) { return pzNode->isMidnode() || pzNode->isDropMidNode(); }

// A quadratic edge keeps its mid-nodes after its corner nodes, in the order
// they were made: the chain is put in order along the edge, each mid-node
// between the two corners of its element edge.  A mid-node that belongs to
// no consecutive corner pair keeps its place after them.
void orderMidNodesAlongChain(std::vector<INode*, TYX::Memory::SMAlloc<INode*>>& chain, int count)
{
    // The corners keep their chain order, while the mid-nodes go into a set that is used only to
    // test membership.
    std::vector<INode*> zCorners;
    std::set<const INode*> zMids;
    for (int i = 0; i < count; ++i) {
        INode* pzNode = chain[static_cast<size_t>(i)];
        if (pzNode == nullptr)
            continue;
        if (isEdgeMidNode(pzNode))
            zMids.insert(pzNode);
        else
            zCorners.push_back(pzNode);
    }
    // With no mid-nodes, or without a pair of corners to place them between, the chain is left
    // exactly as it came, null entries included.
    if (zMids.empty() || zCorners.size() < 2)
        return;
    std::vector<INode*> zOrdered;
    zOrdered.reserve(static_cast<size_t>(count));
    std::set<const INode*> zPlaced;
    // The chain c0, c1, c2, m12, m01 becomes c0, m01, c1, m12, c2, whatever the order of the
    // mid-nodes. The last corner has no following side, which ends the loop.
    for (size_t k = 0; k < zCorners.size(); ++k) {
        zOrdered.push_back(zCorners[k]);
        if (k + 1 == zCorners.size())
            break;
        IElementEdge* pzEdge = getElementEdgeBetweenNodes(zCorners[k], zCorners[k + 1]);
        INode* pzMid = pzEdge != nullptr ? pzEdge->queryMidNode() : nullptr;
        // The mid-node must belong to this chain and not have been used before. On a closed chain
        // of two sides over the same two corners the lookup gives the same edge twice, and the
        // second insert fails, so the node appears once.
        if (pzMid != nullptr && zMids.count(pzMid) != 0 && zPlaced.insert(pzMid).second)
            zOrdered.push_back(pzMid);
    }
    for (int i = 0; i < count; ++i) {
        INode* pzNode = chain[static_cast<size_t>(i)];
        if (pzNode != nullptr && zMids.count(pzNode) != 0 && zPlaced.count(pzNode) == 0)
            zOrdered.push_back(pzNode);
    }
    // The result never exceeds count, because each entry comes from a chain slot of its own. Slots
    // left over, from null entries or repeated mid-nodes, are set to null, and the caller skips
    // them.
    std::copy(zOrdered.begin(), zOrdered.end(), chain.begin());
    std::fill(chain.begin() + static_cast<std::ptrdiff_t>(zOrdered.size()), chain.begin() + count, nullptr);
}

// Whether the edge's chain is one node twice.
bool isOneNodeTwice(IMeshEdge* pzEdge)
{
    INode* apzNodes[2] = {nullptr, nullptr};
    // The count is tested before the copy, since the local array has room for two nodes only.
    if (pzEdge->queryNumChainNodes() != 2 || pzEdge->getNodeChain(apzNodes) < 2)
        return false;
    return apzNodes[0] != nullptr && apzNodes[0] == apzNodes[1];
}

}  // namespace

// A chain of fewer than two nodes (a vertex node an unmeshed edge meets), or
// of one node twice (the vertex node of an unmeshed edge whose ends are one
// vertex), is no edge mesh: the edge answers none.
int CMeshDataQuery::queryNumEdgeNodes(int edgeId)
{
    IMeshEdge* pzEdge = findEdge(edgeId);
    const int n = pzEdge != nullptr ? pzEdge->queryNumChainNodes() : 0;
    // The same exclusions as in queryEdgeNodes, so a caller is not told to expect nodes that the
    // other query will not write.
    if (n == 2 && isOneNodeTwice(pzEdge))
        return 0;
    return n >= 2 ? n : 0;
}

int CMeshDataQuery::queryEdgeNodes(int edgeId, int* nodeIds, double* coordinates, int* extra)
{
    IMeshEdge* pzEdge = findEdge(edgeId);
    if (pzEdge == nullptr)
        return 0;
    const int n = pzEdge->queryNumChainNodes();
    if (n < 2 || (n == 2 && isOneNodeTwice(pzEdge)))
        return 0;
    std::vector<INode*, TYX::Memory::SMAlloc<INode*>> zNodes(static_cast<size_t>(n), nullptr);
    // Only the copied part of the chain is put in order and read; it may be shorter than the count
    // announced before.
    const int nCopied = std::min(n, pzEdge->getNodeChain(zNodes.data()));
    orderMidNodesAlongChain(zNodes, nCopied);
    int nWritten = 0;
    for (int i = 0; i < nCopied; ++i) {
        const INode* pzNode = zNodes[static_cast<size_t>(i)];
        if (pzNode == nullptr)
            continue;
        // Written before writeNode because the index moves on in that call; the hard point id and
        // the node must share one position.
        if (extra != nullptr)
            extra[nWritten] = hostHardPointId(pzNode);
        writeNode(pzNode, nWritten++, true, nodeIds, coordinates);
    }
    return nWritten;
}

int CMeshDataQuery::queryNumEdgeHardPoints(int edgeId)
{
    // Counts by running the query itself with no arrays, so the filter for reported hard points
    // applies to both.
    return queryEdgeHardPoints(edgeId, nullptr, nullptr, nullptr);
}

int CMeshDataQuery::queryEdgeHardPoints(int edgeId, int* hardPointIds, int* nodeIds, double* coordinates)
{
    IMeshEdge* pzEdge = findEdge(edgeId);
    if (pzEdge == nullptr)
        return 0;
    int n = 0;
    HardPointList zHardPoints;
    pzEdge->queryHardPoints(zHardPoints);
    for (const IHardPoint* pzHardPoint : zHardPoints) {
        if (!isReportedHardPoint(pzHardPoint))
            continue;
        const auto* pzNode = dynamic_cast<const INode*>(pzHardPoint);
        if (hardPointIds != nullptr)
            hardPointIds[n] = pzHardPoint->queryAppId();
        // A hard point that is not a node still takes a position: its id is written and n
        // advances, while the node id and coordinates at that place keep the caller's values.
        if (pzNode != nullptr)
            writeNode(pzNode, n, false, nodeIds, coordinates);
        ++n;
    }
    return n;
}

int CMeshDataQuery::queryNumEdgeElementCount(int edgeId)
{
    // Works in stages: the interval count of the edge, a fallback where that is zero, and then,
    // for two meshing modes with the multiblock option on, the sum over the sub-edges. An unknown
    // edge answers -1.
    IMeshEdge* pzEdge = findEdge(edgeId);
    if (pzEdge == nullptr)
        return -1;
    // Node count minus one, or -1 for an edge with fewer than two nodes.
    const auto fromNodes = [pzEdge]() {
        const int nNodes = pzEdge->queryNumNodes();
        return nNodes > 1 ? nNodes - 1 : -1;
    };
    int iCount = pzEdge->queryIntervals();
    if (iCount == 0) {
        // An edge with a master may carry nodes although its own interval count is zero, so they
        // are counted instead: 6 nodes give 5. With fewer than two nodes it answers 0, while an
        // edge without a master gets -1.
        if (pzEdge->hasMasterEdge()) {
            const int nNodes = pzEdge->queryNumNodes();
            iCount = nNodes > 1 ? nNodes - 1 : 0;
        } else {
            iCount = -1;
        }
    }
    qorMeshToolFactory* pzTools = qorMeshToolFactory::getInstance();
    const int iMode = pzTools != nullptr ? pzTools->getMeshingMode() : -1;
    // Outside these modes, or with the option off, the sub-edges are not looked at and the result
    // so far stands, -1 included.
    if ((iMode != 6 && iMode != 7) || qorOptionCache::getMapMeshMultiblockOption() == 0)
        return iCount;
    const int nSections = pzEdge->queryNumSubEdges();
    if (nSections > 1) {
        std::vector<int, TYX::Memory::SMAlloc<int>> zCounts(static_cast<size_t>(nSections), 0);
        pzEdge->getSubEdgeIntervals(nSections, zCounts.data());
        int iSum = 0;
        for (int iSection : zCounts) {
            // One sub-edge without intervals makes the sum meaningless, so the nodes decide for
            // the whole edge. Counts 4, 3, 5 give 12; counts 4, 0, 5 on an edge with 10 nodes give
            // 9.
            if (iSection == 0)
                return fromNodes();
            iSum += iSection;
        }
        return iSum;
    }
    // With a single section the earlier count is used, and the nodes are asked only if it was
    // negative.
    return iCount < 0 ? fromNodes() : iCount;
}

namespace {

IMeshFace* findFace(int iId)
{
    return CAppWorkSpace::getInstance()->findMeshFace(iId);
}

}  // namespace

// The face keeps its mapped corners as vertices in four slots.  The host
// gets the node of each corner vertex at the slot's position; a slot
// without a vertex, or whose vertex has no node, leaves its entry alone.
int CMeshDataQuery::queryFaceCorners(int faceId, int* corners)
{
    IMeshFace* pzFace = findFace(faceId);
    if (pzFace == nullptr || corners == nullptr)
        return 0;
    // The id copy writes the slots that hold a corner and skips the others:
    // a slot is filled when two copies over different presets agree.
    int aiFirst[4] = {0, 0, 0, 0};
    // The presets must differ in each slot, since a slot that is not written is recognised by the
    // difference. With ids 7, 8 and 9 in slots 0, 1 and 3, the copies read 7, 8, 0, 9 and 7, 8, 1,
    // 9, so slot 2 is empty.
    int aiSecond[4] = {1, 1, 1, 1};
    pzFace->getCornerIds(aiFirst);
    pzFace->getCornerIds(aiSecond);
    // The vertex copy lists the filled slots' vertices in slot order.
    IMeshVertex* apVertices[4] = {};
    // The clamp keeps the loop within the four local slots, whatever count is returned.
    const int nVertices = std::clamp(pzFace->getCorners(apVertices), 0, 4);
    int iVertex = 0;
    int nWritten = 0;
    for (int iSlot = 0; iSlot < 4 && iVertex < nVertices; ++iSlot) {
        if (aiFirst[iSlot] != aiSecond[iSlot])
            continue;
        // The vertex index advances for each filled slot, even when that vertex has no node.
        // Otherwise the following vertices would be assigned to the wrong slots. In the example
        // with slot 2 empty, the third vertex goes to corners[3].
        const IMeshVertex* pzVertex = apVertices[iVertex++];
        const INode* pzNode = pzVertex != nullptr ? pzVertex->queryNode() : nullptr;
        if (pzNode == nullptr)
            continue;
        corners[iSlot] = pzNode->queryId();
        ++nWritten;
    }
    return nWritten;
}

int CMeshDataQuery::wasFaceMappedMeshed(int faceId)
{
    IMeshFace* pzFace = CAppWorkSpace::getInstance()->findMeshFace(faceId);
    // A face whose mesh was refused or deleted was not mapped meshed.
    return pzFace != nullptr && pzFace->queryNumElements() > 0 && qorRunState::isFaceMappedMeshKind(pzFace) ? 1 : 0;
}

int CMeshDataQuery::wasFaceMeshSeamed(int faceId)
{
    IMeshFace* pzFace = findFace(faceId);
    // One bit of the status word is tested, so the other bits have no influence on the answer.
    return pzFace != nullptr && (pzFace->queryMeshFaceStatus() & 0x20) != 0 ? 1 : 0;
}

int CMeshDataQuery::wasFaceBeadMeshed(int faceId)
{
    IMeshFace* pzFace = findFace(faceId);
    return pzFace != nullptr && pzFace->isBead() ? 1 : 0;
}

int CMeshDataQuery::wasFaceAnnulusMeshed(int faceId)
{
    IMeshFace* pzFace = findFace(faceId);
    return pzFace != nullptr && pzFace->isAnnular() ? 1 : 0;
}

int CMeshDataQuery::wasFaceFlangeMeshed(int faceId)
{
    IMeshFace* pzFace = findFace(faceId);
    return pzFace != nullptr && pzFace->isFlange() ? 1 : 0;
}

int CMeshDataQuery::wasFaceRidgeCurveMeshed(int faceId)
{
    IMeshFace* pzFace = CAppWorkSpace::getInstance()->findMeshFace(faceId);
    // The ridge curves the host defines for the face (asked once, kept).
    return pzFace != nullptr && pzFace->queryNumRidgeCurveDefs() > 0 && pzFace->queryRidgeCurveStatus() == 1 ? 1 : 0;
}

// ---------------------------------------------------------------------------
// All nodes and hard points of faces, all nodes of volumes, interior nodes
// of repair volumes.

namespace {

using NodeVector = std::vector<INode*, TYX::Memory::SMAlloc<INode*>>;

// All nodes of a face (ascending id, each once), as the face reports them.
NodeVector allFaceNodes(IMeshFace* pzFace)
{
    NodeVector zNodes;
    const int n = pzFace->queryNumAllNodes();
    if (n > 0) {
        zNodes.assign(static_cast<size_t>(n), nullptr);
        // Sized by the announced count and trimmed to the number really copied, with a negative
        // answer treated as none, as in selectFaces.
        zNodes.resize(static_cast<size_t>(std::max(0, std::min(n, pzFace->getAllNodes(zNodes.data())))));
    }
    return zNodes;
}

// Warning 71 ("Failed to map 2D node to 3D space") on the face when a query
// met nodes without a (u, v) on it: once per query, not per node.
void warnUnplacedNodes(IMeshFace* pzFace, int nUnplaced)
{
    if (nUnplaced > 0)
        REPORT_WARNING("CMeshDataQuery::queryFaceNodes", 71, pzFace->queryAppId(), 1);
}

// Both values must be DBL_MAX, the mark for a node that has no position on the face. The marked
// pair stays in the output, so the host can see which node it was.
bool isUnplaced(const double* pdUv) { return pdUv[0] == DBL_MAX && pdUv[1] == DBL_MAX; }

// Writes nodes as the face queries do: signed ids, coordinates and, when uv
// is given, the (u, v) of each node on the face.  The face's boundary is
// projected at most once for the whole list.
template <class Range>
int writeFaceNodes(IMeshFace* pzFace, const Range& zNodes, int* piIds, double* pdXyz, double* pdUv)
{
    int n = 0;
    int nUnplaced = 0;
    // One scan object serves the whole list, so work it keeps for the face is shared between the
    // nodes; making it inside the loop would repeat that work.
    qorNodeLocationScan zScan(pzFace);
    for (INode* pzNode : zNodes) {
        if (pzNode == nullptr)
            continue;
        if (pdUv != nullptr) {
            // The pair for node n starts at 2 n and is written before n moves on in writeNode, so
            // ids, coordinates and pairs agree in position.
            double* pdPair = pdUv + 2 * static_cast<ptrdiff_t>(n);
            zScan.get2dLocation(pzNode, pdPair);
            nUnplaced += isUnplaced(pdPair) ? 1 : 0;
        }
        writeNode(pzNode, n++, true, piIds, pdXyz);
    }
    warnUnplacedNodes(pzFace, nUnplaced);
    return n;
}

// All nodes of a volume as the volume reports them: its own nodes, then the
// distinct nodes of its faces in ascending id.
NodeVector allVolumeNodes(IMeshVolume* pzVolume)
{
    NodeVector zNodes;
    const int n = pzVolume->queryNumMeshNodes();
    if (n > 0) {
        zNodes.assign(static_cast<size_t>(n), nullptr);
        // The fill happens before the resize, and the clamp guards against a returned number
        // outside 0 to n.
        zNodes.resize(static_cast<size_t>(std::clamp(pzVolume->getMeshNodes(zNodes.data()), 0, n)));
        // With the null entries removed the size is the true number of nodes. queryNumVolumeNodes
        // relies on that, and so does writePlainNodes, which reads each entry without a test.
        zNodes.erase(std::remove(zNodes.begin(), zNodes.end(), nullptr), zNodes.end());
    }
    return zNodes;
}

// Interior nodes of a repair volume: its own nodes, those of its repair
// faces in face order, those of its repair edges in order.
NodeVector repairVolumeInteriorNodes(IMeshVolume* pzVolume)
{
    NodeVector zNodes;
    // Appends the non-null nodes of one entity's own list and ignores an entity without a list.
    // Duplicates are not looked for, so a node held by two lists would appear twice.
    const auto addOwn = [&zNodes](IMeshGeometry* pzGeometry) {
        if (const NodeList* pzList = pzGeometry != nullptr ? pzGeometry->getNodeList() : nullptr)
            for (INode* pzNode : *pzList)
                if (pzNode != nullptr)
                    zNodes.push_back(pzNode);
    };
    addOwn(dynamic_cast<IMeshGeometry*>(pzVolume));
    // The volume's own id is passed on, and selectFaces returns this volume's faces only when it
    // is positive.
    for (IMeshFace* pzFace : selectFaces(pzVolume->queryAppId()))
        if (pzFace != nullptr && pzFace->isRepairFace())
            addOwn(dynamic_cast<IMeshGeometry*>(pzFace));
    const int nEdges = pzVolume->queryNumRepairItems();
    if (nEdges > 0) {
        std::vector<IMeshEdge*, TYX::Memory::SMAlloc<IMeshEdge*>> zEdges(static_cast<size_t>(nEdges), nullptr);
        const int nCopied = std::min(nEdges, pzVolume->getRepairItems(zEdges.data()));
        for (int i = 0; i < nCopied; ++i) {
            IMeshEdge* pzEdge = zEdges[static_cast<size_t>(i)];
            // The list may hold other edges too; only those that report themselves as repair edges
            // add their nodes.
            if (pzEdge != nullptr && pzEdge->isRepairEdge())
                addOwn(dynamic_cast<IMeshGeometry*>(pzEdge));
        }
    }
    return zNodes;
}

// Expects a list without null entries, as both functions that build volume node lists deliver it,
// and writes unsigned ids.
int writePlainNodes(const NodeVector& zNodes, int* piIds, double* pdXyz)
{
    int n = 0;
    for (const INode* pzNode : zNodes)
        writeNode(pzNode, n++, false, piIds, pdXyz);
    return n;
}

}  // namespace

int CMeshDataQuery::queryNumFaceNodes(int faceId)
{
    IMeshFace* pzFace = findFace(faceId);
    // Taken directly from the face. queryFaceNodes leaves out null entries, so it can write fewer
    // nodes than this but not more.
    return pzFace != nullptr ? pzFace->queryNumAllNodes() : 0;
}

int CMeshDataQuery::queryFaceNodes(int faceId, int* nodeIds, double* coordinates, double* second)
{
    IMeshFace* pzFace = CAppWorkSpace::getInstance()->findMeshFace(faceId);
    // The array called second receives two numbers per node, its (u, v) on the face, and may be
    // null to save that work.
    return pzFace != nullptr ? writeFaceNodes(pzFace, allFaceNodes(pzFace), nodeIds, coordinates, second) : 0;
}

int CMeshDataQuery::queryFaceInteriorNodes(int faceId, int* nodeIds, double* coordinates, double* second)
{
    IMeshFace* pzFace = CAppWorkSpace::getInstance()->findMeshFace(faceId);
    auto* pzGeometry = dynamic_cast<IMeshGeometry*>(pzFace);
    const NodeList* pzList = pzGeometry != nullptr ? pzGeometry->getNodeList() : nullptr;
    // Uses the face's own list, without the nodes of its edges and vertices, but writes signed ids
    // and (u, v) in the same way as queryFaceNodes.
    return pzList != nullptr ? writeFaceNodes(pzFace, *pzList, nodeIds, coordinates, second) : 0;
}

int CMeshDataQuery::queryNumFaceHardPoints(int faceId)
{
    // Without arrays the query only counts; no (u, v) is asked for, so counting raises no warning
    // about unplaced nodes.
    return queryFaceHardPoints(faceId, nullptr, nullptr, nullptr, nullptr);
}

int CMeshDataQuery::queryFaceHardPoints(int faceId, int* hardPointIds, int* nodeIds, double* coordinates,
                                        double* second)
{
    IMeshFace* pzFace = CAppWorkSpace::getInstance()->findMeshFace(faceId);
    if (pzFace == nullptr)
        return 0;
    HardPointList zHardPoints;
    pzFace->getHardPointNodes(zHardPoints);
    int n = 0;
    int nUnplaced = 0;
    qorNodeLocationScan zScan(pzFace);
    for (IHardPoint* pzHardPoint : zHardPoints) {
        if (!isReportedHardPoint(pzHardPoint))
            continue;
        auto* pzNode = dynamic_cast<INode*>(pzHardPoint);
        if (hardPointIds != nullptr)
            hardPointIds[n] = pzHardPoint->queryAppId();
        // As on edges, a hard point that is not a node keeps its position, with only its id
        // written there. Its coordinates and (u, v) keep the caller's values.
        if (pzNode != nullptr) {
            writeNode(pzNode, n, false, nodeIds, coordinates);
            if (second != nullptr) {
                double* pdPair = second + 2 * static_cast<ptrdiff_t>(n);
                zScan.get2dLocation(pzNode, pdPair);
                nUnplaced += isUnplaced(pdPair) ? 1 : 0;
            }
        }
        ++n;
    }
    warnUnplacedNodes(pzFace, nUnplaced);
    return n;
}

int CMeshDataQuery::queryNumVolumeNodes(int volumeId)
{
    IMeshVolume* pzVolume = CAppWorkSpace::getInstance()->findMeshVolume(volumeId);
    // Builds the whole list just to take its size, so the count is exact but costs as much as the
    // query. A caller that needs both may size its arrays once and use the return value of
    // queryVolumeNodes.
    return pzVolume != nullptr ? static_cast<int>(allVolumeNodes(pzVolume).size()) : 0;
}

int CMeshDataQuery::queryVolumeNodes(int volumeId, int* nodeIds, double* coordinates)
{
    IMeshVolume* pzVolume = CAppWorkSpace::getInstance()->findMeshVolume(volumeId);
    return pzVolume != nullptr ? writePlainNodes(allVolumeNodes(pzVolume), nodeIds, coordinates) : 0;
}

int CMeshDataQuery::queryNumRepairVolumeInteriorNodes(int volumeId)
{
    IMeshVolume* pzVolume = CAppWorkSpace::getInstance()->findMeshVolume(volumeId);
    // Collects the same list as the query below, so the number is exact as long as the mesh does
    // not change between the two calls.
    return pzVolume != nullptr ? static_cast<int>(repairVolumeInteriorNodes(pzVolume).size()) : 0;
}

int CMeshDataQuery::queryRepairVolumeInteriorNodes(int volumeId, int* nodeIds, double* coordinates)
{
    IMeshVolume* pzVolume = CAppWorkSpace::getInstance()->findMeshVolume(volumeId);
    return pzVolume != nullptr ? writePlainNodes(repairVolumeInteriorNodes(pzVolume), nodeIds, coordinates) : 0;
}

int CMeshDataQuery::isEdgeShort(int edgeId)
{
    IMeshEdge* pzEdge = findEdge(edgeId);
    // A short edge without any nodes answers 0, so the short test alone does not decide.
    return pzEdge != nullptr && CUtilMeshEdge::isShort(pzEdge) && pzEdge->queryNumNodes() != 0 ? 1 : 0;
}

double CMeshDataQuery::getVolElemSizeReductionFactor(int volumeId)
{
    const IMeshVolume* pzVolume = CAppWorkSpace::getInstance()->findMeshVolume(volumeId);
    // Without a recorded reduction, or without the volume, the factor is 1.0, which leaves a size
    // multiplied by it unchanged.
    if (pzVolume == nullptr || pzVolume->queryElemSizeReductionCount() < 1)
        return 1.0;
    return pzVolume->queryElemSizeReductionFactor();
}

// ---------------------------------------------------------------------------
// Centroid and normal of the first volume element face on a source face.

namespace {

// 0 with centroid and unit normal written, 1 when there is no such element
// face or the normal degenerates.
int sourceFaceElementNormal(IMeshVolume* pzVolume, double* pdCentroid, double* pdNormal)
{
    const int nSources = pzVolume->queryNumSourceFaces();
    auto* pzGeometry = dynamic_cast<IMeshGeometry*>(pzVolume);
    const MeshElementList* pzElements = pzGeometry != nullptr ? pzGeometry->getElementList() : nullptr;
    // Without source faces or elements there is nothing to search, and both outputs stay
    // untouched.
    if (nSources <= 0 || pzElements == nullptr || pzElements->empty())
        return 1;
    std::vector<IMeshFace*, TYX::Memory::SMAlloc<IMeshFace*>> zSources(static_cast<size_t>(nSources), nullptr);
    zSources.resize(static_cast<size_t>(std::max(0, std::min(nSources, pzVolume->getSourceFaces(zSources.data())))));

    for (IElement* pzElement : *pzElements) {
        if (pzElement == nullptr)
            continue;
        const int nFaces = pzElement->queryNumElementFaces();
        if (nFaces <= 0)
            continue;
        std::vector<IElementFace*, TYX::Memory::SMAlloc<IElementFace*>> zFaces(static_cast<size_t>(nFaces), nullptr);
        const int nGot = std::min(nFaces, pzElement->queryElementFaces(zFaces.data()));
        for (int f = 0; f < nGot; ++f) {
            // An element face qualifies when it lies on a mesh face, with a count above 2, and
            // that mesh face is among the volume's source faces. Others are passed over and the
            // search goes on.
            const IElementFace* pzFace = zFaces[static_cast<size_t>(f)];
            int nCount = 0;
            IMeshFace* pzMeshFace = findMeshFaceOfElementFace(pzFace, nCount);
            if (pzMeshFace == nullptr || nCount <= 2 ||
                std::find(zSources.begin(), zSources.end(), pzMeshFace) == zSources.end())
                continue;

            // The first element face on a source face decides.
            const int nNodes = pzFace->queryNumNodes();
            // From here on a problem ends the search with 1 instead of trying the next element
            // face, so only a face with three or four nodes can give a result.
            if (nNodes < 3 || nNodes > 4)
                return 1;
            INode* apNodes[8] = {};
            pzFace->getNodes(apNodes);
            double adX[4], adY[4], adZ[4];
            double adQuad[12];
            for (int i = 0; i < nNodes; ++i) {
                if (apNodes[i] == nullptr)
                    return 1;
                apNodes[i]->queryCoordinates(adQuad + 3 * i);
                adX[i] = adQuad[3 * i];
                adY[i] = adQuad[3 * i + 1];
                adZ[i] = adQuad[3 * i + 2];
            }
            // The centroid is written before the normal is known, so an answer of 1 can still
            // leave a changed centroid behind. It uses the separate x, y, z arrays, which the
            // reordering below does not touch.
            mutCentroidOfPoints(nNodes, adX, adY, adZ, pdCentroid);

            // Points in the opposite order when the element's first three
            // corners run the same way as the face; a triangle repeats its
            // last point.
            const std::vector<INode*> zCorners = pzElement->queryKeyNodeVector();
            // Swaps whole points from both ends inwards: 0, 1, 2, 3 becomes 3, 2, 1, 0, and in a
            // triangle the middle point stays. This reverses the direction of the normal. Only a
            // match of the first three nodes, in order, counts as the same way round.
            if (zCorners.size() >= 3 && zCorners[0] == apNodes[0] && zCorners[1] == apNodes[1] &&
                zCorners[2] == apNodes[2])
                for (int i = 0, j = nNodes - 1; i < j; ++i, --j)
                    for (int c = 0; c < 3; ++c)
                        std::swap(adQuad[3 * i + c], adQuad[3 * j + c]);
            // This must follow the reversal, because the point repeated is the last one in the
            // final order.
            if (nNodes == 3)
                for (int c = 0; c < 3; ++c)
                    adQuad[9 + c] = adQuad[6 + c];

            double adProjected[12], adPlane[4];
            // The projection puts the four points of a warped quad on one plane, so the three
            // points used next give the normal of the whole quad and not of one corner.
            projectQuadToMeanPlane(adQuad, adProjected, adPlane);
            const double* q0 = adProjected;
            const double* q1 = adProjected + 3;
            const double* q2 = adProjected + 6;
            const double a[3] = {q1[0] - q0[0], q1[1] - q0[1], q1[2] - q0[2]};
            const double b[3] = {q2[0] - q1[0], q2[1] - q1[1], q2[2] - q1[2]};
            // The cross product of the first two sides. For points (0,0,0), (1,0,0), (1,1,0) the
            // sides are (1,0,0) and (0,1,0) and the normal is (0,0,1).
            const double n[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
            const double dLength = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
            // The length is twice the area of the triangle over the three points, so a very small
            // face is refused as well as a collapsed one. The test also keeps the division below
            // away from zero.
            if (dLength <= 1.1920928955078125e-7)
                return 1;
            for (int c = 0; c < 3; ++c)
                pdNormal[c] = n[c] / dLength;
            return 0;
        }
    }
    return 1;
}

}  // namespace

int CMeshDataQuery::queryRepairVolumeSourceFaceElementNormal(int volumeId, double* first, double* second)
{
    IMeshVolume* pzVolume = CAppWorkSpace::getInstance()->findMeshVolume(volumeId);
    // An unknown volume answers 0 with both arrays untouched; a missing array answers 1.
    if (pzVolume == nullptr)
        return 0;
    if (first == nullptr || second == nullptr)
        return 1;
    try {
        return sourceFaceElementNormal(pzVolume, first, second);
    } catch (const TYX::CaeQor::Error& zError) {
        // Errors with code 3 go on to the caller; other errors and exceptions count as no normal
        // found.
        if (zError.queryCode() == 3)
            throw;  // a part of the mesh model that is not built yet
        return 1;
    } catch (...) {
        return 1;
    }
}
