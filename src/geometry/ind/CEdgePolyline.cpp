// The facet-polyline, curvature, tangent and cubic-segment operations of a
// geometry edge.  They work through the edge's own virtual queries, so a
// repair edge (which derives from CEdge) runs them on its two-point
// polyline.
#include <algorithm>
#include <cmath>
#include <vector>

#include "CAppWorkSpace.h"
#include "CEdge.h"
#include "CaeUtils_Segment.h"
#include "ERROR_assertion.h"
#include "IFace.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "ITriangleMap.h"
#include "SM_alloc.h"
#include "geomEdgePolyline.h"
#include "geomEdgeSupport.h"
#include "geomVectorHelpers.h"
#include "qorEnvSwitches.h"
#include "qorOptionCache.h"
#include "qor_error.h"

namespace {

// Scratch vectors draw their storage from the SM allocator and release it on every return and on
// every throw, so the functions below need no cleanup code for them.
template <class T>
using SmVector = std::vector<T, TYX::Memory::SMAlloc<T>>;

// Also the fill value of the radius arrays, so an entry that nothing computes reads as straight.
constexpr double kStraight = 1e30;
// Serves as a parameter tolerance, as a floor for squared tangent lengths and, multiplied by the
// edge length, as the limit below which a facet tolerance counts as zero.
constexpr double kEps = 1.0 / 8388608.0;  // 2^-23
// Squared cross product of two unit normals within about 1 degree.
constexpr double kParallel2 = 0.00030625;

// Size-test factor of the cubic interpolation, decided at the first use in
// the process.
double interpolationSizeFactor()
{
    // A function-local static is initialised once, so changing the switch later in the run has no
    // effect. For a facet tolerance of 0.1 the factor puts the size limit at 0.05 or at 0.201.
    static const double factor = qorEnvEnable2DInfer() ? 0.5 : 2.01;
    return factor;
}

}  // namespace

// Rethrows the exception being handled and maps it to a status code. It may be called only from
// inside a catch handler, because a bare throw with no active exception ends the process. A thrown
// code of 0 becomes 1, so a failure never reads as success.
int geomCaughtCode()
{
    try {
        throw;
    } catch (int e) {
        return e != 0 ? e : 1;
    } catch (const TYX::CaeQor::Error& e) {
        // A host's abort request and a part not built yet go on.
        if (e.queryCode() == QOR_GENERAL_PROCESS_ABORTED || e.queryCode() == QOR_GENERAL_NOT_IMPLEMENTED)
            throw;
        return e.queryCode() != 0 ? e.queryCode() : 1;
    } catch (qor_TeGeneralErrorType e) {
        return e != 0 ? static_cast<int>(e) : 1;
    } catch (...) {
        return 1;
    }
}

// Distance by which an interpolated point may leave the chord: 1.2 times the facet tolerance, so
// 0.05 gives 0.06. A negative tolerance selects the body abstraction tolerance instead, while 0 is
// used as it is.
double geomChordCheckDistance(double facetTolerance)
{
    double d = facetTolerance < 0.0 ? qorOptionCache::getBodyAbstractionTolerance() : facetTolerance;
    return 1.2 * d;
}

// Resets x to the chord point x0 when x lies farther than d from both x0 and the segment a-b;
// otherwise x stays as it came in. Distances are compared squared, and the cheap test against x0
// runs first, so the segment distance is computed only when that one fails.
void geomChordCheck(const double* a, const double* b, const double* x0, double d, double* x)
{
    double e[3];
    geomVectorSubtract(3, x0, x, e);
    if (geomVectorDot(3, e, e) > d * d && TYX::CaeUtils::typeSegment3(a, b).DistanceSquared(x) > d * d)
        std::copy(x0, x0 + 3, x);
}

int CEdge::circumRadius(const double* p1, const double* p2, const double* p3, double* radius)
{
    *radius = geomCircumRadius(p1, p2, p3);
    return 0;
}

void CEdge::markFarPoints(double squaredTolerance, const double* points, int first, int last, int* marks)
{
    geomPolylineMarkFarPoints(squaredTolerance, points, first, last, marks);
}

