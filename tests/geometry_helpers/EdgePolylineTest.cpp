// The facet-polyline, curvature, thinning, tangent and cubic operations of
// host edges, over the reference host.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "../geometry/GeometryFixture.h"
#include "SM_alloc.h"
#include "SyntheticGeometry.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

class EdgePolylineTest : public GeometryTest {
protected:
    // A quarter circle of radius 2 about the origin in 4 facet segments.
    IEdge* quarterCircle()
    {
        int a = model.addVertex(2, 0, 0);
        int b = model.addVertex(0, 2, 0);
        int e = model.addArc(a, b, {0, 0, 0}, {0, 0, 1}, kPi / 2, 4);
        return install(e);
    }
    // A straight edge from the origin along x of the given length.
    IEdge* line(double length, int segments)
    {
        int a = model.addVertex(0, 0, 0);
        int b = model.addVertex(length, 0, 0);
        return install(model.addLine(a, b, segments));
    }
    IEdge* install(int edgeId)
    {
        model.install(host);
        // The library computes radii itself when the host gives none.
        host.edge.on_queryFacetRadii = [](int, double*) { return 0; };
        return CGeomFactory::getInstance()->createEdge(edgeId);
    }
    void useCubics() { host.meshOptions.on_queryInterpolationOption = [] { return 1; }; }
};

}  // namespace

TEST_F(EdgePolylineTest, RadiiOfACircleAndAStraightEdge)
{
    IEdge* arc = quarterCircle();
    ASSERT_NE(arc, nullptr);
    std::vector<double> r(5, 0.0);
    EXPECT_EQ(arc->queryFacetRadii(r.data(), 0.1), 0);
    for (double v : r)
        EXPECT_NEAR(v, 2.0, 1e-9);
    EXPECT_NEAR(arc->queryMeanRadius(), 2.0, 1e-9);
    EXPECT_NEAR(arc->queryRadiusAtParameter(0.3), 2.0, 1e-9);
    EXPECT_NEAR(arc->queryRadiusAtParameter(0.5), 2.0, 1e-9);  // at a facet point
    EXPECT_EQ(arc->queryRadiusAtParameter(0.9), 1e30);         // last segment

    IEdge* straight = line(4.0, 4);
    std::vector<double> s(5, 0.0);
    EXPECT_EQ(straight->queryFacetRadii(s.data(), 0.1), 0);
    for (double v : s)
        EXPECT_EQ(v, 1e30);
    EXPECT_EQ(straight->queryMeanRadius(), 0.0);
}

TEST_F(EdgePolylineTest, ParametersAndPoints)
{
    IEdge* e = line(2.0, 2);
    double t = -1.0;
    const double mid2[3] = {1.5, 0, 0}, last[3] = {2, 0, 0};
    EXPECT_EQ(e->queryParameterAtPoint(mid2, &t), 0);
    EXPECT_NEAR(t, 0.75, 1e-15);
    EXPECT_EQ(e->queryParameterAtPoint(last, &t), 0);
    EXPECT_EQ(t, 1.0);
    double p[3];
    EXPECT_EQ(e->queryFacetPointAtParameter(1.5, p), 0);
    EXPECT_EQ(p[0], 2.0);
    EXPECT_EQ(e->queryFacetPointAtParameter(0.25, p), 0);
    EXPECT_NEAR(p[0], 0.5, 1e-15);

    // A host that loses its facet points is a failure, not t = 0.
    host.edge.on_queryFacetPoints = [](int, int*, double*) { return 0; };
    t = -1.0;
    EXPECT_NE(e->queryParameterAtPoint(mid2, &t), 0);
    EXPECT_EQ(t, -1.0);
    EXPECT_NE(e->queryFacetPointAtParameter(0.5, p), 0);
}

TEST_F(EdgePolylineTest, UnexpectedExceptionsAreFailures)
{
    IEdge* e = line(2.0, 2);
    host.edge.on_queryFacetPoints = [](int, int*, double*) -> int { throw 0; };
    double t = 0.0, p[3], r[3];
    const double q[3] = {1, 0, 0};
    EXPECT_NE(e->queryParameterAtPoint(q, &t), 0);
    EXPECT_NE(e->queryFacetPointAtParameter(0.5, p), 0);
    EXPECT_NE(e->queryInterpolatedPoint(0.5, nullptr, p, 0.0, nullptr, false, false), 0);
    double tangents[9];
    EXPECT_NE(e->computeFacetTangents(tangents, true, nullptr, false, false), 0);
    EXPECT_EQ(e->queryFacetRadii(r, 0.1), 0);  // a straight edge needs no points
}

