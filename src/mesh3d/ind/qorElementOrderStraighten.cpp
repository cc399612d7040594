// Straightening of second-order elements that fail the Jacobian check, and
// the mid-node report of an element-order object.
#include "qorElementOrder.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <vector>

#include "CaeQor_QorPWNodeOrdering.h"
#include "ERROR_assertion.h"
#include "IElement.h"
#include "IElementEdge.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "IMeshGeometry.h"
#include "IMeshVertex.h"
#include "INode.h"
#include "qorDebugWrappers.h"
#include "qorElementJacobians.h"
#include "qorMeshFaceAdjacency.h"
#include "qorReportChannels.h"
#include "qorRunState.h"

namespace {

constexpr const char* kSource = "mesh3d/ind/qorElementOrder";
constexpr int kMaxNodes = 20;
// Below this the run has no mid-node geometry tolerance.
constexpr double kNoTolerance = 1.1920928955078125e-7;
// A mid-node this close (per coordinate) to its straight position is
// straight already.
constexpr double kStraightEnough = 1e-10;
// The mid-node status that asks the volume adaptor to remesh a face.
constexpr int kRemeshFace = 999;
// Straight position reached in this many equal steps.
constexpr int kSteps = 4;

// Corners of the element kinds that are straightened, by neutral type;
// 0 for the others.
int cornerCount(int neutralType)
{
    switch (neutralType) {
    case 1:  // tria
        return 3;
    case 2:  // quad
    case 3:  // tetra
        return 4;
    case 4:  // hexa
        return 8;
    case 6:  // penta
        return 6;
    case 7:  // pyramid
        return 5;
    default:
        return 0;
    }
}

// A mid-node on a vertex, mesh edge or face (not inside a volume, not
// without geometry).
bool isOnBoundary(const INode* node)
{
    const IMeshGeometry* geometry = node != nullptr ? node->queryGeometry() : nullptr;
    if (geometry == nullptr)
        return false;
    const int dimension = geometry->queryDimension();
    return dimension >= 0 && dimension <= 2;
}

// The one element edge a mid-node belongs to, or null when it has none or
// several.
IElementEdge* soleElementEdge(INode* node)
{
    if (node == nullptr || node->queryNumElementEdges() != 1)
        return nullptr;
    return *node->beginElementEdges();
}

// The mid-point of an element edge's end nodes.  False without both.
bool straightPosition(const IElementEdge* edge, double* target)
{
    INode* ends[2] = {nullptr, nullptr};
    edge->getEndNodes(ends);
    if (ends[0] == nullptr || ends[1] == nullptr)
        return false;
    double a[3];
    double b[3];
    ends[0]->queryCoordinates(a);
    ends[1]->queryCoordinates(b);
    for (int k = 0; k < 3; ++k)
        target[k] = 0.5 * (a[k] + b[k]);
    return true;
}

// Marks a face for remeshing unless it carries a mid-node status already.
void markFace(IMeshFace* face)
{
    if (face != nullptr && face->queryFrozenReuse() == 0)
        face->setFrozenReuse(kRemeshFace);
}

// One report line: formatted into a 256-character buffer, then shown as
// debug text and written to report channel 1.
__attribute__((format(printf, 1, 2))) void reportLine(const char* format, ...)
{
    char text[256];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof(text), format, arguments);
    va_end(arguments);
    qorDebugPrintText(text);
    qorLogWrite(1, text);
}

}  // namespace

void qorElementOrder::fixInvalidElementsByStraightening(int count, IElement** elements, bool boundaryOnly)
{
    if (elements == nullptr || count <= 0)
        return;
    std::vector<IElement*> pending;
    pending.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        if (elements[i] != nullptr)
            pending.push_back(elements[i]);
    std::sort(pending.begin(), pending.end(),
              [](const IElement* a, const IElement* b) { return a->queryId() < b->queryId(); });

    int straightenedSolids = 0;
    int straightenedShells = 0;
    INode* nodes[kMaxNodes];
    bool effective = true;
    while (effective && !pending.empty()) {
        effective = false;
        size_t kept = 0;
        for (IElement* element : pending) {
            const int numNodes = std::min(ReorderNodesQORToPW(element, nodes), kMaxNodes);
            const int result = straightenInvalidElement(element, numNodes, nodes, boundaryOnly);
            if (result == 1) {
                effective = true;
                const int dimension = element->queryDimension();
                if (dimension == 3)
                    ++straightenedSolids;
                else if (dimension == 2)
                    ++straightenedShells;
            }
            if (result == 0 || result == 1)
                pending[kept++] = element;
        }
        pending.resize(kept);
    }

    if (qorReportDirectory() == nullptr)
        return;
    if (straightenedSolids > 0) {
        if (straightenedShells > 0)
            qorLogPrintf("\n \t fixInvalidElementsByStraightening : Shells and Solids \n\n");
        else
            qorLogPrintf("\n \t fixInvalidElementsByStraightening : Solids \n\n");
    } else if (straightenedShells > 0) {
        qorLogPrintf("\n \tfixInvalidElementsByStraightening : Shells \n\n");
    }
}

