/*
 * Lays rows around holes pass by pass: each pass goes from the last loop down to index 1, leaving
 * out index 0, and gives each hole that still wants a row a paver of its own. The front left by
 * that paver replaces the hole's loop record, so the next pass starts from the row just laid. A
 * hole whose paver cannot be started or lays nothing is marked in doneFlags and skipped from then
 * on. One front buffer serves all holes, and the loop sizes are blended once after the last pass.
 */
#include "pass_holerows.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "Mesh2DContext.h"
#include "mutLoopCornerTests.h"
#include "mutPolygonOrientation.h"
#include "pass_loopobj.h"
#include "pass_pointrows.h"
#include "pass_sizes.h"
#include "qor_error.h"

namespace {

// Holes of more points are judged by their corners, smaller ones by convexity.
constexpr int kMostConvexityTested = 12;
constexpr double kMildCornerTolerance = 30.0;

bool hasMildCorners(const LoopRecord2D& loop)
{
    const int n = loop.iNodeCount;
    if (n > kMostConvexityTested) {
        // The orientation step gets copies, so the loop record keeps its own node order.
        std::vector<double> u(loop.pdU, loop.pdU + n), v(loop.pdV, loop.pdV + n);
        mutOrientPolygonCW(n, nullptr, u.data(), v.data(), nullptr);
        return mutLoopHasMildCorners2D(n, u.data(), v.data(), kMildCornerTolerance);
    }
    return mutIsPolygonConvex(n, loop.pdU, loop.pdV);
}

bool holeWantsRow(const HoleRowRecord& record, int pass)
{
    // Passes count from 0, so a hole asking for 2 rows is taken in passes 0 and 1.
    return record.iFlag == 1 && pass < record.iRowsAsked && record.iRowsDone != record.iRowsAsked;
}

}  // namespace

int holeRowStep(Mesh2DContext* context, HoleRowRecord* holeRows, int* doneFlags, int loopCount, LoopRecord2D* loops)
{
    if (context == nullptr || holeRows == nullptr || doneFlags == nullptr || loops == nullptr || loopCount <= 1)
        return 0;
    Mesh2DContext& c = *context;
    int most = 0;
    for (int e = 1; e < loopCount; ++e)
        if (holeRows[e].iFlag == 1)
            most = std::max(most, holeRows[e].iRowsAsked);

    PaveRowFront front;
    bool pavedInFirstPass = false;
    for (int pass = 0; pass < most; ++pass) {
        // When no hole got a row in pass 0, the later passes are given up.
        if (pass == 1 && !pavedInFirstPass)
            break;
        for (int e = loopCount - 1; e >= 1; --e) {
            HoleRowRecord& record = holeRows[e];
            if (!holeWantsRow(record, pass) || doneFlags[e] == 1)
                continue;
            LoopRecord2D& loop = loops[e];
            front.reserve(10LL * std::max(loop.iNodeCount, 1));
            LoopPaverHandle paver = startHoleLoopPaver(c, loopCount, e, loops, pass);
            if (!paver) {
                doneFlags[e] = 1;
                continue;
            }
            paver->setFullHeightRows(1, record.bySecondSwitch);
            paver->setSeedOption(record.iFirstSwitch);
            if (hasMildCorners(loop))
                paver->setMildCorners(1);

            int paved = 0;
            const int code = paveOneRow(&c, paver.get(), front, &paved);
            if (code != 0 || paved == 0) {
                doneFlags[e] = 1;
                continue;
            }
            replaceLoopRecord(loop, front);
            pavedInFirstPass = pavedInFirstPass || pass == 0;
            ++record.iRowsDone;
        }
    }
    blendHoleRowLoopSizes(c.sizeFunction, loopCount, holeRows, loops);
    return 0;
}
