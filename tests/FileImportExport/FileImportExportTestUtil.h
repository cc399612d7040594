// Small helpers of the diagnostics tests: a fresh temporary directory per
// test and whole-file reads.
#ifndef FILE_IMPORT_EXPORT_TEST_UTIL_H
#define FILE_IMPORT_EXPORT_TEST_UTIL_H

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace qortest {

// An empty directory of its own for the running test.
inline std::filesystem::path freshTempDir()
{
    const char* psRoot = std::getenv("QOR_TEST_TMP");
    std::filesystem::path zRoot = psRoot ? psRoot : std::filesystem::temp_directory_path() / "qor_test";
    const auto* pzInfo = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string sName = std::string(pzInfo->test_suite_name()) + "." + pzInfo->name() + "." + std::to_string(getpid());
    for (char& c : sName)
        if (c == '/')
            c = '_';
    std::filesystem::path zDir = zRoot / sName;
    std::filesystem::remove_all(zDir);
    std::filesystem::create_directories(zDir);
    return zDir;
}

inline std::string readWholeFile(const std::filesystem::path& zPath)
{
    std::ifstream zIn(zPath, std::ios::binary);
    std::ostringstream zOut;
    zOut << zIn.rdbuf();
    return zOut.str();
}

}  // namespace qortest

#endif
