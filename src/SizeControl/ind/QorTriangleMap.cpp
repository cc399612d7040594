/*
 * Holds one face's triangle mesh as flat arrays and derives from it the edges, boundary nodes,
 * triangle neighbours and per-node facet normals that the queries below read. The constructors
 * copy the caller's arrays, three of them through Allocate, and finish with Initialize, which
 * builds the topology from the copied triangles. Tessellations and the spatial hash are made on
 * first request, kept by the map, and dropped by clearCaches. Failures travel as thrown integers:
 * a constructor that meets one releases everything and rethrows, while Initialize turns its own
 * integer codes into a warning and leaves the map usable without topology.
 */
#include "QorTriangleMap.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>

#include "CAppWorkSpace.h"
#include "CaeUtils_BoundingBox.h"
#include "CaeUtils_FacetRayCast.h"
#include "CaeUtils_SpatialHash.h"
#include "CaeUtils_Tesselation.h"
#include "IFace.h"
#include "IMeshFace.h"
#include "SM_alloc.h"
#include "TriangleTopology.h"
#include "qorErrorReport.h"
#include "qorOptionCache.h"
#include "qorReportChannels.h"
#include "qor_error.h"

namespace {

constexpr int kNone = -99;
// Passed with the face id to the error reports, as the kind of entity that the id belongs to.
constexpr int kEntitySurface = 1;

// A new owned array of n entries for an empty field; -2 when the field is
// occupied.
template <class T>
T* allocInto(T*& field, size_t n)
{
    // Refusing an occupied field keeps its old array from leaking when the pointer is overwritten,
    // so a field must be freed and nulled before it is filled again.
    if (field != nullptr)
        throw -2;
    // The memory is raw and no constructor runs on it, so T has to be a plain type such as int or
    // double.
    field = static_cast<T*>(SM_alloc(n * sizeof(T)));
    return field;
}

// Pairs with allocInto: nulling the pointer lets the field be filled again and makes a second
// release harmless.
template <class T>
void freeField(T*& field)
{
    SM_free(field);
    field = nullptr;
}

// The caller keeps its source array; the map works on its own copy. n counts elements, not nodes,
// so 3D coordinates of 10 nodes need n = 30.
template <class T>
void copyInto(T*& field, const T* source, size_t n)
{
    allocInto(field, n);
    std::memcpy(field, source, n * sizeof(T));
}

}  // namespace

size_t QorTriangleMap::PointHash::operator()(const std::array<double, 3>& p) const
{
    size_t h = 0;
    for (double c : p) {
        // The two zeros compare equal, and an unordered map needs equal keys to have equal hashes;
        // otherwise a point at -0.0 could miss its entry stored at +0.0.
        const double key = c == 0.0 ? 0.0 : c;  // -0.0 hashes as +0.0
        // Multiplying before each xor makes the result depend on coordinate order, so (1, 2, 3)
        // and (3, 2, 1) do not collide merely by holding the same numbers.
        h = h * 1000003u ^ std::hash<double>()(key);
    }
    return h;
}

// ---- construction and destruction

void QorTriangleMap::setDefaults(int id)
{
    faceId = id;
    // Starts off here, so RefreshMultipleMatchFlag, which returns early when the flag is set,
    // really looks the face up.
    multipleMatches = false;
    facetTolerance = -999999.0;
    uniformNormals = linearDecided = reducedToLinear = false;
    nodeIdToIndex.max_load_factor(1.0f);
    boundaryNodeToPosition.max_load_factor(1.0f);
    pointToNode.max_load_factor(1.0f);
    sizeControlOption = qorOptionCache::getSizeControlOption();
}

// Takes triangles that already hold zero-based node indexes, and the parameter coordinates before
// the 3D ones, unlike the other constructors. The unnamed bool has no effect. With 4 nodes the
// valid indexes are 0 to 3; a single 4 sets the triangle count to zero, so no array is copied and
// Initialize ends with its warning.
QorTriangleMap::QorTriangleMap(int faceId, bool, int numTriangles, int numNodes, const int* triangles,
                               const double* params, const double* coords, const double* normals)
{
    try {
        setDefaults(faceId);
        // Triangles naming a node outside the nodes are refused, as the
        // topology refuses them: the map keeps no triangle at all.
        if (triangles != nullptr && numTriangles > 0 && numNodes > 0 &&
            std::any_of(triangles, triangles + 3 * static_cast<size_t>(numTriangles),
                        [numNodes](int node) { return node < 0 || node >= numNodes; }))
            numTriangles = 0;
        this->numTriangles = numTriangles;
        this->numNodes = numNodes;
        if (numTriangles > 0 && numNodes > 0) {
            const size_t n = static_cast<size_t>(numNodes), m = static_cast<size_t>(numTriangles);
            if (coords != nullptr)
                copyInto(coords3d, coords, 3 * n);
            if (params != nullptr)
                copyInto(paramCoords, params, 2 * n);
            if (triangles != nullptr)
                copyInto(this->triangles, triangles, 3 * m);
            if (normals != nullptr)
                copyInto(nodeNormals, normals, 3 * n);
        }
        DebugDisplay(1);
        DebugDisplay(0);
        // Must come before Initialize, which reads the flag when it decides whether to fill
        // pointToNode.
        RefreshMultipleMatchFlag();
        Initialize();
    } catch (...) {
        // The destructor does not run for an object whose constructor throws, so the arrays made
        // so far have to be released here.
        releaseAll();
        throw;
    }
}

