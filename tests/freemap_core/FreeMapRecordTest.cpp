// The free-map working record: initialisation and release, the setters, the
// boundary rotation and the two hard-point steps.
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "FreeMapContext.h"
#include "NodeMap2D.h"
#include "SM_alloc.h"

namespace {

// A record whose result nodes are given directly, as a meshing pass leaves
// them.
void setRecordNodes(FreeMapContext* fmc, const std::vector<int>& ids, const std::vector<double>& uv)
{
    // uv holds interleaved (u, v) pairs, so it must be twice as long as ids. The fields must still
    // be null: the allocation helpers raise -2 for a field that already has an array, so call this
    // once per record between initialisation and release.
    const int n = static_cast<int>(ids.size());
    freeMapAllocInts(&fmc->nodeIds, n);
    freeMapAllocDoubles(&fmc->nodeU, n);
    freeMapAllocDoubles(&fmc->nodeV, n);
    for (int i = 0; i < n; ++i) {
        fmc->nodeIds[i] = ids[i];
        fmc->nodeU[i] = uv[2 * i];
        fmc->nodeV[i] = uv[2 * i + 1];
    }
    fmc->nodeCount = n;
}

void setRecordHardPoints(FreeMapContext* fmc, const std::vector<int>& ids, const std::vector<double>& uv)
{
    // Hard-point coordinates stay interleaved in one array of 2 * n doubles, unlike the nodes,
    // whose u and v go into separate arrays. The tags are allocated but not filled here.
    const int n = static_cast<int>(ids.size());
    freeMapAllocInts(&fmc->hardPointIds, n);
    freeMapAllocInts(&fmc->hardPointTags, n);
    freeMapAllocDoubles(&fmc->hardPointUV, 2 * n);
    for (int i = 0; i < n; ++i) {
        fmc->hardPointIds[i] = ids[i];
        fmc->hardPointUV[2 * i] = uv[2 * i];
        fmc->hardPointUV[2 * i + 1] = uv[2 * i + 1];
    }
    fmc->hardPointCount = n;
}

std::vector<int> recordNodeIds(const FreeMapContext& fmc)
{
    // The ids are copied out, so a result taken before a snap step can be compared with the record
    // after it.
    return std::vector<int>(fmc.nodeIds, fmc.nodeIds + fmc.nodeCount);
}

}  // namespace

TEST(FreeMapRecord, InitialisesDefaultsAndCopiesIds)
{
    FreeMapContext fmc;
    fmc.elementCount = 77;  // zero-filled by the initialisation
    const int ids[3] = {4, 9, 2};
    // An ASSERT rather than an EXPECT, because the checks below read through the arrays that a
    // successful initialisation allocates.
    ASSERT_EQ(freeMapInitContext(3, ids, &fmc), 0);
    EXPECT_EQ(fmc.dimension, 2);
    EXPECT_EQ(fmc.cornerCount, 4);
    EXPECT_EQ(fmc.mapFlag, 1);
    // The -1 defaults set an initialised record apart from a merely cleared one, where
    // firstCornerRank is 0; see ClearContextsZeroFillsWithoutDefaults.
    EXPECT_EQ(fmc.firstCornerRank, -1);
    EXPECT_EQ(fmc.firstCornerNode, -1);
    EXPECT_EQ(fmc.elementCount, 0);
    EXPECT_EQ(fmc.boundaryCount, 3);
    ASSERT_NE(fmc.boundaryIds, nullptr);
    EXPECT_EQ(std::vector<int>(fmc.boundaryIds, fmc.boundaryIds + 3), (std::vector<int>{4, 9, 2}));
    for (double* array : {fmc.boundaryU, fmc.boundaryV, fmc.boundaryW, fmc.savedBoundaryU, fmc.savedBoundaryV})
        ASSERT_NE(array, nullptr);
    // Room for twice the count: the unequal-side route grows the boundary.
    fmc.boundaryIds[5] = 1;
    // Index 5 is the last of the 2 * 3 slots. These two writes have no expectation of their own;
    // an array that is too short shows up under a memory checker or as heap damage at release.
    fmc.savedBoundaryV[5] = 1.0;
    EXPECT_EQ(fmc.nodeIds, nullptr);
    freeMapReleaseContext(&fmc);
    EXPECT_EQ(fmc.boundaryIds, nullptr);
    EXPECT_EQ(fmc.boundaryU, nullptr);
    // After a release boundaryCount is therefore no longer the length of boundaryIds.
    // hardPointCount behaves differently and goes back to 0, as the pattern-line test below shows.
    EXPECT_EQ(fmc.boundaryCount, 3);  // counts stay
}

