// A face's interior hard points over the reference host: points near the
// face's edges are dropped, coincident ones count once, and a frozen face
// node next to a hard point becomes that hard point.
#include <vector>

#include "IHardPoint.h"
#include "INode.h"
#include "SquareFaceFixture.h"

using qorhost::ReferenceGeometry;

namespace {

class FaceHardPointsTest : public SquareFaceTest {
protected:
    void SetUp() override
    {
        SquareFaceTest::SetUp();
        use(ReferenceGeometry::unitSquare());
    }

    // The host's interior hard points of the face.
    void hardPoints(std::vector<int> ids, std::vector<double> xyz)
    {
        m_zIds = std::move(ids);
        m_zXyz = std::move(xyz);
        host.meshFace.on_queryNumInteriorHardPoints = [this](int) { return static_cast<int>(m_zIds.size()); };
        host.meshFace.on_getInteriorHardPoints = [this](int, int* ids, double* xyz) {
            std::copy(m_zIds.begin(), m_zIds.end(), ids);
            std::copy(m_zXyz.begin(), m_zXyz.end(), xyz);
            return static_cast<int>(m_zIds.size());
        };
    }

    std::vector<int> m_zIds;
    std::vector<double> m_zXyz;
};

TEST_F(FaceHardPointsTest, PointsNearAnEdgeGoAndCoincidentPointsCountOnce)
{
    // 11 is 3e-4 from 10 in each coordinate (the same point), 12 is 4e-4
    // from 10 in x (another point), 13 lies 5e-4 from the edge x = 0, within
    // 0.001 x the face's element size 1.
    hardPoints({10, 11, 12, 13}, {0.5, 0.5, 0.0, 0.5003, 0.5003, 0.0003, 0.5004, 0.5, 0.0, 0.0005, 0.5, 0.0});
    CMeshSurface* face = makeFace();
    EXPECT_EQ(face->queryNumInteriorHardPoints(), 2);
    int ids[4] = {0, 0, 0, 0};
    double xyz[12] = {};
    double sizes[4] = {};
    ASSERT_EQ(face->queryInteriorHardPoints(ids, xyz, sizes), 2);
    EXPECT_EQ(ids[0], 10);
    EXPECT_EQ(ids[1], 12);
    EXPECT_DOUBLE_EQ(xyz[3], 0.5004);
}

TEST_F(FaceHardPointsTest, BoundaryFilterKeepsTheOrderOfTheRest)
{
    CMeshSurface* face = makeFace();
    int n = 5;
    int ids[5] = {1, 2, 3, 4, 5};
    double xyz[15] = {0.5, 0.5, 0.0,  1.0, 0.3, 0.0,  0.2, 0.7, 0.0,  0.4, 0.00099, 0.0,  0.4, 0.0011, 0.0};
    face->removePointsNearBoundary(&n, ids, xyz, 0.001);
    ASSERT_EQ(n, 3);
    EXPECT_EQ(ids[0], 1);
    EXPECT_EQ(ids[1], 3);
    EXPECT_EQ(ids[2], 5);
    EXPECT_DOUBLE_EQ(xyz[3], 0.2);
    EXPECT_DOUBLE_EQ(xyz[7], 0.0011);
    // Nothing near: nothing moves.
    face->removePointsNearBoundary(&n, ids, xyz, 0.001);
    EXPECT_EQ(n, 3);
}

TEST_F(FaceHardPointsTest, FrozenNodeNextToAHardPointBecomesIt)
{
    hardPoints({77}, {0.5, 0.5, 0.0});
    host.meshFace.on_isFaceFrozen = [](int) { return true; };
    host.meshFace.on_queryNumFrozenNodes = [](int) { return 2; };
    host.meshFace.on_getFrozenNodes = [](int, int* ids, double* xyz) {
        const double points[6] = {0.5004, 0.5005, 0.0, 0.25, 0.25, 0.0};
        ids[0] = 9001;
        ids[1] = 9002;
        std::copy(points, points + 6, xyz);
        return 2;
    };
    CMeshSurface* face = makeFace();
    ASSERT_EQ(face->loadFrozenData(false, true, false), 0);

    INode* node = CFeWorkSpace::getInstance()->findNode(9001);
    ASSERT_NE(node, nullptr);
    EXPECT_TRUE(node->isHardPoint());
    auto* hard = dynamic_cast<IHardPoint*>(node);
    ASSERT_NE(hard, nullptr);
    EXPECT_EQ(hard->queryAppId(), 77);
    const auto at = node->queryCoordinates();
    EXPECT_EQ(at[0], 0.5);
    EXPECT_EQ(at[1], 0.5);
    EXPECT_EQ(node->queryGeometry(), static_cast<IMeshGeometry*>(face));

    INode* plain = CFeWorkSpace::getInstance()->findNode(9002);
    ASSERT_NE(plain, nullptr);
    EXPECT_FALSE(plain->isHardPoint());
    EXPECT_EQ(plain->queryCoordinates()[0], 0.25);
    HardPointList nodes;
    face->getHardPointNodes(nodes);
    ASSERT_EQ(nodes.size(), 1u);
    EXPECT_EQ(nodes[0], hard);
}

}  // namespace
