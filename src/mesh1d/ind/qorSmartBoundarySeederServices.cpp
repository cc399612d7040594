// Seeding services for the multiblock decomposition and start locations on
// circular holes.
#include "qorSmartBoundarySeeder.h"

#include "qor_error.h"

int qorSmartBoundarySeeder::mergeSubEdgesOfFaces(int /*count*/, IMeshFace* const* /*faces*/) { QOR_NOT_YET_BUILT(); }

int qorSmartBoundarySeeder::seedCircularFace(IMeshFace* /*face*/) { QOR_NOT_YET_BUILT(); }

void qorSmartBoundarySeeder::setRoundFaceLoopIntervals(IMeshFace* face) { seedCircularFace(face); }

int qorSmartBoundarySeeder::collectBoundaryNodes(IMeshFace* /*face*/, std::vector<INode*>& /*nodes*/,
                                                 std::vector<double>& /*uv*/, int /*entityCount*/,
                                                 IMeshGeometry* const* /*entities*/, int* /*positions*/)
{
    QOR_NOT_YET_BUILT();
}

void qorSmartBoundarySeeder::findIdealStartVertices(IMeshFace* /*face*/, IMeshLoop* /*outer*/, IMeshLoop* /*hole*/,
                                                    int* /*count*/, int* /*edgeIds*/, std::vector<double>& /*points*/)
{
    QOR_NOT_YET_BUILT();
}

void qorSmartBoundarySeeder::findIdealStartVertexAlongAxis(IMeshFace* /*face*/, IMeshLoop* /*hole*/, int* /*edgeId*/,
                                                           std::vector<double>& /*points*/)
{
    QOR_NOT_YET_BUILT();
}

int qorSmartBoundarySeeder::findIdealStartVerticesFromCorners(IMeshFace* /*face*/, IMeshLoop* /*outer*/,
                                                              IMeshLoop* /*hole*/, int /*cornerCount*/,
                                                              const double* /*cornerUV*/, int* /*edgeIds*/,
                                                              std::vector<double>& /*points*/)
{
    QOR_NOT_YET_BUILT();
}
