// Small maps and a stand-in face for the sizing tests.
#ifndef QOR_TEST_TRIMAP_SIZING_FIXTURES_H
#define QOR_TEST_TRIMAP_SIZING_FIXTURES_H

#include <algorithm>
#include <vector>

#include "IMeshFace.h"
#include "QorTriMapSizeControl.h"
#include "SM_alloc.h"
#include "TriangleMapInputs.h"
#include "MeshFaceAdapter.h"

namespace sizingtest {

// A curvature map whose size field, option and radii the tests set and read.
struct OpenSizeMap : QorTriMapSizeControl {
    // The map's base is virtual: this class names its constructor too.
    OpenSizeMap(int numTriangles, int numNodes, const int* tris, const double* uv, const double* xyz)
        : QorTriangleMap(7, false, numTriangles, numNodes, tris, uv, xyz, nullptr),
          QorTriMapSizeControl(7, true, numTriangles, numNodes, tris, uv, xyz, nullptr)
    {
    }
    // Returned by reference, so a test that assigns through it changes the map's own size field.
    std::vector<double>& sizes() { return size3d; }
    std::vector<double>& grading() { return grading2d; }
    void setOption(int option) { sizeControlOption = option; }
    void setTarget(double t) { targetSize = t; }
    int boundaryCount() const { return numBoundaryNodes; }
    std::vector<int> boundary() const { return std::vector<int>(boundaryNodes, boundaryNodes + numBoundaryNodes); }
    void setRadii(const std::vector<double>& radii)
    {
        // The old buffer is released before the pointer is replaced, and the new one comes from
        // SM_alloc so that a second call can free it the same way. Nothing checks the length: pass
        // one radius per node, such as nine for a 3 x 3 grid.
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

using qorhost::MapInput;
using qorhost::grid;

// The caller owns the returned map. Without parameters the map gets a null uv pointer.
inline OpenSizeMap* makeMap(const MapInput& in, bool withParams = true)
{
    return new OpenSizeMap(in.numTriangles(), in.numNodes(), in.tris.data(), withParams ? in.uv.data() : nullptr,
                           in.xyz.data());
}

// A face that answers only what the face sizing asks of it.
class StandInFace : public qorhost::MeshFaceAdapter {
public:
    int queryId() const override { return 7; }
    int queryAppId() const override { return 7; }
    // Tests point both maps at one object for a face still on its load-time map, and null
    // loadedMap for a rebuilt one.
    ITriangleMap* getTriangleMap() override { return map; }
    ITriangleMap* getLoadedTriangleMap() override { return loadedMap; }
    int queryElementSize(double* size) override
    {
        *size = faceSize;
        return 0;
    }
    // Set apart from the map's own count, so a test can give 12 here over a 9-node map and see
    // which count was used.
    int queryNumNodes() const override { return numNodes; }
    int queryNumEdges() override
    {
        // Counts calls so a test can tell whether edge sizes were sought at all; it is never reset
        // here.
        ++edgeQueries;
        return static_cast<int>(edges.size());
    }
    int getEdges(IMeshEdge** out) override
    {
        // The caller's array must hold as many pointers as queryNumEdges returns; with no edges
        // nothing is written.
        std::copy(edges.begin(), edges.end(), out);
        return static_cast<int>(edges.size());
    }
    int queryNumBoundaryNodes() override { return 0; }
    int queryNumLoopNodes() override { return 0; }
    int getBoundaryNodes(INode**) override { return 0; }

    // Neither map is owned: the test keeps them alive while the face is in use.
    ITriangleMap* map = nullptr;
    ITriangleMap* loadedMap = nullptr;
    double faceSize = 1.0;
    int numNodes = 0;
    int edgeQueries = 0;
    std::vector<IMeshEdge*> edges;
};

}  // namespace sizingtest

#endif