// Takes the radii from the host when it has them and otherwise derives them from the facet
// polyline. The radii array must have room for queryNumFacetPoints() values.
int CEdge::queryFacetRadii(double* radii, double uniformity)
{
    try {
        if (m_pzSupport && m_pzSupport->queryFacetRadii(queryAppId(), radii) > 0)
            return 0;
        const int n = queryNumFacetPoints();
        if (n < 1)
            return 0;
        // Filled before any of the early returns below, so a straight edge, a two-point edge and a
        // failed point fetch all leave defined values behind.
        std::fill(radii, radii + n, kStraight);
        // A host faceting tolerance of (almost) 0 marks a straight edge; "almost"
        // is taken relative to the edge's length.
        const double length = queryLength();
        // An edge of length 8 gets a limit of about 9.5e-7. A length that is zero or not finite
        // cannot scale the limit, so the bare kEps is used.
        const double zeroTolerance = (std::isfinite(length) && length > 0.0) ? kEps * length : kEps;
        // The shortcut is not taken for either edge of a primary/copy pair; their radii are
        // computed from the points even at zero tolerance.
        if (!isCopyEdge() && !hasCopyEdge() && std::fabs(queryFacetTolerance()) < zeroTolerance)
            return 0;
        SmVector<int> ids(static_cast<size_t>(n), 0);
        SmVector<double> points(3 * static_cast<size_t>(n), 0.0);
        if (queryFacetPoints(ids.data(), points.data()) != n)
            return 1;
        if (n <= 2)
            return 0;
        geomPolylineRadii(n, points.data(), uniformity, radii);
        return 0;
    } catch (...) {
        return geomCaughtCode();
    }
}

// Finds the facet segment that holds t and blends the radii at its two ends. Errors and edges with
// fewer than three facet points answer kStraight, so the caller gets no separate failure signal.
double CEdge::queryRadiusAtParameter(double t)
{
    try {
        const int n = queryNumFacetPoints();
        if (n < 3)
            return kStraight;
        SmVector<double> radii(static_cast<size_t>(n), kStraight);
        queryFacetRadii(radii.data(), 0.1);
        SmVector<double> points(3 * static_cast<size_t>(n), 0.0);
        if (queryFacetPoints(nullptr, points.data()) != n)
            return kStraight;
        for (int i = 0; i + 2 < n; ++i) {
            double ti = 0.0, tj = 0.0;
            queryParameterAtPoint(&points[3 * i], &ti);
            queryParameterAtPoint(&points[3 * (i + 1)], &tj);
            // Linear blend, each radius weighted by the distance to the opposite end. With ti =
            // 0.2, tj = 0.4, radii 10 and 20 and t = 0.25 the answer is (0.05 * 20 + 0.15 * 10) /
            // 0.2 = 12.5.
            if (ti + kEps < t && t < tj - kEps)
                return (std::fabs(t - ti) * radii[i + 1] + std::fabs(tj - t) * radii[i]) / std::fabs(tj - ti);
            // At a facet point itself the answer is the mean of the radii at its two neighbours;
            // the radius stored for the point is not used.
            if (std::fabs(t - tj) <= kEps)
                return 0.5 * (radii[i] + radii[i + 2]);
        }
        return kStraight;
    } catch (...) {
        return kStraight;
    }
}

// Averages the radii of the points that are not nearly straight. The answer 0.0 means there is no
// useful mean: fewer than four points, or too many straight ones. There is no catch here, so
// exceptions from the queries reach the caller.
double CEdge::queryMeanRadius()
{
    const int n = queryNumFacetPoints();
    if (n < 4)
        return 0.0;
    SmVector<double> radii(static_cast<size_t>(n), kStraight);
    queryFacetRadii(radii.data(), 0.1);
    // "Nearly straight" is a radius of 1000 for an edge of length 1: taken
    // relative to the edge's length, so the answer does not depend on the unit.
    const double length = queryLength();
    const double straight = (std::isfinite(length) && length > 0.0) ? 1000.0 * length : 1000.0;
    int large = 0;
    double sum = 0.0;
    for (double r : radii) {
        // The negated comparison also counts a NaN radius as straight, which keeps it out of the
        // sum.
        if (!(r < straight))
            ++large;
        else
            sum += r;
    }
    // The division is by integers: with 10 points, 3 straight ones are accepted and the other 7
    // averaged, while 4 give 0.0. It also keeps the divisor below above zero.
    if (large > n / 3)
        return 0.0;
    return sum / (n - large);
}

// Fetches the facet polyline and lets the geometry helper turn the point into a parameter, using
// the edge length as the scale. On failure a nonzero code is returned and t is left unset.
int CEdge::queryParameterAtPoint(const double* xyz, double* t)
{
    try {
        const double length = queryLength();
        if (length <= 0.0)
            return 1;
        const int n = queryNumFacetPoints();
        if (n < 1)
            return 1;
        SmVector<double> points(3 * static_cast<size_t>(n), 0.0);
        const int got = queryFacetPoints(nullptr, points.data());
        // A wrong count is passed on as the code, except that 0 becomes 1 because 0 means success
        // here.
        if (got != n)
            return got != 0 ? got : 1;
        *t = geomPolylineParameterAtPoint(n, points.data(), length, xyz);
        return 0;
    } catch (...) {
        return geomCaughtCode();
    }
}

