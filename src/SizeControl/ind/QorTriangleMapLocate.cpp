// Point location and interpolation on the triangle map, and its ray caster.
#include "QorTriangleMap.h"

#include <algorithm>
#include <atomic>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <string>

#include "CAppWorkSpace.h"
#include "CaeUtils_FacetRayCast.h"
#include "CaeUtils_SpatialHash.h"
#include "IFace.h"
#include "mutPointTriangle.h"
#include "mutSortHelpers.h"
#include "qorEnvSwitches.h"
#include "qorErrorReport.h"
#include "qorOptionCache.h"
#include "qorReportChannels.h"
#include "qor_error.h"
#include "typeMembraneElementStrategy.h"
#include "waltonMeekControlNet.h"

namespace {

// Finds the triangle or node at a point, in (u, v) or in space, and interpolates fields there. A
// planar query walks across neighbouring triangles from the last one used and turns to a hash of
// cells when it is stuck; a spatial query scans the triangles one after another. The walk leaves
// its triangle and weights in members, which Interpolate2d reuses instead of computing them again.
// These members, the visit marks and lastTriangle are shared scratch, so two threads must not
// query one map at the same time.
constexpr int kNone = -99;
constexpr int kEntitySurface = 1;
constexpr int kMaxMatches = 20;
constexpr double kTwoPowMinus52 = 2.220446049250313e-16;
constexpr double kTwoPowMinus23 = 1.1920928955078125e-07;
constexpr double kNodeMatch = 1e-7;
constexpr double kFacetToleranceUnset = -999999.0;

// The warning about more than two nodes at one point is written once per
// process.
std::atomic<bool> g_manyMatchesReported{false};

// Planar barycentric weights of (u, v) in the triangle (p0, p1, p2); a
// degenerate triangle gives a unit weight at a corner the point sits on, or
// -10 everywhere.
void barycentric2d(const double* p0, const double* p1, const double* p2, double u, double v, double w[3])
{
    const double ax = p1[0] - p0[0], ay = p1[1] - p0[1];
    const double bx = p2[0] - p0[0], by = p2[1] - p0[1];
    const double px = u - p0[0], py = v - p0[1];
    // r is twice the signed area; its sign cancels in the quotients, so the corners may run either
    // way round. For (0, 0), (2, 0), (0, 2) and the point (0.5, 0.5), r = 4 and the weights are
    // 0.5, 0.25, 0.25.
    const double r = ax * by - ay * bx;
    if (std::fabs(r) >= kTwoPowMinus52) {
        w[1] = (px * by - py * bx) / r;
        w[2] = (ax * py - ay * px) / r;
        w[0] = 1.0 - w[1] - w[2];
        return;
    }
    auto near = [u, v](const double* p) {
        const double du = u - p[0], dv = v - p[1];
        return du * du + dv * dv < kTwoPowMinus52;
    };
    w[0] = w[1] = w[2] = 0.0;
    if (near(p0))
        w[0] = 1.0;
    else if (near(p1))
        w[1] = 1.0;
    else if (near(p2))
        w[2] = 1.0;
    else
        w[0] = w[1] = w[2] = -10.0;
}

bool sameCoords(const double* a, const double* b, int n, double tolerance)
{
    // The test is per coordinate, a box and not a sphere. Written as a negated less-than, it makes
    // a NaN coordinate match nothing.
    for (int i = 0; i < n; ++i)
        if (!(std::fabs(a[i] - b[i]) < tolerance))
            return false;
    return true;
}

// The node match distance: 1e-7 for a map about 1 across or larger, scaled
// down by the largest extent of the points compared (all n points, or those
// listed) for a smaller one.
double matchTolerance(const double* coords, int dim, int n, const int* listed = nullptr)
{
    double lo[3] = {DBL_MAX, DBL_MAX, DBL_MAX}, hi[3] = {-DBL_MAX, -DBL_MAX, -DBL_MAX};
    for (int k = 0; k < n; ++k) {
        const double* p = coords + static_cast<size_t>(dim) * static_cast<size_t>(listed != nullptr ? listed[k] : k);
        for (int a = 0; a < dim; ++a)
            if (std::isfinite(p[a])) {
                lo[a] = std::min(lo[a], p[a]);
                hi[a] = std::max(hi[a], p[a]);
            }
    }
    double extent = 0.0;
    for (int a = 0; a < dim; ++a)
        if (lo[a] <= hi[a])
            extent = std::max(extent, hi[a] - lo[a]);
    // Points 0.01 across give 1e-7 * 0.01 = 1e-9. Points that all coincide, or none finite, have
    // extent 0 and keep 1e-7, since a tolerance of 0 would let nothing match.
    return extent > 0.0 && extent < 1.0 ? kNodeMatch * extent : kNodeMatch;
}

// Writes the note about more than two nodes at one point to channel 1.
void reportManyMatches(int faceId, const double p[3], int count, const int* matches, int stored, const int* nodeIds)
{
    // count is the number of matches found and may exceed stored, the number of indices held in
    // the array; only the stored ones are listed.
    char line[256];
    std::snprintf(line, sizeof line,
                  " Warning : App. Face ID %d  - point coord. :%g %g %g has %d local Triangle Map index matches : ",
                  faceId, p[0], p[1], p[2], count);
    std::string text = line;
    for (int i = 0; i < stored; ++i) {
        std::snprintf(line, sizeof line, " %d ", matches[i]);
        text += line;
    }
    text += "\n";
    qorLogWrite(1, text.c_str());
    if (nodeIds != nullptr && stored > 0) {
        std::snprintf(line, sizeof line,
                      " Warning : App. Face ID %d  - point coord. :%g %g %g has App. Facet vertex label : %d \n", faceId,
                      p[0], p[1], p[2], nodeIds[matches[0]]);
        qorLogWrite(1, line);
    }
}

}  // namespace

