// Seeding services for the multiblock decomposition and start locations on
// circular holes.
#include "qorSmartBoundarySeeder.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <map>
#include <set>
#include <vector>

#include "CFeWorkSpace.h"
#include "CUtilMeshEdge.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "IMeshGeometry.h"
#include "IMeshLoop.h"
#include "IMeshVertex.h"
#include "ITriangleMap.h"
#include "INode.h"
#include "qorLoopTraversal.h"
#include "qorMeshFaceAdjacency.h"
#include "qorNodeLocation.h"
#include "CAppWorkSpace.h"
#include "mutAngles.h"
#include "mutPlanarPolygonKernels.h"
#include "qorFaceLoopPointClusters.h"
#include "qor_error.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// The face's triangle map: the working map, else the one it was loaded with.
ITriangleMap* triangleMapOf(IMeshFace* face)
{
    ITriangleMap* map = face->getTriangleMap();
    return map != nullptr ? map : face->getLoadedTriangleMap();
}

// Callers must still check each entry for null. A negative count is clamped to zero before the
// cast to size_t, and the list is cut to the number getLoops reports, which may be smaller than
// queryNumLoops promised.
std::vector<IMeshLoop*> loopsOf(IMeshFace* face)
{
    std::vector<IMeshLoop*> loops(static_cast<size_t>(std::max(face->queryNumLoops(), 0)), nullptr);
    if (!loops.empty())
        loops.resize(static_cast<size_t>(std::max(face->getLoops(loops.data()), 0)));
    return loops;
}

}  // namespace

// Removes the split of an edge only when each face using any of its sub-edges belongs to the given
// set. One user outside the set keeps the whole split. Returns 0 also when there is nothing to do,
// and 1 for a failure that is not rethrown.
int qorSmartBoundarySeeder::mergeSubEdgesOfFaces(int count, IMeshFace* const* faces)
{
    try {
        if (CFeWorkSpace::getInstance() == nullptr || faces == nullptr || count <= 0)
            return 0;
        // Membership is tested by id, so null entries and duplicates in faces do no harm.
        std::set<int> ids;
        for (int i = 0; i < count; ++i)
            if (faces[i] != nullptr)
                ids.insert(faces[i]->queryId());

        std::vector<IMeshEdge*> edges(static_cast<size_t>(countEdgesOfFaces(count, faces)), nullptr);
        if (!edges.empty())
            edges.resize(static_cast<size_t>(queryEdgesOfFaces(count, faces, edges.data())));

        std::vector<IMeshEdge*> subEdges;
        std::vector<IMeshFace*> users;
        for (IMeshEdge* edge : edges) {
            if (edge == nullptr)
                continue;
            // An edge with fewer than two sub-edges is not split, so there is nothing to merge.
            const int n = edge->queryNumSubEdges();
            if (n < 2)
                continue;
            subEdges.assign(static_cast<size_t>(n), nullptr);
            subEdges.resize(static_cast<size_t>(std::max(edge->getSubEdges(subEdges.data()), 0)));
            bool allInSet = true;
            for (IMeshEdge* sub : subEdges) {
                if (sub == nullptr)
                    continue;
                users.clear();
                sub->queryFaces(users);
                for (IMeshFace* user : users) {
                    // A user may stand on a base face. The base's id is the one compared with the
                    // set, and the face itself serves when it has no base.
                    IMeshFace* base = user != nullptr ? user->queryBaseFace() : nullptr;
                    if (base == nullptr)
                        base = user;
                    if (base != nullptr && ids.count(base->queryId()) == 0) {
                        allInSet = false;
                        break;
                    }
                }
                if (!allInSet)
                    break;
            }
            // Deletion waits until all sub-edges have been examined. The pointers in subEdges are
            // not used afterwards, because the list is refilled for the next edge.
            if (allInSet)
                CUtilMeshEdge::deleteSubEdges(edge, false);
        }
        return 0;
    } catch (...) {
        qorRethrowIfNotBuiltOrAborted();
        return 1;
    }
}

