// The planar generator base: request defaults and switches, row requests,
// result read-back and its guards, and the shared record helpers.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "A2DMeshGeneration.h"
#include "Mesh2DContext.h"
#include "MeshGeometryTestBase.h"
#include "MeshRequest2D.h"
#include "SM_alloc.h"
#include "qorMeshToolFactory.h"
#include "qorOptionCache.h"

namespace {

// The base with a Generate that only counts its calls.
class BaseGenerator : public A2DMeshGeneration {
public:
    int generated = 0;
    // The comma operator bumps the counter and then yields 0, so a call reports success and leaves
    // the result untouched.
    int Generate() override { return ++generated, 0; }
};

// Fixture that owns one generator per test. The tests write straight into its request and result
// records, so the queries can be checked without running a mesher.
class PlanarGeneratorTest : public ReferenceHostTestBase {
protected:
    // Made after the host is in place: the request asks the options.
    void SetUp() override
    {
        ReferenceHostTestBase::SetUp();
        owned = std::make_unique<BaseGenerator>();
        gen = owned.get();
    }
    void TearDown() override
    {
        // Teardown runs in the reverse order of SetUp: the generator is destroyed while the host
        // it was created under is still in place.
        owned.reset();
        ReferenceHostTestBase::TearDown();
    }

    // Gives the result n nodes at (k, 10 k) with size k + 0.5 and the elements.
    void fillResult(int n, const std::vector<MeshElement2D>& elements)
    {
        MeshResult2D* result = gen->getResult();
        ASSERT_NE(result, nullptr);
        // SM_alloc hands back raw memory, so each slot is filled below by assigning a fully built
        // record. The fixture does not free the array; the result holds it from here on.
        result->pzNodes = static_cast<MeshNode2D*>(SM_alloc(sizeof(MeshNode2D) * static_cast<size_t>(n)));
        for (int k = 0; k < n; ++k) {
            MeshNode2D node;
            node.id = k + 1;
            // Even positions get tag 7 and odd ones 0, so five nodes carry 7, 0, 7, 0, 7. Ids
            // start at 1 while array positions start at 0.
            node.tag = k % 2 == 0 ? 7 : 0;
            node.u = k;
            node.v = 10.0 * k;
            node.size = k + 0.5;
            result->pzNodes[k] = node;
        }
        result->iNodeCount = n;
        // Integer division: five nodes give a boundary count of 2, the value the element read-back
        // test expects from mesh count 2.
        result->iBoundaryNodeCount = n / 2;
        // One slot more than needed keeps the allocation from being zero bytes when the element
        // list is empty.
        result->pzElements = static_cast<MeshElement2D*>(SM_alloc(sizeof(MeshElement2D) * (elements.size() + 1)));
        for (size_t k = 0; k < elements.size(); ++k)
            result->pzElements[k] = elements[k];
        result->iElementCount = static_cast<int>(elements.size());
    }

    // All four node indices are stored whatever the count says, so a triangle can carry a stray
    // fourth index. The last argument lands in the kind field, which queryElements reports as the
    // mark.
    static MeshElement2D element(int id, int count, int a, int b, int c, int d, int mark)
    {
        MeshElement2D e;
        e.id = id;
        e.nodeCount = count;
        e.nodes[0] = a;
        e.nodes[1] = b;
        e.nodes[2] = c;
        e.nodes[3] = d;
        e.kind = mark;
        return e;
    }

