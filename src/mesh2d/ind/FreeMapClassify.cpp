// Free-map region classification (corners, side interval counts and the
// route the region takes) and the split of a three-cornered region into
// three four-sided sub-contexts about a centre node.
#include "FreeMapContext.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <vector>

#include "SM_alloc.h"
#include "mutAngles.h"
#include "qorMeshToolFactory.h"
#include "qorOptionCache.h"
#include "qorRunState.h"
#include "qor_error.h"

namespace {

// As a plain distance this is 2^-26, about 1.5e-8 in the units of the boundary coordinates.
constexpr double kCoincident2 = 2.220446049250313e-16;  // 2^-52, squared distance of coinciding points
constexpr double kCornerAngle = 145.0;                   // below it a boundary node is a corner
// In strict detection a corner angle must lie above this as well as below kCornerAngle, so a sharp
// spike of 20 degrees is no corner there.
constexpr double kStrictMinAngle = 35.0;
// Strict detection counts an angle as doubtful when it is less than this many degrees from its
// threshold, so 142 is doubtful against 145 and 140 is not.
constexpr double kStrictBand = 4.0;
constexpr double kAngleLimitOff = 160.0;  // an angle limit above it skips the right-angle test

template <class T>
using WorkList = std::vector<T, TYX::Memory::SMAlloc<T>>;

int meshingMode()
{
    // Without a factory the mode is 4. That is neither 5 nor 7, the two values
    // freeMapClassifyRegion treats specially, so the region then takes the ordinary route.
    qorMeshToolFactory* tools = qorMeshToolFactory::getInstance();
    return tools != nullptr ? tools->getMeshingMode() : 4;
}

// First boundary position of id, -1 when absent.
int positionOf(int n, const int* ids, int id)
{
    for (int i = 0; i < n; ++i) {
        if (ids[i] == id)
            return i;
    }
    return -1;
}

// Intervals walked forward from position `from` to the next occurrence of id
// (1 to n), 0 when id does not occur.
int intervalsTo(int n, const int* ids, int from, int id)
{
    // The walk begins one step past `from` and tests `from` itself last, at k = n. If id stands
    // only at the start the answer is therefore a full turn, n, and 0 stays free to mean absent.
    // One subtraction of n is enough for the wrap because from < n and k <= n.
    for (int k = 1; k <= n; ++k) {
        int p = from + k;
        if (p >= n)
            p -= n;
        if (ids[p] == id)
            return k;
    }
    return 0;
}

// Interval counts of the sides between `count` corners taken in boundary
// order, the last side closing back to the first corner.  False when a corner
// is missing from the boundary or the corners do not follow each other within
// one turn of the loop.
bool sideCounts(const FreeMapContext* fmc, int count, const int* corners, int* sides)
{
    const int n = fmc->boundaryCount;
    if (n <= 0 || fmc->boundaryIds == nullptr)
        return false;
    int position = positionOf(n, fmc->boundaryIds, corners[0]);
    if (position < 0)
        return false;
    int walked = 0;
    for (int k = 0; k + 1 < count; ++k) {
        const int step = intervalsTo(n, fmc->boundaryIds, position, corners[k + 1]);
        if (step == 0)
            return false;
        sides[k] = step;
        walked += step;
        position = (position + step) % n;
    }
    // The closing side is not searched for but taken as the remainder, so the counts add up to n.
    // With n = 10 and corners at positions 0, 3, 5 and 8 the sides are 3, 2, 3 and 10 - 8 = 2.
    sides[count - 1] = n - walked;
    return true;
}

void saveBoundary(FreeMapContext* fmc)
{
    // Copies the first boundaryCount values of u and v into the context's second pair of arrays.
    // The third coordinate is not kept. A missing source or target array is passed over without an
    // error.
    const int n = fmc->boundaryCount;
    if (n <= 0)
        return;
    if (fmc->savedBoundaryU != nullptr && fmc->boundaryU != nullptr)
        std::memcpy(fmc->savedBoundaryU, fmc->boundaryU, sizeof(double) * static_cast<size_t>(n));
    if (fmc->savedBoundaryV != nullptr && fmc->boundaryV != nullptr)
        std::memcpy(fmc->savedBoundaryV, fmc->boundaryV, sizeof(double) * static_cast<size_t>(n));
}

double cornerDistance2(const FreeMapContext* fmc, int corner, int node)
{
    // Corner points are packed without gaps, `dimension` values per corner: in 2-D corner 2 starts
    // at index 4, in 3-D at index 6.
    const double* point = fmc->cornerPoints + corner * fmc->dimension;
    const double du = fmc->boundaryU[node] - point[0];
    const double dv = fmc->boundaryV[node] - point[1];
    double d2 = du * du + dv * dv;
    if (fmc->dimension == 3 && fmc->boundaryW != nullptr) {
        const double dw = fmc->boundaryW[node] - point[2];
        d2 += dw * dw;
    }
    return d2;
}

// Given corners that can be matched at all: a count the corner point array
// holds, and consecutive corners (cyclically) apart.
bool cornersMatchable(const FreeMapContext* fmc)
{
    const int count = fmc->cornerCount;
    const int dim = fmc->dimension == 3 ? 3 : 2;
    // At most 12 coordinates means up to six corners in 2-D and four in 3-D. The same bound keeps
    // the corner count within the six slots of the arrays used while matching.
    if (fmc->dimension != dim || count <= 0 || count * dim > 12)
        return false;
    if (fmc->boundaryCount <= 0 || fmc->boundaryIds == nullptr || fmc->boundaryU == nullptr ||
        fmc->boundaryV == nullptr)
        return false;
    // The last corner is compared with the first. A single corner is thereby compared with itself,
    // at distance 0, so a count of 1 is refused.
    for (int k = 0; k < count; ++k) {
        const double* a = fmc->cornerPoints + k * dim;
        const double* b = fmc->cornerPoints + ((k + 1) % count) * dim;
        double d2 = 0.0;
        for (int c = 0; c < dim; ++c)
            d2 += (a[c] - b[c]) * (a[c] - b[c]);
        if (d2 <= kCoincident2)
            return false;
    }
    return true;
}

// Walks the boundary matching the given corners; writes the matches in the
// order found into the lists when `writeAsFound`, else into the scratch
// lists.  Answers the number of corners matched and, with three corners,
// sets the rank and node of corner 0.
int matchCornerWalk(FreeMapContext* fmc, double tolerance2, int* ids, int* positions, int* cornerOfMatch)
{
    // The outer loop runs over the boundary, so matches come out in boundary order and not in the
    // order the corners were given. `matched` lets a corner be taken once, by the first node
    // within the tolerance, which keeps `found` from passing the corner count.
    const int count = fmc->cornerCount;
    bool matched[6] = {false, false, false, false, false, false};
    int found = 0;
    for (int i = 0; i < fmc->boundaryCount && found < count; ++i) {
        for (int k = 0; k < count; ++k) {
            if (matched[k] || cornerDistance2(fmc, k, i) > tolerance2)
                continue;
            matched[k] = true;
            // The rank is the place of given corner 0 among the matches. If the boundary meets
            // corners 2, 0 and 1 in that order, the rank is 1. The three-sided steps use it later
            // to choose the apex. It is written during the walk, even if the walk then ends with a
            // corner unmatched.
            if (k == 0 && count == 3) {
                fmc->firstCornerRank = found;
                fmc->firstCornerNode = fmc->boundaryIds[i];
            }
            ids[found] = fmc->boundaryIds[i];
            positions[found] = i;
            cornerOfMatch[found] = k;
            ++found;
        }
    }
    return found;
}

// The angle at corner node p inside a counter-clockwise loop, in degrees.
double loopAngle(int n, const double* u, const double* v, int p)
{
    // The loop is closed without repeating its first node, so the neighbours of the first and last
    // node are found by wrapping. The bisector is needed for the call and then dropped.
    const int prev = p == 0 ? n - 1 : p - 1;
    const int next = p == n - 1 ? 0 : p + 1;
    const double a[2] = {u[prev], v[prev]};
    const double o[2] = {u[p], v[p]};
    const double b[2] = {u[next], v[next]};
    double bisector[2] = {0.0, 0.0};
    return mutAngleAndBisector2D(a, o, b, bisector);
}

void releaseBlock(int*& block)
{
    SM_free(block);
    block = nullptr;
}

void releaseBlock(double*& block)
{
    SM_free(block);
    block = nullptr;
}

// Drops the result node and element arrays of a context whose split failed.
void releaseResults(FreeMapContext* fmc)
{
    releaseBlock(fmc->nodeIds);
    releaseBlock(fmc->nodeU);
    releaseBlock(fmc->nodeV);
    releaseBlock(fmc->nodeW);
    releaseBlock(fmc->elementNumbers);
    releaseBlock(fmc->elementNodes);
    releaseBlock(fmc->cornerOnGrid);
    releaseBlock(fmc->cornerPosition);
    // The pointers are null again at this point, which matters for a later split:
    // freeMapSplitTriangleRegion refuses a context that still holds node arrays.
    fmc->nodeCount = 0;
}

}  // namespace