// Treats a face with a single loop as a disc of the same area and derives the loop's interval
// count from that disc's perimeter and the element sizes. Returns 0 whether it seeds the loop or
// declines, so the caller cannot tell the two apart from the result.
int qorSmartBoundarySeeder::seedCircularFace(IMeshFace* face)
{
    if (face == nullptr)
        return 0;
    ITriangleMap* map = triangleMapOf(face);
    if (map == nullptr || face->queryNumLoops() != 1)
        return 0;
    const std::vector<IMeshLoop*> loops = loopsOf(face);
    if (loops.size() != 1 || loops[0] == nullptr)
        return 0;

    double area = 0.0;
    map->Compute3DArea(&area);
    // Written as a negated comparison so that a NaN area is refused along with zero and negative
    // ones.
    if (!(area > 0.0))
        return 0;
    // The radius comes from the area, not from the boundary, so a face that is not round gets the
    // radius of the equivalent disc.
    const double radius = std::sqrt(area / kPi);
    const double perimeter = 2.0 * kPi * radius;
    const double s = face->queryMinElementSize();
    double d = 0.0;
    face->queryElementSize(&d);
    // A count is only meaningful for a positive element size.
    if (!(d > 0.0) || !std::isfinite(d))
        return 0;

    // Intervals of about 1.1 element sizes around the perimeter, rounded down. The test for at
    // least one also protects the division by f that follows.
    const double f = std::floor(perimeter / (1.1 * d));
    if (f < 1.0)
        return 0;
    const double g = perimeter / f;
    // Starts from the whole element sizes that fit in the radius and steps down until g / h
    // exceeds the minimum size s. It ends at 0 when even h = 1 fails; the h > 0 test comes first,
    // so g / h never divides by zero.
    double h = std::floor(radius / d);
    while (h > 0.0 && s >= g / h)
        h -= 1.0;

    double n = f;
    if (f <= 6.0 && h == 0.0) {
        // This is the perimeter divided by the mean of d and s. With radius 1, d = 2 and s = 1,
        // the perimeter is 6.28, f is 2 and h is 0, and n becomes floor(12.57 / 3) = 4 instead of
        // 2.
        n = std::floor(4.0 * kPi * radius / (d + s));
    } else if (f <= 8.0 && h > 1.0 && g / h > 1.2 * s) {
        double l = 1.1;
        double m = 0.0;
        do {
            l *= 0.9;
            m = std::floor(perimeter / (l * d));
        } while (m < 9.0);
        double k = std::floor(l * radius / d);
        while (k > 0.0 && s >= g / k)
            k -= 1.0;
        n = k > 1.0 ? m : f;
    }
    int intervals = static_cast<int>(n);
    // A minimum size much larger than d can bring the mean-size count down to 0, which must not
    // reach the loop.
    if (intervals < 1)
        return 0;
    loops[0]->distributeIntervals(1, 0, &intervals);
    return 0;
}

void qorSmartBoundarySeeder::setRoundFaceLoopIntervals(IMeshFace* face) { seedCircularFace(face); }

