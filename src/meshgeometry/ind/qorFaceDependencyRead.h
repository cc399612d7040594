// The host's dependency record of a target-dependent face, read without its
// edge arrays: every read starts from all zeros with the kind at its default
// 3, so a host that leaves a field unwritten gives the default.
#ifndef QOR_FACE_DEPENDENCY_READ_H
#define QOR_FACE_DEPENDENCY_READ_H

#include <cstring>

#include "IMeshFace.h"
#include "qor/qor_records.h"

inline QOR_TzFaceDependency readFaceDependencyRecord(IMeshFace* face)
{
    QOR_TzFaceDependency record;
    std::memset(&record, 0, sizeof(record));
    record.iCsysKind = 3;
    if (face != nullptr)
        face->getDependencyRecord(&record);
    return record;
}

// A match-mesh-control dependency: either face of the pair may be the master
// (the host's byte at offset 50).
inline bool isMatchMeshControlRecord(const QOR_TzFaceDependency& record) { return record.bMappingMode; }

#endif
