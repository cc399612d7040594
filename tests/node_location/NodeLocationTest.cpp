// Finding a node's (u, v) on a mesh face: stored pairs, base and child
// faces, seam clones, node-loop masters and the vertex projection.
#include <gtest/gtest.h>

#include <cfloat>
#include <string>
#include <vector>

#include "LocationDoubles.h"
#include "ReportCaptureTestBase.h"
#include "qorNodeLocation.h"

using namespace loc_test;

namespace {

// The fixture adds one helper to the report capture. Its tests set up faces, edges, vertices and
// nodes by hand, then check both the (u, v) that comes back and how often the face was asked to
// project its boundary.
class NodeLocationTest : public ReportCaptureTestBase {
protected:
    // Files the pair on the node under the face's IMeshGeometry side. A node can hold a pair for
    // each of several faces at once, which the child-face test relies on.
    static void store(INode* node, IMeshFace* face, double u, double v)
    {
        node->setParametricLocation(dynamic_cast<IMeshGeometry*>(face), u, v);
    }
};

}  // namespace

// The pair is stored for the base face alone, so a hit through virtualFace can only come by way of
// its base link. The values come back unchanged, which is why exact comparison holds.
TEST_F(NodeLocationTest, VirtualFaceAnswersTheBaseFacePosition)
{
    Face base(1);
    Face virtualFace(2);
    virtualFace.base = &base;
    CNode* node = makeNode(1.0, 2.0);
    base.own(node);
    store(node, &base, 0.3, 0.4);
    double uv[2] = {0.0, 0.0};
    EXPECT_TRUE(get2dLocation(node, &virtualFace, uv));
    EXPECT_EQ(uv[0], 0.3);
    EXPECT_EQ(uv[1], 0.4);
}

TEST_F(NodeLocationTest, WithoutAPositionTheValuesAreTheLargestDoubleOrLeftAlone)
{
    Face face(1);
    CNode* node = makeNode(1.0, 2.0);
    face.own(node);
    double uv[2] = {0.5, 0.5};
    // The two look-up forms differ on failure. The array form overwrites both values with DBL_MAX,
    // while the UV form further down leaves the caller's 0.5 and 0.6 as they were.
    EXPECT_FALSE(get2dLocation(node, &face, uv));
    EXPECT_EQ(uv[0], 1.7976931348623157e308);
    EXPECT_EQ(uv[1], 1.7976931348623157e308);
    double u = 0.5;
    double v = 0.6;
    EXPECT_FALSE(get2dLocationUV(node, &face, u, v));
    EXPECT_EQ(u, 0.5);
    EXPECT_EQ(v, 0.6);
    // A face node never asks the face to project its boundary.
    EXPECT_EQ(face.projections, 0);
    // A null face is a plain failure and not a crash.
    EXPECT_FALSE(get2dLocation(node, nullptr, uv));
}

TEST_F(NodeLocationTest, VertexNodeIsProjectedWhenItsToleranceIsAboveTheSmallLength)
{
    struct Case {
        double tolerance;
        bool projected;
    };
    // The sign alone does not decide: -0.5 leads to a projection, -1.0 does not. The value
    // 1.1920928955078125e-7 is FLT_EPSILON, and it is still too small to count.
    const Case cases[] = {{-0.5, true}, {0.3, true}, {1.1920928955078125e-7, false}, {0.0, false}, {-1.0, false}};
    for (const Case& c : cases) {
        Face face(1);
        ProjectingMap map;
        face.map = &map;
        Vertex vertex(5);
        vertex.tolerance = c.tolerance;
        CNode* node = makeNode(1.0, 2.0);
        vertex.own(node);
        double uv[2] = {0.0, 0.0};
        // The boundary projection stores nothing, so nothing is found.
        EXPECT_FALSE(get2dLocation(node, &face, uv)) << c.tolerance;
        EXPECT_EQ(face.projections, 1) << c.tolerance;
        // The projected vertex leaves its pair in uv although the look-up answers false. A caller
        // therefore has to read the result and cannot take values other than DBL_MAX as success.
        if (c.projected) {
            EXPECT_EQ(uv[0], 0.25) << c.tolerance;
            EXPECT_EQ(uv[1], 0.75) << c.tolerance;
            EXPECT_EQ(map.lastFlag, 0);
        } else {
            EXPECT_EQ(map.calls, 0) << c.tolerance;
            EXPECT_EQ(uv[0], DBL_MAX) << c.tolerance;
        }
        // The UV form behaves the same way: 9.0 becomes 0.25 when the vertex is projected and
        // stays 9.0 otherwise.
        double u = 9.0;
        double v = 9.0;
        EXPECT_FALSE(get2dLocationUV(node, &face, u, v));
        EXPECT_EQ(u, c.projected ? 0.25 : 9.0) << c.tolerance;
    }
}

