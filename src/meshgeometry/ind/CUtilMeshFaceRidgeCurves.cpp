// Ridge curves of a face as edges its mesh follows: the ridge-curve edges
// made from the face's ridge-curve definitions, the element size of a fillet
// face that carries such curves, and the closed node chains (node-loop
// segments) through which the meshed edges enter the planar generator.
#include <algorithm>
#include <climits>
#include <cmath>
#include <new>
#include <vector>

#include "AMeshSurface.h"
#include "CMeshGeomFactory.h"
#include "CMeshRidgeCurve.h"
#include "CUtilMeshFace.h"
#include "IFace.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "IMeshVertex.h"
#include "INode.h"
#include "PlanarDebugDisplay.h"
#include "SM_alloc.h"
#include "mutPolygonOrientation.h"
#include "qorDebugWrappers.h"
#include "qorFaceEntityLists.h"
#include "qorMeshFaceAdjacency.h"
#include "qorMeshToolFactory.h"
#include "qorNodeLocation.h"
#include "qorOptionCache.h"
#include "qorSubEdgeHelpers.h"
#include "qor_error.h"

namespace {

constexpr double kSmallValue = 1.1920928955078125e-7;  // 2^-23

// The ridge partners of a vertex: the vertices at the other ends of its
// ridge-curve edges (each end of a new ridge curve links the other; a closed
// curve links its vertex to itself).
int countRidgePartners(IMeshVertex* vertex) { return vertex != nullptr ? vertex->queryNumLinkedVertices() : 0; }

std::vector<IMeshVertex*> ridgePartners(IMeshVertex* vertex)
{
    std::vector<IMeshVertex*> partners(static_cast<size_t>(std::max(countRidgePartners(vertex), 0)), nullptr);
    if (!partners.empty())
        partners.resize(static_cast<size_t>(
            std::clamp(vertex->getLinkedVertices(partners.data()), 0, static_cast<int>(partners.size()))));
    return partners;
}

// Some edge from the vertex to one of its partners is still open.
bool hasOpenEdge(IMeshVertex* vertex, const MeshEdgeIdSet& open)
{
    for (IMeshVertex* partner : ridgePartners(vertex)) {
        IMeshEdge* edge = findEdgeBetweenVertices(vertex, partner);
        if (edge != nullptr && open.count(edge) != 0)
            return true;
    }
    return false;
}

// The last position of the node in nodes[0 .. count-1], -1 when absent.
int lastPositionOf(INode* node, int count, INode* const* nodes)
{
    for (int i = count - 1; i >= 0; --i)
        if (nodes[i] == node)
            return i;
    return -1;
}

// The face's ridge-curve definitions: point count per curve, then the ids
// and points of all curves in curve order, and the width pair (smallest,
// largest).
struct RidgeDefinitions {
    std::vector<int> counts;
    std::vector<int> ids;
    std::vector<double> xyz;
    double widths[2] = {0.0, 0.0};
};

RidgeDefinitions readRidgeDefinitions(IMeshFace* face, int numCurves)
{
    RidgeDefinitions defs;
    try {
        defs.counts.assign(static_cast<size_t>(numCurves), 0);
        face->getRidgeCurvePointCounts(defs.counts.data());
        size_t total = 0;
        for (int& count : defs.counts) {
            count = std::max(count, 0);
            total += static_cast<size_t>(count);
        }
        defs.ids.assign(std::max<size_t>(total, 1), 0);
        defs.xyz.assign(3 * std::max<size_t>(total, 1), 0.0);
    } catch (const std::bad_alloc&) {
        throw QOR_GENERAL_NOT_ENOUGH_MEMORY;
    }
    face->getRidgeCurveDefinition(defs.ids.data(), defs.xyz.data(), defs.widths);
    return defs;
}

// Removes ridge curves made by a failed call again: the face's map of their
// end points goes back to what it was (when it was read), and the curves are
// deleted.
void discardRidgeCurves(IMeshFace* face, const MeshFaceAddedEdgeMap* mapBefore, std::vector<IMeshEdge*>& made)
{
    if (mapBefore != nullptr) {
        try {
            face->setAddedEdgeMap(*mapBefore);
        } catch (...) {
        }
    }
    for (IMeshEdge* edge : made)
        delete edge;
    made.clear();
}

// The segment's chain, copied into a node array of its own.
void storeSegment(CUtilMeshFace::RidgeNodeLoopSegment& segment, const std::vector<INode*>& chain)
{
    if (segment.count <= 0)
        return;
    segment.nodes = static_cast<INode**>(SM_alloc(static_cast<size_t>(segment.count) * sizeof(INode*)));
    std::copy(chain.begin(), chain.begin() + segment.count, segment.nodes);
}

}  // namespace

// ---- ridge-curve edges

