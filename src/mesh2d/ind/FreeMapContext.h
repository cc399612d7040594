// The free-map quadrilateral kernel: its working record and every operation
// on it.  A caller fills a FreeMapContext with one closed boundary loop of a
// planar region (ids and parameter coordinates), optionally corners, an
// element size, the id of the first generated node and interior hard points;
// the kernel finds corners and side interval counts, meshes the region as a
// mapped grid (four- and three-sided regions, unequal sides, sub-region
// patterns) and leaves the generated nodes and elements in the record's
// result arrays.
//
// The record is plain data.  Every array is an SM_alloc block owned by the
// record; allocating into a field that is already set raises the integer
// -2, a failed allocation raises the general error 28.  The operations are
// free functions answering small integer codes (0 success).  A negative id
// in a result array stands for an existing node (its absolute value).
#ifndef QOR_FREE_MAP_CONTEXT_H
#define QOR_FREE_MAP_CONTEXT_H

#include "NodeMap2D.h"

class ITriangleMap;
struct Mesh2DContext;

// One inner line of a sub-region pattern: its node ids from one end to the
// other.
struct FreeMapPatternLine {
    int nodeCount = 0;
    int* nodeIds = nullptr;
};

struct FreeMapContext {
    int dimension = 0;    // coordinates per point: 2 (u, v) or 3 (u, v, w)
    int elementKind = 0;  // 4 quadrilaterals, 3 triangles
    int nodeCount = 0;    // result nodes
    int* nodeIds = nullptr;  // >= 0: node to create with that id; < 0: existing node
    int nextNodeId = 0;      // id of the first generated node
    double* nodeU = nullptr;
    double* nodeV = nullptr;
    double* nodeW = nullptr;  // dimension 3 only
    int elementCount = 0;
    int* elementNumbers = nullptr;  // 1-based, creation order
    int* elementNodes = nullptr;    // elementKind ids per element
    int* cornerOnGrid = nullptr;    // quadrilaterals: 4 per element
    int* cornerPosition = nullptr;  // quadrilaterals: 4 per element
    int cornerCount = 0;
    double elementSize = 0.0;  // 0 when not set
    // Boundary coordinates in loop order; room for twice the initial count.
    double* boundaryU = nullptr;
    double* boundaryV = nullptr;
    double* boundaryW = nullptr;
    int sideIntervals[4] = {};  // side k runs from corner k to corner k + 1
    int* nodeElements = nullptr;  // per generated node: count, up to 4 element indexes
    int boundaryCount = 0;        // the last node connects to the first
    int* boundaryIds = nullptr;
    double* savedBoundaryU = nullptr;
    double* savedBoundaryV = nullptr;
    // Map result block: mapFlag, mapReserved, intervalsM, intervalsN,
    // cornerIds[0..3], mapReservedTail[0..2].
    int mapFlag = 0;
    int mapReserved = 0;
    int intervalsM = 0;
    int intervalsN = 0;
    // Corner ids, corner 0 first.  Four in the mapped grid; up to six when
    // corners are kept for the patch step (entries 4 and 5 are 0 otherwise).
    int cornerIds[6] = {};
    int mapReservedTail[3] = {};
    double cornerPoints[12] = {};  // dimension doubles per given corner
    int hardPointCount = 0;
    int* hardPointIds = nullptr;  // > 0
    int* hardPointTags = nullptr;  // carried, not read
    double* hardPointUV = nullptr;  // two per point
    ITriangleMap* triangleMap = nullptr;  // borrowed, never freed
    int firstCornerRank = 0;  // three corners: rank of the corner given first; -1 unset
    int firstCornerNode = 0;  // its node id; -1 unset
    int quadResult = 0;       // 1: quadrilaterals made through sub-contexts or patterns
    int quadPatchSwitch = 0;  // 1 allows the patch answer; 2 while the patterns run
    // Pattern block of the sub-region patterns.
    int patternCorners[4] = {};  // four-block: p, q, r, s
    int shortCount = 0;
    int longCount = 0;
    int equalCount = 0;
    double shortChord = 0.0;
    double sideGap = 0.0;
    double rowHeight = 0.0;
    double innerLength = 0.0;
    double innerPointA[2] = {};
    double innerPointB[2] = {};
    int cutNodeG = 0;
    int centreNode = 0;
    int cutNodeH = 0;
    int blockCorners[4] = {};  // three-block: t0 .. t3
    int blockCountA = 0;
    int blockCountB = 0;
    int blockDelta = 0;
    FreeMapPatternLine patternLines[5] = {};
    int aspectCheck = 0;       // switch of the aspect-ratio diagonal check
    int dimpleMode = 0;        // 2: opposite sides may differ by 2; 1 once that was used
    int splitToTriangles = 0;  // 1: quadrilaterals are cut into triangles on transfer
    int patchModeSwitch = 0;
};

