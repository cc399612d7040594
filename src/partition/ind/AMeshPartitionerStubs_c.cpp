// Feature paths and feature-edge pruning: not in this build yet (each
// answers code 3).
#include "AMeshPartitioner.h"

#include "qor_error.h"

// Fills the path-finding and pruning members of AMeshPartitioner with the macro
// QOR_NOT_YET_BUILT() alone. No mesh data is read or changed by statements of their own, and the
// parameters stay unnamed for that reason.
double AMeshPartitioner::closeOpenFeatureEdgesLocallyStrong()
{
    QOR_NOT_YET_BUILT();
}

void AMeshPartitioner::checkForShadowFeatureEdgesAtConcaveCorners()
{
    QOR_NOT_YET_BUILT();
}

void AMeshPartitioner::seedFeatureEdgesOnSmoothClosedSurface()
{
    QOR_NOT_YET_BUILT();
}

void AMeshPartitioner::closeApplicationFixedFeatureEdges()
{
    QOR_NOT_YET_BUILT();
}

// The double& and the two int& at the end are outputs beside the int result; nothing is assigned
// to them here.
int AMeshPartitioner::findNextFeatureEdge(int, int, double&, int, int&, int&)
{
    QOR_NOT_YET_BUILT();
}

double AMeshPartitioner::computeTurningAngle(int, int, int)
{
    QOR_NOT_YET_BUILT();
}

bool AMeshPartitioner::snapToClosestExistingFeatureNode(int, int, const std::vector<int>&, int&, int&)
{
    QOR_NOT_YET_BUILT();
}

int AMeshPartitioner::findBestAvailableDASeedToStartNewFeatureEdge(int, int&)
{
    QOR_NOT_YET_BUILT();
}

void AMeshPartitioner::startNewFeatureEdgePath(int, int)
{
    QOR_NOT_YET_BUILT();
}

bool AMeshPartitioner::isTerminalFeatureEdge(int)
{
    QOR_NOT_YET_BUILT();
}

bool AMeshPartitioner::isTerminalNode(int, int)
{
    QOR_NOT_YET_BUILT();
}

void AMeshPartitioner::findSeedEdgeOnPrincipalPlane(int&, int&, int)
{
    QOR_NOT_YET_BUILT();
}

int AMeshPartitioner::findBestSurrEdgeOrthogonalToSeed(int, int, const std::vector<int>&)
{
    QOR_NOT_YET_BUILT();
}

void AMeshPartitioner::pruneNonPhysicalTrianglesClosedByFeatureEdges()
{
    QOR_NOT_YET_BUILT();
}

// The bool matters to runStages, which rebuilds the feature edges when it is true.
bool AMeshPartitioner::markUnwantedScarSeamFeatureEdges()
{
    QOR_NOT_YET_BUILT();
}

bool AMeshPartitioner::pruneDanglingFeatureEdgeChains()
{
    QOR_NOT_YET_BUILT();
}

// The vector holds feature node indices in chain order, not mesh nodes.
bool AMeshPartitioner::measureVirtualEdgesJaggedness(const std::vector<int>&)
{
    QOR_NOT_YET_BUILT();
}

void AMeshPartitioner::rebuildFeatureEdgesAfterPruning()
{
    QOR_NOT_YET_BUILT();
}
