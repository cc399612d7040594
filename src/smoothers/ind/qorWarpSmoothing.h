// Warp smoothing of linear shell meshes and the trial-position guards shared
// with the skew/distortion smoother.
#ifndef QOR_WARP_SMOOTHING_H
#define QOR_WARP_SMOOTHING_H

#include <cstdint>
#include <vector>

#include "qorNodeSmooth.h"

// A node handed to or returned by the post-process smoothers.  kind: 0
// free, 12 not movable, any other value constrained (moved like a free
// node).  link is copied unchanged; spare and spare2 are 0 on output.
struct SmoothNodeRecord {
    int32_t id = 0;
    int32_t kind = 0;
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    void* link = nullptr;
    void* spare = nullptr;
    int32_t spare2 = 0;
};

// An element handed to or returned by the post-process smoothers (3 or 4
// nodes; tag copied unchanged).
struct SmoothElementRecord {
    int32_t id = 0;
    int32_t count = 0;
    int32_t nodes[4] = {0, 0, 0, 0};
    int32_t tag = 0;
};

// Lowers the warp of the quadrilaterals: 0 when done (also when the mesh was
// refused), 28 when memory ran out.  One output record per input record.
int warpSmooth(double limit, double cap, int iterations, const std::vector<SmoothNodeRecord>& nodes,
               const std::vector<SmoothElementRecord>& elements, std::vector<SmoothNodeRecord>& nodesOut,
               std::vector<SmoothElementRecord>& elementsOut);
// The same over flat arrays; positions are written back only when the passes
// completed (answers their result, or 0 when the stores refused the mesh).
int warpSmoothCore(double limit, double cap, int iterations, int nodeCount, const int* nodeIds, const int* kinds,
                   double* x, double* y, double* z, int elementCount, const int* elementIds, const int* counts,
                   const int* elementNodeIds);
// The passes over the smoothing tables: 1 completed, 0 when a node of a
// visited element was missing.
int warpSmoothPasses(int iterations, SmoothNodeMap& nodes, SmoothElementMap& elements, double limit, double cap,
                     double unused, double convergenceRatio);
// Pulls the corners of one warped element toward its mean plane.
int flattenWarpedElement(const ElementRecord& element, SmoothNodeMap& nodes, SmoothElementMap& elements,
                         double warp, double cap, double limit);

// Guards on trial corner positions of one element (corners in element node
// order, three doubles per trial/saved position, marks preset to -1; a
// marked corner k gets mark[k] = k).  Both answer 1 when they marked a
// corner.
int markShortEdgeCorners(nodesmooth* const* corners, const double (*trial)[3], const ElementRecord& element,
                         const SmoothNodeMap& nodes, const SmoothElementMap& elements, int* marks,
                         double minimumLength);
int markAngleViolatingCorners(const double (*trial)[3], const double (*saved)[3], nodesmooth* const* corners,
                              const ElementRecord& element, const SmoothNodeMap& nodes,
                              const SmoothElementMap& elements, const double angleLimits[4], int* marks);

#endif
