// The skew and distortion smoothing pass over faces: its gates, the angle
// limit it hands on, the records it builds and the coordinates it writes
// back.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "TriQuadFixture.h"
#include "qorRunState.h"

namespace triquad_test {
namespace {

// Tests set host options, build a mesh, run the pass and compare node coordinates or the captured
// log. The base fixture has already opened the quality gates and set meshing mode 3, so a test
// states only what differs. Table tests call restart() before each case, which replaces the host
// and so discards the callbacks of the case before.
class SkewSmoothFaces : public TriQuadTest {
protected:
    // A 2 x 2 plate of unit quads: corner nodes on the plate's vertices,
    // the other boundary nodes on its edges, the centre node (index 4) on
    // the face, or on the first edge with centreOnEdge.
    void buildPlate(bool centreOnEdge = false, Point centre = {1, 1, 0})
    {
        Mesh m;
        m.model = qorhost::ReferenceGeometry::planarPolygon({{0, 0}, {2, 0}, {2, 2}, {0, 2}}, 2);
        faceId = m.model.faces().front().id;
        const auto& vertices = m.model.vertices();
        const auto& edges = m.model.edges();
        for (int j = 0; j <= 2; ++j)
            for (int i = 0; i <= 2; ++i) {
                // Nodes are added row by row from the bottom, so node (i, j) has index 3 * j + i
                // and the centre (1, 1) is index 4.
                const qorhost::Point3 p{double(i), double(j), 0.0};
                const bool onX = i != 1, onY = j != 1;
                if (onX && onY) {
                    // Vertices follow the outline counter-clockwise from the origin: (0, 0) is 0,
                    // (2, 0) is 1, (2, 2) is 2 and (0, 2) is 3.
                    const size_t corner = j == 0 ? (i == 0 ? 0 : 1) : (i == 2 ? 2 : 3);
                    m.addNode(p, Mesh::On::Vertex, vertices[corner].id, {faceId});
                } else if (onX || onY) {
                    // Edges are taken as bottom 0, right 1, top 2, left 3. Corners were handled
                    // above, so one test per side is enough: node (2, 1) fails j == 0, meets i ==
                    // 2 and gets edge 1.
                    const size_t e = j == 0 ? 0 : i == 2 ? 1 : j == 2 ? 2 : 3;
                    m.addNode(p, Mesh::On::Edge, edges[e].id, {faceId});
                } else if (centreOnEdge) {
                    // Only the node's classification changes; its coordinates stay in the middle
                    // of the plate, although edge 0 is the bottom side.
                    m.addNode({centre[0], centre[1], centre[2]}, Mesh::On::Edge, edges[0].id, {faceId});
                } else {
                    m.addNode({centre[0], centre[1], centre[2]}, Mesh::On::Face, faceId, {faceId});
                }
            }
        ASSERT_TRUE(build(m));
        // Corners run counter-clockwise. Node 4 is in all four cells, so moving the centre changes
        // the shape of each quad.
        const int cells[4][4] = {{0, 1, 4, 3}, {1, 2, 5, 4}, {3, 4, 7, 6}, {4, 5, 8, 7}};
        for (const auto& c : cells) {
            INode* corners[4] = {node(c[0]), node(c[1]), node(c[2]), node(c[3])};
            // Quads are added after build(), since they are made from the nodes and the face that
            // it creates.
            IElement* quad = meshFace()->addQuad(corners, false);
            ASSERT_NE(quad, nullptr);
            quadElements.push_back(quad);
        }
    }
    int run(double limit, bool skewMode)
    {
        IMeshFace* faces[1] = {meshFace()};
        return qor3dMeshPostProcess::skewDistortionSmoothFaces(1, faces, limit, skewMode);
    }
    // The order is that of nodes, so two snapshots can be compared index by index.
    std::vector<Point> positions()
    {
        std::vector<Point> out;
        for (INode* n : nodes) {
            Point p{};
            n->queryCoordinates(p.data());
            out.push_back(p);
        }
        return out;
    }
};

TEST_F(SkewSmoothFaces, ClosedGatesAndOtherModesMoveNothing)
{
    struct Case {
        const char* name;
        std::function<void(qorhost::ReferenceHost&)> setUp;
        bool skewMode;
        int expected;
    };
    // Wraps the fixture's template so that the generic lambdas in the table can switch on any
    // threshold by its member.
    auto on = [](auto& member, double v) { TriQuadTest::enable(member, v); };
    // Each row closes one gate and leaves the others open. The skew threshold must not start
    // distortion mode, nor the Jacobian ratio threshold skew mode. Meshing mode 0 is the one row
    // that returns 1 instead of 0.
    const std::vector<Case> cases = {
        {"quality checks off", [&](auto& h) { h.meshOptions.on_queryQualityChecks = [] { return false; }; on(h.meshOptions.on_queryJacobianRatioThreshold, 0.9); }, false, 0},
        {"quality correction off", [&](auto& h) { h.meshOptions.on_queryQualityCorrection = [] { return false; }; on(h.meshOptions.on_queryJacobianRatioThreshold, 0.9); }, false, 0},
        {"no option in distortion mode", [&](auto& h) { on(h.meshOptions.on_queryQuadSkewThreshold, 45); }, false, 0},
        {"no option in skew mode", [&](auto& h) { on(h.meshOptions.on_queryJacobianRatioThreshold, 0.9); }, true, 0},
        {"quadratic elements", [&](auto& h) { h.meshOptions.on_queryElementOrder = [] { return 2; }; on(h.meshOptions.on_queryJacobianRatioThreshold, 0.9); }, false, 0},
        {"meshing mode 0", [&](auto& h) { on(h.meshOptions.on_queryMaxQuadAngleThreshold, 150); qorMeshToolFactory::getInstance()->setMeshingMode(0); }, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        // The centre sits far from (1, 1), so the quads are badly shaped and a pass that ran
        // despite its gate would have something to move.
        buildPlate(false, {1.8, 1.8, 0});
        // Has to follow restart(), which installs a new host and would wipe the settings of the
        // case.
        c.setUp(host);
        const std::vector<Point> before = positions();
        EXPECT_EQ(run(0.45, c.skewMode), c.expected);
        // Compared exactly: a closed gate must not write coordinates back at all, not even with
        // rounding.
        EXPECT_EQ(positions(), before);
        EXPECT_EQ(channel1().find("SMOOTHING RESULT"), std::string::npos);
    }
}

TEST_F(SkewSmoothFaces, SkewOptionAboveFortyFiveBecomesItsComplement)
{
    // One parallelogram of skew angle 40 degrees.
    const double c = std::cos(40.0 * M_PI / 180.0), s = std::sin(40.0 * M_PI / 180.0);
    // An option above 45 becomes 90 minus itself, and the element fails when its 40 degrees lie
    // below the result. 60 gives 30, 51 gives 39 and 70 gives 20, which all pass; 48 gives 42,
    // which fails like a plain 42. 45 is its own complement.
    const std::vector<std::pair<double, bool>> cases = {
        {60, false}, {51, false}, {70, false}, {30, false}, {42, true}, {45, true}, {48, true},
    };
    for (const auto& [option, fails] : cases) {
        SCOPED_TRACE(option);
        restart();
        enable(host.meshOptions.on_queryQuadSkewThreshold, option);
        // All four sides have length 1, and the corner at the origin has the 40 degrees.
        buildFlat({{0, 0, 0}, {1, 0, 0}, {1 + c, s, 0}, {c, s, 0}}, {}, {{0, 1, 2, 3}});
        EXPECT_EQ(run(0.45, true), 0);
        const std::string log = channel1();
        EXPECT_NE(log.find("SKEW SMOOTHING RESULT"), std::string::npos);
        // The message is printed when nothing fails, so its absence has to match the fails column.
        EXPECT_EQ(log.find("No elements fail Skew") == std::string::npos, fails);
    }
}

TEST_F(SkewSmoothFaces, NodeKindsFollowTheirTestsInOrder)
{
    enum Setting { kPlain, kFlaggedElement, kMesherFour, kCentreOnEdge };
    struct Case {
        const char* name;
        Setting setting;
        int boundaryKind, centreKind;
    };
    // boundaryKind is expected for the eight outer nodes and centreKind for index 4. The flag
    // overrides both for the nodes of its element, while mesher 4 gives all nine nodes the same
    // kind.
    const std::vector<Case> cases = {
        {"free element edges", kPlain, 10, 0},
        {"element with flag bit 4: its nodes may not move", kFlaggedElement, 10, 12},
        {"face of mesher 4", kMesherFour, 11, 11},
        {"centre on an edge", kCentreOnEdge, 10, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        // The element size of 1.5 reported here leads to the 0.3 expected below, one fifth of it.
        host.meshFace.on_queryElementSize = [](int, double* out) {
            if (out)
                *out = 1.5;
            return 0;
        };
        buildPlate(c.setting == kCentreOnEdge);
        // The last two cases let nodes on free edges move. Their boundary nodes still get 11 and
        // 10, so neither result depends on that setting being off.
        if (c.setting != kPlain && c.setting != kFlaggedElement)
            qorRunState::setAllowMoveFreeEdgeNodes(1);
        if (c.setting == kFlaggedElement)
            quadElements[3]->setFlag4();
        if (c.setting == kMesherFour)
            meshFace()->setMesherUsed(4);
        IMeshFace* faces[1] = {meshFace()};
        std::vector<SmoothNodeRecord> nodeRecords;
        std::vector<SmoothElementRecord> elementRecords;
        std::vector<INode*> recordNodes;
        // An impossible start value, so the check below shows that the call wrote the size.
        double size = -1.0;
        qor3dMeshPostProcess::collectSkewSmoothRecords(1, faces, nodeRecords, elementRecords, recordNodes, &size);
        EXPECT_DOUBLE_EQ(size, 0.3);
        ASSERT_EQ(nodeRecords.size(), 9u);
        ASSERT_EQ(recordNodes.size(), 9u);
        for (size_t i = 0; i < nodeRecords.size(); ++i) {
            // Strictly rising ids also mean that no node is recorded twice: the four quads name 16
            // corners, which come down to 9 records.
            if (i > 0)
                EXPECT_LT(nodeRecords[i - 1].id, nodeRecords[i].id);
            // recordNodes runs parallel to nodeRecords; this pairing is what links a record to its
            // node.
            EXPECT_EQ(recordNodes[i]->queryId(), nodeRecords[i].id);
            const int index = indexOf(recordNodes[i]);
            // The flagged element is the last cell (nodes 4, 5, 7, 8).
            const bool onFlagged = c.setting == kFlaggedElement && (index == 5 || index == 7 || index == 8);
            // The centre is tested first and takes its kind from the table, 12 in the flagged
            // case. There, nodes 5, 7 and 8 get 12 as well, and nodes 0, 1, 2, 3 and 6 keep 10.
            EXPECT_EQ(nodeRecords[i].kind, index == 4 ? c.centreKind : onFlagged ? 12 : c.boundaryKind) << index;
        }
        ASSERT_EQ(elementRecords.size(), 4u);
        for (size_t i = 0; i < elementRecords.size(); ++i) {
            // Element records keep the order in which the quads were added, and their node ids
            // keep the corner order of the element.
            EXPECT_EQ(elementRecords[i].id, quadElements[i]->queryId());
            EXPECT_EQ(elementRecords[i].count, 4);
            INode* k[4] = {};
            quadElements[i]->queryKeyNodes(k);
            for (int j = 0; j < 4; ++j)
                EXPECT_EQ(elementRecords[i].nodes[j], k[j]->queryId());
        }
    }
}

TEST_F(SkewSmoothFaces, FrozenFaceGivesNoRecordsAndSizeZero)
{
    host.meshFace.on_isFaceFrozen = [](int) { return true; };
    buildPlate();
    IMeshFace* faces[1] = {meshFace()};
    // The vectors start with two entries each, so finding them empty shows that the call clears
    // old contents even when it collects nothing.
    std::vector<SmoothNodeRecord> nodeRecords(2);
    std::vector<SmoothElementRecord> elementRecords(2);
    std::vector<INode*> recordNodes(2);
    double size = -1.0;
    qor3dMeshPostProcess::collectSkewSmoothRecords(1, faces, nodeRecords, elementRecords, recordNodes, &size);
    EXPECT_TRUE(nodeRecords.empty());
    EXPECT_TRUE(elementRecords.empty());
    EXPECT_TRUE(recordNodes.empty());
    EXPECT_EQ(size, 0.0);
    // The distortion option is switched on so that the option gate is not what ends the run.
    enable(host.meshOptions.on_queryJacobianRatioThreshold, 0.9);
    const std::vector<Point> before = positions();
    run(0.45, false);
    EXPECT_EQ(positions(), before);
}

TEST_F(SkewSmoothFaces, DistortionSmoothingMovesTheFreeCentreBack)
{
    enable(host.meshOptions.on_queryJacobianRatioThreshold, 0.9);
    host.meshFace.on_queryElementSize = [](int, double* out) {
        if (out)
            *out = 1.0;
        return 0;
    };
    // The centre starts 0.45 and 0.35 off the middle, a distance of about 0.57.
    buildPlate(false, {1.45, 1.35, 0});
    const std::vector<Point> before = positions();
    EXPECT_EQ(run(0.45, false), 0);
    const std::vector<Point> after = positions();
    for (size_t i = 0; i < after.size(); ++i)
        if (i != 4)
            EXPECT_EQ(after[i], before[i]) << i;
    // Asks for a centre closer to (1, 1) than before, not for an exact return, since smoothing may
    // stop once the elements pass.
    EXPECT_LT(std::hypot(after[4][0] - 1.0, after[4][1] - 1.0), std::hypot(0.45, 0.35));
    const std::string log = channel1();
    EXPECT_NE(log.find("Number of elements failing Distortion after smoothing  =0"), std::string::npos) << log;
}

}  // namespace
}  // namespace triquad_test
