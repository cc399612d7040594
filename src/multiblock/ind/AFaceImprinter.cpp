#include "AFaceImprinter.h"

#include "qor_error.h"

int AFaceImprinter::imprintFaces(int, IMeshFace**) { QOR_NOT_YET_BUILT(); }

int AFaceImprinter::imprintFacesSecondMode(int, IMeshFace**) { QOR_NOT_YET_BUILT(); }
