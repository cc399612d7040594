// Working state of one node extrusion of a domain, shared by the extrusion
// itself and the boundary corner fold repair that runs in its middle.
#ifndef QOR_KWZRUVVOLEXTRUSIONWORK_H
#define QOR_KWZRUVVOLEXTRUSIONWORK_H

#include "KWZRuvVolDomain.h"

#include <functional>
#include <map>
#include <utility>

struct KWZRuvVolExtrusionWork {
    // Everything the extrusion creates; folded into the domain at the end.
    KWZNodeSet newNodes;
    KWZEdgeHashSet newEdges;
    KWZElementSet newElements;
    // One edge object per node pair (lower address first), so that
    // neighbouring element copies share their offset edges.
    std::map<std::pair<KWZNIB3DNode*, KWZNIB3DNode*>, KWZEdgePtr> offsetEdges;

    // The table's edge over (a, b), created and entered when absent.
    KWZEdgePtr OffsetEdge(const KWZNodePtr& a, const KWZNodePtr& b)
    {
        std::pair<KWZNIB3DNode*, KWZNIB3DNode*> key(a.get(), b.get());
        if (std::less<KWZNIB3DNode*>()(key.second, key.first))
            std::swap(key.first, key.second);
        KWZEdgePtr& slot = offsetEdges[key];
        if (!slot)
            slot = KWZCftMake<KWZNIB3DEdge>(a, b);
        return slot;
    }
};

// The label of the next side wall or corner-repair triangle.
inline int KWZRuvVolNextSideLabel() { return KWZRuvVolDomain::sideElementCounter++ + 3000000; }

// A free edge of a domain: one element, and in none of the edge sets that
// mark where the sheet was cut open or meets another sheet.
bool KWZRuvVolIsFreeEdge(const KWZRuvVolDomain& domain, const KWZEdgePtr& edge);
bool KWZRuvVolIsSpecialEdge(const KWZRuvVolDomain& domain, const KWZEdgePtr& edge);

// Cuts the two crossing offset element copies at a boundary corner node of
// the domain at one common point; nothing when the node is no such corner.
void KWZRuvVolRepairBoundaryCorner(KWZRuvVolDomain& domain, KWZRuvVolExtrusionWork& work, const KWZNodePtr& node,
                                   double thickness, double tol);

#endif
