/* The library's own poly container, for hosts that bring none: the face
 * flattening and the surface partitioning of the library need a container
 * registered with qorPolyContainerAccessInit (or the driver's
 * PolyContainerAccessInit).  It is a library of its own,
 * libqor_polycontainer (CMake target qor::polycontainer; pkg-config's
 * "qor" links it too), and only these two functions leave it.
 *
 *   QOR_PolyContainerAccess* access = qorCreatePolyContainerAccess();
 *   qorPolyContainerAccessInit(access);
 *   ... meshing, partitioning ...
 *   qorPolyContainerAccessInit(NULL);
 *   qorDeletePolyContainerAccess(access);
 *
 * A host with a container of its own registers that one instead; the
 * library uses whichever was registered last. */
#ifndef QOR_POLYCONTAINER_H
#define QOR_POLYCONTAINER_H

#include "qor_flat.h"

QOR_BEGIN_C

/* A new access to the container; null when it cannot be made. */
QOR_API QOR_PolyContainerAccess* qorCreatePolyContainerAccess(void);
/* Deletes an access made by qorCreatePolyContainerAccess (null: nothing);
 * unregister it first. */
QOR_API void qorDeletePolyContainerAccess(QOR_PolyContainerAccess* access);

QOR_END_C

#endif
