/* Constrained Delaunay triangulator of planar straight-line graphs.
 *
 * cmu_triangulate reads an input record (points, segments, hole points) and
 * fills an output record (points, triangles, segments) as its switch text
 * asks.  Arrays of the output record are allocated with tri_malloc; the
 * caller releases every non-null array of both records with tri_free.
 *
 * Every field of the record is 8 bytes: counts and indices are 64-bit
 * signed integers, coordinates doubles.
 *
 * Switches (letters, in any order):
 *   p   the input is a planar straight-line graph: segments and holes are
 *       used; without p only the points are triangulated (convex hull)
 *   z   point indices in segments and triangles start at 0 (else at 1)
 *   Y   refinement adds no point on a segment (YY is accepted and means
 *       the same); triangles next to segments may then stay over the
 *       bounds, see below
 *   q   quality refinement: no angle below the bound; an optional number
 *       gives the bound in degrees (20 by default)
 *   a   area refinement: a number gives the largest triangle area
 *   B   no boundary markers in the output (markers are never written)
 *   P   no output segments
 *   Q   quiet (the triangulator never prints)
 *   V   verbose (accepted, prints nothing)
 * A number is digits with an optional '.', optionally followed by an
 * exponent: "a0.5", "a1e-6", "q28.5".  Any other letter is rejected.
 *
 * Segments and points on them: an input point that lies exactly on a
 * segment (by an exact orientation test) splits that segment there: the
 * segment becomes two edges that meet at the point.  Segments that overlap
 * share the edges of their common part, listed once in the output.  Only
 * without any segment (or without p) is the convex hull the boundary; its
 * edges are then the segments.  Output segments are the constrained edges
 * next to at least one output triangle, pieces of split segments included.
 *
 * Refinement (q or a) without Y splits segments as Delaunay refinement
 * does: a segment with a point of the domain inside its diametral circle,
 * or one that a new triangle centre would have there, is split instead, so
 * every triangle meets the area bound and the angle bound, except triangles
 * in the corner of an input angle smaller than the bound.  A point added on
 * a segment lies on its line or, where no double does, within a rounding
 * error of it on the domain's side (the domain loses no more than that
 * sliver); a segment with the domain on both sides is split only at a
 * point exactly on it.  Segments between input points meeting at a small
 * angle are split at equal distances from that point.  Limits of doubles
 * leave a few triangles over the bounds: a piece of a segment shorter than
 * 2^-46 of the largest coordinate is not split, and a triangle too small
 * for its centre to be computed (or written out) is left as it is.  Every
 * point is refined as it will be written out (rounded where the output
 * falls below the normal doubles), so the output is the mesh refined.
 *
 * With Y no point is added on a segment: a triangle whose circumcentre
 * lies outside the domain, or on or inside the diametral circle of a
 * segment bounding the centre's cavity, is left as it is, whatever its
 * area or angle (a square of four corners under "a0.001" stays two
 * triangles of area 0.5).  Every segment stays one edge of the output,
 * apart from the splits at input points on it.
 *
 * Points added by refinement come after the input points, which keep their
 * numbers and coordinates; a repeated input point stands for its first
 * occurrence.  Refinement is free of scale: the angle test is normalised by
 * the triangle's longest side and the coordinates by the largest input
 * coordinate, so a graph scaled by any factor meshes alike when the area
 * bound is scaled by the factor's square.
 *
 * Holes: segments part the plane into regions; a region's depth is the
 * least number of segments crossed from the outside.  The region outside
 * every segment is always empty, and a hole point empties the region it
 * lies in.  A hole point lying on a segment or on a segment's end touches
 * several regions: the deepest of them, the inside of the boundary it lies
 * on, is emptied (so a point on a hole's boundary empties the hole, and one
 * on the outer boundary alone empties the domain).  When two different
 * regions of that greatest depth meet at it (a segment parting two holes or
 * two parts of the domain) the input is refused as TRI_ERROR_BAD_INPUT.
 *
 * Refinement adds at most TRI_MAX_ADDED_POINTS points.  An area bound for
 * which (domain area / area bound) / 2 exceeds that many is refused at once
 * with TRI_ERROR_NO_MEMORY, before any refinement (even where triangles
 * next to segments could not have been split); refinement that reaches the
 * cap ends with the same code.
 *
 * Failures: cmu_triangulate answers 0 on success or one of the codes below;
 * no exception leaves it, so it may be called from C.  TRI_ERROR_BAD_INPUT
 * for a malformed record or switch text (a null record, fewer than 3
 * points, an index out of range, a coordinate that is not finite, point
 * attributes, an unknown letter, an undecided hole point, coordinates
 * spanning more than doubles hold: one that would fall below the normal
 * doubles when the largest is brought near 1),
 * TRI_ERROR_CROSSING_SEGMENTS when two segments cross away from input
 * points, TRI_ERROR_NO_MEMORY when memory runs out or the bounds need more
 * points than the cap, and TRI_ERROR_FAILED when refinement does not settle
 * (far more points added than the bounds need, as for an angle bound much
 * above 34 degrees) or anything else fails.
 * The values are codes of the library's error table.  The output record is
 * left untouched on failure.
 */
