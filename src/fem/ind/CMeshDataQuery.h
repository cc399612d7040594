// The result query object through which the host reads the mesh back.  It
// keeps no mesh data: every answer is read on demand from the mesh database,
// the topology registry and the error container.  Its only state is one node
// iterator and one element iterator.  One process-wide instance; the mesh
// database deletes it with itself.  Used from the calling thread only.
//
// Node ids go to the host with a sign: a dropped mid-node as the negative of
// its id.  Counts come first; list operations write at most that many.
#ifndef CMESHDATAQUERY_H
#define CMESHDATAQUERY_H

#include <vector>

#include "qor/qor_failed_faces.h"

namespace TYX::CaeQor {
class Node;
class Element;
}  // namespace TYX::CaeQor

class CMeshNodeIterator;
class CMeshElementIterator;

class CMeshDataQuery {
public:
    static CMeshDataQuery* getInstance();
    static void deleteInstance();
    // True while an instance exists (it is not created by asking).
    static bool hasInstance();
    // The mesh database is about to delete every node and element: the
    // instance, if there is one, deletes both iterators, which point into
    // the entities' lists.
    static void forgetMesh();
    virtual ~CMeshDataQuery();
    CMeshDataQuery(const CMeshDataQuery&) = delete;
    CMeshDataQuery& operator=(const CMeshDataQuery&) = delete;

    // Coordinates of the nodes named by id into rows of three; rows of ids
    // that name no node stay untouched.
    static void queryNodes(int count, const int* nodeIds, double* coordinates);

