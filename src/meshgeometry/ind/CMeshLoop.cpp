/*
 * Keeps the ordered edges of a face boundary, with one sense per edge, and answers questions about
 * them for meshers. The constructor and replaceEdge both go through rebuild, which refills the
 * edge list and then has computeConnectivity set the connected and closed flags. Code that walks
 * the boundary passes queryEdgeSense to an edge's first and last vertex queries, so the stored
 * sense decides the direction. The hole box, corner list, sides and imprint circle are optional
 * records beside the edges. The hole box exists only after setHoleBox, and the other hole box
 * calls do nothing or report its absence until then.
 */
#include "CMeshLoop.h"

#include "CBoxCorner.h"

#include <algorithm>

#include "CMeshGeomFactory.h"
#include "CPointCluster.h"
#include "CaeUtils_BoundingBox.h"
#include "IEdge.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "IMeshLoopFamily.h"
#include "IMeshVertex.h"
#include "INode.h"
#include "ISuperMeshEdge.h"
#include "qor_error.h"

namespace {

// A stored host value counts as set only above this threshold, so the field's initial 0.0 reads as
// unset in queryLoopHostValue.
constexpr double kUnsetValue = 1.1920928955078125e-7;

// Two vertices are the same when they are one object, or when both have a
// node and the nodes agree once each is replaced by the node it is merged
// into.
bool sameVertex(IMeshVertex* a, IMeshVertex* b)
{
    if (a == b)
        return true;
    if (!a || !b)
        return false;
    INode* na = a->queryNode();
    INode* nb = b->queryNode();
    if (!na || !nb)
        return false;
    // One step only: a master's own master is not followed. Two slaves of one node therefore match
    // each other, and each matches the master itself.
    if (INode* master = na->queryMasterNode())
        na = master;
    if (INode* master = nb->queryMasterNode())
        nb = master;
    return na == nb;
}

}  // namespace

CMeshLoop::CMeshLoop(int count, IMeshEdge* const* edges, const int* senses)
{
    m_zEdges.reserve(count > 0 ? static_cast<size_t>(count) : 10);
    rebuild(count, edges, senses);
}

// Frees the array of sides but not the sides themselves, and of the edges only those handed over
// through adoptEdge. The other edges belong to someone else and must not be deleted here.
CMeshLoop::~CMeshLoop()
{
    delete[] m_pzSides;
    delete m_pzHoleBox;
    delete m_pzPointCluster;
    delete m_pzTessellationBox;
    delete m_pzNodeBox;
    for (IMeshEdge* edge : m_zOwnedEdges)
        delete edge;
}

void CMeshLoop::adoptEdge(IMeshEdge* edge)
{
    // An edge adopted twice is stored once, since the destructor deletes each entry.
    if (edge && std::find(m_zOwnedEdges.begin(), m_zOwnedEdges.end(), edge) == m_zOwnedEdges.end())
        m_zOwnedEdges.push_back(edge);
}

// Skips null edges together with their senses and takes sense 1 for each edge when no senses are
// given. The input must not point into m_zEdges, which is emptied before the input is read.
void CMeshLoop::rebuild(int count, IMeshEdge* const* edges, const int* senses)
{
    m_zEdges.clear();
    for (int i = 0; i < count; ++i) {
        if (!edges[i])
            continue;
        m_zEdges.push_back(edges[i]);
        // The first use of an edge gives its sense.
        m_zSenses.emplace(edges[i], senses ? senses[i] : 1);
    }
    computeConnectivity();
}

// Connected means that each edge ends where the next one starts; closed compares only the start of
// the first edge with the end of the last. The two flags are independent, so a chain with a gap
// can still be closed. An empty loop is neither, and a single edge is connected.
void CMeshLoop::computeConnectivity()
{
    m_bConnected = m_zEdges.empty() ? 0 : 1;
    for (size_t i = 1; i < m_zEdges.size(); ++i) {
        IMeshEdge* a = m_zEdges[i - 1];
        IMeshEdge* b = m_zEdges[i];
        if (!sameVertex(a->queryLastVertex(queryEdgeSense(a)), b->queryFirstVertex(queryEdgeSense(b)))) {
            m_bConnected = 0;
            break;
        }
    }
    m_bClosed = 0;
    if (!m_zEdges.empty()) {
        IMeshEdge* first = m_zEdges.front();
        IMeshEdge* last = m_zEdges.back();
        m_bClosed = sameVertex(first->queryFirstVertex(queryEdgeSense(first)),
                               last->queryLastVertex(queryEdgeSense(last)))
                        ? 1
                        : 0;
    }
}

