// The clan: members, merging, simple member queries and the registry sweeps.
#include "CSuperMeshEdgeClan.h"

#include <limits>
#include <vector>

#include "CFeWorkSpace.h"
#include "IEdge.h"
#include "IMeshEdge.h"
#include "qor_error.h"

namespace {

// The range includes both ends. The kind -1 that a new clan starts with falls outside it.
bool isPrescribedKind(int kind) { return kind >= 1 && kind <= 3; }

// A member is settled when all its mesh edges are marked or its faces are
// of kind 2.
bool isSettled(ISuperMeshEdge* member) { return member->areAllEdgesMarked() || member->areFacesOfKind2(); }

// The buffer is sized by the member's edge count and then trimmed to the number getEdges reports.
// A member without edges gives an empty list, so the loops over it simply do nothing. Entries can
// be null and callers test for that.
std::vector<IMeshEdge*> edgesOf(ISuperMeshEdge* member)
{
    const int n = member->queryNumEdges();
    std::vector<IMeshEdge*> edges(n > 0 ? static_cast<size_t>(n) : 0);
    if (n > 0)
        edges.resize(static_cast<size_t>(member->getEdges(edges.data())));
    return edges;
}

}  // namespace

CSuperMeshEdgeClan::CSuperMeshEdgeClan(int count, ISuperMeshEdge* const* superEdges)
{
    m_iId = CFeWorkSpace::getInstance()->queryNextSuperMeshEdgeClanId();
    try {
        // The null test sits in the loop condition, so a null array or a count of 0 gives a clan
        // that has an id but no members.
        for (int i = 0; superEdges != nullptr && i < count; ++i) {
            ISuperMeshEdge* side = superEdges[i];
            if (side == nullptr || side->queryClanId() > 0)
                continue;
            const int key = keyOf(side);
            auto placed = m_zMembers.emplace(key, side).first;
            // A side whose key another side holds stays out of the clan and
            // keeps no id of it: a clan id without membership would outlive
            // the clan.
            if (placed->second == side)
                side->setClanId(m_iId, 1);
        }
    } catch (...) {
        // No destructor runs for a clan left unfinished: take the id back.
        for (auto& entry : m_zMembers)
            entry.second->setClanId(0, 1);
        throw;
    }
    // The count is taken from the map, not from the argument, because null sides, sides of other
    // clans and sides with a taken key were passed over.
    m_iNumMembers = static_cast<int>(m_zMembers.size());
}

// Members are not owned: only their clan id is reset, so that none refers to a clan that is gone.
CSuperMeshEdgeClan::~CSuperMeshEdgeClan()
{
    for (auto& entry : m_zMembers)
        if (entry.second != nullptr)
            entry.second->setClanId(0, 1);
    m_zMembers.clear();
}

// With three members, a side without id gets key 4. That key may equal another side's id. The
// constructor then leaves the newcomer out, while addMember puts it in the holder's place.
int CSuperMeshEdgeClan::keyOf(ISuperMeshEdge* superEdge) const
{
    const int id = superEdge->queryId();
    return id > 0 ? id : static_cast<int>(m_zMembers.size()) + 1;
}

// A copy without null entries, in ascending key order. That order settles ties in the searches
// below, which keep the first of equal members.
SuperEdgeSequence CSuperMeshEdgeClan::members() const
{
    SuperEdgeSequence out;
    out.reserve(m_zMembers.size());
    for (const auto& entry : m_zMembers)
        if (entry.second != nullptr)
            out.push_back(entry.second);
    return out;
}

// Reads the map and refreshes the stored count, which findMemberWithFlaggedEdge uses as its limit.
int CSuperMeshEdgeClan::queryNumMembers()
{
    m_iNumMembers = static_cast<int>(m_zMembers.size());
    return m_iNumMembers;
}

// Counted afresh on each call from the members' interval status (4 here, 5 in the next query).
// chooseSurvivingClan compares this number before the other.
int CSuperMeshEdgeClan::queryNumPartlyFixedMembers()
{
    int n = 0;
    for (ISuperMeshEdge* member : members())
        if (member->queryIntervalStatus(true) == 4)
            ++n;
    return n;
}

