// Chord tests on closed counter-clockwise loops in the (u, v) plane, and the
// bridge chains of a joined loop.  Loops with 1-based points hold point k at
// u[k], v[k] (element 0 is not read); 0-based loops at u[k - 1].
#ifndef QOR_PLANAR_LOOP_HELPERS_H
#define QOR_PLANAR_LOOP_HELPERS_H

#include <cmath>
#include <cstdint>
#include <vector>

#include "NodeMap2D.h"

// Whether the direction from the corner B towards P lies inside the corner
// A -> B -> D (A the predecessor of B, D its successor).  The cross products
// are compared with the tolerance scale * tolerance; a spike (D on A) takes
// every direction, a direction along both sides none.
bool directionInsideCorner(const double P[2], const double A[2], const double B[2], const double D[2], double scale,
                           double tolerance);

// 1 when the chord from point a to point b (1-based, n points) properly
// crosses a loop segment that touches neither a nor b, else 0.  A chord
// through a loop vertex or touching a segment's end does not count; a segment
// running along the chord in its direction does.  Answers 0 for n < 1 or an
// index outside 1..n.
int chordCrossesLoop(int a, int b, int n, const double* u, const double* v);

// 1 when the chord from point a to point b of the closed loop is admissible:
// the points are not neighbours, the chord leaves a and b inside their
// corners (directionInsideCorner with scale and tolerance), crosses no loop
// segment that touches neither end, and its midpoint lies inside the loop;
// else 0.  *status is 0, or the point-in-polygon test's status.  Index mode 1
// (1-based points) is the only one; any other mode, or an index outside
// 1..n, answers 0.
int loopSegmentsIntersect(int a, int b, int n, const double* u, const double* v, double scale, int* status,
                          double tolerance, int indexMode);

// loopSegmentsIntersect for many chords of one loop: each segment's length
// and the loop's extent are taken once, not once per chord.  The answers are
// those of loopSegmentsIntersect(a, b, n, u, v, scale, status, tolerance, 1).
// The loop's arrays are held, not copied: they must not change while the
// test is used.
class LoopChordTest {
public:
    LoopChordTest(int n, const double* u, const double* v);
    int admissible(int a, int b, double scale, int* status, double tolerance);
    // Many chords from point a follow: a hint, which the test needs no
    // longer (kept for its callers).
    void fixOrigin(int a);
    // Whether admissible can answer with a status other than 0 (only for a
    // loop whose extent is not a finite number).
    bool mayReportStatus() { return !std::isfinite(diagonal()); }
    // The answer of chordTouchesLoopPoint(a - 1, b - 1, n, ids + 1, u + 1,
    // v + 1, tolerance) (ids 1-based, or null), quicker right after an
    // admissible test of the same chord that reached its crossing pass.
    bool touchesPoint(int a, int b, const int* ids, double tolerance);

private:
    // Length of the segment from point i to its successor, taken once.
    double segmentLength(int i)
    {
        const int j = i < m_n ? i + 1 : 1;
        if (m_lengths == nullptr)
            return std::hypot(m_u[j] - m_u[i], m_v[j] - m_v[i]);
        // hypot is exact under a change of sign: the same from either end.
        const std::uint64_t bit = std::uint64_t{1} << (i - 1);
        if ((m_lengthsTaken & bit) == 0) {
            m_lengths[i] = std::hypot(m_u[j] - m_u[i], m_v[j] - m_v[i]);
            m_lengthsTaken |= bit;
        }
        return m_lengths[i];
    }
    // The sum of the sides of the loop's bounding box (at least its
    // diagonal), taken once.
    double diagonal();

    static constexpr int kInline = 64;
    int m_n;
    const double* m_u;
    const double* m_v;
    double* m_lengths;  // null for a larger loop
    double m_inline[kInline + 1];
    std::uint64_t m_lengthsTaken = 0;  // bit i - 1: length i taken
    // Each segment's u range and the loop's largest |v| (a small loop's,
    // taken with the extent).
    double m_segmentLo[kInline + 1];
    double m_segmentHi[kInline + 1];
    double m_magnitudeV = 0.0;  // largest |v| of the loop
    double m_diagonal = 0.0;
    bool m_diagonalTaken = false;
    // Each point's side of the chord m_sidesA - m_sidesB (slot n + 1 the
    // first's again), from its crossing pass.
    double m_sides[kInline + 2];
    int m_sidesA = 0;
    int m_sidesB = 0;
};

