// The planar meshing context: node ids and index, element stores with the
// straight-corner split, loop angles, face setup, copies and work arrays.
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <type_traits>
#include <vector>

#include "Mesh2DContext.h"
#include "MeshGeometryTestBase.h"
#include "PlanarRecords.h"
#include "PlanarWorkArrays.h"
#include "SM_alloc.h"
#include "qorOptionCache.h"

namespace {

// Drives one planar meshing context through its own methods and compares the node list, the id
// index, the element list and the running counters with hand-worked values. The fixture
// initialises the context before a test and clears and frees it afterwards. Most element tests
// first call setupFace, which restarts the counters and writes the face defaults, then load nodes,
// then add elements, because a quad's corner angle comes from coordinates stored under its node
// ids. Nodes are found through an index from id to list position, and several tests pin when that
// index is rebuilt and when it lags behind the list. The last tests cover free functions that
// collect nodes, renumber elements and resize work arrays.
constexpr double kPi = 3.14159265358979323846;

class Mesh2DContextTest : public ReferenceHostTestBase {
protected:
    void SetUp() override
    {
        ReferenceHostTestBase::SetUp();
        initMesh2DContext(&ctx);
    }
    void TearDown() override
    {
        // Clearing comes before freeing and before the base class shuts down: clearMesh hands the
        // hard-point arrays back, so the context must still be intact at this point.
        ctx.clearMesh();
        freeMesh2DContext(&ctx);
        ReferenceHostTestBase::TearDown();
    }

    // Mode 0 of nodeAccess stores a node. The arguments are local copies passed by address, so an
    // id assigned for a request of 0 or below lands in the local id and is what the caller gets
    // back. The check is an EXPECT because a googletest ASSERT cannot be used in a function that
    // returns a value.
    int store(int id, int tag, double u, double v, double size = 1.0)
    {
        EXPECT_EQ(ctx.nodeAccess(0, &id, &tag, &u, &v, &size), 0);
        return id;
    }

    // Loads four boundary nodes 1..4.
    void loadQuadNodes(const double (&p)[4][2])
    {
        // The corner pairs are turned into the parallel arrays the loader takes. Nodes loaded this
        // way carry tag 7, the boundary tag, which the straight-corner split depends on.
        const int ids[4] = {1, 2, 3, 4};
        const double u[4] = {p[0][0], p[1][0], p[2][0], p[3][0]};
        const double v[4] = {p[0][1], p[1][1], p[2][1], p[3][1]};
        const double sizes[4] = {1, 1, 1, 1};
        ctx.loadBoundaryNodes(4, ids, u, v, sizes);
    }

    // The same, then addQuad(1, 2, 3, 4, split).
    int quadOf(const double (&p)[4][2], uint8_t split)
    {
        // Nodes are appended, not replaced. A test that calls this repeatedly must clear the mesh
        // in between, or ids 1 to 4 would still resolve to the first set of coordinates.
        loadQuadNodes(p);
        const int ids[4] = {1, 2, 3, 4};
        return ctx.addQuad(&ids[0], &ids[1], &ids[2], &ids[3], split);
    }

