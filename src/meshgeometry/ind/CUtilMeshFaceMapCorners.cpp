// Map-meshability of a face, the corner angles of its loop, four-corner
// choice on cylindrical and free-map faces, the annular-sector test and the
// opposite-side ratio test.
#include <algorithm>
#include <cmath>
#include <vector>

#include "CUtilMeshFace.h"
#include "IFace.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "IMeshLoop.h"
#include "IMeshVertex.h"
#include "INode.h"
#include "ISoftPoint.h"
#include "IVertex.h"
#include "mutAngles.h"
#include "mutSortHelpers.h"
#include "qorFaceEntityLists.h"
#include "qorFaceMapCorners.h"
#include "qorLoopCornerSelection.h"
#include "qorMeshFaceAdjacency.h"
#include "qorMeshToolFactory.h"
#include "qorReportChannels.h"
#include "qor_error.h"
#include "sizeGeometryRoutines.h"

namespace {

// Shared threshold for quantities of different kinds: angles in degrees, side ratios, squared
// lengths and line slopes. Changing it shifts all of these tests together.
constexpr double kSmall = 1.1920928955078125e-7;      // 2^-23
constexpr double kTiny = 2.220446049250313080847e-16;  // 2^-52
constexpr int kSoftPointKind7 = 7;

// The fallback is returned when no tool factory exists. selectFourCorners passes -1, which differs
// from 3, so without a factory it uses its ordinary score levels.
int meshingMode(int fallback)
{
    qorMeshToolFactory* tools = qorMeshToolFactory::getInstance();
    return tools != nullptr ? tools->getMeshingMode() : fallback;
}

// Corner angle at point p of the closed n-point loop.
double angleAt(int n, const double* u, const double* v, int p)
{
    // The neighbours wrap round the closed loop: with n = 5, point 0 lies between points 4 and 1,
    // and point 4 between 3 and 0.
    const int prev = p == 0 ? n - 1 : p - 1;
    const int next = p == n - 1 ? 0 : p + 1;
    const double a[2] = {u[prev], v[prev]}, c[2] = {u[p], v[p]}, b[2] = {u[next], v[next]};
    // mutAngleAndBisector2D needs room for the bisector as well, but only the angle is used here.
    double bisector[2] = {0.0, 0.0};
    return mutAngleAndBisector2D(a, c, b, bisector);
}

// Root of the sum of squared segment lengths from point `from` to point `to`
// (to < from, or to past n - 1, wraps through the closing segment).
double sideMeasure(int n, const double* u, const double* v, int from, int to)
{
    // Squares are summed before the root, so the result is not the arc length: two segments of
    // length 1 give about 1.41, not 2. Subdividing a side therefore lowers its measure, and two
    // sides compare best when their points are spaced alike.
    double sum = 0.0;
    for (int k = from; k < to; ++k) {
        // The modulo lets k run past the last point. With n = 10, from 8 to 12 takes the segments
        // 8-9, 9-0, 0-1 and 1-2.
        const int a = k % n, b = (k + 1) % n;
        sum += (u[b] - u[a]) * (u[b] - u[a]) + (v[b] - v[a]) * (v[b] - v[a]);
    }
    return std::sqrt(sum);
}

double oppositeRatio(double a, double b)
{
    // The result is at least 1 for two usable sides, for example 1.5 for 2 and 3. A side of
    // practically no length gives 0, which checkLoopSideRatios recognises as no ratio and refuses.
    const double smaller = std::min(a, b);
    return smaller > kSmall ? std::max(a, b) / smaller : 0.0;
}

// A fillet without a geometry face counts as not cylindrical, so selectFourCorners puts it through
// the Jacobian test too.
bool faceIsFilletOnNonCylinder(IMeshFace* face)
{
    if (face == nullptr || !face->isFillet())
        return false;
    IFace* geom = face->queryGeomFace();
    return geom == nullptr || geom->isCylindrical() == 0;
}

}  // namespace

