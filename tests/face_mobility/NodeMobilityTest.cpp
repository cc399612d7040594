// Which faces hold the nodes on them: face categories against the caller's
// list, the short-edge band, and the neighbours that exempt a face.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "../fem/MeshTopologyDoubles.h"
#include "../node_location/LocationDoubles.h"
#include "CUtilMeshFace.h"
#include "MeshGeometryTestBase.h"
#include "qorRunState.h"

using loc_test::Edge;
using loc_test::Face;
using loc_test::makeNode;
using loc_test::Vertex;

namespace {

// The post-process step is held in run state outside the fixture, so it has to be put back after
// each test.
class NodeMobilityTest : public ReferenceHostTestBase {
protected:
    void TearDown() override
    {
        // Also covers a test that ends early with the step still set; otherwise later tests would
        // find every listed face exempt.
        qorRunState::setInPostProcessStep(0);
        ReferenceHostTestBase::TearDown();
    }
};

// A node whose nearest neighbour lies at `gap`.
CNode* nodeWithNeighbourAt(Face& face, double gap)
{
    // Only the node under test belongs to the face. The edge to the second node gives it a
    // shortest edge of exactly the gap.
    CNode* node = makeNode(0.0, 0.0);
    face.own(node);
    topo_test::edgeBetween(node, makeNode(gap, 0.0));
    return node;
}

}  // namespace

TEST_F(NodeMobilityTest, FaceCategoryAgainstTheListDecides)
{
    // The list holds the categories that keep nodes in place, and movable is the expected answer.
    struct Case {
        const char* what;
        std::function<void(Face&)> setUp;
        std::vector<int> list;
        bool movable;
    };
    const auto kind = [](int k) { return [k](Face& f) { f.hostKind = k; }; };
    // The extra change runs after the two flags are set. It is captured by value, so the returned
    // function stays usable once this call has ended.
    const auto meshedFillet = [](std::function<void(Face&)> extra) {
        return [extra](Face& f) {
            f.fillet = true;
            f.meshed = true;
            extra(f);
        };
    };
    // A face is first given one category, which is then looked up in the list. Fillets go by 8,
    // beads by 12 and host-marked faces by 14, and for the last two the host kind alone is not
    // enough. A listed fillet restricts only when it is meshed and something more holds, such as
    // mesher 7 or 13, a ridge curve, fillet mesh kind 0 or host kind 13.
    const Case cases[] = {
        {"kind 3 listed", kind(3), {3}, false},
        {"kind 3 listed later", kind(3), {8, 10, 3}, false},
        {"kind 3 not listed", kind(3), {8, 10, 13, 12, 14}, true},
        {"empty list", kind(3), {}, true},
        {"kinds 4, 5, 6, 11 always restrict", kind(11), {11}, false},
        {"kind 7 never restricts", kind(7), {7}, true},
        {"kind 15 never restricts", kind(15), {15}, true},
        {"unmeshed fillet", [](Face& f) { f.fillet = true; }, {8}, true},
        {"meshed fillet, nothing more", meshedFillet([](Face&) {}), {8}, true},
        {"meshed fillet, mesher 7", meshedFillet([](Face& f) { f.mesherUsed = 7; }), {8}, false},
        {"meshed fillet, mesher 13", meshedFillet([](Face& f) { f.mesherUsed = 13; }), {8}, false},
        {"meshed fillet, mesher 5", meshedFillet([](Face& f) { f.mesherUsed = 5; }), {8}, true},
        {"meshed fillet, ridge curve", meshedFillet([](Face& f) { f.ridgeCurves = 1; }), {8}, false},
        {"meshed fillet, fillet mesh kind 0", meshedFillet([](Face& f) { f.filletMeshKind = 0; }), {8}, false},
        {"meshed fillet, host kind 13", meshedFillet([](Face& f) { f.hostKind = 13; }), {8}, false},
        {"meshed kind 10 with ridge curve",
         [](Face& f) {
             // A ridge curve makes a meshed face of kind 10 restrict, as it does for a meshed
             // fillet.
             f.hostKind = 10;
             f.meshed = true;
             f.ridgeCurves = 2;
         },
         {10},
         false},
        {"host kind 12 without bead flag", kind(12), {12}, true},
        {"bead face", [](Face& f) { f.bead = true; }, {12}, false},
        {"host kind 14 without marker", kind(14), {14}, true},
        {"host marker", [](Face& f) { f.hostMarker = true; }, {14}, false},
        {"fillet with host marker is a fillet",
         [](Face& f) {
             // The fillet flag is looked at before the host marker, so a list with only 14 does
             // not match.
             f.fillet = true;
             f.hostMarker = true;
         },
         {14},
         true},
        {"flange of kind 3 is a flange",
         [](Face& f) {
             // The flange flag outranks the host kind, so the 3 in the list finds no match.
             f.hostKind = 3;
             f.flange = true;
         },
         {3},
         true},
        {"bead of kind 3 is a bead",
         [](Face& f) {
             // This face is looked up as 12, not 3; the bead case above, with 12 in the list, is
             // held.
             f.hostKind = 3;
             f.bead = true;
         },
         {3},
         true},
        {"neighbour marker",
         [](Face& f) {
             // The marker exempts a face whose kind is listed and would otherwise hold its nodes.
             f.hostKind = 3;
             f.neighbourMarker = true;
         },
         {3},
         true},
    };
    for (const Case& c : cases) {
        Face face(1);
        c.setUp(face);
        // The node has no neighbour node, so the short-edge rule of the next test cannot decide
        // any of these cases.
        CNode* node = makeNode(0.0, 0.0);
        face.own(node);
        EXPECT_EQ(CUtilMeshFace::isNodeMovableOnFace(&face, node, static_cast<int>(c.list.size()), c.list.data()),
                  c.movable)
            << c.what;
    }
}