    Mesh2DContext ctx;
};

TEST_F(Mesh2DContextTest, RecordsKeepTheirLayoutUnderEveryName)
{
    // These are compile-time checks: a changed field order or size stops the build instead of
    // failing a run. The is_same checks require the names to be one type, so a vector of one can
    // be passed as a vector of the other.
    static_assert(sizeof(Mesh2DNode) == 56 && offsetof(Mesh2DNode, u) == 8 && offsetof(Mesh2DNode, work) == 24 &&
                  offsetof(Mesh2DNode, size) == 32 && offsetof(Mesh2DNode, flags) == 48);
    static_assert(sizeof(Mesh2DElement) == 32 && offsetof(Mesh2DElement, kind) == 24);
    static_assert(std::is_same_v<MeshNode2D, PlanarNodeRecord> && std::is_same_v<planarNodeRecord, Mesh2DNode>);
    static_assert(std::is_same_v<MeshElement2D, PlanarElementRecord> && std::is_same_v<planarElementRecord, Mesh2DElement>);
}

TEST_F(Mesh2DContextTest, InitGivesTheDefaults)
{
    EXPECT_EQ(ctx.elementShape, 3);
    EXPECT_EQ(ctx.requestedShape, 3);
    EXPECT_EQ(ctx.workArrayFactor, 6);
    EXPECT_EQ(ctx.angleWeight, 10.0);
    EXPECT_EQ(ctx.quadAngleWeight, 2.0);
    EXPECT_EQ(ctx.intervalWeight, 3.0);
    EXPECT_EQ(ctx.intervalPower, 3.0);
    EXPECT_EQ(ctx.sizeWeight, 5.0);
    // This default lasts only until the face is set up: setupFace turns it to 0, and likewise
    // raises cutCornerCosine from 0 to 0.707.
    EXPECT_EQ(ctx.intervalTermWeight, 5.0);
    EXPECT_EQ(ctx.acceptRatio, 0.0);
    EXPECT_EQ(ctx.cutCornerCosine, 0.0);
    EXPECT_TRUE(ctx.nodeIndex.empty());
}

TEST_F(Mesh2DContextTest, NodeIdsCountOnFromTheBaseIdAndTheFirstOfAnIdStaysIndexed)
{
    // The base id must be set before setupFace, which copies it into lastNodeId; the first
    // automatic id is then 101.
    ctx.baseNodeId = 100;
    ctx.setupFace(0, 0.0, 0.0, 0.0, 1);
    EXPECT_EQ(ctx.lastNodeId, 100);
    EXPECT_EQ(store(0, 0, 1.0, 1.0), 101);
    EXPECT_EQ(store(-5, 0, 2.0, 2.0), 102);
    // An explicit id is kept, yet the counter still advances from 102 to 103. The next automatic
    // id is therefore 104, and 103 is never given out here.
    EXPECT_EQ(store(50, 7, 3.0, 3.0), 50);
    EXPECT_EQ(ctx.lastNodeId, 103);
    EXPECT_EQ(store(0, 0, 4.0, 4.0), 104);

    // The repeat is stored as a fifth node, but the index goes on pointing at the earlier one, so
    // the read below returns 3.0 and tag 7 instead of 9.0 and 0.
    store(50, 0, 9.0, 9.0);  // same id again
    ASSERT_EQ(ctx.nodes.size(), 5u);
    int id = 50, tag = -1;
    double u = 0, v = 0;
    ASSERT_EQ(ctx.nodeAccess(1, &id, &tag, &u, &v, nullptr), 0);
    EXPECT_EQ(u, 3.0);
    EXPECT_EQ(v, 3.0);
    EXPECT_EQ(tag, 7);
    id = 777;
    // An unknown id answers 1 and leaves the outputs alone, so a caller must test the code before
    // using u and v.
    EXPECT_EQ(ctx.nodeAccessDefault(1, &id, nullptr, &u, &v, nullptr), 1);
    EXPECT_EQ(u, 3.0);  // nothing written
}

TEST_F(Mesh2DContextTest, SetNodeDataWritesOnlyTheGivenValues)
{
    const int id = store(5, 0, 1.0, 2.0, 0.5);
    const double u = 7.0;
    const int tag = 7;
    // A null pointer means "leave this value": u and tag change while v stays 2.0 and size stays
    // 0.5.
    EXPECT_EQ(ctx.setNodeData(id, &tag, &u, nullptr, nullptr), 0);
    EXPECT_EQ(ctx.nodes[0].u, 7.0);
    EXPECT_EQ(ctx.nodes[0].v, 2.0);
    EXPECT_EQ(ctx.nodes[0].size, 0.5);
    EXPECT_EQ(ctx.nodes[0].tag, 7);
    const double size = 3.0;
    EXPECT_EQ(ctx.updateNode(id, nullptr, nullptr, nullptr, &size), 0);
    EXPECT_EQ(ctx.nodes[0].size, 3.0);
    // Id 6 was never stored. The call reports 1 and does not create the node.
    EXPECT_EQ(ctx.setNodeData(6, nullptr, &u, nullptr, nullptr), 1);
}

// The index keeps its entries after clearMesh until boundary nodes are loaded
// again; a lookup through such an entry must neither read nor write.
TEST_F(Mesh2DContextTest, StaleIndexEntriesAfterClearMeshAnswerNotFound)
{
    store(1, 7, 1.0, 1.0);
    store(2, 7, 2.0, 2.0);
    store(3, 7, 3.0, 3.0);
    ctx.clearMesh();
    EXPECT_EQ(ctx.nodeIndex.size(), 3u);
    const int ids[1] = {9};
    const double one[1] = {5.0};
    // Only a partly refilled list: position 2 lies past it.
    ctx.nodes.push_back(Mesh2DNode{});
    // Id 3 still maps to position 2, but the list now holds one node. The position has to be
    // checked against the list size before it is used.
    int id = 3, tag = 0;
    double u = -1, v = -1;
    EXPECT_EQ(ctx.nodeAccess(1, &id, &tag, &u, &v, nullptr), 1);
    EXPECT_EQ(u, -1.0);
    EXPECT_EQ(ctx.setNodeData(3, nullptr, one, one, one), 1);
    // The filler node is removed so that node 9 lands at position 0; the load then rebuilds the
    // index and the three stale entries disappear.
    ctx.nodes.clear();

    ctx.loadBoundaryNodes(1, ids, one, one, one);
    EXPECT_EQ(ctx.nodeIndex.size(), 1u);
    id = 9;
    EXPECT_EQ(ctx.nodeAccess(1, &id, &tag, &u, &v, nullptr), 0);
    EXPECT_EQ(u, 5.0);
    EXPECT_EQ(tag, 7);
}

TEST_F(Mesh2DContextTest, LoadBoundaryNodesAppendsTaggedNodesAndRebuildsTheIndex)
{
    store(4, 0, 0.5, 0.5);
    // Id 4 is already held at position 0 and id 1 occurs twice in the load. Positions 1 to 3 are
    // filled regardless, and the rebuilt index keeps the first position of an id: 4 to 0 and 1 to
    // 1, two entries for four nodes.
    const int ids[3] = {1, 4, 1};
    const double u[3] = {0, 1, 2};
    const double v[3] = {0, 0, 1};
    const double sizes[3] = {0.1, 0.2, 0.3};
    ctx.loadBoundaryNodes(3, ids, u, v, sizes);
    ASSERT_EQ(ctx.nodes.size(), 4u);
    EXPECT_EQ(ctx.nodes[1].tag, 7);
    EXPECT_EQ(ctx.nodes[2].size, 0.2);
    EXPECT_EQ(ctx.nodes[3].work, 0);
    EXPECT_EQ(ctx.nodeIndex.at(4), 0);  // the first node of id 4
    EXPECT_EQ(ctx.nodeIndex.at(1), 1);
    EXPECT_EQ(ctx.nodeIndex.size(), 2u);
}

// One row of setup input with the context values expected afterwards. The want fields for ratio,
// threshold and limit are chosen by setupFace and not passed to it.
struct SetupCase {
    int shape;
    int paverFirst;
    double angle, quadAngle, size;
    double wantAngle, wantQuadAngle, wantSize;
    double wantRatio, wantThreshold;
    int wantLimit;
};

TEST_F(Mesh2DContextTest, SetupFaceTakesDefaultsForWeightsNotAboveZero)
{
    // Zero and negative weights both take the default, while the last row's 7, 3 and 4 are kept.
    // The ratio and threshold follow the shape: 0.5 and 0.05 for 3, 0.1 and 0.001 for 4. The limit
    // rises to 350 only in the row with shape 4 and paverFirst 1; shape 3 with paverFirst 1 stays
    // at 300.
    const SetupCase cases[] = {
        {3, 0, 0.0, 0.0, 0.0, 10.0, 2.0, 5.0, 0.5, 0.05, 300},
        {3, 1, -1.0, 0.0, -2.0, 10.0, 2.0, 5.0, 0.5, 0.05, 300},
        {4, 0, 0.0, 0.0, 0.0, 10.0, 2.0, 5.0, 0.1, 0.001, 300},
        {4, 1, 7.0, 3.0, 4.0, 7.0, 3.0, 4.0, 0.1, 0.001, 350},
    };
    for (const SetupCase& c : cases) {
        // The trace joins both inputs in one number: 41 is shape 4 with paverFirst 1.
        SCOPED_TRACE(c.shape * 10 + c.paverFirst);
        // Initialising again in each round keeps one row's weights from being mistaken for the
        // next row's defaults.
        initMesh2DContext(&ctx);
        ctx.elementShape = c.shape;
        ctx.paverFirst = c.paverFirst;
        ctx.baseNodeId = 40;
        ctx.elementSize = 2.5;
        // The size function and the cache entry are given values beforehand so that their reset by
        // setupFace can be seen.
        ctx.sizeFunction = currentSizeMapGrading;
        ctx.binomialCache[5] = 9;
        EXPECT_EQ(ctx.setupFace(1, c.angle, c.quadAngle, c.size, 1), 0);
        EXPECT_EQ(ctx.angleWeight, c.wantAngle);
        EXPECT_EQ(ctx.quadAngleWeight, c.wantQuadAngle);
        EXPECT_EQ(ctx.sizeWeight, c.wantSize);
        EXPECT_EQ(ctx.hexagonOption, 1);
        EXPECT_EQ(ctx.acceptRatio, c.wantRatio);
        EXPECT_EQ(ctx.acceptThreshold, c.wantThreshold);
        EXPECT_EQ(ctx.recursionLimit, c.wantLimit);
        // The setup uses this switch and then clears it, so it counts for one face and must be set
        // again for the next.
        EXPECT_EQ(ctx.paverFirst, 0);
        EXPECT_EQ(ctx.freeMapAllowed, 1);
        EXPECT_EQ(ctx.intervalTermWeight, 0.0);
        EXPECT_EQ(ctx.cutCornerCosine, 0.707);
        EXPECT_EQ(ctx.cornerCount, 4);
        EXPECT_EQ(ctx.binomialRows, -1);
        EXPECT_EQ(ctx.binomialCache[5], 0);
        // The size function is dropped by the setup, so one that is needed has to be installed
        // after setupFace.
        EXPECT_EQ(ctx.sizeFunction, nullptr);
        EXPECT_EQ(ctx.lastNodeId, 40);
        EXPECT_EQ(ctx.elementSize, 2.5);  // not an argument of the setup
        EXPECT_EQ(ctx.allowTriangles, 1);
    }
}

TEST_F(Mesh2DContextTest, SetupFaceForbidsTrianglesUnderTheQuadOnlyOption)
{
    // The option is overridden before setupFace because the setup is where it becomes
    // allowTriangles.
    qorOptionCache::overrideQuadOnlyOption(1);
    ctx.setupFace(0, 0.0, 0.0, 0.0, 1);
    EXPECT_EQ(ctx.allowTriangles, 0);
}

// One corner shape at node 2. An expected count of 1 means the quad was kept whole, 2 that it was
// cut into triangles.
struct QuadCase {
    const char* name;
    double dv;  // v of node 2 on the bottom side (0 is a straight corner)
    uint8_t split;
    bool interior;  // node 4 is an interior node
    int wantElements;
};

// Nodes 1 (0,0), 2 (1,dv), 3 (2,0), 4 (1,1) counter-clockwise: the corner
// at node 2 is 180 degrees minus (dv < 0) or plus (dv > 0) 2 atan|dv|.
TEST_F(Mesh2DContextTest, AddQuadSplitsAtACornerOf179DegreesOrMore)
{
    // The two values straddle the 179 degree limit. Lowering node 2 by tan(0.55 degrees) gives a
    // corner of 180 - 1.1 = 178.9 degrees, kept whole; tan(0.4 degrees) gives 180 - 0.8 = 179.2,
    // which is split.
    const double at1789 = -std::tan(0.55 * kPi / 180.0);
    const double at1792 = -std::tan(0.4 * kPi / 180.0);
    const QuadCase cases[] = {
        {"straight", 0.0, 1, false, 2},  {"179.2", at1792, 1, false, 2}, {"178.9", at1789, 1, false, 1},
        {"reflex", 0.2, 1, false, 2},    {"no split", 0.0, 0, false, 1}, {"interior node", 0.0, 1, true, 1},
    };
    for (const QuadCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The rounds reuse ids 1 to 4 and expect element ids from 1, so the old nodes and elements
        // must go and the counters restart first.
        ctx.clearMesh();
        ctx.setupFace(0, 0.0, 0.0, 0.0, 1);
        const double p[4][2] = {{0, 0}, {1, c.dv}, {2, 0}, {1, 1}};
        if (c.interior) {
            // Tag 0 makes node 4 interior while node 2 stays a straight boundary corner. That is
            // enough to keep the quad whole.
            const int tag = 0;
            loadQuadNodes(p);
            ASSERT_EQ(ctx.setNodeData(4, &tag, nullptr, nullptr, nullptr), 0);
            const int ids[4] = {1, 2, 3, 4};
            ASSERT_EQ(ctx.addQuad(&ids[0], &ids[1], &ids[2], &ids[3], c.split), 0);
        } else {
            ASSERT_EQ(quadOf(p, c.split), 0);
        }
        ASSERT_EQ(static_cast<int>(ctx.elements.size()), c.wantElements);
        EXPECT_EQ(ctx.elementCount, c.wantElements);
        EXPECT_EQ(ctx.lastElementId, c.wantElements);
        if (c.wantElements == 1) {
            EXPECT_EQ(ctx.elements[0].nodeCount, 4);
            EXPECT_EQ(ctx.elements[0].kind, -1);
            EXPECT_EQ(ctx.elements[0].nodes[3], 4);
        } else {
            // The diagonal runs from node 2 to node 4.
            const Mesh2DElement& a = ctx.elements[0];
            const Mesh2DElement& b = ctx.elements[1];
            EXPECT_EQ(a.id, 1);
            EXPECT_EQ(b.id, 2);
            // The cut must start at the straight corner: the other diagonal would leave triangle
            // 1, 2, 3, whose points lie on one line and enclose no area. The unused fourth node
            // slot of a triangle is 0.
            EXPECT_EQ(std::vector<int>(a.nodes, a.nodes + 4), (std::vector<int>{1, 2, 4, 0}));
            EXPECT_EQ(std::vector<int>(b.nodes, b.nodes + 4), (std::vector<int>{4, 2, 3, 0}));
            EXPECT_EQ(a.nodeCount, 3);
        }
    }
}

TEST_F(Mesh2DContextTest, AddQuadDoesNotSplitWhenTrianglesAreNotAllowed)
{
    ctx.setupFace(0, 0.0, 0.0, 0.0, 1);
    // Set after setupFace, which writes this field itself and would undo an earlier value.
    ctx.allowTriangles = 0;
    const double p[4][2] = {{0, 0}, {1, 0}, {2, 0}, {1, 1}};
    ASSERT_EQ(quadOf(p, 1), 0);
    ASSERT_EQ(ctx.elements.size(), 1u);
    EXPECT_EQ(ctx.elements[0].nodeCount, 4);
}

TEST_F(Mesh2DContextTest, ElementIdsRunOnThroughTrianglesAndSplitQuads)
{
    ctx.setupFace(0, 0.0, 0.0, 0.0, 1);
    const int a = 1, b = 2, c = 3;
    // No nodes are stored yet and the call still answers 0: addTriangle does not check that its
    // ids exist. A caller has to ensure that.
    EXPECT_EQ(ctx.addTriangle(&a, &b, &c), 0);
    EXPECT_EQ(ctx.addTriangle(&c, &b, &a), 0);
    const double p[4][2] = {{0, 0}, {1, 0}, {2, 0}, {1, 1}};
    // The split quad takes two ids, 3 and 4, so the triangle after it gets 5.
    ASSERT_EQ(quadOf(p, 1), 0);
    EXPECT_EQ(ctx.addTriangle(&a, &b, &c), 0);
    std::vector<int> ids;
    for (const Mesh2DElement& e : ctx.elements)
        ids.push_back(e.id);
    EXPECT_EQ(ids, (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(ctx.lastElementId, 5);
    EXPECT_EQ(ctx.elementCount, 5);

    // Other types and skipped stores keep nothing.
    const int id = 99, type = 3, skipType = 1;
    // Mode 0, and type 1 in mode 1, both answer 0 without storing anything. The return code does
    // not tell a skipped store from a real one; the list size does.
    const int nodes[4] = {1, 2, 3, 4};
    EXPECT_EQ(ctx.storeElement(0, &id, &type, nodes), 0);
    EXPECT_EQ(ctx.storeElement(1, &id, &skipType, nodes), 0);
    EXPECT_EQ(ctx.elements.size(), 5u);
}

TEST_F(Mesh2DContextTest, HexagonClosesWithTwoQuadsFromTheStartPosition)
{
    ctx.setupFace(0, 0.0, 0.0, 0.0, 1);
    const int ids[6] = {11, 12, 13, 14, 15, 16};
    // The start position counts from 1, so 3 picks id 13. The first quad takes positions 3, 4, 5,
    // 6 and the second closes the ring with 3, 6, 1, 2; they share the edge from 13 to 16.
    const int k = 3;
    ASSERT_EQ(ctx.addHexagonAsQuads(&k, nullptr, nullptr, ids), 0);
    ASSERT_EQ(ctx.elements.size(), 2u);
    EXPECT_EQ(std::vector<int>(ctx.elements[0].nodes, ctx.elements[0].nodes + 4),
              (std::vector<int>{13, 14, 15, 16}));
    EXPECT_EQ(std::vector<int>(ctx.elements[1].nodes, ctx.elements[1].nodes + 4),
              (std::vector<int>{13, 16, 11, 12}));
}

TEST_F(Mesh2DContextTest, LoopAnglesOfASquareAndOfAReflexCorner)
{
    ctx.setupFace(0, 0.0, 0.0, 0.0, 1);
    // With triangles allowed the loop would otherwise go on to the triangulator, which may store
    // elements and shorten it. This switch leaves just the lengths and angles.
    ctx.skipLoopTriangulation = 1;
    int n = 4;
    double u[4] = {0, 2, 2, 0}, v[4] = {0, 0, 2, 2}, w[4] = {};
    double len[4], cs[4], sn[4];
    int ids[4] = {1, 2, 3, 4};
    int result = -1;
    EXPECT_EQ(ctx.computeLoopAngles(&n, u, v, w, len, cs, sn, ids, &result), 0);
    EXPECT_EQ(result, 0);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(len[i], 2.0);
        // Cosine 0 with sine 1 is a 90 degree interior corner of a counter-clockwise loop.
        EXPECT_EQ(cs[i], 0.0);
        EXPECT_EQ(sn[i], 1.0);
    }

    // An L: the corner at (1, 1) is reflex (270 degrees).
    int m = 6;
    double lu[6] = {0, 2, 2, 1, 1, 0}, lv[6] = {0, 0, 1, 1, 2, 2}, lw[6] = {};
    double llen[6], lcs[6], lsn[6];
    int lids[6] = {1, 2, 3, 4, 5, 6};
    EXPECT_EQ(ctx.computeLoopAngles(&m, lu, lv, lw, llen, lcs, lsn, lids, &result), 0);
    // The side arrives at (1, 1) heading (-1, 0) and leaves heading (0, 1). That is a right turn
    // in a counter-clockwise loop, so the sine is -1 and the cosine 0.
    EXPECT_EQ(lsn[3], -1.0);
    EXPECT_EQ(lcs[3], 0.0);
    EXPECT_EQ(llen[0], 2.0);  // from the last point back to the first
    // Entry i is the side arriving at point i: 2 from (0, 0) to (2, 0). The side leaving point 1
    // is only 1 long.
    EXPECT_EQ(llen[1], 2.0);

    // Two coincident points: the vanishing product is replaced, no NaN.
    int k = 3;
    // Points 0 and 1 coincide, so the side between them has length 0 and so does the product of
    // side lengths at both corners. Dividing by it would give 0/0.
    double cu[3] = {0, 0, 1}, cv[3] = {0, 0, 1}, cw[3] = {};
    double clen[3], ccs[3], csn[3];
    int cids[3] = {1, 2, 3};
    EXPECT_EQ(ctx.computeLoopAngles(&k, cu, cv, cw, clen, ccs, csn, cids, &result), 0);
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(std::isnan(ccs[i]));
        EXPECT_FALSE(std::isnan(csn[i]));
    }
}

TEST_F(Mesh2DContextTest, LoopAnglesHandTheLoopToTheTriangulatorWhenTrianglesAreAllowed)
{
    ctx.setupFace(0, 0.0, 0.0, 0.0, 1);
    ASSERT_EQ(ctx.allowTriangles, 1);
    int n = 3;
    double u[3] = {0, 1, 0}, v[3] = {0, 0, 1}, w[3] = {};
    double len[3], cs[3], sn[3];
    int ids[3] = {1, 2, 3};
    // Starting at -1 shows whether the call writes the result at all.
    int result = -1;
    // A triangle loop is stored whole.
    EXPECT_EQ(ctx.computeLoopAngles(&n, u, v, w, len, cs, sn, ids, &result), 0);
    EXPECT_EQ(result, 0);
    // The count is in and out: it drops to 0 because the whole loop was consumed, leaving the
    // caller nothing to mesh.
    EXPECT_EQ(n, 0);
    ASSERT_EQ(ctx.elements.size(), 1u);
    EXPECT_EQ(ctx.elements[0].nodes[0], 1);
    EXPECT_EQ(ctx.elements[0].nodes[2], 3);
    // A square has no corner sharp enough to cut and stays as it is.
    int m = 4;
    double su[4] = {0, 2, 2, 0}, sv[4] = {0, 0, 2, 2}, sw[4] = {5, 5, 5, 5};
    double slen[4], scs[4], ssn[4];
    int sids[4] = {1, 2, 3, 4};
    result = -1;
    EXPECT_EQ(ctx.computeLoopAngles(&m, su, sv, sw, slen, scs, ssn, sids, &result), 0);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(m, 4);
    EXPECT_EQ(ctx.elements.size(), 1u);
    // An empty loop answers 0 but leaves result unwritten, so a caller must give it a value
    // beforehand.
    n = 0;
    result = -1;
    EXPECT_EQ(ctx.computeLoopAngles(&n, u, v, w, len, cs, sn, ids, &result), 0);
    EXPECT_EQ(result, -1);
}

TEST_F(Mesh2DContextTest, CopyContextIntoAppendsTheMeshAndCopiesTheFaceValues)
{
    // Shape and base id come before setupFace, which derives the 0.001 threshold and the first
    // node id, 11, from them.
    ctx.elementShape = 4;
    ctx.baseNodeId = 10;
    ctx.setupFace(1, 6.0, 0.0, 0.0, 0);
    store(0, 7, 1.0, 1.0);
    const int a = 11, b = 12, c = 13;
    ctx.addTriangle(&a, &b, &c);
    ctx.faceId = 77;
    ctx.cornerCount = 2;
    ctx.cornerUV[1][1] = 4.5;
    // Rows are nine entries wide, so entry 9 starts row 1 and entry 18 starts row 2. With
    // binomialRows at 1 the copy covers rows 0 and 1 and leaves out the 5.
    ctx.binomialRows = 1;
    ctx.binomialCache[9] = 1;
    ctx.binomialCache[18] = 5;  // row 2: past the computed rows

    Mesh2DContext dest;
    initMesh2DContext(&dest);
    // The destination starts with a node of its own so that appending can be told from replacing.
    const int ids[1] = {500};
    const double one[1] = {1.0};
    dest.loadBoundaryNodes(1, ids, one, one, one);
    ctx.copyContextInto(&dest);
    ASSERT_EQ(dest.nodes.size(), 2u);
    EXPECT_EQ(dest.nodes[1].id, 11);
    EXPECT_EQ(dest.elements.size(), 1u);
    // One entry for two nodes: the index does not grow with the appended mesh. One of the two ids
    // cannot be looked up until the next boundary load rebuilds it.
    EXPECT_EQ(dest.nodeIndex.size(), 1u);
    EXPECT_EQ(dest.faceId, 77);
    EXPECT_EQ(dest.cornerCount, 2);
    EXPECT_EQ(dest.cornerUV[1][1], 4.5);
    EXPECT_EQ(dest.binomialCache[9], 1);
    EXPECT_EQ(dest.binomialCache[18], 0);
    EXPECT_EQ(dest.angleWeight, 6.0);
    EXPECT_EQ(dest.acceptThreshold, 0.001);
    EXPECT_EQ(dest.elementShape, 4);
    EXPECT_EQ(dest.freeMapAllowed, 1);
    // The counters are taken over from the source, not combined, so lastNodeId is 11 although node
    // 500 is also held.
    EXPECT_EQ(dest.lastNodeId, 11);
    EXPECT_EQ(dest.lastElementId, 1);
    EXPECT_EQ(dest.elementCount, 1);
    EXPECT_EQ(dest.baseNodeId, 10);
    freeMesh2DContext(&dest);
}

TEST_F(Mesh2DContextTest, ResetZeroesTheFaceFieldsAndKeepsTheMesh)
{
    ctx.setupFace(1, 0.0, 0.0, 0.0, 1);
    store(3, 7, 1.0, 1.0);
    ctx.elementSize = 2.0;
    ctx.faceId = 9;
    resetMesh2DContext(&ctx);
    EXPECT_EQ(ctx.elementSize, 0.0);
    EXPECT_EQ(ctx.cutCornerCosine, 0.0);
    // Reset is not a second init, which would give 6 here. A context that has been reset needs its
    // values set again before use.
    EXPECT_EQ(ctx.workArrayFactor, 0);
    EXPECT_EQ(ctx.recursionLimit, 0);
    // The counter returns to 0 while node 3 is still held, so clear the mesh as well if automatic
    // ids must not meet old ones.
    EXPECT_EQ(ctx.lastNodeId, 0);
    EXPECT_EQ(ctx.faceId, 9);           // not a reset field
    EXPECT_EQ(ctx.angleWeight, 10.0);  // neither
    EXPECT_EQ(ctx.nodes.size(), 1u);
    EXPECT_EQ(ctx.nodeIndex.size(), 1u);
}

TEST_F(Mesh2DContextTest, ClearMeshFreesTheHardPointsAndKeepsTheIndex)
{
    store(3, 7, 1.0, 1.0);
    ctx.hardPointCount = 1;
    // The context owns these arrays and clearMesh releases them, so they must come from SM_alloc.
    // The coordinates take two doubles per point.
    ctx.hardPointIds = static_cast<int32_t*>(SM_alloc(sizeof(int32_t)));
    ctx.hardPointTags = static_cast<int32_t*>(SM_alloc(sizeof(int32_t)));
    ctx.hardPointUV = static_cast<double*>(SM_alloc(2 * sizeof(double)));
    ctx.clearMesh();
    EXPECT_TRUE(ctx.nodes.empty());
    // The pointers have to be null afterwards because TearDown calls clearMesh again and would
    // otherwise free the same blocks twice.
    EXPECT_EQ(ctx.hardPointIds, nullptr);
    EXPECT_EQ(ctx.hardPointTags, nullptr);
    EXPECT_EQ(ctx.hardPointUV, nullptr);
    EXPECT_EQ(ctx.nodeIndex.size(), 1u);
}

TEST_F(Mesh2DContextTest, InteriorNodesAreCollectedWithoutTheirSize)
{
    std::vector<Mesh2DNode> out;
    int status = -1;
    // A boundary node alone yields an empty list with status 0: having nothing to collect is not
    // an error.
    store(1, 7, 0.0, 0.0);
    collectInteriorNodes2D(ctx.nodes, out, &status);
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(status, 0);

    store(2, 0, 1.0, 2.0, 0.3);
    // The flags and work values are written directly, since nodeAccess has no arguments for them.
    // They must survive the copy, whereas the size of 0.3 comes out as 0.
    ctx.nodes.back().flags = 4;
    ctx.nodes.back().work = 8;
    status = -1;
    collectInteriorNodes2D(ctx.nodes, out, &status);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].id, 2);
    EXPECT_EQ(out[0].v, 2.0);
    EXPECT_EQ(out[0].size, 0.0);
    EXPECT_EQ(out[0].flags, 4);
    EXPECT_EQ(out[0].work, 8);
    EXPECT_EQ(status, 0);
}

