// The core block decomposition: the block marks it keeps, the split lines of
// a block, the planar split into new blocks and the passes over a face, with
// the block list put back when a block fails.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <vector>

#include "../multiblock_splits/DecompositionFixture.h"
#include "CMeshGeomFactory.h"
#include "CMeshLoop.h"
#include "CPassContourloop.h"
#include "CUtilMeshFace.h"
#include "ITopology.h"
#include "MeshFaceAdapter.h"
#include "ReferenceMappedHoles.h"
#include "qorCoreDecomposition.h"
#include "qorEdgeSoftPointSplitting.h"
#include "qorMultiblockDecomposition.h"
#include "qorMultiblockDriver.h"
#include "qorOptionCache.h"
#include "qorRetiredVirtualEdges.h"
#include "qorRunState.h"
#include "qorSplitLineVertices.h"
#include "qorVirtualFacePlanarSplit.h"
#include "qorVirtualFaceSplitLines.h"

namespace {

// The tests build a small planar model, wrap its face in a block that reuses the face's edges, run
// either the whole decomposition or one of its steps, and read the result back from the face's
// block list and the marks on face and blocks. The full route is a fixed sequence: element size,
// then the edge control that derives counts from it, then the block, then
// decomposeMultiblockFaces. Tests of one step call the split-line search, the split-edge creation
// and the split themselves, in that order. The run state, the option cache and the host callbacks
// are shared by the code under test, so SetUp puts the first two into a known state and answers
// the multiblock option with 1.
class CoreDecomposition : public DecompositionFixture {
protected:
    void SetUp() override
    {
        DecompositionFixture::SetUp();
        host.meshOptions.on_queryMultiblockOption = [] { return 1; };
        // The cache is cleared after the host's answer is set, so the next query asks the host
        // again and does not reuse an answer from an earlier test. A test that changes the option
        // midway has to repeat this reset.
        qorOptionCache::resetAll();
        qorRunState::setMultiblockState(0);
        qorRunState::setBlockDecompositionActive(0);
    }
    void TearDown() override
    {
        // The flag lives in qorRunState, outside the fixture object. A test that raises it and
        // then leaves early on a failed ASSERT would otherwise hand a raised flag to the next
        // test.
        qorRunState::setBlockDecompositionActive(0);
        DecompositionFixture::TearDown();
    }
    // The L-shaped plate (2 s x 2 s less the square at (s, s)), element
    // size s / 4.
    IMeshFace* lPlate(double s)
    {
        IMeshFace* face = polygonFace({{0, 0}, {2 * s, 0}, {2 * s, s}, {s, s}, {s, 2 * s}, {0, 2 * s}}, 2);
        // A null face is passed on to the caller, whose ASSERT_NE then reports it; without this
        // check the helper would crash first.
        if (face != nullptr)
            face->setElementSize(s / 4.0);
        return face;
    }
    // The host's kind-4 edge control on every edge of the model's face,
    // whose edges carry counts at the element size: the face then takes
    // part in the core passes.
    void controlAllEdges(IMeshFace* face)
    {
        // The counts below divide by this size, so the face needs its element size before this
        // helper is called.
        double size = 0.0;
        face->queryElementSize(&size);
        for (IMeshLoop* loop : loopsOf(face))
            for (IMeshEdge* edge : edgesOf(loop)) {
                // Rounding matters because the quotient is floating point: an edge of length s at
                // size s / 4 may give slightly less than 4, which a plain cast would cut to 3. On
                // lPlate(1) the edges of length 2 get 8 intervals and those of length 1 get 4. The
                // lower bound of 1 keeps an edge much shorter than the element size from getting
                // none.
                int count = std::max(1, static_cast<int>(std::lround(edge->queryLength() / size)));
                edge->setFixedIntervals(&count);
            }
        // The ids come from face 0 of the model, whatever face was passed in, so the control
        // reaches only that face's edges. The set keeps an edge that occurs twice in the loops
        // from being listed twice.
        std::set<int> edges;
        for (const auto& loop : model.faces()[0].loops)
            for (int e : loop.edges)
                edges.insert(e);
        qorhost::MappedHoleControl control;
        qorhost::installMappedHoleControl(host, edges, control);
    }
    // One block over the whole face (copies of its loops).
    static IMeshFace* wholeBlock(IMeshFace* face)
    {
        // New loop objects are made around the same edge pointers. The block therefore shares its
        // edges with the face, and a later change to an edge, such as making it a slave, shows in
        // both.
        std::vector<IMeshLoop*> copies;
        for (IMeshLoop* loop : loopsOf(face)) {
            std::vector<IMeshEdge*> edges(static_cast<size_t>(loop->queryNumEdges()), nullptr);
            std::vector<int> senses(edges.size(), 1);
            loop->getEdgesAndSenses(edges.data(), senses.data());
            auto* copy = new CMeshLoop(static_cast<int>(edges.size()), edges.data(), senses.data());
            // Carrying the outer flag over keeps a hole a hole: a plate with one hole gives a
            // block with one outer and one inner loop, not two outer ones.
            copy->setOuterLoop(loop->isOuterLoop() ? 1 : 0);
            copies.push_back(copy);
        }
        return CMeshGeomFactory::getInstance()->createMeshVirtualFace(face, static_cast<int>(copies.size()),
                                                                     copies.data(), 1);
    }
    static std::vector<IMeshFace*> blocksOfFace(IMeshFace* face)
    {
        // The vector is sized by the announced count and then cut to the number actually filled
        // in, so callers can compare the whole list without meeting null entries at its end.
        std::vector<IMeshFace*> out(static_cast<size_t>(face->queryNumVirtualFaces()), nullptr);
        out.resize(static_cast<size_t>(face->getVirtualFaces(out.data())));
        return out;
    }
    static double blockAreaSum(IMeshFace* face)
    {
        // Blocks that tile the face without overlap add up to the face's own area. A gap and an
        // overlap of equal size would cancel out here, which is why the covering tests also call
        // checkVirtualFaces.
        double sum = 0.0;
        for (IMeshFace* block : blocksOfFace(face))
            sum += CUtilMeshFace::computeVirtualFaceArea2D(block, nullptr);
        return sum;
    }
    // The unit L plate of lPlate(1) (model face 0) and, apart from it, the
    // unit square [4, 5] x [0, 1] (model face 1), whose edges a block of the
    // plate can be made of.
    IMeshFace* lPlateAndSquareAside(IMeshFace** aside)
    {
        qorhost::ReferenceGeometry g;
        auto loopOf = [&g](const std::vector<std::array<double, 2>>& corners) {
            std::vector<int> v;
            for (const auto& c : corners)
                v.push_back(g.addVertex(c[0], c[1], 0.0));
            qorhost::ReferenceGeometry::LoopSpec loop;
            for (size_t i = 0; i < v.size(); ++i)
                loop.push_back({g.addLine(v[i], v[(i + 1) % v.size()], 2), 1});
            return loop;
        };
        const auto lLoop = loopOf({{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}});
        const auto squareLoop = loopOf({{4, 0}, {5, 0}, {5, 1}, {4, 1}});
        // The order of these two calls matters: the plate must be face 0, because controlAllEdges
        // reads its edges from there, and the square is fetched below as face 1.
        g.addPlanarFace({lLoop});
        g.addPlanarFace({squareLoop});
        // The geometry is moved away here, so g must not be read afterwards; the square is looked
        // up through the fixture's model instead.
        IMeshFace* face = faceOf(std::move(g));
        if (face != nullptr)
            face->setElementSize(0.25);
        *aside = factory().getMeshSurface(model.faces()[1].id, 0, 0);
        return face;
    }
    // A block of `base` over the loops of another face.
    static IMeshFace* blockOver(IMeshFace* base, IMeshFace* other)
    {
        // The result is listed among the blocks of `base` although none of its edges belong to
        // `base`. That lets a test spoil this one block through the other face's edges while the
        // blocks over the base's own edges stay intact.
        std::vector<IMeshLoop*> copies;
        for (IMeshLoop* loop : loopsOf(other)) {
            std::vector<IMeshEdge*> edges(static_cast<size_t>(loop->queryNumEdges()), nullptr);
            std::vector<int> senses(edges.size(), 1);
            loop->getEdgesAndSenses(edges.data(), senses.data());
            auto* copy = new CMeshLoop(static_cast<int>(edges.size()), edges.data(), senses.data());
            // The loops are marked outer without asking the source loop, so `other` should be a
            // face with a single loop, like the square.
            copy->setOuterLoop(1);
            copies.push_back(copy);
        }
        return CMeshGeomFactory::getInstance()->createMeshVirtualFace(base, static_cast<int>(copies.size()),
                                                                     copies.data(), 1);
    }
    // The second edge of the face's first loop becomes a node-sharing slave
    // of the first.
    static IMeshEdge* slaveSecondEdge(IMeshFace* face)
    {
        // The edge objects are shared with the loops of existing blocks, so this also affects
        // blocks made before the call. The first loop needs at least two edges.
        const std::vector<IMeshEdge*> edges = edgesOf(loopsOf(face)[0]);
        edges[1]->setMasterEdge(edges[0]);
        edges[1]->setSlaveKind(0);
        return edges[1];
    }
};

// A real face the host asks to map mesh (its host mesh type is 5); an edge
// lists it among its faces through its topology record.
class MapRequestedFace : public qorhost::MeshFaceAdapter, public ITopology {
public:
    int queryId() const override { return 9001; }
    int queryAppId() const override { return 9001; }
    void removeUse(ITopology* /*entity*/) override {}
    void removeBound(ITopology* /*entity*/) override {}
    int detachFromBounds() override { return 0; }
    void addUse(ITopology* /*entity*/) override {}
    int queryNumUses() const override { return 0; }
    const TopologyList& queryUses() const override { return none; }
    void addBound(ITopology* /*entity*/) override {}
    int queryNumBounds() const override { return 0; }
    const TopologyList& queryBounds() const override { return none; }
    bool isVirtual() override { return false; }
    // The type is written as 5 even when nothing is requested; only the return value tells the two
    // cases apart. With requested set to false the test thus checks that the caller heeds the
    // return value and not just the number.
    bool queryHostMeshType(int* type) override
    {
        if (type != nullptr)
            *type = 5;
        return requested;
    }
    bool requested = true;
    // Returned by reference from queryUses and queryBounds, so it has to be a member that lives as
    // long as the face, not a local.
    TopologyList none;
};

TEST_F(CoreDecomposition, BlockMarksLiveOnBlocksAndThePermissionOnRealFaces)
{
    IMeshFace* face = lPlate(1.0);
    ASSERT_NE(face, nullptr);
    IMeshFace* block = wholeBlock(face);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->queryMeshState(), -1) << "a new block is not prepared";
    block->prepareVirtualFace();
    EXPECT_EQ(block->queryMeshState(), 0);
    face->setMeshState(5);
    face->prepareVirtualFace();
    EXPECT_EQ(face->queryMeshState(), 5) << "an ordinary face is left alone";

