// The sampler's boundary discretisation of one face and its repair of
// boundaries that cross themselves in the parameter plane.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "MeshGeometryTestBase.h"
#include "PlanarFaceHarness.h"
#include "SamplerTestSupport.h"
#include "qorCurveFreeMesher.h"
#include "qorMeshToolFactory.h"
#include "qorOptionCache.h"
#include "qor_error.h"

using qorhost::ReferenceGeometry;

namespace {

constexpr double kPi = 3.14159265358979323846;

// A thin crescent between two arcs that bulge the same way: the upper arc
// of radius 5 about the origin from 135 to 45 degrees, in two pieces, and a
// flatter arc below it through the same ends.  One chord across a piece of
// the upper arc cuts the lower arc.  The loop runs: second upper piece,
// first upper piece, lower arc.
ReferenceGeometry crescent()
{
    ReferenceGeometry g;
    const double c = 5.0 * std::cos(kPi / 4.0);
    const int a = g.addVertex(-c, c, 0.0);
    const int top = g.addVertex(0.0, 5.0, 0.0);
    const int b = g.addVertex(c, c, 0.0);
    const int first = g.addArc(a, top, {0, 0, 0}, {0, 0, -1}, kPi / 4.0, 8);
    const int second = g.addArc(top, b, {0, 0, 0}, {0, 0, -1}, kPi / 4.0, 8);
    // The lower arc: sagitta 1.2 over the chord from b to a.
    const double sagitta = 1.2;
    const double radius = (c * c + sagitta * sagitta) / (2.0 * sagitta);
    const double centreY = c + sagitta - radius;
    const double half = std::asin(c / radius);
    const int lower = g.addArc(b, a, {0, centreY, 0}, {0, 0, 1}, 2.0 * half, 16);
    g.addPlanarFace({{{second, -1}, {first, -1}, {lower, -1}}});
    return g;
}

}  // namespace

class SamplerBoundaryTest : public MeshGeometryTestBase {
protected:
    IMeshFace* loadedFace(ReferenceGeometry geometry, double faceSize)
    {
        use(std::move(geometry));
        host.meshFace.on_queryElementSize = [faceSize](int, double* size) {
            *size = faceSize;
            return 0;
        };
        IMeshFace* face = factory().getMeshSurface(model.faces()[0].id, 0, 0);
        face->load();
        return face;
    }
    static std::vector<IMeshEdge*> edgesOfFace(IMeshFace* face)
    {
        std::vector<IMeshEdge*> edges;
        face->getEdgeVector(edges);
        return edges;
    }
    // The edges meshed at these sizes, as edge meshing leaves them before
    // the face meshers run.
    static void meshEdgesAt(const std::vector<IMeshEdge*>& edges, const std::vector<double>& sizes)
    {
        for (size_t i = 0; i < edges.size(); ++i) {
            edges[i]->setElementSize(sizes[i]);
            ASSERT_DOUBLE_EQ(edges[i]->queryElementSize(), sizes[i]);
            ASSERT_EQ(qorMeshToolFactory::getInstance()->get1DMesher(0)->meshEdge(edges[i]), 0);
        }
    }
};

// A face whose loops do not cross is marked done after one pass and
// answers 0; a second call leaves it alone.
TEST_F(SamplerBoundaryTest, CleanFaceIsMarkedDone)
{
    IMeshFace* face = loadedFace(ReferenceGeometry::squarePlateWithSquareHole(), 2.0);
    ASSERT_NE(face, nullptr);
    face->setMeshState(-2);
    face->setSamplingMark(-99);
    TestSampler sampler;
    EXPECT_EQ(sampler.discretizeBoundary(face), 0);
    EXPECT_EQ(face->querySamplingMark(), 0);
    EXPECT_EQ(sampler.sizesAtCheck.size(), 1u);
    EXPECT_EQ(sampler.discretizeBoundary(face), 0);
    EXPECT_EQ(sampler.sizesAtCheck.size(), 1u);
    EXPECT_EQ(sampler.discretizeBoundary(nullptr), 0);
}

