/* The public header must compile as C: a C host includes it too. */
#include "qor/qor.h"

int qorTestPublicHeaderCompilesAsC(void)
{
    QOR_TzFaceDependency* record = 0;
    return record == 0;
}

/* A C host lays the face-dependency record out as the library does. */
#include <stddef.h>
_Static_assert(sizeof(CSYS_s) == 144, "coordinate-system block is 144 bytes");
_Static_assert(sizeof(QOR_TzFaceDependency) == 208, "dependency record is 208 bytes");
_Static_assert(offsetof(QOR_TzFaceDependency, bDuplicateMesh) == 49, "duplicate flag at 49");
_Static_assert(offsetof(QOR_TzFaceDependency, bMappingMode) == 50, "mapping flag at 50");
_Static_assert(offsetof(QOR_TzFaceDependency, bMeshSourceFirst) == 51, "mesh-source-first flag at 51");
_Static_assert(offsetof(QOR_TzFaceDependency, iCsysKind) == 60, "coordinate-system kind at 60");
_Static_assert(offsetof(QOR_TzFaceDependency, zCsys) == 64, "coordinate-system block at 64");
