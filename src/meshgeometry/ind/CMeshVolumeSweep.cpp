// The sweep description of a mesh volume: its source and target faces, the
// edges and vertices of each side, the chains around the source side, the
// linking edges and wall faces between the sides, and the number of layers
// a sweep through the volume needs.  Only the two face lists, the linking
// edges and the layer count are kept; everything else is derived on request.
#include "CMeshVolume.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <new>
#include <set>
#include <unordered_map>
#include <vector>

#include "CUtilMeshFace.h"
#include "qor_error.h"
#include "IEdge.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "IMeshLoop.h"
#include "IMeshVertex.h"
#include "qorErrorReport.h"
#include "qorMeshFaceAdjacency.h"

namespace {

constexpr int kSurfaceKind = 1;
constexpr int kEdgeKind = 3;
constexpr int kSharedEdgeCode = 191;
constexpr int kOverconstrainedWallsCode = 213;
constexpr int kMaxWallHardPoints = 1000;

// Edges compared by their own id: one entry per id.
struct EdgeById {
    bool operator()(const IMeshEdge* a, const IMeshEdge* b) const { return a->queryId() < b->queryId(); }
};
using EdgeSet = std::set<IMeshEdge*, EdgeById>;

std::vector<IMeshEdge*> edgesOfFace(IMeshFace* face)
{
    std::vector<IMeshEdge*> edges;
    if (!face)
        return edges;
    const int count = face->queryNumEdges();
    if (count <= 0)
        return edges;
    edges.assign(static_cast<size_t>(count), nullptr);
    edges.resize(static_cast<size_t>(std::clamp(face->getEdges(edges.data()), 0, count)));
    edges.erase(std::remove(edges.begin(), edges.end(), nullptr), edges.end());
    return edges;
}

int copyOut(const std::vector<IMeshEdge*>& edges, IMeshEdge** out)
{
    if (out)
        std::copy(edges.begin(), edges.end(), out);
    return static_cast<int>(edges.size());
}

// The edges of a side: one face's edges in face order, or the distinct
// edges of several faces by id.
std::vector<IMeshEdge*> sideEdges(const std::vector<IMeshFace*>& faces)
{
    if (faces.empty())
        return {};
    if (faces.size() == 1)
        return edgesOfFace(faces.front());
    return collectEdgesOfFaces(faces);
}

bool isSlaveSharingOrCopyingNodes(IMeshEdge* edge) { return edge->isNodeSharingSlave() || edge->isNodeCopySlave(); }

// The edges inside a side, with repeats: a master edge at every
// occurrence, a node-sharing or node-copy slave never, any other edge at
// each occurrence after its first.
std::vector<IMeshEdge*> sideInteriorEdges(const std::vector<IMeshFace*>& faces)
{
    std::vector<IMeshEdge*> interior;
    EdgeSet seen;
    for (IMeshFace* face : faces)
        for (IMeshEdge* edge : edgesOfFace(face)) {
            if (edge->hasSlaveEdge()) {
                interior.push_back(edge);
                continue;
            }
            if (isSlaveSharingOrCopyingNodes(edge))
                continue;
            if (!seen.insert(edge).second)
                interior.push_back(edge);
        }
    return interior;
}

// The boundary of a side: one face's edges, or the distinct edges of
// several faces less their interior edges.
std::vector<IMeshEdge*> sideBoundaryEdges(const std::vector<IMeshFace*>& faces)
{
    if (faces.empty())
        return {};
    if (faces.size() == 1)
        return edgesOfFace(faces.front());
    std::vector<IMeshEdge*> distinct = collectEdgesOfFaces(faces);
    std::vector<IMeshEdge*> interior = sideInteriorEdges(faces);
    // Addresses serve the lookup only: the boundary keeps the faces' edge
    // order, so it is the same from one run to the next.
    std::sort(interior.begin(), interior.end(), std::less<IMeshEdge*>());
    std::vector<IMeshEdge*> boundary;
    boundary.reserve(distinct.size());
    for (IMeshEdge* edge : distinct)
        if (!std::binary_search(interior.begin(), interior.end(), edge, std::less<IMeshEdge*>()))
            boundary.push_back(edge);
    return boundary;
}

int sideNumInteriorEdges(const std::vector<IMeshFace*>& faces)
{
    if (faces.empty())
        return 0;
    if (faces.size() == 1 && !CUtilMeshFace::hasScarEdges(faces.front()))
        return 0;
    return static_cast<int>(sideInteriorEdges(faces).size());
}

// The node count of the edge, or of its master edge when it has one, less 1.
int segmentsOf(IMeshEdge* edge)
{
    IMeshEdge* counted = edge;
    if (edge->hasMasterEdge())
        if (IMeshEdge* master = edge->queryMasterEdge())
            counted = master;
    return counted->queryNumNodes() - 1;
}

IMeshEdge* masterOrSelf(IMeshEdge* edge)
{
    if (edge && edge->hasMasterEdge())
        if (IMeshEdge* master = edge->queryMasterEdge())
            return master;
    return edge;
}

int roundHalfUp(double x) { return static_cast<int>(std::floor(x + 0.5)); }

// Orders boundary edges into chains: each chain grows at either open end
// with the first unplaced edge (in the given order) that touches one, and
// is closed once its two open ends meet.  Vertex lookups keep this linear.
void chainEdges(const std::vector<IMeshEdge*>& edges, int* numChains, int* chainEnds, IMeshEdge** out)
{
    const size_t n = edges.size();
    std::vector<IMeshVertex*> start(n), end(n);
    std::unordered_map<IMeshVertex*, std::vector<size_t>> atVertex;
    atVertex.reserve(2 * n);
    for (size_t i = 0; i < n; ++i) {
        start[i] = edges[i]->queryStartVertex();
        end[i] = edges[i]->queryEndVertex();
        atVertex[start[i]].push_back(i);
        if (end[i] != start[i])
            atVertex[end[i]].push_back(i);
    }
    std::vector<char> placed(n, 0);
    // The first unplaced edge at a vertex: the lists hold indices in order,
    // and a cursor per vertex skips placed ones.
    std::unordered_map<IMeshVertex*, size_t> cursor;
    cursor.reserve(2 * n);
    auto firstUnplacedAt = [&](IMeshVertex* vertex) -> size_t {
        auto it = atVertex.find(vertex);
        if (it == atVertex.end())
            return n;
        size_t& c = cursor[vertex];
        while (c < it->second.size() && placed[it->second[c]])
            ++c;
        return c < it->second.size() ? it->second[c] : n;
    };

    int chains = 0;
    int written = 0;
    size_t next = 0;
    while (true) {
        while (next < n && placed[next])
            ++next;
        if (next == n)
            break;
        placed[next] = 1;
        out[written++] = edges[next];
        IMeshVertex* a = start[next];
        IMeshVertex* b = end[next];
        while (a != b) {
            const size_t atA = firstUnplacedAt(a);
            const size_t atB = firstUnplacedAt(b);
            const size_t pick = std::min(atA, atB);
            if (pick == n)
                break;
            placed[pick] = 1;
            out[written++] = edges[pick];
            IMeshVertex*& open = pick == atA ? a : b;
            open = start[pick] == open ? end[pick] : start[pick];
        }
        chainEnds[chains++] = written;
    }
    *numChains = chains;
}

}  // namespace

