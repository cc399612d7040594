// The loop, super-edge and sweep-topology questions of the navigation
// functions.
#include "CFeWorkSpace.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "IMeshGeometry.h"
#include "IMeshLoop.h"
#include "IMeshVertex.h"
#include "INode.h"
#include "ISuperMeshEdge.h"
#include "qorMeshFaceAdjacency.h"
#include "qorMeshNavigationScratch.h"
#include "qorMeshToolFactory.h"

using namespace qorNavigation;

namespace {

// The edge that stands for the vertex when its loop is looked for: a
// virtual vertex's edge is the mesh edge its node lies on, any other
// vertex's its first edge.
IMeshEdge* edgeOfVertex(IMeshVertex* vertex)
{
    // The cast yields null when the node lies on geometry other than a mesh edge, so such a vertex
    // ends up without an edge, as does one without a node. Callers have to test the result.
    if (vertex->isVirtual()) {
        INode* node = vertex->queryNode();
        return node ? dynamic_cast<IMeshEdge*>(node->queryGeometry()) : nullptr;
    }
    const Scratch<IMeshEdge*> edges = edgesOfVertex(vertex);
    return edges.empty() ? nullptr : edges.front();
}

bool hasEdge(IMeshFace* face, IMeshEdge* edge)
{
    return contains(edgesOfFace(face), edge);
}

}  // namespace

// ---- Loops

IMeshLoop* findFaceLoopOfEdge(IMeshFace* face, IMeshEdge* edge)
{
    if (!face || !edge)
        return nullptr;
    // An edge that lies on several loops of the face is answered with the first of them in the
    // face's own loop order.
    for (IMeshLoop* loop : loopsOfFace(face))
        if (loop && contains(edgesOfLoop(loop), edge))
            return loop;
    return nullptr;
}

// Compares the end vertices of the loop edges by address. A virtual vertex in the middle of an
// edge is therefore not found here, while areVerticesOnSameLoop can place it through the edge
// under its node. A null loop needs no test because edgesOfLoop answers it with an empty list.
IMeshLoop* findFaceLoopOfVertex(IMeshFace* face, IMeshVertex* vertex)
{
    if (!face || !vertex)
        return nullptr;
    for (IMeshLoop* loop : loopsOfFace(face))
        for (IMeshEdge* edge : edgesOfLoop(loop))
            if (edge && (edge->queryStartVertex() == vertex || edge->queryEndVertex() == vertex))
                return loop;
    return nullptr;
}

// Reduces each vertex to one edge and compares the loops on which those two edges are found. On
// success loop receives 0 for an outer loop and 1 for any other; on every false answer it keeps
// the -1 set at the start.
bool areVerticesOnSameLoop(IMeshFace* face, IMeshVertex* a, IMeshVertex* b, int* loop)
{
    if (loop)
        *loop = -1;
    if (!face || !a || !b)
        return false;
    try {
        IMeshEdge* edgeA = edgeOfVertex(a);
        IMeshEdge* edgeB = edgeOfVertex(b);
        if (!edgeA || !edgeB)
            return false;
        IMeshLoop* loopA = findFaceLoopOfEdge(face, edgeA);
        IMeshLoop* loopB = findFaceLoopOfEdge(face, edgeB);
        // A missing loopB is caught by the comparison too, since loopA is known to be non-null by
        // then.
        if (!loopA || loopA != loopB)
            return false;
        // The outer flag is read just below, so the face is asked to settle its outer loops first.
        face->ensureOuterLoops();
        if (loop)
            *loop = loopA->isOuterLoop() ? 0 : 1;
        return true;
    } catch (qor_TeGeneralErrorType code) {
        // Running out of memory is answered like "not on the same loop"; any other code goes on to
        // the caller.
        if (code != QOR_GENERAL_NOT_ENOUGH_MEMORY)
            throw;
        return false;
    }
}

