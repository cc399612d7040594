// Scalar quality measures of a face's own mesh: the condition number of a
// triangle mesh, the minimum stretch with the stored shortest edge, the
// largest aspect ratio, and the area with its centroid-weighted normal sums.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "CMeshSurface.h"
#include "INode.h"
#include "MeshGeometryTestBase.h"
#include "qor_error.h"

using qorhost::ReferenceGeometry;

namespace {

struct Corner {
    double x, y, z;
};

class FaceQuality : public MeshGeometryTestBase {
protected:
    void SetUp() override
    {
        MeshGeometryTestBase::SetUp();
        use(ReferenceGeometry::unitSquare());
        geomFace = CGeomFactory::getInstance()->createSurface(model.faces()[0].id);
        ASSERT_NE(geomFace, nullptr);
        newFace();
    }

    // The faces go after the database that held their nodes.
    void releaseAfterDatabase() override { faces.clear(); }

    // A fresh face over the square's geometry face becomes the face measured.
    void newFace()
    {
        faces.push_back(std::make_unique<CMeshSurface>(900 + static_cast<int>(faces.size()), &host.meshFace,
                                                       &host.patch, geomFace));
        face = faces.back().get();
    }

    // A node of the face at the point, with (u, v) = (x, y) unless told not
    // to have one.
    INode* node(const Corner& c, bool withUv = true)
    {
        INode* n = face->createNode(c.x, c.y, c.z);
        if (withUv)
            n->setParametricLocation(static_cast<IMeshGeometry*>(face), c.x, c.y);
        return n;
    }
    void tria(const Corner& a, const Corner& b, const Corner& c)
    {
        INode* nodes[3] = {node(a), node(b), node(c)};
        ASSERT_NE(face->addTria(nodes, false), nullptr);
    }
    void quad(const Corner& a, const Corner& b, const Corner& c, const Corner& d)
    {
        INode* nodes[4] = {node(a), node(b), node(c), node(d)};
        ASSERT_NE(face->addQuad(nodes, false), nullptr);
    }
    // Two equilateral triangles of the given side sharing an edge.
    void equilateralPair(double side)
    {
        const double h = side * std::sqrt(3.0) / 2.0;
        tria({0, 0, 0}, {side, 0, 0}, {side / 2, h, 0});
        tria({side, 0, 0}, {1.5 * side, h, 0}, {side / 2, h, 0});
    }

    std::vector<int> warningCodes() const
    {
        std::vector<int> codes;
        for (const auto& w : host.errorHandler.warnings) {
            EXPECT_EQ(w.entityKind, 1);
            codes.push_back(w.code);
        }
        return codes;
    }

