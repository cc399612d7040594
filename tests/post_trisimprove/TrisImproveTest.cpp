// The triangle-mesh angle improvement driver: its mode and option gates, the
// face selection, the smallest-angle high-water mark and the listing of
// failing triangles.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "CFeWorkSpace.h"
#include "CFemFactory.h"
#include "ReportCaptureTestBase.h"
#include "TriangleMeshTestBase.h"
#include "CUtilMeshFace.h"
#include "qor3dMeshPostProcess.h"
#include "qorOptionCache.h"
#include "qor_error.h"

namespace {

using Mesh = qorhost::ReferenceTriangleMesh;

// One large planar face holding two separate triangles: a 4/88/88 one
// (indices 0..2) and an equilateral one (3..5).
Mesh sliverAndEquilateral()
{
    Mesh m;
    // The square reaches from -1 to 20 so that it encloses both triangles, including the tall apex
    // of the sliver.
    m.model = qorhost::ReferenceGeometry::planarPolygon({{-1, -1}, {20, -1}, {20, 20}, {-1, 20}}, 1);
    const int face = m.model.faces().front().id;
    // Half the unit base times tan 88 gives an apex height of about 14.3, which leaves 4 degrees
    // at the top.
    const double apex = 0.5 * std::tan(88.0 * M_PI / 180.0);
    for (const qorhost::Point3 p : {qorhost::Point3{0, 0, 0}, qorhost::Point3{1, 0, 0}, qorhost::Point3{0.5, apex, 0},
                                    qorhost::Point3{5, 0, 0}, qorhost::Point3{6, 0, 0},
                                    qorhost::Point3{5.5, std::sqrt(0.75), 0}})
        m.addNode(p, Mesh::On::Face, face, {face});
    // The two triangles share no node, so neither can affect the other.
    m.addTria(face, 0, 1, 2);
    m.addTria(face, 3, 4, 5);
    return m;
}

// A 40 x 2 rectangle meshed as a 2 x 2 grid of 20 x 1 cells, each cut into
// two triangles with a corner of about 2.9 degrees.
Mesh stretchedPlate()
{
    Mesh m;
    m.model = qorhost::ReferenceGeometry::planarPolygon({{0, 0}, {40, 0}, {40, 2}, {0, 2}}, 2);
    const int face = m.model.faces().front().id;
    const auto& vertices = m.model.vertices();
    const auto& edges = m.model.edges();
    // Row-by-row index of grid node (i, j), matching the order in which the loops below add the
    // nodes; at(1, 1) is 4, the centre.
    const auto at = [](int i, int j) { return 3 * j + i; };
    for (int j = 0; j <= 2; ++j)
        for (int i = 0; i <= 2; ++i) {
            const qorhost::Point3 p{20.0 * i, double(j), 0.0};
            const bool onX = i == 0 || i == 2, onY = j == 0 || j == 2;
            if (onX && onY)
                m.addNode(p, Mesh::On::Vertex, vertices[j == 0 ? (i == 0 ? 0 : 1) : (i == 2 ? 2 : 3)].id, {face});
            else if (onX || onY)
                m.addNode(p, Mesh::On::Edge, edges[j == 0 ? 0 : i == 2 ? 1 : j == 2 ? 2 : 3].id, {face});
            else
                m.addNode(p, Mesh::On::Face, face, {face});
        }
    for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 2; ++i) {
            // Both triangles share the diagonal from lower left to upper right and run
            // counter-clockwise. The first has legs 20 and 1, so its sharp corner is atan(1 / 20),
            // about 2.9 degrees.
            m.addTria(face, at(i, j), at(i + 1, j), at(i + 1, j + 1));
            m.addTria(face, at(i, j), at(i + 1, j + 1), at(i, j + 1));
        }
    return m;
}

}  // namespace