// Reads the first loop of the face in two calls, one for the counts and one for the data. Both
// counts stay 0 unless the result is 0, so a caller must look at the result before using the
// vectors, which may already be resized or partly filled on failure.
int faceBoundaryPoints2D(IMeshFace* face, int* count, std::vector<int>& ids, std::vector<double>& u,
                         std::vector<double>& v, int* indexCount, std::vector<int>& index)
{
    *count = 0;
    *indexCount = 0;
    IFace* geom = face != nullptr ? face->queryGeomFace() : nullptr;
    if (geom == nullptr || geom->queryNumFacetNodes() < 1)
        return 1;
    const std::vector<IMeshLoop*> loops = qorFaceLists::loops(face);
    if (loops.empty() || loops.front() == nullptr)
        return 1;
    IMeshLoop* loop = loops.front();
    int n = 0, vertices = 0;
    int status = loop->getFacetNodes(&n, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &vertices, nullptr,
                                     nullptr, nullptr, nullptr);
    if (status != 0)
        return status;
    ids.assign(static_cast<size_t>(std::max(n, 0)), 0);
    u.assign(ids.size(), 0.0);
    v.assign(ids.size(), 0.0);
    // Entries start at -1, which is no valid point index, so a slot the second call leaves alone
    // cannot pass for point 0.
    index.assign(static_cast<size_t>(std::max(vertices, 0)), -1);
    int written = 0, writtenVertices = 0;
    status = loop->getFacetNodes(&written, ids.data(), u.data(), v.data(), nullptr, nullptr, nullptr, &writtenVertices,
                                 index.data(), nullptr, nullptr, nullptr);
    if (status != 0)
        return status;
    // The vectors were sized from the first call. A different number from the second would leave
    // preset entries among the real ones, so the read is refused.
    if (written != n || writtenVertices != vertices)
        return 1;
    *count = n;
    *indexCount = vertices;
    return 0;
}

// Compares side 0 with side 2 and side 1 with side 3. The corners must be indices into the same n
// points as u and v, given in loop order, because each side is walked forwards from one corner to
// the next.
bool checkLoopSideRatios(IMeshFace* face, int n, const int corners[4], const double* u, const double* v,
                         double maxRatio)
{
    if (face == nullptr || corners == nullptr || u == nullptr || v == nullptr || n < 1)
        return false;
    for (int k = 0; k < 4; ++k)
        if (corners[k] < 0 || corners[k] >= n)
            return false;
    const double s0 = sideMeasure(n, u, v, corners[0], corners[1]);
    const double s1 = sideMeasure(n, u, v, corners[1], corners[2]);
    const double s2 = sideMeasure(n, u, v, corners[2], corners[3]);
    // The last side runs on through the closing segment to c0.
    const double s3 = sideMeasure(n, u, v, corners[3], corners[0] + n);
    const double r02 = oppositeRatio(s0, s2), r13 = oppositeRatio(s1, s3);
    // The lower bounds catch the 0 that stands for a degenerate side. With maxRatio 2, opposite
    // sides of 2 and 3 pass at 1.5, while 1 and 3 fail.
    return r02 >= kSmall && r13 >= kSmall && r02 <= maxRatio && r13 <= maxRatio;
}

