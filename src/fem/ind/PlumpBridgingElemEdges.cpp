// Plumping the bridging element edges of a duplicate triangle pair is not
// part of this build yet: it fails with code 3.
#include "CUtilElementEdge.h"

#include "qor_error.h"

int CUtilElementEdge::PlumpBridgingElemEdges(const std::vector<IElement*>&, std::vector<IElement*>&)
{
    QOR_NOT_YET_BUILT();
}
