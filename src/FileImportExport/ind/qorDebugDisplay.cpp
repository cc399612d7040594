#include "qorDebugDisplay.h"

#include "qorDebugWrappers.h"
#include "qorServices.h"
#include "qor_error.h"

int qorDebugShowFaceMesh3D(IMeshFace* face)
{
    if (!face || !qorServices::getDebugSupport() || qorDebugLevel() == 0)
        return 0;
    // Gathering the face's connectivity is not in this build yet.
    QOR_NOT_YET_BUILT();
}
