// Loading the toolkit library: the reference host's loader and the library's
// own loader for C hosts.
#include <gtest/gtest.h>

#include "PxbDispatchTables.h"
#include "ReferenceHost.h"
#include "qor/qor_flat.h"

#include <dlfcn.h>

#include <cstring>

namespace pxbtest {
namespace {

TEST(ToolkitLoader, TheReferenceHostLoadsTheBuiltToolkitOnce)
{
    qorhost::HostPxbLibraryLoader loader;
    ASSERT_FALSE(loader.libraryFile.empty());
    // The getter stays null until loadLibrary has succeeded, so a caller has to load first.
    EXPECT_EQ(nullptr, loader.getDispatchTableFunction());
    ASSERT_EQ(0, loader.loadLibrary());
    const auto getter = loader.getDispatchTableFunction();
    ASSERT_NE(nullptr, getter);
    EXPECT_EQ(0, loader.loadLibrary());
    EXPECT_EQ(getter, loader.getDispatchTableFunction());
    EXPECT_EQ(getter(), getter());
    // The call counter includes the repeated load, which answered 0 without changing the getter.
    EXPECT_EQ(2, loader.calls("loadLibrary"));
}

TEST(ToolkitLoader, TheReferenceHostWithoutAToolkitFails)
{
    struct Case {
        const char* what;
        std::string file;
    };
    const Case cases[] = {
        {"no file (a host without the toolkit)", ""},
        {"a missing file", "/nonexistent/libqor_pxbtoolkit.so"},
        {"a library without the getter", "libm.so.6"},
    };
    for (const Case& c : cases) {
        qorhost::HostPxbLibraryLoader loader;
        loader.libraryFile = c.file;
        EXPECT_EQ(1, loader.loadLibrary()) << c.what;
        EXPECT_EQ(nullptr, loader.getDispatchTableFunction()) << c.what;
    }
}

TEST(ToolkitLoader, TheLibrarysLoaderLoadsAFileAndFreesItWhenDeleted)
{
    const std::string file = qorhost::HostPxbLibraryLoader::builtToolkitFile();
    // A null or empty file name yields no loader at all, and deleting a null loader is allowed.
    EXPECT_EQ(nullptr, qorCreatePxbLibraryLoader(nullptr));
    EXPECT_EQ(nullptr, qorCreatePxbLibraryLoader(""));
    qorDeletePxbLibraryLoader(nullptr);

    QOR_PxbLibraryLoader* loader = qorCreatePxbLibraryLoader(file.c_str());
    ASSERT_NE(nullptr, loader);
    EXPECT_EQ(nullptr, loader->getDispatchTableFunction());
    ASSERT_EQ(0, loader->loadLibrary());
    const auto getter = loader->getDispatchTableFunction();
    ASSERT_NE(nullptr, getter);
    ASSERT_EQ(0, loader->loadLibrary());  // loaded once
    EXPECT_EQ(getter, loader->getDispatchTableFunction());
    const PxbDispatchTables* tables = getter();
    ASSERT_NE(nullptr, tables);
    // The 16 characters compared are exactly "qor mesh toolkit", so whatever text follows in the
    // version is left open.
    EXPECT_EQ(0, std::strncmp("qor mesh toolkit", tables->getVersion(), 16));

    // A second loader of the same file shares the library.
    QOR_PxbLibraryLoader* second = qorCreatePxbLibraryLoader(file.c_str());
    ASSERT_EQ(0, second->loadLibrary());
    EXPECT_EQ(getter, second->getDispatchTableFunction());
    qorDeletePxbLibraryLoader(second);
    // The getter's code lives in the shared library. It may still be called here because the first
    // loader has not been deleted, and the unchanged table address shows that deleting the second
    // one did not unload the library.
    EXPECT_EQ(tables, getter());
    qorDeletePxbLibraryLoader(loader);
}

TEST(ToolkitLoader, TheLibrarysLoaderAnswersOneForWhatIsNoToolkit)
{
    // Creating a loader succeeds for all four names, and the failure shows in loadLibrary. The
    // bare library name has no slash, so dlopen looks for it on its search path, not in the
    // current directory; "/" is a directory, and libm loads but lacks the getter.
    for (const char* file : {"/nonexistent/libqor_pxbtoolkit.so", "libqor_pxbtoolkit.so", "/", "libm.so.6"}) {
        QOR_PxbLibraryLoader* loader = qorCreatePxbLibraryLoader(file);
        ASSERT_NE(nullptr, loader);
        EXPECT_EQ(1, loader->loadLibrary()) << file;
        EXPECT_EQ(nullptr, loader->getDispatchTableFunction()) << file;
        qorDeletePxbLibraryLoader(loader);
    }
}

}  // namespace
}  // namespace pxbtest