// Fills the caller's arrays with the loop's points and computes one angle per vertex, not per
// point: angles[i] belongs to vertices.point[i]. The room is checked before anything is written to
// the arrays. On failure *count stays 0, although the arrays may already have been written to.
int readLoopCornerAngles(IMeshLoop* loop, int pointRoom, int vertexRoom, int* count, int* ids, double* u, double* v,
                         double* x, double* y, double* z, double* angles, int* numVertices,
                         IMeshVertex** vertexObjects, LoopVertexData& vertices)
{
    *count = 0;
    vertices = LoopVertexData();
    if (loop == nullptr || u == nullptr || v == nullptr)
        return 1;
    int n = 0, numVerts = 0;
    int status = loop->getFacetNodes(&n, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &numVerts, nullptr,
                                     nullptr, nullptr, nullptr);
    if (status != 0)
        return status;
    // The loop's points must fit the caller's arrays.
    if (n < 0 || numVerts < 0 || n > pointRoom || numVerts > vertexRoom)
        return 1;
    const size_t m = static_cast<size_t>(numVerts);
    vertices.point.assign(m, 0);
    vertices.vertex.assign(m, nullptr);
    vertices.u.assign(m, 0.0);
    vertices.v.assign(m, 0.0);
    int written = 0, writtenVertices = 0;
    status = loop->getFacetNodes(&written, ids, u, v, x, y, z, &writtenVertices, vertices.point.data(),
                                 vertices.vertex.data(), vertices.u.data(), vertices.v.data());
    if (status != 0)
        return status;
    if (written != n || writtenVertices != numVerts)
        return 1;
    *count = n;
    if (numVertices)
        *numVertices = numVerts;
    if (vertexObjects)
        std::copy(vertices.vertex.begin(), vertices.vertex.end(), vertexObjects);

    // Length tolerance from the size of the loop: a thousandth of it, at
    // most 0.001 (a loop far smaller than 1 keeps the same proportion).
    const double area = std::fabs(signedPolygonArea2D(static_cast<unsigned>(n), u, v, 1));
    // The root of the area stands for the loop's size. An area of 0.25 gives 0.5 and a tolerance
    // of 0.0005; an area of 4 would give 0.002 and is capped at 0.001. A loop without area falls
    // back to 0.001.
    const double r = std::sqrt(area);
    const double tolerance = r > 0.0 ? std::min(0.001, 0.001 * r) : 0.001;

    if (angles != nullptr && n > 0) {
        for (int i = 0; i < numVerts; ++i) {
            const int p = vertices.point[static_cast<size_t>(i)];
            // A vertex that refers to no point of the loop gets angle 0, which the census in
            // isFaceMapMeshable counts as bad.
            if (p < 0 || p >= n) {
                angles[i] = 0.0;
                continue;
            }
            const int prev = p == 0 ? n - 1 : p - 1;
            const int next = p == n - 1 ? 0 : p + 1;
            const double k = angleAt(n, u, v, p);
            const double before = std::hypot(u[p] - u[prev], v[p] - v[prev]);
            const double after = std::hypot(u[next] - u[p], v[next] - v[p]);
            // A corner-like angle next to a tiny segment makes the whole set unreliable, so all
            // angles become 0, including those already computed. For example, 90 degrees beside a
            // segment of 0.0005 under a tolerance of 0.001 does this, and isFaceMapMeshable then
            // refuses the face.
            if (k > 30.0 && k < 150.0 && (before < tolerance || after < tolerance)) {
                std::fill(angles, angles + numVerts, 0.0);
                break;
            }
            angles[i] = k;
        }
    }
    return 0;
}

// Shrinks the point arrays to one entry per vertex, so that index i means the same vertex in the
// coordinates and in the angles of readLoopCornerAngles. A position comes from the geometry vertex
// if there is one, else from the mesh node when nodeFallback is set, else from the loop point.
// Output arrays may be null, and the return value is the new point count.
int replaceLoopPointsByVertices(const LoopVertexData& vertices, int count, bool nodeFallback, int* ids, double* u,
                                double* v, double* x, double* y, double* z)
{
    const int numVerts = static_cast<int>(vertices.point.size());
    // Positions are gathered here first because x, y and z are both source and target. Writing
    // entry i straight away could destroy a loop point that a later vertex still has to read.
    std::vector<double> px(static_cast<size_t>(numVerts)), py(px.size()), pz(px.size());
    for (int i = 0; i < numVerts; ++i) {
        const int p = vertices.point[static_cast<size_t>(i)];
        const bool inside = p >= 0 && p < count;
        double xyz[3] = {inside && x ? x[p] : 0.0, inside && y ? y[p] : 0.0, inside && z ? z[p] : 0.0};
        IMeshVertex* vertex = vertices.vertex[static_cast<size_t>(i)];
        IVertex* geomVertex = vertex != nullptr ? vertex->queryGeomVertex() : nullptr;
        if (geomVertex != nullptr) {
            geomVertex->queryCoordinates(xyz);
        } else if (nodeFallback && vertex != nullptr) {
            if (INode* node = vertex->queryNode())
                node->queryCoordinates(xyz);
        }
        px[static_cast<size_t>(i)] = xyz[0];
        py[static_cast<size_t>(i)] = xyz[1];
        pz[static_cast<size_t>(i)] = xyz[2];
    }
    for (int i = 0; i < numVerts; ++i) {
        // The ids become plain positions from 0, so they no longer match the ids the loop reading
        // delivered.
        if (ids)
            ids[i] = i;
        if (x)
            x[i] = px[static_cast<size_t>(i)];
        if (y)
            y[i] = py[static_cast<size_t>(i)];
        if (z)
            z[i] = pz[static_cast<size_t>(i)];
        if (u)
            u[i] = vertices.u[static_cast<size_t>(i)];
        if (v)
            v[i] = vertices.v[static_cast<size_t>(i)];
    }
    return numVerts;
}

