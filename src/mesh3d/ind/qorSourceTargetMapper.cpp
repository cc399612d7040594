/*
 * Pairs the nodes of a source mesh with those of a target mesh of the same connectivity, starting
 * from boundary loops whose nodes are given in matching order. The source labels are first sorted
 * into a table with empty targets; the loop pairs fill part of it, and an element-by-element walk
 * across shared edges fills in the rest. The walk uses up visited flags and edge tables as it
 * goes, so these serve one mapping only and are cleared before the next. Mid-nodes of quadratic
 * meshes are paired last, because their sides are identified through the corner pairs. One shared
 * instance holds this state, and the pair queries read what the latest mapping left there. The two
 * triangle functions at the end use none of it.
 */
#include "qorSourceTargetMapper.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <new>

#include "qorSmoothStore.h"

namespace {

// Null until getInstance first creates the mapper, and null again after deleteInstance.
qorSourceTargetMapper* g_pzMapper = nullptr;

// The answer for input or meshes that cannot be paired completely.
constexpr int kFailedToMapNodes = 32;
// Passed on to the caller only from the seed walk; restartPasses ignores it and lets the visited
// counts decide.
constexpr int kWalkTooLong = 132;
// storeLoopNodePairs throws this as an int, and mapSourceMeshToTarget turns it into its return
// value.
constexpr int kNotEnoughMemory = 28;
// The most elements one walk steps through.
constexpr int kMaxWalkSteps = 3500;

struct MapperInstance : qorSourceTargetMapper {
};

void printMemoryShortage(const char* where, const std::exception& error)
{
    std::printf("Error: in %s ..\n", where);
    std::printf("... catch(bad_alloc&) ...\n");
    std::printf("... exception: %s\n", error.what());
}

}  // namespace

qorSourceTargetMapper* qorSourceTargetMapper::getInstance()
{
    if (g_pzMapper == nullptr)
        g_pzMapper = new MapperInstance();
    return g_pzMapper;
}

// Resetting the pointer lets a later getInstance build a fresh mapper; without it that call would
// hand out the deleted one.
void qorSourceTargetMapper::deleteInstance()
{
    if (g_pzMapper != nullptr)
        g_pzMapper->clearTables();
    delete g_pzMapper;
    g_pzMapper = nullptr;
}

bool qorSourceTargetMapper::hasInstance()
{
    return g_pzMapper != nullptr;
}

// Leaves the face ids and m_order alone, so queryMappedFaces still answers after a clear. The row
// pointers are borrowed from the caller's arrays and are dropped, not freed.
void qorSourceTargetMapper::clearTables()
{
    m_pairSources.clear();
    m_pairTargets.clear();
    m_source = MeshTables();
    m_target = MeshTables();
    m_sourceMidNodes.clear();
    m_targetMidNodes.clear();
    m_sourceRows = nullptr;
    m_targetRows = nullptr;
    m_steps = 0;
}

// The ids are stored before the input is checked, so they name the faces of the latest call even
// when that mapping failed.
void qorSourceTargetMapper::queryMappedFaces(int& sourceFaceId, int& targetFaceId)
{
    sourceFaceId = m_sourceFaceId;
    targetFaceId = m_targetFaceId;
}

// Returns the number of paired nodes, in ascending source order. Either array may be null, so a
// first call with two nulls gives the size to allocate. Pairs found before a mapping failed are
// still listed, which is why the mapping's return code has to be tested first.
int qorSourceTargetMapper::queryNodePairs(int* sourceNodes, int* targetNodes)
{
    int n = 0;
    for (size_t i = 0; i < m_pairSources.size(); ++i) {
        if (m_pairTargets[i] <= 0)
            continue;
        if (sourceNodes != nullptr)
            sourceNodes[n] = m_pairSources[i];
        if (targetNodes != nullptr)
            targetNodes[n] = m_pairTargets[i];
        ++n;
    }
    return n;
}

