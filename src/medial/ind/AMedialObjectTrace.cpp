// The later stages of the medial axis build: coincident chains, edge
// tracing and vertex typing, the fold check and the stored result.
#include "AMedialObject.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <utility>

#include "ITriangleMap.h"
#include "qor_error.h"

namespace {

// Distance in the (u, v) plane between the points of triangles a and b. The array holds two values
// per triangle, so triangle 3 has its u at index 6 and its v at index 7. The indices are 0-based,
// unlike the numbers in the segment list.
double chainDistance(const std::vector<double>& points, int a, int b)
{
    const double du = points[2 * static_cast<size_t>(b)] - points[2 * static_cast<size_t>(a)];
    const double dv = points[2 * static_cast<size_t>(b) + 1] - points[2 * static_cast<size_t>(a) + 1];
    return std::sqrt(du * du + dv * dv);
}

bool isKey(const AMedialObject::IntListMap& map, int key) { return map.find(key) != map.end(); }

// Sorts the list and removes one occurrence of value.
void removeOneSorted(std::vector<int>& list, int value)
{
    // The list stays sorted even when value is not in it, so callers must not depend on the
    // earlier order of the entries. With duplicates one copy goes and the others stay: {5, 2, 5}
    // without 5 becomes {2, 5}.
    std::sort(list.begin(), list.end());
    const auto at = std::find(list.begin(), list.end(), value);
    if (at != list.end())
        list.erase(at);
}

// A chain end's coincidence entry after its piece became a segment: with
// one segment it keeps its other coincident neighbours, with two it has none
// left to give.
void trimPieceEnd(int end, int inner, AMedialObject::IntListMap& segmentNeighbours,
                  AMedialObject::IntListMap& coincidentNeighbours, AMedialObject::IntListMap& plainCoincident)
{
    // The decision rests on the segment count, so the segments of all pieces must already be in
    // segmentNeighbours. A triangle shared by two consecutive pieces of a chain then counts 2, the
    // outer end of a chain 1. With any other count the entries are left as they are.
    const auto own = segmentNeighbours.find(end);
    const size_t numSegments = own == segmentNeighbours.end() ? 0 : own->second.size();
    if (numSegments == 1) {
        const auto coincident = coincidentNeighbours.find(end);
        if (coincident != coincidentNeighbours.end())
            removeOneSorted(coincident->second, inner);
        const auto plain = plainCoincident.find(end);
        if (plain != plainCoincident.end()) {
            // A list of one entry is erased with its key instead of being left empty, because
            // collapseCoincidentChains takes front() of such lists and reads their length as the
            // sign of a chain end.
            if (plain->second.size() == 1)
                plainCoincident.erase(plain);
            else
                removeOneSorted(plain->second, inner);
        }
    } else if (numSegments == 2) {
        coincidentNeighbours.erase(end);
        plainCoincident.erase(end);
    }
}

// A bridged cluster's coincidence entries after the bridge became a
// segment.
void trimBridgeEnd(int cluster, int inner, AMedialObject::IntListMap& coincidentNeighbours,
                   AMedialObject::IntListMap& repCoincident, AMedialObject::IntListMap& cornerCoincident)
{
    auto trim = [&](AMedialObject::IntListMap& map) {
        const auto list = map.find(cluster);
        if (list == map.end())
            return;
        // A single remaining neighbour is taken to be the bridge itself, so the whole entry goes
        // and the cluster no longer appears as a key of that map.
        if (list->second.size() < 2)
            map.erase(list);
        else
            removeOneSorted(list->second, inner);
    };
    trim(coincidentNeighbours);
    // The representative table takes precedence: a cluster that is a key in both tables is trimmed
    // in repCoincident, and its corner entry is left alone.
    if (!isKey(repCoincident, cluster)) {
        if (isKey(cornerCoincident, cluster))
            trim(cornerCoincident);
    } else {
        trim(repCoincident);
    }
}

// Moves an edge's entry from one kind table to another.
void moveEdge(int edge, AMedialObject::IntListMap& from, AMedialObject::IntListMap& to,
              const AMedialObject::IntListMap& edgePairs)
{
    // The two tables must be different maps, since the entry is erased from the source after the
    // move. An edge the source table does not hold gets its pairs from edgePairs instead, or an
    // empty list when it is unknown there too, so the target has a key for it in each case.
    const auto source = from.find(edge);
    if (source != from.end()) {
        to[edge] = std::move(source->second);
        from.erase(source);
    } else {
        const auto pairs = edgePairs.find(edge);
        to[edge] = pairs == edgePairs.end() ? std::vector<int>() : pairs->second;
    }
}

// The other end of an edge seen from vertex p.
int otherEnd(const AMedialObject::IntListMap& edgePairs, int edge, int p)
{
    // The pairs run from the start of the edge to its end, so the ends are the first and last
    // entries: for {3, 7, 7, 9}, vertex 3 gives 9 and vertex 9 gives 3. An unknown edge gives p
    // itself, and so does a closed loop seen from its own vertex.
    const auto pairs = edgePairs.find(edge);
    if (pairs == edgePairs.end() || pairs->second.empty())
        return p;
    return pairs->second.front() == p ? pairs->second.back() : pairs->second.front();
}

}  // namespace

