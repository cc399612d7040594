// Face records and the mesher's loading and read-back: not built yet.
#include "qorBackgroundMesher.h"
#include "qor_error.h"

// The bodies here consist of QOR_NOT_YET_BUILT() alone and leave their parameters unnamed, so no
// argument is read and no member is touched. The first group covers the record the mesher keeps
// for one face, and the second covers loading, stage entry and read-back in the mesher itself. The
// second group calls on the first: loading fills a face record, and read-back asks it for boundary
// edges, node parameters and seam partners.
bool qorBGFaceMesh::load(int, int&) { QOR_NOT_YET_BUILT(); }
bool qorBGFaceMesh::loadTessellation() { QOR_NOT_YET_BUILT(); }
bool qorBGFaceMesh::loadSeams(int&) { QOR_NOT_YET_BUILT(); }
bool qorBGFaceMesh::locatePoint(const qorBGPoint&, int, qorBGUV&) const { QOR_NOT_YET_BUILT(); }
void qorBGFaceMesh::setNodeUV(int, const qorBGUV&) { QOR_NOT_YET_BUILT(); }
// getFaceMesh asks this for the boundary nodes of a face and gives up as soon as one of them
// yields false.
bool qorBGFaceMesh::getNodeUV(int, qorBGUV&) const { QOR_NOT_YET_BUILT(); }
bool qorBGFaceMesh::findSegmentTriangle(const qorBGIdPair&, int&) const { QOR_NOT_YET_BUILT(); }
void qorBGFaceMesh::setEdgeStatus(int, int) { QOR_NOT_YET_BUILT(); }
// isSharedSeamSecondSide compares this status with 4, so that value has to keep its meaning here.
int qorBGFaceMesh::getEdgeStatus(int, bool*) const { QOR_NOT_YET_BUILT(); }
bool qorBGFaceMesh::isSharedSeamEdge(int) const { QOR_NOT_YET_BUILT(); }
std::vector<int> qorBGFaceMesh::getSharedSeamEdges() const { QOR_NOT_YET_BUILT(); }
std::vector<int> qorBGFaceMesh::getSeamSecondSides(bool) const { QOR_NOT_YET_BUILT(); }
// getBackgroundMesh reads the last argument as an orientation: below 1 means that the two node
// lists run in opposite directions.
bool qorBGFaceMesh::getSeamPartner(int, int&, int&) const { QOR_NOT_YET_BUILT(); }
std::vector<int> qorBGFaceMesh::getSeamVertexIds() const { QOR_NOT_YET_BUILT(); }
// A reference is returned, so the record behind it has to outlive the call.
const qorBGSeamVertex& qorBGFaceMesh::getSeamVertex(int) const { QOR_NOT_YET_BUILT(); }
bool qorBGFaceMesh::getSeamVertexPartner(int, int&) const { QOR_NOT_YET_BUILT(); }
void qorBGFaceMesh::getEdgesAndEndVertices(std::vector<int>&, std::vector<int>&, bool) const { QOR_NOT_YET_BUILT(); }
const std::vector<int>& qorBGFaceMesh::getEdgeNodeIds(int) const { QOR_NOT_YET_BUILT(); }
const std::vector<qorBGUV>& qorBGFaceMesh::getEdgeUVs(int) const { QOR_NOT_YET_BUILT(); }
std::pair<int, int> qorBGFaceMesh::getEdgeEndVertices(int) const { QOR_NOT_YET_BUILT(); }

// This member and the ones below it are also defined in qorBackgroundMesher.cpp. The
// one-definition rule lets a program link only one of the two files.
bool qorBackgroundMesher::loadFaces(const std::vector<int>&) { QOR_NOT_YET_BUILT(); }
bool qorBackgroundMesher::meshEdges(double, double, double, double, bool, double, bool, double, bool)
{
    QOR_NOT_YET_BUILT();
}
bool qorBackgroundMesher::meshFaces() { QOR_NOT_YET_BUILT(); }
bool qorBackgroundMesher::getBackgroundMesh(const int*, int, std::vector<int>&, std::vector<int>&,
                                            std::vector<std::array<int, 3>>&, std::vector<qorBGPoint>&)
{
    QOR_NOT_YET_BUILT();
}
bool qorBackgroundMesher::getFaceMesh(int, std::vector<int>&, std::vector<int>&, std::vector<std::array<int, 3>>*,
                                      std::vector<qorBGUV>*, std::vector<qorBGPoint>*) const
{
    QOR_NOT_YET_BUILT();
}
bool qorBackgroundMesher::isSharedSeamSecondSide(int, int) const { QOR_NOT_YET_BUILT(); }
bool qorBackgroundMesher::getEdgeNodeChain(int, int, std::vector<int>&) const { QOR_NOT_YET_BUILT(); }
bool qorBackgroundMesher::getFaceMeshCounts(int, int*, int*) const { QOR_NOT_YET_BUILT(); }
bool qorBackgroundMesher::getFaceBoundaryIds(int, std::vector<int>&, std::vector<int>&) const { QOR_NOT_YET_BUILT(); }
int qorBackgroundMesher::getVertexNode(int) const { QOR_NOT_YET_BUILT(); }
bool qorBackgroundMesher::hasVertexNode(int) const { QOR_NOT_YET_BUILT(); }
bool qorBackgroundMesher::getEdgeNodeCount(int, int*) const { QOR_NOT_YET_BUILT(); }
const qorBGFaceMesh* qorBackgroundMesher::findFaceRecord(int) const { QOR_NOT_YET_BUILT(); }
void qorBackgroundMesher::printOptions() const { QOR_NOT_YET_BUILT(); }