    EXPECT_FALSE(block->isCoreSubFace());
    block->setCoreSubFace(1);
    face->setCoreSubFace(1);
    EXPECT_TRUE(block->isCoreSubFace());
    // The same setter was called on both objects, but the real face ignores it: this mark exists
    // on blocks only. The permission below is the reverse case, where the block ignores the call
    // and the face obeys it.
    EXPECT_FALSE(face->isCoreSubFace());

    block->disableMultiblock();
    EXPECT_TRUE(block->isMultiblockAllowed()) << "a block is always allowed";
    EXPECT_TRUE(face->isMultiblockAllowed());
    face->disableMultiblock();
    EXPECT_FALSE(face->isMultiblockAllowed());

    // Starting from -1 shows that the query really writes the pass number, since a new block's
    // pass is 0 and an untouched variable would otherwise look right.
    int pass = -1;
    EXPECT_EQ(block->queryBlockAssembled(&pass), 0);
    EXPECT_EQ(pass, 0);
    block->setDecompositionPass(2);
    block->setBlockAssembled(1);
    EXPECT_EQ(block->queryBlockAssembled(nullptr), 1);
    EXPECT_EQ(block->queryBlockAssembled(&pass), 1);
    EXPECT_EQ(pass, 2);
}

TEST_F(CoreDecomposition, ARectangleIsAssembledWithoutSplitVertices)
{
    IMeshFace* face = square();
    ASSERT_NE(face, nullptr);
    IMeshFace* block = wholeBlock(face);
    ASSERT_NE(block, nullptr);
    ASSERT_EQ(findVirtualFaceSplitLines(block), 0);
    // Assembled means that the search completed, not that it found something: the rectangle is
    // marked 1 and still has no split edges. A return of 0 is success, and 1 is a refusal, as for
    // the real face below.
    EXPECT_EQ(block->queryBlockAssembled(nullptr), 1);
    EXPECT_EQ(block->queryNumSplitEdges(), 0);
    EXPECT_EQ(findVirtualFaceSplitLines(face), 1) << "not a block";
}

