/*
 * Hands out the meshing tools and keeps one movement record per node id. Most getters return a
 * shared tool instance, while the 2D mesher is built anew on each accepted request and owned by
 * the factory. The tet, hex sweep and dependency getters also store a meshing mode, which a later
 * 2D request reads when it picks the volume mesher type. Movement records are created by recording
 * or registering a node, then flagged and queried by id, and they live until the map is cleared or
 * the factory is destroyed.
 */
#include "qorMeshToolFactory.h"

#include <new>
#include <typeinfo>

#include "CFeWorkSpace.h"
#include "FreeMeshStrategyChooser.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "IMeshGeometry.h"
#include "IMeshVertex.h"
#include "INode.h"
#include "I2DLinMeshGen.h"
#include "qorCurveFreeMesher.h"
#include "qorINRIATetMesher.h"
#include "qorMirloHexSweepMesher.h"
#include "qorNodeLoopMesher.h"
#include "qorOptionCache.h"
#include "qorPaveParams.h"
#include "qorProgressMonitor.h"
#include "qorErrorReport.h"
#include "qorSurfaceAdaptiveGlobalRemesh.h"
#include "qorSurfaceAdaptiveRemesh.h"
#include "qorSurfaceDependencyMesher.h"
#include "qorSurfaceFreeMapMesher.h"
#include "qorSurfaceFreeMesher.h"
#include "qorSurfaceFromFacetsMesher.h"
#include "qorSurfaceGeneralMesher.h"
#include "qorSurfaceLocalPatchMesher.h"
#include "qorSurfaceMapMesher.h"
#include "qorSurfaceSampler.h"
#include "qorVolumeMesherOptions.h"
#include "qor_error.h"

namespace {

// Null until the first getInstance() and again after deleteInstance(), so the factory can be built
// anew in the same process.
qorMeshToolFactory* g_pzFactory = nullptr;

// A refused request: reported with entity id 0 and no entity kind.
void refuse(const char* psTag, int code)
{
    REPORT_FATAL_ERROR(psTag, code, 0, -1, nullptr);
}

}  // namespace

qorMeshToolFactory* qorMeshToolFactory::getInstance()
{
    // With the nothrow form a failed allocation leaves the pointer null: callers must test the
    // result, and the next call tries again.
    if (g_pzFactory == nullptr) {
        g_pzFactory = new (std::nothrow) qorMeshToolFactory();
    }
    return g_pzFactory;
}

void qorMeshToolFactory::deleteInstance()
{
    qorMeshToolFactory* pzFactory = g_pzFactory;
    // The global is cleared before the delete, so nothing that runs during destruction can reach
    // the dying factory through it.
    g_pzFactory = nullptr;
    delete pzFactory;
}

// Ends the shared tools together with the factory, so pointers obtained from the getters must not
// be used past this point. The 2D mesher is deleted directly because the factory owns it.
qorMeshToolFactory::~qorMeshToolFactory()
{
    qorCurveFreeMesher::releaseInstance();
    delete m_pz2DMesher;
    m_pz2DMesher = nullptr;
    qorProgressMonitor::deleteInstance();
    qorSurfaceGeneralMesher::releaseInstance();
    qorSurfaceFreeMesher::releaseInstance();
    qorSurfaceFreeMapMesher::releaseInstance();
    qorSurfaceSampler::releaseInstance();
    qorSurfaceMapMesher::releaseInstance();
    qorSurfaceFromFacetsMesher::releaseInstance();
    qorSurfaceAdaptiveRemesh::releaseInstance();
    qorSurfaceAdaptiveGlobalRemesh::releaseInstance();
    qorINRIATetMesher::releaseInstance();
    qorNodeLoopMesher::releaseInstance();
    qorMirloHexSweepMesher::releaseInstance();
    qorSurfaceDependencyMesher::releaseInstance();
    qorSurfaceLocalPatchMesher::releaseInstance();
    clearNodeMovementStates();
}

