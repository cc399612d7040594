// A triangle or quadrilateral of the acoustic mesh kit: its nodes in
// boundary order, optionally its edges, a label and a process-wide serial
// number by which ordered containers sort elements.
#ifndef QOR_KWZNIB3DELEMENT_H
#define QOR_KWZNIB3DELEMENT_H

#include "KWZNIB3DEdge.h"

#include <set>
#include <vector>

class KWZNIB3DElement : public KWZCftRefCnt {
public:
    KWZNIB3DElement(int label, const KWZNodeList& nodes, const KWZEdgeList& edges);
    // An element without edges and without label (label 0).
    explicit KWZNIB3DElement(const KWZNodeList& nodes);
    ~KWZNIB3DElement() override;
    KWZNIB3DElement(const KWZNIB3DElement&) = delete;
    KWZNIB3DElement& operator=(const KWZNIB3DElement&) = delete;

    KWZNodeList GetNodes() const { return nodes; }
    KWZEdgeList GetEdges() const { return edges; }
    // Position of the node in the node list, -1 when absent.
    int GetNodeIndex(const KWZNodePtr& node) const;
    // The three nodes spanning the element's plane at the node: a triangle's
    // nodes in stored order; a quadrilateral's previous node, the node and
    // the next node; empty otherwise.
    KWZNodeList GetCornerNodes(const KWZNodePtr& node) const;
    // (K1 - K0) x (K2 - K0) over the corner nodes, not normalised.
    KWZVec3 GetCornerNormal(const KWZNodePtr& node) const;
    // Triangle: a new node at the midpoint of the opposite side;
    // otherwise the existing diagonal node.
    KWZNodePtr GetOppositePoint(const KWZNodePtr& node) const;
    // Some edge of the list has the same first and second node.
    bool HasEdge(const KWZNIB3DEdge& edge) const;
    void ReverseNodes();
    void ReplaceNode(const KWZNodePtr& oldNode, const KWZNodePtr& newNode);
    void ReplaceEdge(const KWZEdgePtr& oldEdge, const KWZEdgePtr& newEdge);
    // The point common to the corner planes of this element at a, of eb at
    // b and of ec at c; empty (with one line on standard output) when the
    // planes are nearly dependent.
    KWZNodePtr IntersectThreePlanes(const KWZNodePtr& a, const KWZNIB3DElement& eb, const KWZNodePtr& b,
                                    const KWZNIB3DElement& ec, const KWZNodePtr& c, double tol) const;
    // The corner triangle of this element at a and that of eb at b intersect.
    bool Intersects(const KWZNodePtr& a, const KWZNIB3DElement& eb, const KWZNodePtr& b, double tol) const;

    // The serial the next element will take (the counter only grows).
    static int NextSerial();

    unsigned char visited = 0;
    // The side of the shell an extruded copy stands on: +1 the side the
    // shell's normals point to, -1 the other, 0 no copy (walls, fills).
    signed char extrusionSide = 0;
    KWZNodeList nodes;
    KWZEdgeList edges;
    int label;
    const int serial;
};

using KWZElementPtr = KWZCftPtr<KWZNIB3DElement>;
using KWZElementList = std::vector<KWZElementPtr>;

// Makes an element from its node list and returns the only handle on it.
KWZElementPtr KWZMakeElement(const KWZNodeList& nodes);

// Orders element handles by serial (empty handles first).
struct KWZElementSerialLess {
    bool operator()(const KWZElementPtr& a, const KWZElementPtr& b) const
    {
        const int sa = a ? a->serial : -1;
        const int sb = b ? b->serial : -1;
        return sa < sb;
    }
};
using KWZElementSet = std::set<KWZElementPtr, KWZElementSerialLess>;

#endif