    std::unique_ptr<BaseGenerator> owned;
    // Plain view of the generator that `owned` holds; it is valid from the end of SetUp until
    // TearDown resets the owner.
    BaseGenerator* gen = nullptr;
};

TEST_F(PlanarGeneratorTest, NewGeneratorHoldsDefaultsAndAnEmptyResult)
{
    for (int which = 0; which < 3; ++which) {
        // Starting from -5 shows that the query really writes the zero and does not just leave the
        // caller's value.
        int count = -5;
        EXPECT_EQ(gen->queryMeshCount(which, &count), 0) << which;
        EXPECT_EQ(count, 0) << which;
    }
    // Selector 3 is past the three known counts: the query answers 1 and must leave the 42 alone.
    int count = 42;
    EXPECT_EQ(gen->queryMeshCount(3, &count), 1);
    EXPECT_EQ(count, 42);
    EXPECT_EQ(gen->queryResultKind(), 3);
    EXPECT_EQ(gen->queryFaceId(), 0);
    EXPECT_EQ(gen->queryBoundaryNodeIds(), nullptr);
    ASSERT_NE(gen->queryNodeMap(), nullptr);
    EXPECT_TRUE(gen->queryNodeMap()->empty());
    ASSERT_NE(gen->getStatusCell(), nullptr);
    EXPECT_EQ(*gen->getStatusCell(), 0);

    const MeshRequest2D* request = gen->getRequest();
    ASSERT_NE(request, nullptr);
    EXPECT_EQ(request->iElementShape, 3);
    EXPECT_EQ(request->iTrianglesAllowed, 1);
    EXPECT_EQ(request->iMapKind, 3);
    EXPECT_EQ(request->iSetupFlag, 1);
    EXPECT_EQ(request->iGridDirectionId, -1);
    EXPECT_EQ(request->adGridPoint[2], 1e10);
    int selection[6] = {};
    // With no template chosen the answer is -1 and all six entries are overwritten with -1; the
    // zeros they start from make that write visible.
    EXPECT_EQ(gen->queryTemplateSelection(selection), -1);
    for (int value : selection)
        EXPECT_EQ(value, -1);
    // The reference host's small-feature factor is 0.
    EXPECT_EQ(request->bySmallFeatureMark, 1);
}

TEST_F(PlanarGeneratorTest, SmallFeatureMarkFollowsTheFactorAtCreation)
{
    // Here a factor of 0.5 gives mark 0, the opposite of the default test, where factor 0 gives
    // mark 1.
    host.meshOptions.on_querySmallFeatureFactor = [] { return 0.5; };
    // SetUp has already built a generator under the old factor, so a cached answer could otherwise
    // hide the new callback from the next one.
    qorOptionCache::resetAll();
    BaseGenerator other;
    EXPECT_EQ(other.getRequest()->bySmallFeatureMark, 0);
}

// Some setters keep the number and others reduce it to a yes or no: smoothing 5 and cleaning 2
// come back unchanged, while surface flag 7 and map mesh flag -3 both come back as 1.
TEST_F(PlanarGeneratorTest, SwitchesAnswerWhatWasSet)
{
    gen->setSmoothingSwitch(5);
    gen->setCleaningSwitch(2);
    gen->setSurfaceFlag(7);
    gen->setMapMeshFlag(-3);
    gen->enableAnnulus();
    gen->enableDimple();
    gen->enableLoopJoiner();
    gen->setPatternSwitch2();
    gen->setPatternSwitch5();
    gen->setExtraInteger(-4);
    gen->useTQMDriver(1);
    gen->setTemplateFlag2(1);
    gen->setRetryFlag();
    EXPECT_EQ(gen->querySmoothingSwitch(), 5);
    EXPECT_EQ(gen->queryCleaningSwitch(), 2);
    EXPECT_EQ(gen->querySurfaceFlag(), 1);
    EXPECT_EQ(gen->queryMapMeshFlag(), 1);
    EXPECT_EQ(gen->queryAnnulusSwitch(), 1);
    EXPECT_EQ(gen->queryDimpleSwitch(), 1);
    EXPECT_EQ(gen->queryLoopJoinerSwitch(), 1);
    // These three were not touched above, so they must still be 0: setting one switch may not
    // spill into another.
    EXPECT_EQ(gen->queryAuxiliarySwitchA(), 0);
    EXPECT_EQ(gen->queryAuxiliarySwitchB(), 0);
    EXPECT_EQ(gen->queryPassPipelineSwitch(), 0);
    // Reading all five together shows that setting switches 2 and 5 leaves 1, 3 and 4 off.
    const int patterns[5] = {gen->queryPatternSwitch1(), gen->queryPatternSwitch2(), gen->queryPatternSwitch3(),
                             gen->queryPatternSwitch4(), gen->queryPatternSwitch5()};
    const int expected[5] = {0, 1, 0, 0, 1};
    for (int k = 0; k < 5; ++k)
        EXPECT_EQ(patterns[k], expected[k]) << "pattern switch " << k + 1;
    // The extra integer counts as present by its value, not by the setter having been called: -4
    // reads as absent, 2 as present.
    EXPECT_EQ(gen->hasExtraInteger(), 0);
    gen->setExtraInteger(2);
    EXPECT_EQ(gen->hasExtraInteger(), 1);
    EXPECT_EQ(gen->queryTQMDriverSwitch(), 1);
    EXPECT_EQ(gen->queryTemplateFlag1(), 0);
    EXPECT_EQ(gen->queryTemplateFlag2(), 1);
    EXPECT_EQ(gen->isRetryFlagSet(), 1);
    gen->setFaceId(12);
    EXPECT_EQ(gen->queryFaceId(), 12);
}

TEST_F(PlanarGeneratorTest, ElementShapeIsThreeOrFourAndFourInMeshingMode7)
{
    const double size = 2.5;
    EXPECT_EQ(gen->setElementShape(4, &size), 0);
    EXPECT_EQ(gen->getRequest()->iElementShape, 4);
    EXPECT_EQ(gen->getRequest()->dElementSize, 2.5);

    // Any other shape is refused and changes nothing.
    const double other = 9.0;
    for (int shape : {0, 2, 5, 8}) {
        EXPECT_EQ(gen->setElementShape(shape, &other), 4) << shape;
        EXPECT_EQ(gen->getRequest()->iElementShape, 4);
        EXPECT_EQ(gen->getRequest()->dElementSize, 2.5);
    }

    // In this mode the shape argument no longer matters: 3 and even 8, refused with code 4 above,
    // are accepted and stored as 4. The size is still taken from the call, hence 9.0 at the end.
    qorMeshToolFactory::getInstance()->setMeshingMode(7);
    EXPECT_EQ(gen->setElementShape(3, &size), 0);
    EXPECT_EQ(gen->getRequest()->iElementShape, 4);
    EXPECT_EQ(gen->setElementShape(8, &other), 0);
    EXPECT_EQ(gen->getRequest()->iElementShape, 4);
    EXPECT_EQ(gen->getRequest()->dElementSize, 9.0);
}

// The three kinds of row records treat a second creation differently: hole row records and sized
// bands throw an int, while weld bands quietly ignore the call.
TEST_F(PlanarGeneratorTest, SecondCreationOfRowRecords)
{
    gen->createHoleRowRecords(3);
    try {
        gen->createHoleRowRecords(3);
        // Reached only if the second creation returns normally; FAIL then leaves the test at once.
        FAIL() << "no throw";
    } catch (int code) {
        EXPECT_EQ(code, -2);
    }
    gen->createSizedRowBands(2);
    EXPECT_THROW(gen->createSizedRowBands(2), int);

    gen->createWeldRowBands(2);
    const int chain[2] = {4, 5};
    gen->setWeldRowBand(1, 7, 12, 0, 0, 3, 1.0, 2.0, 2, chain);
    gen->createWeldRowBands(5);  // keeps the first records
    // The created count stays at 2 rather than 5, and the chain set before the second call is
    // still readable, so nothing was reallocated.
    EXPECT_EQ(gen->getRequest()->iWeldRowBandsCreated, 2);
    EXPECT_EQ(gen->getRequest()->pzWeldRowBands[1].piChain[1], 5);
    // The generator stays usable after the refusal.
    gen->setHoleRowRecord(0, 2, 0.5, 1.5, 1, 1);
    EXPECT_EQ(gen->getRequest()->pzHoleRowRecords[0].iRowsAsked, 2);
}

TEST_F(PlanarGeneratorTest, HoleRowCountsSkipSingleNodeLoops)
{
    MeshRequest2D* request = gen->getRequest();
    // Outer loop of 4 nodes, a point, then a hole of 3 nodes.
    request->iInnerLoopCount = 2;
    // One entry per loop, the outer one included, so two inner loops need three. Entries are
    // running end positions: 4, 5, 8 mean loops of 4, 1 and 3 nodes.
    request->piLoopEnds = static_cast<int32_t*>(SM_alloc(3 * sizeof(int32_t)));
    request->piLoopEnds[0] = 4;
    request->piLoopEnds[1] = 5;
    request->piLoopEnds[2] = 8;
    int asked[3] = {-1, -1, -1};
    // A null array for the rows done is accepted here, and without records the number of loops
    // reported is 0.
    EXPECT_EQ(gen->queryHoleRowCounts(asked, nullptr), 0);  // no records yet

    gen->createHoleRowRecords(3);
    gen->setHoleRowRecord(0, 2, 0.0, 0.0, 0, 0);
    gen->setHoleRowRecord(1, 5, 0.0, 0.0, 0, 0);
    gen->setHoleRowRecord(2, 0, 0.0, 0.0, 1, 0);
    gen->setHoleRowRecord(3, 9, 0.0, 0.0, 0, 0);  // no such loop: nothing
    request->pzHoleRowRecords[2].iRowsDone = 4;
    // The fifth argument shows up in the flag: record 2 was set with 1 and holds 2, record 0 was
    // set with 0 and holds 1.
    EXPECT_EQ(request->pzHoleRowRecords[2].iFlag, 2);
    EXPECT_EQ(request->pzHoleRowRecords[0].iFlag, 1);
    EXPECT_EQ(request->iRowRequestMark, 1);

    int done[3] = {-1, -1, -1};
    // The answer is the number of loops written, and the output is packed. The single-node loop
    // with its 5 rows is dropped, so the hole's record 2 lands at position 1 and position 2 keeps
    // its -1.
    EXPECT_EQ(gen->queryHoleRowCounts(asked, done), 2);
    EXPECT_EQ(asked[0], 2);
    EXPECT_EQ(done[0], 0);
    EXPECT_EQ(asked[1], 0);
    EXPECT_EQ(done[1], 4);
    EXPECT_EQ(asked[2], -1);
}

TEST_F(PlanarGeneratorTest, WeldRowBandsKeepTheLastChainAndCopyByKindAndFace)
{
    gen->createWeldRowBands(3);
    const int first[3] = {1, 2, 3};
    const int second[2] = {8, 9};
    gen->setWeldRowBand(0, 7, 12, 1, 1, 3, 1.0, 2.0, 3, first);
    // Setting the same band again replaces the chain and its length, so the copy below must show
    // 8, 9 and not 1, 2, 3.
    gen->setWeldRowBand(0, 7, 12, 1, 1, 3, 1.0, 2.0, 2, second);
    gen->setWeldRowBand(1, 6, 12, 0, 0, 1, 1.0, 2.0, 3, first);
    gen->setWeldRowBand(2, 7, 12, 2, 0, 4, 0.5, 4.0, 3, first);
    gen->setWeldRowBand(3, 7, 12, 2, 0, 4, 0.5, 4.0, 3, first);  // beyond the bands: nothing
    // The count in use is set separately from the number of bands created; creating three bands is
    // not enough for the queries to be given a count.
    gen->setWeldRowBandCount(3);
    EXPECT_EQ(gen->queryWeldRowBandCount(), 3);

    PaveRowBand out[3];
    out[0].piChain = new int32_t[1]{77};  // replaced by the copy
    int indices[3] = {-1, -1, -1};
    // Kind 7 on face 12 matches bands 0 and 2; band 1 has kind 6. Matches are packed into the
    // output, and the index array tells which band each came from: 0, then 2.
    ASSERT_EQ(gen->queryWeldRowBands(7, 12, indices, out), 2);
    EXPECT_EQ(indices[0], 0);
    EXPECT_EQ(indices[1], 2);
    ASSERT_EQ(out[0].iChainLength, 2);
    EXPECT_EQ(out[0].piChain[0], 8);
    EXPECT_EQ(out[0].piChain[1], 9);
    EXPECT_EQ(out[0].iMarkingSwitch, 0);  // not copied
    EXPECT_EQ(out[1].iRowsWanted, 4);
    EXPECT_EQ(out[1].dBandWidth, 4.0);
    // Each copy has its own chain array, so freeing the copies leaves the request's bands intact.
    EXPECT_NE(out[0].piChain, gen->getRequest()->pzWeldRowBands[0].piChain);
    EXPECT_EQ(gen->queryWeldRowBands(7, 13, indices, out), 0);
    // The caller owns the copied chains and frees them with delete[], which is why the array
    // planted in the first entry came from new[].
    for (PaveRowBand& band : out)
        delete[] band.piChain;

    // A count above the bands created reads no more than were created.
    gen->setWeldRowBandCount(50);
    // A null output array makes this a count of matches only. Just band 1 has kind 6, so the
    // answer is 1 even with the count at 50.
    EXPECT_EQ(gen->queryWeldRowBands(6, 12, indices, nullptr), 1);
}

TEST_F(PlanarGeneratorTest, SizedRowBandsHaveKindZero)
{
    gen->createSizedRowBands(2);
    const int chain[4] = {3, 4, 5, 6};
    // This setter takes no kind argument: the first values are band 1, face 12, end mode 2 and 3
    // rows wanted, and the kind is left at 0.
    gen->setSizedRowBand(1, 12, 2, 3, 0.25, 0.75, 4, chain);
    gen->setSizedRowBandCount(2);
    const PaveRowBand& band = gen->getRequest()->pzSizedRowBands[1];
    EXPECT_EQ(band.iKind, 0);
    EXPECT_EQ(band.iFaceId, 12);
    EXPECT_EQ(band.iEndMode, 2);
    EXPECT_EQ(band.iRowsWanted, 3);
    EXPECT_EQ(band.iChainLength, 4);
    EXPECT_EQ(band.piChain[3], 6);
    // The front node list must exist but be empty, so code that follows the pointer needs no null
    // case for a band that has been set.
    ASSERT_NE(band.pzFrontNodes, nullptr);
    EXPECT_TRUE(band.pzFrontNodes->empty());
    EXPECT_EQ(gen->getRequest()->iRowRequestMark, 1);
    gen->setSizedRowBandCount(9);  // released by the bands created, not by the count
}

TEST_F(PlanarGeneratorTest, PointRowCountsLeaveOtherPositionsAlone)
{
    MeshRequest2D* request = gen->getRequest();
    // The first point asks for no rows, which makes it the one whose output position must stay
    // untouched.
    const int rows[3] = {0, 3, 2};
    const int done[3] = {0, 1, 2};
    for (int k = 0; k < 3; ++k) {
        PointRecord point;
        point.iIndex = 10 + k;
        // The entity record is a plain byte array with fields at fixed offsets; memcpy writes an
        // int there without relying on alignment.
        std::memcpy(point.abyEntityRecord + kEntityRecordRowCountOffset, &rows[k], sizeof(int));
        std::memcpy(point.abyEntityRecord + kEntityRecordRowsDoneOffset, &done[k], sizeof(int));
        request->zPointMap[point.iIndex] = point;
    }
    int counts[3] = {-1, -1, -1};
    int doneOut[3] = {-1, -1, -1};
    // Here 0 is a status, not a number of points. Unlike the hole row query, the output is not
    // packed: the point without rows keeps position 0 at -1, and the next one's 3 rows land at
    // position 1. Positions follow the order of the points, not their keys 10 to 12.
    EXPECT_EQ(gen->queryPointRowCounts(counts, doneOut), 0);
    EXPECT_EQ(counts[0], -1);
    EXPECT_EQ(doneOut[0], -1);
    EXPECT_EQ(counts[1], 3);
    EXPECT_EQ(doneOut[1], 1);
    EXPECT_EQ(counts[2], 2);
    EXPECT_EQ(doneOut[2], 2);
}

TEST_F(PlanarGeneratorTest, ElementsReadBackWithTriangleFourthIndexAndMarks)
{
    // The first triangle carries a stray fourth index 9 and mark -1, and the second element mark
    // 4, to show what the read-back filters.
    fillResult(5, {element(1, 3, 1, 2, 3, 9, -1), element(2, 4, 2, 3, 4, 5, 4), element(3, 3, 3, 4, 5, 0, 1),
                   element(4, 4, 1, 2, 4, 5, 3)});
    int n = 4;
    int first = 1;
    int counts[4] = {};
    int marks[4] = {};
    int nodes[16] = {};
    ASSERT_EQ(gen->queryElements(&n, &first, counts, marks, nodes), 0);
    const int expectCounts[4] = {3, 4, 3, 4};
    // Marks 1 and 3 pass through, while -1 and 4 are reported as 0.
    const int expectMarks[4] = {0, 0, 1, 3};
    // Each element takes four places whatever its node count. A triangle's fourth place is -1,
    // replacing both the stored 9 of element 1 and the 0 of element 3.
    const int expectNodes[16] = {1, 2, 3, -1, 2, 3, 4, 5, 3, 4, 5, -1, 1, 2, 4, 5};
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(counts[k], expectCounts[k]) << k;
        EXPECT_EQ(marks[k], expectMarks[k]) << k;
    }
    for (int k = 0; k < 16; ++k)
        EXPECT_EQ(nodes[k], expectNodes[k]) << k;

