// Stand-ins for the patch's remesh results (ground truth, the mapping of the
// new mesh onto the input mesh and the reports of new nodes and elements)
// while their bodies are not in this build: each fails with code 3.  They are
// weak so that the real bodies replace them at link time; this file goes
// once those are in.
#include "AOrphanElementPatch.h"

#include "qor_error.h"

#define QOR_PENDING __attribute__((weak))

QOR_PENDING int AOrphanElementPatch::queryNumNewNodes() { QOR_NOT_YET_BUILT(); }
QOR_PENDING int AOrphanElementPatch::queryNewNodes(int*, double*, int*, int*, double*) { QOR_NOT_YET_BUILT(); }
QOR_PENDING int AOrphanElementPatch::queryNumNewElements() { QOR_NOT_YET_BUILT(); }
QOR_PENDING int AOrphanElementPatch::queryNewElements(int*, int*, int*, TYX::CaeQor::Element**, double*, int*)
{
    QOR_NOT_YET_BUILT();
}
QOR_PENDING int AOrphanElementPatch::queryFacePatchMesh(int, std::vector<int>&, std::vector<int>&,
                                                        std::vector<int>&, std::vector<int>&,
                                                        std::vector<double>&, std::vector<double>&)
{
    QOR_NOT_YET_BUILT();
}
QOR_PENDING int AOrphanElementPatch::computeGroundTruth() { QOR_NOT_YET_BUILT(); }
QOR_PENDING int AOrphanElementPatch::mapNewElements() { QOR_NOT_YET_BUILT(); }
QOR_PENDING int AOrphanElementPatch::mapNewNodes() { QOR_NOT_YET_BUILT(); }
