// The mesh-size field export: the result dataset after the mesh dump and the
// table file, line by line.
#include <cfloat>
#include <string>
#include <vector>

#include "CFeWorkSpace.h"
#include "CFemFactory.h"
#include "CNode.h"
#include "CQorUnvWrite.h"
#include "DebugFilesTestBase.h"
#include "qorSizeFieldTable.h"
#include "qor_error.h"

namespace {

// A bare file name, so the tests can look it up through the fixture's read() and exists() or join
// it to whichever directory should, or should not, hold the table.
const char* const kTable = "qorInput3DMeshSizeField.txt";

// The master is an index into the spec list, not a node id: {5, ..., 0} makes node 5 a slave of
// the list's first entry, whose id is 1.
struct NodeSpec {
    int id;
    double x, y, z;
    double size;  // 0: none set
    int master;   // index of the master scar node, or -1
};

// Registers one node per spec with the workspace and returns them in spec order, so a caller can
// pass the result straight on as an element's node list.
std::vector<INode*> makeNodes(const std::vector<NodeSpec>& specs)
{
    std::vector<INode*> nodes;
    for (const NodeSpec& s : specs) {
        const double p[3] = {s.x, s.y, s.z};
        auto* node = new CNode(s.id, p);
        EXPECT_TRUE(CFeWorkSpace::getInstance()->addNode(node));
        // A size of 0.0 never reaches the setter, so that node stays as constructed. Negative
        // sizes do go through, which the tests need to show that they are kept out of the table.
        if (s.size != 0.0)
            node->setFirstSize(s.size);
        nodes.push_back(node);
    }
    // Masters are linked in a second pass because a spec may name one that stands later in the
    // list, and its pointer exists only once every node is made.
    for (size_t i = 0; i < specs.size(); ++i)
        if (specs[i].master >= 0)
            nodes[i]->setMasterScarNode(nodes[static_cast<size_t>(specs[i].master)]);
    return nodes;
}

// The format must consume two doubles and then an int, in that order. Text beyond 255 characters
// would be cut by snprintf.
std::string fmt(const char* format, double a, double b, int n)
{
    char line[256];
    std::snprintf(line, sizeof line, format, a, b, n);
    return line;
}

std::string boundsLine(double low, double high, int count)
{
    // The space after the last bracket belongs to the expected line. Sixteen decimals give 17
    // significant digits, enough to tell any two doubles apart, so the comparison of text is as
    // strict as one of values.
    return fmt("BOUNDS: [%25.16le] : [YES] : [%25.16le] : [YES] : [%d] : [] ", low, high, count);
}

std::string dataLine(double x, double y, double z, double size)
{
    // Four fields of 25 characters and three separators of two make 106, well within the buffer.
    char line[256];
    std::snprintf(line, sizeof line, "%25.16le, %25.16le, %25.16le, %25.16le", x, y, z, size);
    return line;
}

// Builds the complete expected table. The bounds are read by index without a check, so there must
// be three, in the order x, y, z. With empty data the START DATA line is followed directly by END
// DATA.
std::vector<std::string> tableLines(const std::vector<std::string>& bounds, const std::vector<std::string>& data)
{
    std::vector<std::string> lines = {"FIELD: [Mesh Size field] : [TABLE] ", "INTERPOL: [13] ",
                                      "PERSIST INTERPOL: [NO] ", "VALUES OUTSIDE: [2] ", "MAP: [1] "};
    const char* axes[3] = {"x", "y", "z"};
    for (int k = 0; k < 3; ++k) {
        lines.push_back(std::string("INDEP VAR: [") + axes[k] + "] : [0] : [mm] ");
        lines.push_back(bounds[static_cast<size_t>(k)]);
    }
    lines.push_back("DEP VAR: [MeshSize] : [0] : [mm] ");
    lines.push_back("START DATA");
    lines.insert(lines.end(), data.begin(), data.end());
    lines.push_back("END DATA");
    return lines;
}

// The lines of the last 2414 dataset of a universal file.
std::vector<std::string> lastResultDataset(const std::string& text)
{
    // The pattern includes the delimiter line before the number, so the lines returned start with
    // "    -1" just as resultHead() does. Without a match the result is empty and the caller's
    // comparison fails, where substr(npos) would throw.
    const size_t at = text.rfind("    -1\n  2414\n");
    return at == std::string::npos ? std::vector<std::string>() : linesOf(text.substr(at));
}

// These are the 15 lines before the first node record, so the first label is at index 15 and its
// value at 16. The tests derive their offsets and sizes from this length.
std::vector<std::string> resultHead()
{
    return {"    -1",
            "  2414",
            "         4",
            "3D scalar size field",
            "         1",
            "3D scalar size field",
            "3D scalar size field",
            "3D scalar size field",
            "3D scalar size field",
            "3D scalar size field",
            "         1         1         1         3         2         1",
            "       -10         0         1         1         1         0         0         0",
            "         0         0",
            "  0.00000e+00  0.00000e+00  0.00000e+00  0.00000e+00  0.00000e+00  0.00000e+00",
            "  0.00000e+00  0.00000e+00  0.00000e+00  0.00000e+00  0.00000e+00  0.00000e+00"};
}

}  // namespace

