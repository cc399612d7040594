// Repair after curving: interior nodes of failing elements go to the
// centroid of their neighbours unless that makes one of their elements
// fail; the repair stops when an iteration changes the failed count no more.
#include "CurveVolumeFixture.h"

namespace curve_volume_test {
namespace {

class RepairAfterCurvingTest : public CurveVolumeTest {};

TEST_F(RepairAfterCurvingTest, ADisplacedInteriorNodeReturnsToTheCentroidOfItsNeighbours)
{
    Lattice l = lattice(2, 2, 2);
    INode* centre = l.corner(1, 1, 1);
    const P3 home = at(centre);
    ASSERT_LT(gap(l.midCentroid(centre), home), 1e-12);
    const P3 bad = offset(home, {0.05, 0.02, 0.01});
    centre->setCoordinates(bad.data());
    poison(bad);
    qorElementOrder order;
    checkOn(order, false);
    ASSERT_EQ(qorElementOrder::countFailingElements(static_cast<int>(l.tets.size()), l.tets.data(),
                                                    order.m_dJacobianLimit, false),
              static_cast<int>(l.around(centre).size()));

    order.repairFailedElementsAfterCurving(l.tets);
    EXPECT_LT(gap(at(centre), home), 1e-12);
    EXPECT_TRUE(order.m_vFailedElements.empty());
    // The faceless elements at the candidates got their element faces.
    for (IElement* tet : l.around(centre))
        EXPECT_EQ(tet->queryNumElementFaces(), 4);
}

// A move onto a poisoned point makes the node's elements fail: it is undone
// at once.  With nothing else to fix the failed count stays and the repair
// stops after one iteration; with a second node it can fix, the count drops
// and a second iteration runs before it stops.  The elements that still fail
// are recorded in id order.
TEST_F(RepairAfterCurvingTest, AnUndoneMoveEndsTheRepairWhenTheFailedCountStays)
{
    struct Case {
        const char* name;
        bool withFixableNode;
        int expectedTries;
    };
    const Case cases[] = {{"stuck node only", false, 1}, {"stuck and fixable nodes", true, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        poisoned.clear();
        poisonHits.clear();
        Lattice l = lattice(4, 2, 2);
        INode* stuck = l.corner(3, 1, 1);
        INode* fixable = l.corner(1, 1, 1);
        const P3 stuckHome = at(stuck);
        const P3 fixableHome = at(fixable);
        const P3 stuckBad = offset(stuckHome, {0.03, -0.02, 0.01});
        stuck->setCoordinates(stuckBad.data());
        poison(stuckBad);
        poison(l.midCentroid(stuck));
        if (c.withFixableNode) {
            const P3 fixableBad = offset(fixableHome, {-0.02, 0.04, 0.01});
            fixable->setCoordinates(fixableBad.data());
            poison(fixableBad);
        }
        qorElementOrder order;
        checkOn(order, false);
        order.repairFailedElementsAfterCurving(l.tets);

        EXPECT_EQ(at(stuck), stuckBad);
        EXPECT_EQ(poisonHits[1], c.expectedTries);
        EXPECT_LT(gap(at(fixable), fixableHome), 1e-12);
        std::vector<IElement*> expected = l.around(stuck);
        std::sort(expected.begin(), expected.end(),
                  [](IElement* a, IElement* b) { return a->queryId() < b->queryId(); });
        EXPECT_EQ(order.m_vFailedElements, expected);
    }
}

// Failing elements without interior nodes, or no failing element at all:
// nothing moves and nothing is recorded.
TEST_F(RepairAfterCurvingTest, NothingToRepairLeavesTheMeshAndTheFailedList)
{
    Lattice l = lattice(1, 1, 1);
    std::vector<P3> before;
    for (const auto& entry : l.mids)
        before.push_back(at(entry.second));
    qorElementOrder order;
    checkOn(order, true);
    order.repairFailedElementsAfterCurving({});
    order.repairFailedElementsAfterCurving(l.tets);
    EXPECT_TRUE(order.m_vFailedElements.empty());
    // Every tetrahedron of one cube uses its diagonal, whose mid-node is
    // the only interior node: on the face geometry it leaves the failing
    // elements without interior nodes.
    for (const auto& entry : l.mids)
        entry.second->setGeometry(faceGeometry());
    for (size_t t = 0; t < l.tets.size(); ++t)
        failingCentroids.push_back(l.centroidOf(t));
    order.repairFailedElementsAfterCurving(l.tets);
    EXPECT_TRUE(order.m_vFailedElements.empty());
    size_t k = 0;
    for (const auto& entry : l.mids)
        EXPECT_EQ(at(entry.second), before[k++]);
}

TEST_F(RepairAfterCurvingTest, InteriorNodesAndFacelessNeighbours)
{
    Lattice l = lattice(2, 1, 1);
    // Volume-owned nodes and nodes without geometry are interior.
    INode* loose = nodeAt({1.7, 1.7, 1.7}, nullptr);
    INode* t[4] = {loose, l.corner(0, 0, 0), l.corner(0, 1, 0), l.corner(0, 0, 1)};
    IElement* extra = fem->createTetra(t);
    ASSERT_NE(extra, nullptr);
    const NodeIdSet interior = qorElementOrder::collectInteriorNodes(ElementIdSet(l.tets.begin(), l.tets.end()));
    for (INode* n : interior)
        EXPECT_EQ(n->queryGeometry(), volumeGeometry());
    size_t expected = 0;
    for (const auto& entry : l.mids)
        expected += entry.second->queryGeometry() == volumeGeometry() ? 1 : 0;
    EXPECT_EQ(interior.size(), expected);
    EXPECT_EQ(qorElementOrder::collectInteriorNodes(ElementIdSet{extra}), (NodeIdSet{loose}));

    ElementIdSet all(l.tets.begin(), l.tets.end());
    all.insert(extra);
    const NodeIdSet at000{l.corner(0, 0, 0)};
    std::vector<IElement*> around = qorElementOrder::collectElementsAroundNodes(all, at000);
    EXPECT_EQ(idsOf(around).count(extra->queryId()), 1u);
    EXPECT_TRUE(std::is_sorted(around.begin(), around.end(),
                               [](IElement* a, IElement* b) { return a->queryId() < b->queryId(); }));
    // Elements with element faces are left out.
    EXPECT_EQ(qorElementOrder::CreateSolidElementsBRep({extra}), 0);
    around = qorElementOrder::collectElementsAroundNodes(all, at000);
    EXPECT_EQ(idsOf(around).count(extra->queryId()), 0u);
    EXPECT_FALSE(around.empty());
    EXPECT_TRUE(qorElementOrder::collectElementsAroundNodes(all, NodeIdSet{}).empty());
}

}  // namespace
}  // namespace curve_volume_test
