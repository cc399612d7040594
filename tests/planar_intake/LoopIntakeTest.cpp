// Loop intake of the planar generators over the reference host: the order
// of the intake calls and their failure codes, orientation, node indices and
// the node map, array capacity, interior points, doubled lines spliced into
// the outer loop, size samples and the single-node inner loop test.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "A2DMeshGeneration.h"
#include "CFeWorkSpace.h"
#include "CFemFactory.h"
#include "INode.h"
#include "ISoftPoint.h"
#include "Mesh2DContext.h"
#include "MeshPointRowRequest.h"
#include "ReferenceHost.h"
#include "SM_alloc.h"
#include "qorMeshToolFactory.h"
#include "qorOptionCache.h"
#include "qorRunState.h"
#include "qorServices.h"

namespace {

// Generate answers 0 without building a mesh, so the tests drive only the inherited intake calls
// and read the request they fill.
class IntakeGenerator : public A2DMeshGeneration {
public:
    int Generate() override { return 0; }
};

// One loop as a caller hands it in: coordinates, sizes and host nodes.
struct Loop {
    // The vectors run in parallel by position. u, v and sizes go out as mutable arrays, which the
    // intake reverses in place when it turns a clockwise outer loop; nodes goes out as an array of
    // constant pointers, so its order stays the caller's.
    std::vector<double> u;
    std::vector<double> v;
    std::vector<double> sizes;
    std::vector<INode*> nodes;
    int n() const { return static_cast<int>(u.size()); }
    // An empty vector's data() need not be null, so a loop without node objects is passed as an
    // explicit null.
    INode* const* nodeArray() const { return nodes.empty() ? nullptr : nodes.data(); }
};

constexpr int kFaceId = 17;

// Gives each test cleared singletons, a reference host installed as the services and one generator
// that has taken no loop yet. The helpers hand loops to a generator and read the result back from
// its request.
class PlanarIntakeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        reset();
        // Kept in a member because qorServices::set receives its address; the table has to outlive
        // every call made until reset() clears the services.
        m_zServices = host.services();
        qorServices::set(&m_zServices);
        factory = CFemFactory::getInstance();
        ASSERT_NE(factory, nullptr);
        generator = freshGenerator();
    }
    void TearDown() override
    {
        // The generator goes first, while the factory that made the nodes in its map still exists.
        generator.reset();
        reset();
    }
    static void reset()
    {
        // Disarmed before anything else, so a failure left armed by a test that stopped early
        // cannot hit the next one.
        SM_test_fail_allocation_after(0);
        CFemFactory::deleteInstance();
        CFeWorkSpace::deleteInstance();
        qorMeshToolFactory::deleteInstance();
        qorOptionCache::resetAll();
        qorServices::clear();
    }

    // A generator takes one loop count, one outer loop and one set of size samples, so tests with
    // several cases make a new one for each.
    static std::unique_ptr<IntakeGenerator> freshGenerator()
    {
        auto made = std::make_unique<IntakeGenerator>();
        made->setFaceId(kFaceId);
        return made;
    }

public:
    // These members are public because the case lambdas reach them through a PlanarIntakeTest
    // reference, which does not open protected members to a derived test class.
    MeshRequest2D& request() { return *generator->getRequest(); }

    // A loop through the points with a new host node at each (z = 0), or
    // without node objects; node sizes 1, 2, 3, ...
    Loop loop(const std::vector<std::array<double, 2>>& points, bool withNodes = true)
    {
        Loop made;
        for (const auto& p : points) {
            made.u.push_back(p[0]);
            made.v.push_back(p[1]);
            // The size is read before the push, so the first node gets 1. Distinct sizes reveal
            // how a loop was reordered: a turned square reads 1, 4, 3, 2.
            made.sizes.push_back(static_cast<double>(made.sizes.size() + 1));
            if (withNodes) {
                const double xyz[3] = {p[0], p[1], 0.0};
                made.nodes.push_back(factory->createNodeAtPoint(xyz));
            }
        }
        return made;
    }

    // The two arguments fixed at 0 are the slaved-edge mark and the pattern mode; a test that
    // needs them calls setOuterLoop itself.
    int setOuter(IntakeGenerator& g, Loop& l, unsigned char singleLoop = 0)
    {
        return g.setOuterLoop(l.n(), l.nodeArray(), l.u.data(), l.v.data(), l.sizes.data(), 0, singleLoop, 0);
    }
    int addInner(IntakeGenerator& g, Loop& l, int entityId = 0, int softPointId = 0, unsigned char keep1 = 0,
                 unsigned char keep2 = 0)
    {
        return g.addInnerLoop(l.n(), l.nodeArray(), l.u.data(), l.v.data(), l.sizes.data(), entityId, softPointId,
                              keep1, 0, keep2);
    }
    // Doubled lines are handed in as interleaved u, v pairs, so the loop's coordinates are
    // repacked into a copy. Unlike setOuter and addInner, this works on the fixture's own
    // generator only.
    int addDoubled(Loop& l, double tolerance)
    {
        std::vector<double> uv;
        for (int i = 0; i < l.n(); ++i) {
            uv.push_back(l.u[i]);
            uv.push_back(l.v[i]);
        }
        return generator->addLoopWithNodeMap(l.n(), l.nodeArray(), uv.data(), l.sizes.data(), tolerance);
    }

    // Needs piNodeIds to be filled: for loops without node objects it is still null until the last
    // announced loop has been added.
    std::vector<int> ids() { return std::vector<int>(request().piNodeIds, request().piNodeIds + count()); }
    std::vector<double> us() { return std::vector<double>(request().pdU, request().pdU + count()); }
    std::vector<double> vs() { return std::vector<double>(request().pdV, request().pdV + count()); }
    int count() { return request().iBoundaryNodeCount; }
    // Also checks that each warning names the face under test. The host collects warnings across
    // generators, so a test with several cases clears the list between them.
    std::vector<int> warningCodes()
    {
        std::vector<int> codes;
        for (const auto& w : host.errorHandler.warnings) {
            EXPECT_EQ(w.entityKind, 1);
            EXPECT_EQ(w.entityId, kFaceId);
            codes.push_back(w.code);
        }
        return codes;
    }
    void useMesherOption(int option)
    {
        host.meshOptions.on_queryMesherOption = [option] { return option; };
    }
    // Every position's node index maps to the host node at its (u, v).
    void expectNodeMapMatchesPositions()
    {
        const GeneratorNodeMap* map = generator->queryNodeMap();
        ASSERT_NE(map, nullptr);
        for (int i = 0; i < count(); ++i) {
            // The request numbers nodes from 1, the node map from 0: id 5 is found under key 4.
            const auto it = map->find(request().piNodeIds[i] - 1);
            ASSERT_NE(it, map->end()) << "position " << i;
            double xyz[3];
            // The comparison holds because loop() creates each node at (u, v, 0). It needs a unit
            // scale of 1, since the request's coordinates are scaled and the host node's are not.
            it->second->queryCoordinates(xyz);
            EXPECT_DOUBLE_EQ(xyz[0], request().pdU[i]) << "position " << i;
            EXPECT_DOUBLE_EQ(xyz[1], request().pdV[i]) << "position " << i;
        }
    }

    qorhost::ReferenceHost host;
    CFemFactory* factory = nullptr;
    std::unique_ptr<IntakeGenerator> generator;

