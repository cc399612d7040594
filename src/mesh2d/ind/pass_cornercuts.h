// Helpers of the part-row steps: turning the loop to the start of a run of
// new nodes, cutting sharp corners between new nodes with triangles, and
// fixing a collapsed last quadrilateral of a part.
#ifndef QOR_PASS_CORNERCUTS_H
#define QOR_PASS_CORNERCUTS_H

#include <cstdint>
#include <vector>

#include "Mesh2DRecords.h"

class CPassLoopPaverObj;

// Rotates the loop to where a run of new nodes begins: 0 when rotated or not
// needed, 1 when no opening exists; count is -1 unless set.
int rotateLoopToNewRun(CPassLoopPaverObj* paver, const std::vector<MeshNode2D>& nodes, int* count);
// Closes sharp corners between new nodes with triangles (crack-check mode 0
// only).  Answers 0.
int cutSharpRowCorners(CPassLoopPaverObj* paver, std::vector<MeshElement2D>& elements,
                       std::vector<MeshNode2D>& nodes);
// 1 when the corner at Q (angle in degrees) is to be cut, 0 to keep it.
int isCornerCutAcceptable(const double P[2], const double Q[2], const double N[2], double angle, double fraction);
// Gives each cut node's record the index, position and size of its
// replacement on the loop.
void moveCutNodesToFront(int count, const int32_t* cutNodes, const int32_t* replacementNodes,
                         CPassLoopPaverObj* paver, std::vector<MeshNode2D>& nodes);
// Replaces a collapsed last quadrilateral by a triangle: 0, or the code of a
// failed node look-up.
int repairLastRowQuad(CPassLoopPaverObj* paver, std::vector<MeshElement2D>& elements,
                      std::vector<MeshNode2D>& nodes);
// True when the list is not empty and no element of its first three or last
// three uses the node.
bool isNodeOutsideEndElements(int id, const std::vector<MeshElement2D>& elements);
// 0 with the record of that id copied, 1 when absent or the list is empty.
int lookupNodeRecord(int id, MeshNode2D* record, const std::vector<MeshNode2D>& nodes);

#endif
