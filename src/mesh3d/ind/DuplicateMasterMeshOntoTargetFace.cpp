// Duplicating the master mesh onto the target face node for node: boundary
// nodes copied or paired edge by edge, interior nodes created at the master
// positions, every master element recreated on the target.  No triangle map,
// no barycentric transfer, no coordinate-system transformation.
#include <algorithm>
#include <cmath>
#include <array>
#include <new>
#include <stdexcept>
#include <vector>

#include "AElement.h"
#include "CAppWorkSpace.h"
#include "ERROR_assertion.h"
#include "IElement.h"
#include "IElementEdge.h"
#include "IMeshGeometry.h"
#include "ISpaceStrategy.h"
#include "ITriangleMap.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "IMeshVertex.h"
#include "INode.h"
#include "qorErrorReport.h"
#include "qorReportChannels.h"
#include "qorSurfaceDependencyMesher.h"
#include "qor_error.h"

namespace {

// This name heads the assertion reports of this code, together with the line number passed to
// check.
constexpr const char* kSourceFile = "mesh3d/ind/qorSurfaceDependencyMesher";
// 271 stands for a frozen face, a target edge without a partner or a master corner without a
// target node. 111 stands for an unmeshed master or unequal node counts on two edges, and 28 for
// failed memory allocation.
constexpr int kUnpaired = 271;
constexpr int kBadInput = 111;
constexpr int kMemory = 28;

// With checking level 0 a false condition passes silently. Callers therefore cannot rely on it to
// stop them and need their own handling where going on would be wrong.
void check(bool ok, int line, const char* text)
{
    if (MACH__checking_level.value() != 0 && !ok)
        ERROR_assertion_failed(kSourceFile, line, text);
}

// The node's parameter along the edge (kept as its third size); a node
// without one (outside [0, 1], as after a request is over) is given the
// parameter of its projection onto the edge.
double parameterOn(IMeshEdge* edge, INode* node)
{
    const double t = node->queryThirdSize();
    if (t >= 0.0 && t <= 1.0)
        return t;
    double closest[3] = {0.0, 0.0, 0.0};
    double projected = 0.0;
    double distance = 0.0;
    edge->projectPointOnEdge(node->queryCoordinates().data(), closest, &projected, &distance, true);
    // A non-finite projection is replaced by 0 first, because clamping would let a NaN through. A
    // value slightly past the end, such as 1.02, becomes 1. The result is stored on the node, so
    // the next call returns it without projecting.
    projected = std::clamp(std::isfinite(projected) ? projected : 0.0, 0.0, 1.0);
    node->setThirdSize(projected);
    return projected;
}

// The edge's own nodes ordered by their parameter along it.
std::vector<INode*> ownNodesByParameter(IMeshEdge* edge)
{
    std::vector<INode*> nodes;
    edge->queryOwnNodes(nodes);
    nodes.erase(std::remove(nodes.begin(), nodes.end(), nullptr), nodes.end());
    // The comparison below reads the stored parameter directly, so each node needs a valid one
    // before sorting. Nodes with equal parameters keep the edge's own order.
    for (INode* node : nodes)
        parameterOn(edge, node);
    std::stable_sort(nodes.begin(), nodes.end(),
                     [](const INode* a, const INode* b) { return a->queryThirdSize() < b->queryThirdSize(); });
    return nodes;
}

// Callers pass false for master vertices and true for target ones, so a missing node is created on
// the target side but not on the master. A null vertex gives null.
INode* vertexNode(IMeshVertex* vertex, bool create)
{
    if (vertex == nullptr)
        return nullptr;
    INode* node = vertex->queryNode();
    return node != nullptr || !create ? node : vertex->createNode(nullptr);
}

// The node must not be null. ClearMasterSlaveEdges deletes a clone node only when this holds, as
// elements or element edges would otherwise keep a pointer to it.
bool isUnused(const INode* node)
{
    return node->queryNumElementEdges() == 0 && node->queryNumElements() == 0;
}

}  // namespace

