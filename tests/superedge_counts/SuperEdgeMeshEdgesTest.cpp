// Meshing the members of a super edge with the curve mesher: success marks
// the side meshed; a member that fails gives 45 and one the curve mesher
// cannot mesh yet gives 3, never a quiet success.
#include "SuperEdgeCountsFixture.h"

using namespace counts_test;

TEST_F(SuperEdgeCountsTest, MeshEdgesMeshesEveryMemberAndMarksTheSide)
{
    host.meshOptions.on_querySizeControlOption = [] { return 1; };
    useStations({0.0, 1.0, 2.0});
    CSuperMeshEdge* s = side({201, 202});
    for (int id : {201, 202}) {
        edge(id)->setElementSize(0.25);
        int four = 4;
        edge(id)->raiseIntervals(&four);
    }
    s->setIntervalSum(8);
    EXPECT_EQ(s->meshEdges(true), 0);
    EXPECT_TRUE(s->isMeshed());
    EXPECT_EQ(s->queryIntervalSum(), 0);
    EXPECT_TRUE(edge(201)->isFrozenDataLoaded());
    EXPECT_TRUE(edge(202)->isFrozenDataLoaded());
    EXPECT_EQ(edge(201)->queryNumNodes(), 5);
    // Meshed members count by their nodes.
    EXPECT_EQ(s->queryIntervalStatus(true), 1);
    EXPECT_EQ(s->computeIntervalSum(), 8);

    EXPECT_EQ(s->deleteEdgeMeshes(true), 0);
    EXPECT_FALSE(edge(201)->isFrozenDataLoaded());
    EXPECT_FALSE(edge(202)->isFrozenDataLoaded());
}

TEST_F(SuperEdgeCountsTest, AFailingMemberGives45AndEarlierMembersKeepTheirMesh)
{
    host.meshOptions.on_querySizeControlOption = [] { return 1; };
    useStations({0.0, 1.0});
    edge(201)->setElementSize(0.25);
    int four = 4;
    edge(201)->raiseIntervals(&four);
    FakeEdge failing(9001);
    failing.meshedAnswer = []() -> bool { throw 7; };
    CSuperMeshEdge* s = sideOf({edge(201), &failing});
    s->setIntervalSum(5);
    EXPECT_EQ(s->meshEdges(true), 45);
    EXPECT_FALSE(s->isMeshed());
    EXPECT_EQ(s->queryIntervalSum(), 0);
    EXPECT_TRUE(edge(201)->isFrozenDataLoaded());
}

TEST_F(SuperEdgeCountsTest, AMemberTheCurveMesherCannotMeshYetGives3)
{
    useStations({0.0, 1.0});
    FakeEdge unbuilt(9002);
    CSuperMeshEdge* s = sideOf({&unbuilt});
    EXPECT_EQ(s->meshEdges(true), 3);
    EXPECT_FALSE(s->isMeshed());
    // Without meshing nothing is asked of the members.
    EXPECT_EQ(s->meshEdges(false), 0);
}
