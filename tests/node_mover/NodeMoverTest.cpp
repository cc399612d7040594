// The node mover: nodes at the ends of element edges shorter than the
// minimum element length are lifted along their node normal to 1.01 x MEL
// from their neighbours; the moves come back as a new-position table that
// the test applies as the post-processing would.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "CMeshSurface.h"
#include "IElement.h"
#include "INode.h"
#include "ReportCaptureTestBase.h"
#include "qorLengthFixers.h"
#include "qorRunState.h"

using qorhost::ReferenceGeometry;

namespace {

class NodeMoverTest : public ReportCaptureTestBase {
protected:
    void SetUp() override
    {
        ReportCaptureTestBase::SetUp();
        elements.clear();
        use(ReferenceGeometry::unitSquare());
        surface = std::make_unique<CMeshSurface>(900, &host.meshFace, &host.patch,
                                                 CGeomFactory::getInstance()->createSurface(model.faces()[0].id));
        face = surface.get();
        host.meshOptions.on_queryTargetMELQuadMeshing = [] { return 1; };
        host.meshOptions.on_queryTargetMELForQuadMeshing = [this] { return mel; };
        host.meshFace.on_queryElementSize = [this](int, double* out) {
            *out = size;
            return 0;
        };
    }
    void releaseAfterDatabase() override { surface.reset(); }

    INode* node(double x, double y, double z)
    {
        INode* n = face->createNode(x, y, z);
        n->setParametricLocation(static_cast<IMeshGeometry*>(surface.get()), x, y);
        return n;
    }
    void tria(INode* a, INode* b, INode* c)
    {
        INode* corners[3] = {a, b, c};
        IElement* e = face->addTria(corners, false);
        ASSERT_NE(e, nullptr);
        elements.insert(e);
    }
    // A centre node at height h over the middle of four ring nodes at
    // distance 0.99 in the plane z = 0, with four triangles around it: the
    // four spokes fail MEL 1, the ring sides (1.40) do not.
    INode* squareFan(double h)
    {
        const double r = 0.99;
        INode* c = node(0.5, 0.5, h);
        INode* ring[4] = {node(0.5 + r, 0.5, 0), node(0.5, 0.5 + r, 0), node(0.5 - r, 0.5, 0),
                          node(0.5, 0.5 - r, 0)};
        for (int k = 0; k < 4; ++k)
            tria(c, ring[k], ring[(k + 1) % 4]);
        return c;
    }
    // The node normal the mover works with.
    std::array<double, 3> normalOf(INode* n)
    {
        NodeIdSet nodes;
        nodes.insert(n);
        qorCoordinateTable coordinates;
        qorIdSetTable nodeElements;
        qorIdSetTable neighbours;
        qorElementNodeTable elementNodes;
        buildLengthFixerTables(nodes, coordinates, nodeElements, neighbours, elementNodes);
        qorVectorTable normals;
        EXPECT_EQ(computeNodeNormals(nodes, normals, coordinates, nodeElements, elementNodes), 0);
        const std::vector<double>& v = normals.at(n->queryId());
        return {v[0], v[1], v[2]};
    }
    // Applies the new positions as the caller of the mover does.
    void apply(const qorVectorTable& positions)
    {
        for (const auto& [id, p] : positions)
            CFeWorkSpace::getInstance()->findNode(id)->setCoordinates(p[0], p[1], p[2]);
    }
    static double distance(INode* a, INode* b)
    {
        double pa[3];
        double pb[3];
        a->queryCoordinates(pa);
        b->queryCoordinates(pb);
        double d[3];
        vectorSubtract3(pa, pb, d);
        return vectorNorm3(d);
    }

    std::unique_ptr<CMeshSurface> surface;
    IMeshFace* face = nullptr;
    ElementIdSet elements;
    double mel = 1.0;
    double size = 6.0;
};

}  // namespace

// Nothing shorter than MEL, or no MEL at all: nothing moves and nothing is
// reported.
TEST_F(NodeMoverTest, WithoutFailingEdgesNothingMovesAndNothingIsReported)
{
    squareFan(0.0);
    for (double target : {0.5, 0.0}) {
        mel = target;
        qorVectorTable positions;
        EXPECT_EQ(nodeMoverFixMel(positions, elements, kLengthCriterionMel), 0) << target;
        EXPECT_TRUE(positions.empty()) << target;
    }
    EXPECT_EQ(channel1().find("NODE MOVER RESULT"), std::string::npos);
}

// Flat fan: the candidates are +0.2 and -0.2 along the normal and the plus
// one is taken.  Lifted fans: the nearer of the two heights at 1.01 x MEL
// from the ring wins, whichever way the normal points.
TEST_F(NodeMoverTest, TheSmallerDisplacementWinsAndATieGoesToThePlusSide)
{
    struct Case {
        double height;
        double expectedZ;  // 0: the tie, decided by the normal's sign
    };
    for (const Case c : {Case{0.0, 0.0}, Case{0.1, 0.2}, Case{-0.1, -0.2}}) {
        restart();
        INode* centre = squareFan(c.height);
        const std::array<double, 3> n = normalOf(centre);
        qorVectorTable positions;
        ASSERT_EQ(nodeMoverFixMel(positions, elements, kLengthCriterionMel), 0) << c.height;
        ASSERT_EQ(positions.size(), 1u) << c.height;
        const std::vector<double>& p = positions.at(centre->queryId());
        const double z = c.expectedZ != 0.0 ? c.expectedZ : 0.2 * n[2];
        EXPECT_NEAR(p[0], 0.5, 1e-12) << c.height;
        EXPECT_NEAR(p[1], 0.5, 1e-12) << c.height;
        EXPECT_NEAR(p[2], z, 1e-9) << c.height;
        EXPECT_NEAR(std::fabs(p[2]), 0.2, 1e-9) << c.height;
    }
}

