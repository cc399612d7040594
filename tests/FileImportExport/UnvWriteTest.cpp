// Universal-file writer: the header and record layouts byte for byte, and
// where the file goes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "CQorUnvWrite.h"
#include "FileImportExportTestUtil.h"

namespace fs = std::filesystem;

namespace {

// Compares the writer's output with literal text and checks which file, if any, it opens. Opening
// writes this header, whose three datasets are each closed by their own delimiter, so later
// records start with a fresh one. The tests that read a file back keep the writer in an inner
// scope, because its destructor must close the file first. Without a usable path the writer holds
// a null file and its calls write nothing.
const char* const s_psHeader =
    "    -1\n"
    "   115\n"
    "QOR - writeUNV \n"
    "HALVORN QZT SOFTWARE \n"
    "======================================== \n"
    "======================================== \n"
    "    -1\n"
    "    -1\n"
    "   164\n"
    "         5   mm (milli-newton)         2\n"
    "  1.00000000000000000e+03  1.00000000000000000e+03  1.00000000000000000e+00\n"
    "  2.73149999999999977e+02\n"
    "    -1\n"
    "    -1\n"
    "  2400\n"
    "12     7     1          -1           0\n"
    "Fem1\n"
    "\n"
    "0 1 0 0 0 0 0 0 1 0 0 1 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0\n"
    "25-Sep-08   13:00:00          15          15           8\n"
    "0\n"
    "    -1\n";

}  // namespace

TEST(UnvWrite, WriterClosedAfterOpeningHoldsExactlyTheHeader)
{
    const fs::path zDir = qortest::freshTempDir();
    const std::string sPath = (zDir / "header.unv").string();
    {
        CQorUnvWrite oWriter(sPath, false);
        ASSERT_NE(oWriter.queryFile(), nullptr);
    }
    // The header's time line is fixed text, so this comparison does not depend on the clock.
    EXPECT_EQ(qortest::readWholeFile(sPath), s_psHeader);
}

TEST(UnvWrite, RecordsAreByteExact)
{
    const fs::path zDir = qortest::freshTempDir();
    const std::string sPath = (zDir / "records.unv").string();
    {
        CQorUnvWrite oWriter(sPath.c_str(), false);
        FILE* f = oWriter.queryFile();
        ASSERT_NE(f, nullptr);

        const double adPoint[3] = {1.5, -2.0, 0.0};
        // Nodes and elements need the caller to write a delimiter before the begin call and
        // another after the last record; the begin calls write just the dataset number.
        CQorUnvWrite::writeDelimiter(f);
        CQorUnvWrite::beginNodes(f);
        // Label 7 is written unchanged. Coordinates get 16 decimals, enough for a double to be
        // read back exactly.
        CQorUnvWrite::writeNodeRecord(f, 7, adPoint);
        CQorUnvWrite::writeDelimiter(f);

        CQorUnvWrite::writeDelimiter(f);
        CQorUnvWrite::beginElements(f);
        const int32_t aiTri[3] = {0, 1, 2};
        // The fourth argument is added to each node index, so 0, 1, 2 with 1 become labels 1, 2,
        // 3. The next two arguments appear in reverse order in the record: 4, 5 is written as 5,
        // 4.
        CQorUnvWrite::writeTriangleRecord(f, 3, aiTri, 1, 4, 5, 11);
        const int32_t aiBeam[2] = {8, 9};
        CQorUnvWrite::writeBeamRecord(f, 4, aiBeam, 0, 2, 3, 7);

        // A quadratic wedge: 15 labels on two lines (eight and seven).
        CQorUnvWrite::ElementRecord zWedge;
        zWedge.iLabel = 12;
        zWedge.iDescriptor = 113;
        zWedge.iPhysicalTable = 2;
        zWedge.iMaterialTable = 3;
        zWedge.iColour = 7;
        zWedge.iNodeCount = 15;
        // Labels in an ElementRecord are written as given, with no offset added.
        for (int i = 0; i < 15; ++i)
            zWedge.aiNodeLabels[i] = 101 + i;
        CQorUnvWrite::writeElementRecord(f, zWedge);

        // Beam descriptors carry the orientation line.
        CQorUnvWrite::ElementRecord zBeam;
        // The two table fields are left at their defaults, which the expected record shows as 1
        // and 1.
        zBeam.iLabel = 13;
        zBeam.iDescriptor = 24;
        zBeam.iColour = 11;
        zBeam.iNodeCount = 3;
        zBeam.aiNodeLabels[0] = 1;
        zBeam.aiNodeLabels[1] = 2;
        zBeam.aiNodeLabels[2] = 3;
        CQorUnvWrite::writeElementRecord(f, zBeam);

        // An unknown descriptor without nodes has no label line.
        CQorUnvWrite::ElementRecord zEmpty;
        // Everything but the label keeps its default, giving descriptor 0, tables 1 and 1, colour
        // 7 and no nodes.
        zEmpty.iLabel = 14;
        CQorUnvWrite::writeElementRecord(f, zEmpty);
        CQorUnvWrite::writeDelimiter(f);

        // This call and the coordinate system below write both of their own delimiters, so the
        // element dataset has to be closed before them.
        oWriter.writeValueDataset(2.5);

        const double adOrigin[3] = {1.0, 2.0, 3.0};
        const double adX[3] = {1.0, 0.0, 0.0};
        const double adY[3] = {0.0, 1.0, 0.0};
        const double adZ[3] = {0.0, 0.0, 1.0};
        // The origin is passed first but written last, after the three axis rows.
        CQorUnvWrite::writeCoordinateSystem(f, adOrigin, adX, adY, adZ);
    }
    const std::string sExpected = std::string(s_psHeader) +
        "    -1\n"
        "  2411\n"
        "         7         1         1        11\n"
        "   1.5000000000000000e+00  -2.0000000000000000e+00   0.0000000000000000e+00\n"
        "    -1\n"
        "    -1\n"
        "  2412\n"
        "         3        91         5         4        11         3\n"
        "         1         2         3\n"
        "         4        21         3         2         7         2\n"
        "         0         1         1\n"
        "         8         9\n"
        "        12       113         2         3         7        15\n"
        "       101       102       103       104       105       106       107       108\n"
        "       109       110       111       112       113       114       115\n"
        "        13        24         1         1        11         3\n"
        "         0         1         1\n"
        "         1         2         3\n"
        "        14         0         1         1         7         0\n"
        "    -1\n"
        "    -1\n"
        "  2456\n"
        "           1\n"
        "   2.5000000000000000e+00   0.0000000000000000e+00\n"
        "    -1\n"
        "    -1\n"
        "  2420\n"
        "         9\n"
        "PartName\n"
        "         1         0         7\n"
        "QOR_COORD_SYS\n"
        "   1.0000000000000000e+00   0.0000000000000000e+00   0.0000000000000000e+00\n"
        "   0.0000000000000000e+00   1.0000000000000000e+00   0.0000000000000000e+00\n"
        "   0.0000000000000000e+00   0.0000000000000000e+00   1.0000000000000000e+00\n"
        "   1.0000000000000000e+00   2.0000000000000000e+00   3.0000000000000000e+00\n"
        "    -1\n";
    EXPECT_EQ(qortest::readWholeFile(sPath), sExpected);
}

