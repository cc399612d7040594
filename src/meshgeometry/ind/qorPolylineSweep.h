// Sweep-line test whether two closed planar polylines intersect: the
// segments of both are swept together, so a crossing inside one polyline
// counts as well as one between the two.  Segment predicates are tolerant.
#ifndef QOR_POLYLINE_SWEEP_H
#define QOR_POLYLINE_SWEEP_H

#include <vector>

struct SweepPoint {
    double x;
    double y;
};

// A polyline segment between two points of its polyline's point array; two
// segments share a point object only when they follow each other in one
// polyline.
struct SweepSegment {
    const SweepPoint* lower;  // first in (x, then y) order
    const SweepPoint* upper;
    double length;
    int index;      // position in the segment list
    bool reversed;  // the polyline runs from upper to lower
    bool inStatus;
};

// Start (1) at a segment's lower point, end (0) at its upper point.
struct SweepEvent {
    const SweepPoint* point;
    int segment;
    int kind;
};

// Segments, events in event order and the status (segment indices in status
// order, lowest first).
struct SweepContext {
    std::vector<SweepSegment> segments;
    std::vector<SweepEvent> events;
    std::vector<int> eventOfStart;  // position of each segment's start event
    std::vector<int> eventOfEnd;
    std::vector<int> status;
};

// Whether some pair of segments of the two closed polylines (count points
// each, in separate x and y arrays) intersects; |tolerance| widens the tests.
bool polylinesIntersect2D(int countA, int countB, const double* xA, const double* yA, const double* xB,
                          const double* yB, double tolerance);

// Adds the closed polyline's segments and their events (reset empties the
// context first).  The points must outlive the context's use.
void insertPolylineSegments(SweepContext& context, const SweepPoint* points, int count, bool reset);

// Sweeps the events; every intersecting pair found is appended to result (two
// segment indices each).  Without reportAll the first pair ends the sweep.
bool sweepForIntersections(SweepContext& context, std::vector<int>& result, bool reportAll, double tolerance);

bool segmentsIntersect(const SweepSegment& S, const SweepSegment& T, double tolerance);

// The event order (x, then y, end before start, then index) and the status
// order (S below T at the later of the two lower points; segments within
// 1e-10 of each other's direction and degenerate segments are equivalent).
bool eventBefore(const SweepEvent& E, const SweepEvent& F);
bool segmentBelow(const SweepSegment& S, const SweepSegment& T);

// The status entry just below S: 0 with it in below, -1 when there is none.
int findSegmentBelow(const SweepContext& context, const SweepSegment& S, int* below);

// Tests S against the segments of every event strictly between its start and
// end events.
bool testSegmentAgainstEventSpan(const SweepContext& context, std::vector<int>& result, bool reportAll, int segment,
                                 double tolerance);

// Lines P1P2 and Q1Q2: 0 crossing at X, 1 parallel apart, 2 parallel and
// overlapping (segmentsOverlapCollinear).
int intersectSegmentLines(const SweepPoint& P1, const SweepPoint& P2, const SweepPoint& Q1, const SweepPoint& Q2,
                          bool opposite, double tolerance, SweepPoint* X);
bool segmentsOverlapCollinear(const SweepPoint& P1, const SweepPoint& Q1, const SweepPoint& u, const SweepPoint& v,
                              bool opposite, double tolerance);
// Whether X, a point of the line PQ, lies on the segment PQ within tolerance.
bool isPointOnSegmentWithin(const SweepPoint& P, const SweepPoint& Q, const SweepPoint& X, double tolerance);

#endif