// Inverse direction of queryParameterAtPoint: the point is taken from the facet polyline at
// parameter t, again scaled by the edge length. Without a positive length or any facet point it
// answers 1.
int CEdge::queryFacetPointAtParameter(double t, double* xyz)
{
    try {
        const double length = queryLength();
        const int n = queryNumFacetPoints();
        if (length <= 0.0 || n < 1)
            return 1;
        SmVector<double> points(3 * static_cast<size_t>(n), 0.0);
        if (queryFacetPoints(nullptr, points.data()) != n)
            return 1;
        geomPolylinePointAtParameter(n, points.data(), length, t, xyz);
        return 0;
    } catch (...) {
        return geomCaughtCode();
    }
}

// Looks up each facet point among the nodes of the face's triangle map and writes that node's (u,
// v). Only a return equal to the facet count means that all points were placed; 0 means the face
// has no map and -1 that a point was not found, so callers compare the result with the count. The
// uv array needs two values per facet point.
int CEdge::queryFacetPointsOnFace(IMeshFace* face, double* uv, bool preferFirst, bool preferSecond, int* nodeIds)
{
    const int n = queryNumFacetPoints();
    if (n <= 0)
        return n;
    SmVector<int> ids(static_cast<size_t>(n), 0);
    SmVector<double> points(3 * static_cast<size_t>(n), 0.0);
    queryFacetPoints(ids.data(), points.data());
    ITriangleMap* map = face->getTriangleMap();
    if (!map)
        return 0;
    std::vector<int> mapIds;
    // Table from map node index to node id, fetched only when the caller wants ids. A repair edge
    // hands out the map's node indices themselves and needs no table.
    if (nodeIds && !isRepairEdge())
        map->GetNodeIds(map->GetNumNodes(), mapIds);
    // The mesh edge is looked up at most once, and only when an end point turns out to be
    // ambiguous. The separate flag remembers a lookup that found nothing.
    IMeshEdge* meshEdge = nullptr;
    bool meshEdgeFound = false;
    for (int i = 0; i < n; ++i) {
        int candidates[21] = {0};
        const int k = map->FindNodes3d(ids[i], &points[3 * i], candidates);
        int node = candidates[0];
        // The first point without a node ends the work. Its uv is zeroed and its id set to -1, but
        // the entries after it are not written.
        if (k == 0) {
            uv[2 * i] = uv[2 * i + 1] = 0.0;
            if (nodeIds)
                nodeIds[i] = -1;
            return -1;
        }
        if (k < 0) {
            if (!isRepairEdge() && MACH__checking_level.value() != 0)
                ERROR_assertion_failed(__FILE__, __LINE__,
                                       "(2 <= nPtUse) && \" nPtUse > 2 is not yet supported \"");
            return -1;
        }
        // Several nodes at one place mean the point has more than one (u, v) on the face. An
        // explicit preference decides first, with preferFirst winning if both are set; otherwise
        // only the two end points are resolved through the face, and inner points keep the first
        // candidate.
        if (k >= 2) {
            if (preferFirst) {
                node = candidates[0];
            } else if (preferSecond) {
                node = candidates[1];
            } else if (i == 0 || i == n - 1) {
                if (!meshEdgeFound) {
                    meshEdge = CAppWorkSpace::getInstance()->findMeshEdge(queryAppId());
                    meshEdgeFound = true;
                }
                // The candidate list of the boundary-copy choice ends with a
                // value of 0 or less.
                int list[21] = {0};
                // Copying at most 20 of the 21 entries guarantees that the terminating zero
                // remains.
                std::copy(candidates, candidates + std::min(k, 20), list);
                const int end = i == 0 ? 0 : 1;
                int chosen = face->selectBoundaryCopy(end, meshEdge, list);
                // An answer of -1 means no decision: the seam side is tried next, and if that is
                // undecided too the first candidate is used.
                if (chosen == -1)
                    chosen = face->selectSeamSide(end, meshEdge, std::min(k, 20), candidates);
                node = chosen == -1 ? candidates[0] : chosen;
            }
            if (MACH__checking_level.value() != 0) {
                double a[2], b[2];
                map->GetNodeParam(candidates[0], a);
                map->GetNodeParam(candidates[1], b);
                if (!(std::fabs(a[0] - b[0]) <= kEps && std::fabs(a[1] - b[1]) <= kEps))
                    ERROR_assertion_failed(
                        __FILE__, __LINE__,
                        "mut_equal_tolerance(adUVIdentical[0][0], adUVIdentical[1][0], 1.192092896e-07F) && "
                        "mut_equal_tolerance(adUVIdentical[0][1], adUVIdentical[1][1], 1.192092896e-07F)");
            }
        }
        map->GetNodeParam(node, &uv[2 * i]);
        if (nodeIds) {
            // An index outside the id table gives -1 rather than a read past its end.
            if (isRepairEdge())
                nodeIds[i] = node;
            else
                nodeIds[i] = node >= 0 && node < static_cast<int>(mapIds.size()) ? mapIds[node] : -1;
        }
    }
    return n;
}