TEST_F(CoreDecomposition, AnLShapedBlockGetsOneSplitLineInTheFirstPass)
{
    IMeshFace* face = lPlate(1.0);
    ASSERT_NE(face, nullptr);
    // The pass number goes on the base face, not on the block. The search is called directly here,
    // without the passes around it, so the test has to set the number itself.
    face->setDecompositionPass(1);
    IMeshFace* block = wholeBlock(face);
    ASSERT_NE(block, nullptr);
    ASSERT_EQ(findVirtualFaceSplitLines(block), 0);
    ASSERT_EQ(blocksOfFace(face), std::vector<IMeshFace*>{block});
    EXPECT_EQ(block->queryBlockAssembled(nullptr), 1);
    const std::vector<IMeshVertex*> firstEnds = splitList(block);
    // A split line is held by one of its ends, with the other end as that vertex's partner. One
    // vertex in the list with one partner therefore means exactly one line.
    ASSERT_EQ(firstEnds.size(), 1u);
    EXPECT_EQ(partnersOf(firstEnds[0]).size(), 1u);
}

TEST_F(CoreDecomposition, TheSnapshotComesBackAndBlocksMadeSinceLeaveTheList)
{
    IMeshFace* face = lPlate(1.0);
    ASSERT_NE(face, nullptr);
    IMeshFace* first = wholeBlock(face);
    ASSERT_NE(first, nullptr);
    std::vector<IMeshFace*> snapshot = snapshotVirtualFaces(first);
    EXPECT_EQ(snapshot, std::vector<IMeshFace*>{first});
    IMeshFace* later = wholeBlock(face);
    // The list goes from {first} to {first, later} and now to {later}. Restoring has to do two
    // things at once: bring back the retired first block and take out the later one, which was not
    // in the snapshot.
    qorRetireVirtualFace(face, first);
    EXPECT_EQ(blocksOfFace(face), std::vector<IMeshFace*>{later});
    // The start value 7 is neither of the codes used here, so the 0 checked below must have been
    // written by the restore.
    int error = 7;
    restoreVirtualFaces(first, snapshot, &error);
    EXPECT_EQ(error, 0);
    EXPECT_TRUE(snapshot.empty());
    EXPECT_EQ(blocksOfFace(face), std::vector<IMeshFace*>{first});
    EXPECT_EQ(qorCountRetiredVirtualFaces(face), 1) << "the later block stays alive with the face";
    EXPECT_TRUE(snapshotVirtualFaces(nullptr).empty());
    EXPECT_EQ(snapshotVirtualFaces(face), std::vector<IMeshFace*>{first}) << "a real face is its own base face";
}

