// Clean-up of a freshly paved row before it is stored: elements that reach
// too close to another loop, overlap each other or were marked by the loop
// joiner are removed, and the new front is rebuilt along the boundary of the
// elements that remain.
#ifndef QOR_PASS_ROWCLEANUP_H
#define QOR_PASS_ROWCLEANUP_H

#include <cstdint>
#include <vector>

#include "CPassContourloop.h"
#include "Mesh2DRecords.h"
#include "NodeMap2D.h"

struct Mesh2DContext;
class CPassLoopPaverObj;

// Box of a row element over its nodes found in the front node map.
struct RowElementBox {
    double minU = 1e30;
    double minV = 1e30;
    double maxU = 0.0;
    double maxV = 0.0;
};

// Repairs a row: mode 0 after a collision with another loop of the face,
// any other mode when the new front crosses itself.  tolerance 0 means
// 2^-23.  0 repaired, 1 not.
int untangleNewFront(Mesh2DContext* context, CPassLoopPaverObj* paver, CPassContourloop* newFront, int mode,
                     int loopIndex, std::vector<MeshElement2D>& elements, std::vector<MeshNode2D>& nodes,
                     NodeMap2D* nodeMap, double tolerance);

// Tests the new front for crossings (unless crossing is given non-zero) and
// repairs the row when it crosses.  0 when clean or repaired, else non-zero.
int checkAndUntangleFront(Mesh2DContext* context, CPassLoopPaverObj* paver, CPassContourloop* newFront,
                          int crossing, std::vector<MeshElement2D>& elements, std::vector<MeshNode2D>& nodes,
                          double tolerance);

// Removes the elements made in joiner mode (joiner mark 2) and rebuilds the
// front; more than half of the row marked fails.  Removed elements' nodes
// enter nodeMap.  0 or 1 (or a code thrown inside).
int cleanJoinerRow(Mesh2DContext* context, CPassLoopPaverObj* paver, CPassContourloop* newFront,
                   std::vector<MeshElement2D>& elements, std::vector<MeshNode2D>& nodes, NodeMap2D* nodeMap);

// Marks and removes the elements near the edges of the paver's other loops
// (which 0) or of the given loop only (which 1).  count and ids receive the
// removed element ids.  0, or 1 when more than half would go.
int dropElementsNearLoops(CPassLoopPaverObj* paver, int loopIndex, int which, std::vector<MeshElement2D>& elements,
                          const std::vector<RowElementBox>& boxes, const NodeMap2D& frontMap, NodeMap2D& keptMap,
                          NodeMap2D& removedMap, double tolerance, int* count, std::vector<int32_t>& ids);

// Marks and removes pairs of overlapping elements.  0, or 1 when more than
// half would go.
int dropOverlappingElements(std::vector<MeshElement2D>& elements, const std::vector<RowElementBox>& boxes,
                            const NodeMap2D& frontMap, NodeMap2D& keptMap, NodeMap2D& removedMap, int* count,
                            std::vector<int32_t>& ids);

// Removes the listed elements (ids above 0), keeping the others' order; the
// removed elements' nodes enter removedMap.  0, or 1 for an empty list.
int removeListedElements(std::vector<MeshElement2D>& elements, NodeMap2D& removedMap, int count,
                         const int32_t* ids);

// Enters each node of the elements that is in frontMap into keptMap (once).
int collectFrontNodesOfElements(const std::vector<MeshElement2D>& elements, const NodeMap2D& frontMap,
                                NodeMap2D& keptMap);

// Rebuilds the new front so that it follows element edges, detouring around
// removed elements through the nodes of keptMap.  0 or 1.
int rebuildFrontFromElements(Mesh2DContext* context, CPassLoopPaverObj* paver, CPassContourloop* newFront,
                             const std::vector<MeshElement2D>& elements, const std::vector<MeshNode2D>& nodes,
                             const NodeMap2D& keptMap);

// Whether the elements overlap (a node of one inside or within tolerance of
// the other's outline); elements sharing two nodes never do.
bool elementsOverlap2D(const MeshElement2D& a, const MeshElement2D& b, const NodeMap2D& nodeMap, double tolerance);

// Whether the element comes near the segment ends[0]-ends[1] at points
// (points[0], points[1]) - (points[2], points[3]).  Kind 0 and 2 test the
// ends against the outline, kind 2 also the corners against the segment;
// every kind tests edge crossings.
bool elementNearSegment2D(const MeshElement2D& element, const int32_t ends[2], const double points[4],
                          const NodeMap2D& nodeMap, int kind, double tolerance);

// Drops from the paver's loop each of the count nodes whose previous and next
// loop nodes are the recorded pair (pairs holds two ids per node); the other
// loop nodes keep their order.
void removeCutCornerNodes(int count, const int32_t* ids, const int32_t* pairs, CPassLoopPaverObj* paver);

#endif
