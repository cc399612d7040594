// The triangle containers of the Eigen access: groups of triangles that no
// virtual edge separates, their border loops as closed node rings, and the
// virtual-edge records.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>
#include <memory>
#include <numeric>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "AbsPolyContainer.h"
#include "PolyContainerEigen.h"
#include "ReferencePartitionSurfaces.h"

namespace tricontainertest {

using qorhost::ReferencePartitionSurface;
using TYX::PolyContainer::EigenPolyContainerAccess;
using TYX::PolyContainer::IPolyContainerFace;
using TYX::PolyContainer::IPolyLoopBuilder;
using TYX::PolyContainer::IPolyTriangleContainer;

// Deleter for TriPtr: the container goes back through releaseContainer(true) instead of delete, so
// a test that stops at a failed ASSERT still releases it.
struct TriRelease {
    void operator()(IPolyTriangleContainer* c) const
    {
        if (c)
            c->releaseContainer(true);
    }
};
using TriPtr = std::unique_ptr<IPolyTriangleContainer, TriRelease>;

// A surface handed over as the partitioner does: node ids 0 .. n - 1.
struct TriSurface {
    // Members are destroyed in reverse order, so access and the arrays below must stay declared
    // before container: they then outlive it when TriPtr releases it.
    EigenPolyContainerAccess access;
    // tris is flat, three node ids per triangle: triangle t has its corners at 3t, 3t + 1 and 3t +
    // 2.
    std::vector<int> tris, ids;
    std::vector<double> xyz;
    TriPtr container;
    // Stays null when no container was created, so ring() may be called only after a successful
    // construction.
    IPolyLoopBuilder* loops = nullptr;