TEST_F(NodeLocationTest, ChildFacesAreTriedOnlyWhenThereAreSeveral)
{
    Face face(1);
    Face first(2);
    Face second(3);
    CNode* node = makeNode(1.0, 2.0);
    face.own(node);
    store(node, &second, 0.7, 0.8);
    store(node, &first, 0.1, 0.2);

    // The single child does hold a pair for the node, yet the look-up fails and the child list is
    // not even read.
    face.children = {&first};
    double uv[2] = {0.0, 0.0};
    EXPECT_FALSE(get2dLocation(node, &face, uv));
    EXPECT_EQ(face.childReads, 0);

    // Both children hold a pair now. The answer is that of the child listed first, 0.7 and not
    // 0.1, so the order of the children matters.
    face.children = {&second, &first};
    EXPECT_TRUE(get2dLocation(node, &face, uv));
    EXPECT_EQ(uv[0], 0.7);
    EXPECT_EQ(uv[1], 0.8);
}

TEST_F(NodeLocationTest, EdgeNodeOfANodeLoopFaceTakesItsMastersPosition)
{
    Face face(1);
    face.method = 5;
    Vertex a(1);
    Vertex b(2);
    Edge edge(3, &a, &b);
    CNode* node = makeNode(1.0, 0.0);
    CNode* master = makeNode(1.0, 0.0);
    edge.own(node);
    // The node has no pair of its own, so 0.9 can only be its master's. Because the master
    // answers, the boundary projection is not needed and its count stays 0.
    node->setMasterScarNode(master);
    store(master, &face, 0.9, 0.1);
    double uv[2] = {0.0, 0.0};
    EXPECT_TRUE(get2dLocation(node, &face, uv));
    EXPECT_EQ(uv[0], 0.9);
    EXPECT_EQ(face.projections, 0);

    // Without a master the face projects its boundary nodes first.
    CNode* plain = makeNode(2.0, 0.0);
    edge.own(plain);
    // The hook runs inside the face's projection and files the pair there. The look-up must
    // therefore read the node's stored pairs again after projecting, or it would miss 0.4.
    face.onProject = [&] { store(plain, &face, 0.4, 0.0); };
    EXPECT_TRUE(get2dLocation(plain, &face, uv));
    EXPECT_EQ(face.projections, 1);
    EXPECT_EQ(uv[0], 0.4);
}

TEST_F(NodeLocationTest, SeamNodeAnswersWithItsClonesPositionOnly)
{
    Face face(1);
    Vertex a(1);
    Vertex b(2);
    Edge edge(3, &a, &b);
    CNode* node = makeNode(1.0, 0.0);
    CNode* clone = makeNode(1.0, 0.0);
    edge.own(node);
    // Setting the master also sets the link back: node now answers clone as its slave, and that
    // makes it the seam node here. The assertion guards this, since the rest of the test means
    // nothing without it.
    clone->setMasterScarNode(node);
    ASSERT_EQ(node->querySlaveScarNode(), clone);
    double uv[2] = {0.0, 0.0};
    // The clone has none: nothing else is tried.
    EXPECT_FALSE(get2dLocation(node, &face, uv));
    EXPECT_EQ(face.projections, 0);
    // Once the clone has a pair, the same call succeeds with the clone's u of 1.0, though node
    // itself still has none.
    store(clone, &face, 1.0, 0.5);
    EXPECT_TRUE(get2dLocation(node, &face, uv));
    EXPECT_EQ(uv[0], 1.0);
}

TEST_F(NodeLocationTest, ListOfNodesGivesTwoValuesPerNode)
{
    Face face(1);
    CNode* a = makeNode(0.0, 0.0);
    CNode* b = makeNode(1.0, 0.0);
    face.own(a);
    face.own(b);
    store(a, &face, 0.1, 0.2);
    std::vector<double> out;
    // The list is flat: node i has its u at 2i and its v at 2i + 1. A node without a position
    // still takes its two places, filled with DBL_MAX, so the indexes stay in step with the input.
    get2dLocations(out, {a, b}, &face);
    ASSERT_EQ(out.size(), 4u);
    EXPECT_EQ(out[0], 0.1);
    EXPECT_EQ(out[1], 0.2);
    EXPECT_EQ(out[2], DBL_MAX);
    EXPECT_EQ(out[3], DBL_MAX);
}

