// Shortest paths over adjacency lists from several sources, and the paths
// read back from the predecessor tree.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "CaeQor_Dijkstra.h"

namespace {

using namespace TYX::CaeQor;

// An undirected weighted graph as adjacency lists.
struct DijkstraTestGraph {
    int n = 0;
    std::vector<std::vector<std::pair<int, double>>> lists;
    // Packed form: ranges holds two numbers per node, the start of its neighbours in adjacency and
    // their count. The weights run parallel to adjacency.
    std::vector<int> adjacency, ranges;
    std::vector<double> weights;

    explicit DijkstraTestGraph(int nodes) : n(nodes), lists(nodes) {}
    // Stores the edge in both directions, since the lists are directed. Both ends must lie in 0 to
    // n - 1; they are not checked.
    void edge(int a, int b, double w)
    {
        lists[a].push_back({b, w});
        lists[b].push_back({a, w});
    }
    // Clears first, so it can run again after more edges are added. In the chain graph, node 0 has
    // neighbours 1 and 3 and node 1 has 0 and 2, so adjacency begins 1, 3, 0, 2 and ranges begins
    // 0, 2, 2, 2. A node without edges gets a count of 0.
    void pack()
    {
        adjacency.clear();
        ranges.clear();
        weights.clear();
        for (const auto& list : lists) {
            ranges.push_back(static_cast<int>(adjacency.size()));
            ranges.push_back(static_cast<int>(list.size()));
            for (const auto& [v, w] : list) {
                adjacency.push_back(v);
                weights.push_back(w);
            }
        }
    }
};

struct DijkstraTestRun {
    std::vector<double> distances;
    std::vector<int> predecessors;
    // A plain array because std::vector<bool> packs its bits and cannot hand out a bool pointer.
    std::unique_ptr<bool[]> reached;
    int code = -1;
};

// Packs the graph and allocates the outputs, so a test only adds edges and calls this. With
// options 1 the weights count; with 0 each edge counts 1.
DijkstraTestRun dijkstraRun(DijkstraTestGraph& g, std::vector<int> sources, std::vector<int> targets, int options = 1,
                            bool requireAll = false)
{
    g.pack();
    DijkstraTestRun r;
    // -7 is neither a distance nor a node the search could produce, so an entry left unwritten
    // shows up in the comparisons.
    r.distances.assign(g.n, -7.0);
    r.predecessors.assign(g.n, -7);
    r.reached.reset(new bool[g.n > 0 ? g.n : 1]());
    r.code = ComputeDijkstraDistances(g.n, static_cast<int>(sources.size()), sources.data(), nullptr,
                                      static_cast<int>(targets.size()), targets.data(), g.adjacency.data(),
                                      g.ranges.data(), nullptr, options, g.weights.data(), r.distances.data(),
                                      r.predecessors.data(), r.reached.get(), requireAll);
    return r;
}

// Asks for the length first to size the buffer for the second call; the length counts nodes, both
// ends included. A failure comes back as {-1} or {-2}, which no real path can equal, so tests can
// compare against it directly.
std::vector<int> dijkstraPath(const DijkstraTestRun& r, int target)
{
    int length = 0;
    if (GetDijkstraShortestPathLength(target, r.predecessors.data(), r.reached.get(), length) != 0)
        return {-1};
    std::vector<int> path(length);
    if (GetDijkstraShortestPath(target, r.predecessors.data(), r.reached.get(), path.data()) != 0)
        return {-2};
    return path;
}

// 0 - 1 - 2 - 3 - 4 in a row (weights 1, 2, 3, 4) with a shortcut 0 - 3
// of weight 10; 5 stands apart.
DijkstraTestGraph dijkstraChain()
{
    DijkstraTestGraph g(6);
    g.edge(0, 1, 1.0);
    g.edge(1, 2, 2.0);
    g.edge(2, 3, 3.0);
    g.edge(3, 4, 4.0);
    g.edge(0, 3, 10.0);
    return g;
}

TEST(Dijkstra, DistancesPredecessorsAndPaths)
{
    DijkstraTestGraph g = dijkstraChain();
    DijkstraTestRun r = dijkstraRun(g, {0}, {4});
    ASSERT_EQ(r.code, 0);
    const double inf = std::numeric_limits<double>::infinity();
    // Node 3 is reached along the row at 1 + 2 + 3 = 6, beating the shortcut of 10, and node 4
    // follows at 6 + 4 = 10.
    EXPECT_EQ(r.distances, (std::vector<double>{0.0, 1.0, 3.0, 6.0, 10.0, inf}));
    // A source is its own predecessor, which marks where a path ends when read backwards; -1 marks
    // a node that was not reached.
    EXPECT_EQ(r.predecessors, (std::vector<int>{0, 0, 1, 2, 3, -1}));
    EXPECT_FALSE(r.reached[5]);
    EXPECT_EQ(dijkstraPath(r, 4), (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(dijkstraPath(r, 0), (std::vector<int>{0}));
    EXPECT_EQ(dijkstraPath(r, 5), (std::vector<int>{-1}));  // not reached

    // Without the weights every edge counts 1: the shortcut wins.
    DijkstraTestRun hops = dijkstraRun(g, {0}, {4}, 0);
    ASSERT_EQ(hops.code, 0);
    EXPECT_EQ(hops.distances[4], 2.0);
    EXPECT_EQ(dijkstraPath(hops, 4), (std::vector<int>{0, 3, 4}));
}

TEST(Dijkstra, NearestOfSeveralSources)
{
    DijkstraTestGraph g = dijkstraChain();
    DijkstraTestRun r = dijkstraRun(g, {0, 4}, {2});
    ASSERT_EQ(r.code, 0);
    EXPECT_EQ(r.distances[2], 3.0);  // from 0 (3) rather than 4 (7)
    EXPECT_EQ(r.distances[3], 4.0);  // from 4
    EXPECT_EQ(dijkstraPath(r, 2), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(dijkstraPath(r, 3), (std::vector<int>{4, 3}));
}

TEST(Dijkstra, StopsOnceTheTargetsAreSettled)
{
    DijkstraTestGraph g = dijkstraChain();
    // Node 1 is settled at distance 1 and the search ends there. Node 3 is next to the source over
    // the shortcut, yet must read as unreached with predecessor -1: no tentative step may remain
    // in the output.
    DijkstraTestRun r = dijkstraRun(g, {0}, {1}, DIJKSTRA_WEIGHTED | DIJKSTRA_STOP_AT_TARGETS);
    ASSERT_EQ(r.code, 0);
    EXPECT_TRUE(r.reached[0]);
    EXPECT_TRUE(r.reached[1]);
    for (int v : {2, 3, 4, 5}) {
        EXPECT_FALSE(r.reached[v]) << v;
        EXPECT_EQ(r.predecessors[v], -1) << v;
    }
    EXPECT_EQ(dijkstraPath(r, 1), (std::vector<int>{0, 1}));
}

TEST(Dijkstra, UnreachedTargetFailsOnlyWhenRequired)
{
    DijkstraTestGraph g = dijkstraChain();
    // Node 5 has no edges, so only requireAll separates the first two outcomes.
    EXPECT_EQ(dijkstraRun(g, {0}, {5}, 3, false).code, 0);
    EXPECT_EQ(dijkstraRun(g, {0}, {5}, 3, true).code, DIJKSTRA_NOT_REACHED);
    EXPECT_EQ(dijkstraRun(g, {0}, {4}, 3, true).code, 0);
}

TEST(Dijkstra, RefusesBadInput)
{
    struct Case {
        const char* name;
        int a, b;
        double w;
        std::vector<int> sources, targets;
        int code;
    } cases[] = {
        {"negative weight", 0, 1, -1.0, {0}, {1}, DIJKSTRA_BAD_INPUT},
        {"NaN weight", 0, 1, std::nan(""), {0}, {1}, DIJKSTRA_BAD_INPUT},
        {"infinite weight", 0, 1, std::numeric_limits<double>::infinity(), {0}, {1}, DIJKSTRA_BAD_INPUT},
        {"source beyond the nodes", 0, 1, 1.0, {3}, {1}, DIJKSTRA_BAD_INPUT},
        {"negative target", 0, 1, 1.0, {0}, {-1}, DIJKSTRA_BAD_INPUT},
        {"zero weight is fine", 0, 1, 0.0, {0}, {1}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Three nodes, so source 3 is the first number out of range.
        DijkstraTestGraph g(3);
        g.edge(c.a, c.b, c.w);
        g.edge(1, 2, 1.0);
        EXPECT_EQ(dijkstraRun(g, c.sources, c.targets).code, c.code);
    }

    // A neighbour beyond the nodes, a negative range, reserved arguments.
    DijkstraTestGraph g(2);
    g.edge(0, 1, 1.0);
    // The calls below bypass dijkstraRun, so the graph has to be packed by hand.
    g.pack();
    std::vector<double> d(2);
    std::vector<int> p(2);
    bool reached[2] = {};
    const int source = 0, target = 1;
    // Names node 7 as the neighbour of node 0 in a graph of two nodes, with the ranges still
    // valid.
    std::vector<int> badAdjacency = {7, 0};
    EXPECT_EQ(ComputeDijkstraDistances(2, 1, &source, nullptr, 1, &target, badAdjacency.data(), g.ranges.data(),
                                       nullptr, 1, g.weights.data(), d.data(), p.data(), reached, false),
              DIJKSTRA_BAD_INPUT);
    std::vector<int> badRanges = {0, -1, 1, 1};
    EXPECT_EQ(ComputeDijkstraDistances(2, 1, &source, nullptr, 1, &target, g.adjacency.data(), badRanges.data(),
                                       nullptr, 1, g.weights.data(), d.data(), p.data(), reached, false),
              DIJKSTRA_BAD_INPUT);
    // A non-null fourth argument is refused with its own code, even for a harmless value of 0.
    const double start = 0.0;
    EXPECT_EQ(ComputeDijkstraDistances(2, 1, &source, &start, 1, &target, g.adjacency.data(), g.ranges.data(),
                                       nullptr, 1, g.weights.data(), d.data(), p.data(), reached, false),
              DIJKSTRA_UNSUPPORTED);
    EXPECT_EQ(ComputeDijkstraDistances(-1, 1, &source, nullptr, 1, &target, g.adjacency.data(), g.ranges.data(),
                                       nullptr, 1, g.weights.data(), d.data(), p.data(), reached, false),
              DIJKSTRA_BAD_INPUT);
    int length = 0;
    EXPECT_EQ(GetDijkstraShortestPathLength(-1, p.data(), reached, length), DIJKSTRA_BAD_INPUT);
}

}  // namespace
