// Error codes the sweep meshers throw by value (values of the library's
// error-code table).
#ifndef QOR_SWEEP_ERROR_TYPES_H
#define QOR_SWEEP_ERROR_TYPES_H

#include <cstdint>

enum qor_TeSweepErrorType : int32_t {
    QOR_SWEEP_NO_PARITY = 74,
    QOR_SWEEP_FAILED_TO_VOLUME_MESH = 88,
    QOR_SWEEP_NODE_LINE_FAILED = 196,
    QOR_SWEEP_QUALITY_FAILED = 198,
    QOR_SWEEP_TARGET_PROJECTION_FAILED = 199,
    QOR_SWEEP_FROZEN_TARGET_NOT_MAPPED = 202,
    QOR_SWEEP_SOURCE_TARGET_COUNT_MISMATCH = 209,
};

#endif
