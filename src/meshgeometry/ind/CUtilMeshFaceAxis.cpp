// Face axis analysis: the principal direction of a face's outer loop in its
// parameter plane, how well the loop fills its enclosing rectangle along it,
// how straight and how curved the loop is, and whether the face can be
// meshed along that axis; also the axis-aligned meshing candidate test.
#include <algorithm>
#include <cmath>
#include <vector>

#include "CUtilMeshFace.h"
#include "IEdge.h"
#include "IFace.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "IMeshLoop.h"
#include "ITriMapSizeControl.h"
#include "ITriangleMap.h"
#include "PlanarDebugDisplay.h"
#include "mutBoxesAxes.h"
#include "qorFaceEntityLists.h"
#include "qorCurvedFaceSize.h"
#include "qorDebugWrappers.h"
#include "qorFaceLoopPointClusters.h"
#include "qorLoopDirection.h"
#include "qorLoopTests.h"
#include "qorMeshToolFactory.h"
#include "qorOptionCache.h"
#include "qorProgressMonitor.h"
#include "qorRunState.h"
#include "qorTriangleIncentre.h"
#include "qor_error.h"
#include "sizeGeometryRoutines.h"

namespace {

// Decides whether a face can be meshed along one axis of its parameter plane and reports that axis
// as an angle, a 2D direction and a 3D vector. The central routine builds point clusters on the
// face's loops, and the straight-run and main-direction measurements then read them from the outer
// loop, so the clusters must exist first and are cleared on exit. The verdict compares the area of
// the rectangle enclosing the loop along the axis with the loop's own area, under a limit
// tightened by curvature and size. The candidate test runs cheap exclusions first and stores the
// resulting axis on the face.
constexpr double kEps = 1.1920928955078125e-7;  // 2^-23
constexpr double kPi = 3.14159265358979323846;
// Straight edges (no measurable radius) count with this radius.
constexpr double kStraightRadius = 1000.0;
// Sizes above this at a map vertex are unknown.
constexpr double kUnknownSize = 1e6;
// Returned when too few sizes are known for a mean. It is so large that the fine-mesh test in
// computeFaceAxis, which wants a mean below 55, does not apply.
constexpr double kNoMeanSize = 1e20;

// The face's outer loop; without a flagged one the loop of largest (u, v)
// area becomes the outer loop.  Null without loops.
IMeshLoop* outerLoopOf(IMeshFace* face)
{
    const std::vector<IMeshLoop*> loops = qorFaceLists::loops(face);
    for (IMeshLoop* loop : loops)
        if (loop != nullptr && loop->isOuterLoop())
            return loop;
    if (loops.empty())
        return nullptr;
    // The choice is written back to the loop as its outer flag, so this query can change the
    // face's loops.
    IMeshLoop* largest = findLargestLoop2D(loops, nullptr, nullptr);
    if (largest != nullptr)
        largest->setOuterLoop(1);
    return largest;
}

// The loop's cluster points: ids and (u, v) in separate arrays.
struct ClusterPoints {
    std::vector<int> ids;
    std::vector<double> u, v;
    int count() const { return static_cast<int>(ids.size()); }
};

ClusterPoints clusterPointsOf(IMeshLoop* loop)
{
    // An empty result stands for a loop without clusters; callers reject it through their minimum
    // point counts. The vertex ids, edge ids and 3D points are fetched because the call fills
    // them, then dropped.
    ClusterPoints points;
    const int n = loop->queryNumClusterPoints();
    if (n <= 0)
        return points;
    const size_t m = static_cast<size_t>(n);
    std::vector<int> vertexIds(m), edgeIds(m);
    std::vector<double> uv(2 * m), xyz(3 * m);
    points.ids.resize(m);
    loop->getClusterPoints(points.ids.data(), vertexIds.data(), edgeIds.data(), uv.data(), xyz.data());
    points.u.resize(m);
    points.v.resize(m);
    for (size_t i = 0; i < m; ++i) {
        points.u[i] = uv[2 * i];
        points.v[i] = uv[2 * i + 1];
    }
    return points;
}

// Angle of a direction from the u axis in (0, 180]; a vertical direction
// takes the slope 1e5.
double axisAngle(const double direction[2])
{
    // The arc tangent ignores the sign of the direction, so (1, -1) and (-1, 1) both give -45 and
    // become 135, while (1, 0) gives 0 and becomes 180. A zero vector takes the vertical branch.
    double angle = (std::fabs(direction[0]) <= kEps ? std::atan(1e5) : std::atan(direction[1] / direction[0])) *
                   (180.0 / kPi);
    if (angle < kEps)
        angle += 180.0;
    return angle;
}

double edgeMeanRadius(IMeshEdge* edge)
{
    // Zero stands for no geometry, which loopCurvatureIndex then treats as a straight edge.
    IEdge* geometry = edge->queryGeomEdge();
    return geometry != nullptr ? geometry->queryMeanRadius() : 0.0;
}

// 1 for a straight loop, larger the tighter its edges curve: the inverse of
// the length-weighted mean radius over 1000 (straight edges counting 1000).
double loopCurvatureIndex(IMeshLoop* loop, double loopLength)
{
    // The loop length must be positive. Half the length straight and half at radius 100 gives 0.5
    // * 1000 + 0.5 * 100 = 550, so 0.55 and an index of about 1.82. Mean radii above 1000 give an
    // index below 1.
    std::vector<IMeshEdge*> edges(static_cast<size_t>(std::max(0, loop->queryNumEdges())));
    edges.resize(static_cast<size_t>(std::max(0, loop->getEdges(edges.data()))));
    double sum = 0.0;
    for (IMeshEdge* edge : edges) {
        if (edge == nullptr)
            continue;
        const double share = edge->queryLength() / loopLength;
        if (!(share > kEps))
            continue;
        double radius = edgeMeanRadius(edge);
        if (radius <= kEps)
            radius = kStraightRadius;
        sum += radius * share;
    }
    sum /= 1000.0;
    return sum > 0.0 ? 1.0 / sum : 1.0;
}

// Clears the face's loop point clusters when it goes out of scope.
class ClusterGuard {
public:
    explicit ClusterGuard(IMeshFace* face) : m_pzFace(face) {}
    ~ClusterGuard()
    {
        // An exception escaping a destructor would terminate the program, so it is swallowed here.
        try {
            clearFaceLoopPointClusters(m_pzFace);
        } catch (...) {
            // Clearing never masks the answer.
        }
    }
    ClusterGuard(const ClusterGuard&) = delete;
    ClusterGuard& operator=(const ClusterGuard&) = delete;

private:
    IMeshFace* m_pzFace;
};

}  // namespace

