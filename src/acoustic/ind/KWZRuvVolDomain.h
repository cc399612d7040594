// One domain of the shell volumizer: a set of shell elements connected
// through manifold edges, with the tables that unzipping along internal
// non-manifold edges and node extrusion fill, and the queries and
// substitutions the merge of domains uses.
#ifndef QOR_KWZRUVVOLDOMAIN_H
#define QOR_KWZRUVVOLDOMAIN_H

#include "KWZRuvVolTables.h"

class KWZRuvVolProgressReporter;

// What unzipping did to one element of an extra wing; the extrusion driver
// repeats it in the mesh's tables.
struct ElementRewrite {
    KWZElementPtr element;
    // Replaced nodes in the element's node order, and their copies.
    KWZNodeList oldNodes;
    KWZNodeList newNodes;
    // Every chain edge of the element that was replaced by a copy (a chain
    // corner has two), and the copies at the same positions.
    KWZEdgeList oldChainEdges;
    KWZEdgeList newChainEdges;
    // The element's other replaced edges in edge order, and their replacements.
    KWZEdgeList oldEdges;
    KWZEdgeList newEdges;
};
using ElementRewriteList = std::vector<ElementRewrite>;

class KWZRuvVolDomain : public KWZCftRefCnt {
public:
    // Takes over the element list and the non-manifold edge set (both are
    // left empty) and builds nodes, edges and the three incidence tables.
    KWZRuvVolDomain(KWZElementList&& elementList, KWZEdgeHashSet&& nonManifoldEdgeSet);
    ~KWZRuvVolDomain() override = default;
    KWZRuvVolDomain(const KWZRuvVolDomain&) = delete;
    KWZRuvVolDomain& operator=(const KWZRuvVolDomain&) = delete;

    // Copies of the tables (each copy holds its own references).
    KWZNodeSet GetNodes() const { return nodes; }
    KWZEdgeHashSet GetEdges() const { return edges; }
    KWZElementList GetElements() const { return elements; }
    KWZNodeHashMap<KWZElementSet> GetNodeElements() const { return nodeElements; }
    KWZNodeHashMap<KWZEdgeHashSet> GetNodeEdges() const { return nodeEdges; }
    KWZEdgeHashMap<KWZElementSet> GetEdgeElements() const { return edgeElements; }
    ElementRewriteList GetRewriteRecords() const { return rewriteRecords; }
    KWZEdgeHashSet GetDuplicatedChainEdges() const { return duplicatedChainEdges; }
    KWZNodeSet GetDuplicateNodes() const { return duplicateNodes; }
    // Keyed accessors: an absent key gets an empty entry, which is returned.
    KWZNodeList GetNodeDuplicates(const KWZNodePtr& node) { return nodeDuplicates[node]; }
    KWZEdgeList GetChainEdgeDuplicates(const KWZEdgePtr& edge) { return chainEdgeDuplicates[edge]; }
    KWZNodePtr GetSideANode(const KWZNodePtr& node) { return sideANodes[node]; }
    KWZNodePtr GetSideBNode(const KWZNodePtr& node) { return sideBNodes[node]; }
    bool IsNonManifoldEdge(const KWZEdgePtr& edge) const { return nonManifoldEdges.count(edge) != 0; }
    bool IsExtrusionEdge(const KWZEdgePtr& edge) const { return extrusionEdgeSet.count(edge) != 0; }
    bool IsExtrusionElement(const KWZElementPtr& element) const { return extrusionElementSet.count(element) != 0; }

