// A host as small as can be: includes the public header, builds a services
// record and runs with the installed library loaded.
#include <qor/qor.h>

#include <dlfcn.h>

#include <cstdio>

int main()
{
    TYX::CaeQor::MeshGeomSupportServices record{};
    if (record.pzDebugSupport != nullptr)
        return 1;
    // The installed library was found and loaded at start-up.
    if (!dlopen("libqor.so.0", RTLD_LAZY | RTLD_NOLOAD)) {
        std::fprintf(stderr, "libqor.so.0 is not loaded\n");
        return 2;
    }
    std::printf("consumer ok\n");
    return 0;
}
