// The dependent-face (master/target) mesher singleton: the current
// source/target record, the node maps between a master face and its target
// face, and the last affine fit between them.
#ifndef QOR_QOR_SURFACE_DEPENDENCY_MESHER_H
#define QOR_QOR_SURFACE_DEPENDENCY_MESHER_H

#include <map>
#include <vector>

#include "qorNodeMap.h"

class IMeshEdge;
class IMeshFace;
class INode;
struct QOR_TzFaceDependency;

class qorSurfaceDependencyMesher {
public:
    // The one mesher, created on first use (the current record is cleared
    // then); releaseInstance deletes it and clears the current record.
    static qorSurfaceDependencyMesher* getInstance();
    static void releaseInstance();
    // True while the singleton exists (asking does not make it).
    static bool hasInstance();
    // Makes a copy of the record (with its four edge arrays) the current
    // record; null clears it.  The caller may free its record afterwards.
    static void setDependencyObject(const QOR_TzFaceDependency* dependency);
    // True while a source/target dependency record is set.
    bool hasDependencyObject() const;
    // The mesh faces the current record names as master and target (null
    // without a record or without the registry).
    IMeshFace* queryMasterFace() const;
    IMeshFace* queryTargetFace() const;

    // The target node a master node is mapped to, and back; null for none.
    INode* getTargetNode(INode* masterNode) const;
    INode* getMasterNode(INode* targetNode) const;
    // Maps master to target and target to master (earlier entries of the
    // same keys are overwritten); nothing when either node is null.
    void addNodePair(INode* masterNode, INode* targetNode);
    // Removes the node from both maps, with the entry of its partner.
    void removeNode(INode* node);
    // Empties the two node maps (the fixed-node flags stay).
    void clearNodeMaps();
    // Flags a target node (1: target smoothing keeps it in place); a node
    // already flagged keeps its first flag.
    void setFixedNodeFlag(INode* targetNode, int flag);
    // The target node's flag, 0 when it has none.
    int queryFixedNodeFlag(INode* targetNode) const;
    // The number of master-to-target pairs, and their labels in master-node
    // order (arrays sized by queryNumMappedPairs); answers the count.
    int queryNumMappedPairs() const;
    int queryMappedPairs(int* masterLabels, int* targetLabels) const;

    // The target edge of a master edge under the current record; reversed
    // (when asked) tells whether the two run against each other.  Null
    // without a record; an edge the record does not pair is reported and
    // 271 is thrown.
    IMeshEdge* queryTargetEdge(IMeshEdge* masterEdge, bool* reversed = nullptr) const;

    // Warns about cyclic (edge both master and target) and one-to-many
    // target-edge definitions among the faces' records; true when none.
    bool checkFaceDependencies(const std::vector<IMeshFace*>& faces);
    // Builds the current record's target mesh through source/target maps:
    // 0, 1 for an unregistered face, 111 for an unmeshed master, else the
    // first failing step's code.
    int buildSourceTargetMaps();
    // Copies the master mesh of the current record onto its target face
    // node for node; every non-zero result is reported.
    int DuplicateMasterMeshOntoTargetFace();
    // Fits the affine map carrying the master nodes of the node map onto
    // their targets; 0 when a transformation is available, else 1.
    int computeAffineTransformation();

    // Steps of buildSourceTargetMaps, in their order.
    int meshMasterSeamSlaveEdges();
    int meshTargetSeamSlaveEdges();
    // Gives every target edge nodes paired with its master edge's.
    int discretizeTargetBoundary();
    int copyEdgeDiscretizationFromMaster(IMeshEdge* master, IMeshEdge* target, bool reversed);
    int mapFrozenEdgeNodes(IMeshEdge* master, IMeshEdge* target, bool reversed);
    // The interior: triangle maps of both faces, node and element transfer.
    int meshTargetTriangleMap();
    int createMasterFaceTriangleMap();
    int mapMasterNodes();
    int mapMasterElements();
    int mapQuadraticMidNodes();
    void completeMasterElementMidNodes();
    int remapMasterSlaveEdgeNodes();
    int remapTargetSlaveEdgeNodes();
    int markShortEdgesAtNodelessVertices();
    // Moves the target nodes through the record's coordinate system.
    int transformTargetNodes();

    // Steps of DuplicateMasterMeshOntoTargetFace, in their order.
    int ClearMasterSlaveEdges();
    int CreateNodeMapOntoTargetBoundary();
    int CopyEdgeDiscretizationToTarget(IMeshEdge* master, IMeshEdge* target, bool reversed);
    int MapFrozenEdgeNodesToTarget(IMeshEdge* master, IMeshEdge* target, bool reversed);
    int CopyInteriorNodesOntoTarget();
    int MapMasterElementsOntoTarget();

    virtual ~qorSurfaceDependencyMesher();

private:
    friend int queryDependencyAffineTransformation(qorSurfaceDependencyMesher*, double*, double*);
    friend int queryDependencyAffineTransformationErrors(qorSurfaceDependencyMesher*, double&, double&);
    friend bool isDependencyTranslationOnly(qorSurfaceDependencyMesher*);

    qorSurfaceDependencyMesher() = default;
    qorSurfaceDependencyMesher(const qorSurfaceDependencyMesher&) = delete;
    qorSurfaceDependencyMesher& operator=(const qorSurfaceDependencyMesher&) = delete;

    // The current record, or null.
    static const QOR_TzFaceDependency* currentRecord();
    // The master edge of a target edge under the current record (reported
    // and 271 thrown when the record pairs none).
    IMeshEdge* queryMasterEdge(IMeshEdge* targetEdge, bool* reversed) const;
    // Remaps the nodes of one face's slave edges onto the nodes they clone.
    int remapSlaveEdgeNodes(IMeshFace* face, bool masterSide);

    NodeToNodeMap m_zMasterToTargetNodeMap;
    NodeToNodeMap m_zTargetToMasterNodeMap;
    std::map<INode*, int, NodeByIdLess> m_zFixedTargetNodeMap;
    // The last affine fit: matrix row by row, translation, errors, points.
    // Until a fit is made it reads as "no fit": zeros, errors -1, no points.
    double m_adAffineMatrix[9] = {};
    double m_adAffineTranslation[3] = {};
    double m_dAffineMaxError = -1.0;
    double m_dAffineMeanSquaredError = -1.0;
    int m_iNumAffinePoints = 0;
    bool m_bTranslationOnly = false;
    bool m_bSkipMidNodes = false;
};

// The first pair of the map (in key order) whose master node lies on a
// vertex and whose target node is another node: their coordinates.  0 when
// found, 1 when not.
int findTransformAnchorPair(const NodeToNodeMap& map, double* masterPoint, double* targetPoint);

// The current pair's affine transformation: the matrix (nine entries, row
// by row) and the translation; answers the number of points it was fitted
// to.
int queryDependencyAffineTransformation(qorSurfaceDependencyMesher* mesher, double* matrix, double* translation);
// The current pair's mean squared error and largest distance; answers the
// number of points as above.
int queryDependencyAffineTransformationErrors(qorSurfaceDependencyMesher* mesher, double& meanSquaredError,
                                              double& largestDistance);
// Whether the last affine fit is the translation alone (its matrix is then
// not to be applied).
bool isDependencyTranslationOnly(qorSurfaceDependencyMesher* mesher);

#endif