// Appends the nodes of the face's loops, loop after loop, and one (u,v) pair per entry of nodes.
// Pass nodes and uv empty: pairs are made for entries already in nodes too, and values already in
// uv would shift the pairing. positions[k] receives the index in nodes of entity k, or stays -1 if
// it is no vertex or its node is not met.
int qorSmartBoundarySeeder::collectBoundaryNodes(IMeshFace* face, std::vector<INode*>& nodes, std::vector<double>& uv,
                                                 int entityCount, IMeshGeometry* const* entities, int* positions)
{
    try {
        // Done before the face is checked, so that a null face also leaves every position at -1.
        if (positions != nullptr)
            for (int k = 0; k < entityCount; ++k)
                positions[k] = -1;
        if (face == nullptr)
            return 0;
        std::vector<INode*> loopNodes;
        for (IMeshLoop* loop : loopsOf(face)) {
            const int n = loop != nullptr ? countLoopNodes(loop, false) : 0;
            if (n <= 0)
                continue;
            loopNodes.assign(static_cast<size_t>(n), nullptr);
            const int got = getLoopNodesFiltered(loop, loopNodes.data());
            for (int i = 0; i < got && i < n; ++i)
                nodes.push_back(loopNodes[static_cast<size_t>(i)]);
        }

        // The entities that are vertices, by their node, in entity order:
        // each occurrence of a node takes the first entity still waiting.
        std::map<INode*, std::deque<int>> waiting;
        // Several vertices may share one node. If entities 0 and 2 both have node N, and N occurs
        // at indices 3 and 9, positions[0] becomes 3 and positions[2] becomes 9.
        if (entities != nullptr && positions != nullptr)
            for (int k = 0; k < entityCount; ++k)
                if (entities[k] != nullptr && entities[k]->queryDimension() == 0)
                    if (IMeshVertex* vertex = dynamic_cast<IMeshVertex*>(entities[k]))
                        if (INode* node = vertex->queryNode())
                            waiting[node].push_back(k);

        uv.reserve(uv.size() + 2 * nodes.size());
        for (size_t j = 0; j < nodes.size(); ++j) {
            INode* node = nodes[j];
            auto it = node != nullptr ? waiting.find(node) : waiting.end();
            if (it != waiting.end() && !it->second.empty()) {
                // positions cannot be null here, because waiting is filled only when it was given.
                positions[it->second.front()] = static_cast<int>(j);
                it->second.pop_front();
            }
            // A null node still contributes the pair (0, 0), so that later pairs keep their index.
            double location[2] = {0.0, 0.0};
            if (node != nullptr)
                get2dLocation(node, face, location);
            uv.push_back(location[0]);
            uv.push_back(location[1]);
        }
        return 0;
    } catch (...) {
        qorRethrowIfNotBuiltOrAborted();
        return 1;
    }
}

