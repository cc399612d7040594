// The compact storage under the mesh database: the entity pool, the small
// lists, a node's own location slot and edge block, and an element edge's
// faces beyond the two it keeps inside.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <thread>
#include <vector>

#include "CElementEdge.h"
#include "CElementFace.h"
#include "CFeWorkSpace.h"
#include "CFemFactory.h"
#include "CNode.h"
#include "MeshTopologyDoubles.h"
#include "TSmallList.h"
#include "qorEntityPool.h"
#include "qorMeshToolFactory.h"
#include "qorRunState.h"

#if defined(__SANITIZE_ADDRESS__)
#define QOR_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QOR_TEST_ASAN 1
#endif
#endif
#ifdef QOR_TEST_ASAN
#include <sanitizer/asan_interface.h>
#endif

using namespace topo_test;

namespace {

class CompactStorage : public ::testing::Test {
protected:
    void SetUp() override { CFeWorkSpace::deleteInstance(); }
    void TearDown() override
    {
        CFemFactory::deleteInstance();
        CFeWorkSpace::deleteInstance();
        qorMeshToolFactory::deleteInstance();
        qorRunState::resetAll();
    }
};

}  // namespace

TEST_F(CompactStorage, PoolServesReusesAndTrimsEverySize)
{
    const std::size_t liveBefore = qorEntityPool::queryLiveObjects();
    std::vector<void*> objects;
    // Every size class, and sizes beyond the largest.
    for (std::size_t bytes : {1u, 8u, 9u, 16u, 88u, 100u, 512u, 1023u, 1024u, 1025u, 5000u, 300000u})
        for (int k = 0; k < 50; ++k) {
            auto* p = static_cast<unsigned char*>(qorEntityPool::allocate(bytes));
            ASSERT_NE(p, nullptr);
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % 8, 0u);
            std::fill(p, p + bytes, static_cast<unsigned char>(k));
            objects.push_back(p);
        }
    EXPECT_EQ(qorEntityPool::queryLiveObjects(), liveBefore + objects.size());
    // A released slot is served again before the block grows.
    void* again = objects[3];
    qorEntityPool::release(again);
    objects[3] = qorEntityPool::allocate(1);
    EXPECT_EQ(objects[3], again);
    for (void* p : objects)
        qorEntityPool::release(p);
    qorEntityPool::release(nullptr);
    EXPECT_EQ(qorEntityPool::queryLiveObjects(), liveBefore);

    // Blocks stay while one object of their class lives, and go with it.
    qorEntityPool::trim();
    void* kept = qorEntityPool::allocate(40);
    const std::size_t reserved = qorEntityPool::queryReservedBytes();
    EXPECT_GT(reserved, 0u);
    qorEntityPool::trim();
    EXPECT_EQ(qorEntityPool::queryReservedBytes(), reserved);
    qorEntityPool::release(kept);
    qorEntityPool::trim();
    EXPECT_EQ(qorEntityPool::queryReservedBytes(), 0u);
}

// A released node's slot goes back to its class and is served again; under
// AddressSanitizer every byte no object owns is poisoned, so that a read of
// the released node, a read past an object's end or a second release is
// reported.
TEST_F(CompactStorage, ReleasedSlotsAreServedAgainAndPoisonedMeanwhile)
{
    auto* node = new CNode(7, 0.5, 0.25, nullptr);
    void* slot = node;
    delete node;
    auto* again = new CNode(8, 0.0, 0.0, nullptr);
    EXPECT_EQ(static_cast<void*>(again), slot);  // the free list hands it back first
    EXPECT_EQ(again->queryId(), 8);
    delete again;

    auto* list = static_cast<char*>(qorEntityPool::allocateList(20));
    auto* object = static_cast<char*>(qorEntityPool::allocate(3));
    std::fill(list, list + 20, 'x');
#ifdef QOR_TEST_ASAN
    EXPECT_TRUE(__asan_address_is_poisoned(slot));
    EXPECT_EQ(__asan_region_is_poisoned(list, 20), nullptr);
    EXPECT_TRUE(__asan_address_is_poisoned(list + 20));  // past the request, inside the slot
    EXPECT_TRUE(__asan_address_is_poisoned(object + 3));
    EXPECT_FALSE(__asan_address_is_poisoned(object + 2));
    EXPECT_DEATH(
        {
            auto* freed = new CNode(9, 0.0, 0.0, nullptr);
            delete freed;
            volatile int id = freed->queryId();
            (void)id;
        },
        "use-after-poison");
    EXPECT_DEATH((void)*static_cast<volatile char*>(list + 22), "use-after-poison");
    EXPECT_DEATH(
        {
            void* twice = qorEntityPool::allocate(16);
            qorEntityPool::release(twice);
            qorEntityPool::release(twice);
        },
        "use-after-poison");
#endif
    qorEntityPool::releaseList(list, 20);
    qorEntityPool::release(object);
    // Served again, the whole request is usable.
    auto* reused = static_cast<char*>(qorEntityPool::allocateList(24));
    EXPECT_EQ(reused, list);
    std::fill(reused, reused + 24, 'y');
#ifdef QOR_TEST_ASAN
    EXPECT_EQ(__asan_region_is_poisoned(reused, 24), nullptr);
#endif
    qorEntityPool::releaseList(reused, 24);
}