int CSuperMeshEdgeClan::queryNumCountedMembers()
{
    int n = 0;
    for (ISuperMeshEdge* member : members())
        if (member->queryIntervalStatus(true) == 5)
            ++n;
    return n;
}

// The caller provides room for queryNumMembers() pointers, since no size is checked here. A null
// buffer still refreshes the stored count but yields 0.
int CSuperMeshEdgeClan::getMembers(ISuperMeshEdge** out)
{
    m_iNumMembers = static_cast<int>(m_zMembers.size());
    if (out == nullptr || m_zMembers.empty())
        return 0;
    int n = 0;
    for (const auto& entry : m_zMembers)
        out[n++] = entry.second;
    return n;
}

// Gives 0 when the side was added, 1 for null, and otherwise the id of the clan the side already
// belongs to, in which case nothing changes. A side must therefore leave its old clan before it
// can join this one.
int CSuperMeshEdgeClan::addMember(ISuperMeshEdge* superEdge)
{
    if (superEdge == nullptr)
        return 1;
    const int clan = superEdge->queryClanId();
    if (clan > 0)
        return clan;
    // The key has to be fixed before the map is indexed: indexing inserts an empty slot for a new
    // key and so raises the size that keyOf reads.
    const int key = keyOf(superEdge);
    ISuperMeshEdge*& slot = m_zMembers[key];
    // A side replaced under its key leaves the clan for good.
    if (slot != nullptr && slot != superEdge) {
        // Both role pointers must refer to members, so they are dropped along with the side that
        // loses its place.
        if (slot == m_pGoverningEdge)
            m_pGoverningEdge = nullptr;
        if (slot == m_pSweepSource)
            m_pSweepSource = nullptr;
        slot->setClanId(0, 1);
    }
    slot = superEdge;
    superEdge->setClanId(m_iId, 0);
    m_iNumMembers = static_cast<int>(m_zMembers.size());
    return 0;
}

int CSuperMeshEdgeClan::removeMember(ISuperMeshEdge* superEdge)
{
    if (superEdge == nullptr)
        return 1;
    // The entry holding this side: under its id, or (for a side without id)
    // under whatever key it was given.
    auto it = m_zMembers.find(superEdge->queryId());
    // Finding the id is not enough, because another side may be held under that number. The
    // pointer comparison decides, and the walk then covers the remaining keys.
    if (it == m_zMembers.end() || it->second != superEdge) {
        for (it = m_zMembers.begin(); it != m_zMembers.end(); ++it)
            if (it->second == superEdge)
                break;
    }
    // A side of another clan keeps its membership there.
    if (it == m_zMembers.end())
        return 1;
    superEdge->setClanId(0, 1);
    if (m_pGoverningEdge == superEdge)
        m_pGoverningEdge = nullptr;
    if (m_pSweepSource == superEdge)
        m_pSweepSource = nullptr;
    m_zMembers.erase(it);
    m_iNumMembers = static_cast<int>(m_zMembers.size());
    return 0;
}

// Unlike the destructor, this leaves a usable clan, so the role pointers are reset as well. The
// id, the kind and the interval values stay as they were.
int CSuperMeshEdgeClan::clearMembers()
{
    for (auto& entry : m_zMembers)
        if (entry.second != nullptr)
            entry.second->setClanId(0, 1);
    m_zMembers.clear();
    m_pGoverningEdge = nullptr;
    m_pSweepSource = nullptr;
    m_iNumMembers = 0;
    return 0;
}

int CSuperMeshEdgeClan::mergeClan(ISuperMeshEdgeClan* other)
{
    if (other == nullptr || other == this)
        return 0;
    // removeMember changes the other clan's member set: walk a copy.
    const int n = other->queryNumMembers();
    if (n <= 0)
        return 0;
    std::vector<ISuperMeshEdge*> taken(static_cast<size_t>(n), nullptr);
    taken.resize(static_cast<size_t>(other->getMembers(taken.data())));
    int result = 0;
    for (ISuperMeshEdge* member : taken) {
        if (member == nullptr)
            continue;
        // Removal comes first because addMember turns away a side that still carries a positive
        // clan id.
        result = other->removeMember(member) == 0 ? addMember(member) : 0;
    }
    return result;
}

