// The mesh writer's node data blocks and the field dump over it.
#include <string>
#include <vector>

#include "CaeUtils_MeshIO.h"
#include "DebugFilesTestBase.h"
#include "qorDebugResults.h"

using TYX::CaeUtils::MeshIO::MeshWriter;
using TYX::CaeUtils::MeshIO::MeshWriterFactory;

namespace {

const char* const kFormatHead = "$MeshFormat\n2.2 0 8\n$EndMeshFormat\n";

// Builds the expected text of one block. The rows must bring their own line ends, and count is
// passed separately because it is not derived from them.
std::string block(const std::string& label, int components, const std::string& rows, int count)
{
    return "$NodeData\n1\n\"" + label + "\"\n1\n0\n3\n0\n" + std::to_string(components) + "\n" +
           std::to_string(count) + "\n" + rows + "$EndNodeData\n";
}

// Ties the writer to the scope, so it goes back to the factory even when a fatal assertion leaves
// the test early.
struct Writer {
    Writer() : p(MeshWriterFactory::Create()) {}
    ~Writer() { MeshWriterFactory::Delete(p); }
    MeshWriter* p;
};

}  // namespace

TEST_F(ReportDirTest, WriterStartsOrAppendsNodeDataBlocks)
{
    Writer w;
    ASSERT_NE(w.p, nullptr);
    const std::string path = dir() + "field.msh";
    w.p->SetOutputFile(path.c_str());
    EXPECT_EQ(w.p->GetOutputFile(), path);

    const int ids[] = {1, 2, 5};
    const double values[] = {0.5, -1.25, 0.1};
    EXPECT_EQ(w.p->WriteNodeData(ids, 1, 3, values, "size \"3D\"", false), 0);
    // Double quotes inside the label become single ones, as the label itself stands between double
    // quotes. Values carry up to 17 significant digits, so 0.1 reads 0.10000000000000001 while 0.5
    // stays short.
    const std::string first = kFormatHead + block("size '3D'", 1, "1 0.5\n2 -1.25\n5 0.10000000000000001\n", 3);
    EXPECT_EQ(read("field.msh"), first);

    // Appending keeps what is there and adds no second format header.
    const int one[] = {4};
    const double vector[] = {1.0, 2.0, 3.0};
    // Three components for one node give a single row: the id 4 followed by 1 2 3.
    EXPECT_EQ(w.p->WriteNodeData(one, 3, 1, vector, "v", true), 0);
    EXPECT_EQ(read("field.msh"), first + block("v", 3, "4 1 2 3\n", 1));

    // Starting anew drops the earlier blocks.
    EXPECT_EQ(w.p->WriteNodeData(one, 1, 1, values, "s", false), 0);
    EXPECT_EQ(read("field.msh"), kFormatHead + block("s", 1, "4 0.5\n", 1));
}

TEST_F(ReportDirTest, WriterAppendingToAMissingFileWritesTheFormatHeadFirst)
{
    Writer w;
    w.p->SetOutputFile((dir() + "new.msh").c_str());
    const int ids[] = {1};
    const double values[] = {2.0};
    // A null label is written as an empty quoted string.
    EXPECT_EQ(w.p->WriteNodeData(ids, 1, 1, values, nullptr, true), 0);
    EXPECT_EQ(read("new.msh"), kFormatHead + block("", 1, "1 2\n", 1));
}

TEST_F(ReportDirTest, WriterRejectsBadArgumentsAndUnopenablePaths)
{
    Writer w;
    const int ids[] = {1};
    const double values[] = {2.0};
    // No output file yet.
    EXPECT_EQ(w.p->WriteNodeData(ids, 1, 1, values, "x", false), 1);
    w.p->SetOutputFile((dir() + "bad.msh").c_str());
    EXPECT_EQ(w.p->WriteNodeData(nullptr, 1, 1, values, "x", false), 1);
    EXPECT_EQ(w.p->WriteNodeData(ids, 1, 1, nullptr, "x", false), 1);
    EXPECT_EQ(w.p->WriteNodeData(ids, 2, 1, values, "x", false), 1);
    EXPECT_EQ(w.p->WriteNodeData(ids, 1, -1, values, "x", false), 1);
    // None of the rejected calls may leave a file behind, so arguments have to be checked before
    // the output is opened.
    EXPECT_FALSE(exists("bad.msh"));
    w.p->SetOutputFile((dir() + "missing/sub/bad.msh").c_str());
    // A path that cannot be opened answers 2, which sets it apart from the 1 for bad arguments.
    EXPECT_EQ(w.p->WriteNodeData(ids, 1, 1, values, "x", false), 2);
    // Deleting null must be harmless; the test only has to get past this call.
    MeshWriterFactory::Delete(nullptr);
}

TEST_F(ReportDirTest, FieldDumpWritesNodesOneToNUnderTheDebugPrefix)
{
    // A mesh written to the same path before stays in front of the field.
    const std::string path = dir() + "bracket_grading";
    {
        FILE* f = std::fopen(path.c_str(), "w");
        ASSERT_NE(f, nullptr);
        // The earlier content already has a format head, so the expected text holds that head
        // once, with the field block after the nodes.
        std::fputs("$MeshFormat\n2.2 0 8\n$EndMeshFormat\n$Nodes\n0\n$EndNodes\n", f);
        std::fclose(f);
    }
    // No ids are passed: the position in the list gives the node number, so 3.0 belongs to node 1
    // and 4.5 to node 2.
    qorDumpMeshWithMeshIO("grading", "grading 3D", {3.0, 4.5});
    EXPECT_EQ(read("bracket_grading"), std::string(kFormatHead) + "$Nodes\n0\n$EndNodes\n" +
                                           block("grading 3D", 1, "1 3\n2 4.5\n", 2));
}

TEST_F(ReportDirTest, FieldDumpWithoutADebugPrefixWritesNothing)
{
    // The report directory still exists here, so it is the lack of a prefix alone that stops the
    // dump.
    dropDebugInterface();
    qorDumpMeshWithMeshIO("grading", "g", {1.0});
    EXPECT_TRUE(std::filesystem::is_empty(m_zDir));
}
