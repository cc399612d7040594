// The input and output records of one triangulator call, every list of both
// released with tri_free when the holder goes.
#ifndef QOR_BG_TRIANGULATOR_LISTS_H
#define QOR_BG_TRIANGULATOR_LISTS_H

#include "cmu_triangulate.h"

struct qorBGTriangulatorLists {
    TriangulatorRecord in{};
    TriangulatorRecord out{};

    qorBGTriangulatorLists() = default;
    qorBGTriangulatorLists(const qorBGTriangulatorLists&) = delete;
    qorBGTriangulatorLists& operator=(const qorBGTriangulatorLists&) = delete;
    ~qorBGTriangulatorLists()
    {
        release(in);
        release(out);
    }

    static void release(TriangulatorRecord& r)
    {
        tri_free(r.pointList);
        tri_free(r.pointAttributeList);
        tri_free(r.pointMarkerList);
        tri_free(r.triangleList);
        tri_free(r.triangleAttributeList);
        tri_free(r.triangleAreaList);
        tri_free(r.neighborList);
        tri_free(r.segmentList);
        tri_free(r.segmentMarkerList);
        tri_free(r.holeList);
        tri_free(r.regionList);
        tri_free(r.edgeList);
        tri_free(r.edgeMarkerList);
        tri_free(r.normalList);
        r = TriangulatorRecord{};
    }
};

#endif
