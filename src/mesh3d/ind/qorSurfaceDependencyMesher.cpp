/*
 * Keeps the pairing between a master face and its target face: one static record of the faces and
 * edges that belong together, and two node maps, one for each direction, inside a mesher created
 * on first use. The record lives outside the object, and creating or releasing the mesher empties
 * it, so it has to be set after the first getInstance. Face and edge lookups take ids from the
 * record and resolve them through CAppWorkSpace on each call; no face or edge pointer is kept.
 * Node pairs enter through addNodePair and leave through removeNode or clearNodeMaps, which work
 * on both maps together.
 */
#include "qorSurfaceDependencyMesher.h"

#include "CAppWorkSpace.h"
#include "IMeshEdge.h"
#include "INode.h"
#include "qorErrorReport.h"
#include "qorFaceDependencyRecord.h"

namespace {

// Process-wide: the mesher, and the current record kept as a copy with its
// own edge arrays so that nothing dangles when the caller frees its record.
qorSurfaceDependencyMesher* theInstance = nullptr;
qorFaceDependency theRecord;
bool theRecordIsSet = false;

void clearRecord()
{
    // The static object outlives a reset, so the flag alone tells whether a record exists;
    // currentRecord answers null on it.
    theRecord.reset(0, false);
    theRecordIsSet = false;
}

IMeshFace* registeredFace(int appId)
{
    if (!CAppWorkSpace::hasInstance())
        return nullptr;
    return CAppWorkSpace::getInstance()->findMeshFace(appId);
}

}  // namespace

qorSurfaceDependencyMesher* qorSurfaceDependencyMesher::getInstance()
{
    if (theInstance == nullptr) {
        clearRecord();
        theInstance = new qorSurfaceDependencyMesher();
    }
    return theInstance;
}

bool qorSurfaceDependencyMesher::hasInstance()
{
    return theInstance != nullptr;
}

void qorSurfaceDependencyMesher::releaseInstance()
{
    // Deleting null does nothing, so a release before first use, or a second one, merely clears
    // the record.
    delete theInstance;
    theInstance = nullptr;
    clearRecord();
}

qorSurfaceDependencyMesher::~qorSurfaceDependencyMesher() = default;

void qorSurfaceDependencyMesher::setDependencyObject(const QOR_TzFaceDependency* dependency)
{
    if (dependency == nullptr) {
        clearRecord();
        return;
    }
    theRecord.copyFrom(*dependency);
    theRecordIsSet = true;
}

const QOR_TzFaceDependency* qorSurfaceDependencyMesher::currentRecord()
{
    // The pointer leads to the static record itself, whose contents change with the next
    // setDependencyObject; the methods here fetch it anew on each call.
    return theRecordIsSet ? &theRecord.record() : nullptr;
}

bool qorSurfaceDependencyMesher::hasDependencyObject() const
{
    return theRecordIsSet;
}

IMeshFace* qorSurfaceDependencyMesher::queryMasterFace() const
{
    const QOR_TzFaceDependency* record = currentRecord();
    return record != nullptr ? registeredFace(record->iMasterFaceId) : nullptr;
}

IMeshFace* qorSurfaceDependencyMesher::queryTargetFace() const
{
    const QOR_TzFaceDependency* record = currentRecord();
    return record != nullptr ? registeredFace(record->iTargetFaceId) : nullptr;
}

// ---------------------------------------------------------------------------
// Node maps

INode* qorSurfaceDependencyMesher::getTargetNode(INode* masterNode) const
{
    auto it = m_zMasterToTargetNodeMap.find(masterNode);
    return it != m_zMasterToTargetNodeMap.end() ? it->second : nullptr;
}

INode* qorSurfaceDependencyMesher::getMasterNode(INode* targetNode) const
{
    auto it = m_zTargetToMasterNodeMap.find(targetNode);
    return it != m_zTargetToMasterNodeMap.end() ? it->second : nullptr;
}

void qorSurfaceDependencyMesher::addNodePair(INode* masterNode, INode* targetNode)
{
    // Ignoring a missing half lets callers pass the result of a lookup or node creation without
    // testing it first.
    if (masterNode == nullptr || targetNode == nullptr)
        return;
    m_zMasterToTargetNodeMap[masterNode] = targetNode;
    m_zTargetToMasterNodeMap[targetNode] = masterNode;
}

void qorSurfaceDependencyMesher::removeNode(INode* node)
{
    if (node == nullptr)
        return;
    // A node can be the target of one pair and the master of another, so both roles are looked up.
    // With pairs A to B and B to C, removing B erases both pairs.
    auto asTarget = m_zTargetToMasterNodeMap.find(node);
    if (asTarget != m_zTargetToMasterNodeMap.end()) {
        // The partner is read before the erase, which invalidates the iterator.
        INode* partner = asTarget->second;
        m_zTargetToMasterNodeMap.erase(asTarget);
        m_zMasterToTargetNodeMap.erase(partner);
    }
    auto asMaster = m_zMasterToTargetNodeMap.find(node);
    if (asMaster != m_zMasterToTargetNodeMap.end()) {
        INode* partner = asMaster->second;
        m_zMasterToTargetNodeMap.erase(asMaster);
        m_zTargetToMasterNodeMap.erase(partner);
    }
}