// ---- planar location

TYX::CaeUtils::FemutSpatialHashTable* QorTriangleMap::planarTriangleHash()
{
    // The table is built once and then returned as it is, so it has to be dropped when triangles
    // or (u, v) change.
    if (planarHash != nullptr || paramCoords == nullptr || triangles == nullptr || numTriangles <= 0)
        return planarHash;
    double lo[3] = {DBL_MAX, DBL_MAX, 0.0}, hi[3] = {-DBL_MAX, -DBL_MAX, 0.0};
    for (size_t i = 0; i < static_cast<size_t>(numNodes); ++i)
        for (int a = 0; a < 2; ++a) {
            const double x = paramCoords[2 * i + static_cast<size_t>(a)];
            if (std::isfinite(x)) {
                lo[a] = std::min(lo[a], x);
                hi[a] = std::max(hi[a], x);
            }
        }
    if (!(lo[0] <= hi[0]) || !(lo[1] <= hi[1]))
        return nullptr;  // no finite point
    double ext[2];
    for (int a = 0; a < 2; ++a) {
        ext[a] = hi[a] - lo[a];
        if (!(ext[a] > 0.0)) {
            // A map flat along an axis still needs a cell of some width.
            const double pad = std::max({std::fabs(lo[a]), ext[1 - a], 1.0}) * 1e-6;
            lo[a] -= pad;
            hi[a] += pad;
            ext[a] = hi[a] - lo[a];
        }
    }
    // About one cell per triangle, square cells where the extents allow.
    const double n = static_cast<double>(numTriangles);
    // The two counts multiply to about n, with cell sides in proportion to the extents: 100
    // triangles on a 4 by 1 map give sqrt(400) = 20 and sqrt(25) = 5 cells. For a nearly flat map
    // the clamp stops the long axis at n cells and keeps one on the short axis.
    auto cells = [n](double along, double across) {
        const double c = std::ceil(std::sqrt(n * along / across));
        return static_cast<int>(std::clamp(std::isfinite(c) ? c : 1.0, 1.0, n));
    };
    auto* table = new TYX::CaeUtils::FemutSpatialHashTable(lo, hi, cells(ext[0], ext[1]), cells(ext[1], ext[0]), 1);
    table->HashAndAddPlanarTriangles(numTriangles, triangles, paramCoords);  // one not finite stays out
    planarHash = table;
    return planarHash;
}

void QorTriangleMap::startSeedRings(double u, double v)
{
    // Must run before nextSeedTriangle: it builds the hash on first use and sets the centre cell,
    // while nextSeedTriangle only reads planarHash and gives -1 when that is null.
    seedRings.u = u;
    seedRings.v = v;
    seedRings.ring = 0;
    seedRings.lastRing = -1;
    seedRings.next = 0;
    seedRings.triangles.clear();
    if (const TYX::CaeUtils::FemutSpatialHashTable* hash = planarTriangleHash()) {
        seedRings.centre[0] = hash->CellOf(0, u);
        seedRings.centre[1] = hash->CellOf(1, v);
    }
}

