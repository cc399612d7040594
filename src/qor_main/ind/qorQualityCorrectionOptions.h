// Orphan-patch quality correction: the clamp of the host's correction record
// to the ranges the post-processing can reach.
#ifndef QOR_QUALITY_CORRECTION_OPTIONS_H
#define QOR_QUALITY_CORRECTION_OPTIONS_H

#include "qor/qor_records.h"

// Moves each enabled threshold of the record into its safe range, in place:
// aspect ratio at least 4, minimum quadrilateral angle at most 30, maximum
// quadrilateral angle at least 150, minimum triangle angle at most 20,
// maximum triangle angle at least 140 (degrees).  A value that is not a
// number is replaced by the bound.  Everything else is left alone.
void makeQualityCorrectionOptionsSupport(QOR_TzElementQualityCorrectionOption& options);

#endif
