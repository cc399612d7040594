/*
 * Reads the process's memory figures from the Linux status file and prints them as a short text
 * block. The printing function calls the reading one first and uses the figures both for the text
 * and for its return value, so a null file still yields the resident size.
 */
#include "CaeUtils_MemoryDump.h"

#include <cinttypes>
#include <cstring>

namespace TYX::CaeUtils {

bool ReadProcessMemoryFigures(ProcessMemoryFigures& figures)
{
    // Cleared before the open, so a failed read leaves zeros and not the caller's earlier figures.
    figures = ProcessMemoryFigures{};
    FILE* status = std::fopen("/proc/self/status", "r");
    if (!status)
        return false;
    struct Field {
        const char* key;
        uint64_t* value;
    } fields[] = {
        {"VmSize:", &figures.virtualKb},
        {"VmPeak:", &figures.virtualPeakKb},
        {"VmRSS:", &figures.residentKb},
        {"VmHWM:", &figures.residentPeakKb},
    };
    char line[256];
    while (std::fgets(line, sizeof line, status)) {
        for (const auto& f : fields) {
            size_t n = std::strlen(f.key);
            if (std::strncmp(line, f.key, n) == 0) {
                unsigned long long v = 0;
                // sscanf skips the blanks after the key and stops at the unit: "VmRSS:   2048 kB"
                // gives 2048. A key without a line leaves its figure at 0, and the result is still
                // true.
                if (std::sscanf(line + n, "%llu", &v) == 1)
                    *f.value = v;
            }
        }
    }
    std::fclose(status);
    return true;
}

uint64_t print_windows_memory_dump(FILE* file, const char* caption)
{
    ProcessMemoryFigures m;
    bool known = ReadProcessMemoryFigures(m);
    if (file) {
        std::fprintf(file, "%s\n", caption ? caption : "");
        if (known) {
            std::fprintf(file, "\t Virtual memory  : %10" PRIu64 " KB  (peak %10" PRIu64 " KB)\n", m.virtualKb,
                         m.virtualPeakKb);
            std::fprintf(file, "\t Resident memory : %10" PRIu64 " KB  (peak %10" PRIu64 " KB)\n", m.residentKb,
                         m.residentPeakKb);
        } else {
            std::fprintf(file, "\t Memory figures not available\n");
        }
        std::fflush(file);
    }
    return m.residentKb * 1024u;
}

}  // namespace TYX::CaeUtils
