/*
 * Finds lines that cross a virtual face from its reflex corners and turns them into split edges of
 * the face. findVirtualFaceSplitLines drives the rest: it has the face triangulated at its
 * boundary points, pairs the reflex corners in triangle-map node numbers, translates the pairs to
 * cluster node numbers, drops lines that are alone on a loop and has vertices made at the ends.
 * The triangulation must come first, because both the translation and the pairing depend on its
 * nodes. Failures inside the steps travel as thrown codes, and currentCode turns them back into
 * return codes. A failure in the main stage swaps the face for a new block over copies of its
 * loops.
 */
#include "qorVirtualFaceSplitLines.h"

#include <algorithm>
#include <memory>
#include <new>
#include <set>

#include "CAppWorkSpace.h"
#include "CFeWorkSpace.h"
#include "CMeshGeomFactory.h"
#include "CMeshLoop.h"
#include "CPassContourloop.h"
#include "CUtilMeshFace.h"
#include "IMedialObject.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "IMeshLoop.h"
#include "IMeshVertex.h"
#include "ITriangleMap.h"
#include "PlanarDebugDisplay.h"
#include "mutAngles.h"
#include "mutPlanarPolygonKernels.h"
#include "mutPolygonOrientation.h"
#include "qorFaceLoopPointClusters.h"
#include "qorOptionCache.h"
#include "qorReflexCornerPairing.h"
#include "qorRegionContourLoop.h"
#include "qorRetiredVirtualEdges.h"
#include "qorSplitLineVertices.h"
#include "qorSurfacePointBasedMesher.h"
#include "qor_error.h"

