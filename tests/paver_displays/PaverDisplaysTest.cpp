// The paver's debug displays: mesh, context, point and element displays with
// their remembered prompt answers, label offsets, the element display switch
// and the paving log.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "../FileImportExport/FileImportExportTestUtil.h"
#include "Mesh2DContext.h"
#include "MeshGeometryTestBase.h"
#include "PlanarDebugDisplay.h"
#include "qorReportChannels.h"

namespace {

// Drives the paver's debug displays against a test host that records the questions asked and the
// drawings made, and answers each question with a preset value. A test switches the display on,
// calls a display function and compares the records. Answers are remembered between calls, so the
// order of displays matters and the prompts are reset wherever a fresh start is needed. Mesh and
// context displays share a remembered refusal, while point displays keep their own. The last tests
// cover the element display switch and the paving log written to the report directory.
constexpr int kYes = 6;
constexpr int kNo = 7;
// Neither yes nor no: the display is drawn, and later ones of its kind are drawn without asking.
constexpr int kOther = 0;

const int kIds[4] = {1, 2, 3, 4};
const double kU[4] = {0.0, 1.0, 1.0, 0.0};
const double kV[4] = {0.0, 0.0, 1.0, 1.0};
// The same unit square as kU and kV, but as u, v pairs, the layout the single-element displays
// take.
const double kPoints[8] = {0.0, 0.0, 1.0, 0.0, 1.0, 1.0, 0.0, 1.0};

class PaverDisplaysTest : public ReferenceHostTestBase {
protected:
    void SetUp() override
    {
        ReferenceHostTestBase::SetUp();
        // Remembered answers and label offsets outlive a test, so both are put into a known state
        // before each one.
        resetPointDisplayPrompt();
        setDisplayLabelOffsets(50000, 10000);
        for (int i = 0; i < 4; ++i) {
            Mesh2DNode node;
            node.id = kIds[i];
            node.u = kU[i];
            node.v = kV[i];
            nodes.push_back(node);
        }
        // A triangle and a quad over the same four nodes, so that one drawing covers both node
        // counts and the padding of short rows.
        Mesh2DElement tria;
        tria.id = 1;
        tria.nodeCount = 3;
        tria.nodes[0] = 1;
        tria.nodes[1] = 2;
        tria.nodes[2] = 3;
        Mesh2DElement quad;
        quad.id = 2;
        quad.nodeCount = 4;
        for (int k = 0; k < 4; ++k)
            quad.nodes[k] = kIds[k];
        elements = {tria, quad};
    }

    // The level decides about the mesh prompt: at 2 the mesh display asks, at 1 it draws without
    // asking.
    void displayOn(int answer, int level = 2)
    {
        host.debug.debugDisplay = true;
        host.debug.debugLevel = level;
        host.debug.questionAnswer = answer;
    }

    // Empties only the host's records. The display switch, the level, the preset answer and the
    // paver's remembered answers stay, so a test can go on from a remembered answer with empty
    // records.
    void clearHost()
    {
        host.debug.questions.clear();
        host.debug.questionModes.clear();
        host.debug.drawings.clear();
    }

    int drawings(const char* operation) const
    {
        int count = 0;
        for (const auto& drawing : host.debug.drawings)
            count += drawing.operation == operation ? 1 : 0;
        return count;
    }

