// Remeshing of a support tessellation into an evenly sized surface through
// the mesh toolkit's remesher; each call uses a driver of its own.
#ifndef QOR_QORAMTESSELLATIONREMESH_H
#define QOR_QORAMTESSELLATIONREMESH_H

#include <memory>

#include "CaeUtils_Tesselation.h"

// The new tessellation, or none (with a report line) when the toolkit cannot
// be loaded, refuses the input or gives no output node.
std::unique_ptr<TYX::CaeUtils::Tesselation> RemeshTessellation(const TYX::CaeUtils::Tesselation& tessellation,
                                                               double targetSize, double minPointsOnCircle,
                                                               const char* name);

#endif
