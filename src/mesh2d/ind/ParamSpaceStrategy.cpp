#include "ParamSpaceStrategy.h"

#include "IMeshFace.h"
#include "ITriangleMap.h"

ParamSpaceStrategy::ParamSpaceStrategy(IMeshFace* face) : m_pzMap(face ? face->getTriangleMap() : nullptr)
{
    m_zSnapshot.take(m_pzMap);
}

int ParamSpaceStrategy::mapToPlane(double x, double y, double z, double* u, double* v)
{
    if (m_pzMap == nullptr) {
        *u = *v = 0.0;
        return 1;
    }
    const double point[3] = {x, y, z};
    double uv[2] = {0.0, 0.0};
    m_pzMap->ProjectPointTo2D(point, uv, 0);
    *u = uv[0];
    *v = uv[1];
    return 0;
}

int ParamSpaceStrategy::mapToSpace(double u, double v, double* x, double* y, double* z, int interpolation)
{
    if (m_pzMap == nullptr) {
        *x = *y = *z = 0.0;
        return 1;
    }
    double point[3] = {0.0, 0.0, 0.0};
    m_pzMap->Interpolate2d(u, v, 1, point, interpolation);
    *x = point[0];
    *y = point[1];
    *z = point[2];
    return 0;
}
