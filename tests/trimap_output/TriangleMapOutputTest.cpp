// Output of the triangle map: debug meshes as universal files and through the
// mesh writer library, field files, the normals block and the map's own
// debug display.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "../FileImportExport/FileImportExportTestUtil.h"
#include "CQorUnvWrite.h"
#include "MeshGeometryTestBase.h"
#include "QorTriangleMap.h"
#include "SM_alloc.h"
#include "qorReportChannels.h"
#include "qor_error.h"

namespace {

// Two triangles over the unit square at height 2; (u, v) = (x + 10, y + 20).
const int kTrianglesTriangleMapOutput[] = {0, 1, 2, 0, 2, 3};
const double kParamsTriangleMapOutput[] = {10, 20, 11, 20, 11, 21, 10, 21};
const double kCoordsTriangleMapOutput[] = {0, 0, 2, 1, 0, 2, 1, 1, 2, 0, 1, 2};
// One unit normal per node, for example 0.6 * 0.6 + 0.8 * 0.8 = 1. All four differ, so a normal
// written for the wrong node shows up.
const double kNormals[] = {0, 0, 1, 0, 0.6, 0.8, 1, 0, 0, 0, -1, 0};

// The attribute lets the compiler check the arguments against the format string. It sits on a
// separate declaration because GCC does not accept it in this place on a definition.
std::string line(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string line(const char* format, ...)
{
    // vsnprintf cuts off anything beyond 255 characters. The longest line built here is three
    // 25-wide fields and a newline, 76 characters.
    char text[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return text;
}

std::string nodeRecord(int label, double x, double y, double z)
{
    return line("%10i%10i%10i%10i\n", label, 1, 1, 11) + line("%25.16le%25.16le%25.16le\n", x, y, z);
}

// The caller passes node labels and property exactly as they should stand in the file, so the
// shift from zero-based indices is spelled out in each test.
std::string triangleRecord(int label, int a, int b, int c, int property)
{
    return line("%10i%10i%10i%10i%10i%10i\n", label, 91, 0, property, 0, 3) + line("%10i%10i%10i\n", a, b, c);
}

std::string normalRecord(int number, const double* v)
{
    return line("%10i\n", number) + line("%13.5le%13.5le%13.5le\n", v[0], v[1], v[2]);
}

// The search resumes one character after each hit, so overlapping matches count as well. An empty
// search text would match at every position.
size_t occurrences(const std::string& text, const std::string& what)
{
    size_t count = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++count;
    return count;
}

// A map whose length-scale factors come from the test: counts how often
// they were asked for while absent.
struct FactorMap : QorTriangleMap {
    using QorTriangleMap::QorTriangleMap;
    double GetLengthScaleFactor(int node) override
    {
        // The first request fills the factors of all nodes, 0.5, 1.5, 2.5 and 3.5 for four nodes.
        // Later requests find the array present, so computed counts fills and not calls.
        if (lengthScaleFactor == nullptr) {
            ++computed;
            lengthScaleFactor = static_cast<double*>(SM_alloc(static_cast<size_t>(numNodes) * sizeof(double)));
            for (int i = 0; i < numNodes; ++i)
                lengthScaleFactor[i] = 0.5 + i;
        }
        return lengthScaleFactor[node];
    }
    int computed = 0;
};

// The reference host with report channels in a fresh folder (so debug files
// have a prefix), unless withoutReport() is called first.
class TriangleMapOutputTest : public ReferenceHostTestBase {
protected:
    // QOR_REPORT is settled before the base SetUp, so the host comes up with it. The variable is
    // removed in the other case, since one inherited from the shell would give debug files a
    // prefix.
    void SetUp() override
    {
        dir = qortest::freshTempDir();
        if (withReport())
            setenv("QOR_REPORT", dir.string().c_str(), 1);
        else
            unsetenv("QOR_REPORT");
        ReferenceHostTestBase::SetUp();
    }
    void TearDown() override
    {
        ReferenceHostTestBase::TearDown();
        qorLogReset();
        // The environment belongs to the whole process, so a value left behind would reach the
        // tests that run next.
        unsetenv("QOR_REPORT");
    }

    // SetUp asks this to choose between a report folder and none; a derived fixture overrides it
    // to run without one.
    virtual bool withReport() const { return true; }

    // The caller owns the returned map. Without normals the constructor gets a null pointer for
    // them.
    static QorTriangleMap* squareMap(bool withNormals = true)
    {
        return new QorTriangleMap(7, true, 2, 4, kTrianglesTriangleMapOutput, kParamsTriangleMapOutput, kCoordsTriangleMapOutput, withNormals ? kNormals : nullptr);
    }

    // The debug file of name (with a suffix), read whole.
    static std::string debugFile(const std::string& name)
    {
        // The path is empty when there is no report folder. The check is EXPECT because the ASSERT
        // macros return without a value and cannot be used in a function that returns a string.
        const std::string path = qorDebugFilePath(name.c_str());
        EXPECT_FALSE(path.empty());
        return qortest::readWholeFile(path);
    }

    // Closes channel 1 before reading its file, so a test should call this after everything it
    // expects in the log has been written. A missing file name is recorded as a failure and yields
    // an empty string.
    std::string channel1()
    {
        const char* name = qorLogFileName(1);
        EXPECT_NE(name, nullptr);
        qorLogClose(1);
        return name ? qortest::readWholeFile(name) : std::string();
    }

    std::filesystem::path dir;
};

class TriangleMapWithoutReportTest : public TriangleMapOutputTest {
protected:
    bool withReport() const override { return false; }
};

TEST_F(TriangleMapWithoutReportTest, NothingIsWrittenAndThePropertiesAreEmptied)
{
    ASSERT_TRUE(qorDebugFilePath("mesh").empty());
    std::unique_ptr<QorTriangleMap> map(squareMap());
    const std::filesystem::path cwd = std::filesystem::current_path();
    // Working inside the fresh folder means that a file written under a bare relative name would
    // land there and be counted below.
    std::filesystem::current_path(dir);
    for (int format : {0, 1, 2}) {
        // Refilled for each format because WriteMesh empties the vector it is given; otherwise the
        // later passes would prove nothing.
        std::vector<int> properties = {3, 4};
        map->WriteMesh(format, "mesh", 3, properties);
        EXPECT_TRUE(properties.empty()) << format;
    }
    map->WriteNormals("normals.unv");  // a plain path still works
    // The working directory is process-wide, so it is put back before the checks. The iterators
    // below use the full path in dir.
    std::filesystem::current_path(cwd);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()), 1);
    EXPECT_TRUE(std::filesystem::exists(dir / "normals.unv"));
}

TEST_F(TriangleMapOutputTest, UniversalMeshHoldsOneBasedNodesTrianglesAndNormals)
{
    std::unique_ptr<QorTriangleMap> map(squareMap());
    // The universal file carries each property plus one, so 4 and 6 appear as 5 and 7 in the
    // expected triangle records.
    std::vector<int> properties = {4, 6};
    map->WriteMesh(1, "mesh", 3, properties);
    EXPECT_TRUE(properties.empty());

    std::string expected = line("%6i\n", -1) + line("%6i\n", 2411);
    for (int i = 0; i < 4; ++i)
        expected += nodeRecord(i + 1, kCoordsTriangleMapOutput[3 * i], kCoordsTriangleMapOutput[3 * i + 1], kCoordsTriangleMapOutput[3 * i + 2]);
    // The first -1 closes the node block, the second opens the next block and 2412 heads the
    // triangles.
    expected += line("%6i\n%6i\n%6i\n", -1, -1, 2412);
    expected += triangleRecord(1, 1, 2, 3, 5) + triangleRecord(2, 1, 3, 4, 7) + line("%6i\n", -1);
    const std::string text = debugFile("mesh.unv");
    const size_t at = text.find(expected);
    // Must stop the test on failure: at is used to cut the tail out of the text, and npos would
    // give a meaningless offset.
    ASSERT_NE(at, std::string::npos) << text;

    // The normals follow the mesh in the same file, numbered from 1.
    const std::string tail = text.substr(at + expected.size());
    EXPECT_NE(tail.find("Normals Vectors"), std::string::npos);
    std::string normals;
    for (int i = 0; i < 4; ++i)
        normals += normalRecord(i + 1, kNormals + 3 * i);
    normals += line("%6i\n", -1);
    // Sizes are unsigned, so a tail shorter than the expected records would wrap around in the
    // subtraction below.
    ASSERT_GE(tail.size(), normals.size());
    // Compares the end of the file alone, which leaves the header text of the normals block free
    // but allows nothing after the closing -1.
    EXPECT_EQ(tail.substr(tail.size() - normals.size()), normals);
}

TEST_F(TriangleMapOutputTest, UniversalMeshCoordinatesFollowTheDimension)
{
    std::unique_ptr<QorTriangleMap> map(squareMap());
    std::vector<int> none;
    // Dimension 2 takes the (u, v) pairs with z = 0, while dimension 1 puts every node at the
    // origin. The empty property list can serve both calls.
    map->WriteMesh(1, "plane", 2, none);
    map->WriteMesh(1, "origin", 1, none);
    const std::string plane = debugFile("plane.unv"), origin = debugFile("origin.unv");
    for (int i = 0; i < 4; ++i) {
        EXPECT_NE(plane.find(nodeRecord(i + 1, kParamsTriangleMapOutput[2 * i], kParamsTriangleMapOutput[2 * i + 1], 0.0)), std::string::npos) << i;
        EXPECT_NE(origin.find(nodeRecord(i + 1, 0.0, 0.0, 0.0)), std::string::npos) << i;
    }
    // Without properties every triangle has property 0; only 3-D dumps
    // carry the normals.
    EXPECT_NE(plane.find(triangleRecord(2, 1, 3, 4, 0)), std::string::npos);
    EXPECT_EQ(plane.find("Normals Vectors"), std::string::npos);
    EXPECT_EQ(origin.find("Normals Vectors"), std::string::npos);
}

TEST_F(TriangleMapOutputTest, AMapWithoutNormalsWritesNoNormalsBlock)
{
    std::unique_ptr<QorTriangleMap> map(squareMap(false));
    std::vector<int> none;
    map->WriteMesh(1, "mesh", 3, none);
    const std::string text = debugFile("mesh.unv");
    EXPECT_NE(text.find(nodeRecord(4, 0, 1, 2)), std::string::npos);
    EXPECT_EQ(text.find("Normals Vectors"), std::string::npos);

    const std::string path = (dir / "normals.unv").string();
    map->WriteNormals(path.c_str());
    // A map without normals returns before creating the file, so no empty file is left behind.
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(TriangleMapOutputTest, MeshWriterFileHoldsNodesAndTrianglesWithProperties)
{
    std::unique_ptr<QorTriangleMap> map(squareMap());
    std::vector<int> none;
    map->WriteMesh(0, "plane", 2, none);
    // Format 0 writes to the bare name without a suffix. The whole file is compared, and triangles
    // without properties get 1 here, unlike the 0 in the universal file.
    EXPECT_EQ(debugFile("plane"),
              "$MeshFormat\n2.2 0 8\n$EndMeshFormat\n$Nodes\n4\n1 10 20 0\n2 11 20 0\n3 11 21 0\n4 10 21 0\n"
              "$EndNodes\n$Elements\n2\n1 2 2 1 1 1 2 3\n2 2 2 1 1 1 3 4\n$EndElements\n");

    std::vector<int> properties = {5, 9};
    map->WriteMesh(0, "space", 3, properties);
    EXPECT_TRUE(properties.empty());
    const std::string space = debugFile("space");
    EXPECT_NE(space.find("$Nodes\n4\n1 0 0 2\n2 1 0 2\n3 1 1 2\n4 0 1 2\n$EndNodes\n"), std::string::npos);
    // Properties 5 and 9 appear unchanged, each twice, before the node numbers; the shift by one
    // belongs to the universal format.
    EXPECT_NE(space.find("1 2 2 5 5 1 2 3\n2 2 2 9 9 1 3 4\n"), std::string::npos);
}

TEST_F(TriangleMapOutputTest, FieldFilesCarryTheMeshAndTheValues)
{
    std::unique_ptr<QorTriangleMap> map(squareMap());
    for (int i = 0; i < 4; ++i) {
        // Gives the nodes 0.25, 0.5, 0.75 and 1.0, set for dimension 2 only, so the later request
        // for 3-D sizes finds none.
        const double value = 0.25 * (i + 1);
        map->SetNodeValues(i, 2, &value);
    }
    map->WriteFieldData(1, "grading", 2, 0);
    const std::string unv = debugFile("grading.unv");
    EXPECT_NE(unv.find(nodeRecord(3, 11, 21, 0)), std::string::npos);
    // The position of the title is the starting point for the value searches, so text in the mesh
    // blocks before it cannot satisfy them.
    const size_t result = unv.find("grading 2D");
    ASSERT_NE(result, std::string::npos);
    for (int i = 0; i < 4; ++i)
        EXPECT_NE(unv.find(line("%10i\n%13.5le\n", i + 1, 0.25 * (i + 1)), result), std::string::npos) << i;

    map->WriteFieldData(0, "grading", 2, 0);
    const std::string msh = debugFile("grading");
    EXPECT_NE(msh.find("$Elements\n2\n"), std::string::npos);
    EXPECT_NE(msh.find("\"grading 2D\""), std::string::npos);
    // Node 4 has the value 1.0, printed as 1, and it must be the last entry of the data block.
    EXPECT_NE(msh.find("4 1\n$EndNodeData"), std::string::npos);

    // No 3-D sizes yet: nothing is written.
    map->WriteFieldData(1, "sizes", 3, 0);
    EXPECT_FALSE(std::filesystem::exists(qorDebugFilePath("sizes.unv")));
}

TEST_F(TriangleMapOutputTest, UnsupportedFieldsAreLoggedAndWriteNothing)
{
    std::unique_ptr<QorTriangleMap> map(squareMap());
    map->WriteFieldData(1, "odd", 3, 7);
    // Field type 1 is refused for format 0 with a log message, whereas the next call gets past the
    // format and fails on the face.
    map->WriteFieldData(0, "curv", 3, 1);
    map->WriteFieldData(1, "curv", 3, 1);  // the map's face is not in any workspace
    const std::string log = channel1();
    EXPECT_NE(log.find("QorTriangleMap::WriteFieldData: Unsupported field type 7\n"), std::string::npos);
    EXPECT_NE(log.find("File format Msh not supported for Min. radius of curvature in QorTriangleMap\n"),
              std::string::npos);
    // Both spellings are checked because format 1 adds the .unv suffix and format 0 does not.
    for (const char* name : {"odd.unv", "odd", "curv", "curv.unv"})
        EXPECT_FALSE(std::filesystem::exists(qorDebugFilePath(name))) << name;
}

TEST_F(TriangleMapOutputTest, LengthScaleFieldComputesTheFactorsFirst)
{
    std::unique_ptr<FactorMap> map(new FactorMap(7, true, 2, 4, kTrianglesTriangleMapOutput, kParamsTriangleMapOutput, kCoordsTriangleMapOutput, kNormals));
    map->WriteFieldData(1, "scale", 3, 5);
    // Four nodes are written but the array was filled once, so the writer reuses the factors after
    // the first request.
    EXPECT_EQ(map->computed, 1);
    const std::string unv = debugFile("scale.unv");
    const size_t result = unv.find("Length Scale 3D/2D");
    ASSERT_NE(result, std::string::npos);
    for (int i = 0; i < 4; ++i)
        EXPECT_NE(unv.find(line("%10i\n%13.5le\n", i + 1, 0.5 + i), result), std::string::npos) << i;
    // Present factors are not computed again.
    map->WriteFieldData(0, "scale", 3, 5);
    EXPECT_EQ(map->computed, 1);
    EXPECT_NE(debugFile("scale").find("\"Length Scale 3D/2D\""), std::string::npos);
}

TEST_F(TriangleMapOutputTest, LengthScaleFieldOfAPlainMapComputesTheFactors)
{
    std::unique_ptr<QorTriangleMap> map(squareMap());
    map->WriteFieldData(1, "scale", 3, 5);
    // Checks the title alone: here the map computes its own factors, and their values are not
    // fixed by this test.
    EXPECT_NE(debugFile("scale.unv").find("Length Scale 3D/2D"), std::string::npos);
}

TEST_F(TriangleMapOutputTest, NormalsBlockNumbersListedNodes)
{
    std::unique_ptr<QorTriangleMap> map(squareMap());
    struct Case {
        std::vector<int> nodes;
        // Expected labels in file order. This list is shorter than nodes when entries are left
        // out.
        std::vector<int> numbers;
    };
    const Case cases[] = {
        {{}, {1, 2, 3, 4}},  // all nodes, index + 1
        {{0, 2}, {1, 3}},    // a list starting at index 0 is shifted
        {{2, 3}, {2, 3}},    // any other list is written as given
        {{3, 9, -1}, {3}},   // entries that are not nodes are left out
    };
    int k = 0;
    for (const Case& c : cases) {
        // The counter moves on here, so the failure messages below show one more than the file
        // number: a problem in n2.unv is reported as 3.
        const std::string path = (dir / ("n" + std::to_string(k++) + ".unv")).string();
        map->writeNormalsBlock(path.c_str(), c.nodes);
        const std::string text = qortest::readWholeFile(path);
        EXPECT_NE(text.find("Normals Vectors"), std::string::npos);
        std::string records;
        // Runs over the expected numbers, not the nodes. This pairs them correctly because the
        // dropped entries, 9 and -1, stand at the end of their list.
        for (size_t i = 0; i < c.numbers.size(); ++i) {
            const int node = c.nodes.empty() ? static_cast<int>(i) : c.nodes[i];
            records += normalRecord(c.numbers[i], kNormals + 3 * node);
        }
        records += line("%6i\n", -1);
        ASSERT_GE(text.size(), records.size()) << k;
        EXPECT_EQ(text.substr(text.size() - records.size()), records) << k;
    }
    // Appended, not replaced.
    const std::string path = (dir / "n0.unv").string();
    // Counts the title in the file from the first case instead of assuming one occurrence; a
    // second write of all normals must then double it.
    const size_t once = occurrences(qortest::readWholeFile(path), "Normals Vectors");
    map->WriteNormals(path.c_str());
    EXPECT_EQ(occurrences(qortest::readWholeFile(path), "Normals Vectors"), 2 * once);
}

TEST_F(TriangleMapOutputTest, NormalsFallBackToTheReportDirectory)
{
    std::unique_ptr<QorTriangleMap> map(squareMap());
    std::filesystem::create_directory(dir / "sub");
    const std::string relative = "sub/normals.unv";
    // Guards the premise: if the working directory had a sub folder, the file would be opened
    // there and the fallback would not be exercised.
    ASSERT_FALSE(std::filesystem::exists("sub"));  // not openable from here
    map->WriteNormals(relative.c_str());
    EXPECT_NE(qortest::readWholeFile(dir / relative).find("Normals Vectors"), std::string::npos);

    // Neither place can be opened: nothing happens.
    map->WriteNormals("missing_dir/normals.unv");
    // The fallback opens files but does not create folders, so a missing directory stays missing.
    EXPECT_FALSE(std::filesystem::exists(dir / "missing_dir"));
}

TEST_F(TriangleMapOutputTest, WriteToUnvHandsOverOneBasedTriangles)
{
    std::unique_ptr<QorTriangleMap> map(squareMap());
    const std::string path = (dir / "dump.unv").string();
    {
        // The inner scope ends the writer's life before the file is read, so its output is
        // complete by then.
        CQorUnvWrite writer(path.c_str(), false);
        ASSERT_NE(writer.queryFile(), nullptr);
        map->WriteToUnv(writer);
    }
    const std::string text = qortest::readWholeFile(path);
    EXPECT_NE(text.find(nodeRecord(1, 0, 0, 2)), std::string::npos);
    EXPECT_NE(text.find(nodeRecord(4, 0, 1, 2)), std::string::npos);
    EXPECT_NE(text.find(line("%10i%10i%10i\n", 1, 3, 4)), std::string::npos);
    // The second triangle as zero-based indices, 0, 2, 3, must not appear; this catches a map that
    // hands over its raw connectivity.
    EXPECT_EQ(text.find(line("%10i%10i%10i\n", 0, 2, 3)), std::string::npos);
}

TEST_F(TriangleMapOutputTest, DebugDisplayDrawsOnlyAtLevelTwo)
{
    host.debug.debugLevel = 1;
    // Built at level 1, where the constructor draws nothing. Building it at level 2 would add two
    // drawings and break the count below.
    std::unique_ptr<QorTriangleMap> map(squareMap());
    EXPECT_EQ(map->DebugDisplay(1), 0);
    EXPECT_EQ(map->DebugDisplay(0), 0);
    EXPECT_TRUE(host.debug.drawings.empty());

    host.debug.debugLevel = 2;
    EXPECT_EQ(map->DebugDisplay(1), 0);
    EXPECT_EQ(map->DebugDisplay(0), 0);
    // Argument 1 gives the plane drawing and 0 the space drawing, in call order. The count must
    // hold before the two are indexed.
    ASSERT_EQ(host.debug.drawings.size(), 2u);
    const qorhost::HostDrawing& plane = host.debug.drawings[0];
    const qorhost::HostDrawing& space = host.debug.drawings[1];
    EXPECT_EQ(plane.operation, "displayMesh2D");
    EXPECT_EQ(space.operation, "displayMesh3D");
    for (const qorhost::HostDrawing* d : {&plane, &space}) {
        // The map's own display passes -1 for kind and entity, as it takes no entity number from
        // the caller.
        EXPECT_EQ(d->kind, -1);
        EXPECT_EQ(d->entityId, -1);
        EXPECT_EQ(d->ids, (std::vector<int>{1, 2, 3, 4}));
        EXPECT_EQ(d->elementIds, (std::vector<int>{1, 2}));
        EXPECT_EQ(d->nodesPerElement, (std::vector<int>{3, 3}));
        EXPECT_EQ(d->connectivity, (std::vector<int>{1, 2, 3, 0, 0, 0, 0, 0, 1, 3, 4, 0, 0, 0, 0, 0}));
    }
    EXPECT_EQ(plane.points, std::vector<double>(std::begin(kParamsTriangleMapOutput), std::end(kParamsTriangleMapOutput)));
    EXPECT_EQ(space.points, std::vector<double>(std::begin(kCoordsTriangleMapOutput), std::end(kCoordsTriangleMapOutput)));
}

TEST_F(TriangleMapOutputTest, ConstructionAtLevelTwoShowsTheMapAndSkipsMissingCoordinates)
{
    // Set before construction, since the constructor itself shows the map at this level.
    host.debug.debugLevel = 2;
    std::unique_ptr<QorTriangleMap> map(squareMap());
    ASSERT_EQ(host.debug.drawings.size(), 2u);
    EXPECT_EQ(host.debug.drawings[0].operation, "displayMesh2D");
    EXPECT_EQ(host.debug.drawings[1].operation, "displayMesh3D");

    host.debug.drawings.clear();
    std::unique_ptr<QorTriangleMap> planeOnly(new QorTriangleMap(7, true, 2, 4, kTrianglesTriangleMapOutput, kParamsTriangleMapOutput, nullptr, nullptr));
    ASSERT_EQ(host.debug.drawings.size(), 1u);
    EXPECT_EQ(host.debug.drawings[0].operation, "displayMesh2D");
    // Missing coordinates are not an error: the space display returns 0 and adds no drawing, so
    // the count stays at one.
    EXPECT_EQ(planeOnly->DebugDisplay(0), 0);
    EXPECT_EQ(host.debug.drawings.size(), 1u);
}

}  // namespace
