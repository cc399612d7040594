// The virtual face's own variants of the loop, hard-point and list
// operations: outer loop by area, hole-loop intervals, interior hard points
// taken over from the base face, points near its edges, all nodes,
// virtual-edge removal and corner promotion.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "ATopology.h"
#include "IMeshLoop.h"
#include "IMeshLoopFamily.h"
#include "IMeshVertex.h"
#include "VirtualFaceFixture.h"
#include "qor_error.h"
#include "MeshEdgeAdapter.h"
#include "MeshLoopAdapter.h"

using qorhost::ReferenceGeometry;

namespace {

// An edge that answers its host interval count and whether it is virtual,
// and keeps its faces as uses.
struct StubEdge : qorhost::MeshEdgeAdapter, ATopology {
    // The one id is handed to ATopology twice, so queryId and queryAppId give the same number.
    explicit StubEdge(int id, int hostIntervals = 0, bool isVirtualEdge = false)
        : ATopology(id, id), intervals(hostIntervals), virtualEdge(isVirtualEdge)
    {
    }
    // Both id queries are forwarded to the ATopology base, so the object answers alike whether it
    // is used as an edge or as a topology entity.
    int queryId() const override { return ATopology::queryId(); }
    int queryAppId() const override { return ATopology::queryAppId(); }
    int queryHostIntervals() override { return intervals; }
    bool isVirtual() override { return virtualEdge; }
    // Faces are appended without a check for duplicates, while removal erases each matching entry.
    // The size of the list therefore shows how often a face was added, and an empty list shows
    // that it was fully removed.
    void addFace(IMeshFace* face) override { faces.push_back(face); }
    void removeFace(IMeshFace* face) override { faces.erase(std::remove(faces.begin(), faces.end(), face), faces.end()); }
    int intervals;
    bool virtualEdge;
    std::vector<IMeshFace*> faces;
};

// A loop that answers from its fields and records the totals it is given.
struct HostLoop : qorhost::MeshLoopAdapter {
    // The defaults describe a hole that qualifies for intervals: a host count of 4, a host value
    // of 1 and a length of 2.5 sizes. A test changes one field to switch off one condition.
    bool outer = false;
    int intervals = 4;
    double hostValue = 1.0;
    double hostSize = 1.0;
    double length = 2.5;
    std::vector<std::unique_ptr<StubEdge>> edges;
    std::vector<int> totals;