// Runs the steps in order and stops at the first code other than 0. A missing face (1) and an
// unmeshed master (111) are answered without a report. A frozen face is reported against the
// master here and again against the target at the end.
int qorSurfaceDependencyMesher::DuplicateMasterMeshOntoTargetFace()
{
    IMeshFace* master = queryMasterFace();
    IMeshFace* target = queryTargetFace();
    if (master == nullptr || target == nullptr)
        return 1;
    if (!master->isMeshed())
        return kBadInput;
    int result = 0;
    if (master->isFrozen() || target->isFrozen()) {
        REPORT_FATAL_ERROR("qorSurfaceDependencyMesher::DuplicateMasterMeshOntoTargetFace", kUnpaired,
                           master->queryAppId(), 1);
        result = kUnpaired;
    } else {
        ClearMasterSlaveEdges();
        // The order matters: the first two steps register node pairs through addNodePair, and the
        // element step looks up its corners among them. Creating the elements earlier would fail
        // with 271 at the first corner.
        int (qorSurfaceDependencyMesher::*const steps[])() = {
            &qorSurfaceDependencyMesher::CreateNodeMapOntoTargetBoundary,
            &qorSurfaceDependencyMesher::CopyInteriorNodesOntoTarget,
            &qorSurfaceDependencyMesher::MapMasterElementsOntoTarget,
            &qorSurfaceDependencyMesher::markShortEdgesAtNodelessVertices};
        for (auto step : steps)
            if ((result = (this->*step)()) != 0)
                break;
    }
    if (result != 0)
        REPORT_FATAL_ERROR("qorSurfaceDependencyMesher::DuplicateMasterMeshOntoTargetFace", result,
                           target->queryAppId(), 1);
    return result;
}

// Works on the master face, on those of its edges that have a master edge themselves. Their nodes
// are deleted, then unused clone nodes at their end vertices. It answers 0 in all cases.
int qorSurfaceDependencyMesher::ClearMasterSlaveEdges()
{
    IMeshFace* master = queryMasterFace();
    if (master == nullptr)
        return 0;
    std::vector<IMeshEdge*> edges;
    master->getEdgeVector(edges);
    for (IMeshEdge* edge : edges) {
        if (edge == nullptr || !edge->hasMasterEdge())
            continue;
        const int deleted = edge->deleteNodes(true);
        check(deleted == 0, __LINE__, "0 == iRetDelNodes");
        for (IMeshVertex* vertex : {edge->queryStartVertex(), edge->queryEndVertex()}) {
            // The vertex has to let go of the clone before it is deleted, or it would be left
            // pointing at freed memory. When releaseNode answers other than 0 the node is kept.
            INode* clone = vertex != nullptr ? vertex->queryCloneNode() : nullptr;
            if (clone != nullptr && isUnused(clone) && vertex->releaseNode(clone) == 0)
                delete clone;
        }
    }
    return 0;
}

