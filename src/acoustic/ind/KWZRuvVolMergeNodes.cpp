// Merging two or three side copies into one node.
#include "KWZRuvVolMesh.h"

#include "qor_error.h"

void KWZRuvVolMesh::Merge2Nodes(const KWZNodePtr&, MergeRecord&, MergeRecord&, KWZRuvVolProgressReporter*, double)
{
    QOR_NOT_YET_BUILT();
}
void KWZRuvVolMesh::TakeEdgesFromElement(MergeRecord&) { QOR_NOT_YET_BUILT(); }
void KWZRuvVolMesh::Merge3Nodes(const KWZNodePtr&, MergeRecord&, MergeRecord&, MergeRecord&,
                                KWZRuvVolProgressReporter*, double)
{
    QOR_NOT_YET_BUILT();
}
void KWZRuvVolMesh::MakeCornerElement(MergeRecord&) { QOR_NOT_YET_BUILT(); }
