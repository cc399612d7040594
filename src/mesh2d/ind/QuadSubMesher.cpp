#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <new>
#include <vector>

#include "DecompositionMesher.h"
#include "FreeMapContext.h"
#include "Mesh2DContext.h"
#include "PlanarDebugDisplay.h"
#include "PlanarLoopTools.h"
#include "PointDistribution.h"
#include "RegionArrays.h"
#include "SM_alloc.h"
#include "SplitLineSizing.h"
#include "SubRegionPaving.h"
#include "mutAngles.h"
#include "mutCountDistribution.h"
#include "qorPaveParams.h"
#include "qor_error.h"

namespace {

constexpr int kSplitLinesFailed = 63;
constexpr int kSplitEndOutside = 13027;  // also: too many points on the line
constexpr int kSizeSamples = 9;

// Keeps the recursion depth balanced on every way out of a call.
struct DepthGuard {
    Mesh2DContext& context;
    explicit DepthGuard(Mesh2DContext& c) : context(c) { ++context.recursionDepth; }
    ~DepthGuard() { --context.recursionDepth; }
    DepthGuard(const DepthGuard&) = delete;
    DepthGuard& operator=(const DepthGuard&) = delete;
};

// The point-placement callbacks over a polynomial in the line parameter.
double polynomialSize(const int* degree, const double* coefficients, const double*, const double* t)
{
    return evaluatePolynomial(*degree, coefficients, nullptr, *t);
}

// Interior angle at P_b of the loop ... P_a, P_b, P_c ...
void cornerAngle(double ua, double va, double ub, double vb, double uc, double vc, double* cosine, double* sine)
{
    *cosine = mutCosAngleAtVertex2D(&ua, &va, &ub, &vb, &uc, &vc);
    *sine = mutSinAngleBetweenSegments2D(&ua, &va, &ub, &vb, &uc, &vc);
}

// Rows of the paver on the region before it is decomposed: the region
// becomes the loop that remains, held in own storage.  *oddAfterRows is set
// when a row was paved and the loop left has an odd point count.
void paveRows(Mesh2DContext& context, int* n, double*& u, double*& v, double*& size, double*& segLength,
              double*& cosAngle, double*& sinAngle, int*& nodeId, int* error,
              std::unique_ptr<RegionArrays>& storage, bool* oddAfterRows)
{
    const int passes = qorPaveParams::getPassIterations(3);
    if (passes < 1)
        return;
    SubRegionLoopArrays loop;
    loop.load(*n, *n, nodeId, u, v, size, segLength, cosAngle, sinAngle);
    int count = *n;
    int ones = 0;
    int rows = 1;
    while (rows != 0 && ones < passes + 1) {
        rows = 1;
        *error = paveSubRegionRows(&context, &count, &loop.ids, &loop.u, &loop.v, &loop.sizes, &loop.lengths,
                                   &loop.cosines, &loop.sines, &rows);
        if (rows == 1)
            ++ones;
    }
    storage = std::make_unique<RegionArrays>(count);
    RegionArrays* region = storage.get();
    loop.store(count, region->nodeId.data(), region->u.data(), region->v.data(), region->size.data(),
               region->segLength.data(), region->cosAngle.data(), region->sinAngle.data());
    *n = count;
    u = region->u.data();
    v = region->v.data();
    size = region->size.data();
    segLength = region->segLength.data();
    cosAngle = region->cosAngle.data();
    sinAngle = region->sinAngle.data();
    nodeId = region->nodeId.data();
    *oddAfterRows = ones > 0 && count % 2 != 0;
}

int quadStep(Mesh2DContext& context, int* n, double* u, double* v, double* size, double* segLength, double* cosAngle,
             double* sinAngle, int* nodeId, uint8_t checkFlag, int* error)
{
    ++context.recursionCalls;
    DepthGuard depth(context);
    int triangles = context.allowTriangles;
    const bool hexagons = context.allowTriangles != 0 && context.hexagonOption != 0;

    std::unique_ptr<RegionArrays> paved;  // the loop left by the paver rows
    if (context.paverFirst != 0 && *n > 12) {
        const int thin = checkThinRegion(&context, n, u + 1, v + 1, size + 1);
        if (thin != 0) {
            *error = thin;
            return 0;
        }
        bool odd = false;
        paveRows(context, n, u, v, size, segLength, cosAngle, sinAngle, nodeId, error, paved, &odd);
        if (odd)
            triangles = 1;
    }

    displayMeshContours2D(*n, nodeId + 1, u + 1, v + 1, nullptr, nullptr);

    const int limit = triangles == 0 ? 6 : 5;

    if (*n <= limit || (*n == 6 && hexagons)) {
        int code = 0;
        if (*n == 3) {
            context.addTriangle(&nodeId[1], &nodeId[2], &nodeId[3]);
        } else if (*n == 4) {
            context.addQuad(&nodeId[1], &nodeId[2], &nodeId[3], &nodeId[4], 0);
        } else if (*n == 5) {
            code = context.meshFivePointRegion(u, v, size, cosAngle, sinAngle, nodeId);
        } else if (*n == 6) {
            code = context.meshSixPointRegion(u, v, size, cosAngle, sinAngle, nodeId);
        }
        *error = code;
        if (code == 0)
            *n = 0;
        return 0;
    }

    // The split line's size cells; the small regions above need none.
    std::vector<double> grid(kSizePolynomialCells, 0.0);
    int degree = -1;
    if (triangles == 0) {
        int pattern = 0;
        int start = 0;
        classifyCornerPattern(n, &pattern, &start, cosAngle, sinAngle);
        if (pattern == 1) {
            double mean = 0.0;
            for (int k = 1; k <= *n; ++k)
                mean += size[k];
            grid[0] = mean / *n;
            degree = 0;
            // A strip left open is a region not meshed.
            *error = context.meshTaperedStrip(n, &pattern, &start, u, v, nodeId, &degree, grid.data()) != 0 ? 1 : 0;
            if (*error == 0)
                *n = 0;
            return 0;
        }
    }
    if (context.hasQuadElement() == 1) {
        // The flag is cleared again also when the kernel raises.
        struct FreeMapActive {
            Mesh2DContext& context;
            explicit FreeMapActive(Mesh2DContext& c) : context(c) { context.freeMapActive = 1; }
            ~FreeMapActive() { context.freeMapActive = 0; }
        };
        int meshed = 0;
        {
            const FreeMapActive active(context);
            meshed = freeMapMeshRegion(&context, *n, nodeId + 1, u + 1, v + 1, size[1], 4, context.lastNodeId + 1,
                                       error);
        }
        if (meshed != 0 && *error == 0) {
            context.regionResult = 6;
            *n = 0;
            return 0;
        }
    }

    if (context.recursionDepth > context.recursionLimit) {
        const int stall = context.checkRecursionStall(n, u + 1, v + 1, size + 1);
        if (stall != 0) {
            *error = stall;
            return 0;
        }
    }
    if (context.sizeMapOn == 0)
        alignFourSidedRegion(&checkFlag, n, nodeId, u, v, size, sinAngle, cosAngle, segLength);

    displayMeshContours2D(*n, nodeId + 1, u + 1, v + 1, nullptr, nullptr);
    int m = 0;
    const int splitCode = qor_split(&context, n, u, v, size, segLength, cosAngle, sinAngle, nodeId, &m);
    if (splitCode != 0) {
        *error = splitCode;
        return 0;
    }
    const int count = *n;
    // The line needs two distinct ends: m = 1 would leave no region 2.
    if (m < 2 || m > count) {
        *error = kSplitEndOutside;
        return 0;
    }
    if (context.sizeMapOn == 0) {
        const int fit = fitSplitSizeFieldOnRegion(context.sizeFunction, count, u, v, size, segLength, 1, m, 1,
                                          &degree, grid.data());
        if (fit != 0) {
            *error = fit;
            return 0;
        }
    }

    // The split line from A = P_1 to B = P_m and its interior points.
    const double line[6] = {u[1], v[1], 0.0, u[m], v[m], 0.0};
    double length = std::hypot(u[m] - u[1], v[m] - v[1]);
    int k = 0;
    int lineDegree = -1;
    double lineSize[kSizePolynomialCells] = {};
    double sampleT[kSizeSamples + 2] = {};
    double sampleS[kSizeSamples + 2] = {};
    int code = 0;
    if (context.sizeMapOn == 0) {
        code = qor_GetInfoPtsOnSplitLine(line, &context, &degree, grid.data(), &length, &lineDegree, lineSize, &k);
    } else {
        const double endSizes[2] = {size[1], size[m]};
        code = sampleSizesOnLine(context.sizeFunction, line, endSizes, &length, &context.elementSize, &kSizeSamples,
                                 sampleT, sampleS, &k);
    }
    if (code == 0 && k < 0)
        code = 1;
    if (code != 0) {
        *error = kSplitLinesFailed;
        return code;
    }
    if (triangles == 0 && (k + m) % 2 != 0)
        ++k;
    // The driver's limit for its own line applies: the points the line's
    // sizes ask for, graded finer than the region's spacing.
    if (k > splitLinePointLimit(count, size + 1, context.elementSize, length)) {
        *error = kSplitEndOutside;
        return 0;
    }

    // The line's parameters and sizes (k + 2 each) and its points' u, v and
    // sizes (k + 1 each) share one zeroed block, the points' ids another.
    const std::size_t knotSlots = static_cast<std::size_t>(k) + 2;
    const std::size_t pointSlots = static_cast<std::size_t>(k) + 1;
    std::vector<double> lineBlock(2 * knotSlots + 3 * pointSlots, 0.0);
    double* const t = lineBlock.data();
    double* const tSize = t + knotSlots;
    double* const lineU = tSize + knotSlots;
    double* const lineV = lineU + pointSlots;
    double* const lineS = lineV + pointSlots;
    if (k > 0) {
        if (context.sizeMapOn == 0) {
            code = distributeSplitPoints(&lineDegree, lineSize, t + 1, &k);
        } else {
            const int knots = kSizeSamples + 2;
            code = gradePointsOnLine(context.sizeFunction, &k, &knots, line, &context.elementSize, sampleT, sampleS,
                                     t + 1, tSize + 1);
        }
        if (code != 0) {
            *error = kSplitLinesFailed;
            return code;
        }
    }
    t[0] = 0.0;
    t[static_cast<std::size_t>(k) + 1] = 1.0;

    std::vector<int> lineIds(pointSlots, 0);
    for (int j = 1; j <= k; ++j) {
        double pu = u[1] + t[j] * (u[m] - u[1]);
        double pv = v[1] + t[j] * (v[m] - v[1]);
        double ps = context.sizeMapOn == 0 ? evaluatePolynomial(lineDegree, lineSize, nullptr, t[j]) : tSize[j];
        int id = 0;
        int tag = 0;
        const int created = context.nodeAccessDefault(0, &id, &tag, &pu, &pv, &ps);
        if (created != 0) {
            *error = created;
            return 0;
        }
        lineIds[j] = id;
        lineU[j] = pu;
        lineV[j] = pv;
        lineS[j] = ps;
    }

    // Region 1 is meshed, and its arrays freed, before region 2 is copied
    // from this region's points (the caller's, unchanged meanwhile): a deep
    // nesting holds one copy per level rather than two.
    const RegionSource source{u, v, size, segLength, cosAngle, sinAngle, nodeId};
    const int n2 = k + m;
    grid = std::vector<double>();
    {
        // Region 1: I_1 .. I_k, P_m .. P_n, P_1.
        const int n1 = k + count - m + 2;
        RegionArrays first(n1);
        for (int j = 1; j <= k; ++j) {
            first.u[j] = lineU[j];
            first.v[j] = lineV[j];
            first.size[j] = lineS[j];
            first.nodeId[j] = lineIds[j];
            first.segLength[j] = (t[j] - t[j - 1]) * length;
            first.cosAngle[j] = -1.0;
            first.sinAngle[j] = 0.0;
        }
        for (int p = m; p <= count; ++p)
            first.copyPoint(k + 1 + (p - m), source, p);
        first.copyPoint(n1, source, 1);  // its corner is recomputed below
        // P_m follows the last line point; P_1 precedes the first.
        first.segLength[k + 1] = (1.0 - t[k]) * length;
        {
            const int after = m == count ? 1 : m + 1;
            cornerAngle(u[1], v[1], u[m], v[m], u[after], v[after], &first.cosAngle[k + 1], &first.sinAngle[k + 1]);
            cornerAngle(u[count], v[count], u[1], v[1], u[m], v[m], &first.cosAngle[n1], &first.sinAngle[n1]);
        }

        int firstCount = n1;
        const int firstCode = qor_mgquam(&context, &firstCount, first.u.data(), first.v.data(), first.size.data(),
                                         first.segLength.data(), first.cosAngle.data(), first.sinAngle.data(),
                                         first.nodeId.data(), checkFlag, error);
        if (*error != 0)
            return firstCode;
    }

    // Region 2: P_1 .. P_m, I_k .. I_1.
    RegionArrays second(n2);
    for (int p = 1; p <= m; ++p)
        second.copyPoint(p, source, p);
    for (int j = k; j >= 1; --j) {
        const int at = m + (k - j + 1);
        second.u[at] = lineU[j];
        second.v[at] = lineV[j];
        second.size[at] = lineS[j];
        second.nodeId[at] = lineIds[j];
        // From I_j+1 (P_m for the last line point) to I_j.
        second.segLength[at] = (t[j + 1] - t[j]) * length;
        second.cosAngle[at] = -1.0;
        second.sinAngle[at] = 0.0;
    }
    // From I_1 (P_m without line points, t[1] = 1 then) to P_1.
    second.segLength[1] = t[1] * length;
    cornerAngle(u[m], v[m], u[1], v[1], u[2], v[2], &second.cosAngle[1], &second.sinAngle[1]);
    cornerAngle(u[m - 1], v[m - 1], u[m], v[m], u[1], v[1], &second.cosAngle[m], &second.sinAngle[m]);

    int secondCount = n2;
    return qor_mgquam(&context, &secondCount, second.u.data(), second.v.data(), second.size.data(),
                      second.segLength.data(), second.cosAngle.data(), second.sinAngle.data(), second.nodeId.data(),
                      checkFlag, error);
}

}  // namespace

