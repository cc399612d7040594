#include "CMeshVolume.h"

int CMeshVolume::loadFrozenData() { QOR_NOT_YET_BUILT(); }
void CMeshVolume::reportFrozenStatus(int) { QOR_NOT_YET_BUILT(); }
void CMeshVolume::removeStrayNodes() { QOR_NOT_YET_BUILT(); }
void CMeshVolume::removeOrphanNodes() { QOR_NOT_YET_BUILT(); }
void CMeshVolume::removeStrayNodesUsingHashTable() { QOR_NOT_YET_BUILT(); }
