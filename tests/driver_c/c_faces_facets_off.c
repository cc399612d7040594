/* The four-face C host (c_faces.c, unchanged) run with the installed
 * model's meshing-from-facets support handed to qorInit, its operation 1
 * (the host's facets stand as the mesh) answering 0: qorInit is wrapped at
 * link time and hands the support over in place of the program's null. */
#include <stddef.h>

#include "ReferenceHostC.h"
#include "c_wrap_init.h"
#include "qor/qor.h"

int __wrap_qorInit(QORC_INIT_PARAMS)
{
    if (meshingFromFacetsSupport == NULL)
        meshingFromFacetsSupport = qorhostCMeshingFromFacetsSupport(0);
    return __real_qorInit(QORC_INIT_ARGS);
}