namespace {

constexpr double kUnusedNodeValue = 1e10;
// The pass is the base face's block-assembled value: below 2 the corner classifier gets 40, from 2
// on it gets 30.
constexpr double kFirstPassTolerance = 40.0;
constexpr double kLaterPassTolerance = 30.0;
// On a pass below 2 a corner that the classifier calls reflex must also open at least this far:
// one of 200 degrees is passed over, one of 250 is kept.
constexpr double kFirstPassReflexAngle = 230.0;

// Parallel arrays, one entry per point: point i has ids[i], vertexIds[i] and edgeIds[i], its (u,
// v) at uv[2i] and its position at xyz[3i]. They must grow together, or the shared index i no
// longer names one point.
struct ClusterPoints {
    std::vector<int> ids, vertexIds, edgeIds;
    std::vector<double> uv, xyz;
};

// The face's own count sizes the buffer and the count getLoops answers trims it. The clamp keeps a
// negative or too large answer from producing a bad size or extra null entries.
std::vector<IMeshLoop*> loopsOfFace(IMeshFace* face)
{
    std::vector<IMeshLoop*> loops(static_cast<std::size_t>(std::max(0, face->queryNumLoops())), nullptr);
    if (!loops.empty())
        loops.resize(static_cast<std::size_t>(std::clamp(face->getLoops(loops.data()), 0,
                                                         static_cast<int>(loops.size()))));
    return loops;
}

// The cluster points of one loop, appended to out; their number.
int appendClusterPoints(IMeshLoop* loop, ClusterPoints& out)
{
    // A null loop and a loop without points both count as zero points, not as a failure.
    const int n = loop != nullptr ? loop->queryNumClusterPoints() : 0;
    if (n <= 0)
        return 0;
    const auto k = static_cast<std::size_t>(n);
    // The points are read into a separate set first, so a read that fails, and throws 1, leaves
    // out as it was.
    ClusterPoints one;
    one.ids.assign(k, 0);
    one.vertexIds.assign(k, 0);
    one.edgeIds.assign(k, 0);
    one.uv.assign(2 * k, 0.0);
    one.xyz.assign(3 * k, 0.0);
    if (loop->getClusterPoints(one.ids.data(), one.vertexIds.data(), one.edgeIds.data(), one.uv.data(),
                               one.xyz.data()) != 0)
        throw 1;
    out.ids.insert(out.ids.end(), one.ids.begin(), one.ids.end());
    out.vertexIds.insert(out.vertexIds.end(), one.vertexIds.begin(), one.vertexIds.end());
    out.edgeIds.insert(out.edgeIds.end(), one.edgeIds.begin(), one.edgeIds.end());
    out.uv.insert(out.uv.end(), one.uv.begin(), one.uv.end());
    out.xyz.insert(out.xyz.end(), one.xyz.begin(), one.xyz.end());
    return n;
}

// Must be called inside a catch block: the bare throw raises the current exception again to sort
// it by type, and without one it would end the program. A thrown int is answered as it is, except
// that 0 becomes 1 so that a failure cannot look like success. Running out of memory gives 28.
int currentCode()
{
    try {
        throw;
    } catch (int code) {
        return code != 0 ? code : 1;
    } catch (const std::bad_alloc&) {
        return 28;
    } catch (...) {
        qorRethrowIfNotBuilt();
        return 1;
    }
}

// A copy of the loop over the same edges and senses (a loop has one owner).
IMeshLoop* copyLoop(IMeshLoop* loop)
{
    if (loop == nullptr)
        return nullptr;
    const int n = loop->queryNumEdges();
    if (n <= 0)
        return nullptr;
    std::vector<IMeshEdge*> edges(static_cast<std::size_t>(n), nullptr);
    std::vector<int> senses(static_cast<std::size_t>(n), 1);
    // The copy is made over the edges really delivered, which may be fewer than the count
    // announced; the clamp keeps that number inside the two buffers.
    const int got = std::clamp(loop->getEdgesAndSenses(edges.data(), senses.data()), 0, n);
    if (got <= 0)
        return nullptr;
    auto* copy = new CMeshLoop(got, edges.data(), senses.data());
    // The constructor is given just edges and senses, so the outer-loop flag has to be carried
    // over by hand.
    copy->setOuterLoop(loop->isOuterLoop() ? 1 : 0);
    return copy;
}

// The face after a failure: out of its base face's list (kept alive for the
// caller), a new block over copies of the saved loops in its place, marked
// box-with-hole-Boolean.  0, or 1 when the new block cannot be made.
int replaceByBoxWithHoleBlock(IMeshFace* face, IMeshFace* base, const std::vector<IMeshLoop*>& saved)
{
    qorRetireVirtualFace(base, face);
    CMeshGeomFactory* factory = CMeshGeomFactory::getInstance();
    if (factory == nullptr)
        return 1;
    std::vector<IMeshLoop*> loops;
    try {
        // Loops without edges give no copy and are left out of the new block.
        for (IMeshLoop* loop : saved)
            if (IMeshLoop* copy = copyLoop(loop))
                loops.push_back(copy);
    } catch (...) {
        // No face has taken the copies at this point, so they are freed here.
        for (IMeshLoop* loop : loops)
            delete loop;
        return 1;
    }
    // With no loop copied there is nothing to bound a block, and the null result leads to the
    // failure branch below.
    IMeshFace* block = loops.empty() ? nullptr
                                     : factory->createMeshVirtualFace(base, static_cast<int>(loops.size()),
                                                                      loops.data(), 1);
    if (block == nullptr) {
        for (IMeshLoop* loop : loops)
            delete loop;
        return 1;
    }
    block->setBoxWithHoleBoolean(true);
    clearFaceLoopPointClusters(block);
    base->pruneVirtualEdges();
    return 0;
}

}  // namespace