TEST(FreeMapRecord, EmptyAndLyingCounts)
{
    FreeMapContext fmc;
    // A count of zero makes null ids acceptable: the call succeeds, sets the defaults and leaves
    // the boundary arrays null.
    EXPECT_EQ(freeMapInitContext(0, nullptr, &fmc), 0);
    EXPECT_EQ(fmc.boundaryIds, nullptr);
    EXPECT_EQ(fmc.boundaryU, nullptr);
    EXPECT_EQ(fmc.dimension, 2);
    EXPECT_EQ(freeMapReleaseContext(&fmc), 0);
    EXPECT_EQ(freeMapReleaseContext(&fmc), 0);  // harmless twice

    // A negative count or missing ids: a clean record without a boundary.
    EXPECT_EQ(freeMapInitContext(-5, nullptr, &fmc), 1);
    // The bad count is not stored. Although the call answers 1, the record holds 0 instead of -5,
    // so loops over the boundary still run zero times.
    EXPECT_EQ(fmc.boundaryCount, 0);
    EXPECT_EQ(fmc.boundaryIds, nullptr);
    // Here the count is plausible and just the ids are missing; the answer is the same, and the 4
    // is not kept either.
    EXPECT_EQ(freeMapInitContext(4, nullptr, &fmc), 1);
    EXPECT_EQ(fmc.boundaryCount, 0);
    freeMapReleaseContext(&fmc);
}

TEST(FreeMapRecord, AllocationFailureAnswersOne)
{
    FreeMapContext fmc;
    const int ids[2] = {1, 2};
    // The initialisation needs at least the six boundary arrays checked in the first test, so a
    // failure armed with 3 strikes while some of them exist and others do not.
    SM_test_fail_allocation_after(3);
    EXPECT_EQ(freeMapInitContext(2, ids, &fmc), 1);
    // The hook takes no record, so its setting would outlive this one. It is reset before the
    // release and before later tests allocate.
    SM_test_fail_allocation_after(0);
    // The release has to cope with a half-built record: arrays that were obtained are freed, and
    // fields that were not reached are already null.
    freeMapReleaseContext(&fmc);
    EXPECT_EQ(fmc.boundaryU, nullptr);
    EXPECT_EQ(fmc.boundaryV, nullptr);
}

TEST(FreeMapRecord, SecondAllocationIntoAFieldRaisesMinusTwo)
{
    FreeMapContext fmc;
    freeMapInitContext(0, nullptr, &fmc);
    freeMapAllocInts(&fmc.nodeIds, 4);
    // The last of the four slots is checked because new integer arrays are expected to arrive
    // zero-filled over their full length.
    EXPECT_EQ(fmc.nodeIds[3], 0);
    try {
        // Overwriting the pointer would lose the first array, so the helper refuses. The error is
        // a plain int, which is why the handler catches int and not an exception class.
        freeMapAllocInts(&fmc.nodeIds, 4);
        FAIL() << "no error raised";
    } catch (int code) {
        EXPECT_EQ(code, -2);
    }
    freeMapReleaseContext(&fmc);
    EXPECT_EQ(fmc.nodeIds, nullptr);
}

TEST(FreeMapRecord, ReleaseFreesPatternLinesAndForgetsTheMap)
{
    FreeMapContext fmc;
    const int ids[4] = {1, 2, 3, 4};
    freeMapInitContext(4, ids, &fmc);
    // Each pattern line owns its own node array. A slot other than the first is used, so a release
    // that handled just patternLines[0] would fail here.
    freeMapAllocInts(&fmc.patternLines[4].nodeIds, 3);
    fmc.patternLines[4].nodeCount = 3;
    setRecordHardPoints(&fmc, {8}, {0.5, 0.5});
    // The cast pointer is never used as a map. It holds the address of a stack object, so a
    // release that tried to delete it would most likely crash, while one that merely forgets it
    // passes.
    fmc.triangleMap = reinterpret_cast<ITriangleMap*>(&fmc);  // borrowed: never freed
    freeMapReleaseContext(&fmc);
    EXPECT_EQ(fmc.patternLines[4].nodeIds, nullptr);
    EXPECT_EQ(fmc.hardPointIds, nullptr);
    EXPECT_EQ(fmc.hardPointCount, 0);
    EXPECT_EQ(fmc.triangleMap, nullptr);
}

