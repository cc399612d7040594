// Target boundary discretisation: every edge of the target face gets nodes
// that correspond one to one with the nodes of its master edge, each pair
// entered in the node maps.  An unmeshed target edge copies its master's
// discretisation; a meshed one has its nodes paired, linear and quadratic
// edges reconciled.
#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "CAppWorkSpace.h"
#include "CUtilMeshEdge.h"
#include "CUtilMeshFace.h"
#include "IEdge.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "IMeshVertex.h"
#include "INode.h"
#include "qorErrorReport.h"
#include "qorReportChannels.h"
#include "qorSurfaceDependencyMesher.h"
#include "qor_error.h"

namespace {

// These codes are thrown as plain ints inside the steps below, whose handlers turn them into
// return values. This one stands for an edge without a partner or for node counts that cannot be
// reconciled.
constexpr int kUnpaired = 271;
constexpr int kBadInput = 111;
constexpr int kLoopsCross = 62;

// The node's parameter along the edge (kept as its third size); a node
// without one (outside [0, 1], as after a request is over) is given the
// parameter of its projection onto the edge.
double parameterOn(IMeshEdge* edge, INode* node)
{
    // A NaN fails this range test as well and is projected like any value outside the range.
    const double t = node->queryThirdSize();
    if (t >= 0.0 && t <= 1.0)
        return t;
    double closest[3] = {0.0, 0.0, 0.0};
    double projected = 0.0;
    double distance = 0.0;
    edge->projectPointOnEdge(node->queryCoordinates().data(), closest, &projected, &distance, true);
    // Projection can land slightly outside the edge or fail to give a number: 1.02 becomes 1.0 and
    // a non-finite result becomes 0.0. Storing it on the node spares later calls the projection
    // and lets the sorts read it directly.
    projected = std::clamp(std::isfinite(projected) ? projected : 0.0, 0.0, 1.0);
    node->setThirdSize(projected);
    return projected;
}

// The edge's own nodes ordered by their parameter along it.
std::vector<INode*> ownNodesByParameter(IMeshEdge* edge)
{
    std::vector<INode*> nodes;
    edge->queryOwnNodes(nodes);
    // Nulls must go before the next steps, since both the parameter lookup and the sort
    // dereference each node.
    nodes.erase(std::remove(nodes.begin(), nodes.end(), nullptr), nodes.end());
    // Called for its side effect: it makes sure each node stores a parameter in [0, 1] before the
    // comparison reads it. The stable sort then keeps nodes with equal parameters in their given
    // order.
    for (INode* node : nodes)
        parameterOn(edge, node);
    std::stable_sort(nodes.begin(), nodes.end(),
                     [](const INode* a, const INode* b) { return a->queryThirdSize() < b->queryThirdSize(); });
    return nodes;
}

// The ordered nodes from start to end (the edge's node list, which hands
// out the corner nodes of a quadratic mesh only).
std::vector<INode*> orderedNodes(IMeshEdge* edge)
{
    std::vector<INode*> nodes(static_cast<size_t>(std::max(edge->queryNumNodes(), 0)), nullptr);
    // The returned count is clamped to the buffer size, so a negative answer gives an empty list
    // and a larger one cannot grow it with null entries.
    nodes.resize(static_cast<size_t>(std::clamp(edge->getNodes(nodes.data()), 0, static_cast<int>(nodes.size()))));
    return nodes;
}

// Own nodes plus the end nodes present: the edge's full node count.
int fullNodeCount(IMeshEdge* edge)
{
    int n = edge->queryNumOwnNodes();
    IMeshVertex* start = edge->queryStartVertex();
    IMeshVertex* end = edge->queryEndVertex();
    if (start != nullptr && start->queryNode() != nullptr)
        ++n;
    // On a closed edge start and end are the same vertex, whose node must count once: three own
    // nodes make 5 on an open edge and 4 on a closed one.
    if (end != nullptr && end != start && end->queryNode() != nullptr)
        ++n;
    return n;
}

// 2 when the edge carries mid-side nodes its node list leaves out, else 1.
int orderValue(IMeshEdge* edge)
{
    // A quadratic edge of two elements has one inner corner, two mid-side nodes and two ends, so 5
    // in full against 3 listed gives 2. Its linear counterpart has 3 against 3 and gives 1.
    return static_cast<int>(orderedNodes(edge).size()) < fullNodeCount(edge) ? 2 : 1;
}

// The point of the edge's geometry at parameter t (the edge itself answers
// without a geometry edge).
void pointAtParameter(IMeshEdge* edge, double t, double* xyz)
{
    IEdge* geometry = edge->queryGeomEdge();
    if (geometry == nullptr) {
        edge->queryPointAtParameter(t, xyz);
        return;
    }
    double* tangents = nullptr;
    // Tangents are optional here: when they cannot be had, the interpolation is called with null
    // instead.
    if (geometry->queryFacetTangents(&tangents) != 0)
        tangents = nullptr;
    geometry->queryInterpolatedPoint(t, tangents, xyz, 0.99995, nullptr, false, false);
}

// A node on the edge at parameter t, placed on its geometry.
INode* createNodeAtParameter(IMeshEdge* edge, double t)
{
    double xyz[3] = {0.0, 0.0, 0.0};
    pointAtParameter(edge, t, xyz);
    INode* node = edge->createNodeOnEdge(xyz);
    // The parameter is known exactly here, so storing it saves a projection and gives later sorts
    // their key.
    if (node != nullptr)
        node->setThirdSize(t);
    return node;
}

// Without create this is a pure lookup that may answer null; with it a missing node is made on the
// vertex. A null vertex gives null either way.
INode* vertexNode(IMeshVertex* vertex, bool create)
{
    if (vertex == nullptr)
        return nullptr;
    INode* node = vertex->queryNode();
    return node != nullptr || !create ? node : vertex->createNode(nullptr);
}

// Works as vertexNode does, but on the vertex's second node, the clone used where a periodic face
// meets itself.
INode* vertexClone(IMeshVertex* vertex, bool create)
{
    if (vertex == nullptr)
        return nullptr;
    INode* node = vertex->queryCloneNode();
    return node != nullptr || !create ? node : vertex->createCloneNode();
}

}  // namespace

