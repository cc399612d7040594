// Face tests that the meshed-face report asks; not in this build yet.
#include "CUtilMeshFace.h"
#include "qor_error.h"

bool CUtilMeshFace::hasBoundaryLayerEdgeControl(IMeshFace* /*face*/)
{
    QOR_NOT_YET_BUILT();
}

bool CUtilMeshFace::hasEdgeWithFaceRecordKind1(IMeshFace* /*face*/)
{
    QOR_NOT_YET_BUILT();
}

int CUtilMeshFace::collectSizedHardPoints(IMeshFace* /*face*/, std::vector<int>& /*ids*/,
                                          std::vector<double>& /*points*/, std::vector<double>& /*firstSizes*/,
                                          std::vector<double>& /*secondSizes*/)
{
    QOR_NOT_YET_BUILT();
}

int CUtilMeshFace::countDistinctNodes(IMeshFace* /*face*/)
{
    QOR_NOT_YET_BUILT();
}
