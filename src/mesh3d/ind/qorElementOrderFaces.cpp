// The edge and face passes of the element-order object: beams of
// second-order mesh edges and shells of second-order mesh faces get their
// mid-side nodes.  Element edges on a face's boundary edges take their
// mid-nodes on those edges (through a map from node pairs to mesh edges), so
// that neighbouring faces and the edge meshes share them.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <new>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "CFemFactory.h"
#include "CFeWorkSpace.h"
#include "CHshTbl.h"
#include "CUtilMeshFace.h"
#include "IElement.h"
#include "ERROR_assertion.h"
#include "IElementEdge.h"
#include "IMeshGeometry.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "INode.h"
#include "TimerFactory.h"
#include "qorBoundaryLayerMesher.h"
#include "qorDebugWrappers.h"
#include "qorElementOrder.h"
#include "qorMeshFaceAdjacency.h"
#include "qorMeshToolFactory.h"
#include "qorNodeLocation.h"
#include "qorOptionCache.h"
#include "qorProgressMonitor.h"
#include "qorReportChannels.h"
#include "qorRunState.h"
#include "qorVolumeMesherOptions.h"
#include "qor_error.h"

namespace {

// A face's midnode tolerance has to exceed this value before it is passed to the run state; zero
// and tiny values count as not set.
constexpr double kToleranceFloor = 1.1920928955078125e-7;
constexpr const char* kStartText = "Doing Mid Node Generation on Skin...\n";
constexpr const char* kSuccessText = "Sucessfully generated Mid Nodes on Skin(Mid Nodes generated=%d)\n";
constexpr const char* kFailureText = "Failed to generate all Mid Nodes (Mid Nodes generated=%d)\n";

// Both passes share this record. The timer is started when the first mesh edge or face is actually
// worked on, and stopped either in sendClosingMessage or in the handler that rethrows a library
// error.
qorTimerRecord* g_pzMidNodeTimer = nullptr;

// Item of the boundary edge map: the two end nodes of a segment of a mesh
// edge and the edge.
struct BoundarySegment {
    // The two nodes come first because they form the key of the boundary table, which is built
    // with a key length of two; the edge is what a lookup by node pair yields. Reordering the
    // fields would break the lookup.
    INode* first;
    INode* second;
    IMeshEdge* edge;
};

// The progress monitor of the run (made on first use).
qorProgressMonitor* progressMonitor()
{
    // A missing factory yields null, so callers test the result and run on without progress
    // reports.
    qorMeshToolFactory* factory = qorMeshToolFactory::getInstance();
    return factory != nullptr ? factory->getProgressMonitor() : nullptr;
}

void reportProgress(double percent)
{
    if (qorProgressMonitor* monitor = progressMonitor())
        monitor->reportMidnodeGeneration(percent);
}

// The node a boundary node stands for: its partner of a scar pair, as the
// mesh edge itself resolves its end nodes.
INode* representedNode(INode* node)
{
    // Null passes through, and a node without a master scar node stands for itself, so the result
    // is null only for null input.
    if (node == nullptr)
        return nullptr;
    INode* master = node->queryMasterScarNode();
    return master != nullptr ? master : node;
}

// Maps the consecutive node pairs of a mesh edge to the edge.
void mapEdgeSegments(CHshTblVar& map, IMeshEdge* edge, std::vector<INode*>& nodes)
{
    // A chain of four nodes gives three items: (n0, n1), (n1, n2) and (n2, n3), all pointing to
    // the same edge. An edge with fewer than two nodes has no segment and adds nothing.
    const int n = edge->queryNumNodes();
    if (n < 2)
        return;
    nodes.resize(static_cast<size_t>(n));
    // The count returned by the edge is capped at the buffer size, so the loop below cannot read
    // past the vector.
    const int got = std::min(edge->getNodes(nodes.data()), n);
    if (got < 2)
        return;
    // Only the two ends are swapped for the nodes they represent; this must happen before the
    // pairs are stored, since the node pointers themselves are the key.
    nodes[0] = representedNode(nodes[0]);
    nodes[got - 1] = representedNode(nodes[got - 1]);
    for (int k = 0; k + 1 < got; ++k) {
        const BoundarySegment item = {nodes[k], nodes[k + 1], edge};
        // The thrown int is not a library error, so the passes catch it in their general handler
        // and return 1 instead of passing it on.
        if (map.insertItem(&item, sizeof(item)) == -1)
            throw static_cast<int>(QOR_GENERAL_NOT_ENOUGH_MEMORY);
    }
}

bool isProcessed(CHshTblVar& processed, const void* pointer)
{
    // The address serves as the key, so two pointers match only when they name the same object.
    // Lookup and insertion must build the key in the same way.
    const uint64_t key[1] = {reinterpret_cast<uint64_t>(pointer)};
    return processed.findItem(key) != nullptr;
}

void markProcessed(CHshTblVar& processed, const void* pointer)
{
    const uint64_t key[1] = {reinterpret_cast<uint64_t>(pointer)};
    if (processed.insertItem(key, sizeof(key)) == -1)
        throw static_cast<int>(QOR_GENERAL_NOT_ENOUGH_MEMORY);
}

// Curving is asked for by the host and may run: no layer meshing holds the
// volumes and the host does not own the patches.
bool curvingAllowed(bool curvingOption)
{
    // Host patch mode is tested before the boundary layer mesher is touched, and hasInstance is
    // asked before getInstance, so the mesher is queried only if one exists.
    if (!curvingOption || qorRunState::isHostPatchMode())
        return false;
    return !(qorBoundaryLayerMesher::hasInstance() && qorBoundaryLayerMesher::getInstance()->queryGlobalBoundaryLayer());
}

void sendClosingMessage(bool failed, int generated)
{
    // Callers come here only after the timer was started. Both texts take exactly one integer, so
    // either can serve as the format; the result goes to the progress output and to the log.
    qorDebugTimerStop(g_pzMidNodeTimer);
    char text[256];
    std::snprintf(text, sizeof(text), failed ? kFailureText : kSuccessText, generated);
    qorDebugWriteProgressText(text);
    qorLogWrite(1, text);
}

}  // namespace

