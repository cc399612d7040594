#include "qorSurfaceMesherAdaptor.h"
#include "qor_error.h"

int qorSurfaceMesherAdaptor::meshEdgeWithNodeSizes(IMeshEdge* /*edge*/)
{
    QOR_NOT_YET_BUILT();
}
