// Finding and loading the boundary-layer module: the loader, the search
// path the holder builds from the environment, and the holder's objects.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "BLMM_Interfaces.h"
#include "LDR_loader.h"
#include "qorBLMMLibrary.h"

namespace fs = std::filesystem;

namespace {

// Checks the text that buildSearchPath makes from three environment variables, the loader that
// walks such a text entry by entry, and the static holder that joins the two and hands out mesher
// objects. Environment, current directory and holder belong to the whole process, so the fixture
// clears the variables before a test and releases the holder after it. A test sets its variables
// before the first getLoaded or getLoadedFor2D, because a module once loaded is reused whatever
// the path says later. Copies of the module planted in scratch folders show which entry was taken.
const std::string kModuleDir = QOR_TEST_BLMM_DIR;
const std::string kModuleFile = "libTESK_BLMM.so";

// Null removes the variable while "" sets it to an empty value; the path cases need both states.
void setOrClear(const char* name, const char* value)
{
    if (value == nullptr)
        unsetenv(name);
    else
        setenv(name, value, 1);
}

// A fresh folder under the test's scratch folder.
fs::path scratchFolder(const std::string& name)
{
    const char* root = std::getenv("QOR_TEST_TMP");
    // The process id keeps parallel runs apart: "order" in process 4711 gives blmm_order_4711.
    fs::path folder = fs::path(root != nullptr ? root : fs::temp_directory_path().string()) /
                      ("blmm_" + name + "_" + std::to_string(::getpid()));
    // Process ids recur, so leftovers of an older run go first; a stale copy could otherwise turn
    // up in a folder that a test expects to lack one.
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

// Puts a copy of the built module into the folder.
void plantModule(const fs::path& folder)
{
    // copy_file does not make parent folders, so the whole chain has to exist before the copy.
    fs::create_directories(folder);
    fs::copy_file(fs::path(kModuleDir) / kModuleFile, folder / kModuleFile, fs::copy_options::overwrite_existing);
}

class BLMMLibraryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Values inherited from the shell could lead to an installed module and upset the tests
        // that expect none.
        setOrClear("VUQE_RZA_DIR", nullptr);
        setOrClear("OPW_ROOTS", nullptr);
        setOrClear("VUQE_BASE_DIR", nullptr);
    }
    // The holder outlives a test; without this the next one would get the module already loaded
    // instead of searching its own path.
    void TearDown() override { qorBLMMLibrary::release(); }
};

// One row of the path table: null stands for an unset variable, "" for one set to nothing, and
// name labels a failure.
struct SearchPathCase {
    const char* name;
    const char* direct;
    const char* roots;
    const char* base;
    const char* expected;
};

TEST_F(BLMMLibraryTest, SearchPathKeepsTheOrderOfItsEntries)
{
    // The direct folder is taken as it is, a root gets /wntx64/kits/ybcae_extras/rza appended and
    // the base just /ybcae_extras/rza, in that order, with a semicolon after every entry. Roots
    // "/a;;/b;" split into /a, an empty piece, /b and another empty piece, so two entries remain.
    const SearchPathCase cases[] = {
        {"nothing set", nullptr, nullptr, nullptr, ""},
        {"roots unset", "/r", nullptr, "/e", "/r;/e/ybcae_extras/rza;"},
        {"roots empty", "/r", "", "/e", "/r;/e/ybcae_extras/rza;"},
        {"three roots in order", "/r", "/a;/b;/c", "/e",
         "/r;/a/wntx64/kits/ybcae_extras/rza;/b/wntx64/kits/ybcae_extras/rza;/c/wntx64/kits/ybcae_extras/rza;"
         "/e/ybcae_extras/rza;"},
        // An unset or empty variable adds no entry: an empty entry would
        // search the current directory.
        {"direct folder unset", nullptr, "/a", nullptr, "/a/wntx64/kits/ybcae_extras/rza;"},
        {"direct folder empty", "", nullptr, "/e", "/e/ybcae_extras/rza;"},
        {"empty root skipped", nullptr, "/a;;/b;", nullptr,
         "/a/wntx64/kits/ybcae_extras/rza;/b/wntx64/kits/ybcae_extras/rza;"},
    };
    for (const SearchPathCase& c : cases) {
        // Setting all three for every row, nulls included, keeps values of the previous row out of
        // this one.
        setOrClear("VUQE_RZA_DIR", c.direct);
        setOrClear("OPW_ROOTS", c.roots);
        setOrClear("VUQE_BASE_DIR", c.base);
        EXPECT_EQ(qorBLMMLibrary::buildSearchPath(), c.expected) << c.name;
    }
}