// ---- map-meshability

bool CUtilMeshFace::hasKind7EdgeSoftPoint(IMeshFace* face)
{
    if (face == nullptr)
        return false;
    std::vector<ISoftPoint*> points;
    for (IMeshEdge* edge : qorFaceLists::edges(face)) {
        const int count = edge != nullptr ? edge->queryNumSoftPoints() : 0;
        if (count <= 0)
            continue;
        // The buffer takes its size from the edge's own count, and the clamp below keeps the loop
        // inside it even if getSoftPoints reports another number.
        points.assign(static_cast<size_t>(count), nullptr);
        const int got = std::clamp(edge->getSoftPoints(points.data()), 0, count);
        for (int i = 0; i < got; ++i)
            if (points[static_cast<size_t>(i)] != nullptr && points[static_cast<size_t>(i)]->queryKind() == kSoftPointKind7)
                return true;
    }
    return false;
}

// Reads the only loop of a face. On entry *n is half the capacity of the arrays; on return it is
// the number of points held, or 0 on failure. For fillet and cylindrical faces that is the number
// of vertices, for others the number of loop points. The face and n must not be null.
int CUtilMeshFace::getLoopCornerAngles(IMeshFace* face, int* n, int* ids, double* u, double* v, double* x,
                                       double* y, double* z, double* angles, int* numVertices,
                                       IMeshVertex** vertices)
{
    // The hint has to be saved before *n is cleared, since the room for the arrays is computed
    // from it further down.
    const int hint = *n;
    *n = 0;
    if (numVertices)
        *numVertices = 0;
    IFace* geom = face->queryGeomFace();
    const int facetPoints = geom != nullptr ? geom->queryNumFacetNodes() : 0;
    const int numLoops = face->queryNumLoops();
    // Exactly one loop is accepted: corner angles of an outer loop alone would say nothing about a
    // hole.
    if (numLoops >= 2 || numLoops < 1 || facetPoints <= 0 || u == nullptr || v == nullptr)
        return 1;
    const std::vector<IMeshLoop*> loops = qorFaceLists::loops(face);
    if (loops.empty() || loops.front() == nullptr)
        return 1;
    // The caller's arrays hold twice the hint; the vertex room is raised to
    // twice the facet-point count when that is more, and the vertices must
    // fit the caller's arrays as well.
    const int room = 2 * std::max(hint, 0);
    const int vertexRoom = room < facetPoints ? 2 * facetPoints : room;
    LoopVertexData data;
    int count = 0;
    const int status = readLoopCornerAngles(loops.front(), room, std::min(room, vertexRoom), &count, ids, u, v, x, y,
                                            z, angles, numVertices, vertices, data);
    if (status != 0)
        return status;
    *n = count;
    // Fillet and cylindrical faces are read by their vertices alone.
    if (geom->isFillet() || geom->isCylindrical() != 0)
        *n = replaceLoopPointsByVertices(data, count, false, ids, u, v, x, y, z);
    return 0;
}