// A side that is not the one held under its own id is refused with 1, and the earlier choice stays
// in place.
int CSuperMeshEdgeClan::setGoverningEdge(ISuperMeshEdge* superEdge)
{
    if (superEdge == nullptr)
        return 1;
    auto it = m_zMembers.find(superEdge->queryId());
    if (it == m_zMembers.end() || it->second != superEdge)
        return 1;
    m_pGoverningEdge = superEdge;
    return 0;
}

// Each output is optional. The values are those last stored through the setters; nothing is
// counted here.
void CSuperMeshEdgeClan::queryCounts(int* partly, int* shorter, int* aux1, int* aux2)
{
    if (partly)
        *partly = m_iNumPartlySharing;
    if (shorter)
        *shorter = m_iNumShorterSharing;
    if (aux1)
        *aux1 = m_iAuxCount1;
    if (aux2)
        *aux2 = m_iAuxCount2;
}

// The given side is left out whether it is settled or not. With A and B open and C settled, asking
// for A gives true, while asking for C gives false because two remain open.
bool CSuperMeshEdgeClan::hasSingleOpenMemberBesides(ISuperMeshEdge* superEdge)
{
    int open = 0;
    for (ISuperMeshEdge* member : members())
        if (member != superEdge && !isSettled(member))
            ++open;
    return open == 1;
}

// The null test lets a member with 0 edges be chosen when nothing better follows. For edge counts
// 3, 5, 5 the second member wins, since a later equal count does not replace it.
ISuperMeshEdge* CSuperMeshEdgeClan::findMemberWithMostEdges()
{
    ISuperMeshEdge* best = nullptr;
    int most = 0;
    for (ISuperMeshEdge* member : members()) {
        const int n = member->queryNumEdges();
        if (best == nullptr || n > most) {
            best = member;
            most = n;
        }
    }
    return best;
}

bool CSuperMeshEdgeClan::hasMultiEdgeMember()
{
    for (ISuperMeshEdge* member : members())
        if (member->queryNumEdges() > 1)
            return true;
    return false;
}

// Mesh edges without geometry are skipped. The result is null when no edge is shorter than the
// starting limit of 1e10.
IMeshEdge* CSuperMeshEdgeClan::findShortestMeshEdge()
{
    IMeshEdge* best = nullptr;
    double shortest = 1e10;
    for (ISuperMeshEdge* member : members()) {
        for (IMeshEdge* edge : edgesOf(member)) {
            IEdge* geom = edge != nullptr ? edge->queryGeomEdge() : nullptr;
            if (geom == nullptr)
                continue;
            const double length = geom->queryLength();
            if (length < shortest) {
                shortest = length;
                best = edge;
            }
        }
    }
    return best;
}

// Without any measurable edge the result is the largest double, not 0, so a caller must allow for
// that value.
double CSuperMeshEdgeClan::queryShortestMeshEdgeLength()
{
    double shortest = std::numeric_limits<double>::max();
    for (ISuperMeshEdge* member : members()) {
        for (IMeshEdge* edge : edgesOf(member)) {
            IEdge* geom = edge != nullptr ? edge->queryGeomEdge() : nullptr;
            if (geom != nullptr && geom->queryLength() < shortest)
                shortest = geom->queryLength();
        }
    }
    return shortest;
}

// An empty clan counts as not settled, although the loop alone would pass it.
bool CSuperMeshEdgeClan::areAllMembersSettled()
{
    const SuperEdgeSequence all = members();
    if (all.empty())
        return false;
    for (ISuperMeshEdge* member : all)
        if (!isSettled(member))
            return false;
    return true;
}

double CSuperMeshEdgeClan::findLongestMember(ISuperMeshEdge** out)
{
    ISuperMeshEdge* best = nullptr;
    double longest = 0.0;
    for (ISuperMeshEdge* member : members()) {
        const double length = member->queryLength();
        if (best == nullptr || length > longest) {
            best = member;
            longest = length;
        }
    }
    if (out)
        *out = best;
    return best != nullptr ? longest : 0.0;
}