    int count = 0;
    EXPECT_EQ(gen->queryMeshCount(1, &count), 0);
    EXPECT_EQ(count, 4);
    EXPECT_EQ(gen->queryMeshCount(2, &count), 0);
    EXPECT_EQ(count, 2);
}

// Reads outside the result answer their failure code and write nothing.
TEST_F(PlanarGeneratorTest, ReadsOutsideTheResultWriteNothing)
{
    fillResult(4, {element(1, 3, 1, 2, 3, 0, 0), element(2, 3, 2, 3, 4, 0, 0)});
    struct Range {
        int n, first;
    };
    // The start position counts from 1. With four nodes, 4 from 2 would end at 5, 0 lies before
    // the first node, 5 lies past the last, and 5 from 1 asks for one too many.
    for (const Range range : {Range{4, 2}, Range{1, 0}, Range{1, 5}, Range{5, 1}}) {
        // The filled nodes hold no -7 in any coordinate or size, so a single stray write would
        // show. The arrays have room for the longest range tried, five nodes.
        double uv[10] = {-7, -7, -7, -7, -7, -7, -7, -7, -7, -7};
        double sizes[5] = {-7, -7, -7, -7, -7};
        EXPECT_EQ(gen->queryNodes(&range.n, &range.first, uv), 1) << range.n << " from " << range.first;
        EXPECT_EQ(gen->queryNodeGradings(&range.n, &range.first, sizes), 1);
        for (double value : uv)
            EXPECT_EQ(value, -7);
        for (double value : sizes)
            EXPECT_EQ(value, -7);
    }
    const int two = 2;
    const int second = 2;
    int counts[3] = {-7, -7, -7};
    // Two elements from the second would need a third. Elements answer 16 for a bad range, where
    // nodes and gradings answer 1.
    EXPECT_EQ(gen->queryElements(&two, &second, counts, nullptr, nullptr), 16);
    EXPECT_EQ(counts[0], -7);

    const int five = 5;
    const double grades[5] = {1, 2, 3, 4, 5};
    // Five gradings for four nodes are refused as a whole, not cut to four: the first node keeps
    // its 0.5.
    EXPECT_EQ(gen->setNodeGradings(&five, grades), 1);
    EXPECT_EQ(gen->getResult()->pzNodes[0].size, 0.5);

    // Inside the result.
    double uv[4] = {};
    // Nodes 2 and 3 lie at (1, 10) and (2, 20), and the output holds u, v pairs, so the last of
    // the four values is 20.
    EXPECT_EQ(gen->queryNodes(&two, &second, uv), 0);
    EXPECT_EQ(uv[0], 1.0);
    EXPECT_EQ(uv[3], 20.0);
    const int four = 4;
    EXPECT_EQ(gen->setNodeGradings(&four, grades), 0);
    double sizes[2] = {};
    // The four gradings just set are 1, 2, 3, 4, so reading two from the second node gives 2 and
    // 3.
    EXPECT_EQ(gen->queryNodeGradings(&two, &second, sizes), 0);
    EXPECT_EQ(sizes[0], 2.0);
    EXPECT_EQ(sizes[1], 3.0);
}