// Takes triangles given by node id and adds nine doubles per triangle in cornerVectors. Allocate's
// nonzero status is thrown so that both of its ways of failing end in the same catch block.
QorTriangleMap::QorTriangleMap(int faceId, bool, int numNodes, const int* nodeIds, const double* coords,
                               const double* params, int numTriangles, const int* triangles,
                               const double* cornerVectors)
{
    try {
        setDefaults(faceId);
        this->numTriangles = numTriangles;
        this->numNodes = numNodes;
        if (numTriangles > 0 && numNodes > 0) {
            if (const int status = Allocate(nodeIds, coords, params, triangles, nullptr, nullptr))
                throw status;
            if (cornerVectors != nullptr)
                copyInto(this->cornerVectors, cornerVectors, 9 * static_cast<size_t>(numTriangles));
        }
        Initialize();
    } catch (...) {
        releaseAll();
        throw;
    }
}

// Calls Allocate without checking the counts, because Allocate returns 0 at once when either is
// not positive; Initialize then reports the empty mesh.
QorTriangleMap::QorTriangleMap(int faceId, bool, int numNodes, const int* nodeIds, const double* coords,
                               const double* params, int numTriangles, const int* triangles)
{
    try {
        setDefaults(faceId);
        this->numTriangles = numTriangles;
        this->numNodes = numNodes;
        if (const int status = Allocate(nodeIds, coords, params, triangles, nullptr, nullptr))
            throw status;
        RefreshMultipleMatchFlag();
        Initialize();
    } catch (...) {
        releaseAll();
        throw;
    }
}

// Adds facet normals to the id-based form. Each triangle corner has a label, which is an index
// into facetNormals, so several corners can share one normal.
QorTriangleMap::QorTriangleMap(int faceId, bool, int numNodes, const int* nodeIds, const double* coords,
                               const double* params, int numTriangles, const int* triangles,
                               const int* cornerLabels, int numFacetNormals, const double* facetNormals)
{
    try {
        setDefaults(faceId);
        this->numTriangles = numTriangles;
        this->numNodes = numNodes;
        // Set before Allocate, which copies the labels and normals only when this count is
        // positive.
        this->numFacetNormals = numFacetNormals;
        if (const int status = Allocate(nodeIds, coords, params, triangles, cornerLabels, facetNormals))
            throw status;
        // Runs after Allocate because it needs the triangles already translated from ids to
        // indexes: each index picks the node's label set.
        if (this->numFacetNormals > 0 && this->facetNormals != nullptr && triangleNormalLabels != nullptr)
            BuildNodeNormalLabels();
        RefreshMultipleMatchFlag();
        Initialize();
    } catch (...) {
        releaseAll();
        throw;
    }
}

QorTriangleMap::~QorTriangleMap() { releaseAll(); }

// Serves both the destructor and the constructors' catch blocks, so it has to cope with a map that
// is only partly filled.
void QorTriangleMap::releaseAll()
{
    // Made with new[] because its elements are std::set objects whose destructors must run; the
    // plain arrays below come from SM_alloc and go back through SM_free.
    delete[] nodeNormalLabels;
    nodeNormalLabels = nullptr;
    clearCaches();
    freeTopology();
    freeField(nodeIds);
    freeField(triangles);
    freeField(paramCoords);
    freeField(coords3d);
    freeField(nodeNormals);
    freeField(facetNormals);
    freeField(triangleNormalLabels);
    freeField(triangle2DAngles);
    freeField(triangle3DAngles);
    freeField(cornerVectors);
    freeField(frobeniusCondition);
    freeField(lengthScaleFactor);
    freeField(boundaryNodePosition);
    nodeIdToIndex.clear();
    boundaryNodeToPosition.clear();
    pointToNode.clear();
}

// Drops what Initialize derived but keeps the mesh itself. A null boundaryNodes afterwards is what
// IsTopologyMissing tests.
void QorTriangleMap::freeTopology()
{
    // Holds positions in edges, so it may not outlive that array. GetEdgeIndex rebuilds it when
    // its size differs from numEdges.
    edgeOrder.clear();
    freeField(boundaryNodes);
    freeField(edges);
    freeField(edgeTriangles);
    freeField(edgeLocalIndex);
    freeField(triangleNeighbours);
}

