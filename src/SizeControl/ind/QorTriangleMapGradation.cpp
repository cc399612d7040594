// Size gradation over the triangle map: a front from the boundary towards
// the target size.  Nodes are finalised in order of increasing distance in
// the parameter plane; each finalised node updates the open node of every
// triangle around it that has two finalised nodes.
#include "QorTriangleMap.h"

#include <algorithm>
#include <cmath>
#include <queue>
#include <vector>

#include "qorOptionCache.h"

namespace {

// Grades the node sizes of a face from its boundary inwards, with slope beta - 1 per unit of (u,
// v) length, until they meet the target size. PropagateSizeGradation copies the triangles, lists
// them by node, seeds a queue from the boundary nodes and then accepts the open node with the
// smallest distance. solveTriangle serves twice per step: with gradient 1 for a node's distance
// and with the rate for its size. size3d is written only after the march, so a run that returns
// false leaves the sizes as they were.
constexpr double kEps = 2.220446049250313e-16;  // 2^-52

struct FrontEntry {
    double distance;
    double value;
    int node;
};

// std::priority_queue keeps the largest element on top, so the comparison is reversed to bring out
// the smallest distance. Entries with equal distances come out in no set order.
struct LaterFirst {
    bool operator()(const FrontEntry& x, const FrontEntry& y) const { return x.distance > y.distance; }
};

// Solution at X of a gradient-G front through A (uA) and B (uB) with the
// plus or the minus root; false on a degenerate triangle.  A slope along AB
// steeper than G gives the value from the projection of X on AB.
bool solveTriangle(const double* A, const double* B, const double* X, double G, bool plus, double uA, double uB,
                   double& out)
{
    if (G < kEps)
        return false;
    const double e[2] = {B[0] - A[0], B[1] - A[1]};
    const double f[2] = {X[0] - A[0], X[1] - A[1]};
    const double le = std::hypot(e[0], e[1]), lf = std::hypot(f[0], f[1]);
    if (le < kEps || lf < kEps || le * lf < kEps)
        return false;
    const double s = std::min(std::fabs(f[0] * e[1] - f[1] * e[0]) / (lf * le), 1.0);
    if (s < kEps)
        return false;
    const double co = std::clamp((f[0] * e[0] + f[1] * e[1]) / (lf * le), -1.0, 1.0);
    // d is the slope of the solution along AB and sqrt(q) the part of the gradient left across it.
    // With A (0, 0), B (1, 0), X (0, 1), G = 1, uA = 0 and uB = 0.6: d = 0.6, q = 0.64, s = 1 and
    // co = 0, so the plus root gives 0.8.
    const double d = (uB - uA) / le;
    const double q = std::max(G * G - d * d, 0.0);
    const double across = s * lf * std::sqrt(q);
    out = uA + d * co * lf + (plus ? across : -across);
    return true;
}

}  // namespace

