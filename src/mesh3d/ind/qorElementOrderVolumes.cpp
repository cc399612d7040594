// The volume pass of the element-order object: solid elements of
// second-order volumes get their mid-side nodes, through their own element
// edges or through the element-edge hash that the face pass filled with the
// skin's mid-nodes.  Interior mid-nodes sit at the straight mid-point of
// their element edge; boundary ones are those the face pass placed on the
// geometry.  Curving and straightening of elements that fail the Jacobian
// check follow when the volume asks for them.
#include "qorElementOrder.h"
#include "qorElementOrderTables.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <functional>
#include <stdexcept>
#include <vector>

#include "AElement.h"
#include "CFeWorkSpace.h"
#include "CHshTbl.h"
#include "CUtilMeshVolume.h"
#include "ERROR_assertion.h"
#include "IElement.h"
#include "IElementEdge.h"
#include "IMeshFace.h"
#include "IMeshGeometry.h"
#include "IMeshVolume.h"
#include "INode.h"
#include "TimerFactory.h"
#include "qorBoundaryLayerMesher.h"
#include "qorDebugWrappers.h"
#include "qorElementTypes.h"
#include "qorHybridHexMesher.h"
#include "qorMeshToolFactory.h"
#include "qorProgressMonitor.h"
#include "qorReportChannels.h"
#include "qorRunState.h"
#include "qorVolumeMesherOptions.h"
#include "qor_error.h"

using namespace qorElementOrderTables;

namespace {

constexpr const char* kSource = "mesh3d/ind/qorElementOrder";
constexpr double kToleranceFloor = 1.1920928955078125e-7;
constexpr int kFrozenVolumeStatus = 3;

qorTimerRecord* g_pzVolumeMidNodeTimer = nullptr;

// The corners of a first- or second-order element of the table's type, read
// from its node list; 0 when the list does not fit the type.
int readCorners(const IElement* element, const TypeEdges& table, INode** corners)
{
    const ElementNodeList& nodes = element->queryNodeVector();
    const int n = static_cast<int>(nodes.size());
    if (element->queryOrder() > 1) {
        if (n != queryElementNodeCount(element->queryShape(), 2))
            return 0;
        for (int k = 0; k < table.corners; ++k)
            corners[k] = nodes[static_cast<size_t>(table.parabolicCorners[k])];
    } else {
        if (n < table.corners)
            return 0;
        for (int k = 0; k < table.corners; ++k)
            corners[k] = nodes[static_cast<size_t>(k)];
    }
    for (int k = 0; k < table.corners; ++k)
        if (corners[k] == nullptr)
            return 0;
    return table.corners;
}

// The boundary-layer and hybrid meshers are asked only while they exist: a
// request that made no such mesher has no layer or hybrid element.
bool isGlobalBoundaryLayerOn()
{
    return qorBoundaryLayerMesher::hasInstance() && qorBoundaryLayerMesher::getInstance()->queryGlobalBoundaryLayer();
}

int countLayeredElements(IMeshVolume* volume)
{
    int count = 0;
    if (qorHybridHexMesher::hasInstance())
        count += qorHybridHexMesher::getInstance()->GetNumLinearHexas(volume);
    if (qorBoundaryLayerMesher::hasInstance())
        count += qorBoundaryLayerMesher::getInstance()->GetNumBoundaryLayerElements(volume);
    return count;
}

bool isCurvingOn()
{
    qorVolumeMesherOptions* options = qorVolumeMesherOptions::getInstance();
    return options != nullptr && options->getVolumeMidnodeCurvingOption() && !isGlobalBoundaryLayerOn() &&
           !qorRunState::isHostPatchMode();
}

bool isElementFaceSwitchOn()
{
    qorVolumeMesherOptions* options = qorVolumeMesherOptions::getInstance();
    return options != nullptr && options->isElementFaceSwitchOn();
}

bool isQuadDominantSkinOn()
{
    qorVolumeMesherOptions* options = qorVolumeMesherOptions::getInstance();
    return options != nullptr && options->isQuadDominantSkinOn();
}

// The nodes a mesh volume or face owns.
void readOwnNodes(IMeshVolume* volume, std::vector<INode*>& out)
{
    out.resize(static_cast<size_t>(std::max(volume->queryNumNodes(), 0)));
    out.resize(static_cast<size_t>(std::max(volume->getNodes(out.data()), 0)));
}

void readOwnNodes(IMeshFace* face, std::vector<INode*>& out)
{
    out.resize(static_cast<size_t>(std::max(face->queryNumNodes(), 0)));
    out.resize(static_cast<size_t>(std::max(face->getNodes(out.data()), 0)));
}

}  // namespace