private:
    TYX::CaeQor::MeshGeomSupportServices m_zServices{};
};

const std::vector<std::array<double, 2>> kSquare = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
// The corners of kSquare from the same start in the other direction. Turning it with the first
// corner held in place gives kSquare again.
const std::vector<std::array<double, 2>> kClockwiseSquare = {{0, 0}, {0, 10}, {10, 10}, {10, 0}};
const std::vector<std::array<double, 2>> kClockwiseHole = {{4, 4}, {4, 6}, {6, 6}, {6, 4}};

// The code belongs to the call that is refused: 56 for the outer loop, 55 for the loop count,
// inner loops and doubled lines, 59 for size samples.
TEST_F(PlanarIntakeTest, CallsOutOfOrderFailWithTheirCodes)
{
    struct Case {
        const char* name;
        // The fixture is passed in as an argument because the lambdas capture nothing.
        std::function<int(PlanarIntakeTest&, IntakeGenerator&)> steps;
        int expected;
    };
    const std::vector<Case> cases = {
        {"outer loop before the loop count",
         [](PlanarIntakeTest& t, IntakeGenerator& g) {
             Loop outer = t.loop(kSquare);
             return t.setOuter(g, outer);
         },
         56},
        {"second outer loop",
         [](PlanarIntakeTest& t, IntakeGenerator& g) {
             Loop outer = t.loop(kSquare);
             EXPECT_EQ(g.setNumInnerLoops(0), 0);
             EXPECT_EQ(t.setOuter(g, outer), 0);
             return t.setOuter(g, outer);
         },
         56},
        {"inner loop before the outer loop",
         [](PlanarIntakeTest& t, IntakeGenerator& g) {
             Loop hole = t.loop(kClockwiseHole);
             // One inner loop is announced, so the missing outer loop is the only reason left for
             // the refusal.
             EXPECT_EQ(g.setNumInnerLoops(1), 0);
             return t.addInner(g, hole);
         },
         55},
        {"inner loop past the announced count",
         [](PlanarIntakeTest& t, IntakeGenerator& g) {
             Loop outer = t.loop(kSquare);
             Loop hole = t.loop(kClockwiseHole);
             EXPECT_EQ(g.setNumInnerLoops(1), 0);
             EXPECT_EQ(t.setOuter(g, outer), 0);
             EXPECT_EQ(t.addInner(g, hole), 0);
             return t.addInner(g, hole);
         },
         55},
        {"doubled line past the announced count",
         [](PlanarIntakeTest& t, IntakeGenerator& g) {
             Loop outer = t.loop(kSquare);
             std::vector<double> uv = {4, 4, 5, 5};
             std::vector<double> sizes = {1, 1};
             Loop line = t.loop({{4, 4}, {5, 5}});
             EXPECT_EQ(g.setNumInnerLoops(0), 0);
             EXPECT_EQ(t.setOuter(g, outer), 0);
             // Called directly, since addDoubled would use the fixture's generator instead of g.
             return g.addLoopWithNodeMap(2, line.nodes.data(), uv.data(), sizes.data(), 0.1);
         },
         55},
        {"second loop count",
         [](PlanarIntakeTest&, IntakeGenerator& g) {
             EXPECT_EQ(g.setNumInnerLoops(2), 0);
             return g.setNumInnerLoops(5);
         },
         55},
        {"size samples twice",
         [](PlanarIntakeTest&, IntakeGenerator& g) {
             const int n = 1;
             const double u = 0, v = 0, s = 1;
             // Both sample setters fill the same slot of the request, so the standalone one is
             // refused after the plain one.
             EXPECT_EQ(g.setSizeSamples(&n, &u, &v, &s), 0);
             return g.setStandaloneSizeSamples(&n, &u, &v, &s);
         },
         59},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host.errorHandler.warnings.clear();
        auto g = freshGenerator();
        EXPECT_EQ(c.steps(*this, *g), c.expected);
        // A list of exactly one code: the preparing steps must not warn, and the refused call must
        // warn once with the code it returns.
        EXPECT_EQ(warningCodes(), std::vector<int>{c.expected});
    }
}

