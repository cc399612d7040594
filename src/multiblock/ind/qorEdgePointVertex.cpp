#include "qorEdgePointVertex.h"

#include "qor_error.h"

IMeshVertex* createVertexAtEdgePoint(IMeshEdge* /*edge*/, ISoftPoint* /*softPoint*/, double /*parameter*/,
                                     const double* /*point*/)
{
    QOR_NOT_YET_BUILT();
}
