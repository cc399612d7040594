// Sweep layer intervals of the map mesher: in hex-sweep meshing every wall
// face between source and target carries the same number of element layers,
// and a quad-only source boundary carries an even number of intervals.
#include <algorithm>
#include <cmath>
#include <new>
#include <set>
#include <vector>

#include "CFeWorkSpace.h"
#include "CMeshGeomFactory.h"
#include "CSuperMeshEdgeClan.h"
#include "CUtilMeshEdge.h"
#include "IFace.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "IMeshLoop.h"
#include "IMeshVertex.h"
#include "IMeshVolume.h"
#include "ISuperMeshEdge.h"
#include "ISuperMeshEdgeClan.h"
#include "mutAngles.h"
#include "mutCountDistribution.h"
#include "qorCurveFreeMesher.h"
#include "qorErrorReport.h"
#include "qorFaceEntityLists.h"
#include "qorMeshFaceAdjacency.h"
#include "qorMeshToolFactory.h"
#include "qorMirloHexSweepMesher.h"
#include "qorOptionCache.h"
#include "qorReportChannels.h"
#include "qorRunState.h"
#include "qorSurfaceMapMesher.h"
#include "qor_error.h"

namespace {

constexpr int kSweepMode = 5;
// While the run state holds this value, the layer matching, the sweep count assignment and the
// parity step return at once, which keeps a nested re-mesh from starting them again.
constexpr int kRemeshRunning = 1;
constexpr int kLayerCountFailed = 206;
// The most elements one mapped face is given.
constexpr double kMostMappedElements = 1e8;
constexpr int kTransfiniteMesher = 5;
// The face flag word's bit 0x200 (the word the repair faces read to keep
// their edges) on a lone source face stops the layer check.
constexpr unsigned int kSliverSourceFlag = 0x200u;
// The next three are mesh types of a face. The first is set once a face has its sides, the second
// replaces it when the counts do not map or the grid is too large, and faces of the third are not
// picked up as open by assignIntervals.
constexpr int kCanBeMapMeshed = 4;
constexpr int kAssignmentFailed = 5;
constexpr int kNeverFreeMap = 6;
// The free-map face size of a face that gives none, for a face of extent
// about 1.
constexpr double kDefaultFreeMapFaceSize = 25.0;

// The default taken against the face's extent: its longest loop's length
// over four (the side of a square of that boundary); the plain default for
// a face of no measurable boundary.
double defaultFreeMapFaceSize(IMeshFace* face)
{
    // A square face of side 10 has a loop of length 40, hence an extent of 10 and a default size
    // of 250. Loops of non-finite length are passed over, and an extent of 0 falls back to the
    // plain 25.
    double longest = 0.0;
    for (IMeshLoop* loop : qorFaceLists::loops(face))
        if (loop != nullptr) {
            const double length = loop->queryLength();
            if (std::isfinite(length) && length > longest)
                longest = length;
        }
    const double extent = 0.25 * longest;
    return extent > 0.0 && std::isfinite(extent * kDefaultFreeMapFaceSize) ? extent * kDefaultFreeMapFaceSize
                                                                           : kDefaultFreeMapFaceSize;
}

using SideList = std::vector<ISuperMeshEdge*>;

// The corner vertices of a face given sides at its corners (side k starts
// at corner k), kept on the face; a cylinder's sides close on its seam and
// give none.
void storeCornerVertices(IMeshFace* face)
{
    IFace* geometry = face->queryGeomFace();
    if (geometry == nullptr || geometry->isCylindrical() != 0)
        return;
    ISuperMeshEdge* sides[8] = {};
    const int n = face->getMapSides(sides);
    if (n != 3 && n != 4)
        return;
    // The corners are stored all or not at all: one missing side or start vertex leaves the face's
    // present corners untouched.
    IMeshVertex* corners[4] = {nullptr, nullptr, nullptr, nullptr};
    for (int k = 0; k < n; ++k) {
        corners[k] = sides[k] != nullptr ? sides[k]->queryStartVertex() : nullptr;
        if (corners[k] == nullptr)
            return;
    }
    face->setCorners(corners, n);
}

int sweepMeshingMode()
{
    qorMeshToolFactory* tools = qorMeshToolFactory::getInstance();
    // Without the tool factory the mode reads as 0, so the sweep steps that test for mode 5 switch
    // themselves off and may use the factory afterwards without testing it again.
    return tools != nullptr ? tools->getMeshingMode() : 0;
}

// The catch blocks below let an error with this code through to the caller and turn other errors
// into their own failure value. A new catch block of a sweep step should keep that split.
bool sweepNotBuilt(const TYX::CaeQor::Error& error) { return error.queryCode() == 3; }

bool isWall(IMeshFace* face) { return face != nullptr && face->queryWallState() != 0; }

// ---- side relations

ISuperMeshEdge* oppositeSide(ISuperMeshEdge* side) { return side != nullptr ? side->queryOpposite() : nullptr; }

// The other sides holding one of the side's edges, in side-id order.
SideList neighbourSides(ISuperMeshEdge* side)
{
    // The buffer is sized from the announced count and then cut to what was really delivered, with
    // the clamp keeping a negative or too large answer from resizing it wrongly. The sort matters
    // because the chain walks take the front or the last entry, so their path depends on side ids
    // and not on delivery order.
    SideList out;
    if (side == nullptr)
        return out;
    const int n = side->queryNumSharingSuperEdges();
    if (n <= 0)
        return out;
    out.assign(static_cast<size_t>(n), nullptr);
    out.resize(static_cast<size_t>(std::clamp(side->getSharingSuperEdges(out.data()), 0, n)));
    out.erase(std::remove(out.begin(), out.end(), nullptr), out.end());
    std::sort(out.begin(), out.end(), ISuperMeshEdge::Less());
    return out;
}

// The side that follows this one around its face.
ISuperMeshEdge* followingSide(ISuperMeshEdge* side)
{
    // The answer counts only when both adjacent sides are known; the first of the pair is taken as
    // the one that follows.
    ISuperMeshEdge* pair[2] = {nullptr, nullptr};
    return side != nullptr && side->getAdjacentSides(pair) == 2 ? pair[0] : nullptr;
}

std::vector<IMeshEdge*> edgesOf(ISuperMeshEdge* side)
{
    // Unlike the other list helpers, this one leaves null entries in, and its users decide what a
    // null edge means for them.
    std::vector<IMeshEdge*> edges;
    const int n = side->queryNumEdges();
    if (n <= 0)
        return edges;
    edges.assign(static_cast<size_t>(n), nullptr);
    edges.resize(static_cast<size_t>(std::clamp(side->getEdges(edges.data()), 0, n)));
    return edges;
}

// Two sides over the same edges, a slave edge standing for its master.
bool sameEdgeRun(ISuperMeshEdge* a, ISuperMeshEdge* b)
{
    // Sorting both lists makes the comparison independent of the direction in which the sides run.
    // Sides over {e1, e2} and {s2, s1}, where s1 and s2 are slaves of e1 and e2, compare equal. An
    // empty list or a null edge gives false.
    std::vector<IMeshEdge*> x = edgesOf(a), y = edgesOf(b);
    for (std::vector<IMeshEdge*>* list : {&x, &y})
        for (IMeshEdge*& edge : *list)
            if (edge != nullptr && edge->hasMasterEdge() && edge->queryMasterEdge() != nullptr)
                edge = edge->queryMasterEdge();
    std::sort(x.begin(), x.end());
    std::sort(y.begin(), y.end());
    return !x.empty() && x == y && std::find(x.begin(), x.end(), nullptr) == x.end();
}

// A side with a frozen, meshed or slave edge keeps the count it has.
bool carriesOwnMesh(ISuperMeshEdge* side)
{
    // A null edge also counts as own mesh, so a side that cannot be fully inspected is left alone.
    for (IMeshEdge* edge : edgesOf(side))
        if (edge == nullptr || edge->isFrozen() || edge->queryNumElements() > 0 || edge->hasMasterEdge())
            return true;
    return false;
}

// A side's edges meshed with total elements split by their lengths (a
// host's count on an edge gives way to the opposite side's).  False when
// it cannot be split or an edge fails.
bool meshSideWithCount(ISuperMeshEdge* side, int total)
{
    // Edges are not tested for null here. The caller must have ruled that out, as
    // checkMappedCounts does by asking carriesOwnMesh first.
    std::vector<IMeshEdge*> edges = edgesOf(side);
    std::vector<double> lengths;
    for (IMeshEdge* edge : edges)
        lengths.push_back(edge->queryLength());
    std::vector<int> counts;
    qorCurveFreeMesher* curves = qorCurveFreeMesher::getInstance();
    if (edges.empty() || curves == nullptr || !qorSurfaceFreeMapMesher::splitCount(total, lengths, counts))
        return false;
    // The edges are meshed one after another, and a failure leaves the earlier ones meshed. That
    // is why the caller reads the side's count back afterwards and does not rely on the requested
    // total.
    for (size_t e = 0; e < edges.size(); ++e) {
        QOR_TzEdgeDensityData density{};
        density.type = 0;
        density.value1 = counts[e];
        density.value2 = 1.0;
        if (curves->meshWithDensity(edges[e], &density) != 0)
            return false;
    }
    return true;
}

// Every member edge runs in the sweep direction.
bool carriesSweepFlag(ISuperMeshEdge* side)
{
    const std::vector<IMeshEdge*> edges = edgesOf(side);
    if (edges.empty())
        return false;
    for (IMeshEdge* edge : edges)
        if (edge == nullptr || !edge->isSweepDirectionEdge())
            return false;
    return true;
}

// The opposite side, then while the last side runs in the sweep direction
// and exactly one other side shares an edge with it, that side and its
// opposite; empty when a step meets two or more sharing sides.
SideList oppositeChain(ISuperMeshEdge* side)
{
    // The starting side is not part of the result, so callers append it themselves. It is put into
    // the seen set at once, which ends the walk when a closed ring of faces leads back to it.
    SideList chain;
    std::set<ISuperMeshEdge*> seen{side};
    ISuperMeshEdge* p = oppositeSide(side);
    while (p != nullptr && seen.insert(p).second) {
        chain.push_back(p);
        if (!carriesSweepFlag(p))
            break;
        // Two or more sharing sides mean that the chain branches and no single count can be
        // carried on, so the whole chain is given up. No neighbour, or one met before, merely ends
        // the chain and keeps what was gathered.
        const SideList neighbours = neighbourSides(p);
        if (neighbours.size() >= 2)
            return SideList();
        if (neighbours.empty() || !seen.insert(neighbours.front()).second)
            break;
        ISuperMeshEdge* r = neighbours.front();
        chain.push_back(r);
        p = oppositeSide(r);
    }
    return chain;
}

bool isFullyConstrained(ISuperMeshEdge* side) { return side->areEdgeIntervalsFixed(); }
int intervalCountOf(ISuperMeshEdge* side) { return side->computeIntervalSum(); }
// Kinds whose node count is the side's count: meshed and frozen sides.
bool hasConstrainedKind(ISuperMeshEdge* side)
{
    const int kind = side->queryIntervalStatus(false);
    return kind == 1 || kind == 3;
}
// Nodes a side must take inside: its hard points.
int flaggedEdgeSum(ISuperMeshEdge* side) { return std::max(side->queryNumHardPoints(), 0); }
int hostEdgeValueSum(ISuperMeshEdge* side) { return std::max(side->queryNumSoftPoints(), 0); }
bool allEdgesFlaggedA(ISuperMeshEdge* side) { return side->areAllSlaveTopoEdges(); }

ISuperMeshEdgeClan* clanOf(ISuperMeshEdge* side)
{
    // A side has a clan only with a positive id and a workspace that still knows it; other cases
    // give null, and callers then fall back to the chain of opposite sides.
    if (side == nullptr || !CFeWorkSpace::hasInstance())
        return nullptr;
    const int id = side->queryClanId();
    return id > 0 ? CFeWorkSpace::getInstance()->findSuperMeshEdgeClan(id) : nullptr;
}

SideList membersOf(ISuperMeshEdgeClan* clan)
{
    SideList out;
    const int n = clan->queryNumMembers();
    if (n <= 0)
        return out;
    out.assign(static_cast<size_t>(n), nullptr);
    out.resize(static_cast<size_t>(std::clamp(clan->getMembers(out.data()), 0, n)));
    out.erase(std::remove(out.begin(), out.end(), nullptr), out.end());
    return out;
}

// The preset of a chain side: the count its edges carry when fixed, else
// its node intervals when meshed or frozen (constrainedOnly: 0 instead).
int presetOf(ISuperMeshEdge* side, bool constrainedOnly)
{
    // Fixed edge counts win over the nodes of an existing mesh. A meshed side with 9 nodes presets
    // 8 intervals, while with constrainedOnly it presets 0, which stands for no preset.
    if (isFullyConstrained(side))
        return intervalCountOf(side);
    if (!constrainedOnly && hasConstrainedKind(side))
        return std::max(side->queryNumNodes() - 1, 0);
    return 0;
}

void dropFixedCounts(const SideList& sides)
{
    for (ISuperMeshEdge* side : sides)
        if (side != nullptr)
            side->resetEdgeIntervals();
}

std::vector<IMeshFace*> facesOf(IMeshEdge* edge)
{
    // Null faces stay in this list; isWall answers false for them, so traceLayerEdgeChain treats
    // them like faces outside the sweep walls.
    std::vector<IMeshFace*> faces;
    const int n = edge->queryNumFaces();
    if (n <= 0)
        return faces;
    faces.assign(static_cast<size_t>(n), nullptr);
    faces.resize(static_cast<size_t>(std::clamp(edge->getFaces(faces.data()), 0, n)));
    return faces;
}

SideList sidesOfEdge(IMeshEdge* edge)
{
    SideList sides;
    const int n = edge->queryNumSuperEdges();
    if (n <= 0)
        return sides;
    sides.assign(static_cast<size_t>(n), nullptr);
    sides.resize(static_cast<size_t>(std::clamp(edge->getSuperEdges(sides.data()), 0, n)));
    sides.erase(std::remove(sides.begin(), sides.end(), nullptr), sides.end());
    return sides;
}

// Sum of a source boundary for the parity test: frozen edges by their
// nodes, edges meshed already by their elements, the others by their
// counts; edges marked short count nothing.
int sourceBoundarySum(const std::vector<IMeshEdge*>& edges)
{
    // An open frozen edge with 5 nodes adds 4, and so does an edge already meshed with 5 nodes; an
    // edge without nodes adds its assigned intervals. The parity step calls this before and after
    // raising counts, so both readings follow the same rules.
    int sum = 0;
    for (IMeshEdge* edge : edges) {
        if (edge == nullptr || CUtilMeshEdge::isShort(edge))
            continue;
        if (edge->isFrozen()) {
            int n = edge->queryNumNodes();
            if (edge->queryStartVertex() == edge->queryEndVertex())
                --n;
            if (!edge->isClosed())
                --n;
            sum += n;
        } else if (edge->queryNumNodes() > 0) {
            sum += edge->queryNumNodes() - 1;
        } else {
            sum += edge->queryIntervals();
        }
    }
    return sum;
}

// Raises a chain of sides to count e: each drops its fixed counts, is
// locked at e and gets e over its edges.
void raiseSides(const SideList& sides, int e)
{
    // The old fixed counts go first so that they cannot hold the side below e, then the lock and
    // the spread over the edges follow. The sides must not be null; both sources of these lists
    // drop null entries.
    for (ISuperMeshEdge* side : sides) {
        side->resetEdgeIntervals();
        side->setLockedIntervals(e);
        side->distributeIntervals(e);
    }
}

}  // namespace