// Takes the triangle out of the lists of its neighbours, which it finds through its own list; the
// adjacency therefore has to be symmetric for no mention to remain. Its own entry stays, and the
// caller erases it afterwards. Erasing it first would leave this method nothing to go by.
int AMedialObject::removeFromAdjacency(int triangle, IntListMap& adjacency)
{
    const auto own = adjacency.find(triangle);
    if (own == adjacency.end())
        return 0;
    // A copy, because a triangle that lists itself would otherwise have its list replaced while
    // the loop is still running over it.
    const std::vector<int> neighbours = own->second;
    for (int x : neighbours) {
        const auto list = adjacency.find(x);
        if (list == adjacency.end() ||
            std::find(list->second.begin(), list->second.end(), triangle) == list->second.end())
            continue;
        std::vector<int> kept;
        for (int y : list->second)
            if (y != triangle)
                kept.push_back(y);
        // A list that changes comes back sorted and without duplicates; lists that do not mention
        // the triangle keep their order.
        std::sort(kept.begin(), kept.end());
        kept.erase(std::unique(kept.begin(), kept.end()), kept.end());
        list->second = std::move(kept);
    }
    return 0;
}

// Replaces runs of coincident triangles by single segments. Steps 1 to 4 only read the maps and
// collect pieces and bridges, so a walk that fails there returns 1 with segments and maps
// unchanged. Steps 5 to 7 then write. The triangle numbers in the maps are 0-based, those in
// segments 1-based.
int AMedialObject::collapseCoincidentChains(IntListMap& segmentNeighbours, IntListMap& coincidentNeighbours,
                                            std::vector<int>& segments, IntListMap& plainCoincident,
                                            IntListMap& repCoincident, IntListMap& cornerCoincident,
                                            const std::vector<double>& medialPoints, const IntMap& clusterOf)
{
    try {
        const double tolerance = m_dPointTolerance;
        auto member = [&](int t) { return clusterOf.find(t) != clusterOf.end(); };

        // 1. Chain ends: plain triangles with a single plain coincident
        // neighbour.
        std::vector<int> chainEnds;
        // A closed ring, where each triangle has two plain neighbours, has no such end and is
        // therefore not walked.
        for (const auto& [t, list] : plainCoincident)
            if (list.size() == 1)
                chainEnds.push_back(t);

        // 2. Chains, walked from their ends.
        const size_t stepLimit = plainCoincident.size();
        // A chain is met from both of its ends. The first walk marks the far end as visited, so
        // the second start is skipped and the chain is stored once.
        std::set<int> visited;
        std::map<size_t, std::vector<int>> chains;
        for (size_t p = 0; p < chainEnds.size(); ++p) {
            const int y = chainEnds[p];
            const int z = plainCoincident[y].front();
            if (member(y) || member(z) || visited.count(y) != 0)
                continue;
            std::vector<int>& chain = chains[p];
            chain = {y, z};
            visited.insert(y);
            visited.insert(z);
            int previous = y, current = z;
            for (size_t steps = 1;; ++steps) {
                // A walk over distinct triangles needs no more steps than the map has entries.
                // Beyond that it is circling or held at a fork, and the whole method gives up with
                // 1.
                if (steps > stepLimit)
                    return 1;
                std::vector<int> next;
                const auto list = plainCoincident.find(current);
                if (list != plainCoincident.end())
                    for (int c : list->second)
                        if (c != previous)
                            next.push_back(c);
                if (next.empty())
                    break;
                if (next.size() > 1)
                    continue;  // a fork: the walk cannot go on
                previous = current;
                current = next.front();
                // Tested before the push, so a chain consists solely of triangles outside the
                // clusters. The cluster beside an open end is looked up later by lastCluster.
                if (member(previous) || member(current))
                    break;
                chain.push_back(current);
                visited.insert(current);
            }
        }

        // 3, 4. Pieces of at least the tolerance in medial length; a short
        // remainder between two clusters becomes a bridge.
        std::map<int, std::vector<int>> pieces;
        // Each bridge holds the left cluster, the triangles of the short remainder and the right
        // cluster, in that order. Step 7 depends on the clusters being first and last.
        std::vector<std::vector<int>> bridges;
        int k = 0;
        for (const auto& [position, chain] : chains) {
            std::set<int> pieceSet;
            double length = 0.0;
            bool open = false;
            // The set keeps a triangle from entering a piece twice, since neighbouring pairs share
            // one: pairs (a, b) and (b, c) give a, b, c.
            auto add = [&](int t) {
                if (pieceSet.insert(t).second)
                    pieces[k].push_back(t);
            };
            for (size_t i = 0; i + 1 < chain.size(); ++i) {
                length += chainDistance(medialPoints, chain[i], chain[i + 1]);
                // A piece closed by its first pair still begins with that
                // pair's first triangle.
                add(chain[i]);
                // Consecutive pieces share the triangle where one closes and the next begins. With
                // tolerance 1.0 and chain a, b, c, d spaced 0.6 apart, the length reaches 1.2 at
                // c, which closes a, b, c; the next piece starts at c and stays open at d with
                // 0.6.
                if (length >= tolerance) {
                    add(chain[i + 1]);
                    ++k;
                    pieceSet.clear();
                    length = 0.0;
                    open = false;
                } else {
                    add(chain[i + 1]);
                    open = true;
                }
            }
            if (!open)
                continue;
            // Copied before the erase, which destroys the stored list. As k is not advanced, the
            // next chain reuses the number, and pieces ends up holding closed pieces alone.
            const std::vector<int> rest = pieces[k];
            pieces.erase(k);
            auto lastCluster = [&](int t) {
                // When several clusters are coincident with the triangle, the last one in its list
                // wins; -1 means there is none.
                int cluster = -1;
                const auto list = coincidentNeighbours.find(t);
                if (list != coincidentNeighbours.end())
                    for (int c : list->second)
                        if (isKey(repCoincident, c) || isKey(cornerCoincident, c))
                            cluster = c;
                return cluster;
            };
            const int left = lastCluster(rest.front());
            const int right = lastCluster(rest.back());
            // A remainder without a cluster at both ends makes no segment. Its triangles keep
            // their coincidence entries, because nothing has been written yet.
            if (left < 0 || right < 0)
                continue;
            const double d1 = chainDistance(medialPoints, left, rest.front());
            const double d2 = chainDistance(medialPoints, right, rest.front());
            if (d1 + length + d2 >= tolerance) {
                std::vector<int> bridge{left};
                bridge.insert(bridge.end(), rest.begin(), rest.end());
                bridge.push_back(right);
                bridges.push_back(std::move(bridge));
            }
        }

        // 5. Each closed piece becomes one segment.
        for (const auto& [number, piece] : pieces) {
            const int f = piece.front(), g = piece.back();
            if (member(f) || member(g))
                continue;
            // The segment list is 1-based and flat, two numbers per segment: triangles 4 and 9 are
            // stored as 5 and 10. traceMedialEdges subtracts the 1 again. The neighbour lists get
            // both directions, as the walks there may come from either side.
            segments.push_back(f + 1);
            segments.push_back(g + 1);
            segmentNeighbours[f].push_back(g);
            segmentNeighbours[g].push_back(f);
        }

        // 6. The pieces leave the coincidence maps.
        for (const auto& [number, piece] : pieces) {
            for (size_t i = 1; i + 1 < piece.size(); ++i) {
                // The calls on the adjacency come before the erases because they find the
                // neighbours through the triangle's own entry.
                removeFromAdjacency(piece[i], coincidentNeighbours);
                removeFromAdjacency(piece[i], plainCoincident);
                coincidentNeighbours.erase(piece[i]);
                plainCoincident.erase(piece[i]);
            }
            if (piece.size() < 2)
                continue;
            // The second argument is the triangle next to the end inside the piece. In a piece of
            // two triangles that is the opposite end.
            trimPieceEnd(piece.front(), piece[1], segmentNeighbours, coincidentNeighbours, plainCoincident);
            trimPieceEnd(piece.back(), piece[piece.size() - 2], segmentNeighbours, coincidentNeighbours,
                         plainCoincident);
        }

        // 7. Each bridge becomes one segment between its clusters.
        for (const std::vector<int>& bridge : bridges) {
            // A bridge joins the clusters directly, so its segment skips the remainder's
            // triangles, and these lose their own entries below.
            const int left = bridge.front(), right = bridge.back();
            segments.push_back(left + 1);
            segments.push_back(right + 1);
            segmentNeighbours[left].push_back(right);
            segmentNeighbours[right].push_back(left);
            for (size_t i = 1; i + 1 < bridge.size(); ++i) {
                coincidentNeighbours.erase(bridge[i]);
                plainCoincident.erase(bridge[i]);
            }
            trimBridgeEnd(left, bridge[1], coincidentNeighbours, repCoincident, cornerCoincident);
            trimBridgeEnd(right, bridge[bridge.size() - 2], coincidentNeighbours, repCoincident, cornerCoincident);
        }
        return 0;
    } catch (...) {
        // An exception gives the same result as a failed walk. From step 5 on, the segments and
        // maps may already be partly changed at that point, so the caller cannot go on with them.
        return 1;
    }
}