// Deletes objects whose pointers the getters have handed out, so callers must not keep such a
// pointer across Initialize or the end of the map.
void QorTriangleMap::clearCaches()
{
    delete tessellation2d;
    tessellation2d = nullptr;
    delete tessellation3d;
    tessellation3d = nullptr;
    // The caster refers to the spatial hash: release it first.
    delete rayCaster;
    rayCaster = nullptr;
    delete spatialHash;
    spatialHash = nullptr;
    delete planarHash;
    planarHash = nullptr;
    boundaryNodeFlags.clear();
}

// Copies the given arrays, skipping null ones, and turns triangle node ids into indexes. It
// returns 0 on success and 1 for an exception that carries no integer code; integer codes are
// rethrown after the fields copied here are freed.
int QorTriangleMap::Allocate(const int* nodeIdsIn, const double* coords, const double* params,
                             const int* trianglesIn, const int* cornerLabels, const double* normals)
{
    if (numNodes <= 0 || numTriangles <= 0)
        return 0;
    const size_t n = static_cast<size_t>(numNodes), m = static_cast<size_t>(numTriangles);
    try {
        if (coords != nullptr)
            copyInto(coords3d, coords, 3 * n);
        if (params != nullptr)
            copyInto(paramCoords, params, 2 * n);
        if (nodeIdsIn != nullptr) {
            copyInto(nodeIds, nodeIdsIn, n);
            nodeIdToIndex.reserve(n);
            // insert leaves an existing entry alone, so a repeated id keeps its first index: ids
            // 7, 9, 7 map 7 to 0.
            for (int i = 0; i < numNodes; ++i)
                nodeIdToIndex.insert({nodeIds[i], i});
        }
        if (trianglesIn != nullptr) {
            allocInto(triangles, 3 * m);
            if (nodeIdsIn != nullptr) {
                std::unordered_map<int, int> idToIndex;
                idToIndex.max_load_factor(1.0f);
                idToIndex.reserve(n);
                for (int i = 0; i < numNodes; ++i)
                    idToIndex.insert({nodeIdsIn[i], i});
                // With node ids 10, 20, 30 a triangle (30, 10, 20) is stored as (2, 0, 1). From
                // here on the map works with indexes, which address the coordinate arrays
                // directly.
                for (size_t k = 0; k < 3 * m; ++k) {
                    const auto found = idToIndex.find(trianglesIn[k]);
                    if (found == idToIndex.end()) {
                        REPORT_FATAL_ERROR("QorTriangleMap::Allocate", 231, faceId, kEntitySurface);
                        // An id that is not among the nodes stops the whole copy; the catch block
                        // below frees the fields and passes 231 on to the constructor.
                        throw 231;
                    }
                    triangles[k] = found->second;
                }
            } else {
                // Without node ids the triangles are taken as zero-based indexes and are not
                // range-checked here, so the caller must pass valid ones.
                std::memcpy(triangles, trianglesIn, 3 * m * sizeof(int));
            }
        }
        if (numFacetNormals > 0) {
            if (cornerLabels != nullptr)
                copyInto(triangleNormalLabels, cornerLabels, 3 * m);
            if (normals != nullptr)
                copyInto(facetNormals, normals, 3 * static_cast<size_t>(numFacetNormals));
        }
        DebugDisplay(1);
        DebugDisplay(0);
        return 0;
    } catch (...) {
        // A host's abort request and a part not built yet go on (the
        // constructor releases what was made).
        qorRethrowIfNotBuiltOrAborted();
        int code = 0;
        // The fields stay filled on this path. The constructor throws the returned 1, and its
        // catch block releases them.
        if (!qorIntegerCodeOfCurrentException(code))
            return 1;
        freeField(nodeIds);
        nodeIdToIndex.clear();
        freeField(coords3d);
        freeField(paramCoords);
        freeField(triangles);
        freeField(triangleNormalLabels);
        freeField(facetNormals);
        throw;
    }
}

