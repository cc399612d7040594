// Substitution of merged nodes for side copies, and the domain queries of
// the merge.
#include "KWZRuvVolMesh.h"

#include "qor_error.h"

void KWZRuvVolDomain::SubstituteEdge(const KWZEdgePtr&, const KWZEdgePtr&, const KWZNodePtr&, const KWZNodePtr&)
{
    QOR_NOT_YET_BUILT();
}
void KWZRuvVolDomain::SubstituteNode(const KWZNodePtr&, const KWZNodePtr&, const KWZNodePtr&) { QOR_NOT_YET_BUILT(); }
bool KWZRuvVolDomain::IsSideCopyOfNonManifoldEdge(const KWZEdgePtr&) { QOR_NOT_YET_BUILT(); }
bool KWZRuvVolDomain::IsSideCopyOf(const KWZEdgePtr&, const KWZEdgePtr&) { QOR_NOT_YET_BUILT(); }
KWZNodePtr KWZRuvVolDomain::GetSourceNode(const KWZNodePtr&, const KWZNodePtr&) { QOR_NOT_YET_BUILT(); }
KWZEdgePtr KWZRuvVolDomain::GetEdgeExtrusion(const KWZEdgePtr&) { QOR_NOT_YET_BUILT(); }
KWZElementPtr KWZRuvVolDomain::GetElementExtrusion(const KWZElementPtr&) { QOR_NOT_YET_BUILT(); }
bool KWZRuvVolDomain::IsDuplicatedChainEdge(const KWZEdgePtr&) const { QOR_NOT_YET_BUILT(); }
bool KWZRuvVolDomain::IsEdgeExtrusion(const KWZEdgePtr&, const KWZEdgePtr&) { QOR_NOT_YET_BUILT(); }
bool KWZRuvVolDomain::IsElementExtrusion(const KWZElementPtr&, const KWZElementPtr&) { QOR_NOT_YET_BUILT(); }
bool KWZRuvVolDomain::AreSideCopiesOfOneNode(const KWZNodePtr&, const KWZNodePtr&, const KWZNodePtr&)
{
    QOR_NOT_YET_BUILT();
}
void KWZRuvVolMesh::SubstituteMergedNodes(const KWZNodePtr&, MergeRecordList&, KWZRuvVolProgressReporter*)
{
    QOR_NOT_YET_BUILT();
}
bool KWZRuvVolMesh::IsDuplicatedChainEdge(const KWZEdgePtr&) const { QOR_NOT_YET_BUILT(); }
