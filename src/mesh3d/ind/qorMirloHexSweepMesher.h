// The hex-sweep mesher singleton: fills a sweepable volume with hexahedra
// and wedges by copying its source mesh layer by layer along node lines
// that run from the source faces through the volume to the target faces.
#ifndef QOR_QOR_MIRLO_HEX_SWEEP_MESHER_H
#define QOR_QOR_MIRLO_HEX_SWEEP_MESHER_H

#include <map>
#include <set>
#include <vector>

#include "IqorHexSweepMesher.h"

class IElement;
class IElementEdge;
class INode;
class INodeLine;
class IMeshEdge;
class IMeshVertex;

class qorMirloHexSweepMesher : public IqorHexSweepMesher {
public:
    static qorMirloHexSweepMesher* getInstance();
    static void deleteInstance();
    // Whether the process-wide instance exists (none is made).
    static bool hasInstance();
    // Same as deleteInstance (the tool factory's name for it).
    static void releaseInstance();

    int mesh(int count, IMeshVolume** volumes) override;
    int setSweepVolume(IMeshVolume* volume, int numTargetFaces, IMeshFace** targetFaces) override;
    IMeshVolume* getSweepVolume() override;
    int queryNumTargetFaces() override;
    int getTargetFaces(IMeshFace** out) override;
    int queryNumSourceFaces() override;
    int getSourceFaces(IMeshFace** out) override;
    bool areSourceFacesFrozen() override;
    int getSrcFacesMeshStatus() override;
    int queryNumSourceElements() override;
    int getSourceElements(IElement** out) override;
    int queryNumSourceBoundaryNodes() override;
    int getSourceBoundaryNodes(INode** out) override;
    int queryNumSourceInteriorNodes() override;
    int getSourceInteriorNodes(INode** out) override;
    int queryNumSourceNodes() override;
    int rediscretiseForParity() override;
    int checkMultiSourceFaceParity() override;
    bool hasSingleSourceWithBoundaryLayerEdges() override;

    // Whether the sweep wants its sources meshed (and targets copied)
    // before the walls.
    bool meshesSourcesFirst();

    // One volume's sweep: 0, or the volume's failure thrown.
    int MeshVolume(IMeshVolume* volume);
    bool CheckWallFacesMappedMesh();
    int markTargetNodesOfFlaggedSourceNodes(int numTargetFaces, IMeshFace** targetFaces);
    int updateTargetFaceInteriorMidNodes();
    bool areWallFacesRepairFaces();

    // Node lines.
    int BuildActiveNodeLinesFromSrcFace();
    std::vector<INode*> takeSeamNodes(std::vector<INode*>& boundary);
    int orderInteriorNodesByLayers(const std::vector<INode*>& boundary, const std::vector<INode*>& interior,
                                   INode** out);
    int collectSourceEdgeNodes(INode** out);
    int collectSourceInteriorNodes(std::vector<INode*>& out);
    void computeSweepDirections();
    void removeLayerNodes();
    // Before a retry: the volume's elements and inner layer nodes, the
    // elements and interior nodes of its unfrozen targets, and every node
    // line's nodes past its source node go.
    void discardFailedSweep(IMeshVolume* volume);
    // Before the extrusion retry of an invalid element set: the volume's
    // elements and inner layer nodes and the unfrozen targets' meshes go,
    // the interior lines keep their source nodes, the boundary lines stay.
    void discardElementsAndLayers();

    // Layers.
    int advancingFrontLayers();
    int advanceBoundaryNodeLines(int b);
    int createLayerInteriorNodes(int j, bool isLastLayer);
    INode* createNodeByAveragedProjectionVector(int j, INodeLine* line, bool isLastLayer);
    bool smoothedProjectionPoint(int j, INodeLine* line, double* point, double& meanStep);