TEST_F(NodeMobilityTest, NearestNeighbourJustShortOfTheTargetSizeLetsTheNodeMove)
{
    const int list[1] = {3};
    struct Case {
        double size;
        double gap;
        bool movable;
    };
    const double tiny = 1.1920928955078125e-7;  // 2^-23
    // The gap divided by the size must lie strictly between 0.85 and 1: 0.86 and 1.8 / 2.0 = 0.9
    // let the node move, 0.85 and 1.0 do not. With the tiny size the ratio is 0.9 as well, but a
    // size that small counts as none, and so does 0, where the ratio could not be formed.
    const Case cases[] = {{1.0, 0.9, true},         {1.0, 0.85, false},       {1.0, 0.5, false},
                          {1.0, 1.0, false},        {1.0, 0.86, true},        {2.0, 1.8, true},
                          {tiny, 0.9 * tiny, false}, {0.0, 0.0, false}};
    for (const Case& c : cases) {
        Face face(1);
        face.hostKind = 3;
        // The face is of a listed kind, so only the gap measured against this size can free the
        // node.
        face.targetSize = c.size;
        CNode* node = nodeWithNeighbourAt(face, c.gap);
        EXPECT_EQ(CUtilMeshFace::isNodeMovableOnFace(&face, node, 1, list), c.movable) << c.size << " " << c.gap;
    }
    // Without neighbours there is no short edge to even out.
    Face face(2);
    face.hostKind = 3;
    face.targetSize = 1.0;
    CNode* lone = makeNode(3.0, 0.0);
    face.own(lone);
    EXPECT_FALSE(CUtilMeshFace::isNodeMovableOnFace(&face, lone, 1, list));
}

TEST_F(NodeMobilityTest, BeadNeighbourAndPostProcessStepExemptARestrictingFace)
{
    Vertex a(11);
    Vertex b(12);
    // The link is set both ways, in the edge's faces and in each face's edges, because the
    // neighbour is found by going from face to edge to face.
    Edge edge(13, &a, &b);
    Face face(1);
    face.hostKind = 3;
    face.edges = {&edge};
    Face other(2);
    other.edges = {&edge};
    edge.faces = {&face, &other};
    CNode* node = makeNode(0.5, 0.0);
    face.own(node);
    const int list[1] = {3};
    // The starting point: the kind is listed and the neighbour is plain, so the node is held. Each
    // change below is undone before the next, so that every exemption is shown on its own.
    EXPECT_FALSE(CUtilMeshFace::isNodeMovableOnFace(&face, node, 1, list));

    other.bead = true;
    EXPECT_TRUE(CUtilMeshFace::isNodeMovableOnFace(&face, node, 1, list));
    other.bead = false;

    qorRunState::setInPostProcessStep(1);
    EXPECT_TRUE(CUtilMeshFace::isNodeMovableOnFace(&face, node, 1, list));
    qorRunState::setInPostProcessStep(0);

    // A fillet beside the face only counts when the caller names the edge.
    other.fillet = true;
    EXPECT_FALSE(CUtilMeshFace::isNodeMovableOnFace(&face, node, 1, list));
    EXPECT_TRUE(CUtilMeshFace::hasRestrictedNeighbour(&face, &edge, nullptr));
}