int qorElementOrder::modifyElementOrder(int count, IMeshVolume** volumes)
{
    qorMeshToolFactory* tools = qorMeshToolFactory::getInstance();
    qorProgressMonitor* monitor = tools != nullptr ? tools->getProgressMonitor() : nullptr;
    bool messageSent = false;
    auto stopTimers = [&] {
        m_zMidNodeTimer.Stop();
        if (messageSent)
            qorDebugTimerStop(g_pzVolumeMidNodeTimer);
    };
    try {
        CFeWorkSpace::getInstance();
        ensureSavedPositionMaps();
        int generated = 0;
        std::vector<IElement*> elements;
        std::vector<INode*> nodes;
        for (int v = 0; volumes != nullptr && v < count; ++v) {
            if (qorDebugIsAbortRequested())
                throw TYX::CaeQor::Error(QOR_GENERAL_PROCESS_ABORTED);
            IMeshVolume* volume = volumes[v];
            if (volume == nullptr)
                continue;
            // A volume the host gives no second order (1, or no answer) is
            // linear.
            const int order = volume->queryElementOrder();
            if (order < 2)
                continue;

            const int option = volume->queryVolumeSettingD();
            int jacobianRequested = 0;
            int deviationRequested = 0;
            int eplrRequested = 0;
            double jacobianLimit = 0.0;
            double deviationValue = 0.0;
            double tolerance = 0.0;
            volume->queryVolumeRecord(&jacobianRequested, &jacobianLimit, &deviationRequested, &deviationValue,
                                      &eplrRequested, &tolerance);
            if (tolerance > kToleranceFloor) {
                qorRunState::setMidnodeGeometryTolerance(tolerance);
                qorLogPrintf("\n ####  Using MidNode geometry Tolerance = %g \n\n", tolerance);
            }
            applyMidnodeSettings(option, jacobianRequested, jacobianLimit, deviationRequested, deviationValue,
                                 eplrRequested);

            const int before = volume->queryNumNodes();
            if (!messageSent) {
                qorDebugWriteProgressText("Doing Mid Node Generation on Volume...\n");
                qorDebugTimerStart(&g_pzVolumeMidNodeTimer, "Mid Node Generation");
                messageSent = true;
            }

            if (countLayeredElements(volume) == 0) {
                elements.resize(static_cast<size_t>(std::max(volume->queryNumElements(), 0)));
                elements.resize(static_cast<size_t>(std::max(volume->getElements(elements.data()), 0)));
            } else {
                collectOwnVolumeElements(volume, elements);
            }
            const int n = static_cast<int>(elements.size());

            if (n == 0) {
                // Only layer or hybrid elements: the skin is straightened
                // where its curved mid-nodes made elements fail.
                if (isCurvingOn() && m_bApplyJacobianCheck && m_iMidnodeOption == 0) {
                    std::vector<IElement*> skin;
                    CUtilMeshVolume::gatherFaceElements(skin, volume);
                    fixInvalidElementsByStraightening(static_cast<int>(skin.size()), skin.data(), true);
                }
                continue;
            }

            m_zMidNodeTimer.Start();
            auto* geometry = dynamic_cast<IMeshGeometry*>(volume);
            const int result = m_pzElementEdgeHash ? createVolumeMidNodesFromHash(geometry, n, elements.data(), order)
                                                   : createElementMidNodes(0, geometry, nullptr, n, elements.data(), order);
            m_zMidNodeTimer.Stop();
            if (result != 0) {
                stopTimers();
                return 1;
            }
            if (monitor != nullptr)
                monitor->reportMidnodeGeneration(70);

            if (m_iMidnodeOption == 0) {
                if (isCurvingOn()) {
                    int failing = countFailingElements(n, elements.data(), m_dJacobianLimit, m_bApplyJacobianCheck);
                    if (failing > 0) {
                        qorLogPrintf("Total number of failed volume elements before curving: %d\n", failing);
                        if (m_bApplyJacobianCheck) {
                            readOwnNodes(volume, nodes);
                            for (INode* node : nodes)
                                if (node != nullptr)
                                    m_zVolumeCoordinatesBeforeCurving.emplace(node->queryId(),
                                                                              node->queryCoordinates());
                        }
                        generateCurvedParabolicVolumeMesh(volume, elements, m_bApplyJacobianCheck ? 0 : 1);
                        failing = countFailingElements(n, elements.data(), m_dJacobianLimit, m_bApplyJacobianCheck);
                        qorLogPrintf("Total number of failed volume elements after curving: %d\n", failing);
                    }
                }

                if (m_bApplyJacobianCheck) {
                    int extra = 2;
                    if (qorRunState::getMidnodeGeometryTolerance() > kToleranceFloor) {
                        qorLogPrintf("\t qorSurfaceMesherOptions::getMidnodeRemeshingIterations()  = %d\n",
                                     qorRunState::getRemeshIteration());
                        extra = 0;
                    }
                    fixInvalidElementsByStraightening(n, elements.data(), true);
                    int failing = countFailingElements(n, elements.data(), m_dJacobianLimit, m_bApplyJacobianCheck);
                    qorLogPrintf("\t # Failed volume elements after (boundary only) straightening =  %d \n", failing);
                    for (int iteration = 1; failing > 0 && iteration <= extra + 1; ++iteration) {
                        fixInvalidElementsByStraightening(n, elements.data(), false);
                        failing = countFailingElements(n, elements.data(), m_dJacobianLimit, m_bApplyJacobianCheck);
                        qorLogPrintf(
                            " Iteration:  %d  # Failed volume elements after (boundary+interior) straightening =  %d \n",
                            iteration, failing);
                    }
                    if (failing > 0) {
                        qorLogPrintf("\nUndoing curving and straightening to restore the original planar mesh\n");
                        for (IMeshFace* face : volume->getFaceVector()) {
                            if (face == nullptr)
                                continue;
                            const auto record = m_zFaceCoordinatesBeforeCurving.find(face->queryLabel());
                            if (record == m_zFaceCoordinatesBeforeCurving.end())
                                continue;
                            readOwnNodes(face, nodes);
                            for (INode* node : nodes) {
                                if (node == nullptr)
                                    continue;
                                const auto position = record->second.find(node->queryId());
                                if (position != record->second.end())
                                    node->setCoordinates(position->second.data());
                            }
                        }
                        readOwnNodes(volume, nodes);
                        for (INode* node : nodes) {
                            if (node == nullptr)
                                continue;
                            const auto position = m_zVolumeCoordinatesBeforeCurving.find(node->queryId());
                            if (position != m_zVolumeCoordinatesBeforeCurving.end())
                                node->setCoordinates(position->second.data());
                        }
                        fixInvalidElementsByStraightening(n, elements.data(), false);
                        failing = countFailingElements(n, elements.data(), m_dJacobianLimit, m_bApplyJacobianCheck);
                        qorLogPrintf(
                            "\t Round 2: # Failed volume elements after (boundary only) straightening =  %d \n",
                            failing);
                        if (failing > 0)
                            qorLogPrintf("Could not fix element failures even after undo\n");
                    }
                }
            }
            generated += volume->queryNumNodes() - before;
        }

        if (messageSent) {
            qorDebugTimerStop(g_pzVolumeMidNodeTimer);
            char text[128];
            std::snprintf(text, sizeof text, "Sucessfully generated Mid Nodes on Volume(Mid Nodes generated=%d)\n",
                          generated);
            qorDebugWriteProgressText(text);
            qorDebugPrintText(text);
            qorLogWrite(1, text);
        }
        m_iNumGeneratedMidNodes += generated;
        if (monitor != nullptr)
            monitor->reportMidnodeGeneration(100);
        return 0;
    } catch (const TYX::CaeQor::Error& error) {
        stopTimers();
        // The mesh database stays: the callers still hold its elements.
        if (error.queryCode() == QOR_GENERAL_PROCESS_ABORTED)
            qorLogPrintf("qorElementOrder::modifyElementOrder( volumes ) - User Abort \n");
        throw;
    } catch (...) {
        stopTimers();
        return 1;
    }
}

