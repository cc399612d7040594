// Path normalisation, variable expansion and the name queries.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "FileNameUtility.h"

namespace {

// Returns a copy, so the text outlives a temporary FileNameUtility passed in by the caller. A null
// path becomes "<null>", since a std::string must not be built from a null pointer.
std::string pathOf(const FileNameUtility& oFU)
{
    const char* ps = oFU.queryPathName();
    return ps ? ps : "<null>";
}

std::string orNull(const char* ps)
{
    return ps ? ps : "<null>";
}

}  // namespace

TEST(FileNameUtility, NormalisesAndExpandsOneReference)
{
    setenv("HOME", "/u/me", 1);
    setenv("QOR_TEST_A", "aa", 1);
    setenv("QOR_TEST_B", "bb", 1);
    // The literal stands for x, two backslashes and y, so the inserted value itself needs both the
    // slash conversion and the merging.
    setenv("QOR_TEST_SLASHES", "x\\\\y", 1);
    unsetenv("QOR_TEST_UNSET_VAR");
    // Repeated slashes shrink to one except at the start, where two remain: "///x" gives "//x".
    // Only the first reference is replaced, and one that is unset, unclosed or closed by the other
    // kind of bracket stays as text.
    const struct {
        const char* psIn;
        const char* psOut;
    } azCases[] = {
        {"$(HOME)/run", "/u/me/run"},
        {"${HOME}/run", "/u/me/run"},
        {"C:\\a\\\\b\\c.unv", "C:/a/b/c.unv"},
        {"a//b///c", "a/b/c"},
        {"//server/share//dir", "//server/share/dir"},
        {"///x", "//x"},
        {"dir/", "dir/"},
        {"$(QOR_TEST_UNSET_VAR)/x", "$(QOR_TEST_UNSET_VAR)/x"},
        {"$HOME/x", "$HOME/x"},
        {"$(HOME/x", "$(HOME/x"},
        {"${HOME)/x", "${HOME)/x"},
        {"$(QOR_TEST_A)/$(QOR_TEST_B)", "aa/$(QOR_TEST_B)"},
        {"pre_${QOR_TEST_A}_post", "pre_aa_post"},
        // The inserted value is normalised like the rest of the path.
        {"$(QOR_TEST_SLASHES)/z", "x/y/z"},
        {"x$", "x$"},
        {"", "<null>"},
    };
    for (const auto& zCase : azCases)
        EXPECT_EQ(pathOf(FileNameUtility(zCase.psIn)), zCase.psOut) << zCase.psIn;
    // A null argument and no argument end like the empty string above: without a path.
    EXPECT_EQ(pathOf(FileNameUtility(nullptr)), "<null>");
    EXPECT_EQ(pathOf(FileNameUtility()), "<null>");
}

TEST(FileNameUtility, FileAndBaseNames)
{
    // The base name ends at the last dot of the file name: "a.b.c" gives "a.b", and the dot in
    // "dir.old" does not count. Nothing before the dot gives null, whereas "dir/" has an empty
    // file name that is not null.
    const struct {
        const char* psPath;
        const char* psFile;
        const char* psBase;
    } azCases[] = {
        {"dir.old/model.prt", "model.prt", "model"},
        {"dir/model", "model", "model"},
        {"dir/.cfg", ".cfg", "<null>"},
        {"a.b.c", "a.b.c", "a.b"},
        {"dir/", "", "<null>"},
    };
    for (const auto& zCase : azCases) {
        FileNameUtility oFU(zCase.psPath);
        EXPECT_EQ(orNull(oFU.queryFileName()), zCase.psFile) << zCase.psPath;
        EXPECT_EQ(orNull(oFU.queryBaseName()), zCase.psBase) << zCase.psPath;
    }
    FileNameUtility oEmpty;
    EXPECT_EQ(oEmpty.queryFileName(), nullptr);
    EXPECT_EQ(oEmpty.queryBaseName(), nullptr);
}

TEST(FileNameUtility, ChangePathAndChangePathName)
{
    FileNameUtility oFU("old/dir/mesh.unv");
    // Only the directory is exchanged; the file name stays, and the closing slash is not doubled.
    oFU.ChangePath("C:/rep/");
    EXPECT_EQ(pathOf(oFU), "C:/rep/mesh.unv");
    EXPECT_EQ(orNull(oFU.queryBaseName()), "mesh");

    FileNameUtility oRelative("old/dir/mesh.unv");
    oRelative.ChangePath(nullptr);
    EXPECT_EQ(pathOf(oRelative), "mesh.unv");

    FileNameUtility oEmpty;
    // With no file name to keep, the result is the directory alone, with its slash added.
    oEmpty.ChangePath("C:\\rep");
    EXPECT_EQ(pathOf(oEmpty), "C:/rep/");

    // The second argument replaces the directory of the first, so "x/y" is dropped.
    FileNameUtility oFromDir("x/y/z.txt", "/tmp/out");
    EXPECT_EQ(pathOf(oFromDir), "/tmp/out/z.txt");

    // Caches follow a new path.
    FileNameUtility oNames("a/b.txt");
    // This query fills the cached base name, so a stale "b" would show after the change below.
    EXPECT_EQ(orNull(oNames.queryBaseName()), "b");
    oNames.ChangePathName("dir", "c.dat");
    EXPECT_EQ(pathOf(oNames), "dir/c.dat");
    EXPECT_EQ(orNull(oNames.queryFileName()), "c.dat");
    EXPECT_EQ(orNull(oNames.queryBaseName()), "c");
    // A null part is left out: no directory gives the bare name, no name gives the directory with
    // its slash.
    oNames.ChangePathName(nullptr, "only.txt");
    EXPECT_EQ(pathOf(oNames), "only.txt");
    oNames.ChangePathName("dir", nullptr);
    EXPECT_EQ(pathOf(oNames), "dir/");
    oNames.ChangePathName("e\\\\f.g");
    EXPECT_EQ(pathOf(oNames), "e/f.g");
}

TEST(FileNameUtility, CopyAndAssignmentCopyThePath)
{
    FileNameUtility oSource("a/b/c.unv");
    // Queried before copying, so the copies are taken from an object whose name is already cached.
    EXPECT_EQ(orNull(oSource.queryBaseName()), "c");
    FileNameUtility oCopy(oSource);
    EXPECT_EQ(pathOf(oCopy), "a/b/c.unv");
    FileNameUtility oAssigned("x");
    oAssigned = oSource;
    EXPECT_EQ(pathOf(oAssigned), "a/b/c.unv");
    EXPECT_EQ(orNull(oAssigned.queryFileName()), "c.unv");
    // Self-assignment would lose the path if the old text were released before it is copied.
    oAssigned = oAssigned;
    EXPECT_EQ(pathOf(oAssigned), "a/b/c.unv");
    oAssigned = FileNameUtility();
    EXPECT_EQ(pathOf(oAssigned), "<null>");
}
