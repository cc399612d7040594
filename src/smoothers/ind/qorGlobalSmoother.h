// Global smoothing of the finished meshes of several faces together.
//
// The face meshes are copied out of the mesh database into one merged mesh
// (the global mesh); interior nodes of free edges slide along their edges,
// interior nodes of free faces move in the face's (u, v) plane and are
// evaluated back on the face.  The mesh database changes only in
// writeBack, which a run calls after every pass succeeded and the result
// passed the final (u, v) orientation test.
//
// Ids are the mesh database's internal ids (faces and edges: queryId).
// A run: construct, setTargetSize, setLocalMode, setElementOrder, build,
// computeLaplacianWeights, setConvergenceTolerance, setFaceSettings per
// face, runSmoothingPasses, (resetAllConvergence, setFaceSettings,
// runSmoothingPasses), optionally relaxShortEdges with collectAdjacentFaces,
// resetConvergence and smoothFaces, then areFreeFacesValid and writeBack.
#ifndef QOR_GLOBAL_SMOOTHER_H
#define QOR_GLOBAL_SMOOTHER_H

#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "CaeUtils_MeshUtilities.h"
#include "QuadPatch_VariationalSmooth.h"

class IMeshFace;
class IMeshEdge;

// Per-face settings of the variational (u, v) smoothing.  A new record holds
// the defaults: one round, weight scale 100, principle 0 alone at weight 1,
// the global variant, windows 0 and 2, no rings, no untangling.
struct qorGlobalSmoothFaceSettings {
    // Integer argument of the variational smoothing when a principle beyond
    // the first has a weight (otherwise 1 is passed).
    int variationalCount = 1;
    // The weights are scaled by weightScale / face size.
    double weightScale = 100.0;
    TYX::CaeQor::QuadPatch::Geom::SmootherPrincipleWeights weights;
    // 1: use the windowed (local) variational smoothing.
    int useLocal = 0;
    // Window arguments of the local variant (values below 1 become 1).
    int localWindowA = 0;
    int localWindowB = 2;
    // Rings of nodes from the face boundary that may move; negative: every
    // interior node.
    int ringCount = 0;
    // Untangle a face whose (u, v) mesh is inconsistent before smoothing it.
    bool untangleFirst = false;

    qorGlobalSmoothFaceSettings();
};

// Seam role of an edge.
enum class EdgeType : int {
    REGULAR = 0,
    SEAM_MASTER = 1,  // the edge reports a slave edge
    SEAM_SLAVE = 2,   // the edge reports a master edge
};

// The merged mesh of all faces of a run.  Global node indices follow
// ascending node id; elements follow ascending element id.
struct GlobalMesh {
    // Current coordinates, one per global node.
    std::vector<CaeUtils::MeshPoint> positions;
    std::vector<int> nodeIds;
    // Compressed neighbour rows: a count per node, then the neighbours'
    // global indices node after node (each row ascending by node id, no
    // repeats); one Laplacian weight per entry ({-1.0} until computed).
    std::vector<uint64_t> adjacencyCounts;
    std::vector<uint64_t> adjacency;
    std::vector<double> weights;
    std::vector<int> elementIds;
    // Global node indices of each element; a triangle repeats its third.
    std::vector<CaeUtils::MeshElement> elements;
    std::unordered_map<int, uint64_t> nodeIndex;
    // Nodes that never move.
    std::unordered_set<int> fixedNodeIds;
    // Seam slave node to its master node.
    std::unordered_map<int, int> slaveToMasterNodeId;
    // Nodes owned by an edge or vertex, and the nodes of held elements.
    std::unordered_set<int> edgeNodeIds;
    // Start of each node's row in adjacency (count + 1 entries), derived from
    // adjacencyCounts when the mesh is built.
    std::vector<uint64_t> adjacencyStart;

    bool IsNodeFixed(int nodeId) const { return fixedNodeIds.count(nodeId) != 0; }
    bool IsEdgeNode(int nodeId) const { return edgeNodeIds.count(nodeId) != 0; }
    uint64_t nodeCount() const { return static_cast<uint64_t>(nodeIds.size()); }
    // Rebuilds adjacencyStart from adjacencyCounts.
    void updateAdjacencyStart();
};

