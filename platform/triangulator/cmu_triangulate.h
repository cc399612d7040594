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
 *   Y   no point is ever inserted on a segment: every input segment stays
 *       one edge of the output (YY is accepted and means the same)
 *   q   quality refinement: no angle below the bound away from segments;
 *       an optional number gives the bound in degrees (20 by default)
 *   a   area refinement: a number gives the largest triangle area
 *   B   no boundary markers in the output (markers are never written)
 *   P   no output segments
 *   Q   quiet (the triangulator never prints)
 *   V   verbose (accepted, prints nothing)
 * Segments are never split in this implementation, with or without Y.
 * Any other letter is rejected.
 *
 * Points added by refinement come after the input points, which keep their
 * numbers and coordinates; a repeated input point stands for its first
 * occurrence.  Hole points mark the region around them (bounded by segments)
 * as empty; the region outside the outermost segments is always empty.
 *
 * Failures are thrown as an int (C++ callers): TRI_ERROR_BAD_INPUT for a
 * malformed record or switch text (fewer than 3 points, an index out of
 * range, a coordinate that is not finite, point attributes, an unknown
 * letter), TRI_ERROR_CROSSING_SEGMENTS when two segments cross away from
 * input points, TRI_ERROR_NO_MEMORY when memory runs out and
 * TRI_ERROR_FAILED when refinement does not settle (far more points added
 * than the bounds need, as for an angle bound much above 34 degrees) or
 * anything else fails.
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
    TRI_ERROR_CROSSING_SEGMENTS = 61, /* "Loops intersect" */
    TRI_ERROR_BAD_INPUT = 111         /* "Bad input" */
};

/* The third record (Voronoi output) is not produced; pass null. */
void cmu_triangulate(const char* switches, TriangulatorRecord* in,
                     TriangulatorRecord* out, TriangulatorRecord* voronoi);

/* Allocate and release arrays of the records; tri_malloc answers null when
 * memory runs out; tri_free accepts null. */
void* tri_malloc(size_t size);
void tri_free(void* memory);

#ifdef __cplusplus
}
#endif

#endif
