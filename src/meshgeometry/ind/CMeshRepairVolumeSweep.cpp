// The repair volume prepared for a sweep from its source face to its target
// face: the source side (edges, vertices, loops), the test that source and
// target share no edge, the side edges in the sweep direction, the number
// of layers, the repair edges between matching source and target vertices,
// the free edges that keep the boundary open, and the wall-face mapping.
#include "CMeshRepairVolume.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <set>
#include <utility>
#include <vector>

#include "CAppWorkSpace.h"
#include "CMeshGeomFactory.h"
#include "CUtilMeshFace.h"
#include "IEdge.h"
#include "IFace.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "IMeshLoop.h"
#include "IMeshVertex.h"
#include "INode.h"
#include "ITriangleMap.h"
#include "qorErrorReport.h"
#include "qorMeshFaceAdjacency.h"
#include "qorRunState.h"
#include "qor_error.h"

namespace {

// Last argument of REPORT_FATAL_ERROR when the reported id is a face's; kEdgeKind does the same
// for an edge.
constexpr int kSurfaceKind = 1;
constexpr int kEdgeKind = 3;
constexpr int kSharedEdgeCode = 191;
// Serves both as the error code reported for a wall and as the status then given to the volume.
constexpr int kOverconstrainedWallsCode = 213;
// Limit on the interior hard points summed over the wall faces: 1000 still passes, 1001 is
// reported.
constexpr int kMaxWallHardPoints = 1000;
// Repair edges made with an explicit id take it this far past the host's
// next free edge id.
constexpr int kRepairEdgeIdOffset = 10000;

// Ordering by id instead of address makes set order repeatable between runs. Two edge objects with
// the same id count as one, null edges must not be inserted, and an id must not change while its
// edge is in a set.
struct EdgeById {
    bool operator()(const IMeshEdge* a, const IMeshEdge* b) const { return a->queryId() < b->queryId(); }
};
using EdgeSet = std::set<IMeshEdge*, EdgeById>;

// Asks for the count, then fills an array of that size and drops nulls, so callers can dereference
// the entries unchecked. Repeated edges are kept, which getSourceInteriorEdges depends on. A null
// face gives an empty list.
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

// A null array returns only the count, so a caller can size its array and call again; otherwise
// the array must have room for the full list.
int copyOut(const std::vector<IMeshEdge*>& edges, IMeshEdge** out)
{
    if (out)
        std::copy(edges.begin(), edges.end(), out);
    return static_cast<int>(edges.size());
}

// Follows a single link. A null edge comes back as null, and an edge flagged as a slave whose
// master pointer is null comes back as itself.
IMeshEdge* masterOrSelf(IMeshEdge* edge)
{
    if (edge && edge->hasMasterEdge())
        if (IMeshEdge* master = edge->queryMasterEdge())
            return master;
    return edge;
}

// Intervals of an edge from its nodes; a slave counts its master's nodes.
int intervalsOf(IMeshEdge* edge) { return masterOrSelf(edge)->queryNumNodes() - 1; }

// Halves go up: 2.4 gives 2, 2.5 gives 3 and -2.5 gives -2.
int roundHalfUp(double x) { return static_cast<int>(std::max(std::floor(x), std::floor(x + 0.5))); }

// Whether the vertex lies on exactly one edge and that edge is closed.
IMeshEdge* soleClosedEdge(IMeshVertex* vertex)
{
    // This test must come before getEdges, which is given room for a single pointer.
    if (vertex->queryNumEdges() != 1)
        return nullptr;
    IMeshEdge* edge = nullptr;
    vertex->getEdges(&edge);
    return edge && edge->isClosed() ? edge : nullptr;
}

}  // namespace

// ---- the source side: at most one face

std::vector<IMeshEdge*> CMeshRepairVolume::sourceEdgeList()
{
    // The list is rebuilt on every call, so it follows a change of source face; without a source
    // face it is empty, and the count and copy functions below then yield zero.
    return m_zSourceFaces.empty() ? std::vector<IMeshEdge*>() : edgesOfFace(m_zSourceFaces.front());
}

