// One request for a band of element rows along a chain of boundary nodes
// (weld-row bands and sized row bands of a planar generator).
#ifndef QOR_PAVE_ROW_BAND_H
#define QOR_PAVE_ROW_BAND_H

#include <cstdint>
#include <vector>

#include "Mesh2DRecords.h"

struct PaveRowBand {
    int32_t iKind = 0;          // 0 for sized bands
    int32_t iFaceId = 0;
    int32_t iEndMode = 0;       // 0: may cover a whole loop; positive: how partial band ends are treated
    int32_t iMarkingSwitch = 0; // 1: rows not marked as weld elements
    double dElementSize = 0.0;
    double dBandWidth = 0.0;
    int32_t iRowsWanted = 0;
    int32_t iRowsDone = 0;
    int32_t iChainLength = 0;
    int32_t* piChain = nullptr;                     // new[] array, owned by whoever filled the record
    std::vector<MeshNode2D>* pzFrontNodes = nullptr; // the band's current front, owned
};

// How the row bands of one group lie on one loop of the face.
struct RowBandLoopLink {
    int32_t iLoopIndex = 0;      // position of the loop
    int32_t iLinkMode = 0;       // 0 no band, 1 bands on the loop, 2 the chains cover the whole loop
    int32_t iBandCount = 0;
    int32_t iEndMode = 0;        // of the first linked band with a positive end mode
    int32_t iMarkingSwitch = 0;  // of the last linked band
    std::vector<int32_t> bandPositions;          // within the group
    std::vector<int32_t> chainEnds;              // first and last chain node per linked band
};

#endif