// ---- hex-sweep mesher queries

IMeshVolume* qorSurfaceMapMesher::getSweepVolume()
{
    // Outside hex-sweep mode this gives null, which most sweep steps take as their signal to do
    // nothing. The factory needs no test on the next line, because without it the mode would have
    // read as 0.
    if (sweepMeshingMode() != kSweepMode)
        return nullptr;
    qorMirloHexSweepMesher* sweeper = qorMeshToolFactory::getInstance()->getHexSweepMesher(0);
    return sweeper != nullptr ? sweeper->getSweepVolume() : nullptr;
}

// The hex-sweep mesher's count of source boundary nodes (0 without it).
int qorSurfaceMapMesher::querySweepSourceBoundaryCount()
{
    // The factory is used without a test, so this may be called only after getSweepVolume has
    // given a volume, as computeLayerCountFromSources does. The same holds for
    // rediscretiseSweepForParity.
    qorMirloHexSweepMesher* sweeper = qorMeshToolFactory::getInstance()->getHexSweepMesher(0);
    return sweeper != nullptr ? sweeper->queryNumSourceBoundaryNodes() : 0;
}

// The hex-sweep mesher's re-discretisation of several source faces.
int qorSurfaceMapMesher::rediscretiseSweepForParity()
{
    qorMirloHexSweepMesher* sweeper = qorMeshToolFactory::getInstance()->getHexSweepMesher(0);
    return sweeper != nullptr ? sweeper->rediscretiseForParity() : 0;
}

// ---- hooks of the free-map flow