// A face whose boundary projection places nothing: each single look-up of an
// edge node asks for the projection again, but a scan over many nodes (a
// list, a loop's points) asks once, so a failing face costs one projection
// per scan and not one per node.
TEST_F(NodeLocationTest, ScanOverEdgeNodesProjectsTheBoundaryOnce)
{
    Face face(1);
    Vertex a(1);
    Vertex b(2);
    Edge edge(3, &a, &b);
    std::vector<INode*> nodes;
    for (int i = 0; i < 50; ++i) {
        CNode* node = makeNode(0.02 * i, 0.0);
        edge.own(node);
        nodes.push_back(node);
    }
    // Neither look-up leaves a trace the next one could use, so two failures cost two projections.
    double uv[2] = {0.0, 0.0};
    EXPECT_FALSE(get2dLocation(nodes[0], &face, uv));
    EXPECT_FALSE(get2dLocation(nodes[1], &face, uv));
    EXPECT_EQ(face.projections, 2);

    face.projections = 0;
    std::vector<double> out;
    get2dLocations(out, nodes, &face);
    EXPECT_EQ(face.projections, 1);
    // Index 98 is the u of the last node, 2 * 49, so the failure is reported right to the end of
    // the list and not just for the node that caused the projection.
    EXPECT_EQ(out[98], DBL_MAX);

    // A projection that places the nodes serves the whole scan.
    face.projections = 0;
    // One projection files the pairs of all 50 nodes, as a face does when its boundary projection
    // works.
    face.onProject = [&] {
        for (size_t i = 0; i < nodes.size(); ++i)
            store(nodes[i], &face, 0.02 * static_cast<double>(i), 0.5);
    };
    qorNodeLocationScan scan(&face);
    for (size_t i = 0; i < nodes.size(); ++i) {
        double u = -1.0, v = -1.0;
        EXPECT_TRUE(scan.get2dLocationUV(nodes[i], u, v));
        EXPECT_EQ(u, 0.02 * static_cast<double>(i));
        EXPECT_EQ(v, 0.5);
    }
    EXPECT_EQ(face.projections, 1);
}

// On a periodic face the seam node takes whichever of its own and its
// clone's positions lies nearer the neighbour; a tie keeps its own.
TEST_F(NodeLocationTest, PeriodicSeamNodeTakesTheSideOfItsNeighbour)
{
    struct Case {
        double neighbourU;
        double expectedU;
    };
    // All v are 0.5, so u decides. For 0.9 the node's own 0.0 is 0.9 away and the clone's 1.0 only
    // 0.1, giving 1.0. For 0.1 it is the other way round. For 0.5 both are 0.5 away and the node's
    // own 0.0 stays.
    const Case cases[] = {{0.9, 1.0}, {0.1, 0.0}, {0.5, 0.0}};
    for (const Case& c : cases) {
        Face face(1);
        face.periodic = true;
        Vertex a(1);
        Vertex b(2);
        Edge edge(3, &a, &b);
        CNode* node = makeNode(1.0, 0.0);
        CNode* clone = makeNode(1.0, 0.0);
        CNode* neighbour = makeNode(0.0, 0.0);
        edge.own(node);
        face.own(neighbour);
        clone->setMasterScarNode(node);
        store(node, &face, 0.0, 0.5);
        store(clone, &face, 1.0, 0.5);
        store(neighbour, &face, c.neighbourU, 0.5);
        double uv[2] = {0.0, 0.0};
        EXPECT_TRUE(get2dLocationNearNode(node, neighbour, &face, uv)) << c.neighbourU;
        EXPECT_EQ(uv[0], c.expectedU) << c.neighbourU;
        // Without a neighbour the node keeps its own position.
        EXPECT_TRUE(get2dLocationNearNode(node, nullptr, &face, uv));
        EXPECT_EQ(uv[0], 0.0);
    }
}

TEST_F(NodeLocationTest, OffTheSeamANodeOnANonPeriodicFaceTakesItsClonesPosition)
{
    Face face(1);
    face.label = 42;
    Vertex a(1);
    Vertex b(2);
    Edge edge(3, &a, &b);
    CNode* node = makeNode(1.0, 2.0, 3.0);
    CNode* clone = makeNode(1.0, 2.0, 3.0);
    edge.own(node);
    clone->setMasterScarNode(node);
    // Node and clone both hold a pair, so the result shows which one is preferred and not merely
    // which one exists.
    store(node, &face, 0.0, 0.5);
    store(clone, &face, 1.0, 0.5);
    double uv[2] = {0.0, 0.0};
    EXPECT_TRUE(get2dLocationNearNode(node, nullptr, &face, uv));
    EXPECT_EQ(uv[0], 1.0);

    // On the seam master edge the node keeps its own.
    edge.seamMaster = true;
    EXPECT_TRUE(get2dLocationNearNode(node, nullptr, &face, uv));
    EXPECT_EQ(uv[0], 0.0);
}

TEST_F(NodeLocationTest, FailureWritesOneLineNamingNodeAndFace)
{
    Face face(1);
    face.label = 42;
    CNode* node = makeNode(1.0, 2.0, 3.0);
    face.own(node);
    double uv[2] = {0.0, 0.0};
    EXPECT_FALSE(get2dLocationNearNode(node, nullptr, &face, uv));
    // The null face fails too but writes no line, which the last check confirms.
    EXPECT_FALSE(get2dLocationNearNode(node, nullptr, nullptr, uv));
    const std::string text = channel1();
    // The uv in the line is the DBL_MAX pair of the failed look-up, printed with six significant
    // digits.
    const std::string expected = "\t FAILED : get2dLocation node " + std::to_string(node->queryId()) +
                                 ", xyz_3d: (1,2,3) uv_2d :(1.79769e+308,1.79769e+308), FaceID 42 \n";
    EXPECT_NE(text.find(expected), std::string::npos) << text;
    // The search starts behind the expected line, so a second report from either call would be
    // found.
    EXPECT_EQ(text.find("FAILED", text.find(expected) + expected.size()), std::string::npos);
}