// ---- the two sides

void CMeshVolume::addSourceFace(IMeshFace* face)
{
    if (!face)
        return;
    m_zSourceFaces.push_back(face);
    // By face id, as the targets: an order by address would change the sweep
    // (which source is meshed and mapped first) from one run to the next.
    std::stable_sort(m_zSourceFaces.begin(), m_zSourceFaces.end(),
                     [](const IMeshFace* a, const IMeshFace* b) { return a->queryId() < b->queryId(); });
}

void CMeshVolume::addTargetFace(IMeshFace* face)
{
    if (!face)
        return;
    m_zTargetFaces.push_back(face);
    std::stable_sort(m_zTargetFaces.begin(), m_zTargetFaces.end(),
                     [](const IMeshFace* a, const IMeshFace* b) { return a->queryId() < b->queryId(); });
}

int CMeshVolume::getSourceFaces(IMeshFace** out) const
{
    if (out)
        std::copy(m_zSourceFaces.begin(), m_zSourceFaces.end(), out);
    return static_cast<int>(m_zSourceFaces.size());
}

bool CMeshVolume::isSourceFace(IMeshFace* face)
{
    // The sources are kept by face id, so they are looked up by id.
    if (!face)
        return false;
    auto range = std::equal_range(m_zSourceFaces.begin(), m_zSourceFaces.end(), face,
                                  [](const IMeshFace* a, const IMeshFace* b) { return a->queryId() < b->queryId(); });
    return std::find(range.first, range.second, face) != range.second;
}

