// Requests filled as the planar generators' loop intake fills them, and an
// audit of the mesh a driver leaves in the result record.
#ifndef QOR_TEST_DRIVER_REQUEST_FIXTURE_H
#define QOR_TEST_DRIVER_REQUEST_FIXTURE_H

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <utility>
#include <vector>

#include "../host/SplitRegionArrays.h"
#include "MeshRequest2D.h"
#include "SM_alloc.h"

namespace qortest_driver {

using Points2 = std::vector<std::pair<double, double>>;

// Loops of a face: outer first, each counter-clockwise.
struct DriverFace {
    // Index 0 is the outer loop and the rest count as inner loops, so at least one loop is needed:
    // an empty list would give an inner count of -1.
    std::vector<Points2> loops;
};

// Copies the values bytewise into an SM_alloc block, so T must be trivially copyable. The caller
// owns the block; fillDriverRequest passes it on to the request.
template <class T>
inline T* driverArray(const std::vector<T>& values)
{
    auto* block = static_cast<T*>(SM_alloc(values.size() * sizeof(T)));
    std::memcpy(block, values.data(), values.size() * sizeof(T));
    return block;
}

// Polygon with sides subdivided at about h.
inline Points2 driverPolygon(const Points2& corners, double h)
{
    std::vector<int> counts;
    for (size_t i = 0; i < corners.size(); ++i) {
        const auto a = corners[i], b = corners[(i + 1) % corners.size()];
        const double length = std::hypot(b.first - a.first, b.second - a.second);
        // Rounds to the nearest count but keeps at least one segment: a side of 4 at h 2.5 gives
        // 1.6, so 2, and a side of 1 at h 4 gives 0.25, so 1 instead of 0.
        counts.push_back(std::max(1, static_cast<int>(std::lround(length / h))));
    }
    return qorhost::subdividedPoints(corners, counts);
}

// Fills the request as loop intake does: node ids 1..N in loop order.
inline void fillDriverRequest(MeshRequest2D* request, const DriverFace& face, double h, int shape)
{
    // Overwrites the request's array pointers without releasing them, so it expects a fresh
    // request. Loops of 20 and 16 points give ends 20 and 36, one inner loop, capacity 36 and next
    // index 37.
    std::vector<int> ends, flags, ids;
    std::vector<double> u, v, sizes;
    for (const Points2& loop : face.loops) {
        for (const auto& p : loop) {
            ids.push_back(static_cast<int>(ids.size()) + 1);
            u.push_back(p.first);
            v.push_back(p.second);
            sizes.push_back(h);
        }
        ends.push_back(static_cast<int>(ids.size()));
        flags.push_back(0);
    }
    const int n = static_cast<int>(ids.size());
    request->iBoundaryNodeCount = n;
    request->iFaceId = 7;
    request->iInnerLoopCount = static_cast<int>(face.loops.size()) - 1;
    request->iLoopsEntered = static_cast<int>(face.loops.size());
    request->piLoopEnds = driverArray(ends);
    request->piLoopFlags = driverArray(flags);
    request->piNodeIds = driverArray(ids);
    request->pdU = driverArray(u);
    request->pdV = driverArray(v);
    request->pdSizes = driverArray(sizes);
    // The arrays are exactly full, so a step that adds nodes has to grow them first.
    request->iArrayCapacity = n;
    request->iNextNodeIndex = n + 1;
    request->iElementShape = shape;
    request->dElementSize = h;
}

struct DriverMeshAudit {
    double area = 0.0;
    // The first element replaces this start value; a mesh without elements leaves it at 1e300.
    double minArea = 1e300;
    int vertices = 0, edges = 0, faces = 0;
    int boundaryEdges = 0, overusedEdges = 0, missingNodes = 0, quads = 0;
};

// Sums signed shoelace areas, so a clockwise element counts negative, and counts how many elements
// use each undirected edge. Triangles 1-2-3 and 1-3-4 share edge 1-3, leaving four boundary edges
// and 4 - 5 + 2 = 1.
inline DriverMeshAudit auditDriverMesh(const MeshResult2D* result)
{
    DriverMeshAudit audit;
    std::map<int, std::pair<double, double>> at;
    for (int k = 0; k < result->iNodeCount; ++k)
        at[result->pzNodes[k].id] = {result->pzNodes[k].u, result->pzNodes[k].v};
    std::map<std::pair<int, int>, int> edgeUse;
    std::map<int, int> used;
    for (int e = 0; e < result->iElementCount; ++e) {
        const MeshElement2D& element = result->pzElements[e];
        const int m = element.nodeCount;
        audit.quads += m == 4 ? 1 : 0;
        double twice = 0.0;
        for (int i = 0; i < m; ++i) {
            const int a = element.nodes[i], b = element.nodes[(i + 1) % m];
            // Looking up an unknown id with the map's brackets would insert a node at (0, 0). One
            // unknown corner counts twice, for the edges on both sides, and leaves the element's
            // area incomplete.
            if (at.count(a) == 0 || at.count(b) == 0) {
                ++audit.missingNodes;
                continue;
            }
            used[a] = 1;
            twice += at[a].first * at[b].second - at[b].first * at[a].second;
            ++edgeUse[{std::min(a, b), std::max(a, b)}];
        }
        audit.area += 0.5 * twice;
        audit.minArea = std::min(audit.minArea, 0.5 * twice);
    }
    for (const auto& entry : edgeUse) {
        audit.boundaryEdges += entry.second == 1 ? 1 : 0;
        audit.overusedEdges += entry.second > 2 ? 1 : 0;
    }
    // Counts just the nodes that elements use, so comparing it with iNodeCount reveals loose
    // nodes.
    audit.vertices = static_cast<int>(used.size());
    audit.edges = static_cast<int>(edgeUse.size());
    audit.faces = result->iElementCount;
    return audit;
}

}  // namespace qortest_driver

#endif
