// One row at a time around a loop that row bands lie on: the row is made,
// checked, stored in the context, and the bands count it and take its new
// nodes as their front.
#ifndef QOR_PASS_ROWBANDFRONT_H
#define QOR_PASS_ROWBANDFRONT_H

#include <cstdint>
#include <vector>

#include "CPassContourloop.h"
#include "Mesh2DRecords.h"
#include "NodeMap2D.h"
#include "PaveRowBand.h"

struct Mesh2DContext;
class CPassLoopPaverObj;

// Paves up to *rows rows around the paver's loop into the context (bands:
// the group's bands, indexed by the paver's band positions).  *rows receives
// the rows stored.  The loop left after them goes to the output arrays (room
// for capacity nodes each; a loop that does not fit answers 1) and the paver
// gets its loop back.  0 (also when no row was made), else the code of the
// step that failed.
int advanceRowBandFront(Mesh2DContext* context, PaveRowBand* bands, CPassLoopPaverObj* paver, int* frontCount,
                        int32_t* ids, double* u, double* v, double* sizes, int* rows, int capacity);

// One quadrilateral row by the paving step class, as the paver's band link
// mode asks (0 nothing, 1 the loop's parts, 2 the whole loop).  1 for a
// one-node loop, else the step's code; on success the paver's row is done.
int runAlgorithmRowStep(CPassLoopPaverObj* paver, int* newNodeCount, std::vector<MeshElement2D>& elements,
                        std::vector<MeshNode2D>& nodes, CPassContourloop* nextLoop);

// Counts the row for every unfinished band of the paver and makes the row's
// new nodes the band's front.  rowNodeMap holds the nodes the untangling of
// the row touched.
void updateRowBandFronts(CPassLoopPaverObj* paver, PaveRowBand* bands, const std::vector<MeshNode2D>& rowNodes,
                         const NodeMap2D& rowNodeMap);

// Appends copies of all source records to destination.
void appendNodeRecords(const std::vector<MeshNode2D>& source, std::vector<MeshNode2D>& destination);

#endif