    // The result queries behind the driver's query operations, under the
    // driver's names and arguments.
    virtual void queryVertexNode(int vertexId, int* nodeId, double* coordinates);
    virtual void queryHardPointNode(int hardPointId, int* nodeId, double* coordinates);
    virtual int queryNumEdgeNodes(int edgeId);
    virtual int queryEdgeNodes(int edgeId, int* nodeIds, double* coordinates, int* extra);
    virtual int queryNumEdgeInteriorNodes(int edgeId);
    virtual int queryEdgeInteriorNodes(int edgeId, int* nodeIds, double* coordinates);
    virtual int queryNumEdgeHardPoints(int edgeId);
    virtual int queryEdgeHardPoints(int edgeId, int* hardPointIds, int* nodeIds, double* coordinates);
    virtual int queryNumEdgeElements(int edgeId);
    virtual int queryNumEdgeElementCount(int edgeId);
    virtual int queryEdgeElements(int edgeId, int* elementIds, int* nodeCounts, int* nodeIds);
    virtual int isEdgeShort(int edgeId);
    virtual int queryNumFaceNodes(int faceId);
    virtual int queryFaceNodes(int faceId, int* nodeIds, double* coordinates, double* second);
    virtual int queryNumFaceInteriorNodes(int faceId);
    virtual int queryFaceInteriorNodes(int faceId, int* nodeIds, double* coordinates, double* second);
    virtual int queryNumFaceHardPoints(int faceId);
    virtual int queryFaceHardPoints(int faceId, int* hardPointIds, int* nodeIds, double* coordinates, double* second);
    virtual int queryNumFaceElements(int faceId);
    virtual int queryFaceElements(int faceId, int* elementIds, int* nodeCounts, int* nodeIds);
    virtual int queryFaceCorners(int faceId, int* corners);
    virtual int wasFaceMappedMeshed(int faceId);
    virtual int wasFaceMeshSeamed(int faceId);
    virtual int wasFaceBeadMeshed(int faceId);
    virtual int wasFaceAnnulusMeshed(int faceId);
    virtual int wasFaceFlangeMeshed(int faceId);
    virtual int wasFaceRidgeCurveMeshed(int faceId);
    virtual int queryNumVolumeNodes(int volumeId);
    virtual int queryVolumeNodes(int volumeId, int* nodeIds, double* coordinates);
    virtual int queryNumVolumeInteriorNodes(int volumeId);
    virtual int queryNumRepairVolumeInteriorNodes(int volumeId);
    virtual int queryVolumeInteriorNodes(int volumeId, int* nodeIds, double* coordinates);
    virtual int queryRepairVolumeInteriorNodes(int volumeId, int* nodeIds, double* coordinates);
    virtual int queryNumVolumeElements(int volumeId);
    virtual int queryNumRepairVolumeElements(int volumeId);
    virtual int queryRepairVolumeSourceFaceElementNormal(int volumeId, double* first, double* second);
    virtual int queryVolumeElements(int volumeId, int* elementIds, int* nodeCounts, int* nodeIds);
    virtual int queryRepairVolumeElements(int volumeId, int* elementIds, int* nodeCounts, int* nodeIds);
    virtual double getVolElemSizeReductionFactor(int volumeId);
    virtual int queryNumFailedFaces(int volumeId);
    virtual void queryFailedFaces(QOR_TzFailedFaceData* data);
    virtual int queryNumFacesFailedIntersCheck(int volumeId);
    virtual int queryFacesFailedIntersCheck(int volumeId, int* faceIds);
    virtual int queryNumLoopFamilyNodes(int familyId);
    virtual int queryLoopFamilyNodes(int familyId, int loopIndex, int* nodeIds, double* coordinates);
    virtual int queryLoopFamilyNodes(int familyId, int* nodeIds, double* coordinates);
    virtual int queryNumLoopFamilyInteriorNodes(int familyId);
    virtual int queryLoopFamilyFacetNormals(int familyId, double* normals);
    virtual int queryLoopFamilyInteriorNodes(int familyId, int loopIndex, int* nodeIds, double* coordinates);
    virtual int queryLoopFamilyInteriorNodes(int familyId, int* nodeIds, double* coordinates);
    virtual int queryNumLoopFamilyElements(int familyId);
    virtual int queryLoopFamilyElements(int familyId, int* elementIds, int* nodeCounts, int* nodeIds);
    // Iterators over one entity (type 0 volume, 1 face, 2 edge, 3 vertex, by
    // host id).  The node iterator walks the entity's own nodes and, with
    // the flag, those of its bounding entities level by level.  Reads past
    // either end report no node or element (null, or 1 with id 0).
    virtual void createNodeIterator(int entityType, int entityId, bool flag);
    virtual void deleteNodeIterator();
    virtual void rewindNodeIterator();
    virtual int queryNumNodes();
    virtual TYX::CaeQor::Node* getNextNode();
    virtual int getNextNode(int* nodeId, double* coordinates, int* hardPointId);
    virtual TYX::CaeQor::Node* getPrevNode();
    virtual int getPrevNode(int* nodeId, double* coordinates, int* hardPointId);
    virtual void createElemIterator(int entityType, int entityId);
    virtual void deleteElemIterator();
    virtual void rewindElemIterator();
    virtual int queryNumElems();
    virtual TYX::CaeQor::Element* getNextElement();
    virtual int getNextElement(int* elementId, int* nodeCount, int* nodeIds);
    virtual TYX::CaeQor::Element* getPrevElement();
    virtual int getPrevElement(int* elementId, int* nodeCount, int* nodeIds);
    virtual int queryMasterTargetNodeMap(int masterFaceId, int targetFaceId, int* masterNodes, int* targetNodes);
    virtual int queryAffineTransformation(int masterFaceId, int targetFaceId, double matrix[3][3], double vector[3]);
    virtual int queryAffineTransformationErrors(int masterFaceId, int targetFaceId, double& first, double& second);
    virtual int queryNumBodyErrorTypes();
    virtual int queryBodyErrorTypesByIndex(int index);
    virtual int queryNumBodyForErrorType(int errorType);
    virtual int queryBodyForErrorType(int errorType, int* ids);
    virtual int queryNumFacesErrorTypes();
    virtual int queryFacesErrorTypesByIndex(int index);
    virtual int queryNumFacesForErrorType(int errorType);
    virtual int queryFacesForErrorType(int errorType, int* ids);
    virtual int queryNumEdgeErrorTypes();
    virtual int queryEdgeErrorTypesByIndex(int index);
    virtual int queryNumEdgeForErrorType(int errorType);
    virtual int queryEdgeForErrorType(int errorType, int* ids);
    virtual int queryAdaptLocalPatchNumElements(int faceId);
    // The local remesh option state of the adaptive run (0: switched to global).
    int queryRemeshState();
    virtual int queryAdaptLocalPatchElements(int faceId, int* elementIds);
    virtual int queryLocalPatchNumNewElements(int faceId);
    virtual int queryLocalPatchNewElements(int faceId, TYX::CaeQor::Element** elements);
    virtual int queryLocalPatchNewElements(int faceId, int* elementIds, int* nodeCounts, int* nodeIds);
    virtual int queryAdaptiveRemeshMethodUsedInternally();
    virtual int queryMedialEdgeData(int faceId, int* edgeIds, double* values, int* counts);
    virtual int queryMedialEdgeXYZData(int faceId, int edgeId, double* first, double* second);
    virtual int queryMedialEdgeUVData(int faceId, int edgeId, double* first, double* second);
    virtual int queryMedialVertexData(int faceId, int* vertexIds, int* kinds, int* counts, double* values);
    virtual int queryMedialVertexEdgeIds(int faceId, int vertexId, int* first, int* second);
    // Failed element ids recorded for a volume, face or edge.
    void queryBodyFailedElements(int volumeId, std::vector<int>& elementIds);
    void queryFaceFailedElements(int faceId, std::vector<int>& elementIds);
    void queryEdgeFailedElements(int edgeId, std::vector<int>& elementIds);

private:
    CMeshDataQuery() = default;

    CMeshNodeIterator* m_pzNodeIterator = nullptr;
    CMeshElementIterator* m_pzElementIterator = nullptr;
};

#endif