// A test builds a plate, sets the angle targets and the meshing mode, runs the improvement and
// reads its outcome from the element count and the captured log. The mode and the targets are
// separate gates: with meshing mode 3, or with the angle options off, the mesh stays as it is. The
// face must also pass the selection, so faces built without plate() get their meshing method and
// flattening result set by hand.
class TrisImproveTest : public ReportCaptureTest<TriangleMeshTestBase> {
protected:
    void TearDown() override
    {
        // The base clean-up runs first, while the factory still exists; deleting the factory
        // afterwards keeps its state out of the next test.
        ReportCaptureTest::TearDown();
        CFemFactory::deleteInstance();
    }
    // A grid plate of side 2 whose face passes the selection.
    IMeshFace* plate()
    {
        std::vector<IElement*> elements;
        buildGridPlate(2, false, elements);
        IMeshFace* f = face(mesh.model.faces().front().id);
        // Method 1 and a flattening result of 1.0 are both accepted by the selection; methods 5
        // and 9 or a flattening of 0.1 would leave the face out.
        f->setMeshingMethod(1);
        f->setFlatteningResult(1, 1.0);
        return f;
    }
    void targets(double minimum, double maximum)
    {
        // Drops cached thresholds so that the callbacks set next are the ones that answer. Both
        // return true, which switches their option on.
        qorOptionCache::resetQualityThresholds();
        host.meshOptions.on_queryMinTriAngleThreshold = [minimum](double* v) {
            *v = minimum;
            return true;
        };
        host.meshOptions.on_queryMaxTriAngleThreshold = [maximum](double* v) {
            *v = maximum;
            return true;
        };
    }
};

TEST_F(TrisImproveTest, OutsideMeshingModeZeroNothingIsTouched)
{
    IMeshFace* f = plate();
    targets(15, 160);
    // A stretched plate: its triangles fail the targets.
    for (INode* n : nodes) {
        // Stretching x by 20 turns the unit cells into 20 x 1 cells with corners of about 2.9
        // degrees, far below the target of 15. The meshing mode is then the one thing left to stop
        // the run.
        const auto p = n->queryCoordinates();
        n->setCoordinates(p[0] * 20, p[1], 0);
    }
    setMeshingMode(3);
    const int elements = CFeWorkSpace::getInstance()->queryElementCount();
    // Starts at -1 so that the 0 checked below has to come from the call.
    int result = -1;
    EXPECT_NO_THROW(result = qor3dMeshPostProcess::improveTrisMeshEntry(1, &f));
    EXPECT_EQ(result, 0);
    EXPECT_EQ(CFeWorkSpace::getInstance()->queryElementCount(), elements);
    // The centre node stood at x = 1 and was stretched to 20; any smoothing would have shifted it.
    EXPECT_EQ(nodes[4]->queryCoordinates()[0], 20.0);
    // The driver's headings start with this arrow, so its absence shows that no run began.
    EXPECT_EQ(channel1().find("=====>"), std::string::npos);
}

