// Runs the optimisation smoother on a surface mesh read from a legacy VTK
// file, without the mesh database.
#ifndef OPTSMOOTH_TEST_RUNNER_H
#define OPTSMOOTH_TEST_RUNNER_H

#include <cstdint>
#include <string>
#include <vector>

#include "OptSmoothEvaluators.h"

namespace OptSmooth {

// The name read: the path with the extension of its file name replaced by
// ".vtk" (appended when the file name has no dot).
std::string VTKFileName(const std::string& path);

// Fixed nodes and slide map of the runner: without slide, every boundary
// node is fixed; with slide, boundary nodes on a closed ring or where the
// boundary turns sharply are fixed, the other boundary nodes slide between
// their boundary neighbours, and every interior node is fixed.
void RunnerFixedNodesAndSlideMap(const std::vector<Point>& nodes, const std::vector<Element>& elements, bool slide,
                                 std::vector<uint64_t>& fixedNodes, SlideMap& slideMap);

// The smoother's result, or false when the file cannot be read or holds no
// node or element.  Moved coordinates are discarded.
bool RunVTKTestCase(const std::string& path, Objective& objective, const std::vector<GeometryLimit>& geometryLimits,
                    const std::vector<QualityBound>& constraintBounds,
                    const std::vector<QualityBound>& targetBounds, bool slide, bool orient, bool normalise,
                    uint64_t maxIterations, uint64_t& initialFailing, uint64_t& finalFailing);

}  // namespace OptSmooth

#endif
