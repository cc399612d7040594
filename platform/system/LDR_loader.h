// Loading of shared modules at run time (system-services layer).
//
// A module is asked for by its name as the library knows it ("NAME.dll");
// the loader looks for the platform's file of that name ("libNAME.so")
// in each entry of a ';'-separated search path, in order, and loads the
// first one that loads.  Empty entries are skipped: a module is never
// looked for in the current directory or the system's default places
// unless an entry names them.
#ifndef QOR_LDR_LOADER_H
#define QOR_LDR_LOADER_H

#include <string>

struct LDR_module;

// Flags of LDR_LoadModule: resolve every symbol at load time (else on
// first use), and keep the module's symbols to itself (else they become
// visible to modules loaded later).
enum : int {
    LDR_LOAD_NOW = 1,
    LDR_LOAD_LOCAL = 4
};

// Flag of LDR_unload_image: close the module's image now.
enum : int {
    LDR_UNLOAD_NOW = 1
};

// The file the loader looks for: "TESK_BLMM.dll" -> "libTESK_BLMM.so".
// A name without a ".dll" ending keeps its ending; a "lib" prefix is
// added once.
std::string LDR_platform_file_name(const std::string& name);

// Loads the module from the first search entry that holds a loadable file
// of that name; null when none does, or for a null or empty name or one
// with a directory part.
LDR_module* LDR_LoadModule(const char* name, const char* path, int flags);

// The address of an exported symbol of the module; null when the module
// or the name is null or the symbol is missing.
void* LDR_find_symbol(LDR_module* module, const char* name);

// Closes the module and frees its handle; 0 on success (a null module
// does nothing and answers 0).
int LDR_unload_image(LDR_module* module, int flags);

// The full file name the module was loaded from.
const char* LDR_module_file(const LDR_module* module);

#endif