int qor_mgquam(Mesh2DContext* context, int* n, double* u, double* v, double* size, double* segLength,
               double* cosAngle, double* sinAngle, int* nodeId, uint8_t checkFlag, int* error)
{
    try {
        return quadStep(*context, n, u, v, size, segLength, cosAngle, sinAngle, nodeId, checkFlag, error);
    } catch (const std::bad_alloc& exception) {
        std::printf("Error: qor_mgquam ...\n");
        std::printf("... catch(bad_alloc&) ...\n");
        std::printf("... exception: %s\n", exception.what());
        return QOR_GENERAL_NOT_ENOUGH_MEMORY;
    } catch (...) {
        const int code = qorCodeOfCurrentException();
        // A step not in this build (3) or an abort (27) keeps its own code so
        // the host learns why; any other raised code fails the region with 1.
        *error = (code == QOR_GENERAL_NOT_IMPLEMENTED || code == QOR_GENERAL_PROCESS_ABORTED) ? code : 1;
        return code;
    }
}

int alignFourSidedRegion(uint8_t* checkFlag, const int* n, int* nodeId, double* u, double* v, double* size,
                         double* sinAngle, double* cosAngle, double* segLength)
{
    const int count = *n;
    if (count < 4)
        return 0;
    // The four smallest angles, the earlier point first among equals.
    int corner[4] = {0, 0, 0, 0};
    double angle[4] = {0.0, 0.0, 0.0, 0.0};
    int found = 0;
    for (int k = 1; k <= count; ++k) {
        const double a = mutAngleFromCosine(cosAngle[k], sinAngle[k]);
        int at = found;
        while (at > 0 && a < angle[at - 1])
            --at;
        if (at >= 4)
            continue;
        for (int i = std::min(found, 3); i > at; --i) {
            corner[i] = corner[i - 1];
            angle[i] = angle[i - 1];
        }
        corner[at] = k;
        angle[at] = a;
        found = std::min(found + 1, 4);
    }
    if (*checkFlag != 0) {
        // The corners must be near right angles (not a number fails).
        if (!(angle[0] > 85.0 && angle[3] < 105.0))
            return 0;
    }
    *checkFlag = 0;
    std::sort(corner, corner + 4);
    const int s1 = corner[1] - corner[0];
    const int s2 = corner[2] - corner[1];
    const int s3 = corner[3] - corner[2];
    const int s4 = corner[0] + count - corner[3];
    if (s1 != s3 || s2 != s4)
        return 0;
    const int first = s1 > s2 ? corner[0] + s1 / 2 : corner[1] + s2 / 2;
    if (first == 1)
        return 0;
    auto rotate = [&](auto* values) { std::rotate(values + 1, values + first, values + count + 1); };
    rotate(nodeId);
    rotate(u);
    rotate(v);
    rotate(size);
    rotate(sinAngle);
    rotate(cosAngle);
    rotate(segLength);
    return 0;
}

