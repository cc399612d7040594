// Seam side split of a face mesh: which elements next to the seam of a
// seam-cut face lie on its master side and which on its slave side, over the
// face's element objects or over a plain triangle list.
#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "CHshTbl.h"
#include "CUtilMeshFace.h"
#include "ERROR_assertion.h"
#include "IElement.h"
#include "IElementEdge.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "INode.h"
#include "qorElementIdSets.h"
#include "qorElementTypes.h"
#include "qorNodeLocation.h"
#include "qorReportChannels.h"
#include "qor_error.h"

namespace {

// Element-edge record of the element form: two key words (node labels, the
// smaller first) and the elements on either side.
struct ElementEdgeRecord {
    // The key has to stay the first member and two words long, matching the 2 passed to the table
    // constructor and the key array that find builds.
    uint64_t key[2];
    // On a seam edge the place tells the side: [0] belongs to the master side, [1] to the slave
    // side. On the other edges the places just follow the order in which elements arrive.
    IElement* adjacent[2];
};
// The table gets sizeof of this record as its record size. Sixteen key bytes plus two 8-byte
// pointers make 32.
static_assert(sizeof(ElementEdgeRecord) == 32, "element-form record is 32 bytes");

// The same for the triangle form, with triangle indices (-1 empty).
struct TriangleEdgeRecord {
    uint64_t key[2];
    // Places mean the same as in ElementEdgeRecord. Index 0 is a valid triangle, so an empty place
    // needs -1 and a zeroed record is not an empty one.
    int32_t adjacent[2];
};
static_assert(sizeof(TriangleEdgeRecord) == 24, "triangle-form record is 24 bytes");

// Sorting the labels makes the key independent of direction: labels 12 and 7 give {7, 12} either
// way round. The cast through uint32_t keeps a negative label from being sign-extended into the
// upper half of the word. Both nodes must be non-null.
void edgeKey(const INode* a, const INode* b, uint64_t* key)
{
    const int la = a->queryLabel();
    const int lb = b->queryLabel();
    key[0] = static_cast<uint64_t>(static_cast<uint32_t>(std::min(la, lb)));
    key[1] = static_cast<uint64_t>(static_cast<uint32_t>(std::max(la, lb)));
}

enum Side : signed char { kUnmarked = 0, kMasterSide = 1, kSlaveSide = 2 };

// Consecutive pairs share a node, and the set keeps it once: (A,B), (B,C) give the three masters
// A, B, C.
NodeIdSet masterNodesOf(const CUtilMeshFace::SeamNodePairs& pairs)
{
    NodeIdSet masters;
    for (const auto& pair : pairs) {
        if (pair.first)
            masters.insert(pair.first);
        if (pair.second)
            masters.insert(pair.second);
    }
    return masters;
}

// Master side when the pair list runs the seam edge (first, second) in
// this order, else slave side.
Side seamSideByDirection(const CUtilMeshFace::SeamNodePairs& pairs, const INode* first, const INode* second)
{
    // Only the first pair starting at the node is consulted. With pairs (A,B), (B,C), the edge
    // (A,B) is master side; (B,A) meets the pair (B,C) and is slave side; (C,B) finds no pair
    // starting at C and is slave side as well.
    for (const auto& pair : pairs)
        if (pair.first == first)
            return pair.second == second ? kMasterSide : kSlaveSide;
    return kSlaveSide;
}

// ---- element form

class ElementSideMarker {
public:
    // The node set and the pair list are held by reference and must outlive the marker. An empty
    // seam would ask for a table of size 0, hence the lower bound of 1.
    ElementSideMarker(const NodeIdSet& masters, const CUtilMeshFace::SeamNodePairs& pairs, size_t tableSize)
        : m_masters(masters), m_pairs(pairs), m_table(std::max<uint64_t>(tableSize, 1), 2, sizeof(ElementEdgeRecord))
    {
    }

    bool isMaster(INode* node) const { return node && m_masters.count(node) != 0; }

    // Unmarked is also the answer for an element that was never passed to mark, so callers may ask
    // about any neighbour.
    Side sideOf(IElement* element) const
    {
        if (!element)
            return kUnmarked;
        if (m_masterSide.count(element))
            return kMasterSide;
        if (m_slaveSide.count(element))
            return kSlaveSide;
        return kUnmarked;
    }