// Needs the face to be triangulated already, since the map nodes are looked up by the position of
// each cluster point. Entries already in nodeToCluster are kept.
int mapTriangleMapNodesToClusterNodes(IMeshFace* face, std::map<int, int>& nodeToCluster)
{
    try {
        ITriangleMap* map = face != nullptr ? face->getTriangleMap() : nullptr;
        if (map == nullptr)
            return 1;
        ClusterPoints points;
        for (IMeshLoop* loop : loopsOfFace(face))
            appendClusterPoints(loop, points);
        for (std::size_t i = 0; i < points.ids.size(); ++i) {
            // The lookup in the parameter plane comes first; the 3-D position is the second try
            // for a point that the first does not find. A point found by neither gets no entry.
            const int r = map->FindNode2d(points.uv[2 * i], points.uv[2 * i + 1]);
            if (r >= 0) {
                // emplace keeps the first entry: when cluster points 7 and 12 both stand at map
                // node 3, the map holds 3 -> 7.
                nodeToCluster.emplace(r, points.ids[i]);
                continue;
            }
            const int m = map->FindNode3d(&points.xyz[3 * i]);
            if (m >= 0)
                nodeToCluster.emplace(m, points.ids[i]);
        }
        return 0;
    } catch (...) {
        return currentCode();
    }
}

int dropSingleEndSplitLines(IMeshFace*, const std::vector<CPassContourloop*>& contourLoops,
                            std::map<int, int>& splitLines)
{
    try {
        auto loopOf = [&](int node) {
            for (std::size_t i = 0; i < contourLoops.size(); ++i) {
                const CPassContourloop* loop = contourLoops[i];
                if (loop == nullptr)
                    continue;
                // The search stops at the smaller of the node count and the list length, with a
                // negative count taken as 0, so it cannot run past the stored nodes.
                const auto end = loop->m_NodeIds.begin() +
                                 std::min<std::ptrdiff_t>(std::max(loop->m_nNodes, 0),
                                                          static_cast<std::ptrdiff_t>(loop->m_NodeIds.size()));
                if (std::find(loop->m_NodeIds.begin(), end, node) != end)
                    return static_cast<int>(i);
            }
            return -1;
        };
        const std::size_t n = contourLoops.size();
        std::vector<int> ends(n, 0);
        std::vector<std::pair<int, int>> firstEnd(n, {-1, -1});
        std::vector<char> hasFirst(n, 0);
        // Notes the first line seen on a loop as (end on this loop, other end). An end found on no
        // loop arrives as -1 and is not counted.
        auto count = [&](int loop, int a, int b) {
            if (loop < 0)
                return;
            const auto i = static_cast<std::size_t>(loop);
            ++ends[i];
            if (hasFirst[i] == 0) {
                hasFirst[i] = 1;
                firstEnd[i] = {a, b};
            }
        };
        for (const auto& [a, b] : splitLines) {
            count(loopOf(a), a, b);
            count(loopOf(b), b, a);
        }
        // The counts were taken before anything is removed and are not redone, so dropping one
        // line does not make another loop's line drop in turn.
        std::map<int, int> kept = splitLines;
        for (std::size_t i = 0; i < n; ++i)
            if (ends[i] == 1 && firstEnd[i].first >= 0 && firstEnd[i].second >= 0) {
                // The line is keyed by whichever end came first in the map, and the loop may hold
                // either end, so both are tried as keys.
                kept.erase(firstEnd[i].first);
                kept.erase(firstEnd[i].second);
            }
        // The caller's map changes only here, so an exception on the way leaves it whole.
        splitLines.swap(kept);
        return 0;
    } catch (...) {
        return currentCode();
    }
}

