// Edge meshes that exist before meshing starts: nodes made from an edge's
// facet points, and the pairing of the nodes (and mid-nodes) of a meshed
// source edge with those of a meshed target edge.
#include <algorithm>
#include <array>
#include <cmath>
#include <exception>
#include <stdexcept>
#include <string>
#include <typeinfo>
#include <vector>

#include "AElement.h"
#include "CElementEdge.h"
#include "CFemFactory.h"
#include "CMeshEdge.h"
#include "CUtilMeshEdge.h"
#include "ERROR_assertion.h"
#include "IEdge.h"
#include "IElementEdge.h"
#include "IMeshEdge.h"
#include "IMeshGeometry.h"
#include "IMeshVertex.h"
#include "INode.h"
#include "SM_alloc.h"
#include "qorEdgeNodeArrays.h"
#include "qorErrorReport.h"
#include "qorMeshFaceAdjacency.h"
#include "qorReportChannels.h"
#include "qor_error.h"

namespace {

// Turns the interior facet points of an edge into nodes, and fills a node map that leads from a
// source edge to its target edge. An edge's own nodes carry their edge parameter in the third
// size; both sides are sorted by it and paired by position, not by coordinates. Node pairing must
// come before mid-node pairing, because the latter finds a target element edge by looking up the
// mapped ends of the source one. Both passes may add nodes to the target, whose node list is then
// sorted again.
constexpr const char* kSourceFile = "meshgeometry/ind/CUtilMeshEdgeFrozen";
constexpr const char* kMapTag = "CUtilMeshEdge::mapFrozenEdgeNodes";
constexpr int kEntityEdge = 3;
constexpr int kBadInput = 111;
constexpr int kPairMismatch = 271;

using qoredge::NodeArray;
using qoredge::offerSize;
using qoredge::ValueArray;

void check(bool ok, int line, const char* text)
{
    // A failed condition is reported only while the checking level is nonzero, so callers still
    // need their own handling, as the null test after node creation shows.
    if (MACH__checking_level.value() != 0 && !ok)
        ERROR_assertion_failed(kSourceFile, line, text);
}

double distance(const double* p, const double* q)
{
    return std::sqrt((p[0] - q[0]) * (p[0] - q[0]) + (p[1] - q[1]) * (p[1] - q[1]) + (p[2] - q[2]) * (p[2] - q[2]));
}

// The edge's own nodes in ascending edge parameter.
void sortedOwnNodes(IMeshEdge* edge, NodeArray& out, size_t reserve)
{
    // The buffer is sized from the reported count, then cut to the number actually delivered;
    // negative values count as zero, and null entries go before the sort dereferences them.
    out.assign(static_cast<size_t>(std::max(edge->queryNumOwnNodes(), 0)), nullptr);
    out.resize(static_cast<size_t>(std::max(edge->getOwnNodes(out.data()), 0)));
    out.erase(std::remove(out.begin(), out.end(), nullptr), out.end());
    out.reserve(std::max(out.size(), reserve));
    // The third size holds the edge parameter here, so it must be set on a node before this sort
    // can place it. Nodes with equal parameters keep their delivered order.
    std::stable_sort(out.begin(), out.end(),
                     [](const INode* a, const INode* b) { return a->queryThirdSize() < b->queryThirdSize(); });
}

size_t chainLength(IMeshEdge* edge)
{
    std::vector<INode*> chain;
    edge->queryNodeChain(chain);
    return chain.size();
}

void reportPairMismatch(IMeshEdge* target) { REPORT_FATAL_ERROR(kMapTag, kPairMismatch, target->queryAppId(), kEntityEdge); }

// The mid-node of an element edge, made on the mesh edge when it has none.
INode* midNodeOf(IElementEdge* edge, IMeshEdge* owner)
{
    if (edge == nullptr)
        return nullptr;
    // An existing mid-node is reused, so repeated calls do not add a second one. Creation needs a
    // CElementEdge; for another implementation the result is null and the caller makes no pair.
    if (INode* mid = edge->queryMidNode())
        return mid;
    CElementEdge* concrete = dynamic_cast<CElementEdge*>(edge);
    return concrete ? concrete->createMidNode(dynamic_cast<IMeshGeometry*>(owner), 0, true) : nullptr;
}

// Pairs the mid-node of a source element edge with that of the target
// element edge between the two mapped end nodes (made, with its mid-node,
// when missing); the target element edge is locked.
void pairMidNodes(INode* sourceMid, INode* a, INode* b, IMeshEdge* target, NodeToNodeMap& map)
{
    // Both end nodes must already have partners in the map, since the target element edge is
    // identified only by them.
    INode* ta = map[a];
    INode* tb = map[b];
    IElementEdge* edge = getElementEdgeBetweenNodes(ta, tb);
    if (edge == nullptr)
        edge = CFemFactory::getInstance()->createElementEdge(ta, tb, nullptr);
    if (edge == nullptr)
        return;
    addLockedElementEdge(edge);
    INode* targetMid = midNodeOf(edge, target);
    // An entry is written only when both mid-nodes exist, so a failed creation never puts a null
    // partner in the map.
    if (sourceMid != nullptr && targetMid != nullptr)
        map[sourceMid] = targetMid;
}

}  // namespace

