// The pyramid layer pass over a volume: diagonal edges in, pyramids out, the
// summary on report channel 1 and the solid-element-faces switch as found.
#include <cstdlib>

#include "PyramidLayersFixture.h"
#include "qorEnvSwitches.h"

namespace {

using pyramidtest::Point;
using pyramidtest::PyramidLayersFixture;

class LayersPass : public PyramidLayersFixture {
protected:
    int run(ElementEdgeIdSet& set) { return qor3dMeshPostProcess::pyramidLayersInsertion(m_pzVolume, set); }
    int runOnDiagonal()
    {
        ElementEdgeIdSet set{diagonal()};
        const int result = run(set);
        EXPECT_TRUE(set.empty());  // consumed
        return result;
    }
    static std::string summary(int diagonals, int merged, int opened, int elements)
    {
        char text[400];
        std::snprintf(text, sizeof text,
                      "==================================================\n"
                      "\t qor3dMeshPostProcess::pyramidLayersInsertion \n"
                      "==================================================\n"
                      "# diagonal edges = %d \t # processed with merged tets into pyramids = %d \n"
                      "# diagonal edges = %d \t # processed with pyramid open  = %d \n"
                      "# elements = %d \t # pyramids created = %d \n",
                      diagonals, merged, diagonals, opened, elements, merged + opened);
        return text;
    }
    void expectSummary(int diagonals, int merged, int opened, int elements)
    {
        const std::string log = channel1();
        EXPECT_NE(log.find(summary(diagonals, merged, opened, elements)), std::string::npos) << log;
    }
};

// Nothing to do: nothing changes, the summary counts 0, the switch stays.
TEST_F(LayersPass, EmptySetLogsZeroCountsAndKeepsTheSwitch)
{
    for (bool switchOn : {false, true}) {
        SCOPED_TRACE(switchOn);
        restart();
        quad();
        splitTriangles();
        INode* apex = inner(0.5, 0.5, 0.5);
        tet(d0, c1, d1, apex);
        tet(d0, d1, c2, apex);
        setFaceSwitch(switchOn);
        const auto before = snapshot();
        ElementEdgeIdSet set;
        EXPECT_EQ(run(set), 0);
        EXPECT_EQ(snapshot(), before);
        EXPECT_EQ(faceSwitch(), switchOn);
        expectSummary(0, 0, 0, 2);
    }
}

TEST_F(LayersPass, NullVolumeFailsWithTheSummary)
{
    quad();
    splitTriangles();
    ElementEdgeIdSet set{diagonal()};
    EXPECT_EQ(qor3dMeshPostProcess::pyramidLayersInsertion(nullptr, set), 1);
    EXPECT_TRUE(set.empty());
    EXPECT_TRUE(faceSwitch());
    expectSummary(0, 0, 0, 0);
}

// Two tetrahedra sharing their apex: one pyramid, one element fewer, the
// skin triangles gone.  With the switch off on entry the tetrahedra at the
// diagonal get their element faces from the pass.
TEST_F(LayersPass, TwoTetrahedraSharingTheirApexAreMerged)
{
    for (bool switchOn : {true, false}) {
        SCOPED_TRACE(switchOn);
        restart();
        setFaceSwitch(switchOn);
        quad();
        splitTriangles();
        INode* apex = inner(0.5, 0.5, 0.5);
        tet(d0, c1, d1, apex);
        tet(d0, d1, c2, apex);
        const double before = totalVolume();
        EXPECT_EQ(runOnDiagonal(), 0);
        EXPECT_EQ(m_pzVolume->queryNumElements(), 1);
        EXPECT_EQ(pyramidCount(), 1);
        EXPECT_EQ(m_pzFace->queryNumElements(), 0);
        EXPECT_NEAR(totalVolume(), before, 1e-12);
        EXPECT_EQ(faceSwitch(), switchOn);
        expectSummary(1, 1, 0, 1);
    }
}

// The merge would invert the pyramid over a folded quadrilateral: the
// quadrilateral is opened instead and the new apex smoothed.
TEST_F(LayersPass, InvertedMergeIsOpenedInstead)
{
    d0 = skin(0, 0, 0);
    c1 = skin(1, 0, 1);
    d1 = skin(1, 1, 0);
    c2 = skin(0, 1, 1);
    INode* apex = inner(0.5, 0.5, 0.2);
    tet(d0, c1, d1, apex);
    tet(d0, d1, c2, apex);
    splitTriangles();
    const int nodesBefore = m_pzVolume->queryNumNodes();
    EXPECT_EQ(runOnDiagonal(), 0);
    EXPECT_EQ(m_pzVolume->queryNumNodes(), nodesBefore + 1);
    EXPECT_EQ(tetCount(), 4);
    EXPECT_EQ(pyramidCount(), 1);
    expectSummary(1, 0, 1, 5);
}

// Planar quadrilaterals among k tetrahedra, at three scales: one pyramid
// each, the volume unchanged and no element inverted after the pass.
TEST_F(LayersPass, PlanarQuadrilateralKeepsTheVolume)
{
    for (double scale : {1.0, 1e-4, 1e4})
        for (int k = 2; k <= 4; ++k) {
            SCOPED_TRACE(testing::Message() << "k " << k << " scale " << scale);
            restart();
            qorVolumeMesherOptions::getInstance()->setElementFaceSwitchOn();
            quad(scale);
            ring(k);
            splitTriangles();
            const double before = totalVolume();
            EXPECT_EQ(runOnDiagonal(), 0);
            EXPECT_EQ(pyramidCount(), 1);
            EXPECT_EQ(m_pzFace->queryNumElements(), 0);
            EXPECT_NEAR(totalVolume(), before, 1e-9 * before);
            EXPECT_GT(smallestVolume(), 0.0);
        }
}

// A pyramid with its apex on the diagonal leaves no merge and no flip: the
// quadrilateral is opened and the new apex smoothed into the volume, where
// every element is sound and the volume is what it was.
TEST_F(LayersPass, OpenedApexIsSmoothedIntoTheVolume)
{
    for (bool switchOn : {true, false}) {
        SCOPED_TRACE(switchOn);
        restart();
        setFaceSwitch(switchOn);
        quad();
        splitTriangles();
        INode* b1 = inner(1.5, 0.5, 0.5);
        INode* s = inner(1.0, 1.0, 1.0);
        INode* b3 = inner(0.5, 1.5, 0.5);
        tet(d0, d1, c1, b1);
        pyramid(d1, b1, s, b3, d0);
        tet(d0, d1, b3, c2);
        const double before = totalVolume();
        const int nodesBefore = m_pzVolume->queryNumNodes();
        EXPECT_EQ(runOnDiagonal(), 0);
        ASSERT_EQ(m_pzVolume->queryNumNodes(), nodesBefore + 1);
        EXPECT_EQ(tetCount(), 6);
        EXPECT_EQ(pyramidCount(), 2);
        EXPECT_NEAR(totalVolume(), before, 1e-12);
        EXPECT_GT(smallestVolume(), 0.0);
        INode* apex = pyramids().front()->queryNodeVector()[4];
        EXPECT_GT(at(apex)[2], 0.0);
        EXPECT_TRUE(qor3dMeshPostProcess::isNodeSolidQualityValid(apex, nullptr));
        EXPECT_EQ(faceSwitch(), switchOn);
        expectSummary(1, 0, 1, 8);
        EXPECT_NE(channel1().find("laplaceSmooth (inverse distance weights) on 1  nodes"), std::string::npos);
    }
}

// Two quadrilaterals side by side, both diagonals in the set: each gets its
// pyramid, the tetrahedron between them stays.
TEST_F(LayersPass, NeighbouringQuadrilateralsEachGetAPyramid)
{
    quad(1.0, 0.0);
    splitTriangles();
    INode* firstApex = inner(0.5, 0.5, 0.5);
    tet(d0, c1, d1, firstApex);
    tet(d0, d1, c2, firstApex);
    INode* firstEnds[2] = {d0, d1};
    INode* sharedLow = c1;
    INode* sharedHigh = d1;
    // The second quadrilateral shares the side c1-d1 of the first.
    d0 = sharedLow;
    c1 = skin(2, 0, 0);
    d1 = skin(2, 1, 0);
    c2 = sharedHigh;
    splitTriangles();
    INode* secondApex = inner(1.5, 0.5, 0.5);
    tet(d0, c1, d1, secondApex);
    tet(d0, d1, c2, secondApex);
    tet(sharedLow, sharedHigh, firstApex, secondApex);
    const double before = totalVolume();
    ElementEdgeIdSet set{getElementEdgeBetweenNodes(firstEnds[0], firstEnds[1]), diagonal()};
    ASSERT_EQ(set.size(), 2u);
    EXPECT_EQ(run(set), 0);
    EXPECT_EQ(pyramidCount(), 2);
    EXPECT_EQ(tetCount(), 1);
    EXPECT_EQ(m_pzFace->queryNumElements(), 0);
    EXPECT_NEAR(totalVolume(), before, 1e-12);
    EXPECT_GT(smallestVolume(), 0.0);
    expectSummary(2, 2, 0, 3);
}

// A diagonal touched by a prism is never merged and its open fails: the
// pass answers 1, the mesh keeps its elements, the switch is restored.
TEST_F(LayersPass, PrismOnTheDiagonalFailsThePass)
{
    setFaceSwitch(false);
    quad();
    ring(2);
    splitTriangles();
    INode* nodes[6] = {d0, d1, inner(0.5, 0.5, 3.0), inner(0.2, 0.9, 2.0), inner(0.9, 0.2, 2.0),
                       inner(0.4, 0.4, 4.0)};
    ASSERT_NE(m_pzVolume->createPenta(nodes), nullptr);
    const auto before = snapshot();
    EXPECT_EQ(runOnDiagonal(), 1);
    EXPECT_EQ(snapshot(), before);
    EXPECT_FALSE(faceSwitch());
    expectSummary(1, 0, 0, 3);
}

TEST(PyramidSmoothSwitch, OnlyAPositiveValueTurnsItOn)
{
    struct Case {
        const char* value;  // null: unset
        bool on;
    };
    const Case cases[] = {{nullptr, false}, {"0", false}, {"-3", false}, {"abc", false}, {"1", true}, {"12", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value ? c.value : "unset");
        if (c.value)
            setenv("QOR_PYRAMID_SMOOTH", c.value, 1);
        else
            unsetenv("QOR_PYRAMID_SMOOTH");
        EXPECT_EQ(qor3dMeshPostProcess::isPyramidSmoothEnabled(), c.on);
    }
    unsetenv("QOR_PYRAMID_SMOOTH");
}

}  // namespace
