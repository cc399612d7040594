// The pinch point of a region: the answer with the one-pass id check in
// front is the plain search's (every id sorted), on random loops with and
// without repeated nodes, unusual ids, at three scales.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <utility>
#include <vector>

#include "DecompositionMesher.h"

namespace {

double pinchLobeArea(const double* u, const double* v, int n, int from, int count)
{
    double a = 0.0;
    for (int i = 0; i < count; ++i) {
        const int p = (from + i - 1) % n + 1, q = (from + (i + 1) % count - 1) % n + 1;
        a += u[p] * v[q] - u[q] * v[p];
    }
    return a;
}

// The search with every id sorted, as the sub-mesher did it before.
bool pinchBySorting(int n, const int* nodeId, const double* u, const double* v, int* first, int* second)
{
    std::vector<std::pair<int, int>> byId;
    for (int i = 1; i <= n; ++i)
        byId.emplace_back(nodeId[i], i);
    std::sort(byId.begin(), byId.end());
    for (std::size_t k = 1; k < byId.size(); ++k) {
        if (byId[k].first != byId[k - 1].first)
            continue;
        const int a = byId[k - 1].second, b = byId[k].second;
        if (b - a >= 3 && n - (b - a) >= 3 && pinchLobeArea(u, v, n, a, b - a) > 0.0 &&
            pinchLobeArea(u, v, n, b, n - (b - a)) > 0.0) {
            *first = a;
            *second = b;
            return true;
        }
    }
    return false;
}

}  // namespace

TEST(PinchPoint, OnePassCheckAnswersAsSortingEveryId)
{
    std::mt19937 rng(135);
    int pinched = 0, plain = 0, repeatedOnly = 0;
    for (const double scale : {1e-6, 1.0, 1e6})
        for (int run = 0; run < 400; ++run) {
            const int n = 3 + static_cast<int>(rng() % 40);
            // A star-shaped loop, counter-clockwise or not, 1-based.
            std::vector<double> u(static_cast<std::size_t>(n) + 1, 0.0), v(u);
            const bool clockwise = run % 7 == 3;
            for (int i = 1; i <= n; ++i) {
                const double angle = (clockwise ? -1.0 : 1.0) * 6.283185307179586 * (i - 1) / n;
                const double radius = scale * (0.5 + 0.5 * static_cast<double>(rng() % 1000) / 1000.0);
                u[static_cast<std::size_t>(i)] = radius * std::cos(angle);
                v[static_cast<std::size_t>(i)] = radius * std::sin(angle);
            }
            std::vector<int> ids(static_cast<std::size_t>(n) + 1, 0);
            const int base = run % 5 == 0 ? 0 : 1 + static_cast<int>(rng() % 100000);
            for (int i = 1; i <= n; ++i)
                ids[static_cast<std::size_t>(i)] = base + 3 * i;
            // Repeats: a pinch made by moving a point onto an earlier one,
            // one or two repeated ids, ids that are negative or very large.
            const int kind = run % 6;
            if (kind >= 1 && n >= 6) {
                const int a = 1 + static_cast<int>(rng() % static_cast<unsigned>(n));
                const int b = 1 + static_cast<int>(rng() % static_cast<unsigned>(n));
                if (a != b) {
                    ids[static_cast<std::size_t>(b)] = ids[static_cast<std::size_t>(a)];
                    if (kind == 2) {
                        u[static_cast<std::size_t>(b)] = u[static_cast<std::size_t>(a)];
                        v[static_cast<std::size_t>(b)] = v[static_cast<std::size_t>(a)];
                    }
                }
            }
            if (kind == 3)
                ids[1] = -5 - static_cast<int>(rng() % 10);
            if (kind == 4)
                ids[static_cast<std::size_t>(n)] = 2000000000 - static_cast<int>(rng() % 10);
            int fa = -1, fb = -1, pa = -1, pb = -1;
            const bool fast = findPinchPoint(n, ids.data(), u.data(), v.data(), &fa, &fb);
            const bool slow = pinchBySorting(n, ids.data(), u.data(), v.data(), &pa, &pb);
            ASSERT_EQ(fast, slow) << scale << " run " << run;
            if (fast) {
                EXPECT_EQ(fa, pa);
                EXPECT_EQ(fb, pb);
                ++pinched;
            } else {
                EXPECT_EQ(fa, -1);
                EXPECT_EQ(fb, -1);
                std::vector<int> sorted(ids.begin() + 1, ids.end());
                std::sort(sorted.begin(), sorted.end());
                if (std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end())
                    ++repeatedOnly;
                else
                    ++plain;
            }
        }
    EXPECT_GT(pinched, 50);
    EXPECT_GT(plain, 300);
    EXPECT_GT(repeatedOnly, 50);
}

// Regions looked at one after another reuse the check's stamps: an id seen
// in an earlier region is no repeat in the next one.
TEST(PinchPoint, EarlierRegionsLeaveNoRepeatBehind)
{
    const double u[7] = {0, 0, 1, 1, 0, 0.5, 0.2}, v[7] = {0, 0, 0, 1, 1, 0.5, 0.8};
    for (int round = 0; round < 5; ++round) {
        const int ids[7] = {0, 10, 11, 12, 13, 14, 15};
        int a = -1, b = -1;
        EXPECT_FALSE(findPinchPoint(6, ids, u, v, &a, &b));
        EXPECT_EQ(a, -1);
    }
    // Two squares meeting at node 7: both lobes counter-clockwise.
    const double pu[9] = {0, 0, 1, 1, 0, 0, -1, -1, 0}, pv[9] = {0, 0, 0, 1, 1, 0, 0, -1, -1};
    const int pid[9] = {0, 7, 2, 3, 4, 7, 5, 6, 8};
    int a = -1, b = -1;
    ASSERT_TRUE(findPinchPoint(8, pid, pu, pv, &a, &b));
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 5);
}