TEST_F(CompactStorage, PoolListsAndObjectsFromTwoThreads)
{
    const std::size_t liveBefore = qorEntityPool::queryLiveObjects();
    auto work = [](int seed) {
        std::vector<std::pair<void*, std::size_t>> held;
        for (int k = 0; k < 20000; ++k) {
            const std::size_t bytes = 8 + static_cast<std::size_t>((k * 7 + seed) % 200);
            held.emplace_back(qorEntityPool::allocateList(bytes), bytes);
            if (k % 3 == 0) {
                qorEntityPool::releaseList(held.back().first, held.back().second);
                held.pop_back();
            }
        }
        for (auto& [p, bytes] : held)
            qorEntityPool::releaseList(p, bytes);
    };
    std::thread first(work, 1);
    std::thread second(work, 5);
    first.join();
    second.join();
    EXPECT_EQ(qorEntityPool::queryLiveObjects(), liveBefore);
}

TEST_F(CompactStorage, SmallListKeepsItsItemsAcrossEveryChange)
{
    int v[12];
    TSmallList<int*, 2> list;
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(list.begin(), list.end());
    for (int k = 0; k < 12; ++k)
        list.push_back(&v[k]);  // inside, then on the heap, growing
    ASSERT_EQ(list.size(), 12u);
    for (int k = 0; k < 12; ++k)
        EXPECT_EQ(list[k], &v[k]);

    // Pushing an item of the list itself while it grows.
    TSmallList<int*, 2> self{&v[0], &v[1]};
    self.push_back(self[0]);
    EXPECT_EQ(self.back(), &v[0]);

    list.erase(list.begin() + 1, list.begin() + 10);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[1], &v[10]);
    list.insert(list.begin(), &v[5]);
    EXPECT_EQ(list.front(), &v[5]);
    EXPECT_EQ(list.size(), 4u);

    // Copies, moves and swaps between the inside and the heap.
    TSmallList<int*, 2> copy = list;
    EXPECT_TRUE(copy == list);
    TSmallList<int*, 2> small{&v[7]};
    small.swap(copy);
    EXPECT_EQ(small.size(), 4u);
    EXPECT_EQ(copy.size(), 1u);
    EXPECT_EQ(copy[0], &v[7]);
    TSmallList<int*, 2> moved = std::move(small);
    EXPECT_EQ(moved.size(), 4u);
    EXPECT_TRUE(small.empty());

    // Assigning its own items, more than it has room for.
    TSmallList<int*, 2> own{&v[0], &v[1]};
    own.assign(list.begin(), list.end());
    own.assign(own.begin() + 1, own.end());
    ASSERT_EQ(own.size(), 3u);
    EXPECT_EQ(own[0], &v[0]);
    own.resize(6, &v[9]);
    EXPECT_EQ(own[5], &v[9]);
    own.resize(1);
    EXPECT_EQ(own.size(), 1u);
    own.clear();
    EXPECT_TRUE(own.empty());
}