// Builds the topology in worst-case work arrays, then copies the used part into the fields. It
// returns 0, or the integer code of a failure after emptying the topology and reporting a warning;
// other exceptions are passed on. The constructors ignore the returned code, so a map can exist
// without topology.
int QorTriangleMap::Initialize()
{
    // The cached tessellations and hashes were built from the earlier mesh state, so they go
    // before anything is derived anew.
    clearCaches();
    // Each node's triangles, as runs of one array.
    std::vector<int> nodeTriangleOffsets, nodeTriangles;
    int* workBoundaryNodes = nullptr;
    int* workEdges = nullptr;
    int* workEdgeTriangles = nullptr;
    int* workEdgeLocal = nullptr;
    int result = 0;
    // Run on both the success and the failure path. It also frees boundaryNodePosition, which is
    // needed only during the extraction and must be null before allocInto can fill it again.
    auto release = [&]() {
        std::vector<int>().swap(nodeTriangleOffsets);
        std::vector<int>().swap(nodeTriangles);
        SM_free(workBoundaryNodes);
        SM_free(workEdges);
        SM_free(workEdgeTriangles);
        SM_free(workEdgeLocal);
        freeField(boundaryNodePosition);
    };
    try {
        // Without nodes or triangles nothing was copied and the edge
        // extraction has no work arrays.
        if (numTriangles <= 0 || numNodes <= 0 || triangles == nullptr)
            throw 111;
        if (buildNodeTriangleOffsets(numTriangles, numNodes, triangles, nodeTriangleOffsets, nodeTriangles) != 0)
            throw 67;
        // A triangle has three edges, so there can be at most 3 * numTriangles of them, each
        // taking two ints in the edge arrays. Two triangles sharing an edge reserve 6 places and
        // use 5.
        const size_t n = static_cast<size_t>(numNodes), pairs = 3 * static_cast<size_t>(numTriangles);
        allocInto(boundaryNodePosition, n);
        workBoundaryNodes = static_cast<int*>(SM_alloc(n * sizeof(int)));
        workEdges = static_cast<int*>(SM_alloc(2 * pairs * sizeof(int)));
        workEdgeTriangles = static_cast<int*>(SM_alloc(2 * pairs * sizeof(int)));
        workEdgeLocal = static_cast<int*>(SM_alloc(2 * pairs * sizeof(int)));
        int nEdge = 0, nBdryEdge = 0, nBdryPts = 0;
        const int status = extractTriangleEdges(numNodes, numTriangles, 3, nEdge, nBdryEdge, nBdryPts, triangles,
                                                nodeTriangleOffsets.data(), nodeTriangles.data(), nullptr,
                                                boundaryNodePosition, workBoundaryNodes, workEdges,
                                                workEdgeTriangles, workEdgeLocal);
        std::fflush(stdout);
        if (status != 0)
            throw 111;
        // The counts are set only after the extraction has succeeded, and they size the permanent
        // arrays below.
        numEdges = nEdge;
        numBoundaryEdges = nBdryEdge;
        numBoundaryNodes = nBdryPts;
        const size_t e = static_cast<size_t>(numEdges);
        if (boundaryNodes == nullptr)
            boundaryNodes = static_cast<int*>(SM_alloc(static_cast<size_t>(numBoundaryNodes) * sizeof(int)));
        std::memcpy(boundaryNodes, workBoundaryNodes, static_cast<size_t>(numBoundaryNodes) * sizeof(int));
        if (edges == nullptr)
            edges = static_cast<int*>(SM_alloc(2 * e * sizeof(int)));
        if (edgeTriangles == nullptr)
            edgeTriangles = static_cast<int*>(SM_alloc(2 * e * sizeof(int)));
        if (edgeLocalIndex == nullptr)
            edgeLocalIndex = static_cast<int*>(SM_alloc(2 * e * sizeof(int)));
        std::memcpy(edges, workEdges, 2 * e * sizeof(int));
        std::memcpy(edgeTriangles, workEdgeTriangles, 2 * e * sizeof(int));
        std::memcpy(edgeLocalIndex, workEdgeLocal, 2 * e * sizeof(int));
        // The point lookup is built only for a long boundary, and only when a point stands for a
        // single node. At a seam two nodes share one position, and the later one would replace the
        // earlier in the map.
        if (coords3d != nullptr && !multipleMatches && numBoundaryNodes > 1000) {
            pointToNode.reserve(static_cast<size_t>(numBoundaryNodes));
            for (int i = 0; i < numBoundaryNodes; ++i) {
                const double* p = coords3d + 3 * static_cast<size_t>(boundaryNodes[i]);
                pointToNode[{p[0], p[1], p[2]}] = boundaryNodes[i];
            }
        }
        if (triangleNeighbours == nullptr)
            triangleNeighbours = static_cast<int*>(SM_alloc(3 * static_cast<size_t>(numTriangles) * sizeof(int)));
        if (buildTriangleNeighbours(numTriangles, numBoundaryEdges, numEdges, edgeTriangles, edgeLocalIndex,
                                    triangleNeighbours) != 0)
            throw 67;
    } catch (...) {
        int code = 0;
        // Separates the codes thrown above, which become a warning and a return value, from other
        // exceptions, which are rethrown after the same cleanup.
        const bool integer = qorIntegerCodeOfCurrentException(code);
        if (integer) {
            char text[200];
            std::snprintf(text, sizeof text, " Topological pbms in QorTriangleMap::Initialize for Face %d", faceId);
            REPORT_WARNING(text, code, faceId, kEntitySurface);
        }
        freeTopology();
        // Zeroed together with the freed arrays, so that loops and lookups bounded by these counts
        // do not reach into null arrays.
        numEdges = numBoundaryEdges = numBoundaryNodes = 0;
        pointToNode.clear();
        release();
        if (!integer)
            throw;
        return code;
    }
    release();
    return result;
}

