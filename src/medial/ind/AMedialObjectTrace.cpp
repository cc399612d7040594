// The later stages of the medial axis build: coincident chains, edge
// tracing and vertex typing, the fold check and the stored result.
#include "AMedialObject.h"

#include "qor_error.h"

int AMedialObject::collapseCoincidentChains(IntListMap& /*segmentNeighbours*/, IntListMap& /*coincidentNeighbours*/,
                                            std::vector<int>& /*segments*/, IntListMap& /*plainCoincident*/,
                                            IntListMap& /*repCoincident*/, IntListMap& /*cornerCoincident*/,
                                            const std::vector<double>& /*medialPoints*/, const IntMap& /*clusterOf*/)
{
    QOR_NOT_YET_BUILT();
}

int AMedialObject::removeFromAdjacency(int /*triangle*/, IntListMap& /*adjacency*/) { QOR_NOT_YET_BUILT(); }

int AMedialObject::traceMedialEdges(IntListMap& /*segmentNeighbours*/, IntListMap& /*edgePairs*/,
                                    IntListMap& /*edgeTrianglesOf*/, IntListMap& /*jjEdges*/, IntListMap& /*jcEdges*/,
                                    IntListMap& /*ccEdges*/, IntListMap& /*nnEdges*/, IntListMap& /*junctionJJEdges*/,
                                    IntListMap& /*cornerCCEdges*/, IntListMap& /*normalLoopEdges*/,
                                    IntListMap& /*vertexEdges*/, IntMap& /*edgeKinds*/, IntMap& /*vertexKinds*/,
                                    const std::vector<int>& /*segments*/, std::vector<int>& /*vertexList*/,
                                    std::vector<int>& /*cornerList*/, const std::vector<int>& /*boundarySideCounts*/,
                                    const IntMap& /*clusterOf*/)
{
    QOR_NOT_YET_BUILT();
}

int AMedialObject::retypeVerticesByDegree(std::vector<int>& /*cornerList*/, std::vector<int>& /*repList*/,
                                          std::set<int>& /*cornerSet*/, std::set<int>& /*repSet*/,
                                          IntMap& /*vertexKinds*/, IntMap& /*edgeKinds*/, IntListMap& /*vertexEdges*/,
                                          IntListMap& /*edgePairs*/, IntListMap& /*jjEdges*/, IntListMap& /*jcEdges*/,
                                          IntListMap& /*ccEdges*/, IntListMap& /*junctionJJEdges*/,
                                          IntListMap& /*cornerCCEdges*/)
{
    QOR_NOT_YET_BUILT();
}

bool AMedialObject::hasFoldedEdge(const IntListMap& /*jjEdges*/, const std::vector<double>& /*medialPoints*/)
{
    QOR_NOT_YET_BUILT();
}

int AMedialObject::storeMedialResult(
    const std::vector<double>& /*medialPoints*/, const DoubleListMap& /*triangleCentres*/,
    const DoubleMap& /*triangleWidths*/, const IntListMap& /*edgePairs*/, const IntListMap& /*edgeTrianglesOf*/,
    const IntListMap& /*jjEdges*/, const IntListMap& /*jcEdges*/, const IntListMap& /*ccEdges*/,
    const IntListMap& /*nnEdges*/, IntMap& /*edgeKinds*/, IntMap& /*vertexKinds*/, const IntListMap& /*vertexEdges*/,
    IntListMap& /*junctionJJEdges*/, const std::vector<int>& /*vertexList*/, const std::vector<int>& /*cornerList*/,
    const std::vector<int>& /*repList*/, const std::unordered_set<int>& /*obtuseCorners*/,
    const DoubleListMap& /*edgeLengths*/, const DoubleMap& /*edgeMeanWidths*/,
    const DoubleMap& /*edgeWidthVariances*/, const DoubleListMap& /*footPoints*/,
    const DoubleListMap& /*junctionBoundaryPoints*/, const IntListMap& /*sideNodePairs*/,
    const IntListMap& /*boundaryNodeNeighbours*/, const IntMap& /*boundaryEdgeMap*/)
{
    QOR_NOT_YET_BUILT();
}