TEST_F(CompactStorage, NodeLocationsBeyondTheOwnSlot)
{
    FaceOwner face(1), edge(2), other(3);
    // The null geometry is a geometry like any other.
    CNode unowned(1, 0.1, 0.2, nullptr);
    double uv[2] = {0, 0};
    EXPECT_TRUE(unowned.findStoredParametricLocation(nullptr, uv));
    EXPECT_EQ(uv[1], 0.2);
    EXPECT_FALSE(unowned.findStoredParametricLocation(&face, uv));

    CNode node(2, origin3());
    EXPECT_FALSE(node.findStoredParametricLocation(&face, uv));
    EXPECT_FALSE(node.hasExtension());
    node.setParametricFlag();  // no parametric data: no flag
    EXPECT_FALSE(node.queryParametricFlag());
    EXPECT_TRUE(node.setParametricLocation(&face, 1.0, 2.0));
    EXPECT_FALSE(node.hasExtension());  // one location fits the node
    EXPECT_TRUE(node.setParametricLocation(&edge, 3.0, 4.0));
    EXPECT_TRUE(node.setParametricLocation(&other, 5.0, 6.0));
    EXPECT_TRUE(node.setParametricLocation(&edge, 7.0, 8.0));  // replaced, not added
    EXPECT_TRUE(node.setParametricLocation(&face, 9.0, 10.0));
    const struct {
        IMeshGeometry* geometry;
        double u, v;
    } expected[] = {{&face, 9.0, 10.0}, {&edge, 7.0, 8.0}, {&other, 5.0, 6.0}};
    for (const auto& e : expected) {
        ASSERT_TRUE(node.findStoredParametricLocation(e.geometry, uv));
        EXPECT_EQ(uv[0], e.u);
        EXPECT_EQ(uv[1], e.v);
    }
    node.setParametricFlag();
    EXPECT_TRUE(node.queryParametricFlag());

    // The scratch release keeps every location, the node's own included:
    // the face node queries answer them after the run; the flag and the
    // sizes go.
    node.setFirstSize(2.0);
    node.setThirdSize(0.5);
    node.releaseScratchData();
    for (const auto& e : expected) {
        ASSERT_TRUE(node.findStoredParametricLocation(e.geometry, uv));
        EXPECT_EQ(uv[0], e.u);
        EXPECT_EQ(uv[1], e.v);
    }
    EXPECT_FALSE(node.queryParametricFlag());
    EXPECT_EQ(node.queryFirstSize(), 0.0);
    EXPECT_EQ(node.queryThirdSize(), DBL_MAX);
    EXPECT_TRUE(node.setParametricLocation(&other, 1.5, 2.5));
    EXPECT_TRUE(node.findStoredParametricLocation(&other, uv));
    EXPECT_EQ(uv[0], 1.5);
}

TEST_F(CompactStorage, NodeEdgeBlockGrowsShrinksAndKeepsTheExtension)
{
    CNode* hub = makeNode(1);
    int marker = 0;
    hub->setAssociatedObject(&marker);
    std::vector<CNode*> rim;
    std::vector<IElementEdge*> edges;
    for (int k = 0; k < 40; ++k) {
        rim.push_back(makeNode(10 + k, k, 1.0));
        edges.push_back(edgeBetween(hub, rim.back()));
    }
    ASSERT_EQ(hub->queryNumElementEdges(), 40);
    EXPECT_EQ(hub->queryAssociatedObject(), &marker);
    EXPECT_TRUE(std::equal(hub->beginElementEdges(), hub->endElementEdges(), edges.begin()));
    hub->addElementEdge(edges[5]);  // listed already
    EXPECT_EQ(hub->queryNumElementEdges(), 40);

    // Removal keeps the order of the rest.
    hub->removeElementEdge(edges[0]);
    hub->removeElementEdge(edges[39]);
    hub->removeElementEdge(edges[39]);
    ASSERT_EQ(hub->queryNumElementEdges(), 38);
    EXPECT_TRUE(std::equal(hub->beginElementEdges(), hub->endElementEdges(), edges.begin() + 1));
    INode* adjacent[40];
    EXPECT_EQ(hub->queryAdjacentNodes(adjacent), 38);
    EXPECT_EQ(adjacent[0], rim[1]);

    // The scratch release drops the extension and keeps the edges.
    releaseNodeScratchData();
    EXPECT_EQ(hub->queryAssociatedObject(), nullptr);
    EXPECT_EQ(hub->queryNumElementEdges(), 38);
    EXPECT_EQ(getElementEdgeBetweenNodes(hub, rim[20]), edges[20]);

    // A node without edges or extension holds no block.
    CNode* lone = makeNode(100);
    EXPECT_EQ(lone->beginElementEdges(), lone->endElementEdges());
    EXPECT_EQ(lone->queryNumElementEdges(), 0);
    lone->removeElementEdge(edges[1]);
    EXPECT_FALSE(lone->isMidnode());
}