void qorElementOrder::buildElementEdgeHash(int count, IMeshVolume** volumes)
{
    if (m_pzElementEdgeHash)
        m_pzElementEdgeHash->clear();
    m_pzElementEdgeHash.reset();
    // Solids with element faces carry their own element edges; a volume
    // loaded as frozen data keeps its mesh as it is.
    if (volumes == nullptr || count <= 0 || isElementFaceSwitchOn())
        return;
    if (volumes[0] != nullptr && volumes[0]->queryVolumeStatus() == kFrozenVolumeStatus)
        return;

    int64_t total = 0;
    int64_t layered = 0;
    for (int v = 0; v < count; ++v) {
        if (volumes[v] == nullptr)
            continue;
        total += std::max(volumes[v]->queryNumElements(), 0);
        layered += countLayeredElements(volumes[v]);
    }
    if (total <= 0)
        return;

    std::vector<IElement*> own;
    own.reserve(static_cast<size_t>(std::max<int64_t>(total - layered, 0)));
    std::vector<IElement*> part;
    for (int v = 0; v < count; ++v) {
        if (volumes[v] == nullptr)
            continue;
        collectOwnVolumeElements(volumes[v], part);
        own.insert(own.end(), part.begin(), part.end());
    }
    if (own.empty())
        return;

    int64_t nodes = 0;
    for (int v = 0; v < count; ++v)
        if (volumes[v] != nullptr)
            nodes += std::max(volumes[v]->queryNumNodes(), 0);
    const int64_t databaseElements = std::max(CFeWorkSpace::getInstance()->queryElementCount(), 0);
    // Room for the volume's new mid-nodes: about one per element edge,
    // which a volume mesh has fewer of than twice its nodes plus its
    // elements.
    for (int v = 0; v < count; ++v) {
        auto* geometry = dynamic_cast<IMeshGeometry*>(volumes[v]);
        if (geometry == nullptr)
            continue;
        const int64_t wanted = 2 * static_cast<int64_t>(std::max(volumes[v]->queryNumNodes(), 0)) +
                               std::max(volumes[v]->queryNumElements(), 0);
        geometry->reserveNodes(static_cast<int>(std::min<int64_t>(wanted, INT32_MAX)));
    }
    createElementEdgeHash(static_cast<uint64_t>(nodes + databaseElements));

    insertDroppedAndLayerMidNodes();
    PopulateElementEdgeHashWithPreExistingMidnodes();

    INode* corners[8];
    for (IElement* element : own) {
        if (element == nullptr)
            continue;
        const TypeEdges* table = edgesOfType(element->queryShape());
        if (table == nullptr || readCorners(element, *table, corners) == 0)
            continue;
        for (int k = 0; k < table->edges; ++k)
            storeInElementEdgeHash({corners[table->pairs[k][0]], corners[table->pairs[k][1]], nullptr});
    }
}