// The result is inverted: true means no usable axis, false means the face can be meshed along it.
// With compute at 0 it also returns false, before the angle, directions or code are written, so
// false alone does not prove that an axis was computed.
bool CUtilMeshFace::computeFaceAxis(IMeshFace* face, double /*reservedA*/, double /*reservedB*/,
                                    double /*reservedC*/, int compute, double ratioLimit, double* angle,
                                    double direction[3], double axis3D[3], int* code)
{
    // Declared before the try block so that the clusters are cleared on each way out, including
    // the early returns and the handler.
    ClusterGuard clusters(face);
    try {
        const bool patchRemesh = hasKind4EdgeRecord(face);
        qorMeshToolFactory::getInstance();
        double elementSize = 0.0;
        face->queryElementSize(&elementSize);
        face->queryAppId();

        const double size = estimateCurvedFaceElementSize(face);
        const double area = computeLoopsSignedArea2D(face);
        // Roughly the number of size-by-size squares in the face, in thousands: area 84000 at size
        // 2 gives 84000 / 4000 = 21.
        const double areaIndex = area / (size * size * 1000.0);

        // Old clusters go first, then new ones are built with a distance of three element sizes.
        // Both measurements below depend on them.
        clearFaceLoopPointClusters(face);
        buildFaceLoopPointClusters(face, 3.0 * size);

        int kind = 0;
        face->queryHostShape(&kind);
        face->hasSeamCut();

        double straightFraction = 0.0;
        // The yes or no answer is not used, just the fraction. A loop with too few points leaves
        // it at 1.0 and so passes the 0.05 test at the end; a throw from here lands in the handler
        // and makes the axis unusable.
        measureStraightRuns(face, 3.0, 7.0, 0.18, &straightFraction);

        if (compute == 0)
            return false;

        double localAngle = 0.0;
        double localDirection[3] = {0.0, 0.0, 0.0};
        int localCode = -1;
        double* const angleOut = angle != nullptr ? angle : &localAngle;
        double* const directionOut = direction != nullptr ? direction : localDirection;
        int* const codeOut = code != nullptr ? code : &localCode;
        double boxArea = 0.0, polygonArea = 0.0, curvatureIndex = 1.0;
        bool localDirectionUsed = false;
        const int r = computePrincipalDirection(face, 3.0, ratioLimit, angleOut, &boxArea, &polygonArea,
                                                &curvatureIndex, directionOut, codeOut, &localDirectionUsed);
        // In host patch mode a failed direction search carries on with code 0 so that the 3D axis
        // is still attempted. Both areas are still 0 then, so the final test reports no usable
        // axis all the same.
        if (r != 0) {
            if (!qorRunState::isHostPatchMode())
                return true;
            *codeOut = 0;
        }

        const double meanSize = meanInteriorNodeSize(face, false, 0);
        if (axis3D != nullptr)
            computeAxis3D(face, directionOut, axis3D);

        // The limit applies to box area over loop area, where 1 is a perfect fit. A loop filling
        // half its box has ratio 2, which passes at 6.0 but not at 1.8. An index above 4 means a
        // mean radius under 250, and an index of 20 or more a mean radius of at most 50.
        double threshold = (kind == 0 || kind == 1) ? 6.0 : 1.8;
        if (curvatureIndex > 4.0)
            threshold = curvatureIndex < 20.0 ? 1.75 : 1.25;
        if (localDirectionUsed)
            threshold = std::min(1.6, threshold);
        // A large face with a fine mesh needs a nearly full box. The lower bound excludes a mean
        // of 0, which is what a face without a triangle map returns.
        if (areaIndex > 10.5 && meanSize / 1000.0 > 0.0 && meanSize / 1000.0 < 0.055 && threshold > 1.25 && kind != 1)
            threshold = 1.25;
        // This comes last because it replaces whatever the earlier rules chose, and it can loosen
        // 1.25 back to 1.6 as well as tighten 6.0.
        if (patchRemesh)
            threshold = 1.6;

        // The first comparison guards the divisions against a zero area and also rejects a
        // negative one.
        const bool usable = polygonArea > kEps && boxArea / polygonArea > 0.0 && boxArea / polygonArea < threshold &&
                            straightFraction >= 0.05;
        return !usable;
    } catch (...) {
        qorRethrowIfNotBuiltOrAborted();
        // A failure never reports a usable axis.
        return true;
    }
}

