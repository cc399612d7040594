// Walks over one loop of a face: the nodes its edges carry, in loop order.
// Not in this build yet: each fails with code 3.
#ifndef QORLOOPTRAVERSAL_H
#define QORLOOPTRAVERSAL_H

class IMeshEdge;
class IMeshLoop;
class INode;

// Number of nodes the loop carries (0 when it is not connected); a short
// edge counts one node when skipShortEdges is set.
int countLoopNodes(IMeshLoop* loop, bool skipShortEdges);
// The loop's nodes without nulls, mid-nodes and dropped mid-nodes, into a
// caller array of countLoopNodes(loop, false) entries; answers how many.
int getLoopNodesFiltered(IMeshLoop* loop, INode** out);

// The loop's edges with every split edge replaced by its pieces in loop
// order: their number, and a copy into out; answers how many were written.
int countLoopSubEdges(IMeshLoop* loop);
int getLoopSubEdges(IMeshLoop* loop, IMeshEdge** out);

#endif