// Can only switch the flag on. With no workspace, no mesh face or no geometric face for this id,
// the flag stays as it was.
void QorTriangleMap::RefreshMultipleMatchFlag()
{
    if (multipleMatches || !CAppWorkSpace::hasInstance())
        return;
    CAppWorkSpace* registry = CAppWorkSpace::getInstance();
    IMeshFace* meshFace = registry ? registry->findMeshFace(faceId) : nullptr;
    IFace* face = meshFace ? meshFace->queryGeomFace() : nullptr;
    // The face's stored shared-points flag is its cylinder mark: a cylinder
    // side cut open along its seam has two nodes at every seam point.
    if (face != nullptr && face->isCylindrical() == 1)
        multipleMatches = true;
}

// ---- facet normals

int QorTriangleMap::BuildNodeNormalLabels()
{
    if (numFacetNormals <= 0 || facetNormals == nullptr || triangleNormalLabels == nullptr)
        return 0;
    // One set per node, indexed like the nodes. A set drops repeats, so a node whose six corners
    // all carry label 4 ends up with one normal, while a node on a crease keeps one label for each
    // side.
    if (nodeNormalLabels == nullptr)
        nodeNormalLabels = new std::set<int>[static_cast<size_t>(numNodes > 0 ? numNodes : 0)];
    // A label that names no facet normal (host input) is left out.
    for (size_t k = 0; triangles != nullptr && k < 3 * static_cast<size_t>(numTriangles); ++k)
        if (triangleNormalLabels[k] >= 0 && triangleNormalLabels[k] < numFacetNormals)
            nodeNormalLabels[triangles[k]].insert(triangleNormalLabels[k]);
    // Needs the label sets just filled; its result is what HasUniformNormals returns.
    CheckUniformNormals(1e-5);
    return 0;
}

// Lists the distinct facet normals at a node in ascending label order. *normals must be null on
// entry, otherwise -2 is returned and nothing is listed. The caller releases the list with
// SM_free, but its entries point into facetNormals and must not be freed. Without label sets it
// returns 1 and sets the count to 0.
int QorTriangleMap::GetNodeNormals(int node, int* count, const double*** normals)
{
    if (nodeNormalLabels == nullptr) {
        if (count != nullptr)
            *count = 0;
        return 1;
    }
    const std::set<int>& labels = nodeNormalLabels[node];
    const int n = static_cast<int>(labels.size());
    if (count != nullptr)
        *count = n;
    if (normals != nullptr) {
        if (*normals != nullptr)
            return -2;
        // At least one slot is requested, so a node without labels does not lead to a request for
        // zero bytes.
        auto** list = static_cast<const double**>(SM_alloc(static_cast<size_t>(n > 0 ? n : 1) * sizeof(double*)));
        int i = 0;
        for (int label : labels)
            list[i++] = facetNormals + 3 * static_cast<size_t>(label);
        *normals = list;
    }
    return 0;
}

// The normals count as uniform when every node has exactly one and each is parallel to that of the
// node before it. For unit normals the cross product's length is the sine of the angle between
// them, so 1e-5 allows about 0.0006 degrees.
void QorTriangleMap::CheckUniformNormals(double tolerance)
{
    if (numNodes <= 0)
        return;
    uniformNormals = true;
    try {
        const double* previous = nullptr;
        for (int node = 0; node < numNodes; ++node) {
            int count = 0;
            const double** list = nullptr;
            GetNodeNormals(node, &count, &list);
            if (count != 1) {
                SM_free(list);
                uniformNormals = false;
                return;
            }
            const double* n = list[0];
            // Only the list is released; n stays valid because it points into facetNormals.
            SM_free(list);
            if (previous != nullptr) {
                const double c[3] = {previous[1] * n[2] - previous[2] * n[1], previous[2] * n[0] - previous[0] * n[2],
                                     previous[0] * n[1] - previous[1] * n[0]};
                if (std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]) > tolerance) {
                    uniformNormals = false;
                    return;
                }
            }
            previous = n;
        }
    } catch (...) {
        // A failure while listing normals counts as not uniform, so the flag is not left at the
        // true set at the start.
        uniformNormals = false;
    }
}

bool QorTriangleMap::HasUniformNormals() { return uniformNormals; }

// ---- cached structures

TYX::CaeUtils::Tesselation* QorTriangleMap::Get2dTessellation()
{
    // Built on first use and owned by the map. Code 96 here and in the other getters means that
    // the coordinates asked for are absent.
    if (tessellation2d == nullptr) {
        if (paramCoords == nullptr)
            throw 96;
        // The tessellation takes three coordinates per point, so each (u, v) becomes (u, v, 0).
        std::vector<double> points(3 * static_cast<size_t>(numNodes), 0.0);
        for (size_t i = 0; i < static_cast<size_t>(numNodes); ++i) {
            points[3 * i] = paramCoords[2 * i];
            points[3 * i + 1] = paramCoords[2 * i + 1];
        }
        tessellation2d = new TYX::CaeUtils::Tesselation(numNodes, points.data(), numTriangles, triangles);
    }
    return tessellation2d;
}

TYX::CaeUtils::Tesselation* QorTriangleMap::Get3dTessellation()
{
    if (tessellation3d == nullptr) {
        if (coords3d == nullptr)
            throw 96;
        tessellation3d = new TYX::CaeUtils::Tesselation(numNodes, coords3d, numTriangles, triangles);
    }
    return tessellation3d;
}