#ifndef CMU_TRIANGULATE_H
#define CMU_TRIANGULATE_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct TriangulatorRecord {
    double*  pointList;               /* 2 doubles per point */
    double*  pointAttributeList;      /* numberOfPointAttributes per point */
    int64_t* pointMarkerList;         /* 1 per point */
    int64_t  numberOfPoints;
    int64_t  numberOfPointAttributes;

    int64_t* triangleList;            /* numberOfCorners point indices per triangle */
    double*  triangleAttributeList;   /* numberOfTriangleAttributes per triangle */
    double*  triangleAreaList;        /* 1 area bound per triangle */
    int64_t* neighborList;            /* 3 triangle indices per triangle */
    int64_t  numberOfTriangles;
    int64_t  numberOfCorners;
    int64_t  numberOfTriangleAttributes;

    int64_t* segmentList;             /* 2 point indices per segment */
    int64_t* segmentMarkerList;       /* 1 per segment */
    int64_t  numberOfSegments;

    double*  holeList;                /* 2 doubles per hole point */
    int64_t  numberOfHoles;

    double*  regionList;              /* 4 doubles per region point */
    int64_t  numberOfRegions;

    int64_t* edgeList;                /* 2 point indices per edge (-1: infinite) */
    int64_t* edgeMarkerList;          /* 1 per edge */
    double*  normalList;              /* 2 doubles per edge */
    int64_t  numberOfEdges;
} TriangulatorRecord;

enum TriangulatorError {
    TRI_ERROR_FAILED = 1,             /* "Failed to mesh" */
    TRI_ERROR_NO_MEMORY = 28,         /* "Not enough memory" */
    TRI_ERROR_ABORTED = 27,           /* "Process Aborted": the poll said stop */
    TRI_ERROR_CROSSING_SEGMENTS = 61, /* "Loops intersect" */
    TRI_ERROR_BAD_INPUT = 111         /* "Bad input" */
};

/* Most points refinement may add to one triangulation (a mesh this large
 * takes a few gigabytes while it is built). */
#define TRI_MAX_ADDED_POINTS 20000000

/* The third record (Voronoi output) is not produced; pass null.  Answers 0
 * or a TriangulatorError code. */
int cmu_triangulate(const char* switches, TriangulatorRecord* in,
                     TriangulatorRecord* out, TriangulatorRecord* voronoi);

/* The same with a poll, for a caller that must be able to stop a long
 * triangulation: the insertion of points and segments and the refinement
 * call poll(data) once every 64 steps (a step inserts a point or a segment
 * or refines once); a non-zero answer stops the triangulation with
 * TRI_ERROR_ABORTED, the output record untouched.  A null poll is never
 * called. */
int cmu_triangulate_polled(const char* switches, TriangulatorRecord* in,
                           TriangulatorRecord* out, TriangulatorRecord* voronoi,
                           int (*poll)(void* data), void* data);

/* The same with a local area bound: areaBound(x, y, areaData) answers the
 * largest area of a triangle whose centre lies at (x, y) (input units);
 * where it answers no finite positive value the "a" bound holds (none
 * without one).  Refinement runs with a local bound even without q or a.
 * A null areaBound is never called. */
int cmu_triangulate_sized(const char* switches, TriangulatorRecord* in,
                          TriangulatorRecord* out, TriangulatorRecord* voronoi,
                          int (*poll)(void* data), void* data,
                          double (*areaBound)(double x, double y, void* data),
                          void* areaData);

/* Allocate and release arrays of the records; tri_malloc answers null when
 * memory runs out; tri_free accepts null. */
void* tri_malloc(size_t size);
void tri_free(void* memory);

/* Releases every array of a record with tri_free and clears the record;
 * accepts null. */
void tri_free_record(TriangulatorRecord* record);

#ifdef __cplusplus
}
#endif

#endif