// Binary search, valid only while m_pairSources is sorted. The answer 0 means either an unknown
// source node or one still without a target.
int qorSourceTargetMapper::targetOf(int sourceNode) const
{
    const auto it = std::lower_bound(m_pairSources.begin(), m_pairSources.end(), sourceNode);
    if (it == m_pairSources.end() || *it != sourceNode)
        return 0;
    return m_pairTargets[static_cast<size_t>(it - m_pairSources.begin())];
}

// Fills an existing slot and never adds one, so a source node has to be in the table beforehand.
// Repeating the same pair succeeds. With 5 already paired to 15, adding (5, 16) leaves 15 in place
// and returns 0 when keepExisting is set, 1 otherwise.
int qorSourceTargetMapper::addPair(int sourceNode, int targetNode, bool keepExisting)
{
    if (sourceNode <= 0 || targetNode <= 0)
        return 1;
    const auto it = std::lower_bound(m_pairSources.begin(), m_pairSources.end(), sourceNode);
    if (it == m_pairSources.end() || *it != sourceNode)
        return 1;
    int& target = m_pairTargets[static_cast<size_t>(it - m_pairSources.begin())];
    if (target == 0 || target == targetNode) {
        target = targetNode;
        return 0;
    }
    return keepExisting ? 0 : 1;
}

// Relies on the records being in ascending id order, which storeMesh establishes; -1 means the id
// is not there.
int qorSourceTargetMapper::MeshTables::elementIndex(int id) const
{
    const auto it = std::lower_bound(elements.begin(), elements.end(), id,
                                     [](const ElementRecord& r, int key) { return r.id < key; });
    if (it == elements.end() || it->id != id)
        return -1;
    return static_cast<int>(it - elements.begin());
}

// Pairs the loop nodes position by position and lists the loop edges of both sides in step, so
// that entry i of sourceEdges corresponds to entry i of targetEdges. The loops lie one after
// another in the arrays. A node given two different targets makes it return 1, since here the
// pairs are input and must not contradict each other.
int qorSourceTargetMapper::storeLoopNodePairs(int loopCount, const int* loopNodeCounts, const int* sourceLoopNodes,
                                              const int* targetLoopNodes,
                                              std::vector<std::pair<int, int>>& sourceEdges,
                                              std::vector<std::pair<int, int>>& targetEdges)
{
    try {
        size_t total = 0;
        for (int j = 0; j < loopCount; ++j)
            total += static_cast<size_t>(std::max(loopNodeCounts[j], 0));
        sourceEdges.reserve(2 * total);
        targetEdges.reserve(2 * total);
        for (size_t k = 0; k < total; ++k)
            if (addPair(sourceLoopNodes[k], targetLoopNodes[k], false) != 0)
                return 1;
        size_t first = 0;
        for (int j = 0; j < loopCount; ++j) {
            const int n = std::max(loopNodeCounts[j], 0);
            // Steps from corner to corner and closes the loop by the modulo. A quadratic loop of 8
            // nodes gives the edges 0-2, 2-4, 4-6 and 6-0; its mid-nodes at 1, 3, 5 and 7 were
            // already paired above.
            for (int k = 0; k < n; k += m_order) {
                const size_t here = first + static_cast<size_t>(k);
                const size_t next = first + static_cast<size_t>((k + m_order) % n);
                sourceEdges.emplace_back(sourceLoopNodes[here], sourceLoopNodes[next]);
                targetEdges.emplace_back(targetLoopNodes[here], targetLoopNodes[next]);
            }
            first += static_cast<size_t>(n);
        }
        return 0;
    } catch (const std::bad_alloc& error) {
        printMemoryShortage("qorSourceTargetMapper::storeLoopNodePairs", error);
        throw kNotEnoughMemory;
    }
}

