// Steps of the local patch mesher on test doubles: the uniform sizes of
// convex inner loops of patch virtual faces and the reset of the meshed
// state of edges whose node chain is broken.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "MeshEdgeAdapter.h"
#include "MeshFaceAdapter.h"
#include "MeshLoopAdapter.h"
#include "qorRunState.h"
#include "qorSurfaceLocalPatchMesher.h"

namespace {

// Edge double whose node count, short-edge status and meshed flag are plain public fields. The
// flag that setFrozenDataLoaded writes is the one isFrozenDataLoaded reads, so a test can set it,
// run a step and see whether the step changed it.
class StepEdge : public qorhost::MeshEdgeAdapter {
public:
    StepEdge(int id, double length) : m_iId(id), m_dLength(length) {}
    int queryId() const override { return m_iId; }
    // The app id differs from queryId on purpose: sizes are looked up by app id, so edge 11 has
    // its entry under 1011, and a mix-up of the two ids would show.
    int queryAppId() const override { return 1000 + m_iId; }
    double queryLength() override { return m_dLength; }
    int queryNumNodes() override { return nodes; }
    // The chain has a length but no real nodes: each slot is filled with null. A null out just
    // returns the count, and a negative count writes nothing and is returned as it is.
    int getNodes(INode** out) override
    {
        for (int i = 0; out != nullptr && i < nodes; ++i)
            out[i] = nullptr;
        return nodes;
    }
    int queryShortEdgeStatus() const override { return shortStatus; }
    bool isFrozenDataLoaded() override { return meshed; }
    void setFrozenDataLoaded(bool loaded) override { meshed = loaded; }

    int nodes = 3;
    int shortStatus = 0;
    bool meshed = true;

private:
    int m_iId;
    double m_dLength;
};

// Loop double that does not own its edges; the test must keep them alive elsewhere. The polygon in
// uv is set apart from the edges, so shape and length can be varied independently.
class StepLoop : public qorhost::MeshLoopAdapter {
public:
    int queryNumEdges() override { return static_cast<int>(edges.size()); }
    int getEdges(IMeshEdge** out) override
    {
        for (size_t i = 0; i < edges.size(); ++i)
            out[i] = edges[i];
        return static_cast<int>(edges.size());
    }
    // Only the (u, v) polygon is supplied; ids and xyz come back empty. The result is the number
    // of points, not of values: 8 values in uv give 4.
    int getLoopPoints(int /*mode*/, std::vector<int>* ids, std::vector<double>* out,
                      std::vector<double>* xyz) override
    {
        if (ids != nullptr)
            ids->clear();
        if (xyz != nullptr)
            xyz->clear();
        if (out != nullptr)
            *out = uv;
        return static_cast<int>(uv.size() / 2);
    }

    std::vector<IMeshEdge*> edges;
    std::vector<double> uv;  // (u, v) pairs of the loop polygon
};

// Face double for both roles, base face and virtual face. It holds raw pointers to faces, loops
// and edges that the test owns.
class StepFace : public qorhost::MeshFaceAdapter {
public:
    explicit StepFace(int id) : m_iId(id) {}
    int queryId() const override { return m_iId; }
    int queryAppId() const override { return 300 + m_iId; }
    int queryNumVirtualFaces() override { return static_cast<int>(virtualFaces.size()); }
    int getVirtualFaces(IMeshFace** out) override
    {
        for (size_t i = 0; i < virtualFaces.size(); ++i)
            out[i] = virtualFaces[i];
        return static_cast<int>(virtualFaces.size());
    }
    int queryNumLoops() override { return static_cast<int>(loops.size()); }
    int getLoops(IMeshLoop** out) override
    {
        for (size_t i = 0; i < loops.size(); ++i)
            out[i] = loops[i];
        return static_cast<int>(loops.size());
    }
    int queryElementSize(double* size) override
    {
        *size = elementSize;
        return 0;
    }
    // A face with no base set is its own base, so the result is never null.
    IMeshFace* queryBaseFace() override { return baseFace != nullptr ? baseFace : this; }
    void getEdgeVector(std::vector<IMeshEdge*>& out) override { out = edges; }