// Up to four sub-contexts of a split region and how many of them are used.
struct FreeMapSubContexts {
    int count = 0;
    FreeMapContext contexts[4];
};

// ---- The record --------------------------------------------------------

// Puts a new SM_alloc array of n entries (zero-filled) into the empty slot;
// n <= 0 leaves it empty.  An occupied slot raises the integer -2, a failed
// allocation the general error 28.
void freeMapAllocInts(int** slot, long long n);
// Enters a node in an id-keyed node map: id, tag, (u, v), no elements, no band.
void freeMapRegisterNode(NodeMap2D* map, int id, int tag, double u, double v);
void freeMapAllocDoubles(double** slot, long long n);

// Zero-fills the record, sets its defaults (dimension 2, four corners,
// mapFlag 1, no first corner) and, for n > 0, allocates the boundary arrays
// with room for 2n entries and copies the n ids.  0, or 1 when an
// allocation fails.  The record must not hold arrays.
int freeMapInitContext(int n, const int* ids, FreeMapContext* fmc);
// Frees every array and clears the pointers; hardPointCount 0, no triangle
// map.  Counts stay.
int freeMapReleaseContext(FreeMapContext* fmc);
// Zero-fills n records (no defaults).
int freeMapClearContexts(FreeMapContext* contexts, int n);
int freeMapSetMode(int kind, FreeMapContext* fmc);
int freeMapSetElementSize(double size, FreeMapContext* fmc);
int freeMapSetNextNodeId(int id, FreeMapContext* fmc);
// cornerCount = n; copies n * dimension doubles into cornerPoints.
int freeMapSetCorners(int n, const double* points, FreeMapContext* fmc);
// Copy boundaryCount values each.
int freeMapSetBoundaryUV(const double* u, const double* v, FreeMapContext* fmc);
int freeMapSetBoundaryUVW(const double* u, const double* v, const double* w, FreeMapContext* fmc);
// freeMapSetBoundaryUV, then one node record per boundary node (tag 7) into
// the map.  The int argument is not read.
int freeMapLoadBoundaryNodes(const double* u, const double* v, int unused, NodeMap2D* map, FreeMapContext* fmc);
int freeMapGetNodes(const FreeMapContext* fmc, int* count, int* ids, double* u, double* v);
int freeMapGetElements(const FreeMapContext* fmc, int* count, int* numbers, int* nodes);
// Rotates the n parallel entries (w may be null) to begin at the entry whose
// id is *leadingId; nothing unless that id occurs exactly once.
int freeMapRotateBoundary(int n, int* ids, double* u, double* v, double* w, const int* leadingId);
// Hard points of one meshing pass: the nearest of the first n result nodes
// is moved onto each hard point and takes its negated id (in ids and in
// nodeIds); the other nodes are numbered from nextNodeId.  0, or 1.
int freeMapSnapHardPoints(int n, int* ids, FreeMapContext* fmc);
// Hard points after sub-contexts were merged: as above over all result
// nodes, with the provisional ids renumbered in elementNodes too.  0, or 1.
int freeMapSnapHardPointsMerged(FreeMapContext* fmc);

// ---- Region entry ------------------------------------------------------

// Meshes the closed loop into the Mesh2DContext: 1 meshed, else 0.
// firstId must be the context's lastNodeId + 1; *errorFlag is set to 0.
int freeMapMeshRegion(Mesh2DContext* ctx, int n, const int* ids, const double* u, const double* v,
                      double elementSize, int kind, int firstId, int* errorFlag);
// Meshes the record into its result arrays: 0 failure, 1 meshed, 3 meshed
// by the patch step; a negative classification answer is passed through.
int freeMapMesh(FreeMapContext* fmc, int* nodeCount, int* elementCount);
// Copies the Mesh2DContext's interior hard points into the record.
void freeMapCopyHardPoints(const Mesh2DContext* ctx, FreeMapContext* fmc);

