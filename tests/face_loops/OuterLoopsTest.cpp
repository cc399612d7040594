// The four ways a face chooses the outer loop of a loop family: from the
// loops' tessellation points placed in the triangle map, from the loop
// nodes' (u, v), and from the 3-D perimeter of the loop nodes or of the
// loops' tessellation.
#include <functional>
#include <string>
#include <vector>

#include "AMeshSurface.h"
#include "CMeshLoopFamily.h"
#include "FaceLoopsFixture.h"

using qorhost::ReferenceGeometry;

namespace {

struct Choice {
    const char* name;
    std::function<void(IMeshFace*)> run;
};

// Every variant; the map-based one needs a loaded map only with two loops
// or more.
const std::vector<Choice>& choices()
{
    static const std::vector<Choice> all = {
        {"from2DTesselation", [](IMeshFace* f) { EXPECT_FALSE(f->setOuterLoopFrom2DTesselation()); }},
        {"byArea", [](IMeshFace* f) { f->setOuterLoopByArea(); }},
        {"byPerimeter", [](IMeshFace* f) { f->setOuterLoopByPerimeter(); }},
        {"byTessPerimeter", [](IMeshFace* f) { dynamic_cast<AMeshSurface*>(f)->setOuterLoopByTessPerimeter(); }},
    };
    return all;
}

TEST_F(FaceLoopsTest, AFamilyOfOneLoopGetsThatLoopAsOuterInEveryVariant)
{
    for (const Choice& choice : choices()) {
        SCOPED_TRACE(choice.name);
        restart();
        IMeshFace* face = faceOf(ReferenceGeometry::unitSquare());
        ASSERT_NE(face, nullptr);
        meshLoopEdges(face);
        clearOuterFlags(face);
        choice.run(face);
        EXPECT_EQ(outerLoops(face), std::vector<int>{0});
    }
}

// The plate's 10 x 10 square is outer and its 4 x 4 square the hole,
// whichever of them the host lists first.
TEST_F(FaceLoopsTest, TheSquareIsChosenOuterOnThePlateWithASquareHole)
{
    for (const Choice& choice : choices()) {
        for (bool reversed : {false, true}) {
            SCOPED_TRACE(std::string(choice.name) + (reversed ? " hole listed first" : " square listed first"));
            restart();
            IMeshFace* face = faceOf(ReferenceGeometry::squarePlateWithSquareHole(), reversed);
            ASSERT_NE(face, nullptr);
            ASSERT_EQ(loopsOf(face).size(), 2u);
            meshLoopEdges(face);
            face->setLoadedTriangleMap(facadeMap());
            ASSERT_TRUE(outerLoops(face).empty());
            choice.run(face);
            EXPECT_EQ(outerLoops(face), std::vector<int>{0});
        }
    }
}

TEST_F(FaceLoopsTest, AFamilyWithAnOuterLoopKeepsItExceptByAreaUnderMeshingMethodFive)
{
    for (const Choice& choice : choices()) {
        SCOPED_TRACE(choice.name);
        restart();
        IMeshFace* face = faceOf(ReferenceGeometry::squarePlateWithSquareHole());
        ASSERT_NE(face, nullptr);
        meshLoopEdges(face);
        face->setLoadedTriangleMap(facadeMap());
        for (IMeshLoop* loop : loopsOf(face))
            loop->setOuterLoop(modelLoopOf(loop) == 1 ? 1 : 0);
        choice.run(face);
        EXPECT_EQ(outerLoops(face), std::vector<int>{1});
    }
    // Meshing method 5 chooses by area again in every family.
    restart();
    IMeshFace* face = faceOf(ReferenceGeometry::squarePlateWithSquareHole());
    ASSERT_NE(face, nullptr);
    meshLoopEdges(face);
    for (IMeshLoop* loop : loopsOf(face))
        loop->setOuterLoop(modelLoopOf(loop) == 1 ? 1 : 0);
    face->setMeshingMethod(5);
    face->setOuterLoopByArea();
    EXPECT_EQ(outerLoops(face), std::vector<int>{0});
}

// The map places the hole's points on a 10 x 10 square as well: of equal
// areas the loop the family holds first stays outer.
TEST_F(FaceLoopsTest, OfEqualAreasTheFirstLoopStaysOuter)
{
    for (bool reversed : {false, true}) {
        SCOPED_TRACE(reversed ? "hole listed first" : "square listed first");
        restart();
        IMeshFace* face = faceOf(ReferenceGeometry::squarePlateWithSquareHole(), reversed);
        ASSERT_NE(face, nullptr);
        AreaListMap* map = listMap();
        const std::set<int> hole = loopNodeIds(1);
        for (auto& node : map->nodes)
            if (hole.count(node.id) != 0)
                node.uv = {5.0 + 2.5 * (node.uv[0] - 5.0), 5.0 + 2.5 * (node.uv[1] - 5.0)};
        face->setLoadedTriangleMap(map);
        EXPECT_FALSE(face->setOuterLoopFrom2DTesselation());
        EXPECT_EQ(outerLoops(face), std::vector<int>{reversed ? 1 : 0});
    }
}

// A hole point found twice in the map makes the hole the outer loop,
// however small it is.
TEST_F(FaceLoopsTest, ALoopWithAPointTheMapCannotPlaceOnceBecomesOuter)
{
    for (bool reversed : {false, true}) {
        SCOPED_TRACE(reversed ? "hole listed first" : "square listed first");
        restart();
        IMeshFace* face = faceOf(ReferenceGeometry::squarePlateWithSquareHole(), reversed);
        ASSERT_NE(face, nullptr);
        AreaListMap* map = listMap();
        const std::set<int> hole = loopNodeIds(1);
        for (const auto& node : std::vector<ListTriangleMap::Node>(map->nodes))
            if (node.id == *hole.begin())
                map->nodes.push_back({-5, node.xyz, node.uv});
        face->setLoadedTriangleMap(map);
        EXPECT_FALSE(face->setOuterLoopFrom2DTesselation());
        EXPECT_EQ(outerLoops(face), std::vector<int>{1});
    }
}

TEST_F(FaceLoopsTest, WithoutALoadedMapTheTessellationChoiceFailsAndFlagsNothing)
{
    IMeshFace* face = faceOf(ReferenceGeometry::squarePlateWithSquareHole());
    ASSERT_NE(face, nullptr);
    EXPECT_TRUE(face->setOuterLoopFrom2DTesselation());
    EXPECT_TRUE(outerLoops(face).empty());
}

// A further family without loops is passed over.
TEST_F(FaceLoopsTest, AnEmptySecondFamilyIsPassedOver)
{
    IMeshFace* face = faceOf(ReferenceGeometry::squarePlateWithSquareHole(), true);
    ASSERT_NE(face, nullptr);
    face->addLoopFamily(new CMeshLoopFamily(0, nullptr));
    face->setLoadedTriangleMap(facadeMap());
    EXPECT_FALSE(face->setOuterLoopFrom2DTesselation());
    EXPECT_EQ(outerLoops(face), std::vector<int>{0});
}

}  // namespace
