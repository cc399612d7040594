// Remesh run, output extraction and write-back: not built yet (code 3).
#include "CaeUtils_Tesselation.h"
#include "qorVorbRemesherDriver.h"
#include "qor_error.h"

// The body has no return statement, so control must not come back from the macro: falling off the
// end of a function with an int result is undefined behaviour.
int qorVorbRemesherDriver::runRemesher(bool)
{
    QOR_NOT_YET_BUILT();
}

int qorVorbRemesherDriver::applyRemeshSettings()
{
    QOR_NOT_YET_BUILT();
}

void qorVorbRemesherDriver::printMeshSummary(const char*, const PXB_MeshToolkit::SurfaceMesh&) const
{
    QOR_NOT_YET_BUILT();
}

void qorVorbRemesherDriver::collectDegenerateFaces(const PXB_MeshToolkit::SurfaceMesh&, std::set<unsigned>&) const
{
    QOR_NOT_YET_BUILT();
}

// The caller owns the tessellation it gets, through the unique_ptr. Both id vectors are non-const
// references, so the caller supplies them and they can carry results back.
std::unique_ptr<TYX::CaeUtils::Tesselation> qorVorbRemesherDriver::toTessellation(
    const PXB_MeshToolkit::SurfaceMesh&, std::vector<unsigned>&, std::vector<unsigned>&) const
{
    QOR_NOT_YET_BUILT();
}

void qorVorbRemesherDriver::extractInputElements(const std::vector<double>&, double&, std::map<unsigned, unsigned>&,
                                                 std::set<unsigned>&)
{
    QOR_NOT_YET_BUILT();
}

int qorVorbRemesherDriver::extractOutputMesh()
{
    QOR_NOT_YET_BUILT();
}

int qorVorbRemesherDriver::collectOutputMesh(const std::vector<IMeshFace*>&)
{
    QOR_NOT_YET_BUILT();
}