// Returns 0 on success. The code is 1 when the loop's own direction is used and 3 when the face's
// local mesh direction replaced it. Just the angle pointer is required. Box area, polygon area and
// direction are written on success alone, so callers must preset them.
int CUtilMeshFace::computePrincipalDirection(IMeshFace* face, double turnTolerance, double ratioLimit, double* angle,
                                             double* boxArea, double* polygonArea, double* curvatureIndex,
                                             double direction[3], int* code, bool* localDirectionUsed)
{
    if (angle == nullptr)
        return 1;
    try {
        *angle = 0.0;
        int resultCode = 1;
        if (code != nullptr)
            *code = resultCode;
        if (localDirectionUsed != nullptr)
            *localDirectionUsed = false;
        computeLoopsSignedArea2D(face);

        IMeshLoop* loop = outerLoopOf(face);
        if (loop == nullptr)
            return 1;
        const double length = loop->queryLength();
        if (length <= kEps)
            return 1;
        const double index = loopCurvatureIndex(loop, length);
        if (curvatureIndex != nullptr)
            *curvatureIndex = index;

        const ClusterPoints points = clusterPointsOf(loop);
        const int n = points.count();
        if (n < 4)
            return 1;

        // The face's local mesh direction, when it has one, is the run's
        // preset direction.
        qorRunState::setSeedPoint2D(-999.0, -999.0);
        double local2D[2] = {0.0, 0.0};
        double local3D[3] = {0.0, 0.0, 0.0};
        // The pair lives in shared run state, so the overwrite above keeps an earlier face's
        // direction from being read back for this one when the face has none of its own.
        if (face->queryMeshDirection(local2D, local3D))
            qorRunState::setSeedPoint2D(local2D[0], local2D[1]);

        double dir[3] = {0.0, 0.0, 0.0};
        double a = 0.0;
        const int r = loopMainDirection(n, points.ids.data(), points.u.data(), points.v.data(), turnTolerance,
                                        ratioLimit, &a, dir);
        *angle = a;
        // The angle has already been handed out at this point, so a nonzero return can come with a
        // nonzero angle.
        if (r != 0)
            return r;

        double box = 0.0, polygon = 0.0;
        computeRotatedBoxArea(n, points.ids.data(), points.u.data(), points.v.data(), a, &box, &polygon);
        // The negated form also sends a zero box area into this branch, and the short circuit
        // keeps it from being divided by.
        if (!(box > kEps && polygon / box > 0.7)) {
            // The loop fills its box poorly: a local mesh direction well off
            // the loop's own takes over.
            double seed[2] = {0.0, 0.0};
            if (!qorRunState::getSeedPoint2D(seed[0], seed[1]))
                seed[0] = seed[1] = 0.0;
            double g = 0.0;
            vectorAngle2D(dir, seed, &g);
            // Folds the difference so that reversed and quarter-turned directions count as equal,
            // since a rectangle has the same sides for them. A difference of 100 becomes 80 and
            // then 10, which keeps the loop's direction; 150 becomes 30, which exceeds 15 and
            // switches to the local one.
            if (g < kEps)
                g += 180.0;
            if (g >= 90.0)
                g = 180.0 - g;
            if (g > 45.0)
                g = 90.0 - g;
            if (g > 15.0) {
                resultCode = 3;
                if (localDirectionUsed != nullptr)
                    *localDirectionUsed = true;
                dir[0] = seed[0];
                dir[1] = seed[1];
                dir[2] = 0.0;
                // Angle and areas must be redone together so that the reported ratio belongs to
                // the new direction. The switch stands even if the new box fits worse;
                // computeFaceAxis answers with a limit of at most 1.6.
                a = axisAngle(seed);
                computeRotatedBoxArea(n, points.ids.data(), points.u.data(), points.v.data(), a, &box, &polygon);
            }
        }
        *angle = a;
        if (code != nullptr)
            *code = resultCode;
        if (boxArea != nullptr)
            *boxArea = box;
        if (polygonArea != nullptr)
            *polygonArea = polygon;
        if (direction != nullptr)
            std::copy(dir, dir + 3, direction);
        return 0;
    } catch (...) {
        qorRethrowIfNotBuiltOrAborted();
        return 1;
    }
}

