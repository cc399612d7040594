// Contact test of two point chains: crossings, distances within the
// tolerance, closing segments, single points, the contact count, values that
// lie, scale, agreement with a pairwise reference and long chains.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "SM_alloc.h"
#include "mutPolylineContacts.h"

namespace {

// A chain is open unless closed is set, in which case a segment from the last point back to the
// first is added.
struct Chain {
    std::vector<double> u, v;
    int closed = 0;
    int size() const { return static_cast<int>(u.size()); }
    Chain scaled(double s) const
    {
        Chain c = *this;
        for (double& x : c.u)
            x *= s;
        for (double& y : c.v)
            y *= s;
        return c;
    }
};

int contactsBetween(const Chain& a, const Chain& b, double tolerance, int* count = nullptr)
{
    return mutPolylinesIntersect2D(a.size(), a.u.data(), a.v.data(), a.closed, b.size(), b.u.data(), b.v.data(),
                                   b.closed, tolerance, count);
}

struct ContactCase {
    const char* name;
    Chain first, second;
    double tolerance;
    int expected;
    // Each segment of the first chain counts at most once, however many segments of the second it
    // touches.
    int count;  // segments of the first chain in contact
};

std::vector<ContactCase> contactCases()
{
    const Chain horizontal{{0, 10}, {0, 0}, 0};
    const Chain above{{0, 10}, {1, 1}, 0};
    const Chain vertical{{5, 5}, {-1, 1}, 0};
    // An open L whose closing segment (2, 2) -> (0, 0) crosses the probe.
    const Chain hook{{0, 2, 2}, {0, 0, 2}, 0};
    Chain closedHook = hook;
    closedHook.closed = 1;
    // The probe meets the line y = x at (1, 1) and stays clear of the two drawn sides of the hook,
    // so only the closing segment can produce a contact.
    const Chain probe{{0.5, 1.5}, {1.5, 0.5}, 0};
    // A lone point is tested as one segment of no length. It lies 0.75 above the horizontal chain,
    // and a distance equal to the tolerance counts as contact.
    const Chain point{{5}, {0.75}, 0};
    // Three segments lie at height 0.5, and the fourth rises from (3, 0.5) to (4, 3) and is near
    // at its lower end. With a tolerance of 0.6 that makes four.
    const Chain comb{{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, {0.5, 0.5, 0.5, 0.5, 3, 3, 3, 3, 3, 3, 3}, 0};
    return {
        {"crossing", horizontal, vertical, 0.0, 1, 1},
        {"parallel beyond the tolerance", horizontal, above, 0.5, 0, 0},
        {"parallel at the tolerance", horizontal, above, 1.0, 1, 1},
        {"open chain", hook, probe, 0.0, 0, 0},
        {"closed first chain", closedHook, probe, 0.0, 1, 1},
        {"closed second chain", probe, closedHook, 0.0, 1, 1},
        {"point within", point, horizontal, 0.75, 1, 1},
        {"point beyond", point, horizontal, 0.7, 0, 0},
        {"segments touching end to end", horizontal, Chain{{10, 12}, {0, 5}, 0}, 0.0, 1, 1},
        {"count of near segments", comb, horizontal, 0.6, 1, 4},
        {"negative tolerance is 0", horizontal, above, -5.0, 0, 0},
        {"NaN tolerance is 0", horizontal, above, std::nan(""), 0, 0},
        {"empty chain", Chain{}, horizontal, 1.0, 0, 0},
    };
}

TEST(PolylineContacts, TableOfChainsAtEveryScale)
{
    for (const ContactCase& c : contactCases())
        for (const double scale : {1e-4, 1.0, 1e4}) {
            const double tolerance = std::isnan(c.tolerance) ? c.tolerance : c.tolerance * scale;
            const Chain a = c.first.scaled(scale), b = c.second.scaled(scale);
            EXPECT_EQ(contactsBetween(a, b, tolerance), c.expected) << c.name << " at " << scale;
            // Preset to a count that no case expects, so a count left unwritten fails even where
            // the answer is 0. The call without a count must give the same answer as the one with
            // it.
            int count = 99;
            EXPECT_EQ(contactsBetween(a, b, tolerance, &count), c.expected) << c.name << " at " << scale;
            EXPECT_EQ(count, c.count) << c.name << " at " << scale;
        }
}

TEST(PolylineContacts, CoordinatesThatAreNotFiniteTouchNothing)
{
    const Chain horizontal{{0, 10}, {0, 0}, 0};
    const double nan = std::nan("");
    // Two of the segments have the NaN point as an end. The remaining one, at x = 20, is 10 away
    // from the horizontal chain, so any contact would have to come from a NaN.
    const Chain broken{{5, 5, 20, 20}, {-1, nan, 0, 1}, 0};
    int count = -1;
    EXPECT_EQ(contactsBetween(broken, horizontal, 0.0, &count), 0);
    EXPECT_EQ(count, 0);
    // Taken as a ray this would cross the horizontal chain at (5, 0), yet a segment with an
    // infinite end must not count.
    const Chain infinite{{5, 5}, {-1, std::numeric_limits<double>::infinity()}, 0};
    EXPECT_EQ(contactsBetween(infinite, horizontal, 0.0), 0);
}

// Deterministic pseudo-random chains against the plain pairwise test.
double segmentGap(const double* p, const double* q, const double* r, const double* s)
{
    // Twice the signed area of the triangle a, b, c; the sign tells on which side of the line a-b
    // the point c lies.
    auto orient = [](const double* a, const double* b, const double* c) {
        return (b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0]);
    };
    const double o1 = orient(p, q, r), o2 = orient(p, q, s), o3 = orient(r, s, p), o4 = orient(r, s, q);
    if (o1 * o2 < 0 && o3 * o4 < 0)
        return 0.0;
    auto pointGap = [](const double* x, const double* a, const double* b) {
        const double dx = b[0] - a[0], dy = b[1] - a[1], l = dx * dx + dy * dy;
        // The clamp keeps the foot on the segment, and a segment of no length is treated as its
        // first point, which avoids a division by zero.
        const double t = l > 0 ? std::clamp(((x[0] - a[0]) * dx + (x[1] - a[1]) * dy) / l, 0.0, 1.0) : 0.0;
        return std::hypot(x[0] - a[0] - t * dx, x[1] - a[1] - t * dy);
    };
    return std::min({pointGap(p, r, s), pointGap(q, r, s), pointGap(r, p, q), pointGap(s, p, q)});
}

int pairwiseCount(const Chain& a, const Chain& b, double tolerance)
{
    // Two points marked closed still make one segment, since the way back would repeat it. A
    // single point makes none, so this reference is only usable for chains of two or more points.
    auto segments = [](const Chain& c) { return c.closed && c.size() > 2 ? c.size() : c.size() - 1; };
    int count = 0;
    for (int i = 0; i < segments(a); ++i) {
        const double p[2] = {a.u[i], a.v[i]}, q[2] = {a.u[(i + 1) % a.size()], a.v[(i + 1) % a.size()]};
        for (int j = 0; j < segments(b); ++j) {
            const double r[2] = {b.u[j], b.v[j]}, s[2] = {b.u[(j + 1) % b.size()], b.v[(j + 1) % b.size()]};
            if (segmentGap(p, q, r, s) <= tolerance) {
                ++count;
                // Leaves after the first contact, so that segments of a are counted and not pairs.
                break;
            }
        }
    }
    return count;
}

TEST(PolylineContacts, AgreesWithThePairwiseTestOnRandomChains)
{
    // The fixed start value and the wrapping 32-bit arithmetic give the same chains on every run,
    // so a failing trial number can be repeated.
    uint32_t state = 12345;
    auto next = [&state]() {
        state = state * 1664525u + 1013904223u;
        // The upper 24 bits over 2^24 give a value from 0 up to but not including 1.
        return (state >> 8) / static_cast<double>(1u << 24);
    };
    int touching = 0;
    for (int trial = 0; trial < 300; ++trial) {
        Chain a, b;
        // Four consecutive trials go through the four combinations of open and closed chains.
        a.closed = trial % 2;
        b.closed = (trial / 2) % 2;
        const int na = 2 + trial % 17, nb = 2 + (trial * 7) % 23;
        for (int i = 0; i < na; ++i) {
            a.u.push_back(10 * next());
            a.v.push_back(3 * next());
        }
        for (int i = 0; i < nb; ++i) {
            b.u.push_back(10 * next());
            // The first chain keeps v below 3. The second starts between 3 and 1 depending on the
            // trial, so the bands range from just apart to well overlapping.
            b.v.push_back(3 + 4 * next() - 0.5 * (trial % 5));
        }
        const double tolerance = 0.1 * (trial % 4);
        const int expected = pairwiseCount(a, b, tolerance);
        int count = -1;
        EXPECT_EQ(contactsBetween(a, b, tolerance, &count), expected > 0 ? 1 : 0) << trial;
        EXPECT_EQ(count, expected) << trial;
        EXPECT_EQ(contactsBetween(a, b, tolerance), expected > 0 ? 1 : 0) << trial;
        touching += expected > 0 ? 1 : 0;
    }
    // Guards the test itself: both answers must turn up often among the 300 trials, or the
    // comparison would prove little.
    EXPECT_GT(touching, 30);
    EXPECT_LT(touching, 270);
}

// Two concentric circles of 50000 points each: apart they touch nowhere,
// within the tolerance every segment of the first touches; both answers come
// fast (the test does not compare every pair of segments).
TEST(PolylineContacts, LongConcentricLoops)
{
    // Comparing every pair would take 2.5 billion segment tests.
    const int n = 50000;
    Chain inner, outer;
    inner.closed = outer.closed = 1;
    for (int i = 0; i < n; ++i) {
        const double angle = 2.0 * 3.14159265358979323846 * i / n;
        inner.u.push_back(100 * std::cos(angle));
        inner.v.push_back(100 * std::sin(angle));
        outer.u.push_back(101 * std::cos(angle));
        outer.v.push_back(101 * std::sin(angle));
    }
    int count = -1;
    EXPECT_EQ(contactsBetween(inner, outer, 0.5, &count), 0);
    EXPECT_EQ(count, 0);
    // Matching points lie on the same ray, so the loops are about 1 apart everywhere; 1.01 reaches
    // across and 0.5 does not.
    EXPECT_EQ(contactsBetween(inner, outer, 1.01, &count), 1);
    EXPECT_EQ(count, n);
}

}  // namespace

namespace {

TEST(PolylineContacts, MemoryRunningOutRaises28)
{
    const Chain a{{0, 1, 2, 3}, {0, 0.5, 0, 0.5}, 1};
    const Chain b{{0, 3}, {2, 2}, 0};
    int raised = 0;
    // Each round moves the failure to a later allocation until a call gets through without meeting
    // it. The bound of 1000 ends the loop if that never happens.
    for (long failing = 1; failing < 1000; ++failing) {
        SM_test_fail_allocation_after(failing);
        int result = -1, count = -1;
        try {
            result = contactsBetween(a, b, 1.6, &count);
        } catch (qor_TeGeneralErrorType code) {
            EXPECT_EQ(code, QOR_GENERAL_NOT_ENOUGH_MEMORY);
            ++raised;
            continue;
        }
        // Failing is switched off before the checks, so that it cannot hit an allocation made by
        // them.
        SM_test_fail_allocation_after(0);
        EXPECT_EQ(result, 1);
        // Every segment of a, the closing one included, has an end at height 0.5, which is 1.5
        // below b and within 1.6.
        EXPECT_EQ(count, 4);
        break;
    }
    SM_test_fail_allocation_after(0);
    EXPECT_GE(raised, 2);
}

}  // namespace
