// The frozen target of the hex sweep: the check that a target carrying its
// own mesh can take the source pattern, the element-edge maps of both sides
// and the matching of the target's nodes onto the node lines, from the
// boundary inward.
#include <algorithm>
#include <vector>

#include "CUtilMeshFace.h"
#include "IElement.h"
#include "IElementEdge.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "IMeshVolume.h"
#include "INode.h"
#include "INodeLine.h"
#include "qorDebugWrappers.h"
#include "qorErrorReport.h"
#include "qorMirloHexSweepMesher.h"
#include "qorReportChannels.h"
#include "qorSweepErrorTypes.h"

namespace {

// Keeps mid-side nodes out of the target's node counts and sets, so that these hold corner nodes
// only.
bool isMidOrDropped(const INode* node) { return node->isMidnode() || node->isDropMidNode(); }

// The list starts out filled with nulls and the number written is not used. Slots that were left
// empty are found by their null and removed.
std::vector<IMeshFace*> targetFacesOf(IMeshVolume* volume)
{
    std::vector<IMeshFace*> faces(static_cast<size_t>(std::max(0, volume->queryNumTargetFaces())), nullptr);
    volume->getTargetFaces(faces.data());
    std::erase(faces, nullptr);
    std::erase(faces, nullptr);
    return faces;
}

// The list is cut to the number of edges really delivered. Building the edge maps and releasing an
// element both go through here, so that they see the same edges of an element.
std::vector<IElementEdge*> edgesOf(const IElement* element)
{
    std::vector<IElementEdge*> edges(static_cast<size_t>(std::max(0, element->queryNumEdges())), nullptr);
    edges.resize(static_cast<size_t>(std::max(0, element->queryElementEdges(edges.data()))));
    return edges;
}

}  // namespace

// Ordering by id instead of address makes the walk through the edges repeatable between runs. Two
// objects with the same id count as one key, and an id must not change while its edge is in a
// container.
bool qorMirloHexSweepMesher::ElementEdgeLess::operator()(const IElementEdge* a, const IElementEdge* b) const
{
    return a->queryId() < b->queryId();
}

// As for the edges, the order is by id, which also fixes the sequence in which node sets are
// copied out.
bool qorMirloHexSweepMesher::NodeIdLess::operator()(const INode* a, const INode* b) const
{
    return a->queryId() < b->queryId();
}

// With a null argument it just counts. To fetch the nodes, a caller asks for the count first and
// then passes an array with that much room, which is filled in ascending id order.
int qorMirloHexSweepMesher::collectTargetEdgeNodes(INode** out)
{
    std::vector<IMeshEdge*> edges(static_cast<size_t>(std::max(0, m_pzVolume->queryNumTargetBoundaryEdges())),
                                  nullptr);
    edges.resize(static_cast<size_t>(std::max(0, m_pzVolume->getTargetBoundaryEdges(edges.data()))));
    NodeSet nodes;
    for (IMeshEdge* edge : edges) {
        // Edges tied to another one as slave or master are left out, so their nodes count only if
        // a free edge brings them in as well.
        if (edge == nullptr || edge->hasSlaveEdge() || edge->hasMasterEdge())
            continue;
        std::vector<INode*> own(static_cast<size_t>(std::max(0, edge->queryNumNodes())), nullptr);
        own.resize(static_cast<size_t>(std::max(0, edge->getNodes(own.data()))));
        // The set takes a node shared by two edges, such as their common corner, once.
        for (INode* node : own)
            if (node != nullptr && !isMidOrDropped(node))
                nodes.insert(node);
    }
    if (out != nullptr)
        std::copy(nodes.begin(), nodes.end(), out);
    return static_cast<int>(nodes.size());
}

// Several target faces: the nodes the faces own, then the nodes inside the
// edges they share.
int qorMirloHexSweepMesher::collectTargetInteriorNodes(std::vector<INode*>& out)
{
    out.clear();
    NodeSet own;
    for (IMeshFace* face : targetFacesOf(m_pzVolume)) {
        std::vector<INode*> nodes(static_cast<size_t>(std::max(0, face->queryNumNodes())), nullptr);
        nodes.resize(static_cast<size_t>(std::max(0, face->getNodes(nodes.data()))));
        for (INode* node : nodes)
            if (node != nullptr && !isMidOrDropped(node))
                own.insert(node);
    }
    std::vector<IMeshEdge*> edges(static_cast<size_t>(std::max(0, m_pzVolume->queryNumTargetInteriorEdges())),
                                  nullptr);
    edges.resize(static_cast<size_t>(std::max(0, m_pzVolume->getTargetInteriorEdges(edges.data()))));
    NodeSet onEdges;
    for (IMeshEdge* edge : edges) {
        if (edge == nullptr)
            continue;
        std::vector<INode*> nodes(static_cast<size_t>(std::max(0, edge->queryNumNodes())), nullptr);
        nodes.resize(static_cast<size_t>(std::max(0, edge->getNodes(nodes.data()))));
        // Nodes on a vertex are skipped, which leaves those strictly inside the shared edges.
        for (INode* node : nodes)
            if (node != nullptr && !isMidOrDropped(node) && !node->isOnVertex())
                onEdges.insert(node);
    }
    // The order matters to a reader of the list: face nodes first, then edge nodes, each group
    // ascending by id.
    out.assign(own.begin(), own.end());
    out.insert(out.end(), onEdges.begin(), onEdges.end());
    return static_cast<int>(out.size());
}

