// Node sizes of paver loops, the size function blends, band row heights, the
// step along a direction, the front collision test and point row requests.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "CPassContourloop.h"
#include "Mesh2DContext.h"
#include "pass_sizes.h"

namespace {

double sizesZero(double, double, double, double) { return 0.0; }
double sizesTwo(double, double, double, double) { return 2.0; }
double sizesByU(double u, double, double, double) { return 1.0 + u; }

CPassContourloop squareContour(double lo, double hi)
{
    const int32_t ids[4] = {1, 2, 3, 4};
    const double u[4] = {lo, hi, hi, lo}, v[4] = {lo, lo, hi, hi};
    return CPassContourloop(4, 1, ids, u, v, nullptr);
}

}  // namespace

TEST(PaverSizes, SizesFromEdgesAreGeometricMeansAndKeepDegenerateNodes)
{
    const double u[4] = {0, 4, 4, 0}, v[4] = {0, 0, 1, 1};
    double sizes[4] = {9, 9, 9, 9};
    EXPECT_EQ(setLoopSizesFromEdges(4, u, v, sizes), 0);
    for (double s : sizes)
        EXPECT_DOUBLE_EQ(s, 2.0);
    EXPECT_EQ(setLoopSizesFromEdges(1, u, v, sizes), 1);

    // Nodes 1 and 2 coincide: both keep their sizes.
    const double cu[4] = {0, 1, 1, 0}, cv[4] = {0, 0, 0, 1};
    double kept[4] = {7, 7, 7, 7};
    setLoopSizesFromEdges(4, cu, cv, kept);
    EXPECT_EQ(kept[1], 7.0);
    EXPECT_EQ(kept[2], 7.0);
    EXPECT_NE(kept[0], 7.0);
}

TEST(PaverSizes, BlendNodeSize)
{
    int failed = 5;
    EXPECT_EQ(blendNodeSize(nullptr, 0, 0, 3.0, &failed), 3.0);
    EXPECT_EQ(failed, 0);
    EXPECT_EQ(blendNodeSize(sizesZero, 0, 0, 3.0, &failed), 3.0);
    EXPECT_EQ(failed, 1);
    EXPECT_DOUBLE_EQ(blendNodeSize(sizesTwo, 0, 0, 2.0, &failed), 2.0);
    EXPECT_EQ(failed, 0);
    EXPECT_DOUBLE_EQ(blendNodeSize(sizesTwo, 0, 0, 6.0, &failed), 3.0);  // 2*2*6/8
}

TEST(PaverSizes, LoopBlendsOfHoleRowBandAndPointLoops)
{
    double u[4] = {0, 4, 4, 0}, v[4] = {0, 0, 1, 1}, sizes[4] = {0, 0, 0, 0};
    int32_t ids[4] = {1, 2, 3, 4};
    LoopRecord2D loop{4, 0, ids, u, v, sizes};

    // Hole rows asked and done: sizes from edges (2), blended halfway with
    // the harmonic mean of 2 and 2, which is 2.
    HoleRowRecord rows;
    rows.iFlag = 1;
    rows.iRowsDone = 1;
    blendHoleRowLoopSizes(sizesTwo, 1, &rows, &loop);
    for (double s : sizes)
        EXPECT_DOUBLE_EQ(s, 2.0);
    // No rows done: nothing happens.
    std::fill(sizes, sizes + 4, 0.0);
    rows.iRowsDone = 0;
    blendHoleRowLoopSizes(sizesTwo, 1, &rows, &loop);
    EXPECT_EQ(sizes[0], 0.0);
    // A size function answering 0 leaves the sizes from edges.
    rows.iRowsDone = 2;
    blendHoleRowLoopSizes(sizesZero, 1, &rows, &loop);
    EXPECT_DOUBLE_EQ(sizes[0], 2.0);
    // With no function, sizes above 0.001 stay.
    blendHoleRowLoopSizes(nullptr, 1, &rows, &loop);
    EXPECT_DOUBLE_EQ(sizes[3], 2.0);

    // Band loops: only the nodes on a band front are blended.
    std::vector<MeshNode2D> front(2);
    front[0].id = 2;
    front[0].aux0 = 1;
    front[1].id = 3;
    front[1].aux0 = -1;  // not a front node
    PaveRowBand band;
    band.iRowsDone = 1;
    band.pzFrontNodes = &front;
    RowBandLoopLink link;
    link.iLinkMode = 1;
    std::fill(sizes, sizes + 4, 0.0);
    blendBandLoopSizes(sizesByU, 1, &band, 1, &link, &loop);
    EXPECT_DOUBLE_EQ(sizes[0], 2.0);
    // Node 2 at u = 4: h = 5, s = 2: g = 20/7, size (2 + 20/7) / 2.
    EXPECT_DOUBLE_EQ(sizes[1], (2.0 + 20.0 / 7.0) / 2.0);
    EXPECT_DOUBLE_EQ(sizes[2], 2.0);
    link.iLinkMode = 0;
    std::fill(sizes, sizes + 4, 0.0);
    blendBandLoopSizes(sizesByU, 1, &band, 1, &link, &loop);
    EXPECT_EQ(sizes[1], 0.0);

    // Point loops: towards the context's element size.
    Mesh2DContext context;
    context.elementSize = 8.0;
    const int flags[1] = {1};
    blendPointLoopSizes(&context, flags, 1, &loop);
    EXPECT_DOUBLE_EQ(sizes[0], 4.0);  // sqrt(8 * 2)
}

