// Checks of a remesher output mesh: not built yet (code 3).
#include "qorVorbRemesherDriver.h"
#include "qor_error.h"

// The mesh is const, while the set and the vector are non-const references through which findings
// can reach the caller alongside the bool.
bool qorVorbRemesherDriver::CheckElementQuality(const PXB_MeshToolkit::SurfaceMesh&, bool, std::set<unsigned>&,
                                                std::vector<double>&)
{
    QOR_NOT_YET_BUILT();
}

bool qorVorbRemesherDriver::checkOverlaps(const PXB_MeshToolkit::SurfaceMesh&, const std::set<unsigned>&, bool,
                                          std::set<unsigned>&, std::vector<double>&)
{
    QOR_NOT_YET_BUILT();
}

bool qorVorbRemesherDriver::CheckSelfIntersections(const PXB_MeshToolkit::SurfaceMesh&, const std::set<unsigned>&,
                                                   double, bool, std::set<unsigned>&, std::vector<double>&)
{
    QOR_NOT_YET_BUILT();
}

void qorVorbRemesherDriver::ExtractIntersectionsFromRemesher(const PXB_MeshToolkit::SurfaceMesh&, bool,
                                                             std::set<unsigned>&, std::vector<double>&)
{
    QOR_NOT_YET_BUILT();
}

// The unsigned result needs a value on each path that returns; with no return statement here, the
// macro has to leave the function itself.
unsigned qorVorbRemesherDriver::findOverlaps(const PXB_MeshToolkit::SurfaceMesh&, const std::set<unsigned>&,
                                             std::vector<double>&, std::vector<unsigned>&, std::set<unsigned>&)
{
    QOR_NOT_YET_BUILT();
}

unsigned qorVorbRemesherDriver::findCollisions(const PXB_MeshToolkit::SurfaceMesh&, const std::set<unsigned>&, double,
                                               std::vector<double>&, std::vector<unsigned>&, std::set<unsigned>&)
{
    QOR_NOT_YET_BUILT();
}

void qorVorbRemesherDriver::addFailedElementsToOwner(unsigned, const std::set<unsigned>&, FailedOwnerMap&)
{
    QOR_NOT_YET_BUILT();
}

void qorVorbRemesherDriver::addFailedElementToOwner(unsigned, unsigned, FailedOwnerMap&)
{
    QOR_NOT_YET_BUILT();
}

void qorVorbRemesherDriver::reportFailedOwners(const char*, int, const FailedOwnerMap&)
{
    QOR_NOT_YET_BUILT();
}

// A free function, not a member. The bounds in the brackets are not enforced by the compiler: each
// array parameter is a plain pointer, so the caller must supply three doubles for each.
void segmentClosestPoints(double[3], double[3], double[3], const double[3], const double[3], const double[3],
                          const double[3])
{
    QOR_NOT_YET_BUILT();
}

// Each triangle is passed as a pointer to rows of three doubles, one row per corner; the two last
// arrays are writable and the distance is the return value.
double triangleDistance(const double[3][3], const double[3][3], double[3], double[3])
{
    QOR_NOT_YET_BUILT();
}

// The source is an iterator pair, so both iterators must belong to the same set.
void mergeIdSet(std::set<unsigned>&, std::set<unsigned>::const_iterator, std::set<unsigned>::const_iterator)
{
    QOR_NOT_YET_BUILT();
}
