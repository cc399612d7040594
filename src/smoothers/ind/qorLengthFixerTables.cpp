// The machinery shared by the MEL and MAXEL node fixers: the search for
// element edges that break the length criterion (over the FE model at the
// start of a run, then over the local tables after each trial), the
// non-manifold test that keeps seams of three or more faces out of it, and
// the local tables of the neighbourhood of the failing nodes.
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "CFeWorkSpace.h"
#include "CUtilElementEdge.h"
#include "IElement.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "IMeshGeometry.h"
#include "IMeshVertex.h"
#include "INode.h"
#include "qorLengthFixers.h"
#include "qorMeshFaceAdjacency.h"
#include "qorOptionCache.h"
#include "qorRunState.h"
#include "qor_error.h"

namespace {

// Serves both as the shortest length that counts as an edge and as the smallest option value taken
// as set.
constexpr double kLengthTolerance = 1.1920928955078125e-7;  // 2^-23

// The limit of the criterion; false when the search is to stop at once
// (MEL of exactly 0, MAXEL below 2^-23).  Any other criterion has no limit
// and fails no edge.
bool lengthLimit(int criterion, double* limit)
{
    *limit = 0.0;
    // An option below the tolerance falls back to the face target size: an option of 0 and a face
    // size of 2.5 give a limit of 2.5. The search stops only if the fallback is 0 too.
    if (criterion == kLengthCriterionMel) {
        double mel = qorOptionCache::getTargetMELForQuadMeshing();
        if (mel < kLengthTolerance)
            mel = qorRunState::getFaceTargetSize();
        *limit = mel;
        return mel != 0.0;
    }
    // MAXEL has no fallback, so an option that is not set ends the search.
    if (criterion == kLengthCriterionMaxel) {
        *limit = qorOptionCache::getMaxElementSize();
        return *limit >= kLengthTolerance;
    }
    return true;
}

// Both comparisons are strict, so an edge exactly at the limit passes: with a MEL limit of 2, a
// length of 1.5 fails and 2 does not.
bool edgeFails(double length, int criterion, double limit)
{
    // Collapsed edges are left alone, even under MEL where they would be the shortest of all. The
    // negated form also turns away a NaN length.
    if (!(length > kLengthTolerance))
        return false;
    if (criterion == kLengthCriterionMel)
        return length < limit;
    if (criterion == kLengthCriterionMaxel)
        return length > limit;
    return false;
}

double distance(const double* a, const double* b)
{
    double d[3];
    vectorSubtract3(a, b, d);
    return vectorNorm3(d);
}

// The number of distinct faces that use the edge, a virtual face counted
// as its base face.  `faces` and `ids` are scratch.
int countDistinctFacesOfEdge(IMeshEdge* edge, std::vector<IMeshFace*>& faces, std::vector<int>& ids)
{
    const int n = queryEdgeFaceCount(edge);
    if (n <= 0)
        return 0;
    faces.assign(static_cast<size_t>(n), nullptr);
    const int got = queryEdgeFaces(edge, faces.data());
    ids.clear();
    // Bounded by both counts, so the loop stays within the buffer and within what was filled in.
    for (int i = 0; i < got && i < n; ++i) {
        IMeshFace* face = faces[static_cast<size_t>(i)];
        if (face == nullptr)
            continue;
        // Two virtual faces over one base then share an id and count once. A virtual face without
        // a base counts as itself.
        if (face->isVirtual()) {
            if (IMeshFace* base = face->queryBaseFace())
                face = base;
        }
        ids.push_back(face->queryId());
    }
    std::sort(ids.begin(), ids.end());
    // unique drops only adjacent repeats, hence the sort: ids 7, 3, 7 become 3, 7 and give 2. The
    // leftover tail does no harm because the list is cleared on the next use.
    return static_cast<int>(std::unique(ids.begin(), ids.end()) - ids.begin());
}

// The ids of the nodes joined to `node` by an element edge, into `ids`.
void neighbourIds(INode* node, std::vector<INode*>& scratch, std::vector<int>& ids)
{
    // Cleared before the null test, so a missing node gives an empty list and not the ids of the
    // node asked for before.
    ids.clear();
    if (node == nullptr)
        return;
    // One slot per element edge, which assumes that queryAdjacentNodes fills in no more nodes than
    // that.
    scratch.assign(static_cast<size_t>(std::max(node->queryNumElementEdges(), 0)), nullptr);
    const int n = scratch.empty() ? 0 : node->queryAdjacentNodes(scratch.data());
    for (int i = 0; i < n; ++i)
        if (INode* other = scratch[static_cast<size_t>(i)])
            ids.push_back(other->queryId());
}

// The order in which the fixers take the movable nodes: first the keys next
// to the last moved node (ascending id), then the rest by falling number of
// failing edges, ascending id within one number.  `isNeighbourOfLast` tells
// whether a key is joined to the reference node.
template <class IsNeighbour>
void orderPriority(const qorIdSetTable& partners, const std::vector<int>& moved, std::vector<int>& priority,
                   IsNeighbour isNeighbourOfLast)
{
    priority.clear();
    // Before the first move the reference is 0, so unless a node has that id no key is put first
    // and the order rests on the partner counts alone.
    const int reference = moved.empty() ? 0 : moved.back();
    std::vector<std::pair<int, int>> rest;  // (number of partners, id)
    // Take keys 4, 5, 8 and 9 with 1, 3, 1 and 2 partners, where only 8 is joined to the last
    // moved node. 8 goes first, then 5, 9 and 4, which gives 8, 5, 9, 4.
    for (const auto& [id, others] : partners) {
        if (isNeighbourOfLast(id, reference))
            priority.push_back(id);
        else
            rest.emplace_back(static_cast<int>(others.size()), id);
    }
    // Keys arrive in ascending id, so a stable sort keeps that order within
    // one number of partners.
    std::stable_sort(rest.begin(), rest.end(),
                     [](const std::pair<int, int>& a, const std::pair<int, int>& b) { return a.first > b.first; });
    for (const auto& entry : rest)
        priority.push_back(entry.second);
}

}  // namespace

