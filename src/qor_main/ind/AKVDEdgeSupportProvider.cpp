#include "AKVDEdgeSupportProvider.h"

#include "qor_error.h"

int AKVDEdgeSupportProvider::queryPatchId() const { QOR_NOT_YET_BUILT(); }
bool AKVDEdgeSupportProvider::isProviderEdge(int) const { QOR_NOT_YET_BUILT(); }
int AKVDEdgeSupportProvider::queryNumEdgeNodes(int) const { QOR_NOT_YET_BUILT(); }
int AKVDEdgeSupportProvider::queryEdgeNodes(int, int*, double*, double*) const { QOR_NOT_YET_BUILT(); }
bool AKVDEdgeSupportProvider::queryEdgeSizeRecord(int, KVDEdgeSizeRecord&) const { QOR_NOT_YET_BUILT(); }
int AKVDEdgeSupportProvider::loadHoleEdgeSizes(int, const int*, const QOR_TzLocalMappedHoleData&)
{
    QOR_NOT_YET_BUILT();
}
int AKVDEdgeSupportProvider::findConvexHoleEdges(int, const int*) { QOR_NOT_YET_BUILT(); }
int AKVDEdgeSupportProvider::loadFrozenBoundaryEdges(int, const int*, const QOR_TzBoundaryFrozenElementEdgeData&)
{
    QOR_NOT_YET_BUILT();
}
void AKVDEdgeSupportProvider::addHoleEdge(int, double) { QOR_NOT_YET_BUILT(); }
bool AKVDEdgeSupportProvider::isHoleEdge(int) const { QOR_NOT_YET_BUILT(); }
void AKVDEdgeSupportProvider::setEdgeSizeRecord(int, const QOR_TzLocalMappedHoleData&) { QOR_NOT_YET_BUILT(); }