// Goes from simple refusals to a census of the vertex angles, then to a choice of four corners,
// and last to the optional side ratios. cornerLimits holds the lower and upper corner angle in
// degrees, and maxSideRatio matters only when checkSides is not 0.
bool CUtilMeshFace::isFaceMapMeshable(IMeshFace* face, double* cornerLimits, int checkSides, double maxSideRatio)
{
    if (face == nullptr || cornerLimits == nullptr)
        return false;
    try {
        if (face->isVirtual() || face->queryNumLoops() > 1 || face->isSeamFace() != 0 || hasScarEdges(face) ||
            hasKind7EdgeSoftPoint(face))
            return false;
        IFace* geom = face->queryGeomFace();
        const int m = geom != nullptr ? geom->queryNumFacetNodes() : 0;
        if (m <= 0)
            return false;
        // getLoopCornerAngles takes n = m to mean arrays of 2 * m entries, so this size and the
        // hint passed below must change together.
        const size_t size = 2 * static_cast<size_t>(m);
        std::vector<int> ids(size, 0);
        std::vector<double> u(size, 0.0), v(size, 0.0), x(size, 0.0), y(size, 0.0), z(size, 0.0);
        std::vector<double> angles(size, 0.0);
        std::vector<IMeshVertex*> vertices(size, nullptr);
        int n = m, numVertices = 0;
        if (getLoopCornerAngles(face, &n, ids.data(), u.data(), v.data(), x.data(), y.data(), z.data(),
                                angles.data(), &numVertices, vertices.data()) != 0)
            return false;
        if (numVertices < 4)
            return false;

        // Census of the vertex angles.
        int sharp = 0, right = 0, reflex = 0, bad = 0;
        // Angles strictly between 135 and 225 are nearly straight and count for nothing. A loop
        // with 90, 90, 90, 90 and 180 degrees thus has four right corners and goes on, while a
        // fifth right angle would refuse it. A single reflex or bad angle is enough for refusal.
        for (int i = 0; i < numVertices; ++i) {
            const double a = angles[static_cast<size_t>(i)];
            if (a >= 0.0 && a < kSmall) {
                // An angle of 0 also arrives here as the mark readLoopCornerAngles leaves for a
                // vertex without a point or for tiny segments at a corner.
                ++bad;  // counts as 360
                continue;
            }
            if (a > 0.0 && a < 45.0)
                ++sharp;
            if (a >= 45.0 && a <= 135.0)
                ++right;
            else if (a >= 225.0 && a <= 315.0)
                ++reflex;
            else if (a > 315.0)
                ++bad;
            else if (a < 135.0 || a > 225.0)
                ++sharp;
        }
        if (reflex > 0 || bad > 0 || sharp + right > 4)
            return false;

        int corners[4] = {0, 0, 0, 0};
        // The cylinder choice indexes angles and points with the same i. That works because
        // getLoopCornerAngles has already reduced a cylindrical face to its vertices. The general
        // choice below gets no angles, as its points may outnumber the vertices.
        if (geom->isCylindrical() != 0) {
            if (findCylinderLoopCorners(face, n, x.data(), y.data(), z.data(), u.data(), v.data(), cornerLimits,
                                        angles.data(), corners) != 4)
                return false;
        } else if (findFourLoopCorners(n, ids.data(), u.data(), v.data(), cornerLimits, corners) == 0) {
            return false;
        }
        if (checkSides != 0 && !checkLoopSideRatios(face, n, corners, u.data(), v.data(), maxSideRatio))
            return false;
        return true;
    } catch (...) {
        // An exception this call does not pass on means that the face could not be judged, and it
        // then counts as not map-meshable.
        qorRethrowIfNotBuiltOrAborted();
        return false;
    }
}

bool CUtilMeshFace::hasAdjacentMapMeshableFillet(IMeshFace* face, bool includeResetFlagged)
{
    if (face == nullptr)
        return false;
    try {
        const int count = countAdjacentFaces(face);
        if (count <= 0)
            return false;
        std::vector<IMeshFace*> faces(static_cast<size_t>(count), nullptr);
        faces.resize(static_cast<size_t>(std::clamp(queryAdjacentFaces(face, faces.data()), 0, count)));
        for (IMeshFace* other : faces) {
            if (other == nullptr || other == face)
                continue;
            // Neighbours carrying a decomposition mark take part only when the caller asks for
            // them.
            if (!includeResetFlagged && other->hasDecompositionMark())
                continue;
            // The limits are set afresh for each neighbour because isFaceMapMeshable receives them
            // through a writable pointer. Its side check is switched off, so the ratio of 0.0 has
            // no effect.
            double limits[2] = {30.0, 150.0};
            if (other->isFillet() && other->queryNumLoops() == 1 && !other->isBead() &&
                isFaceMapMeshable(other, limits, 0, 0.0))
                return true;
        }
        return false;
    } catch (...) {
        qorRethrowIfNotBuiltOrAborted();
        return false;
    }
}

// ---- four corners of cylindrical loops

