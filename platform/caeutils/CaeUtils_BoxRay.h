// Point and line tests against the axis-aligned box of the CAE utilities layer.
#ifndef QOR_CAEUTILS_BOX_RAY_H
#define QOR_CAEUTILS_BOX_RAY_H

#include "CaeUtils_BoundingBox.h"

namespace TYX::CaeUtils {

// True when the point lies in the closed box (never for an empty box).
bool IsPointInBox(const BoundingBox& box, const double point[3]);

// True when the line origin + t * direction meets the closed box.  entry and
// exit (may be null) receive the parameters where it enters and leaves it
// (entry <= exit; either may be negative).  A zero direction component
// requires the origin inside that slab; a zero direction is a point test
// with both parameters 0.
bool PierceBox(const BoundingBox& box, const double origin[3], const double direction[3], double* entry,
               double* exit);

}  // namespace TYX::CaeUtils

#endif
