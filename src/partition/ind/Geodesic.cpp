/*
 * Finds shortest paths along the edges of a triangle surface with a Dijkstra search. The
 * constructor copies the surface and builds the node adjacency, which is all the search needs, so
 * buildEdges does not have to run. runGeodesicPaths flattens that adjacency into arrays weighted
 * by edge length, searches from all sources at once and then reads one path per target from the
 * shared predecessor array.
 */
#include "Geodesic.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <memory>
#include <numeric>

#include "CaeQor_Dijkstra.h"
#include "SM_alloc.h"

namespace {

// Pairs the SM_alloc of the flag buffer with SM_free, on the throwing paths too.
struct GeodesicFlagsRelease {
    void operator()(bool* p) const { SM_free(p); }
};

}  // namespace

Geodesic::Geodesic(int nNodes, const double* coordinates, int nTris, const int* triangleNodes)
    : ATriangulation(nNodes, coordinates, nTris, triangleNodes)
{
    buildNodeAdjacency();
}

Geodesic::~Geodesic() = default;

int Geodesic::runGeodesicPaths(const std::vector<int>& sources, const std::vector<int>& targets,
                               std::vector<std::vector<int>>& paths)
{
    const std::size_t nN = static_cast<std::size_t>(m_nNodes);

    // Search graph: every node's neighbours in node order, the range of each
    // node's entries and the straight length of each entry.
    std::vector<int> aiAdjacency;
    // Two numbers per node, start and count: when nodes 0 and 1 have 2 and 3 neighbours, the array
    // begins 0, 2, 2, 3.
    std::vector<int> aiRanges(2 * nN, 0);
    std::vector<double> adWeights;
    std::size_t nEntries = 0;
    for (const std::vector<int>& aiNeighbours : m_aaiNodeNeighbours)
        nEntries += aiNeighbours.size();
    aiAdjacency.reserve(nEntries);
    adWeights.reserve(nEntries);
    for (std::size_t n = 0; n < nN && n < m_aaiNodeNeighbours.size(); ++n) {
        aiRanges[2 * n] = static_cast<int>(aiAdjacency.size());
        aiRanges[2 * n + 1] = static_cast<int>(m_aaiNodeNeighbours[n].size());
        const double* pdFrom = m_adNodeCoords + 3 * n;
        for (const int m : m_aaiNodeNeighbours[n]) {
            aiAdjacency.push_back(m);
            double dLength = 0.0;
            // Neighbour lists can hold an index outside the surface, for which there are no
            // coordinates to read; such an entry is passed on with length 0.
            if (m >= 0 && m < m_nNodes) {
                const double* pdTo = m_adNodeCoords + 3 * static_cast<std::size_t>(m);
                dLength = std::sqrt((pdTo[0] - pdFrom[0]) * (pdTo[0] - pdFrom[0]) +
                                    (pdTo[1] - pdFrom[1]) * (pdTo[1] - pdFrom[1]) +
                                    (pdTo[2] - pdFrom[2]) * (pdTo[2] - pdFrom[2]));
            }
            // Pushed for each adjacency entry, valid or not, because both arrays are addressed
            // through the same ranges.
            adWeights.push_back(dLength);
        }
    }

    std::vector<double> adDistances(nN);
    std::vector<int> aiPredecessors(nN);
    // SM_alloc throws the general error 28 when memory is exhausted.
    std::unique_ptr<bool, GeodesicFlagsRelease> pbReached(static_cast<bool*>(SM_alloc(nN * sizeof(bool))));
    std::fill(pbReached.get(), pbReached.get() + nN, false);

    if (TYX::CaeQor::ComputeDijkstraDistances(m_nNodes, static_cast<int>(sources.size()), sources.data(), nullptr,
                                              static_cast<int>(targets.size()), targets.data(), aiAdjacency.data(),
                                              aiRanges.data(), nullptr, 3, adWeights.data(), adDistances.data(),
                                              aiPredecessors.data(), pbReached.get(), false) != 0)
        throw 1;

    // Targets nearest first.
    std::vector<int> aiOrder(targets.size());
    std::iota(aiOrder.begin(), aiOrder.end(), 0);
    // Sorting has to follow the search, which fills the distances. With targets {8, 3} at
    // distances 5 and 2 the order is {1, 0}, so paths[0] leads to node 3. The order of equally
    // distant targets is unspecified.
    std::sort(aiOrder.begin(), aiOrder.end(),
              [&](int a, int b) { return adDistances[targets[a]] < adDistances[targets[b]]; });

    // All lengths are fetched before paths is touched, so a failure here leaves the caller's lists
    // unchanged. Each length counts the nodes of a path and sizes the buffer that the second loop
    // has filled.
    std::vector<int> aiLengths(targets.size());
    for (std::size_t k = 0; k < aiOrder.size(); ++k)
        if (TYX::CaeQor::GetDijkstraShortestPathLength(targets[aiOrder[k]], aiPredecessors.data(), pbReached.get(),
                                                       aiLengths[k]) != 0)
            throw 1;
    paths.assign(targets.size(), {});
    for (std::size_t k = 0; k < aiOrder.size(); ++k) {
        paths[k].resize(static_cast<std::size_t>(aiLengths[k]));
        if (TYX::CaeQor::GetDijkstraShortestPath(targets[aiOrder[k]], aiPredecessors.data(), pbReached.get(),
                                                 paths[k].data()) != 0)
            throw 1;
    }
    return 0;
}
