// Points of the faces next to an edge: (u, v) between edge nodes through a
// face's triangle map, per face for node pairs, and the projection of a
// point onto the triangle maps of the edge's faces.
#include <array>
#include <map>
#include <unordered_map>
#include <utility>
#include <vector>

#include "CUtilMeshEdge.h"
#include "IMeshFace.h"
#include "MeshGeometryTestBase.h"
#include "TriangleMapDoubles.h"
#include "qorMeshFaceAdjacency.h"

namespace {

// A map whose nodes carry the ids of the pair lists: 1 and 2 with one image
// each, 3 and 4 on a seam with two images each (u = 0 and u = 8), 5 with one
// image that shares a triangle side with the second image of 3 only.
ListTriangleMap* seamMap()
{
    auto* map = new ListTriangleMap();
    map->nodes = {
        {1, {0, 0, 0}, {0, 0}}, {2, {1, 0, 0}, {4, 0}}, {3, {0, 1, 0}, {0, 2}}, {3, {0, 1, 0}, {8, 2}},
        {4, {0, 2, 0}, {0, 4}}, {4, {0, 2, 0}, {8, 4}}, {5, {1, 1, 0}, {3, 2}},
    };
    map->triangles = {{0, 1, 2}, {2, 4, 1}, {6, 3, 5}};
    return map;
}

class FaceUVTest : public MeshGeometryTestBase {
protected:
    void useSquare()
    {
        use(qorhost::ReferenceGeometry::unitSquare());
        face = factory().getMeshSurface(301, 0, 0);
        ASSERT_NE(face, nullptr);
        face->setTriangleMap(seamMap());
        bottom = factory().getMeshEdge(201);
    }
    // The reference face's facets as a triangle map.
    static ListTriangleMap* facetMap(const qorhost::ReferenceGeometry::Face& f)
    {
        auto* map = new ListTriangleMap();
        std::map<int, int> index;
        for (size_t i = 0; i < f.nodes.size(); ++i) {
            index[f.nodes[i]] = static_cast<int>(i);
            map->nodes.push_back({f.nodes[i], f.xyz[i], f.uv[i]});
        }
        for (const auto& t : f.facets)
            map->triangles.push_back({index[t[0]], index[t[1]], index[t[2]]});
        return map;
    }

