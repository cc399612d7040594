// Triangulation of a planar region given by its boundary segments, each
// directed with the region on its left, through the platform triangulator.
#ifndef QOR_BLMM_PLANARREMESH_H
#define QOR_BLMM_PLANARREMESH_H

#include <array>
#include <utility>
#include <vector>

using BLMMPoint2 = std::array<double, 2>;

// Triangulates the region to the left of every segment: the points keep
// their indices and those the refinement adds are appended; triangles come
// counter-clockwise.  No point is added on a segment; triangles away from
// the segments have at most maxArea and no angle below 20 degrees.  0 on
// success, else a BLMM_TeGenerateCode.
int BLMMTriangulateRegion(std::vector<BLMMPoint2>& points, const std::vector<std::pair<int, int>>& segments,
                          double maxArea, std::vector<std::array<int, 3>>& triangles);

#endif
