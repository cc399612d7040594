// Input dumps of the node-loop entries in the report directory.
#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "../FileImportExport/FileImportExportTestUtil.h"
#include "qor/qor.h"
#include "qorNodeLoopDumps.h"

namespace {

// Points QOR_REPORT at a fresh directory before each test, calls a node-loop entry and inspects
// the text file that appears there. Some tests call the dump function directly, others the flat
// mesh functions, which write the dump and answer 0 as long as no driver exists. The variable
// stays set after a fixture test, so the test without a report directory clears it itself.
class NodeLoopDump : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_zDir = qortest::freshTempDir();
        // The final 1 overwrites the value an earlier test left; with 0 the dumps would go on
        // landing in the old directory.
        setenv("QOR_REPORT", m_zDir.string().c_str(), 1);
    }

    std::string read(const char* psName) { return qortest::readWholeFile(m_zDir / psName); }

    std::filesystem::path m_zDir;
};

TEST_F(NodeLoopDump, SingleLoopWithNormals)
{
    int aiIds[2] = {11, 12};
    // The values exercise sign and exponent: -0.5 takes one blank of the padding for its minus, so
    // the columns stay aligned. Sixteen decimals are enough to read a double back exactly.
    double adXYZ[2][3] = {{1.0, 2.0, 3.0}, {-0.5, 0.0, 1e-3}};
    double adNormals[2][3] = {{0.0, 0.0, 1.0}, {0.0, 1.0, 0.0}};
    qorDumpNodeLoopWithNormals(7, 2, aiIds, adXYZ, adNormals, 100, 0.25, 3, 1);
    const std::string sExpected =
        "int iRet = 0;\n"
        "int iEntId = 7;\n"
        "int iNodeNext = 100;\n"
        "int iElemType = 3;\n"
        "int iElemOrder = 1;\n"
        "double dElemSize = 0.25;\n"
        "int nPtsInLoop = 2;\n"
        "int aiPtsId[]=\n{\n11,12,\n};\n"
        "double adPtXYZ[][3] =\n{\n"
        "    {    1.0000000000000000e+00,    2.0000000000000000e+00,    3.0000000000000000e+00 },\n"
        "    {   -5.0000000000000000e-01,    0.0000000000000000e+00,    1.0000000000000000e-03 },\n"
        "};\n"
        "double adPtNrm[][3] =\n{\n"
        "    {    0.0000000000000000e+00,    0.0000000000000000e+00,    1.0000000000000000e+00 },\n"
        "    {    0.0000000000000000e+00,    1.0000000000000000e+00,    0.0000000000000000e+00 },\n"
        "};\n";
    EXPECT_EQ(read("INPUT_QOR_3D_NODE_LOOP_wNormals.txt"), sExpected);
}

TEST_F(NodeLoopDump, LoopOfZeroPointsWritesEmptyBlocks)
{
    qorDumpNodeLoopWithNormals(1, 0, nullptr, nullptr, nullptr, 1, 1.0, 4, 1);
    const std::string sDump = read("INPUT_QOR_3D_NODE_LOOP_wNormals.txt");
    // The id block keeps a blank line when there are no ids, while the coordinate and normal
    // blocks close at once.
    EXPECT_NE(sDump.find("int aiPtsId[]=\n{\n\n};\n"), std::string::npos);
    EXPECT_NE(sDump.find("double adPtXYZ[][3] =\n{\n};\ndouble adPtNrm[][3] =\n{\n};\n"), std::string::npos);
}

TEST_F(NodeLoopDump, SeveralLoopsThroughTheFlatFunctionReplaceTheLastDump)
{
    int aiPerLoop[2] = {1, 2};
    int aiIds[3] = {5, 6, 7};
    double adXYZ[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    // No driver: the dump is written and the answer is 0.
    EXPECT_EQ(qorMeshLoops(9, 2, aiPerLoop, aiIds, adXYZ, 50, 2.0, 4, 1), 0);
    int aiOne[1] = {1};
    int aiOneId[1] = {42};
    // One point is promised, so only the first three of the nine coordinates are dumped. Comparing
    // the whole file shows that nothing of the longer first dump remains.
    EXPECT_EQ(qorMeshLoopsExplicitDominantType(3, 1, aiOne, aiOneId, adXYZ, 60, 1.5, 3, 1, 3), 0);
    const std::string sExpected =
        "int iRet = 0;\n"
        "int iEntId = 3;\n"
        "int iNumLoops = 1;\n"
        "int iNodeNext = 60;\n"
        "int iElemType = 3;\n"
        "int iElemOrder = 1;\n"
        "double  dElemSize = 1.5;\n"
        "int aiNumPtsInLoop[] = {\n1,\n};\n"
        "int aiPtsId[]={\n42,\n};\n"
        "double adXYZ[] = { \n"
        "   0.0000000000000000e+00,    0.0000000000000000e+00,    0.0000000000000000e+00,\n"
        "};\n";
    EXPECT_EQ(read("INPUT_QOR_3D_NODE_LOOP_READ.txt"), sExpected);
}

TEST_F(NodeLoopDump, WithNormalsThroughTheFlatFunction)
{
    int aiIds[1] = {1};
    double adXYZ[1][3] = {{0.0, 0.0, 0.0}};
    // The points serve as normals too, since only the existence of the file is checked.
    EXPECT_EQ(qorMeshLoopsWithNormals(2, 1, aiIds, adXYZ, adXYZ, 3, 1.0, 3, 1), 0);
    EXPECT_TRUE(std::filesystem::exists(m_zDir / "INPUT_QOR_3D_NODE_LOOP_wNormals.txt"));
}

TEST(NodeLoopDumpWithoutReportDirectory, WritesNothing)
{
    unsetenv("QOR_REPORT");
    const std::filesystem::path zDir = qortest::freshTempDir();
    const std::filesystem::path zKeep = std::filesystem::current_path();
    // A dump written to a relative path would now land in the empty directory and be noticed.
    std::filesystem::current_path(zDir);
    int aiPerLoop[1] = {1};
    int aiIds[1] = {1};
    double adXYZ[3] = {0, 0, 0};
    EXPECT_EQ(qorMeshLoops(1, 1, aiPerLoop, aiIds, adXYZ, 2, 1.0, 3, 1), 0);
    EXPECT_TRUE(std::filesystem::is_empty(zDir));
    // The working directory belongs to the whole process, so later tests need it put back.
    std::filesystem::current_path(zKeep);
}

}  // namespace
