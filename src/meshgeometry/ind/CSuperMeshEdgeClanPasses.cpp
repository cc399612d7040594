// Clan passes over the mesh database (seeding, free-map and map passes),
// vertex mapping by fractions, interior-vertex projection and sweep.
#include "CSuperMeshEdgeClan.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "CFeWorkSpace.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "IMeshGeometry.h"
#include "IMeshVertex.h"
#include "IMeshVolume.h"
#include "INode.h"
#include "ISoftPoint.h"
#include "CUtilMeshEdge.h"
#include "qorMeshToolFactory.h"
#include "qorMirloHexSweepMesher.h"
#include "qorOptionCache.h"
#include "qorReportChannels.h"
#include "qor_error.h"

namespace {

// Both uses scale this by a length first, so the test is relative and gives the same answer for
// very small and very large geometry.
constexpr double kSmallValue = 1.1920928955078125e-7;  // 2^-23
constexpr int kProjectedSoftPointKind = 8;

int currentMeshingMode()
{
    qorMeshToolFactory* tools = qorMeshToolFactory::getInstance();
    // Without a tool factory the mode falls back to 4. That lies outside 5 to 7, so the vertex
    // passes stay off and seedClans sends its clans down the mapping list.
    return tools ? tools->getMeshingMode() : 4;
}

// The vertex passes act only in the sweep meshing modes with the super-edge
// sweep option on.
bool vertexPassesEnabled()
{
    const int mode = currentMeshingMode();
    return mode >= 5 && mode <= 7 && qorOptionCache::getSuperEdgeSweepOption() != 0;
}

// Takes a snapshot of the clan table: the array is sized from the count and then cut to the number
// actually written. Entries may be null, so callers test each pointer before using it.
std::vector<ISuperMeshEdgeClan*> registeredClans()
{
    CFeWorkSpace* db = CFeWorkSpace::getInstance();
    const int n = db->queryClanCount();
    std::vector<ISuperMeshEdgeClan*> clans(n > 0 ? static_cast<size_t>(n) : 0);
    if (n > 0)
        clans.resize(static_cast<size_t>(db->queryAllSuperMeshEdgeClans(clans.data())));
    return clans;
}

// Returns a copy of the member list, which lets callers add or remove members of the clan while
// looping, as adjustFreeMapClanMembers does.
SuperEdgeSequence membersOf(ISuperMeshEdgeClan* clan)
{
    const int n = clan->queryNumMembers();
    SuperEdgeSequence out(n > 0 ? static_cast<size_t>(n) : 0);
    if (n > 0)
        out.resize(static_cast<size_t>(clan->getMembers(out.data())));
    return out;
}

// An open clan is neither frozen nor given an interval count yet; a count of zero or less means
// undecided. The vertex passes and the free-map picker work on open clans and leave the rest as
// they are.
bool isOpen(ISuperMeshEdgeClan* clan) { return !clan->hasFrozenIntervals() && clan->queryNumIntervals() <= 0; }

// A member whose interval status is in this range takes no mapped points: insertMappedVertices
// passes over it, while mapVertex gives up on the whole clan when it meets one.
bool isKind1To4(int kind) { return kind >= 1 && kind <= 4; }

// A fraction along the member read in its own direction.
double turned(ISuperMeshEdge* member, double fraction)
{
    // The flip is its own inverse, so the same call converts from member to clan sense and back.
    // With a negative direction 0.25 becomes 0.75, and turning 0.75 gives 0.25 again. A direction
    // of zero flips too.
    return member->queryDirection() > 0 ? fraction : 1.0 - fraction;
}

// The result can be zero or less, and callers divide a length by it, so each of them tests it
// before dividing.
int intervalsOf(ISuperMeshEdge* member) { return member->computeIntervals(false, false); }

// Releases the member's mapped vertices.
void releaseMember(ISuperMeshEdge* member)
{
    member->deleteSubEdges();
    member->deleteSoftPoints();
    // The projected list holds pointers to soft points, so it is emptied together with them.
    // Otherwise buildSweepData could read points that no longer belong to the member.
    member->clearProjectedSoftPoints();
    member->setHasProjectedVertices(false);
}

double distance(const std::array<double, 3>& a, const std::array<double, 3>& b)
{
    const double dx = a[0] - b[0], dy = a[1] - b[1], dz = a[2] - b[2];
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// A soft point of the clan's vertex passes: records the clan and its master
// (the first point made for the same position is its own master).
void linkSoftPoint(ISoftPoint* point, int clanId, ISoftPoint*& master)
{
    point->pushValue(clanId);
    // The master is passed by reference, so the first point linked for a position fills it in and
    // becomes its own parent. Points linked later with the same variable then get that first point
    // as parent.
    if (master == nullptr)
        master = point;
    point->setParent(master);
}

}  // namespace

// ---- seeding and the mesher passes

int CSuperMeshEdgeClan::seedClans(int, IMeshFace**)
{
    // Clans move between four lists. Sweep candidates in listS are projected, those ready to sweep
    // go to listK, and those whose governing side got meshed go to listD and are swept. A clan
    // that drops out at one of these stages joins listA, whose vertices are mapped by fractions
    // instead. Interval counts are resolved last, over the whole database.
    const int mode = currentMeshingMode();
    const bool mapMode = mode == 6 || mode == 7;
    std::vector<ISuperMeshEdgeClan*> listA, listS, listK, listD;
    int meshFailure = 0;
    for (ISuperMeshEdgeClan* clan : registeredClans()) {
        if (clan == nullptr)
            continue;
        if (mapMode && clan->isSweepCandidate())
            listS.push_back(clan);
        else
            listA.push_back(clan);
    }

    projectClanVertices(listS, ClanVertexPass::Projection);

    for (ISuperMeshEdgeClan* clan : listS) {
        // projectInteriorVertices returns early, without setting the projected flag, when no
        // member has several edges. Such a clan has nothing to project and can still be swept, so
        // the flag alone is not enough to choose here.
        if (clan->isInteriorProjected() || !clan->hasMultiEdgeMember())
            listK.push_back(clan);
        else
            listA.push_back(clan);
    }

    for (ISuperMeshEdgeClan* clan : listK) {
        ISuperMeshEdge* governing = clan->findGoverningEdge();
        if (governing != nullptr) {
            // A governing side that cannot be meshed (no curve mesher: 3, a
            // failed mesh edge: 45) is reset like any unmeshed side, and the
            // seeding ends with its code rather than a success.
            const int code = governing->meshEdges(true);
            // The first failure code is kept while the remaining clans are still processed, so one
            // side that cannot be meshed does not stop the seeding of the others.
            if (code != 0 && meshFailure == 0)
                meshFailure = code;
        }
        if (governing != nullptr && governing->isMeshed()) {
            // sweepInteriorVertices starts from the sweep source and refuses to run without one,
            // so it has to be set before the clan enters listD.
            clan->setSweepSource(governing);
            listD.push_back(clan);
            continue;
        }
        // The projected points are taken off before the clan falls back to mapping; left in place,
        // they would be counted as vertices of the members alongside the mapped ones.
        for (ISuperMeshEdge* member : membersOf(clan))
            releaseMember(member);
        clan->setInteriorProjected(false);
        listA.push_back(clan);
    }

    for (ISuperMeshEdgeClan* clan : listD) {
        const SuperEdgeSequence members = membersOf(clan);
        if (clan->sweepInteriorVertices() != 0) {
            ISuperMeshEdge* source = clan->querySweepSource();
            for (ISuperMeshEdge* member : members) {
                // The source was meshed by meshEdges above, so here its edge mesh has to go as
                // well. The other members only carry projected or swept points, which
                // releaseMember takes away.
                if (member == source) {
                    member->deleteEdgeMeshes(true);
                    member->deleteSubEdges();
                    member->clearProjectedSoftPoints();
                    member->setHasProjectedVertices(false);
                } else {
                    releaseMember(member);
                }
            }
            clan->setInteriorProjected(false);
            clan->setInteriorSwept(false);
            listA.push_back(clan);
        } else {
            // Reached when the sweep returned 0. The projected soft points now stay on the
            // members, so their counts are applied to the members here.
            for (ISuperMeshEdge* member : members)
                member->applyProjectedSoftPointCounts();
        }
    }

    // Has to run before the mapping pass: it chooses a source for clans with a flagged edge or a
    // member on the sweep source face and imprints its nodes on the other members. The mapping
    // pass then passes over those clans.
    prepareSweepSources(listA);
    if (projectClanVertices(listA, ClanVertexPass::Mapping) != 0)
        return meshFailure != 0 ? meshFailure : 1;

    int result = 0;
    for (;;) {
        ISuperMeshEdgeClan* clan = pickNextClanToResolve();
        if (clan == nullptr || clan->queryNumIntervals() > 0)
            break;
        result = resolveClanIntervals(clan);
        // Stops when resolving left the clan without a count. The picker could otherwise return
        // the same clan again and the loop would not end.
        if (clan->queryNumIntervals() <= 0)
            break;
    }
    // A governing side that could not be meshed outranks the outcome of the interval resolution,
    // even when every clan was resolved.
    return meshFailure != 0 ? meshFailure : result;
}

int projectClanVertices(std::vector<ISuperMeshEdgeClan*>& clans, ClanVertexPass mode)
{
    // Having nothing to do counts as success: an empty list, another meshing mode or the option
    // being off all give 0, so callers carry on.
    if (clans.empty() || !vertexPassesEnabled())
        return 0;
    try {
        // Members are oriented before either pass runs, because both read member directions to
        // bring fractions into a common sense. All clans are oriented first, and only then is the
        // first one processed.
        for (ISuperMeshEdgeClan* clan : clans)
            if (isOpen(clan))
                clan->orientMembers();
    } catch (const std::bad_alloc&) {
        // Running out of memory is passed on to the caller, while any other exception while
        // orienting ends the pass with 1 before a vertex has been made.
        throw;
    } catch (...) {
        return 1;
    }
    CFeWorkSpace* db = CFeWorkSpace::getInstance();
    // The number of soft points before the pass marks where new ones begin in the database list.
    // The carrying step relies on new points being listed after the old ones.
    const int before = db->querySoftPointCount();
    int result = 0;
    for (ISuperMeshEdgeClan* clan : clans) {
        if (!isOpen(clan))
            continue;
        // These clans take their vertices from a source member through prepareSweepSources, so
        // fractions gathered from all members must not be added on top.
        if (clan->findMemberWithFlaggedEdge(nullptr) || clan->findMemberOnSweepSourceFace() != nullptr)
            continue;
        result = mode == ClanVertexPass::Projection ? clan->projectInteriorVertices() : clan->mapInteriorVertices();
    }
    if (mode == ClanVertexPass::Mapping) {
        // Only mapped points are carried on to neighbouring clans. Projected points stay within
        // their clan, since the sweep may still reject them and have them released.
        const int after = db->querySoftPointCount();
        if (after > before) {
            std::vector<ISoftPoint*> points(static_cast<size_t>(after));
            points.resize(static_cast<size_t>(db->queryAllSoftPoints(points.data())));
            propagateSoftPoints(before, static_cast<int>(points.size()), points);
        }
    }
    return result;
}

int prepareSweepSources(std::vector<ISuperMeshEdgeClan*>& clans)
{
    if (clans.empty() || !vertexPassesEnabled())
        return 0;
    try {
        for (ISuperMeshEdgeClan* clan : clans)
            if (isOpen(clan))
                clan->orientMembers();
        for (ISuperMeshEdgeClan* clan : clans) {
            if (clan->queryNumIntervals() > 0)
                continue;
            ISuperMeshEdge* source = nullptr;
            // A member with a flagged edge has priority; a member on the sweep source face is
            // looked for only when there is none. With neither, the clan is left for ordinary
            // mapping.
            if (!clan->findMemberWithFlaggedEdge(&source))
                source = clan->findMemberOnSweepSourceFace();
            if (source == nullptr)
                continue;
            clan->setGoverningEdge(source);
            // The source already has the nodes the others must match, so it is left out and its
            // nodes are imprinted on each remaining member.
            for (ISuperMeshEdge* member : membersOf(clan))
                if (member != source)
                    member->imprintOppositeNodes(source);
        }
    } catch (const std::bad_alloc&) {
        throw;
    } catch (...) {
        return 1;
    }
    return 0;
}

void propagateSoftPoints(int start, int end, std::vector<ISoftPoint*>& softPoints)
{
    CFeWorkSpace* db = CFeWorkSpace::getInstance();
    // Soft points made while carrying are carried in turn; the list only
    // grows, so each round starts where the last one ended.
    while (start < end) {
        // The range is half open. With 10 points before the pass and 3 made by it, the first round
        // covers indices 10 to 12. If carrying those makes 2 more, the next round covers 13 and
        // 14.
        for (int i = start; i < end && i < static_cast<int>(softPoints.size()); ++i) {
            ISoftPoint* point = softPoints[static_cast<size_t>(i)];
            INode* node = dynamic_cast<INode*>(point);
            IMeshGeometry* geometry = node != nullptr ? node->queryGeometry() : nullptr;
            // Only points on one-dimensional geometry can be shared by several sides through the
            // same mesh edge; a point elsewhere has no such sides to be carried to.
            if (geometry == nullptr || geometry->queryDimension() != 1)
                continue;
            IMeshEdge* edge = dynamic_cast<IMeshEdge*>(geometry);
            if (edge == nullptr)
                continue;
            const int numSides = edge->queryNumSuperEdges();
            if (numSides <= 0)
                continue;
            SuperEdgeSequence sides(static_cast<size_t>(numSides));
            sides.resize(static_cast<size_t>(edge->getSuperEdges(sides.data())));
            const int pid = point->queryId();
            ISuperMeshEdge* carrier = nullptr;
            // Looks for the first side of the edge where neither it nor its twin knows the point.
            // Its clan is the one still to be told. The twin is asked too, because a point held
            // there already covers this side.
            for (ISuperMeshEdge* side : sides) {
                if (side == nullptr || side->hasSoftPointId(pid))
                    continue;
                ISuperMeshEdge* twin = side->queryTwin();
                if (twin != nullptr && twin->hasSoftPointId(pid))
                    continue;
                carrier = side;
                break;
            }
            if (carrier == nullptr)
                continue;
            ISuperMeshEdgeClan* clan = db->findSuperMeshEdgeClan(carrier->queryClanId());
            if (clan == nullptr || clan->findMemberWithFlaggedEdge(nullptr) ||
                clan->findMemberOnSweepSourceFace() != nullptr)
                continue;
            clan->mapVertex(point);
        }
        const int count = db->querySoftPointCount();
        // The loop ends as soon as a round makes no new points. mapVertex skips members that
        // already have a matching point, which keeps a point from being passed round a ring of
        // clans forever.
        if (count <= end)
            break;
        // The whole list is fetched again because the vector still has its old length; the indices
        // below the old end have been handled and are not visited again.
        softPoints.assign(static_cast<size_t>(count), nullptr);
        softPoints.resize(static_cast<size_t>(db->queryAllSoftPoints(softPoints.data())));
        start = end;
        end = static_cast<int>(softPoints.size());
    }
}

void adjustFreeMapClanMembers()
{
    for (ISuperMeshEdgeClan* clan : registeredClans()) {
        if (clan == nullptr || clan->hasFrozenIntervals() || clan->queryNumMembers() <= 0)
            continue;
        for (ISuperMeshEdge* member : membersOf(clan)) {
            if (!member->isInSecondDirection())
                continue;
            ISuperMeshEdge* twin = member->queryTwin();
            if (twin != nullptr) {
                // The clan keeps one of the two sides, and the one in the first direction is
                // preferred because the free-map picker counts exactly those members. The loop
                // runs over a copy of the list, so this exchange does not disturb it.
                if (twin->isInFirstDirection()) {
                    clan->removeMember(member);
                    clan->addMember(twin);
                }
            } else if (CUtilMeshEdge::isBetweenMappedFaces(member)) {
                // Without a twin there is no side to exchange, so the member itself is moved from
                // the second to the first direction. This happens only where it lies between
                // mapped faces.
                member->setInFirstDirection(1);
                member->setInSecondDirection(0);
            }
        }
    }
}

int resolveFreeMapClans(int, IMeshFace**)
{
    int result = 0;
    for (;;) {
        // Clans are resolved one at a time and the pick is repeated after each, since a resolved
        // clan has a count and is no longer open. A null pick means no open clan with a
        // first-direction member remains.
        ISuperMeshEdgeClan* clan = pickClanWithMostFirstDirectionMembers();
        if (clan == nullptr || clan->queryNumIntervals() > 0)
            break;
        resolveClanByMean(clan);
        if (clan->queryNumIntervals() <= 0)
            break;
    }
    return result;
}

ISuperMeshEdgeClan* pickClanWithMostFirstDirectionMembers()
{
    ISuperMeshEdgeClan* best = nullptr;
    int most = 0;
    for (ISuperMeshEdgeClan* clan : registeredClans()) {
        if (clan == nullptr || !isOpen(clan) || clan->queryNumMembers() <= 0)
            continue;
        int n = 0;
        for (ISuperMeshEdge* member : membersOf(clan))
            if (member->isInFirstDirection())
                ++n;
        // The comparison is strict, so among clans with equally many first-direction members the
        // one registered first wins. A clan with none is never picked.
        if (n >= 1 && n > most) {
            best = clan;
            most = n;
        }
    }
    return best;
}

void reconcileAdjustedMemberCounts()
{
    for (ISuperMeshEdgeClan* clan : registeredClans()) {
        if (clan == nullptr || clan->hasFrozenIntervals() || clan->queryNumMembers() <= 0)
            continue;
        const int target = clan->queryNumIntervals();
        if (target <= 0)
            continue;
        SuperEdgeSequence considered;
        // Members on fillet faces are left out altogether: they neither show a difference, nor
        // supply the new count, nor get changed. A member without a face is kept.
        for (ISuperMeshEdge* member : membersOf(clan)) {
            IMeshFace* face = member->queryFace();
            if (face == nullptr || face->isFillet())
                considered.push_back(member);
        }
        bool differs = false;
        bool adjusted = false;
        bool agree = true;
        int h = 0;
        for (ISuperMeshEdge* member : considered) {
            const int count = member->countEdgeIntervals(false);
            if (count != target)
                differs = true;
            // All adjusted members have to share one count, which becomes h. With adjusted counts
            // of 9 and 10 there is no single value to follow, so the clan is left alone.
            if (member->isCountAdjusted() == 1) {
                if (adjusted && count != h)
                    agree = false;
                adjusted = true;
                h = count;
            }
        }
        // The clan changes only if the adjusted members agree, some member differs from the clan's
        // count and the agreed count is at least 2.
        if (!agree || !differs || !adjusted || h < 2)
            continue;
        bool changed = false;
        for (ISuperMeshEdge* member : considered) {
            const int count = member->countEdgeIntervals(false);
            const int gap = std::abs(count - h);
            // Only near misses are pulled over. With h of 9, members with 8 or 7 intervals are
            // redistributed to 9, one with 6 stays, and one already at 9 needs nothing. A member
            // whose maximum is below 9 also keeps its count.
            if (gap >= 1 && gap <= 2 && member->queryMaxIntervals() >= h) {
                member->resetEdgeIntervals();
                member->distributeIntervals(h);
                changed = true;
            }
        }
        // The clan takes over the new count only when at least one member was really changed.
        if (changed)
            clan->setNumIntervals(h);
    }
}

namespace {

// The clans with deviating members (D) and their distinct neighbours of the
// first deviating member that are not in D (E).
void collectDeviatingClans(const std::vector<ISuperMeshEdgeClan*>& clans, bool skipFrozen,
                           std::vector<ISuperMeshEdgeClan*>& deviating, std::vector<ISuperMeshEdgeClan*>& neighbours)
{
    // The deviating list must be complete before neighbours are gathered, because a neighbour that
    // itself deviates is left out of the second list.
    for (ISuperMeshEdgeClan* clan : clans) {
        if (clan == nullptr || (skipFrozen && clan->hasFrozenIntervals()))
            continue;
        int count = 0;
        // Passing a null array asks just for the number of deviating members; the second loop uses
        // that number to size the array it then has filled.
        clan->getDeviatingMembers(&count, nullptr);
        if (count > 0)
            deviating.push_back(clan);
    }
    for (ISuperMeshEdgeClan* clan : deviating) {
        int count = 0;
        clan->getDeviatingMembers(&count, nullptr);
        if (count <= 0)
            continue;
        SuperEdgeSequence members(static_cast<size_t>(count));
        clan->getDeviatingMembers(&count, members.data());
        if (count <= 0 || members[0] == nullptr)
            continue;
        const int numClans = static_cast<int>(clans.size());
        std::vector<ISuperMeshEdgeClan*> around(static_cast<size_t>(numClans > 0 ? numClans : 1));
        int found = 0;
        clan->getNeighbourClans(members[0], &found, around.data());
        for (int i = 0; i < found && i < static_cast<int>(around.size()); ++i) {
            ISuperMeshEdgeClan* other = around[static_cast<size_t>(i)];
            // A clan can border several deviating ones, so it is entered only the first time it is
            // met. Resets are then applied once per neighbour.
            if (other == nullptr || std::find(deviating.begin(), deviating.end(), other) != deviating.end() ||
                std::find(neighbours.begin(), neighbours.end(), other) != neighbours.end())
                continue;
            neighbours.push_back(other);
        }
    }
}

}  // namespace

int reimposeDeviatingClans(int numFaces, IMeshFace** faces)
{
    const std::vector<ISuperMeshEdgeClan*> clans = registeredClans();
    std::vector<ISuperMeshEdgeClan*> deviating, neighbours;
    collectDeviatingClans(clans, true, deviating, neighbours);
    // With no deviating clan nothing is reset and no new seeding is started, so the present counts
    // stay in force.
    if (deviating.empty())
        return 0;
    for (ISuperMeshEdgeClan* clan : neighbours)
        clan->resetIntervals(1);
    for (ISuperMeshEdgeClan* clan : deviating)
        clan->imposeNumIntervals();
    // The rest of the unfrozen clans give up their counts so that the seeding can choose them
    // afresh around the imposed ones. Deviating and frozen clans are exempt from this reset.
    for (ISuperMeshEdgeClan* clan : clans)
        if (clan != nullptr && !clan->hasFrozenIntervals() &&
            std::find(deviating.begin(), deviating.end(), clan) == deviating.end())
            clan->resetIntervals(1);
    return CSuperMeshEdgeClan::seedClans(numFaces, faces);
}

int reimposeFrozenClans(int numFaces, IMeshFace** faces)
{
    const std::vector<ISuperMeshEdgeClan*> clans = registeredClans();
    bool anyFrozen = false;
    for (ISuperMeshEdgeClan* clan : clans)
        if (clan != nullptr && clan->hasFrozenIntervals())
            anyFrozen = true;
    if (!anyFrozen)
        return 0;
    for (ISuperMeshEdgeClan* clan : clans) {
        if (clan == nullptr || !clan->hasFrozenIntervals() || clan->queryNumIntervals() > 0)
            continue;
        // A frozen clan without a count takes the largest one found among its members: with 4, 6
        // and 5 intervals it becomes 6. This comes before the search for deviating members, so
        // that search finds a count in place.
        int largest = 0;
        for (ISuperMeshEdge* member : membersOf(clan))
            largest = std::max(largest, member->countEdgeIntervals(false));
        clan->setNumIntervals(largest);
    }
    std::vector<ISuperMeshEdgeClan*> deviating, neighbours;
    // Frozen clans are included here, unlike in reimposeDeviatingClans, as they are the reason for
    // this pass. Clans that neither deviate nor border a deviating one keep their counts.
    collectDeviatingClans(clans, false, deviating, neighbours);
    if (deviating.empty())
        return 0;
    for (ISuperMeshEdgeClan* clan : neighbours)
        clan->resetIntervals(1);
    for (ISuperMeshEdgeClan* clan : deviating)
        clan->imposeNumIntervals();
    return CSuperMeshEdgeClan::seedClans(numFaces, faces);
}

int CSuperMeshEdgeClan::classifyMembersByDirection()
{
    const SuperEdgeSequence all = members();
    if (all.empty())
        return 0;
    int first = 0, second = 0;
    // A member counts for a direction if either it or its twin has it, so it can add to both
    // totals at once.
    for (ISuperMeshEdge* member : all) {
        ISuperMeshEdge* twin = member->queryTwin();
        if (member->isInFirstDirection() || (twin != nullptr && twin->isInFirstDirection()))
            ++first;
        if (member->isInSecondDirection() || (twin != nullptr && twin->isInSecondDirection()))
            ++second;
    }
    const int n = static_cast<int>(all.size());
    // The first direction is tested first and needs only half of the members, while the second
    // needs more than half. In a clan of four, two first-direction members give 1 even if all four
    // are also in the second direction; the second alone needs three.
    if (2 * first >= n)
        return 1;
    if (2 * second > n)
        return 2;
    return 0;
}

ISuperMeshEdge* CSuperMeshEdgeClan::findMemberOnSweepSourceFace()
{
    // The sweep source face is known only in meshing mode 5.
    qorMeshToolFactory* tools = qorMeshToolFactory::getInstance();
    if (tools == nullptr || tools->getMeshingMode() != 5)
        return nullptr;
    qorMirloHexSweepMesher* mesher = tools->getHexSweepMesher(0);
    IMeshVolume* volume = mesher != nullptr ? mesher->getSweepVolume() : nullptr;
    // Exactly one source face is required; the call below writes into a single pointer, so a
    // volume with more faces would not fit.
    if (volume == nullptr || volume->queryNumSourceFaces() != 1)
        return nullptr;
    IMeshFace* source = nullptr;
    if (volume->getSourceFaces(&source) != 1 || source == nullptr || !source->isMeshed())
        return nullptr;
    // The first member that touches the source face is returned. An edge touches it either by
    // bounding the face directly or by having one of its own faces as a host constraint on it.
    for (ISuperMeshEdge* member : members()) {
        const int numEdges = member->queryNumEdges();
        if (numEdges <= 0)
            continue;
        std::vector<IMeshEdge*> edges(static_cast<size_t>(numEdges));
        edges.resize(static_cast<size_t>(member->getEdges(edges.data())));
        for (IMeshEdge* edge : edges) {
            if (edge == nullptr)
                continue;
            const int numFaces = edge->queryNumFaces();
            if (numFaces <= 0)
                continue;
            std::vector<IMeshFace*> faces(static_cast<size_t>(numFaces));
            faces.resize(static_cast<size_t>(edge->getFaces(faces.data())));
            for (IMeshFace* face : faces)
                if (face != nullptr && (face == source || edge->queryHostFaceConstraint(face->queryAppId())))
                    return member;
        }
    }
    return nullptr;
}

// ---- vertex mapping by fractions

int CSuperMeshEdgeClan::collectMappedParameters(double* fractions)
{
    ISuperMeshEdge* reference = findMemberWithMostEdges();
    int dir = 0;
    double tol = 0.01;
    if (reference != nullptr) {
        const int n = intervalsOf(reference);
        dir = reference->queryDirection();
        // The merging distance is a quarter of one interval of the member with the most edges, as
        // a fraction of its length. Ten intervals give 0.025.
        tol = n >= 1 ? 0.25 / n : 0.01;
    }
    const SuperEdgeSequence all = members();
    bool anyFrozen = false;
    for (ISuperMeshEdge* member : all)
        if (member->queryIntervalStatus(false) == 3)
            anyFrozen = true;
    if (anyFrozen) {
        // When a member has status 3, the clan's own tolerance may only tighten the merging
        // distance. Zero stands for a tolerance that has not been set and is ignored.
        if (tol != 0.0 && m_dMappingTolerance != 0.0)
            tol = std::min(tol, m_dMappingTolerance);
    } else {
        // Otherwise the distance has a lower limit: 200 intervals would give 0.00125, which is
        // raised to 0.0025.
        tol = std::max(tol, 0.0025);
    }
    // A direction of zero, as when there is no reference member, leaves nothing to compare the
    // other members with, so no fractions are given.
    if (dir == 0)
        return 0;

    std::vector<double> values;
    std::vector<double> own;
    for (ISuperMeshEdge* member : all) {
        const int numEdges = member->queryNumEdges();
        if (numEdges < 2)
            continue;
        // A member of n edges has n - 1 vertices between them, so a single-edge member contributes
        // nothing.
        own.assign(static_cast<size_t>(numEdges - 1), 0.0);
        const int got = member->getVertexFractions(own.data());
        // Fractions of a member running against the reference are mirrored, so that 0.3 on it and
        // 0.7 on the reference mean the same position and can be merged.
        const bool flip = member->queryDirection() == -dir;
        for (int i = 0; i < got && i < numEdges - 1; ++i)
            values.push_back(flip ? 1.0 - own[static_cast<size_t>(i)] : own[static_cast<size_t>(i)]);
    }
    std::sort(values.begin(), values.end());

    // One merge pass: a kept value drops its close successor; a dropped value
    // drops nothing, so a run of close values keeps every other value.
    std::vector<double> kept;
    if (values.size() < 2) {
        kept = values;
    } else {
        std::vector<bool> dropped(values.size(), false);
        for (size_t i = 0; i + 1 < values.size(); ++i) {
            if (dropped[i])
                continue;
            // With a distance of 0.025, the values 0.30, 0.32 and 0.34 leave 0.30 and 0.34: the
            // first drops the second, which is then skipped and cannot drop the third.
            kept.push_back(values[i]);
            if (std::fabs(values[i + 1] - values[i]) <= tol)
                dropped[i + 1] = true;
        }
        // The loop looks at pairs and never stores the last value itself, so it is added here
        // unless its predecessor dropped it.
        if (!dropped.back() && values.back() > 0.0)
            kept.push_back(values.back());
    }
    // The caller owns the array and must give it room for the interior vertices of all members
    // together, since nothing may have been merged.
    for (size_t i = 0; i < kept.size(); ++i)
        fractions[i] = kept[i];
    return static_cast<int>(kept.size());
}

int CSuperMeshEdgeClan::mapInteriorVertices()
{
    try {
        const int n = queryNumInteriorVertices();
        if (n <= 0)
            return 0;
        std::vector<double> fractions(static_cast<size_t>(n), 0.0);
        const int k = collectMappedParameters(fractions.data());
        qorLogOpen(1);
        qorLogPrintf("%d vertices were mapped \n", k);
        qorLogPrintf(" on to SuperMeshEdgeClan %d \n", m_iId);
        qorLogClose(1);
        return insertMappedVertices(k, fractions.data());
    } catch (const std::bad_alloc&) {
        throw;
    } catch (...) {
        return 0;
    }
}

int CSuperMeshEdgeClan::insertMappedVertices(int count, const double* fractions)
{
    try {
        // Zero marks the clan's tolerance as not yet computed; once it has a value, later calls
        // use that value.
        if (m_dMappingTolerance == 0.0) {
            const double t = computeMappingTolerance();
            // The computed value can be zero, when two nodes lie equally far from the member's
            // start. The default replaces it, so the field does not look unset afterwards.
            m_dMappingTolerance = t != 0.0 ? t : 0.0025;
        }
        ISuperMeshEdge* reference = findMemberWithMostEdges();
        int refDir = 1;
        double tolerance = 0.0;
        if (reference != nullptr) {
            refDir = reference->queryDirection();
            const int n = intervalsOf(reference);
            // Points closer than this length count as one: 0.3 of a reference interval, but at
            // most half of the shortest mesh edge. A length of 20 in 10 intervals gives 0.6, which
            // a shortest edge of 1.0 cuts to 0.5.
            if (n >= 1)
                tolerance = std::min(reference->queryLength() / n * 0.3, queryShortestMeshEdgeLength() * 0.5);
        }
        SuperEdgeSequence taking;
        bool anyFrozen = false;
        for (ISuperMeshEdge* member : members()) {
            const int kind = member->queryIntervalStatus(false);
            if (kind == 3)
                anyFrozen = true;
            if (isKind1To4(kind))
                continue;
            // A member with fixed edge intervals cannot be split by as many vertices as it has
            // intervals, or more: 4 intervals have room for 3 vertices between them, so a count of
            // 4 leaves the member out.
            if (kind == 5 && member->areEdgeIntervalsFixed() && count >= member->countEdgeIntervals(false))
                continue;
            taking.push_back(member);
        }
        // One member of status 3 turns off the snapping distance for the whole clan, so new points
        // go exactly where their fractions say.
        if (anyFrozen)
            tolerance = 0.0;
        for (int i = 0; i < count; ++i) {
            const double x = fractions[i];
            // The master starts out empty for each fraction, so the points made at one position
            // share a parent and points at different positions do not.
            ISoftPoint* master = nullptr;
            for (ISuperMeshEdge* member : taking) {
                // With directions of 1 and -1 the sum is zero only when the two run against each
                // other; then 0.3 is placed at 0.7. Equal directions sum to 2 or -2 and keep the
                // fraction.
                const double y = member->queryDirection() + refDir != 0 ? x : 1.0 - x;
                ISoftPoint* point = member->createSoftPoint(0, 0, y, tolerance, 0.0);
                if (point != nullptr)
                    linkSoftPoint(point, m_iId, master);
            }
        }
        m_iVertexMapState = 1;
    } catch (const std::bad_alloc&) {
        throw;
    } catch (...) {
        // A member that cannot take a point leaves the others as they are.
    }
    return 0;
}

int CSuperMeshEdgeClan::mapVertex(ISoftPoint* point)
{
    int result = 1;
    try {
        if (point == nullptr)
            return 1;
        const int pid = point->queryId();
        // The new points join the parent of the incoming point, so one position keeps a single
        // master while it travels from clan to clan. If there is no parent yet, the first point
        // made here takes that role.
        ISoftPoint* master = point->queryParent();
        ISuperMeshEdge* source = nullptr;
        const SuperEdgeSequence all = members();
        for (ISuperMeshEdge* member : all) {
            if (isKind1To4(member->queryIntervalStatus(false)))
                return 1;
            if (member->containsSoftPoint(point))
                source = member;
        }
        if (source == nullptr)
            return 1;
        // A negative fraction means the source member could not place the point, so there is no
        // position to carry over.
        const double x = source->querySoftPointFraction(pid);
        if (x < 0.0)
            return 1;
        const int sourceDir = source->queryDirection();
        for (ISuperMeshEdge* member : all) {
            // Members that already have a matching point are passed over, so calling this again
            // for the same point adds no duplicates.
            if (member == source || member->hasMatchingSoftPoint(point))
                continue;
            const int n = intervalsOf(member);
            // A snapping distance of a fifth of one interval: a member of length 20 with 10
            // intervals uses 0.4. Without intervals there is none.
            const double tolerance = n >= 1 ? member->queryLength() / n * 0.2 : 0.0;
            const double y = member->queryDirection() + sourceDir != 0 ? x : 1.0 - x;
            ISoftPoint* made = member->createSoftPoint(0, 0, y, tolerance, 0.0);
            if (made != nullptr)
                linkSoftPoint(made, m_iId, master);
        }
        m_iVertexMapState = 1;
        result = 0;
    } catch (const std::bad_alloc&) {
        throw;
    } catch (...) {
        // The points made so far stay; the answer is the one reached.
    }
    return result;
}

double CSuperMeshEdgeClan::computeMappingTolerance()
{
    double smallest = 1.0;
    bool below = false;
    // A member of no length is one shorter than 2^-23 of the clan's longest;
    // the cap 1.0 and the fallback 0.0025 are fractions of that extent.
    double extent = 0.0;
    for (ISuperMeshEdge* member : members()) {
        const double length = member->queryLength();
        if (std::isfinite(length))
            extent = std::max(extent, length);
    }
    for (ISuperMeshEdge* member : members()) {
        if (member->queryIntervalStatus(false) != 3)
            continue;
        const double length = member->queryLength();
        // The tests are written as negations so that a length that is not a number fails them as
        // well and the member is skipped.
        if (!(length > kSmallValue * extent) || !(length > 0.0))
            continue;
        IMeshVertex* start = member->queryStartVertex();
        INode* origin = start != nullptr ? start->queryNode() : nullptr;
        if (origin == nullptr)
            continue;
        const std::array<double, 3> o = origin->queryCoordinates();
        const int numNodes = member->queryNumNodes();
        std::vector<INode*> nodes(numNodes > 0 ? static_cast<size_t>(numNodes) : 0);
        if (numNodes > 0)
            nodes.resize(static_cast<size_t>(member->getNodes(nodes.data())));
        std::vector<double> squared;
        squared.reserve(nodes.size());
        for (INode* node : nodes) {
            if (node == nullptr)
                continue;
            const std::array<double, 3> p = node->queryCoordinates();
            const double d = distance(o, p);
            squared.push_back(d * d);
        }
        // A member of fewer than two nodes has no step: it stays above the cap.
        if (squared.size() < 2)
            continue;
        std::sort(squared.begin(), squared.end());
        // Finds the smallest step between squared distances from the start node. Nodes at 0, 1, 2
        // and 4 on a straight member of length 4 give 0, 1, 4 and 16, so the step is 1. Divided by
        // twice the length and by an extent of 4, that makes 0.03125.
        double gap = squared[1] - squared[0];
        for (size_t i = 2; i < squared.size(); ++i)
            gap = std::min(gap, squared[i] - squared[i - 1]);
        // The step is a length: taken as a fraction of the clan's extent it
        // is the relative tolerance the fractions are merged with.
        const double value = gap / (2.0 * length) / extent;
        if (value < 1.0) {
            below = true;
            smallest = std::min(smallest, value);
        }
    }
    // The default applies when no member of status 3 gave a value below 1.0, which includes a clan
    // that has no such member.
    return below ? smallest : 0.0025;
}

// ---- interior-vertex projection

namespace {

std::vector<std::array<double, 3>> interiorPoints(ISuperMeshEdge* member)
{
    PointTripleList triples;
    const int n = member->getInteriorVertexPoints(triples);
    std::vector<std::array<double, 3>> points;
    // Coordinates come as one flat list, so point 1 occupies entries 3, 4 and 5. The second test
    // stops at the last complete triple if the list is shorter than the reported number.
    for (int i = 0; i < n && static_cast<size_t>(3 * i + 2) < triples.size(); ++i)
        points.push_back({triples[static_cast<size_t>(3 * i)], triples[static_cast<size_t>(3 * i + 1)],
                          triples[static_cast<size_t>(3 * i + 2)]});
    return points;
}

// Projects the working points onto the member, adds them as its projected
// candidates and makes the images the new working points.
void projectOnto(ISuperMeshEdge* member, std::vector<std::array<double, 3>>& working, SMEVertProjData& data)
{
    for (std::array<double, 3>& point : working) {
        std::array<double, 3> closest{};
        double fraction = 0.0, dist = 0.0;
        member->projectPoint(point.data(), closest.data(), &fraction, &dist, false);
        SMEProjCandidate candidate;
        candidate.own = 0;
        candidate.fraction = turned(member, fraction);
        candidate.point = closest;
        data.candidates.push_back(candidate);
        // The image replaces the working point, so the next member along the sequence receives a
        // projection of its neighbour's point and not of the distant original. The caller must
        // therefore visit members in sequence order.
        point = closest;
    }
}

}  // namespace

int CSuperMeshEdgeClan::projectInteriorVertices()
{
    if (!hasMultiEdgeMember())
        return 0;
    // The points made here are marked with the next free clan id, whereas mapped and swept points
    // are marked with the clan's own id.
    const int tag = CFeWorkSpace::getInstance()->queryNextSuperMeshEdgeClanId();
    SuperEdgeSequence sequence;
    int startIndex = 0;
    const SuperEdgeSequence all = members();
    if (all.empty() || !getSimpleSequence(all.front(), sequence, &startIndex))
        sequence.clear();

    VertProjDataMap data;
    // Every member gets an entry, even one outside the sequence. Such a member has no candidates,
    // so its groups cannot match those of members that have some, and the projection is refused.
    for (ISuperMeshEdge* member : all)
        data[member];

    const int length = static_cast<int>(sequence.size());
    for (int h = 0; h < length; ++h) {
        ISuperMeshEdge* e = sequence[static_cast<size_t>(h)];
        const std::vector<std::array<double, 3>> own = interiorPoints(e);
        std::vector<double> fractions(own.size(), 0.0);
        if (!own.empty())
            e->getVertexFractions(fractions.data());
        SMEVertProjData& mine = data[e];
        for (size_t i = 0; i < own.size(); ++i) {
            SMEProjCandidate candidate;
            candidate.own = 1;
            candidate.fraction = turned(e, fractions[i]);
            candidate.point = own[i];
            mine.candidates.push_back(candidate);
        }
        std::vector<std::array<double, 3>> working = own;
        // Each member's own vertices are carried outwards to both ends of the sequence, starting
        // over from the originals for the second side. With own vertices numbering 1, 0 and 2, all
        // three members end up with 3 candidates.
        for (int c = h - 1; c >= 0 && !working.empty(); --c)
            projectOnto(sequence[static_cast<size_t>(c)], working, data[sequence[static_cast<size_t>(c)]]);
        working = own;
        for (int c = h + 1; c < length && !working.empty(); ++c)
            projectOnto(sequence[static_cast<size_t>(c)], working, data[sequence[static_cast<size_t>(c)]]);
    }
    // Sorting by clan-sense fraction gives candidates at the same index on different members the
    // same place in the row order. selectProjectedVertices depends on this when it compares groups
    // by index.
    for (auto& entry : data)
        std::stable_sort(entry.second.candidates.begin(), entry.second.candidates.end(),
                         [](const SMEProjCandidate& a, const SMEProjCandidate& b) { return a.fraction < b.fraction; });

    for (auto& entry : data)
        if (!getCandidateVertProjPtData(entry.first, data))
            return 1;
    if (!selectProjectedVertices(data))
        return 1;

    bool failed = false;
    for (auto& entry : data) {
        ISuperMeshEdge* member = entry.first;
        SMEVertProjData& d = entry.second;
        SoftPointList made;
        for (int index : d.selected) {
            const SMEProjCandidate& candidate = d.candidates[static_cast<size_t>(index)];
            // A candidate of the member's own is a vertex that already exists, so only foreign
            // ones within the member's extent need a soft point.
            if (candidate.own != 0 || candidate.fraction < 0.0 || candidate.fraction > 1.0)
                continue;
            // Candidate fractions are kept in clan sense, so they are turned back into the
            // member's own direction before the point is placed.
            const double at = member->queryDirection() < 0 ? 1.0 - candidate.fraction : candidate.fraction;
            ISoftPoint* point = member->createSoftPoint(0, kProjectedSoftPointKind, at, d.tolerance, 0.0);
            if (point == nullptr) {
                failed = true;
                continue;
            }
            point->pushValue(tag);
            point->setParent(point);
            made.push_back(point);
        }
        if (!made.empty())
            member->setHasProjectedVertices(true);
        member->setProjectedSoftPoints(made);
    }
    // One point that could not be made invalidates the whole row pattern, so all members of the
    // sequence are released and the clan can be mapped instead.
    if (failed) {
        for (ISuperMeshEdge* member : sequence)
            releaseMember(member);
        return 1;
    }
    m_bInteriorProjected = true;
    return 0;
}

bool getCandidateVertProjPtData(ISuperMeshEdge* member, VertProjDataMap& data)
{
    SMEVertProjData& d = data[member];
    const int n = intervalsOf(member);
    if (n <= 0)
        return false;
    // The grouping distance against the member's own length: a tolerance
    // below 2^-23 of it (or none) groups nothing.
    const double length = member->queryLength();
    d.tolerance = length / n * 0.3;
    // The tolerance is 0.3 / n of the length, so the relative test fails at about 2.5 million
    // intervals. A zero length, or one that is not a number, is refused here as well.
    if (!(d.tolerance >= kSmallValue * length) || !(d.tolerance > 0.0))
        return false;
    const int count = static_cast<int>(d.candidates.size());
    // Group of each candidate (index into the group table); merging moves
    // every candidate of the absorbed group over.
    std::vector<int> groupOf(static_cast<size_t>(count));
    std::vector<std::set<int>> table(static_cast<size_t>(count));
    for (int k = 0; k < count; ++k) {
        groupOf[static_cast<size_t>(k)] = k;
        table[static_cast<size_t>(k)].insert(k);
    }
    const auto join = [&](int a, int b) {
        int ga = groupOf[static_cast<size_t>(a)];
        int gb = groupOf[static_cast<size_t>(b)];
        if (ga == gb)
            return;
        // The smaller group is moved into the larger, which keeps the number of entries to relabel
        // low. The emptied set stays in the table so that the other indices remain valid.
        if (table[static_cast<size_t>(ga)].size() < table[static_cast<size_t>(gb)].size())
            std::swap(ga, gb);
        for (int index : table[static_cast<size_t>(gb)]) {
            groupOf[static_cast<size_t>(index)] = ga;
            table[static_cast<size_t>(ga)].insert(index);
        }
        table[static_cast<size_t>(gb)].clear();
    };
    const auto close = [&](int a, int b) {
        return distance(d.candidates[static_cast<size_t>(a)].point, d.candidates[static_cast<size_t>(b)].point) <
               d.tolerance;
    };
    // Each candidate walks both ways until the first one that is too far. Closeness chains: if 0
    // is close to 1 and 1 to 2, all three form one group even when 0 and 2 are further apart than
    // the tolerance.
    for (int k = 0; k < count; ++k) {
        for (int j = k - 1; j >= 0 && close(k, j); --j)
            join(k, j);
        for (int j = k + 1; j < count && close(k, j); ++j)
            join(k, j);
    }
    d.groups.clear();
    int last = -1;
    for (int k = 0; k < count; ++k) {
        const int g = groupOf[static_cast<size_t>(k)];
        // The walks stop at the first gap, so a group is an unbroken run of indices. Comparing
        // with the previous group is therefore enough to list each group once, in order of
        // fraction.
        if (g != last) {
            d.groups.push_back(table[static_cast<size_t>(g)]);
            last = g;
        }
    }
    return true;
}

bool selectProjectedVertices(VertProjDataMap& data)
{
    if (data.empty())
        return true;
    // Any entry can serve as reference, because all members must show the same grouping. A
    // differing one means that vertices merge on one member but not on another, and no common rows
    // exist.
    const std::vector<std::set<int>>& reference = data.begin()->second.groups;
    for (auto& entry : data) {
        const std::vector<std::set<int>>& groups = entry.second.groups;
        if (groups.size() != reference.size())
            return false;
        for (size_t i = 0; i < groups.size(); ++i)
            if (groups[i] != reference[i])
                return false;
    }
    for (auto& entry : data) {
        SMEVertProjData& d = entry.second;
        d.selected.clear();
        for (const std::set<int>& group : d.groups) {
            int owners = 0;
            int owned = -1;
            for (int index : group)
                if (d.candidates[static_cast<size_t>(index)].own == 1) {
                    ++owners;
                    owned = index;
                }
            // Two of the member's own vertices in one group would have to share a single row,
            // which cannot be met, so the selection fails.
            if (owners > 1)
                return false;
            if (owners == 1) {
                d.selected.push_back(owned);
            } else {
                // Without an own vertex the middle candidate stands for the group: the third of
                // four or five, and the second of two.
                auto it = group.begin();
                std::advance(it, static_cast<long>(group.size() / 2));
                d.selected.push_back(*it);
            }
        }
    }
    return true;
}

// ---- interior-vertex sweep (checkRowQuads is in CSuperMeshEdgeClanSequence.cpp)

int CSuperMeshEdgeClan::sweepInteriorVertices()
{
    ISuperMeshEdge* source = m_pSweepSource;
    SuperEdgeSequence sequence;
    int startIndex = 0;
    if (source == nullptr || !getSimpleSequence(source, sequence, &startIndex))
        return 1;
    SweepDataMap data;
    buildSweepData(sequence, data);
    SweepRowFlags rows;
    if (!prepareSweepSource(source, data, rows))
        return 1;
    // Rows spread outwards from the source, each member reading those of the neighbour just
    // filled. Both loops therefore have to start at the source's index and move away from it.
    for (int u = startIndex; u >= 1; --u)
        carryRows(sequence[static_cast<size_t>(u)], sequence[static_cast<size_t>(u - 1)], rows, data);
    for (int u = startIndex; u + 1 < static_cast<int>(sequence.size()); ++u)
        carryRows(sequence[static_cast<size_t>(u)], sequence[static_cast<size_t>(u + 1)], rows, data);

    const size_t numRows = data[source].fractions.size();
    for (const auto& entry : data) {
        const std::vector<double>& fractions = entry.second.fractions;
        // A member short of existing positions for its rows cannot be
        // swept: its row list would not line up with its neighbours'.
        if (fractions.empty() || fractions.size() != numRows)
            return 1;
        // Rows must keep their order along each member; a fraction smaller than the one before it
        // would mean that two rows cross.
        for (size_t i = 1; i < fractions.size(); ++i)
            if (fractions[i] < fractions[i - 1])
                return 1;
    }
    const double angleRange[2] = {45.0, 135.0};
    // All checks are finished before the first soft point is made, so a refusal up to here adds no
    // points to the members.
    if (!checkRowQuads(sequence, data, angleRange))
        return 1;

    bool anyMade = false;
    for (auto& entry : data) {
        ISuperMeshEdge* member = entry.first;
        SMESweepData& d = entry.second;
        if (d.isSource)
            continue;
        bool made = false;
        for (size_t i = 0; i < rows.size() && i < d.fractions.size(); ++i) {
            // Rows that stand for an existing position are skipped, as a point is already there.
            if (!rows[i])
                continue;
            const double at = turned(member, d.fractions[i]);
            ISoftPoint* point = member->createSoftPoint(0, kProjectedSoftPointKind, at, d.tolerance, 0.0);
            // Points made so far stay on the members; seedClans reacts to the nonzero result by
            // releasing all members of the clan.
            if (point == nullptr)
                return 1;
            point->pushValue(m_iId);
            point->setParent(point);
            made = true;
        }
        if (made) {
            member->setHasProjectedVertices(true);
            anyMade = true;
        }
    }
    m_bInteriorSwept = anyMade;
    return 0;
}

void buildSweepData(const SuperEdgeSequence& sequence, SweepDataMap& data)
{
    for (ISuperMeshEdge* member : sequence) {
        SMESweepData& d = data[member];
        const int n = intervalsOf(member);
        d.tolerance = n > 0 ? member->queryLength() / n * 0.3 : 0.0;
        d.isSource = false;
        d.fractions.clear();
        d.points.clear();
        d.records.clear();
        const bool flip = member->queryDirection() < 1;
        // Existing positions come from two sources, projected soft points and the vertices between
        // edges. They are put into one list in clan sense, and the sort below lets carryRows take
        // them in row order.
        for (ISoftPoint* point : member->getProjectedSoftPoints()) {
            if (point == nullptr)
                continue;
            const double fraction = member->querySoftPointFraction(point->queryId());
            INode* node = dynamic_cast<INode*>(point);
            std::array<double, 3> xyz{};
            if (node != nullptr)
                xyz = node->queryCoordinates();
            d.records.emplace_back(flip ? 1.0 - fraction : fraction, xyz);
        }
        const std::vector<std::array<double, 3>> points = interiorPoints(member);
        std::vector<double> fractions(points.size(), 0.0);
        if (!points.empty())
            member->getVertexFractions(fractions.data());
        for (size_t i = 0; i < points.size(); ++i)
            d.records.emplace_back(flip ? 1.0 - fractions[i] : fractions[i], points[i]);
        std::stable_sort(d.records.begin(), d.records.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
    }
}

bool prepareSweepSource(ISuperMeshEdge* source, SweepDataMap& data, SweepRowFlags& rows)
{
    SMESweepData& d = data[source];
    d.isSource = true;
    rows.clear();
    const int counted = source->queryNumNodes();
    std::vector<INode*> nodes(counted > 0 ? static_cast<size_t>(counted) : 0);
    const int got = counted > 0 ? source->getNodes(nodes.data()) : 0;
    if (got < counted)
        return false;
    nodes.resize(static_cast<size_t>(got));
    std::vector<INode*> sorted = nodes;
    std::sort(sorted.begin(), sorted.end());
    // A node listed twice would produce two rows at one place. The search works on a sorted copy,
    // so the nodes themselves keep their order.
    if (std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end())
        return false;
    const int n = static_cast<int>(nodes.size());
    // With fewer than three nodes there is nothing between the ends and the row list stays empty,
    // which sweepInteriorVertices later treats as a clan that cannot be swept.
    if (n - 2 < 1)
        return true;
    struct Row {
        double fraction;
        std::array<double, 3> point;
        INode* node;
    };
    std::vector<Row> placed;
    placed.reserve(nodes.size());
    for (INode* node : nodes) {
        if (node == nullptr)
            return false;
        const std::array<double, 3> xyz = node->queryCoordinates();
        std::array<double, 3> closest{};
        double fraction = 0.0, dist = 0.0;
        source->projectPoint(xyz.data(), closest.data(), &fraction, &dist, false);
        // Rounding in the projection can put an end node slightly outside the member, so the
        // fraction is held within 0 and 1.
        fraction = std::clamp(turned(source, fraction), 0.0, 1.0);
        placed.push_back({fraction, xyz, node});
    }
    std::stable_sort(placed.begin(), placed.end(), [](const Row& a, const Row& b) { return a.fraction < b.fraction; });
    d.fractions.clear();
    d.points.clear();
    // After sorting, the first and last entries are the end nodes. They belong to the corners and
    // not to a row, so they are left out.
    for (size_t i = 1; i + 1 < placed.size(); ++i) {
        d.fractions.push_back(placed[i].fraction);
        d.points.push_back(placed[i].point);
        // Only rows without a soft point or mesh vertex are new on the
        // other members; the others take their existing positions.
        rows.push_back(!placed[i].node->isSoftPoint() && !placed[i].node->isOnVertex());
    }
    return true;
}

void carryRows(ISuperMeshEdge* from, ISuperMeshEdge* to, const SweepRowFlags& rows, SweepDataMap& data)
{
    const SMESweepData& src = data[from];
    SMESweepData& dst = data[to];
    dst.fractions.clear();
    dst.points.clear();
    size_t nextRecord = 0;
    for (size_t i = 0; i < src.points.size(); ++i) {
        const bool isNew = i < rows.size() && rows[i];
        if (!isNew) {
            // Existing positions are used up in order, one for each row that is not new. With rows
            // new, existing, new and a single record at 0.52, the middle row gets 0.52. When the
            // records run out the row is left out, and the shorter list makes the sweep refuse the
            // clan.
            if (nextRecord < dst.records.size()) {
                dst.fractions.push_back(dst.records[nextRecord].first);
                dst.points.push_back(dst.records[nextRecord].second);
                ++nextRecord;
            }
            continue;
        }
        std::array<double, 3> closest{};
        double fraction = 0.0, dist = 0.0;
        // A new row starts from the neighbour's point for that row, so positions follow the shape
        // of the surface from member to member.
        to->projectPoint(src.points[i].data(), closest.data(), &fraction, &dist, false);
        dst.fractions.push_back(turned(to, fraction));
        dst.points.push_back(closest);
    }
}