void qorSurfaceDependencyMesher::clearNodeMaps()
{
    m_zMasterToTargetNodeMap.clear();
    m_zTargetToMasterNodeMap.clear();
}

void qorSurfaceDependencyMesher::setFixedNodeFlag(INode* targetNode, int flag)
{
    // removeNode does not touch this map either, so a flag outlives the node's pairs.
    m_zFixedTargetNodeMap.emplace(targetNode, flag);
}

int qorSurfaceDependencyMesher::queryFixedNodeFlag(INode* targetNode) const
{
    auto it = m_zFixedTargetNodeMap.find(targetNode);
    return it != m_zFixedTargetNodeMap.end() ? it->second : 0;
}

int qorSurfaceDependencyMesher::queryNumMappedPairs() const
{
    return static_cast<int>(m_zMasterToTargetNodeMap.size());
}

int qorSurfaceDependencyMesher::queryMappedPairs(int* masterLabels, int* targetLabels) const
{
    int k = 0;
    for (const auto& [master, target] : m_zMasterToTargetNodeMap) {
        // Both arrays are filled at the same index, so entry k describes one pair. Either array
        // may be null, and with both null the pairs are just counted.
        if (masterLabels != nullptr)
            masterLabels[k] = master->queryLabel();
        if (targetLabels != nullptr)
            targetLabels[k] = target->queryLabel();
        ++k;
    }
    return k;
}

// ---------------------------------------------------------------------------
// Edge correspondence

IMeshEdge* qorSurfaceDependencyMesher::queryTargetEdge(IMeshEdge* masterEdge, bool* reversed) const
{
    const QOR_TzFaceDependency* record = currentRecord();
    if (record == nullptr || masterEdge == nullptr)
        return nullptr;
    const int masterId = masterEdge->queryAppId();
    IMeshEdge* target = nullptr;
    if (record->piMasterEdgeIds != nullptr && record->piTargetEdgeIds != nullptr) {
        for (int i = 0; i < record->iNumEdgePairs; ++i) {
            // The first pair naming the master edge decides. If its target edge is not found the
            // search still stops, and the edge counts as unpaired.
            if (record->piMasterEdgeIds[i] != masterId)
                continue;
            if (CAppWorkSpace::hasInstance())
                target = CAppWorkSpace::getInstance()->findMeshEdge(record->piTargetEdgeIds[i]);
            if (target != nullptr && reversed != nullptr)
                *reversed = record->piMasterEdgeSenses != nullptr && record->piTargetEdgeSenses != nullptr &&
                            record->piMasterEdgeSenses[i] != record->piTargetEdgeSenses[i];
            break;
        }
    }
    if (target == nullptr) {
        REPORT_FATAL_ERROR("qorSurfaceDependencyMesher::queryTargetEdge", 271, masterId, 3);
        throw 271;
    }
    // A matched master edge answers with the matching side of its target.
    if (masterEdge->hasMasterEdge() && !record->bReverseOrientation)
        return target->querySlaveEdge();
    // Reversed orientation swaps the roles at a seam: here the edge that has a slave gets the
    // target's slave, while above it is the edge that has a master.
    if (masterEdge->hasSlaveEdge() && record->bReverseOrientation)
        return target->querySlaveEdge();
    return target;
}

// ---------------------------------------------------------------------------
// Results of the last affine fit

int queryDependencyAffineTransformation(qorSurfaceDependencyMesher* mesher, double* matrix, double* translation)
{
    if (mesher == nullptr)
        return 0;
    // Before a fit the copied values are zeros, so the returned point count, not the matrix, tells
    // whether there is a transformation.
    for (int i = 0; matrix != nullptr && i < 9; ++i)
        matrix[i] = mesher->m_adAffineMatrix[i];
    for (int i = 0; translation != nullptr && i < 3; ++i)
        translation[i] = mesher->m_adAffineTranslation[i];
    return mesher->m_iNumAffinePoints;
}

int queryDependencyAffineTransformationErrors(qorSurfaceDependencyMesher* mesher, double& meanSquaredError,
                                              double& largestDistance)
{
    if (mesher == nullptr)
        return 0;
    // Without a fit both values come out as -1; with a null mesher the caller's variables stay as
    // they were.
    meanSquaredError = mesher->m_dAffineMeanSquaredError;
    largestDistance = mesher->m_dAffineMaxError;
    return mesher->m_iNumAffinePoints;
}