// Checks the elements and copies their corners into rows of 4, leaving slot 3 at 0 for a triangle.
// Depends on m_order being set first: order 1 accepts 3 or 4 nodes, order 2 accepts 6 or 8, so a
// mesh mixing both orders is refused, as is an element id of 0.
int qorSourceTargetMapper::prepareElementArrays(int count, const int* ids, const int* nodeCounts,
                                                const int* connectivity, std::vector<int>& cornerCounts,
                                                std::vector<int>& cornerRows) const
{
    cornerCounts.assign(static_cast<size_t>(count), 0);
    cornerRows.assign(4 * static_cast<size_t>(count), 0);
    // The row stride follows the order and not the element's own node count: a 6-node triangle
    // still occupies 8 slots.
    const int width = m_order == 2 ? 8 : 4;
    for (int i = 0; i < count; ++i) {
        const int n = nodeCounts[i];
        const int corners = m_order == 2 ? n / 2 : n;
        if (ids[i] == 0 || (m_order == 1 && n != 3 && n != 4) || (m_order == 2 && n != 6 && n != 8))
            return 1;
        cornerCounts[static_cast<size_t>(i)] = corners;
        const int* row = connectivity + static_cast<size_t>(width) * static_cast<size_t>(i);
        for (int k = 0; k < corners; ++k)
            cornerRows[4 * static_cast<size_t>(i) + static_cast<size_t>(k)] = row[k];
    }
    return 0;
}

// Builds the element records in ascending id order and the edge table of one mesh. The distinct
// node count covers corners only, and it is taken over the rows as given, repeated ids included. A
// nonzero result means a corner label that is not positive or a failure of the edge store.
int qorSourceTargetMapper::storeMesh(int count, const int* ids, const int* nodeCounts, const int* connectivity,
                                     const std::vector<int>& cornerCounts, const std::vector<int>& cornerRows,
                                     MeshTables& mesh, int& distinctNodes) const
{
    std::vector<int> nodes;
    nodes.reserve(4 * static_cast<size_t>(count));
    mesh.elements.reserve(static_cast<size_t>(count));
    std::vector<std::pair<int, int>> order;  // (id, row) to keep the first of repeated ids
    order.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        const int n = cornerCounts[static_cast<size_t>(i)];
        for (int k = 0; k < n; ++k) {
            const int node = cornerRows[4 * static_cast<size_t>(i) + static_cast<size_t>(k)];
            // Labels must be positive because 0 stands for an unpaired node and for an unused
            // corner slot.
            if (node <= 0)
                return 1;
            nodes.push_back(node);
        }
        order.emplace_back(ids[i], i);
    }
    // Stability matters: among equal ids the earliest row stays in front, and the loop below keeps
    // only that one.
    std::stable_sort(order.begin(), order.end(),
                     [](const std::pair<int, int>& x, const std::pair<int, int>& y) { return x.first < y.first; });
    for (size_t k = 0; k < order.size(); ++k) {
        if (k > 0 && order[k].first == order[k - 1].first)
            continue;
        const int i = order[k].second;
        ElementRecord record;
        record.id = order[k].first;
        record.count = cornerCounts[static_cast<size_t>(i)];
        for (int c = 0; c < record.count; ++c)
            record.nodes[c] = cornerRows[4 * static_cast<size_t>(i) + static_cast<size_t>(c)];
        mesh.elements.push_back(record);
        // Sorting moves records away from their input position; fullRow leads back to the caller's
        // row, where the mid-nodes are read.
        mesh.fullRow.push_back(i);
    }
    mesh.visited.assign(mesh.elements.size(), 0);
    mesh.unvisited = static_cast<int>(mesh.elements.size());
    std::sort(nodes.begin(), nodes.end());
    distinctNodes = static_cast<int>(std::unique(nodes.begin(), nodes.end()) - nodes.begin());
    const int code = m_order == 2
                         ? vs_store::vs_StoreGenericEdges(count, ids, 2, nodeCounts, connectivity, mesh.edges)
                         : vs_store::vs_StoreGenericEdges(count, ids, 1, cornerCounts.data(), cornerRows.data(),
                                                          mesh.edges);
    return code;
}