TEST_F(CoreDecomposition, DeclinedWithoutPassesOrOptionAndTheFlagUntouched)
{
    IMeshFace* face = lPlate(1.0);
    ASSERT_NE(face, nullptr);
    controlAllEdges(face);
    IMeshFace* faces[1] = {face};
    // The flag is raised by hand so that a declined call which lowered it on its way out would be
    // noticed; with the flag already at 0 such a change could not be seen.
    qorRunState::setBlockDecompositionActive(1);
    EXPECT_EQ(decomposeMultiblockFaces(1, faces, 0), 0);
    EXPECT_EQ(decomposeMultiblockFaces(1, faces, -2), 0);
    EXPECT_EQ(qorRunState::isBlockDecompositionActive(), 1) << "a declined call leaves the flag";
    qorRunState::setBlockDecompositionActive(0);
    host.meshOptions.on_queryMultiblockOption = [] { return 0; };
    qorOptionCache::resetAll();
    IMeshFace* block = wholeBlock(face);
    EXPECT_EQ(decomposeMultiblockFaces(1, faces, 2), 0);
    EXPECT_EQ(blocksOfFace(face), std::vector<IMeshFace*>{block});
    EXPECT_EQ(block->queryBlockAssembled(nullptr), 0);
}

TEST_F(CoreDecomposition, WithoutAKind4RecordNoPassRunsButUnusedSplitEdgesGo)
{
    IMeshFace* face = lPlate(1.0);
    ASSERT_NE(face, nullptr);
    IMeshFace* block = wholeBlock(face);
    ASSERT_NE(block, nullptr);
    // The cut runs between two points inside the plate, while the block is made of the boundary
    // edges only. No block uses the cut, which makes it a candidate for pruning even though the
    // missing edge control stops the passes.
    IMeshVertex* a = inside(face, 0.5, 0.5);
    IMeshVertex* b = inside(face, 0.5, 1.5);
    ASSERT_NE(cut(face, a, b), nullptr);
    ASSERT_EQ(face->queryNumVirtualEdges(), 1);
    IMeshFace* faces[1] = {face};
    EXPECT_EQ(decomposeMultiblockFaces(1, faces, 2), 0);
    EXPECT_EQ(blocksOfFace(face), std::vector<IMeshFace*>{block});
    EXPECT_EQ(block->queryBlockAssembled(nullptr), 0);
    int pass = -1;
    face->queryBlockAssembled(&pass);
    EXPECT_EQ(pass, 0) << "no pass touched the face";
    EXPECT_EQ(face->queryNumVirtualEdges(), 0) << "a split edge no block uses is pruned";
    EXPECT_EQ(qorRunState::isBlockDecompositionActive(), 0);
}

class CoreDecompositionScaled : public CoreDecomposition, public ::testing::WithParamInterface<double> {};

TEST_P(CoreDecompositionScaled, AnLShapedPlateBecomesBlocksThatCoverIt)
{
    const double s = GetParam();
    IMeshFace* face = lPlate(s);
    ASSERT_NE(face, nullptr);
    controlAllEdges(face);
    IMeshFace* whole = wholeBlock(face);
    ASSERT_NE(whole, nullptr);
    IMeshFace* faces[1] = {face};
    ASSERT_EQ(decomposeMultiblockFaces(1, faces, 2), 0);
    EXPECT_EQ(qorRunState::isBlockDecompositionActive(), 0);
    EXPECT_TRUE(face->isMultiblockAllowed());
    const std::vector<IMeshFace*> blocks = blocksOfFace(face);
    ASSERT_GE(blocks.size(), 2u);
    // A split replaces a block and does not shrink it: the original leaves the list and new block
    // objects take its place, so a pointer to the old block no longer names a member of the list.
    EXPECT_EQ(std::count(blocks.begin(), blocks.end(), whole), 0) << "the split block left the list";
    for (IMeshFace* block : blocks) {
        EXPECT_TRUE(block->isCoreSubFace());
        EXPECT_EQ(block->queryMeshState(), 0) << "prepared";
        EXPECT_GT(block->queryArea(), 0.0);
        EXPECT_EQ(block->queryNumLoops(), 1);
    }
    // The expected area is the full square less the missing corner, 4 s * s - s * s. The tolerance
    // scales with it: at s = 1e-6 the area is 3e-12, and a fixed tolerance of 1e-6 would accept
    // even a sum of zero.
    EXPECT_NEAR(blockAreaSum(face), 3.0 * s * s, 1e-6 * s * s);
    EXPECT_EQ(CUtilMeshFace::checkVirtualFaces(face), 0) << "the blocks cover the face";
}

// At 1e-6 the facet map's node matching and the medial object's point
// tolerance must follow the plate's size, or the plate is left whole.
INSTANTIATE_TEST_SUITE_P(Scales, CoreDecompositionScaled, ::testing::Values(1e-6, 1e-3, 1.0, 1e6));