int qorElementOrder::createVolumeMidNodesFromHash(IMeshGeometry* volume, int count, IElement** elements, int order)
{
    if (order != 2)
        return 1;
    ensureSavedPositionMaps();
    if (count <= 0 || elements == nullptr)
        return 0;
    int status = 0;
    INode* corners[8];
    qorElementEdgeTriple triples[12];
    INode* parabolic[20];
    for (int e = 0; e < count; ++e) {
        IElement* element = elements[e];
        if (element == nullptr || element->queryOrder() > 1)
            continue;
        const TypeEdges* table = edgesOfType(element->queryShape());
        const int numCorners = table != nullptr ? readCorners(element, *table, corners) : 0;
        const int numEdges = numCorners > 0 ? table->edges : 0;
        bool failed = numEdges == 0;
        for (int k = 0; k < numEdges; ++k) {
            INode* a = corners[table->pairs[k][0]];
            INode* b = corners[table->pairs[k][1]];
            triples[k] = {a, b, nullptr};
            qorElementEdgeTriple* entry = findInElementEdgeHash(a, b);
            if (entry == nullptr) {
                failed = true;
                continue;
            }
            if (entry->mid == nullptr) {
                // An element edge that already carries a mid-node keeps it,
                // so that neighbouring elements share one node.
                IElementEdge* edge = getElementEdgeBetweenNodes(a, b);
                INode* mid = edge != nullptr ? edge->queryMidNode() : nullptr;
                if (mid == nullptr && volume != nullptr) {
                    const std::array<double, 3> pa = a->queryCoordinates();
                    const std::array<double, 3> pb = b->queryCoordinates();
                    const double point[3] = {0.5 * (pa[0] + pb[0]), 0.5 * (pa[1] + pb[1]), 0.5 * (pa[2] + pb[2])};
                    mid = volume->createNodeAtPoint(point);
                    if (mid != nullptr && edge != nullptr)
                        edge->setMidNode(mid);
                }
                entry->mid = mid;
            }
            triples[k].mid = entry->mid;
            if (triples[k].mid == nullptr)
                failed = true;
        }
        int assembled = 0;
        if (failed || assembleParabolicNodes(element->queryNeutralType(), triples, numEdges, numCorners, corners,
                                             assembled, parabolic) != 0) {
            m_vFailedElements.push_back(element);
            status = -1;
            continue;
        }
        element->setOrder(2);
        element->setNodes(assembled, parabolic);
        ++m_iNumConvertedElements;
    }
    return status;
}

