// The library's own loader of the mesh toolkit, for hosts that use the flat
// interface and have no loader of their own (qorCreatePxbLibraryLoader).
#ifndef QOR_PXB_LIBRARY_LOADER_H
#define QOR_PXB_LIBRARY_LOADER_H

#include "qor/qor_supports.h"

#include <string>

namespace TYX::CaeQor {

// Loads the toolkit from one library file on the first loadLibrary and keeps
// it loaded until the loader is deleted.
class qorPxbLibraryLoader final : public IPxbLibraryLoader {
public:
    explicit qorPxbLibraryLoader(std::string libraryFile);
    ~qorPxbLibraryLoader() override;
    qorPxbLibraryLoader(const qorPxbLibraryLoader&) = delete;
    qorPxbLibraryLoader& operator=(const qorPxbLibraryLoader&) = delete;

    // 0 when the library is loaded and exports the table getter; 1 otherwise.
    int loadLibrary() override;
    // The getter once loaded; null before or after a failed load.
    DispatchTableFunction getDispatchTableFunction() override;

    const std::string& libraryFile() const { return m_libraryFile; }

private:
    std::string m_libraryFile;
    void* m_module = nullptr;  // the library's handle while loaded
    DispatchTableFunction m_getter = nullptr;
};

}  // namespace TYX::CaeQor

#endif
