#include "qorBridgeSearch.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <utility>
#include <vector>

#include "PlanarIntHelpers.h"
#include "PointDistribution.h"
#include "mutAngles.h"
#include "qorDebugWrappers.h"

namespace qorLoopJoin {

namespace {

constexpr double kEps23 = 1.1920928955078125e-07;
constexpr double kDegreesPerRadian = 57.2957795130823;
constexpr double kRadiansPerDegree = 0.01745;
constexpr double kNoCost = 1000000.0;
constexpr double kAxisZ[3] = {0.0, 0.0, 1.0};

// Angle from a to b counter-clockwise in the plane, in [0, 360).
double planeAngle(const double* a, const double* b)
{
    const double angle = signedAngleAbout(a, b, kAxisZ);
    return angle < 0.0 ? angle + 360.0 : angle;
}

void nodeVector(const JoinLoop* loop, int from, int to, double* out)
{
    out[0] = loop->nodeU[to] - loop->nodeU[from];
    out[1] = loop->nodeV[to] - loop->nodeV[from];
    out[2] = 0.0;
}

// A point's cell index along one axis; points outside the grid count as one
// cell beyond its edge.
int cellIndex(double x, double origin, double cell, int cells)
{
    const double at = std::ceil((x - origin) / cell);
    // A coordinate that is not a number lies in no cell of the grid.
    if (std::isnan(at))
        return -1;
    return static_cast<int>(std::clamp(at, -1.0, static_cast<double>(cells) + 1.0));
}

// The outer nodes grouped by cell: positions ascending within each cell.
struct CellRun {
    int cu, cv;
    int begin, end;  // range in the position list
};

// One candidate bridge per outer node id.  slot maps the first outer
// position of an id to the candidate's index (-1 when none).
struct Candidate {
    int canon;  // first outer position with the candidate's id
    int outerPos;
    double cost;
    double length;
    bool visible;
};

struct CandidateStore {
    std::vector<Candidate> items;
    std::vector<int> slot;