// Finds the first use only. For an edge that stands in the loop twice, the neighbour queries and
// replaceEdge therefore work on its first position.
int CMeshLoop::indexOf(IMeshEdge* edge) const
{
    auto it = std::find(m_zEdges.begin(), m_zEdges.end(), edge);
    return it == m_zEdges.end() ? -1 : static_cast<int>(it - m_zEdges.begin());
}

// Answers 0 for an edge without a recorded sense. The sense is kept per edge and not per position,
// so both uses of a repeated edge get the same answer.
int CMeshLoop::queryEdgeSense(IMeshEdge* edge)
{
    auto it = m_zSenses.find(edge);
    return it == m_zSenses.end() ? 0 : it->second;
}

// Both arrays need room for queryNumEdges entries.
int CMeshLoop::getEdgesAndSenses(IMeshEdge** edges, int* senses)
{
    int n = 0;
    for (IMeshEdge* edge : m_zEdges) {
        edges[n] = edge;
        senses[n] = queryEdgeSense(edge);
        ++n;
    }
    return n;
}

int CMeshLoop::getEdges(IMeshEdge** edges)
{
    int n = 0;
    for (IMeshEdge* edge : m_zEdges)
        if (edge)
            edges[n++] = edge;
    return n;
}

bool CMeshLoop::containsEdge(IMeshEdge* edge) { return indexOf(edge) >= 0; }

// Wraps around at the start: in a loop of 4 edges, index 0 gives (0 + 4 - 1) % 4 = 3, the last
// edge. Adding n keeps the operand from going negative. A loop of one edge answers that edge
// itself. An unknown or null edge gives -1, a null edge and sense 1.
int CMeshLoop::queryPreviousEdge(IMeshEdge* edge, IMeshEdge** out, int* sense)
{
    const int i = edge ? indexOf(edge) : -1;
    if (i < 0) {
        *out = nullptr;
        *sense = 1;
        return -1;
    }
    const int n = static_cast<int>(m_zEdges.size());
    *out = m_zEdges[static_cast<size_t>((i + n - 1) % n)];
    *sense = queryEdgeSense(*out);
    return 0;
}

int CMeshLoop::queryNextEdge(IMeshEdge* edge, IMeshEdge** out, int* sense)
{
    const int i = edge ? indexOf(edge) : -1;
    if (i < 0) {
        *out = nullptr;
        *sense = 1;
        return -1;
    }
    // Wraps around at the end: with 4 edges, index 3 gives (3 + 1) % 4 = 0.
    const int n = static_cast<int>(m_zEdges.size());
    *out = m_zEdges[static_cast<size_t>((i + 1) % n)];
    *sense = queryEdgeSense(*out);
    return 0;
}

double CMeshLoop::queryLength()
{
    try {
        double sum = 0.0;
        for (IMeshEdge* edge : m_zEdges)
            sum += edge->queryLength();
        return sum;
    } catch (...) {
        // A failure that is not rethrown here gives 0 and not the sum reached so far.
        qorRethrowIfNotBuiltOrAborted();
        return 0.0;
    }
}

