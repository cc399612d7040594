#include "DecompositionMesher.h"

#include "mutAngles.h"

namespace {

// A corner turns the loop; a flat point lies on a straight run.  A cosine of
// exactly -0.95 (or not a number) is neither.
bool isCornerPoint(double cosine) { return cosine > -0.95; }
bool isFlatPoint(double cosine) { return cosine < -0.95; }

// Point i (0-based) of the rotation starting at s; points are 1-based.
int rotated(int s, int i, int n) { return (s - 1 + i) % n + 1; }

double turning(const double* cosAngle, const double* sinAngle, int k)
{
    return 180.0 - mutAngleFromCosine(cosAngle[k], sinAngle[k]);
}

// The corners of a closed loop turn it by 360 degrees in all; the shape is
// accepted when the listed corners come within 45 degrees of that.
constexpr double kTurningTolerance = 45.0;

}  // namespace

int classifyCornerPattern(const int* n, int* pattern, int* start, const double* cosAngle, const double* sinAngle)
{
    *pattern = 0;
    *start = 0;
    const int count = *n;
    if (count % 2 != 0)
        return 1;
    if (count < 4)
        return 0;

    // Four corners: r0 and r(n-3) are corners with flat points between them;
    // the three points after r(n-3) close the loop with single segments.
    for (int s = 1; s <= count; ++s) {
        if (!isCornerPoint(cosAngle[s]) || !isCornerPoint(cosAngle[rotated(s, count - 3, count)]))
            continue;
        bool flat = true;
        for (int i = 1; i <= count - 4 && flat; ++i)
            flat = isFlatPoint(cosAngle[rotated(s, i, count)]);
        if (!flat)
            continue;
        const double sum = turning(cosAngle, sinAngle, s) +
                           turning(cosAngle, sinAngle, rotated(s, count - 1, count)) +
                           turning(cosAngle, sinAngle, rotated(s, count - 2, count)) +
                           turning(cosAngle, sinAngle, rotated(s, count - 3, count));
        if (360.0 - sum < kTurningTolerance) {
            *pattern = 1;
            *start = s;
        }
        return 0;
    }

    // Three corners: r0 and r(n-2) with flat points between them.
    for (int s = 1; s <= count; ++s) {
        if (!isCornerPoint(cosAngle[s]) || !isCornerPoint(cosAngle[rotated(s, count - 2, count)]))
            continue;
        bool flat = true;
        for (int i = 1; i <= count - 3 && flat; ++i)
            flat = isFlatPoint(cosAngle[rotated(s, i, count)]);
        if (!flat)
            continue;
        const double sum = turning(cosAngle, sinAngle, s) +
                           turning(cosAngle, sinAngle, rotated(s, count - 1, count)) +
                           turning(cosAngle, sinAngle, rotated(s, count - 2, count));
        if (360.0 - sum < kTurningTolerance) {
            *pattern = 2;
            *start = s;
        }
        return 0;
    }
    return 0;
}
