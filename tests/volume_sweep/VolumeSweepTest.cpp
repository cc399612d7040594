// The sweep description of a mesh volume over the reference host: source
// and target sides, their edges, vertices and boundary chains, linking edges
// and wall faces, the shared-edge check and the layer count.
//
// The reference box (2 x 3 x 4): vertices 101..108 (x fastest, then y, then
// z), edges 201..204 along x, 205..208 along y, 209..212 along z (the
// vertical ones), faces 301 (z = 0, bottom), 302 (z = 4, top), 303 (y = 0),
// 304 (y = 3), 305 (x = 0), 306 (x = 2), volume 401.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "CAppWorkSpace.h"
#include "CFeWorkSpace.h"
#include "CMeshEdge.h"
#include "CMeshVolume.h"
#include "IMeshVertex.h"
#include "IEdge.h"
#include "IVolume.h"
#include "MeshGeometryTestBase.h"
#include "ReferenceFrozenEdges.h"
#include "ReferenceHardPoints.h"

using qorhost::HostFrozenEdge;
using qorhost::HostHardPoint;
using qorhost::HostMeshControl;
using qorhost::ReferenceGeometry;

namespace {

constexpr int kBottom = 301, kTop = 302, kFront = 303, kBack = 304, kLeft = 305, kRight = 306;

class VolumeSweepTest : public MeshGeometryTestBase {
protected:
    // Makes the mesh faces of the model's first volume and the mesh volume
    // over them, filed in the workspace (which owns it).
    void build(ReferenceGeometry g)
    {
        use(std::move(g));
        frozen.install(host);
        hardPoints.install(host);
        const ReferenceGeometry::Volume& v = model.volumes().front();
        IVolume* geomVolume = geometry().createVolume(v.id);
        ASSERT_NE(geomVolume, nullptr);
        volume = new CMeshVolume(1, &host.meshVolume, geomVolume);
        for (int id : v.faces) {
            IMeshFace* face = factory().getMeshSurface(id, 0, 0);
            ASSERT_NE(face, nullptr);
            faces[id] = face;
            volume->addFace(face);
        }
        CFeWorkSpace::getInstance()->addMeshVolume(volume);
    }

    void buildBox() { build(ReferenceGeometry::boxVolume()); }

    IMeshFace* face(int hostId) { return faces.at(hostId); }
    static IMeshEdge* edge(int hostId) { return CAppWorkSpace::getInstance()->findMeshEdge(hostId); }

    static std::vector<int> appIds(const std::vector<IMeshEdge*>& edges)
    {
        std::vector<int> ids;
        for (IMeshEdge* e : edges)
            ids.push_back(e ? e->queryAppId() : 0);
        return ids;
    }
    static std::vector<int> appIds(const std::vector<IMeshFace*>& list)
    {
        std::vector<int> ids;
        for (IMeshFace* f : list)
            ids.push_back(f ? f->queryAppId() : 0);
        return ids;
    }
    static std::vector<int> sorted(std::vector<int> ids)
    {
        std::sort(ids.begin(), ids.end());
        return ids;
    }

    // Reads a list through its count and its copy operation; the copy must
    // write exactly the counted number.
    template <class T, class Count, class Get>
    static std::vector<T*> listOf(Count count, Get get)
    {
        const int n = count();
        std::vector<T*> out(static_cast<size_t>(std::max(n, 0)) + 4, nullptr);
        EXPECT_EQ(get(out.data()), n);
        out.resize(static_cast<size_t>(std::max(n, 0)));
        return out;
    }
    std::vector<IMeshEdge*> sourceEdges()
    {
        return listOf<IMeshEdge>([&] { return volume->queryNumSourceEdges(); },
                                 [&](IMeshEdge** o) { return volume->getSourceEdges(o); });
    }
    std::vector<IMeshEdge*> sourceBoundary()
    {
        return listOf<IMeshEdge>([&] { return volume->queryNumSourceBoundaryEdges(); },
                                 [&](IMeshEdge** o) { return volume->getSourceBoundaryEdges(o); });
    }
    std::vector<IMeshEdge*> linkingEdges()
    {
        return listOf<IMeshEdge>([&] { return volume->queryNumLinkingEdges(); },
                                 [&](IMeshEdge** o) { return volume->getLinkingEdges(o); });
    }
    std::vector<IMeshFace*> wallFaces()
    {
        return listOf<IMeshFace>([&] { return volume->queryNumWallFaces(); },
                                 [&](IMeshFace** o) { return volume->getWallFaces(o); });
    }
    std::vector<IMeshEdge*> sourceInterior()
    {
        std::vector<IMeshEdge*> out(16, nullptr);
        out.resize(static_cast<size_t>(volume->getSourceInteriorEdges(out.data())));
        return out;
    }
    static std::vector<IMeshEdge*> edgesOfFace(IMeshFace* f)
    {
        std::vector<IMeshEdge*> out(static_cast<size_t>(f->queryNumEdges()));
        out.resize(static_cast<size_t>(f->getEdges(out.data())));
        return out;
    }

