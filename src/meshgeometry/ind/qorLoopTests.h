// Questions about the loops of a face asked before a meshing scheme is
// chosen: the largest loop, orientation and convexity in the parameter
// plane, host element counts, frozen and virtual edges, unmatched chains,
// the faces around a loop and the corners of its point cluster.  None of
// them changes the loop; the cluster questions build the face's loop point
// clusters for the duration of the call when the loop has none.
#ifndef QOR_LOOP_TESTS_H
#define QOR_LOOP_TESTS_H

#include <vector>

class IMeshEdge;
class IMeshFace;
class IMeshLoop;
class IMeshVertex;

// The loop of largest (u, v) area of its tessellation points; the first of
// equal loops wins.  index and area (optional) receive the winner's; -1 and
// -1 for an empty list.
IMeshLoop* findLargestLoop2D(const std::vector<IMeshLoop*>& loops, int* index, double* area);
// On a virtual face: true when the loop's pieces run from vertex a directly
// to vertex b; false when they run from b to a, or otherwise.
bool isVertexPairInLoopOrder(IMeshFace* face, IMeshLoop* loop, IMeshVertex* a, IMeshVertex* b);
// Some corner record of the loop's box names a boundary edge or vertex.
bool loopHasBoxSideCounts(IMeshLoop* loop);
// The faces of the loop's edges other than the face, by id, appended to out
// after clearing it; their number (0 after a failure inside).
int getFacesAdjacentToLoop(IMeshFace* face, IMeshLoop* loop, std::vector<IMeshFace*>& out);
// The loop's free edges, in order.
int getLoopFreeEdges(IMeshLoop* loop, IMeshEdge** out);
int countLoopFreeEdges(IMeshLoop* loop);
// The element count of the loop's host size control over its length (the
// face size when the control has none), rounded half up; 0 without one.
int computeLoopElementCount(IMeshLoop* loop, IMeshFace* face);
// The loop's edges with neither master nor slave do not form one chain
// walked from the end vertex of the one of smallest id.
bool loopHasSeveralUnmatchedChains(IMeshLoop* loop);
// Two neighbouring edges of the loop (cyclically) carry the same tag.
bool loopHasRepeatedEdge(IMeshLoop* loop);
// The loop's tessellation polygon in (u, v) is convex.
bool isLoopConvex2D(IMeshLoop* loop);
// The start vertices of the loop's pieces run counter-clockwise in the
// face's triangle map.
bool isLoopSubEdgeChainCounterClockwise(IMeshFace* face, IMeshLoop* loop);
// Every face around the loop carries the division data of two-loop faces.
bool areLoopFacesDivisionFlagged(IMeshLoop* loop);
bool isLoopFullyFrozen(IMeshLoop* loop);
// The loop has a frozen edge, or a real face around it has one.
bool isLoopNearFrozenMesh(IMeshLoop* loop);
bool isLoopOfVirtualEdges(IMeshLoop* loop);
// With host element counts on the loop: the box of its cluster points is
// longer than ratio times its width (either way).
bool isLoopClusterElongated(IMeshLoop* loop, IMeshFace* face, double ratio);
// The right-angle corners (63 to 117 degrees) at the vertex points of the
// loop's cluster, oriented counter-clockwise: true with 4 to 6 of them and
// at most 6 corners in all; their positions and (u, v) are then appended.
bool findLoopRightAngleCorners(IMeshFace* face, IMeshLoop* loop, std::vector<int>& corners,
                               std::vector<double>& cornerUV);

// Carries the edge's fixed element count to the other faces that use it:
// its match partner (master or slave) takes the count when it has none of
// its own.  0 (also for an edge without a fixed count); flag is not read.
int propagateEdgeFixedCount(IMeshEdge* edge, int flag);

#endif
