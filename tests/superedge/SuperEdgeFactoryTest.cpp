// Making super edges through the mesh-geometry factory: ids, filing in the
// mesh database, the members told, the face stored, and the sides that are
// refused.
#include <climits>
#include <memory>

#include "SuperEdgeFixture.h"
#include "SuperMeshEdgeAdapter.h"

using namespace superedge_test;

namespace {

class SuperEdgeFactoryTest : public SuperEdgeTest {
protected:
    void SetUp() override
    {
        SuperEdgeTest::SetUp();
        use(qorhost::threeUnitSquaresInARow());
    }
    CFeWorkSpace* db() { return CFeWorkSpace::getInstance(); }
    std::vector<ISuperMeshEdge*> filed()
    {
        std::vector<ISuperMeshEdge*> all(static_cast<size_t>(db()->querySuperMeshEdgeCount()), nullptr);
        all.resize(static_cast<size_t>(db()->queryAllSuperMeshEdges(all.data())));
        return all;
    }
};

}  // namespace

TEST_F(SuperEdgeFactoryTest, NoMembersGiveNoSide)
{
    IMeshEdge* members[2] = {edge(201), nullptr};
    EXPECT_EQ(factory().createSuperMeshEdge(0, members, nullptr), nullptr);
    EXPECT_EQ(factory().createSuperMeshEdge(-1, members, nullptr), nullptr);
    EXPECT_EQ(factory().createSuperMeshEdge(1, nullptr, nullptr), nullptr);
    // A null entry would leave the side without members: refused, and the
    // members before it are not told.
    EXPECT_EQ(factory().createSuperMeshEdge(2, members, nullptr), nullptr);
    EXPECT_EQ(members[0]->queryNumSuperEdges(), 0);
    EXPECT_EQ(db()->querySuperMeshEdgeCount(), 0);
}

TEST_F(SuperEdgeFactoryTest, SidesAreFiledUnderNewIdsAndKnownToTheirMembers)
{
    FakeFace face(1);
    ISuperMeshEdge* first = side({edge(201), edge(202)}, nullptr, nullptr, &face);
    ISuperMeshEdge* second = side({edge(202)});
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->queryId(), 1);
    EXPECT_EQ(second->queryId(), 2);
    EXPECT_EQ(first->queryFace(), &face);
    EXPECT_EQ(second->queryFace(), nullptr);
    EXPECT_EQ(first->queryNumEdges(), 2);
    IMeshEdge* members[2] = {nullptr, nullptr};
    EXPECT_EQ(first->getEdges(members), 2);
    EXPECT_EQ(members[0], edge(201));
    EXPECT_EQ(members[1], edge(202));

    EXPECT_EQ(edge(201)->queryNumSuperEdges(), 1);
    ISuperMeshEdge* onShared[2] = {nullptr, nullptr};
    ASSERT_EQ(edge(202)->getSuperEdges(onShared), 2);
    EXPECT_EQ(onShared[0], first);
    EXPECT_EQ(onShared[1], second);
    EXPECT_EQ(filed(), (std::vector<ISuperMeshEdge*>{first, second}));
}

// Ids follow the largest filed id: after a removal the count + 1 may still
// be taken, and the new side must not be left unfiled under it.
TEST_F(SuperEdgeFactoryTest, AfterARemovalANewSideTakesAFreshId)
{
    ISuperMeshEdge* first = side({edge(201)});
    ISuperMeshEdge* second = side({edge(202)});
    ASSERT_EQ(first->queryId(), 1);
    ASSERT_EQ(second->queryId(), 2);
    db()->removeSuperMeshEdge(1);
    std::unique_ptr<ISuperMeshEdge> removed(first);
    edge(201)->clearSuperEdges();

    ISuperMeshEdge* third = side({edge(203)});
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(third->queryId(), 3);
    EXPECT_EQ(db()->querySuperMeshEdgeCount(), 2);
    // The walk visits the filed sides, not the ids 1 to the count.
    EXPECT_EQ(filed(), (std::vector<ISuperMeshEdge*>{second, third}));
}

// A side the database refuses would be owned by no one: it is deleted, the
// factory answers null and no member hears of it.
TEST_F(SuperEdgeFactoryTest, ASideThatCannotBeFiledIsDeleted)
{
    struct TopId : qorhost::SuperMeshEdgeAdapter {
        int queryId() const override { return INT_MAX; }
    };
    ASSERT_EQ(db()->addSuperMeshEdge(new TopId), INT_MAX);
    EXPECT_EQ(factory().createSuperMeshEdge(1, std::vector<IMeshEdge*>{edge(201)}.data(), nullptr), nullptr);
    EXPECT_EQ(edge(201)->queryNumSuperEdges(), 0);
    EXPECT_EQ(db()->querySuperMeshEdgeCount(), 1);
}
