/*
 * Derives node sizes for paving and tests whether a new front meets the face's other loops. The
 * three loop blenders follow one path: they pick loops by a flag or link, reset the sizes from
 * edge lengths, then pull them towards the size function or the context's element size, writing
 * into the loop records' own arrays. The single-node helpers return a size and fall back to the
 * one passed in when the size function gives nothing usable. Nothing is kept between calls, though
 * the collision test reads the face's target size from the run state.
 */
#include "pass_sizes.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Mesh2DContext.h"
#include "PointDistribution.h"
#include "mutPolygonOrientation.h"
#include "mutPolylineContacts.h"
#include "qorLoopDirection.h"
#include "qorRunState.h"

namespace {

constexpr double kSmall = 1.0 / 8388608.0;  // 2^-23

// Pulls the node size s halfway towards its harmonic mean with the size
// function at (u, v); a function answering 0 or less leaves s alone.
void blendTowardsSizeFunction(SizeCallback function, double u, double v, double& s)
{
    // Starting at s means that without a function the average below gives s back unchanged.
    double g = s;
    if (function) {
        int failed = 0;
        const double h = evalSizeCallback(function, u, v, s, &failed);
        if (h <= 0.0 || failed != 0)
            return;
        // With h = 1 and s = 3, g is 1.5 and s ends at 2.25, halfway between the old size and the
        // mean.
        g = 2.0 * h * s / (h + s);
    }
    if (g > 0.001)
        s = (s + g) / 2.0;
}

bool usableLoop(const LoopRecord2D& loop)
{
    // setLoopSizesFromEdges indexes these arrays unchecked, so all three must exist. piIds is not
    // covered here; the band blender tests it itself.
    return loop.iNodeCount > 0 && loop.pdU && loop.pdV && loop.pdSizes;
}

}  // namespace

int setLoopSizesFromEdges(int n, const double* u, const double* v, double* sizes)
{
    if (n <= 1)
        return 1;
    for (int i = 0; i < n; ++i) {
        // The loop is closed, so node 0 follows node n - 1. With two nodes both neighbours are the
        // same node and the size is the distance to it.
        const int p = i == 0 ? n - 1 : i - 1;
        const int q = i == n - 1 ? 0 : i + 1;
        const double a = std::hypot(u[i] - u[p], v[i] - v[p]);
        const double b = std::hypot(u[q] - u[i], v[q] - v[i]);
        const double candidate = std::sqrt(a * b);
        if (candidate > 1e-5)
            sizes[i] = candidate;
    }
    return 0;
}

double blendNodeSize(SizeCallback function, double u, double v, double s, int* failed)
{
    if (failed)
        *failed = 0;
    if (!function)
        return s;
    int status = 0;
    const double h = evalSizeCallback(function, u, v, s, &status);
    if (h <= 0.0) {
        if (failed)
            *failed = 1;
        return s;
    }
    return 2.0 * h * s / (h + s);
}

void blendHoleRowLoopSizes(SizeCallback function, int loopCount, const HoleRowRecord* holeRows, LoopRecord2D* loops)
{
    if (!holeRows || !loops)
        return;
    for (int k = 0; k < loopCount; ++k) {
        LoopRecord2D& loop = loops[k];
        if (holeRows[k].iFlag != 1 || holeRows[k].iRowsDone <= 0 || !usableLoop(loop))
            continue;
        setLoopSizesFromEdges(loop.iNodeCount, loop.pdU, loop.pdV, loop.pdSizes);
        for (int i = 0; i < loop.iNodeCount; ++i)
            blendTowardsSizeFunction(function, loop.pdU[i], loop.pdV[i], loop.pdSizes[i]);
    }
}

void blendBandLoopSizes(SizeCallback function, int bandCount, const PaveRowBand* bands, int loopCount,
                        const RowBandLoopLink* links, LoopRecord2D* loops)
{
    if (!links || !loops)
        return;
    // Collects the ids of front nodes whose aux0 is 1 or 2, so the loop pass below can look nodes
    // up by id.
    NodeMap2D fronts;
    try {
        for (int b = 0; bands && b < bandCount; ++b) {
            const PaveRowBand& band = bands[b];
            if (band.iRowsDone == 0 || !band.pzFrontNodes)
                continue;
            for (const MeshNode2D& node : *band.pzFrontNodes) {
                if (node.aux0 != 1 && node.aux0 != 2)
                    continue;
                Node2DRecord record;
                record.id = node.id;
                record.u = node.u;
                record.v = node.v;
                record.w = node.size;
                record.band = -1;
                nodeMapInsert(&fronts, record);
            }
        }
    } catch (...) {
        // The map stays as far as it was filled.
    }
    for (int k = 0; k < loopCount; ++k) {
        LoopRecord2D& loop = loops[k];
        if (links[k].iLinkMode == 0 || !usableLoop(loop))
            continue;
        // The whole linked loop gets edge sizes first; only nodes found among the band fronts are
        // then blended.
        setLoopSizesFromEdges(loop.iNodeCount, loop.pdU, loop.pdV, loop.pdSizes);
        for (int i = 0; loop.piIds && i < loop.iNodeCount; ++i)
            if (fronts.count(loop.piIds[i]))
                blendTowardsSizeFunction(function, loop.pdU[i], loop.pdV[i], loop.pdSizes[i]);
    }
}