// Only variant 0 exists. As in the tet, hex sweep and strategy getters, any other value is
// reported and answered with null.
qorCurveFreeMesher* qorMeshToolFactory::get1DMesher(int variant)
{
    if (variant != 0) {
        // 50: "Failed to find 1D mesher".
        refuse("qorMeshToolFactory::get1DMesher", 50);
        return nullptr;
    }
    return qorCurveFreeMesher::getInstance();
}

I2DLinMeshGen* qorMeshToolFactory::get2DMesher()
{
    return get2DMesher(qorOptionCache::getMesherOption());
}

// Builds a fresh 2D mesher and deletes the previous one, so a pointer from an earlier call is dead
// after this one. That holds for a refused kind too: the old mesher is gone and the pave
// parameters are cleared before the range check.
I2DLinMeshGen* qorMeshToolFactory::get2DMesher(int kind)
{
    qorMeshToolFactory* pzFactory = getInstance();
    // Without a factory instance the mode counts as 4, the value the tet getter sets, so the
    // volume type can still be chosen below.
    const int iMode = pzFactory != nullptr ? pzFactory->getMeshingMode() : 4;
    qorVolumeMesherOptions* pzVolumeOptions = qorVolumeMesherOptions::getInstance();
    qorPaveParams::clear();
    // Only an unset type (0) is filled in, and only in mode 4, so a type already chosen survives.
    // For example, kind 5 after a tet request turns type 0 into 4, while kinds 3, 4 and 6 leave it
    // at 0.
    if (pzVolumeOptions != nullptr && pzVolumeOptions->getVolumeMesherType() == 0 && iMode == 4) {
        switch (kind) {
        case 0: pzVolumeOptions->setVolumeMesherType(1); break;
        case 1: pzVolumeOptions->setVolumeMesherType(2); break;
        case 2:
        case 5: pzVolumeOptions->setVolumeMesherType(4); break;
        default: break;
        }
    }
    I2DLinMeshGen* pzOld = m_pz2DMesher;
    // The member is emptied before the delete, so it never holds a dangling pointer, not even when
    // the kind is refused below.
    m_pz2DMesher = nullptr;
    delete pzOld;
    if (kind < 0 || kind > 6) {
        // 3: "Mesher Not Implemented", as for the other unknown kinds.
        refuse("qorMeshToolFactory::get2DMesher", 3);
        return nullptr;
    }
    m_pz2DMesher = create2DMeshGenerator(kind);
    return m_pz2DMesher;
}

IqorSurfaceMesher* qorMeshToolFactory::getSurfaceMesher(int kind)
{
    // The accepted kinds have gaps: 5, 7 and 8 are refused just like values outside the range.
    switch (kind) {
    case 1: return qorSurfaceGeneralMesher::getInstance();
    case 2: return qorSurfaceFreeMesher::getInstance();
    case 3: return qorSurfaceFreeMapMesher::getInstance();
    case 4: return qorSurfaceSampler::getInstance();
    case 6: return qorSurfaceMapMesher::getInstance();
    case 9: return qorSurfaceFromFacetsMesher::getInstance();
    default:
        refuse("qorMeshToolFactory::getSurfaceMesher", 3);
        return nullptr;
    }
}

IqorTetMesher* qorMeshToolFactory::getTetMesher(int variant)
{
    if (variant != 0) {
        refuse("qorMeshToolFactory::getTetMesher", 3);
        return nullptr;
    }
    IqorTetMesher* pzMesher = qorINRIATetMesher::getInstance();
    // Set only once the variant is accepted, so a refused request keeps the earlier mode. A
    // following get2DMesher() then may choose the volume mesher type.
    m_iMeshingMode = 4;
    return pzMesher;
}

