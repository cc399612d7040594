#include "PolyContainerEigen.h"

#include <exception>

#include "EigenPolyContainer.h"

namespace TYX::PolyContainer {

IAbsPolyContainer* EigenPolyContainerAccess::createContainer(int facetCount, int nodesPerFacet, int nodeCount,
                                                             const int* facets, const int* nodeIds,
                                                             const double* xyz, int faceId)
{
    try {
        return new EigenPolyContainer(facetCount, nodesPerFacet, nodeCount, facets, nodeIds, xyz, faceId);
    } catch (const std::exception&) {
        return nullptr;
    }
}

void* EigenPolyContainerAccess::getFaceHandle(IAbsPolyContainer* container, int faceId, int)
{
    auto* own = dynamic_cast<EigenPolyContainer*>(container);
    return own && own->faceId() == faceId ? own->handle() : nullptr;
}

}  // namespace TYX::PolyContainer
