// Triangle maps for tests that only hand a map to a face and watch what the
// face does with it.
#ifndef TRIANGLE_MAP_DOUBLES_H
#define TRIANGLE_MAP_DOUBLES_H

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "ITriangleMap.h"
#include "TriangleMapAdapter.h"

// A triangle map with nothing in it.
struct EmptyTriangleMap : qorhost::TriangleMapAdapter {
    int GetNumNodes() override { return 0; }
    int GetNumTriangles() override { return 0; }
    int FindNodes3d(int, const double*, int*) override { return 0; }
    // Answers 1 and leaves the normals pointer unset, so a caller must not read it after this
    // call.
    int GetNodeNormals(int, int*, const double***) override { return 1; }
    void GetNodeIds(int, std::vector<int>&) override {}
    void GetNodeParam(int, double* out) override { out[0] = out[1] = 0.0; }
};

// An empty map that counts its deletions.
struct CountedTriangleMap : EmptyTriangleMap {
    explicit CountedTriangleMap(int& deleted) : m_iDeleted(deleted) {}
    // Counts from the destructor, which overrides a virtual one, so a delete through a base
    // pointer counts too. The counter is held by reference and must outlive the map.
    ~CountedTriangleMap() override { ++m_iDeleted; }
    int& m_iDeleted;
};


// A small triangle map given by its lists: nodes (host id, point, (u, v))
// and triangles of node indices.  Nodes are found by id (every node with
// that id, so one id may stand twice on a seam), else by point; the closest
// projection finds the nearest point of the triangles, or answers the set
// failure status.
struct ListTriangleMap : EmptyTriangleMap {
    struct Node {
        int id;
        std::array<double, 3> xyz;
        std::array<double, 2> uv;
    };
    // A node's position in this list is its node number: triangles and the int node arguments hold
    // such indices, while the host id in Node serves only for lookup and may repeat.
    std::vector<Node> nodes;
    std::vector<std::array<int, 3>> triangles;
    // Any value other than 0 makes ProjectPointsClosest return it at once, before it writes any
    // output.
    int projectionStatus = 0;

