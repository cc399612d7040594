// Whether a face is narrow at chosen boundary nodes: one of those nodes, in
// the face's parameter plane, lies within a tolerance of a facing part of the
// face's boundary away from its own neighbourhood.
#include <algorithm>
#include <cstdint>
#include <unordered_set>
#include <utility>
#include <vector>

#include "CUtilMeshFace.h"
#include "CaeQor_DiscreteEdgeAnalysis.h"
#include "IMeshFace.h"
#include "IMeshLoop.h"
#include "qorLoopTests.h"

bool CUtilMeshFace::hasNarrowBoundaryAtNodes(IMeshFace* face, const std::unordered_set<int>& nodeIds,
                                             double tolerance)
{
    // Without ids nothing can be marked.
    if (face == nullptr || nodeIds.empty())
        return false;
    const int count = face->queryNumLoops();
    if (count <= 0)
        return false;
    std::vector<IMeshLoop*> loops(static_cast<size_t>(count), nullptr);
    loops.resize(static_cast<size_t>(std::clamp(face->getLoops(loops.data()), 0, count)));
    loops.erase(std::remove(loops.begin(), loops.end(), nullptr), loops.end());
    if (loops.empty())
        return false;

    // The outer boundary (largest area) goes first.
    if (loops.size() > 1) {
        int largest = -1;
        if (findLargestLoop2D(loops, &largest, nullptr) == nullptr || largest < 0)
            return false;
        std::swap(loops[0], loops[static_cast<size_t>(largest)]);
    }

    std::vector<DiscreteEdgeAnalysis::PlanarLoop> polylines;
    std::vector<DiscreteEdgeAnalysis::VertexRef> marked;
    polylines.reserve(loops.size());
    std::vector<int> ids;
    std::vector<double> uv;
    for (IMeshLoop* loop : loops) {
        // Scar edges and edges run twice fold the boundary onto itself.
        if (loop->hasNodeSharingSlaveEdge() || loop->hasRepeatedEdge())
            return false;
        ids.clear();
        uv.clear();
        const int got = loop->getLoopPoints(0, &ids, &uv, nullptr);
        const size_t n = std::min({static_cast<size_t>(std::max(got, 0)), ids.size(), uv.size() / 2});
        if (n <= 2)
            continue;
        const auto index = static_cast<int32_t>(polylines.size());
        DiscreteEdgeAnalysis::PlanarLoop& polyline = polylines.emplace_back();
        polyline.reserve(n + 1);
        for (size_t i = 0; i < n; ++i) {
            polyline.push_back({uv[2 * i], uv[2 * i + 1]});
            if (nodeIds.count(ids[i]) != 0)
                marked.emplace_back(index, static_cast<int32_t>(i));
        }
        polyline.push_back(polyline.front());
    }
    if (marked.empty())
        return false;
    return DiscreteEdgeAnalysis::detectNarrowPassage(polylines, marked, tolerance);
}