int CMeshRepairVolume::queryNumSourceEdges() { return static_cast<int>(sourceEdgeList().size()); }
int CMeshRepairVolume::getSourceEdges(IMeshEdge** out) { return copyOut(sourceEdgeList(), out); }

// One source face has no interior source edges to take off its boundary.
int CMeshRepairVolume::queryNumSourceBoundaryEdges() { return queryNumSourceEdges(); }
int CMeshRepairVolume::getSourceBoundaryEdges(IMeshEdge** out) { return getSourceEdges(out); }

// Inside one face only scar edges repeat: a master at every occurrence, a
// node-sharing or node-copy slave never, any other edge at each occurrence
// after its first.
int CMeshRepairVolume::getSourceInteriorEdges(IMeshEdge** out)
{
    // Without scar edges no edge repeats, so the walk can be skipped.
    if (m_zSourceFaces.empty() || !CUtilMeshFace::hasScarEdges(m_zSourceFaces.front()))
        return 0;
    std::vector<IMeshEdge*> interior;
    EdgeSet seen;
    for (IMeshEdge* edge : sourceEdgeList()) {
        if (edge->hasSlaveEdge()) {
            interior.push_back(edge);
            continue;
        }
        if (edge->isNodeSharingSlave() || edge->isNodeCopySlave())
            continue;
        // insert reports false from the second meeting on, so an unlinked edge listed twice by the
        // face is added once to the interior list.
        if (!seen.insert(edge).second)
            interior.push_back(edge);
    }
    return copyOut(interior, out);
}

int CMeshRepairVolume::queryNumSourceInteriorEdges() { return getSourceInteriorEdges(nullptr); }

int CMeshRepairVolume::queryNumSourceVertices()
{
    return m_zSourceFaces.empty() ? 0 : countVerticesOfFace(m_zSourceFaces.front());
}

int CMeshRepairVolume::getSourceVertices(IMeshVertex** out)
{
    if (m_zSourceFaces.empty())
        return 0;
    if (!out)
        return countVerticesOfFace(m_zSourceFaces.front());
    return queryVerticesOfFace(m_zSourceFaces.front(), out);
}

int CMeshRepairVolume::getSourceBoundaryLoops(int* numChains, int* chainEnds, IMeshEdge** edges)
{
    // The number of chains is handed back through this argument, not through the return value,
    // which is 0 either way. Clearing it first gives a volume without a source face a defined
    // answer.
    if (numChains)
        *numChains = 0;
    if (m_zSourceFaces.empty())
        return 0;
    queryLoopEdgeCounts(m_zSourceFaces.front(), numChains, chainEnds, edges);
    return 0;
}

// Every edge the two faces share is reported, not only the first.
bool CMeshRepairVolume::doSourceAndTargetShareAnEdge()
{
    const std::vector<IMeshEdge*> source = sourceEdgeList();
    if (source.empty() || !m_pTargetFace)
        return false;
    bool shared = false;
    // Edges are compared by pointer, so only the very same edge object on both faces counts as
    // shared; a master and its slave do not.
    for (IMeshEdge* edge : edgesOfFace(m_pTargetFace))
        for (IMeshEdge* sourceEdge : source)
            if (edge == sourceEdge) {
                REPORT_FATAL_ERROR("CMeshRepairVolume::doSourceAndTargetShareAnEdge", kSharedEdgeCode,
                                   edge->queryDisplayId(), kEdgeKind);
                shared = true;
            }
    return shared;
}

// ---- side edges

int CMeshRepairVolume::queryNumLinkingEdges()
{
    // The side edges are computed on first need and then kept. After a change of source or target
    // face, computeLinkingEdges has to be called again to refresh them.
    if (m_zSideEdges.empty())
        computeLinkingEdges();
    return static_cast<int>(m_zSideEdges.size());
}