int CUtilMeshFace::findCylinderLoopCorners(IMeshFace* face, int n, double* /*x*/, double* /*y*/, double* /*z*/,
                                           double* u, double* v, double* cornerLimits, double* angles,
                                           int corners[4])
{
    // The choice goes into a local array first, so the caller's corners stay untouched unless all
    // four were found.
    int chosen[4] = {0, 0, 0, 0};
    if (selectFourCorners(face, n, u, v, cornerLimits, angles, chosen) != 4)
        return 0;
    std::copy_n(chosen, 4, corners);
    return 4;
}

// Gathers the points whose angle lies within the limits, prefers those closest to 90 degrees, and
// accepts four of them only if they pass the score that fits the case. u, v and angles must run in
// parallel over the n points. Returns 4, or 0 with corners unchanged.
int CUtilMeshFace::selectFourCorners(IMeshFace* face, int n, double* u, double* v, double* cornerLimits,
                                     double* angles, int corners[4])
{
    if (n < 4 || cornerLimits == nullptr || angles == nullptr || corners == nullptr)
        return 0;
    try {
        const double lower = cornerLimits[0], upper = cornerLimits[1];
        const bool surfaceMode = meshingMode(-1) == 3;
        const double levelA = surfaceMode ? 0.4 : 0.3;
        const double levelB = surfaceMode ? 0.4 : 0.1;

        std::vector<int> list;
        std::vector<double> keys;
        list.reserve(static_cast<size_t>(n));
        keys.reserve(static_cast<size_t>(n));
        int nearStraight = 0;
        for (int i = 0; i < n; ++i) {
            const double w = angles[i];
            // One strongly reflex angle ends the search for the whole loop, even one of four
            // points. With a lower limit of 30 the bound is 240 degrees.
            if (w > 270.0 - lower)
                return 0;
            // A loop of exactly four points leaves no choice, so all of them become candidates
            // whatever their angles.
            if ((lower <= w && w <= upper) || n == 4) {
                list.push_back(i);
                keys.push_back(std::fabs(w - 90.0));
                if (std::fabs(w - 180.0) <= 1.0)
                    ++nearStraight;
            }
        }
        const int k = static_cast<int>(list.size());
        // With just four candidates in a longer loop, one lying between 179 and 181 degrees is no
        // real corner, and there is no spare to replace it.
        if (k < 4 || (n > 4 && k == 4 && nearStraight == 1))
            return 0;
        mutSortByKeys(k, keys.data(), list.data());
        // Five or six candidates are all kept for the scoring; from seven on, only the four
        // leading ones by angle are. For example, k = 9 gives m = 4.
        const int m = k == 5 || k == 6 ? k : 4;
        // The sort by angle has broken the order round the loop. Sorting by index restores it, so
        // that neighbouring entries bound one side again.
        mutSortInts(m, list.data());

        bool accepted = false;
        if (k == 4) {
            accepted = true;
            // Four candidates are taken without a score except on this kind of face. A cylindrical
            // face sent here by isFaceMapMeshable therefore skips the Jacobian test.
            if (faceIsFilletOnNonCylinder(face)) {
                double score = 0.0;
                accepted = scoreCornerChoiceByJacobian(face, list.data(), &score) == 0 && score >= levelA;
            }
        } else {
            double score = 0.0;
            computeLoopCornerData(face, k, u, v, list.data(), &score);
            if (score > levelB) {
                accepted = true;
            } else if (m == 4 && face != nullptr && face->isFillet()) {
                // A fillet that misses the first score gets a second chance, at the stricter level
                // of 0.7. It is open only when the list was cut to four, because the Jacobian
                // score judges one definite set of corners.
                double quad = 0.0;
                accepted = scoreCornerChoiceByJacobian(face, list.data(), &quad) == 0 && quad >= 0.7;
            }
        }
        if (!accepted)
            return 0;
        std::copy_n(list.begin(), 4, corners);
        return 4;
    } catch (...) {
        qorRethrowIfNotBuiltOrAborted();
        return 0;
    }
}

