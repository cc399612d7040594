// The orphan element patch: keeps the host's input mesh with its id
// translations and remeshing settings, prepares the virtual faces for
// meshing, and afterwards maps the new mesh back onto the input mesh.
#ifndef AORPHANELEMENTPATCH_H
#define AORPHANELEMENTPATCH_H

#include <array>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include "IOrphanElementPatch.h"

class AKVDEdgeSupportProvider;
class AKVDFaceSupportProvider;

// Id translations handed over by the caller (host id -> 1-based local index
// in input order, and back).
using OrphanPatchIdMap = std::unordered_map<int, int>;

class AOrphanElementPatch : public IOrphanElementPatch {
public:
    // Where an anchor point was placed on a virtual edge.
    struct AnchorRecord {
        int iEdgeId = 0;
        std::array<double, 3> adXYZ = {0.0, 0.0, 0.0};
        double dParameter = 0.0;
        unsigned char bPlaced = 0;
    };

    // Copies the input mesh, the given id maps (a null map stays empty) and
    // the three records; a positive size factor sets the element size from
    // the mean element edge length, and a hole distance of about zero becomes
    // the layer count times the element size.  Allocation failures throw
    // the general error 28.
    AOrphanElementPatch(int patchId, int elementCount, const int* elementIds, const int* nodesPerElement,
                        const int* connectivity, int nodeCount, const int* nodeIds, const double* coordinates,
                        const OrphanPatchIdMap* nodeIndexMap, const OrphanPatchIdMap* nodeIdMap,
                        const OrphanPatchIdMap* elementIndexMap, const OrphanPatchIdMap* elementIdMap,
                        const QOR_TzLocalRemeshMeshDefinition& definition, const QOR_TzLocalMappedHoleData& holeData,
                        const QOR_TzBoundaryFrozenElementEdgeData& frozenEdges);
    ~AOrphanElementPatch() override;

    AOrphanElementPatch(const AOrphanElementPatch&) = delete;
    AOrphanElementPatch& operator=(const AOrphanElementPatch&) = delete;

    int queryId() const override;
    void setMode(int mode) override;
    int queryMode() const override;
    int queryNumNodes() const override;
    int queryNodes(int* ids, double* xyz) const override;
    int queryNumElements() const override;
    int queryElements(int* ids, int* nodesPerElement, int* connectivity) const override;
    int queryNumFaces() const override;
    int queryMeshFaces(IMeshFace** faces) const override;
    void addFaces(int count, const int* ids) override;
    int queryFaces(int* ids) const override;
    int prepare() override;
    int queryNumNewNodes() override;
    int queryNewNodes(int* ids, double* xyz, int* nearestNodePairs, int* oldElementPairs, double* depths) override;
    int queryNumNewElements() override;
    int queryNewElements(int* ids, int* cornerCounts, int* connectivity, TYX::CaeQor::Element** elements,
                         double* coordinates, int* oldElementPairs) override;
    int queryHostNodeId(int localIndex) const override;
    int queryLocalNodeIndex(int hostNodeId) const override;
    int queryNodeLabel(int nodeId) const override;
    void queryRemeshDefinition(QOR_TzLocalRemeshMeshDefinition& definition) const override;
    void queryHoleData(QOR_TzLocalMappedHoleData& holeData) const override;
    void queryBoundaryFrozenEdges(QOR_TzBoundaryFrozenElementEdgeData& frozenEdges) const override;
    IKVDEdgeSupportProvider* queryEdgeSupportProvider() const override;
    IKVDFaceSupportProvider* queryFaceSupportProvider() const override;
    int queryFacePatchMesh(int faceId, std::vector<int>& elementIndices, std::vector<int>& nodesPerElement,
                           std::vector<int>& connectivity, std::vector<int>& nodeIds, std::vector<double>& nodeUV,
                           std::vector<double>& elementUV) override;
    int computeGroundTruth() override;
    int mapNewElements() override;
    int mapNewNodes() override;
    void setAnchorPoints(const OrphanPatchAnchorPoints& points) override;
    void addEdgeAnchorPoint(int anchorId, int edgeId, const double* xyz, double parameter) override;
    bool queryEdgeAnchorPoint(int anchorId, int* edgeId, double* xyz, double* parameter) const override;
    void queryAnchorPoints(OrphanPatchAnchorPoints& points) const override;
    int queryNumEdgeAnchorPoints(int edgeId) const override;
    int queryEdgeAnchorPoints(int edgeId, int& count, int* ids, double* xyz, double* parameters) const override;

    // The local indices (1-based) of the input elements that form a virtual
    // face, from the partitioner; answers 0.
    int queryFaceElementIndices(int faceId, std::vector<int>& indices) const;
    // Create and load the support providers over the given patch (or none):
    // 0, or 1 when loading failed.
    int createEdgeSupportProvider(IOrphanElementPatch* patch);
    int createFaceSupportProvider(IOrphanElementPatch* patch);
    // Mean over the elements of each element's mean side length; 0 without
    // elements or nodes, or when a connectivity id is not a patch node.
    double computeMeanElementEdgeLength() const;

private:
    // Places the copied anchor points on the edges of the single virtual
    // face; answers 0.
    int placeAnchorPoints();

    int m_iPatchId = 0;
    int m_iMode = 0;
    int m_iNumNodes = 0;
    std::vector<int> m_aiNodeIds;
    std::vector<std::array<double, 3>> m_aadNodeXYZ;
    int m_iNumElements = 0;
    std::vector<int> m_aiElementIds;
    std::vector<int> m_aiNodesPerElement;
    std::vector<std::array<int, 4>> m_aaiConnectivity;
    OrphanPatchIdMap m_zNodeIndexMap;
    OrphanPatchIdMap m_zNodeIdMap;
    OrphanPatchIdMap m_zElementIndexMap;
    OrphanPatchIdMap m_zElementIdMap;
    std::unordered_map<int, int> m_zOldElementOfNewElement;
    std::unordered_map<int, int> m_zOldElementOfNewNode;
    std::unordered_map<int, int> m_zNearestOldNodeOfNewNode;
    std::unordered_map<int, double> m_zDepthOfNewNode;
    std::unordered_map<int, int> m_zTessellationIndex;
    std::map<int, AnchorRecord> m_zEdgeAnchorPoints;
    QOR_TzLocalRemeshMeshDefinition m_zRemeshDefinition{};
    QOR_TzLocalMappedHoleData m_zHoleData{};
    int m_iNumFrozenEdges = 0;
    int m_iFrozenEdgesSecond = 0;
    std::vector<int> m_aiFrozenEdgePairs;
    std::unique_ptr<AKVDEdgeSupportProvider> m_pzEdgeSupportProvider;
    std::unique_ptr<AKVDFaceSupportProvider> m_pzFaceSupportProvider;
    int m_iNumAnchorPoints = 0;
    std::vector<int> m_aiAnchorPointIds;
    std::vector<double> m_adAnchorPointXYZ;
    std::vector<int> m_aiFaces;
};

#endif
