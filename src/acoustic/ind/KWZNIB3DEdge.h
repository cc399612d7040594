// An undirected edge of the acoustic mesh kit.  The node with the lower
// address is stored first, so edges over the same two nodes made in either
// direction hold the same first and second node.
#ifndef QOR_KWZNIB3DEDGE_H
#define QOR_KWZNIB3DEDGE_H

#include "KWZNIB3DNode.h"

#include <cstddef>
#include <vector>

class KWZNIB3DEdge : public KWZCftRefCnt {
public:
    KWZNIB3DEdge(const KWZNodePtr& a, const KWZNodePtr& b);
    ~KWZNIB3DEdge() override;
    KWZNIB3DEdge(const KWZNIB3DEdge&) = delete;
    KWZNIB3DEdge& operator=(const KWZNIB3DEdge&) = delete;

    KWZNodePtr GetFirstNode() const { return m_first; }
    KWZNodePtr GetSecondNode() const { return m_second; }
    // The stored nodes without taking a reference.
    const KWZNodePtr& First() const { return m_first; }
    const KWZNodePtr& Second() const { return m_second; }
    // The second node when the given node is the first, otherwise the first.
    KWZNodePtr GetOtherNode(const KWZNodePtr& node) const;
    double Length() const;

    // |d x e|^2 < tol, unnormalised, strict.
    bool IsParallel(const KWZNIB3DEdge& e, double tol) const;
    // Both nodes of e lie on this edge's line (every component of the cross
    // product below tol).
    bool IsCollinear(const KWZNIB3DEdge& e, double tol) const;
    // A new node at the midpoint of the closest points of the two segments.
    KWZNodePtr ClosestPointMidpoint(const KWZNIB3DEdge& e, double tol) const;
    // A new node where this edge's line meets the plane through b, c1, c2,
    // or at the midpoint of a and b (parallel line, or a point too far away
    // when checkDistances is set).
    KWZNodePtr IntersectPlane(const KWZVec3& a, const KWZVec3& b, const KWZVec3& c1, const KWZVec3& c2,
                              const KWZVec3& r, double dist, double tol, bool checkDistances, bool allThree) const;

    // Same first and same second node (by identity).
    bool SameNodes(const KWZNIB3DEdge& e) const { return m_first == e.m_first && m_second == e.m_second; }

private:
    KWZNodePtr m_first;
    KWZNodePtr m_second;
};

using KWZEdgePtr = KWZCftPtr<KWZNIB3DEdge>;
using KWZEdgeList = std::vector<KWZEdgePtr>;

// Edge order: first node's address, then second node's address.
struct KWZEdgeLess {
    bool operator()(const KWZEdgePtr& a, const KWZEdgePtr& b) const;
};
// Edge hash: the two nodes' serials, smaller first, mixed into one value.
struct KWZEdgeHash {
    std::size_t operator()(const KWZEdgePtr& e) const;
};
// Edge equality: the same first and the same second node.
struct KWZEdgeEqual {
    bool operator()(const KWZEdgePtr& a, const KWZEdgePtr& b) const;
};

#endif
