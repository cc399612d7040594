#include "qorMirloHexSweepMesher.h"

#include "qor_error.h"

qorMirloHexSweepMesher* qorMirloHexSweepMesher::getInstance()
{
    QOR_NOT_YET_BUILT();
}

// No instance can exist before getInstance makes one.
void qorMirloHexSweepMesher::releaseInstance() {}

IMeshVolume* qorMirloHexSweepMesher::getSweepVolume() { QOR_NOT_YET_BUILT(); }

bool qorMirloHexSweepMesher::meshesSourcesFirst() { QOR_NOT_YET_BUILT(); }
