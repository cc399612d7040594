// One recursion step of the triangle decomposition: the loop triangulator
// cuts triangles off the region's corners; what remains is split along the
// line qor_split chooses, the line gets interior nodes spaced after the
// element sizes, and both halves are meshed by recursive calls.  A remaining
// four-point region is closed by two triangles on the chosen diagonal.
#include "DecompositionMesher.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "Mesh2DContext.h"
#include "PlanarDebugDisplay.h"
#include "PlanarLoopTools.h"
#include "PointDistribution.h"
#include "RegionWorkStack.h"
#include "SM_alloc.h"
#include "SplitLineSizing.h"
#include "mutAngles.h"
#include "qorDebugWrappers.h"
#include "qorErrorReport.h"
#include "qor_error.h"

namespace {

constexpr const char* kModule = "mesh2d/qor_mgtria";
constexpr int kGradingNotFound = 23;
constexpr int kSplitFailed = 63;
constexpr int kSampleIntervals = 9;

// The seven region arrays of one sub-region, 1-based.
struct SubRegion {
    int n = 0;
    RegionWorkBlock reals;
    int* idsAt = nullptr;
    double* u = nullptr;
    double* v = nullptr;
    double* size = nullptr;
    double* segLength = nullptr;
    double* cosAngle = nullptr;
    double* sinAngle = nullptr;

    // The six real arrays and the ids in one block (the ids after the reals),
    // from the store given (or the system's without one).  Every maker writes
    // all seven at positions 1..count before the region is read, so only the
    // unused position 0 is cleared here.
    SubRegion(int count, RegionWorkStack* stack) : n(count)
    {
        const std::size_t stride = static_cast<std::size_t>(count) + 1;
        u = reals.take(6 * stride + (stride * sizeof(int) + sizeof(double) - 1) / sizeof(double), stack);
        idsAt = reinterpret_cast<int*>(u + 6 * stride);
        v = u + stride;
        size = v + stride;
        segLength = size + stride;
        cosAngle = segLength + stride;
        sinAngle = cosAngle + stride;
        u[0] = v[0] = size[0] = segLength[0] = cosAngle[0] = sinAngle[0] = 0.0;
        idsAt[0] = 0;
    }

    // Copies point `from` of the parent region to position `to`.
    void take(int to, int from, const double* pu, const double* pv, const double* ps, const double* pl,
              const double* pc, const double* pn, const int* pid)
    {
        u[to] = pu[from];
        v[to] = pv[from];
        size[to] = ps[from];
        segLength[to] = pl[from];
        cosAngle[to] = pc[from];
        sinAngle[to] = pn[from];
        idsAt[to] = pid[from];
    }

    // New corner at position p between its two neighbours in this region.
    void corner(int p)
    {
        const int a = p > 1 ? p - 1 : n, c = p < n ? p + 1 : 1;
        cosAngle[p] = mutCosAngleAtVertex2D(&u[a], &v[a], &u[p], &v[p], &u[c], &v[c]);
        sinAngle[p] = mutSinAngleBetweenSegments2D(&u[a], &v[a], &u[p], &v[p], &u[c], &v[c]);
    }
};

// The interior nodes of the split line: parameters and node data, in one
// block (t, u, v, size, then the ids).
struct LinePoints {
    int count = 0;
    double length = 0.0;
    RegionWorkBlock block;
    double* t = nullptr;  // t[0..count-1]
    double* u = nullptr;
    double* v = nullptr;
    double* size = nullptr;
    int* ids = nullptr;