bool CUtilMeshFace::isAnnularSectorLoop(IMeshFace* /*face*/, int n, double* u, double* v, int numCorners,
                                        int corners[4])
{
    qorLogOpen(1);
    auto no = [] {
        qorLogClose(1);
        return false;
    };
    try {
        // Four corners alone say nothing about curvature: at least one further point is needed to
        // test whether a side follows an arc.
        if (numCorners != 4 || n < 5 || corners == nullptr || u == nullptr || v == nullptr)
            return no();
        for (int k = 0; k < 4; ++k)
            if (corners[k] < 0 || corners[k] >= n)
                return no();
        auto squared = [u, v](int a, int b) {
            return (u[b] - u[a]) * (u[b] - u[a]) + (v[b] - v[a]) * (v[b] - v[a]);
        };
        // These are squared straight distances between corners, not lengths along the points.
        const double e = squared(corners[0], corners[1]), d = squared(corners[1], corners[2]);
        const double g = squared(corners[2], corners[3]), l = squared(corners[3], corners[0]);
        if (e <= kSmall || d <= kSmall || g <= kSmall || l <= kSmall)
            return true;
        // The list starts with a radial side: c0c1 and c2c3, or after
        // renumbering from c1, c1c2 and c3c0.
        int c[4];
        // The radial pair must be nearly equal, within 5 percent on squares or about 2.5 percent
        // in length, and shorter in sum than the other pair. With e = g = 1, d = 4 and l = 9 the
        // ratio is 1 and 13 > 2, so the order is kept.
        if (e / g >= 0.95 && e / g <= 1.05 && l + d > g + e) {
            std::copy_n(corners, 4, c);
        } else if (d / l >= 0.95 && d / l <= 1.05 && l + d < g + e) {
            // The shift by one makes c[0]c[1] a radial side here as well, so the code below can
            // treat sides 0 and 2 as radial and 1 and 3 as arcs.
            for (int k = 0; k < 4; ++k)
                c[k] = corners[(k + 1) % 4];
        } else {
            return no();
        }

        // Centre: where the lines through the two radial sides meet.
        auto line = [u, v](int a, int b, double* s, double* t) {
            if (std::fabs(u[b] - u[a]) <= kSmall) {
                *s = 1e10;
                *t = 1e10;
                return;
            }
            *s = -(v[b] - v[a]) / (u[b] - u[a]);
            *t = -(v[a] + *s * u[a]);
        };
        double s1 = 0.0, t1 = 0.0, s2 = 0.0, t2 = 0.0;
        // For a side whose ends differ in u, s and t describe the line v + s * u + t = 0. Points
        // (0, 1) and (1, 3) give s = -2 and t = -1.
        line(c[0], c[1], &s1, &t1);
        line(c[2], c[3], &s2, &t2);
        // Nearly parallel radial lines meet nowhere useful: the side's own
        // midpoint stands in for the centre then.
        const bool parallel = std::fabs(s1 - s2) < kSmall || (s1 > 11.0 && s2 > 11.0) ||
                              (s1 > kSmall && s2 > kSmall && s2 / s1 < 1.25 && s1 / s2 < 1.25);
        // Solves the two line equations for their common point. The lines v = u and v = 2 - u have
        // s1 = -1, t1 = 0, s2 = 1 and t2 = -2, which gives the centre (1, 1).
        const double cu = parallel ? 0.0 : (t2 - t1) / (s1 - s2);
        const double cv = parallel ? 0.0 : (s2 * t1 - t2 * s1) / (s1 - s2);

        // Side of each point: from the last corner met in index order (the
        // corner of highest index before the first one) to the next corner.
        int current = static_cast<int>(std::max_element(c, c + 4) - c);
        int counted = 0, good = 0;
        // With c = 2, 5, 8, 11 and n = 13, points 0, 1 and 12 belong to the arc from 11 to 2, and
        // points 6 and 7 to the arc from 5 to 8. The other points are corners or lie on radial
        // sides.
        for (int p = 0; p < n; ++p) {
            const int* hit = std::find(c, c + 4, p);
            if (hit != c + 4) {
                current = static_cast<int>(hit - c);
                continue;
            }
            if (current == 0 || current == 2)
                continue;  // a radial side
            const int D = c[current], E = c[(current + 1) % 4];
            if (D == E || D < 0 || E < 0)
                break;
            const double ou = parallel ? (u[D] + u[E]) / 2.0 : cu;
            const double ov = parallel ? (v[D] + v[E]) / 2.0 : cv;
            const double P = (u[D] - ou) * (u[D] - ou) + (v[D] - ov) * (v[D] - ov);
            const double Q = (u[E] - ou) * (u[E] - ou) + (v[E] - ov) * (v[E] - ov);
            const double U = (u[p] - ou) * (u[p] - ou) + (v[p] - ov) * (v[p] - ov);
            if (P <= kSmall || Q <= kTiny)
                continue;
            if (U > kSmall) {
                ++counted;
                // 0.9025 is 0.95 squared, since P, Q and U are squared distances: the point's
                // distance from the centre may differ by about 5 percent from that of either arc
                // end. At radius 1, a point at 0.96 gives 0.9216 and passes, while one at 0.94
                // gives 0.8836 and fails.
                if (std::min(P, U) / std::max(P, U) >= 0.9025 && std::min(Q, U) / std::max(Q, U) >= 0.9025)
                    ++good;
            }
        }
        // One point off its arc is enough for a no, and so is a loop in which no arc point could
        // be tested.
        if (good >= 1 && good == counted)
            return true;
        return no();
    } catch (...) {
        qorRethrowIfNotBuiltOrAborted();
        return no();
    }
}