int qorSurfaceMapMesher::assignIntervals(int count, IMeshFace** faces)
{
    // The list from an earlier run is dropped before anything can return, so restoreSidedFaces
    // cannot put stale types back on faces.
    m_zSidedFaces.clear();
    if (count < 1 || faces == nullptr)
        return 0;
    // Faces that wait for sides and counts, with their status before.
    std::vector<std::pair<IMeshFace*, int>> open;
    // The types are noted before the base assignment changes them. Meshed faces and faces already
    // marked as mappable or never to be mapped are left out, and so keep their types below.
    for (int i = 0; i < count; ++i) {
        IMeshFace* face = faces[i];
        if (face != nullptr && !face->isMeshed() && face->queryMeshType() != kCanBeMapMeshed &&
            face->queryMeshType() != kNeverFreeMap)
            open.emplace_back(face, face->queryMeshType());
    }
    // Outside a sweep the first face that gets to its corners gives the
    // run's free-map face size, against which the clans bound their counts.
    if (sweepMeshingMode() != kSweepMode)
        for (int i = 0; i < count; ++i) {
            // Only the first unfrozen, unmeshed face not yet mappable decides the size; the loop
            // ends with it. A size that is zero, negative or not finite is replaced by the default
            // drawn from that face's boundary.
            IMeshFace* face = faces[i];
            if (face == nullptr || face->queryMeshType() == kCanBeMapMeshed || face->isFrozen() || face->isMeshed())
                continue;
            double size = 0.0;
            face->queryElementSize(&size);
            qorRunState::setFreeMapFaceSize(std::isfinite(size) && size > 0.0 ? size : defaultFreeMapFaceSize(face));
            break;
        }
    // In hex-sweep meshing the layer counts come at the end of the free-map
    // assignment (assignSweepCounts).
    const int result = qorSurfaceFreeMapMesher::assignIntervals(count, faces);
    // No type has been changed by this method yet, so the failure can be returned without
    // restoring anything.
    if (result != 0)
        return result;
    // A face given its sides can be map meshed (until its counts disagree);
    // the map mesher keeps its own list of them.
    forgetAssignedFaces();
    // The set keeps a face listed twice in the input from being recorded twice. A face whose type
    // the base assignment changed to something other than mappable keeps that new type.
    std::set<IMeshFace*> taken;
    for (const auto& [face, status] : open)
        if (face->hasMapSides() && (face->queryMeshType() == status || face->queryMeshType() == kCanBeMapMeshed) &&
            taken.insert(face).second) {
            face->setMeshType(kCanBeMapMeshed);
            m_zSidedFaces.emplace_back(face, status);
            storeCornerVertices(face);
        }
    if (hasMappedFaces(count, faces))
        return 0;
    // No face of the request can be mapped, so the types return to what they were before and the
    // caller is told with 1.
    restoreSidedFaces();
    return 1;
}

void qorSurfaceMapMesher::restoreSidedFaces()
{
    // Only faces still marked mappable go back to their old type. A face that was marked as failed
    // in the meantime keeps that mark.
    for (const auto& [face, status] : m_zSidedFaces)
        if (face->queryMeshType() == kCanBeMapMeshed)
            face->setMeshType(status);
    m_zSidedFaces.clear();
}

int qorSurfaceMapMesher::assignSweepCounts(int count, IMeshFace** faces)
{
    // matchSweepIntervals answers with the layer count when it has settled the source loops, and
    // then nothing is left to do. With 0 it has withdrawn its counts, and the base class assigns
    // them instead.
    if (qorRunState::getMapMesherState() != 0 || matchSweepIntervals(count, faces) != 0)
        return 0;
    return qorSurfaceFreeMapMesher::assignSweepCounts(count, faces);
}

int qorSurfaceMapMesher::processSpecialFaces(int count, IMeshFace** faces)
{
    if (count < 1 || faces == nullptr)
        return 0;
    // Loops prepared for the sweep's grouping.
    if (sweepMeshingMode() == kSweepMode)
        for (int i = 0; i < count; ++i)
            if (faces[i] != nullptr)
                faces[i]->prepareLoopsForSweep();
    // The guard empties both lists on each way out, including the rethrown error. Where the old
    // types are needed, restoreSidedFaces has to run before the return, while the list is still
    // filled.
    struct SidedReset {
        qorSurfaceMapMesher* mesher;
        ~SidedReset()
        {
            mesher->m_zSidedFaces.clear();
            mesher->m_zWalkCounts.clear();
        }
    } sidedReset{this};
    int result = 0;
    // Integer codes and memory exhaustion become the result, so the restore below runs for them.
    // The library's own error leaves at once and skips that restore.
    try {
        result = walkFaceGroups(count, faces);
    } catch (const TYX::CaeQor::Error&) {
        throw;
    } catch (int code) {
        result = code;
    } catch (const std::bad_alloc&) {
        result = static_cast<int>(QOR_GENERAL_NOT_ENOUGH_MEMORY);
    }
    if (result != 0) {
        restoreSidedFaces();
        return result;
    }
    // The walks' counts and the clan passes decide; the faces the walks
    // left assignable are then checked side against side, and a sweep's
    // source boundary is made even for quadrilaterals.
    m_zSidedFaces.clear();
    // From here on the types are no longer rolled back, since the list was just emptied. The
    // walks' counts are held before the clan passes, and the check comes after both because it
    // reads the counts they leave behind.
    holdWalkCounts();
    settleClanPasses(count, faces);
    result = checkMappedCounts(count, faces);
    if (result != 0 || sweepMeshingMode() != kSweepMode)
        return result;
    // Parity comes last because it raises whole chains of sides by one and therefore needs the
    // counts that passed the check.
    return fixSweepParity(count, faces);
}