// Finds the partner of each target edge in the dependency record and lets one of the two edge
// methods pair their nodes. Target edges that are node-copy slaves are skipped. The first edge
// without a partner, or with a failing copy, ends the step, and pairs made before it remain.
int qorSurfaceDependencyMesher::CreateNodeMapOntoTargetBoundary()
{
    IMeshFace* master = queryMasterFace();
    IMeshFace* target = queryTargetFace();
    const QOR_TzFaceDependency* record = currentRecord();
    if (master == nullptr || target == nullptr || record == nullptr)
        return 1;
    std::vector<IMeshEdge*> edges;
    target->getEdgeVector(edges);
    for (IMeshEdge* edge : edges) {
        if (edge == nullptr || edge->isNodeCopySlave())
            continue;
        IMeshEdge* from = nullptr;
        bool reversed = false;
        if (record->piMasterEdgeIds != nullptr && record->piTargetEdgeIds != nullptr) {
            // The first record entry with the target edge's id decides, even when its master edge
            // cannot be found; later entries for the same id are not tried.
            for (int i = 0; i < record->iNumEdgePairs; ++i) {
                if (record->piTargetEdgeIds[i] != edge->queryAppId())
                    continue;
                if (CAppWorkSpace::hasInstance())
                    from = CAppWorkSpace::getInstance()->findMeshEdge(record->piMasterEdgeIds[i]);
                // Opposite senses, such as 1 and -1, mean reversed. When either sense array is
                // missing, both edges count as running the same way.
                reversed = record->piMasterEdgeSenses != nullptr && record->piTargetEdgeSenses != nullptr &&
                           record->piMasterEdgeSenses[i] != record->piTargetEdgeSenses[i];
                break;
            }
        }
        if (from == nullptr) {
            qorLogPrintf(" Target Edge : %d failed to find a matched edge. Master/Slave dependent Faces ID : (%d,%d)  \n",
                         edge->queryAppId(), master->queryAppId(), target->queryAppId());
            return kUnpaired;
        }
        // The assertion is a report only: the slave edge is then replaced by its own master, when
        // it has one, and the pairing goes on from there.
        if (from->isNodeCopySlave()) {
            check(false, __LINE__,
                  "!\"CreateNodeMapOntoTargetBoundary - A Target edge matched with a Seam Slave edge - This should "
                  "never happen!\"");
            if (from->queryMasterEdge() != nullptr)
                from = from->queryMasterEdge();
        }
        // A target edge that already carries nodes gets them paired with the master's; otherwise
        // new nodes are created. The copy sets this same flag when it is done, so a second request
        // for the edge takes the pairing branch.
        const int code = edge->isFrozenDataLoaded() ? MapFrozenEdgeNodesToTarget(from, edge, reversed)
                                                    : CopyEdgeDiscretizationToTarget(from, edge, reversed);
        if (code != 0)
            return code;
    }
    return 0;
}

// Pairs the end nodes first, then creates one target node for each inner node of the master and
// pairs it. An integer thrown inside becomes the return code and standard exceptions become 1.
int qorSurfaceDependencyMesher::CopyEdgeDiscretizationToTarget(IMeshEdge* master, IMeshEdge* target, bool reversed)
{
    try {
        // The throw stops the copy even when checking is switched off. It is caught further down
        // in this method, logged and answered as 1.
        if (!master->isFrozenDataLoaded()) {
            check(false, __LINE__, "pSourceEdge->isMeshed()");
            throw std::logic_error(" qorSurfaceDependencyMesher::CopyEdgeDiscretizationToTarget - The source edge is not meshed");
        }
        std::vector<INode*> own = ownNodesByParameter(master);
        check(!master->isNodeCopySlave() && !target->isNodeCopySlave(), __LINE__,
              "!pSourceEdge->isSeamSlaveTopoEdge() && !pTargetEdge->isSeamSlaveTopoEdge()");
        const int sense = reversed ? -1 : 1;
        if (INode* n = vertexNode(master->queryStartVertex(), false)) {
            INode* t = vertexNode(target->queryFirstVertex(sense), true);
            if (t != nullptr) {
                addNodePair(n, t);
                t->setCoordinates(n->queryCoordinates().data());
                t->setThirdSize(0.0);
            }
        }
        // A closed edge has one vertex for both ends, which the block above has already paired.
        if (!master->isClosed()) {
            if (INode* n = vertexNode(master->queryEndVertex(), false)) {
                INode* t = vertexNode(target->queryLastVertex(sense), true);
                if (t != nullptr) {
                    addNodePair(n, t);
                    t->setCoordinates(n->queryCoordinates().data());
                    t->setThirdSize(1.0);
                }
            }
        }
        std::vector<INode*> ordered(static_cast<size_t>(std::max(master->queryNumNodes(), 0)), nullptr);
        ordered.resize(
            static_cast<size_t>(std::clamp(master->getNodes(ordered.data()), 0, static_cast<int>(ordered.size()))));
        // The first and last nodes are the end nodes paired above, so they are left out here: of 5
        // nodes 3 remain, of 2 none. A list with fewer than 2 nodes is cleared.
        if (ordered.size() >= 2)
            ordered = std::vector<INode*>(ordered.begin() + 1, ordered.end() - 1);
        else
            ordered.clear();
        const size_t count = ordered.size();
        for (size_t i = 0; i < count; ++i) {
            // With three inner nodes a reversed edge is read as 2, 1, 0, so the copies are created
            // in the target's own direction.
            INode* g = ordered[reversed ? count - 1 - i : i];
            if (g == nullptr)
                continue;
            check(!g->isMidnode(), __LINE__, "!pFromNode->isMidnode()");
            INode* copy = target->createNodeOnEdge(g->queryCoordinates().data());
            if (copy == nullptr)
                continue;
            const double t = parameterOn(master, g);
            // A master node at 0.25 lies at 0.75 on a reversed target. The parameter goes through
            // parameterOn, because a node may not have a valid one stored yet.
            copy->setThirdSize(reversed ? 1.0 - t : t);
            addNodePair(g, copy);
        }
        // Sorting comes after the loop because the copies need their parameters first. The edge is
        // marked as loaded last, so a failure on the way does not leave it looking complete.
        target->sortNodes();
        target->setFrozenDataLoaded(true);
    } catch (int code) {
        return code;
    } catch (const TYX::CaeQor::Error&) {
        throw;
    } catch (const std::logic_error& error) {
        qorLogPrintf(" qorSurfaceDependencyMesher::CopyEdgeDiscretizationToTarget : Logic error - %s\n", error.what());
        return 1;
    } catch (const std::exception& error) {
        qorLogPrintf(" qorSurfaceDependencyMesher::CopyEdgeDiscretizationToTarget :  Exception thrown - %s\n",
                     error.what());
        return 1;
    }
    return 0;
}

