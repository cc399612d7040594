// A face's ground truth: the mesh of its outer contour with preferred mesh
// directions, and the two planar-mesh helpers the contour mesher uses.
#ifndef QOR_FACE_GROUND_TRUTH_H
#define QOR_FACE_GROUND_TRUTH_H

#include <vector>

#include "Mesh2DRecords.h"

struct LoopRecord2D;

// Cleans a planar mesh inside its boundary loops with the mesh cleaner; the
// cleaner's new nodes are renumbered after the interior nodes' ids where
// those start higher.  0, 1 on any failure, or a code raised inside.
int cleanMesh2DInsideLoops(int faceHostId, int loopCount, int flag, const std::vector<Mesh2DNode>& nodes,
                           const std::vector<Mesh2DElement>& elements, const LoopRecord2D* loops,
                           std::vector<Mesh2DNode>& outNodes, std::vector<Mesh2DElement>& outElements);

// Smooths the interior (tag 0) nodes of a planar mesh in place; boundary
// nodes never move.  0 or the code of a failure.
int smoothMesh2DFreeNodes(void* context, const std::vector<Mesh2DElement>& elements, std::vector<Mesh2DNode>& nodes);

#endif