    // Marking adds to one set and removes from none. An element that is marked again must first
    // have left m_unmarked, which runPasses ensures by swapping that set out.
    void mark(IElement* element, Side side)
    {
        if (side == kMasterSide)
            m_masterSide.insert(element);
        else if (side == kSlaveSide)
            m_slaveSide.insert(element);
        else
            m_unmarked.insert(element);
    }

    ElementEdgeRecord* find(INode* a, INode* b)
    {
        uint64_t key[2];
        edgeKey(a, b, key);
        return static_cast<ElementEdgeRecord*>(m_table.findItem(key));
    }

    // There is no check for an existing record with this key, so callers create only after find
    // has answered null.
    void create(INode* a, INode* b, IElement* first, IElement* second)
    {
        ElementEdgeRecord record{};
        edgeKey(a, b, record.key);
        record.adjacent[0] = first;
        record.adjacent[1] = second;
        m_table.insertItem(&record);
    }

    // Records an element edge of the element: second place of an existing
    // record (unless the element holds the first), else a new record's
    // first place.  Answers the neighbour across the edge, null for none.
    IElement* recordNeighbour(INode* a, INode* b, IElement* element)
    {
        ElementEdgeRecord* record = find(a, b);
        if (!record) {
            create(a, b, element, nullptr);
            return nullptr;
        }
        // Later passes visit the same edges again, so an element must recognise its own entry and
        // not become its own neighbour. For one edge, E arriving first gets null, F then gets E,
        // and E asking again gets F.
        if (record->adjacent[0] == element)
            return record->adjacent[1];
        record->adjacent[1] = element;
        return record->adjacent[0];
    }

    // Seam elements seed the marking: their side comes from the seam edge itself, not from a
    // neighbour. They must all be handled before the touching elements, which look them up through
    // the one-master edges recorded here.
    void markSeamElement(IElement* element)
    {
        IElementEdge* edges[12] = {};
        const int n = std::clamp(element->queryNumEdges(), 0, 12);
        if (n > 0)
            element->queryElementEdges(edges);
        INode* seamEnds[2] = {nullptr, nullptr};
        for (int e = 0; e < n; ++e) {
            if (!edges[e])
                continue;
            INode* ends[2] = {nullptr, nullptr};
            edges[e]->getEndNodes(ends);
            const int nMasters = (isMaster(ends[0]) ? 1 : 0) + (isMaster(ends[1]) ? 1 : 0);
            if (nMasters == 2) {
                if (!seamEnds[0]) {
                    seamEnds[0] = ends[0];
                    seamEnds[1] = ends[1];
                } else {
                    ERROR_ASSERT(!" an element has two element edges on the seam!. Degenerate quad ?");
                }
                // The seam edge is not recorded yet, because its place in the record depends on
                // the side decided below.
                continue;
            }
            // Edges with one master lead away from the seam around that master node. Recording
            // them lets the side spread from element to element without crossing the seam edge.
            if (nMasters == 1)
                recordNeighbour(ends[0], ends[1], element);
        }
        // Without an element edge between two masters the element enters none of the three sets.
        if (!seamEnds[0])
            return;

        Side side = kUnmarked;
        if (ElementEdgeRecord* record = find(seamEnds[0], seamEnds[1])) {
            if (record->adjacent[0] && record->adjacent[1]) {
                qorLogPrintf(" something went wrong ! Is this a non-manifold edge ???");
                qorLogPrintf(" elem Id %d 2 master nodes : %d %d but edge has 2 elems ID : %d %d \n", element->queryId(),
                             seamEnds[0]->queryLabel(), seamEnds[1]->queryLabel(), record->adjacent[0]->queryId(),
                             record->adjacent[1]->queryId());
                record->adjacent[1] = element;
                side = kSlaveSide;
            } else if (record->adjacent[0]) {
                // The second element on a seam edge takes the place the first left free. If E was
                // found running with the pairs, the record is {E, null} and this element is slave
                // side; if E ran against them, it is {null, E} and this element is master side.
                record->adjacent[1] = element;
                side = kSlaveSide;
            } else {
                record->adjacent[0] = element;
                side = kMasterSide;
            }
        } else {
            // Only the first element to reach a seam edge is judged by direction, so the answer
            // depends on the order in which the element edge gives its end nodes.
            side = seamSideByDirection(m_pairs, seamEnds[0], seamEnds[1]);
            if (side == kMasterSide)
                create(seamEnds[0], seamEnds[1], element, nullptr);
            else
                create(seamEnds[0], seamEnds[1], nullptr, element);
        }
        mark(element, side);
    }

