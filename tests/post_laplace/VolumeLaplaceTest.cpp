// Laplace smoothing of volume-mesh nodes: a node inside a star of
// tetrahedra whose outer nodes lie on the faces of the reference box.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "IElement.h"
#include "IMeshFace.h"
#include "IMeshVolume.h"
#include "INode.h"
#include "ReportCaptureTestBase.h"
#include "qor3dMeshPostProcess.h"
#include "qorVolumeMesherOptions.h"

using qorhost::ReferenceGeometry;

namespace {

using Point = std::array<double, 3>;

Point at(const INode* node) { return node->queryCoordinates(); }

double signedVolume(const Point& a, const Point& b, const Point& c, const Point& d)
{
    const double u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    const double v[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
    const double w[3] = {d[0] - a[0], d[1] - a[1], d[2] - a[2]};
    return u[0] * (v[1] * w[2] - v[2] * w[1]) - u[1] * (v[0] * w[2] - v[2] * w[0]) + u[2] * (v[0] * w[1] - v[1] * w[0]);
}

// A star of tetrahedra around one interior node of the box volume: every
// outer triangle joined to the centre node.  The outer nodes belong to a
// face of the box (so they lie on the volume's boundary), the centre node
// to the volume.
class VolumeLaplaceTest : public ReportCaptureTestBase {
protected:
    void SetUp() override
    {
        ReportCaptureTestBase::SetUp();
        qorVolumeMesherOptions::resetOverrides();
        qorVolumeMesherOptions::getInstance()->setElementFaceSwitchOn();
        use(m_zModel);
        m_pzVolume = factory().getMeshVolume(m_zModel.volumes()[0].id, 0);
        ASSERT_NE(m_pzVolume, nullptr);
        m_pzFace = factory().getMeshSurface(m_zModel.volumes()[0].faces[0], 0, 0);
        ASSERT_NE(m_pzFace, nullptr);
    }
    void TearDown() override
    {
        ReportCaptureTestBase::TearDown();
        qorVolumeMesherOptions::resetOverrides();
    }

    INode* outer(double x, double y, double z) { return m_pzFace->createNode(x, y, z); }

    // Tetrahedra from the centre to each outer triangle, positively oriented.
    void star(INode* centre, const std::vector<std::array<INode*, 3>>& triangles)
    {
        for (const auto& t : triangles) {
            INode* nodes[4] = {t[0], t[1], t[2], centre};
            if (signedVolume(at(t[0]), at(t[1]), at(t[2]), at(centre)) < 0.0)
                std::swap(nodes[1], nodes[2]);
            ASSERT_NE(m_pzVolume->createTetra(nodes), nullptr);
        }
    }

    // The eight corners of the 2 x 3 x 4 box (index bits x, y, z) around a
    // centre node at p: twelve tetrahedra over the box's split faces.
    INode* boxStar(const Point& p)
    {
        for (int k = 0; k < 8; ++k)
            m_zCorners.push_back(outer((k & 1) ? 2.0 : 0.0, (k & 2) ? 3.0 : 0.0, (k & 4) ? 4.0 : 0.0));
        INode* centre = m_pzVolume->createNode(p[0], p[1], p[2]);
        const int quads[6][4] = {{0, 1, 3, 2}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 3, 7, 5}};
        std::vector<std::array<INode*, 3>> triangles;
        for (const auto& q : quads) {
            INode* c[4] = {m_zCorners[q[0]], m_zCorners[q[1]], m_zCorners[q[2]], m_zCorners[q[3]]};
            triangles.push_back({c[0], c[1], c[2]});
            triangles.push_back({c[0], c[2], c[3]});
        }
        star(centre, triangles);
        return centre;
    }

    // Four ring nodes at z = 0 around the axis, a dent node at (0, 0, -1.5)
    // closing the top and a bottom node at (0, 0, -2): the node's region is
    // the thin space between dent and bottom, and its neighbours' centre
    // (0, 0, -3.5 / 6) lies above the dent, outside it.
    INode* dentStar(const Point& p)
    {
        INode* ring[4] = {outer(1, 0, 0), outer(0, 1, 0), outer(-1, 0, 0), outer(0, -1, 0)};
        INode* dent = outer(0, 0, -1.5);
        INode* bottom = outer(0, 0, -2.0);
        INode* node = m_pzVolume->createNode(p[0], p[1], p[2]);
        std::vector<std::array<INode*, 3>> triangles;
        for (int i = 0; i < 4; ++i) {
            triangles.push_back({dent, ring[i], ring[(i + 1) % 4]});
            triangles.push_back({bottom, ring[(i + 1) % 4], ring[i]});
        }
        // Orientation from a point inside the region, whatever p is.
        for (const auto& t : triangles) {
            INode* nodes[4] = {t[0], t[1], t[2], node};
            if (signedVolume(at(t[0]), at(t[1]), at(t[2]), {0.0, 0.0, -1.8}) < 0.0)
                std::swap(nodes[1], nodes[2]);
            EXPECT_NE(m_pzVolume->createTetra(nodes), nullptr);
        }
        return node;
    }

    std::string channel(int number)
    {
        const char* name = qorLogFileName(number);
        if (!name)
            return {};
        qorLogClose(number);
        return qortest::readWholeFile(name);
    }

    ReferenceGeometry m_zModel = ReferenceGeometry::boxVolume();
    IMeshVolume* m_pzVolume = nullptr;
    IMeshFace* m_pzFace = nullptr;
    std::vector<INode*> m_zCorners;
};

void expectAt(const INode* node, const Point& p, double tolerance = 1e-12)
{
    const Point q = at(node);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(q[i], p[i], tolerance) << "coordinate " << i << " of node " << node->queryId();
}

TEST_F(VolumeLaplaceTest, EqualWeightsMoveTheNodeToItsNeighboursCentreAndLeaveBoundaryNodes)
{
    INode* centre = boxStar({0.6, 1.1, 2.7});
    std::vector<Point> before;
    for (INode* c : m_zCorners)
        before.push_back(at(c));

    // A boundary node in the list is passed over.
    EXPECT_EQ(qor3dMeshPostProcess::laplaceSmooth(3, {m_zCorners[7], centre}, false), 0);

    expectAt(centre, {1.0, 1.5, 2.0});
    for (size_t k = 0; k < m_zCorners.size(); ++k)
        expectAt(m_zCorners[k], before[k], 0.0);
    EXPECT_TRUE(qor3dMeshPostProcess::isNodeSolidQualityValid(centre, nullptr));
    const std::string log = channel(1);
    EXPECT_NE(log.find(" \t >>>>> Running qor3dMeshPostProcess::laplaceSmooth (equal weights) on 2  nodes <<<<< \n"),
              std::string::npos)
        << log;
}

TEST_F(VolumeLaplaceTest, InverseDistanceWeightsPullTowardsTheNearerNeighbours)
{
    INode* centre = boxStar({0.6, 1.1, 2.7});
    EXPECT_EQ(qor3dMeshPostProcess::laplaceSmooth(3, {centre}, true), 0);
    const Point p = at(centre);
    // Off the plain centre, on the side the node came from, still valid.
    EXPECT_LT(p[0], 1.0);
    EXPECT_LT(p[1], 1.5);
    EXPECT_GT(p[2], 2.0);
    EXPECT_TRUE(qor3dMeshPostProcess::isNodeSolidQualityValid(centre, nullptr));
    EXPECT_NE(channel(1).find("laplaceSmooth (inverse distance weights) on 1  nodes"), std::string::npos);
}

TEST_F(VolumeLaplaceTest, EmptyListDoesNothingAndWritesNothing)
{
    const std::string before = channel(1);
    EXPECT_EQ(qor3dMeshPostProcess::laplaceSmooth(3, {}, false), 0);
    EXPECT_EQ(qor3dMeshPostProcess::constrainedLaplaceSmooth(3, {}, true), 0);
    EXPECT_EQ(channel(1), before);
}

// A ring whose upper cap is dented down below the node's neighbours'
// centre: the plain move would invert the upper tetrahedra, so it is
// blended back by 0.8, 0.64, ... until they are valid again.
TEST_F(VolumeLaplaceTest, InvertingMoveIsBlendedBackTowardsTheOldPosition)
{
    const Point old{0.0, 0.0, -1.8};
    INode* node = dentStar(old);
    ASSERT_TRUE(qor3dMeshPostProcess::isNodeSolidQualityValid(node, nullptr));

    EXPECT_EQ(qor3dMeshPostProcess::laplaceSmooth(3, {node}, false), 0);

    // The plain move goes to z = -3.5 / 6, above the dent at -1.5; the first
    // blend g = 0.8^k below the dent with sound upper tetrahedra is k = 7.
    const double moved = -3.5 / 6.0;
    const double g = std::pow(0.8, 7);
    expectAt(node, {0.0, 0.0, g * moved + (1.0 - g) * old[2]});
    EXPECT_TRUE(qor3dMeshPostProcess::isNodeSolidQualityValid(node, nullptr));
    // One blend step further out would not be.
    const double h = std::pow(0.8, 6);
    node->setCoordinates(0.0, 0.0, h * moved + (1.0 - h) * old[2]);
    EXPECT_FALSE(qor3dMeshPostProcess::isNodeSolidQualityValid(node, nullptr));
}

// When no blend is valid: a node valid before goes back to where it was, one
// invalid before stays at the last blend tried (0.8^10 of the move).
TEST_F(VolumeLaplaceTest, WithoutAValidBlendOnlyAValidNodeGoesBack)
{
    struct Case {
        double z;
        bool valid;
        double expected;
    };
    const double moved = -3.5 / 6.0;
    for (const Case& c : {Case{-1.52, true, -1.52}, Case{-1.0, false, -1.0 + std::pow(0.8, 10) * (moved + 1.0)}}) {
        SCOPED_TRACE(c.z);
        INode* node = dentStar({0.0, 0.0, c.z});
        ASSERT_EQ(qor3dMeshPostProcess::isNodeSolidQualityValid(node, nullptr), c.valid);
        EXPECT_EQ(qor3dMeshPostProcess::laplaceSmooth(3, {node}, false), 0);
        expectAt(node, {0.0, 0.0, c.expected});
    }
}

// ---- the constrained variant

TEST_F(VolumeLaplaceTest, ConstrainedSmoothingLeavesANodeOfGoodQuality)
{
    INode* centre = boxStar({0.6, 1.1, 2.7});
    double quality = 0.0;
    ASSERT_TRUE(qor3dMeshPostProcess::isNodeSolidQualityValid(centre, &quality));
    ASSERT_GE(quality, 0.1);

    EXPECT_EQ(qor3dMeshPostProcess::constrainedLaplaceSmooth(3, {centre}, false), 0);
    expectAt(centre, {0.6, 1.1, 2.7}, 0.0);
    EXPECT_NE(channel(1).find(" \t >>>>> Running qor3dMeshPostProcess::constrainedLaplaceSmooth (equal weights) on 1  "
                              "nodes <<<<< \n"),
              std::string::npos);
}

TEST_F(VolumeLaplaceTest, ConstrainedSmoothingMovesAPoorNodeWhenItsQualityRises)
{
    INode* centre = boxStar({1.0, 1.5, 0.05});
    double before = 0.0;
    ASSERT_TRUE(qor3dMeshPostProcess::isNodeSolidQualityValid(centre, &before));
    ASSERT_LT(before, 0.1);

    // The corner beside the node lies on a face: it stays.
    const Point corner = at(m_zCorners[0]);
    EXPECT_EQ(qor3dMeshPostProcess::constrainedLaplaceSmooth(3, {m_zCorners[0], centre}, false), 0);
    expectAt(m_zCorners[0], corner, 0.0);
    double after = 0.0;
    EXPECT_TRUE(qor3dMeshPostProcess::isNodeSolidQualityValid(centre, &after));
    EXPECT_GT(after, before);
    EXPECT_GT(at(centre)[2], 0.05);
}

// A node whose elements are inverted before and after the move is put back,
// and channel 3 says so.
TEST_F(VolumeLaplaceTest, ConstrainedSmoothingRestoresANodeInvalidBeforeAndAfter)
{
    // Above the dent: the upper tetrahedra are inverted, and so they are at
    // the neighbours' centre.
    INode* node = dentStar({0.0, 0.0, -1.0});
    ASSERT_FALSE(qor3dMeshPostProcess::isNodeSolidQualityValid(node, nullptr));

    EXPECT_EQ(qor3dMeshPostProcess::constrainedLaplaceSmooth(3, {node}, false), 0);
    expectAt(node, {0.0, 0.0, -1.0}, 0.0);
    const std::string line = " \t ##### node ID " + std::to_string(node->queryId()) +
                             " has negative volume before and after constrainedLaplaceSmooth  ##### \n";
    EXPECT_NE(channel(3).find(line), std::string::npos);
}

// ---- the node check

TEST_F(VolumeLaplaceTest, NodeCheckAnswersTheSmallestRadiusRatioOrTheFirstFailure)
{
    INode* centre = boxStar({1.0, 1.5, 2.0});
    double quality = 0.0;
    EXPECT_TRUE(qor3dMeshPostProcess::isNodeSolidQualityValid(centre, &quality));
    EXPECT_GT(quality, 0.0);
    EXPECT_LT(quality, 1.0);
    EXPECT_TRUE(qor3dMeshPostProcess::isNodeSolidQualityValid(centre, nullptr));

    // Flat: radius ratio 0 is below 0.001.
    centre->setCoordinates(1.0, 1.5, 0.0);
    EXPECT_FALSE(qor3dMeshPostProcess::isNodeSolidQualityValid(centre, &quality));
    // Outside the box: negative volumes.
    centre->setCoordinates(1.0, 1.5, -1.0);
    EXPECT_FALSE(qor3dMeshPostProcess::isNodeSolidQualityValid(centre, nullptr));

    // A node without solid elements passes with the largest double.
    INode* loose = m_pzVolume->createNode(5, 5, 5);
    EXPECT_TRUE(qor3dMeshPostProcess::isNodeSolidQualityValid(loose, &quality));
    EXPECT_EQ(quality, 1.7976931348623157e308);
    EXPECT_TRUE(qor3dMeshPostProcess::isNodeSolidQualityValid(nullptr, &quality));
}

}  // namespace
