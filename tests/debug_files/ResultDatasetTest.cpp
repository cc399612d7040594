// Result datasets (2414) appended to universal files: the heads byte for
// byte, the records, the no-value mark, the paths and what is not written.
#include <cfloat>
#include <string>
#include <vector>

#include "DebugFilesTestBase.h"
#include "qorDebugResults.h"

namespace {

const std::string kZeros = "  0.00000e+00  0.00000e+00  0.00000e+00  0.00000e+00  0.00000e+00  0.00000e+00\n";

// Builds the 15 expected head lines of a scalar dataset. The load case line is a separate argument
// because a named one ends in a blank that the result line lacks. The result line is repeated five
// times, and location and type are right-aligned in ten columns.
std::string scalarHead(const std::string& loadcaseLine, const std::string& resultLine, int type, int location)
{
    char numbers[200];
    std::snprintf(numbers, sizeof numbers, "%10i\n", location);
    std::string head = "    -1\n  2414\n         4\n" + loadcaseLine + "\n" + numbers;
    for (int i = 0; i < 5; ++i)
        head += resultLine + "\n";
    std::snprintf(numbers, sizeof numbers, "         1         1         1%10i         2         1\n", type);
    head += numbers;
    head += "       -10         0         1         1         1         0         0         0\n";
    head += "         0         0\n" + kZeros + kZeros;
    return head;
}

// The mark for an entity without a value. It equals the literal 1.7976931348623157e308 used in the
// node result test.
const double kNone = DBL_MAX;

}  // namespace

TEST_F(ReportDirTest, ScalarHeadsAreByteExactWithAndWithoutAName)
{
    struct Case {
        const char* name;
        const char* loadcase;
        const char* result;
    };
    // With a name, the load case line ends in an extra blank. With a null name, both lines stop
    // after the key and its three blanks.
    const Case cases[] = {
        {"sizes", "LOADCASE_NAME_KEY   sizes ", "RESULT_NAME_KEY   sizes"},
        {nullptr, "LOADCASE_NAME_KEY   ", "RESULT_NAME_KEY   "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.loadcase);
        const std::string path = dir() + "head.unv";
        std::filesystem::remove(path);
        FILE* f = std::fopen(path.c_str(), "w");
        ASSERT_NE(f, nullptr);
        qorWriteUnvScalarResultHeader(f, c.name, 94, 2);
        std::fclose(f);
        EXPECT_EQ(read("head.unv"), scalarHead(c.loadcase, c.result, 94, 2));
    }
}

TEST_F(ReportDirTest, VectorHeadIsByteExact)
{
    const std::string path = dir() + "head.unv";
    FILE* f = std::fopen(path.c_str(), "w");
    ASSERT_NE(f, nullptr);
    // Unlike the scalar head, the five lines after the location each have their own wording, yet
    // the head is again 15 lines long.
    qorWriteUnvVectorResultHeader(f, "normals");
    std::fclose(f);
    EXPECT_EQ(read("head.unv"), "    -1\n  2414\n         1\n"
                                "LOADCASE_NAME_KEY   normals\n"
                                "         1\n"
                                "RESULT_NAME_KEY   normals\n"
                                "NONE  normals\n"
                                "EXPRESSION_NAME_KEY   normals\n"
                                "RUN DATE  normals\n"
                                " normals\n"
                                "         1         1         2         8         2         3\n"
                                "       -10         0         1         1         1         0         0         0\n"
                                "         2         0\n" +
                                    kZeros + kZeros);
}

TEST_F(ReportDirTest, NodeResultsSkipTheNoValueMarkAndFollowTheLocation)
{
    // Without ids the entities are 1 to n; the marked middle value has no record.
    const double values[] = {1.0, 1.7976931348623157e308, 2.0};
    // Skipping a value does not renumber the rest: the third value keeps entity number 3, and
    // number 2 is simply absent.
    qorWriteUnvNodeResults("nodes.unv", "size", 3, nullptr, values, 94, 1, true);
    EXPECT_EQ(read("nodes.unv"), scalarHead("LOADCASE_NAME_KEY   size ", "RESULT_NAME_KEY   size", 94, 1) +
                                     "         1\n  1.00000e+00\n"
                                     "         3\n  2.00000e+00\n"
                                     "    -1\n");

    // Location 2: each record carries the given id and 1.
    const int ids[] = {7, 9};
    const double two[] = {0.5, -3.25};
    // The ids replace the running numbers, so the records are headed 7 and 9.
    qorWriteUnvNodeResults("elems.unv", "q", 2, ids, two, 3, 2, true);
    EXPECT_EQ(read("elems.unv"), scalarHead("LOADCASE_NAME_KEY   q ", "RESULT_NAME_KEY   q", 3, 2) +
                                     "         7         1\n  5.00000e-01\n"
                                     "         9         1\n -3.25000e+00\n"
                                     "    -1\n");
}