// Pairs two edges that both have nodes already, matching inner nodes by their order along the
// edge. Inner nodes are not created or moved; the target's end nodes take over the master's
// coordinates.
int qorSurfaceDependencyMesher::MapFrozenEdgeNodesToTarget(IMeshEdge* master, IMeshEdge* target, bool reversed)
{
    check(master->isFrozenDataLoaded() && target->isFrozenDataLoaded(), __LINE__,
          "pSourceEdge->isMeshed() && pTargetEdge->isMeshed()");
    check(!master->isNodeCopySlave() && !target->isNodeCopySlave(), __LINE__,
          "!pSourceEdge->isSeamSlaveTopoEdge() && !pTargetEdge->isSeamSlaveTopoEdge()");
    const int sense = reversed ? -1 : 1;
    IMeshVertex* const ends[2][2] = {{master->queryStartVertex(), target->queryFirstVertex(sense)},
                                     {master->queryEndVertex(), target->queryLastVertex(sense)}};
    for (const auto& [from, to] : ends) {
        if (INode* n = vertexNode(from, false)) {
            INode* t = vertexNode(to, true);
            if (t != nullptr) {
                addNodePair(n, t);
                t->setCoordinates(n->queryCoordinates().data());
            }
        }
    }
    const std::vector<INode*> from = ownNodesByParameter(master);
    const std::vector<INode*> to = ownNodesByParameter(target);
    // Pairing by order needs equal counts. The end nodes have been paired by now and stay paired
    // when this fails.
    if (from.size() != to.size()) {
        qorLogPrintf("MapFrozenEdgeNodesToTarget failure : iNumFromInternalNodes %d !=  iNumToInternalNodes %d\n Target "
                     "Edge %d (Master Edge %d) \n",
                     static_cast<int>(from.size()), static_cast<int>(to.size()), target->queryAppId(),
                     master->queryAppId());
        return kBadInput;
    }
    const size_t count = from.size();
    for (size_t i = 0; i < count; ++i) {
        // With three inner nodes on a reversed edge, master node 0 is paired with target node 2,
        // node 1 with node 1 and node 2 with node 0.
        INode* t = to[reversed ? count - 1 - i : i];
        if (from[i]->isMidnode())
            check(t->isMidnode(), __LINE__, "pToNode->isMidnode()");
        addNodePair(from[i], t);
    }
    return 0;
}

