// Where a triangle row starts: the loop is turned to begin at a flat stretch.
#include <gtest/gtest.h>

#include <vector>

#include "TriangleRowFixtures.h"

namespace {

using trirow::Pt;

std::vector<Pt> regularPolygon(int n, double radius = 1.0)
{
    std::vector<Pt> points;
    for (int i = 0; i < n; ++i) {
        const double a = 2.0 * trirow::kPi * i / n;
        points.push_back({radius * std::cos(a), radius * std::sin(a)});
    }
    return points;
}

struct StartCase {
    const char* name;
    std::vector<Pt> points;
    int32_t firstId;  // id at index 0 afterwards
};

TEST(ChooseRowStart, StartsAtTheLastNodeOfTheFirstFlatWindowOrTheBestMean)
{
    const std::vector<StartCase> cases = {
        // Four nodes are never turned, however flat.
        {"square", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, 1},
        {"four with a flat node", {{0, 0}, {1, 0}, {2, 0}, {1, 1}}, 1},
        // 90, 180, 180, 180, 90, 90, 90: windows from (n-2, n-1, 0); the
        // first all-flat window is (1, 2, 3), so node index 3 starts.
        {"flat bottom run", {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {4, 1}, {0, 1}}, 4},
        // Every corner of a 12-gon is 150 degrees: the first window is flat.
        {"twelve-gon", regularPolygon(12), 1},
        // No flat window: the best mean (3, 3, 4 at index 1) wins; equal
        // means later do not replace it.
        {"one flat node", {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {0, 1}}, 2},
        // A regular pentagon (108 degrees everywhere) keeps its start.
        {"pentagon", regularPolygon(5), 1},
        // An L shape (reflex corner scoring 1, no flat window): the best
        // mean 11/3 is first reached by the window (8, 0, 1).
        {"L shape",
         {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {3, 1}, {1, 1}, {1, 2}, {0, 2}, {0, 1}},
         2},
    };
    for (const StartCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto paver = trirow::paverOver(c.points);
        const int n = static_cast<int>(c.points.size());
        std::vector<std::pair<int32_t, Pt>> before;
        for (int i = 0; i < n; ++i)
            before.push_back({paver->m_NodeIds[i], {paver->m_U[i], paver->m_V[i]}});
        chooseRowStart(paver.get());
        EXPECT_EQ(c.firstId, paver->m_NodeIds[0]);
        EXPECT_TRUE(paver->m_CornerScores.empty());
        // A rotation: every node keeps its coordinates and its cyclic order.
        int shift = -1;
        for (int i = 0; i < n; ++i)
            if (before[i].first == paver->m_NodeIds[0])
                shift = i;
        ASSERT_GE(shift, 0);
        for (int i = 0; i < n; ++i) {
            const auto& b = before[(i + shift) % n];
            EXPECT_EQ(b.first, paver->m_NodeIds[i]);
            EXPECT_EQ(b.second.u, paver->m_U[i]);
            EXPECT_EQ(b.second.v, paver->m_V[i]);
        }
    }
}

TEST(ChooseRowStart, NullPaverAndShortLoopsAreLeftAlone)
{
    chooseRowStart(nullptr);
    auto paver = trirow::paverOver({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {1, 1}});
    paver->m_nNodes = 4;  // a count below five never turns
    chooseRowStart(paver.get());
    EXPECT_EQ(1, paver->m_NodeIds[0]);
}

}  // namespace
