// Whether a face's loop splits into four sides for a mapped mesh: the quick
// refusals, the corner census, the corner finders and the side check; the
// loop points and corner angles behind it.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

#include "CNodeVariants.h"
#include "CUtilMeshFace.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "MapCornerFaceTestBase.h"
#include "MeshEdgeAdapter.h"
#include "MeshFaceAdapter.h"

using qorhost::ReferenceGeometry;

namespace {

// ---- a face that answers only the quick refusals

class QuickEdge : public qorhost::MeshEdgeAdapter {
public:
    QuickEdge(bool scar, std::vector<int> kinds) : m_bScar(scar)
    {
        for (int kind : kinds) {
            points.push_back(std::make_unique<ASoftPointData>(static_cast<int>(points.size()) + 1));
            points.back()->setKind(kind);
        }
    }
    int queryId() const override { return 1; }
    int queryAppId() const override { return 1; }
    bool isNodeSharingSlave() override { return m_bScar; }
    int queryNumSoftPoints() override { return static_cast<int>(points.size()); }
    int getSoftPoints(ISoftPoint** out) override
    {
        for (size_t i = 0; i < points.size(); ++i)
            out[i] = points[i].get();
        return static_cast<int>(points.size());
    }
    std::vector<std::unique_ptr<ASoftPointData>> points;

private:
    bool m_bScar;
};

// Any geometry question (queryGeomFace) is left to the base and fails with
// code 3: the refusals must come without it.
class QuickFace : public qorhost::MeshFaceAdapter {
public:
    int queryId() const override { return 9; }
    int queryAppId() const override { return 9; }
    bool isVirtual() override { return virtualFace; }
    int queryNumLoops() override { return loops; }
    int isSeamFace() override { return 0; }
    int queryNumEdges() override { return static_cast<int>(edges.size()); }
    int getEdges(IMeshEdge** out) override
    {
        for (size_t i = 0; i < edges.size(); ++i)
            out[i] = edges[i].get();
        return static_cast<int>(edges.size());
    }
    void getEdgeVector(std::vector<IMeshEdge*>& out) override
    {
        out.clear();
        for (auto& e : edges)
            out.push_back(e.get());
    }
    bool virtualFace = false;
    int loops = 1;
    std::vector<std::unique_ptr<QuickEdge>> edges;
};

}  // namespace

TEST(MapMeshableQuickRefusals, NoGeometryWorkForVirtualTwoLoopsScarOrKind7)
{
    double limits[2] = {30, 150};
    struct Case {
        const char* name;
        bool virtualFace;
        int loops;
        bool scar;
        std::vector<int> kinds;
    };
    const Case cases[] = {
        {"virtual face", true, 1, false, {}},
        {"two loops", false, 2, false, {}},
        {"scar edge", false, 1, true, {}},
        {"kind-7 soft point", false, 1, false, {5, 7}},
    };
    for (const Case& c : cases) {
        QuickFace face;
        face.virtualFace = c.virtualFace;
        face.loops = c.loops;
        face.edges.push_back(std::make_unique<QuickEdge>(false, std::vector<int>{}));
        face.edges.push_back(std::make_unique<QuickEdge>(c.scar, c.kinds));
        EXPECT_FALSE(CUtilMeshFace::isFaceMapMeshable(&face, limits, 1, 2.0)) << c.name;
    }
    // Past the refusals the geometry face is asked (not answered here).
    QuickFace plain;
    plain.edges.push_back(std::make_unique<QuickEdge>(false, std::vector<int>{5}));
    EXPECT_THROW(CUtilMeshFace::isFaceMapMeshable(&plain, limits, 1, 2.0), TYX::CaeQor::Error);
}

TEST(MapMeshableQuickRefusals, Kind7SoftPointOnAnyEdge)
{
    struct Case {
        std::vector<int> first, second;
        bool answer;
    };
    const Case cases[] = {{{}, {}, false}, {{5, 6}, {8}, false}, {{}, {7}, true}, {{7}, {}, true}};
    for (const Case& c : cases) {
        QuickFace face;
        face.edges.push_back(std::make_unique<QuickEdge>(false, c.first));
        face.edges.push_back(std::make_unique<QuickEdge>(false, c.second));
        EXPECT_EQ(CUtilMeshFace::hasKind7EdgeSoftPoint(&face), c.answer);
    }
}

// ---- faces of the reference host

class MapMeshability : public MapCornerFaceTestBase {};

