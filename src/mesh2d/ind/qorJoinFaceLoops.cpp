/*
 * Joins the holes of a face into its outer loop, so that one closed node loop remains.
 * joinFaceLoops checks the input, copies each loop into a record of a linked list and hands the
 * list to joinLoopsIntoOuter. That step first cuts up loops passing a node three times, then
 * repeats: pick the nearest loop, find a bridge, splice both into the outer record, which grows in
 * place. The list's last joined loop and last bridge carry over from one round to the next and
 * keep the distances current. Outputs are copied out only after every join has succeeded, except
 * the new-node arrays, which insertBridge fills as it goes.
 */
#include "qorJoinFaceLoops.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

#include "PointDistribution.h"
#include "SM_alloc.h"
#include "mutCountDistribution.h"
#include "mutPolygonOrientation.h"
#include "qorBridgeSearch.h"
#include "qorDebugWrappers.h"
#include "qorJoinLoopRecords.h"
#include "qorProgressMonitor.h"

using namespace qorLoopJoin;

namespace {

// Eleven samples make i / 10.0 in countBridgeNodes run from exactly 0 to exactly 1, so both bridge
// ends are sampled. Changing the count means changing that divisor too.
constexpr int kSamples = 11;

// The caller's input loops, as given.
struct InputLoops {
    int loopCount;
    // Exclusive end index of each loop in the node arrays. Loops of 4 and 3 nodes have the ends 4
    // and 7, so loop 1 covers nodes 4 to 6.
    const int* loopEnds;
    const int* nodeIds;
    const double* nodeU;
    const double* nodeV;
    const double* nodeSizes;