    std::vector<Mesh2DNode> nodes;
    std::vector<Mesh2DElement> elements;
};

TEST_F(PaverDisplaysTest, NothingIsAskedOrDrawnWithTheDisplayOffAndAnswersStay)
{
    host.debug.debugLevel = 2;  // the level alone is not enough
    // If a question were asked while the display is off, this refusal would be remembered and the
    // mesh display further down would stay silent.
    host.debug.questionAnswer = kNo;
    Mesh2DContext ctx;
    initMesh2DContext(&ctx);
    const double sizes[3] = {1, 1, 1};
    ctx.loadBoundaryNodes(3, kIds, kU, kV, sizes);
    ctx.addTriangle(&kIds[0], &kIds[1], &kIds[2]);
    displayMesh2D(elements, nodes);
    displayContextMesh2D(&ctx);
    displayPoints2D(4, kIds, kU, kV, 3, 0);
    displayQuad2D(1, kIds, kPoints, 0, 0);
    displayTria2D(1, kIds, kPoints, 2, 0);
    EXPECT_TRUE(host.debug.questions.empty());
    EXPECT_TRUE(host.debug.drawings.empty());
    freeMesh2DContext(&ctx);

    // Still not asked: the first display with the display on asks.
    displayOn(kYes);
    displayMesh2D(elements, nodes);
    displayPoints2D(4, kIds, kU, kV, 3, 0);
    EXPECT_EQ(host.debug.questions,
              (std::vector<std::string>{"Display paved elements?", "Click any key to exit display"}));
    // Both questions are put to the host in mode 1.
    EXPECT_EQ(host.debug.questionModes, (std::vector<int>{1, 1}));
    EXPECT_EQ(static_cast<int>(host.debug.drawings.size()), 2);
}

TEST_F(PaverDisplaysTest, MeshPromptAnswersAreRemembered)
{
    struct Case {
        const char* name;
        int level;
        int first;        // answer to the first display
        int secondAsked;  // questions of the second display (answered yes)
        int drawn;        // drawings of both displays
    };
    const Case cases[] = {
        {"yes asks again", 2, kYes, 1, 2},
        {"no shows nothing more", 2, kNo, 0, 0},
        {"another answer shows unasked", 2, kOther, 0, 2},
        {"below level 2 nothing is asked", 1, kYes, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without the reset, the refusal in the second case would silence the cases after it.
        resetPointDisplayPrompt();
        clearHost();
        displayOn(c.first, c.level);
        displayMesh2D(elements, nodes);
        EXPECT_EQ(static_cast<int>(host.debug.questions.size()), c.level == 2 ? 1 : 0);
        // Only the questions are cleared, so the drawings of both displays add up to the expected
        // total. In the refused case the second answer would be yes, but it is never asked for and
        // the total stays 0.
        host.debug.questions.clear();
        host.debug.questionAnswer = kYes;
        displayMesh2D(elements, nodes);
        EXPECT_EQ(static_cast<int>(host.debug.questions.size()), c.secondAsked);
        EXPECT_EQ(drawings("displayMesh2D"), c.drawn);
    }

    // A refusal holds for the context display too, until the prompts are reset.
    resetPointDisplayPrompt();
    clearHost();
    displayOn(kNo);
    displayMesh2D(elements, nodes);
    Mesh2DContext ctx;
    initMesh2DContext(&ctx);
    const double sizes[3] = {1, 1, 1};
    ctx.loadBoundaryNodes(3, kIds, kU, kV, sizes);
    ctx.addTriangle(&kIds[0], &kIds[1], &kIds[2]);
    clearHost();  // adding an element has its own prompt
    host.debug.questionAnswer = kYes;
    displayContextMesh2D(&ctx);
    EXPECT_TRUE(host.debug.questions.empty());
    EXPECT_TRUE(host.debug.drawings.empty());
    resetPointDisplayPrompt();
    displayContextMesh2D(&ctx);
    // The context display has its own question text, although it obeys a refusal given to the mesh
    // display.
    EXPECT_EQ(host.debug.questions.back(), "Display elements?");
    EXPECT_EQ(drawings("displayMesh2D"), 1);
    freeMesh2DContext(&ctx);
}

TEST_F(PaverDisplaysTest, MeshDisplayShiftsIdsByTheLabelOffsets)
{
    displayOn(kOther);
    // With either list empty there is nothing to show, and the prompt must not appear either.
    displayMesh2D({}, nodes);
    displayMesh2D(elements, {});
    EXPECT_TRUE(host.debug.questions.empty());
    EXPECT_TRUE(host.debug.drawings.empty());

    displayMesh2D(elements, nodes);
    ASSERT_EQ(host.debug.drawings.size(), 1u);
    const qorhost::HostDrawing& d = host.debug.drawings[0];
    EXPECT_EQ(d.kind, -1);
    EXPECT_EQ(d.entityId, -1);
    // Node ids are shifted by 50000 and element ids by 10000, so node 1 is labelled 50001 and
    // element 1 is labelled 10001.
    EXPECT_EQ(d.ids, (std::vector<int>{50001, 50002, 50003, 50004}));
    EXPECT_EQ(d.points, (std::vector<double>{0, 0, 1, 0, 1, 1, 0, 1}));
    EXPECT_EQ(d.elementIds, (std::vector<int>{10001, 10002}));
    EXPECT_EQ(d.nodesPerElement, (std::vector<int>{3, 4}));
    // Each element takes eight places whatever its node count. The unused places stay 0 and are
    // not shifted, so 0 still means no node.
    EXPECT_EQ(d.connectivity, (std::vector<int>{50001, 50002, 50003, 0, 0, 0, 0, 0,  //
                                                50001, 50002, 50003, 50004, 0, 0, 0, 0}));
    EXPECT_EQ(nodes[0].id, 1);  // the caller's lists are untouched

    // The drawing that follows must use the new offsets at once; with zeros the labels are the
    // plain ids again.
    setDisplayLabelOffsets(0, 0);
    displayMesh2D(elements, nodes);
    ASSERT_EQ(host.debug.drawings.size(), 2u);
    EXPECT_EQ(host.debug.drawings[1].ids, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(host.debug.drawings[1].elementIds, (std::vector<int>{1, 2}));
}

TEST_F(PaverDisplaysTest, ContextMeshIsShownWithItsOwnIdsAfterAnUpdate)
{
    Mesh2DContext ctx;
    initMesh2DContext(&ctx);
    const double sizes[4] = {1, 1, 1, 1};
    ctx.loadBoundaryNodes(4, kIds, kU, kV, sizes);
    ctx.addTriangle(&kIds[0], &kIds[1], &kIds[2]);
    ctx.addTriangle(&kIds[0], &kIds[2], &kIds[3]);
    // Switched on only after the triangles are in, because adding an element would ask its own
    // question.
    displayOn(kYes);
    host.debug.clearCalls();
    displayContextMesh2D(&ctx);
    EXPECT_EQ(host.debug.questions, (std::vector<std::string>{"Display elements?"}));
    ASSERT_EQ(host.debug.drawings.size(), 1u);
    const qorhost::HostDrawing& d = host.debug.drawings[0];
    // The label offsets from SetUp are not applied here: the context's nodes keep ids 1 to 4.
    EXPECT_EQ(d.ids, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(d.elementCount, 2);
    EXPECT_EQ(d.nodesPerElement, (std::vector<int>{3, 3}));
    // An upper bound is enough to rule out shifted ids, and it lets the zero padding through.
    for (int id : d.connectivity)
        EXPECT_LE(id, 4);
    // The display is refreshed just before the mesh is drawn.
    const auto& seq = host.debug.sequence();
    const auto ask = std::find(seq.begin(), seq.end(), "askQuestion");
    const auto refresh = std::find(seq.begin(), seq.end(), "refreshDisplay2D");
    const auto draw = std::find(seq.begin(), seq.end(), "displayMesh2D");
    // Only the drawing needs this guard. A missing question or refresh would be found at the end
    // of the sequence and fail one of the order checks below.
    ASSERT_NE(draw, seq.end());
    EXPECT_EQ(host.debug.calls("refreshDisplay2D"), 1);
    EXPECT_LT(ask, refresh);
    EXPECT_LT(refresh, draw);

    // An empty context shows and asks nothing.
    Mesh2DContext empty;
    initMesh2DContext(&empty);
    clearHost();
    displayContextMesh2D(&empty);
    displayContextMesh2D(nullptr);
    EXPECT_TRUE(host.debug.questions.empty());
    EXPECT_TRUE(host.debug.drawings.empty());
    freeMesh2DContext(&empty);
    freeMesh2DContext(&ctx);
}

TEST_F(PaverDisplaysTest, PointPromptRefusalSkipsOnlyThatDisplay)
{
    struct Step {
        int answer;
        int forced;
        int asked;
        int drawn;
    };
    // no skips one display; yes asks again; another answer shows later ones
    // unasked; forced displays never ask.
    const Step steps[] = {
        {kNo, 0, 1, 0}, {kYes, 0, 1, 1}, {kYes, 1, 0, 1}, {kYes, 0, 1, 1}, {kOther, 0, 1, 1}, {kNo, 0, 0, 1},
    };
    displayOn(kNo);
    int step = 0;
    // The prompt state runs on from step to step, with no reset between them. The refusal in step
    // 0 does not stop step 1 from asking, the forced step 2 draws unasked, and after the other
    // answer in step 4 the last step draws without asking, so its refusal has no effect.
    for (const Step& s : steps) {
        SCOPED_TRACE(step++);
        clearHost();
        host.debug.questionAnswer = s.answer;
        displayPoints2D(4, kIds, kU, kV, 5, s.forced);
        EXPECT_EQ(static_cast<int>(host.debug.questions.size()), s.asked);
        EXPECT_EQ(drawings("displayPolyline"), s.drawn);
    }
    // The last step made a drawing, so the list is not empty here.
    const qorhost::HostDrawing& d = host.debug.drawings.back();
    EXPECT_EQ(d.kind, -1);
    EXPECT_EQ(d.entityId, -1);
    EXPECT_EQ(d.ids, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(d.points, (std::vector<double>{0, 0, 1, 0, 1, 1, 0, 1}));

    // Reset: the next display asks again.
    resetPointDisplayPrompt();
    clearHost();
    displayPoints2D(4, kIds, kU, kV, 5, 0);
    EXPECT_EQ(host.debug.questions, (std::vector<std::string>{"Click any key to exit display"}));
}

TEST_F(PaverDisplaysTest, ElementDisplaysAskByPromptModeAndDrawByColour)
{
    struct Case {
        const char* name;
        bool quad;
        int answer;
        int colour;
        int mode;
        std::vector<std::string> questions;
        int elements;   // drawn as an element
        int outlines;   // drawn as an outline
    };
    const std::string quadQ = "Display Quad?";
    const std::string triaQ = "Display Tria?";
    const std::string pointQ = "Click any key to exit display";
    // Colours 0 and -1 draw an element, while 2 and 4 draw an outline through the point display,
    // which has a prompt of its own. Mode 1 skips the element question for both shapes, and mode 3
    // does so for the quad. A quad in mode 0 or 1 also forces its outline past the point prompt; a
    // triangle in those modes does not.
    const Case cases[] = {
        {"quad refused", true, kNo, 0, 0, {quadQ}, 0, 0},
        {"quad as element", true, kYes, 0, 2, {quadQ}, 1, 0},
        {"quad mode 1 unasked, forced outline", true, kYes, 4, 1, {}, 0, 1},
        {"quad other answer, forced outline", true, kOther, 4, 0, {quadQ}, 0, 1},
        {"quad yes, outline asks", true, kYes, 4, -1, {quadQ, pointQ}, 0, 1},
        {"quad mode 3 unasked, outline asks", true, kYes, 4, 3, {pointQ}, 0, 1},
        {"tria refused", false, kNo, 2, 0, {triaQ}, 0, 0},
        {"tria as element", false, kYes, -1, 1, {}, 1, 0},
        {"tria other answer, outline asks", false, kOther, 2, 0, {triaQ, pointQ}, 0, 1},
        {"tria mode 1, outline asks", false, kYes, 2, 1, {pointQ}, 0, 1},
    };
    displayOn(kYes);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An answer remembered from the case before could otherwise suppress a question expected
        // in this one.
        resetPointDisplayPrompt();
        clearHost();
        host.debug.questionAnswer = c.answer;
        if (c.quad)
            displayQuad2D(7, kIds, kPoints, c.colour, c.mode);
        else
            displayTria2D(7, kIds, kPoints, c.colour, c.mode);
        EXPECT_EQ(host.debug.questions, c.questions);
        EXPECT_EQ(drawings("displayMesh2D"), c.elements);
        EXPECT_EQ(drawings("displayPolyline"), c.outlines);
        // Triangles get the same four-node arrays but may use only the first three ids and six
        // coordinates.
        const int n = c.quad ? 4 : 3;
        for (const qorhost::HostDrawing& d : host.debug.drawings) {
            // The single-element displays label nodes and elements with the ids passed in, without
            // the offsets set in SetUp.
            EXPECT_EQ(d.ids, std::vector<int>(kIds, kIds + n));
            EXPECT_EQ(d.points, std::vector<double>(kPoints, kPoints + 2 * n));
            if (d.operation == "displayMesh2D") {
                EXPECT_EQ(d.elementIds, std::vector<int>{7});
                EXPECT_EQ(d.nodesPerElement, std::vector<int>{n});
                std::vector<int> row(8, 0);
                for (int k = 0; k < n; ++k)
                    row[k] = kIds[k];
                EXPECT_EQ(d.connectivity, row);
            } else {
                EXPECT_EQ(d.operation, "displayPolyline");
            }
        }
    }
}

TEST_F(PaverDisplaysTest, ElementDisplaySwitchIsKept)
{
    EXPECT_EQ(getElementDisplaySwitch(), 0);
    setElementDisplaySwitch(3);
    EXPECT_EQ(getElementDisplaySwitch(), 3);
    // Puts back the value that the first check of this test expects, in case the tests are
    // repeated in one process.
    setElementDisplaySwitch(0);
    EXPECT_EQ(getElementDisplaySwitch(), 0);
}

const double kLogU[2] = {0.5, 2.0};
const double kLogV[2] = {1.25, -3.0};
// The small value makes the log use exponent form, and 2.0 in kLogU shows that whole numbers are
// written without a decimal point.
const double kLogW[2] = {0.1, 1e-07};

TEST_F(PaverDisplaysTest, PavingLogGoesToTheReportDirectory)
{
    const std::filesystem::path dir = qortest::freshTempDir();
    setenv("QOR_REPORT", dir.string().c_str(), 1);
    // The log is written only when a report directory is named, so the checks below depend on the
    // variable being picked up.
    ASSERT_NE(qorReportDirectory(), nullptr);
    const std::filesystem::path log = dir / "pass.log";

    writePavingLog(0, 2, kLogU, kLogV, kLogW);
    EXPECT_FALSE(std::filesystem::exists(log));

    writePavingLog(1, 2, kLogU, kLogV, kLogW);
    ASSERT_TRUE(std::filesystem::exists(log));
    // The node count comes first, then u, v and w of each node in turn, one value to a line: seven
    // lines for two nodes.
    EXPECT_EQ(qortest::readWholeFile(log.string()), "2\n0.5\n1.25\n0.1\n2\n-3\n1e-07\n");
    // No log file stays open after the call.
    EXPECT_EQ(getPavingLogFile(), nullptr);

    // A later log replaces the old one.
    writePavingLog(1, 1, kLogU, kLogV, kLogW);
    EXPECT_EQ(qortest::readWholeFile(log.string()), "1\n0.5\n1.25\n0.1\n");
    unsetenv("QOR_REPORT");
}

TEST_F(PaverDisplaysTest, PavingLogNeedsANamedReportDirectory)
{
    unsetenv("QOR_REPORT");
    ASSERT_EQ(qorReportDirectory(), nullptr);
    const std::filesystem::path here = std::filesystem::current_path() / "pass.log";
    // A log left in the working directory by an earlier run would make the check below fail;
    // removing a file that is not there is no error.
    std::filesystem::remove(here);
    // The log is requested, yet without a named directory it must not fall back to the working
    // directory.
    writePavingLog(1, 2, kLogU, kLogV, kLogW);
    EXPECT_FALSE(std::filesystem::exists(here));
    EXPECT_EQ(getPavingLogFile(), nullptr);
}

}  // namespace