namespace {

// The point cluster of a loop: ids, vertex and edge ids, (u,v), 3-D points.
struct ClusterNodes {
    // Parallel arrays: point i has its id at i, its (u,v) at 2 * i and its 3-D point at 3 * i.
    std::vector<int> ids, vertexIds, edgeIds;
    std::vector<double> uv, xyz;
    size_t size() const { return ids.size(); }
};

// False for a loop without cluster points or when the loop reports an error. In the second case
// out has already been resized and must not be used.
bool readCluster(IMeshLoop* loop, ClusterNodes& out)
{
    const int n = loop->queryNumClusterPoints();
    if (n <= 0)
        return false;
    const size_t m = static_cast<size_t>(n);
    out.ids.assign(m, 0);
    out.vertexIds.assign(m, 0);
    out.edgeIds.assign(m, 0);
    out.uv.assign(2 * m, 0.0);
    out.xyz.assign(3 * m, 0.0);
    return loop->getClusterPoints(out.ids.data(), out.vertexIds.data(), out.edgeIds.data(), out.uv.data(),
                                  out.xyz.data()) == 0;
}

// Folds an angle between two directions to 0..90 degrees.
double foldAngle(double a)
{
    // Opposite directions count as the same line. For inputs up to 360 the steps give, for
    // example, 350 to -170 to 170 to 10, and 135 to 45.
    a = std::fabs(a);
    if (a > 180.0)
        a = 180.0 - a;
    a = std::fabs(a);
    if (a > 90.0)
        a = 180.0 - a;
    return std::fabs(a);
}

// The application id of the hole edge at a cluster node: its own edge, or
// for a node on a vertex that vertex's edge on the hole; -1 when none.
int holeEdgeIdAt(IMeshLoop* hole, int edgeId, int vertexId)
{
    if (edgeId >= 1)
        return edgeId;
    if (vertexId <= 0)
        return -1;
    CAppWorkSpace* registry = CAppWorkSpace::getInstance();
    IMeshVertex* vertex = registry != nullptr ? registry->findMeshVertex(vertexId) : nullptr;
    if (vertex == nullptr)
        return -1;
    std::vector<IMeshEdge*> edges(static_cast<size_t>(std::max(vertex->queryNumEdges(), 0)), nullptr);
    if (!edges.empty())
        edges.resize(static_cast<size_t>(std::max(vertex->getEdges(edges.data()), 0)));
    // When several edges at the vertex lie on the hole, the first in the vertex's own order is
    // taken.
    for (IMeshEdge* edge : edges)
        if (edge != nullptr && hole->containsEdge(edge))
            return edge->queryAppId();
    return -1;
}

// Corners of a loop in loop order from its point cluster (built at a tenth
// of the face's element size when the loop has none): (u,v) of each vertex
// that turns more than 10 degrees away from straight.  True when found.
bool findLoopCorners(IMeshFace* face, IMeshLoop* loop, std::vector<double>& cornerUV)
{
    cornerUV.clear();
    if (loop->queryNumClusterPoints() <= 0) {
        double size = 0.0;
        face->queryElementSize(&size);
        if (!(size > 0.0))
            return false;
        buildFaceLoopPointClusters(face, size / 10.0);
    }
    ClusterNodes cluster;
    if (!readCluster(loop, cluster) || cluster.size() < 3)
        return false;
    const int n = static_cast<int>(cluster.size());
    std::vector<double> u(cluster.size()), v(cluster.size());
    for (size_t k = 0; k < cluster.size(); ++k) {
        u[k] = cluster.uv[2 * k];
        v[k] = cluster.uv[2 * k + 1];
    }
    int count = 0;
    std::vector<int> list(cluster.size(), 0);
    // The returned list holds indices into the cluster, which is why u and v are copied out in
    // cluster order first.
    if (mutClassifyPolygonCorners2D(n, u.data(), v.data(), 10.0, 0.0, &count, list.data(), nullptr, nullptr) != 0)
        return false;
    for (int k = 0; k < count && k < n; ++k) {
        const size_t c = static_cast<size_t>(list[static_cast<size_t>(k)]);
        // A negative index becomes a huge value in the cast to size_t, so this test drops it as
        // well.
        if (c >= cluster.size())
            continue;
        cornerUV.push_back(u[c]);
        cornerUV.push_back(v[c]);
    }
    // Eight values are four corners, the least that gives two diagonals. On false, cornerUV may
    // still hold fewer corners.
    return cornerUV.size() >= 8;
}

}  // namespace

// A face with exactly two loops is tried by the diagonals of the outer loop's corners and gives
// four locations; other faces give at most one, from the face axis. edgeIds therefore needs room
// for four. Without enough corners the count stays 0, while corners whose diagonals do not give
// four crossings fall back to the axis.
void qorSmartBoundarySeeder::findIdealStartVertices(IMeshFace* face, IMeshLoop* outer, IMeshLoop* hole, int* count,
                                                    int* edgeIds, std::vector<double>& points)
{
    if (count != nullptr)
        *count = 0;
    if (face == nullptr || hole == nullptr || count == nullptr || edgeIds == nullptr)
        return;
    auto alongAxis = [&]() {
        const size_t before = points.size();
        int edgeId = -1;
        // The callee reports no status, so success is read from its outputs. It writes the first
        // three values of points and grows the vector only when it is shorter, so with a longer
        // vector only the edge id shows a result.
        findIdealStartVertexAlongAxis(face, hole, &edgeId, points);
        // A location counts only when one was written.
        if (points.size() > before || edgeId >= 1) {
            edgeIds[0] = edgeId;
            *count = 1;
        }
    };
    if (face->queryNumLoops() != 2) {
        alongAxis();
        return;
    }
    std::vector<double> cornerUV;
    try {
        if (outer == nullptr || !findLoopCorners(face, outer, cornerUV))
            return;
    } catch (...) {
        qorRethrowIfNotBuiltOrAborted();
        return;
    }
    std::vector<double> found;
    // The corner search writes edge ids before it knows whether it will succeed. Local storage
    // keeps a failed try from leaving partial ids with the caller.
    int ids[4] = {-1, -1, -1, -1};
    if (findIdealStartVerticesFromCorners(face, outer, hole, static_cast<int>(cornerUV.size() / 2), cornerUV.data(),
                                          ids, found) == 0) {
        for (int k = 0; k < 4; ++k)
            edgeIds[k] = ids[k];
        points.insert(points.end(), found.begin(), found.end());
        *count = 4;
        return;
    }
    alongAxis();
}