// Creates a target node at the position of each master node that is not a mid-side node, and
// registers the pair for the element step. Mid-side nodes are left to that step, which creates
// them on the element edges.
int qorSurfaceDependencyMesher::CopyInteriorNodesOntoTarget()
{
    IMeshFace* master = queryMasterFace();
    IMeshFace* target = queryTargetFace();
    if (master == nullptr || target == nullptr)
        return 1;
    try {
        std::vector<INode*> nodes(static_cast<size_t>(std::max(master->queryNumNodes(), 0)), nullptr);
        nodes.resize(static_cast<size_t>(std::max(master->getNodes(nodes.data()), 0)));
        // Each copy also gets its (u, v) on the target, as every face node
        // handed to the host has one.
        ITriangleMap* base = target->getLoadedTriangleMap();
        ISpaceStrategy* strategy = target->getSpaceStrategy();
        IMeshGeometry* geometry = dynamic_cast<IMeshGeometry*>(target);
        for (INode* g : nodes) {
            if (g == nullptr || g->isMidnode() || g->isDropMidNode())
                continue;
            const std::array<double, 3> p = g->queryCoordinates();
            INode* copy = target->createNodeAtPoint(p.data());
            // The copies made so far stay on the target; the code 10 stops the remaining steps.
            if (copy == nullptr)
                return 10;
            // Sets the master's position explicitly, so the copy has exactly these coordinates
            // whatever the creation call did with the point.
            copy->setCoordinates(p.data());
            double uv[2] = {0.0, 0.0};
            // The triangle map is tried first and the space strategy serves as a fallback. When
            // neither gives a position the copy is still kept and paired, without a parametric
            // location being set here.
            bool placed = base != nullptr && base->ProjectPointTo2D(p.data(), uv, 0) == 0;
            if (!placed && strategy != nullptr)
                placed = strategy->mapToPlane(p[0], p[1], p[2], &uv[0], &uv[1]) == 0;
            if (placed && geometry != nullptr)
                copy->setParametricLocation(geometry, uv);
            addNodePair(g, copy);
        }
    } catch (int code) {
        return code;
    } catch (const TYX::CaeQor::Error&) {
        throw;
    } catch (const std::bad_alloc&) {
        return kMemory;
    } catch (...) {
        // Nodes are half copied: a failure, not a success.
        return 1;
    }
    return 0;
}