qorMirloHexSweepMesher* qorMeshToolFactory::getHexSweepMesher(int variant)
{
    if (variant != 0) {
        refuse("qorMeshToolFactory::getHexSweepMesher", 3);
        return nullptr;
    }
    qorMirloHexSweepMesher* pzMesher = qorMirloHexSweepMesher::getInstance();
    // Mode 5 makes a following get2DMesher() leave the volume mesher type alone.
    m_iMeshingMode = 5;
    return pzMesher;
}

FreeMeshStrategyChooser* qorMeshToolFactory::getSpaceStrategyChooser(int variant)
{
    if (variant != 0) {
        refuse("qorMeshToolFactory::getSpaceStrategyChooser", 3);
        return nullptr;
    }
    return FreeMeshStrategyChooser::getInstance();
}

qorSurfaceAdaptiveRemesh* qorMeshToolFactory::getSurfaceAdaptiveRemesher()
{
    return qorSurfaceAdaptiveRemesh::getInstance();
}

qorSurfaceDependencyMesher* qorMeshToolFactory::getSurfaceDependencyMesher()
{
    return qorSurfaceDependencyMesher::getInstance();
}

// A null dependency is still passed on to the mesher, but it leaves the meshing mode as it was;
// only a real one switches the mode to 8.
qorSurfaceDependencyMesher* qorMeshToolFactory::getSurfaceDependencyMesher(QOR_TzFaceDependency* dependency)
{
    qorSurfaceDependencyMesher* pzMesher = qorSurfaceDependencyMesher::getInstance();
    if (pzMesher != nullptr) {
        pzMesher->setDependencyObject(dependency);
    }
    if (dependency != nullptr) {
        m_iMeshingMode = 8;
    }
    return pzMesher;
}

qorSurfaceLocalPatchMesher* qorMeshToolFactory::getLocalPatchMesher()
{
    return qorSurfaceLocalPatchMesher::getInstance();
}

qorNodeLoopMesher* qorMeshToolFactory::getNodeLoopMesher()
{
    return qorNodeLoopMesher::getInstance();
}

qorProgressMonitor* qorMeshToolFactory::getProgressMonitor()
{
    return qorProgressMonitor::getInstance();
}

namespace {

// A new movement record, or null when there is no memory for it.
CNodeMovementState* newMovementRecord(int nodeId, int value, int ownerId, int ownerKind, double x, double y, double z)
{
    CNodeMovementState* pzRecord = new (std::nothrow) CNodeMovementState();
    if (pzRecord == nullptr) {
        return nullptr;
    }
    pzRecord->m_iNodeId = nodeId;
    pzRecord->m_iMovementValue = value;
    pzRecord->m_adPosition[0] = x;
    pzRecord->m_adPosition[1] = y;
    pzRecord->m_adPosition[2] = z;
    // Owner ids of 0 or below and negative kinds mean "not given": those fields keep what the
    // constructor put there.
    if (ownerId > 0) {
        pzRecord->m_iOwnerId = ownerId;
    }
    if (ownerKind >= 0) {
        pzRecord->m_iOwnerKind = ownerKind;
        // The kind also raises its matching flag, which markNodeMovementEntity() tests later.
        // Another kind, such as 2, is stored without raising one.
        switch (ownerKind) {
        case 1: pzRecord->m_iOnFace = 1; break;
        case 3: pzRecord->m_iOnEdge = 1; break;
        case 4: pzRecord->m_iOnVertex = 1; break;
        case 7: pzRecord->m_iKind7 = 1; break;
        default: break;
        }
    }
    return pzRecord;
}

// The owner of a node as a vertex, an edge or a face (the first that
// applies; all null for anything else).  The nodes of one face are
// registered one after the other: the last casts are kept for the same
// object at the same address (same address and same dynamic type give the
// same answer).
struct OwnerCast {
    const IMeshGeometry* owner = nullptr;
    const std::type_info* type = nullptr;
    IMeshVertex* vertex = nullptr;
    IMeshEdge* edge = nullptr;
    IMeshFace* face = nullptr;
};

// The result refers to this thread's single cache entry, so a later call for another owner
// overwrites it; read it before calling again.
const OwnerCast& ownerCast(IMeshGeometry* owner)
{
    thread_local OwnerCast last;
    // Reads the dynamic type from the object itself, so the owner must be alive. This catches an
    // address reused by an object of a different type.
    const std::type_info* type = owner != nullptr ? &typeid(*owner) : nullptr;
    if (owner == nullptr || last.owner != owner || last.type != type) {
        // The whole entry is reset because the casts below stop at the first match; a vertex would
        // otherwise keep the edge or face pointer of the previous owner.
        last = OwnerCast{};
        last.owner = owner;
        last.type = type;
        if ((last.vertex = dynamic_cast<IMeshVertex*>(owner)) == nullptr &&
            (last.edge = dynamic_cast<IMeshEdge*>(owner)) == nullptr)
            last.face = dynamic_cast<IMeshFace*>(owner);
    }
    return last;
}

}  // namespace

