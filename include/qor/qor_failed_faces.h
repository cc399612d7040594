/* Faces that failed to mesh, by kind of failure, as the failed-face query
 * fills them.  The host sets the volume id and provides every array, sized
 * by the failed-face count of the same volume id.  Compiles as C and as C++. */
#ifndef QOR_FAILED_FACES_H
#define QOR_FAILED_FACES_H

#include "qor/qor_export.h"

#include <stdint.h>

QOR_BEGIN_C

typedef struct QOR_TzFailedFaceData {
    /* Input: a volume's host id (> 0), or a negative number for every face. */
    int32_t iVolumeId;
    /* Faces whose flattening failed (status 14). */
    int32_t iNumFlattenFaces;
    int32_t* piFlattenFaces;
    /* Faces that failed to mesh (status 1 or -2, or marked unmeshable). */
    int32_t iNumFailedFaces;
    int32_t* piFailedFaces;
    /* Wall faces a sweep could not map (status 200). */
    int32_t iNumWallFaces;
    int32_t* piWallFaces;
    /* Faces that failed the intersection checks (status 104). */
    int32_t iNumCheckFaces;
    int32_t* piCheckFaces;
    /* Frozen face meshes with a free edge (status 103). */
    int32_t iNumFreeEdgeFaces;
    int32_t* piFreeEdgeFaces;
    /* Faces whose frozen data could not be had (status 93). */
    int32_t iNumFrozenFaces;
    int32_t* piFrozenFaces;
} QOR_TzFailedFaceData;

QOR_END_C

#endif
