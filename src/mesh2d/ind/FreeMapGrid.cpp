// The mapped meshing pass of the free-map kernel: the cell split rules, the
// transfinite interior grid with its inner ring and cells, the boundary ring
// and strip patterns, and the pass that runs them in order.
#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

#include "FreeMapContext.h"
#include "ITriangleMap.h"
#include "SM_alloc.h"
#include "mutElementMeasures.h"
#include "qorMeshToolFactory.h"
#include "qorOptionCache.h"
#include "qorRunState.h"
#include "qorShellMetrics.h"
#include "qor_error.h"
#include "sizeGeometryRoutines.h"

namespace {

// Scratch arrays of this type release themselves when they go out of scope, so early returns and
// thrown errors need no cleanup for them. Raw blocks handed between functions go through
// BlockGuard instead.
template <class T>
using WorkVector = std::vector<T, TYX::Memory::SMAlloc<T>>;

// Shared floor for two kinds of quantity: twice a triangle's signed area in the cell test, and the
// total length of a side in the arc-length parametrisation. It is absolute, not scaled to the size
// of the region.
constexpr double kDegenerate = 1.1920928955078125e-07;  // 2^-23

// Answers 4 when no factory instance exists. In this pass only the value 7 makes a difference: it
// turns off the quality-based diagonal choice and leaves a fixed pattern.
int meshingMode()
{
    qorMeshToolFactory* tools = qorMeshToolFactory::getInstance();
    return tools ? tools->getMeshingMode() : 4;
}

bool kernelOption() { return qorOptionCache::getFreeMapKernelOption() != 0; }

// Positive when b lies counter-clockwise of a; the value is twice the signed area of the triangle
// the two vectors span.
double cross(double au, double av, double bu, double bv) { return au * bv - av * bu; }

// The cell's corners as 3-D points: through the triangle map when every
// corner lies on it, else in the plane.
void liftCell(ITriangleMap* map, const double u[4], const double v[4], double points[4][3])
{
    if (map != nullptr) {
        const int curved = qorOptionCache::getInterpolationOption();
        bool lifted = true;
        // One corner that cannot be interpolated abandons the lift for the whole cell. Mixing
        // lifted and flat corners would give meaningless lengths and qualities, so the loop at the
        // end overwrites any points already lifted.
        for (int i = 0; i < 4 && lifted; ++i) {
            double values[16] = {};
            if (map->Interpolate2d(u[i], v[i], 1, values, curved) != 0) {
                lifted = false;
                break;
            }
            points[i][0] = values[0];
            points[i][1] = values[1];
            points[i][2] = values[2];
        }
        if (lifted)
            return;
    }
    for (int i = 0; i < 4; ++i) {
        points[i][0] = u[i];
        points[i][1] = v[i];
        points[i][2] = 0.0;
    }
}

double distance3(const double a[3], const double b[3])
{
    const double dx = a[0] - b[0], dy = a[1] - b[1], dz = a[2] - b[2];
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// Frees SM_alloc blocks on every way out.
struct BlockGuard {
    void** blocks[6] = {};
    int count = 0;
    void add(void** block) { blocks[count++] = block; }
    ~BlockGuard()
    {
        for (int i = 0; i < count; ++i) {
            SM_free(*blocks[i]);
            *blocks[i] = nullptr;
        }
    }
};

// The first id the kernel gives a generated node: nextNodeId, or the one
// after the largest boundary id when it is not set.
int firstGeneratedId(const FreeMapContext* fmc)
{
    if (fmc->nextNodeId != 0)
        return fmc->nextNodeId;
    int largest = 0;
    for (int i = 0; i < fmc->boundaryCount; ++i)
        largest = std::max(largest, fmc->boundaryIds[i]);
    return largest + 1;
}

// Appends elements to the record's result arrays.
class ElementWriter {
public:
    ElementWriter(FreeMapContext* fmc, int kind) : fmc_(fmc), kind_(kind), first_(firstGeneratedId(fmc)) {}

    // A quadrilateral result element (d = 0 for a triangle inside it), or a
    // triangle of a triangle result (d not stored).  onGrid and position may
    // be null (nothing written).
    void add(int a, int b, int c, int d, const int* onGrid = nullptr, const int* position = nullptr)
    {
        const int e = fmc_->elementCount;
        fmc_->elementNumbers[e] = e + 1;
        // For quadrilateral results a triangle keeps its four-entry slot with 0 as the last id, so
        // element e always starts at 4 * e. Triangle results are packed three to an element.
        const int nodes[4] = {a, b, c, d};
        const int per = kind_ == 3 ? 3 : 4;
        for (int i = 0; i < per; ++i)
            fmc_->elementNodes[static_cast<long long>(e) * per + i] = nodes[i];
        if (per == 4) {
            for (int i = 0; i < 4; ++i) {
                if (onGrid != nullptr && fmc_->cornerOnGrid != nullptr)
                    fmc_->cornerOnGrid[4LL * e + i] = onGrid[i];
                if (position != nullptr && fmc_->cornerPosition != nullptr)
                    fmc_->cornerPosition[4LL * e + i] = position[i];
            }
            if (fmc_->nodeCount > 0 && fmc_->nodeElements != nullptr) {
                for (int i = 0; i < 4; ++i) {
                    // Generated nodes have consecutive ids, so the id minus the first one is the
                    // node's index. Boundary nodes, negated hard-point ids and the 0 of a triangle
                    // fall outside the range and are skipped.
                    const long long slot = static_cast<long long>(nodes[i]) - first_;
                    if (nodes[i] < fmc_->nextNodeId || slot < 0 || slot >= fmc_->nodeCount)
                        continue;
                    // Five integers per node: the number of elements, then their 0-based indexes.
                    // A fifth element at a node is dropped so that the write stays inside the
                    // node's own entry.
                    int* entry = fmc_->nodeElements + 5 * slot;
                    if (entry[0] < 4)
                        entry[1 + entry[0]++] = e;
                }
            }
        }
        fmc_->elementCount = e + 1;
    }

private:
    FreeMapContext* fmc_;
    int kind_;
    int first_;
};

// Grid shape of the record: rows R and columns L of interior nodes.
void gridShape(const FreeMapContext* fmc, int* rows, int* columns)
{
    if (fmc->cornerCount == 3) {
        *rows = fmc->intervalsN - 1;
        *columns = fmc->intervalsM - 1;
    } else {
        *rows = fmc->intervalsM - 1;
        *columns = fmc->intervalsN - 1;
    }
}

// Ring index of grid node (r, k) on the inner ring of an R x L grid.
int ringIndex(int rows, int columns, int r, int k)
{
    if (columns == 1)
        return r;
    if (rows == 1)
        return k;
    if (k == 0)
        return r;
    if (r == rows - 1)
        return rows - 1 + k;
    if (k == columns - 1)
        return rows - 1 + columns - 1 + (rows - 1 - r);
    return 2 * (rows - 1) + (columns - 1) + (columns - 1 - k);
}

// The four corner nodes would be counted twice in 2R + 2L, hence the minus 4: 3 by 4 gives 10. A
// single row or column has no separate way back, so there each node counts once.
int expectedRingLength(int rows, int columns)
{
    if (rows <= 0 || columns <= 0)
        return 0;
    if (rows == 1 || columns == 1)
        return rows * columns;
    return 2 * rows + 2 * columns - 4;
}

// Cuts the cell P0..P3 (ids p, coordinates u, v) into two triangles along
// diagonal 1-3 (oneThree) or 0-2 and writes them.
void writeCutCell(ElementWriter& out, const int p[4], bool oneThree, int kind)
{
    const int d = 0;
    (void)kind;
    if (oneThree) {
        out.add(p[0], p[1], p[3], d);
        out.add(p[1], p[2], p[3], d);
    } else {
        out.add(p[0], p[1], p[2], d);
        out.add(p[0], p[2], p[3], d);
    }
}

// The diagonal choice of a ring or strip cell: 1 (diagonal 1-3) or another
// value (diagonal 0-2), from the quality rule and, when it has no
// preference, the aspect rule.
int chooseCellDiagonal(const FreeMapContext* fmc, const double u[4], const double v[4])
{
    int choice = freeMapChooseDiagonalByQuality(fmc->triangleMap, u, v);
    if (choice == 0 && fmc->aspectCheck != 0 && freeMapCheckDiagonalAspect(fmc, u, v) == 1)
        choice = 1;
    return choice;
}

}  // namespace

// ---- Cell split rules ------------------------------------------------------

int freeMapCellDegenerate(const double u[4], const double v[4])
{
    // The triangles 012, 023, 013 and 123 are the halves of both possible cuts. All four being
    // positive means that either diagonal lies inside the cell, so the later choice of diagonal is
    // free.
    const double a[4] = {
        cross(u[1] - u[0], v[1] - v[0], u[2] - u[0], v[2] - v[0]),
        cross(u[2] - u[0], v[2] - v[0], u[3] - u[0], v[3] - v[0]),
        cross(u[1] - u[0], v[1] - v[0], u[3] - u[0], v[3] - v[0]),
        cross(u[2] - u[1], v[2] - v[1], u[3] - u[1], v[3] - v[1]),
    };
    for (double area : a)
        if (!(area > kDegenerate))  // also refuses a cell with a NaN corner
            return 1;
    return 0;
}

// Compares the worse triangle of each cut: q1 and q2 belong to diagonal 0-2, q3 and q4 to diagonal
// 1-3.
int freeMapChooseDiagonalByQuality(ITriangleMap* triangleMap, const double u[4], const double v[4])
{
    double p[4][3];
    liftCell(triangleMap, u, v, p);
    const double q1 = mutTriangleRadiusQuality3D(p[0], p[1], p[2], nullptr);
    const double q2 = mutTriangleRadiusQuality3D(p[0], p[2], p[3], nullptr);
    const double q3 = mutTriangleRadiusQuality3D(p[0], p[1], p[3], nullptr);
    const double q4 = mutTriangleRadiusQuality3D(p[1], p[2], p[3], nullptr);
    const double t = 0.125;
    // A cut is acceptable when both its triangles reach 0.125. If both cuts are acceptable the
    // answer is 0, which leaves the choice to the caller's next rule; if only one is, it wins
    // whatever the exact values.
    if (q1 >= t && q2 >= t)
        return (q3 >= t && q4 >= t) ? 0 : 2;
    if (q3 >= t && q4 >= t)
        return 1;
    // Neither cut is acceptable, so the one with the better worst triangle is taken. Example:
    // qualities 0.30 and 0.05 against 0.10 and 0.20 compare 0.05 with 0.10 and answer 1.
    const double a = std::min(q1, q2);
    const double b = std::min(q3, q4);
    if (a > b)
        return 2;
    if (b > a)
        return 1;
    return 0;
}

// Judges only the cut along 0-2. To test a cell that is cut along 1-3, the caller must pass its
// corners turned by one place, as freeMapQuadRing does.
int freeMapCheckDiagonalAspect(const FreeMapContext* fmc, const double u[4], const double v[4])
{
    if (fmc->aspectCheck <= 0)
        return 0;
    const double limit = qorRunState::getMaxAspectRatio();
    double p[4][3];
    liftCell(fmc->triangleMap, u, v, p);
    const double first[9] = {p[0][0], p[0][1], p[0][2], p[1][0], p[1][1], p[1][2], p[2][0], p[2][1], p[2][2]};
    const double second[9] = {p[0][0], p[0][1], p[0][2], p[2][0], p[2][1], p[2][2], p[3][0], p[3][1], p[3][2]};
    const double r1 = triangleAspectRatio(first);
    const double r2 = triangleAspectRatio(second);
    const double d02 = distance3(p[0], p[2]);
    const double d13 = distance3(p[1], p[3]);
    // A poor aspect ratio alone is not enough: 0-2 must also be at least as long as 1-3, otherwise
    // switching would put in a longer diagonal.
    return ((r1 >= limit || r2 >= limit) && d02 >= d13) ? 1 : 0;
}

// ---- Transfinite interior grid --------------------------------------------

int freeMapCoonsPoint(int dimension, double s, double t, const double corners[12], const double sides[12],
                      double* u, double* v, double* w, int lastNodeId, int* errorFlag)
{
    if (errorFlag != nullptr)
        *errorFlag = 0;
    double out[3] = {0.0, 0.0, 0.0};
    // A dimension other than 2 or 3 blends nothing and yields the origin.
    const int coords = (dimension == 2 || dimension == 3) ? dimension : 0;
    for (int c = 0; c < coords; ++c) {
        const double b0 = sides[c], b1 = sides[3 + c], b2 = sides[6 + c], b3 = sides[9 + c];
        const double c0 = corners[c], c1 = corners[3 + c], c2 = corners[6 + c], c3 = corners[9 + c];
        // Adds the blends between the two pairs of opposite sides and subtracts the bilinear
        // corner blend, which both pairs contain. B0 lies at t = 0, B1 at s = 1, B2 at t = 1 and
        // B3 at s = 0. On the unit square with s = 0.25, t = 0.5, u comes out as 0.125 + 0.25 +
        // 0.125 + 0 - 0.25 = 0.25.
        out[c] = (1.0 - t) * b0 + s * b1 + t * b2 + (1.0 - s) * b3 -
                 ((1.0 - s) * (1.0 - t) * c0 + s * (1.0 - t) * c1 + s * t * c2 + (1.0 - s) * t * c3);
    }
    if (u != nullptr)
        *u = out[0];
    if (v != nullptr)
        *v = out[1];
    if (w != nullptr)
        *w = out[2];
    // The answer serves as the new node's id, and the caller feeds it back as lastNodeId for the
    // next point, which keeps the ids consecutive.
    return lastNodeId + 1;
}

// Each grid node lies where the line joining matching points of one pair of sides crosses the line
// joining those of the other pair, and is then placed by freeMapCoonsPoint. Nodes are stored row
// by row, so node (r, k) has index r * columns + k in the record and in gridIds. Answers 1, with
// nothing allocated, when the corners do not sit where the interval counts put them.
int freeMapInteriorGrid(int boundaryCount, int* ids, double* u, double* v, double* w, FreeMapContext* fmc,
                        int* placed, int** gridIds)
{
    *placed = 0;
    const bool three = fmc->cornerCount == 3;
    const bool space = fmc->dimension == 3;
    const int n = boundaryCount;

    // Begin the boundary at the first corner.
    if (n > 0 && ids[0] != fmc->cornerIds[0]) {
        freeMapRotateBoundary(n, ids, u, v, space ? w : nullptr, &fmc->cornerIds[0]);
        if (ids != fmc->boundaryIds)
            std::copy(ids, ids + n, fmc->boundaryIds);
        if (u != fmc->boundaryU)
            std::copy(u, u + n, fmc->boundaryU);
        if (v != fmc->boundaryV)
            std::copy(v, v + n, fmc->boundaryV);
        if (space && w != nullptr && fmc->boundaryW != nullptr && w != fmc->boundaryW)
            std::copy(w, w + n, fmc->boundaryW);
    }

    const int first = firstGeneratedId(fmc);
    int rows = 0, columns = 0;
    gridShape(fmc, &rows, &columns);
    const int m = fmc->intervalsM;
    const int nn = fmc->intervalsN;
    if (rows <= 0 || columns <= 0) {
        fmc->nodeCount = 0;
        return 0;
    }
    const long long total = static_cast<long long>(rows) * columns;
    // The largest array made here holds five integers per node, so this bound keeps 5 * total
    // within int range.
    if (total > INT_MAX / 5)
        throw QOR_GENERAL_NOT_ENOUGH_MEMORY;

    // Corner positions; the sides must carry the counts the grid is built on.
    int pos[4] = {0, -1, -1, -1};
    const int cornersUsed = three ? 3 : 4;
    for (int c = 1; c < cornersUsed; ++c)
        for (int i = 0; i < n && pos[c] < 0; ++i)
            if (ids[i] == fmc->cornerIds[c])
                pos[c] = i;
    // The grid pairs points on opposite sides by plain index arithmetic, so each corner must be
    // exactly where the counts say. With four corners, M = 4 and N = 3, the corners must be at 0,
    // 4, 7 and 11 of 14 nodes; with three corners the two M sides come first.
    const bool fits = n > 0 && ids[0] == fmc->cornerIds[0] &&
                      (three ? (pos[1] == m && pos[2] == 2 * m && n == 2 * m + nn)
                             : (pos[1] == m && pos[2] == m + nn && pos[3] == 2 * m + nn && n == 2 * m + 2 * nn));
    if (!fits)
        return 1;

    freeMapAllocInts(&fmc->nodeIds, total);
    freeMapAllocDoubles(&fmc->nodeU, total);
    freeMapAllocDoubles(&fmc->nodeV, total);
    if (space)
        freeMapAllocDoubles(&fmc->nodeW, total);
    if (fmc->elementKind == 4)
        freeMapAllocInts(&fmc->nodeElements, 5 * total);
    // The block passes to the caller through gridIds at once, so the caller's guard frees it even
    // if a later allocation throws.
    int* grid = static_cast<int*>(SM_alloc(static_cast<size_t>(total) * sizeof(int)));
    *gridIds = grid;
    // One entry more than the boundary has nodes, because the closing side ends at position n,
    // which is the first node again.
    WorkVector<double> param(static_cast<size_t>(n) + 1, 0.0);

    auto point = [&](int i, double out[3]) {
        const int k = i % n;
        out[0] = u[k];
        out[1] = v[k];
        out[2] = (space && w != nullptr) ? w[k] : 0.0;
    };
    auto segment = [&](int i) {
        double a[3], b[3];
        point(i, a);
        point(i + 1, b);
        if (!space)
            a[2] = b[2] = 0.0;
        return distance3(a, b);
    };
    // Normalised arc length over positions from..to (to may be n, the first
    // node again), written to positions from + 1 .. to.  fromEnd measures
    // from the last node instead.
    auto parametrise = [&](int from, int to, bool fromEnd) {
        double length = 0.0;
        for (int i = from; i < to; ++i)
            length += segment(i);
        double run = 0.0;
        for (int i = from + 1; i <= to; ++i) {
            run += segment(i - 1);
            double value = 0.0;
            if (length > kDegenerate)
                value = fromEnd ? (length - run) / length : run / length;
            param[static_cast<size_t>(i)] = value;
        }
    };
    if (three) {
        parametrise(pos[0], pos[1], false);
        parametrise(pos[1], pos[2], false);
        // Only the closing side is measured from its end here; the grid loop turns this value and
        // that of the second side round with 1 - param, so that both are fractions counted from
        // corner 2.
        parametrise(pos[2], n, true);
    } else {
        parametrise(pos[0], pos[1], false);
        parametrise(pos[1], pos[2], false);
        parametrise(pos[2], pos[3], true);
        parametrise(pos[3], n, true);
    }

    double corners[12];
    // A three-sided region is treated as a four-sided patch whose side t = 1 has shrunk to corner
    // 1, which therefore appears twice. The side from corner 2 to corner 0 becomes t = 0.
    if (three) {
        point(pos[2], corners);
        point(pos[0], corners + 3);
        point(pos[1], corners + 6);
        point(pos[1], corners + 9);
    } else {
        for (int c = 0; c < 4; ++c)
            point(pos[c], corners + 3 * c);
    }

    auto inside = [](double x) { return x > 0.0 && x < 1.0; };
    int last = first - 1;
    int count = 0;
    for (int r = 0; r < rows; ++r) {
        for (int k = 0; k < columns; ++k) {
            double sides[12];
            double mm, ll, oo, nv;
            if (three) {
                // Row r moves along the side from corner 2 to corner 0, while column k climbs the
                // two equal sides from their lower ends. The second side is stored from corner 1
                // to corner 2, so it is indexed backwards from corner 2.
                const int b0 = pos[2] + r + 1;
                const int b1 = k + 1;
                const int b3 = pos[2] - (k + 1);
                point(b0, sides);
                point(b1, sides + 3);
                point(pos[1], sides + 6);
                point(b3, sides + 9);
                mm = 1.0 - param[static_cast<size_t>(b0)];
                // The shrunken side has no points of its own; its parameter is the end value of
                // the first side, which is 1 unless that side has no length.
                ll = param[static_cast<size_t>(pos[1])];
                oo = param[static_cast<size_t>(b1)];
                nv = 1.0 - param[static_cast<size_t>(b3)];
            } else {
                // Sides 2 and 3 are indexed backwards so that they face sides 0 and 1. With M = 4,
                // N = 3 and 14 nodes, r = 0 pairs positions 1 and 10, and k = 0 pairs positions 5
                // and 13.
                const int b0 = 1 + r;
                const int b2 = pos[3] - (r + 1);
                const int b1 = pos[1] + k + 1;
                const int b3 = n - (k + 1);
                point(b0, sides);
                point(b1, sides + 3);
                point(b2, sides + 6);
                point(b3, sides + 9);
                mm = param[static_cast<size_t>(b0)];
                ll = param[static_cast<size_t>(b2)];
                oo = param[static_cast<size_t>(b1)];
                nv = param[static_cast<size_t>(b3)];
                // A side without usable length gives parameters at the ends of the range. Even
                // spacing replaces them, which keeps all four values strictly between 0 and 1 and
                // so the divisor d below positive.
                if (!inside(mm))
                    mm = static_cast<double>(r + 1) / m;
                if (!inside(ll))
                    ll = static_cast<double>(r + 1) / m;
                if (!inside(oo))
                    oo = static_cast<double>(k + 1) / nn;
                if (!inside(nv))
                    nv = static_cast<double>(k + 1) / nn;
            }
            // Solves s = mm + t * (ll - mm) and t = nv + s * (oo - nv) together. Example: mm =
            // 0.2, ll = 0.4, oo = 0.5, nv = 0.3 give d = 0.96, s = 0.26 / 0.96 = 0.271 and t =
            // 0.34 / 0.96 = 0.354.
            const double d = 1.0 - (oo - nv) * (ll - mm);
            const double s = (mm + nv * (ll - mm)) / d;
            const double t = (nv + mm * (oo - nv)) / d;
            double pu = 0.0, pv = 0.0, pw = 0.0;
            int flag = 0;
            last = freeMapCoonsPoint(fmc->dimension, s, t, corners, sides, &pu, &pv, &pw, last, &flag);
            fmc->nodeIds[count] = last;
            fmc->nodeU[count] = pu;
            fmc->nodeV[count] = pv;
            if (space)
                fmc->nodeW[count] = pw;
            grid[count] = last;
            ++count;
        }
    }
    fmc->nodeCount = count;
    *placed = count;
    return 0;
}

// Takes ids from gridIds but coordinates from the record's node arrays, so both must be in the
// same row-by-row order and hard points must already be snapped.
int freeMapInnerRing(FreeMapContext* fmc, const int* gridIds, int* ringLength, int** ringIds, double** ringU,
                     double** ringV, double** ringW)
{
    *ringLength = 0;
    int rows = 0, columns = 0;
    gridShape(fmc, &rows, &columns);
    const bool space = fmc->dimension == 3;
    // 2M + 2N is more than any inner ring needs. The minimum of 1 means that the arrays are
    // requested even when the region has no interior nodes and the ring stays empty.
    const long long capacity =
        std::max(2LL * std::max(fmc->intervalsM, 0) + 2LL * std::max(fmc->intervalsN, 0), 1LL);
    *ringIds = static_cast<int*>(SM_alloc(static_cast<size_t>(capacity) * sizeof(int)));
    *ringU = static_cast<double*>(SM_alloc(static_cast<size_t>(capacity) * sizeof(double)));
    *ringV = static_cast<double*>(SM_alloc(static_cast<size_t>(capacity) * sizeof(double)));
    if (space)
        *ringW = static_cast<double*>(SM_alloc(static_cast<size_t>(capacity) * sizeof(double)));
    if (rows <= 0 || columns <= 0 || gridIds == nullptr)
        return 0;

    int length = 0;
    auto take = [&](int r, int k) {
        const int g = r * columns + k;
        (*ringIds)[length] = gridIds[g];
        (*ringU)[length] = fmc->nodeU[g];
        (*ringV)[length] = fmc->nodeV[g];
        if (space)
            (*ringW)[length] = fmc->nodeW[g];
        ++length;
    };
    if (rows == 1 || columns == 1) {
        for (int r = 0; r < rows; ++r)
            for (int k = 0; k < columns; ++k)
                take(r, k);
    } else {
        // Each loop leaves out the corner its neighbour has already taken. The order follows the
        // boundary loop, which lets the ring patterns step along both together; ringIndex repeats
        // it as a formula.
        for (int r = 0; r <= rows - 1; ++r)
            take(r, 0);
        for (int k = 1; k <= columns - 1; ++k)
            take(rows - 1, k);
        for (int r = rows - 2; r >= 0; --r)
            take(r, columns - 1);
        for (int k = columns - 2; k >= 1; --k)
            take(0, k);
    }
    *ringLength = length;
    return 0;
}

int freeMapGridElements(FreeMapContext* fmc, const int* gridIds, int* count)
{
    int rows = 0, columns = 0;
    gridShape(fmc, &rows, &columns);
    const int kind = fmc->elementKind;
    // R by L nodes enclose (R - 1) * (L - 1) cells. The count is announced before any cell is
    // checked, so after a refusal it does not tell how many elements were written.
    const long long cells = static_cast<long long>(std::max(rows - 1, 0)) * std::max(columns - 1, 0);
    *count = static_cast<int>(kind == 3 ? 2 * cells : cells);
    if (cells == 0)
        return 0;

    const bool regionState1 = qorRunState::isFreeMapRegionState1();
    const bool plane = fmc->dimension != 3;
    const int mode = meshingMode();
    const bool kernel = kernelOption();
    ElementWriter out(fmc, kind);
    for (int i = 0; i < rows - 1; ++i) {
        for (int j = 0; j < columns - 1; ++j) {
            // The corners go round the cell in the boundary's direction: one row on, one column
            // on, then one row back. The ring patterns turn their quadrilaterals to begin at the
            // same relative corner.
            const int gw = i * columns + j;
            const int gx = (i + 1) * columns + j;
            const int gy = (i + 1) * columns + j + 1;
            const int gz = i * columns + j + 1;
            const int p[4] = {gridIds[gw], gridIds[gx], gridIds[gy], gridIds[gz]};
            const double cu[4] = {fmc->nodeU[gw], fmc->nodeU[gx], fmc->nodeU[gy], fmc->nodeU[gz]};
            const double cv[4] = {fmc->nodeV[gw], fmc->nodeV[gx], fmc->nodeV[gy], fmc->nodeV[gz]};
            if (regionState1) {
                const double corners[8] = {cu[0], cv[0], cu[1], cv[1], cu[2], cv[2], cu[3], cv[3]};
                double values[4], smallest = 0.0, largest = 0.0, area = 0.0, ratio = 0.0;
                quadJacobianRatio2D(corners, 0, values, &smallest, &largest, &area, &ratio);
                // Written as a negated comparison so that a ratio that is not a number is refused
                // too.
                if (!(ratio >= 0.1))
                    return 1;
            }
            if (kind != 3) {
                const int onGrid[4] = {1, 1, 1, 1};
                // With onGrid set to 1, a position is an index into the interior grid; with 0 it
                // is an index into the boundary.
                const int position[4] = {gw, gx, gy, gz};
                out.add(p[0], p[1], p[2], p[3], onGrid, position);
                continue;
            }
            int choice = 0;
            // The convexity test works on u and v alone, so cells of a three-dimensional record
            // are neither tested nor compared; they are cut along W-Y unless the kernel option
            // asks for X-Z.
            if (plane) {
                if (freeMapCellDegenerate(cu, cv))
                    return 1;
                if (mode != 7)
                    choice = chooseCellDiagonal(fmc, cu, cv);
            }
            // Diagonal X-Z is the cell's 1-3, W-Y its 0-2.
            writeCutCell(out, p, kernel || choice == 1, kind);
        }
    }
    return 0;
}

// ---- Boundary ring patterns -----------------------------------------------

int freeMapStripElements(FreeMapContext* fmc, int m, int n, int boundaryCount, const int* boundary, int kind,
                         int* announced)
{
    *announced = 0;
    if (fmc->cornerCount == 3)
        return freeMapThinTriangleElements(fmc, m, n, boundaryCount, boundary, kind, announced);
    if (m != 1 && n != 1)
        return 0;
    if (m < 1 || n < 1 || boundaryCount != 2 * m + 2 * n)
        return 1;
    const long long cells = static_cast<long long>(m) * n;
    *announced = static_cast<int>(kind == 3 ? 2 * cells : cells);
    const int e = (m == 1) ? n : m;
    const int last = boundaryCount - 1;
    const bool plane = fmc->dimension != 3;
    const int mode = meshingMode();
    const bool kernel = kernelOption();
    ElementWriter out(fmc, kind);
    for (int i = 0; i < e; ++i) {
        // One index runs forward along one long side while the other runs backward along the
        // facing side. For M = 1, N = 3 the cells are 1-2-7-0, 2-3-6-7 and 3-4-5-6; for M = 3, N =
        // 1 they are 0-1-6-7, 1-2-5-6 and 2-3-4-5.
        int pos[4];
        if (m == 1) {
            pos[0] = i + 1;
            pos[1] = i + 2;
            pos[2] = last - i;
            // Only the first cell needs the wrap: last + 1 there means corner 0.
            pos[3] = (last - i + 1) % boundaryCount;
        } else {
            pos[0] = i;
            pos[1] = i + 1;
            pos[2] = last - i - 1;
            pos[3] = last - i;
        }
        const int p[4] = {boundary[pos[0]], boundary[pos[1]], boundary[pos[2]], boundary[pos[3]]};
        if (kind != 3) {
            const int onGrid[4] = {0, 0, 0, 0};
            out.add(p[0], p[1], p[2], p[3], onGrid, pos);
            continue;
        }
        double cu[4], cv[4];
        for (int c = 0; c < 4; ++c) {
            cu[c] = fmc->boundaryU[pos[c]];
            cv[c] = fmc->boundaryV[pos[c]];
        }
        if (plane && freeMapCellDegenerate(cu, cv))
            return 1;
        int choice = 0;
        if (mode == 7)
            choice = (m == 1) ? 1 : 0;
        else
            choice = chooseCellDiagonal(fmc, cu, cv);
        writeCutCell(out, p, kernel || choice == 1, kind);
    }
    return 0;
}

// Covers the two thin three-cornered shapes: two long sides with a single interval between their
// ends (N = 1), and two single-interval sides over a longer third (M = 1). With M = N = 1 it
// announces nothing, which freeMapMeshContext reports as a failure.
int freeMapThinTriangleElements(FreeMapContext* fmc, int m, int n, int boundaryCount, const int* boundary,
                                int kind, int* announced)
{
    *announced = 0;
    if (m != 1 && n != 1)
        return 0;
    if (m == 1 && n == 1)
        return 0;
    const int count = boundaryCount;
    if (m < 1 || n < 1 || count != 2 * m + n)
        return 1;
    // Both patterns start from the corner given first, so its node id must be set and must occur
    // on the boundary; otherwise the region is refused.
    int start = -1;
    if (fmc->firstCornerNode > 0)
        for (int i = 0; i < count && start < 0; ++i)
            if (boundary[i] == fmc->firstCornerNode)
                start = i;
    if (start < 0)
        return 1;
    // The boundary from the first given corner on.
    WorkVector<int> b(static_cast<size_t>(count));
    WorkVector<double> bu(static_cast<size_t>(count)), bv(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        const int k = (start + i) % count;
        b[static_cast<size_t>(i)] = boundary[k];
        bu[static_cast<size_t>(i)] = fmc->boundaryU[k];
        bv[static_cast<size_t>(i)] = fmc->boundaryV[k];
    }

    const int l = (m >= 2) ? m : n;
    // True exactly when N = 1. The region is then a ladder of M steps beginning with a triangle at
    // position 0; otherwise it is a fan from position 0 over N segments, taken two at a time.
    const bool needle = count == 2 * l + 1;
    const int steps = needle ? l : (l + 1) / 2;
    // In the ladder the tip is one triangle and each other step two, so M = 3 gives 5. The fan
    // gives one triangle per segment: N = 3 has 5 nodes and 2 steps, and 4 - 1 = 3.
    if (kind == 3)
        *announced = needle ? 2 * l - 1 : 2 * steps - (count % 2);
    else
        *announced = steps;

    const bool kernel = kernelOption();
    ElementWriter out(fmc, kind);
    auto emitTriangle = [&](int p0, int p1, int p2) {
        if (kind == 3) {
            out.add(b[static_cast<size_t>(p0)], b[static_cast<size_t>(p1)], b[static_cast<size_t>(p2)], 0);
        } else {
            const int onGrid[4] = {0, 0, 0, 0};
            const int position[4] = {p0, p1, p2, 0};
            out.add(b[static_cast<size_t>(p0)], b[static_cast<size_t>(p1)], b[static_cast<size_t>(p2)], 0, onGrid,
                    position);
        }
    };
    // A four-node step; answers false when the cell is refused.
    auto emitCell = [&](int p0, int p1, int p2, int p3) {
        const int position[4] = {p0, p1, p2, p3};
        int p[4];
        double cu[4], cv[4];
        for (int c = 0; c < 4; ++c) {
            p[c] = b[static_cast<size_t>(position[c])];
            cu[c] = bu[static_cast<size_t>(position[c])];
            cv[c] = bv[static_cast<size_t>(position[c])];
        }
        if (kind != 3) {
            const int onGrid[4] = {0, 0, 0, 0};
            out.add(p[0], p[1], p[2], p[3], onGrid, position);
            return true;
        }
        // With the kernel option each cell is cut along diagonal 1-3 without the convexity test;
        // otherwise a refused cell ends the whole pattern.
        int choice = 1;
        if (!kernel) {
            if (freeMapCellDegenerate(cu, cv))
                return false;
            choice = chooseCellDiagonal(fmc, cu, cv);
        }
        writeCutCell(out, p, choice == 1, kind);
        return true;
    };

    if (needle) {
        // For M = 3 the seven nodes give the triangle 0-1-6 and then the cells 1-2-5-6 and
        // 2-3-4-5, so the walk ends at the single-interval side.
        emitTriangle(0, 1, count - 1);
        for (int k = 1; k < steps; ++k)
            if (!emitCell(k, k + 1, count - k - 1, count - k))
                return 1;
        return 0;
    }
    int j = 0;
    for (int k = 0; k < steps; ++k) {
        // An odd number of nodes means an odd number of segments, so one step takes a single
        // segment; it is put in the middle of the fan. For N = 5 the steps are 0-1-2-3, 0-3-4 and
        // 0-4-5-6.
        if (count % 2 == 1 && k == steps / 2) {
            emitTriangle(0, j + 1, j + 2);
            j += 1;
            continue;
        }
        if (!emitCell(0, j + 1, j + 2, j + 3))
            return 1;
        j += 2;
    }
    return 0;
}

// Walks the boundary once and joins each segment to the inner ring, making the layer of cells
// between the two. The boundary must begin at corner 0, and ringU and ringV must match ringIds
// entry by entry.
int freeMapQuadRing(FreeMapContext* fmc, int m, int n, const int corners[4], int ringLength, const int* ringIds,
                    const int* boundary, int kind, int* announced, const double* ringU, const double* ringV)
{
    *announced = 0;
    // The layer has count - 4 cells, because a cell at a corner uses up two boundary segments. For
    // M = N = 3 that is 8 cells around the one cell of the interior grid.
    const int count = 2 * m + 2 * n;
    if (m < 2 || n < 2 || fmc->boundaryCount != count || ringLength != expectedRingLength(m - 1, n - 1))
        return 1;
    const int c1 = m, c2 = m + n, c3 = 2 * m + n;
    if (boundary[0] != corners[0] || boundary[c1] != corners[1] || boundary[c2] != corners[2] ||
        boundary[c3] != corners[3])
        return 1;
    *announced = kind == 3 ? 2 * (count - 4) : count - 4;

    // A one-row grid is walked along its line and back.
    WorkVector<int> walkIndex;
    // Both long sides of the region face the same line of nodes, so the walk must return along it.
    // Three nodes give 0, 1, 2, 1; the end nodes are not repeated because each serves its whole
    // turn, and the modulo in ringAt closes the circle.
    if (m == 2 || n == 2) {
        for (int i = 0; i < ringLength; ++i)
            walkIndex.push_back(i);
        for (int i = ringLength - 2; i >= 1; --i)
            walkIndex.push_back(i);
    } else {
        for (int i = 0; i < ringLength; ++i)
            walkIndex.push_back(i);
    }
    const int walkLength = static_cast<int>(walkIndex.size());
    auto ringAt = [&](int j) { return walkIndex[static_cast<size_t>(((j % walkLength) + walkLength) % walkLength)]; };

    const bool plane = fmc->dimension != 3;
    const int mode = meshingMode();
    const bool kernel = kernelOption();
    ElementWriter out(fmc, kind);
    int j = 0;
    int cell = 0;
    int side = 1;
    int previous[2] = {0, 0};  // ends of the previous cell's diagonal
    // The last segment is left out because cell 0 already uses it: its fourth node is
    // boundary[count - 1]. The segments starting at the other corners are skipped because the
    // preceding corner cell has taken them.
    for (int k = 0; k <= count - 2; ++k) {
        if (k == c1 || k == c2 || k == c3)
            continue;
        // A corner cell has three boundary nodes and one ring node, so it does not advance j. For
        // M = N = 3, k = 2 gives boundary nodes 2, 3, 4 and ring node 1, and the next cell, k = 4,
        // again starts from ring node 1.
        const bool corner = (k + 1 == c1 || k + 1 == c2 || k + 1 == c3);
        const int b0 = boundary[k], b1 = boundary[k + 1];
        double u0 = fmc->boundaryU[k], v0 = fmc->boundaryV[k];
        double u1 = fmc->boundaryU[k + 1], v1 = fmc->boundaryV[k + 1];
        int f, jj, fPos, jPos, fOnGrid, jOnGrid;
        double fu, fv, ju, jv;
        if (corner) {
            f = boundary[k + 2];
            fu = fmc->boundaryU[k + 2];
            fv = fmc->boundaryV[k + 2];
            fPos = k + 2;
            fOnGrid = 0;
        } else {
            const int r = ringAt(j);
            f = ringIds[r];
            fu = ringU[r];
            fv = ringV[r];
            fPos = r;
            fOnGrid = 1;
        }
        if (k == 0) {
            jj = boundary[count - 1];
            ju = fmc->boundaryU[count - 1];
            jv = fmc->boundaryV[count - 1];
            jPos = count - 1;
            jOnGrid = 0;
        } else {
            const int r = ringAt(j - 1);
            jj = ringIds[r];
            ju = ringU[r];
            jv = ringV[r];
            jPos = r;
            jOnGrid = 1;
        }
        if (kind != 3) {
            const int cellNodes[4] = {b0, b1, f, jj};
            const int shift = side - 1;  // side 2 starts at J, side 3 at f, side 4 at b(k + 1)
            int nodes[4];
            for (int i = 0; i < 4; ++i)
                nodes[i] = cellNodes[(i + 4 - shift) % 4];
            const int onGrid[4] = {0, 0, fOnGrid, jOnGrid};
            const int position[4] = {k, k + 1, fPos, jPos};
            out.add(nodes[0], nodes[1], nodes[2], nodes[3], onGrid, position);
        } else {
            const double cu[4] = {u0, u1, fu, ju};
            const double cv[4] = {v0, v1, fv, jv};
            // true: diagonal b(k + 1)-J; false: diagonal b(k)-f.
            bool across;
            // The limits are the running cell totals of the sides: M, then N - 1, M - 1 and N - 2
            // more. Since the cells are listed from a different corner on each side, alternating
            // the flag gives one and the same diagonal direction all round, which is also the
            // default of the interior cells.
            if (cell < m)
                across = false;
            else if (cell < m + n - 1)
                across = true;
            else if (cell < 2 * m + n - 2)
                across = false;
            else
                across = true;
            if (plane && freeMapCellDegenerate(cu, cv))
                return 1;
            if (mode != 7) {
                const int choice = freeMapChooseDiagonalByQuality(fmc->triangleMap, cu, cv);
                if (choice == 1)
                    across = true;
                else if (choice == 2)
                    across = false;
                if (!kernel && fmc->aspectCheck != 0) {
                    // The aspect test looks at diagonal 0-2 only, so the cell is turned by one
                    // place to bring the current diagonal b(k + 1)-J into that position.
                    if (across) {
                        const double ru[4] = {u1, fu, ju, u0};
                        const double rv[4] = {v1, fv, jv, v0};
                        if (freeMapCheckDiagonalAspect(fmc, ru, rv) == 1)
                            across = false;
                    } else if (freeMapCheckDiagonalAspect(fmc, cu, cv) == 1) {
                        across = true;
                    }
                }
            }
            if (kernel) {
                // The kernel option replaces the choices above. Along a side the next cell repeats
                // the last decision, and after a corner cell it changes, because the cells then
                // share J instead of an outer node. The outcome is the X-Z direction that
                // writeCutCell gives the interior cells under the same option.
                across = !(b1 == previous[0] || b1 == previous[1] || jj == previous[0] || jj == previous[1]);
            }
            if (across) {
                out.add(b0, b1, jj, 0);
                out.add(b1, f, jj, 0);
                previous[0] = b1;
                previous[1] = jj;
            } else {
                out.add(b0, b1, f, 0);
                out.add(b0, f, jj, 0);
                previous[0] = b0;
                previous[1] = f;
            }
        }
        ++cell;
        if (corner)
            ++side;
        else
            ++j;
    }
    return 0;
}

// Makes the layer between boundary and inner ring for three corners in four runs: the side of N
// segments, one M side, a fan of N triangles at corner 1, and the other M side. Together with the
// interior cells this gives M * N elements when quadrilaterals are wanted, N of them triangles.
int freeMapTriangleRing(FreeMapContext* fmc, int m, int n, const int* corners, int ringLength,
                        const int* ringIds, int boundaryCount, const int* boundary, int kind, int* made)
{
    *made = 0;
    const int count = boundaryCount;
    const int rows = n - 1, columns = m - 1;
    if (m < 2 || n < 2 || count != 2 * m + n || ringLength != expectedRingLength(rows, columns))
        return 1;
    int start = -1;
    for (int i = 0; i < count && start < 0; ++i)
        if (boundary[i] == corners[2])
            start = i;
    if (start < 0)
        return 1;
    // The boundary from the last corner on: the base from 0 to n, the first
    // corner at n, the apex at n + m.
    WorkVector<int> b(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        b[static_cast<size_t>(i)] = boundary[(start + i) % count];
    // These two checks prove that the sides really have N, M and M segments in this order; all
    // positions used below follow from that.
    if (b[static_cast<size_t>(n)] != corners[0] || b[static_cast<size_t>(n + m)] != corners[1])
        return 1;
    auto bAt = [&](int i) { return b[static_cast<size_t>(((i % count) + count) % count)]; };
    // Lets the runs address ring nodes by grid row and column; it is valid only for nodes on the
    // rim of the grid.
    auto g = [&](int r, int k) { return ringIds[ringIndex(rows, columns, r, k)]; };

    const bool kernel = kernelOption();
    ElementWriter out(fmc, kind);
    const int before = fmc->elementCount;
    // A cell (b(k), b(k + 1), f, J), stored in the rotation of its run.
    auto emitCell = [&](int k, int f, int jj, int rotation) {
        const int b0 = bAt(k), b1 = bAt(k + 1);
        if (kind == 3) {
            if (kernel) {
                out.add(b0, b1, jj, 0);
                out.add(b1, f, jj, 0);
            } else {
                out.add(b0, b1, f, 0);
                out.add(b0, f, jj, 0);
            }
            return;
        }
        const int cellNodes[4] = {b0, b1, f, jj};
        int nodes[4];
        // Rotation 0, 1 or 3 makes the element begin at the same relative corner as an interior
        // grid cell, as in freeMapQuadRing.
        for (int i = 0; i < 4; ++i)
            nodes[i] = cellNodes[(i + 4 - rotation) % 4];
        out.add(nodes[0], nodes[1], nodes[2], nodes[3]);
    };

    // Along the base.
    for (int i = 0; i < n; ++i) {
        // The two end cells of this run are corner cells: the first takes its fourth node from the
        // closing side, the last its third node from the next side.
        const int jj = (i == 0) ? bAt(count - 1) : g(i - 1, 0);
        const int f = (i == n - 1) ? bAt(n + 1) : g(i, 0);
        emitCell(i, f, jj, 0);
    }
    // Along the side from the first corner towards the apex.
    for (int j = 1; j <= m - 2; ++j)
        emitCell(n + j, g(rows - 1, j), g(rows - 1, j - 1), 1);
    // The fan about the apex.
    const int apex = bAt(n + m);
    int node = bAt(n + m - 1);
    // The step r = -1 closes the fan on the boundary node just after the apex, so there is one
    // triangle more than there are rows, N in all. In a quadrilateral result they are stored with
    // 0 as the fourth id.
    for (int r = rows - 1; r >= -1; --r) {
        const int next = (r >= 0) ? g(r, columns - 1) : bAt(n + m + 1);
        out.add(node, apex, next, 0);
        node = next;
    }
    // Along the side from the apex back to the last corner.
    for (int j = 1; j <= m - 2; ++j)
        emitCell(n + m + j, g(0, columns - j - 1), g(0, columns - j), 3);
    *made = fmc->elementCount - before;
    return 0;
}

// Chooses the pattern from the corner count and the interval counts. Any other number of corners
// leaves made at 0 with answer 0, which the pass treats as a failure.
int freeMapRingElements(FreeMapContext* fmc, int ringLength, const int* ringIds, int* made, const double* ringU,
                        const double* ringV, const double* /*ringW*/)
{
    *made = 0;
    const int m = fmc->intervalsM;
    const int n = fmc->intervalsN;
    const int count = fmc->boundaryCount;
    const int kind = fmc->elementKind;
    WorkVector<int> boundary(fmc->boundaryIds, fmc->boundaryIds + std::max(count, 0));
    if (fmc->cornerCount != 3 && fmc->cornerCount != 4)
        return 0;
    if (m == 1 || n == 1)
        return freeMapStripElements(fmc, m, n, count, boundary.data(), kind, made);
    if (fmc->cornerCount == 4)
        return freeMapQuadRing(fmc, m, n, fmc->cornerIds, ringLength, ringIds, boundary.data(), kind, made, ringU,
                               ringV);
    return freeMapTriangleRing(fmc, m, n, fmc->cornerIds, ringLength, ringIds, count, boundary.data(), kind, made);
}

// ---- Meshing pass ----------------------------------------------------------

int freeMapMeshContext(FreeMapContext* fmc)
{
    const int m = fmc->intervalsM;
    const int n = fmc->intervalsN;
    const int count = fmc->boundaryCount;
    const bool three = fmc->cornerCount == 3;
    const int kind = fmc->elementKind == 3 ? 3 : 4;
    // Counts that cannot describe the boundary mesh nothing.
    if (m < 1 || n < 1 || count != (three ? 2 * m + n : 2 * m + 2 * n) || fmc->boundaryIds == nullptr)
        return 1;
    // M * N cells, twice that for triangles, bounds the interior and ring elements together. The
    // limit keeps 4 * elements, the largest size requested below, within int range.
    const long long cells = static_cast<long long>(m) * n;
    const long long elements = kind == 4 ? cells : 2 * cells;
    if (elements > INT_MAX / 4)
        throw QOR_GENERAL_NOT_ENOUGH_MEMORY;
    freeMapAllocInts(&fmc->elementNumbers, elements);
    freeMapAllocInts(&fmc->elementNodes, elements * kind);
    if (kind == 4) {
        freeMapAllocInts(&fmc->cornerOnGrid, 4 * elements);
        freeMapAllocInts(&fmc->cornerPosition, 4 * elements);
    }

    const bool space = fmc->dimension == 3;
    // The grid step works on these copies and writes them back to the record if it has to turn the
    // loop to corner 0.
    WorkVector<int> ids(fmc->boundaryIds, fmc->boundaryIds + count);
    WorkVector<double> u(fmc->boundaryU, fmc->boundaryU + count);
    WorkVector<double> v(fmc->boundaryV, fmc->boundaryV + count);
    WorkVector<double> w;
    if (space && fmc->boundaryW != nullptr)
        w.assign(fmc->boundaryW, fmc->boundaryW + count);
    else
        w.assign(static_cast<size_t>(count), 0.0);

    int* grid = nullptr;
    int* ringIds = nullptr;
    double* ringU = nullptr;
    double* ringV = nullptr;
    double* ringW = nullptr;
    // Declared after the pointers it watches, so it is destroyed first and frees the blocks on
    // each return and on a thrown error.
    BlockGuard guard;
    guard.add(reinterpret_cast<void**>(&grid));
    guard.add(reinterpret_cast<void**>(&ringIds));
    guard.add(reinterpret_cast<void**>(&ringU));
    guard.add(reinterpret_cast<void**>(&ringV));
    guard.add(reinterpret_cast<void**>(&ringW));

    int placed = 0;
    int answer = freeMapInteriorGrid(count, ids.data(), u.data(), v.data(), w.data(), fmc, &placed, &grid);
    if (answer != 0)
        return answer;
    // Runs even when no node was placed. It may replace ids in grid by negated hard-point ids and
    // renumber the others, so no element may exist yet.
    answer = freeMapSnapHardPoints(placed, grid, fmc);
    if (answer != 0)
        return answer;
    int ringLength = 0;
    freeMapInnerRing(fmc, grid, &ringLength, &ringIds, &ringU, &ringV, &ringW);
    // The interior grid has cells only from three intervals each way: M = N = 3 gives 2 by 2 nodes
    // and one cell. With fewer, the ring or strip step covers the region alone.
    if (m > 2 && n > 2) {
        int announced = 0;
        answer = freeMapGridElements(fmc, grid, &announced);
        if (answer != 0)
            return answer;
        if (announced == 0)
            return 1;
    }
    int made = 0;
    answer = freeMapRingElements(fmc, ringLength, ringIds, &made, ringU, ringV, ringW);
    if (answer != 0)
        return answer;
    if (made == 0)
        return 1;
    return 0;
}

int freeMapRunPass(FreeMapContext* fmc, int* nodeCount, int* elementCount)
{
    *nodeCount = 0;
    *elementCount = 0;
    const int answer = freeMapMeshContext(fmc);
    // On failure both counts stay 0, even if the record already holds some nodes or elements.
    if (answer == 0) {
        *nodeCount += fmc->nodeCount;
        *elementCount += fmc->elementCount;
    }
    return answer;
}
