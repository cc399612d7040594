// The medial object's text reports on report channel 1.
#include "AMedialObject.h"

#include "qor_error.h"

void AMedialObject::dumpMedialObject() { QOR_NOT_YET_BUILT(); }
