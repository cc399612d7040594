/*
 * Lays rows around inner loops pass by pass, from the last loop down to index 1, and makes the
 * front left by each row the loop that the next pass starts from. A loop takes part while its
 * request flag is 1, its row count exceeds the pass number and it is not marked done. Its nodes
 * are released when a row fails or lays nothing, or after its last row.
 */
#include "pass_innerrows.h"

#include <algorithm>
#include <memory>

#include "Mesh2DContext.h"
#include "pass_loopobj.h"
#include "pass_pointrows.h"

namespace {

// The room of a row's front grows with the passes up to this many.
constexpr int kMostRoomPasses = 10;

}  // namespace

int paveInnerLoopRows(Mesh2DContext* context, int passCount, int* requestFlags, int* doneFlags, int* rowCounts,
                      int loopCount, LoopRecord2D* loops)
{
    if (context == nullptr || requestFlags == nullptr || doneFlags == nullptr || rowCounts == nullptr ||
        loops == nullptr || loopCount < 2)
        return 0;
    Mesh2DContext& c = *context;
    PaveRowFront front;
    bool pavedInFirstPass = false;
    for (int pass = 0; pass < passCount; ++pass) {
        // A first pass without a single row ends the work.
        if (pass == 1 && !pavedInFirstPass)
            break;
        const bool lastPass = pass == passCount - 1;
        for (int d = loopCount - 1; d >= 1; --d) {
            if (requestFlags[d] != 1 || pass >= rowCounts[d] || doneFlags[d] == 1)
                continue;
            LoopRecord2D& loop = loops[d];
            // At least 8 nodes are counted, so a single-node loop with 3 passes reserves 3 * 8 *
            // 10 = 240.
            front.reserve(static_cast<long long>(std::min(passCount, kMostRoomPasses)) * std::max(8, loop.iNodeCount) * 10);
            LoopPaverHandle paver = startHoleLoopPaver(c, loopCount, d, loops, pass);
            if (!paver) {
                doneFlags[d] = 1;
                continue;
            }
            paver->setInnerRowBand(1);
            paver->setSkipLoopCheck(1);

            int paved = 0;
            const int code = paveOneRow(&c, paver.get(), front, &paved);
            if (code != 0 || paved == 0) {
                // The loop is finished where it stands: its nodes are free.
                doneFlags[d] = 1;
                releaseLoopNodeKinds(&c, loop);
                continue;
            }
            replaceLoopRecord(loop, front);
            pavedInFirstPass = pavedInFirstPass || pass == 0;
            // A loop's last row frees its front for the later steps.
            if (lastPass || pass == rowCounts[d] - 1)
                releaseLoopNodeKinds(&c, loop);
        }
    }
    return 0;
}