// Copies what is already stored and computes nothing, so queryNumLinkingEdges must be called
// first.
int CMeshRepairVolume::getLinkingEdges(IMeshEdge** out) { return copyOut(m_zSideEdges, out); }

int CMeshRepairVolume::computeLinkingEdges()
{
    const std::vector<IMeshEdge*> source = sourceEdgeList();
    // Returns before the clear, so a volume without source edges keeps its earlier list of side
    // edges.
    if (source.empty())
        return 1;
    EdgeSet capEdges(source.begin(), source.end());
    for (IMeshEdge* edge : edgesOfFace(m_pTargetFace))
        capEdges.insert(edge);
    // Side edges are what remains of the volume's edges once those of source and target are taken
    // out. Slaves are left out too, so a linked pair is represented by its master; code that tests
    // membership has to go through masterOrSelf first.
    m_zSideEdges.clear();
    for (IMeshEdge* edge : collectEdgesOfVolume(this))
        if (edge && capEdges.count(edge) == 0 && !edge->hasMasterEdge())
            m_zSideEdges.push_back(edge);
    return 0;
}

// ---- number of layers

int CMeshRepairVolume::computeNumLayersFromFrozenWalls()
{
    // Two methods are tried: intervals summed along the sides of each frozen wall, and, if all
    // walls are frozen, their element total divided by the source intervals. The second wins when
    // it applies, and 0 means that neither gave a count.
    const std::vector<IMeshEdge*> sourceList = sourceEdgeList();
    if (sourceList.empty() || !m_pTargetFace)
        return 0;
    const std::vector<IMeshEdge*> targetList = edgesOfFace(m_pTargetFace);
    if (targetList.empty())
        return 0;
    const EdgeSet source(sourceList.begin(), sourceList.end());
    const EdgeSet target(targetList.begin(), targetList.end());
    const std::vector<IMeshFace*> walls = wallFaceList();

    int result = 0;
    bool agreed = false;
    int consensus = 0;
    size_t frozen = 0;
    for (IMeshFace* wall : walls) {
        if (!wall->isFrozen())
            continue;
        ++frozen;
        const std::vector<IMeshEdge*> edges = edgesOfFace(wall);
        // A wall needs at least one source edge, one target edge and two side edges to be read as
        // a four-sided patch.
        if (edges.size() < 4)
            continue;
        // Groups: 0 source, 2 target, 1 and 3 the two sides; the side group
        // moves on at the first source edge and at the first target edge.
        int sums[4] = {0, 0, 0, 0};
        // Side groups alternate between 1 and 3. For a loop of side 4, source 10, side 4, target
        // 10, the first side goes to group 1, the source edge switches to 3 and the target edge
        // back to 1, giving 10, 4, 10, 4 and thus 4 layers. A side split by the start of the loop
        // still adds up in one group.
        int side = 1;
        bool metSource = false, metTarget = false;
        for (IMeshEdge* edge : edges) {
            if (source.count(edge) > 0) {
                if (!metSource) {
                    metSource = true;
                    side = (side + 2) % 4;
                }
                sums[0] += intervalsOf(edge);
            } else if (target.count(edge) > 0) {
                if (!metTarget) {
                    metTarget = true;
                    side = (side + 2) % 4;
                }
                sums[2] += intervalsOf(edge);
            } else {
                sums[side] += intervalsOf(edge);
            }
        }
        // A wall that does not touch both source and target says nothing about the layers and is
        // passed over.
        if (!metSource || !metTarget)
            continue;
        // Opposite groups must match, as in a regular grid, and the side count must equal that of
        // the walls before it. One contradiction discards the result gathered so far.
        if (sums[0] != sums[2] || sums[1] != sums[3] || (agreed && sums[1] != consensus)) {
            result = 0;
            break;
        }
        consensus = sums[1];
        agreed = true;
        result = sums[1];
    }

    // Each layer adds one wall element per source interval, so with 40 intervals on both source
    // and target and 200 frozen wall elements there are 5 layers. A total that does not divide
    // evenly falls back to the result of the loop above.
    if (frozen == walls.size()) {
        int s = 0;
        for (IMeshEdge* edge : sourceList)
            s += edge->queryNumNodes() - 1;
        int t = 0;
        for (IMeshEdge* edge : targetList)
            t += edge->queryNumNodes() - 1;
        // Source edges without intervals give no count from the frozen
        // elements.
        if (s == t && s != 0) {
            int elements = 0;
            for (IMeshFace* wall : walls)
                elements += wall->queryNumFrozenElements();
            if (elements % s == 0)
                return elements / s;
        }
    }
    return result;
}

