// Universal-file mesh dumps.
#include "CQorUnvWrite.h"
#include "qor_error.h"

void CQorUnvWrite::writeWorkspace(CFeWorkSpace* /*pzWorkSpace*/) { QOR_NOT_YET_BUILT(); }

void CQorUnvWrite::writeMeshFace(IMeshFace* /*pzFace*/, int /*iMode*/) { QOR_NOT_YET_BUILT(); }