// Rings of cells are gathered outwards until one holds triangles, and one
// ring beyond it: the triangles nearest to the point are among them, also
// for a point in a hole or outside the map.
int QorTriangleMap::nextSeedTriangle()
{
    const TYX::CaeUtils::FemutSpatialHashTable* hash = planarHash;
    if (hash == nullptr)
        return -1;
    const int nx = hash->GetCellCount(0), ny = hash->GetCellCount(1);
    // Beyond this ring no cell of the grid can be left, whichever cell is the centre; it ends the
    // search on a grid whose cells hold nothing.
    const int reach = std::max(nx, ny);
    for (;;) {
        while (seedRings.next < seedRings.triangles.size()) {
            const int t = seedRings.triangles[seedRings.next++];
            // A triangle that overlaps several cells is listed several times. The visit marks
            // filter the repeats, which relies on the caller marking each triangle it receives
            // before it asks for the next.
            if (visitMarks[static_cast<size_t>(t)] == 0)
                return t;
        }
        if (seedRings.ring > reach || (seedRings.lastRing >= 0 && seedRings.ring > seedRings.lastRing))
            return -1;
        const int r = seedRings.ring++;
        const int ci = seedRings.centre[0], cj = seedRings.centre[1];
        const size_t before = seedRings.triangles.size();
        for (int j = std::max(cj - r, 0); j <= std::min(cj + r, ny - 1); ++j) {
            // The ring's cells: whole rows at its top and bottom, the two
            // end cells in between.
            const bool edgeRow = j == cj - r || j == cj + r;
            // For r = 2 a middle row visits only ci - 2 and ci + 2, a step of 4. Ring 0 needs step
            // 1, as a step of 0 would never leave the loop.
            const int step = edgeRow || r == 0 ? 1 : 2 * r;
            for (int i = ci - r; i <= ci + r; i += step) {
                if (i < 0 || i >= nx)
                    continue;
                if (const std::vector<int>* cell = hash->GetCellTriangles(i, j, 0))
                    seedRings.triangles.insert(seedRings.triangles.end(), cell->begin(), cell->end());
            }
        }
        // The ring after the first filled one is gathered too, because a triangle there can lie
        // closer than one in a corner of the filled ring. If ring 2 is the first with triangles,
        // the search ends after ring 3. Triangles the walk has already seen count as filling a
        // ring.
        if (seedRings.lastRing < 0 && seedRings.triangles.size() > before)
            seedRings.lastRing = r + 1;
    }
}

// A walk across neighbours towards the point: each step crosses a side the
// point lies beyond.  A walk that cannot go on (the map's boundary, a hole,
// triangles already seen) starts again from the triangles of the cells
// around the point; when those are seen too, the point lies in no triangle.
int QorTriangleMap::walkToTriangle(double u, double v, int first, bool strict, bool& nearestOnly)
{
    nearestOnly = false;
    lastWalkVisits = 0;
    lastWalkFound = -1;
    if (paramCoords == nullptr || triangles == nullptr || numTriangles <= 0)
        return -1;
    const size_t n = static_cast<size_t>(numTriangles);
    // The marks are only reset here when the number of triangles changes. Otherwise they are taken
    // to be all zero, which the clean-up at the end of each walk provides.
    if (visitMarks.size() != n)
        visitMarks.assign(n, 0);
    if (visitOrder.size() != n)
        visitOrder.assign(n, 0);
    walkCandidates.clear();
    bool seeded = false;

    // The clamp makes any start index usable, also a negative one.
    int t = std::clamp(first, 0, numTriangles - 1);
    int best = -1;
    double bestMin = -DBL_MAX, bestMax = DBL_MAX;
    int visited = 0;    // entries of visitOrder in use
    int answer = -1;
    bool found = false;
    try {
        // Each further step takes a triangle not marked before, so numTriangles steps are enough
        // to see them all and visitOrder cannot overflow.
        for (int h = 0; h < numTriangles; ++h) {
            const int* tri = triangles + 3 * static_cast<size_t>(t);
            double w[3];
            barycentric2d(paramCoords + 2 * static_cast<size_t>(tri[0]), paramCoords + 2 * static_cast<size_t>(tri[1]),
                          paramCoords + 2 * static_cast<size_t>(tri[2]), u, v, w);
            ++lastWalkVisits;
            const double m = std::min({w[0], w[1], w[2]}), M = std::max({w[0], w[1], w[2]});
            // k is the corner with the smallest weight, so the walk first tries the side the point
            // lies furthest beyond. For weights 0.5, 0.8, -0.3 it is corner 2.
            const int k = std::min(w[0], w[1]) > w[2] ? 2 : (w[0] > w[1] ? 1 : 0);
            // The small margin lets a point on a shared side be accepted by whichever triangle is
            // reached first, in spite of rounding in the weights.
            if (m >= -1e-6 && M <= 1.000001) {
                answer = t;
                found = true;
                lastWalkFound = t;
                std::copy(w, w + 3, lastWalkWeights);
                break;
            }
            // Triangles the point misses by up to a tenth are kept as candidates. When no triangle
            // holds the point and the search is not strict, the first of them is the answer, and
            // it counts as a hit: nearestOnly stays false.
            if (m >= -0.1 && M <= 1.1) {
                // An ordered set under "a before b when a is better in both
                // weights": insert at the first record not before the new
                // one, unless that record is equivalent to it.
                const WalkCandidate c{m, M, t};
                auto before = [](const WalkCandidate& a, const WalkCandidate& b) {
                    return a.smallest > b.smallest && a.largest < b.largest;
                };
                auto at = walkCandidates.begin();
                while (at != walkCandidates.end() && before(*at, c))
                    ++at;
                if (at == walkCandidates.end() || before(c, *at))
                    walkCandidates.insert(at, c);
            }
            // A triangle becomes the best only if it improves both weights at once; a better
            // smallest weight with a worse largest one does not replace it.
            if (m > bestMin && M < bestMax) {
                best = t;
                bestMin = m;
                bestMax = M;
            }
            int& mark = visitMarks[static_cast<size_t>(t)];
            // Only the start triangle arrives here unmarked. The later ones were marked and
            // recorded when they were chosen, and go to 2 without a second entry in visitOrder.
            if (mark == 0) {
                mark = 1;
                visitOrder[static_cast<size_t>(visited++)] = t;
            } else {
                mark = 2;
            }
            int next = -1;
            if (triangleNeighbours != nullptr) {
                for (int j = 0; j < 3 && next < 0; ++j) {
                    const int c = (k + j) % 3;
                    // Only across a side the point lies beyond.
                    if (!(w[c] < 0.0))
                        continue;
                    // Neighbour slot c lies across the side opposite corner c, the side the point
                    // is beyond when weight c is negative. Corner and neighbour numbering must
                    // stay matched, or the walk moves away from the point.
                    const int nb = triangleNeighbours[3 * static_cast<size_t>(t) + static_cast<size_t>(c)];
                    if (nb != kNone && nb >= 0 && nb < numTriangles && visitMarks[static_cast<size_t>(nb)] == 0)
                        next = nb;
                }
            }
            if (next < 0) {
                if (h >= numTriangles - 1)
                    break;
                // The rings are set up only once a walk is stuck, so a walk that reaches its
                // triangle through neighbours does not cause the hash to be built.
                if (!seeded) {
                    startSeedRings(u, v);
                    seeded = true;
                }
                next = nextSeedTriangle();
                if (next < 0)
                    break;  // every triangle near the point seen
            }
            visitMarks[static_cast<size_t>(next)] = 1;
            visitOrder[static_cast<size_t>(visited++)] = next;
            t = next;
        }
        // lastWalkFound is still -1 on this path, which tells callers that lastWalkWeights do not
        // belong to the answer.
        if (!found) {
            if (strict)
                answer = -1;
            else if (!walkCandidates.empty())
                answer = walkCandidates.front().triangle;
            else if (best >= 0) {
                answer = best;
                nearestOnly = true;
            }
        }
    } catch (int code) {
        REPORT_WARNING("QorTriangleMap::FindTriangle", code, faceId, kEntitySurface);
        answer = t;
    }
    // Only the triangles visited are cleared, so the cost follows the length of the walk and not
    // the size of the map. A mark left behind would hide its triangle from later walks.
    for (int i = 0; i < visited; ++i) {
        visitMarks[static_cast<size_t>(visitOrder[static_cast<size_t>(i)])] = 0;
        visitOrder[static_cast<size_t>(i)] = 0;
    }
    return answer;
}

