#include "typeElemStrategy.h"

// The strategies are not part of this build yet: none is ever made, so
// there is nothing to release.
void typeElemStrategy::releaseAll() {}