// Finds the element on edge (a, b), in either direction, that the walk can step into. It answers
// only when exactly one unvisited element lies there. With elements 7 and 9 on the edge the result
// is -1 while both are unvisited, and the index of 9 once 7 has been visited. An edge missing from
// the table also gives -1.
int qorSourceTargetMapper::findUnvisitedNeighbour(const MeshTables& mesh, int a, int b) const
{
    int count = 0;
    int ids[kEdgeRecordMaxElements] = {};
    if (edgeMapFindEdgeEither(mesh.edges, a, b, &count, ids) != 0)
        return -1;
    int found = -1;
    int listed = 0;
    for (int k = 0; k < count && k < kEdgeRecordMaxElements; ++k) {
        const int index = mesh.elementIndex(ids[k]);
        if (index < 0 || mesh.visited[static_cast<size_t>(index)])
            continue;
        found = index;
        ++listed;
    }
    return listed == 1 ? found : -1;
}

// Reorders the corners so that a comes first and b second, reversing the direction if needed, so
// that equal positions in two aligned records correspond. For corners 4, 5, 6, 7 with a = 6 and b
// = 5 the result is 6, 5, 4, 7. Returns false, with the record unchanged, when a and b are not
// neighbouring corners.
bool qorSourceTargetMapper::alignElementNodes(ElementRecord& record, int a, int b)
{
    const int n = record.count;
    int at = -1;
    for (int k = 0; k < n; ++k)
        if (record.nodes[k] == a)
            at = k;
    if (at < 0)
        return false;
    int corners[4] = {0, 0, 0, 0};
    if (record.nodes[(at + 1) % n] == b) {
        for (int k = 0; k < n; ++k)
            corners[k] = record.nodes[(at + k) % n];
    } else if (record.nodes[(at + n - 1) % n] == b) {
        // Held as (b, a): walk the corners backwards from a.
        for (int k = 0; k < n; ++k)
            corners[k] = record.nodes[(at + n - k) % n];
    } else {
        return false;
    }
    for (int k = 0; k < 4; ++k)
        record.nodes[k] = k < n ? corners[k] : 0;
    return true;
}

// Adds one record per side of an aligned element. Alignment may have rotated or reversed the
// corners, so each side is looked up in the caller's row by its two ends. With row 1, 2, 3, 11,
// 12, 13 and aligned corners 3, 2, 1, side 3-2 matches the row's side 2-3 and gets mid-node 12. A
// side shared by two elements is recorded from both.
void qorSourceTargetMapper::recordMidNodes(const ElementRecord& record, const int* row,
                                           std::vector<MidNodeRecord>& table) const
{
    const int n = record.count;
    for (int i = 0; i < n; ++i) {
        const int a = record.nodes[i];
        const int b = record.nodes[(i + 1) % n];
        int mid = 0;
        // The caller's row holds the mid-node of the side from corner j at
        // slot n + j.
        for (int j = 0; j < n; ++j) {
            const int p = row[j];
            const int q = row[(j + 1) % n];
            if ((p == a && q == b) || (p == b && q == a))
                mid = row[n + j];
        }
        table.push_back(MidNodeRecord{a, b, mid, record.id});
    }
}