double CUtilMeshFace::polylineLength3D(int n, const double* xyz)
{
    if (n < 2 || xyz == nullptr)
        return 0.0;
    double length = 0.0;
    for (int i = 0; i + 1 < n; ++i) {
        const double* a = xyz + 3 * i;
        const double* b = a + 3;
        const double dx = b[0] - a[0], dy = b[1] - a[1], dz = b[2] - a[2];
        length += std::sqrt(dx * dx + dy * dy + dz * dz);
    }
    return length;
}

int CUtilMeshFace::createRidgeCurveEdges(IMeshFace* face)
{
    if (face == nullptr)
        return 0;
    std::vector<IMeshEdge*> made;
    MeshFaceAddedEdgeMap mapBefore;
    bool mapRead = false;
    try {
        if (face->queryNumRidgeCurves() > 0)
            return 0;
        const int numCurves = face->queryNumRidgeCurveDefs();
        if (numCurves <= 0)
            return 0;
        const int kind = face->queryFilletMeshKind();
        double size = 0.0;
        face->queryElementSize(&size);
        const RidgeDefinitions defs = readRidgeDefinitions(face, numCurves);

        // A fillet no wider than 2.4 target lengths has no room for the rows
        // a ridge curve asks for (a target counts when it is not negligible
        // against the face's element size).
        if (kind != 3) {
            const double target = qorOptionCache::getTargetMELForQuadMeshing();
            if (target > kSmallValue * size && defs.widths[1] <= 2.4 * target)
                return 1;
        }
        AMeshSurface* surface = dynamic_cast<AMeshSurface*>(face);
        if (surface == nullptr)
            return 1;
        mapBefore = face->getAddedEdgeMap();
        mapRead = true;

        made.reserve(static_cast<size_t>(numCurves));
        size_t first = 0;
        for (int i = 0; i < numCurves; ++i) {
            const int count = defs.counts[static_cast<size_t>(i)];
            const int* ids = defs.ids.data() + first;
            const double* xyz = defs.xyz.data() + 3 * first;
            first += static_cast<size_t>(count);
            if (polylineLength3D(count, xyz) <= size)
                continue;
            made.push_back(
                new CMeshRidgeCurve(i + 1, count, ids, reinterpret_cast<const double(*)[3]>(xyz), surface));
            made.back()->setFrozenDataLoaded(false);
        }
        if (!made.empty())
            face->addRidgeCurves(static_cast<int>(made.size()), made.data());
        return 0;
    } catch (...) {
        discardRidgeCurves(face, mapRead ? &mapBefore : nullptr, made);
        qorRethrowIfNotBuilt();
        return 1;
    }
}

void CUtilMeshFace::reduceFilletElementSize(IMeshFace* face)
{
    if (face == nullptr)
        return;
    if (qorMeshToolFactory* tools = qorMeshToolFactory::getInstance(); tools != nullptr && tools->getMeshingMode() != 3)
        return;
    const int numCurves = face->queryNumRidgeCurveDefs();
    if (numCurves <= 0 || face->querySizeScale() < 1.0 || face->queryNumInteriorHardPoints() > 0 || face->isBead())
        return;
    if (IFace* geometry = face->queryGeomFace(); geometry != nullptr && geometry->isCylindrical() != 0)
        return;
    if (face->isSeamFace() != 0 || face->hasMappedHoles() || hasScarEdges(face) || face->isAnnular() ||
        face->isCircular() || hasNodeSizeControl(face, nullptr, nullptr))
        return;

    double size = 0.0;
    face->queryElementSize(&size);
    const double target = face->queryMinElementSize();
    const RidgeDefinitions defs = readRidgeDefinitions(face, numCurves);
    const double narrowest = defs.widths[0];
    const double widest = defs.widths[1];
    // A target negligible against the element size is no target.
    if (!(target > kSmallValue * size) || narrowest <= target)
        return;
    const double reduced = 0.7 * size;
    face->setElementSize(widest > 1.2 * size && reduced > 1.2 * target ? reduced : 0.0);
}

// ---- node-loop segments