// Sizes 4, 2 and 1 at face size 5 (floor 0.5): under size-control option 2
// attempt 1 brings the two larger edges to the smallest size, 1.0; under
// option 0 attempt 1 changes nothing and shrinking begins with attempt 2.
// No size goes below the floor, and the face answers -1 (its neighbours
// were marked) once its loops are clean.  A face prepared for free mapping
// (type 4) loses that preparation (type 6) when its boundary changes.
TEST_F(SamplerBoundaryTest, CrossingLoopsShrinkTheEdgeSizes)
{
    for (int option : {2, 0}) {
        restart();
        IMeshFace* face = loadedFace(crescent(), 5.0);
        ASSERT_NE(face, nullptr);
        face->setMeshState(-2);
        const std::vector<IMeshEdge*> edges = edgesOfFace(face);
        ASSERT_EQ(edges.size(), 3u);
        meshEdgesAt(edges, {4.0, 2.0, 1.0});
        qorOptionCache::overrideSizeControlOption(option);
        face->setSamplingMark(-99);
        face->setMeshType(4);
        TestSampler sampler;
        EXPECT_EQ(sampler.discretizeBoundary(face), -1) << option;
        EXPECT_EQ(face->querySamplingMark(), 0) << option;
        EXPECT_EQ(face->queryMeshType(), 6) << option;
        // The first check is the one before the repair, the second that of
        // attempt 1.
        ASSERT_GE(sampler.sizesAtCheck.size(), 3u) << option;
        EXPECT_EQ(sampler.sizesAtCheck[1], (std::vector<double>{4.0, 2.0, 1.0})) << option;
        if (option == 2)
            EXPECT_EQ(sampler.sizesAtCheck[2], (std::vector<double>{1.0, 1.0, 1.0}));
        else
            EXPECT_EQ(sampler.sizesAtCheck[2], (std::vector<double>{4.0, 2.0, 1.0}));
        for (const std::vector<double>& sizes : sampler.sizesAtCheck)
            for (double size : sizes)
                EXPECT_GE(size, 0.5 - 1e-12) << option;
    }
}

// A face with a non-positive element size cannot be repaired: 5, reported.
TEST_F(SamplerBoundaryTest, CrossingLoopsNeedAFaceSize)
{
    IMeshFace* face = loadedFace(crescent(), 0.0);
    face->setMeshState(-2);
    const std::vector<IMeshEdge*> edges = edgesOfFace(face);
    meshEdgesAt(edges, {4.0, 2.0, 1.0});
    face->setSamplingMark(-99);
    TestSampler sampler;
    EXPECT_EQ(sampler.discretizeBoundary(face), 5);
    EXPECT_EQ(sampler.sizesAtCheck.size(), 1u);
    bool reported = false;
    for (const auto& report : host.errorHandler.fatalErrors)
        reported = reported || (report.code == 5 && report.entityId == face->queryAppId() && report.entityKind == 1);
    EXPECT_TRUE(reported);
    EXPECT_NE(face->queryMeshFaceStatus() & 256u, 0u);
}

// An edge under a host mesh control is never shrunk: the crossing stays,
// and after ten attempts the face gives up: status 1, the self-intersection
// flag, error 129 reported for the face, the other edges back at their
// sizes of the series.
TEST_F(SamplerBoundaryTest, MeshControlledEdgeLeadsToTheGiveUpRoad)
{
    ReferenceGeometry g = crescent();
    const int controlled = g.faces()[0].loops[0].edges[1];
    attributes.edgeMeshControls[controlled] = {5, 4.0};
    IMeshFace* face = loadedFace(std::move(g), 5.0);
    ASSERT_NE(face, nullptr);
    face->setMeshState(-2);
    const std::vector<IMeshEdge*> edges = edgesOfFace(face);
    ASSERT_EQ(edges.size(), 3u);
    std::vector<double> sizes;
    size_t controlledAt = edges.size();
    for (size_t i = 0; i < edges.size(); ++i) {
        if (edges[i]->queryAppId() == controlled)
            controlledAt = i;
        sizes.push_back(edges[i]->queryAppId() == controlled ? 4.0 : 2.0);
    }
    ASSERT_LT(controlledAt, edges.size());
    meshEdgesAt(edges, sizes);
    qorOptionCache::overrideSizeControlOption(2);
    face->setSamplingMark(-99);
    TestSampler sampler;
    EXPECT_EQ(sampler.discretizeBoundary(face), -1);
    EXPECT_EQ(sampler.sizesAtCheck.size(), 11u);
    for (const std::vector<double>& check : sampler.sizesAtCheck) {
        EXPECT_DOUBLE_EQ(check[controlledAt], 4.0);
        for (double size : check)
            EXPECT_GE(size, 0.5 - 1e-12);
    }
    EXPECT_EQ(face->queryMeshState(), 1);
    EXPECT_NE(face->queryMeshFaceStatus() & 256u, 0u);
    bool reported = false;
    for (const auto& report : host.errorHandler.fatalErrors)
        reported = reported || (report.code == 129 && report.entityId == face->queryAppId());
    EXPECT_TRUE(reported);
    for (size_t i = 0; i < edges.size(); ++i)
        EXPECT_DOUBLE_EQ(edges[i]->queryElementSize(), sizes[i]) << i;
}
