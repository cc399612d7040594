// Face-side check of discontinuity soft points on its edges.
#include "CUtilMeshFace.h"

bool CUtilMeshFace::rejectDiscontinuityPoints(IMeshFace*, const std::vector<std::array<double, 3>>&, double)
{
    return false;
}
