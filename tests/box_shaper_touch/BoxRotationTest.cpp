// Box rotation: the meshing modes that turn boxes, the face axis, the
// corner-direction route (its cell search not built yet), the fold of side
// angles, the outlier filter of corner directions and the rotation sign.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "BoxShaperFixture.h"
#include "GroundTruthVectors.h"
#include "qorMultiblockDecomposition.h"
#include "mutBoxesAxes.h"
#include "qorBoxShaperFace.h"

namespace {

// The tests share one box and a plate of side 20, and mostly differ in what the face offers as a
// source for the angle: an axis, a ground truth record or neither. Meshing mode 3 is the one in
// which they expect a turn.
class BoxRotation : public BoxShaperTest {
protected:
    // Expected boxes come from the library's own rotation about the centroid, so comparisons
    // against them test the angle and its sign, not the rotation arithmetic.
    static Box8 turned(const Box8& box, double angle)
    {
        Box8 out{};
        mutRotatePointsAboutCentroid2D(4, box.data(), angle, out.data());
        return out;
    }
};

// The box is 4 wide and 2 high with its centroid at (6, 5). Because the sides differ, a turn by 90
// degrees could not pass for no turn.
const Box8 kRotationBox = {4, 4, 8, 4, 8, 6, 4, 6};

TEST_F(BoxRotation, OnlySurfaceMeshingTurnsBoxes)
{
    IMeshFace* face = plate(20.0);
    ASSERT_NE(face, nullptr);
    const double direction[3] = {1.0, 0.0, 0.0};
    // The axis is set although no turn is expected: it would turn the box in mode 3, so the
    // pass-through is due to the mode alone.
    face->setFaceAxis(30.0, direction, 1, false);
    for (const int mode : {0, 1, 4, 9}) {
        setMeshingMode(mode);
        Box8 out{};
        // Starting from true shows that the call itself clears the flag.
        bool rotated = true;
        EXPECT_EQ(shaper.rotateBox(face, kRotationBox.data(), out.data(), &rotated, false), 0) << "mode " << mode;
        EXPECT_FALSE(rotated);
        expectBoxNear(out, kRotationBox, 0.0, "passed through");
    }
}

TEST_F(BoxRotation, FaceAxisTurnsTheBoxBackByItsAngle)
{
    IMeshFace* face = plate(20.0);
    ASSERT_NE(face, nullptr);
    setMeshingMode(3);
    const double direction[3] = {1.0, 0.0, 0.0};
    face->setFaceAxis(30.0, direction, 1, false);
    Box8 out{};
    bool rotated = false;
    EXPECT_EQ(shaper.rotateBox(face, kRotationBox.data(), out.data(), &rotated, true), 0);
    EXPECT_TRUE(rotated);
    expectBoxNear(out, turned(kRotationBox, -30.0), 1e-12, "turned by minus the axis angle");
    // The centroid stays.
    EXPECT_NEAR((out[0] + out[2] + out[4] + out[6]) / 4.0, 6.0, 1e-12);
    // The centroid is checked on its own because the expected box was made by a routine that
    // already turns about it.
    EXPECT_NEAR((out[1] + out[3] + out[5] + out[7]) / 4.0, 5.0, 1e-12);
}

TEST_F(BoxRotation, WithoutAxisOrCornerDirectionsTheBoxPassesUnturned)
{
    IMeshFace* face = plate(20.0);
    ASSERT_NE(face, nullptr);
    setMeshingMode(3);
    Box8 out{};
    bool rotated = true;
    // The answer is 1 since no angle can be found, yet the output still receives the unturned box,
    // so a caller finds valid corners there in either case.
    EXPECT_EQ(shaper.rotateBox(face, kRotationBox.data(), out.data(), &rotated, false), 1);
    EXPECT_FALSE(rotated);
    expectBoxNear(out, kRotationBox, 0.0, "passed through");
}

TEST_F(BoxRotation, CornerDirectionRoute)
{
    // Without an outer loop the corner directions give angle 0 at once; with
    // one they are read from the record's cells under the box corners: on an
    // axis-parallel plate's own record they turn the box by (about) 0.
    for (const bool flagOuter : {false, true}) {
        restart();
        IMeshFace* face = plate(20.0, {}, 1.0, flagOuter);
        ASSERT_NE(face, nullptr);
        setMeshingMode(3);
        // The empty record is enough without an outer loop, because the angle is settled before
        // any cell is needed. With an outer loop the cells have to exist, so the record is
        // computed from the face.
        if (flagOuter)
            ASSERT_EQ(computeFaceGroundTruth(face, 0.0), 0);
        else
            face->setGroundTruthVectors(new GroundTruthVectors());
        Box8 out{};
        bool rotated = false;
        // The start value -1 reveals a call that ended in an error before it returned a result.
        int result = -1;
        EXPECT_EQ(errorCodeOf([&] { result = shaper.rotateBox(face, kRotationBox.data(), out.data(), &rotated, false); }),
                  0);
        // Having a record makes this a successful rotation even at angle 0, unlike the face with
        // neither axis nor record, which answers 1 and reports no turn.
        EXPECT_EQ(result, 0);
        EXPECT_TRUE(rotated);
        // The tolerance is wider with an outer loop because the angle is then derived from
        // computed directions instead of being exactly 0.
        expectBoxNear(out, kRotationBox, flagOuter ? 1e-6 : 1e-12, "turned by 0");
    }
}

TEST_F(BoxRotation, LoopCentreGateAnswersWhetherTheFaceHasAnOuterLoop)
{
    for (const bool flagOuter : {false, true}) {
        restart();
        IMeshFace* face = plate(20.0, {}, 1.0, flagOuter);
        ASSERT_NE(face, nullptr);
        // The start value 99 proves that 0 is written when there is no outer loop. With one, only
        // the answer 1 is checked and the angle is left open.
        double angle = 99.0;
        EXPECT_EQ(shaper.computeBoxAngleToLoopCentre(face, kRotationBox.data(), 0.0, &angle), flagOuter ? 1 : 0);
        if (!flagOuter)
            EXPECT_EQ(angle, 0.0);
    }
}

TEST_F(BoxRotation, CellRegularityCountsIrregularCorners)
{
    // A 3 x 3 grid of quads: the centre cell has four corners of valence 4,
    // a corner cell one of valence 4, one of 1 and two of 2.
    std::vector<Mesh2DNode> nodes;
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i) {
            Mesh2DNode n;
            n.id = 1 + i + 4 * j;
            n.u = i;
            n.v = j;
            nodes.push_back(n);
        }
    std::vector<Mesh2DElement> elements;
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            Mesh2DElement e;
            e.id = 1 + i + 3 * j;
            e.nodeCount = 4;
            // Node ids run row by row, four to a row, so a + 4 lies directly above a. Cell 5 (i =
            // j = 1) has a = 6 and the corners 6, 7, 11, 10, which are the four inner nodes; cell
            // 1 has 1, 2, 6, 5, of which only 6 is an inner one.
            const int a = 1 + i + 4 * j;
            e.nodes[0] = a;
            e.nodes[1] = a + 1;
            e.nodes[2] = a + 5;
            e.nodes[3] = a + 4;
            elements.push_back(e);
        }
    GroundTruthVectors record;
    record.buildFromMesh2D(elements, nodes);
    EXPECT_TRUE(shaper.isRegularGroundTruthCell(&record, record.findCell(5)));
    EXPECT_FALSE(shaper.isRegularGroundTruthCell(&record, record.findCell(1)));
    // A cell whose corners the record does not know adds no irregular corner and so counts as
    // regular; the answer true does not show that the cell exists.
    GroundTruthCell unknown;
    EXPECT_TRUE(shaper.isRegularGroundTruthCell(&record, &unknown)) << "no corner in the record";
}

