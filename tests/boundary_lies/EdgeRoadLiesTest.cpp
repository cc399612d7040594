// The edge requests of the flat interface (qorMeshEdges over every edge,
// qorMeshFaceEdges over both faces) on two 10 x 10 plates with square holes
// (faces 301 and 302, apart), where the host lies about the first plate: a
// vertex at the origin, unwritten, at 1e300, moved onto its neighbour or off
// its edges' ends, an edge facet point or a face facet node not a number, an
// edge length not a number, negative, infinite, zero, vanishing or changing
// between calls, an edge point that fails, is not a number or moves between
// calls.  The request answers 111, the host is told the lying entity, no
// edge mesh is kept over the lie, and every honest edge gets the mesh it gets
// when nobody lies.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "ReferenceGeometry.h"
#include "ReferenceHost.h"
#include "ReferenceHostTables.h"
#include "ReferenceMeshOptions.h"
#include "qor/qor.h"

namespace {

using qorhost::Point3;
using qorhost::ReferenceGeometry;

constexpr int kRoadPlate = 301;
constexpr int kRoadHonestPlate = 302;
constexpr int kRoadBadInput = 111;
constexpr int kRoadFaceKind = 1;
constexpr int kRoadEdgeKind = 3;
constexpr int kRoadVertexKind = 4;
constexpr int kRoadHoleCorner = 107;       // (7, 7)
constexpr int kRoadHoleCornerRight = 106;  // (7, 3), next to 105 at (3, 3)
constexpr int kRoadHoleEdge = 205;
const double kRoadNaN = std::numeric_limits<double>::quiet_NaN();
const double kRoadInf = std::numeric_limits<double>::infinity();

enum Road { kEdgesRoad = 1, kFaceEdgesRoad = 2 };

using EdgeChain = std::vector<std::array<double, 3>>;

EdgeChain roadEdgeChain(int edgeId)
{
    const int n = qorQueryNumEdgeNodes(edgeId);
    if (n <= 0)
        return {};
    std::vector<int> ids(static_cast<size_t>(n) + 1), extra(static_cast<size_t>(n) + 1);
    std::vector<double> xyz(3 * (static_cast<size_t>(n) + 1));
    const int got = qorQueryEdgeNodes(edgeId, ids.data(), xyz.data(), extra.data());
    EdgeChain chain;
    for (int i = 0; i < got && i < n; ++i)
        chain.push_back({xyz[3 * i], xyz[3 * i + 1], xyz[3 * i + 2]});
    return chain;
}

struct RoadRun {
    int code = -1;
    std::map<int, EdgeChain> chains;  // by edge id, every edge of the model
    std::vector<qorhost::HostErrorReport> fatalErrors;