// A face that does not map is marked as failed and logged, yet the result stays 0, so one bad face
// does not stop the others. The first two passes change counts and mark nothing; the third pass
// marks and changes no count.
int qorSurfaceMapMesher::checkMappedCounts(int count, IMeshFace** faces)
{
    const bool quadOnly = qorOptionCache::getEffectiveQuadOnlyOption() > 0;
    // Two passes complete and raise the counts (a side raised on one face
    // reaches the faces before it on the second), the last only checks.
    for (int pass = 0; pass < 3; ++pass) {
        const bool settle = pass < 2;
        // The set is renewed for each pass: a face listed twice is handled once per pass but still
        // takes part in all three.
        std::set<IMeshFace*> seen;
        for (int i = 0; i < count; ++i) {
            IMeshFace* face = faces[i];
            if (face == nullptr || face->queryMeshType() != kCanBeMapMeshed || face->isFrozen() || face->isMeshed() ||
                !face->hasMapSides() || !seen.insert(face).second)
                continue;
            ISuperMeshEdge* sides[4] = {nullptr, nullptr, nullptr, nullptr};
            const int n = face->getMapSides(sides);
            // Opposite sides are k and k + 2. On a three-sided face, sides 0 and 2 form the pair
            // and side 1 stands alone; its partner slot 3 stays null with count 0, which the code
            // below has to allow for.
            int c[4] = {0, 0, 0, 0};
            bool ok = n == 3 || n == 4;
            for (int k = 0; ok && k < n; ++k) {
                // A missing side or a side number other than 3 or 4 makes the settling steps skip
                // the face. The last pass then marks it as failed.
                ok = sides[k] != nullptr;
                c[k] = ok ? sides[k]->computeIntervalSum() : 0;
            }
            // A pair over one edge run (a seam used twice) agrees whatever its
            // edges are given; any other side needs its count.
            bool twins[2] = {false, false};
            for (int k = 0; ok && k < 2 && n == 4; ++k)
                twins[k] = sameEdgeRun(sides[k], sides[k + 2]);
            // Sides no walk nor clan counted (a face of no group, a three-sided
            // fillet alone) take their opposite's count, else the larger count
            // the face's size gives the pair, so that they agree when meshed.
            double size = 0.0;
            // The size starts at 0, so a face that gives none yields size counts of 0, and its
            // uncounted pairs stay uncounted until the last pass refuses them.
            face->queryElementSize(&size);
            const auto sizeCount = [&](ISuperMeshEdge* side) {
                return std::isfinite(size) && size > 0.0 ? countForLength(side->queryLength(), size) : 0;
            };
            for (int k = 0; settle && ok && k < (n == 4 ? 2 : 1); ++k) {
                if (twins[k])
                    continue;
                // Opposite sides of different counts: the larger governs, over
                // a side whose edges carry no mesh of their own.
                if (c[k] > 0 && c[k + 2] > 0) {
                    // With counts 6 and 4 on sides 0 and 2, side 2 is the low one and is meshed
                    // with 6. If that side already has a frozen, meshed or slave edge, both counts
                    // stay and the last pass finds them different.
                    const int low = c[k] < c[k + 2] ? k : k + 2;
                    if (c[k] != c[k + 2] && !carriesOwnMesh(sides[low])) {
                        meshSideWithCount(sides[low], std::max(c[k], c[k + 2]));
                        // The count is read back from the edges, so a side that could not be
                        // meshed shows its true count and not the wanted one.
                        c[low] = sides[low]->computeIntervalSum();
                    }
                    continue;
                }
                // With counts 0 and 5 the empty side is given 5. With 0 and 0 both sides get the
                // larger of their two size counts, so that sides of different length still agree.
                const int counted = std::max(c[k], c[k + 2]);
                const int given =
                    counted > 0 ? counted : std::max(sizeCount(sides[k]), sizeCount(sides[k + 2]));
                for (int j : {k, k + 2})
                    if (c[j] < 1 && given > 0 && holdCountOnEdges(sides[j], given))
                        c[j] = sides[j]->computeIntervalSum();
            }
            // The lone side of a three-sided face has no partner to follow, so its count comes
            // from the face's size. Under the quad-only option an odd 5 becomes 6, since the two
            // equal sides add an even number and this side alone decides the parity of the
            // boundary.
            if (settle && ok && n == 3 && c[1] < 1) {
                int own = sizeCount(sides[1]);
                if (quadOnly && own % 2 != 0)
                    ++own;
                if (own > 0 && holdCountOnEdges(sides[1], own))
                    c[1] = sides[1]->computeIntervalSum();
            }
            if (settle)
                continue;
            // Each side needs a positive count, except those of a pair lying over one edge run,
            // which agree by themselves.
            for (int k = 0; ok && k < n; ++k)
                ok = c[k] > 0 || twins[k % 2];
            // Under the quad-only option the counts 4, 3, 4 make a boundary of 11 and are refused,
            // while 4, 2, 4 make 10 and pass.
            if (ok && n == 3)
                ok = c[0] == c[2] && (!quadOnly || (2 * c[0] + c[1]) % 2 == 0);
            else if (ok)
                ok = (twins[0] || c[0] == c[2]) && (twins[1] || c[1] == c[3]);
            if (ok) {
                // The grid the counts make, or the one the face's size asks for
                // when the clans' bounds held the counts below it.
                double across[2] = {static_cast<double>(c[0]), static_cast<double>(c[1])};
                if (std::isfinite(size) && size > 0.0)
                    for (int k = 0; k < 2; ++k)
                        across[k] = std::max({across[k], sides[k]->queryLength() / size,
                                              sides[k + 2] != nullptr ? sides[k + 2]->queryLength() / size : 0.0});
                // Such a face fails alone (told 28, no memory holds its grid);
                // the other faces of the request are meshed.
                if (!(across[0] * across[1] <= kMostMappedElements)) {
                    qorLogPrintf(" Face %d : a grid of %g elements is beyond one face \n", face->queryAppId(),
                                 across[0] * across[1]);
                    // The face is marked and reported but not thrown, so the loop goes on with the
                    // next face.
                    face->setMeshType(kAssignmentFailed);
                    face->setMeshState(1);
                    REPORT_FATAL_ERROR("mesh3d/qorSurfaceMapMesher", QOR_GENERAL_NOT_ENOUGH_MEMORY, face->queryAppId(), 1);
                    continue;
                }
                // A sweep target's edges are the sweep's to set.
                if (!(sweepMeshingMode() == kSweepMode && face->isSweepTarget()))
                    markMappedFaceEdges(face);
                continue;
            }
            face->setMeshType(kAssignmentFailed);
            qorLogPrintf(" Face %d : side counts %d %d %d %d do not map \n", face->queryAppId(), c[0], c[1], c[2],
                         c[3]);
        }
    }
    return 0;
}

// ---- loops of the source boundary

bool qorSurfaceMapMesher::sourceLoops(IMeshVolume* volume, std::vector<int>& ends, std::vector<IMeshEdge*>& edges)
{
    // The ends are running totals: loops of 4 and 3 edges give ends 4 and 7, and the second loop
    // holds edges 4 to 6. On false the two lists may be partly filled and must not be used.
    ends.clear();
    edges.clear();
    const int n = volume->queryNumSourceBoundaryEdges();
    if (n <= 0)
        return false;
    ends.assign(static_cast<size_t>(n), 0);
    edges.assign(static_cast<size_t>(n), nullptr);
    int loops = 0;
    if (volume->getSourceBoundaryLoops(&loops, ends.data(), edges.data()) != 0 || loops <= 0 || loops > n)
        return false;
    ends.resize(static_cast<size_t>(loops));
    int previous = 0;
    for (int end : ends) {
        // Callers form pointers and sizes straight from these values, so an end that runs
        // backwards or past the edge array rejects the whole description.
        if (end < previous || end > n)
            return false;
        previous = end;
    }
    return true;
}

// True when the ids fall into equal pairs, which marks a loop that runs over its edges twice. The
// sorted ids 3, 3, 7, 7 pass, while 3, 3, 3, 7 fail at the second pair. The layer steps skip such
// loops.
bool qorSurfaceMapMesher::hasPairedEdges(int loopSize, IMeshEdge* const* loop)
{
    if (loopSize <= 0 || loop == nullptr || loopSize % 2 != 0)
        return false;
    std::vector<int> ids;
    ids.reserve(static_cast<size_t>(loopSize));
    for (int i = 0; i < loopSize; ++i) {
        if (loop[i] == nullptr)
            return false;
        ids.push_back(loop[i]->queryAppId());
    }
    std::sort(ids.begin(), ids.end());
    for (size_t i = 0; i < ids.size(); i += 2)
        if (ids[i] != ids[i + 1])
            return false;
    return true;
}

// ---- chains

int qorSurfaceMapMesher::sumChainIntervals(int count, ISuperMeshEdge* const* sides)
{
    int sum = 0;
    for (int i = 0; i < count && sides != nullptr; ++i) {
        ISuperMeshEdge* side = sides[i];
        if (side == nullptr)
            continue;
        // A side whose edges are all slaves may carry no count of its own, so the larger of its
        // own and its opposite's count is used: 0 here and 6 opposite adds 6 to the sum.
        int k = intervalCountOf(side);
        ISuperMeshEdge* opposite = oppositeSide(side);
        if (opposite != nullptr && allEdgesFlaggedA(side))
            k = std::max(k, intervalCountOf(opposite));
        sum += k;
    }
    return sum;
}

// On entry counts holds the presets, on success the intervals of each side; a nonzero result means
// that the counts must not be used. The split follows the side lengths, subject to a minimum per
// side.
int qorSurfaceMapMesher::distributeChainIntervals(int total, int count, ISuperMeshEdge* const* sides, int* counts)
{
    // Every side takes at least one element: a smaller total cannot be met.
    if (count <= 0 || sides == nullptr || counts == nullptr || total < count)
        return 1;
    // The table holds the running share of the length at the end of each side: lengths 2 and 6
    // give 0, 0.25 and 1. A length that is negative or not finite adds nothing, and a total of 0
    // is refused before the division.
    std::vector<double> table(static_cast<size_t>(count) + 1, 0.0);
    for (int i = 0; i < count; ++i) {
        if (sides[i] == nullptr)
            return 1;
        const double length = sides[i]->queryLength();
        table[static_cast<size_t>(i) + 1] = table[static_cast<size_t>(i)] + (std::isfinite(length) ? std::max(length, 0.0) : 0.0);
    }
    const double whole = table.back();
    if (!(whole > 0.0))
        return 1;
    for (double& t : table)
        t /= whole;
    const std::vector<int> presets(counts, counts + count);
    int result = mutDistributeCounts(&total, &count, table.data(), counts);
    if (result != 0)
        return result;
    std::vector<int> minimum(static_cast<size_t>(count));
    bool below = false;
    for (int i = 0; i < count; ++i) {
        // A side needs an interval for each of its edges and enough to place a node on each hard
        // point. Two edges with 3 hard points need max(2, 3 + 1) = 4 intervals.
        minimum[static_cast<size_t>(i)] = std::max(sides[i]->queryNumEdges(), flaggedEdgeSum(sides[i]) + 1);
        below = below || counts[i] < minimum[static_cast<size_t>(i)];
    }
    if (!below)
        return 0;
    // Sides that fell short are preset to their minimum and the others are opened again with 0.
    // First counts of 1 and 7 against minimums of 2 and 1 become presets of 2 and 0 for the second
    // split of the same total.
    for (int i = 0; i < count; ++i)
        counts[i] = counts[i] < minimum[static_cast<size_t>(i)] ? minimum[static_cast<size_t>(i)] : 0;
    return mutDistributeCounts(&total, &count, table.data(), counts);
}

