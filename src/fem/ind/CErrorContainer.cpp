/*
 * Records failures by kind of entity, each kind in a store of its own that addTo creates at the
 * first error of that kind. A store holds three linked collections: the distinct codes, the (code,
 * entity) pairs and, per pair, the element ids handed in. addError fills them together and
 * clearEntityErrors takes them down together, so a code stays in the set only as long as some pair
 * carries it.
 */
#include "CErrorContainer.h"

#include <iterator>

namespace {
CErrorContainer* s_pzInstance = nullptr;
}

// ---------------------------------------------------------------------------
// CErrorStore

CErrorContainer::CErrorStore::~CErrorStore() = default;

// Code 2 with entity -1 gives 0x00000002FFFFFFFF, and with entity 5 it gives 0x0000000200000005.
// No two pairs share a key, so one pair's element list can be found and erased alone.
uint64_t CErrorContainer::CErrorStore::elementKey(int32_t iCode, int32_t iEntityId)
{
    // The id goes in as its 32-bit pattern so that a negative id cannot
    // spill into the code half of the key.
    return (static_cast<uint64_t>(static_cast<uint32_t>(iCode)) << 32) | static_cast<uint32_t>(iEntityId);
}

CErrorContainer::CErrorStore::RecordMap::const_iterator CErrorContainer::CErrorStore::findRecord(
    int32_t iCode, int32_t iEntityId) const
{
    const auto zRange = m_zRecords.equal_range(iCode);
    for (auto it = zRange.first; it != zRange.second; ++it)
        if (it->second == iEntityId)
            return it;
    return m_zRecords.end();
}

bool CErrorContainer::CErrorStore::hasError(int32_t iCode, int32_t iEntityId) const
{
    return findRecord(iCode, iEntityId) != m_zRecords.end();
}

void CErrorContainer::CErrorStore::addError(int32_t iCode, int32_t iEntityId, const std::vector<int32_t>* pElementIds)
{
    m_zCodes.insert(iCode);
    const bool bWithElements = pElementIds != nullptr && !pElementIds->empty();
    // Only a new pair is filed, while the element ids below are appended even for a known pair.
    // Adding code 3 on entity 8 with {1, 2} and then with {2, 4} leaves one pair and the list 1,
    // 2, 2, 4.
    if (findRecord(iCode, iEntityId) == m_zRecords.end())
        m_zRecords.emplace(iCode, iEntityId);  // after the records with the same code
    if (bWithElements) {
        IdVector& zList = m_zElementLists[elementKey(iCode, iEntityId)];
        zList.insert(zList.end(), pElementIds->begin(), pElementIds->end());
    }
}

int CErrorContainer::CErrorStore::queryNumErrorTypes() const
{
    return static_cast<int>(m_zCodes.size());
}

int CErrorContainer::CErrorStore::queryErrorTypeByIndex(int iIndex) const
{
    if (iIndex < 0 || static_cast<size_t>(iIndex) >= m_zCodes.size())
        return 0;
    return *std::next(m_zCodes.begin(), iIndex);
}

int CErrorContainer::CErrorStore::queryNumEntitiesForErrorType(int32_t iCode) const
{
    return static_cast<int>(m_zRecords.count(iCode));
}

int CErrorContainer::CErrorStore::queryEntitiesForErrorType(int32_t iCode, int* piIds) const
{
    int n = 0;
    const auto zRange = m_zRecords.equal_range(iCode);
    for (auto it = zRange.first; it != zRange.second; ++it) {
        // With a null array the loop only counts, so a caller can learn the size first; a given
        // array needs room for every entity of the code.
        if (piIds != nullptr)
            piIds[n] = it->second;
        ++n;
    }
    return n;
}

void CErrorContainer::CErrorStore::queryFailedElements(int32_t iEntityId, std::vector<int>& zElementIds) const
{
    zElementIds.clear();
    // An element may be listed twice for one pair or under several codes. The set drops the
    // repeats and sorts: lists {7, 3, 7} and {3, 5} give 3, 5, 7.
    std::set<int, std::less<int>, TYX::Memory::SMAlloc<int>> zIds;
    for (const auto& zRecord : m_zRecords) {
        if (zRecord.second != iEntityId)
            continue;
        const auto itList = m_zElementLists.find(elementKey(zRecord.first, iEntityId));
        if (itList != m_zElementLists.end())
            zIds.insert(itList->second.begin(), itList->second.end());
    }
    zElementIds.assign(zIds.begin(), zIds.end());
}

void CErrorContainer::CErrorStore::clearEntityErrors(int32_t iEntityId)
{
    for (auto it = m_zRecords.begin(); it != m_zRecords.end();) {
        if (it->second != iEntityId) {
            ++it;
            continue;
        }
        // The code is read before the erase, which destroys the record that holds it.
        const int32_t iCode = it->first;
        it = m_zRecords.erase(it);
        m_zElementLists.erase(elementKey(iCode, iEntityId));
        // Counted after the erase, so the result is zero only when this entity was the last one
        // with the code.
        if (m_zRecords.count(iCode) == 0)
            m_zCodes.erase(iCode);
    }
}

// ---------------------------------------------------------------------------
// CErrorContainer

CErrorContainer* CErrorContainer::getInstance()
{
    if (s_pzInstance == nullptr)
        s_pzInstance = new CErrorContainer();
    return s_pzInstance;
}

void CErrorContainer::deleteInstance()
{
    CErrorContainer* pzOld = s_pzInstance;
    // Cleared before the delete, so that hasInstance() answers false while the destructor runs.
    s_pzInstance = nullptr;
    delete pzOld;
}

bool CErrorContainer::hasInstance()
{
    return s_pzInstance != nullptr;
}

CErrorContainer::~CErrorContainer()
{
    delete m_pzBodyStore;
    delete m_pzFaceStore;
    delete m_pzEdgeStore;
    delete m_pzVertexStore;
}

void CErrorContainer::addTo(CErrorStore*& pzStore, int32_t iCode, int32_t iEntityId,
                            const std::vector<int32_t>* pElementIds)
{
    if (pzStore == nullptr)
        pzStore = new CErrorStore();
    pzStore->addError(iCode, iEntityId, pElementIds);
}

void CErrorContainer::addBodyError(int32_t iCode, int32_t iEntityId, const std::vector<int32_t>* pElementIds)
{
    addTo(m_pzBodyStore, iCode, iEntityId, pElementIds);
}

void CErrorContainer::addFaceError(int32_t iCode, int32_t iEntityId, const std::vector<int32_t>* pElementIds)
{
    addTo(m_pzFaceStore, iCode, iEntityId, pElementIds);
}

void CErrorContainer::addEdgeError(int32_t iCode, int32_t iEntityId, const std::vector<int32_t>* pElementIds)
{
    addTo(m_pzEdgeStore, iCode, iEntityId, pElementIds);
}

void CErrorContainer::addVertexError(int32_t iCode, int32_t iEntityId, const std::vector<int32_t>* pElementIds)
{
    addTo(m_pzVertexStore, iCode, iEntityId, pElementIds);
}

void CErrorContainer::clearEntityErrors(int32_t iFaceId)
{
    if (m_pzFaceStore != nullptr)
        m_pzFaceStore->clearEntityErrors(iFaceId);
}