// A loop that passes through one vertex more than once gets a clone of the
// vertex at the first junction where both neighbouring edges meet it.
void CMeshLoop::splitRepeatedVertices()
{
    // Each edge adds both its end vertices, so a vertex the loop passes once is counted twice, and
    // one it passes twice is counted four times.
    std::vector<IMeshVertex*> ends;
    ends.reserve(2 * m_zEdges.size());
    for (IMeshEdge* edge : m_zEdges) {
        ends.push_back(edge->queryStartVertex());
        ends.push_back(edge->queryEndVertex());
    }
    // Sorting brings equal pointers together, so the run from i to j is the number of times one
    // vertex was listed.
    std::sort(ends.begin(), ends.end());
    std::vector<IMeshVertex*> kept;
    for (size_t i = 0; i < ends.size();) {
        size_t j = i;
        while (j < ends.size() && ends[j] == ends[i])
            ++j;
        // Three or more listings mean more than one pass. The single vertex of a one-edge closed
        // loop is listed only twice and is left alone.
        if (ends[i] && j - i >= 3)
            kept.push_back(ends[i]);
        i = j;
    }
    if (kept.empty())
        return;
    const auto isKept = [&](IMeshVertex* v) { return std::find(kept.begin(), kept.end(), v) != kept.end(); };
    // Only edges that touch a repeated vertex and have neither a master nor a slave may have an
    // end replaced. A junction with any other edge is passed over.
    std::vector<IMeshEdge*> remaining;
    for (IMeshEdge* edge : m_zEdges)
        if (!edge->hasMasterEdge() && !edge->hasSlaveEdge() &&
            (isKept(edge->queryStartVertex()) || isKept(edge->queryEndVertex())))
            remaining.push_back(edge);
    const auto isRemaining = [&](IMeshEdge* e) {
        return std::find(remaining.begin(), remaining.end(), e) != remaining.end();
    };
    CMeshGeomFactory* factory = CMeshGeomFactory::getInstance();
    const size_t n = m_zEdges.size();
    for (IMeshVertex* vertex : kept) {
        for (size_t k = 0; k < n; ++k) {
            // For k = 0 this is the last edge of the loop, so the junction across the loop's start
            // is tested too.
            IMeshEdge* earlier = m_zEdges[(k + n - 1) % n];
            IMeshEdge* later = m_zEdges[k];
            if (earlier == later || !isRemaining(earlier) || !isRemaining(later))
                continue;
            if (earlier->queryLastVertex(queryEdgeSense(earlier)) != vertex ||
                later->queryFirstVertex(queryEdgeSense(later)) != vertex)
                continue;
            // Without a factory or a clone the whole call ends here; vertices split before this
            // one stay split.
            IMeshVertex* clone = factory ? factory->createMeshVertexClone(vertex) : nullptr;
            if (!clone)
                return;
            if (IMeshFace* face = queryFace())
                face->addClonedVertex();
            // The sense decides when the edge has this vertex at both ends: sense -1 leaves the
            // edge through its start vertex, so that end is replaced and not the other.
            if (earlier->queryEndVertex() == vertex && queryEdgeSense(earlier) != -1)
                factory->replaceEdgeEndVertex(earlier, clone);
            else
                factory->replaceEdgeStartVertex(earlier, clone);
            // Mirror image of the case above: the later edge is entered at its start vertex, or at
            // its end vertex with sense -1.
            if (later->queryStartVertex() == vertex && queryEdgeSense(later) != -1)
                factory->replaceEdgeStartVertex(later, clone);
            else
                factory->replaceEdgeEndVertex(later, clone);
            // Each edge is changed at most once in a call. Junctions of the next repeated vertices
            // that involve either of these two edges are skipped.
            remaining.erase(std::remove(remaining.begin(), remaining.end(), earlier), remaining.end());
            remaining.erase(std::remove(remaining.begin(), remaining.end(), later), remaining.end());
            // One junction per vertex gets a clone; the other passes keep the original vertex.
            break;
        }
    }
}

// Writes four entries even for a three-sided loop, where the last is null, so the caller's array
// needs room for four.
int CMeshLoop::getSides(ISuperMeshEdge** out)
{
    if (!m_pzSides)
        return 0;
    for (int i = 0; i < 4; ++i)
        out[i] = m_pzSides[i];
    return m_pzSides[3] ? 4 : 3;
}