int QorTriangleMap::FindTriangle(double u, double v, int first, bool strict)
{
    bool nearestOnly = false;
    const int t = walkToTriangle(u, v, first, strict, nearestOnly);
    // A negative index stands for the nearest triangle of a point outside the map, for example -7
    // for triangle 7. A sign cannot mark triangle 0, so Interpolate2d reads the walk's flag
    // instead.
    return nearestOnly ? -t : t;
}

// Starts at triangle 0 and not at lastTriangle, so the answer does not depend on earlier queries.
int QorTriangleMap::LocateTriangle(double u, double v, bool strict) { return FindTriangle(u, v, 0, strict); }

// ---- location in space

int QorTriangleMap::FindTriangle3d(const double point[3])
{
    if (coords3d == nullptr || triangles == nullptr || numTriangles <= 0)
        return -1;
    int nearest = -1;
    double smallest = 1.0;
    // The area test is written for a part about 1 across: a smaller map is
    // compared at that size (its triangles' areas would fall below the
    // test's floor for a flat triangle and any near one would hold the
    // point).
    const double unit = matchTolerance(coords3d, 3, numNodes) / kNodeMatch;
    const double zoom = unit > 0.0 && unit < 1.0 ? 1.0 / unit : 1.0;
    const double at[3] = {point[0] * zoom, point[1] * zoom, point[2] * zoom};
    for (int t = 0; t < numTriangles; ++t) {
        double corners[9];
        GetTriangleCorners3d(t, corners);
        if (zoom != 1.0)
            for (double& value : corners)
                value *= zoom;
        bool inside = false;
        const double excess = mutPointInTriangleByAreas3D(at, corners, &inside);
        // smallest starts at 1, so when no triangle holds the point and none has an excess below
        // 1, the result is -1.
        if (excess < smallest) {
            smallest = excess;
            nearest = t;
        }
        // The first triangle that holds the point ends the scan, even if an earlier one had a
        // smaller excess.
        if (inside) {
            nearest = t;
            smallest = std::min(smallest, excess);
            break;
        }
    }
    // The warning does not change the result: a triangle with an excess between 0.1 and 1 is still
    // returned.
    if (smallest > 0.1)
        REPORT_WARNING("QorTriangleMap::FindTriangle3d", 97, faceId, kEntitySurface);
    return nearest;
}

