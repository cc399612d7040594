/*
 * Finds shortest distances from one or more sources with Boost's Dijkstra search and reads paths
 * back from the resulting predecessor tree. The caller's adjacency arrays are checked and copied
 * into a compressed graph, and a visitor records which nodes are settled and can end the search
 * early by throwing. Only settled nodes are reported as reached. The two path functions work on
 * the predecessors and reached arrays that the search filled, with a source marked by being its
 * own predecessor.
 */
#include "CaeQor_Dijkstra.h"

#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include <boost/graph/compressed_sparse_row_graph.hpp>
#include <boost/graph/dijkstra_shortest_paths.hpp>
#include <boost/property_map/property_map.hpp>

namespace TYX::CaeQor {

namespace {

using DijkstraGraph = boost::compressed_sparse_row_graph<boost::directedS>;
using DijkstraVertex = boost::graph_traits<DijkstraGraph>::vertex_descriptor;

// Thrown by the visitor to end the search once every target is settled.
struct DijkstraTargetsSettled {};

// Boost takes the visitor by value, so the settled marks are written through a pointer to reach
// the caller's vector, while the countdown lives in the copy that runs.
class DijkstraSettleVisitor : public boost::default_dijkstra_visitor {
public:
    DijkstraSettleVisitor(std::vector<char>& settled, const std::vector<char>& isTarget, int targetsLeft, bool stop)
        : m_settled(&settled), m_isTarget(&isTarget), m_targetsLeft(targetsLeft), m_stop(stop)
    {
    }