TEST(FreeMapRecord, ClearContextsZeroFillsWithoutDefaults)
{
    FreeMapContext subs[3];
    // The dirt is spread over three different elements and three different fields, so clearing
    // just the first context, or just some fields, is noticed.
    subs[1].dimension = 2;
    subs[2].elementCount = 9;
    subs[0].cornerCount = 4;
    freeMapClearContexts(subs, 3);
    for (const FreeMapContext& s : subs) {
        EXPECT_EQ(s.dimension, 0);
        EXPECT_EQ(s.cornerCount, 0);
        EXPECT_EQ(s.elementCount, 0);
        // An initialised record would have -1 here, and 2 and 4 for dimension and cornerCount. The
        // zeros show that clearing is not a substitute for freeMapInitContext.
        EXPECT_EQ(s.firstCornerRank, 0);
    }
}

TEST(FreeMapRecord, SettersAndGetters)
{
    FreeMapContext fmc;
    const int ids[3] = {10, 11, 12};
    freeMapInitContext(3, ids, &fmc);
    // The mode is stored in elementKind. It matches the number of node ids per element: three
    // here, four in the merged-snap test below.
    freeMapSetMode(3, &fmc);
    freeMapSetElementSize(0.25, &fmc);
    freeMapSetNextNodeId(40, &fmc);
    EXPECT_EQ(fmc.elementKind, 3);
    EXPECT_EQ(fmc.elementSize, 0.25);
    EXPECT_EQ(fmc.nextNodeId, 40);

    const double u[3] = {0, 1, 0}, v[3] = {0, 0, 1}, w[3] = {5, 6, 7};
    // No length is passed, so the arrays must hold at least as many values as the record's
    // boundaryCount, which is 3 here.
    freeMapSetBoundaryUVW(u, v, w, &fmc);
    EXPECT_EQ(fmc.boundaryU[1], 1.0);
    EXPECT_EQ(fmc.boundaryV[2], 1.0);
    EXPECT_EQ(fmc.boundaryW[2], 7.0);

    // Fourteen doubles make seven (u, v) corners, one more than the six that fit into
    // cornerPoints.
    const double corners[14] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14};
    freeMapSetCorners(3, corners, &fmc);
    EXPECT_EQ(fmc.cornerCount, 3);
    EXPECT_EQ(fmc.cornerPoints[5], 6.0);
    // Three corners fill indices 0 to 5, so index 6 is the first one that must keep its zero from
    // the initialisation.
    EXPECT_EQ(fmc.cornerPoints[6], 0.0);
    // Seven corners would overrun the twelve doubles: only twelve are taken.
    freeMapSetCorners(7, corners, &fmc);
    // The count is stored as given even though the copy stops after twelve doubles, so cornerCount
    // can exceed the number of corners held in cornerPoints.
    EXPECT_EQ(fmc.cornerCount, 7);
    EXPECT_EQ(fmc.cornerPoints[11], 12.0);
    EXPECT_EQ(fmc.cornerIds[0], 0);  // the field after the corner points is untouched

    // A negative id marks a node placed on a hard point. The getter must hand it out with its
    // sign, which nodeIds[1] checks below.
    setRecordNodes(&fmc, {40, -3}, {0.5, 0.25, 1.0, 1.0});
    freeMapAllocInts(&fmc.elementNumbers, 2);
    freeMapAllocInts(&fmc.elementNodes, 6);
    fmc.elementCount = 2;
    for (int i = 0; i < 6; ++i)
        fmc.elementNodes[i] = 100 + i;
    fmc.elementNumbers[0] = 1;
    fmc.elementNumbers[1] = 2;
    int count = 0;
    // The getters write into buffers owned by the caller, who must size them beforehand; count
    // reports how many entries were filled.
    int nodeIds[2];
    double nu[2], nv[2];
    freeMapGetNodes(&fmc, &count, nodeIds, nu, nv);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(nodeIds[1], -3);
    EXPECT_EQ(nu[0], 0.5);
    EXPECT_EQ(nv[0], 0.25);
    int numbers[2];
    // The seventh slot is a guard. Two triangles use 2 * 3 = 6 ids, so a getter that copied four
    // per element would overwrite the -1.
    int nodes[7] = {0, 0, 0, 0, 0, 0, -1};
    freeMapGetElements(&fmc, &count, numbers, nodes);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(numbers[1], 2);
    EXPECT_EQ(nodes[5], 105);
    EXPECT_EQ(nodes[6], -1);  // three per triangle, no more
    freeMapReleaseContext(&fmc);
}

