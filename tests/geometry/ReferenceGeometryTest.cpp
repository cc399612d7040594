// Consistency of the reference host's geometry models: closed loops,
// tessellations that match their edges, areas, parameters and the answers
// the installed supports give.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>

#include "ReferenceGeometry.h"
#include "ReferenceHost.h"

using qorhost::Point3;
using qorhost::ReferenceGeometry;

namespace {

constexpr double kPi = 3.14159265358979323846;

struct ModelCase {
    const char* name;
    ReferenceGeometry (*make)();
    std::vector<double> areas;    // per face
    std::vector<double> uvAreas;  // per face, in the face's (u, v) plane
};

double polygonCircleArea(double r, int n) { return 0.5 * n * r * r * std::sin(2.0 * kPi / n); }

const std::vector<ModelCase>& modelCases()
{
    static const std::vector<ModelCase> cases = {
        {"unitSquare", &ReferenceGeometry::unitSquare, {1.0}, {1.0}},
        {"squareHole", &ReferenceGeometry::squarePlateWithSquareHole, {84.0}, {84.0}},
        {"circleHole", &ReferenceGeometry::plateWithCircularHole, {100.0 - polygonCircleArea(2.0, 24)},
         {100.0 - polygonCircleArea(2.0, 24)}},
        {"lShape", &ReferenceGeometry::lShapedPlate, {3.0}, {3.0}},
        // The cylinder side unrolls to the 2 pi r by h rectangle.
        {"cylinder", &ReferenceGeometry::cylinderSide, {16 * 2.0 * std::sin(kPi / 16) * 2.0}, {2.0 * kPi * 2.0}},
        {"box", &ReferenceGeometry::boxVolume, {6, 6, 8, 8, 12, 12}, {6, 6, 8, 8, 12, 12}},
    };
    return cases;
}

void PrintTo(const ModelCase& c, std::ostream* os) { *os << c.name; }

class ReferenceModel : public ::testing::TestWithParam<ModelCase> {};

Point3 diff(const Point3& a, const Point3& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
double length(const Point3& a) { return std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]); }

TEST_P(ReferenceModel, LoopsAreClosedChainsOfEdges)
{
    const ReferenceGeometry g = GetParam().make();
    for (const auto& f : g.faces()) {
        for (const auto& l : f.loops) {
            ASSERT_FALSE(l.edges.empty());
            for (size_t i = 0; i < l.edges.size(); ++i) {
                const auto* e = g.edge(l.edges[i]);
                const auto* next = g.edge(l.edges[(i + 1) % l.edges.size()]);
                ASSERT_TRUE(e && next);
                const int end = l.senses[i] > 0 ? e->v[1] : e->v[0];
                const int start = l.senses[(i + 1) % l.edges.size()] > 0 ? next->v[0] : next->v[1];
                EXPECT_EQ(end, start) << "face " << f.id << " loop " << l.id << " at " << i;
            }
        }
    }
}

