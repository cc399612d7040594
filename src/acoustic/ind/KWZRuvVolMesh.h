// The mesh of the shell volumizer: the shell's nodes, edges and elements
// with their incidence tables, the domains, and the phases that thicken the
// shell into the closed surface of a slab (split, extrusion, merge, pinch
// nodes, hole closing, orientation).
#ifndef QOR_KWZRUVVOLMESH_H
#define QOR_KWZRUVVOLMESH_H

#include "KWZNIB3DPlane.h"
#include "KWZRuvVolDomain.h"

#include <memory>

class KWZRuvVolProgressReporter;

// The description of one side copy at a junction node that the merge uses.
struct MergeRecord {
    KWZNodePtr node;
    double angle = 0.0;
    KWZEdgeList freeEdges;
    KWZEdgePtr edge1;
    KWZEdgePtr edge2;
    KWZElementPtr element;
    KWZNodePtr point1;
    KWZNodePtr point2;
    unsigned char touch = 0;
    KWZNodePtr mergedNode;
};
using MergeRecordList = std::vector<MergeRecord>;

// What the walk over the junction nodes gathered for one junction node n.
struct KWZRuvVolJunction {
    KWZNodePtr node;
    // Junction edges in the iteration order of n's nodeEdges entry.
    KWZEdgeList junctionEdges;
    unsigned char foldFlag = 0;
    KWZEdgePtr cornerChosenEdge;
    KWZEdgePtr coplanarChosenEdge;
    KWZNodeList mergeList;
    KWZNodeList farList;
    KWZNodeList sideList;
    MergeRecordList records;
};

class KWZRuvVolMesh {
public:
    static constexpr int kCaseCount = 40;

    // Takes over the six containers (they are left empty) and builds the
    // copies of the shell and the non-manifold edge list.
    KWZRuvVolMesh(KWZNodeSet&& nodeSet, KWZEdgeHashSet&& edgeSet, KWZElementList&& elementList,
                  KWZNodeHashMap<KWZElementSet>&& nodeElementTable, KWZNodeHashMap<KWZEdgeHashSet>&& nodeEdgeTable,
                  KWZEdgeHashMap<KWZElementSet>&& edgeElementTable);
    virtual ~KWZRuvVolMesh();
    KWZRuvVolMesh(const KWZRuvVolMesh&) = delete;
    KWZRuvVolMesh& operator=(const KWZRuvVolMesh&) = delete;

    // Scales the mesh and the thickness by a power of ten chosen from the
    // edges at non-manifold edges, and back.
    void ScaleUp();
    void ScaleBack();
    // Angle about the axis O->P from the half-plane through N to the one
    // through X, in [0, 2 pi]; pi when X lies within tol of the plane L.
    static double SignedAngle(const KWZVec3& O, const KWZVec3& P, const KWZVec3& N, const KWZVec3& X,
                              const KWZNIB3DPlane& L, double tol);
    // Angle at O between the directions to P and Q, in [0, pi].
    static double Angle(const KWZVec3& O, const KWZVec3& P, const KWZVec3& Q);
    bool IsNonManifoldEdge(const KWZEdgePtr& edge) const;

    // Split into domains.
    void SetThickness(double value);
    void SplitMeshInDomains(KWZRuvVolProgressReporter* reporter);
    static bool HaveOppositeEdgeDirections(const KWZEdgePtr& edge, const KWZElementPtr& a, const KWZElementPtr& b);

    // Extrusion of every domain and fold-back into the mesh's tables.
    void ExtrudeDomains(KWZRuvVolProgressReporter* reporter, double tol);