// Joins the segments into medial edges by walking from vertex to vertex. An edge is kept in two
// forms: edgePairs holds two numbers per segment, and edgeTrianglesOf the points in order, one
// more than there are segments. Each recorded edge is also entered at both ends and, where the
// ends' side counts allow, in one of the four kind tables. Returns 1 when a walk cannot finish.
int AMedialObject::traceMedialEdges(IntListMap& segmentNeighbours, IntListMap& edgePairs, IntListMap& edgeTrianglesOf,
                                    IntListMap& jjEdges, IntListMap& jcEdges, IntListMap& ccEdges, IntListMap& nnEdges,
                                    IntListMap& junctionJJEdges, IntListMap& cornerCCEdges,
                                    IntListMap& normalLoopEdges, IntListMap& vertexEdges, IntMap& edgeKinds,
                                    IntMap& vertexKinds, const std::vector<int>& segments,
                                    std::vector<int>& vertexList, std::vector<int>& cornerList,
                                    const std::vector<int>& boundarySideCounts, const IntMap& clusterOf)
{
    try {
        // 1. The vertices: representatives and corners, or a single point
        // of an axis that has neither.
        vertexList.insert(vertexList.end(), cornerList.begin(), cornerList.end());
        // A closed loop without junctions or corners has no natural start, so the first end of the
        // first segment serves as one. The walk from there can come back to it and form an N-N
        // edge.
        if (vertexList.empty() && !segments.empty())
            vertexList.push_back(segments.front() - 1);
        // A vertex without segments would never receive an edge, and storeMedialResult refuses a
        // vertex list whose size differs from the number of vertices with edges.
        vertexList.erase(std::remove_if(vertexList.begin(), vertexList.end(),
                                        [&](int t) { return !isKey(segmentNeighbours, t); }),
                         vertexList.end());
        std::sort(vertexList.begin(), vertexList.end());
        const std::set<int> vertexSet(vertexList.begin(), vertexList.end());
        const std::set<int> cornerSet(cornerList.begin(), cornerList.end());
        // The count decides the role of a triangle: 0 is a junction, 1 an ordinary point along an
        // edge and 2 a corner. An index outside the array gives -1, which ends a walk but matches
        // none of the kinds.
        auto sideCount = [&](int t) {
            return t >= 0 && static_cast<size_t>(t) < boundarySideCounts.size()
                       ? boundarySideCounts[static_cast<size_t>(t)]
                       : -1;
        };

        // 2. Each segment at a vertex, listed under its smaller vertex.
        std::map<int, std::vector<std::pair<int, int>>> incident;
        const size_t numSegments = segments.size() / 2;
        for (size_t k = 0; k < numSegments; ++k) {
            const int a = std::min(segments[2 * k], segments[2 * k + 1]) - 1;
            const int b = std::max(segments[2 * k], segments[2 * k + 1]) - 1;
            // A segment whose ends were merged into one triangle leads
            // nowhere.
            if (a == b)
                continue;
            // A segment between two vertices is listed once, under the smaller one, so it is
            // walked from one side only. Such direct edges do not pass the duplicate test further
            // down and rely on this.
            if (vertexSet.count(a) != 0)
                incident[a].emplace_back(a, b);
            else if (vertexSet.count(b) != 0)
                incident[b].emplace_back(a, b);
        }

        // 3. Walks from every vertex along each of its segments.
        int nextKey = 0;
        const size_t stepLimit = 2 * numSegments;
        for (int v : vertexList) {
            const auto listed = incident.find(v);
            if (listed == incident.end())
                continue;
            for (const auto& [a, b] : listed->second) {
                const int next = a == v ? b : a;
                // Worked example: from v = 3 over 7 to the junction 9, pairs grows from {3, 7} to
                // {3, 7, 7, 9}, and triangles from {3} over {3, 7} to {3, 7, 9} once the last
                // point is added.
                std::vector<int> pairs{v, next};
                std::vector<int> triangles{v};
                int last = next;
                bool walked = false;
                if (cornerSet.count(next) == 0 && vertexSet.count(next) == 0) {
                    walked = true;
                    int prevA = v, prevB = next;
                    int current = next;
                    for (size_t steps = 1;; ++steps) {
                        // A walk along distinct segments stays well below this limit. One that
                        // circles or finds no further neighbour uses up its steps and makes the
                        // method return 1.
                        if (steps > stepLimit)
                            return 1;
                        int w = -1;
                        const auto neighbours = segmentNeighbours.find(current);
                        if (neighbours != segmentNeighbours.end())
                            for (int c : neighbours->second)
                                if (c != prevA && c != prevB) {
                                    // The first neighbour that is neither the point just left nor
                                    // the current one is taken. An ordinary point has one such
                                    // neighbour, so the order of the list matters only where the
                                    // axis branches.
                                    w = c;
                                    break;
                                }
                        if (w < 0)
                            continue;  // the walk cannot advance
                        const auto member = clusterOf.find(w);
                        pairs.push_back(current);
                        // The pair names the representative of a cluster instead of the member
                        // reached, so edges arriving at different members share one end number.
                        // The walk itself goes on with w, whose neighbours are the ones to follow.
                        pairs.push_back(member == clusterOf.end() ? w : member->second);
                        triangles.push_back(current);
                        prevA = current;
                        prevB = w;
                        // The test for v is what closes a loop that starts at an ordinary point,
                        // since the side count of 1 would let the walk run past its start.
                        if (sideCount(w) != 1 || w == v) {
                            last = w;
                            break;
                        }
                        current = w;
                    }
                    // An edge already recorded from its other end is not
                    // recorded again.
                    std::vector<int> sortedPairs = pairs;
                    std::sort(sortedPairs.begin(), sortedPairs.end());
                    std::set<int> earlier;
                    // The stored end may be a representative while last is the member reached, so
                    // both are looked up. find is used because operator[] would add a vertex with
                    // an empty edge list, which would upset the size check in storeMedialResult.
                    for (int end : {v, last, pairs.back()}) {
                        const auto edges = vertexEdges.find(end);
                        if (edges != vertexEdges.end())
                            earlier.insert(edges->second.begin(), edges->second.end());
                    }
                    bool contained = false;
                    for (int edge : earlier) {
                        // Sorted copies are compared, since set_intersection needs sorted input
                        // and the recorded pairs must keep their walking order. The way back from
                        // 9 gives {9, 7, 7, 3}, which sorts to the same {3, 7, 7, 9}; the earlier
                        // edge is then fully contained and the new walk is dropped.
                        std::vector<int> previous = edgePairs[edge];
                        std::sort(previous.begin(), previous.end());
                        std::vector<int> common;
                        std::set_intersection(previous.begin(), previous.end(), sortedPairs.begin(),
                                              sortedPairs.end(), std::back_inserter(common));
                        if (common.size() == previous.size()) {
                            contained = true;
                            break;
                        }
                    }
                    if (contained)
                        continue;
                }
                triangles.push_back(last);

                // 5. Recording.
                const int e = nextKey++;
                edgePairs[e] = pairs;
                edgeTrianglesOf[e] = triangles;
                vertexEdges[v].push_back(e);
                vertexEdges[last].push_back(e);

                // 6. Classification by the ends' boundary sides.
                const int sv = sideCount(v), sx = sideCount(last);
                // An edge that returns to its own junction is caught here, ahead of the loop case,
                // and is listed twice at that junction. It therefore counts as two edge ends when
                // retypeVerticesByDegree looks at the number of edges.
                if (sv == 0 && sx == 0) {
                    jjEdges[e] = pairs;
                    junctionJJEdges[v].push_back(e);
                    junctionJJEdges[last].push_back(e);
                    edgeKinds[e] = 0;
                    vertexKinds[v] = 0;
                    vertexKinds[last] = 0;
                } else if (sv == 2 && sx == 2) {
                    ccEdges[e] = pairs;
                    cornerCCEdges[v].push_back(e);
                    cornerCCEdges[last].push_back(e);
                    edgeKinds[e] = 2;
                    vertexKinds[v] = 1;
                    vertexKinds[last] = 1;
                } else if ((sv == 0 && sx == 2) || (sv == 2 && sx == 0)) {
                    jcEdges[e] = pairs;
                    edgeKinds[e] = 1;
                    vertexKinds[v] = sv == 2 ? 1 : 0;
                    vertexKinds[last] = sx == 2 ? 1 : 0;
                } else if (walked && last == v) {
                    nnEdges[e] = pairs;
                    normalLoopEdges[v].push_back(e);
                    edgeKinds[e] = 3;
                    vertexKinds[v] = 2;
                    // The two pushes above entered the loop twice at its one vertex; the
                    // assignment lists it once.
                    vertexEdges[v] = {e};
                }
            }
        }
        return 0;
    } catch (...) {
        return 1;
    }
}

