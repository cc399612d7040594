/*
 * Answers machine queries from two kinds of source: names come from one uname call cached for the
 * process, while processor, memory and swap figures are asked of the system anew on each call.
 * Sizes pass through one conversion to 32-bit kilobytes.
 */
#include "MACH_machine.h"

#include <sys/sysinfo.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <mutex>
#include <string>

namespace {

struct MachineDescription {
    std::string nodename = "unknown";
    std::string machine = "unknown";
    std::string osName = "unknown";
    std::string osVersion = "";
};

const MachineDescription& description()
{
    // A function-local static is initialised once even with concurrent first callers, and the
    // pointers the name queries return point into its strings. If uname fails, the struct's
    // defaults remain.
    static const MachineDescription d = [] {
        MachineDescription m;
        struct utsname u {};
        if (uname(&u) == 0) {
            m.nodename = u.nodename;
            m.machine = u.machine;
            m.osName = u.sysname;
            m.osVersion = u.release;
        }
        return m;
    }();
    return d;
}

// 1048576 pages of 4096 bytes give 4194304 KB; from 4 TiB on, the result stays at 0xffffffff.
uint32_t kilobytes(unsigned long long units, unsigned long long unitSize)
{
    unsigned long long kb = units * unitSize / 1024u;
    return kb > 0xffffffffull ? 0xffffffffu : static_cast<uint32_t>(kb);
}

}  // namespace

void MACH_init_module()
{
    (void)description();
}

const char* MACH_ask_nodename()
{
    return description().nodename.c_str();
}

const char* MACH_ask_machine()
{
    return description().machine.c_str();
}

const char* MACH_ask_os_name()
{
    return description().osName.c_str();
}

const char* MACH_ask_os_version()
{
    return description().osVersion.c_str();
}

int MACH_ask_number_of_processors()
{
    long n = sysconf(_SC_NPROCESSORS_ONLN);
    return n > 0 ? static_cast<int>(n) : 1;
}

uint32_t MACH_ask_physical_memory()
{
    long pages = sysconf(_SC_PHYS_PAGES);
    long pageSize = sysconf(_SC_PAGE_SIZE);
    if (pages > 0 && pageSize > 0)
        return kilobytes(static_cast<unsigned long long>(pages), static_cast<unsigned long long>(pageSize));
    // Second source when sysconf gives no usable figure; a result of 0 means both failed.
    struct sysinfo info {};
    if (sysinfo(&info) == 0)
        return kilobytes(info.totalram, info.mem_unit ? info.mem_unit : 1);
    return 0;
}

void MACH_ask_swap_details(uint32_t* totalSwap, uint32_t* freeSwap, bool* available)
{
    struct sysinfo info {};
    bool ok = sysinfo(&info) == 0;
    // A mem_unit of 0 is taken as single bytes.
    unsigned long long unit = ok && info.mem_unit ? info.mem_unit : 1;
    if (totalSwap)
        *totalSwap = ok ? kilobytes(info.totalswap, unit) : 0;
    if (freeSwap)
        *freeSwap = ok ? kilobytes(info.freeswap, unit) : 0;
    if (available)
        *available = ok;
}
