// The mesh cleaner's entry: cleans a planar quad-dominant mesh of one face.
#ifndef QOR_CLEANMESH_H
#define QOR_CLEANMESH_H

#include <vector>

#include "PlanarRecords.h"
#include "PointDistribution.h"

struct LoopRecord2D;

// Cleans the mesh given by the face's loops (the boundary nodes), its
// interior nodes and its elements, appending the cleaned mesh to the output
// lists.  option 1: triangles may remain.  0 on success, else the failure's
// code; exhausted memory is raised again as 28.
int qor_cleanmesh(int faceId, int loopCount, const LoopRecord2D* loops, int option, SizeCallback sizeFunction,
                  const std::vector<planarNodeRecord>& nodes, const std::vector<planarElementRecord>& elements,
                  std::vector<planarNodeRecord>& outNodes, std::vector<planarElementRecord>& outElements);

#endif
