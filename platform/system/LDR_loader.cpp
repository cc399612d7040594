/*
 * Turns a module name into a platform file name, tries it in each directory of the search list and
 * wraps the first handle dlopen returns in a heap-allocated record. That record is what symbol
 * lookup, the file query and unloading take. Unloading deletes it, so neither the record nor the
 * string returned by LDR_module_file may be used afterwards.
 */
#include "LDR_loader.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cctype>

struct LDR_module {
    void* handle = nullptr;
    std::string file;
};

namespace {

bool endsWithNoCase(const std::string& text, const char* tail)
{
    const std::string t(tail);
    if (text.size() < t.size())
        return false;
    for (size_t i = 0; i < t.size(); ++i) {
        const auto a = static_cast<unsigned char>(text[text.size() - t.size() + i]);
        const auto b = static_cast<unsigned char>(t[i]);
        if (std::tolower(a) != std::tolower(b))
            return false;
    }
    return true;
}

}  // namespace

std::string LDR_platform_file_name(const std::string& name)
{
    std::string base = name;
    // The ending matches in any case: "Foo.DLL" becomes "Foo.so" and then "libFoo.so", while
    // "libBar" stays as it is.
    if (endsWithNoCase(base, ".dll"))
        base = base.substr(0, base.size() - 4) + ".so";
    if (base.compare(0, 3, "lib") != 0)
        base = "lib" + base;
    return base;
}

LDR_module* LDR_LoadModule(const char* name, const char* path, int flags)
{
    if (name == nullptr || *name == '\0' || path == nullptr)
        return nullptr;
    const std::string file = LDR_platform_file_name(name);
    // With a slash the name would select a directory of its own instead of the entry's.
    if (file.find('/') != std::string::npos)
        return nullptr;
    const int mode = ((flags & LDR_LOAD_NOW) != 0 ? RTLD_NOW : RTLD_LAZY) |
                     ((flags & LDR_LOAD_LOCAL) != 0 ? RTLD_LOCAL : RTLD_GLOBAL);
    const std::string list(path);
    size_t start = 0;
    while (start <= list.size()) {
        size_t end = list.find(';', start);
        if (end == std::string::npos)
            end = list.size();
        std::string entry = list.substr(start, end - start);
        start = end + 1;
        if (entry.empty())
            continue;
        // Trailing slashes go, except that the root directory stays "/" and is joined without a
        // second slash.
        while (entry.size() > 1 && entry.back() == '/')
            entry.pop_back();
        const std::string candidate = entry == "/" ? "/" + file : entry + "/" + file;
        if (::access(candidate.c_str(), F_OK) != 0)
            continue;
        // A file that exists but fails to load does not end the search; later entries still get
        // their turn.
        if (void* handle = ::dlopen(candidate.c_str(), mode)) {
            auto* module = new LDR_module;
            module->handle = handle;
            module->file = candidate;
            return module;
        }
    }
    return nullptr;
}

void* LDR_find_symbol(LDR_module* module, const char* name)
{
    if (module == nullptr || module->handle == nullptr || name == nullptr || *name == '\0')
        return nullptr;
    return ::dlsym(module->handle, name);
}

int LDR_unload_image(LDR_module* module, int /*flags*/)
{
    if (module == nullptr)
        return 0;
    const int rc = module->handle != nullptr ? ::dlclose(module->handle) : 0;
    delete module;
    return rc == 0 ? 0 : 1;
}

const char* LDR_module_file(const LDR_module* module)
{
    return module != nullptr ? module->file.c_str() : "";
}
