// Triangle face meshing through the flat interface of two square plates with
// square holes (10 x 10, side by side, no entity shared) at element size
// 0.4 (2-D mesher options 5 and 0), where the host answers a wrong point for the first plate: a vertex
// at the origin, a vertex left unwritten, a vertex at 1e300, a vertex moved
// onto its neighbour, a facet node or edge facet point not a number.  The
// request fails with "Bad input" (111), the host is told the entity and the
// face, the lying plate keeps no mesh and the honest plate is meshed as in
// a request where nobody lies.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "FaceMeshAudit.h"
#include "ReferenceGeometry.h"
#include "ReferenceHost.h"
#include "ReferenceHostTables.h"
#include "ReferenceMeshOptions.h"
#include "qor/qor.h"

namespace {

using qorhost::Point3;
using qorhost::ReferenceGeometry;

constexpr int kLyingPlate = 301;
constexpr int kHonestPlate = 302;
constexpr int kBadInputCode = 111;
constexpr int kFaceKind = 1;
constexpr int kEdgeKind = 3;
constexpr int kVertexKind = 4;
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// A face's mesh as the host reads it back: element count and node points
// (sorted, so that node numbering does not matter).
struct PlateMesh {
    int elements = 0;
    int nodes = 0;
    std::vector<std::array<double, 3>> points;
};

PlateMesh readPlateMesh(int faceId)
{
    PlateMesh mesh;
    mesh.elements = qorQueryNumFaceElements(faceId);
    mesh.nodes = qorQueryNumFaceNodes(faceId);
    const size_t n = static_cast<size_t>(std::max(mesh.nodes, 0)) + 1;
    std::vector<int> ids(n, 0);
    std::vector<double> xyz(3 * n, 0.0), uv(2 * n, 0.0);
    const int got = mesh.nodes > 0 ? qorQueryFaceNodes(faceId, ids.data(), xyz.data(), uv.data()) : 0;
    for (int i = 0; i < got && i < mesh.nodes; ++i)
        mesh.points.push_back({xyz[3 * i], xyz[3 * i + 1], xyz[3 * i + 2]});
    std::sort(mesh.points.begin(), mesh.points.end());
    return mesh;
}

// What a request over both plates left.
struct PlatesRun {
    int code = -1;
    PlateMesh lying;
    PlateMesh honest;
    bool honestSound = false;
    std::string honestAudit;
    std::vector<qorhost::HostErrorReport> fatalErrors;

