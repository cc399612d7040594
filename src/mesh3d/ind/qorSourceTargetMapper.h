// The source/target face mapper singleton of the dependent-face meshing.
// Until its subsystem is part of the build, asking for the instance fails
// with code 3 and no instance ever exists.
#ifndef QOR_QORSOURCETARGETMAPPER_H
#define QOR_QORSOURCETARGETMAPPER_H

class qorSourceTargetMapper {
public:
    static qorSourceTargetMapper* getInstance();
    static void deleteInstance();

    virtual ~qorSourceTargetMapper() = default;

    // The source and target face ids of the last mapping (0 before any).
    void queryMappedFaces(int& sourceFaceId, int& targetFaceId);
    // Copies the node pairs in ascending source node id; their number (0
    // when there are none).
    int queryNodePairs(int* sourceNodes, int* targetNodes);
};

#endif
