// The host's source/target record of a target-dependent face, read with
// its four edge arrays owned here.
#ifndef QOR_FACE_DEPENDENCY_RECORD_H
#define QOR_FACE_DEPENDENCY_RECORD_H

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "IMeshFace.h"
#include "qor/qor_records.h"

// The record's layout is shared with hosts written in C.
static_assert(sizeof(QOR_TzFaceDependency) == 208, "host dependency record is 208 bytes");
static_assert(offsetof(QOR_TzFaceDependency, bDuplicateMesh) == 49, "duplicate flag at 49");
static_assert(offsetof(QOR_TzFaceDependency, iCsysKind) == 60, "coordinate-system kind at 60");
static_assert(sizeof(CSYS_s) == 144, "coordinate-system block is 144 bytes");

// A dependency record with its four edge arrays (n zeroed ints each, or none).
class qorFaceDependency {
public:
    // Resets the record; with arrays, gives it n zeroed ints per array.
    void reset(int n, bool withArrays)
    {
        std::memset(&m_zRecord, 0, sizeof(m_zRecord));
        m_zRecord.iCsysKind = 3;
        if (!withArrays || n <= 0)
            return;
        for (std::vector<int32_t>& array : m_azArrays)
            array.assign(static_cast<size_t>(n), 0);
        m_zRecord.piMasterEdgeIds = m_azArrays[0].data();
        m_zRecord.piMasterEdgeSenses = m_azArrays[1].data();
        m_zRecord.piTargetEdgeIds = m_azArrays[2].data();
        m_zRecord.piTargetEdgeSenses = m_azArrays[3].data();
    }

    // Becomes a copy of the record with copies of its arrays (a null array
    // stays null); the source may be this object's own record.
    void copyFrom(const QOR_TzFaceDependency& source)
    {
        const int n = source.iNumEdgePairs > 0 ? source.iNumEdgePairs : 0;
        const int32_t* const arrays[4] = {source.piMasterEdgeIds, source.piMasterEdgeSenses, source.piTargetEdgeIds,
                                          source.piTargetEdgeSenses};
        std::vector<int32_t> copies[4];
        for (int a = 0; a < 4; ++a)
            if (arrays[a] != nullptr)
                copies[a].assign(arrays[a], arrays[a] + n);
        const QOR_TzFaceDependency scalars = source;
        for (int a = 0; a < 4; ++a)
            m_azArrays[a].swap(copies[a]);
        m_zRecord = scalars;
        int32_t** const own[4] = {&m_zRecord.piMasterEdgeIds, &m_zRecord.piMasterEdgeSenses,
                                  &m_zRecord.piTargetEdgeIds, &m_zRecord.piTargetEdgeSenses};
        for (int a = 0; a < 4; ++a)
            *own[a] = arrays[a] != nullptr && n > 0 ? m_azArrays[a].data() : nullptr;
    }

    void readFrom(IMeshFace* face, int n, bool withArrays)
    {
        reset(n, withArrays);
        face->getDependencyRecord(host());
    }

    QOR_TzFaceDependency* host() { return &m_zRecord; }
    const QOR_TzFaceDependency& record() const { return m_zRecord; }

private:
    QOR_TzFaceDependency m_zRecord{};
    std::vector<int32_t> m_azArrays[4];
};

// The face is target-dependent; n receives the entry count the host gives.
inline bool isTargetDependentFace(IMeshFace* face, int* n)
{
    *n = 0;
    return face->queryDependencySource(n);
}

#endif
