// What a virtual face answers for its size: the base face's element size or
// the patch's, its own scale with frozen edges blended in, interval hints,
// mesh type and its own triangle map.
#include <memory>

#include "VirtualFaceFixture.h"

namespace {

struct SizeCase {
    const char* name;
    int flag;
    double patchSize;
    double patchFactor;
    double expected;
};

TEST_F(VirtualFaceTest, ElementSizeComesFromTheBaseFaceOrThePatch)
{
    const SizeCase cases[] = {
        {"flag 1: base face size", 1, 2.5, 0.5, 4.0},
        {"other flag: patch size", 0, 2.5, 0.5, 2.5},
        {"other flag, patch without size: base size times factor", 0, 0.0, 0.5, 2.0},
        {"other flag, negative patch size: base size times factor", 2, -1.0, 0.75, 3.0},
    };
    for (const SizeCase& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        host.meshFace.on_queryElementSize = [](int, double* size) {
            *size = 4.0;
            return 0;
        };
        host.patch.on_queryPatchElementSize = [&c](double* size, double* factor) {
            *size = c.patchSize;
            *factor = c.patchFactor;
            return 0;
        };
        IMeshFace* block = newBlock(c.flag);
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(block->usesBaseFaceSize(), c.flag == 1);
        double size = 0.0;
        block->queryElementSize(&size);
        EXPECT_DOUBLE_EQ(size, c.expected);

        // The size is kept: the patch is not asked again.
        host.patch.clearCalls();
        block->queryElementSize(&size);
        EXPECT_DOUBLE_EQ(size, c.expected);
        EXPECT_EQ(host.patch.totalCalls(), 0);
    }
}

TEST_F(VirtualFaceTest, SettingTheSizeSetsTheBaseFacesToo)
{
    IMeshFace* block = newBlock(0);
    block->setElementSize(3.5);
    double size = 0.0;
    block->queryElementSize(&size);
    EXPECT_DOUBLE_EQ(size, 3.5);
    base->queryElementSize(&size);
    EXPECT_DOUBLE_EQ(size, 3.5);

    // The appended setter changes the block only.
    const double value = 1.25;
    static_cast<CMeshVirtualFace*>(block)->setElementSizeValue(&value);
    block->queryElementSize(&size);
    EXPECT_DOUBLE_EQ(size, 1.25);
    base->queryElementSize(&size);
    EXPECT_DOUBLE_EQ(size, 3.5);
}

TEST_F(VirtualFaceTest, ScaleBlendsFrozenEdgeSizesOnAVisitedBlock)
{
    host.meshFace.on_queryElementSize = [](int, double* size) {
        *size = 4.0;
        return 0;
    };
    std::vector<std::unique_ptr<RecordingVirtualEdge>> owned;
    std::vector<IMeshEdge*> edges;
    for (int i = 0; i < 4; ++i) {
        owned.push_back(std::make_unique<RecordingVirtualEdge>(910 + i));
        edges.push_back(owned.back().get());
    }
    owned[1]->frozen = true;
    owned[1]->size = 1.0;
    owned[3]->frozen = true;
    owned[3]->size = 3.0;
    IMeshLoop* loop = loopOver(edges);
    IMeshFace* block = factory().createMeshVirtualFace(base, 1, &loop, 1);
    ASSERT_NE(block, nullptr);

    double size = 0.0;
    block->queryElementSize(&size);
    ASSERT_DOUBLE_EQ(size, 4.0);

    // Not visited: the scale is the factor given.
    block->setSizeScale(2.0);
    EXPECT_DOUBLE_EQ(block->querySizeScale(), 2.0);
    block->queryElementSize(&size);
    EXPECT_DOUBLE_EQ(size, 8.0);

    // Visited: two of four edges frozen at sizes 1 and 3 against the own
    // size 4 give ((2 x 4) / 4 + 4 / 4) / 4 = 0.75.
    block->markVisited(1);
    block->setSizeScale(2.0);
    EXPECT_DOUBLE_EQ(block->querySizeScale(), 1.5);
    block->queryElementSize(&size);
    EXPECT_DOUBLE_EQ(size, 6.0);

    // The blocks' edges stay the test's; the block goes first.
    base->removeVirtualFace(block);
    delete block;
}

TEST_F(VirtualFaceTest, IntervalHintsAndMeshTypeStartFromTheBaseFace)
{
    host.meshFace.on_queryIntervalHints = [](int, int* u, int* v) {
        *u = 5;
        *v = 7;
        return 0;
    };
    host.meshFace.on_queryMeshType = [](int) { return 2; };
    IMeshFace* sized = newBlock(1);
    IMeshFace* patched = newBlock(0);

    int u = 0;
    int v = 0;
    sized->queryIntervalHints(&u, &v);
    EXPECT_EQ(u, 5);
    EXPECT_EQ(v, 7);
    sized->setIntervalHintU(9);
    sized->queryIntervalHints(&u, &v);
    EXPECT_EQ(u, 9);
    EXPECT_EQ(v, 7);

    // A block that does not use the base face's size has one interval each
    // way.
    patched->queryIntervalHints(&u, &v);
    EXPECT_EQ(u, 1);
    EXPECT_EQ(v, 1);

    // The mesh type is the base face's, kept once asked; a set type stays.
    EXPECT_EQ(sized->queryMeshType(), 2);
    host.meshFace.on_queryMeshType = [](int) { return 3; };
    EXPECT_EQ(sized->queryMeshType(), 2);
    sized->setMeshType(6);
    EXPECT_EQ(sized->queryMeshType(), 6);
    sized->setMeshType(1);
    EXPECT_EQ(sized->queryMeshType(), 1);
}

TEST_F(VirtualFaceTest, OwnTriangleMapReplacesTheLoadedOneAndStoringItAgainKeepsIt)
{
    base->setLoadedTriangleMap(new SizedCountedMap(mapsDeleted));
    ITriangleMap* loaded = base->getLoadedTriangleMap();
    IMeshFace* block = newBlock();

    auto* own = new SizedCountedMap(mapsDeleted);
    block->setTriangleMap(own);
    EXPECT_EQ(block->getTriangleMap(), own);
    EXPECT_EQ(block->getLoadedTriangleMap(), loaded);

    // Storing the map it already holds leaves it in place, alive.
    block->setTriangleMap(own);
    EXPECT_EQ(mapsDeleted, 0);
    EXPECT_EQ(block->getTriangleMap(), own);
    EXPECT_EQ(own->GetNumNodes(), 0);

    auto* other = new SizedCountedMap(mapsDeleted);
    block->setTriangleMap(other);
    EXPECT_EQ(mapsDeleted, 1);
    EXPECT_EQ(block->getTriangleMap(), other);

    // Reset drops the own map; the loaded map answers again.  The block has
    // no mesh, so no node size is touched and nothing fails.
    EXPECT_EQ(codeOf([&] { block->resetTriangleMap(); }), 0);
    EXPECT_EQ(mapsDeleted, 2);
    EXPECT_EQ(block->getTriangleMap(), loaded);

    // A size map is built over the own map only.
    EXPECT_EQ(block->getSizeMap(), nullptr);
    EXPECT_NE(block->getSizeControl(), nullptr);
}

}  // namespace
