// The circle shaper on plates of the reference host with mapped holes: the
// imprint circles, their conflicts and the cut into ring faces and the
// remainder.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

#include "../box_shaper_holes/BoxHoleFixture.h"
#include "AFaceImprinter.h"
#include "CCircleShaper.h"
#include "CMeshLoop.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "IMeshLoop.h"
#include "ReferenceMappedHoles.h"
#include "qorBoxShaperFace.h"

namespace {

std::vector<IMeshFace*> subFacesOf(IMeshFace* face)
{
    const int n = face->queryNumVirtualFaces();
    std::vector<IMeshFace*> out(static_cast<size_t>(n > 0 ? n : 0), nullptr);
    if (n > 0)
        face->getVirtualFaces(out.data());
    return out;
}

std::vector<IMeshLoop*> loopsOfBlock(IMeshFace* face)
{
    const int n = face->queryNumLoops();
    std::vector<IMeshLoop*> out(static_cast<size_t>(n > 0 ? n : 0), nullptr);
    if (n > 0)
        out.resize(static_cast<size_t>(face->getLoops(out.data())));
    return out;
}

int storedCircle(IMeshLoop* loop, std::vector<double>* points = nullptr)
{
    auto* own = dynamic_cast<CMeshLoop*>(loop);
    std::vector<double> p;
    int n = 0;
    if (own == nullptr || own->getImprintCircle(p, &n) != 0)
        return 0;
    if (points != nullptr)
        *points = p;
    return n;
}

class CircleShaperTest : public BoxHoleTest {
protected:
    // The plate with one hole of radius 1 at (5, 5): washer 0.5, face size
    // 0.25, element length 0.3.
    IMeshFace* unitHolePlate(double cx = 5.0)
    {
        BoxHoleSpec spec;
        spec.cx = cx;
        spec.radius = 1.0;
        spec.washer = 0.5;
        spec.faceSize = 0.25;
        IMeshFace* face = holeFace(spec);
        if (face == nullptr)
            return nullptr;
        qorhost::MappedHoleControl control;
        control.count = spec.layers;
        control.width = 0.5;
        control.size = 0.3;
        control.kind = 0;
        control.countValue = 1;
        qorhost::installMappedHoleControl(host, {model.faces()[0].loops[1].edges.front()}, control);
        return face;
    }

    // The plate of twenty holes with controls on two inner holes (centres
    // (7.5, 7.5) and (12.5, 7.5), radius 1), face size 0.5, washer w; both
    // holes get a box record so that they keep conflict lists.  first and
    // second are their positions among the face's loops.
    IMeshFace* twoHolePlate(double washer)
    {
        IMeshFace* face = faceOf(qorhost::ReferenceGeometry::plateWithTwentyHoles());
        if (face == nullptr)
            return nullptr;
        const int firstOuterEdge = model.faces()[0].loops[0].edges.front();
        const int a = model.faces()[0].loops[7].edges.front();
        const int b = model.faces()[0].loops[8].edges.front();
        // The outer loop is flagged first: the face lists it first from then
        // on.
        for (IMeshLoop* loop : loopsOf(face))
            if (edgesOf(loop).front()->queryAppId() == firstOuterEdge)
                loop->setOuterLoop(1);
        const std::vector<IMeshLoop*> loops = loopsOf(face);
        for (size_t k = 0; k < loops.size(); ++k) {
            const int id = edgesOf(loops[k]).front()->queryAppId();
            if (id == a)
                first = static_cast<int>(k);
            if (id == b)
                second = static_cast<int>(k);
            if (id == a || id == b) {
                const double corners[8] = {0, 0, 1, 0, 1, 1, 0, 1};
                loops[k]->setHoleBox(corners, 21, 0);
            }
        }
        qorhost::MappedHoleControl control;
        control.count = 2;
        control.width = washer;
        control.size = 0.4;
        control.kind = 0;
        control.countValue = 1;
        qorhost::installMappedHoleControl(host, {a, b}, control);
        face->setElementSize(0.5);
        return face;
    }
    IMeshLoop* loopAt(IMeshFace* face, int k) { return loopsOf(face)[static_cast<size_t>(k)]; }
    // Marks loop k in conflict with loop j (its list has one entry per loop
    // up to j).
    void listConflict(IMeshFace* face, int k, int j)
    {
        for (int i = 0; i <= j; ++i)
            loopAt(face, k)->appendHoleBoxId(i == j ? 1 : 0);
    }
    int first = -1, second = -1;

