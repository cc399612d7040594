// Weld rows and sized row bands paved along their node chains through the
// paving driver (before its ordinary passes) and through the band entries.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

#include "MeshGeometryTestBase.h"
#include "PavedFaceLoops.h"
#include "pass_rowbands.h"
#include "qorRunState.h"
#include "qor_error.h"

namespace {

using qorhost::PavedFaceLoops;
using qorhost::PlaneLoop;
using qorhost::squareLoop;

class RowBandPavingTest : public ReferenceHostTestBase {};

// Weld-row band records as a generator holds them (chains and front lists
// owned by the records).
struct WeldRows {
    PaveRowBand* bands = nullptr;
    int count = 0;
    WeldRows(int n) : bands(allocatePaveRowBands(n)), count(n) {}
    ~WeldRows() { releasePaveRowBands(bands, count); }
    WeldRows(const WeldRows&) = delete;
    WeldRows& operator=(const WeldRows&) = delete;

    void set(int k, const std::vector<int32_t>& chain, int rows, int marking = 0, int endMode = 0)
    {
        PaveRowBand& band = bands[k];
        band.iRowsWanted = rows;
        band.dBandWidth = rows;
        band.dElementSize = 1.0;
        band.iMarkingSwitch = marking;
        band.iEndMode = endMode;
        band.iChainLength = static_cast<int32_t>(chain.size());
        band.piChain = new int32_t[chain.size()];
        std::copy(chain.begin(), chain.end(), band.piChain);
    }
};

std::vector<int32_t> idRange(int first, int last)
{
    std::vector<int32_t> ids(static_cast<size_t>(last - first + 1));
    std::iota(ids.begin(), ids.end(), first);
    return ids;
}

int paveCode(PavedFaceLoops& face, int passes, PaveRowBand* weld, PaveRowBand* sized)
{
    try {
        return face.pave(passes, nullptr, weld, sized);
    } catch (const TYX::CaeQor::Error& error) {
        return 1000 + error.queryCode();
    }
}

int countMarked(const PavedFaceLoops& face, int mark)
{
    return static_cast<int>(std::count_if(face.context.elements.begin(), face.context.elements.end(),
                                          [mark](const Mesh2DElement& e) { return e.kind == mark; }));
}

// Loop records over the face's loops as the driver hands them to a step.
struct StepLoops {
    std::vector<LoopRecord2D> records;
    explicit StepLoops(PavedFaceLoops& face)
    {
        for (int k = 0; k < face.loopCount(); ++k) {
            const int first = k == 0 ? 0 : face.ends[static_cast<size_t>(k) - 1];
            LoopRecord2D r;
            r.iNodeCount = face.ends[static_cast<size_t>(k)] - first;
            r.iFlag = k == 0 ? 1 : 0;
            r.piIds = face.ids.data() + first;
            r.pdU = face.u.data() + first;
            r.pdV = face.v.data() + first;
            r.pdSizes = face.sizes.data() + first;
            records.push_back(r);
        }
    }
};

TEST_F(RowBandPavingTest, PositiveSkipValuePavesNoWeldRow)
{
    PavedFaceLoops face({squareLoop(0, 0, 20, 20)}, 1.0, 4);
    WeldRows weld(1);
    weld.set(0, idRange(1, 80), 2);
    face.context.weldRowBandCount = 1;
    face.context.weldRowSkipValue = 1;
    StepLoops loops(face);
    std::vector<int> done(1, 0);
    std::vector<RowBandLoopLink> links(1);
    EXPECT_EQ(paveWeldRowBands(&face.context, weld.bands, done.data(), 1, loops.records.data(), links.data()), 0);
    EXPECT_TRUE(face.context.elements.empty());
    EXPECT_EQ(weld.bands[0].iRowsDone, 0);
    EXPECT_EQ(loops.records[0].iNodeCount, 80);
}

TEST_F(RowBandPavingTest, MissingSizedBandListIsRefused)
{
    PavedFaceLoops face({squareLoop(0, 0, 20, 20)}, 1.0, 4);
    StepLoops loops(face);
    std::vector<int> done(1, 0);
    EXPECT_EQ(paveSizedRowBands(&face.context, nullptr, done.data(), 1, loops.records.data()), 1);
    PaveRowBand band;
    EXPECT_EQ(paveSizedRowBands(nullptr, &band, done.data(), 1, loops.records.data()), 1);
}

// Weld rows around a loop they cover: every row all around the loop, its
// elements marked as weld elements unless the band's marking switch is 1;
// the loop takes no ordinary rows afterwards.
TEST_F(RowBandPavingTest, WeldRowsAroundACoveredLoopAreCountedAndMarked)
{
    struct Case {
        int rows, marking, passes;
        int elements, marked;
    };
    const std::vector<Case> cases = {
        {1, 0, 0, 156, 156},
        {2, 0, 0, 304, 304},
        {3, 0, 2, 444, 444},  // the ordinary passes leave the weld loop alone
        {2, 1, 0, 304, 0},
    };
    for (const Case& c : cases) {
        PavedFaceLoops face({squareLoop(0, 0, 40, 40)}, 1.0, 4);
        WeldRows weld(1);
        weld.set(0, idRange(1, 160), c.rows, c.marking);
        face.context.weldRowBandCount = 1;
        EXPECT_EQ(paveCode(face, c.passes, weld.bands, nullptr), 0) << c.rows;
        EXPECT_EQ(weld.bands[0].iRowsDone, c.rows);
        EXPECT_EQ(static_cast<int>(face.context.elements.size()), c.elements) << c.rows;
        EXPECT_EQ(countMarked(face, 1), c.marked) << c.rows;
        int turned = -1;
        EXPECT_DOUBLE_EQ(face.elementArea(&turned), c.elements);
        EXPECT_EQ(turned, 0);
        const double side = 40.0 - 2.0 * c.rows;
        EXPECT_NEAR(qorhost::signedArea(face.front(0)), side * side, 1e-9);
    }
}

// Weld rows need a loop of seven nodes or more; a sized band along the same
// chain of the same six-node loop is paved (one row over its two edges).
TEST_F(RowBandPavingTest, SixNodeLoopTakesASizedBandButNoWeldRow)
{
    const PlaneLoop six = {{0, 0}, {6, 0}, {12, 0}, {12, 8}, {6, 8}, {0, 8}};
    const std::vector<int32_t> bottom = {1, 2, 3};
    for (int rows : {1, 2}) {
        PavedFaceLoops face({six}, 3.0, 4);
        WeldRows weld(1);
        weld.set(0, bottom, rows);
        face.context.weldRowBandCount = 1;
        EXPECT_EQ(paveCode(face, 0, weld.bands, nullptr), 0);
        EXPECT_TRUE(face.context.elements.empty());
        EXPECT_EQ(weld.bands[0].iRowsDone, 0);
        EXPECT_EQ(face.frontIds(0), idRange(1, 6));
    }
    PavedFaceLoops face({six}, 3.0, 4);
    std::vector<int32_t> chain = bottom;
    PaveRowBand band;
    band.dElementSize = 2.0;
    band.dBandWidth = 2.0;
    band.iChainLength = 3;
    band.piChain = chain.data();
    face.context.sizedRowBandCount = 1;
    EXPECT_EQ(paveCode(face, 0, nullptr, &band), 0);
    EXPECT_EQ(face.context.elements.size(), 2u);
    int turned = -1;
    EXPECT_NEAR(face.elementArea(&turned), 60.0, 1e-9);
    EXPECT_EQ(turned, 0);
    EXPECT_NEAR(qorhost::signedArea(face.front(0)), 36.0, 1e-9);
}

// A sized band along the bottom side of a square (ten edges of 4): its rows
// are the band width over the element size, to the nearest integer with an
// exact half rounding down, at least 1; each row has ten quadrilaterals and
// the rows together are the band width high.
TEST_F(RowBandPavingTest, SizedBandRowsAreWidthOverSizeHalvesDown)
{
    struct Case {
        double width, size;
        int rows;
    };
    const std::vector<Case> cases = {
        {10.0, 4.0, 2}, {11.0, 4.0, 3}, {8.0, 4.0, 2}, {6.0, 4.0, 1},
        {14.0, 4.0, 3}, {4.0, 0.0, 1},  {2.0, 4.0, 1},
    };
    for (const Case& c : cases) {
        PavedFaceLoops face({squareLoop(0, 0, 40, 10)}, 4.0, 4);
        std::vector<int32_t> chain = idRange(1, 11);
        PaveRowBand band;
        band.dElementSize = c.size;
        band.dBandWidth = c.width;
        band.iChainLength = 11;
        band.piChain = chain.data();
        face.context.sizedRowBandCount = 1;
        EXPECT_EQ(paveCode(face, 0, nullptr, &band), 0) << c.width << " / " << c.size;
        EXPECT_EQ(static_cast<int>(face.context.elements.size()), 10 * c.rows) << c.width << " / " << c.size;
        EXPECT_EQ(countMarked(face, 1), 0);
        int turned = -1;
        // Rows of width over rows each (the corner elements are trapezoids).
        EXPECT_NEAR(face.elementArea(&turned), 40.0 * c.width, 0.12 * 40.0 * c.width) << c.width << " / " << c.size;
        EXPECT_EQ(turned, 0);
        // The caller's record keeps its chain; nothing is written back.
        EXPECT_EQ(band.piChain, chain.data());
        EXPECT_EQ(band.iRowsDone, 0);
    }
}

// Two disjoint weld bands (the outer loop and the hole) are two groups, each
// paved with its own passes; every band ends with its own rows.
TEST_F(RowBandPavingTest, DisjointBandsArePavedGroupByGroup)
{
    PavedFaceLoops face({squareLoop(0, 0, 40, 40), squareLoop(16, 16, 8, 8, true)}, 1.0, 4);
    WeldRows weld(2);
    weld.set(0, idRange(1, 160), 2);
    weld.set(1, idRange(161, 192), 1);
    face.context.weldRowBandCount = 2;
    EXPECT_EQ(paveCode(face, 0, weld.bands, nullptr), 0);
    EXPECT_EQ(weld.bands[0].iRowsDone, 2);
    EXPECT_EQ(weld.bands[1].iRowsDone, 1);
    int turned = -1;
    const double area = face.elementArea(&turned);
    EXPECT_EQ(turned, 0);
    // Two rows of 1 inside the outer square, one row of 1 around the hole.
    EXPECT_NEAR(area, (40.0 * 40.0 - 36.0 * 36.0) + (10.0 * 10.0 - 8.0 * 8.0), 1e-6);
    EXPECT_NEAR(qorhost::signedArea(face.front(1)), 100.0, 1e-9);
}

// Odd band requests pave soundly or not at all: a width that is no finite
// number asks no row; a size that is no positive number gives one row of
// the band width; no node of the context ever lies at a non-finite point.
TEST_F(RowBandPavingTest, OddSizedBandRequestsNeverStoreBrokenNodes)
{
    struct Case {
        double width, size;
        size_t elements;
    };
    const std::vector<Case> cases = {
        {NAN, 4.0, 0},  {INFINITY, 4.0, 0}, {-8.0, 4.0, 0}, {1e300, 4.0, 0},
        {8.0, NAN, 10}, {8.0, -4.0, 10},    {8.0, 1e-300, 10},
    };
    for (const Case& c : cases) {
        PavedFaceLoops face({squareLoop(0, 0, 40, 10)}, 4.0, 4);
        std::vector<int32_t> chain = idRange(1, 11);
        PaveRowBand band;
        band.dElementSize = c.size;
        band.dBandWidth = c.width;
        band.iChainLength = 11;
        band.piChain = chain.data();
        face.context.sizedRowBandCount = 1;
        EXPECT_EQ(paveCode(face, 0, nullptr, &band), 0) << c.width << " / " << c.size;
        EXPECT_EQ(face.context.elements.size(), c.elements) << c.width << " / " << c.size;
        for (const Mesh2DNode& node : face.context.nodes)
            ASSERT_TRUE(std::isfinite(node.u) && std::isfinite(node.v)) << c.width << " / " << c.size;
        int turned = -1;
        face.elementArea(&turned);
        EXPECT_EQ(turned, 0);
    }
}

// Weld bands whose chains miss the loops, or run over ids unknown to the
// face, link to nothing; a chain listing ids twice still covers its loop;
// a width that is no finite number asks no row.
TEST_F(RowBandPavingTest, WeldChainsOffTheLoopsOrTwiceOver)
{
    struct Case {
        const char* what;
        std::vector<int32_t> chain;
        double width;
        int done;
        size_t elements;
    };
    std::vector<int32_t> twice = idRange(1, 160);
    twice.insert(twice.end(), twice.begin(), twice.begin() + 20);
    const std::vector<Case> cases = {
        {"unknown ids", idRange(1000, 1100), 1.0, 0, 0},
        {"one loop node", {5, 1000, 1001}, 1.0, 0, 0},
        {"ids twice", twice, 1.0, 1, 156},
        {"width not a number", idRange(1, 160), NAN, 0, 0},
    };
    for (const Case& c : cases) {
        PavedFaceLoops face({squareLoop(0, 0, 40, 40)}, 1.0, 4);
        WeldRows weld(1);
        weld.set(0, c.chain, 1);
        weld.bands[0].dBandWidth = c.width;
        face.context.weldRowBandCount = 1;
        EXPECT_EQ(paveCode(face, 0, weld.bands, nullptr), 0) << c.what;
        EXPECT_EQ(weld.bands[0].iRowsDone, c.done) << c.what;
        EXPECT_EQ(face.context.elements.size(), c.elements) << c.what;
    }
}

// The same weld rows at scales 1e-4 and 1e4: the same mesh, scaled.
TEST_F(RowBandPavingTest, WeldRowsAreAlikeAtEveryScale)
{
    for (double scale : {1e-4, 1.0, 1e4}) {
        PavedFaceLoops face({squareLoop(0, 0, 40 * scale, 40)}, scale, 4);
        WeldRows weld(1);
        weld.set(0, idRange(1, 160), 2);
        weld.bands[0].dBandWidth = 2.0 * scale;
        face.context.weldRowBandCount = 1;
        EXPECT_EQ(paveCode(face, 0, weld.bands, nullptr), 0) << scale;
        EXPECT_EQ(weld.bands[0].iRowsDone, 2) << scale;
        EXPECT_EQ(face.context.elements.size(), 304u) << scale;
        int turned = -1;
        EXPECT_NEAR(face.elementArea(&turned), 304.0 * scale * scale, 1e-9 * scale * scale) << scale;
        EXPECT_EQ(turned, 0);
    }
}

// With the loop joiner active, weld rows set the mesher code 12; the
// context's joiner flag makes their rows unmarked.
TEST_F(RowBandPavingTest, LoopJoinerWeldRowsSetTheMesherCode)
{
    struct Case {
        bool joiner;
        int flag;
        int regionResult;
        int marked;
    };
    for (const Case& c : std::vector<Case>{{false, 0, 0, 156}, {true, 0, 12, 156}, {true, 1, 12, 0}}) {
        PavedFaceLoops face({squareLoop(0, 0, 40, 40)}, 1.0, 4);
        WeldRows weld(1);
        weld.set(0, idRange(1, 160), 1);
        face.context.weldRowBandCount = 1;
        face.context.loopJoinerFlag = c.flag;
        if (c.joiner)
            qorRunState::setLoopJoinerActive();
        EXPECT_EQ(paveCode(face, 0, weld.bands, nullptr), 0);
        EXPECT_EQ(weld.bands[0].iRowsDone, 1);
        EXPECT_EQ(face.context.elements.size(), 156u);
        EXPECT_EQ(face.context.regionResult, c.regionResult);
        EXPECT_EQ(countMarked(face, 1), c.marked);
        EXPECT_FALSE(qorRunState::isLoopJoinerActive());
    }
}

}  // namespace