TEST_F(EdgePolylineTest, SimplifiedFacets)
{
    IEdge* e = line(9.0, 9);
    double t0 = 0.0, t1 = 1.0, tol = 0.01;
    int count = 0;
    double* params = nullptr;
    double* points = nullptr;
    ASSERT_FALSE(e->querySimplifiedFacets(&t0, &t1, &tol, &count, &params, &points));
    ASSERT_EQ(count, 2);
    EXPECT_EQ(params[0], 0.0);
    EXPECT_EQ(params[1], 1.0);
    EXPECT_EQ(points[3], 9.0);
    SM_free(params);
    SM_free(points);

    // A part of the edge starts and ends at host points between facets.
    t0 = 0.25;
    t1 = 0.75;
    ASSERT_FALSE(e->querySimplifiedFacets(&t0, &t1, &tol, &count, &params, nullptr));
    ASSERT_EQ(count, 2);
    EXPECT_EQ(params[0], 0.25);
    EXPECT_EQ(params[1], 0.75);
    SM_free(params);

    // Below the smallest tolerance every facet point is handed out.
    tol = 1e-6;
    ASSERT_FALSE(e->querySimplifiedFacets(&t0, &t1, &tol, &count, &params, &points));
    EXPECT_EQ(count, 10);
    SM_free(params);
    SM_free(points);

    // An edge without length cannot be thinned: failure, nothing handed out.
    tol = 0.01;
    host.edge.on_queryLength = [](int) { return 0.0; };
    IEdge* flat = line(9.0, 9);
    host.edge.on_queryLength = [](int) { return 0.0; };
    params = nullptr;
    EXPECT_TRUE(flat->querySimplifiedFacets(&t0, &t1, &tol, &count, &params, nullptr));
    EXPECT_EQ(params, nullptr);
}

TEST_F(EdgePolylineTest, LinearOptionGivesChordPoints)
{
    IEdge* arc = quarterCircle();
    double* tangents = nullptr;
    EXPECT_EQ(arc->queryFacetTangents(&tangents), 0);
    EXPECT_EQ(tangents, nullptr);
    // Even with tangents at hand, only chord points come out.
    std::vector<double> t(15);
    ASSERT_EQ(arc->computeFacetTangents(t.data(), true, nullptr, false, false), 0);
    double x[3];
    ASSERT_EQ(arc->queryInterpolatedPoint(0.125, t.data(), x, 0.0, nullptr, false, false), 0);
    double chord[3];
    arc->queryFacetPointAtParameter(0.125, chord);
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(x[k], chord[k], 1e-12);
}

TEST_F(EdgePolylineTest, CubicPointsLieOnTheCircle)
{
    useCubics();
    IEdge* arc = quarterCircle();
    double* tangents = nullptr;
    ASSERT_EQ(arc->queryFacetTangents(&tangents), 0);
    ASSERT_NE(tangents, nullptr);
    // Interior tangents are the circle's.
    for (int i = 1; i < 4; ++i) {
        double a = kPi / 2 * i / 4;
        EXPECT_NEAR(tangents[3 * i], -std::sin(a), 1e-12);
        EXPECT_NEAR(tangents[3 * i + 1], std::cos(a), 1e-12);
    }
    double* again = nullptr;
    EXPECT_EQ(arc->queryFacetTangents(&again), 0);
    EXPECT_EQ(again, tangents);

    // Inside the second segment: the chord point lies inside the circle, the
    // cubic point on it (to well below the chord's sagitta).
    const double sagitta = 2.0 * (1.0 - std::cos(kPi / 16));
    double x[3], chord[3];
    ASSERT_EQ(arc->queryInterpolatedPoint(0.375, tangents, x, 0.0, nullptr, false, false), 0);
    arc->queryFacetPointAtParameter(0.375, chord);
    EXPECT_LT(std::hypot(chord[0], chord[1]), 2.0 - sagitta / 2);
    EXPECT_LT(std::fabs(std::hypot(x[0], x[1]) - 2.0), sagitta / 20);
}

TEST_F(EdgePolylineTest, CubicNeedsBuiltSegmentsAndACoarseMeshEdge)
{
    useCubics();
    IEdge* arc = quarterCircle();
    double chord[3], x[3];
    arc->queryFacetPointAtParameter(0.375, chord);

    // Tangents without segments built: the chord point, not stale data.
    std::vector<double> t(15);
    ASSERT_EQ(arc->computeFacetTangents(t.data(), false, nullptr, false, false), 0);
    ASSERT_EQ(arc->queryInterpolatedPoint(0.375, t.data(), x, 0.0, nullptr, false, false), 0);
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(x[k], chord[k]);

    // A mesh edge finer than twice the facet tolerance keeps chord points.
    ASSERT_EQ(arc->computeFacetTangents(t.data(), true, nullptr, false, false), 0);
    SizedMeshEdge fine(arc->queryAppId(), arc->queryFacetTolerance());
    ASSERT_TRUE(CAppWorkSpace::getInstance()->addMeshEdge(&fine));
    ASSERT_EQ(arc->queryInterpolatedPoint(0.375, t.data(), x, 0.0, nullptr, false, false), 0);
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(x[k], chord[k]);
    CAppWorkSpace::getInstance()->clear();
}