TEST_F(ReportDirTest, SizeFieldWritesEveryNodeAndTabulatesPositiveSizesWithoutMaster)
{
    // Node 3 has size 0, node 4 a negative size, node 5 is a slave scar
    // node of node 1 (it answers its master's size): none of them is in the
    // table or the bounds.  The table
    // nodes have y between 2 and 5.
    makeNodes({{1, 0.0, 2.0, 1.0, 0.5, -1},
               {2, 4.0, 5.0, -2.0, 0.25, -1},
               {3, -9.0, 0.0, 9.0, 0.0, -1},
               {4, 9.0, -7.0, 9.0, -1.0, -1},
               {5, 0.0, 2.0, 1.0, 0.0, 0}});
    {
        // The inner scope ends the writer's life before the file is read back.
        CQorUnvWrite writer("mesh.unv", true);
        ASSERT_NE(writer.queryFile(), nullptr);
        qorWriteSizeFieldResults(&writer, CFeWorkSpace::getInstance());
    }
    std::vector<std::string> expected = resultHead();
    // Labels and values alternate, closed by the delimiter. Nodes 3 and 4 appear here although the
    // table omits them, and node 5 shows 0.5, a size that was only set on node 1.
    const char* const records[] = {"         1", "  5.00000e-01", "         2", "  2.50000e-01",
                                   "         3", "  0.00000e+00", "         4", " -1.00000e+00",
                                   "         5", "  5.00000e-01", "    -1"};
    expected.insert(expected.end(), std::begin(records), std::end(records));
    EXPECT_EQ(lastResultDataset(read("mesh.unv")), expected);

    ASSERT_TRUE(exists(kTable));
    // Only nodes 1 and 2 count: x runs from 0 to 4, y from 2 to 5, z from -2 to 1. Had node 3 been
    // included, the lower x bound would be -9.
    EXPECT_EQ(linesOf(read(kTable)),
              tableLines({boundsLine(0.0, 4.0, 2), boundsLine(2.0, 5.0, 2), boundsLine(-2.0, 1.0, 2)},
                         {dataLine(0.0, 2.0, 1.0, 0.5), dataLine(4.0, 5.0, -2.0, 0.25)}));
}

TEST_F(ReportDirTest, SizeFieldLabelsAreRaisedWhenTheFirstNodeIdIsZeroAndEmptyBoundsStayExtreme)
{
    // Neither size is positive, so both nodes get a result record but none qualifies for the
    // table.
    makeNodes({{0, 1.0, 1.0, 1.0, 0.0, -1}, {1, 2.0, 2.0, 2.0, -0.5, -1}});
    {
        CQorUnvWrite writer("mesh.unv", true);
        qorWriteSizeFieldResults(&writer, CFeWorkSpace::getInstance());
    }
    const std::vector<std::string> lines = lastResultDataset(read("mesh.unv"));
    // Two nodes give two lines each, and the closing delimiter is the fifth line after the head.
    ASSERT_EQ(lines.size(), resultHead().size() + 5);
    // Ids 0 and 1 come out as labels 1 and 2; the value line between them is at index 16.
    EXPECT_EQ(lines[15], "         1");
    EXPECT_EQ(lines[17], "         2");
    // No table node: the count is 0 and the bounds keep the extreme doubles.
    const std::string empty = boundsLine(DBL_MAX, -DBL_MAX, 0);
    // Checks the helper against literal text, so that the comparison below does not rest on
    // boundsLine alone.
    EXPECT_EQ(empty, "BOUNDS: [  1.7976931348623157e+308] : [YES] : [ -1.7976931348623157e+308] : [YES] : [0] : [] ");
    EXPECT_EQ(linesOf(read(kTable)), tableLines({empty, empty, empty}, {}));
}

