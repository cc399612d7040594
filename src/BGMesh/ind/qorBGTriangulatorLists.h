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

    static void release(TriangulatorRecord& r) { tri_free_record(&r); }
};

#endif
