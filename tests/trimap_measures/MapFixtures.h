// Small triangle maps for the measure and projection tests.
#ifndef QOR_TEST_TRIMAP_MEASURES_FIXTURES_H
#define QOR_TEST_TRIMAP_MEASURES_FIXTURES_H

#include <functional>
#include <vector>

#include "QorTriangleMap.h"
#include "TriangleMapInputs.h"
#include "qor_error.h"

namespace trimaptest {

// A map whose protected state the tests can set and read.
struct OpenMap : QorTriangleMap {
    using QorTriangleMap::QorTriangleMap;
    void setSizeControlOption(int option) { sizeControlOption = option; }
    const double* condition() const { return frobeniusCondition; }
    const double* factors() const { return lengthScaleFactor; }
    const double* angles3d() const { return triangle3DAngles; }
    const double* angles2d() const { return triangle2DAngles; }
};

using qorhost::MapInput;
using qorhost::grid;

// Builds the map from the input; arrays left empty are not given.
inline OpenMap* makeMap(const MapInput& in, bool withParams = true, bool withCoords = true)
{
    return new OpenMap(9, true, in.numTriangles(), in.numNodes(), in.tris.data(),
                       withParams && !in.uv.empty() ? in.uv.data() : nullptr,
                       withCoords && !in.xyz.empty() ? in.xyz.data() : nullptr,
                       in.normals.empty() ? nullptr : in.normals.data());
}

inline int codeOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (...) {
        return qorCodeOfCurrentException();
    }
    return 0;
}

}  // namespace trimaptest

#endif
