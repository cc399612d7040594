// Face meshing object: scalar quality measures of the face's own mesh.
#include <algorithm>
#include <cmath>
#include <vector>

#include "AMeshSurface.h"
#include "CFeWorkSpace.h"
#include "CUtilMeshFace.h"
#include "IElement.h"
#include "IFace.h"
#include "INode.h"
#include "mutElementMeasures.h"
#include "qorDebugWrappers.h"
#include "qorErrorReport.h"
#include "qorMeshToolFactory.h"
#include "qorNodeLocation.h"
#include "qor_error.h"
#include "sizeGeometryRoutines.h"

namespace {

constexpr double kTiny23 = 1.1920928955078125e-7;    // 2^-23
constexpr double kTiny52 = 2.220446049250313e-16;    // 2^-52

const char* const kConditionTag = "AMeshSurface::evaluateMeshConditionNumber";
const char* const kStretchTag = "AMeshSurface/evaluateMinStretch";
const char* const kAspectTag = "AMeshSurface/evaluateMaxAspectRatio";
const char* const kAreaTag = "AMeshSurface/ComputeAreaVolume";

// Inside a measure's handler: an integer code other than 0 becomes the
// measure's warning; 0 is dropped; anything else goes on to the caller.
void warnOnIntegerCode(const char* tag, int faceUserId)
{
    int code = 0;
    if (!qorIntegerCodeOfCurrentException(code))
        throw;
    if (code != 0)
        REPORT_WARNING(tag, code, faceUserId, 1);
}

// A triangle of any order: its first three nodes are its corners.
bool isTriangle(const IElement* element)
{
    return element->queryNeutralType() == 1 && element->queryNumNodes() >= 3;
}

}  // namespace

double AMeshSurface::evaluateMeshConditionNumber()
{
    qorMeshToolFactory* tools = qorMeshToolFactory::getInstance();
    if ((tools != nullptr && tools->getMeshingMode() == 13) || queryMeshingMethod() == 9)
        return -1.0;
    if (m_zElements.empty())
        return 1.0;
    try {
        if (queryElementType() == 4) {
            double distortion = 0.0, meanJacobian = 0.0, secondJacobian = 0.0;
            CUtilMeshFace::evaluateMeanQuadDistortion(this, &distortion, &meanJacobian, &secondJacobian);
            setJacobianRatios(meanJacobian, secondJacobian);
            double angles = 0.0, sizes = 0.0;
            CUtilMeshFace::evaluateElementShapeRatios(this, &angles, &sizes);
            double quads = CUtilMeshFace::computeQuadFraction(this);
            double weight = 0.3;
            const int mesher = queryMesherUsed();
            if (CUtilMeshFace::hasNodeSizeControl(this, nullptr, nullptr) || mesher == 2 ||
                (mesher == 3 && (isFillet() || (m_pzGeomFace != nullptr && m_pzGeomFace->isCylindrical()))))
                weight = 0.0;
            for (double* value : {&distortion, &angles, &sizes, &quads})
                if (*value < kTiny23)
                    *value = 0.01;
            return (weight + 0.4 + 0.2 + 0.1) / (weight / distortion + 0.4 / angles + 0.2 / sizes + 0.1 / quads);
        }

        double sumInverse = 0.0;
        for (IElement* element : m_zElements)
            if (!isTriangle(element))
                return 1.0;
        for (IElement* element : m_zElements) {
            qorDebugAbortPoll();
            const ElementNodeList& nodes = element->queryNodeVector();
            double triangle[6];
            for (int k = 0; k < 3; ++k)
                if (!get2dLocationUV(nodes[k], this, triangle[2 * k], triangle[2 * k + 1]))
                    return -1.0;
            const double quality = mutTriangleQuality2D(triangle);
            if (quality < kTiny52)
                return -1.0;
            sumInverse += 1.0 / quality;
        }
        const double mean = sumInverse / static_cast<double>(m_zElements.size());
        if (mean <= 1e-5)
            return -1.0;
        const double result = 1.0 / mean;
        if (result < 0.3)
            REPORT_WARNING(kConditionTag, 69, queryUserId(), 1);
        return result;
    } catch (...) {
        // An abort goes on before the host is asked anything more.
        qorRethrowIfNotBuiltOrAborted();
        warnOnIntegerCode(kConditionTag, queryUserId());
    }
    return 1.0;
}