// Takes an array of four sides, the last null for a three-sided loop; side 1 is then told that it
// has no opposite. A null array drops the record. The array is copied, but the sides stay the
// property of others.
void CMeshLoop::setSides(ISuperMeshEdge* const* sides)
{
    if (!sides) {
        delete[] m_pzSides;
        m_pzSides = nullptr;
        return;
    }
    // Each side is told its opposite: 0 and 2, 1 and 3, each way.
    for (int i = 0; i < 4; ++i)
        if (sides[i])
            sides[i]->setOpposite(sides[(i + 2) % 4]);
    if (!m_pzSides)
        m_pzSides = new ISuperMeshEdge*[4];
    for (int i = 0; i < 4; ++i)
        m_pzSides[i] = sides[i];
}

// ---- edge predicates

bool CMeshLoop::hasNodeSharingSlaveEdge()
{
    if (m_zEdges.size() == 1)
        return false;
    for (IMeshEdge* edge : m_zEdges)
        if (edge->isNodeSharingSlave())
            return true;
    return false;
}

// A loop of a single edge answers 0 even when that edge has a master or a slave. Otherwise the
// array needs room for queryNumEdges entries.
int CMeshLoop::getMatchedEdges(IMeshEdge** out)
{
    if (m_zEdges.size() == 1)
        return 0;
    int n = 0;
    for (IMeshEdge* edge : m_zEdges)
        if (edge->hasMasterEdge() || edge->hasSlaveEdge())
            out[n++] = edge;
    return n;
}

// True when the edges pair up by application id: ids 7, 3, 7, 3 sort to 3, 3, 7, 7 and each pair
// agrees. An odd number of edges cannot pair up.
bool CMeshLoop::isEdgePairLoop()
{
    const size_t n = m_zEdges.size();
    if (n == 1 || n % 2 != 0)
        return false;
    std::vector<int> ids;
    ids.reserve(n);
    for (IMeshEdge* edge : m_zEdges)
        ids.push_back(edge->queryAppId());
    std::sort(ids.begin(), ids.end());
    for (size_t i = 0; i + 1 < n; i += 2)
        if (ids[i] != ids[i + 1])
            return false;
    return true;
}

// Compares application ids and not pointers, so two edge objects with one id count as a repeat.
// Sorting lets a single look at neighbours find it.
bool CMeshLoop::hasRepeatedEdge()
{
    if (m_zEdges.size() <= 1)
        return false;
    std::vector<int> ids;
    ids.reserve(m_zEdges.size());
    for (IMeshEdge* edge : m_zEdges)
        ids.push_back(edge->queryAppId());
    std::sort(ids.begin(), ids.end());
    return std::adjacent_find(ids.begin(), ids.end()) != ids.end();
}

bool CMeshLoop::hasFrozenEdge()
{
    for (IMeshEdge* edge : m_zEdges)
        if (edge->isFrozen())
            return true;
    return false;
}

// The result says whether some edge has intervals, while the optional output says whether no edge
// lacks them. For an empty loop the result is false and the output is 1.
bool CMeshLoop::hasEdgeWithIntervals(int* all)
{
    bool any = false;
    bool every = true;
    for (IMeshEdge* edge : m_zEdges) {
        if (edge->queryIntervals() > 0)
            any = true;
        else
            every = false;
    }
    if (all)
        *all = every ? 1 : 0;
    return any;
}

// Measures the geometry edges, not the mesh edges. Edges without geometry are left out, and 0 is
// the answer when none has any.
double CMeshLoop::queryMaxEdgeLength()
{
    double longest = 0.0;
    for (IMeshEdge* edge : m_zEdges)
        if (IEdge* geom = edge->queryGeomEdge())
            longest = std::max(longest, geom->queryLength());
    return longest;
}

bool CMeshLoop::hasEdgeWithHostIntervals()
{
    for (IMeshEdge* edge : m_zEdges)
        if (edge->queryHostIntervals() > 0)
            return true;
    return false;
}

// Gives the first positive count. When there is none, the answer is that of the last edge, or 0
// for an empty loop.
int CMeshLoop::queryHostIntervals()
{
    int value = 0;
    for (IMeshEdge* edge : m_zEdges) {
        value = edge->queryHostIntervals();
        if (value > 0)
            return value;
    }
    return value;
}

