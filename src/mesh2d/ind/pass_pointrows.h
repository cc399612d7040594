// Rows paved around hard points that ask for an explicit number of rows
// (single-node inner loops of a face), before the ordinary paving passes,
// and the pieces the preparatory row steps of the paving driver share.
#ifndef QOR_PASS_POINTROWS_H
#define QOR_PASS_POINTROWS_H

#include <cstdint>
#include <vector>

#include "MeshRequest2D.h"
#include "pass_loopobj.h"

struct Mesh2DContext;
class CPassLoopPaverObj;

// Paves the counted point loops row by row (all points advance together) and
// replaces their working records with the fronts left.  The per-loop arrays
// have loopCount entries; loop records hold SM_alloc arrays, which a loop
// that needs more room gets replaced.  0 on success.
int pavePointLoopRows(Mesh2DContext* context, PointRecordMap* points, int* countedFlags, int* doneFlags,
                      int* rowCounts, int loopCount, LoopRecord2D* loops);

// Stores rows done in the point record of the node when it asks for rows.
void markPointRowsDone(PointRecordMap* points, int pointId, int rowsDone);

// The front one row leaves: four arrays with their room.
struct PaveRowFront {
    std::vector<int> ids;
    std::vector<double> u, v, sizes;
    int count = 0;

    void reserve(long long room);
    int room() const { return static_cast<int>(ids.size()); }
};

// Hands the paver a contour loop of every working record (count, tag, ids,
// u, v, sizes) as loop loopIndex, inner flag 1.  The paver's answer.
int loadWorkingLoops(CPassLoopPaverObj* paver, int loopCount, int loopIndex, const LoopRecord2D* loops);

// A paver of working loop loopIndex set up for one row of the given pass
// around a hole: the face's loops loaded, the context's element kind, size
// function and target size, no row smoothing, no seam loop.  Null when the
// paver cannot be made or refuses the loops.
LoopPaverHandle startHoleLoopPaver(const Mesh2DContext& context, int loopCount, int loopIndex,
                                   LoopRecord2D* loops, int pass);

// Paves one row around the paver's loop into the front.  0 with *paved set
// when a row was made; else the row routine's code (*paved 0).
int paveOneRow(Mesh2DContext* context, CPassLoopPaverObj* paver, PaveRowFront& front, int* paved);

// Installs the front's nodes as the record's loop: in place when they fit
// the nodes it holds, else in new SM_alloc arrays (the old ones released).
void replaceLoopRecord(LoopRecord2D& record, const PaveRowFront& front);

// Nodes of the record that the context holds with the boundary kind 7 get
// kind 0.
void releaseLoopNodeKinds(Mesh2DContext* context, const LoopRecord2D& record);

#endif