TEST_P(ReferenceModel, FacetsMatchTheEdgesAndCoverTheFace)
{
    const ReferenceGeometry g = GetParam().make();
    ASSERT_EQ(g.faces().size(), GetParam().areas.size());
    for (size_t fi = 0; fi < g.faces().size(); ++fi) {
        const auto& f = g.faces()[fi];
        EXPECT_NEAR(g.facetArea(f.id), GetParam().areas[fi], 1e-9) << "face " << f.id;

        // A node that repeats an earlier node's point (a seam node at
        // u = 2 pi r) stands for that node: the facets close up in space.
        std::map<Point3, int> firstAtPoint;
        std::map<int, int> spatial;
        for (size_t i = 0; i < f.nodes.size(); ++i)
            spatial[f.nodes[i]] = firstAtPoint.emplace(f.xyz[i], f.nodes[i]).first->second;
        // How often each undirected facet side is used.
        std::map<std::pair<int, int>, int> sides;
        for (const auto& t : f.facets)
            for (int k = 0; k < 3; ++k) {
                const int a = spatial[t[k]], b = spatial[t[(k + 1) % 3]];
                ++sides[{std::min(a, b), std::max(a, b)}];
            }
        // Edge segments: once on the boundary, twice on a seam.
        std::map<int, int> uses;
        for (const auto& l : f.loops)
            for (int e : l.edges)
                ++uses[e];
        std::set<std::pair<int, int>> edgeSides;
        for (const auto& [id, count] : uses) {
            const auto* e = g.edge(id);
            for (size_t i = 0; i + 1 < e->nodes.size(); ++i) {
                const std::pair<int, int> s{std::min(e->nodes[i], e->nodes[i + 1]),
                                            std::max(e->nodes[i], e->nodes[i + 1])};
                edgeSides.insert(s);
                EXPECT_EQ(sides[s], count == 1 ? 1 : 2) << "edge " << id << " segment " << i;
            }
            for (int node : e->nodes)
                EXPECT_NE(std::find(f.nodes.begin(), f.nodes.end(), node), f.nodes.end());
        }
        // Every other side is shared by two facets: the tessellation is closed
        // off by the loops.
        for (const auto& [s, count] : sides) {
            EXPECT_TRUE(count == 2 || (count == 1 && edgeSides.count(s)))
                << "face " << f.id << " side " << s.first << "-" << s.second;
        }
        // Facets turn about the face normal, and node coordinates agree with
        // the model's nodes.
        for (const auto& t : f.facets) {
            Point3 p[3];
            Point3 normal{};
            for (int k = 0; k < 3; ++k) {
                const size_t pos = static_cast<size_t>(
                    std::find(f.nodes.begin(), f.nodes.end(), t[k]) - f.nodes.begin());
                ASSERT_LT(pos, f.nodes.size());
                p[k] = f.xyz[pos];
                EXPECT_EQ(p[k], *g.node(t[k]));
                normal = f.normals[pos];
            }
            const Point3 u = diff(p[1], p[0]), v = diff(p[2], p[0]);
            const Point3 n{u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2],
                           u[0] * v[1] - u[1] * v[0]};
            EXPECT_GT(n[0] * normal[0] + n[1] * normal[1] + n[2] * normal[2], 0.0);
        }
    }
}

TEST_P(ReferenceModel, EdgeParametersAndPointsAgree)
{
    const ReferenceGeometry g = GetParam().make();
    for (const auto& e : g.edges()) {
        const int n = g.edgeNumFacetPoints(e.id);
        ASSERT_GE(n, 2);
        std::vector<double> t(static_cast<size_t>(n)), xyz(3 * static_cast<size_t>(n));
        std::vector<int> ids(static_cast<size_t>(n));
        ASSERT_EQ(g.edgeFacetParameters(e.id, t.data()), n);
        ASSERT_EQ(g.edgeFacetPoints(e.id, ids.data(), xyz.data()), n);
        EXPECT_EQ(ids.front(), g.vertex(e.v[0])->node);
        EXPECT_EQ(ids.back(), g.vertex(e.v[1])->node);
        EXPECT_DOUBLE_EQ(t.front(), 0.0);
        EXPECT_DOUBLE_EQ(t.back(), 1.0);
        double polyline = 0.0;
        for (int i = 0; i < n; ++i) {
            double p[3], back = -1.0;
            ASSERT_EQ(g.edgePointAtParameter(e.id, t[i], p), 0);
            for (int k = 0; k < 3; ++k)
                EXPECT_NEAR(p[k], xyz[3 * i + k], 1e-12);
            ASSERT_EQ(g.edgeParameterAtPoint(e.id, p, &back), 0);
            // The start of a closed edge is also its end.
            if (!(e.v[0] == e.v[1] && i == n - 1)) {
                EXPECT_NEAR(back, t[i], 1e-12);
            }
            if (i > 0)
                polyline += length(diff(Point3{xyz[3 * i], xyz[3 * i + 1], xyz[3 * i + 2]},
                                        Point3{xyz[3 * i - 3], xyz[3 * i - 2], xyz[3 * i - 1]}));
        }
        // The exact length is at least the chord length; straight edges
        // have no facet tolerance and no curvature.
        EXPECT_GE(g.edgeLength(e.id) + 1e-12, polyline);
        double radius = 0.0, k[3] = {1, 1, 1};
        ASSERT_EQ(g.edgeRadiusOfCurvature(e.id, 0.5, &radius), 0);
        ASSERT_EQ(g.edgeCurvatureVector(e.id, 0.5, k), 0);
        if (e.arc) {
            EXPECT_DOUBLE_EQ(radius, e.radius);
            EXPECT_NEAR(length({k[0], k[1], k[2]}), 1.0 / e.radius, 1e-12);
            EXPECT_GT(g.edgeFacetTolerance(e.id), 0.0);
        } else {
            EXPECT_EQ(radius, 1e30);
            EXPECT_EQ(length({k[0], k[1], k[2]}), 0.0);
            EXPECT_EQ(g.edgeFacetTolerance(e.id), 0.0);
            EXPECT_NEAR(g.edgeLength(e.id), polyline, 1e-12);
        }
    }
}