// ---- Result transfer and quality gate ----------------------------------

// Moves the record's result into the Mesh2DContext (gate only with a node
// map): 0, 1, 175, 176 or the storage error.
int qor_freemapmesher(Mesh2DContext* ctx, FreeMapContext* fmc, NodeMap2D* map, int nodeCount, int elementCount);
// 0 accept, 1 refuse; diagonal is set to (0, 2) and may take the choice for
// the worst quadrilateral.
int freeMapCheckQuality(Mesh2DContext* ctx, int shape, int nodeCount, const int* nodeIds, const double* u,
                        const double* v, int elementCount, const int* elementNodes, int diagonal[2],
                        NodeMap2D* map);
// Heights, edges and area of the element a, b, c, d (d <= 0: triangle).
// 0, or 1 when a node is missing from the map.  emin and emax may be null.
int freeMapElementMeasures(ITriangleMap* triangleMap, int a, int b, int c, int d, double* hmin, double* hmax,
                           double* emin, double* emax, double* area, const NodeMap2D* map);
// Sum of |90 - |angle|| over the four corners, in degrees; the worst angle
// goes to *worstAngle.  0 (worst 90) when a node is missing.
double freeMapQuadCornerDeviation(int orient, int a, int b, int c, int d, const NodeMap2D* map,
                                  double* worstAngle);
// (0, 2) or (1, 3): the diagonal to cut the quadrilateral along.
void freeMapChooseSplitDiagonal(int a, int b, int c, int d, const NodeMap2D* map, int diagonal[2]);

// ---- Unequal sides -----------------------------------------------------

// Refines the shorter sides, meshes the equalised region with triangles and
// collapses the extra points.  1 meshed, 0 not; *errorFlag set to 0 on
// entry, the code of a failed step on failure.
int freeMapUnequalSides(FreeMapContext* fmc, int* nodeCount, int* elementCount, int* errorFlag);
// n - 1 points evenly along the h-point polyline (nothing for n <= 1); ids
// continue the running count of extra points, which grows.
void freeMapResampleSide(FreeMapContext* fmc, int* extraCount, int h, const double* u, const double* v, int n,
                         int* newCount, int* newIds, double* newU, double* newV);

// ---- Sub-region patterns -----------------------------------------------

// 1 when a pattern meshed the region (quadResult then 1), else 0.
int freeMapMeshByPatterns(Mesh2DContext* ctx, FreeMapContext* fmc);
// 1 when a pattern applies; pair receives which.
int freeMapChoosePattern(FreeMapContext* fmc, int pair[2]);
// 1 meshed, 0 not; both empty the node map before returning.
int freeMapFourBlockPattern(NodeMap2D* map, Mesh2DContext* ctx, FreeMapContext* fmc);
int freeMapThreeBlockPattern(NodeMap2D* map, Mesh2DContext* ctx, FreeMapContext* fmc);
// Stores the map's nodes after the boundary ones in the Mesh2DContext; 0, or
// 1 when an id does not come out as in the map.
int freeMapCreatePatternNodes(const NodeMap2D* map, Mesh2DContext* ctx, FreeMapContext* fmc);
// Frame of the three-block pattern: block corners, counts, cut nodes and the
// centre node registered in the map.
void freeMapThreeBlockFrame(NodeMap2D* map, FreeMapContext* fmc);

// ---- Cell split rules --------------------------------------------------

// 1 when the cell P0..P3 is not strictly convex and counter-clockwise.
int freeMapCellDegenerate(const double u[4], const double v[4]);
// 0 no preference, 1 diagonal 1-3, 2 diagonal 0-2.
int freeMapChooseDiagonalByQuality(ITriangleMap* triangleMap, const double u[4], const double v[4]);
// 1 when diagonal 0-2 should give way to 1-3.
int freeMapCheckDiagonalAspect(const FreeMapContext* fmc, const double u[4], const double v[4]);

// ---- Transfinite interior grid -----------------------------------------

// Places the interior grid nodes from the boundary copies; *gridIds is a new
// SM_alloc array (caller frees).  0.
int freeMapInteriorGrid(int boundaryCount, int* ids, double* u, double* v, double* w, FreeMapContext* fmc,
                        int* placed, int** gridIds);
