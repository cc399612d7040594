/*
 * Answers questions about a mesh loop: its shape in the parameter plane, the order and state of
 * its edges, the faces around it and its element count. Local helpers copy the loop's edges,
 * tessellation points and surrounding faces into fresh containers for the tests to work on.
 * isLoopClusterElongated() and findLoopRightAngleCorners() use the loop's cluster points instead;
 * when there are none they build them on the face, and ClusterGuard empties them again on leaving.
 * A null loop gets a fixed answer throughout.
 */
#include "qorLoopTests.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "CBoxCorner.h"
#include "CUtilMeshEdge.h"
#include "CUtilMeshFace.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "IMeshLoop.h"
#include "IMeshVertex.h"
#include "ITriangleMap.h"
#include "mutAngles.h"
#include "mutBoxesAxes.h"
#include "mutPolygonOrientation.h"
#include "qorFaceLoopPointClusters.h"
#include "qorLoopTraversal.h"
#include "qorMeshFaceAdjacency.h"
#include "qor_error.h"

namespace {

constexpr double kEps23 = 1.1920928955078125e-7;
constexpr double kEps52 = 2.220446049250313e-16;

// Needs a real loop. The list is cut to the number of edges getEdges() reports, and a negative
// count gives an empty list.
std::vector<IMeshEdge*> edgesOf(IMeshLoop* loop)
{
    const int n = loop->queryNumEdges();
    std::vector<IMeshEdge*> edges(static_cast<size_t>(std::max(n, 0)), nullptr);
    if (n > 0)
        edges.resize(static_cast<size_t>(std::clamp(loop->getEdges(edges.data()), 0, n)));
    return edges;
}

// The (u, v) of the loop's tessellation points, split into u and v.
int tessellationUV(IMeshLoop* loop, std::vector<double>& u, std::vector<double>& v)
{
    std::vector<double> uv;
    const int n = std::max(loop->getLoopPoints(0, nullptr, &uv, nullptr), 0);
    // The smaller of the reported count and the number of complete (u, v) pairs is used, so the
    // copy stays inside uv.
    const int m = std::min(n, static_cast<int>(uv.size() / 2));
    u.resize(static_cast<size_t>(m));
    v.resize(static_cast<size_t>(m));
    for (int i = 0; i < m; ++i) {
        u[static_cast<size_t>(i)] = uv[static_cast<size_t>(2 * i)];
        v[static_cast<size_t>(i)] = uv[static_cast<size_t>(2 * i + 1)];
    }
    return m;
}

// The faces of the loop's edges other than the face, by id; total receives
// the number of face uses gathered.
std::map<int, IMeshFace*> facesAroundLoop(IMeshLoop* loop, IMeshFace* face, int* total)
{
    // Keyed by id, so a face met at several edges is listed once, in ascending id order. uses
    // counts each meeting, the excluded face included: four edges that each join the face to the
    // same neighbour give total 8 and one entry.
    std::map<int, IMeshFace*> faces;
    int uses = 0;
    std::vector<IMeshFace*> edgeFaces;
    for (IMeshEdge* edge : edgesOf(loop)) {
        const int n = queryEdgeFaceCount(edge);
        if (n <= 0)
            continue;
        edgeFaces.assign(static_cast<size_t>(n), nullptr);
        const int m = std::clamp(queryEdgeFaces(edge, edgeFaces.data()), 0, n);
        uses += m;
        for (int i = 0; i < m; ++i) {
            IMeshFace* f = edgeFaces[static_cast<size_t>(i)];
            if (f != nullptr && f != face)
                faces.emplace(f->queryId(), f);
        }
    }
    if (total != nullptr)
        *total = uses;
    return faces;
}

// Clears the face's loop point clusters on leaving when they were built by
// the caller.
struct ClusterGuard {
    IMeshFace* face = nullptr;
    bool built = false;
    // Runs on early returns and after caught exceptions alike. built stays false when the loop
    // already had clusters, which then remain in place.
    ~ClusterGuard()
    {
        if (built)
            clearFaceLoopPointClusters(face);
    }
};

}  // namespace

