/*
 * Builds the special nodes and keeps the extra data that hard and soft points carry beside their
 * node side. Hard points collect edge uses and vertex pairs, and later pick the first one that
 * isGeometryOnFace places on a given face; the pairs are resolved through the shared workspace.
 * Soft points hold a parent that is set once and at most two values. Each point class joins its
 * data part with a CNode, and its pointer-taking query reports a number from the data part.
 */
#include "CNodeVariants.h"

#include <algorithm>

#include "CFeWorkSpace.h"
#include "IMeshVertex.h"
#include "qorGeometryOnFace.h"

CDropMidNode::CDropMidNode(int id, const double* point) : CNode(id, point)
{
    CFeWorkSpace::getInstance()->addDropMidNode(this);
}

CHardlineNode::CHardlineNode(int id, const double* point) : CNode(id, point) {}

// ---- hard points

void AHardPointData::addEntityUse(IMeshEdge* entity, int value)
{
    // The first value stays: adding the same edge again with another value changes nothing.
    m_zEntityUses.emplace(entity, value);
}

void AHardPointData::findEntityUseOnFace(std::pair<IMeshEdge*, int>& use, IMeshFace* face) const
{
    use = {nullptr, 0};
    // The map is ordered by edge address, so if several edges lie on the face, which one is
    // returned does not follow the order of adding. No match leaves {nullptr, 0}.
    for (const auto& entry : m_zEntityUses) {
        int kind = -1;
        if (isGeometryOnFace(entry.first, face, &kind) && kind != 2) {
            use = entry;
            return;
        }
    }
}

void AHardPointData::addFlankingPair(IMeshVertex* first, IMeshVertex* second)
{
    if (!first || !second)
        return;
    const int a = first->queryId();
    const int b = second->queryId();
    // The smaller id goes first, so that (7, 3) and (3, 7) are both stored as (3, 7) and the
    // search below finds the duplicate.
    const std::pair<int, int> pair = a < b ? std::make_pair(a, b) : std::make_pair(b, a);
    if (std::find(m_zFlankingPairs.begin(), m_zFlankingPairs.end(), pair) == m_zFlankingPairs.end())
        m_zFlankingPairs.push_back(pair);
}

// Vertices are found by id in the workspace; a vertex that is gone or lies
// on the face only through its node does not count.
void AHardPointData::queryPartnerPair(IMeshVertex** first, IMeshVertex** second, IMeshFace* face) const
{
    *first = nullptr;
    *second = nullptr;
    CFeWorkSpace* db = CFeWorkSpace::hasInstance() ? CFeWorkSpace::getInstance() : nullptr;
    if (!db)
        return;
    // The first pair with both vertices on the face wins, in the order added. The outputs follow
    // the stored order, so *first has the smaller id whatever order addFlankingPair was given.
    for (const auto& pair : m_zFlankingPairs) {
        IMeshVertex* a = db->findMeshVertex(pair.first);
        IMeshVertex* b = db->findMeshVertex(pair.second);
        int kindA = -1;
        int kindB = -1;
        if (!a || !b || !isGeometryOnFace(a, face, &kindA) || kindA == 2 || !isGeometryOnFace(b, face, &kindB) ||
            kindB == 2)
            continue;
        *first = a;
        *second = b;
        return;
    }
}

CHardPoint::CHardPoint(int hardPointId, int hostId, int nodeId, const double* point)
    : AHardPointData(hardPointId, hostId), CNode(nodeId, point)
{
}

bool CHardPoint::isHardPoint(int* hostId) const
{
    // The pointer may be null when only the yes or no answer is wanted.
    if (hostId)
        *hostId = AHardPointData::queryAppId();
    return true;
}

// ---- soft points

void ASoftPointData::setParent(ISoftPoint* parent)
{
    // The first non-null parent sticks; later calls are ignored.
    if (!m_pzParent)
        m_pzParent = parent;
}

int ASoftPointData::pushValue(int value)
{
    // Returns the count before the push: 0, then 1, then 2 once both slots are taken, in which
    // case the value is dropped.
    const int before = m_nValues;
    if (m_nValues < 2)
        m_aiValues[m_nValues++] = value;
    return before;
}

int ASoftPointData::queryValues(int* values) const
{
    // The array needs two slots; those without a value are set to 0.
    values[0] = m_nValues > 0 ? m_aiValues[0] : 0;
    values[1] = m_nValues > 1 ? m_aiValues[1] : 0;
    return m_nValues;
}

int ASoftPointData::clearValues()
{
    m_aiValues[0] = 0;
    m_aiValues[1] = 0;
    return 0;
}

IMeshVertex* ASoftPointData::queryMeshVertex() const
{
    if (m_iVertexId >= 0 || !CFeWorkSpace::hasInstance())
        return nullptr;
    return CFeWorkSpace::getInstance()->findMeshVertex(m_iVertexId);
}

CSoftPoint::CSoftPoint(int softPointId, int nodeId, const double* point)
    : ASoftPointData(softPointId), CNode(nodeId, point)
{
}

bool CSoftPoint::isSoftPoint(int* softPointId) const
{
    // Qualified because both bases have a queryId; the node side would answer the node id.
    if (softPointId)
        *softPointId = ASoftPointData::queryId();
    return true;
}