int CMeshRepairVolume::computeNumLayers()
{
    // A count read from frozen walls takes precedence over side edges, sizes and hard points, as
    // those walls can no longer change.
    const int fromWalls = computeNumLayersFromFrozenWalls();
    if (fromWalls > 0)
        return fromWalls;

    // The order matters: the count call fills the list of side edges when it is empty, and the
    // copy call then reads it.
    std::vector<IMeshEdge*> sides(static_cast<size_t>(queryNumLinkingEdges()));
    sides.resize(static_cast<size_t>(getLinkingEdges(sides.data())));

    int maxHard = 0;
    int maxIntervals = 0;
    int assigned = 0;
    int sampled = 0;
    double sumLength = 0.0;
    double maxLength = 0.0;
    double sumSize = 0.0;
    int fixed = 0;
    EdgeSet sideSet;
    for (IMeshEdge* edge : sides) {
        sideSet.insert(edge);
        const int h = edge->queryNumHostHardPoints();
        const int k = edge->queryIntervals();
        const bool frozen = edge->isFrozen();
        if (frozen) {
            // A frozen edge cannot be divided anew, so its existing division, nodes minus one, is
            // set as its fixed interval count.
            int count = edge->queryNumNodes() - 1;
            edge->setFixedIntervals(&count);
        }
        const bool meshed = edge->isFrozenDataLoaded();
        maxHard = std::max(maxHard, h);
        maxIntervals = std::max(maxIntervals, k);
        if (!frozen && !meshed) {
            if (k > 0) {
                ++assigned;
            } else if (h < 1 && !edge->hasMasterEdge()) {
                // Only a free side edge with no assigned count, no hard points and no master is
                // sampled for length and element size.
                IEdge* geom = edge->queryGeomEdge();
                const double length = geom ? geom->queryLength() : 0.0;
                maxLength = std::max(maxLength, length);
                sumLength += length;
                const double size = edge->queryElementSize();
                if (size > 0.0)
                    sumSize += size;
                ++sampled;
            }
            continue;
        }
        // An edge that reports no elements is counted from its nodes instead: 6 nodes give 5
        // intervals.
        int m = edge->queryNumElements();
        if (m == 0)
            m = edge->queryNumNodes() - 1;
        // The first fixed edge sets the layer count and later ones must agree, because every layer
        // crosses all the side edges.
        if (fixed == 0)
            fixed = m;
        else if (fixed != m)
            return 0;  // fixed side edges that disagree
    }

    // A count that no hard point or assigned count on a side edge allows is
    // raised past them.
    const auto settle = [&](int count) {
        // With at most 5 hard points and 4 assigned intervals, a count of 5 becomes 6, since n
        // hard points split an edge into n + 1 intervals; a count of 7 stays.
        return (count <= maxHard || count < maxIntervals) ? std::max(maxIntervals, maxHard + 1) : count;
    };
    if (fixed < 1) {
        if (sumSize > 0.0) {
            // r1 divides the longest sampled edge by the mean size, r2 the mean length by the mean
            // size. Lengths 10 and 6 with size 2 each give 20 / 4 = 5 and 16 / 4 = 4, so the
            // longer edge decides.
            const int r1 = roundHalfUp(sampled * maxLength / sumSize);
            const int r2 = roundHalfUp(sumLength / sumSize);
            fixed = std::max({r1, r2, maxHard, assigned});
        } else {
            // With no usable edge size, the distance between the centroids of the source and
            // target faces stands in for the sweep length.
            double p[3] = {0.0, 0.0, 0.0};
            double q[3] = {0.0, 0.0, 0.0};
            IMeshFace* source = m_zSourceFaces.empty() ? nullptr : m_zSourceFaces.front();
            if (source)
                if (ITriangleMap* map = source->getTriangleMap())
                    map->ComputeCentroid(p);
            if (m_pTargetFace)
                if (ITriangleMap* map = m_pTargetFace->getTriangleMap())
                    map->ComputeCentroid(q);
            const double d = std::sqrt((p[0] - q[0]) * (p[0] - q[0]) + (p[1] - q[1]) * (p[1] - q[1]) +
                                       (p[2] - q[2]) * (p[2] - q[2]));
            double z = 0.0;
            if (source)
                source->queryElementSize(&z);
            // The quotient is cut down, not rounded: distance 10 with size 3 gives 3. A missing
            // size gives 1, and the next line keeps a short distance from ending at 0.
            fixed = z > 0.0 ? static_cast<int>(d / z) : 1;
            fixed = std::max(fixed, 1);
        }
        fixed = settle(fixed);
    } else if (maxHard <= fixed) {
        fixed = settle(fixed);
    } else if (maxIntervals <= fixed || maxHard + 1 == maxIntervals) {
        // Here some edge has more hard points than the fixed count allows. With 4 fixed, 6 hard
        // points and 3 assigned intervals the result is 7; 7 assigned intervals lead to 7 as well.
        fixed = std::max(maxIntervals, maxHard + 1);
    } else {
        // With 4 fixed, 6 hard points and 9 assigned intervals the demands do not meet, and 0
        // tells the caller that there is no count.
        return 0;
    }

    // Hard points inside wall faces: a face with more of them than layers
    // needs a grid of side by cap runs that holds exactly that many.
    const std::vector<IMeshFace*> walls = wallFaceList();
    // Kept per wall because the report after the loop needs the figures again, once the total is
    // known.
    std::vector<int> wallHardPoints(walls.size(), 0);
    long long total = 0;
    for (size_t w = 0; w < walls.size(); ++w) {
        IMeshFace* wall = walls[w];
        const int hp = wall->queryNumInteriorHardPoints();
        wallHardPoints[w] = hp;
        if (hp > 0)
            total += hp;
        // A wall whose interior points do not outnumber the layers needs no extra ones, and the
        // run analysis below handles a single loop only.
        if (hp <= fixed || wall->queryNumLoops() > 1)
            continue;
        std::vector<IMeshLoop*> loops(static_cast<size_t>(std::max(wall->queryNumLoops(), 0)));
        loops.resize(static_cast<size_t>(std::clamp(wall->getLoops(loops.data()), 0,
                                                     static_cast<int>(loops.size()))));
        std::vector<IMeshEdge*> edges;
        if (!loops.empty() && loops.front()) {
            edges.assign(static_cast<size_t>(std::max(loops.front()->queryNumEdges(), 0)), nullptr);
            edges.resize(static_cast<size_t>(std::clamp(loops.front()->getEdges(edges.data()), 0,
                                                        static_cast<int>(edges.size()))));
        }
        int sideSum = 0;
        int capSum = 0;
        if (!edges.empty() && edges.front()) {
            // The loop may start in the middle of a run, so the walk skips the rest of the first
            // run and measures the two complete runs after it.
            const bool firstOnSide = sideSet.count(masterOrSelf(edges.front())) > 0;
            bool sideSeen = false, capAfterSide = false, capSeen = false, secondSide = false;
            for (size_t i = 1; i < edges.size(); ++i) {
                IMeshEdge* edge = masterOrSelf(edges[i]);
                if (!edge)
                    continue;
                const int h = edge->queryNumHostHardPoints();
                const bool onSide = sideSet.count(edge) > 0;
                // Starting on a cap: hard points are summed along the next side run and then along
                // the cap behind it, until the second side begins. Runs with 2 and 3 points form a
                // grid of 6.
                if (!firstOnSide) {
                    if (onSide) {
                        if (capAfterSide)
                            break;
                        sideSum += h;
                        sideSeen = true;
                    } else if (sideSeen) {
                        capSum += h;
                        capAfterSide = true;
                    }
                } else {
                    // Starting on a side, the same walk is mirrored: the next cap run comes first,
                    // then the side run behind it, and the following cap ends it.
                    if (!onSide) {
                        if (secondSide)
                            break;
                        capSum += h;
                        capSeen = true;
                    } else if (capSeen) {
                        sideSum += h;
                        secondSide = true;
                    }
                }
            }
        }
        // If the grid does not hold exactly the wall's points, the layer count is raised past
        // them: 7 points against a grid of 6 ask for at least 8 layers. The raised count also
        // applies to the walls checked after this one.
        if (hp != sideSum * capSum)
            fixed = std::max(fixed, hp + 1);
    }

    // Past the limit each wall with interior hard points is reported and the volume's status is
    // set, but the count is still returned.
    if (total > kMaxWallHardPoints) {
        for (size_t w = 0; w < walls.size(); ++w)
            if (wallHardPoints[w] > 0)
                REPORT_FATAL_ERROR("CMeshRepairVolume::computeNumLayers", kOverconstrainedWallsCode,
                                   walls[w]->queryAppId(), kSurfaceKind);
        setVolumeStatus(kOverconstrainedWallsCode);
    }
    return fixed;
}