    explicit TriSurface(const ReferencePartitionSurface& s)
        : tris(s.triangleIndices()), ids(static_cast<size_t>(s.numNodes())), xyz(s.xyz)
    {
        // With ids[i] = i a node id is also its position in xyz, which lets the tests look up
        // coordinates directly with the values in tris.
        std::iota(ids.begin(), ids.end(), 0);
        container.reset(access.createTriangleContainer(static_cast<int>(tris.size() / 3), 3, s.numNodes(),
                                                       tris.data(), ids.data(), xyz.data(), 0));
        // A refused surface leaves both container and loops null. Nothing is thrown, so a test has
        // to check container itself before it calls build, group or ring.
        if (container) {
            // The builder is set up here, ahead of any virtual edge and of build(). The loop
            // numbers that ring() passes to it come later, from queryLoop on a built group.
            loops = access.createLoopBuilder(container.get());
            loops->initialiseLoopBuilder();
            loops->setLoopBuilderOption(true);
            loops->buildLoops();
            container->prepareTopology();
        }
    }
    // Virtual edges are added before this call so that they can separate groups. Calling it again
    // makes new groups, and faces fetched earlier then no longer answer.
    int build() { return container->buildGroups(16, 0, 0); }
    // Gives null for an index outside 0 .. queryNumberOfGroups() - 1, and groupTriples
    // dereferences the result unchecked, so it needs a valid index.
    IPolyContainerFace* group(int g) { return access.queryContainerGroup(container.get(), g, 0); }
    // Sizes the buffer from the face's own triangle count, three ints each, then has the container
    // fill it; a group of 8 triangles gives 24 ints.
    std::vector<int> groupTriples(int g)
    {
        IPolyContainerFace* f = group(g);
        std::vector<int> out(3 * static_cast<size_t>(f->queryNumberOfTriangles()));
        EXPECT_EQ(0, container->queryGroupTriangles(f, out.data()));
        return out;
    }
    std::vector<int> ring(int loop)
    {
        // The flag true counts the closing repeat of the first node. An unknown loop answers -1,
        // which max turns into 0 below, since a cast of -1 to size_t would ask for a huge vector.
        const int n = loops->queryLoopSize(loop, true);
        std::vector<int> out(static_cast<size_t>(std::max(n, 0)));
        EXPECT_EQ(n, loops->queryLoopNodes(loop, n, true, out.data()));
        return out;
    }
};

// The nodes of the surface where pick answers a key, grouped by key and
// ordered along the chain by order's value.
template <class Pick, class Order>
std::vector<std::vector<int>> chainsOf(const ReferencePartitionSurface& s, Pick pick, Order order)
{
    // The map keeps the keys ascending, so the chains come out in key order whatever the node
    // numbering. Each entry pairs the order value with the node id, and equal values fall back to
    // the lower id.
    std::map<int, std::vector<std::pair<double, int>>> byKey;
    for (int i = 0; i < s.numNodes(); ++i) {
        const double* p = &s.xyz[3 * static_cast<size_t>(i)];
        const int key = pick(p);
        // A negative key means the node lies on no chain; it is the way pick leaves nodes out.
        if (key >= 0)
            byKey[key].emplace_back(order(p), i);
    }
    std::vector<std::vector<int>> out;
    for (auto& [key, list] : byKey) {
        std::sort(list.begin(), list.end());
        std::vector<int> chain;
        for (const auto& e : list)
            chain.push_back(e.second);
        out.push_back(chain);
    }
    return out;
}

// The twelve edges of the box [0, lx] x [0, ly] x [0, lz] as node chains.
std::vector<std::vector<int>> boxEdgeChains(const ReferencePartitionSurface& s, double lx, double ly, double lz)
{
    const double len[3] = {lx, ly, lz};
    // Tells where a coordinate lies on its axis: 0 at the low end, 1 at the high end, -1 in
    // between. With a length of 2, 2.0 gives 1 and 1.0 gives -1. The tolerance absorbs rounding in
    // the coordinates.
    auto at = [&](double v, int axis) { return std::fabs(v) < 1e-9 ? 0 : std::fabs(v - len[axis]) < 1e-9 ? 1 : -1; };
    std::vector<std::vector<int>> all;
    // An edge runs along one free axis while the other two coordinates sit at an end. Each axis
    // has four such combinations, so three axes give twelve chains. A corner qualifies for all
    // three axes and so ends three chains.
    for (int free = 0; free < 3; ++free) {
        const int a1 = (free + 1) % 3, a2 = (free + 2) % 3;
        auto chains = chainsOf(
            s,
            [&](const double* p) {
                const int b1 = at(p[a1], a1), b2 = at(p[a2], a2);
                // Numbers the four parallel edges 0 to 3. For free = 0, a node at y = ly and z = 0
                // has b1 = 1 and b2 = 0, giving key 2.
                return b1 < 0 || b2 < 0 ? -1 : b1 * 2 + b2;
            },
            [&](const double* p) { return p[free]; });
        all.insert(all.end(), chains.begin(), chains.end());
    }
    return all;
}

// Every consecutive ring pair runs along a side of one of the triples in its
// own direction (the group lies on the ring's left).
bool ringKeepsGroupOnLeft(const std::vector<int>& ring, const std::vector<int>& triples)
{
    // Sides are stored with their direction: the triple (0, 1, 4) gives 0-1, 1-4 and 4-0. A ring
    // step 1-0 passes only if another triple of the group holds that side.
    std::set<std::pair<int, int>> sides;
    for (size_t t = 0; t + 2 < triples.size(); t += 3)
        for (size_t k = 0; k < 3; ++k)
            sides.insert({triples[t + k], triples[t + (k + 1) % 3]});
    // A ring of fewer than two nodes has no pair to test and passes, so callers check the ring's
    // size as well.
    for (size_t i = 0; i + 1 < ring.size(); ++i)
        if (!sides.count({ring[i], ring[i + 1]}))
            return false;
    return true;
}

// With no virtual edge a group should be a whole connected piece: closed surfaces have no border
// and so no loop, while the open patch has one.
TEST(TriangleContainer, GroupsBeforeVirtualEdgesAreConnectedPieces)
{
    struct Case {
        std::string name;
        ReferencePartitionSurface surface;
        int groups, loopsOfFirst;
    };
    const std::vector<Case> cases = {
        {"box", ReferencePartitionSurface::box(), 1, 0},
        {"two boxes", ReferencePartitionSurface::twoDisjointBoxes(), 2, 0},
        {"flat patch", ReferencePartitionSurface::flatPatchWithFlippedTriangle(-1), 1, 1},
        {"torus", ReferencePartitionSurface::torus(12, 6), 1, 0},
        {"cylinder", ReferencePartitionSurface::closedCylinder(), 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TriSurface s(c.surface);
        ASSERT_TRUE(s.container);
        EXPECT_EQ(0, s.container->queryNumberOfGroups());
        EXPECT_EQ(0, s.build());
        ASSERT_EQ(c.groups, s.container->queryNumberOfGroups());
        int triangles = 0;
        // The group sizes must add up to the surface's triangle count; a dropped or doubly counted
        // triangle would change the sum.
        for (int g = 0; g < c.groups; ++g)
            triangles += s.group(g)->queryNumberOfTriangles();
        EXPECT_EQ(static_cast<int>(s.tris.size() / 3), triangles);
        EXPECT_EQ(c.loopsOfFirst, s.group(0)->queryNumberOfLoops());
        EXPECT_EQ(nullptr, s.group(c.groups));
        EXPECT_EQ(nullptr, s.group(-1));
    }
    // The flat patch's border: the 12 outer grid edges, counter-clockwise.
    TriSurface flat(ReferencePartitionSurface::flatPatchWithFlippedTriangle(-1));
    flat.build();
    const std::vector<int> ring = flat.ring(flat.group(0)->queryLoop(0));
    // 12 border nodes and the first one again at the end.
    EXPECT_EQ(13u, ring.size());
    EXPECT_EQ(ring.front(), ring.back());
    EXPECT_TRUE(ringKeepsGroupOnLeft(ring, flat.groupTriples(0)));
}

TEST(TriangleContainer, BoxSplitsIntoSixFacesAlongItsTwelveEdges)
{
    const ReferencePartitionSurface box = ReferencePartitionSurface::box();
    TriSurface s(box);
    ASSERT_TRUE(s.container);
    const auto chains = boxEdgeChains(box, 2.0, 3.0, 4.0);
    ASSERT_EQ(12u, chains.size());
    // The position in chains serves as the edge's index, since an index may be used only once.
    for (size_t e = 0; e < chains.size(); ++e)
        EXPECT_EQ(0, s.container->addVirtualEdge(true, static_cast<int>(e), static_cast<int>(chains[e].size()),
                                                 chains[e].data()));
    EXPECT_EQ(0, s.build());
    ASSERT_EQ(6, s.container->queryNumberOfGroups());
    std::set<int> seenTris;
    for (int g = 0; g < 6; ++g) {
        IPolyContainerFace* f = s.group(g);
        // Two by two cells, each split into two triangles, make 8 per face and 48 for the box.
        EXPECT_EQ(8, f->queryNumberOfTriangles());
        ASSERT_EQ(1, f->queryNumberOfLoops());
        const std::vector<int> ring = s.ring(f->queryLoop(0));
        // Two cells a side: the face's border has 8 nodes.
        EXPECT_EQ(9u, ring.size());
        const std::vector<int> triples = s.groupTriples(g);
        EXPECT_TRUE(ringKeepsGroupOnLeft(ring, triples));
        // Packs a triple into one int, so (1, 2, 3) becomes 1002003. The packing is unique only
        // while node ids stay below 1000, which a larger test surface would break. The set then
        // shows that no triple turns up in two groups.
        for (size_t t = 0; t < triples.size(); t += 3)
            seenTris.insert(triples[t] * 1000000 + triples[t + 1] * 1000 + triples[t + 2]);
        f->markFace(true);
    }
    EXPECT_EQ(s.tris.size() / 3, seenTris.size());
    // The loop builder's open rings leave the closing repeat out.
    const int loop = s.group(0)->queryLoop(0);
    // 8 nodes without the repeat, against the 9 that ring() received for the same loop.
    EXPECT_EQ(8, s.loops->queryLoopSize(loop, false));
    EXPECT_EQ(-1, s.group(0)->queryLoop(1));
    EXPECT_EQ(-1, s.loops->queryLoopSize(1000, true));
}

TEST(TriangleContainer, ClosedRimsGiveTheCylinderThreeFacesAndItsSideTwoLoops)
{
    const ReferencePartitionSurface cyl = ReferencePartitionSurface::closedCylinder(16);
    TriSurface s(cyl);
    // Rim nodes have radius 1 and height 0 or 2; the rest get -1. Sorting by angle puts each rim
    // in walking order, and the starting node doesn't matter because the chain is closed next.
    auto rims = chainsOf(
        cyl,
        [](const double* p) {
            const bool onRim = std::fabs(std::hypot(p[0], p[1]) - 1.0) < 1e-9;
            return !onRim ? -1 : std::fabs(p[2]) < 1e-9 ? 0 : std::fabs(p[2] - 2.0) < 1e-9 ? 1 : -1;
        },
        [](const double* p) { return std::atan2(p[1], p[0]); });
    ASSERT_EQ(2u, rims.size());
    for (size_t r = 0; r < rims.size(); ++r) {
        // Without the repeated first node the step from the last rim node back to the first would
        // not be cut, and side and cap would stay joined across it. 16 nodes become a chain of 17.
        rims[r].push_back(rims[r].front());
        EXPECT_EQ(0, s.container->addVirtualEdge(true, static_cast<int>(r), static_cast<int>(rims[r].size()),
                                                 rims[r].data()));
    }
    EXPECT_EQ(0, s.build());
    ASSERT_EQ(3, s.container->queryNumberOfGroups());
    // A multiset compares the loop counts without relying on the order of the groups: one for each
    // cap, two for the side.
    std::multiset<int> loopCounts;
    for (int g = 0; g < 3; ++g) {
        loopCounts.insert(s.group(g)->queryNumberOfLoops());
        for (int l = 0; l < s.group(g)->queryNumberOfLoops(); ++l) {
            const std::vector<int> ring = s.ring(s.group(g)->queryLoop(l));
            EXPECT_EQ(17u, ring.size());
            EXPECT_TRUE(ringKeepsGroupOnLeft(ring, s.groupTriples(g)));
        }
    }
    EXPECT_EQ((std::multiset<int>{1, 1, 2}), loopCounts);
}

TEST(TriangleContainer, VirtualEdgeInsideOneGroupIsBorderedOnBothSides)
{
    // A closed meridian cuts the torus into a tube that stays one group
    // with two loops; a slit in the flat patch stays one group whose loop
    // walks both sides of it.
    const ReferencePartitionSurface torus = ReferencePartitionSurface::torus(12, 6);
    TriSurface t(torus);
    // Picks the tube's cross-section at y = 0 on the positive x side and orders it by the angle
    // around the tube's centre, which lies 2 from the axis.
    auto meridian = chainsOf(
        torus, [](const double* p) { return std::fabs(p[1]) < 1e-9 && p[0] > 0 ? 0 : -1; },
        [](const double* p) { return std::atan2(p[2], std::hypot(p[0], p[1]) - 2.0); });
    ASSERT_EQ(1u, meridian.size());
    meridian[0].push_back(meridian[0].front());
    ASSERT_EQ(0, t.container->addVirtualEdge(true, 0, static_cast<int>(meridian[0].size()), meridian[0].data()));
    t.build();
    ASSERT_EQ(1, t.container->queryNumberOfGroups());
    ASSERT_EQ(2, t.group(0)->queryNumberOfLoops());
    const std::vector<int> r0 = t.ring(t.group(0)->queryLoop(0)), r1 = t.ring(t.group(0)->queryLoop(1));
    // The section has 6 nodes, so each side of the cut gives a ring of 7 with the repeat.
    EXPECT_EQ(7u, r0.size());
    EXPECT_EQ(7u, r1.size());
    EXPECT_TRUE(ringKeepsGroupOnLeft(r0, t.groupTriples(0)));
    EXPECT_TRUE(ringKeepsGroupOnLeft(r1, t.groupTriples(0)));

    // Slit from the border node (1, 0) up to the inner node (1, 1), index 5.
    TriSurface flat(ReferencePartitionSurface::flatPatchWithFlippedTriangle(-1));
    const int slit[] = {1, 5};
    // Indices need not start at 0 or be consecutive; this lone edge has index 3.
    ASSERT_EQ(0, flat.container->addVirtualEdge(true, 3, 2, slit));
    flat.build();
    ASSERT_EQ(1, flat.container->queryNumberOfGroups());
    ASSERT_EQ(1, flat.group(0)->queryNumberOfLoops());
    const std::vector<int> ring = flat.ring(flat.group(0)->queryLoop(0));
    // Those 14 steps need 15 entries, as the ring ends on its first node.
    EXPECT_EQ(15u, ring.size());  // 12 border edges and the slit twice
    EXPECT_TRUE(ringKeepsGroupOnLeft(ring, flat.groupTriples(0)));
}

TEST(TriangleContainer, VirtualEdgesThatAreNoSurfaceChainsAreRefused)
{
    struct Case {
        std::string name;
        int index;
        std::vector<int> nodes;
        // -1 stands for a malformed index or chain, -2 for a sound chain whose index is already in
        // use.
        int answer;
    };
    const std::vector<Case> cases = {
        {"two nodes not joined", 0, {0, 6}, -1},
        {"unknown node", 1, {0, 99}, -1},
        {"one node", 2, {0}, -1},
        {"node repeated in a step", 3, {0, 0, 1}, -1},
        {"negative index", -1, {0, 1}, -1},
        {"index taken", 7, {1, 2}, -2},
    };
    TriSurface flat(ReferencePartitionSurface::flatPatchWithFlippedTriangle(-1));
    const int first[] = {0, 1};
    // Has to come before the cases: it occupies index 7, which the last case then tries to take
    // again.
    ASSERT_EQ(0, flat.container->addVirtualEdge(true, 7, 2, first));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.answer,
                  flat.container->addVirtualEdge(true, c.index, static_cast<int>(c.nodes.size()), c.nodes.data()));
    }
    EXPECT_EQ(-1, flat.container->addVirtualEdge(true, 9, 2, nullptr));
    // Only the accepted edge is in the records.
    int size = 0;
    // The call answers a handle and writes the needed length into size; both go back into
    // queryVirtualEdgeInfo.
    const int handle = flat.container->queryVirtualEdgeInfoSize(size);
    EXPECT_GE(handle, 0);
    // One index, two nodes, a -1 that ends the edge and a -1 that ends the list.
    ASSERT_EQ(5, size);
    std::vector<int> records(static_cast<size_t>(size));
    EXPECT_EQ(size, flat.container->queryVirtualEdgeInfo(handle, size, records.data()));
    EXPECT_EQ((std::vector<int>{7, 0, 1, -1, -1}), records);
}