// Sums the segment lengths in the face's parameter plane, so the result is in (u, v) units and is
// not comparable with queryLength(). queryInterpolatedPointOnFace scales its parameter with it.
double CEdge::queryLengthOnFace(IMeshFace* face)
{
    const int n = queryNumFacetPoints();
    if (n < 2)
        return 0.0;
    SmVector<double> uv(2 * static_cast<size_t>(n), 0.0);
    // A polyline that cannot be placed on the face has no length there.
    if (queryFacetPointsOnFace(face, uv.data(), false, false, nullptr) != n)
        return 0.0;
    double length = 0.0;
    for (int i = 1; i < n; ++i)
        length += std::hypot(uv[2 * i] - uv[2 * i - 2], uv[2 * i + 1] - uv[2 * i - 1]);
    return length;
}

// Returns true on failure and false on success, the reverse of the status codes elsewhere in the
// class. On success the caller takes over the arrays it asked for and must free them with the SM
// allocator; on failure count and both pointers are not written.
bool CEdge::querySimplifiedFacets(double* tStart, double* tEnd, double* tolerance, int* count, double** parameters,
                                  double** points)
{
    double* outParameters = nullptr;
    double* outPoints = nullptr;
    try {
        const int n = queryNumFacetPoints();
        if (n < 1)
            return true;
        SmVector<int> ids(static_cast<size_t>(n), 0);
        SmVector<double> P(3 * static_cast<size_t>(n), 0.0);
        SmVector<double> hostT(static_cast<size_t>(n), 0.0);
        if (queryFacetPoints(ids.data(), P.data()) != n || queryFacetParameters(hostT.data()) != n)
            return true;

        SmVector<double> keptP, keptT;
        SmVector<int> marks;
        const double t0 = *tStart, t1 = *tEnd;
        // Thinning needs an inner point to drop and a tolerance of at least 1e-5. Without it all
        // facet points are returned with their own parameters, whatever tStart and tEnd say.
        const bool thin = n > 2 && *tolerance >= 1e-5;
        if (!thin) {
            keptP = P;
            keptT = hostT;
        } else {
            const double length = queryLength();
            if (length <= 0.0)
                return true;
            // The whole edge keeps its points and parameters as delivered; only a partial span has
            // to be cut out of the polyline below.
            if (t0 == 0.0 && t1 == 1.0) {
                keptP = P;
                keptT = hostT;
            } else {
                // Accumulated chord length up to each facet point, divided by the edge length to
                // become a parameter. Chords of 3 and 4 on an edge of length 10 give 0, 0.3 and
                // 0.7.
                SmVector<double> arc(static_cast<size_t>(n), 0.0);
                for (int i = 1; i < n; ++i) {
                    double d[3];
                    geomVectorSubtract(3, &P[3 * (i - 1)], &P[3 * i], d);
                    arc[i] = arc[i - 1] + std::sqrt(geomVectorDot(3, d, d));
                }
                for (double& a : arc)
                    a /= length;
                auto keep = [&](const double* p, double t) {
                    keptP.insert(keptP.end(), p, p + 3);
                    keptT.push_back(t);
                };
                double host[3];
                // An exact match reuses the facet point; otherwise the position at t0 is queried.
                // The end of the span is handled the same way.
                const auto startAt = std::find(arc.begin(), arc.end(), t0);
                if (startAt != arc.end()) {
                    keep(&P[3 * (startAt - arc.begin())], t0);
                } else {
                    queryPointAtParameter(t0, host);
                    keep(host, t0);
                }
                // Strict comparisons on both sides, because the span's two ends are added
                // separately and would otherwise appear twice.
                for (int i = 0; i < n; ++i)
                    if (arc[i] > t0 && arc[i] < t1)
                        keep(&P[3 * i], arc[i]);
                const auto endAt = std::find(arc.begin(), arc.end(), t1);
                if (endAt != arc.end()) {
                    keep(&P[3 * (endAt - arc.begin())], t1);
                } else {
                    queryPointAtParameter(t1, host);
                    keep(host, t1);
                }
            }
        }
        const int m = static_cast<int>(keptT.size());
        // Without thinning every point starts out marked as kept; with it none is, and
        // markFarPoints sets the marks.
        marks.assign(static_cast<size_t>(m), thin ? 0 : 1);
        if (thin)
            markFarPoints(*tolerance * *tolerance, keptP.data(), 0, m - 1, marks.data());
        const int kept = static_cast<int>(std::count(marks.begin(), marks.end(), 1));
        outParameters = static_cast<double*>(SM_alloc(sizeof(double) * static_cast<size_t>(kept)));
        outPoints = static_cast<double*>(SM_alloc(3 * sizeof(double) * static_cast<size_t>(kept)));
        for (int i = 0, j = 0; i < m; ++i) {
            if (!marks[i])
                continue;
            outParameters[j] = keptT[i];
            std::copy(&keptP[3 * i], &keptP[3 * i] + 3, outPoints + 3 * j);
            ++j;
        }
        // The first and last kept parameters are set to exactly the values the caller passed, so
        // neighbouring spans can be joined without rounding gaps.
        if (thin && kept > 0) {
            outParameters[0] = t0;
            outParameters[kept - 1] = t1;
        }
        *count = kept;
        // An output the caller did not ask for is freed here, since nobody else would own it.
        if (parameters)
            *parameters = outParameters;
        else
            SM_free(outParameters);
        if (points)
            *points = outPoints;
        else
            SM_free(outPoints);
        return false;
    } catch (...) {
        SM_free(outParameters);
        SM_free(outPoints);
        return true;
    }
}

