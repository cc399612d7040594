/*
 * Mid-node generation on faces goes straight to QOR_NOT_YET_BUILT.
 */
#include "qorSurfaceMesherAdaptor.h"
#include "qor_error.h"

int qorSurfaceMesherAdaptor::generateFaceMidNodes(int /*count*/, IMeshFace** /*faces*/)
{
    QOR_NOT_YET_BUILT();
}
