// Searches over a tessellation: inside and distance tests, box subsets,
// normals and centroids.
#include "CaeUtils_Tesselation.h"

#include "qor_error.h"

namespace TYX::CaeUtils {

struct Tesselation::SearchTree {};

Tesselation Tesselation::FromNodeIds(const std::vector<double>&, const std::vector<int>&, const std::vector<int>&)
{
    QOR_NOT_YET_BUILT();
}

const Tesselation::SearchTree& Tesselation::searchTree() const { QOR_NOT_YET_BUILT(); }
bool Tesselation::IsInside(const double[3], double) const { QOR_NOT_YET_BUILT(); }
bool Tesselation::IsWithinDistance(const double[3], double) const { QOR_NOT_YET_BUILT(); }
Tesselation Tesselation::CreateSubset(const double[3], const double[3]) const { QOR_NOT_YET_BUILT(); }
void Tesselation::ComputeFacetNormals(std::vector<double>&) const { QOR_NOT_YET_BUILT(); }
void Tesselation::ComputeFacetCentroids(std::vector<double>&) const { QOR_NOT_YET_BUILT(); }
void Tesselation::ComputeNodeNormals(std::vector<double>&) const { QOR_NOT_YET_BUILT(); }

}  // namespace TYX::CaeUtils