// ---- Three-sided split -------------------------------------------------

namespace {

// Appends one node to the parent's result arrays under the next id.
int appendSplitNode(FreeMapContext* fmc, double u, double v)
{
    // Does no bounds check: the split has allocated the three arrays before the first call, with
    // room for more than the nodes it appends itself whenever the sub-regions have inner nodes.
    const int id = fmc->nextNodeId++;
    fmc->nodeIds[fmc->nodeCount] = id;
    fmc->nodeU[fmc->nodeCount] = u;
    fmc->nodeV[fmc->nodeCount] = v;
    ++fmc->nodeCount;
    return id;
}

// A closed node loop in three parallel arrays, where entry i of each describes the same node.
// Nodes go in through add, which keeps the lengths equal.
struct SplitLoop {
    WorkList<int> ids;
    WorkList<double> u, v;
    void add(int id, double pu, double pv)
    {
        ids.push_back(id);
        u.push_back(pu);
        v.push_back(pv);
    }
};

// Initialises a sub-context with its loop, its corners (given by their
// places in the loop) and counts.
int fillSubContext(const FreeMapContext* parent, const SplitLoop& loop, const int cornerPlaces[4], int m, int n,
                   int nextId, FreeMapContext* sub)
{
    const int count = static_cast<int>(loop.ids.size());
    // This call resets the whole record, so it has to come before the other assignments. It also
    // sets the dimension to 2, which is why the corner points below are packed two values apart.
    // On failure the arrays obtained so far stay in `sub` for the caller to release.
    if (freeMapInitContext(count, loop.ids.data(), sub) != 0)
        return 1;
    std::memcpy(sub->boundaryU, loop.u.data(), sizeof(double) * static_cast<size_t>(count));
    std::memcpy(sub->boundaryV, loop.v.data(), sizeof(double) * static_cast<size_t>(count));
    // The triangle map pointer is shared with the parent and not duplicated. freeMapReleaseContext
    // clears it without freeing it, so several sub-contexts can hold the same one.
    sub->triangleMap = parent->triangleMap;
    sub->elementKind = parent->elementKind;
    sub->elementSize = parent->elementSize;
    sub->cornerCount = 4;
    sub->intervalsM = m;
    sub->intervalsN = n;
    for (int k = 0; k < 4; ++k) {
        const int p = cornerPlaces[k];
        sub->cornerIds[k] = loop.ids[p];
        sub->cornerPoints[2 * k] = loop.u[p];
        sub->cornerPoints[2 * k + 1] = loop.v[p];
    }
    sub->nextNodeId = nextId;
    return 0;
}

}  // namespace

