// The curvature and size-field interface of a triangle map: node normals,
// curvature radii, edge swaps and the 3-D size field.  Node indices are
// 0-based; integer results are codes, 0 for success, unless a value is named.
#ifndef QOR_ITRIMAP_SIZE_CONTROL_H
#define QOR_ITRIMAP_SIZE_CONTROL_H

#include "ITriangleMap.h"

class ITriMapSizeControl : public virtual ITriangleMap {
public:
    virtual int ComputeMeshCondition() = 0;
    virtual int ComputeNormalsAndMinCurvature() = 0;
    virtual int SmoothBoundaryMinRadius() = 0;
    virtual int FilterCurvature() = 0;
    virtual int Compute3DAnglesSum() = 0;
    virtual int ComputeVoronoiArea() = 0;
    virtual int ComputeNormals() = 0;
    // Minimum radius of curvature at the node; 1e30 where none can be had.
    // The flag asks a facade for its secondary map; implementations ignore it.
    virtual double getMinRadiusOfCurvature(int node, int useSecondary) = 0;
    virtual double getMeanCurvature(int node) = 0;
    virtual double getGaussCurvature(int node) = 0;
    virtual int MinimiseDeviation(ITriangleMap* reference) = 0;
    virtual int interpolateCurvature(ITriangleMap* other) = 0;
    virtual int SwapPoorTriangles3d() = 0;
    virtual int SwapSmallAngles2d() = 0;
    // numNodes sizes in, out.
    virtual int setSizeField(const double* sizes) = 0;
    virtual int getSizeField(double* sizes) = 0;
};

#endif
