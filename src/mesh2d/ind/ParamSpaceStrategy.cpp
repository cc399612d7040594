/*
 * Maps between space and a face's parameter plane by passing each query to the face's triangle
 * map, fetched once in the constructor.
 */
#include "ParamSpaceStrategy.h"

#include "IMeshFace.h"
#include "ITriangleMap.h"

ParamSpaceStrategy::ParamSpaceStrategy(IMeshFace* face) : m_pzMap(face ? face->getTriangleMap() : nullptr)
{
    m_zSnapshot.take(m_pzMap);
}

int ParamSpaceStrategy::mapToPlane(double x, double y, double z, double* u, double* v)
{
    return projectToMapPlane(m_pzMap, x, y, z, u, v);
}

int ParamSpaceStrategy::mapToSpace(double u, double v, double* x, double* y, double* z, int interpolation)
{
    if (m_pzMap == nullptr) {
        *x = *y = *z = 0.0;
        return 1;
    }
    // Starting from zeros gives defined coordinates even if the interpolation writes none.
    double point[3] = {0.0, 0.0, 0.0};
    m_pzMap->Interpolate2d(u, v, 1, point, interpolation);
    *x = point[0];
    *y = point[1];
    *z = point[2];
    return 0;
}