    // Frozen target: the check that it can carry the source pattern, the
    // element-edge maps it prepares and the matching of target nodes.
    struct ElementEdgeUse {
        int count = 0;
        IElement* first = nullptr;
        IElement* other = nullptr;
    };
    struct ElementEdgeLess {
        bool operator()(const IElementEdge* a, const IElementEdge* b) const;
    };
    struct NodeIdLess {
        bool operator()(const INode* a, const INode* b) const;
    };
    using ElementEdgeMap = std::map<IElementEdge*, ElementEdgeUse, ElementEdgeLess>;
    using NodeSet = std::set<INode*, NodeIdLess>;
    bool checkFrozenTargetMatchesSource();
    void collectMappedBoundaryNodes(const std::vector<IElement*>& elements, ElementEdgeMap& map, NodeSet& nodes);
    int collectTargetEdgeNodes(INode** out);
    int collectTargetInteriorNodes(std::vector<INode*>& out);
    bool mapTargetElement(ElementEdgeMap::iterator entry);
    int findBoundaryCrossingEdge(const std::vector<IElementEdge*>& edges, int from, const NodeSet& set,
                                 INode** pair);
    void releaseElementEdges(ElementEdgeMap& map, IElement* element);
    // Maps every target node of a frozen target onto its line: 0, or 202
    // when an element cannot be matched.
    int mapFrozenTargetNodes();
    const ElementEdgeMap& sourceElementEdges() const { return m_zSourceEdgeMap; }
    const NodeSet& mappedSourceNodes() const { return m_azMappedSrcNodes; }

    // The live source-target dependency: the target nodes a dependent
    // target's mesh gives the interior source nodes, and the last layer
    // taken from them.
    using LiveNodeMap = std::map<INode*, INode*, NodeIdLess>;
    int collectLiveSourceTargetMap(LiveNodeMap& map);
    int placeLayerFromLiveDependency(int j, const LiveNodeMap& map);
    bool isTargetDependentOnSource();

    // Layer improvement: the affine image of the source, Laplace smoothing
    // and the prism check of one layer.
    bool applyLayerAffineTransformation(int j, bool isLastLayer, bool testOnly);
    void loadLayerPointMap(int j, bool isLastLayer);
    int deriveSurfaceDependency();
    bool findRelativeOrientationDependentClosedEdges(IMeshEdge* sourceEdge, IMeshEdge* targetEdge);
    // The face dependency last derived: per source edge its id, a flag, the
    // matching target edge's id and its orientation (+1 or -1).
    const std::vector<int>& dependencySourceEdges() const { return m_aiDependencySourceEdges; }
    const std::vector<int>& dependencyTargetEdges() const { return m_aiDependencyTargetEdges; }
    const std::vector<int>& dependencyOrientations() const { return m_aiDependencyOrientations; }
    void laplaceSmoothLayer(int j, bool isLastLayer);
    bool laplaceMoveLayerNode(int j, INodeLine* line);
    void checkLayerValidity(int j, bool& valid);

    // Target side and fallback.
    int ProjectLastLayerOnTarget();
    void redistributeNodeLine(INodeLine* line, double shift);
    int extrudedLayersToTarget();

    // Elements and quality.
    bool CreateValidHexesAndWedges();
    bool isSourceOrderReversed(INode* const* corners);
    void EvaluateQualityOfTheMesh(IMeshVolume* volume);
    IMeshFace* getTargetFaceOfSourceElement(IElement* element);

    int queryNumberOfLayers() const { return m_iNumberOfLayers; }
    const std::vector<INodeLine*>& interiorNodeLines() const { return m_apzInteriorLines; }
    const std::vector<INodeLine*>& boundaryNodeLines() const { return m_apzBoundaryLines; }

private:
    qorMirloHexSweepMesher() = default;
    ~qorMirloHexSweepMesher() override = default;

    bool isSingleUnslavedSource(IMeshFace** face);
    void throwNodeLineFailure(const char* text, bool setStatus);

    IMeshVolume* m_pzVolume = nullptr;
    int m_iNumberOfLayers = 0;
    std::vector<INodeLine*> m_apzInteriorLines;
    std::vector<INodeLine*> m_apzBoundaryLines;
    // Source face to target face, by the source face's id.
    std::map<int, IMeshFace*> m_zSourceToTargetFaces;
    // Source vertex to the target vertex its boundary line ends on (the
    // last layer of a boundary-layer sweep).
    std::map<IMeshVertex*, IMeshVertex*> m_zSourceToTargetVertices;
    bool m_bBoundaryLayerSweep = false;
    std::vector<int> m_aiDependencySourceEdges;
    std::vector<int> m_aiDependencyFlags;
    std::vector<int> m_aiDependencyTargetEdges;
    std::vector<int> m_aiDependencyOrientations;
    ElementEdgeMap m_zSourceEdgeMap;
    ElementEdgeMap m_zTargetEdgeMap;
    NodeSet m_azMappedTrgtNodes;
    NodeSet m_azMappedSrcNodes;
};

#endif
