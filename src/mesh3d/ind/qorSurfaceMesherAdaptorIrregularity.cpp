// Node movement off geometry and the irregularity counts of a surface mesh.
#include "qorSurfaceMesherAdaptorIrregularity.h"

#include "qor_error.h"

namespace qorSurfaceMesherAdaptor {

int measureNodeMovementOffGeometry(int, IMeshFace**, double) { QOR_NOT_YET_BUILT(); }

int countTrivalentNodesAndBoundaryTrias(int, IMeshFace**, std::set<int>*, int*, std::set<int>*)
{
    QOR_NOT_YET_BUILT();
}

int countNonIsolatedTrias(int, IMeshFace**, std::vector<IElement*>*) { QOR_NOT_YET_BUILT(); }

}  // namespace qorSurfaceMesherAdaptor
