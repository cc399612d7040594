// Raises finished linear meshes to second order: every element edge gets a
// mid-side node and every element its second-order node list.  One object
// serves one request; its passes (mesh edges, faces, volumes) run on the
// caller's stack object and add to its counters and lists, which the
// report prints at the end.
#ifndef QOR_ELEMENT_ORDER_H
#define QOR_ELEMENT_ORDER_H

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <unordered_set>
#include <vector>

#include "CaeUtils_Timer.h"
#include "qorElementIdSets.h"

class CHshTblFix;
class CHshTblVar;
class IElement;
class IMeshEdge;
class IMeshFace;
class IMeshGeometry;
class IMeshVolume;
class INode;

// One element edge as the passes see it: its two end nodes and its
// mid-node (null while unknown).  Also the item of the element-edge hash,
// whose key is the two end nodes, the lower node id first.
struct qorElementEdgeTriple {
    INode* first = nullptr;
    INode* second = nullptr;
    INode* mid = nullptr;
};
static_assert(sizeof(qorElementEdgeTriple) == 24, "hash items are three pointers");

// Curving of second-order meshes by a linear-elastic mesh optimisation:
// boundary mid-nodes pull the free nodes towards the curved geometry.
// strategy != 0 selects the optimiser's second solution strategy.  Failures
// go to the log; nothing moves before its run succeeded.
// One face in its parameter plane; the face joins curvedFaces.  An empty
// element list means all elements of the face.
void CurveSurfaceMeshGlobal(std::unordered_set<int32_t>& curvedFaces, IMeshFace* face,
                            std::vector<IElement*>& elements, int strategy);
// One face, patch by patch, nodes taken where they are.
void CurveSurfaceMeshLocalPatch(std::unordered_set<int32_t>& curvedFaces, IMeshFace* face,
                                std::vector<ElementIdSet>& patches, int strategy, bool keepSeamElements);
// One volume in 3-D; only nodes owned by the volume move.  An empty element
// list means all elements of the volume.  curvedFaces is not used.
void CurveVolumeMeshGlobal(std::unordered_set<int32_t>& curvedFaces, IMeshVolume* volume,
                           std::vector<IElement*>& elements, int strategy);
// One volume, patch by patch; an abort request raises code 27.
void CurveVolumeMeshLocalPatch(std::unordered_set<int32_t>& curvedFaces, IMeshVolume* volume,
                               std::vector<ElementIdSet>& patches, int strategy);

// Tables of the curving runs.  Optimiser cell type of an element type
// (QOR_*) and order.
int toSolverCellType(int elementType, int order);
// order[k] = position in the element's node list of the optimiser's node k
// (corners first).  Answers the node count; an unknown layout keeps the
// element's order.
int toSolverNodeOrder(int elementType, int numNodes, int* order);
// Optimiser position of each mid-node -> its two corner positions.
std::map<int, std::pair<int, int>> buildSolverMidNodeTable(int elementType);
// True when a node of a face must stay where it is: it is not owned by a
// face, or it is a hard point.
bool isFixedCurvingNode(const INode* node);

class qorElementOrder {
public:
    qorElementOrder();
    virtual ~qorElementOrder();

    // ---- passes over mesh edges and faces

    // Gives the beam elements of the second-order edges their mid-side
    // nodes.  0 success, 1 when some edge failed.
    int modifyEdgeElementOrder(int count, IMeshEdge** edges);

    // Gives the shell elements of the second-order faces their mid-side
    // nodes, placed on the faces' geometry, and straightens boundary
    // mid-nodes of elements that fail the Jacobian check.  0 success,
    // 1 failure; the library's own errors (an abort) pass on.
    int modifyElementOrder(int count, IMeshFace** faces);

    // Gives the element edges of frozen second-order face meshes that lack a
    // mid-node a dropped mid-node.  0, or 1 after an error (what was made
    // stays).
    int InsertFrozenElementEdgesDroppedMidnodes(int count, IMeshFace** faces);

    // Before a face is curved: boundary mid-nodes whose (u, v) lie too near
    // a neighbour or make a sharp angle go to the mean (u, v) of their
    // neighbours, and are projected again.
    void repairBoundaryMidNodeParameters(IMeshFace* face, const std::vector<IElement*>& elements);

    // ---- pass over volumes