void qorSurfaceMapMesher::setChainIntervals(int /*total*/, int count, ISuperMeshEdge* const* sides, const int* counts)
{
    for (int i = 0; i < count && sides != nullptr && counts != nullptr; ++i)
        if (sides[i] != nullptr)
            sides[i]->distributeIntervals(counts[i]);
}

// Climbs one stack of walls from the source loop and gathers one side per wall that runs in the
// layer direction, so that the counts of the gathered sides add up to the number of layers. The
// result is inverted: true means failure, and false with an empty list means that no wall side was
// found to start from.
bool qorSurfaceMapMesher::collectGroupLayerEdges(int loopSize, IMeshEdge* const* loop, SideList& sides)
{
    sides.clear();
    try {
        ISuperMeshEdge* current = nullptr;
        // The first wall side met on the loop is enough, because one stack of walls is followed
        // and not the whole loop.
        for (int i = 0; i < loopSize && loop != nullptr && current == nullptr; ++i) {
            if (loop[i] == nullptr)
                continue;
            for (ISuperMeshEdge* side : sidesOfEdge(loop[i]))
                if (isWall(side->queryFace())) {
                    current = side;
                    break;
                }
        }
        std::set<ISuperMeshEdge*> taken;
        while (current != nullptr) {
            // The current side lies across the stack, so the side that follows it around the wall
            // runs along the layers. Meeting one a second time ends the climb, which keeps a
            // closed stack from looping.
            ISuperMeshEdge* next = followingSide(current);
            if (next == nullptr)
                break;
            if (!taken.insert(next).second)
                break;
            sides.push_back(next);
            // The far side of this wall is the near side of the wall stacked on it. The climb ends
            // where no face shares that far side or where the first one sharing it is not a wall.
            ISuperMeshEdge* opposite = oppositeSide(current);
            if (opposite == nullptr)
                break;
            const SideList sharing = neighbourSides(opposite);
            if (sharing.empty())
                break;
            ISuperMeshEdge* first = sharing.front();
            if (first == current || !isWall(first->queryFace()))
                break;
            current = first;
        }
    } catch (const TYX::CaeQor::Error& error) {
        if (sweepNotBuilt(error))
            throw;
        return true;
    } catch (...) {
        return true;
    }
    return false;
}

// Gathers the walls above the whole loop, where collectGroupLayerEdges follows just one stack.
// Returns 0 on success and 1 on failure; an empty list still counts as success, so callers test
// for it separately.
int qorSurfaceMapMesher::collectGroupWallFaces(int faceCount, int loopSize, IMeshEdge* const* loop,
                                               std::vector<IMeshFace*>& walls)
{
    walls.clear();
    try {
        std::set<ISuperMeshEdge*, ISuperMeshEdge::Less> gathered;
        for (int i = 0; i < loopSize && loop != nullptr; ++i)
            if (loop[i] != nullptr)
                for (ISuperMeshEdge* side : sidesOfEdge(loop[i]))
                    if (isWall(side->queryFace()))
                        gathered.insert(side);
        // The faces are ordered by their application id, which keeps the wall order independent of
        // memory addresses. Two faces with the same id would count as one.
        auto byId = [](IMeshFace* a, IMeshFace* b) { return a->queryAppId() < b->queryAppId(); };
        std::set<IMeshFace*, decltype(byId)> result(byId);
        long visited = 0;
        for (ISuperMeshEdge* start : gathered) {
            result.insert(start->queryFace());
            ISuperMeshEdge* current = start;
            IMeshFace* lastFace = nullptr;
            bool lastWasKnown = false;
            while (true) {
                // Ends the climb on walls that close into a ring. Once more walls were visited
                // than the request has faces and the last one was already known, going on adds
                // nothing new. The visits are summed over all starting sides, not per stack.
                if (!result.empty() && visited > faceCount && lastFace != nullptr && lastWasKnown)
                    break;
                ISuperMeshEdge* opposite = oppositeSide(current);
                if (opposite == nullptr)
                    break;
                const SideList sharing = neighbourSides(opposite);
                ISuperMeshEdge* lastWall = nullptr;
                // All walls sharing the far side are added, but the climb continues from the last
                // of them in side-id order.
                for (ISuperMeshEdge* side : sharing) {
                    IMeshFace* face = side->queryFace();
                    if (!isWall(face))
                        continue;
                    ++visited;
                    lastWasKnown = result.count(face) != 0;
                    result.insert(face);
                    lastWall = side;
                    lastFace = face;
                }
                if (lastWall == nullptr)
                    break;
                current = lastWall;
            }
        }
        walls.assign(result.begin(), result.end());
    } catch (const TYX::CaeQor::Error& error) {
        if (sweepNotBuilt(error))
            throw;
        return 1;
    } catch (...) {
        return 1;
    }
    return 0;
}

// Gives the share of faces with a frozen edge in the sweep direction, or -1 as soon as one face is
// itself frozen. Of 8 walls, 2 with such an edge give 0.25; null faces still count in the divisor.
double qorSurfaceMapMesher::queryFrozenEdgeFraction(int count, IMeshFace* const* faces)
{
    if (count <= 0 || faces == nullptr)
        return 0.0;
    int withFrozenSweepEdge = 0;
    for (int i = 0; i < count; ++i) {
        IMeshFace* face = faces[i];
        if (face == nullptr)
            continue;
        if (face->isFrozen())
            return -1.0;
        const int n = face->queryNumEdges();
        if (n <= 0)
            continue;
        std::vector<IMeshEdge*> edges(static_cast<size_t>(n), nullptr);
        edges.resize(static_cast<size_t>(std::clamp(face->getEdges(edges.data()), 0, n)));
        for (IMeshEdge* edge : edges)
            if (edge != nullptr && edge->isFrozen() && edge->isSweepDirectionEdge()) {
                ++withFrozenSweepEdge;
                break;
            }
    }
    return static_cast<double>(withFrozenSweepEdge) / count;
}

// ---- the steps

int qorSurfaceMapMesher::matchSweepIntervals(int count, IMeshFace** faces)
{
    if (sweepMeshingMode() != kSweepMode || qorRunState::getMapMesherState() != 0)
        return 0;
    IMeshVolume* volume = getSweepVolume();
    if (volume == nullptr)
        return 0;
    // Layer sides already recorded on the volume mean that an earlier call did this work, so it is
    // not repeated.
    const int layers = volume->queryNumLayers();
    // A layer count no edge can carry is left to the sweep to refuse.
    if (layers <= 0 || layers > kMaxEdgeNodeCount || volume->queryNumLayerSides() != 0)
        return 0;
    std::vector<int> ends;
    std::vector<IMeshEdge*> edges;
    if (!sourceLoops(volume, ends, edges))
        return 0;
    SideList remembered;
    // Each later failure goes through here, so that no half-matched set of fixed counts is left
    // for the base assignment to run into.
    auto abort = [&remembered]() {
        dropFixedCounts(remembered);
        return 0;
    };
    int begin = 0;
    for (int end : ends) {
        const int size = end - begin;
        IMeshEdge* const* loop = edges.data() + begin;
        begin = end;
        if (hasPairedEdges(size, loop))
            continue;
        SideList chain;
        if (collectGroupLayerEdges(size, loop, chain))
            return abort();
        if (chain.empty())
            return abort();
        std::vector<IMeshFace*> walls;
        if (collectGroupWallFaces(count, size, loop, walls) != 0 || walls.empty())
            return abort();
        std::vector<int> counts(chain.size());
        for (size_t i = 0; i < chain.size(); ++i)
            counts[i] = presetOf(chain[i], false);
        // The chain is remembered before its counts are split, so that a failed split also drops
        // the fixed counts of this loop and not just those of the loops before it.
        remembered.insert(remembered.end(), chain.begin(), chain.end());
        const int n = static_cast<int>(chain.size());
        if (distributeChainIntervals(layers, n, chain.data(), counts.data()) != 0)
            return abort();
        setChainIntervals(layers, n, chain.data(), counts.data());
    }
    // The recorded sides block a second match and let matchSweepGroupIntervals find and release
    // these counts later.
    volume->addLayerSides(static_cast<int>(remembered.size()), remembered.data());
    return layers;
}