    // Side of the first marked neighbour across the element's master-node
    // edges (recording the element on them); unmarked when there is none.
    Side neighbourSide(IElement* element, int* edgesWithoutMasters)
    {
        IElementEdge* edges[12] = {};
        const int n = std::clamp(element->queryNumEdges(), 0, 12);
        if (n > 0)
            element->queryElementEdges(edges);
        Side side = kUnmarked;
        for (int e = 0; e < n; ++e) {
            if (!edges[e])
                continue;
            INode* ends[2] = {nullptr, nullptr};
            edges[e]->getEndNodes(ends);
            if (!isMaster(ends[0]) && !isMaster(ends[1])) {
                if (edgesWithoutMasters)
                    ++*edgesWithoutMasters;
                continue;
            }
            // The loop goes on after a side is found, because the element must be recorded on all
            // its master edges for later elements to find it there. A neighbour that is still
            // unmarked yields no side, and the next edge is tried.
            IElement* neighbour = recordNeighbour(ends[0], ends[1], element);
            if (side == kUnmarked && neighbour && neighbour != element)
                side = sideOf(neighbour);
        }
        return side;
    }

    void markTouchingElement(IElement* element)
    {
        int edgesWithoutMasters = 0;
        const Side side = neighbourSide(element, &edgesWithoutMasters);
        // With one master corner, two edges meet the master and the rest do not: 3 - 2 = 1 for a
        // triangle, 4 - 2 = 2 for a quad.
        ERROR_ASSERT((1 == edgesWithoutMasters) ||
                     ((2 == edgesWithoutMasters) && (QOR_QUAD == element->queryShape())));
        mark(element, side);
    }

    // Marks the unmarked elements from their neighbours, pass by pass.
    void runPasses(size_t passLimit)
    {
        // An element can stay unmarked at first because its neighbours came later in the list. If
        // every pass settles at least one element, as many passes as there are touching elements
        // are enough; the limit also ends the loop when nothing changes any more.
        size_t passes = 0;
        while (!m_unmarked.empty() && passes < passLimit) {
            ++passes;
            const size_t atBeginning = m_unmarked.size();
            ElementIdSet pending;
            // mark refills m_unmarked during the loop, so the pass iterates over a set of its own.
            // Sides found early in a pass already serve the elements after them.
            pending.swap(m_unmarked);
            for (IElement* element : pending)
                mark(element, neighbourSide(element, nullptr));
            ERROR_ASSERT(atBeginning > m_unmarked.size());
        }
    }

    size_t unmarkedCount() const { return m_unmarked.size(); }
    size_t masterSideCount() const { return m_masterSide.size(); }
    const ElementIdSet& slaveSide() const { return m_slaveSide; }

private:
    const NodeIdSet& m_masters;
    const CUtilMeshFace::SeamNodePairs& m_pairs;
    CHshTblFix m_table;
    ElementIdSet m_masterSide;
    ElementIdSet m_slaveSide;
    ElementIdSet m_unmarked;
};

// ---- triangle form

class TriangleSideMarker {
public:
    // The triangle array is used in place and not copied: markSeamTriangle reorders nodes within
    // it, so the caller sees the rotation. It must hold 3 * numTriangles nodes. Every triangle
    // starts unmarked, and those away from the seam stay so.
    TriangleSideMarker(const NodeIdSet& masters, const CUtilMeshFace::SeamNodePairs& pairs, INode** triangles,
                       int numTriangles, size_t tableSize)
        : m_masters(masters),
          m_pairs(pairs),
          m_triangles(triangles),
          m_sides(static_cast<size_t>(numTriangles), kUnmarked),
          m_table(std::max<uint64_t>(tableSize, 1), 2, sizeof(TriangleEdgeRecord))
    {
    }