    CCircleShaper circles;
};

TEST_F(CircleShaperTest, CircleOfAUnitHole)
{
    IMeshFace* face = unitHolePlate();
    ASSERT_NE(face, nullptr);
    IMeshLoop* hole = holeOf(face);
    ASSERT_NE(hole, nullptr);
    ASSERT_EQ(buildFaceLoopPointClusters(face, 0.025), 0);
    int n = 0;
    std::vector<double> points;
    ASSERT_EQ(circles.computeImprintCircle(face, hole, &n, points), 0);
    clearFaceLoopPointClusters(face);
    // R = 1 + 0.5 + 2 x 0.25 = 2, 2 pi R / 0.3 = 41.9.
    EXPECT_EQ(n, 41);
    ASSERT_EQ(points.size(), 82u);
    EXPECT_NEAR(points[0], 7.0, 1e-3);
    EXPECT_NEAR(points[1], 5.0, 1e-3);
    EXPECT_NEAR(std::hypot(points[20] - 5.0, points[21] - 5.0), 2.0, 1e-3);
    // Without clusters there is no circle.
    EXPECT_EQ(circles.computeImprintCircle(face, hole, &n, points), 1);
    EXPECT_EQ(n, 0);
}

TEST_F(CircleShaperTest, PlacementStoresInsideCirclesOnce)
{
    IMeshFace* face = unitHolePlate();
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(circles.placeImprintCircles(face), 0);
    std::vector<double> first;
    EXPECT_EQ(storedCircle(holeOf(face), &first), 41);
    EXPECT_EQ(holeOf(face)->queryNumClusterPoints(), 0) << "clusters cleared";
    // A second placement keeps the first circle.
    auto* own = dynamic_cast<CMeshLoop*>(holeOf(face));
    const std::vector<double> other(8, 1.0);
    own->setImprintCircle(other.data(), 4);
    EXPECT_EQ(circles.placeImprintCircles(face), 0);
    std::vector<double> again;
    EXPECT_EQ(storedCircle(holeOf(face), &again), 41);
    EXPECT_EQ(again, first);
    // A circle crossing the outer loop is not stored; the hole is listed in
    // conflict when it keeps a list.
    restart();
    face = unitHolePlate(1.5);
    ASSERT_NE(face, nullptr);
    const double corners[8] = {0, 0, 1, 0, 1, 1, 0, 1};
    holeOf(face)->setHoleBox(corners, 2, 1);
    EXPECT_EQ(circles.placeImprintCircles(face), 0);
    EXPECT_EQ(storedCircle(holeOf(face)), 0);
    std::vector<int> conflicts;
    holeOf(face)->getHoleBoxIds(conflicts);
    EXPECT_EQ(conflicts, std::vector<int>({1}));
}

// A circle shorter than one spacing has no point: the hole is passed over,
// nothing is stored and no conflict is listed.
TEST_F(CircleShaperTest, ACircleOfNoPointsIsPassedOver)
{
    IMeshFace* face = unitHolePlate();
    ASSERT_NE(face, nullptr);
    const double corners[8] = {0, 0, 1, 0, 1, 1, 0, 1};
    holeOf(face)->setHoleBox(corners, 2, 1);
    qorhost::MappedHoleControl control;
    control.count = 2;
    control.width = 0.5;
    control.size = 1000.0;
    control.kind = 0;
    control.countValue = 1;
    qorhost::installMappedHoleControl(host, {model.faces()[0].loops[1].edges.front()}, control);
    EXPECT_EQ(circles.placeImprintCircles(face), 0);
    EXPECT_EQ(storedCircle(holeOf(face)), 0);
    std::vector<int> conflicts;
    holeOf(face)->getHoleBoxIds(conflicts);
    EXPECT_TRUE(conflicts.empty());
    EXPECT_EQ(circles.decomposeFaceWithCircles(face), 0);
    EXPECT_EQ(face->queryNumVirtualFaces(), 0);
}

TEST_F(CircleShaperTest, FacesWithoutMappedHolesOrImprintedAreLeftAlone)
{
    IMeshFace* plain = polygonFace({{0, 0}, {4, 0}, {4, 4}, {0, 4}});
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(circles.placeImprintCircles(plain), 0);
    EXPECT_EQ(circles.findCircleConflicts(plain), 0);
    EXPECT_EQ(circles.decomposeFaceWithCircles(plain), 0);
    EXPECT_EQ(plain->queryNumVirtualFaces(), 0);
    restart();
    IMeshFace* face = unitHolePlate();
    ASSERT_NE(face, nullptr);
    face->setBlockDecomposed(1);
    EXPECT_EQ(circles.shapeAndDecomposeFace(face), 0);
    EXPECT_EQ(storedCircle(holeOf(face)), 0);
    EXPECT_EQ(face->queryNumVirtualFaces(), 0);
}

TEST_F(CircleShaperTest, CloseCirclesAreListedInEachOther)
{
    struct Case {
        double washer;
        bool conflict;
    } cases[] = {{0.3, false}, {1.3, true}};
    for (const Case& c : cases) {
        restart();
        IMeshFace* face = twoHolePlate(c.washer);
        ASSERT_NE(face, nullptr);
        ASSERT_EQ(circles.placeImprintCircles(face), 0);
        EXPECT_EQ(circles.findCircleConflicts(face), 0);
        std::vector<int> a, b;
        loopAt(face, first)->getHoleBoxIds(a);
        loopAt(face, second)->getHoleBoxIds(b);
        if (c.conflict) {
            EXPECT_EQ(a, std::vector<int>({second})) << c.washer;
            EXPECT_EQ(b, std::vector<int>({first})) << c.washer;
        } else {
            EXPECT_TRUE(a.empty()) << c.washer;
            EXPECT_TRUE(b.empty()) << c.washer;
        }
    }
}

// Two clean circles: two ring faces (circle loop, hole copy) and the
// remainder with every loop, the two holes' circle loops in their place; the face is imprinted and a
// second run does nothing.  One hole in conflict: one ring.
TEST_F(CircleShaperTest, RingFacesAndTheRemainder)
{
    IMeshFace* face = twoHolePlate(0.3);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(circles.shapeAndDecomposeFace(face), 0);
    std::vector<IMeshFace*> blocks = subFacesOf(face);
    ASSERT_EQ(blocks.size(), 3u);
    for (size_t k = 0; k < 2; ++k) {
        EXPECT_TRUE(blocks[k]->hasCircleImprint());
        EXPECT_TRUE(blocks[k]->isShapedBlock());
        const std::vector<IMeshLoop*> ring = loopsOfBlock(blocks[k]);
        ASSERT_EQ(ring.size(), 2u);
        EXPECT_EQ(ring[0]->queryNumEdges(), 1);
        EXPECT_GE(ring[0]->queryFirstEdge()->queryIntervals(), 6);
    }
    const std::vector<IMeshLoop*> rest = loopsOfBlock(blocks[2]);
    ASSERT_EQ(rest.size(), 21u);
    int outer = 0, circleLoops = 0;
    for (IMeshLoop* loop : rest) {
        outer += loop->isOuterLoop() ? 1 : 0;
        circleLoops += loop->queryNumEdges() == 1 && loop->queryFirstEdge()->isVirtual() ? 1 : 0;
    }
    EXPECT_EQ(outer, 1);
    EXPECT_EQ(circleLoops, 2);
    EXPECT_TRUE(face->isBlockDecomposed());
    EXPECT_EQ(circles.shapeAndDecomposeFace(face), 0);
    EXPECT_EQ(subFacesOf(face).size(), 3u);

    restart();
    face = twoHolePlate(0.3);
    ASSERT_NE(face, nullptr);
    ASSERT_EQ(circles.placeImprintCircles(face), 0);
    listConflict(face, first, second);
    EXPECT_EQ(circles.decomposeFaceWithCircles(face), 0);
    blocks = subFacesOf(face);
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_EQ(loopsOfBlock(blocks[1]).size(), 21u);
}

TEST_F(CircleShaperTest, CircleLoopOfAStoredCircle)
{
    IMeshFace* face = unitHolePlate();
    ASSERT_NE(face, nullptr);
    auto* own = dynamic_cast<CMeshLoop*>(holeOf(face));
    ASSERT_NE(own, nullptr);
    // A circle of four points: an edge of six elements.
    const std::vector<double> square = {7, 5, 5, 7, 3, 5, 5, 3};
    own->setImprintCircle(square.data(), 4);
    const std::vector<double> u = {0, 10, 10, 0}, v = {0, 0, 10, 10};
    CMeshLoop* loop = circles.createCircleLoop(face, own, 2, 4, u.data(), v.data());
    ASSERT_NE(loop, nullptr);
    {
        const std::unique_ptr<CMeshLoop> owned(loop);
        EXPECT_EQ(loop->queryNumEdges(), 1);
        EXPECT_EQ(loop->queryFirstEdge()->queryIntervals(), 6);
        EXPECT_TRUE(loop->hasShaperLoopMark());
    }
    // A point on the outer polygon: no loop.
    const std::vector<double> tight = {3, 3, 7, 3, 7, 10, 3, 10};
    EXPECT_EQ(circles.createCircleLoop(face, own, 2, 4, tight.data(), tight.data() + 4), nullptr);
}

// No ring face can be made (the only circle is in conflict): 1, and the
// face keeps no sub-faces.
TEST_F(CircleShaperTest, NoRingFailsAndLeavesTheFaceWhole)
{
    IMeshFace* face = twoHolePlate(0.3);
    ASSERT_NE(face, nullptr);
    ASSERT_EQ(circles.placeImprintCircles(face), 0);
    listConflict(face, first, second);
    listConflict(face, second, first);
    EXPECT_EQ(circles.decomposeFaceWithCircles(face), 1);
    EXPECT_EQ(face->queryNumVirtualFaces(), 0);
    EXPECT_FALSE(face->isBlockDecomposed());
}

// The plate with the circular hole of radius 2 (element length 0.3, washer
// 0.5, face size 0.25): one ring face and the remainder over the circle loop
// and the outer loop.
TEST_F(CircleShaperTest, PlateWithACircularHole)
{
    BoxHoleSpec spec;
    spec.washer = 0.5;
    spec.faceSize = 0.25;
    IMeshFace* face = holeFace(spec);
    ASSERT_NE(face, nullptr);
    qorhost::MappedHoleControl control;
    control.count = spec.layers;
    control.width = 0.5;
    control.size = 0.3;
    control.kind = 0;
    control.countValue = 1;
    qorhost::installMappedHoleControl(host, {model.faces()[0].loops[1].edges.front()}, control);
    EXPECT_EQ(circles.shapeAndDecomposeFace(face), 0);
    const std::vector<IMeshFace*> blocks = subFacesOf(face);
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_TRUE(blocks[0]->hasCircleImprint());
    EXPECT_FALSE(blocks[1]->hasCircleImprint());
    EXPECT_TRUE(blocks[1]->isShapedBlock());
    const std::vector<IMeshLoop*> rest = loopsOfBlock(blocks[1]);
    ASSERT_EQ(rest.size(), 2u);
    EXPECT_EQ(rest[0]->isOuterLoop() ? rest[1]->queryNumEdges() : rest[0]->queryNumEdges(), 1);
    // R = 2 + 0.5 + 0.5 = 3: 62 points, an edge of 62 elements.
    EXPECT_EQ(loopsOfBlock(blocks[0])[0]->queryFirstEdge()->queryIntervals(), 62);
}

// The imprinter of kind 2 runs the circle shaper's passes: nothing to do in
// either mode.
TEST_F(CircleShaperTest, ImprinterOfKindTwo)
{
    IMeshFace* face = unitHolePlate();
    ASSERT_NE(face, nullptr);
    AFaceImprinter imprinter;
    imprinter.setShaperKind(2);
    IMeshFace* faces[1] = {face};
    EXPECT_EQ(imprinter.imprintFaces(1, faces), 0);
    EXPECT_EQ(imprinter.imprintFacesSecondMode(1, faces), 0);
    EXPECT_EQ(face->queryNumVirtualFaces(), 0);
}

}  // namespace
