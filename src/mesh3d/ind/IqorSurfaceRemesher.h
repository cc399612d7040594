// The interface of the surface remesher: one remesh run over a surface mesh
// the host already has, and the output of the latest run.
#ifndef QOR_IQOR_SURFACE_REMESHER_H
#define QOR_IQOR_SURFACE_REMESHER_H

class IqorSurfaceRemesher {
public:
    virtual ~IqorSurfaceRemesher() = default;
    // Seven set-up values (element size, size option, points around a
    // circle, minimum size ratio, the circle options switch and its two
    // values), then the host's mesh as the toolkit takes it.  0 or a code.
    virtual int remeshSurfaceMesh(const double& elementSize, const double& sizeOption,
                                  const double& pointsAroundCircle, const double& minimumSizeRatio,
                                  bool circleOptionsSet, const double& circleOption11, const double& circleOption16,
                                  unsigned int nodeCount, unsigned int* nodeIds, double* coordinates,
                                  unsigned int triangleCount, unsigned int* triangles, unsigned int quadCount,
                                  unsigned int* quads, unsigned int meshCount, unsigned int* meshIds,
                                  unsigned int* trianglesPerMesh, unsigned int* quadsPerMesh,
                                  unsigned int featureEdgeCount, unsigned int* featureEdgeNodes,
                                  unsigned int frozenNodeCount, unsigned int* frozenNodeIds) = 0;
    // Each query answers 0 and writes nothing before the first run.
    virtual unsigned int queryNumOutputNodes() = 0;
    virtual unsigned int queryOutputNodes(unsigned int* nodeIds, double* coordinates) = 0;
    virtual unsigned int queryNumOutputFrozenNodes() = 0;
    virtual unsigned int queryOutputFrozenNodeIdMap(unsigned int* map) = 0;
    virtual unsigned int queryNumOutputMeshes() = 0;
    virtual unsigned int queryOutputMeshes(unsigned int* meshes) = 0;
    virtual unsigned int queryNumOutputTrisInMesh(unsigned int meshId) = 0;
    virtual unsigned int queryOutputTrisInMesh(unsigned int meshId, unsigned int* triangles) = 0;
    virtual unsigned int queryNumOutputTris() = 0;
    virtual unsigned int queryOutputTris(unsigned int* triangles) = 0;
};

#endif
