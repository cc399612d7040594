/*
 * Runs fixed cases against the matrix, segment and tetrahedron kernels and reports each outcome
 * through qorLogPrintf. Each runner counts its failures and returns the count, so 0 means that
 * everything passed. A failed case doesn't stop the ones after it.
 */
#include "mutUnitTests.h"

#include <cmath>
#include <cstdio>

#include "mutSegmentCrossings.h"
#include "qorReportChannels.h"
#include "utlMatrix.h"

namespace {

// The cases demand exact results: their inputs give them exactly.
constexpr double kExact = 1e-16;

int checkDeterminant(const char* name, double value, double expected)
{
    // Near 32 or 12 neighbouring doubles lie further apart than kExact, so this amounts to
    // equality. A NaN fails the comparison and is reported as a wrong determinant.
    if (std::fabs(value - expected) <= kExact) {
        qorLogPrintf("utlMatrix, %s, test 1: PASS\n", name);
        return 0;
    }
    qorLogPrintf("utlMatrix, %s, test 1, wrong determinant: %f (expected %f)\n", name, value, expected);
    return 1;
}

}  // namespace

int utlMatrixRunUnitTests()
{
    qorLogPrintf("\nRunning unit tests for CaeQor_utlMatrix\n\n");
    int failed = 0;
    // Along the first row: 4 * (5 * 2 - 2 * 1) - 2 * (0 * 2 - 2 * 0) = 32.
    const double m3[9] = {4, 2, 0, 0, 5, 2, 0, 1, 2};
    failed += checkDeterminant("m3det", m3det(m3), 32.0);
    // Subtracting multiples of the first row clears the first column and leaves -2 * (1 * 5 + 1 *
    // 1) = -12.
    const double m4[16] = {1, 2, 1, 2, 1, 3, 1, 3, 2, 1, 0, 6, 1, 1, 1, 7};
    failed += checkDeterminant("m4det", m4det(m4), -12.0);
    qorLogPrintf("\nCaeQor_utlMatrix, failed tests: %d\n", failed);
    return failed;
}

int mutTestIntersectTwoSegments(const char* name, double x1, double y1, double x2, double y2, double x3,
                                double y3, double x4, double y4, double t, double u, bool expected)
{
    char label[256];
    // A name too long for the label is cut off by snprintf.
    std::snprintf(label, sizeof label, "mutIntersectTwoSegments: %s:", name);
    // The start value -1 lies outside the range of a valid parameter, so an output that was never
    // written shows up as a failure.
    double gotT = -1.0, gotU = -1.0;
    const bool got = mutIntersectTwoSegments(x1, y1, x2, y2, x3, y3, x4, y4, &gotT, &gotU);
    // The parameters are compared whatever the expected answer is, so a case expecting false must
    // also give the values left in t and u.
    if (got == expected && std::fabs(gotT - t) <= kExact && std::fabs(gotU - u) <= kExact) {
        qorLogPrintf("%s PASS\n", label);
        return 0;
    }
    qorLogPrintf("%s FAIL:\n", label);
    qorLogPrintf("   returned %d with intersection at %e, %e\n", got ? 1 : 0, gotT, gotU);
    qorLogPrintf("   expected %d with intersection at %e, %e\n", expected ? 1 : 0, t, u);
    return 1;
}

int mutRunUnitTests()
{
    qorLogPrintf("\n======================================================================\n");
    qorLogPrintf("Running unit tests for CaeQor_mutmathlib\n\n");
    int failed = 0;
    // The lines meet at (0.5, 0): that is 1.5 of the first segment's length 2, so t = 0.75, and
    // halfway down the second, so u = 0.5.
    failed += mutTestIntersectTwoSegments("Test 1 Fully crossing segments", -1, 0, 1, 0, 0.5, 1, 0.5, -1, 0.75,
                                          0.5, true);
    // The first segment ends on the second.
    failed += mutTestIntersectTwoSegments("Test 2 Touching segments", -1, 0, 0.5, 0, 0.5, 1, 0.5, -1, 1.0, 0.5,
                                          true);
    qorLogPrintf("\nCaeQor_mutmathlib, failed tests: %d\n", failed);
    return failed;
}

int TetrahedronMathRunUnitTests()
{
    static const char* const kDashes = "-------------------------------------------\n";
    qorLogPrintf("\n");
    qorLogPrintf("%s", kDashes);
    qorLogPrintf("TetrahedronMath\n");
    qorLogPrintf("\n");

    // The points differ from the centre (-1, 2, -3) by 1, 2 and 2 in some order and sign, so each
    // lies at distance sqrt(1 + 4 + 4) = 3.
    const double points[12] = {0, 4, -1, -2, 4, -5, 1, 1, -5, 1, 0, -4};
    const double expectedCentre[3] = {-1, 2, -3};
    const double expectedRadius = 3.0;
    double centre[3] = {0, 0, 0};
    const double radius = TetrahedronMath::circumsphere(points, centre);
    bool ok = true;
    if (std::fabs(radius - expectedRadius) > kExact) {
        qorLogPrintf("Circumsphere, test 1, wrong radius: %f (expected %f)\n", radius, expectedRadius);
        ok = false;
    }
    for (int i = 0; i < 3; ++i) {
        if (std::fabs(centre[i] - expectedCentre[i]) > kExact) {
            qorLogPrintf("Circumsphere, test 1, wrong center coord %d: %f (expected %f)\n", i, centre[i],
                         expectedCentre[i]);
            ok = false;
        }
    }
    if (ok)
        qorLogPrintf("Circumsphere, test 1: PASSED\n");
    // A wrong radius and wrong coordinates count as one failed case, though each is reported on
    // its own line.
    const int failed = ok ? 0 : 1;

    qorLogPrintf("\n");
    qorLogPrintf("Failed tests: %d\n", failed);
    qorLogPrintf("%s", kDashes);
    qorLogPrintf("\n");
    return failed;
}