bool qorElementOrder::collectOwnVolumeElements(IMeshVolume* volume, std::vector<IElement*>& out)
{
    out.clear();
    if (volume == nullptr)
        return true;
    MeshElementList* list = volume->getElementList();
    if (list == nullptr)
        return true;
    static const std::vector<IElement*> none;
    const std::vector<IElement*>& hexas =
        qorHybridHexMesher::hasInstance() ? qorHybridHexMesher::getInstance()->GetLinearHexas(volume) : none;
    const std::vector<IElement*>& layers = qorBoundaryLayerMesher::hasInstance()
                                               ? qorBoundaryLayerMesher::getInstance()->GetBoundaryLayerElements(volume)
                                               : none;
    out.reserve(list->size());
    // Both lists are sorted by element address; the volume's order is kept.
    const std::less<IElement*> before;
    for (IElement* element : *list)
        if (!std::binary_search(hexas.begin(), hexas.end(), element, before) &&
            !std::binary_search(layers.begin(), layers.end(), element, before))
            out.push_back(element);
    return true;
}

void qorElementOrder::insertDroppedAndLayerMidNodes()
{
    CFeWorkSpace* database = CFeWorkSpace::getInstance();
    const int count = database->queryDropMidNodeCount();
    if (count > 0) {
        std::vector<INode*> dropped(static_cast<size_t>(count));
        dropped.resize(static_cast<size_t>(std::max(database->queryDropMidNodes(dropped.data()), 0)));
        for (INode* mid : dropped) {
            if (mid == nullptr)
                continue;
            const int edges = mid->queryNumElementEdges();
            ERROR_ASSERT_AT(1 == edges, kSource, __LINE__);
            if (edges != 1)
                continue;
            IElementEdge* edge = *mid->beginElementEdges();
            if (edge == nullptr)
                continue;
            INode* ends[2] = {nullptr, nullptr};
            edge->getEndNodes(ends);
            storeInElementEdgeHash({ends[0], ends[1], mid});
        }
    }
    INode* first = nullptr;
    INode* second = nullptr;
    INode* mid = nullptr;
    if (qorHybridHexMesher::hasInstance()) {
        qorHybridHexMesher* hybrid = qorHybridHexMesher::getInstance();
        for (int i = 0; hybrid->GetDropMidNode(i, first, second, mid); ++i)
            storeInElementEdgeHash({first, second, mid});
    }
    if (qorBoundaryLayerMesher::hasInstance()) {
        qorBoundaryLayerMesher* layers = qorBoundaryLayerMesher::getInstance();
        for (int i = 0; layers->GetDropMidNode(i, first, second, mid); ++i)
            storeInElementEdgeHash({first, second, mid});
    }
}

