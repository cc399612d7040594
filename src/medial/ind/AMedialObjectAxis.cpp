// The medial axis build: medial points, clusters, raw segments and the
// attachment of coincident clusters.
#include "AMedialObject.h"

#include "qor_error.h"

int AMedialObject::compute2DMedialObject() { QOR_NOT_YET_BUILT(); }

double AMedialObject::triangleWidth(const double* /*p0*/, const double* /*p1*/, const double* /*p2*/,
                                    int& /*longestSide*/)
{
    QOR_NOT_YET_BUILT();
}

int AMedialObject::collapseToSpecialNodes(const IntListMap& /*specialLists*/, IntListMap& /*segmentNeighbours*/,
                                          const IntListMap& /*coincidentNeighbours*/, IntListMap& /*attachments*/,
                                          std::vector<int>& /*segments*/, const IntMap& /*clusterOf*/)
{
    QOR_NOT_YET_BUILT();
}

int AMedialObject::collapseToPlainNodes(const IntListMap& /*plainCoincident*/, IntListMap& /*segmentNeighbours*/,
                                        const IntListMap& /*coincidentNeighbours*/, IntListMap& /*attachments*/,
                                        std::vector<int>& /*segments*/, const std::set<int>& /*junctionReps*/,
                                        const std::set<int>& /*corners*/, const IntMap& /*clusterOf*/)
{
    QOR_NOT_YET_BUILT();
}

void AMedialObject::keepGraphVertices(std::vector<int>& /*cornerList*/, std::vector<int>& /*repList*/,
                                      const IntListMap& /*segmentNeighbours*/, std::vector<int>& /*vertexList*/)
{
    QOR_NOT_YET_BUILT();
}