// Measures element sides on the model itself and returns 0 on success, 1 after a caught exception.
// `partners`, `movable` and `priority` are rebuilt, while `fixed` and `failingNodes` are only
// added to, so verdicts from earlier calls carry over.
int collectFailingEdges(qorIdSetTable& partners, qorIdSet& movable, qorIdSet& fixed, const std::vector<int>& moved,
                        std::vector<int>& priority, const ElementIdSet& elements, NodeIdSet& failingNodes,
                        int criterion, int* failingElementCount)
{
    try {
        partners.clear();
        movable.clear();
        priority.clear();
        double limit = 0.0;
        // Also a success, with the three cleared containers left empty. The failing element count
        // is not written on this path, so the caller has to set it beforehand.
        if (!lengthLimit(criterion, &limit))
            return 0;

        // Decides once per end whether it may move; fixed ends stay fixed.
        auto takeEnd = [&](INode* node, int otherId) {
            // Only a movable end becomes a key, but a fixed end can still be a partner: if 3-8
            // fails and 8 is fixed, partners[3] holds 8 and there is no entry for 8.
            const int id = node->queryId();
            if (fixed.count(id) != 0)
                return;
            if (isNodeMovable(node, 1)) {
                partners[id].insert(otherId);
                movable.insert(id);
                failingNodes.insert(node);
            } else {
                fixed.insert(id);
            }
        };

        std::vector<INode*> nodes;
        int failing = 0;
        for (IElement* element : elements) {
            if (element == nullptr)
                continue;
            const int count = element->queryNumNodes();
            if (count < 2)
                continue;
            nodes.assign(static_cast<size_t>(count), nullptr);
            const int n = std::min(element->queryNodes(nodes.data()), count);
            bool marked = false;
            for (int k = 0; k < n; ++k) {
                INode* a = nodes[static_cast<size_t>(k)];
                // Pairs each node with the next and the last with the first. A two-node element
                // yields its edge twice, and neighbouring elements repeat their common side; the
                // sets absorb both.
                INode* b = nodes[static_cast<size_t>((k + 1) % n)];
                if (a == nullptr || b == nullptr)
                    continue;
                const auto pa = a->queryCoordinates();
                const auto pb = b->queryCoordinates();
                if (!edgeFails(distance(pa.data(), pb.data()), criterion, limit))
                    continue;
                marked = true;
                // An edge with an end on a seam of three or more faces only
                // counts for its element.
                if (isNodeOnNonManifoldEdge(a) || isNodeOnNonManifoldEdge(b))
                    continue;
                takeEnd(a, b->queryId());
                takeEnd(b, a->queryId());
            }
            // Counts an element once, however many of its sides fail.
            if (marked)
                ++failing;
        }
        if (failingElementCount != nullptr)
            *failingElementCount = failing;

        CFeWorkSpace* db = CFeWorkSpace::getInstance();
        std::vector<INode*> scratch;
        std::vector<int> around;
        orderPriority(partners, moved, priority, [&](int id, int reference) {
            // Adjacency comes from the model here because the local tables are built only after
            // this search. Without a database the list is empty and the keys are ordered by
            // partner count.
            neighbourIds(db != nullptr ? db->findNode(id) : nullptr, scratch, around);
            return std::find(around.begin(), around.end(), reference) != around.end();
        });
        return 0;
    } catch (...) {
        // What this call does not throw again ends here as result 1. The containers may then be
        // partly filled and should not be used.
        qorRethrowIfNotBuiltOrAborted();
        return 1;
    }
}