// Cuts a region with two sides of m intervals meeting at an apex, and a base of nBase intervals,
// into three four-sided loops around a new centre node. Answers 0 on success, 1 when the counts or
// the boundary do not fit or something fails, and -2 when the context already holds node arrays.
// The new nodes go to the parent, and the loops to subs[0] to subs[2]. The caller cleans up the
// parent after a failure.
int freeMapSplitTriangleRegion(FreeMapContext* fmc, const int corners[3], FreeMapContext* subs)
{
    int attempted = 0;
    try {
        const int m = fmc->intervalsM;
        const int nBase = fmc->intervalsN;
        const int n = fmc->boundaryCount;
        const long long loop = 2LL * m + nBase;
        // An even total forces an even base, so h below is exact, and 2m > nBase makes p at least
        // 1. With m = 4 and nBase = 3 the total is 11 and the region is refused. The sum is formed
        // in long long so that large counts cannot overflow.
        if (loop % 2 != 0 || nBase <= 0 || 2LL * m <= nBase)
            return 1;
        // The boundary must be the three sides the counts describe.
        if (n != loop || fmc->boundaryIds == nullptr || fmc->boundaryU == nullptr || fmc->boundaryV == nullptr)
            return 1;
        // h is half the base, and p equals m - h, the rest of an equal side once h intervals are
        // cut off at the apex. For m = 5 and nBase = 4 this gives h = 2 and p = 3.
        const int h = nBase / 2;
        const int p = (2 * m - nBase) / 2;
        if (h < 1 || p < 1)
            return 1;
        if (fmc->nodeIds != nullptr || fmc->nodeU != nullptr || fmc->nodeV != nullptr)
            return -2;
        // g is the weight of the apex in the centre point, with the middle of the base taking 1 -
        // g. For h = p = 2 it is 2 / (2.828 + 2), about 0.41. It reaches 0.99 when p is about 140
        // times h, where the centre would nearly fall on the apex and the split is refused.
        const double g = p / (std::sqrt(2.0) * h + p);
        if (!(g < 0.99))
            return 1;

        // k0 is the apex and k1, k2 follow it in loop order. Which entry of `corners` holds the
        // apex depends on the rank, and freeMapCountThreeSides fills its list by the same rule.
        // The two places must be changed together.
        int k0, k1, k2;
        if (fmc->firstCornerRank == 0) {
            k0 = corners[0], k1 = corners[1], k2 = corners[2];
        } else if (fmc->firstCornerRank == 1) {
            k0 = corners[1], k1 = corners[2], k2 = corners[0];
        } else {
            k0 = corners[2], k1 = corners[0], k2 = corners[1];
        }
        // The split positions further down are counted from the apex, so it has to stand at index
        // 0. The rotation does nothing when the id is absent or occurs twice, and it does not
        // report this, hence the second test.
        if (fmc->boundaryIds[0] != k0) {
            freeMapRotateBoundary(n, fmc->boundaryIds, fmc->boundaryU, fmc->boundaryV,
                                  fmc->dimension == 3 ? fmc->boundaryW : nullptr, &k0);
            if (fmc->boundaryIds[0] != k0)
                return 1;
            fmc->cornerIds[0] = k0;
            fmc->cornerIds[1] = k1;
            fmc->cornerIds[2] = k2;
            fmc->cornerIds[3] = 0;
        }
        const int* bId = fmc->boundaryIds;
        const double* bU = fmc->boundaryU;
        const double* bV = fmc->boundaryV;

        // h * h * p covers the nodes made here, 1 + 2(h - 1) + (p - 1), together with the inner
        // grid nodes of the three sub-regions. For h = 2 and p = 2 that is 4 + 3 = 7 nodes in 8
        // places.
        const size_t room = static_cast<size_t>(h) * static_cast<size_t>(h) * static_cast<size_t>(p);
        fmc->nodeIds = static_cast<int*>(SM_alloc(sizeof(int) * room));
        fmc->nodeU = static_cast<double*>(SM_alloc(sizeof(double) * room));
        fmc->nodeV = static_cast<double*>(SM_alloc(sizeof(double) * room));
        fmc->nodeCount = 0;

        // With m = 5 and nBase = 4 the loop has 14 nodes, with corners at 0, 5 and 9. The split
        // points are then 2, 7 and 12: h steps after the apex, the middle of the base, and h steps
        // before the apex again.
        const int s1 = h, s2 = m + h, s3 = 2 * m + h;  // split points on the boundary
        const double cu = (1.0 - g) * bU[s2] + g * bU[0];
        const double cv = (1.0 - g) * bV[s2] + g * bV[0];
        const int centre = appendSplitNode(fmc, cu, cv);
        // Inner lines: line 1 from s1 towards the centre, lines 2 and 3 from
        // the centre towards s2 and s3.
        const int line1 = fmc->nodeCount;
        // The end points are left out because s1 is a boundary node and the centre has already
        // been appended. With h = 1 the line has no inner nodes and the loop does not run.
        for (int i = 1; i < h; ++i) {
            const double t = static_cast<double>(i) / h;
            appendSplitNode(fmc, (1.0 - t) * bU[s1] + t * cu, (1.0 - t) * bV[s1] + t * cv);
        }
        const int line2 = fmc->nodeCount;
        for (int i = 1; i < p; ++i) {
            const double t = static_cast<double>(i) / p;
            appendSplitNode(fmc, t * bU[s2] + (1.0 - t) * cu, t * bV[s2] + (1.0 - t) * cv);
        }
        const int line3 = fmc->nodeCount;
        for (int i = 1; i < h; ++i) {
            const double t = static_cast<double>(i) / h;
            appendSplitNode(fmc, t * bU[s3] + (1.0 - t) * cu, t * bV[s3] + (1.0 - t) * cv);
        }

        const FreeMapContext* parent = fmc;
        auto addBoundary = [&](SplitLoop& loop, int from, int to) {
            for (int i = from; i <= to; ++i)
                loop.add(bId[i], bU[i], bV[i]);
        };
        // A line lies between two sub-regions, which run along it in opposite directions, so it is
        // added forward to one loop and reversed to the other. Both loops get the same node ids,
        // and this is what joins the pieces.
        auto addLine = [&](SplitLoop& loop, int first, int count, bool reversed) {
            for (int i = 0; i < count; ++i) {
                const int j = first + (reversed ? count - 1 - i : i);
                loop.add(parent->nodeIds[j], parent->nodeU[j], parent->nodeV[j]);
            }
        };
        auto addCentre = [&](SplitLoop& loop) { loop.add(centre, cu, cv); };

        SplitLoop loop0, loop1, loop2;
        addBoundary(loop0, 0, s1);
        addLine(loop0, line1, h - 1, false);
        addCentre(loop0);
        addLine(loop0, line3, h - 1, false);
        // Stops at n - 1 since node 0 already opened the loop. The loop has 4h nodes, h intervals
        // on each side.
        addBoundary(loop0, s3, n - 1);

        // The two calls together run from s1 to s2 without a gap, passing the corner at position m
        // once.
        addBoundary(loop1, s1, m);
        addBoundary(loop1, m + 1, s2);
        addLine(loop1, line2, p - 1, true);
        addCentre(loop1);
        addLine(loop1, line1, h - 1, true);

        addBoundary(loop2, s2, m + nBase);
        addBoundary(loop2, m + nBase + 1, s3);
        addLine(loop2, line3, h - 1, true);
        addCentre(loop2);
        addLine(loop2, line2, p - 1, false);

        // Corners (K0, s1, Cn, s3), (s1, K1, s2, Cn) and (s2, K2, s3, Cn).
        const int places0[4] = {0, h, 2 * h, 3 * h};
        // The entries are indices into the sub-loop, not into the parent boundary. For h = 2 and p
        // = 3 the corners of the second loop stand at 0, 3, 5 and 8 of its 10 nodes.
        const int places1[4] = {0, p, p + h, 2 * p + h};
        const int places2[4] = {0, h, h + p, 2 * h + p};
        // Gives each sub-context its own id range, starting after the nodes appended above. A grid
        // of h by h intervals has (h - 1)(h - 1) inner nodes, so with h = 3 and p = 2 the first
        // range takes 4 ids and the second 2. Without these offsets the inner nodes of different
        // pieces would share ids.
        const int next0 = fmc->nextNodeId;
        const int next1 = next0 + (h - 1) * (h - 1);
        const int next2 = next1 + (p - 1) * (h - 1);
        // Counted before the call, so that a sub-context whose initialisation fails halfway is
        // released too.
        ++attempted;
        if (fillSubContext(fmc, loop0, places0, h, h, next0, &subs[0]) != 0)
            throw 1;
        ++attempted;
        if (fillSubContext(fmc, loop1, places1, p, h, next1, &subs[1]) != 0)
            throw 1;
        ++attempted;
        if (fillSubContext(fmc, loop2, places2, h, p, next2, &subs[2]) != 0)
            throw 1;
        return 0;
    } catch (...) {
        qorRethrowIfNotBuilt();
        // Sub-contexts begun before the failure give their arrays back (the
        // caller hands them in zeroed).
        for (int k = 0; k < attempted; ++k) {
            // A failure while releasing one sub-context must not keep the others from being
            // released, so it is swallowed here.
            try {
                freeMapReleaseContext(&subs[k]);
            } catch (...) {
            }
        }
        // The parent still holds the arrays and ids of the attempt. freeMapCountThreeSides frees
        // them and restores the node id and the corner ids.
        return 1;
    }
}

