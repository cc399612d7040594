// Contact test between two planar point chains (fronts against loops, free
// element edges against a boundary polygon).
#ifndef MUT_POLYLINE_CONTACTS_H
#define MUT_POLYLINE_CONTACTS_H

// 1 when the chains (nA points uA, vA and nB points uB, vB; a chain with its
// closed flag 1 also has the segment from its last point back to its first)
// cross or come within the tolerance of each other, else 0.  A chain of one
// point is that point.  When contacts is given it is cleared first and
// receives the number of segments of the first chain that cross or come
// within the tolerance of the second chain; without it the test stops at the
// first contact.  A negative or NaN tolerance counts as 0; an empty chain
// touches nothing.  Sweeps the segments' boxes along the wider axis, so near
// chains cost n log n plus the pairs whose boxes overlap.  Memory exhaustion
// raises the general error 28.
int mutPolylinesIntersect2D(int nA, const double* uA, const double* vA, int closedA, int nB, const double* uB,
                            const double* vB, int closedB, double tolerance, int* contacts = nullptr);

#endif
