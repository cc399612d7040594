// Split of the volumizer mesh into consistently oriented domains.
#include "KWZRuvVolMesh.h"

#include "qor_error.h"

void KWZRuvVolMesh::SetThickness(double) { QOR_NOT_YET_BUILT(); }
void KWZRuvVolMesh::SplitMeshInDomains(KWZRuvVolProgressReporter*) { QOR_NOT_YET_BUILT(); }
bool KWZRuvVolMesh::HaveOppositeEdgeDirections(const KWZEdgePtr&, const KWZElementPtr&, const KWZElementPtr&)
{
    QOR_NOT_YET_BUILT();
}
