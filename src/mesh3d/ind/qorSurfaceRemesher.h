// The facade of the surface remesher: one remesh run over a mesh the host
// already has, and the run's output.  The facade owns the remesher driver
// of its latest run, so the queries answer for that run until the next
// one or the end of the facade.
#ifndef QOR_QORSURFACEREMESHER_H
#define QOR_QORSURFACEREMESHER_H

#include <memory>
#include <vector>

#include "IqorSurfaceRemesher.h"
#include "qorVorbRemesherDriver.h"

class qorSurfaceRemesher : public IqorSurfaceRemesher {
public:
    static qorSurfaceRemesher* getInstance();
    static void deleteInstance();

    ~qorSurfaceRemesher() override;

    int remeshSurfaceMesh(const double& elementSize, const double& sizeOption, const double& pointsAroundCircle,
                          const double& minimumSizeRatio, bool circleOptionsSet, const double& circleOption11,
                          const double& circleOption16, unsigned int nodeCount, unsigned int* nodeIds,
                          double* coordinates, unsigned int triangleCount, unsigned int* triangles,
                          unsigned int quadCount, unsigned int* quads, unsigned int meshCount, unsigned int* meshIds,
                          unsigned int* trianglesPerMesh, unsigned int* quadsPerMesh, unsigned int featureEdgeCount,
                          unsigned int* featureEdgeNodes, unsigned int frozenNodeCount,
                          unsigned int* frozenNodeIds) override;
    unsigned int queryNumOutputNodes() override;
    unsigned int queryOutputNodes(unsigned int* nodeIds, double* coordinates) override;
    unsigned int queryNumOutputFrozenNodes() override;
    unsigned int queryOutputFrozenNodeIdMap(unsigned int* map) override;
    unsigned int queryNumOutputMeshes() override;
    unsigned int queryOutputMeshes(unsigned int* meshes) override;
    unsigned int queryNumOutputTrisInMesh(unsigned int meshId) override;
    unsigned int queryOutputTrisInMesh(unsigned int meshId, unsigned int* triangles) override;
    unsigned int queryNumOutputTris() override;
    unsigned int queryOutputTris(unsigned int* triangles) override;

    // The facade's own queries (outside the interface).
    virtual unsigned int queryNumOutputTrisPerMesh(unsigned int* counts);
    virtual unsigned int queryNumFailedElements();
    virtual unsigned int queryFailedElements(unsigned int* elements);

    // The driver of the latest run, or null before the first.
    const qorVorbRemesherDriver* queryDriver() const { return m_pzDriver.get(); }

    // Of output tables (mesh ids, triangles per mesh in the same order, three
    // node ids per triangle, mesh after mesh): copies the triangles of the
    // first mesh with meshId into triangles (when given and the table holds
    // them) and answers their count; 0 when no mesh has the id.
    static unsigned int copyTrianglesOfMesh(const std::vector<unsigned int>& meshIds,
                                            const std::vector<unsigned int>& trianglesPerMesh,
                                            const std::vector<unsigned int>& table, unsigned int meshId,
                                            unsigned int* triangles);

protected:
    qorSurfaceRemesher() = default;

private:
    // The remesh parameter block of a run from its seven set-up values.
    static qorRemeshParameters parametersOf(double elementSize, double sizeOption, double pointsAroundCircle,
                                            double minimumSizeRatio, bool circleOptionsSet, double circleOption11,
                                            double circleOption16);

    std::unique_ptr<qorVorbRemesherDriver> m_pzDriver;
};

#endif
