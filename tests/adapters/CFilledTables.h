/* Callback tables filled by a C translation unit: every entry of the
 * seventeen tables points at a C function that notes its table and entry. */
#ifndef QOR_CFILLEDTABLES_H
#define QOR_CFILLEDTABLES_H

#include "qor/qor.h"

QOR_BEGIN_C

typedef struct QOR_TzCFilledTables {
    const QOR_TzVertexSupportTable* pzVertexSupport;
    const QOR_TzEdgeSupportTable* pzEdgeSupport;
    const QOR_TzFaceSupportTable* pzFaceSupport;
    const QOR_TzVolumeSupportTable* pzVolumeSupport;
    const QOR_TzMeshVertexSupportTable* pzMeshVertexSupport;
    const QOR_TzMeshEdgeSupportTable* pzMeshEdgeSupport;
    const QOR_TzMeshFaceSupportTable* pzMeshFaceSupport;
    const QOR_TzMeshVolumeSupportTable* pzMeshVolumeSupport;
    const QOR_TzPatchSupportTable* pzPatchSupport;
    const QOR_TzRepairVolumeSupportTable* pzRepairVolumeSupport;
    const QOR_TzMeshOptionsSupportTable* pzMeshOptionsSupport;
    const QOR_TzDebugSupportTable* pzDebugSupport;
    const QOR_TzErrorSupportTable* pzErrorSupport;
    const QOR_TzAnalysisSupportTable* pzAnalysisSupport;
    const QOR_TzElementSupportTable* pzElementSupport;
    const QOR_TzHybridMesherSupportTable* pzHybridMesherSupport;
    const QOR_TzBLOptionsSupportTable* pzBLOptionsSupport;
} QOR_TzCFilledTables;

/* Table (0 to 16, in the order of the structure above) and entry of the last
 * callback called; -1 before any. */
extern int qorCTestLastTable;
extern int qorCTestLastEntry;

void qorCTestFilledTables(QOR_TzCFilledTables* pzTables);

QOR_END_C

#endif