// ---- free-map corners

int CUtilMeshFace::selectFourCornersForFreeMap(IMeshFace* face, int n, double* limits, double* angles,
                                               int corners[4])
{
    // Works like selectFourCorners but is more lenient: no reflex angle ends the search, and a
    // loop with too few candidates falls back on all its points.
    if (n < 4 || limits == nullptr || angles == nullptr || corners == nullptr)
        return 0;
    try {
        const double lower = limits[0], upper = limits[1];
        // Keys are stored for every point, not just for candidates, because the fallback below may
        // bring in points outside the limits.
        std::vector<double> keys(static_cast<size_t>(n), 0.0);
        std::vector<int> list;
        list.reserve(static_cast<size_t>(n));
        int nearStraight = 0;
        for (int i = 0; i < n; ++i) {
            const double w = angles[i];
            keys[static_cast<size_t>(i)] = std::fabs(w - 90.0);
            if ((lower <= w && w <= upper) || n == 4) {
                list.push_back(i);
                if (std::fabs(w - 180.0) <= 1.0)
                    ++nearStraight;
            }
        }
        int k = static_cast<int>(list.size());
        if (n > 4 && k == 4 && nearStraight == 1)
            return 0;
        if (k < 4) {
            // With fewer than four candidates the limits are dropped and all points compete by
            // their distance from 90 degrees.
            list.resize(static_cast<size_t>(n));
            for (int i = 0; i < n; ++i)
                list[static_cast<size_t>(i)] = i;
            k = n;
        }
        std::vector<double> listKeys(static_cast<size_t>(k));
        for (int i = 0; i < k; ++i)
            listKeys[static_cast<size_t>(i)] = keys[static_cast<size_t>(list[static_cast<size_t>(i)])];
        // Only listKeys goes into the sort, so keys stays indexed by point and can be looked up
        // again after the list changes order.
        mutSortByKeys(k, listKeys.data(), list.data());
        // The cap also keeps chosenKeys within its six entries. As n is at least 4 and the
        // fallback has been applied, k is now between 4 and 6.
        if (k > 6)
            k = 6;
        const int m = k;
        mutSortInts(m, list.data());
        double chosenKeys[6];
        // The keys are fetched anew because the list is back in index order and the sorted
        // listKeys no longer match it.
        for (int i = 0; i < m; ++i)
            chosenKeys[i] = keys[static_cast<size_t>(list[static_cast<size_t>(i)])];
        // Exactly four candidates are taken as they are; a symmetry score is needed only when one
        // or two have to be left out.
        if (k > 4) {
            double best = 0.0;
            chooseCornersBySymmetry(face, m, list.data(), chosenKeys, &best);
            // Written as a negation so that a score that is not a number is refused too. As best
            // starts at 0, a call that leaves it unset also ends in refusal.
            if (!(best > 0.1))
                return 0;
        }
        std::copy_n(list.begin(), 4, corners);
        return 4;
    } catch (...) {
        qorRethrowIfNotBuiltOrAborted();
        return 0;
    }
}
