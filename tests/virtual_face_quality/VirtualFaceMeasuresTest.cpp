// Quality measures of a virtual face's own mesh: they walk its leading
// triangles and stop at the first element of another node count.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "VirtualFaceFixture.h"
#include "qor_error.h"

using qorhost::ReferenceGeometry;

namespace {

struct Corner {
    double x, y, z;
};

class VirtualFaceMeasures : public VirtualFaceTest {
protected:
    void SetUp() override
    {
        VirtualFaceTest::SetUp();
        base = baseFaceOf(ReferenceGeometry::unitSquare());
        ASSERT_NE(base, nullptr);
        face = virtualFaceOf(base);
    }

    void tria(const Corner& a, const Corner& b, const Corner& c)
    {
        INode* nodes[3] = {nodeAt(face, a.x, a.y, a.z), nodeAt(face, b.x, b.y, b.z), nodeAt(face, c.x, c.y, c.z)};
        ASSERT_NE(face->addTria(nodes, false), nullptr);
    }
    void quad(const Corner& a, const Corner& b, const Corner& c, const Corner& d)
    {
        INode* nodes[4] = {nodeAt(face, a.x, a.y, a.z), nodeAt(face, b.x, b.y, b.z), nodeAt(face, c.x, c.y, c.z),
                           nodeAt(face, d.x, d.y, d.z)};
        ASSERT_NE(face->addQuad(nodes, false), nullptr);
    }

    // Every warning names the virtual face by its host id, entity kind 1.
    void expectWarningsNameTheFace() const
    {
        for (const auto& w : host.errorHandler.warnings) {
            EXPECT_EQ(w.entityKind, 1);
            EXPECT_EQ(w.entityId, face->queryAppId());
        }
    }

