// The valence pass and the driver of the cleaning passes.
#include "QuadCleanTool.h"

#include "qor_error.h"

int QuadCleanTool::valenceClean()
{
    QOR_NOT_YET_BUILT();
}

int QuadCleanTool::runPasses(fmuCleanMesh& /*cleanMesh*/, const fmuVector& /*orientation*/)
{
    QOR_NOT_YET_BUILT();
}