// Searches the record from the target side, where the first pair naming the edge decides. No
// record, no matching pair or an unregistered master all end in the thrown 271, so a returned
// pointer is not null. The target edge itself must not be null.
IMeshEdge* qorSurfaceDependencyMesher::queryMasterEdge(IMeshEdge* targetEdge, bool* reversed) const
{
    const QOR_TzFaceDependency* record = currentRecord();
    const int targetId = targetEdge->queryAppId();
    IMeshEdge* master = nullptr;
    if (record != nullptr && record->piMasterEdgeIds != nullptr && record->piTargetEdgeIds != nullptr) {
        for (int i = 0; i < record->iNumEdgePairs; ++i) {
            if (record->piTargetEdgeIds[i] != targetId)
                continue;
            if (CAppWorkSpace::hasInstance())
                master = CAppWorkSpace::getInstance()->findMeshEdge(record->piMasterEdgeIds[i]);
            if (reversed != nullptr)
                *reversed = record->piMasterEdgeSenses != nullptr && record->piTargetEdgeSenses != nullptr &&
                            record->piMasterEdgeSenses[i] != record->piTargetEdgeSenses[i];
            break;
        }
    }
    if (master == nullptr) {
        REPORT_FATAL_ERROR("qorSurfaceDependencyMesher::queryMasterEdge", kUnpaired, targetId, 3);
        throw kUnpaired;
    }
    return master;
}

