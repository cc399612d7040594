#include "AMeshPartitioner.h"

#include "qor_error.h"

int AMeshPartitioner::run(double, double, double, bool, bool)
{
    QOR_NOT_YET_BUILT();
}

void AMeshPartitioner::reportRunProgress(double) {}
void AMeshPartitioner::checkRunAbort() {}
void AMeshPartitioner::failRun(int code, int)
{
    throw code;
}
void AMeshPartitioner::writeRunTimingReport() {}
void AMeshPartitioner::logCharacteristicEdgeLengths() {}
void AMeshPartitioner::printVirtualFaces() {}
int AMeshPartitioner::runStages(double, double, double, bool)
{
    QOR_NOT_YET_BUILT();
}
