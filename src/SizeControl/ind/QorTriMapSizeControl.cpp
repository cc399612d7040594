// The curvature triangle map: construction, destruction, the size field and
// the field arrays.
#include "QorTriMapSizeControl.h"

#include <algorithm>

#include "SM_alloc.h"
#include "qorOptionCache.h"

namespace {

void freeArray(double*& field)
{
    SM_free(field);
    field = nullptr;
}

}  // namespace

QorTriMapSizeControl::QorTriMapSizeControl(int faceId, bool, int numTriangles, int numNodes, const int* triangles,
                                           const double* params, const double* coords, const double* normals)
    : QorTriangleMap(faceId, false, numTriangles, numNodes, triangles, params, coords, normals)
{
    fixBoundaryCornerTriangles();
}

QorTriMapSizeControl::QorTriMapSizeControl(int faceId, bool, int numNodes, const int* nodeIds, const double* coords,
                                           const double* params, int numTriangles, const int* triangles,
                                           const double* cornerVectors)
    : QorTriangleMap(faceId, false, numNodes, nodeIds, coords, params, numTriangles, triangles, cornerVectors)
{
    fixBoundaryCornerTriangles();
}

QorTriMapSizeControl::QorTriMapSizeControl(int faceId, bool, int numNodes, const int* nodeIds, const double* coords,
                                           const double* params, int numTriangles, const int* triangles)
    : QorTriangleMap(faceId, false, numNodes, nodeIds, coords, params, numTriangles, triangles)
{
    fixBoundaryCornerTriangles();
}

QorTriMapSizeControl::QorTriMapSizeControl(int faceId, bool, int numNodes, const int* nodeIds, const double* coords,
                                           const double* params, int numTriangles, const int* triangles,
                                           const int* cornerLabels, int numFacetNormals,
                                           const double* facetNormals)
    : QorTriangleMap(faceId, false, numNodes, nodeIds, coords, params, numTriangles, triangles, cornerLabels,
                     numFacetNormals, facetNormals)
{
    fixBoundaryCornerTriangles();
}

QorTriMapSizeControl::~QorTriMapSizeControl()
{
    freeArray(meanCurvatureNormal);
    freeArray(angleSum);
    freeArray(minRadius);
    freeArray(maxRadius);
    freeArray(angleDefect);
    freeArray(meanCurvature);
    freeArray(voronoiArea);
    freeArray(triangle2DAngles);
    freeArray(triangle3DAngles);
}

int QorTriMapSizeControl::ComputeMeshCondition() { return ComputeFrobeniusNormCondition(); }

int QorTriMapSizeControl::ComputeNormalsAndMinCurvature()
{
    if (coords3d != nullptr) {
        ComputeNormals();
        ComputeMinCurvature();
    }
    return 0;
}

double QorTriMapSizeControl::getMinRadiusOfCurvature(int node, int)
{
    if (minRadius == nullptr)
        ComputeNormalsAndMinCurvature();
    return minRadius != nullptr ? minRadius[node] : 1e30;
}

double QorTriMapSizeControl::getMeanCurvature(int node)
{
    if (meanCurvature == nullptr)
        ComputeAllCurvature();
    return meanCurvature != nullptr ? meanCurvature[node] : 1e30;
}

double QorTriMapSizeControl::getGaussCurvature(int node)
{
    if (angleDefect == nullptr)
        ComputeAllCurvature();
    return angleDefect != nullptr ? angleDefect[node] : 1e30;
}

int QorTriMapSizeControl::setSizeField(const double* sizes)
{
    const size_t n = static_cast<size_t>(std::max(numNodes, 0));
    if (size3d.empty())
        size3d.assign(n, 0.0);
    std::copy(sizes, sizes + std::min(n, size3d.size()), size3d.begin());
    return 0;
}

int QorTriMapSizeControl::getSizeField(double* sizes)
{
    if (size3d.empty())
        return 1;
    std::copy(size3d.begin(), size3d.end(), sizes);
    return 0;
}

double* QorTriMapSizeControl::GetFieldArray(int type)
{
    switch (type) {
    case 0:
    case 1:
    case 2:
    case 4:
        return QorTriangleMap::GetFieldArray(type);
    case 5:
        return minRadius;
    default:
        return nullptr;
    }
}

void QorTriMapSizeControl::clearTopology()
{
    freeTopology();
}