    bool isMaster(INode* node) const { return node && m_masters.count(node) != 0; }
    INode* node(int t, int k) const { return m_triangles[3 * static_cast<size_t>(t) + static_cast<size_t>(k)]; }

    // The counters only go up, so a triangle may receive a side once. Repeated calls are limited
    // to triangles that are still unmarked.
    void mark(int t, Side side)
    {
        m_sides[static_cast<size_t>(t)] = side;
        if (side == kUnmarked)
            m_unmarked.push_back(t);
        else
            ++(side == kMasterSide ? m_nMaster : m_nSlave);
    }
    // A negative index is the empty place of a record and counts as unmarked.
    Side sideOf(int t) const { return t < 0 ? kUnmarked : static_cast<Side>(m_sides[static_cast<size_t>(t)]); }

    TriangleEdgeRecord* find(INode* a, INode* b)
    {
        uint64_t key[2];
        edgeKey(a, b, key);
        return static_cast<TriangleEdgeRecord*>(m_table.findItem(key));
    }
    void create(INode* a, INode* b, int first, int second)
    {
        TriangleEdgeRecord record{};
        edgeKey(a, b, record.key);
        record.adjacent[0] = first;
        record.adjacent[1] = second;
        m_table.insertItem(&record);
    }
    // Works as in the element form, with -1 for no neighbour.
    int recordNeighbour(INode* a, INode* b, int t)
    {
        TriangleEdgeRecord* record = find(a, b);
        if (!record) {
            create(a, b, t, -1);
            return -1;
        }
        if (record->adjacent[0] == t)
            return record->adjacent[1];
        record->adjacent[1] = t;
        return record->adjacent[0];
    }

    void markSeamTriangle(int t)
    {
        INode** tri = m_triangles + 3 * static_cast<size_t>(t);
        // Rotate the non-master node to the last place.
        int k = 0;
        // With masters at places 0 and 2, k stops at 1 and the triangle becomes {tri[2], tri[0],
        // tri[1]}. The rotation is cyclic, so the orientation is kept and the seam edge is
        // (tri[0], tri[1]) in the triangle's own direction, which the direction test below relies
        // on.
        while (k < 3 && isMaster(tri[k]))
            ++k;
        if (k < 3) {
            INode* rotated[3] = {tri[(k + 1) % 3], tri[(k + 2) % 3], tri[k]};
            std::copy(rotated, rotated + 3, tri);
        }
        recordNeighbour(tri[1], tri[2], t);
        recordNeighbour(tri[2], tri[0], t);

        Side side = kUnmarked;
        if (TriangleEdgeRecord* record = find(tri[0], tri[1])) {
            ERROR_ASSERT((-1 == record->adjacent[0]) || (-1 == record->adjacent[1]));
            // As in the element form, the free place decides the side, and the pair direction is
            // asked only for the first triangle on the edge.
            if (record->adjacent[0] != -1) {
                record->adjacent[1] = t;
                side = kSlaveSide;
            } else {
                record->adjacent[0] = t;
                side = kMasterSide;
            }
        } else {
            side = seamSideByDirection(m_pairs, tri[0], tri[1]);
            if (side == kMasterSide)
                create(tri[0], tri[1], t, -1);
            else
                create(tri[0], tri[1], -1, t);
        }
        mark(t, side);
    }

    // The order of the edges matters when several neighbours are marked, since the first one found
    // gives the side.
    Side neighbourSide(int t, const int (&order)[3][2], int* edgesWithoutMasters)
    {
        Side side = kUnmarked;
        for (const auto& e : order) {
            INode* a = node(t, e[0]);
            INode* b = node(t, e[1]);
            if (!isMaster(a) && !isMaster(b)) {
                if (edgesWithoutMasters)
                    ++*edgesWithoutMasters;
                continue;
            }
            const int neighbour = recordNeighbour(a, b, t);
            if (side == kUnmarked && neighbour >= 0 && neighbour != t)
                side = sideOf(neighbour);
        }
        return side;
    }