TEST_F(ReportDirTest, TwoWritesToOneFileAppendTwoClosedDatasets)
{
    const double values[] = {1.0, 2.0};
    qorWriteUnvNodeResults("twice.unv", "a", 2, nullptr, values, 94, 1, true);
    const std::string first = read("twice.unv");
    qorWriteUnvNodeResults("twice.unv", "b", 2, nullptr, values, 94, 1, true);
    const std::string both = read("twice.unv");
    // This check is fatal because the substr below throws if the file has become shorter than the
    // first dataset.
    ASSERT_EQ(both.substr(0, first.size()), first);
    EXPECT_EQ(both.substr(first.size()),
              scalarHead("LOADCASE_NAME_KEY   b ", "RESULT_NAME_KEY   b", 94, 1) +
                  "         1\n  1.00000e+00\n         2\n  2.00000e+00\n    -1\n");
    EXPECT_EQ(occurrences(both, "  2414\n"), 2);
}

TEST_F(ReportDirTest, ElementResultsOutsideTheReportDirectoryGoToTheDebugPrefix)
{
    const double values[] = {4.0, kNone, 6.0};
    // With the last argument false, the name is joined to the run's prefix by an underscore, so
    // <dir>/bracket and grading.unv give <dir>/bracket_grading.unv.
    qorWriteUnvElementResults("grading.unv", "grading 3D", 3, values, 3, 1, false);
    // The run's prefix is <dir>/bracket.
    ASSERT_TRUE(exists("bracket_grading.unv"));
    EXPECT_EQ(read("bracket_grading.unv"),
              scalarHead("LOADCASE_NAME_KEY   grading 3D ", "RESULT_NAME_KEY   grading 3D", 3, 1) +
                  "         1\n  4.00000e+00\n         3\n  6.00000e+00\n    -1\n");
    EXPECT_FALSE(exists("grading.unv"));
}

TEST_F(ReportDirTest, VectorsAreSkippedOnlyWhenAllThreeComponentsCarryTheMark)
{
    // The second vector is all marks and is dropped. The third has one real component, 0.5, so it
    // is kept whole and its marks are printed as ordinary numbers.
    const double vectors[] = {1.0, 2.0, 3.0, kNone, kNone, kNone, kNone, 0.5, kNone};
    qorWriteUnvVectorResults("normals.unv", "n", 3, vectors, 123);
    const std::vector<std::string> lines = linesOf(read("normals.unv"));
    // The count is 15 head lines, two records of two lines each and the closing line. It is
    // checked fatally because the lines are indexed below.
    ASSERT_EQ(lines.size(), 15u + 4u + 1u);
    EXPECT_EQ(lines[15], "         1");
    EXPECT_EQ(lines[16], "  1.00000e+00  2.00000e+00  3.00000e+00");
    EXPECT_EQ(lines[17], "         3");
    EXPECT_EQ(lines[18], " 1.79769e+308  5.00000e-01 1.79769e+308");
    EXPECT_EQ(lines[19], "    -1");
}

TEST_F(ReportDirTest, NothingIsWrittenWithoutValuesOrWithoutADebugPrefix)
{
    qorWriteUnvNodeResults("none.unv", "x", 3, nullptr, nullptr, 94, 1, true);
    qorWriteUnvElementResults("none.unv", "x", 3, nullptr, 3, 1, true);
    qorWriteUnvVectorResults("none.unv", "x", 3, nullptr, 0);
    // Here the values are present but the file name is null, which must also end without a file.
    qorWriteUnvNodeResults(nullptr, "x", 1, nullptr, &kNone, 94, 1, true);
    // Without a debug interface there is no debug prefix.
    dropDebugInterface();
    const double one[] = {1.0};
    // The value is a real one, so only the missing prefix can keep this call from writing.
    qorWriteUnvElementResults("prefixless.unv", "x", 1, one, 3, 1, false);
    // One check at the end covers all the calls above, since each would have left its file in this
    // directory.
    EXPECT_TRUE(std::filesystem::is_empty(m_zDir)) << "a file was written";
}

TEST_F(NoReportDirTest, WritersForTheReportDirectoryWriteNothingAnywhere)
{
    const double values[] = {1.0, 2.0, 3.0};
    qorWriteUnvNodeResults("nodes.unv", "size", 1, nullptr, values, 94, 1, true);
    qorWriteUnvElementResults("elems.unv", "size", 1, values, 3, 1, true);
    // The three values form a single vector here, whereas the scalar calls use just the first of
    // them.
    qorWriteUnvVectorResults("vectors.unv", "n", 1, values, 0);
    // Outside the report directory there is no debug prefix either.
    qorWriteUnvElementResults("elems.unv", "size", 1, values, 3, 1, false);
    // The fixture made a fresh folder the working directory, so a writer falling back to the bare
    // file name would be noticed here.
    EXPECT_TRUE(workingDirectoryEmpty());
}