TEST_F(PlanarIntakeTest, FailedCallsLeaveTheRequestAsItWas)
{
    // Clockwise on purpose: had the refused call turned the loop, u[1] would read 10 instead of 0.
    Loop outer = loop(kClockwiseSquare);
    EXPECT_EQ(setOuter(*generator, outer), 56);
    EXPECT_EQ(request().iBoundaryNodeCount, 0);
    EXPECT_EQ(request().iLoopsEntered, 0);
    EXPECT_EQ(outer.u[1], 0.0) << "the caller's loop is not reoriented by a refused call";

    ASSERT_EQ(generator->setNumInnerLoops(1), 0);
    EXPECT_EQ(generator->setNumInnerLoops(3), 55);
    EXPECT_EQ(request().iInnerLoopCount, 1) << "the loop arrays stay sized for the first count";

    Loop hole = loop(kClockwiseHole);
    // The loop refused above is accepted unchanged now that a count has been given.
    ASSERT_EQ(setOuter(*generator, outer), 0);
    ASSERT_EQ(addInner(*generator, hole), 0);
    EXPECT_EQ(addInner(*generator, hole), 55);
    EXPECT_EQ(request().iLoopsEntered, 2);
    EXPECT_EQ(request().iBoundaryNodeCount, 8);
    // Still 4 outer plus 4 hole nodes; the refused third loop has left no trace in the loop ends
    // or the counts.
    EXPECT_EQ(request().piLoopEnds[1], 8);
}

TEST_F(PlanarIntakeTest, AllocationFailureAnswersTheLoopCode)
{
    SM_test_fail_allocation_after(1);
    EXPECT_EQ(generator->setNumInnerLoops(2), 55);
    EXPECT_EQ(request().iInnerLoopCount, 0);
    // The armed failure is spent by the first call, so the same count now succeeds without
    // disarming. Because iInnerLoopCount stayed 0, this is not taken for a second count.
    EXPECT_EQ(generator->setNumInnerLoops(2), 0) << "a failed count can be given again";

    // A hole that grows the arrays: a failed growth leaves the loop out.
    std::vector<double> u(3000), v(3000), s(3000, 1.0);
    for (int i = 0; i < 3000; ++i) {
        u[i] = 100 * std::cos(6.283185307179586 * i / 3000);
        v[i] = 100 * std::sin(6.283185307179586 * i / 3000);
    }
    // The outer loop fills its arrays to the last of 3000 entries, so even a hole of 4 nodes
    // forces them to grow.
    ASSERT_EQ(generator->setOuterLoop(3000, nullptr, u.data(), v.data(), s.data()), 0);
    Loop hole = loop(kClockwiseHole, false);
    // Armed with 2, the failure comes at a later allocation than in the check above. Node and loop
    // counts must still be those of the outer loop alone, so that the hole can be added again.
    SM_test_fail_allocation_after(2);
    EXPECT_EQ(addInner(*generator, hole), 55);
    EXPECT_EQ(request().iBoundaryNodeCount, 3000);
    EXPECT_EQ(request().iLoopsEntered, 1);
    ASSERT_EQ(addInner(*generator, hole), 0);
    EXPECT_EQ(request().iBoundaryNodeCount, 3004);
    // The arrays grow by a step of 2048 rather than by the 4 nodes needed, leaving room for 5048.
    // The next two checks show the hole stored right behind the outer loop and the old values
    // carried over.
    EXPECT_EQ(request().iArrayCapacity, 3000 + 2048);
    EXPECT_EQ(request().pdU[3000], 4.0);
    EXPECT_EQ(request().pdV[2999], v[2999]);
}

TEST_F(PlanarIntakeTest, ClockwiseOuterLoopTurnsCounterClockwiseWithItsNodes)
{
    ASSERT_EQ(generator->setNumInnerLoops(0), 0);
    Loop outer = loop(kClockwiseSquare);
    ASSERT_EQ(setOuter(*generator, outer), 0);
    EXPECT_EQ(us(), (std::vector<double>{0, 10, 10, 0}));
    EXPECT_EQ(vs(), (std::vector<double>{0, 0, 10, 10}));
    // Sizes 1, 4, 3, 2 show that the first node keeps its place and only the rest are reversed.
    EXPECT_EQ(std::vector<double>(request().pdSizes, request().pdSizes + 4), (std::vector<double>{1, 4, 3, 2}));
    EXPECT_EQ(outer.u, (std::vector<double>{0, 10, 10, 0})) << "the caller's arrays are reversed in place";
    // Indices are given after the turn, so they rise along the stored order and not along the
    // order handed in.
    EXPECT_EQ(ids(), (std::vector<int>{1, 2, 3, 4}));
    // The next index is the first free one, counted from 1.
    EXPECT_EQ(request().iNextNodeIndex, 5);
    EXPECT_EQ(request().piLoopEnds[0], 4);
    EXPECT_EQ(request().iLoopsEntered, 1);
    expectNodeMapMatchesPositions();
}

TEST_F(PlanarIntakeTest, CounterClockwiseOuterLoopIsCopiedUnchanged)
{
    ASSERT_EQ(generator->setNumInnerLoops(0), 0);
    Loop outer = loop(kSquare);
    // The last three arguments are the slaved-edge mark, the single-loop switch and the pattern
    // mode, checked below as 1, 1 and 6.
    ASSERT_EQ(generator->setOuterLoop(4, outer.nodes.data(), outer.u.data(), outer.v.data(), outer.sizes.data(), 1,
                                      1, 6),
              0);
    EXPECT_EQ(us(), (std::vector<double>{0, 10, 10, 0}));
    EXPECT_EQ(vs(), (std::vector<double>{0, 0, 10, 10}));
    EXPECT_EQ(request().bySlavedEdgeMark, 1);
    EXPECT_EQ(request().iPatternMode, 6);
    EXPECT_EQ(request().piLoopFlags[0], 1) << "single-loop switch on a face without holes";
    const GeneratorNodeMap* map = generator->queryNodeMap();
    ASSERT_EQ(map->size(), 4u);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(map->at(i), outer.nodes[i]);
}

