// The working record of the planar meshers: one face meshed in its (u, v)
// parameter plane.  It holds the face's meshing parameters, the growing node
// and element lists with an id index, the counters and limits of the
// recursive decomposition, the data handed to and back from the free-map
// step, and the values the paver and the planar generators keep per face.
//
// The operations are C-style: records and plain arrays, work arrays from
// SM_alloc, allocation failures raised as the general error 28.
#ifndef QOR_MESH2D_CONTEXT_H
#define QOR_MESH2D_CONTEXT_H

#include <cstdint>
#include <map>
#include <vector>

#include "Mesh2DRecords.h"
#include "NodeIdIndex.h"
#include "PointDistribution.h"

class ITriangleMap;

// Maps a parameter point to a 3-D point: (u, v, flag, out point[3],
// interpolation option) -> 0 on success.
class IMesh2DSurfaceEvaluator {
public:
    virtual ~IMesh2DSurfaceEvaluator() = default;
    virtual int evaluatePoint(double u, double v, int flag, double* point, int interpolation) = 0;
};

struct Mesh2DContext {
    int32_t pointPlacementFlag = 0;
    int32_t faceId = 0;
    int32_t innerLoopCount = 0;
    int32_t surfaceFlag = 0;
    int32_t mapMeshFlag = 0;
    int32_t freeMapOption = 0;
    int32_t interfaceFlag = 0;
    int32_t pointPlacementMode = 0;
    int32_t regionResult = 0;  // how the last region was closed (mesher code)
    double elementSize = 0.0;
    int32_t sizeMapOn = 0;
    int32_t allowTriangles = 0;
    int32_t freeMapAllowed = 0;
    int32_t elementShape = 3;  // 3 triangles, 4 quadrilaterals
    int32_t requestedShape = 3;
    int32_t paverFirst = 0;  // paving mark
    int32_t hexagonOption = 0;  // the last argument of setupFace
    int32_t skipLoopTriangulation = 0;
    double cutCornerCosine = 0.0;  // corner threshold of the loop triangulator
    int32_t aspectRatioCheck = 0;
    int32_t quadResult = 0;
    int32_t quadPatchRequest = 0;
    int32_t freeMapActive = 0;
    int32_t workArrayFactor = 6;
    // Split-scoring parameters.
    double angleWeight = 10.0;
    double quadAngleWeight = 2.0;
    double intervalWeight = 3.0;
    double intervalPower = 3.0;
    double sizeWeight = 5.0;
    double intervalTermWeight = 5.0;
    double acceptRatio = 0.0;
    double acceptThreshold = 0.0;
    int32_t baseNodeId = 0;  // highest node id before the face's new nodes
    int32_t lastElementId = 0;
    int32_t lastNodeId = 0;
    int32_t elementCount = 0;
    int32_t binomialRows = -1;  // highest Pascal row cached
    int32_t binomialCache[81] = {};
    int32_t freeMapResult[11] = {};
    int32_t recursionCalls = 0;
    int32_t recursionDepth = 0;
    int32_t recursionLimit = 0;
    int32_t cornerCount = 0;
    double cornerUV[6][2] = {};
    double stripLength = 0.0;
    std::vector<Mesh2DElement> elements;
    std::vector<Mesh2DNode> nodes;
    SizeCallback sizeFunction = nullptr;
    int32_t nodeChainSwitch = 0;
    int32_t nodeChainCount = 0;
    int32_t freeMapExcluded = 0;
    int32_t hardPointCount = 0;
    int32_t* hardPointIds = nullptr;   // SM_alloc, owned
    int32_t* hardPointTags = nullptr;  // SM_alloc, owned
    double* hardPointUV = nullptr;     // SM_alloc, owned; (u, v) per point
    ITriangleMap* triangleMap = nullptr;  // borrowed
    double minElementSize = 0.0;
    double worstQuadAngle = 0.0;
    int32_t nodeLineCount = 0;
    NodeIdIndex nodeIndex;  // node id -> position in nodes
    int32_t nodeLineOption = 0;
    int32_t paverOption = 0;