// Walks the target face's edges, finds the master of each and hands the pair to one of two steps:
// copying for an edge without loaded nodes, pairing for one that has them. The first non-zero code
// ends the walk, and edges done before it keep their nodes and pairs.
int qorSurfaceDependencyMesher::discretizeTargetBoundary()
{
    int result = 0;
    try {
        IMeshFace* target = queryTargetFace();
        const QOR_TzFaceDependency* record = currentRecord();
        if (target == nullptr || record == nullptr)
            return 1;
        std::vector<IMeshEdge*> edges;
        target->getEdgeVector(edges);
        for (IMeshEdge* edge : edges) {
            if (edge == nullptr)
                continue;
            bool reversed = false;
            IMeshEdge* master = queryMasterEdge(edge, &reversed);
            // At a seam the record's master may be the wrong side of the pair, so its slave is
            // taken when the target edge is the slave, or, with reversed orientation, when the
            // target edge is the one that has a slave.
            if (edge->hasMasterEdge() && !record->bReverseOrientation && master->querySlaveEdge() != nullptr)
                master = master->querySlaveEdge();
            if (edge->hasSlaveEdge() && record->bReverseOrientation && master->querySlaveEdge() != nullptr)
                master = master->querySlaveEdge();
            // A master edge that shares the nodes of another edge is passed over, and nothing is
            // copied or paired for its target edge here.
            if (master->isNodeSharingSlave())
                continue;
            // Copying sets this flag on the edge, so a later pass over the same edge pairs its
            // existing nodes instead of creating them again.
            result = edge->isFrozenDataLoaded() ? mapFrozenEdgeNodes(master, edge, reversed)
                                                : copyEdgeDiscretizationFromMaster(master, edge, reversed);
            if (result != 0)
                throw result;
        }
        // Checked after the loop because the test concerns whole loops, which are complete once
        // each edge has its nodes.
        if (CUtilMeshFace::checkLoopsSelfIntersection(target, 1))
            throw kLoopsCross;
    } catch (int code) {
        return code;
    } catch (const TYX::CaeQor::Error&) {
        // Caught ahead of the standard handlers so that this error reaches the caller instead of
        // being reduced to code 1.
        throw;
    } catch (const std::logic_error& error) {
        qorLogPrintf(" qorSurfaceDependencyMesher::discretizeTargetBoundary: Logic error - %s\n", error.what());
        return 1;
    } catch (const std::exception& error) {
        qorLogPrintf(" qorSurfaceDependencyMesher::discretizeTargetBoundary: Exception thrown - %s\n", error.what());
        return 1;
    }
    return result;
}

