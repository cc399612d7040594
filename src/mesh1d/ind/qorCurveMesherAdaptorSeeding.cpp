// Local-size seeding before edges are meshed.
#include "qorCurveMesherAdaptor.h"

#include "qor_error.h"

namespace qorCurveMesherAdaptor {

int seedLocalSizePoints(int, IMeshEdge**, bool*)
{
    QOR_NOT_YET_BUILT();
}

}  // namespace qorCurveMesherAdaptor