TEST_F(MapMeshability, ShapesAndSideRatios)
{
    struct Case {
        const char* name;
        std::vector<std::array<double, 2>> corners;
        double limits[2];
        int checkSides;
        double ratio;
        bool answer;
    };
    // Polygons by their corner angles (the census is what decides these).
    const auto census4 = polygonWithAngles({30, 100, 80, 150}, {3, 1});
    // Six vertices: 30 (two sharp), 100, 80 and 90 (three right) and two of
    // 210 that count nothing: five in all.  The corner finder alone would
    // take the four of 30 to 100 degrees.
    const auto census6 = polygonWithAngles({30, 100, 80, 90, 210, 210}, {2, 3, 1, 1});
    const Case cases[] = {
        {"unit square", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {30, 150}, 0, 0.0, true},
        // The side check compares opposite sides: a rectangle's are equal
        // whatever its proportions.
        {"1 x 1.9, ratio 2", {{0, 0}, {1, 0}, {1, 1.9}, {0, 1.9}}, {30, 150}, 1, 2.0, true},
        {"1 x 2.1, ratio 2", {{0, 0}, {1, 0}, {1, 2.1}, {0, 2.1}}, {30, 150}, 1, 2.0, true},
        // Trapezoids: bottom 1.9 or 2.1 against a top of 1.
        {"bottom 1.9, top 1, ratio 2", {{0, 0}, {1.9, 0}, {1.45, 1}, {0.45, 1}}, {30, 150}, 1, 2.0, true},
        {"bottom 2.1, top 1, ratio 2", {{0, 0}, {2.1, 0}, {1.55, 1}, {0.55, 1}}, {30, 150}, 1, 2.0, false},
        {"bottom 2.1, top 1, no side check", {{0, 0}, {2.1, 0}, {1.55, 1}, {0.55, 1}}, {30, 150}, 0, 2.0, true},
        {"L (a 270-degree vertex)", {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}, {30, 150}, 0, 0.0, false},
        {"triangle", {{0, 0}, {2, 0}, {0, 2}}, {30, 150}, 0, 0.0, false},
        {"angles 30, 100, 80, 150", census4, {20, 160}, 0, 0.0, true},
        {"angles 30, 100, 80, 90, 210, 210", census6, {20, 160}, 0, 0.0, false},
        // A 60-degree vertex beside a segment shorter than the length
        // tolerance zeroes every angle (all bad); a longer one does not.
        {"60 degrees beside a 0.0006 edge", {{0, 0}, {0.0006, 0}, {2, 0}, {3, 1.732}, {1, 1.732}}, {30, 150}, 0, 0.0,
         false},
        {"60 degrees beside a 0.5 edge", {{0, 0}, {0.5, 0}, {2, 0}, {3, 1.732}, {1, 1.732}}, {30, 150}, 0, 0.0, true},
        {"pentagon: five corners found", {{0, 0}, {2, 0}, {2, 1}, {1, 1.3}, {0, 1}}, {30, 170}, 0, 0.0, false},
    };
    for (const Case& c : cases) {
        restart();
        IMeshFace* face = polygonFace(c.corners, 2);
        ASSERT_NE(face, nullptr) << c.name;
        double limits[2] = {c.limits[0], c.limits[1]};
        EXPECT_EQ(CUtilMeshFace::isFaceMapMeshable(face, limits, c.checkSides, c.ratio), c.answer) << c.name;
    }
}

TEST_F(MapMeshability, PlateWithHoleHasTwoLoops)
{
    IMeshFace* face = faceOf(ReferenceGeometry::squarePlateWithSquareHole());
    ASSERT_NE(face, nullptr);
    double limits[2] = {30, 150};
    EXPECT_FALSE(CUtilMeshFace::isFaceMapMeshable(face, limits, 0, 0.0));
}

TEST_F(MapMeshability, QuarterCylinderByItsVertices)
{
    IMeshFace* face = quarterCylinderFace();
    ASSERT_NE(face, nullptr);
    double limits[2] = {30, 150};
    EXPECT_TRUE(CUtilMeshFace::isFaceMapMeshable(face, limits, 1, 2.0));
    // Sides pi, 3, pi, 3: opposite sides equal, ratio 1 (above 0.5).
    EXPECT_FALSE(CUtilMeshFace::isFaceMapMeshable(face, limits, 1, 0.5));
}

TEST_F(MapMeshability, LoopCornerAnglesOfAPlanarFace)
{
    IMeshFace* face = polygonFace({{0, 0}, {2, 0}, {2, 1}, {0, 1}}, 3);
    ASSERT_NE(face, nullptr);
    const int m = face->queryGeomFace()->queryNumFacetNodes();
    ASSERT_GT(m, 0);
    const size_t size = 2 * static_cast<size_t>(m);
    std::vector<int> ids(size);
    std::vector<double> u(size), v(size), x(size), y(size), z(size), angles(size, -1.0);
    std::vector<IMeshVertex*> vertices(size, nullptr);
    int n = m, numVertices = 0;
    ASSERT_EQ(CUtilMeshFace::getLoopCornerAngles(face, &n, ids.data(), u.data(), v.data(), x.data(), y.data(),
                                                 z.data(), angles.data(), &numVertices, vertices.data()),
              0);
    EXPECT_EQ(n, 12);  // three segments a side
    ASSERT_EQ(numVertices, 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(angles[static_cast<size_t>(i)], 90.0, 1e-9) << i;
        EXPECT_NE(vertices[static_cast<size_t>(i)], nullptr) << i;
    }
    // Too small a hint for the loop's points: refused, nothing written past
    // the room the hint gives.
    n = 1;
    std::vector<int> few(2, -1);
    EXPECT_EQ(CUtilMeshFace::getLoopCornerAngles(face, &n, few.data(), u.data(), v.data(), x.data(), y.data(),
                                                 z.data(), nullptr, &numVertices, nullptr),
              1);
    EXPECT_EQ(n, 0);
}

