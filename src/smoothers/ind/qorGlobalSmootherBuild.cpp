// Construction of the global smoother's records: free and fixed faces and
// edges, seam node pairs, the face records and the merged global mesh.
#include "qorGlobalSmoother.h"

#include "qor_error.h"

bool qorGlobalSmoother::build(int /*count*/, IMeshFace* const* /*faces*/) { QOR_NOT_YET_BUILT(); }

bool qorGlobalSmoother::buildGlobalMesh(const qorMeshFaceSet& /*freeFaces*/, const qorMeshEdgeSet& /*freeEdges*/)
{
    QOR_NOT_YET_BUILT();
}

bool qorGlobalSmoother::collectFixedEdges(const qorMeshFaceSet& /*freeFaces*/, const qorMeshEdgeSet& /*freeEdges*/,
                                          qorMeshEdgeSet& /*fixedEdges*/)
{
    QOR_NOT_YET_BUILT();
}

bool qorGlobalSmoother::collectFixedFaces(const qorMeshFaceSet& /*freeFaces*/, const qorMeshEdgeSet& /*freeEdges*/,
                                          qorMeshFaceSet& /*fixedMeshFaces*/)
{
    QOR_NOT_YET_BUILT();
}

bool qorGlobalSmoother::pairSeamNodes(const std::vector<IMeshFace*>& /*faces*/,
                                      std::unordered_map<int, std::vector<int>>& /*masterToSlaves*/,
                                      std::unordered_map<int, int>& /*slaveToMasterNodeId*/)
{
    QOR_NOT_YET_BUILT();
}

bool qorGlobalSmoother::hasIncompleteElementData(IMeshFace* /*face*/) { QOR_NOT_YET_BUILT(); }

void qorGlobalSmoother::demoteInvalidFaces() { QOR_NOT_YET_BUILT(); }

bool qorGlobalSmoother::isParameterMeshConsistent(int /*faceId*/) { QOR_NOT_YET_BUILT(); }

bool qorGlobalSmoother::isSurfaceMeshUntangled(int /*faceId*/) { QOR_NOT_YET_BUILT(); }

void qorGlobalSmoother::completeParameterGaps() { QOR_NOT_YET_BUILT(); }