TEST(PaverSizes, BandRowHeight)
{
    PaveRowBand bands[2];
    bands[0].dBandWidth = 6.0;
    bands[0].iRowsWanted = 3;
    bands[1].dBandWidth = 6.0;
    bands[1].iRowsWanted = 0;
    Node2DRecord node;
    node.band = 1;
    EXPECT_DOUBLE_EQ(bandRowHeight(node, bands), 2.0);
    node.band = 2;
    EXPECT_EQ(bandRowHeight(node, bands), 0.0);
    node.band = 0;
    EXPECT_EQ(bandRowHeight(node, bands), 0.0);
    node.band = -1;
    EXPECT_EQ(bandRowHeight(node, bands), 0.0);
}

TEST(PaverSizes, SizeOneStepAlong)
{
    int failed = 3;
    double point[2] = {0.0, 0.0};
    EXPECT_EQ(sizeOneStepAlong(nullptr, 0, 0, 1, 0, 4.0, point, &failed), 4.0);
    EXPECT_EQ(failed, 0);
    // h1 = 1 at the origin; one step to u = 1 gives h2 = 2; sqrt(2 * 8) = 4.
    EXPECT_DOUBLE_EQ(sizeOneStepAlong(sizesByU, 0, 0, 1, 0, 8.0, point, &failed), 4.0);
    EXPECT_DOUBLE_EQ(point[0], 1.0);
    EXPECT_EQ(failed, 0);
    point[0] = point[1] = 0.0;
    EXPECT_EQ(sizeOneStepAlong(sizesZero, 0, 0, 1, 0, 8.0, point, &failed), 8.0);
    EXPECT_EQ(failed, 1);
}

TEST(PaverCollisions, ALoopNeverCollidesWithItself)
{
    CPassContourloop outer = squareContour(0.0, 10.0);
    CPassContourloop hole = squareContour(4.0, 6.0);
    std::vector<CPassContourloop*> loops{&outer, &hole};
    // The hole's own front equals the hole: no collision.
    EXPECT_EQ(frontCollidesWithLoops(1, 0, 4, hole.m_U.data(), hole.m_V.data(), 2, loops, 0.01), 0);
    EXPECT_EQ(frontCollidesWithLoops(1, 1, 4, hole.m_U.data(), hole.m_V.data(), 2, loops, 0.01), 0);
    // The outer loop's front on itself.
    EXPECT_EQ(frontCollidesWithLoops(0, 0, 4, outer.m_U.data(), outer.m_V.data(), 1, loops, 0.01), 0);
    // The hole's front grown onto the outer loop collides.
    CPassContourloop grown = squareContour(0.5, 9.5);
    EXPECT_EQ(frontCollidesWithLoops(1, 0, 4, grown.m_U.data(), grown.m_V.data(), 2, loops, 0.01), 1);
    // The outer front shrunk onto the hole collides; a smaller shrink does not.
    CPassContourloop shrunk = squareContour(3.9, 6.1);
    EXPECT_EQ(frontCollidesWithLoops(0, 0, 4, shrunk.m_U.data(), shrunk.m_V.data(), 2, loops, 0.01), 1);
    CPassContourloop shrunkLess = squareContour(1.0, 9.0);
    EXPECT_EQ(frontCollidesWithLoops(0, 0, 4, shrunkLess.m_U.data(), shrunkLess.m_V.data(), 2, loops, 0.01), 0);
    // An empty front touches nothing.
    EXPECT_EQ(frontCollidesWithLoops(0, 0, 0, nullptr, nullptr, 2, loops, 0.01), 0);
}