int CUtilMeshFace::buildRidgeCurveNodeLoopSegments(IMeshFace* face, int* numSegments, RidgeNodeLoopSegment* segments)
{
    if (face == nullptr)
        return 0;
    try {
        const int numEdges = face->queryNumRidgeCurves();
        if (numEdges <= 0)
            return 0;
        if (numSegments == nullptr || segments == nullptr)
            return 1;
        const std::vector<IMeshEdge*> edges = qorFaceLists::withoutNulls(qorFaceLists::ridgeCurves(face));
        std::vector<IMeshEdge*> remaining(edges);
        std::vector<IMeshVertex*> vertices(
            static_cast<size_t>(std::max(countVerticesOfEdges(static_cast<int>(edges.size()), edges.data()), 0)),
            nullptr);
        if (!vertices.empty())
            vertices.resize(static_cast<size_t>(std::clamp(
                queryVerticesOfEdges(static_cast<int>(edges.size()), edges.data(), vertices.data()), 0,
                static_cast<int>(vertices.size()))));

        // A segment walks each of its edges out and back, so twice the node
        // count of all edges bounds every segment.
        long long total = 0;
        for (IMeshEdge* edge : edges)
            total += std::max(edge->queryNumChainNodes(), 0);
        if (2 * total > INT_MAX)
            throw QOR_GENERAL_NOT_ENOUGH_MEMORY;
        const int capacity = static_cast<int>(2 * total);

        for (int i = 0; i < numEdges; ++i) {
            segments[i].count = 0;
            if (segments[i].nodes != nullptr)
                throw -2;
        }
        std::vector<INode*> chain(static_cast<size_t>(std::max(capacity, 1)), nullptr);
        int numRemaining = static_cast<int>(remaining.size());

        IMeshVertex* start = vertices.empty() ? nullptr : vertices.front();
        int k = 0;
        while (start != nullptr && !remaining.empty() && k < numEdges) {
            RidgeNodeLoopSegment& segment = segments[k];
            IMeshVertex* vertex = start;
            IMeshVertex* last = start;
            int code = 0;
            for (;;) {
                IMeshVertex* next = nullptr;
                last = vertex;
                code = extendRidgeCurveNodeLoopSegment(face, vertex, &next, &numRemaining, remaining, capacity,
                                                       &segment.count, chain.data());
                if (code != 0 || next == nullptr || next == vertex || remaining.empty())
                    break;
                vertex = next;
            }
            storeSegment(segment, chain);
            if (code != 0)
                throw code;
            ++k;
            if (remaining.empty())
                break;

            // The next network starts at an end of the remaining edge of
            // smallest id, the end with more partners (the start on a tie).
            IMeshEdge* edge = remaining.front();
            IMeshVertex* a = edge != nullptr ? edge->queryStartVertex() : nullptr;
            IMeshVertex* b = edge != nullptr ? edge->queryEndVertex() : nullptr;
            const int na = countRidgePartners(a);
            const int nb = countRidgePartners(b);
            if (na > 0 && na >= nb)
                start = a;
            else if (nb > 0 && nb > na)
                start = b;
            else
                start = nullptr;
            if (start == last)
                break;
        }
        *numSegments = k;
        return 0;
    } catch (...) {
        qorRethrowIfNotBuilt();
        return 1;
    }
}

int CUtilMeshFace::extendRidgeCurveNodeLoopSegment(IMeshFace* face, IMeshVertex* vertex, IMeshVertex** next,
                                                   int* numRemaining, std::vector<IMeshEdge*>& remaining,
                                                   int capacity, int* count, INode** nodes)
{
    try {
        if (next != nullptr)
            *next = nullptr;
        if (remaining.empty() || (numRemaining != nullptr && *numRemaining == 0))
            return 0;
        if (next == nullptr || count == nullptr || nodes == nullptr)
            return 1;
        MeshEdgeIdSet open(remaining.begin(), remaining.end());

        // A vertex without a node cannot be placed in the chain: the walk
        // ends there.
        INode* node = vertex != nullptr ? vertex->queryNode() : nullptr;
        if (node == nullptr)
            return 0;

        // The open edge to the partner with the fewest partners of its own
        // (the earlier partner on a tie).
        IMeshVertex* winner = nullptr;
        IMeshEdge* winnerEdge = nullptr;
        int fewest = 0;
        if (vertex->queryNumEdges() > 0) {
            for (IMeshVertex* partner : ridgePartners(vertex)) {
                IMeshEdge* edge = findEdgeBetweenVertices(vertex, partner);
                if (edge == nullptr || open.count(edge) == 0)
                    continue;
                const int partners = countRidgePartners(partner);
                if (winner == nullptr || partners < fewest) {
                    winner = partner;
                    winnerEdge = edge;
                    fewest = partners;
                }
            }
        }

        if (winner != nullptr) {
            *next = winner;
            open.erase(winnerEdge);
            std::vector<INode*> run(static_cast<size_t>(std::max(winnerEdge->queryNumChainNodes(), 0)), nullptr);
            if (!run.empty())
                run.resize(static_cast<size_t>(
                    std::clamp(winnerEdge->getNodeChain(run.data()), 0, static_cast<int>(run.size()))));
            // An edge without mesh nodes cannot be walked.
            if (run.empty())
                return 1;
            if (run.front() != node)
                std::reverse(run.begin(), run.end());

            // Splice the run out and back in place of the node's last
            // occurrence: nodes[0 .. p-1], m0 .. m(n-1), m(n-2) .. m0,
            // nodes[p+1 .. c0-1].
            const int c0 = *count;
            const int p = std::max(lastPositionOf(node, c0, nodes), 0);
            const int m = static_cast<int>(run.size());
            const int tail = std::max(c0 - p - 1, 0);
            const int newCount = p + 2 * m - 1 + tail;
            if (newCount > capacity)
                return 1;
            if (tail > 0)
                std::copy_backward(nodes + p + 1, nodes + c0, nodes + newCount);
            std::copy(run.begin(), run.end(), nodes + p);
            std::copy(run.rbegin() + 1, run.rend(), nodes + p + m);
            *count = newCount;

            remaining.assign(open.begin(), open.end());
            if (numRemaining != nullptr)
                *numRemaining = static_cast<int>(remaining.size());
        } else {
            *next = findRidgeCurveBranchVertex(remaining, *count, nodes, vertex);
        }
        displayRidgeCurveNodeLoopSegment(face, *count, nodes);
        return 0;
    } catch (...) {
        qorRethrowIfNotBuilt();
        int code = 0;
        return qorIntegerCodeOfCurrentException(code) && code != 0 ? code : 1;
    }
}

