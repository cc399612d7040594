#include "FreeMeshStrategyChooser.h"

#include "qor_error.h"

FreeMeshStrategyChooser* FreeMeshStrategyChooser::getInstance()
{
    QOR_NOT_YET_BUILT();
}

// No instance can exist before getInstance makes one.
void FreeMeshStrategyChooser::releaseInstance() {}

ISpaceStrategy* FreeMeshStrategyChooser::chooseStrategy(IMeshFace*) { QOR_NOT_YET_BUILT(); }
