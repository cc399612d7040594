// Error reporting shared by the triangle-map operations: an integer code
// raised inside an operation is reported as a warning on the map's face and
// becomes the operation's answer.
#ifndef QOR_TRIMAP_REPORTING_H
#define QOR_TRIMAP_REPORTING_H

#include "qorErrorReport.h"
#include "qor_error.h"

// Runs body; an integer code it raises is reported under `where` and
// answered, any other exception passes on.
template <class Body>
int qorTriMapReportingCodes(const char* where, int faceId, Body&& body)
{
    try {
        return body();
    } catch (...) {
        int code = 0;
        if (!qorIntegerCodeOfCurrentException(code))
            throw;
        REPORT_WARNING(where, code, faceId, 1);
        return code;
    }
}

#endif