// Counts how many of the given elements use each edge, and takes the ends of edges used once as
// the boundary. Two triangles sharing one edge give five edges: the shared one has count 2, the
// other four have count 1 and supply four nodes.
void qorMirloHexSweepMesher::collectMappedBoundaryNodes(const std::vector<IElement*>& elements, ElementEdgeMap& map,
                                                        NodeSet& nodes)
{
    for (IElement* element : elements)
        for (IElementEdge* edge : edgesOf(element)) {
            auto [it, inserted] = map.try_emplace(edge);
            if (inserted) {
                it->second.count = 1;
                it->second.first = element;
            } else {
                ++it->second.count;
                // The second user is remembered too, so that releaseElementEdges can name the
                // remaining element once the first one has been matched.
                it->second.other = element;
            }
        }
    // A second pass is needed, because an edge seen once so far may still get its second element
    // until all elements have been counted.
    for (const auto& [edge, use] : map)
        if (use.count == 1) {
            INode* ends[2] = {nullptr, nullptr};
            edge->getEndNodes(ends);
            for (INode* node : ends)
                if (node != nullptr)
                    nodes.insert(node);
        }
}

// Compares target and source from the cheap counts to the element shapes, and builds both edge
// maps as its last step. A true answer leaves the maps and boundary node sets ready for
// mapFrozenTargetNodes, which starts from them.
bool qorMirloHexSweepMesher::checkFrozenTargetMatchesSource()
{
    const std::vector<IMeshFace*> targets = targetFacesOf(m_pzVolume);
    IMeshFace* single = nullptr;
    // A lone target face can be asked for its own and its loop nodes directly. Several faces, or
    // one with an edge slaved to a master, take the collecting methods instead.
    if (targets.size() == 1 && !CUtilMeshFace::hasEdgeSlavedToMaster(targets.front()))
        single = targets.front();
    auto countOwn = [](IMeshFace* face) {
        std::vector<INode*> nodes(static_cast<size_t>(std::max(0, face->queryNumNodes())), nullptr);
        nodes.resize(static_cast<size_t>(std::max(0, face->getNodes(nodes.data()))));
        return static_cast<int>(std::count_if(nodes.begin(), nodes.end(),
                                               [](INode* n) { return n != nullptr && !isMidOrDropped(n); }));
    };
    int targetInterior = 0;
    if (single != nullptr) {
        targetInterior = countOwn(single);
    } else {
        std::vector<INode*> nodes;
        targetInterior = collectTargetInteriorNodes(nodes);
    }
    if (targetInterior != queryNumSourceInteriorNodes()) {
        int targetBoundary = 0;
        if (single != nullptr) {
            std::vector<INode*> loop(static_cast<size_t>(std::max(0, single->queryNumLoopNodes())), nullptr);
            loop.resize(static_cast<size_t>(std::max(0, single->getLoopNodes(loop.data()))));
            targetBoundary = static_cast<int>(
                std::count_if(loop.begin(), loop.end(), [](INode* n) { return n != nullptr && !isMidOrDropped(n); }));
        } else {
            targetBoundary = collectTargetEdgeNodes(nullptr);
        }
        if (targetBoundary != queryNumSourceBoundaryNodes())
            return false;
    }
    std::vector<IElement*> source(static_cast<size_t>(std::max(0, queryNumSourceElements())), nullptr);
    source.resize(static_cast<size_t>(getSourceElements(source.data())));
    std::vector<IElement*> target;
    for (IMeshFace* face : targets) {
        std::vector<IElement*> elements;
        face->getElementVector(elements);
        target.insert(target.end(), elements.begin(), elements.end());
    }
    // Nulls are removed before the sizes are compared, since they would distort the counts and be
    // dereferenced by the shape count.
    std::erase(source, nullptr);
    std::erase(target, nullptr);
    if (source.size() != target.size())
        return false;
    // Counts triangles and quadrilaterals. An element that is not two-dimensional or has another
    // type makes the whole side invalid, shown by a pair of -1.
    auto shapes = [](const std::vector<IElement*>& elements) {
        int triangles = 0, quadrilaterals = 0;
        for (IElement* element : elements) {
            if (element->queryDimension() != 2)
                return std::pair<int, int>{-1, -1};
            const int type = element->queryNeutralType();
            if (type == 1)
                ++triangles;
            else if (type == 2)
                ++quadrilaterals;
            else
                return std::pair<int, int>{-1, -1};
        }
        return std::pair<int, int>{triangles, quadrilaterals};
    };
    const auto sourceShapes = shapes(source);
    // The sign is tested separately because two invalid sides would both give -1, -1 and look
    // equal. Equal totals are not enough either: 10 triangles with 4 quadrilaterals do not match
    // 12 with 2.
    if (sourceShapes.first < 0 || sourceShapes != shapes(target))
        return false;
    // The collecting method adds to what it is given, so leftovers of an earlier check would spoil
    // the use counts and the boundary sets.
    m_zSourceEdgeMap.clear();
    m_zTargetEdgeMap.clear();
    m_azMappedSrcNodes.clear();
    m_azMappedTrgtNodes.clear();
    collectMappedBoundaryNodes(source, m_zSourceEdgeMap, m_azMappedSrcNodes);
    collectMappedBoundaryNodes(target, m_zTargetEdgeMap, m_azMappedTrgtNodes);
    // Boundaries of different node counts cannot correspond.
    return m_azMappedSrcNodes.size() == m_azMappedTrgtNodes.size();
}

