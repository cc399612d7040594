// The tessellation of an edge thinned to a chord tolerance of a tenth of the
// edge length: a straight edge keeps its ends, a half circle keeps its ends
// and few points between, the same at every scale.
#include <cmath>
#include <vector>

#include "CMeshEdge.h"
#include "SquareFaceFixture.h"

using qorhost::ReferenceGeometry;

namespace {

class EdgeTolerancePointsTest : public SquareFaceTest {
protected:
    // A half circle of the radius in the plane z = 0, from (r, 0) to (-r, 0)
    // through 32 facets.
    IMeshEdge* halfCircle(double radius)
    {
        ReferenceGeometry g;
        const int a = g.addVertex(radius, 0, 0);
        const int b = g.addVertex(-radius, 0, 0);
        const int arc = g.addArc(a, b, {0, 0, 0}, {0, 0, 1}, 3.14159265358979323846, 32);
        use(std::move(g));
        return factory().getMeshEdge(arc);
    }

    // The thinned points, and whether each is one of the facet points.
    static std::vector<double> thinned(IMeshEdge* edge, bool& allFacetPoints)
    {
        const int n = edge->queryNumTessPoints();
        std::vector<int> ids(static_cast<size_t>(n));
        std::vector<double> facets(3 * static_cast<size_t>(n));
        edge->getTessPoints(ids.data(), facets.data());
        std::vector<double> out(3 * static_cast<size_t>(n) + 3, 0.0);
        const int count = edge->getTessPointsAtTolerance(out.data());
        EXPECT_EQ(edge->getTessPointsAtTolerance(nullptr), count);
        out.resize(3 * static_cast<size_t>(std::max(count, 0)));
        allFacetPoints = true;
        for (int k = 0; k < count; ++k) {
            bool found = false;
            for (int j = 0; j < n && !found; ++j)
                found = out[3 * k] == facets[3 * j] && out[3 * k + 1] == facets[3 * j + 1] &&
                        out[3 * k + 2] == facets[3 * j + 2];
            allFacetPoints = allFacetPoints && found;
        }
        if (count >= 2) {
            for (int c = 0; c < 3; ++c) {
                EXPECT_EQ(out[c], facets[c]);
                EXPECT_EQ(out[3 * (count - 1) + c], facets[3 * (n - 1) + c]);
            }
        }
        return out;
    }
};

TEST_F(EdgeTolerancePointsTest, StraightEdgeKeepsItsTwoEnds)
{
    use(ReferenceGeometry::unitSquare());
    IMeshEdge* edge = factory().getMeshEdge(model.edges()[0].id);
    ASSERT_NE(edge, nullptr);
    bool onFacets = false;
    EXPECT_EQ(thinned(edge, onFacets).size(), 6u);
    EXPECT_TRUE(onFacets);
}

// Chords of a half circle of radius r deviate at most r (1 - cos(a / 2))
// from it: with the tolerance pi r / 10 its 32 facets thin to the ends and
// the middle (the quarter chords stray 0.29 r), at every radius the geometry
// edge thins at (it keeps every facet point below a tolerance of 1e-5).
class HalfCircleScale : public EdgeTolerancePointsTest, public ::testing::WithParamInterface<double> {};

TEST_P(HalfCircleScale, ThinsToTheEndsAndTheMiddle)
{
    const double radius = GetParam();
    IMeshEdge* edge = halfCircle(radius);
    ASSERT_NE(edge, nullptr);
    ASSERT_EQ(edge->queryNumTessPoints(), 33);
    bool onFacets = false;
    const std::vector<double> points = thinned(edge, onFacets);
    EXPECT_TRUE(onFacets);
    ASSERT_EQ(points.size(), 9u);
    EXPECT_NEAR(points[3], 0.0, 1e-12 * radius);
    EXPECT_NEAR(points[4], radius, 1e-12 * radius);
}

INSTANTIATE_TEST_SUITE_P(Radii, HalfCircleScale, ::testing::Values(1.0, 1e3, 1e6));

TEST_F(EdgeTolerancePointsTest, TinyHalfCircleKeepsItsShape)
{
    // A tenth of a micro-edge is below what the geometry edge thins at: the
    // facets stay, and the half circle does not collapse to its chord.
    IMeshEdge* edge = halfCircle(1e-6);
    ASSERT_NE(edge, nullptr);
    bool onFacets = false;
    const std::vector<double> points = thinned(edge, onFacets);
    EXPECT_TRUE(onFacets);
    EXPECT_EQ(points.size() / 3, 33u);
}

}  // namespace