// Returns 0 on success or when there is nothing to do and 1 on failure, while library errors are
// rethrown. Each second-order edge goes through createElementMidNodes with a boundary map holding
// only its own segments, so the new nodes are placed on that edge.
int qorElementOrder::modifyEdgeElementOrder(int count, IMeshEdge** edges)
{
    if (edges == nullptr || count <= 0)
        return 0;
    if (qorProgressMonitor* monitor = progressMonitor())
        monitor->setBasePercent(0.0);
    reportProgress(0.0);
    ensureSavedPositionMaps();
    CHshTblVar boundary(1000, 2);
    CHshTblVar processed(static_cast<uint64_t>(count), 1);
    std::vector<INode*> nodes;
    std::vector<IElement*> elements;
    bool started = false;
    bool failed = false;
    int generated = 0;
    try {
        for (int i = 0; i < count && !failed; ++i) {
            IMeshEdge* edge = edges[i];
            // First-order edges need no mid-nodes, and an edge listed twice is handled once, so
            // its nodes are not counted again.
            if (edge == nullptr || edge->queryElementOrder() <= 1 || isProcessed(processed, edge))
                continue;
            markProcessed(processed, edge);
            boundary.clear();
            mapEdgeSegments(boundary, edge, nodes);
            std::vector<INode*> chain;
            edge->queryNodeChain(chain);
            // The chain length before the work is the base for the count: if the chain grows from
            // 5 to 9 nodes, 4 are added to the total.
            const int before = static_cast<int>(chain.size());
            // The start text and timer wait for the first edge that passes the checks, so a call
            // in which all edges are skipped writes no messages at all.
            if (!started) {
                started = true;
                qorDebugWriteProgressText(kStartText);
                qorDebugTimerStart(&g_pzMidNodeTimer, "Mid Node Generation");
            }
            const int numElements = edge->queryNumElements();
            if (numElements <= 0)
                continue;
            elements.assign(static_cast<size_t>(numElements), nullptr);
            const int got = std::min(edge->getElements(elements.data()), numElements);
            auto* geometry = dynamic_cast<IMeshGeometry*>(edge);
            if (geometry == nullptr) {
                failed = true;
                break;
            }
            if (createElementMidNodes(1, geometry, &boundary, got, elements.data(), edge->queryElementOrder()) != 0) {
                failed = true;
                break;
            }
            edge->queryNodeChain(chain);
            generated += static_cast<int>(chain.size()) - before;
        }
    } catch (const TYX::CaeQor::Error& error) {
        if (error.queryCode() == QOR_GENERAL_PROCESS_ABORTED)
            qorLogPrintf("qorElementOrder::modifyElementOrder( edges ) - User Abort \n");
        // The rethrow bypasses sendClosingMessage, so the timer has to be stopped here.
        if (started)
            qorDebugTimerStop(g_pzMidNodeTimer);
        throw;
    } catch (...) {
        failed = true;
    }
    reportProgress(30.0);
    if (started)
        sendClosingMessage(failed, generated);
    // Added on failure too, so nodes counted for edges finished before the failure stay in the
    // total.
    m_iNumGeneratedMidNodes += generated;
    return failed ? 1 : 0;
}