// Moves through both meshes in lockstep, entering each element pair by edge (a, b) on the source
// and (ta, tb) on the target. It follows a single path without keeping branches, so elements
// beside the path stay unvisited for restartPasses. Returns 0 when the path ends on both sides, 1
// when the meshes disagree, or kWalkTooLong. Pairs and visited flags set before a nonzero return
// remain.
int qorSourceTargetMapper::walkElementPairs(int sourceElement, int targetElement, int a, int b, int ta, int tb)
{
    int s = sourceElement;
    int t = targetElement;
    for (;;) {
        // The caller sets m_steps to 0 before each walk; 3500 element pairs are handled and the
        // next one ends the walk.
        if (++m_steps > kMaxWalkSteps)
            return kWalkTooLong;
        // Working copies: aligning them must not alter the corner order held in the tables.
        ElementRecord source = m_source.elements[static_cast<size_t>(s)];
        ElementRecord target = m_target.elements[static_cast<size_t>(t)];
        if (!alignElementNodes(source, a, b) || !alignElementNodes(target, ta, tb))
            return 1;
        // Elements of different shape cannot be paired corner by corner.
        if (source.count != target.count)
            return 1;
        // Corners of the entry edge, and others met earlier, already have a target; the first one
        // stands and the result is ignored.
        for (int i = 0; i < source.count; ++i)
            addPair(source.nodes[i], target.nodes[i], true);
        if (m_order == 2) {
            recordMidNodes(source, m_sourceRows + 8 * static_cast<size_t>(m_source.fullRow[static_cast<size_t>(s)]),
                           m_sourceMidNodes);
            recordMidNodes(target, m_targetRows + 8 * static_cast<size_t>(m_target.fullRow[static_cast<size_t>(t)]),
                           m_targetMidNodes);
        }
        if (m_source.visited[static_cast<size_t>(s)] || m_target.visited[static_cast<size_t>(t)])
            return 1;
        m_source.visited[static_cast<size_t>(s)] = 1;
        m_target.visited[static_cast<size_t>(t)] = 1;
        --m_source.unvisited;
        --m_target.unvisited;
        // The entry edge has served its purpose. Edges are taken out of both tables in step, and
        // the caller later compares the table sizes to see whether the two sides diverged.
        if (edgeMapRemoveEdge(m_source.edges, a, b) != 0 || edgeMapRemoveEdge(m_target.edges, ta, tb) != 0)
            return 1;

        int nextSource = -1;
        int nextTarget = -1;
        int edge = -1;
        // Side 0 is the entry edge after alignment, so the search for a way on begins at side 1.
        for (int i = 1; i < source.count; ++i) {
            const int p = source.nodes[i];
            const int q = source.nodes[(i + 1) % source.count];
            const int tp = target.nodes[i];
            const int tq = target.nodes[(i + 1) % target.count];
            const int sourceAnswer = findUnvisitedNeighbour(m_source, p, q);
            const int targetAnswer = findUnvisitedNeighbour(m_target, tp, tq);
            // A side with no single unvisited element beyond it, such as a boundary side, offers
            // no way on and leaves the table.
            if (sourceAnswer < 0)
                edgeMapRemoveEdge(m_source.edges, p, q);
            if (targetAnswer < 0)
                edgeMapRemoveEdge(m_target.edges, tp, tq);
            if (nextSource < 0 && sourceAnswer >= 0) {
                nextSource = sourceAnswer;
                edge = i;
            }
            if (nextTarget < 0 && targetAnswer >= 0)
                nextTarget = targetAnswer;
            // Both meshes have to find their first way on at the same side, which is why the one
            // index in edge is valid for source and target alike.
            if ((nextSource >= 0) != (nextTarget >= 0) || (sourceAnswer < 0 && targetAnswer >= 0))
                return 1;
        }
        // A dead end is a normal finish, even if unvisited elements remain elsewhere.
        if (nextSource < 0 || nextTarget < 0)
            return 0;
        // Across the shared edge, taken the other way round on both sides.
        a = source.nodes[(edge + 1) % source.count];
        b = source.nodes[edge];
        // With source corners 1, 2, 3, 4 and edge = 1, the next element is entered along (3, 2).
        // The target ends are swapped the same way, so a still corresponds to ta and b to tb.
        ta = target.nodes[(edge + 1) % target.count];
        tb = target.nodes[edge];
        s = nextSource;
        t = nextTarget;
    }
}

// Starts new walks from elements the earlier ones left out. A start needs a side whose two corners
// are already paired and which has exactly one unvisited element in each mesh. The walks' results
// are ignored, as the caller judges by the visited counts. The pass limit guarantees an end even
// when a walk fails before marking anything visited.
int qorSourceTargetMapper::restartPasses(int passes)
{
    for (int pass = 0; pass < passes && m_source.unvisited > 0; ++pass) {
        bool walked = false;
        for (size_t i = 0; i < m_source.elements.size() && m_source.unvisited > 0; ++i) {
            if (m_source.visited[i])
                continue;
            const ElementRecord& record = m_source.elements[i];
            for (int k = 0; k < record.count; ++k) {
                const int a = record.nodes[k];
                const int b = record.nodes[(k + 1) % record.count];
                const int ta = targetOf(a);
                const int tb = targetOf(b);
                if (ta <= 0 || tb <= 0)
                    continue;
                const int s = findUnvisitedNeighbour(m_source, a, b);
                const int t = findUnvisitedNeighbour(m_target, ta, tb);
                // The source element found has to be the one being examined; -1 turns up here when
                // its neighbour across this side is unvisited too.
                if (s != static_cast<int>(i) || t < 0)
                    continue;
                m_steps = 0;
                walkElementPairs(s, t, a, b, ta, tb);
                walked = true;
                // The walk has changed the visited flags, so the remaining sides of this element
                // are not tried in this pass.
                break;
            }
        }
        // A pass without a walk leaves the tables as they are: so would
        // every further one.
        if (!walked)
            break;
    }
    return 0;
}