    // The source boundary chains: the running ends and the edges.
    struct Chains {
        std::vector<int> ends;
        std::vector<IMeshEdge*> edges;
    };
    Chains sourceChains()
    {
        const int n = volume->queryNumSourceBoundaryEdges();
        std::vector<int> ends(static_cast<size_t>(n) + 1, -1);
        std::vector<IMeshEdge*> edges(static_cast<size_t>(n) + 1, nullptr);
        int count = -1;
        EXPECT_EQ(volume->getSourceBoundaryLoops(&count, ends.data(), edges.data()), 0);
        Chains chains;
        chains.ends.assign(ends.begin(), ends.begin() + std::max(count, 0));
        const int written = chains.ends.empty() ? 0 : chains.ends.back();
        chains.edges.assign(edges.begin(), edges.begin() + written);
        return chains;
    }

    static bool touches(IMeshEdge* a, IMeshEdge* b)
    {
        return a->isEndVertex(b->queryStartVertex()) || a->isEndVertex(b->queryEndVertex());
    }
    // Each edge of [from, to) after the first touches an earlier one: the
    // chain is placed edge by edge at either of its open ends.
    static bool isConnected(const std::vector<IMeshEdge*>& edges, size_t from, size_t to)
    {
        for (size_t i = from + 1; i < to; ++i) {
            bool joined = false;
            for (size_t j = from; j < i && !joined; ++j)
                joined = touches(edges[j], edges[i]);
            if (!joined)
                return false;
        }
        return true;
    }

    // Interior hard points of a face at distinct positions.
    void giveFaceHardPoints(std::map<int, int> counts)
    {
        faceHardPoints = std::move(counts);
        host.meshFace.on_queryNumInteriorHardPoints = [this](int id) {
            auto it = faceHardPoints.find(id);
            return it == faceHardPoints.end() ? 0 : it->second;
        };
        host.meshFace.on_getInteriorHardPoints = [this](int id, int* ids, double* xyz) {
            auto it = faceHardPoints.find(id);
            const int n = it == faceHardPoints.end() ? 0 : it->second;
            for (int i = 0; i < n; ++i) {
                if (ids)
                    ids[i] = 90000 + i;
                if (xyz) {
                    xyz[3 * i] = 0.01 * i;
                    xyz[3 * i + 1] = 0.5;
                    xyz[3 * i + 2] = 0.5;
                }
            }
            return n;
        };
    }

    // A frozen mesh of `segments` equal segments on a straight edge.
    void freezeEdge(int edgeId, int segments)
    {
        const ReferenceGeometry::Edge* e = model.edge(edgeId);
        ASSERT_NE(e, nullptr);
        const auto& a = model.vertex(e->v[0])->p;
        const auto& b = model.vertex(e->v[1])->p;
        HostFrozenEdge fe;
        for (int i = 0; i <= segments; ++i) {
            const double t = static_cast<double>(i) / segments;
            fe.nodeIds.push_back(nextFrozenNode++);
            fe.xyz.push_back({a[0] + t * (b[0] - a[0]), a[1] + t * (b[1] - a[1]), a[2] + t * (b[2] - a[2])});
            fe.parameters.push_back(t);
        }
        frozen.edges[edgeId] = fe;
        attributes.frozenEdges.insert(edgeId);
    }

    int reported(int code) const
    {
        return static_cast<int>(std::count_if(host.errorHandler.fatalErrors.begin(),
                                              host.errorHandler.fatalErrors.end(),
                                              [code](const auto& r) { return r.code == code; }));
    }