// Works in stages whose order matters: frozen faces are prepared first, then each face gets its
// settings, boundary map, mid-nodes and, where allowed, curving; straightening of invalid elements
// comes last, over the elements of all handled faces. Returns 0 or 1 like the edge pass and
// rethrows library errors.
int qorElementOrder::modifyElementOrder(int count, IMeshFace** faces)
{
    if (faces == nullptr || count <= 0)
        return 0;
    if (qorProgressMonitor* monitor = progressMonitor())
        monitor->setBasePercent(0.0);
    CHshTblVar boundary(1000, 2);
    // Holds mesh edges, not faces, hence ten per face in the size. Unlike the boundary map it is
    // kept across faces, so an edge shared by two faces is mapped for the first of them only.
    CHshTblVar processed(static_cast<uint64_t>(count) * 10, 1);
    CFeWorkSpace* workspace = CFeWorkSpace::getInstance();
    ensureSavedPositionMaps();
    // The hash must exist before the frozen faces are handled, because
    // InsertFrozenElementEdgesDroppedMidnodes stores its node triples in it.
    if (m_bUseElementEdgeHash)
        createElementEdgeHash(workspace != nullptr ? static_cast<uint64_t>(workspace->queryElementEdgeCount()) : 0);

    std::vector<IMeshEdge*> faceEdges;
    std::vector<INode*> nodes;
    std::vector<IElement*> passElements;
    std::vector<IElement*> faceElements;
    bool started = false;
    bool failed = false;
    int generated = 0;
    int failedBeforeCurving = 0;
    const bool curving = curvingAllowed(qorOptionCache::getMidnodeCurvingOption() != 0);
    try {
        // Runs before any element mid-nodes are created, so that the edges of frozen second-order
        // faces already carry their dropped mid-nodes when neighbouring faces are processed.
        InsertFrozenElementEdgesDroppedMidnodes(count, faces);
        reportProgress(0.0);

        size_t total = 0;
        const int mode = qorMeshToolFactory::getInstance()->getMeshingMode();
        for (int i = 0; i < count; ++i) {
            IMeshFace* face = faces[i];
            if (face == nullptr)
                continue;
            // Negative counts are taken as zero; otherwise the conversion to size_t would turn
            // them into a huge reservation.
            total += static_cast<size_t>(std::max(0, face->queryNumElements()));
            if (face->isFrozen() && (face->queryFrozenOrder() == 1 || (mode == 4 && face->queryElementType() == 4)))
                CUtilMeshFace::projectFrozenFaceNodes(face);
        }
        passElements.reserve(total);

        for (int i = 0; i < count && !failed; ++i) {
            IMeshFace* face = faces[i];
            if (face == nullptr || face->queryNumElements() <= 0)
                continue;
            boundary.clear();
            const int order = face->queryElementOrder();
            const int status = face->queryFrozenReuse();
            int jacobian = 0;
            double jacobianLimit = 0.0;
            int deviation = 0;
            double deviationValue = 0.0;
            int eplr = 0;
            double tolerance = 0.0;
            face->queryMidNodeControls(&jacobian, &jacobianLimit, &deviation, &deviationValue, &eplr, &tolerance);
            // Below the iteration limit a face's own tolerance is used if it is above the floor,
            // and a smaller one leaves the current setting as it is. Once the limit is reached the
            // tolerance is forced to zero.
            if (qorRunState::getRemeshIteration() < m_iRemeshIterationLimit) {
                if (tolerance > kToleranceFloor)
                    qorRunState::setMidnodeGeometryTolerance(tolerance);
            } else {
                qorRunState::setMidnodeGeometryTolerance(0.0);
            }
            // Applied before the order test, so even a first-order face, which gets no mid-nodes
            // here, has its controls put in force.
            applyMidnodeSettings(status, jacobian, jacobianLimit, deviation, deviationValue, eplr);
            if (order < 2)
                continue;

            // Boundary edges of the face: their segments take their
            // mid-nodes on the edge's curve.
            faceEdges.clear();
            face->getEdgeVector(faceEdges);
            for (IMeshEdge* edge : faceEdges) {
                if (edge == nullptr || edge->queryGeomEdge() == nullptr || isProcessed(processed, edge))
                    continue;
                IMeshEdge* mapped = edge;
                // An edge with a slave edge is not entered under its own name here; it gets into
                // the map when the loop meets an edge that names it as master.
                if (edge->hasSlaveEdge())
                    continue;
                if (edge->hasMasterEdge() && edge->queryMasterEdge() != nullptr)
                    mapped = edge->queryMasterEdge();
                // Checked a second time because the master may differ from the edge tested above:
                // two edges with the same master must enter it once. For the same reason the
                // master, not the edge, is marked.
                if (isProcessed(processed, mapped))
                    continue;
                markProcessed(processed, mapped);
                mapEdgeSegments(boundary, mapped, nodes);
            }

            const int before = face->queryNumNodes();
            if (!started) {
                started = true;
                qorDebugWriteProgressText(kStartText);
                qorDebugTimerStart(&g_pzMidNodeTimer, "Mid Node Generation");
            }
            faceElements.clear();
            face->getElementVector(faceElements);
            if (!faceElements.empty()) {
                // Collected over all faces for the recount after curving and for the final
                // straightening.
                passElements.insert(passElements.end(), faceElements.begin(), faceElements.end());
                auto* geometry = dynamic_cast<IMeshGeometry*>(face);
                ERROR_ASSERT(0 != geometry);
                if (geometry == nullptr ||
                    createElementMidNodes(1, geometry, &boundary, static_cast<int>(faceElements.size()),
                                          faceElements.data(), order) != 0) {
                    failed = true;
                    break;
                }
            }
            generated += face->queryNumNodes() - before;

            // Curving needs the option to be on and m_iMidnodeOption to be 0. It is then done only
            // for faces with failing elements or with a boundary layer edge control.
            if (curving && m_iMidnodeOption == 0 && !passElements.empty()) {
                const int f = countFailingElements(static_cast<int>(faceElements.size()), faceElements.data(),
                                                   m_dJacobianLimit, m_bApplyJacobianCheck);
                failedBeforeCurving += f;
                if (f > 0 || CUtilMeshFace::hasBoundaryLayerEdgeControl(face)) {
                    if (m_bApplyJacobianCheck) {
                        const int label = face->queryLabel();
                        // The first record for a face label is kept, so curving the same face
                        // again does not overwrite the earlier coordinates.
                        if (m_zFaceCoordinatesBeforeCurving.find(label) == m_zFaceCoordinatesBeforeCurving.end()) {
                            std::map<int32_t, std::array<double, 3>> record;
                            const int n = face->queryNumNodes();
                            nodes.assign(static_cast<size_t>(std::max(n, 0)), nullptr);
                            const int got = n > 0 ? std::min(face->getNodes(nodes.data()), n) : 0;
                            for (int k = 0; k < got; ++k)
                                if (nodes[k] != nullptr)
                                    record[nodes[k]->queryId()] = nodes[k]->queryCoordinates();
                            m_zFaceCoordinatesBeforeCurving.emplace(label, std::move(record));
                        }
                        repairBoundaryMidNodeParameters(face, faceElements);
                    }
                    // The last argument is 0 when the Jacobian check is on and 1 when it is off.
                    CurveSurfaceMeshGlobal(m_zCurvedFaceSet, face, faceElements, m_bApplyJacobianCheck ? 0 : 1);
                    m_bFacesCurved = true;
                }
            }
        }

        if (curving && failedBeforeCurving > 0) {
            qorLogPrintf("Total number of failed surface elements before curving: %d\n", failedBeforeCurving);
            qorLogPrintf("Total number of failed surface elements after curving (this value is incorrect in XML mode): "
                         "%d\n",
                         countFailingElements(static_cast<int>(passElements.size()), passElements.data(),
                                              m_dJacobianLimit, m_bApplyJacobianCheck));
        }
        qorVolumeMesherOptions* options = qorVolumeMesherOptions::getInstance();
        const bool volumeCurving = options != nullptr && curvingAllowed(options->getVolumeMidnodeCurvingOption());
        // Straightening is left out when volume curving is going to run, and also when the
        // Jacobian check is off.
        if (!volumeCurving && m_bApplyJacobianCheck && m_iMidnodeOption == 0 && !passElements.empty())
            fixInvalidElementsByStraightening(static_cast<int>(passElements.size()), passElements.data(), true);
        reportProgress(30.0);
    } catch (const TYX::CaeQor::Error& error) {
        // The library's own errors (an abort, a part not built) pass on; the
        // mesh database stays, its elements are still held by the callers.
        if (error.queryCode() == QOR_GENERAL_PROCESS_ABORTED)
            qorLogPrintf("qorElementOrder::modifyElementOrder( faces ) - User Abort \n");
        if (started)
            qorDebugTimerStop(g_pzMidNodeTimer);
        // The hash lives for one pass only, so it is dropped on this exit as well as at the normal
        // end.
        if (m_bUseElementEdgeHash)
            m_pzElementEdgeHash.reset();
        throw;
    } catch (...) {
        failed = true;
    }
    if (started)
        sendClosingMessage(failed, generated);
    m_iNumGeneratedMidNodes += generated;
    if (m_bUseElementEdgeHash && m_pzElementEdgeHash) {
        m_pzElementEdgeHash->clear();
        m_pzElementEdgeHash.reset();
    }
    return failed ? 1 : 0;
}

