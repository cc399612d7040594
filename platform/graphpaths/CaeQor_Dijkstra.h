// Shortest paths over a weighted node graph (Dijkstra's search from several
// sources at once) and the paths read back from its predecessor tree.  The
// graph is given as adjacency lists: per node the range (offset, count) of
// its neighbours in one adjacency array, and per adjacency entry its weight.
#ifndef QOR_CAEQOR_DIJKSTRA_H
#define QOR_CAEQOR_DIJKSTRA_H

namespace TYX::CaeQor {

// Options of ComputeDijkstraDistances (bits).
enum DijkstraOptions : int {
    DIJKSTRA_WEIGHTED = 1,       // read the weights; without it every entry weighs 1
    DIJKSTRA_STOP_AT_TARGETS = 2  // stop once every target is settled
};

// Result codes (0 is success).
enum DijkstraResult : int {
    DIJKSTRA_OK = 0,
    DIJKSTRA_BAD_INPUT = 1,       // a count, index, range or weight out of bounds
    DIJKSTRA_UNSUPPORTED = 2,     // a reserved argument was not null
    DIJKSTRA_NOT_REACHED = 4,     // a target no source reaches (see requireAllTargets)
};

// Distances from the nearest of the sources to the nodes.
//  - ranges: 2 ints per node, the offset of its first neighbour in
//    `adjacency` and the number of its neighbours; the entries of node u are
//    the directed edges from u (an undirected graph lists each edge at both
//    ends).
//  - weights: one per adjacency entry, finite and not negative (read when
//    options has DIJKSTRA_WEIGHTED).
//  - sourceDistances and entryMask are reserved: they must be null.
//  - targets: with DIJKSTRA_STOP_AT_TARGETS the search ends once all of them
//    are settled; requireAllTargets makes an unreached target a failure.
// Out, one per node: distance (the shortest distance from a source, +inf
// where not reached), predecessor (the previous node on that path; a source
// is its own predecessor, -1 where not reached) and reached (the node was
// settled: its distance is final).  Answers a DijkstraResult; the outputs
// are unspecified on failure.
int ComputeDijkstraDistances(int numNodes, int numSources, const int* sources, const double* sourceDistances,
                             int numTargets, const int* targets, const int* adjacency, const int* ranges,
                             const int* entryMask, int options, const double* weights, double* distances,
                             int* predecessors, bool* reached, bool requireAllTargets);

// Number of nodes (both ends included) of the shortest path to `target` in
// the predecessor tree of ComputeDijkstraDistances.  1 (bad input) for a
// negative target or one that was not reached.
int GetDijkstraShortestPathLength(int target, const int* predecessors, const bool* reached, int& length);

// The nodes of that path, from its source to the target, into `path` (as
// many as GetDijkstraShortestPathLength tells).
int GetDijkstraShortestPath(int target, const int* predecessors, const bool* reached, int* path);

}  // namespace TYX::CaeQor

#endif