    // Merge of the slabs at the junction nodes, then the strip of the shell
    // and the intersection check.
    void MergeDomains(KWZRuvVolProgressReporter* reporter, double tol);
    // Two steps of the merge walk: the classification of junction.node with
    // the gathering of its side copies into the merge, far and side lists;
    // and the check of a merged junction's neighbourhood (true when two of
    // its elements intersect: the failure line is reported and the host id
    // listed in intsNodes).
    void GatherJunction(KWZRuvVolJunction& junction, KWZRuvVolProgressReporter* reporter, double tol);
    bool CheckMergedJunction(const KWZNodePtr& junctionNode, const KWZNodeSet& mergedNodes,
                             KWZRuvVolProgressReporter* reporter, double tol);
    // Record building at one junction node (appends to junction.records).
    void BuildMergeRecords(KWZRuvVolJunction& junction, KWZRuvVolProgressReporter* reporter);
    static bool ListHasEdge(const KWZEdgePtr& edge, KWZEdgeList list);
    // Angular order and grouping of the records, the merges of each group,
    // and the records of the far list and the side list.
    void OrderAndGroupRecords(KWZRuvVolJunction& junction, KWZRuvVolProgressReporter* reporter, double tol);
    void Merge2Nodes(const KWZNodePtr& n, MergeRecord& a, MergeRecord& b, KWZRuvVolProgressReporter* reporter,
                     double tol);
    void TakeEdgesFromElement(MergeRecord& r);
    void Merge3Nodes(const KWZNodePtr& n, MergeRecord& r1, MergeRecord& r2, MergeRecord& r3,
                     KWZRuvVolProgressReporter* reporter, double tol);
    void MakeCornerElement(MergeRecord& r);
    // Puts every record's merged node in place of its side copy.
    void SubstituteMergedNodes(const KWZNodePtr& n, MergeRecordList& records, KWZRuvVolProgressReporter* reporter);
    bool IsDuplicatedChainEdge(const KWZEdgePtr& edge) const;
    // Joins the side copies of the domains that touch at a pinch node.
    void MergePinchNodes();

    // Finishing passes.
    void CloseHoles();
    // A loop of three boundary edges whose third node lies on its longest
    // edge p q is a slit, not a hole: the element across p q is split at
    // that node instead of filling the slit with a triangle of no area.
    // False (nothing changed) when the loop is no slit or the element
    // across is not one triangle or quadrilateral.
    bool SplitAcrossSlit(const KWZNodeList& loop, const KWZEdgeList& edgeLoop);
    void OrientElements();
    // The check of the finished surface: every element edge must be used as
    // often in one direction as in the other (twice, once each way; four
    // times where two slabs are joined at a pinch node), every element must
    // have three or four distinct nodes of the mesh.  Answers the number of
    // faults; the host ids of the shell nodes nearest to the faults' nodes
    // go to openNodes and, when not listed yet, to intsNodes.
    int CheckClosedSurface();
    // Removes the nodes that no element uses.
    void DropUnusedNodes();

    // Raises unsupported case N when a reporter is present and the case's
    // flag is still set: clears the flag, hands the short text to the
    // reporter for the cases of Merge2Nodes and Merge3Nodes, and throws
    // std::logic_error with the long message.  Otherwise returns and the
    // caller goes on with the case's passed-over effect.
    void RaiseCase(int caseNumber, KWZRuvVolProgressReporter* reporter);

    KWZNodeSet nodes;
    KWZEdgeHashSet edges;
    KWZElementList elements;
    KWZDomainList domains;
    KWZNodeHashMap<KWZElementSet> nodeElements;
    KWZNodeHashMap<KWZEdgeHashSet> nodeEdges;
    KWZEdgeHashMap<KWZElementSet> edgeElements;
    KWZNodeHashMap<KWZDomainList> nodeDomains;
    KWZEdgeHashMap<KWZDomainList> edgeDomains;
    KWZNodeSet originalNodes;
    KWZEdgeHashSet originalEdges;
    KWZElementList originalElements;
    KWZEdgeList nonManifoldEdges;
    KWZNodeList pinchNodes;
    double scaleFactor = 1.0;
    double thickness = 0.0;
    std::vector<int> intsNodes;
    std::vector<int> openNodes;
    int caseEnabled[kCaseCount];
};

// Builds the volumizer mesh from a host's arrays: quadrilaterals first
// (labels 1, 2, ...), then triangles; elements naming the same two nodes
// share one edge object.  A node id given twice: elements use the later node.
// Every element id must stand in the node ids (the caller checks).
std::unique_ptr<KWZRuvVolMesh> KWZRuvVolMeshFromArrays(int nodeCount, const int* nodeIds, const double* coordinates,
                                                       int triangleCount, const int* triangleNodes,
                                                       int quadrilateralCount, const int* quadrilateralNodes);

#endif