    CMeshVolume* volume = nullptr;
    std::map<int, IMeshFace*> faces;
    qorhost::ReferenceFrozenEdges frozen;
    qorhost::ReferenceHardPoints hardPoints;
    std::map<int, int> faceHardPoints;
    int nextFrozenNode = 5001;
};

// ---- sides, linking edges and wall faces

TEST_F(VolumeSweepTest, BottomToTopLinksTheVerticalEdgesAndWallsTheFourSides)
{
    buildBox();
    volume->addSourceFace(face(kBottom));
    volume->addTargetFace(face(kTop));

    const std::vector<IMeshEdge*> linking = linkingEdges();
    EXPECT_EQ(sorted(appIds(linking)), (std::vector<int>{209, 210, 211, 212}));
    for (size_t i = 1; i < linking.size(); ++i)
        EXPECT_LT(linking[i - 1]->queryId(), linking[i]->queryId());
    EXPECT_EQ(appIds(wallFaces()), (std::vector<int>{kFront, kBack, kLeft, kRight}));

    EXPECT_TRUE(volume->isSourceFace(face(kBottom)));
    EXPECT_FALSE(volume->isSourceFace(face(kTop)));
    EXPECT_TRUE(volume->isTargetFace(face(kTop)));
    EXPECT_FALSE(volume->isTargetFace(face(kFront)));
    EXPECT_EQ(volume->queryTargetFace(), face(kTop));

    // One face per side: its edges in face order, no interior edges.
    EXPECT_EQ(sourceEdges(), edgesOfFace(face(kBottom)));
    EXPECT_EQ(sourceBoundary(), edgesOfFace(face(kBottom)));
    EXPECT_EQ(volume->queryNumSourceInteriorEdges(), 0);
    EXPECT_EQ(volume->queryNumTargetEdges(), 4);
    EXPECT_EQ(volume->queryNumTargetBoundaryEdges(), 4);
    EXPECT_EQ(volume->queryNumTargetInteriorEdges(), 0);
    std::vector<IMeshEdge*> target(4);
    ASSERT_EQ(volume->getTargetEdges(target.data()), 4);
    EXPECT_EQ(target, edgesOfFace(face(kTop)));

    std::vector<IMeshVertex*> vertices(8, nullptr);
    ASSERT_EQ(volume->queryNumSourceVertices(), 4);
    ASSERT_EQ(volume->getSourceVertices(vertices.data()), 4);
    std::vector<int> vertexIds;
    for (int i = 0; i < 4; ++i)
        vertexIds.push_back(vertices[static_cast<size_t>(i)]->queryAppId());
    EXPECT_EQ(sorted(vertexIds), (std::vector<int>{101, 102, 103, 104}));

    const Chains chains = sourceChains();
    EXPECT_EQ(chains.ends, std::vector<int>{4});
    EXPECT_EQ(chains.edges, edgesOf(loopsOf(face(kBottom)).front()));

    EXPECT_FALSE(volume->doSourceAndTargetShareAnEdge());
    EXPECT_EQ(reported(191), 0);
    EXPECT_TRUE(volume->hasWallFaceBetweenSourceAndTarget());
}

TEST_F(VolumeSweepTest, SidesAreKeptSortedAndMissingSidesGiveNoLinksOrWalls)
{
    buildBox();
    volume->addSourceFace(nullptr);
    volume->addTargetFace(nullptr);
    EXPECT_EQ(volume->queryNumSourceFaces(), 0);
    EXPECT_EQ(volume->queryNumTargetFaces(), 0);
    EXPECT_EQ(volume->queryTargetFace(), nullptr);
    EXPECT_FALSE(volume->hasWallFaceBetweenSourceAndTarget());
    EXPECT_FALSE(volume->doSourceAndTargetShareAnEdge());
    EXPECT_EQ(volume->queryNumSourceEdges(), 0);
    EXPECT_EQ(volume->queryNumSourceBoundaryEdges(), 0);
    EXPECT_EQ(volume->queryNumSourceVertices(), 0);
    EXPECT_TRUE(sourceChains().ends.empty());

    // Targets by face id whatever the order they came in; a face added
    // twice is listed twice.
    volume->addTargetFace(face(kRight));
    volume->addTargetFace(face(kTop));
    volume->addTargetFace(face(kRight));
    std::vector<IMeshFace*> targets(3);
    ASSERT_EQ(volume->getTargetFaces(targets.data()), 3);
    EXPECT_LE(targets[0]->queryId(), targets[1]->queryId());
    EXPECT_LE(targets[1]->queryId(), targets[2]->queryId());
    EXPECT_EQ(volume->queryTargetFace(), targets[0]);
    EXPECT_EQ(std::count(targets.begin(), targets.end(), face(kRight)), 2);

    // Without a source side there are no linking edges (and the next
    // request tries again) and no wall between the sides.
    EXPECT_EQ(volume->computeLinkingEdges(), 1);
    EXPECT_EQ(volume->queryNumLinkingEdges(), 0);
    EXPECT_FALSE(volume->hasWallFaceBetweenSourceAndTarget());

    // Sources by face id.  Left and front against right and top leave one
    // edge of the box to link them.
    volume->addSourceFace(face(kLeft));
    volume->addSourceFace(face(kFront));
    std::vector<IMeshFace*> sources(2);
    ASSERT_EQ(volume->getSourceFaces(sources.data()), 2);
    EXPECT_LT(sources[0]->queryId(), sources[1]->queryId());
    EXPECT_EQ(appIds(linkingEdges()), std::vector<int>{203});
}

// A slave edge is never a linking edge.
TEST_F(VolumeSweepTest, LinkingEdgesLeaveOutSlaveEdges)
{
    buildBox();
    volume->addSourceFace(face(kBottom));
    volume->addTargetFace(face(kTop));
    edge(210)->setMasterEdge(edge(209));
    EXPECT_EQ(sorted(appIds(linkingEdges())), (std::vector<int>{209, 211, 212}));
}

TEST_F(VolumeSweepTest, SharedBoundaryEdgesReport191OncePerEdge)
{
    struct Case {
        std::vector<int> sources;
        int target;
        std::vector<int> shared;
    };
    const std::vector<Case> cases = {
        {{kBottom}, kFront, {201}},
        {{kBottom, kLeft}, kFront, {201, 209}},
        {{kBottom}, kTop, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        restart();
        buildBox();
        for (int id : c.sources)
            volume->addSourceFace(face(id));
        volume->addTargetFace(face(c.target));
        EXPECT_EQ(volume->doSourceAndTargetShareAnEdge(), !c.shared.empty());
        std::vector<int> ids;
        for (const auto& r : host.errorHandler.fatalErrors) {
            EXPECT_EQ(r.code, 191);
            EXPECT_EQ(r.entityKind, 3);
            ids.push_back(r.entityId);
        }
        EXPECT_EQ(sorted(ids), c.shared);
    }
}

// ---- edges and chains of the source side

TEST_F(VolumeSweepTest, OneSourceFaceCountsInteriorEdgesOnlyWithANodeSharingSlave)
{
    buildBox();
    volume->addSourceFace(face(kBottom));
    // 201 copies the nodes of 203: 203 is listed inside (a master), yet a
    // single face counts no interior edges.
    edge(201)->setMasterEdge(edge(203));
    ASSERT_TRUE(edge(201)->isNodeCopySlave());
    EXPECT_EQ(appIds(sourceInterior()), std::vector<int>{203});
    EXPECT_EQ(volume->queryNumSourceInteriorEdges(), 0);
    EXPECT_EQ(sourceBoundary(), edgesOfFace(face(kBottom)));

    // Sharing the master's nodes makes the count that of the list.
    edge(201)->setSlaveKind(0);
    ASSERT_TRUE(edge(201)->isNodeSharingSlave());
    EXPECT_EQ(volume->queryNumSourceInteriorEdges(), 1);
    EXPECT_EQ(sourceBoundary(), edgesOfFace(face(kBottom)));
}

TEST_F(VolumeSweepTest, SeveralSourceFacesShareTheirInteriorEdgeAndChainTheirBoundary)
{
    buildBox();
    volume->addSourceFace(face(kBottom));
    volume->addSourceFace(face(kLeft));

    const std::vector<IMeshEdge*> all = sourceEdges();
    EXPECT_EQ(sorted(appIds(all)), (std::vector<int>{201, 203, 205, 206, 207, 209, 210}));
    for (size_t i = 1; i < all.size(); ++i)
        EXPECT_LT(all[i - 1]->queryId(), all[i]->queryId());

    EXPECT_EQ(appIds(sourceInterior()), std::vector<int>{205});
    EXPECT_EQ(volume->queryNumSourceInteriorEdges(), 1);
    const std::vector<IMeshEdge*> boundary = sourceBoundary();
    EXPECT_EQ(sorted(appIds(boundary)), (std::vector<int>{201, 203, 206, 207, 209, 210}));
    EXPECT_TRUE(std::is_sorted(boundary.begin(), boundary.end(), std::less<IMeshEdge*>()));

    std::vector<IMeshVertex*> vertices(8, nullptr);
    ASSERT_EQ(volume->queryNumSourceVertices(), 6);
    ASSERT_EQ(volume->getSourceVertices(vertices.data()), 6);
    std::vector<int> vertexIds;
    for (int i = 0; i < 6; ++i) {
        vertexIds.push_back(vertices[static_cast<size_t>(i)]->queryAppId());
        if (i > 0) {
            EXPECT_LT(vertices[static_cast<size_t>(i) - 1]->queryId(), vertices[static_cast<size_t>(i)]->queryId());
        }
    }
    EXPECT_EQ(sorted(vertexIds), (std::vector<int>{101, 102, 103, 104, 105, 107}));

    // One closed chain through all six boundary edges.
    const Chains chains = sourceChains();
    ASSERT_EQ(chains.ends, std::vector<int>{6});
    EXPECT_EQ(chains.edges.front(), boundary.front());
    EXPECT_EQ(sorted(appIds(chains.edges)), sorted(appIds(boundary)));
    EXPECT_TRUE(isConnected(chains.edges, 0, 6)) << ::testing::PrintToString(appIds(chains.edges));
}

TEST_F(VolumeSweepTest, DisjointSourceFacesGiveOneChainEachAndSlavesAreLeftOut)
{
    buildBox();
    volume->addSourceFace(face(kBottom));
    volume->addSourceFace(face(kTop));
    Chains chains = sourceChains();
    EXPECT_EQ(chains.ends, (std::vector<int>{4, 8}));

    // 202 (top) shares the nodes of 201 (bottom): 201 is then inside, 202
    // leaves the chains, and each side is an open chain of three edges that
    // grows at both of its ends.
    edge(202)->setMasterEdge(edge(201));
    edge(202)->setSlaveKind(0);
    EXPECT_EQ(volume->queryNumSourceBoundaryEdges(), 7);
    chains = sourceChains();
    ASSERT_EQ(chains.ends, (std::vector<int>{3, 6}));
    const std::vector<int> ids = appIds(chains.edges);
    const std::set<int> first(ids.begin(), ids.begin() + 3);
    const std::set<int> second(ids.begin() + 3, ids.end());
    const std::set<int> bottom{203, 205, 207};
    const std::set<int> top{204, 206, 208};
    EXPECT_TRUE((first == bottom && second == top) || (first == top && second == bottom));
    EXPECT_TRUE(isConnected(chains.edges, 0, 3));
    EXPECT_TRUE(isConnected(chains.edges, 3, 6));
}

// ---- layers

TEST_F(VolumeSweepTest, FrozenLinkingEdgesFixTheLayerCount)
{
    struct Case {
        const char* name;
        std::vector<std::pair<int, int>> frozenSegments;
        int otherIntervals;  // mesh control on the other linking edges, 0 none
        int layers;
    };
    const std::vector<Case> cases = {
        {"5 and 6", {{209, 5}, {210, 6}}, 0, 0},
        {"one of 4, B 0", {{209, 4}}, 0, 4},
        {"one of 4, B 4", {{209, 4}}, 4, 4},
        {"one of 4, B 6", {{209, 4}}, 6, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        frozen = {};
        model = ReferenceGeometry::boxVolume();
        std::set<int> frozenIds;
        for (auto [id, segments] : c.frozenSegments) {
            freezeEdge(id, segments);
            frozenIds.insert(id);
        }
        for (int id = 209; id <= 212; ++id)
            if (c.otherIntervals > 0 && frozenIds.count(id) == 0)
                attributes.edgeMeshControls[id] = HostMeshControl{3, static_cast<double>(c.otherIntervals)};
        buildBox();
        for (auto [id, segments] : c.frozenSegments) {
            ASSERT_EQ(edge(id)->loadFrozenData(), 0);
            ASSERT_EQ(edge(id)->queryNumNodes(), segments + 1);
        }
        volume->addSourceFace(face(kBottom));
        volume->addTargetFace(face(kTop));
        EXPECT_EQ(volume->computeNumLayers(), c.layers);
        if (c.frozenSegments.size() == 1) {
            EXPECT_EQ(edge(209)->queryIntervals(), 4);
        }
    }
}

// Frozen wall faces: on each, the source and target runs and the two side
// runs must agree, and all of them give the same count; with every wall
// frozen, a total of frozen wall elements that is a multiple of the source
// segments decides.  Box edges along x have 2 segments, along y 3, the
// vertical ones 4 (5 for 211 where a side disagrees).
TEST_F(VolumeSweepTest, FrozenWallFacesGiveTheirCommonCount)
{
    struct Case {
        const char* name;
        int edge211;
        std::set<int> frozenWalls;
        int frontElements;  // the others 8 (back) and 12 (left, right)
        int layers;
    };
    const std::set<int> all{kFront, kBack, kLeft, kRight};
    const std::vector<Case> cases = {
        {"all agree", 4, all, 8, 4},
        {"total not a multiple", 4, all, 9, 4},
        {"total decides", 4, all, 18, 5},
        {"one wall not frozen", 4, {kFront, kBack, kLeft}, 0, 4},
        {"sides disagree", 5, all, 8, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        frozen = {};
        model = ReferenceGeometry::boxVolume();
        for (int id = 201; id <= 212; ++id)
            freezeEdge(id, id <= 204 ? 2 : id <= 208 ? 3 : (id == 211 ? c.edge211 : 4));
        const std::set<int> walls = c.frozenWalls;
        const int front = c.frontElements;
        host.meshFace.on_isFaceFrozen = [walls](int id) { return walls.count(id) > 0; };
        host.meshFace.on_queryNumFrozenElements = [front](int id) {
            return id == kFront ? front : id == kBack ? 8 : 12;
        };
        buildBox();
        for (int id = 201; id <= 212; ++id)
            ASSERT_EQ(edge(id)->loadFrozenData(), 0) << id;
        ASSERT_EQ(edge(209)->queryNumNodes(), 5);
        volume->addSourceFace(face(kBottom));
        volume->addTargetFace(face(kTop));
        ASSERT_EQ(face(kFront)->isFrozen(), walls.count(kFront) > 0);
        EXPECT_EQ(volume->computeNumLayersFromFrozenWalls(), c.layers);
        if (c.layers > 0) {
            EXPECT_EQ(volume->computeNumLayers(), c.layers);
        }
    }
}

// A box over the unit square whose top is tilted: the vertical edges at
// x = 0 are 6 long, those at x = 1 are 4 long.  The two at y = 0 are free,
// the two at y = 1 carry a mesh control of 2 intervals.
ReferenceGeometry tiltedBox()
{
    ReferenceGeometry g;
    const double height[2] = {6.0, 4.0};
    int v[2][2][2];
    for (int k = 0; k < 2; ++k)
        for (int j = 0; j < 2; ++j)
            for (int i = 0; i < 2; ++i)
                v[i][j][k] = g.addVertex(i, j, k * height[i]);
    std::map<std::pair<int, int>, int> lines;
    auto use = [&](int a, int b) -> ReferenceGeometry::EdgeUse {
        auto it = lines.find({a, b});
        if (it != lines.end())
            return {it->second, 1};
        it = lines.find({b, a});
        if (it != lines.end())
            return {it->second, -1};
        const int id = g.addLine(a, b, 1);
        lines[{a, b}] = id;
        return {id, 1};
    };
    auto loop = [&](std::vector<int> c) {
        ReferenceGeometry::LoopSpec spec;
        for (size_t i = 0; i < c.size(); ++i)
            spec.push_back(use(c[i], c[(i + 1) % c.size()]));
        return spec;
    };
    // Vertical edges first: 201 (0,0), 202 (1,0), 203 (0,1), 204 (1,1).
    for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 2; ++i)
            use(v[i][j][0], v[i][j][1]);
    std::vector<int> faces;
    faces.push_back(g.addPlanarFace({loop({v[0][0][0], v[0][1][0], v[1][1][0], v[1][0][0]})}));
    faces.push_back(g.addPlanarFace({loop({v[0][0][1], v[1][0][1], v[1][1][1], v[0][1][1]})}));
    faces.push_back(g.addPlanarFace({loop({v[0][0][0], v[1][0][0], v[1][0][1], v[0][0][1]})}));
    faces.push_back(g.addPlanarFace({loop({v[0][1][0], v[0][1][1], v[1][1][1], v[1][1][0]})}));
    faces.push_back(g.addPlanarFace({loop({v[0][0][0], v[0][0][1], v[0][1][1], v[0][1][0]})}));
    faces.push_back(g.addPlanarFace({loop({v[1][0][0], v[1][1][0], v[1][1][1], v[1][0][1]})}));
    g.addVolume(faces);
    return g;
}

TEST_F(VolumeSweepTest, FreeLinkingEdgesCountLayersFromLengthAndFaceSizes)
{
    struct Case {
        double faceSize;
        int layers;
    };
    // Free lengths 6 + 4, sizes 1.25 + 1.25: max(M 2, A 0, r(2 x 6 / 2.5) 5,
    // r(10 / 2.5) 4) = 5.  Without face sizes the count falls back to
    // max(B 2, A + 1).
    for (const Case& c : {Case{1.25, 5}, Case{0.0, 2}}) {
        SCOPED_TRACE(c.faceSize);
        restart();
        attributes.edgeMeshControls[203] = HostMeshControl{3, 2.0};
        attributes.edgeMeshControls[204] = HostMeshControl{3, 2.0};
        build(tiltedBox());
        const double size = c.faceSize;
        host.meshFace.on_queryElementSize = [size](int, double* out) {
            *out = size;
            return 0;
        };
        ASSERT_DOUBLE_EQ(edge(201)->queryGeomEdge()->queryLength(), 6.0);
        ASSERT_DOUBLE_EQ(edge(202)->queryGeomEdge()->queryLength(), 4.0);
        volume->addSourceFace(face(301));
        volume->addTargetFace(face(302));
        ASSERT_EQ(sorted(appIds(linkingEdges())), (std::vector<int>{201, 202, 203, 204}));
        EXPECT_EQ(volume->computeNumLayers(), c.layers);
        EXPECT_EQ(volume->queryVolumeStatus(), -1);
    }
}

// Face 303's loop runs 201 (bottom), 211 (linking), 202 (top), 209
// (linking): its 12 hard points need runs of 3 and 4, else the count rises
// above 12.
TEST_F(VolumeSweepTest, WallFaceHardPointsMustFillAGridOfSweepByCapRuns)
{
    struct Case {
        int capHardPoints;
        int layers;
    };
    for (const Case& c : {Case{4, 4}, Case{3, 13}}) {
        SCOPED_TRACE(c.capHardPoints);
        restart();
        hardPoints = {};
        for (int id = 209; id <= 212; ++id)
            hardPoints.edgeHardPoints[id] = std::vector<HostHardPoint>(3);
        hardPoints.edgeHardPoints[202] = std::vector<HostHardPoint>(static_cast<size_t>(c.capHardPoints));
        buildBox();
        giveFaceHardPoints({{kFront, 12}});
        ASSERT_EQ(appIds(edgesOf(loopsOf(face(kFront)).front())), (std::vector<int>{201, 211, 202, 209}));
        volume->addSourceFace(face(kBottom));
        volume->addTargetFace(face(kTop));
        // The vertical edges carry 3 hard points each: A = 3, no free edge,
        // so the count starts at A + 1.
        EXPECT_EQ(volume->computeNumLayers(), c.layers);
        EXPECT_EQ(reported(213), 0);
    }
}

TEST_F(VolumeSweepTest, OverAThousandWallHardPointsMarkEveryFaceWithThemAndTheVolume)
{
    buildBox();
    giveFaceHardPoints({{kFront, 500}, {kBack, 501}});
    volume->addSourceFace(face(kBottom));
    volume->addTargetFace(face(kTop));
    // Four free vertical edges of length 4 with face sizes 1: 4 layers, then
    // 500 hard points on a face without edge hard points: 501.
    EXPECT_EQ(volume->computeNumLayers(), 501);
    std::vector<int> ids;
    for (const auto& r : host.errorHandler.fatalErrors) {
        EXPECT_EQ(r.code, 213);
        EXPECT_EQ(r.entityKind, 1);
        ids.push_back(r.entityId);
    }
    EXPECT_EQ(sorted(ids), (std::vector<int>{kFront, kBack}));
    EXPECT_EQ(volume->queryVolumeStatus(), 213);

    // 1000 in total is still allowed.
    restart();
    buildBox();
    giveFaceHardPoints({{kFront, 500}, {kBack, 500}});
    volume->addSourceFace(face(kBottom));
    volume->addTargetFace(face(kTop));
    EXPECT_EQ(volume->computeNumLayers(), 501);
    EXPECT_EQ(reported(213), 0);
    EXPECT_EQ(volume->queryVolumeStatus(), -1);
}

}  // namespace

// Two sources give the same lists whichever is named first: nothing of the
// sweep's order may follow where the faces happen to lie in memory.
TEST_F(VolumeSweepTest, SeveralSourcesGiveTheSameListsInEitherOrder)
{
    buildBox();
    std::vector<std::vector<int>> faceOrders, boundaryOrders;
    for (bool leftFirst : {true, false}) {
        // A volume of its own over the same faces, not filed in the workspace.
        IVolume* geomVolume = geometry().createVolume(model.volumes().front().id);
        ASSERT_NE(geomVolume, nullptr);
        std::unique_ptr<CMeshVolume> own(new CMeshVolume(2, &host.meshVolume, geomVolume));
        for (const auto& [id, f] : faces)
            own->addFace(f);
        own->addSourceFace(face(leftFirst ? kLeft : kFront));
        own->addSourceFace(face(leftFirst ? kFront : kLeft));
        std::vector<IMeshFace*> sources(2);
        ASSERT_EQ(own->getSourceFaces(sources.data()), 2);
        std::vector<int> ids;
        for (IMeshFace* f : sources)
            ids.push_back(f->queryId());
        faceOrders.push_back(ids);
        std::vector<IMeshEdge*> edges(static_cast<size_t>(own->queryNumSourceBoundaryEdges()), nullptr);
        edges.resize(static_cast<size_t>(std::max(own->getSourceBoundaryEdges(edges.data()), 0)));
        std::vector<int> boundary;
        for (IMeshEdge* e : edges)
            boundary.push_back(e->queryId());
        EXPECT_FALSE(boundary.empty());
        EXPECT_TRUE(std::is_sorted(boundary.begin(), boundary.end()));
        boundaryOrders.push_back(boundary);
    }
    EXPECT_EQ(faceOrders[0], faceOrders[1]);
    EXPECT_EQ(boundaryOrders[0], boundaryOrders[1]);
}

// Every source is found again, wherever the faces lie in memory: the sources
// are kept by id, so a lookup by address misses one whose address order
// differs from its id order.  A block taken after the first face and freed
// after the second leaves room below the second face, where the later faces
// are made, so the two orders differ.
TEST_F(VolumeSweepTest, EverySourceIsFoundWhateverItsAddress)
{
    use(ReferenceGeometry::boxVolume());
    const ReferenceGeometry::Volume& v = model.volumes().front();
    std::vector<IMeshFace*> made;
    void* hole = nullptr;
    for (int id : v.faces) {
        if (made.size() == 2) {
            std::free(hole);
            hole = nullptr;
        }
        IMeshFace* f = factory().getMeshSurface(id, 0, 0);
        ASSERT_NE(f, nullptr);
        made.push_back(f);
        if (made.size() == 1)
            hole = std::malloc(64 * 1024);
    }
    std::free(hole);
    std::vector<IMeshFace*> byAddress = made;
    std::sort(byAddress.begin(), byAddress.end(), std::greater<IMeshFace*>());
    for (const std::vector<IMeshFace*>* order : {&made, &byAddress}) {
        for (size_t count = 2; count <= order->size(); ++count) {
            SCOPED_TRACE(count);
            IVolume* geomVolume = geometry().createVolume(v.id);
            ASSERT_NE(geomVolume, nullptr);
            std::unique_ptr<CMeshVolume> own(new CMeshVolume(2, &host.meshVolume, geomVolume));
            for (IMeshFace* f : made)
                own->addFace(f);
            for (size_t i = 0; i < count; ++i)
                own->addSourceFace((*order)[i]);
            for (size_t i = 0; i < order->size(); ++i)
                EXPECT_EQ(own->isSourceFace((*order)[i]), i < count) << (*order)[i]->queryAppId();
            EXPECT_FALSE(own->isSourceFace(nullptr));
        }
    }
}
