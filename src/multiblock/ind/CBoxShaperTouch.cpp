#include "CBoxShaper.h"

#include "qor_error.h"

int CBoxShaper::fitTouchPointBoxes(IMeshFace*) { QOR_NOT_YET_BUILT(); }

int CBoxShaper::computeTouchPointBox(IMeshFace*, int, const double*, double*, double) { QOR_NOT_YET_BUILT(); }

bool CBoxShaper::boxCollides(IMeshFace*, const double*, int, const double*, double, int) { QOR_NOT_YET_BUILT(); }

IMeshLoop* CBoxShaper::createTouchPointLoop(IMeshFace*, int, int, const double*, const double*)
{
    QOR_NOT_YET_BUILT();
}
