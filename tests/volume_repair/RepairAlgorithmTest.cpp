// The hole-closing runs of the repair algorithms over the reference boxes:
// what ends a run without a face, what fails, and the cap sorting of
// algorithm V.  The node-loop mesher triangulates each hole.
#include <gtest/gtest.h>

#include <vector>

#include "CMeshVolumeRepairAlgorithmI.h"
#include "CMeshVolumeRepairAlgorithmIII.h"
#include "CMeshVolumeRepairAlgorithmIV.h"
#include "CMeshVolumeRepairAlgorithmV.h"
#include "IEdge.h"
#include "ILoop.h"
#include "IMeshLoop.h"
#include "VolumeRepairFixture.h"

using qorhost::ReferenceGeometry;

namespace {

// A plate with a square hole (two loops), walled up along both boundaries
// and open at the top, and a lone square face beside it: three holes.
ReferenceGeometry holedPlateTubeAndLoneFace()
{
    ReferenceGeometry g;
    auto ring = [&](double x0, double y0, double x1, double y1, double z) {
        return std::vector<int>{g.addVertex(x0, y0, z), g.addVertex(x1, y0, z), g.addVertex(x1, y1, z),
                                g.addVertex(x0, y1, z)};
    };
    const std::vector<int> outer0 = ring(0, 0, 10, 10, 0), outer1 = ring(0, 0, 10, 10, 5);
    const std::vector<int> inner0 = ring(3, 3, 7, 7, 0), inner1 = ring(3, 3, 7, 7, 5);
    const std::vector<int> lone = ring(20, 0, 21, 1, 0);
    auto lines = [&](const std::vector<int>& r) {
        std::vector<int> ids;
        for (size_t i = 0; i < r.size(); ++i)
            ids.push_back(g.addLine(r[i], r[(i + 1) % r.size()], 1));
        return ids;
    };
    const std::vector<int> o0 = lines(outer0), o1 = lines(outer1), i0 = lines(inner0), i1 = lines(inner1);
    const std::vector<int> l0 = lines(lone);
    std::vector<int> up[2];
    for (int k = 0; k < 4; ++k) {
        up[0].push_back(g.addLine(outer0[k], outer1[k], 1));
        up[1].push_back(g.addLine(inner0[k], inner1[k], 1));
    }
    std::vector<int> faces;
    // The source: the outer ring clockwise seen from +z, the inner ring
    // counter-clockwise (the face looks down, out of the volume).
    faces.push_back(g.addPlanarFace({{{o0[3], -1}, {o0[2], -1}, {o0[1], -1}, {o0[0], -1}},
                                     {{i0[0], 1}, {i0[1], 1}, {i0[2], 1}, {i0[3], 1}}}));
    for (int k = 0; k < 4; ++k) {
        const int n = (k + 1) % 4;
        faces.push_back(g.addPlanarFace({{{o0[k], 1}, {up[0][n], 1}, {o1[k], -1}, {up[0][k], -1}}}));
        faces.push_back(g.addPlanarFace({{{i0[k], -1}, {up[1][k], 1}, {i1[k], 1}, {up[1][n], -1}}}));
    }
    faces.push_back(g.addPlanarFace({{{l0[0], 1}, {l0[1], 1}, {l0[2], 1}, {l0[3], 1}}}));
    g.addVolume(faces);
    return g;
}

class RepairAlgorithmTest : public VolumeRepairTest {
protected:
    void expectNothingMade(size_t faceCount)
    {
        EXPECT_EQ(volume->queryNumFaces(), static_cast<int>(faceCount));
        EXPECT_EQ(reports(225), 0);
    }
};

// A closed volume has nothing to repair.
TEST_F(RepairAlgorithmTest, ClosedVolumeGivesZeroWithoutAFace)
{
    make(ReferenceGeometry::boxVolume());
    volume->addSourceFace(faceAt(0));
    volume->addTargetFace(faceAt(1));
    CMeshVolumeRepairAlgorithmIII three(volume, repairFactory);
    CMeshVolumeRepairAlgorithmIV four(volume, repairFactory);
    CMeshVolumeRepairAlgorithmV five(volume, repairFactory);
    EXPECT_EQ(three.makeVolumeWatertight(), 0);
    EXPECT_EQ(four.makeVolumeWatertight(), 0);
    EXPECT_EQ(five.makeVolumeWatertight(), 0);
    expectNothingMade(6);
}

// Every algorithm that reaches the triangulation of a hole has it made by
// the node-loop mesher: no code 3 and no repair failure; the walls-only tube
// gets its two caps, one of them its source face.
TEST_F(RepairAlgorithmTest, HoleTriangulationIsMadeByTheNodeLoopMesher)
{
    make(ReferenceGeometry::boxSourceAndWalls());
    volume->addSourceFace(faceAt(0));
    CMeshVolumeRepairAlgorithmIII three(volume, repairFactory);
    CMeshVolumeRepairAlgorithmIV four(volume, repairFactory);
    // The open top is one hole: III closes it with the target face, after
    // which IV finds no free edge and adds nothing.
    EXPECT_EQ(thrownCode([&] { three.makeVolumeWatertight(); }), 0);
    expectNothingMade(6);
    EXPECT_NE(volume->queryTargetFace(), nullptr);
    EXPECT_EQ(thrownCode([&] { four.makeVolumeWatertight(); }), 0);
    expectNothingMade(6);
    EXPECT_TRUE(volume->checkRepairEdges());

    restart();
    make(ReferenceGeometry::boxWallsOnly());
    CMeshVolumeRepairAlgorithmV five(volume, repairFactory);
    EXPECT_EQ(thrownCode([&] { five.makeVolumeWatertight(); }), 0);
    // One cap over each open end: 4 walls + 2; the first cap becomes the
    // source face, the second the target face.
    expectNothingMade(6);
    EXPECT_EQ(volume->queryNumSourceFaces(), 1);
    IMeshFace* source = nullptr;
    ASSERT_EQ(volume->getSourceFaces(&source), 1);
    ASSERT_NE(volume->queryTargetFace(), nullptr);
    EXPECT_NE(source, volume->queryTargetFace());
    EXPECT_TRUE(volume->checkRepairEdges());
}

// A geometry loop of registered edges gives the mesh loop of their mesh
// edges; a face over such loops is triangulated by the node-loop mesher and
// joins the volume.
TEST_F(RepairAlgorithmTest, FaceFromLoopsIsMadeThroughTheNodeLoopMesher)
{
    make(ReferenceGeometry::boxSourceAndWalls());
    const std::vector<IMeshEdge*> ring = {edgeBetween({0, 0, 4}, {2, 0, 4}), edgeBetween({2, 0, 4}, {2, 3, 4}),
                                          edgeBetween({2, 3, 4}, {0, 3, 4}), edgeBetween({0, 3, 4}, {0, 0, 4})};
    std::vector<IEdge*> geomEdges;
    for (IMeshEdge* e : ring)
        geomEdges.push_back(e->queryGeomEdge());
    const int senses[4] = {1, 1, -1, -1};
    CMeshVolumeRepairAlgorithmIII three(volume, repairFactory);

    ILoop* loop = CVolumeRepairFactory::getInstance()->createLoop(4, geomEdges.data(), senses);
    ASSERT_NE(loop, nullptr);
    IMeshLoop* meshLoop = three.createMeshLoopFromGeometry(loop);
    ASSERT_NE(meshLoop, nullptr);
    EXPECT_EQ(edgesOf(meshLoop), ring);
    EXPECT_EQ(meshLoop->queryEdgeSense(ring[2]), -1);
    delete meshLoop;
    EXPECT_EQ(three.createMeshLoopFromGeometry(nullptr), nullptr);

    EXPECT_EQ(thrownCode([&] { three.createRepairFaceFromLoops(1, &loop); }), 0);
    expectNothingMade(6);  // the source and 4 walls, and the new face over the top ring
}

// IV needs exactly one hole per loop of the source face: a one-loop source
// with two holes gets no target face and the run answers 0.
TEST_F(RepairAlgorithmTest, MoreHolesThanSourceLoopsGiveNoTargetFace)
{
    make(ReferenceGeometry::boxWallsOnly());
    volume->addSourceFace(faceAt(0));
    ASSERT_EQ(faceAt(0)->queryNumLoops(), 1);
    CMeshVolumeRepairAlgorithmIV four(volume, repairFactory);
    IMeshNodeLoopFamily* family = nullptr;
    volume->collectRepairFaces();
    EXPECT_EQ(four.createTargetLoopFamilies(&family), nullptr);
    EXPECT_EQ(family, nullptr);

    EXPECT_EQ(four.makeVolumeWatertight(), 0);
    expectNothingMade(4);
    EXPECT_EQ(volume->queryTargetFace(), nullptr);
}

// A two-loop source face over three holes: the third hole is one too many.
TEST_F(RepairAlgorithmTest, ThreeHolesForATwoLoopSourceGiveNoTargetFace)
{
    make(holedPlateTubeAndLoneFace());
    volume->addSourceFace(faceAt(0));
    ASSERT_EQ(faceAt(0)->queryNumLoops(), 2);
    volume->collectRepairFaces();
    EXPECT_EQ(freeEdges().size(), 12u);
    CMeshVolumeRepairAlgorithmV five(volume, repairFactory);
    qorHoleLoops holes;
    EXPECT_EQ(five.collectHoleLoops(holes), 3);
    for (ILoop* loop : holes.loops)
        delete loop;

    CMeshVolumeRepairAlgorithmIV four(volume, repairFactory);
    EXPECT_EQ(four.makeVolumeWatertight(), 0);
    expectNothingMade(10);
    EXPECT_EQ(volume->queryTargetFace(), nullptr);
}

// V wants an even number of holes and a partner for the largest one.
TEST_F(RepairAlgorithmTest, CapsOfAlgorithmVNeedPairedHoles)
{
    struct Case {
        ReferenceGeometry model;
        int result;
    };
    Case cases[] = {
        {ReferenceGeometry::boxVolumeWith(true, false, true), 1},   // one hole
        {ReferenceGeometry::boxVolumeWith(true, false, false), 1},  // one face, one hole
        {ReferenceGeometry::boxVolumeWith(true, true, false), 1},   // two holes on no common face
        {holedPlateTubeAndLoneFace(), 1},                           // three holes
    };
    for (Case& c : cases) {
        restart();
        const size_t n = c.model.volumes()[0].faces.size();
        make(std::move(c.model));
        CMeshVolumeRepairAlgorithmV five(volume, repairFactory);
        EXPECT_EQ(five.makeVolumeWatertight(), c.result);
        expectNothingMade(n);
        EXPECT_EQ(volume->queryNumSourceFaces(), 0);
    }
}

// The two ends of the walls: partners through the walls, one per cap.
TEST_F(RepairAlgorithmTest, TwoEndsOfATubeSplitIntoTwoCaps)
{
    make(ReferenceGeometry::boxWallsOnly());
    volume->collectRepairFaces();
    CMeshVolumeRepairAlgorithmV five(volume, repairFactory);
    qorHoleLoops holes;
    ASSERT_EQ(five.collectHoleLoops(holes), 2);
    EXPECT_EQ(holes.counts, (std::vector<int, TYX::Memory::SMAlloc<int>>{10, 10}));
    EXPECT_EQ(holes.ids.size(), 20u);
    EXPECT_EQ(thrownCode([&] { five.collectHoleLoops(holes); }), -2);

    qorHoleLoops one, two;
    ASSERT_EQ(five.splitLoopsIntoCaps(holes, one, two), 0);
    EXPECT_EQ(CMeshVolumeRepairAlgorithmV::queryPartnerLoop(holes.loops[0]), holes.loops[1]);
    EXPECT_EQ(CMeshVolumeRepairAlgorithmV::queryPartnerLoop(holes.loops[1]), holes.loops[0]);
    ASSERT_EQ(one.queryNumLoops(), 1);
    ASSERT_EQ(two.queryNumLoops(), 1);
    EXPECT_EQ(one.loops[0], holes.loops[0]);  // equal sums: the first
    EXPECT_EQ(one.ids.size(), 10u);
    EXPECT_EQ(two.xyz.size(), 30u);
    for (ILoop* loop : holes.loops)
        delete loop;
}

// The largest loop by the sum of its squared segment lengths.
TEST_F(RepairAlgorithmTest, LargestLoopBySquaredSegmentLengths)
{
    make(ReferenceGeometry::boxWallsOnly());
    CMeshVolumeRepairAlgorithmV five(volume, repairFactory);
    qorHoleLoops holes;
    // Three loops: a point, a unit square, a 2 x 1 rectangle.
    holes.loops = {nullptr, nullptr, nullptr};
    holes.counts = {1, 4, 4};
    holes.xyz = {5, 5, 5, 0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 0, 0, 0, 2, 0, 0, 2, 1, 0, 0, 1, 0};
    holes.ids.assign(9, 0);
    int index = -1;
    EXPECT_EQ(five.findLargestLoop(holes, &index), 0);
    EXPECT_EQ(index, 2);

    holes.counts = {1, 1, 1};
    holes.xyz.resize(9);
    index = 7;
    five.findLargestLoop(holes, &index);
    EXPECT_EQ(index, 7);  // every sum is 0

    holes.counts = {1, 4, 4};
    holes.xyz = {5, 5, 5, 0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 0, 0, 0, 2, 0, 0, 2, 1, 0, 0, 1, 0};
    std::vector<double> boxes(18, 0.0);
    five.computeLoopBoxes(holes, boxes.data());
    const std::vector<double> expected = {5, 5, 5, 5, 5, 5, 0, 1, 0, 1, 0, 0, 0, 2, 0, 1, 0, 0};
    EXPECT_EQ(boxes, expected);
}

// Box B inside box A within the tolerance (measure / 1000) ^ (1/3): for a
// 10 x 10 x 10 box the tolerance is 1; on a flat axis B must lie in A's
// plane within it.
TEST_F(RepairAlgorithmTest, BoxInsideBoxWithinTheTolerance)
{
    make(ReferenceGeometry::boxWallsOnly());
    CMeshVolumeRepairAlgorithmV five(volume, repairFactory);
    struct Case {
        std::vector<double> a, b;
        int inside;
    };
    const Case cases[] = {
        {{0, 10, 0, 10, 0, 10}, {2, 8, 2, 8, 2, 8}, 1},
        {{0, 10, 0, 10, 0, 10}, {-0.9, 10.9, 0, 10, 0, 10}, 1},  // out by less than 1
        {{0, 10, 0, 10, 0, 10}, {-1.0, 8, 2, 8, 2, 8}, 0},       // out by the tolerance
        {{0, 10, 0, 10, 0, 10}, {2, 8, 2, 11.5, 2, 8}, 0},
        // Flat along x at 0 (measure 100 x 10, tolerance 1).
        {{0, 0, 0, 100, 0, 10}, {0.5, 0.5, 10, 20, 2, 8}, 1},
        {{0, 0, 0, 100, 0, 10}, {1.5, 1.5, 10, 20, 2, 8}, 0},
        // Flat along z.
        {{0, 100, 0, 10, 3, 3}, {10, 20, 2, 8, 3.2, 3.2}, 1},
        {{0, 100, 0, 10, 3, 3}, {10, 20, 2, 8, 5, 5}, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(five.isBoxInsideBox(c.a.data(), c.b.data()), c.inside) << c.b[0] << " " << c.b[3];
}

// Algorithm I on planar source and target: no split walls.  Without a
// dependency object no wall face is built, and with no paired nodes no
// repair edge joins source and target, so each boundary is a hole of its own
// and gets one face over it: 2 + 2 faces, every edge then on two faces.
TEST_F(RepairAlgorithmTest, AlgorithmIAsksTheDependencyMesherForWalls)
{
    make(ReferenceGeometry::boxSourceAndTargetOnly());
    volume->addSourceFace(faceAt(0));
    volume->addTargetFace(faceAt(1));
    CMeshVolumeRepairAlgorithmI one(volume, repairFactory);
    EXPECT_EQ(one.createSplitWallFaces(), 1);  // planar faces: no split walls
    EXPECT_EQ(thrownCode([&] { one.makeVolumeWatertight(); }), 0);
    expectNothingMade(4);
    EXPECT_EQ(volume->queryNumRepairItems(), 0);
    EXPECT_TRUE(volume->checkRepairEdges());
}

}  // namespace