    void allocate(std::size_t slots, RegionWorkStack* stack)
    {
        t = block.take(4 * slots + (slots * sizeof(int) + sizeof(double) - 1) / sizeof(double), stack);
        u = t + slots;
        v = u + slots;
        size = v + slots;
        ids = reinterpret_cast<int*>(size + slots);
    }
};

// Restores the nesting level on every way out.
struct DepthGuard {
    Mesh2DContext* context;
    ~DepthGuard() { --context->recursionDepth; }
};

// Counts and places the interior points of the line from point 1 to point m
// and creates their nodes.  Answers 0, or the node store's code (the call
// then ends with it); raises 23 or 63.
int placeLinePoints(Mesh2DContext* context, int n, int m, const double* u, const double* v, const double* size,
                    const double* segLength, const double* cosAngle, LinePoints& line)
{
    Mesh2DContext& c = *context;
    // Size polynomial of the region around the line: the fit and its
    // readers use its first kSizePolynomialCells cells only.  With a size
    // map neither it nor the line's polynomial below is read, so they are
    // cleared only without one.
    double grid[kSizePolynomialCells];
    int degree = -1;
    if (c.sizeMapOn == 0) {
        std::fill(grid, grid + kSizePolynomialCells, 0.0);
        if (fitSplitSizeFieldOnRegion(c.sizeFunction, n, u, v, size, segLength, 1, m, 1, &degree, grid) !=
            0) {
            REPORT_FATAL_ERROR(kModule, kGradingNotFound, c.faceId, 1);
            throw kGradingNotFound;
        }
    }

    const double record[6] = {u[1], v[1], 0.0, u[m], v[m], 0.0};
    double length = std::hypot(u[m] - u[1], v[m] - v[1]);
    int k = 0;
    // Size along the line without a size map: polynomial in t.
    int lineDegree = 0;
    double lineCoefficients[kSizePolynomialCells];
    // With a size map: samples of the size along the line.
    const int sampleIntervals = kSampleIntervals;
    const int samples = sampleIntervals + 2;
    double sampleT[kSampleIntervals + 2] = {};
    double sampleS[kSampleIntervals + 2] = {};
    if (c.sizeMapOn != 0) {
        const double ends[2] = {size[1], size[m]};
        if (sampleSizesOnLine(c.sizeFunction, record, ends, &length, &c.elementSize, &sampleIntervals, sampleT,
                              sampleS, &k) != 0)
            throw kSplitFailed;
    } else {
        std::fill(lineCoefficients, lineCoefficients + kSizePolynomialCells, 0.0);
        if (qor_GetInfoPtsOnSplitLine(record, context, &degree, grid, &length, &lineDegree,
                                      lineCoefficients, &k) != 0)
            throw kSplitFailed;
        if (k == 0 && std::fabs(size[1] - size[m]) <= 1e-10 && 1.1 * length > size[1] + size[m])
            k = 1;
    }
    // A line between a sharp corner and a wide one gets no interior point.
    if ((cosAngle[1] >= 0.95 && cosAngle[m] <= 0.5) || (cosAngle[m] >= 0.95 && cosAngle[1] <= 0.5))
        k = 0;
    if (k < 0)
        throw kSplitFailed;

    line.count = k;
    line.length = length;
    const std::size_t slots = static_cast<std::size_t>(k) + 1;
    line.allocate(slots, t_regionWorkStack);
    if (k == 0)
        return 0;
    if (c.sizeMapOn != 0) {
        if (gradePointsOnLine(c.sizeFunction, &k, &samples, record, &c.elementSize, sampleT, sampleS, line.t,
                              line.size) != 0)
            throw kSplitFailed;
    } else {
        if (distributeSplitPoints(&lineDegree, lineCoefficients, line.t, &k) != 0)
            throw kSplitFailed;
        for (int j = 0; j < k; ++j)
            line.size[j] = evaluatePolynomial(lineDegree, lineCoefficients, nullptr, line.t[j]);
    }
    for (int j = 0; j < k; ++j) {
        line.u[j] = u[1] + line.t[j] * (u[m] - u[1]);
        line.v[j] = v[1] + line.t[j] * (v[m] - v[1]);
        int id = 0;
        int tag = 0;
        const int code = c.nodeAccessDefault(0, &id, &tag, &line.u[j], &line.v[j], &line.size[j]);
        if (code != 0)
            return code;
        line.ids[j] = id;
    }
    return 0;
}

int meshPinchedLobes(Mesh2DContext* context, int* n, const double* u, const double* v, const double* size,
                     const double* segLength, const double* cosAngle, const double* sinAngle, const int* nodeId,
                     int first, int second, int* error);

// Twice the signed area of the count points of a 1-based loop of n points
// from position from on, wrapping past n.
double twiceLobeArea(const double* u, const double* v, int n, int from, int count)
{
    double a = 0.0;
    for (int i = 0; i < count; ++i) {
        const int p = (from + i - 1) % n + 1, q = (from + (i + 1) % count - 1) % n + 1;
        a += u[p] * v[q] - u[q] * v[p];
    }
    return a;
}

int meshTriangleRegion(Mesh2DContext* context, int* n, double* u, double* v, double* size, double* segLength,
                       double* cosAngle, double* sinAngle, int* nodeId, int* error)
{
    Mesh2DContext& c = *context;
    displayMeshContours2D(*n, nodeId + 1, u + 1, v + 1, nullptr, nullptr);

    const int before = *n;
    int convex = 1;
    int code = c.triangulateLoop(n, u + 1, v + 1, size + 1, segLength + 1, cosAngle + 1, sinAngle + 1, nodeId + 1,
                                 &convex);
    *error = code;
    if (code != 0)
        return code;
    if (*n == 0)
        return 0;
    if (*n != before)
        displayMeshContours2D(*n, nodeId + 1, u + 1, v + 1, nullptr, nullptr);

    // A region that touches itself at a node is two regions joined there:
    // no split line can separate them, so each is meshed on its own.
    int pinchA = 0, pinchB = 0;
    if (findPinchPoint(*n, nodeId, u, v, &pinchA, &pinchB))
        return meshPinchedLobes(context, n, u, v, size, segLength, cosAngle, sinAngle, nodeId, pinchA, pinchB, error);

    int m = 0;
    code = qor_split(context, n, u, v, size, segLength, cosAngle, sinAngle, nodeId, &m);
    if (code != 0) {
        *error = code;
        return code;
    }
    if (m < 0) {
        *error = 1;
        return 1;
    }
    if (*n == 4) {
        // m is 3: the diagonal from point 1 to point 3.
        auto at = [](int i) { return (i - 1) % 4 + 1; };
        if (c.addTriangle(&nodeId[at(m + 2)], &nodeId[m], &nodeId[at(m + 1)]) != 0 ||
            c.addTriangle(&nodeId[at(m + 2)], &nodeId[at(m + 3)], &nodeId[m]) != 0) {
            *error = 1;
            return 1;
        }
        *error = 0;
        return 0;
    }
    if (c.recursionDepth > c.recursionLimit) {
        code = c.checkRecursionStall(n, u + 1, v + 1, size + 1);
        if (code != 0) {
            *error = code;
            return code;
        }
    }

    const int count = *n;
    // Region 1 is meshed first; region 2 is copied only then, from this
    // region's points (the caller's, unchanged meanwhile) and the line's, so
    // a deep nesting holds one copy per level rather than two.
    LinePoints line;
    code = placeLinePoints(context, count, m, u, v, size, segLength, cosAngle, line);
    if (code != 0) {
        *error = code;
        return code;
    }
    const int k = line.count;
    const double L = line.length;
    auto tAt = [&](int j) { return j <= 0 ? 0.0 : (j > k ? 1.0 : line.t[j - 1]); };
    int n1 = k + count - m + 2;
    const int n2 = k + m;
    *n = n2;
    {
        // Region 1: P_1, I_1..I_k, P_m, ..., P_n.
        SubRegion r1(n1, t_regionWorkStack);
        r1.take(1, 1, u, v, size, segLength, cosAngle, sinAngle, nodeId);
        for (int j = 1; j <= k; ++j) {
            const int p = 1 + j;
            r1.u[p] = line.u[j - 1];
            r1.v[p] = line.v[j - 1];
            r1.size[p] = line.size[j - 1];
            r1.idsAt[p] = line.ids[j - 1];
            r1.segLength[p] = (tAt(j) - tAt(j - 1)) * L;
            r1.cosAngle[p] = -1.0;
            r1.sinAngle[p] = 0.0;
        }
        for (int i = m; i <= count; ++i)
            r1.take(k + 2 + i - m, i, u, v, size, segLength, cosAngle, sinAngle, nodeId);
        r1.segLength[k + 2] = (1.0 - tAt(k)) * L;
        r1.corner(1);
        r1.corner(k + 2);
        const int result = qor_mgtria(context, &n1, r1.u, r1.v, r1.size, r1.segLength, r1.cosAngle, r1.sinAngle,
                                      r1.idsAt, error);
        if (*error != 0)
            return result;
    }

    // Region 2: P_1, ..., P_m, I_k..I_1.
    SubRegion r2(n2, t_regionWorkStack);
    for (int i = 1; i <= m; ++i)
        r2.take(i, i, u, v, size, segLength, cosAngle, sinAngle, nodeId);
    for (int j = k; j >= 1; --j) {
        const int p = m + 1 + k - j;
        r2.u[p] = line.u[j - 1];
        r2.v[p] = line.v[j - 1];
        r2.size[p] = line.size[j - 1];
        r2.idsAt[p] = line.ids[j - 1];
        r2.segLength[p] = (tAt(j + 1) - tAt(j)) * L;
        r2.cosAngle[p] = -1.0;
        r2.sinAngle[p] = 0.0;
    }
    r2.segLength[1] = tAt(1) * L;
    r2.corner(1);
    r2.corner(m);
    return qor_mgtria(context, n, r2.u, r2.v, r2.size, r2.segLength, r2.cosAngle, r2.sinAngle, r2.idsAt, error);
}

// An error raised inside the call: out code 1 and a report of the code.
int failWithReport(Mesh2DContext* context, int code, int* error)
{
    *error = 1;
    REPORT_FATAL_ERROR(kModule, code, context->faceId, 1);
    return code;
}

// Meshes the loops P_first..P_second-1 and P_second..P_n, P_1..P_first-1
// of a region pinched at one node (the node starts both loops).
int meshPinchedLobes(Mesh2DContext* context, int* n, const double* u, const double* v, const double* size,
                     const double* segLength, const double* cosAngle, const double* sinAngle, const int* nodeId,
                     int first, int second, int* error)
{
    const int count = *n;
    const int na = second - first;
    int nb = count - na;
    // Lobe a is given back before lobe b is meshed: not in the store's order,
    // so both lobes take system blocks (a rare case).
    auto a = std::make_unique<SubRegion>(na, nullptr);
    for (int i = 1; i <= na; ++i)
        a->take(i, first + i - 1, u, v, size, segLength, cosAngle, sinAngle, nodeId);
    auto b = std::make_unique<SubRegion>(nb, nullptr);
    for (int i = 1; i <= nb; ++i) {
        int from = second + i - 1;
        if (from > count)
            from -= count;
        b->take(i, from, u, v, size, segLength, cosAngle, sinAngle, nodeId);
    }
    for (SubRegion* r : {a.get(), b.get()}) {
        r->segLength[1] = std::hypot(r->u[1] - r->u[r->n], r->v[1] - r->v[r->n]);
        r->corner(1);
    }
    *n = nb;
    int lobe = na;
    const int result = qor_mgtria(context, &lobe, a->u, a->v, a->size, a->segLength, a->cosAngle, a->sinAngle,
                                  a->idsAt, error);
    a.reset();
    if (*error != 0)
        return result;
    return qor_mgtria(context, n, b->u, b->v, b->size, b->segLength, b->cosAngle, b->sinAngle, b->idsAt, error);
}

}  // namespace

