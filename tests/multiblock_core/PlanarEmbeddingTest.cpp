// The planar graph of boundary loops and chords: the regions the chords cut
// a face into, the refusals, and the debug OBJ file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "../FileImportExport/FileImportExportTestUtil.h"
#include "CPassContourloop.h"
#include "PlanarGraphEmbedding.h"
#include "qorRunReports.h"

namespace {

// Feeds boundary loops and chord pairs to the planar graph, checks the regions it walks, and
// compares the OBJ files written for debugging line by line. The squares come from squareLoops,
// and regionIds closes a region's ids so that they can be compared with the graph's own lists.
// embed adds newly made loops to its output, and the tests delete them. The OBJ tests set or clear
// QOR_REPORT before the writer runs, because that variable decides where a file goes and whether
// there is one.
struct EmbedLoops {
    std::vector<std::unique_ptr<CPassContourloop>> owned;
    std::vector<CPassContourloop*> loops;

    void add(const std::vector<int>& ids, const std::vector<std::array<double, 2>>& uv)
    {
        std::vector<double> u, v;
        for (const auto& p : uv) {
            u.push_back(p[0]);
            v.push_back(p[1]);
        }
        owned.push_back(std::make_unique<CPassContourloop>(static_cast<int>(ids.size()), 1, ids.data(), u.data(),
                                                           v.data(), nullptr));
        loops.push_back(owned.back().get());
    }
};

EmbedLoops squareLoops(bool withHole)
{
    EmbedLoops l;
    // The outer square runs counter-clockwise and the hole clockwise, which keeps the face on the
    // left of both.
    l.add({1, 2, 3, 4}, {{{0, 0}}, {{4, 0}}, {{4, 4}}, {{0, 4}}});
    if (withHole)
        l.add({5, 6, 7, 8}, {{{1, 1}}, {{1, 3}}, {{3, 3}}, {{3, 1}}});
    return l;
}

std::vector<int> regionIds(const CPassContourloop* loop)
{
    // The loop must have at least one node, as front() is used to close the list. A region loop
    // holds 1, 2, 3 where the graph's lists hold 1, 2, 3, 1.
    std::vector<int> ids(loop->m_NodeIds.begin(), loop->m_NodeIds.begin() + loop->m_nNodes);
    ids.push_back(ids.front());
    return ids;
}

struct EmbedCase {
    const char* name;
    bool hole;
    // Node ids taken in pairs: {1, 5, 3, 7} is the chord 1-5 and the chord 3-7.
    std::vector<int> chords;
    // Closed id lists. The order of the regions and the node each starts from count too, since
    // whole vectors are compared.
    std::vector<std::vector<int>> regions;
};

// GoogleTest finds this by argument lookup and prints the case name in a failure message in place
// of the raw bytes of the struct.
void PrintTo(const EmbedCase& c, std::ostream* os) { *os << c.name; }

class PlanarEmbeddingRegions : public ::testing::TestWithParam<EmbedCase> {};

TEST_P(PlanarEmbeddingRegions, WalksTheExpectedRegions)
{
    const EmbedCase& c = GetParam();
    EmbedLoops l = squareLoops(c.hole);
    PlanarGraphEmbedding graph;
    std::vector<CPassContourloop*> out;
    // True does not mean that there are regions: a chord along an existing side is accepted and
    // gives none.
    ASSERT_TRUE(graph.embed(l.loops, c.chords, out));
    std::vector<std::vector<int>> got;
    for (CPassContourloop* r : out) {
        EXPECT_EQ(r->m_nTag, 1);
        got.push_back(regionIds(r));
        // Deleted inside the loop, once the ids are copied, so out holds dangling pointers from
        // here on and is not read again.
        delete r;
    }
    EXPECT_EQ(got, c.regions);
    EXPECT_EQ(graph.regionNodeLists(), c.regions);
    // Node numbers 1..N: the point index is the node number.
    EXPECT_EQ(graph.regionPointIndexLists(), c.regions);
    // Each loop node is one point and chords add none: 4 for the square and 4 more with the hole.
    EXPECT_EQ(graph.points().size(), c.hole ? 8u : 4u);
}

// In HoleChord37 the single chord is walked both ways, 3 to 7 and 7 to 3, so the hole and the
// outer square form one region. In TwoHoleChords each chord is walked once by either region: the
// first goes 3 to 7 and 5 to 1, the second 1 to 5 and 7 to 3.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlanarEmbeddingRegions,
    ::testing::Values(EmbedCase{"Diagonal", false, {1, 3}, {{1, 2, 3, 1}, {1, 3, 4, 1}}},
                      EmbedCase{"NeighbourChord", false, {1, 2}, {}},
                      EmbedCase{"HoleChord37", true, {3, 7}, {{1, 2, 3, 7, 8, 5, 6, 7, 3, 4, 1}}},
                      EmbedCase{"HoleChord15", true, {1, 5}, {{1, 5, 6, 7, 8, 5, 1}}},
                      EmbedCase{"TwoHoleChords", true, {1, 5, 3, 7}, {{1, 2, 3, 7, 8, 5, 1}, {1, 5, 6, 7, 3, 4, 1}}}),
    [](const ::testing::TestParamInfo<EmbedCase>& info) { return std::string(info.param.name); });

