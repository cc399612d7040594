// The largest loop of a face by the area of its point cluster, and the
// base mesher's planar stage over point loops that starts from it.
#include <gtest/gtest.h>

#include <vector>

#include "AqorSurfaceMesher.h"
#include "CMeshLoop.h"
#include "LoadedFaceTestBase.h"
#include "PointBasedDoubles.h"
#include "RecordingGenerator.h"
#include "qorFaceLoopPointClusters.h"

using pointbased::PointFace;
using pointbased::Points;

namespace {

// Counter-clockwise square of area 16. It serves as the reference that the other loops tie with,
// exceed or fall short of.
const Points kUnit4{{0, 0}, {4, 0}, {4, 4}, {0, 4}};
const Points kFar4{{10, 10}, {10, 14}, {14, 14}, {14, 10}};  // clockwise, same area
// Area 25 against the 16 of kUnit4, so this loop must win whichever position it takes in the list.
const Points kUnit5{{0, 0}, {5, 0}, {5, 5}, {0, 5}};
// Four collinear points: there are enough of them for a polygon, but the enclosed area is 0, so
// such a loop may never be chosen.
const Points kLine{{0, 0}, {1, 1}, {2, 2}, {3, 3}};

}  // namespace

TEST(LargestFaceLoop, ByClusterAreaWithTiesToTheEarlierLoop)
{
    // Each row gives the loops in face order and the index that must win. The two rows with equal
    // areas hold the same squares in swapped order. Index 0 in both shows that orientation plays
    // no part, since signed areas of 16 and -16 would favour the same square each time, and that a
    // later loop needs a strictly larger area.
    const struct {
        const char* name;
        std::vector<Points> loops;
        int expected;  // index of the loop, -1 for none
    } cases[] = {
        {"all clusters empty", {Points{}, Points{}}, -1},
        {"no loops", {}, -1},
        {"equal areas, the clockwise one second", {kUnit4, kFar4}, 0},
        {"equal areas, the clockwise one first", {kFar4, kUnit4}, 0},
        {"larger second loop", {kUnit4, kUnit5}, 1},
        {"empty loop before", {Points{}, kUnit4}, 1},
        {"straight loop has no area", {kLine}, -1},
        {"two points have no area", {Points{{0, 0}, {3, 0}}}, -1},
        {"straight loop then a real one", {kLine, kUnit4}, 1},
    };
    for (const auto& c : cases) {
        PointFace face(c.loops);
        IMeshLoop* found = findLargestFaceLoop2D(&face);
        // The result is compared by address, so the expected pointer has to come from the loops
        // vector of this very face. A negative index stands for no loop at all.
        IMeshLoop* expected = c.expected < 0 ? nullptr : &face.loops[static_cast<size_t>(c.expected)];
        EXPECT_EQ(found, expected) << c.name;
    }
    EXPECT_EQ(findLargestFaceLoop2D(nullptr), nullptr);
}

TEST(LargestFaceLoop, ScaleDoesNotChangeTheChoice)
{
    // At 1e-4 the areas are 1.6e-7 and 2.5e-7, at 1e4 they are 1.6e9 and 2.5e9. A fixed area
    // threshold between these magnitudes would discard both small loops, so the small scale guards
    // against one.
    for (const double scale : {1e-4, 1e4}) {
        Points small;
        Points large;
        for (const auto& p : kUnit4)
            small.push_back({p[0] * scale, p[1] * scale});
        for (const auto& p : kUnit5)
            large.push_back({p[0] * scale, p[1] * scale});
        PointFace face({small, large});
        EXPECT_EQ(findLargestFaceLoop2D(&face), &face.loops[1]) << scale;
    }
}

TEST(LoopClusterSwitch, StartsOffAndFollowsItsSetting)
{
    // Zero count and null arrays are enough here, because the switch is state of the loop itself
    // and needs no edges or cluster.
    CMeshLoop loop(0, nullptr, nullptr);
    EXPECT_FALSE(loop.queryUsePointCluster());
    loop.usePointCluster(true);
    EXPECT_TRUE(loop.queryUsePointCluster());
    loop.usePointCluster(false);
    EXPECT_FALSE(loop.queryUsePointCluster());
}

namespace {

// A base mesher whose generator records and whose store-back is counted.
class PointLoopMesher : public AqorSurfaceMesher {
public:
    // A member, handed out by address in select2DMesher, so it lives as long as the mesher and
    // nobody may delete it. Its recorded calls stay readable after meshing.
    qorhost::RecordingGenerator generator;
    int pointLoopCalls = 0;
    int stores = 0;
    // Result of set2DMeshPointLoops. A test sets it to non-zero to play a hand-over of the loops
    // that fails.
    int pointLoopAnswer = 0;

