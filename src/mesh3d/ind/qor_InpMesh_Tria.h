// The closed triangle surface handed to one tetrahedral run: nodes with ids
// (surface nodes first, interior hard points last), triangles with ids and
// node connectivity, optional hard-point sizes and constrained edges.  Built
// from node and triangle objects (a mesh volume's skin) or from plain arrays
// (the shell converters); the finishing step turns the triangles' node ids
// into 0-based node indices (-1 for an unknown id).
#ifndef QOR_INPMESH_TRIA_H
#define QOR_INPMESH_TRIA_H

#include <cstdint>
#include <unordered_map>
#include <vector>

class INode;
class IElement;

class qor_InpMesh_Tria {
public:
    qor_InpMesh_Tria() = default;
    ~qor_InpMesh_Tria();
    qor_InpMesh_Tria(const qor_InpMesh_Tria&) = delete;
    qor_InpMesh_Tria& operator=(const qor_InpMesh_Tria&) = delete;

    // From node objects and triangles given as node-id triples (3 per
    // triangle); triangle ids are 0..triangleCount-1.  hardPointCount of the
    // nodes (the last ones) are interior hard points.
    void Constr(int nodeCount, int triangleCount, INode** nodes, const int* triangleNodeIds,
                int hardPointCount = 0);
    // From node objects and triangle element objects; ids from the objects.
    void Constr(int nodeCount, int triangleCount, INode** nodes, IElement** triangles, int hardPointCount = 0);
    // The finishing step: id-to-index maps, connectivity as node indices.
    void ConstrFinish();

    int32_t nodeCount = 0;
    int32_t hardPointCount = 0;
    int32_t edgeCount = 0;
    int32_t triangleCount = 0;
    int32_t maxNodeId = 0;
    int32_t maxTriangleId = 0;
    int32_t* nodeIds = nullptr;
    int32_t* triangleIds = nullptr;
    double* coordinates = nullptr;
    int32_t* hardPointFlags = nullptr;
    double* hardPointSizes = nullptr;
    std::vector<int32_t> edges;
    int32_t* triangleNodes = nullptr;
    INode** nodeObjects = nullptr;
    IElement** triangleObjects = nullptr;
    std::unordered_map<int32_t, int32_t> nodeIdIndex;
    std::unordered_map<int32_t, int32_t> triangleIdIndex;
    std::unordered_map<const INode*, int32_t> nodeObjectIndex;
};

// Fills an empty record from plain arrays (the shell converters): surface
// nodes then hard points, ids from the arrays or 0..n-1, triangles as node-id
// triples, optional constrained edge pairs (edgeIntCount ints).  Throws the
// integer 1 for a record that already holds data.
void fillShellToVolumeBuffers(qor_InpMesh_Tria& record, int surfaceNodeCount, int triangleCount,
                              const int* nodeIds, const int* triangleIds, const double* surfaceCoordinates,
                              const int* triangleNodeIds, int hardPointCount, const double* hardPointCoordinates,
                              const double* hardPointSizes, const int* edgePairs, int edgeIntCount);

#endif
