/*
 * Turns a loop's edges into flat arrays of nodes, tessellation points, curvature values or edge
 * pieces, all in loop direction. Neighbouring edges repeat the point where they meet, so the walks
 * take the edges in order, turn those of sense -1 around and leave out one copy of each junction.
 * The count functions give the sizes callers allocate before a walk writes into raw output arrays,
 * so a count and its walk must be changed together. The remaining functions discretise a loop
 * through a curve mesher, projecting the points into a face's parameter plane, and fetch loop
 * families and their loops.
 */
#include "qorLoopTraversal.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "CUtilMeshEdge.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "IMeshGeometry.h"
#include "IMeshLoop.h"
#include "IMeshLoopFamily.h"
#include "IMeshVertex.h"
#include "INode.h"
#include "ITriangleMap.h"
#include "qorCurveFreeMesher.h"
#include "qorMeshFaceAdjacency.h"
#include "qorMeshToolFactory.h"
#include "qor_error.h"

namespace {

std::vector<IMeshEdge*> loopEdges(IMeshLoop* loop)
{
    const int n = loop->queryNumEdges();
    // A negative count is raised to 0 before the cast, since it would otherwise become a huge
    // size. Entries can be null, which the walks check for before using an edge.
    std::vector<IMeshEdge*> edges(static_cast<size_t>(std::max(n, 0)));
    if (n > 0) {
        loop->getEdges(edges.data());
    }
    return edges;
}

// Fills two parallel arrays, so the sense is known by position in the loop and needs no lookup by
// edge. Both come back empty when the loop has no edges.
void loopEdgesAndSenses(IMeshLoop* loop, std::vector<IMeshEdge*>& edges, std::vector<int>& senses)
{
    const int n = std::max(loop->queryNumEdges(), 0);
    edges.assign(static_cast<size_t>(n), nullptr);
    senses.assign(static_cast<size_t>(n), 0);
    if (n > 0) {
        loop->getEdgesAndSenses(edges.data(), senses.data());
    }
}

// The node chain of an edge, start vertex to end vertex.
void edgeNodeChain(IMeshEdge* edge, std::vector<INode*>& out)
{
    const int capacity = edge->queryNumChainNodes();
    out.assign(static_cast<size_t>(std::max(capacity, 0)), nullptr);
    if (capacity <= 0) {
        return;
    }
    const int n = edge->getNodeChain(out.data());
    // The capacity is only an upper bound; trimming to the number really written keeps null
    // padding from passing for nodes at the end of the chain.
    out.resize(static_cast<size_t>(std::clamp(n, 0, capacity)));
}

void edgeNodes(IMeshEdge* edge, std::vector<INode*>& out)
{
    const int n = edge->queryNumNodes();
    out.assign(static_cast<size_t>(std::max(n, 0)), nullptr);
    if (n > 0) {
        edge->getNodes(out.data());
    }
}

// Compares the two nodes in the face's (u, v) plane, not in space, with a distance tolerance of
// 1e-10. A null argument or a failed parameter query answers false, so an unknown location counts
// as different.
bool sameLocation(INode* a, INode* b, IMeshGeometry* face)
{
    if (a == nullptr || b == nullptr || face == nullptr) {
        return false;
    }
    double uvA[2] = {0.0, 0.0};
    double uvB[2] = {0.0, 0.0};
    if (!a->queryParametricLocation(face, uvA) || !b->queryParametricLocation(face, uvB)) {
        return false;
    }
    return std::hypot(uvA[0] - uvB[0], uvA[1] - uvB[1]) <= 1e-10;
}

// Which end of a seam slave stands on the master's vertex node: 0 neither,
// 1 the start, 2 the end; -1 when the two node chains differ in length.
int findSeamSlaveMasterEnd(IMeshEdge* edge)
{
    if (!edge->isNodeCopySlave()) {
        return 0;
    }
    IMeshEdge* master = edge->queryMasterEdge();
    if (master == nullptr) {
        return 0;
    }
    std::vector<INode*> own;
    std::vector<INode*> theirs;
    edgeNodes(edge, own);
    edgeNodes(master, theirs);
    // Unequal node numbers mean the slave does not mirror its master; getLoopNodes gives up with 0
    // on this -1.
    if (own.size() != theirs.size()) {
        return -1;
    }
    // front() and back() below need at least one node in both lists, and their sizes are equal
    // here.
    if (own.empty()) {
        return 0;
    }
    // The first face of the edge supplies the parameter plane. Without a face the pointer stays
    // null, sameLocation answers false twice and the result is 0.
    IMeshGeometry* face = nullptr;
    const int numFaces = edge->queryNumFaces();
    if (numFaces > 0) {
        std::vector<IMeshFace*> faces(static_cast<size_t>(numFaces), nullptr);
        edge->getFaces(faces.data());
        face = dynamic_cast<IMeshGeometry*>(faces[0]);
    }
    if (sameLocation(own.front(), theirs.front(), face)) {
        return 1;
    }
    if (sameLocation(own.back(), theirs.back(), face)) {
        return 2;
    }
    return 0;
}

INode* vertexNode(IMeshVertex* vertex)
{
    return vertex != nullptr ? vertex->queryNode() : nullptr;
}

// A short edge whose vertex nodes were merged (one node, or one the other's
// partner) stands in the loop as that one node and drops out of the walk.
// A short edge that was not collapsed keeps its nodes: walking over it as
// over one node would leave its vertex nodes out of the face's boundary.
bool isCollapsed(IMeshEdge* edge)
{
    if (!CUtilMeshEdge::isShort(edge)) {
        return false;
    }
    const INode* start = vertexNode(edge->queryStartVertex());
    const INode* end = vertexNode(edge->queryEndVertex());
    // With a vertex node missing there is no pair of nodes to keep, so the short edge is treated
    // as collapsed.
    if (start == nullptr || end == nullptr) {
        return true;
    }
    return start == end || start->queryMasterScarNode() == end || end->queryMasterScarNode() == start;
}

// Writes each edge's values except its last one in the loop's direction.
template <class Write>
int walkTessellation(IMeshLoop* loop, Write write)
{
    // Does the walk shared by the three tessellation getters. The callback receives the edge, its
    // number of points, the point's index on the edge and the output slot, which rises by one per
    // call from 0.
    if (!loop->isConnected() || countLoopTessellationPoints(loop) < 1) {
        return 0;
    }
    int written = 0;
    std::vector<int> ids;
    std::vector<double> points;
    for (IMeshEdge* edge : loopEdges(loop)) {
        if (edge == nullptr) {
            continue;
        }
        const int sense = loop->queryEdgeSense(edge);
        if (sense != 1 && sense != -1) {
            continue;
        }
        const int n = edge->queryNumTessPoints();
        if (n < 1) {
            continue;
        }
        // The point left out is the one the next edge starts with. With n = 4 a forward edge
        // writes 0, 1, 2 and a reversed one 3, 2, 1; an edge with a single point writes nothing.
        if (sense == 1) {
            for (int i = 0; i <= n - 2; ++i) {
                write(edge, n, i, written++);
            }
        } else {
            for (int i = n - 1; i >= 1; --i) {
                write(edge, n, i, written++);
            }
        }
    }
    return written;
}

}  // namespace