int CMeshVolume::getTargetFaces(IMeshFace** out)
{
    if (out)
        std::copy(m_zTargetFaces.begin(), m_zTargetFaces.end(), out);
    return static_cast<int>(m_zTargetFaces.size());
}

bool CMeshVolume::isTargetFace(IMeshFace* face)
{
    if (!face)
        return false;
    auto range = std::equal_range(m_zTargetFaces.begin(), m_zTargetFaces.end(), face,
                                  [](const IMeshFace* a, const IMeshFace* b) { return a->queryId() < b->queryId(); });
    return std::find(range.first, range.second, face) != range.second;
}

IMeshFace* CMeshVolume::queryTargetFace() { return m_zTargetFaces.empty() ? nullptr : m_zTargetFaces.front(); }

// ---- edges of the source side

int CMeshVolume::queryNumSourceEdges() { return static_cast<int>(sideEdges(m_zSourceFaces).size()); }

int CMeshVolume::getSourceEdges(IMeshEdge** out) { return copyOut(sideEdges(m_zSourceFaces), out); }

int CMeshVolume::queryNumSourceInteriorEdges() { return sideNumInteriorEdges(m_zSourceFaces); }

int CMeshVolume::getSourceInteriorEdges(IMeshEdge** out) { return copyOut(sideInteriorEdges(m_zSourceFaces), out); }

// The count is that of the list getSourceBoundaryEdges writes, so that it
// sizes the caller's array even when an edge is listed inside twice.
int CMeshVolume::queryNumSourceBoundaryEdges() { return static_cast<int>(sideBoundaryEdges(m_zSourceFaces).size()); }

int CMeshVolume::getSourceBoundaryEdges(IMeshEdge** out) { return copyOut(sideBoundaryEdges(m_zSourceFaces), out); }

int CMeshVolume::queryNumSourceVertices() { return getSourceVertices(nullptr); }

int CMeshVolume::getSourceVertices(IMeshVertex** out)
{
    if (m_zSourceFaces.empty())
        return 0;
    if (m_zSourceFaces.size() == 1)
        return out ? queryVerticesOfFace(m_zSourceFaces.front(), out) : countVerticesOfFace(m_zSourceFaces.front());
    const std::vector<IMeshEdge*> boundary = sideBoundaryEdges(m_zSourceFaces);
    return queryVerticesOfEdges(static_cast<int>(boundary.size()), boundary.data(), out);
}

int CMeshVolume::getSourceBoundaryLoops(int* numChains, int* chainEnds, IMeshEdge** edges)
{
    *numChains = 0;
    if (m_zSourceFaces.empty())
        return 0;
    if (m_zSourceFaces.size() == 1)
        return queryLoopEdgeCounts(m_zSourceFaces.front(), numChains, chainEnds, edges);
    std::vector<IMeshEdge*> boundary = sideBoundaryEdges(m_zSourceFaces);
    boundary.erase(std::remove_if(boundary.begin(), boundary.end(), isSlaveSharingOrCopyingNodes), boundary.end());
    chainEdges(boundary, numChains, chainEnds, edges);
    return 0;
}

