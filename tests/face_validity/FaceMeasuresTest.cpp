// The three quad-mesh measures a face's condition number combines.
#include <cmath>
#include <vector>

#include "FaceValidityFixture.h"
#include "qor_error.h"

class FaceMeasuresTest : public FaceMeshTest {
protected:
    // A face (the hexagon of radius 2 around the origin) without elements,
    // with the given interior nodes and element type; element size 1.
    void nodesOnly(const std::vector<std::array<double, 2>>& points, int elementType)
    {
        restart();
        host.meshFace.on_queryElementType = [elementType](int) { return elementType; };
        Mesh m = Mesh::fanOfSix(false);
        m.trias.clear();
        first = addFaceNodes(m, points);
        ASSERT_TRUE(build(m));
        theFace()->setElementSize(1.0);
    }
    IElement* tria(int a, int b, int c)
    {
        INode* corners[3] = {node(first + a), node(first + b), node(first + c)};
        IElement* t = theFace()->addTria(corners, false);
        EXPECT_NE(t, nullptr);
        return t;
    }
    IElement* quadOf(int a, int b, int c, int d) { return quad(first + a, first + b, first + c, first + d); }

    // The mean quad distortion of the face, with its largest element metric.
    void meanQuadDistortion(double* q2, double* d3, double* m)
    {
        CUtilMeshFace::evaluateMeanQuadDistortion(theFace(), q2, d3, m);
    }

    int first = 0;
};

namespace {

// A unit square, a parallelogram with 63 and 117 degree corners whose long
// diagonal is 1.8, an equilateral triangle of side 1 and a trapezoid with
// sides 1 and 0.1 one half apart.
const std::vector<std::array<double, 2>> kShapes = {
    {-1.5, -0.5}, {-0.5, -0.5}, {-0.5, 0.5}, {-1.5, 0.5},              // 0..3 square
    {0.0, -1.0},  {1.0, -1.0},  {1.5, 0.0},  {0.5, 0.0},               // 4..7 parallelogram
    {-0.5, 0.5},  {0.5, 0.5},   {0.0, 0.5 + std::sqrt(3.0) / 2.0},     // 8..10 triangle
    {-0.5, -1.6}, {0.5, -1.6},  {0.05, -1.1}, {-0.05, -1.1},           // 11..14 trapezoid
};

}  // namespace

TEST_F(FaceMeasuresTest, QuadFractionCountsFourAndEightNodeElementsOfQuadFaces)
{
    nodesOnly(kShapes, 3);
    quadOf(0, 1, 2, 3);
    EXPECT_EQ(CUtilMeshFace::computeQuadFraction(theFace()), -1.0);

    nodesOnly(kShapes, 4);
    EXPECT_EQ(CUtilMeshFace::computeQuadFraction(theFace()), -1.0);
    quadOf(0, 1, 2, 3);
    raiseToSecondOrder(quadOf(4, 5, 6, 7));
    tria(8, 9, 10);
    tria(11, 12, 13);
    EXPECT_DOUBLE_EQ(CUtilMeshFace::computeQuadFraction(theFace()), 0.5);
}

TEST_F(FaceMeasuresTest, ShapeAndSizeFractionsOfWellShapedAndOnSizeElements)
{
    nodesOnly(kShapes, 4);
    double angles = 7.0, sizes = 7.0;
    CUtilMeshFace::evaluateElementShapeRatios(theFace(), &angles, &sizes);
    EXPECT_EQ(angles, 7.0);
    EXPECT_EQ(sizes, 7.0);

    quadOf(0, 1, 2, 3);
    // Off in shape and in size (1.8 / sqrt(2) inverted is below 0.8).
    quadOf(4, 5, 6, 7);
    tria(8, 9, 10);
    // A second-order element counts as well shaped and on size.
    raiseToSecondOrder(quadOf(11, 12, 13, 14));
    CUtilMeshFace::evaluateElementShapeRatios(theFace(), &angles, &sizes);
    EXPECT_DOUBLE_EQ(angles, 0.75);
    EXPECT_DOUBLE_EQ(sizes, 0.75);

    // Either output may be left out; a vanishing element size puts every
    // element on size.
    angles = 7.0;
    CUtilMeshFace::evaluateElementShapeRatios(theFace(), &angles, nullptr);
    EXPECT_DOUBLE_EQ(angles, 0.75);
    theFace()->setElementSize(1e-9);
    CUtilMeshFace::evaluateElementShapeRatios(theFace(), nullptr, &sizes);
    EXPECT_DOUBLE_EQ(sizes, 1.0);
}

TEST_F(FaceMeasuresTest, MeanQuadDistortionIsTheHarmonicMeanOfTheElementRatios)
{
    double q2 = 5.0, d3 = 5.0, m = 5.0;
    nodesOnly(kShapes, 3);
    quadOf(0, 1, 2, 3);
    meanQuadDistortion(&q2, &d3, &m);
    EXPECT_EQ(q2, 0.0);
    EXPECT_EQ(d3, 0.0);
    EXPECT_EQ(m, 0.0);

    // The square and the equilateral triangle are perfect.
    nodesOnly(kShapes, 4);
    quadOf(0, 1, 2, 3);
    tria(8, 9, 10);
    meanQuadDistortion(&q2, &d3, &m);
    EXPECT_NEAR(q2, 1.0, 1e-12);
    EXPECT_NEAR(d3, 1.0, 1e-12);
    EXPECT_DOUBLE_EQ(m, 1.0);  // the best quality grade
    EXPECT_FALSE(warned(69));

    // The trapezoid's Jacobian ratio (0.55 - 0.45 / sqrt(3)) / (0.55 + 0.45
    // / sqrt(3)) brings the harmonic mean below one half.
    nodesOnly(kShapes, 4);
    quadOf(11, 12, 13, 14);
    meanQuadDistortion(&q2, &d3, &m);
    const double ratio = (0.55 - 0.45 / std::sqrt(3.0)) / (0.55 + 0.45 / std::sqrt(3.0));
    EXPECT_NEAR(q2, ratio, 1e-9);
    EXPECT_NEAR(d3, ratio, 1e-9);
    EXPECT_TRUE(warned(69));
    for (const auto& w : host.errorHandler.warnings)
        EXPECT_EQ(w.entityKind, 1);

    // As a second-order element the trapezoid is passed over (measure 1).
    nodesOnly(kShapes, 4);
    raiseToSecondOrder(quadOf(11, 12, 13, 14));
    meanQuadDistortion(&q2, &d3, &m);
    EXPECT_NEAR(q2, 1.0, 1e-12);
    EXPECT_NEAR(d3, 1.0, 1e-12);
    EXPECT_FALSE(warned(69));
}
