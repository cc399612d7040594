// A copy of a triangle map's points and triangles as they were when a
// space strategy was made over the map: the 3-D point and the (u, v) of
// every point (each only when the map holds that kind; the first point's
// answer decides for all) and the corner indices of every triangle.
#ifndef TRIANGLEMAPSNAPSHOT_H
#define TRIANGLEMAPSNAPSHOT_H

#include <vector>

class ITriangleMap;

struct TriangleMapSnapshot {
    int iNumPoints = 0;
    int iNumTriangles = 0;
    std::vector<double> zPoints3D;
    std::vector<double> zPoints2D;
    std::vector<int> zTriangles;

    // Takes the copy; nothing for a null map or one without points or
    // triangles.
    void take(ITriangleMap* map);
    bool has3D() const { return !zPoints3D.empty(); }
    bool has2D() const { return !zPoints2D.empty(); }
};

// The (u, v) the map gives a 3-D point; 0.  Without a map (0, 0) and 1.
int projectToMapPlane(ITriangleMap* map, double x, double y, double z, double* u, double* v);

#endif
