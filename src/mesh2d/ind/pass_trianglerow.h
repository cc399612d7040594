// Triangle rows of the paver: in triangle paving mode one row around a loop
// is a row of triangles.  The row pass walks the loop node by node with a
// window of four corner records (first, previous, current and next corner);
// each corner is classified by its angle, its new nodes are placed, the
// corner steps snap, merge or drop new nodes and plan the corner's
// triangles, and the finished previous corner's triangles are emitted.  The
// new nodes, in creation order, become the next loop.  A loop of one node
// (a hard point) gets a ring of triangles instead.
//
// Node lists hold the loop's n nodes first, in loop order; new nodes follow.
// Element ids are list positions plus 1 when appended.  Node ids at or below
// 0 mean "absent" throughout.
#ifndef QOR_PASS_TRIANGLEROW_H
#define QOR_PASS_TRIANGLEROW_H

#include <cstdint>

#include "Mesh2DRecords.h"
#include "NodeMap2D.h"
#include "pass_loopfront.h"
#include "qorEdgeMultimap.h"

class CPassLoopPaverObj;
class CPassContourloop;

// One node as a corner record carries it.
struct PaveNodeItem {
    int32_t id = 0;  // 0 or negative: absent
    double u = 0.0;
    double v = 0.0;
    double size = 0.0;
};

// One triangle planned by a corner; only the corners' ids are used.
struct PaveTriangleItem {
    int32_t elementId = 0;  // id foreseen for it (informational)
    PaveNodeItem nodes[3];
};

// State of one loop node during a triangle row.
struct PaveCornerRecord {
    int32_t prevIndex = 0;  // loop indices (cyclic)
    int32_t index = 0;
    int32_t nextIndex = 0;
    PaveNodeItem prevNode;
    PaveNodeItem node;
    PaveNodeItem nextNode;
    // 1 sharp (0 < angle < 70), 2 (70..135), 3 flat or reflex (above 135 up
    // to 360), 6 unusable or not classified yet.
    int32_t nodeClass = 0;
    double angle = 0.0;  // degrees, 0..360, reflex above 180
    int32_t isLast = 0;
    int32_t isFirst = 0;
    int32_t newNodeCount = 0;
    // [0] incoming apex, [1] outgoing apex (main new node), [2] and [3] the
    // extra nodes of a wide corner's fan.
    PaveNodeItem newNodes[4];
    // 0 none, 1 planned, -1 no triangle, -9999 the first corner makes none.
    int32_t triangleState = 0;
    PaveTriangleItem triangle;
    int32_t fanCount = 0;  // 0..3 planned, -1 no fan
    PaveTriangleItem fan[3];
    int32_t nextNodeId = 0;  // next free node id as the corner sees it
};

// Working maps of the gap closing at the end of a row.
struct PaveGapMaps {
    NodeMap2D loopNodes;
    NodeMap2D newNodes;
    EdgeMultimap loopEdges;
    EdgeMultimap frontEdges;
    EdgeMultimap openEdges;
    EdgeMultimap allEdges;
};

// ---- Row pass --------------------------------------------------------------

// One row of triangles around the paver's loop; the new node count is
// written to newNodeCount and the new front to nextLoop.  0 when the row was
// made, 1 when it failed (also for a null paver).
int paveTriangleRow(CPassLoopPaverObj* paver, int* newNodeCount, PaveElementList* elements, PaveNodeList* nodes,
                    CPassContourloop* nextLoop);
// Rotates the loop (5 nodes or more) so that paving starts at a flat stretch.
void chooseRowStart(CPassLoopPaverObj* paver);
// Ring of triangles around a one-node loop; 0 or 1.
int pavePointRing(CPassLoopPaverObj* paver, PaveNodeList* nodes, PaveElementList* elements,
                  CPassContourloop* nextLoop);
// The m ring nodes around the point; 0.
int createPointRingNodes(int count, CPassLoopPaverObj* paver, PaveElementList* elements, PaveNodeList* nodes,
                         CPassContourloop* nextLoop);
// The m ring triangles; 1 on a bad node id.
int createPointRingTriangles(int count, CPassLoopPaverObj* paver, PaveNodeList* nodes,
                             PaveElementList* elements);
// Appends the corner's planned triangle and fan; 0, or 1 after emptying the
// element list.  With duplicateCheck set, a first fan triangle repeating one
// of the last two elements is left out.  A paver, when given, finds the
// nodes through its node index.
int emitCornerTriangles(PaveCornerRecord* record, PaveNodeList* nodes, PaveElementList* elements,
                        int duplicateCheck, CPassLoopPaverObj* paver = nullptr);