// One face of the global mesh.  A node's local index is its position in
// nodeIds.
struct FaceMesh {
    int slotCount = 4;
    // Diagonal of the bounding box of the face's surface.
    double size = 0.0;
    // The face is smoothed; false for fixed neighbour faces.
    bool isFree = false;
    // (u, v) of each local node on this face.
    std::vector<std::array<double, 2>> uv;
    // The face's elements, ascending id, as local indices (triangles repeat
    // the third).
    std::vector<int> elementIds;
    std::vector<CaeUtils::MeshElement> elements;
    // The face's nodes, ascending id.
    std::vector<int> nodeIds;
    std::unordered_map<int, uint64_t> localIndex;
    // The edges of the face's loops.
    std::set<int> edgeIds;
    // Local indices that the face smoothing moves.
    std::vector<uint64_t> localNodeList;
    // Nodes without (u, v) on this face, and nodes of free edges that the
    // face does not index.
    std::set<int> uvMissingNodes;
    // Mean over the elements of (sum of squared side lengths / node count).
    double meanSquaredSize = 0.0;
    bool converged = false;
    qorGlobalSmoothFaceSettings settings;
};

// One edge of the global mesh.
struct EdgeMesh {
    // The edge's nodes in edge order, end nodes included.
    std::vector<int> nodeIds;
    // Faces of the global mesh whose loops use the edge.
    std::set<int> adjacentFaces;
    // Per node: two unit normals of the edge tangent at interior nodes,
    // none at the end nodes.
    std::vector<std::vector<CaeUtils::MeshPoint>> slideConstraints;
    EdgeType type = EdgeType::REGULAR;
    // The other edge of a seam pair; 0 for a regular edge.
    int partnerEdge = 0;
    // Interior nodes may move.
    bool isFree = false;
    // Sum of squared segment lengths / node count; 0 for a seam slave.
    double meanSquaredSegmentLength = 0.0;
    bool converged = false;

    // Rebuilds the slide constraints from the global positions (a seam
    // slave is left unchanged).
    void buildSlideConstraints(const GlobalMesh& mesh);
};

// Faces and edges ordered by their id, each held once.
struct GlobalSmoothFaceIdLess {
    bool operator()(IMeshFace* a, IMeshFace* b) const;
};
struct GlobalSmoothEdgeIdLess {
    bool operator()(IMeshEdge* a, IMeshEdge* b) const;
};
using GlobalSmoothFaceSet = std::set<IMeshFace*, GlobalSmoothFaceIdLess>;
using GlobalSmoothEdgeSet = std::set<IMeshEdge*, GlobalSmoothEdgeIdLess>;

class qorGlobalSmoother {
public:
    qorGlobalSmoother() = default;
    qorGlobalSmoother(const qorGlobalSmoother&) = delete;
    qorGlobalSmoother& operator=(const qorGlobalSmoother&) = delete;

    // Calling sequence, in order of use.
    void setTargetSize(double size) { m_targetSize = size; }
    void setLocalMode(bool local) { m_localMode = local; }
    void setElementOrder(int order) { m_elementOrder = order; }
    // Classifies the faces, builds the face and edge records and the global
    // mesh; false for a null face and the other build failures.
    bool build(int count, IMeshFace* const* faces);
    // powers[0] for nodes of open-boundary edges, powers[1] for all others.
    void computeLaplacianWeights(const double* powers);
    void setConvergenceTolerance(double tolerance) { m_convergenceTolerance = tolerance; }
    // Copies the settings into the face's record (none: nothing happens) and
    // rebuilds its local node list.
    void setFaceSettings(int faceId, const qorGlobalSmoothFaceSettings& settings);
    // That many iterations of an edge sweep followed by a face sweep.
    bool runSmoothingPasses(int iterations);
    void resetAllConvergence();
    // Spreads out nodes of edges with segments shorter than the target size;
    // edgeIds receives the edges worked on.
    bool relaxShortEdges(int iterations, std::vector<int>& edgeIds);
    // Faces adjacent to the edges, ascending, no repeats; false when an edge
    // has no record.
    bool collectAdjacentFaces(const std::vector<int>& edgeIds, std::vector<int>& faceIds);
    void resetConvergence(const std::vector<int>& edgeIds, const std::vector<int>& faceIds);
    // One face sweep over the faces.
    bool smoothFaces(const std::vector<int>& faceIds);
    // Every free face passes the (u, v) orientation test.
    bool areFreeFacesValid();
    // Writes (u, v), curve parameters, coordinates and (order 2) mid-nodes
    // into the mesh database.
    bool writeBack();

