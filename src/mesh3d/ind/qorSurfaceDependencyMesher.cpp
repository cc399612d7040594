#include "qorSurfaceDependencyMesher.h"

#include "qor_error.h"

namespace {
qorSurfaceDependencyMesher* theInstance = nullptr;
}

// The mesher holds no state of its own yet: until dependencies can be set it
// answers that none is set and marks no node.
qorSurfaceDependencyMesher* qorSurfaceDependencyMesher::getInstance()
{
    if (theInstance == nullptr)
        theInstance = new qorSurfaceDependencyMesher();
    return theInstance;
}

void qorSurfaceDependencyMesher::releaseInstance()
{
    delete theInstance;
    theInstance = nullptr;
}

void qorSurfaceDependencyMesher::setDependencyObject(QOR_TzFaceDependency* /*dependency*/)
{
    QOR_NOT_YET_BUILT();
}

bool qorSurfaceDependencyMesher::hasDependencyObject()
{
    return false;
}

int qorSurfaceDependencyMesher::queryNodeMark(INode* /*node*/)
{
    return 0;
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

// Without a dependency no node has a target.
INode* qorSurfaceDependencyMesher::getTargetNode(INode* /*masterNode*/)
{
    return nullptr;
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