bool QorTriangleMap::PropagateSizeGradation()
{
    const double beta = qorOptionCache::getBetaShockCorrectionThreshold();
    const double target = GetTargetSize();
    const int n = GetNumNodes();
    const int m = GetNumTriangles();
    if (beta < 1.0 || target < 0.0 || n < 0 || m < 0)
        return false;
    const double rate = beta - 1.0;
    if (rate < 0.0 || paramCoords == nullptr || size3d.size() != static_cast<size_t>(n) ||
        (m > 0 && triangles == nullptr))
        return false;

    const size_t nn = static_cast<size_t>(n);
    std::vector<int> tri(3 * static_cast<size_t>(m));
    for (int t = 0; t < m; ++t) {
        GetTriangle(t, tri.data() + 3 * static_cast<size_t>(t));
        for (int k = 0; k < 3; ++k) {
            const int node = tri[3 * static_cast<size_t>(t) + static_cast<size_t>(k)];
            // Indices are checked before any array is addressed with them; one bad corner ends the
            // run.
            if (node < 0 || node >= n)
                return false;
        }
    }

    // Node-to-triangle lists, packed: the triangles of node i are
    // nodeTris[first[i] .. first[i + 1]).
    std::vector<int> first(nn + 1, 0), nodeTris(tri.size());
    // Counts go one slot to the right, so the running sum below turns first[i] into the start of
    // node i's list. The fill works on a copy of the starts, which leaves first intact, and corner
    // position 7 belongs to triangle 7 / 3 = 2.
    for (const int node : tri)
        ++first[static_cast<size_t>(node) + 1];
    for (size_t i = 0; i < nn; ++i)
        first[i + 1] += first[i];
    {
        std::vector<int> fill(first.begin(), first.end() - 1);
        for (size_t c = 0; c < tri.size(); ++c)
            nodeTris[static_cast<size_t>(fill[static_cast<size_t>(tri[c])]++)] = static_cast<int>(c / 3);
    }

    std::vector<char> fixed(nn, 0), done(nn, 0);
    for (int k = 0; k < numBoundaryNodes && boundaryNodes != nullptr; ++k) {
        const int node = boundaryNodes[k];
        if (node >= 0 && node < n)
            fixed[static_cast<size_t>(node)] = 1;
    }
    std::vector<double> distance(nn, -1.0), value(nn, -1.0);
    for (size_t i = 0; i < nn; ++i)
        if (fixed[i]) {
            distance[i] = 0.0;
            value[i] = size3d[i];
        }

    std::vector<FrontEntry> storage;
    storage.reserve(nn);
    std::priority_queue<FrontEntry, std::vector<FrontEntry>, LaterFirst> front(LaterFirst(), std::move(storage));
    auto point = [&](int node) { return paramCoords + 2 * static_cast<size_t>(node); };

    auto updateAround = [&](int k) {
        for (int at = first[static_cast<size_t>(k)]; at < first[static_cast<size_t>(k) + 1]; ++at) {
            const int t = nodeTris[static_cast<size_t>(at)];
            const int* c = tri.data() + 3 * static_cast<size_t>(t);
            int open = -1, doneCount = 0;
            for (int j = 0; j < 3; ++j) {
                if (done[static_cast<size_t>(c[j])])
                    ++doneCount;
                else
                    open = j;
            }
            // With exactly two finalised corners, open is the single remaining one. Values of
            // nodes not yet finalised may still be -1 and are not read.
            if (doneCount != 2)
                continue;
            const int X = c[open], A = c[(open + 1) % 3], B = c[(open + 2) % 3];
            double dist = 0.0;
            if (!solveTriangle(point(A), point(B), point(X), 1.0, true, distance[static_cast<size_t>(A)],
                               distance[static_cast<size_t>(B)], dist))
                continue;
            const double vA = value[static_cast<size_t>(A)], vB = value[static_cast<size_t>(B)];
            double up = 0.0, down = 0.0, v = 0.0;
            if (target > vA && target > vB) {
                if (!solveTriangle(point(A), point(B), point(X), rate, true, vA, vB, up))
                    continue;
                v = std::min(up, target);
            } else if (target < vA && target < vB) {
                if (!solveTriangle(point(A), point(B), point(X), rate, false, vA, vB, down))
                    continue;
                v = std::max(down, target);
            } else {
                const bool hasUp = solveTriangle(point(A), point(B), point(X), rate, true, vA, vB, up);
                const bool hasDown = solveTriangle(point(A), point(B), point(X), rate, false, vA, vB, down);
                // Both roots pass or fail together, as they share their checks. With target 2, up
                // = 1.7 and down = 1.3 give h = 1.7 and l = 2, and l is taken as the nearer to the
                // target.
                if (!hasUp && !hasDown)
                    continue;
                const double h = std::min(up, target), l = std::max(down, target);
                v = (hasUp && (!hasDown || std::fabs(l - target) > std::fabs(h - target))) ? h : l;
            }
            // A node can be queued several times, from different triangles; the entry with the
            // smallest distance wins and the march drops the others.
            front.push({dist, v, X});
        }
    };

    // Seeding from the boundary, in node order.
    std::vector<int> seen(nn, -1);
    for (int g = 0; g < n; ++g) {
        const size_t gi = static_cast<size_t>(g);
        if (!fixed[gi])
            continue;
        // Boundary nodes are finalised one by one, so a triangle on a boundary edge is updated
        // when the second end of that edge is reached. An entry queued for a boundary node is
        // harmless: all of them are finalised before the march starts.
        done[gi] = 1;
        bool besideFixed = false;
        for (int at = first[gi]; at < first[gi + 1] && !besideFixed; ++at) {
            const int* c = tri.data() + 3 * static_cast<size_t>(nodeTris[static_cast<size_t>(at)]);
            for (int j = 0; j < 3; ++j)
                if (c[j] != g && fixed[static_cast<size_t>(c[j])])
                    besideFixed = true;
        }
        if (besideFixed) {
            updateAround(g);
            continue;
        }
        const double J = value[gi];
        for (int at = first[gi]; at < first[gi + 1]; ++at) {
            const int* c = tri.data() + 3 * static_cast<size_t>(nodeTris[static_cast<size_t>(at)]);
            for (int j = 0; j < 3; ++j) {
                const int D = c[j];
                if (D == g || seen[static_cast<size_t>(D)] == g)
                    continue;
                // The stamp is the boundary node itself, so a neighbour shared by two triangles is
                // queued once for g and the array needs no clearing between nodes.
                seen[static_cast<size_t>(D)] = g;
                const double L = std::hypot(point(D)[0] - point(g)[0], point(D)[1] - point(g)[1]);
                double v = target;
                // The size changes linearly along the edge and stops at the target: J = 1, rate
                // 0.2, L = 2 and target 1.3 give min(1.4, 1.3) = 1.3.
                if (J < target)
                    v = std::min(J + rate * L, target);
                else if (J > target)
                    v = std::max(J - rate * L, target);
                front.push({distance[gi] + L, v, D});
            }
        }
    }

    // Marching.
    while (!front.empty()) {
        const FrontEntry entry = front.top();
        front.pop();
        const size_t k = static_cast<size_t>(entry.node);
        if (done[k])
            continue;
        done[k] = 1;
        distance[k] = entry.distance;
        value[k] = entry.value;
        updateAround(entry.node);
    }

    // A node the front never reached keeps its previous size.
    for (size_t i = 0; i < nn; ++i)
        if (done[i])
            size3d[i] = value[i];
    return true;
}
