// Quadrilateral patch mesher of a closed planar loop.
//
// The loop is given as sides (consecutive runs of boundary intervals) and
// its boundary points in loop order.  The mesher fills it with
// quadrilaterals, and a triangle where the point count leaves no choice:
//  - four sides whose opposite sides have equal interval counts get a
//    transfinite (Coons) grid between the four corners when it is valid;
//  - any other loop gets rings toward its centroid, scaled copies of the
//    boundary, one per ring asked for by the side values (at most 64), and
//    a core inside the last ring.  An odd core first loses one triangle;
//    then it becomes a grid between four of its points or, where that is
//    not valid, three quadrilaterals per triangle of a triangulation of
//    every second point (for cores of up to 4096 points).  With the
//    small-region flag a core of at most ten points may instead be a fan
//    around its centroid.  Fewer rings are tried while the mesh is not
//    valid.
// The interior points are then smoothed with the variational smoother of
// this library and its principle weights.
//
// Results: the boundary points first, in input order, then the new points;
// four point indices per element, counter-clockwise in the plane whatever
// the loop's direction, a triangle repeating its third index; no element is
// degenerate or turned.  A mesh that would hold one answers false.
#ifndef QUADPATCH_MESHER_H
#define QUADPATCH_MESHER_H

#include <cstdint>

#include "QuadPatch_VariationalSmooth.h"

namespace TYX::CaeQor::QuadPatch {

class IMesher {
public:
    virtual ~IMesher() = default;

    // Replaces the side values (one per side; a negative one counts as 0).
    virtual void setSideValues(const int* sideValues) = 0;
    // The weights of the smoothing step; all off (the default) skips it.
    virtual void setSmootherWeights(const Geom::SmootherPrincipleWeights& weights) = 0;

    // Disc meshing in two passes: the first lays rings (as many as the
    // largest side value) and the core without smoothing; the small-region
    // flag lets a core of up to ten points be a fan around the centroid.
    // The second smooths and checks.  Each answers false when no valid mesh
    // is held after it (the second also when the first did not succeed).
    virtual bool meshFirstPass(bool smallRegion) = 0;
    virtual bool meshSecondPass() = 0;
    // Both passes as one: the Coons grid for four sides with equal opposite
    // interval counts, else rings and core as above (no fan).
    virtual bool meshPatch() = 0;

    // Counts of the last successful mesh (all 0 before one): points
    // (boundary and new), elements, the third and fourth arrays (not used by
    // this mesher: always 0) and new points.
    virtual void getResultCounts(uint64_t* pointCount, uint64_t* elementCount, uint64_t* thirdCount,
                                 uint64_t* fourthCount, uint64_t* newPointCount) const = 0;
    // Copies the results into caller arrays sized after the counts: four
    // indices per element, the new points' indices, and (u, v) of every
    // point.  Arrays of a count of 0 may be null.
    virtual void getResults(uint64_t* elements, uint64_t* third, uint64_t* fourth, uint64_t* newPoints,
                            double* points) const = 0;
};

class MesherFactory {
public:
    // sideCount sides of sideIntervals[i] intervals each (at least one side,
    // none negative, at least three intervals in all); points holds (u, v)
    // of the boundary points from the first side's first corner on, one per
    // interval (a further point closing the loop may follow; it is not
    // read).  sideValues: one per side, the rings asked for.  closedLoop,
    // key and attempt are kept for the caller's bookkeeping and do not
    // change the mesh.  Null for input that cannot describe a loop (null
    // arrays, bad counts, a coordinate that is not finite).
    static IMesher* Create(int sideCount, const int* sideIntervals, const int* sideValues, const double* points,
                           bool closedLoop, int key, int attempt);
    // Releases a mesher of Create (null is harmless).
    static void Delete(IMesher* mesher);
};

}  // namespace TYX::CaeQor::QuadPatch

#endif
