// Skew and distortion smoothing of shell meshes, and the relaxation of one
// failing element it runs per element.
#ifndef QOR_SKEW_DISTORTION_H
#define QOR_SKEW_DISTORTION_H

#include <array>
#include <map>
#include <vector>

#include "qorNodeSmooth.h"
#include "qorWarpSmoothing.h"

// Element id -> unit normal at each corner, from the initial positions.
using ReferenceNormalTable = std::map<int, std::array<std::array<double, 3>, 4>>;

// Smooths the nodes of elements failing the skew (skew mode) or distortion
// threshold: 0 when the run ended, 28 when memory ran out.  One output
// record per input record.
int skewDistortionSmooth(double threshold, double cap, int passes, const std::vector<SmoothNodeRecord>& nodes,
                         const std::vector<SmoothElementRecord>& elements, std::vector<SmoothNodeRecord>& nodesOut,
                         std::vector<SmoothElementRecord>& elementsOut, bool skewMode, bool trianglesExcluded);
// The same over flat arrays: 1 when the passes ran to their end and x, y, z
// hold the new positions; 0 otherwise (arrays unchanged).
int skewDistortionSmoothCore(double threshold, double cap, int passes, int nodeCount, const int* nodeIds,
                             const int* kinds, double* x, double* y, double* z, int elementCount,
                             const int* elementIds, const int* nodeCounts, const int* elementNodeIds, bool skewMode,
                             bool trianglesExcluded);
// The passes over the smoothing tables: 1 ran to its end, 0 stopped by an
// error.
int skewDistortionSmoothPasses(int passes, SmoothNodeMap& nodes, SmoothElementMap& elements, double threshold,
                               double cap, double absoluteTolerance, double relativeTolerance, bool skewMode,
                               bool trianglesExcluded);
// Moves the corners of one failing element toward a better shape; 0 when the
// call ended normally, 1 when the element already meets the threshold or an
// error stopped it.
int relaxFailingElement(const ElementRecord& element, SmoothNodeMap& nodes, SmoothElementMap& elements,
                        double measure, double cap, double threshold, const ReferenceNormalTable& normals,
                        bool skewMode, bool trianglesExcluded);
// Sends back corners whose trial positions fold an adjacent element against
// its reference normals; 1 when it marked a corner or an error stopped it.
int markFoldingCorners(const double (*trial)[3], nodesmooth* const* corners, const ElementRecord& element,
                       const SmoothNodeMap& nodes, const SmoothElementMap& elements, int* marks,
                       const ReferenceNormalTable& normals);

#endif