// The run's sweep layer count overrides every other; else the kept count,
// the host's count or the computed one.  Only a positive count is kept.
int CMeshRepairVolume::queryNumLayers()
{
    const int run = qorRunState::getSweepSourceFaceId();
    int found = 0;
    if (m_iNumLayers > 0) {
        found = run > 0 ? run : m_iNumLayers;
    } else {
        int counted = queryDivisionCount();
        if (counted <= 0)
            counted = computeNumLayers();
        found = run > 0 ? run : counted;
    }
    // A count found once is kept, so later calls skip the computation; after a result of 0 the
    // next call tries again. A count taken from the run is kept in the same way.
    if (found > 0)
        m_iNumLayers = found;
    return m_iNumLayers;
}

// ---- repair edges between matching source and target vertices

int CMeshRepairVolume::buildRepairTopology()
{
    IMeshFace* source = m_zSourceFaces.empty() ? nullptr : m_zSourceFaces.front();
    IMeshFace* target = m_pTargetFace;
    CMeshGeomFactory* factory = CMeshGeomFactory::getInstance();
    if (!source || !target || !factory)
        return 0;
    // Vertices are matched through the nodes of the target mesh and the source nodes they map to,
    // so both faces must carry nodes already.
    if (!(source->isFrozen() || source->isMeshed()) || !target->isMeshed())
        return 0;
    const std::vector<IMeshVertex*> targetVertices = collectVerticesOfFace(target);
    if (countVerticesOfFace(source) != static_cast<int>(targetVertices.size()))
        return 0;

    // Pairs are collected in full before an edge is created, so a vertex without a match leaves
    // m_zRepairEdges unchanged.
    std::vector<std::pair<IMeshVertex*, IMeshVertex*>> pairs;
    for (IMeshVertex* tv : targetVertices) {
        if (!tv || !tv->isOnSingleSweepTargetFace())
            continue;
        // The path runs from target vertex to its node, to the mapped source node, to the geometry
        // that node lies on. The cast gives null when that geometry is not a vertex, which ends
        // the matching.
        INode* node = tv->queryNode();
        INode* mapped = node ? node->queryMappedNode() : nullptr;
        IMeshVertex* sv = mapped ? dynamic_cast<IMeshVertex*>(mapped->queryGeometry()) : nullptr;
        if (!sv || !sv->isOnSingleSweepSourceFace())
            return 0;
        IMeshEdge* targetLoop = soleClosedEdge(tv);
        IMeshEdge* sourceLoop = targetLoop ? soleClosedEdge(sv) : nullptr;
        if (targetLoop && sourceLoop) {
            // Two closed edges across the sweep are paired with each other;
            // no repair edge joins them.
            targetLoop->setPairedEdge(sourceLoop);
            sourceLoop->setPairedEdge(targetLoop);
            continue;
        }
        pairs.emplace_back(sv, tv);
        // The link is made in both directions, and the test keeps a repeated call from attaching
        // the same pair again.
        if (!sv->isAttachedTo(tv)) {
            sv->attachTo(tv);
            tv->attachTo(sv);
        }
    }

    CAppWorkSpace* app = CAppWorkSpace::getInstance();
    bool first = true;
    for (const auto& [sv, tv] : pairs) {
        // Only the first edge gets an explicit id: if the next free id is 57, it becomes 10057.
        // The others, or all of them without a workspace, are created without one.
        IMeshEdge* edge = first && app ? factory->createMeshRepairEdgeWithId(app->queryNextEdgeId() + kRepairEdgeIdOffset,
                                                                            sv, tv)
                                       : factory->createMeshRepairEdge(sv, tv);
        first = false;
        // A failed creation stops the loop, and the edges made before it stay listed.
        if (!edge)
            break;
        m_zRepairEdges.push_back(edge);
    }
    return 0;
}