// A value set on the loop wins over the edges; otherwise the first edge with host intervals
// supplies it. The flag is always read from the edges, whichever source gives the value.
double CMeshLoop::queryLoopHostValue(bool* flag)
{
    if (flag)
        *flag = hasHostFlaggedEdgeA();
    if (m_dHostValue > kUnsetValue)
        return m_dHostValue;
    for (IMeshEdge* edge : m_zEdges)
        if (edge->queryHostIntervals() > 0)
            return edge->queryHostEdgeValue();
    return 0.0;
}

double CMeshLoop::queryHostSize()
{
    for (IMeshEdge* edge : m_zEdges)
        if (edge->queryHostIntervals() > 0)
            return edge->queryHostSize();
    return 0.0;
}

bool CMeshLoop::hasHostFlaggedEdgeA()
{
    for (IMeshEdge* edge : m_zEdges)
        if (edge->queryHostIntervals() > 0 && edge->queryHostEdgeFlag())
            return true;
    return false;
}

// The host writes a whole edge-control record: it is asked into one, and
// the caller gets its first int (the control kind).
bool CMeshLoop::hasHostFlaggedEdgeB(int* value)
{
    for (IMeshEdge* edge : m_zEdges) {
        if (edge->queryHostIntervals() <= 0)
            continue;
        // A fresh record for each edge, so nothing an earlier edge's host wrote carries over. The
        // caller's value goes in as the starting kind and is overwritten only when an edge answers
        // yes.
        QOR_TzEdgeControlRecord record{};
        if (value != nullptr)
            record.iKind = *value;
        if (edge->queryHostEdgeFlagWithValue(reinterpret_cast<int*>(&record))) {
            if (value != nullptr)
                *value = record.iKind;
            return true;
        }
    }
    return false;
}

bool CMeshLoop::hasEdgeWithHostElementSize()
{
    for (IMeshEdge* edge : m_zEdges)
        if (edge->hasHostElementSize())
            return true;
    return false;
}

int CMeshLoop::queryNumLoopSoftPoints()
{
    int n = 0;
    for (IMeshEdge* edge : m_zEdges)
        n += edge->queryNumSoftPoints();
    return n;
}

// Each edge writes behind the points of the edges before it, so the array needs room for
// queryNumLoopSoftPoints entries.
int CMeshLoop::getLoopSoftPoints(ISoftPoint** out)
{
    if (queryNumLoopSoftPoints() <= 0)
        return 0;
    int n = 0;
    for (IMeshEdge* edge : m_zEdges)
        n += edge->getSoftPoints(out + n);
    return n;
}

// ---- editing and records

int CMeshLoop::replaceEdge(IMeshEdge* edge, int count, IMeshEdge* const* edges, const int* senses)
{
    // A null edge replaces the whole loop by the given edges. The result is 0 on success and 1
    // when the edge is not in the loop or when anything throws; no exception leaves this method.
    try {
        if (!edge) {
            rebuild(count, edges, senses);
            return 0;
        }
        const int i = indexOf(edge);
        if (i < 0)
            return 1;
        // The new sequence is collected apart because rebuild empties m_zEdges first. Replacing B
        // in A, B, C by X, Y gives A, X, Y, C, and a count of 0 simply removes B.
        std::vector<IMeshEdge*> newEdges;
        std::vector<int> newSenses;
        newEdges.reserve(m_zEdges.size() + static_cast<size_t>(count > 0 ? count : 0));
        for (int k = 0; k < i; ++k) {
            newEdges.push_back(m_zEdges[static_cast<size_t>(k)]);
            newSenses.push_back(queryEdgeSense(m_zEdges[static_cast<size_t>(k)]));
        }
        for (int k = 0; k < count; ++k) {
            newEdges.push_back(edges[k]);
            newSenses.push_back(senses ? senses[k] : 1);
        }
        for (size_t k = static_cast<size_t>(i) + 1; k < m_zEdges.size(); ++k) {
            newEdges.push_back(m_zEdges[k]);
            newSenses.push_back(queryEdgeSense(m_zEdges[k]));
        }
        rebuild(static_cast<int>(newEdges.size()), newEdges.data(), newSenses.data());
        return 0;
    } catch (...) {
        return 1;
    }
}