TEST_F(PlanarIntakeTest, InnerLoopsAreOrientedUnlessAskedToKeepTheirOrientation)
{
    struct Case {
        unsigned char keep1, keep2;
        std::vector<double> u;
    };
    // By default the clockwise hole is turned counter-clockwise like an outer loop, so u reads 4,
    // 6, 6, 4. Either keep switch alone is enough to leave it as handed in.
    const std::vector<Case> cases = {
        {0, 0, {4, 6, 6, 4}},
        {1, 0, {4, 4, 6, 6}},
        {0, 1, {4, 4, 6, 6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.keep1) * 10 + c.keep2);
        generator = freshGenerator();
        ASSERT_EQ(generator->setNumInnerLoops(1), 0);
        // Both loops are built anew for each case, since intake may reverse the arrays it is
        // given.
        Loop outer = loop(kSquare);
        Loop hole = loop(kClockwiseHole);
        ASSERT_EQ(setOuter(*generator, outer), 0);
        ASSERT_EQ(addInner(*generator, hole, 0, 0, c.keep1, c.keep2), 0);
        EXPECT_EQ(std::vector<double>(request().pdU + 4, request().pdU + 8), c.u);
        // The hole's indices follow on from the outer loop's 4 and rise with the stored order,
        // whether or not the loop was turned.
        EXPECT_EQ(std::vector<int>(request().piNodeIds + 4, request().piNodeIds + 8), (std::vector<int>{5, 6, 7, 8}));
        EXPECT_EQ(request().piLoopEnds[1], 8);
        EXPECT_EQ(request().iLoopsEntered, 2);
        expectNodeMapMatchesPositions();
    }
}

TEST_F(PlanarIntakeTest, RepeatedNodeSharesItsIndexWithinALoopOnly)
{
    ASSERT_EQ(generator->setNumInnerLoops(1), 0);
    // The outer loop runs out along a slit and back: D is visited twice.
    Loop outer = loop({{0, 0}, {10, 0}, {10, 10}, {5, 5}, {5, 8}});
    outer.u.insert(outer.u.begin() + 5, 5.0);
    outer.v.insert(outer.v.begin() + 5, 5.0);
    outer.sizes.insert(outer.sizes.begin() + 5, 9.0);
    // The same node object, not just the same coordinates, makes position 5 a second visit to D at
    // position 3.
    outer.nodes.insert(outer.nodes.begin() + 5, outer.nodes[3]);
    const double top[3] = {0, 10, 0};
    outer.u.push_back(0);
    outer.v.push_back(10);
    outer.sizes.push_back(7);
    outer.nodes.push_back(factory->createNodeAtPoint(top));
    ASSERT_EQ(setOuter(*generator, outer), 0);
    // Seven positions hold six different nodes: D has index 4 both times, and the node after the
    // slit carries on with 6. The next free index is therefore 7, not 8.
    EXPECT_EQ(ids(), (std::vector<int>{1, 2, 3, 4, 5, 4, 6}));
    EXPECT_EQ(request().iNextNodeIndex, 7);

    // A hole through the outer loop's corner node C: C gets a second index.
    Loop hole = loop({{2, 2}, {2, 4}, {4, 2}});
    // Only the node object is swapped; the hole still gives (2, 4) for this position. Sharing is
    // decided by node and not by coordinates.
    hole.nodes[1] = outer.nodes[2];
    // The orientation is kept so that C stays at the hole's second position and gets index 8,
    // which is key 7 in the map.
    ASSERT_EQ(addInner(*generator, hole, 0, 0, 1, 0), 0);
    EXPECT_EQ(std::vector<int>(request().piNodeIds + 7, request().piNodeIds + 10), (std::vector<int>{7, 8, 9}));
    const GeneratorNodeMap* map = generator->queryNodeMap();
    // Six outer nodes plus three of the hole: C counts twice, under keys 2 and 7.
    EXPECT_EQ(map->size(), 9u);
    EXPECT_EQ(map->at(2), outer.nodes[2]);
    EXPECT_EQ(map->at(7), outer.nodes[2]);
    EXPECT_EQ(request().iNextNodeIndex, 10);
}