    int GetNumNodes() override { return static_cast<int>(nodes.size()); }
    int GetNumTriangles() override { return static_cast<int>(triangles.size()); }
    void SetTargetSize(double) override {}
    // Id matches win, and the point is looked at only when no node has the id. With id 7 at
    // indices 2 and 5 the answer is 2 and matches holds {2, 5}. The caller's array needs room for
    // 20 entries, where the id search stops.
    int FindNodes3d(int nodeId, const double* point, int* matches) override
    {
        int n = 0;
        for (size_t i = 0; i < nodes.size() && n < 20; ++i)
            if (nodes[i].id == nodeId)
                matches[n++] = static_cast<int>(i);
        // The n == 0 test skips this search after an id match and also ends it at the first point
        // match, so a point yields one node at most. A null point yields none. The tolerance of
        // 1e-7 applies to each coordinate separately.
        for (size_t i = 0; n == 0 && i < nodes.size() && point != nullptr; ++i)
            if (std::fabs(nodes[i].xyz[0] - point[0]) <= 1e-7 && std::fabs(nodes[i].xyz[1] - point[1]) <= 1e-7 &&
                std::fabs(nodes[i].xyz[2] - point[2]) <= 1e-7)
                matches[n++] = static_cast<int>(i);
        return n;
    }
    void GetNodeParam(int node, double* out) override
    {
        out[0] = nodes[static_cast<size_t>(node)].uv[0];
        out[1] = nodes[static_cast<size_t>(node)].uv[1];
    }
    // Gives the first node with the id, so the second node of a seam pair is reachable only
    // through FindNodes3d. An unknown id gives -1.
    int GetNodeIndex(int nodeId) override
    {
        for (size_t i = 0; i < nodes.size(); ++i)
            if (nodes[i].id == nodeId)
                return static_cast<int>(i);
        return -1;
    }
    void GetNodeCoords(int node, double* out) override
    {
        std::copy(nodes[static_cast<size_t>(node)].xyz.begin(), nodes[static_cast<size_t>(node)].xyz.end(), out);
    }
    void GetTriangle(int t, int* out) override
    {
        std::copy(triangles[static_cast<size_t>(t)].begin(), triangles[static_cast<size_t>(t)].end(), out);
    }
    // Tries every triangle for each point. The strict comparison lets the earlier triangle win a
    // tie. The last two output arrays are not written, and with no triangles the projected points
    // keep their old content.
    int ProjectPointsClosest(int count, const double* points, double* projected, int*, double*) override
    {
        if (projectionStatus != 0)
            return projectionStatus;
        for (int i = 0; i < count; ++i) {
            double best = 1e300;
            for (const auto& t : triangles) {
                std::array<double, 3> c = closestOnTriangle(points + 3 * i, t);
                const double d = dist2(c.data(), points + 3 * i);
                if (d < best) {
                    best = d;
                    std::copy(c.begin(), c.end(), projected + 3 * i);
                }
            }
        }
        return 0;
    }

private:
    static double dist2(const double* a, const double* b)
    {
        return (a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]);
    }
    // Projects p on the line through a and b, then clamps the parameter to the segment. For a =
    // (0, 0, 0), b = (2, 0, 0), p = (3, 1, 0), t = 6 / 4 = 1.5 becomes 1 and the answer is b. A
    // segment of zero length answers a.
    static std::array<double, 3> onSegment(const double* p, const std::array<double, 3>& a,
                                           const std::array<double, 3>& b)
    {
        const double d[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
        const double l = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
        double t = l > 0.0 ? ((p[0] - a[0]) * d[0] + (p[1] - a[1]) * d[1] + (p[2] - a[2]) * d[2]) / l : 0.0;
        t = std::clamp(t, 0.0, 1.0);
        return {a[0] + t * d[0], a[1] + t * d[1], a[2] + t * d[2]};
    }
    std::array<double, 3> closestOnTriangle(const double* p, const std::array<int, 3>& t) const
    {
        const auto& a = nodes[static_cast<size_t>(t[0])].xyz;
        const auto& b = nodes[static_cast<size_t>(t[1])].xyz;
        const auto& c = nodes[static_cast<size_t>(t[2])].xyz;
        const double u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
        const double v[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
        const double w[3] = {p[0] - a[0], p[1] - a[1], p[2] - a[2]};
        const double uu = u[0] * u[0] + u[1] * u[1] + u[2] * u[2], vv = v[0] * v[0] + v[1] * v[1] + v[2] * v[2];
        const double uv = u[0] * v[0] + u[1] * v[1] + u[2] * v[2];
        const double wu = w[0] * u[0] + w[1] * u[1] + w[2] * u[2], wv = w[0] * v[0] + w[1] * v[1] + w[2] * v[2];
        // Zero when the corners lie on one line or coincide; the division below is then skipped
        // and the edges alone decide.
        const double det = uu * vv - uv * uv;
        if (det > 0.0) {
            // Weights of the foot of p in the triangle's plane, along a-b and a-c. For corners (0,
            // 0, 0), (1, 0, 0), (0, 1, 0) and p = (0.25, 0.5, 3) they are 0.25 and 0.5, so the
            // foot (0.25, 0.5, 0) lies inside and is the answer.
            const double s = (vv * wu - uv * wv) / det, r = (uu * wv - uv * wu) / det;
            if (s >= 0.0 && r >= 0.0 && s + r <= 1.0)
                return {a[0] + s * u[0] + r * v[0], a[1] + s * u[1] + r * v[1], a[2] + s * u[2] + r * v[2]};
        }
        // With the foot outside, the nearest point is on the border, and the clamped segments
        // cover the corners too. In the same triangle p = (1, 1, 0) has weights summing to 2, and
        // edge b-c gives (0.5, 0.5, 0).
        std::array<double, 3> best = onSegment(p, a, b);
        for (const auto& q : {onSegment(p, b, c), onSegment(p, c, a)})
            if (dist2(q.data(), p) < dist2(best.data(), p))
                best = q;
        return best;
    }
};

#endif
