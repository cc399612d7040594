// The host's source/target record of a target-dependent face, read with
// its four edge arrays owned here.
#ifndef QOR_FACE_DEPENDENCY_RECORD_H
#define QOR_FACE_DEPENDENCY_RECORD_H

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "CaeUtils_TransformDependentLocations.h"
#include "IMeshFace.h"
#include "qor/qor_records.h"

// The host's face-dependency record, field by field as the host writes it.
struct qorFaceDependencyRecord {
    int32_t iMasterFaceId;
    int32_t iTargetFaceId;
    int32_t iNumEdgePairs;
    int32_t* piMasterEdgeIds;
    int32_t* piMasterEdgeSenses;
    int32_t* piTargetEdgeIds;
    int32_t* piTargetEdgeSenses;
    bool bReverseOrientation;
    bool bDuplicateMesh;
    bool bMappingMode;
    alignas(8) int32_t iCsys;
    int32_t iCsysKind;
    CSYS_s zCsys;
};
static_assert(sizeof(qorFaceDependencyRecord) == 208, "host dependency record is 208 bytes");
static_assert(offsetof(qorFaceDependencyRecord, bDuplicateMesh) == 49, "duplicate flag at 49");
static_assert(offsetof(qorFaceDependencyRecord, iCsysKind) == 60, "coordinate-system kind at 60");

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

    void readFrom(IMeshFace* face, int n, bool withArrays)
    {
        reset(n, withArrays);
        face->getDependencyRecord(host());
    }

    QOR_TzFaceDependency* host() { return reinterpret_cast<QOR_TzFaceDependency*>(&m_zRecord); }
    const qorFaceDependencyRecord& record() const { return m_zRecord; }

private:
    qorFaceDependencyRecord m_zRecord{};
    std::vector<int32_t> m_azArrays[4];
};

// The face is target-dependent; n receives the entry count the host gives.
inline bool isTargetDependentFace(IMeshFace* face, int* n)
{
    *n = 0;
    return face->queryDependencySource(n);
}

#endif
