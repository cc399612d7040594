/*
 * Meshes a planar region with triangles in two runs of the triangulator. The first run, without
 * refinement, only shows which of the parts bounded by the segments lie on their left; each other
 * part gets a hole point. The second run takes the same points and segments plus those holes and
 * refines what remains. The caller's point indices hold throughout, so new points can simply be
 * appended.
 */
#include "BLMM_PlanarRemesh.h"

#include "BLMM_Interfaces.h"
#include "cmu_triangulate.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <numeric>
#include <string>

namespace {

// Owns the arrays the triangulator allocates in an output record.
struct BLMMTriangulatorOutput {
    TriangulatorRecord record{};
    ~BLMMTriangulatorOutput() { tri_free_record(&record); }
};

// Twice the signed area, positive for a counter-clockwise turn: (0,0), (2,0), (0,1) gives 2 * 1 -
// 0 * 0 = 2.
double cross2(const BLMMPoint2& a, const BLMMPoint2& b, const BLMMPoint2& c)
{
    return (b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0]);
}

// Same number whichever way the edge is walked: with count 10, both 3-7 and 7-3 give 37. Unique
// while both indices lie in 0..count-1.
int64_t edgeKey(int a, int b, int64_t count)
{
    return a < b ? a * count + b : b * count + a;
}

// Union-find lookup; each step hangs the visited cell on its grandparent, which shortens later
// lookups.
int findRoot(std::vector<int>& parent, int i)
{
    while (parent[static_cast<size_t>(i)] != i) {
        parent[static_cast<size_t>(i)] = parent[static_cast<size_t>(parent[static_cast<size_t>(i)])];
        i = parent[static_cast<size_t>(i)];
    }
    return i;
}

int runTriangulator(const std::string& switches, std::vector<double>& xy, std::vector<int64_t>& segmentList,
                    std::vector<double>& holes, BLMMTriangulatorOutput& out)
{
    TriangulatorRecord in{};
    in.pointList = xy.data();
    in.numberOfPoints = static_cast<int64_t>(xy.size() / 2);
    in.segmentList = segmentList.data();
    in.numberOfSegments = static_cast<int64_t>(segmentList.size() / 2);
    in.holeList = holes.empty() ? nullptr : holes.data();
    in.numberOfHoles = static_cast<int64_t>(holes.size() / 2);
    return cmu_triangulate(switches.c_str(), &in, &out.record, nullptr);
}

// The counter-clockwise triangles of an output record, or false when one
// names a point out of range.
bool readTriangles(const TriangulatorRecord& record, const std::vector<BLMMPoint2>& points,
                   std::vector<std::array<int, 3>>& triangles)
{
    triangles.clear();
    const int64_t n = static_cast<int64_t>(points.size());
    for (int64_t t = 0; t < record.numberOfTriangles; ++t) {
        std::array<int, 3> tri{};
        for (int k = 0; k < 3; ++k) {
            const int64_t index = record.triangleList[3 * t + k];
            if (index < 0 || index >= n)
                return false;
            tri[static_cast<size_t>(k)] = static_cast<int>(index);
        }
        // The caller reads the side of an edge off the corner order, so a clockwise triangle has
        // two corners swapped.
        if (cross2(points[static_cast<size_t>(tri[0])], points[static_cast<size_t>(tri[1])],
                   points[static_cast<size_t>(tri[2])]) < 0.0)
            std::swap(tri[1], tri[2]);
        triangles.push_back(tri);
    }
    return true;
}

}  // namespace

