// Box-with-hole kinds, the rectilinear class, and the axis-aligned meshing
// candidate.
#include <cmath>

#include "FaceAxisFixture.h"
#include "qorMeshToolFactory.h"
#include "qorProgressMonitor.h"

using qorhost::Corners2;
using qorhost::ReferenceGeometry;

namespace {

// Corners run counter-clockwise from the origin. The holes placed in this square lie between 2 and
// 8 on both axes, so they never touch the outer loop.
const Corners2 kSquare10 = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};

// A 10 x 10 plate with the outer corners given and a square hole.
ReferenceGeometry plateWithSquareHole(const Corners2& outer)
{
    // The hole spans 4 to 6 on both axes. The notch of the U-shaped outline reaches down only to y
    // = 8, so the same hole fits there with 2 to spare.
    return qorhost::plateWithPolygonHoles(outer, {{{4, 4}, {6, 4}, {6, 6}, {4, 6}}}, 4);
}

}  // namespace

TEST_F(FaceShapeTest, BoxWithHoleKinds)
{
    struct Case {
        const char* name;
        // A plain function pointer, so the lambdas in the table must capture nothing. The geometry
        // is built only when its case runs.
        ReferenceGeometry (*geometry)();
        bool answer;
        // The kind is an output on refusal too: faces answered with false must report 0.
        int kind;
    };
    const Case cases[] = {
        // A circle of 40 facet segments turns by 9 degrees at its vertex.
        {"circular hole", [] { return qorhost::plateWithRoundHole(40); }, true, 9},
        {"hexagonal hole", &qorhost::plateWithHexagonalHole, true, 11},
        {"square hole", [] { return plateWithSquareHole(kSquare10); }, true, 11},
        {"L-shaped hole", &qorhost::plateWithLShapedHole, false, 0},
        // Six right corners and two reflex ones on the outer loop.
        {"U-shaped plate",
         [] { return plateWithSquareHole({{0, 0}, {10, 0}, {10, 10}, {7, 10}, {7, 8}, {3, 8}, {3, 10}, {0, 10}}); },
         false, 0},
        {"one loop", [] { return ReferenceGeometry::planarPolygon(kSquare10, 4); }, false, 0},
        {"three loops",
         [] {
             return qorhost::plateWithPolygonHoles(
                 kSquare10, {{{2, 2}, {4, 2}, {4, 4}, {2, 4}}, {{6, 6}, {8, 6}, {8, 8}, {6, 8}}}, 4);
         },
         false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        IMeshFace* face = faceOf(c.geometry());
        ASSERT_NE(face, nullptr);
        // No case expects -1, so a classifier that returns without writing the kind fails the
        // check, even where the expected kind is 0.
        int kind = -1;
        EXPECT_EQ(CUtilMeshFace::classifyBoxWithHole(face, &kind, nullptr), c.answer);
        EXPECT_EQ(kind, c.kind);
        EXPECT_EQ(countFaceLoopPointClusterNodes(face), 0) << "clusters left as found";
        // Storing has to come after the direct call. A stored kind such as 11 answers at once, so
        // storing first would let the classification above pass without looking at the loops.
        CUtilMeshFace::storeBoxWithHoleKind(face);
        EXPECT_EQ(face->queryBoxWithHoleKind(), c.kind);
    }
}

// A stored kind answers at once; clusters already built stay.
TEST_F(FaceShapeTest, StoredBoxWithHoleKindAnswersAtOnce)
{
    // This face is refused with kind 0 when its loops are examined, so an answer of true with 11
    // can only come from the stored value.
    IMeshFace* face = faceOf(qorhost::plateWithLShapedHole());
    ASSERT_NE(face, nullptr);
    face->setBoxWithHoleKind(11);
    int kind = 0;
    EXPECT_TRUE(CUtilMeshFace::classifyBoxWithHole(face, &kind, nullptr));
    EXPECT_EQ(kind, 11);

    // A stored 0 does not count as an accepted kind, so the answer falls back to false for the
    // L-shaped hole.
    face->setBoxWithHoleKind(0);
    ASSERT_EQ(buildFaceLoopPointClusters(face, 0.1), 0);
    // The count is taken before the call and compared after it: the classifier may remove only
    // clusters it built itself. The kind pointer may be null when only the answer is wanted.
    const int built = countFaceLoopPointClusterNodes(face);
    EXPECT_FALSE(CUtilMeshFace::classifyBoxWithHole(face, nullptr, nullptr));
    EXPECT_EQ(countFaceLoopPointClusterNodes(face), built);
    clearFaceLoopPointClusters(face);
}

TEST_F(FaceShapeTest, RectilinearClass)
{
    struct Case {
        const char* name;
        ReferenceGeometry geometry;
        // In degrees. At 15 the two vertices at 180 degrees drop out of the count, leaving 4 right
        // corners of 4, or 100 percent, and the rectangle answers 5.
        double straightTolerance;
        int group;
        int answer;
    };
    const Case cases[] = {
        // Five convex and one reflex right angle.
        {"L-shaped plate", ReferenceGeometry::lShapedPlate(), 0.0, 0, 5},
        {"triangle", ReferenceGeometry::planarPolygon({{0, 0}, {4, 0}, {0, 3}}, 2), 0.0, 0, 0},
        // Two extra vertices at 180 degrees: 4 right corners of 6 is 66.7
        // percent, below 67, unless straight points are left out.
        {"rectangle with straight vertices",
         ReferenceGeometry::planarPolygon({{0, 0}, {2, 0}, {4, 0}, {4, 2}, {2, 2}, {0, 2}}, 2), 0.0, 0, 0},
        {"rectangle with straight vertices, tolerance 15",
         ReferenceGeometry::planarPolygon({{0, 0}, {2, 0}, {4, 0}, {4, 2}, {2, 2}, {0, 2}}, 2), 15.0, 0, 5},
        // In a multiblock group a rectilinear face needs exactly 4 right corners.
        {"L-shaped plate in group 1", ReferenceGeometry::lShapedPlate(), 0.0, 1, 0},
        {"square in group 1", ReferenceGeometry::planarPolygon(kSquare10, 4), 0.0, 1, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        IMeshFace* face = faceOf(c.geometry, 0.5);
        ASSERT_NE(face, nullptr);
        // The group has to be set before classifying, because it changes the rule: the same
        // L-shaped plate answers 5 in group 0 and 0 in group 1.
        face->setMultiblockState(0, c.group);
        EXPECT_EQ(CUtilMeshFace::classifyFaceShape(face, 0, 0.0, c.straightTolerance, 0.0), c.answer);
        EXPECT_EQ(countFaceLoopPointClusterNodes(face), 0);
    }
}

// The hole of a plate is chosen by its position; a position past the
// loops answers 0.
TEST_F(FaceShapeTest, RectilinearClassOfAHole)
{
    IMeshFace* face = faceOf(qorhost::plateWithLShapedHole());
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(CUtilMeshFace::classifyFaceShape(face, 1, 0.0, 0.0, 0.0), 5);
    // The plate has two loops, at positions 0 and 1, so 2 is the first position past the end.
    EXPECT_EQ(CUtilMeshFace::classifyFaceShape(face, 2, 0.0, 0.0, 0.0), 0);
}

class AxisCandidateTest : public FaceShapeTest {
protected:
    // The long rectangle under the mesher option (and multiblock option).
    IMeshFace* candidate(int mesherOption, int multiblockOption = 0)
    {
        // The options are installed before the face is made. Both lambdas hold their value by copy
        // because they are called after this method has returned.
        host.meshOptions.on_queryMesherOption = [mesherOption] { return mesherOption; };
        host.meshOptions.on_queryMultiblockOption = [multiblockOption] { return multiblockOption; };
        return faceOf(longRectangle());
    }

    static int axisCode(IMeshFace* face, bool secondary)
    {
        double angle = 0.0, direction[3] = {0, 0, 0};
        // No test expects -5, so a query that leaves the code unwritten cannot be mistaken for -1,
        // the code read when no axis is stored.
        int code = -5;
        face->queryFaceAxis(&angle, direction, &code, secondary);
        return code;
    }
};

TEST_F(AxisCandidateTest, RectangleUnderTheCartesianPaverStoresItsPrimaryAxis)
{
    IMeshFace* face = candidate(4);
    ASSERT_NE(face, nullptr);
    EXPECT_TRUE(CUtilMeshFace::isAxisAlignedCandidate(face, false));
    double angle = 0.0, direction[3] = {0, 0, 0};
    int code = 0;
    EXPECT_EQ(face->queryFaceAxis(&angle, direction, &code, false), 0);
    EXPECT_EQ(code, 1);
    EXPECT_NEAR(angle, 180.0, 1e-9);
    // The axis may point along +x or -x, so only the size of the component is checked.
    EXPECT_NEAR(std::fabs(direction[0]), 1.0, 1e-12);
    // The query returns 0 when the record exists and 1 when it does not, and accepts null for
    // outputs that are not wanted.
    EXPECT_EQ(face->queryFaceAxis(nullptr, nullptr, nullptr, true), 1) << "no secondary axis";
}

TEST_F(AxisCandidateTest, OptionsModeAndTaskDecide)
{
    struct Case {
        const char* name;
        int mesher, multiblock, mode;
        bool requireTask6;
        int task;
        bool answer;
    };
    // Mesher 1 needs the multiblock option as well, while mesher 4 passes without it. The mode 4
    // row uses mesher 4, so it is the mode that refuses the face.
    const Case cases[] = {
        {"multiblock paver", 1, 1, 3, false, 0, true},
        {"paver without multiblock", 1, 0, 3, false, 0, false},
        {"other mesher", 0, 1, 3, false, 0, false},
        {"meshing mode 4", 4, 0, 4, false, 0, false},
        {"task 6 asked and running", 4, 0, 3, true, 6, true},
        {"task 6 asked, other task", 4, 0, 3, true, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        IMeshFace* face = candidate(c.mesher, c.multiblock);
        ASSERT_NE(face, nullptr);
        setMeshingMode(c.mode);
        // Set for every case, 0 included, so that no case depends on the task left by the one
        // before.
        qorMeshToolFactory::getInstance()->getProgressMonitor()->setCurrentTask(c.task);
        EXPECT_EQ(CUtilMeshFace::isAxisAlignedCandidate(face, c.requireTask6), c.answer);
    }
}

// Faces ruled out before any axis is computed: nothing is stored.
TEST_F(AxisCandidateTest, RuledOutFacesStoreNoAxis)
{
    struct Case {
        const char* name;
        void (*setUp)(qorhost::ReferenceHost&);
        bool answer;
    };
    const Case cases[] = {
        {"map attribute 7",
         [](qorhost::ReferenceHost& h) {
             // The only accepted case here: attribute 7 settles the answer as true before an axis
             // is computed, so a true answer does not promise a stored axis.
             h.meshFace.on_queryMeshType = [](int) { return 7; };
         },
         true},
        {"map attribute 4",
         [](qorhost::ReferenceHost& h) {
             h.meshFace.on_queryMeshType = [](int) { return 4; };
         },
         false},
        {"fillet",
         [](qorhost::ReferenceHost& h) {
             h.face.on_isFillet = [](int) { return true; };
         },
         false},
        {"host kind",
         [](qorhost::ReferenceHost& h) {
             h.meshFace.on_queryShapeCode = [](int, int* code) {
                 *code = 3;
                 return true;
             };
         },
         false},
        {"node size control",
         [](qorhost::ReferenceHost& h) {
             // Only vertex 101 reports sizes, 0.5 and 1.0; the others give -1.0. One such vertex
             // is enough to refuse the whole face.
             h.meshVertex.on_querySize = [](int id, double* size, double* second) {
                 *size = id == 101 ? 0.5 : -1.0;
                 *second = id == 101 ? 1.0 : -1.0;
                 return 0;
             };
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        // Some answers are asked when the face is made, some are installed
        // with the model: the changed answer is set before and after.
        c.setUp(host);
        // With option 4 the unchanged rectangle is accepted and stores an axis, so a refusal or a
        // missing record below comes from the changed host answer.
        IMeshFace* face = candidate(4);
        ASSERT_NE(face, nullptr);
        c.setUp(host);
        EXPECT_EQ(CUtilMeshFace::isAxisAlignedCandidate(face, false), c.answer);
        EXPECT_EQ(axisCode(face, false), -1);
        EXPECT_EQ(axisCode(face, true), -1);
    }
}

// A face without a usable axis is no candidate; its axis is kept as the
// secondary record.
TEST_F(AxisCandidateTest, FaceWithoutAxisStoresTheSecondaryRecord)
{
    host.meshOptions.on_queryMesherOption = [] { return 4; };
    setHostFaceKind(0);
    // A shape code from the host can rule a face out before its axis is computed, which would
    // leave the secondary record empty.
    host.meshFace.on_queryShapeCode = nullptr;
    // Only one of the three corners is a right angle, about 33 percent, and the long side slopes
    // by about 16.7 degrees.
    IMeshFace* face = faceOf(ReferenceGeometry::planarPolygon({{0, 0}, {10, 0}, {0, 3}}, 4));
    ASSERT_NE(face, nullptr);
    EXPECT_FALSE(CUtilMeshFace::isAxisAlignedCandidate(face, false));
    // The reverse of the accepted rectangle, which has code 1 in the primary record and no
    // secondary one.
    EXPECT_EQ(axisCode(face, false), -1);
    EXPECT_EQ(axisCode(face, true), 1);
}