TEST_F(CoreDecomposition, ATinyBaseElementSizeFailsTheSplitAndTheListComesBack)
{
    IMeshFace* face = lPlate(1.0);
    ASSERT_NE(face, nullptr);
    controlAllEdges(face);
    face->setDecompositionPass(1);
    IMeshFace* whole = wholeBlock(face);
    ASSERT_NE(whole, nullptr);
    std::vector<IMeshFace*> snapshot = snapshotVirtualFaces(whole);
    ASSERT_EQ(findVirtualFaceSplitLines(whole), 0);
    ASSERT_EQ(whole->queryBlockAssembled(nullptr), 1);
    IMeshFace* one[1] = {whole};
    // The order is search, then split edges, then split: the search links the vertices, this call
    // turns the links into virtual edges, and the split cuts along them.
    ASSERT_EQ(createSplitEdgesBetweenLinkedVertices(1, one), 0);
    ASSERT_GE(whole->queryNumVirtualEdges(), 1);
    // The size is changed only now, so the search and the split edges were still made at 0.25. At
    // 1e-7 a line of length 1 would need about ten million elements.
    face->setElementSize(1e-7);
    // The failure is reported after the new blocks have already entered the list, as the next
    // check shows. The split does not undo itself; a caller that gets 1 has to restore its own
    // snapshot.
    EXPECT_EQ(splitVirtualFaceAlongSplitEdges(whole), 1) << "split, but the split edges cannot take the size";
    EXPECT_GE(blocksOfFace(face).size(), 2u);
    int error = 1;
    restoreVirtualFaces(whole, snapshot, &error);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(blocksOfFace(face), std::vector<IMeshFace*>{whole});
    EXPECT_EQ(splitVirtualFaceAlongSplitEdges(face), 1) << "not a block";
}

TEST_F(CoreDecomposition, TheDriversTypeThreeInSurfaceModeCutsTheBlocks)
{
    IMeshFace* face = lPlate(1.0);
    ASSERT_NE(face, nullptr);
    controlAllEdges(face);
    IMeshFace* whole = wholeBlock(face);
    ASSERT_NE(whole, nullptr);
    setMeshingMode(3);
    IMeshFace* faces[1] = {face};
    ASSERT_EQ(qorMultiblockDecomposeFaces(3, 1, faces), 0);
    EXPECT_TRUE(qorRunState::isMultiblockComplete());
    EXPECT_EQ(qorRunState::isBlockDecompositionActive(), 0);
    // The expected value is 2, so the start value 0 cannot pass by accident if the query writes
    // nothing.
    int pass = 0;
    face->queryBlockAssembled(&pass);
    EXPECT_EQ(pass, 2) << "two passes";
    const std::vector<IMeshFace*> blocks = blocksOfFace(face);
    EXPECT_GE(blocks.size(), 2u);
    EXPECT_NEAR(blockAreaSum(face), 3.0, 1e-6);
}

TEST_F(CoreDecomposition, APlateWithASquareHoleBecomesBlocksThatCoverIt)
{
    IMeshFace* face = plateWithHole();
    ASSERT_NE(face, nullptr);
    controlAllEdges(face);
    IMeshFace* whole = wholeBlock(face);
    ASSERT_NE(whole, nullptr);
    IMeshFace* faces[1] = {face};
    // A block of two loops is taken only when marked as a block around a
    // hole (Boolean): the passes leave it alone otherwise.
    ASSERT_EQ(decomposeMultiblockFaces(1, faces, 2), 0);
    // Skipping the unmarked block is not a failure: the call returns 0 and leaves the block in
    // place, so the same block can be marked and decomposed by the second call.
    EXPECT_EQ(blocksOfFace(face), std::vector<IMeshFace*>{whole});
    whole->setBoxWithHoleBoolean(true);
    ASSERT_EQ(decomposeMultiblockFaces(1, faces, 2), 0);
    const std::vector<IMeshFace*> blocks = blocksOfFace(face);
    ASSERT_GE(blocks.size(), 2u);
    for (IMeshFace* block : blocks) {
        EXPECT_TRUE(block->isCoreSubFace());
        // The original block had two loops. One loop per new block shows that the cuts run up to
        // the hole and open it, so that its edges became part of outer boundaries.
        EXPECT_EQ(block->queryNumLoops(), 1);
    }
    EXPECT_NEAR(blockAreaSum(face), 84.0, 1e-6);
    EXPECT_EQ(CUtilMeshFace::checkVirtualFaces(face), 0) << "the blocks cover the face";
}

TEST_F(CoreDecomposition, AFaceWithAHostHardPointIsNeverProcessed)
{
    IMeshFace* face = lPlate(1.0);
    ASSERT_NE(face, nullptr);
    controlAllEdges(face);
    // The count and the list are separate callbacks and have to agree on one point. The list
    // callback checks both arrays because a caller may ask for the ids or the coordinates alone.
    host.meshFace.on_queryNumInteriorHardPoints = [](int) { return 1; };
    host.meshFace.on_getInteriorHardPoints = [](int, int* ids, double* xyz) {
        if (ids != nullptr)
            ids[0] = 77;
        if (xyz != nullptr) {
            xyz[0] = 0.5;
            xyz[1] = 0.5;
            xyz[2] = 0.0;
        }
        return 1;
    };
    // This makes sure the hard point reaches the face through the host before the passes run;
    // otherwise the checks below could fail for an unrelated reason.
    ASSERT_EQ(face->queryNumInteriorHardPoints(), 1);
    IMeshFace* whole = wholeBlock(face);
    ASSERT_NE(whole, nullptr);
    IMeshFace* faces[1] = {face};
    EXPECT_EQ(decomposeMultiblockFaces(1, faces, 2), 0);
    EXPECT_FALSE(face->isMultiblockAllowed());
    EXPECT_EQ(blocksOfFace(face), std::vector<IMeshFace*>{whole});
    EXPECT_EQ(whole->queryBlockAssembled(nullptr), 0);
    int pass = -1;
    face->queryBlockAssembled(&pass);
    EXPECT_EQ(pass, 0);
}