TEST(PlanarEmbedding, RegionCoordinatesComeFromTheLoops)
{
    EmbedLoops l = squareLoops(false);
    PlanarGraphEmbedding graph;
    std::vector<CPassContourloop*> out;
    ASSERT_TRUE(graph.embed(l.loops, {1, 3}, out));
    ASSERT_EQ(out.size(), 2u);
    // Three and not four: the closing node is not stored in the loop.
    EXPECT_EQ(out[0]->m_nNodes, 3);
    // The first region is 1, 2, 3, so index 1 is node 2 at (4, 0) and index 2 is node 3 at (4, 4).
    EXPECT_DOUBLE_EQ(out[0]->m_U[1], 4.0);
    EXPECT_DOUBLE_EQ(out[0]->m_V[2], 4.0);
    EXPECT_DOUBLE_EQ(out[0]->m_W[0], 0.0);
    for (CPassContourloop* r : out)
        delete r;
}

TEST(PlanarEmbedding, RefusesWithoutTouchingTheOutput)
{
    PlanarGraphEmbedding graph;
    // Put in the output beforehand so that a refusal which cleared or extended the list would
    // show. It lives on the stack and must not be deleted.
    CPassContourloop sentinel;
    std::vector<CPassContourloop*> out{&sentinel};
    EmbedLoops hole = squareLoops(true);
    // A hole without chord end, an odd chord list, no chord, no loop.
    EXPECT_FALSE(graph.embed(hole.loops, {1, 3}, out));
    EmbedLoops plain = squareLoops(false);
    EXPECT_FALSE(graph.embed(plain.loops, {1, 3, 2}, out));
    EXPECT_FALSE(graph.embed(plain.loops, {}, out));
    EXPECT_FALSE(graph.embed({}, {1, 3}, out));
    EXPECT_EQ(out.size(), 1u);
    // The same graph object went through all four refusals and still has nothing to report.
    EXPECT_TRUE(graph.regionNodeLists().empty());
    EXPECT_TRUE(graph.points().empty());
}

TEST(PlanarEmbedding, ChordEndOffTheLoopsThrows)
{
    EmbedLoops l = squareLoops(false);
    PlanarGraphEmbedding graph;
    std::vector<CPassContourloop*> out;
    // Node 9 is on no loop. This is thrown as an int and not answered with false like the refusals
    // above, so a caller has to be ready for both.
    EXPECT_THROW(graph.embed(l.loops, {1, 9}, out), int);
    EXPECT_TRUE(out.empty());
}

TEST(PlanarEmbedding, CrossingChordsEndWithoutHanging)
{
    // Crossing chords give no planar subdivision: whatever the walk finds,
    // it ends.
    EmbedLoops l = squareLoops(false);
    PlanarGraphEmbedding graph;
    std::vector<CPassContourloop*> out;
    (void)graph.embed(l.loops, {1, 3, 2, 4}, out);
    // The answer of embed is ignored, so whatever it did put in the list is freed here either way.
    for (CPassContourloop* r : out)
        delete r;
}

