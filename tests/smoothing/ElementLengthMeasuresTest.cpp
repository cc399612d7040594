// Element length measures and their selection by the host's size measure option.
#include <gtest/gtest.h>

#include <cmath>

#include "ReferenceHost.h"
#include "qorElementLengthMeasures.h"
#include "qorServices.h"

namespace {

// Checks element length measures against values worked out by hand, and the choice among them by
// an option number. The selection tests install a reference host in the global services and script
// its answer, then evaluate the callable they were given. The other tests call the measures
// directly and need no host. As the services are global, the fixture clears them after each test,
// and the fallback test clears them before it starts.
constexpr double kUnitSquare[12] = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};
const double kH = std::sqrt(3.0) / 2.0;
const double kEquilateral[9] = {0, 0, 0, 1, 0, 0, 0.5, kH, 0};

class LengthMeasureSelection : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_zServices = m_zHost.services();
        qorServices::set(&m_zServices);
    }
    void TearDown() override { qorServices::clear(); }

    // Selects with the host answering `option`, then evaluates.
    int measure(int option, int kind, const double* coordinates, double* value)
    {
        // The option is captured by value because the lambda stays in the host after this call has
        // returned.
        m_zHost.meshOptions.on_queryElementSizeMeasure = [option] { return option; };
        ElementLengthFunction function;
        EXPECT_EQ(selectElementAreaFunction(function), option);
        EXPECT_TRUE(function);
        return function(kind, coordinates, value);
    }

    qorhost::ReferenceHost m_zHost;
    TYX::CaeQor::MeshGeomSupportServices m_zServices;
};

TEST_F(LengthMeasureSelection, UnitSquareAndEquilateralTriangleByOption)
{
    struct Case {
        int option;
        int kind;
        const double* coordinates;
        double expected;
    };
    // Kind 5 is a four-corner element, kind 2 a triangle. The square gives 1 except under option
    // 2, where area 1 over diagonal sqrt 2 is about 0.707. For the triangle options 0 and 3 give
    // the edge 1, while 1 and 2 give the height: twice the area 0.433 over edge 1, about 0.866.
    const Case cases[] = {
        {0, 5, kUnitSquare, 1.0},           {1, 5, kUnitSquare, 1.0},
        {2, 5, kUnitSquare, 1.0 / std::sqrt(2.0)}, {3, 5, kUnitSquare, 1.0},
        {0, 2, kEquilateral, 1.0},          {1, 2, kEquilateral, kH},
        {2, 2, kEquilateral, kH},           {3, 2, kEquilateral, 1.0},
    };
    for (const Case& c : cases) {
        double value = -5.0;
        EXPECT_EQ(measure(c.option, c.kind, c.coordinates, &value), 0) << c.option << " kind " << c.kind;
        EXPECT_NEAR(value, c.expected, 1e-12) << c.option << " kind " << c.kind;
    }
}

// Two selections make two queries, so the answer is not cached and a changed option counts from
// the next call.
TEST_F(LengthMeasureSelection, HostIsAskedOnEveryCall)
{
    ElementLengthFunction function;
    selectElementAreaFunction(function);
    selectElementAreaFunction(function);
    EXPECT_EQ(m_zHost.meshOptions.calls("queryElementSizeMeasure"), 2);
}

TEST_F(LengthMeasureSelection, UnknownOptionLeavesTheCallableAsItWas)
{
    m_zHost.meshOptions.on_queryElementSizeMeasure = [] { return 7; };
    ElementLengthFunction empty;
    EXPECT_EQ(selectElementAreaFunction(empty), 7);
    EXPECT_FALSE(empty);

    ElementLengthFunction longest;
    selectLongestEdgeFunction(longest);
    EXPECT_EQ(selectElementAreaFunction(longest), 7);
    double value = 0.0;
    // Sides 3 and 1 tell the measures apart: had the callable been replaced by the shortest-edge
    // one, the value would be 1.
    const double rectangle[12] = {0, 0, 0, 3, 0, 0, 3, 1, 0, 0, 1, 0};
    ASSERT_EQ(longest(5, rectangle, &value), 0);
    EXPECT_DOUBLE_EQ(value, 3.0);  // still the longest-edge measure
}

TEST(LengthMeasureSelectionWithoutHost, FallsBackToShortestEdge)
{
    qorServices::clear();
    ElementLengthFunction function;
    // Without a host the option comes back as 0, and the 1 below is the short side of the
    // rectangle.
    EXPECT_EQ(selectElementAreaFunction(function), 0);
    double value = 0.0;
    const double rectangle[12] = {0, 0, 0, 3, 0, 0, 3, 1, 0, 0, 1, 0};
    ASSERT_EQ(function(5, rectangle, &value), 0);
    EXPECT_DOUBLE_EQ(value, 1.0);
}

TEST(LengthMeasures, CoincidentTriangleCornersAndUnhandledKinds)
{
    const double point[9] = {1, 2, 3, 1, 2, 3, 1, 2, 3};
    double value = 42.0;
    // With all corners on one point these two have no length to divide by: they return 1 and leave
    // the 42 untouched. The two measures further down succeed with 0 instead.
    EXPECT_EQ(elementHeightOverEdgeOrDiagonal(2, point, &value), 1);
    EXPECT_EQ(elementHeightOverDiagonal(2, point, &value), 1);
    EXPECT_EQ(value, 42.0);
    EXPECT_EQ(elementShortestEdge(2, point, &value), 0);
    EXPECT_EQ(value, 0.0);
    // Set again because the call before left 0, which would hide a missing write.
    value = 42.0;
    EXPECT_EQ(elementHeightOrShortestEdge(2, point, &value), 0);
    EXPECT_EQ(value, 0.0);

    double many[36] = {};
    using Measure = int (*)(int, const double*, double*);
    for (Measure m : {elementShortestEdge, elementLongestEdge, elementHeightOverEdgeOrDiagonal,
                      elementHeightOverDiagonal, elementHeightOrShortestEdge})
        for (int kind : {4, 7, 0, 8})
            EXPECT_EQ(m(kind, many, &value), 1) << kind;
}

TEST(LengthMeasures, QuadraticElementsUseCornersAndTheirArea)
{
    // 8-node unit square in boundary order (corner, mid-side, corner, ...).
    const double quad8[24] = {0, 0, 0, 0.5, 0, 0, 1, 0, 0, 1, 0.5, 0, 1, 1, 0, 0.5, 1, 0, 0, 1, 0, 0, 0.5, 0};
    double value = 0.0;
    // Taking neighbouring points as corners would give the half side 0.5.
    ASSERT_EQ(elementShortestEdge(6, quad8, &value), 0);
    EXPECT_DOUBLE_EQ(value, 1.0);
    ASSERT_EQ(elementHeightOverDiagonal(6, quad8, &value), 0);
    EXPECT_NEAR(value, 1.0 / std::sqrt(2.0), 1e-12);

    // 6-node right triangle with legs 2: area 2, longest edge 2 sqrt 2.
    const double tria6[18] = {0, 0, 0, 1, 0, 0, 2, 0, 0, 1, 1, 0, 0, 2, 0, 0, 1, 0};
    // Twice the area over the longest edge: 4 / (2 sqrt 2) = sqrt 2.
    ASSERT_EQ(elementHeightOverDiagonal(3, tria6, &value), 0);
    EXPECT_NEAR(value, std::sqrt(2.0), 1e-12);
    ASSERT_EQ(elementLongestEdge(3, tria6, &value), 0);
    EXPECT_NEAR(value, 2.0 * std::sqrt(2.0), 1e-12);
}

}  // namespace
