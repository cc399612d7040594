// Row paving of one sub-region loop of the decomposition mesher: rows paved
// once into the caller's arrays (replaced when the front grows), and the
// judgement of a loop by its split lines before it is paved row by row.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "Mesh2DContext.h"
#include "MeshGeometryTestBase.h"
#include "PavedFaceLoops.h"
#include "SubRegionPaving.h"
#include "mutLoopCornerTests.h"
#include "SM_alloc.h"
#include "pass_loopobj.h"

namespace {

using qorhost::PlaneLoop;
using qorhost::squareLoop;

// A sub-region loop in the decomposition mesher's form: SM_alloc arrays
// of ids, u, v, sizes and the corner data, with the context holding its
// nodes as boundary nodes.
struct SubRegionFace {
    Mesh2DContext context;
    SubRegionLoopArrays arrays;
    int n = 0;

    SubRegionFace(const PlaneLoop& loop, double size, double elementSize)
    {
        initMesh2DContext(&context);
        context.setupFace(0, 10.0, 2.0, 5.0, 1);
        context.faceId = 1;
        context.elementShape = 4;
        context.requestedShape = 4;
        context.elementSize = elementSize;
        n = static_cast<int>(loop.size());
        // 1-based staging, as the decomposition mesher holds a region.
        std::vector<int> ids(static_cast<size_t>(n) + 1);
        std::vector<double> u(ids.size()), v(ids.size()), s(ids.size(), size), len(ids.size()), cs(ids.size()),
            sn(ids.size());
        for (int i = 0; i < n; ++i) {
            ids[static_cast<size_t>(i) + 1] = i + 1;
            u[static_cast<size_t>(i) + 1] = loop[static_cast<size_t>(i)][0];
            v[static_cast<size_t>(i) + 1] = loop[static_cast<size_t>(i)][1];
        }
        int flag = 0;
        int count = n;
        loopCornerCosines(&context, count, u.data() + 1, v.data() + 1, len.data() + 1, cs.data() + 1, sn.data() + 1,
                          &flag);
        arrays.load(n, n, ids.data(), u.data(), v.data(), s.data(), len.data(), cs.data(), sn.data());
        context.loadBoundaryNodes(n, ids.data() + 1, u.data() + 1, v.data() + 1, s.data() + 1);
        context.baseNodeId = n;
        context.lastNodeId = n;
    }
    ~SubRegionFace()
    {
        context.clearMesh();
        freeMesh2DContext(&context);
    }