void CMeshLoop::setLoopHostValue(double value)
{
    m_dHostValue = value;
    m_bHostValueSet = 1;
}

IMeshFace* CMeshLoop::queryFace() { return m_pzFamily ? m_pzFamily->queryFace() : nullptr; }

// Reads eight numbers, two for each corner: corner 2 comes from entries 4 and 5. A second call
// overwrites the corners and the value but keeps the ids, the pair and the links.
void CMeshLoop::setHoleBox(const double* corners, int reserve, int value)
{
    if (!m_pzHoleBox)
        m_pzHoleBox = new HoleBox();
    for (int i = 0; i < 4; ++i) {
        m_pzHoleBox->adCorners[i][0] = corners[2 * i];
        m_pzHoleBox->adCorners[i][1] = corners[2 * i + 1];
    }
    m_pzHoleBox->iValue = value;
    if (m_pzHoleBox->zIds.empty() && reserve > 0)
        m_pzHoleBox->zIds.reserve(static_cast<size_t>(reserve));
}

int CMeshLoop::getHoleBoxCorners(double* corners)
{
    if (!m_pzHoleBox)
        return 1;
    for (int i = 0; i < 4; ++i) {
        corners[2 * i] = m_pzHoleBox->adCorners[i][0];
        corners[2 * i + 1] = m_pzHoleBox->adCorners[i][1];
    }
    return 0;
}

// The first non-empty list stays; later ones are ignored. The caller's list is emptied and its
// storage released in both cases, so it must not be used as a source afterwards.
void CMeshLoop::setCornerList(std::vector<long long>& list, int value)
{
    if (m_zCornerList.empty()) {
        m_zCornerList = list;
        m_iCornerValue = value;
    }
    std::vector<long long>().swap(list);
}

int CMeshLoop::getCornerList(std::vector<long long>& list, int* value)
{
    *value = 0;
    if (m_zCornerList.empty())
        return 1;
    list = m_zCornerList;
    *value = m_iCornerValue;
    return 0;
}

void CMeshLoop::setHoleBoxPair(int first, int second)
{
    if (m_pzHoleBox) {
        m_pzHoleBox->aiPair[0] = first;
        m_pzHoleBox->aiPair[1] = second;
    }
}

// Without a hole box the outputs are left untouched, so the caller must give them a value
// beforehand.
void CMeshLoop::getHoleBoxPair(int* first, int* second)
{
    if (m_pzHoleBox) {
        *first = m_pzHoleBox->aiPair[0];
        *second = m_pzHoleBox->aiPair[1];
    }
}

// Returns the id whether or not a box was there to store it, so the result does not tell if it was
// kept.
int CMeshLoop::appendHoleBoxId(int id)
{
    if (m_pzHoleBox)
        m_pzHoleBox->zIds.push_back(id);
    return id;
}

// Without a box the caller's list keeps its old content and only the 0 shows that nothing was
// read.
int CMeshLoop::getHoleBoxIds(std::vector<int>& ids)
{
    if (!m_pzHoleBox)
        return 0;
    ids = m_pzHoleBox->zIds;
    return static_cast<int>(ids.size());
}

void CMeshLoop::clearHoleBoxIds()
{
    if (m_pzHoleBox)
        m_pzHoleBox->zIds.clear();
}

CMeshLoop::HoleBox::~HoleBox()
{
    // dropLink empties every slot that shares a record, so a record standing in several slots is
    // deleted once.
    for (int i = 0; i < 4; ++i)
        dropLink(i);
}

void CMeshLoop::HoleBox::dropLink(int i)
{
    CBoxCorner* record = apLinks[i];
    if (record == nullptr)
        return;
    // The slots are emptied before the record is deleted, so none of them is left pointing to
    // freed memory.
    for (CBoxCorner*& link : apLinks)
        if (link == record)
            link = nullptr;
    // Cleared first, so that the record's destructor finds no link to follow.
    record->m_pzLink = nullptr;
    delete record;
}