    // A new loop starts with one edge of host count 4, so it passes hasEdgeWithHostIntervals until
    // a test sets that edge to 0.
    HostLoop() { edges.push_back(std::make_unique<StubEdge>(1, 4)); }
    int queryNumEdges() override { return static_cast<int>(edges.size()); }
    int getEdges(IMeshEdge** out) override
    {
        for (size_t i = 0; i < edges.size(); ++i)
            out[i] = edges[i].get();
        return static_cast<int>(edges.size());
    }
    bool isOuterLoop() override { return outer; }
    void setOuterLoop(int value) override { outer = value != 0; }
    bool hasEdgeWithHostIntervals() override
    {
        // This looks at the edges, not at the loop's own intervals field, so a test can vary the
        // edge rule and the loop count separately.
        return std::any_of(edges.begin(), edges.end(), [](const auto& e) { return e->intervals > 0; });
    }
    int queryHostIntervals() override { return intervals; }
    double queryLoopHostValue(bool* flag) override
    {
        // The flag is optional; a caller that passes null still gets the value.
        if (flag)
            *flag = false;
        return hostValue;
    }
    // The face variant's extra rules must not be asked.
    bool hasHostFlaggedEdgeA() override
    {
        // ADD_FAILURE marks the test failed but does not stop it; the false returned afterwards
        // lets the caller run on to its end.
        ADD_FAILURE() << "kind-A rule asked";
        return false;
    }
    bool hasHostFlaggedEdgeB(int*) override
    {
        ADD_FAILURE() << "kind-B rule asked";
        return false;
    }
    double queryHostSize() override { return hostSize; }
    double queryLength() override { return length; }
    // The total is recorded and not spread over the edges, so edge counts stay as the test set
    // them. An empty totals list means the call was never made.
    void distributeIntervals(int, int, int* total) override { totals.push_back(*total); }
};

// A family over such loops (null entries allowed); it owns them.
struct HostLoopFamily : IMeshLoopFamily {
    // The loops live on the heap, so a pointer returned by add stays valid when the vector grows.
    // Tests may push a null entry; deleting null in the destructor does nothing.
    std::vector<HostLoop*> loops;
    ~HostLoopFamily() override
    {
        for (HostLoop* loop : loops)
            delete loop;
    }
    HostLoop* add()
    {
        loops.push_back(new HostLoop());
        return loops.back();
    }
    int queryNumLoops() override { return static_cast<int>(loops.size()); }
    int getLoops(IMeshLoop** out) override
    {
        // Null entries are copied out as they are, so the code under test meets them. The caller's
        // array needs room for queryNumLoops entries.
        for (size_t i = 0; i < loops.size(); ++i)
            out[i] = loops[i];
        return static_cast<int>(loops.size());
    }
    IMeshFace* queryFace() override { return nullptr; }
    void setFace(IMeshFace*) override {}
    IMeshLoop* queryOuterLoop() override
    {
        // The first loop flagged outer wins, in list order; null entries are passed over.
        for (HostLoop* loop : loops)
            if (loop != nullptr && loop->outer)
                return loop;
        return nullptr;
    }
    int ensureFaceOuterLoops(IMeshFace*, int, int) override { return 0; }
    int queryNumLoopNodes() override { return 0; }
    int getLoopNodes(INode**) override { return 0; }
};

// Tests set base through faceOver, or directly where the host has to be changed first. baseFamily
// and meshBaseLoopEdges read it, so they must come after that.
class VirtualFaceLists : public VirtualFaceTest {
protected:
    CMeshVirtualFace* faceOver(ReferenceGeometry geometry)
    {
        base = baseFaceOf(std::move(geometry));
        // EXPECT is used because the ASSERT macros return without a value and cannot stand in a
        // function that returns one. A missing base face is reported here and gives a null virtual
        // face.
        EXPECT_NE(base, nullptr);
        return base != nullptr ? virtualFaceOf(base) : nullptr;
    }

    // A family of the virtual face: an outer loop and a hole with a host
    // interval count.
    HostLoopFamily* familyWithHole(CMeshVirtualFace* face)
    {
        auto* family = new HostLoopFamily();
        // Loop 0 is the outer loop, and its edge count is cleared so that it cannot pass for a
        // mapped hole. Loop 1 keeps the defaults and is the hole; tests reach both by these
        // indices. No test deletes the family once the face has it.
        family->add()->outer = true;
        family->loops.front()->edges.front()->intervals = 0;
        family->add();
        face->addLoopFamily(family);
        return family;
    }

    // A node on each vertex and in the middle of each edge of the base
    // face's loops, with (x, y) as (u, v).
    void meshBaseLoopEdges()
    {
        auto* geometry = dynamic_cast<IMeshGeometry*>(base);
        for (IMeshLoop* loop : loopsOf(base))
            for (IMeshEdge* edge : edgesOf(loop)) {
                // The app id leads from the mesh edge back to the model edge. Only the first and
                // last points are used, so the computed middle lies on the edge as long as the
                // edge is straight.
                const auto& points = model.edge(edge->queryAppId())->points;
                const auto& a = points.front();
                const auto& b = points.back();
                const double middle[3] = {(a[0] + b[0]) / 2, (a[1] + b[1]) / 2, (a[2] + b[2]) / 2};
                // A corner shared by two edges is asked for a node once from each of them. The
                // all-nodes test relies on such a corner counting as one node.
                INode* nodes[3] = {edge->queryStartVertex()->createNode(a.data()), edge->createNodeOnEdge(middle),
                                   edge->queryEndVertex()->createNode(b.data())};
                for (INode* node : nodes) {
                    double xyz[3];
                    // The coordinates are read back from the node, so (u, v) matches the place the
                    // node really has.
                    node->queryCoordinates(xyz);
                    node->setParametricLocation(geometry, xyz[0], xyz[1]);
                }
            }
    }