TEST(TriangleContainer, RecordsKeepEveryVirtualEdgeAsGiven)
{
    TriSurface flat(ReferencePartitionSurface::flatPatchWithFlippedTriangle(-1));
    // Neither chain is in an order that sorting would keep: a runs downwards, and index 4 is added
    // before index 2. The records must show both as they were given.
    const int a[] = {3, 2, 1, 0}, b[] = {12, 13, 14, 15, 11, 7, 3};
    ASSERT_EQ(0, flat.container->addVirtualEdge(true, 4, 4, a));
    ASSERT_EQ(0, flat.container->addVirtualEdge(true, 2, 7, b));
    int size = 0;
    const int handle = flat.container->queryVirtualEdgeInfoSize(size);
    // Six ints for the first edge (index, 4 nodes, -1), nine for the second and one for the
    // closing -1.
    ASSERT_EQ(16, size);
    // The fill value 77 reveals whether a refused query wrote to the buffer.
    std::vector<int> records(static_cast<size_t>(size), 77);
    // A length one short of the reported size and a handle that was not issued are both refused.
    EXPECT_EQ(-1, flat.container->queryVirtualEdgeInfo(handle, size - 1, records.data()));
    EXPECT_EQ(-1, flat.container->queryVirtualEdgeInfo(handle + 1, size, records.data()));
    EXPECT_EQ(77, records[0]);
    EXPECT_EQ(size, flat.container->queryVirtualEdgeInfo(handle, size, records.data()));
    EXPECT_EQ((std::vector<int>{4, 3, 2, 1, 0, -1, 2, 12, 13, 14, 15, 11, 7, 3, -1, -1}), records);
    // With no virtual edge the list is the closing -1 alone.
    TriSurface empty(ReferencePartitionSurface::flatPatchWithFlippedTriangle(-1));
    EXPECT_EQ(0, empty.container->queryVirtualEdgeInfoSize(size));
    EXPECT_EQ(1, size);
}

