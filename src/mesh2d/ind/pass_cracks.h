// Closure check of a paved row: every element edge must lie on the old front,
// on the new loop, or be shared by two elements.  Open cycles of three or four
// edges are filled; cracks left are reported on the summary log.
#ifndef QOR_PASS_CRACKS_H
#define QOR_PASS_CRACKS_H

#include <cstdint>
#include <vector>

#include "CPassContourloop.h"
#include "Mesh2DRecords.h"

class CPassLoopPaverObj;

// 0 when the row is closed (possibly after filling), 1 when an element has
// more than four nodes or cracks remain, 2 when a fill node is unknown.  The
// first paver->m_nNodes records of nodes are the old front in loop order;
// fill elements are appended to elements.
int repairPavedRowCracks(CPassLoopPaverObj* paver, CPassContourloop* loop, std::vector<MeshNode2D>& nodes,
                         std::vector<MeshElement2D>& elements);
// Walks open edges of the work list (count pairs, struck-out pairs hold -1)
// from the edge a-b; cycle receives up to four node ids (-1 for none).
// Answers 0.
int findCrackCycle(int a, int b, int count, const int32_t* workList, int32_t cycle[4]);

#endif
