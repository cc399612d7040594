/* A C caller of the triangulator: C frames carry no exception handling, so
 * this only works when every failure is the function's answer. */
#include "cmu_triangulate.h"

int triangulateUnitSquareFromC(const char* switches, int64_t* triangles)
{
    double points[8] = {0, 0, 1, 0, 1, 1, 0, 1};
    int64_t segments[8] = {0, 1, 1, 2, 2, 3, 3, 0};
    TriangulatorRecord in = {0};
    TriangulatorRecord out = {0};
    in.pointList = points;
    in.numberOfPoints = 4;
    in.segmentList = segments;
    in.numberOfSegments = 4;
    int code = cmu_triangulate(switches, &in, &out, 0);
    *triangles = out.numberOfTriangles;
    tri_free(out.pointList);
    tri_free(out.triangleList);
    tri_free(out.segmentList);
    return code;
}
