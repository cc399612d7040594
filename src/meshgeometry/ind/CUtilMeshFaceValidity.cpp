// Final 2-D mesh validity of a face, its small repair and quad-mesh measures.
#include <algorithm>
#include <cmath>
#include <vector>

#include "AElement.h"
#include "CFeWorkSpace.h"
#include "CUtilElementEdge.h"
#include "CUtilMeshFace.h"
#include "ERROR_assertion.h"
#include "IElement.h"
#include "IElementEdge.h"
#include "IMeshFace.h"
#include "INode.h"
#include "mutAngles.h"
#include "mutElementMeasures.h"
#include "qorDebugWrappers.h"
#include "qorErrorReport.h"
#include "qorNodeLocation.h"
#include "qorQualityStatistics.h"
#include "qorReportChannels.h"
#include "qorShellMetrics.h"
#include "qor_error.h"

namespace {

constexpr const char* kSourceFile = "meshgeometry/ind/CUtilMeshFace";
constexpr const char* kValidityTag = "CUtilMeshFace/isValid2dMesh";
constexpr const char* kFixTag = "CUtilMeshFace/fix2dMesh";
constexpr const char* kDistortionTag = "CUtilMeshFace/evaluateMeanQuadDistortion";
constexpr int kNodeNotFound = 15;
constexpr int kLowConditionNumber = 69;
constexpr int kBadDistortion = 171;
constexpr int kSurface = 1;
const double kTiny23 = std::ldexp(1.0, -23);
const double kTiny52 = std::ldexp(1.0, -52);

// The face's element connectivity, allocated once for the whole face: ids,
// node counts and eight node ids per element.
struct Connectivity {
    Connectivity(IMeshFace* face, int n)
        : ids(static_cast<size_t>(n), 0), counts(static_cast<size_t>(n), 0), nodeIds(8 * static_cast<size_t>(n), 0)
    {
        count = std::clamp(CUtilMeshFace::getElementConnectivity(face, ids.data(), counts.data(), nodeIds.data()), 0, n);
    }
    const int* nodesOf(int i) const { return nodeIds.data() + 8 * static_cast<size_t>(i); }

