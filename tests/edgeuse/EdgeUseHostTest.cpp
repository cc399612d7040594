// Edge uses over the reference host: the uses of a face's loops, their
// keys, senses and lengths, their curves in the face's parameter plane and
// the turning angles at the loop's corners.
#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "CMeshEdgeUse.h"
#include "IEdge.h"
#include "IMeshFace.h"
#include "MeshGeometryTestBase.h"
#include "ReferenceFaceNodeMap.h"
#include "TriangleMapDoubles.h"

using qorhost::ReferenceGeometry;

namespace {

constexpr double kPiEdgeUseHost = std::numbers::pi;

using FaceNodeMap = ReferenceFaceNodeMap;

class EdgeUseHostTest : public MeshGeometryTestBase {
protected:
    // The uses of loop `index` of the model's first face, linked in loop
    // order.
    void makeUses(size_t index)
    {
        face = factory().getMeshSurface(model.faces()[0].id, 0, 0);
        ASSERT_NE(face, nullptr);
        if (face->getTriangleMap() == nullptr)
            face->setTriangleMap(new FaceNodeMap(model.faces()[0]));
        std::vector<IMeshLoop*> loops(static_cast<size_t>(face->queryNumLoops()));
        face->getLoops(loops.data());
        ASSERT_LT(index, loops.size());
        IMeshLoop* loop = loops[index];
        const int n = loop->queryNumEdges();
        edges.assign(static_cast<size_t>(n), nullptr);
        senses.assign(static_cast<size_t>(n), 0);
        loop->getEdgesAndSenses(edges.data(), senses.data());
        loopData = std::make_unique<CMeshEdgeUseLoopData>(face);
        uses.clear();
        for (int i = 0; i < n; ++i)
            uses.push_back(std::make_unique<CMeshEdgeUse>());
        for (int i = 0; i < n; ++i) {
            ASSERT_EQ(uses[i]->init(loopData.get(), edges[i], senses[i]), 0);
            uses[i]->linkNext(uses[(i + 1) % n].get());
        }
    }