TEST(PaverCollisions, PointLoopsAgainstOuterAndInnerFronts)
{
    CPassContourloop outer = squareContour(0.0, 10.0);
    const int32_t id[1] = {9};
    struct Case {
        double u, v;
        int ownIndex;
        int expected;
    };
    // Against the outer loop's front (1..9 square): a point inside is fine,
    // on the front or outside it collides.  Against an inner loop's front,
    // inside or on it collides.
    const Case cases[] = {
        {5.0, 5.0, 0, 0}, {1.0, 5.0, 0, 1}, {0.5, 5.0, 0, 1},
        {5.0, 5.0, 2, 1}, {9.0, 5.0, 2, 1}, {9.8, 5.0, 2, 0},
    };
    CPassContourloop front = squareContour(1.0, 9.0);
    for (const Case& c : cases) {
        const double pu[1] = {c.u}, pv[1] = {c.v};
        CPassContourloop point(1, 1, id, pu, pv, nullptr);
        CPassContourloop other = squareContour(20.0, 21.0);  // stands for the front's own loop
        std::vector<CPassContourloop*> loops{&outer, &point, &other};
        if (c.ownIndex == 2)
            loops[0] = nullptr;  // only the point loop is compared
        EXPECT_EQ(frontCollidesWithLoops(c.ownIndex, 0, 4, front.m_U.data(), front.m_V.data(), 3, loops, 1e-6),
                  c.expected)
            << c.u << ", " << c.v << " own " << c.ownIndex;
    }
}

TEST(PaverCollisions, TargetSizeModeCountsContactsWithTheOuterLoop)
{
    CPassContourloop outer = squareContour(0.0, 10.0);
    std::vector<CPassContourloop*> loops{&outer};
    // No target size: the tolerance is 2^-23 and any contact collides.
    const double tu[4] = {0, 5, 5, 0}, tv[4] = {0, 0, 5, 5};  // runs along two sides
    EXPECT_EQ(frontCollidesWithLoops(1, 1, 4, tu, tv, 1, loops, 0.0), 1);
    const double fu[4] = {1, 5, 5, 1}, fv[4] = {1, 1, 5, 5};
    EXPECT_EQ(frontCollidesWithLoops(1, 1, 4, fu, fv, 1, loops, 0.0), 0);
    EXPECT_EQ(frontCollidesWithLoops(1, 4, 4, fu, fv, 1, loops, 0.0), 0);
}

TEST(PaverSizes, PointRowRequests)
{
    PointRecordMap points;
    PointRecord asking;
    const int32_t rows = 2;
    std::memcpy(asking.abyEntityRecord + kEntityRecordRowCountOffset, &rows, sizeof rows);
    asking.abyEntityRecord[0] = 77;
    points[4] = asking;  // node 5
    points[6] = PointRecord();  // node 7, no explicit rows

    unsigned char out[kPointEntityRecordSize];
    std::memset(out, 0xAB, sizeof out);
    EXPECT_EQ(readPointRowRecord(&points, 5, out), 0);
    EXPECT_EQ(out[0], 77);
    std::memset(out, 0xAB, sizeof out);
    EXPECT_EQ(readPointRowRecord(&points, 7, out), 0);
    EXPECT_EQ(out[0], 0xAB);  // left as prepared
    EXPECT_EQ(readPointRowRecord(&points, 6, out), 1);
    EXPECT_EQ(readPointRowRecord(&points, 6, nullptr), 0);
}