// The fraction output covers all straight runs, while the return value asks whether the reported
// run alone is long enough. On a loop of length 100, a run of 20 within a total of 40 gives the
// fraction 0.4 and, at a minimum of 0.18, true.
bool CUtilMeshFace::measureStraightRuns(IMeshFace* face, double turnTolerance, double maxTurn, double minFraction,
                                        double* straightFraction)
{
    *straightFraction = 1.0;
    IMeshLoop* loop = outerLoopOf(face);
    if (loop == nullptr)
        return false;
    const double length = loop->queryLength();
    // Errors leave as thrown integers, not as a return value, so a caller needs a handler as
    // computeFaceAxis has.
    if (length <= kEps)
        throw 1;
    const ClusterPoints points = clusterPointsOf(loop);
    const int n = points.count();
    // Below 30 points no run is searched for, and the fraction keeps its preset 1.0.
    if (n <= 29)
        return false;
    int pair[2] = {-1, -1};
    double ends[4] = {0.0, 0.0, 0.0, 0.0};
    double runLength = 0.0, runsLength = 0.0;
    const int r = findStraightRun(n, points.ids.data(), points.u.data(), points.v.data(), turnTolerance, pair, ends,
                                  &runLength, &runsLength, maxTurn);
    if (r != 0)
        throw r;
    *straightFraction = runsLength / length;
    return (pair[0] >= 0 || pair[1] >= 0) && runLength / length >= minFraction;
}