// The core flag is up while the passes run (the host is asked about hard
// points inside them) and down after.
TEST_F(CoreDecomposition, TheCoreFlagIsUpDuringThePassesOnly)
{
    IMeshFace* face = lPlate(1.0);
    ASSERT_NE(face, nullptr);
    controlAllEdges(face);
    std::vector<int> seen;
    host.meshFace.on_queryNumInteriorHardPoints = [&seen](int) {
        seen.push_back(qorRunState::isBlockDecompositionActive());
        return 0;
    };
    IMeshFace* whole = wholeBlock(face);
    ASSERT_NE(whole, nullptr);
    IMeshFace* faces[1] = {face};
    ASSERT_EQ(decomposeMultiblockFaces(1, faces, 2), 0);
    // The check has to stop the test, because front() on an empty vector is undefined. It also
    // proves that the host was asked at all.
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.front(), 1);
    EXPECT_EQ(qorRunState::isBlockDecompositionActive(), 0);
    EXPECT_GE(blocksOfFace(face).size(), 2u);
}

TEST_F(CoreDecomposition, EachNewBlockTakesTheHolesItOwns)
{
    IMeshFace* face = faceOf(qorhost::ReferenceGeometry::plateWithTwentyHoles());
    ASSERT_NE(face, nullptr);
    const std::vector<IMeshLoop*> loops = loopsOf(face);
    ASSERT_GE(loops.size(), 3u);
    const std::vector<IMeshEdge*> outer = edgesOf(loops[0]);
    const std::vector<IMeshEdge*> holeA = edgesOf(loops[1]);
    const std::vector<IMeshEdge*> holeB = edgesOf(loops[2]);
    // The regions are passed as one flat array with a count per region. Both regions use the whole
    // outer loop, so the array holds the same n edges twice and the counts are {n, n}; the holes
    // are packed in the same way.
    std::vector<IMeshEdge*> regionEdges = outer;
    regionEdges.insert(regionEdges.end(), outer.begin(), outer.end());
    std::vector<IMeshEdge*> holeEdges = holeA;
    holeEdges.insert(holeEdges.end(), holeB.begin(), holeB.end());
    const int regionCounts[2] = {static_cast<int>(outer.size()), static_cast<int>(outer.size())};
    const int holeCounts[2] = {static_cast<int>(holeA.size()), static_cast<int>(holeB.size())};
    // The owners are crossed on purpose. If the holes were simply handed out in order, made[0]
    // would get holeA, and the checks below would fail.
    std::vector<int> owner{1, 0};
    std::vector<IMeshFace*> made;
    ASSERT_EQ(createVirtualFacesFromEdgeLoops(face, 2, regionCounts, regionEdges.data(), 2, holeCounts,
                                              holeEdges.data(), owner, made),
              0);
    ASSERT_EQ(made.size(), 2u);
    EXPECT_EQ(owner, (std::vector<int>{-1, -1})) << "each hole is used once";
    ASSERT_EQ(made[0]->queryNumLoops(), 2);
    ASSERT_EQ(made[1]->queryNumLoops(), 2);
    EXPECT_EQ(edgesOf(loopsOf(made[0])[1]), holeB) << "region 0 owns the second hole";
    EXPECT_EQ(edgesOf(loopsOf(made[1])[1]), holeA);
    for (IMeshFace* block : made)
        EXPECT_EQ(block->queryMeshState(), 0) << "prepared";

    // A region whose edges make no loop: the blocks made so far leave the list.
    const std::vector<IMeshFace*> before = blocksOfFace(face);
    // The first region is valid and the second has no edges, so the failure comes after one block
    // could already have been made. That is the case in which the function has to clean up its own
    // work.
    const int badCounts[2] = {static_cast<int>(outer.size()), 0};
    std::vector<int> none;
    std::vector<IMeshFace*> again;
    EXPECT_EQ(createVirtualFacesFromEdgeLoops(face, 2, badCounts, regionEdges.data(), 0, nullptr, nullptr, none,
                                              again),
              1);
    EXPECT_TRUE(again.empty());
    EXPECT_EQ(blocksOfFace(face), before);
}

TEST_F(CoreDecomposition, AHexagonalPlateWithARoundHoleHasNoCornerToSplitAt)
{
    IMeshFace* face = faceOf(qorhost::ReferenceGeometry::hexagonalPlateWithCircularHole());
    ASSERT_NE(face, nullptr);
    face->setElementSize(1.0);
    controlAllEdges(face);
    IMeshFace* whole = wholeBlock(face);
    ASSERT_NE(whole, nullptr);
    whole->setBoxWithHoleBoolean(true);
    IMeshFace* faces[1] = {face};
    EXPECT_EQ(decomposeMultiblockFaces(1, faces, 2), 0);
    // Finding no split line differs from failing: the block stays whole, but the face keeps its
    // permission, whereas a failing block takes it away.
    EXPECT_TRUE(face->isMultiblockAllowed()) << "nothing failed";
    EXPECT_EQ(blocksOfFace(face), std::vector<IMeshFace*>{whole});
    EXPECT_EQ(whole->queryNumSplitEdges(), 0);
    EXPECT_EQ(qorRunState::isBlockDecompositionActive(), 0);
}