// A hole hanging at one node off the region is no pinch: its loop runs
// clockwise and belongs to the region around it.
bool findPinchPoint(int n, const int* nodeId, const double* u, const double* v, int* first, int* second)
{
    // Most regions meet no node twice: one pass over stamps per node id
    // tells, and only a region with a repeated (or unusual) id is sorted.
    // Both lists are kept per thread between calls: every region of the
    // decomposition is looked at, and the call does not recurse.
    constexpr int kStampedIds = 1 << 21;
    thread_local std::vector<std::uint32_t> stamps;
    thread_local std::uint32_t epoch = 0;
    if (++epoch == 0) {
        std::fill(stamps.begin(), stamps.end(), 0u);
        epoch = 1;
    }
    bool repeated = false;
    for (int i = 1; i <= n && !repeated; ++i) {
        const int id = nodeId[i];
        if (id < 0 || id >= kStampedIds) {
            repeated = true;
            break;
        }
        const std::size_t slot = static_cast<std::size_t>(id);
        if (slot >= stamps.size())
            stamps.resize(std::min(std::max(slot + 1, 2 * stamps.size()), static_cast<std::size_t>(kStampedIds)),
                          0u);
        repeated = stamps[slot] == epoch;
        stamps[slot] = epoch;
    }
    if (!repeated)
        return false;

    thread_local std::vector<std::pair<int, int>> byId;
    byId.clear();
    byId.reserve(static_cast<std::size_t>(n));
    for (int i = 1; i <= n; ++i)
        byId.emplace_back(nodeId[i], i);
    std::sort(byId.begin(), byId.end());
    for (std::size_t k = 1; k < byId.size(); ++k) {
        if (byId[k].first != byId[k - 1].first)
            continue;
        const int a = byId[k - 1].second, b = byId[k].second;
        if (b - a >= 3 && n - (b - a) >= 3 && twiceLobeArea(u, v, n, a, b - a) > 0.0 &&
            twiceLobeArea(u, v, n, b, n - (b - a)) > 0.0) {
            *first = a;
            *second = b;
            return true;
        }
    }
    return false;
}