bool CMeshVolume::doSourceAndTargetShareAnEdge()
{
    const std::vector<IMeshEdge*> boundary = sideBoundaryEdges(m_zSourceFaces);
    IMeshFace* target = queryTargetFace();
    if (boundary.empty() || !target)
        return false;
    const EdgeSet sourceBoundary(boundary.begin(), boundary.end());
    bool shared = false;
    for (IMeshEdge* edge : edgesOfFace(target))
        if (sourceBoundary.count(edge) > 0) {
            REPORT_FATAL_ERROR("CMeshVolume::doSourceAndTargetShareAnEdge", kSharedEdgeCode, edge->queryAppId(),
                               kEdgeKind);
            shared = true;
        }
    return shared;
}

// ---- edges of the target side

int CMeshVolume::queryNumTargetEdges() { return static_cast<int>(sideEdges(m_zTargetFaces).size()); }

int CMeshVolume::getTargetEdges(IMeshEdge** out) { return copyOut(sideEdges(m_zTargetFaces), out); }

int CMeshVolume::queryNumTargetInteriorEdges() { return sideNumInteriorEdges(m_zTargetFaces); }

int CMeshVolume::getTargetInteriorEdges(IMeshEdge** out) { return copyOut(sideInteriorEdges(m_zTargetFaces), out); }

int CMeshVolume::queryNumTargetBoundaryEdges() { return static_cast<int>(sideBoundaryEdges(m_zTargetFaces).size()); }

int CMeshVolume::getTargetBoundaryEdges(IMeshEdge** out) { return copyOut(sideBoundaryEdges(m_zTargetFaces), out); }

// ---- linking edges and wall faces

int CMeshVolume::queryNumLinkingEdges()
{
    if (m_zLinkingEdges.empty())
        computeLinkingEdges();
    return static_cast<int>(m_zLinkingEdges.size());
}

int CMeshVolume::getLinkingEdges(IMeshEdge** out) { return copyOut(m_zLinkingEdges, out); }

int CMeshVolume::computeLinkingEdges()
{
    m_zLinkingEdges.clear();
    const std::vector<IMeshEdge*> source = sideEdges(m_zSourceFaces);
    const std::vector<IMeshEdge*> target = sideEdges(m_zTargetFaces);
    if (source.empty() || target.empty())
        return 1;
    EdgeSet sides(source.begin(), source.end());
    sides.insert(target.begin(), target.end());
    for (IMeshEdge* edge : collectEdgesOfVolume(this))
        if (edge && sides.count(edge) == 0 && !edge->hasMasterEdge())
            m_zLinkingEdges.push_back(edge);
    return 0;
}

int CMeshVolume::queryNumWallFaces() { return getWallFaces(nullptr); }

int CMeshVolume::getWallFaces(IMeshFace** out)
{
    int n = 0;
    for (IMeshFace* face : getFaceVector())
        if (face && !isSourceFace(face) && !isTargetFace(face)) {
            if (out)
                out[n] = face;
            ++n;
        }
    return n;
}

bool CMeshVolume::hasWallFaceBetweenSourceAndTarget()
{
    if (!queryTargetFace() || queryNumFaces() <= 0)
        return false;
    std::vector<IMeshFace*> walls(static_cast<size_t>(queryNumWallFaces()));
    walls.resize(static_cast<size_t>(getWallFaces(walls.data())));
    std::vector<IMeshFace*> adjacent;
    for (IMeshFace* wall : walls) {
        adjacent.assign(static_cast<size_t>(countAdjacentFaces(wall)), nullptr);
        adjacent.resize(static_cast<size_t>(queryAdjacentFaces(wall, adjacent.data())));
        bool touchesSource = false;
        bool touchesTarget = false;
        for (IMeshFace* face : adjacent) {
            touchesSource = touchesSource || isSourceFace(face);
            touchesTarget = touchesTarget || isTargetFace(face);
        }
        if (touchesSource && touchesTarget)
            return true;
    }
    return false;
}

// ---- the number of layers

int CMeshVolume::computeNumLayersFromFrozenWalls()
{
    try {
        return numLayersFromFrozenWalls();
    } catch (int) {
        return 0;
    } catch (qor_TeGeneralErrorType) {
        return 0;
    } catch (const std::bad_alloc&) {
        return 0;
    }
}