    // Values of the planar generators and the paver.
    int32_t untangleFlag = 0;  // the front of a loop with row bands was untangled
    uint8_t holeRowsOnly = 0;
    int32_t skipOuterLoopRows = 0;  // 1: the outer loop gets no rows
    int32_t rowCountSwitch = 0;     // 1: the pass count sizes the working loops
    int32_t storedRowCounts[2] = {0, 0};
    // Point data, each array allocated by its writer and owned here.
    int32_t pointCount = 0;
    int32_t* pointIds = nullptr;
    int32_t* pointTags = nullptr;
    double* pointUV = nullptr;  // (u, v) per point
    IMesh2DSurfaceEvaluator* surfaceEvaluator = nullptr;  // borrowed; null skips 3-D checks
    double referenceSize = 0.0;
    int32_t patternFlags[4] = {0, 0, 0, 0};
    int32_t weldRowSkipValue = 0;  // weld rows are paved only while it is 0
    int32_t weldRowBandCount = 0;
    int32_t sizedRowBandCount = 0;
    int32_t rowRequestMark = 0;
    int32_t paverSkip = 0;     // 2: no paving
    double targetSize = 0.0;   // 0 or below: none
    int32_t loopJoinerFlag = 0;

    // Prepares the per-face parameters; answers 0.  Weights of 0 or below
    // take their defaults (10.0, 2.0, 5.0).  Sets no element size.
    int setupFace(int freeMapAllowedValue, double angleWeightValue, double quadAngleWeightValue,
                  double sizeWeightValue, int hexagonOptionValue);
    // Empties nodes and elements (storage kept), frees the hard-point arrays
    // and forgets the triangle map.  nodeIndex stays until the next
    // loadBoundaryNodes.
    void clearMesh();
    // Appends n boundary nodes (tag 7; arrays 0-based) and rebuilds nodeIndex
    // over all nodes, the first node of an id keeping the entry.
    void loadBoundaryNodes(int n, const int* ids, const double* u, const double* v, const double* sizes);
    // Mode non-zero: query of node *id (u, v, and tag when tag is not null):
    // 0, or 1 when it is not indexed.  Mode 0: stores a node (an id of 0 or
    // below becomes lastNodeId + 1 and is written back) and counts it in
    // lastNodeId: 0.
    int nodeAccess(int mode, int* id, int* tag, double* u, double* v, double* size);
    int nodeAccessDefault(int mode, int* id, int* tag, double* u, double* v, double* size);
    // Overwrites those of tag, u, v, size that are given: 0, or 1 when the id
    // is not indexed.
    int setNodeData(int id, const int* tag, const double* u, const double* v, const double* size);
    int updateNode(int id, const int* tag, const double* u, const double* v, const double* size)
    {
        return setNodeData(id, tag, u, v, size);
    }
    // Type 1 stores a triangle, type 2 a quadrilateral, under *id; skip
    // non-zero or another type stores nothing.  Answers 0.
    int storeElement(int skip, const int* id, const int* type, const int* nodeIds);
    int addTriangle(const int* n1, const int* n2, const int* n3);
    // Stores a quadrilateral; with split non-zero, triangles allowed and four
    // boundary nodes, a corner of 179 degrees or more splits it into two
    // triangles along the diagonal from that corner.  0, or 1 when a
    // triangle could not be stored.
    int addQuad(const int* n1, const int* n2, const int* n3, const int* n4, uint8_t split);
    // Closes a six-point region (positions 1..6, cyclic from *k) with two
    // quadrilaterals; the coordinates are not read.
    int addHexagonAsQuads(const int* k, const double* u, const double* v, const int* ids);
    // Segment lengths, corner cosines and sines of the closed loop of *n
    // points (0-based), then the loop triangulator when triangles are
    // allowed; answers 0.
    int computeLoopAngles(int* n, double* u, double* v, double* w, double* len, double* cosAngle,
                          double* sinAngle, int* ids, int* result);
    // Cuts corner triangles off the loop of *n points (arrays 0-based) in
    // place: sharp corners (sine > 0, cosine at least cutCornerCosine) whose
    // chord is an interior diagonal and short enough for the end sizes are
    // cut off; when no corner can be cut, a node is inserted on a chord.
    // The arrays and *n end as the loop that remains (*n = 0 when all of it
    // was triangulated).  A failed status or allocation inside ends the work
    // with the state reached; answers 0.
    int triangulateLoop(int* n, double* u, double* v, double* w, double* len, double* cosAngle, double* sinAngle,
                        int* ids, int* convex);
    // Progress test of the recursive decomposition: 132 when the loop of *n
    // points is too thin for its smallest size, or, deep enough in the
    // recursion, stopped changing or has sizes far below the element size;
    // else 0.  Never 132 at or below recursionLimit.
    int checkRecursionStall(int* n, const double* u, const double* v, const double* sizes);
    // Closing templates of the quadrilateral decomposition (region arrays
    // 1-based: point k at element k).  Five points: a triangle and a
    // quadrilateral cut where the corners come out best; 0 or the stall
    // code.  Six points: two quadrilaterals over the best diagonal or a fixed
    // pattern with new interior nodes; 0, 1 when a store fails, or the stall
    // or chord-test code.
    int meshFivePointRegion(const double* u, const double* v, const double* size, const double* cosAngle,
                            const double* sinAngle, const int* nodeId);
    int meshSixPointRegion(const double* u, const double* v, const double* size, const double* cosAngle,
                           const double* sinAngle, const int* nodeId);
    // Fills a region of *n points (1-based) shaped as four corners with one
    // long side, starting at point *start, with two rows of quadrilaterals
    // towards its apex; node sizes from the size polynomial (*degree, grid).
    // 1 when *n is odd or the strip could not be closed (nodes made so far
    // stay), else 0.
    int meshTaperedStrip(int* n, int* pattern, int* start, const double* u, const double* v, const int* nodeId,
                         int* degree, const double* grid);
    // 1 when a stored element has four nodes, else 0.
    int hasQuadElement() const;
    // Whether a neighbour of contour vertex k (0-based, n vertices) is the
    // end of a split line already recorded in pairs, close to vertex k.
    bool hasNearbySplitEnd(int n, const int* ids, int k, const double* x, const double* y, int pairCount,
                           const int* pairs) const;
    // One level of the contour split by visibility on this context: records
    // split lines as id pairs and recurses on the pieces.  Arrays 1-based
    // (vertex k at element k); *error carries the outcome (0 or a code).
    int mutSplitContourBasedOnVisibility(int* n, double* x, double* y, double* values, double* lengths,
                                         double* cosines, double* sines, int* ids, int cornerFallback,
                                         int* pairCount, int* pairs, int* error);
    void copyMeshOut(std::vector<Mesh2DNode>& nodeList, std::vector<Mesh2DElement>& elementList) const;
    // Appends nodes and elements to dest's (its nodeIndex untouched) and
    // copies the face's parameters and counters.
    void copyContextInto(Mesh2DContext* dest) const;
    void copyMeshTo(Mesh2DContext* dest) const { copyContextInto(dest); }
};

Mesh2DContext* initMesh2DContext(Mesh2DContext* context);
// Releases nodeIndex, nodes and elements; the hard-point arrays are left to
// clearMesh.
void freeMesh2DContext(Mesh2DContext* context);
// Zeroes the per-face fields; keeps nodes, elements and nodeIndex.
void resetMesh2DContext(Mesh2DContext* context);

// Appends the interior (tag 0) nodes with size 0; *status becomes 0.
void collectInteriorNodes2D(const std::vector<Mesh2DNode>& nodeList, std::vector<Mesh2DNode>& interior, int* status);
// Appends the source elements to target, ids shifted by target's element
// count; node k becomes map[k] (1-based) for k <= b, else k + a - b.
void appendElementsRenumbered2D(std::vector<Mesh2DElement>& target, const std::vector<Mesh2DElement>& source,
                                int a, int b, const int* map);
inline void appendElementsRenumbered(std::vector<Mesh2DElement>& target, const std::vector<Mesh2DElement>& source,
                                     int a, int b, const int* map)
{
    appendElementsRenumbered2D(target, source, a, b, map);
}

#endif