// Repeats the search on the local tables, so positions changed in `coordinates` are judged without
// being written to the model. Only elements listed in `elementNodes` are visited, so the failing
// count covers that neighbourhood and not the whole mesh.
int recollectFailingEdges(const qorCoordinateTable& coordinates, const qorElementNodeTable& elementNodes,
                          qorIdSetTable& partners, qorIdSetTable& neighbours, qorIdSet& movable, qorIdSet& fixed,
                          const std::vector<int>& moved, std::vector<int>& priority, int criterion,
                          int* failingElementCount)
{
    try {
        partners.clear();
        movable.clear();
        priority.clear();
        double limit = 0.0;
        if (!lengthLimit(criterion, &limit))
            return 0;

        CFeWorkSpace* db = CFeWorkSpace::getInstance();
        auto takeEnd = [&](int id, int otherId) {
            if (fixed.count(id) != 0)
                return;
            // The model is still asked whether a node may move; only positions and connections
            // come from the tables. An id the database does not know is treated as fixed.
            INode* node = db != nullptr ? db->findNode(id) : nullptr;
            if (node != nullptr && isNodeMovable(node, 1)) {
                partners[id].insert(otherId);
                movable.insert(id);
            } else {
                fixed.insert(id);
            }
        };

        int failing = 0;
        for (const auto& [elementId, ids] : elementNodes) {
            const size_t n = ids.size();
            if (n < 2)
                continue;
            bool marked = false;
            for (size_t k = 0; k < n; ++k) {
                const int a = ids[k];
                const int b = ids[(k + 1) % n];
                const auto pa = coordinates.find(a);
                const auto pb = coordinates.find(b);
                // A side can be measured only if both ends have an entry; otherwise it is passed
                // over and does not mark the element.
                if (pa == coordinates.end() || pb == coordinates.end())
                    continue;
                if (!edgeFails(distance(pa->second.data(), pb->second.data()), criterion, limit))
                    continue;
                marked = true;
                takeEnd(a, b);
                takeEnd(b, a);
            }
            if (marked)
                ++failing;
        }

        orderPriority(partners, moved, priority, [&](int id, int reference) {
            // Indexing adds an empty set for a key without an entry, which then simply has no
            // neighbours. This is why the table is not passed as const.
            const qorIdSet& around = neighbours[id];
            return around.count(reference) != 0;
        });
        if (failingElementCount != nullptr)
            *failingElementCount = failing;
        return 0;
    } catch (...) {
        qorRethrowIfNotBuiltOrAborted();
        return 1;
    }
}