// Corrects the roles that came from boundary sides by the number of edges that really meet at a
// vertex, and moves the edges to the matching kind tables. Expects the tables as traceMedialEdges
// filled them. On return both lists are rebuilt from the sets, sorted and without duplicates.
int AMedialObject::retypeVerticesByDegree(std::vector<int>& cornerList, std::vector<int>& repList,
                                          std::set<int>& cornerSet, std::set<int>& repSet, IntMap& vertexKinds,
                                          IntMap& edgeKinds, IntListMap& vertexEdges, IntListMap& edgePairs,
                                          IntListMap& jjEdges, IntListMap& jcEdges, IntListMap& ccEdges,
                                          IntListMap& junctionJJEdges, IntListMap& /*cornerCCEdges*/)
{
    cornerSet = std::set<int>(cornerList.begin(), cornerList.end());
    repSet = std::set<int>(repList.begin(), repList.end());
    // The candidates are collected before any role changes, so the choice rests on the original
    // roles. The demotions run first, and the promotions already see their effect in the two sets.
    std::vector<int> promoted, demoted;
    for (const auto& [p, edges] : vertexEdges) {
        if (repSet.count(p) == 0 && cornerSet.count(p) != 0 && edges.size() != 1)
            promoted.push_back(p);
        else if (repSet.count(p) != 0 && edges.size() == 1)
            demoted.push_back(p);
    }

    // A junction with a single edge is a corner.
    for (int p : demoted) {
        const int h = vertexEdges[p].front();
        const int o = otherEnd(edgePairs, h, p);
        // The other end's present role decides the move, so an edge may move twice. If junctions 3
        // and 9 share their only edge and 3 comes first, the edge goes from JJ to JC because 9 is
        // still a junction; when 9 follows, 3 is a corner and the edge goes on to CC, kind 2.
        if (repSet.count(o) != 0) {
            moveEdge(h, jjEdges, jcEdges, edgePairs);
            edgeKinds[h] = 1;
            junctionJJEdges.erase(p);
            const auto list = junctionJJEdges.find(o);
            if (list != junctionJJEdges.end()) {
                std::vector<int> kept;
                for (int g : list->second)
                    if (g != h)
                        kept.push_back(g);
                // The key is erased together with its last edge, so a junction without JJ edges
                // has no entry in the table.
                if (kept.empty()) {
                    junctionJJEdges.erase(list);
                } else {
                    std::sort(kept.begin(), kept.end());
                    kept.erase(std::unique(kept.begin(), kept.end()), kept.end());
                    list->second = std::move(kept);
                }
            }
        } else if (cornerSet.count(o) != 0) {
            moveEdge(h, jcEdges, ccEdges, edgePairs);
            edgeKinds[h] = 2;
        }
        // Must follow the edge move, and be done before the next vertex is handled, because later
        // moves look up this vertex as their other end.
        repSet.erase(p);
        cornerSet.insert(p);
        vertexKinds[p] = 1;
    }

    // A corner where several edges meet is a junction.
    for (int p : promoted) {
        const std::vector<int> edges = vertexEdges[p];
        for (int h : edges) {
            const int o = otherEnd(edgePairs, h, p);
            if (repSet.count(o) != 0) {
                // An edge that becomes JJ has to be entered at both junctions, since
                // storeMedialResult reads the JJ edges of a vertex from this table. An edge
                // between two promoted corners gets here on its second move, after CC to JC on the
                // first.
                moveEdge(h, jcEdges, jjEdges, edgePairs);
                edgeKinds[h] = 0;
                junctionJJEdges[p].push_back(h);
                junctionJJEdges[o].push_back(h);
            } else if (cornerSet.count(o) != 0) {
                moveEdge(h, ccEdges, jcEdges, edgePairs);
                edgeKinds[h] = 1;
            }
        }
        cornerSet.erase(p);
        repSet.insert(p);
        vertexKinds[p] = 0;
    }

    cornerList.assign(cornerSet.begin(), cornerSet.end());
    repList.assign(repSet.begin(), repSet.end());
    return 0;
}