TEST_F(PlanarGeneratorTest, CornerPointsKeepAtMostFourPairs)
{
    const double u[6] = {1, 2, 3, 4, 5, 6};
    const double v[6] = {-1, -2, -3, -4, -5, -6};
    // Six pairs are cut to the first four; the last one kept is (4, -4).
    gen->setCornerPoints(6, u, v);
    const MeshRequest2D* request = gen->getRequest();
    EXPECT_EQ(request->iCornerCount, 4);
    EXPECT_EQ(request->adCornerPoints[3][0], 4.0);
    EXPECT_EQ(request->adCornerPoints[3][1], -4.0);
    gen->setCornerPoints(2, u, v);
    EXPECT_EQ(request->iCornerCount, 2);
}

TEST_F(PlanarGeneratorTest, NodeMapIsReplacedAndOwned)
{
    // The generator takes ownership of the map, so the test does not delete it. The one entry
    // added makes it tell apart from the empty map set later.
    auto* map = new GeneratorNodeMap();
    (*map)[0] = nullptr;
    gen->setNodeMap(map);
    EXPECT_EQ(gen->queryNodeMap(), map);
    // Handing in the map already held must not delete it, or the generator would be left with a
    // dangling pointer.
    gen->setNodeMap(map);  // the same map again stays
    EXPECT_EQ(gen->queryNodeMap(), map);
    gen->setNodeMap(new GeneratorNodeMap());
    EXPECT_TRUE(gen->queryNodeMap()->empty());
}