// Gives the two-node element edges of frozen second-order faces a dropped mid-node at their
// straight midpoint. Does nothing without the element edge hash. Returns 1 on failure; edges
// finished by then keep their nodes.
int qorElementOrder::InsertFrozenElementEdgesDroppedMidnodes(int count, IMeshFace** faces)
{
    if (!m_bUseElementEdgeHash || faces == nullptr)
        return 0;
    try {
        // Ordering by id instead of address makes the order of node creation repeatable, and an
        // edge shared by two faces is kept once. The comparison dereferences both pointers, so
        // null entries must be filtered out before insertion.
        auto byId = [](IElementEdge* a, IElementEdge* b) { return a->queryId() < b->queryId(); };
        std::set<IElementEdge*, decltype(byId)> edges(byId);
        std::vector<IElementEdge*> buffer;
        for (int i = 0; i < count; ++i) {
            IMeshFace* face = faces[i];
            if (face == nullptr || !face->isFrozen() || face->queryFrozenOrder() != 2 || face->queryNumElements() <= 0)
                continue;
            // Room for four edges per element plus four spare slots: 10 elements give 44.
            buffer.assign(static_cast<size_t>(face->queryNumElements()) * 4 + 4, nullptr);
            const int n = queryElementEdgesOfFace(face, buffer.data());
            for (int k = 0; k < n; ++k)
                if (buffer[k] != nullptr)
                    edges.insert(buffer[k]);
        }
        IFemFactory* factory = CFemFactory::getInstance();
        for (IElementEdge* edge : edges) {
            INode* triple[3] = {nullptr, nullptr, nullptr};
            // Three slots leave room for an existing mid-node. Any count other than two skips the
            // edge, so one that already has its mid-node gets no second one.
            if (edge->getNodes(triple) != 2 || triple[0] == nullptr || triple[1] == nullptr)
                continue;
            double a[3];
            double b[3];
            triple[0]->queryCoordinates(a);
            triple[1]->queryCoordinates(b);
            // Ends (0, 0, 0) and (2, 4, 0) give (1, 2, 0).
            const double mid[3] = {0.5 * (a[0] + b[0]), 0.5 * (a[1] + b[1]), 0.5 * (a[2] + b[2])};
            // A missing factory and a failed creation both end as a null node, and so in the same
            // error.
            INode* dropped = factory != nullptr ? factory->createDropMidNode(mid) : nullptr;
            if (dropped == nullptr)
                throw std::logic_error("Failed creation of dropped midnode between node labels : " +
                                       std::to_string(triple[0]->queryId()) + " " +
                                       std::to_string(triple[1]->queryId()) + "\n");
            edge->setMidNode(dropped);
            // The node is recorded both on the edge and in the hash, so a later lookup by the end
            // nodes can find it.
            storeInElementEdgeHash({triple[0], triple[1], dropped});
        }
    } catch (const std::logic_error& error) {
        qorLogPrintf("qorElementOrder::InsertFrozenElementEdgesDroppedMidnodes: Encountered a logic error %s\n",
                     error.what());
        return 1;
    } catch (const TYX::CaeQor::Error&) {
        // Needed ahead of the general handler, which would otherwise turn a user abort into a
        // plain return of 1.
        throw;
    } catch (...) {
        return 1;
    }
    return 0;
}