int countLoopNodes(IMeshLoop* loop, bool skipShortEdges)
{
    if (loop == nullptr || !loop->isConnected()) {
        return 0;
    }
    int numNodes = 0;
    int numCounted = 0;
    int numShort = 0;
    for (IMeshEdge* edge : loopEdges(loop)) {
        if (edge == nullptr) {
            continue;
        }
        if (CUtilMeshEdge::isShort(edge)) {
            // Counted before the skip below, so a collapsed edge that is skipped still contributes
            // its one node through numShort.
            ++numShort;
            if (skipShortEdges && isCollapsed(edge)) {
                continue;
            }
        }
        // A slave that shares its master's nodes is measured by the master's chain, because
        // getLoopNodes may read the nodes from there.
        IMeshEdge* source = edge;
        if (edge->isNodeSharingSlave() && edge->queryMasterEdge() != nullptr) {
            source = edge->queryMasterEdge();
        }
        // An edge not meshed yet (fewer than two chain nodes) shares no
        // junction node: the walk writes what it holds.
        const int chain = source->queryNumChainNodes();
        numNodes += std::max(chain, 0);
        if (chain >= 2) {
            ++numCounted;
        }
    }
    // Every edge with two or more chain nodes gives up one for the junction. Four edges of 5 nodes
    // give 20 - 4 = 16 in a closed loop and 17 in an open one. A short edge that was not skipped
    // still adds one, so the result can exceed the nodes really walked.
    int total = numNodes - numCounted + numShort;
    if (!loop->isClosed()) {
        total += 1;
    }
    return std::abs(total);
}

