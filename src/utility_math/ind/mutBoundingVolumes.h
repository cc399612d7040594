// Geometry of bounding-volume mesh controls (box, cylinder, sphere): the
// distance of a point, containment, a control's box, and the graded element
// size that controls or spherical point sources ask for at a point.
#ifndef MUT_BOUNDING_VOLUMES_H
#define MUT_BOUNDING_VOLUMES_H

#include <array>
#include <vector>

#include "CaeUtils_BoundingBox.h"
#include "qor/qor_values.h"

// Squared distance from P to the box with corner O and edge ends E, F, G
// (exact for a right-angled box; 0 inside).
double mutPointBoxDistanceSquared3D(const double O[3], const double E[3], const double F[3], const double G[3],
                                    const double P[3]);

// The size at P: the smallest size of the controls that contain P, else the
// smallest (g - 1) * distance + size; the largest double for no control.
double mutGradedSizeFromBoundingVolumes(const std::vector<TYX::CaeQor::qorBoundingVolumeData>& controls,
                                        const double P[3], double growth, bool* inside);
// The same over spheres (point, radius) with their sizes.
double mutGradedSizeFromPointSources(const std::vector<std::array<double, 3>>& points,
                                     const std::vector<double>& sizes, const std::vector<double>& radii,
                                     const double P[3], double growth, bool* inside);

bool mutBoundingVolumeContains3D(const TYX::CaeQor::qorBoundingVolumeData& control, const double P[3],
                                 double tolerance);
// Whether any control contains P; *smallestSize (optional) receives the
// smallest size of those that do (0 when none).
bool mutBoundingVolumesContain3D(const std::vector<TYX::CaeQor::qorBoundingVolumeData>& controls,
                                 const double P[3], double* smallestSize, double tolerance);

// The axis-aligned box of a control, written over the given box.
TYX::CaeUtils::BoundingBox& mutBoundingVolumeBox(TYX::CaeUtils::BoundingBox& box,
                                                 const TYX::CaeQor::qorBoundingVolumeData& control);

#endif
