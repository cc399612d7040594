#include "AMeshVolume.h"

void AMeshVolume::MarkTinyEdges() { QOR_NOT_YET_BUILT(); }

bool AMeshVolume::reportTetQuality(bool, bool, int, int*) { QOR_NOT_YET_BUILT(); }

int AMeshVolume::removeOrMarkSkinTet(SkinTetRecord*, int) { QOR_NOT_YET_BUILT(); }

bool canDeleteSkinTet(IElement*, std::vector<IElement*>&) { QOR_NOT_YET_BUILT(); }

void replaceFreeFacesOfTet(IElement*, const std::vector<IElement*>&) { QOR_NOT_YET_BUILT(); }