TEST(PlanarEmbedding, LargeScalesGiveTheSameRegions)
{
    // The square's side is 4e-6 in one round and 4e6 in the other. A fixed length tolerance of,
    // say, 1e-5 would take the whole small square for one point.
    for (double scale : {1e-6, 1e6}) {
        EmbedLoops l;
        l.add({1, 2, 3, 4}, {{{0, 0}}, {{4 * scale, 0}}, {{4 * scale, 4 * scale}}, {{0, 4 * scale}}});
        l.add({5, 6, 7, 8}, {{{scale, scale}}, {{scale, 3 * scale}}, {{3 * scale, 3 * scale}}, {{3 * scale, scale}}});
        PlanarGraphEmbedding graph;
        std::vector<CPassContourloop*> out;
        ASSERT_TRUE(graph.embed(l.loops, {1, 5, 3, 7}, out)) << scale;
        ASSERT_EQ(out.size(), 2u) << scale;
        // The same first region as in TwoHoleChords, which has these loops at scale 1.
        EXPECT_EQ(regionIds(out[0]), (std::vector<int>{1, 2, 3, 7, 8, 5, 1})) << scale;
        for (CPassContourloop* r : out)
            delete r;
    }
}

std::vector<std::string> objLines(const std::filesystem::path& file)
{
    std::ifstream in(file);
    std::vector<std::string> lines;
    // getline drops the line ends and adds no entry after the last one, so an empty string in the
    // expected lists stands for a real blank line. A file that cannot be opened gives no lines at
    // all.
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

TEST(PlanarEmbeddingObj, WritesPointsAndRegionsInTheReportDirectory)
{
    const std::filesystem::path dir = qortest::freshTempDir();
    // Has to be set before the writer is called, as the writer takes no directory argument.
    setenv("QOR_REPORT", dir.string().c_str(), 1);
    PlanarGraphEmbedding graph;
    const std::vector<PlanarGraphEmbedding::Point> pts{{{0, 0}}, {{1, 0}}, {{1, 1}}, {{0, 1}}, {{0.5, 2}}};
    // Point numbers start at 1, as OBJ wants them, so 5 is the point (0.5, 2). The lists come
    // already closed and are written as they are.
    const std::vector<std::vector<int>> regions{{1, 2, 3, 4, 1}, {4, 3, 5, 4}};
    writePlanarGraphEmbeddingObj(graph, -7, pts, regions);
    // The face id goes into the name with its sign.
    const std::filesystem::path file = dir / "qor_PlanarGraphEmbedding_faceID_-7.obj";
    ASSERT_TRUE(std::filesystem::exists(file));
    const std::vector<std::string> expected{"v 0.000000 0.000000 0.000000",
                                            "v 1.000000 0.000000 0.000000",
                                            "v 1.000000 1.000000 0.000000",
                                            "v 0.000000 1.000000 0.000000",
                                            "v 0.500000 2.000000 0.000000",
                                            "",
                                            "g virtual_face_0",
                                            "f 1 2 3 4 1 ",
                                            "g virtual_face_1",
                                            "f 4 3 5 4 ",
                                            ""};
    EXPECT_EQ(objLines(file), expected);
    std::filesystem::remove_all(dir);
    unsetenv("QOR_REPORT");
}

TEST(PlanarEmbeddingObj, NothingWithoutAReportDirectory)
{
    unsetenv("QOR_REPORT");
    const std::filesystem::path here = std::filesystem::current_path();
    const std::filesystem::path dir = qortest::freshTempDir();
    // Works from an empty directory, so a file written to a relative path would be noticed.
    std::filesystem::current_path(dir);
    PlanarGraphEmbedding graph;
    writePlanarGraphEmbeddingObj(graph, 3, {{{0, 0}}, {{1, 0}}, {{0, 1}}}, {{1, 2, 3, 1}});
    EXPECT_TRUE(std::filesystem::is_empty(dir));
    // Goes back before the temporary directory is removed, so that the process is not left in a
    // directory that no longer exists.
    std::filesystem::current_path(here);
    std::filesystem::remove_all(dir);
}

TEST(MultiblockInputObj, WritesLoopsChordsAndNodeGroupsInTheReportDirectory)
{
    const std::filesystem::path dir = qortest::freshTempDir();
    setenv("QOR_REPORT", dir.string().c_str(), 1);
    EmbedLoops in;
    in.add({7, 3, 9}, {{{0, 0}}, {{1.5, -2}}, {{1, 1}}});
    // Node 3 again with another position: the first loop's position stays.
    in.add({3, 11, 12}, {{{5, 5}}, {{2, 0}}, {{2, 1}}});
    writeMultiblockInputObj(42, in.loops, {3, 9}, true);
    const std::filesystem::path file = dir / "qor_mb_inp_fId42.obj";
    ASSERT_TRUE(std::filesystem::exists(file));
    // Points are numbered by rising node id: 3, 7, 9, 11, 12 become 1 to 5. Loop 7, 3, 9 is
    // therefore written as 2 1 3 2, loop 3, 11, 12 as 1 4 5 1 and chord 3-9 as 1 3. Each node
    // group is a line from a point to itself.
    const std::vector<std::string> expected{"v 1.500000 -2.000000 0.000000",
                                            "v 0.000000 0.000000 0.000000",
                                            "v 1.000000 1.000000 0.000000",
                                            "v 2.000000 0.000000 0.000000",
                                            "v 2.000000 1.000000 0.000000",
                                            "g loop_0",
                                            "l 2 1 3 2",
                                            "g loop_1",
                                            "l 1 4 5 1",
                                            "g virtual_edge_0",
                                            "l 1 3 ",
                                            "",
                                            "g node_3",
                                            "l 1 1",
                                            "g node_7",
                                            "l 2 2",
                                            "g node_9",
                                            "l 3 3",
                                            "g node_11",
                                            "l 4 4",
                                            "g node_12",
                                            "l 5 5"};
    EXPECT_EQ(objLines(file), expected);
    std::filesystem::remove_all(dir);
    unsetenv("QOR_REPORT");
}

TEST(MultiblockInputObj, NoFileForAnOddOrForeignChordList)
{
    const std::filesystem::path dir = qortest::freshTempDir();
    EmbedLoops in;
    in.add({7, 3, 9}, {{{0, 0}}, {{1, 0}}, {{1, 1}}});
    // The directory is set, so a missing file can only be due to the input. The four calls pass an
    // odd list, a chord end that is on no loop, no chords, and no loops.
    setenv("QOR_REPORT", dir.string().c_str(), 1);
    writeMultiblockInputObj(1, in.loops, {3, 9, 7}, false);
    writeMultiblockInputObj(2, in.loops, {3, 8}, false);
    writeMultiblockInputObj(3, in.loops, {}, false);
    writeMultiblockInputObj(4, {}, {3, 9}, false);
    EXPECT_TRUE(std::filesystem::is_empty(dir));
    std::filesystem::remove_all(dir);
    unsetenv("QOR_REPORT");
}

// The report directory is read once per process: this case runs alone.
TEST(MultiblockInputObj, NoFileWithoutAReportDirectory)
{
    unsetenv("QOR_REPORT");
    const std::filesystem::path here = std::filesystem::current_path();
    const std::filesystem::path dir = qortest::freshTempDir();
    std::filesystem::current_path(dir);
    EmbedLoops in;
    in.add({7, 3, 9}, {{{0, 0}}, {{1, 0}}, {{1, 1}}});
    // Both chord ends are on the loop and the list is even, so the input gives no reason to hold
    // the file back; only the directory is lacking.
    writeMultiblockInputObj(5, in.loops, {3, 9}, false);
    EXPECT_TRUE(std::filesystem::is_empty(dir));
    std::filesystem::current_path(here);
    std::filesystem::remove_all(dir);
}

}  // namespace