    std::vector<int> ids;
    std::vector<int> counts;
    std::vector<int> nodeIds;
    int count = 0;
};

// The node filed in the mesh database under the id; null when none is.
INode* findNode(int id)
{
    CFeWorkSpace* database = CFeWorkSpace::getInstance();
    return database != nullptr ? database->findNode(id) : nullptr;
}

// The (u, v) of the first k nodes of an element into uv; code 15 when the
// database has no node of one of the ids.  The database is asked for once
// per scan (null until the first element).
void elementUV(IMeshFace* face, const int* nodeIds, int k, double* uv, CFeWorkSpace*& database)
{
    if (database == nullptr)
        database = CFeWorkSpace::getInstance();
    for (int j = 0; j < k; ++j) {
        INode* node = database != nullptr ? database->findNode(nodeIds[j]) : nullptr;
        if (node == nullptr)
            throw kNodeNotFound;
        get2dLocation(node, face, uv + 2 * j);
    }
}

// (p1 - p0) x (p2 - p0) of a planar triangle; negative when clockwise.
double triangleCross(const double* uv)
{
    return (uv[2] - uv[0]) * (uv[5] - uv[1]) - (uv[3] - uv[1]) * (uv[4] - uv[0]);
}

// Signed area and Jacobian ratio at the 2 x 2 Gauss points of a planar
// quadrilateral (ratio 0 when the Jacobians change sign).
void quadAreaAndRatio(const double* uv, double* area, double* ratio)
{
    double values[4] = {0.0, 0.0, 0.0, 0.0};
    double smallest = 0.0, largest = 0.0;
    *area = 0.0;
    *ratio = 0.0;
    quadJacobianRatio2D(uv, 0, values, &smallest, &largest, area, ratio);
}

// The element at the index of the face's element list (the connectivity's
// order).
IElement* elementOfIndex(const std::vector<IElement*>& elements, int index)
{
    return index >= 0 && static_cast<size_t>(index) < elements.size() ? elements[static_cast<size_t>(index)] : nullptr;
}

// Of the two nodes of an edge, the one a collapse keeps: the first on a mesh
// vertex, else the first on a mesh edge or vertex, else the first hard point,
// else the first.
INode* chooseNodeToKeep(INode* a, INode* b)
{
    for (INode* n : {a, b})
        if (n->isOnVertex())
            return n;
    for (INode* n : {a, b})
        if (n->isOnGeometryBelowDimension(2))
            return n;
    for (INode* n : {a, b})
        if (n->isHardPoint())
            return n;
    return a;
}

// Two flipped triangles: collapses the element edge they share.  True when
// the collapse was made.
bool collapseSharedEdge(IMeshFace* face, IElement* first, IElement* second)
{
    if (first == nullptr || second == nullptr)
        return false;
    IElementEdge* shared = first->queryCommonElementEdge(second);
    if (shared == nullptr)
        return false;
    INode* ends[2] = {nullptr, nullptr};
    shared->getEndNodes(ends);
    if (ends[0] == nullptr || ends[1] == nullptr)
        return false;
    std::vector<IElementEdge*> removed;
    const int iRet = CUtilElementEdge::collapseElementEdge(shared, chooseNodeToKeep(ends[0], ends[1]), removed);
    ERROR_ASSERT_AT(0 == iRet, kSourceFile, __LINE__);
    if (iRet != 0)
        return false;
    qorLogPrintf(" \t ++++++ fix2dMesh (edge collapse) Successful - Face ID %d ++++++ \n", face->queryLabel());
    return true;
}

// One flipped triangle: tries the swap of each of its three element edges.
// A swap replaces the triangles around its edge, and with them element edges
// that only they used, so each edge is found again by its two end nodes
// before it is swapped.  True when some swap was made.
bool swapEdgesOfTriangle(IMeshFace* face, IElement* triangle)
{
    if (triangle == nullptr)
        return false;
    IElementEdge* edges[12] = {};
    const int numElementEdges = std::min(triangle->queryElementEdges(edges), 12);
    ERROR_ASSERT_AT(3 == numElementEdges, kSourceFile, __LINE__);
    INode* ends[3][2] = {};
    const int n = std::min(numElementEdges, 3);
    for (int e = 0; e < n; ++e)
        if (edges[e] != nullptr)
            edges[e]->getEndNodes(ends[e]);
    bool swapped = false;
    for (int e = 0; e < n; ++e) {
        if (ends[e][0] == nullptr || ends[e][1] == nullptr)
            continue;
        IElementEdge* edge = getElementEdgeBetweenNodes(ends[e][0], ends[e][1]);
        if (edge != nullptr && CUtilElementEdge::stableSwapBridgingEdge(face, edge, 0) == 0)
            swapped = true;
    }
    return swapped;
}

}  // namespace

bool CUtilMeshFace::isFinal2DMeshValid(IMeshFace* face, bool report)
{
    if (face == nullptr)
        return true;
    bool valid = true;
    try {
        const int n = face->queryNumElements();
        if (n < 1 || face->isSeamFace() != 0)
            return true;
        const Connectivity c(face, n);
        for (int i = 0; i < c.count; ++i)
            if (c.counts[static_cast<size_t>(i)] > 4)
                return true;
        CFeWorkSpace* database = nullptr;
        for (int i = 0; i < c.count && valid; ++i) {
            qorDebugAbortPoll();
            const int k = c.counts[static_cast<size_t>(i)];
            if (k != 3 && k != 4)
                continue;
            double uv[8];
            elementUV(face, c.nodesOf(i), k, uv, database);
            if (k == 3) {
                valid = triangleCross(uv) >= 0.0;
            } else {
                double area = 0.0, ratio = 0.0;
                quadAreaAndRatio(uv, &area, &ratio);
                valid = area > 0.0;
            }
        }
    } catch (...) {
        qorRethrowIfNotBuiltOrAborted();
        int code = 1;
        if (!qorIntegerCodeOfCurrentException(code))
            code = 1;
        if (code != 0)
            REPORT_WARNING(kValidityTag, code, face->queryAppId(), kSurface);
        // Without every node the mesh could not be checked at all.
        if (code != kNodeNotFound)
            return true;
        valid = false;
    }
    if (!valid && report)
        qorLogPrintf(" ^^^^^ Face %d - Final 2D mesh is invalid ^^^^^ \n", face->queryLabel());
    return valid;
}

