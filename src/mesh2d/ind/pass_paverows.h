// Rows of elements paved around one loop held by a loop paver: each row is
// made by the quadrilateral step class or the triangle row pass, judged, and
// when accepted stored in the face's working context; its new front becomes
// the paver's loop for the next row.
#ifndef QOR_PASS_PAVEROWS_H
#define QOR_PASS_PAVEROWS_H

#include <cstdint>
#include <vector>

#include "CPassContourloop.h"
#include "Mesh2DRecords.h"
#include "NodeMap2D.h"
#include "PaveRowBand.h"

struct Mesh2DContext;
class CPassLoopPaverObj;

// A copy of a paver's loop (count, ids, u, v, node sizes).
struct PaveLoopCopy {
    int count = 0;
    std::vector<int32_t> ids;
    std::vector<double> u;
    std::vector<double> v;
    std::vector<double> sizes;
};

// Where a row-paving call hands its last accepted front: the count and four
// arrays with room for capacity nodes each.
struct PaveFrontOutput {
    int* count = nullptr;
    int* ids = nullptr;
    double* u = nullptr;
    double* v = nullptr;
    double* sizes = nullptr;
    int capacity = 0;
};

// Paves rows around the paver's loop into the context.  rows holds the rows
// asked on entry (0: no limit) and the rows accepted on return.  The front of
// the last accepted row goes to the output arrays (room for capacity nodes;
// a front that would not fit refuses its row, and a loop that does not fit
// answers 1 with nothing written) and the paver gets its loop back.  A failed
// store of a row's nodes or elements takes the row's nodes and elements out
// of the context again and answers the store's code.  0, or the code of the
// step that ended the call.
int paveLoopRows(Mesh2DContext* context, CPassLoopPaverObj* paver, int* frontCount, int* ids, double* u, double* v,
                 double* sizes, int* rows, int capacity);

// Makes and judges one row.  0 with goOn 1: accepted; 0 with goOn 0: no row
// was made; non-zero: refused.
int paveLoopRowStep(Mesh2DContext* context, CPassLoopPaverObj* paver, int* newNodeCount,
                    std::vector<MeshElement2D>& elements, std::vector<MeshNode2D>& nodes, CPassContourloop* front,
                    int* goOn);

// One row of quadrilaterals by the paving step class, repaired in joiner
// mode.  0, or the failure.
int paveQuadRow(Mesh2DContext* context, CPassLoopPaverObj* paver, int* newNodeCount,
                std::vector<MeshElement2D>& elements, std::vector<MeshNode2D>& nodes, CPassContourloop* front);

// Copies the paver's current loop to out (1 with nothing written when it does
// not fit), puts the saved loop back into the paver and empties the lists,
// the node map and the contour loop.
int returnLoopFront(CPassLoopPaverObj* paver, const PaveLoopCopy& saved, const PaveFrontOutput& out,
                    std::vector<MeshElement2D>& elements, std::vector<MeshNode2D>& nodes, NodeMap2D& nodeMap,
                    CPassContourloop& front);

// Appends the paver's front nodes to the node list as kind-7 records (with
// band records: only the nodes of unfinished bands).
void registerFrontNodes(CPassLoopPaverObj* paver, int rowIndex, PaveRowBand* bands,
                        std::vector<MeshNode2D>& nodes);

// In triangle mode cuts the sharp corners (80 degrees or less) of the
// paver's loop off with triangles stored in the context; those corner nodes
// leave the loop.
void triangulateFrontCorners(Mesh2DContext* context, CPassLoopPaverObj* paver);

// True when the paver holds the face's loops beside its own.
bool hasContourLoops(const CPassLoopPaverObj* paver);
// Node counts of a paver's loop and of a front, never above what their
// arrays hold.
int heldLoopLength(const CPassLoopPaverObj* paver);
int heldFrontLength(const CPassContourloop& front);
// The paver's loop into the copy.
void copyPaverLoop(const CPassLoopPaverObj* paver, PaveLoopCopy& copy);

#endif