TEST(BoxSideAngles, FoldOntoTheNearestAlignment)
{
    struct Case {
        double in;
        double out;
    };
    // Angles are in degrees. Values up to 45 stay, 50 becomes 90 - 50 = 40 and 200 becomes 200 -
    // 180 = 20. Results are not limited to 45: 100 gives 180 - 100 = 80.
    for (const Case c : {Case{100, 80}, Case{50, 40}, Case{200, 20}, Case{300, 30}, Case{10, 10}, Case{330, 30},
                         Case{260, 10}, Case{0, 0}, Case{45, 45}, Case{359, 1}})
        EXPECT_DOUBLE_EQ(qorBoxShaperFace::foldSideAngle(c.in), c.out) << c.in;
}

// Rows of first and second directions: three along +y and the given one.
std::vector<double> directionTable(const std::vector<std::array<double, 2>>& firsts)
{
    std::vector<double> table;
    // Each row takes four numbers, the first direction and then the same vector turned clockwise
    // by 90 degrees, so (0, 1) is followed by (1, 0). Row k starts at index 4 * k.
    for (const auto& f : firsts)
        table.insert(table.end(), {f[0], f[1], f[1], -f[0]});
    return table;
}

TEST_F(BoxRotation, OneDeviatingCornerDirectionIsDropped)
{
    const double reference[2] = {0.0, 1.0};
    const double centroid[2] = {5.0, 5.0};
    const double s = std::sin(0.1), c = std::cos(0.1);
    // Two rows lean 0.1 radian to either side of the reference, which gives the spread a small
    // non-zero value, and the last one is 90 degrees off.
    std::vector<double> table = directionTable({{0, 1}, {s, c}, {-s, c}, {1, 0}});
    EXPECT_EQ(shaper.filterCornerDirections(reference, 4, table.data(), centroid), 0);
    // Indices 12 to 15 are the fourth row; both of its directions are cleared, not just the
    // deviating first one.
    for (size_t k = 12; k < 16; ++k)
        EXPECT_EQ(table[k], 0.0) << "deviating row zeroed";
    EXPECT_EQ(table[1], 1.0) << "other rows kept";
    EXPECT_DOUBLE_EQ(table[4], s);
}

