// The surface partitioner: a triangulated surface split into virtual faces,
// virtual edges and manifold groups, read back through IqorMeshPartition.
// Until its subsystem is part of the build, asking for the instance fails
// with code 3 and no instance ever exists.
#ifndef QOR_AMESH_PARTITIONER_H
#define QOR_AMESH_PARTITIONER_H

#include <vector>

class IqorMeshPartition {
public:
    virtual ~IqorMeshPartition() = default;

    virtual void QueryPartitionFreeEdges(int& first, int& second) = 0;
    virtual int QueryNumberOfVirtualFeatureEdges() = 0;
    virtual void QueryVirtualFeatureEdgeNodepair(int index, int* nodes) = 0;
    virtual int QueryNumberOfVirtualVolumes() = 0;
    virtual int QueryNumberOfVirtualVolumeNodes(int group) = 0;
    virtual void QueryVirtualVolumeNode(int group, int nodeIndex, int& label, double* coordinates) = 0;
    virtual int QueryNumberVirtualEdges(int group) = 0;
    virtual void QueryVirtualEdge(int group, int edgeIndex, int& edgeId, int& nodeCount) = 0;
    virtual void QueryVirtualEdgeNodes(int group, int edgeIndex, int* nodes, int* labels) = 0;
    virtual int QueryNumberOfVirtualFaces(int group) = 0;
    virtual void QueryVirtualFace(int group, int faceIndex, int& faceId, int& triangleCount, int& normalCount,
                                  int& fourth, int& fifth) = 0;
    virtual void QueryVirtualFaceTris(int group, int faceIndex, int triangleIndex, int* nodes, int* extra) = 0;
    virtual void QueryVirtualFaceNormals(int group, int faceIndex, int normalIndex, double* normal) = 0;
    virtual int QueryVirtualFaceElementLabel(int group, int faceIndex, int index) = 0;
    virtual int QueryVirtualFaceInteriorNodeLabel(int group, int faceIndex, int index) = 0;
    // The non-zero entries of the element list of virtual face f (counted
    // from 1): 1-based indices of the input elements that form it.
    virtual std::vector<int> queryVirtualFaceElementList(int face) = 0;
    virtual int QueryNumberOfNonZeroGenusFaces(int group) = 0;
    virtual void QueryNonZeroGenusFaces(int group, int* faces) = 0;
    virtual int QueryNumberOfVirtualLoops(int group, int faceIndex) = 0;
    virtual int QueryNumEdgesInVirtualLoop(int group, int faceIndex, int loopIndex, int& loopRow) = 0;
    virtual void QueryVirtualEdgeUse(int group, int faceIndex, int loopIndex, int useIndex, int& edgeId,
                                     int& sense) = 0;
    virtual int QueryNumberOfManifoldGroups() = 0;
    virtual int QueryNumberOfFacesInManifoldGroup(int group) = 0;
    virtual void QueryManifoldGroupFaces(int group, int* faces) = 0;
    virtual int QueryNumberOfBadElemToReportBack() = 0;
    virtual void QueryBadElemToReportBack(int* elements) = 0;
};

class AMeshPartitioner : public IqorMeshPartition {
public:
    static IqorMeshPartition* getInstance();
    static void deleteInstance();
};

#endif
