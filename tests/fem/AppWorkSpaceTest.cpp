/*
 * Checks the application registry, which files topology objects of several kinds by their
 * application id and finds them again by kind and id. The tests register doubles that mostly live
 * on the stack, so the registry may point at them but not delete them. Node loop families are the
 * exception: the lookup is answered from the mesh database singleton, so the fixture resets both
 * singletons round each test.
 */
#include <gtest/gtest.h>

#include "CAppWorkSpace.h"
#include "CFeWorkSpace.h"
#include "FemTestDoubles.h"

using namespace fem_test;

namespace {
class AppWorkSpace : public ::testing::Test {
protected:
    void SetUp() override
    {
        CFeWorkSpace::deleteInstance();
        CAppWorkSpace::deleteInstance();
    }
    void TearDown() override
    {
        // The doubles on a test's stack are already gone here, so deleting the registry must not
        // touch the objects it still points at.
        CFeWorkSpace::deleteInstance();
        CAppWorkSpace::deleteInstance();
    }
};
}  // namespace

TEST_F(AppWorkSpace, FilesByApplicationIdAndKeepsTheFirst)
{
    CAppWorkSpace* reg = CAppWorkSpace::getInstance();
    FakeGeomFace first(1, 3), second(2, 3), negative(3, -1), eight(4, 8);
    EXPECT_EQ(reg->queryNextFaceId(), 1);
    EXPECT_TRUE(reg->addFace(&first));
    // The first constructor argument differs but the second is 3 again, so the clash is on the
    // application id and the earlier face stays.
    EXPECT_FALSE(reg->addFace(&second));
    EXPECT_FALSE(reg->addFace(&negative));
    EXPECT_FALSE(reg->addFace(nullptr));
    EXPECT_TRUE(reg->addFace(&eight));
    EXPECT_EQ(reg->findFace(3), &first);
    EXPECT_EQ(reg->findFace(-1), nullptr);
    // The next id is one above the highest filed, 8 + 1, and does not fill the gaps at 1 or 2.
    EXPECT_EQ(reg->queryNextFaceId(), 9);
}

TEST_F(AppWorkSpace, EachKindHasItsOwnMap)
{
    CAppWorkSpace* reg = CAppWorkSpace::getInstance();
    FakeGeomVolume v(1, 5);
    FakeMeshVolume mv(2, 5);
    FakeGeomEdge e(3, 5);
    // Uses 6 where the geometry edge has 5, so the next ids, 7 and 6, show that the two kinds are
    // numbered apart.
    FakeMeshEdge me(4, 6);
    FakeGeomVertex gv(5, 5);
    FakeMeshVertex mvx(6, 5);
    FakeMeshFace mf(7, 5);
    EXPECT_TRUE(reg->addVolume(&v));
    EXPECT_TRUE(reg->addMeshVolume(&mv));
    EXPECT_TRUE(reg->addEdge(&e));
    EXPECT_TRUE(reg->addMeshEdge(&me));
    EXPECT_TRUE(reg->addVertex(&gv));
    EXPECT_TRUE(reg->addMeshVertex(&mvx));
    EXPECT_TRUE(reg->addMeshFace(&mf));
    EXPECT_EQ(reg->findVolume(5), &v);
    EXPECT_EQ(reg->findMeshVolume(5), &mv);
    EXPECT_EQ(reg->findEdge(5), &e);
    EXPECT_EQ(reg->findMeshEdge(6), &me);
    EXPECT_EQ(reg->findVertex(5), &gv);
    EXPECT_EQ(reg->findMeshVertex(5), &mvx);
    EXPECT_EQ(reg->findMeshFace(5), &mf);
    EXPECT_EQ(reg->queryNextEdgeId(), 6);
    EXPECT_EQ(reg->queryNextMeshEdgeId(), 7);

    reg->clear();
    EXPECT_EQ(reg->findVolume(5), nullptr);
    EXPECT_EQ(reg->findMeshFace(5), nullptr);
    EXPECT_EQ(reg->queryNextFaceId(), 1);
}

TEST_F(AppWorkSpace, NodeLoopFamiliesComeFromTheDatabase)
{
    CAppWorkSpace* reg = CAppWorkSpace::getInstance();
    EXPECT_EQ(reg->findMeshNodeLoopFamily(1), nullptr);
    // A lookup that finds nothing must not create the database as a side effect.
    EXPECT_FALSE(CFeWorkSpace::hasInstance());
    // Allocated on the heap and handed to the database; the test keeps the pointer for the
    // comparison and does not delete it.
    auto* family = new FakeNodeLoopFamily(1);
    CFeWorkSpace::getInstance()->addMeshNodeLoopFamily(family);
    EXPECT_EQ(CAppWorkSpace::getInstance()->findMeshNodeLoopFamily(1), family);
}