int BLMMTriangulateRegion(std::vector<BLMMPoint2>& points, const std::vector<std::pair<int, int>>& segments,
                          double maxArea, std::vector<std::array<int, 3>>& triangles)
{
    triangles.clear();
    const int64_t count = static_cast<int64_t>(points.size());
    // The negated comparison also turns away a NaN area.
    if (count < 3 || segments.size() < 3 || !(maxArea > 0.0) || !std::isfinite(maxArea))
        return BLMM_REMESH_FAILED;
    std::vector<double> xy;
    xy.reserve(2 * points.size());
    for (const BLMMPoint2& p : points) {
        xy.push_back(p[0]);
        xy.push_back(p[1]);
    }
    std::vector<int64_t> segmentList;
    segmentList.reserve(2 * segments.size());
    std::map<int64_t, std::pair<int, int>> constrained;
    for (const auto& s : segments) {
        if (s.first < 0 || s.second < 0 || s.first >= count || s.second >= count || s.first == s.second)
            return BLMM_REMESH_FAILED;
        segmentList.push_back(s.first);
        segmentList.push_back(s.second);
        // The key ignores direction, so a segment given twice fails even when the two run opposite
        // ways.
        if (!constrained.emplace(edgeKey(s.first, s.second, count), s).second)
            return BLMM_REMESH_FAILED;
    }

    // First pass without refinement: the regions the segments part, and on
    // which side of its segments each lies.
    std::vector<double> noHoles;
    BLMMTriangulatorOutput first;
    if (runTriangulator("pzQ", xy, segmentList, noHoles, first) != 0)
        return BLMM_REMESH_FAILED;
    std::vector<std::array<int, 3>> cells;
    // Where segments cross, the triangulator adds a point, so a changed point count reveals a
    // boundary that cuts itself.
    if (first.record.numberOfPoints != count || !readTriangles(first.record, points, cells))
        return BLMM_REMESH_FAILED;
    std::vector<int> parent(cells.size());
    std::iota(parent.begin(), parent.end(), 0);
    std::vector<int> side(cells.size(), 0);  // 1 inside, -1 outside
    std::map<int64_t, int> openEdges;
    for (size_t t = 0; t < cells.size(); ++t) {
        for (int k = 0; k < 3; ++k) {
            const int a = cells[t][static_cast<size_t>(k)];
            const int b = cells[t][static_cast<size_t>((k + 1) % 3)];
            const int64_t key = edgeKey(a, b, count);
            const auto c = constrained.find(key);
            if (c != constrained.end()) {
                // The cell lies to the left of a -> b, so it is inside if the segment was given in
                // that direction and outside if given as b -> a. Segment edges never join cells
                // and so remain the borders between regions.
                const int here = c->second.first == a ? 1 : -1;
                if (side[t] != 0 && side[t] != here)
                    return BLMM_REMESH_FAILED;
                side[t] = here;
                continue;
            }
            // The first cell at a free edge leaves its index under the key; the second finds it
            // and the two become one region.
            const auto open = openEdges.emplace(key, static_cast<int>(t));
            if (!open.second) {
                const int ra = findRoot(parent, open.first->second);
                const int rb = findRoot(parent, static_cast<int>(t));
                parent[static_cast<size_t>(ra)] = rb;
                openEdges.erase(open.first);
            }
        }
    }
    std::vector<int> regionSide(cells.size(), 0);
    for (size_t t = 0; t < cells.size(); ++t) {
        if (side[t] == 0)
            continue;
        // Kept at the region's root, so the verdict also covers cells that touch no segment.
        int& region = regionSide[static_cast<size_t>(findRoot(parent, static_cast<int>(t)))];
        if (region != 0 && region != side[t])
            return BLMM_REMESH_FAILED;
        region = side[t];
    }
    std::vector<double> holes;
    std::vector<bool> holed(cells.size(), false);
    for (size_t t = 0; t < cells.size(); ++t) {
        const size_t root = static_cast<size_t>(findRoot(parent, static_cast<int>(t)));
        // One point per region is enough, since the triangulator clears outwards from it up to the
        // segments. The centroid serves because it lies within its cell.
        if (regionSide[root] == 1 || holed[root])
            continue;
        holed[root] = true;
        const BLMMPoint2& a = points[static_cast<size_t>(cells[t][0])];
        const BLMMPoint2& b = points[static_cast<size_t>(cells[t][1])];
        const BLMMPoint2& c = points[static_cast<size_t>(cells[t][2])];
        holes.push_back((a[0] + b[0] + c[0]) / 3.0);
        holes.push_back((a[1] + b[1] + c[1]) / 3.0);
    }

    // Second pass: the inside only, refined.
    char area[64];
    std::snprintf(area, sizeof area, "%.9g", maxArea);
    BLMMTriangulatorOutput second;
    // z counts points from 0, Y keeps new points off the boundary so that neighbouring meshes
    // still match, and q without a number means the default minimum angle of 20 degrees.
    if (runTriangulator(std::string("pzQYq") + "a" + area, xy, segmentList, holes, second) != 0)
        return BLMM_REMESH_FAILED;
    const int64_t made = second.record.numberOfPoints;
    if (made < count || second.record.pointList == nullptr)
        return BLMM_REMESH_FAILED;
    // Input points come first in the output, so those from count on are new. The caller's list is
    // not touched before this.
    for (int64_t i = count; i < made; ++i)
        points.push_back({second.record.pointList[2 * i], second.record.pointList[2 * i + 1]});
    if (!readTriangles(second.record, points, triangles) || triangles.empty())
        return BLMM_REMESH_FAILED;
    return BLMM_GENERATED;
}