// Answers 1 when the edge runs reversed in its loop and 0 when it runs forward. An edge that is
// not found also gives 0, so a caller who must tell the two apart needs edgeCount, which is above
// zero just when a loop matched. The outputs describe the first matching loop.
int queryEdgeSenseInFace(IMeshFace* face, IMeshEdge* edge, bool* pairLoop, bool* innerLoop, int* edgeCount)
{
    if (pairLoop)
        *pairLoop = false;
    if (innerLoop)
        *innerLoop = false;
    if (edgeCount)
        *edgeCount = 0;
    if (!face || !edge)
        return 0;
    const int hostId = edge->queryAppId();
    Scratch<IMeshEdge*> edges;
    Scratch<int> senses;
    for (IMeshLoop* loop : loopsOfFace(face)) {
        if (!loop)
            continue;
        const int count = loop->queryNumEdges();
        if (count <= 0)
            continue;
        edges.assign(static_cast<size_t>(count), nullptr);
        senses.assign(static_cast<size_t>(count), 0);
        // The answered number is clamped to the buffer size because n bounds all the indexing
        // below.
        const int n = std::clamp(loop->getEdgesAndSenses(edges.data(), senses.data()), 0, count);
        const bool pair = loop->isEdgePairLoop();
        const bool outer = loop->isOuterLoop();
        int result = -1;
        // Ordinary loops and pair loops of at most two edges are matched by address, and the sense
        // of the matching entry decides. The other branch matches by application id instead.
        if (!pair || n <= 2) {
            for (int i = 0; i < n && result < 0; ++i)
                if (edges[static_cast<size_t>(i)] == edge)
                    result = senses[static_cast<size_t>(i)] < 0 ? 1 : 0;
        } else {
            // A loop that runs every edge twice: look at one run of it.
            int start = 0;
            // The window [start, stop) covers one run. For ids A B C C B A the first and last
            // agree, so the first half, 0 to 3, is used. For B C C B A A they differ: B returns at
            // m = 3, so start = 3 / 2 + 1 = 2 and stop = min(6, 3 + 2) = 5, which selects C B A.
            int stop = n / 2;
            IMeshEdge* first = edges.front();
            IMeshEdge* last = edges[static_cast<size_t>(n - 1)];
            if (first && last && first->queryAppId() != last->queryAppId()) {
                const int firstId = first->queryAppId();
                for (int m = 1; m < n; ++m) {
                    IMeshEdge* e = edges[static_cast<size_t>(m)];
                    if (e && e->queryAppId() == firstId) {
                        start = m / 2 + 1;
                        stop = std::min(n, n / 2 + start);
                        break;
                    }
                }
            }
            bool matched = false;
            bool reversed = false;
            // The sense belongs to the run as a whole: one negative sense anywhere in the window
            // makes a matched edge count as reversed.
            for (int i = start; i < stop; ++i) {
                IMeshEdge* e = edges[static_cast<size_t>(i)];
                if (e && e->queryAppId() == hostId)
                    matched = true;
                if (senses[static_cast<size_t>(i)] < 0)
                    reversed = true;
            }
            if (matched)
                result = reversed ? 1 : 0;
        }
        if (result >= 0) {
            if (edgeCount)
                *edgeCount = n;
            if (pairLoop)
                *pairLoop = pair;
            if (innerLoop)
                *innerLoop = !outer;
            return result;
        }
    }
    return 0;
}

// With edges given, writes the edges of all loops one after another and stores running totals in
// counts. Loops of 4 and 3 edges give counts 4 and 7, so loop i ends before counts[i] and starts
// where the previous one ended. The caller must provide room for the edges of all loops.
int queryLoopEdgeCounts(IMeshFace* face, int* loopCount, int* counts, IMeshEdge** edges)
{
    const Scratch<IMeshLoop*> loops = loopsOfFace(face);
    if (loopCount)
        *loopCount = static_cast<int>(loops.size());
    int written = 0;
    for (size_t i = 0; i < loops.size(); ++i) {
        // A negative answer is taken as zero so that the write position cannot move back over
        // earlier loops.
        if (loops[i] && edges)
            written += std::max(0, loops[i]->getEdges(edges + written));
        if (counts)
            counts[i] = written;
    }
    return 0;
}

// Both edges must belong to the same virtual face; the first such face in the order of
// getVirtualFaces is answered.
IMeshFace* findVirtualFaceWithEdges(IMeshFace* face, IMeshEdge* a, IMeshEdge* b)
{
    const int n = face ? face->queryNumVirtualFaces() : 0;
    if (n <= 0)
        return nullptr;
    Scratch<IMeshFace*> virtualFaces(static_cast<size_t>(n), nullptr);
    virtualFaces.resize(static_cast<size_t>(std::clamp(face->getVirtualFaces(virtualFaces.data()), 0, n)));
    for (IMeshFace* candidate : virtualFaces) {
        if (!candidate)
            continue;
        const Scratch<IMeshEdge*> edges = edgesOfFace(candidate);
        if (contains(edges, a) && contains(edges, b))
            return candidate;
    }
    return nullptr;
}

