// The final 2-D mesh check of a face and the repair of flipped triangles.
#include <functional>
#include <string>
#include <vector>

#include "CFeWorkSpace.h"
#include "FaceValidityFixture.h"

namespace {

std::string invalidLine(int label) { return " ^^^^^ Face " + std::to_string(label) + " - Final 2D mesh is invalid ^^^^^ \n"; }
std::string successLine(int label) { return " \t ++++++ fix2dMesh Successful - Face ID " + std::to_string(label) + " ++++++ \n"; }
std::string failedLine(int label) { return " \t ------ fix2dMesh Failed - Face ID " + std::to_string(label) + " ++++++ \n"; }
std::string collapseLine(int label)
{
    return " \t ++++++ fix2dMesh (edge collapse) Successful - Face ID " + std::to_string(label) + " ++++++ \n";
}
std::string skippingLine(int label)
{
    return " \t ++++++ skipping fix2dMesh NYI to handle quad elements - Face ID " + std::to_string(label) + " ++++++ \n";
}

}  // namespace

class FaceValidityTest : public FaceMeshTest {};

TEST_F(FaceValidityTest, OrientationInTheParameterPlaneDecides)
{
    // Extra face nodes away from the fan (inside the hexagon of radius 2):
    // three on a line, four on a line, and the corners of a small square.
    const std::vector<std::array<double, 2>> extra = {{1.5, 0.0}, {1.6, 0.0}, {1.7, 0.0},                  // 0..2
                                                      {-1.5, 0.0}, {-1.4, 0.0}, {-1.3, 0.0}, {-1.2, 0.0},  // 3..6
                                                      {-0.3, -1.5}, {0.3, -1.5}, {0.3, -1.2}, {-0.3, -1.2}};  // 7..10
    struct Case {
        const char* name;
        std::set<int> clockwise;
        std::function<void(int)> add;  // elements over the extra nodes (first index)
        bool valid;
    };
    const Case cases[] = {
        {"counter-clockwise fan", {}, nullptr, true},
        {"one clockwise triangle", {2}, nullptr, false},
        {"zero-area triangle", {},
         [this](int e) {
             INode* corners[3] = {node(e), node(e + 1), node(e + 2)};
             ASSERT_NE(theFace()->addTria(corners, false), nullptr);
         },
         true},
        {"zero-area quadrilateral", {}, [this](int e) { quad(e + 3, e + 4, e + 5, e + 6); }, false},
        {"counter-clockwise quadrilateral", {}, [this](int e) { quad(e + 7, e + 8, e + 9, e + 10); },
         true},
        {"clockwise quadrilateral", {}, [this](int e) { quad(e + 7, e + 10, e + 9, e + 8); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        Mesh m = fan(false, c.clockwise);
        const int e = addFaceNodes(m, extra);
        ASSERT_TRUE(build(m));
        if (c.add)
            c.add(e);
        IMeshFace* f = theFace();
        EXPECT_EQ(CUtilMeshFace::isFinal2DMeshValid(f, false), c.valid);
        EXPECT_FALSE(has(channel1(), invalidLine(f->queryLabel())));
        EXPECT_EQ(CUtilMeshFace::isFinal2DMeshValid(f, true), c.valid);
        EXPECT_EQ(has(channel1(), invalidLine(f->queryLabel())), !c.valid);
        EXPECT_TRUE(warningCodes().empty());
    }
}

TEST_F(FaceValidityTest, SecondOrderMeshesAreValidAtOnceAndLeftAloneByTheRepair)
{
    ASSERT_TRUE(build(fan(false, {2})));
    for (IElement* e : elements())
        raiseToSecondOrder(e);
    IMeshFace* f = theFace();
    EXPECT_TRUE(CUtilMeshFace::isFinal2DMeshValid(f, true));
    // The repair's buffers hold first-order elements: six-node triangles
    // are passed over.
    EXPECT_TRUE(CUtilMeshFace::fix2dMesh(f));
    const std::string log = channel1();
    EXPECT_FALSE(has(log, invalidLine(f->queryLabel())));
    EXPECT_TRUE(has(log, successLine(f->queryLabel())));
    EXPECT_EQ(f->queryNumElements(), 6);
}

TEST_F(FaceValidityTest, ANodeMissingFromTheDatabaseMakesTheMeshInvalid)
{
    ASSERT_TRUE(build(fan(false, {})));
    IMeshFace* f = theFace();
    CFeWorkSpace* database = CFeWorkSpace::getInstance();
    INode* centre = node(0);
    database->removeNode(centre->queryId());
    EXPECT_FALSE(CUtilMeshFace::isFinal2DMeshValid(f, true));
    database->addNode(centre);
    ASSERT_EQ(host.errorHandler.warnings.size(), 1u);
    EXPECT_EQ(host.errorHandler.warnings[0].code, 15);
    EXPECT_EQ(host.errorHandler.warnings[0].entityKind, 1);
    EXPECT_TRUE(has(channel1(), invalidLine(f->queryLabel())));
}

TEST_F(FaceValidityTest, FaceWithoutElementsIsValidAndNeedsNoRepair)
{
    Mesh m = fan(false, {});
    m.trias.clear();
    ASSERT_TRUE(build(m));
    EXPECT_TRUE(CUtilMeshFace::isFinal2DMeshValid(theFace(), true));
    EXPECT_TRUE(CUtilMeshFace::fix2dMesh(theFace()));
    EXPECT_EQ(channel1(), "");
}

TEST_F(FaceValidityTest, OneFlippedTriangleIsRepairedBySwappingItsEdges)
{
    // Node C was pushed across the edge A-B into the neighbour (B, A, D):
    // (A, B, C) turns clockwise and overlaps it.  Swapping A-B untangles the
    // pair; the flipped triangle's other edges, made anew by the swap, are
    // tried after it (and refused: they bound the mesh).  Each order of the
    // flipped triangle's corners puts the shared edge at another place
    // among the three tried.
    for (int rotation = 0; rotation < 3; ++rotation) {
        SCOPED_TRACE(rotation);
        restart();
        Mesh m = Mesh::fanOfSix(false);
        m.trias.clear();
        const int face = m.model.faces().front().id;
        enum { A, B, C, D };
        const int n = addFaceNodes(m, {{-1.0, 0.0}, {1.0, 0.0}, {0.0, -0.3}, {0.0, -1.2}});
        const int flipped[3] = {n + A, n + B, n + C};
        m.addTria(face, flipped[rotation], flipped[(rotation + 1) % 3], flipped[(rotation + 2) % 3]);
        m.addTria(face, n + B, n + A, n + D);
        ASSERT_TRUE(build(m));
        IMeshFace* f = theFace();
        ASSERT_FALSE(CUtilMeshFace::isFinal2DMeshValid(f, false));
        EXPECT_TRUE(CUtilMeshFace::fix2dMesh(f));
        EXPECT_TRUE(has(channel1(), successLine(f->queryLabel())));
        EXPECT_EQ(f->queryNumElements(), 2);
        EXPECT_EQ(edgeBetween(n + A, n + B), nullptr);
        EXPECT_NE(edgeBetween(n + C, n + D), nullptr);
        EXPECT_TRUE(CUtilMeshFace::isFinal2DMeshValid(f, false));
    }
}

TEST_F(FaceValidityTest, TwoFlippedNeighboursCollapseOntoTheirVertexNode)
{
    // The ring nodes lie on the hexagon's vertices, the centre inside: the
    // edge the two flipped triangles share collapses onto ring node 2.
    ASSERT_TRUE(build(fan(true, {1, 2})));
    IMeshFace* f = theFace();
    const int centreId = node(0)->queryId();
    EXPECT_TRUE(CUtilMeshFace::fix2dMesh(f));
    const std::string log = channel1();
    const size_t collapse = at(log, collapseLine(f->queryLabel()));
    ASSERT_NE(collapse, std::string::npos);
    EXPECT_GT(at(log, successLine(f->queryLabel())), collapse);
    EXPECT_EQ(CFeWorkSpace::getInstance()->findNode(centreId), nullptr);
    EXPECT_EQ(f->queryNumElements(), 4);
    EXPECT_TRUE(CUtilMeshFace::isFinal2DMeshValid(f, false));
}

TEST_F(FaceValidityTest, TwoFlippedTrianglesWithoutACommonEdgeAreNotRepaired)
{
    ASSERT_TRUE(build(fan(true, {0, 3})));
    IMeshFace* f = theFace();
    EXPECT_FALSE(CUtilMeshFace::fix2dMesh(f));
    const std::string log = channel1();
    EXPECT_TRUE(has(log, failedLine(f->queryLabel())));
    EXPECT_FALSE(has(log, "edge collapse"));
    EXPECT_EQ(f->queryNumElements(), 6);
}

TEST_F(FaceValidityTest, RepairStopsAtTheFirstQuadrilateral)
{
    // The first quadrilateral's line ends the repair, which changes nothing
    // and writes no final line; the answer is whether it is inverted.
    for (bool clockwiseQuad : {false, true}) {
        SCOPED_TRACE(clockwiseQuad ? "clockwise quadrilateral" : "counter-clockwise quadrilateral");
        restart();
        Mesh m = fan(false, {});
        const int e = addFaceNodes(m, {{-0.3, -1.5}, {0.3, -1.5}, {0.3, -1.2}, {-0.3, -1.2}});
        ASSERT_TRUE(build(m));
        if (clockwiseQuad)
            quad(e, e + 3, e + 2, e + 1);
        else
            quad(e, e + 1, e + 2, e + 3);
        IMeshFace* f = theFace();
        EXPECT_EQ(CUtilMeshFace::fix2dMesh(f), !clockwiseQuad);
        const std::string log = channel1();
        EXPECT_TRUE(has(log, skippingLine(f->queryLabel())));
        EXPECT_FALSE(has(log, "fix2dMesh Successful"));
        EXPECT_FALSE(has(log, "fix2dMesh Failed"));
        EXPECT_EQ(f->queryNumElements(), 7);
    }
}