// Every facet turns counter-clockwise in the face's (u, v) plane, as it does
// about the face normal in space, and the facets cover the face's (u, v)
// domain once: a facet folded across a seam would fail both.
TEST_P(ReferenceModel, ParameterFacetsAreOrientedAndCoverTheDomain)
{
    const ReferenceGeometry g = GetParam().make();
    ASSERT_EQ(g.faces().size(), GetParam().uvAreas.size());
    for (size_t fi = 0; fi < g.faces().size(); ++fi) {
        const auto& f = g.faces()[fi];
        std::map<int, size_t> position;
        for (size_t i = 0; i < f.nodes.size(); ++i)
            EXPECT_TRUE(position.emplace(f.nodes[i], i).second) << "face " << f.id << " node " << f.nodes[i];
        double total = 0.0;
        int inverted = 0;
        for (const auto& t : f.facets) {
            const auto& a = f.uv[position.at(t[0])];
            const auto& b = f.uv[position.at(t[1])];
            const auto& c = f.uv[position.at(t[2])];
            const double area = 0.5 * ((b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0]));
            inverted += area <= 0.0;
            total += area;
        }
        EXPECT_EQ(inverted, 0) << "face " << f.id << " of " << f.facets.size() << " facets";
        EXPECT_NEAR(total, GetParam().uvAreas[fi], 1e-9) << "face " << f.id;
    }
}