TEST(FreeMapRecord, LoadBoundaryNodesRegistersBoundaryRecords)
{
    FreeMapContext fmc;
    const int ids[3] = {5, 6, 5};  // an id named twice: the first record stays
    freeMapInitContext(3, ids, &fmc);
    const double u[3] = {0.0, 2.0, 9.0}, v[3] = {1.0, 3.0, 9.0};
    NodeMap2D map;
    EXPECT_EQ(freeMapLoadBoundaryNodes(u, v, 123, &map, &fmc), 0);
    EXPECT_EQ(fmc.boundaryU[1], 2.0);
    // Three boundary entries give two records because id 5 occurs twice.
    ASSERT_EQ(map.size(), 2u);
    Node2DRecord record;
    ASSERT_EQ(nodeMapFind(&map, 6, &record), 0);
    EXPECT_EQ(record.kind, 7);
    EXPECT_EQ(record.u, 2.0);
    EXPECT_EQ(record.v, 3.0);
    EXPECT_EQ(record.attribute, 0);
    EXPECT_EQ(record.w, 0.0);
    EXPECT_EQ(record.nElements, 0);
    EXPECT_EQ(record.band, -1);
    ASSERT_EQ(nodeMapFind(&map, 5, &record), 0);
    // Id 5 comes with u = 0 at the first position and u = 9 at the third; finding 0 shows that the
    // later entry did not replace the earlier one.
    EXPECT_EQ(record.u, 0.0);
    // The map belongs to the caller and not to the record, so it is emptied separately from the
    // release.
    idMapClear(&map);
    freeMapReleaseContext(&fmc);
}

TEST(FreeMapRecord, RotateBoundaryCases)
{
    // The lead id moves to the front by a cyclic shift that keeps the order around the boundary.
    // An id that is absent or occurs twice names no single start, so those cases expect the input
    // back unchanged.
    struct Case {
        const char* what;
        std::vector<int> ids;
        int lead;
        std::vector<int> expected;
    };
    const Case cases[] = {
        {"to the middle", {1, 2, 3, 4, 5}, 3, {3, 4, 5, 1, 2}},
        {"to the last", {1, 2, 3, 4, 5}, 5, {5, 1, 2, 3, 4}},
        {"already first", {1, 2, 3}, 1, {1, 2, 3}},
        {"absent", {1, 2, 3}, 7, {1, 2, 3}},
        {"present twice", {1, 2, 3, 2}, 2, {1, 2, 3, 2}},
    };
    for (const Case& c : cases) {
        std::vector<int> ids = c.ids;
        std::vector<double> u, v, w;
        for (int id : ids) {
            // Coordinates are derived from the id, for example 3 gives 3, 30 and 300. After the
            // rotation each one can be checked against the id beside it, so an array shifted by a
            // different amount is caught.
            u.push_back(id * 1.0);
            v.push_back(id * 10.0);
            w.push_back(id * 100.0);
        }
        freeMapRotateBoundary(static_cast<int>(ids.size()), ids.data(), u.data(), v.data(), w.data(), &c.lead);
        EXPECT_EQ(ids, c.expected) << c.what;
        for (size_t i = 0; i < ids.size(); ++i) {
            EXPECT_EQ(u[i], ids[i] * 1.0) << c.what;
            EXPECT_EQ(v[i], ids[i] * 10.0) << c.what;
            EXPECT_EQ(w[i], ids[i] * 100.0) << c.what;
        }
    }
    // Without w.
    std::vector<int> ids = {1, 2, 3};
    std::vector<double> u = {1, 2, 3}, v = {1, 2, 3};
    const int lead = 2;
    // w may be null for a boundary that has just u and v; the other three arrays are still rotated
    // together.
    freeMapRotateBoundary(3, ids.data(), u.data(), v.data(), nullptr, &lead);
    EXPECT_EQ(ids, (std::vector<int>{2, 3, 1}));
    EXPECT_EQ(u, (std::vector<double>{2, 3, 1}));
}