    bool told(int code, int kind, int id) const
    {
        return std::any_of(fatalErrors.begin(), fatalErrors.end(), [&](const qorhost::HostErrorReport& r) {
            return r.code == code && r.entityKind == kind && r.entityId == id;
        });
    }
    std::string reports() const
    {
        std::string text;
        for (const qorhost::HostErrorReport& r : fatalErrors)
            text += " [code " + std::to_string(r.code) + " kind " + std::to_string(r.entityKind) + " id " +
                    std::to_string(r.entityId) + "]";
        return text;
    }
};

// Meshes both plates of the model (triangles, the 2-D mesher option, option
// flag 0x2, size 0.4 unless given) on a fresh host, `adjust` changing the host's answers
// first, and reads back what the host sees; the library is ended again.
PlatesRun meshPlates(const ReferenceGeometry& model, int mesherOption,
                     const std::function<void(qorhost::ReferenceHost&)>& adjust = nullptr, double size = 0.4)
{
    PlatesRun run;
    qorhost::ReferenceHost host;
    model.install(host);
    qorhost::ReferenceMeshOptions options;
    options.elementShape = 3;
    options.mesherOption = mesherOption;
    options.optionFlags = 0x2;
    options.defaultFaceSize = size;
    options.install(host);
    if (adjust)
        adjust(host);
    const qorhost::ReferenceHostTables& t = qorhost::serveThroughTables(host);
    if (qorInit(&t.vertex, &t.edge, &t.face, &t.volume, &t.meshVertex, &t.meshEdge, &t.meshFace, &t.patch,
                &t.meshVolume, &t.repairVolume, &t.analysis, &t.errorHandler, &t.debug, &t.element, &t.meshOptions,
                &t.hybridMesher, &t.blOptions, nullptr, nullptr, nullptr) != 0) {
        ADD_FAILURE() << "qorInit failed";
        return run;
    }
    const int faces[2] = {kLyingPlate, kHonestPlate};
    run.code = qorMeshFaces(2, faces);
    run.lying = readPlateMesh(kLyingPlate);
    run.honest = readPlateMesh(kHonestPlate);
    const qorhost::FaceMeshAudit audit = qorhost::auditPlanarFaceMesh(model, kHonestPlate);
    run.honestSound = audit.sound();
    run.honestAudit = audit.describe();
    run.fatalErrors = host.errorHandler.fatalErrors;
    qorEnd();
    return run;
}

// The first plate: vertices 101 to 104 at the outer corners (0, 0) to
// (0, 10), 105 to 108 at the hole's corners (3, 3), (7, 3), (7, 7), (3, 7).
constexpr int kHoleCorner = 107;          // (7, 7)
constexpr int kHoleCornerRight = 106;     // (7, 3), next to 105 at (3, 3)
const Point3 kHoleCornerLeft = {3, 3, 0};  // where 105 lies

struct PointLieCase {
    const char* name;
    int entityKind;  // the entity the host must be told of
    int entityId;    // 0: the lying plate's interior facet node (kind 1, the plate)
    std::function<void(ReferenceGeometry&)> lie;
};

void PrintTo(const PointLieCase& c, std::ostream* out) { *out << c.name; }

// A node of the first plate's facets inside the plate (not on an edge).
int interiorFacetNode(const ReferenceGeometry& model)
{
    const ReferenceGeometry::Face* face = model.face(kLyingPlate);
    std::vector<int> boundary;
    for (const ReferenceGeometry::Loop& loop : face->loops)
        for (int edge : loop.edges)
            for (int node : model.edge(edge)->nodes)
                boundary.push_back(node);
    for (int node : face->nodes)
        if (std::find(boundary.begin(), boundary.end(), node) == boundary.end())
            return node;
    return face->nodes.back();
}

const PointLieCase kPointLieCases[] = {
    {"VertexAtOrigin", kVertexKind, kHoleCorner,
     [](ReferenceGeometry& g) { g.pointLies.vertexAt[kHoleCorner] = {0, 0, 0}; }},
    {"VertexUnwritten", kVertexKind, kHoleCorner,
     [](ReferenceGeometry& g) { g.pointLies.vertexUnwritten.insert(kHoleCorner); }},
    {"VertexFarAway", kVertexKind, kHoleCorner,
     [](ReferenceGeometry& g) { g.pointLies.vertexAt[kHoleCorner] = {1e300, 7, 0}; }},
    {"VertexOntoNeighbour", kVertexKind, kHoleCornerRight,
     [](ReferenceGeometry& g) { g.pointLies.vertexAt[kHoleCornerRight] = kHoleCornerLeft; }},
    {"FacetNodeNotANumber", kFaceKind, kLyingPlate,
     [](ReferenceGeometry& g) {
         const int node = interiorFacetNode(g);
         const Point3 p = *g.node(node);
         g.pointLies.facetNodeAt[node] = {kNaN, p[1], p[2]};
     }},
    {"EdgeFacetPointNotANumber", kEdgeKind, 0,
     [](ReferenceGeometry& g) {
         // The middle facet point of the first plate's first edge.
         const ReferenceGeometry::Edge& e = g.edges().front();
         const Point3 p = e.points[e.points.size() / 2];
         g.pointLies.edgeFacetPointAt[e.nodes[e.nodes.size() / 2]] = {p[0], kNaN, p[2]};
     }},
};

// The 2-D mesher options the plates are meshed with.
const int kPlateMesherOptions[] = {5, 0};

class HostPointLies : public ::testing::TestWithParam<std::tuple<PointLieCase, int>> {};

TEST_P(HostPointLies, TheLyingPlateFailsAndTheHonestOneIsMeshedAsWithoutTheLie)
{
    const PointLieCase& c = std::get<0>(GetParam());
    const int option = std::get<1>(GetParam());
    const ReferenceGeometry honestModel = ReferenceGeometry::squarePlatesWithSquareHoles(2);
    const PlatesRun honest = meshPlates(honestModel, option);
    ASSERT_EQ(honest.code, 0) << honest.reports();
    ASSERT_TRUE(honest.honestSound) << honest.honestAudit;

    ReferenceGeometry model = honestModel;
    c.lie(model);
    const int entityId = c.entityId != 0 ? c.entityId : model.edges().front().id;
    const PlatesRun run = meshPlates(model, option);

    EXPECT_EQ(run.code, kBadInputCode) << run.reports();
    EXPECT_TRUE(run.told(kBadInputCode, c.entityKind, entityId)) << run.reports();
    EXPECT_TRUE(run.told(kBadInputCode, kFaceKind, kLyingPlate)) << run.reports();
    // No mesh is kept over the lie.
    EXPECT_LE(run.lying.elements, 0);
    EXPECT_LE(run.lying.nodes, 0);
    // The honest plate is meshed as in the request where nobody lies, and
    // nothing is reported of it.
    EXPECT_TRUE(run.honestSound) << run.honestAudit;
    EXPECT_EQ(run.honest.elements, honest.honest.elements);
    EXPECT_EQ(run.honest.points, honest.honest.points);
    for (const qorhost::HostErrorReport& r : run.fatalErrors)
        EXPECT_FALSE(r.entityKind == kFaceKind && r.entityId == kHonestPlate) << run.reports();
}

INSTANTIATE_TEST_SUITE_P(Lies, HostPointLies,
                         ::testing::Combine(::testing::ValuesIn(kPointLieCases),
                                            ::testing::ValuesIn(kPlateMesherOptions)),
                         [](const ::testing::TestParamInfo<std::tuple<PointLieCase, int>>& info) {
                             return std::string(std::get<0>(info.param).name) + "_Option" +
                                    std::to_string(std::get<1>(info.param));
                         });

// A vertex off its edges' ends by far less than any edge (1e-6 of the hole's
// side, as a tolerant model has them) is no lie: both plates are meshed.
TEST(HostPointTolerance, AVertexWithinTheModellingToleranceIsMeshedOver)
{
    ReferenceGeometry model = ReferenceGeometry::squarePlatesWithSquareHoles(2);
    model.pointLies.vertexAt[kHoleCorner] = {7 + 4e-6, 7 - 4e-6, 0};
    const PlatesRun run = meshPlates(model, 5);
    EXPECT_EQ(run.code, 0) << run.reports();
    EXPECT_GT(run.lying.elements, 0);
    EXPECT_TRUE(run.honestSound) << run.honestAudit;
}

// The check is relative to the model: scaled by 1e-4 or 1e4, a vertex moved
// onto its neighbour still fails its plate, and nothing else.
TEST(HostPointTolerance, AVertexOntoItsNeighbourFailsAtAnyScale)
{
    for (double scale : {1e-4, 1e4}) {
        ReferenceGeometry model = ReferenceGeometry::squarePlatesWithSquareHoles(2).scaled(scale);
        model.pointLies.vertexAt[kHoleCornerRight] = {3 * scale, 3 * scale, 0};
        const PlatesRun run = meshPlates(model, 5, nullptr, 0.4 * scale);
        EXPECT_EQ(run.code, kBadInputCode) << "scale " << scale << run.reports();
        EXPECT_TRUE(run.told(kBadInputCode, kVertexKind, kHoleCornerRight)) << "scale " << scale << run.reports();
        EXPECT_LE(run.lying.elements, 0) << "scale " << scale;
        EXPECT_GT(run.honest.elements, 0) << "scale " << scale;
    }
}

// ------------------------------------------------ faces over a failed edge

// The first plate's hole edge from (3, 3) to (7, 3).
constexpr int kHoleEdge = 205;

struct EdgeLieCase {
    const char* name;
    std::function<void(qorhost::ReferenceHost&)> lie;
};

void PrintTo(const EdgeLieCase& c, std::ostream* out) { *out << c.name; }

// The host's answer for the hole edge replaced, every other edge's kept.
std::function<void(qorhost::ReferenceHost&)> lengthOfHoleEdge(double length)
{
    return [length](qorhost::ReferenceHost& host) {
        auto honest = host.edge.on_queryLength;
        host.edge.on_queryLength = [honest, length](int id) { return id == kHoleEdge ? length : honest(id); };
    };
}

const EdgeLieCase kEdgeLieCases[] = {
    {"LengthNotANumber", lengthOfHoleEdge(kNaN)},
    {"LengthNegative", lengthOfHoleEdge(-5.0)},
    {"PointAtParameterFails",
     [](qorhost::ReferenceHost& host) {
         auto honest = host.edge.on_queryPointAtParameter;
         host.edge.on_queryPointAtParameter = [honest](int id, double t, double* p) {
             return id == kHoleEdge ? -1 : honest(id, t, p);
         };
     }},
};

class FaceOverFailedEdge : public ::testing::TestWithParam<std::tuple<EdgeLieCase, int>> {};

// Whatever later attempts of the request do, a face whose edge the host was
// told failed is not answered as meshed, and keeps no mesh.
TEST_P(FaceOverFailedEdge, TheFaceFailsAndTheHonestOneIsMeshedAsWithoutTheLie)
{
    const int option = std::get<1>(GetParam());
    const ReferenceGeometry model = ReferenceGeometry::squarePlatesWithSquareHoles(2);
    const PlatesRun honest = meshPlates(model, option);
    ASSERT_EQ(honest.code, 0) << honest.reports();

    const PlatesRun run = meshPlates(model, option, std::get<0>(GetParam()).lie);
    EXPECT_GT(run.code, 0) << run.reports();
    const bool toldEdge = std::any_of(run.fatalErrors.begin(), run.fatalErrors.end(), [](const auto& r) {
        return r.entityKind == kEdgeKind && r.entityId == kHoleEdge;
    });
    const bool toldFace = std::any_of(run.fatalErrors.begin(), run.fatalErrors.end(), [](const auto& r) {
        return r.entityKind == kFaceKind && r.entityId == kLyingPlate;
    });
    EXPECT_TRUE(toldEdge) << run.reports();
    EXPECT_TRUE(toldFace) << run.reports();
    // No elements, and no nodes but those of its eight corners' vertices.
    EXPECT_LE(run.lying.elements, 0);
    EXPECT_LE(run.lying.nodes, 8);
    EXPECT_TRUE(run.honestSound) << run.honestAudit;
    EXPECT_EQ(run.honest.elements, honest.honest.elements);
    EXPECT_EQ(run.honest.points, honest.honest.points);
}

INSTANTIATE_TEST_SUITE_P(Lies, FaceOverFailedEdge,
                         ::testing::Combine(::testing::ValuesIn(kEdgeLieCases),
                                            ::testing::ValuesIn(kPlateMesherOptions)),
                         [](const ::testing::TestParamInfo<std::tuple<EdgeLieCase, int>>& info) {
                             return std::string(std::get<0>(info.param).name) + "_Option" +
                                    std::to_string(std::get<1>(info.param));
                         });

}  // namespace
