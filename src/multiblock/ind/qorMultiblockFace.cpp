#include "qorMultiblockFace.h"

#include "qor_error.h"

bool isMultiblockFace(IMeshFace* /*face*/) { QOR_NOT_YET_BUILT(); }