// Picks the hole's cluster point whose direction to the hole's centre lies closest to a line
// turned from the face axis. On any early return, points and edgeId are left as they were.
void qorSmartBoundarySeeder::findIdealStartVertexAlongAxis(IMeshFace* face, IMeshLoop* hole, int* edgeId,
                                                           std::vector<double>& points)
{
    try {
        if (face == nullptr || hole == nullptr)
            return;
        double angle = 0.0;
        double d[3] = {0.0, 0.0, 0.0};
        int vertexId = -1;
        if (face->queryFaceAxis(&angle, d, &vertexId, false) != 0 || vertexId == -1)
            return;
        const double turn = (angle + 45.0) * kPi / 180.0;
        const double k = std::cos(turn);
        const double s = std::sin(turn);
        // Rotates the axis clockwise by angle + 45 degrees. With angle 0 and d = (1, 0) the
        // direction is (0.707, -0.707).
        const double direction[2] = {k * d[0] + s * d[1], k * d[1] - s * d[0]};

        ClusterNodes cluster;
        if (!readCluster(hole, cluster))
            return;
        // The centre is the plain mean of the cluster points in (u,v), so unevenly spaced points
        // pull it towards the denser side.
        double centre[2] = {0.0, 0.0};
        for (size_t i = 0; i < cluster.size(); ++i) {
            centre[0] += cluster.uv[2 * i];
            centre[1] += cluster.uv[2 * i + 1];
        }
        centre[0] /= static_cast<double>(cluster.size());
        centre[1] /= static_cast<double>(cluster.size());

        int best = -1;
        double bestAngle = 0.0;
        for (size_t i = 0; i < cluster.size(); ++i) {
            double toCentre[2] = {centre[0] - cluster.uv[2 * i], centre[1] - cluster.uv[2 * i + 1]};
            const double length = std::hypot(toCentre[0], toCentre[1]);
            // A point on the centre has no direction, and normalising it would divide by zero.
            if (!(length > 0.0))
                continue;
            toCentre[0] /= length;
            toCentre[1] /= length;
            // Folding makes the two points on opposite sides of the centre equally good. The
            // strict comparison below then keeps the earlier one in cluster order.
            const double a = foldAngle(mutAngleBetweenVectors(2, toCentre, direction));
            if (best < 0 || a < bestAngle) {
                best = static_cast<int>(i);
                bestAngle = a;
            }
        }
        if (best < 0)
            return;
        int nodeVertex = 0;
        int nodeEdge = 0;
        double uv[2] = {0.0, 0.0};
        double xyz[3] = {0.0, 0.0, 0.0};
        if (hole->queryClusterPoint(cluster.ids[static_cast<size_t>(best)], &nodeVertex, &nodeEdge, uv, xyz) != 0)
            return;
        // Overwrites the first three values instead of appending, unlike the corner search.
        if (points.size() < 3)
            points.resize(3, 0.0);
        std::copy(xyz, xyz + 3, points.begin());
        if (edgeId != nullptr)
            *edgeId = holeEdgeIdAt(hole, nodeEdge, nodeVertex);
    } catch (...) {
        qorRethrowIfNotBuiltOrAborted();
    }
}

