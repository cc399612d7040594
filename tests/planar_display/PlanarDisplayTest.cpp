// The planar meshers' debug display: contour and element prompts, point
// sets, and the universal file of a loop.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Mesh2DContext.h"
#include "MeshGeometryTestBase.h"
#include "PlanarDebugDisplay.h"
#include "qorDebugWrappers.h"
#include "qorProgressMonitor.h"

namespace {

// Checks which contours, elements and point sets the debug display hands to the host, what it asks
// first, and what the universal file of a loop holds. Each test sets the recording host's switches
// and one canned answer, calls the display functions or adds triangles to the context, then reads
// the recorded questions and drawings. Prompt state carries over from one display call to the
// next, so tests that compare answers reset it between rounds.
constexpr int kYes = 6;
constexpr int kNo = 7;

const int kIds[3] = {1, 2, 3};
const double kU[3] = {0.0, 1.0, 0.0};
const double kV[3] = {0.0, 0.0, 1.0};

// Keeps a context loaded with one three-node boundary and one face, so that an added triangle
// finds its node coordinates.
class PlanarDisplayTest : public ReferenceHostTestBase {
protected:
    void SetUp() override
    {
        ReferenceHostTestBase::SetUp();
        // The prompt state lies outside ctx, so without this reset an answer given in an earlier
        // test could decide the first prompt here.
        resetDebugDisplayPrompts();
        initMesh2DContext(&ctx);
        const double sizes[3] = {1, 1, 1};
        ctx.loadBoundaryNodes(3, kIds, kU, kV, sizes);
        ctx.setupFace(0, 0.0, 0.0, 0.0, 1);
    }
    void TearDown() override
    {
        freeMesh2DContext(&ctx);
        ReferenceHostTestBase::TearDown();
    }

    // The display needs the switch as well as the level; the answer stays in place for the
    // questions that follow.
    void displayOn(int answer)
    {
        host.debug.debugDisplay = true;
        host.debug.debugLevel = 2;
        host.debug.questionAnswer = answer;
    }

    int drawings(const char* operation) const
    {
        int count = 0;
        for (const auto& drawing : host.debug.drawings)
            count += drawing.operation == operation ? 1 : 0;
        return count;
    }

    // Shows one contour; answers shown (-5 when left alone).
    int contour()
    {
        // The display writes 0 or 1 here, so a value still at -5 means it returned without
        // deciding on this contour.
        int shown = -5;
        displayMeshContours2D(3, kIds, kU, kV, nullptr, &shown);
        return shown;
    }

    void addTriangle()
    {
        ctx.addTriangle(&kIds[0], &kIds[1], &kIds[2]);
    }

