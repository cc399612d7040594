/*
 * Copies a triangle map's node values and triangle corners into flat arrays sized from the counts
 * read first, and separately forwards one point's projection to the map.
 */
#include "TriangleMapSnapshot.h"

#include <cstddef>

#include "ITriangleMap.h"

namespace {

constexpr int kKindUV = 0;
constexpr int kKindPoint = 1;

// All points' values of one kind, or nothing when the map lacks the kind.
void copyKind(ITriangleMap* map, int kind, int width, int count, std::vector<double>& out)
{
    out.assign(static_cast<size_t>(width) * static_cast<size_t>(count), 0.0);
    // Node 0 doubles as the probe for the kind: -1 empties the array, which is what has3D and
    // has2D test.
    if (map->GetNodeValues(0, kind, out.data()) == -1) {
        out.clear();
        return;
    }
    // Node i starts at width * i, so with width 3 node 2 fills out[6] to out[8].
    for (int i = 1; i < count; ++i)
        map->GetNodeValues(i, kind, out.data() + static_cast<size_t>(width) * static_cast<size_t>(i));
}

}  // namespace

void TriangleMapSnapshot::take(ITriangleMap* map)
{
    if (map == nullptr)
        return;
    iNumPoints = map->GetNumNodes();
    iNumTriangles = map->GetNumTriangles();
    if (iNumPoints <= 0 || iNumTriangles <= 0)
        return;
    copyKind(map, kKindPoint, 3, iNumPoints, zPoints3D);
    copyKind(map, kKindUV, 2, iNumPoints, zPoints2D);
    // Three corners per triangle, so 2 triangles take 6 entries.
    zTriangles.assign(3 * static_cast<size_t>(iNumTriangles), 0);
    map->GetTriangles(iNumTriangles, zTriangles.data());
}

int projectToMapPlane(ITriangleMap* map, double x, double y, double z, double* u, double* v)
{
    if (map == nullptr) {
        *u = *v = 0.0;
        return 1;
    }
    const double point[3] = {x, y, z};
    double uv[2] = {0.0, 0.0};
    map->ProjectPointTo2D(point, uv, 0);
    *u = uv[0];
    *v = uv[1];
    return 0;
}
