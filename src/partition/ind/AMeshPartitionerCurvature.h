// The anisotropy weight that the crease directions of the partitioner are
// judged by.
#ifndef QOR_AMESH_PARTITIONER_CURVATURE_H
#define QOR_AMESH_PARTITIONER_CURVATURE_H

// Weight of a node's medial quadric from its two smallest eigenvalues
// (ascending): 0.01 when the smallest vanishes, 1 for a ratio of at most
// 1/0.7, else the ratio capped at 20; 0.001 for a node on a free edge.  A
// weight above 1 marks an anisotropic quadric (a crease candidate).
double partitionMedialQuadricWeight(double dSmallest, double dMedium, bool bOnFreeEdge);

#endif