// A box tree over the segments of a closed 1-based loop (runs of eight
// consecutive segments as leaves), for the chord test above without a pass
// over the whole loop per chord.  The loop's arrays are held, not copied:
// they must not change while the tree is used.
class LoopSegmentTree {
public:
    // False (the tree unusable) for fewer than 3 points or a point that is
    // not a number.
    bool build(int n, const double* u, const double* v);
    // The answer of loopSegmentsIntersect(a, b, n, u, v, scale, status,
    // tolerance, 1).  A box whose corners all lie clearly on one side of the
    // chord's line holds no segment that crosses it; nor, except through
    // rounding with all four points on one line to 1e-16 of the loop's
    // size, does a box apart from the chord's box.  Only the edges that
    // reach near the midpoint's x count for its point-in-loop test.
    int chordAdmissible(int a, int b, double scale, int* status, double tolerance);
    // The answer of chordTouchesLoopPoint(a - 1, b - 1, n, ids + 1, u + 1,
    // v + 1, tolerance) for 1-based a and b (ids 1-based too, or null): only
    // the points of boxes near the chord are looked at.
    bool chordTouchesPoint(int a, int b, const int* ids, double tolerance);

private:
    struct Box {
        double lo[2];
        double hi[2];
    };
    static constexpr int kLeafSegments = 8;
    // A walk down the tree holds at most one waiting sibling per level
    // (fewer than 32 levels for an int count of points) and the node at hand.
    static constexpr int kStackDepth = 64;

    // Length of the segment from point i to its successor, taken once.
    double edgeLength(int i);

    int m_n = 0;
    const double* m_u = nullptr;
    const double* m_v = nullptr;
    int m_leaves = 0;  // leaf k is node m_leaves + k (a power of two)
    double m_diagonal = 0.0;
    double m_magnitude = 0.0;  // largest coordinate size
    std::vector<Box> m_boxes;
    std::vector<double> m_edges;  // edge lengths, below 0 until taken
};

// Whether another point of the 0-based loop lies on the chord from point a to
// point b: within the tolerance of the chord with its foot between the ends.
// With ids, points carrying the id of either end are not counted.  A chord
// shorter than 2^-26 never has a point on it.
bool chordTouchesLoopPoint(int a, int b, int n, const int* ids, const double* u, const double* v, double tolerance);

// The bridge chains of a joined loop.  The k source loops lie one after the
// other in ids/u/v (0-based; loop j ends before loopEnds[j]); the joined loop
// holds their points plus bridge points.  Each chain runs from a source point
// over bridge points to a source point, or joins two points of different
// source loops directly; a bridge walked twice is recorded once.  The chains'
// ids go one after another into chainIds, their lengths into chainLengths
// (first *chainCount entries valid); every chain point enters nodeMap with its
// own coordinates.  Answers 0, or 1 when an error was raised (the outputs then
// hold the chains collected so far).
int collectBridgeChains2D(int k, const int* loopEnds, const int* ids, const double* u, const double* v, int m,
                          const int* joinedIds, const double* joinedU, const double* joinedV, int* chainCount,
                          std::vector<int>* chainLengths, std::vector<int>* chainIds, NodeMap2D* nodeMap);

// Names under which the grid generators call the routines above.
inline int isInteriorLoopDiagonal(int a, int b, int n, const double* u, const double* v, double scale, int* status,
                                  double tolerance, int indexMode)
{
    return loopSegmentsIntersect(a, b, n, u, v, scale, status, tolerance, indexMode);
}

inline bool isVertexNearSegment(int a, int b, int n, const int* ids, const double* u, const double* v,
                                double tolerance)
{
    return chordTouchesLoopPoint(a, b, n, ids, u, v, tolerance);
}

inline int extractLoopBridges(int k, const int* loopEnds, const int* ids, const double* u, const double* v, int m,
                              const int* joinedIds, const double* joinedU, const double* joinedV, int* chainCount,
                              std::vector<int>* chainLengths, std::vector<int>* chainIds, NodeMap2D* nodeMap)
{
    return collectBridgeChains2D(k, loopEnds, ids, u, v, m, joinedIds, joinedU, joinedV, chainCount, chainLengths,
                                 chainIds, nodeMap);
}

#endif
