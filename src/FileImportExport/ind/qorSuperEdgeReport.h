// Report lines about super edges.
#ifndef QOR_SUPER_EDGE_REPORT_H
#define QOR_SUPER_EDGE_REPORT_H

class ISuperMeshEdge;

// Writes "This SuperMeshEdge was count-adjusted = <id>" to report channel 1
// when the super edge's count-adjusted state is positive; always 0.
int reportCountAdjustedSuperMeshEdge(ISuperMeshEdge* superEdge);

#endif
