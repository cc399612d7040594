// Loop records of the loop joiner: one record per boundary loop of a planar
// region (parallel per-node arrays with running statistics), the list that
// holds them, and the record operations, among them the splice that every
// join is built from.  Arrays come from SM_alloc and go back with SM_free;
// an array that cannot be had raises the general error 28.
#ifndef QOR_JOIN_LOOP_RECORDS_H
#define QOR_JOIN_LOOP_RECORDS_H

namespace qorLoopJoin {

// Start values of the statistics.
constexpr double kFarDistance2 = 1.7976931348623157e308;
constexpr double kBoxStart = 3.4028234663852886e38;
// nodeCount of a released record.
constexpr int kReleasedCount = -9999;

// Codes of the record operations.
constexpr int kRecordNotCreated = 6401;
constexpr int kSpliceFailed = 6402;

// One loop; every array holds nodeCount entries and belongs to the record.
struct JoinLoop {
    int kind = 3;  // 0 outer, 1 inner, 2 line loop, 3 retired
    int nodeCount = 0;
    int* nodeIds = nullptr;
    int* nodeFlags = nullptr;  // 1 where a bridge may end
    double meanSize = 0.0;
    double maxSize = 0.0;
    double* nodeU = nullptr;
    double* nodeV = nullptr;
    double* nodeZ = nullptr;
    double* nodeSizes = nullptr;
    double nearestDist2 = kFarDistance2;  // to the growing outer loop
    double minU = kBoxStart;
    double minV = kBoxStart;
    double maxU = -kBoxStart;
    double maxV = -kBoxStart;
    JoinLoop* next = nullptr;
};

// The loops of one join: the outer loop first, the others in input order.
struct JoinLoopList {
    int loopCount = 0;
    JoinLoop* first = nullptr;
    JoinLoop* lastJoined = nullptr;  // not owned
    JoinLoop* lastBridge = nullptr;  // owned: the interior nodes of the last bridge
};

// A record for n nodes (kind 3, zero-filled arrays, none for n = 0) into
// *out.  0, also for a null out; 6401 when the record cannot be had.
int createJoinLoop(int n, JoinLoop** out);
// A kind-1 copy of src with its statistics recomputed; 0, or -1.
int copyJoinLoop(const JoinLoop* src, JoinLoop** out);
// Releases *link and every record after it; *link becomes null.
void freeJoinLoopChain(JoinLoop** link);
// Releases the chain from first and the last bridge record.
void freeJoinLoopList(JoinLoopList* list);

// Replaces *array by one of needed entries holding its first used entries
// when used < needed.  Answers 0.
int growIntArray(int** array, int used, int needed);
int growDoubleArray(double** array, int used, int needed);
// Puts a new array of n entries into the empty slot: 0; n = 0 leaves it
// empty: 1.  An occupied slot raises the integer -2.
int allocIntArrayInto(int** slot, int n);
int allocDoubleArrayInto(double** slot, int n);

// Writes node i of a record under construction and folds it into the
// statistics (size sum, largest size, bounding box).
void setJoinLoopNode(JoinLoop* loop, int i, int id, int flag, double u, double v, double z, double size);
// Ends the construction: the size sum becomes the mean.
void finishJoinLoop(JoinLoop* loop);
// Recomputes the mean and largest size and the bounding box from the nodes.
void recomputeJoinLoopStatistics(JoinLoop* loop);

// Inserts the nodes of src, from node start on (backward: start, start-1,
// ..., cyclic), right after position pos of dst; the first node with the id
// of dst's node pos is skipped.  0, or 6402 when the arrays cannot grow or
// the result would not come out at the expected size (dst's nodes are then
// unchanged).  dst's statistics are not touched.
int spliceLoopNodes(const JoinLoop* src, int start, JoinLoop* dst, int pos, bool backward);

}  // namespace qorLoopJoin

#endif