TEST(FreeMapRecord, SnapHardPointsMovesNearestNodesAndRenumbersTheRest)
{
    FreeMapContext fmc;
    const int boundary[4] = {1, 2, 3, 4};
    freeMapInitContext(4, boundary, &fmc);
    // Unsnapped nodes are renumbered from this id, so it has to equal the first grid id for the
    // sequence to stay in place.
    freeMapSetNextNodeId(20, &fmc);
    // Four grid nodes; both hard points are nearest to node 21 at (1, 0).
    setRecordNodes(&fmc, {20, 21, 22, 23}, {0, 0, 1, 0, 2, 0, 3, 0});
    setRecordHardPoints(&fmc, {7, 5}, {1.1, 0.0, 1.2, 0.0});
    std::vector<int> grid = recordNodeIds(fmc);
    ASSERT_EQ(freeMapSnapHardPoints(4, grid.data(), &fmc), 0);
    // The first hard point takes node 1; the second its nearest among the
    // rest (node 0 at distance 1.2 against node 2 at 0.8).
    EXPECT_EQ(recordNodeIds(fmc), (std::vector<int>{20, -7, -5, 21}));
    // The caller's grid array is updated in step with nodeIds, so both keep naming the same nodes.
    EXPECT_EQ(grid, recordNodeIds(fmc));
    // Snapping moves the node onto the hard point and not the reverse: node 1 goes from u = 1 to
    // 1.1, while the unsnapped node 0 stays put.
    EXPECT_EQ(fmc.nodeU[1], 1.1);
    EXPECT_EQ(fmc.nodeU[2], 1.2);
    EXPECT_EQ(fmc.nodeU[0], 0.0);
    // The snap numbers from nextNodeId but does not advance it.
    EXPECT_EQ(fmc.nextNodeId, 20);
    freeMapReleaseContext(&fmc);
}

TEST(FreeMapRecord, SnapHardPointsEqualDistancesTakeTheFirstNode)
{
    FreeMapContext fmc;
    freeMapInitContext(0, nullptr, &fmc);
    freeMapSetNextNodeId(1, &fmc);
    setRecordNodes(&fmc, {1, 2, 3, 4, 5}, {2, 0, 0, 0, 1, 1, 1, -1, 0, 2});
    setRecordHardPoints(&fmc, {9}, {1.0, 0.0});  // nodes 0, 1, 2, 3 all at distance 1
    std::vector<int> grid = recordNodeIds(fmc);
    ASSERT_EQ(freeMapSnapHardPoints(5, grid.data(), &fmc), 0);
    // With four equal distances the lowest index wins, so node 0 becomes -9 and the others are
    // numbered again from 1.
    EXPECT_EQ(recordNodeIds(fmc), (std::vector<int>{-9, 1, 2, 3, 4}));
    freeMapReleaseContext(&fmc);
}

TEST(FreeMapRecord, SnapHardPointsFailuresAndNoOps)
{
    FreeMapContext fmc;
    freeMapInitContext(0, nullptr, &fmc);
    freeMapSetNextNodeId(1, &fmc);
    setRecordNodes(&fmc, {1, 2}, {0, 0, 1, 0});
    std::vector<int> grid = recordNodeIds(fmc);
    // No hard points: nothing.
    EXPECT_EQ(freeMapSnapHardPoints(2, grid.data(), &fmc), 0);
    EXPECT_EQ(recordNodeIds(fmc), (std::vector<int>{1, 2}));
    // Three hard points for two nodes.
    setRecordHardPoints(&fmc, {7, 8, 9}, {0, 0, 1, 0, 2, 0});
    // Each hard point needs a node of its own, so three of them cannot be served by two nodes and
    // the call answers 1.
    EXPECT_EQ(freeMapSnapHardPoints(2, grid.data(), &fmc), 1);
    // Dimension 3: kept unsnapped.
    fmc.dimension = 3;
    // Lowering the count to 1 rules out the refusal for too many hard points, so the next result
    // depends on the dimension alone.
    fmc.hardPointCount = 1;
    EXPECT_EQ(freeMapSnapHardPoints(2, grid.data(), &fmc), 0);
    EXPECT_EQ(recordNodeIds(fmc), (std::vector<int>{1, 2}));
    fmc.dimension = 2;
    // A hard point that lies (NaN) finds no node; one 2e10 away neither
    // (no node at a squared distance of 1e20 or more).
    fmc.hardPointUV[0] = std::numeric_limits<double>::quiet_NaN();
    // Comparisons with NaN are false, so no node ever counts as nearer and the search ends without
    // a candidate.
    EXPECT_EQ(freeMapSnapHardPoints(2, grid.data(), &fmc), 1);
    // The squared distance is about 4e20, above the 1e20 limit that the direct search in the
    // large-grid test also starts from.
    fmc.hardPointUV[0] = 2e10;
    EXPECT_EQ(freeMapSnapHardPoints(2, grid.data(), &fmc), 1);
    freeMapReleaseContext(&fmc);
}