int Mesh2DContext::meshTaperedStrip(int* n, int* pattern, int* start, const double* u, const double* v,
                                    const int* nodeId, int* degree, const double* grid)
{
    const int count = *n;
    if (count % 2 != 0)
        return 1;
    if (*pattern != 1 || count < 4)
        return 0;
    // r(i): point i of the loop counted from the start.
    auto r = [&](int i) { return (*start - 1 + i) % count + 1; };
    const int q = (count - 4) / 2;

    // Apex: where the line r(q)..r(n-2) meets the line r(n-1)..r(q+1).
    const int a = r(q), b = r(count - 2), c = r(count - 1), d = r(q + 1);
    const double e1u = u[b] - u[a], e1v = v[b] - v[a];
    const double e2u = u[d] - u[c], e2v = v[d] - v[c];
    const double det = e1u * e2v - e1v * e2u;
    double s = 0.0;
    if (std::fabs(det) >= 0x1p-104)
        s = ((u[c] - u[a]) * e2v - (v[c] - v[a]) * e2u) / det;
    const double apexU = u[a] + s * e1u;
    const double apexV = v[a] + s * e1v;

    // Two rows of q nodes, from r(n-1) and from r(n-2) towards the apex.
    std::vector<int> rows[2];
    const int rowStart[2] = {r(count - 1), r(count - 2)};
    for (int row = 0; row < 2 && q > 0; ++row) {
        const int from = rowStart[row];
        const double length = std::hypot(apexU - u[from], apexV - v[from]);
        int profileDegree = 0;
        double profile[kSizePolynomialCells] = {};
        int points = 0;
        if (countSplitPointsGuarded(this, u[from], v[from], apexU, apexV, length, *degree, grid, &profileDegree,
                                    profile, &points) != 0)
            return 1;
        rows[row].reserve(static_cast<std::size_t>(q));
        std::vector<double> f(static_cast<std::size_t>(q), 0.0);
        int status = 0;
        minimizeObjective(&q, f.data(), polynomialSize, mutPolynomialSlope, &profileDegree, profile, nullptr, &status);
        if (status != 0)
            return 1;
        for (int i = 0; i < q; ++i) {
            double pu = u[from] + f[i] * (apexU - u[from]);
            double pv = v[from] + f[i] * (apexV - v[from]);
            double ps = evaluatePolynomial(profileDegree, profile, nullptr, f[i]);
            int id = 0;
            int tag = 0;
            if (nodeAccessDefault(0, &id, &tag, &pu, &pv, &ps) != 0)
                return 1;
            rows[row].push_back(id);
        }
    }

    auto quad = [&](int n1, int n2, int n3, int n4) { return addQuad(&n1, &n2, &n3, &n4, 0) != 0; };
    int prevA = nodeId[r(0)], prevB = nodeId[r(count - 1)], prevC = nodeId[r(count - 2)], prevD = nodeId[r(count - 3)];
    for (int j = 1; j <= q; ++j) {
        const int aj = nodeId[r(j)];
        const int bj = rows[0][j - 1];
        const int cj = rows[1][j - 1];
        const int dj = nodeId[r(count - 3 - j)];
        if (quad(prevA, aj, bj, prevB) || quad(prevB, bj, cj, prevC) || quad(prevC, cj, dj, prevD))
            return 1;
        prevA = aj;
        prevB = bj;
        prevC = cj;
        prevD = dj;
    }
    return quad(prevA, prevD, prevC, prevB) ? 1 : 0;
}

int Mesh2DContext::hasQuadElement() const
{
    return std::any_of(elements.begin(), elements.end(), [](const Mesh2DElement& e) { return e.nodeCount == 4; })
               ? 1
               : 0;
}