// Slots given null keep their record; a record replaced by another one is
// deleted.  Without a box record nothing is taken over.
void CMeshLoop::setHoleBoxLinks(CBoxCorner* const* links)
{
    if (!m_pzHoleBox || links == nullptr)
        return;
    for (int i = 0; i < 4; ++i) {
        if (links[i] == nullptr || links[i] == m_pzHoleBox->apLinks[i])
            continue;
        // A record may stand in several slots. If the old one is still held by another slot, only
        // this slot is emptied, since dropLink would delete the record and clear the other slot as
        // well.
        bool heldElsewhere = false;
        for (int k = 0; k < 4; ++k)
            heldElsewhere = heldElsewhere || (k != i && m_pzHoleBox->apLinks[k] == m_pzHoleBox->apLinks[i]);
        if (heldElsewhere)
            m_pzHoleBox->apLinks[i] = nullptr;
        else
            m_pzHoleBox->dropLink(i);
        m_pzHoleBox->apLinks[i] = links[i];
    }
}

// The box keeps ownership: the pointers handed out are valid only until their slot is dropped or
// the loop is deleted.
int CMeshLoop::getHoleBoxLinks(CBoxCorner** links)
{
    if (!m_pzHoleBox)
        return 1;
    for (int i = 0; i < 4; ++i)
        links[i] = m_pzHoleBox->apLinks[i];
    return 0;
}

// Deletes the corner records but keeps the box with its corners, ids and pair. The pointer
// returned is that box, and null means there was none.
void* CMeshLoop::clearHoleBoxLinks()
{
    if (!m_pzHoleBox)
        return nullptr;
    for (int i = 0; i < 4; ++i)
        m_pzHoleBox->dropLink(i);
    return m_pzHoleBox;
}

// The host's edge-control record of the first edge with elements that has
// one of a kind other than 0; the host's last answer (false when no edge
// was asked).
bool CMeshLoop::queryEdgeControlRecord(QOR_TzEdgeControlRecord* record)
{
    // Each edge asked overwrites the answer: a true with kind 0 followed by a false gives false.
    // The record is shared between the edges, too, so it holds what the host last wrote.
    bool answer = false;
    for (IMeshEdge* edge : m_zEdges) {
        if (edge == nullptr || edge->queryIntervals() <= 0)
            continue;
        // The record travels through the host's flag-with-value question,
        // its first int being the control kind.
        answer = edge->queryHostEdgeFlagWithValue(reinterpret_cast<int*>(record));
        if (answer && record->iKind != 0)
            break;
    }
    return answer;
}

// Same walk as queryEdgeControlRecord, but it chooses edges by their host intervals and not by
// their own interval count, and it accepts a null record.
bool CMeshLoop::getMappedHoleControl(MappedHoleControl* record)
{
    bool answer = false;
    if (record == nullptr)
        return false;
    for (IMeshEdge* edge : m_zEdges) {
        if (edge == nullptr || edge->queryHostIntervals() <= 0)
            continue;
        answer = edge->queryHostEdgeFlagWithValue(reinterpret_cast<int*>(record));
        if (answer && record->controlKind != 0)
            break;
    }
    return answer;
}

void CMeshLoop::setImprintCircle(const double* points, int count)
{
    if (m_iImprintCircleCount > 0 || points == nullptr || count <= 0)
        return;
    // Each point is a pair, so 3 points copy 6 numbers. The count kept beside them is in points.
    m_zImprintCircle.assign(points, points + 2 * static_cast<size_t>(count));
    m_iImprintCircleCount = count;
}

// The count may be null when only the points are wanted. With no circle stored, neither output is
// changed.
int CMeshLoop::getImprintCircle(std::vector<double>& points, int* count) const
{
    if (m_iImprintCircleCount <= 0)
        return 1;
    points = m_zImprintCircle;
    if (count != nullptr)
        *count = m_iImprintCircleCount;
    return 0;
}
