// Solid element quality visitors and the tetrahedron / pyramid quality of
// the element mathematics.
#include <gtest/gtest.h>

#include <array>
#include <cfloat>
#include <cmath>
#include <memory>
#include <vector>

#include "CFeWorkSpace.h"
#include "CFemFactory.h"
#include "CSolidElement.h"
#include "CaeUtils_ElemMath.h"
#include "INode.h"
#include "ReferenceHost.h"
#include "qorMeshToolFactory.h"
#include "qorServices.h"
#include "qorSolidQualityVisitors.h"

namespace {

using Point = std::array<double, 3>;

const std::vector<Point> kUnitCube = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                                      {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
const std::vector<Point> kUnitWedge = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {0, 1, 1}};
const double kS = std::sqrt(2.0);
// Regular tetrahedron of edge 2 sqrt 2 (positive orientation).
const std::vector<Point> kRegularTetra = {{1, -1, -1}, {1, 1, 1}, {-1, 1, -1}, {-1, -1, 1}};
const std::vector<Point> kPyramid = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0.5, 0.5, 0.5}};

class SolidQuality : public ::testing::Test {
protected:
    void SetUp() override
    {
        reset();
        m_zServices = m_zHost.services();
        qorServices::set(&m_zServices);
        m_pzFactory = CFemFactory::getInstance();
        ASSERT_NE(m_pzFactory, nullptr);
    }
    void TearDown() override
    {
        m_zElements.clear();
        reset();
    }
    static void reset()
    {
        CFemFactory::deleteInstance();
        CFeWorkSpace::deleteInstance();
        qorMeshToolFactory::deleteInstance();
        qorServices::clear();
    }

    std::vector<INode*> nodes(const std::vector<Point>& points)
    {
        std::vector<INode*> out;
        for (const Point& p : points)
            out.push_back(m_pzFactory->createNodeAtPoint(p.data()));
        return out;
    }
    template <class E>
    E* element(const std::vector<Point>& points)
    {
        std::vector<INode*> n = nodes(points);
        auto e = std::make_unique<E>(static_cast<int>(m_zElements.size()) + 1, n.data());
        E* raw = e.get();
        m_zElements.push_back(std::move(e));
        return raw;
    }
    double measure(ElementQualityVisitor& visitor, IElement* e)
    {
        e->accept(&visitor);
        std::vector<double> values;
        visitor.appendValues(values);
        EXPECT_EQ(static_cast<int>(values.size()), visitor.queryValueCount());
        return values.empty() ? 0.0 : values.front();
    }

    qorhost::ReferenceHost m_zHost;
    TYX::CaeQor::MeshGeomSupportServices m_zServices{};
    CFemFactory* m_pzFactory = nullptr;
    std::vector<std::unique_ptr<CSolidElement>> m_zElements;
};

TEST_F(SolidQuality, UnitCubeHasMinimumJacobianOneAndDistortionOne)
{
    CHexa* cube = element<CHexa>(kUnitCube);
    MinJacobianQualityMeasure minJacobian;
    DistortionQualityMeasure distortion;
    EXPECT_NEAR(measure(minJacobian, cube), 1.0, 1e-12);
    EXPECT_NEAR(measure(distortion, cube), 1.0, 1e-12);
    EXPECT_STREQ(minJacobian.queryName(), "minJacobian");
    EXPECT_STREQ(distortion.queryName(), "Element Distortion");

    // A cube of side 2: h^3 = 8; a visited measure keeps the last value only.
    std::vector<Point> big = kUnitCube;
    for (Point& p : big)
        for (double& c : p)
            c *= 2.0;
    EXPECT_NEAR(measure(minJacobian, element<CHexa>(big)), 8.0, 1e-12);
}

TEST_F(SolidQuality, UnitWedgeAndMirroredNumbering)
{
    MinJacobianQualityMeasure minJacobian;
    DistortionQualityMeasure distortion;
    CPenta* wedge = element<CPenta>(kUnitWedge);
    // det J = 1 x 1 x 1/2 everywhere: scaled 4.
    EXPECT_NEAR(measure(minJacobian, wedge), 4.0, 1e-12);
    EXPECT_NEAR(measure(distortion, wedge), 1.0, 1e-12);

    // Mirrored numbering: every value negative.
    std::vector<Point> mirrored = {kUnitWedge[0], kUnitWedge[2], kUnitWedge[1],
                                   kUnitWedge[3], kUnitWedge[5], kUnitWedge[4]};
    EXPECT_NEAR(measure(minJacobian, element<CPenta>(mirrored)), -4.0, 1e-12);
}