// Carries each source side over to the target through its corner pairs and pairs the two
// mid-nodes. With 5 paired to 15 and 2 to 12, source side (5, 2) looks for target side (12, 15);
// the smaller label goes first so that direction does not matter. A side without a counterpart, or
// without a mid-node on either mesh, fails the whole mapping.
int qorSourceTargetMapper::pairMidNodes()
{
    if (m_sourceMidNodes.size() != m_targetMidNodes.size())
        return kFailedToMapNodes;
    auto key = [](const MidNodeRecord& r) { return std::make_pair(std::min(r.a, r.b), std::max(r.a, r.b)); };
    std::sort(m_targetMidNodes.begin(), m_targetMidNodes.end(),
              [&](const MidNodeRecord& x, const MidNodeRecord& y) { return key(x) < key(y); });
    for (const MidNodeRecord& record : m_sourceMidNodes) {
        const int ta = targetOf(record.a);
        const int tb = targetOf(record.b);
        const std::pair<int, int> wanted(std::min(ta, tb), std::max(ta, tb));
        const auto it = std::lower_bound(m_targetMidNodes.begin(), m_targetMidNodes.end(), wanted,
                                         [&](const MidNodeRecord& r, const std::pair<int, int>& k) {
                                             return key(r) < k;
                                         });
        const int mid = (ta > 0 && tb > 0 && it != m_targetMidNodes.end() && key(*it) == wanted) ? it->mid : 0;
        if (record.mid <= 0 || mid <= 0)
            return kFailedToMapNodes;
        // Mid-nodes on the loops were paired from the input, and sides inside the mesh come up
        // twice; in both cases the existing pair is kept.
        addPair(record.mid, mid, true);
    }
    return 0;
}