    // Gives the solid elements of the second-order volumes (in the order
    // given) their mid-side nodes.  0 success, 1 failure; the library's own
    // errors (an abort) pass on.
    int modifyElementOrder(int count, IMeshVolume** volumes);
    // Builds the element-edge hash of the volumes, so that the face and
    // volume passes share their mid-side nodes (none when the solids carry
    // their own element edges).
    void buildElementEdgeHash(int count, IMeshVolume** volumes);
    // Mid-nodes of the elements through the element-edge hash: 1 when order
    // is not 2, else 0 when every element was converted, -1 when some failed.
    int createVolumeMidNodesFromHash(IMeshGeometry* volume, int count, IElement** elements, int order);
    // The volume's elements without those the boundary-layer and hybrid
    // meshers made in it.
    bool collectOwnVolumeElements(IMeshVolume* volume, std::vector<IElement*>& out);
    // Records the dropped mid-nodes of the mesh database and those of the
    // layer meshers in the element-edge hash.
    void insertDroppedAndLayerMidNodes();
    int PopulateElementEdgeHashWithPreExistingMidnodes();
    int setSolidElementsMidNodes(const std::vector<IElement*>& elements);

    // Curves the second-order mesh of a volume so that it follows curved
    // boundaries, then repairs elements that fail after curving.  checkOff:
    // 1 when the Jacobian check is off.
    void generateCurvedParabolicVolumeMesh(IMeshVolume* volume, std::vector<IElement*>& elements, int checkOff);
    // Patches of curving and the repair after it.
    // Connected patches of the elements around those that fail the Jacobian
    // check (none when none fails).
    std::vector<ElementIdSet> buildFailedElementPatches(const std::vector<IElement*>& elements);
    // The elements of the list with a corner node of a failed element.
    static ElementIdSet addNodeNeighboursByScan(const ElementIdSet& failed, const std::vector<IElement*>& elements);
    // The elements at the corner nodes of the failed ones whose ids are in
    // elementIds (needs the nodes' element edges).
    static ElementIdSet addNodeNeighboursByAdjacency(const ElementIdSet& failed,
                                                     const std::unordered_set<int32_t>& elementIds);
    // Connected parts of a region through shared element edges (shells) or
    // element faces (solids), in the order of their lowest element id.
    static std::vector<ElementIdSet> splitShellElementsIntoPatches(const ElementIdSet& region);
    static std::vector<ElementIdSet> splitSolidElementsIntoPatches(const ElementIdSet& region);
    // Moves interior nodes of elements that still fail after curving to the
    // centroid of their neighbours; those that stay failing join
    // m_vFailedElements.
    void repairFailedElementsAfterCurving(const std::vector<IElement*>& elements);
    // The elements of the set that fail the Jacobian check.
    ElementIdSet collectFailedElements(const ElementIdSet& elements) const;
    // The nodes of the elements that are not on boundary geometry.
    static NodeIdSet collectInteriorNodes(const ElementIdSet& failed);
    // The elements of the set without element faces that use one of the
    // nodes, in id order.
    static std::vector<IElement*> collectElementsAroundNodes(const ElementIdSet& elements, const NodeIdSet& nodes);

    // ---- straightening and report

    // Moves the curved mid-nodes of elements that fail the Jacobian check
    // back towards their straight position (boundary mid-nodes only with
    // boundaryOnly), repeating while some element improves.
    void fixInvalidElementsByStraightening(int count, IElement** elements, bool boundaryOnly);
    // -1 unsupported type; 2 nothing to do or straightened completely;
    // 1 moved partially; 0 left unchanged.  nodes in host numbering.
    int straightenInvalidElement(IElement* element, int numNodes, INode** nodes, bool boundaryOnly);
    // 0 no move (or stopped for remeshing), 1 moved with steps remaining,
    // 2 moved by the last step.  points: x, y, z per node, host numbering.
    int straightenMidNodesStepwise(int numNodes, double* points, INode** nodes, int numCorners, int neutralType,
                                   bool boundaryOnly);
    // Marks the faces around the mid-nodes for remeshing (mid-node status
    // 999).  True when an error stopped the marking.
    bool markFacesForMidNodeRemeshing(int numNodes, int firstMidIndex, INode** nodes);
    // Prints the counters and lists gathered by this object's passes.
    void printMidNodeReport();

    // ---- per element