int getLoopNodes(IMeshLoop* loop, INode** out)
{
    if (loop == nullptr || !loop->isConnected()) {
        return 0;
    }
    // Asked without skipping short edges although the walk below passes over collapsed ones: the
    // number serves as an upper limit for out, not as the expected result.
    const int capacity = countLoopNodes(loop, false);
    if (capacity <= 0) {
        return 0;
    }
    const std::vector<IMeshEdge*> edges = loopEdges(loop);
    std::vector<INode*> nodes;
    // An edge's nodes are appended whole before its last one is popped, so the list can briefly
    // hold one more than the final number.
    nodes.reserve(static_cast<size_t>(capacity) + 1);
    std::vector<INode*> list;
    // Set when the previous edge left its end node in the list; the next edge then drops its first
    // node so that the junction appears once. Collapsed edges are passed over without touching
    // this state, so it carries across them.
    bool skipFirst = false;
    bool lastWasSeamSlave = false;
    bool lastNodeRemoved = false;
    INode* lastNodeOfLastEdge = nullptr;
    const size_t lastPosition = edges.empty() ? 0 : edges.size() - 1;
    for (size_t p = 0; p < edges.size(); ++p) {
        IMeshEdge* edge = edges[p];
        if (edge == nullptr || isCollapsed(edge)) {
            continue;
        }
        const bool seamSlave = edge->isNodeCopySlave();
        const bool keepsEnd = edge->hasSlaveEdge();
        const int sense = loop->queryEdgeSense(edge);
        IMeshEdge* source = edge;
        // The master's chain replaces the slave's own only when the pair is neither frozen-matched
        // nor reversed; in those two cases the edge's own nodes are walked.
        if (edge->isNodeSharingSlave() && !CUtilMeshEdge::isFrozenMatchedEdge(edge) &&
            !CUtilMeshEdge::isReversedToMaster(edge) && edge->queryMasterEdge() != nullptr) {
            source = edge->queryMasterEdge();
        }
        edgeNodeChain(source, list);
        if (seamSlave && list.size() > 1) {
            // The seam end that coincides with the master's is replaced by the master's vertex
            // node. This has to happen before the reversal below, because the answer refers to the
            // edge's own start and end, not to the loop direction.
            const int end = findSeamSlaveMasterEnd(edge);
            if (end < 0) {
                return 0;
            }
            IMeshEdge* master = edge->queryMasterEdge();
            if (end == 1) {
                list.front() = vertexNode(master->queryStartVertex());
            } else if (end == 2) {
                list.back() = vertexNode(master->queryEndVertex());
            }
        }
        if (sense == -1) {
            std::reverse(list.begin(), list.end());
        }
        nodes.insert(nodes.end(), list.begin() + ((skipFirst && !list.empty()) ? 1 : 0), list.end());
        lastNodeOfLastEdge = list.empty() ? nullptr : list.back();
        lastNodeRemoved = false;
        // Decides which edge supplies the junction. For chains a b c and c d e, an ordinary first
        // edge pops c and the second brings it back; a seam slave, or an edge with a slave that is
        // not last in the loop, keeps c and the second edge starts at d. Both ways give a b c d
        // once the second edge has popped e.
        if (seamSlave) {
            skipFirst = true;
        } else if (keepsEnd && p != lastPosition) {
            skipFirst = true;
        } else if (list.size() > 1 && !nodes.empty()) {
            nodes.pop_back();
            lastNodeRemoved = true;
            skipFirst = false;
        } else {
            skipFirst = false;
        }
        lastWasSeamSlave = seamSlave;
    }
    // In a closed loop the end of the last edge is also the first node. A seam slave has kept its
    // end, so that node takes the front place and the duplicate goes: x b c y becomes y b c.
    if (loop->isClosed()) {
        if (lastWasSeamSlave && !nodes.empty()) {
            nodes.front() = nodes.back();
            nodes.pop_back();
        }
    } else if (!nodes.empty() && lastNodeRemoved) {
        // An open loop has no following edge to bring back the popped end node, so it is put back
        // here.
        nodes.push_back(lastNodeOfLastEdge);
    }
    const int n = static_cast<int>(nodes.size());
    // Checked before the copy, so an array sized by countLoopNodes is never overrun.
    if (n > capacity) {
        return -1;
    }
    std::copy(nodes.begin(), nodes.end(), out);
    return n;
}