TEST_F(NodeMobilityTest, RestrictedNeighbourLooksAtTheEdgeElseTheVertex)
{
    // Faces 1 and 2 share edge 13 (vertices 11, 12); the neighbour of each
    // case meets them only at vertex 12 through edge 14.
    Vertex a(11);
    Vertex b(12);
    Vertex c(15);
    Edge shared(13, &a, &b);
    Edge spoke(14, &b, &c);
    // The search around a vertex goes from its edges to their faces, so the vertices must know
    // their edges too.
    a.edges = {&shared};
    b.edges = {&shared, &spoke};
    Face face(1);
    Face across(2);
    face.edges = {&shared};
    across.edges = {&shared};
    shared.faces = {&face, &across};

    EXPECT_FALSE(CUtilMeshFace::hasRestrictedNeighbour(nullptr, &shared, &b));
    // The face across is plain and the spoke edge has no faces yet, so nothing counts.
    EXPECT_FALSE(CUtilMeshFace::hasRestrictedNeighbour(&face, &shared, &b));

    struct Case {
        const char* what;
        std::function<void(Face&)> setUp;
        bool counts;
    };
    // Here the host kind alone is enough for 12 and 14, unlike in the category test, where they
    // need the bead flag or the host marker.
    const Case cases[] = {
        {"fillet", [](Face& f) { f.fillet = true; }, true},
        {"flange", [](Face& f) { f.flange = true; }, true},
        {"kind 3", [](Face& f) { f.hostKind = 3; }, true},
        {"kind 8", [](Face& f) { f.hostKind = 8; }, true},
        {"kind 12", [](Face& f) { f.hostKind = 12; }, true},
        {"kind 13", [](Face& f) { f.hostKind = 13; }, true},
        {"kind 14", [](Face& f) { f.hostKind = 14; }, true},
        {"kind 9", [](Face& f) { f.hostKind = 9; }, false},
        {"kind 15", [](Face& f) { f.hostKind = 15; }, false},
    };
    for (const Case& k : cases) {
        // Reached only through vertex b and the spoke edge, never across an edge of the face
        // itself.
        Face neighbour(4);
        neighbour.edges = {&spoke};
        spoke.faces = {&neighbour};
        k.setUp(neighbour);
        // The vertex is looked at only without an edge; with neither, only
        // adjacency across edges and the marker count.
        EXPECT_EQ(CUtilMeshFace::hasRestrictedNeighbour(&face, nullptr, &b), k.counts) << k.what;
        // Naming an edge rules out the vertex, even when both are given.
        EXPECT_FALSE(CUtilMeshFace::hasRestrictedNeighbour(&face, &shared, &b)) << k.what;
        EXPECT_FALSE(CUtilMeshFace::hasRestrictedNeighbour(&face, nullptr, nullptr)) << k.what;
    }

    // The face itself is skipped around the edge.
    face.fillet = true;
    // The shared edge lists this face as well; without the skip its own fillet flag would answer
    // true.
    EXPECT_FALSE(CUtilMeshFace::hasRestrictedNeighbour(&face, &shared, nullptr));
    face.fillet = false;

    // A bead face across an edge counts, unless the face is a bead itself.
    across.bead = true;
    // With neither edge nor vertex named, the faces across the face's own edges are still searched
    // for beads.
    EXPECT_TRUE(CUtilMeshFace::hasRestrictedNeighbour(&face, nullptr, nullptr));
    face.bead = true;
    EXPECT_FALSE(CUtilMeshFace::hasRestrictedNeighbour(&face, nullptr, nullptr));
    face.bead = false;
    across.bead = false;

    // The bead flags were cleared above, so the marker alone gives the answer here.
    face.neighbourMarker = true;
    EXPECT_TRUE(CUtilMeshFace::hasRestrictedNeighbour(&face, nullptr, nullptr));
}