TEST_F(SolidQuality, WedgeDistortionTakesTheLastNegativeValue)
{
    // Scaled Jacobians at the six wedge points: -6.684186, -5.740811,
    // -4.163460, 6.017520, 4.074144, 4.496794.  Every negative value
    // replaces the running minimum as it comes, so the last one counts.
    const std::vector<Point> twisted = {{0, 0, 0}, {1, 0, 0}, {2, -1, 1}, {0, 0, 1}, {1.5, 0.5, 2.5}, {0, 1, 1}};
    CPenta* wedge = element<CPenta>(twisted);
    MinJacobianQualityMeasure minJacobian;
    EXPECT_NEAR(measure(minJacobian, wedge), -6.684186, 1e-6);
    DistortionQualityMeasure distortion;
    EXPECT_NEAR(measure(distortion, wedge), -4.163460 / 6.017520, 1e-6);
}

TEST_F(SolidQuality, DistortionOfAnInvertedCornerAndOfAFlatElement)
{
    DistortionQualityMeasure distortion;
    // Corner 6 pushed through the opposite corner region: values of both
    // signs make the distortion negative.
    std::vector<Point> pushed = kUnitCube;
    pushed[6] = {-0.5, -0.5, -0.5};
    CHexa* bad = element<CHexa>(pushed);
    const double value = measure(distortion, bad);
    EXPECT_LT(value, 0.0);

    // The corner check by hand: sign from the centre, cmin / cmax.
    std::vector<INode*> n(bad->queryNodeVector().begin(), bad->queryNodeVector().end());
    DistortionQualityMeasure again;
    again.computeHexa(n.data(), 8);
    std::vector<double> out;
    again.appendValues(out);
    EXPECT_DOUBLE_EQ(out[0], value);

    // A flat hexahedron (largest scaled Jacobian 0): the value stays.
    std::vector<Point> flat = kUnitCube;
    for (Point& p : flat)
        p[2] = 0.0;
    DistortionQualityMeasure kept;
    kept.computeHexa(n.data(), 8);
    const double before = measure(kept, element<CHexa>(kUnitCube));
    EXPECT_NEAR(before, 1.0, 1e-12);
    EXPECT_DOUBLE_EQ(measure(kept, element<CHexa>(flat)), before);

    // Too short a node list changes nothing.
    kept.computeHexa(n.data(), 7);
    EXPECT_DOUBLE_EQ(measure(kept, element<CHexa>(flat)), before);
}

// The distortion is a ratio: the same at any unit of the model.  The last
// row is a hexahedron on a quadrilateral whose second corner is a straight
// angle (a sweep source of the free mesher): its Jacobian there is zero up
// to rounding, which must not count as an inverted corner at one unit and
// not at another.
TEST_F(SolidQuality, DistortionIsTheSameAtEveryScale)
{
    const std::vector<Point> pushed = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0},       {0, 1, 0},
                                       {0, 0, 1}, {1, 0, 1}, {-0.5, -0.5, -0.5}, {0, 1, 1}};
    const std::vector<Point> tapered = {{0, 0, 0},     {1, 0, 0},     {1, 1, 0}, {0, 1, 0},
                                        {0.2, 0.2, 1}, {0.8, 0.2, 1}, {0.8, 0.8, 1}, {0.2, 0.8, 1}};
    const double t = 0.36363636363636361;
    const std::vector<Point> straightAngle = {{0.66341966549945769, 2.3373267085057582, 0},
                                              {0.50723976142718901, 2.2944261004705139, 0},
                                              {0.35105985735492039, 2.2515254924352696, 0},
                                              {0.40418926473224262, 2.6443309739413296, 0},
                                              {0.66341966549945747, 2.3373267085057582, t},
                                              {0.5072397614271888, 2.2944261004705139, t},
                                              {0.35105985735492018, 2.2515254924352696, t},
                                              {0.40418926473224241, 2.6443309739413296, t}};
    const struct {
        const char* name;
        const std::vector<Point>* points;
        bool positive;
    } rows[] = {{"pushed corner", &pushed, false}, {"tapered", &tapered, true}, {"straight angle", &straightAngle, true}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        double unit = 0.0;
        for (const double s : {1.0, 1e-6, 1e6, 1e-9}) {
            SCOPED_TRACE(s);
            std::vector<Point> scaled = *row.points;
            for (Point& p : scaled)
                for (double& c : p)
                    c *= s;
            // A fresh measure each time: nothing is left from an earlier
            // element.
            DistortionQualityMeasure distortion;
            const double value = measure(distortion, element<CHexa>(scaled));
            EXPECT_EQ(value > 0.0, row.positive) << value;
            EXPECT_LT(std::abs(value), 1e300);
            if (s == 1.0)
                unit = value;
            else
                EXPECT_NEAR(value, unit, 1e-9 * std::max(1.0, std::abs(unit)));
        }
    }
    // A wedge at 1e-6: its own ratio, not the value left in the measure.
    std::vector<Point> small = {{0, 0, 0}, {1, 0, 0}, {2, -1, 1}, {0, 0, 1}, {1.5, 0.5, 2.5}, {0, 1, 1}};
    for (Point& p : small)
        for (double& c : p)
            c *= 1e-6;
    DistortionQualityMeasure wedgeMeasure;
    EXPECT_NEAR(measure(wedgeMeasure, element<CPenta>(small)), -4.163460 / 6.017520, 1e-6);
}

