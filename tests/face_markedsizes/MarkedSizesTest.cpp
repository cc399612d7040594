// Element sizes around host-marked faces: the pass over the neighbour-marked
// faces, the paired-loop count match, the pass over faces enclosed by
// neighbour-marked faces, and the area-to-perimeter measure.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "CUtilMeshFace.h"
#include "MarkedFaceDoubles.h"
#include "MeshGeometryTestBase.h"
#include "qor_error.h"

using marked_test::Face;
using marked_test::Loop;
using marked_test::Scene;
using qorhost::ReferenceGeometry;

namespace {

// The size passes run on the face doubles, whose flags a test sets by hand. The model and its
// factory are needed only where loops must have true lengths, which realLoops supplies.
class MarkedSizes : public MeshGeometryTestBase {
protected:
    // The size is captured by value, so the host keeps giving this answer until the next call. The
    // tests pass 0 for a host without a maximum size.
    void setMaxElementSize(double size)
    {
        host.meshOptions.on_queryMaxElementSize = [size] { return size; };
    }

    // The loops of the model's first face, made by the factory.
    std::vector<IMeshLoop*> realLoops(ReferenceGeometry geometry)
    {
        // The geometry has to be in use before the first face's id can be read from the model on
        // the next line.
        use(std::move(geometry));
        IMeshFace* face = factory().getMeshSurface(model.faces()[0].id, 0, 0);
        EXPECT_NE(face, nullptr);
        // The check above records a failure but does not stop, so a null face gives an empty list,
        // which the callers' own checks then reject.
        return face ? loopsOf(face) : std::vector<IMeshLoop*>{};
    }

    // The total is handed over by pointer, hence the address of the by-value parameter. A count of
    // -1 leaves the loop with 0 intervals, as the paired-loop test checks.
    static void giveCount(IMeshLoop* loop, int count) { loop->distributeIntervals(1, 0, &count); }
};

// A neighbour-marked face F of size 2 and area 25 squares between two
// host-marked faces whose first loops have elements 5 and 7 long (g = 6).
struct NearScene {
    // Owns the faces, edges and loops. The pointers below only borrow from it and are valid as
    // long as this object lives.
    Scene scene;
    Face* f = nullptr;
    Face* first = nullptr;
    Face* second = nullptr;