int getLoopNodesFiltered(IMeshLoop* loop, INode** out)
{
    const int capacity = countLoopNodes(loop, false);
    if (capacity <= 0) {
        return 0;
    }
    std::vector<INode*> buffer(static_cast<size_t>(capacity), nullptr);
    // The unfiltered walk goes to a private buffer first. An answer of 0 or -1 makes the loop
    // below run zero times, so either failure comes out as 0.
    const int n = getLoopNodes(loop, buffer.data());
    int written = 0;
    for (int i = 0; i < n; ++i) {
        INode* node = buffer[static_cast<size_t>(i)];
        if (node != nullptr && !node->isMidnode() && !node->isDropMidNode()) {
            out[written++] = node;
        }
    }
    return written;
}

int countLoopTessellationPoints(IMeshLoop* loop)
{
    if (loop == nullptr || !loop->isConnected()) {
        return 0;
    }
    int sum = 0;
    int numEdges = 0;
    for (IMeshEdge* edge : loopEdges(loop)) {
        if (edge != nullptr) {
            sum += edge->queryNumTessPoints();
            ++numEdges;
        }
    }
    // Same junction arithmetic as for nodes: four edges of 5 points give 16 when closed and 17
    // when open. The walk writes 16 in both cases, so an open loop leaves the last slot unused.
    int total = sum - numEdges;
    if (!loop->isClosed()) {
        total += 1;
    }
    return total;
}

namespace {

// The tessellation of one edge, read once per edge and reused for its points.
struct TessCache {
    IMeshEdge* edge = nullptr;
    std::vector<int> ids;
    std::vector<double> values;

    // Reloads only when the edge changes, which works because the walk finishes one edge before
    // the next. The kind of values is not part of the test, so a cache must serve either points or
    // curvature, never both; each getter makes its own.
    void load(IMeshEdge* e, int n, bool curvature)
    {
        if (e == edge) {
            return;
        }
        edge = e;
        ids.assign(static_cast<size_t>(n), -1);
        if (curvature) {
            // Entries the edge does not fill keep 1e30, just as ids keep -1 and coordinates 0 in
            // the other branch.
            values.assign(static_cast<size_t>(n), 1e30);
            e->getSurfCurvatureAtTessPoints(values.data());
        } else {
            values.assign(static_cast<size_t>(3 * n), 0.0);
            e->getTessPoints(ids.data(), values.data());
        }
    }
};

}  // namespace

int getLoopTessellationPoints(IMeshLoop* loop, double* points)
{
    if (loop == nullptr) {
        return 0;
    }
    TessCache cache;
    return walkTessellation(loop, [&](IMeshEdge* edge, int n, int i, int slot) {
        cache.load(edge, n, false);
        // Three doubles per point: slot 2 fills points[6] to points[8].
        std::copy_n(cache.values.data() + 3 * i, 3, points + 3 * slot);
    });
}

int getLoopTessellationPointsWithIds(IMeshLoop* loop, int* ids, double* points)
{
    if (loop == nullptr) {
        return 0;
    }
    TessCache cache;
    return walkTessellation(loop, [&](IMeshEdge* edge, int n, int i, int slot) {
        cache.load(edge, n, false);
        ids[slot] = cache.ids[static_cast<size_t>(i)];
        std::copy_n(cache.values.data() + 3 * i, 3, points + 3 * slot);
    });
}

int getLoopTessellationCurvature(IMeshLoop* loop, double* values)
{
    if (loop == nullptr) {
        return 0;
    }
    TessCache cache;
    return walkTessellation(loop, [&](IMeshEdge* edge, int n, int i, int slot) {
        cache.load(edge, n, true);
        values[slot] = cache.values[static_cast<size_t>(i)];
    });
}

