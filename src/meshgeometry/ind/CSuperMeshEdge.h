// A chain of mesh edges forming one side of a mapped face, and a clan of
// opposite super edges that share interval counts.  Not in this build yet:
// constructing either fails with code 3.
#ifndef CSUPERMESHEDGE_H
#define CSUPERMESHEDGE_H

#include "ISuperMeshEdge.h"
#include "ISuperMeshEdgeClan.h"

class IMeshEdge;

class CSuperMeshEdge : public ISuperMeshEdge {
public:
    CSuperMeshEdge(int count, IMeshEdge* const* edges);
    int queryId() const override;
};

class CSuperMeshEdgeClan : public ISuperMeshEdgeClan {
public:
    CSuperMeshEdgeClan(int count, ISuperMeshEdge* const* superEdges);
    int queryId() const override;
};

#endif
