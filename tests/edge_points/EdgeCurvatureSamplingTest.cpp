// Surface curvature at an edge's tessellation points and the refinement of
// its size samples, as far as they run without the triangle map's and the
// size control's sizing services.
#include <cfloat>
#include <vector>

#include "CMeshEdge.h"
#include "SM_alloc.h"
#include "SquareFaceFixture.h"
#include "TriangleMapDoubles.h"
#include "qor_error.h"

using qorhost::ReferenceGeometry;

namespace {

// A map that finds one point wherever it is asked.
struct LocatingTriangleMap : EmptyTriangleMap {
    int FindNodes3d(int, const double*, int* matches) override
    {
        matches[0] = 0;
        return 1;
    }
    void SetTargetSize(double) override {}
};

class EdgeCurvatureSamplingTest : public SquareFaceTest {
protected:
    void TearDown() override
    {
        qorOptionCache::resetAll();
        SquareFaceTest::TearDown();
    }
    CMeshEdge* squareEdge(size_t index) { return dynamic_cast<CMeshEdge*>(factory().getMeshEdge(model.edges()[index].id)); }
    // Size samples in arrays of the system allocator, as the edge mesher
    // hands them over.
    static double* samples(std::vector<double> values)
    {
        auto* out = static_cast<double*>(SM_alloc(sizeof(double) * values.size()));
        std::copy(values.begin(), values.end(), out);
        return out;
    }
};

TEST_F(EdgeCurvatureSamplingTest, CurvatureNeedsFacesAndLoadedMaps)
{
    use(ReferenceGeometry::unitSquare());
    CMeshEdge* edge = squareEdge(0);
    const int n = edge->queryNumTessPoints();
    ASSERT_GT(n, 1);
    std::vector<double> values(static_cast<size_t>(n), -1.0);
    EXPECT_EQ(edge->getSurfCurvatureAtTessPoints(values.data()), 1);
    EXPECT_EQ(values[0], -1.0);

    // A face without a loaded map gives no value: every point keeps the
    // largest double.
    CMeshSurface* face = makeFace();
    EXPECT_EQ(edge->getSurfCurvatureAtTessPoints(values.data()), 0);
    for (double v : values)
        EXPECT_EQ(v, DBL_MAX);

    // The curvature values of a map come from its sizing part: a map without
    // one is flat everywhere.
    face->setLoadedTriangleMap(new LocatingTriangleMap);
    EXPECT_EQ(edge->getSurfCurvatureAtTessPoints(values.data()), 0);
    for (double v : values)
        EXPECT_EQ(v, 1e30);
}

TEST_F(EdgeCurvatureSamplingTest, SamplingIsRefinedOnlyUnderTheSizeControlOptions)
{
    use(ReferenceGeometry::unitSquare());
    CMeshEdge* edge = squareEdge(0);
    int m = 2;
    double* t = samples({0.0, 1.0});
    double* s = samples({1.0, 1.0});
    double* const t0 = t;
    qorOptionCache::overrideSizeControlOption(1);
    EXPECT_EQ(edge->refineSampling(&m, &t, &s), 0);
    EXPECT_EQ(m, 2);
    EXPECT_EQ(t, t0);
    // An edge linked to a master keeps its samples.
    qorOptionCache::overrideSizeControlOption(2);
    edge->setMasterEdge(squareEdge(2));
    EXPECT_EQ(edge->refineSampling(&m, &t, &s), 0);
    EXPECT_EQ(m, 2);
    EXPECT_EQ(t, t0);
    SM_free(t);
    SM_free(s);
}

TEST_F(EdgeCurvatureSamplingTest, TwoSamplesOfAnEdgeWithBoundingVolumesGetOneBetween)
{
    // Element size 10 against samples of size 1 on a face-less edge with a
    // bounding volume: the gap is marked and a sample inserted half way
    // with size (10 + 1 + 1) x 0.3333.
    attributes.edgeBoundingSpheres[201] = {{1.0, 0, 0, 0, 2.0}};
    attributes.edgeMeshControls[201] = {5, 10.0};
    use(ReferenceGeometry::unitSquare());
    CMeshEdge* edge = squareEdge(0);
    ASSERT_EQ(edge->queryAppId(), 201);
    qorOptionCache::overrideSizeControlOption(3);
    int m = 2;
    double* t = samples({0.2, 0.6});
    double* s = samples({1.0, 1.0});
    EXPECT_EQ(edge->refineSampling(&m, &t, &s), 0);
    ASSERT_EQ(m, 3);
    EXPECT_EQ(t[0], 0.2);
    EXPECT_DOUBLE_EQ(t[1], 0.4);
    EXPECT_EQ(t[2], 0.6);
    EXPECT_DOUBLE_EQ(s[1], 3.9996);
    EXPECT_EQ(s[2], 1.0);
    SM_free(t);
    SM_free(s);
}

}  // namespace
