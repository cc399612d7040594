// A poly container on Eigen: facet topology with seam cuts, loop checks and
// flattening by projection onto the best-fit plane, by unrolling about a
// fitted cylinder axis, or by least-squares conformal maps; and patch
// containers that find the border loops of groups of mesh elements.  Containers
// share no mutable state, so faces can be flattened on several threads.
#ifndef POLY_CONTAINER_EIGEN_H
#define POLY_CONTAINER_EIGEN_H

#include "AbsPolyContainer.h"

namespace TYX::PolyContainer {

class EigenPolyContainerAccess : public IAbsPolyContainerAccess {
public:
    IAbsPolyContainer* createContainer(int facetCount, int nodesPerFacet, int nodeCount, const int* facets,
                                       const int* nodeIds, const double* xyz, int faceId) override;
    void* getFaceHandle(IAbsPolyContainer* container, int faceId, int flag) override;

    // Patch containers (PatchPolyContainer).
    IPolyContainer* createContainer() override;
    IPolyContainerGroup* getGroup(IPolyContainer* container, int index, int flag) override;
    IPolyContainerPolygons* getPolygons(IPolyContainer* container) override;

    // Triangle containers (TrianglePolyContainer).
    IPolyTriangleContainer* createTriangleContainer(int triangleCount, int nodesPerTriangle, int nodeCount,
                                                    const int* triangles, const int* nodeIds, const double* xyz,
                                                    int flag) override;
    IPolyContainerFace* queryContainerGroup(IPolyTriangleContainer* container, int index, int flag) override;
    IPolyLoopBuilder* createLoopBuilder(IPolyTriangleContainer* container) override;
};

}  // namespace TYX::PolyContainer

#endif