    void markTouchingTriangle(int t)
    {
        static const int order[3][2] = {{1, 0}, {2, 1}, {0, 2}};
        int edgesWithoutMasters = 0;
        const Side side = neighbourSide(t, order, &edgesWithoutMasters);
        ERROR_ASSERT(1 == edgesWithoutMasters);
        mark(t, side);
    }

    void runPasses(size_t passLimit)
    {
        // These are the same edges in the same sequence as in markTouchingTriangle, with the ends
        // swapped. The swap has no effect, as edgeKey sorts the labels.
        static const int order[3][2] = {{0, 1}, {1, 2}, {2, 0}};
        size_t passes = 0;
        std::vector<int> pending;
        while (!m_unmarked.empty() && passes < passLimit) {
            ++passes;
            const size_t atBeginning = m_unmarked.size();
            pending.swap(m_unmarked);
            // After the swap m_unmarked holds the list of the previous pass. Left in place, its
            // triangles would be marked and counted again.
            m_unmarked.clear();
            for (int t : pending)
                mark(t, neighbourSide(t, order, nullptr));
            ERROR_ASSERT(atBeginning > m_unmarked.size());
        }
    }

    size_t unmarkedCount() const { return m_unmarked.size(); }
    size_t masterSideCount() const { return m_nMaster; }
    size_t slaveSideCount() const { return m_nSlave; }

private:
    const NodeIdSet& m_masters;
    const CUtilMeshFace::SeamNodePairs& m_pairs;
    INode** m_triangles;
    std::vector<signed char> m_sides;
    std::vector<int> m_unmarked;  // ascending: filled in index order
    size_t m_nMaster = 0;
    size_t m_nSlave = 0;
    CHshTblFix m_table;
};

}  // namespace

// The result is empty for a null face, for a face whose tessellation is unchanged and after a
// caught failure alike, so an empty list does not prove that there are no slave-side elements.
std::vector<IElement*> CUtilMeshFace::collectSeamElementData(IMeshFace* face)
{
    try {
        if (!face || !face->isTessellationChanged())
            return {};
        CUtilMeshFace::SeamNodePairs pairs;
        getSeamMasterNodePairs(face, pairs);
        return getSlaveSideSeamElements(face, pairs);
    } catch (...) {
        qorRethrowIfNotBuilt();
        return {};
    }
}

// Elements are sorted by their number of master corners: two put an edge on the seam, one touches
// it at a corner, none plays no part. The side then spreads from the seam elements to the touching
// ones. The face must not be null.
std::vector<IElement*> CUtilMeshFace::getSlaveSideSeamElements(IMeshFace* face, const SeamNodePairs& pairs)
{
    const NodeIdSet masters = masterNodesOf(pairs);
    std::vector<IElement*> elements;
    face->getElementVector(elements);

    std::vector<IElement*> seamElements;
    std::vector<IElement*> touchingElements;
    std::vector<INode*> corners;
    for (IElement* element : elements) {
        if (!element)
            continue;
        corners = element->queryKeyNodeVector();
        int nFoundmasterNodes = 0;
        for (INode* corner : corners)
            if (corner && masters.count(corner))
                ++nFoundmasterNodes;
        ERROR_ASSERT(3 != nFoundmasterNodes);
        if (nFoundmasterNodes == 2)
            seamElements.push_back(element);
        else if (nFoundmasterNodes == 1)
            touchingElements.push_back(element);
    }

    // Four edges per element is the count for quads; 10 seam and 12 touching elements ask for a
    // table size of 88.
    ElementSideMarker marker(masters, pairs, 4 * (seamElements.size() + touchingElements.size()));
    // The order is fixed: seam elements get their side from the pairs, touching elements from
    // neighbours already recorded, and the passes settle what is left.
    for (IElement* element : seamElements)
        marker.markSeamElement(element);
    for (IElement* element : touchingElements)
        marker.markTouchingElement(element);
    marker.runPasses(touchingElements.size());

    const size_t nUnMarkedElemsRemaining = marker.unmarkedCount();
    ERROR_ASSERT(0 == nUnMarkedElemsRemaining);
    // Each element of the two lists must have ended in exactly one of the three sets.
    ERROR_ASSERT(nUnMarkedElemsRemaining + marker.masterSideCount() + marker.slaveSide().size() ==
                 seamElements.size() + touchingElements.size());
    (void)nUnMarkedElemsRemaining;
    return {marker.slaveSide().begin(), marker.slaveSide().end()};
}