// ---- Classification ----------------------------------------------------

int freeMapMatchCorners(FreeMapContext* fmc, int* idList, int* positionList, double tolerance2)
{
    if (!cornersMatchable(fmc))
        return 0;
    if (tolerance2 == 0.0)
        tolerance2 = kCoincident2;
    // Matches are collected locally and copied out once the full count is reached, so a failed
    // match leaves the caller's lists as they were. On success they are in boundary order.
    int ids[6], positions[6], cornerOfMatch[6];
    const int found = matchCornerWalk(fmc, tolerance2, ids, positions, cornerOfMatch);
    if (found != fmc->cornerCount)
        return 0;
    for (int k = 0; k < found; ++k) {
        idList[k] = ids[k];
        positionList[k] = positions[k];
    }
    return 1;
}

// Differs from freeMapMatchCorners in three ways: the tolerance is fixed, the caller's lists are
// written directly and can hold a partial result after a failure, and with four corners the lists
// are turned to start at given corner 0.
int freeMapMatchCornersExact(FreeMapContext* fmc, int* idList, int* positionList)
{
    if (!cornersMatchable(fmc))
        return 0;
    int cornerOfMatch[6];
    const int found = matchCornerWalk(fmc, kCoincident2, idList, positionList, cornerOfMatch);
    if (found != fmc->cornerCount)
        return 0;
    if (found == 4) {
        int lead = 0;
        // Ends because four matches for four corners must include corner 0. If the corners were
        // met as 2, 3, 0, 1, lead is 2 and the rotation gives 0, 1, 2, 3.
        while (cornerOfMatch[lead] != 0)
            ++lead;
        std::rotate(idList, idList + lead, idList + 4);
        std::rotate(positionList, positionList + lead, positionList + 4);
    }
    return 1;
}