int qorElementOrder::PopulateElementEdgeHashWithPreExistingMidnodes()
{
    if (!isQuadDominantSkinOn() || !m_pzElementEdgeHash || isElementFaceSwitchOn())
        return 0;
    try {
        CFeWorkSpace* database = CFeWorkSpace::getInstance();
        std::vector<IElementEdge*> edges(static_cast<size_t>(std::max(database->queryElementEdgeCount(), 0)));
        edges.resize(static_cast<size_t>(std::max(database->queryAllElementEdges(edges.data()), 0)));
        INode* nodes[3];
        for (IElementEdge* edge : edges) {
            if (edge == nullptr || edge->queryMidNode() == nullptr)
                continue;
            nodes[0] = nodes[1] = nodes[2] = nullptr;
            edge->getNodes(nodes);
            qorElementEdgeTriple triple{nodes[0], nodes[1], edge->queryMidNode()};
            recordElementEdge(triple);
        }
    } catch (const std::logic_error& error) {
        qorLogPrintf(" qorElementOrder::PopulateElementEdgeHashWithPreExistingMidnodes : logic_error (Warning only) - %s\n",
                     error.what());
        return 1;
    } catch (const std::exception& error) {
        qorLogPrintf(" qorElementOrder::PopulateElementEdgeHashWithPreExistingMidnodes : Exception thrown - %s\n",
                     error.what());
        return 1;
    }
    return 0;
}

int qorElementOrder::setSolidElementsMidNodes(const std::vector<IElement*>& elements)
{
    if (!isQuadDominantSkinOn() || elements.empty() || !m_pzElementEdgeHash || isElementFaceSwitchOn())
        return 0;
    try {
        std::vector<IElementEdge*> edges;
        edges.reserve(elements.size() * 2);
        IElementEdge* own[12];
        for (IElement* element : elements) {
            if (element == nullptr)
                continue;
            const int n = std::min(element->queryElementEdges(own), 12);
            for (int i = 0; i < n; ++i)
                if (own[i] != nullptr && own[i]->queryMidNode() == nullptr)
                    edges.push_back(own[i]);
        }
        std::sort(edges.begin(), edges.end(),
                  [](const IElementEdge* a, const IElementEdge* b) { return a->queryId() < b->queryId(); });
        edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
        for (IElementEdge* edge : edges) {
            INode* ends[2] = {nullptr, nullptr};
            edge->getEndNodes(ends);
            const qorElementEdgeTriple* entry = findInElementEdgeHash(ends[0], ends[1]);
            edge->setMidNode(entry != nullptr ? entry->mid : nullptr);
        }
    } catch (const std::logic_error& error) {
        qorLogPrintf(" qorElementOrder::setSolidElementsMidNodes : logic_error (Warning only) - %s\n", error.what());
        return 1;
    } catch (const std::exception& error) {
        qorLogPrintf(" qorElementOrder::setSolidElementsMidNodes : Exception thrown - %s\n", error.what());
        return 1;
    }
    return 0;
}