CNodeMovementState* qorMeshToolFactory::findRecord(int nodeId)
{
    if (nodeId < 0 || m_zNodeMovementMap.empty()) {
        return nullptr;
    }
    auto it = m_zNodeMovementMap.find(nodeId);
    return it != m_zNodeMovementMap.end() ? it->second : nullptr;
}

// Returns 0 when the value is stored and 1 for a negative id or lack of memory.
int qorMeshToolFactory::recordNodeMovementState(int nodeId, int value, int ownerId, int ownerKind,
                                                double x, double y, double z)
{
    if (nodeId < 0) {
        return 1;
    }
    // A known node only gets the new value; owner, flags and position stay as first recorded.
    // Recording node 12 with value 0 and later with value 2 at another point leaves value 2 at the
    // first point.
    if (CNodeMovementState* pzRecord = findRecord(nodeId)) {
        pzRecord->m_iMovementValue = value;
        return 0;
    }
    CNodeMovementState* pzRecord = newMovementRecord(nodeId, value, ownerId, ownerKind, x, y, z);
    if (pzRecord == nullptr) {
        return 1;
    }
    try {
        m_zNodeMovementMap.emplace(nodeId, pzRecord);
    } catch (...) {
        // The map has not taken the record over when the insertion throws, so it must be freed
        // here.
        delete pzRecord;
        return 1;
    }
    return 0;
}

// Adds a record with value 0, taking position and owner from the node itself. An existing record
// keeps its position and owner. Failures are silent: without memory the node simply stays
// unregistered.
void qorMeshToolFactory::registerNodeMovementState(INode* node)
{
    if (node == nullptr) {
        return;
    }
    // One descent of the map: nodes come in ascending id order, so the new
    // record goes in at the place found, not after a second search.
    const int nodeId = node->queryId();
    // Finds the first id not below this one. With 5 and 9 in the map, node 7 gets the place of 9,
    // and the new record goes in just before it. A negative id gets the end and leaves further
    // down.
    auto place = nodeId >= 0 ? m_zNodeMovementMap.lower_bound(nodeId) : m_zNodeMovementMap.end();
    if (place != m_zNodeMovementMap.end() && place->first == nodeId) {
        // A record of a node the database no longer holds is taken over as
        // recordNodeMovementState would: its value starts again at 0.
        if (place->second != nullptr &&
            (!CFeWorkSpace::hasInstance() || CFeWorkSpace::getInstance()->findNode(nodeId) == nullptr)) {
            place->second->m_iMovementValue = 0;
        }
        return;
    }
    if (nodeId < 0) {
        return;
    }
    double adPoint[3] = {0.0, 0.0, 0.0};
    node->queryCoordinates(adPoint);
    // Owner: a vertex or an edge by the host id of its geometry, a face by its
    // application id; anything else leaves the kind unset.
    int iOwnerId = 0;
    int iOwnerKind = -1;
    const OwnerCast& owner = ownerCast(node->queryGeometry());
    if (owner.vertex != nullptr) {
        iOwnerId = owner.vertex->queryAppId();
        iOwnerKind = 4;
    } else if (owner.edge != nullptr) {
        iOwnerId = owner.edge->queryAppId();
        iOwnerKind = 3;
    } else if (owner.face != nullptr) {
        iOwnerId = owner.face->queryAppId();
        iOwnerKind = 1;
    }
    CNodeMovementState* pzRecord =
        newMovementRecord(nodeId, 0, iOwnerId, iOwnerKind, adPoint[0], adPoint[1], adPoint[2]);
    if (pzRecord == nullptr) {
        return;
    }
    try {
        m_zNodeMovementMap.emplace_hint(place, nodeId, pzRecord);
    } catch (...) {
        delete pzRecord;
    }
}

