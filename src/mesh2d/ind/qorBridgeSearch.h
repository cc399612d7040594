// Bridge search of the loop joiner: for a loop to be joined, the pair of an
// outer-loop node and a node of the loop to connect by a straight cut.  The
// cut should be short, leave both loops at good angles for the element kind,
// cross no loop and, in a first pass, keep about one element size clear of
// other loops' edges.  Outer nodes are tried in growing rings of cells of a
// bucket grid laid over the outer loop.
#ifndef QOR_BRIDGE_SEARCH_H
#define QOR_BRIDGE_SEARCH_H

#include "qorJoinLoopRecords.h"

// The caller's preferred direction of long bridges.
struct BridgeDirection {
    int mode = 0;              // 1: bridges follow the direction
    double reserved = 0.0;     // not read by the joiner
    double dirU = 999999.0;    // 999999: no direction set
    double dirV = 0.0;
    double dirW = 0.0;         // not used
};

namespace qorLoopJoin {

// Code of a search that finds no bridge.
constexpr int kNoBridge = 13828;

// Bucket grid over the outer loop.
struct BridgeGrid {
    double minU = 0.0, minV = 0.0, maxU = 0.0, maxV = 0.0;
    double cellU = 1.0, cellV = 1.0;
    int cellsU = 1, cellsV = 1;
};

// State of one join run, shared by the joiner and the search.
struct BridgeParams {
    int elementKind = 0;  // 4 quadrilaterals, otherwise triangles
    int maxNodeId = 0;    // highest id in use; new nodes take the next ones
    double elementSize = 0.0;
    double diagonal = 0.0;  // of the outer loop's box before joining
    const BridgeDirection* direction = nullptr;
    int newNodeCount = 0;
    int newCapacity = 0;  // room in newU, newV, newSizes
    double* newU = nullptr;
    double* newV = nullptr;
    double* newSizes = nullptr;
    BridgeGrid grid;
    double (*sizeCallback)(double u, double v) = nullptr;
};

// Lays the grid over the list's first loop.
void setupBridgeGrid(const JoinLoopList* list, BridgeGrid* grid);

// The bridge between the outer loop and the loop (kind 1 or 2; a loop of
// another kind answers 0 without a result): 0 with the outer position, the
// inner position and the length, or 13828.  A kind-1 loop that runs along a
// line and back becomes kind 2.
int findBridge(const JoinLoopList* list, BridgeParams* params, const JoinLoop* outer, JoinLoop* loop,
               int* outerPos, int* innerPos, double* length);

// Cost and length of the bridge from node S of the loop to node f of the
// outer loop, given the two angles at S (unused for a single node) and the
// two at f, in degrees.
void bridgeCost(bool singleNode, double angleS1, double angleS2, double gamma, double delta,
                const BridgeParams* params, const JoinLoop* loop, int S, const JoinLoop* outer, int f, double* cost,
                double* length);

// Nonzero when the bridge from node S of the loop to node f of the outer
// loop is blocked by the tested loop; with useClearance the tested loop's
// edges must also keep about its element size away.
int bridgeBlockedByLoop(int S, const JoinLoop* loop, int f, const JoinLoop* outer, bool useClearance,
                        const JoinLoop* tested);

// Nonzero when the edge Q0-Q1 crosses the bridge P0-P1, or (r > 0) its first
// node lies within r of the bridge's line.
int segmentBlocksBridge(const double* p0, const double* p1, const double* q0, const double* q1, double r);

// X on or left of the line from A to B (differences of at most 1e-5 count
// as 0).
bool isLeftOfLine(const double* a, const double* b, const double* x);
// The point inside the corner of the loop at node k.
bool pointInCornerWedge(const double* point, const JoinLoop* loop, int k);
// Angle from a to b in degrees, signed by (a x b).axis; 0 for a null vector.
double signedAngleAbout(const double* a, const double* b, const double* axis);
// Length of a 3-vector, scaled against overflow; 0 when every component is
// at most 1e-5 in magnitude.
double robustVectorLength(const double* a);

}  // namespace qorLoopJoin

#endif