INSTANTIATE_TEST_SUITE_P(Models, ReferenceModel, ::testing::ValuesIn(modelCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ReferenceGeometry, BoxIsClosed)
{
    const ReferenceGeometry g = ReferenceGeometry::boxVolume();
    ASSERT_EQ(g.volumes().size(), 1u);
    EXPECT_EQ(g.volumeNumFaces(g.volumes()[0].id), 6);
    // Every edge is used by two faces in opposite senses.
    std::map<int, int> senseSum, count;
    for (const auto& f : g.faces())
        for (const auto& l : f.loops)
            for (size_t i = 0; i < l.edges.size(); ++i) {
                senseSum[l.edges[i]] += l.senses[i];
                ++count[l.edges[i]];
            }
    EXPECT_EQ(count.size(), 12u);
    for (const auto& [e, n] : count) {
        EXPECT_EQ(n, 2) << e;
        EXPECT_EQ(senseSum[e], 0) << e;
    }
    EXPECT_EQ(g.vertices().size(), 8u);
}

TEST(ReferenceGeometry, CylinderSeamLoopAndPeriodicity)
{
    const ReferenceGeometry g = ReferenceGeometry::cylinderSide();
    ASSERT_EQ(g.faces().size(), 1u);
    const auto& f = g.faces()[0];
    EXPECT_TRUE(g.facePeriodic(f.id));
    ASSERT_EQ(f.loops.size(), 1u);
    const auto& l = f.loops[0];
    ASSERT_EQ(l.edges.size(), 4u);
    EXPECT_EQ(l.edges[1], l.edges[3]);
    EXPECT_EQ(l.senses[1], -l.senses[3]);
    // The circles are closed edges with one vertex: first and last facet
    // points are the same node.
    const auto* bottom = g.edge(l.edges[0]);
    EXPECT_EQ(bottom->v[0], bottom->v[1]);
    EXPECT_EQ(bottom->nodes.front(), bottom->nodes.back());
    EXPECT_NEAR(g.edgeLength(bottom->id), 2.0 * kPi, 1e-12);
    // Principal curvature 1 / radius across the axis.
    const int n = g.faceNumFacetNodes(f.id);
    std::vector<double> k1(n), k2(n), d1(3 * n), d2(3 * n);
    std::vector<int> ids(n);
    EXPECT_EQ(g.faceFacetNodeCurvatures(f.id, ids.data(), nullptr, nullptr, k1.data(), k2.data(),
                                        d1.data(), d2.data()),
              n);
    EXPECT_DOUBLE_EQ(k1[0], 1.0);
    EXPECT_DOUBLE_EQ(k2[0], 0.0);
}

TEST(ReferenceGeometry, InstalledSupportsAnswerFromTheModel)
{
    const ReferenceGeometry g = ReferenceGeometry::plateWithCircularHole();
    qorhost::ReferenceHost host;
    g.install(host);
    TYX::CaeQor::IFaceSupport& face = host.face;
    TYX::CaeQor::IEdgeSupport& edge = host.edge;
    TYX::CaeQor::IVertexSupport& vertex = host.vertex;

    const int f = g.faces()[0].id;
    EXPECT_EQ(face.queryUserId(f), f + ReferenceGeometry::kUserIdOffset);
    EXPECT_EQ(face.queryNumLoops(f), 2);
    int loops[2] = {0, 0};
    ASSERT_EQ(face.queryLoopIds(f, loops), 2);
    EXPECT_EQ(face.queryNumLoopEdges(f), 5);
    int edges[4], senses[4];
    ASSERT_EQ(face.queryLoopEdges(f, loops[1], edges, senses), 1);
    EXPECT_EQ(senses[0], -1);
    EXPECT_EQ(edge.queryEdgeType(edges[0]), 1);
    EXPECT_EQ(edge.queryNumFacetPoints(edges[0]), 25);
    int ends[2] = {0, 0};
    ASSERT_EQ(edge.queryEndVertices(edges[0], ends), 0);
    EXPECT_EQ(ends[0], ends[1]);
    double p[3];
    vertex.queryCoordinates(ends[0], p);
    EXPECT_EQ(p[0], 7.0);
    EXPECT_EQ(vertex.queryUserId(ends[0]), ends[0] + ReferenceGeometry::kUserIdOffset);
    EXPECT_TRUE(face.queryHasFacets(f));
    EXPECT_TRUE(face.queryHasFacetParameters(f));
    EXPECT_EQ(face.querySurfaceType(f), 1);

    // The facet mesh: first the normal count, then the facets as node ids,
    // their corner labels into the normals, and the normals.
    int count = 0;
    const int facets = face.queryFacetMesh(f, nullptr, nullptr, &count, nullptr, -1);
    EXPECT_EQ(count, face.queryNumFacetNodes(f));
    EXPECT_EQ(facets, face.queryNumFacets(f));
    std::vector<int> tri(3 * facets), labels(3 * facets), plain(3 * facets);
    std::vector<double> normals(3 * count);
    face.queryFacetMesh(f, tri.data(), labels.data(), &count, normals.data(), -1);
    face.queryFacets(f, plain.data());
    EXPECT_EQ(tri, plain);
    std::vector<int> ids(count);
    std::vector<double> nodeNormals(3 * count);
    face.queryFacetNodes(f, ids.data(), nullptr, nullptr, nodeNormals.data());
    EXPECT_EQ(normals, nodeNormals);
    for (size_t k = 0; k < tri.size(); ++k) {
        ASSERT_TRUE(labels[k] >= 0 && labels[k] < count);
        EXPECT_EQ(ids[labels[k]], tri[k]);  // a corner's label names its node's normal
    }
    EXPECT_EQ(host.face.calls("queryFacetMesh"), 2);

    // Unknown ids answer failures.
    EXPECT_EQ(face.queryNumLoops(999), -1);
    EXPECT_EQ(edge.queryLength(999), -1.0);
    EXPECT_EQ(host.volume.queryNumFaces(999), -1);
}

}  // namespace
