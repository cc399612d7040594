// The facade of the surface remesher: one remesh run over a mesh the host
// already has, and the run's output.
// Until its subsystem is part of the build, asking for the instance fails
// with code 3 and no instance ever exists.
#ifndef QOR_QORSURFACEREMESHER_H
#define QOR_QORSURFACEREMESHER_H

class qorSurfaceRemesher {
public:
    static qorSurfaceRemesher* getInstance();
    static void deleteInstance();

    virtual ~qorSurfaceRemesher() = default;
    virtual int remeshSurfaceMesh(const double& first, const double& second, const double& third,
                                  const double& fourth, bool flag, const double& fifth, const double& sixth,
                                  unsigned int nodeCount, unsigned int* nodeIds, double* coordinates,
                                  unsigned int count1, unsigned int* array1, unsigned int count2,
                                  unsigned int* array2, unsigned int count3, unsigned int* array3,
                                  unsigned int* array4, unsigned int* array5, unsigned int count6,
                                  unsigned int* array6, unsigned int count7, unsigned int* array7) = 0;
    virtual unsigned int queryNumOutputNodes() = 0;
    virtual unsigned int queryOutputNodes(unsigned int* nodeIds, double* coordinates) = 0;
    virtual unsigned int queryNumOutputFrozenNodes() = 0;
    virtual unsigned int queryOutputFrozenNodeIdMap(unsigned int* map) = 0;
    virtual unsigned int queryNumOutputMeshes() = 0;
    virtual unsigned int queryOutputMeshes(unsigned int* meshes) = 0;
    virtual unsigned int queryNumOutputTrisPerMesh(unsigned int* counts) = 0;
    virtual unsigned int queryNumOutputTrisInMesh(unsigned int meshIndex) = 0;
    virtual unsigned int queryOutputTrisInMesh(unsigned int meshIndex, unsigned int* triangles) = 0;
    virtual unsigned int queryNumOutputTris() = 0;
    virtual unsigned int queryOutputTris(unsigned int* triangles) = 0;
    virtual unsigned int queryNumFailedElements() = 0;
    virtual unsigned int queryFailedElements(unsigned int* elements) = 0;
};

#endif
