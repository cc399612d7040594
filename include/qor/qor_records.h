/* Plain records of the host interface that a C host can name as well.
 * Compiles as C and as C++. */
#ifndef QOR_RECORDS_H
#define QOR_RECORDS_H

#include "qor/qor_export.h"

#include <stdint.h>

QOR_BEGIN_C

/* Source/target description of a target-dependent face; the host fills it
 * through IMeshFaceSupport::getDependencyRecord.  Its fields belong with the
 * dependent-face mesher. */
struct QOR_TzFaceDependency;
typedef struct QOR_TzFaceDependency QOR_TzFaceDependency;

/* Target of a local patch remesh: a first count, a second count and a size. */
typedef struct QOR_TzLocalMappedHoleData {
    int32_t iFirstCount;
    int32_t iSecondCount;
    double dSize;
} QOR_TzLocalMappedHoleData;

QOR_END_C

#endif
