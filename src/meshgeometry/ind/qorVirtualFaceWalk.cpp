#include "qorVirtualFaceWalk.h"

#include "qor_error.h"

int getVirtualFacesOfParentOnEdge(IMeshFace* /*face*/, IMeshEdge* /*edge*/, IMeshFace** /*out*/)
{
    QOR_NOT_YET_BUILT();
}