// ---- interpolation

int QorTriangleMap::InterpolateInTriangle3d(int t, const double point[3], int type, double* values)
{
    // The codes tell the cases apart: 96 without points, 97 without triangles, 111 for an index
    // out of range and -1 for a type without node values. values is not written in these cases.
    if (coords3d == nullptr)
        return 96;
    if (triangles == nullptr)
        return 97;
    if (t < 0 || t >= numTriangles)
        return 111;
    // Per-corner vectors have no node rows to weigh in space.
    const double* field = type == 4 ? nullptr : GetFieldArray(type);
    if (field == nullptr)
        return -1;
    const int width = GetFieldWidth(type);
    const int* tri = triangles + 3 * static_cast<size_t>(t);
    double x[3], y[3], z[3];
    for (int k = 0; k < 3; ++k) {
        const double* p = coords3d + 3 * static_cast<size_t>(tri[k]);
        x[k] = p[0];
        y[k] = p[1];
        z[k] = p[2];
    }
    // A triangle without area keeps these: its centroid's value.
    double w[3] = {1.0 / 3.0, 1.0 / 3.0, 1.0 / 3.0};
    mutTriangleBarycentric3D(x, y, z, point, w);
    for (int i = 0; i < width; ++i) {
        double sum = 0.0;
        for (int k = 0; k < 3; ++k)
            sum += w[k] * field[static_cast<size_t>(width) * static_cast<size_t>(tri[k]) + static_cast<size_t>(i)];
        values[i] = sum;
    }
    return 0;
}

// Normals are looked up by corner label and not by node, so triangles that meet at a node can have
// different normals there, as along a crease. The caller has to check triangles and t first. On
// false the output arrays may be partly filled.
bool QorTriangleMap::curvedCorners(int t, double corners[9], double normals[9])
{
    if (coords3d == nullptr || triangleNormalLabels == nullptr || facetNormals == nullptr)
        return false;
    const int* tri = triangles + 3 * static_cast<size_t>(t);
    for (int k = 0; k < 3; ++k) {
        const double* p = coords3d + 3 * static_cast<size_t>(tri[k]);
        const int label = triangleNormalLabels[3 * static_cast<size_t>(t) + static_cast<size_t>(k)];
        if (label < 0 || label >= numFacetNormals)
            return false;
        const double* nk = facetNormals + 3 * static_cast<size_t>(label);
        const double len2 = nk[0] * nk[0] + nk[1] * nk[1] + nk[2] * nk[2];
        // The limit applies to the squared length, so normals shorter than about 3.5e-4 are
        // refused before the division below.
        if (len2 < kTwoPowMinus23)
            return false;
        const double len = std::sqrt(len2);
        for (int c = 0; c < 3; ++c) {
            corners[3 * k + c] = p[c];
            normals[3 * k + c] = nk[c] / len;
        }
    }
    return true;
}

// Corners and unit normals give the control net, the net gives the coefficients, and these are
// evaluated at the weights. point can have been written even when the result is false, so callers
// pass a local array and copy it only on success.
bool QorTriangleMap::curvedPoint(int t, const double weights[3], double point[3])
{
    double corners[9], normals[9];
    if (!curvedCorners(t, corners, normals))
        return false;
    typeElemStrategy* patch = typeElemStrategy::create(241);
    if (patch == nullptr)
        return false;
    double net[45] = {}, coefficients[45];
    if (fillWaltonMeekControlPoints(corners, normals, net) != 0)
        return false;
    getMembraneCoefficients(net, coefficients);
    const double natural[3] = {weights[0], weights[1], weights[2]};
    double normal[3];
    patch->positionAndNormal(natural, coefficients, point, normal);
    return std::isfinite(point[0]) && std::isfinite(point[1]) && std::isfinite(point[2]);
}

// The weighted sum of three rows of a field, entry by entry.
inline void QorTriangleMap::weighRows(const double* const rows[3], int width, const double w[3], double* values)
{
    for (int i = 0; i < width; ++i)
        values[i] = w[0] * rows[0][i] + w[1] * rows[1][i] + w[2] * rows[2][i];
}

// The same over the rows of a triangle's corner nodes.
inline void QorTriangleMap::weighNodeRows(const int* tri, const double* field, int width, const double w[3],
                                          double* values)
{
    const double* rows[3];
    for (int k = 0; k < 3; ++k)
        rows[k] = field + static_cast<size_t>(width) * static_cast<size_t>(tri[k]);
    weighRows(rows, width, w, values);
}

int QorTriangleMap::InterpolateInTriangle2d(int t, double u, double v, int type, double* values, int curvedType)
{
    return interpolateAtWeights(t, u, v, nullptr, type, values, curvedType);
}

