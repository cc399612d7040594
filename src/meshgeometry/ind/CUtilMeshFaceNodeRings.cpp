#include "CUtilMeshFace.h"
#include "qor_error.h"

int CUtilMeshFace::getNodeOneRing(std::vector<INode*>& /*ring*/, std::vector<IElement*>& /*elements*/,
                                  bool* /*isBoundary*/, INode* /*node*/)
{
    QOR_NOT_YET_BUILT();
}

int CUtilMeshFace::getOrderedNodeRing(std::vector<int>& /*ring*/, std::vector<int>& /*elements*/, bool* /*open*/,
                                      int /*node*/, const qorIdSetTable& /*neighbours*/,
                                      const qorIdSetTable& /*nodeElements*/, const qorElementNodeTable& /*elementNodes*/)
{
    QOR_NOT_YET_BUILT();
}

bool CUtilMeshFace::computeAngleWeightedNodeNormal(const double* /*centre*/,
                                                   const std::vector<std::vector<double>>& /*ringPoints*/,
                                                   bool /*closed*/, double* /*normal*/)
{
    QOR_NOT_YET_BUILT();
}

double CUtilMeshFace::computeAreaWeightedNodeNormal(double* /*normal*/, const double* /*centre*/,
                                                    const std::vector<std::vector<double>>& /*ringPoints*/,
                                                    bool /*open*/)
{
    QOR_NOT_YET_BUILT();
}