TEST_F(PlanarGeneratorTest, CopyMeshOutAppendsTheResult)
{
    fillResult(3, {element(1, 3, 1, 2, 3, 0, 2)});
    // One node is already there, so appending gives 1 + 3 = 4; overwriting would give 3.
    std::vector<MeshNode2D> nodes(1);
    std::vector<MeshElement2D> elements;
    gen->copyMeshOut(&nodes, &elements);
    ASSERT_EQ(nodes.size(), 4u);
    EXPECT_EQ(nodes[3].id, 3);
    EXPECT_EQ(nodes[3].size, 2.5);
    ASSERT_EQ(elements.size(), 1u);
    EXPECT_EQ(elements[0].kind, 2);
}

TEST(PlanarRecordHelpers, SplitNodesByKindClearsSizeAndBandFields)
{
    std::vector<MeshNode2D> nodes(4);
    // Tag 0 goes to the interior list and 7 to the boundary list; the node with tag 3 goes to
    // neither, so four nodes give 2 + 1.
    const int tags[4] = {0, 7, 3, 0};
    for (int k = 0; k < 4; ++k) {
        nodes[k].id = k + 1;
        nodes[k].tag = tags[k];
        nodes[k].u = k;
        nodes[k].work = 5;
        nodes[k].size = 2.0;
        nodes[k].aux0 = 1;
        nodes[k].aux1 = 2;
        nodes[k].flags = 1;
    }
    std::vector<MeshNode2D> interior;
    std::vector<MeshNode2D> boundary;
    int status = 9;
    splitNodesByKind(nodes, &interior, &boundary, &status);
    EXPECT_EQ(status, 0);
    ASSERT_EQ(interior.size(), 2u);
    ASSERT_EQ(boundary.size(), 1u);
    EXPECT_EQ(interior[1].id, 4);
    EXPECT_EQ(boundary[0].id, 2);
    // The copies lose their size and both aux fields but keep work and flags.
    for (const MeshNode2D& node : interior) {
        EXPECT_EQ(node.size, 0.0);
        EXPECT_EQ(node.aux0, 0);
        EXPECT_EQ(node.aux1, 0);
        EXPECT_EQ(node.work, 5);
        EXPECT_EQ(node.flags, 1);
    }
    status = 9;
    // Both output lists may be null; the status is still set to 0.
    splitNodesByKind(nodes, nullptr, nullptr, &status);
    EXPECT_EQ(status, 0);
}

