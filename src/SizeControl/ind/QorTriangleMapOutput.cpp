// Output of the triangle map: mesh and field files, normals, debug display.
#include "QorTriangleMap.h"

#include "qorDebugWrappers.h"

// Output.  The display acts only at debug level 2, so construction runs
// everywhere else.
int QorTriangleMap::DebugDisplay(int)
{
    if (qorDebugLevel() != 2)
        return 0;
    QOR_NOT_YET_BUILT();
}
void QorTriangleMap::WriteMesh(int, const char*, int, std::vector<int>&) { QOR_NOT_YET_BUILT(); }
void QorTriangleMap::WriteToUnv(CQorUnvWrite&) { QOR_NOT_YET_BUILT(); }
void QorTriangleMap::WriteFieldData(int, const char*, int, int) { QOR_NOT_YET_BUILT(); }
void QorTriangleMap::WriteNormals(const char*) { QOR_NOT_YET_BUILT(); }
