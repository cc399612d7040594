// The reference host's second face: the same answers served through the
// callback tables of the flat interface, as a host without classes gives
// them.  Every entry of the seventeen tables is filled and calls the same
// operation of the reference host's support object (and so is recorded
// there); the callbacks carry no context, so the tables serve one host at a
// time.
#ifndef QOR_REFERENCE_HOST_TABLES_H
#define QOR_REFERENCE_HOST_TABLES_H

#include "ReferenceHost.h"
#include "qor/qor.h"

namespace qorhost {

// One table per support that has a table form, named as in ReferenceHost.
struct ReferenceHostTables {
    QOR_TzVertexSupportTable vertex{};
    QOR_TzEdgeSupportTable edge{};
    QOR_TzFaceSupportTable face{};
    QOR_TzVolumeSupportTable volume{};
    QOR_TzMeshVertexSupportTable meshVertex{};
    QOR_TzMeshEdgeSupportTable meshEdge{};
    QOR_TzMeshFaceSupportTable meshFace{};
    QOR_TzMeshVolumeSupportTable meshVolume{};
    QOR_TzPatchSupportTable patch{};
    QOR_TzRepairVolumeSupportTable repairVolume{};
    QOR_TzMeshOptionsSupportTable meshOptions{};
    QOR_TzDebugSupportTable debug{};
    QOR_TzErrorSupportTable errorHandler{};
    QOR_TzAnalysisSupportTable analysis{};
    QOR_TzElementSupportTable element{};
    QOR_TzHybridMesherSupportTable hybridMesher{};
    QOR_TzBLOptionsSupportTable blOptions{};
};

// Makes `host` the host the tables answer for and returns the tables (the
// same tables for every host, valid for the life of the process).  The host
// must outlive its use through the tables.
const ReferenceHostTables& serveThroughTables(ReferenceHost& host);

// The host the tables answer for, or null before the first serveThroughTables.
ReferenceHost* servedHost();

} // namespace qorhost

#endif