// Both meshes are read with the same elementCount. Returns 0 for a complete mapping, 32 when the
// meshes cannot be paired, 132 when the seed walk is too long and 28 when memory runs out. The
// order of steps is binding: the pair table must exist before the loops are stored, the loops
// before the walk, and the corner pairs before the mid-nodes.
int qorSourceTargetMapper::mapSourceMeshToTarget(int sourceFaceId, int targetFaceId, int loopCount,
                                                 const int* loopNodeCounts, const int* sourceLoopNodes,
                                                 const int* targetLoopNodes, int elementCount,
                                                 const int* sourceElementIds, const int* sourceNodeCounts,
                                                 const int* sourceConnectivity, const int* targetElementIds,
                                                 const int* targetNodeCounts, const int* targetConnectivity)
{
    // Nothing of an earlier call may answer for this one.
    clearTables();
    m_sourceFaceId = sourceFaceId;
    m_targetFaceId = targetFaceId;
    m_order = 1;
    // Negative counts are treated as zero, which keeps the size calculations below from wrapping
    // round.
    loopCount = std::max(loopCount, 0);
    elementCount = std::max(elementCount, 0);
    if ((loopCount > 0 && (loopNodeCounts == nullptr || sourceLoopNodes == nullptr || targetLoopNodes == nullptr)) ||
        (elementCount > 0 && (sourceElementIds == nullptr || sourceNodeCounts == nullptr ||
                              sourceConnectivity == nullptr || targetElementIds == nullptr ||
                              targetNodeCounts == nullptr || targetConnectivity == nullptr)))
        return kFailedToMapNodes;
    try {
        // Input the walk cannot pair (a quadratic source on a linear target,
        // unreadable loops or elements, meshes of different node or edge
        // counts) answers 32, never a mapping with nodes left unpaired.
        if (elementCount > 0 && sourceNodeCounts[0] >= 5) {
            m_order = 2;
            if (targetNodeCounts[0] <= 4)
                return kFailedToMapNodes;
        }
        const int width = m_order == 2 ? 8 : 4;
        size_t loopNodes = 0;
        for (int j = 0; j < loopCount; ++j)
            loopNodes += static_cast<size_t>(std::max(loopNodeCounts[j], 0));

        // The pair table holds a slot for every source node.
        m_pairSources.reserve(loopNodes + static_cast<size_t>(width) * static_cast<size_t>(elementCount));
        m_pairSources.assign(sourceLoopNodes, sourceLoopNodes + loopNodes);
        for (int i = 0; i < elementCount; ++i) {
            // The node counts have not been checked yet at this point, so clamping keeps the copy
            // inside the element's row.
            const int n = std::clamp(sourceNodeCounts[i], 0, width);
            const int* row = sourceConnectivity + static_cast<size_t>(width) * static_cast<size_t>(i);
            m_pairSources.insert(m_pairSources.end(), row, row + n);
        }
        // Sorted and free of duplicates, as the binary searches in targetOf and addPair require.
        // No labels are added afterwards, so positions in m_pairTargets stay valid.
        std::sort(m_pairSources.begin(), m_pairSources.end());
        m_pairSources.erase(std::unique(m_pairSources.begin(), m_pairSources.end()), m_pairSources.end());
        m_pairTargets.assign(m_pairSources.size(), 0);

        std::vector<std::pair<int, int>> sourceEdges;
        std::vector<std::pair<int, int>> targetEdges;
        if (storeLoopNodePairs(loopCount, loopNodeCounts, sourceLoopNodes, targetLoopNodes, sourceEdges,
                               targetEdges) != 0)
            return kFailedToMapNodes;

        std::vector<int> sourceCounts;
        std::vector<int> sourceRows;
        std::vector<int> targetCounts;
        std::vector<int> targetRows;
        if (prepareElementArrays(elementCount, sourceElementIds, sourceNodeCounts, sourceConnectivity, sourceCounts,
                                 sourceRows) != 0 ||
            prepareElementArrays(elementCount, targetElementIds, targetNodeCounts, targetConnectivity, targetCounts,
                                 targetRows) != 0)
            return kFailedToMapNodes;
        int sourceNodes = 0;
        int targetNodes = 0;
        if (storeMesh(elementCount, sourceElementIds, sourceNodeCounts, sourceConnectivity, sourceCounts, sourceRows,
                      m_source, sourceNodes) != 0 ||
            storeMesh(elementCount, targetElementIds, targetNodeCounts, targetConnectivity, targetCounts, targetRows,
                      m_target, targetNodes) != 0)
            return kFailedToMapNodes;
        // A quick test before walking: a one-to-one mapping needs equal numbers of corner nodes
        // and of edges.
        if (sourceNodes != targetNodes || m_source.edges.size() != m_target.edges.size())
            return kFailedToMapNodes;
        m_sourceRows = sourceConnectivity;
        m_targetRows = targetConnectivity;

        // Seed: the first boundary edge pair with one unvisited element on
        // each side.
        for (size_t i = 0; i < sourceEdges.size(); ++i) {
            const int s = findUnvisitedNeighbour(m_source, sourceEdges[i].first, sourceEdges[i].second);
            const int t = findUnvisitedNeighbour(m_target, targetEdges[i].first, targetEdges[i].second);
            // Skips a loop edge that does not have exactly one element on both meshes, for
            // instance one that no element uses.
            if (s < 0 || t < 0)
                continue;
            m_steps = 0;
            // A walk that stopped on a disagreement is not final here; the completeness test below
            // decides.
            if (walkElementPairs(s, t, sourceEdges[i].first, sourceEdges[i].second, targetEdges[i].first,
                                 targetEdges[i].second) == kWalkTooLong)
                return kWalkTooLong;
            break;
        }

        const int sourceElements = static_cast<int>(m_source.elements.size());
        // Comparing with elementCount as well also catches repeated ids: 10 rows with one id used
        // twice give 9 records, so 9 visited elements are not complete.
        auto complete = [&] {
            return m_source.unvisited == 0 && m_target.unvisited == 0 &&
                   sourceElements - m_source.unvisited == elementCount &&
                   static_cast<int>(m_target.elements.size()) - m_target.unvisited == elementCount;
        };
        if (!complete()) {
            // Unequal edge tables mean the walk consumed the meshes differently, and with no edges
            // left a new walk has nowhere to start.
            if (m_source.edges.size() != m_target.edges.size() || m_source.edges.empty())
                return kFailedToMapNodes;
            // Restarting makes sense only if both meshes have the same number of elements left.
            // With 3 left the limit is 13 passes, though a pass without a walk ends the loop
            // earlier.
            if (m_source.unvisited == m_target.unvisited && m_source.unvisited != 0)
                restartPasses(4 * m_source.unvisited + 1);
            // Elements the walks never reached leave nodes without a pair.
            if (!complete())
                return kFailedToMapNodes;
        }
        if (m_order == 2 && !m_sourceMidNodes.empty())
            return pairMidNodes();
        return 0;
    } catch (const std::bad_alloc& error) {
        printMemoryShortage("qorSourceTargetMapper::mapSourceMeshToTarget", error);
        return kNotEnoughMemory;
    } catch (int code) {
        // The shortage was already printed where the code was thrown, so it is only handed on.
        return code;
    }
}