int countLoopSubEdges(IMeshLoop* loop)
{
    if (loop == nullptr) {
        return 0;
    }
    int sum = 0;
    for (IMeshEdge* edge : loopEdges(loop)) {
        if (edge != nullptr) {
            // An edge that answers 1 stands for itself, matching the single entry getLoopSubEdges
            // writes for it.
            sum += edge->queryNumSubEdges();
        }
    }
    return sum;
}

int getLoopSubEdges(IMeshLoop* loop, IMeshEdge** out)
{
    if (loop == nullptr) {
        return 0;
    }
    try {
        std::vector<IMeshEdge*> edges;
        std::vector<int> senses;
        loopEdgesAndSenses(loop, edges, senses);
        int written = 0;
        std::vector<IMeshEdge*> chain;
        for (size_t i = 0; i < edges.size(); ++i) {
            IMeshEdge* edge = edges[i];
            if (edge == nullptr) {
                continue;
            }
            const int k = edge->queryNumSubEdges();
            if (k == 1) {
                out[written++] = edge;
                continue;
            }
            if (k < 1) {
                continue;
            }
            // The first vertex in loop direction is where the chain of pieces must start, which
            // puts the pieces of a reversed edge in loop order as well.
            IMeshVertex* a = edge->queryFirstVertex(senses[i]);
            IMeshVertex* b = edge->queryLastVertex(senses[i]);
            chain.assign(static_cast<size_t>(k), nullptr);
            const int m = std::clamp(CUtilMeshEdge::getSubEdgeChain(edge, a, chain.data()), 0, k);
            if (m == 0) {
                continue;
            }
            // When both ends are the same vertex, the start vertex cannot tell the two directions
            // apart, so a closed edge of negative sense is turned around explicitly.
            const bool closed = a != nullptr && b != nullptr && a->queryDisplayId() == b->queryDisplayId();
            if (closed && senses[i] < 0) {
                std::reverse(chain.begin(), chain.begin() + m);
            }
            std::copy_n(chain.begin(), m, out + written);
            written += m;
        }
        return written;
    } catch (...) {
        // Pieces may already have been written to out by then; the answer 0 tells the caller to
        // ignore them.
        return 0;
    }
}

int getLoopSubEdgeStartVertices(IMeshLoop* loop, IMeshVertex** out)
{
    const int k = countLoopSubEdges(loop);
    if (k <= 1) {
        return 0;
    }
    std::vector<IMeshEdge*> pieces(static_cast<size_t>(k), nullptr);
    const int n = std::clamp(getLoopSubEdges(loop, pieces.data()), 0, k);
    for (int i = 0; i < n; ++i) {
        IMeshEdge* piece = pieces[static_cast<size_t>(i)];
        // The index wraps, so the last piece is paired with the first. With n = 0 the loop does
        // not run and the modulo is never evaluated.
        IMeshEdge* next = pieces[static_cast<size_t>((i + 1) % n)];
        IMeshVertex* shared = findCommonVertexOfEdges(piece, next);
        if (shared == nullptr) {
            // Two neighbours without a common vertex end the walk; the i vertices before them are
            // written and valid.
            return i;
        }
        // The vertex shared with the next piece is where this piece ends, so its other vertex is
        // the start. For a piece from A to B, a next piece meeting it at B gives A, and one
        // meeting it at A gives B.
        IMeshVertex* start = piece->queryStartVertex();
        out[i] = (start != shared) ? start : piece->queryEndVertex();
    }
    return n;
}