TEST_F(TrisImproveTest, TargetsDecideTheEdgeSplitOperator)
{
    struct Case {
        double minimum, maximum;
        const char* line;
    };
    // The maximum is the same in both rows, so the minimum decides: at 15 edges may be split, at
    // 20 the operator is off. The lines are compared with their line breaks and spaces, so a
    // change to the log format breaks this test.
    const Case cases[] = {
        {15, 160, "\n\n=====> Running with Targets :  Min angle = 15, Max. angle = 160 \n"},
        {20, 160, "\n\n=====> EDGE SPLIT OPERATOR DISABLED; Targets : Min angle = 20, Max. angle = 160 \n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        restart();
        IMeshFace* f = plate();
        targets(c.minimum, c.maximum);
        setMeshingMode(0);
        EXPECT_NO_THROW(qor3dMeshPostProcess::improveTrisMesh(1, &f));
        const std::string log = channel1();
        EXPECT_NE(log.find(c.line), std::string::npos);
        EXPECT_NE(log.find("\n=====> SMOOTHER ALGORITHM : QOR_SMO_2D_VARIATIONAL\n\n"), std::string::npos);
        // The plate's right triangles pass: the first iteration ends the run.
        EXPECT_EQ(log.find("Iteration 1 :"), std::string::npos);
        // 2 x 2 cells with two triangles each. Their 45/45/90 angles meet both sets of targets, so
        // nothing is split.
        EXPECT_EQ(CFeWorkSpace::getInstance()->queryElementCount(), 8);
    }
}

TEST_F(TrisImproveTest, FaceSelection)
{
    struct Case {
        double flattening;
        int method;
        unsigned status;
        bool chosen;
        const char* why;
    };
    // Each later row differs from the plain face in one value, which pins the rejection to that
    // value. The flattening bound is exclusive: 0.2 passes and exactly 0.1 does not.
    const Case cases[] = {
        {0.2, 1, 0, true, "plain face"},        {0.1, 1, 0, false, "flattening exactly 0.1"},
        {0.2, 5, 0, false, "meshing method 5"}, {0.2, 9, 0, false, "meshing method 9"},
        {0.2, 1, 0x200, false, "status 0x200"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        restart();
        IMeshFace* f = plate();
        // These calls replace the accepted values that plate() has just set, so they must come
        // after it.
        f->setFlatteningResult(1, c.flattening);
        f->setMeshingMethod(c.method);
        // A status of 0 means that the face keeps the one it was built with.
        if (c.status)
            f->setMeshFaceStatus(c.status);
        std::vector<IMeshFace*> chosen;
        qor3dMeshPostProcess::collectFacesToImprove(1, &f, chosen);
        EXPECT_EQ(chosen.size(), c.chosen ? 1u : 0u);
    }
}

TEST_F(TrisImproveTest, MinimumAngleHighWaterMark)
{
    IMeshFace* f = plate();
    // The log names the face by its label, so the expected lines are put together from it.
    const std::string id = std::to_string(f->queryLabel());
    struct Case {
        double mark, previous, current;
        bool acceptable;
        double markAfter;
        std::string line;
    };
    // 25 to 22 is a tolerated step of 0.12, but 30 to 22 is a cumulative loss of 8 / 30 = 0.267
    // and is refused. 25 to 19 exceeds both limits, and the step, 6 / 25 = 0.24, is the one
    // reported. Two zero angles have a message of their own, as no relative error can be formed
    // from 0. 26 to 25 passes, with a cumulative loss of 5 / 30 = 0.167.
    const Case cases[] = {
        {30, 25, 22, false, 30,
         "+++++ Face ID " + id +
             " Min Angle Change Unacceptable : from High water mark 30 to 22 - dMinAngCumulativeRelError = 0.266667 \n"},
        {30, 25, 19, false, 30,
         "+++++ Face ID " + id + " Min Angle Change Unacceptable : from 25 to 19 - dMinAngRelError = 0.24 \n"},
        {30, 0, 0, false, 30,
         "+++++ Face ID " + id + " Min Angle Change Unacceptable : from 0 to 0 - both angles too low  \n"},
        {30, 25, 26, true, 30, ""},
        {30, 35, 32, true, 32, ""},
        {30, 26, 25, true, 30, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // A new map for each case keeps a mark raised in one row out of the next.
        qor3dMeshPostProcess::MinAngleHighWaterMarkMap marks;
        marks[f].dMinAngle = c.mark;
        EXPECT_EQ(qor3dMeshPostProcess::checkMinAngleHighWaterMark(f, c.previous, c.current, marks), c.acceptable);
        // A refused change leaves the mark alone. An accepted one raises it only when the current
        // angle is higher: 35 to 32 lifts 30 to 32, the new angle and not the earlier 35, while 26
        // stays under the mark.
        EXPECT_EQ(marks[f].dMinAngle, c.markAfter);
    }
    // Read once after the loop, so it holds the messages of all cases; an accepted change has no
    // line to look for.
    const std::string log = channel1();
    for (const Case& c : cases) {
        if (!c.line.empty()) {
            EXPECT_NE(log.find(c.line), std::string::npos) << c.line;
        }
    }
}

TEST_F(TrisImproveTest, FailingTrianglesWithTheOptionsOff)
{
    ASSERT_TRUE(build(sliverAndEquilateral()));
    IMeshFace* f = face(mesh.model.faces().front().id);
    // No targets are set here, yet the 4 degree triangle is listed and the equilateral one is not,
    // so the listing does not need the options to be on.
    const std::vector<IElement*> listed = qor3dMeshPostProcess::collectFailingTriangles(1, &f);
    ASSERT_EQ(listed.size(), 1u);
    // Compared by pointer: the list holds the face's own element, the first triangle added.
    EXPECT_EQ(listed.front(), tria(0));
}

TEST_F(TrisImproveTest, TrivalentNodesCounted)
{
    plate();
    // On the side-2 plate only the corner nodes (0, 0) and (2, 2) have three
    // element edges, and they have two elements.
    EXPECT_EQ(qor3dMeshPostProcess::countTrivalentNodes(nodes), 0);
}

TEST_F(TrisImproveTest, OptionsOffGiveOnlyTheStatistics)
{
    IMeshFace* f = plate();
    // Clears cached thresholds without installing any callbacks, in contrast to targets().
    qorOptionCache::resetQualityThresholds();
    for (INode* n : nodes) {
        const auto p = n->queryCoordinates();
        // Same stretch as in the mode test, so there are bad triangles to improve and the
        // unchanged count of 8 is not due to a good mesh.
        n->setCoordinates(p[0] * 20, p[1], 0);
    }
    // Mode 0 opens the mode gate and leaves the angle options as the reason why nothing is done.
    setMeshingMode(0);
    EXPECT_NO_THROW(qor3dMeshPostProcess::improveTrisMesh(1, &f));
    EXPECT_EQ(CFeWorkSpace::getInstance()->queryElementCount(), 8);
    EXPECT_EQ(channel1().find("=====>"), std::string::npos);
}

TEST_F(TrisImproveTest, FailingFaceIsSplitThenSmoothed)
{
    ASSERT_TRUE(build(stretchedPlate()));
    IMeshFace* f = face(mesh.model.faces().front().id);
    // The face was built directly, so it needs the two values that plate() would have set to pass
    // the selection.
    f->setMeshingMethod(1);
    f->setFlatteningResult(1, 1.0);
    targets(15, 160);
    setMeshingMode(0);
    // The failing edges are split, the face smoothed in its plane, and the
    // run goes on to a second iteration.
    EXPECT_NO_THROW(qor3dMeshPostProcess::improveTrisMesh(1, &f));
    // The mesh starts with 8 triangles, and a split adds to them, whereas swapping and smoothing
    // would leave the count as it is.
    EXPECT_GT(CFeWorkSpace::getInstance()->queryElementCount(), 8);
    const std::string log = channel1();
    EXPECT_NE(log.find("=====> Running with Targets"), std::string::npos);
    EXPECT_NE(log.find("Iteration 1 :"), std::string::npos);
}

TEST_F(TrisImproveTest, IterationsStopAtTheFirstWithoutSplitsOrAfterFive)
{
    struct Case {
        const char* why;
        std::vector<std::array<double, 2>> outline;  // vertex nodes 0..n-1
        std::vector<std::array<double, 2>> inside;   // face nodes n..
        std::vector<std::array<int, 3>> triangles;
        bool capped;
    };
    // A sharp corner at a vertex keeps failing whatever is split; a
    // rectangle cut once along its diagonal passes after some splits.
    const Case cases[] = {
        {"sharp corner", {{0, 0}, {40, 0}, {40, 3}}, {{30, 1}}, {{0, 1, 3}, {1, 2, 3}, {2, 0, 3}}, true},
        {"long rectangle", {{0, 0}, {5, 0}, {5, 1}, {0, 1}}, {}, {{0, 1, 2}, {0, 2, 3}}, false},
    };
    // The outline of the first case has a corner of atan(3 / 40), about 4.3 degrees, which no
    // split can widen to 15. The rectangle starts at atan(1 / 5), about 11.3 degrees, but its
    // corners are right angles, so better triangles can be found.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        restart();
        Mesh m;
        m.model = qorhost::ReferenceGeometry::planarPolygon(c.outline, 1);
        const int faceId = m.model.faces().front().id;
        // Node k sits on vertex k, and the inner nodes follow, so index 3 in the first case is the
        // point (30, 1).
        for (size_t k = 0; k < c.outline.size(); ++k)
            m.addNode({c.outline[k][0], c.outline[k][1], 0}, Mesh::On::Vertex, m.model.vertices()[k].id, {faceId});
        for (const auto& p : c.inside)
            m.addNode({p[0], p[1], 0}, Mesh::On::Face, faceId, {faceId});
        for (const auto& t : c.triangles)
            m.addTria(faceId, t[0], t[1], t[2]);
        ASSERT_TRUE(build(m));
        IMeshFace* f = face(faceId);
        f->setMeshingMethod(1);
        f->setFlatteningResult(1, 1.0);
        targets(15, 160);
        setMeshingMode(0);
        EXPECT_NO_THROW(qor3dMeshPostProcess::improveTrisMesh(1, &f));
        const std::string log = channel1();
        int iterations = 0;
        // Restarting one character further on finds the next match. The search is case-sensitive,
        // so the closing "STOPPED after 5 iterations" is not counted as one more.
        for (size_t at = log.find("Iteration "); at != std::string::npos; at = log.find("Iteration ", at + 1))
            ++iterations;
        const bool success = log.find("SUCCESS : All elements PASS") != std::string::npos;
        EXPECT_GE(iterations, 1);
        EXPECT_LE(iterations, 5);
        EXPECT_EQ(log.find("get2dLocation"), std::string::npos);
        if (c.capped) {
            EXPECT_EQ(iterations, 5);
            EXPECT_FALSE(success);
        } else {
            // Each logged iteration split something; the next one split
            // nothing and ended the run.
            EXPECT_TRUE(success);
            EXPECT_LT(iterations, 5);
        }
    }
}

// The log says what was done: success only when no face of the list is
// left with triangles outside the targets, otherwise how many faces still
// fail; and how many of the faces given were taken for improvement.
TEST_F(TrisImproveTest, SuccessIsLoggedOnlyWhenNoTriangleFailsTheTargets)
{
    struct Case {
        const char* why;
        bool sharp;  // the sharp-corner face, else the plate of right triangles
        double minimum;
        const char* expected;
        const char* absent;
    };
    // A minimum of 30 leaves swapping alone, 15 also allows splits, and each way has its own
    // closing message. The sharp corner of about 4.3 degrees fails under both; the 45 degree plate
    // passes at 30 and so reports success.
    const Case cases[] = {
        {"sharp corner, swaps only", true, 30, "1 face(s) still hold triangles outside the angle targets", "SUCCESS"},
        {"sharp corner, splits", true, 15, "\t STOPPED after 5 iterations; 1 face(s) still hold triangles", "SUCCESS"},
        {"right triangles, swaps only", false, 30, "\t SUCCESS : All element edges swapped successfully  \n",
         "STOPPED"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        restart();
        IMeshFace* f = nullptr;
        if (c.sharp) {
            Mesh m;
            m.model = qorhost::ReferenceGeometry::planarPolygon({{0, 0}, {40, 0}, {40, 3}}, 1);
            const int faceId = m.model.faces().front().id;
            for (size_t k = 0; k < 3; ++k)
                m.addNode({k == 0 ? 0.0 : 40.0, k == 2 ? 3.0 : 0.0, 0}, Mesh::On::Vertex, m.model.vertices()[k].id,
                          {faceId});
            // Becomes index 3, the node shared by the three triangles.
            m.addNode({30, 1, 0}, Mesh::On::Face, faceId, {faceId});
            m.addTria(faceId, 0, 1, 3);
            m.addTria(faceId, 1, 2, 3);
            m.addTria(faceId, 2, 0, 3);
            ASSERT_TRUE(build(m));
            f = face(faceId);
            f->setMeshingMethod(1);
            f->setFlatteningResult(1, 1.0);
        } else {
            f = plate();
        }
        targets(c.minimum, 160);
        setMeshingMode(0);
        EXPECT_NO_THROW(qor3dMeshPostProcess::improveTrisMesh(1, &f));
        const std::string log = channel1();
        // Counts faces taken for improvement, not faces improved, so it reads 1 of 1 in all three
        // cases.
        EXPECT_NE(log.find("=====> Faces to improve : 1 of 1 \n"), std::string::npos);
        EXPECT_NE(log.find(c.expected), std::string::npos) << log;
        // Guards against a log that reports both outcomes, such as a success line followed by a
        // count of failing faces.
        EXPECT_EQ(log.find(c.absent), std::string::npos) << log;
    }
}