// Builds a grid over the node bounding box and enters each triangle under its index. The table is
// kept, so later calls return the same one until clearCaches.
TYX::CaeUtils::FemutSpatialHashTable* QorTriangleMap::ConstructSpatialHashTable()
{
    if (spatialHash != nullptr)
        return spatialHash;
    if (coords3d == nullptr || numNodes <= 0)
        throw 96;
    TYX::CaeUtils::BoundingBox box;
    GetBoundingBox(box);
    double lo[3], hi[3], ext[3];
    for (int a = 0; a < 3; ++a) {
        lo[a] = box.GetMin()[a];
        hi[a] = box.GetMax()[a];
        // A flat face has no thickness along one axis, and the cell counts below divide by the
        // extents. An extent of 0 is widened to 0.02.
        if (hi[a] - lo[a] <= 0.02) {
            lo[a] -= 0.01;
            hi[a] += 0.01;
        }
        ext[a] = hi[a] - lo[a];
    }
    const double n = numTriangles > 0 ? numTriangles : 0;
    // Gives nearly cubic cells, about one per triangle. For 1000 triangles in a 2 x 1 x 1 box this
    // is the cube root of 4000, rounded up to 16; the other two axes get 8 each, 1024 cells in
    // all.
    const int cx = static_cast<int>(std::ceil(std::cbrt(n * ext[0] * ext[0] / (ext[1] * ext[2]))));
    const int cy = static_cast<int>(std::ceil(std::cbrt(n * ext[1] * ext[1] / (ext[2] * ext[0]))));
    const int cz = static_cast<int>(std::ceil(std::cbrt(n * ext[2] * ext[2] / (ext[1] * ext[0]))));
    auto* table = new TYX::CaeUtils::FemutSpatialHashTable(lo, hi, cx, cy, cz);
    // A triangle that cannot be hashed is logged and left out; the rest of the table is still
    // built.
    for (int t = 0; t < numTriangles && triangles != nullptr; ++t) {
        const int* tri = triangles + 3 * static_cast<size_t>(t);
        if (table->HashAndAddTriangle(coords3d + 3 * static_cast<size_t>(tri[0]), coords3d + 3 * static_cast<size_t>(tri[1]),
                                      coords3d + 3 * static_cast<size_t>(tri[2]), t, 1) != 0)
            qorLogPrintf(" WARNING: QorTriangleMap::ConstructSpatialHashTable: hashing failed for triangle %d\n", t);
    }
    spatialHash = table;
    return spatialHash;
}

// Enlarges the box it is given rather than resetting it, so boxes of several maps can be merged.
// Without coordinates the box is left unchanged.
void QorTriangleMap::GetBoundingBox(TYX::CaeUtils::BoundingBox& box)
{
    if (coords3d == nullptr)
        return;
    for (size_t i = 0; i < static_cast<size_t>(numNodes); ++i)
        box.EnlargeBox(coords3d + 3 * i);
}

// ---- accessors

void QorTriangleMap::SetFaceId(int id) { faceId = id; }
int QorTriangleMap::GetFaceId() { return faceId; }
int QorTriangleMap::GetNumNodes() { return numNodes; }
int QorTriangleMap::GetNumTriangles() { return numTriangles; }

// Copies the first count triangles as node indexes, three ints each. count is not compared with
// numTriangles, so the caller must keep it within range and provide 3 * count ints.
void QorTriangleMap::GetTriangles(int count, int* out)
{
    if (count <= 0)
        return;
    if (triangles == nullptr)
        throw 97;
    std::memcpy(out, triangles, 3 * static_cast<size_t>(count) * sizeof(int));
}

bool QorTriangleMap::IsTopologyMissing() { return boundaryNodes == nullptr; }

// type picks the array through GetFieldArray and the number of doubles per entry through
// GetFieldWidth. It returns -1 when there is no such array; the index itself is not checked.
int QorTriangleMap::GetNodeValues(int node, int type, double* out)
{
    const double* field = GetFieldArray(type);
    if (field == nullptr)
        return -1;
    const int width = GetFieldWidth(type);
    std::copy(field + static_cast<size_t>(width) * static_cast<size_t>(node),
              field + static_cast<size_t>(width) * static_cast<size_t>(node + 1), out);
    return 0;
}

int QorTriangleMap::SetNodeValues(int node, int type, const double* values)
{
    double* field = GetFieldArray(type);
    if (field == nullptr)
        return -1;
    const int width = GetFieldWidth(type);
    double* at = field + static_cast<size_t>(width) * static_cast<size_t>(node);
    // Moved (u, v): the planar hash describes the old points.
    if (type == 0) {
        delete planarHash;
        planarHash = nullptr;
    }
    if (type == 2) {
        // Type 2 keeps the smallest value offered, with 0 meaning not set yet. Offering 5, then 3,
        // then 4 to a fresh node leaves 3.
        if (!(*at > 0.0) || values[0] < *at)
            *at = values[0];
        return 0;
    }
    std::copy(values, values + width, at);
    return 0;
}