int discretizeLoopWithCurveMesher(IMeshFace* face, IMeshLoop* loop, int count, double size, int* numPoints,
                                  std::vector<double>& points, std::vector<double>& uv)
{
    constexpr double kEps = 1.1920928955078125e-7;
    try {
        // Either a count of at least 1 or a usable size is needed; the size may be 0 when a count
        // is given.
        if ((count < 1 && size < kEps) || face == nullptr || loop == nullptr) {
            return 1;
        }
        ITriangleMap* map = face->getTriangleMap();
        if (map == nullptr) {
            return 1;
        }
        long long m = 0;
        if (count != 0) {
            m = static_cast<long long>(count) + 1;
        } else {
            // Rounds to the nearest whole number with an exact half going down: length 10 at size
            // 4 gives 2.5 and m = 2, length 10.4 gives 2.6 and m = 3.
            const double ratio = loop->queryLength() / size;
            m = static_cast<long long>(ratio);
            if (ratio - static_cast<double>(m) > 0.5) {
                ++m;
            }
        }
        // Only a first guess at the storage; the arrays grow below when needed and are not trimmed
        // afterwards, so numPoints, not their size, tells how much is filled.
        const size_t initial = (30 * m > 0) ? static_cast<size_t>(30 * m) : 30;
        points.assign(initial, 0.0);
        uv.assign(initial, 0.0);

        qorMeshToolFactory* factory = qorMeshToolFactory::getInstance();
        qorCurveFreeMesher* mesher = factory != nullptr ? factory->get1DMesher(0) : nullptr;
        if (mesher == nullptr) {
            return 0;
        }
        std::vector<IMeshEdge*> edges;
        std::vector<int> senses;
        loopEdgesAndSenses(loop, edges, senses);
        if (edges.empty()) {
            return 1;
        }
        // Every junction point is stored once: each edge after the first
        // starts on the slot of the previous edge's last point.
        size_t slot = 0;
        std::vector<double> edgePoints;
        for (size_t e = 0; e < edges.size(); ++e) {
            int n = 0;
            edgePoints.clear();
            const int rc = mesher->discretizeEdge(edges[e], count, size, &n, edgePoints);
            if (rc != 0) {
                return rc;
            }
            n = std::clamp(n, 0, static_cast<int>(edgePoints.size() / 3));
            if (n == 0) {
                continue;
            }
            // Steps back onto the previous edge's last point, which this edge's first point
            // overwrites. Two edges of 5 points therefore fill 9 slots.
            if (e > 0 && slot > 0) {
                --slot;
            }
            const size_t needed = 3 * (slot + static_cast<size_t>(n));
            if (points.size() < needed) {
                points.resize(needed, 0.0);
            }
            if (uv.size() < needed) {
                uv.resize(needed, 0.0);
            }
            for (int j = 0; j < n; ++j) {
                // The mesher's points are read backwards for an edge not of sense 1, so that they
                // follow the loop.
                const int from = (senses[e] == 1) ? j : n - 1 - j;
                double* point = points.data() + 3 * slot;
                std::copy_n(edgePoints.data() + 3 * from, 3, point);
                map->ProjectPointTo2D(point, uv.data() + 2 * slot, 0);
                ++slot;
            }
        }
        *numPoints = static_cast<int>(slot);
        return 0;
    } catch (...) {
        return 1;
    }
}

void reversePointerArray(int n, void** array)
{
    // n / 2 swaps suffice: with n = 5 two pairs are exchanged and the middle entry stays. For n of
    // 1 or less nothing happens.
    for (int i = 0; i < n / 2; ++i) {
        std::swap(array[i], array[n - 1 - i]);
    }
}

IMeshLoopFamily* queryFirstLoopFamily(IMeshFace* face)
{
    const int n = face ? face->queryNumLoopFamilies() : 0;
    if (n <= 0)
        return nullptr;
    std::vector<IMeshLoopFamily*> families(static_cast<size_t>(n), nullptr);
    // The reported number is clamped to the buffer's size, so front() is read only when at least
    // one family was delivered.
    const int got = std::clamp(face->getLoopFamilies(families.data()), 0, n);
    return got > 0 ? families.front() : nullptr;
}

std::vector<IMeshLoop*> collectFamilyLoops(IMeshLoopFamily* family)
{
    std::vector<IMeshLoop*> loops;
    const int n = family ? family->queryNumLoops() : 0;
    if (n <= 0)
        return loops;
    loops.assign(static_cast<size_t>(n), nullptr);
    // Shrinks to the number really delivered before the nulls are removed; the order of the
    // remaining loops is kept.
    loops.resize(static_cast<size_t>(std::clamp(family->getLoops(loops.data()), 0, n)));
    loops.erase(std::remove(loops.begin(), loops.end(), nullptr), loops.end());
    return loops;
}
