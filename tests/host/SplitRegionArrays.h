// Test tools for the split-line decomposition meshers: a planar region in
// the seven 1-based region arrays (u, v, size, segLength, cosAngle, sinAngle,
// nodeId; element 0 unused), built from a counter-clockwise polygon, and an
// audit of the triangles a mesher stored in a Mesh2DContext.  Header-only:
// it needs the library's internal planar records.
#ifndef QOR_TEST_SPLIT_REGION_ARRAYS_H
#define QOR_TEST_SPLIT_REGION_ARRAYS_H

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Mesh2DContext.h"

namespace qorhost {

struct SplitRegion {
    int n = 0;
    std::vector<double> u, v, size, segLength, cosAngle, sinAngle;
    std::vector<int> nodeId;

    SplitRegion() = default;
    // Points given 0-based; ids firstId, firstId + 1, ... unless ids given.
    SplitRegion(const std::vector<double>& pu, const std::vector<double>& pv, const std::vector<double>& sizes,
                int firstId = 1, const std::vector<int>& ids = {})
    {
        n = static_cast<int>(pu.size());
        const std::size_t count = static_cast<std::size_t>(n) + 1;
        u.assign(count, 0.0);
        v.assign(count, 0.0);
        size.assign(count, 0.0);
        segLength.assign(count, 0.0);
        cosAngle.assign(count, 0.0);
        sinAngle.assign(count, 0.0);
        nodeId.assign(count, 0);
        for (int i = 1; i <= n; ++i) {
            u[i] = pu[i - 1];
            v[i] = pv[i - 1];
            size[i] = sizes.size() == 1 ? sizes[0] : sizes[i - 1];
            nodeId[i] = ids.empty() ? firstId + i - 1 : ids[i - 1];
        }
        computeCorners();
    }

    // Segment lengths (from the predecessor) and interior-angle cosines and
    // sines (sine negative at a reflex point).
    void computeCorners()
    {
        for (int i = 1; i <= n; ++i) {
            const int p = i > 1 ? i - 1 : n, q = i < n ? i + 1 : 1;
            segLength[i] = std::hypot(u[i] - u[p], v[i] - v[p]);
            const double bu = u[p] - u[i], bv = v[p] - v[i];
            const double fu = u[q] - u[i], fv = v[q] - v[i];
            const double product = std::hypot(bu, bv) * std::hypot(fu, fv);
            cosAngle[i] = product > 0.0 ? (fu * bu + fv * bv) / product : 1.0;
            sinAngle[i] = product > 0.0 ? (fu * bv - fv * bu) / product : 0.0;
            if (std::fabs(sinAngle[i]) < 1e-14)
                sinAngle[i] = 0.0;
        }
    }

    // Scales the coordinates, segment lengths and sizes.
    void scale(double factor)
    {
        for (int i = 1; i <= n; ++i) {
            u[i] *= factor;
            v[i] *= factor;
            size[i] *= factor;
            segLength[i] *= factor;
        }
    }

    double area() const
    {
        double twice = 0.0;
        for (int i = 1; i <= n; ++i) {
            const int q = i < n ? i + 1 : 1;
            twice += u[i] * v[q] - u[q] * v[i];
        }
        return 0.5 * twice;
    }

    // Loads the points as boundary nodes of the context (first position of
    // a repeated id only).
    void loadInto(Mesh2DContext& context) const
    {
        std::vector<int> ids;
        std::vector<double> pu, pv, ps;
        std::set<int> seen;
        for (int i = 1; i <= n; ++i) {
            if (!seen.insert(nodeId[i]).second)
                continue;
            ids.push_back(nodeId[i]);
            pu.push_back(u[i]);
            pv.push_back(v[i]);
            ps.push_back(size[i]);
        }
        context.loadBoundaryNodes(static_cast<int>(ids.size()), ids.data(), pu.data(), pv.data(), ps.data());
    }