    // The target size stays at 0, which means none, so g enters uncapped unless a case sets a
    // target. The fourth neighbour has no marker and no loops and must not affect the mean.
    NearScene()
    {
        f = scene.face(1);
        f->neighbourMarker = true;
        f->size = 2.0;
        f->area = 100.0;
        first = scene.face(2);
        second = scene.face(3);
        // Both markers are needed: with a single host-marked neighbour the face keeps its size, as
        // one of the cases shows.
        first->hostMarker = second->hostMarker = true;
        first->loops = {scene.loop(10.0, 2)};
        second->loops = {scene.loop(14.0, 2)};
        scene.join(f, first);
        scene.join(f, second);
        scene.join(f, scene.face(4));  // unmarked
    }
};

TEST_F(MarkedSizes, SmallFaceBetweenHostMarkedFacesTakesTheMeanOfItsSizeAndTheirElementLength)
{
    struct Case {
        const char* name;
        std::function<void(NearScene&)> change;
        double expected;
    };
    // The result is (size + g) / 2. With target 3, g = 6 exceeds 4.5 and becomes 3, giving (2 + 3)
    // / 2 = 2.5. With target 5 the bound is 7.5, so g stays 6 and the result is 4. Without the
    // second loop's count g is 5, giving 3.5. The two area cases put the limit for a small face
    // between 200.4 and 210 squares of its own size.
    const std::vector<Case> cases = {
        {"g above 1.5 times the target becomes the target", [](NearScene& s) { s.f->target = 3.0; }, 2.5},
        {"g within 1.5 times the target", [](NearScene& s) { s.f->target = 5.0; }, 4.0},
        {"no target size", [](NearScene&) {}, 4.0},
        {"a neighbour loop without a count is left out", [](NearScene& s) { s.second->loops[0] = s.scene.loop(14.0, 0); },
         3.5},
        {"no neighbour loop with a count", [](NearScene& s) {
             // Covers both ways to have no element length: a loop with zero intervals, which must
             // not be divided by, and a face with no loops at all.
             s.first->loops[0] = s.scene.loop(10.0, 0);
             s.second->loops.clear();
         },
         2.0},
        {"one host-marked neighbour", [](NearScene& s) { s.second->hostMarker = false; }, 2.0},
        {"area of 210 squares is not small", [](NearScene& s) { s.f->area = 210.0 * 4.0; }, 2.0},
        {"area of 200.4 squares is small", [](NearScene& s) { s.f->area = 200.4 * 4.0; }, 4.0},
        {"no neighbour marker", [](NearScene& s) { s.f->neighbourMarker = false; }, 2.0},
        {"zero size", [](NearScene& s) { s.f->size = 0.0; }, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Built anew for each case, because the pass writes into the face it is given.
        NearScene s;
        c.change(s);
        IMeshFace* faces[] = {s.f, s.first, s.second};
        EXPECT_EQ(CUtilMeshFace::adjustSizesNearMarkedFaces(3, faces), 0);
        EXPECT_DOUBLE_EQ(s.f->size, c.expected);
        // The host-marked faces are in the list too, but they carry no neighbour marker, so they
        // must keep their default size of 1.
        EXPECT_DOUBLE_EQ(s.first->size, 1.0);
        EXPECT_DOUBLE_EQ(s.second->size, 1.0);
    }
}

TEST_F(MarkedSizes, CodeRaisedWhileAFaceIsHandledEndsThePass)
{
    // A plain int and an Error object both have to come back as the pass's return value, 17 and 3.
    const std::vector<std::function<void()>> throwers = {
        [] { throw 17; },
        [] { throw TYX::CaeQor::Error(3); },
    };
    const int codes[] = {17, 3};
    for (size_t i = 0; i < throwers.size(); ++i) {
        SCOPED_TRACE(codes[i]);
        NearScene before, failing, after;
        // The area is asked for before the new size is set, so a throw from here leaves the
        // failing face at 2.
        failing.f->onArea = throwers[i];
        IMeshFace* faces[] = {before.f, failing.f, after.f};
        EXPECT_EQ(CUtilMeshFace::adjustSizesNearMarkedFaces(3, faces), codes[i]);
        // There is no rollback: the face handled before the failure keeps its new size of 4, and
        // the one after it is never reached.
        EXPECT_DOUBLE_EQ(before.f->size, 4.0);
        EXPECT_DOUBLE_EQ(failing.f->size, 2.0);
        EXPECT_DOUBLE_EQ(after.f->size, 2.0);
    }
}

// The plate's outer loop is 40 long (four edges), its hole 4 pi; the hole
// holds 12 intervals and the outer loop 20.
TEST_F(MarkedSizes, PairedLoopsTheLongerLoopTakesTheShorterCountOrIsCleared)
{
    const std::vector<IMeshLoop*> loops = realLoops(ReferenceGeometry::plateWithCircularHole());
    ASSERT_EQ(loops.size(), 2u);
    // Told apart by length, so the test does not depend on the order in which the factory lists
    // the loops.
    IMeshLoop* outer = loops[0]->queryLength() > loops[1]->queryLength() ? loops[0] : loops[1];
    IMeshLoop* hole = outer == loops[0] ? loops[1] : loops[0];
    ASSERT_NEAR(outer->queryLength(), 40.0, 1e-9);

    struct Case {
        const char* name;
        double maxSize;
        int holeCount;
        bool annular, marker;
        int expected;
    };
    // The expected value is the outer loop's count afterwards. The maximum size is stretched by 5
    // percent before the division, 2.0 to 2.1 and 4.0 to 4.2. Where the hole's count cannot be
    // used the outer loop is cleared to 0, while a face that does not qualify leaves it at 20.
    const std::vector<Case> cases = {
        // 40 / 2.1 = 19.05 gives 19: the hole's 12 are too few.
        {"too few for the maximum size", 2.0, 12, true, true, 0},
        // 40 / 4.2 = 9.52 gives 10.
        {"enough for the maximum size", 4.0, 12, true, true, 12},
        {"no maximum size", 0.0, 12, true, true, 12},
        {"shorter loop without a count", 0.0, -1, true, true, 0},
        {"not annular", 0.0, 12, false, true, 20},
        {"no neighbour marker", 0.0, 12, true, false, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setMaxElementSize(c.maxSize);
        // The real loops are shared by all cases and the pass changes the outer one, so both
        // counts are set again each time.
        giveCount(outer, 20);
        giveCount(hole, c.holeCount);
        ASSERT_EQ(outer->queryNumIntervals(), 20);
        Scene scene;
        Face* face = scene.face(1);
        face->annular = c.annular;
        face->neighbourMarker = c.marker;
        face->loops = loops;
        CUtilMeshFace::matchPairedLoopIntervals(face);
        EXPECT_EQ(outer->queryNumIntervals(), c.expected);
        // The shorter loop is only read, so its count must come back as it was given; -1 reads as
        // 0.
        EXPECT_EQ(hole->queryNumIntervals(), c.holeCount > 0 ? c.holeCount : 0);
    }
}

TEST_F(MarkedSizes, PairedLoopsOfEqualLengthChangeTheSecondAndALongerLoopWithoutCountIsLeft)
{
    Scene scene;
    Face* face = scene.face(1);
    face->annular = face->neighbourMarker = true;
    Loop* first = scene.loop(10.0, 7);
    Loop* second = scene.loop(10.0, 9);
    face->loops = {first, second};
    CUtilMeshFace::matchPairedLoopIntervals(face);
    // At equal lengths the second loop plays the longer one, so the first keeps its 7 and is never
    // redistributed.
    EXPECT_EQ(first->distributions, 0);
    ASSERT_EQ(second->distributions, 1);
    EXPECT_EQ(second->lastReset, 1);
    EXPECT_EQ(second->intervals, 7);

    Loop* longer = scene.loop(30.0, 0);
    face->loops = {scene.loop(10.0, 7), longer};
    CUtilMeshFace::matchPairedLoopIntervals(face);
    // The count of 0 alone would not show whether the loop was skipped or set, so the number of
    // calls is checked.
    EXPECT_EQ(longer->distributions, 0);

    // Three loops are not a pair. The second loop's call count stays at 1, left from the first
    // match above.
    face->loops = {first, second, scene.loop(5.0, 3)};
    CUtilMeshFace::matchPairedLoopIntervals(face);
    EXPECT_EQ(second->distributions, 1);
}

// An unmarked face of size 1 and plane area 100 with neighbours of sizes
// 1, 2, 3, ... of which the first `marked` carry the neighbour marker.
struct EnclosedScene {
    Scene scene;
    Face* f = nullptr;
    std::vector<Face*> around;

    // With the defaults the neighbours' mean is (1 + 2 + 3 + 4 + 5) / 5 = 3, so the face goes to
    // (1 + 3) / 2 = 2.
    explicit EnclosedScene(int neighbours = 5, int marked = 5)
    {
        f = scene.face(1);
        f->map = scene.map(100.0);
        for (int i = 0; i < neighbours; ++i) {
            Face* n = scene.face(10 + i);
            n->size = 1.0 + i;
            n->neighbourMarker = i < marked;
            scene.join(f, n);
            around.push_back(n);
        }
    }
};

TEST_F(MarkedSizes, FaceMostlySurroundedByNeighbourMarkedFacesTakesTheMeanOfItsSizeAndTheirs)
{
    struct Case {
        const char* name;
        int neighbours, marked;
        std::function<void(EnclosedScene&)> change;
        double expected;
    };
    const auto none = [](EnclosedScene&) {};
    // The marked share must exceed 0.8: four of five is not enough, five of six (0.83) is. The
    // sixth neighbour is unmarked but still counts in the mean, (1 + 3.5) / 2 = 2.25; the marked
    // ones alone would give 2.0. When the area is not known the map writes 0, which would pass for
    // a small face if its failing answer were ignored.
    const std::vector<Case> cases = {
        {"all five marked", 5, 5, none, 2.0},
        {"four of five marked (0.8)", 5, 4, none, 1.0},
        // Mean over all six neighbours: 3.5.
        {"five of six marked", 6, 5, none, 2.25},
        {"no neighbours", 0, 0, none, 1.0},
        {"neighbour marker", 5, 5, [](EnclosedScene& s) { s.f->neighbourMarker = true; }, 1.0},
        {"host marker", 5, 5, [](EnclosedScene& s) { s.f->hostMarker = true; }, 1.0},
        {"bead", 5, 5, [](EnclosedScene& s) { s.f->bead = true; }, 1.0},
        {"annular", 5, 5, [](EnclosedScene& s) { s.f->annular = true; }, 1.0},
        {"flange", 5, 5, [](EnclosedScene& s) { s.f->flange = true; }, 1.0},
        {"fillet", 5, 5, [](EnclosedScene& s) { s.f->fillet = true; }, 1.0},
        {"no facet map", 5, 5, [](EnclosedScene& s) { s.f->map = nullptr; }, 1.0},
        {"plane area of 250 squares", 5, 5, [](EnclosedScene& s) { s.f->map = s.scene.map(250.0); }, 1.0},
        {"plane area not known", 5, 5, [](EnclosedScene& s) { s.f->map = s.scene.map(100.0, -1); }, 1.0},
        {"zero size", 5, 5, [](EnclosedScene& s) { s.f->size = 0.0; }, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EnclosedScene s(c.neighbours, c.marked);
        c.change(s);
        IMeshFace* faces[] = {s.f};
        CUtilMeshFace::adjustSizesOfEnclosedFaces(1, faces);
        EXPECT_DOUBLE_EQ(s.f->size, c.expected);
        // Neighbours are only read, so each must still have the size the scene gave it.
        for (size_t i = 0; i < s.around.size(); ++i)
            EXPECT_DOUBLE_EQ(s.around[i]->size, 1.0 + static_cast<double>(i));
    }
}

TEST_F(MarkedSizes, EnclosedFacesPassStopsAtAFailureAndPassesOnWhatIsNotBuilt)
{
    EnclosedScene before, failing, after;
    // Raised by the third neighbour, before the mean is complete, so the failing face keeps its
    // size. The pass ends there without letting the exception out.
    failing.around[2]->onSize = [] { throw 17; };
    IMeshFace* faces[] = {before.f, failing.f, after.f};
    CUtilMeshFace::adjustSizesOfEnclosedFaces(3, faces);
    EXPECT_DOUBLE_EQ(before.f->size, 2.0);
    EXPECT_DOUBLE_EQ(failing.f->size, 1.0);
    EXPECT_DOUBLE_EQ(after.f->size, 1.0);

    EnclosedScene gap;
    // Unlike the 17 above, this Error, raised while the face is being classified, must reach the
    // caller.
    gap.f->onFillet = [] { throw TYX::CaeQor::Error(3); };
    IMeshFace* gapFaces[] = {gap.f};
    EXPECT_THROW(CUtilMeshFace::adjustSizesOfEnclosedFaces(1, gapFaces), TYX::CaeQor::Error);
}

// Area over perimeter: 4 / 8 for a square of side 2, 16 / 16 for side 4.
TEST_F(MarkedSizes, AreaPerimeterRatioOfSquares)
{
    for (const double side : {2.0, 4.0}) {
        SCOPED_TRACE(side);
        // Each side length needs a fresh host and model before its polygon is put in use.
        restart();
        Scene scene;
        Face* face = scene.face(1);
        face->loops = realLoops(ReferenceGeometry::planarPolygon({{0, 0}, {side, 0}, {side, side}, {0, side}}, 1));
        face->area = side * side;
        // Starting at -1 shows that both outputs are really written.
        double area = -1.0, perimeter = -1.0;
        EXPECT_DOUBLE_EQ(CUtilMeshFace::computeAreaPerimeterRatio(face, &area, &perimeter), side / 4.0);
        EXPECT_DOUBLE_EQ(area, side * side);
        EXPECT_DOUBLE_EQ(perimeter, 4.0 * side);
        // Both outputs are optional: null pointers must give the same ratio.
        EXPECT_DOUBLE_EQ(CUtilMeshFace::computeAreaPerimeterRatio(face, nullptr, nullptr), side / 4.0);
    }
}

TEST_F(MarkedSizes, AreaPerimeterRatioWithoutPerimeterIsZeroAndAsksNoArea)
{
    Scene scene;
    Face* face = scene.face(1);
    face->area = 5.0;
    // Any request for the area would throw and fail the test, which proves that the perimeter is
    // checked first.
    face->onArea = [] { throw 17; };
    double area = -1.0, perimeter = -1.0;
    EXPECT_DOUBLE_EQ(CUtilMeshFace::computeAreaPerimeterRatio(face, &area, &perimeter), 0.0);
    EXPECT_DOUBLE_EQ(area, 0.0);
    EXPECT_DOUBLE_EQ(perimeter, 0.0);

    // A perimeter of 1e-8 is too short to divide by, so the ratio is 0, yet the length itself is
    // still reported.
    face->loops = {scene.loop(1e-8, 0)};
    EXPECT_DOUBLE_EQ(CUtilMeshFace::computeAreaPerimeterRatio(face, &area, &perimeter), 0.0);
    EXPECT_DOUBLE_EQ(perimeter, 1e-8);
}

}  // namespace