// The search starts from 1e10, so a clan with no shorter member yields null and 0.0, the same as
// an empty clan.
double CSuperMeshEdgeClan::findShortestMember(ISuperMeshEdge** out)
{
    ISuperMeshEdge* best = nullptr;
    double shortest = 1e10;
    for (ISuperMeshEdge* member : members()) {
        const double length = member->queryLength();
        if (length < shortest) {
            best = member;
            shortest = length;
        }
    }
    if (out)
        *out = best;
    return best != nullptr ? shortest : 0.0;
}

// On failure the output is left untouched, whereas the longest and shortest searches write null to
// it.
bool CSuperMeshEdgeClan::findMemberWithFlaggedEdge(ISuperMeshEdge** out)
{
    int visited = 0;
    for (const auto& entry : m_zMembers) {
        if (visited++ >= m_iNumMembers)
            break;
        if (entry.second != nullptr && entry.second->isSingleFreeMatchOfKind(3)) {
            if (out)
                *out = entry.second;
            return true;
        }
    }
    return false;
}

// Members with 4 edges and 1 edge give 3 + 0 = 3.
int CSuperMeshEdgeClan::queryNumInteriorVertices()
{
    int n = 0;
    for (ISuperMeshEdge* member : members())
        n += member->queryNumEdges() - 1;
    return n;
}

// ---- choice of the surviving clan and the registry sweeps

ISuperMeshEdgeClan* chooseSurvivingClan(ISuperMeshEdgeClan* a, ISuperMeshEdgeClan* b)
{
    if (a == nullptr || b == nullptr)
        return nullptr;
    // Equal sizes go to b, because only a strictly larger a wins.
    const auto larger = [&]() { return a->queryNumMembers() > b->queryNumMembers() ? a : b; };
    if (isPrescribedKind(a->queryClanKind()))
        return larger();
    if (isPrescribedKind(b->queryClanKind()))
        return b;
    // From here neither clan is of a prescribed kind. Partly fixed members outweigh size: a with 2
    // of them among 3 members is kept over b with 1 among 10.
    const int a4 = a->queryNumPartlyFixedMembers();
    const int b4 = b->queryNumPartlyFixedMembers();
    if (a4 != b4)
        return a4 > b4 ? a : b;
    // At an equal number above 0, size decides at once and the counted members are not consulted.
    if (a4 > 0)
        return larger();
    const int a5 = a->queryNumCountedMembers();
    const int b5 = b->queryNumCountedMembers();
    if (a5 != b5)
        return a5 > b5 ? a : b;
    return larger();
}

namespace {

// The sweeps walk this copy, so removing a clan from the database does not disturb their loop.
std::vector<ISuperMeshEdgeClan*> filedClans()
{
    CFeWorkSpace* db = CFeWorkSpace::getInstance();
    const int n = db->queryClanCount();
    std::vector<ISuperMeshEdgeClan*> clans(n > 0 ? static_cast<size_t>(n) : 0);
    if (n > 0)
        clans.resize(static_cast<size_t>(db->queryAllSuperMeshEdgeClans(clans.data())));
    return clans;
}

}  // namespace

void deleteEmptySuperMeshEdgeClans()
{
    CFeWorkSpace* db = CFeWorkSpace::getInstance();
    try {
        for (ISuperMeshEdgeClan* clan : filedClans())
            if (clan != nullptr && clan->queryNumMembers() <= 0)
                db->removeSuperMeshEdgeClan(clan->queryId());
    } catch (...) {
        // A clan that cannot answer ends the sweep; the rest stay filed.
    }
}

void deleteAllSuperMeshEdgeClans()
{
    CFeWorkSpace* db = CFeWorkSpace::getInstance();
    try {
        for (ISuperMeshEdgeClan* clan : filedClans()) {
            if (clan == nullptr || clan->queryNumMembers() <= 0)
                continue;
            // Members are released while the clan still exists; removal from the database then
            // destroys it.
            clan->clearMembers();
            db->removeSuperMeshEdgeClan(clan->queryId());
        }
    } catch (...) {
        // As above.
    }
}