// Writes the data of the slave nodes, then moves the slave-side triangles onto those nodes in
// place. The three output pointers are references and end behind the last value written: 5 slaves
// advance nodeIds by 5, uv by 10 and points by 15. The caller must keep the start addresses and
// provide that room.
void CUtilMeshFace::cutTrianglesAlongSeam(IMeshFace* face, int numTriangles, INode** triangles,
                                          const SeamNodePairs& pairs, int*& nodeIds, double*& uv, double*& points)
{
    const NodeIdSet masters = masterNodesOf(pairs);

    // The slave of every master node goes to the output, in ascending
    // master id.
    NodeIdSet slaves;
    for (INode* master : masters) {
        INode* pzSlaveNode = master->querySlaveScarNode();
        ERROR_ASSERT(0 != pzSlaveNode);
        if (!pzSlaveNode)
            continue;
        // The set remembers which slaves were written, so that the last loop puts only nodes with
        // output data into the triangles.
        slaves.insert(pzSlaveNode);
        *nodeIds++ = pzSlaveNode->queryLabel();
        double at[2] = {0.0, 0.0};
        get2dLocation(pzSlaveNode, face, at);
        *uv++ = at[0];
        *uv++ = at[1];
        pzSlaveNode->queryCoordinates(points);
        points += 3;
    }

    // The slave nodes are already written at this point, even when there are no triangles to cut.
    if (numTriangles <= 0 || !triangles)
        return;
    std::vector<int> seamTriangles;
    std::vector<int> touchingTriangles;
    for (int t = 0; t < numTriangles; ++t) {
        int nFoundmasterNodes = 0;
        for (int k = 0; k < 3; ++k) {
            INode* n = triangles[3 * static_cast<size_t>(t) + static_cast<size_t>(k)];
            if (n && masters.count(n))
                ++nFoundmasterNodes;
        }
        ERROR_ASSERT(3 != nFoundmasterNodes);
        if (nFoundmasterNodes == 2)
            seamTriangles.push_back(t);
        else if (nFoundmasterNodes == 1)
            touchingTriangles.push_back(t);
    }

    TriangleSideMarker marker(masters, pairs, triangles, numTriangles,
                              3 * (seamTriangles.size() + touchingTriangles.size()));
    // Seam triangles come first for the same reason as in the element form, and may leave this
    // loop with their nodes rotated.
    for (int t : seamTriangles)
        marker.markSeamTriangle(t);
    for (int t : touchingTriangles)
        marker.markTouchingTriangle(t);
    marker.runPasses(touchingTriangles.size());

    const size_t nUnMarkedTrisRemaining = marker.unmarkedCount();
    ERROR_ASSERT(0 == nUnMarkedTrisRemaining);
    ERROR_ASSERT(nUnMarkedTrisRemaining + marker.masterSideCount() + marker.slaveSideCount() ==
                 seamTriangles.size() + touchingTriangles.size());
    (void)nUnMarkedTrisRemaining;

    // Slave-side triangles take the slave nodes of the seam.
    for (int t = 0; t < numTriangles; ++t) {
        // Master-side triangles and those that do not touch the seam keep their nodes.
        if (marker.sideOf(t) != kSlaveSide)
            continue;
        for (int k = 0; k < 3; ++k) {
            // A reference into the list, so the assignment below changes the caller's triangle. A
            // slave-side triangle (A, B, C) on the seam edge A-B becomes (A', B', C), where A' and
            // B' are the slaves.
            INode*& pzNode = triangles[3 * static_cast<size_t>(t) + static_cast<size_t>(k)];
            INode* slave = pzNode ? pzNode->querySlaveScarNode() : nullptr;
            if (!slave)
                continue;
            // A node may have a slave that does not come from the given pairs. It is then left
            // alone, and the slave is expected not to lie on this face.
            if (slaves.count(slave))
                pzNode = slave;
            else
                ERROR_ASSERT(false == CUtilMeshFace::isScarNodeOnFace(face, slave));
        }
    }
}
