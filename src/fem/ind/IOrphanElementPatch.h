// A host mesh without geometry, taken in for remeshing or quality
// correction: the input nodes and elements, their id translations, the
// remeshing settings, the virtual faces the mesh was split into and the
// anchor points placed on their edges.  After a remesh it maps the new mesh
// back onto the input mesh and reports both.
#ifndef IORPHANELEMENTPATCH_H
#define IORPHANELEMENTPATCH_H

#include <vector>

#include "qor/qor_records.h"

class IMeshFace;
class IKVDEdgeSupportProvider;
class IKVDFaceSupportProvider;

namespace TYX::CaeQor {
class Element;
}

// Anchor points a remeshed patch must contain: a count, the anchor ids and
// 3 coordinates per point.  Records the patch fills hold arrays of SM_alloc.
struct OrphanPatchAnchorPoints {
    int iCount = 0;
    int* piIds = nullptr;
    double* pdXYZ = nullptr;
};

class IOrphanElementPatch {
public:
    virtual ~IOrphanElementPatch() = default;

    virtual int queryId() const = 0;
    // 0 at construction, 1 remeshing, 2 quality correction.
    virtual void setMode(int mode) = 0;
    virtual int queryMode() const = 0;

    // The input mesh as the host gave it: node ids and 3 coordinates per
    // node; element ids, nodes per element (3 or 4) and 4 host node ids per
    // element.  The copies answer the count written.
    virtual int queryNumNodes() const = 0;
    virtual int queryNodes(int* ids, double* xyz) const = 0;
    virtual int queryNumElements() const = 0;
    virtual int queryElements(int* ids, int* nodesPerElement, int* connectivity) const = 0;

    // The virtual faces (host ids) that cover the patch.
    virtual int queryNumFaces() const = 0;
    // The registered mesh face of each face id, skipping ids without one;
    // answers the number written.
    virtual int queryMeshFaces(IMeshFace** faces) const = 0;
    virtual void addFaces(int count, const int* ids) = 0;
    virtual int queryFaces(int* ids) const = 0;
    // Makes the geometry faces, places the anchor points and creates the two
    // support providers: 0, or 1 when a step failed.
    virtual int prepare() = 0;

    // The new mesh on the patch's faces and what it maps to in the input.
    virtual int queryNumNewNodes() = 0;
    virtual int queryNewNodes(int* ids, double* xyz, int* nearestNodePairs, int* oldElementPairs,
                              double* depths) = 0;
    virtual int queryNumNewElements() = 0;
    virtual int queryNewElements(int* ids, int* cornerCounts, int* connectivity, TYX::CaeQor::Element** elements,
                                 double* coordinates, int* oldElementPairs) = 0;

    // Id translations: local node index (1-based) <-> host node id; -1 when
    // there is none.
    virtual int queryHostNodeId(int localIndex) const = 0;
    virtual int queryLocalNodeIndex(int hostNodeId) const = 0;
    // The label of a node of the patch's virtual topology (whose ids are
    // the patch's 1-based node indices): the host node id, or -1 when the
    // id is negative or not one of the patch's nodes.
    virtual int queryNodeLabel(int nodeId) const = 0;

    virtual void queryRemeshDefinition(QOR_TzLocalRemeshMeshDefinition& definition) const = 0;
    virtual void queryHoleData(QOR_TzLocalMappedHoleData& holeData) const = 0;
    // Copies the count and the second value; the pairs go into the record's
    // array, whose pointer is set to null when the patch has none.
    virtual void queryBoundaryFrozenEdges(QOR_TzBoundaryFrozenElementEdgeData& frozenEdges) const = 0;
    virtual IKVDEdgeSupportProvider* queryEdgeSupportProvider() const = 0;
    virtual IKVDFaceSupportProvider* queryFaceSupportProvider() const = 0;

    // The input elements of one virtual face in the face's (u,v) space: the
    // elements' local indices, node counts, 4 host node ids each, the nodes
    // met (ascending id) with their (u,v), and 8 (u,v) values per element.
    virtual int queryFacePatchMesh(int faceId, std::vector<int>& elementIndices, std::vector<int>& nodesPerElement,
                                   std::vector<int>& connectivity, std::vector<int>& nodeIds,
                                   std::vector<double>& nodeUV, std::vector<double>& elementUV) = 0;
    // The three steps after a remesh, in this order: point location per
    // face, then the input element of each new element and of each new node.
    virtual int computeGroundTruth() = 0;
    virtual int mapNewElements() = 0;
    virtual int mapNewNodes() = 0;

    // Anchor points: the points as given, and their placement on virtual
    // edges (edge host id, position, parameter on the edge).
    virtual void setAnchorPoints(const OrphanPatchAnchorPoints& points) = 0;
    virtual void addEdgeAnchorPoint(int anchorId, int edgeId, const double* xyz, double parameter) = 0;
    virtual bool queryEdgeAnchorPoint(int anchorId, int* edgeId, double* xyz, double* parameter) const = 0;
    virtual void queryAnchorPoints(OrphanPatchAnchorPoints& points) const = 0;
    virtual int queryNumEdgeAnchorPoints(int edgeId) const = 0;
    virtual int queryEdgeAnchorPoints(int edgeId, int& count, int* ids, double* xyz, double* parameters) const = 0;
};

#endif
