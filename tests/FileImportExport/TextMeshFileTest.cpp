// Conversion of a text mesh of points and triangles into a universal file
// in the report directory.
#include <cstdlib>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "FileImportExportTestUtil.h"
#include "qorTextMeshFile.h"

namespace {

// Checks the conversion of a text mesh into mesh.unv by comparing the whole output file with
// expected text. The fixture gives each of its tests an empty directory and points QOR_REPORT at
// it, which decides where the result goes. QOR_REPORT is process-wide and stays set after a
// fixture test, so the last test, which needs it absent, stands outside the fixture and removes it
// itself.
class TextMeshFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_zDir = qortest::freshTempDir();
        setenv("QOR_REPORT", m_zDir.string().c_str(), 1);
    }

    std::filesystem::path m_zDir;
};

const char* const kHeader =
    "    -1\n   151\nZEDMESH DRIVER - writeUNV\n========================================\n    -1\n"
    "    -1\n   164\n         5   mm (milli-newton)         2\n"
    "  1.00000000000000000e+00  1.00000000000000000e+03  1.00000000000000000e+00\n"
    "  2.73149999999999977e+02\n    -1\n";

TEST_F(TextMeshFile, ThreePointsAndOneTriangle)
{
    const std::filesystem::path zInput = m_zDir / "in.mesh";
    // The temporary stream closes at the end of this statement, so the input is complete on disk
    // before it is read. The last number on each point and triangle line (17, 18, 19, 99) does not
    // reach the output; nodes are labelled 1 to 3 in input order.
    std::ofstream(zInput) << "Vertices\n3\n0 0 0 17\n1.5 0 0 18\n0 2 -1 19\nTriangles\n1\n1 2 3 99\n";
    qorTextMeshFile zFile(nullptr);
    // A null name selects the default, but the conversion below reads the path it is passed, not
    // this name.
    EXPECT_EQ(zFile.queryFileName(), "distene.mesh");
    zFile.convertToUnv(zInput.string().c_str());

    const std::string sExpected = std::string(kHeader) +
                                  "    -1\n  2411\n"
                                  "         1         1         1        11\n"
                                  "   0.0000000000000000e+00   0.0000000000000000e+00   0.0000000000000000e+00\n"
                                  "         2         1         1        11\n"
                                  "   1.5000000000000000e+00   0.0000000000000000e+00   0.0000000000000000e+00\n"
                                  "         3         1         1        11\n"
                                  "   0.0000000000000000e+00   2.0000000000000000e+00  -1.0000000000000000e+00\n"
                                  "    -1\n"
                                  "    -1\n  2412\n"
                                  "         1        91         1         1         7         3\n"
                                  "         1         2         3\n"
                                  "    -1\n";
    EXPECT_EQ(qortest::readWholeFile(m_zDir / "mesh.unv"), sExpected);
}

TEST_F(TextMeshFile, MissingInputGivesEmptyDatasets)
{
    qorTextMeshFile zFile("dummy.mesh");
    EXPECT_EQ(zFile.queryFileName(), "dummy.mesh");
    // An unreadable input still produces a file: both datasets are opened and closed with no
    // records between.
    zFile.convertToUnv((m_zDir / "absent.mesh").string().c_str());
    EXPECT_EQ(qortest::readWholeFile(m_zDir / "mesh.unv"),
              std::string(kHeader) + "    -1\n  2411\n    -1\n    -1\n  2412\n    -1\n");
}

TEST(TextMeshFileWithoutReportDirectory, WritesNothing)
{
    unsetenv("QOR_REPORT");
    const std::filesystem::path zDir = qortest::freshTempDir();
    const std::filesystem::path zKeep = std::filesystem::current_path();
    // A stray write to a relative path would land in this empty directory and fail the check
    // below.
    std::filesystem::current_path(zDir);
    qorTextMeshFile().convertToUnv("absent.mesh");
    EXPECT_TRUE(std::filesystem::is_empty(zDir));
    std::filesystem::current_path(zKeep);
}

}  // namespace