// Returns 0 when the edge has its nodes or needs none of its own, and 1 for a null edge, another
// edge type or an exception.
int CUtilMeshEdge::createEdgeNodesFromFacets(IMeshEdge* edge)
{
    if (edge == nullptr)
        return 1;
    try {
        // Copy and sharing slaves are left untouched, as is an edge whose frozen data is loaded;
        // this makes a second call harmless rather than doubling the nodes.
        if (edge->isFrozenDataLoaded() || edge->isNodeCopySlave() || edge->isNodeSharingSlave())
            return 0;
        // The typeid comparison demands exactly CMeshEdge; a class derived from it is turned away
        // too.
        if (typeid(*edge) != typeid(CMeshEdge))
            return 1;

        IMeshVertex* start = edge->queryStartVertex();
        IMeshVertex* end = edge->queryEndVertex();
        const int n = std::max(edge->queryNumTessPoints(), 0);
        std::vector<int> ids(static_cast<size_t>(n), 0);
        ValueArray points(3 * static_cast<size_t>(n), 0.0);
        ValueArray parameters(static_cast<size_t>(n), 0.0);
        if (n > 0) {
            edge->getTessPoints(ids.data(), points.data());
            edge->getTessParameters(parameters.data());
        }

        // The first and last points belong to the vertices, so only interior points become edge
        // nodes, and fewer than three points give none. This also keeps p - 3 and p + 3 inside the
        // array.
        for (int i = 1; i + 1 < n; ++i) {
            const double* p = &points[3 * static_cast<size_t>(i)];
            const double e = distance(p - 3, p);
            const double f = distance(p, p + 3);
            INode* node = edge->createNodeOnEdgeWithId(ids[static_cast<size_t>(i)], p);
            check(node != nullptr, __LINE__, "0 != pzNode");
            if (node == nullptr)
                continue;
            node->setThirdSize(parameters[static_cast<size_t>(i)]);
            // The size offered is the mean of the two adjoining segments: lengths 2 and 4 give 3.
            offerSize(node, 0.5 * (e + f));
        }

        IEdge* geometry = edge->queryGeomEdge();
        const double length = geometry ? geometry->queryLength() : edge->queryLength();
        // Mean segment length, used for the end vertices: 5 points on a length of 10 give 2.5.
        // With a single point the whole length is taken, which avoids dividing by zero.
        const double spacing = n > 1 ? length / (n - 1) : length;
        if (start && n > 0)
            offerSize(start->createNodeWithLabel(ids.front()), spacing);
        if (end && n > 0)
            offerSize(end->createNodeWithLabel(ids.back()), spacing);

        // Set last, so an exception during node creation leaves the edge not marked as loaded.
        edge->setFrozenDataLoaded(true);
        return 0;
    } catch (...) {
        return 1;
    }
}

