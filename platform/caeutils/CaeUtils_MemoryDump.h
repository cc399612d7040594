// Memory report of the CAE utilities layer.
#ifndef QOR_CAEUTILS_MEMORY_DUMP_H
#define QOR_CAEUTILS_MEMORY_DUMP_H

#include <cstdint>
#include <cstdio>

namespace TYX::CaeUtils {

// Figures of the process's memory use, in kilobytes (0 when unknown).
struct ProcessMemoryFigures {
    uint64_t virtualKb = 0;
    uint64_t virtualPeakKb = 0;
    uint64_t residentKb = 0;
    uint64_t residentPeakKb = 0;
};

// Reads the figures from the process status (/proc/self/status).
// Returns false when it cannot be read.
bool ReadProcessMemoryFigures(ProcessMemoryFigures& figures);

// Writes the caption and the process's current and peak virtual and resident
// memory to `file` (nothing is written to a null file) and returns the
// resident memory in bytes (0 when unknown).
uint64_t print_windows_memory_dump(FILE* file, const char* caption);

}  // namespace TYX::CaeUtils

#endif