int qorSurfaceDependencyMesher::copyEdgeDiscretizationFromMaster(IMeshEdge* master, IMeshEdge* target, bool reversed)
{
    try {
        // Both edges are replaced by the edge that owns the nodes, so that pairs are made on the
        // owner and not on the edge borrowing them.
        if (master->isNodeSharingSlave() && master->queryMasterEdge() != nullptr)
            master = master->queryMasterEdge();
        if (target->isNodeSharingSlave() && target->queryMasterEdge() != nullptr)
            target = target->queryMasterEdge();
        const QOR_TzFaceDependency* record = currentRecord();
        const bool reverseOrientation = record != nullptr && record->bReverseOrientation;
        // With a sense of -1 the target's end vertices are asked for in the opposite order, so
        // that the master's start meets the matching end of a target running the other way.
        const int sense = reversed ? -1 : 1;

        // End nodes, with the seam clones of periodic faces.
        IMeshVertex* const ends[2][2] = {{master->queryStartVertex(), target->queryFirstVertex(sense)},
                                         {master->queryEndVertex(), target->queryLastVertex(sense)}};
        for (const auto& [from, to] : ends) {
            INode* n = vertexNode(from, false);
            INode* v = vertexClone(from, false);
            // A target node or clone is created just where the master vertex has its counterpart,
            // so the target gets no end node without a partner.
            INode* t = n != nullptr ? vertexNode(to, true) : nullptr;
            INode* w = v != nullptr ? vertexClone(to, true) : nullptr;
            if (v != nullptr && w != nullptr) {
                // Reversed orientation crosses the seam sides: the master's clone goes with the
                // target's plain node and the plain node with the clone. Otherwise like is paired
                // with like.
                if (reverseOrientation) {
                    addNodePair(v, t);
                    addNodePair(n, w);
                } else {
                    addNodePair(v, w);
                    addNodePair(n, t);
                }
            } else {
                addNodePair(n, t);
            }
        }

        std::vector<INode*> interior;
        if (m_bSkipMidNodes) {
            // This list holds corner nodes with both ends included. The ends were paired above, so
            // they are cut off, and a list shorter than two has no interior.
            interior = orderedNodes(master);
            if (interior.size() >= 2)
                interior = std::vector<INode*>(interior.begin() + 1, interior.end() - 1);
            else
                interior.clear();
        } else {
            interior = ownNodesByParameter(master);
        }
        const size_t count = interior.size();
        for (size_t i = 0; i < count; ++i) {
            // Going backwards for a reversed edge creates the target nodes in rising order of
            // their own parameter: master nodes at 0.25, 0.5 and 0.8 give target nodes at 0.2, 0.5
            // and 0.75.
            INode* g = interior[reversed ? count - 1 - i : i];
            if (g == nullptr)
                continue;
            const double t = parameterOn(master, g);
            const double x = reversed ? 1.0 - t : t;
            addNodePair(g, createNodeAtParameter(target, x));
        }
        target->sortNodes();
        target->setFrozenDataLoaded(true);

        // A seam slave's own nodes are the clones of its master edge's.
        if (target->isNodeCopySlave() && target->queryMasterEdge() != nullptr) {
            std::vector<INode*> own = ownNodesByParameter(target);
            std::vector<INode*> theirs = ownNodesByParameter(target->queryMasterEdge());
            // The nodes are linked by rank along the two edges; if one edge has more nodes, the
            // surplus stays unlinked.
            for (size_t j = 0; j < std::min(own.size(), theirs.size()); ++j)
                own[j]->setMasterScarNode(theirs[j]);
        }
        // Comes last because it works from the node map, which must already hold the end and
        // interior pairs of this edge.
        CUtilMeshEdge::copyEdgeMeshThroughNodeMap(master, target, m_zMasterToTargetNodeMap);
    } catch (int code) {
        return code;
    } catch (const TYX::CaeQor::Error&) {
        throw;
    } catch (...) {
    }
    return 0;
}

