// Failures recorded per entity: for volumes (bodies), faces, edges and
// vertices, which error codes occurred on which entities and which elements
// were involved.  One process-wide instance, made on first use; the mesh
// database deletes it with itself.  Used from the calling thread only.
#ifndef CERRORCONTAINER_H
#define CERRORCONTAINER_H

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <vector>

#include "SM_alloc.h"

class CErrorContainer {
public:
    // The errors of one kind of entity.
    class CErrorStore {
    public:
        CErrorStore() = default;
        virtual ~CErrorStore();
        CErrorStore(const CErrorStore&) = delete;
        CErrorStore& operator=(const CErrorStore&) = delete;

        // Records code iCode for entity iEntityId once; element ids (may be
        // null) are added to the pair's element list on every call.
        void addError(int32_t iCode, int32_t iEntityId, const std::vector<int32_t>* pElementIds);

        int queryNumErrorTypes() const;
        // The code at that position of the ascending codes; 0 outside them.
        int queryErrorTypeByIndex(int iIndex) const;
        int queryNumEntitiesForErrorType(int32_t iCode) const;
        // Entities recorded with the code, in the order they were recorded.
        int queryEntitiesForErrorType(int32_t iCode, int* piIds) const;
        // Every element recorded for the entity under any code, ascending,
        // each once.  The vector is emptied first.
        void queryFailedElements(int32_t iEntityId, std::vector<int>& zElementIds) const;
        // Removes every record of the entity, its element lists and the codes
        // no other entity holds.
        void clearEntityErrors(int32_t iEntityId);

        // Whether (code, entity) was recorded.
        bool hasError(int32_t iCode, int32_t iEntityId) const;

    private:
        using CodeSet = std::set<int32_t, std::less<int32_t>, TYX::Memory::SMAlloc<int32_t>>;
        using RecordMap = std::multimap<int32_t, int32_t, std::less<int32_t>,
                                        TYX::Memory::SMAlloc<std::pair<const int32_t, int32_t>>>;
        using IdVector = std::vector<int32_t, TYX::Memory::SMAlloc<int32_t>>;
        using ElementListMap =
            std::map<uint64_t, IdVector, std::less<uint64_t>, TYX::Memory::SMAlloc<std::pair<const uint64_t, IdVector>>>;

        // The element-list key of a (code, entity) pair: the code in the high
        // 32 bits, the entity id's bit pattern in the low 32 bits.
        static uint64_t elementKey(int32_t iCode, int32_t iEntityId);
        RecordMap::const_iterator findRecord(int32_t iCode, int32_t iEntityId) const;

        CodeSet m_zCodes;
        RecordMap m_zRecords;
        ElementListMap m_zElementLists;
    };

    static CErrorContainer* getInstance();
    static void deleteInstance();
    // True while an instance exists (it is not created by asking).
    static bool hasInstance();

    virtual ~CErrorContainer();
    CErrorContainer(const CErrorContainer&) = delete;
    CErrorContainer& operator=(const CErrorContainer&) = delete;

    void addBodyError(int32_t iCode, int32_t iEntityId, const std::vector<int32_t>* pElementIds);
    void addFaceError(int32_t iCode, int32_t iEntityId, const std::vector<int32_t>* pElementIds);
    void addEdgeError(int32_t iCode, int32_t iEntityId, const std::vector<int32_t>* pElementIds);
    void addVertexError(int32_t iCode, int32_t iEntityId, const std::vector<int32_t>* pElementIds);

    // Removes every record of the face (called before a face is meshed
    // again); nothing without face errors.
    void clearEntityErrors(int32_t iFaceId);

    // The stores of each kind; null until the first error of the kind.
    const CErrorStore* queryBodyStore() const { return m_pzBodyStore; }
    const CErrorStore* queryFaceStore() const { return m_pzFaceStore; }
    const CErrorStore* queryEdgeStore() const { return m_pzEdgeStore; }
    const CErrorStore* queryVertexStore() const { return m_pzVertexStore; }

private:
    CErrorContainer() = default;
    static void addTo(CErrorStore*& pzStore, int32_t iCode, int32_t iEntityId,
                      const std::vector<int32_t>* pElementIds);

    CErrorStore* m_pzBodyStore = nullptr;
    CErrorStore* m_pzFaceStore = nullptr;
    CErrorStore* m_pzEdgeStore = nullptr;
    CErrorStore* m_pzVertexStore = nullptr;
};

#endif