// Recreates the master's elements from the target nodes paired earlier. A missing corner is a
// failure with 271, while a missing mid-side node is created on the spot. Elements made before a
// failure stay on the target.
int qorSurfaceDependencyMesher::MapMasterElementsOntoTarget()
{
    IMeshFace* master = queryMasterFace();
    IMeshFace* target = queryTargetFace();
    const QOR_TzFaceDependency* record = currentRecord();
    if (master == nullptr || target == nullptr || record == nullptr)
        return 1;
    try {
        // Has to run before the element node lists are read, as the loop tells linear from
        // quadratic elements by the length of those lists.
        completeMasterElementMidNodes();
        const bool reverse = record->bReverseOrientation;
        std::vector<IElement*> elements;
        master->getElementVector(elements);
        std::vector<INode*> nodes;
        std::vector<INode*> from;
        for (IElement* element : elements) {
            if (element == nullptr)
                continue;
            const ElementNodeList& list = element->queryNodeVector();
            const int k = static_cast<int>(list.size());
            // Triangles and quadrilaterals with or without mid-side nodes are taken; an element
            // with another node count, such as 5, is passed over without a report.
            if (k != 3 && k != 4 && k != 6 && k != 8)
                continue;
            // Position 1 keeps its master node; reversed, position j takes
            // master node k + 2 - j (one-based).
            from.assign(static_cast<size_t>(k), nullptr);
            nodes.assign(static_cast<size_t>(k), nullptr);
            for (int j = 0; j < k; ++j) {
                // Reversed, a four-node list A, B, C, D is read at 0, 3, 2, 1 and becomes A, D, C,
                // B. A six-node list is read at 0, 5, 4, 3, 2, 1, which keeps corners at even
                // positions and mid-side nodes at odd ones.
                from[static_cast<size_t>(j)] = list[static_cast<size_t>(reverse && j > 0 ? k - j : j)];
                nodes[static_cast<size_t>(j)] = getTargetNode(from[static_cast<size_t>(j)]);
            }
            const bool quadratic = k == 6 || k == 8;
            for (int j = 0; j < k; ++j) {
                const bool corner = !quadratic || j % 2 == 0;
                if (nodes[static_cast<size_t>(j)] != nullptr || !corner)
                    continue;
                qorLogPrintf(" MapMasterElementsOntoTarget : Master Node IDs %d  did not find a target node \n",
                             from[static_cast<size_t>(j)]->queryLabel());
                REPORT_FATAL_ERROR("qorSurfaceDependencyMesher::MapMasterElementsOntoTarget", kUnpaired,
                                   master->queryAppId(), 1);
                return kUnpaired;
            }
            if (!quadratic) {
                if (k == 3)
                    target->addTria(nodes.data(), true);
                else
                    target->addQuad(nodes.data(), true);
                continue;
            }
            const int n = k / 2;
            INode* cornerNodes[4] = {nullptr, nullptr, nullptr, nullptr};
            INode* midNodes[4] = {nullptr, nullptr, nullptr, nullptr};
            INode* masterMids[4] = {nullptr, nullptr, nullptr, nullptr};
            for (int i = 0; i < n; ++i) {
                cornerNodes[i] = nodes[static_cast<size_t>(2 * i)];
                midNodes[i] = nodes[static_cast<size_t>(2 * i + 1)];
                masterMids[i] = from[static_cast<size_t>(2 * i + 1)];
            }
            // Reversed, the list (A, m_DA, D, m_CD, ...) holds each mid-side
            // node after the corner it follows in the new order.
            IElement* made = n == 3 ? target->addTria(cornerNodes, true) : target->addQuad(cornerNodes, true);
            if (made == nullptr)
                continue;
            for (int i = 0; i < n; ++i) {
                // Side i runs from corner i to the next one, and the modulo closes the ring: for a
                // triangle side 2 joins corner 2 to corner 0.
                IElementEdge* edge = getElementEdgeBetweenNodes(cornerNodes[i], cornerNodes[(i + 1) % n]);
                if (edge == nullptr)
                    continue;
                // A new mid-side node is moved to the master's position and registered, so that
                // the neighbouring element finds it by lookup. A node that was found is set only
                // when the edge has fewer than three nodes, which keeps a mid-side node already
                // placed by the neighbour.
                if (midNodes[i] == nullptr) {
                    INode* created = edge->createMidNodeOnSharedGeometry(0, true);
                    if (created != nullptr && masterMids[i] != nullptr) {
                        created->setCoordinates(masterMids[i]->queryCoordinates().data());
                        addNodePair(masterMids[i], created);
                    }
                } else if (edge->queryNumNodes() < 3) {
                    edge->setMidNode(midNodes[i]);
                }
            }
            // Comes after the loop over the sides, because it builds on the mid-side nodes set on
            // the element's edges there.
            made->raiseOrderFromMidNodes();
        }
        // Reached when the whole list has been processed, so a step that fails on the way leaves
        // the target's mesh state as it was.
        target->setMeshState(0);
    } catch (int code) {
        return code;
    } catch (const TYX::CaeQor::Error&) {
        throw;
    } catch (const std::bad_alloc&) {
        return kMemory;
    } catch (...) {
        return 1;
    }
    return 0;
}