IMeshLoop* findLargestLoop2D(const std::vector<IMeshLoop*>& loops, int* index, double* area)
{
    IMeshLoop* best = nullptr;
    int bestIndex = -1;
    // Lower than a computed area can be, so a loop of zero area still beats no loop; without a
    // usable loop the index and area answered are both -1.
    double bestArea = -1.0;
    std::vector<double> u, v;
    for (size_t i = 0; i < loops.size(); ++i) {
        IMeshLoop* loop = loops[i];
        if (loop == nullptr)
            continue;
        const int n = tessellationUV(loop, u, v);
        double sum = 0.0;
        for (int j = 0; j < n; ++j) {
            const size_t a = static_cast<size_t>(j);
            const size_t b = static_cast<size_t>((j + 1) % n);
            // Shoelace sum: the rectangle (0,0), (2,0), (2,1), (0,1) adds 0 + 2 + 2 + 0 = 4, half
            // of which is its area 2. The absolute value below makes the loop's direction
            // irrelevant.
            sum += u[a] * v[b] - u[b] * v[a];
        }
        const double loopArea = std::fabs(0.5 * sum);
        if (loopArea > bestArea) {
            best = loop;
            bestIndex = static_cast<int>(i);
            bestArea = loopArea;
        }
    }
    if (index != nullptr)
        *index = bestIndex;
    if (area != nullptr)
        *area = bestArea;
    return best;
}

// Looks for the first place where the two vertices are cyclic neighbours among the piece starts:
// P, a, b, Q gives true and P, b, a, Q false. Vertices that are not neighbours give false as well,
// so false does not prove the reverse order.
bool isVertexPairInLoopOrder(IMeshFace* face, IMeshLoop* loop, IMeshVertex* a, IMeshVertex* b)
{
    if (face == nullptr || loop == nullptr || !face->isVirtual())
        return false;
    // Room for one start vertex per piece: a split edge gives many.
    const int k = countLoopSubEdges(loop);
    if (k < 2)
        return false;
    std::vector<IMeshVertex*> starts(static_cast<size_t>(k), nullptr);
    const int m = std::clamp(getLoopSubEdgeStartVertices(loop, starts.data()), 0, k);
    for (int i = 0; i < m; ++i) {
        IMeshVertex* vertex = starts[static_cast<size_t>(i)];
        bool answer = false;
        IMeshVertex* follower = nullptr;
        if (vertex == a) {
            answer = true;
            follower = b;
        } else if (vertex == b) {
            follower = a;
        } else {
            continue;
        }
        if (starts[static_cast<size_t>((i + 1) % m)] == follower)
            return answer;
    }
    return false;
}

bool loopHasBoxSideCounts(IMeshLoop* loop)
{
    if (loop == nullptr)
        return false;
    CBoxCorner* corners[4] = {nullptr, nullptr, nullptr, nullptr};
    loop->getHoleBoxLinks(corners);
    // One corner with a positive edge or vertex id is enough; null slots and ids of 0 or below
    // count as unset.
    for (const CBoxCorner* corner : corners)
        if (corner != nullptr && (corner->m_nEdgeId > 0 || corner->m_nVertexId > 0))
            return true;
    return false;
}

// A given face is left out of the result, and one without neighbours ends the query early; a null
// face leaves out nothing. An early 0 can leave out as the caller passed it, so the answer tells
// how many faces were found, not the size of out.
int getFacesAdjacentToLoop(IMeshFace* face, IMeshLoop* loop, std::vector<IMeshFace*>& out)
{
    try {
        if (face != nullptr) {
            const int adjacent = countAdjacentFaces(face);
            if (adjacent < 1)
                return 0;
            out.clear();
            out.reserve(static_cast<size_t>(adjacent));
        }
        if (loop == nullptr || loop->queryNumEdges() <= 0)
            return 0;
        int total = 0;
        const std::map<int, IMeshFace*> faces = facesAroundLoop(loop, face, &total);
        if (face == nullptr) {
            out.clear();
            out.reserve(static_cast<size_t>(total));
        }
        for (const auto& entry : faces)
            out.push_back(entry.second);
        return static_cast<int>(out.size());
    } catch (...) {
        return 0;
    }
}

