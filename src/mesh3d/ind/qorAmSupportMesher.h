// The additive-manufacturing mesher: support, powder and specimen meshes.
// Until its subsystem is part of the build, asking for the instance fails
// with code 3 and no instance ever exists.
#ifndef QOR_QORAMSUPPORTMESHER_H
#define QOR_QORAMSUPPORTMESHER_H

#include <map>

class qorAmSupportMesher {
public:
    static qorAmSupportMesher* getInstance();
    static void deleteInstance();

    virtual ~qorAmSupportMesher() = default;
    virtual int runGlobalMeshing() = 0;
    virtual void clearOutputData() = 0;
    virtual int queryNumNodes() = 0;
    virtual void queryNodes(double* coordinates) = 0;
    virtual std::map<int, int> queryNodeToHardPointsAssociation() = 0;
    virtual int queryNumPowderMeshes() = 0;
    virtual int queryNumPowderElements(int meshIndex) = 0;
    virtual void queryPowderMesh(int meshIndex, int* elements) = 0;
    virtual int queryNumSupportMeshes() = 0;
    virtual int queryNumSupportElements(int meshIndex) = 0;
    virtual void querySupportMesh(int meshIndex, int* elements) = 0;
    virtual int queryNumSpecimenMeshes() = 0;
    virtual int queryNumSpecimenElements(int meshIndex) = 0;
    virtual void querySpecimenMesh(int meshIndex, int* elements) = 0;
    // Surface elements left after a failure, per mesh index.
    virtual int queryNumPowderSurfaceElementsOnError(int meshIndex) = 0;
    virtual void queryPowderSurfaceElementsOnError(int meshIndex, int* elements) = 0;
    virtual int queryNumSupportSurfaceElementsOnError(int meshIndex) = 0;
    virtual void querySupportSurfaceElementsOnError(int meshIndex, int* elements) = 0;
    virtual int queryNumSpecimenSurfaceElementsOnError(int meshIndex) = 0;
    virtual void querySpecimenSurfaceElementsOnError(int meshIndex, int* elements) = 0;
};

#endif
