// One planar region as the planar generator interface hands it to the
// planar drivers and they to the dimple mesher: the outer loop's nodes in
// (u, v), the number of inner loops, the face and its sizes, and the next
// free node id.  The arrays are borrowed from the filler.
#ifndef QOR_PLANAR_REGION_DATA_H
#define QOR_PLANAR_REGION_DATA_H

#include <cstdint>

struct PlanarRegionData {
    int32_t outerNodeCount = 0;      // nodes of the outer loop
    int32_t faceId = 0;
    int32_t innerLoopCount = 0;      // 0 for a region without holes
    const int32_t* outerNodeIds = nullptr;  // outerNodeCount ids, loop order
    const double* outerU = nullptr;         // outerNodeCount values
    const double* outerV = nullptr;         // outerNodeCount values
    double elementSize = 0.0;        // h
    double secondSize = 0.0;         // s, set through the generator interface
    int32_t nextNodeId = 0;          // advanced by one per node a mesher creates
};

#endif
