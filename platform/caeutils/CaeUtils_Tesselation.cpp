#include "CaeUtils_Tesselation.h"

namespace TYX::CaeUtils {

Tesselation::Tesselation(const std::vector<double>& coordinates, const std::vector<int>& triangles,
                         const std::vector<int>*)
    : m_adCoordinates(coordinates), m_aiTriangles(triangles)
{
}

}  // namespace TYX::CaeUtils