    int begin(int i) const { return i == 0 ? 0 : loopEnds[i - 1]; }
    int end(int i) const { return loopEnds[i]; }
    // Coordinate and size arrays may be null; their values then read as 0.
    double u(int k) const { return nodeU ? nodeU[k] : 0.0; }
    double v(int k) const { return nodeV ? nodeV[k] : 0.0; }
    double size(int k) const { return nodeSizes ? nodeSizes[k] : 0.0; }
};

// Releases the list however the join ends.
struct ListGuard {
    JoinLoopList* list;
    ~ListGuard() { freeJoinLoopList(list); }
};

// Releases a loop record however the step ends (unless taken).
struct RecordGuard {
    // Setting this to null passes ownership on. Otherwise the destructor frees the whole chain
    // hanging on the record, not just the first one.
    JoinLoop* loop = nullptr;
    ~RecordGuard() { freeJoinLoopChain(&loop); }
};

void displayJoinLoop(const JoinLoop* loop)
{
    if (!qorDebugDisplayFlag() || loop == nullptr || loop->nodeCount <= 0)
        return;
    qorProgressMonitor* monitor = qorProgressMonitor::getInstance();
    if (monitor != nullptr && monitor->getCurrentTask() == 5 && !qorDisplaySwitchOn())
        return;
    if (qorDebugAsk("Display Loop ?", 0) != 6)
        return;
    // Running out of memory while drawing only skips the picture; the join itself goes on.
    try {
        const int n = loop->nodeCount;
        std::vector<int> ids(loop->nodeIds, loop->nodeIds + n);
        std::vector<double> points(2 * static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) {
            points[2 * static_cast<size_t>(i)] = loop->nodeU[i];
            points[2 * static_cast<size_t>(i) + 1] = loop->nodeV[i];
        }
        qorDebugDrawPolyline(-1, -1, n, ids.data(), points.data(), 0);
    } catch (const std::bad_alloc&) {
        return;
    }
    qorDebugAsk("Loop Displayed, Press any key to continue.", 0);
}

// The id that the loop passes three times or more (the smallest), or 0.
int findTripleVisitedNode(const JoinLoop* loop)
{
    std::vector<int> ids(loop->nodeIds, loop->nodeIds + std::max(loop->nodeCount, 0));
    std::sort(ids.begin(), ids.end());
    // After sorting, equal ids are neighbours, so three passes show as equal entries at i and i +
    // 2, and the first hit is the smallest id. The test adds 2 to i because subtracting from an
    // unsigned size below 2 would wrap around.
    for (size_t i = 0; i + 2 < ids.size(); ++i)
        if (ids[i] == ids[i + 2])
            return ids[i];
    return 0;
}

// A kind-1 record of the loop's nodes from..to-1 (cyclic ranges given as two
// pieces), with its statistics.
JoinLoop* pieceOf(const JoinLoop* loop, int from1, int to1, int from2, int to2)
{
    JoinLoop* piece = nullptr;
    const int count = (to1 - from1) + (to2 - from2);
    if (createJoinLoop(count, &piece) != 0)
        return nullptr;
    int w = 0;
    for (int range = 0; range < 2; ++range) {
        const int from = range == 0 ? from1 : from2, to = range == 0 ? to1 : to2;
        for (int i = from; i < to; ++i)
            setJoinLoopNode(piece, w++, loop->nodeIds[i], loop->nodeFlags[i], loop->nodeU[i], loop->nodeV[i],
                            loop->nodeZ[i], loop->nodeSizes[i]);
    }
    // The statistics come from the stored nodes, so this has to follow the last setJoinLoopNode.
    finishJoinLoop(piece);
    // A piece starts as kind 1 whatever the kind of the loop it was cut from.
    piece->kind = 1;
    return piece;
}

// Splits the loop at every pass through id into pieces that each pass once,
// chained in order into *chain.  0, or -1.
int splitLoopAtNode(const JoinLoop* loop, int id, JoinLoop** chain)
{
    // Positions of the passes through id. The id must occur in the loop, since front() and back()
    // are read below; the caller gets it from findTripleVisitedNode.
    std::vector<int> at;
    for (int i = 0; i < loop->nodeCount; ++i)
        if (loop->nodeIds[i] == id)
            at.push_back(i);
    // Piece 0: nodes 0..o1 and those after the last pass; piece h: oh up to
    // the node before o(h+1).
    const int n = loop->nodeCount;
    // For A B X C X D X E the passes are at 2, 4 and 6. Piece 0 is A B X plus E, piece 1 is X C
    // and piece 2 is X D: every node lands in exactly one piece, and X is in each of them once.
    JoinLoop** tail = chain;
    for (size_t h = 0; h < at.size(); ++h) {
        JoinLoop* piece = h == 0 ? pieceOf(loop, 0, at.front() + 1, at.back() + 1, n)
                                 : pieceOf(loop, at[h - 1], at[h], 0, 0);
        // Pieces made so far already hang on *chain, so the caller's guard frees them.
        if (piece == nullptr)
            return -1;
        *tail = piece;
        tail = &piece->next;
    }
    return 0;
}

// Appends to *tail the pieces of the loop that pass no node three times.
int splitLoopRecursively(const JoinLoop* loop, JoinLoop*** tail, int* pieces)
{
    // The recursion ends because a split leaves the chosen id with one pass per piece and gives no
    // other id more passes than it had.
    const int id = findTripleVisitedNode(loop);
    if (id == 0) {
        JoinLoop* copy = nullptr;
        // The loop may belong to a chain that the calling level frees on return, so the result
        // needs a copy of its own.
        if (copyJoinLoop(loop, &copy) != 0)
            return -1;
        **tail = copy;
        *tail = &copy->next;
        ++*pieces;
        return 0;
    }
    RecordGuard split;
    if (splitLoopAtNode(loop, id, &split.loop) != 0)
        return -1;
    for (const JoinLoop* piece = split.loop; piece != nullptr; piece = piece->next)
        if (splitLoopRecursively(piece, tail, pieces) != 0)
            return -1;
    return 0;
}

// Replaces every loop after the outer loop that passes a node three times or
// more by its simpler pieces.  0, or -1.
int splitMultiVisitedLoops(JoinLoopList* list)
{
    // Points at the link leading to the current loop, so a replacement can be hooked in without
    // tracking the previous record. Starting behind the first record leaves the outer loop whole.
    JoinLoop** link = &list->first->next;
    while (*link != nullptr) {
        JoinLoop* loop = *link;
        if (findTripleVisitedNode(loop) == 0) {
            link = &loop->next;
            continue;
        }
        RecordGuard chain;
        JoinLoop** tail = &chain.loop;
        int pieces = 0;
        // On failure the list still holds the original loop, and the guard frees the pieces built
        // so far.
        if (splitLoopRecursively(loop, &tail, &pieces) != 0)
            return -1;
        *tail = loop->next;
        *link = chain.loop;
        // The list owns the pieces now; without this the guard would free them at the end of the
        // block.
        chain.loop = nullptr;
        // One loop becomes several: three pieces raise the count by 2. joinLoopsIntoOuter takes
        // its number of joins from this count, so it must stay exact.
        list->loopCount += pieces - 1;
        // Cut off the rest of the list first, because the release below follows the next links.
        loop->next = nullptr;
        freeJoinLoopChain(&loop);
        link = tail;
    }
    return 0;
}

// Smallest squared distance between nodes of the two loops; edges passing closer than their end
// nodes are not seen. If either loop is empty the result is kFarDistance2.
double smallestDistance2(const JoinLoop* a, const JoinLoop* b)
{
    double best = kFarDistance2;
    for (int i = 0; i < a->nodeCount; ++i) {
        qorDebugAbortPoll();
        for (int j = 0; j < b->nodeCount; ++j) {
            const double du = a->nodeU[i] - b->nodeU[j], dv = a->nodeV[i] - b->nodeV[j];
            best = std::min(best, du * du + dv * dv);
        }
    }
    return best;
}

// Cheap test that spares the full node-by-node measurement. A gap is negative where the boxes
// overlap. With U ranges 0 to 2 and 5 to 6 the gap is 3, so for a reach of 2 no pair of nodes can
// be near enough.
bool boxesWithin(const JoinLoop* a, const JoinLoop* b, double reach)
{
    const double gapU = std::max(a->minU - b->maxU, b->minU - a->maxU);
    const double gapV = std::max(a->minV - b->maxV, b->minV - a->maxV);
    return gapU <= reach && gapV <= reach;
}

// The live loop nearest the growing outer loop; distances are lowered by
// what was joined last instead of being measured anew.
JoinLoop* pickNearestLoop(JoinLoopList* list)
{
    int live = 0;
    JoinLoop* only = nullptr;
    for (JoinLoop* loop = list->first->next; loop != nullptr; loop = loop->next)
        if (loop->kind == 1 || loop->kind == 2) {
            ++live;
            only = loop;
        }
    JoinLoop* chosen = nullptr;
    // A single remaining loop is taken without measuring, as there is nothing to compare it with.
    if (live == 1) {
        chosen = only;
    } else if (live > 1) {
        for (JoinLoop* loop = list->first->next; loop != nullptr; loop = loop->next) {
            if (loop->kind != 1 && loop->kind != 2)
                continue;
            // The outer loop has grown only by the last joined loop and its bridge, so measuring
            // against these two keeps the stored minimum valid for the whole outer loop. The box
            // test skips them when they cannot lower it.
            if (list->lastJoined != nullptr) {
                if (boxesWithin(loop, list->lastJoined, std::sqrt(loop->nearestDist2)))
                    loop->nearestDist2 = std::min(loop->nearestDist2, smallestDistance2(loop, list->lastJoined));
                if (list->lastBridge != nullptr &&
                    boxesWithin(loop, list->lastBridge, std::sqrt(loop->nearestDist2)))
                    loop->nearestDist2 = std::min(loop->nearestDist2, smallestDistance2(loop, list->lastBridge));
            } else {
                // The first pick has no earlier distance to build on and measures against the
                // whole outer loop.
                loop->nearestDist2 = smallestDistance2(loop, list->first);
            }
            // The strict comparison gives ties to the loop that comes first in the list.
            if (chosen == nullptr || loop->nearestDist2 < chosen->nearestDist2)
                chosen = loop;
        }
    }
    if (chosen != nullptr)
        list->lastJoined = chosen;
    // The bridge has been measured by now. Dropping it also keeps it from being measured again
    // when the next join adds no bridge nodes.
    freeJoinLoopChain(&list->lastBridge);
    return chosen;
}

struct BridgeSamples {
    double t[kSamples];
    double s[kSamples];
};

// Interior nodes of the bridge from outer node f to node S, from the size
// samples along it.
int countBridgeNodes(const BridgeParams* params, const JoinLoop* outer, int f, const JoinLoop* loop, int S,
                     BridgeSamples* samples)
{
    const double fu = outer->nodeU[f], fv = outer->nodeV[f], fs = outer->nodeSizes[f];
    const double su = loop->nodeU[S], sv = loop->nodeV[S], ss = loop->nodeSizes[S];
    double length = 0.0;
    double lastU = fu, lastV = fv;
    for (int i = 0; i < kSamples; ++i) {
        const double t = i / 10.0;
        const double u = fu + t * (su - fu), v = fv + t * (sv - fv);
        double size = params->sizeCallback != nullptr ? params->sizeCallback(u, v) : 0.0;
        // Written as a negation so that NaN is caught as well as zero and negative sizes. The
        // fallback is linear between the end sizes: sizes 2 and 4 give 3 at t = 0.5.
        if (!(size > 0.0))
            size = (1.0 - t) * fs + t * ss;
        samples->t[i] = t;
        samples->s[i] = size;
        length += std::hypot(u - lastU, v - lastV);
        lastU = u;
        lastV = v;
    }
    double realCount = 0.0;
    // A negative count is treated as no interior nodes, which gives a bridge that is one straight
    // edge.
    return std::max(countGradedIntervals(kSamples, samples->t, samples->s, length, &realCount), 0);
}

void copyNodeInto(const JoinLoop* from, int i, JoinLoop* to)
{
    to->nodeIds[0] = from->nodeIds[i];
    to->nodeFlags[0] = from->nodeFlags[i];
    to->nodeU[0] = from->nodeU[i];
    to->nodeV[0] = from->nodeV[i];
    to->nodeZ[0] = from->nodeZ[i];
    to->nodeSizes[0] = from->nodeSizes[i];
}

// Splices src after position *at of the outer loop; *at moves to the last
// node inserted.  The splice's code.
int spliceAfter(const JoinLoop* src, int start, JoinLoop* outer, int* at, bool backward)
{
    // The advance is taken from the growth of the outer loop: four nodes spliced in after position
    // 3 move *at to 7. On failure *at stays where it was.
    const int before = outer->nodeCount;
    const int rc = spliceLoopNodes(src, start, outer, *at, backward);
    if (rc == 0)
        *at += outer->nodeCount - before;
    return rc;
}

// Joins the loop into the outer loop through a bridge from outer node f to
// node S: outer up to f, the bridge, the loop backward from S, S again, the
// bridge back, f again.  0 with the position of the bridge's inner end, or -1.
int insertBridge(JoinLoopList* list, BridgeParams* params, JoinLoop* loop, int S, JoinLoop* outer, int f,
                 int* innerPos)
{
    const int I = loop->nodeIds[S];
    const int O = outer->nodeIds[f];
    BridgeSamples samples;
    // If both ends carry the same id the loops already touch, so the bridge gets no nodes and the
    // samples stay unset.
    const int k = I == O ? 0 : countBridgeNodes(params, outer, f, loop, S, &samples);
    const bool writesNew = params->newU != nullptr || params->newV != nullptr || params->newSizes != nullptr;
    // Checked before any array is written, because the nodes of this bridge go straight into the
    // caller's arrays below.
    if (writesNew && k > params->newCapacity - params->newNodeCount)
        return -1;

    RecordGuard bridge;
    if (createJoinLoop(k, &bridge.loop) != 0)
        return -1;
    RecordGuard scratch;
    if (createJoinLoop(1, &scratch.loop) != 0)
        return -1;

    if (k >= 1) {
        std::vector<double> p(static_cast<size_t>(k));
        int status = 0;
        const int knots = kSamples;
        // Turns the size samples into k parameters in p, which are used below as fractions of the
        // way from f to S.
        minimizeObjective(&k, p.data(), mutCosineInterpolate, mutCosineInterpolateSlope, &knots, samples.t,
                          samples.s, &status);
        if (status != 0)
            return -1;
        // The bridge nodes, at their parameters on the line from f to S.
        const int two = 2;
        const double endT[2] = {0.0, 1.0};
        const double endS[2] = {outer->nodeSizes[f], loop->nodeSizes[S]};
        const double fu = outer->nodeU[f], fv = outer->nodeV[f];
        const double du = loop->nodeU[S] - fu, dv = loop->nodeV[S] - fv;
        for (int j = 0; j < k; ++j) {
            const double u = fu + p[static_cast<size_t>(j)] * du;
            const double v = fv + p[static_cast<size_t>(j)] * dv;
            const double size = mutCosineInterpolate(&knots, samples.t, samples.s, &p[static_cast<size_t>(j)]);
            // Ids continue from the highest one in use: with maxNodeId 20 and three nodes they are
            // 21, 22 and 23.
            setJoinLoopNode(bridge.loop, j, params->maxNodeId + 1 + j, 1, u, v, 0.0, size);
            const int at = params->newNodeCount + j;
            if (params->newU != nullptr)
                params->newU[at] = u;
            if (params->newV != nullptr)
                params->newV[at] = v;
            // The caller's size is interpolated between the two end sizes only, whereas the node
            // in the loop takes its size from all samples, so the two values can differ.
            if (params->newSizes != nullptr)
                params->newSizes[at] = mutCosineInterpolate(&two, endT, endS, &p[static_cast<size_t>(j)]);
        }
        finishJoinLoop(bridge.loop);
    }

    // Every splice goes in behind the previous one, so their order is the order of the path. With
    // f = 2, two bridge nodes and a loop of four nodes, the bridge takes 3 and 4, the loop 5 to 8,
    // S again 9, the way back 10 and 11, and f again 12; the inner end is at 5.
    int at = f;
    if (k > 0 && spliceAfter(bridge.loop, 0, outer, &at, false) != 0)
        return -1;
    *innerPos = I != O ? f + k + 1 : f + k;
    if (spliceAfter(loop, S, outer, &at, true) != 0)
        return -1;
    // A single-node loop has no way round to close; repeating S would put it twice in a row.
    if (loop->nodeCount > 1) {
        copyNodeInto(loop, S, scratch.loop);
        if (spliceAfter(scratch.loop, 0, outer, &at, false) != 0)
            return -1;
    }
    if (k > 0 && spliceAfter(bridge.loop, k - 1, outer, &at, true) != 0)
        return -1;
    // All insertions so far lie behind f, so this index still names the same node, and the scratch
    // record can be reused.
    copyNodeInto(outer, f, scratch.loop);
    if (spliceAfter(scratch.loop, 0, outer, &at, false) != 0)
        return -1;

    // Raised only once every splice has succeeded, so a failed join leaves both counters as they
    // were.
    params->newNodeCount += k;
    params->maxNodeId += k;
    // Takes the loop out of pickNearestLoop's choice. Its record stays in the list because
    // lastJoined still points to it for the next measurement.
    loop->kind = 3;
    if (k > 0) {
        // Loops still to join measure their distance to the new bridge too.
        freeJoinLoopChain(&list->lastBridge);
        // The list takes the bridge over from the guard; pickNearestLoop frees it after use.
        list->lastBridge = bridge.loop;
        bridge.loop = nullptr;
    }
    return 0;
}

// Joins every loop into the outer loop, nearest first.  pairs receives the
// positions of the two ends of each bridge between different ids.  0; 6401
// without a list; 2 when a loop cannot be split, picked or joined.
int joinLoopsIntoOuter(JoinLoopList* list, BridgeParams* params, int* newMax, std::vector<int>* pairs)
{
    if (list == nullptr || list->first == nullptr)
        return kRecordNotCreated;
    *newMax = params->maxNodeId;
    if (list->loopCount <= 1)
        return 0;
    // Has to come before the joins are counted, since it changes loopCount.
    if (splitMultiVisitedLoops(list) != 0)
        return 2;
    // The grid is laid once, over the outer loop as it is before any join.
    setupBridgeGrid(list, &params->grid);
    JoinLoop* outer = list->first;
    for (int joins = list->loopCount - 1; joins > 0; --joins) {
        qorDebugAbortPoll();
        JoinLoop* loop = pickNearestLoop(list);
        if (loop == nullptr)
            return 2;
        qorDebugUpdateDisplay();
        displayJoinLoop(outer);
        displayJoinLoop(loop);
        int p = 0, q = 0;
        double length = 0.0;
        if (findBridge(list, params, outer, loop, &p, &q, &length) != 0)
            return 2;
        const bool distinct = outer->nodeIds[p] != loop->nodeIds[q];
        const int before = outer->nodeCount;
        int inner = 0;
        if (insertBridge(list, params, loop, q, outer, p, &inner) != 0)
            return 2;
        const int added = outer->nodeCount - before;
        // Recorded positions behind p move with the insertion, while p itself and those before it
        // stay. With p = 2 and 10 nodes added, 7 becomes 17. The new pair is appended afterwards
        // because it is already given in the new numbering.
        for (int& position : *pairs)
            if (position > p)
                position += added;
        if (distinct) {
            pairs->push_back(p);
            pairs->push_back(inner);
        }
    }
    *newMax = params->maxNodeId;
    return 0;
}

// A null target means the caller does not want this array.
void copyInto(int* to, const int* from, int n)
{
    if (to != nullptr)
        std::copy(from, from + n, to);
}

void copyInto(double* to, const double* from, int n)
{
    if (to != nullptr)
        std::copy(from, from + n, to);
}

// Hands the input loops back: loop 0 as given, the others reversed (the way
// the joined loop runs them).
void saveInputLoops(SavedLoop* saved, const InputLoops& in)
{
    for (int i = 0; i < in.loopCount; ++i) {
        SavedLoop& record = saved[i];
        const int count = in.end(i) - in.begin(i);
        // Arrays left from an earlier call are released first, so the caller's records must be
        // initialised before they are passed in.
        SM_free(record.nodeIds);
        SM_free(record.nodeU);
        SM_free(record.nodeV);
        SM_free(record.nodeSizes);
        record = SavedLoop();
        record.count = count;
        if (count <= 0)
            continue;
        allocIntArrayInto(&record.nodeIds, count);
        allocDoubleArrayInto(&record.nodeU, count);
        allocDoubleArrayInto(&record.nodeV, count);
        allocDoubleArrayInto(&record.nodeSizes, count);
        for (int j = 0; j < count; ++j) {
            // For a hole at positions 4 to 6, begin is 4 and end is 7, so j = 0, 1, 2 reads 6, 5,
            // 4.
            const int k = i == 0 ? in.begin(i) + j : in.end(i) - 1 - j;
            record.nodeIds[j] = in.nodeIds[k];
            record.nodeU[j] = in.u(k);
            record.nodeV[j] = in.v(k);
            record.nodeSizes[j] = in.size(k);
        }
    }
}

// The ends must start at 0 or more and never decrease, which keeps every node count from being
// negative. Equal neighbouring ends are accepted and describe an empty loop.
bool validInput(int loopCount, const int* loopEnds, const int* nodeIds)
{
    if (loopCount < 1 || loopEnds == nullptr || nodeIds == nullptr)
        return false;
    int last = 0;
    for (int i = 0; i < loopCount; ++i) {
        if (loopEnds[i] < last)
            return false;
        last = loopEnds[i];
    }
    return true;
}

}  // namespace

