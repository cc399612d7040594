// The triangle map that also knows the surface's curvature: node normals,
// discrete curvatures, the minimum radius of curvature per node and its
// filtering, edge swaps that improve the triangulation, and the 3-D size
// field the face size control writes and reads.  One triangle map lives
// inside (the shared virtual base).
#ifndef QOR_TRIMAP_SIZE_CONTROL_H
#define QOR_TRIMAP_SIZE_CONTROL_H

#include <vector>

#include "ITriMapSizeControl.h"
#include "QorTriangleMap.h"

class QorTriMapSizeControl : public virtual QorTriangleMap, public virtual ITriMapSizeControl {
public:
    // The four constructors of the plain map, with the same arguments; the
    // boundary corner triangles are then fixed (above size-control option 2).
    QorTriMapSizeControl(int faceId, bool constructBase, int numTriangles, int numNodes, const int* triangles,
                         const double* params, const double* coords, const double* normals);
    QorTriMapSizeControl(int faceId, bool constructBase, int numNodes, const int* nodeIds, const double* coords,
                         const double* params, int numTriangles, const int* triangles,
                         const double* cornerVectors);
    QorTriMapSizeControl(int faceId, bool constructBase, int numNodes, const int* nodeIds, const double* coords,
                         const double* params, int numTriangles, const int* triangles);
    QorTriMapSizeControl(int faceId, bool constructBase, int numNodes, const int* nodeIds, const double* coords,
                         const double* params, int numTriangles, const int* triangles, const int* cornerLabels,
                         int numFacetNormals, const double* facetNormals);
    ~QorTriMapSizeControl() override;

    // ---- the curvature interface
    int ComputeMeshCondition() override;
    int ComputeNormalsAndMinCurvature() override;
    int SmoothBoundaryMinRadius() override;
    int FilterCurvature() override;
    int Compute3DAnglesSum() override;
    int ComputeVoronoiArea() override;
    int ComputeNormals() override;
    double getMinRadiusOfCurvature(int node, int useSecondary) override;
    double getMeanCurvature(int node) override;
    double getGaussCurvature(int node) override;
    int MinimiseDeviation(ITriangleMap* reference) override;
    int interpolateCurvature(ITriangleMap* other) override;
    int SwapPoorTriangles3d() override;
    int SwapSmallAngles2d() override;
    int setSizeField(const double* sizes) override;
    int getSizeField(double* sizes) override;

    // ---- overridden map operations
    void WriteFieldData(int format, const char* name, int dimension, int fieldType) override;
    // Type 5 is the minimum radius; types 3 and unknown ones have no array.
    double* GetFieldArray(int type) override;

    // ---- own operations
    virtual int ComputeAllCurvature();
    virtual int ComputeMinCurvature();
    virtual int computeDiscreteNormals();
    virtual int computeAppsNormals();
    virtual int averageFacetNormals(int count, const int* nodes);
    // 0 swapped, 1 not.
    virtual int swapEdges(int mode, int edge, double limit, char* triangleFlags);
    virtual double swapAngleRatio(int mode, int edge);
    virtual bool swapImprovesStretch(int edge);
    // 0 swapped, 97 refused.
    virtual int minStretchSwapEdges(int edge, char* triangleFlags);
    // Frees the edges, edge triangles and local indices, the triangle
    // neighbours and the boundary nodes.
    virtual void clearTopology();
    // Boundary nodes with exactly two neighbours, in boundary order.
    virtual int collectCornerBoundaryNodes(int* count, int* out, const std::vector<int>* neighbours);
    virtual int fixBoundaryCornerTriangles();
    // Number of host curvature points used for the radii.
    int getAppCurvatureData();

protected:
    double* meanCurvatureNormal = nullptr;  // 3 per node, unit or zero
    double* angleSum = nullptr;             // degrees
    double* minRadius = nullptr;            // 1e30 means flat
    double* maxRadius = nullptr;
    double* angleDefect = nullptr;          // radians
    double* meanCurvature = nullptr;        // signed
    double* voronoiArea = nullptr;
};

#endif