// Judges a node by the geometry that owns it: on an edge that edge is tested, at a vertex each
// edge meeting there, and one with three or more distinct faces is enough. A node owned by
// geometry of another dimension, or by none, gives false.
bool isNodeOnNonManifoldEdge(INode* node)
{
    IMeshGeometry* owner = node != nullptr ? node->queryGeometry() : nullptr;
    if (owner == nullptr)
        return false;
    try {
        std::vector<IMeshFace*> faces;
        std::vector<int> ids;
        switch (owner->queryDimension()) {
        case 1:
            if (auto* edge = dynamic_cast<IMeshEdge*>(owner))
                return countDistinctFacesOfEdge(edge, faces, ids) > 2;
            return false;
        case 0:
            if (auto* vertex = dynamic_cast<IMeshVertex*>(owner)) {
                // A negative count becomes an empty buffer, and the vertex is then not asked for
                // its edges.
                std::vector<IMeshEdge*> edges(static_cast<size_t>(std::max(vertex->queryNumEdges(), 0)), nullptr);
                const int n = edges.empty() ? 0 : vertex->getEdges(edges.data());
                for (int i = 0; i < n; ++i)
                    if (IMeshEdge* edge = edges[static_cast<size_t>(i)])
                        if (countDistinctFacesOfEdge(edge, faces, ids) >= 3)
                            return true;
            }
            return false;
        default:
            return false;
        }
    } catch (...) {
        qorRethrowIfNotBuiltOrAborted();
        return false;
    }
}

// Records the surroundings of the failing nodes so that later searches can run without reading
// positions or connections from the model. Elements and neighbours are listed per failing node,
// whereas coordinates cover the other nodes of those elements as well. The tables are added to,
// not cleared.
void buildLengthFixerTables(const NodeIdSet& failingNodes, qorCoordinateTable& coordinates,
                            qorIdSetTable& nodeElements, qorIdSetTable& neighbours, qorElementNodeTable& elementNodes)
{
    std::vector<INode*> nodes;
    std::vector<INode*> scratch;
    std::vector<int> around;
    for (INode* node : failingNodes) {
        if (node == nullptr)
            continue;
        const int id = node->queryId();
        // A failing node takes its position from the model even if an element handled earlier has
        // already entered it.
        coordinates[id] = node->queryCoordinates();
        qorIdSet& ownElements = nodeElements[id];
        for (IElement* element : node->queryElementVector()) {
            if (element == nullptr)
                continue;
            const int elementId = element->queryId();
            // Must precede the test below: if failing nodes 3 and 5 share element 12, both need it
            // in their sets although its node list is read only once.
            ownElements.insert(elementId);
            if (elementNodes.count(elementId) != 0)
                continue;
            const int count = element->queryNumNodes();
            nodes.assign(static_cast<size_t>(std::max(count, 0)), nullptr);
            const int n = nodes.empty() ? 0 : std::min(element->queryNodes(nodes.data()), count);
            std::vector<int>& ids = elementNodes[elementId];
            ids.reserve(static_cast<size_t>(n));
            for (int k = 0; k < n; ++k) {
                INode* member = nodes[static_cast<size_t>(k)];
                if (member == nullptr)
                    continue;
                ids.push_back(member->queryId());
                // Nodes shared by several elements are read on first sight only.
                if (coordinates.count(ids.back()) == 0)
                    coordinates[ids.back()] = member->queryCoordinates();
            }
        }
        neighbourIds(node, scratch, around);
        qorIdSet& ownNeighbours = neighbours[id];
        ownNeighbours.insert(around.begin(), around.end());
    }
}

// Has to run before recollect, which walks the tables filled here. The search comes first because
// it supplies the failing nodes the tables are built around, and after a failed search the tables
// are left alone.
int LengthFixerRun::begin(const ElementIdSet& elements, int criterion, int* failingElementCount)
{
    const int result = collectFailingEdges(partners, movable, fixed, moved, priority, elements, failingNodes,
                                           criterion, failingElementCount);
    if (result == 0)
        buildLengthFixerTables(failingNodes, coordinates, nodeElements, neighbours, elementNodes);
    return result;
}

// Meant for use after positions in `coordinates` have changed. The last entry of `moved` decides
// which nodes head the new priority list, so it should be up to date before the call.
int LengthFixerRun::recollect(int criterion, int* failingElementCount)
{
    return recollectFailingEdges(coordinates, elementNodes, partners, neighbours, movable, fixed, moved, priority,
                                 criterion, failingElementCount);
}