TEST_F(BoxRotation, CornerDirectionFilterKeepsEveryRowOtherwise)
{
    const double reference[2] = {0.0, 1.0};
    const double centroid[2] = {0.0, 0.0};
    const double s = std::sin(0.1), c = std::cos(0.1);
    struct Case {
        const char* what;
        std::vector<std::array<double, 2>> firsts;
        int result;
    };
    // The answer 0 does not tell whether a row was dropped, as two of these cases return it with
    // the table unchanged. Only directions without any spread answer 1. A corner with a zero
    // direction also protects the deviating row beside it.
    const std::vector<Case> cases = {
        {"two deviate: no outlier", {{0, 1}, {s, c}, {1, 0}, {1, 0}}, 0},
        {"all alike: no spread", {{0, 1}, {0, 1}, {0, 1}, {0, 1}}, 1},
        {"a corner without directions", {{0, 1}, {0, 0}, {1, 0}, {0, 1}}, 0},
    };
    for (const Case& k : cases) {
        std::vector<double> table = directionTable(k.firsts);
        const std::vector<double> before = table;
        EXPECT_EQ(shaper.filterCornerDirections(reference, 4, table.data(), centroid), k.result) << k.what;
        EXPECT_EQ(table, before) << k.what;
    }
}

TEST_F(BoxRotation, RotationSignFollowsTheDirectionThatAlignsTheSide)
{
    // The side c0 c1 turned by -o lines up with the direction: o flips; turned
    // by +o it does: o stays.
    const double o = 20.0;
    for (const double sign : {-1.0, 1.0}) {
        // The direction is taken from the box turned by a known signed angle, so the right sign is
        // known in advance. The call always starts from +20 and must end at -20 or +20.
        const Box8 aligned = turned(kRotationBox, sign * o);
        double direction[2] = {aligned[2] - aligned[0], aligned[3] - aligned[1]};
        // The side is 4 long, so it is scaled to a unit vector before it serves as a direction.
        const double length = std::hypot(direction[0], direction[1]);
        direction[0] /= length;
        direction[1] /= length;
        double angle = o;
        EXPECT_EQ(shaper.chooseRotationSign(&angle, kRotationBox.data(), direction), 0);
        EXPECT_DOUBLE_EQ(angle, sign * o) << "aligned by " << sign * o;
    }
}

}  // namespace