TEST(FreeMapRecord, SnapHardPointsWithoutNextIdContinuesAfterTheBoundary)
{
    // The grid numbers its nodes after the largest boundary id when no next
    // id is set; the snap closes that sequence up instead of starting at 0.
    FreeMapContext fmc;
    // The largest id, 12, stands neither first nor last, so taking either end of the boundary as
    // the maximum would give wrong numbers.
    const int boundary[4] = {3, 12, 5, 7};
    freeMapInitContext(4, boundary, &fmc);
    setRecordNodes(&fmc, {13, 14, 15}, {0, 0, 1, 0, 2, 0});
    setRecordHardPoints(&fmc, {2}, {0.0, 0.1});
    std::vector<int> grid = recordNodeIds(fmc);
    ASSERT_EQ(freeMapSnapHardPoints(3, grid.data(), &fmc), 0);
    // Node 0 takes hard point 2, and the remaining nodes move down from 14 and 15 to 13 and 14,
    // starting at 12 + 1.
    EXPECT_EQ(recordNodeIds(fmc), (std::vector<int>{-2, 13, 14}));
    freeMapReleaseContext(&fmc);
}

TEST(FreeMapRecord, SnapHardPointsOnALargeGridMatchesTheDirectSearch)
{
    // 200 x 200 nodes with 500 hard points scattered over them, some
    // outside the grid and several on the same spot: every hard point takes
    // the nearest free node, the first of equal distances.
    const int side = 200;
    std::vector<int> ids;
    std::vector<double> uv;
    for (int r = 0; r < side; ++r)
        for (int k = 0; k < side; ++k) {
            ids.push_back(static_cast<int>(ids.size()) + 1);
            uv.push_back(k * 0.01);
            // The small shift, repeating every three columns, keeps the rows from being perfectly
            // straight. The grid covers about 0 to 1.99 in both directions.
            uv.push_back(r * 0.01 + (k % 3) * 1e-4);
        }
    std::vector<int> hardIds;
    std::vector<double> hardUV;
    unsigned seed = 12345;
    // A hand-written generator with a fixed seed gives the same points on every platform. Unsigned
    // overflow wraps by definition, and the shift drops the low bits, which repeat quickly in this
    // kind of generator.
    auto next = [&seed]() {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) % 100000 / 100000.0;
    };
    for (int k = 0; k < 500; ++k) {
        hardIds.push_back(100000 + k);
        // The values run from -0.2 to just under 2.2, wider than the grid, so some hard points lie
        // outside it.
        double u = next() * 2.4 - 0.2, v = next() * 2.4 - 0.2;
        // At k = 50, 100 and so on up to 450 the previous hard point is repeated. Its nearest node
        // is then already taken and the search has to go on to the next best.
        if (k % 50 == 0 && k > 0) {
            u = hardUV[hardUV.size() - 2];
            v = hardUV[hardUV.size() - 1];
        }
        hardUV.push_back(u);
        hardUV.push_back(v);
    }
    // The direct search of every node for every hard point.
    std::vector<int> expected(ids);
    std::vector<char> taken(ids.size(), 0);
    for (size_t k = 0; k < hardIds.size(); ++k) {
        double best = 1e20;
        int at = -1;
        for (size_t j = 0; j < ids.size(); ++j) {
            if (taken[j])
                continue;
            const double du = uv[2 * j] - hardUV[2 * k], dv = uv[2 * j + 1] - hardUV[2 * k + 1];
            const double d2 = du * du + dv * dv;
            // The strict comparison keeps the lowest index among equal distances, the tie rule the
            // snap must follow.
            if (d2 < best) {
                best = d2;
                at = static_cast<int>(j);
            }
        }
        ASSERT_GE(at, 0);
        taken[static_cast<size_t>(at)] = 1;
        expected[static_cast<size_t>(at)] = -hardIds[k];
    }
    // Unsnapped nodes are the positive entries left over. Numbering them from 1 matches the next
    // id given to the record below; 40000 nodes less 500 snapped ones leaves ids 1 to 39500.
    int nextId = 1;
    for (int& id : expected)
        if (id > 0)
            id = nextId++;

    FreeMapContext fmc;
    freeMapInitContext(0, nullptr, &fmc);
    freeMapSetNextNodeId(1, &fmc);
    setRecordNodes(&fmc, ids, uv);
    setRecordHardPoints(&fmc, hardIds, hardUV);
    std::vector<int> grid = recordNodeIds(fmc);
    ASSERT_EQ(freeMapSnapHardPoints(static_cast<int>(ids.size()), grid.data(), &fmc), 0);
    EXPECT_EQ(recordNodeIds(fmc), expected);
    freeMapReleaseContext(&fmc);
}