    std::vector<IMeshFace*> virtualFaces;
    std::vector<IMeshLoop*> loops;
    std::vector<IMeshEdge*> edges;
    IMeshFace* baseFace = nullptr;
    double elementSize = 0.0;

private:
    int m_iId;
};

// A base face (size 0.8) whose one virtual face (size 0.6) has the outer
// loop of a 10 x 10 square and one inner loop.
class InnerLoopSizes : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The size map is shared run state that outlives a fixture, so it is emptied before and
        // after each test; a leftover entry under the same app id would otherwise count as a
        // stored size.
        qorRunState::clearPatchEdgeValueMap();
        base.elementSize = 0.8;
        patch.elementSize = 0.6;
        patch.baseFace = &base;
        base.virtualFaces = {&patch};
        // Outer edges take ids 1 to 4 and inner ones start at 11, which keeps their keys in the
        // size map apart.
        for (int i = 0; i < 4; ++i)
            outerEdges.push_back(std::make_unique<StepEdge>(1 + i, 10.0));
        for (auto& edge : outerEdges)
            outer.edges.push_back(edge.get());
        outer.uv = {0, 0, 10, 0, 10, 10, 0, 10};
        patch.loops = {&outer, &inner};
    }
    void TearDown() override
    {
        qorRunState::clearPatchEdgeValueMap();
        qorSurfaceLocalPatchMesher::releaseInstance();
    }

    // The inner loop: a square of side 2.5 (four edges, length 10) unless
    // other points are given.
    void makeInner(int edgeCount, double edgeLength, std::vector<double> uv)
    {
        for (int i = 0; i < edgeCount; ++i)
            innerEdges.push_back(std::make_unique<StepEdge>(11 + i, edgeLength));
        for (auto& edge : innerEdges)
            inner.edges.push_back(edge.get());
        inner.uv = std::move(uv);
    }
    // Sets the element count of the target; 0 stands for no count, which leaves the choice to the
    // stored sizes.
    void setTarget(int second)
    {
        const QOR_TzLocalMappedHoleData target{0, second, 0.0};
        qorRunState::setLocalPatchRemeshTarget(target);
    }
    void run()
    {
        // Only the base face is handed over; the patch has to be reached through its list of
        // virtual faces.
        qorSurfaceLocalPatchMesher::getInstance()->setInnerLoopEdgeSizes(std::vector<IMeshFace*>{&base});
    }
    // Returns -1.0 for an edge without an entry, which no size used here equals. The lookup uses
    // find because operator[] would insert an entry and spoil the checks for an empty map.
    double sizeOf(IMeshEdge* edge)
    {
        const auto& map = qorRunState::getPatchEdgeValueMap();
        const auto it = map.find(edge->queryAppId());
        return it == map.end() ? -1.0 : it->second;
    }

    const std::vector<double> kSquare{4, 4, 6.5, 4, 6.5, 6.5, 4, 6.5};
    StepFace base{1};
    StepFace patch{2};
    StepLoop outer;
    StepLoop inner;
    std::vector<std::unique_ptr<StepEdge>> outerEdges;
    std::vector<std::unique_ptr<StepEdge>> innerEdges;
};

// Four edges of 2.5 make a loop length of 10, and 10 / 4 elements gives 2.5 on each inner edge.
TEST_F(InnerLoopSizes, ElementCountOfTheTargetDividesTheLoopLength)
{
    makeInner(4, 2.5, kSquare);
    setTarget(4);
    run();
    for (IMeshEdge* edge : inner.edges)
        EXPECT_DOUBLE_EQ(sizeOf(edge), 2.5);
    // The outer loop keeps no value.
    for (IMeshEdge* edge : outer.edges)
        EXPECT_EQ(sizeOf(edge), -1.0);
}

TEST_F(InnerLoopSizes, StoredSizeOfTheLoopWinsWithoutACount)
{
    makeInner(4, 2.5, kSquare);
    // One edge alone has a stored size; the checks below expect it on all four edges of the loop.
    qorRunState::getPatchEdgeValueMap()[inner.edges[1]->queryAppId()] = 0.45;
    setTarget(0);
    run();
    for (IMeshEdge* edge : inner.edges)
        EXPECT_DOUBLE_EQ(sizeOf(edge), 0.45);
}

// The stored 0.8005 is 0.0005 off the base size, less than 0.1 % of it (0.0008), so it counts as
// equal and the patch's 0.6 is expected instead of 0.8005.
TEST_F(InnerLoopSizes, StoredSizeEqualToTheBaseFaceSizeGivesTheVirtualFaceSize)
{
    makeInner(4, 2.5, kSquare);
    // Within 0.1 % of the base face's 0.8.
    qorRunState::getPatchEdgeValueMap()[inner.edges[0]->queryAppId()] = 0.8005;
    setTarget(0);
    run();
    for (IMeshEdge* edge : inner.edges)
        EXPECT_DOUBLE_EQ(sizeOf(edge), 0.6);
}