// The move is applied by the caller; every spoke is then 1.01 x MEL long and
// the report block counts one node and four failing elements before, none
// after.
TEST_F(NodeMoverTest, AnAcceptedMoveIsReportedAndRepairsTheFan)
{
    INode* centre = squareFan(0.0);
    double before[3];
    centre->queryCoordinates(before);
    qorVectorTable positions;
    ASSERT_EQ(nodeMoverFixMel(positions, elements, kLengthCriterionMel), 0);
    // The mover itself leaves the node where it was.
    double still[3];
    centre->queryCoordinates(still);
    EXPECT_EQ(still[2], before[2]);
    apply(positions);
    for (IElement* e : elements) {
        std::vector<INode*> corners = e->queryKeyNodeVector();
        for (INode* other : corners) {
            if (other != centre) {
                EXPECT_NEAR(distance(centre, other), 1.01, 1e-9);
            }
        }
    }
    const std::string rule = "=======================================================================\n";
    const std::string expected = rule + "                   NODE MOVER RESULT         \n" + rule +
                                 " Number of Nodes Moved Off Geometry along the Angle Weighted Normal = 1  \n"
                                 " Number of Elements Failing MEL Before Node Adjustment along the Angle Weighted "
                                 "Normal = 4 and After = 0  \n" +
                                 rule;
    EXPECT_NE(channel1().find(expected), std::string::npos);
}

// A step of 0.2 is too long against a local size of 1.2 (limit 0.15), and a
// local size of 10 puts MEL below s / 8: every failing node is given up,
// nothing moves and nothing is reported.
TEST_F(NodeMoverTest, MovesOutsideTheLocalSizeLimitsAreRefused)
{
    for (double localSize : {1.2, 10.0}) {
        restart();
        size = localSize;
        squareFan(0.0);
        qorVectorTable positions;
        EXPECT_EQ(nodeMoverFixMel(positions, elements, kLengthCriterionMel), 0) << localSize;
        EXPECT_TRUE(positions.empty()) << localSize;
        EXPECT_EQ(channel1().find("NODE MOVER RESULT"), std::string::npos) << localSize;
    }
}

// The trial check: every neighbour must stay at least MEL (not 1.01 x MEL)
// from the trial position, even when the move repairs the failing edge.
TEST_F(NodeMoverTest, TrialIsRejectedWhenAnyNeighbourComesCloserThanMel)
{
    struct Case {
        const char* name;
        double otherX;  // the second neighbour on the x axis
        bool rejected;
    };
    for (const Case c : {Case{"both far", 2.0, false}, Case{"exactly MEL", 1.0, false},
                         Case{"one too close", 0.9, true}}) {
        // Node 1 lifted to (0, 0, 0.2); neighbour 2 at 1.01 from it,
        // neighbour 3 in the plane at (otherX, 0, 0.2).
        const qorCoordinateTable trial = {
            {1, {0.0, 0.0, 0.2}}, {2, {0.0, std::sqrt(1.01 * 1.01 - 0.04), 0.0}}, {3, {c.otherX, 0.0, 0.2}}};
        EXPECT_EQ(checkMoverTrialPosition(1, 1.0, qorIdSet{2, 3}, trial), c.rejected) << c.name;
    }
    // A neighbour without a trial position, or a node without one, rejects.
    const qorCoordinateTable partial = {{1, {0.0, 0.0, 0.0}}, {2, {5.0, 0.0, 0.0}}};
    EXPECT_TRUE(checkMoverTrialPosition(1, 1.0, qorIdSet{2, 3}, partial));
    EXPECT_TRUE(checkMoverTrialPosition(4, 1.0, qorIdSet{2}, partial));
    EXPECT_FALSE(checkMoverTrialPosition(1, 1.0, qorIdSet{}, partial));
}

// Without a MEL target the face target size stands in for it: the same fan
// is repaired to 1.01 x that size.
TEST_F(NodeMoverTest, TheFaceTargetSizeStandsInForAMissingMelTarget)
{
    mel = 0.0;
    qorRunState::setFaceTargetSize(1.0);
    INode* centre = squareFan(0.0);
    qorVectorTable positions;
    ASSERT_EQ(nodeMoverFixMel(positions, elements, kLengthCriterionMel), 0);
    ASSERT_EQ(positions.size(), 1u);
    EXPECT_NEAR(std::fabs(positions.at(centre->queryId())[2]), 0.2, 1e-9);
    EXPECT_NE(channel1().find("NODE MOVER RESULT"), std::string::npos);
}
