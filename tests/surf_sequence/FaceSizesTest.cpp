// A host asks for triangles of a given size on the reference plates
// (element shape 3, the minimum-angle Delaunay mesher, option flag 0x2)
// through the flat interface, and checks that it gets them:
//  - the sides of the triangles inside the face are about the size asked
//    for (median within [0.8, 1.25] of it) and none is longer than twice
//    the size (such a side could be split into two that are both at least
//    the size);
//  - the triangles cover exactly what the edge meshes enclose, conform to
//    them, and keep the triangulator's angle bound away from the boundary;
//  - the edge meshes are those the edge mesher gives: meshing the face's
//    edges first (qorMeshFaceEdges, or meshFaceEdges of the driver class)
//    and then the face leaves the same nodes on every edge as meshing the
//    face alone, or the edges alone.
// Every case also runs at the scales 1e-4 and 1e4, the size scaled alike.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "ReferenceGeometry.h"
#include "ReferenceHost.h"
#include "ReferenceHostTables.h"
#include "ReferenceMeshOptions.h"
#include "qor/qor.h"
#include "qor/qor_driver.h"

namespace {

constexpr double kPiFaceSizes = 3.14159265358979323846;

struct Point {
    double x, y, z;
};

double distance(const Point& a, const Point& b) { return std::hypot(a.x - b.x, a.y - b.y, a.z - b.z); }

// Twice the signed area of the triangle about +z.
double twiceArea(const Point& a, const Point& b, const Point& c)
{
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

// Interior angle at a of the triangle (a, b, c), in degrees.
double angleAt(const Point& a, const Point& b, const Point& c)
{
    const double ux = b.x - a.x, uy = b.y - a.y, vx = c.x - a.x, vy = c.y - a.y;
    const double cosine = (ux * vx + uy * vy) / (std::hypot(ux, uy) * std::hypot(vx, vy));
    return std::acos(std::max(-1.0, std::min(1.0, cosine))) * 180.0 / kPiFaceSizes;
}

struct SizeCase {
    const char* name;
    qorhost::ReferenceGeometry (*make)();
    double size;   // element size at scale 1
    double scale;  // lengths (and the size) multiplied by this
};

void PrintTo(const SizeCase& c, std::ostream* out) { *out << c.name; }

using Segment = std::pair<int, int>;

Segment segmentOf(int a, int b) { return a < b ? Segment(a, b) : Segment(b, a); }

// One flat-interface session over a model: qorInit on construction, qorEnd
// on destruction.
class Session {
public:
    Session(const qorhost::ReferenceGeometry& model, double size)
    {
        model.install(m_zHost);
        qorhost::ReferenceMeshOptions options;
        options.elementShape = 3;
        options.mesherOption = 5;
        options.optionFlags = 0x2;
        options.defaultFaceSize = size;
        options.install(m_zHost);
        const qorhost::ReferenceHostTables& t = qorhost::serveThroughTables(m_zHost);
        m_iInit = qorInit(&t.vertex, &t.edge, &t.face, &t.volume, &t.meshVertex, &t.meshEdge, &t.meshFace, &t.patch,
                          &t.meshVolume, &t.repairVolume, &t.analysis, &t.errorHandler, &t.debug, &t.element,
                          &t.meshOptions, &t.hybridMesher, &t.blOptions, nullptr, nullptr, nullptr);
    }
    ~Session() { qorEnd(); }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    int initCode() const { return m_iInit; }

private:
    qorhost::ReferenceHost m_zHost;
    int m_iInit = -1;
};

// The node chain of an edge, start to end, as the flat queries give it.
std::vector<Point> edgeChain(int edgeId)
{
    const int n = qorQueryNumEdgeNodes(edgeId);
    std::vector<int> ids(static_cast<size_t>(std::max(n, 0)) + 1, 0);
    std::vector<double> xyz(3 * ids.size(), 0.0);
    std::vector<int> extra(ids.size(), 0);
    const int got = std::max(0, std::min(qorQueryEdgeNodes(edgeId, ids.data(), xyz.data(), extra.data()), n));
    std::vector<Point> points;
    for (int i = 0; i < got; ++i)
        points.push_back({xyz[3 * i], xyz[3 * i + 1], xyz[3 * i + 2]});
    return points;
}

// The same through the driver class.
std::vector<Point> edgeChain(TYX::CaeQor::MeshDriverQOR& driver, int edgeId)
{
    const int n = driver.queryNumEdgeNodes(edgeId);
    std::vector<int> ids(static_cast<size_t>(std::max(n, 0)) + 1, 0);
    std::vector<double> xyz(3 * ids.size(), 0.0);
    std::vector<int> extra(ids.size(), 0);
    const int got = std::max(0, std::min(driver.queryEdgeNodes(edgeId, ids.data(), xyz.data(), extra.data()), n));
    std::vector<Point> points;
    for (int i = 0; i < got; ++i)
        points.push_back({xyz[3 * i], xyz[3 * i + 1], xyz[3 * i + 2]});
    return points;
}

using EdgeMeshes = std::map<int, std::vector<Point>>;

// Every edge of the model's faces, by host id.
std::set<int> faceEdgeIds(const qorhost::ReferenceGeometry& model)
{
    std::set<int> ids;
    for (const auto& face : model.faces())
        for (const auto& loop : face.loops)
            ids.insert(loop.edges.begin(), loop.edges.end());
    return ids;
}

EdgeMeshes edgeMeshes(const qorhost::ReferenceGeometry& model)
{
    EdgeMeshes meshes;
    for (int id : faceEdgeIds(model))
        meshes[id] = edgeChain(id);
    return meshes;
}

// Same node counts and node positions (to `tolerance`) on every edge.
void expectSameEdgeMeshes(const EdgeMeshes& expected, const EdgeMeshes& got, double tolerance, const char* what)
{
    ASSERT_EQ(expected.size(), got.size()) << what;
    for (const auto& [id, chain] : expected) {
        const std::vector<Point>& other = got.at(id);
        ASSERT_EQ(other.size(), chain.size()) << what << ": nodes on edge " << id;
        for (size_t k = 0; k < chain.size(); ++k)
            EXPECT_LE(distance(chain[k], other[k]), tolerance) << what << ": node " << k << " of edge " << id;
    }
}

// The face mesh as the flat queries give it.
struct FaceMesh {
    std::map<int, Point> nodes;
    std::vector<std::array<int, 3>> triangles;
    int otherElements = 0;
};

FaceMesh faceMesh(int faceId)
{
    FaceMesh mesh;
    const int n = qorQueryNumFaceNodes(faceId);
    std::vector<int> ids(static_cast<size_t>(std::max(n, 0)) + 1, 0);
    std::vector<double> xyz(3 * ids.size(), 0.0);
    std::vector<double> uv(2 * ids.size(), 0.0);
    const int got = qorQueryFaceNodes(faceId, ids.data(), xyz.data(), uv.data());
    for (int i = 0; i < got && i < n; ++i)
        mesh.nodes[std::abs(ids[i])] = {xyz[3 * i], xyz[3 * i + 1], xyz[3 * i + 2]};
    const int numElements = qorQueryNumFaceElements(faceId);
    std::vector<int> elementIds(static_cast<size_t>(std::max(numElements, 0)) + 1, 0);
    std::vector<int> counts(elementIds.size(), 0);
    std::vector<int> connectivity(8 * elementIds.size(), 0);
    const int elements = qorQueryFaceElements(faceId, elementIds.data(), counts.data(), connectivity.data());
    for (int e = 0; e < elements && e < numElements; ++e) {
        if (counts[e] != 3) {
            ++mesh.otherElements;
            continue;
        }
        mesh.triangles.push_back({std::abs(connectivity[8 * e]), std::abs(connectivity[8 * e + 1]),
                                  std::abs(connectivity[8 * e + 2])});
    }
    return mesh;
}

const SizeCase kSizeCases[] = {
    {"CircularHoleSize0_5", &qorhost::ReferenceGeometry::plateWithCircularHole, 0.5, 1.0},
    {"CircularHoleSize1", &qorhost::ReferenceGeometry::plateWithCircularHole, 1.0, 1.0},
    {"CircularHoleSize2", &qorhost::ReferenceGeometry::plateWithCircularHole, 2.0, 1.0},
    {"CircularHoleSize1Scale1em4", &qorhost::ReferenceGeometry::plateWithCircularHole, 1.0, 1e-4},
    {"CircularHoleSize1Scale1e4", &qorhost::ReferenceGeometry::plateWithCircularHole, 1.0, 1e4},
    {"SquareHoleSize0_5", &qorhost::ReferenceGeometry::squarePlateWithSquareHole, 0.5, 1.0},
    {"SquareHoleSize1", &qorhost::ReferenceGeometry::squarePlateWithSquareHole, 1.0, 1.0},
    {"SquareHoleSize1Scale1em4", &qorhost::ReferenceGeometry::squarePlateWithSquareHole, 1.0, 1e-4},
    {"SquareHoleSize1Scale1e4", &qorhost::ReferenceGeometry::squarePlateWithSquareHole, 1.0, 1e4},
    {"LPlateSize0_1", &qorhost::ReferenceGeometry::lShapedPlate, 0.1, 1.0},
    {"LPlateSize0_25", &qorhost::ReferenceGeometry::lShapedPlate, 0.25, 1.0},
    {"LPlateSize0_25Scale1em4", &qorhost::ReferenceGeometry::lShapedPlate, 0.25, 1e-4},
    {"LPlateSize0_1Scale1e4", &qorhost::ReferenceGeometry::lShapedPlate, 0.1, 1e4},
    {"QuarterAnnulusSize0_1", &qorhost::ReferenceGeometry::quarterAnnulus, 0.1, 1.0},
    {"QuarterAnnulusSize0_2", &qorhost::ReferenceGeometry::quarterAnnulus, 0.2, 1.0},
    {"QuarterAnnulusSize0_2Scale1em4", &qorhost::ReferenceGeometry::quarterAnnulus, 0.2, 1e-4},
    {"QuarterAnnulusSize0_1Scale1e4", &qorhost::ReferenceGeometry::quarterAnnulus, 0.1, 1e4},
    // The host's facet (u, v) in other units than the model: scale 1, the
    // parameter plane scaled by -scale (a negative scale marks these).
    {"CircularHoleSize1ParametersTimes100", &qorhost::ReferenceGeometry::plateWithCircularHole, 1.0, -100.0},
    {"CircularHoleSize1ParametersTimes0_01", &qorhost::ReferenceGeometry::plateWithCircularHole, 1.0, -0.01},
};

class FaceSizes : public ::testing::TestWithParam<SizeCase> {};

// The case's model: lengths scaled by a positive scale, or the parameter
// plane alone by minus a negative one.
qorhost::ReferenceGeometry modelOf(const SizeCase& c)
{
    return c.scale > 0.0 ? c.make().scaled(c.scale) : c.make().withParametersScaled(-c.scale);
}

TEST_P(FaceSizes, TrianglesHaveTheSizeAskedFor)
{
    const SizeCase& param = GetParam();
    const qorhost::ReferenceGeometry model = modelOf(param);
    const double size = param.scale > 0.0 ? param.size * param.scale : param.size;
    ASSERT_EQ(model.faces().size(), 1u);
    Session session(model, size);
    ASSERT_EQ(session.initCode(), 0);
    int faceId = model.faces()[0].id;
    ASSERT_EQ(qorMeshFaces(1, &faceId), 0);

    const FaceMesh mesh = faceMesh(faceId);
    ASSERT_FALSE(mesh.triangles.empty());
    EXPECT_EQ(mesh.otherElements, 0);

    // The edge meshes of the face's loops: segments, nodes, enclosed area.
    std::map<std::pair<int, int>, int> edgeSegments;
    std::set<int> boundaryNodes;
    double enclosed = 0.0;
    for (const auto& loop : model.faces()[0].loops) {
        for (size_t i = 0; i < loop.edges.size(); ++i) {
            const int n = qorQueryNumEdgeNodes(loop.edges[i]);
            ASSERT_GE(n, 2) << "edge " << loop.edges[i];
            std::vector<int> ids(static_cast<size_t>(n), 0);
            std::vector<double> xyz(3 * ids.size(), 0.0);
            std::vector<int> extra(ids.size(), 0);
            ASSERT_EQ(qorQueryEdgeNodes(loop.edges[i], ids.data(), xyz.data(), extra.data()), n);
            std::vector<Point> points;
            for (int k = 0; k < n; ++k) {
                ids[k] = std::abs(ids[k]);
                points.push_back({xyz[3 * k], xyz[3 * k + 1], xyz[3 * k + 2]});
            }
            if (loop.senses[i] < 0) {
                std::reverse(ids.begin(), ids.end());
                std::reverse(points.begin(), points.end());
            }
            for (int k = 0; k + 1 < n; ++k) {
                ++edgeSegments[segmentOf(ids[k], ids[k + 1])];
                enclosed += 0.5 * (points[k].x * points[k + 1].y - points[k + 1].x * points[k].y);
            }
            boundaryNodes.insert(ids.begin(), ids.end());
        }
    }

    // Coverage: positive triangles that fill exactly what the edge meshes
    // enclose, conforming to them.
    double covered = 0.0;
    std::map<Segment, int> elementEdges;
    for (const auto& t : mesh.triangles) {
        for (int k = 0; k < 3; ++k)
            ASSERT_EQ(mesh.nodes.count(t[k]), 1u) << "node " << t[k];
        const double twice = twiceArea(mesh.nodes.at(t[0]), mesh.nodes.at(t[1]), mesh.nodes.at(t[2]));
        EXPECT_GT(twice, 0.0);
        covered += 0.5 * twice;
        for (int k = 0; k < 3; ++k)
            ++elementEdges[segmentOf(t[k], t[(k + 1) % 3])];
    }
    EXPECT_NEAR(covered, enclosed, 1e-9 * enclosed);
    for (const auto& [segment, uses] : elementEdges) {
        EXPECT_LE(uses, 2);
        if (uses == 1) {
            EXPECT_EQ(edgeSegments.count(segment), 1u) << "open element edge off the edge meshes";
        }
    }
    for (const auto& [segment, uses] : edgeSegments)
        EXPECT_EQ(elementEdges.count(segment), 1u) << "edge-mesh segment without a triangle";

    // Sides inside the face, relative to the size asked for.
    std::vector<double> sides;
    for (const auto& [segment, uses] : elementEdges)
        if (uses == 2)
            sides.push_back(distance(mesh.nodes.at(segment.first), mesh.nodes.at(segment.second)) / size);
    ASSERT_FALSE(sides.empty());
    std::sort(sides.begin(), sides.end());
    const double median = sides[sides.size() / 2];
    EXPECT_GE(median, 0.8) << sides.size() << " inner sides";
    EXPECT_LE(median, 1.25) << sides.size() << " inner sides";
    EXPECT_LE(sides.back(), 2.0) << "longest inner side, over the size";

    // The angle bound of the triangulator, away from the boundary.
    for (const auto& t : mesh.triangles) {
        if (boundaryNodes.count(t[0]) || boundaryNodes.count(t[1]) || boundaryNodes.count(t[2]))
            continue;
        const Point& a = mesh.nodes.at(t[0]);
        const Point& b = mesh.nodes.at(t[1]);
        const Point& c = mesh.nodes.at(t[2]);
        EXPECT_GE(std::min({angleAt(a, b, c), angleAt(b, c, a), angleAt(c, a, b)}), 20.0);
    }
}

INSTANTIATE_TEST_SUITE_P(ReferencePlates, FaceSizes, ::testing::ValuesIn(kSizeCases),
                         [](const ::testing::TestParamInfo<SizeCase>& info) { return std::string(info.param.name); });

// Edge meshes: the same whether the host meshes the face's edges first or
// not.
class FaceEdgeMeshes : public ::testing::TestWithParam<SizeCase> {};

TEST_P(FaceEdgeMeshes, AreTheSameWithAndWithoutMeshingTheEdgesFirst)
{
    const SizeCase& param = GetParam();
    const qorhost::ReferenceGeometry model = param.make().scaled(param.scale);
    const double size = param.size * param.scale;
    const double tolerance = 1e-9 * param.scale;
    int faceId = model.faces()[0].id;

    EdgeMeshes edgesAlone, edgesThenFace, faceAlone;
    {
        Session session(model, size);
        ASSERT_EQ(session.initCode(), 0);
        ASSERT_EQ(qorMeshFaceEdges(1, &faceId), 0);
        edgesAlone = edgeMeshes(model);
        ASSERT_EQ(qorMeshFaces(1, &faceId), 0);
        ASSERT_GT(qorQueryNumFaceElements(faceId), 0);
        edgesThenFace = edgeMeshes(model);
    }
    {
        Session session(model, size);
        ASSERT_EQ(session.initCode(), 0);
        ASSERT_EQ(qorMeshFaces(1, &faceId), 0);
        faceAlone = edgeMeshes(model);
    }
    for (const auto& [id, chain] : edgesAlone)
        EXPECT_GE(chain.size(), 2u) << "edge " << id;
    expectSameEdgeMeshes(edgesAlone, edgesThenFace, tolerance, "edges, then the face");
    expectSameEdgeMeshes(edgesAlone, faceAlone, tolerance, "the face alone");
}

TEST_P(FaceEdgeMeshes, AreTheSameThroughTheDriverClass)
{
    const SizeCase& param = GetParam();
    const qorhost::ReferenceGeometry model = param.make().scaled(param.scale);
    const double size = param.size * param.scale;
    int faceId = model.faces()[0].id;

    EdgeMeshes edgesAlone, edgesThenFace;
    qorhost::ReferenceHost host;
    model.install(host);
    qorhost::ReferenceMeshOptions options;
    options.elementShape = 3;
    options.mesherOption = 5;
    options.optionFlags = 0x2;
    options.defaultFaceSize = size;
    options.install(host);
    TYX::CaeQor::MeshGeomSupportServices services = host.services();
    TYX::CaeQor::MeshDriverQOR* driver = CreateMeshDriver(&services);
    ASSERT_NE(driver, nullptr);
    EXPECT_EQ(driver->meshFaceEdges(1, &faceId), 0);
    for (int id : faceEdgeIds(model))
        edgesAlone[id] = edgeChain(*driver, id);
    EXPECT_EQ(driver->meshFaces(1, &faceId), 0);
    EXPECT_GT(driver->queryNumFaceElements(faceId), 0);
    for (int id : faceEdgeIds(model))
        edgesThenFace[id] = edgeChain(*driver, id);
    DestroyMeshDriver();
    expectSameEdgeMeshes(edgesAlone, edgesThenFace, 1e-9 * param.scale, "edges, then the face");
}

const SizeCase kEdgeCases[] = {
    {"CircularHoleSize1", &qorhost::ReferenceGeometry::plateWithCircularHole, 1.0, 1.0},
    {"CircularHoleSize0_5", &qorhost::ReferenceGeometry::plateWithCircularHole, 0.5, 1.0},
    {"CircularHoleSize1Scale1em4", &qorhost::ReferenceGeometry::plateWithCircularHole, 1.0, 1e-4},
    {"CircularHoleSize1Scale1e4", &qorhost::ReferenceGeometry::plateWithCircularHole, 1.0, 1e4},
    {"SquareHoleSize1", &qorhost::ReferenceGeometry::squarePlateWithSquareHole, 1.0, 1.0},
    {"LPlateSize0_25", &qorhost::ReferenceGeometry::lShapedPlate, 0.25, 1.0},
    {"QuarterAnnulusSize0_2", &qorhost::ReferenceGeometry::quarterAnnulus, 0.2, 1.0},
};

INSTANTIATE_TEST_SUITE_P(ReferencePlates, FaceEdgeMeshes, ::testing::ValuesIn(kEdgeCases),
                         [](const ::testing::TestParamInfo<SizeCase>& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// Faces meshed one request after the other: the second face takes the edge
// it shares with the first as the first request left it, meshes, and the
// shared edge keeps its nodes (they are in use by the first face).
TEST(FaceEdgeMeshesAcrossRequests, ASharedEdgeMeshedByAnEarlierRequestIsKept)
{
    for (const double scale : {1.0, 1e-4, 1e4}) {
        SCOPED_TRACE(scale);
        const qorhost::ReferenceGeometry model = qorhost::ReferenceGeometry::threeFacesOnOneLine().scaled(scale);
        ASSERT_EQ(model.faces().size(), 3u);
        Session session(model, 0.25 * scale);
        ASSERT_EQ(session.initCode(), 0);
        int first = model.faces()[0].id;
        ASSERT_EQ(qorMeshFaces(1, &first), 0);
        const EdgeMeshes before = edgeMeshes(model);
        for (size_t f = 1; f < model.faces().size(); ++f) {
            int next = model.faces()[f].id;
            EXPECT_EQ(qorMeshFaces(1, &next), 0) << "face " << next;
            EXPECT_GT(qorQueryNumFaceElements(next), 0) << "face " << next;
        }
        const EdgeMeshes after = edgeMeshes(model);
        // The edges of the first face are as it left them.
        for (const auto& loop : model.faces()[0].loops)
            for (int id : loop.edges) {
                ASSERT_EQ(after.at(id).size(), before.at(id).size()) << "edge " << id;
                for (size_t k = 0; k < before.at(id).size(); ++k)
                    EXPECT_LE(distance(before.at(id)[k], after.at(id)[k]), 1e-9 * scale) << "edge " << id;
            }
    }
}

}  // namespace