void CUtilMeshFace::computeRotatedBoxArea(int n, const int* ids, const double* u, const double* v, double angle,
                                          double* boxArea, double* polygonArea)
{
    *boxArea = 0.0;
    *polygonArea = 0.0;
    if (n <= 0)
        return;
    // Turning the points back by the angle lays the axis along u, so an upright bounding box there
    // is the enclosing rectangle along the axis. At 90 degrees the point (0, 2) moves to (2, 0).
    // Rotation keeps areas, so both results compare directly with unrotated ones.
    const double a = angle * kPi / 180.0;
    const double c = std::cos(a), s = std::sin(a);
    std::vector<double> ru(static_cast<size_t>(n)), rv(static_cast<size_t>(n));
    for (size_t i = 0; i < static_cast<size_t>(n); ++i) {
        ru[i] = c * u[i] + s * v[i];
        rv[i] = -s * u[i] + c * v[i];
    }
    double box[4] = {0.0, 0.0, 0.0, 0.0};
    double diagonal = 0.0;
    mutPolygonBoundingBox2D(n, ru.data(), rv.data(), box, &diagonal);
    if (qorDebugDisplayFlag()) {
        qorDebugUpdateDisplay();
        displayPoints2D(n, ids, ru.data(), rv.data(), 0, 0);
        const int corners[4] = {1, 2, 3, 4};
        const double bu[4] = {box[0], box[1], box[1], box[0]};
        const double bv[4] = {box[2], box[2], box[3], box[3]};
        displayPoints2D(4, corners, bu, bv, 1, 0);
        qorDebugUpdateDisplay();
    }
    // The box holds the u range in its first two entries and the v range in the last two; the
    // corners must go round in order for the area formula.
    const double bu[4] = {box[0], box[1], box[1], box[0]};
    const double bv[4] = {box[2], box[2], box[3], box[3]};
    *boxArea = signedPolygonArea2D(4, bu, bv, 1);
    *polygonArea = signedPolygonArea2D(static_cast<unsigned>(n), ru.data(), rv.data(), 1);
}