TEST(TriangleContainer, RefusedInputGivesNoContainer)
{
    EigenPolyContainerAccess access;
    const int ids[] = {0, 1, 2, 3};
    const int twice[] = {0, 1, 1, 3};
    const double xyz[12] = {};
    struct Case {
        std::string name;
        int tris, perTri, nodes;
        std::vector<int> triples;
        const int* nodeIds;
    };
    // Each row departs from a valid call in one respect, so a failure points to the check
    // concerned.
    const std::vector<Case> cases = {
        {"four per triangle", 1, 4, 4, {0, 1, 2, 3}, ids},
        {"unknown id", 1, 3, 4, {0, 1, 9}, ids},
        {"corner twice", 1, 3, 4, {0, 1, 1}, ids},
        {"id twice", 1, 3, 4, {0, 1, 3}, twice},
        {"negative count", -1, 3, 4, {0, 1, 2}, ids},
        {"no ids", 1, 3, 4, {0, 1, 2}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(nullptr,
                  access.createTriangleContainer(c.tris, c.perTri, c.nodes, c.triples.data(), c.nodeIds, xyz, 0));
    }
    EXPECT_EQ(nullptr, access.createTriangleContainer(1, 3, 4, nullptr, ids, xyz, 0));
    // An empty surface is a container without groups.
    TriPtr empty(access.createTriangleContainer(0, 3, 0, nullptr, nullptr, nullptr, 0));
    ASSERT_TRUE(empty);
    EXPECT_EQ(0, empty->buildGroups(16, 0, 0));
    EXPECT_EQ(0, empty->queryNumberOfGroups());
    // Foreign containers have no groups or loop builder here.
    EXPECT_EQ(nullptr, access.queryContainerGroup(nullptr, 0, 0));
    EXPECT_EQ(nullptr, access.createLoopBuilder(nullptr));
}

TEST(TriangleContainer, GroupsOfAnEarlierBuildAnswerNothing)
{
    TriSurface flat(ReferencePartitionSurface::flatPatchWithFlippedTriangle(-1));
    flat.build();
    // Kept across the second build on purpose: the old face must still be callable, but answer as
    // empty.
    IPolyContainerFace* old = flat.group(0);
    flat.build();
    // 60 ints are more than the 54 that 18 triangles would need, so even an unwanted write stays
    // inside the buffer and shows up as a changed -5.
    std::vector<int> out(60, -5);
    EXPECT_EQ(-1, flat.container->queryGroupTriangles(old, out.data()));
    EXPECT_EQ(-5, out[0]);
    EXPECT_EQ(0, old->queryNumberOfLoops());
    EXPECT_EQ(0, old->queryNumberOfTriangles());
    EXPECT_EQ(-1, old->queryLoop(0));
    EXPECT_EQ(-1, flat.container->queryGroupTriangles(nullptr, out.data()));
    EXPECT_EQ(18, flat.group(0)->queryNumberOfTriangles());
}

TEST(TriangleContainer, LargeSphereCutByItsEquatorBuildsQuickly)
{
    const ReferencePartitionSurface sphere = ReferencePartitionSurface::icosphere(6);  // 81920 triangles
    // The clock starts after the sphere is generated and stops right after build(), so the time
    // covers the container's construction, the search for cut edges and adding them, but not the
    // ring checks.
    const auto start = std::chrono::steady_clock::now();
    TriSurface s(sphere);
    // Every edge between a triangle above z = 0 (by its centre) and one
    // below becomes a two-node virtual edge: they cut the sphere in two.
    const size_t n = s.tris.size() / 3;
    std::vector<char> above(n);
    // Keyed by the lower node id first, so the two triangles that walk an edge in opposite
    // directions meet in one entry.
    std::map<std::pair<int, int>, std::vector<size_t>> trisOfEdge;
    for (size_t t = 0; t < n; ++t) {
        double z = 0.0;
        for (size_t k = 0; k < 3; ++k) {
            z += sphere.xyz[3 * static_cast<size_t>(s.tris[3 * t + k]) + 2];
            const int a = s.tris[3 * t + k], b = s.tris[3 * t + (k + 1) % 3];
            trisOfEdge[{std::min(a, b), std::max(a, b)}].push_back(t);
        }
        // The sum of the three z values has the same sign as the centre's z, so no division is
        // needed. A sum of exactly 0 counts as below.
        above[t] = z > 0.0;
    }
    int index = 0;
    for (const auto& [edge, list] : trisOfEdge) {
        // The size test comes first because list[1] exists only when two triangles share the edge.
        if (list.size() != 2 || above[list[0]] == above[list[1]])
            continue;
        const int chain[] = {edge.first, edge.second};
        // index gives each edge its own number and ends as the count of cut edges, used below for
        // the ring length.
        ASSERT_EQ(0, s.container->addVirtualEdge(true, index++, 2, chain));
    }
    EXPECT_EQ(0, s.build());
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ASSERT_EQ(2, s.container->queryNumberOfGroups());
    EXPECT_EQ(81920, s.group(0)->queryNumberOfTriangles() + s.group(1)->queryNumberOfTriangles());
    for (int g = 0; g < 2; ++g) {
        ASSERT_EQ(1, s.group(g)->queryNumberOfLoops());
        const std::vector<int> ring = s.ring(s.group(g)->queryLoop(0));
        // Both groups border the whole cut, so each ring has one step per virtual edge plus the
        // repeated node.
        EXPECT_EQ(static_cast<size_t>(index) + 1, ring.size());
        EXPECT_TRUE(ringKeepsGroupOnLeft(ring, s.groupTriples(g)));
    }
    EXPECT_LT(seconds, 5.0);
}

}  // namespace tricontainertest