// Appends to out without clearing it, so points of several maps can be gathered in one vector.
// Missing coordinates add nothing.
void QorTriangleMap::GetParamCoords(int count, std::vector<double>& out)
{
    if (paramCoords == nullptr || count <= 0)
        return;
    out.insert(out.end(), paramCoords, paramCoords + 2 * static_cast<size_t>(count));
}

void QorTriangleMap::GetNodeIds(int count, std::vector<int>& out)
{
    if (nodeIds == nullptr || count <= 0)
        return;
    out.insert(out.end(), nodeIds, nodeIds + count);
}

// Returns -1 for an unknown id, and also for every id when the map was built without node ids,
// since the lookup is then empty.
int QorTriangleMap::GetNodeIndex(int nodeId)
{
    const auto found = nodeIdToIndex.find(nodeId);
    return found == nodeIdToIndex.end() ? -1 : found->second;
}

void QorTriangleMap::AllowMultipleMatches(bool allow) { multipleMatches = allow; }
bool QorTriangleMap::queryModeFlag() { return multipleMatches; }

bool QorTriangleMap::isCollapsedToPoint()
{
    // Points closer than this share one place, for a map whose parameter
    // plane spans about 1; a map with a parameter extent takes the bound
    // relative to it (in any model unit a map over a real face spans in
    // space what it spans in its plane, one collapsed to a point does not).
    constexpr double kSamePoint = 1e-5;
    if (coords3d == nullptr || numNodes <= 0)
        return false;
    // Stays 0 without parameter coordinates, and the bound then falls back to 1e-5. An extent of
    // 200 gives a bound of 0.002.
    double extent = 0.0;
    if (paramCoords != nullptr) {
        double lo[2] = {paramCoords[0], paramCoords[1]}, hi[2] = {paramCoords[0], paramCoords[1]};
        for (int i = 1; i < numNodes; ++i)
            for (int k = 0; k < 2; ++k) {
                lo[k] = std::min(lo[k], paramCoords[2 * static_cast<size_t>(i) + k]);
                hi[k] = std::max(hi[k], paramCoords[2 * static_cast<size_t>(i) + k]);
            }
        extent = std::max(hi[0] - lo[0], hi[1] - lo[1]);
    }
    const double bound = kSamePoint * (std::isfinite(extent) && extent > 0.0 ? extent : 1.0);
    for (int i = 1; i < numNodes; ++i) {
        const double* p = coords3d + 3 * static_cast<size_t>(i - 1);
        const double* q = p + 3;
        const double dx = q[0] - p[0], dy = q[1] - p[1], dz = q[2] - p[2];
        // Written as a negated <= so that a NaN distance also answers false. Nodes are compared
        // with their predecessor in index order, and a single node counts as collapsed.
        if (!(dx * dx + dy * dy + dz * dz <= bound * bound))
            return false;
    }
    return true;
}

// Finds an edge by binary search, with its nodes given in either order. It returns -1 when there
// is no topology and numEdges when no such edge exists, so callers have to test both ends of the
// range.
int QorTriangleMap::GetEdgeIndex(int a, int b)
{
    if (edges == nullptr)
        return -1;
    // Edge positions sorted by their node pair, built on first use.
    if (edgeOrder.size() != static_cast<size_t>(numEdges)) {
        edgeOrder.resize(static_cast<size_t>(numEdges));
        for (int e = 0; e < numEdges; ++e)
            edgeOrder[static_cast<size_t>(e)] = e;
        // Sorts positions instead of the edges themselves, because edgeTriangles and
        // edgeLocalIndex use the same positions and IsBoundaryEdge depends on their order.
        std::sort(edgeOrder.begin(), edgeOrder.end(), [this](int x, int y) {
            return edges[2 * x] != edges[2 * y] ? edges[2 * x] < edges[2 * y] : edges[2 * x + 1] < edges[2 * y + 1];
        });
    }
    // The search uses the smaller node first, so it relies on edges being stored that way round.
    // Asking for (7, 3) looks for (3, 7).
    const int lo = std::min(a, b), hi = std::max(a, b);
    // The searched pair comes from the capture; the 0 only fills lower_bound's value argument,
    // which the comparison ignores.
    const auto at = std::lower_bound(edgeOrder.begin(), edgeOrder.end(), 0, [this, lo, hi](int e, int) {
        return edges[2 * e] != lo ? edges[2 * e] < lo : edges[2 * e + 1] < hi;
    });
    if (at != edgeOrder.end() && edges[2 * *at] == lo && edges[2 * *at + 1] == hi)
        return *at;
    return numEdges;
}

bool QorTriangleMap::IsEdge(int a, int b)
{
    if (edges == nullptr)
        return false;
    const int e = GetEdgeIndex(a, b);
    return e >= 0 && e < numEdges;
}