// Computes the cubic coefficients into arrays owned by the edge, with separate sets for space and
// for face coordinates so that one does not overwrite the other. The arrays are allocated on the
// first call and reused afterwards, so later calls for the same set must not pass a larger count.
int CEdge::buildHermiteSegments(int count, const double* points, const double* tangents, bool faceSet,
                                double** parameters)
{
    // Pointers to the members themselves, so that an allocation made below is stored in the edge.
    double** tau = faceSet ? &m_pdFaceSegmentParameters : &m_pdSegmentParameters;
    double** k1 = faceSet ? &m_pdFaceLinear : &m_pdLinear;
    double** k2 = faceSet ? &m_pdFaceQuadratic : &m_pdQuadratic;
    double** k3 = faceSet ? &m_pdFaceCubic : &m_pdCubic;
    const size_t n = count > 0 ? static_cast<size_t>(count) : 0;
    if (!*tau)
        *tau = static_cast<double*>(SM_alloc(sizeof(double) * (n + 1)));
    for (double** k : {k1, k2, k3})
        if (!*k)
            *k = static_cast<double*>(SM_alloc(3 * sizeof(double) * n));
    const int segments = geomHermiteBuild(count, points, tangents, *tau, *k1, *k2, *k3);
    // The caller receives a view of the edge's own array and must not free it.
    if (parameters)
        *parameters = *tau;
    return segments;
}

// The facet points of the edge, or their (u,v) on the face as (u, v, 0);
// false when the face cannot place all n of them.
bool geomEdgeFacetPoints(IEdge* edge, int n, IMeshFace* face, bool preferFirst, bool preferSecond,
                         double* points)
{
    if (!face)
        return edge->queryFacetPoints(nullptr, points) == n;
    SmVector<double> uv(2 * static_cast<size_t>(n), 0.0);
    const int placed = edge->queryFacetPointsOnFace(face, uv.data(), preferFirst, preferSecond, nullptr);
    // The coordinates are copied even when placing failed, so a caller has to test the result
    // before using them.
    for (int i = 0; i < n; ++i) {
        points[3 * i] = uv[2 * i];
        points[3 * i + 1] = uv[2 * i + 1];
        points[3 * i + 2] = 0.0;
    }
    return placed == n;
}