// The common layer count of the frozen wall faces (see
// computeNumLayersFromFrozenWalls); failures pass through.
int CMeshVolume::numLayersFromFrozenWalls()
{
    const std::vector<IMeshEdge*> sourceList = sideEdges(m_zSourceFaces);
    IMeshFace* target = queryTargetFace();
    if (sourceList.empty() || !target)
        return 0;
    const std::vector<IMeshEdge*> targetList = edgesOfFace(target);
    const EdgeSet source(sourceList.begin(), sourceList.end());
    const EdgeSet targetEdges(targetList.begin(), targetList.end());
    std::vector<IMeshFace*> walls(static_cast<size_t>(queryNumWallFaces()));
    walls.resize(static_cast<size_t>(getWallFaces(walls.data())));

    int result = 0;
    bool found = false;
    size_t frozen = 0;
    for (IMeshFace* wall : walls) {
        if (!wall->isFrozen())
            continue;
        ++frozen;
        const std::vector<IMeshEdge*> edges = edgesOfFace(wall);
        if (edges.size() < 4)
            continue;
        // Sums of segments over the source, target and the two side groups;
        // the side group switches at the first source and the first target
        // edge met.
        int sourceSum = 0, targetSum = 0, sideSum[2] = {0, 0};
        int side = 0;
        bool metSource = false, metTarget = false;
        for (IMeshEdge* edge : edges) {
            if (source.count(edge) > 0) {
                if (!metSource) {
                    metSource = true;
                    side = 1 - side;
                }
                sourceSum += segmentsOf(edge);
            } else if (targetEdges.count(edge) > 0) {
                if (!metTarget) {
                    metTarget = true;
                    side = 1 - side;
                }
                targetSum += segmentsOf(edge);
            } else {
                sideSum[side] += segmentsOf(edge);
            }
        }
        if (!metSource || !metTarget)
            continue;
        if (sourceSum != targetSum || sideSum[0] != sideSum[1] || (found && sideSum[0] != result)) {
            result = 0;
            break;
        }
        result = sideSum[0];
        found = true;
    }

    if (!walls.empty() && frozen == walls.size()) {
        int s = 0;
        for (IMeshEdge* edge : sourceList)
            s += edge->queryNumNodes() - 1;
        int t = 0;
        for (IMeshEdge* edge : targetList)
            t += edge->queryNumNodes() - 1;
        if (s == t && s != 0) {
            int total = 0;
            for (IMeshFace* wall : walls)
                total += wall->queryNumFrozenElements();
            if (total % s == 0)
                result = total / s;
        }
    }
    return result;
}

