/*
 * Collects polygons given as node id lists, joins those that share an edge into groups, and cuts
 * each group's border into runs that carry edge ids. Each polygon corner stands for the edge to
 * the next corner; sorting these edges by node pair puts the users of one edge side by side, and
 * an edge with a single user is border. Groups, border loops and records are derived from that
 * table in this order, and ready flags say which stages are current. New polygons reset all
 * stages, while new edges or hard nodes ask for another buildGroups call before records can be
 * read. Loop ids count from 1 over the whole container, and polygon indices follow the order of
 * acceptance.
 */
#include "PatchPolyContainer.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <new>
#include <unordered_map>

#include "PolyContainerSupport.h"

namespace TYX::PolyContainer {

namespace {

// Returned by runOf for a key that is not in the table; runLength gives 0 for it.
constexpr size_t kNoRun = SIZE_MAX;

// The unordered pair of two node ids (any ints) as one key.
uint64_t pairKey(int a, int b)
{
    // Ordering the ids first makes both directions of an edge equal: (7, 3) and (3, 7) both give
    // 0x0000000300000007. The casts through uint32_t keep a negative id from spreading its sign
    // bits into the other half.
    const int lo = a < b ? a : b, hi = a < b ? b : a;
    return (static_cast<uint64_t>(static_cast<uint32_t>(lo)) << 32) | static_cast<uint32_t>(hi);
}

// Leaves the edge id out of the comparison, so a stable sort keeps segments of one key in the
// order they were added, and a lookup finds the first of them.
bool keyLess(const std::pair<uint64_t, int>& x, const std::pair<uint64_t, int>& y) { return x.first < y.first; }

}  // namespace

PatchPolyContainer::PatchPolyContainer() : m_zPolygons(*this) {}

// The corners of polygon p fill the range from m_zFirstCorner[p] up to, not including,
// m_zFirstCorner[p + 1]. With starts 0, 3, 6, the corner after 5 wraps to 3, and the one before 3
// wraps to 5.
size_t PatchPolyContainer::nextCorner(size_t corner) const
{
    const int p = polygonOf(corner);
    return corner + 1 < m_zFirstCorner[static_cast<size_t>(p) + 1] ? corner + 1 : m_zFirstCorner[p];
}

size_t PatchPolyContainer::prevCorner(size_t corner) const
{
    const int p = polygonOf(corner);
    return corner > m_zFirstCorner[p] ? corner - 1 : m_zFirstCorner[static_cast<size_t>(p) + 1] - 1;
}

// ---------------------------------------------------------------------------
// Polygon input

int PatchPolyContainer::takePolygons(int count, const int* labels, const int* nodeCounts, const int* nodeIds)
{
    // Null arrays pass only with a count of 0. Once m_bInputFailed is set, prepare, buildGroups
    // and the polygon side's finish refuse with -1.
    if (count < 0 || (count > 0 && (!labels || !nodeCounts || !nodeIds))) {
        m_bInputFailed = true;
        return -1;
    }
    // The counts must be checked before the next loop, which uses them to step through nodeIds.
    for (int i = 0; i < count; ++i) {
        if (nodeCounts[i] < 3) {
            m_bInputFailed = true;
            return -1;
        }
    }
    // A polygon naming one node twice has no border of its own.
    std::vector<int> sorted;
    // The whole batch is checked before anything is stored, so a refusal leaves the accepted
    // polygons as they were. Sorting brings equal ids together: 4 9 4 7 becomes 4 4 7 9.
    for (size_t i = 0, at = 0; i < static_cast<size_t>(count); at += static_cast<size_t>(nodeCounts[i]), ++i) {
        sorted.assign(nodeIds + at, nodeIds + at + nodeCounts[i]);
        std::sort(sorted.begin(), sorted.end());
        if (std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end()) {
            m_bInputFailed = true;
            return -2;
        }
    }
    invalidate();
    // A label names one polygon: a polygon under a label already taken is
    // left out.
    const int* ids = nodeIds;
    // The step to the next node list sits in the loop header so that a skipped polygon's nodes are
    // passed over as well.
    for (int i = 0; i < count; ids += nodeCounts[i], ++i) {
        // This also catches a repeat within the same batch. In an empty container, labels 10, 10,
        // 20 give polygon 0 for label 10 and polygon 1 for label 20, so indices need not match
        // input positions.
        if (!m_zLabelsTaken.insert(labels[i]).second)
            continue;
        const int p = polygonCount();
        m_zLabels.push_back(labels[i]);
        m_zNodes.insert(m_zNodes.end(), ids, ids + nodeCounts[i]);
        // The end of this polygon is also the start of the next, which is what nextCorner and
        // prevCorner rely on for the last polygon.
        m_zFirstCorner.push_back(m_zNodes.size());
        m_zPolygonOfCorner.insert(m_zPolygonOfCorner.end(), static_cast<size_t>(nodeCounts[i]), p);
    }
    return 0;
}

// Destroys the group objects, so pointers handed out by group() end here, and with them their
// activation. The single 0 left in m_zLoopFirst means no loops, since loop k lies between entries
// k - 1 and k.
void PatchPolyContainer::invalidate()
{
    m_bSlotsReady = m_bGroupsReady = m_bLoopsReady = false;
    m_bBuildWanted = true;
    m_zGroups.clear();
    m_zLoopNodes.clear();
    m_zLoopFirst.assign(1, 0);
}

// ---------------------------------------------------------------------------
// Adjacency and groups

void PatchPolyContainer::buildEdgeSlots()
{
    // Two triangles 1 2 3 and 2 1 4 show the result: the sorted slots are 1-2 (corner 0), 1-2
    // (corner 3), 1-3, 1-4, 2-3, 2-4. Corners 0 and 3 both get run 0, so the edge 1-2 is shared,
    // and the other four edges stand alone.
    if (m_bSlotsReady)
        return;
    const size_t corners = m_zNodes.size();
    m_zSlots.resize(corners);
    for (size_t c = 0; c < corners; ++c)
        m_zSlots[c] = {pairKey(node(c), node(nextCorner(c))), c};
    // Equal keys are ordered by corner number, so the table depends only on the stored polygons.
    std::sort(m_zSlots.begin(), m_zSlots.end());
    m_zRunOfCorner.assign(corners, 0);
    // A run is named by the index of its first slot, and every corner of that edge is given this
    // index.
    for (size_t s = 0; s < corners;) {
        size_t e = s;
        while (e < corners && m_zSlots[e].first == m_zSlots[s].first)
            m_zRunOfCorner[m_zSlots[e++].second] = s;
        s = e;
    }
    m_bSlotsReady = true;
}

size_t PatchPolyContainer::runOf(uint64_t key) const
{
    // Corner 0 is the smallest possible partner, so the search lands on the first slot of the key,
    // which is the run's name.
    auto it = std::lower_bound(m_zSlots.begin(), m_zSlots.end(), std::make_pair(key, size_t{0}));
    return it != m_zSlots.end() && it->first == key ? static_cast<size_t>(it - m_zSlots.begin()) : kNoRun;
}

// Expects the first slot of a run; from a later slot it would count only the rest. Length 1 is a
// border edge, 2 an edge between two polygons, and more means several sheets meet there.
size_t PatchPolyContainer::runLength(size_t run) const
{
    size_t e = run;
    while (e < m_zSlots.size() && m_zSlots[e].first == m_zSlots[run].first)
        ++e;
    return e - run;
}

void PatchPolyContainer::buildGroupObjects()
{
    if (m_bGroupsReady)
        return;
    buildEdgeSlots();
    const size_t polygons = static_cast<size_t>(polygonCount());
    support::UnionFind joined(polygons);
    // Joining every later user of an edge to the first is enough to connect them all. Sharing just
    // a node does not join polygons.
    for (size_t s = 0; s < m_zSlots.size();) {
        const size_t len = runLength(s);
        for (size_t k = 1; k < len; ++k)
            joined.join(static_cast<size_t>(polygonOf(m_zSlots[s].second)),
                        static_cast<size_t>(polygonOf(m_zSlots[s + k].second)));
        s += len;
    }
    // Groups in the order of their first polygon; their polygons in order.
    std::vector<int> groupOfRoot(polygons, -1), groupOf(polygons);
    int groups = 0;
    for (size_t p = 0; p < polygons; ++p) {
        int& g = groupOfRoot[joined.find(p)];
        if (g < 0)
            g = groups++;
        groupOf[p] = g;
    }
    // Counts are stored one place late and then summed into start offsets. For polygons in groups
    // 0, 1, 0 the counts 0 2 1 become starts 0 2 3, and the polygon list becomes 0 2 1.
    m_zGroupFirst.assign(static_cast<size_t>(groups) + 1, 0);
    for (size_t p = 0; p < polygons; ++p)
        ++m_zGroupFirst[static_cast<size_t>(groupOf[p]) + 1];
    for (size_t g = 1; g < m_zGroupFirst.size(); ++g)
        m_zGroupFirst[g] += m_zGroupFirst[g - 1];
    m_zGroupPolygons.assign(polygons, 0);
    std::vector<size_t> fill(m_zGroupFirst.begin(), m_zGroupFirst.end() - 1);
    for (size_t p = 0; p < polygons; ++p)
        m_zGroupPolygons[fill[static_cast<size_t>(groupOf[p])]++] = static_cast<int>(p);
    // Also drops objects left by an earlier attempt that ran out of memory before the ready flag
    // was set.
    m_zGroups.clear();
    for (int g = 0; g < groups; ++g)
        m_zGroups.push_back(std::make_unique<Group>(*this, g));
    m_bGroupsReady = true;
}

// ---------------------------------------------------------------------------
// Border loops

long long PatchPolyContainer::fanNext(size_t corner, int at, int from) const
{
    // Turning about the node crosses at most every polygon once.
    for (int guard = 0; guard <= polygonCount(); ++guard) {
        // The corner names an edge with the node at either its start or its end; ca becomes this
        // polygon's corner on the node itself.
        const size_t ca = node(corner) == at ? corner : nextCorner(corner);
        if (node(ca) != at)
            return -1;
        size_t edge;
        int to;
        // Neighbouring polygons may run in opposite directions, so the edge the walk came by can
        // lie on either side of ca, and the walk leaves by the other one. In polygon 1 2 3 4 at
        // node 2, coming from 1 leaves towards 3, and coming from 3 leaves towards 1.
        if (node(nextCorner(ca)) == from) {
            edge = prevCorner(ca);
            to = node(edge);
        } else if (node(prevCorner(ca)) == from) {
            edge = ca;
            to = node(nextCorner(ca));
        } else {
            return -1;
        }
        const size_t run = m_zRunOfCorner[edge];
        const size_t len = runLength(run);
        // Nothing lies across this edge, so it is the border edge that continues the walk.
        if (len == 1)
            return static_cast<long long>(edge);
        if (len != 2)
            return -1;  // an edge of three or more polygons ends the fan
        const int here = polygonOf(edge);
        // A polygon names no node twice and has at least three, so it uses an edge once; the two
        // slots therefore belong to different polygons.
        const size_t other = polygonOf(m_zSlots[run].second) != here ? m_zSlots[run].second : m_zSlots[run + 1].second;
        corner = other;
        // Seen from the neighbour, the walk now arrives along the shared edge, whose far end is
        // this node.
        from = to;
    }
    return -1;
}

// Finds a border edge at the node by list order instead of by turning through the fan. It relies
// on m_zBorderAtNode being sorted, and returns a corner, or -1 when all border edges there are
// used.
long long PatchPolyContainer::unusedBorderAt(int at, const std::vector<char>& used) const
{
    auto it = std::lower_bound(m_zBorderAtNode.begin(), m_zBorderAtNode.end(), std::make_pair(at, size_t{0}));
    for (; it != m_zBorderAtNode.end() && it->first == at; ++it)
        if (!used[it->second])
            return static_cast<long long>(m_zSlots[it->second].second);
    return -1;
}

// Needs current slots and groups. Loops are found in the order of groups, their polygons and
// corners, which fixes the loop ids. A walk that cannot close gives -3 and leaves m_bLoopsReady
// false.
int PatchPolyContainer::buildLoops()
{
    m_bLoopsReady = false;
    m_zLoopNodes.clear();
    m_zLoopFirst.assign(1, 0);
    m_zBorderAtNode.clear();
    size_t borderRuns = 0;
    for (size_t s = 0; s < m_zSlots.size(); s += runLength(s)) {
        if (runLength(s) != 1)
            continue;
        const size_t c = m_zSlots[s].second;
        // Each border edge is listed under both its end nodes, because a walk can reach it from
        // either.
        m_zBorderAtNode.emplace_back(node(c), s);
        m_zBorderAtNode.emplace_back(node(nextCorner(c)), s);
        ++borderRuns;
    }
    std::sort(m_zBorderAtNode.begin(), m_zBorderAtNode.end());
    // Indexed by the first slot of a run, like m_zRunOfCorner.
    std::vector<char> used(m_zSlots.size(), 0);
    SplitScratch splitScratch;
    for (size_t g = 0; g < m_zGroups.size(); ++g) {
        Group& group = *m_zGroups[g];
        // This is the number of loops before the group, so its first loop id is one higher: after
        // two loops it is 2 and the group starts with loop 3.
        group.m_iFirstLoop = static_cast<int>(m_zLoopFirst.size() - 1);
        for (size_t i = m_zGroupFirst[g]; i < m_zGroupFirst[g + 1]; ++i) {
            const size_t p = static_cast<size_t>(m_zGroupPolygons[i]);
            for (size_t c = m_zFirstCorner[p]; c < m_zFirstCorner[p + 1]; ++c) {
                const size_t startRun = m_zRunOfCorner[c];
                if (used[startRun] || runLength(startRun) != 1)
                    continue;
                // Walk the loop that starts with this border edge, as its
                // polygon runs it.
                used[startRun] = 1;
                const int start = node(c);
                m_zLoopNodes.push_back(start);
                size_t enter = c;
                int from = start, at = node(nextCorner(c));
                // At each turn, enter is the border edge just walked, from its near node and at
                // its far one. The node at is stored only when the walk goes on, so the start node
                // is not repeated at the end.
                for (size_t steps = 0;; ++steps) {
                    // Each further step uses up another border edge, so more steps than border
                    // edges cannot be a proper walk.
                    if (steps > borderRuns)
                        return -3;
                    long long next = fanNext(enter, at, from);
                    // Coming back to the start node is not enough, because a pinched border may
                    // pass it midway; the fan must also lead back to the first edge.
                    if (next >= 0 && m_zRunOfCorner[static_cast<size_t>(next)] == startRun && at == start)
                        break;
                    // The fan is cut off at an edge of three or more polygons, or may lead to an
                    // edge already walked. Another unused border edge at the node then carries on,
                    // and if there is none, the walk may end only at its start node.
                    if (next < 0 || used[m_zRunOfCorner[static_cast<size_t>(next)]]) {
                        next = unusedBorderAt(at, used);
                        if (next < 0) {
                            if (at == start)
                                break;
                            return -3;
                        }
                    }
                    const size_t e = static_cast<size_t>(next);
                    used[m_zRunOfCorner[e]] = 1;
                    m_zLoopNodes.push_back(at);
                    // The edge is stored in its polygon's direction, which the walk may run
                    // against, so the end that is not at is taken.
                    const int to = node(e) == at ? node(nextCorner(e)) : node(e);
                    enter = e;
                    from = at;
                    at = to;
                }
                // The last entry of m_zLoopFirst is where this walk's nodes begin, since no end
                // has been recorded for it yet.
                splitAtRepeatedNodes(m_zLoopFirst.back(), splitScratch);
            }
        }
        // Counted after splitting, so one pinched walk can add several loops.
        group.m_iLoopCount = static_cast<int>(m_zLoopFirst.size() - 1) - group.m_iFirstLoop;
    }
    m_bLoopsReady = true;
    return 0;
}

// A border that touches itself at a node (a pinch) is cut there into simple
// loops: the loop from the walk's first node comes first, then the pieces
// in the order they close.  Loops that pass no node twice stay as walked.
void PatchPolyContainer::splitAtRepeatedNodes(size_t begin, SplitScratch& scratch)
{
    // Takes a copy because the walk's place in m_zLoopNodes is written over below.
    scratch.walked.assign(m_zLoopNodes.begin() + static_cast<std::ptrdiff_t>(begin), m_zLoopNodes.end());
    scratch.sorted.assign(scratch.walked.begin(), scratch.walked.end());
    std::sort(scratch.sorted.begin(), scratch.sorted.end());
    if (std::adjacent_find(scratch.sorted.begin(), scratch.sorted.end()) == scratch.sorted.end()) {
        m_zLoopFirst.push_back(m_zLoopNodes.size());
        return;
    }
    scratch.stack.clear();
    scratch.pieces.clear();
    scratch.pieceFirst.assign(1, 0);
    std::unordered_map<int, size_t> position;
    // The stack holds the path so far without repeats. For the walk 1 2 3 4 2 5, the second 2 cuts
    // off the piece 2 3 4 and leaves 1 2; then 5 gives 1 2 5. The result is loop 1 2 5 followed by
    // loop 2 3 4.
    for (int id : scratch.walked) {
        auto it = position.find(id);
        if (it == position.end()) {
            position.emplace(id, scratch.stack.size());
            scratch.stack.push_back(id);
            continue;
        }
        const size_t j = it->second;
        scratch.pieces.insert(scratch.pieces.end(), scratch.stack.begin() + static_cast<std::ptrdiff_t>(j),
                              scratch.stack.end());
        scratch.pieceFirst.push_back(scratch.pieces.size());
        // The nodes cut off must be forgotten, or a later visit would point to a place no longer
        // on the stack. The pinch node itself stays and can close further pieces.
        for (size_t k = j + 1; k < scratch.stack.size(); ++k)
            position.erase(scratch.stack[k]);
        scratch.stack.resize(j + 1);
    }
    m_zLoopNodes.resize(begin);
    m_zLoopNodes.insert(m_zLoopNodes.end(), scratch.stack.begin(), scratch.stack.end());
    m_zLoopFirst.push_back(m_zLoopNodes.size());
    for (size_t k = 0; k + 1 < scratch.pieceFirst.size(); ++k) {
        m_zLoopNodes.insert(m_zLoopNodes.end(), scratch.pieces.begin() + static_cast<std::ptrdiff_t>(scratch.pieceFirst[k]),
                            scratch.pieces.begin() + static_cast<std::ptrdiff_t>(scratch.pieceFirst[k + 1]));
        m_zLoopFirst.push_back(m_zLoopNodes.size());
    }
}

// Serves as the validity check for loop ids: -1 means the id is out of range or the loops are not
// built.
int PatchPolyContainer::loopLength(int loopId) const
{
    if (!m_bLoopsReady || loopId < 1 || static_cast<size_t>(loopId) >= m_zLoopFirst.size())
        return -1;
    return static_cast<int>(m_zLoopFirst[static_cast<size_t>(loopId)] - m_zLoopFirst[static_cast<size_t>(loopId) - 1]);
}

// Does no checking, so the id must have passed loopLength first. The pointer goes into
// m_zLoopNodes and holds only until the loops are rebuilt or reset.
const int* PatchPolyContainer::loopNodes(int loopId) const
{
    return m_zLoopNodes.data() + m_zLoopFirst[static_cast<size_t>(loopId) - 1];
}

// ---------------------------------------------------------------------------
// Runs

long long PatchPolyContainer::segmentEdge(int a, int b) const
{
    // Node id -1 marks a gap in addEdge's lists, so it never belongs to a segment. The search
    // below needs m_zEdgeSegments sorted.
    if (a == -1 || b == -1)
        return kNoEdge;
    const std::pair<uint64_t, int> probe{pairKey(a, b), 0};
    auto it = std::lower_bound(m_zEdgeSegments.begin(), m_zEdgeSegments.end(), probe, keyLess);
    return it != m_zEdgeSegments.end() && it->first == probe.first ? it->second : kNoEdge;
}

bool PatchPolyContainer::isHard(int nodeId) const
{
    return std::binary_search(m_zHardNodes.begin(), m_zHardNodes.end(), nodeId);
}

// Lists the loop positions where a run begins: at a hard node, or where the edge id changes. It
// stays empty for a loop that has one id throughout, or none, and no hard node.
void PatchPolyContainer::runStarts(int loop, std::vector<int>& starts) const
{
    starts.clear();
    const int m = loopLength(loop);
    if (m < 1)
        return;
    const int* c = loopNodes(loop);
    // Starting with the closing edge lets position 0 be judged like the others. For edge ids 7 7 8
    // 8, the value before is 8, so the starts are 0 and 2.
    long long before = segmentEdge(c[m - 1], c[0]);
    for (int i = 0; i < m; ++i) {
        const long long here = segmentEdge(c[i], c[(i + 1) % m]);
        if (isHard(c[i]) || here != before)
            starts.push_back(i);
        before = here;
    }
}

// Turns each loop so that it begins at a run start and no run is split over its ends. Nodes 1 2 3
// 4 with edge ids 7 8 8 7 start runs at 1 and 3, and become 2 3 4 1 with ids 8 8 7 7.
void PatchPolyContainer::rotateLoops()
{
    std::vector<int> starts;
    for (int loop = 1; static_cast<size_t>(loop) < m_zLoopFirst.size(); ++loop) {
        runStarts(loop, starts);
        if (!starts.empty() && starts.front() > 0) {
            auto first = m_zLoopNodes.begin() + static_cast<std::ptrdiff_t>(m_zLoopFirst[static_cast<size_t>(loop) - 1]);
            std::rotate(first, first + starts.front(), first + loopLength(loop));
        }
    }
}

bool PatchPolyContainer::makeRecords(std::vector<int>& records, int& recordCount) const
{
    records.clear();
    recordCount = 0;
    std::vector<int> starts;
    // A record is an edge id, the run's nodes including both ends, and a closing -1. Loop 1 2 3 4
    // with ids 7 7 8 8 gives 7 1 2 3 -1 8 3 4 1 -1, which is two records and ten ints.
    for (const auto& group : m_zGroups) {
        if (!group->m_bActive)
            continue;
        for (int k = 0; k < group->m_iLoopCount; ++k) {
            const int loop = group->m_iFirstLoop + k + 1;
            const int m = loopLength(loop);
            const int* c = loopNodes(loop);
            runStarts(loop, starts);
            // No start: the whole loop is one closed run from its first node.
            if (starts.empty())
                starts.push_back(0);
            for (size_t j = 0; j < starts.size(); ++j) {
                const int from = starts[j];
                // The last run goes on to the first start, one lap later; the modulo below brings
                // the index back into the loop.
                const int to = j + 1 < starts.size() ? starts[j + 1] : starts[0] + m;
                // The id cannot change within a run, so its first edge speaks for all of it.
                long long id = segmentEdge(c[from], c[(from + 1) % m]);
                // A run that lies on no added edge takes the id given to its loop by addLoopEdge.
                // Without one the whole listing fails, and the callers return -2.
                if (id == kNoEdge) {
                    auto own = m_zLoopEdgeIds.find(loop);
                    if (own == m_zLoopEdgeIds.end())
                        return false;
                    id = own->second;
                }
                records.push_back(static_cast<int>(id));
                for (int i = from; i <= to; ++i)
                    records.push_back(c[i % m]);
                records.push_back(-1);
                ++recordCount;
            }
        }
    }
    return true;
}

// ---------------------------------------------------------------------------
// Container operations

IPolyContainerGroup* PatchPolyContainer::group(int index)
{
    // The container keeps ownership, so the pointer must not be used after new polygons are
    // accepted or a build fails.
    if (!m_bGroupsReady || index < 0 || static_cast<size_t>(index) >= m_zGroups.size())
        return nullptr;
    return m_zGroups[static_cast<size_t>(index)].get();
}

int PatchPolyContainer::queryNumGroups() { return m_bGroupsReady ? static_cast<int>(m_zGroups.size()) : 0; }

// Makes the groups without their loops. A later buildGroups keeps these same objects, so
// activation set in between is kept.
int PatchPolyContainer::prepare()
{
    if (m_bInputFailed)
        return -1;
    try {
        buildGroupObjects();
    } catch (const std::bad_alloc&) {
        return kOutOfMemory;
    }
    return 0;
}

int PatchPolyContainer::buildGroups(int /*options*/, int /*reserved1*/, int /*reserved2*/)
{
    if (m_bInputFailed)
        return -1;
    // With no new input the loops stay as they are, and so do their ids.
    if (m_bLoopsReady && !m_bBuildWanted)
        return 0;
    try {
        buildGroupObjects();
        // Must be stable: when two added edges cover the same segment, the one added first gives
        // the id.
        if (!m_bEdgeSegmentsSorted) {
            std::stable_sort(m_zEdgeSegments.begin(), m_zEdgeSegments.end(), keyLess);
            m_bEdgeSegmentsSorted = true;
        }
        // isHard uses a binary search, so the list must be in order before rotateLoops runs.
        if (!m_bHardSorted) {
            std::sort(m_zHardNodes.begin(), m_zHardNodes.end());
            m_zHardNodes.erase(std::unique(m_zHardNodes.begin(), m_zHardNodes.end()), m_zHardNodes.end());
            m_bHardSorted = true;
        }
        const int rc = buildLoops();
        if (rc != 0) {
            // Groups without valid loops are not left visible; the next call builds them anew.
            m_zGroups.clear();
            m_bGroupsReady = false;
            return rc;
        }
        // Comes last because it needs finished loops as well as sorted segments and hard nodes.
        rotateLoops();
    } catch (const std::bad_alloc&) {
        m_zGroups.clear();
        m_bGroupsReady = m_bLoopsReady = false;
        return kOutOfMemory;
    }
    m_bBuildWanted = false;
    return 0;
}

int PatchPolyContainer::addEdge(int kind, int edgeId, int count, const int* nodeIds)
{
    if (kind != 1 || count < 2 || !nodeIds)
        return -1;
    // Edge ids and loop edge ids share one set, so an id can be taken only once across addEdge and
    // addLoopEdge.
    if (m_zTakenIds.count(edgeId))
        return -2;
    try {
        m_zTakenIds.insert(edgeId);
        // The nodes form a polyline, and -1 breaks it: 5 6 -1 8 9 stores the segments 5-6 and 8-9.
        // Equal neighbours are skipped because they span no edge.
        for (int i = 0; i + 1 < count; ++i)
            if (nodeIds[i] != -1 && nodeIds[i + 1] != -1 && nodeIds[i] != nodeIds[i + 1])
                m_zEdgeSegments.emplace_back(pairKey(nodeIds[i], nodeIds[i + 1]), edgeId);
    } catch (const std::bad_alloc&) {
        return kOutOfMemory;
    }
    // Makes the record queries refuse until buildGroups has sorted the new segments and found the
    // runs again.
    m_bEdgeSegmentsSorted = false;
    m_bBuildWanted = true;
    return 0;
}

// Needs built loops and accepts one id per loop. Runs do not depend on this id, so records can be
// read afterwards without another build.
int PatchPolyContainer::addLoopEdge(int newId, int loopId)
{
    if (loopLength(loopId) < 0 || m_zLoopEdgeIds.count(loopId))
        return -1;
    if (m_zTakenIds.count(newId))
        return -2;
    try {
        m_zTakenIds.insert(newId);
        m_zLoopEdgeIds.emplace(loopId, newId);
    } catch (const std::bad_alloc&) {
        return kOutOfMemory;
    }
    return 0;
}

int PatchPolyContainer::addHardNodes(int count, const int* nodeIds)
{
    if (count < 0 || (count > 0 && !nodeIds))
        return -1;
    try {
        m_zHardNodes.insert(m_zHardNodes.end(), nodeIds, nodeIds + count);
    } catch (const std::bad_alloc&) {
        return kOutOfMemory;
    }
    m_bHardSorted = false;
    m_bBuildWanted = true;
    return 0;
}

// Builds the full list just to measure it: returns the number of records and, if idCount is given,
// stores the number of ints in all of them.
int PatchPolyContainer::queryVirtualEdgeInfoSize(int* idCount)
{
    if (!m_bLoopsReady || !m_bEdgeSegmentsSorted || !m_bHardSorted)
        return -1;  // edges or hard nodes came after the last build
    try {
        std::vector<int> records;
        int count = 0;
        if (!makeRecords(records, count))
            return -2;
        if (idCount)
            *idCount = static_cast<int>(records.size());
        return count;
    } catch (const std::bad_alloc&) {
        return kOutOfMemory;
    }
}

int PatchPolyContainer::getVirtualEdgeInfo(int recordCount, int idCount, int* records)
{
    if (!records || !m_bLoopsReady || !m_bEdgeSegmentsSorted || !m_bHardSorted)
        return -1;
    try {
        std::vector<int> list;
        int count = 0;
        if (!makeRecords(list, count))
            return -2;
        // Both sizes must match the present state exactly. Activating a group after asking for the
        // sizes can change them, and the call then fails without writing to records.
        if (count != recordCount || static_cast<int>(list.size()) != idCount)
            return -1;
        std::copy(list.begin(), list.end(), records);
        return count;
    } catch (const std::bad_alloc&) {
        return kOutOfMemory;
    }
}

// The container must have been created with new; its groups and polygon side go with it.
void PatchPolyContainer::release(int /*flag*/) { delete this; }

// ---------------------------------------------------------------------------
// Polygon side

int PatchPolyContainer::Polygons::queryPolygonLabel(int index)
{
    if (index < 0 || index >= m_zOwner.polygonCount())
        return -1;
    return m_zOwner.m_zLabels[static_cast<size_t>(index)];
}

int PatchPolyContainer::Polygons::prepare() { return m_zOwner.m_bInputFailed ? -1 : 0; }

// Sorts the edge table ahead of time; buildGroupObjects then finds it ready.
int PatchPolyContainer::Polygons::finish()
{
    if (m_zOwner.m_bInputFailed)
        return -1;
    try {
        m_zOwner.buildEdgeSlots();
    } catch (const std::bad_alloc&) {
        return kOutOfMemory;
    }
    return 0;
}

// Only ever asks for a build: passing false does not withdraw an earlier request.
void PatchPolyContainer::Polygons::setBuildFlag(bool build)
{
    if (build)
        m_zOwner.m_bBuildWanted = true;
}

int PatchPolyContainer::Polygons::addPolygons(int count, const int* labels, const int* nodeCounts, const int* nodeIds)
{
    try {
        return m_zOwner.takePolygons(count, labels, nodeCounts, nodeIds);
    } catch (const std::bad_alloc&) {
        // Memory may have run out between two of the appends, leaving the arrays at odds, so the
        // input counts as failed.
        m_zOwner.m_bInputFailed = true;
        return kOutOfMemory;
    }
}

int PatchPolyContainer::Polygons::queryNumLoopNodes(int loopId, bool closed)
{
    const int m = m_zOwner.loopLength(loopId);
    return m < 0 ? -1 : m + (closed ? 1 : 0);
}

int PatchPolyContainer::Polygons::getLoopNodes(int loopId, int count, bool closed, int* nodeIds)
{
    const int m = m_zOwner.loopLength(loopId);
    // The count must be exactly what queryNumLoopNodes gives for the same closed flag. A loop of
    // four nodes needs 5 when closed, giving 1 2 3 4 1.
    if (m < 0 || !nodeIds || count != m + (closed ? 1 : 0))
        return -1;
    const int* c = m_zOwner.loopNodes(loopId);
    std::copy(c, c + m, nodeIds);
    if (closed)
        nodeIds[m] = c[0];
    return count;
}

// ---------------------------------------------------------------------------
// Groups

int PatchPolyContainer::Group::queryNumLoops() { return m_iLoopCount; }

int PatchPolyContainer::Group::queryLoopId(int index)
{
    return index >= 0 && index < m_iLoopCount ? m_iFirstLoop + index + 1 : -1;
}

// Gives the polygon's index in the container, not its label; queryPolygonLabel turns one into the
// other.
int PatchPolyContainer::Group::queryFirstPolygon(int which)
{
    const size_t g = static_cast<size_t>(m_iIndex);
    if (which < 0 || static_cast<size_t>(which) >= m_zOwner.m_zGroupFirst[g + 1] - m_zOwner.m_zGroupFirst[g])
        return -1;
    return m_zOwner.m_zGroupPolygons[m_zOwner.m_zGroupFirst[g] + static_cast<size_t>(which)];
}

// A group whose edges are all shared has no border and therefore no loops, so it is not usable
// even when active.
bool PatchPolyContainer::Group::isUsable() { return m_bActive && m_iLoopCount > 0; }

// Decides whether the group's runs appear in the records; loops are built for inactive groups too,
// so no new build is needed.
void PatchPolyContainer::Group::activate(int flag) { m_bActive = flag != 0; }

}  // namespace TYX::PolyContainer