// Relies on boundary edges coming first in edges. With 4 boundary edges out of 5, index 3 is on
// the boundary, 4 is interior, and 5 is the not-found answer.
bool QorTriangleMap::IsBoundaryEdge(int a, int b)
{
    if (edges == nullptr)
        return false;
    const int e = GetEdgeIndex(a, b);
    return e >= 0 && e < numBoundaryEdges;
}

// Writes nine doubles, x, y, z for each corner in the triangle's own node order.
void QorTriangleMap::GetTriangleCorners3d(int t, double* out)
{
    if (coords3d == nullptr)
        throw 96;
    for (int k = 0; k < 3; ++k)
        std::copy(coords3d + 3 * static_cast<size_t>(triangles[3 * t + k]),
                  coords3d + 3 * static_cast<size_t>(triangles[3 * t + k]) + 3, out + 3 * k);
}

void QorTriangleMap::GetTriangle(int t, int* out) { std::copy(triangles + 3 * t, triangles + 3 * t + 3, out); }

void QorTriangleMap::GetTriangle2DAngles(int t, double* out)
{
    if (triangle2DAngles == nullptr)
        throw 97;
    std::copy(triangle2DAngles + 3 * t, triangle2DAngles + 3 * t + 3, out);
}

void QorTriangleMap::GetTriangleNeighbours(int t, int* out)
{
    if (triangleNeighbours == nullptr)
        throw 97;
    std::copy(triangleNeighbours + 3 * t, triangleNeighbours + 3 * t + 3, out);
}

int QorTriangleMap::NullOperation() { return 0; }
void QorTriangleMap::SetTargetSize(double size) { targetSize = size; }
double QorTriangleMap::GetTargetSize() { return targetSize; }
int QorTriangleMap::GetNumBoundaryNodes() { return numBoundaryNodes; }
int QorTriangleMap::GetNumEdges() { return numEdges; }
int QorTriangleMap::GetNumBoundaryEdges() { return numBoundaryEdges; }

void QorTriangleMap::GetNodeParam(int node, double out[2])
{
    if (paramCoords == nullptr)
        throw 96;
    out[0] = paramCoords[2 * node];
    out[1] = paramCoords[2 * node + 1];
}

// Unlike GetNodeParam it reports bad input by returning 1 and changes nothing then; a non-finite
// value would spoil later extents and tessellations. On success a pointer obtained earlier from
// Get2dTessellation is no longer valid.
int QorTriangleMap::SetNodeParam(int node, const double* uv)
{
    if (paramCoords == nullptr || uv == nullptr || node < 0 || node >= numNodes || !std::isfinite(uv[0]) ||
        !std::isfinite(uv[1]))
        return 1;
    paramCoords[2 * static_cast<size_t>(node)] = uv[0];
    paramCoords[2 * static_cast<size_t>(node) + 1] = uv[1];
    // The planar tessellation and hash describe the old positions.
    delete tessellation2d;
    tessellation2d = nullptr;
    delete planarHash;
    planarHash = nullptr;
    return 0;
}

void QorTriangleMap::GetNodeCoords(int node, double* out)
{
    if (coords3d == nullptr)
        throw 96;
    std::copy(coords3d + 3 * static_cast<size_t>(node), coords3d + 3 * static_cast<size_t>(node) + 3, out);
}

void QorTriangleMap::GetEdgeTriangles(int edge, int* t1, int* t2)
{
    if (edgeTriangles == nullptr)
        throw 97;
    *t1 = edgeTriangles[2 * edge];
    *t2 = edgeTriangles[2 * edge + 1];
}

// Keeps the array's size and returns each entry to 0, so the next value set for a node is accepted
// whatever its size.
void QorTriangleMap::ClearGrading2D() { std::fill(grading2d.begin(), grading2d.end(), 0.0); }

// Returns the map's own storage, not a copy, so writes through it change the map directly and
// bypass the cache handling in SetNodeValues.
double* QorTriangleMap::GetFieldArray(int type)
{
    switch (type) {
    case 0:
        return paramCoords;
    case 1:
        return coords3d;
    case 2:
        // Created on first access, even by a read, with one zero per node. A map without nodes
        // yields null.
        if (grading2d.empty())
            grading2d.assign(static_cast<size_t>(numNodes > 0 ? numNodes : 0), 0.0);
        return grading2d.empty() ? nullptr : grading2d.data();
    case 4:
        // Holds nine doubles per triangle, read in rows of three, so the index counts triangle
        // corners and not nodes: corner 2 of triangle 5 is index 17, starting at double 51.
        return cornerVectors;
    default:
        return nullptr;
    }
}

// Gives the doubles per entry used to step through the array from GetFieldArray, so the two
// switches must agree on each type's layout.
int QorTriangleMap::GetFieldWidth(int type)
{
    switch (type) {
    case 0:
        return 2;
    case 1:
    case 3:
    case 4:
        return 3;
    case 2:
    case 5:
        return 1;
    default:
        return 0;
    }
}