    IMeshFace* face = nullptr;
    IMeshEdge* bottom = nullptr;
};

TEST_F(FaceUVTest, SingleImagesInterpolateLinearly)
{
    useSquare();
    double uv[2] = {-1, -1};
    ASSERT_TRUE(CUtilMeshEdge::interpolateUVOnFace(bottom, face, {1, 2}, 0.25, uv));
    EXPECT_DOUBLE_EQ(uv[0], 1.0);
    EXPECT_DOUBLE_EQ(uv[1], 0.0);
    // A node the map does not know, and a face without map.
    EXPECT_FALSE(CUtilMeshEdge::interpolateUVOnFace(bottom, face, {1, 99}, 0.25, uv));
    EXPECT_FALSE(CUtilMeshEdge::interpolateUVOnFace(bottom, nullptr, {1, 2}, 0.25, uv));
}

TEST_F(FaceUVTest, SeamImagesFollowTheMasterOrSlaveRole)
{
    useSquare();
    double uv[2] = {-1, -1};
    // Neither master nor slave: no side of the seam can be chosen.
    EXPECT_FALSE(CUtilMeshEdge::interpolateUVOnFace(bottom, face, {3, 4}, 0.5, uv));
    IMeshEdge* top = factory().getMeshEdge(203);
    top->setMasterEdge(bottom);
    ASSERT_TRUE(CUtilMeshEdge::interpolateUVOnFace(bottom, face, {3, 4}, 0.5, uv));
    EXPECT_DOUBLE_EQ(uv[0], 0.0);
    EXPECT_DOUBLE_EQ(uv[1], 3.0);
    ASSERT_TRUE(CUtilMeshEdge::interpolateUVOnFace(top, face, {3, 4}, 0.5, uv));
    EXPECT_DOUBLE_EQ(uv[0], 8.0);
    EXPECT_DOUBLE_EQ(uv[1], 3.0);
}

TEST_F(FaceUVTest, DifferentImageCountsTakeTheImagesOnATriangleSide)
{
    useSquare();
    double uv[2] = {-1, -1};
    // The first image of 3 is nearer in (u, v), but only the second shares a
    // triangle side with 5.
    ASSERT_TRUE(CUtilMeshEdge::interpolateUVOnFace(bottom, face, {5, 3}, 0.5, uv));
    EXPECT_DOUBLE_EQ(uv[0], 5.5);
    EXPECT_DOUBLE_EQ(uv[1], 2.0);
    // 1 and 3 share the side (0, 2): the first image of 3.
    ASSERT_TRUE(CUtilMeshEdge::interpolateUVOnFace(bottom, face, {1, 3}, 0.5, uv));
    EXPECT_DOUBLE_EQ(uv[0], 0.0);
    EXPECT_DOUBLE_EQ(uv[1], 1.0);
    // 2 and 4: the side (4, 1) joins 2 to the first image of 4 only.
    ASSERT_TRUE(CUtilMeshEdge::interpolateUVOnFace(bottom, face, {2, 4}, 0.5, uv));
    EXPECT_DOUBLE_EQ(uv[0], 2.0);
    EXPECT_DOUBLE_EQ(uv[1], 2.0);
    // 1 and 4 share no side.
    EXPECT_FALSE(CUtilMeshEdge::interpolateUVOnFace(bottom, face, {1, 4}, 0.5, uv));
}

TEST_F(FaceUVTest, CollectedPointsPerFaceKeepPlaceholdersAndEarlierEntries)
{
    useSquare();
    std::unordered_map<int, std::vector<std::array<double, 2>>> points;
    const std::vector<std::pair<int, int>> pairs = {{1, 2}, {-1, 2}, {5, 3}};
    ASSERT_TRUE(CUtilMeshEdge::collectNodeUVsOnFaces(bottom, pairs, {0.25, 0.9, 0.5}, points));
    ASSERT_EQ(points.size(), 1u);
    const std::vector<std::array<double, 2>>& uvs = points.at(face->queryId());
    ASSERT_EQ(uvs.size(), 3u);
    EXPECT_EQ(uvs[0], (std::array<double, 2>{1.0, 0.0}));
    EXPECT_EQ(uvs[1], (std::array<double, 2>{0.0, 0.0}));
    EXPECT_EQ(uvs[2], (std::array<double, 2>{5.5, 2.0}));
    // An entry already made for the face stays.
    ASSERT_TRUE(CUtilMeshEdge::collectNodeUVsOnFaces(bottom, {{1, 2}}, {0.5}, points));
    EXPECT_EQ(points.at(face->queryId()).size(), 3u);
    // A pair that cannot be placed fails and leaves nothing for the face.
    std::unordered_map<int, std::vector<std::array<double, 2>>> failed;
    EXPECT_FALSE(CUtilMeshEdge::collectNodeUVsOnFaces(bottom, {{1, 2}, {3, 4}}, {0.5, 0.5}, failed));
    EXPECT_TRUE(failed.empty());
}

// An edge of the box between two faces: the nearest successful projection
// goes out, the result is the last face's status.
TEST_F(FaceUVTest, ProjectionOntoAdjacentFacesAnswersTheLastFacesStatus)
{
    use(qorhost::ReferenceGeometry::boxVolume());
    for (const auto& f : model.faces())
        ASSERT_NE(factory().getMeshSurface(f.id, 0, 0), nullptr);
    IMeshEdge* shared = nullptr;
    for (const auto& e : model.edges())
        if (IMeshEdge* candidate = factory().getMeshEdge(e.id); countRealFacesOfEdge(candidate) == 2) {
            shared = candidate;
            break;
        }
    ASSERT_NE(shared, nullptr);
    IMeshFace* faces[2] = {nullptr, nullptr};
    ASSERT_EQ(queryRealFacesOfEdge(shared, faces), 2);
    const double point[3] = {1.0, 1.5, 2.0};
    double closest[3] = {-7, -7, -7};
    // Without triangle maps: 1, nothing written.
    EXPECT_EQ(CUtilMeshEdge::projectPointOntoAdjacentFaces(shared, point, closest), 1);
    EXPECT_EQ(closest[0], -7.0);

    ListTriangleMap* first = facetMap(*model.face(faces[0]->queryAppId()));
    ListTriangleMap* second = facetMap(*model.face(faces[1]->queryAppId()));
    faces[0]->setTriangleMap(first);
    faces[1]->setTriangleMap(second);
    double onFirst[3] = {}, onSecond[3] = {};
    ASSERT_EQ(first->ProjectPointsClosest(1, point, onFirst, nullptr, nullptr), 0);
    ASSERT_EQ(second->ProjectPointsClosest(1, point, onSecond, nullptr, nullptr), 0);

    second->projectionStatus = 1;
    EXPECT_EQ(CUtilMeshEdge::projectPointOntoAdjacentFaces(shared, point, closest), 1);
    for (int k = 0; k < 3; ++k)
        EXPECT_DOUBLE_EQ(closest[k], onFirst[k]);

    second->projectionStatus = 0;
    first->projectionStatus = 1;
    EXPECT_EQ(CUtilMeshEdge::projectPointOntoAdjacentFaces(shared, point, closest), 0);
    for (int k = 0; k < 3; ++k)
        EXPECT_DOUBLE_EQ(closest[k], onSecond[k]);
    EXPECT_EQ(CUtilMeshEdge::projectPointOntoAdjacentFaces(nullptr, point, closest), 1);
}

}  // namespace