    void clear()
    {
        for (const Candidate& c : items)
            slot[static_cast<size_t>(c.canon)] = -1;
        items.clear();
    }
    void remove(size_t i)
    {
        slot[static_cast<size_t>(items[i].canon)] = -1;
        if (i + 1 != items.size()) {
            items[i] = items.back();
            slot[static_cast<size_t>(items[i].canon)] = static_cast<int>(i);
        }
        items.pop_back();
    }
};

// The box of a run of kBlockSegments consecutive edges of a loop (edge k
// runs from node k to node k + 1).  A bridge box more than the blocking
// test's gap away from it on one axis is that far from every edge of the
// run, so the run holds no blocking edge.  A run with a coordinate that is
// not a number gets an unbounded box.
constexpr int kBlockSegments = 32;

struct SegmentBlock {
    double minU, minV, maxU, maxV;
};

std::vector<SegmentBlock> segmentBlocks(const JoinLoop* tested)
{
    const int n = tested->nodeCount;
    std::vector<SegmentBlock> blocks(static_cast<size_t>((n + kBlockSegments - 1) / kBlockSegments));
    for (size_t b = 0; b < blocks.size(); ++b) {
        SegmentBlock box = {HUGE_VAL, HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
        bool finite = true;
        const int first = static_cast<int>(b) * kBlockSegments;
        const int last = std::min(n, first + kBlockSegments);
        for (int k = first; k <= last; ++k) {
            const int i = k % n;
            const double u = tested->nodeU[i], v = tested->nodeV[i];
            finite = finite && std::isfinite(u) && std::isfinite(v);
            box.minU = std::min(box.minU, u);
            box.minV = std::min(box.minV, v);
            box.maxU = std::max(box.maxU, u);
            box.maxV = std::max(box.maxV, v);
        }
        if (!finite)
            box = {-HUGE_VAL, -HUGE_VAL, HUGE_VAL, HUGE_VAL};
        blocks[b] = box;
    }
    return blocks;
}

// The search's view of one bridge request.  The loops do not change during
// the search: the edge-run boxes of a loop are made the first time it is
// walked.
struct SearchState {
    const JoinLoopList* list;
    const JoinLoop* outer;
    const JoinLoop* loop;
    bool useClearance;
    mutable std::vector<std::pair<const JoinLoop*, std::vector<SegmentBlock>>> blocks = {};

    const std::vector<SegmentBlock>* blocksOf(const JoinLoop* tested) const
    {
        if (tested->nodeCount < 2 * kBlockSegments)
            return nullptr;
        for (const auto& entry : blocks)
            if (entry.first == tested)
                return &entry.second;
        blocks.emplace_back(tested, segmentBlocks(tested));
        return &blocks.back().second;
    }
};

int blockedByLoopEdges(int S, const JoinLoop* loop, int f, const JoinLoop* outer, bool useClearance,
                       const JoinLoop* tested, const std::vector<SegmentBlock>* blocks);

bool blockedByAnyLoop(const SearchState& st, int S, int f)
{
    // Each test walks every loop: on large faces the search spends its time
    // here.
    qorDebugAbortPoll();
    for (const JoinLoop* tested = st.list->first; tested != nullptr; tested = tested->next)
        if (tested->kind != 3 && blockedByLoopEdges(S, st.loop, f, st.outer, st.useClearance, tested, st.blocksOf(tested)))
            return true;
    return false;
}

void offerBridgeCandidate(CandidateStore& store, const SearchState& st, int S, int f, int canon, double cost,
                          double length)
{
    const bool singleNode = st.loop->nodeCount == 1;
    int& index = store.slot[static_cast<size_t>(canon)];
    if (index < 0) {
        // A single node has few candidates: they are checked at once.
        if (singleNode && blockedByAnyLoop(st, S, f))
            return;
        store.items.push_back({canon, f, cost, length, singleNode});
        index = static_cast<int>(store.items.size()) - 1;
        return;
    }
    Candidate& c = store.items[static_cast<size_t>(index)];
    if (cost < c.cost && !blockedByAnyLoop(st, S, f)) {
        c.outerPos = f;
        c.cost = cost;
        c.length = length;
        c.visible = true;
    }
}

// The cheapest candidate; for a single node, a shorter one at the tip of a
// slit of the outer loop instead.  -1 when none.
int pickBridgeCandidate(const CandidateStore& store, bool singleNode, const std::vector<char>& slitTip)
{
    int best = -1;
    for (size_t i = 0; i < store.items.size(); ++i)
        if (store.items[i].cost < kNoCost && (best < 0 || store.items[i].cost < store.items[best].cost))
            best = static_cast<int>(i);
    if (!singleNode || best < 0)
        return best;
    int tip = -1;
    for (size_t i = 0; i < store.items.size(); ++i) {
        const Candidate& c = store.items[i];
        if (slitTip[static_cast<size_t>(c.canon)] && c.length < kNoCost &&
            (tip < 0 || c.length < store.items[tip].length))
            tip = static_cast<int>(i);
    }
    if (tip >= 0 && tip != best && store.items[best].length > store.items[tip].length)
        return tip;
    return best;
}

// For each position, the first position of the loop holding the same id.
std::vector<int> firstPositions(const JoinLoop* loop)
{
    const int n = loop->nodeCount;
    std::vector<std::pair<int, int>> byId(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        byId[static_cast<size_t>(i)] = {loop->nodeIds[i], i};
    std::sort(byId.begin(), byId.end());
    std::vector<int> first(static_cast<size_t>(n));
    for (size_t i = 0; i < byId.size(); ++i) {
        const bool startsRun = i == 0 || byId[i].first != byId[i - 1].first;
        first[static_cast<size_t>(byId[i].second)] =
            startsRun ? byId[i].second : first[static_cast<size_t>(byId[i - 1].second)];
    }
    return first;
}

int countId(const JoinLoop* loop, int id)
{
    return static_cast<int>(std::count(loop->nodeIds, loop->nodeIds + loop->nodeCount, id));
}

}  // namespace

double robustVectorLength(const double* a)
{
    const double m = std::max({std::fabs(a[0]), std::fabs(a[1]), std::fabs(a[2])});
    if (m <= 1e-5)
        return 0.0;
    const double x = a[0] / m, y = a[1] / m, z = a[2] / m;
    return m * std::sqrt(x * x + y * y + z * z);
}

double signedAngleAbout(const double* a, const double* b, const double* axis)
{
    const double la = robustVectorLength(a);
    const double lb = robustVectorLength(b);
    const double lengths = la * lb;
    if (lengths == 0.0)
        return 0.0;
    const double c = std::clamp((a[0] * b[0] + a[1] * b[1] + a[2] * b[2]) / lengths, -1.0, 1.0);
    const double angle = std::acos(c) * kDegreesPerRadian;
    const double cross[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
    return cross[0] * axis[0] + cross[1] * axis[1] + cross[2] * axis[2] >= 0.0 ? angle : -angle;
}

bool isLeftOfLine(const double* a, const double* b, const double* x)
{
    auto snap = [](double d) { return std::fabs(d) <= 1e-5 ? 0.0 : d; };
    const double bu = snap(b[0] - a[0]), bv = snap(b[1] - a[1]);
    const double xu = snap(x[0] - a[0]), xv = snap(x[1] - a[1]);
    return bu * xv - bv * xu >= 0.0;
}

bool pointInCornerWedge(const double* point, const JoinLoop* loop, int k)
{
    const int n = loop->nodeCount;
    const int p = (k - 1 + n) % n, q = (k + 1) % n;
    const double prev[2] = {loop->nodeU[p], loop->nodeV[p]};
    const double at[2] = {loop->nodeU[k], loop->nodeV[k]};
    const double next[2] = {loop->nodeU[q], loop->nodeV[q]};
    const bool first = isLeftOfLine(prev, at, point);
    const bool second = isLeftOfLine(at, next, point);
    if (isLeftOfLine(prev, at, next))
        return first && second;
    return first || second;
}

void setupBridgeGrid(const JoinLoopList* list, BridgeGrid* grid)
{
    *grid = BridgeGrid();
    const JoinLoop* first = list != nullptr ? list->first : nullptr;
    if (first == nullptr || first->nodeCount <= 0)
        return;
    const double g = first->meanSize / 100.0;
    grid->minU = first->minU - g;
    grid->minV = first->minV - g;
    grid->maxU = first->maxU + g;
    grid->maxV = first->maxV + g;
    const int n = first->nodeCount;
    const int d = n < 15 ? 1 : n < 30 ? 2 : n < 100 ? 5 : n < 500 ? 15 : 25;
    const double width = grid->maxU - grid->minU;
    const double height = grid->maxV - grid->minV;
    const double cell = std::min(width, height) / d;
    grid->cellU = grid->cellV = cell;
    if (!(cell > 0.0)) {
        // A flat box: no cells to restrict the search with.
        grid->cellU = grid->cellV = 0.0;
        grid->cellsU = grid->cellsV = 1;
        return;
    }
    const double limit = static_cast<double>(INT_MAX / 2);
    grid->cellsU = static_cast<int>(std::min(std::ceil(width / cell), limit));
    grid->cellsV = static_cast<int>(std::min(std::ceil(height / cell), limit));
}

int segmentBlocksBridge(const double* p0, const double* p1, const double* q0, const double* q1, double r)
{
    constexpr double kApart = 0.001;
    if (std::min(q0[0], q1[0]) - std::max(p0[0], p1[0]) > kApart ||
        std::min(p0[0], p1[0]) - std::max(q0[0], q1[0]) > kApart ||
        std::min(q0[1], q1[1]) - std::max(p0[1], p1[1]) > kApart ||
        std::min(p0[1], p1[1]) - std::max(q0[1], q1[1]) > kApart)
        return 0;
    double s = 0.0, t = 0.0;
    if (segmentsIntersect2D(p0[0], p0[1], p1[0], p1[1], q0[0], q0[1], q1[0], q1[1], &s, &t, 0))
        return 1;
    if (r > 0.0) {
        const double du = p1[0] - p0[0], dv = p1[1] - p0[1];
        if (du * du + dv * dv <= 1e-10)
            return std::hypot(q0[0] - p0[0], q0[1] - p0[1]) <= r ? 1 : 0;
        bool inside = false;
        const double distance = pointSegmentDistance2D(p0[0], p0[1], p1[0], p1[1], q0[0], q0[1], &t, &inside);
        return distance <= r + 1e-5 ? 1 : 0;
    }
    return 0;
}

int bridgeBlockedByLoop(int S, const JoinLoop* loop, int f, const JoinLoop* outer, bool useClearance,
                        const JoinLoop* tested)
{
    return blockedByLoopEdges(S, loop, f, outer, useClearance, tested, nullptr);
}

namespace {

int blockedByLoopEdges(int S, const JoinLoop* loop, int f, const JoinLoop* outer, bool useClearance,
                       const JoinLoop* tested, const std::vector<SegmentBlock>* blocks)
{
    const double p0[2] = {loop->nodeU[S], loop->nodeV[S]};
    const double p1[2] = {outer->nodeU[f], outer->nodeV[f]};
    const double boxMinU = std::min(p0[0], p1[0]), boxMaxU = std::max(p0[0], p1[0]);
    const double boxMinV = std::min(p0[1], p1[1]), boxMaxV = std::max(p0[1], p1[1]);
    bool ignoring = false;
    int ignoredId = 0;
    if (tested == outer) {
        ignoring = true;
        ignoredId = outer->nodeIds[f];
    } else if (tested == loop) {
        ignoring = true;
        ignoredId = loop->nodeIds[S];
    } else if (tested->minU - boxMaxU > 1e-5 || boxMinU - tested->maxU > 1e-5 || tested->minV - boxMaxV > 1e-5 ||
               boxMinV - tested->maxV > 1e-5) {
        return 0;
    }
    const int n = tested->nodeCount;
    if (n == 1) {
        // A hard point: only its own position can block (it has no edge).
        if (ignoring)
            return 0;
        const double qu = tested->nodeU[0], qv = tested->nodeV[0];
        const double wu = boxMaxU - boxMinU < 1e-10 ? 1e-10 : 0.0;
        const double wv = boxMaxV - boxMinV < 1e-10 ? 1e-10 : 0.0;
        if (qu < boxMinU - wu || qu > boxMaxU + wu || qv < boxMinV - wv || qv > boxMaxV + wv)
            return 0;
        double t = 0.0;
        bool inside = false;
        return pointSegmentDistance2D(p0[0], p0[1], p1[0], p1[1], qu, qv, &t, &inside) <= 1e-10 ? 1 : 0;
    }
    constexpr double kApart = 0.001;  // segmentBlocksBridge's gap
    for (int k = 0; k < n; ++k) {
        if (blocks != nullptr && k % kBlockSegments == 0) {
            const SegmentBlock& box = (*blocks)[static_cast<size_t>(k / kBlockSegments)];
            if (box.minU - boxMaxU > kApart || boxMinU - box.maxU > kApart || box.minV - boxMaxV > kApart ||
                boxMinV - box.maxV > kApart) {
                k += kBlockSegments - 1;
                continue;
            }
        }
        const int k1 = (k + 1) % n;
        if (ignoring && (tested->nodeIds[k] == ignoredId || tested->nodeIds[k1] == ignoredId))
            continue;
        const double q0[2] = {tested->nodeU[k], tested->nodeV[k]};
        const double q1[2] = {tested->nodeU[k1], tested->nodeV[k1]};
        const double r = useClearance ? tested->maxSize : 0.0;
        int blocked = segmentBlocksBridge(p0, p1, q0, q1, r);
        if (blocked && useClearance && n >= 3) {
            // Where the loop's sizes are smaller than its largest, the local
            // mean size is the clearance.
            double m = 0.0;
            for (int j = k - 2; j <= k + 1; ++j)
                m += tested->nodeSizes[((j % n) + n) % n];
            m /= 4.0;
            if (std::fabs(tested->maxSize - m) > 0.01 * tested->meanSize)
                blocked = segmentBlocksBridge(p0, p1, q0, q1, m);
        }
        if (blocked)
            return 1;
    }
    return 0;
}

}  // namespace

void bridgeCost(bool singleNode, double angleS1, double angleS2, double gamma, double delta,
                const BridgeParams* params, const JoinLoop* loop, int S, const JoinLoop* outer, int f, double* cost,
                double* length)
{
    const int kind = params->elementKind;
    auto penalty = [kind](double degrees) {
        const double c = std::cos(degrees * kRadiansPerDegree);
        return cornerAnglePenalty(&kind, &c);
    };
    double angleTerm = singleNode ? 2.0 * (penalty(gamma) + penalty(delta))
                                  : penalty(angleS1) + penalty(angleS2) + penalty(gamma) + penalty(delta);
    const double du = loop->nodeU[S] - outer->nodeU[f];
    const double dv = loop->nodeV[S] - outer->nodeV[f];
    const double L = std::sqrt(du * du + dv * dv);
    const BridgeDirection* dir = params->direction;
    if (dir != nullptr && dir->mode == 1 && dir->dirU != 999999.0 && L > 10.0 * params->elementSize && L > kEps23) {
        const double a[2] = {dir->dirU, dir->dirV};
        const double b[2] = {du / L, dv / L};
        double angle = mutAngleBetweenVectors(2, a, b);
        if (angle > 180.0)
            angle -= 180.0;
        else if (angle > 90.0)
            angle -= 90.0;
        if (std::fabs(angle) >= 5.0 && std::fabs(angle - 90.0) > 5.0)
            angleTerm = 1000.0;
    }
    const double diagonal = params->diagonal > 0.0 ? params->diagonal : 1.0;
    *cost = 10.0 * L / diagonal + angleTerm;
    *length = L;
}

int findBridge(const JoinLoopList* list, BridgeParams* params, const JoinLoop* outer, JoinLoop* loop, int* outerPos,
               int* innerPos, double* length)
{
    if (loop == nullptr || (loop->kind != 1 && loop->kind != 2))
        return 0;
    if (list == nullptr || outer == nullptr || outer->nodeCount <= 0 || loop->nodeCount <= 0)
        return kNoBridge;
    const int n = loop->nodeCount;
    const int m = outer->nodeCount;
    const double h = params->elementSize;
    const BridgeDirection* dir = params->direction;
    // Far from the outer loop, a preferred direction may pick any outer node.
    const bool ringOff = dir != nullptr && dir->mode == 1 && h > kEps23 && loop->nearestDist2 / (h * h) >= 100.0;

    // A loop in which exactly two ids occur once runs along a line and back.
    if (loop->kind == 1 && n > 1) {
        std::vector<int> ids(loop->nodeIds, loop->nodeIds + n);
        sortIntRange(ids.data(), 1, n);
        int single = n;
        removeRepeatedRuns(ids.data(), 0, &single);
        if (single == 2)
            loop->kind = 2;
    }

    setupBridgeGrid(list, &params->grid);
    const BridgeGrid& grid = params->grid;
    const bool cells = !ringOff && grid.cellU > 0.0 && grid.cellV > 0.0;

    // Per outer node: its id's first position, cells, and slit tips (the
    // nodes before and after some occurrence of the id share one id).
    const std::vector<int> outerFirst = firstPositions(outer);
    const std::vector<int> loopFirst = firstPositions(loop);
    std::vector<char> slitTip(static_cast<size_t>(m), 0);
    for (int f = 0; f < m && m > 2; ++f)
        if (outer->nodeIds[(f - 1 + m) % m] == outer->nodeIds[(f + 1) % m])
            slitTip[static_cast<size_t>(outerFirst[static_cast<size_t>(f)])] = 1;
    std::vector<int> byCell;    // outer positions, grouped by cell
    std::vector<CellRun> runs;  // the occupied cells
    std::vector<int> order;     // the outer positions to try from one node, ascending
    if (cells) {
        std::vector<std::pair<std::pair<int, int>, int>> keyed(static_cast<size_t>(m));
        for (int f = 0; f < m; ++f)
            keyed[static_cast<size_t>(f)] = {{cellIndex(outer->nodeU[f], grid.minU, grid.cellU, grid.cellsU),
                                              cellIndex(outer->nodeV[f], grid.minV, grid.cellV, grid.cellsV)},
                                             f};
        std::sort(keyed.begin(), keyed.end());
        byCell.resize(static_cast<size_t>(m));
        for (int i = 0; i < m; ++i) {
            byCell[static_cast<size_t>(i)] = keyed[static_cast<size_t>(i)].second;
            const std::pair<int, int>& cell = keyed[static_cast<size_t>(i)].first;
            if (i == 0 || cell != keyed[static_cast<size_t>(i) - 1].first)
                runs.push_back({cell.first, cell.second, i, i});
            runs.back().end = i + 1;
        }
    } else {
        order.resize(static_cast<size_t>(m));
        for (int f = 0; f < m; ++f)
            order[static_cast<size_t>(f)] = f;
    }

    CandidateStore store;
    store.slot.assign(static_cast<size_t>(m), -1);
    SearchState st{list, outer, loop, true};
    const bool singleNode = n == 1;

    int bestS = -1, bestF = -1;
    double bestCost = 0.0, bestLength = 0.0;
    bool touching = false;
    int ring = 1;
    for (int pass = 0; pass < 2 && bestS < 0;) {
        st.useClearance = pass == 0;
        int nextRing = INT_MAX;  // the nearest ring level that brings in an untried outer node
        for (int S = 0; S < n && !touching; ++S) {
            if (loopFirst[static_cast<size_t>(S)] != S)
                continue;
            qorDebugAbortPoll();
            double next[3], prev[3];
            nodeVector(loop, S, (S + 1) % n, next);
            nodeVector(loop, S, (S - 1 + n) % n, prev);
            if (loop->nodeFlags[S] == 0)
                continue;
            if (cells) {
                // Only the outer nodes in cells within the ring, in loop order.
                const int su = cellIndex(loop->nodeU[S], grid.minU, grid.cellU, grid.cellsU);
                const int sv = cellIndex(loop->nodeV[S], grid.minV, grid.cellV, grid.cellsV);
                order.clear();
                for (const CellRun& run : runs) {
                    const int away = std::max(std::abs(run.cu - su), std::abs(run.cv - sv));
                    if (away > ring) {
                        nextRing = std::min(nextRing, away);
                        continue;
                    }
                    order.insert(order.end(), byCell.begin() + run.begin, byCell.begin() + run.end);
                }
                std::sort(order.begin(), order.end());
            }
            for (const int f : order) {
                const double d[3] = {outer->nodeU[f] - loop->nodeU[S], outer->nodeV[f] - loop->nodeV[S], 0.0};
                double H[3], I[3];
                if (d[0] == 0.0 && d[1] == 0.0) {
                    // The loops touch here: a join at the shared node, or no join.
                    if (outer->nodeIds[f] != loop->nodeIds[S])
                        return kNoBridge;
                    bestS = S;
                    bestF = f;
                    bestLength = 0.0;
                    touching = true;
                    break;
                }
                if (outer->nodeFlags[f] == 0)
                    continue;
                double angleS1 = 0.0, angleS2 = 0.0;
                if (n > 1) {
                    const double alpha = planeAngle(next, d);
                    const double beta = planeAngle(next, prev);
                    if (loop->kind != 2 && alpha < beta)
                        continue;  // the bridge would leave S into the loop's own side
                    angleS1 = 360.0 - alpha;
                    angleS2 = alpha - beta;
                }
                nodeVector(outer, f, (f + 1) % m, H);
                nodeVector(outer, f, (f - 1 + m) % m, I);
                const double back[3] = {-d[0], -d[1], 0.0};
                const double gamma = planeAngle(H, back);
                const double delta = planeAngle(H, I) - gamma;
                double cost = 0.0, len = 0.0;
                bridgeCost(singleNode, angleS1, angleS2, gamma, delta, params, loop, S, outer, f, &cost, &len);
                offerBridgeCandidate(store, st, S, f, outerFirst[static_cast<size_t>(f)], cost, len);
            }
            if (touching)
                break;
            // The cheapest candidate that no loop blocks.
            for (;;) {
                const int pick = pickBridgeCandidate(store, singleNode, slitTip);
                if (pick < 0)
                    break;
                const Candidate c = store.items[static_cast<size_t>(pick)];
                if (!c.visible && blockedByAnyLoop(st, S, c.outerPos)) {
                    store.remove(static_cast<size_t>(pick));
                    continue;
                }
                if (bestS < 0 || c.cost < bestCost) {
                    bestS = S;
                    bestF = c.outerPos;
                    bestCost = c.cost;
                    bestLength = c.length;
                }
                break;
            }
            store.clear();
        }
        if (bestS >= 0)
            break;
        // Ring levels that bring in no new outer node give the same answer;
        // once every outer node was tried the pass is over.
        if (cells && nextRing != INT_MAX) {
            ring = std::max(ring + 1, nextRing);
            continue;
        }
        ++pass;
    }
    if (bestS < 0)
        return kNoBridge;

    // The outer loop repeats ids at earlier bridge ends, line loops repeat
    // their own: take the occurrence whose corner holds the other loop.
    const int X = outer->nodeIds[bestF];
    const int W = loop->nodeIds[bestS];
    const int R = W == X ? (bestS + 1) % n : bestS;
    int outerAt = bestF;
    if (countId(outer, X) > 1) {
        const double point[2] = {loop->nodeU[R], loop->nodeV[R]};
        outerAt = -1;
        for (int l = 0; l < m && outerAt < 0; ++l)
            if (outer->nodeIds[l] == X && pointInCornerWedge(point, outer, l))
                outerAt = l;
        if (outerAt < 0)
            return kNoBridge;
    }
    const int A = outer->nodeIds[bestF] == W ? (bestF + 1) % m : bestF;
    int innerAt = bestS;
    if (countId(loop, W) > 1) {
        const double point[2] = {outer->nodeU[A], outer->nodeV[A]};
        innerAt = -1;
        for (int i = 0; i < n && innerAt < 0; ++i)
            if (loop->nodeIds[i] == W && !pointInCornerWedge(point, loop, i))
                innerAt = i;
        if (innerAt < 0)
            return kNoBridge;
    }
    *outerPos = outerAt;
    *innerPos = innerAt;
    *length = touching ? 0.0 : bestLength;
    return 0;
}

}  // namespace qorLoopJoin