// Finds mid-nodes on the face's boundary whose (u, v) lies badly between their two neighbours,
// moves them to the middle of those neighbours in parameter space, and projects the changed ones
// at the end. Frozen faces and faces with a seam cut are left alone.
void qorElementOrder::repairBoundaryMidNodeParameters(IMeshFace* face, const std::vector<IElement*>& elements)
{
    if (face == nullptr || face->isFrozen() || face->hasSeamCut())
        return;
    std::set<int> visited;
    CUtilMeshFace::ProjectionNodeSet changed;
    // atan(1) is a quarter of pi, so this is 180/pi, about 57.3, and the next constant is 2 pi.
    const double degrees = 45.0 / std::atan(1.0);
    const double twoPi = 8.0 * std::atan(1.0);
    bool complete = true;
    for (IElement* element : elements) {
        // A null element ends the scan rather than being skipped, as does a neighbour without a
        // location.
        if (element == nullptr || !complete)
            break;
        INode* list[20] = {};
        const int n = std::min(element->queryNumNodes(), 20);
        element->queryNodes(list);
        const int type = element->queryNeutralType();
        for (int i = 0; i < n && complete; ++i) {
            INode* node = list[i];
            // A node shared by several elements is judged only in the first one where it turns up.
            if (node == nullptr || node->isDropMidNode() || !visited.insert(node->queryId()).second)
                continue;
            if (!node->isMidnode())
                continue;
            IMeshGeometry* owner = node->queryGeometry();
            // Nodes owned by a two-dimensional geometry lie inside a face; only those on its
            // boundary are wanted here.
            if (owner != nullptr && owner->queryDimension() == 2)
                continue;
            double m[2];
            if (!get2dLocation(node, face, m))
                continue;
            // Corners and mid-nodes alternate around the element, so the neighbours in the list
            // are the ends of the element edge. Node 3 lies between 2 and 4; node 5 of type 1 and
            // node 7 of type 2 close the ring and lie between their predecessor and node 0. The
            // explicit tests matter when further nodes follow the ring.
            const int p = i - 1;
            int next = i + 1;
            if ((i == 5 && type == 1) || (i == 7 && type == 2) || next >= n)
                next = 0;
            double prev[2];
            double after[2];
            if (p < 0 || list[p] == nullptr || list[next] == nullptr || !get2dLocation(list[p], face, prev) ||
                !get2dLocation(list[next], face, after)) {
                complete = false;
                break;
            }
            // The lower bound prevents a division by zero when both neighbours have the same (u,
            // v).
            const double chord = std::max(std::hypot(after[0] - prev[0], after[1] - prev[1]), 2.220446049250313e-16);
            const double mean[2] = {0.5 * (prev[0] + after[0]), 0.5 * (prev[1] + after[1])};
            bool reset = false;
            // A mid-node closer to either end than a tenth of the chord is reset. With ends (0, 0)
            // and (1, 0), a node at (0.05, 0) has ratio 0.05 and goes to (0.5, 0).
            if (std::hypot(m[0] - prev[0], m[1] - prev[1]) / chord < 0.1 ||
                std::hypot(m[0] - after[0], m[1] - after[1]) / chord < 0.1)
                reset = true;
            // Angle at the mid-node between its two neighbours, brought into the range from 0 to
            // 360 degrees. With ends (0, 0) and (1, 0), a node at (0.5, 0) gives 180 and stays,
            // while (0.5, 0.6) gives about 79.6, below 95, and is reset.
            double angle = std::atan2(m[1] - after[1], m[0] - after[0]) - std::atan2(m[1] - prev[1], m[0] - prev[0]);
            if (angle < 0.0)
                angle += twoPi;
            if (angle * degrees < 95.0)
                reset = true;
            if (reset) {
                // Only the (u, v) is set at this point; the node is remembered so that the
                // projection after the scan can bring its position into line.
                node->setParametricLocation(dynamic_cast<IMeshGeometry*>(face), mean);
                changed.insert(node);
            }
        }
    }
    // Nodes already reset are projected even when the scan ended early, so
    // that their (u, v) and position agree.
    if (!changed.empty())
        CUtilMeshFace::projectNodesFrom2D(face, changed);
}