// Reports whether a junction-to-junction edge doubles back twice in a row, that is, turns by more
// than 90 degrees at two successive joints. A single sharp turn does not count.
bool AMedialObject::hasFoldedEdge(const IntListMap& jjEdges, const std::vector<double>& medialPoints)
{
    bool folded = false;
    for (const auto& entry : jjEdges) {
        const auto& pairs = entry.second;
        // The test compares three consecutive segments, which take six entries in the pair list.
        if (pairs.size() < 6)
            continue;
        auto direction = [&](size_t segment, double out[2]) {
            const int a = pairs[2 * segment], b = pairs[2 * segment + 1];
            // Two coincident points give length zero and a direction that is not a number.
            // Comparisons with it are false, so a zero-length segment does not report a fold.
            const double length = chainDistance(medialPoints, a, b);
            out[0] = (medialPoints[2 * static_cast<size_t>(b)] - medialPoints[2 * static_cast<size_t>(a)]) / length;
            out[1] =
                (medialPoints[2 * static_cast<size_t>(b) + 1] - medialPoints[2 * static_cast<size_t>(a) + 1]) / length;
        };
        const size_t numSegments = pairs.size() / 2;
        for (size_t i = 0; i + 2 < numSegments; ++i) {
            double d0[2], d1[2], d2[2];
            direction(i, d0);
            direction(i + 1, d1);
            direction(i + 2, d2);
            // A negative dot product means the direction turns by more than a right angle.
            // Directions (1, 0), (-1, 0), (1, 0) give -1 twice and count as folded; (1, 0), (-1,
            // 0), (-1, 0) give -1 and 1 and do not.
            if (d1[0] * d0[0] + d1[1] * d0[1] < 0.0 && d2[0] * d1[0] + d2[1] * d1[1] < 0.0)
                folded = true;
        }
    }
    return folded;
}

