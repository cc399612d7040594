// Contour rings around mapped holes: ring paving, segments near a loop,
// nearest approach, gap sizing, ring imprinting and clocking.
#include "qorSmartBoundarySeeder.h"

#include "qor_error.h"

int qorSmartBoundarySeeder::paveNextRing(IMeshFace* /*face*/, int /*loopIndex*/, int /*loopCount*/,
                                         std::vector<CPassContourloop*> /*loops*/)
{
    QOR_NOT_YET_BUILT();
}

int qorSmartBoundarySeeder::collectSegmentsNearLoop(IMeshFace* /*face*/, int /*n*/, const double* /*x*/,
                                                    const double* /*y*/, const double* /*z*/, const double* /*u*/,
                                                    const double* /*v*/, double /*distance*/, IMeshLoop* /*other*/,
                                                    int /*sideFlag*/, int* /*overlap*/, int* /*segmentCount*/,
                                                    std::vector<int>* /*pairs*/, std::vector<double>& /*records*/)
{
    QOR_NOT_YET_BUILT();
}

int qorSmartBoundarySeeder::findNearestApproach(IMeshFace* /*face*/, int /*imprint*/, int /*segmentCount*/,
                                                const int* /*pairs*/, const double* /*records*/,
                                                double /*distance*/, int* /*index*/, double* /*point*/,
                                                IMeshEdge** /*edge*/, IMeshLoop* /*other*/)
{
    QOR_NOT_YET_BUILT();
}

int qorSmartBoundarySeeder::sizeMappedHoleGaps(IMeshFace* /*face*/) { QOR_NOT_YET_BUILT(); }

int qorSmartBoundarySeeder::imprintMappedHoleRings(IMeshFace* /*face*/) { QOR_NOT_YET_BUILT(); }

int qorSmartBoundarySeeder::clockMappedHoles(IMeshFace* /*face*/) { QOR_NOT_YET_BUILT(); }

void qorSmartBoundarySeeder::clockHoleToFaceDirection(IMeshFace* /*face*/, int /*holeIndex*/,
                                                      int /*ringNodeCount*/, std::vector<double> /*u*/,
                                                      std::vector<double> /*v*/, double /*fraction*/)
{
    QOR_NOT_YET_BUILT();
}

void qorSmartBoundarySeeder::rotateLoopStartVertex(IMeshLoop* /*loop*/, double /*offset*/) { QOR_NOT_YET_BUILT(); }

void qorSmartBoundarySeeder::computeLoopStartVertexOffset(IMeshFace* /*face*/) { QOR_NOT_YET_BUILT(); }

void qorSmartBoundarySeeder::segmentAngleOffset(const double* /*start*/, const double* /*end*/,
                                                const double* /*point*/, IMeshEdge* /*edge*/,
                                                double /*loopLength*/, double* /*offset*/, double* /*angle*/)
{
    QOR_NOT_YET_BUILT();
}
