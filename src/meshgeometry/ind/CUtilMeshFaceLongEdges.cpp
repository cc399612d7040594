// Two edits of a triangle face mesh around the angle repair: element edges
// longer than the host's maximum element size are halved (their halves and
// the new edges examined again, for a bounded number of generations), and
// one pass of strict bridging-edge swaps over the element edges a face owns.
//
// A split or swap replaces elements and may release element edges met
// earlier; the passes therefore carry element-edge ids and look each edge up
// again right before they use it.
#include <algorithm>
#include <vector>

#include "CFeWorkSpace.h"
#include "CUtilElementEdge.h"
#include "CUtilMeshFace.h"
#include "IElementEdge.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "IMeshGeometry.h"
#include "INode.h"
#include "qorMeshFaceAdjacency.h"
#include "qorOptionCache.h"

namespace {

// Generations of cuts: the edges made by the last one are not examined.
constexpr int kMaxSplitDepth = 5;

// An element edge up to this relative margin (2^-23) longer than the
// maximum size is at the maximum and stays whole; compared on squares.
constexpr double kAtLimit = (1.0 + 1.1920928955078125e-7) * (1.0 + 1.1920928955078125e-7);

// The mesh edge a node lies on, if any.
IMeshEdge* meshEdgeOf(const INode* node)
{
    IMeshGeometry* geometry = node->queryGeometry();
    return geometry && geometry->queryDimension() == 1 ? dynamic_cast<IMeshEdge*>(geometry) : nullptr;
}

// The element edges of the ids that still exist, each once, in the order
// of the ids' first appearance.
std::vector<IElementEdge*> lookUpEdges(std::vector<int>& ids)
{
    std::vector<IElementEdge*> edges;
    if (ids.empty())
        return edges;
    CFeWorkSpace* db = CFeWorkSpace::getInstance();
    std::vector<int> seen(ids);
    std::sort(seen.begin(), seen.end());
    seen.erase(std::unique(seen.begin(), seen.end()), seen.end());
    std::vector<char> taken(seen.size(), 0);
    edges.reserve(seen.size());
    for (int id : ids) {
        const size_t at = static_cast<size_t>(std::lower_bound(seen.begin(), seen.end(), id) - seen.begin());
        if (taken[at])
            continue;
        taken[at] = 1;
        if (IElementEdge* edge = db->findElementEdge(id))
            edges.push_back(edge);
    }
    return edges;
}

}  // namespace

void CUtilMeshFace::splitLongElementEdges(int count, IMeshFace** faces)
{
    if (qorOptionCache::isMaxElementSizeOn() == 0)
        return;
    const double size = qorOptionCache::getMaxElementSize();
    if (!(size > 0.0) || !faces)
        return;
    for (int i = 0; i < count; ++i) {
        IMeshFace* face = faces[i];
        if (!face || face->isFrozen())
            continue;
        std::vector<IElementEdge*> edges = collectElementEdgesOfFace(face);
        splitElementEdgesLongerThan(edges, size * size, 1);
    }
}

void CUtilMeshFace::splitElementEdgesLongerThan(std::vector<IElementEdge*>& edges, double squaredLimit, int depth)
{
    if (edges.empty() || depth > kMaxSplitDepth)
        return;
    const double splitAbove = squaredLimit * kAtLimit;
    edges.erase(std::remove_if(edges.begin(), edges.end(),
                               [&](const IElementEdge* edge) {
                                   return !edge || !(getElementEdgeLengthSquared(edge) > splitAbove);
                               }),
                edges.end());
    std::vector<int> kept;
    kept.reserve(edges.size());
    for (const IElementEdge* edge : edges)
        kept.push_back(edge->queryId());

    std::vector<int> made;
    std::vector<IMeshEdge*> cut;
    CFeWorkSpace* db = CFeWorkSpace::getInstance();
    for (int id : kept) {
        IElementEdge* edge = db->findElementEdge(id);
        if (!edge || CUtilElementEdge::isOnFrozenMeshEdge(edge))
            continue;
        INode* node = CUtilElementEdge::splitEdgeAtMidPoint(edge, false, true, true);
        if (!node)
            continue;
        if (IMeshEdge* meshEdge = meshEdgeOf(node))
            cut.push_back(meshEdge);
        for (auto it = node->beginElementEdges(); it != node->endElementEdges(); ++it)
            if (*it)
                made.push_back((*it)->queryId());
    }
    // A node made on a mesh edge joins the end of the edge's node list:
    // each edge cut puts its list back in curve order, once per generation.
    std::sort(cut.begin(), cut.end());
    cut.erase(std::unique(cut.begin(), cut.end()), cut.end());
    for (IMeshEdge* meshEdge : cut)
        meshEdge->sortNodes();
    std::vector<IElementEdge*> next = lookUpEdges(made);
    splitElementEdgesLongerThan(next, squaredLimit, depth + 1);
    // The split edges are gone: the list keeps the over-long ones that stay.
    edges = lookUpEdges(kept);
}

int CUtilMeshFace::swapOwnElementEdges(IMeshFace* face)
{
    if (!face || face->queryNumElements() <= 0)
        return 0;
    std::vector<IElementEdge*> owned(4 * static_cast<size_t>(face->queryNumElements()), nullptr);
    owned.resize(static_cast<size_t>(std::clamp(queryOwnElementEdgesOfFace(face, owned.data()), 0,
                                                static_cast<int>(owned.size()))));
    std::vector<int> ids;
    ids.reserve(owned.size());
    for (const IElementEdge* edge : owned)
        if (edge)
            ids.push_back(edge->queryId());

    CFeWorkSpace* db = CFeWorkSpace::getInstance();
    int swaps = 0;
    for (int id : ids) {
        IElementEdge* edge = db->findElementEdge(id);
        if (edge && CUtilElementEdge::stableSwapBridgingEdge(face, edge, 1) == 0)
            ++swaps;
    }
    return swaps;
}