// Computes the tangents in space, or in the (u, v, 0) plane when a face is given, and optionally
// builds the matching set of cubic segments from the same points. With at most one facet point it
// succeeds without writing tangents.
int CEdge::computeCircleTangents(double* tangents, bool buildCubics, IMeshFace* face, bool preferFirst,
                                 bool preferSecond)
{
    try {
        const int n = queryNumFacetPoints();
        if (n <= 1)
            return 0;
        const bool closed = isClosed();
        SmVector<double> P(3 * static_cast<size_t>(n), 0.0);
        if (!geomEdgeFacetPoints(this, n, face, preferFirst, preferSecond, P.data()))
            return 1;
        geomPolylineCircleTangents(n, P.data(), closed, tangents);
        if (buildCubics)
            buildHermiteSegments(n, P.data(), tangents, face != nullptr, nullptr);
        return 0;
    } catch (...) {
        return geomCaughtCode();
    }
}

int CEdge::computeFacetTangents(double* tangents, bool buildCubics, IMeshFace* face, bool preferFirst,
                                bool preferSecond)
{
    return computeCircleTangents(tangents, buildCubics, face, preferFirst, preferSecond);
}

// Packs the face tangents from three values per point to two. As a side effect the edge's face set
// of cubic segments is built, which queryInterpolatedPoint reads when it is given a face.
int CEdge::computeFacetTangentsOnFace(IMeshFace* face, double* tangents)
{
    const int n = queryNumFacetPoints();
    if (n <= 1)
        return 0;
    SmVector<double> t(3 * static_cast<size_t>(n), 0.0);
    const int result = computeFacetTangents(t.data(), true, face, false, false);
    for (int i = 0; i < n; ++i) {
        tangents[2 * i] = t[3 * i];
        tangents[2 * i + 1] = t[3 * i + 1];
    }
    return result;
}

// Allocates a new array on each call and gives it to the caller, unlike queryFacetTangents, which
// lends the edge's own. The array is handed over even with a nonzero result; only an exception
// frees it and leaves the output unset.
int CEdge::queryFacetTangentsOnFace(IMeshFace* face, double** tangents)
{
    double* out = nullptr;
    try {
        // A negative count is raised to 0 before the conversion to size_t, which would otherwise
        // turn it into a huge allocation.
        const int n = std::max(queryNumFacetPoints(), 0);
        out = static_cast<double*>(SM_alloc(2 * sizeof(double) * static_cast<size_t>(n)));
        std::fill(out, out + 2 * n, 0.0);
        const int result = computeFacetTangentsOnFace(face, out);
        *tangents = out;
        return result;
    } catch (...) {
        SM_free(out);
        return 1;
    }
}

// Derives each tangent from the cross product of the two adjacent faces' normals, which is the
// direction in which the surfaces meet. The circle tangents serve as the fallback and give the
// sign. An answer of 1, for instance with fewer than two faces, makes queryFacetTangents use the
// circle tangents alone.
int CEdge::queryFacetTangentsFromFaces(double* tangents)
{
    try {
        if (queryNumFaces() < 2)
            return 1;
        const int n = queryNumFacetPoints();
        if (n < 1)
            return 1;
        const size_t n3 = 3 * static_cast<size_t>(n);
        SmVector<int> ids(static_cast<size_t>(n), 0);
        SmVector<double> P(n3, 0.0), N0(n3, 0.0), N1(n3, 0.0), G(n3, 0.0);
        queryFacetPoints(ids.data(), P.data());
        SmVector<IFace*> faces(static_cast<size_t>(queryNumFaces()), nullptr);
        const int nf = queryFaces(faces.data());
        const bool severalNormals = !isRepairEdge();
        for (int f = 0; f < nf; ++f) {
            IMeshFace* meshFace = CAppWorkSpace::getInstance()->findMeshFace(faces[f]->queryAppId());
            ITriangleMap* map = meshFace ? meshFace->getTriangleMap() : nullptr;
            if (!map)
                continue;
            // The first face fills N0 and any later one N1, so with more than two faces the last
            // one processed decides N1.
            double* N = f == 0 ? N0.data() : N1.data();
            if (geomFaceNormalsAtFacetPoints(this, map, n, ids.data(), P.data(), severalNormals, N) < 0) {
                if (MACH__checking_level.value() != 0)
                    ERROR_assertion_failed(__FILE__, __LINE__, "0 != nPtUse");
                return 1;
            }
        }
        // Cubics are not requested here, because they must be built from the final tangents at the
        // end.
        const int result = computeFacetTangents(G.data(), false, nullptr, false, false);
        for (int j = 0; j < n; ++j) {
            double* T = tangents + 3 * j;
            const double* g = &G[3 * j];
            geomVectorCross(3, &N0[3 * j], &N1[3 * j], T);
            // Normals that almost coincide give a cross product too short to trust for direction.
            // At 0.5 degrees its square is about 0.000076, so the circle tangent is used; at 2
            // degrees it is about 0.0012 and the cross product stands.
            if (geomVectorDot(3, T, T) <= kParallel2 && geomVectorDot(3, &N0[3 * j], &N1[3 * j]) > 0.0)
                std::copy(g, g + 3, T);
            geomVectorNormalize(3, T);
            // The sign of a cross product depends on the order of the faces, so the tangent is
            // turned to agree with the circle tangent.
            if (geomVectorDot(3, T, g) < 0.0)
                for (int k = 0; k < 3; ++k)
                    T[k] = -T[k];
        }
        // A closed edge whose circle tangent vanishes at the start has no common direction there.
        // Zeroing both ends makes queryInterpolatedPoint fall back to the chord in the segments
        // next to that point.
        if (!isRepairEdge() && isClosed() && G[0] == 0.0 && G[1] == 0.0 && G[2] == 0.0) {
            std::fill(tangents, tangents + 3, 0.0);
            std::fill(tangents + 3 * (n - 1), tangents + 3 * n, 0.0);
        }
        buildHermiteSegments(n, P.data(), tangents, false, nullptr);
        return result;
    } catch (...) {
        return geomCaughtCode();
    }
}