// Takes the cross product of the sides leaving p0 and returns its length, which is twice the
// triangle's area. For a right triangle in the xy plane with legs 3 and 4 the product is (0, 0,
// 12), so 12 is returned and n becomes (0, 0, 1) for counter-clockwise corners.
double qorSourceTargetMapper::computeTriangleNormal(const double p0[3], const double p1[3], const double p2[3],
                                                    double n[3])
{
    constexpr double kEps = 2.220446049250313e-16;
    const double u[3] = {p1[0] - p0[0], p1[1] - p0[1], p1[2] - p0[2]};
    const double v[3] = {p2[0] - p0[0], p2[1] - p0[1], p2[2] - p0[2]};
    n[0] = u[1] * v[2] - u[2] * v[1];
    n[1] = u[2] * v[0] - u[0] * v[2];
    n[2] = u[0] * v[1] - u[1] * v[0];
    const double s = n[0] * n[0] + n[1] * n[1] + n[2] * n[2];
    // The squared length is already 1 within rounding, so n is left as it is.
    if (1.0 - kEps < s && s < 1.0 + kEps)
        return 1.0;
    // Written as a negation so that NaN coordinates also end here. On a return of 0.0, n holds the
    // raw product and is not a unit vector.
    if (!(s >= kEps))
        return 0.0;
    const double length = std::sqrt(s);
    for (int k = 0; k < 3; ++k)
        n[k] /= length;
    return length;
}

// Twice the area of triangle q, p0, p1, positive when its corners run counter-clockwise seen
// against n. With q at the origin, p0 = (1, 0, 0), p1 = (0, 1, 0) and n = (0, 0, 1) it gives 1,
// and with p0 and p1 swapped -1. Only the sign comes from n; the size is that of the full cross
// product, not of its projection.
double qorSourceTargetMapper::computeSignedDoubleArea(const double q[3], const double p0[3], const double p1[3],
                                                      const double n[3])
{
    const double u[3] = {p0[0] - q[0], p0[1] - q[1], p0[2] - q[2]};
    const double v[3] = {p1[0] - q[0], p1[1] - q[1], p1[2] - q[2]};
    const double m[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
    const double g = m[0] * n[0] + m[1] * n[1] + m[2] * n[2];
    // A near-zero component along n leaves the sign undecided and counts as 0, so a large triangle
    // standing edge-on to n also gives 0. NaN ends here too.
    if (!(std::fabs(g) > 1.1920928955078125e-7))
        return 0.0;
    const double length = std::sqrt(m[0] * m[0] + m[1] * m[1] + m[2] * m[2]);
    return g < 0.0 ? -length : length;
}
