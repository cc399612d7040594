// Error codes the tetrahedral mesher library driver throws by value (values
// of the library's error-code table).
#ifndef QOR_INRIA_ERROR_TYPES_H
#define QOR_INRIA_ERROR_TYPES_H

#include <cstdint>

enum qor_TeINRIAErrorType : int32_t {
    QOR_INRIA_HARD_POINT_ON_SKIN = 8,  // the general "Hardpoint is too close to boundary"
    QOR_INRIA_FAILED_TO_TET_MESH = 90,
    QOR_INRIA_OUT_OF_MEMORY = 159,
    QOR_INRIA_BOUNDARY_REGENERATION_FAILED = 161,
    QOR_INRIA_NON_COMPATIBLE_SURFACE_MESH = 163,
    QOR_INRIA_BOUNDING_VOLUME_SEEDING_TOO_CLOSE = 164,
    QOR_INRIA_LOW_QUALITY_SKIN_TRIANGLES = 165,
};

#endif