TEST_F(Mesh2DContextTest, AppendedElementsAreRenumberedIntoTheMainMesh)
{
    std::vector<Mesh2DElement> target(2);
    Mesh2DElement quad;
    quad.id = 1;
    quad.nodeCount = 4;
    quad.nodes[0] = 1;
    quad.nodes[1] = 2;
    quad.nodes[2] = 5;
    quad.nodes[3] = 4;
    quad.kind = 2;
    quad.reserved = 9;
    Mesh2DElement tri;
    tri.id = 2;
    tri.nodeCount = 3;
    tri.nodes[0] = 3;
    tri.nodes[1] = 4;
    tri.nodes[2] = 2;
    const std::vector<Mesh2DElement> source = {quad, tri};
    // Ids 1 to 3 go through the map; a higher id becomes 200 + (id - 3), so 4 turns into 201 and 5
    // into 202. The quad 1, 2, 5, 4 thus reads 101, 102, 202, 201.
    const int map[3] = {101, 102, 103};  // the first three sub-mesh nodes
    appendElementsRenumbered2D(target, source, 200, 3, map);
    ASSERT_EQ(target.size(), 4u);
    // New element ids continue from the number of elements held: two are there, so the source's 1
    // and 2 become 3 and 4.
    EXPECT_EQ(target[2].id, 3);
    EXPECT_EQ(target[3].id, 4);
    EXPECT_EQ(std::vector<int>(target[2].nodes, target[2].nodes + 4), (std::vector<int>{101, 102, 202, 201}));
    // The fourth slot of a triangle stays 0 and is not sent through the map.
    EXPECT_EQ(std::vector<int>(target[3].nodes, target[3].nodes + 4), (std::vector<int>{103, 201, 102, 0}));
    EXPECT_EQ(target[2].kind, 2);
    EXPECT_EQ(target[2].reserved, 0);
    EXPECT_EQ(target[3].nodeCount, 3);
}