// Each case has a target count of 4, so a size would be due if the loop qualified. The L turns the
// other way at (5, 5): from (-1, 0) to (0, 1) the cross product is -1, while its other corners
// give positive values.
TEST_F(InnerLoopSizes, LoopsThatDoNotQualifyKeepNoValue)
{
    struct Case {
        const char* name;
        int edges;
        double length;
        std::vector<double> uv;
    };
    const std::vector<Case> cases = {
        // An L-shaped hole is not convex.
        {"not convex", 6, 1.0, {4, 4, 6, 4, 6, 5, 5, 5, 5, 6, 4, 6}},
        // A loop of no length.
        {"no length", 4, 0.0, {4, 4, 6.5, 4, 6.5, 6.5, 4, 6.5}},
        // A loop whose length is not a number.
        {"NaN length", 4, std::nan(""), {4, 4, 6.5, 4, 6.5, 6.5, 4, 6.5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one fixture, so edges and sizes of the previous case must go before
        // makeInner appends new ones.
        innerEdges.clear();
        inner.edges.clear();
        qorRunState::clearPatchEdgeValueMap();
        makeInner(c.edges, c.length, c.uv);
        setTarget(4);
        run();
        EXPECT_TRUE(qorRunState::getPatchEdgeValueMap().empty());
    }
}

// One null edge rules out the whole loop: the three valid edges get no size either.
TEST_F(InnerLoopSizes, LoopWithAMissingEdgeIsSkipped)
{
    makeInner(4, 2.5, kSquare);
    inner.edges[2] = nullptr;
    setTarget(4);
    run();
    EXPECT_TRUE(qorRunState::getPatchEdgeValueMap().empty());
}

// The same square and count that give sizes in the first test give none when it is the face's
// single loop.
TEST_F(InnerLoopSizes, VirtualFaceWithOneLoopIsLeftAlone)
{
    makeInner(4, 2.5, kSquare);
    patch.loops = {&inner};
    setTarget(4);
    run();
    EXPECT_TRUE(qorRunState::getPatchEdgeValueMap().empty());
}

// The reset only clears the flag: an edge that was not meshed stays so. A count of 0, or even -1,
// is a broken chain; a single node is accepted only with a short-edge status of 1, and three or
// more nodes keep the state.
TEST(LocalPatchDegenerateEdges, MeshedStateFollowsTheNodeChain)
{
    struct Case {
        int nodes;
        int shortStatus;
        bool meshedBefore;
        bool meshedAfter;
    };
    const std::vector<Case> cases = {
        {0, 0, true, false},  {1, 0, true, false}, {1, 1, true, true},
        // Two nodes that no element edge joins (none here).
        {2, 0, true, false},  {3, 0, true, true},  {7, 1, true, true},
        {0, 0, false, false}, {-1, 0, true, false},
    };
    std::vector<std::unique_ptr<StepEdge>> edges;
    StepFace face(1);
    for (size_t i = 0; i < cases.size(); ++i) {
        edges.push_back(std::make_unique<StepEdge>(static_cast<int>(i) + 1, 1.0));
        edges.back()->nodes = cases[i].nodes;
        edges.back()->shortStatus = cases[i].shortStatus;
        edges.back()->meshed = cases[i].meshedBefore;
        face.edges.push_back(edges.back().get());
    }
    IMeshFace* faces[] = {&face};
    qorSurfaceLocalPatchMesher::getInstance()->resetDegenerateEdgeMeshes(1, faces);
    for (size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(edges[i]->meshed, cases[i].meshedAfter) << "case " << i;
    // There is no fixture here to release the shared mesher, so the test does it itself.
    qorSurfaceLocalPatchMesher::releaseInstance();
}

TEST(LocalPatchSingleton, OneInstanceUntilReleased)
{
    qorSurfaceLocalPatchMesher* first = qorSurfaceLocalPatchMesher::getInstance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(qorSurfaceLocalPatchMesher::getInstance(), first);
    qorSurfaceLocalPatchMesher::releaseInstance();
    qorSurfaceLocalPatchMesher::releaseInstance();  // twice is harmless
    // Only non-null is checked, since a new instance may get the old address and a comparison with
    // first would prove nothing.
    EXPECT_NE(qorSurfaceLocalPatchMesher::getInstance(), nullptr);
    qorSurfaceLocalPatchMesher::releaseInstance();
}

}  // namespace