    // A vertex leaves the queue with its final distance.
    void examine_vertex(DijkstraVertex u, const DijkstraGraph&)
    {
        (*m_settled)[u] = 1;
        // The node is marked settled before the possible throw, so the last target found still
        // counts as reached.
        if ((*m_isTarget)[u] != 0) {
            --m_targetsLeft;
            if (m_stop && m_targetsLeft == 0)
                throw DijkstraTargetsSettled{};
        }
    }

private:
    std::vector<char>* m_settled;
    const std::vector<char>* m_isTarget;
    int m_targetsLeft;
    bool m_stop;
};

bool nodeInRange(int node, int numNodes) { return node >= 0 && node < numNodes; }

}  // namespace

// The output arrays are written only after the search, so they stay untouched when input is
// refused. With DIJKSTRA_NOT_REACHED they are filled all the same.
int ComputeDijkstraDistances(int numNodes, int numSources, const int* sources, const double* sourceDistances,
                             int numTargets, const int* targets, const int* adjacency, const int* ranges,
                             const int* entryMask, int options, const double* weights, double* distances,
                             int* predecessors, bool* reached, bool requireAllTargets)
{
    if (sourceDistances != nullptr || entryMask != nullptr)
        return DIJKSTRA_UNSUPPORTED;
    const bool weighted = (options & DIJKSTRA_WEIGHTED) != 0;
    if (numNodes < 0 || numSources < 0 || numTargets < 0 || (numSources > 0 && sources == nullptr) ||
        (numTargets > 0 && targets == nullptr) || (numNodes > 0 && (ranges == nullptr || distances == nullptr ||
                                                                    predecessors == nullptr || reached == nullptr)))
        return DIJKSTRA_BAD_INPUT;
    for (int k = 0; k < numSources; ++k)
        if (!nodeInRange(sources[k], numNodes))
            return DIJKSTRA_BAD_INPUT;
    for (int k = 0; k < numTargets; ++k)
        if (!nodeInRange(targets[k], numNodes))
            return DIJKSTRA_BAD_INPUT;

    // The directed edges in node order (so sorted by their source, as the
    // compressed graph takes them) with their weights.
    std::size_t numEntries = 0;
    // Each node has an (offset, count) pair into adjacency: ranges {0,2, 2,1} gives node 0 the
    // entries 0 and 1, and node 1 the entry 2. The sum is tested in long long because the next
    // loop computes it in int.
    for (int u = 0; u < numNodes; ++u) {
        const int offset = ranges[2 * u], count = ranges[2 * u + 1];
        if (offset < 0 || count < 0 || (count > 0 && adjacency == nullptr) ||
            static_cast<long long>(offset) + count > std::numeric_limits<int>::max())
            return DIJKSTRA_BAD_INPUT;
        numEntries += static_cast<std::size_t>(count);
    }
    std::vector<std::pair<int, int>> edges;
    std::vector<double> edgeWeights;
    edges.reserve(numEntries);
    edgeWeights.reserve(numEntries);
    for (int u = 0; u < numNodes; ++u) {
        const int offset = ranges[2 * u], count = ranges[2 * u + 1];
        for (int k = offset; k < offset + count; ++k) {
            const int v = adjacency[k];
            if (!nodeInRange(v, numNodes))
                return DIJKSTRA_BAD_INPUT;
            // Without the weighted option each edge costs 1, so distances count edges. A null
            // weights array is refused only once an edge needs it.
            double w = 1.0;
            if (weighted) {
                if (weights == nullptr)
                    return DIJKSTRA_BAD_INPUT;
                w = weights[k];
                // Dijkstra's method relies on distances that never shrink along a path, so
                // negative weights must be kept out.
                if (!std::isfinite(w) || w < 0.0)
                    return DIJKSTRA_BAD_INPUT;
            }
            // Both vectors grow together: an edge's position here is its index in the graph, by
            // which weightMap finds the weight. That position can differ from k when ranges
            // overlap or leave gaps.
            edges.emplace_back(u, v);
            edgeWeights.push_back(w);
        }
    }

    const DijkstraGraph graph(boost::edges_are_sorted, edges.begin(), edges.end(),
                              static_cast<std::size_t>(numNodes));
    std::vector<DijkstraVertex> predecessorTree(static_cast<std::size_t>(numNodes));
    std::vector<double> distanceOf(static_cast<std::size_t>(numNodes));
    std::vector<char> settled(static_cast<std::size_t>(numNodes), 0), isTarget(static_cast<std::size_t>(numNodes), 0);
    int distinctTargets = 0;
    // A repeated target counts once, since a node is settled only once. Counting {3, 3} as two
    // would leave the countdown at 1 and the early stop would not happen.
    for (int k = 0; k < numTargets; ++k)
        if (isTarget[targets[k]] == 0) {
            isTarget[targets[k]] = 1;
            ++distinctTargets;
        }
    const auto vertexIndex = boost::get(boost::vertex_index, graph);
    const auto weightMap = boost::make_iterator_property_map(edgeWeights.begin(), boost::get(boost::edge_index, graph));
    const double infinity = std::numeric_limits<double>::infinity();
    DijkstraSettleVisitor visitor(settled, isTarget, distinctTargets,
                                  (options & DIJKSTRA_STOP_AT_TARGETS) != 0 && distinctTargets > 0);
    // All sources start at distance 0, so each node gets the distance to its nearest one. Without
    // sources no node is settled.
    if (numSources > 0) {
        try {
            boost::dijkstra_shortest_paths(
                graph, sources, sources + numSources,
                boost::make_iterator_property_map(predecessorTree.begin(), vertexIndex),
                boost::make_iterator_property_map(distanceOf.begin(), vertexIndex), weightMap, vertexIndex,
                std::less<double>(), boost::closed_plus<double>(infinity), infinity, 0.0, visitor);
        } catch (const DijkstraTargetsSettled&) {
            // Every target has its final distance.
        }
    }

    bool allTargetsReached = true;
    for (int u = 0; u < numNodes; ++u) {
        // After an early stop some nodes hold only tentative distances. They are given as
        // unreached, with infinity and -1, even if a route to them exists.
        const bool done = settled[u] != 0;
        reached[u] = done;
        distances[u] = done ? distanceOf[u] : infinity;
        predecessors[u] = done ? static_cast<int>(predecessorTree[u]) : -1;
        if (!done && isTarget[u] != 0)
            allTargetsReached = false;
    }
    if (requireAllTargets && !allTargetsReached)
        return DIJKSTRA_NOT_REACHED;
    return DIJKSTRA_OK;
}

// Counts nodes, both ends included: predecessors {0,0,1} and target 2 walk 2, 1, 0 and give 3,
// while a source alone gives 1. The node count is not known here, so the caller must keep target
// below it.
int GetDijkstraShortestPathLength(int target, const int* predecessors, const bool* reached, int& length)
{
    if (target < 0 || predecessors == nullptr || reached == nullptr || !reached[target])
        return DIJKSTRA_BAD_INPUT;
    int count = 1;
    for (int v = target; predecessors[v] != v; v = predecessors[v]) {
        const int previous = predecessors[v];
        // The limit on count also ends the walk if the predecessors form a loop that has no
        // source.
        if (previous < 0 || !reached[previous] || count == std::numeric_limits<int>::max())
            return DIJKSTRA_BAD_INPUT;
        ++count;
    }
    length = count;
    return DIJKSTRA_OK;
}

// The path needs room for the length that GetDijkstraShortestPathLength returns, and runs from
// source to target.
int GetDijkstraShortestPath(int target, const int* predecessors, const bool* reached, int* path)
{
    int length = 0;
    const int result = GetDijkstraShortestPathLength(target, predecessors, reached, length);
    if (result != DIJKSTRA_OK)
        return result;
    if (path == nullptr)
        return DIJKSTRA_BAD_INPUT;
    // Back from the target along the predecessors, written from the end.
    int v = target;
    // The last pass steps from the source to itself, so v stays a valid node.
    for (int k = length - 1; k >= 0; --k) {
        path[k] = v;
        v = predecessors[v];
    }
    return DIJKSTRA_OK;
}

}  // namespace TYX::CaeQor
