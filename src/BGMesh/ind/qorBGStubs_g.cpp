// Face stage of the background mesher: not built yet.
#include "qorBGFacePolygons.h"
#include "qorBackgroundMesher.h"
#include "qor_error.h"

// The bodies of the face stage consist of QOR_NOT_YET_BUILT() alone, so no argument is read and no
// output is written. The members belong to the mesher, while the loop and segment tests at the end
// are free functions on parameter-plane points. Control enters from meshFaces, which calls
// createFaceBoundaryNodes and then meshFace for each face id.
bool qorBackgroundMesher::createFaceBoundaryNodes(int) { QOR_NOT_YET_BUILT(); }
bool qorBackgroundMesher::createVertexNode(int) { QOR_NOT_YET_BUILT(); }
bool qorBackgroundMesher::createSeamCopies(int) { QOR_NOT_YET_BUILT(); }
// meshFaces gets here only after createFaceBoundaryNodes has returned true for the same face.
bool qorBackgroundMesher::meshFace(int) { QOR_NOT_YET_BUILT(); }
bool qorBackgroundMesher::computeBoundaryUVs(int) { QOR_NOT_YET_BUILT(); }
// The face record comes in as a non-const reference, so this step may write to it; the loop
// queries below are const members.
bool qorBackgroundMesher::computeEdgeNodeUVs(qorBGFaceMesh&, int, int, int, const std::vector<int>&,
                                             const std::vector<int>&, const std::vector<qorBGUV>&)
{
    QOR_NOT_YET_BUILT();
}
bool qorBackgroundMesher::getFaceLoops(int, std::vector<std::vector<int>>&,
                                       std::vector<std::vector<qorBGEdgeUse>>&) const
{
    QOR_NOT_YET_BUILT();
}
bool qorBackgroundMesher::splitLoopAtSeams(int, const std::vector<qorBGEdgeUse>&,
                                           std::vector<std::vector<qorBGEdgeUse>>&,
                                           std::vector<std::vector<int>>&) const
{
    QOR_NOT_YET_BUILT();
}
bool qorBackgroundMesher::appendLoopPolygon(qorBGFaceWork&, const std::vector<qorBGEdgeUse>&,
                                            const std::vector<int>&) const
{
    QOR_NOT_YET_BUILT();
}

// The tests from here on have external linkage, so each signature must match its declaration
// exactly and be defined once per program.
bool findOuterLoop(const std::vector<std::vector<qorBGUV>>&, int&, double&) { QOR_NOT_YET_BUILT(); }
bool findHolePoint(const std::vector<qorBGUV>&, qorBGUV&) { QOR_NOT_YET_BUILT(); }
bool loopsIntersect(const std::vector<std::vector<qorBGUV>>&) { QOR_NOT_YET_BUILT(); }
bool loopSelfIntersects(const std::vector<qorBGUV>&) { QOR_NOT_YET_BUILT(); }
bool loopPairsIntersect(const std::vector<std::vector<qorBGUV>>&) { QOR_NOT_YET_BUILT(); }
bool twoLoopsIntersect(const std::vector<qorBGUV>&, const std::vector<qorBGUV>&) { QOR_NOT_YET_BUILT(); }
bool seamChainsCrossLoops(const std::vector<std::vector<int>>&, const std::vector<std::vector<qorBGUV>>&,
                          const std::vector<std::vector<int>>&, const std::vector<std::vector<qorBGUV>>&)
{
    QOR_NOT_YET_BUILT();
}
bool seamChainsIntersect(const std::vector<std::vector<int>>&, const std::vector<std::vector<qorBGUV>>&)
{
    QOR_NOT_YET_BUILT();
}
bool segmentsIntersect(const qorBGUV&, const qorBGUV&, const qorBGUV&, const qorBGUV&) { QOR_NOT_YET_BUILT(); }
