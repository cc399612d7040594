// Names of debug files: the universal-file name, the report file path and
// the face mesh dump's file, with and without a model name, a debug
// interface or a report directory.
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "DebugFilesTestBase.h"
#include "IMeshFace.h"
#include "qorDebugResults.h"
#include "qorReportChannels.h"
#include "qor_error.h"

TEST_F(ReportDirTest, ReportFilePathJoinsDirectoryLeadingNameModelAndSuffix)
{
    struct Case {
        const char* model;
        const char* leading;
        const char* suffix;
        const char* expected;  // after the report directory
    };
    const Case cases[] = {
        {"bracket", "Failed_TetMesh_", nullptr, "Failed_TetMesh_bracket"},
        {"bracket", "Failed_", ".unv", "Failed_bracket.unv"},
        {"bracket", nullptr, "_x.txt", "bracket_x.txt"},
        {"bracket", nullptr, nullptr, ""},
        {nullptr, "Failed_TetMesh_", nullptr, "Failed_TetMesh_emptyFile"},
        {"", "L_", "_s", "L_emptyFile_s"},
        // A model name that would leave the directory is not used.
        {"../up", "L_", nullptr, "L_emptyFile"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        host.debug.modelName = c.model;
        EXPECT_EQ(qorReportFilePath(c.leading, c.suffix), dir() + c.expected);
    }
}

TEST_F(ReportDirTest, WithoutADebugInterfaceTheModelNameCountsAsMissing)
{
    dropDebugInterface();
    EXPECT_EQ(qorDebugUnvFileName(0, "mesh", true), "qor_2D_mesh.unv");
    EXPECT_EQ(qorReportFilePath("Failed_", nullptr), dir() + "Failed_emptyFile");
}

TEST_F(ReportDirTest, DebugUnvFileNameNumberPartOnlyForPositiveNumbers)
{
    EXPECT_EQ(qorDebugUnvFileName(3, "partitionVirtualFaces", false), "bracket_3D_partitionVirtualFaces_3.unv");
    // Nothing of an earlier call is carried over.
    EXPECT_EQ(qorDebugUnvFileName(-1, "partitionVirtualFaces", false), "bracket_3D_partitionVirtualFaces.unv");
    EXPECT_EQ(qorDebugUnvFileName(0, nullptr, true), "bracket_2D_.unv");
}

TEST_F(NoReportDirTest, ReportFilePathIsEmptyWithoutAReportDirectory)
{
    EXPECT_EQ(qorReportFilePath("Failed_TetMesh_", "_x.unv"), "");
    EXPECT_EQ(qorReportFilePath(nullptr, nullptr), "");
}

// The face dump over a built triangle mesh.
class FaceDumpTest : public DebugFilesTest<TriangleMeshTestBase> {
protected:
    // Number of element records of descriptor 91 in a universal file.
    static int countTriangleRecords(const std::string& text)
    {
        std::istringstream lines(text);
        std::string line;
        int count = 0;
        while (std::getline(lines, line)) {
            std::istringstream fields(line);
            std::vector<long> values;
            long value = 0;
            while (fields >> value)
                values.push_back(value);
            if (values.size() == 6 && values[1] == 91)
                ++count;
        }
        return count;
    }
};

TEST_F(FaceDumpTest, FileNameCarriesModelNameIterationAndFaceLabel)
{
    ASSERT_TRUE(build(Mesh::fanOfSix(true)));
    IMeshFace* meshFace = face(model.faces().front().id);
    ASSERT_NE(meshFace, nullptr);
    const std::string label = std::to_string(meshFace->queryLabel());
    struct Case {
        const char* model;
        int iteration;
        std::string expected;
    };
    const Case cases[] = {
        {"bracket", 4, "bracket_Tangled_smoothed2D_iter_4_FID_" + label + ".unv"},
        {"bracket", 0, "bracket_Tangled_smoothed2D_iter_0_FID_" + label + ".unv"},
        {"bracket", -1, "bracket_Tangled_smoothed2D_FID_" + label + ".unv"},
        {nullptr, 2, "qor_Tangled_smoothed2D_iter_2_FID_" + label + ".unv"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        host.debug.modelName = c.model;
        qorDumpFaceMeshUnv(meshFace, "Tangled_smoothed2D", 2, c.iteration);
        ASSERT_TRUE(exists(c.expected));
        // The writer's header datasets, then the face's nodes and its six
        // triangles.
        const std::string text = read(c.expected);
        EXPECT_EQ(text.substr(0, 14), "    -1\n   115\n");
        EXPECT_NE(text.find("    -1\n  2411\n"), std::string::npos);
        EXPECT_EQ(countTriangleRecords(text), 6);
    }
}

TEST_F(FaceDumpTest, NothingWithoutAFace)
{
    qorDumpFaceMeshUnv(nullptr, "x", 3, 1);
    EXPECT_TRUE(std::filesystem::is_empty(m_zDir));
}

class FaceDumpWithoutReportDirTest : public NoReportDirTest {};

TEST_F(FaceDumpWithoutReportDirTest, WritesNothingAnywhere)
{
    // The face is not even asked: without a report directory the dump stops
    // at once.
    IMeshFace* never = reinterpret_cast<IMeshFace*>(static_cast<uintptr_t>(0x10));
    qorDumpFaceMeshUnv(never, "Tangled_smoothed2D", 3, 1);
    EXPECT_TRUE(workingDirectoryEmpty());
}