int CMeshVolume::computeNumLayers()
{
    const int fromWalls = computeNumLayersFromFrozenWalls();
    if (fromWalls > 0)
        return fromWalls;
    try {
        std::vector<IMeshEdge*> linking(static_cast<size_t>(queryNumLinkingEdges()));
        linking.resize(static_cast<size_t>(getLinkingEdges(linking.data())));

        int maxHardPoints = 0;  // A
        int maxIntervals = 0;   // B
        int fixed = 0;          // F
        int withIntervals = 0;  // M
        int numFree = 0;        // N
        double longest = 0.0;
        double totalLength = 0.0;
        double totalSize = 0.0;  // W
        EdgeSet linkingSet;
        for (IMeshEdge* edge : linking) {
            const int h = edge->queryNumHostHardPoints();
            const int m = edge->queryIntervals();
            maxHardPoints = std::max(maxHardPoints, h);
            maxIntervals = std::max(maxIntervals, m);
            linkingSet.insert(edge);
            const bool frozen = edge->isFrozen();
            if (frozen) {
                int count = edge->queryNumNodes() - 1;
                edge->setFixedIntervals(&count);
            }
            if (frozen || edge->isFrozenDataLoaded()) {
                int k = edge->queryNumElements();
                if (k == 0)
                    k = edge->queryNumNodes() - 1;
                if (fixed == 0)
                    fixed = k;
                else if (fixed > 0 && k != fixed)
                    return 0;
                continue;
            }
            if (m > 0) {
                ++withIntervals;
                continue;
            }
            if (h > 0 || edge->hasMasterEdge())
                continue;
            edge->computeGradedIntervals();
            IEdge* geom = edge->queryGeomEdge();
            const double length = geom ? geom->queryLength() : 0.0;
            double size = 0.0;
            edge->queryFallbackSize(&size);
            ++numFree;
            longest = std::max(longest, length);
            totalLength += length;
            if (size > 0.0)
                totalSize += size;
        }

        const int A = maxHardPoints;
        const int B = maxIntervals;
        int K = 0;
        if (fixed > 0) {
            if (A < fixed)
                K = B <= fixed ? fixed : std::max(B, A + 1);
            else if (A == fixed)
                K = std::max(B, A + 1);
            else if (B <= fixed || B == A + 1)
                K = std::max(B, A + 1);
            else
                return 0;
        } else if (fixed == 0) {
            if (totalSize != 0.0)
                K = std::max({withIntervals, A, roundHalfUp(numFree * longest / totalSize),
                              roundHalfUp(totalLength / totalSize)});
            if (A >= K || B > K)
                K = std::max(B, A + 1);
        } else {
            K = std::max(B, A + 1);
        }

        // Hard points inside wall faces: a face with more than K of them
        // needs a grid of sweep by cap runs that holds exactly that many.
        std::vector<IMeshFace*> walls(static_cast<size_t>(queryNumWallFaces()));
        walls.resize(static_cast<size_t>(getWallFaces(walls.data())));
        std::vector<int> wallHardPoints(walls.size(), 0);
        int totalHardPoints = 0;
        for (size_t w = 0; w < walls.size(); ++w) {
            IMeshFace* wall = walls[w];
            const int g = wall->queryNumInteriorHardPoints();
            wallHardPoints[w] = g;
            if (g > 0)
                totalHardPoints += g;
            if (K >= g || wall->queryNumLoops() > 1)
                continue;
            std::vector<IMeshEdge*> edges;
            std::vector<IMeshLoop*> loops(static_cast<size_t>(wall->queryNumLoops()));
            loops.resize(static_cast<size_t>(wall->getLoops(loops.data())));
            if (!loops.empty() && loops.front()) {
                edges.assign(static_cast<size_t>(loops.front()->queryNumEdges()), nullptr);
                edges.resize(static_cast<size_t>(loops.front()->getEdges(edges.data())));
            }
            for (IMeshEdge*& edge : edges)
                edge = masterOrSelf(edge);
            edges.erase(std::remove(edges.begin(), edges.end(), nullptr), edges.end());
            int P = 0;
            int Q = 0;
            if (!edges.empty()) {
                // From the first edge: skip its run, then one run of the
                // other kind and one run of the first kind.
                const bool firstLinking = linkingSet.count(edges.front()) > 0;
                size_t i = 1;
                while (i < edges.size() && (linkingSet.count(edges[i]) > 0) == firstLinking)
                    ++i;
                int& otherRun = firstLinking ? Q : P;
                while (i < edges.size() && (linkingSet.count(edges[i]) > 0) != firstLinking)
                    otherRun += edges[i++]->queryNumHostHardPoints();
                int& sameRun = firstLinking ? P : Q;
                while (i < edges.size() && (linkingSet.count(edges[i]) > 0) == firstLinking)
                    sameRun += edges[i++]->queryNumHostHardPoints();
            }
            if (g != P * Q)
                K = std::max(K, g + 1);
        }

        if (totalHardPoints > kMaxWallHardPoints) {
            for (size_t w = 0; w < walls.size(); ++w)
                if (wallHardPoints[w] > 0)
                    REPORT_FATAL_ERROR("CMeshVolume::computeNumLayers", kOverconstrainedWallsCode,
                                       walls[w]->queryAppId(), kSurfaceKind);
            setVolumeStatus(kOverconstrainedWallsCode);
        }
        return K;
    } catch (int) {
        return 0;
    } catch (qor_TeGeneralErrorType) {
        return 0;
    } catch (const std::bad_alloc&) {
        return 0;
    }
}