TEST_F(ReportDirTest, SizeFieldWritesNothingWithoutTheWritersFile)
{
    // The node has a positive size and would be exported, so an empty directory can only come from
    // the missing file.
    makeNodes({{1, 0.0, 0.0, 0.0, 1.0, -1}});
    CQorUnvWrite closed;
    qorWriteSizeFieldResults(&closed, CFeWorkSpace::getInstance());
    // A null workspace and a null writer must both be survived without output.
    qorWriteSizeFieldTable(&closed, nullptr);
    qorWriteSizeFieldTable(nullptr, CFeWorkSpace::getInstance());
    EXPECT_TRUE(std::filesystem::is_empty(m_zDir));
}

TEST_F(NoReportDirTest, SizeFieldTableIsNotWrittenWithoutAReportDirectory)
{
    makeNodes({{1, 0.0, 0.0, 0.0, 1.0, -1}});
    const std::filesystem::path elsewhere = qortest::freshTempDir() / "elsewhere";
    std::filesystem::create_directories(elsewhere);
    const std::string path = (elsewhere / "mesh.unv").string();
    {
        // The writer gets a full path here, so the universal file can be opened even though there
        // is no report directory.
        CQorUnvWrite writer(path, false);
        ASSERT_NE(writer.queryFile(), nullptr);
        qorWriteSizeFieldResults(&writer, CFeWorkSpace::getInstance());
    }
    // The result dataset is in the universal file; no table anywhere.
    EXPECT_EQ(lastResultDataset(qortest::readWholeFile(path)).size(), resultHead().size() + 3);
    // The two places where a table could plausibly land are checked: beside the universal file and
    // in the working directory.
    EXPECT_FALSE(std::filesystem::exists(elsewhere / kTable));
    EXPECT_FALSE(std::filesystem::exists(m_zWork / kTable));
}

// The whole export: the values follow the labels of the node dataset the
// mesh dump wrote just before them.
TEST_F(ReportDirTest, SizeFieldValuesFollowTheNodeLabelsOfTheMeshDump)
{
    // Starting at id 0 makes the labels shift, so an export that shifted only one of the two
    // datasets would be caught.
    std::vector<INode*> nodes = makeNodes({{0, 0.0, 0.0, 0.0, 1.0, -1},
                                           {1, 1.0, 0.0, 0.0, 1.0, -1},
                                           {2, 0.0, 1.0, 0.0, 1.0, -1}});
    IElement* tria = CFemFactory::getInstance()->createTria(nodes.data());
    ASSERT_NE(tria, nullptr);
    {
        CQorUnvWrite writer("whole.unv", true);
        // This single call has to leave both the node dataset and the size results in the file,
        // since both are read back below.
        qorWriteSizeFieldTable(&writer, CFeWorkSpace::getInstance());
    }
    const std::string text = read("whole.unv");
    const size_t nodesAt = text.find("    -1\n  2411\n");
    ASSERT_NE(nodesAt, std::string::npos);
    // Node labels are the first field of every other line of the node dataset.
    std::vector<std::string> dumped;
    const std::vector<std::string> nodeLines = linesOf(text.substr(nodesAt));
    // Starting at 2 skips the delimiter and the dataset number, and steps of two pass over the
    // coordinate lines. The label is the first ten characters.
    for (size_t i = 2; i + 1 < nodeLines.size() && nodeLines[i] != "    -1"; i += 2)
        dumped.push_back(nodeLines[i].substr(0, 10));
    std::vector<std::string> valued;
    const std::vector<std::string> results = lastResultDataset(text);
    // The bound i + 1 leaves out the closing delimiter: three nodes make 22 lines, so 15, 17 and
    // 19 are read and 21 is not.
    for (size_t i = resultHead().size(); i + 1 < results.size(); i += 2)
        valued.push_back(results[i]);
    EXPECT_EQ(dumped, (std::vector<std::string>{"         1", "         2", "         3"}));
    EXPECT_EQ(valued, dumped);
    EXPECT_TRUE(exists(kTable));
}