TEST(PlanarRecordHelpers, AppendFreeNodesNumbersAfterTheHighestIndex)
{
    std::vector<MeshNode2D> target(2);
    target[0].id = 3;
    target[1].id = 8;
    std::vector<MeshNode2D> source(3);
    source[0].tag = 0;
    source[0].u = 1.5;
    source[0].size = 0.5;
    source[0].work = 4;
    source[0].aux0 = 2;
    source[0].flags = 1;
    // A node with a nonzero tag is not free and is skipped, so three source nodes add only two.
    source[1].tag = 7;
    source[2].tag = 0;
    appendFreeNodes2D(&target, source);
    ASSERT_EQ(target.size(), 4u);
    // Numbering continues from the highest id, 8, and not from the size of the list, 2; that keeps
    // the new ids 9 and 10 unique.
    EXPECT_EQ(target[2].id, 9);
    EXPECT_EQ(target[3].id, 10);
    EXPECT_EQ(target[2].u, 1.5);
    EXPECT_EQ(target[2].size, 0.5);
    // Appending clears work and aux0 but keeps size and flags, whereas splitting clears the size
    // and keeps work.
    EXPECT_EQ(target[2].work, 0);
    EXPECT_EQ(target[2].aux0, 0);
    EXPECT_EQ(target[2].flags, 1);

    std::vector<MeshNode2D> empty;
    appendFreeNodes2D(&empty, source);
    ASSERT_EQ(empty.size(), 2u);
    // With no id to continue from, numbering starts at 1.
    EXPECT_EQ(empty[0].id, 1);
}