IMeshVertex* CUtilMeshFace::findRidgeCurveBranchVertex(std::vector<IMeshEdge*> remaining, int count, INode** nodes,
                                                       IMeshVertex* vertex)
{
    INode* node = vertex != nullptr ? vertex->queryNode() : nullptr;
    if (node == nullptr || nodes == nullptr)
        return nullptr;
    const int k = lastPositionOf(node, count, nodes);
    if (k < 0)
        return nullptr;
    const MeshEdgeIdSet open(remaining.begin(), remaining.end());
    // After the node's last occurrence the chain runs back towards its
    // start: the nearest vertex there with an open edge.
    for (int i = k; i < count; ++i) {
        IMeshVertex* candidate = getSoftPointVertexOfNode(nodes[i]);
        if (candidate != nullptr && hasOpenEdge(candidate, open))
            return candidate;
    }
    return nullptr;
}

bool CUtilMeshFace::hasRemainingRidgeCurve(IMeshVertex* vertex, std::vector<IMeshEdge*> remaining)
{
    if (vertex == nullptr)
        return false;
    return hasOpenEdge(vertex, MeshEdgeIdSet(remaining.begin(), remaining.end()));
}

int CUtilMeshFace::prepareNodeLoop2D(IMeshFace* face, int* count, INode** nodes, double* u, double* v, double* sizes)
{
    if (face == nullptr || count == nullptr || *count < 1 || nodes == nullptr || u == nullptr || v == nullptr ||
        sizes == nullptr)
        return 1;
    try {
        // The chain is a closed walk: its last node repeats the first.
        const int n = *count - 1;
        double size = 0.0;
        face->queryElementSize(&size);
        for (int i = 0; i < n; ++i) {
            u[i] = 0.0;
            v[i] = 0.0;
            if (nodes[i] != nullptr)
                get2dLocationUV(nodes[i], face, u[i], v[i]);
            sizes[i] = size;
        }
        // Clockwise loops are turned behind their first node.
        if (n > 1 && !mutIsPolygonCCW(n, u, v)) {
            std::reverse(nodes + 1, nodes + n);
            std::reverse(u + 1, u + n);
            std::reverse(v + 1, v + n);
        }
        *count = n;
        return 0;
    } catch (...) {
        qorRethrowIfNotBuilt();
        return 1;
    }
}

void CUtilMeshFace::displayRidgeCurveNodeLoopSegment(IMeshFace* face, int count, INode** nodes)
{
    qorDebugUpdateDisplay();
    // The contour is only drawn with the display on; the labels and (u,v)
    // are not worth gathering otherwise.
    if (face != nullptr && nodes != nullptr && count > 0 && qorDebugDisplayFlag()) {
        try {
            std::vector<int> labels(static_cast<size_t>(count), 0);
            std::vector<double> u(static_cast<size_t>(count), 0.0);
            std::vector<double> v(static_cast<size_t>(count), 0.0);
            for (int i = 0; i < count; ++i) {
                if (nodes[i] == nullptr)
                    continue;
                labels[static_cast<size_t>(i)] = nodes[i]->queryLabel();
                get2dLocationUV(nodes[i], face, u[static_cast<size_t>(i)], v[static_cast<size_t>(i)]);
            }
            int shown = 0;
            displayMeshContours2D(count, labels.data(), u.data(), v.data(), nullptr, &shown);
        } catch (...) {
            qorRethrowIfNotBuilt();
        }
    }
    qorDebugAsk("Continue displaying ridge curve nodeloop segment ?", 1);
}