// out needs room for as many entries as the loop has edges. A null out just counts, which is how
// countLoopFreeEdges() uses it.
int getLoopFreeEdges(IMeshLoop* loop, IMeshEdge** out)
{
    if (loop == nullptr)
        return 0;
    int n = 0;
    for (IMeshEdge* edge : edgesOf(loop))
        if (edge != nullptr && CUtilMeshEdge::isFreeEdge(edge)) {
            if (out != nullptr)
                out[n] = edge;
            ++n;
        }
    return n;
}

int countLoopFreeEdges(IMeshLoop* loop) { return getLoopFreeEdges(loop, nullptr); }

int computeLoopElementCount(IMeshLoop* loop, IMeshFace* face)
{
    if (loop == nullptr || !loop->hasEdgeWithHostIntervals())
        return 0;
    double size = loop->queryHostSize();
    if (size <= kEps23 && face != nullptr)
        face->queryElementSize(&size);
    // Negated so that a NaN size is turned away too.
    if (!(size > kEps23))
        return 0;
    const double q = loop->queryLength() / size;
    const double whole = std::floor(q);
    // Rounds halves up: length 10 at size 4 is 2.5 and gives 3, length 9 is 2.25 and gives 2. A
    // loop shorter than half an element gives 0.
    return static_cast<int>(whole) + (q - whole >= 0.5 ? 1 : 0);
}

// Collects the edges with neither master nor slave, walks from one to the next over shared
// vertices and answers true when some were not reached. The walk starts at the lowest id and goes
// one way, from that edge's end vertex.
bool loopHasSeveralUnmatchedChains(IMeshLoop* loop)
{
    if (loop == nullptr)
        return false;
    std::map<int, IMeshEdge*> unmatched;
    for (IMeshEdge* edge : edgesOf(loop))
        if (edge != nullptr && edge->queryMasterEdge() == nullptr && edge->querySlaveEdge() == nullptr)
            unmatched.emplace(edge->queryId(), edge);
    if (unmatched.empty())
        return false;
    IMeshEdge* current = unmatched.begin()->second;
    IMeshVertex* vertex = current->queryEndVertex();
    std::vector<IMeshEdge*> around;
    for (;;) {
        IMeshEdge* found = nullptr;
        if (!current->isClosed() && vertex != nullptr) {
            around.assign(static_cast<size_t>(std::max(vertex->queryNumEdges(), 0)), nullptr);
            if (!around.empty())
                around.resize(static_cast<size_t>(std::clamp(vertex->getEdges(around.data()), 0,
                                                             static_cast<int>(around.size()))));
            for (IMeshEdge* e : around) {
                if (e == nullptr || e == current)
                    continue;
                auto it = unmatched.find(e->queryId());
                if (it != unmatched.end() && it->second == e) {
                    found = e;
                    break;
                }
            }
        }
        // Each round removes one edge, so the walk ends after at most as many rounds as there were
        // edges. The removal follows the search, which is why the search has to skip current
        // itself.
        unmatched.erase(current->queryId());
        if (found == nullptr)
            return !unmatched.empty();
        vertex = (vertex == found->queryStartVertex()) ? found->queryEndVertex() : found->queryStartVertex();
        current = found;
    }
}

bool loopHasRepeatedEdge(IMeshLoop* loop)
{
    if (loop == nullptr)
        return false;
    const std::vector<IMeshEdge*> edges = edgesOf(loop);
    const size_t n = edges.size();
    // A single edge would be compared with itself and count as repeated.
    if (n <= 1)
        return false;
    for (size_t i = 0; i < n; ++i) {
        // Compares cyclic neighbours, the first with the last included: display ids 5, 7, 5 answer
        // true, but 5, 7, 5, 8 false.
        IMeshEdge* before = edges[(i + n - 1) % n];
        if (edges[i]->queryDisplayId() == before->queryDisplayId())
            return true;
    }
    return false;
}