int qor_mgtria(Mesh2DContext* context, int* n, double* u, double* v, double* size, double* segLength,
               double* cosAngle, double* sinAngle, int* nodeId, int* error)
{
    // Each level of the decomposition polls the abort: a fine face is split
    // into thousands of regions.
    qorDebugAbortPoll();
    ++context->recursionCalls;
    ++context->recursionDepth;
    DepthGuard depth{context};
    RegionWorkStackScope workStack;
    *error = 0;
    try {
        return meshTriangleRegion(context, n, u, v, size, segLength, cosAngle, sinAngle, nodeId, error);
    } catch (const std::bad_alloc& e) {
        std::printf("Error: qor_mgtria ...\n");
        std::printf("... catch(bad_alloc&) ...\n");
        std::printf("... exception: %s\n", e.what());
        *error = QOR_GENERAL_NOT_ENOUGH_MEMORY;
        REPORT_FATAL_ERROR(kModule, QOR_GENERAL_NOT_ENOUGH_MEMORY, context->faceId, 1);
        return QOR_GENERAL_NOT_ENOUGH_MEMORY;
    } catch (int code) {
        return failWithReport(context, code, error);
    } catch (qor_TeGeneralErrorType code) {
        return failWithReport(context, static_cast<int>(code), error);
    }
}
