// Facet data of a face loaded as its frozen mesh; not in this build yet.
#include "CUtilMeshFace.h"
#include "qor_error.h"

int CUtilMeshFace::collectSizedHardPoints(IMeshFace* /*face*/, std::vector<int>& /*ids*/,
                                          std::vector<double>& /*points*/, std::vector<double>& /*firstSizes*/,
                                          std::vector<double>& /*secondSizes*/)
{
    QOR_NOT_YET_BUILT();
}

void CUtilMeshFace::resetFaceNodeSizes(IMeshFace* /*face*/)
{
    QOR_NOT_YET_BUILT();
}