bool isLoopConvex2D(IMeshLoop* loop)
{
    if (loop == nullptr)
        return false;
    std::vector<double> u, v;
    const int n = tessellationUV(loop, u, v);
    return mutIsPolygonConvex(n, u.data(), v.data());
}

// Judges the polygon through the start vertices of the pieces, projected by the face's triangle
// map; how the pieces curve between them plays no part.
bool isLoopSubEdgeChainCounterClockwise(IMeshFace* face, IMeshLoop* loop)
{
    if (face == nullptr || loop == nullptr)
        return false;
    ITriangleMap* map = face->getTriangleMap();
    const int k = countLoopSubEdges(loop);
    if (map == nullptr || k <= 1)
        return false;
    std::vector<IMeshEdge*> pieces(static_cast<size_t>(k), nullptr);
    const int n = std::clamp(getLoopSubEdges(loop, pieces.data()), 0, k);
    std::vector<IMeshVertex*> starts(static_cast<size_t>(k), nullptr);
    const int m = std::clamp(getLoopSubEdgeStartVertices(loop, starts.data()), 0, k);
    if (m < n || m == 0)
        return false;
    std::vector<double> u(static_cast<size_t>(m)), v(static_cast<size_t>(m));
    for (int i = 0; i < m; ++i) {
        double xyz[3] = {0.0, 0.0, 0.0};
        double uv[2] = {0.0, 0.0};
        starts[static_cast<size_t>(i)]->queryCoordinates(xyz);
        map->ProjectPointTo2D(xyz, uv, 0);
        u[static_cast<size_t>(i)] = uv[0];
        v[static_cast<size_t>(i)] = uv[1];
    }
    return mutIsPolygonCCW(m, u.data(), v.data());
}

bool areLoopFacesDivisionFlagged(IMeshLoop* loop)
{
    try {
        if (loop == nullptr)
            return false;
        const std::map<int, IMeshFace*> faces = facesAroundLoop(loop, nullptr, nullptr);
        // Without this test a loop with no faces would pass as if all of them were flagged.
        if (faces.empty())
            return false;
        for (const auto& entry : faces)
            if (!entry.second->isAnnular())
                return false;
        return true;
    } catch (...) {
        return false;
    }
}

// One unfrozen edge decides; a null loop or one without edges counts as frozen.
bool isLoopFullyFrozen(IMeshLoop* loop)
{
    if (loop == nullptr)
        return true;
    for (IMeshEdge* edge : edgesOf(loop))
        if (edge != nullptr && !edge->isFrozen())
            return false;
    return true;
}

bool isLoopNearFrozenMesh(IMeshLoop* loop)
{
    if (loop == nullptr)
        return false;
    if (loop->hasFrozenEdge())
        return true;
    std::vector<IMeshFace*> faces;
    // The null face keeps the loop's own face in the search, so a frozen edge elsewhere on that
    // face counts too.
    getFacesAdjacentToLoop(nullptr, loop, faces);
    for (IMeshFace* face : faces)
        if (!face->isVirtual() && CUtilMeshFace::hasFrozenEdge(face))
            return true;
    return false;
}

bool isLoopOfVirtualEdges(IMeshLoop* loop)
{
    if (loop == nullptr)
        return true;
    for (IMeshEdge* edge : edgesOf(loop))
        if (edge != nullptr && !edge->isVirtual())
            return false;
    return true;
}