// Lends the edge's own tangent array, computed on the first call; the caller must not free it.
// With interpolation option 0 it returns 0 without setting the pointer, so the caller has to
// initialise it.
int CEdge::queryFacetTangents(double** tangents)
{
    try {
        if (qorOptionCache::getInterpolationOption() == 0)
            return 0;
        if (m_pdTangents) {
            *tangents = m_pdTangents;
            return 0;
        }
        const size_t n = static_cast<size_t>(std::max(queryNumFacetPoints(), 0));
        m_pdTangents = static_cast<double*>(SM_alloc(3 * sizeof(double) * n));
        std::fill(m_pdTangents, m_pdTangents + 3 * n, 0.0);
        int result = queryFacetTangentsFromFaces(m_pdTangents);
        // Only the code 1 leads to the circle tangents, this time with cubics built; other codes
        // are returned together with the array.
        if (result == 1)
            result = computeFacetTangents(m_pdTangents, true, nullptr, false, false);
        *tangents = m_pdTangents;
        return result;
    } catch (...) {
        return 1;
    }
}

// Evaluates the edge at t on its cubic segment, or on the straight chord when a cubic is not
// allowed or not available. The cubics must have been built by an earlier tangent operation for
// the same space or face; this method builds none itself.
int CEdge::queryInterpolatedPoint(double t, const double* tangents, double* xyz, double, IMeshFace* face,
                                  bool preferFirst, bool preferSecond)
{
    try {
        const double length = queryLength();
        if (length <= 0.0)
            return 1;
        const int n = queryNumFacetPoints();
        if (n <= 0)
            return 1;
        const bool repair = isRepairEdge();
        SmVector<double> P(3 * static_cast<size_t>(n), 0.0);
        queryFacetPoints(nullptr, P.data());
        int i = 0, o = 0;
        double lambda = 0.0;
        // The segment is located on the space points, before P may be overwritten with face
        // coordinates, because t * length is a distance in space.
        geomPolylineLocate(n, P.data(), t * length, &i, &o, &lambda);

        IMeshEdge* meshEdge = CAppWorkSpace::getInstance()->findMeshEdge(queryAppId());
        const double size = meshEdge ? meshEdge->queryElementSize() : 0.0;
        const double tolerance = queryFacetTolerance();
        const double limit = tolerance * (repair ? geomRepairInterpolationSizeFactor() : interpolationSizeFactor());
        // With a limit of 0.201 an element size of 0.15 forces the chord. A missing mesh edge
        // gives size 0, which an ordinary edge ignores but a repair edge treats as too fine
        // whenever the limit is positive.
        const bool tooFine = repair ? size < limit : (size > 0.0 && size < limit);
        const bool linearOnly = !repair && qorOptionCache::getInterpolationOption() == 0;
        bool allowed = !tooFine && !linearOnly;
        if (face) {
            const bool placed = geomEdgeFacetPoints(this, n, face, preferFirst, preferSecond, P.data());
            if (!placed && !repair && MACH__checking_level.value() != 0)
                ERROR_assertion_failed(__FILE__, __LINE__, "iRetNumCP == nFacetPoints");
            if (!placed)
                allowed = false;
            if (!repair && tolerance < kEps)
                allowed = false;
        }
        // The chord point is both the fallback answer and the reference for the distance check
        // after the cubic.
        double x0[3];
        for (int k = 0; k < 3; ++k)
            x0[k] = P[3 * i + k] + lambda * (P[3 * o + k] - P[3 * i + k]);

        const double* k1 = face ? m_pdFaceLinear : m_pdLinear;
        const double* k2 = face ? m_pdFaceQuadratic : m_pdQuadratic;
        const double* k3 = face ? m_pdFaceCubic : m_pdCubic;
        bool cubic = allowed && tangents && k1 && k2 && k3;
        if (cubic) {
            const double* ti = tangents + 3 * i;
            const double* to = tangents + 3 * o;
            // A tangent of almost zero length marks a point without direction. On an ordinary
            // edge, unit tangents whose dot product is within 0.001 of -1 are refused as well,
            // since they point in opposite directions.
            if (geomVectorDot(3, ti, ti) < kEps || geomVectorDot(3, to, to) < kEps)
                cubic = false;
            else if (!repair && std::fabs(geomVectorDot(3, ti, to) + 1.0) <= 0.001)
                cubic = false;
        }
        if (!cubic) {
            std::copy(x0, x0 + 3, xyz);
            return 0;
        }
        geomHermiteEvaluate(P.data(), k1, k2, k3, i, lambda, xyz);
        // Pulls a cubic that strays too far back to the chord point. The environment switch can
        // turn this off for ordinary edges but not for repair edges.
        if (repair || !qorEnvPreventInferDistanceCheck())
            geomChordCheck(&P[3 * i], &P[3 * o], x0, geomChordCheckDistance(tolerance), xyz);
        return 0;
    } catch (...) {
        return geomCaughtCode();
    }
}

