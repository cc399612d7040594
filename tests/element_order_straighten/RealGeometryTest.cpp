// Straightening judged by the library's own Jacobian test (no host element
// support): elements whose mid-nodes were pushed outward pass afterwards.
#include <algorithm>
#include <vector>

#include "CaeQor_QorPWNodeOrdering.h"
#include "StraightenFixture.h"
#include "qorElementJacobians.h"

using namespace straighten_test;

namespace {

class RealJacobianTest : public StraightenTest {
protected:
    void SetUp() override
    {
        StraightenTest::SetUp();
        qorServices::get()->pzElementSupport = nullptr;
    }
};

}  // namespace

TEST_F(RealJacobianTest, PushedOutMidNodesComeBackUntilEveryElementPasses)
{
    const double limit = 3.0;
    // A ten-node tetrahedron whose mid-node of edge 0-1 was pushed well out
    // of the element, a six-node triangle whose mid-node of edge 1-2 was,
    // and a gently curved tetrahedron that passes as it is.
    std::vector<P3> pushed(6, P3{0, 0, 0});
    pushed[0] = {0.0, -0.35, -0.35};
    Quadratic bad = tet10(tetCorners(), pushed, allIn(g(volume), 6));
    Quadratic shell = tri6({P3{0.2, 0.2, 0}, P3{1.2, 0.2, 0}, P3{0.2, 1.2, 0}},
                           {P3{0, 0, 0}, P3{0.6, 0.6, 0}, P3{0, 0, 0}}, allIn(g(face(0)), 3));
    std::vector<P3> gentle(6, P3{0, 0, 0});
    gentle[5] = {0.02, 0.02, 0.02};
    Quadratic good = tet10({P3{1.0, 1.5, 2.0}, P3{1.8, 1.5, 2.0}, P3{1.0, 2.3, 2.0}, P3{1.0, 1.5, 2.8}}, gentle,
                           allIn(g(volume), 6));
    IElement* list[3] = {good.element, shell.element, bad.element};
    ASSERT_FALSE(qorElementOrder::isElementAcceptable(bad.element, limit, true));
    ASSERT_FALSE(qorElementOrder::isElementAcceptable(shell.element, limit, true));
    ASSERT_TRUE(qorElementOrder::isElementAcceptable(good.element, limit, true));
    const P3 goodMid = at(good.mids[5]);

    qorElementOrder order;
    order.m_bApplyJacobianCheck = true;
    order.m_dJacobianLimit = limit;
    order.fixInvalidElementsByStraightening(3, list, false);

    EXPECT_EQ(qorElementOrder::countFailingElements(3, list, limit, true), 0);
    for (IElement* e : list) {
        INode* nodes[20] = {};
        double xyz[60];
        const int n = ReorderNodesQORToPW(e, nodes);
        for (int i = 0; i < n; ++i)
            nodes[i]->queryCoordinates(xyz + 3 * i);
        EXPECT_TRUE(isElementJacobianAcceptable(e->queryNeutralType(), n, xyz, limit, true)) << e->queryId();
    }
    // The pushed mid-nodes moved towards (not necessarily onto) their
    // straight position; the passing element kept its curve.
    EXPECT_LT(distance(at(bad.mids[0]), bad.straight[0]), distance(P3{0, 0, 0}, pushed[0]));
    EXPECT_LT(distance(at(shell.mids[1]), shell.straight[1]), distance(P3{0, 0, 0}, P3{0.6, 0.6, 0}));
    EXPECT_EQ(at(good.mids[5]), goodMid);
    std::vector<IElement*> adjusted = order.m_vQualityAdjustedElements;
    std::sort(adjusted.begin(), adjusted.end());
    adjusted.erase(std::unique(adjusted.begin(), adjusted.end()), adjusted.end());
    std::vector<IElement*> expected = {bad.element, shell.element};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(adjusted, expected);
}
