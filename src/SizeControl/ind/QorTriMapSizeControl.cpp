// The curvature triangle map: construction with the boundary corner fix,
// destruction, the size field and the field arrays.
#include "QorTriMapSizeControl.h"

#include <algorithm>
#include <cfloat>
#include <vector>

#include "CAppWorkSpace.h"
#include "IMeshFace.h"
#include "SM_alloc.h"
#include "TriangleTopology.h"
#include "qorOptionCache.h"
#include "qor_error.h"

namespace {

// Takes the pointer by reference, so the member itself becomes null, which the getters read as
// "not computed yet".
void freeArray(double*& field)
{
    SM_free(field);
    field = nullptr;
}

}  // namespace

// The bool is not read; the base is given false. QorTriangleMap is a virtual base, so a class
// derived from this one must construct it itself, and the initialiser here is then skipped.
QorTriMapSizeControl::QorTriMapSizeControl(int faceId, bool, int numTriangles, int numNodes, const int* triangles,
                                           const double* params, const double* coords, const double* normals)
    : QorTriangleMap(faceId, false, numTriangles, numNodes, triangles, params, coords, normals)
{
    // Needs the edges and boundary nodes, hence runs after the base is built. Virtual calls made
    // from here reach this class's versions, not those of a derived class.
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
    // The two angle arrays are inherited; the base destructor runs after this one and finds them
    // null.
    freeArray(triangle2DAngles);
    freeArray(triangle3DAngles);
}

int QorTriMapSizeControl::ComputeMeshCondition() { return ComputeFrobeniusNormCondition(); }

int QorTriMapSizeControl::ComputeNormalsAndMinCurvature()
{
    // Normals come first because ComputeMinCurvature refuses to work without them. The codes of
    // both steps are dropped, so only minRadius tells whether radii exist.
    if (coords3d != nullptr) {
        ComputeNormals();
        ComputeMinCurvature();
    }
    return 0;
}

// A node outside the map has no curvature: it answers as flat.
double QorTriMapSizeControl::getMinRadiusOfCurvature(int node, int)
{
    if (minRadius == nullptr)
        ComputeNormalsAndMinCurvature();
    return minRadius != nullptr && node >= 0 && node < numNodes ? minRadius[node] : 1e30;
}

double QorTriMapSizeControl::getMeanCurvature(int node)
{
    // Unlike the radius getter, this does not build node normals: ComputeNormals must have run,
    // otherwise no array appears and the answer is 1e30.
    if (meanCurvature == nullptr)
        ComputeAllCurvature();
    return meanCurvature != nullptr && node >= 0 && node < numNodes ? meanCurvature[node] : 1e30;
}

double QorTriMapSizeControl::getGaussCurvature(int node)
{
    // The value handed out is the angle defect in radians, not divided by the node's area.
    if (angleDefect == nullptr)
        ComputeAllCurvature();
    return angleDefect != nullptr && node >= 0 && node < numNodes ? angleDefect[node] : 1e30;
}

int QorTriMapSizeControl::setSizeField(const double* sizes)
{
    if (sizes == nullptr)
        return 1;
    const size_t n = static_cast<size_t>(std::max(numNodes, 0));
    // The first call fixes the field's length at the current node count; later calls overwrite in
    // place and copy no more than that length.
    if (size3d.empty())
        size3d.assign(n, 0.0);
    std::copy(sizes, sizes + std::min(n, size3d.size()), size3d.begin());
    return 0;
}

int QorTriMapSizeControl::getSizeField(double* sizes)
{
    // Returns 1 while no field has been set. The caller's array must hold as many values as the
    // field has.
    if (size3d.empty() || sizes == nullptr)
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
    // Handed out as it stands, null until the radii exist; asking for it starts no computation.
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

// ---- boundary corner triangles

int QorTriMapSizeControl::collectCornerBoundaryNodes(int* count, int* out, const std::vector<int>* neighbours)
{
    int found = 0;
    if (boundaryNodes != nullptr && neighbours != nullptr)
        for (int i = 0; i < numBoundaryNodes; ++i) {
            const int node = boundaryNodes[i];
            if (neighbours[node].size() != 2)
                continue;
            // The count advances without an output array too, so a first call with null can size
            // the second.
            if (out != nullptr)
                out[found] = node;
            ++found;
        }
    if (count != nullptr)
        *count = found;
    return 0;
}

// A boundary node with only two neighbours sits in one triangle whose three
// nodes are all on the boundary; swapping that triangle's inner edge gives
// the corner a second triangle.
int QorTriMapSizeControl::fixBoundaryCornerTriangles()
{
    if (qorOptionCache::getSizeControlOption() <= 2)
        return 0;
    if (CAppWorkSpace::hasInstance()) {
        CAppWorkSpace* registry = CAppWorkSpace::getInstance();
        // A face that is registered but has no loaded triangle map is left alone; an unregistered
        // face goes on to the fix.
        IMeshFace* face = registry != nullptr ? registry->findMeshFace(faceId) : nullptr;
        if (face != nullptr && face->getLoadedTriangleMap() == nullptr)
            return 0;
    }
    if (numBoundaryNodes >= numNodes)
        return 0;
    // Without topology (a map that failed to initialise) there is nothing to
    // fix.
    if (edges == nullptr || boundaryNodes == nullptr || triangles == nullptr)
        return 0;
    const size_t n = static_cast<size_t>(numNodes);
    std::vector<std::vector<int>> neighbours(n);
    if (const int code = buildNodeNeighbourLists(numEdges, edges, neighbours.data()))
        throw code;
    // Only the count is wanted here; with no corners the topology stays untouched and the rebuild
    // below is saved.
    int corners = 0;
    collectCornerBoundaryNodes(&corners, nullptr, neighbours.data());
    if (corners == 0)
        return 0;
    std::vector<char> boundary(n, 0);
    for (int i = 0; i < numBoundaryNodes; ++i)
        boundary[static_cast<size_t>(boundaryNodes[i])] = 1;
    std::vector<int> recorded;
    // The edges are collected before the first swap, because swapping changes the triangles being
    // scanned. The edge wanted is the one facing the corner: in triangle (7, 4, 9) with corner 4,
    // k is 1 and the edge joins 9 and 7.
    for (int t = 0; t < numTriangles; ++t) {
        const int* tri = triangles + 3 * static_cast<size_t>(t);
        if (!boundary[static_cast<size_t>(tri[0])] || !boundary[static_cast<size_t>(tri[1])] ||
            !boundary[static_cast<size_t>(tri[2])])
            continue;
        for (int k = 0; k < 3; ++k) {
            if (neighbours[static_cast<size_t>(tri[k])].size() != 2)
                continue;
            recorded.push_back(GetEdgeIndex(tri[(k + 1) % 3], tri[(k + 2) % 3]));
            break;
        }
    }
    std::vector<char> flags(static_cast<size_t>(std::max(numTriangles, 0)), 0);
    // The bounds test drops pairs for which no edge index was found. All swaps share one flag
    // array.
    for (int edge : recorded)
        if (edge >= 0 && edge < numEdges)
            swapEdges(2, edge, DBL_MAX, flags.data());
    // Edges, neighbours and boundary nodes must describe the swapped triangles, so the old lists
    // are freed before Initialize builds them again.
    clearTopology();
    Initialize();
    return 0;
}