// Finds the first edge at or after the start index with exactly one end in the set, and puts the
// inside end in pair[0] and the outside end in pair[1]. For a quadrilateral with edges 1-2, 2-3,
// 3-4, 4-1 and the set {1, 2} it returns index 1 with the pair 2, 3. Without such an edge it
// returns the edge count.
int qorMirloHexSweepMesher::findBoundaryCrossingEdge(const std::vector<IElementEdge*>& edges, int from,
                                                     const NodeSet& set, INode** pair)
{
    const int n = static_cast<int>(edges.size());
    for (int i = std::max(0, from); i < n; ++i) {
        INode* ends[2] = {nullptr, nullptr};
        edges[static_cast<size_t>(i)]->getEndNodes(ends);
        if (ends[0] == nullptr || ends[1] == nullptr)
            continue;
        const bool a = set.count(ends[0]) != 0;
        const bool b = set.count(ends[1]) != 0;
        // Both ends inside means that the edge is already matched, and both outside that it does
        // not touch the matched region yet.
        if (a == b)
            continue;
        pair[0] = a ? ends[0] : ends[1];
        pair[1] = a ? ends[1] : ends[0];
        return i;
    }
    return n;
}

// Takes a matched element out of a map. Its outer edges disappear, while an edge shared with a
// neighbour drops to count 1 and so becomes part of the new boundary.
void qorMirloHexSweepMesher::releaseElementEdges(ElementEdgeMap& map, IElement* element)
{
    for (IElementEdge* edge : edgesOf(element)) {
        auto it = map.find(edge);
        if (it == map.end())
            continue;
        if (it->second.count <= 1) {
            map.erase(it);
            continue;
        }
        --it->second.count;
        // The first user must be an element still waiting, since mapTargetElement starts from it.
        // The other one moves up when the first is released.
        if (it->second.first == element)
            it->second.first = it->second.other;
    }
}

