#include "qor_2DMeshInterface.h"

#include "MeshRequest2D.h"
#include "PlanarDriverCommon.h"
#include "qor_error.h"

int qor_meshLoopsPASS(MeshRequest2D* /*request*/, MeshResult2D* /*result*/, int* /*status*/)
{
    QOR_NOT_YET_BUILT();
}
