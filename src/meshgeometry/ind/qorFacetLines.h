// Facet lines of a face: building a line record with its spacings, the
// closed loop walked along one line, and node lookup by id in the FE
// workspace.
#ifndef QORFACETLINES_H
#define QORFACETLINES_H

#include "MeshFaceRecords.h"

class CFeWorkSpace;
class IMeshFace;
class INode;

// The line of count nodes (ids and points, three doubles each) with the
// spacing at every node: the mean of its two segments inside, the
// neighbour's value at the ends, the segment length at both ends of a
// two-node line and 0 for a single node.  A negative count raises
// std::length_error.
CFacetLine buildFacetLine(int id, int count, const int* nodeIds, const double* points);

// Makes the closed loop that runs along the face's facet line and back
// (nodes 0..n-1, then n-2..1), stores it on the face under a new loop id and
// answers the stored loop; null without FE workspace, without the line or
// for a line without nodes.
const CFacetLineLoop* createFacetLineLoop(IMeshFace* face, int facetLineId);

// Repeated id-to-node conversions through the FE workspace.
struct WorkspaceNodeLookup {
    CFeWorkSpace* workspace = nullptr;
};
void initWorkspaceNodeLookup(WorkspaceNodeLookup& lookup);
// The node of the id, null when none or without a workspace.
INode* workspaceNodeLookup(const WorkspaceNodeLookup& lookup, int nodeId);

#endif