    IFace* geomFace = nullptr;
    CMeshSurface* face = nullptr;
    std::vector<std::unique_ptr<CMeshSurface>> faces;
};

// 2 sqrt(3) inradius / longest edge of the right isosceles triangle.
const double kRightIsoscelesStretch = 2.0 * std::sqrt(3.0) * (2.0 - std::sqrt(2.0)) / 2.0 / std::sqrt(2.0);

TEST_F(FaceQuality, EquilateralTrianglesAreBestAndTheStoredShortestEdgeIsCappedAtOne)
{
    for (double side : {0.5, 1.0, 3.0}) {
        SCOPED_TRACE(side);
        newFace();
        equilateralPair(side);
        EXPECT_NEAR(face->evaluateMeshConditionNumber(), 1.0, 1e-12);
        EXPECT_NEAR(face->evaluateMinStretch(), 1.0, 1e-12);
        EXPECT_NEAR(face->queryMaxStretch(), std::min(side, 1.0), 1e-12);
        // Longest side squared over twice the area.
        EXPECT_NEAR(face->evaluateMaxAspectRatio(), 2.0 / std::sqrt(3.0), 1e-12);
    }
    EXPECT_TRUE(warningCodes().empty());
}

TEST_F(FaceQuality, ADegenerateTriangleGivesConditionNumberMinusOneAndWarnsOnStretch)
{
    tria({0, 0, 0}, {1, 0, 0}, {0.5, std::sqrt(3.0) / 2, 0});
    tria({0, 0, 0}, {1, 0, 0}, {2, 0, 0});
    EXPECT_EQ(face->evaluateMeshConditionNumber(), -1.0);
    EXPECT_NEAR(face->evaluateMinStretch(), 0.0, 1e-12);
    EXPECT_EQ(warningCodes(), std::vector<int>{70});
    EXPECT_EQ(host.errorHandler.warnings[0].entityId, face->queryUserId());
    // Zero area: the aspect ratio's sentinel.
    EXPECT_EQ(face->evaluateMaxAspectRatio(), 1e10);
}

TEST_F(FaceQuality, APoorTriangleMeshWarnsWithItsHarmonicMeanQuality)
{
    // Quality of (0,0) (1,0) (0.5,0.1): 2 sqrt(3) |cross| / sum of squared sides.
    tria({0, 0, 0}, {1, 0, 0}, {0.5, 0.1, 0});
    const double squares = 1.0 + 2.0 * (0.25 + 0.01);
    const double quality = 2.0 * std::sqrt(3.0) * 0.1 / squares;
    EXPECT_NEAR(face->evaluateMeshConditionNumber(), quality, 1e-9);
    EXPECT_EQ(warningCodes(), std::vector<int>{69});
}

TEST_F(FaceQuality, WithoutMeshOrWithoutPlaneTheMeasuresGiveTheirFixedAnswers)
{
    EXPECT_EQ(face->evaluateMeshConditionNumber(), 1.0);
    EXPECT_EQ(face->evaluateMinStretch(), 1.0);
    EXPECT_EQ(face->evaluateMaxAspectRatio(), -1.0);
    EXPECT_EQ(face->queryMaxStretch(), -1.0);

    equilateralPair(1.0);
    setMeshingMode(13);
    EXPECT_EQ(face->evaluateMeshConditionNumber(), -1.0);
    setMeshingMode(3);
    face->setMeshingMethod(9);
    EXPECT_EQ(face->evaluateMeshConditionNumber(), -1.0);
    face->setMeshingMethod(2);
    EXPECT_NEAR(face->evaluateMeshConditionNumber(), 1.0, 1e-12);

    // A corner without (u, v) on the face.
    INode* nodes[3] = {node({0, 0, 0}), node({1, 0, 0}), node({0, 1, 0}, false)};
    ASSERT_NE(face->addTria(nodes, false), nullptr);
    EXPECT_EQ(face->evaluateMeshConditionNumber(), -1.0);
}

TEST_F(FaceQuality, AMixedMeshOnATriangleFaceStopsAtItsFirstQuad)
{
    host.meshFace.on_queryElementType = [](int) { return 3; };
    tria({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
    quad({2, 0, 0}, {4, 0, 0}, {4, 1, 0}, {2, 1, 0});
    tria({5, 0, 0}, {6, 0, 0}, {5.5, 0.01, 0});
    EXPECT_EQ(face->evaluateMeshConditionNumber(), 1.0);
    // The thin triangle after the quad is not reached; nothing is stored.
    EXPECT_NEAR(face->evaluateMinStretch(), kRightIsoscelesStretch, 1e-12);
    EXPECT_EQ(face->queryMaxStretch(), -1.0);
    EXPECT_TRUE(warningCodes().empty());
    // The quad's 2 : 1 sides lose to the thin triangle's ratio.
    const double thin = 1.0 / (2.0 * 0.5 * 0.01);
    EXPECT_NEAR(face->evaluateMaxAspectRatio(), thin, 1e-6);
}

TEST_F(FaceQuality, AQuadWithAVanishingSideKeepsThePreviousAspectRatio)
{
    quad({0, 0, 0}, {3, 0, 0}, {3, 1, 0}, {0, 1, 0});
    quad({0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {1, 1, 0});
    EXPECT_NEAR(face->evaluateMaxAspectRatio(), 3.0, 1e-12);
}

TEST_F(FaceQuality, QuadFaceConditionNumberCombinesTheFaceUtilityMeasures)
{
    host.meshFace.on_queryElementType = [](int) { return 4; };
    quad({0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0});
    // A perfect unit quad at element size 1: every measure is 1.
    EXPECT_NEAR(face->evaluateMeshConditionNumber(), 1.0, 1e-12);
}

TEST_F(FaceQuality, AreaAndWeightedNormalSumsStopAtTheFirstElementThatIsNoTriangle)
{
    double area = 5.0;
    double sums[3] = {7.0, 7.0, 7.0};
    // No element: the area comes back unchanged and nothing is written.
    EXPECT_EQ(face->ComputeAreaVolume(&area, sums), 5.0);
    EXPECT_EQ(sums[2], 7.0);

    // The unit square at height 2 in two triangles, a quad, one more triangle.
    tria({0, 0, 2}, {1, 0, 2}, {1, 1, 2});
    tria({0, 0, 2}, {1, 1, 2}, {0, 1, 2});
    quad({2, 0, 2}, {3, 0, 2}, {3, 1, 2}, {2, 1, 2});
    tria({4, 0, 2}, {5, 0, 2}, {5, 1, 2});
    EXPECT_NEAR(face->ComputeAreaVolume(&area, sums), 1.0, 1e-12);
    EXPECT_NEAR(area, 1.0, 1e-12);
    EXPECT_NEAR(sums[0], 0.0, 1e-12);
    EXPECT_NEAR(sums[1], 0.0, 1e-12);
    // Each triangle: (2 + 2 + 2) x 0.333333 x its doubled area of 1.
    EXPECT_NEAR(sums[2], 2.0 * 6.0 * 0.333333, 1e-12);
}

TEST_F(FaceQuality, AMeshThatStartsWithAQuadHasAreaZero)
{
    quad({0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0});
    tria({0, 0, 0}, {1, 0, 0}, {1, 1, 0});
    double area = 3.0;
    double sums[3] = {1.0, 1.0, 1.0};
    EXPECT_EQ(face->ComputeAreaVolume(&area, sums), 0.0);
    EXPECT_EQ(area, 0.0);
    EXPECT_EQ(sums[0], 0.0);
    EXPECT_EQ(sums[1], 0.0);
    EXPECT_EQ(sums[2], 0.0);
}

}  // namespace