// Copies the finished tables into the object and builds the edge and vertex records from them.
// Both checks stand before the first write, so a return of 1 leaves the previous result intact.
// The two record lists are filled locally and swapped in when complete.
int AMedialObject::storeMedialResult(
    const std::vector<double>& /*medialPoints*/, const DoubleListMap& triangleCentres, const DoubleMap& triangleWidths,
    const IntListMap& edgePairs, const IntListMap& edgeTrianglesOf, const IntListMap& jjEdges,
    const IntListMap& jcEdges, const IntListMap& ccEdges, const IntListMap& nnEdges, IntMap& edgeKinds,
    IntMap& vertexKinds, const IntListMap& vertexEdges, IntListMap& junctionJJEdges,
    const std::vector<int>& vertexList, const std::vector<int>& cornerList, const std::vector<int>& repList,
    const std::unordered_set<int>& obtuseCorners, const DoubleListMap& edgeLengths, const DoubleMap& edgeMeanWidths,
    const DoubleMap& edgeWidthVariances, const DoubleListMap& footPoints, const DoubleListMap& junctionBoundaryPoints,
    const IntListMap& sideNodePairs, const IntListMap& boundaryNodeNeighbours, const IntMap& boundaryEdgeMap)
{
    // 1. Nothing is written when a point cannot be lifted or a vertex has
    // no edge.
    if (!m_bIsOrphanMesh && m_pzSurfaceMap == nullptr)
        return 1;
    // The vertex records are sized by vertexList but filled while iterating over vertexEdges, so
    // equal sizes are what keeps k inside the list.
    if (vertexList.size() != vertexEdges.size())
        return 1;

    // 2. Counts.
    m_nNumJVertices = static_cast<int>(repList.size());
    m_nNumCVertices = static_cast<int>(cornerList.size());
    // Normal vertices have no list of their own and are found as the remainder: 10 vertices with 4
    // junctions and 5 corners leave 1. The lists must therefore be the ones retypeVerticesByDegree
    // has rebuilt.
    m_nNumNVertices = static_cast<int>(vertexList.size()) - m_nNumJVertices - m_nNumCVertices;
    m_nNumJJEdges = static_cast<int>(jjEdges.size());
    m_nNumJCEdges = static_cast<int>(jcEdges.size());
    m_nNumCCEdges = static_cast<int>(ccEdges.size());
    m_nNumNNEdges = static_cast<int>(nnEdges.size());

    // 3. Medial edges: (u, v), the lifted point and the width along each.
    MedialEdgeList edges(edgePairs.size());
    size_t h = 0;
    for (const auto& [id, pairs] : edgePairs) {
        MedialEdgeRecord& record = edges[h++];
        record.m_nId = id;
        const auto length = edgeLengths.find(id);
        record.m_dLength = length == edgeLengths.end() || length->second.empty() ? 0.0 : length->second.front();
        // operator[] is the reason edgeKinds is not const: an id without a kind is added with the
        // value 0.
        record.m_nType = edgeKinds[id];
        const auto found = edgeTrianglesOf.find(id);
        const std::vector<int> none;
        const std::vector<int>& triangles = found == edgeTrianglesOf.end() ? none : found->second;
        const int n = static_cast<int>(triangles.size());
        // The points, the lifted points and the widths share the index i, so all three are sized
        // to the number of triangles along the edge.
        record.allocateUV(n);
        record.allocateXYZ(n);
        record.m_zPointValues.resize(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) {
            const int t = triangles[static_cast<size_t>(i)];
            const auto centre = triangleCentres.find(t);
            const double u = centre == triangleCentres.end() ? 0.0 : centre->second[0];
            const double v = centre == triangleCentres.end() ? 0.0 : centre->second[1];
            double point[3] = {0.0, 0.0, 0.0};
            // An orphan mesh has no surface to lift the point onto, so its xyz stays at zero and
            // only (u, v) carries the position.
            if (!m_bIsOrphanMesh)
                m_pzSurfaceMap->Interpolate2d(u, v, 1, point, 0);
            record.setUV(i, u, v);
            record.setXYZ(i, point);
            const auto width = triangleWidths.find(t);
            record.m_zPointValues[static_cast<size_t>(i)] = width == triangleWidths.end() ? 0.0 : width->second;
        }
    }
    m_zMedialEdges.swap(edges);

    // 4. The tables the queries and cut lines read.
    *m_zJunctionBoundaryPoints = junctionBoundaryPoints;
    *m_zFootPoints = footPoints;
    *m_zBoundaryNodeNeighbours = boundaryNodeNeighbours;
    *m_zBoundaryEdgeMap = boundaryEdgeMap;
    *m_zEdgeSegments = edgePairs;
    *m_zJJEdges = jjEdges;
    *m_zJCEdges = jcEdges;
    *m_zCCEdges = ccEdges;
    *m_zNNEdges = nnEdges;
    *m_zEdgeMeanWidth = edgeMeanWidths;
    *m_zEdgeWidthVariance = edgeWidthVariances;
    *m_zEdgeLength = edgeLengths;
    *m_zEdgeTriangles = edgeTrianglesOf;
    *m_zSideNodePairs = sideNodePairs;
    *m_zTriangleCentre = triangleCentres;
    *m_zTriangleWidth = triangleWidths;

    // 5. Medial vertices.
    MedialVertexList vertices(vertexList.size());
    size_t k = 0;
    for (const auto& [id, edgeIds] : vertexEdges) {
        MedialVertexRecord& record = vertices[k++];
        record.m_nId = id;
        const auto kind = vertexKinds.find(id);
        // A vertex without a recorded kind becomes a corner, and the assignment also writes that 1
        // back into vertexKinds for the caller.
        record.m_nType = kind == vertexKinds.end() ? (vertexKinds[id] = 1) : kind->second;
        record.m_bIsObtuseCorner = obtuseCorners.count(id) != 0 ? 1 : 0;
        const auto width = triangleWidths.find(id);
        if (width != triangleWidths.end())
            record.m_dWidth = width->second;
        record.m_zEdgeIds = edgeIds;
        for (int edge : edgeIds) {
            const auto pairs = edgePairs.find(edge);
            // Tells the end of an edge from its start: for pairs {3, 7, 7, 9} vertex 9 gets 1 and
            // vertex 3 gets 0. The flags are pushed in the order of m_zEdgeIds, so both lists
            // share an index. A loop ends where it starts and gets 1.
            const bool endsHere =
                pairs != edgePairs.end() && pairs->second.size() >= 2 && pairs->second.back() == id;
            record.m_zEdgeEndsHere.push_back(endsHere ? 1 : 0);
        }
        // Junctions also carry their JJ edges as a separate list with its own flags. operator[]
        // gives a junction without such edges an empty list, which is why junctionJJEdges is not
        // const.
        if (record.m_nType == 0) {
            record.m_zJJEdgeIds = junctionJJEdges[id];
            for (int edge : record.m_zJJEdgeIds) {
                const auto pairs = jjEdges.find(edge);
                const bool endsHere =
                    pairs != jjEdges.end() && pairs->second.size() >= 2 && pairs->second.back() == id;
                record.m_zJJEdgeEndsHere.push_back(endsHere ? 1 : 0);
            }
        }
    }
    m_zMedialVertices.swap(vertices);
    return 0;
}
