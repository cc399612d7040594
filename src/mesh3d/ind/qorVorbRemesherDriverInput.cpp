// Hand-over of the remesher's input: surface meshes and host faces' facets.
#include "qorVorbRemesherDriver.h"
#include "qor_error.h"

int qorVorbRemesherDriver::sendMeshToRemesher(const std::vector<int>&, const std::vector<double>&,
                                              const std::vector<unsigned>&, const std::vector<unsigned>&,
                                              const std::vector<unsigned>&, const std::vector<unsigned>&,
                                              const std::vector<unsigned>&)
{
    QOR_NOT_YET_BUILT();
}

int qorVorbRemesherDriver::sendSurfaceMeshToRemesher(unsigned int, unsigned int*, double*, unsigned int,
                                                     unsigned int*, unsigned int, unsigned int*, unsigned int,
                                                     unsigned int*, unsigned int*, unsigned int*, unsigned int,
                                                     unsigned int*, unsigned int, unsigned int*)
{
    QOR_NOT_YET_BUILT();
}

int qorVorbRemesherDriver::checkInputNormals()
{
    QOR_NOT_YET_BUILT();
}

void qorVorbRemesherDriver::addElementSizeOnMesh(unsigned, double, double)
{
    QOR_NOT_YET_BUILT();
}

void qorVorbRemesherDriver::addSurfaceControlOnMesh(unsigned, const qorRemeshParameters&)
{
    QOR_NOT_YET_BUILT();
}

int qorVorbRemesherDriver::sendTessellationToRemesher(const std::vector<IMeshFace*>&)
{
    QOR_NOT_YET_BUILT();
}

unsigned qorVorbRemesherDriver::appendTopologyId(int)
{
    QOR_NOT_YET_BUILT();
}

void qorVorbRemesherDriver::addBoundingVolumeControlsOfFaces(const std::vector<IMeshFace*>&)
{
    QOR_NOT_YET_BUILT();
}

void qorVorbRemesherDriver::setBoundingVolumeControls(const std::set<TYX::CaeQor::qorBoundingVolumeData>&)
{
    QOR_NOT_YET_BUILT();
}
