// Unzipping a domain along its internal non-manifold edges.
#include "KWZRuvVolDomain.h"

#include "qor_error.h"

void KWZRuvVolDomain::UnzipNonManifoldEdges() { QOR_NOT_YET_BUILT(); }
double KWZRuvVolDomain::FoldAngle(const KWZElementPtr&, const KWZElementPtr&) { QOR_NOT_YET_BUILT(); }
bool KWZRuvVolDomain::ShareAnEdge(const KWZEdgeList&, const KWZEdgeList&) { QOR_NOT_YET_BUILT(); }
bool KWZRuvVolDomain::HasEdgeIn(const KWZEdgeList&, const KWZEdgeHashSet&) { QOR_NOT_YET_BUILT(); }
bool KWZRuvVolDomain::NodeSetsIntersect(const KWZNodeSet&, const KWZNodeSet&) { QOR_NOT_YET_BUILT(); }
bool KWZRuvVolDomain::HasNodeIn(const KWZNodeList&, const KWZNodeSet&) { QOR_NOT_YET_BUILT(); }
bool KWZRuvVolDomain::ContainsNodeRef(const KWZElementList&, const KWZElementPtr&) { QOR_NOT_YET_BUILT(); }