// Shared by the direct call, which passes no weights, and by Interpolate2d, which passes those of
// the walk. A type without an array returns 0 and leaves values untouched, so a caller should set
// them beforehand.
int QorTriangleMap::interpolateAtWeights(int t, double u, double v, const double* weights, int type, double* values,
                                         int curvedType)
{
    if (paramCoords == nullptr)
        return 1;
    if (triangles == nullptr)
        return 97;
    if (t < 0 || t >= numTriangles)
        return 111;
    try {
        const int* tri = triangles + 3 * static_cast<size_t>(t);
        double w[3];
        if (weights != nullptr)
            std::copy(weights, weights + 3, w);
        else
            barycentric2d(paramCoords + 2 * static_cast<size_t>(tri[0]),
                          paramCoords + 2 * static_cast<size_t>(tri[1]),
                          paramCoords + 2 * static_cast<size_t>(tri[2]), u, v, w);
        // Each weight is clamped on its own and they are not rescaled: -0.05, 0.5, 0.55 become 0,
        // 0.5, 0.55, which add up to 1.05.
        if (type == 5)
            for (double& wk : w)
                wk = std::clamp(wk, 0.0, 1.0);
        const double* field = GetFieldArray(type);
        if (field == nullptr)
            return 0;
        const int width = GetFieldWidth(type);
        // Corner vectors are stored per triangle and not per node, 9 doubles each: corner 1 of
        // triangle 2 starts at 18 + 3 = 21.
        if (type == 4) {
            const double* rows[3];
            for (int k = 0; k < 3; ++k)
                rows[k] = field + 9 * static_cast<size_t>(t) + 3 * static_cast<size_t>(k);
            weighRows(rows, width, w, values);
        } else {
            weighNodeRows(tri, field, width, w, values);
        }

        if (type == 1 && curvedType == 1 && triangleNormalLabels != nullptr && facetNormals != nullptr &&
            !IsReducedToLinear()) {
            double q[3];
            // Without a patch (no strategy, a net that cannot be built, a
            // vanishing normal) the linear value stays.
            if (curvedPoint(t, w, q)) {
                bool take = qorEnvPreventInferDistanceCheck() != 0;
                if (!take) {
                    // The curved point replaces the linear one only if it lies closer to it than
                    // the larger of the two tolerances. Lengths are compared squared, which saves
                    // the root.
                    const double tol = std::max(GetBodyTolerance(), GetFacetTolerance());
                    const double d[3] = {q[0] - values[0], q[1] - values[1], q[2] - values[2]};
                    take = d[0] * d[0] + d[1] * d[1] + d[2] * d[2] < tol * tol;
                }
                if (take)
                    std::copy(q, q + 3, values);
            }
        }
        return 0;
    } catch (int code) {
        return code;
    }
}

int QorTriangleMap::Interpolate2d(double u, double v, int type, double* values, int curvedType)
{
    if (paramCoords == nullptr)
        return 96;
    if (triangles == nullptr || numTriangles <= 0)
        return 97;
    bool outside = false;
    // Starting from the triangle of the previous query keeps the walk short when successive points
    // lie close together.
    const int t = walkToTriangle(u, v, lastTriangle, false, outside);
    if (t < 0)
        return -1;
    lastTriangle = t;
    // A triangle the walk stopped in comes with the point's weights there.
    // Node fields without clamped weights or a curved patch are weighed
    // here as interpolateAtWeights weighs them.
    if (!outside && lastWalkFound == t && type != 4 && type != 5 && !(type == 1 && curvedType == 1)) {
        try {
            const double* field = GetFieldArray(type);
            if (field != nullptr)
                weighNodeRows(triangles + 3 * static_cast<size_t>(t), field, GetFieldWidth(type), lastWalkWeights,
                              values);
            return 0;
        } catch (int code) {
            return code;
        }
    }
    // A near miss taken from the candidates has no stored weights. Passing null has them computed
    // for t, and they may be slightly negative, so the value is extrapolated a little.
    if (!outside)
        return interpolateAtWeights(t, u, v, lastWalkFound == t ? lastWalkWeights : nullptr, type, values,
                                    curvedType);
    // Outside the map: coordinates still come from the nearest triangle,
    // also when that is triangle 0.
    if (type == 1)
        InterpolateInTriangle2d(t, u, v, type, values, curvedType);
    // -1 is returned even when coordinates were filled in above, so a caller that wants the
    // nearest point must look at values in spite of the code.
    return -1;
}

int QorTriangleMap::Interpolate3d(double x, double y, double z, int type, double* values)
{
    if (coords3d == nullptr)
        return 96;
    if (triangles == nullptr || numTriangles <= 0)
        return 97;
    const double p[3] = {x, y, z};
    int t = FindTriangle3d(p);
    // FindTriangle3d has already written its warning when no triangle is near enough; the
    // interpolation then goes on in triangle 0.
    if (t < 0)
        t = 0;
    // The planar walk of the next Interpolate2d starts here too, as both share this member.
    lastTriangle = t;
    return InterpolateInTriangle3d(t, p, type, values);
}