    IMeshLoopFamily* baseFamily() const
    {
        // The slots start as null, so a base face without a family gives null here besides the
        // failed count check.
        IMeshLoopFamily* families[4] = {nullptr, nullptr, nullptr, nullptr};
        EXPECT_EQ(base->queryNumLoopFamilies(), 1);
        base->getLoopFamilies(families);
        return families[0];
    }

    IMeshFace* base = nullptr;
};

// ---- outer loop by area

TEST_F(VirtualFaceLists, TheLargerLoopBecomesOuterWhicheverComesFirst)
{
    for (bool reversed : {false, true}) {
        SCOPED_TRACE(reversed ? "hole listed first" : "square listed first");
        restart();
        use(ReferenceGeometry::squarePlateWithSquareHole());
        // The hook goes in before the mesh surface is asked for, so that the loops are already
        // listed hole first when the base face is built. The squareFirst check below confirms that
        // the reversal took effect.
        if (reversed)
            host.face.on_queryLoopIds = [this](int id, int* loops) {
                const int n = model.faceLoopIds(id, loops);
                if (n > 0)
                    std::reverse(loops, loops + n);
                return n;
            };
        base = factory().getMeshSurface(model.faces()[0].id, 0, 0);
        ASSERT_NE(base, nullptr);
        CMeshVirtualFace* face = virtualFaceOf(base);
        // The areas need nodes on the loops. Without them the first loop is taken, as
        // LoopsWithoutNodesLeaveTheFirstLoopOuter shows, and the reversed case would pick the
        // hole.
        meshBaseLoopEdges();
        std::vector<IMeshLoop*> loops = loopsOf(base);
        ASSERT_EQ(loops.size(), 2u);
        // Clearing both flags first makes sure that the outer loop found below was set by
        // setOuterLoopByArea.
        for (IMeshLoop* loop : loops)
            loop->setOuterLoop(0);
        // The plate's 10 x 10 square is the model's first loop.
        const std::vector<int>& squareEdges = model.faces()[0].loops[0].edges;
        const std::vector<IMeshEdge*> firstEdges = edgesOf(loops[0]);
        ASSERT_FALSE(firstEdges.empty());
        // The first loop is the plate's square if the app id of its first edge is among the edge
        // ids of the model's first loop.
        const bool squareFirst =
            std::count(squareEdges.begin(), squareEdges.end(), firstEdges[0]->queryAppId()) != 0;
        EXPECT_EQ(squareFirst, !reversed);
        EXPECT_EQ(face->setOuterLoopByArea(baseFamily()), 0);
        EXPECT_EQ(loops[0]->isOuterLoop(), squareFirst);
        EXPECT_EQ(loops[1]->isOuterLoop(), !squareFirst);
    }
}

TEST_F(VirtualFaceLists, OneLoopIsOuterAtOnceAndMissingLoopsFail)
{
    CMeshVirtualFace* face = faceOver(ReferenceGeometry::unitSquare());
    // No own family: no loops.
    EXPECT_EQ(face->setOuterLoopByArea(nullptr), 28);

    // An own family that holds no loops gives the same code, 28, as having no family.
    auto* family = new HostLoopFamily();
    face->addLoopFamily(family);
    EXPECT_EQ(face->setOuterLoopByArea(nullptr), 28);
    family->add();
    // With a null argument the face falls back on its own family. The single loop has no nodes, so
    // it becomes outer without any area being compared.
    EXPECT_EQ(face->setOuterLoopByArea(nullptr), 0);
    EXPECT_TRUE(family->loops[0]->outer);

    // A null entry among the loops gives code 21. The flag of the first loop is cleared beforehand
    // to show that the failing call sets no loop outer.
    family->loops.push_back(nullptr);
    family->loops[0]->outer = false;
    EXPECT_EQ(face->setOuterLoopByArea(family), 21);
    EXPECT_FALSE(family->loops[0]->outer);
}

TEST_F(VirtualFaceLists, LoopsWithoutNodesLeaveTheFirstLoopOuter)
{
    CMeshVirtualFace* face = faceOver(ReferenceGeometry::squarePlateWithSquareHole());
    std::vector<IMeshLoop*> loops = loopsOf(base);
    ASSERT_EQ(loops.size(), 2u);
    for (IMeshLoop* loop : loops)
        loop->setOuterLoop(0);
    // The base face's family is passed in because this virtual face has none of its own. No nodes
    // were made, so no area can favour either loop.
    EXPECT_EQ(face->setOuterLoopByArea(baseFamily()), 0);
    EXPECT_TRUE(loops[0]->isOuterLoop());
    EXPECT_FALSE(loops[1]->isOuterLoop());
}

// ---- mapped holes and hole-loop intervals

TEST_F(VirtualFaceLists, MappedHolesNeedAHoleEdgeWithAPositiveHostCount)
{
    CMeshVirtualFace* face = faceOver(ReferenceGeometry::unitSquare());
    EXPECT_FALSE(face->hasMappedHoles());
    HostLoopFamily* family = familyWithHole(face);
    EXPECT_TRUE(face->hasMappedHoles());
    // The loop's own host count is still 4 here; the answer follows the edge count alone.
    family->loops[1]->edges.front()->intervals = 0;
    EXPECT_FALSE(face->hasMappedHoles());
    // A count on the outer loop is no mapped hole.
    family->loops[0]->edges.front()->intervals = 3;
    EXPECT_FALSE(face->hasMappedHoles());
}

TEST_F(VirtualFaceLists, AHoleGetsItsLengthOverItsHostSizeRoundedAboveOneHalf)
{
    struct Case {
        const char* name;
        int intervals;
        double hostValue;
        double hostSize;
        double length;
        std::vector<int> totals;
    };
    // An exact half rounds down: 2.5 / 1.0 gives 2, while 2.51 / 1.0 gives 3. With a size of 0.5,
    // 2.6 / 0.5 = 5.2 gives 5. The last three cases expect no call at all, and a size of 0 must
    // not be divided by.
    const Case cases[] = {
        {"2.5 sizes", 4, 1.0, 1.0, 2.5, {2}},
        {"2.51 sizes", 4, 1.0, 1.0, 2.51, {3}},
        {"half sizes", 4, 1.0, 0.5, 2.6, {5}},
        {"host count 0", 0, 1.0, 1.0, 2.5, {}},
        {"host value 0", 4, 0.0, 1.0, 2.5, {}},
        {"no size", 4, 1.0, 0.0, 2.5, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        CMeshVirtualFace* face = faceOver(ReferenceGeometry::unitSquare());
        HostLoopFamily* family = familyWithHole(face);
        // The hole's edge keeps its count of 4 in each case, so hasMappedHoles holds and the
        // loop's own values decide the result.
        HostLoop* hole = family->loops[1];
        hole->intervals = c.intervals;
        hole->hostValue = c.hostValue;
        hole->hostSize = c.hostSize;
        hole->length = c.length;
        face->setLayerLoopIntervals();
        EXPECT_EQ(hole->totals, c.totals);
        EXPECT_TRUE(family->loops[0]->totals.empty());
    }
}

TEST_F(VirtualFaceLists, WithoutMappedHolesOrWithOneLoopNoIntervalsAreSet)
{
    CMeshVirtualFace* face = faceOver(ReferenceGeometry::unitSquare());
    HostLoopFamily* family = familyWithHole(face);
    // The loop itself would still qualify, with 2.5 sizes giving 2 intervals. The empty totals
    // therefore come from the missing mapped hole.
    family->loops[1]->edges.front()->intervals = 0;
    face->setLayerLoopIntervals();
    EXPECT_TRUE(family->loops[1]->totals.empty());

    restart();
    face = faceOver(ReferenceGeometry::unitSquare());
    auto* single = new HostLoopFamily();
    // This loop is not flagged outer and its edge has a host count of 4, so being the only loop is
    // what keeps it from getting intervals.
    HostLoop* only = single->add();
    face->addLoopFamily(single);
    face->setLayerLoopIntervals();
    EXPECT_TRUE(only->totals.empty());
}

// ---- interior hard points

TEST_F(VirtualFaceLists, BaseHardPointsAtABaseCornerNodeAreLeftOut)
{
    host.meshFace.on_queryNumInteriorHardPoints = [](int) { return 3; };
    host.meshFace.on_getInteriorHardPoints = [](int, int* ids, double* xyz) {
        const double points[9] = {0.25, 0.25, 0.0, 0.5, 0.5, 0.0, 0.75, 0.25, 0.0};
        for (int i = 0; i < 3; ++i)
            ids[i] = 20 + i;
        std::copy(points, points + 9, xyz);
        return 3;
    };
    CMeshVirtualFace* face = faceOver(ReferenceGeometry::unitSquare());
    // A node of the base face exactly at the second point.
    ASSERT_NE(base->createNode(0.5, 0.5, 0.0), nullptr);

    int ids[3] = {0, 0, 0};
    double xyz[9] = {};
    // The -1 marks entries that were not written, so the check on sizes[1] shows that a size was
    // stored for the second point kept.
    double sizes[3] = {-1.0, -1.0, -1.0};
    // Point 21 at (0.5, 0.5) coincides with the base node and drops out. Point 22 moves up from
    // slot 2 to slot 1, so its coordinates start at xyz[3].
    ASSERT_EQ(face->queryInteriorHardPoints(ids, xyz, sizes), 2);
    EXPECT_EQ(ids[0], 20);
    EXPECT_EQ(ids[1], 22);
    EXPECT_DOUBLE_EQ(xyz[3], 0.75);
    EXPECT_DOUBLE_EQ(xyz[4], 0.25);
    EXPECT_NE(sizes[1], -1.0);
    // The count is kept as the virtual face's hard-point count.
    EXPECT_EQ(face->queryNumInteriorHardPoints(), 2);
}

TEST_F(VirtualFaceLists, ABoxWithHoleVirtualFaceHasNoInteriorHardPoints)
{
    // The host still offers one point, so the zero below comes from setBoxWithHole and not from an
    // empty host answer.
    host.meshFace.on_queryNumInteriorHardPoints = [](int) { return 1; };
    host.meshFace.on_getInteriorHardPoints = [](int, int* ids, double* xyz) {
        ids[0] = 5;
        xyz[0] = xyz[1] = 0.5;
        xyz[2] = 0.0;
        return 1;
    };
    CMeshVirtualFace* face = faceOver(ReferenceGeometry::unitSquare());
    face->setBoxWithHole();
    int ids[1] = {0};
    double xyz[3] = {};
    double sizes[1] = {};
    EXPECT_EQ(face->queryInteriorHardPoints(ids, xyz, sizes), 0);
    // The id array is left untouched when there are no points.
    EXPECT_EQ(ids[0], 0);
}

// ---- points near the edges

TEST_F(VirtualFaceLists, PointsCloserThanTheDistanceToAnEdgeAreDroppedAndTheRestCloseUp)
{
    CMeshVirtualFace* face = faceOver(ReferenceGeometry::unitSquare());
    // The virtual face is given the base face's four edges here, since the points are tested
    // against the edges it lists itself.
    for (IMeshLoop* loop : loopsOf(base))
        for (IMeshEdge* edge : edgesOf(loop))
            face->addEdge(edge);
    ASSERT_EQ(face->queryNumEdges(), 4);

    int count = 4;
    int ids[4] = {1, 2, 3, 4};
    // With a distance of 0.01, point 2 lies 0.005 from the edge y = 0 and point 4 lies 1 - 0.995 =
    // 0.005 from x = 1, so both go. Points 1 and 3 are at least 0.3 from any edge; point 3 moves
    // to slot 1 with its id.
    double xyz[12] = {0.5, 0.5, 0.0, 0.5, 0.005, 0.0, 0.3, 0.4, 0.0, 0.995, 0.5, 0.0};
    EXPECT_EQ(face->filterPointsNearEdges(&count, ids, xyz, 0.01), 0);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(ids[0], 1);
    EXPECT_EQ(ids[1], 3);
    EXPECT_DOUBLE_EQ(xyz[3], 0.3);
    EXPECT_DOUBLE_EQ(xyz[4], 0.4);

    // Nothing near: nothing moves.
    count = 2;
    EXPECT_EQ(face->filterPointsNearEdges(&count, ids, xyz, 0.001), 0);
    EXPECT_EQ(count, 2);
}

// ---- all nodes

TEST_F(VirtualFaceLists, AllNodesAreTheOwnEdgesChainNodesAndTheOwnNodesInIdOrder)
{
    CMeshVirtualFace* face = faceOver(ReferenceGeometry::unitSquare());
    meshBaseLoopEdges();
    std::vector<IMeshEdge*> edges = edgesOf(loopsOf(base).front());
    ASSERT_EQ(edges.size(), 4u);
    // Two adjacent edges: three corners and two middles.
    face->addEdge(edges[0]);
    face->addEdge(edges[1]);
    INode* own[2] = {nodeAt(face, 0.4, 0.4, 0.0), nodeAt(face, 0.6, 0.6, 0.0)};

    // Three corners, two middles and two own nodes make 7; the corner between the two edges counts
    // once.
    EXPECT_EQ(face->queryNumAllNodes(), 7);
    // The array is larger than needed and filled with null, so a node that was counted but not
    // written shows up in the null count below.
    std::vector<INode*> nodes(16, nullptr);
    ASSERT_EQ(face->getAllNodes(nodes.data()), 7);
    nodes.resize(7);
    EXPECT_TRUE(std::is_sorted(nodes.begin(), nodes.end(),
                               [](const INode* a, const INode* b) { return a->queryId() < b->queryId(); }));
    EXPECT_EQ(std::count(nodes.begin(), nodes.end(), own[0]), 1);
    EXPECT_EQ(std::count(nodes.begin(), nodes.end(), own[1]), 1);
    EXPECT_EQ(std::count(nodes.begin(), nodes.end(), nullptr), 0);
}

// ---- virtual edges

TEST_F(VirtualFaceLists, RemovingAVirtualEdgeDropsItFromTheListsBoundsAndUses)
{
    CMeshVirtualFace* face = faceOver(ReferenceGeometry::unitSquare());
    // The face owns the virtual edges it lists; the removed one is the
    // test's again.
    auto* kept = new StubEdge(-1, 0, true);
    // The test keeps ownership of this edge, so the face must have let go of it before the pointer
    // frees it at the end of the test.
    auto removed = std::make_unique<StubEdge>(-2, 0, true);
    StubEdge plain(3);
    IMeshEdge* edges[2] = {kept, removed.get()};
    face->addVirtualEdges(2, edges);
    // The edge list, the bounds and the uses are filled by separate calls, so the removal has
    // three links to undo besides the virtual-edge list.
    for (StubEdge* edge : {kept, removed.get(), &plain}) {
        face->addEdge(edge);
        face->addBound(edge);
        edge->addUse(face);
    }

    // Not a virtual edge: nothing changes.
    face->removeVirtualEdge(&plain);
    // The plain edge answers false to isVirtual, so the call leaves it in the bounds and in the
    // edge list.
    EXPECT_EQ(face->queryNumBounds(), 3);
    EXPECT_EQ(face->queryNumEdges(), 3);

    face->removeVirtualEdge(removed.get());
    IMeshEdge* left[4] = {nullptr, nullptr, nullptr, nullptr};
    ASSERT_EQ(face->queryNumVirtualEdges(), 1);
    face->getVirtualEdges(left);
    EXPECT_EQ(left[0], kept);
    const TopologyList& bounds = face->queryBounds();
    // The bounds hold ITopology pointers. The cast picks that base of the edge, so that like
    // pointers are compared.
    EXPECT_EQ(std::count(bounds.begin(), bounds.end(), static_cast<ITopology*>(removed.get())), 0);
    EXPECT_EQ(face->queryNumBounds(), 2);
    EXPECT_EQ(removed->queryNumUses(), 0);
    EXPECT_EQ(kept->queryNumUses(), 1);
    EXPECT_EQ(face->queryNumEdges(), 2);
    // The removal also reaches the edge's own removeFace, while the kept edge still records the
    // face exactly once.
    EXPECT_TRUE(removed->faces.empty());
    EXPECT_EQ(kept->faces.size(), 1u);
    // The plain edge lives on the stack: the face lets go of it here.
    face->removeBound(&plain);
    plain.removeUse(face);
}

// ---- corners

TEST_F(VirtualFaceLists, APromotedCornerLeadsAndTheBoxCornersFollow)
{
    CMeshVirtualFace* face = faceOver(ReferenceGeometry::unitSquare());
    IMeshVertex* v[3];
    // Three of the square's four vertices become corners; the one at index 3 is left for the case
    // of a corner the face does not hold.
    for (int i = 0; i < 3; ++i)
        v[i] = factory().getMeshVertex(model.vertices()[static_cast<size_t>(i)].id);
    face->setCorners(v, 3);
    const double first[4] = {1.0, 2.0, 3.0, 4.0}, second[4] = {10.0, 20.0, 30.0, 40.0};
    // Four box entries are set against three corners, which shows what happens to an entry without
    // a corner.
    face->setBoxCorners(4, first, second);

    IMeshVertex* out[4] = {nullptr, nullptr, nullptr, nullptr};
    // The result is 4, the number of box entries, although the face has three corners; the fourth
    // output stays null.
    EXPECT_EQ(face->promoteCorner(v[2], out, 0), 4);
    EXPECT_EQ(out[0], v[2]);
    EXPECT_EQ(out[1], v[0]);
    EXPECT_EQ(out[2], v[1]);
    EXPECT_EQ(out[3], nullptr);
    IMeshVertex* corners[4] = {nullptr, nullptr, nullptr, nullptr};
    ASSERT_EQ(face->getCorners(corners), 3);
    EXPECT_EQ(corners[0], v[2]);
    EXPECT_EQ(corners[1], v[0]);
    double a[6] = {}, b[6] = {};
    EXPECT_EQ(face->getBoxCorners(a, b), 4);
    // The corner at index 2 moves to the front and the others shift back by one, so 1, 2, 3
    // becomes 3, 1, 2. The fourth value has no corner and stays. The second array follows the same
    // order.
    EXPECT_EQ(std::vector<double>(a, a + 4), (std::vector<double>{3.0, 1.0, 2.0, 4.0}));
    EXPECT_EQ(std::vector<double>(b, b + 4), (std::vector<double>{30.0, 10.0, 20.0, 40.0}));

    // A corner the face does not hold changes nothing.
    IMeshVertex* other = factory().getMeshVertex(model.vertices()[3].id);
    // The count returned is the same as for a corner that was found, so it does not tell whether
    // anything moved.
    EXPECT_EQ(face->promoteCorner(other, out, 0), 4);
    ASSERT_EQ(face->getCorners(corners), 3);
    EXPECT_EQ(corners[0], v[2]);
    face->getBoxCorners(a, b);
    EXPECT_EQ(std::vector<double>(a, a + 4), (std::vector<double>{3.0, 1.0, 2.0, 4.0}));
}

}  // namespace
