// Small maps and a stand-in face for the sizing tests.
#ifndef QOR_TEST_TRIMAP_SIZING_FIXTURES_H
#define QOR_TEST_TRIMAP_SIZING_FIXTURES_H

#include <vector>

#include "IMeshFace.h"
#include "QorTriMapSizeControl.h"
#include "SM_alloc.h"

namespace sizingtest {

// A curvature map whose size field, option and radii the tests set and read.
struct OpenSizeMap : QorTriMapSizeControl {
    // The map's base is virtual: this class names its constructor too.
    OpenSizeMap(int numTriangles, int numNodes, const int* tris, const double* uv, const double* xyz)
        : QorTriangleMap(7, false, numTriangles, numNodes, tris, uv, xyz, nullptr),
          QorTriMapSizeControl(7, true, numTriangles, numNodes, tris, uv, xyz, nullptr)
    {
    }
    std::vector<double>& sizes() { return size3d; }
    std::vector<double>& grading() { return grading2d; }
    void setOption(int option) { sizeControlOption = option; }
    void setTarget(double t) { targetSize = t; }
    int boundaryCount() const { return numBoundaryNodes; }
    std::vector<int> boundary() const { return std::vector<int>(boundaryNodes, boundaryNodes + numBoundaryNodes); }
    void setRadii(const std::vector<double>& radii)
    {
        SM_free(minRadius);
        minRadius = static_cast<double*>(SM_alloc(radii.size() * sizeof(double)));
        for (size_t i = 0; i < radii.size(); ++i)
            minRadius[i] = radii[i];
    }
    int shockCorrection() { return computeHShockCorrection(); }
    int variationCorrection() { return computeHVariationCorrection(); }
    int shockCheck() { return computeH_Shock(); }
    int variationCheck() { return computeH_Variation(); }
};

struct MapInput {
    std::vector<int> tris;
    std::vector<double> uv, xyz;
    int numNodes() const { return static_cast<int>(xyz.size() / 3); }
    int numTriangles() const { return static_cast<int>(tris.size() / 3); }
};

// An nx x ny grid of nodes (node i + nx j at (i, j, 0), (u, v) = uvScale
// (i, j)), each cell split by its diagonal from (i, j) to (i + 1, j + 1).
inline MapInput grid(int nx, int ny, double uvScale = 1.0)
{
    MapInput in;
    for (int j = 0; j < ny; ++j)
        for (int i = 0; i < nx; ++i) {
            in.xyz.insert(in.xyz.end(), {double(i), double(j), 0.0});
            in.uv.insert(in.uv.end(), {uvScale * i, uvScale * j});
        }
    for (int j = 0; j + 1 < ny; ++j)
        for (int i = 0; i + 1 < nx; ++i) {
            const int a = i + nx * j, b = a + 1, c = a + nx + 1, d = a + nx;
            in.tris.insert(in.tris.end(), {a, b, c, a, c, d});
        }
    return in;
}

inline OpenSizeMap* makeMap(const MapInput& in, bool withParams = true)
{
    return new OpenSizeMap(in.numTriangles(), in.numNodes(), in.tris.data(), withParams ? in.uv.data() : nullptr,
                           in.xyz.data());
}

// A face that answers only what the face sizing asks of it.
class StandInFace : public IMeshFace {
public:
    int queryId() const override { return 7; }
    int queryAppId() const override { return 7; }
    ITriangleMap* getTriangleMap() override { return map; }
    ITriangleMap* getLoadedTriangleMap() override { return loadedMap; }
    int queryElementSize(double* size) override
    {
        *size = faceSize;
        return 0;
    }
    int queryNumNodes() const override { return numNodes; }
    int queryNumEdges() override
    {
        ++edgeQueries;
        return 0;
    }
    int getEdges(IMeshEdge**) override { return 0; }
    int queryNumBoundaryNodes() override { return 0; }
    int getBoundaryNodes(INode**) override { return 0; }

    ITriangleMap* map = nullptr;
    ITriangleMap* loadedMap = nullptr;
    double faceSize = 1.0;
    int numNodes = 0;
    int edgeQueries = 0;
};

}  // namespace sizingtest

#endif