// ---- Super edges

ISuperMeshEdge* findSuperEdgeByEndVertices(IMeshVertex* a, IMeshVertex* b)
{
    if (!CFeWorkSpace::hasInstance())
        return nullptr;
    const CFeWorkSpace* workspace = CFeWorkSpace::getInstance();
    const int n = workspace->querySuperMeshEdgeCount();
    if (n <= 0)
        return nullptr;
    // The list starts out filled with nulls, so entries the workspace leaves unwritten are skipped
    // by the null test in the loop.
    Scratch<ISuperMeshEdge*> superEdges(static_cast<size_t>(n), nullptr);
    workspace->queryAllSuperMeshEdges(superEdges.data());
    for (ISuperMeshEdge* superEdge : superEdges) {
        if (!superEdge)
            continue;
        IMeshVertex* start = superEdge->queryStartVertex();
        IMeshVertex* end = superEdge->queryEndVertex();
        // The direction of the super edge does not matter: a and b may be its ends in either
        // order.
        if ((start == a && end == b) || (start == b && end == a))
            return superEdge;
    }
    return nullptr;
}

// ---- Sweep topology

bool isSweepDirectionEdge(IMeshEdge* edge)
{
    if (!edge)
        return false;
    if (edge->isRepairEdge())
        return true;
    IMeshVertex* start = edge->queryStartVertex();
    IMeshVertex* end = edge->queryEndVertex();
    if (!start || !end || start == end)
        return false;
    // The count sizes the buffer before the query fills it, and the second call trims the list to
    // what was really delivered. Negative answers become empty lists.
    Scratch<IMeshFace*> atStart(static_cast<size_t>(std::max(0, countFacesAroundVertex(start))), nullptr);
    atStart.resize(static_cast<size_t>(std::max(0, queryFacesAroundVertex(start, atStart.data()))));
    Scratch<IMeshFace*> atEnd(static_cast<size_t>(std::max(0, countFacesAroundVertex(end))), nullptr);
    atEnd.resize(static_cast<size_t>(std::max(0, queryFacesAroundVertex(end, atEnd.data()))));
    bool source = false;
    bool target = false;
    // A face flagged both ways counts as source at the start vertex and as target at the end
    // vertex, which is why the two loops test the flags in opposite order.
    for (IMeshFace* face : atStart) {
        if (face->isSweepSource())
            source = true;
        else if (face->isSweepTarget())
            target = true;
    }
    for (IMeshFace* face : atEnd) {
        if (face->isSweepTarget())
            target = true;
        else if (face->isSweepSource())
            source = true;
    }
    // Flags from both ends are pooled. A source face at one end and a target face at the other
    // give true; source faces alone give false if the end vertex has faces. With no faces at the
    // start vertex, a source face at the end is enough, and an edge without faces at either end
    // also passes.
    if (!atStart.empty())
        return source && (target || atEnd.empty());
    return source || atEnd.empty();
}

// Collects source and target flags over the neighbours across all edges of the face. The two kinds
// may come from different edges, and a face that touches just one kind, or neither, still counts
// as detached.
bool isDetachedWallFace(IMeshFace* face)
{
    qorMeshToolFactory* tools = qorMeshToolFactory::getInstance();
    if (!tools || tools->getMeshingMode() != 5 || !face || face->queryWallState() == 0)
        return false;
    const Scratch<IMeshEdge*> edges = edgesOfFace(face);
    if (edges.empty())
        return false;
    bool source = false;
    bool target = false;
    for (IMeshEdge* edge : edges) {
        for (IMeshFace* other : facesOfEdge(edge)) {
            if (!other)
                continue;
            if (other->isSweepSource())
                source = true;
            else if (other->isSweepTarget())
                target = true;
        }
        if (source && target)
            return false;
    }
    return true;
}

// The closed edge is handed out through edge on success; on a false answer edge is null, so an old
// value cannot survive the call.
bool isVertexOfSingleClosedEdge(IMeshVertex* vertex, IMeshEdge** edge)
{
    if (edge)
        *edge = nullptr;
    if (!vertex)
        return false;
    const Scratch<IMeshEdge*> edges = edgesOfVertex(vertex);
    if (edges.size() != 1 || !edges.front() || !edges.front()->isClosed())
        return false;
    if (edge)
        *edge = edges.front();
    return true;
}
