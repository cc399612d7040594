/*
 * Checks the bounding box and the timer on small fixed cases and adds up the failures; a failed
 * check does not stop the ones after it.
 */
#include "CaeUtils_UnitTest.h"

#include <cmath>

#include "CaeUtils_BoundingBox.h"
#include "CaeUtils_Timer.h"

namespace TYX::CaeUtils::UnitTest {

namespace {

// Returns 1 for a failure so that callers can sum the results, with or without a report file.
unsigned check(FILE* pzReport, const char* psName, bool bPassed)
{
    if (pzReport != nullptr)
        std::fprintf(pzReport, "CaeUtils unit test %-32s %s\n", psName, bPassed ? "passed" : "FAILED");
    return bPassed ? 0u : 1u;
}

}  // namespace

unsigned RunCaeMathUnitTests(FILE* report)
{
    unsigned uFailed = 0;

    BoundingBox zBox;
    const bool bStartsEmpty = zBox.IsEmpty();
    zBox.EnlargeBox(1.0, -2.0, 3.0);
    zBox.EnlargeBox(-1.0, 4.0, 0.5);
    const double* pdMin = zBox.GetMin();
    const double* pdMax = zBox.GetMax();
    uFailed += check(report, "BoundingBox extent",
                     bStartsEmpty && !zBox.IsEmpty() && pdMin[0] == -1.0 && pdMin[1] == -2.0 && pdMin[2] == 0.5 &&
                         pdMax[0] == 1.0 && pdMax[1] == 4.0 && pdMax[2] == 3.0);

    Timer zTimer;
    zTimer.Start();
    zTimer.Stop();
    // Start and Stop can read the same clock tick, so an elapsed time of exactly 0 must pass as
    // well.
    uFailed += check(report, "Timer interval", !zTimer.IsRunning() && zTimer.GetTime() >= 0.0 &&
                                                   std::isfinite(zTimer.GetTime()));
    return uFailed;
}

}  // namespace TYX::CaeUtils::UnitTest