double CUtilMeshFace::computeLoopsSignedArea2D(IMeshFace* face)
{
    IFace* geometry = face->queryGeomFace();
    const int facetPoints = geometry != nullptr ? geometry->queryNumFacetNodes() : 0;
    if (facetPoints <= 0)
        return 0.0;
    const size_t room = 2 * static_cast<size_t>(facetPoints);
    std::vector<double> u(room), v(room);
    double sum = 0.0;
    for (IMeshLoop* loop : qorFaceLists::loops(face)) {
        if (loop == nullptr)
            continue;
        int count = 0;
        // A loop that cannot deliver its points ends the sum early, so the result then covers just
        // the loops before it.
        if (loop->getFacetNodes(&count, nullptr, u.data(), v.data(), nullptr, nullptr, nullptr, nullptr, nullptr,
                                nullptr, nullptr, nullptr) != 0)
            return sum;
        count = std::clamp(count, 0, static_cast<int>(room));
        // Signed areas are added, so loops of opposite sense cancel: an outer loop of 100 and a
        // hole of -20 give 80.
        sum += signedPolygonArea2D(static_cast<unsigned>(count), u.data(), v.data(), 1);
    }
    return sum;
}

double CUtilMeshFace::meanInteriorNodeSize(IMeshFace* face, bool includeBoundary, int minHalfCount)
{
    ITriangleMap* map = face->getLoadedTriangleMap();
    if (map == nullptr)
        return 0.0;
    if (minHalfCount == 0)
        minHalfCount = 100;
    // The size option only picks the size source at the vertices; the sizes
    // come from the map's size field (unknown without one).
    qorOptionCache::getSizeControlOption();
    const int vertices = map->GetNumNodes();
    // Every entry starts at 2e6, above the unknown limit, so nodes without a size drop out of the
    // sum. The refill below discards whatever a failed query may have written.
    std::vector<double> sizes(static_cast<size_t>(std::max(vertices, 0)), 2.0 * kUnknownSize);
    auto* sizeControl = dynamic_cast<ITriMapSizeControl*>(map);
    if (vertices > 0 && (sizeControl == nullptr || sizeControl->getSizeField(sizes.data()) != 0))
        std::fill(sizes.begin(), sizes.end(), 2.0 * kUnknownSize);

    int boundary = 0;
    int known = 0;
    double sum = 0.0;
    for (int j = 0; j < vertices; ++j) {
        double uv[2] = {0.0, 0.0};
        map->GetNodeParam(j, uv);
        if (!includeBoundary && map->IsBoundaryPoint2d(uv[0], uv[1])) {
            ++boundary;
            continue;
        }
        const double size = sizes[static_cast<size_t>(j)];
        if (size > kUnknownSize)
            continue;
        sum += size;
        ++known;
    }
    // Without the boundary, the mean counts when more than half the interior nodes have a known
    // size and that half exceeds the minimum. With 500 nodes, 100 of them on the boundary, half is
    // 200, so at least 201 known sizes are needed.
    const int half = (includeBoundary ? vertices : vertices - boundary) / 2;
    if (half > minHalfCount) {
        if (includeBoundary)
            return sum / vertices;
        if (known > 0 && known > half)
            return sum / known;
    }
    return kNoMeanSize;
}

// Returns 1 with a zero vector when there is no triangle map or no triangle contributes. The
// direction is carried into space by mapping a short parameter step at each triangle's incentre
// and averaging the unit vectors.
int CUtilMeshFace::computeAxis3D(IMeshFace* face, const double direction2D[3], double axis3D[3])
{
    axis3D[0] = axis3D[1] = axis3D[2] = 0.0;
    ITriangleMap* map = face->getLoadedTriangleMap();
    if (map == nullptr)
        return 1;
    const int interpolation = qorOptionCache::getInterpolationOption();
    const int triangles = map->GetNumTriangles();
    double sum[3] = {0.0, 0.0, 0.0};
    int count = 0;
    for (int t = 0; t < triangles; ++t) {
        double corners[3][3];
        map->GetTriangleCorners3d(t, &corners[0][0]);
        double centre[3] = {0.0, 0.0, 0.0};
        double radius = 0.0;
        triangleIncentre(corners, centre, &radius);
        if (radius < 1e-5)
            continue;
        double uv[2] = {0.0, 0.0};
        if (map->ProjectPointTo2D(centre, uv, 0) != 0)
            continue;
        // The step scales with the triangle's inscribed radius, so small triangles are sampled
        // with small steps.
        const double shifted[2] = {uv[0] + 0.8 * radius * direction2D[0], uv[1] + 0.8 * radius * direction2D[1]};
        double p[3] = {0.0, 0.0, 0.0};
        double q[3] = {0.0, 0.0, 0.0};
        if (map->Interpolate2d(uv[0], uv[1], 1, p, interpolation) != 0 ||
            map->Interpolate2d(shifted[0], shifted[1], 1, q, interpolation) != 0)
            continue;
        const double d[3] = {q[0] - p[0], q[1] - p[1], q[2] - p[2]};
        const double length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
        if (length < 1e-5)
            continue;
        for (int k = 0; k < 3; ++k)
            sum[k] += d[k] / length;
        ++count;
    }
    if (count == 0)
        return 1;
    // The average is not normalised again: two triangles pointing along x and y give (0.5, 0.5,
    // 0), of length about 0.71. Callers needing a unit vector must scale it.
    for (int k = 0; k < 3; ++k)
        axis3D[k] = sum[k] / count;
    return 0;
}

