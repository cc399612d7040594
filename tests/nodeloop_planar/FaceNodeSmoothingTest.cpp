// Laplace smoothing of a face-mesh node list: listed nodes move towards
// their element-edge neighbours, every other node stays, repeats count once.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "IMeshNodeLoopFamily.h"
#include "INode.h"
#include "MeshGeometryTestBase.h"
#include "laplaceSmoothFaceMeshNodes.h"

namespace {

std::array<double, 3> xyzOf(INode* node) { return node->queryCoordinates(); }

// The square (0,0)-(4,0)-(4,4)-(0,4) as a node-loop family with interior
// nodes made by the family and triangles over them.
class FaceNodeSmoothing : public MeshGeometryTestBase {
protected:
    void SetUp() override
    {
        MeshGeometryTestBase::SetUp();
        const int counts[1] = {4};
        const int ids[4] = {1, 2, 3, 4};
        const double points[12] = {0, 0, 0, 4, 0, 0, 4, 4, 0, 0, 4, 0};
        m_pzFamily = factory().createMeshNodeLoopFamily(21, 1, counts, ids, points, 0, 1.0);
        ASSERT_NE(m_pzFamily, nullptr);
        m_zCorners.resize(4);
        m_zCorners.resize(static_cast<size_t>(m_pzFamily->getNodes(m_zCorners.data())));
        ASSERT_EQ(m_zCorners.size(), 4u);
    }

    INode* interior(double x, double y, double z = 0.0)
    {
        const double p[3] = {x, y, z};
        return m_pzFamily->createNodeAtPoint(p);
    }
    void tria(INode* a, INode* b, INode* c)
    {
        INode* nodes[3] = {a, b, c};
        ASSERT_NE(m_pzFamily->createTria(nodes, 0), nullptr);
    }
    // A fan of four triangles from the node to the square's sides.
    void fan(INode* centre)
    {
        for (size_t k = 0; k < 4; ++k)
            tria(centre, m_zCorners[k], m_zCorners[(k + 1) % 4]);
    }
    std::vector<std::array<double, 3>> cornerPositions()
    {
        std::vector<std::array<double, 3>> out;
        for (INode* node : m_zCorners)
            out.push_back(xyzOf(node));
        return out;
    }

    IMeshNodeLoopFamily* m_pzFamily = nullptr;
    std::vector<INode*> m_zCorners;
};

TEST_F(FaceNodeSmoothing, EmptyAndNullListsChangeNothing)
{
    EXPECT_EQ(laplaceSmoothFaceMeshNodes({}), 0);
    EXPECT_EQ(laplaceSmoothFaceMeshNodes({nullptr, nullptr}), 0);
    INode* lone = interior(1.0, 3.0, 0.5);  // no element edges: nothing pulls it
    EXPECT_EQ(laplaceSmoothFaceMeshNodes({lone}), 0);
    EXPECT_EQ(xyzOf(lone), (std::array<double, 3>{1.0, 3.0, 0.5}));
}

// The centre of a fan goes to its neighbours' mean, the corners stay; a
// node listed twice (or among nulls) gives the same result.
TEST_F(FaceNodeSmoothing, FanCentreGoesToTheMeanOfItsFixedNeighbours)
{
    INode* centre = interior(3.5, 0.5, 1.0);
    fan(centre);
    const auto before = cornerPositions();
    for (const std::vector<INode*>& list : {std::vector<INode*>{centre}, std::vector<INode*>{centre, nullptr, centre}}) {
        centre->setCoordinates(3.5, 0.5, 1.0);
        EXPECT_EQ(laplaceSmoothFaceMeshNodes(list), 0);
        const auto p = xyzOf(centre);
        EXPECT_NEAR(p[0], 2.0, 1e-12);
        EXPECT_NEAR(p[1], 2.0, 1e-12);
        EXPECT_NEAR(p[2], 0.0, 1e-12);
        EXPECT_EQ(cornerPositions(), before);
    }
}

// Two linked movable nodes between fixed corners settle where each is the
// mean of its neighbours; a repeated entry does not change the answer.
TEST_F(FaceNodeSmoothing, LinkedMovableNodesSettleAndRepeatsCountOnce)
{
    INode* a = interior(0.5, 3.0);
    INode* b = interior(3.9, 0.2);
    // a: corners 0, 3, 2 and b; b: corners 0, 1, 2 and a.
    tria(m_zCorners[0], b, a);
    tria(b, m_zCorners[2], a);
    tria(m_zCorners[0], m_zCorners[1], b);
    tria(m_zCorners[1], m_zCorners[2], b);
    tria(a, m_zCorners[2], m_zCorners[3]);
    tria(m_zCorners[0], a, m_zCorners[3]);

    std::vector<std::array<double, 3>> results;
    for (const std::vector<INode*>& list : {std::vector<INode*>{a, b}, std::vector<INode*>{a, b, a, b, a}}) {
        a->setCoordinates(0.5, 3.0, 0.0);
        b->setCoordinates(3.9, 0.2, 0.0);
        const auto before = cornerPositions();
        EXPECT_EQ(laplaceSmoothFaceMeshNodes(list), 0);
        EXPECT_EQ(cornerPositions(), before);
        results.push_back(xyzOf(a));
        results.push_back(xyzOf(b));
    }
    EXPECT_EQ(results[0], results[2]);
    EXPECT_EQ(results[1], results[3]);
    // Equilibrium: 4a = c0 + c3 + c2 + b, 4b = c0 + c1 + c2 + a.
    const auto pa = results[0];
    const auto pb = results[1];
    EXPECT_NEAR(4 * pa[0], 0 + 0 + 4 + pb[0], 1e-3);
    EXPECT_NEAR(4 * pa[1], 0 + 4 + 4 + pb[1], 1e-3);
    EXPECT_NEAR(4 * pb[0], 0 + 4 + 4 + pa[0], 1e-3);
    EXPECT_NEAR(4 * pb[1], 0 + 0 + 4 + pa[1], 1e-3);
}

// Node coordinates at scale 1e-4 and 1e4 smooth alike (relative result).
TEST_F(FaceNodeSmoothing, ScaleDoesNotChangeTheRelativeResult)
{
    INode* centre = interior(3.0, 1.0);
    fan(centre);
    for (double scale : {1e-4, 1e4}) {
        for (size_t k = 0; k < 4; ++k) {
            const auto p = xyzOf(m_zCorners[k]);
            m_zCorners[k]->setCoordinates(p[0] * scale, p[1] * scale, 0.0);
        }
        centre->setCoordinates(3.0 * scale, 1.0 * scale, 0.0);
        EXPECT_EQ(laplaceSmoothFaceMeshNodes({centre}), 0);
        EXPECT_NEAR(xyzOf(centre)[0] / scale, 2.0, 1e-9);
        EXPECT_NEAR(xyzOf(centre)[1] / scale, 2.0, 1e-9);
        for (size_t k = 0; k < 4; ++k) {
            const auto p = xyzOf(m_zCorners[k]);
            m_zCorners[k]->setCoordinates(p[0] / scale, p[1] / scale, 0.0);
        }
    }
}

}  // namespace