// The size limit's factor is read once per process: this test runs in a
// process of its own (as every test here), so it sees the switch set.
TEST_F(EdgePolylineTest, TwoDInferLowersTheSizeLimit)
{
    setenv("QOR_ENABLE_2D_INFER", "1", 1);
    useCubics();
    IEdge* arc = quarterCircle();
    std::vector<double> t(15);
    ASSERT_EQ(arc->computeFacetTangents(t.data(), true, nullptr, false, false), 0);
    // A size of one facet tolerance is too fine only for the factor 2.01.
    SizedMeshEdge sized(arc->queryAppId(), arc->queryFacetTolerance());
    ASSERT_TRUE(CAppWorkSpace::getInstance()->addMeshEdge(&sized));
    double x[3], chord[3];
    arc->queryFacetPointAtParameter(0.375, chord);
    ASSERT_EQ(arc->queryInterpolatedPoint(0.375, t.data(), x, 0.0, nullptr, false, false), 0);
    EXPECT_GT(std::hypot(x[0], x[1]), std::hypot(chord[0], chord[1]) + 1e-6);
    CAppWorkSpace::getInstance()->clear();
    unsetenv("QOR_ENABLE_2D_INFER");
}

// A host edge of the box between its two faces, each face with a map over
// the reference tessellation (nodes, (u,v), face normals).
TEST_F(EdgePolylineTest, TangentsFromTheNormalsOfTwoHostFaces)
{
    use(qorhost::ReferenceGeometry::boxVolume());
    IVolume* box = factory().createVolume(model.volumes()[0].id);
    ASSERT_NE(box, nullptr);
    std::vector<std::unique_ptr<NodeMap>> maps;
    std::vector<std::unique_ptr<MapFace>> faces;
    for (const auto& f : model.faces()) {
        auto& map = maps.emplace_back(std::make_unique<NodeMap>());
        for (size_t i = 0; i < f.nodes.size(); ++i)
            map->nodes.push_back({f.nodes[i], f.xyz[i], f.uv[i], {f.normals[i]}});
        faces.push_back(std::make_unique<MapFace>(f.id, map.get()));
        ASSERT_TRUE(CAppWorkSpace::getInstance()->addMeshFace(faces.back().get()));
    }
    // The first edge runs along x at y = z = 0, between faces z = 0 and y = 0.
    IEdge* edge = CAppWorkSpace::getInstance()->findEdge(model.edges()[0].id);
    ASSERT_NE(edge, nullptr);
    ASSERT_EQ(edge->queryNumFaces(), 2);
    const int n = edge->queryNumFacetPoints();
    ASSERT_EQ(n, 3);

    // One host face with two nearly parallel normals at a node still counts.
    for (auto& node : maps[0]->nodes)
        node.normals.push_back({0.0, 0.01, -1.0});
    std::vector<double> t(3 * n);
    EXPECT_EQ(edge->queryFacetTangentsFromFaces(t.data()), 0);
    for (int i = 0; i < n; ++i) {
        EXPECT_NEAR(t[3 * i], 1.0, 1e-12) << i;
        EXPECT_NEAR(t[3 * i + 1], 0.0, 1e-12) << i;
    }

    // The facet points on the face z = 0 with their map node ids.
    std::vector<double> uv(2 * n);
    std::vector<int> ids(n);
    MapFace* bottom = faces[0].get();
    ASSERT_EQ(edge->queryFacetPointsOnFace(bottom, uv.data(), false, false, ids.data()), n);
    std::vector<int> facetIds(n);
    edge->queryFacetPointIds(facetIds.data());
    EXPECT_EQ(ids, facetIds);
    EXPECT_NEAR(edge->queryLengthOnFace(bottom), 2.0, 1e-12);
    CAppWorkSpace::getInstance()->clear();
}

// Whether an arc counts as straight depends on its turn, not on the unit: a
// radius of 2000 over a length of 400 is curved, over a length of 0.2 it is not,
// at every scale.
TEST_F(EdgePolylineTest, MeanRadiusIsTheSameInEveryUnit)
{
    struct Case {
        double radius, angle;
        bool curved;
    };
    const Case cases[] = {{2.0, kPi / 2, true}, {2000.0, 0.2, true}, {2000.0, 1e-4, false}};
    for (double scale : {1e-6, 1e-3, 1.0, 1e3, 1e6}) {
        for (const Case& c : cases) {
            const double r = c.radius * scale;
            int a = model.addVertex(r, 0, 0);
            int b = model.addVertex(r * std::cos(c.angle), r * std::sin(c.angle), 0);
            IEdge* arc = install(model.addArc(a, b, {0, 0, 0}, {0, 0, 1}, c.angle, 5));
            ASSERT_NE(arc, nullptr);
            SCOPED_TRACE(testing::Message() << "scale " << scale << " radius " << c.radius << " angle " << c.angle);
            if (c.curved)
                EXPECT_NEAR(arc->queryMeanRadius(), r, 1e-6 * r);
            else
                EXPECT_EQ(arc->queryMeanRadius(), 0.0);
        }
    }
}