    // Eligibility tests shared with the smoother's callers.
    static bool isEdgeFixed(IMeshEdge* edge);
    static bool isFaceFixed(IMeshFace* face);
    static bool canSmoothFaces(int count, IMeshFace* const* faces);
    static bool isNodePinned(int nodeId);

    // Global mesh construction.
    bool buildGlobalMesh(const GlobalSmoothFaceSet& freeFaces, const GlobalSmoothEdgeSet& freeEdges);
    bool collectFixedEdges(const GlobalSmoothFaceSet& freeFaces, const GlobalSmoothEdgeSet& freeEdges,
                           GlobalSmoothEdgeSet& fixedEdges);
    bool collectFixedFaces(const GlobalSmoothFaceSet& freeFaces, const GlobalSmoothEdgeSet& freeEdges,
                           GlobalSmoothFaceSet& fixedMeshFaces);
    // Pairs the nodes of seam master and slave edges of each face loop.
    static bool pairSeamNodes(const std::vector<IMeshFace*>& faces,
                              std::unordered_map<int, std::vector<int>>& masterToSlaves,
                              std::unordered_map<int, int>& slaveToMasterNodeId);
    // True at the first null element, node or node attachment of the face.
    static bool hasIncompleteElementData(IMeshFace* face);
    void demoteInvalidFaces();
    bool isParameterMeshConsistent(int faceId);
    bool isSurfaceMeshUntangled(int faceId);
    void completeParameterGaps();

    // Edge-node smoothing and short-segment relaxation.
    bool smoothEdgeNodes(const std::vector<int>& edgeIds);
    bool smoothEdgeBatch(const std::vector<int>& edgeIds);
    bool projectEdgesToGeometry(const std::vector<int>& edgeIds);
    bool relaxShortEdgeList(const std::vector<int>& edgeIds, int iterations, std::vector<int>& relaxedEdgeIds);
    // Pieces of the edge as (first, last) positions in its nodeIds; pieces
    // share their end nodes.
    void splitEdgeIntoPieces(const EdgeMesh& edge, std::vector<std::pair<uint64_t, uint64_t>>& pieces);

    // Face smoothing.
    void buildLocalNodeList(int faceId, int ringCount);

    // Records, for the callers' tests and inspection.
    const std::map<int, FaceMesh>& faceRecords() const { return m_faces; }
    std::map<int, FaceMesh>& faceRecords() { return m_faces; }
    const std::map<int, EdgeMesh>& edgeRecords() const { return m_edges; }
    std::map<int, EdgeMesh>& edgeRecords() { return m_edges; }
    const GlobalMesh& globalMesh() const { return m_globalMesh; }
    GlobalMesh& globalMesh() { return m_globalMesh; }
    double convergenceTolerance() const { return m_convergenceTolerance; }
    double targetSize() const { return m_targetSize; }
    int elementOrder() const { return m_elementOrder; }
    bool localMode() const { return m_localMode; }

private:
    std::map<int, FaceMesh> m_faces;
    std::map<int, EdgeMesh> m_edges;
    GlobalMesh m_globalMesh;
    double m_convergenceTolerance = 0.0016;
    double m_targetSize = 0.0;
    int m_elementOrder = 0;
    bool m_localMode = false;
};

#endif