CNodeMovementState* qorMeshToolFactory::findNodeMovementState(int nodeId)
{
    CNodeMovementState* pzRecord = findRecord(nodeId);
    if (pzRecord == nullptr) {
        return nullptr;
    }
    // Only a node the mesh database still holds has a valid record; asking
    // does not create the database.
    if (!CFeWorkSpace::hasInstance() || CFeWorkSpace::getInstance()->findNode(nodeId) == nullptr) {
        return nullptr;
    }
    return pzRecord;
}

// Unlike findNodeMovementState(), this does not ask the mesh database, so a node deleted there
// still reports its last value. -1 means no record.
int qorMeshToolFactory::queryNodeMovementValue(int nodeId)
{
    CNodeMovementState* pzRecord = findRecord(nodeId);
    return pzRecord != nullptr ? pzRecord->m_iMovementValue : -1;
}

int qorMeshToolFactory::queryNodeMovementPosition(int nodeId, double position[3])
{
    // Filled before the lookup, so a caller that ignores the -1 sees 999.0 in all three
    // coordinates rather than stale data.
    position[0] = position[1] = position[2] = 999.0;
    CNodeMovementState* pzRecord = findRecord(nodeId);
    if (pzRecord == nullptr) {
        return -1;
    }
    position[0] = pzRecord->m_adPosition[0];
    position[1] = pzRecord->m_adPosition[1];
    position[2] = pzRecord->m_adPosition[2];
    return 0;
}

// Adds an entity flag to an existing record without overriding an earlier face, edge or vertex
// flag. A node already on an edge (3) and marked with 1 stays on the edge only, and the call still
// returns 0.
int qorMeshToolFactory::markNodeMovementEntity(int nodeId, int kind)
{
    if (nodeId < 0 || kind == -1) {
        return -1;
    }
    // With no records at all the mark is quietly accepted; once the map holds some, an unknown id
    // gives -1.
    if (m_zNodeMovementMap.empty()) {
        return 0;
    }
    CNodeMovementState* pzRecord = findRecord(nodeId);
    if (pzRecord == nullptr) {
        return -1;
    }
    if (pzRecord->m_iOnFace != 1 && pzRecord->m_iOnEdge != 1) {
        if (pzRecord->m_iOnVertex == 1) {
            return 0;
        }
        switch (kind) {
        case 1: pzRecord->m_iOnFace = 1; break;
        case 3: pzRecord->m_iOnEdge = 1; break;
        case 4: pzRecord->m_iOnVertex = 1; break;
        default: break;
        }
    }
    // Kind 7 is independent of the face and edge flags and can join either, but not a vertex.
    if (pzRecord->m_iOnVertex != 1 && kind == 7) {
        pzRecord->m_iKind7 = 1;
    }
    return 0;
}

// The map owns its records through raw pointers, so they are deleted before the entries are
// dropped. Record pointers handed out by findNodeMovementState() are invalid afterwards, while the
// map itself can be filled again.
void qorMeshToolFactory::clearNodeMovementStates()
{
    for (auto& zEntry : m_zNodeMovementMap) {
        delete zEntry.second;
    }
    m_zNodeMovementMap.clear();
}
