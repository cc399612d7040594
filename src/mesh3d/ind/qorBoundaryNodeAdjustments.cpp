// Short boundary segments: in quad meshing towards a target minimum element
// length (MEL), a segment of an edge mesh that is not longer than the MEL of
// the edge's faces is lengthened by sliding one of its end nodes along the
// edge, away from the shorter side.  Only interior nodes of an edge move, so
// edges do not influence each other.
#include "qorBoundaryNodeAdjustments.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "IEdge.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "INode.h"
#include "qorMeshFaceAdjacency.h"
#include "qorMeshToolFactory.h"
#include "qorOptionCache.h"
#include "qor_error.h"

namespace {

constexpr double kGeometricZero = 1.1920928955078125e-7;
// A neighbouring segment must be this much longer than the short one for
// the shared node to slide.
constexpr double kNeighbourRatio = 1.75;
constexpr int kTrials = 10;
constexpr double kStepDivisor = 20.0;

bool isQuadMode()
{
    qorMeshToolFactory* tools = qorMeshToolFactory::getInstance();
    return tools == nullptr || tools->getMeshingMode() == 3;
}

double distance(const INode* a, const INode* b)
{
    const std::array<double, 3> p = a->queryCoordinates();
    const std::array<double, 3> q = b->queryCoordinates();
    return std::sqrt((p[0] - q[0]) * (p[0] - q[0]) + (p[1] - q[1]) * (p[1] - q[1]) + (p[2] - q[2]) * (p[2] - q[2]));
}

double distance(const double* p, const INode* b)
{
    const std::array<double, 3> q = b->queryCoordinates();
    return std::sqrt((p[0] - q[0]) * (p[0] - q[0]) + (p[1] - q[1]) * (p[1] - q[1]) + (p[2] - q[2]) * (p[2] - q[2]));
}

// The smallest positive MEL among the faces of the edge; 0 when none.
double minFaceMEL(IMeshEdge* edge)
{
    std::vector<IMeshFace*> faces;
    edge->queryFaces(faces);
    double smallest = 0.0;
    for (IMeshFace* face : faces) {
        if (face == nullptr)
            continue;
        const double mel = face->queryMinElementSize();
        if (mel > 0.0 && (smallest <= 0.0 || mel < smallest))
            smallest = mel;
    }
    return smallest;
}

// The edge's node chain and its short-segment threshold; false when the
// edge has no short segments to look for.
bool prepareEdge(IMeshEdge* edge, std::vector<INode*>& chain, double& threshold)
{
    if (edge->isFrozen() || !edge->isFrozenDataLoaded())
        return false;
    const double size = edge->queryElementSize();
    if (size <= kGeometricZero || !isQuadMode())
        return false;
    chain.assign(static_cast<size_t>(std::max(edge->queryNumChainNodes(), 0)) + 1, nullptr);
    const int n = edge->getNodeChain(chain.data());
    chain.resize(static_cast<size_t>(std::max(n, 0)));
    if (chain.size() <= 2)
        return false;
    for (INode* node : chain)
        if (node == nullptr)
            return false;
    threshold = minFaceMEL(edge);
    if (qorOptionCache::isTargetMELQuadMeshingOn() && threshold <= 0.0)
        threshold = qorOptionCache::getSmallFeatureFactor() * size;
    return threshold >= kGeometricZero;
}

// The node's parameter on the edge's curve.
double parameterOf(IEdge* curve, const INode* node)
{
    const std::array<double, 3> p = node->queryCoordinates();
    double t = 0.0;
    if (curve == nullptr || curve->queryParameterAtPoint(p.data(), &t) != 0)
        throw 1;
    return t;
}

}  // namespace

int findShortEdgeSegments(IMeshEdge* edge, int* count, int* indices)
{
    *count = 0;
    std::vector<INode*> chain;
    double threshold = 0.0;
    if (!prepareEdge(edge, chain, threshold))
        return 0;
    for (size_t i = 0; i + 1 < chain.size(); ++i)
        if (distance(chain[i], chain[i + 1]) <= threshold)
            indices[(*count)++] = static_cast<int>(i);
    return 0;
}