TEST_F(BLMMLibraryTest, PlatformFileNameOfAModule)
{
    // The extension is matched without regard to case and becomes .so, and "lib" is put in front
    // unless it is there already. A name without extension gains the prefix but no .so.
    const std::pair<const char*, const char*> cases[] = {
        {"TESK_BLMM.dll", "libTESK_BLMM.so"},
        {"Other.DLL", "libOther.so"},
        {"libAlready.so", "libAlready.so"},
        {"plain", "libplain"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LDR_platform_file_name(c.first), c.second) << c.first;
}

TEST_F(BLMMLibraryTest, LoaderSearchesOnlyTheGivenEntriesInOrder)
{
    const fs::path root = scratchFolder("order");
    plantModule(root / "first");
    plantModule(root / "second");
    const std::string first = (root / "first").string();
    const std::string second = (root / "second").string();
    const std::string missing = (root / "missing").string();

    // The absent folder comes first and must be passed over. "second" precedes "first", so a
    // loader that sorted its entries would return the wrong copy.
    LDR_module* module = LDR_LoadModule("TESK_BLMM.dll", (missing + ";" + second + ";" + first).c_str(),
                                        LDR_LOAD_NOW | LDR_LOAD_LOCAL);
    ASSERT_NE(module, nullptr);
    // Both folders hold the same module, so the reported file is what tells them apart.
    EXPECT_EQ(std::string(LDR_module_file(module)), second + "/" + kModuleFile);
    for (const char* symbol : {BLMM_GET_MESHER_3D, BLMM_GET_MESHER_2D, BLMM_RELEASE_MESHER_3D, BLMM_RELEASE_MESHER_2D})
        EXPECT_NE(LDR_find_symbol(module, symbol), nullptr) << symbol;
    EXPECT_EQ(LDR_find_symbol(module, "NoSuchEntryPoint"), nullptr);
    EXPECT_EQ(LDR_find_symbol(module, ""), nullptr);
    EXPECT_EQ(LDR_unload_image(module, LDR_UNLOAD_NOW), 0);

    // Nothing outside the entries: not the current directory, not a name
    // with a folder, not an empty or missing path.
    const fs::path previous = fs::current_path();
    // The current directory now holds a copy, so a fallback to it would show up as a non-null
    // result below. The checks up to the restore are EXPECTs, which carry on after a failure, so
    // the directory is put back.
    fs::current_path(root / "first");
    EXPECT_EQ(LDR_LoadModule("TESK_BLMM.dll", "", LDR_LOAD_NOW), nullptr);
    EXPECT_EQ(LDR_LoadModule("TESK_BLMM.dll", ";;", LDR_LOAD_NOW), nullptr);
    EXPECT_EQ(LDR_LoadModule("TESK_BLMM.dll", nullptr, LDR_LOAD_NOW), nullptr);
    // root/first does hold a module, yet a name with a folder part is refused rather than joined
    // to the entry.
    EXPECT_EQ(LDR_LoadModule("first/TESK_BLMM.dll", root.string().c_str(), LDR_LOAD_NOW), nullptr);
    EXPECT_EQ(LDR_LoadModule("", first.c_str(), LDR_LOAD_NOW), nullptr);
    EXPECT_EQ(LDR_LoadModule("Missing.dll", first.c_str(), LDR_LOAD_NOW), nullptr);
    fs::current_path(previous);

    // Null is accepted by both calls: the lookup finds nothing and the unload reports 0, as for a
    // real unload.
    EXPECT_EQ(LDR_find_symbol(nullptr, BLMM_GET_MESHER_3D), nullptr);
    EXPECT_EQ(LDR_unload_image(nullptr, LDR_UNLOAD_NOW), 0);
}

TEST_F(BLMMLibraryTest, ModuleIsFoundUnderTheFirstRootThatHoldsIt)
{
    const fs::path root = scratchFolder("roots");
    const fs::path kit = fs::path("wntx64") / "kits" / "ybcae_extras" / "rza";
    plantModule(root / "b" / kit);
    plantModule(root / "c" / kit);
    // Folder "a" is not created, so the search has to go past it; "b" and "c" both hold a copy and
    // the earlier one wins.
    const std::string roots = (root / "a").string() + ";" + (root / "b").string() + ";" + (root / "c").string();
    setOrClear("OPW_ROOTS", roots.c_str());

    qorBLMMLibrary* holder = qorBLMMLibrary::getLoaded();
    ASSERT_NE(holder->queryModule(), nullptr);
    EXPECT_EQ(fs::path(LDR_module_file(holder->queryModule())), root / "b" / kit / kModuleFile);
}

TEST_F(BLMMLibraryTest, ModuleUnderTheBaseFolder)
{
    const fs::path root = scratchFolder("base");
    plantModule(root / "ybcae_extras" / "rza");
    // The other two variables stay unset, so a module found here can come from the base entry
    // alone.
    setOrClear("VUQE_BASE_DIR", root.string().c_str());
    EXPECT_NE(qorBLMMLibrary::getLoaded()->queryModule(), nullptr);
}

TEST_F(BLMMLibraryTest, NoEntryNoModuleEvenWithOneInTheCurrentDirectory)
{
    const fs::path root = scratchFolder("planted");
    plantModule(root);
    const fs::path previous = fs::current_path();
    fs::current_path(root);
    // The directory is changed just around the load, where a search of it would happen. The holder
    // comes back non-null even when no module was found, so callers must ask queryModule.
    qorBLMMLibrary* holder = qorBLMMLibrary::getLoaded();
    fs::current_path(previous);
    EXPECT_EQ(holder->queryModule(), nullptr);
    EXPECT_EQ(qorBLMMLibrary::getVolumeMesher(), nullptr);
    EXPECT_EQ(qorBLMMLibrary::getSurfaceMesher(), nullptr);
    // A holder without module is deleted by release.
    EXPECT_TRUE(qorBLMMLibrary::hasInstance());
    qorBLMMLibrary::release();
    EXPECT_FALSE(qorBLMMLibrary::hasInstance());
}

TEST_F(BLMMLibraryTest, LoadedOnceAndObjectsMadeOnce)
{
    setOrClear("VUQE_RZA_DIR", kModuleDir.c_str());
    EXPECT_EQ(qorBLMMLibrary::getVolumeMesher(), nullptr);  // no holder yet
    qorBLMMLibrary* holder = qorBLMMLibrary::getLoaded();
    LDR_module* module = holder->queryModule();
    ASSERT_NE(module, nullptr);
    // Later asks reuse the module, even when the path would now find none.
    setOrClear("VUQE_RZA_DIR", nullptr);
    // With the variable cleared a new search would fail, so equal pointers prove that the holder
    // and module were kept. The 2D request shares them too.
    EXPECT_EQ(qorBLMMLibrary::getLoaded(), holder);
    EXPECT_EQ(qorBLMMLibrary::getLoaded()->queryModule(), module);
    EXPECT_EQ(qorBLMMLibrary::getLoadedFor2D()->queryModule(), module);

    IBLMMVolumeMesher* volume = qorBLMMLibrary::getVolumeMesher();
    ASSERT_NE(volume, nullptr);
    // The same pointer comes back because the holder keeps the object after the first request.
    EXPECT_EQ(qorBLMMLibrary::getVolumeMesher(), volume);
    IBLMMSurfaceMesher* surface = qorBLMMLibrary::getSurfaceMesher();
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(qorBLMMLibrary::getSurfaceMesher(), surface);
    // Calling through the interface shows that the pointers lead to working objects, not just
    // non-null ones.
    EXPECT_EQ(volume->GetRevision(), 1);
    EXPECT_EQ(surface->GetRevision(), 1);

    qorBLMMLibrary::release();
    EXPECT_FALSE(qorBLMMLibrary::hasInstance());
    // Asking for a mesher does not load by itself; after release it gives null until a load
    // request makes a new holder.
    EXPECT_EQ(qorBLMMLibrary::getVolumeMesher(), nullptr);
    qorBLMMLibrary::release();  // without holder: nothing
    EXPECT_FALSE(qorBLMMLibrary::hasInstance());
}

TEST_F(BLMMLibraryTest, SurfaceRequestTakesTheSurfaceObjectAtLoad)
{
    setOrClear("VUQE_RZA_DIR", kModuleDir.c_str());
    // Here the 2D request is the first one, so it has to create the holder and load the module
    // without an earlier getLoaded.
    qorBLMMLibrary* holder = qorBLMMLibrary::getLoadedFor2D();
    ASSERT_NE(holder->queryModule(), nullptr);
    IBLMMSurfaceMesher* surface = qorBLMMLibrary::getSurfaceMesher();
    ASSERT_NE(surface, nullptr);
    // A later load request keeps it.
    EXPECT_EQ(qorBLMMLibrary::getLoadedFor2D(), holder);
    EXPECT_EQ(qorBLMMLibrary::getSurfaceMesher(), surface);
}

TEST_F(BLMMLibraryTest, ReleaseBeginsFromNothing)
{
    // The variable stays set through the release, since the second load builds its path anew.
    setOrClear("VUQE_RZA_DIR", kModuleDir.c_str());
    ASSERT_NE(qorBLMMLibrary::getLoaded()->queryModule(), nullptr);
    ASSERT_NE(qorBLMMLibrary::getVolumeMesher(), nullptr);
    qorBLMMLibrary::release();
    // A new request loads again and hands out working objects.
    ASSERT_NE(qorBLMMLibrary::getLoaded()->queryModule(), nullptr);
    // The first round used the volume object, this one the surface object, which must come from
    // the newly loaded module.
    IBLMMSurfaceMesher* surface = qorBLMMLibrary::getSurfaceMesher();
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(surface->GetRevision(), 1);
}

}  // namespace