TEST_F(CompactStorage, AnEdgeOfManyFacesAndElementsOfManyNodes)
{
    CFemFactory* factory = CFemFactory::getInstance();
    const double p[6][3] = {{0, 0, 0}, {1, 0, 0}, {0.5, 1, 0}, {0.5, -1, 0}, {0.5, 0, 1}, {0.5, 0, -1}};
    INode* n[6];
    for (int k = 0; k < 6; ++k)
        n[k] = factory->createNodeAtPoint(p[k]);
    // Four triangles round the edge n0-n1: more faces than an edge keeps
    // inside itself.
    std::vector<IElement*> fins;
    for (int k = 2; k < 6; ++k) {
        INode* tri[3] = {n[0], n[1], n[k]};
        fins.push_back(factory->createTria(tri));
        ASSERT_NE(fins.back(), nullptr);
    }
    IElementEdge* spine = getElementEdgeBetweenNodes(n[0], n[1]);
    ASSERT_NE(spine, nullptr);
    EXPECT_EQ(spine->queryNumElementFaces(), 4);
    EXPECT_EQ(countElementsOfElementEdge(spine), 4);
    IElementFace* faces[4];
    EXPECT_EQ(spine->getElementFaces(faces), 4);
    IElementFace* second = faces[1];
    spine->removeElementFace(second);
    EXPECT_EQ(spine->queryNumElementFaces(), 3);
    EXPECT_EQ(std::count(spine->elementFacesBegin(), spine->elementFacesEnd(), second), 0);
    spine->addElementFace(second);
    EXPECT_EQ(spine->queryElementFaceList().back(), second);

    // A second-order quadrilateral keeps its eight nodes beyond the four an
    // element holds inside.
    INode* ring[8];
    for (int k = 0; k < 8; ++k) {
        const double q[3] = {10.0 + k, 0.0, 0.0};
        ring[k] = factory->createNodeAtPoint(q);
    }
    IElement* quad = factory->createQuad(ring);
    ASSERT_NE(quad, nullptr);
    EXPECT_EQ(quad->setNodes(8, ring), 0);
    ASSERT_EQ(quad->queryNumNodes(), 8);
    EXPECT_TRUE(std::equal(quad->queryNodeVector().begin(), quad->queryNodeVector().end(), ring));
    EXPECT_EQ(quad->setNodes(4, ring + 4), 0);
    ASSERT_EQ(quad->queryNumNodes(), 4);
    EXPECT_EQ(quad->queryNodeVector()[0], ring[4]);
}

TEST_F(CompactStorage, ReleasingTheMeshGivesEveryObjectBack)
{
    const std::size_t liveBefore = qorEntityPool::queryLiveObjects();
    CFemFactory* factory = CFemFactory::getInstance();
    constexpr int n = 30;
    std::vector<INode*> nodes;
    FaceOwner face(1);
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i)
            nodes.push_back(factory->createNode(i, j, &face));
    for (int j = 0; j + 1 < n; ++j)
        for (int i = 0; i + 1 < n; ++i) {
            INode* q[4] = {nodes[j * n + i], nodes[j * n + i + 1], nodes[(j + 1) * n + i + 1], nodes[(j + 1) * n + i]};
            ASSERT_NE(factory->createQuad(q), nullptr);
        }
    nodes[0]->setFirstSize(1.0);
    nodes[1]->setParametricLocation(nullptr, 0.0, 0.0);
    EXPECT_GT(qorEntityPool::queryLiveObjects(), liveBefore + 3u * (n - 1) * (n - 1));
    CFeWorkSpace::getInstance()->releaseMeshMemory();
    EXPECT_EQ(qorEntityPool::queryLiveObjects(), liveBefore);
}
