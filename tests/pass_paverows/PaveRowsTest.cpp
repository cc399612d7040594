// Rows paved around one loop: row limits, the front handed back, the paver
// and the context left consistent, and the checks that judge a row.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "PaveRowsFixtures.h"
#include "pass_loopobj.h"
#include "qorRunState.h"
#include "qor_error.h"

using namespace paverows;

namespace {

// Every output front node is a node of the context.
void expectFrontInContext(const RowFace& face)
{
    std::set<int> known;
    for (const Mesh2DNode& n : face.context.nodes)
        known.insert(n.id);
    for (int i = 0; i < face.frontCount; ++i)
        EXPECT_TRUE(known.count(face.ids[i])) << face.ids[i];
}

double frontArea(const RowFace& face)
{
    double area = 0.0;
    for (int i = 0; i < face.frontCount; ++i) {
        const int j = (i + 1) % face.frontCount;
        area += face.u[i] * face.v[j] - face.u[j] * face.v[i];
    }
    return area / 2.0;
}

}  // namespace

// A 6 x 6 square of 24 nodes gives a front of 16, then of 8 nodes, where an
// outer loop stops (fewer than 12 nodes).
TEST(PaveLoopRows, RowsAskedAndRowsAccepted)
{
    struct Case {
        int asked;
        int accepted;
        int front;
        size_t elements;
    };
    const Case cases[] = {{1, 1, 16, 20}, {2, 2, 8, 32}, {0, 2, 8, 32}, {5, 2, 8, 32}};
    for (const Case& c : cases) {
        RowFace face({rectangle(6, 6, 1.0)}, 0, 4, 1.0);
        const std::vector<int32_t> before = face.paverIds();
        int rows = c.asked;
        EXPECT_EQ(0, face.pave(&rows)) << c.asked;
        EXPECT_EQ(c.accepted, rows) << c.asked;
        EXPECT_EQ(c.front, face.frontCount) << c.asked;
        EXPECT_EQ(c.elements, face.context.elements.size()) << c.asked;
        EXPECT_EQ(24u + 16u * (c.accepted >= 1) + 8u * (c.accepted >= 2), face.context.nodes.size()) << c.asked;
        expectFrontInContext(face);
        EXPECT_GT(frontArea(face), 0.0);
        // The paver has its loop back.
        EXPECT_EQ(before, face.paverIds()) << c.asked;
    }
}

// Fronts around a hole grow: a front that would not fit the caller's arrays
// is no row, and a loop that does not fit itself is not written at all.
TEST(PaveLoopRows, FrontsMustFitTheCallersArrays)
{
    const std::vector<Loop> loops = {rectangle(16, 16, 1.0), rectangle(4, 4, 1.0, 101, 6, 6, true)};
    {
        RowFace face(loops, 1, 4, 1.0);
        int rows = 1;
        EXPECT_EQ(0, face.pave(&rows));
        EXPECT_EQ(1, rows);
        EXPECT_EQ(24, face.frontCount);
    }
    {
        RowFace face(loops, 1, 4, 1.0);
        face.setCapacity(16);
        int rows = 1;
        EXPECT_EQ(1, face.pave(&rows));
        EXPECT_EQ(0, rows);
        EXPECT_EQ(16, face.frontCount);
        EXPECT_EQ(std::vector<int>(loops[1].ids.begin(), loops[1].ids.end()),
                  std::vector<int>(face.ids.begin(), face.ids.begin() + 16));
        EXPECT_EQ(0u, face.context.elements.size());
        EXPECT_EQ(80u, face.context.nodes.size());
    }
    {
        RowFace face(loops, 1, 4, 1.0);
        face.setCapacity(10);
        int rows = 1;
        EXPECT_EQ(1, face.pave(&rows));
        EXPECT_EQ(0, rows);
        EXPECT_EQ(0, face.frontCount);
        EXPECT_EQ(-5, face.ids[0]);
        EXPECT_EQ(0u, face.context.elements.size());
    }
}

