/*
 * Runs the cleaner through fmucwrap and turns its outcomes, returned or thrown, into one integer
 * result, with a warning for each failure.
 */
#include "qor_cleanmesh.h"

#include "fmucwrap.h"
#include "qorErrorReport.h"
#include "qor_error.h"

int qor_cleanmesh(int faceId, int loopCount, const LoopRecord2D* loops, int option, SizeCallback sizeFunction,
                  const std::vector<planarNodeRecord>& nodes, const std::vector<planarElementRecord>& elements,
                  std::vector<planarNodeRecord>& outNodes, std::vector<planarElementRecord>& outElements)
{
    int elementCount = 0;
    int result = 0;
    try {
        result = fmucwrap(faceId, loopCount, loops, option != 0, sizeFunction, nodes, elements, outNodes,
                          outElements, &elementCount);
    } catch (...) {
        int code = 0;
        result = qorIntegerCodeOfCurrentException(code) ? code : 112;
    }
    // Tested after the try block, so exhaustion is caught whether returned or thrown, and the
    // rethrown int is not swallowed by the catch above.
    if (result == QOR_GENERAL_NOT_ENOUGH_MEMORY) {
        REPORT_WARNING("cleaner/qor_cleanmesh", QOR_GENERAL_NOT_ENOUGH_MEMORY, 0, 0);
        throw static_cast<int>(QOR_GENERAL_NOT_ENOUGH_MEMORY);
    }
    if (result != 0)
        REPORT_WARNING("cleaner/qor_cleanmesh", 112, 0, 0);
    return result;
}
