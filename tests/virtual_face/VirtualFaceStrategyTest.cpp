// The space strategy of a virtual face is its base face's; a block sets
// one on the base face only when the base face has none.  The block's own
// meshing aids go with deleteMeshingAids.
#include <algorithm>

#include "ISpaceStrategy.h"
#include "ParamSpaceStrategy.h"
#include "VirtualFaceFixture.h"
#include "SpaceStrategyAdapter.h"

namespace {

struct PlainStrategy : qorhost::SpaceStrategyAdapter {};

TEST_F(VirtualFaceTest, StrategyIsTheBaseFacesAndIsSetThereOnlyWhenItHasNone)
{
    IMeshFace* block = newBlock();
    auto* first = new PlainStrategy;
    block->setSpaceStrategy(first);
    EXPECT_EQ(base->getSpaceStrategy(), first);
    EXPECT_EQ(block->getSpaceStrategy(), first);

    // The base face keeps the strategy it has.
    PlainStrategy second;
    block->setSpaceStrategy(&second);
    EXPECT_EQ(base->getSpaceStrategy(), first);
    EXPECT_EQ(block->getSpaceStrategy(), first);
}

TEST_F(VirtualFaceTest, BaseFaceWithoutStrategyGetsTheChoosersOne)
{
    IMeshFace* block = newBlock();
    ISpaceStrategy* chosen = block->getSpaceStrategy();
    // The unit square is a parametric surface without a background map: its
    // parameter plane.
    EXPECT_NE(dynamic_cast<ParamSpaceStrategy*>(chosen), nullptr);
    EXPECT_EQ(base->getSpaceStrategy(), chosen);
    EXPECT_EQ(block->getSpaceStrategy(), chosen);
}

TEST_F(VirtualFaceTest, MeshingAidsGoWhileTheBaseFacesStay)
{
    IMeshFace* block = newBlock();
    block->setTriangleMap(new SizedCountedMap(mapsDeleted));
    ASSERT_NE(block->getSizeControl(), nullptr);
    block->deleteMeshingAids();
    EXPECT_EQ(mapsDeleted, 1);
    EXPECT_EQ(block->getSizeControl(), nullptr);
    EXPECT_EQ(block->getSizeMap(), nullptr);
    EXPECT_EQ(block->getTriangleMap(), base->getLoadedTriangleMap());
    EXPECT_NE(base->getSizeControl(), nullptr);
}

TEST_F(VirtualFaceTest, BoxWithHoleBlockHasNoInteriorHardPoints)
{
    // Two distinct host hard points inside the unit square.
    host.meshFace.on_queryNumInteriorHardPoints = [](int) { return 2; };
    host.meshFace.on_getInteriorHardPoints = [](int, int* ids, double* xyz) {
        const double points[6] = {0.25, 0.25, 0.0, 0.75, 0.5, 0.0};
        ids[0] = 11;
        ids[1] = 12;
        std::copy(points, points + 6, xyz);
        return 2;
    };
    IMeshFace* plain = newBlock();
    IMeshFace* box = newBlock();
    box->setBoxWithHole();
    host.meshFace.clearCalls();
    EXPECT_EQ(box->queryNumInteriorHardPoints(), 0);
    EXPECT_EQ(host.meshFace.totalCalls(), 0);
    EXPECT_EQ(plain->queryNumInteriorHardPoints(), 2);
    EXPECT_EQ(base->queryNumInteriorHardPoints(), 2);
}

}  // namespace