// Matches one source element with the target element across the same boundary edge, and extends
// the node lines of its unmatched corners to the target. Both ends of the given edge must already
// have lines that reach the target. On false, lines extended so far keep their new nodes.
bool qorMirloHexSweepMesher::mapTargetElement(ElementEdgeMap::iterator entry)
{
    const int layers = m_iNumberOfLayers;
    IElement* p = entry->second.first;
    if (p == nullptr)
        return false;
    INode* ab[2] = {nullptr, nullptr};
    entry->first->getEndNodes(ab);
    INodeLine* la = ab[0] != nullptr ? ab[0]->queryNodeLine() : nullptr;
    INodeLine* lb = ab[1] != nullptr ? ab[1]->queryNodeLine() : nullptr;
    // The target node of a line stands at index layers. With 4 layers a full line has the nodes 0
    // to 4, and index 4 lies on the target.
    INode* ta = la != nullptr ? la->getNode(layers) : nullptr;
    INode* tb = lb != nullptr ? lb->getNode(layers) : nullptr;
    if (ta == nullptr || tb == nullptr)
        return false;
    IElementEdge* targetEdge = nullptr;
    // The source edge's counterpart is the edge that joins the two target nodes. If they have no
    // common edge, the two meshes differ here and the match fails.
    for (IElementEdge* edge : ta->queryElementEdgeVector())
        if (edge != nullptr && edge->hasNode(tb)) {
            targetEdge = edge;
            break;
        }
    auto found = targetEdge != nullptr ? m_zTargetEdgeMap.find(targetEdge) : m_zTargetEdgeMap.end();
    // An edge missing from the map is not part of the target or has been used up by elements
    // matched before.
    if (found == m_zTargetEdgeMap.end() || found->second.count == 0)
        return false;
    IElement* m = found->second.first;
    // Corners can be paired one to one only between elements of the same shape and order.
    if (m == nullptr || m->queryNeutralType() != p->queryNeutralType() || m->queryOrder() != p->queryOrder())
        return false;
    const std::vector<IElementEdge*> sourceEdges = edgesOf(p);
    const std::vector<IElementEdge*> targetEdges = edgesOf(m);
    const int numSource = static_cast<int>(sourceEdges.size());
    INode* t[2] = {nullptr, nullptr};
    // Each pass settles one outside corner, t[1], next to a settled one, t[0]. If just the
    // starting edge is settled, a triangle needs one pass and a quadrilateral two, and then no
    // target edge crosses the boundary any more.
    int next = findBoundaryCrossingEdge(targetEdges, 0, m_azMappedTrgtNodes, t);
    int from = 0;
    while (next < static_cast<int>(targetEdges.size())) {
        // The source edge leaving the matched region from the node whose
        // line ends on the target node inside it.
        INode* s[2] = {nullptr, nullptr};
        // The search goes on behind the last source edge used and wraps round once to the start.
        // The number of tries is limited to the edge count, so it ends when no edge fits.
        int at = from;
        bool matched = false;
        for (int tries = 0; tries < numSource && !matched; ++tries) {
            at = findBoundaryCrossingEdge(sourceEdges, at, m_azMappedSrcNodes, s);
            if (at >= numSource)
                at = findBoundaryCrossingEdge(sourceEdges, 0, m_azMappedSrcNodes, s);
            // Still nothing after starting again from 0 means that no source edge crosses the
            // boundary.
            if (at >= numSource)
                break;
            INodeLine* line = s[0]->queryNodeLine();
            if (line != nullptr && line->getNode(layers) == t[0])
                matched = true;
            else
                ++at;
        }
        if (!matched)
            return false;
        from = at + 1;
        INodeLine* outLine = s[1]->queryNodeLine();
        // The line must lack just its last node. With 4 layers it holds 4 nodes, 0 to 3, so the
        // appended one lands at index 4. A line that is too short or already complete refuses the
        // match.
        if (outLine == nullptr || outLine->getNode(layers) != nullptr || outLine->queryNumNodes() != layers)
            return false;
        outLine->appendNode(t[1]);
        // Both sets grow together, so the settled corners of source and target keep corresponding
        // for the next pass and for the neighbouring elements.
        m_azMappedSrcNodes.insert(s[1]);
        m_azMappedTrgtNodes.insert(t[1]);
        // Starts again from 0, because the corner just added can turn an edge passed over earlier
        // into a crossing one.
        next = findBoundaryCrossingEdge(targetEdges, 0, m_azMappedTrgtNodes, t);
    }
    // The released edges include the starting one, so the entry iterator is no longer valid after
    // this line.
    releaseElementEdges(m_zSourceEdgeMap, p);
    releaseElementEdges(m_zTargetEdgeMap, m);
    return true;
}

// Works inward from the boundary until no source edge is left. Needs the maps and sets from
// checkFrozenTargetMatchesSource. Each match removes at least its starting edge from the map, so
// the loop comes to an end.
int qorMirloHexSweepMesher::mapFrozenTargetNodes()
{
    qorDebugWriteProgressText(" Mapping target nodes  ....\n");
    while (!m_zSourceEdgeMap.empty()) {
        // An edge with one remaining element lies on the current boundary. It is searched afresh
        // each time, since the last match has changed the counts.
        auto entry = std::find_if(m_zSourceEdgeMap.begin(), m_zSourceEdgeMap.end(),
                                  [](const auto& e) { return e.second.count == 1; });
        // Edges that remain without a boundary among them, or an element without a partner, mean
        // that the frozen mesh does not follow the source pattern. Lines completed before that
        // stay completed.
        if (entry == m_zSourceEdgeMap.end() || !mapTargetElement(entry))
            return QOR_SWEEP_FROZEN_TARGET_NOT_MAPPED;
    }
    qorLogMemoryDump(1, " Before Mapping target nodes");
    qorDebugWriteProgressText(" Mapping target nodes  ....Done.\n");
    return 0;
}