// Finds corners from the interior angles of a 2-D loop and answers 1 when three or four distinct
// ones remain, after reducing five to four. Both lists need room for n entries. On the answer 0
// cornerCount is untouched, but the lists may already have been overwritten.
int freeMapDetectCorners(int n, const int* ids, int* cornerCount, int* idList, int* positionList, int strict,
                         const double* u, const double* v, int* outFlag)
{
    if (outFlag != nullptr)
        *outFlag = 0;
    if (n < 3)
        return 0;
    WorkList<double> angles(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        angles[i] = loopAngle(n, u, v, i);

    auto isCorner = [&](double angle) {
        return angle < kCornerAngle && (strict == 0 || angle > kStrictMinAngle);
    };
    // Refuses a loop whose corner choice hangs on a few degrees. Angles up to 90 are compared with
    // 35, larger ones with 145. Angles of 143 and 147 together are refused, since one is just a
    // corner and the other just not. A single doubtful corner with no doubtful neighbour class
    // passes.
    if (strict != 0 && n > 4) {
        int nearCorners = 0, nearOthers = 0;
        for (int i = 0; i < n; ++i) {
            const double threshold = angles[i] <= 90.0 ? kStrictMinAngle : kCornerAngle;
            if (std::fabs(angles[i] - threshold) >= kStrictBand)
                continue;
            if (isCorner(angles[i]))
                ++nearCorners;
            else
                ++nearOthers;
        }
        if (nearCorners >= 2 || (nearCorners >= 1 && nearOthers >= 1))
            return 0;
    }

    int found = 0;
    for (int i = 0; i < n; ++i) {
        idList[i] = isCorner(angles[i]) ? ids[i] : 0;
        // Zero stands for no corner in this list, so a node with an id of zero or less is not
        // counted even when its angle would qualify.
        if (idList[i] > 0) {
            idList[found] = ids[i];
            positionList[found] = i;
            ++found;
        }
    }
    // Clears ids the scan left at their own boundary places. With corners at 0, 3, 5 and 8, the
    // first four entries hold the result while entries 5 and 8 still hold stray copies.
    for (int i = found; i < n; ++i)
        idList[i] = 0;

    if (found == 3) {
        if (n > 3)
            idList[3] = 0;
    } else if (found == 5) {
        // The drop compacts its array in place. It gets a copy, so that idList still shows the old
        // order when the positions are matched up again.
        int five[5] = {idList[0], idList[1], idList[2], idList[3], idList[4]};
        const int fivePositions[5] = {positionList[0], positionList[1], positionList[2], positionList[3],
                                      positionList[4]};
        int dropFlag = 0;
        if (freeMapDropFifthCorner(n, ids, five, &dropFlag) != 1)
            return 0;
        // The corners left keep their order; their positions follow them.
        int kept = 0;
        // If the third corner was dropped, `five` is {a, b, d, e, 0}. The old entry c matches
        // nothing and is passed over, and d takes its own position into slot 2.
        for (int k = 0; k < 5 && kept < 4; ++k) {
            if (five[kept] != 0 && idList[k] == five[kept]) {
                positionList[kept] = fivePositions[k];
                ++kept;
            }
        }
        for (int k = 0; k < 5; ++k)
            idList[k] = k < 4 ? five[k] : 0;
        found = 4;
    } else if (found != 4) {
        return 0;
    }
    for (int a = 0; a < found; ++a) {
        if (idList[a] == 0)
            return 0;  // a corner lost by the drop
        for (int b = a + 1; b < found; ++b) {
            if (idList[a] == idList[b])
                return 0;
        }
    }
    *cornerCount = found;
    return 1;
}

// Looks for the corner whose removal leaves a four-sided loop with equal opposite sides. On
// success the remaining corners move to the front in their old order and the freed places become
// 0. If none qualifies the answer is 0 and `corners` is unchanged.
int freeMapDropFifthCorner(int n, const int* ids, int corners[5], int* outFlag)
{
    if (outFlag != nullptr)
        *outFlag = 0;
    int pos[5];
    for (int k = 0; k < 5; ++k) {
        pos[k] = positionOf(n, ids, corners[k]);
        if (pos[k] < 0)
            return 0;
    }
    // The double remainder brings the difference into 0 to n - 1 even when the walk passes the end
    // of the loop: from position 8 to position 1 of 10 it gives 3.
    auto gap = [&](int a, int b) { return ((pos[b] - pos[a]) % n + n) % n; };
    const int A = gap(0, 1), B = gap(1, 2), D = gap(2, 3), E = gap(3, 4);
    const int F = n - A - B - D - E;
    // Dropping a corner merges the two gaps next to it. For gaps A = 2, B = 4, D = 5, E = 4, F =
    // 3, dropping corner 0 gives the side F + A = 5 opposite D = 5, with B and E both 4, so that
    // corner goes.
    const bool drop[5] = {F + A == D && E == B, A + B == E && D == F, B + D == F && A == E,
                          D + E == A && B == F, E + F == B && A == D};
    int kept[5] = {0, 0, 0, 0, 0};
    int count = 0, dropped = 0;
    for (int k = 0; k < 5; ++k) {
        if (drop[k])
            ++dropped;
        else
            kept[count++] = corners[k];
    }
    if (dropped == 0)
        return 0;
    for (int k = 0; k < 5; ++k)
        corners[k] = k < 4 ? kept[k] : 0;
    return 1;
}

// Adds up how far the four corner angles are from 90 degrees and compares the sum, not the single
// angles, with the limit. Angles of 80, 95, 90 and 100 give 25.
int freeMapCornersNearRight(int n, const int* ids, const int corners[4], const double* u, const double* v,
                            double limit)
{
    double deviation = 0.0;
    for (int k = 0; k < 4; ++k) {
        const int p = positionOf(n, ids, corners[k]);
        // A corner missing from the boundary keeps the angle 0 and so adds 90 to the sum.
        double angle = 0.0;
        if (p >= 0) {
            const int prev = p == 0 ? n - 1 : p - 1;
            const int next = p == n - 1 ? 0 : p + 1;
            const double au = u[prev] - u[p], av = v[prev] - v[p];
            const double bu = u[next] - u[p], bv = v[next] - v[p];
            const double la = std::hypot(au, av), lb = std::hypot(bu, bv);
            // Neighbours this close give no usable direction, and the division below needs nonzero
            // lengths. The negated form refuses NaN lengths as well.
            if (!(la > 1e-6) || !(lb > 1e-6))
                return 0;
            // Rounding can push the cosine slightly past 1, where acos would give NaN. The result
            // lies between 0 and 180, so a reflex corner is not told apart from a convex one.
            const double c = std::clamp((au * bu + av * bv) / (la * lb), -1.0, 1.0);
            angle = std::acos(c) * 180.0 / M_PI;
        }
        deviation += std::fabs(angle - 90.0);
    }
    return deviation <= limit ? 1 : 0;
}

// Answers 1 and sets the grid counts from the first two sides when opposite sides agree within the
// tolerance. Sides 5, 3, 5, 3 give 5 by 3. With tolerance 2, sides 5, 3, 7, 4 also pass, and the
// four counts are stored because they differ.
int freeMapCountFourSides(FreeMapContext* fmc, int tolerance, const int corners[4])
{
    int sides[4] = {0, 0, 0, 0};
    if (!sideCounts(fmc, 4, corners, sides))
        return 0;
    const int s01 = sides[0], s12 = sides[1], s23 = sides[2], s30 = sides[3];
    const bool pairsEqual = s01 == s23 && s12 == s30;
    auto storeCounts = [&]() {
        for (int k = 0; k < 4; ++k)
            fmc->sideIntervals[k] = sides[k];
    };

    bool accepted = false;
    if (tolerance == 0) {
        accepted = pairsEqual;
        // The region is not accepted, but the counts are kept because freeMapClassifyRegion reads
        // sideIntervals afterwards and can still redirect it.
        if (!accepted &&
            (s12 == s30 || (qorRunState::isHostPatchMode() && fmc->patchModeSwitch == 1 && s01 == s23)))
            storeCounts();
    } else if (std::abs(s01 - s23) <= tolerance && std::abs(s12 - s30) <= tolerance) {
        accepted = true;
        if (!pairsEqual)
            storeCounts();
    }

    int answer = 0;
    if (accepted) {
        for (int k = 0; k < 4; ++k)
            fmc->cornerIds[k] = corners[k];
        if (s01 > 0 && s12 > 0) {
            fmc->intervalsM = s01;
            fmc->intervalsN = s12;
            answer = 1;
        }
    }
    if (fmc->quadPatchSwitch != 0 || (fmc->dimpleMode == 2 && !pairsEqual)) {
        storeCounts();
        for (int k = 0; k < 4; ++k)
            fmc->cornerIds[k] = corners[k];
        saveBoundary(fmc);
        // With the mode at 1 and the counts just stored, the redirection at the end of
        // freeMapClassifyRegion answers 2, whatever the angle test in between says.
        if (answer == 1 && fmc->dimpleMode == 2)
            fmc->dimpleMode = 1;
    }
    return answer;
}

int freeMapKeepCorners(FreeMapContext* fmc, const int* corners)
{
    // Keeps the corners without counting sides, so intervalsM and intervalsN are left alone. The
    // list must hold cornerCount entries, of which at most six are taken.
    const int count = std::min(fmc->cornerCount, 6);
    for (int k = 0; k < count; ++k)
        fmc->cornerIds[k] = corners[k];
    saveBoundary(fmc);
    return 1;
}

int freeMapCountThreeSides(FreeMapContext* fmc, const int corners[3], FreeMapSubContexts* subs)
{
    // Cleared first, so that a region that turns out to have no two equal sides does not keep
    // counts from an earlier use.
    fmc->intervalsM = 0;
    fmc->intervalsN = 0;
    for (int& id : fmc->cornerIds)
        id = 0;
    int sides[3] = {0, 0, 0};
    if (!sideCounts(fmc, 3, corners, sides))
        return 0;
    const int a = sides[0], b = sides[1], r = sides[2];
    const int c0 = corners[0], c1 = corners[1], c2 = corners[2];

    // The corner list is (first, apex, last) in boundary order, the apex
    // between the two equal sides.
    int list[3] = {0, 0, 0};
    bool accepted = false;
    if (a == b) {
        list[0] = c0, list[1] = c1, list[2] = c2;
        // With three equal sides any corner could be the apex. The rank then puts given corner 0
        // in the middle of the list: rank 0 picks c0, rank 2 picks c2, and otherwise c1 stays.
        if (a == r) {
            if (fmc->firstCornerRank == 0)
                list[0] = c2, list[1] = c0, list[2] = c1;
            else if (fmc->firstCornerRank == 2)
                list[0] = c1, list[1] = c2, list[2] = c0;
        }
        fmc->intervalsM = a;
        fmc->intervalsN = r;
        accepted = true;
    } else if (a == r) {
        // The equal sides c0-c1 and c2-c0 meet at c0, so c0 is the apex. Sides 4, 6, 4 give 4
        // intervals for the equal sides and 6 for the base.
        list[0] = c2, list[1] = c0, list[2] = c1;
        fmc->intervalsM = a;
        fmc->intervalsN = b;
        accepted = true;
    } else if (b == r) {
        list[0] = c1, list[1] = c2, list[2] = c0;
        if (a > 0 && b > 0) {
            fmc->intervalsM = b;
            fmc->intervalsN = a;
            accepted = true;
        }
    }
    for (int k = 0; k < 3; ++k)
        fmc->cornerIds[k] = list[k];
    fmc->cornerIds[3] = 0;

    if (accepted && qorOptionCache::getEffectiveQuadOnlyOption() > 0 && subs != nullptr) {
        const int nextId = fmc->nextNodeId;
        int savedCorners[6];
        std::copy(fmc->cornerIds, fmc->cornerIds + 6, savedCorners);
        // The split takes its apex from the list entry that the first
        // corner's rank selects: put the apex there, the loop order kept.
        const int lead = fmc->firstCornerRank == 0 ? 0 : (fmc->firstCornerRank == 1 ? 1 : 2);
        int splitList[3];
        // For rank 1 this reproduces `list` unchanged. For rank 0 it becomes apex, last, first,
        // which is the loop order starting at the apex.
        splitList[lead] = list[1];
        splitList[(lead + 1) % 3] = list[2];
        splitList[(lead + 2) % 3] = list[0];
        if (freeMapSplitTriangleRegion(fmc, splitList, subs->contexts) == 0) {
            subs->count = 3;
        } else {
            // A failed split is undone but does not reject the region, whose interval counts still
            // hold. The boundary may stay rotated, which changes its starting node and not the
            // loop.
            releaseResults(fmc);
            fmc->nextNodeId = nextId;
            std::copy(savedCorners, savedCorners + 6, fmc->cornerIds);
        }
    }
    return accepted ? 1 : 0;
}

// Answers 0 for a region not handled, 1 for one accepted as it stands, 2 for the unequal-side
// route and 3 for the patch step. Given corners are matched first, and angles are used if that
// fails on a 2-D loop. The corner count then selects the side test.
int freeMapClassifyRegion(FreeMapContext* fmc, FreeMapSubContexts* subs, int* errorFlag)
{
    if (errorFlag != nullptr)
        *errorFlag = 0;
    const int mode = meshingMode();
    const int n = fmc->boundaryCount;
    if (n < 4 && (fmc->elementKind == 3 || fmc->elementKind == 4))
        return 0;
    if (n < 3 || fmc->boundaryIds == nullptr || fmc->boundaryU == nullptr || fmc->boundaryV == nullptr)
        return 0;

    // Working lists: the boundary ids with the corners gathered at the front,
    // and their boundary positions.
    WorkList<int> idList(fmc->boundaryIds, fmc->boundaryIds + n);
    WorkList<int> positionList(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        positionList[i] = i;

    bool known = mode == 7 ? freeMapMatchCornersExact(fmc, idList.data(), positionList.data()) == 1
                           : freeMapMatchCorners(fmc, idList.data(), positionList.data(), kCoincident2) == 1;
    // The number of usable entries at the front of idList. It stays n unless detection finds the
    // corners. Outside mode 7 a failed match leaves the boundary ids in place, so a four-node loop
    // that is not 2-D can use its own nodes as corners.
    int nc = n;
    int answer = 0;
    bool decided = false;
    if (!known && fmc->dimension == 2 && n >= 4) {
        int found = 0;
        int flag = 0;
        if (freeMapDetectCorners(n, fmc->boundaryIds, &found, idList.data(), positionList.data(), 0, fmc->boundaryU,
                                 fmc->boundaryV, &flag) == 1) {
            fmc->cornerCount = found;
            nc = found;
            known = true;
        } else {
            decided = true;  // not handled; only the redirection below may still apply
        }
    }

    if (!decided) {
        if (fmc->cornerCount == 4 && (nc == 4 || known)) {
            if (mode == 7) {
                // Makes the boundary start at given corner 0, which the exact match put first.
                // positionList still counts from the old start, so the steps below look corners up
                // by id.
                freeMapRotateBoundary(n, fmc->boundaryIds, fmc->boundaryU, fmc->boundaryV,
                                      fmc->dimension == 3 ? fmc->boundaryW : nullptr, &idList[0]);
            }
            answer = freeMapCountFourSides(fmc, fmc->dimpleMode == 2 ? 2 : 0, idList.data());
            const double limit = qorRunState::getFreeMapAngleLimit();
            // Can turn an accepted region into a refused one. It is left out in 3-D, where two
            // coordinates do not give the angles, and for limits above 160.
            if (fmc->dimension == 2 && answer == 1 && limit <= kAngleLimitOff)
                answer = freeMapCornersNearRight(n, fmc->boundaryIds, idList.data(), fmc->boundaryU,
                                                 fmc->boundaryV, limit);
        } else if (mode == 5 && n % 2 == 1) {
            answer = known && fmc->cornerCount >= 2 && nc >= 2 ? freeMapKeepCorners(fmc, idList.data()) : 0;
        } else {
            // Returns directly, so the redirection below does not apply to this route. A quad-only
            // option above 0 lets a region in here when it has hard points, and that option is
            // also what asks for the split.
            if (fmc->dimension == 2 && fmc->cornerCount == 3 && nc >= 3 &&
                qorRunState::getSurfaceMeshingContext() == 5 &&
                (fmc->hardPointCount > 0 || qorOptionCache::getEffectiveQuadOnlyOption() == 0))
                return freeMapCountThreeSides(fmc, idList.data(), subs);
            answer = known && fmc->cornerCount >= 2 && nc >= 2 ? freeMapKeepCorners(fmc, idList.data()) : 0;
        }
    }

    // Redirection to the unequal-side route or the patch step.
    if (fmc->dimpleMode == 1 && fmc->sideIntervals[0] > 0) {
        answer = 2;
    } else if (fmc->quadPatchSwitch == 1 && fmc->cornerCount >= 2 && fmc->cornerCount <= 6) {
        const int* s = fmc->sideIntervals;
        // Four corners need stored, unequal opposite sides, such as 5, 3, 7, 3. Other corner
        // counts go to the patch step without a look at the sides. Even an answer of 0 is
        // replaced.
        if (fmc->cornerCount != 4 || (s[0] > 0 && (s[0] != s[2] || s[1] != s[3])))
            answer = 3;
    }
    return answer;
}