    int rows(int* asked)
    {
        return paveSubRegionRows(&context, &n, &arrays.ids, &arrays.u, &arrays.v, &arrays.sizes, &arrays.lengths,
                                 &arrays.cosines, &arrays.sines, asked);
    }
    int loop(int* paved)
    {
        return paveSubRegionLoop(&context, &n, &arrays.ids, &arrays.u, &arrays.v, &arrays.sizes, &arrays.lengths,
                                 &arrays.cosines, &arrays.sines, 10.0, paved);
    }
    PlaneLoop points() const
    {
        PlaneLoop out;
        for (int i = 0; i < n; ++i)
            out.push_back({arrays.u[i], arrays.v[i]});
        return out;
    }
};

class SubRegionPavingTest : public ReferenceHostTestBase {};

// The L of 20 x 20 less its upper right 10 x 10, points every 1 (80).
PlaneLoop subRegionLPlate()
{
    const double corners[6][2] = {{0, 0}, {20, 0}, {20, 10}, {10, 10}, {10, 20}, {0, 20}};
    PlaneLoop loop;
    for (int c = 0; c < 6; ++c) {
        const double* a = corners[c];
        const double* b = corners[(c + 1) % 6];
        const int steps = static_cast<int>(std::lround(std::hypot(b[0] - a[0], b[1] - a[1])));
        for (int i = 0; i < steps; ++i)
            loop.push_back({a[0] + (b[0] - a[0]) * i / steps, a[1] + (b[1] - a[1]) * i / steps});
    }
    return loop;
}

double subRegionArea(const PlaneLoop& loop) { return qorhost::signedArea(loop); }

TEST_F(SubRegionPavingTest, RowsPavedOnceReplaceTheLoop)
{
    const PlaneLoop square = squareLoop(0, 0, 10, 10);
    const struct {
        const char* name;
        PlaneLoop loop;
        int asked;
        int rows;
        int nodes;
        bool replaced;  // new arrays for a grown front
    } cases[] = {
        {"one row inward", squareLoop(0, 0, 10, 10), 1, 1, 32, false},
        {"two rows inward", squareLoop(0, 0, 10, 10), 2, 2, 24, false},
        {"no limit: until the loop is small", squareLoop(0, 0, 10, 10), 0, 4, 8, false},
        {"a clockwise loop grows outward", squareLoop(0, 0, 5, 5, true), 1, 1, 28, true},
        {"eleven points: no row", PlaneLoop(square.begin(), square.begin() + 11), 1, 0, 11, false},
    };
    for (const auto& c : cases) {
        SubRegionFace face(c.loop, 1.0, 1.0);
        const int* before = face.arrays.ids;
        int rows = c.asked;
        ASSERT_EQ(face.rows(&rows), 0) << c.name;
        EXPECT_EQ(rows, c.rows) << c.name;
        EXPECT_EQ(face.n, c.nodes) << c.name;
        EXPECT_EQ(face.arrays.ids != before, c.replaced) << c.name;
        if (c.rows == 0) {
            EXPECT_EQ(face.points(), c.loop) << c.name;
            continue;
        }
        // The corner data describe the new loop.
        for (int i = 0; i < face.n; ++i) {
            const int p = (i + face.n - 1) % face.n;
            EXPECT_NEAR(face.arrays.lengths[i],
                        std::hypot(face.arrays.u[i] - face.arrays.u[p], face.arrays.v[i] - face.arrays.v[p]), 1e-12)
                << c.name;
            EXPECT_LE(std::fabs(face.arrays.cosines[i]), 1.0) << c.name;
        }
        EXPECT_EQ(face.context.elements.empty(), false) << c.name;
    }
    // An empty loop: nothing, no rows.
    SubRegionFace face(squareLoop(0, 0, 10, 10), 1.0, 1.0);
    face.n = 0;
    int rows = 3;
    EXPECT_EQ(face.rows(&rows), 0);
    EXPECT_EQ(rows, 0);
}

// Split lines from the reflex corners judge the loop: the L's one line is
// 10 long, so an element size of 10 / 8 leaves it unpaved.
TEST_F(SubRegionPavingTest, LongSplitLinesLeaveTheLoopUnpaved)
{
    const PlaneLoop l = subRegionLPlate();
    const struct {
        const char* name;
        PlaneLoop loop;
        double elementSize;
        bool paved;
    } cases[] = {
        {"split line exactly 8 E", l, 1.25, false},
        {"split line below 8 E", l, 1.2625, true},
        {"no element size: no length rule", l, 0.0, true},
        {"no reflex corner", squareLoop(0, 0, 10, 10), 100.0, true},
        {"eleven points", PlaneLoop(l.begin(), l.begin() + 11), 1.0, false},
    };
    for (const auto& c : cases) {
        SubRegionFace face(c.loop, 1.0, c.elementSize);
        int paved = -1;
        ASSERT_EQ(face.loop(&paved), 0) << c.name;
        EXPECT_EQ(paved, c.paved ? 1 : 0) << c.name;
        if (!c.paved) {
            EXPECT_EQ(face.points(), c.loop) << c.name;
            EXPECT_TRUE(face.context.elements.empty()) << c.name;
            continue;
        }
        // Paved row by row while rows come; the loop left turns the same way.
        EXPECT_LT(face.n, static_cast<int>(c.loop.size())) << c.name;
        EXPECT_GT(subRegionArea(face.points()), 0.0) << c.name;
        EXPECT_LT(subRegionArea(face.points()), subRegionArea(c.loop)) << c.name;
    }
}

// Whatever allocation fails, the call answers 0, 1 or 28 and leaves arrays
// that are either the loop's (n of them) or all released (null, n 0).
TEST_F(SubRegionPavingTest, AllocationFailuresLeaveSoundArrays)
{
    int released = 0;
    for (long k = 1; k <= 120; ++k) {
        SubRegionFace face(squareLoop(0, 0, 5, 5, true), 1.0, 1.0);
        int rows = 1;
        SM_test_fail_allocation_after(k);
        const int result = face.rows(&rows);
        SM_test_fail_allocation_after(0);
        EXPECT_TRUE(result == 0 || result == 1 || result == 28) << k << ": " << result;
        if (face.arrays.ids == nullptr) {
            // Released on a failed reallocation: all of them, the loop empty.
            EXPECT_EQ(result, 1) << k;
            EXPECT_EQ(face.n, 0) << k;
            EXPECT_TRUE(face.arrays.u == nullptr && face.arrays.v == nullptr && face.arrays.sizes == nullptr &&
                        face.arrays.lengths == nullptr && face.arrays.cosines == nullptr &&
                        face.arrays.sines == nullptr)
                << k;
            ++released;
            continue;
        }
        ASSERT_GE(face.n, 1) << k;
        for (int i = 0; i < face.n; ++i)
            ASSERT_TRUE(std::isfinite(face.arrays.u[i]) && std::isfinite(face.arrays.v[i])) << k;
    }
    // The grown front's new arrays failed for some k.
    EXPECT_GT(released, 0);
}

}  // namespace