    IMeshFace* base = nullptr;
    CMeshVirtualFace* face = nullptr;
};

// 2 sqrt(3) inradius / longest edge of the right isosceles triangle.
const double kRightIsoscelesStretch = 2.0 * std::sqrt(3.0) * (2.0 - std::sqrt(2.0)) / 2.0 / std::sqrt(2.0);

TEST_F(VirtualFaceMeasures, WithoutElementsEachMeasureGivesItsFixedAnswer)
{
    EXPECT_EQ(face->evaluateMeshConditionNumber(), 1.0);
    EXPECT_EQ(face->evaluateMinStretch(), 1.0);
    EXPECT_EQ(face->evaluateMaxAspectRatio(), -1.0);
    double area = 5.0;
    double sums[3] = {7.0, 7.0, 7.0};
    EXPECT_EQ(face->ComputeAreaVolume(&area, sums), 5.0);
    EXPECT_EQ(sums[0], 7.0);
    EXPECT_TRUE(warningCodes().empty());
}

TEST_F(VirtualFaceMeasures, EquilateralTrianglesAreBest)
{
    const double h = std::sqrt(3.0) / 2.0;
    tria({0, 0, 0}, {1, 0, 0}, {0.5, h, 0});
    tria({1, 0, 0}, {1.5, h, 0}, {0.5, h, 0});
    EXPECT_NEAR(face->evaluateMeshConditionNumber(), 1.0, 1e-12);
    EXPECT_NEAR(face->evaluateMinStretch(), 1.0, 1e-12);
    EXPECT_NEAR(face->evaluateMaxAspectRatio(), 2.0 / std::sqrt(3.0), 1e-12);
    EXPECT_TRUE(warningCodes().empty());
}

// One quadrilateral among triangles: the walk ends there, so the thin
// triangle after it counts for no measure.
TEST_F(VirtualFaceMeasures, AMixedMeshIsMeasuredUpToItsFirstQuad)
{
    host.meshFace.on_queryElementType = [](int) { return 3; };
    tria({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
    quad({2, 0, 0}, {4, 0, 0}, {4, 1, 0}, {2, 1, 0});
    tria({5, 0, 0}, {6, 0, 0}, {5.5, 0.01, 0});
    EXPECT_EQ(face->evaluateMeshConditionNumber(), 1.0);
    EXPECT_NEAR(face->evaluateMinStretch(), kRightIsoscelesStretch, 1e-12);
    // Longest side squared over twice the area of the right triangle.
    EXPECT_NEAR(face->evaluateMaxAspectRatio(), 2.0, 1e-12);
    EXPECT_TRUE(warningCodes().empty());
}

TEST_F(VirtualFaceMeasures, ADegenerateTriangleGivesConditionNumberZeroWithoutWarning)
{
    tria({0, 0, 0}, {1, 0, 0}, {0.5, std::sqrt(3.0) / 2, 0});
    tria({0, 0, 0}, {1, 0, 0}, {2, 0, 0});
    EXPECT_EQ(face->evaluateMeshConditionNumber(), 0.0);
    EXPECT_TRUE(warningCodes().empty());
    // The stretch passes every element and warns on the flat one.
    EXPECT_NEAR(face->evaluateMinStretch(), 0.0, 1e-12);
    EXPECT_EQ(warningCodes(), std::vector<int>{70});
    expectWarningsNameTheFace();
}

TEST_F(VirtualFaceMeasures, APoorTriangleMeshWarnsWithItsHarmonicMeanQuality)
{
    // Quality of (0,0) (1,0) (0.5,0.1): 2 sqrt(3) |cross| / sum of squared sides.
    tria({0, 0, 0}, {1, 0, 0}, {0.5, 0.1, 0});
    const double quality = 2.0 * std::sqrt(3.0) * 0.1 / (1.0 + 2.0 * (0.25 + 0.01));
    EXPECT_NEAR(face->evaluateMeshConditionNumber(), quality, 1e-9);
    EXPECT_EQ(warningCodes(), std::vector<int>{69});
    expectWarningsNameTheFace();
}

TEST_F(VirtualFaceMeasures, AQuadFaceTakesItsConditionNumberFromTheQuadDistortion)
{
    host.meshFace.on_queryElementType = [](int) { return 4; };
    quad({0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0});
    EXPECT_NEAR(face->evaluateMeshConditionNumber(), 1.0, 1e-12);
}

TEST_F(VirtualFaceMeasures, AreaAndWeightedNormalSumsCoverTheLeadingTriangles)
{
    // The unit square at height 2 in two triangles, a quad, one more triangle.
    tria({0, 0, 2}, {1, 0, 2}, {1, 1, 2});
    tria({0, 0, 2}, {1, 1, 2}, {0, 1, 2});
    quad({2, 0, 2}, {3, 0, 2}, {3, 1, 2}, {2, 1, 2});
    tria({4, 0, 2}, {5, 0, 2}, {5, 1, 2});
    double area = 9.0;
    double sums[3] = {7.0, 7.0, 7.0};
    EXPECT_NEAR(face->ComputeAreaVolume(&area, sums), 1.0, 1e-12);
    EXPECT_NEAR(area, 1.0, 1e-12);
    EXPECT_NEAR(sums[0], 0.0, 1e-12);
    EXPECT_NEAR(sums[1], 0.0, 1e-12);
    // Each triangle: (2 + 2 + 2) x 0.333333 x its doubled area of 1.
    EXPECT_NEAR(sums[2], 2.0 * 6.0 * 0.333333, 1e-12);
}

TEST_F(VirtualFaceMeasures, AMeshThatStartsWithAQuadHasAreaZero)
{
    quad({0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0});
    tria({0, 0, 0}, {1, 0, 0}, {1, 1, 0});
    double area = 3.0;
    double sums[3] = {1.0, 1.0, 1.0};
    EXPECT_EQ(face->ComputeAreaVolume(&area, sums), 0.0);
    EXPECT_EQ(sums[0], 0.0);
    EXPECT_EQ(sums[2], 0.0);
    EXPECT_EQ(face->evaluateMaxAspectRatio(), -1.0);
    EXPECT_EQ(face->evaluateMinStretch(), 1.0);
}

}  // namespace
