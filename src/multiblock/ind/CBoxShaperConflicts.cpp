#include "CBoxShaper.h"

#include "qor_error.h"

int CBoxShaper::findBoxConflicts(IMeshFace*, int*, double) { QOR_NOT_YET_BUILT(); }

bool CBoxShaper::hasBoxConflicts(IMeshFace*) { QOR_NOT_YET_BUILT(); }

int CBoxShaper::shrinkConflictingBoxes(IMeshFace*) { QOR_NOT_YET_BUILT(); }

int CBoxShaper::checkVirtualFaceEdges(IMeshFace*) { QOR_NOT_YET_BUILT(); }