// Interpolates in the face's parameter plane, where t is a fraction of the (u, v) length and not
// of the length in space. It evaluates its cubic directly from uvTangents and does not use the
// stored segments.
int CEdge::queryInterpolatedPointOnFace(IMeshFace* face, double t, const double* uvTangents, double* uv)
{
    try {
        const double length = queryLengthOnFace(face);
        if (length <= 0.0)
            return 1;
        const int n = queryNumFacetPoints();
        if (n <= 0)
            return 1;
        SmVector<double> P(3 * static_cast<size_t>(n), 0.0);
        // A positive queryLengthOnFace means the same points were just placed on this face with
        // the same preferences.
        geomEdgeFacetPoints(this, n, face, false, false, P.data());
        int l = 0, h = 0;
        double d = 0.0;
        geomPolylineLocate(n, P.data(), t * length, &l, &h, &d);
        const double* pl = &P[3 * l];
        const double* ph = &P[3 * h];
        double chord[3] = {pl[0] + d * (ph[0] - pl[0]), pl[1] + d * (ph[1] - pl[1]), 0.0};
        const double m2 = (ph[0] - pl[0]) * (ph[0] - pl[0]) + (ph[1] - pl[1]) * (ph[1] - pl[1]);
        bool cubic = uvTangents != nullptr;
        if (cubic) {
            const double* tl = uvTangents + 2 * l;
            const double* th = uvTangents + 2 * h;
            const double ll = geomVectorDot(2, tl, tl), hh = geomVectorDot(2, th, th);
            // The chord is kept when a tangent is zero, when the two are parallel or opposite to
            // within a cosine of 0.99995, or when one is longer than about 3.16 chords. For a
            // chord of length 2, m2 is 4 and squared tangent lengths up to 40 pass.
            cubic = ll > 0.0 && hh > 0.0 && std::fabs(geomVectorDot(2, tl, th)) / std::sqrt(ll * hh) <= 0.99995 &&
                    ll <= 10.0 * m2 && hh <= 10.0 * m2;
            if (cubic) {
                double x[3] = {0.0, 0.0, 0.0};
                // Cubic Hermite form with the tangents taken as derivatives over d from 0 to 1. It
                // gives pl at d = 0 and ph at d = 1; at d = 0.5 it gives their midpoint plus (tl -
                // th) / 8.
                for (int k = 0; k < 2; ++k)
                    x[k] = (3.0 - 2.0 * d) * d * d * ph[k] + (1.0 + 2.0 * d) * (1.0 - d) * (1.0 - d) * pl[k] +
                           d * (1.0 - d) * (1.0 - d) * tl[k] - (1.0 - d) * d * d * th[k];
                geomChordCheck(pl, ph, chord, geomChordCheckDistance(queryFacetTolerance()), x);
                uv[0] = x[0];
                uv[1] = x[1];
                return 0;
            }
        }
        uv[0] = chord[0];
        uv[1] = chord[1];
        return 0;
    } catch (...) {
        return geomCaughtCode();
    }
}