bool CUtilMeshFace::fix2dMesh(IMeshFace* face)
{
    if (face == nullptr)
        return true;
    bool answer = true;
    try {
        const int n = face->queryNumElements();
        if (n < 1)
            return true;
        const Connectivity c(face, n);
        std::vector<IElement*> elements(static_cast<size_t>(n), nullptr);
        elements.resize(static_cast<size_t>(std::clamp(face->getElements(elements.data()), 0, n)));

        std::vector<int> inverted;
        bool walked = true;
        for (int i = 0; i < c.count && walked; ++i) {
            const int k = c.counts[static_cast<size_t>(i)];
            // Only first-order elements are looked at: the work buffer holds
            // four corners.
            if (k != 3 && k != 4)
                continue;
            double uv[8];
            const int* ids = c.nodesOf(i);
            for (int j = 0; j < k && walked; ++j) {
                INode* node = findNode(ids[j]);
                if (node == nullptr)
                    walked = false;
                else
                    get2dLocation(node, face, uv + 2 * j);
            }
            if (!walked)
                break;
            if (k == 3) {
                if (triangleCross(uv) < 0.0) {
                    inverted.push_back(i);
                    answer = false;
                }
                continue;
            }
            // The ratio compares magnitudes: a quadrilateral turned over as a
            // whole has a positive ratio, but no positive area.
            double area = 0.0, ratio = 0.0;
            quadAreaAndRatio(uv, &area, &ratio);
            if (ratio <= 0.0 || area <= 0.0) {
                inverted.push_back(i);
                answer = false;
            }
            qorLogPrintf(" \t ++++++ skipping fix2dMesh NYI to handle quad elements - Face ID %d ++++++ \n",
                         face->queryLabel());
            return answer;
        }
        if (walked) {
            if (inverted.size() == 2)
                answer = collapseSharedEdge(face, elementOfIndex(elements, inverted[0]),
                                            elementOfIndex(elements, inverted[1]));
            else if (inverted.size() == 1)
                answer = swapEdgesOfTriangle(face, elementOfIndex(elements, inverted[0]));
        }
    } catch (...) {
        qorRethrowIfNotBuilt();
        REPORT_WARNING(kFixTag, 1, face->queryAppId(), kSurface);
    }
    if (answer)
        qorLogPrintf(" \t ++++++ fix2dMesh Successful - Face ID %d ++++++ \n", face->queryLabel());
    else
        qorLogPrintf(" \t ------ fix2dMesh Failed - Face ID %d ++++++ \n", face->queryLabel());
    return answer;
}

void CUtilMeshFace::evaluateMeanQuadDistortion(IMeshFace* face, double* meanJacobian2D, double* meanDistortion3D,
                                               double* largestMetric)
{
    for (double* out : {meanJacobian2D, meanDistortion3D, largestMetric})
        if (out != nullptr)
            *out = 0.0;
    if (face == nullptr)
        return;
    try {
        const int n = face->queryNumElements();
        if (face->queryElementType() != 4 || n < 1)
            return;
        const Connectivity c(face, n);
        if (c.count < 1)
            return;
        double sum2 = 0.0, sum3 = 0.0;
        for (int i = 0; i < c.count; ++i) {
            const int k = c.counts[static_cast<size_t>(i)];
            double q2 = 1.0, q3 = 1.0;
            if (k == 3 || k == 4) {
                double uv[8];
                double xyz[12];
                const int* ids = c.nodesOf(i);
                for (int j = 0; j < k; ++j) {
                    INode* node = findNode(ids[j]);
                    if (node == nullptr)
                        throw kNodeNotFound;
                    node->queryCoordinates(xyz + 3 * j);
                    get2dLocation(node, face, uv + 2 * j);
                }
                if (k == 3) {
                    q3 = mutTriangleRadiusQuality3D(xyz, xyz + 3, xyz + 6, nullptr);
                    q2 = q3;
                } else {
                    double area = 0.0;
                    quadAreaAndRatio(uv, &area, &q2);
                    q3 = shellQuadJacobianRatio(xyz);
                }
            }
            if (q2 < kTiny52)
                q2 = 1e-12;
            if (q3 < kTiny52)
                q3 = 1e-12;
            sum2 += 1.0 / q2;
            sum3 += 1.0 / q3;
        }
        const double mean2 = sum2 / c.count;
        const double mean3 = sum3 / c.count;
        if (mean3 <= 1e-5 || mean2 < 1e-5)
            throw kBadDistortion;
        // Harmonic means; 0 when some element is all but degenerate.
        const double q2 = mean2 > 1e12 ? 0.0 : 1.0 / mean2;
        const double d3 = mean3 > 1e12 ? 0.0 : 1.0 / mean3;
        if (meanJacobian2D != nullptr)
            *meanJacobian2D = q2;
        if (meanDistortion3D != nullptr)
            *meanDistortion3D = d3;
        if (q2 < 0.5)
            REPORT_WARNING(kDistortionTag, kLowConditionNumber, face->queryAppId(), kSurface);
        // Last: the largest metric is the one output not computed here.
        if (largestMetric != nullptr)
            *largestMetric = qorFaceMaxQuadDistortion(face);
    } catch (...) {
        qorRethrowIfNotBuilt();
        // The bad-distortion status only stops the evaluation.
        int code = 0;
        if (qorIntegerCodeOfCurrentException(code) && code != 0 && code != kBadDistortion)
            REPORT_WARNING(kDistortionTag, code, face->queryAppId(), kSurface);
    }
}

