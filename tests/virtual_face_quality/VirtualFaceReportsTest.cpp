// A virtual face's block of the mesh summary (channel 1), which names it
// and its base face, and of the mapped mesh summary (channel 2).
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "../FileImportExport/FileImportExportTestUtil.h"
#include "ReportCaptureTestBase.h"
#include "VirtualFaceFixture.h"
#include "qorReportChannels.h"
#include "qor_error.h"

using qorhost::ReferenceGeometry;

namespace {

// Opens and closes each block. The trailing newline belongs to it, so expected texts can join it
// straight to the next line.
const std::string kRule = "==================================================\n";

// The text from the rule line before the first line with the marker on.
std::string blockFrom(const std::string& text, const std::string& marker)
{
    const size_t at = text.find(marker);
    // The guard handles a missing marker and one too near the start for a rule to fit before it.
    // Without it, a missing marker would pass npos to rfind, which then searches from the end and
    // returns the last rule of some unrelated block.
    const size_t rule = at == std::string::npos || at < kRule.size() ? std::string::npos : text.rfind(kRule, at);
    // The result runs to the end of the text, not to the closing rule, so the tests that compare
    // it whole also require that nothing follows the block. An empty result makes the comparison
    // fail, where substr(npos) would throw.
    return rule == std::string::npos ? std::string() : text.substr(rule);
}

class NoReportDirectory : public VirtualFaceTest {
protected:
    void SetUp() override
    {
        // Cleared ahead of the base SetUp, so that all of the fixture's set-up already runs
        // without the variable.
        unsetenv("QOR_REPORT");
        VirtualFaceTest::SetUp();
    }
};

TEST_F(NoReportDirectory, NeitherReportWritesAnything)
{
    IMeshFace* base = baseFaceOf(ReferenceGeometry::unitSquare());
    ASSERT_NE(base, nullptr);
    CMeshVirtualFace* face = virtualFaceOf(base);
    // State 1 takes the longest way through the meshed report, up to the node counts where an
    // error 3 is accepted further down. Here nothing may be thrown, so the call has to end before
    // that point.
    face->setMeshState(1);
    EXPECT_NO_THROW(face->writeMeshedFaceReport());
    EXPECT_NO_THROW(face->writeMappedFaceReport());
    EXPECT_EQ(qorLogFileName(1), nullptr);
    EXPECT_EQ(qorLogFileName(2), nullptr);
}

class VirtualFaceReport : public VirtualFaceTestOf<ReportCaptureTestBase> {
protected:
    void SetUp() override
    {
        VirtualFaceTestOf<ReportCaptureTestBase>::SetUp();
        // The square's edges answer a facet tolerance of 0.01, which becomes
        // the face's abstraction tolerance.
        use(ReferenceGeometry::unitSquare());
        // Installed before getMeshSurface makes the face, so the answer is in place for its
        // creation. headLines spells the value out as 0.01, so the two must change together.
        host.edge.on_queryFacetTolerance = [](int) { return 0.01; };
        base = factory().getMeshSurface(model.faces()[0].id, 0, 0);
        ASSERT_NE(base, nullptr);
        tag = model.faces()[0].id;
    }

    std::string channel2()
    {
        // The name is fetched first, then the log is closed so that buffered lines reach the file
        // before it is read. EXPECT_NE does not stop the function, hence the null check on return.
        const char* name = qorLogFileName(2);
        EXPECT_NE(name, nullptr);
        qorLogClose(2);
        return name ? qortest::readWholeFile(name) : std::string();
    }

    // The lines naming a virtual face and its base face.
    std::string headLines(int id) const
    {
        // Only the first line carries the virtual face's own id; the parent lines come from the
        // base face's host id, once plain and once with the user id offset. The blank after 0.01
        // is part of the expected text.
        return kRule + "Virtual Meshed Face Id        = " + std::to_string(id) + "\n" +
               "Parent Meshed Face Tag        = " + std::to_string(tag) + "\n" + "Parent Meshed Face YB-Id       = " +
               std::to_string(tag + ReferenceGeometry::kUserIdOffset) + "\n" + "Face Abstraction Tolerance = 0.01 \n";
    }
    // Uses the base face's tag, not the virtual face's id, and expects no entries under the list
    // heading.
    std::string neighbourLines() const { return " Face Tag: " + std::to_string(tag) + " has 0 neighbors \n" +
                                               "Neighboring Face Tags   :\n"; }

