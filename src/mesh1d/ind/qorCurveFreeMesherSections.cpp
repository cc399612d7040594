// Meshing an edge section by section.
#include "qorCurveFreeMesher.h"
#include "qor_error.h"

int qorCurveFreeMesher::mesh(IMeshEdge* /*edge*/, const std::vector<QOR_TzEdgeSection>& /*sections*/)
{
    QOR_NOT_YET_BUILT();
}