TEST_F(MapMeshability, LoopCornerAnglesOfACylinderAreItsVertices)
{
    IMeshFace* face = quarterCylinderFace();
    ASSERT_NE(face, nullptr);
    const int m = face->queryGeomFace()->queryNumFacetNodes();
    const size_t size = 2 * static_cast<size_t>(m);
    std::vector<int> ids(size);
    std::vector<double> u(size), v(size), x(size), y(size), z(size), angles(size, -1.0);
    std::vector<IMeshVertex*> vertices(size, nullptr);
    int n = m, numVertices = 0;
    ASSERT_EQ(CUtilMeshFace::getLoopCornerAngles(face, &n, ids.data(), u.data(), v.data(), x.data(), y.data(),
                                                 z.data(), angles.data(), &numVertices, vertices.data()),
              0);
    ASSERT_EQ(n, 4);
    ASSERT_EQ(numVertices, 4);
    const double pi = kPi;
    const double expectedUV[4][2] = {{0, 0}, {pi, 0}, {pi, 3}, {0, 3}};
    const double expectedXYZ[4][3] = {{2, 0, 0}, {0, 2, 0}, {0, 2, 3}, {2, 0, 3}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(ids[static_cast<size_t>(i)], i);
        EXPECT_NEAR(angles[static_cast<size_t>(i)], 90.0, 1e-6) << i;
        EXPECT_NEAR(u[static_cast<size_t>(i)], expectedUV[i][0], 1e-9) << i;
        EXPECT_NEAR(v[static_cast<size_t>(i)], expectedUV[i][1], 1e-9) << i;
        EXPECT_NEAR(x[static_cast<size_t>(i)], expectedXYZ[i][0], 1e-9) << i;
        EXPECT_NEAR(y[static_cast<size_t>(i)], expectedXYZ[i][1], 1e-9) << i;
        EXPECT_NEAR(z[static_cast<size_t>(i)], expectedXYZ[i][2], 1e-9) << i;
    }
}

TEST_F(MapMeshability, AdjacentMapMeshableFillet)
{
    // Two unit squares side by side sharing the edge x = 1.
    ReferenceGeometry g;
    const int a = g.addVertex(0, 0, 0), b = g.addVertex(1, 0, 0), c = g.addVertex(1, 1, 0), d = g.addVertex(0, 1, 0);
    const int e = g.addVertex(2, 0, 0), f = g.addVertex(2, 1, 0);
    const int ab = g.addLine(a, b, 2), bc = g.addLine(b, c, 2), cd = g.addLine(c, d, 2), da = g.addLine(d, a, 2);
    const int be = g.addLine(b, e, 2), ef = g.addLine(e, f, 2), fc = g.addLine(f, c, 2);
    g.addPlanarFace({{{ab, 1}, {bc, 1}, {cd, 1}, {da, 1}}});
    g.addPlanarFace({{{be, 1}, {ef, 1}, {fc, 1}, {bc, -1}}});
    IMeshFace* left = faceOf(std::move(g));
    ASSERT_NE(left, nullptr);
    IMeshFace* right = factory().getMeshSurface(model.faces()[1].id, 0, 0);
    ASSERT_NE(right, nullptr);
    ITriangleMap* map = qorhost::facadeFromFacets(model.faces()[1], model.faces()[1].id);
    right->setLoadedTriangleMap(map);
    right->setTriangleMap(map);

    EXPECT_FALSE(CUtilMeshFace::hasAdjacentMapMeshableFillet(left, false));  // no fillet yet
    right->setFillet(1);
    EXPECT_TRUE(CUtilMeshFace::hasAdjacentMapMeshableFillet(left, false));
    // A neighbour flagged for a mesh reset counts only when asked for.
    right->setDecompositionMark();
    EXPECT_FALSE(CUtilMeshFace::hasAdjacentMapMeshableFillet(left, false));
    EXPECT_TRUE(CUtilMeshFace::hasAdjacentMapMeshableFillet(left, true));
    // A bead face does not count.
    right->setBead();
    EXPECT_FALSE(CUtilMeshFace::hasAdjacentMapMeshableFillet(left, true));
}