// Up to the scar-edge check nothing on the face has changed, so a refusal simply returns. Later
// failures end in the replacement block instead.
int findVirtualFaceSplitLines(IMeshFace* virtualFace)
{
    if (virtualFace == nullptr || !virtualFace->isVirtual() || !CFeWorkSpace::hasInstance() ||
        CAppWorkSpace::getInstance() == nullptr)
        return 1;
    IMeshFace* base = virtualFace->queryBaseFace();
    if (base == nullptr || CMeshGeomFactory::getInstance() == nullptr)
        return 1;
    try {
        if (CUtilMeshFace::hasScarEdges(virtualFace))
            return 1;
    } catch (...) {
        return currentCode();
    }
    // Taken before the triangulation so that the failure path can copy the loops the face started
    // with. These are pointers to the face's own loops, not copies.
    const std::vector<IMeshLoop*> saved = loopsOfFace(virtualFace);
    std::vector<CPassContourloop*> contours;
    // The contour loops are owned here through plain pointers, so this has to run after success
    // and failure alike.
    auto release = [&]() {
        for (CPassContourloop* loop : contours)
            delete loop;
        contours.clear();
    };
    int failure = 0;
    try {
        double size = 0.0;
        base->queryElementSize(&size);
        int pass = 0;
        base->queryBlockAssembled(&pass);
        // Passes below 2 sample the boundary five times finer: an element size of 10 gives a
        // spacing of 2, later passes use 10.
        const double spacing = pass < 2 ? size / 5.0 : size;

        MedialAxisGenerationParameters parameters{};
        parameters.dPointSpacing = spacing;
        parameters.dFactor = 1.0;
        parameters.dTolerance = qorOptionCache::getBodyAbstractionTolerance();
        int rc = 0;
        auto mesher = std::make_unique<qorSurfacePointBasedMesher>();
        IMedialObject* medial = mesher->buildMedialObject(virtualFace, parameters, &rc, true);
        // The medial object itself is not needed here; one the face still
        // holds stays with the face.
        const bool built = medial != nullptr;
        // Whether the build succeeded was noted beforehand, so the test below does not look at a
        // pointer that may just have been freed.
        if (built && virtualFace->queryMedialObject() != medial)
            delete medial;
        // A face that cannot be triangulated is not treated as a failure: it keeps its place, its
        // triangle map is reset and it gets no block-assembled mark. No contour loop exists yet,
        // so there is nothing to free.
        if (rc != 0 || !built) {
            virtualFace->resetTriangleMap();
            return 0;
        }
        ITriangleMap* map = virtualFace->getTriangleMap();
        if (map == nullptr)
            throw 1;
        std::map<int, int> nodeToCluster;
        const int mapped = mapTriangleMapNodesToClusterNodes(virtualFace, nodeToCluster);
        // Throwing a step's code leads it through the same catch, release and replacement as an
        // exception from deeper down.
        if (mapped != 0)
            throw mapped;

        // Every loop's points as a contour loop, and the reflex corners.
        const std::vector<IMeshLoop*> loops = loopsOfFace(virtualFace);
        int total = 0;
        std::set<int> corners;
        for (IMeshLoop* loop : loops) {
            ClusterPoints points;
            const int n = appendClusterPoints(loop, points);
            total += n;
            std::vector<double> u(static_cast<std::size_t>(n)), v(static_cast<std::size_t>(n));
            for (int i = 0; i < n; ++i) {
                u[static_cast<std::size_t>(i)] = points.uv[2 * static_cast<std::size_t>(i)];
                v[static_cast<std::size_t>(i)] = points.uv[2 * static_cast<std::size_t>(i) + 1];
            }
            const std::vector<double> w(static_cast<std::size_t>(n), kUnusedNodeValue);
            contours.push_back(new CPassContourloop(n, 1, points.ids.data(), u.data(), v.data(), w.data()));
            displayPoints2D(n, points.ids.data(), u.data(), v.data(), 10, 0);
            if (n < 1)
                continue;
            // The face on the left of every loop.
            std::vector<int> ids = points.ids;
            // Outer loops are turned counter-clockwise and holes clockwise, so that reflex means
            // the same on both: the angle on the face's side is above 180 degrees.
            const int oriented = loop->isOuterLoop() ? mutOrientPolygonCCW(n, ids.data(), u.data(), v.data(), nullptr)
                                                     : mutOrientPolygonCW(n, ids.data(), u.data(), v.data(), nullptr);
            (void)oriented;  // a polygon of one point stays as it is
            // Room for every point of the loop, the most the classifier can report as reflex.
            std::vector<int> reflex(static_cast<std::size_t>(n), 0);
            int reflexCount = 0;
            const double tolerance = pass < 2 ? kFirstPassTolerance : kLaterPassTolerance;
            const int classified = mutClassifyPolygonCorners2D(n, u.data(), v.data(), tolerance,
                                                               pass < 2 ? spacing : 0.0, nullptr, nullptr,
                                                               &reflexCount, reflex.data());
            if (classified != 0)
                throw classified;
            for (int k = 0; k < reflexCount; ++k) {
                const int i = reflex[static_cast<std::size_t>(k)];
                if (i < 0 || i >= n)
                    continue;
                const auto at = static_cast<std::size_t>(i);
                if (pass < 2 && n >= 3) {
                    // The neighbours wrap around the closed loop: with 5 points, corner 0 lies
                    // between 4 and 1, and corner 4 between 3 and 0.
                    const auto before = static_cast<std::size_t>((i + n - 1) % n);
                    const auto after = static_cast<std::size_t>((i + 1) % n);
                    const double P[2] = {u[before], v[before]}, C[2] = {u[at], v[at]}, Q[2] = {u[after], v[after]};
                    double bisector[2] = {0.0, 0.0};
                    if (mutAngleAndBisector2D(P, C, Q, bisector) < kFirstPassReflexAngle)
                        continue;
                }
                // The corners are kept as triangle-map nodes because the pairing works on the map;
                // corners at the same node fall together in the set.
                corners.insert(map->FindNode2d(u[at], v[at]));
            }
        }

        std::map<int, int> pairs;
        const int paired = pairReflexCorners(corners, virtualFace, pairs);
        if (paired != 0)
            throw paired;
        std::map<int, int> splitLines;
        for (const auto& [a, b] : pairs) {
            const auto ca = nodeToCluster.find(a);
            const auto cb = nodeToCluster.find(b);
            if (ca != nodeToCluster.end() && cb != nodeToCluster.end() && ca->second >= 0 && cb->second >= 0)
                splitLines.emplace(ca->second, cb->second);
        }
        for (const auto& [first, second] : splitLines) {
            int ids[3] = {first, second, first};
            double uv[3][2] = {{0.0, 0.0}, {0.0, 0.0}, {0.0, 0.0}};
            for (int k = 0; k < 3; ++k) {
                queryClusterNode(virtualFace, ids[k], nullptr, nullptr, uv[k], nullptr);
                // The node is looked up before its number is shifted. The shift moves labels past
                // the point total and those drawn earlier: node 7 of 50 points, with the counter
                // at 0, is drawn as 58.
                ids[k] += total + 1 + debugPointLabelCounter;
            }
            const double u[3] = {uv[0][0], uv[1][0], uv[2][0]}, v[3] = {uv[0][1], uv[1][1], uv[2][1]};
            displayPoints2D(3, ids, u, v, 4, 0);
            debugPointLabelCounter += 2;
        }
        const int dropped = dropSingleEndSplitLines(virtualFace, contours, splitLines);
        if (dropped != 0)
            throw dropped;
        std::map<int, int> lines = splitLines;
        std::vector<IMeshVertex*> firstEnds;
        const int made = createSplitLineVertices(virtualFace, lines, firstEnds);
        if (made != 0)
            throw made;
        // One vertex per line is passed, its first end, since the two ends of a line are split
        // partners.
        if (!firstEnds.empty())
            virtualFace->addSplitEdges(static_cast<int>(firstEnds.size()), firstEnds.data());
        // Runs even when no line was found, with a count of 0. The mark is set after it, so a
        // marked face has passed this check too.
        failure = checkSingleLoopBoundary(virtualFace, static_cast<int>(firstEnds.size()));
        if (failure == 0)
            virtualFace->setBlockAssembled(1);
    } catch (...) {
        failure = currentCode();
    }
    release();
    if (failure == 0)
        return 0;
    // Once the replacement block stands the caller gets 0, whatever code led here; 1 means that
    // the block could not be made.
    return replaceByBoxWithHoleBlock(virtualFace, base, saved);
}
