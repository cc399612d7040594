// Planar inputs for the triangulator tests and checks of its output.
#ifndef TRIANGULATOR_FIXTURE_H
#define TRIANGULATOR_FIXTURE_H

#include <cstdint>
#include <utility>
#include <vector>

#include "cmu_triangulate.h"

namespace trifix {

struct Pt {
    double x, y;
};

// A planar straight-line graph: points, segments (0-based) and hole points.
struct Graph {
    std::vector<Pt> points;
    std::vector<std::pair<int64_t, int64_t>> segments;
    std::vector<Pt> holes;

    // Appends a closed loop through the given corners, each side cut into
    // pieces of the given spacing (corners included once).
    void addLoop(const std::vector<Pt>& corners, double spacing);
};

// The 10 x 10 square with a 2 x 2 square hole in its middle; the outer
// boundary has spacing 1, the hole's boundary the given spacing.
Graph squareWithHole(double holeSpacing);

// Runs cmu_triangulate on a graph; owns the output record's arrays.
class Result {
public:
    Result() = default;
    Result(const Result&) = delete;
    Result& operator=(const Result&) = delete;
    ~Result();

    // Returns the triangulator's answer: 0 or its error code.  With a poll
    // the polled entry point is run.
    int run(const char* switches, const Graph& g, int (*poll)(void*) = nullptr, void* pollData = nullptr);
    // The same through the entry point with a local area bound.
    int runSized(const char* switches, const Graph& g, double (*areaBound)(double, double, void*), void* data);

    TriangulatorRecord out{};

    int64_t corner(int64_t t, int k) const { return out.triangleList[3 * t + k]; }
    Pt point(int64_t i) const { return {out.pointList[2 * i], out.pointList[2 * i + 1]}; }
    double area(int64_t t) const;         // signed area of triangle t
    double minAngle(int64_t t) const;     // degrees
    double totalArea() const;
    bool hasEdge(int64_t a, int64_t b) const;
};

// True when the centre of the circle through triangle t lies outside the
// domain's outer square, inside a hole square, or inside the diametral
// circle of one of the graph's segments: a point there may not be inserted
// without splitting a segment, so such a triangle is exempt from the
// refinement bounds.
bool refinementExempt(const Result& r, int64_t t, const Graph& g, double lo, double hi,
                      double holeLo, double holeHi);

}  // namespace trifix

#endif
