// Curvature, input topology checks and feature-edge selection: not in this
// build yet (each answers code 3).
#include "AMeshPartitioner.h"

#include "qor_error.h"

// Gives members of ATriangulation and AMeshPartitioner a body made of the single macro
// QOR_NOT_YET_BUILT() from qor_error.h. The parameters are unnamed because no body reads them.
// Bodies with a result type have no return statement, so how they end rests on the macro.
int ATriangulation::computeDiscreteInvariantCurvature(bool)
{
    QOR_NOT_YET_BUILT();
}

void ATriangulation::computeMedialQuadricCreaseDirections()
{
    QOR_NOT_YET_BUILT();
}

bool ATriangulation::isEdgeConvex(int, double)
{
    QOR_NOT_YET_BUILT();
}

void AMeshPartitioner::computePrincipalComponentAxis()
{
    QOR_NOT_YET_BUILT();
}

void AMeshPartitioner::classifyInputEdges()
{
    QOR_NOT_YET_BUILT();
}

bool AMeshPartitioner::isEdgeOrientationConsistent(int)
{
    QOR_NOT_YET_BUILT();
}

void AMeshPartitioner::markInactiveEdges()
{
    QOR_NOT_YET_BUILT();
}

void AMeshPartitioner::markApplicationFeatureEdges()
{
    QOR_NOT_YET_BUILT();
}

void AMeshPartitioner::findUnconditionallyStrongFeatureEdges()
{
    QOR_NOT_YET_BUILT();
}

void AMeshPartitioner::buildFeatureNodes()
{
    QOR_NOT_YET_BUILT();
}