// Small loops: an outer loop of fewer than 12 nodes without full-height
// rows, and in host patch mode a full-height loop of fewer than 4 nodes,
// pave nothing and come back unchanged.
TEST(PaveLoopRows, SmallLoopsPaveNothing)
{
    Loop eleven;
    for (int i = 0; i < 11; ++i) {
        const double a = 2.0 * 3.14159265358979323846 * i / 11;
        eleven.ids.push_back(i + 1);
        eleven.u.push_back(5.0 * std::cos(a));
        eleven.v.push_back(5.0 * std::sin(a));
        eleven.sizes.push_back(1.0);
    }
    Loop three;
    three.ids = {201, 202, 203};
    three.u = {-1, 1, 0};
    three.v = {-1, -1, 1};
    three.sizes = {0.5, 0.5, 0.5};
    struct Case {
        const char* what;
        std::vector<Loop> loops;
        int index;
        int fullHeight;
        bool patchMode;
    };
    const std::vector<Case> cases = {
        {"outer loop of 11 nodes", {eleven}, 0, 0, false},
        {"full-height hole of 3 nodes in patch mode", {rectangle(16, 16, 1.0), three}, 1, 1, true},
    };
    for (const Case& c : cases) {
        qorRunState::setHostPatchMode(c.patchMode ? 1 : 0);
        RowFace face(c.loops, c.index, 4, 1.0);
        face.paver->m_iFullHeightRows = c.fullHeight;
        int rows = 0;
        EXPECT_EQ(0, face.pave(&rows)) << c.what;
        EXPECT_EQ(0, rows) << c.what;
        const Loop& own = c.loops[c.index];
        ASSERT_EQ(own.count(), face.frontCount) << c.what;
        EXPECT_EQ(std::vector<int>(own.ids.begin(), own.ids.end()),
                  std::vector<int>(face.ids.begin(), face.ids.begin() + own.count()))
            << c.what;
        EXPECT_EQ(0u, face.context.elements.size()) << c.what;
        qorRunState::setHostPatchMode(0);
    }
}

// The judging of a made row, on fronts handed in as the row's new front
// (the paver reports a row made; no row builder runs in pave mode 0).
TEST(PaveLoopRowStep, JudgingTheNewFront)
{
    struct Case {
        const char* what;
        std::vector<double> u;
        std::vector<double> v;
        double size;
        int fullHeight;
        int loopStatus;
        int skipCheck;
        int answer;
        int goOn;
    };
    const std::vector<double> squareU = {1, 3, 5, 5, 5, 3, 1, 1};
    const std::vector<double> squareV = {1, 1, 1, 3, 5, 5, 5, 3};
    const std::vector<double> clockwiseU = {1, 1, 1, 3, 5, 5, 5, 3};
    const std::vector<double> clockwiseV = {1, 3, 5, 5, 5, 3, 1, 1};
    const std::vector<double> touchingU = {1, 3, 5, 5, 5, 3, 1, 1};
    const std::vector<double> touchingV = {1, 1, 1, 5, 3, 5, 5, 3};
    const std::vector<double> unevenU = {1, 5, 5, 4.9, 4.8, 4.7, 4.6, 4.5, 1};
    const std::vector<double> unevenV = {1, 1, 5, 5, 5, 5, 5, 5, 5};
    const std::vector<Case> cases = {
        {"three nodes are not checked", {0.5, 5.5, 0.5}, {0.5, 0.5, 3.5}, 30.0, 0, 0, 0, 0, 1},
        {"four nodes are", {1, 5, 5, 1}, {1, 1, 5, 5}, 30.0, 0, 0, 0, 1, 0},
        {"a fair front", squareU, squareV, 1.0, 0, 0, 0, 0, 1},
        {"turned the other way", clockwiseU, clockwiseV, 1.0, 0, 0, 0, 1, 0},
        {"turned the other way, full-height rows", clockwiseU, clockwiseV, 1.0, 1, 0, 0, 0, 1},
        {"touching itself", touchingU, touchingV, 0.1, 0, 0, 0, 1, 0},
        {"area below a fifth", {2, 4, 4, 2}, {2, 2, 4, 4}, 1.0, 0, 0, 0, 1, 0},
        {"area below a fifth, loop status set", {2, 4, 4, 2}, {2, 2, 4, 4}, 1.0, 0, 1, 0, 0, 1},
        {"area below 5 percent, loop status set", {2.9, 3.1, 3.1, 2.9}, {2.9, 2.9, 3.1, 3.1}, 0.1, 0, 1, 0, 1, 0},
        {"uneven spacing", unevenU, unevenV, 0.01, 0, 0, 0, 1, 0},
        {"uneven spacing, loop check skipped", unevenU, unevenV, 0.01, 0, 0, 1, 0, 1},
    };
    ASSERT_GT(loopSizeSpread(9, unevenU.data(), unevenV.data()), 3.0);
    for (const Case& c : cases) {
        RowFace face({rectangle(6, 6, 1.0)}, 0, 0, 1.0);
        face.paver->m_iDone = 1;
        face.paver->m_iFullHeightRows = c.fullHeight;
        face.paver->m_iLoopStatus = c.loopStatus;
        face.paver->m_iSkipLoopCheck = c.skipCheck;
        const int n = static_cast<int>(c.u.size());
        std::vector<int32_t> ids;
        for (int i = 0; i < n; ++i)
            ids.push_back(100 + i);
        const std::vector<double> w(n, c.size);
        CPassContourloop front(n, 1, ids.data(), c.u.data(), c.v.data(), w.data());
        std::vector<MeshElement2D> elements;
        std::vector<MeshNode2D> nodes;
        int newNodes = 0;
        int goOn = -1;
        EXPECT_EQ(c.answer, paveLoopRowStep(&face.context, face.paver, &newNodes, elements, nodes, &front, &goOn))
            << c.what;
        EXPECT_EQ(c.goOn, goOn) << c.what;
    }
}