TEST_F(SolidQuality, DistortionIgnoresTetrahedraAndPyramids)
{
    DistortionQualityMeasure distortion;
    MinJacobianQualityMeasure minJacobian;
    EXPECT_EQ(measure(distortion, element<CTetra>(kRegularTetra)), DBL_MAX);
    EXPECT_EQ(measure(distortion, element<CPyramid>(kPyramid)), DBL_MAX);
    EXPECT_EQ(measure(minJacobian, element<CTetra>(kRegularTetra)), DBL_MAX);
}

TEST_F(SolidQuality, RadiusMeasureOfTetrahedraAndPyramids)
{
    radiusQualityMeasure radius;
    std::vector<double> values;
    radius.appendValues(values);
    ASSERT_EQ(values.size(), 9u);
    for (double v : values)
        EXPECT_EQ(v, -DBL_MAX);
    EXPECT_STREQ(radius.queryName(), "Radius");

    // Regular tetrahedron of edge a = 2 sqrt 2: ratio 1, shape 1, volume
    // a^3 / (6 sqrt 2) = 8/3.
    values.clear();
    element<CTetra>(kRegularTetra)->accept(&radius);
    radius.appendValues(values);
    ASSERT_EQ(values.size(), 9u);
    EXPECT_NEAR(values[0], 1.0, 1e-12);
    EXPECT_NEAR(values[3], 1.0, 1e-12);
    EXPECT_NEAR(values[8], 8.0 / 3.0, 1e-12);
    EXPECT_NEAR(values[1], 2 * kS, 1e-12);  // shortest edge
    EXPECT_NEAR(values[2], 2 * kS, 1e-12);  // longest edge

    // Inverted (two corners swapped): negative volume, rejected ratio.
    values.clear();
    element<CTetra>({kRegularTetra[1], kRegularTetra[0], kRegularTetra[2], kRegularTetra[3]})->accept(&radius);
    radius.appendValues(values);
    EXPECT_NEAR(values[8], -8.0 / 3.0, 1e-12);
    EXPECT_LT(values[0], 0.1);
    EXPECT_EQ(values[3], DBL_MAX);

    // A sliver (fourth corner almost in the plane): tiny ratio, large shape.
    values.clear();
    element<CTetra>({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 1e-3}})->accept(&radius);
    radius.appendValues(values);
    EXPECT_GT(values[8], 0.0);
    EXPECT_LT(values[0], 0.1);
    EXPECT_GT(values[3], 10.0);

    // Pyramid: volume base x height / 3 = 1/6, a usable ratio.
    values.clear();
    element<CPyramid>(kPyramid)->accept(&radius);
    radius.appendValues(values);
    EXPECT_NEAR(values[8], 1.0 / 6.0, 1e-12);
    EXPECT_GT(values[0], 0.1);
    EXPECT_LE(values[0], 1.0);
    EXPECT_GE(values[3], 1.0);

    // Hexahedra are not measured: the values stay the pyramid's.
    std::vector<double> after;
    element<CHexa>(kUnitCube)->accept(&radius);
    radius.appendValues(after);
    EXPECT_EQ(after, values);
}

TEST(ElemMathQuality, FlatTetrahedronAndPyramidApexInTheBase)
{
    const double flat[12] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0};
    double q[9];
    TYX::CaeUtils::ElemMath::Tetrahedron::ComputeQuality(flat, q);
    EXPECT_EQ(q[0], 0.0);
    EXPECT_EQ(q[1], 0.0);
    EXPECT_EQ(q[4], DBL_MAX);

    // The volume agrees with the element volume in sign and size.
    const double tetra[12] = {0, 0, 0, 2, 0, 0, 0, 1, 0, 0.3, 0.2, 1.5};
    TYX::CaeUtils::ElemMath::Tetrahedron::ComputeQuality(tetra, q);
    EXPECT_NEAR(q[0], TYX::CaeUtils::ElemMath::ComputeVolume(TYX::CaeUtils::ElemMath::TETRA4, 0, tetra, nullptr, false),
                1e-12);
    EXPECT_GT(q[0], 0.0);

    const double pyramid[15] = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 0.5, 0.5, 0};
    TYX::CaeUtils::ElemMath::Pyramid::ComputeQuality(pyramid, q);
    EXPECT_NEAR(q[0], 0.0, 1e-15);
    EXPECT_EQ(q[1], 0.0);
    EXPECT_EQ(q[4], DBL_MAX);
    for (double v : q)
        EXPECT_FALSE(std::isnan(v));
}

}  // namespace
