// Planar validity of elements and the tangent-plane inversion test.
#include "CaeUtils_MeshUtilities.h"

#include "qor_error.h"

namespace CaeUtils {

bool isElementInvalidInPlane(const MeshElement& /*element*/, const std::vector<MeshUV>& /*points*/,
                             double /*tolerance*/)
{
    QOR_NOT_YET_BUILT();
}

uint64_t countInvalidElements(const std::vector<MeshElement>& /*elements*/, const std::vector<uint64_t>& /*subset*/,
                              const std::vector<MeshUV>& /*points*/, double /*tolerance*/)
{
    QOR_NOT_YET_BUILT();
}

bool hasTangentPlaneInversion(const std::vector<MeshElement>& /*elements*/,
                              const std::vector<MeshPoint>& /*nodePositions*/)
{
    QOR_NOT_YET_BUILT();
}

}  // namespace CaeUtils
