/*
 * Answers template requests by loop count alone: a face with any count other than two loops gets
 * null.
 */
#include "CBoxShaper.h"

#include "qor_error.h"

AMeshTemplate* CBoxShaper::createTemplate(int /*templateType*/, int loopCount, const int* /*loopEnds*/,
                                          const int* /*nodeIds*/, const double* /*u*/, const double* /*v*/,
                                          const double* /*sizes*/)
{
    if (loopCount != 2)
        return nullptr;
    QOR_NOT_YET_BUILT();
}