TEST(UnvWrite, ReportDirectoryFlagMovesTheFileThere)
{
    const fs::path zDir = qortest::freshTempDir();
    const fs::path zReport = zDir / "rep";
    fs::create_directories(zReport);
    setenv("QOR_REPORT", zReport.string().c_str(), 1);
    {
        // With the flag set, just the last path component is kept: some/other/dir is dropped and
        // mesh.unv is placed in the report directory.
        CQorUnvWrite oWriter("some/other/dir/mesh.unv", true);
        EXPECT_NE(oWriter.queryFile(), nullptr);
        EXPECT_EQ(std::string(oWriter.queryPathName()), (zReport / "mesh.unv").string());
    }
    EXPECT_EQ(qortest::readWholeFile(zReport / "mesh.unv"), s_psHeader);
}

TEST(UnvWrite, WithoutReportDirectoryNothingIsWritten)
{
    // The variable may still be set by an earlier test in this process.
    unsetenv("QOR_REPORT");
    const fs::path zDir = qortest::freshTempDir();
    const fs::path zOld = fs::current_path();
    // Relative paths now resolve inside the empty directory, so a file written by mistake would
    // show up in the final check.
    fs::current_path(zDir);
    {
        CQorUnvWrite oWriter("dir/mesh.unv", true);
        EXPECT_EQ(oWriter.queryFile(), nullptr);
        oWriter.writeValueDataset(1.0);
        // A result of 0 does not mean that a file is open; queryFile is what tells the caller.
        EXPECT_EQ(oWriter.reopen("dir/mesh2.unv", true), 0);
        EXPECT_EQ(oWriter.queryFile(), nullptr);
    }
    fs::current_path(zOld);
    EXPECT_TRUE(fs::is_empty(zDir));
}

TEST(UnvWrite, UnwritablePathStaysSilent)
{
    const fs::path zDir = qortest::freshTempDir();
    // The parent directory does not exist and the writer does not create it, so opening fails.
    const std::string sPath = (zDir / "missing" / "mesh.unv").string();
    CQorUnvWrite oWriter(sPath, false);
    EXPECT_EQ(oWriter.queryFile(), nullptr);
    oWriter.writeValueDataset(1.0);
    // The static record functions take the file as an argument and must accept null, since callers
    // pass queryFile on unchecked.
    CQorUnvWrite::writeDelimiter(oWriter.queryFile());
    CQorUnvWrite::ElementRecord zRecord;
    CQorUnvWrite::writeElementRecord(oWriter.queryFile(), zRecord);
    EXPECT_FALSE(fs::exists(zDir / "missing"));

    CQorUnvWrite oEmpty;
    EXPECT_EQ(oEmpty.queryFile(), nullptr);
    // A null path also returns 0 and leaves the writer without a file.
    EXPECT_EQ(oEmpty.open(nullptr, false), 0);
    EXPECT_EQ(oEmpty.queryFile(), nullptr);
}

TEST(UnvWrite, ReopenStartsTheFileAgain)
{
    const fs::path zDir = qortest::freshTempDir();
    const std::string sFirst = (zDir / "a.unv").string();
    const std::string sSecond = (zDir / "b.unv").string();
    {
        CQorUnvWrite oWriter(sFirst, false);
        oWriter.writeValueDataset(1.0);
        // Reopening moves the same writer to the second file, which gets its own header; the value
        // dataset written before stays in the first file.
        EXPECT_EQ(oWriter.reopen(sSecond.c_str(), false), 0);
        ASSERT_NE(oWriter.queryFile(), nullptr);
    }
    // The first file is longer than the header because it holds the value dataset, while the
    // second must match the header exactly, showing that nothing carried over.
    EXPECT_GT(qortest::readWholeFile(sFirst).size(), std::string(s_psHeader).size());
    EXPECT_EQ(qortest::readWholeFile(sSecond), s_psHeader);
}