// ---- nodes by coordinates

int QorTriangleMap::FindNode2d(double u, double v)
{
    if (paramCoords == nullptr)
        return -1;
    const double p[2] = {u, v};
    // Computed before the loop because it scans all nodes itself. When several nodes match, the
    // lowest index is returned.
    const double tolerance = matchTolerance(paramCoords, 2, numNodes);
    for (int i = 0; i < numNodes; ++i)
        if (sameCoords(paramCoords + 2 * static_cast<size_t>(i), p, 2, tolerance))
            return i;
    return -1;
}

bool QorTriangleMap::IsBoundaryPoint2d(double u, double v)
{
    if (boundaryNodes == nullptr || paramCoords == nullptr)
        return false;
    const double p[2] = {u, v};
    // The extent is taken over the boundary nodes only, the same points that are compared below.
    const double tolerance = matchTolerance(paramCoords, 2, numBoundaryNodes, boundaryNodes);
    for (int i = 0; i < numBoundaryNodes; ++i)
        if (sameCoords(paramCoords + 2 * static_cast<size_t>(boundaryNodes[i]), p, 2, tolerance))
            return true;
    return false;
}

int QorTriangleMap::FindInteriorNodes3d(const double point[3], int* matches)
{
    if (coords3d == nullptr)
        return 0;
    // The flags are rebuilt only when their number differs from numNodes, so a new boundary on the
    // same number of nodes needs them emptied first. Without boundary nodes all nodes are
    // searched.
    if (boundaryNodes != nullptr && boundaryNodeFlags.size() != static_cast<size_t>(numNodes)) {
        boundaryNodeFlags.assign(static_cast<size_t>(numNodes), 0);
        for (int i = 0; i < numBoundaryNodes; ++i)
            boundaryNodeFlags[static_cast<size_t>(boundaryNodes[i])] = 1;
    }
    const bool flagged = boundaryNodes != nullptr;
    const double tolerance = matchTolerance(coords3d, 3, numNodes);
    int count = 0;
    for (int i = 0; i < numNodes; ++i) {
        if (flagged && boundaryNodeFlags[static_cast<size_t>(i)] != 0)
            continue;
        if (!sameCoords(coords3d + 3 * static_cast<size_t>(i), point, 3, tolerance))
            continue;
        // Storing stops at kMaxMatches while counting goes on, so matches needs room for 20
        // indices and the result may be larger than what was stored.
        if (matches != nullptr && count < kMaxMatches)
            matches[count] = i;
        ++count;
        if (!multipleMatches)
            break;
    }
    return count;
}

int QorTriangleMap::FindNodes3d(int nodeId, const double point[3], int* matches)
{
    int count = 0;
    if (!pointToNode.empty()) {
        // This looks for exactly equal coordinates and gives one node at most. After a miss only
        // the nodes off the boundary are compared within the tolerance.
        const auto found = pointToNode.find({point[0], point[1], point[2]});
        if (found != pointToNode.end()) {
            if (matches != nullptr)
                matches[0] = found->second;
            return 1;
        }
        count = FindInteriorNodes3d(point, matches);
    } else {
        if (boundaryNodes == nullptr)
            return 0;
        // The id decides alone here, without comparing coordinates. It is skipped when several
        // nodes may share a point, since the caller then wants all of them, and for a negative id
        // such as the one FindNode3d passes.
        if (!multipleMatches && nodeIds != nullptr && nodeId >= 0) {
            for (int i = 0; i < numBoundaryNodes; ++i)
                if (nodeIds[boundaryNodes[i]] == nodeId) {
                    if (matches != nullptr)
                        matches[0] = boundaryNodes[i];
                    return 1;
                }
        }
        if (coords3d != nullptr) {
            const double tolerance = matchTolerance(coords3d, 3, numBoundaryNodes, boundaryNodes);
            for (int i = 0; i < numBoundaryNodes; ++i) {
                const int node = boundaryNodes[i];
                if (!sameCoords(coords3d + 3 * static_cast<size_t>(node), point, 3, tolerance))
                    continue;
                if (matches != nullptr && count < kMaxMatches)
                    matches[count] = node;
                ++count;
                if (!multipleMatches)
                    break;
            }
        }
        // Nodes off the boundary are tried only when no boundary node matched, so the two kinds
        // are not mixed in one result.
        if (count == 0)
            count = FindInteriorNodes3d(point, matches);
    }
    if (matches == nullptr || count < 2)
        return count;
    // With 25 matches, 20 indices are stored and sorted but 25 is returned; a caller must cap the
    // count before it reads the array. Sorting puts the smallest stored index first, which is the
    // one FindNode3d returns.
    const int stored = std::min(count, kMaxMatches);
    if (stored == 2) {
        if (matches[1] < matches[0])
            std::swap(matches[0], matches[1]);
    } else {
        mutSortInts(stored, matches);
        // exchange sets the flag and returns its old value in one step, so only one thread can
        // find it false and write the note.
        if (!g_manyMatchesReported.exchange(true))
            reportManyMatches(faceId, point, count, matches, stored, nodeIds);
    }
    return count;
}