int qorSurfaceMapMesher::chooseGroupIntervalCount(int count, IMeshFace** /*faces*/, bool* differs,
                                                  std::vector<int>& loopFlags)
{
    if (differs != nullptr)
        *differs = false;
    loopFlags.clear();
    IMeshVolume* volume = getSweepVolume();
    if (volume == nullptr)
        return 0;
    std::vector<int> ends;
    std::vector<IMeshEdge*> edges;
    if (!sourceLoops(volume, ends, edges))
        return 0;
    // The value -1 marks a loop that was skipped, which keeps it from being flagged as different
    // at the end.
    std::vector<int> recorded(ends.size(), -1);
    loopFlags.assign(ends.size(), 0);
    int choice = 0, largest = 0;
    bool chosen = false;
    double best = 0.0;
    int begin = 0;
    for (size_t l = 0; l < ends.size(); ++l) {
        const int size = ends[l] - begin;
        IMeshEdge* const* loop = edges.data() + begin;
        begin = ends[l];
        if (hasPairedEdges(size, loop))
            continue;
        SideList chain;
        std::vector<IMeshFace*> walls;
        if (collectGroupLayerEdges(size, loop, chain) || chain.empty() ||
            collectGroupWallFaces(count, size, loop, walls) != 0 || walls.empty())
            return choice;
        const int k = sumChainIntervals(static_cast<int>(chain.size()), chain.data());
        recorded[l] = k;
        largest = std::max(largest, k);
        // The loop whose walls are hardest to change sets the count. Loops with sum 6 and share
        // 0.25, then sum 8 and share 0.5, choose 8. A loop with a frozen wall and a larger sum,
        // say 10, takes over with weight 10, which no share can beat as shares stay at or below 1.
        const double d = queryFrozenEdgeFraction(static_cast<int>(walls.size()), walls.data());
        if ((d > 0.0 && d > best) || (d == -1.0 && k > choice)) {
            choice = k;
            chosen = true;
            best = d == -1.0 ? 10.0 : d;
        }
    }
    // If no wall is frozen or has a frozen sweep edge, the largest sum wins, so the loops that
    // change are refined and not coarsened.
    const int common = chosen ? choice : largest;
    for (size_t l = 0; l < ends.size(); ++l)
        if (recorded[l] > 0 && recorded[l] != common) {
            loopFlags[l] = 1;
            if (differs != nullptr)
                *differs = true;
        }
    // A common count of 0 means that no loop gave a usable sum, and it is reported as a difference
    // so that it is not taken for agreement.
    if (common == 0 && differs != nullptr)
        *differs = true;
    return common;
}

// Brings source loops with different layer sums to one common count by meshing the walls of the
// deviating loops again. Returns the common count, or 0 when it could not be reached.
int qorSurfaceMapMesher::matchSweepGroupIntervals(int count, IMeshFace** faces)
{
    if (sweepMeshingMode() != kSweepMode || qorRunState::getMapMesherState() != 0)
        return 0;
    IMeshVolume* volume = getSweepVolume();
    if (volume == nullptr)
        return 0;
    // The counts fixed by matchSweepIntervals are released first, because they would otherwise be
    // read back as the sums to compare.
    const int stored = volume->queryNumLayerSides();
    if (stored > 0) {
        SideList layerSides(static_cast<size_t>(stored), nullptr);
        layerSides.resize(static_cast<size_t>(std::clamp(volume->getLayerSides(layerSides.data()), 0, stored)));
        dropFixedCounts(layerSides);
        volume->clearLayerSides();
    }
    std::vector<int> ends;
    std::vector<IMeshEdge*> edges;
    if (!sourceLoops(volume, ends, edges))
        return 0;
    bool differs = false;
    std::vector<int> flags;
    const int common = chooseGroupIntervalCount(count, faces, &differs, flags);
    if (common < 1)
        return 0;
    // The loops agree already, so the count is known and no wall has to be meshed again.
    if (!differs)
        return common;
    int begin = 0;
    for (size_t l = 0; l < ends.size(); ++l) {
        const int size = ends[l] - begin;
        IMeshEdge* const* loop = edges.data() + begin;
        begin = ends[l];
        if (l >= flags.size() || flags[l] != 1 || hasPairedEdges(size, loop))
            continue;
        SideList chain;
        std::vector<IMeshFace*> walls;
        if (collectGroupLayerEdges(size, loop, chain) || chain.empty() ||
            collectGroupWallFaces(count, size, loop, walls) != 0 || walls.empty())
            return 0;
        resetSweepFaces(static_cast<int>(walls.size()), walls.data());
        std::vector<int> counts(chain.size());
        for (size_t i = 0; i < chain.size(); ++i)
            counts[i] = presetOf(chain[i], true);
        const int n = static_cast<int>(chain.size());
        if (distributeChainIntervals(common, n, chain.data(), counts.data()) != 0)
            return 0;
        setChainIntervals(common, n, chain.data(), counts.data());
        // A stored layer count that disagrees with the new one is cleared before the walls are
        // meshed, and checkSweepLayers stores the common count once this method succeeds.
        if (common != qorRunState::getSweepLayerCount())
            qorRunState::setSweepLayerCount(0);
        // The state stops the nested meshing from entering the layer matching again. It is put
        // back to 0 on the normal path and in the catch block, since a leftover value would switch
        // the sweep steps off for later calls.
        qorRunState::setMapMesherState(kRemeshRunning);
        int code = 0;
        try {
            code = meshMappedFaces(static_cast<int>(walls.size()), walls.data());
        } catch (...) {
            qorRunState::setMapMesherState(0);
            throw;
        }
        qorRunState::setMapMesherState(0);
        if (code != 0)
            return 0;
    }
    return common;
}

// Derives the layer count from the meshed walls: one layer takes one element per source boundary
// node, so 120 wall elements over 24 nodes make 5 layers. Returns 0 when the meshes do not show a
// whole, consistent number.
int qorSurfaceMapMesher::computeLayerCountFromSources(int count, IMeshFace** faces)
{
    IMeshVolume* volume = getSweepVolume();
    if (volume == nullptr)
        return 0;
    long elements = 0;
    for (int i = 0; i < count && faces != nullptr; ++i) {
        IMeshFace* face = faces[i];
        if (!isWall(face) || face->isSweepSource())
            continue;
        // Elements are counted only on frozen walls and on those of the transfinite mesher. One
        // wall meshed in another way has no rows to count, so the whole derivation is given up.
        if (!face->isFrozen() && face->queryMesherUsed() != kTransfiniteMesher)
            return 0;
        elements += std::max(face->queryNumElements(), 0);
    }
    const int perLayer = querySweepSourceBoundaryCount();
    if (perLayer <= 0 || elements % perLayer != 0)
        return 0;
    const long k = elements / perLayer;
    // The bound keeps the later conversion to int within range.
    if (k > 1000000000L)
        return 0;
    const int reference = volume->isRepairVolume() ? qorRunState::getSweepLayerCount() : volume->queryNumLayers();
    if (k == reference)
        return static_cast<int>(k);
    std::vector<int> ends;
    std::vector<IMeshEdge*> edges;
    // An average can hide loops that differ. Two loops of 10 nodes with 4 and 6 layers give 100
    // elements over 20 nodes, hence 5, which neither has. A count that deviates from the reference
    // is therefore confirmed loop by loop.
    if (sourceLoops(volume, ends, edges) && ends.size() > 1) {
        bool differs = false;
        std::vector<int> flags;
        if (chooseGroupIntervalCount(count, faces, &differs, flags) != k || differs)
            return 0;
    }
    return static_cast<int>(k);
}

int qorSurfaceMapMesher::checkSweepLayers(int count, IMeshFace** faces)
{
    if (sweepMeshingMode() != kSweepMode)
        return 0;
    try {
        IMeshVolume* volume = getSweepVolume();
        if (volume == nullptr || qorOptionCache::getSkipPostChecksOption() == 1)
            return 0;
        if (volume->queryNumSourceFaces() == 1) {
            IMeshFace* source = nullptr;
            if (volume->getSourceFaces(&source) == 1 && source != nullptr &&
                (source->queryStateBits() & kSliverSourceFlag) != 0)
                return 0;
        }
        // When the request holds nothing but source faces there are no walls to compare, and the
        // check ends without an error.
        bool allSources = true;
        for (int i = 0; i < count && faces != nullptr; ++i)
            if (faces[i] != nullptr && !faces[i]->isSweepSource())
                allSources = false;
        if (allSources)
            return 0;
        // Counting the existing elements changes no mesh and is tried first. Only when it gives no
        // answer are the loops compared and, where they differ, their walls meshed again.
        int k = computeLayerCountFromSources(count, faces);
        if (k == 0)
            k = matchSweepGroupIntervals(count, faces);
        if (k == 0)
            return kLayerCountFailed;
        qorRunState::setSweepLayerCount(k);
        return 0;
    } catch (const TYX::CaeQor::Error& error) {
        if (sweepNotBuilt(error))
            throw;
        return kLayerCountFailed;
    } catch (...) {
        return kLayerCountFailed;
    }
}