    // Creates (or reuses) the mid-node of every element edge and gives each
    // linear element its second-order node list.  surfacePass: 1 for the
    // edge and face passes, 0 for the volume pass.  edgeMap: boundary
    // element edges to their mesh edge, or null.  1 when order is not 2,
    // else 0 when every element was converted, -1 when some failed.
    int createElementMidNodes(int surfacePass, IMeshGeometry* meshGeometry, CHshTblVar* edgeMap, int count,
                              IElement** elements, int order);
    // The variant for meshes whose element edges already carry mid-nodes:
    // re-places them on the geometry and rebuilds the node lists.
    int placeExistingElementMidNodes(int surfacePass, IMeshGeometry* meshGeometry, CHshTblVar* edgeMap, int count,
                                     IElement** elements, int order);
    // -1 without a hash, or when the edge is known and the triple carries
    // no mid-node; 0 inserted; 1 the hash already holds a mid-node; 2 the
    // triple's mid-node was stored into the known entry.  Reorders the
    // triple so that the lower node id comes first.
    int recordElementEdge(qorElementEdgeTriple& triple);
    // The second-order node list of an element from its corners and its
    // element-edge triples (reordered in place): 0, or -1 when an edge or
    // mid-node is missing or the type has no second-order form.
    int assembleParabolicNodes(int neutralType, qorElementEdgeTriple* triples, int numTriples, int numCorners,
                               INode** corners, int& outCount, INode** outNodes);
    // Half-length ratio (shorter half over longer half) and half-edge
    // cosine of a mid-node c between end nodes a and b.
    static void computeEplrMeasure(const double* a, const double* b, const double* c, double& ratio,
                                   double& cosine);

    // ---- shared helpers

    // Whether the element passes the Jacobian test at its current node
    // positions (corners first, then mid-nodes).
    static bool isElementAcceptable(IElement* element, double limit, bool flag);
    // Number of the elements that fail it.
    static int countFailingElements(int count, IElement* const* elements, double limit, bool flag);

    // Gives the listed solid elements their element faces in the FE
    // database.  0 when done or nothing was to do, 1 after a caught
    // standard exception.
    static int CreateSolidElementsBRep(const std::vector<IElement*>& elements);

    // ---- state (read by tests and the report)

    bool m_bApplyJacobianCheck = false;
    bool m_bApplyDeviationCheck = false;
    bool m_bApplyEplrCheck = false;
    bool m_bUseElementEdgeHash = false;
    bool m_bFacesCurved = false;
    bool m_bVolumeCurved = false;
    int32_t m_iMidnodeOption = 0;
    int32_t m_iNumConvertedElements = 0;
    int32_t m_iNumGeneratedMidNodes = 0;
    double m_dJacobianLimit = 3.4028234663852886e+38;
    double m_dDeviationLimit = 0.1;
    std::vector<IElement*> m_vFailedElements;
    std::vector<IElement*> m_vQualityAdjustedElements;
    std::vector<IElement*> m_vEplrAdjustedElements;
    std::unique_ptr<CHshTblFix> m_pzElementEdgeHash;
    std::unique_ptr<std::map<int32_t, double>> m_pzSavedMidNodeX;
    std::unique_ptr<std::map<int32_t, double>> m_pzSavedMidNodeY;
    std::unique_ptr<std::map<int32_t, double>> m_pzSavedMidNodeZ;
    std::map<int32_t, std::map<int32_t, std::array<double, 3>>> m_zFaceCoordinatesBeforeCurving;
    std::map<int32_t, std::array<double, 3>> m_zVolumeCoordinatesBeforeCurving;
    std::unordered_set<int32_t> m_zCurvedFaceSet;
    int32_t m_iRemeshIterationLimit = 2;
    TYX::CaeUtils::Timer m_zMidNodeTimer;

private:
    qorElementOrder(const qorElementOrder&) = delete;
    qorElementOrder& operator=(const qorElementOrder&) = delete;

    // Creates the three saved-position maps when missing.
    void ensureSavedPositionMaps();
    // Takes the mid-node option and quality settings of the face or volume
    // being raised (a check once asked for stays on, its limit is the last
    // one given) and hands them to the run state.
    void applyMidnodeSettings(int option, int jacobian, double jacobianLimit, int deviation, double deviationValue,
                              int eplr);
    // Replaces the element-edge hash by a new one sized for `items`.
    void createElementEdgeHash(uint64_t items);
    // Stores a triple (lower node id first) in the hash: fills a missing
    // mid-node of a known entry or inserts it.  Nothing without a hash.
    void storeInElementEdgeHash(qorElementEdgeTriple triple);
    // The hash entry of the two nodes in either order, or null.
    qorElementEdgeTriple* findInElementEdgeHash(INode* a, INode* b) const;
};

#endif
