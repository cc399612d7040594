/*
 * Makes the three kinds of container and hands out the parts of those already made. Callers hold
 * interface pointers, so each lookup casts back to the concrete class and answers null when the
 * pointer is null or of another class. The create methods turn any std::exception from
 * construction into null, so refused input and exhausted memory look alike to the caller. No
 * method here stores anything in the access object, so what a call answers depends on its
 * arguments alone.
 */
#include "PolyContainerEigen.h"

#include <exception>

#include "EigenPolyContainer.h"
#include "PatchPolyContainer.h"
#include "TrianglePolyContainer.h"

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

// The handle comes back only when faceId equals the id the container reports, so pairing a
// container with the wrong face gives null instead of another face's handle.
void* EigenPolyContainerAccess::getFaceHandle(IAbsPolyContainer* container, int faceId, int)
{
    auto* own = dynamic_cast<EigenPolyContainer*>(container);
    return own && own->faceId() == faceId ? own->handle() : nullptr;
}

IPolyContainer* EigenPolyContainerAccess::createContainer()
{
    try {
        return new PatchPolyContainer();
    } catch (const std::exception&) {
        return nullptr;
    }
}

IPolyContainerGroup* EigenPolyContainerAccess::getGroup(IPolyContainer* container, int index, int /*flag*/)
{
    auto* own = dynamic_cast<PatchPolyContainer*>(container);
    return own ? own->group(index) : nullptr;
}

IPolyContainerPolygons* EigenPolyContainerAccess::getPolygons(IPolyContainer* container)
{
    auto* own = dynamic_cast<PatchPolyContainer*>(container);
    return own ? own->polygons() : nullptr;
}

// Only three-node triangles are accepted. The coordinates are ignored, because grouping and loop
// building work from connectivity alone.
IPolyTriangleContainer* EigenPolyContainerAccess::createTriangleContainer(int triangleCount, int nodesPerTriangle,
                                                                         int nodeCount, const int* triangles,
                                                                         const int* nodeIds, const double*, int)
{
    if (nodesPerTriangle != 3)
        return nullptr;
    try {
        return new TrianglePolyContainer(triangleCount, nodeCount, triangles, nodeIds);
    } catch (const std::exception&) {
        return nullptr;
    }
}

IPolyContainerFace* EigenPolyContainerAccess::queryContainerGroup(IPolyTriangleContainer* container, int index, int)
{
    auto* own = dynamic_cast<TrianglePolyContainer*>(container);
    return own ? own->group(index) : nullptr;
}

IPolyLoopBuilder* EigenPolyContainerAccess::createLoopBuilder(IPolyTriangleContainer* container)
{
    auto* own = dynamic_cast<TrianglePolyContainer*>(container);
    return own ? own->loopBuilder() : nullptr;
}

}  // namespace TYX::PolyContainer
