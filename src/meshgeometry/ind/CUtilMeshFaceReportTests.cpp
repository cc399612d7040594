// The sized hard points the meshed-face report asks for; not in this build yet.
#include "CUtilMeshFace.h"
#include "qor_error.h"

int CUtilMeshFace::collectSizedHardPoints(IMeshFace* /*face*/, std::vector<int>& /*ids*/,
                                          std::vector<double>& /*points*/, std::vector<double>& /*firstSizes*/,
                                          std::vector<double>& /*secondSizes*/)
{
    QOR_NOT_YET_BUILT();
}