bool CUtilMeshFace::isAxisAlignedCandidate(IMeshFace* face, bool requireTask6)
{
    if (face->isMeshed() || face->isFrozen())
        return false;
    const int mapAttribute = face->queryMeshType();
    // This value accepts the face ahead of all the tests below, and no axis is computed or stored
    // for it.
    if (mapAttribute == 7)
        return true;
    if (mapAttribute == 4 || mapAttribute == 5)
        return false;
    if (classifyBoxWithHole(face, nullptr, nullptr)) {
        // An edge control whose flag byte is 1 keeps the box-with-hole
        // templates.
        for (IMeshLoop* loop : qorFaceLists::loops(face)) {
            QOR_TzEdgeControlRecord record{};
            if (loop != nullptr && loop->queryEdgeControlRecord(&record) && record.iKind != 0) {
                if (record.byFirstFlag == 1)
                    return false;
                // The first loop with a nonzero record kind decides; later loops are not asked.
                break;
            }
        }
    }
    // Without a tool factory the task, mode and mesher conditions are skipped, not failed.
    if (qorMeshToolFactory* tools = qorMeshToolFactory::getInstance(); tools != nullptr) {
        if (requireTask6) {
            qorProgressMonitor* monitor = tools->getProgressMonitor();
            if (monitor == nullptr || monitor->getCurrentTask() != 6)
                return false;
        }
        if (tools->getMeshingMode() != 3)
            return false;
        const int mesher = qorOptionCache::getMesherOption();
        if (!(mesher == 4 || (mesher == 1 && qorOptionCache::getMultiblockOption() == 1)))
            return false;
    }
    int hostKind = 0;
    if (face->queryHostShape(&hostKind) || face->isFillet())
        return false;
    IFace* geometry = face->queryGeomFace();
    // A cylindrical face stays a candidate just when it carries an explicit count or size.
    if (geometry != nullptr && geometry->isCylindrical() == 1 && !hasExplicitCountOrSize(face))
        return false;
    if (face->isAnnular() || face->isFlange() || face->isCircular() || face->isVirtual() ||
        face->queryNumRidgeCurveDefs() > 0 || face->countSoftPoints() > 0 || face->queryNumInteriorHardPoints() > 0 ||
        hasNodeSizeControl(face, nullptr, nullptr))
        return false;

    qorOptionCache::getSizeControlOption();
    double angle = 0.0;
    double direction[3] = {0.0, 0.0, 0.0};
    int code = 1;
    const bool noAxis = computeFaceAxis(face, 3.0, 7.0, 0.225, 1, 2.25, &angle, direction, nullptr, &code);
    // The axis is stored together with its verdict, so a rejected face also keeps its angle and
    // direction, marked as unusable.
    if (code != -1)
        face->setFaceAxis(angle, direction, code, noAxis);
    return !noAxis;
}