TEST_F(Mesh2DContextTest, WorkArraysGrowKeepingTheirFrontEntries)
{
    int* ints = static_cast<int*>(SM_alloc(3 * sizeof(int)));
    ints[0] = 4;
    ints[1] = 5;
    ints[2] = 6;
    ASSERT_EQ(resizeIntArray(&ints, 3, 10), 0);
    EXPECT_EQ(std::vector<int>(ints, ints + 3), (std::vector<int>{4, 5, 6}));
    ints[9] = 1;  // the whole capacity is there
    // A capacity of 0 releases the block and nulls the caller's pointer.
    ASSERT_EQ(growIntArray(&ints, 0, 0), 0);
    EXPECT_EQ(ints, nullptr);

    double* reals = nullptr;
    ASSERT_EQ(growRealArray(&reals, 0, 5), 0);
    ASSERT_NE(reals, nullptr);
    reals[4] = 2.5;
    // The next allocation is made to fail. The resize must obtain its new block before giving up
    // the old one, so that on code 28 the caller still holds a valid pointer and its values.
    SM_test_fail_allocation_after(1);
    double* before = reals;
    EXPECT_EQ(resizeDoubleArray(&reals, 5, 8), 28);
    EXPECT_EQ(reals, before);
    EXPECT_EQ(reals[4], 2.5);
    // A count larger than the new capacity copies only what fits.
    ASSERT_EQ(resizeDoubleArray(&reals, 5, 2), 0);
    ASSERT_EQ(resizeDoubleArray(&reals, 2, 0), 0);
    EXPECT_EQ(reals, nullptr);
}

}  // namespace
