// Reports of fatal errors and warnings on a host entity: the report line,
// the entity's record and the host's error handler.
#ifndef QOR_ERROR_REPORT_H
#define QOR_ERROR_REPORT_H

#include <cstdint>
#include <vector>

// Entity kinds: 0 volume, 1 surface (face), 3 edge, 4 vertex, -1 none;
// other values name no entity.
// psText names the reporting step; pElementIds optionally lists the failed
// elements.  Writes the report line to the debug print and report channel 1
// and passes code, kind and id to the host's error handler.  Never throws:
// the caller decides whether to fail afterwards.
void REPORT_FATAL_ERROR(const char* psText, int32_t iCode, int32_t iEntityId, int32_t iEntityKind,
                        const std::vector<int32_t>* pElementIds = nullptr);

// As above for a warning; only some codes reach report channel 1, and
// nothing is recorded.
void REPORT_WARNING(const char* psText, int32_t iCode, int32_t iEntityId, int32_t iEntityKind);

#endif