// True when the triangle is inverted or flatter than the tolerance (at or
// below 2^-23: 1% of its first edge squared); false when a node is unknown.
bool isTriangleFlat(double tolerance, const PaveNodeList* nodes, const MeshElement2D& element,
                    CPassLoopPaverObj* paver = nullptr);
// Closes the triangular gap a row may leave next to its first corner.
int closeGapTriangle(CPassLoopPaverObj* paver, PaveNodeList* nodes, PaveElementList* elements);
// Moves the most connected new node of the gap triangle to the mean of its
// neighbours; 0 when moved, 1 when not.
int relaxGapNode(CPassLoopPaverObj* paver, PaveNodeList* nodes, PaveElementList* elements, PaveGapMaps& maps,
                 const int32_t triangle[3], const int32_t kinds[3]);
// Debug display of one triangle of the list.
void displayElementTriangle(const PaveNodeList* nodes, const MeshElement2D& element);
void initPaveCorner(PaveCornerRecord* record);
void initPaveTriangle(PaveTriangleItem* item);

// ---- Corner steps ------------------------------------------------------------
// F first corner, P previous, A current, D next.  0 goes on, non-zero fails
// the row.

int snapToNextNode(CPassLoopPaverObj* paver, PaveCornerRecord* F, PaveCornerRecord* P, PaveCornerRecord* A,
                   PaveCornerRecord* D, PaveNodeList* nodes, double limit);
int mergeWithIncomingApex(CPassLoopPaverObj* paver, PaveCornerRecord* F, PaveCornerRecord* P, PaveCornerRecord* A,
                          PaveCornerRecord* D, PaveNodeList* nodes);
int checkReflexCornerNodes(CPassLoopPaverObj* paver, PaveCornerRecord* A);
int finishPreviousCorner(CPassLoopPaverObj* paver, PaveCornerRecord* F, PaveCornerRecord* P, PaveCornerRecord* A,
                         PaveCornerRecord* D, PaveElementList* elements, PaveNodeList* nodes);
int closeRowEnd(CPassLoopPaverObj* paver, PaveCornerRecord* F, PaveCornerRecord* P, PaveCornerRecord* A,
                PaveElementList* elements, PaveNodeList* nodes);
void adoptFirstApex(PaveElementList* elements, PaveCornerRecord* F, PaveCornerRecord* P, PaveCornerRecord* A,
                    PaveCornerRecord* D);
// Answers placeCornerNodes' answer for A.
int reuseLastNewNode(CPassLoopPaverObj* paver, PaveCornerRecord* F, PaveCornerRecord* P, PaveCornerRecord* A,
                     PaveCornerRecord* D, PaveNodeList* nodes);
// 0 outside the recent triangles, 1 or 2 (a triangle using F's apexes)
// inside.
int pointInRecentTriangles(const double point[2], double tolerance, CPassLoopPaverObj* paver, PaveCornerRecord* F,
                           PaveNodeList* nodes, PaveElementList* elements);
// elements may be null.
void setIncomingApex(PaveElementList* elements, PaveCornerRecord* record, const PaveNodeItem& item);
void setOutgoingApex(PaveElementList* elements, PaveCornerRecord* record, const PaveNodeItem& item);
void replaceCornerNodeId(PaveElementList* elements, PaveCornerRecord* record, int oldId, int newId);

// ---- Corner helpers ------------------------------------------------------------

void setPaveNodeItem(PaveNodeItem* item, int id, double u, double v, double size);
// 0; 1 without a paver.
int fillPaveCorner(int previousIndex, int ownIndex, int nextIndex, CPassLoopPaverObj* paver,
                   PaveCornerRecord* record);
int refillPaveCorner(CPassLoopPaverObj* paver, PaveCornerRecord* record);
void copyPaveCornerState(PaveCornerRecord* record, const PaveCornerRecord* source);
// Stores class and angle; answers the class boundary reached (70, 225 or 360).
int classifyPaveCorner(PaveCornerRecord* record);
// 0 placed or nothing to place, 1 failure.
int placeCornerNodes(CPassLoopPaverObj* paver, PaveCornerRecord* F, PaveCornerRecord* P, PaveCornerRecord* A,
                     PaveCornerRecord* D, PaveNodeList* nodes);
int placeEndCornerNode(CPassLoopPaverObj* paver, PaveCornerRecord* F, PaveCornerRecord* P, PaveCornerRecord* A,
                       PaveCornerRecord* D, PaveNodeList* nodes);
int placeWideCornerNodes(CPassLoopPaverObj* paver, PaveCornerRecord* F, PaveCornerRecord* P,
                         PaveCornerRecord* A, PaveCornerRecord* D, PaveNodeList* nodes);
// 1 when the fan nodes were added, else 0.
int placeCornerFanNodes(const double reference[2], const double own[2], const double newNode[2],
                        PaveCornerRecord* record, CPassLoopPaverObj* paver);

#endif