// The return value is 0 on every path; failure shows only as 1 in *status. The output counts are
// cleared before the input is checked, so a failed call leaves them at 0. On success the new ids
// directly follow the highest id in use.
int joinFaceLoops(const JoinRequest* request, int loopCount, const int* loopEnds, const int* nodeIds,
                  const double* nodeU, const double* nodeV, void* /*spare*/, const double* nodeSizes, int* maxNodeId,
                  int outCapacity, int* outCount, int* outIds, double* outU, double* outV, double* outSizes,
                  int newCapacity, int* newCount, int* newIds, int positionCapacity, int* positionCount, int* positions,
                  double* newU, double* newV, double* newSizes, SavedLoop* savedLoops, int* status)
{
    int ignoredStatus = 0;
    if (status == nullptr)
        status = &ignoredStatus;
    *status = 0;
    if (outCount != nullptr)
        *outCount = 0;
    if (newCount != nullptr)
        *newCount = 0;
    if (positionCount != nullptr)
        *positionCount = 0;
    if (!validInput(loopCount, loopEnds, nodeIds)) {
        *status = 1;
        return 0;
    }
    const JoinRequest defaults;
    const JoinRequest& req = request != nullptr ? *request : defaults;
    const InputLoops in{loopCount, loopEnds, nodeIds, nodeU, nodeV, nodeSizes};
    const int N = loopEnds[loopCount - 1];
    const bool writesOut = outIds != nullptr || outU != nullptr || outV != nullptr || outSizes != nullptr;

    // A lone loop needs no bridge and is only oriented. This is done on copies because the input
    // arrays are const, and *maxNodeId stays unchanged.
    if (loopCount == 1) {
        if (writesOut && N > outCapacity) {
            *status = 1;
            return 0;
        }
        std::vector<int> ids(nodeIds, nodeIds + N);
        std::vector<double> u(static_cast<size_t>(N)), v(static_cast<size_t>(N)), sizes(static_cast<size_t>(N));
        for (int k = 0; k < N; ++k) {
            u[static_cast<size_t>(k)] = in.u(k);
            v[static_cast<size_t>(k)] = in.v(k);
            sizes[static_cast<size_t>(k)] = in.size(k);
        }
        mutOrientPolygonCCW(N, ids.data(), u.data(), v.data(), sizes.data());
        copyInto(outIds, ids.data(), N);
        copyInto(outU, u.data(), N);
        copyInto(outV, v.data(), N);
        copyInto(outSizes, sizes.data(), N);
        if (outCount != nullptr)
            *outCount = N;
        // The saved loop is the oriented one here, unlike the joined case, where loop 0 is saved
        // as given.
        if (savedLoops != nullptr) {
            SavedLoop& record = savedLoops[0];
            record.count = N;
            allocIntArrayInto(&record.nodeIds, N);
            allocDoubleArrayInto(&record.nodeU, N);
            allocDoubleArrayInto(&record.nodeV, N);
            allocDoubleArrayInto(&record.nodeSizes, N);
            copyInto(record.nodeIds, ids.data(), N);
            copyInto(record.nodeU, u.data(), N);
            copyInto(record.nodeV, v.data(), N);
            copyInto(record.nodeSizes, sizes.data(), N);
        }
        return 0;
    }

    int maxId = maxNodeId != nullptr ? *maxNodeId : 0;
    // Without a given maximum the largest input id is used, so that ids of bridge nodes cannot
    // clash with existing ones.
    if (maxId == 0)
        maxId = N > 0 ? *std::max_element(nodeIds, nodeIds + N) : 0;

    JoinLoopList list;
    // Frees all records on every return below, including those built before a failure in the loop.
    ListGuard guard{&list};
    list.loopCount = loopCount;
    JoinLoop** tail = &list.first;
    for (int i = 0; i < loopCount; ++i) {
        JoinLoop* loop = nullptr;
        const int begin = in.begin(i);
        if (createJoinLoop(in.end(i) - begin, &loop) != 0) {
            *status = 1;
            return 0;
        }
        *tail = loop;
        tail = &loop->next;
        // With lineLoopStart 3 and five loops, loop 0 is the outer one (kind 0), loops 1 and 2 are
        // kind 1, and loops 3 and 4 are kind 2.
        loop->kind = i == 0 ? 0 : (i < req.lineLoopStart ? 1 : 2);
        for (int k = begin; k < in.end(i); ++k)
            setJoinLoopNode(loop, k - begin, nodeIds[k], 1, in.u(k), in.v(k), 0.0, in.size(k));
        finishJoinLoop(loop);
    }

    JoinLoop* outer = list.first;
    BridgeParams params;
    params.elementKind = req.elementKind;
    params.maxNodeId = maxId;
    params.elementSize = req.elementSize;
    // Taken before joining starts; an outer loop without nodes gives 0 rather than a value from an
    // unset box.
    params.diagonal = outer->nodeCount > 0 ? std::hypot(outer->maxU - outer->minU, outer->maxV - outer->minV) : 0.0;
    params.direction = req.direction;
    params.newCapacity = newCapacity;
    params.newU = newU;
    params.newV = newV;
    params.newSizes = newSizes;
    params.sizeCallback = req.sizeCallback;

    int newMax = maxId;
    std::vector<int> pairs;
    if (joinLoopsIntoOuter(&list, &params, &newMax, &pairs) != 0) {
        *status = 1;
        return 0;
    }

    // Nothing is written past the caller's arrays: a join that needs more
    // room fails as a whole.
    const int count = outer->nodeCount;
    const int added = newMax - maxId;
    // Room for newU, newV and newSizes was already checked bridge by bridge in insertBridge;
    // newIds is written only below, so it is checked here.
    if ((writesOut && count > outCapacity) || (newIds != nullptr && added > newCapacity) ||
        (positions != nullptr && static_cast<int>(pairs.size()) > positionCapacity)) {
        *status = 1;
        return 0;
    }
    mutOrientPolygonCCW(count, outer->nodeIds, outer->nodeU, outer->nodeV, outer->nodeSizes);
    copyInto(outIds, outer->nodeIds, count);
    copyInto(outU, outer->nodeU, count);
    copyInto(outV, outer->nodeV, count);
    copyInto(outSizes, outer->nodeSizes, count);
    if (outCount != nullptr)
        *outCount = count;
    if (newCount != nullptr)
        *newCount = added;
    for (int k = 0; newIds != nullptr && k < added; ++k)
        newIds[k] = maxId + 1 + k;
    if (maxNodeId != nullptr)
        *maxNodeId = newMax;
    // Counts entries, not bridges: each bridge between different ids adds two, the outer end first
    // and then the inner end.
    if (positionCount != nullptr) {
        *positionCount = static_cast<int>(pairs.size());
        if (positions != nullptr)
            std::copy(pairs.begin(), pairs.end(), positions);
    }
    // Saved from the caller's input, since the records in the list may have been split and the
    // outer one has grown.
    if (savedLoops != nullptr)
        saveInputLoops(savedLoops, in);
    return 0;
}
