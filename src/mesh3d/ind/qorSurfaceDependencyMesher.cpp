#include "qorSurfaceDependencyMesher.h"

#include "qor_error.h"

qorSurfaceDependencyMesher* qorSurfaceDependencyMesher::getInstance()
{
    QOR_NOT_YET_BUILT();
}

// No instance can exist before getInstance makes one.
void qorSurfaceDependencyMesher::releaseInstance() {}

void qorSurfaceDependencyMesher::setDependencyObject(QOR_TzFaceDependency* /*dependency*/)
{
    QOR_NOT_YET_BUILT();
}

bool qorSurfaceDependencyMesher::hasDependencyObject()
{
    QOR_NOT_YET_BUILT();
}

IMeshEdge* qorSurfaceDependencyMesher::queryTargetEdge(IMeshEdge* /*masterEdge*/, bool* /*reversed*/)
{
    QOR_NOT_YET_BUILT();
}

IMeshFace* qorSurfaceDependencyMesher::queryMasterFace()
{
    QOR_NOT_YET_BUILT();
}

IMeshFace* qorSurfaceDependencyMesher::queryTargetFace()
{
    QOR_NOT_YET_BUILT();
}

INode* qorSurfaceDependencyMesher::getTargetNode(INode* /*masterNode*/)
{
    QOR_NOT_YET_BUILT();
}

int queryDependencyAffineTransformation(qorSurfaceDependencyMesher* /*mesher*/, double* /*matrix*/,
                                        double* /*translation*/)
{
    QOR_NOT_YET_BUILT();
}

int queryDependencyAffineTransformationErrors(qorSurfaceDependencyMesher* /*mesher*/, double& /*meanSquaredError*/,
                                              double& /*largestDistance*/)
{
    QOR_NOT_YET_BUILT();
}
