#include "qorPxbLibraryLoader.h"

#include "qor/qor_flat.h"

#include <dlfcn.h>

#include <new>
#include <utility>

namespace TYX::CaeQor {

namespace {

// The symbol every toolkit library exports (see PxbDispatchTables.h).
constexpr const char* kGetterSymbol = "PxbGetDispatchTables";

}  // namespace

qorPxbLibraryLoader::qorPxbLibraryLoader(std::string libraryFile) : m_libraryFile(std::move(libraryFile)) {}

qorPxbLibraryLoader::~qorPxbLibraryLoader()
{
    if (m_module != nullptr)
        ::dlclose(m_module);
}

int qorPxbLibraryLoader::loadLibrary()
{
    if (m_getter != nullptr)
        return 0;
    // The file exactly as given (the platform module loader would rename it);
    // a name without a '/' is taken relative to the working folder, never
    // looked up in the system's library folders.
    if (m_libraryFile.empty())
        return 1;
    const std::string file = m_libraryFile.find('/') == std::string::npos ? "./" + m_libraryFile : m_libraryFile;
    void* module = ::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr)
        return 1;
    auto getter = reinterpret_cast<DispatchTableFunction>(::dlsym(module, kGetterSymbol));
    if (getter == nullptr) {
        ::dlclose(module);
        return 1;
    }
    m_module = module;
    m_getter = getter;
    return 0;
}

IPxbLibraryLoader::DispatchTableFunction qorPxbLibraryLoader::getDispatchTableFunction()
{
    return m_getter;
}

}  // namespace TYX::CaeQor

extern "C" {

QOR_PxbLibraryLoader* qorCreatePxbLibraryLoader(const char* libraryPath)
{
    if (libraryPath == nullptr || *libraryPath == '\0')
        return nullptr;
    return new (std::nothrow) TYX::CaeQor::qorPxbLibraryLoader(libraryPath);
}

void qorDeletePxbLibraryLoader(QOR_PxbLibraryLoader* loader)
{
    delete loader;
}

}  // extern "C"
