// Conflicts between hole boxes (or hole outlines) and the shrinking of
// conflicting boxes with their washers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "BoxShaperFixture.h"

namespace {

// The strip is 10 high and the holes sit at v = 5, so a box of half side 2.5 still keeps 2.5 to
// either long side. That leaves the gap along u as the only distance the cases vary.
const qorhost::Corners2 kStrip = {{0, 0}, {30, 0}, {30, 10}, {0, 10}};

// Holes are addressed by model loop number, 1 and 2, while the conflict lists hold positions in
// the face's own loop list; positionOf translates between the two. Boxes are recorded directly
// through setBox instead of being fitted, so each test fixes the gap between them exactly.
class BoxConflicts : public BoxShaperTest {
protected:
    // Two holes of radius 1 on the strip's middle line, both controlled.
    IMeshFace* twoHoles(double firstU, double secondU, bool flag = true, bool flagOuter = true)
    {
        IMeshFace* face = platePolygon(kStrip, {{firstU, 5.0, 1.0}, {secondU, 5.0, 1.0}}, 1.0, flagOuter);
        if (face != nullptr)
            controlHoles({1, 2}, 2, 1.0, flag);
        return face;
    }
    // A loop that is not in the list gives the list's size, not a negative number.
    int positionOf(IMeshFace* face, IMeshLoop* loop)
    {
        const std::vector<IMeshLoop*> loops = loopsOf(face);
        return static_cast<int>(std::find(loops.begin(), loops.end(), loop) - loops.begin());
    }
    void setBox(IMeshFace* face, size_t hole, const Box8& box)
    {
        modelLoop(face, hole)->setHoleBox(box.data(), face->queryNumLoops(), static_cast<int>(hole));
    }
};

// The same geometry is put to findBoxConflicts, which fills a matrix and the conflict lists, and
// to hasBoxConflicts, which only answers yes or no. Both must agree in each case.
TEST_F(BoxConflicts, HolesCloserThanTheClearanceListEachOther)
{
    struct Case {
        const char* what;
        double secondU;
        double firstHalf;   // half side of the boxes, 0: no boxes
        double secondHalf;
        bool conflict;
    };
    // Gaps follow from the centres, with the first hole at u = 10. Outlines: 12.2 - 10 - 2 * 1 =
    // 0.2. Boxes: 15.2 - 10 - 2 * 2.5 = 0.2, and 15.5 gives 0.5. Mixed: the first box ends at 12.5
    // and the second outline starts at 13.7 - 1 = 12.7, again 0.2. For boxes the clearance
    // therefore lies between 0.2 and 0.5.
    const std::vector<Case> cases = {
        {"outlines 0.2 apart", 12.2, 0, 0, true},
        {"outlines 2 apart", 14.0, 0, 0, false},
        {"boxes 0.2 apart", 15.2, 2.5, 2.5, true},
        {"boxes 0.5 apart", 15.5, 2.5, 2.5, false},
        {"a box 0.2 from the other outline", 13.7, 2.5, 0, true},
    };
    for (const Case& c : cases) {
        restart();
        IMeshFace* face = twoHoles(10.0, c.secondU);
        ASSERT_NE(face, nullptr);
        // Conflict lists name the partner's position in the face's loop list.
        const int firstPos = positionOf(face, modelLoop(face, 1));
        const int secondPos = positionOf(face, modelLoop(face, 2));
        ASSERT_EQ(firstPos + secondPos, 3) << "both holes follow the outer loop";
        if (c.firstHalf > 0)
            setBox(face, 1, square(10.0, 5.0, c.firstHalf));
        if (c.secondHalf > 0)
            setBox(face, 2, square(c.secondU, 5.0, c.secondHalf));
        // One row and one column per mapped hole. The fill value 7 is neither 0 nor 1, so an entry
        // the call leaves unwritten fails the comparison, the diagonal included.
        std::vector<int> matrix(4, 7);
        EXPECT_EQ(shaper.findBoxConflicts(face, matrix.data(), 0.0), 0) << c.what;
        const int f = c.conflict ? 1 : 0;
        EXPECT_EQ(matrix, (std::vector<int>{0, f, f, 0})) << c.what;
        // Lists are compared only for holes that carry a box, so the mixed case checks the first
        // hole alone.
        if (c.firstHalf > 0)
            EXPECT_EQ(conflictsOf(modelLoop(face, 1)), c.conflict ? std::vector<int>{secondPos} : std::vector<int>{})
                << c.what;
        if (c.secondHalf > 0)
            EXPECT_EQ(conflictsOf(modelLoop(face, 2)), c.conflict ? std::vector<int>{firstPos} : std::vector<int>{})
                << c.what;
        // A new face is built so that the answer of hasBoxConflicts cannot rest on lists recorded
        // by findBoxConflicts.
        restart();
        face = twoHoles(10.0, c.secondU);
        ASSERT_NE(face, nullptr);
        if (c.firstHalf > 0)
            setBox(face, 1, square(10.0, 5.0, c.firstHalf));
        if (c.secondHalf > 0)
            setBox(face, 2, square(c.secondU, 5.0, c.secondHalf));
        EXPECT_EQ(shaper.hasBoxConflicts(face), c.conflict) << c.what;
        for (IMeshLoop* loop : loopsOf(face))
            EXPECT_EQ(loop->queryNumClusterPoints(), 0) << "clusters cleared again";
    }
}

TEST_F(BoxConflicts, FacesWithoutPairsKeepAnEmptyMatrix)
{
    // One mapped hole: its single matrix entry is 0.
    IMeshFace* face = platePolygon(kStrip, {{10.0, 5.0, 1.0}});
    ASSERT_NE(face, nullptr);
    controlHoles({1}, 2, 1.0, true);
    setBox(face, 1, square(10.0, 5.0, 2.5));
    // With one hole the matrix is a single int, and it must be overwritten with 0, in contrast to
    // the second half of the test, where the matrix stays untouched.
    int single = 7;
    EXPECT_EQ(shaper.findBoxConflicts(face, &single, 0.0), 0);
    EXPECT_EQ(single, 0);
    EXPECT_FALSE(shaper.hasBoxConflicts(face));

    // Neither mapped holes nor touch points: nothing is looked at.
    restart();
    // The spacing equals the conflicting outlines 0.2 apart, but controlHoles is not called here,
    // so the answer depends on the missing hole control and not on distance.
    face = platePolygon(kStrip, {{10.0, 5.0, 1.0}, {12.2, 5.0, 1.0}});
    ASSERT_NE(face, nullptr);
    std::vector<int> matrix(4, 7);
    EXPECT_EQ(shaper.findBoxConflicts(face, matrix.data(), 0.0), 0);
    EXPECT_EQ(matrix, std::vector<int>(4, 7));
    EXPECT_FALSE(shaper.hasBoxConflicts(face));
}

TEST_F(BoxConflicts, ShrinkingThinsBoxesAndWashersUntilClear)
{
    struct Case {
        const char* what;
        double half;     // half side of both boxes
        bool flag;       // the holes' mapped-hole flag
        double fraction; // shrink fraction of the pass that shrinks, 0: none does
    };
    // Taking the hole's diameter as 2, the room left at fraction 0.2 is 5 - (1.6 + 2) = 1.4 for
    // half side 2.5, but only 0.4 for 2.0. At fraction 0.3 the 2.0 box has 4 - (1.4 + 2) = 0.6 and
    // shrinks, while the 1.8 box has just 0.2 and stays.
    const std::vector<Case> cases = {
        {"room in the first pass", 2.5, true, 0.2},
        {"room in the second pass", 2.0, true, 0.3},
        {"no mapped-hole flag", 2.5, false, 0.0},
        {"too little room in every pass", 1.8, true, 0.0},
    };
    for (const Case& c : cases) {
        restart();
        // Boxes 0.2 apart.
        const double secondU = 10.0 + 2.0 * c.half + 0.2;
        IMeshFace* face = twoHoles(10.0, secondU, c.flag);
        ASSERT_NE(face, nullptr);
        setBox(face, 1, square(10.0, 5.0, c.half));
        setBox(face, 2, square(secondU, 5.0, c.half));
        // Without a conflict beforehand, unchanged boxes would prove nothing in the cases where no
        // pass shrinks.
        ASSERT_TRUE(shaper.hasBoxConflicts(face)) << c.what;

        const double size = 1.0, width = 1.0;
        const int layers = 2;
        double a = face->queryMinElementSize();
        // A minimum size of practically zero counts as not set. The replacement is min(1 / 2 *
        // 0.5, 1 / 4) = 0.25.
        if (a <= 1.0 / 8388608.0)
            a = std::min(width / layers * 0.5, size / 4.0);
        // The washer loses the fraction of its width but never drops below 1.05 element sizes per
        // layer. With a = 0.25 that floor is 0.525, so 0.8 and 0.7 are decided by the fraction.
        const double washer = std::max(1.05 * layers * a, width * (1.0 - c.fraction));
        // Loop length over pi is the hole's diameter, so spare is what the box side has beyond the
        // hole and a washer on both sides.
        const double spare = 2.0 * c.half - (2.0 * washer + modelLoop(face, 1)->queryLength() / M_PI);
        // Each corner moves spare / 2 along its diagonal.
        const bool shrinks = c.fraction > 0.0;
        // A diagonal step changes each coordinate by the step over sqrt(2): a spare of 1.4 moves
        // the corner 0.7, about 0.495 per coordinate, and the half side goes from 2.5 to about
        // 2.005.
        const double newHalf = shrinks ? c.half - spare / 2.0 / std::sqrt(2.0) : c.half;

        EXPECT_EQ(shaper.shrinkConflictingBoxes(face), 0) << c.what;
        for (size_t k : {1u, 2u}) {
            const double u = k == 1 ? 10.0 : secondU;
            Box8 box{};
            ASSERT_EQ(modelLoop(face, k)->getHoleBoxCorners(box.data()), 0);
            expectBoxNear(box, square(u, 5.0, newHalf), 1e-9, c.what);
            EXPECT_NEAR(modelLoop(face, k)->queryLoopHostValue(nullptr), shrinks ? washer : width, 1e-12) << c.what;
            // Removed conflicts stay removed; the others are listed again.
            EXPECT_EQ(conflictsOf(modelLoop(face, k)).size(), shrinks ? 0u : 1u) << c.what;
        }
    }
}

TEST_F(BoxConflicts, ShrinkingAnswers)
{
    // Without an outer loop: 1; imprinted or without mapped holes: 0, boxes kept.
    IMeshFace* face = twoHoles(10.0, 15.2, true, false);
    ASSERT_NE(face, nullptr);
    setBox(face, 1, square(10.0, 5.0, 2.5));
    EXPECT_EQ(shaper.shrinkConflictingBoxes(face), 1);

    restart();
    face = twoHoles(10.0, 15.2);
    ASSERT_NE(face, nullptr);
    setBox(face, 1, square(10.0, 5.0, 2.5));
    setBox(face, 2, square(15.2, 5.0, 2.5));
    ASSERT_TRUE(shaper.hasBoxConflicts(face));
    // This is the geometry that shrinks in the first pass of the test above, and its conflict has
    // just been confirmed, so only the imprint mark can keep the box. The zero tolerance demands
    // untouched coordinates.
    face->setBlockDecomposed(1);
    EXPECT_EQ(shaper.shrinkConflictingBoxes(face), 0);
    Box8 box{};
    modelLoop(face, 1)->getHoleBoxCorners(box.data());
    expectBoxNear(box, square(10.0, 5.0, 2.5), 0.0, "imprinted face");
}

// The plate has no holes and no virtual faces are created for it; the check must answer 1 here,
// not pass for want of anything to look at.
TEST_F(BoxConflicts, FaceWithoutVirtualFacesFailsTheEdgeCheck)
{
    IMeshFace* face = platePolygon(kStrip, {});
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(shaper.checkVirtualFaceEdges(face), 1);
}

}  // namespace