int slideEdgeNode(IMeshEdge* edge, INode* before, INode* moving, INode* after, double pb, double pm, double pa,
                  double threshold)
{
    const auto isEnd = [](double p) { return p == 0.0 || p == 1.0; };
    double step = 0.0;
    bool increasesTowardsAfter = false;
    if (isEnd(pa)) {
        step = std::fabs(pb - pm) / kStepDivisor;
        increasesTowardsAfter = pm > pb;
    } else if (isEnd(pb)) {
        step = std::fabs(pa - pm) / kStepDivisor;
        increasesTowardsAfter = pa > pm;
    } else {
        step = std::fabs(pa - pm) / kStepDivisor;
        increasesTowardsAfter = pm > pb;
    }
    // Towards the farther neighbour.
    const bool towardsBefore = distance(moving, before) > distance(moving, after);
    const double direction = (towardsBefore != increasesTowardsAfter) ? 1.0 : -1.0;
    IEdge* curve = edge->queryGeomEdge();
    if (curve == nullptr)
        return 0;
    double point[3] = {0.0, 0.0, 0.0};
    for (int k = 1; k <= kTrials; ++k) {
        const double t = pm + k * direction * step;
        if (curve->queryPointAtParameter(t, point) != 0)
            continue;
        if (distance(point, before) >= threshold && distance(point, after) >= threshold) {
            moving->setCoordinates(point);
            break;
        }
    }
    return 0;
}

int repairShortEdgeSegment(IMeshEdge* edge, int segment)
{
    try {
        std::vector<INode*> chain;
        double threshold = 0.0;
        if (!prepareEdge(edge, chain, threshold))
            return 0;
        const int n = static_cast<int>(chain.size());
        if (segment < 0 || segment > n - 2)
            return 0;
        const double m = distance(chain[segment], chain[segment + 1]);
        if (m > threshold)
            return 0;
        int moving = 0;
        double reference = 0.0;
        if (segment == 0) {
            moving = 1;
            reference = distance(chain[1], chain[2]);
        } else if (segment == n - 2) {
            moving = segment;
            reference = distance(chain[segment - 1], chain[segment]);
        } else {
            const double f = distance(chain[segment - 1], chain[segment]);
            const double k = distance(chain[segment + 1], chain[segment + 2]);
            moving = f >= k ? segment : segment + 1;
            reference = f >= k ? f : k;
        }
        if (!(m > kGeometricZero && reference / m > kNeighbourRatio))
            return 0;
        INode* before = chain[moving - 1];
        INode* node = chain[moving];
        INode* after = chain[moving + 1];
        IEdge* curve = edge->queryGeomEdge();
        // A neighbour on a vertex is passed as an edge end: 0 before, 1 after
        // (0 as well for the end of the last segment, only tested as an end).
        const double pb = before->isOnVertex() ? 0.0 : parameterOf(curve, before);
        const double pa = after->isOnVertex() ? (segment == n - 2 ? 0.0 : 1.0) : parameterOf(curve, after);
        const double pm = parameterOf(curve, node);
        return slideEdgeNode(edge, before, node, after, pb, pm, pa, threshold);
    } catch (int code) {
        return code;
    } catch (const TYX::CaeQor::Error& error) {
        if (error.queryCode() == QOR_GENERAL_NOT_IMPLEMENTED || error.queryCode() == 27)
            throw;
        return 1;
    } catch (...) {
        return 1;
    }
}

int repairShortEdgeSegments(IMeshEdge* edge, int count, const int* indices)
{
    for (int i = 0; i < count; ++i) {
        const int code = repairShortEdgeSegment(edge, indices[i]);
        if (code != 0)
            return code;
    }
    return 0;
}

void repairShortBoundarySegments(int count, IMeshFace** faces)
{
    qorMeshToolFactory* tools = qorMeshToolFactory::getInstance();
    if ((tools != nullptr && tools->getMeshingMode() != 3) || !qorOptionCache::isTargetMELQuadMeshingOn())
        return;
    if (count <= 0 || faces == nullptr)
        return;
    try {
        std::vector<IMeshEdge*> edges(static_cast<size_t>(std::max(countEdgesOfFaces(count, faces), 0)), nullptr);
        if (!edges.empty())
            edges.resize(static_cast<size_t>(std::max(queryEdgesOfFaces(count, faces, edges.data()), 0)));
        std::vector<int> indices;
        for (IMeshEdge* edge : edges) {
            if (edge == nullptr)
                continue;
            indices.assign(static_cast<size_t>(std::max(edge->queryNumChainNodes(), 0)) + 1, 0);
            int found = 0;
            if (findShortEdgeSegments(edge, &found, indices.data()) == 0 && found > 0)
                repairShortEdgeSegments(edge, found, indices.data());
        }
    } catch (const TYX::CaeQor::Error& error) {
        // A call into a part not built, or an abort, is no failure to hide.
        if (error.queryCode() == QOR_GENERAL_NOT_IMPLEMENTED || error.queryCode() == 27)
            throw;
    } catch (...) {
    }
}