int QorTriangleMap::FindNode3d(const double point[3])
{
    int matches[kMaxMatches];
    return FindNodes3d(-1, point, matches) >= 1 ? matches[0] : -1;
}

int QorTriangleMap::LookupNode3d(const double point[3])
{
    const int node = FindNode3d(point);
    return node > 0 ? node : -1;
}

// ---- tolerances and the choice of linear interpolation

double QorTriangleMap::GetBodyTolerance() { return 2.0 * qorOptionCache::getBodyAbstractionTolerance(); }

// The face's own tolerance is used when the face is found and its value is not negative, otherwise
// the body's. It is doubled and kept: 0.05 gives 0.1, and later changes of the option or the face
// are not seen while the stored value stands.
double QorTriangleMap::GetFacetTolerance()
{
    if (facetTolerance != kFacetToleranceUnset)
        return facetTolerance;
    double value = -1.0;
    if (CAppWorkSpace::hasInstance()) {
        CAppWorkSpace* registry = CAppWorkSpace::getInstance();
        if (IFace* face = registry ? registry->findFace(faceId) : nullptr)
            value = face->queryAbstractionTolerance();
    }
    if (value < 0.0)
        value = qorOptionCache::getBodyAbstractionTolerance();
    facetTolerance = 2.0 * value;
    return facetTolerance;
}

bool QorTriangleMap::ShouldReduceToLinear()
{
    return facetNormals == nullptr || GetFacetTolerance() < kTwoPowMinus23;
}

// Decided on the first call and then kept, so the log line is written at most once per decision.
// Normals or tolerances changed later have no effect unless linearDecided is reset.
bool QorTriangleMap::IsReducedToLinear()
{
    if (linearDecided)
        return reducedToLinear;
    reducedToLinear = ShouldReduceToLinear();
    if (reducedToLinear)
        qorLogPrintf(" => Face ID %d : Reducing to linear interpolation\n", faceId);
    linearDecided = true;
    return reducedToLinear;
}

// Compares the curved patch with the flat triangle at the centroid and stops at the first triangle
// that is off by more than the facet tolerance: a gap of 0.2 against 0.1 compares 0.04 with 0.01.
// Triangles without a patch are skipped. It only reports, and does not set reducedToLinear itself.
bool QorTriangleMap::DeviatesFromFacets()
{
    const double f = GetFacetTolerance();
    if (triangles == nullptr)
        return false;
    const double centre[3] = {1.0 / 3.0, 1.0 / 3.0, 1.0 / 3.0};
    for (int t = 0; t < numTriangles; ++t) {
        double corners[9], q[3];
        if (!curvedPoint(t, centre, q))
            continue;
        GetTriangleCorners3d(t, corners);
        double d2 = 0.0;
        for (int c = 0; c < 3; ++c) {
            const double b = (corners[c] + corners[3 + c] + corners[6 + c]) / 3.0;
            d2 += (q[c] - b) * (q[c] - b);
        }
        if (d2 > f * f) {
            qorLogPrintf(" \t => Reduced to Linear Face ID %d : Tri index %d barycenter dDistSq = %g - "
                         "dAbsFaceFacetTolFudgedSquared = %g \n",
                         faceId, t, d2, f * f);
            return true;
        }
    }
    return false;
}

// ---- ray caster

TYX::CaeUtils::FacetRayCast* QorTriangleMap::GetRayCaster()
{
    // Built on first request and then reused. Missing points are signalled by throwing the int 96,
    // since null is not used as an error result here.
    if (rayCaster != nullptr)
        return rayCaster;
    if (coords3d == nullptr)
        throw 96;
    TYX::CaeUtils::FemutSpatialHashTable* table = ConstructSpatialHashTable();
    auto* caster = new TYX::CaeUtils::FacetRayCast(numNodes, coords3d, table);
    if (triangles != nullptr && numTriangles > 0)
        caster->AddTriangles(numTriangles, triangles);
    // Stored only after the triangles are in, so an exception on the way does not leave a
    // half-filled caster to be returned by the next call.
    rayCaster = caster;
    return rayCaster;
}

int QorTriangleMap::ProjectPointTo2D(const double* point, double* uv, int)
{
    // Type 0 selects (u, v) as the field to interpolate, so uv receives two values. The codes are
    // those of Interpolate3d, with -1 when the map has no (u, v).
    return Interpolate3d(point[0], point[1], point[2], 0, uv);
}