void blendPointLoopSizes(Mesh2DContext* context, const int* loopFlags, int loopCount, LoopRecord2D* loops)
{
    if (!loopFlags || !loops)
        return;
    const double elementSize = context ? context->elementSize : 0.0;
    for (int k = 0; k < loopCount; ++k) {
        LoopRecord2D& loop = loops[k];
        if (loopFlags[k] != 1 || !usableLoop(loop))
            continue;
        setLoopSizesFromEdges(loop.iNodeCount, loop.pdU, loop.pdV, loop.pdSizes);
        // The geometric mean of both sizes: an element size of 4 and an edge size of 1 give 2.
        // Without a context elementSize is 0 and the edge sizes stand.
        if (elementSize > 0.001)
            for (int i = 0; i < loop.iNodeCount; ++i)
                loop.pdSizes[i] = std::sqrt(elementSize * loop.pdSizes[i]);
    }
}

double bandRowHeight(const Node2DRecord& node, const PaveRowBand* bands)
{
    const int b = node.band;
    if (b <= 0 || !bands)
        return 0.0;
    // The array length is unknown here, so the caller must keep the node's band number within it.
    const PaveRowBand& band = bands[b - 1];
    if (band.iRowsWanted < kSmall)
        return 0.0;
    return band.dBandWidth / band.iRowsWanted;
}

double sizeOneStepAlong(SizeCallback function, double originU, double originV, double directionU,
                        double directionV, double s, double point[2], int* failed)
{
    if (failed)
        *failed = 0;
    if (!function)
        return s;
    int status = 0;
    const double h1 = evalSizeCallback(function, point[0], point[1], s, &status);
    if (h1 <= 0.0) {
        if (failed)
            *failed = 1;
        return s;
    }
    // The first answer sets the step length, so point is overwritten before the second evaluation
    // and stays moved even when that one fails.
    point[0] = originU + h1 * directionU;
    point[1] = originV + h1 * directionV;
    const double h2 = evalSizeCallback(function, point[0], point[1], h1, &status);
    if (h2 <= 0.0) {
        if (failed)
            *failed = 1;
        return s;
    }
    // h2 = 1 and s = 4 give 2.
    return std::sqrt(h2 * s);
}

int frontCollidesWithLoops(int ownIndex, int mode, int n, const double* u, const double* v, int loopCount,
                           const std::vector<CPassContourloop*>& loops, double tolerance)
{
    if (n <= 0 || !u || !v)
        return 0;
    const int frontClosed = ownIndex > 0 ? 1 : 0;
    const int count = std::min(loopCount, static_cast<int>(loops.size()));
    for (int i = 0; i < count; ++i) {
        const CPassContourloop* loop = loops[i];
        if (i == ownIndex || !loop)
            continue;
        // The smallest of the count and both array lengths keeps the reads below inside the
        // arrays.
        const int m = std::min({loop->m_nNodes, static_cast<int>(loop->m_U.size()), static_cast<int>(loop->m_V.size())});
        if (m <= 0)
            continue;
        const double* lu = loop->m_U.data();
        const double* lv = loop->m_V.data();
        const int loopClosed = i > 0 ? 1 : 0;
        if (mode < 1) {
            const double span = meanNodeSpan(m, lu, lv);
            // The average wins once a sixth of the span exceeds the tolerance: span 6 and
            // tolerance 0.1 give 0.55.
            const double t = std::max(tolerance, (span / 6.0 + tolerance) / 2.0);
            // A lone node has no edge to intersect, so its position relative to the front decides.
            // Which side collides depends on whether the front belongs to the outer loop, index 0,
            // or to an inner one.
            if (m == 1 && i > 0) {
                int status = 0;
                const int where = mutPointInPolygon2D(lu[0], lv[0], n, u, v, t, &status);
                const bool collides = ownIndex > 0 ? (where == 1 || where == -1) : (where == 0 || where == -1);
                if (collides)
                    return 1;
            } else if (mutPolylinesIntersect2D(n, u, v, frontClosed, m, lu, lv, loopClosed, t) == 1) {
                return 1;
            }
            continue;
        }
        double target = qorRunState::getFaceTargetSize();
        // The negated comparison also catches a NaN target.
        if (!(target > 0.0))
            target = kSmall;
        if (mode == 4)
            target /= 4.0;
        int contacts = 0;
        if (mutPolylinesIntersect2D(n, u, v, frontClosed, m, lu, lv, loopClosed, target, &contacts) != 1)
            continue;
        // The constant lies just under two thirds, so 6 contacts on a 9-node front already
        // collide, while 5 go on to the tighter test below.
        if (target == kSmall || i > 0 || static_cast<double>(contacts) / n > 0.666666666666)
            return 1;
        // Few contacts with the outer loop: only a true touch counts.
        if (mutPolylinesIntersect2D(n, u, v, frontClosed, m, lu, lv, loopClosed, kSmall) == 1)
            return 1;
    }
    return 0;
}

int readPointRowRecord(const PointRecordMap* points, int id, unsigned char* rowRequest)
{
    if (!rowRequest)
        return 0;
    if (!points)
        return 1;
    const auto found = points->find(id - 1);
    if (found == points->end())
        return 1;
    int32_t rows = 0;
    std::memcpy(&rows, found->second.abyEntityRecord + kEntityRecordRowCountOffset, sizeof rows);
    // With no positive row count rowRequest stays untouched and the answer is still 0, so a caller
    // must preset the buffer to tell the two cases apart.
    if (rows > 0)
        std::memcpy(rowRequest, found->second.abyEntityRecord, kPointEntityRecordSize);
    return 0;
}