// Frozen edges keep their nodes and counts. Failures other than the rethrown one are swallowed, so
// the caller cannot tell that some edges were left as they were.
void qorSurfaceMapMesher::resetEdgesOfFaces(int count, IMeshFace* const* faces)
{
    if (!CFeWorkSpace::hasInstance() || count <= 0 || faces == nullptr)
        return;
    try {
        const int n = countEdgesOfFaces(count, faces);
        if (n <= 0)
            return;
        std::vector<IMeshEdge*> edges(static_cast<size_t>(n), nullptr);
        edges.resize(static_cast<size_t>(std::clamp(queryEdgesOfFaces(count, faces, edges.data()), 0, n)));
        for (IMeshEdge* edge : edges)
            if (edge != nullptr && !edge->isFrozen()) {
                edge->deleteNodes(true);
                edge->resetIntervals(true);
            }
    } catch (const TYX::CaeQor::Error& error) {
        if (sweepNotBuilt(error))
            throw;
    } catch (...) {
    }
}

void qorSurfaceMapMesher::resetSweepFaces(int count, IMeshFace** faces)
{
    if (sweepMeshingMode() != kSweepMode || count <= 0 || faces == nullptr)
        return;
    // At least one unfrozen face must hold a good mesh. Without one the method returns early and
    // leaves sides, edges and clans as they are.
    bool any = false;
    for (int i = 0; i < count; ++i)
        if (faces[i] != nullptr && faces[i]->queryMeshState() == 0 && faces[i]->queryNumElements() > 0 &&
            !faces[i]->isFrozen())
            any = true;
    if (!any)
        return;
    try {
        // The counts are dropped in a loop of their own, while the sides of all the faces can
        // still be reached; the next loop takes the sides away. Frozen faces take part here but
        // are skipped there.
        for (int i = 0; i < count; ++i) {
            IMeshFace* face = faces[i];
            if (face == nullptr)
                continue;
            ISuperMeshEdge* sides[4] = {nullptr, nullptr, nullptr, nullptr};
            const int n = std::min(face->getMapSides(sides), 4);
            for (int s = 0; s < n; ++s)
                if (sides[s] != nullptr)
                    sides[s]->resetEdgeIntervals();
        }
        for (int i = 0; i < count; ++i) {
            IMeshFace* face = faces[i];
            if (face == nullptr || face->isFrozen())
                continue;
            face->resetMapSides();
            face->deleteMesh(true);
            face->restoreWeldRowDefinition();
            face->deleteSizeMap();
            // State 0 and type -1 put the face back to an undecided one, so the next meshing
            // builds its sides and counts again.
            face->setMeshState(0);
            face->setMeshType(-1);
        }
        // The edges follow after the face meshes are gone, and the clans go last because their
        // members are the sides that were just reset.
        resetEdgesOfFaces(count, faces);
        deleteAllSuperMeshEdgeClans();
        if (CFeWorkSpace::hasInstance())
            CFeWorkSpace::getInstance()->deleteSuperMeshEdgeClans();
    } catch (const TYX::CaeQor::Error& error) {
        if (sweepNotBuilt(error))
            throw;
        REPORT_FATAL_ERROR("mesh3d/qorSurfaceMapMesher", 1, 0, 1);
    } catch (...) {
        REPORT_FATAL_ERROR("mesh3d/qorSurfaceMapMesher", 1, 0, 1);
    }
}

// Picks the side whose chain is cheapest to raise by one: few members first, then the longest
// side, where one more element changes the sizes least. Returns null when each side is missing,
// has no usable chain or is bound to its count.
ISuperMeshEdge* qorSurfaceMapMesher::chooseParityChain(int count, ISuperMeshEdge* const* sides)
{
    ISuperMeshEdge* fallback = nullptr;
    ISuperMeshEdge* choice = nullptr;
    size_t choiceMembers = 0;
    double choiceLongest = 0.0;
    int maxFlagged = -1, maxHost = -1;
    for (int i = 0; i < count && sides != nullptr; ++i) {
        ISuperMeshEdge* side = sides[i];
        if (side == nullptr)
            continue;
        SideList chain;
        // The clan is used only when it really lists the side; otherwise the chain of opposite
        // sides serves. An empty chain, such as one that branches, rules the side out.
        ISuperMeshEdgeClan* clan = clanOf(side);
        if (clan != nullptr) {
            chain = membersOf(clan);
            if (std::find(chain.begin(), chain.end(), side) == chain.end())
                chain.clear();
        }
        if (chain.empty()) {
            chain = oppositeChain(side);
            if (!chain.empty())
                chain.push_back(side);
        }
        if (chain.empty())
            continue;
        // One member of these kinds is enough to reject the side, because the chain must be raised
        // as a whole or its opposite sides would no longer agree.
        bool rejected = false;
        for (ISuperMeshEdge* member : chain) {
            const int kind = member->queryIntervalStatus(false);
            if (kind == 1 || kind == 2 || kind == 3)
                rejected = true;
        }
        if (rejected)
            continue;
        // The maxima run over all accepted sides, not just this one. A chain that sets a new
        // maximum of hard or soft points is not chosen over an earlier one, though its values
        // still raise the bar for the sides after it.
        bool raised = false;
        double longest = 0.0;
        for (ISuperMeshEdge* member : chain) {
            const int flagged = flaggedEdgeSum(member);
            const int host = hostEdgeValueSum(member);
            if (flagged > maxFlagged) {
                maxFlagged = flagged;
                raised = true;
            }
            if (host > maxHost) {
                maxHost = host;
                raised = true;
            }
            longest = std::max(longest, member->queryLength());
        }
        if (fallback == nullptr) {
            fallback = side;
            choice = side;
            choiceMembers = chain.size();
            choiceLongest = longest;
            continue;
        }
        // After a first chain of 4 members, one of 3 with no new maximum replaces it. With 4
        // members again, it has to contain a longer side.
        if (!raised &&
            (chain.size() < choiceMembers || (chain.size() == choiceMembers && longest > choiceLongest))) {
            choice = side;
            choiceMembers = chain.size();
            choiceLongest = longest;
        }
    }
    return choice != nullptr ? choice : fallback;
}

int qorSurfaceMapMesher::fixSweepParity(int /*count*/, IMeshFace** /*faces*/)
{
    if (qorOptionCache::getEffectiveQuadOnlyOption() != 1 || qorRunState::getMapMesherState() != 0 ||
        !CFeWorkSpace::hasInstance() || sweepMeshingMode() != kSweepMode)
        return 0;
    IMeshVolume* volume = getSweepVolume();
    if (volume == nullptr)
        return 0;
    const int sources = volume->queryNumSourceFaces();
    if (sources >= 2) {
        // A source the pass leaves odd (every edge it could raise is fixed,
        // by a host count say) cannot be all quadrilaterals: as with one
        // source, it may then carry triangles.
        if (rediscretiseSweepForParity() != 0)
            qorOptionCache::overrideQuadOnlyOption(0);
        return 0;
    }
    if (sources != 1)
        return 0;
    const int n = volume->queryNumSourceBoundaryEdges();
    if (n <= 0)
        return 0;
    std::vector<IMeshEdge*> edges(static_cast<size_t>(n), nullptr);
    edges.resize(static_cast<size_t>(std::clamp(volume->getSourceBoundaryEdges(edges.data()), 0, n)));
    // An even boundary can be filled with quadrilaterals already, so no count is touched.
    if (sourceBoundarySum(edges) % 2 == 0)
        return 0;
    // Adjacent boundary edges may belong to one side, so the set removes repeats, and its id order
    // makes the choice below repeatable.
    std::set<ISuperMeshEdge*, ISuperMeshEdge::Less> sideSet;
    for (IMeshEdge* edge : edges)
        if (edge != nullptr && !CUtilMeshEdge::isShort(edge))
            for (ISuperMeshEdge* side : sidesOfEdge(edge))
                sideSet.insert(side);
    const SideList sides(sideSet.begin(), sideSet.end());
    ISuperMeshEdge* chosen = chooseParityChain(static_cast<int>(sides.size()), sides.data());
    if (chosen != nullptr) {
        // With a boundary of 17 and a chosen side of 4, the side goes to 5 and the boundary to 18.
        // The whole clan or chain is raised with it, because opposite sides of the walls must keep
        // equal counts.
        const int e = intervalCountOf(chosen) + 1;
        ISuperMeshEdgeClan* clan = clanOf(chosen);
        if (clan != nullptr) {
            raiseSides(membersOf(clan), e);
            clan->setNumIntervals(e);
        } else {
            SideList chain = oppositeChain(chosen);
            chain.push_back(chosen);
            raiseSides(chain, e);
        }
    }
    // The boundary is summed again because the raise may not help. If two sides of the raised
    // chain lie on it, 17 becomes 19 and is still odd. The quad-only option is then switched off
    // so that the source can be meshed with triangles.
    if (sourceBoundarySum(edges) % 2 != 0)
        qorOptionCache::overrideQuadOnlyOption(0);
    return 0;
}

