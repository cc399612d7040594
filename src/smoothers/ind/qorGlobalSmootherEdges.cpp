// Edge sweeps of the global smoother: constrained Laplacian smoothing of the
// interior nodes of free edges, projection back onto the edge curves, and
// relaxation of edges with segments shorter than the target size.
#include "qorGlobalSmoother.h"

#include "qor_error.h"

bool qorGlobalSmoother::runSmoothingPasses(int /*iterations*/) { QOR_NOT_YET_BUILT(); }

bool qorGlobalSmoother::smoothEdgeNodes(const std::vector<int>& /*edgeIds*/) { QOR_NOT_YET_BUILT(); }

bool qorGlobalSmoother::smoothEdgeBatch(const std::vector<int>& /*edgeIds*/) { QOR_NOT_YET_BUILT(); }

void EdgeMesh::buildSlideConstraints(const GlobalMesh& /*mesh*/) { QOR_NOT_YET_BUILT(); }

bool qorGlobalSmoother::projectEdgesToGeometry(const std::vector<int>& /*edgeIds*/) { QOR_NOT_YET_BUILT(); }

bool qorGlobalSmoother::relaxShortEdges(int /*iterations*/, std::vector<int>& /*edgeIds*/) { QOR_NOT_YET_BUILT(); }

bool qorGlobalSmoother::relaxShortEdgeList(const std::vector<int>& /*edgeIds*/, int /*iterations*/,
                                           std::vector<int>& /*relaxedEdgeIds*/)
{
    QOR_NOT_YET_BUILT();
}

void qorGlobalSmoother::splitEdgeIntoPieces(const EdgeMesh& /*edge*/,
                                            std::vector<std::pair<uint64_t, uint64_t>>& /*pieces*/)
{
    QOR_NOT_YET_BUILT();
}