    double* U() { return u.data(); }
    double* V() { return v.data(); }
    double* S() { return size.data(); }
    double* L() { return segLength.data(); }
    double* C() { return cosAngle.data(); }
    double* Sn() { return sinAngle.data(); }
    int* I() { return nodeId.data(); }
};

// A polygon with its sides cut into equal segments of at most h.
inline SplitRegion subdividedPolygon(const std::vector<std::pair<double, double>>& corners, double h,
                                     double size, int firstId = 1)
{
    std::vector<double> pu, pv;
    const std::size_t k = corners.size();
    for (std::size_t i = 0; i < k; ++i) {
        const auto a = corners[i], b = corners[(i + 1) % k];
        const double length = std::hypot(b.first - a.first, b.second - a.second);
        const int segments = std::max(1, static_cast<int>(std::ceil(length / h - 1e-9)));
        for (int j = 0; j < segments; ++j) {
            const double t = static_cast<double>(j) / segments;
            pu.push_back(a.first + t * (b.first - a.first));
            pv.push_back(a.second + t * (b.second - a.second));
        }
    }
    return SplitRegion(pu, pv, {size}, firstId);
}

// Whether the open segments ab and cd cross properly.
inline bool splitSegmentsCross(double ax, double ay, double bx, double by, double cx, double cy, double dx,
                               double dy)
{
    auto orient = [](double px, double py, double qx, double qy, double rx, double ry) {
        return (qx - px) * (ry - py) - (qy - py) * (rx - px);
    };
    const double d1 = orient(ax, ay, bx, by, cx, cy), d2 = orient(ax, ay, bx, by, dx, dy);
    const double d3 = orient(cx, cy, dx, dy, ax, ay), d4 = orient(cx, cy, dx, dy, bx, by);
    return ((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0));
}

// Whether the chord between points a and b (1-based) of the region stays
// inside it: it crosses no side and its midpoint lies inside.
inline bool splitChordInside(const SplitRegion& r, int a, int b)
{
    const double ax = r.u[a], ay = r.v[a], bx = r.u[b], by = r.v[b];
    for (int i = 1; i <= r.n; ++i) {
        const int q = i < r.n ? i + 1 : 1;
        if (splitSegmentsCross(ax, ay, bx, by, r.u[i], r.v[i], r.u[q], r.v[q]))
            return false;
    }
    const double mx = 0.5 * (ax + bx), my = 0.5 * (ay + by);
    bool inside = false;
    for (int i = 1; i <= r.n; ++i) {
        const int q = i < r.n ? i + 1 : 1;
        if ((r.v[i] > my) != (r.v[q] > my)) {
            const double x = r.u[i] + (my - r.v[i]) / (r.v[q] - r.v[i]) * (r.u[q] - r.u[i]);
            if (x > mx)
                inside = !inside;
        }
    }
    return inside;
}

// The triangles stored in a context checked against the region they fill.
struct SplitMeshAudit {
    int triangles = 0;
    int otherElements = 0;
    int nonPositive = 0;          // elements of area <= 0
    int missingNodes = 0;         // element nodes not in the context
    double areaSum = 0.0;
    int vertices = 0, edges = 0;  // distinct nodes used and distinct edges
    int innerEdgesNotTwice = 0;   // edges off the boundary not in exactly two elements
    int boundaryEdgesNotOnce = 0; // boundary sides not in exactly one element
    int edgesInMoreThanTwo = 0;
    double minLengthRatio = 1e300, maxLengthRatio = 0.0;  // edge length over the mean size of its ends
    std::string describe() const
    {
        return "triangles " + std::to_string(triangles) + ", others " + std::to_string(otherElements) +
               ", non-positive " + std::to_string(nonPositive) + ", missing nodes " +
               std::to_string(missingNodes) + ", area " + std::to_string(areaSum) + ", V " +
               std::to_string(vertices) + ", E " + std::to_string(edges) + ", inner not twice " +
               std::to_string(innerEdgesNotTwice) + ", boundary not once " + std::to_string(boundaryEdgesNotOnce) +
               ", length ratio " + std::to_string(minLengthRatio) + " .. " + std::to_string(maxLengthRatio);
    }
};

// boundary: the region's points (1-based arrays of the input, before any
// mesher changed them), whose sides must each lie in exactly one element.
inline SplitMeshAudit auditSplitMesh(const Mesh2DContext& context, const SplitRegion& boundary)
{
    SplitMeshAudit audit;
    std::map<int, const Mesh2DNode*> nodes;
    for (const Mesh2DNode& node : context.nodes)
        nodes.emplace(node.id, &node);
    std::map<std::pair<int, int>, int> edgeUse;
    std::set<int> used;
    for (const Mesh2DElement& e : context.elements) {
        if (e.nodeCount != 3) {
            ++audit.otherElements;
            continue;
        }
        ++audit.triangles;
        const Mesh2DNode* p[3];
        bool complete = true;
        for (int k = 0; k < 3; ++k) {
            auto it = nodes.find(e.nodes[k]);
            p[k] = it == nodes.end() ? nullptr : it->second;
            if (p[k] == nullptr)
                complete = false;
            used.insert(e.nodes[k]);
            const int a = e.nodes[k], b = e.nodes[(k + 1) % 3];
            ++edgeUse[{std::min(a, b), std::max(a, b)}];
        }
        if (!complete) {
            ++audit.missingNodes;
            continue;
        }
        const double area = 0.5 * ((p[1]->u - p[0]->u) * (p[2]->v - p[0]->v) -
                                   (p[2]->u - p[0]->u) * (p[1]->v - p[0]->v));
        if (!(area > 0.0))
            ++audit.nonPositive;
        audit.areaSum += area;
        for (int k = 0; k < 3; ++k) {
            const Mesh2DNode* a = p[k];
            const Mesh2DNode* b = p[(k + 1) % 3];
            const double mean = 0.5 * (a->size + b->size);
            if (mean > 0.0) {
                const double ratio = std::hypot(b->u - a->u, b->v - a->v) / mean;
                audit.minLengthRatio = std::min(audit.minLengthRatio, ratio);
                audit.maxLengthRatio = std::max(audit.maxLengthRatio, ratio);
            }
        }
    }
    std::set<std::pair<int, int>> sides;
    for (int i = 1; i <= boundary.n; ++i) {
        const int q = i < boundary.n ? i + 1 : 1;
        const int a = boundary.nodeId[i], b = boundary.nodeId[q];
        sides.insert({std::min(a, b), std::max(a, b)});
    }
    for (const auto& [edge, count] : edgeUse) {
        if (count > 2)
            ++audit.edgesInMoreThanTwo;
        if (sides.count(edge) != 0) {
            if (count != 1)
                ++audit.boundaryEdgesNotOnce;
        } else if (count != 2) {
            ++audit.innerEdgesNotTwice;
        }
    }
    for (const auto& side : sides)
        if (edgeUse.count(side) == 0)
            ++audit.boundaryEdgesNotOnce;
    audit.vertices = static_cast<int>(used.size());
    audit.edges = static_cast<int>(edgeUse.size());
    return audit;
}

}  // namespace qorhost

#endif
