// Triangle maps for tests that only hand a map to a face and watch what the
// face does with it.
#ifndef TRIANGLE_MAP_DOUBLES_H
#define TRIANGLE_MAP_DOUBLES_H

#include <vector>

#include "ITriangleMap.h"

// A triangle map with nothing in it.
struct EmptyTriangleMap : ITriangleMap {
    int GetNumNodes() override { return 0; }
    int GetNumTriangles() override { return 0; }
    int FindNodes3d(int, const double*, int*) override { return 0; }
    int GetNodeNormals(int, int*, const double***) override { return 1; }
    void GetNodeIds(int, std::vector<int>&) override {}
    void GetNodeParam(int, double* out) override { out[0] = out[1] = 0.0; }
};

// An empty map that counts its deletions.
struct CountedTriangleMap : EmptyTriangleMap {
    explicit CountedTriangleMap(int& deleted) : m_iDeleted(deleted) {}
    ~CountedTriangleMap() override { ++m_iDeleted; }
    int& m_iDeleted;
};

#endif