    IMeshFace* face = nullptr;
    std::vector<IMeshEdge*> edges;
    std::vector<int> senses;
    std::unique_ptr<CMeshEdgeUseLoopData> loopData;
    std::vector<std::unique_ptr<CMeshEdgeUse>> uses;
};

TEST_F(EdgeUseHostTest, InitTakesTheDisplayIdAndTheSense)
{
    use(ReferenceGeometry::squarePlateWithSquareHole());
    makeUses(1);
    ASSERT_EQ(uses.size(), 4u);
    for (size_t i = 0; i < uses.size(); ++i) {
        const CMeshEdgeUse& u = *uses[i];
        EXPECT_EQ(u.m_pEdge, edges[i]);
        EXPECT_EQ(u.m_pLoopData, loopData.get());
        EXPECT_EQ(u.m_iKey, edges[i]->queryDisplayId());
        EXPECT_EQ(u.m_iKey, edges[i]->queryAppId() + ReferenceGeometry::kUserIdOffset);
        EXPECT_EQ((u.m_iFlags & CMeshEdgeUse::kReversed) != 0, senses[i] == -1) << i;
        EXPECT_EQ(u.m_iFlags & CMeshEdgeUse::kLinkedGeometry, 0);
        EXPECT_EQ(u.m_pTwin, nullptr);
        EXPECT_EQ(u.m_pNext->m_pPrev, &u);
    }
    // The hole is walked against its edges.
    EXPECT_EQ(senses[0], -1);
}

TEST_F(EdgeUseHostTest, LengthIsCachedOnceForBothTwins)
{
    use(ReferenceGeometry::unitSquare());
    makeUses(0);
    uses[0]->m_pTwin = uses[2].get();
    uses[2]->m_pTwin = uses[0].get();
    EXPECT_EQ(uses[0]->queryLength(), 1);
    EXPECT_DOUBLE_EQ(uses[0]->m_dLength, 1.0);
    EXPECT_DOUBLE_EQ(uses[2]->m_dLength, 1.0);
    EXPECT_NE(uses[2]->m_iFlags & CMeshEdgeUse::kLengthCached, 0);
    EXPECT_EQ(uses[2]->queryLength(), 0);
    EXPECT_EQ(uses[1]->m_iFlags & CMeshEdgeUse::kLengthCached, 0);
    uses[0]->m_pTwin = uses[2]->m_pTwin = nullptr;
}

TEST_F(EdgeUseHostTest, CurvesLieInTheFacesParameterPlane)
{
    use(ReferenceGeometry::squarePlateWithSquareHole());
    makeUses(0);
    for (auto& u : uses) {
        ASSERT_EQ(u->build2DCurve(), 0);
        ASSERT_NE(u->m_p2DCurve, nullptr);
        // Five facet segments along a side of length 10.
        EXPECT_EQ(u->m_p2DCurve->m_iNumPoints, 6);
        EXPECT_NEAR(u->m_p2DCurve->queryTotalLength(), 10.0, 1e-9);
    }
    // A second build keeps the curve.
    CMeshEdgeUse2DCurve* curve = uses[0]->m_p2DCurve;
    EXPECT_EQ(uses[0]->build2DCurve(), 0);
    EXPECT_EQ(uses[0]->m_p2DCurve, curve);
    // The points of consecutive uses meet at the corners.
    for (size_t i = 0; i < uses.size(); ++i) {
        const CMeshEdgeUse& a = *uses[i];
        const CMeshEdgeUse& b = *a.m_pNext;
        double end[2], start[2];
        a.m_p2DCurve->pointAtParameter((a.m_iFlags & CMeshEdgeUse::kReversed) ? 0.0 : 1.0, end);
        b.m_p2DCurve->pointAtParameter((b.m_iFlags & CMeshEdgeUse::kReversed) ? 1.0 : 0.0, start);
        EXPECT_NEAR(end[0], start[0], 1e-9) << i;
        EXPECT_NEAR(end[1], start[1], 1e-9) << i;
    }
}

// The outer loop turns left at every corner, the hole's loop right.
class EdgeUseCornerTest : public EdgeUseHostTest, public ::testing::WithParamInterface<size_t> {};

TEST_P(EdgeUseCornerTest, OuterLoopTurnsLeftAndAHoleRight)
{
    const size_t loop = GetParam();
    use(ReferenceGeometry::squarePlateWithSquareHole());
    makeUses(loop);
    for (auto& u : uses)
        u->build2DCurve();
    const double expected = loop == 0 ? kPiEdgeUseHost / 2 : -kPiEdgeUseHost / 2;
    for (auto& u : uses) {
        EXPECT_NEAR(u->queryAngleToNext(1.0, 1.0), expected, 1e-9);
        EXPECT_NEAR(u->queryAngleToNextAt(0.1, 0.1), expected, 1e-9);
    }
}

INSTANTIATE_TEST_SUITE_P(Loops, EdgeUseCornerTest, ::testing::Values(size_t{0}, size_t{1}));

TEST_F(EdgeUseHostTest, EvaluationFollowsTheGeometryEdge)
{
    use(ReferenceGeometry::unitSquare());
    makeUses(0);
    IEdge* geometry = edges[0]->queryGeomEdge();
    ASSERT_NE(geometry, nullptr);
    double start[3] = {0, 0, 0}, end[3] = {0, 0, 0};
    geometry->queryPointAtParameter(0.0, start);
    geometry->queryPointAtParameter(1.0, end);
    double xyz[3] = {-1, -1, -1};
    EXPECT_EQ(uses[0]->evaluateAt(0.5, xyz), 0);
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(xyz[k], 0.5 * (start[k] + end[k]), 1e-9);
}

// The side of a cylinder runs along its seam twice: the two uses share
// a key and become twins.
TEST_F(EdgeUseHostTest, TheSeamsTwoUsesAreTwins)
{
    use(ReferenceGeometry::cylinderSide());
    makeUses(0);
    ASSERT_EQ(uses.size(), 4u);
    // The seam's two uses: the only two with one key.
    std::vector<size_t> seam;
    for (size_t i = 0; i < 4; ++i)
        for (size_t j = 0; j < 4; ++j)
            if (i != j && uses[i]->m_iKey == uses[j]->m_iKey)
                seam.push_back(i);
    ASSERT_EQ(seam.size(), 2u);
    EXPECT_EQ(uses[0]->pairTwins(), 0);
    for (size_t i = 0; i < 4; ++i) {
        const bool onSeam = i == seam[0] || i == seam[1];
        EXPECT_EQ(uses[i]->m_pTwin, onSeam ? uses[i == seam[0] ? seam[1] : seam[0]].get() : nullptr) << i;
    }
    // Twins not running back to back do not turn on one curve.
    EXPECT_FALSE(uses[seam[0]]->isTwinNext());
    // The separate-curve mark follows the edge's node-copy slave answer
    // and goes to both twins.
    CMeshEdgeUse& first = *uses[seam[0]];
    CMeshEdgeUse& second = *uses[seam[1]];
    first.markSeparateTwinCurves();
    second.markSeparateTwinCurves();
    const bool separate = first.m_pEdge->isNodeCopySlave() || second.m_pEdge->isNodeCopySlave();
    EXPECT_EQ((first.m_iFlags & CMeshEdgeUse::kSeparateTwinCurves) != 0, separate);
    EXPECT_EQ((second.m_iFlags & CMeshEdgeUse::kSeparateTwinCurves) != 0, separate);
    // Both uses build their curve once; shared unless marked separate.
    first.build2DCurve();
    second.build2DCurve();
    ASSERT_NE(first.m_p2DCurve, nullptr);
    EXPECT_EQ(first.m_p2DCurve == second.m_p2DCurve, !separate);
    EXPECT_NEAR(first.m_p2DCurve->queryTotalLength(), 2.0, 1e-9);
    EXPECT_NEAR(second.m_p2DCurve->queryTotalLength(), 2.0, 1e-9);
}

}  // namespace