// ---- free edges

namespace {
bool isLinked(IMeshEdge* edge) { return edge->hasMasterEdge() || edge->hasSlaveEdge(); }
}  // namespace

int CMeshRepairVolume::collectRepairFaces()
{
    // The list is rebuilt on each call, so repeated calls do not pile up edges. A volume without
    // edges returns 1 and leaves it empty.
    m_zFreeEdges.clear();
    const std::vector<IMeshEdge*> edges = collectEdgesOfVolume(this);
    if (edges.empty())
        return 1;
    // An edge on a single face marks an opening, unless it is linked, in which case the adjoining
    // face may hang on its partner.
    for (IMeshEdge* edge : edges)
        if (edge && !isLinked(edge) && edge->queryNumFaces() == 1)
            m_zFreeEdges.push_back(edge);
    // Repair edges that bound no face yet are added as well, since the faces closing the volume
    // have still to be built on them.
    for (IMeshEdge* edge : m_zRepairEdges)
        if (edge && edge->isRepairEdge() && edge->queryNumFaces() == 0)
            m_zFreeEdges.push_back(edge);
    return 0;
}

// Closed when no edge lies on a single face unless it is linked to another.
bool CMeshRepairVolume::checkRepairEdges()
{
    // Applies the test of the first loop in collectRepairFaces but stops at the first open edge.
    // It does not look at m_zRepairEdges, and a volume without edges counts as closed.
    for (IMeshEdge* edge : collectEdgesOfVolume(this))
        if (edge && !isLinked(edge) && edge->queryNumFaces() == 1)
            return false;
    return true;
}

// ---- wall faces between the source and target loops

int CMeshRepairVolume::checkRepairWalls()
{
    // A positive count from the run is used directly, which avoids computing and storing one in
    // queryNumLayers.
    int layers = qorRunState::getSweepSourceFaceId();
    if (layers <= 0)
        layers = queryNumLayers();
    if (layers < 1)
        return 0;
    int answer = 0;
    for (IMeshFace* wall : wallFaceList()) {
        // Only repair faces without a mesh are mapped, so existing wall meshes stay as they are.
        if (!wall->isRepairFace() || wall->isFrozen() || wall->isMeshed())
            continue;
        IFace* geom = wall->queryGeomFace();
        if (!geom || !geom->querySurfaceFlag())
            continue;
        // The layer count is passed by address, so a value changed by the call would carry over to
        // the next wall. The function returns the answer of the last wall mapped, or 0 if there
        // was none.
        answer = CUtilMeshFace::mapMeshWallFace(wall, &layers);
    }
    return answer;
}
