// Options records handed around by the local smoothing kit.
#ifndef QOR_SMOOTHING_OPTIONS_H
#define QOR_SMOOTHING_OPTIONS_H

#include <cstdint>

// Seven integer settings, in this order.
struct SmoothingOptions {
    // Mover selection: 0 or 9 automatic per node; 1 or 2 Laplace; 4
    // isoparametric (opposite weight 0.5); 5 isoparametric (weight 1.0); 6
    // incenter; 7 Winslow; 10 taper correction.
    int32_t method = 0;
    // Coordinates handed over (1 u, 2 u and v, 0 or 3 all); for the movers 1
    // moves a node only when a corner angle of its elements is off limits.
    int32_t mode = 0;
    // 1: no node moves farther than maxMove from its initial position.
    int32_t limitMove = 0;
    // 1: a new position must lie in the box of the elements' reference points.
    int32_t centroidBox = 0;
    // 1: edge swapping before and after the passes (all-triangle meshes).
    int32_t swapEdges = 0;
    // Laplace / incenter weights: 0 equal, 1 distance, 2 reciprocal components.
    int32_t weighting = 0;
    // 1: every move passes the element validity test.
    int32_t validate = 0;
};

// Angle limits in degrees: triangle minimum and maximum, quad minimum and
// maximum.
struct AngleLimits {
    double minTriangle = 0.0;
    double maxTriangle = 0.0;
    double minQuad = 0.0;
    double maxQuad = 0.0;
};

#endif