// Measures the angle between the two edges as they leave the vertex, using the first segment of
// each edge's tessellation. The value -1 stands for an angle that could not be found. Two edges
// that continue each other straight leave in opposite directions and give 180, not 0.
double qorSurfaceMapMesher::queryEdgeTurnAngle(IMeshEdge* edge, IMeshVertex* vertex, IMeshEdge* other)
{
    try {
        double d[2][3];
        IMeshEdge* pair[2] = {edge, other};
        for (int k = 0; k < 2; ++k) {
            IMeshEdge* e = pair[k];
            if (e == nullptr)
                return -1.0;
            const int n = e->queryNumTessPoints();
            if (n < 2)
                return -1.0;
            std::vector<double> xyz(3 * static_cast<size_t>(n));
            std::vector<int> ids(static_cast<size_t>(n));
            const int m = std::min(e->getTessPoints(ids.data(), xyz.data()), n);
            if (m < 2)
                return -1.0;
            const bool atStart = e->queryStartVertex() == vertex;
            // The base point is the end lying at the vertex and the second is its neighbour
            // inward. A vertex that is not the start is taken as the end without a check, so the
            // caller must pass a vertex of both edges.
            const size_t a = atStart ? 0 : static_cast<size_t>(m - 1);
            const size_t b = atStart ? 1 : static_cast<size_t>(m - 2);
            for (int c = 0; c < 3; ++c)
                d[k][c] = xyz[3 * b + c] - xyz[3 * a + c];
        }
        int flag = 0;
        const double angle = mutAngleBetweenVectors3D(d[0][0], d[0][1], d[0][2], d[1][0], d[1][1], d[1][2], &flag);
        return flag != 0 ? -1.0 : angle;
    } catch (const TYX::CaeQor::Error& error) {
        if (sweepNotBuilt(error))
            throw;
        return -1.0;
    } catch (...) {
        return -1.0;
    }
}

// Follows the sweep-direction edges from a source vertex as straight as possible and returns the
// number of elements along them. The value 0 also covers a chain that runs into itself or ends
// among the sweep walls. The chain keeps the edges gathered so far even then.
int qorSurfaceMapMesher::traceLayerEdgeChain(IMeshEdge* edge, IMeshVertex* vertex, std::vector<IMeshEdge*>& chain)
{
    chain.clear();
    if (edge == nullptr || vertex == nullptr)
        return 0;
    auto elementsOf = [](IMeshEdge* e) {
        // An edge without nodes counts as 0 elements. On a frozen edge of order 2 the midside
        // nodes are left out, so 9 nodes make 4 elements and not 8.
        const int nodes = std::max(e->queryNumNodes(), 1);
        if (e->isFrozen() && e->queryFrozenElementOrder() == 2)
            return (nodes - 1) / 2;
        return nodes - 1;
    };
    std::set<IMeshEdge*> seen;
    IMeshEdge* current = edge;
    IMeshVertex* from = vertex;
    int total = 0;
    while (true) {
        if (!seen.insert(current).second)
            return 0;
        chain.push_back(current);
        total += elementsOf(current);
        IMeshVertex* far = current->queryStartVertex() == from ? current->queryEndVertex() : current->queryStartVertex();
        if (far == nullptr)
            return total;
        const int n = far->queryNumEdges();
        std::vector<IMeshEdge*> around(static_cast<size_t>(std::max(n, 0)), nullptr);
        if (n > 0)
            around.resize(static_cast<size_t>(std::clamp(far->getEdges(around.data()), 0, n)));
        IMeshEdge* best = nullptr;
        double bestAngle = 1e30;
        for (IMeshEdge* candidate : around) {
            if (candidate == nullptr || candidate == current || !candidate->isSweepDirectionEdge())
                continue;
            double a = queryEdgeTurnAngle(current, far, candidate);
            if (a < 0.0)
                continue;
            // Folds the angle into 0 to 90 so that it measures the deviation from a straight line:
            // 170 becomes 10, 200 becomes 20 and 350 becomes 10. The smallest result is then the
            // best continuation.
            if (a > 90.0 && a <= 180.0)
                a = 180.0 - a;
            else if (a > 180.0 && a <= 270.0)
                a = a - 180.0;
            else if (a > 270.0 && a <= 360.0)
                a = 360.0 - a;
            // At a vertex with exactly three edges, a turn above 75 is taken as a corner and not
            // as the continuation. With more edges the straightest candidate is accepted whatever
            // its angle.
            if (around.size() == 3 && a > 75.0)
                continue;
            if (a < bestAngle) {
                bestAngle = a;
                best = candidate;
            }
        }
        if (best == nullptr) {
            // The chain ends; it counts when it left the sweep walls.
            for (IMeshEdge* e : {current})
                for (IMeshFace* face : facesOf(e))
                    if (!isWall(face))
                        return total;
            return 0;
        }
        if (seen.count(best) != 0)
            return 0;
        current = best;
        from = far;
    }
}

// Traces the layer edges from the source vertices, joins the chain with the most edges into one
// side and spreads the layer count over it. Returns the element total of the first traced chain,
// or 0 when nothing was done.
int qorSurfaceMapMesher::buildLayerSuperEdge(int /*count*/, IMeshFace** /*faces*/)
{
    if (sweepMeshingMode() != kSweepMode || qorRunState::getMapMesherState() != 0)
        return 0;
    IMeshVolume* volume = getSweepVolume();
    if (volume == nullptr)
        return 0;
    const int layers = volume->queryNumLayers();
    if (layers <= 0 || layers > kMaxEdgeNodeCount || volume->queryNumLayerSides() != 0)
        return 0;
    const int nv = volume->queryNumSourceVertices();
    if (nv <= 0)
        return 0;
    std::vector<IMeshVertex*> vertices(static_cast<size_t>(nv), nullptr);
    vertices.resize(static_cast<size_t>(std::clamp(volume->getSourceVertices(vertices.data()), 0, nv)));
    std::vector<std::vector<IMeshEdge*>> chains;
    int first = -1;
    for (IMeshVertex* vertex : vertices) {
        if (vertex == nullptr)
            continue;
        const int ne = vertex->queryNumEdges();
        if (ne <= 0)
            continue;
        std::vector<IMeshEdge*> around(static_cast<size_t>(ne), nullptr);
        around.resize(static_cast<size_t>(std::clamp(vertex->getEdges(around.data()), 0, ne)));
        for (IMeshEdge* edge : around) {
            if (edge == nullptr || !edge->isSweepDirectionEdge())
                continue;
            std::vector<IMeshEdge*> chain;
            const int total = traceLayerEdgeChain(edge, vertex, chain);
            // The first chain sets the reference. If it already has more elements than there are
            // layers, its total is returned before any side is made. A later chain that differs
            // and exceeds the layers ends the work with 0, while a shorter one is tolerated.
            if (first < 0) {
                first = total;
                if (first > layers)
                    return first;
            } else if (total != first && total > layers) {
                return 0;
            }
            chains.push_back(std::move(chain));
        }
    }
    if (chains.empty() || first < 0)
        return 0;
    CMeshGeomFactory* factory = CMeshGeomFactory::getInstance();
    CFeWorkSpace* workspace = CFeWorkSpace::hasInstance() ? CFeWorkSpace::getInstance() : nullptr;
    if (factory == nullptr || workspace == nullptr)
        return 0;
    ISuperMeshEdge* kept = nullptr;
    size_t keptEdges = 0;
    std::vector<ISuperMeshEdge*> made;
    for (const std::vector<IMeshEdge*>& chain : chains) {
        ISuperMeshEdge* side = factory->createSuperMeshEdge(static_cast<int>(chain.size()), chain.data(), nullptr);
        if (side == nullptr)
            continue;
        made.push_back(side);
        // The comparison is strict, so among chains with equally many edges the first one made is
        // kept.
        if (kept == nullptr || chain.size() > keptEdges) {
            kept = side;
            keptEdges = chain.size();
        }
    }
    // The sides that were made just for the comparison are taken out of the workspace again, so
    // that one side remains to carry the layer count.
    for (ISuperMeshEdge* side : made)
        if (side != kept)
            workspace->removeSuperMeshEdge(side->queryId());
    if (kept != nullptr)
        kept->distributeIntervals(layers);
    return first;
}
