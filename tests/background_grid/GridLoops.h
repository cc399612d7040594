// Loop outlines as the background grid's callers hand them over: per loop
// its node ids and its (u, v) points as pairs.
#ifndef QOR_TEST_BACKGROUND_GRID_LOOPS_H
#define QOR_TEST_BACKGROUND_GRID_LOOPS_H

#include <array>
#include <vector>

namespace gridtest {

struct Loops {
    std::vector<std::vector<int>> ids;
    std::vector<std::vector<double>> points;

    // Appends the closed polygon through the corners, each side cut into
    // `segments` equal pieces; ids continue from the loops before.
    void add(const std::vector<std::array<double, 2>>& corners, int segments, double scale = 1.0)
    {
        int next = 1;
        for (const auto& loop : ids)
            next += static_cast<int>(loop.size());
        std::vector<int> loopIds;
        std::vector<double> loopPoints;
        const std::size_t n = corners.size();
        for (std::size_t c = 0; c < n; ++c) {
            const auto& a = corners[c];
            const auto& b = corners[(c + 1) % n];
            for (int s = 0; s < segments; ++s) {
                const double t = static_cast<double>(s) / segments;
                loopIds.push_back(next++);
                loopPoints.push_back(scale * (a[0] + t * (b[0] - a[0])));
                loopPoints.push_back(scale * (a[1] + t * (b[1] - a[1])));
            }
        }
        ids.push_back(loopIds);
        points.push_back(loopPoints);
    }

    // A rectangle (x0, y0)-(x1, y1) as one loop of its four corners.
    void addBox(double x0, double y0, double x1, double y1, double scale = 1.0)
    {
        add({{{x0, y0}}, {{x1, y0}}, {{x1, y1}}, {{x0, y1}}}, 1, scale);
    }
};

// The reference plate with a square hole: the 10 x 10 outline with five
// segments a side, the hole (3, 3)-(7, 7) with two a side, walked clockwise.
inline Loops referencePlate(double scale = 1.0)
{
    Loops loops;
    loops.add({{{0, 0}}, {{10, 0}}, {{10, 10}}, {{0, 10}}}, 5, scale);
    loops.add({{{3, 3}}, {{3, 7}}, {{7, 7}}, {{7, 3}}}, 2, scale);
    return loops;
}

}  // namespace gridtest

#endif