// Returns 0 on success and 1 when either side has no own nodes or a standard exception is caught;
// thrown integer codes go through qorCodeOfCurrentException. The end-node pairs are written before
// the interior counts are compared, so a failing call can still have changed the map.
int CUtilMeshEdge::mapFrozenEdgeNodes(IMeshEdge* source, IMeshEdge* target, bool reversed, NodeToNodeMap& map,
                                      bool checkOnly)
{
    try {
        check(source->isFrozenDataLoaded() && target->isFrozenDataLoaded(), __LINE__,
              "pzFromEdge->isMeshed() && pzToEdge->isMeshed()");
        const int orderS = source->queryElementOrder();
        const int orderT = target->queryElementOrder();
        // Chain lengths are comparable only at equal order, since a quadratic edge also has
        // mid-nodes in its chain.
        if (orderS == orderT && chainLength(source) != chainLength(target)) {
            reportPairMismatch(target);
            throw std::logic_error(" Source edge ID : " + std::to_string(source->queryAppId()) +
                                   " Target Edge ID : " + std::to_string(target->queryAppId()) +
                                   " number node mismatch - Element Order = " + std::to_string(orderS) + "\n");
        }
        // A check-only call ends before the map or the target is changed; with differing orders it
        // returns 0 without having compared counts.
        if (checkOnly)
            return 0;

        // The end nodes first.
        const int sense = reversed ? -1 : 1;
        const std::array<std::array<IMeshVertex*, 2>, 2> ends = {
            {{source->queryStartVertex(), target->queryFirstVertex(sense)},
             {source->queryEndVertex(), target->queryLastVertex(sense)}}};
        // A source vertex without a node is skipped, while a target vertex without one gives a
        // null partner.
        for (const auto& [from, to] : ends)
            if (INode* node = from ? from->queryNode() : nullptr)
                map[node] = to ? to->queryNode() : nullptr;

        NodeArray own;
        sortedOwnNodes(source, own, 0);
        const size_t nS = own.size();
        if (nS == 0)
            return 1;
        NodeArray others;
        // Room for 2n + 1 nodes covers the mid-nodes that may be appended below.
        sortedOwnNodes(target, others, 2 * static_cast<size_t>(std::max(target->queryNumOwnNodes(), 0)) + 1);
        const size_t nT = others.size();
        if (nT == 0)
            return 1;

        if (orderS == orderT) {
            if (nT != nS)
                throw kBadInput;
        } else if (orderS == 1 && orderT == 2) {
            // Only the target's corner nodes can match a linear source: 7 quadratic nodes with 4
            // mid-nodes leave 3.
            others.erase(std::remove_if(others.begin(), others.end(), [](const INode* node) { return node->isMidnode(); }),
                         others.end());
            if (others.size() != nS) {
                reportPairMismatch(target);
                throw kPairMismatch;
            }
        } else if (orderS == 2 && orderT == 1) {
            // The target's mid-nodes are made only when they complete the
            // pairing, so a failed pairing leaves the target as it was.
            if (2 * nT + 1 != nS) {
                reportPairMismatch(target);
                throw kPairMismatch;
            }
            IEdge* geometry = target->queryGeomEdge();
            double* tangents = nullptr;
            // Without usable tangents the interpolation below is given a null pointer.
            if (geometry != nullptr && geometry->queryFacetTangents(&tangents) != 0)
                tangents = nullptr;
            double previous = 0.0;
            // Runs once more than there are nodes, because the ends at parameters 0 and 1 are not
            // in the list. One node at 0.5 gives mid-nodes at 0.25 and 0.75.
            for (size_t i = 0; i <= nT; ++i) {
                const double next = i < nT ? others[i]->queryThirdSize() : 1.0;
                const double t = 0.5 * (previous + next);
                double xyz[3] = {0.0, 0.0, 0.0};
                if (geometry != nullptr)
                    geometry->queryInterpolatedPoint(t, tangents, xyz, 0.99995, nullptr, false, false);
                else
                    target->queryPointAtParameter(t, xyz);
                if (INode* mid = target->createNodeOnEdge(xyz)) {
                    mid->setThirdSize(t);
                    others.push_back(mid);
                }
                previous = next;
            }
            // The new mid-nodes were appended at the end, so they must be merged into parameter
            // order before pairing by index.
            std::stable_sort(others.begin(), others.end(),
                             [](const INode* a, const INode* b) { return a->queryThirdSize() < b->queryThirdSize(); });
            target->sortNodes();
            if (others.size() != nS) {
                reportPairMismatch(target);
                throw kPairMismatch;
            }
        }

        // Other pairs of orders are not counted: only the nodes both sides
        // have are paired.
        const size_t paired = std::min(nS, others.size());
        // For a reversed target the index runs backwards: with 3 pairs, source node 0 meets target
        // node 2.
        for (size_t i = 0; i < paired; ++i)
            map[own[i]] = others[reversed ? paired - 1 - i : i];
        return 0;
    } catch (const std::logic_error& e) {
        qorLogPrintf(" CUtilMeshEdge::mapFrozenEdgeNodes : Logic error - %s\n", e.what());
        return 1;
    } catch (const std::exception& e) {
        qorLogPrintf(" CUtilMeshEdge::mapFrozenEdgeNodes: Exception thrown - %s\n", e.what());
        return 1;
    } catch (...) {
        return qorCodeOfCurrentException();
    }
}

// Works only when both edges are quadratic, otherwise returns 0 with nothing changed. The map must
// already hold the pairs of the source's element-edge end nodes.
int CUtilMeshEdge::mapFrozenEdgeMidNodes(IMeshEdge* source, IMeshEdge* target, NodeToNodeMap& map)
{
    if (source->queryElementOrder() != 2 || target->queryElementOrder() != 2)
        return 0;
    const std::vector<IElementEdge*> edges = collectElementEdgesOfMeshEdge(source);
    if (edges.empty()) {
        // A source meshed without element edges gets them (locked) now;
        // unless its frozen mesh is quadratic, each gets a mid-node that is
        // paired with the target's.
        std::vector<INode*> chain;
        source->queryNodeChain(chain);
        const bool frozenQuadratic = source->queryFrozenElementOrder() == 2;
        CFemFactory* factory = CFemFactory::getInstance();
        // Each neighbouring pair in the chain yields one element edge, so 4 nodes give 3; a chain
        // of fewer than two gives none.
        for (size_t i = 0; i + 1 < chain.size(); ++i) {
            IElementEdge* edge = factory->createElementEdge(chain[i], chain[i + 1], nullptr);
            if (edge == nullptr)
                continue;
            addLockedElementEdge(edge);
            if (!frozenQuadratic)
                pairMidNodes(midNodeOf(edge, source), chain[i], chain[i + 1], target, map);
        }
    } else {
        for (IElementEdge* edge : edges) {
            if (edge == nullptr)
                continue;
            addLockedElementEdge(edge);
            INode* ends[2] = {nullptr, nullptr};
            // The end nodes come from the element edge itself, so this branch does not depend on
            // the order of the collected edges.
            edge->getEndNodes(ends);
            pairMidNodes(midNodeOf(edge, source), ends[0], ends[1], target, map);
        }
    }
    // New mid-nodes join the node lists in parameter order.
    source->sortNodes();
    target->sortNodes();
    return 0;
}