// The blended point at patch coordinates (s, t): corners C0..C3 and side
// points B0..B3, three doubles each.  Answers lastNodeId + 1.
int freeMapCoonsPoint(int dimension, double s, double t, const double corners[12], const double sides[12],
                      double* u, double* v, double* w, int lastNodeId, int* errorFlag);
// The outer ring of grid nodes in loop order; the ring arrays are new
// SM_alloc arrays (w only in 3-D), released by the caller.  0.
int freeMapInnerRing(FreeMapContext* fmc, const int* gridIds, int* ringLength, int** ringIds, double** ringU,
                     double** ringV, double** ringW);
// Elements of the grid cells inside the ring.  0, or 1 when a cell is refused.
int freeMapGridElements(FreeMapContext* fmc, const int* gridIds, int* count);

// ---- Boundary ring patterns --------------------------------------------

int freeMapRingElements(FreeMapContext* fmc, int ringLength, const int* ringIds, int* made, const double* ringU,
                        const double* ringV, const double* ringW);
int freeMapStripElements(FreeMapContext* fmc, int m, int n, int boundaryCount, const int* boundary, int kind,
                         int* announced);
int freeMapThinTriangleElements(FreeMapContext* fmc, int m, int n, int boundaryCount, const int* boundary,
                                int kind, int* announced);
int freeMapQuadRing(FreeMapContext* fmc, int m, int n, const int corners[4], int ringLength, const int* ringIds,
                    const int* boundary, int kind, int* announced, const double* ringU, const double* ringV);
int freeMapTriangleRing(FreeMapContext* fmc, int m, int n, const int* corners, int ringLength,
                        const int* ringIds, int boundaryCount, const int* boundary, int kind, int* made);

// ---- Meshing pass ------------------------------------------------------

// One mapped meshing pass over the record: 0 when it holds the finished
// nodes and elements, non-zero when the pass failed.
int freeMapMeshContext(FreeMapContext* fmc);
// Counts set to 0, one pass, then the record's counts added on success.
int freeMapRunPass(FreeMapContext* fmc, int* nodeCount, int* elementCount);

// ---- Three-sided split -------------------------------------------------

// Cuts a three-cornered region into three four-sided sub-contexts about a
// centre node.  0, 1 (cannot split) or -2 (the record holds result nodes).
int freeMapSplitTriangleRegion(FreeMapContext* fmc, const int corners[3], FreeMapContext* subs);

// ---- Classification ----------------------------------------------------

// 0 not handled, 1 mapped (sub-contexts possibly filled), 2 unequal sides,
// 3 patch step.  subs may be null; *errorFlag is set to 0.
int freeMapClassifyRegion(FreeMapContext* fmc, FreeMapSubContexts* subs, int* errorFlag);
// 1 when every given corner was found on the boundary.
int freeMapMatchCorners(FreeMapContext* fmc, int* idList, int* positionList, double tolerance2);
int freeMapMatchCornersExact(FreeMapContext* fmc, int* idList, int* positionList);
// 1 when three or four distinct corners were found by angle.
int freeMapDetectCorners(int n, const int* ids, int* cornerCount, int* idList, int* positionList, int strict,
                         const double* u, const double* v, int* outFlag);
// 1 when one of five corners could be dropped.
int freeMapDropFifthCorner(int n, const int* ids, int corners[5], int* outFlag);
// 1 when the four corners are near enough to right angles.
int freeMapCornersNearRight(int n, const int* ids, const int corners[4], const double* u, const double* v,
                            double limit);
// 1 when the four-cornered region is mappable within the tolerance (0 or 2).
int freeMapCountFourSides(FreeMapContext* fmc, int tolerance, const int corners[4]);
// Stores the corner ids and answers 1.
int freeMapKeepCorners(FreeMapContext* fmc, const int* corners);
// 1 when two of the three sides are equal.
int freeMapCountThreeSides(FreeMapContext* fmc, const int corners[3], FreeMapSubContexts* subs);

// ---- Patch step --------------------------------------------------------

// Meshes the record with the quadrilateral patch mesher; false where it
// cannot.
bool quadPatchMeshFreeMapRegion(FreeMapContext* fmc, int* nodeCount, int* elementCount);

#endif