int qorElementOrder::straightenInvalidElement(IElement* element, int numNodes, INode** nodes, bool boundaryOnly)
{
    if (element == nullptr || nodes == nullptr)
        return -1;
    const int neutralType = element->queryNeutralType();
    const int numCorners = cornerCount(neutralType);
    if (numCorners == 0 || numNodes < numCorners || numNodes > kMaxNodes)
        return -1;
    for (int i = 0; i < numNodes; ++i)
        if (nodes[i] == nullptr)
            return -1;

    if (boundaryOnly) {
        bool anyOnBoundary = false;
        for (int i = numCorners; i < numNodes && !anyOnBoundary; ++i)
            anyOnBoundary = isOnBoundary(nodes[i]);
        if (!anyOnBoundary)
            return 2;
    }

    double points[3 * kMaxNodes];
    for (int i = 0; i < numNodes; ++i)
        nodes[i]->queryCoordinates(points + 3 * i);

    if (!m_bApplyJacobianCheck)
        return 0;

    // Something to do only when a mid-node that may move is off its
    // straight position.
    bool curved = false;
    for (int i = numCorners; i < numNodes && !curved; ++i) {
        if (boundaryOnly && !isOnBoundary(nodes[i]))
            continue;
        const IElementEdge* edge = soleElementEdge(nodes[i]);
        double target[3];
        if (edge == nullptr || !straightPosition(edge, target))
            continue;
        const double* p = points + 3 * i;
        curved = std::fabs(p[0] - target[0]) > kStraightEnough || std::fabs(p[1] - target[1]) > kStraightEnough ||
                 std::fabs(p[2] - target[2]) > kStraightEnough;
    }
    if (!curved)
        return 2;

    const int result = straightenMidNodesStepwise(numNodes, points, nodes, numCorners, neutralType, boundaryOnly);
    if (result > 0)
        m_vQualityAdjustedElements.push_back(element);
    return result;
}

int qorElementOrder::straightenMidNodesStepwise(int numNodes, double* points, INode** nodes, int numCorners,
                                                int neutralType, bool boundaryOnly)
{
    if (points == nullptr || nodes == nullptr || numNodes > kMaxNodes || numCorners < 0 || numCorners > numNodes)
        return 0;
    const double tolerance = qorRunState::getMidnodeGeometryTolerance();
    const int iteration = qorRunState::getRemeshIteration();
    const bool toleranceApplies = tolerance > kNoTolerance && iteration < m_iRemeshIterationLimit;
    int result = 0;
    int remeshMarks[kMaxNodes] = {};
    bool stopped = false;

    for (int steps = kSteps; steps >= 1 && !stopped; --steps) {
        if (isElementJacobianAcceptable(neutralType, numNodes, points, m_dJacobianLimit, true))
            break;

        if (steps == kSteps) {
            // The position a mid-node had when first straightened is kept for
            // the life of the object.
            ensureSavedPositionMaps();
            for (int i = numCorners; i < numNodes; ++i) {
                if (nodes[i] == nullptr)
                    continue;
                const int32_t id = nodes[i]->queryId();
                const double* p = points + 3 * i;
                m_pzSavedMidNodeX->emplace(id, p[0]);
                m_pzSavedMidNodeY->emplace(id, p[1]);
                m_pzSavedMidNodeZ->emplace(id, p[2]);
            }
        }

        for (int i = numCorners; i < numNodes; ++i) {
            INode* node = nodes[i];
            if (node == nullptr || (boundaryOnly && !isOnBoundary(node)))
                continue;
            const int iNumElemEdges = node->queryNumElementEdges();
            if (iNumElemEdges != 1) {
                ERROR_ASSERT_AT(iNumElemEdges == 0, kSource, __LINE__);
                continue;
            }
            double target[3];
            if (!straightPosition(*node->beginElementEdges(), target))
                continue;
            double* p = points + 3 * i;
            for (int k = 0; k < 3; ++k)
                p[k] = steps == 1 ? target[k] : p[k] + (target[k] - p[k]) / steps;

            if (toleranceApplies && remeshMarks[i] == 0) {
                const int32_t id = node->queryId();
                const double dx = p[0] - m_pzSavedMidNodeX->at(id);
                const double dy = p[1] - m_pzSavedMidNodeY->at(id);
                const double dz = p[2] - m_pzSavedMidNodeZ->at(id);
                if (std::sqrt(dx * dx + dy * dy + dz * dz) >= tolerance) {
                    qorLogPrintf("Midnode geometry needs remeshing, NodeId=%d\n", id);
                    markFacesForMidNodeRemeshing(numNodes, numCorners, nodes);
                    remeshMarks[i] = 1;
                    result = 0;
                    stopped = true;
                    break;
                }
            }
            node->setCoordinates(p);
            result = steps == 1 ? 2 : 1;
        }
    }
    return result;
}

