// The bead, annular and circular pre-passes of the multiblock decomposition:
// when they run at all, and the index look-up they fill their pairs with.
#include <gtest/gtest.h>

#include <map>

#include "DecompositionFixture.h"
#include "qorOptionCache.h"
#include "qorShapePrepasses.h"

namespace {

class ShapePrepass : public DecompositionFixture {
protected:
    void useMultiblockOption(int option)
    {
        qorOptionCache::resetAll();
        host.meshOptions.on_queryMultiblockOption = [option] { return option; };
    }
    static void expectUnmarked(IMeshFace* face)
    {
        EXPECT_FALSE(face->isBead());
        EXPECT_FALSE(face->isAnnular());
        EXPECT_FALSE(face->isCircular());
        EXPECT_EQ(face->queryNumSplitEdges(), 0);
    }
};

TEST_F(ShapePrepass, RunOnlyInSurfaceMeshingWithTheMultiblockOptionOne)
{
    // Outside meshing mode 3, or with another multiblock option, the passes
    // answer 0 and leave the faces as they were (no sample mesh, no marks).
    IMeshFace* faces[2] = {plateWithHole(), square()};
    ASSERT_NE(faces[0], nullptr);
    ASSERT_NE(faces[1], nullptr);
    struct Case {
        int mode;
        int option;
    };
    for (const Case c : {Case{4, 1}, Case{0, 1}, Case{3, 0}, Case{3, 2}}) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << ", option " << c.option);
        setMeshingMode(c.mode);
        useMultiblockOption(c.option);
        EXPECT_EQ(multiblockPrepareBeadFaces(2, faces), 0);
        EXPECT_EQ(multiblockPrepareAnnularFaces(2, faces, 8), 0);
        EXPECT_EQ(multiblockPrepareCircularFaces(2, faces, 1), 0);
        for (IMeshFace* face : faces) {
            expectUnmarked(face);
            EXPECT_EQ(face->queryNumElements(), 0);
        }
        qorShapeSplitPairs pairs;
        EXPECT_FALSE(detectBeadFaceSplitPairs(faces[1], pairs));
        EXPECT_FALSE(detectAnnularFaceSplitPairs(faces[0], pairs, 4));
        EXPECT_FALSE(detectCircularFaceSplitPairs(faces[1], pairs, 1));
        EXPECT_EQ(pairs.endCount, 0);
    }
}

TEST_F(ShapePrepass, RejectFacesOfTheWrongLoopCount)
{
    // A square has one loop: never annular; a plate with a hole two: never
    // a bead or circular face.
    setMeshingMode(3);
    useMultiblockOption(1);
    IMeshFace* plate = plateWithHole();
    IMeshFace* one = square();
    ASSERT_NE(plate, nullptr);
    ASSERT_NE(one, nullptr);
    qorShapeSplitPairs pairs;
    EXPECT_FALSE(detectAnnularFaceSplitPairs(one, pairs, 4));
    EXPECT_FALSE(detectBeadFaceSplitPairs(plate, pairs));
    EXPECT_FALSE(detectCircularFaceSplitPairs(plate, pairs, 1));
    expectUnmarked(plate);
    expectUnmarked(one);
}

TEST_F(ShapePrepass, IndexLookUpAnswersOnlyBelowTheMapsSize)
{
    INode* a = reinterpret_cast<INode*>(0x10);
    INode* b = reinterpret_cast<INode*>(0x20);
    const std::map<int, INode*> map = {{0, a}, {1, b}, {5, a}};
    struct Case {
        int index;
        INode* expected;
    };
    for (const Case c : {Case{0, a}, Case{1, b}, Case{2, nullptr}, Case{5, nullptr}, Case{-1, nullptr},
                         Case{1 << 30, nullptr}}) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(lookupIndexMap(c.index, map), c.expected);
    }
    EXPECT_EQ(lookupIndexMap(0, std::map<int, INode*>()), nullptr);
}

}  // namespace