// A neighbour across an edge that the host asks to map mesh keeps the face
// out of the passes; a neighbour that asks nothing does not.
class CoreDecompositionNeighbour : public CoreDecomposition, public ::testing::WithParamInterface<bool> {};

TEST_P(CoreDecompositionNeighbour, AFaceNextToAMapRequestedFaceIsNeverProcessed)
{
    {
        const bool requested = GetParam();
        IMeshFace* face = lPlate(1.0);
        ASSERT_NE(face, nullptr);
        controlAllEdges(face);
        IMeshFace* whole = wholeBlock(face);
        ASSERT_NE(whole, nullptr);
        MapRequestedFace neighbour;
        neighbour.requested = requested;
        IMeshEdge* shared = edgesOf(loopsOf(face)[0])[2];
        shared->addFace(&neighbour);
        IMeshFace* faces[1] = {face};
        // The result is kept in a variable and checked after removeFace. The neighbour is a local
        // object, and an ASSERT that returned at this point would leave the edge holding a pointer
        // to a destroyed face.
        const int code = decomposeMultiblockFaces(1, faces, 2);
        shared->removeFace(&neighbour);
        EXPECT_EQ(code, 0);
        EXPECT_EQ(qorRunState::isBlockDecompositionActive(), 0);
        int pass = -1;
        face->queryBlockAssembled(&pass);
        if (requested) {
            EXPECT_FALSE(face->isMultiblockAllowed());
            EXPECT_EQ(pass, 0) << "no pass touched the face";
            EXPECT_EQ(blocksOfFace(face), std::vector<IMeshFace*>{whole});
            EXPECT_EQ(whole->queryBlockAssembled(nullptr), 0);
        } else {
            EXPECT_TRUE(face->isMultiblockAllowed());
            EXPECT_EQ(pass, 2);
            const std::vector<IMeshFace*> blocks = blocksOfFace(face);
            EXPECT_GE(blocks.size(), 2u);
            EXPECT_EQ(std::count(blocks.begin(), blocks.end(), whole), 0);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(MapRequest, CoreDecompositionNeighbour, ::testing::Bool());

// A block with an edge that shares the nodes of a master edge has no split
// lines of its own: the search refuses it and marks nothing.
TEST_F(CoreDecomposition, ABlockWithASlavedEdgeHasNoSplitLines)
{
    IMeshFace* face = lPlate(1.0);
    ASSERT_NE(face, nullptr);
    face->setDecompositionPass(1);
    IMeshFace* block = wholeBlock(face);
    ASSERT_NE(block, nullptr);
    IMeshEdge* slave = slaveSecondEdge(face);
    ASSERT_TRUE(slave->isNodeSharingSlave());
    // Compare the rectangle, which also gets no split lines but returns 0 and is marked assembled.
    // Here the 1 and the missing mark say that the search was refused, not that it found nothing.
    EXPECT_EQ(findVirtualFaceSplitLines(block), 1);
    EXPECT_EQ(block->queryBlockAssembled(nullptr), 0);
    EXPECT_TRUE(splitList(block).empty());
    EXPECT_EQ(blocksOfFace(face), std::vector<IMeshFace*>{block});
}

// Two blocks selected in one pass: the first splits, the second fails in
// its split-line search.  The list comes back as it was just before the
// second (the first's new blocks stay), and the face is disabled.
TEST_F(CoreDecomposition, AFailingSecondBlockRestoresTheListFromJustBeforeIt)
{
    IMeshFace* aside = nullptr;
    IMeshFace* face = lPlateAndSquareAside(&aside);
    ASSERT_NE(face, nullptr);
    ASSERT_NE(aside, nullptr);
    controlAllEdges(face);
    IMeshFace* first = wholeBlock(face);
    ASSERT_NE(first, nullptr);
    IMeshFace* second = blockOver(face, aside);
    ASSERT_NE(second, nullptr);
    ASSERT_EQ(blocksOfFace(face), (std::vector<IMeshFace*>{first, second}));
    // Both blocks must be selected, first before second. Otherwise the second would not fail after
    // a successful split, and the test would prove nothing about which snapshot comes back.
    ASSERT_EQ(selectVirtualFacesForPass(face), (std::vector<IMeshFace*>{first, second}));
    ASSERT_TRUE(slaveSecondEdge(aside)->isNodeSharingSlave());

    IMeshFace* faces[1] = {face};
    EXPECT_EQ(decomposeMultiblockFaces(1, faces, 2), 0) << "a failing block is not an error of the entry";
    EXPECT_EQ(qorRunState::isBlockDecompositionActive(), 0);
    EXPECT_FALSE(face->isMultiblockAllowed());
    const std::vector<IMeshFace*> blocks = blocksOfFace(face);
    ASSERT_GE(blocks.size(), 3u) << "the first block's split stays";
    EXPECT_EQ(std::count(blocks.begin(), blocks.end(), first), 0);
    EXPECT_EQ(std::count(blocks.begin(), blocks.end(), second), 1);
    // The first block's split turns {first, second} into {second, new blocks}, and the snapshot
    // for the second block is taken at that point. A snapshot from the start of the pass would
    // bring back first at the front instead.
    EXPECT_EQ(blocks.front(), second) << "the list order of just before the second block";
    // The loop starts at 1 because entry 0 is the second block, which did not come from a split.
    for (size_t i = 1; i < blocks.size(); ++i)
        EXPECT_TRUE(blocks[i]->isCoreSubFace());
    EXPECT_EQ(second->queryBlockAssembled(nullptr), 0);
    int pass = -1;
    face->queryBlockAssembled(&pass);
    EXPECT_EQ(pass, 2) << "the second pass runs, its blocks skipped";
}

// Without a kind-4 edge record no pass runs, but the closing prunes: split
// edges no block uses go (a chain of two as well), those a block is made of
// stay; closing again changes nothing.
TEST_F(CoreDecomposition, WithoutAKind4RecordOnlyTheUnusedSplitEdgesArePruned)
{
    IMeshFace* face = square();
    ASSERT_NE(face, nullptr);
    IMeshFace* whole = wholeBlock(face);
    ASSERT_NE(whole, nullptr);
    IMeshVertex* corners[4] = {inside(face, 2, 2), inside(face, 4, 2), inside(face, 4, 4), inside(face, 2, 4)};
    std::vector<IMeshEdge*> ring;
    for (int i = 0; i < 4; ++i)
        ring.push_back(cut(face, corners[i], corners[(i + 1) % 4]));
    for (IMeshEdge* edge : ring)
        ASSERT_NE(edge, nullptr);
    std::vector<int> senses(4, 1);
    IMeshLoop* loop = new CMeshLoop(4, ring.data(), senses.data());
    loop->setOuterLoop(1);
    IMeshFace* inner = CMeshGeomFactory::getInstance()->createMeshVirtualFace(face, 1, &loop, 1);
    ASSERT_NE(inner, nullptr);
    IMeshVertex* p = inside(face, 6, 6);
    IMeshVertex* q = inside(face, 8, 6);
    IMeshVertex* r = inside(face, 8, 8);
    // The two cuts share the vertex q and form an open chain p-q-r. No block uses either of them,
    // so both must go, while the closed ring that bounds the inner block stays.
    ASSERT_NE(cut(face, p, q), nullptr);
    ASSERT_NE(cut(face, q, r), nullptr);
    // Four ring edges and two chain edges; after pruning only the four are expected.
    ASSERT_EQ(face->queryNumVirtualEdges(), 6);
    ASSERT_FALSE(CUtilMeshFace::hasKind4EdgeRecord(face));

    IMeshFace* faces[1] = {face};
    for (int call = 0; call < 2; ++call) {
        SCOPED_TRACE(call);
        EXPECT_EQ(decomposeMultiblockFaces(1, faces, 2), 0);
        int pass = -1;
        face->queryBlockAssembled(&pass);
        EXPECT_EQ(pass, 0) << "no pass ran";
        EXPECT_EQ(blocksOfFace(face), (std::vector<IMeshFace*>{whole, inner}));
        std::vector<IMeshEdge*> left = cutsOf(face);
        // Both lists are sorted because only the set of remaining edges matters here, not the
        // order in which the face returns them.
        std::sort(left.begin(), left.end());
        std::vector<IMeshEdge*> expected = ring;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(left, expected);
        EXPECT_EQ(qorRunState::isBlockDecompositionActive(), 0);
    }
}

// Only vertex ids and loops are needed, so the test runs without the fixture and passes a null
// face. The ids 1 to 8 lie on the outer loop and 9 to 12 on the hole.
TEST(CoreSplitLines, ALoneSplitLineToAHoleIsDroppedTwoStay)
{
    const int outerIds[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    const int holeIds[4] = {9, 10, 11, 12};
    CPassContourloop outer(8, 1, outerIds, nullptr, nullptr, nullptr);
    CPassContourloop hole(4, 1, holeIds, nullptr, nullptr, nullptr);
    const std::vector<CPassContourloop*> loops{&outer, &hole};
    struct Case {
        const char* name;
        std::map<int, int> lines;
        std::map<int, int> kept;
    };
    const Case cases[] = {
        {"one line to the hole", {{1, 9}}, {}},
        {"two lines to the hole", {{1, 9}, {5, 11}}, {{1, 9}, {5, 11}}},
        {"one line stored both ways", {{1, 9}, {9, 1}}, {{1, 9}, {9, 1}}},
        {"a line within the outer loop", {{2, 6}}, {{2, 6}}},
    };
    for (const Case& c : cases) {
        // The function edits the map in place, so it works on a copy; the cases themselves are
        // const.
        std::map<int, int> lines = c.lines;
        EXPECT_EQ(dropSingleEndSplitLines(nullptr, loops, lines), 0) << c.name;
        EXPECT_EQ(lines, c.kept) << c.name;
    }
}

}  // namespace