double AMeshSurface::evaluateMinStretch()
{
    if (m_zElements.empty())
        return 1.0;
    double stretch = 1.0;
    double shortest = 1.0;
    try {
        for (IElement* element : m_zElements) {
            // The walk ends at the first element that is not a triangle,
            // with the minimum reached so far and nothing stored.
            if (!isTriangle(element))
                return stretch;
            qorDebugAbortPoll();
            const ElementNodeList& nodes = element->queryNodeVector();
            double p[3][3];
            for (int k = 0; k < 3; ++k)
                nodes[k]->queryCoordinates(p[k]);
            double edge = 0.0;
            stretch = std::min(stretch, mutTriangleRadiusQuality3D(p[0], p[1], p[2], &edge));
            shortest = std::min(shortest, edge);
        }
    } catch (...) {
        // An abort goes on before the host is asked anything more.
        qorRethrowIfNotBuiltOrAborted();
        warnOnIntegerCode(kStretchTag, queryUserId());
        return stretch;
    }
    if (shortest > 0.0)
        setMaxStretch(shortest);
    if (stretch < 0.1)
        REPORT_WARNING(kStretchTag, 70, queryUserId(), 1);
    return stretch;
}

double AMeshSurface::evaluateMaxAspectRatio()
{
    if (m_zElements.empty())
        return -1.0;
    double largest = -1.0;
    try {
        // Quadrilaterals are measured at the scale of the face, so that the
        // fixed floors of the measures are relative to its size; triangles
        // at their own (a shape measure: a long strip's small, well-shaped
        // triangles would else fall under the area floor).  The face's box
        // is read at the first quadrilateral (a pure pass over the corners).
        int exponent = 0;
        bool scaled = false;
        auto faceExponent = [this]() {
            double low[3] = {HUGE_VAL, HUGE_VAL, HUGE_VAL};
            double high[3] = {-HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
            for (IElement* element : m_zElements) {
                const ElementNodeList& nodes = element->queryNodeVector();
                const size_t count = nodes.size();
                if (count != 3 && count != 4)
                    continue;
                for (size_t k = 0; k < count; ++k) {
                    double p[3];
                    nodes[k]->queryCoordinates(p);
                    for (int c = 0; c < 3; ++c) {
                        low[c] = std::min(low[c], p[c]);
                        high[c] = std::max(high[c], p[c]);
                    }
                }
            }
            return partScaleExponent(std::max({high[0] - low[0], high[1] - low[1], high[2] - low[2]}));
        };
        double value = -1.0;
        for (IElement* element : m_zElements) {
            qorDebugAbortPoll();
            const ElementNodeList& nodes = element->queryNodeVector();
            const size_t count = nodes.size();
            if (count == 3) {
                double triangle[9];
                for (int k = 0; k < 3; ++k)
                    nodes[k]->queryCoordinates(triangle + 3 * k);
                value = triangleAspectRatioAtOwnScale(triangle);
            } else if (count == 4) {
                double p[4][3];
                for (int k = 0; k < 4; ++k)
                    nodes[k]->queryCoordinates(p[k]);
                if (!scaled) {
                    exponent = faceExponent();
                    scaled = true;
                }
                scalePointsByPowerOfTwo(&p[0][0], 4, exponent);
                double ratio = 0.0;
                mutQuadQuality3D(p[0], p[1], p[2], p[3], &ratio);
                // No ratio for a quad with a vanishing side: the previous
                // element's value stands.
                if (ratio > 0.0)
                    value = ratio;
            }
            largest = std::max(largest, value);
        }
    } catch (...) {
        // An abort goes on before the host is asked anything more.
        qorRethrowIfNotBuiltOrAborted();
        warnOnIntegerCode(kAspectTag, queryUserId());
    }
    return largest;
}

double AMeshSurface::ComputeAreaVolume(double* area, double* sums)
{
    if (!CFeWorkSpace::hasInstance() || m_zElements.empty())
        return *area;
    try {
        const size_t count = m_zElements.size();
        std::vector<int> ids(count, 0), nodeCounts(count, 0), nodeIds(8 * count, 0);
        const int got = CUtilMeshFace::getElementConnectivity(this, ids.data(), nodeCounts.data(), nodeIds.data());
        *area = 0.0;
        sums[0] = sums[1] = sums[2] = 0.0;
        CFeWorkSpace* workspace = CFeWorkSpace::getInstance();
        for (int i = 0; i < got && nodeCounts[static_cast<size_t>(i)] == 3; ++i) {
            double p[3][3];
            bool known = true;
            for (int k = 0; k < 3 && known; ++k) {
                INode* node = workspace->findNode(nodeIds[8 * static_cast<size_t>(i) + static_cast<size_t>(k)]);
                if (node == nullptr)
                    known = false;
                else
                    node->queryCoordinates(p[k]);
            }
            if (!known)
                break;
            *area += mutTriangleArea3D(p[0], p[1], p[2]);
            double weighted[3];
            mutTriangleCentroidFlux3D(p[0], p[1], p[2], weighted);
            for (int c = 0; c < 3; ++c)
                sums[c] += weighted[c];
        }
    } catch (...) {
        warnOnIntegerCode(kAreaTag, queryUserId());
    }
    return *area;
}
