// Machine queries of the system-services layer (host name, machine type,
// operating system, processors, memory, swap), answered from uname, sysconf
// and sysinfo.  Strings are owned by the layer and stay valid for the
// process; sizes are in kilobytes, as unsigned 32-bit values (saturated).
#ifndef QOR_MACH_MACHINE_H
#define QOR_MACH_MACHINE_H

#include <cstdint>

// Reads the machine description once; the queries call it themselves, so
// calling it first is optional.  Safe to call again.
void MACH_init_module();

const char* MACH_ask_nodename();
const char* MACH_ask_machine();
const char* MACH_ask_os_name();
const char* MACH_ask_os_version();

// Processors online (at least 1).
int MACH_ask_number_of_processors();

// Physical memory in kilobytes.
uint32_t MACH_ask_physical_memory();

// Total and free swap in kilobytes.  `available` is set to whether the
// figures could be read; both sizes are 0 when not.  Null pointers are
// skipped.
void MACH_ask_swap_details(uint32_t* totalSwap, uint32_t* freeSwap, bool* available);

#endif
