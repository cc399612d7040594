/*
 * Chooses split lines between boundary nodes of a triangulated face and, separately, checks the
 * orientation of a face's single loop. The pairing first makes one pass over the triangles to
 * build a record per node, holding its position, boundary neighbours and, for corners, interior
 * neighbours. It then scores each corner's candidates from those records alone, and a last pass
 * reconciles partners that disagree. The loop check shares no data with the pairing and works on
 * coordinates it collects itself.
 */
#include "qorReflexCornerPairing.h"

#include <cmath>
#include <vector>

#include "IFace.h"
#include "IMeshFace.h"
#include "IMeshLoop.h"
#include "ITriangleMap.h"
#include "PointDistribution.h"
#include "mutAngles.h"
#include "mutBoxesAxes.h"
#include "mutPolygonOrientation.h"
#include "qorFaceEntityLists.h"
#include "qor_error.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
// Limit in degrees on the root mean square of four deviations, so their squares must sum to less
// than 4900.
constexpr double kMaxDeviation = 35.0;
constexpr double kLengthWeight = 5.0;

// A successor of -1 means that no boundary edge leaving the node was met. Such a node stays out of
// the bounding box, and one with fewer than two boundary entries is never used as a line's end.
struct NodeRecord {
    bool placed = false;
    double uv[2] = {0.0, 0.0};
    int successor = -1;
    std::vector<int> boundary;  // boundary neighbours, the two along the boundary first
    std::vector<int> interior;  // for corners: the interior neighbours met
};

double angleOf(const NodeRecord& first, const NodeRecord& vertex, const NodeRecord& last)
{
    double bisector[2] = {0.0, 0.0};
    return mutAngleAndBisector2D(first.uv, vertex.uv, last.uv, bisector);
}

// The two angles a split line to `other` leaves at `at`: on the side of the
// boundary before `at` and on the side after it.
void anglesAt(const std::vector<NodeRecord>& nodes, int at, int other, double* before, double* after)
{
    const NodeRecord& n = nodes[static_cast<size_t>(at)];
    const NodeRecord& p = nodes[static_cast<size_t>(n.boundary[0])];
    const NodeRecord& q = nodes[static_cast<size_t>(n.boundary[1])];
    const NodeRecord& h = nodes[static_cast<size_t>(other)];
    // Triangle order decides which neighbour was stored first, so the successor tells the
    // direction. Both branches measure from the predecessor's side towards the successor, which
    // keeps the turning sense equal. The caller must ensure two boundary entries; it sums over all
    // four angles, so their order does not matter.
    if (n.successor == n.boundary[1]) {
        *before = angleOf(p, n, h);
        *after = angleOf(h, n, q);
    } else {
        *before = angleOf(h, n, p);
        *after = angleOf(q, n, h);
    }
}

}  // namespace

// The limits are strict, so exactly 60 or 120 gives 270. An angle of 100 deviates by 10, while one
// of 30 deviates by 240, which alone makes the root mean 120 and rules the line out.
double reflexPairAngleTarget(double a)
{
    if (a > 60.0 && a < 120.0)
        return 90.0;
    if (a > 120.0 && a < 216.0)
        return 180.0;
    return 270.0;
}

