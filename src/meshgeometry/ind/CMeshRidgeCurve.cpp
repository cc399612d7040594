/*
 * Turns a polyline on a face into a virtual edge and meshes it. Construction copies the points,
 * attaches the face, then finds or makes the two end vertices through the map the face holds, so
 * curves meeting at a point reuse one vertex. Meshing converts the end vertices' positions to
 * parameters, divides the span between them by the base face's element size, samples the polyline,
 * projects the samples onto the base face's triangulation and creates the inner nodes there. Both
 * parameter queries walk the same sides in the same order, which makes them inverses for points on
 * the curve.
 */
#include "CMeshRidgeCurve.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "AMeshSurface.h"
#include "CFeWorkSpace.h"
#include "CMeshGeomFactory.h"
#include "IMeshVertex.h"
#include "INode.h"
#include "ISoftPoint.h"
#include "ITriangleMap.h"

namespace {

constexpr double kSmallValue = 1.1920928955078125e-7;  // 2^-23
constexpr double kPointTolerance = 1e-7;

double distance3(const double* a, const double* b)
{
    const double dx = a[0] - b[0], dy = a[1] - b[1], dz = a[2] - b[2];
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// The integer part, plus one when the fractional part exceeds 0.4.
int roundedCount(double m)
{
    // Floor keeps the fraction between 0 and 1 for negative input too: 3.5 gives 4, 3.3 gives 3,
    // and -2.7 splits into -3 and 0.3 and gives -3.
    const double whole = std::floor(m);
    return static_cast<int>(whole) + (m - whole > 0.4 ? 1 : 0);
}

// The vertex of the edge nearest the point.
IMeshVertex* vertexNear(IMeshEdge* edge, const double* point)
{
    IMeshVertex* best = nullptr;
    double bestDistance = 0.0;
    for (IMeshVertex* vertex : {edge->queryStartVertex(), edge->queryEndVertex()}) {
        if (!vertex)
            continue;
        double at[3] = {0.0, 0.0, 0.0};
        vertex->queryCoordinates(at);
        const double d = distance3(at, point);
        // The strict comparison lets the start vertex win a tie. An edge without vertices gives
        // null, and the caller then makes a new vertex.
        if (!best || d < bestDistance) {
            best = vertex;
            bestDistance = d;
        }
    }
    return best;
}

}  // namespace

// The base edge starts without vertices; they are set at the end, once the points and the face are
// in place. A negative n counts as zero points.
CMeshRidgeCurve::CMeshRidgeCurve(int id, int n, const int ids[], const double points[][3], AMeshSurface* face)
    : CMeshVirtualEdge(id, nullptr, nullptr, false), m_iRidgeId(id), m_iNumRidgePoints(std::max(n, 0))
{
    try {
        if (ids)
            m_zPointIds.assign(ids, ids + m_iNumRidgePoints);
        m_zRidgePoints.resize(3 * static_cast<size_t>(m_iNumRidgePoints));
        for (int i = 0; i < m_iNumRidgePoints; ++i)
            std::copy(points[i], points[i] + 3, m_zRidgePoints.data() + 3 * i);
    } catch (const std::bad_alloc&) {
        // Running out of memory leaves the constructor as the integer code 28, not as a standard
        // exception.
        throw 28;
    }
    // Without a face or points the curve gets no end vertices from here.
    if (!face || m_iNumRidgePoints < 1)
        return;
    addFace(face);

    // The map key is the triangulation id plus one, so id 0 is filed under key 1.
    const int startKey = m_zPointIds.empty() ? 1 : m_zPointIds.front() + 1;
    const int endKey = m_zPointIds.empty() ? 1 : m_zPointIds.back() + 1;
    IMeshVertex* start = endVertex(face, startKey, m_zRidgePoints.data(), nullptr);
    // The start vertex is passed along so that a curve whose first and last ids agree ends on the
    // vertex it began with.
    IMeshVertex* end = endVertex(face, endKey, m_zRidgePoints.data() + 3 * (m_iNumRidgePoints - 1), start);
    setStartVertex(start);
    setEndVertex(end);
    if (start && end) {
        start->addLinkedVertex(end);
        end->addLinkedVertex(start);
    }
}

CMeshRidgeCurve::~CMeshRidgeCurve() = default;

// The face's added-edge map keeps, under the key of a triangulation point,
// the ridge curve whose end vertex stands there; that curve's vertex at the
// point is shared.
IMeshVertex* CMeshRidgeCurve::endVertex(AMeshSurface* face, int key, const double* point, IMeshVertex* madeHere)
{
    const MeshFaceAddedEdgeMap& map = face->getAddedEdgeMap();
    const auto found = map.find(key);
    if (found != map.end() && found->second) {
        // This curve is already filed under the key when its start was created there a moment ago,
        // so the curve closes on itself and takes that vertex again.
        if (found->second == static_cast<IMeshEdge*>(this))
            return madeHere;
        if (IMeshVertex* vertex = vertexNear(found->second, point))
            return vertex;
    }
    CFeWorkSpace* database = CFeWorkSpace::hasInstance() ? CFeWorkSpace::getInstance() : nullptr;
    CMeshGeomFactory* factory = CMeshGeomFactory::getInstance();
    if (!database || !factory)
        return nullptr;
    const int softId = database->queryNextSoftPointId();
    ISoftPoint* soft = face->createSoftPoint(softId, point);
    // A soft point that came back under another id than the one requested is not used, and the end
    // stays without a vertex.
    if (!soft || soft->queryId() != softId)
        return nullptr;
    IMeshVertex* vertex = factory->createMeshVirtualVertex(dynamic_cast<INode*>(soft));
    if (!vertex)
        return nullptr;
    soft->setVertexId(vertex->queryId());
    // The map is only readable here, so a copy is extended and handed back whole. Without this
    // entry the next curve ending at the point would make a second vertex there.
    MeshFaceAddedEdgeMap updated = map;
    updated[key] = this;
    face->setAddedEdgeMap(updated);
    return vertex;
}

// ---- the polyline

double CMeshRidgeCurve::queryLength()
{
    double length = 0.0;
    for (int i = 0; i + 1 < m_iNumRidgePoints; ++i)
        length += distance3(m_zRidgePoints.data() + 3 * i, m_zRidgePoints.data() + 3 * (i + 1));
    return length;
}

int CMeshRidgeCurve::getTessPoints(int* ids, double* xyz)
{
    if (ids && !m_zPointIds.empty())
        std::copy(m_zPointIds.begin(), m_zPointIds.end(), ids);
    if (xyz)
        std::copy(m_zRidgePoints.begin(), m_zRidgePoints.end(), xyz);
    return 0;
}

// With points (0,0,0), (2,0,0), (2,3,0) and t = 0.6 the target is 3. The first side ends at 2, so
// the second is used with f = 1/3, giving (2,1,0).
int CMeshRidgeCurve::queryPointAtParameter(double t, double* xyz)
{
    const double length = queryLength();
    if (length <= 0.0 || m_iNumRidgePoints < 1)
        return 1;
    const double target = length * t;
    double walked = 0.0;
    for (int i = 0; i + 1 < m_iNumRidgePoints; ++i) {
        const double* a = m_zRidgePoints.data() + 3 * i;
        const double* b = a + 3;
        const double side = distance3(a, b);
        // For t of zero or more, the length walked never exceeds the target here, so the strict
        // test passes only for a side longer than zero and the division is defined.
        if (walked + side > target) {
            const double f = (target - walked) / side;
            for (int c = 0; c < 3; ++c)
                xyz[c] = a[c] + f * (b[c] - a[c]);
            return 0;
        }
        walked += side;
    }
    // Reached when t is 1 or more, or when rounding leaves the target at the very end.
    std::copy(m_zRidgePoints.end() - 3, m_zRidgePoints.end(), xyz);
    return 0;
}

double CMeshRidgeCurve::queryParameterOfPoint(const double xyz[3])
{
    const double length = queryLength();
    if (length <= 0.0 || m_iNumRidgePoints < 1)
        return 0.0;
    // A point is on a polyline point within a share of the curve's length.
    const double tolerance = kPointTolerance * length;
    // Both ends are tested before the walk, so they give exactly 0 and 1. Where they coincide, the
    // answer is 0.
    if (distance3(xyz, m_zRidgePoints.data()) <= tolerance)
        return 0.0;
    if (distance3(xyz, m_zRidgePoints.data() + 3 * (m_iNumRidgePoints - 1)) <= tolerance)
        return 1.0;
    double walked = 0.0;
    for (int i = 0; i + 1 < m_iNumRidgePoints; ++i) {
        const double* a = m_zRidgePoints.data() + 3 * i;
        if (std::fabs(xyz[0] - a[0]) <= tolerance && std::fabs(xyz[1] - a[1]) <= tolerance &&
            std::fabs(xyz[2] - a[2]) <= tolerance)
            return walked / length;
        const double side = distance3(a, a + 3);
        const double along = distance3(xyz, a);
        // The side is chosen by distance from its start alone, which is why the point has to lie
        // on the polyline. On the example above, (2,1,0) is about 2.24 from the first point,
        // beyond that side's 2; on the second side it is 1 along, giving 3/5 = 0.6.
        if (along < side)
            return (walked + along) / length;
        walked += side;
    }
    return 1.0;
}

void CMeshRidgeCurve::projectToBaseFace(int n, const double in[][3], double out[][3], double uv[][2], double dist[])
{
    ITriangleMap* map = firstBaseFaceMap();
    if (!map || n < 1)
        return;
    map->ProjectPointsClosest(n, &in[0][0], &out[0][0], nullptr, nullptr);
    for (int i = 0; i < n; ++i) {
        dist[i] = distance3(out[i], in[i]);
        // The face parameters belong to the projected point, not to the input point.
        map->Interpolate3d(out[i][0], out[i][1], out[i][2], 0, uv[i]);
    }
}

// ---- meshing

int CMeshRidgeCurve::meshRidgeCurve()
{
    try {
        return placeNodes();
    } catch (...) {
        // Once this call returns normally, the exception ends as the ordinary failure code.
        qorRethrowIfNotBuilt();
        return 1;
    }
}

int CMeshRidgeCurve::placeNodes()
{
    IMeshVertex* startVertex = queryStartVertex();
    IMeshVertex* endVertex = queryEndVertex();
    if (!startVertex || !endVertex || queryNumFaces() < 1)
        return 1;
    IMeshFace* base = nullptr;
    if (!firstBaseFaceMap(&base) || !base)
        return 1;
    double size = 0.0;
    base->queryElementSize(&size);
    const double length = queryLength();
    // Sizes and lengths in the model's own units: only none, or a size too
    // small against the curve to count, is refused.
    if (!std::isfinite(size) || !std::isfinite(length) || !(length > 0.0) || size < kSmallValue * length)
        return 1;
    const int fallback = roundedCount(length / size);

    double first[3] = {0.0, 0.0, 0.0};
    double last[3] = {0.0, 0.0, 0.0};
    startVertex->queryCoordinates(first);
    endVertex->queryCoordinates(last);
    const double from = queryParameterOfPoint(first);
    const double to = queryParameterOfPoint(last);
    // Ends at the same parameter, as on a closed curve, leave no span to divide.
    if (std::fabs(to - from) < kSmallValue)
        return 1;
    const int along = roundedCount(length * (to - from) / size);
    // The signed count drops below 1 when the end vertices run against the polyline. With length
    // 10 and size 3, going from 1 to 0 gives -3, and the count over the whole length, 3, is used
    // instead.
    const int intervals = along >= 1 ? along : fallback;
    if (intervals < 1)
        return 1;

    const size_t count = static_cast<size_t>(intervals) + 1;
    std::vector<double> points(3 * count);
    std::copy(first, first + 3, points.data());
    std::copy(last, last + 3, points.data() + 3 * intervals);
    // The signed step follows the vertices' direction: from 1 to 0 in four intervals samples 0.75,
    // 0.5 and 0.25.
    for (int k = 1; k < intervals; ++k)
        queryPointAtParameter(from + k * (to - from) / intervals, points.data() + 3 * k);
    // Starting from copies and zeros keeps the results defined if the projection leaves its
    // outputs alone.
    std::vector<double> projected(points);
    std::vector<double> uv(2 * count, 0.0);
    std::vector<double> dist(count, 0.0);
    projectToBaseFace(static_cast<int>(count), reinterpret_cast<const double(*)[3]>(points.data()),
                      reinterpret_cast<double(*)[3]>(projected.data()), reinterpret_cast<double(*)[2]>(uv.data()),
                      dist.data());

    IMeshGeometry* baseGeometry = dynamic_cast<IMeshGeometry*>(base);
    // The ends keep the nodes of their vertices, which other curves may share; only inner samples
    // create nodes. All of them, ends included, receive face parameters from the projection.
    for (int k = 0; k <= intervals; ++k) {
        INode* node = nullptr;
        if (k == 0)
            node = startVertex->queryNode();
        else if (k == intervals)
            node = endVertex->queryNode();
        else
            node = createNodeOnEdge(projected.data() + 3 * k);
        if (!node)
            return 1;
        node->setParametricLocation(baseGeometry, uv.data() + 2 * k);
        node->setParametricFlag();
    }
    // Set only after every node is in place, so a failed run does not mark the curve as loaded.
    setFrozenDataLoaded(true);
    return 0;
}