void CUtilMeshFace::evaluateElementShapeRatios(IMeshFace* face, double* angleFraction, double* sizeFraction)
{
    if (face == nullptr)
        return;
    try {
        const int n = face->queryNumElements();
        if (n < 1)
            return;
        double h = 0.0;
        face->queryElementSize(&h);
        std::vector<IElement*> elements;
        face->getElementVector(elements);
        const int total = static_cast<int>(elements.size());
        if (total < 1)
            return;
        int badlyShaped = 0, offSize = 0;
        INode* corners[4] = {nullptr, nullptr, nullptr, nullptr};
        for (IElement* element : elements) {
            const int k = element != nullptr ? element->queryNumNodes() : 0;
            // Other elements count as well shaped and on size.
            if (k != 3 && k != 4)
                continue;
            element->queryNodes(corners);
            double uv[8];
            for (int j = 0; j < k; ++j)
                get2dLocation(corners[j], face, uv + 2 * j);
            auto distance = [&uv](int a, int b) {
                return std::hypot(uv[2 * b] - uv[2 * a], uv[2 * b + 1] - uv[2 * a + 1]);
            };
            if (sizeFraction != nullptr) {
                double r = k == 3 ? std::max({distance(0, 1), distance(1, 2), distance(2, 0)}) / h
                                  : std::max(distance(0, 2), distance(1, 3)) / (std::sqrt(2.0) * h);
                if (r > 1.0)
                    r = 1.0 / r;
                if (h <= kTiny23)
                    r = 1e10;
                if (r < 0.8)
                    ++offSize;
            }
            if (angleFraction != nullptr) {
                const double low = k == 3 ? 50.0 : 80.0;
                const double high = k == 3 ? 70.0 : 100.0;
                bool wellShaped = true;
                for (int j = 0; j < k; ++j) {
                    double bisector[2] = {0.0, 0.0};
                    const double angle = mutAngleAndBisector2D(uv + 2 * j, uv + 2 * ((j + 1) % k),
                                                               uv + 2 * ((j + 2) % k), bisector);
                    if (angle < low || angle > high)
                        wellShaped = false;
                }
                if (!wellShaped)
                    ++badlyShaped;
            }
        }
        if (angleFraction != nullptr)
            *angleFraction = static_cast<double>(total - badlyShaped) / total;
        if (sizeFraction != nullptr)
            *sizeFraction = static_cast<double>(total - offSize) / total;
    } catch (...) {
        qorRethrowIfNotBuilt();
        if (angleFraction != nullptr)
            *angleFraction = -1.0;
        if (sizeFraction != nullptr)
            *sizeFraction = -1.0;
    }
}

double CUtilMeshFace::computeQuadFraction(IMeshFace* face)
{
    if (face == nullptr)
        return -1.0;
    try {
        if (face->queryNumElements() < 1 || face->queryElementType() != 4)
            return -1.0;
        std::vector<IElement*> elements;
        face->getElementVector(elements);
        if (elements.empty())
            return -1.0;
        const auto quads = std::count_if(elements.begin(), elements.end(), [](const IElement* element) {
            const int k = element != nullptr ? element->queryNumNodes() : 0;
            return k == 4 || k == 8;
        });
        return static_cast<double>(quads) / static_cast<double>(elements.size());
    } catch (...) {
        qorRethrowIfNotBuilt();
        return -1.0;
    }
}
