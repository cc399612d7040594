#include "CUtilMeshEdge.h"

#include "qor_error.h"

// The edge utilities are not in this build yet.
bool CUtilMeshEdge::isShort(const IMeshEdge*)
{
    QOR_NOT_YET_BUILT();
}