TEST(FreeMapRecord, SnapHardPointsMergedRenumbersElements)
{
    FreeMapContext fmc;
    freeMapInitContext(0, nullptr, &fmc);
    freeMapSetNextNodeId(50, &fmc);
    // Provisional ids 50..53 from merged sub-contexts; elements refer to them
    // and to the existing boundary node 3 (negative).
    setRecordNodes(&fmc, {50, 51, 52, 53}, {0, 0, 1, 0, 2, 0, 3, 0});
    setRecordHardPoints(&fmc, {60, 44}, {2.1, 0.0, 0.1, 0.0});
    fmc.elementKind = 4;
    fmc.elementCount = 2;
    freeMapAllocInts(&fmc.elementNodes, 8);
    // Two quads of four ids. The -3 refers to an existing boundary node and 99 matches no node of
    // the record; both must come through unchanged.
    const int nodes[8] = {50, 51, 52, -3, 53, 52, 51, 99};
    std::copy(nodes, nodes + 8, fmc.elementNodes);
    ASSERT_EQ(freeMapSnapHardPointsMerged(&fmc), 0);
    // The next id rises from 50 to one past the largest hard-point id, 60, so new ids cannot
    // collide with hard points. As in the plain snap, it is not moved past the ids 61 and 62
    // handed out here.
    EXPECT_EQ(fmc.nextNodeId, 61);
    // Node 2 -> hard point 60, node 0 -> 44; nodes 1 and 3 take 61 and 62.
    EXPECT_EQ(recordNodeIds(fmc), (std::vector<int>{-44, 61, -60, 62}));
    EXPECT_EQ(fmc.nodeU[2], 2.1);
    // The provisional ids map as 50 to 44, 51 to 61, 52 to 60 and 53 to 62. Elements refer to
    // snapped nodes by the positive id, although nodeIds stores them negated.
    EXPECT_EQ(std::vector<int>(fmc.elementNodes, fmc.elementNodes + 8),
              (std::vector<int>{44, 61, 60, -3, 62, 60, 61, 99}));
    freeMapReleaseContext(&fmc);
}

TEST(FreeMapRecord, SnapHardPointsMergedRefusesNonPositiveIds)
{
    // The sign of an id tells a snapped node from a free one, and 0 has no negative, so a zero
    // anywhere among the ids makes the result ambiguous. The hard point sits on node 0, which
    // makes that the chosen node.
    struct Case {
        const char* what;
        std::vector<int> nodeIds;
        int hardId;
    };
    const Case cases[] = {
        {"hard-point id 0", {5, 6}, 0},
        {"chosen node with id 0", {0, 6}, 9},
        {"other node with id 0", {5, 0}, 9},
    };
    for (const Case& c : cases) {
        FreeMapContext fmc;
        freeMapInitContext(0, nullptr, &fmc);
        setRecordNodes(&fmc, c.nodeIds, {0, 0, 1, 0});
        setRecordHardPoints(&fmc, {c.hardId}, {0.0, 0.0});
        // No elements are set up, so the refusal comes from the ids alone.
        EXPECT_EQ(freeMapSnapHardPointsMerged(&fmc), 1) << c.what;
        freeMapReleaseContext(&fmc);
    }
}