    IMeshFace* base = nullptr;
    int tag = 0;
};

// One kind of virtual face: what is set on it and the lines it adds after
// the abstraction tolerance, in a mesh state that adds no state lines.
struct MarkCase {
    // Also becomes the test's name suffix, so it must be unique and hold only characters
    // GoogleTest allows there.
    const char* name;
    // May be empty, in which case the face is reported as made.
    std::function<void(IMeshFace*)> setUp;
    // In report order, each with its own newline, since the test joins them without separators.
    std::vector<std::string> lines;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// MarkCase; failures then show the case name instead of raw bytes.
void PrintTo(const MarkCase& c, std::ostream* out)
{
    *out << c.name;
}

class VirtualFaceMarks : public VirtualFaceReport, public ::testing::WithParamInterface<MarkCase> {};

TEST_P(VirtualFaceMarks, TheBlockNamesTheVirtualFaceItsParentAndItsMarks)
{
    const MarkCase& c = GetParam();
    // Uses up id 1, so the face under test gets id 2 and a report that named the first virtual
    // face would fail.
    virtualFaceOf(base);
    CMeshVirtualFace* face = virtualFaceOf(base);
    ASSERT_EQ(face->queryId(), 2);
    if (c.setUp)
        c.setUp(face);
    face->writeMeshedFaceReport();

    std::string expected = headLines(2);
    for (const std::string& line : c.lines)
        expected += line;
    expected += kRule;
    EXPECT_EQ(blockFrom(channel1(), "Virtual Meshed Face Id"), expected);
}

const MarkCase kMarkCases[] = {
    {"PlainVirtualFace", nullptr, {}},
    {"BoxWithHole", [](IMeshFace* f) { f->setBoxWithHole(); }, {"This is a Box-With-Hole virtual face\n"}},
    {"BoxWithHoleBoolean", [](IMeshFace* f) { f->setBoxWithHoleBoolean(true); },
     {"This is a Box-With-Hole-Boolean virtual face\n"}},
    {"BoxAroundTouchPoint", [](IMeshFace* f) { f->setBoxAroundTouchPoint(); },
     {"This is a Box-Around-Touch-Point virtual face\n"}},
    {"BoxAroundTouchPointBoolean", [](IMeshFace* f) { f->setBoxAroundTouchPointBoolean(true); },
     {"This is a Box-Around-Touch-Point-Boolean virtual face\n"}},
    {"MapMeshable", [](IMeshFace* f) { f->setMeshType(4); }, {"This face was found to be Map-Meshable\n"}},
    {"AllMarks",
     [](IMeshFace* f) {
         // The setters run in the reverse of the expected line order: type, touch point, hole go
         // in, and hole, touch point, type come out. The report fixes the order, not the calls.
         f->setMeshType(4);
         f->setBoxAroundTouchPointBoolean(true);
         f->setBoxWithHole();
     },
     {"This is a Box-With-Hole virtual face\n", "This is a Box-Around-Touch-Point-Boolean virtual face\n",
      "This face was found to be Map-Meshable\n"}},
};

INSTANTIATE_TEST_SUITE_P(Marks, VirtualFaceMarks, ::testing::ValuesIn(kMarkCases),
                         [](const ::testing::TestParamInfo<MarkCase>& info) { return info.param.name; });

// Mesh states and mesher codes: the lines between the marks and the closing
// rule, for states whose lines need no node count.
struct StateCase {
    const char* name;
    int state;
    // Set on the base face, not on the virtual one.
    int facetQuality;
    int mesherUsed;  // with one triangle on the face when not negative
    std::vector<std::string> lines;
};

void PrintTo(const StateCase& c, std::ostream* out)
{
    *out << c.name;
}

class VirtualFaceStates : public VirtualFaceReport, public ::testing::WithParamInterface<StateCase> {};

TEST_P(VirtualFaceStates, TheStateAndMesherLinesComeOutAsTheStateSays)
{
    const StateCase& c = GetParam();
    CMeshVirtualFace* face = virtualFaceOf(base);
    // Both results go to the base face, yet their lines are expected in the virtual face's block.
    // The flattening result is the same in each case, but only the case with quality 129 expects
    // it printed, as Maximum Area Plane with score 0.5.
    base->setFacetQuality(c.facetQuality);
    base->setFlatteningResult(3, 0.5);
    face->setMeshState(c.state);
    if (c.mesherUsed >= 0) {
        INode* nodes[3] = {nodeAt(face, 0, 0, 0), nodeAt(face, 1, 0, 0), nodeAt(face, 0, 1, 0)};
        ASSERT_NE(face->addTria(nodes, false), nullptr);
        face->setMesherUsed(c.mesherUsed);
    }
    face->writeMeshedFaceReport();
    std::string expected = headLines(1);
    // The word "neighbours" is a placeholder: the table is built before any face exists, so the
    // line with the tag can only be filled in here.
    for (const std::string& line : c.lines)
        expected += line == "neighbours" ? neighbourLines() : line;
    EXPECT_EQ(blockFrom(channel1(), "Virtual Meshed Face Id"), expected + kRule);
}

// Cases with an empty list check that the state or mesher code adds nothing: mesher 10 sets a code
// and a triangle, yet the block holds only the head lines and the closing rule.
const StateCase kStateCases[] = {
    {"NotMeshedYet", -1, 123, -1, {}},
    {"FrozenStateOfAFaceThatIsNotFrozen", 3, 123, -1, {}},
    {"FailedToFlatten", 14, 125, -1,
     {"Face failed to flatten\n", "neighbours", "Facet Quality         = Tiny edges facets present\n"}},
    {"FailedToFlattenWithSelfIntersectingDiscretization", 14, 129, -1,
     {"Face failed to flatten\n", "neighbours",
      "Facet Quality         = Self-intersecting bdry mesh discretization\n",
      "Flattening Method     = Maximum Area Plane\n", "Flattening Score      = 0.5\n"}},
    {"FreeMapMeshed", -1, 123, 4, {"This face was Free-Map meshed\n"}},
    {"MapMeshed", -1, 123, 5, {"This face was Map meshed\n"}},
    {"SubLoopsMapMeshed", -1, 123, 6, {" ***FACE HAS SUB LOOP CONTOUR(S) MAPPED MESHED***\n"}},
    {"DegenerateFreeMapMeshed", -1, 123, 8, {"This face was Degenerate Free-Map meshed\n"}},
    {"SkewedThenCleaned", -1, 123, 9,
     {"This face was Free-Map meshed with Skewed elements, then cleaned & smoothed\n"}},
    {"OtherMesher", -1, 123, 10, {}},
};

INSTANTIATE_TEST_SUITE_P(States, VirtualFaceStates, ::testing::ValuesIn(kStateCases),
                         [](const ::testing::TestParamInfo<StateCase>& info) { return info.param.name; });

TEST_F(VirtualFaceReport, AFaceThatFailedToFlattenListsItsNeighboursAndFacetQuality)
{
    CMeshVirtualFace* face = virtualFaceOf(base);
    // Facet quality and flattening result are left unset, so this pins the default text, "Facets
    // are OK", and the absence of flattening lines.
    face->setMeshState(14);
    face->writeMeshedFaceReport();
    EXPECT_EQ(blockFrom(channel1(), "Virtual Meshed Face Id"),
              headLines(1) + "Face failed to flatten\n" + neighbourLines() + "Facet Quality         = Facets are OK\n" +
                  kRule);
}

// In state 1 the block goes on with the node counts of the facet data,
// which the face utilities do not give yet.
TEST_F(VirtualFaceReport, StateOneWritesTheFlatteningFacetAndNeighbourLinesBeforeTheCounts)
{
    CMeshVirtualFace* face = virtualFaceOf(base);
    face->setMeshState(1);
    // Returning normally and throwing error 3 both pass. Either way the lines before the counts
    // must already have reached the channel.
    try {
        face->writeMeshedFaceReport();
    } catch (const TYX::CaeQor::Error& error) {
        EXPECT_EQ(error.queryCode(), 3);
    }
    // The virtual face has no hydraulic diameter (-1), which reads as a sliver.
    const std::string expected = headLines(1) +
                                 "Flattening Method     = Flattening Method Undefined (possibly frozen and skipped)\n"
                                 "Flattening Score      = 0\n"
                                 "Facet Quality         = Facets are OK\n"
                                 "This is a sliver face\n"
                                 "Hydraulic Diameter    = -1\n" +
                                 neighbourLines();
    // Only the leading part is compared, because what follows the neighbour lines is left open. A
    // block that is too short yields a shorter substring and fails the comparison.
    const std::string block = blockFrom(channel1(), "Virtual Meshed Face Id");
    EXPECT_EQ(block.substr(0, expected.size()), expected);
}

TEST_F(VirtualFaceReport, TheMappedReportHasTheTagLineAndNoUserId)
{
    CMeshVirtualFace* face = virtualFaceOf(base);
    face->setMeshType(4);
    face->writeMappedFaceReport();
    // Although called on the virtual face, the report gives the base face's tag and no virtual id.
    // Type 4 brings the same Map-Meshable line as in the meshed report.
    EXPECT_EQ(blockFrom(channel2(), "Meshed Face Tag"),
              kRule + "Meshed Face Tag        = " + std::to_string(tag) + "\n" +
                  "This face was found to be Map-Meshable\n" + "This face has no Super-Mesh-Edge\n" + kRule);
}

}  // namespace
