// Mesh edge: projection of points onto the edge's tessellation, the surface
// curvature at the tessellation points, refinement of the size samples and
// the segment-length ratio of the node chain.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <limits>
#include <vector>

#include "CMeshEdge.h"
#include "CMeshEdgeProjectPoint.h"
#include "CMeshEdgeSurfCurvature.h"
#include "CUtilMeshEdge.h"
#include "CurveSizeControl.h"
#include "IEdge.h"
#include "IMeshFace.h"
#include "INode.h"
#include "SM_alloc.h"
#include "ITriMapSizeControl.h"
#include "ITriangleMap.h"
#include "qorDebugWrappers.h"
#include "qorErrorReport.h"
#include "qorMeshFaceAdjacency.h"
#include "qorOptionCache.h"
#include "qorReportChannels.h"
#include "sizeGeometryRoutines.h"

namespace {

// Edges shorter than this are treated as a single point, because parameters are found by dividing
// by the length.
constexpr double kDegenerateLength = 1e-15;
constexpr int kEdgeKind = 3;
const char* const kMeshEdgeCurvatureWarning =
    "In CMeshEdge::getSurfCurvatureAtTessPointsfor nPtUse = %d for edge %d and  Face %d";

const double* pointAt(const std::vector<double>& xyz, int i) { return xyz.data() + 3 * static_cast<size_t>(i); }

double distance3(const double* a, const double* b)
{
    const double dx = a[0] - b[0], dy = a[1] - b[1], dz = a[2] - b[2];
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

void copy3(double* to, const double* from)
{
    to[0] = from[0];
    to[1] = from[1];
    to[2] = from[2];
}

// The curvature value of a triangle-map point: the smallest radius of
// curvature there, from the map's size-control part; a map without one is
// flat.
double mapCurvatureAt(ITriangleMap* map, int point)
{
    auto* curvature = dynamic_cast<ITriMapSizeControl*>(map);
    return curvature != nullptr ? curvature->getMinRadiusOfCurvature(point, 0) : 1e30;
}

// A map that keeps several nodes per point passes over the points it cannot
// locate.
bool mapSkipsUnlocatedPoints(ITriangleMap* map) { return map->queryModeFlag(); }

}  // namespace

// Returns the edge's count unchanged, so zero or a negative value means there is no tessellation
// and both arrays are empty. Callers must check it before reading a point.
int CMeshEdge::readTessellation(std::vector<int>& ids, std::vector<double>& xyz)
{
    const int n = queryNumTessPoints();
    if (n <= 0) {
        ids.clear();
        xyz.clear();
        return n;
    }
    ids.assign(static_cast<size_t>(n), 0);
    xyz.assign(3 * static_cast<size_t>(n), 0.0);
    getTessPoints(ids.data(), xyz.data());
    return n;
}

// ---- projection

void projectPointsOnEdgePolyline(const double* tess, int n, double length, const double range[2], int count,
                                 const double (*in)[3], double (*closest)[3], double* t, double* dist)
{
    auto pointOf = [tess](int i) { return tess + 3 * static_cast<size_t>(i); };
    const int last = n - 1;
    for (int j = 0; j < count; ++j) {
        const double* q = in[j];
        bool hit = false;
        double bestT = 0.0, bestDist = 0.0, bestFoot[3] = {0.0, 0.0, 0.0};
        // End candidates: before the first segment for the first point,
        // beyond the last one for the last point.
        bool hasStart = false, hasEnd = false;
        double startDist = 0.0, endDist = 0.0, startFoot[3] = {0.0, 0.0, 0.0}, endFoot[3] = {0.0, 0.0, 0.0};
        // Arc length of the segments before segment k, needed to turn a position on one segment
        // into a parameter of the whole edge.
        double accumulated = 0.0;
        for (int k = 0; k < last; ++k) {
            const double* a = pointOf(k);
            const double* b = pointOf(k + 1);
            const double segment = distance3(a, b);
            double foot[3], s = 0.0, d = 0.0;
            // `s` is the position along this segment and may fall outside 0..1; the tests below
            // rely on that to recognise points before or beyond it.
            projectPointOnSegment3D(q, a, b, foot, &s, &d);
            if (j == 0 && k == 0 && s < 0.0) {
                hasStart = true;
                startDist = d;
                copy3(startFoot, foot);
            }
            if (j == count - 1 && k == last - 1 && s > 1.0) {
                hasEnd = true;
                endDist = d;
                copy3(endFoot, foot);
            }
            // With segments of length 2 and 3, the middle of the second one gives (2 + 0.5 * 3) /
            // 5 = 0.7.
            const double global = (accumulated + s * segment) / length;
            // The strict comparison keeps the earlier segment when two are equally near, as at a
            // corner they share.
            if (s >= 0.0 && s <= 1.0 && (!range || (global >= range[0] && global <= range[1])) && (!hit || d < bestDist)) {
                hit = true;
                bestDist = d;
                bestT = global;
                copy3(bestFoot, foot);
            }
            accumulated += segment;
        }
        // The end candidates matter only when some segment gave a foot; without one, the nearer
        // end point below is used even if a candidate was recorded.
        if (hit) {
            // An end candidate at least as near as the best hit wins; of two,
            // the nearer (the start on a tie).
            if (hasStart && startDist <= bestDist && !(hasEnd && endDist < startDist)) {
                copy3(closest[j], startFoot);
                t[j] = 0.0;
                dist[j] = startDist;
            } else if (hasEnd && endDist <= bestDist) {
                copy3(closest[j], endFoot);
                t[j] = 1.0;
                dist[j] = endDist;
            } else {
                copy3(closest[j], bestFoot);
                t[j] = bestT;
                dist[j] = bestDist;
            }
            continue;
        }
        const double d0 = distance3(q, pointOf(0));
        const double d1 = distance3(q, pointOf(last));
        // On equal distances the end of the polyline is chosen here, whereas between two end
        // candidates the start is.
        const bool toEnd = d1 <= d0;
        copy3(closest[j], pointOf(toEnd ? last : 0));
        t[j] = toEnd ? 1.0 : 0.0;
        dist[j] = toEnd ? d1 : d0;
    }
}

// Invalid calls are reported by throwing enumerators, which a handler for int does not catch. The
// order of the points matters: only the first can be matched before the start and only the last
// beyond the end.
void CMeshEdge::projectPoint(int count, const double (*in)[3], double (*closest)[3], double* t, double* dist)
{
    if (count <= 0)
        throw CMeshEdge_ProjectPoint_NoPoints;
    if (!in || !closest || !t || !dist)
        throw CMeshEdge_ProjectPoint_NullArgument;
    if (!m_pGeomEdge)
        throw CMeshEdge_ProjectPoint_NoGeomEdge;
    std::vector<int> ids;
    std::vector<double> tess;
    const int n = readTessellation(ids, tess);
    if (n <= 0)
        throw CMeshEdge_ProjectPoint_NoTessPoints;
    if (n == 1)
        throw CMeshEdge_ProjectPoint_SingleTessPoint;
    // The outputs are cleared first, so the degenerate case below leaves the parameters at 0.
    for (int j = 0; j < count; ++j) {
        closest[j][0] = closest[j][1] = closest[j][2] = 0.0;
        t[j] = 0.0;
        dist[j] = 0.0;
    }
    const double length = queryLength();
    if (length < kDegenerateLength) {
        // On a degenerate edge all points map to the first tessellation point.
        for (int j = 0; j < count; ++j) {
            copy3(closest[j], pointAt(tess, 0));
            dist[j] = distance3(in[j], pointAt(tess, 0));
        }
        return;
    }
    projectPointsOnEdgePolyline(tess.data(), n, length, nullptr, count, in, closest, t, dist);
}

// Unlike projectPoint this takes a single point, does not throw for a missing tessellation and has
// optional outputs. It returns the tessellation point count; when that is zero or negative the
// outputs are zeros.
int CMeshEdge::projectPointOnEdge(const double* p, double* closest, double* t, double* dist, bool withVertices)
{
    double closestOut[3] = {0.0, 0.0, 0.0}, tOut = 0.0, distOut = 0.0;
    std::vector<int> ids;
    std::vector<double> tess;
    const int n = readTessellation(ids, tess);
    auto give = [&]() {
        if (closest)
            copy3(closest, closestOut);
        if (t)
            *t = tOut;
        if (dist)
            *dist = distOut;
    };
    if (n <= 0) {
        give();
        return n;
    }
    const double length = queryLength();
    if (length < kDegenerateLength) {
        copy3(closestOut, pointAt(tess, 0));
        distOut = distance3(p, pointAt(tess, 0));
        give();
        return n;
    }
    const bool closed = isClosed();
    // A closed edge also accepts feet up to one segment length before a segment's start. On the
    // first segment this can yield a negative parameter: s = -0.5 on a segment of length 2, in an
    // edge of length 10, gives -0.1.
    const double lowest = closed ? -1.0 : 0.0;
    bool hit = false;
    double bestT = 0.0, bestDist = 0.0, bestFoot[3] = {0.0, 0.0, 0.0};
    int nearest = 0;
    // The search for the nearest vertex starts with the first point, since the loop only tests the
    // far end of each segment.
    double nearestDist = distance3(p, pointAt(tess, 0)), nearestT = 0.0;
    double accumulated = 0.0;
    for (int k = 0; k + 1 < n; ++k) {
        const double* a = pointAt(tess, k);
        const double* b = pointAt(tess, k + 1);
        const double segment = distance3(a, b);
        double foot[3], s = 0.0, d = 0.0;
        projectPointOnSegment3D(p, a, b, foot, &s, &d);
        if (s >= lowest && s <= 1.0 && (!hit || d < bestDist)) {
            hit = true;
            bestDist = d;
            bestT = (accumulated + s * segment) / length;
            copy3(bestFoot, foot);
        }
        // Must come before the vertex test: the vertex `b` lies at the end of this segment, so its
        // parameter includes the segment's length.
        accumulated += segment;
        if (withVertices) {
            const double dv = distance3(p, b);
            if (dv < nearestDist) {
                nearest = k + 1;
                nearestDist = dv;
                nearestT = accumulated / length;
            }
        }
    }
    // A vertex wins only when it is strictly nearer than the best foot, or when there is no foot.
    // With vertices requested there is therefore always an answer here, and the last branch serves
    // only calls without them.
    if (withVertices && (!hit || nearestDist < bestDist)) {
        copy3(closestOut, pointAt(tess, nearest));
        tOut = nearestT;
        distOut = nearestDist;
    } else if (hit) {
        copy3(closestOut, bestFoot);
        tOut = bestT;
        distOut = bestDist;
    } else {
        const double d0 = distance3(p, pointAt(tess, 0));
        const double d1 = distance3(p, pointAt(tess, n - 1));
        const bool toEnd = d1 <= d0;
        copy3(closestOut, pointAt(tess, toEnd ? n - 1 : 0));
        tOut = toEnd ? 1.0 : 0.0;
        distOut = toEnd ? d1 : d0;
    }
    give();
    return n;
}

// ---- the tessellation thinned to a chord tolerance

int CMeshEdge::getTessPointsAtTolerance(double* xyz)
{
    // With a null `xyz` only the count is returned, which tells the caller to provide three
    // doubles per point for a second call. A return of 0 covers both a missing geometry edge and a
    // failed query.
    IEdge* geom = queryGeomEdge();
    if (geom == nullptr)
        return 0;
    // The chord tolerance 0.1 of a unit edge, taken relative to the edge.
    double t0 = 0.0, t1 = 1.0, tolerance = 0.1 * geom->queryLength();
    // An edge of length 50 is thinned with a tolerance of 5.
    int count = 0;
    double* parameters = nullptr;
    double* points = nullptr;
    // A non-zero result means failure; the blocks are released on that path too.
    if (geom->querySimplifiedFacets(&t0, &t1, &tolerance, &count, &parameters, &points)) {
        SM_free(parameters);
        SM_free(points);
        return 0;
    }
    if (xyz != nullptr && points != nullptr && count > 0)
        std::copy(points, points + 3 * static_cast<size_t>(count), xyz);
    SM_free(parameters);
    SM_free(points);
    return std::max(count, 0);
}

// ---- surface curvature at the tessellation points

int CMeshEdge::getSurfCurvatureAtTessPoints(double* values)
{
    return computeEdgeSurfCurvature(this, kMeshEdgeCurvatureWarning, values);
}

// Turns integers thrown by fillEdgeSurfCurvature into return codes: 1 when the edge has no faces,
// -1 when a point cannot be located on a face's map. `values` may be only partly filled when the
// code is not 0.
int computeEdgeSurfCurvature(IMeshEdge* edge, const char* warningFormat, double* values)
{
    try {
        fillEdgeSurfCurvature(edge, warningFormat, values);
        return 0;
    } catch (int code) {
        return code;
    } catch (const TYX::CaeQor::Error&) {
        throw;  // an unbuilt service is not an answer
    } catch (qor_TeGeneralErrorType) {
        throw;  // nor is an allocation failure
    } catch (...) {
        // Other exceptions end the calculation but are reported as 0, with whatever values were
        // stored by then.
        return 0;
    }
}

void fillEdgeSurfCurvature(IMeshEdge* edge, const char* warningFormat, double* values)
{
    if (edge->queryNumFaces() < 1)
        throw 1;
    const std::vector<IMeshFace*> faces = collectVisibleFacesOfEdge(edge);
    // Only a message is written here; the calculation goes on with the first two visible faces.
    if (faces.size() >= 3) {
        char line[160];
        std::snprintf(line, sizeof(line), " Non Manifold Topology : edge %d shared by %d faces \n", edge->queryAppId(),
                      edge->queryNumFaces());
        qorDebugWriteProgressText(line);
    }
    std::vector<int> ids;
    std::vector<double> tess;
    const int n = std::max(edge->queryNumTessPoints(), 0);
    ids.assign(static_cast<size_t>(n), 0);
    tess.assign(3 * static_cast<size_t>(n), 0.0);
    if (n > 0)
        edge->getTessPoints(ids.data(), tess.data());
    // The largest double stands for "no value yet", so the first radius found replaces it. It
    // remains wherever neither face supplies one, for example when no triangle map is loaded.
    for (int j = 0; j < n; ++j)
        values[j] = std::numeric_limits<double>::max();

    IMeshFace* base[2] = {nullptr, nullptr};
    const size_t numBase = std::min<size_t>(faces.size(), 2);
    for (size_t f = 0; f < numBase; ++f) {
        IMeshFace* face = faces[f];
        // A virtual face is replaced by its base face, whose map is then searched; if it has none,
        // the face itself is kept.
        IMeshFace* baseFace = face && face->isVirtual() ? face->queryBaseFace() : face;
        base[f] = baseFace ? baseFace : face;
    }
    // The curvature of each face at each point, kept for the dominance test.
    std::vector<double> perFace(2 * static_cast<size_t>(n), std::numeric_limits<double>::max());
    // True for an edge that follows a master and is not a master itself. Where the map finds
    // several nodes at one point, such an edge reads the second and others the first.
    const bool slave = edge->hasMasterEdge() && !edge->hasSlaveEdge();
    for (size_t f = 0; f < numBase; ++f) {
        ITriangleMap* map = base[f] ? base[f]->getLoadedTriangleMap() : nullptr;
        if (!map)
            continue;
        for (int j = 0; j < n; ++j) {
            int found[20] = {0};
            const int count = map->FindNodes3d(ids[static_cast<size_t>(j)], pointAt(tess, j), found);
            if (count <= 0) {
                // The rest of this face's points are skipped as well, not just this one, so they
                // keep only what the other face supplies.
                if (mapSkipsUnlocatedPoints(map))
                    break;
                char text[200];
                std::snprintf(text, sizeof(text), warningFormat, 0, edge->queryAppId(), base[f]->queryAppId());
                // 37: "Failed to get curvature".
                REPORT_WARNING(text, 37, edge->queryAppId(), kEdgeKind);
                throw -1;
            }
            const int point = count >= 2 && slave ? found[1] : found[0];
            const double value = mapCurvatureAt(map, point);
            // Two entries per tessellation point, one per face: face 1 at point 3 is entry 7.
            perFace[2 * static_cast<size_t>(j) + f] = value;
            values[j] = std::min(values[j], value);
        }
    }

    // From here on `values` is complete. What follows only decides whether one face's curvature
    // dominates, which needs exactly two visible faces.
    if (qorOptionCache::getSizeControlOption() < 3 || faces.size() != 2 || !base[0] || !base[1])
        return;
    // With one face frozen there is no comparison; the other face's trigger is updated directly.
    if (base[0]->isFrozen()) {
        base[1]->updateSmartSizeTrigger();
        return;
    }
    if (base[1]->isFrozen()) {
        base[0]->updateSmartSizeTrigger();
        return;
    }
    double h = edge->queryElementSize();
    if (h <= 0.0) {
        double fallback = 0.0;
        edge->queryFallbackSize(&fallback);
        h = fallback;
    }
    // Thrown as 0, so computeEdgeSurfCurvature reports success: the curvatures are already stored
    // and only the dominance test is left out.
    if (h <= 0.0)
        throw 0;
    const double mn = h * qorOptionCache::getMinElementSizeRatio();
    const double alpha = qorOptionCache::getCircleDeviationAlpha();
    int counted[2] = {0, 0};
    for (int j = 0; j < n; ++j) {
        double s0 = alpha * perFace[2 * static_cast<size_t>(j)];
        double s1 = alpha * perFace[2 * static_cast<size_t>(j) + 1];
        // The lower bound is capped at `h` because std::clamp requires its bounds in order. If the
        // minimum ratio is 1, both sizes equal `h` and the division below is 0/0, whose comparison
        // is false, so the point is not counted.
        s0 = std::clamp(s0, std::min(mn, h), h);
        s1 = std::clamp(s1, std::min(mn, h), h);
        // With h = 10 and a minimum of 1, sizes 10 and 2 differ by 8/9 = 0.89 and count, while 10
        // and 3 give 0.78 and do not. The point is credited to the face with the larger size, that
        // is, the flatter one.
        if ((std::max(s0, s1) - std::min(s0, s1)) / (h - mn) > 0.8)
            ++counted[s0 > s1 ? 0 : 1];
    }
    // A face must lead the other and reach half of the points, rounded down: with n = 5, counts of
    // 2 and 1 are enough. The strict comparison means at most one face qualifies.
    for (int f = 0; f < 2; ++f)
        if (counted[f] > counted[1 - f] && counted[f] >= n / 2) {
            edge->setCurvatureDominated();
            base[f]->updateSmartSizeTrigger();
        }
}

// ---- refinement of the size samples

int CMeshEdge::refineSampling(int* count, double** t, double** sizes)
{
    // `*t` and `*sizes` must come from SM_alloc, because they are freed and replaced when samples
    // are added. A return of 0 covers both the refined and the unchanged case, so the caller must
    // read `*count` again.
    try {
        const int option = qorOptionCache::getSizeControlOption();
        if (option != 2 && option != 3 && option != 5)
            return 0;
        // Edges tied to another edge as master, slave or free match keep their samples.
        if (hasSlaveEdge() || hasMasterEdge() || CUtilMeshEdge::isFreeMatchedEdge(this) ||
            CUtilMeshEdge::isPairedFreeMatchEdge(this))
            return 0;
        for (ITopology* use : queryUses())
            if (IMeshFace* face = dynamic_cast<IMeshFace*>(use); face && face->isFillet())
                return 0;
        if (queryUniformSpacing() == 1 || isClosed())
            return 0;
        if (!m_pSizeControl)
            throw 1;
        const int m = *count;
        if (m < 2 || !*t || !*sizes)
            return 0;
        const double* ti = *t;
        const double* si = *sizes;
        const double d = queryElementSize();
        // Entry i stands for the gap between samples i and i + 1, hence one fewer than the
        // samples.
        std::vector<unsigned char> marked(static_cast<size_t>(m - 1), 0);
        int additions = 0;
        if (m == 2) {
            const double sm = (si[0] + si[1]) * 0.5;
            // Passes when the two sizes are within a factor of 3 of each other and their mean is
            // more than a factor of 2 away from the element size. Sizes 2 and 4 with d = 10 pass:
            // 2/2 = 1 is below 2, and 7/3 = 2.33 is above 1.
            if (std::fabs(si[1] - si[0]) / std::min(si[0], si[1]) < 2.0 &&
                std::fabs(sm - d) / std::min(d, sm) > 1.0) {
                const int n = queryNumTessPoints();
                std::vector<double> curvature(static_cast<size_t>(std::max(n, 1)), 0.0);
                getSurfCurvatureAtTessPoints(curvature.data());
                curvature.resize(static_cast<size_t>(std::max(n, 0)));
                std::sort(curvature.begin(), curvature.end());
                // The values are radii, so the largest belongs to the flattest point. The gap is
                // split only if the element size is below what that point would allow.
                const double largest = curvature.empty() ? 0.0 : curvature.back();
                if (d < qorOptionCache::getCircleDeviationAlpha() * largest && (d <= sm || 10.0 * d < queryLength())) {
                    marked[0] = 1;
                    additions = 1;
                }
            }
            if (hasBoundingVolumes()) {
                // Marks the same single gap as the curvature test may have marked, so `additions`
                // can be 2 while one sample is inserted.
                marked[0] = 1;
                ++additions;
            }
        } else {
            // The sample positions are needed only to measure gaps.
            std::vector<double> positions(3 * static_cast<size_t>(m), 0.0);
            m_pSizeControl->getPoints(m, positions.data());
            // A gap is split when the element size exceeds four times the mean of its two sizes
            // and the gap is longer than ten elements. Sizes 1 and 2 with d = 10 pass the first
            // test (10 > 6), and the gap must then exceed 100.
            for (int i = 0; i + 1 < m; ++i)
                if (d > 4.0 * (si[i] + si[i + 1]) / 2.0 &&
                    distance3(pointAt(positions, i), pointAt(positions, i + 1)) > 10.0 * d) {
                    marked[static_cast<size_t>(i)] = 1;
                    ++additions;
                }
        }
        if (additions == 0)
            return 0;
        // Counted from the marks rather than taken from `additions`, because the new arrays need
        // one extra entry per split gap.
        const int inserted = static_cast<int>(std::count(marked.begin(), marked.end(), 1));
        const int total = m + inserted;
        // Both new arrays are allocated before the old ones are touched, so a failed allocation
        // leaves the caller's samples as they were.
        auto* newT = static_cast<double*>(SM_alloc(sizeof(double) * static_cast<size_t>(total)));
        double* newS = nullptr;
        try {
            newS = static_cast<double*>(SM_alloc(sizeof(double) * static_cast<size_t>(total)));
        } catch (...) {
            SM_free(newT);
            throw;
        }
        int k = 0;
        for (int i = 0; i < m; ++i) {
            newT[k] = ti[i];
            newS[k] = si[i];
            ++k;
            if (i + 1 < m && marked[static_cast<size_t>(i)]) {
                // The new sample lies midway in parameter, and its size is about the mean of the
                // element size and its two neighbours: d = 10 with sizes 1 and 2 gives 4.33.
                newT[k] = (ti[i] + ti[i + 1]) * 0.5;
                newS[k] = (d + si[i] + si[i + 1]) * 0.3333;
                ++k;
            }
        }
        // `ti` and `si` point into these blocks, so they can be released only after the copy loop.
        SM_free(*t);
        SM_free(*sizes);
        *t = newT;
        *sizes = newS;
        *count = total;
        char line[200];
        std::snprintf(line, sizeof(line), " Refine Sampling added  %i for app. edge ID %i # sample points = %i\n",
                      additions, queryDisplayId(), m);
        qorLogOpen(1);
        qorLogWrite(1, line);
        qorLogClose(1);
        return 0;
    } catch (int code) {
        return code;
    }
}

// ---- segment ratio

double CMeshEdge::queryMaxSegmentRatio()
{
    if (queryNumChainNodes() <= 1)
        return 1.0;
    std::vector<INode*> chain;
    queryNodeChain(chain);
    double largest = 0.0, smallest = std::numeric_limits<double>::max();
    int segments = 0;
    for (size_t i = 0; i + 1 < chain.size(); ++i) {
        // A missing node breaks the chain: its neighbours are not joined into one longer segment.
        if (!chain[i] || !chain[i + 1])
            continue;
        const std::array<double, 3> a = chain[i]->queryCoordinates();
        const std::array<double, 3> b = chain[i + 1]->queryCoordinates();
        const double dx = a[0] - b[0], dy = a[1] - b[1], dz = a[2] - b[2];
        // Squared lengths are compared, so one square root at the end is enough.
        const double squared = dx * dx + dy * dy + dz * dz;
        largest = std::max(largest, squared);
        smallest = std::min(smallest, squared);
        ++segments;
    }
    if (segments == 0)
        return 1.0;
    // The bound is on the squared length and corresponds to a segment of 2^-23, about 1.2e-7. Such
    // a segment gives a huge ratio instead of a division by nearly zero.
    if (smallest <= std::ldexp(1.0, -46))
        return 1e30;
    // Segments of length 1, 2 and 4 give sqrt(16 / 1) = 4.
    return std::max(std::sqrt(largest / smallest), 1.0);
}
