// Sharp edges, end normals, seam gaps, projection on edge facets, volume
// tessellation and tangents from face normals, over synthetic faces.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "CAppWorkSpace.h"
#include "CFeWorkSpace.h"
#include "CRepairEdge.h"
#include "CRepairFace.h"
#include "SyntheticGeometry.h"
#include "geomEdgeHelpers.h"

namespace {

using Normal = std::array<double, 3>;

// A straight repair edge from (0,0,0) to (1,0,0) with its faces, each with a
// one-normal map at the edge's two facet nodes.
class EdgeBetweenFaces : public ::testing::Test {
protected:
    // The faces registered below are this test's: the registry goes with
    // them (it outlives a database that was never made).
    void TearDown() override
    {
        CFeWorkSpace::deleteInstance();
        CAppWorkSpace::deleteInstance();
    }

    void addFace(int id, Normal normal)
    {
        auto& f = faces.emplace_back(std::make_unique<CRepairFace>(id));
        auto& m = maps.emplace_back(std::make_unique<NodeMap>());
        m->nodes = {{1, {0, 0, 0}, {0, 0}, {normal}}, {2, {1, 0, 0}, {1, 0}, {normal}}};
        auto& mf = meshFaces.emplace_back(std::make_unique<MapFace>(id, m.get(), f.get()));
        CAppWorkSpace::getInstance()->addMeshFace(mf.get());
        f->addEdge(&edge);
    }

    PointVertex a{1, 0, 0, 0}, b{2, 1, 0, 0};
    CRepairEdge edge{90, &a, &b};
    std::vector<std::unique_ptr<CRepairFace>> faces;
    std::vector<std::unique_ptr<NodeMap>> maps;
    std::vector<std::unique_ptr<MapFace>> meshFaces;
};

}  // namespace

TEST_F(EdgeBetweenFaces, SharpnessFromFaceNormals)
{
    EXPECT_FALSE(geomEdgeIsSharp(&edge));  // no face
    addFace(301, {0, 0, 1});
    EXPECT_FALSE(geomEdgeIsSharp(&edge));  // one face
    addFace(302, {0, 0, 1});
    EXPECT_FALSE(geomEdgeIsSharp(&edge));  // coplanar
    double cosine = 0.0;
    EXPECT_TRUE(geomEdgeEndNormalsCosine(&edge, &cosine));
    EXPECT_NEAR(cosine, 1.0, 1e-15);

    maps[1]->nodes[0].normals = {{0, 1, 0}};
    maps[1]->nodes[1].normals = {{0, 1, 0}};
    EXPECT_TRUE(geomEdgeIsSharp(&edge));  // right angle
    EXPECT_FALSE(geomEdgeEndNormalsCosine(&edge, &cosine));
    EXPECT_EQ(cosine, 1.0);

    maps[1]->nodes[0].normals = {{0, 0, -1}};
    maps[1]->nodes[1].normals = {{0, 0, -1}};
    EXPECT_TRUE(geomEdgeIsSharp(&edge));  // opposite normals

    addFace(303, {0, 0, 1});
    EXPECT_TRUE(geomEdgeIsSharp(&edge));  // three faces
}

TEST_F(EdgeBetweenFaces, TangentsFromFaceNormals)
{
    double t[6];
    EXPECT_EQ(edge.queryFacetTangentsFromFaces(t), 1);  // fewer than two faces
    addFace(301, {0, 0, 1});
    addFace(302, {0, 1, 0});
    // The normals' cross product (-1, 0, 0), turned to follow the edge.
    EXPECT_EQ(edge.queryFacetTangentsFromFaces(t), 0);
    EXPECT_NEAR(t[0], 1.0, 1e-15);
    EXPECT_NEAR(t[1], 0.0, 1e-15);
    EXPECT_NEAR(t[3], 1.0, 1e-15);

    // Tangential faces: the geometric tangent.
    maps[1]->nodes[0].normals = {{0, 0, 1}};
    maps[1]->nodes[1].normals = {{0, 0, 1}};
    EXPECT_EQ(edge.queryFacetTangentsFromFaces(t), 0);
    EXPECT_NEAR(t[0], 1.0, 1e-15);

    // A facet point missing from a non-empty map fails.
    maps[1]->nodes[1].id = 99;
    EXPECT_EQ(edge.queryFacetTangentsFromFaces(t), 1);
}

TEST_F(EdgeBetweenFaces, SeamGap)
{
    addFace(301, {0, 0, 1});
    MapFace plain(301, maps[0].get(), faces[0].get());
    EXPECT_EQ(geomSeamGapSquared(&edge, &plain), -1.0);
    faces[0]->setCylindrical(1);
    EXPECT_EQ(geomSeamGapSquared(&edge, &plain), 1e30);  // not a seam point
    // Each facet node twice, 2 pi apart in u.
    const double u = 2 * 3.14159265358979323846;
    maps[0]->nodes.push_back({1, {0, 0, 0}, {u, 0}, {{0, 0, 1}}});
    maps[0]->nodes.push_back({2, {1, 0, 0}, {1 + u, 0}, {{0, 0, 1}}});
    EXPECT_NEAR(geomSeamGapSquared(&edge, &plain), u * u, 1e-12);
}

