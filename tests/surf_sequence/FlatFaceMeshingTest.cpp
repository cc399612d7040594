// A host drives triangle face meshing through the flat interface only, as a
// C host does: triangles (element shape 3), the minimum-angle Delaunay
// mesher (2-D mesher option 5) and option flag 0x2, on four planar faces in
// z = 0.  The mesh is then read back through the flat queries and checked:
// only triangles of positive area about +z, the area the boundary nodes
// enclose covered exactly, conforming element edges on the edge meshes,
// the Euler count of the face and the triangulator's minimum angle away
// from the boundary.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <ostream>
#include <set>
#include <utility>
#include <vector>

#include "ReferenceGeometry.h"
#include "ReferenceHost.h"
#include "ReferenceHostTables.h"
#include "ReferenceMeshOptions.h"
#include "qor/qor.h"

namespace {

constexpr double kPiFlatFaceMeshing = 3.14159265358979323846;

struct FaceModel {
    const char* name;
    qorhost::ReferenceGeometry (*make)();
    double size;      // element size of the face
    double area;      // area of the exact region
    bool arcs;        // the boundary holds arcs (chords cut the area)
    int holes;
};

const FaceModel kModels[] = {
    {"PlateWithSquareHole", &qorhost::ReferenceGeometry::squarePlateWithSquareHole, 1.0, 84.0, false, 1},
    {"PlateWithCircularHole", &qorhost::ReferenceGeometry::plateWithCircularHole, 1.0, 100.0 - 4.0 * kPiFlatFaceMeshing, true, 1},
    {"LPlate", &qorhost::ReferenceGeometry::lShapedPlate, 0.25, 3.0, false, 0},
    {"QuarterAnnulus", &qorhost::ReferenceGeometry::quarterAnnulus, 0.2, 0.75 * kPiFlatFaceMeshing, true, 0},
};

struct FlatFaceMeshingPoint {
    double x, y, z;
};

void PrintTo(const FaceModel& model, std::ostream* out) { *out << model.name; }

using FlatFaceMeshingSegment = std::pair<int, int>;

FlatFaceMeshingSegment segmentOfFlatFaceMeshing(int a, int b) { return a < b ? FlatFaceMeshingSegment(a, b) : FlatFaceMeshingSegment(b, a); }

// Twice the signed area of the triangle about +z.
double twiceAreaFlatFaceMeshing(const FlatFaceMeshingPoint& a, const FlatFaceMeshingPoint& b, const FlatFaceMeshingPoint& c)
{
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

// Interior angle at a of the triangle (a, b, c), in degrees.
double angleAtFlatFaceMeshing(const FlatFaceMeshingPoint& a, const FlatFaceMeshingPoint& b, const FlatFaceMeshingPoint& c)
{
    const double ux = b.x - a.x, uy = b.y - a.y, vx = c.x - a.x, vy = c.y - a.y;
    const double cosine = (ux * vx + uy * vy) / (std::hypot(ux, uy) * std::hypot(vx, vy));
    return std::acos(std::max(-1.0, std::min(1.0, cosine))) * 180.0 / kPiFlatFaceMeshing;
}

class FlatFaceMeshing : public ::testing::TestWithParam<FaceModel> {
protected:
    void SetUp() override
    {
        model = GetParam().make();
        model.install(host);
        options.elementShape = 3;
        options.mesherOption = 5;
        options.optionFlags = 0x2;
        options.defaultFaceSize = GetParam().size;
        options.install(host);
        const qorhost::ReferenceHostTables& t = qorhost::serveThroughTables(host);
        ASSERT_EQ(qorInit(&t.vertex, &t.edge, &t.face, &t.volume, &t.meshVertex, &t.meshEdge, &t.meshFace, &t.patch,
                          &t.meshVolume, &t.repairVolume, &t.analysis, &t.errorHandler, &t.debug, &t.element,
                          &t.meshOptions, &t.hybridMesher, &t.blOptions, nullptr, nullptr, nullptr),
                  0);
    }

    void TearDown() override { qorEnd(); }

    // Nodes of the face (boundary nodes included) by id.
    std::map<int, FlatFaceMeshingPoint> faceNodes(int faceId) const
    {
        const int n = qorQueryNumFaceNodes(faceId);
        std::vector<int> ids(static_cast<size_t>(std::max(n, 0)) + 1, 0);
        std::vector<double> xyz(3 * ids.size(), 0.0);
        std::vector<double> uv(2 * ids.size(), 0.0);
        const int got = qorQueryFaceNodes(faceId, ids.data(), xyz.data(), uv.data());
        std::map<int, FlatFaceMeshingPoint> nodes;
        for (int i = 0; i < got && i < n; ++i)
            nodes[std::abs(ids[i])] = {xyz[3 * i], xyz[3 * i + 1], xyz[3 * i + 2]};
        return nodes;
    }

    // The node chain of an edge, start to end, ids and points.
    void edgeNodes(int edgeId, std::vector<int>& ids, std::vector<FlatFaceMeshingPoint>& points) const
    {
        const int n = qorQueryNumEdgeNodes(edgeId);
        ids.assign(static_cast<size_t>(std::max(n, 0)) + 1, 0);
        std::vector<double> xyz(3 * ids.size(), 0.0);
        std::vector<int> extra(ids.size(), 0);
        const int got = qorQueryEdgeNodes(edgeId, ids.data(), xyz.data(), extra.data());
        ids.resize(static_cast<size_t>(std::max(0, std::min(got, n))));
        points.clear();
        for (size_t i = 0; i < ids.size(); ++i) {
            ids[i] = std::abs(ids[i]);
            points.push_back({xyz[3 * i], xyz[3 * i + 1], xyz[3 * i + 2]});
        }
    }

    qorhost::ReferenceHost host;
    qorhost::ReferenceGeometry model;
    qorhost::ReferenceMeshOptions options;
};

TEST_P(FlatFaceMeshing, MeshesTheFaceWithGoodTriangles)
{
    const FaceModel& param = GetParam();
    ASSERT_EQ(model.faces().size(), 1u);
    int faceId = model.faces()[0].id;
    ASSERT_EQ(qorMeshFaces(1, &faceId), 0);

    // Elements: triangles only, positive area about +z.
    const int numElements = qorQueryNumFaceElements(faceId);
    ASSERT_GT(numElements, 0);
    std::vector<int> elementIds(static_cast<size_t>(numElements), 0);
    std::vector<int> nodeCounts(static_cast<size_t>(numElements), 0);
    std::vector<int> connectivity(8 * static_cast<size_t>(numElements), 0);
    ASSERT_EQ(qorQueryFaceElements(faceId, elementIds.data(), nodeCounts.data(), connectivity.data()), numElements);
    const std::map<int, FlatFaceMeshingPoint> nodes = faceNodes(faceId);

    std::vector<std::array<int, 3>> triangles;
    double areaSum = 0.0;
    for (int e = 0; e < numElements; ++e) {
        ASSERT_EQ(nodeCounts[e], 3) << "element " << elementIds[e];
        std::array<int, 3> t{};
        for (int k = 0; k < 3; ++k) {
            t[k] = std::abs(connectivity[8 * e + k]);
            ASSERT_EQ(nodes.count(t[k]), 1u) << "node " << t[k] << " of element " << elementIds[e];
        }
        const double twice = twiceAreaFlatFaceMeshing(nodes.at(t[0]), nodes.at(t[1]), nodes.at(t[2]));
        EXPECT_GT(twice, 0.0) << "element " << elementIds[e];
        areaSum += 0.5 * twice;
        triangles.push_back(t);
    }

    // The edge meshes of the face's loops: their segments, their nodes and
    // the area their node polygons enclose (edges walked by loop sense).
    std::map<FlatFaceMeshingSegment, int> edgeSegments;
    std::set<int> boundaryNodes;
    double enclosed = 0.0;
    for (const qorhost::ReferenceGeometry::Loop& loop : model.faces()[0].loops) {
        for (size_t i = 0; i < loop.edges.size(); ++i) {
            std::vector<int> ids;
            std::vector<FlatFaceMeshingPoint> points;
            edgeNodes(loop.edges[i], ids, points);
            ASSERT_GE(ids.size(), 2u) << "edge " << loop.edges[i];
            if (loop.senses[i] < 0) {
                std::reverse(ids.begin(), ids.end());
                std::reverse(points.begin(), points.end());
            }
            for (size_t k = 0; k + 1 < ids.size(); ++k) {
                ++edgeSegments[segmentOfFlatFaceMeshing(ids[k], ids[k + 1])];
                enclosed += 0.5 * (points[k].x * points[k + 1].y - points[k + 1].x * points[k].y);
            }
            boundaryNodes.insert(ids.begin(), ids.end());
        }
    }
    for (const auto& [segment, uses] : edgeSegments)
        EXPECT_EQ(uses, 1) << "edge-mesh segment " << segment.first << "-" << segment.second;

    // Areas: the triangles cover what the boundary nodes enclose; that is
    // the face's area, up to the chords of the arcs.
    EXPECT_NEAR(areaSum, enclosed, 1e-9 * enclosed);
    if (param.arcs) {
        // Chords cut an outer arc's area off and add to a hole's.
        EXPECT_NEAR(enclosed, param.area, 0.02 * param.area);
    } else {
        EXPECT_NEAR(enclosed, param.area, 1e-9 * param.area);
    }

    // Element edges: inner ones join two triangles; the others are edge-mesh
    // segments, each used by exactly one triangle.
    std::map<FlatFaceMeshingSegment, int> elementEdges;
    for (const auto& t : triangles)
        for (int k = 0; k < 3; ++k)
            ++elementEdges[segmentOfFlatFaceMeshing(t[k], t[(k + 1) % 3])];
    for (const auto& [segment, uses] : elementEdges) {
        EXPECT_LE(uses, 2) << "element edge " << segment.first << "-" << segment.second;
        if (uses == 1) {
            EXPECT_EQ(edgeSegments.count(segment), 1u)
                << "open element edge " << segment.first << "-" << segment.second << " off the edge meshes";
        }
    }
    for (const auto& [segment, uses] : edgeSegments)
        EXPECT_EQ(elementEdges.count(segment) != 0 ? elementEdges.at(segment) : 0, 1)
            << "edge-mesh segment " << segment.first << "-" << segment.second;

    // Euler: nodes - edges + triangles = 1 - holes.
    std::set<int> usedNodes;
    for (const auto& t : triangles)
        usedNodes.insert(t.begin(), t.end());
    EXPECT_EQ(static_cast<int>(usedNodes.size()) - static_cast<int>(elementEdges.size()) +
                  static_cast<int>(triangles.size()),
              1 - param.holes);

    // The triangulator's quality bound away from the boundary.
    for (const auto& t : triangles) {
        if (boundaryNodes.count(t[0]) || boundaryNodes.count(t[1]) || boundaryNodes.count(t[2]))
            continue;
        const FlatFaceMeshingPoint& a = nodes.at(t[0]);
        const FlatFaceMeshingPoint& b = nodes.at(t[1]);
        const FlatFaceMeshingPoint& c = nodes.at(t[2]);
        const double smallest = std::min({angleAtFlatFaceMeshing(a, b, c), angleAtFlatFaceMeshing(b, c, a), angleAtFlatFaceMeshing(c, a, b)});
        EXPECT_GE(smallest, 20.0) << "triangle " << t[0] << " " << t[1] << " " << t[2];
    }
}

INSTANTIATE_TEST_SUITE_P(FourFaces, FlatFaceMeshing, ::testing::ValuesIn(kModels),
                         [](const ::testing::TestParamInfo<FaceModel>& info) { return info.param.name; });

}  // namespace