TEST(PlanarRecordHelpers, AddExtraNodesNumbersAfterTheContextsHighestId)
{
    Mesh2DContext context;
    initMesh2DContext(&context);
    int id = 5;
    int tag = 7;
    double u = 0.0;
    double v = 0.0;
    double size = 1.0;
    ASSERT_EQ(context.nodeAccess(0, &id, &tag, &u, &v, &size), 0);
    // The new ids come from this field, giving 6 and 7 after 5.
    context.lastNodeId = 5;  // the context's highest id
    const double us[2] = {1.0, 2.0};
    const double vs[2] = {3.0, 4.0};
    const double sizes[2] = {0.5, 0.25};
    int status = 9;
    addExtraNodes2D(&context, 2, 0, us, vs, sizes, &status);
    EXPECT_EQ(status, 0);
    ASSERT_EQ(context.nodes.size(), 3u);
    EXPECT_EQ(context.nodes[1].id, 6);
    EXPECT_EQ(context.nodes[2].id, 7);
    EXPECT_EQ(context.nodes[2].v, 4.0);
    EXPECT_EQ(context.nodes[2].size, 0.25);
    context.clearMesh();
    freeMesh2DContext(&context);
}

TEST(PlanarRecordHelpers, ResultReleaseAndReset)
{
    MeshResult2D* result = createMeshResult2D();
    ASSERT_NE(result, nullptr);
    result->iLoopCount = 1;
    result->pzLoops = static_cast<LoopRecord2D*>(SM_alloc(sizeof(LoopRecord2D)));
    // The raw memory gets a default record first, so fields not set here hold defined values when
    // the release walks the loop.
    result->pzLoops[0] = LoopRecord2D();
    result->pzLoops[0].piIds = static_cast<int32_t*>(SM_alloc(4 * sizeof(int32_t)));
    result->pzWeldRowBands = allocatePaveRowBands(2);
    result->iWeldRowBandCount = 2;
    result->iResultKind = 8;
    // Release comes before reset: the reset clears the counts and pointers, and the release needs
    // them to find the loop's id array and the bands.
    releaseMeshResult2D(result);
    resetMeshResult2D(result);
    EXPECT_EQ(result->iResultKind, 3);
    EXPECT_EQ(result->iLoopCount, 0);
    EXPECT_EQ(result->pzLoops, nullptr);
    destroyMeshResult2D(result);
}

}  // namespace
