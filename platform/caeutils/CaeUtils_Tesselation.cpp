#include "CaeUtils_Tesselation.h"

#include <cstddef>

namespace TYX::CaeUtils {

Tesselation::Tesselation(const std::vector<double>& coordinates, const std::vector<int>& triangles,
                         const std::vector<int>*)
    : m_adCoordinates(coordinates), m_aiTriangles(triangles)
{
}

Tesselation::Tesselation(int numNodes, const double* coordinates, int numTriangles, const int* triangles)
{
    if (numNodes > 0 && coordinates != nullptr)
        m_adCoordinates.assign(coordinates, coordinates + 3 * static_cast<std::size_t>(numNodes));
    if (numTriangles > 0 && triangles != nullptr)
        m_aiTriangles.assign(triangles, triangles + 3 * static_cast<std::size_t>(numTriangles));
}

}  // namespace TYX::CaeUtils