    // Unzipping along the domain's internal non-manifold edges: chains,
    // wings and clusters, then every wing but the largest of a cluster on
    // copies of its chain nodes, with one rewrite record per rewritten element.
    void UnzipNonManifoldEdges();
    // Angle between the planes of two elements at their common edge: 0 folded
    // onto each other, pi flat; 0 without a common edge.
    static double FoldAngle(const KWZElementPtr& a, const KWZElementPtr& b);
    static bool ShareAnEdge(const KWZEdgeList& a, const KWZEdgeList& b);
    static bool HasEdgeIn(const KWZEdgeList& list, const KWZEdgeHashSet& set);
    static bool NodeSetsIntersect(const KWZNodeSet& a, const KWZNodeSet& b);
    static bool HasNodeIn(const KWZNodeList& list, const KWZNodeSet& set);
    static bool ContainsNodeRef(const KWZElementList& list, const KWZElementPtr& element);

    // Node extrusion: two offset copies of every node, two of every element,
    // side walls along free boundary edges, boundary corner fold repair.
    void ExtrudeNodes(double thickness, KWZRuvVolProgressReporter* reporter, double tol);

    // Substitution of a merged node M for a side copy S.
    void SubstituteEdge(const KWZEdgePtr& G, const KWZEdgePtr& H, const KWZNodePtr& S, const KWZNodePtr& M);
    void SubstituteNode(const KWZNodePtr& S, const KWZNodePtr& M, const KWZNodePtr& source);
    // Queries of the merge (a lookup of an absent key leaves an empty entry).
    bool IsSideCopyOfNonManifoldEdge(const KWZEdgePtr& G);
    bool IsSideCopyOf(const KWZEdgePtr& E, const KWZEdgePtr& G);
    KWZNodePtr GetSourceNode(const KWZNodePtr& P, const KWZNodePtr& Q);
    KWZEdgePtr GetEdgeExtrusion(const KWZEdgePtr& G);
    KWZElementPtr GetElementExtrusion(const KWZElementPtr& t);
    bool IsDuplicatedChainEdge(const KWZEdgePtr& G) const;
    bool IsEdgeExtrusion(const KWZEdgePtr& E, const KWZEdgePtr& G);
    bool IsElementExtrusion(const KWZElementPtr& t, const KWZElementPtr& u);
    bool AreSideCopiesOfOneNode(const KWZNodePtr& n, const KWZNodePtr& A, const KWZNodePtr& B);

    // Labels of side walls and corner-repair triangles: this counter plus
    // 3000000; process-wide, read then incremented, never reset.
    static int sideElementCounter;

    KWZElementList elements;
    KWZEdgeHashSet nonManifoldEdges;
    KWZNodeSet nodes;
    KWZEdgeHashSet edges;
    KWZNodeHashMap<KWZElementSet> nodeElements;
    KWZNodeHashMap<KWZEdgeHashSet> nodeEdges;
    KWZEdgeHashMap<KWZElementSet> edgeElements;
    KWZNodeHashMap<KWZNodePtr> sideANodes;
    KWZNodeHashMap<KWZNodePtr> sideBNodes;
    KWZEdgeHashMap<KWZEdgePtr> sideAEdges;
    KWZEdgeHashMap<KWZEdgePtr> sideBEdges;
    KWZEdgeHashMap<KWZEdgePtr> sideAEdgeSources;
    KWZEdgeHashMap<KWZEdgePtr> sideBEdgeSources;
    KWZEdgeHashMap<KWZEdgePtr> edgeExtrusions;
    KWZElementHashMap<KWZElementPtr> elementExtrusions;
    KWZEdgeHashSet extrusionEdgeSet;
    KWZElementSet extrusionElementSet;
    KWZNodeSet duplicateNodes;
    KWZEdgeHashSet duplicatedChainEdges;
    KWZEdgeHashSet splitNonManifoldEdges;
    KWZEdgeHashSet bridgeEdges;
    KWZNodeHashMap<KWZNodeList> nodeDuplicates;
    KWZEdgeHashMap<KWZEdgeList> chainEdgeDuplicates;
    KWZEdgeHashMap<KWZEdgeList> nonManifoldEdgeReplacements;
    ElementRewriteList rewriteRecords;
    KWZEdgeHashSet freedEdges;
};

#endif