int pairReflexCorners(const std::set<int>& corners, IMeshFace* face, std::map<int, int>& pairs)
{
    ITriangleMap* map = face != nullptr ? face->getTriangleMap() : nullptr;
    if (map == nullptr)
        return -1;
    try {
        const int numNodes = map->GetNumNodes();
        // Equal counts mean that every node lies on the boundary, so an interior edge from a
        // corner crosses the face to another boundary node.
        if (numNodes != map->GetNumBoundaryNodes())
            return 1;
        if (numNodes <= 0)
            return 0;
        std::vector<NodeRecord> nodes(static_cast<size_t>(numNodes));
        auto isCorner = [&corners](int n) { return corners.count(n) != 0; };
        auto valid = [numNodes](int n) { return n >= 0 && n < numNodes; };

        const int numTriangles = map->GetNumTriangles();
        for (int t = 0; t < numTriangles; ++t) {
            int m[3] = {-1, -1, -1};
            map->GetTriangle(t, m);
            if (!valid(m[0]) || !valid(m[1]) || !valid(m[2]))
                continue;
            for (int k = 0; k < 3; ++k) {
                NodeRecord& r = nodes[static_cast<size_t>(m[k])];
                if (!r.placed) {
                    map->GetNodeParam(m[k], r.uv);
                    r.placed = true;
                }
            }
            for (int k = 0; k < 3; ++k) {
                const int a = m[k], b = m[(k + 1) % 3];
                if (!map->IsBoundaryEdge(a, b))
                    continue;
                nodes[static_cast<size_t>(a)].boundary.push_back(b);
                nodes[static_cast<size_t>(b)].boundary.push_back(a);
                if (nodes[static_cast<size_t>(a)].successor < 0)
                    nodes[static_cast<size_t>(a)].successor = b;
            }
            for (int k = 0; k < 3; ++k) {
                const int c = m[k], next = m[(k + 1) % 3];
                // Only the direction from c to next is recorded. In consistently wound triangles
                // an interior edge runs that way in just one of its two triangles, so the
                // neighbour is listed once.
                if (isCorner(c) && !map->IsBoundaryEdge(c, next))
                    nodes[static_cast<size_t>(c)].interior.push_back(next);
            }
        }

        std::vector<double> x, y;
        for (const NodeRecord& r : nodes)
            if (r.successor >= 0) {
                x.push_back(r.uv[0]);
                y.push_back(r.uv[1]);
            }
        double box[4] = {0.0, 0.0, 0.0, 0.0};
        double diagonal = 0.0;
        mutPolygonBoundingBox2D(static_cast<int>(x.size()), x.data(), y.data(), box, &diagonal);

        const int quad = 4;
        std::set<int> used;
        for (int k : corners) {
            if (!valid(k))
                continue;
            const NodeRecord& corner = nodes[static_cast<size_t>(k)];
            if (corner.interior.empty() || corner.boundary.size() < 2)
                continue;
            bool found = false;
            double bestScore = 0.0;
            int best = -1;
            for (int h : corner.interior) {
                if (used.count(h) != 0)
                    continue;
                const NodeRecord& other = nodes[static_cast<size_t>(h)];
                if (other.boundary.size() < 2)
                    continue;
                double a[4];
                anglesAt(nodes, k, h, &a[0], &a[1]);
                anglesAt(nodes, h, k, &a[2], &a[3]);
                // The node is taken even if the deviation test below then rejects the line, so
                // lower-numbered corners have first call on it. Corners are not taken, since two
                // corners may choose each other.
                if (!isCorner(h))
                    used.insert(h);
                double sum = 0.0;
                for (double angle : a) {
                    const double d = angle - reflexPairAngleTarget(angle);
                    sum += d * d;
                }
                if (!(std::sqrt(sum / 4.0) < kMaxDeviation))
                    continue;
                double score = 0.0;
                for (double angle : a) {
                    const double c = std::cos(angle * kPi / 180.0);
                    score += cornerAnglePenalty(&quad, &c);
                }
                const double length = std::hypot(other.uv[0] - corner.uv[0], other.uv[1] - corner.uv[1]);
                // A line of length 2 in a box of diagonal 10 adds 1 to the score, so shorter lines
                // win between similar angles. A zero diagonal drops the term instead of dividing
                // by it.
                score += diagonal > 0.0 ? kLengthWeight * length / diagonal : 0.0;
                if (!found || score < bestScore) {
                    found = true;
                    bestScore = score;
                    best = h;
                }
            }
            if (found)
                pairs.emplace(k, best);
        }

        // With 3 paired to 8 and 8 to 5, visiting 3 rewrites 8 to point at 3. A partner without an
        // entry of its own gets none.
        for (auto& entry : pairs) {
            auto other = pairs.find(entry.second);
            if (other != pairs.end() && other->second != entry.first)
                other->second = entry.first;
        }
        return 0;
    } catch (...) {
        return 1;
    }
}

int checkSingleLoopBoundary(IMeshFace* face, int vertexCount)
{
    if (vertexCount == 0 || face == nullptr || face->getTriangleMap() == nullptr || face->queryNumLoops() > 1)
        return 0;
    try {
        IFace* geometry = face->queryGeomFace();
        const int k = geometry != nullptr ? geometry->queryNumFacetNodes() : 0;
        if (k <= 0)
            return 1;
        const std::vector<IMeshLoop*> loops = qorFaceLists::withoutNulls(qorFaceLists::loops(face));
        if (loops.empty())
            return 0;
        int count = 0;
        // This first call passes null arrays and takes only the count, which sizes the buffers for
        // the second call.
        const int status = loops[0]->getFacetNodes(&count, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                                   nullptr, nullptr, nullptr, nullptr, nullptr);
        if (status != 0)
            return status;
        // The facet node count of the geometry bounds the loop: with 50 nodes, 1 to 100 points are
        // accepted.
        if (count <= 0 || count > 2 * k)
            return 1;
        std::vector<double> u(static_cast<size_t>(count)), v(static_cast<size_t>(count));
        const int edges = loops[0]->queryNumEdges();
        // At least one element is kept so that the per-edge arrays are never empty, even for a
        // loop reporting no edges.
        std::vector<int> starts(static_cast<size_t>(std::max(edges, 1)));
        std::vector<IMeshVertex*> vertices(starts.size(), nullptr);
        std::vector<double> su(starts.size()), sv(starts.size());
        const int again = loops[0]->getFacetNodes(&count, nullptr, u.data(), v.data(), nullptr, nullptr, nullptr,
                                                  nullptr, starts.data(), vertices.data(), su.data(), sv.data());
        if (again != 0)
            return again;
        // A polygon already counter-clockwise needs no further step; otherwise the orienting
        // call's status becomes the result.
        if (!mutIsPolygonCCW(count, u.data(), v.data()))
            return mutOrientPolygonCCW(count, nullptr, u.data(), v.data(), nullptr);
        return 0;
    } catch (...) {
        return qorCodeOfCurrentException();
    }
}