    Mesh2DContext ctx;
};

TEST_F(PlanarDisplayTest, NothingIsDrawnOrAskedWithTheDisplayOff)
{
    host.debug.debugLevel = 2;  // level alone is not enough
    EXPECT_EQ(contour(), -5);
    addTriangle();
    const double points[2] = {0.5, 0.5};
    displayPointSet2D(-1, -1, 1, kIds, points);
    displayLoop2D(3, kU, kV);
    EXPECT_TRUE(host.debug.questions.empty());
    EXPECT_TRUE(host.debug.drawings.empty());
    EXPECT_EQ(ctx.elements.size(), 1u);  // the store itself is not affected

    // Without any host services neither.
    qorServices::clear();
    EXPECT_EQ(contour(), -5);
    addTriangle();
    EXPECT_EQ(ctx.elements.size(), 2u);
}

struct ContourCase {
    int answer;
    std::vector<int> shown;  // of four contours, after a reset before the fourth
    int drawn;
    int asked;
};

// The first contour of a face is drawn unasked; the next asks: yes draws and
// asks again, no stops contours until the prompts are reset, another answer
// skips this contour and draws the later ones unasked.
TEST_F(PlanarDisplayTest, ContourPromptsByAnswer)
{
    // With answer 0 the second contour is skipped yet reports 1, so four ones go with three
    // drawings. With no, the second reports 0 and the third leaves -5 because it is not even asked
    // about.
    const ContourCase cases[] = {
        {kYes, {1, 1, 1, 1}, 4, 2},
        {kNo, {1, 0, -5, 1}, 2, 1},
        {0, {1, 1, 1, 1}, 3, 1},
    };
    for (const ContourCase& c : cases) {
        SCOPED_TRACE(c.answer);
        resetDebugDisplayPrompts();
        displayOn(c.answer);
        host.debug.questions.clear();
        host.debug.drawings.clear();
        std::vector<int> shown;
        for (int i = 0; i < 3; ++i)
            shown.push_back(contour());
        resetDebugDisplayPrompts();
        shown.push_back(contour());
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(drawings("displayPolyline"), c.drawn);
        EXPECT_EQ(static_cast<int>(host.debug.questions.size()), c.asked);
        for (const std::string& q : host.debug.questions)
            EXPECT_EQ(q, "Display mesh countours ?");
    }
    // The records are cleared at the start of each round, so this is the first contour of the
    // answer-0 round; its points are u, v pairs in id order.
    const auto& first = host.debug.drawings.front();
    EXPECT_EQ(first.kind, -1);
    EXPECT_EQ(first.ids, std::vector<int>({1, 2, 3}));
    EXPECT_EQ(first.points, std::vector<double>({0, 0, 1, 0, 0, 1}));
}

TEST_F(PlanarDisplayTest, SetDebugDisplayStateSelectsTheContourPrompt)
{
    displayOn(kNo);
    // State -1 acts like an earlier no and leaves the output untouched; state 2 draws without
    // asking, so the canned no does not come into play.
    setDebugDisplayState(-1);
    EXPECT_EQ(contour(), -5);
    setDebugDisplayState(2);
    EXPECT_EQ(contour(), 1);
    EXPECT_TRUE(host.debug.questions.empty());
    EXPECT_EQ(drawings("displayPolyline"), 1);
}

struct ElementCase {
    int answer;
    int asked;  // for three stored elements
    int drawn;
};

TEST_F(PlanarDisplayTest, ElementPromptsByAnswer)
{
    // Yes is asked again for each element, while no is asked once and stops all three. Answer 0 is
    // also asked once but draws all three: unlike a contour, the element asked about is not
    // skipped.
    const ElementCase cases[] = {{kYes, 3, 3}, {kNo, 1, 0}, {0, 1, 3}};
    for (const ElementCase& c : cases) {
        SCOPED_TRACE(c.answer);
        resetDebugDisplayPrompts();
        displayOn(c.answer);
        host.debug.questions.clear();
        host.debug.drawings.clear();
        for (int i = 0; i < 3; ++i)
            addTriangle();
        EXPECT_EQ(static_cast<int>(host.debug.questions.size()), c.asked);
        EXPECT_EQ(drawings("displayMesh2D"), c.drawn);
        if (!host.debug.questions.empty()) {
            EXPECT_EQ(host.debug.questions.front(), "Display element generation?");
        }
    }
    // The last drawing: the third triangle of the third round, with its
    // nodes' coordinates from the context.
    const auto& last = host.debug.drawings.back();
    EXPECT_EQ(last.ids, std::vector<int>({1, 2, 3}));
    EXPECT_EQ(last.points, std::vector<double>({0, 0, 1, 0, 0, 1}));
    // The context is not cleared between rounds, so element ids run on: three rounds of three
    // triangles make the last one 9.
    EXPECT_EQ(last.elementIds, std::vector<int>({9}));
    EXPECT_EQ(last.nodesPerElement, std::vector<int>({3}));
    ASSERT_GE(last.connectivity.size(), 3u);
    EXPECT_EQ(std::vector<int>(last.connectivity.begin(), last.connectivity.begin() + 3),
              std::vector<int>({1, 2, 3}));
}

TEST_F(PlanarDisplayTest, ElementWithANodeOutsideTheIndexIsNotDrawn)
{
    displayOn(0);
    const int ids[3] = {1, 2, 42};
    displayElement2D(&ctx, 1, 3, ids);
    EXPECT_EQ(drawings("displayMesh2D"), 0);
    // The same call with loaded nodes does draw, which shows that node 42, and not a closed
    // display, held the first one back.
    displayElement2D(&ctx, 2, 3, kIds);
    EXPECT_EQ(drawings("displayMesh2D"), 1);
}

TEST_F(PlanarDisplayTest, TaskFiveIsQuietUnlessTheDisplaySwitchIsOn)
{
    displayOn(0);
    qorProgressMonitor::getInstance()->setCurrentTask(5);
    qorSetDisplaySwitch(0);
    EXPECT_EQ(contour(), -5);
    addTriangle();
    EXPECT_TRUE(host.debug.questions.empty());
    EXPECT_TRUE(host.debug.drawings.empty());
    qorSetDisplaySwitch(1);
    EXPECT_EQ(contour(), 1);
    addTriangle();
    EXPECT_EQ(host.debug.drawings.size(), 2u);
    qorProgressMonitor::getInstance()->setCurrentTask(0);
}

TEST_F(PlanarDisplayTest, PointSetsGoToThePointDisplay)
{
    displayOn(0);
    // Coordinates lie as u, v pairs: id 8 is at (0.5, 0.25) and id 9 at (2, 3).
    const double points[4] = {0.5, 0.25, 2.0, 3.0};
    const int ids[2] = {8, 9};
    displayPointSet2D(-1, -1, 2, ids, points);
    ASSERT_EQ(drawings("displayNodes2D"), 1);
    const auto& drawing = host.debug.drawings.back();
    EXPECT_EQ(drawing.kind, -1);
    EXPECT_EQ(drawing.entityId, -1);
    EXPECT_EQ(drawing.ids, std::vector<int>({8, 9}));
    EXPECT_EQ(drawing.points, std::vector<double>({0.5, 0.25, 2.0, 3.0}));
    EXPECT_TRUE(host.debug.questions.empty());
}

TEST_F(PlanarDisplayTest, LoopUnvHoldsItsNodesAndClosedSegments)
{
    const char* tmp = std::getenv("QOR_TEST_TMP");
    const std::filesystem::path dir =
        std::filesystem::path(tmp != nullptr ? tmp : std::filesystem::temp_directory_path().string()) /
        "planar_display_unv";
    std::filesystem::create_directories(dir);
    // A file left by an earlier run could satisfy the searches below even if nothing were written
    // now.
    std::filesystem::remove(dir / "loop.unv");
    // The writer is given a bare file name and takes the directory from this variable, so it must
    // be set before the call.
    setenv("QOR_REPORT", dir.string().c_str(), 1);
    displayOn(0);
    writeLoopUnv(3, kU, kV, "loop.unv");
    std::ifstream file(dir / "loop.unv");
    ASSERT_TRUE(file.good());
    std::stringstream text;
    text << file.rdbuf();
    const std::string body = text.str();
    char line[64];
    for (const auto& segment : {std::pair{1, 2}, std::pair{2, 3}, std::pair{3, 1}}) {
        // The newlines on both sides make the match cover a whole line, so the same two numbers
        // inside a longer record do not count.
        std::snprintf(line, sizeof(line), "\n%10d%10d\n", segment.first, segment.second);
        EXPECT_NE(body.find(line), std::string::npos) << line;
    }
    for (int label = 1; label <= 3; ++label) {
        std::snprintf(line, sizeof(line), "\n%10d%10d%10d%10d\n", label, 1, 1, 11);
        EXPECT_NE(body.find(line), std::string::npos) << line;
    }
    // Three nodes must give three labels; a fourth would mean that closing the loop had added a
    // node.
    std::snprintf(line, sizeof(line), "\n%10d%10d%10d%10d\n", 4, 1, 1, 11);
    EXPECT_EQ(body.find(line), std::string::npos);
}

}  // namespace