TEST(PaveLoopRowStep, NoRowMadeIsNoRefusal)
{
    RowFace face({rectangle(6, 6, 1.0)}, 0, 0, 1.0);
    CPassContourloop front;
    std::vector<MeshElement2D> elements;
    std::vector<MeshNode2D> nodes;
    int newNodes = 0;
    int goOn = -1;
    EXPECT_EQ(0, paveLoopRowStep(&face.context, face.paver, &newNodes, elements, nodes, &front, &goOn));
    EXPECT_EQ(0, goOn);
    int rows = 3;
    EXPECT_EQ(0, face.pave(&rows));
    EXPECT_EQ(0, rows);
    EXPECT_EQ(24, face.frontCount);
}

// A quadrilateral row is refused before it is made when the loop's spacing
// is too uneven (limit 2; 5 for loops of negative inner flag).
TEST(PaveLoopRowStep, UnevenLoopGetsNoQuadrilateralRow)
{
    Loop uneven;
    const std::vector<double> u = {0, 8, 8, 7.9, 7.8, 7.7, 7.6, 7.5, 7.4, 7.3, 7.2, 7.1, 0};
    const std::vector<double> v = {0, 0, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8};
    for (size_t i = 0; i < u.size(); ++i) {
        uneven.ids.push_back(static_cast<int32_t>(i) + 1);
        uneven.u.push_back(u[i]);
        uneven.v.push_back(v[i]);
        uneven.sizes.push_back(1.0);
    }
    const double spread = loopSizeSpread(uneven.count(), uneven.u.data(), uneven.v.data());
    ASSERT_GE(spread, 5.0);
    RowFace face({uneven}, 0, 4, 1.0);
    CPassContourloop front;
    std::vector<MeshElement2D> elements;
    std::vector<MeshNode2D> nodes;
    int newNodes = 0;
    int goOn = -1;
    EXPECT_EQ(1, paveLoopRowStep(&face.context, face.paver, &newNodes, elements, nodes, &front, &goOn));
    EXPECT_EQ(0, goOn);
    EXPECT_TRUE(elements.empty());
    EXPECT_FALSE(face.paver->isDone());
}