TEST_F(PlanarIntakeTest, WithoutNodeObjectsTheLastLoopNumbersAllNodes)
{
    ASSERT_EQ(generator->setNumInnerLoops(1), 0);
    Loop outer = loop(kSquare, false);
    Loop hole = loop(kClockwiseHole, false);
    ASSERT_EQ(setOuter(*generator, outer), 0);
    // With one inner loop still to come nothing is numbered yet; the hole, as the last announced
    // loop, triggers the numbering of all 8 positions.
    EXPECT_EQ(request().piNodeIds, nullptr);
    ASSERT_EQ(addInner(*generator, hole), 0);
    EXPECT_EQ(ids(), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(request().iNextNodeIndex, 9);
    EXPECT_TRUE(generator->queryNodeMap() == nullptr || generator->queryNodeMap()->empty());

    // With no inner loops announced the outer loop is itself the last one, so its nodes are
    // numbered at once.
    generator = freshGenerator();
    ASSERT_EQ(generator->setNumInnerLoops(0), 0);
    ASSERT_EQ(setOuter(*generator, outer, 1), 0);
    EXPECT_EQ(ids(), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(request().iNextNodeIndex, 5);
    EXPECT_EQ(request().piLoopFlags[0], 1);
}

TEST_F(PlanarIntakeTest, ArrayCapacityFollowsTheNodeCountAndTheMesherOption)
{
    struct Case {
        int option;
        int outerNodes;
        int innerNodes;  // 0: no inner loop
        int capacity;
    };
    // With option 0 the capacity is the node count, but at least 2048: 3000 stays 3000, 100
    // becomes 2048, and 2000 + 38000 gives 40000. Option 1 doubles 3000 to 6000 for a lone outer
    // loop and gives 300000 once an inner loop is added.
    const std::vector<Case> cases = {
        {0, 3000, 0, 3000},       {1, 3000, 0, 6000},   {0, 100, 0, 2048},
        {0, 100, 10, 2048},       {0, 2000, 38000, 40000}, {1, 1000, 1000, 300000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.option) + " " + std::to_string(c.outerNodes) + " " +
                     std::to_string(c.innerNodes));
        useMesherOption(c.option);
        generator = freshGenerator();
        ASSERT_EQ(generator->setNumInnerLoops(c.innerNodes > 0 ? 1 : 0), 0);
        // A circle of nodes, outer counter-clockwise, the hole inside it.
        std::vector<double> u(c.outerNodes), v(c.outerNodes), s(c.outerNodes, 1.0);
        for (int i = 0; i < c.outerNodes; ++i) {
            u[i] = 100 * std::cos(6.283185307179586 * i / c.outerNodes);
            v[i] = 100 * std::sin(6.283185307179586 * i / c.outerNodes);
        }
        ASSERT_EQ(generator->setOuterLoop(c.outerNodes, nullptr, u.data(), v.data(), s.data()), 0);
        if (c.innerNodes > 0) {
            std::vector<double> hu(c.innerNodes), hv(c.innerNodes), hs(c.innerNodes, 1.0);
            for (int i = 0; i < c.innerNodes; ++i) {
                hu[i] = 10 * std::cos(6.283185307179586 * i / c.innerNodes);
                hv[i] = 10 * std::sin(6.283185307179586 * i / c.innerNodes);
            }
            ASSERT_EQ(generator->addInnerLoop(c.innerNodes, nullptr, hu.data(), hv.data(), hs.data()), 0);
            // The last loop numbers every position, so the final id equals the total node count.
            // The coordinates below check that growing the arrays kept the outer loop and put the
            // hole directly behind it.
            EXPECT_EQ(request().piNodeIds[c.outerNodes + c.innerNodes - 1], c.outerNodes + c.innerNodes);
            EXPECT_EQ(request().pdU[c.outerNodes], 10.0);
            EXPECT_EQ(request().pdU[0], 100.0);
        }
        EXPECT_EQ(request().iArrayCapacity, c.capacity);
    }
}

// The entity record a host keeps for an interior point with rows.
std::array<unsigned char, qorOptionCache::kEntityRecordSize> rowRecord(double depth, std::vector<double> rowSizes,
                                                                       int rowCount, int fill)
{
    std::array<unsigned char, qorOptionCache::kEntityRecordSize> record{};
    MeshPointRowRequest rows;
    rows.dTotalDepth = depth;
    // The list may be longer than rowCount, which lets a test place a size past the counted rows;
    // it has to fit into adRowSizes.
    for (std::size_t i = 0; i < rowSizes.size(); ++i)
        rows.adRowSizes[i] = rowSizes[i];
    rows.iRowCount = rowCount;
    rows.iFillSwitch = fill;
    writePointRowRequest(rows, record.data());
    record[116] = 1;  // valid
    return record;
}

TEST_F(PlanarIntakeTest, SizedInteriorPointRaisesTheNextCapacity)
{
    // Only entity 5 has a size and radius at the host; the outer loop and the hole get none.
    host.meshOptions.on_queryEntitySizePair = [](int key, double* size, double* radius) {
        if (key != 5)
            return false;
        *size = 0.01;
        *radius = 10000.0;
        return true;
    };
    ASSERT_EQ(generator->setNumInnerLoops(2), 0);
    Loop outer = loop(kSquare);
    Loop point = loop({{3, 3}});
    Loop hole = loop(kClockwiseHole);
    ASSERT_EQ(setOuter(*generator, outer), 0);
    ASSERT_EQ(addInner(*generator, point, 5), 0);
    EXPECT_EQ(request().bySizedPointMark, 1);
    EXPECT_EQ(request().iCountedPointMark, 0);
    ASSERT_EQ(request().zPointMap.size(), 1u);
    // Points are kept under their zero-based node index: the four corners take 0 to 3, so the
    // point is 4, although its id in the request is 5.
    const PointRecord& record = request().zPointMap.at(4);
    EXPECT_EQ(record.iIndex, 4);
    EXPECT_EQ(record.iEntityId, 5);
    EXPECT_EQ(record.dU, 3.0);
    EXPECT_EQ(record.dV, 3.0);
    EXPECT_EQ(record.adPosition[0], 3.0);
    EXPECT_EQ(record.dSize, 0.01);
    EXPECT_EQ(record.dRadius, 10000.0);
    // The sized point does not enlarge the arrays when it is added itself; its size and radius
    // count when the next loop asks for room.
    EXPECT_EQ(request().iArrayCapacity, 2048);

    ASSERT_EQ(addInner(*generator, hole), 0);
    EXPECT_EQ(request().iArrayCapacity, 1000000);
    EXPECT_EQ(request().iLoopsEntered, 3);
    EXPECT_EQ(ids(), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
}

TEST_F(PlanarIntakeTest, InteriorPointWithRowsSharesTheDepthOverUnsetRows)
{
    host.meshOptions.on_queryEntityRecord = [](int key, void* out) {
        // Entity 8 asks for three rows with only the first one sized, plus a size in a fourth
        // slot. Any other entity gets a valid record with a depth and a size but a row count of 0.
        const auto record = key == 8 ? rowRecord(6.0, {1.0, 0.0, 0.0, 4.0}, 3, 1) : rowRecord(2.0, {1.0}, 0, 1);
        std::memcpy(out, record.data(), record.size());
        return true;
    };
    ASSERT_EQ(generator->setNumInnerLoops(2), 0);
    Loop outer = loop(kSquare);
    Loop counted = loop({{3, 3}});
    Loop plain = loop({{7, 7}});
    ASSERT_EQ(setOuter(*generator, outer), 0);
    ASSERT_EQ(addInner(*generator, counted, 8), 0);
    ASSERT_EQ(addInner(*generator, plain, 9), 0);
    EXPECT_EQ(request().bySizedPointMark, 0);
    EXPECT_EQ(request().iCountedPointMark, 1);
    ASSERT_EQ(request().zPointMap.size(), 2u);
    const MeshPointRowRequest rows = readPointRowRequest(request().zPointMap.at(4).abyEntityRecord);
    EXPECT_EQ(rows.iRowCount, 3);
    EXPECT_DOUBLE_EQ(rows.adRowSizes[0], 1.0);
    // Depth 6 less the set 1.0 leaves 5 for the two unset rows, 2.5 each. The 4.0 lies beyond the
    // three counted rows and takes no share; if it did, only 0.5 each would remain.
    EXPECT_DOUBLE_EQ(rows.adRowSizes[1], 2.5);
    EXPECT_DOUBLE_EQ(rows.adRowSizes[2], 2.5);
    EXPECT_DOUBLE_EQ(rows.adRowSizes[3], 4.0) << "sizes past the row count stay";
    const PointRecord& plainRecord = request().zPointMap.at(5);
    // The point is still registered under its entity; only the record's bytes are left out, even
    // though the host's record had a depth and a valid mark.
    EXPECT_EQ(plainRecord.iEntityId, 9);
    for (unsigned char byte : plainRecord.abyEntityRecord)
        ASSERT_EQ(byte, 0) << "a record without rows is not kept";
}

TEST_F(PlanarIntakeTest, SoftPointBringsItsSizeButNoRadius)
{
    struct Case {
        int meshingContext;
        int kind;
        bool registered;
    };
    // Only context 2 together with kind 9 registers the point; the other two cases change one of
    // the conditions at a time.
    for (const Case& c : std::vector<Case>{{2, 9, true}, {0, 9, false}, {2, 4, false}}) {
        SCOPED_TRACE(c.meshingContext * 10 + c.kind);
        qorRunState::setSurfaceMeshingContext(c.meshingContext);
        generator = freshGenerator();
        ASSERT_EQ(generator->setNumInnerLoops(1), 0);
        Loop outer = loop(kSquare);
        ASSERT_EQ(setOuter(*generator, outer), 0);
        const double at[3] = {2, 3, 0};
        ISoftPoint* soft = factory->createSoftPoint(0, at);
        ASSERT_NE(soft, nullptr);
        soft->setKind(c.kind);
        soft->setSize(0.5);
        // The factory hands out the soft-point interface while intake takes nodes, so the cast
        // crosses to the node side of the same object.
        INode* node = dynamic_cast<INode*>(soft);
        ASSERT_NE(node, nullptr);
        double u = 2, v = 3, size = 1;
        // The entity id stays 0 and the soft point's id goes in its own argument, so the record
        // can only come from the soft point.
        ASSERT_EQ(generator->addInnerLoop(1, &node, &u, &v, &size, 0, soft->queryId()), 0);
        EXPECT_EQ(request().zPointMap.size(), c.registered ? 1u : 0u);
        if (c.registered) {
            const PointRecord& record = request().zPointMap.at(4);
            EXPECT_EQ(record.iEntityId, soft->queryId());
            // The size is the soft point's own 0.5, not the node size of 1 passed with the loop.
            EXPECT_EQ(record.dSize, 0.5);
            EXPECT_EQ(record.dRadius, 0.0);
            EXPECT_EQ(record.adPosition[1], 3.0);
        }
        // A soft point raises neither mark, even when it is registered.
        EXPECT_EQ(request().bySizedPointMark, 0);
        EXPECT_EQ(request().iCountedPointMark, 0);
    }
}

// The outer loop of the doubled-line tests: six nodes, segment 3 from
// (10, 10) to (0, 10).
const std::vector<std::array<double, 2>> kHexagon = {{0, 0}, {10, 0}, {10, 5}, {10, 10}, {0, 10}, {0, 5}};

TEST_F(PlanarIntakeTest, DoubledLineTouchingTheOuterLoopIsSplicedIntoIt)
{
    struct Case {
        const char* name;
        std::vector<std::array<double, 2>> line;
        std::vector<int> ids;
        std::vector<double> v;
    };
    // The line runs to its far tip and back, so its 6 positions hold 4 nodes, numbered 7 to 10. It
    // goes in between ids 4 and 5, where the segment it touches lies, starting from the touching
    // tip wherever that stands in the list. The tip moves from v 10.05 onto the segment at 10.
    const std::vector<Case> cases = {
        {"first tip touches",
         {{5, 10.05}, {5, 8}, {5, 6}, {5, 4}, {5, 6}, {5, 8}},
         {1, 2, 3, 4, 7, 8, 9, 10, 9, 8, 7, 5, 6},
         {0, 0, 5, 10, 10, 8, 6, 4, 6, 8, 10, 10, 5}},
        {"second tip touches",
         {{5, 4}, {5, 6}, {5, 8}, {5, 10.05}, {5, 8}, {5, 6}},
         {1, 2, 3, 4, 7, 8, 9, 10, 9, 8, 7, 5, 6},
         {0, 0, 5, 10, 10, 8, 6, 4, 6, 8, 10, 10, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        generator = freshGenerator();
        ASSERT_EQ(generator->setNumInnerLoops(1), 0);
        Loop outer = loop(kHexagon);
        Loop line = loop(c.line);
        ASSERT_EQ(setOuter(*generator, outer), 0);
        ASSERT_EQ(addDoubled(line, 0.1), 0);
        // Six outer positions plus six of the line plus one, because the touching tip is visited
        // on the way in and again on the way out.
        EXPECT_EQ(count(), 13);
        EXPECT_EQ(ids(), c.ids);
        EXPECT_EQ(vs(), c.v);
        EXPECT_EQ(request().pdU[4], 5.0);
        // The spliced line is part of the outer loop now, so the announced inner loop is taken
        // back and the number of loops entered stays 1.
        EXPECT_EQ(request().iInnerLoopCount, 0);
        EXPECT_EQ(request().iLoopsEntered, 1);
        EXPECT_EQ(request().piLoopEnds[0], 13);
        EXPECT_EQ(request().iNextNodeIndex, 11);
        const GeneratorNodeMap* map = generator->queryNodeMap();
        EXPECT_EQ(map->size(), 10u);
        // Picks the tip with v 10.05: position 0 in the first case, 3 in the second. Positions 4
        // and 10 of the spliced loop are its two visits, and both must carry its size.
        const int touching = c.line[0][1] > 10 ? 0 : 3;
        EXPECT_EQ(map->at(6), line.nodes[touching]);
        EXPECT_EQ(request().pdSizes[4], line.sizes[touching]);
        EXPECT_EQ(request().pdSizes[10], line.sizes[touching]);
    }
}

TEST_F(PlanarIntakeTest, SpliceRenumbersEarlierInnerLoopsWithTheirPoints)
{
    host.meshOptions.on_queryEntitySizePair = [](int, double* size, double* radius) {
        *size = 1.0;
        *radius = 2.0;
        return true;
    };
    ASSERT_EQ(generator->setNumInnerLoops(2), 0);
    Loop outer = loop(kHexagon);
    Loop point = loop({{2, 2}});
    // The tip lies exactly on the segment, so the splice does not move it and the node map check
    // at the end can compare coordinates.
    Loop line = loop({{5, 10}, {5, 8}, {5, 6}, {5, 4}, {5, 6}, {5, 8}});
    ASSERT_EQ(setOuter(*generator, outer), 0);
    ASSERT_EQ(addInner(*generator, point, 4), 0);
    ASSERT_EQ(request().zPointMap.count(6), 1u);
    ASSERT_EQ(addDoubled(line, 0.01), 0);

    // The line's four nodes take ids 8 to 11 and the point moves from 7 to 12. Id 7 stays unused,
    // which is why the next index is 13 for 11 different nodes.
    EXPECT_EQ(ids(), (std::vector<int>{1, 2, 3, 4, 8, 9, 10, 11, 10, 9, 8, 5, 6, 12}));
    EXPECT_EQ(request().piLoopEnds[0], 13);
    EXPECT_EQ(request().piLoopEnds[1], 14);
    EXPECT_EQ(request().iInnerLoopCount, 1);
    EXPECT_EQ(request().iLoopsEntered, 2);
    EXPECT_EQ(request().iNextNodeIndex, 13);
    const GeneratorNodeMap* map = generator->queryNodeMap();
    // The point's old key has to go from both maps; a leftover entry would leave its node or
    // record under an index that no position uses.
    EXPECT_EQ(map->count(6), 0u);
    EXPECT_EQ(map->at(11), point.nodes[0]);
    ASSERT_EQ(request().zPointMap.size(), 1u);
    // The record's own index is updated together with its key.
    EXPECT_EQ(request().zPointMap.at(11).iIndex, 11);
    expectNodeMapMatchesPositions();
}

TEST_F(PlanarIntakeTest, DoubledLineAwayFromTheOuterLoopIsAnInnerLoopAsHandedIn)
{
    ASSERT_EQ(generator->setNumInnerLoops(1), 0);
    Loop outer = loop(kHexagon);
    Loop line = loop(kClockwiseHole);
    ASSERT_EQ(setOuter(*generator, outer), 0);
    ASSERT_EQ(addDoubled(line, 0.1), 0);
    // Unlike a plain inner loop with both keep switches at 0, the line keeps its clockwise order.
    EXPECT_EQ(std::vector<double>(request().pdU + 6, request().pdU + 10), (std::vector<double>{4, 4, 6, 6}));
    EXPECT_EQ(request().iInnerLoopCount, 1);
    EXPECT_EQ(request().iLoopsEntered, 2);
    EXPECT_EQ(request().piLoopEnds[1], 10);
    expectNodeMapMatchesPositions();
}

TEST_F(PlanarIntakeTest, DoubledLineAcrossTheFaceIsRefused)
{
    ASSERT_EQ(generator->setNumInnerLoops(1), 0);
    Loop outer = loop(kHexagon);
    // Both tips lie on the outer loop, at (5, 0) and (5, 10), so the line would cut the face in
    // two.
    Loop line = loop({{5, 0}, {5, 5}, {5, 10}, {5, 5}});
    ASSERT_EQ(setOuter(*generator, outer), 0);
    EXPECT_EQ(addDoubled(line, 0.1), 55);
    EXPECT_EQ(count(), 6);
    // The refused line does not use up the announced inner loop.
    EXPECT_EQ(request().iInnerLoopCount, 1);
}

TEST_F(PlanarIntakeTest, SizeSamplesAreCopiedOnce)
{
    const int n = 2;
    double u[2] = {1, 2}, v[2] = {3, 4}, s[2] = {5, 6};
    ASSERT_EQ(generator->setSizeSamples(&n, u, v, s), 0);
    // Changed after the call, so the 1.0 read below proves that the request holds its own copy.
    u[0] = -1;
    const SizeSampleSet* samples = request().pzSizeSamples;
    ASSERT_NE(samples, nullptr);
    EXPECT_EQ(samples->iCount, 2);
    EXPECT_EQ(samples->pdU[0], 1.0);
    EXPECT_EQ(samples->pdV[1], 4.0);
    EXPECT_EQ(samples->pdValues[1], 6.0);
    EXPECT_EQ(samples->iStandalone, 0);
    EXPECT_EQ(request().iSizeFunctionMode, 1);
    EXPECT_EQ(generator->setSizeSamples(&n, u, v, s), 59);
    // The refused second call leaves the first set in place, at the same address.
    EXPECT_EQ(request().pzSizeSamples, samples);

    // A new generator is needed because the first one already holds its samples.
    generator = freshGenerator();
    ASSERT_EQ(generator->setStandaloneSizeSamples(&n, u, v, s), 0);
    EXPECT_EQ(request().pzSizeSamples->iStandalone, 1);
}

// A face in another unit is taken at a power-of-two unit scale chosen from
// its outer loop's extent: every coordinate and size is the caller's times
// the scale (exactly), whether it came before the outer loop or after; the
// tolerances of intake (orientation, the touch of a doubled line, in model
// units) mean the same as at scale 1.  A face of extent 10 keeps scale 1.
TEST_F(PlanarIntakeTest, AFaceInAnotherUnitIsTakenAtAPowerOfTwoScale)
{
    ASSERT_EQ(generator->setNumInnerLoops(1), 0);
    EXPECT_EQ(request().dUnitScale, 1.0);
    Loop outer = loop(kHexagon);
    ASSERT_EQ(setOuter(*generator, outer), 0);
    EXPECT_EQ(request().dUnitScale, 1.0) << "extent 10";

    for (const double unit : {1e-5, 1e5}) {
        SCOPED_TRACE(unit);
        generator = freshGenerator();
        const double size = 0.5 * unit;
        // Given before the outer loop, when the scale is not known yet; the size must be converted
        // once the loop has set it.
        ASSERT_EQ(generator->setElementShape(3, &size), 0);
        ASSERT_EQ(generator->setNumInnerLoops(1), 0);
        // Clockwise: its area (1e-8 at unit 1e-5) is far below the area
        // tolerance in model units, not in planar ones.
        std::vector<std::array<double, 2>> points;
        for (const auto& p : kClockwiseSquare)
            points.push_back({p[0] * unit, p[1] * unit});
        Loop square = loop(points);
        // The sizes are lengths too, so they are brought to the same unit as the coordinates.
        for (double& s : square.sizes)
            s *= unit;
        ASSERT_EQ(setOuter(*generator, square), 0);
        const double scale = request().dUnitScale;
        int exponent = 0;
        // frexp splits a number into a fraction from 0.5 up to 1 and a power of two; the fraction
        // is exactly 0.5 only when the number is itself a power of two.
        EXPECT_EQ(std::frexp(scale, &exponent), 0.5) << "a power of two";
        // The scale brings the loop's extent into the range from 1 up to 2. At unit 1e-5 the
        // extent is 1e-4 and 16384 makes it 1.6384; at 1e5 it is 1e6 and 1/524288 makes it about
        // 1.907.
        EXPECT_GE(10.0 * unit * scale, 1.0);
        EXPECT_LT(10.0 * unit * scale, 2.0);
        EXPECT_EQ(us(), (std::vector<double>{0, 10 * unit * scale, 10 * unit * scale, 0})) << "turned round";
        // The turn brings the fourth node to position 1, and with it the size 4.
        EXPECT_EQ(request().pdSizes[1], 4 * unit * scale);
        EXPECT_EQ(request().dElementSize, size * scale);
        const double later = 0.25 * unit;
        ASSERT_EQ(generator->setElementShape(3, &later), 0);
        // A size given after the outer loop is scaled on arrival and replaces the earlier one.
        EXPECT_EQ(request().dElementSize, later * scale);
        const int n = 1;
        double su[1] = {5 * unit}, sv[1] = {5 * unit}, sValue[1] = {unit};
        ASSERT_EQ(generator->setSizeSamples(&n, su, sv, sValue), 0);
        EXPECT_EQ(request().pzSizeSamples->pdU[0], su[0] * scale);
        EXPECT_EQ(request().pzSizeSamples->pdValues[0], unit * scale);
        // A doubled line whose tip lies 0.05 units off the top side touches
        // it within 0.1 units.
        std::vector<std::array<double, 2>> line;
        for (const auto& p : std::vector<std::array<double, 2>>{{5, 10.05}, {5, 8}, {5, 6}, {5, 4}, {5, 6}, {5, 8}})
            line.push_back({p[0] * unit, p[1] * unit});
        Loop doubled = loop(line);
        // The tolerance is passed in the caller's unit like the coordinates; left unscaled, it
        // would no longer match the scaled gap of 0.05 units.
        ASSERT_EQ(addDoubled(doubled, 0.1 * unit), 0);
        EXPECT_EQ(request().iInnerLoopCount, 0) << "spliced into the outer loop";
        // Four corners, six positions of the line and the second visit to its touching tip.
        EXPECT_EQ(count(), 11);
    }
}

// Tests the free function on a bare context, without a generator or host. The mesh is cleared
// before the context's own memory is freed.
class SingleNodeInnerLoopsTest : public ::testing::Test {
protected:
    void SetUp() override { initMesh2DContext(&context); }
    void TearDown() override
    {
        context.clearMesh();
        freeMesh2DContext(&context);
    }
    Mesh2DContext context;
};

TEST_F(SingleNodeInnerLoopsTest, PointsOfSingleNodeLoopsGoToTheContext)
{
    // Loop ends are running totals: the outer loop fills positions 0 to 3, and the loops ending at
    // 5 and 6 hold one node each.
    const int ends[3] = {4, 5, 6};
    const int ids[6] = {1, 2, 3, 4, 5, 6};
    const double u[6] = {0, 1, 1, 0, 0.25, 0.75};
    const double v[6] = {0, 0, 1, 1, 0.5, 0.5};
    ASSERT_TRUE(hasOnlySingleNodeInnerLoops(&context, 3, ends, ids, u, v));
    ASSERT_EQ(context.pointCount, 2);
    EXPECT_EQ(context.pointIds[0], 5);
    EXPECT_EQ(context.pointIds[1], 6);
    EXPECT_EQ(context.pointTags[1], 0);
    // Coordinates are stored as u, v pairs, so entry 0 is the first point's u and entry 3 the
    // second point's v.
    EXPECT_EQ(context.pointUV[0], 0.25);
    EXPECT_EQ(context.pointUV[3], 0.5);

    // The points are the context's now: a second call does not replace them.
    EXPECT_THROW(hasOnlySingleNodeInnerLoops(&context, 3, ends, ids, u, v), int);
}

TEST_F(SingleNodeInnerLoopsTest, AnyLargerInnerLoopAnswersFalse)
{
    // The first inner loop has a single node, but the second has three. The context must stay
    // empty all the same, without the point of the loop that did qualify.
    const int ends[3] = {4, 5, 8};
    const int ids[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    const double uv[8] = {};
    EXPECT_FALSE(hasOnlySingleNodeInnerLoops(&context, 3, ends, ids, uv, uv));
    EXPECT_EQ(context.pointCount, 0);
    EXPECT_EQ(context.pointIds, nullptr);
}

}  // namespace
