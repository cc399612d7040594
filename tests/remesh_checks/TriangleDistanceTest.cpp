// Closest points of segments and distances of triangles.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "qorVorbRemesherDriver.h"

namespace {

// Gives an independent length to compare with the distance that comes back together with the two
// closest points.
double distDiff(const double* a, const double* b)
{
    return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

}  // namespace

TEST(TriangleDistanceTest, KnownConfigurationsAcrossScales)
{
    struct Case {
        const char* name;
        double S[3][3];
        double T[3][3];
        double distance;
    };
    // Each row of S and T is a corner. In "skew edges" the edge along x passes under the edge x =
    // 1, z = 1, so (1, 0, 0) and (1, 0, 1) are 1 apart. The needle has no area; its lowest corner
    // lies over the inside of S, again at distance 1.
    const Case cases[] = {
        {"parallel above", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 0, 2}, {1, 0, 2}, {0, 1, 2}}, 2.0},
        {"corner over face", {{0, 0, 0}, {4, 0, 0}, {0, 4, 0}}, {{1, 1, 3}, {1, 1, 5}, {2, 1, 5}}, 3.0},
        {"face under corner", {{1, 1, -3}, {1, 1, -5}, {2, 1, -5}}, {{0, 0, 0}, {4, 0, 0}, {0, 4, 0}}, 3.0},
        {"skew edges", {{0, 0, 0}, {2, 0, 0}, {1, -1, 0}}, {{1, -1, 1}, {1, 1, 1}, {1, 0, 2}}, 1.0},
        {"crossing", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0.2, 0.2, -1}, {0.2, 0.2, 1}, {0.3, 0.3, 1}}, 0.0},
        {"shared corner", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 0, 0}, {-1, 0, 0}, {0, -1, 0}}, 0.0},
        {"side by side in plane", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{2, 0, 0}, {3, 0, 0}, {2, 1, 0}}, 1.0},
        {"collinear needle", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0.2, 0.2, 1}, {0.2, 0.2, 2}, {0.2, 0.2, 3}}, 1.0},
    };
    // Coordinates, expected distance and tolerance all grow with the scale, so the relative
    // accuracy asked for is the same at each size.
    for (const double scale : {1e-4, 1.0, 1e4}) {
        for (const Case& c : cases) {
            double S[3][3], T[3][3];
            for (int k = 0; k < 3; ++k)
                for (int a = 0; a < 3; ++a) {
                    S[k][a] = c.S[k][a] * scale;
                    T[k][a] = c.T[k][a] * scale;
                }
            double P[3], Q[3];
            const double d = triangleDistance(S, T, P, Q);
            EXPECT_NEAR(c.distance * scale, d, 1e-12 * scale) << c.name << " at " << scale;
            // The points are compared only for separated triangles; for touching or crossing ones
            // just the zero distance is checked.
            if (c.distance > 0.0) {
                EXPECT_NEAR(d, distDiff(P, Q), 1e-12 * scale) << c.name;
            }
        }
    }
}

TEST(TriangleDistanceTest, SegmentClosestPoints)
{
    struct Case {
        const char* name;
        // P and Q are start points, A and B are direction vectors, not end points: Q = (1, -1, 1)
        // with B = (0, 2, 0) ends at (1, 1, 1).
        double P[3], A[3], Q[3], B[3];
        double x[3], y[3];
    };
    // The parallel pair overlaps for x from 1 to 2, where all facing points are equally close; the
    // expected answer pins the choice at x = 1. The last case has a zero direction, so its segment
    // is a single point.
    const Case cases[] = {
        {"skew interior", {0, 0, 0}, {2, 0, 0}, {1, -1, 1}, {0, 2, 0}, {1, 0, 0}, {1, 0, 1}},
        {"parallel overlapping", {0, 0, 0}, {2, 0, 0}, {1, 1, 0}, {2, 0, 0}, {1, 0, 0}, {1, 1, 0}},
        {"beyond the first end", {0, 0, 0}, {1, 0, 0}, {3, -1, 0}, {0, 2, 0}, {1, 0, 0}, {3, 0, 0}},
        {"point segment", {0, 0, 0}, {1, 0, 0}, {0.5, 2, 0}, {0, 0, 0}, {0.5, 0, 0}, {0.5, 2, 0}},
    };
    for (const Case& c : cases) {
        double vec[3], x[3], y[3];
        segmentClosestPoints(vec, x, y, c.P, c.A, c.Q, c.B);
        for (int a = 0; a < 3; ++a) {
            EXPECT_NEAR(c.x[a], x[a], 1e-12) << c.name;
            EXPECT_NEAR(c.y[a], y[a], 1e-12) << c.name;
        }
    }
}

TEST(TriangleDistanceTest, MergeIdSetAddsMissingIds)
{
    // 5 is in both sets and must stay single, while 0 and 9 land before and after the ids already
    // there.
    std::set<unsigned> target = {1, 5};
    const std::set<unsigned> other = {0, 5, 9};
    mergeIdSet(target, other.begin(), other.end());
    EXPECT_EQ((std::set<unsigned>{0, 1, 5, 9}), target);
}