    int projectMeshTo3D(IMeshFace*) override { return 0; }
    int store2DMesh(IMeshFace*, I2DLinMeshGen*, void*) override { return 0; }
    int set2DMeshLoops(IMeshFace*, I2DLinMeshGen*, void*) override { return 0; }
    int set2DMeshConstraint(IMeshFace*, I2DLinMeshGen*, void*) override { return 0; }
    I2DLinMeshGen* select2DMesher(IMeshFace*) override { return &generator; }
    int set2DMeshPointLoops(IMeshFace*, I2DLinMeshGen*) override
    {
        // Counted before the answer is returned, so a refused hand-over still counts as a call.
        ++pointLoopCalls;
        return pointLoopAnswer;
    }
    int store2DMeshWithPoints(IMeshFace*, I2DLinMeshGen*) override
    {
        ++stores;
        return 0;
    }
};

class PointLoopStage : public LoadedFaceTestBase {
protected:
    PointLoopMesher mesher;
};

}  // namespace

TEST_F(PointLoopStage, TheLargestClusterLoopIsSwitchedToItsPoints)
{
    // One outer and one inner boundary, so there is a loop that must be switched and one that must
    // be left alone.
    AMeshSurface* face = loadedFace(qorhost::ReferenceGeometry::squarePlateWithSquareHole());
    ASSERT_NE(face, nullptr);
    const std::vector<IMeshLoop*> loops = loopsOf(face);
    ASSERT_EQ(loops.size(), 2u);
    // Clearing first means the counts below come from the build at spacing 1.0 alone.
    clearFaceLoopPointClusters(face);
    ASSERT_EQ(buildFaceLoopPointClusters(face, 1.0), 0);

    IMeshLoop* largest = findLargestFaceLoop2D(face);
    ASSERT_NE(largest, nullptr);
    // The 10 x 10 outer boundary (40 points at spacing 1), not the 4 x 4 hole.
    for (IMeshLoop* loop : loops)
        EXPECT_GE(largest->queryNumClusterPoints(), loop->queryNumClusterPoints());
    // The 4 x 4 hole has a perimeter of 16 and so 16 points at spacing 1. More than 16 therefore
    // rules the hole out.
    EXPECT_GT(largest->queryNumClusterPoints(), 16);

    EXPECT_EQ(mesher.meshIn2DSpaceWithPoints(face), 0);
    EXPECT_TRUE(largest->queryUsePointCluster());
    // Switching every loop would satisfy the check on the largest one as well, so the others are
    // checked for staying off.
    for (IMeshLoop* loop : loops) {
        if (loop != largest) {
            EXPECT_FALSE(loop->queryUsePointCluster());
        }
    }
    // Loops handed over, mesh generated, mesh stored: a successful run passes through each of
    // these steps exactly once.
    EXPECT_EQ(mesher.pointLoopCalls, 1);
    EXPECT_EQ(mesher.generator.count("Generate"), 1);
    EXPECT_EQ(mesher.stores, 1);
}

TEST_F(PointLoopStage, WithoutClustersOrLoopsTheStageFails)
{
    AMeshSurface* face = loadedFace(qorhost::ReferenceGeometry::squarePlateWithSquareHole());
    ASSERT_NE(face, nullptr);
    // With empty clusters no loop has an area, so there is no largest loop to start from. The
    // stage gives up with 36 before it hands over any loops.
    clearFaceLoopPointClusters(face);
    EXPECT_EQ(mesher.meshIn2DSpaceWithPoints(face), 36);
    EXPECT_EQ(face->queryMeshState(), 1);
    EXPECT_EQ(mesher.pointLoopCalls, 0);

    // Reset so that the second check for state 1 proves that the second failure set it, and not a
    // leftover of the first.
    face->setMeshState(0);
    ASSERT_EQ(buildFaceLoopPointClusters(face, 1.0), 0);
    // The clusters exist now, so the stage gets as far as the hand-over, and the refusal there
    // must end in the same code 36.
    mesher.pointLoopAnswer = 1;
    EXPECT_EQ(mesher.meshIn2DSpaceWithPoints(face), 36);
    EXPECT_EQ(face->queryMeshState(), 1);
    // Covers both attempts: neither missing clusters nor a refused hand-over may lead to a
    // generator run.
    EXPECT_EQ(mesher.generator.count("Generate"), 0);
}