int qorSurfaceDependencyMesher::mapFrozenEdgeNodes(IMeshEdge* master, IMeshEdge* target, bool reversed)
{
    try {
        const int aM = fullNodeCount(master);
        const int aE = fullNodeCount(target);
        const int qM = orderValue(master);
        const int qE = orderValue(target);
        master->queryElementOrder();
        target->queryElementOrder();

        // Counts are compared just for equal element orders; a linear and a quadratic edge differ
        // by their mid-side nodes and are reconciled further down.
        if (qM == qE && aM != aE) {
            const std::string text = " Source edge ID : " + std::to_string(master->queryAppId()) +
                                     " Target Edge ID : " + std::to_string(target->queryAppId()) +
                                     " number node mismatch - Element Order = " + std::to_string(qM) + "\n";
            if (target->isFrozen()) {
                REPORT_FATAL_ERROR("qorSurfaceDependencyMesher::mapFrozenEdgeNodes", kUnpaired, target->queryAppId(),
                                   3);
                // A frozen target may not be meshed again, so the mismatch is final. This drops
                // the pairs of all edges, not just this one, and the logic error is turned into
                // 271 below.
                clearNodeMaps();
                throw std::logic_error(text);
            }
            if (target->deleteNodes(true) == 0) {
                // The old nodes are gone, so the flag is cleared and the edge is treated like an
                // unmeshed one; copying sets the flag again.
                target->setFrozenDataLoaded(false);
                return copyEdgeDiscretizationFromMaster(master, target, reversed);
            }
            REPORT_FATAL_ERROR("qorSurfaceDependencyMesher::mapFrozenEdgeNodes", kUnpaired, target->queryAppId(), 3);
            throw std::logic_error(text);
        }
        if (m_bSkipMidNodes)
            return 0;

        const int sense = reversed ? -1 : 1;
        // End nodes are just looked up here, and a pair with a missing node is ignored by
        // addNodePair.
        addNodePair(vertexNode(master->queryStartVertex(), false), vertexNode(target->queryFirstVertex(sense), false));
        addNodePair(vertexNode(master->queryEndVertex(), false), vertexNode(target->queryLastVertex(sense), false));

        // Both lists rise with the parameter, which is what allows the nodes to be paired by index
        // at the end.
        std::vector<INode*> from = ownNodesByParameter(master);
        std::vector<INode*> to = ownNodesByParameter(target);
        const size_t n = from.size();
        if (qM == 1 && qE == 2) {
            // A linear master has no partners for the target's mid-side nodes. With 3 own nodes on
            // the master and 7 on the target, 4 of them mid-side, the remaining 3 match.
            to.erase(std::remove_if(to.begin(), to.end(), [](const INode* node) { return node->isMidnode(); }),
                     to.end());
            if (to.size() != n) {
                REPORT_FATAL_ERROR("qorSurfaceDependencyMesher::mapFrozenEdgeNodes", kUnpaired, target->queryAppId(),
                                   3);
                throw kUnpaired;
            }
        } else if (qM == 2 && qE == 1) {
            // A quadratic master needs mid-side partners, so a node is added halfway between
            // neighbours, ends included. One target node at 0.4 gives 0, 0.4, 1 and new nodes at
            // 0.2 and 0.7, which makes 3 own nodes.
            std::vector<double> parameters{0.0};
            for (INode* node : to)
                parameters.push_back(node->queryThirdSize());
            parameters.push_back(1.0);
            for (size_t j = 1; j < parameters.size(); ++j)
                if (INode* mid = createNodeAtParameter(target, 0.5 * (parameters[j - 1] + parameters[j])))
                    to.push_back(mid);
            // The new nodes were appended at the end, so the list must be ordered again before it
            // is paired by index.
            std::stable_sort(to.begin(), to.end(),
                             [](const INode* a, const INode* b) { return a->queryThirdSize() < b->queryThirdSize(); });
            target->sortNodes();
            if (to.size() != n) {
                REPORT_FATAL_ERROR("qorSurfaceDependencyMesher::mapFrozenEdgeNodes", kUnpaired, target->queryAppId(),
                                   3);
                throw kUnpaired;
            }
        } else if (to.size() != n) {
            // Equal full counts do not ensure equal own counts: 3 own nodes with two end nodes and
            // 4 with one both make 5.
            throw kBadInput;
        }
        for (size_t i = 0; i < n; ++i)
            addNodePair(from[i], to[reversed ? n - 1 - i : i]);
        CUtilMeshEdge::copyEdgeMeshThroughNodeMap(master, target, m_zMasterToTargetNodeMap);
    } catch (int code) {
        return code;
    } catch (const TYX::CaeQor::Error&) {
        throw;
    } catch (const std::logic_error& error) {
        // The count mismatches raised above as logic errors end here, so their text with both edge
        // ids reaches the log before 271 is returned.
        qorLogPrintf(" qorSurfaceDependencyMesher::mapFrozenEdgeNodes : Logic error - %s\n", error.what());
        return kUnpaired;
    } catch (const std::exception& error) {
        qorLogPrintf(" qorSurfaceDependencyMesher::mapFrozenEdgeNodes: Exception thrown - %s\n", error.what());
        return kUnpaired;
    }
    return 0;
}
