// The layer count of hex-sweep meshing found on the wall faces' sweep sides
// at the end of the free-map assignment, and given to the other sweep sides.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "ISuperMeshEdge.h"
#include "MeshFaceAdapter.h"
#include "SuperMeshEdgeAdapter.h"
#include "qorRunState.h"
#include "qorSurfaceFreeMapMesher.h"

namespace {

// A side of a wall face: whether it runs along the sweep, its kind (3
// frozen, 5 counted, 0 open), the count it holds, whether the host gave it
// one, and the count it was given.
class LayerSide : public qorhost::SuperMeshEdgeAdapter {
public:
    LayerSide(bool alongSweep, int sideKind, int held, bool hostCount = false)
        : along(alongSweep), kind(sideKind), count(held), own(hostCount)
    {
    }
    int queryId() const override { return 1; }
    bool runsAlongSweep() override { return along; }
    bool hasOwnSweepCount() override { return own; }
    int queryIntervalStatus(bool) override { return kind; }
    int computeIntervalSum() override { return count; }
    void distributeIntervals(int total) override { given.push_back(total); }
    bool along;
    int kind;
    int count;
    bool own;
    std::vector<int> given;
};

class LayerWall : public qorhost::MeshFaceAdapter {
public:
    LayerWall(int faceId, std::vector<ISuperMeshEdge*> faceSides, int wall = 1)
        : id(faceId), wallState(wall), sides(std::move(faceSides))
    {
    }
    int queryId() const override { return id; }
    int queryAppId() const override { return id; }
    int queryWallState() override { return wallState; }
    bool isFrozen() override { return frozen; }
    bool isSweepTarget() override { return target; }
    bool hasMapSides() override { return !sides.empty(); }
    int getMapSides(ISuperMeshEdge** out) override
    {
        std::copy(sides.begin(), sides.end(), out);
        return static_cast<int>(sides.size());
    }
    int id;
    int wallState;
    bool frozen = false;
    bool target = false;
    std::vector<ISuperMeshEdge*> sides;
};

class LayerCountMesher : public qorSurfaceFreeMapMesher {
public:
    using qorSurfaceFreeMapMesher::assignSweepCounts;
};

class SweepLayerCounts : public ::testing::Test {
protected:
    void SetUp() override { qorRunState::setSweepLayerCount(0); }
    void TearDown() override { qorRunState::setSweepLayerCount(0); }
    LayerCountMesher mesher;
};

TEST_F(SweepLayerCounts, TheWallsLargestHeldCountIsTheLayerCountAndTheOtherSweepSidesTakeIt)
{
    // Wall a: its layer side (side 1) counted 7; wall b: side 0 along the
    // sweep held by the host (9); wall c: nothing held on its sweep sides.
    LayerSide a0(false, 0, 0), a1(true, 5, 7), a2(false, 0, 0), a3(true, 0, 0);
    LayerSide b0(true, 0, 9, true), b1(false, 0, 0), b2(true, 0, 0), b3(false, 0, 0);
    LayerSide c0(true, 0, 0), c1(false, 0, 0), c2(true, 0, 0), c3(false, 0, 0);
    LayerWall a(1, {&a0, &a1, &a2, &a3}), b(2, {&b0, &b1, &b2, &b3}), c(3, {&c0, &c1, &c2, &c3});
    IMeshFace* faces[3] = {&a, &b, &c};
    EXPECT_EQ(mesher.querySweepCount(3, faces), 9);
    EXPECT_EQ(mesher.assignSweepCounts(3, faces), 0);
    EXPECT_EQ(qorRunState::getSweepLayerCount(), 9);
    // Every side along the sweep without a count of the host's takes it;
    // the host's own and the sides across the sweep are left.
    for (LayerSide* side : {&a1, &a3, &b2, &c0, &c2})
        EXPECT_EQ(side->given, std::vector<int>{9});
    for (LayerSide* side : {&a0, &a2, &b0, &b1, &b3, &c1, &c3})
        EXPECT_TRUE(side->given.empty());
    // A count the run holds already answers at once.
    EXPECT_EQ(mesher.querySweepCount(0, nullptr), 9);
}

TEST_F(SweepLayerCounts, FrozenWallsOfFiveAndSixLayersAreOverconstrained)
{
    LayerSide a0(true, 3, 5), a1(false, 3, 3);
    LayerSide b0(true, 3, 6), b1(false, 3, 3);
    LayerWall a(1, {&a0, &a1, &a0, &a1}), b(2, {&b0, &b1, &b0, &b1});
    IMeshFace* faces[2] = {&a, &b};
    // The count query and the end of the assignment (whose caller answers
    // the code) both throw it; no layer count is kept.
    for (bool query : {true, false}) {
        int thrown = 0;
        try {
            if (query)
                mesher.querySweepCount(2, faces);
            else
                mesher.assignSweepCounts(2, faces);
        } catch (int code) {
            thrown = code;
        }
        EXPECT_EQ(thrown, 213);
    }
    EXPECT_EQ(qorRunState::getSweepLayerCount(), 0);
    EXPECT_TRUE(a0.given.empty());
    // Equal frozen walls agree.
    b0.count = 5;
    EXPECT_EQ(mesher.querySweepCount(2, faces), 5);
}

TEST_F(SweepLayerCounts, FacesThatAreNoOpenWallsOfKindOneSayNothing)
{
    struct Case {
        const char* name;
        bool frozen;
        bool target;
        int wall;
    };
    const Case cases[] = {
        {"frozen", true, false, 1},
        {"target", false, true, 1},
        {"no wall", false, false, 0},
        {"wall kind 2", false, false, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LayerSide s0(true, 5, 4), s1(false, 0, 0);
        LayerWall face(1, {&s0, &s1, &s0, &s1}, c.wall);
        face.frozen = c.frozen;
        face.target = c.target;
        IMeshFace* faces[1] = {&face};
        EXPECT_EQ(mesher.querySweepCount(1, faces), 0);
    }
}

}  // namespace