TEST(EdgeProjection, WithinTheTolerance)
{
    PointVertex a{1, 0, 0, 0}, b{2, 10, 0, 0};
    CRepairEdge edge(91, &a, &b);
    double foot[3], t = 0.0, d = 0.0;
    int error = -1;
    const double near[3] = {4, 0.05, 0}, far[3] = {4, 0.2, 0}, atEnd[3] = {0.0, 0.01, 0};
    EXPECT_TRUE(geomEdgeProjectPoint(&edge, near, foot, &t, &d, 0.0, &error));
    EXPECT_EQ(error, 0);
    EXPECT_NEAR(t, 0.4, 1e-12);
    EXPECT_NEAR(d, 0.05, 1e-12);
    EXPECT_NEAR(foot[1], 0.0, 1e-15);
    EXPECT_FALSE(geomEdgeProjectPoint(&edge, far, foot, &t, &d, 0.0, &error));
    EXPECT_EQ(t, -1.0);
    EXPECT_TRUE(geomEdgeProjectPoint(&edge, atEnd, foot, &t, &d, 0.0, &error));
    EXPECT_NEAR(t, 0.0, 1e-15);
    CFeWorkSpace::deleteInstance();
}

TEST(VolumeTessellation, CubeOfSixFaces)
{
    // Corner k at (k&1, k>>1&1, k>>2&1), node id k + 1.
    const int quads[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    std::vector<std::unique_ptr<CRepairFace>> faces;
    std::vector<IFace*> list;
    for (int f = 0; f < 6; ++f) {
        int ids[4];
        double xyz[12];
        for (int c = 0; c < 4; ++c) {
            int k = quads[f][c];
            ids[c] = k + 1;
            xyz[3 * c] = k & 1;
            xyz[3 * c + 1] = (k >> 1) & 1;
            xyz[3 * c + 2] = (k >> 2) & 1;
        }
        const int facets[6] = {ids[0], ids[1], ids[2], ids[0], ids[2], ids[3]};
        faces.push_back(std::make_unique<CRepairFace>(100 + f));
        faces.back()->setFacets(4, ids, xyz, 2, facets);
        list.push_back(faces.back().get());
    }
    list.push_back(new CRepairFace(200));  // no facets: contributes nothing
    FaceListVolume volume(list);
    TYX::CaeUtils::Tesselation t = geomVolumeTessellation(&volume);
    EXPECT_EQ(t.GetNumNodes(), 8);
    EXPECT_EQ(t.GetNumTriangles(), 12);
    for (int index : t.GetTriangles()) {
        EXPECT_GE(index, 0);
        EXPECT_LT(index, 8);
    }
    delete list.back();
}

TEST_F(EdgeBetweenFaces, FacetPointsOnAFace)
{
    addFace(301, {0, 0, 1});
    MapFace& face = *meshFaces[0];
    double uv[4] = {-1, -1, -1, -1};
    int ids[2] = {0, 0};
    ASSERT_EQ(edge.queryFacetPointsOnFace(&face, uv, false, false, ids), 2);
    EXPECT_EQ(uv[2], 1.0);
    EXPECT_EQ(ids[1], 1);  // a repair edge reports map node indices
    EXPECT_EQ(edge.queryLengthOnFace(&face), 1.0);
    double p[2];
    ASSERT_EQ(edge.queryInterpolatedPointOnFace(&face, 0.5, nullptr, p), 0);
    EXPECT_NEAR(p[0], 0.5, 1e-15);
    EXPECT_EQ(p[1], 0.0);

    // A seam point found twice: the preference picks the side.
    maps[0]->nodes.push_back({1, {0, 0, 0}, {0, 2}, {{0, 0, 1}}});
    ASSERT_EQ(edge.queryFacetPointsOnFace(&face, uv, false, true, ids), 2);
    EXPECT_EQ(uv[1], 2.0);
    EXPECT_EQ(ids[0], 2);
    ASSERT_EQ(edge.queryFacetPointsOnFace(&face, uv, true, false, ids), 2);
    EXPECT_EQ(uv[1], 0.0);
    // Undecided seam choices fall back to the first candidate.
    ASSERT_EQ(edge.queryFacetPointsOnFace(&face, uv, false, false, nullptr), 2);
    EXPECT_EQ(uv[1], 0.0);

    // A point the map does not hold ends the placement.
    maps[0]->nodes[1].id = 99;
    EXPECT_EQ(edge.queryFacetPointsOnFace(&face, uv, false, false, ids), -1);
    EXPECT_EQ(ids[1], -1);
    EXPECT_EQ(edge.queryLengthOnFace(&face), 0.0);
    EXPECT_EQ(edge.queryInterpolatedPointOnFace(&face, 0.5, nullptr, p), 1);
}
