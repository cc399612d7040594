#include "pass_rowcleanup.h"

#include "qor_error.h"

void removeCutCornerNodes(int, const int32_t*, const int32_t*, CPassLoopPaverObj*) { QOR_NOT_YET_BUILT(); }