bool isLoopClusterElongated(IMeshLoop* loop, IMeshFace* face, double ratio)
{
    if (loop == nullptr || !loop->hasEdgeWithHostIntervals())
        return false;
    ClusterGuard guard;
    // Clusters already present are used as they are; a face is needed just to build missing ones.
    int n = loop->queryNumClusterPoints();
    if (n <= 0) {
        if (face == nullptr)
            return false;
        double size = 0.0;
        face->queryElementSize(&size);
        guard.face = face;
        // Set before the build, so that clusters left by a failed one are emptied too.
        guard.built = true;
        clearFaceLoopPointClusters(face);
        buildFaceLoopPointClusters(face, size);
        n = loop->queryNumClusterPoints();
        if (n < 1)
            return false;
    }
    std::vector<double> uv(static_cast<size_t>(2 * n), 0.0);
    loop->getClusterPoints(nullptr, nullptr, nullptr, uv.data(), nullptr);
    std::vector<double> u(static_cast<size_t>(n)), v(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        u[static_cast<size_t>(i)] = uv[static_cast<size_t>(2 * i)];
        v[static_cast<size_t>(i)] = uv[static_cast<size_t>(2 * i + 1)];
    }
    double box[4] = {0.0, 0.0, 0.0, 0.0};
    double diagonal = 0.0;
    mutPolygonBoundingBox2D(n, u.data(), v.data(), box, &diagonal);
    const double w = std::fabs(box[1] - box[0]);
    const double h = std::fabs(box[3] - box[2]);
    // A box of 6 by 2 gives 3, which passes a ratio of 2.5 but not one of 3. A flat box answers
    // false instead of dividing by almost nothing.
    if (w > kEps52 && h > kEps52)
        return ratio < std::max(w / h, h / w);
    return false;
}

bool findLoopRightAngleCorners(IMeshFace* face, IMeshLoop* loop, std::vector<int>& corners,
                               std::vector<double>& cornerUV)
{
    ClusterGuard guard;
    try {
        if (face == nullptr || loop == nullptr)
            return false;
        int n = loop->queryNumClusterPoints();
        if (n == 0) {
            double size = 0.0;
            face->queryElementSize(&size);
            guard.face = face;
            guard.built = true;
            // The angles below are taken between neighbouring cluster points, so this spacing, a
            // tenth of the face size, sets how locally a corner is measured.
            buildFaceLoopPointClusters(face, size / 10.0);
            n = loop->queryNumClusterPoints();
        }
        if (n <= 0)
            return false;
        const size_t count = static_cast<size_t>(n);
        std::vector<int> ids(count), marks(count), secondMarks(count);
        std::vector<double> uv(2 * count), xyz(3 * count);
        loop->getClusterPoints(ids.data(), marks.data(), secondMarks.data(), uv.data(), xyz.data());
        std::vector<double> u(count), v(count);
        for (size_t i = 0; i < count; ++i) {
            u[i] = uv[2 * i];
            v[i] = uv[2 * i + 1];
        }
        // marks goes in with u and v so that index i can keep meaning the same point in all three;
        // the other arrays stay out and are not read after this.
        mutOrientPolygonCCW(n, marks.data(), u.data(), v.data(), nullptr);
        std::vector<int> right;
        int others = 0;
        for (size_t i = 0; i < count; ++i) {
            if (marks[i] <= 0)
                continue;
            const size_t before = (i + count - 1) % count;
            const size_t after = (i + 1) % count;
            const double p[2] = {u[before], v[before]};
            const double c[2] = {u[i], v[i]};
            const double q[2] = {u[after], v[after]};
            double bisector[2] = {0.0, 0.0};
            const double angle = mutAngleAndBisector2D(p, c, q, bisector);
            // Right means 90 degrees give or take 27, and others counts angles more than 27 off
            // straight: 100 is right, 150 is an other, 160 is ignored.
            if (angle >= 63.0 && angle <= 117.0)
                right.push_back(static_cast<int>(i));
            else if (std::fabs(angle - 180.0) > 27.0)
                ++others;
        }
        const int nRight = static_cast<int>(right.size());
        // Four right corners with two others pass; five with two do not.
        if (nRight < 4 || nRight > 6 || nRight + others > 6)
            return false;
        // Reached after the test, so a rejected loop leaves the outputs alone. Entries are
        // appended, one index and one (u, v) pair per corner, and the index is a position in the
        // oriented point order.
        for (int i : right) {
            corners.push_back(i);
            cornerUV.push_back(u[static_cast<size_t>(i)]);
            cornerUV.push_back(v[static_cast<size_t>(i)]);
        }
        return true;
    } catch (...) {
        return false;
    }
}