bool qorElementOrder::markFacesForMidNodeRemeshing(int numNodes, int firstMidIndex, INode** nodes)
{
    if (nodes == nullptr)
        return false;
    try {
        std::vector<IMeshFace*> faces;
        for (int i = std::max(firstMidIndex, 0); i < numNodes; ++i) {
            IMeshGeometry* geometry = nodes[i] != nullptr ? nodes[i]->queryGeometry() : nullptr;
            if (geometry == nullptr)
                continue;
            switch (geometry->queryDimension()) {
            case 0:
                if (auto* vertex = dynamic_cast<IMeshVertex*>(geometry)) {
                    faces.assign(static_cast<size_t>(std::max(countFacesAroundVertex(vertex), 0)), nullptr);
                    faces.resize(static_cast<size_t>(std::max(queryFacesAroundVertex(vertex, faces.data()), 0)));
                    for (IMeshFace* face : faces)
                        markFace(face);
                }
                break;
            case 1:
                if (auto* edge = dynamic_cast<IMeshEdge*>(geometry)) {
                    faces.assign(static_cast<size_t>(std::max(edge->queryNumFaces(), 0)), nullptr);
                    faces.resize(static_cast<size_t>(std::max(edge->getFaces(faces.data()), 0)));
                    for (IMeshFace* face : faces)
                        markFace(face);
                }
                break;
            case 2:
                markFace(dynamic_cast<IMeshFace*>(geometry));
                break;
            default:
                break;
            }
        }
    } catch (...) {
        return true;
    }
    return false;
}

void qorElementOrder::printMidNodeReport()
{
    qorDebugPrintText("********************Mid Node Report****************************\n");
    m_zMidNodeTimer.Print("time taken to generate volume mid-nodes");
    reportLine("Total number of generated Mid Nodes: = %i\n", m_iNumGeneratedMidNodes);
    if (!m_vFailedElements.empty())
        reportLine("Number of failed elements: = %i\n", static_cast<int>(m_vFailedElements.size()));

    if (!m_bApplyDeviationCheck && !m_bApplyEplrCheck) {
        if (!m_bApplyJacobianCheck) {
            qorLogPrintf(" \t Curved Midnode Option chosen. \n");
            reportLine("Using Large Default Quality Check : Jacobian = %12.2le\n", m_dJacobianLimit);
            qorDebugPrintText("********************End of Mid Node Report*********************\n");
            return;
        }
        reportLine("Applied Quality Check : Jacobian = %f\n", m_dJacobianLimit);
    } else if (m_bApplyJacobianCheck) {
        reportLine("Applied Quality Check : Jacobian = %f\n", m_dJacobianLimit);
    }

    if (m_bApplyDeviationCheck)
        reportLine("Applied Quality Check : deviation = %f\n", m_dDeviationLimit);
    if (m_bApplyEplrCheck) {
        reportLine("Applied Quality Check : EPLR\n");
        if (!m_vEplrAdjustedElements.empty())
            reportLine("Number of EPLR adjusted elements [ie straightened] : = %d\n",
                       static_cast<int>(m_vEplrAdjustedElements.size()));
    }

    reportLine("Number of quality adjusted elements [ie straightened] : = %d\n",
               static_cast<int>(m_vQualityAdjustedElements.size()));
    if (!m_bApplyJacobianCheck) {
        qorLogPrintf(" \t Curved Midnode Option chosen. \n");
        reportLine("Using Large Default Quality Check : Jacobian = %12.2le\n", m_dJacobianLimit);
    }
    qorDebugPrintText("********************End of Mid Node Report*********************\n");
}