// Cuts the hole's cluster polygon with the lines through corners 0 and 2 and through corners 1 and
// 3; further corners are not used. Succeeds only with two crossings on each line. The order is
// both crossings of the first diagonal, then both of the second, and edgeIds follows it. points is
// untouched on failure, but edgeIds may be partly written.
int qorSmartBoundarySeeder::findIdealStartVerticesFromCorners(IMeshFace* face, IMeshLoop* outer, IMeshLoop* hole,
                                                              int cornerCount, const double* cornerUV, int* edgeIds,
                                                              std::vector<double>& points)
{
    try {
        if (face == nullptr || outer == nullptr || hole == nullptr || face->queryNumLoops() != 2 ||
            cornerCount < 4 || cornerUV == nullptr || edgeIds == nullptr)
            return 1;
        ClusterNodes cluster;
        if (!readCluster(hole, cluster) || cluster.size() < 3)
            return 1;
        const size_t n = cluster.size();
        int found = 0;
        std::vector<double> out;
        for (int diagonal = 0; diagonal < 2; ++diagonal) {
            const double* a = cornerUV + 2 * diagonal;
            const double* b = cornerUV + 2 * (diagonal + 2);
            const double dx = b[0] - a[0];
            const double dy = b[1] - a[1];
            int crossings = 0;
            // The modulo below closes the polygon. The scan stops at the second crossing, so a
            // line that cuts the hole more often contributes only its first two in cluster order.
            for (size_t i = 0; i < n && crossings < 2; ++i) {
                const size_t j = (i + 1) % n;
                const double* w = &cluster.uv[2 * i];
                const double* x = &cluster.uv[2 * j];
                // Where the line through a and b cuts the segment w-x.
                const double sw = dx * (w[1] - a[1]) - dy * (w[0] - a[0]);
                // sw and sx are signed offsets of w and x from the line, so differing signs mean a
                // cut. For a = (0, 0), b = (4, 4), w = (2, 1) and x = (1, 2) they are -4 and 4,
                // giving f = 0.5 and the crossing (1.5, 1.5).
                const double sx = dx * (x[1] - a[1]) - dy * (x[0] - a[0]);
                // A crossing at a node counts once, on the segment it starts.
                if ((sw > 0.0 && sx > 0.0) || (sw < 0.0 && sx < 0.0) || sw == sx || sx == 0.0)
                    continue;
                const double f = sw / (sw - sx);
                const double crossing[2] = {w[0] + f * (x[0] - w[0]), w[1] + f * (x[1] - w[1])};
                const double span = std::hypot(x[0] - w[0], x[1] - w[1]);
                double t = span > 0.0 ? std::hypot(crossing[0] - w[0], crossing[1] - w[1]) / span : 0.0;
                t = std::min(std::max(t, 0.0), 1.0);
                int edge = -1;
                int wVertex = 0, wEdge = 0, xVertex = 0, xEdge = 0;
                double scratch[5];
                const bool wFound = hole->queryClusterPoint(cluster.ids[i], &wVertex, &wEdge, scratch, scratch + 2) == 0;
                const bool xFound = hole->queryClusterPoint(cluster.ids[j], &xVertex, &xEdge, scratch, scratch + 2) == 0;
                if (wFound && wEdge >= 1)
                    edge = wEdge;
                else if (xFound && xEdge >= 1)
                    edge = xEdge;
                // The fraction found in (u,v) is applied to the straight 3-D chord between the two
                // cluster points, so the location lies on that chord and not necessarily on the
                // hole's curve.
                for (int c = 0; c < 3; ++c)
                    out.push_back(cluster.xyz[3 * i + c] + t * (cluster.xyz[3 * j + c] - cluster.xyz[3 * i + c]));
                if (found < 4)
                    edgeIds[found] = edge;
                ++found;
                ++crossings;
            }
        }
        if (found != 4)
            return 1;
        points.insert(points.end(), out.begin(), out.end());
        return 0;
    } catch (...) {
        qorRethrowIfNotBuiltOrAborted();
        return 1;
    }
}