    bool told(int code, int kind, int id) const
    {
        return std::any_of(fatalErrors.begin(), fatalErrors.end(), [&](const qorhost::HostErrorReport& r) {
            return r.code == code && r.entityKind == kind &&
                   (r.entityId == id || r.entityId == id + ReferenceGeometry::kUserIdOffset);
        });
    }
    bool toldAnything(int kind, int id) const
    {
        return std::any_of(fatalErrors.begin(), fatalErrors.end(), [&](const qorhost::HostErrorReport& r) {
            return r.entityKind == kind && (r.entityId == id || r.entityId == id + ReferenceGeometry::kUserIdOffset);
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

using HostAdjust = std::function<void(qorhost::ReferenceHost&)>;

// One edge request over the plates on a fresh host (triangles, size 0.4),
// `adjust` changing the host's answers first; the library is ended again.
RoadRun runRoad(const ReferenceGeometry& model, Road road, const HostAdjust& adjust, double size = 0.4)
{
    RoadRun run;
    qorhost::ReferenceHost host;
    model.install(host);
    qorhost::ReferenceMeshOptions options;
    options.elementShape = 3;
    options.mesherOption = 5;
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
    if (road == kEdgesRoad) {
        std::vector<int> edges;
        for (const auto& edge : model.edges())
            edges.push_back(edge.id);
        run.code = qorMeshEdges(static_cast<int>(edges.size()), edges.data());
    } else {
        int faces[2] = {kRoadPlate, kRoadHonestPlate};
        run.code = qorMeshFaceEdges(2, faces);
    }
    for (const auto& edge : model.edges())
        run.chains[edge.id] = roadEdgeChain(edge.id);
    run.fatalErrors = host.errorHandler.fatalErrors;
    qorEnd();
    return run;
}

struct EdgeRoadLie {
    const char* name;
    int roads;  // the roads that read what is lied about
    int kind;   // the entity the host must be told of
    int id;     // 0: the first plate's first edge
    std::function<void(ReferenceGeometry&)> model;
    HostAdjust host;
};

void PrintTo(const EdgeRoadLie& c, std::ostream* out) { *out << c.name; }

std::function<void(ReferenceGeometry&)> roadEdgeLie(std::vector<double> lengths, bool fails, bool nan)
{
    return [=](ReferenceGeometry& g) {
        ReferenceGeometry::EdgeLie& lie = g.edgeLies[kRoadHoleEdge];
        lie.lengths = lengths;
        lie.pointFails = fails;
        lie.pointNaN = nan;
    };
}

// A node of the first plate's facets off its edges.
int roadInteriorFacetNode(const ReferenceGeometry& model)
{
    const ReferenceGeometry::Face* face = model.face(kRoadPlate);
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

const EdgeRoadLie kEdgeRoadLies[] = {
    {"VertexAtOrigin", kEdgesRoad | kFaceEdgesRoad, kRoadVertexKind, kRoadHoleCorner,
     [](ReferenceGeometry& g) { g.pointLies.vertexAt[kRoadHoleCorner] = {0, 0, 0}; }, nullptr},
    {"VertexUnwritten", kEdgesRoad | kFaceEdgesRoad, kRoadVertexKind, kRoadHoleCorner,
     [](ReferenceGeometry& g) { g.pointLies.vertexUnwritten.insert(kRoadHoleCorner); }, nullptr},
    {"VertexFarAway", kEdgesRoad | kFaceEdgesRoad, kRoadVertexKind, kRoadHoleCorner,
     [](ReferenceGeometry& g) { g.pointLies.vertexAt[kRoadHoleCorner] = {1e300, 7, 0}; }, nullptr},
    {"VertexOntoNeighbour", kEdgesRoad | kFaceEdgesRoad, kRoadVertexKind, kRoadHoleCornerRight,
     [](ReferenceGeometry& g) { g.pointLies.vertexAt[kRoadHoleCornerRight] = {3, 3, 0}; }, nullptr},
    {"VertexOffItsEdgesEnds", kEdgesRoad | kFaceEdgesRoad, kRoadVertexKind, kRoadHoleCorner,
     [](ReferenceGeometry& g) { g.pointLies.vertexAt[kRoadHoleCorner] = {7.75, 7, 0}; }, nullptr},
    {"EdgeFacetPointNotANumber", kEdgesRoad | kFaceEdgesRoad, kRoadEdgeKind, 0,
     [](ReferenceGeometry& g) {
         const ReferenceGeometry::Edge& e = g.edges().front();
         const Point3 p = e.points[e.points.size() / 2];
         g.pointLies.edgeFacetPointAt[e.nodes[e.nodes.size() / 2]] = {p[0], kRoadNaN, p[2]};
     },
     nullptr},
    {"FacetNodeNotANumber", kFaceEdgesRoad, kRoadFaceKind, kRoadPlate,
     [](ReferenceGeometry& g) {
         const int node = roadInteriorFacetNode(g);
         const Point3 p = *g.node(node);
         g.pointLies.facetNodeAt[node] = {kRoadNaN, p[1], p[2]};
     },
     nullptr},
    {"LengthNotANumber", kEdgesRoad | kFaceEdgesRoad, kRoadEdgeKind, kRoadHoleEdge,
     roadEdgeLie({kRoadNaN}, false, false), nullptr},
    {"LengthNegative", kEdgesRoad | kFaceEdgesRoad, kRoadEdgeKind, kRoadHoleEdge, roadEdgeLie({-5.0}, false, false),
     nullptr},
    {"LengthInfinite", kEdgesRoad | kFaceEdgesRoad, kRoadEdgeKind, kRoadHoleEdge,
     roadEdgeLie({kRoadInf}, false, false), nullptr},
    {"LengthZero", kEdgesRoad | kFaceEdgesRoad, kRoadEdgeKind, kRoadHoleEdge, roadEdgeLie({0.0}, false, false),
     nullptr},
    {"LengthVanishing", kEdgesRoad | kFaceEdgesRoad, kRoadEdgeKind, kRoadHoleEdge,
     roadEdgeLie({1e-300}, false, false), nullptr},
    {"LengthAlternating", kEdgesRoad | kFaceEdgesRoad, kRoadEdgeKind, kRoadHoleEdge,
     roadEdgeLie({4.0, 8.0}, false, false), nullptr},
    {"PointFails", kEdgesRoad | kFaceEdgesRoad, kRoadEdgeKind, kRoadHoleEdge, roadEdgeLie({}, true, false), nullptr},
    {"PointNotANumber", kEdgesRoad | kFaceEdgesRoad, kRoadEdgeKind, kRoadHoleEdge, roadEdgeLie({}, false, true),
     nullptr},
    {"PointMovingBetweenCalls", kEdgesRoad | kFaceEdgesRoad, kRoadEdgeKind, kRoadHoleEdge, nullptr,
     [](qorhost::ReferenceHost& host) {
         auto honest = host.edge.on_queryPointAtParameter;
         auto calls = std::make_shared<long>(0);
         host.edge.on_queryPointAtParameter = [honest, calls](int id, double t, double* p) {
             const int result = honest(id, t, p);
             if (id == kRoadHoleEdge && result == 0 && p != nullptr && (*calls)++ % 2 == 1)
                 p[1] += 0.5;
             return result;
         };
     }},
};

// The edges whose mesh the lie spoils on the edge road: those at a lying
// vertex, or the lying edge.
std::vector<int> spoiledEdges(const EdgeRoadLie& c, const ReferenceGeometry& model)
{
    std::vector<int> edges;
    if (c.kind == kRoadVertexKind) {
        for (const auto& edge : model.edges())
            if (edge.v[0] == c.id || edge.v[1] == c.id)
                edges.push_back(edge.id);
    } else if (c.kind == kRoadEdgeKind) {
        edges.push_back(c.id != 0 ? c.id : model.edges().front().id);
    }
    return edges;
}

bool onPlate(const ReferenceGeometry& model, int faceId, int edgeId)
{
    for (const auto& loop : model.face(faceId)->loops)
        if (std::find(loop.edges.begin(), loop.edges.end(), edgeId) != loop.edges.end())
            return true;
    return false;
}

bool isTrueVertexPoint(const ReferenceGeometry& model, const std::array<double, 3>& p)
{
    return std::any_of(model.vertices().begin(), model.vertices().end(), [&](const auto& v) {
        return std::fabs(v.p[0] - p[0]) + std::fabs(v.p[1] - p[1]) + std::fabs(v.p[2] - p[2]) < 1e-12;
    });
}

class EdgeRoadLies : public ::testing::TestWithParam<std::tuple<EdgeRoadLie, Road>> {};

TEST_P(EdgeRoadLies, TheLieIsRefusedAndTheHonestEdgesAreMeshedAsWithoutIt)
{
    const EdgeRoadLie& c = std::get<0>(GetParam());
    const Road road = std::get<1>(GetParam());
    const ReferenceGeometry honestModel = ReferenceGeometry::squarePlatesWithSquareHoles(2);
    const RoadRun honest = runRoad(honestModel, road, nullptr);
    ASSERT_EQ(honest.code, 0) << honest.reports();

    ReferenceGeometry model = honestModel;
    if (c.model)
        c.model(model);
    const RoadRun run = runRoad(model, road, c.host);
    const int entityId = c.id != 0 ? c.id : model.edges().front().id;
    EXPECT_EQ(run.code, kRoadBadInput) << run.reports();
    EXPECT_TRUE(run.told(kRoadBadInput, c.kind, entityId)) << run.reports();
    if (road == kFaceEdgesRoad) {
        EXPECT_TRUE(run.told(kRoadBadInput, kRoadFaceKind, kRoadPlate)) << run.reports();
    }

    const std::vector<int> spoiled = spoiledEdges(c, model);
    for (const auto& edge : model.edges()) {
        SCOPED_TRACE("edge " + std::to_string(edge.id));
        const EdgeChain& chain = run.chains.at(edge.id);
        const bool lying = road == kFaceEdgesRoad
                               ? onPlate(model, kRoadPlate, edge.id)
                               : std::find(spoiled.begin(), spoiled.end(), edge.id) != spoiled.end();
        if (lying) {
            // No node of its own: at most the nodes of its vertices, which
            // honest neighbours meshed on the edge road, at their true
            // points.
            EXPECT_LE(chain.size(), road == kFaceEdgesRoad ? 0u : 2u) << "nodes kept over the lie";
            for (const auto& p : chain)
                EXPECT_TRUE(isTrueVertexPoint(honestModel, p)) << p[0] << " " << p[1] << " " << p[2];
        } else {
            EXPECT_EQ(chain, honest.chains.at(edge.id));
            EXPECT_FALSE(run.toldAnything(kRoadEdgeKind, edge.id)) << run.reports();
        }
    }
    EXPECT_FALSE(run.toldAnything(kRoadFaceKind, kRoadHonestPlate)) << run.reports();
}

// Each lie on each road that reads it.
std::vector<std::tuple<EdgeRoadLie, Road>> edgeRoadCases()
{
    std::vector<std::tuple<EdgeRoadLie, Road>> cases;
    for (const EdgeRoadLie& c : kEdgeRoadLies)
        for (Road road : {kEdgesRoad, kFaceEdgesRoad})
            if ((c.roads & road) != 0)
                cases.emplace_back(c, road);
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Lies, EdgeRoadLies, ::testing::ValuesIn(edgeRoadCases()),
                         [](const ::testing::TestParamInfo<std::tuple<EdgeRoadLie, Road>>& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) == kEdgesRoad ? "_MeshEdges" : "_MeshFaceEdges");
                         });

// An edge the host says starts and ends at its first vertex (its curve does
// not close) is refused on both edge roads, and keeps no node: not even its
// one vertex's node, twice, which its honest neighbours meshed.
TEST(EdgeRoadEnds, AnEdgeClaimingOneVertexAtBothEndsIsRefusedAndAnswersNoNodes)
{
    const ReferenceGeometry model = ReferenceGeometry::squarePlatesWithSquareHoles(2);
    const int edge = model.edges().front().id;
    for (Road road : {kEdgesRoad, kFaceEdgesRoad}) {
        SCOPED_TRACE(road == kEdgesRoad ? "qorMeshEdges" : "qorMeshFaceEdges");
        const RoadRun run = runRoad(model, road, [edge](qorhost::ReferenceHost& host) {
            auto honest = host.edge.on_queryEndVertices;
            host.edge.on_queryEndVertices = [honest, edge](int id, int* ends) {
                const int result = honest(id, ends);
                if (id == edge && ends != nullptr)
                    ends[1] = ends[0];
                return result;
            };
        });
        EXPECT_EQ(run.code, kRoadBadInput) << run.reports();
        EXPECT_TRUE(run.told(kRoadBadInput, kRoadVertexKind, model.edges().front().v[0])) << run.reports();
        EXPECT_TRUE(run.chains.at(edge).empty()) << run.chains.at(edge).size();
    }
}

// The checks are relative to the edges: at scales 1e-6 and 1e6 the honest
// plates' edges are meshed on both roads, a vertex within 1e-6 of the hole's
// side of its place is no lie, and a vertex moved onto its neighbour is
// refused.
TEST(EdgeRoadScale, TheChecksFollowTheModelsUnit)
{
    for (double scale : {1e-6, 1e6}) {
        for (Road road : {kEdgesRoad, kFaceEdgesRoad}) {
            SCOPED_TRACE("scale " + std::to_string(scale) + (road == kEdgesRoad ? " qorMeshEdges" : " qorMeshFaceEdges"));
            const ReferenceGeometry honest = ReferenceGeometry::squarePlatesWithSquareHoles(2).scaled(scale);
            const RoadRun clean = runRoad(honest, road, nullptr, 0.4 * scale);
            EXPECT_EQ(clean.code, 0) << clean.reports();
            for (const auto& edge : honest.edges())
                EXPECT_GE(clean.chains.at(edge.id).size(), 2u) << edge.id;

            ReferenceGeometry tolerant = honest;
            tolerant.pointLies.vertexAt[kRoadHoleCorner] = {(7 + 4e-6) * scale, (7 - 4e-6) * scale, 0};
            EXPECT_EQ(runRoad(tolerant, road, nullptr, 0.4 * scale).code, 0);

            ReferenceGeometry lying = honest;
            lying.pointLies.vertexAt[kRoadHoleCornerRight] = {3 * scale, 3 * scale, 0};
            const RoadRun run = runRoad(lying, road, nullptr, 0.4 * scale);
            EXPECT_EQ(run.code, kRoadBadInput) << run.reports();
            EXPECT_TRUE(run.told(kRoadBadInput, kRoadVertexKind, kRoadHoleCornerRight)) << run.reports();
        }
    }
}

}  // namespace
