#include "AMeshTemplate.h"

#include "qor_error.h"

void AMeshTemplate::setParameters(const int*) { QOR_NOT_YET_BUILT(); }

void AMeshTemplate::setLastNodeId(int) { QOR_NOT_YET_BUILT(); }

void AMeshTemplate::setLoops(int, CPassContourloop**) { QOR_NOT_YET_BUILT(); }

int AMeshTemplate::generate(std::vector<Mesh2DNode>&, std::vector<Mesh2DElement>&) { QOR_NOT_YET_BUILT(); }

void AMeshTemplate::setFirstFlag(int) { QOR_NOT_YET_BUILT(); }

void AMeshTemplate::setSecondFlag(int) { QOR_NOT_YET_BUILT(); }
